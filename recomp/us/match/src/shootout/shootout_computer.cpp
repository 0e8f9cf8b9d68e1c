// The shoot-out's computer players (section 52): like a human they act through their input
// words. The steering record turns a target into stick values each frame, speeding up and
// slowing down on a ramp; the computer kicker chooses where to shoot by its precision (pulling
// wide and high shots in, sometimes aiming for a corner, shooting away from a goalkeeper who has
// moved off the centre), hides its marker from skill level 2 on and shoots when its timer ends.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

namespace {

constexpr float stick_from_x = 1.81818f;
constexpr float stick_from_y = 3.63636f;
constexpr int32_t stick_reach = 80;
constexpr float arrival_steps_squared = 2.25f;
constexpr int32_t wobble_spread = 200;
constexpr float wobble = 0.0001f;
constexpr float aim_base_y = 13.0f;
constexpr float post_x = 36.0f;
constexpr float bar_y = 24.5f;
constexpr int32_t precise = 75;
constexpr float corner_x = 35.65f;
constexpr float corner_y = 24.15f;
constexpr float keeper_off_centre = 10.0f;

uint32_t draw_below(const routine& r, uint32_t n) { return r.rem(console_draw(r), n); }

// The ramp swings the speed between its lowest share and full speed.
void step_ramp(const aim_mover& m) {
    float factor = m.ramp(0) + m.ramp(1);
    if (factor >= 1.0f) {
        factor = 1.0f;
        if (m.ramp(1) > 0.0f) {
            m.ramp(1) = -m.ramp(1);
        }
    } else if (factor <= m.lowest_ramp()) {
        factor = m.lowest_ramp();
        if (m.ramp(1) < 0.0f) {
            m.ramp(1) = -m.ramp(1);
        }
    }
    m.ramp(0) = factor;
}

// Wide or high values are pulled back to the edge; now and then only partly, by the precision.
float pull_in(const routine& r, float excess, float precision) {
    return console_draw(r) % 7 == 0 ? excess * precision : excess;
}

} // namespace

void aim_point_to_stick(float x, float y, const aim_block& a, const shootout_actor& actor) {
    const int32_t sx = std::clamp(trunc_w((x - a.base_x()) * stick_from_x), -stick_reach, stick_reach);
    // The sideways stick works the other way round when the goal plane is at positive z.
    actor.stick_x() = static_cast<int16_t>(a.goal_plane_z() > 0.0f ? -sx : sx);
    actor.stick_y() = static_cast<int16_t>(trunc_w((y - a.base_y()) * stick_from_y));
}

// Returns true when the caller should pick a new target: the aim has arrived within 1.5 steps, or
// the target lies beyond the lateral limit and the aim is held where it is. Otherwise the aim goes
// one step towards the target. The result is written as stick values, not into the aim block.
bool steer_aim_towards_target(const routine& r, const aim_mover& m, const aim_block& a, const shootout_actor& actor) {
    const float step = m.speed() * m.ramp(0);
    const float tx = m.target(0), ty = m.target(1);
    const float dx = tx - a.aim_x(), dy = ty - a.aim_y();
    float wanted_x = tx, wanted_y = ty;
    bool new_target = true;
    if (dx * dx + dy * dy > arrival_steps_squared * step * step) {
        const float from_base = tx - a.base_x();
        if (from_base > a.lateral_limit() || from_base < -a.lateral_limit()) {
            wanted_x = a.aim_x();
            wanted_y = a.aim_y();
        } else {
            const float spread = static_cast<float>(shootout_random_spread(r, wobble_spread));
            const float angle = r.call<float>(engine::fn::atan2_by_table, dy, dx) * (1.0f + spread * wobble);
            wanted_x = a.aim_x() + step * r.call<float>(os::fn::cosf, angle);
            wanted_y = a.aim_y() + step * r.call<float>(os::fn::sinf, angle);
            new_target = false;
        }
        step_ramp(m);
    }
    aim_point_to_stick(wanted_x, wanted_y, a, actor);
    return new_target;
}

// Sets only the target; steer_aim_towards_target moves the aim there on later calls. The stages
// run in order, each on the result of the one before: random point, pull towards the frame,
// corner, switch of side.
void choose_computer_shot(const routine& r, const shootout_actor& kicker, uint32_t keeper) {
    const aim_mover m = kicker.kicker_mover();
    const aim_block a = kicker.aim();
    const float precision = m.precision();
    const int32_t s = trunc_w(precision * 100.0f);
    float x = static_cast<float>(shootout_random_spread(r, trunc_w(a.lateral_limit() * 1000.0f))) * 0.001f;
    float y = static_cast<float>(shootout_random_spread(r, trunc_w((a.reach_half_height() + aim_base_y) * 1000.0f))) * 0.001f +
              aim_base_y;
    if (a.lowest_y() >= y) {
        y = a.lowest_y();
    }
    const float half_w = a.reach_half_width(), half_h = a.reach_half_height();
    if (x - post_x > 0.0f || x + post_x < 0.0f) {
        x -= pull_in(r, x - post_x > 0.0f ? x - post_x : x + post_x, precision);
        if (s >= precise && draw_below(r, 3) < 2) {
            x = x >= 0.0f ? x - 0.5f * half_w : x + 0.5f * half_w;
        }
    }
    if (y - bar_y > 0.0f) {
        y -= pull_in(r, y - bar_y, precision);
        if (s >= precise && draw_below(r, 3) < 2) {
            y -= 0.5f * half_h;
        }
    }
    // Draws 0 to 25 of 101 pass, so about a quarter of the targets chosen during the run-up go for
    // a corner or an edge.
    if ((kicker.flags() & shootout_actor::running_up) != 0 && draw_below(r, 101) < 26) {
        const float low = a.lowest_y() + a.catch_half_height() + 0.5f;
        // 0 is a high corner, 1 a low one and 2 a post at the height already chosen; 3 and 4 keep
        // x and go low or high. Only the first three draw a side.
        const uint32_t corner = draw_below(r, 5);
        if (corner == 3) {
            y = low;
        } else if (corner == 4) {
            y = corner_y;
        } else {
            x = corner_x;
            if (corner == 0) {
                y = corner_y;
            } else if (corner == 1) {
                y = low;
            }
            if ((console_draw(r) & 1) != 0) {
                x = -corner_x;
            }
        }
    }
    m.target(0) = x;
    m.target(1) = y;
    // With no goalkeeper address neither the check nor its draw takes place. At precision 0.75, 76
    // of the 201 draws pass; a target at x 20 with the goalkeeper at 12 then becomes -20.
    if (keeper != 0 && static_cast<int32_t>(draw_below(r, 201)) <= s) {
        const float keeper_x = r.view<shootout_actor>(keeper).position(0);
        if ((keeper_x > keeper_off_centre && m.target(0) > 0.0f) || (keeper_x < -keeper_off_centre && m.target(0) < 0.0f)) {
            m.target(0) = -m.target(0);
        }
    }
}

// The height spread is 13 less the reach, where choose_computer_shot uses 13 plus the reach. The
// point is not clamped here; steering asks for another if it lies too far sideways.
void choose_keeper_guess(const routine& r, const shootout_actor& keeper) {
    const aim_block a = keeper.aim();
    const aim_mover m = keeper.keeper_mover();
    const float x = static_cast<float>(shootout_random_spread(r, trunc_w(a.lateral_limit() * 1000.0f))) * 0.001f;
    const float y =
        static_cast<float>(shootout_random_spread(r, trunc_w((aim_base_y - a.reach_half_height()) * 1000.0f))) * 0.001f +
        aim_base_y;
    m.target(0) = x;
    m.target(1) = y;
}

} // namespace shootout

namespace {

using namespace shootout;

// The computer goalkeeper: its sideways bursts before the kick, its read of the shot at the
// kick and its reaction time after it.
constexpr uint16_t keeper_step_one_way = 0x10;
constexpr uint16_t keeper_step_other_way = 0x2000;
constexpr uint16_t keeper_dive = 0x8000;
constexpr float keeper_follow_distance = 15.0f;
constexpr float keeper_line_half_width = 10.0f;
// Three limits on the running count of sideways steps: past 10 a burst ends, past 15 the
// goalkeeper no longer follows the aim further that way, and past 20 a burst drawn at random is
// turned back.
constexpr int16_t keeper_step_limit = 10;
constexpr int16_t keeper_far_steps = 20;
constexpr int16_t keeper_follow_far = 15;

void clamp_keeper_guess(const aim_mover& m, const aim_block& a) {
    const float limit = a.lateral_limit();
    if (m.target(0) >= limit) {
        m.target(0) = limit;
    } else if (m.target(0) <= -limit) {
        m.target(0) = -limit;
    }
    if (m.target(1) >= a.highest_y()) {
        m.target(1) = a.highest_y().get();
    } else if (m.target(1) <= a.lowest_y()) {
        m.target(1) = a.lowest_y().get();
    }
}

// The kicker's aim point as the goalkeeper sees it, scaled by its precision.
void target_kicker_aim(const aim_mover& m, const shootout_actor& kicker, float scale) {
    m.target(0) = kicker.aim().aim_x() * scale;
    m.target(1) = kicker.aim().aim_y() * scale;
}

void follow_or_guess(const routine& r, const shootout_actor& keeper, const shootout_actor& kicker) {
    const aim_mover m = keeper.keeper_mover();
    if (draw_below(r, 101) <= 50) {
        target_kicker_aim(m, kicker, m.precision());
        clamp_keeper_guess(m, keeper.aim());
    } else {
        choose_keeper_guess(r, keeper);
    }
}

// The dive's aim jumps to the target the goalkeeper settled on.
void jump_to_target(const shootout_actor& keeper) {
    const aim_mover m = keeper.keeper_mover();
    const aim_block a = keeper.aim();
    clamp_keeper_guess(m, a);
    a.aim_x() = m.target(0).get();
    a.aim_y() = m.target(1).get();
    aim_point_to_stick(m.target(0), m.target(1), a, keeper);
}

// Ends in one of four ways: the kicker's kept aim at level 0, a read of its present aim, a new
// guess, or the old target approached at a changed pace.
void choose_keeper_response(const routine& r, const shootout_actor& keeper, const shootout_actor& kicker, int8_t level) {
    const aim_mover m = keeper.keeper_mover();
    if (level == 0) {
        m.target(0) = kicker.frames().kept_aim(0).get();
        m.target(1) = kicker.frames().kept_aim(1).get();
        jump_to_target(keeper);
        return;
    }
    // The generator is run on by a number of draws it chooses itself.
    const uint32_t skipped = draw_below(r, 1000);
    for (uint32_t i = 0; i < skipped; i++) {
        console_draw(r);
    }
    // The same 26 passing draws weigh more in a smaller range: about 28 percent at level 3, 30 at
    // level 4 and 26 elsewhere.
    const uint32_t range = level == 3 ? 93 : (level == 4 ? 86 : 101);
    if (draw_below(r, range) <= 25) {
        const int32_t p = trunc_w(m.precision() * 100.0f);
        // At precision 0.75 the draws 76 to 110 give the scaled aim and 0 to 75 the exact one, so
        // a higher precision reads the aim exactly more often.
        target_kicker_aim(m, kicker, p < static_cast<int32_t>(draw_below(r, 111)) ? m.precision().get() : 1.0f);
        jump_to_target(keeper);
        return;
    }
    if (draw_below(r, 101) <= 50) {
        choose_keeper_guess(r, keeper);
        return;
    }
    const uint32_t speed_draw = draw_below(r, 101);
    if (speed_draw <= 33) {
        m.speed() *= 1.25f;
    } else if (speed_draw >= 67) {
        m.speed() *= 0.75f;
    }
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t d = draw_below(r, 101);
        if (d <= 33) {
            m.ramp(i) *= 1.5f;
        } else if (d >= 67) {
            m.ramp(i) = 0.75f;
        }
    }
}

void choose_shuffle(const routine& r, const shootout_state& s, const shootout_actor& keeper,
                    const shootout_actor& kicker) {
    const aim_mover m = keeper.keeper_mover();
    const int32_t t = 100 - trunc_w(m.precision() * 100.0f);
    const int16_t offset = m.sideways_steps();
    uint8_t side = 0;
    int32_t frames = 0;
    if (static_cast<int32_t>(draw_below(r, 201)) > t) {
        if (static_cast<int32_t>(draw_below(r, 201)) > t) {
            frames = 10 + static_cast<int32_t>(draw_below(r, 20));
        } else {
            if (offset > keeper_far_steps) {
                side = 2;
            } else if (offset < -keeper_far_steps) {
                side = 1;
            } else {
                side = draw_below(r, 1000) < 500 ? 1 : 2;
            }
            frames = 5 + static_cast<int32_t>(draw_below(r, 5));
        }
    } else {
        const float d = kicker.aim().aim_x() - keeper.position(0);
        const bool plus_z = (s.flags() & shootout_state::goal_at_plus_z) != 0;
        if (d > keeper_follow_distance) {
            side = plus_z ? 2 : 1;
        } else if (d < -keeper_follow_distance) {
            side = plus_z ? 1 : 2;
        }
        if ((side == 2 && offset < -keeper_follow_far) || (side == 1 && offset > keeper_follow_far)) {
            side = 0;
        }
        frames = 5 + static_cast<int32_t>(r.rem(console_draw(r), static_cast<uint32_t>(trunc_w(m.precision() * 10.0f))));
    }
    // The side is kept between calls in a byte of its own, while the length goes into the mover's
    // timer; run_keeper_shuffle uses both on the calls that follow.
    s52::ram::keeper_shuffle_side(r.rdram()) = side;
    m.timer() = static_cast<int16_t>(frames);
}

void run_keeper_shuffle(const routine& r, const shootout_state& s, const shootout_actor& keeper,
                        const shootout_actor& kicker) {
    const aim_mover m = keeper.keeper_mover();
    if (m.timer() < 1) {
        choose_shuffle(r, s, keeper, kicker);
        return;
    }
    const uint8_t side = s52::ram::keeper_shuffle_side(r.rdram());
    if (side == 1) {
        keeper.held() |= keeper_step_one_way;
        m.sideways_steps() += 1;
    } else if (side == 2) {
        keeper.held() |= keeper_step_other_way;
        m.sideways_steps() -= 1;
    }
    m.timer() -= 1;
    const float x = keeper.position(0);
    const int16_t offset = m.sideways_steps();
    if (x > keeper_line_half_width || x < -keeper_line_half_width || offset > keeper_step_limit ||
        offset < -keeper_step_limit) {
        m.timer() = 0;
    }
}

// Steers first, in every phase, then acts on where the kick stands: shuffling before it, following
// during the run-up, a response when the ball is struck, and a countdown to the dive while the
// ball moves. A target picked here is steered to from the next call, except where jump_to_target
// sets the stick at once.
void run_computer_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_computer_keeper);
    const shootout_state s = state_arg(r);
    const shootout_actor keeper = s.keeper();
    const shootout_actor kicker = s.kicker();
    const aim_mover m = keeper.keeper_mover();
    const bool new_target = steer_aim_towards_target(r, m, keeper.aim(), keeper);
    const uint16_t flags = s.flags();
    if ((flags & shootout_state::kick_running) == 0) {
        if (new_target) {
            choose_keeper_guess(r, keeper);
        }
        run_keeper_shuffle(r, s, keeper, kicker);
    } else if ((flags & shootout_state::ball_kicked) != 0) {
        choose_keeper_response(r, keeper, kicker, s.skill_level());
        // The reaction time is the part of the flight that the precision leaves over: 40 steps at
        // precision 0.75 give 10 frames.
        m.timer() = static_cast<int16_t>(trunc_w(static_cast<float>(s.ball().flight_steps()) * (1.0f - m.precision())));
        // Cleared so that the response is chosen once; left set, it would be redrawn and the timer
        // restarted on every call.
        s.flags() &= static_cast<uint16_t>(~shootout_state::ball_kicked);
    } else if ((s.ball().flags() & shootout_ball::moving) == 0) {
        if ((kicker.flags() & shootout_actor::running_up) != 0 && new_target) {
            follow_or_guess(r, keeper, kicker);
        }
    } else {
        if (m.timer() > 0 && (flags & shootout_state::paused) == 0) {
            m.timer() -= 1;
        }
        // The timer goes on to -1 with the press, a value neither test accepts, so the dive is
        // pressed once. A timer that reaches 0 just above dives in the same call.
        if (m.timer() == 0) {
            keeper.pressed() |= keeper_dive;
            m.timer() -= 1;
        }
    }
}

constexpr uint32_t computer_section = 52;
constexpr int8_t hides_marker_from = 2;
constexpr uint16_t strong_shot = 0x8;
constexpr uint16_t placed_shot = 0x4;
constexpr uint16_t hide_marker = 0x10;

void clear_aim_mover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_aim_mover);
    const aim_mover m = r.arg<aim_mover>();
    const mem_span<uint32_t> words = r.span<uint32_t>(m.addr(), 7);
    for (uint32_t i = 0; i < 7; i++) {
        words[i] = 0;
    }
    m.timer() = 0;
    m.sideways_steps() = 0;
}

void run_computer_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_computer_kicker);
    const shootout_state s = state_arg(r);
    const shootout_actor k = s.kicker();
    const aim_mover m = k.kicker_mover();
    if (steer_aim_towards_target(r, m, k.aim(), k)) {
        choose_computer_shot(r, k, s.keeper().addr());
    }
    const int8_t level = s.skill_level();
    if ((k.flags() & shootout_actor::running_up) != 0) {
        // Asked for only while the marker still shows, so the bit is no longer set here once
        // marker_hidden is.
        if (level >= hides_marker_from && (k.flags() & shootout_actor::marker_hidden) == 0) {
            k.toggles() |= hide_marker;
        }
        return;
    }
    if ((s.flags() & shootout_state::paused) == 0) {
        m.timer() = static_cast<int16_t>(m.timer() - 1);
    }
    // The bit is set again each frame until the run-up begins.
    if (m.timer() <= 0) {
        // A draw from 0 to 99 must exceed the level's threshold: at a threshold of 60, 39 draws in
        // 100 set strong_shot and 61 placed_shot. The skill level is the index, so it must lie
        // within the table.
        const int32_t threshold = r.at(s52::ram::shot_choice_thresholds, static_cast<uint32_t>(static_cast<int32_t>(level)));
        k.toggles() |= static_cast<int32_t>(draw_below(r, 100)) > threshold ? strong_shot : placed_shot;
    }
}

} // namespace

routine_table shootout_computer_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_computer_kicker),
        US_ROUTINE(run_computer_keeper),
        US_ROUTINE(clear_aim_mover),
    };
    return {computer_section, table};
}

} // namespace us::match
