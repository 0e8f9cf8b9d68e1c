#pragma once
// Signal-processor tasks other than graphics (the game's audio tasks) run as translated
// microcode on the host, on the OS layer's task thread.
#include <cstdint>

#include "librecomp/rsp.hpp"
#include "solstice/os_task.hpp"

namespace recomp {

constexpr uint32_t rsp_task_type_audio = 2;
// Where a task's record lies in data memory while it runs.
constexpr uint32_t rsp_dmem_task_offset = 0xFC0;
// How much of the microcode's data the runner copies ahead of it.
constexpr uint32_t rsp_dmem_data_size = 0xF80;

using RspMicrocodeCallback = RspMicrocode (*)(const solstice::OSTask* task);

// Chooses the microcode for every task; installed at runtime start.
void set_rsp_microcode_callback(RspMicrocodeCallback callback);

// Copies the record and the microcode's data into data memory and runs the chosen
// microcode; true when it ended normally. Fits the OS layer's RSP callback set.
bool run_rsp_task(uint8_t* rdram, const solstice::OSTask* task);

// The shell's choice: audio tasks run the microcode registered here.
void set_audio_microcode(RspMicrocode microcode);
RspMicrocode get_rsp_microcode(const solstice::OSTask* task);

} // namespace recomp
