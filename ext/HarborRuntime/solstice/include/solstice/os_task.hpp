#pragma once
// Console records that cross from the game to the host's coprocessor stand-ins.
#include <cstdint>

namespace solstice {

// A coprocessor task as the game lays it out: sixteen words, read in place in emulated memory
// (words there are native) or carried as a copy.
struct OSTask {
    uint32_t type; // 1 graphics, 2 audio
    uint32_t flags;
    uint32_t ucode_boot;
    uint32_t ucode_boot_size;
    uint32_t ucode;
    uint32_t ucode_size;
    uint32_t ucode_data;
    uint32_t ucode_data_size;
    uint32_t dram_stack;
    uint32_t dram_stack_size;
    uint32_t output_buff;
    uint32_t output_buff_size;
    uint32_t data_ptr; // display list of a graphics task
    uint32_t data_size;
    uint32_t yield_data_ptr;
    uint32_t yield_data_size;
};
static_assert(sizeof(OSTask) == 64);

constexpr uint32_t task_type_graphics = 1;

// The video registers in the console's order, as the renderer reads them.
struct ViRegisters {
    uint32_t status;
    uint32_t origin;
    uint32_t width;
    uint32_t v_intr;
    uint32_t v_current;
    uint32_t burst;
    uint32_t v_sync;
    uint32_t h_sync;
    uint32_t leap;
    uint32_t h_start;
    uint32_t v_start;
    uint32_t v_burst;
    uint32_t x_scale;
    uint32_t y_scale;
};
static_assert(sizeof(ViRegisters) == 56);

} // namespace solstice
