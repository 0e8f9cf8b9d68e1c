#pragma once
// The signal processor's data memory and the tables its reciprocal instructions read. Shared by
// the task runner, which fills them, and the translated microcode, which runs on them.
#include <cstdint>
#include <cstring>

namespace recomp {

constexpr uint32_t rsp_dmem_size = 0x1000;

// Held like emulated memory: the byte at data-memory address A lies at offset A xor 3.
extern uint8_t rsp_dmem[rsp_dmem_size];
extern uint16_t rsp_reciprocal_table[512];
extern uint16_t rsp_inverse_sqrt_table[512];

// Fills both tables.
void rsp_init();

// A translated microcode: (emulated memory base, start address) -> exit reason, 1 on a normal end.
using RspMicrocode = int32_t (*)(uint8_t* rdram, uint32_t ucode_addr);

// Data-memory accessors; computed addresses wrap at 4 KiB.
inline uint8_t dmem_load_u8(uint32_t a) { return rsp_dmem[(a & 0xFFF) ^ 3]; }
inline void dmem_store_u8(uint32_t a, uint8_t v) { rsp_dmem[(a & 0xFFF) ^ 3] = v; }
inline uint16_t dmem_load_u16(uint32_t a) {
    uint16_t v;
    std::memcpy(&v, rsp_dmem + (((a & 0xFFF) ^ 2) & 0xFFE), 2);
    return v;
}
inline void dmem_store_u16(uint32_t a, uint16_t v) { std::memcpy(rsp_dmem + (((a & 0xFFF) ^ 2) & 0xFFE), &v, 2); }
inline uint32_t dmem_load_u32(uint32_t a) {
    uint32_t v;
    std::memcpy(&v, rsp_dmem + (a & 0xFFC), 4);
    return v;
}
inline void dmem_store_u32(uint32_t a, uint32_t v) { std::memcpy(rsp_dmem + (a & 0xFFC), &v, 4); }

} // namespace recomp
