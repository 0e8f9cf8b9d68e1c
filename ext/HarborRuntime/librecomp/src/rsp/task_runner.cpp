/*
 * Runs one RSP task: a callback picks the microcode, the task record and its data go into DMEM,
 * and the microcode runs on them. The callback and the audio microcode are kept in atomics, so one
 * thread can install them while another reads them. get_rsp_microcode has the signature of such a
 * callback and answers audio tasks with the stored microcode.
 */
#include "librecomp/rsp_task.hpp"

#include <atomic>
#include <cstdio>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"

namespace recomp {
namespace {

std::atomic<RspMicrocodeCallback> g_microcode_callback{nullptr};
std::atomic<RspMicrocode> g_audio_microcode{nullptr};

// The data address is physical and 8-byte aligned like the console's DMA engine wants it.
constexpr uint32_t dma_address_mask = 0xFFFFF8;

} // namespace

RspTask RspTask::read(const uint8_t* rdram, uint32_t vaddr) {
    // The record is read as 16 whole words, so its address must be a multiple of 4 as well as in
    // range.
    if (!rdram_range_ok(vaddr, size) || (vaddr & 3) != 0) {
        terminate_printf(1, FatalStream::standard_error, "RSP task record at 0x%08X lies outside emulated memory\n",
                         vaddr);
    }
    RspTask task{};
    for (uint32_t i = 0; i < 16; i++) {
        task.words[i] = load_u32(rdram, vaddr + 4 * i);
    }
    return task;
}

void set_rsp_microcode_callback(RspMicrocodeCallback callback) { g_microcode_callback.store(callback); }

bool run_rsp_task(uint8_t* rdram, RspDataMemory& dmem, const RspTask& task) {
    // Loaded once, so the null test and the call use the same pointer even if null is stored in
    // between.
    RspMicrocodeCallback choose = g_microcode_callback.load();
    RspMicrocode microcode = choose != nullptr ? choose(task) : nullptr;
    if (microcode == nullptr) {
        std::fprintf(stderr, "No registered RSP ucode for %u (returned `nullptr`)\n", task.type());
        return false;
    }
    for (uint32_t i = 0; i < 16; i++) {
        dmem.store_u32(rsp_dmem_task_offset + 4 * i, task.words[i]);
    }
    // Both sides hold console bytes as native words and the source is word aligned, so the
    // console's byte order carries over word by word.
    const uint32_t data = rdram_base_vaddr | (task.ucode_data() & dma_address_mask);
    // With the low three bits cleared, a data address of 0x123456 is read from 0x123450.
    for (uint32_t at = 0; at < rsp_dmem_data_size; at += 4) {
        dmem.store_u32(at, load_u32(rdram, data + at));
    }
    const int32_t reason = microcode(rdram, dmem, task.ucode());
    // Exit reason 1 is the only one taken as success.
    if (reason == 1) {
        return true;
    }
    std::fprintf(stderr, "RSP ucode %u exited unexpectedly. exit_reason: %i\n", task.type(), reason);
    return false;
}

void set_audio_microcode(RspMicrocode microcode) { g_audio_microcode.store(microcode); }

RspMicrocode get_rsp_microcode(const RspTask& task) {
    if (task.type() == rsp_task_type_audio) {
        return g_audio_microcode.load();
    }
    std::fprintf(stderr, "Unknown RSP task type: %u\n", task.type());
    return nullptr;
}

} // namespace recomp
