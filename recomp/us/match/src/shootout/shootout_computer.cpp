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
    actor.stick_x() = static_cast<int16_t>(a.goal_plane_z() > 0.0f ? -sx : sx);
    actor.stick_y() = static_cast<int16_t>(trunc_w((y - a.base_y()) * stick_from_y));
}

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
    if ((kicker.flags() & shootout_actor::running_up) != 0 && draw_below(r, 101) < 26) {
        const float low = a.lowest_y() + a.catch_half_height() + 0.5f;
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
    if (keeper != 0 && static_cast<int32_t>(draw_below(r, 201)) <= s) {
        const float keeper_x = r.view<shootout_actor>(keeper).position(0);
        if ((keeper_x > keeper_off_centre && m.target(0) > 0.0f) || (keeper_x < -keeper_off_centre && m.target(0) < 0.0f)) {
            m.target(0) = -m.target(0);
        }
    }
}

} // namespace shootout

namespace {

using namespace shootout;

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
        if (level >= hides_marker_from && (k.flags() & shootout_actor::marker_shown) == 0) {
            k.toggles() |= hide_marker;
        }
        return;
    }
    if ((s.flags() & shootout_state::paused) == 0) {
        m.timer() = static_cast<int16_t>(m.timer() - 1);
    }
    // The bit is set again each frame until the run-up begins.
    if (m.timer() <= 0) {
        const int32_t threshold = r.at(s52::ram::shot_choice_thresholds, static_cast<uint32_t>(static_cast<int32_t>(level)));
        k.toggles() |= static_cast<int32_t>(draw_below(r, 100)) > threshold ? strong_shot : placed_shot;
    }
}

} // namespace

routine_table shootout_computer_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_computer_kicker),
        US_ROUTINE(clear_aim_mover),
    };
    return {computer_section, table};
}

} // namespace us::match
