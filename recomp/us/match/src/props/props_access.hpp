#pragma once
// What the match props share: display lists written into fixed buffers of the overlays, scene
// objects made and hung under a parent, and the console's trigonometry and random numbers.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::match::props {

namespace gfx = recomp::gfx;

// A display list built into a buffer of fixed size: a write that would pass its end ends the
// program naming the routine instead of running into the records that follow.
class list_writer {
public:
    list_writer(const routine& r, uint32_t start, uint32_t bytes) : r_(r), at_(start), end_(start + bytes) {
        r.require(start, bytes);
    }
    void put(std::initializer_list<gfx::command> commands) { put(std::span<const gfx::command>(commands)); }
    void put(std::span<const gfx::command> commands) {
        const uint32_t bytes = 8 * static_cast<uint32_t>(commands.size());
        if (end_ - at_ < bytes) [[unlikely]] {
            r_.fatal("display list at 0x%08X runs past its buffer's end at 0x%08X\n", at_, end_);
        }
        for (const gfx::command& c : commands) {
            store<uint32_t>(r_.rdram(), at_, c.w0);
            store<uint32_t>(r_.rdram(), at_ + 4, c.w1);
            at_ += 8;
        }
    }
    uint32_t at() const { return at_; }

private:
    const routine& r_;
    uint32_t at_;
    uint32_t end_;
};

// The frame-buffer half (0 or 1) that picks one of a record's two lists.
inline uint32_t frame_parity(const routine& r) {
    const auto half = static_cast<uint32_t>(game_state::current(r).frame_buffer_half().get());
    r.require_index(half, 2, "frame buffer half");
    return half;
}

// A 32 x 32 (large) or 16 x 16 picture of 4-bit colour indices loaded as one block into tile 7
// and drawn from tile 0.
inline std::array<gfx::command, 7> indexed_picture_load(uint32_t picture, bool large) {
    constexpr uint32_t ci = 2;
    constexpr uint32_t wrap = 0x94250;
    return {gfx::set_texture_image(ci, 2, 1, picture),
            gfx::set_tile(ci, 2, 0, 0, 7, 0, wrap),
            gfx::load_sync(),
            large ? gfx::load_block(7, 0xFF, 0x400) : gfx::load_block(7, 0x3F, 0x800),
            gfx::pipe_sync(),
            gfx::set_tile(ci, 0, large ? 2 : 1, 0, 0, 0, wrap),
            large ? gfx::set_tile_size(0, 0x7C, 0x7C) : gfx::set_tile_size(0, 0x3C, 0x3C)};
}

// A 16-colour palette loaded into texture memory at `tmem` (0x100 bank 0, 0x110 bank 1).
inline std::array<gfx::command, 6> palette_load(uint32_t palette, uint32_t tmem = 0x100) {
    return {gfx::set_texture_image(0, 2, 1, palette), gfx::tile_sync(),     gfx::set_tile(0, 0, 0, tmem, 7, 0, 0),
            gfx::load_sync(),                         gfx::load_tlut(7, 16), gfx::pipe_sync()};
}

// Four vertices of a quad, its two triangles, and the list's end.
inline std::array<gfx::command, 3> quad_and_end(uint32_t vertices) {
    return {gfx::vertex(4, 4, vertices), gfx::raw(0x06000204, 0x00000406), gfx::end_display_list()};
}

// The effect root that the pitch effects, the trail images and the line marker hang under, and
// the trail slots that the pool's initialisation clears.
using ram::effect_root;
using ram::trail_slot_records;
constexpr uint32_t trail_slot_count = 25;
constexpr uint32_t trail_slot_bytes = 8;
// The ball's 32 x 32 picture, which the trail images show too.
using ram::ball_picture_buffer;
// Kernel data: the set-up list every effect quad calls first.
using ram::effect_setup_list;
// What every effect node ORs into its flags.
constexpr uint32_t effect_node_flags = 0x8052;

inline bool match_halted(const routine& r) { return scene3d::ram::pause_flag(r.rdram()) != 0; }
// 3 while the match recording is replayed.
constexpr uint8_t replay_screen_mode = 3;
inline bool replaying(const routine& r) { return ram::hud_mode(r.rdram()) == replay_screen_mode; }

inline float console_sin(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
inline float console_cos(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }

// A new scene object, or a node, as the engine hands them out (0 when its pool is empty).
inline uint32_t new_scene_object(const routine& r) { return r.call(scene3d::fn::create_scene_object); }
inline uint32_t new_scene_node(const routine& r) { return r.call(scene3d::fn::create_scene_object_b); }
inline void attach_child(const routine& r, uint32_t parent, uint32_t child) {
    r.call(scene3d::fn::attach_child_object, parent, child);
}
inline void free_object(const routine& r, uint32_t object) { r.call(scene3d::fn::free_scene_object, object); }

template <typename Record>
void set_scale(const scene_record_fields<Record>& o, float s) {
    o.scale_x() = s;
    o.scale_y() = s;
    o.scale_z() = s;
}
inline void set_angles(const scene_object& o, float x, float y, float z) {
    o.word_60_float() = x;
    o.word_64_float() = y;
    o.word_68_float() = z;
}
// The orientation block +0x2C..+0x40 built from three angles in degrees.
template <typename Record>
void build_orientation(const routine& r, const scene_record_fields<Record>& o, float x, float y, float z) {
    const uint32_t m = o.addr();
    r.call(scene3d::fn::make_rotation_axes_degrees, x, y, z, m + 0x2C, m + 0x30, m + 0x34, m + 0x38, m + 0x3C,
           m + 0x40);
}

} // namespace us::match::props
