/*
 * Sets up and runs audio microcode tasks in two shared memories, the emulated RAM behind rdram()
 * and the data memory behind dmem(). prepare_task writes the command list, the data image and a
 * task record to RAM; start_task then copies the record and image from RAM to data memory and
 * calls aspMain, so it needs a prepared task. Neither clears the memories first, so RAM contents
 * carry over between tasks until reset_memories is called. The sample helpers place input and read
 * results as 16-bit values.
 */
#include "support/audio_task_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"

namespace rsp_test {

// The reservation happens on the first call and is kept for the whole program. A failed one
// aborts, so callers never see null.
uint8_t* rdram() {
    static uint8_t* base = [] {
        uint8_t* r = recomp::reserve_rdram();
        if (r == nullptr) {
            std::abort();
        }
        return r;
    }();
    return base;
}

recomp::RspDataMemory& dmem() {
    static recomp::RspDataMemory memory;
    return memory;
}

// Clears 2 MiB from list_vaddr, 0x80100000 up to but not including 0x80300000, which covers the
// list, the image and the task record. RAM outside that range keeps its contents.
void reset_memories() {
    dmem() = recomp::RspDataMemory{};
    std::memset(rdram() + recomp::host_offset(list_vaddr), 0, 0x200000);
}

// at() throws std::out_of_range past the image's 0xF80 bytes. At 0xF7F the high byte is already
// written when the second access throws.
void DataImage::set_u16(uint32_t addr, uint16_t v) {
    bytes_.at(addr) = static_cast<uint8_t>(v >> 8);
    bytes_.at(addr + 1) = static_cast<uint8_t>(v);
}

void DataImage::set_u32(uint32_t addr, uint32_t v) {
    set_u16(addr, static_cast<uint16_t>(v >> 16));
    set_u16(addr + 2, static_cast<uint16_t>(v));
}

void DataImage::set_lanes(uint32_t addr, const std::array<int16_t, 8>& lanes) {
    for (unsigned i = 0; i < 8; i++) {
        set_u16(addr + 2 * i, static_cast<uint16_t>(lanes[i]));
    }
}

int16_t DataImage::get_s16(uint32_t addr) const {
    return static_cast<int16_t>((bytes_.at(addr) << 8) | bytes_.at(addr + 1));
}

std::array<std::array<int16_t, 4>, 64> usual_filter_table() {
    // Cubic interpolation between the window's second and third samples.
    std::array<std::array<int16_t, 4>, 64> table{};
    for (unsigned j = 0; j < 64; j++) {
        // f is the position between the two middle samples. At j = 0 the taps are 0, 1, 0, 0, and
        // 1.0 would be 32768, so fmin holds it at 32767. At j = 32 the first two taps are -2048
        // and 18432.
        const double f = j / 64.0;
        const double taps[4] = {(-f * f * f + 2 * f * f - f) / 2, (3 * f * f * f - 5 * f * f + 2) / 2,
                                (-3 * f * f * f + 4 * f * f + f) / 2, (f * f * f - f * f) / 2};
        for (unsigned k = 0; k < 4; k++) {
            table[j][k] = static_cast<int16_t>(std::lround(std::fmin(taps[k] * 32768.0, 32767.0)));
        }
    }
    return table;
}

DataImage DataImage::usual() {
    DataImage image;
    image.set_lanes(0x000, {0, 1, 2, -1, 0x20, 0x800, 0x7FFF, 0x4000});
    static constexpr uint16_t handlers[16] = {0x1118, 0x1470, 0x11DC, 0x1B38, 0x1214, 0x187C, 0x1254, 0x12D0,
                                              0x12EC, 0x1328, 0x140C, 0x1294, 0x1E24, 0x138C, 0x170C, 0x144C};
    for (unsigned op = 0; op < 16; op++) {
        image.set_u16(0x010 + 2 * op, handlers[op]);
    }
    // Each mask pairs with the multiplier four lanes on, which lifts its nibble to the top of the
    // lane: 0x0300 * 0x10 = 0x3000. The casts are needed because braces reject constants that do
    // not fit int16_t.
    image.set_lanes(0x030, {int16_t(0xF000), 0x0F00, 0x00F0, 0x000F, 1, 0x10, 0x100, 0x1000});
    image.set_lanes(0x040, {2, 4, 6, 8, 10, 12, 14, 16});
    image.set_lanes(0x050, {1, 1, 1, 1, 1, 1, 1, 1});
    image.set_lanes(0x060, {0, 0, 2, 0, 8, 0, 0, 0});
    // Mask k selects lane k of both four-lane halves: the one at 0x080 has lanes 1 and 5 set. The
    // four masks end just below 0x0B0.
    for (unsigned k = 0; k < 4; k++) {
        std::array<int16_t, 8> mask{};
        mask[k] = mask[k + 4] = 1;
        image.set_lanes(0x070 + 16 * k, mask);
    }
    image.set_lanes(0x0B0, {0, 0x2000, 0x4000, 0x6000, int16_t(0x8000), int16_t(0xA000), int16_t(0xC000),
                            int16_t(0xE000)});
    const auto table = usual_filter_table();
    for (unsigned j = 0; j < 64; j++) {
        for (unsigned k = 0; k < 4; k++) {
            // Each entry takes 8 bytes, so tap 2 of entry 1 is at 0x0CC and the table ends at
            // 0x2BF.
            image.set_u16(0x0C0 + 8 * j + 2 * k, static_cast<uint16_t>(table[j][k]));
        }
    }
    return image;
}

// The list has room for 8192 commands below image_vaddr; the image is written after it and would
// overwrite a longer one. An explicit data_size changes only the size in the record, not what is
// written, so a test can state a length that differs from the list's.
void prepare_task(const DataImage& image, const std::vector<Cmd>& list, std::optional<int32_t> data_size) {
    uint8_t* ram = rdram();
    for (std::size_t i = 0; i < list.size(); i++) {
        recomp::store_u32(ram, list_vaddr + 8 * static_cast<uint32_t>(i), list[i].w0);
        recomp::store_u32(ram, list_vaddr + 8 * static_cast<uint32_t>(i) + 4, list[i].w1);
    }
    recomp::copy_to_rdram(ram, image_vaddr, image.bytes().data(), image.bytes().size(), "test image");

    // The task record (OSTask): ucode_data at +0x18, data_ptr at +0x30, data_size at +0x34.
    recomp::fill_rdram(ram, task_vaddr, 0, 64, "test task");
    recomp::store_u32(ram, task_vaddr + 0x00, 2);
    recomp::store_u32(ram, task_vaddr + 0x18, phys(image_vaddr));
    recomp::store_u32(ram, task_vaddr + 0x1C, 0xF80);
    recomp::store_u32(ram, task_vaddr + 0x30, phys(list_vaddr));
    recomp::store_u32(ram, task_vaddr + 0x34,
                      static_cast<uint32_t>(data_size.value_or(static_cast<int32_t>(8 * list.size()))));
}

int32_t start_task() {
    uint8_t* ram = rdram();
    // What the task runner does: the record to 0xFC0, the image to 0x000, both in address order.
    uint8_t record[64];
    recomp::copy_from_rdram(ram, record, task_vaddr, sizeof record, "test task");
    // The record fills 0xFC0 to 0xFFF and the image ends at 0xF7F, so the two copies do not
    // overlap. The bytes from 0xF80 to 0xFBF keep what they held before.
    for (uint32_t i = 0; i < sizeof record; i++) {
        rsp_test::dmem().store_u8(0xFC0 + i, record[i]);
    }
    // Drops the upper address bits and aligns down to 8 bytes; the base is added back below for
    // the copy. The image is read from RAM, so changes made there after prepare_task take effect.
    const uint32_t ucode_data = recomp::load_u32(ram, task_vaddr + 0x18) & 0xFFFFF8;
    std::vector<uint8_t> data(0xF80);
    recomp::copy_from_rdram(ram, data.data(), recomp::rdram_base_vaddr + ucode_data, data.size(), "test image");
    for (uint32_t i = 0; i < data.size(); i++) {
        rsp_test::dmem().store_u8(i, data[i]);
    }
    return recomp::aspMain(ram, dmem(), 0);
}

int32_t run_task(const DataImage& image, const std::vector<Cmd>& list, std::optional<int32_t> data_size) {
    prepare_task(image, list, data_size);
    return start_task();
}

std::vector<int16_t> dmem_samples(uint32_t addr, std::size_t n) {
    std::vector<int16_t> out(n);
    for (std::size_t i = 0; i < n; i++) {
        const uint32_t a = addr + 2 * static_cast<uint32_t>(i);
        // The high byte comes first, and the cast restores the sign: bytes 0xFF and 0xFE give -2.
        out[i] = static_cast<int16_t>((rsp_test::dmem().load_u8(a) << 8) | rsp_test::dmem().load_u8(a + 1));
    }
    return out;
}

// start_task replaces everything below 0xF80 with the image, so samples set there do not survive
// until the microcode runs.
void set_dmem_samples(uint32_t addr, const std::vector<int16_t>& samples) {
    for (std::size_t i = 0; i < samples.size(); i++) {
        const uint32_t a = addr + 2 * static_cast<uint32_t>(i);
        rsp_test::dmem().store_u8(a, static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8));
        rsp_test::dmem().store_u8(a + 1, static_cast<uint8_t>(samples[i]));
    }
}

std::vector<uint8_t> dmem_bytes(uint32_t addr, std::size_t n) {
    std::vector<uint8_t> out(n);
    for (std::size_t i = 0; i < n; i++) {
        out[i] = rsp_test::dmem().load_u8(addr + static_cast<uint32_t>(i));
    }
    return out;
}

std::vector<int16_t> ram_samples(uint32_t vaddr, std::size_t n) {
    std::vector<int16_t> out(n);
    for (std::size_t i = 0; i < n; i++) {
        out[i] = recomp::load_s16(rdram(), vaddr + 2 * static_cast<uint32_t>(i));
    }
    return out;
}

void set_ram_samples(uint32_t vaddr, const std::vector<int16_t>& samples) {
    for (std::size_t i = 0; i < samples.size(); i++) {
        recomp::store_u16(rdram(), vaddr + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(samples[i]));
    }
}

void set_ram_bytes(uint32_t vaddr, const std::vector<uint8_t>& bytes) {
    recomp::copy_to_rdram(rdram(), vaddr, bytes.data(), bytes.size(), "test bytes");
}

} // namespace rsp_test
