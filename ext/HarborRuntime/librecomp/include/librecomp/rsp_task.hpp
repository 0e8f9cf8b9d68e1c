#pragma once
// Signal-processor tasks other than graphics (the game's audio tasks) run as translated
// microcode on the host, on the OS layer's task thread.
#include <cstdint>

#include "librecomp/rsp.hpp"

namespace recomp {

// The console's 64-byte task record, as 16 words.
struct RspTask {
    static constexpr uint32_t size = 64;
    uint32_t words[16];

    uint32_t type() const { return words[0x00 / 4]; }
    uint32_t ucode() const { return words[0x10 / 4]; }
    uint32_t ucode_data() const { return words[0x18 / 4]; }

    // The record at a console address in emulated memory.
    static RspTask read(const uint8_t* rdram, uint32_t vaddr);
};

constexpr uint32_t rsp_task_type_audio = 2;
// Where a task's record lies in data memory while it runs.
constexpr uint32_t rsp_dmem_task_offset = 0xFC0;
// How much of the microcode's data the runner copies ahead of it.
constexpr uint32_t rsp_dmem_data_size = 0xF80;

using RspMicrocodeCallback = RspMicrocode (*)(const RspTask& task);

// Chooses the microcode for every task; installed at runtime start.
void set_rsp_microcode_callback(RspMicrocodeCallback callback);

// Copies the record and the microcode's data into the caller's data memory and runs the chosen
// microcode on it; true when it ended normally.
bool run_rsp_task(uint8_t* rdram, RspDataMemory& dmem, const RspTask& task);

// The shell's choice: audio tasks run the microcode registered here.
void set_audio_microcode(RspMicrocode microcode);
RspMicrocode get_rsp_microcode(const RspTask& task);

} // namespace recomp
