// The marking drill of the practice module (section 10): a ring on the ground follows the
// opponent the player has to mark; 90 frames inside it in a row succeed, and each success makes the
// runner faster and the ring smaller; from level 4 the marked role passes between two opponents.
#include "practice_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match::practice {
namespace {

constexpr global<uint32_t> marking_ring{0x801F00C4};
using ram::ring_scales;
using ram::runner_speeds;
// The ring takes the lit look while the player is outside and the plain look while inside.
constexpr uint32_t ring_outside_list = lit_look;
constexpr uint32_t ring_inside_list = plain_look;
constexpr uint32_t ring_flags = 0x04082052;
constexpr float ring_height = 0.1f;
// Radius at scale 1; the hook multiplies it by the ring's scale, so the drawn size and the tested
// size change together.
constexpr float ring_radius = 16.0f;
constexpr uint16_t streak_to_succeed = 90;
constexpr uint16_t streak_sound = 596;
constexpr uint8_t last_raised_level = 7;
constexpr uint8_t switching_level = 4;
// The expansion front end's slow-down value of the runner.
constexpr global<uint16_t> runner_slow_down{0x8012BA50};
constexpr uint16_t runner_pauses = 0x01;
constexpr uint16_t idle_flag = 0x08;
constexpr uint16_t sprint_flag = 0x80;
constexpr float arrival = 5.0f;
constexpr float slow_speed = 0.5f;
constexpr float sprint_speed = 2.3f;
constexpr uint32_t success_code = 0;
constexpr uint32_t completed_code = 4;

match_figure player_figure(const routine& r) { return team_figure(r, r.at(::us::ram::team_records, 0), 1); }
match_figure side1_figure(const routine& r, uint32_t i) { return team_figure(r, r.at(::us::ram::team_records, 1), i); }

// One four-byte float per level, with the level checked against the table's nine rows first.
float level_ring_scale(const routine& r) { return r.span<float>(ring_scales + 4 * checked_level(r), 1)[0]; }

// Creates the ring on the first call and afterwards sets up the same object for the current level.
// The record's marked_figure must be set beforehand, because the ring is placed at that figure's
// position.
void create_marking_ring(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_marking_ring);
    if (marking_ring(rdram) == 0) {
        // A full pool gives no ring; the drill then runs without one.
        const uint32_t created = r.call(scene3d::fn::create_scene_object);
        if (created == 0) {
            return;
        }
        marking_ring(rdram) = created;
        const scene_object o = r.view<scene_object>(created);
        o.flags() |= ring_flags;
        o.y() = ring_height;
    }
    const scene_object o = r.view<scene_object>(marking_ring(rdram));
    o.display_list() = ring_outside_list;
    const float scale = level_ring_scale(r);
    o.scale_x() = scale;
    o.scale_y() = scale;
    o.scale_z() = scale;
    const match_figure marked = r.view<match_figure>(record(r).marked_figure());
    o.x() = marked.pos_x().get();
    o.z() = marked.pos_z().get();
    o.y() = ring_height;
    o.hook() = fn::marking_ring_hook.addr.vram;
}

// Places the ring, then tests the player's distance from it and counts the streak. The ring has to
// move first, or the test would use the place it had before.
void marking_ring_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_ring_hook);
    const scene_object ring = r.arg<scene_object>();
    const practice_record p = record(r);
    const bool bypass = scene3d::ram::pause_flag(rdram) != 0;
    // A paused replay takes the position from the ground marker of control record 4 instead of the
    // marked figure.
    if (bypass && ram::hud_mode(rdram) == 3) {
        const scene_object followed = r.view<scene_object>(r.at(::us::ram::control_records, 4).ground_marker());
        ring.x() = followed.x().get();
        ring.z() = followed.z().get();
    } else {
        const match_figure marked = r.view<match_figure>(p.marked_figure());
        ring.x() = marked.pos_x().get();
        ring.z() = marked.pos_z().get();
    }
    const match_model m = r.view<match_model>(player_figure(r).model());
    const float d = r.call<float>(fn::get_distance_2d, ring.z().get(), ring.x().get(), r.span<float>(m.addr() + 0x58, 1)[0].get(),
                                  r.span<float>(m.addr() + 0x50, 1)[0].get());
    // Exactly on the edge counts as outside: at scale 1.5 the radius is 24, and a distance of 24
    // fails. Leaving the ring drops the streak to 0 even when match_scene_mode is not 0; only a
    // pause preserves it.
    if (!(ring.scale_x() * ring_radius > d)) {
        if (!bypass) {
            p.streak_count() = 0;
        }
        ring.display_list() = ring_outside_list;
        return;
    }
    ring.display_list() = ring_inside_list;
    // Inside the ring the look is still updated, but the streak grows only in running play.
    if (bypass || kernel::ram::match_scene_mode(rdram) != 0) {
        return;
    }
    p.streak_count() += 1;
    // Sounds on every third frame of the streak: 3, 6 and so on up to 90.
    if (p.streak_count() % 3 == 0) {
        r.call(sound::fn::request_sound, uint32_t{streak_sound});
    }
    if (p.streak_count() < streak_to_succeed) {
        return;
    }
    // Sets match_scene_mode to a nonzero phase, so the test above stops the count and the same
    // stay in the ring can't succeed twice.
    start_practice_restart(r);
    p.hit_count() += 1;
    // Levels 0 to 6 move up by one; a success at level 7 sets drill_over and leaves the level
    // alone.
    if (p.practice_level() < last_raised_level) {
        r.call(fn::set_result_marker_sprite, success_code);
        p.practice_level() += 1;
    } else {
        r.call(fn::set_result_marker_sprite, completed_code);
        p.practice_flags() |= drill_over;
    }
}

// Blends the level's two speeds: a slow-down of 0 gives the high one, 256 the low one. The factor
// 0.00390625 is 1/256. With a pair of 1.0 and 3.0 and a slow-down of 64 the result is 192 * 2 /
// 256 + 1 = 2.5.
void get_runner_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_runner_speed);
    const mem_span<float> pair = r.span<float>(runner_speeds + 8 * checked_level(r), 2);
    const float low = pair[0];
    const float high = pair[1];
    const float v = float(runner_slow_down(rdram).get());
    r.ret((256.0f - v) * (high - low) * 0.00390625f + low);
}

int16_t step_50(bool positive) { return positive ? 50 : -50; }

// Steers the runner: it may pass on the marked role, picks a new point when the present one is
// reached, and sets the speed for this call. Outside running play it only sets the two facing
// angles and the idle flag.
void run_practice_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_practice_control);
    const match_figure runner = r.arg<match_figure>();
    const practice_record p = record(r);
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        runner.target_angle() = 0.0f;
        runner.control_flags() |= idle_flag;
        player_figure(r).target_angle() = pi_f;
        return;
    }
    if (p.practice_level() >= switching_level) {
        if (p.event_countdown() < 1) {
            // The random part keeps the next change of role from coming at a fixed interval.
            p.event_countdown() = static_cast<int16_t>(150 + r.call<uint32_t>(scene3d::fn::get_random_below, 60u));
            r.call(fn::find_next_ranked_active_player, runner.addr());
            // The role alternates between figures 9 and 10 of side 1: a runner in slot 10 hands it
            // to 9, any other to 10. The 30 slow ticks begin in this same call, which gives the
            // player time to reach the new figure.
            p.marked_figure() = side1_figure(r, runner.slot() == 10 ? 9 : 10).addr();
            p.slow_start_ticks() = 30;
        } else {
            p.event_countdown() -= 1;
        }
    }
    r.call(fn::update_player_target_bearing, runner.addr());
    if (runner.target_distance() < arrival) {
        // One random word decides the whole step: bits 4 and 5 the pause, bits 2 and 3 which axes
        // move, bits 0 and 1 the directions.
        const uint16_t w = ram::step_random(rdram);
        if ((p.practice_flags() & runner_pauses) == 0) {
            if ((w & 0x30) != 0) {
                const auto extra = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 10u));
                // The slow-down is divided as an integer before the conversion: a draw of 5 and a
                // slow-down of 20 give 15 + 2 = 17 slow ticks.
                p.aux_ticks() = static_cast<int16_t>(trunc_w(float(10 + extra) + float(runner_slow_down(rdram) / 8)));
                p.practice_flags() |= runner_pauses;
            }
        } else {
            // Reaching a point with the flag set clears it, so two slow legs don't follow each
            // other directly.
            p.practice_flags() &= static_cast<uint16_t>(~runner_pauses);
        }
        int32_t z = runner.target_z();
        int32_t x = runner.target_x();
        if ((w & 4) != 0) {
            z += step_50((w & 1) != 0);
            x += step_50((w & 2) != 0);
        } else if ((w & 8) != 0) {
            z += step_50((w & 1) != 0);
        } else {
            x += step_50((w & 2) != 0);
        }
        // Keeps the points within 150 to 350 in z and -150 to 150 in x. Taking off 100 turns the
        // step of 50 around: from 350 a step to 400 becomes 300.
        if (z > 350) {
            z -= 100;
        }
        if (z < 150) {
            z += 100;
        }
        if (x > 150) {
            x -= 100;
        }
        if (x < -150) {
            x += 100;
        }
        runner.target_z() = static_cast<int16_t>(z);
        runner.target_x() = static_cast<int16_t>(x);
    }
    float speed = 0.0f;
    // The slow start comes first and leaves aux_ticks untouched, so a pending pause isn't used up
    // during it. Once aux_ticks is 0 the runner is back at full speed, although runner_pauses
    // stays set until the next point.
    if (p.slow_start_ticks() != 0) {
        p.slow_start_ticks() -= 1;
        speed = slow_speed;
    } else if ((p.practice_flags() & runner_pauses) != 0 && p.aux_ticks() != 0) {
        p.aux_ticks() -= 1;
        speed = slow_speed;
    } else {
        speed = r.call<float>(fn::get_runner_speed);
    }
    runner.speed_limit() = speed;
    if (speed >= sprint_speed) {
        runner.control_flags() |= sprint_flag;
    }
}

// Keeps a second figure 80 units to the side of the marked one, following its current position
// rather than its target point.
void step_practice_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_practice_figure);
    const match_figure f = r.arg<match_figure>();
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        f.control_flags() |= idle_flag;
        return;
    }
    const match_figure marked = r.view<match_figure>(record(r).marked_figure());
    f.target_z() = static_cast<int16_t>(trunc_w(marked.pos_z().get()));
    // The side is opposite to the sign of the runner's target: with target_x 50 and pos_x 20 the
    // figure heads for -60. A target_x of 0 takes the +80 side.
    f.target_x() = static_cast<int16_t>(trunc_w(marked.target_x() > 0 ? marked.pos_x() - 80.0f : marked.pos_x() + 80.0f));
    r.call(fn::update_player_target_bearing, f.addr());
    const float d = f.target_distance();
    // Slows down near the target without a jump in speed: 1.5 beyond 40, 1.0 at 20 and 0.5 at 0.
    f.speed_limit() = d > 40.0f ? 1.5f : 0.5f + (1.5f - 0.5f) * d / 40.0f;
    // Two radii prevent stop-and-go: a standing figure stays until its target is at least 30 away,
    // a moving one carries on until it is within 5.
    f.arrival_radius() = f.speed() == 0.0f ? 30.0f : 5.0f;
    if (f.target_distance() < f.arrival_radius()) {
        f.control_flags() |= idle_flag;
    }
}

} // namespace

routine_table marking_drill_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_marking_ring), US_ROUTINE(marking_ring_hook),    US_ROUTINE(get_runner_speed),
        US_ROUTINE(run_practice_control), US_ROUTINE(step_practice_figure),
    };
    return {match_practice_section, table};
}

} // namespace us::match::practice
