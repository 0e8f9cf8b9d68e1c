// Figure snapshots: 24 bytes per figure and frame holding what is seen of it (position, heading,
// head look vector and the animation state, a blend in progress included), so that a stretch of
// play can be shown again.
#include "us_scene3d/routines.hpp"

#include <optional>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/anim_cache.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

// Instance flags kept in the state word.
constexpr uint32_t holds_ball = 0x8;
constexpr uint32_t mirror_flag = 0x10;
constexpr uint32_t head_follows_look = 0x80000;

// State word bits.
constexpr uint32_t blending = 0x1;
constexpr uint32_t mirrored = 0x2;
constexpr uint32_t ball_bit = 0x4;
constexpr uint32_t look_bit = 0x8;
constexpr uint32_t saved_mirror_bit = 0x400000;
constexpr uint32_t nine_bits = 0x1FF;

// Positions are stored in 1/32 units and look components in 1/64 units. A signed halfword
// therefore covers about -1024 to 1024 for position and -512 to 512 for look.
struct figure_snapshot : record_view<figure_snapshot> {
    static constexpr uint32_t size = 24;
    using record_view::record_view;
    mem_ref<int16_t> position(uint32_t axis) const { return element<int16_t, 0x00, 3>(axis); }
    mem_ref<uint16_t> heading() const { return field<uint16_t, 0x06>(); }
    mem_ref<int16_t> look(uint32_t axis) const { return element<int16_t, 0x08, 3>(axis); }
    mem_ref<uint16_t> anim_id() const { return field<uint16_t, 0x10>(); }
    // Shares its four bytes with anim_id and blend_length. Bit 0 of the state word tells which
    // reading holds: the two halfwords during a blend, this float otherwise.
    mem_ref<float> frame() const { return field<float, 0x10>(); }
    mem_ref<uint16_t> blend_length() const { return field<uint16_t, 0x12>(); }
    // Bits 0 to 3 are the blending, mirror, ball and look flags. During a blend, bits 4 to 12 hold
    // the previous frame, 13 to 21 the previous animation, 22 the saved mirror and 23 to 31 the
    // progress. Otherwise everything from bit 4 up is the animation id.
    mem_ref<uint32_t> state() const { return field<uint32_t, 0x14>(); }
};

// The snapshot and what it is taken of, when the figure is handled and has an instance with an
// animation state.
struct snapshot_parts {
    figure_snapshot s;
    match_figure f;
    model_instance m;
    anim_state a;
};

// Reads the two arguments that both routines take, snapshot first and figure second. Each address
// is tested for zero before a view is made of it. On an empty result the callers return without
// writing anything.
std::optional<snapshot_parts> parts_of(const routine& r) {
    const auto [snapshot_addr, figure_addr] = r.args<uint32_t, uint32_t>();
    const auto f = r.view<match_figure>(figure_addr);
    if (f.active() == 0 || f.model() == 0) {
        return std::nullopt;
    }
    const auto m = r.view<model_instance>(f.model());
    if (m.anim_state() == 0) {
        return std::nullopt;
    }
    return snapshot_parts{r.view<figure_snapshot>(snapshot_addr), f, m, r.view<anim_state>(m.anim_state())};
}

uint32_t flag_if(bool set, uint32_t bit) { return set ? bit : 0; }

void write_figure_snapshot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_figure_snapshot);
    const std::optional<snapshot_parts> parts = parts_of(r);
    if (!parts) {
        return;
    }
    const auto& [s, f, m, a] = *parts;
    for (uint32_t axis = 0; axis < 3; axis++) {
        // Truncation goes toward zero, so 0.1 is stored as 3 and comes back as 0.09375.
        s.position(axis) = static_cast<int16_t>(trunc_w(m.position(axis) * 32.0f));
        s.look(axis) = static_cast<int16_t>(trunc_w(m.look(axis) * 64.0f));
    }
    const double heading = static_cast<double>(f.facing().get()) * ram::heading_scale(rdram);
    // The reading side multiplies by 1/128 to get degrees, so 11520 stands for 90 degrees.
    s.heading() = static_cast<uint16_t>(trunc_u32(heading));
    const uint32_t flags = m.flags();
    // Nothing of the old state word survives: the ball and look bits are replaced here, and both
    // branches below keep only those two.
    uint32_t word = (s.state() & ~(ball_bit | look_bit)) | flag_if(flags & holds_ball, ball_bit) |
                    flag_if(flags & head_follows_look, look_bit);
    const uint32_t mirror = flag_if(a.flags() & anim_state::mirrored, mirrored);
    // A negative frame means a blend is in progress, running from -1 up to 0.
    if (m.frame() < 0.0f) {
        if (m.frame() < -1.0f) {
            // Limits the live instance as well as the snapshot. Without it, -1.2 would scale to
            // 613 and be cut to 101 by the nine-bit mask.
            m.frame() = -1.0f;
        }
        const auto previous_anim = static_cast<uint32_t>(a.previous_anim()) & nine_bits;
        const uint32_t previous_frame = trunc_u32(a.previous_anim_frame().get()) & nine_bits;
        // Maps -1 to 511 and -0.5 to 255, filling the nine bits.
        const auto progress = static_cast<uint32_t>(trunc_w(-511.0 * static_cast<double>(m.frame()))) & nine_bits;
        word = (word & (ball_bit | look_bit)) | (previous_frame << 4) | (previous_anim << 13) |
               flag_if(m.saved_mirror() & 1, saved_mirror_bit) | (progress << 23) | blending | mirror;
        s.anim_id() = static_cast<uint16_t>(m.anim_id_bits() & 0xFFFF);
        s.blend_length() = static_cast<uint16_t>(m.blend_frames() & 0xFFFF);
    } else {
        // The shift leaves 28 bits for the id.
        word = (word & (ball_bit | look_bit)) | (m.anim_id_bits() << 4) | mirror;
        s.frame() = m.frame().get();
    }
    s.state() = word;
}

void set_bit(const mem_ref<uint32_t>& word, uint32_t bit, bool set) {
    word = set ? (word | bit) : (word & ~bit);
}

void apply_figure_snapshot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_figure_snapshot);
    const std::optional<snapshot_parts> parts = parts_of(r);
    if (!parts) {
        return;
    }
    const auto& [s, f, m, a] = *parts;
    const uint32_t word = s.state();
    set_bit(m.flags(), holds_ball, (word & ball_bit) != 0);
    set_bit(m.flags(), head_follows_look, (word & look_bit) != 0);
    for (uint32_t axis = 0; axis < 3; axis++) {
        m.position(axis) = static_cast<float>(s.position(axis)) * 0.03125f;
        m.look(axis) = static_cast<float>(s.look(axis)) * 0.015625f;
    }
    const uint32_t at = m.addr();
    // Only the middle angle is used. The six output addresses are consecutive words of the
    // instance, from +0x5C to +0x70.
    r.call(fn::make_rotation_axes_degrees, 0.0f, static_cast<float>(s.heading()) * 0.0078125f, 0.0f, at + 0x5C,
           at + 0x60, at + 0x64, at + 0x68, at + 0x6C, at + 0x70);
    // Keeps the mirror bit equal in the instance and the animation state. The captured copies are
    // views of the same records, so writes through them reach the figure.
    const auto set_mirror = [&, a = a, m = m](bool on) {
        set_bit(m.flags(), mirror_flag, on);
        set_bit(a.flags(), anim_state::mirrored, on);
    };
    if ((word & blending) == 0) {
        set_mirror((word & mirrored) != 0);
        m.anim_id_bits() = word >> 4;
        m.frame() = s.frame().get();
        return;
    }
    m.anim_id() = s.anim_id();
    m.blend_frames() = s.blend_length();
    // The animation state carries the saved mirror bit while the previous animation is selected
    // and evaluated. The current bit replaces it only afterwards, before the blend starts, so this
    // order must stay.
    set_bit(a.flags(), anim_state::mirrored, (word & saved_mirror_bit) != 0);
    r.call(fn::select_animation, a.addr(), static_cast<int32_t>((word >> 13) & nine_bits));
    r.call(fn::evaluate_animation, a.addr(), static_cast<float>((word >> 4) & nine_bits));
    set_mirror((word & mirrored) != 0);
    r.call(fn::blend_to_animation, a.addr(), m.anim_id().get(), static_cast<float>(m.blend_frames()));
    // The window and frame are written after the blend call, so these values stand whatever the
    // call stored there.
    m.window_start() = -1.0f;
    m.window_end() = -0.000001f;
    // A stored 255 gives about -0.498.
    float progress = static_cast<float>(-static_cast<double>(word >> 23) * (1.0 / 512.0));
    if (progress >= -0.0001f) {
        // Progress 0 would give a frame that no longer tests as negative, and the figure would not
        // count as blending.
        progress = -0.0001f;
    } else if (progress <= -0.9999f) {
        progress = -0.9999f;
    }
    m.frame() = progress;
}

} // namespace

routine_table figure_snapshot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_figure_snapshot),
        US_ROUTINE(write_figure_snapshot),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
