/*
 * Gives translated game code its console OS routines under their _recomp names. An adapter reads
 * its arguments from the register context, or from emulated memory for those on the stack, calls
 * the runtime and puts the result back into the context. Threads, queues, video, time and
 * controllers go to solstice, cartridge transfers and audio to recomp. Routines with nothing to
 * emulate are empty or return a fixed value, and two raw transfer routines end the program. The
 * display processor status is the one piece of state kept here.
 */
#include "librecomp/os_adapters.hpp"

#include <atomic>
#include <string>

#include "librecomp/cart.hpp"
#include "librecomp/controllers.hpp"
#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"
#include "solstice/clock.hpp"
#include "solstice/graphics.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"
#include "solstice/video.hpp"

#include "game_records.hpp"

using recomp::arg_s32;
using recomp::arg_u32;
using recomp::ret_s32;
using recomp::ret_u32;
using recomp::ret_zext_u32;

namespace {

// Console handle records the cartridge initialisers fill.
constexpr uint32_t handle_type = 0x04;
// Offsets are those of the console's own structures, since the game reads and writes the same
// records.
constexpr uint32_t handle_domain = 0x09;
constexpr uint32_t handle_base = 0x0C;
// I/O message fields osEPiStartDma reads.
constexpr uint32_t io_queue = 0x04;
// The destination, device address and size are 32-bit words, so a message must be readable up to
// 0x14.
constexpr uint32_t io_dram = 0x08;
constexpr uint32_t io_dev = 0x0C;
constexpr uint32_t io_size = 0x10;

// 0x800000 bytes are 8 MiB, the size reported to the game by osGetMemSize_recomp.
constexpr uint32_t game_memory_size = 0x800000;

// Starts with bit 7 set; osDpSetStatus_recomp changes only bits 0 to 2, so that bit stays on.
std::atomic<uint32_t> g_dp_status{0x80};

// Writes just the three fields used here and returns the handle's address, which the cartridge
// initialisers pass straight back to the game.
uint32_t fill_handle(uint8_t* rdram, uint32_t handle, uint8_t type, uint32_t base) {
    recomp::store_u8(rdram, handle + handle_type, type);
    recomp::store_u8(rdram, handle + handle_domain, 0);
    recomp::store_u32(rdram, handle + handle_base, base);
    return handle;
}

// The high word comes first: with first = 2, argument 2 is the upper half and argument 3 the
// lower. The emulated memory is needed because later pairs lie on the stack.
uint64_t arg_u64_pair(const uint8_t* rdram, const recomp_context* ctx, unsigned first) {
    return uint64_t{arg_u32(rdram, ctx, first)} << 32 | arg_u32(rdram, ctx, first + 1);
}

// For routines that cannot be imitated: the user gets an explanation before the program ends, and
// control never returns to the game.
[[noreturn]] void stop_at_stub(const char* name, int line) {
    recomp::show_error(std::string("Stub `") + name +
                       "` function called!\n"
                       "Most games do not call this function directly, which means the console OS function\n"
                       "that uses this function was not properly named.\n\n"
                       "If you triggered this message, please make sure you have properly identified\n"
                       "every console OS function on your recompiled game. If every library function is "
                       "identified and this still happens, please report it to the runtime's maintainers with "
                       "the name of the game and the steps that reproduce it."
                       "\n\nThe application will close now, bye and good luck!");
    recomp::fatal_exit("librecomp/src/os_adapters/os_adapters.cpp", line, name, 1);
}

} // namespace

// Threads.
void osCreateThread_recomp(uint8_t* rdram, recomp_context* ctx) {
    // The first four arguments are in registers; from index 4 on they are read from the game's
    // stack, which takes rdram as well.
    solstice::osCreateThread(rdram, arg_u32(ctx, 0), arg_s32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3),
                             arg_u32(rdram, ctx, 4), arg_s32(rdram, ctx, 5));
}
void osStartThread_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osStartThread(rdram, arg_u32(ctx, 0)); }
void osDestroyThread_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osDestroyThread(rdram, arg_u32(ctx, 0)); }
void osStopThread_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osStopThread(rdram, arg_u32(ctx, 0)); }
void osSetThreadPri_recomp(uint8_t* rdram, recomp_context* ctx) {
    solstice::osSetThreadPri(rdram, arg_u32(ctx, 0), arg_s32(ctx, 1));
}
void osGetThreadPri_recomp(uint8_t* rdram, recomp_context* ctx) {
    // Signed results go through ret_s32 and addresses or flags through ret_u32, so the helper must
    // match the routine's return type.
    ret_s32(ctx, solstice::osGetThreadPri(rdram, arg_u32(ctx, 0)));
}
void osGetThreadId_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osGetThreadId(rdram, arg_u32(ctx, 0)));
}

// Message queues and events.
void osCreateMesgQueue_recomp(uint8_t* rdram, recomp_context* ctx) {
    solstice::osCreateMesgQueue(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_s32(ctx, 2));
}
void osRecvMesg_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osRecvMesg(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_s32(ctx, 2)));
}
void osSendMesg_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osSendMesg(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_s32(ctx, 2)));
}
void osJamMesg_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osJamMesg(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_s32(ctx, 2)));
}
void osSetEventMesg_recomp(uint8_t*, recomp_context* ctx) {
    // All three arguments are plain values for the runtime, so no emulated memory is passed.
    solstice::osSetEventMesg(arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2));
}

// Video.
void osViSetEvent_recomp(uint8_t*, recomp_context* ctx) {
    solstice::osViSetEvent(arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2));
}
void osViSetMode_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osViSetMode(rdram, arg_u32(ctx, 0)); }
void osViSwapBuffer_recomp(uint8_t*, recomp_context* ctx) { solstice::osViSwapBuffer(arg_u32(ctx, 0)); }
// Only the low byte of the argument register counts, as the routine takes a byte-sized flag; other
// bits there must not switch it on.
void osViBlack_recomp(uint8_t*, recomp_context* ctx) { solstice::osViBlack(recomp::arg_u8(ctx, 0) != 0); }
void osViRepeatLine_recomp(uint8_t*, recomp_context* ctx) { solstice::osViRepeatLine(recomp::arg_u8(ctx, 0) != 0); }
void osViSetSpecialFeatures_recomp(uint8_t*, recomp_context* ctx) {
    solstice::osViSetSpecialFeatures(arg_u32(ctx, 0));
}
void osViGetCurrentFramebuffer_recomp(uint8_t*, recomp_context* ctx) {
    ret_u32(ctx, solstice::osViGetCurrentFramebuffer());
}
void osViGetNextFramebuffer_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, solstice::osViGetNextFramebuffer()); }
// No VI manager thread exists and the VI scale is not emulated.
void osCreateViManager_recomp(uint8_t*, recomp_context*) {}
void vi_scale_8005E8D0_recomp(uint8_t*, recomp_context*) {}

// Signal and display processors.
void osSpTaskStartGo_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osSpTaskStartGo(rdram, arg_u32(ctx, 0)); }
// Loading has no work of its own, as the task is handed over at osSpTaskStartGo, and a request to
// yield is ignored.
void osSpTaskLoad_recomp(uint8_t*, recomp_context*) {}
void osSpTaskYield_recomp(uint8_t*, recomp_context*) {}
// Zero tells the game that the task did not yield, which fits the ignored request above.
void osSpTaskYielded_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, 0); }
void osDpGetStatus_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, g_dp_status.load()); }
void osDpSetStatus_recomp(uint8_t*, recomp_context* ctx) {
    const uint32_t command = arg_u32(ctx, 0);
    uint32_t status = g_dp_status.load();
    // The command holds a clear bit and a set bit for each of three status bits: bits 0 and 1 for
    // status bit 0, bits 2 and 3 for bit 1, bits 4 and 5 for bit 2.
    for (uint32_t pair = 0; pair < 3; pair++) {
        const bool lower = (command >> (2 * pair)) & 1;
        const bool upper = (command >> (2 * pair + 1)) & 1;
        // Neither or both bits of a pair leave the status bit alone. From 0x80, command 0x2 gives
        // 0x81, command 0x1 then gives 0x80 again, and 0x3 changes nothing.
        if (lower != upper) {
            status = upper ? status | 1u << pair : status & ~(1u << pair);
        }
    }
    g_dp_status = status;
}

// Time.
void osGetTime_recomp(uint8_t*, recomp_context* ctx) { recomp::ret_u64(ctx, solstice::osGetTime()); }
void osSetTime_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osSetTime(arg_u64_pair(rdram, ctx, 0)); }
// Zero-extended, so a count with its top bit set does not become negative in the 64-bit register.
void osGetCount_recomp(uint8_t*, recomp_context* ctx) { ret_zext_u32(ctx, solstice::osGetCount()); }
// The new value is dropped, so osGetCount_recomp is not affected by it.
void osSetCount_recomp(uint8_t*, recomp_context*) {}
void osSetTimer_recomp(uint8_t* rdram, recomp_context* ctx) {
    // a1 is skipped: the 64-bit countdown takes the even register pair a2:a3.
    solstice::osSetTimer(rdram, arg_u32(ctx, 0), arg_u64_pair(rdram, ctx, 2), arg_u64_pair(rdram, ctx, 4),
                         arg_u32(rdram, ctx, 6), arg_u32(rdram, ctx, 7));
    // Reports success whatever the timer arguments were.
    ret_u32(ctx, 0);
}
void osStopTimer_recomp(uint8_t*, recomp_context* ctx) { ret_s32(ctx, solstice::osStopTimer(arg_u32(ctx, 0))); }

// Memory and cartridge.
void osVirtualToPhysical_recomp(uint8_t*, recomp_context* ctx) {
    ret_zext_u32(ctx, solstice::virtual_to_physical(arg_u32(ctx, 0)));
}
void osCartRomInit_recomp(uint8_t* rdram, recomp_context* ctx) {
    // The handle lies at a fixed address, so repeated calls fill the same record again and return
    // the same pointer.
    ret_u32(ctx, fill_handle(rdram, recomp::cart_handle_vaddr, 0, 0xB0000000u));
}
void osDriveRomInit_recomp(uint8_t* rdram, recomp_context* ctx) {
    // Same fields as the cartridge, but with type 1 and its own base, which the transfer routines
    // mask to 0x06000000.
    ret_u32(ctx, fill_handle(rdram, recomp::drive_handle_vaddr, 1, 0xA6000000u));
}
void osEPiStartDma_recomp(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = arg_u32(ctx, 0);
    const uint32_t mb = arg_u32(ctx, 1);
    const uint32_t direction = arg_u32(ctx, 2);
    // Both records are checked before any field is read; the sizes reach to the end of the last
    // field used, 16 bytes for the handle and 20 for the message.
    recomp::os_adapters::require_records(handle, handle_base + 4, "osEPiStartDma_recomp");
    recomp::os_adapters::require_records(mb, io_size + 4, "osEPiStartDma_recomp");
    // Or-ing accepts an offset as well as an address that already has the base. Offset 0x1000 with
    // base 0xB0000000 gives 0xB0001000, and the mask drops the segment bits to leave 0x10001000.
    const uint32_t phys = (recomp::load_u32(rdram, mb + io_dev) | recomp::load_u32(rdram, handle + handle_base)) &
                          0x1FFFFFFFu;
    recomp::do_dma(rdram, recomp::load_u32(rdram, mb + io_queue), recomp::load_u32(rdram, mb + io_dram), phys,
                   recomp::load_u32(rdram, mb + io_size), direction);
    ret_u32(ctx, 0);
}
void osPiStartDma_recomp(uint8_t* rdram, recomp_context* ctx) {
    // There is no handle here, so the cartridge base is put in directly. The mask first removes
    // the top four bits, making 0xB0001000 and 0x1000 the same place.
    const uint32_t phys = (arg_u32(ctx, 3) & 0x0FFFFFFFu) | recomp::cart_rom_phys_base;
    // The game's order differs from do_dma's: direction is argument 2, then device address, memory
    // address, size and queue. Arguments 0 and 1 are not used.
    recomp::do_dma(rdram, arg_u32(rdram, ctx, 6), arg_u32(rdram, ctx, 4), phys, arg_u32(rdram, ctx, 5),
                   arg_u32(ctx, 2));
    ret_u32(ctx, 0);
}
void osEPiReadIo_recomp(uint8_t* rdram, recomp_context* ctx) {
    recomp::os_adapters::require_records(arg_u32(ctx, 0), handle_base + 4, "osEPiReadIo_recomp");
    const uint32_t phys = (recomp::load_u32(rdram, arg_u32(ctx, 0) + handle_base) | arg_u32(ctx, 1)) & 0x1FFFFFFFu;
    // Addresses below the cartridge ROM are not read: the destination word keeps its value and the
    // call still returns 0.
    if (phys >= recomp::cart_rom_phys_base) {
        recomp::read_rom_word(rdram, arg_u32(ctx, 2), phys);
    }
    ret_u32(ctx, 0);
}
// Raw transfers are not carried out; a game that reaches one of these two stops with the message
// above.
void osPiRawStartDma_recomp(uint8_t*, recomp_context*) { stop_at_stub("osPiRawStartDma_recomp", 381); }
void osEPiRawStartDma_recomp(uint8_t*, recomp_context*) { stop_at_stub("osEPiRawStartDma_recomp", 398); }
// No PI manager thread exists: transfers complete on the calling thread.
void osCreatePiManager_recomp(uint8_t*, recomp_context*) {}

// Audio interface.
void osAiSetFrequency_recomp(uint8_t*, recomp_context* ctx) {
    const uint32_t rate = arg_u32(ctx, 0);
    recomp::set_ai_frequency(rate);
    // Returns the rate the game asked for, since no hardware divider rounds it.
    ret_zext_u32(ctx, rate);
}
void osAiSetNextBuffer_recomp(uint8_t* rdram, recomp_context* ctx) {
    // The result is 0 even when the buffer was too short to queue or the host has no audio
    // callback.
    recomp::queue_ai_buffer(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    ret_u32(ctx, 0);
}
void osAiGetLength_recomp(uint8_t*, recomp_context* ctx) { ret_zext_u32(ctx, recomp::get_ai_remaining()); }
// A zero status has no busy or full bit set, so a game polling it goes ahead.
void osAiGetStatus_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, 0); }

// Controllers and rumble.
void osContInit_recomp(uint8_t* rdram, recomp_context* ctx) {
    uint8_t bits = 0;
    // The presence bits go to a host variable first, because osContInit writes through a host
    // pointer while the game gave an address in emulated memory.
    solstice::osContInit(rdram, arg_u32(ctx, 0), &bits, arg_u32(ctx, 2));
    recomp::copy_to_rdram(rdram, arg_u32(ctx, 1), &bits, 1, "osContInit_recomp");
    ret_u32(ctx, 0);
}
void osContStartReadData_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osContStartReadData(rdram, arg_u32(ctx, 0)));
}
void osContGetReadData_recomp(uint8_t* rdram, recomp_context* ctx) {
    solstice::osContGetReadData(rdram, arg_u32(ctx, 0));
}
void osContStartQuery_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osContStartQuery(rdram, arg_u32(ctx, 0)));
}
void osContGetQuery_recomp(uint8_t* rdram, recomp_context* ctx) { solstice::osContGetQuery(rdram, arg_u32(ctx, 0)); }
void osContReset_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, 0); }
void osContSetCh_recomp(uint8_t*, recomp_context* ctx) {
    // The argument is one byte wide, and set_controller_count caps it; later status and pad calls
    // then fill fewer entries, until osContInit restores the maximum.
    recomp::set_controller_count(recomp::arg_u8(ctx, 0));
    ret_u32(ctx, 0);
}
void __osMotorAccess_recomp(uint8_t* rdram, recomp_context* ctx) {
    // The third argument is a flag: zero stops the motor and any other value starts it.
    ret_s32(ctx, solstice::osMotorAccess(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)));
}
void osMotorInit_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osMotorInit(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_s32(ctx, 2)));
}
void osMotorStart_recomp(uint8_t* rdram, recomp_context* ctx) {
    ret_s32(ctx, solstice::osMotorStart(rdram, arg_u32(ctx, 0)));
}
void osMotorStop_recomp(uint8_t* rdram, recomp_context* ctx) { ret_s32(ctx, solstice::osMotorStop(rdram, arg_u32(ctx, 0))); }

// Interrupts, caches and the rest of the library's boot path: nothing to emulate.
void osSetIntMask_recomp(uint8_t*, recomp_context*) {}
// The empty bodies still have to exist, as translated code refers to them by name; they leave the
// context, and so the result register, untouched.
void noop_80059C60_recomp(uint8_t*, recomp_context*) {}
void noop_80059D10_recomp(uint8_t*, recomp_context*) {}
void noop_80059D90_recomp(uint8_t*, recomp_context*) {}
void noop_80059E10_recomp(uint8_t*, recomp_context*) {}
void noop_80061A90_recomp(uint8_t*, recomp_context*) {}
void noop_8005D5D0_recomp(uint8_t*, recomp_context*) {}
void noop_800626F0_recomp(uint8_t*, recomp_context*) {}
void noop_80062760_recomp(uint8_t*, recomp_context*) {}
void noop_80067020_recomp(uint8_t*, recomp_context*) {}
// Unlike the empty routines, this one sets a result, so the caller sees 0 and not what the
// register held before.
void zero_80066FB0_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, 0); }
void osGetMemSize_recomp(uint8_t*, recomp_context* ctx) { ret_u32(ctx, game_memory_size); }
