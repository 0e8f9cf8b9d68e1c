#pragma once
// Builds audio tasks for the microcode: a synthetic data image with chosen table values, command
// lists in the synthesis library's encoding, and the task runner's two copies into data memory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "librecomp/rsp.hpp"

namespace rsp_test {

// Emulated memory, reserved once per program.
uint8_t* rdram();
// The data memory of the task under test: start_task fills it and runs the microcode on it, and
// tests read the results from it.
recomp::RspDataMemory& dmem();

// Addresses in emulated memory that the tests use.
constexpr uint32_t list_vaddr = 0x80100000;
constexpr uint32_t image_vaddr = 0x80110000;
constexpr uint32_t task_vaddr = 0x80111000;
constexpr uint32_t data_vaddr = 0x80200000; // sample data, codebooks, state records

constexpr uint32_t sample_area = 0x5C0;

// The 3968-byte data image, written big-endian at data-memory addresses.
class DataImage {
public:
    // The usual constants: handler table for opcodes 0-15, nibble masks and multipliers, the
    // predictor scale 32 and residual weight 0x800, the mixing weight 0x7FFF, the resampler's
    // lane constants and a cubic filter table, and envelope step fractions of i/8.
    static DataImage usual();

    void set_u16(uint32_t addr, uint16_t v);
    void set_u32(uint32_t addr, uint32_t v);
    void set_lanes(uint32_t addr, const std::array<int16_t, 8>& lanes);
    int16_t get_s16(uint32_t addr) const;

    const std::array<uint8_t, 0xF80>& bytes() const { return bytes_; }

private:
    std::array<uint8_t, 0xF80> bytes_{};
};

// The filter table of the usual image: 64 entries of four Q15 taps.
std::array<std::array<int16_t, 4>, 64> usual_filter_table();

struct Cmd {
    uint32_t w0, w1;
};

namespace cmd {
constexpr Cmd make(uint32_t op, uint32_t flags, uint32_t low, uint32_t w1) {
    return {(op << 24) | ((flags & 0xFF) << 16) | (low & 0xFFFF), w1};
}
constexpr uint32_t pack(uint32_t high, uint32_t low) { return (high << 16) | (low & 0xFFFF); }

// Buffer offsets are DMEM addresses less 0x5C0, as the library writes them.
constexpr Cmd adpcm(uint32_t flags, uint32_t state) { return make(0x01, flags, 0, state); }
constexpr Cmd clearbuff(uint32_t dmem, uint32_t count) { return make(0x02, 0, dmem - sample_area, count); }
constexpr Cmd envmixer(uint32_t flags, uint32_t state) { return make(0x03, flags, 0, state); }
constexpr Cmd loadbuff(uint32_t addr) { return make(0x04, 0, 0, addr); }
constexpr Cmd resample(uint32_t flags, uint32_t pitch, uint32_t state) { return make(0x05, flags, pitch, state); }
constexpr Cmd savebuff(uint32_t addr) { return make(0x06, 0, 0, addr); }
constexpr Cmd segment(uint32_t number, uint32_t base) { return make(0x07, 0, 0, (number << 24) | (base & 0xFFFFFF)); }
constexpr Cmd setbuff(uint32_t in, uint32_t out, uint32_t count) {
    return make(0x08, 0, in - sample_area, pack(out - sample_area, count));
}
constexpr Cmd setbuff_aux(uint32_t dry_right, uint32_t wet_left, uint32_t wet_right) {
    return make(0x08, 0x08, dry_right - sample_area, pack(wet_left - sample_area, wet_right - sample_area));
}
constexpr Cmd setvol(uint32_t flags, uint32_t value, uint32_t w1) { return make(0x09, flags, value, w1); }
constexpr Cmd dmemmove(uint32_t from, uint32_t to, uint32_t count) {
    return make(0x0A, 0, from - sample_area, pack(to - sample_area, count));
}
constexpr Cmd loadadpcm(uint32_t bytes, uint32_t addr) { return make(0x0B, 0, bytes, addr); }
constexpr Cmd mixer(uint32_t gain, uint32_t in, uint32_t out) {
    return make(0x0C, 0, gain, pack(in - sample_area, out - sample_area));
}
constexpr Cmd interleave(uint32_t left, uint32_t right) {
    return make(0x0D, 0, 0, pack(left - sample_area, right - sample_area));
}
constexpr Cmd polef(uint32_t flags, uint32_t gain, uint32_t state) { return make(0x0E, flags, gain, state); }
constexpr Cmd setloop(uint32_t addr) { return make(0x0F, 0, 0, addr); }
} // namespace cmd

// Physical address of an emulated-memory address, as the library writes it into commands.
constexpr uint32_t phys(uint32_t vaddr) { return vaddr & 0x1FFFFFFF; }

// Writes the list, the image and a task record naming them to emulated memory. data_size defaults
// to the list's length.
void prepare_task(const DataImage& image, const std::vector<Cmd>& list, std::optional<int32_t> data_size = std::nullopt);
// What the task runner does with the prepared task: the record to DMEM 0xFC0, the image to DMEM 0,
// then aspMain; the exit reason.
int32_t start_task();
// Both of the above.
int32_t run_task(const DataImage& image, const std::vector<Cmd>& list, std::optional<int32_t> data_size = std::nullopt);

// Clears data memory and the part of emulated memory the tests use.
void reset_memories();

// Samples (16-bit big-endian) in data memory and emulated memory.
std::vector<int16_t> dmem_samples(uint32_t addr, std::size_t n);
void set_dmem_samples(uint32_t addr, const std::vector<int16_t>& samples);
std::vector<int16_t> ram_samples(uint32_t vaddr, std::size_t n);
void set_ram_samples(uint32_t vaddr, const std::vector<int16_t>& samples);
void set_ram_bytes(uint32_t vaddr, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> dmem_bytes(uint32_t addr, std::size_t n);

} // namespace rsp_test
