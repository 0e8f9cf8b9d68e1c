/*
 * Runs an audio command list as a small state machine. `aspMain` builds one task object per call,
 * and `run` loads the list from RDRAM into data memory block by block, fetches one 8-byte command
 * at a time and jumps to its handler through a table in data memory. Handlers share data memory,
 * the register array and the vector unit, and control comes back to one dispatch step that picks
 * the next command, the next block or the end. Block loads and handler state transfers go through
 * the same DMA routine.
 */
#include "audio_task.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "recomp_rsp/asp_main.hpp"

namespace recomp::rsp {

namespace {

// Scalar registers with a fixed role in the dispatcher.
enum Reg : unsigned {
    dma_dmem = 1, // also twice the opcode while a command is dispatched
    dma_ram = 2,
    dma_length = 3,
    // Target taken after a block load: the first block goes through the start case, later ones
    // skip its segment reset.
    continuation = 5,
    scratch_base = 23,
    params_base = 24,
    word1 = 25,
    word0 = 26,
    list_left = 27,
    list_addr = 28,
    buffer_addr = 29,
    block_left = 30,
    return_addr = 31,
};

// Room for 40 commands; from 0x380 the buffer ends at 0x4C0, where the codebook begins.
constexpr uint32_t command_buffer_size = 320;

} // namespace

// Example: 0x02001000 reads the table word at 0x328 and adds 0x1000. The sum is not masked here;
// the DMA routine cuts it to 24 bits.
uint32_t AudioTask::resolve(uint32_t segment_address) const {
    // The whole top byte indexes the table, so numbers above 15 read the buffer parameters.
    return dmem.load_u32(dm::segment_table + 4 * (segment_address >> 24)) + (segment_address & 0xFFFFFF);
}

void AudioTask::dma_read(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to) {
    transfer(dmem_addr, ram_addr, length_value, return_to, true);
}

void AudioTask::dma_write(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to) {
    transfer(dmem_addr, ram_addr, length_value, return_to, false);
}

void AudioTask::transfer(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to,
                         bool to_dmem) {
    // The registers are set even when nothing is copied, so a later register dump shows the last
    // request. The return address is only recorded: this call returns to its C++ caller, not to
    // that address.
    r_[dma_dmem] = dmem_addr;
    r_[dma_ram] = ram_addr;
    r_[dma_length] = static_cast<uint32_t>(length_value);
    r_[return_addr] = return_to;
    if (length_value < 0) {
        return;
    }
    const uint32_t len = static_cast<uint32_t>(length_value) + 1;
    // Example: 0x80123456 becomes 0x123450.
    const uint32_t phys = ram_addr & 0xFFFFF8;
    if (!rdram_range_ok(rdram_base_vaddr + phys, len)) {
        terminate_printf(1, FatalStream::standard_error, "aspMain: DMA of %u bytes at 0x%06X leaves emulated memory\n",
                         len, phys);
    }
    // Both memories keep byte A at offset A xor 3; with the RDRAM side 8-aligned, whole words at a
    // word-aligned data-memory address copy as they are.
    uint8_t* ram = rdram_ + phys;
    uint32_t done = 0;
    // Nine bytes to an aligned address go as two whole words here, and the loop below copies the
    // last byte.
    if ((dmem_addr & 3) == 0) {
        const uint32_t word_bytes = len & ~3u;
        while (done < word_bytes) {
            const uint32_t d = (dmem_addr + done) & 0xFFF;
            // Stops a chunk at the end of data memory: 32 bytes at 0xFF0 go as 16 there and 16 at
            // address 0.
            const uint32_t chunk = std::min(word_bytes - done, rsp_dmem_size - d);
            if (to_dmem) {
                std::memcpy(dmem.bytes + d, ram + done, chunk);
            } else {
                std::memcpy(ram + done, dmem.bytes + d, chunk);
            }
            done += chunk;
        }
    }
    // Takes the tail, or the whole transfer when the data-memory address is not word-aligned. As
    // the RDRAM side is 8-aligned, `done ^ 3` gives the same byte as flipping the full address.
    for (; done < len; done++) {
        if (to_dmem) {
            dmem.store_u8(dmem_addr + done, ram[done ^ 3]);
        } else {
            ram[done ^ 3] = dmem.load_u8(dmem_addr + done);
        }
    }
}

// Both callers make sure bytes are left, so the length is at least 1. The list counters move in
// `fetch`, not here: a 400-byte list loads as 320 bytes, then 80.
void AudioTask::load_block() {
    const int32_t left = static_cast<int32_t>(r_[list_left]);
    const int32_t n = std::min<int32_t>(left, command_buffer_size);
    dma_read(dm::command_buffer, r_[list_addr], n - 1, entry::block_load_return);
    r_[block_left] = static_cast<uint32_t>(n);
}

uint32_t AudioTask::fetch() {
    const uint32_t at = r_[buffer_addr];
    r_[word0] = dmem.load_u32(at);
    r_[word1] = dmem.load_u32(at + 4);
    r_[list_addr] += 8;
    r_[list_left] -= 8;
    r_[buffer_addr] += 8;
    r_[block_left] -= 8;
    // Bit 31 of the opcode byte is not part of the index: opcodes 0x80-0xFF alias 0x00-0x7F.
    r_[dma_dmem] = (r_[word0] >> 23) & 0xFE;
    // Opcodes 0x02 and 0x82 both give offset 4 and read the halfword at 0x014. Sign extension may
    // set the upper bits of the result; `run` masks them off before its switch.
    return static_cast<uint32_t>(static_cast<int32_t>(param_s16(dmem, dm::handler_table + r_[dma_dmem])));
}

// Prints the target unmasked, then returns an exit code, so the task ends but the process goes on.
int32_t AudioTask::unhandled_jump(uint32_t target, int line) const {
    std::printf("Unhandled jump target 0x%04X in microcode aspMain, coming from [%s:%d]\n", target, __FILE__, line);
    std::printf("Register dump: r0  = %08X r1  = %08X r2  = %08X r3  = %08X r4  = %08X r5  = %08X r6  = %08X r7  = %08X\n"
                "               r8  = %08X r9  = %08X r10 = %08X r11 = %08X r12 = %08X r13 = %08X r14 = %08X r15 = %08X\n"
                "               r16 = %08X r17 = %08X r18 = %08X r19 = %08X r20 = %08X r21 = %08X r22 = %08X r23 = %08X\n"
                "               r24 = %08X r25 = %08X r26 = %08X r27 = %08X r28 = %08X r29 = %08X r30 = %08X r31 = %08X\n",
                r_[0], r_[1], r_[2], r_[3], r_[4], r_[5], r_[6], r_[7], r_[8], r_[9], r_[10], r_[11], r_[12], r_[13],
                r_[14], r_[15], r_[16], r_[17], r_[18], r_[19], r_[20], r_[21], r_[22], r_[23], r_[24], r_[25],
                r_[26], r_[27], r_[28], r_[29], r_[30], r_[31]);
    std::fflush(stdout);
    return asp_exit_bad_jump;
}

int32_t AudioTask::run() {
    r_[list_addr] = dmem.load_u32(dm::task_data_ptr);
    r_[list_left] = dmem.load_u32(dm::task_data_size);
    r_[continuation] = entry::start_continuation;
    r_[scratch_base] = dm::state_scratch;
    r_[params_base] = dm::input;
    // An empty or negative list would run whatever the command buffer still holds; such a task
    // has nothing to do, so it ends at once.
    if (static_cast<int32_t>(r_[list_left]) <= 0) {
        return asp_exit_done;
    }
    load_block();

    // Enters as if the load had just returned, which leads through the continuation register to
    // the start case.
    uint32_t pc = entry::block_load_return;
    for (;;) {
        // Only the low 12 bits choose a case, so 0x01DC and 0xFFFF91DC both reach 0x11DC.
        switch ((pc & 0xFFF) | 0x1000) {
        case entry::start_continuation:
            // Done once per task, before the first command: segment 0 then has base 0, and its
            // addresses resolve to their plain offset.
            dmem.store_u32(dm::segment_table, 0);
            r_[buffer_addr] = dm::command_buffer;
            pc = fetch();
            break;
        case entry::later_block_continuation:
            r_[buffer_addr] = dm::command_buffer;
            pc = fetch();
            break;
        case entry::block_load_return:
            pc = r_[continuation];
            break;
        case entry::dispatch_head:
        case entry::loadbuff_return:
        case entry::savebuff_return:
        case entry::loadadpcm_return:
        case entry::adpcm_state_saved:
        case entry::polef_state_saved:
        case entry::resample_state_saved:
        case entry::envmixer_state_saved:
            // Both counts fall by 8 per command and are compared as signed, since a length that is
            // not a multiple of 8 takes them below zero. With 400 bytes, the block count hits zero
            // after 40 commands while 80 list bytes remain, so another block is loaded.
            if (static_cast<int32_t>(r_[block_left]) > 0) {
                pc = fetch();
            } else if (static_cast<int32_t>(r_[list_left]) <= 0) {
                return asp_exit_done;
            } else {
                r_[continuation] = entry::later_block_continuation;
                load_block();
                pc = entry::block_load_return;
            }
            break;
        case entry::clearbuff: run_clearbuff(*this); pc = entry::dispatch_head; break;
        case entry::loadbuff: run_loadbuff(*this); pc = entry::loadbuff_return; break;
        case entry::savebuff: run_savebuff(*this); pc = entry::savebuff_return; break;
        case entry::loadadpcm: run_loadadpcm(*this); pc = entry::loadadpcm_return; break;
        case entry::segment: run_segment(*this); pc = entry::dispatch_head; break;
        case entry::setbuff: run_setbuff(*this); pc = entry::dispatch_head; break;
        case entry::setvol: run_setvol(*this); pc = entry::dispatch_head; break;
        case entry::interleave: run_interleave(*this); pc = entry::dispatch_head; break;
        case entry::dmemmove: run_dmemmove(*this); pc = entry::dispatch_head; break;
        case entry::setloop: run_setloop(*this); pc = entry::dispatch_head; break;
        case entry::adpcm: run_adpcm(*this, Start::entry); pc = entry::adpcm_state_saved; break;
        // Reached only when a handler-table entry names this address. The normal entry does its
        // own state load and carries on inside the same call.
        case entry::adpcm_state_loaded: run_adpcm(*this, Start::state_loaded); pc = entry::adpcm_state_saved; break;
        case entry::polef: run_polef(*this, Start::entry); pc = entry::polef_state_saved; break;
        case entry::polef_state_loaded: run_polef(*this, Start::state_loaded); pc = entry::polef_state_saved; break;
        case entry::resample: run_resample(*this, Start::entry); pc = entry::resample_state_saved; break;
        case entry::resample_state_loaded:
            run_resample(*this, Start::state_loaded);
            pc = entry::resample_state_saved;
            break;
        case entry::envmixer: run_envmixer(*this, Start::entry); pc = entry::envmixer_state_saved; break;
        case entry::envmixer_state_loaded:
            run_envmixer(*this, Start::state_loaded);
            pc = entry::envmixer_state_saved;
            break;
        case entry::mixer: run_mixer(*this); pc = entry::dispatch_head; break;
        default:
            return unhandled_jump(pc, __LINE__);
        }
    }
}

} // namespace recomp::rsp

namespace recomp {

// Breaks the build if the signature drifts from the function type the runner uses.
static_assert(std::is_same_v<decltype(&aspMain), RspMicrocode>);

// Registers and the interleave lanes start at zero on each call, while data memory and RDRAM
// belong to the caller and keep the results.
int32_t aspMain(uint8_t* rdram, RspDataMemory& dmem, uint32_t /*ucode_addr*/) {
    rsp::AudioTask task(rdram, dmem);
    return task.run();
}

} // namespace recomp
