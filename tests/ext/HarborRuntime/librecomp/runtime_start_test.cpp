// The runtime's real start path with a synthetic game: stored ROM, boot, a game thread of the
// test's own, exit and teardown, twice in one process.
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bps_encoder.hpp"
#include "corpus/rom_corpus.hpp"
#include "librecomp/cart.hpp"

#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "solstice/graphics.hpp"
#include "solstice/renderer.hpp"
#include "solstice/threads.hpp"
#include "support/fake_renderer.hpp"
#include "support/fatal.hpp"
#include "support/mod_archive.hpp"
#include "support/rom_builder.hpp"

namespace {

// The boot section places ROM 0x1000 at this address, so a routine's ROM place is 0x1000 plus its
// distance from here: 0x80000700 lies 0x300 further on, hence ROM 0x1300. The rows of
// `boot_functions` are computed from these constants and follow a change, but the assembly texts
// below carry some addresses as literals, which have to be edited by hand.
constexpr uint32_t entry_vram = 0x80000400;
constexpr uint32_t thread_vram = 0x80000500;
constexpr uint32_t late_thread_vram = 0x80000600;
// The two thread records need separate places in emulated memory because both threads exist at
// once: the game thread is paused, not finished, while the late thread runs.
constexpr uint32_t thread_record = 0x80200000;
constexpr uint32_t late_thread_record = 0x80200200;
constexpr uint32_t marker_address = 0x80100000;
constexpr uint32_t marker = 0x600DF00D;
// SetUp writes the probe word at ROM 0x1400 and the game thread reads it here, which shows that
// the boot really copied the cartridge into emulated memory: 0x80000400 + (0x1400 - 0x1000) =
// 0x80000800.
constexpr uint32_t boot_code_probe = 0x80000800; // ROM 0x1400
constexpr uint32_t boot_code_word = 0x13572468;
constexpr uint32_t thread_arg = 0x1234;

// Two routines the game thread calls through the function table, for mods to hook and replace:
// `tally` stores its argument plus one, `score` stores its argument. The cartridge holds
// tally's MIPS code at its ROM place, which a hook translates again; score is native code alone
// (no MIPS size), which can be replaced but not hooked.
constexpr uint32_t tally_vram = 0x80000700; // ROM 0x1300
constexpr uint32_t score_vram = 0x80000780; // ROM 0x1380
// The assembly texts reach these words as `lui 0x8010` plus a small offset: 0x10 for tally's
// result and 0x14 for score's. Moving either address means changing the offsets in `tally_mips`
// and in the mods' code further down as well.
constexpr uint32_t tally_address = 0x80100010;
constexpr uint32_t score_address = 0x80100014;
constexpr uint32_t tally_arg = 0x41;
constexpr uint32_t score_arg = 0x23;
const char* const tally_mips = "        .set noreorder\n        .text\n"
                               "        addiu $t0, $a0, 1\n        lui $t1, 0x8010\n        sw $t0, 0x10($t1)\n"
                               "        jr $ra\n        nop\n";
// Five instructions of four bytes. SetUp cuts the assembled code to this length and
// `boot_functions` registers it as the routine's MIPS size, so it has to follow each instruction
// added to or taken from the text above.
constexpr uint32_t tally_mips_bytes = 20;

// What the game's code saw, read back by the test once start returned.
struct Observed {
    // The fields are atomics because the game's threads, the task thread and the window callbacks
    // write or poll them while a run is going on. That also makes the struct impossible to assign,
    // so a test that needs a fresh one destroys it and constructs a new one in the same place.
    std::atomic<int> entry_calls{0};
    std::atomic<uint32_t> marker{0};
    std::atomic<uint32_t> boot_code{0};
    std::atomic<uint32_t> tv_type{0}, rom_base{0}, memory_size{0};
    std::atomic<uint32_t> thread_arg{0};
    std::atomic<uint32_t> tally{0}, score{0};
    // The entry hook's word comes first and the return hook's second. Both stay 0 in a run without
    // hooks, because the game thread clears their places in emulated memory before its calls.
    std::atomic<uint32_t> hook_words[2] = {0, 0};
    std::atomic<bool> game_id_matched{false};
    std::atomic<bool> selection_cleared_by_exit{false};
    std::atomic<bool> late_thread_ran{false};
    // Counted by the destructor of a local in each game thread, so the value says how many of
    // their stacks were really unwound. A complete run gives 2, the game thread and the late
    // thread.
    std::atomic<int> threads_unwound{0};
    std::atomic<int> updates{0};
    std::atomic<uint32_t> audio_ucode{0};
    std::atomic<bool> window_from_gfx{false};
    // Run by the game thread after the moddable routines, when set.
    std::function<void(uint8_t*, recomp_context*)> scenario;
    // What `note` was called with, "a1:a0" per call.
    std::vector<std::string> notes;
    // Guards `errors`, which the error callback appends to while the frame callback may be asking
    // whether something has arrived yet.
    std::mutex errors_mutex;
    std::vector<std::string> errors;
    // Returns a copy made under the lock, so the caller can look through the texts while another
    // error is being added. Two calls may therefore see different lengths during a run; the tests
    // compare after start has returned.
    std::vector<std::string> error_texts() {
        std::lock_guard lock(errors_mutex);
        return errors;
    }
};
// The runtime takes plain function pointers for the game's routines and callbacks, so these reach
// the current test's record through this pointer. The fixture sets it at the end of SetUp and
// clears it in TearDown. Resetting the record in place keeps the pointer valid, since the address
// stays the same.
Observed* g_seen = nullptr;

// Counts a game thread whose host stack was unwound when the session ended.
struct UnwindWitness {
    // Runs only when the thread's stack is unwound. A thread that was abandoned with its stack
    // left as it was would not be counted.
    ~UnwindWitness() { g_seen->threads_unwound++; }
};

constexpr uint32_t audio_task = 0x80110000;
constexpr uint32_t audio_ucode = 0x80118000;

int32_t audio_microcode(uint8_t*, recomp::RspDataMemory&, uint32_t ucode) {
    // A nonzero value here is also the signal that `game_thread_main` polls for before it asks to
    // quit, so the address used for the task must not be 0.
    g_seen->audio_ucode = ucode;
    return 1;
}
recomp::RspMicrocode choose_microcode(const recomp::RspTask& task) {
    // Picks the routine by the task's type. The test starts audio tasks alone, so the null answer
    // for other types is not used by a run that goes as planned.
    return task.type() == recomp::rsp_task_type_audio ? audio_microcode : nullptr;
}

// An audio task as the game lays it out, handed to the task thread.
void start_audio_task(uint8_t* rdram) {
    // The offsets are those of the console's task structure: the type at 0x00, the microcode's
    // address at 0x10 and its data's address at 0x18. The word at 0x10 is the one expected back in
    // `audio_ucode`, so writing it to a different offset would leave the game thread waiting for
    // its full time limit.
    recomp::store_u32(rdram, audio_task + 0x00, recomp::rsp_task_type_audio);
    recomp::store_u32(rdram, audio_task + 0x10, audio_ucode);
    recomp::store_u32(rdram, audio_task + 0x18, 0x80119000);
    solstice::osSpTaskStartGo(rdram, audio_task);
}

void late_thread_main(uint8_t* rdram, recomp_context*) {
    // Declared first so that it lives on this thread's stack during the pause below. The thread is
    // still paused when the session ends, and its unwinding runs the destructor.
    UnwindWitness witness;
    g_seen->late_thread_ran = true;
    // Parks the thread instead of returning, so that teardown meets a thread that is still alive.
    // Returning here would count the witness without showing that teardown unwinds anything.
    solstice::pause_self(rdram);
}

void tally(uint8_t* rdram, recomp_context* ctx) {
    // Must compute the same as `tally_mips`. A hook makes the runtime translate that MIPS code in
    // place of this function, and the test expects 0x41 + 1 = 0x42 with and without hooks.
    recomp::store_u32(rdram, tally_address, static_cast<uint32_t>(ctx->r4) + 1);
}
void score(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, score_address, static_cast<uint32_t>(ctx->r4));
}

// Where the test's hooks leave what they saw.
constexpr uint32_t hook_word_address = 0x80100020;

// The calls a mod can take over, made the way translated code calls: through the table.
void call_moddable_routines(uint8_t* rdram, recomp_context* ctx) {
    // Cleared in each run so that a hook word read afterwards was written by a hook of this run.
    // Without this, a run with no hooks could not be told from one that found old values.
    for (uint32_t i = 0; i < 2; i++) {
        recomp::store_u32(rdram, hook_word_address + 4 * i, 0);
    }
    // The argument is set again before each call because a routine is free to overwrite r4. The
    // lookup is also made at each call, not once in advance, as translated code does it.
    ctx->r4 = tally_arg;
    recomp::get_function(static_cast<int32_t>(tally_vram))(rdram, ctx);
    ctx->r4 = score_arg;
    recomp::get_function(static_cast<int32_t>(score_vram))(rdram, ctx);
    // The results are taken from emulated memory, not from registers, because that is where the
    // native routines, their translated copies and the mods' replacements all leave them.
    g_seen->tally = recomp::load_u32(rdram, tally_address);
    g_seen->score = recomp::load_u32(rdram, score_address);
    for (uint32_t i = 0; i < 2; i++) {
        g_seen->hook_words[i] = recomp::load_u32(rdram, hook_word_address + 4 * i);
    }
}

void game_thread_main(uint8_t* rdram, recomp_context* ctx) {
    UnwindWitness witness;
    g_seen->thread_arg = static_cast<uint32_t>(ctx->r4);
    // Asked before the exit request, while a game is selected. The same question after the request
    // is expected to throw, which is checked further down.
    g_seen->game_id_matched = recomp::current_game_id() == "test.synthetic";
    // Stored and read back through the runtime's accessors, which shows that emulated memory is
    // mapped and writable from a game thread.
    recomp::store_u32(rdram, marker_address, marker);
    g_seen->marker = recomp::load_u32(rdram, marker_address);
    g_seen->boot_code = recomp::load_u32(rdram, boot_code_probe);
    // These three words were not written by the game. They are read from the places where the boot
    // leaves its settings, and the first test compares them with fixed values.
    g_seen->tv_type = recomp::load_u32(rdram, recomp::tv_type_vaddr);
    g_seen->rom_base = recomp::load_u32(rdram, recomp::rom_base_vaddr);
    g_seen->memory_size = recomp::load_u32(rdram, recomp::memory_size_vaddr);
    call_moddable_routines(rdram, ctx);
    // A test's own part runs here, on the game thread and with the game selected, before the audio
    // task and the exit. What it captures by reference stays alive, because the test is still
    // inside `recomp::start`. Anything it throws would skip the exit request below, so the
    // scenarios catch what they expect to be thrown.
    if (g_seen->scenario) {
        g_seen->scenario(rdram, ctx);
    }
    start_audio_task(rdram);
    // The task thread runs on its own; quitting first could end it before the task was taken.
    for (int i = 0; i < 5000 && g_seen->audio_ucode.load() == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // From here on the main loop may see the exit at any time. The steps that follow are still
    // expected to run, which is why `update_gfx` holds its frame until the late thread has
    // started.
    recomp::request_exit();
    try {
        (void)recomp::current_game_id();
    } catch (const std::bad_optional_access&) {
        // The exit request has cleared the selected game, so reading it throws. If the call
        // returned normally the flag would stay false and the test would fail.
        g_seen->selection_cleared_by_exit = true;
    }
    // A thread the game starts after the exit request still runs (higher priority: at once).
    solstice::osCreateThread(rdram, late_thread_record, 2, late_thread_vram, 0, 0x80410000, 20);
    // Priority 20 against this thread's 10, so the new thread takes over at once and sets its flag
    // before control comes back here. It then pauses itself, which lets this thread reach its own
    // pause.
    solstice::osStartThread(rdram, late_thread_record);
    solstice::pause_self(rdram);
}

void entry_point(uint8_t* rdram, recomp_context*) {
    g_seen->entry_calls++;
    // The thread is named by its address in the game, not by a C++ function. `game_thread_main`
    // stands at that address in `boot_functions`, and the argument 0x1234 has to arrive in its r4.
    solstice::osCreateThread(rdram, thread_record, 1, thread_vram, thread_arg, 0x80400000, 10);
    solstice::osStartThread(rdram, thread_record);
}

// Game code that only the cartridge holds (no native routine stands for it) from 0x80000900
// (ROM 0x1500) on, linked where it runs. Natives it calls: `clobber` returns three times its
// argument and writes every temporary register; `note` records its arguments; `fence` is a
// registered routine that ends the code before it.
constexpr uint32_t rom_code_vram = 0x80000900;
// It lies 0x10 bytes after `leaf`. That routine's three instructions end at 0x0C, so the word at
// 0x0C, a syscall, sits between the return and this registered start.
constexpr uint32_t fence_vram = 0x80000910;
// These two addresses are repeated as `.set` literals in `rom_code_mips`, since the assembler
// knows nothing of the C++ constants. Both copies must agree, or the translated code calls an
// address where no routine is registered.
constexpr uint32_t clobber_vram = 0x80000E00;
constexpr uint32_t note_vram = 0x80000E80;
// Two overlays of one routine each that share the slot at 0x80010000, past the boot's ROM range.
constexpr uint32_t slot_vram = 0x80010000;
// The two overlays lie back to back in the ROM, each taking this many bytes: 0x102000 to 0x1020FF
// and 0x102100 to 0x1021FF. They load to the same address, so which routine answers there depends
// on the last load.
constexpr uint32_t slot_size = 0x100;
constexpr uint32_t overlay_roms[] = {0x102000, 0x102100};
// A switch over three cases through the table `cases`, which the including text places.
const char* const switch_mips = R"(
switch: sltiu $at, $a0, 3
        beqz $at, other
        sll $t0, $a0, 2
        lui $at, %hi(cases)
        addu $at, $at, $t0
        lw $t0, %lo(cases)($at)
        jr $t0
        nop
other:  jr $ra
        li $v0, -1
case0:  jr $ra
        li $v0, 10
case1:  jr $ra
        li $v0, 20
case2:  jr $ra
        li $v0, 30
)";

// A section whose size ends at its code, loaded with the data after it (its switch's table),
// as compiled overlays are.
constexpr uint32_t data_rom = 0x102200;
// The section's code takes 0xE0 bytes and its switch table follows at 0xE0, three words up to
// 0xEC. A load of 0x100 bytes therefore covers the table, while the registered code size stops
// just before it.
constexpr uint32_t data_vram = 0x80020000;
constexpr uint32_t data_code_size = 0xE0;
constexpr uint32_t data_copy_size = 0x100;
// A second place to load the same section. Its code holds absolute jump targets for 0x80020000, so
// a copy lying here cannot be run by the routines translated for the first address.
constexpr uint32_t away_vram = 0x80030000;
// SetUp also puts each corpus level into the image, so the image has to reach as far as the corpus
// does.
constexpr uint32_t rom_size = rom_corpus::rom_end;

// The switch takes exactly 16 words, 0x40 bytes, so `owner` at 0x40 follows it directly. An
// instruction added to the shared switch text would run past that `.org`, which cannot move
// backwards. The parts after it each set up one boundary the translator has to find: a branch into
// another routine, a run into a registered one, a bad word, and stretches of zeros.
const std::string data_section_mips = R"(
        .set noreorder
        .set noat
        .text
)" + std::string(switch_mips) + R"(        .org 0x40
owner:  addiu $a0, $a0, 100
tail:   jr $ra
        addiu $v0, $a0, 1
        nop
shared: beqz $a0, tail              # into the tail of the routine before, as cross-jumping leaves it
        nop
        jr $ra
        li $v0, 7
runs_on: addiu $v0, $a0, 3          # no jump before the registered routine that follows
        addiu $v0, $v0, 1
fence:  jr $ra
        nop
        .org 0x70
invalid: .word 0x7C000000
        jr $ra
        nop
        .org 0x80                   # zeros, then a registered routine
        .org 0xA0
guard:  jr $ra
        nop
bad_run_on: addiu $v0, $a0, 3      # a word no instruction has on the way into a registered routine
        .word 0x7C000000
        addiu $v0, $v0, 1
        nop
guard_b: jr $ra
        nop
        .org 0xE0                   # the section's code ends here; its data follows
cases:  .word case0, case1, case2
)";
// These offsets restate the `.org` lines and instruction counts of the text above and have to be
// changed with it. Example: `tail` is one instruction after `owner` at 0x40, so it is 0x44, and
// `shared` follows its three words and a filler at 0x50.
constexpr uint32_t data_switch_vram = data_vram;
constexpr uint32_t data_owner_vram = data_vram + 0x40;
constexpr uint32_t data_tail_vram = data_vram + 0x44;
constexpr uint32_t data_shared_vram = data_vram + 0x50;
constexpr uint32_t data_runs_on_vram = data_vram + 0x60;
constexpr uint32_t data_fence_vram = data_vram + 0x68;
constexpr uint32_t data_invalid_vram = data_vram + 0x70;
constexpr uint32_t data_padding_vram = data_vram + 0x80;
constexpr uint32_t data_guard_vram = data_vram + 0xA0;
constexpr uint32_t data_bad_run_on_vram = data_vram + 0xA8;
constexpr uint32_t data_guard_b_vram = data_vram + 0xB8;
// The zeros after `guard_b`, from 0xC0 up to the end of the code at 0xE0. Here the section's end
// stops the code, while the zeros at 0x80 run up to a registered routine.
constexpr uint32_t data_zeros_vram = data_vram + 0xC0;

// Each routine covers one kind of call or boundary. `keeps` holds its argument in $s0 over a call
// that ruins the temporaries: for 4 it gets 12 back and returns 16. `call_a` passes 4 + 1 to
// `call_b`, which doubles it to 10, and adds 100 for 110. The frames save $ra because each `jal`
// overwrites it.
const std::string rom_code_mips = R"(
        .set noreorder
        .set noat
        .set clobber, 0x80000E00
        .set note, 0x80000E80
        .text
leaf:   addiu $v0, $a0, 5
        jr $ra
        nop
        syscall                     # data after the return, before the next entry
        .org 0x20
bad:    syscall
        jr $ra
        nop
        .org 0x40
keeps:  addiu $sp, $sp, -24
        sw $ra, 20($sp)
        sw $s0, 16($sp)
        move $s0, $a0
        jal clobber
        nop
        addu $v0, $v0, $s0
        lw $s0, 16($sp)
        lw $ra, 20($sp)
        jr $ra
        addiu $sp, $sp, 24
        .org 0x100
call_a: addiu $sp, $sp, -24
        sw $ra, 20($sp)
        jal call_b
        addiu $a0, $a0, 1
        lw $ra, 20($sp)
        addiu $v0, $v0, 100
        jr $ra
        addiu $sp, $sp, 24
call_b: sll $v0, $a0, 1
        jr $ra
        nop
        .org 0x200
)" + std::string(switch_mips) + R"(        .org 0x300
cases:  .word case0, case1, case2
        .org 0x380
hooked: addiu $sp, $sp, -24
        sw $ra, 20($sp)
        sw $a0, 16($sp)
        addiu $a0, $a0, 1
        jal note
        li $a1, 2
        lw $a0, 16($sp)
        jal twice
        nop
        lw $a0, 16($sp)
        lw $ra, 20($sp)
        jr $ra
        addiu $sp, $sp, 24
        .org 0x3C0
twice:  addiu $sp, $sp, -24
        sw $ra, 20($sp)
        sll $a0, $a0, 1
        jal note
        li $a1, 4
        lw $ra, 20($sp)
        jr $ra
        addiu $sp, $sp, 24
        .org 0x400
calls_out: addiu $sp, $sp, -24      # calls an address no section holds
        sw $ra, 20($sp)
        jal 0x80700000
        nop
        lw $ra, 20($sp)
        jr $ra
        addiu $sp, $sp, 24
)";
// Where the routines above start.
constexpr uint32_t leaf_vram = rom_code_vram;
// The offsets are the `.org` values of the text above, apart from `call_b`, which simply follows
// the eight instructions of `call_a`: 0x100 + 8 * 4 = 0x120. A longer `call_a` would move `call_b`
// and leave this constant pointing into the middle of code.
constexpr uint32_t bad_vram = rom_code_vram + 0x20;
constexpr uint32_t keeps_vram = rom_code_vram + 0x40;
constexpr uint32_t call_a_vram = rom_code_vram + 0x100;
constexpr uint32_t call_b_vram = rom_code_vram + 0x120;
constexpr uint32_t switch_vram = rom_code_vram + 0x200;
constexpr uint32_t hooked_vram = rom_code_vram + 0x380;
constexpr uint32_t twice_vram = rom_code_vram + 0x3C0;
constexpr uint32_t calls_out_vram = rom_code_vram + 0x400;
// Inside the 8 MiB of emulated memory, but in the range of no section, so a call there misses and
// has no ROM place to be translated from.
constexpr uint32_t nowhere_vram = 0x80700000;

// Changes no register, so code that runs on into it returns with the result it had already
// computed. Its registered start is what matters.
void fence(uint8_t*, recomp_context*) {}
void clobber(uint8_t*, recomp_context* ctx) {
    // Computed before the loop because the loop overwrites r4 too. Example: an argument of 4 gives
    // 12, which `keeps` then adds to its saved 4.
    const uint64_t value = static_cast<uint32_t>(ctx->r4) * 3;
    // These are the registers a callee may destroy. The saved registers r16 to r23, the stack
    // pointer and the return address are left alone, as a real callee would leave them, so a
    // caller that wrongly relied on a temporary gets a wrong sum.
    for (gpr* r : {&ctx->r1, &ctx->r3, &ctx->r4, &ctx->r5, &ctx->r6, &ctx->r7, &ctx->r8, &ctx->r9, &ctx->r10,
                   &ctx->r11, &ctx->r12, &ctx->r13, &ctx->r14, &ctx->r15, &ctx->r24, &ctx->r25}) {
        *r = 0xDEADBEEF;
    }
    ctx->r2 = value;
}
void note(uint8_t*, recomp_context* ctx) {
    // Appends to a plain vector without a lock. That works because the calls come from the game
    // thread one after another and the test reads the list after start has returned.
    g_seen->notes.push_back(std::to_string(static_cast<uint32_t>(ctx->r5)) + ":" +
                            std::to_string(static_cast<uint32_t>(ctx->r4)));
}

// The native code of `hooked` and `twice`, as translated ahead of time: the same calls.
void twice(uint8_t* rdram, recomp_context* ctx) {
    // Has to make the same calls with the same arguments as the MIPS text of the same name. For an
    // argument of 7 it passes on 14 with the tag 4.
    ctx->r4 = static_cast<uint32_t>(ctx->r4) * 2;
    ctx->r5 = 4;
    recomp::get_function(static_cast<int32_t>(note_vram))(rdram, ctx);
}
void hooked(uint8_t* rdram, recomp_context* ctx) {
    // Kept in a local because the calls below may change r4, just as the MIPS code keeps it in its
    // stack frame at 16($sp).
    const gpr a0 = ctx->r4;
    ctx->r4 = a0 + 1;
    ctx->r5 = 2;
    recomp::get_function(static_cast<int32_t>(note_vram))(rdram, ctx);
    ctx->r4 = a0;
    recomp::get_function(static_cast<int32_t>(twice_vram))(rdram, ctx);
    // The MIPS code reloads its argument before returning, so the return hook finds 7 in r4 and
    // not the 14 left by the inner call. The native version does the same.
    ctx->r4 = a0;
}

// Each row gives a native function, its offset from the start of the section and the size of its
// MIPS code. A size of 0 says there is no MIPS code to translate again: such a routine can be
// called and replaced, but a hook of it is refused with "Function is not hookable".
const recomp::FunctionEntry boot_functions[] = {
    {entry_point, 0x000, 0x100},
    {game_thread_main, thread_vram - entry_vram, 0x100},
    {late_thread_main, late_thread_vram - entry_vram, 0x100},
    {tally, tally_vram - entry_vram, tally_mips_bytes},
    {score, score_vram - entry_vram, 0},
    {fence, fence_vram - entry_vram, 0},
    {clobber, clobber_vram - entry_vram, 0},
    {note, note_vram - entry_vram, 0},
    // Registered with their MIPS code, so that mods can hook them.
    {hooked, hooked_vram - entry_vram, twice_vram - hooked_vram},
    {twice, twice_vram - entry_vram, 0x20},
};
// The same empty function registered at three addresses. The rows serve as known routine starts,
// the boundaries that the code before them runs into: at 0x68 after `runs_on`, at 0xA0 after the
// zeros and at 0xB8 after the bad word.
const recomp::FunctionEntry data_section_functions[] = {{fence, data_fence_vram - data_vram, 8},
                                                        {fence, data_guard_vram - data_vram, 8},
                                                        {fence, data_guard_b_vram - data_vram, 8}};
// The last number of each row is its own position in the table. The two overlay rows share one
// address and register no functions, so a call there can be answered only by translating the ROM
// code of the one that is loaded.
const recomp::CodeSection boot_section[] = {
    {0x1000, entry_vram, 0x1000, boot_functions, std::size(boot_functions), nullptr, 0, 0},
    {overlay_roms[0], slot_vram, slot_size, nullptr, 0, nullptr, 0, 1},
    {overlay_roms[1], slot_vram, slot_size, nullptr, 0, nullptr, 0, 2},
    {data_rom, data_vram, data_code_size, data_section_functions, std::size(data_section_functions), nullptr, 0, 3},
};
// The table the game registers: the rows above, then one section per corpus level, sized to its
// code as a release's table sizes some sections.
const std::vector<recomp::CodeSection>& game_sections() {
    // Built once and kept for the whole process, because the overlay registration in SetUp is
    // given a pointer into the vector. A local vector would leave that pointer dangling after
    // SetUp.
    static const std::vector<recomp::CodeSection> sections = [] {
        std::vector<recomp::CodeSection> all(std::begin(boot_section), std::end(boot_section));
        for (const rom_corpus::Level& level : rom_corpus::levels()) {
            // The size is read before the row is added, so the index equals the row's position:
            // with four rows above, the first level gets 4.
            all.push_back({level.rom, level.ram, level.code_size, nullptr, 0, nullptr, 0,
                           static_cast<uint32_t>(all.size())});
        }
        return all;
    }();
    return sections;
}

// The addresses of these two variables serve as handles; their values do not matter. A handle that
// comes back can be compared with the one given out.
int g_gfx_token;
int g_window_token;
void* create_gfx() { return &g_gfx_token; }
solstice::WindowHandle create_window(void* gfx) {
    // Shows that the runtime creates the graphics data first and hands that same pointer on when
    // it creates the window.
    g_seen->window_from_gfx = gfx == &g_gfx_token;
    return &g_window_token;
}
// A frame that is still drawing when the game asks to quit: the late thread gets the time to
// start before the main loop sees the exit.
void update_gfx(void*) {
    g_seen->updates++;
    // Returns at once while no exit is requested. After the request it holds the frame for up to
    // 5000 steps of at least 1 ms, until the late thread's flag is set. The limit keeps a thread
    // that fails to start from hanging the test, which then fails on its checks instead.
    for (int i = 0; i < 5000 && recomp::exit_requested() && !g_seen->late_thread_ran; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
// Stands in for the window being closed when no game was started.
void update_gfx_then_quit(void*) {
    // Compared with `==` so that the exit is requested once, in the third frame, though more
    // frames may follow before the loop ends.
    if (++g_seen->updates == 3) {
        recomp::request_exit();
    }
}
// The OS layer keeps the last start's error callback after the run; a later test's error (with
// no run of this fixture in progress) has already gone to standard error and needs no box.
void remember_error(const std::string& text) {
    if (g_seen == nullptr) {
        return;
    }
    // Takes the same lock as `error_texts`, since the frame callback may be reading the list at
    // this moment.
    std::lock_guard lock(g_seen->errors_mutex);
    g_seen->errors.push_back(text);
}
// Closes the window once an error was shown (or after a few seconds at the latest).
void update_gfx_quit_on_error(void*) {
    // The frame is counted only while no error has arrived, because `||` stops at its first true
    // part. The limit ends a run that shows no error, which the test's own check then reports.
    if (!g_seen->error_texts().empty() || ++g_seen->updates == 5000) {
        recomp::request_exit();
    }
}

// Gives each test its own data folder, a ROM image built in memory and a fresh record, and
// registers the synthetic game with the runtime. Nothing is stored or started by SetUp: a test
// calls `store_rom` if it needs the game to be playable, then passes `config` to `recomp::start`,
// which returns when the run is over.
class RuntimeStart : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the game is registered and the ROM stored, so that what the runtime keeps
        // on disk goes to this test's temporary folder and not to the user's.
        recomp::set_data_folder(data_.path());
        // The assembler pads the section; the routine is its first five words.
        static const std::vector<uint8_t> tally_code = [] {
            std::vector<uint8_t> code = support::assemble_mips(tally_mips);
            code.resize(tally_mips_bytes);
            return code;
        }();
        // Both texts are assembled for the address they run at, because their calls and switch
        // tables hold absolute addresses. The results are static, so the assembler runs once per
        // process and not once per test.
        static const std::vector<uint8_t> rom_code = support::assemble_mips_at(rom_code_mips, rom_code_vram);
        static const std::vector<uint8_t> data_section = support::assemble_mips_at(data_section_mips, data_vram);
        // Each overlay's one routine adds its number to the argument.
        static const std::vector<uint8_t> overlay_code[] = {
            support::assemble_mips(".set noreorder\n.text\naddiu $v0, $a0, 1\njr $ra\nnop\n"),
            support::assemble_mips(".set noreorder\n.text\naddiu $v0, $a0, 2\njr $ra\nnop\n")};
        support::RomBuilder rom;
        // The corpus levels go in at the ROM places their table rows name, next to the game's own
        // code. The translator can then find each level's code from the section alone.
        for (const rom_corpus::Level& level : rom_corpus::levels()) {
            rom.put(level.rom, level.bytes);
        }
        // Each offset must match the section table: ROM 0x1000 plus the distance from the entry
        // point for the boot code, and the row's own ROM address for the overlays and the data
        // section. A mismatch would make the translator read other bytes than the routine's.
        rom_ = rom
                   .put_u32(0x1400, boot_code_word)
                   .put(0x1000 + (tally_vram - entry_vram), tally_code)
                   .put(0x1000 + (rom_code_vram - entry_vram), rom_code)
                   .put(overlay_roms[0], overlay_code[0])
                   .put(overlay_roms[1], overlay_code[1])
                   .put(data_rom, data_section)
                   .size(rom_size)
                   .build();
        recomp::GameEntry game;
        // Taken from the image just built, so a change to any routine above changes the hash with
        // it and `select_rom` still recognises the file.
        game.rom_hash = recomp::rom_image_hash(rom_, recomp::RomByteOrder::big_endian);
        game.internal_name = "VELMORA.00";
        game.display_name = "Synthetic";
        // Two names for one game: this one selects the ROM and is what `current_game_id` returns,
        // while `mod_game_id` is the name used on the command line and in the mods' manifests.
        game.game_id = "test.synthetic";
        game.mod_game_id = "synthetic";
        // Goes through int32_t so that it is sign-extended, as the console's 64-bit registers hold
        // a 32-bit address: 0x80000400 becomes 0xFFFFFFFF80000400.
        game.entrypoint_address = static_cast<int64_t>(static_cast<int32_t>(entry_vram));
        game.entrypoint = entry_point;
        recomp::register_game(game);
        const std::vector<recomp::CodeSection>& sections = game_sections();
        recomp::register_overlays({{sections.data(), sections.size(), sections.size()}, {nullptr, 0}});
        // Set last, after the registrations. From here on the callbacks have a record to write to.
        g_seen = &seen_;
    }
    // The error callback can still be called after this fixture is gone, and the null pointer is
    // how it tells.
    void TearDown() override { g_seen = nullptr; }

    bool store_rom() {
        // Writes the image to a file and selects it as a user would. The result is true only if
        // the runtime says it stored the ROM, so a refused image fails the test here and not later
        // as a game that does not boot.
        return support::write_file(data_ / "dump.z64", rom_) &&
               recomp::select_rom(data_ / "dump.z64", "test.synthetic") == recomp::RomSelectResult::stored;
    }

    recomp::Configuration config(const std::vector<const char*>& args) {
        // The configuration's `argv` points into this member, so the strings' array has to outlive
        // the call. A second call to `config` replaces the array, so an earlier configuration must
        // not be used after it.
        args_ = args;
        recomp::Configuration c;
        c.argc = static_cast<int32_t>(args_.size());
        c.argv = args_.data();
        c.rsp.get_rsp_microcode = choose_microcode;
        c.renderer.create_render_context = support::create_fake_renderer;
        // The standard frame callback, which leaves quitting to the game thread. A test where no
        // game thread runs has to replace `update_gfx` with one that requests the exit itself, or
        // start would not return.
        c.gfx = {create_gfx, create_window, update_gfx};
        c.error.show_error_message = remember_error;
        c.message_flags = {true, true, true, false, false, false, true};
        return c;
    }

    support::TempDir data_;
    std::vector<uint8_t> rom_;
    std::vector<const char*> args_;
    Observed seen_;
};

TEST_F(RuntimeStart, BootsTheStoredGameRunsItsThreadAndTearsDownTwice) {
    ASSERT_TRUE(store_rom());
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Starts the second run from zero, so its counts cannot be met by what the first run left.
        // The object is rebuilt at the same address, which keeps `g_seen` valid, and the fixture's
        // destructor later destroys the new one.
        seen_.~Observed();
        new (&seen_) Observed();
        // The ROM was stored once before the loop, so the second run also shows that teardown left
        // the stored game and the registrations usable.
        recomp::start(config({"velmora", "--game", "synthetic"}));

        EXPECT_EQ(seen_.entry_calls, 1);
        EXPECT_TRUE(seen_.window_from_gfx);
        EXPECT_EQ(seen_.marker, marker);
        EXPECT_EQ(seen_.boot_code, boot_code_word);
        EXPECT_EQ(seen_.tv_type, 1u);
        EXPECT_EQ(seen_.rom_base, 0xB0000000u);
        // 0x00800000 is 8 MiB, the console's memory with its expansion.
        EXPECT_EQ(seen_.memory_size, 0x00800000u);
        EXPECT_EQ(seen_.thread_arg, thread_arg);
        EXPECT_EQ(seen_.tally, tally_arg + 1);
        EXPECT_EQ(seen_.score, score_arg);
        EXPECT_TRUE(seen_.game_id_matched);
        EXPECT_TRUE(seen_.selection_cleared_by_exit);
        EXPECT_TRUE(seen_.late_thread_ran);
        EXPECT_EQ(seen_.audio_ucode, audio_ucode); // the task thread ran it before teardown ended
        // Both game threads were ended before start returned (and freed emulated memory).
        EXPECT_EQ(seen_.threads_unwound, 2);
        EXPECT_TRUE(seen_.error_texts().empty());
        EXPECT_TRUE(std::filesystem::is_directory(data_ / "mods"));
        EXPECT_TRUE(std::filesystem::is_directory(data_ / "mod_config"));
    }
}

TEST_F(RuntimeStart, WithoutGameOptionNothingBootsAndClosingEnds) {
    ASSERT_TRUE(store_rom());
    recomp::Configuration c = config({"velmora", "--fullscreen"});
    // Without `--game` there is no game thread to ask for the exit, so the frame callback stands
    // in for the user closing the window. A stored ROM alone must not make a game start.
    c.gfx.update_gfx = update_gfx_then_quit;
    recomp::start(c);
    EXPECT_EQ(seen_.entry_calls, 0);
    EXPECT_GE(seen_.updates, 3);
}

TEST_F(RuntimeStart, MemoryThatCannotBeReservedIsReportedAndNothingStarts) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs far more address space than the cap leaves";
#endif
    ASSERT_TRUE(store_rom());
    // In this style the child process starts the test program again and runs this test from its
    // beginning. It therefore has its own data folder, which is why the child has to remove one
    // itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    recomp::Configuration c = config({"velmora", "--game", "synthetic"});
    auto start_without_address_space = [&] {
        // Far less address space than the 4 GiB reservation needs.
        rlimit limit;
        // Lowers the hard limit as well as the soft one, to 2 GiB. An ordinary process cannot
        // raise its hard limit again, so this must happen in the child and not in the process that
        // runs the other tests.
        limit.rlim_cur = limit.rlim_max = rlim_t{1} << 31;
        setrlimit(RLIMIT_AS, &limit);
        recomp::start(c);
        // `start` is expected to return after the failed reservation, not to end the program. The
        // exit code then says whether any game code or frame ran: 0 for none, 3 otherwise, and the
        // parent accepts 0 alone.
        const bool nothing_ran = seen_.entry_calls == 0 && seen_.updates == 0;
        std::filesystem::remove_all(data_.path()); // exit skips the fixture's own clean-up
        std::exit(nothing_ran ? 0 : 3);
    };
    EXPECT_EXIT(start_without_address_space(), ::testing::ExitedWithCode(0), "Failed to allocate memory!");
}

// A call the lookup misses where only the cartridge holds the game's code, as the game thread
// makes it: v0 as a signed number, with what changed of the registers a callee must keep, or the
// message that ended the program.
std::string call_from_game_thread(uint8_t* rdram, recomp_context* ctx, uint32_t vram, uint32_t a0) {
    // Names the caller that the lookup prints if it misses, which makes the whole message
    // predictable.
    const recomp::CallSite from{"game_thread_main", thread_vram};
    recomp_context before = *ctx;
    // Gives the eight saved registers known, distinct values, 0x1010 to 0x1017, so that one which
    // is lost or swapped with another shows up in the comparison below.
    for (uint32_t i = 16; i <= 23; i++) {
        before.r[i] = 0x1000 + i;
    }
    // Sign-extended, as a word loaded back from the stack is.
    before.r31 = static_cast<gpr>(int64_t{static_cast<int32_t>(0x80001234u)});
    before.r4 = a0;
    *ctx = before;
    try {
        // A miss throws while the lookup is still running, before any routine has been entered, so
        // the context is untouched and the message alone is the result.
        recomp::get_function(static_cast<int32_t>(vram), &from)(rdram, ctx);
    } catch (const support::FatalError& e) {
        return e.message;
    }
    std::string result = std::to_string(static_cast<int32_t>(ctx->r2));
    // The saved registers, the stack pointer and the return address must come back as they were,
    // compared over their full width. Example: a routine that left its frame on the stack would
    // give "16 r29 changed" instead of "16", and so fail its row.
    for (uint32_t i : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 29u, 31u}) {
        if (ctx->r[i] != before.r[i]) {
            result += " r" + std::to_string(i) + " changed";
        }
    }
    return result;
}

TEST_F(RuntimeStart, AMissInsideALoadedSectionTranslatesTheRoutineFromTheRom) {
    ASSERT_TRUE(store_rom());
    // Turns the program's fatal end into an exception, so that one run can go through many misses.
    // It has to stay in scope for as long as start runs.
    const support::FatalThrowScope fatal;
    // Makes a step that empties the slot and then loads the overlay at the given ROM address. 0
    // stands for loading nothing, which leaves the slot empty. Unloading first matters because
    // both overlays use the same addresses.
    const auto slot_load = [](uint32_t rom) {
        return [rom] {
            recomp::unload_overlays(static_cast<int32_t>(slot_vram), slot_size);
            if (rom != 0) {
                recomp::load_overlays(rom, static_cast<int32_t>(slot_vram), slot_size);
            }
        };
    };
    // Unloads the section from both of its possible places before loading it at `ram`, since an
    // earlier row may have left it at either one. Without this, the call at the old address could
    // still find the section there.
    const auto data_load = [](uint32_t ram) {
        return [ram] {
            recomp::unload_overlays(static_cast<int32_t>(data_vram), data_copy_size);
            recomp::unload_overlays(static_cast<int32_t>(away_vram), data_copy_size);
            recomp::load_overlays(data_rom, static_cast<int32_t>(ram), data_copy_size);
        };
    };
    // The exact text of a failed lookup. `vram` is the address called; the caller is the one that
    // `call_from_game_thread` names.
    const auto missing = [](uint32_t vram) {
        char text[96];
        std::snprintf(text, sizeof text, "Failed to find function at 0x%08X (called from game_thread_main 0x%08X)\n",
                      vram, thread_vram);
        return std::string(text);
    };
    // One call and what it gives. `before` is a step that changes what is loaded; if it is empty,
    // the row uses what the rows before it left.
    struct Case {
        const char* name;
        std::function<void()> before;
        uint32_t vram, a0;
        std::string result;
    };
    // The order of the rows matters, because loads and translations carry over. The third overlay
    // row goes back to the first overlay and must give 7 + 1 = 8 again, not 9 from the second. The
    // three last rows move the data section away, call its old address, then bring it back.
    // `runs_on` shows the meeting with native code: 4 + 3 + 1 = 8, then `fence` returns.
    const Case cases[] = {
        {"leaf routine before a word it must not read", {}, leaf_vram, 10, "15"},
        {"call of a native routine that writes every temporary", {}, keeps_vram, 4, "16"},
        {"call of a routine that is itself translated", {}, call_a_vram, 4, "110"},
        {"switch through the section's table, case 0", {}, switch_vram, 0, "10"},
        {"switch, case 2", {}, switch_vram, 2, "30"},
        {"switch, past its cases", {}, switch_vram, 5, "-1"},
        {"first overlay of a slot", slot_load(overlay_roms[0]), slot_vram, 7, "8"},
        {"second overlay of the slot", slot_load(overlay_roms[1]), slot_vram, 7, "9"},
        {"first overlay again, already translated", slot_load(overlay_roms[0]), slot_vram, 7, "8"},
        {"unloaded slot", slot_load(0), slot_vram, 7, missing(slot_vram)},
        {"project address", {}, 0xC0001000, 7, missing(0xC0001000)},
        {"code the translator refuses", {}, bad_vram, 7, missing(bad_vram)},
        {"odd address inside translated code", {}, leaf_vram + 2, 7, missing(leaf_vram + 2)},
        {"switch whose table lies past the section's code, case 1", data_load(data_vram), data_switch_vram, 1, "20"},
        {"that switch, case 2", {}, data_switch_vram, 2, "30"},
        {"that switch, past its cases", {}, data_switch_vram, 3, "-1"},
        {"shared tail, taken into the routine before", {}, data_shared_vram, 0, "1"},
        {"shared tail, not taken", {}, data_shared_vram, 4, "7"},
        {"the routine whose tail is shared", {}, data_owner_vram, 4, "105"},
        {"code running on into the routine registered after it", {}, data_runs_on_vram, 4, "8"},
        {"zeros up to the code's end", {}, data_zeros_vram, 4, missing(data_zeros_vram)},
        {"zeros up to a registered routine", {}, data_padding_vram, 4, missing(data_padding_vram)},
        {"the second of those zeros", {}, data_padding_vram + 4, 4, missing(data_padding_vram + 4)},
        {"a word no instruction has on the way into a registered routine", {}, data_bad_run_on_vram, 4,
         missing(data_bad_run_on_vram)},
        {"a word no instruction has", {}, data_invalid_vram, 4, missing(data_invalid_vram)},
        {"the switch's section loaded away from its address", data_load(away_vram), away_vram, 1, missing(away_vram)},
        {"where it was translated, while it lies elsewhere", {}, data_switch_vram, 1, missing(data_switch_vram)},
        {"back at its own address", data_load(data_vram), data_switch_vram, 1, "20"},
    };
    std::vector<std::string> results;
    // Runs on the game thread inside start, with the locals captured by reference. The results are
    // collected here and compared after start has returned, so that a mismatch in one row does not
    // stop the rest.
    seen_.scenario = [&](uint8_t* rdram, recomp_context* ctx) {
        for (const Case& c : cases) {
            if (c.before) {
                c.before();
            }
            results.push_back(call_from_game_thread(rdram, ctx, c.vram, c.a0));
        }
    };
    recomp::Configuration conf = config({"velmora", "--game", "synthetic"});
    // Off unless a test turns it on: without it each of these calls is a plain miss.
    conf.translate_missing_routines = true;
    // Standard error is captured because the translation messages are counted below. Standard
    // output is captured too, but only to keep it out of the test's log.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    recomp::start(conf);
    (void)testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Each row gives one result, so equal sizes let the loop below pair them by position. A
    // shorter list means the scenario ended early, and the captured messages then help to see why.
    ASSERT_EQ(results.size(), std::size(cases)) << err;
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(results[i], cases[i].result) << cases[i].name;
    }
    // Once per routine of each section; the refused one is not among them.
    const std::pair<uint32_t, size_t> messages[] = {{leaf_vram, 1},   {keeps_vram, 1}, {call_a_vram, 1},
                                                    {call_b_vram, 1}, {switch_vram, 1}, {slot_vram, 2},
                                                    {bad_vram, 0}, {data_switch_vram, 1}, {data_shared_vram, 1},
                                                    {data_tail_vram, 1}, {data_owner_vram, 1},
                                                    {data_runs_on_vram, 1}, {data_zeros_vram, 0},
                                                    {data_padding_vram, 0}, {data_padding_vram + 4, 0},
                                                    {data_bad_run_on_vram, 0},
                                                    {data_invalid_vram, 0}, {away_vram, 0}};
    // Counts each message by searching on from one character after the last hit. The slot's
    // address must come up twice, once for each overlay, though it was loaded three times: going
    // back to the first one reuses its translation. `tail` counts as a routine of its own because
    // `shared` branches into it.
    for (const auto& [vram, count] : messages) {
        char line[80];
        std::snprintf(line, sizeof line, "Translated the game routine at 0x%08X from the ROM\n", vram);
        size_t found = 0;
        for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) {
            found++;
        }
        EXPECT_EQ(found, count) << line << err;
    }
}

// The corpus, each routine reached only through a lookup miss and run in emulated memory on
// random arguments (and a few edges), agrees with the same C built for the host at every level.
TEST_F(RuntimeStart, CompiledRoutinesTranslatedOnAMissComputeWhatTheHostComputes) {
    const std::vector<rom_corpus::Level>& levels = rom_corpus::levels();
    // Stops the test if the corpus was not built. With no levels the loops below would compare
    // nothing, and 0 agreements would equal the 0 expected.
    ASSERT_EQ(levels.size(), 3u) << "the corpus built by the console's cross compiler is missing";
    ASSERT_TRUE(store_rom());
    const support::FatalThrowScope fatal;
    constexpr size_t random_sets = 48;
    std::vector<std::array<uint32_t, 4>> inputs = {
        {0, 0, 0, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0x80000000, 1, 0x7FFFFFFF, 63}};
    // A fixed seed, so each run tries the same arguments and a disagreement can be repeated. The
    // list ends with 48 random sets after the 3 chosen ones, 51 in all.
    std::mt19937 random(244);
    while (inputs.size() < random_sets + 3) {
        inputs.push_back({static_cast<uint32_t>(random()), static_cast<uint32_t>(random()),
                          static_cast<uint32_t>(random()), static_cast<uint32_t>(random())});
    }
    size_t agreements = 0;
    std::vector<std::string> disagreements;
    seen_.scenario = [&](uint8_t* rdram, recomp_context* ctx) {
        const recomp::CallSite from{"game_thread_main", thread_vram};
        for (const rom_corpus::Level& level : levels) {
            // What the game's load does: the copy, then the section made callable.
            for (size_t i = 0; i < level.bytes.size(); i++) {
                // Written byte by byte through the runtime's accessor, which deals with how bytes
                // are laid out in emulated memory. The routines may read data of their own
                // section, so it has to be there and not only in the ROM.
                recomp::store_u8(rdram, level.ram + static_cast<uint32_t>(i), level.bytes[i]);
            }
            recomp::load_overlays(level.rom, static_cast<int32_t>(level.ram), static_cast<uint32_t>(level.bytes.size()));
            // The section's bytes have just been written afresh, so the host side starts over at
            // the same point. Both then take the same calls in the same order.
            rom_corpus::reset_host_state();
            for (const rom_corpus::Routine& routine : rom_corpus::routines()) {
                const auto at = level.symbols.find(routine.name);
                if (at == level.symbols.end()) {
                    // A routine the level's symbols lack is noted, and the others go on. The count
                    // at the end falls short by its 51 calls as well.
                    disagreements.push_back(level.name + " " + routine.name + ": not in the build");
                    continue;
                }
                for (const std::array<uint32_t, 4>& args : inputs) {
                    for (uint32_t i = 0; i < 4; i++) {
                        // Filled again for each call, as the routine before may have changed the
                        // argument registers. The values are sign-extended, as the console holds
                        // 32-bit numbers: 0x80000000 goes in as 0xFFFFFFFF80000000.
                        ctx->r[4 + i] = static_cast<gpr>(int64_t{static_cast<int32_t>(args[i])});
                    }
                    std::string failure;
                    uint64_t console = 0;
                    try {
                        recomp::get_function(static_cast<int32_t>(at->second), &from)(rdram, ctx);
                        // A 64-bit result comes back in two registers, the high word in r2 and the
                        // low word in r3: 1 and 2 make 0x0000000100000002. The casts drop the sign
                        // extension, which would otherwise spill ones into the upper half and
                        // spoil the comparison.
                        console = routine.wide_result
                                      ? uint64_t{static_cast<uint32_t>(ctx->r2)} << 32 | static_cast<uint32_t>(ctx->r3)
                                      : static_cast<uint32_t>(ctx->r2);
                    } catch (const support::FatalError& e) {
                        failure = e.message;
                    }
                    // Also called when the console side failed, so the host takes part in each
                    // step of the sequence.
                    const uint64_t host = routine.host(args.data());
                    if (failure.empty() && console == host) {
                        // Each agreement is counted, but only the first disagreements are written
                        // out, to keep the log readable. The total at the end still reveals those
                        // left out.
                        agreements++;
                    } else if (disagreements.size() < 20) {
                        char text[160];
                        std::snprintf(text, sizeof text, "-%s %s(%08X, %08X, %08X, %08X): %016llX, host %016llX ",
                                      level.name.c_str(), routine.name, args[0], args[1], args[2], args[3],
                                      static_cast<unsigned long long>(console), static_cast<unsigned long long>(host));
                        disagreements.push_back(text + failure);
                    }
                }
            }
            // Takes the level out with the same address and size it was loaded with, so its
            // routines are not callable while the next level is tested.
            recomp::unload_overlays(static_cast<int32_t>(level.ram), static_cast<uint32_t>(level.bytes.size()));
        }
    };
    recomp::Configuration conf = config({"velmora", "--game", "synthetic"});
    conf.translate_missing_routines = true;
    // Standard error stays the terminal's: a miss inside translated code cannot be thrown through
    // it and ends the program, whose last line then names the routine.
    recomp::start(conf);
    // Reported here, after the run, and not on the game thread inside start.
    for (const std::string& d : disagreements) {
        ADD_FAILURE() << d;
    }
    // The full product of levels, routines and argument sets: with 3 levels and 51 sets, 153 calls
    // per routine. It also catches a scenario that never ran, which would leave no disagreements
    // but no agreements either.
    EXPECT_EQ(agreements, levels.size() * rom_corpus::routines().size() * inputs.size());
    RecordProperty("agreements", static_cast<int>(agreements));
}

// The data folder of a death test's child, which its fatal end (skipping the fixture's clean-up)
// removes before it leaves as the default end does.
std::filesystem::path g_child_data;
void end_removing_child_data(int status, recomp::FatalStream, const std::string& message) {
    // Printed first, as the parent process matches the child's standard error against the message
    // it expects. `_Exit` skips destructors and exit handlers, which keeps the child from tearing
    // down while its game threads still run, and is also why the folder is removed by hand.
    std::fputs(message.c_str(), stderr);
    std::error_code ignored;
    std::filesystem::remove_all(g_child_data, ignored);
    std::_Exit(status);
}

// Code translated from the ROM that misses in its turn names itself as the caller: the program
// ends (a miss cannot unwind through translated code) with the message naming both addresses.
TEST_F(RuntimeStart, AMissOfCodeTranslatedFromTheRomNamesThatRoutineAsItsCaller) {
    ASSERT_TRUE(store_rom());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    seen_.scenario = [](uint8_t* rdram, recomp_context* ctx) {
        // This first call is answered by translating `calls_out` from the ROM. The miss comes from
        // the `jal` inside that translated code, so the message must name `calls_out` and not the
        // caller given here.
        const recomp::CallSite from{"game_thread_main", thread_vram};
        recomp::get_function(static_cast<int32_t>(calls_out_vram), &from)(rdram, ctx);
    };
    recomp::Configuration conf = config({"velmora", "--game", "synthetic"});
    conf.translate_missing_routines = true;
    char expected[128];
    // The death test reads this as a regular expression, so the message's own brackets are
    // escaped. The caller's name is made from its address, which is why `calls_out_vram` goes in
    // twice.
    std::snprintf(expected, sizeof expected,
                  "Failed to find function at 0x%08X \\(called from rom_routine_%08X 0x%08X\\)\n", nowhere_vram,
                  calls_out_vram, calls_out_vram);
    // The block runs in the child process, so the handler set there does not affect this one. If
    // start returns without a miss, the block ends with status 0, which fails against the expected
    // 1.
    EXPECT_EXIT(
        {
            g_child_data = data_.path();
            recomp::set_fatal_handler(end_removing_child_data);
            recomp::start(conf);
            end_removing_child_data(0, recomp::FatalStream::standard_error, "no miss\n");
        },
        ::testing::ExitedWithCode(1), expected);
}

TEST_F(RuntimeStart, AMissEndsTheProgramWhenTheTranslationIsOff) {
    ASSERT_TRUE(store_rom());
    const support::FatalThrowScope fatal;
    std::string result;
    // `leaf` is translated without trouble in the tests above. Here the option keeps its default,
    // so the same call ends as a miss, with `leaf`'s address 0x80000900 and the game thread's
    // 0x80000500 in the message.
    seen_.scenario = [&](uint8_t* rdram, recomp_context* ctx) { result = call_from_game_thread(rdram, ctx, leaf_vram, 1); };
    recomp::start(config({"velmora", "--game", "synthetic"}));
    EXPECT_EQ(result, "Failed to find function at 0x80000900 (called from game_thread_main 0x80000500)\n");
}

// One command line and what it must print. `rom_stored` tells whether the game is made playable
// first; `expected_lines` need not be the whole output.
struct OptionCase {
    const char* name;
    std::vector<const char*> args;
    bool rom_stored;
    std::vector<std::string> expected_lines;
};

class RuntimeOptions : public RuntimeStart, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(RuntimeOptions, PrintTheirMessagesAndStartNothing) {
    const OptionCase& c = GetParam();
    if (c.rom_stored) {
        ASSERT_TRUE(store_rom());
    }
    recomp::Configuration conf = config(c.args);
    // None of these command lines gets a game going, so the frame callback has to end the run.
    conf.gfx.update_gfx = update_gfx_then_quit;
    testing::internal::CaptureStderr();
    recomp::start(conf);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen_.entry_calls, 0);
    for (const std::string& line : c.expected_lines) {
        // Searched together with the line break, so a text that goes on does not count: the entry
        // for "synthetic" without a mark is not found in a line that ends in "(No ROM)".
        EXPECT_NE(err.find(line + "\n"), std::string::npos) << "missing: " << line << "\nin:\n" << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameOptions, RuntimeOptions,
    ::testing::Values(
        OptionCase{"GameLast",
                   {"velmora", "--game"},
                   true,
                   {"No argument was specified for the game. Possible options are:", "\"synthetic\" (Synthetic)"}},
        OptionCase{"ModeWithoutGame",
                   {"velmora", "--game-mode"},
                   true,
                   {"No argument was specified for the game mode. The game must be specified first to show the "
                    "options."}},
        OptionCase{"UnknownGame",
                   {"velmora", "--game", "nothing"},
                   true,
                   {"Game \"nothing\" is not available. Possible options are:", "\"synthetic\" (Synthetic)"}},
        OptionCase{"GameWithoutRom",
                   {"velmora", "--game", "synthetic"},
                   false,
                   {"Game \"synthetic\" does not have a valid ROM. Please select a ROM on the launcher first.",
                    "Game \"synthetic\" is not available. Possible options are:", "\"synthetic\" (Synthetic) (No ROM)"}},
        OptionCase{"ModeWithoutMods",
                   {"velmora", "--game", "synthetic", "--game-mode", "cup"},
                   true,
                   {"Game mode \"cup\" is not available. Possible options are:"}},
        OptionCase{"ModeLast",
                   {"velmora", "--game", "synthetic", "--game-mode"},
                   true,
                   {"No argument was specified for the game mode. Possible options are:"}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// A mod context with one game-mode mod and scripted answers.
class FakeMods final : public recomp::ModService {
public:
    // The two fields below are the scripted part: a test sets them before start, and the methods
    // answer from them. `calls` notes the operations in the order the runtime asks for them.
    bool mode_enabled = true;
    std::vector<recomp::ModLoadFailure> load_failures;
    std::vector<std::string> calls;

    void set_folders(const std::filesystem::path& list, const std::filesystem::path& config) override {
        calls.push_back("folders " + list.filename().string() + " " + config.filename().string());
    }
    std::vector<recomp::ModOpenFailure> scan_mod_folder(const std::filesystem::path& folder) override {
        calls.push_back("scan " + folder.filename().string());
        // Reports one file it could not open on each scan. The tests expect this to be printed and
        // the start to go on regardless, unlike a failure from `load_mods`.
        return {{folder / "broken.nrm", "Failed to open mod", "no manifest"}};
    }
    void load_mod_list() override { calls.push_back("list"); }
    void register_exports() override { calls.push_back("exports"); }
    void register_mod_game(const recomp::GameEntry& game) override { calls.push_back("game " + game.mod_game_id); }
    void set_mod_game_mode(const std::string& mode) override { calls.push_back("mode " + mode); }
    std::vector<recomp::GameModeMod> game_mode_mods(const std::string&) override {
        return {{"cupmod", "cup", "Cup Mode", mode_enabled}};
    }
    std::optional<std::string> mod_display_name(const std::string& id) override {
        // Knows a name for "m1" alone. Other ids give no name, so the error text has to fall back
        // to the id itself, as it does for "m2".
        return id == "m1" ? std::optional<std::string>("Mod One") : std::nullopt;
    }
    std::vector<recomp::ModLoadFailure> load_mods(const recomp::GameEntry& game, const std::string& mode, uint8_t*,
                                                  uint32_t address, uint32_t& used) override {
        // The address goes into the note in decimal, so the test can check where the runtime wants
        // the mods' code. The failures returned here decide whether the game boots.
        calls.push_back("load " + game.game_id + " " + mode + " " + std::to_string(address));
        used = 0x100;
        return load_failures;
    }
    void unload_mods() override { calls.push_back("unload"); }
    // These answers differ on purpose from the ones the runtime gives with no service installed: 7
    // against an empty value, 2 against 1, a version 1.2.3 against a major number of -1. The
    // forwarding test can thus tell which side answered.
    recomp::ModConfigValue config_value(size_t, const std::string&) override { return uint32_t{7}; }
    recomp::Version mod_version(size_t) override { return {1, 2, 3, "-beta"}; }
    std::optional<std::string> mod_id(size_t index) override { return "mod" + std::to_string(index); }
    std::optional<recomp::ModDependency> dependency_details(size_t, size_t) override { return std::nullopt; }
    std::optional<std::filesystem::path> mod_file_path(size_t) override { return std::nullopt; }
    int32_t dependency_check(size_t, const std::string&) override { return 2; }
};

class RuntimeMods : public RuntimeStart {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeMods>();
        // The plain pointer is taken before ownership moves to the runtime, so that tests can set
        // answers and read the calls. It must not be used once another service, or none, has been
        // installed.
        mods_ = owned.get();
        recomp::install_mod_service(std::move(owned));
        // The service is installed first, so it is already there when the base SetUp registers the
        // game.
        RuntimeStart::SetUp();
    }
    void TearDown() override {
        recomp::install_mod_service(nullptr);
        RuntimeStart::TearDown();
    }
    FakeMods* mods_ = nullptr;
};

TEST_F(RuntimeMods, FailedModLoadIsReportedAndTheGameIsNotBooted) {
    ASSERT_TRUE(store_rom());
    // Two failures that differ in form: one with a detail and a known name, one with neither. The
    // text expected below shows both: the detail in brackets for the first, the bare id and no
    // brackets for the second.
    mods_->load_failures = {{"m1", "Missing dependency", "core 1.0"}, {"m2", "Bad patch", ""}};
    recomp::Configuration c = config({"velmora", "--game", "synthetic", "--game-mode", "cup"});
    // The game is not booted, so no game thread can ask to quit. This callback ends the run as
    // soon as the error has been shown.
    c.gfx.update_gfx = update_gfx_quit_on_error;
    testing::internal::CaptureStdout();
    recomp::start(c);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("Error opening mod " + (data_ / "mods" / "broken.nrm").string() +
                       ": Failed to open mod (no manifest)\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(seen_.error_texts().size(), 1u);
    EXPECT_EQ(seen_.error_texts()[0],
              "Error loading mods:\n\nMod One: Missing dependency (core 1.0)\nm2: Bad patch\n");
    EXPECT_EQ(seen_.entry_calls, 0);
    const std::vector<std::string> expected_prefix = {"folders mods.json mod_config", "scan mods", "list", "exports",
                                                      "mode cup"};
    // The run's end takes the mods out again.
    ASSERT_GE(mods_->calls.size(), expected_prefix.size() + 2);
    EXPECT_TRUE(std::equal(expected_prefix.begin(), expected_prefix.end(),
                           mods_->calls.end() - static_cast<std::ptrdiff_t>(expected_prefix.size()) - 2));
    // 0x81000000 is where the mods' code begins in emulated memory, 16 MiB above the start of the
    // game's own.
    EXPECT_EQ(mods_->calls.end()[-2], "load test.synthetic cup " + std::to_string(0x81000000u));
    EXPECT_EQ(mods_->calls.back(), "unload");
}

TEST_F(RuntimeMods, DisabledGameModeIsRefusedWithTheModeList) {
    ASSERT_TRUE(store_rom());
    // The mode exists but is switched off, which has its own message, and the mode's entry in the
    // list is marked as disabled.
    mods_->mode_enabled = false;
    recomp::Configuration c = config({"velmora", "--game", "synthetic", "--game-mode", "cup"});
    c.gfx.update_gfx = update_gfx_then_quit;
    testing::internal::CaptureStderr();
    recomp::start(c);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Game mode \"cup\" is disabled. Please enable it on the mods menu first.\n"), std::string::npos);
    EXPECT_NE(err.find("\"cup\" (Cup Mode) (Disabled)\n"), std::string::npos) << err;
    EXPECT_EQ(seen_.entry_calls, 0);
}

TEST_F(RuntimeMods, ForwardingOperationsReachTheContextOnlyWhileInstalled) {
    EXPECT_EQ(recomp::mod_id(3), "mod3");
    EXPECT_EQ(std::get<uint32_t>(recomp::mod_config_value(0, "speed")), 7u);
    EXPECT_EQ(recomp::mod_dependency_check(0, "core"), 2);
    EXPECT_EQ(recomp::mod_version(0).to_string(), "1.2.3-beta");
    // Removes the service in the middle of the test. The same questions now have to be answered by
    // the runtime's own defaults, without reaching the fake, which `mods_` may no longer be used
    // for.
    recomp::install_mod_service(nullptr);
    EXPECT_EQ(recomp::mod_version(0).major, -1);
    EXPECT_FALSE(recomp::mod_id(3).has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(recomp::mod_config_value(0, "speed")));
    EXPECT_EQ(recomp::mod_dependency_check(0, "core"), 1);
    EXPECT_EQ(recomp::mods_folder(), data_.path() / "mods");
}

// The program's own mod context over a mods folder written by the test.
class RuntimeModContext : public RuntimeStart {
protected:
    void SetUp() override {
        // The service works on the fixture's own `context_`, which a test can then ask directly.
        // TearDown uninstalls the service before the member is destroyed.
        recomp::install_mod_service(recomp::mods::make_mod_service(context_));
        RuntimeStart::SetUp();
        // A fixed set of four that the tests share: a game mode that is on, one that is off, a mod
        // for a different game and a file that is no archive. The last two are reported as
        // unopenable in each start but do not keep the game from booting.
        write_mod("cup_mode", R"("custom_gamemode": true, "display_name": "Cup Mode")");
        write_mod("league_mode", R"("custom_gamemode": true, "display_name": "League Mode", "enabled_by_default": false)");
        write_mod("stranger", R"("game_id": "other", "display_name": "Stranger")");
        ASSERT_TRUE(support::write_file(data_ / "mods" / "broken.nrm", std::vector<uint8_t>(100, 'z')));
    }
    void TearDown() override {
        recomp::install_mod_service(nullptr);
        RuntimeStart::TearDown();
    }

    void write_mod(const std::string& id, const std::string& fields) {
        // Writes the mod as a folder with a manifest, which the runtime takes as well as an
        // archive. `fields` is put in as it stands and closes the object, so it must be valid JSON
        // without a comma at its end.
        const std::string text = R"({"game_id": "synthetic", "id": ")" + id +
                                 R"(", "version": "1.0.0", "authors": ["T"], "minimum_recomp_version": "0.0.0", )" +
                                 fields + "}";
        std::filesystem::create_directories(data_ / "mods" / id);
        ASSERT_TRUE(support::write_file(data_ / "mods" / id / "mod.json", std::vector<uint8_t>(text.begin(), text.end())));
    }

    recomp::mods::ModContext context_;
};

TEST_F(RuntimeModContext, FailedModsAreListedByNameAndTheGameDoesNotStart) {
    ASSERT_TRUE(store_rom());
    write_mod("bad_code", R"("display_name": "Bad Code")");
    // A symbol file without the binary that belongs to it. The mod opens, since its manifest is in
    // order, and fails only when its code is loaded.
    ASSERT_TRUE(support::write_file(data_ / "mods" / "bad_code" / "mod_syms.bin", std::vector<uint8_t>(8, 1)));
    recomp::Configuration c = config({"velmora", "--game", "synthetic", "--game-mode", "cup_mode"});
    c.gfx.update_gfx = update_gfx_quit_on_error;
    testing::internal::CaptureStdout();
    recomp::start(c);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading mod bad_code\n"), std::string::npos) << out;
    ASSERT_EQ(seen_.error_texts().size(), 1u);
    EXPECT_EQ(seen_.error_texts()[0],
              "Error loading mods:\n\nBad Code: Failed to load mod code (Mod has a symbol file but no binary file)\n");
    EXPECT_EQ(seen_.entry_calls, 0);
}

TEST_F(RuntimeModContext, ARomPatchModChangesWhatTheCartridgeHoldsForTheRun) {
    ASSERT_TRUE(store_rom());
    std::vector<uint8_t> patched = rom_;
    // Changes one byte right after the boot section, whose ROM range ends at 0x1FFF, so the game's
    // own code stays as it was and the run must go normally.
    patched[0x2000] ^= 0x5A;
    write_mod("patch", R"("display_name": "Patch")");
    ASSERT_TRUE(support::write_file(data_ / "mods" / "patch" / "patch.bps", bps_tool::encode(rom_, patched)));
    testing::internal::CaptureStdout();
    recomp::start(config({"velmora", "--game", "synthetic", "--game-mode", "cup_mode"}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading mod patch\n"), std::string::npos) << out;
    EXPECT_EQ(seen_.entry_calls, 1);
    // Read after start has returned: the cartridge still holds the patched image, the same as the
    // stored ROM but for that one byte.
    EXPECT_EQ(std::vector<uint8_t>(recomp::get_rom().begin(), recomp::get_rom().end()), patched);
}

TEST_F(RuntimeModContext, ReportsModsItCouldNotOpenAndStartsOnlyEnabledGameModes) {
    ASSERT_TRUE(store_rom());
    // Both modes are listed in the order of their names, and the one that is off is marked. The
    // other two entries of the folder were not opened and do not appear.
    const std::string mode_list = "\"cup_mode\" (Cup Mode)\n\"league_mode\" (League Mode) (Disabled)\n";
    struct ModeCase {
        const char* mode;
        std::string printed;
        int boots;
    };
    // `boots` is how often the entry point must run: 0 for a refused mode, which prints the list,
    // and 1 for the enabled one. In the last row the heap begins at 0x01000000 and takes
    // 0x1F000000 bytes, so it ends at 0x20000000, 512 MiB into emulated memory.
    const ModeCase cases[] = {
        {"league_mode",
         "Game mode \"league_mode\" is disabled. Please enable it on the mods menu first.\n"
         "Game mode \"league_mode\" is not available. Possible options are:\n" +
             mode_list,
         0},
        {"golf", "Game mode \"golf\" is not available. Possible options are:\n" + mode_list, 0},
        {"cup_mode", "Initializing recomp heap at offset 0x01000000 with size 0x1F000000\n", 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        seen_.~Observed();
        new (&seen_) Observed();
        recomp::Configuration conf = config({"velmora", "--game", "synthetic", "--game-mode", c.mode});
        // A refused mode leaves no game thread to end the run. In the booting case the game thread
        // requests the exit itself.
        if (c.boots == 0) {
            conf.gfx.update_gfx = update_gfx_then_quit;
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        recomp::start(conf);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        // Compares the whole of standard error, not a part, so an extra message fails the row.
        // What the scan prints goes to standard output and is checked separately below.
        EXPECT_EQ(err, c.printed);
        EXPECT_EQ(seen_.entry_calls, c.boots);
        const std::string mods = (data_ / "mods").string();
        const std::string scan = "Opening mod broken\nOpening mod cup_mode\nOpening mod league_mode\n"
                                 "Opening mod stranger\nError opening mod " +
                                 mods + "/broken.nrm: Mod is an invalid zip file ()\nError opening mod " + mods +
                                 "/stranger: Mod is for a different game (other)\n";
        EXPECT_NE(out.find(scan), std::string::npos) << out;
    }
    // The mode of the last start is still known after the run has ended.
    EXPECT_EQ(context_.get_latest_game_mode(), "cup_mode");
}

// A mod's files as an archive in the mods folder, the way users install them.
using ModFiles = std::map<std::string, std::string>;

// Archives are described by strings, so binary contents are carried in them too. The length comes
// from the two iterators, and zero bytes inside are kept.
std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The synthetic game's routines, for the fixture tool: [section ROM, address] in its descriptions.
const std::string game_section = std::to_string(boot_section[0].rom);
// Written in decimal, as JSON has no hexadecimal numbers: for `tally` the result is "4096,
// 2147485440", that is 0x1000 and 0x80000700.
std::string game_routine(uint32_t vram) { return game_section + ", " + std::to_string(vram); }

// Decimal again: 2164260864 is 0x81000000, where the mods' memory begins, and the data address in
// the next line is 0x1000 higher, 0x81001000.
const std::string code_ram = R"("ram": {".text": 2164260864})";
const std::string data_ram = R"("ram": {".data": 2164264960})";

// One function of a mod's code, `name` with `body`.
std::string mips_function(const std::string& name, const std::string& body) {
    // `.type` and `.size` give the symbol a function's type and its length in bytes, counted from
    // the label to the end of the body.
    return "        .globl " + name + "\n        .type " + name + ", @function\n" + name + ":\n" + body +
           "        .size " + name + ", .-" + name + "\n";
}

// A code mod made by the assembler and the fixture tool from the functions' source: its two files.
ModFiles functions_files(const support::TempDir& work, const std::string& functions, const std::string& description) {
    const std::filesystem::path folder = work / "code";
    // The same folder is used for each mod, so it is emptied first. The files are read back into
    // memory at once, which lets the next call overwrite it without harming the mod made before.
    std::filesystem::remove_all(folder);
    // `description` is a list of further JSON fields without outer braces. The comma is added only
    // if there are any, since an object may not end in one.
    support::write_code_mod(folder, "        .set noreorder\n        .text\n" + functions,
                            "{" + code_ram + (description.empty() ? "" : ", " + description) + "}");
    return {{"mod_syms.bin", text_of(support::read_file(folder / "mod_syms.bin"))},
            {"mod_binary.bin", text_of(support::read_file(folder / "mod_binary.bin"))}};
}

// A code mod of one function "f".
ModFiles code_files(const support::TempDir& work, const std::string& body, const std::string& description) {
    return functions_files(work, mips_function("f", body), description);
}

// A mod of data alone: 16 bytes whose first word points at itself (a relocation of its section).
ModFiles data_files(const support::TempDir& work) {
    const std::filesystem::path folder = work / "data";
    std::filesystem::remove_all(folder);
    // `here` holds its own address, which forces the assembler to record a relocation. That is the
    // entry the "relocation outside its section" case then spoils.
    support::write_code_mod(folder, "        .data\nhere:   .word here, 0, 0, 0\n", "{" + data_ram + "}");
    return {{"mod_syms.bin", text_of(support::read_file(folder / "mod_syms.bin"))},
            {"mod_binary.bin", text_of(support::read_file(folder / "mod_binary.bin"))}};
}

// Fields of a symbol file the fixture tool wrote: the first section's record follows the header
// (magic, version and ten counts, the last the string bytes) and the strings; its first
// relocation follows the record when the section has no functions.
uint32_t read_le(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Copied and not read through a cast pointer, because the offset can follow a run of strings
    // of any length and need not be a multiple of four.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
void write_le(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
// Two words and then eleven more, 52 bytes. The last word, at 48, is the length of the strings, so
// the first section's record begins at 52 plus that length.
constexpr size_t symbol_header_bytes = 8 + 11 * 4;
constexpr size_t section_bss_field = 16;
constexpr size_t first_relocation_field = 28;
void set_section_field(ModFiles& files, size_t field, uint32_t value) {
    std::string& symbols = files["mod_syms.bin"];
    // Overwrites one word in a file that is otherwise well formed, so that the loader fails on
    // this value alone. Example: with 12 bytes of strings the record begins at 64, and its field
    // at 16 is the word at 80.
    write_le(symbols, symbol_header_bytes + read_le(symbols, symbol_header_bytes - 4) + field, value);
}

std::string manifest(const std::string& id, const std::string& fields = "") {
    // The display name is "Mod " and the id, which is what the expected error lines begin with.
    // `fields` comes last and may repeat a key from above: the case of the too old runtime gives
    // minimum_recomp_version a second time and relies on the later value.
    return R"({"game_id": "synthetic", "id": ")" + id + R"(", "display_name": "Mod )" + id +
           R"(", "version": "1.0.0", "authors": ["T"], "minimum_recomp_version": "0.0.0")" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

class RuntimeModArchives : public RuntimeModContext {
protected:
    // `file` is the archive's name in the mods folder (the id with ".nrm" when empty).
    void add_archive(const std::string& id, ModFiles files, const std::string& fields = "", std::string file = "") {
        if (file.empty()) {
            file = id + ".nrm";
        }
        // Works on its own copy of the files, so a test can pass the same set again in a later
        // run. The manifest is added here and would replace one that the set already had.
        files["mod.json"] = manifest(id, fields);
        // Each mod is packed from a work folder of its own id. The archive's path is then
        // remembered, for `remove_archives` to find it.
        support::zip_files(work_ / id, data_ / "mods" / file, files);
        archives_.push_back(data_ / "mods" / file);
    }
    // One of the native mod libraries the build made, copied beside the archives under `name`.
    void add_library(const std::string& built, const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(NATIVE_FIXTURE_DIR) / built, data_ / "mods" / name,
                                   std::filesystem::copy_options::overwrite_existing);
        archives_.push_back(data_ / "mods" / name);
    }
    void remove_archives() {
        // Takes away what was added through the two functions above and nothing else. The folder
        // mods and the broken file written by SetUp stay in place for each start.
        for (const std::filesystem::path& a : archives_) {
            std::filesystem::remove(a);
        }
        archives_.clear();
    }
    support::TempDir work_;
    std::vector<std::filesystem::path> archives_;
};

// The first bytes of a native routine, where a replacement or a hook patches in its jump.
std::vector<uint8_t> entry_bytes(recomp_func_t* function) {
    // Reads the machine code itself, not the function table. A patch that was put in and not taken
    // out again shows up even if calls still give the right result.
    const auto* at = reinterpret_cast<const uint8_t*>(function);
    return {at, at + 16};
}

// One case per failure the start can reach with a mod from an archive: the mod "bad" (and the
// helpers the case needs) stop the start with the line naming it and the cause.
TEST_F(RuntimeModArchives, EachLoadFailureStopsTheStartWithItsLine) {
    ASSERT_TRUE(store_rom());
    // Read before the first start, while nothing is patched. After each case the same routines
    // must have these bytes again, whatever a helper mod changed before "bad" failed.
    recomp_func_t* const moddable[] = {game_thread_main, tally, score};
    std::vector<std::vector<uint8_t>> entries;
    for (recomp_func_t* routine : moddable) {
        entries.push_back(entry_bytes(routine));
    }
    const std::string returns = "        jr $ra\n        nop\n";
    // A patch file names the image it was made from by size and checksum. This one is made from an
    // image one byte longer than the stored ROM, so it is well formed and yet does not fit.
    std::vector<uint8_t> foreign = rom_;
    foreign.push_back(0);
    std::vector<uint8_t> foreign_target = foreign;
    foreign_target[0x10] ^= 1;
    // Turns the ROM into itself. The patch is valid and applies, but changes nothing, so the check
    // that the cartridge still holds the plain ROM also stands in the case where the helper's
    // patch was used.
    const std::string good_patch = text_of(bps_tool::encode(rom_, rom_));

    // Three data mods, each spoiled in one place. The first keeps 8 of its 16 bytes of binary. The
    // second asks for 0x20000000 more bytes of memory, past the 0x1F000000 that the mods' heap
    // has. The third moves its relocation to 0x20, beyond the section's 0x10 bytes.
    ModFiles outside_binary = data_files(work_);
    outside_binary["mod_binary.bin"].resize(8);
    ModFiles past_memory = data_files(work_);
    set_section_field(past_memory, section_bss_field, 0x20000000);
    ModFiles reloc_outside = data_files(work_);
    set_section_field(reloc_outside, first_relocation_field, 0x20);

    // A mod that is itself in order, put beside "bad" so that there is something to conflict with
    // or depend on.
    struct Helper {
        std::string id;
        ModFiles files;
        std::string fields;
    };
    // `files` is a function, so the mod "bad" is built when its turn comes and not for the whole
    // table in advance. An empty `archive` gives the usual name; the cases that use ".offline.nrm"
    // make the runtime look for the code in a library beside the archive.
    struct Case {
        const char* name;
        std::function<ModFiles()> files;
        std::string fields;
        std::string line; // after "Error loading mods:\n\n"
        std::vector<Helper> helpers = {};
        std::string archive = {};                                     // the archive's file name
        std::vector<std::pair<std::string, std::string>> libraries = {}; // built library, name in mods
    };
    const std::string offline_library = (data_ / "mods" / "bad.offline.so").string();
    // The failures of a mod's code share this opening and put the cause in brackets, so the cases
    // that use it each end with the closing one.
    const std::string code = "Failed to load mod code (";
    // A mod whose one function (it only returns) replaces or hooks ("replacements", "hooks") the
    // game's routine at `vram`.
    const auto taking = [&](const std::string& kind, uint32_t vram) {
        return code_files(work_, returns,
                          R"("dependencies": ["*"], ")" + kind + R"(": [["f", )" + game_routine(vram) + ", 0]]");
    };
    // The line has to match the whole text, so each case also fixes which mod is blamed. Example
    // for the call to no routine: the offset 80 is 0x50, which gives 0x80000450. That lies inside
    // the range registered for the entry point but is no routine's start, and the replacement and
    // hook cases name the same address.
    const Case cases[] = {
        {"runtime too old", [] { return ModFiles{}; }, R"("minimum_recomp_version": "99.0.0")",
         "Mod bad: Mod requires a newer version of this project (99.0.0)"},
        {"missing dependency", [] { return ModFiles{}; }, R"("dependencies": ["nowhere"])",
         "Mod bad: Missing dependency (nowhere)"},
        {"wrong dependency version", [] { return ModFiles{}; }, R"("dependencies": ["dep:2.0.0"])",
         "Mod bad: Wrong dependency version (requires mod \"dep\" 2.0.0, got 1.0.0)", {{"dep", {}, ""}}},
        {"second ROM patch", [&] { return ModFiles{{"patch.bps", good_patch}}; }, "",
         "Mod bad: ROM patch mod conflict (conflicts with Mod a_patch)", {{"a_patch", {{"patch.bps", good_patch}}, ""}}},
        {"patch for another image",
         [&] { return ModFiles{{"patch.bps", text_of(bps_tool::encode(foreign, foreign_target))}}; }, "",
         "Mod bad: Invalid ROM patch"},
        {"symbols alone", [&] { return ModFiles{{"mod_syms.bin", data_files(work_)["mod_syms.bin"]}}; }, "",
         "Mod bad: " + code + "Mod has a symbol file but no binary file)"},
        {"not a symbol file", [&] { return ModFiles{{"mod_syms.bin", "junk"}, {"mod_binary.bin", "code"}}; }, "",
         "Mod bad: " + code + "Failed to parse mod symbol file)"},
        {"section outside its binary", [&] { return outside_binary; }, "",
         "Mod bad: " + code +
             "Failed to parse mod symbol file:section 0 (0x10 bytes from 0x0) lies outside the code file of 0x8 bytes)"},
        {"placement past writable memory", [&] { return past_memory; }, "",
         "Mod bad: " + code +
             "Failed to parse mod symbol file:section 0 (0x20000010 bytes) does not fit in writable memory at "
             "0x81000000)"},
        {"relocation outside its section", [&] { return reloc_outside; }, "",
         "Mod bad: " + code + "Failed to parse mod symbol file:a relocation of section 0 at 0x81001020 lies outside it)"},
        {"dependency the manifest lacks",
         [&] { return code_files(work_, returns, R"("dependencies": ["*", "stranger"])"); }, "",
         "Mod bad: " + code + "Dependency is present in mod symbols but not in the manifest)"},
        // A call into its own range where the mod has no function.
        {"code that cannot be translated",
         [&] { return code_files(work_, "        .word 0x0C400040\n        nop\n" + returns, ""); }, "",
         "Mod bad: " + code + "Failed to recompile mod)"},
        {"call to no routine of the game",
         [&] {
             return code_files(work_, "        jal game_gap\n        nop\n" + returns,
                               R"("dependencies": ["*"], "references": {"game_gap": [)" + game_section + ", 80]}");
         },
         "", "Mod bad: " + code + "Reference symbol does not exist:section: 0 func offset: 0x50)"},
        {"import the runtime lacks",
         [&] {
             return code_files(work_, "        jal absent_export\n        nop\n" + returns,
                               R"("dependencies": ["*"], "imports": [["absent_export", "*"]])");
         },
         "", "Mod bad: " + code + "Imported function not found:*:absent_export)"},
        {"callback for no event",
         [&] {
             return code_files(work_, returns,
                               R"("dependencies": ["*"], "dependency_events": [["*", "absent_event"]],
                                  "callbacks": [["f", 0]])");
         },
         "", "Mod bad: " + code + "Event for callback not found:*:absent_event)"},
        {"replacement of no routine",
         [&] { return taking("replacements", 0x80000450); },
         "", "Mod bad: " + code + "Function to be replaced does not exist:section: 0x1000 func: 0x80000450)"},
        {"replacement another mod made",
         [&] { return taking("replacements", thread_vram); },
         "", "Mod bad: " + code + "Conflicts with other mod:a_repl)",
         {{"a_repl",
           taking("replacements", thread_vram),
           ""}}},
        // The hooked routines are translated again for all mods together; a failure there names
        // no mod.
        {"hook of no routine",
         [&] { return taking("hooks", 0x80000450); },
         "", ": " + code + "Function to be hooked does not exist:section: 0x1000 func: 0x80000450)"},
        {"hook of a routine without MIPS code",
         [&] { return taking("hooks", score_vram); },
         "", ": " + code + "Function is not hookable:section: 0x1000 func: 0x80000780)"},
        {"offline replacement of a hooked routine",
         [&] { return taking("replacements", tally_vram); },
         "", "Mod bad: " + code + "Offline recompiled mod has a function hooked by another mod)",
         {{"a_hook",
           taking("hooks", tally_vram),
           ""}},
         "bad.offline.nrm"},
        {"native library that is not there", [&] { return code_files(work_, returns, ""); },
         R"("native_libraries": {"absent": ["f"]})",
         "Mod bad: " + code + "Failed to load mod library:absent.so)"},
        {"native library without the export", [&] { return code_files(work_, returns, ""); },
         R"("native_libraries": {"extras": ["absent"]})",
         "Mod bad: " + code + "Failed to find native export:extras:absent)", {}, "", {{"extras.so", "extras.so"}}},
        {"two native libraries with one export", [&] { return code_files(work_, returns, ""); },
         R"("native_libraries": {"extras": ["init"], "extras_init_only": ["init"]})",
         "Mod bad: " + code + "Duplicate exports in mod:init)", {}, "",
         {{"extras.so", "extras.so"}, {"extras_init_only.so", "extras_init_only.so"}}},
        {"native library of another version", [&] { return code_files(work_, returns, ""); },
         R"("native_libraries": {"offline_v2": []})",
         "Mod bad: " + code + "Mod DLL has an unsupported API version:offline_v2.so:2)", {}, "",
         {{"offline_v2.so", "offline_v2.so"}}},
        // An offline mod's code is its library beside the archive, not translated at start.
        {"offline mod without its library", [&] { return code_files(work_, returns, ""); }, "",
         "Mod bad: " + code + "Failed to load offline mod library:" + offline_library + ")", {}, "bad.offline.nrm"},
        {"offline library without a version", [&] { return code_files(work_, returns, ""); }, "",
         "Mod bad: " + code + "Mod DLL does not specify an API version:" + offline_library + ")", {},
         "bad.offline.nrm", {{"offline_no_version.so", "bad.offline.so"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the folder SetUp made, so a mod of the case before cannot cause or
        // hide the failure expected now.
        remove_archives();
        for (const Helper& h : c.helpers) {
            add_archive(h.id, h.files, h.fields);
        }
        for (const auto& [built, name] : c.libraries) {
            add_library(built, name);
        }
        add_archive("bad", c.files(), c.fields, c.archive);
        seen_.~Observed();
        new (&seen_) Observed();
        recomp::Configuration conf = config({"velmora", "--game", "synthetic"});
        conf.gfx.update_gfx = update_gfx_quit_on_error;
        testing::internal::CaptureStdout();
        recomp::start(conf);
        const std::string out = testing::internal::GetCapturedStdout();
        // One error exactly, shown once for the whole start. This ends the test if it fails,
        // because the next line reads the first text.
        ASSERT_EQ(seen_.error_texts().size(), 1u) << out;
        EXPECT_EQ(seen_.error_texts()[0], "Error loading mods:\n\n" + c.line + "\n");
        EXPECT_EQ(seen_.entry_calls, 0);
        EXPECT_EQ(std::vector<uint8_t>(recomp::get_rom().begin(), recomp::get_rom().end()), rom_);
        // What the helpers replaced or hooked before the failure is given back.
        for (size_t r = 0; r < std::size(moddable); r++) {
            // Compares the code at each routine's start with what was read before the first case.
            // It matters most in the conflict cases, where the helper may already have patched the
            // game thread's routine or `tally` when "bad" is refused.
            EXPECT_EQ(entry_bytes(moddable[r]), entries[r]) << "routine " << r;
        }
    }
}

// A replacing and a hooking mod in three starts of one process: with them, without them (every
// patched entry holds its own bytes again and the game runs unhooked) and with them again.
TEST_F(RuntimeModArchives, ModsTakeEffectPerStartAndTheirPatchesGoWithTheRun) {
    ASSERT_TRUE(store_rom());
    // Read before any mod is loaded and compared after each of the three runs, so a patch left by
    // the first run would be seen right after it.
    const std::vector<uint8_t> tally_entry = entry_bytes(tally), score_entry = entry_bytes(score);
    // The entry hook keeps the argument the game passed; the return hook what the routine stored.
    const ModFiles hooks = functions_files(
        work_,
        mips_function("f", "        lui $t1, 0x8010\n        jr $ra\n        sw $a0, 0x20($t1)\n") +
            mips_function("g", "        lui $t1, 0x8010\n        lw $t0, 0x10($t1)\n        jr $ra\n"
                               "        sw $t0, 0x24($t1)\n"),
        R"("dependencies": ["*"], "hooks": [["f", )" + game_routine(tally_vram) + R"(, 0], ["g", )" +
            game_routine(tally_vram) + ", 1]]");
    // Stores twice the argument in the place of the routine's own store.
    const ModFiles replacement =
        code_files(work_, "        sll $t0, $a0, 1\n        lui $t1, 0x8010\n        jr $ra\n        sw $t0, 0x14($t1)\n",
                   R"("dependencies": ["*"], "replacements": [["f", )" + game_routine(score_vram) + ", 0]]");
    // What a run must leave behind. With the mods, score stores 2 * 0x23 = 0x46, the entry hook
    // sees 0x41 and the return hook finds the 0x42 that tally has just stored. Without them, score
    // stores 0x23 and both hook words stay 0.
    struct Run {
        bool mods;
        uint32_t score, hook_entry, hook_return;
    };
    const Run runs[] = {
        {true, 2 * score_arg, tally_arg, tally_arg + 1},
        {false, score_arg, 0, 0},
        {true, 2 * score_arg, tally_arg, tally_arg + 1},
    };
    for (size_t i = 0; i < std::size(runs); i++) {
        const Run& run = runs[i];
        SCOPED_TRACE("run " + std::to_string(i));
        // The archives are put in anew for each run, so the middle run really finds a folder
        // without them.
        remove_archives();
        if (run.mods) {
            add_archive("hooker", hooks);
            add_archive("replacer", replacement);
        }
        seen_.~Observed();
        new (&seen_) Observed();
        testing::internal::CaptureStdout();
        recomp::start(config({"velmora", "--game", "synthetic"}));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(seen_.error_texts().empty()) << out;
        EXPECT_EQ(seen_.entry_calls, 1);
        // The same in all three runs: a hook adds to the routine and must not change what it
        // computes, though with the mods it is the translated copy that does the work.
        EXPECT_EQ(seen_.tally, tally_arg + 1);
        EXPECT_EQ(seen_.score, run.score);
        EXPECT_EQ(seen_.hook_words[0], run.hook_entry);
        EXPECT_EQ(seen_.hook_words[1], run.hook_return);
        EXPECT_TRUE(seen_.late_thread_ran);
        EXPECT_EQ(entry_bytes(tally), tally_entry);
        EXPECT_EQ(entry_bytes(score), score_entry);
    }
}

// A game routine that calls a native routine and another hooked one, hooked at its entry and
// return: its copy translated with the hooks runs its calls through the lookup, so every call
// arrives, in order, with its arguments ("tag:argument").
TEST_F(RuntimeModArchives, AHookedRoutineThatCallsOthersRunsEveryCall) {
    ASSERT_TRUE(store_rom());
    // Makes a hook that calls `note` with its own tag in $a1 and leaves $a0 as it found it, so the
    // record shows the argument seen at that moment. It saves $ra because the call overwrites it.
    const auto noting = [](const std::string& name, int tag) {
        return mips_function(name, "        addiu $sp, $sp, -24\n        sw $ra, 20($sp)\n        jal note\n"
                                   "        li $a1, " + std::to_string(tag) + "\n        lw $ra, 20($sp)\n"
                                   "        jr $ra\n        addiu $sp, $sp, 24\n");
    };
    // The three hooks sit at the entry of `hooked` (tag 1), at its return (tag 5) and at the entry
    // of `twice` (tag 3). They reach `note` by its offset in the boot section, 0xA80, so their
    // calls go into the same list as the game's own.
    add_archive("hooker",
                functions_files(work_, noting("f", 1) + noting("h", 3) + noting("g", 5),
                                R"("dependencies": ["*"], "references": {"note": [)" + game_section + ", " +
                                    std::to_string(note_vram - entry_vram) + R"(]}, "hooks": [["f", )" +
                                    game_routine(hooked_vram) + R"(, 0], ["g", )" + game_routine(hooked_vram) +
                                    R"(, 1], ["h", )" + game_routine(twice_vram) + ", 0]]"));
    seen_.scenario = [](uint8_t* rdram, recomp_context* ctx) {
        ctx->r4 = 7;
        recomp::get_function(static_cast<int32_t>(hooked_vram))(rdram, ctx);
    };
    recomp::Configuration conf = config({"velmora", "--game", "synthetic"});
    // If the mods fail to load, the game does not start and cannot quit. This callback then ends
    // the run, and the check below shows the error.
    conf.gfx.update_gfx = update_gfx_quit_on_error;
    testing::internal::CaptureStdout();
    recomp::start(conf);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(seen_.error_texts().empty()) << seen_.error_texts().front();
    // With 7 as the argument, the entry hook notes 7, the routine's own call 7 + 1 = 8, the hook
    // of `twice` 7 and its body 14. The return hook sees 7 again, because the routine restores its
    // argument before it returns. A call that went past the lookup would leave out the 3:7.
    EXPECT_EQ(seen_.notes, (std::vector<std::string>{"1:7", "2:8", "3:7", "4:14", "5:7"}));
}

} // namespace
