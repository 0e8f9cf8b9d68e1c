#pragma once
// The signal processor's data memory and the tables its reciprocal instructions read, for the
// task runner, which fills them, and the translated microcode, which runs on them.
#include <cstdint>
#include <cstring>

namespace recomp {

constexpr uint32_t rsp_dmem_size = 0x1000;

// The tables the reciprocal instructions read, filled once by rsp_init.
extern uint16_t rsp_reciprocal_table[512];
extern uint16_t rsp_inverse_sqrt_table[512];

// Fills both tables.
void rsp_init();

// The data memory of one running task: the runner fills it and hands it to the microcode, so
// two tasks never share one. Held like emulated memory: the byte at data-memory address A lies
// at offset A xor 3; computed addresses wrap at 4 KiB.
struct RspDataMemory {
    uint8_t bytes[rsp_dmem_size] = {};

    uint8_t load_u8(uint32_t a) const { return bytes[(a & 0xFFF) ^ 3]; }
    void store_u8(uint32_t a, uint8_t v) { bytes[(a & 0xFFF) ^ 3] = v; }
    uint16_t load_u16(uint32_t a) const {
        uint16_t v;
        std::memcpy(&v, bytes + (((a & 0xFFF) ^ 2) & 0xFFE), 2);
        return v;
    }
    void store_u16(uint32_t a, uint16_t v) { std::memcpy(bytes + (((a & 0xFFF) ^ 2) & 0xFFE), &v, 2); }
    uint32_t load_u32(uint32_t a) const {
        uint32_t v;
        std::memcpy(&v, bytes + (a & 0xFFC), 4);
        return v;
    }
    void store_u32(uint32_t a, uint32_t v) { std::memcpy(bytes + (a & 0xFFC), &v, 4); }
};

// A translated microcode: (emulated memory base, the task's data memory, start address) -> exit
// reason, 1 on a normal end.
using RspMicrocode = int32_t (*)(uint8_t* rdram, RspDataMemory& dmem, uint32_t ucode_addr);

} // namespace recomp
