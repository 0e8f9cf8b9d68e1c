#pragma once
// The audio microcode: runs the audio task whose record and data image the task runner has put
// into the task's data memory.
#include <cstdint>

#include "librecomp/rsp.hpp"

namespace recomp {

// Exit reasons of a task.
constexpr int32_t asp_exit_done = 1;
constexpr int32_t asp_exit_bad_jump = 3;

// rdram is the base of emulated memory; the microcode address is not used.
int32_t aspMain(uint8_t* rdram, RspDataMemory& dmem, uint32_t ucode_addr);

} // namespace recomp
