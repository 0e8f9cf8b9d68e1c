// The kicking drill of the practice module (section 10): one of five targets on the far goal line
// is lit at a time and the kicker answers with a kick in its direction; a round without a miss
// raises the level.
#include "practice_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match::practice {
namespace {

// Target i stands at the s16 pair {x, y} at 0x801EFFF0 + 4i, on the goal line.
using ram::target_spots;
// The ticks a target stays lit, one byte per level.
using ram::lit_ticks;
// The lit target a replay shows.
constexpr global<int16_t> replayed_lit_target{0x800C4394};
constexpr uint32_t target_flags = 0x04082052;
constexpr float target_z = 507.0f;
constexpr float target_scale = 0.23f;
constexpr uint8_t replay_hud = 3;

constexpr uint16_t kicked = 0x08;
constexpr uint16_t wrong_way = 0x40;
// Both outcomes of a kick at the current target; together they decide in the timer whether the
// round goes on.
constexpr uint16_t kick_marks = kicked | wrong_way;
constexpr uint16_t a_button = 0x8000;
constexpr uint16_t hit_sound = 312;
constexpr uint32_t success_code = 0;
constexpr uint32_t miss_code = 1;
constexpr uint32_t start_code = 2;
constexpr uint8_t level_without_round_limit = 6;
// Levels 0 to 5 use this limit, compared with aux_ticks, which the timer counts while a target is
// lit and between targets, but not while the drill is stopped.
constexpr int32_t round_ticks = 180;
// Still fits the signed 16-bit aux_ticks, so the comparison with it stays meaningful.
constexpr int32_t no_round_limit = 10000;

namespace target_state {
constexpr uint16_t between = 0;
constexpr uint16_t lit = 1;
constexpr uint16_t stopped = 2;
} // namespace target_state

namespace kicker_state {
constexpr uint16_t start = 0;
constexpr uint16_t counting_in = 1;
constexpr uint16_t waiting_for_marker = 2;
constexpr uint16_t ready = 3;
constexpr uint16_t kicking = 4;
constexpr uint16_t kicked = 5;
} // namespace kicker_state
constexpr uint16_t count_in_frames = 16;
constexpr uint32_t stand_animation = 81;
constexpr float quick_kick = 15.0f;
constexpr float stick_dead = 10.0f;

match_figure kicker_figure(const routine& r) { return team_figure(r, r.at(::us::ram::team_records, 0), 0); }
control_record first_control(const routine& r) { return r.at(::us::ram::control_records, 0); }
bool a_pressed(const routine& r) {
    // The pad record's halfword +4: the buttons of this frame.
    return (r.view<pad_record>(first_control(r).pad()).pressed() & a_button) != 0;
}

// Runs per target object and finds out whether it is the lit one by comparing its address with the
// word stored at the lit index. The replay index is taken over only while a target is lit in the
// record, so a lit_target of -1 keeps all five plain even in a replay. The range test has to come
// before the array access, which the && guarantees.
void kick_target_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_target_hook);
    const scene_object target = r.arg<scene_object>();
    const int16_t lit = record(r).lit_target();
    int32_t index = lit;
    if (lit >= 0 && scene3d::ram::pause_flag(rdram) != 0 && ram::hud_mode(rdram) == replay_hud) {
        index = replayed_lit_target(rdram);
    }
    // An index outside the five targets (none lit, or a replay value past them) lights none.
    const bool lit_here = index >= 0 && index < int32_t{drill_object_count} &&
                          r.at(drill_objects, static_cast<uint32_t>(index)) == target.addr();
    target.display_list() = lit_here ? lit_look : plain_look;
}

// Fills the object words that are still 0 and resets the look and hook of the ones that exist, so
// a repeated call makes no second set of targets.
void create_kick_targets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_kick_targets);
    for (uint32_t i = 0; i < drill_object_count; i++) {
        const mem_ref<uint32_t> word = r.at(drill_objects, i);
        if (word == 0) {
            // A full pool leaves the target out; the drill runs with the others.
            const uint32_t created = r.call(scene3d::fn::create_scene_object);
            if (created == 0) {
                continue;
            }
            word = created;
            const scene_object o = r.view<scene_object>(created);
            o.word_60_float() = 270.0f;
            o.word_64_float() = 0.0f;
            o.word_68_float() = 0.0f;
            o.scale_x() = target_scale;
            o.scale_y() = target_scale;
            o.scale_z() = target_scale;
            o.flags() |= target_flags;
            const mem_span<int16_t> spot = r.span<int16_t>(target_spots + 4 * i, 2);
            o.x() = float(spot[0].get());
            o.y() = float(spot[1].get());
            o.z() = target_z;
        }
        // Reached for new and for kept objects alike: a kept target may still show the lit look,
        // and its hook is installed again.
        const scene_object o = r.view<scene_object>(word);
        o.display_list() = plain_look;
        o.hook() = fn::kick_target_hook.addr.vram;
    }
}

// What a stick position turns into. The direction uses the same numbering 0 to 4 as lit_target,
// since kick_at_target compares the two directly.
struct kick_choice {
    uint32_t animation;
    int16_t direction;
    bool mirrored;
};

// Maps stick magnitude v and angle a to a kick. Below 10 the angle is ignored and direction 2
// results. Otherwise each quarter of the circle has its own direction, and two animations serve
// four directions through mirroring. The tests depend on their order: with v = 20 and a = 2.0 the
// first three angle tests fail, which leaves the quarter between half pi and pi, so direction 3,
// mirrored.
kick_choice choose_kick(float v, float a) {
    constexpr float three_half_pi = 4.712389f;
    constexpr float half_pi = 1.5707964f;
    if (v < stick_dead) {
        return {661, 2, false};
    }
    if (a >= pi_f && a < three_half_pi) {
        return {659, 4, true};
    }
    if (a >= three_half_pi) {
        return {659, 1, false};
    }
    if (a <= half_pi) {
        return {660, 0, false};
    }
    return {660, 3, true};
}

// Reads the stick at the moment of the kick and judges it against the target stored in the
// figure's halfword 0xCE, not against the target lit now. answer_target must therefore have
// written that halfword first.
void kick_at_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_at_target);
    const match_figure kicker = r.arg<match_figure>();
    // Cleared before each choice, because the flag is set again only for mirrored kicks; without
    // this an unmirrored kick would inherit it from the kick before.
    r.call(fn::clear_model_flag_0x10, kicker.addr());
    const control_record c = first_control(r);
    const kick_choice k = choose_kick(c.stick_magnitude(), c.screen_direction());
    if (k.mirrored) {
        r.call(fn::set_model_flag_0x10, kicker.addr());
    }
    const practice_record p = record(r);
    if (k.direction == figure_s16(r, kicker, 0xCE)) {
        // A target scores once: a second kick in the right direction finds kicked already set and
        // adds neither sound nor streak. A wrong_way mark also blocks the score.
        if ((p.practice_flags() & kick_marks) == 0) {
            p.practice_flags() |= kicked;
            r.call(sound::fn::request_sound, uint32_t{hit_sound});
            p.streak_count() += 1;
            r.call(fn::show_practice_score);
        }
    } else {
        p.practice_flags() |= wrong_way;
    }
    r.call(fn::set_animation, kicker.addr(), k.animation);
}

// Picks a target other than the current one and starts its time. A repeated draw is moved on by 1
// to 4 places around the five: with target 3 lit, a draw of 3 and then 2 gives 3 + 3 = 6, wrapped
// to 1. After a stop lit_target is -1, so the first draw stands.
void light_next_target(const routine& r, const practice_record& p) {
    auto next = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 5u));
    if (next == p.lit_target()) {
        next += static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 4u)) + 1;
        if (next >= 5) {
            next -= 5;
        }
    }
    p.lit_target() = static_cast<int16_t>(next);
    // The new target starts unanswered; if kicked stayed set, the timer would take it for a hit.
    // wrong_way is left alone here and is cleared in the stopped state.
    p.practice_flags() &= static_cast<uint16_t>(~kicked);
    p.target_state() = target_state::lit;
    // checked_level requires a level of 0 to 8 before the table is read.
    p.event_countdown() = r.span<uint8_t>(lit_ticks + checked_level(r), 1)[0].get();
}

// Moves the round through lit, between and stopped, one step per call, and stands still while
// match_scene_mode is not 0. A hit doesn't cut the lit time short, but a wrong kick without a hit
// does.
void step_kick_target_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_kick_target_timer);
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        return;
    }
    const practice_record p = record(r);
    switch (p.target_state()) {
    case target_state::lit:
        if ((p.practice_flags() & kick_marks) == wrong_way) {
            p.target_state() = target_state::between;
            break;
        }
        p.aux_ticks() += 1;
        p.event_countdown() -= 1;
        // A table byte of 20 keeps the target lit for 20 timer steps, the last one taking the
        // count from 1 to 0.
        if (p.event_countdown() < 1) {
            p.target_state() = target_state::between;
        }
        break;
    case target_state::between: {
        p.aux_ticks() += 1;
        // A kick chosen last frame is still to be carried out: the kicker's routine calls this
        // timer before its own state switch. Waiting one step lets that kick count, instead of
        // judging the target as missed.
        if ((p.practice_flags() & wrong_way) == 0 && kicker_figure(r).action_step() == kicker_state::kicking) {
            break;
        }
        // No hit by the end of the target's time, or a wrong kick alone, ends the round as a miss.
        // The level stays as it is.
        if ((p.practice_flags() & kicked) == 0) {
            p.lit_target() = -1;
            p.practice_flags() &= static_cast<uint16_t>(~kicked);
            p.target_state() = target_state::stopped;
            r.call(fn::set_result_marker_sprite, miss_code);
            break;
        }
        const int32_t limit = p.practice_level() < level_without_round_limit ? round_ticks : no_round_limit;
        // The limit is tested only between targets, so the last one lit plays out in full. At
        // level 2, aux_ticks of 180 still lights another target and 181 completes the round.
        if (p.aux_ticks() <= limit) {
            light_next_target(r, p);
        } else {
            p.lit_target() = -1;
            p.target_state() = target_state::stopped;
            p.practice_level() += 1;
            // Counts completed rounds; the single targets hit are counted in streak_count.
            p.hit_count() += 1;
            r.call(fn::set_result_marker_sprite, success_code);
        }
        break;
    }
    case target_state::stopped:
        if (p.marker_state() == 0) {
            p.target_state() = target_state::between;
            p.aux_ticks() = 0;
            // Setting kicked here stands in for a hit: the next step in the between state would
            // otherwise find no hit and report a miss before any target was lit. Clearing
            // wrong_way stops the old mistake from ending the new round.
            p.practice_flags() = static_cast<uint16_t>((p.practice_flags() & ~kick_marks) | kicked);
        }
        break;
    default:
        break;
    }
}

// Takes the lit target as the one the kick answers and kicks at once when the stick is pushed
// far enough; otherwise the kick follows next frame.
void answer_target(const routine& r, const match_figure& kicker, float enough) {
    // Must be stored before the call below, since kick_at_target reads it from the figure.
    figure_s16(r, kicker, 0xCE) = record(r).lit_target().get();
    if (first_control(r).stick_magnitude() >= enough) {
        r.call(fn::kick_at_target, kicker.addr());
        kicker.action_step() = kicker_state::kicked;
    } else {
        kicker.action_step() = kicker_state::kicking;
    }
}

// Drives the kicker, one state per call, with the target timer stepped first. The opening states
// count in and wait for the start marker; after that the figure moves between ready, kicking and
// kicked for as long as the drill runs.
void func_801EF01C_ovl_2C6860(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801EF01C_ovl_2C6860);
    const match_figure kicker = r.arg<match_figure>();
    r.call(fn::step_kick_target_timer);
    const practice_record p = record(r);
    switch (kicker.action_step()) {
    case kicker_state::start:
        r.call(fn::init_figure_motion_from_ratings, kicker.addr());
        kicker.facing() = pi_f;
        r.call(fn::set_animation_past_header, kicker.addr(), stand_animation);
        kicker.action_step() = kicker_state::counting_in;
        break;
    case kicker_state::counting_in: {
        const mem_ref<uint16_t> frames = figure_u16(r, kicker, 0xCC);
        frames += 1;
        if (frames >= count_in_frames) {
            r.call(fn::set_result_marker_sprite, start_code);
            kicker.action_step() = kicker_state::waiting_for_marker;
        }
        break;
    }
    case kicker_state::waiting_for_marker:
        if (p.marker_state() == 0) {
            // Lets the timer light the first target rather than report a miss. Setting
            // match_scene_mode to 0 on the next line is what releases the timer, from the next
            // call on.
            p.practice_flags() |= kicked;
            kernel::ram::match_scene_mode(rdram) = 0;
            kicker.action_step() = kicker_state::ready;
        }
        break;
    case kicker_state::ready:
        if (a_pressed(r)) {
            // From ready the stick must reach 15 for a kick in the same frame. At 12 the kick
            // waits a frame and uses the stick position read then; a repeat from the kicked state
            // needs just 10.
            answer_target(r, kicker, quick_kick);
        }
        break;
    case kicker_state::kicking:
        r.call(fn::kick_at_target, kicker.addr());
        kicker.action_step() = kicker_state::kicked;
        break;
    case kicker_state::kicked:
        // Another press of A answers again without waiting for the kick animation. Without a press
        // the figure returns to its stand once the model's status is 1.
        if (!a_pressed(r)) {
            if (r.view<match_model>(kicker.model()).status() == 1) {
                r.call(fn::set_animation, kicker.addr(), stand_animation);
                kicker.action_step() = kicker_state::ready;
            }
        } else {
            answer_target(r, kicker, stick_dead);
        }
        break;
    default:
        break;
    }
}

} // namespace

// The routines have internal linkage, so this table is how code outside the file gets at them. A
// new routine needs an entry here.
routine_table kicking_drill_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(kick_target_hook), US_ROUTINE(create_kick_targets),      US_ROUTINE(kick_at_target),
        US_ROUTINE(func_801EF01C_ovl_2C6860), US_ROUTINE(step_kick_target_timer),
    };
    return {match_practice_section, table};
}

} // namespace us::match::practice
