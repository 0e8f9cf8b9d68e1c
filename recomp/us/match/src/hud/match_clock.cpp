// The match clock and its panel. Two countdowns run side by side in clock seconds of 31 frames:
// the period clock, whatever happens on the pitch, and the playing time, which stops while the
// ball is out of play. The panel shows a coarse time mark while more than 30 seconds remain,
// then a minutes-and-seconds countdown, and blinks the playing time still owed once the period
// clock has run out; between play and a stoppage it animates from one layout to the other.
#include "hud_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

// The counters reload with 30 and tick over in the frame they are found at 0: 31 frames.
constexpr uint16_t tick_reload = 30;
constexpr uint16_t countdown_from = 30;
constexpr uint32_t marks_per_row = 15;
// The thresholds are 16-bit values, hence two bytes for each mark.
constexpr uint32_t mark_row_bytes = 2 * marks_per_row;
constexpr uint8_t last_mark = 16;
// A distance in bytes, not entries: it skips four 16-bit lengths.
constexpr uint32_t later_period_lengths = 8;
constexpr uint32_t period_length_index_mask = 0x1FE;
constexpr uint8_t first_later_period = 2;
constexpr uint8_t stopped_from_phase = 2;
constexpr uint32_t ball_out_of_play = 0x40;
// The expired clock blinks two cycles of 60 frames and 4 more, then stays on 0:00.
constexpr uint16_t blink_frames = 124;
constexpr uint16_t blink_cycle = 60;
constexpr uint8_t play_layout = 0;
constexpr uint8_t stoppage_layout = 1;
constexpr uint8_t last_transition_step = 4;
constexpr uint8_t clock_palette = 4;
constexpr uint8_t mark_palette = 6;
constexpr uint8_t play_backdrop_alpha = 178;

namespace image {
constexpr uint16_t transition_base = 157;
constexpr uint16_t play_frame_b = 162;
constexpr uint16_t owed_marker = 163;
constexpr uint16_t countdown_backdrop = 164;
constexpr uint16_t play_backdrop = 165;
constexpr uint16_t marks = 167;
constexpr uint16_t period_labels = 182;
constexpr uint16_t countdown_frame = 186;
constexpr uint16_t countdown_frame_b = 187;
constexpr uint16_t digits_label = 188;
constexpr uint16_t period_pictures = 189;
} // namespace image

constexpr int16_t minutes_x = 265, tens_x = 278, ones_x = 285, digits_y = 17;
constexpr int16_t owed_marker_x = 3;

uint8_t period(const routine& r) { return ram::match_period(r.rdram()); }
int8_t length_setting(const routine& r) { return engine::ram::match_length_setting(r.rdram()); }

// Entry `k` of the time-mark row of this period. A row holds 15 thresholds while the index may
// reach 15; entry 15 is then the first of the following row, as the game reads it.
uint16_t mark_threshold(const routine& r, uint32_t k) {
    // The length setting is the row itself in periods 0 and 1; from period 2 on it indexes a table
    // of signed bytes that names the row. Row 1 with k = 3 reads at byte 1 * 30 + 2 * 3 = 36.
    int32_t row = length_setting(r);
    if (period(r) >= first_later_period) {
        row = r.span<int8_t>(ram::later_period_mark_rows + static_cast<uint32_t>(int32_t{length_setting(r)}), 1)[0];
    }
    return r.span<uint16_t>(ram::time_mark_rows + static_cast<uint32_t>(row * int32_t{mark_row_bytes}) + 2 * k, 1)[0];
}

void init_period_clock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_period_clock);
    // The index counts bytes. Setting 2 in period 3 gives 2 * 2 + 8 = 12, the seventh 16-bit
    // length; the mask then keeps the offset even and below 512.
    uint32_t index = 2 * static_cast<uint32_t>(int32_t{length_setting(r)});
    if (period(r) >= first_later_period) {
        index += later_period_lengths;
    }
    const uint16_t length = r.span<uint16_t>(frontend::ram::period_lengths + (index & period_length_index_mask), 1)[0];
    // Both countdowns start from the same length. Playing time falls behind with each stoppage, so
    // what it still holds when the period clock reaches 0 is the time owed.
    ram::clock_seconds_left(rdram) = length;
    ram::play_seconds_left(rdram) = length;
    ram::clock_tick_frames(rdram) = tick_reload;
    ram::play_tick_frames(rdram) = tick_reload;
    ram::clock_seconds_elapsed(rdram) = 0;
    ram::play_seconds_elapsed(rdram) = 0;
    r.at(ram::play_frames, 0) = 0;
    ram::clock_blink_frames(rdram) = 0;
    ram::clock_mark_index(rdram) = 0;
    ram::clock_panel_layout(rdram) = play_layout;
    ram::clock_transition_running(rdram) = 0;
    gfx2d::ram::last_timed_substitution(rdram) = 0;
    frontend::ram::pair_range_clear_a(rdram) = 0;
    frontend::ram::pair_range_clear_b(rdram) = 0;
}

// Playing time runs in phases 0 and 1 while the ball's bit 0x40 is clear. The frame counts rise in
// every such frame, even once the seconds are used up; the seconds stop at 0 with the tick counter
// left at 0.
void tick_playing_time(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (play_phase(r) >= stopped_from_phase || (ball(r).flags_b() & ball_out_of_play) != 0) {
        return;
    }
    for (uint32_t i = 0; i < ram::play_frames.count; i++) {
        r.at(ram::play_frames, i) += 1;
    }
    if (ram::play_tick_frames(rdram) != 0) {
        ram::play_tick_frames(rdram) -= 1;
    } else if (ram::play_seconds_left(rdram) != 0) {
        ram::play_tick_frames(rdram) = tick_reload;
        ram::play_seconds_left(rdram) -= 1;
        ram::play_seconds_elapsed(rdram) += 1;
    }
}

// A threshold is passed by equality while its second lasts; a clock set back above the
// previous threshold lowers the index one a frame.
void update_mark(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t k = ram::clock_mark_index(rdram);
    const uint16_t t = ram::clock_seconds_left(rdram);
    if (k >= last_mark || t <= countdown_from) {
        return;
    }
    // After a match the index already points at the next entry, so the remaining frames of that
    // second do not advance it again. The strict comparison below does not undo the step: with a
    // passed threshold of 600, a clock at 600 stays put and one set back to 650 lowers the index.
    if (t == mark_threshold(r, k)) {
        ram::clock_mark_index(rdram) = static_cast<uint8_t>(k + 1);
    } else if (k != 0 && t > mark_threshold(r, k - 1u)) {
        ram::clock_mark_index(rdram) = static_cast<uint8_t>(k - 1);
    }
}

// Playing time goes first and has its own tick counter, so the two clocks need not change seconds
// in the same frame once a stoppage has held one of them.
void tick_match_clock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tick_match_clock);
    tick_playing_time(r);
    if (ram::clock_tick_frames(rdram) != 0) {
        ram::clock_tick_frames(rdram) -= 1;
        update_mark(r);
    } else if (ram::clock_seconds_left(rdram) != 0) {
        ram::clock_seconds_left(rdram) -= 1;
        ram::clock_seconds_elapsed(rdram) += 1;
        // The counter is not reloaded when the last second goes. With both values at 0 neither
        // branch runs any more, and the clock rests there until init_period_clock or another write
        // sets it again.
        if (ram::clock_seconds_left(rdram) != 0) {
            ram::clock_tick_frames(rdram) = tick_reload;
        }
    }
}

// While a transition runs the face is not drawn, since both use the clock_frame sprite. The step
// comes after the face, so a transition that starts in this frame can hide the backdrop the face
// has just shown.
void draw_clock_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_clock_panel);
    if (ram::clock_transition_running(rdram) == 0) {
        r.call(fn::draw_clock_face);
    }
    r.call(fn::step_clock_panel_transition);
}

void show_digits(const routine& r, uint32_t minutes, uint32_t tens, uint32_t ones, rgb c) {
    r.call(fn::show_clock_digits, minutes, tens, ones, uint32_t{c.red}, uint32_t{c.green}, uint32_t{c.blue});
}

// Of the owed seconds only a multiple of 5 is shown, and never less than 5.
void show_owed_time(const routine& r) {
    // 83 seconds give 1:20, 47 give 0:45, and 3 or 0 give 0:05.
    const uint32_t s = ram::play_seconds_left(r.rdram());
    const uint32_t minutes = s / 60;
    const uint32_t tens = (s % 60) / 10;
    uint32_t ones = s % 10 >= 5 ? 5 : 0;
    if (minutes == 0 && tens == 0 && ones == 0) {
        ones = 5;
    }
    show_digits(r, minutes, tens, ones, orange);
}

void blink_expired_clock(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint16_t b = ram::clock_blink_frames(rdram);
    if (b >= blink_frames) {
        show_digits(r, 0, 0, 0, cyan);
        return;
    }
    // In a cycle, frames 0 to 3 are blank, 4 to 29 show the marker, 30 to 33 are blank again and
    // 34 to 59 show the owed time. The last four frames, 120 to 123, fall on positions 0 to 3, so
    // the panel is blank just before 0:00 stays.
    const uint16_t p = b % blink_cycle;
    ram::clock_blink_frames(rdram) = static_cast<uint16_t>(b + 1);
    if (p < 34) {
        r.call(fn::hide_clock_digits);
        // The marker borrows the minutes sprite, so it has to be shown after hide_clock_digits and
        // then moved from the digit's place.
        if (p >= 4 && p < 30) {
            set_image(r, sprite::clock_minutes, image::owed_marker);
            show_tinted(r, sprite::clock_minutes, orange);
            place(r, sprite::clock_minutes, owed_marker_x, 0);
        }
    } else {
        show_owed_time(r);
    }
}

void draw_clock_face(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_clock_face);
    const uint16_t t = ram::clock_seconds_left(rdram);
    const uint8_t p = period(r);
    // The last 30 seconds use the countdown face even in the play layout, and the stoppage layout
    // uses it at any time: 125 seconds left read 2:05. At 0 the blinking takes over the digits.
    if (t <= countdown_from || ram::clock_panel_layout(rdram) == stoppage_layout) {
        set_image(r, sprite::clock_backdrop, image::countdown_backdrop);
        show_black(r, sprite::clock_backdrop);
        show_image(r, sprite::clock_frame, image::countdown_frame, clock_palette);
        show_image(r, sprite::clock_frame_b, image::countdown_frame_b, clock_palette);
        set_image(r, sprite::clock_mark, image::period_pictures + p);
        show_black(r, sprite::clock_mark);
        if (t > 0) {
            show_digits(r, t / 60u, (t % 60u) / 10u, t % 10u, white);
        } else {
            blink_expired_clock(r);
        }
        return;
    }
    set_image(r, sprite::clock_backdrop, image::play_backdrop);
    show_black(r, sprite::clock_backdrop);
    // Alpha is written after the sprite is shown, because show_sprite_black sets it to 255.
    hud_sprite(r, sprite::clock_backdrop).alpha() = play_backdrop_alpha;
    show_image(r, sprite::clock_frame, image::transition_base, clock_palette);
    set_image(r, sprite::clock_frame_b, image::play_frame_b);
    show_black(r, sprite::clock_frame_b);
    show_image(r, sprite::clock_mark, image::marks + ram::clock_mark_index(rdram), mark_palette);
    set_image(r, sprite::clock_label, image::period_labels + p);
    show_tinted(r, sprite::clock_label, cyan);
}

void show_clock_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_clock_digits);
    const auto [minutes, tens, ones, red, green, blue] =
        r.args<uint16_t, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t>();
    const rgb c{red, green, blue};
    set_image(r, sprite::clock_label, image::digits_label);
    show_tinted(r, sprite::clock_label, c);
    // Minutes are cut to their last digit, so 12 minutes show as 2. Tens and ones go straight into
    // the image number and must arrive as 0 to 9.
    const struct {
        uint32_t sprite;
        uint32_t digit;
        int16_t x;
    } digits[] = {
        {sprite::clock_minutes, minutes % 10u, minutes_x},
        {sprite::clock_tens, tens, tens_x},
        {sprite::clock_ones, ones, ones_x},
    };
    for (const auto& d : digits) {
        set_image(r, d.sprite, digit_images + d.digit);
        show_tinted(r, d.sprite, c);
        place(r, d.sprite, d.x, digits_y);
    }
}

void hide_clock_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_clock_digits);
    // The loop relies on the label and the three digits having consecutive sprite numbers; the
    // label is hidden with them.
    for (uint32_t n = sprite::clock_label; n <= sprite::clock_ones; n++) {
        hide(r, n);
    }
}

void start_clock_panel_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_clock_panel_transition);
    // The step starts at the end it leaves: 1 counts up to 4 towards the stoppage layout, 3 counts
    // down to 1 towards the play layout. The layout byte keeps its old value until the animation
    // ends, and so gives the direction.
    ram::clock_transition_step(rdram) = ram::clock_panel_layout(rdram) == stoppage_layout ? 3 : 1;
    ram::clock_transition_running(rdram) = 1;
    ram::clock_transition_shown(rdram) = 0;
    hide(r, sprite::clock_backdrop);
}

void show_clock_transition_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_clock_transition_frame);
    const auto step = r.arg<uint8_t>();
    show_image(r, sprite::clock_frame, image::transition_base + step, clock_palette);
    // One frame of waiting follows each picture, so the animation moves on every second frame.
    ram::clock_transition_wait(rdram) = 1;
}

// The first call clears the old face and shows the starting picture without changing the step, so
// that picture is shown again on the third call. Going to the stoppage layout takes nine calls,
// with images 158 to 161; going back takes seven, with 160 down to 158.
void advance_transition(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::clock_transition_shown(rdram) == 0) {
        // The hiding must come before the picture is shown, because clock_frame is in this range
        // and carries the transition.
        for (uint32_t n = sprite::clock_frame; n <= sprite::clock_mark; n++) {
            hide(r, n);
        }
        r.call(fn::show_clock_transition_frame, uint32_t{ram::clock_transition_step(rdram)});
        ram::clock_transition_shown(rdram) += 1;
        return;
    }
    if (ram::clock_transition_wait(rdram) != 0) {
        ram::clock_transition_wait(rdram) -= 1;
        return;
    }
    r.call(fn::show_clock_transition_frame, uint32_t{ram::clock_transition_step(rdram)});
    // The reference writes through to RAM, so the new step is there for the next frame.
    mem_ref<uint8_t> step = ram::clock_transition_step(rdram);
    if (ram::clock_panel_layout(rdram) == stoppage_layout) {
        step -= 1;
        if (step == 0) {
            ram::clock_transition_running(rdram) = 0;
            ram::clock_panel_layout(rdram) = play_layout;
        }
    } else {
        step += 1;
        if (step > last_transition_step) {
            ram::clock_transition_running(rdram) = 0;
            ram::clock_panel_layout(rdram) = stoppage_layout;
        }
    }
}

void step_clock_panel_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_clock_panel_transition);
    if (ram::clock_transition_running(rdram) == 1) {
        advance_transition(r);
        return;
    }
    const uint8_t phase = play_phase(r);
    const uint8_t layout = ram::clock_panel_layout(rdram);
    // Phase 1 and phases from 8 up start nothing and keep the present layout. A running transition
    // returns before this test, so a phase change in the middle is acted on after it ends, if the
    // phase still calls for it.
    if ((layout == stoppage_layout && phase == 0) || (layout == play_layout && phase >= 2 && phase <= 7)) {
        r.call(fn::start_clock_panel_transition);
    }
}

} // namespace

routine_table match_clock_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_period_clock),
        US_ROUTINE(draw_clock_panel),
        US_ROUTINE(start_clock_panel_transition),
        US_ROUTINE(step_clock_panel_transition),
        US_ROUTINE(show_clock_transition_frame),
        US_ROUTINE(show_clock_digits),
        US_ROUTINE(hide_clock_digits),
        US_ROUTINE(draw_clock_face),
        US_ROUTINE(tick_match_clock),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
