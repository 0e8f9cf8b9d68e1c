/*
 * Packs key-framed animations into a synthetic ROM and fills the memory tables that describe them,
 * so that animation routines can run on known data. Each add_anim call appends one animation and
 * moves next_offset_ on to the place of the next. init_cache sets the scene byte, runs the game's
 * cache set-up and loads the sine table. The static helpers work out on the host the values a test
 * expects.
 */
#pragma once
// Animations in a synthetic ROM for the animation cache and playback tests.
#include <cmath>
#include <vector>

#include "cart_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace anim_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t heap = ram::bump_heap_base;
constexpr uint32_t scene_byte = ram::start_signal.addr; // game_state +0x2E
constexpr double vector_scale = 0.015625;

// Before packing, a, b and c must each fit in 12 bits; higher bits would spill into the
// neighbouring field or the flag.
struct PackedRecord {
    uint32_t a, b, c;
    bool rotation;
};

// Entries 0 to 2047 are one full turn of sine. The upper half adds a quarter turn and so holds
// cosines: entry 2048 is sin(pi/2) = 1 = cos(0).
inline float sine_entry(uint32_t i) {
    return static_cast<float>(std::sin(static_cast<double>(i % 2048) * (2.0 * M_PI / 2048.0) + (i >= 2048 ? M_PI / 2 : 0)));
}

// Animations in a synthetic ROM: the test's own packer writes key-frame indexes and 5-byte pose
// records at 0xA1200 + offset and the animation table's entries where the game keeps them.
class Anim : public us_test::CartTest {
protected:
    Anim() {
        put_u32(ram::engine_heap_base.addr, heap);
        put_u32(ram::engine_heap_size.addr, 0xAA000);
        put_u32(ram::engine_heap_top.addr, heap);
        put_f64(ram::pose_vector_scale.addr, vector_scale);
    }

    void load_sine() {
        for (uint32_t i = 0; i < 4096; i++) {
            put_f32(ram::sine_table + 4 * i, sine_entry(i));
        }
        put_u32(ram::sine_table_pointer.addr, ram::sine_table);
    }

    void init_cache(uint8_t scene = 0) {
        put_u8(scene_byte, scene);
        run(fn::init_anim_cache);
        load_sine();
    }

    // A negative index_bytes means two bytes a key; a larger size pads the index with zeros and a
    // smaller one cuts keys off. pose_bytes must hold five bytes for each record, as the packing
    // loop doesn't check.
    void add_anim(uint32_t id, uint8_t mode, const std::vector<uint16_t>& keys, uint16_t last_frame,
                  const std::vector<std::vector<PackedRecord>>& poses, uint16_t pose_bytes, int index_bytes = -1) {
        std::vector<uint8_t> bytes;
        for (uint16_t k : keys) {
            bytes.push_back(static_cast<uint8_t>(k >> 8));
            bytes.push_back(static_cast<uint8_t>(k));
        }
        const auto index_size = static_cast<uint16_t>(index_bytes >= 0 ? index_bytes : static_cast<int>(bytes.size()));
        bytes.resize(index_size);
        for (const auto& pose : poses) {
            std::vector<uint8_t> packed(pose_bytes);
            for (size_t i = 0; i < pose.size(); i++) {
                const PackedRecord& p = pose[i];
                // For a = 0x123, b = 0x456, c = 0x789 and a rotation, the five bytes are 12 34 56
                // F7 89.
                packed[5 * i + 0] = static_cast<uint8_t>(p.a >> 4);
                packed[5 * i + 1] = static_cast<uint8_t>(((p.a & 0xF) << 4) | (p.b >> 8));
                packed[5 * i + 2] = static_cast<uint8_t>(p.b);
                packed[5 * i + 3] = static_cast<uint8_t>((p.rotation ? 0x10 : 0) | 0xE0 | (p.c >> 8)); // 7-5 unused
                packed[5 * i + 4] = static_cast<uint8_t>(p.c);
            }
            bytes.insert(bytes.end(), packed.begin(), packed.end());
        }
        rom.put(0xA1200 + next_offset_, bytes);
        put_u32(ram::anim_rom_offsets + 4 * id, next_offset_);
        put_u16(ram::anim_key_index_sizes + 2 * id, index_size);
        put_u16(ram::anim_pose_sizes + 2 * id, pose_bytes);
        put_u8(ram::anim_modes + id, mode);
        put_u16(ram::anim_last_frames + 2 * id, last_frame);
        // Rounds up to a multiple of four: 414 bytes move the offset by 416.
        next_offset_ += (static_cast<uint32_t>(bytes.size()) + 3) & ~3u;
    }

    // The six floats unpack_rotation_rows gives, in the same f32 operation order.
    static std::vector<float> rotation_rows(uint32_t a, uint32_t b, uint32_t c) {
        // Halving a 12-bit angle gives its table step: 0x400 becomes entry 512, a quarter turn
        // with sine 1.
        const float sa = sine_entry(a >> 1), ca = sine_entry((a >> 1) + 2048);
        const float sb = sine_entry(b >> 1), cb = sine_entry((b >> 1) + 2048);
        const float sc = sine_entry(c >> 1), cc = sine_entry((c >> 1) + 2048);
        const float l = ca * sb, h = sb * sa;
        return {l * cc + sc * sa, l * sc - sa * cc, ca * cb, cc * h - ca * sc, h * sc + ca * cc, sa * cb};
    }

    std::vector<float> floats(uint32_t at, uint32_t n) const {
        std::vector<float> v;
        for (uint32_t i = 0; i < n; i++) {
            v.push_back(f32(at + 4 * i));
        }
        return v;
    }

    // Moves bit 11 into the sign bit and back: 0xFFF gives -1 and 0x800 gives -2048.
    static int32_t signed12(uint32_t v) { return static_cast<int32_t>(v << 20) >> 20; }

    uint32_t next_offset_ = 0x100;
};

} // namespace anim_test
