// The practice HUD of match mode 9 (section 10): labels, shots left, the hit count and the drill
// timer, the end of timed drills, and the result marker that slides in, stops with a sound and
// for some results slides out again.
#include "librecomp/calling_convention.hpp"
#include "practice_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/sprites.hpp"
#include "us_match/routines.hpp"

namespace us::match::practice {
namespace {

// These numbers index the sprite pool through sprite(). Each HUD piece owns its slot, so a new
// piece needs a number that no other constant here uses.
constexpr uint32_t label_shots = 90;
constexpr uint32_t label_hits = 91;
constexpr uint32_t label_shots_plate = 92;
constexpr uint32_t label_hits_plate = 93;
constexpr uint32_t result_marker = 94;
constexpr uint32_t shots_tens = 95;
constexpr uint32_t shots_units = 96;
constexpr uint32_t hits_tens = 97;
constexpr uint32_t hits_units = 98;
constexpr uint32_t timer_frame[] = {99, 100, 101, 102};
constexpr uint32_t timer_digits[] = {103, 104, 105};
constexpr int16_t timer_digit_x[] = {265, 278, 285};
// Digit d is image 495 + d, so the digits fill 495 to 504 and the next image, 505, already belongs
// to a result marker. The timer's digits work the same way from 507.
constexpr uint32_t digit_image = 495;
constexpr uint32_t timer_digit_image = 507;
// The mask keeps the low 25 bits of the render options and clears the top seven, then
// hud_flags_set turns on bits 25, 26 and 29. Applying it twice gives the same word.
constexpr uint32_t hud_flags_kept = 0x01FFFFFF;
constexpr uint32_t hud_flags_set = 0x26000000;
constexpr int16_t marker_start_x = 288;
// The step divides both distances evenly: from 288 the marker reaches 0 after nine moves, and from
// 0 it reaches -320 after ten. With another step the <= tests would still end the slide, but past
// the intended place.
constexpr int16_t marker_step = 32;
constexpr int16_t marker_gone_x = -320;
constexpr uint16_t marker_first_hold = 10;
constexpr uint16_t marker_middle_hold = 30;
constexpr uint32_t ticks_per_second = 30;
// The sound of each result code when the marker stops (module data, eight entries).
using ram::marker_sounds;
constexpr uint32_t marker_sound_count = 8;

// Image and colour of the marker by result code; codes past the table show the last row.
struct marker_look {
    uint32_t image;
    uint8_t red, green, blue;
};
constexpr marker_look marker_looks[] = {
    {493, 224, 255, 32}, {494, 0, 224, 255}, {505, 255, 41, 99}, {506, 255, 41, 99}, {570, 255, 41, 99},
};
// Codes select a row of marker_looks and also steer the flow: a miss raises the miss count, and
// the start code makes the marker slide out in any drill.
constexpr uint32_t miss_code = 1;
constexpr uint32_t start_code = 2;
constexpr uint32_t time_up_code = 3;
constexpr uint32_t completed_code = 4;

sprite_record sprite(const routine& r, uint32_t n) { return r.at(::us::ram::sprite_pool, n); }
uint8_t drill(const routine& r) { return ram::practice_drill(r.rdram()); }

void set_image(const routine& r, const sprite_record& s, uint32_t image) { r.call(engine::fn::set_sprite_by_id, s.addr(), image); }
void show(const routine& r, const sprite_record& s) { r.call(fn::show_hud_sprite, s.addr()); }
void show_white(const routine& r, const sprite_record& s) { r.call(fn::show_sprite_white, s.addr()); }
void place(const sprite_record& s, int16_t x, int16_t y) {
    s.x() = x;
    s.y() = y;
}
void hide(const sprite_record& s) { s.draw_state() = 0; }
void hud_flags(const sprite_record& s) { s.render_options() = (s.render_options() & hud_flags_kept) | hud_flags_set; }

// A label: shown, its image, its colour and the HUD's flags.
void coloured_label(const routine& r, uint32_t n, uint32_t image, uint8_t red, uint8_t green, uint8_t blue) {
    const sprite_record s = sprite(r, n);
    show(r, s);
    set_image(r, s, image);
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
    hud_flags(s);
}
void palette_label(const routine& r, uint32_t n, uint32_t image, uint32_t code) {
    const sprite_record s = sprite(r, n);
    set_image(r, s, image);
    r.call(gfx2d::fn::point_sprite_palette_fixed, s.addr(), 16u, code);
    show(r, s);
}

// A result is accepted only while no marker is running. The early return comes before the shot is
// taken off and the miss is counted, so a second result for the same shot changes nothing. In
// drill 0 each accepted result costs one shot, whatever its code.
void set_result_marker_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_result_marker_sprite);
    const auto code = r.arg<int32_t>();
    const practice_record p = record(r);
    if (p.marker_state() != 0) {
        return;
    }
    if (drill(r) == 0) {
        p.shots_left() -= 1;
    }
    ram::start_lock(rdram) = 1;
    p.marker_result() = static_cast<uint8_t>(code);
    const sprite_record s = sprite(r, result_marker);
    show(r, s);
    s.x() = marker_start_x;
    p.marker_state() = 1;
    p.marker_hold() = marker_first_hold;
    // Code 2 uses row 2, while 7 and -1 both fall to row 4. Only the look is clamped:
    // marker_result keeps the raw code, so codes 5 to 7 share the last look but can have their own
    // sounds.
    const uint32_t row = code >= 0 && code < int32_t{completed_code} ? static_cast<uint32_t>(code) : completed_code;
    const marker_look& look = marker_looks[row];
    set_image(r, s, look.image);
    s.red() = look.red;
    s.green() = look.green;
    s.blue() = look.blue;
    // This count decides at time-up whether drill 2 completes its level.
    if (code == int32_t{miss_code}) {
        p.miss_count() += 1;
    }
    hud_flags(s);
}

// The count is split into two digits: 37 gives tens 3 and units 7, images 498 and 502. Below ten
// the tens sprite is hidden, so no leading zero appears. Two sprites cover counts up to 99.
void show_practice_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_practice_score);
    const int32_t c = record(r).hit_count();
    const int32_t tens = c / 10;
    const int32_t units = c - 10 * tens;
    const sprite_record t = sprite(r, hits_tens);
    if (c < 10) {
        hide(t);
    } else {
        set_image(r, t, digit_image + static_cast<uint32_t>(tens));
        show_white(r, t);
        place(t, 243, 43);
    }
    const sprite_record u = sprite(r, hits_units);
    set_image(r, u, digit_image + static_cast<uint32_t>(units));
    show_white(r, u);
    place(u, 252, 43);
}

void show_shots_left(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_shots_left);
    if (drill(r) != 0) {
        return;
    }
    const practice_record p = record(r);
    const int32_t n = p.shots_left();
    // Drawing the number also ends the drill: at zero shots the drill_over flag is set here, so
    // this routine has to run after the last shot has been taken off.
    if (n == 0) {
        p.practice_flags() |= drill_over;
    }
    const sprite_record t = sprite(r, shots_tens);
    const sprite_record u = sprite(r, shots_units);
    // Ten is the one two-digit value handled, drawn as images 496 and 495. Other counts are used
    // directly as a single digit, so they must lie between 0 and 9.
    if (n == 10) {
        set_image(r, t, digit_image + 1);
        show_white(r, t);
        place(t, 269, 27);
        set_image(r, u, digit_image);
    } else {
        hide(t);
        set_image(r, u, digit_image + static_cast<uint32_t>(n));
    }
    show_white(r, u);
    place(u, 278, 27);
}

void draw_practice_hud(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_practice_hud);
    if (drill(r) == 0) {
        coloured_label(r, label_shots, 489, 0, 0, 224);
        palette_label(r, label_shots_plate, 491, 0xF1);
    }
    coloured_label(r, label_hits, 490, 0, 0, 0);
    palette_label(r, label_hits_plate, 492, 0xF2);
    r.call(fn::show_shots_left);
    r.call(fn::show_practice_score);
}

// Drills 1 and 2 run against the clock, and other drills leave at once. The whole timer, frame
// included, is set up again at each call.
void show_practice_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_practice_timer);
    if (drill(r) != 1 && drill(r) != 2) {
        return;
    }
    const sprite_record frame0 = sprite(r, timer_frame[0]);
    set_image(r, frame0, 164);
    r.call(fn::show_sprite_black, frame0.addr());
    for (uint32_t k = 1; k <= 2; k++) {
        const sprite_record s = sprite(r, timer_frame[k]);
        set_image(r, s, 185 + k);
        r.call(gfx2d::fn::point_sprite_palette_fixed, s.addr(), 0u, 4u);
        show(r, s);
    }
    const sprite_record frame3 = sprite(r, timer_frame[3]);
    set_image(r, frame3, 188);
    show_white(r, frame3);
    for (const uint32_t n : timer_frame) {
        sprite(r, n).y() = 10;
    }
    // Division drops the unfinished second: 1800 ticks show 1:00, 1799 show 0:59, and 29 already
    // show 0:00 although the drill still runs for a moment. Minutes have a single digit.
    const int32_t seconds = record(r).time_left() / int32_t{ticks_per_second};
    const int32_t minutes = seconds / 60;
    const int32_t rest = seconds - 60 * minutes;
    const int32_t tens = rest / 10;
    const int32_t digits[] = {minutes, tens, rest - 10 * tens};
    for (uint32_t k = 0; k < 3; k++) {
        const sprite_record s = sprite(r, timer_digits[k]);
        set_image(r, s, timer_digit_image + static_cast<uint32_t>(digits[k]));
        r.call(fn::show_sprite_tinted, s.addr(), 255u, 255u, 255u);
        place(s, timer_digit_x[k], 27);
    }
}

// Besides hiding the sprite, this returns the state to 0, which lets the next result in. Markers
// that rest at the left edge have no other way out in the code here.
void clear_result_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_result_marker);
    hide(sprite(r, result_marker));
    record(r).marker_state() = 0;
}

// Timed drills end when their time is up: drill 1 fails, drill 2 completes a level unless a
// target was missed.
void end_timed_drill(const routine& r, const practice_record& p) {
    uint32_t code = 0;
    if (drill(r) == 1) {
        code = time_up_code;
    } else if (drill(r) == 2) {
        p.lit_target() = -1;
        if (p.miss_count() != 0) {
            code = time_up_code;
        } else {
            p.practice_level() += 1;
            code = completed_code;
        }
    } else {
        return;
    }
    r.call(fn::set_result_marker_sprite, code);
    p.practice_flags() |= drill_over;
    start_practice_restart(r);
}

// The marker moves through states 1 (wait), 2 (slide in), 3 (rest) and 4 (slide out), then back to
// 0. Each running state writes the start lock again every frame.
void animate_marker(const routine& r, const practice_record& p) {
    const sprite_record s = sprite(r, result_marker);
    const uint8_t code = p.marker_result();
    switch (p.marker_state()) {
    case 1:
        ram::start_lock(r.rdram()) = 1;
        p.marker_hold() -= 1;
        if (p.marker_hold() == 0) {
            p.marker_state() = 2;
        }
        break;
    case 2:
        ram::start_lock(r.rdram()) = 1;
        s.x() = static_cast<int16_t>(s.x() - marker_step);
        if (s.x() <= 0) {
            p.marker_hold() = marker_middle_hold;
            p.marker_state() = 3;
            // The sound table has eight entries, and the stored code, not the clamped look row,
            // indexes it. Each entry is two bytes wide, hence the factor 2.
            r.require_index(code, marker_sound_count, "result code of the marker sound");
            r.call(sound::fn::request_sound, uint32_t{r.span<uint16_t>(marker_sounds + 2 * code, 1)[0].get()});
        }
        break;
    case 3:
        ram::start_lock(r.rdram()) = 1;
        // Hits and misses (codes 0 and 1) leave by themselves only in drill 2, where play goes on,
        // while the start code leaves in any drill. For other results the hold is not counted down
        // and the marker stays.
        if ((drill(r) == 2 && code < start_code) || code == start_code) {
            p.marker_hold() -= 1;
            if (p.marker_hold() == 0) {
                p.marker_state() = 4;
            }
        }
        break;
    case 4:
        ram::start_lock(r.rdram()) = 1;
        s.x() = static_cast<int16_t>(s.x() - marker_step);
        if (s.x() <= marker_gone_x) {
            p.marker_state() = 0;
        }
        break;
    default:
        break;
    }
}

void practice_frame_pre_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::practice_frame_pre_step);
    // The timer is drawn before the tick is taken, so it shows the value left by the previous
    // frame.
    r.call(fn::show_practice_timer);
    const practice_record p = record(r);
    if (kernel::ram::match_scene_mode(rdram) == 0) {
        if (p.time_left() != 0) {
            p.time_left() -= 1;
        }
        // Time that runs out during a marker does not end the drill yet: the ending waits until
        // the marker is back at state 0. Drill 0 is left out because it ends by shots, not by
        // time.
        if (p.marker_state() == 0 && drill(r) != 0 && p.time_left() == 0) {
            end_timed_drill(r, p);
        }
    }
    animate_marker(r, p);
}

} // namespace

routine_table practice_hud_routines() {
    // Routines with the rdram and context signature are listed here. Helpers that take a routine
    // are called directly and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_result_marker_sprite), US_ROUTINE(show_practice_score), US_ROUTINE(show_shots_left),
        US_ROUTINE(draw_practice_hud),        US_ROUTINE(show_practice_timer), US_ROUTINE(clear_result_marker),
        US_ROUTINE(practice_frame_pre_step),
    };
    return {match_practice_section, table};
}

} // namespace us::match::practice
