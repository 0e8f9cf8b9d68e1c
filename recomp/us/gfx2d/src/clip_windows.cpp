// The sixteen clip windows and the default clip frame that sprites are cut against, and the
// table-driven animation that scrolls the origins of windows 0-3 during screen transitions.
#include "us_gfx2d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

// Four window entries of 10 bytes each, so this must change together with scrolled_windows or the
// entry size.
constexpr uint32_t scroll_animation_size = 40;
constexpr uint32_t scrolled_windows = 4;

// Bits 4-7 hold the window number, which gives 0-15, just enough for the sixteen windows.
constexpr uint16_t clip_window_bits = 0x00F0;
// A separate enable bit is needed because window 0 leaves the number bits all zero, which would
// look the same as no window.
constexpr uint16_t clip_to_window = 0x0400;

// One window's part of a scroll animation.
struct clip_scroll_entry : record_view<clip_scroll_entry> {
    // The byte at offset 1 is not read: the flag takes one byte and the halfwords start at offset
    // 2.
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    // Zero leaves the window out of the animation on both axes, and it then does not hold back the
    // finished result.
    mem_ref<uint8_t> moves() const { return field<uint8_t, 0>(); }
    mem_ref<int16_t> step_x() const { return field<int16_t, 2>(); }
    mem_ref<int16_t> step_y() const { return field<int16_t, 4>(); }
    mem_ref<int16_t> target_x() const { return field<int16_t, 6>(); }
    mem_ref<int16_t> target_y() const { return field<int16_t, 8>(); }
};

// Moves one origin coordinate a step toward its target, snapping onto the target once it is
// reached or passed; false while it is still on its way.
bool move_origin(const routine& r, mem_ref<int16_t> origin, int16_t step, int16_t target) {
    // The step is scaled for the mode before it is added. With origin 95, a scaled step of 10 and
    // target 100, the sum is 105, which is not below 100, so the origin becomes 100 and the result
    // is true.
    const int32_t scaled = r.call<int32_t>(fn::scale_duration_for_mode, int32_t{step});
    const auto moved = static_cast<int16_t>(origin + scaled);
    origin = moved;
    // The sign of the unscaled step picks the direction. A step of 0 takes the upward test, which
    // finishes as soon as the origin is at or above the target.
    const bool on_its_way = step < 0 ? moved > target : moved < target;
    if (!on_its_way) {
        origin = target;
    }
    return !on_its_way;
}

// Number 0 means that no animation is chosen. The windows keep the origins they have reached.
void stop_clip_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_clip_scroll);
    ram::clip_scroll_number(rdram) = 0;
}

// Only records the number; the origins move when step_clip_scroll runs. Passing 0 has the same
// effect as stop_clip_scroll.
void start_clip_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_clip_scroll);
    ram::clip_scroll_number(rdram) = r.arg<uint8_t>();
}

// Answers 1 when no animation is chosen or all its moving windows have arrived, otherwise 0. It
// does not clear the number when finished: further calls step past the target, snap back onto it
// and answer 1 again.
void step_clip_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_clip_scroll);
    const uint32_t n = ram::clip_scroll_number(rdram);
    if (n == 0) {
        r.ret(uint32_t{1});
        return;
    }
    const uint32_t base =
        game_state::current(r).high_resolution() != 0 ? ram::clip_scroll_table_high : ram::clip_scroll_table;
    // Animation 2 starts 80 bytes into the table. Row 0 is not reached, because number 0 has
    // returned above.
    const uint32_t table = base + scroll_animation_size * n;
    uint32_t done = 1;
    for (uint32_t k = 0; k < scrolled_windows; k++) {
        const auto e = r.view<clip_scroll_entry>(table + clip_scroll_entry::size * k);
        if (e.moves() == 0) {
            continue;
        }
        const screen_rect window = r.at(ram::clip_windows, k);
        // The two axes are tested in separate statements so that both move in the same call.
        // Joined with a short-circuit operator, y could stand still while x was on its way.
        if (!move_origin(r, window.origin_x(), e.step_x(), e.target_x())) {
            done = 0;
        }
        if (!move_origin(r, window.origin_y(), e.step_y(), e.target_y())) {
            done = 0;
        }
    }
    r.ret(done);
}

void set_clip_origin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_origin);
    const auto [window, x, y] = r.args<screen_rect, int16_t, int16_t>();
    window.origin_x() = x;
    window.origin_y() = y;
}

// The end index is exclusive, and the pairs count from the first window, not from window 0: with
// first 2 and end 4, window 2 takes the pair at offset 0 and window 3 the pair at offset 4.
void set_clip_origins(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_origins);
    const auto [first, end, pairs] = r.args<int8_t, int8_t, uint32_t>();
    for (int32_t w = first; w < end; w++) {
        const auto i = static_cast<uint32_t>(w);
        // A negative window number has become a very large unsigned one here, so this one check
        // covers both ends of the range.
        r.require_index(i, ram::clip_windows.count, "clip window");
        const mem_span<int16_t> pair = r.span<int16_t>(pairs + 4 * static_cast<uint32_t>(w - first), 2);
        r.call(fn::set_clip_origin, ram::clip_windows.address_of(i), pair[0].get(), pair[1].get());
    }
}

void set_clip_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_rect);
    const auto [window, left, top, right, bottom] = r.args<screen_rect, uint16_t, uint16_t, uint16_t, uint16_t>();
    window.left() = left;
    window.top() = top;
    window.right() = right;
    window.bottom() = bottom;
}

// Unlike set_clip_origins, the last index is inclusive: first 0 and last 3 set four windows, from
// 32 bytes of edges. With last below first nothing is written.
void set_clip_rects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_rects);
    const auto [first, last, rects] = r.args<int8_t, int8_t, uint32_t>();
    for (int32_t w = first; w <= last; w++) {
        const auto i = static_cast<uint32_t>(w);
        r.require_index(i, ram::clip_windows.count, "clip window");
        const mem_span<uint16_t> edges = r.span<uint16_t>(rects + 8 * static_cast<uint32_t>(w - first), 4);
        r.call(fn::set_clip_rect, ram::clip_windows.address_of(i), edges[0].get(), edges[1].get(), edges[2].get(),
               edges[3].get());
    }
}

// Covers all the windows, not only the scrolled ones. The animation number is not touched, so a
// chosen scroll goes on from the new origins.
void reset_clip_windows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_clip_windows);
    for (uint32_t i = 0; i < ram::clip_windows.count; i++) {
        r.call(engine::fn::init_screen_rect, ram::clip_windows.address_of(i));
    }
}

// Coordinates are stored times 4, that is, with two fraction bits. For 0, 0, 320, 240 the frame is
// 0, 0, 4, 4, 1276, 956, 1272, 952: the outer left and top, the inner pair, then the outer right
// and bottom and their inner pair.
void set_default_clip_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_clip_window);
    const auto [x0, y0, x1, y1] = r.args<int32_t, int32_t, int32_t, int32_t>();
    // The frame's right and bottom limits are the last pixel's, less one more for the inner pair.
    const int32_t frame[ram::default_clip_frame.count] = {
        x0 * 4, y0 * 4, x0 * 4 + 4, y0 * 4 + 4, (x1 - 1) * 4, (y1 - 1) * 4, (x1 - 2) * 4, (y1 - 2) * 4,
    };
    for (uint32_t i = 0; i < ram::default_clip_frame.count; i++) {
        r.at(ram::default_clip_frame, i) = frame[i];
    }
}

void set_sprite_clip_window_2d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_clip_window_2d);
    const auto [sprite, window] = r.args<sprite_record, uint32_t>();
    r.require_index(window, ram::clip_windows.count, "clip window");
    const uint16_t flags = sprite.draw_options();
    // The old number must be cleared before the new one is ORed in, or window 5 over window 3
    // would give 7. Options 0x0431 with window 5 become 0x0451; the bits outside the two masks
    // survive.
    sprite.draw_options() = static_cast<uint16_t>((flags & ~(clip_window_bits | clip_to_window)) | clip_to_window |
                                                  ((window << 4) & clip_window_bits));
}

// Drops the enable bit and the number together, so no stale window number is left behind in the
// options.
void clear_sprite_clip_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_sprite_clip_window);
    const auto sprite = r.arg<sprite_record>();
    sprite.draw_options() &= static_cast<uint16_t>(~(clip_window_bits | clip_to_window));
}

} // namespace

routine_table clip_window_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(stop_clip_scroll),
        US_ROUTINE(start_clip_scroll),
        US_ROUTINE(step_clip_scroll),
        US_ROUTINE(set_clip_origins),
        US_ROUTINE(set_clip_origin),
        US_ROUTINE(set_clip_rects),
        US_ROUTINE(set_clip_rect),
        US_ROUTINE(reset_clip_windows),
        US_ROUTINE(set_default_clip_window),
        US_ROUTINE(set_sprite_clip_window_2d),
        US_ROUTINE(clear_sprite_clip_window),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
