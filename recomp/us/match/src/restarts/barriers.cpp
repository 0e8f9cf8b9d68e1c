// In a dead-ball phase a loose ball bounces off the fixed barrier panels around the pitch: the
// first panel its last frame crossed between heights 1.4 and 9, once per panel.
#include "us_match/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

// Each run tests the ball's last movement, from its reference position to its current one, against
// integer panel records and handles at most one hit. A called routine finds where the movement's
// line meets a panel's plane; the checks here then confine that point to the panel and to the
// movement. A hit redirects, moves and slows the ball, and sets a bit in hit_mask, which persists
// between runs.
constexpr uint32_t barrier_count = 11;
constexpr uint32_t barrier_size = 12;
constexpr global<uint16_t> hit_mask{0x802DBDF2};
constexpr float lowest = 1.4f;
constexpr float highest = 9.0f;
constexpr float strong_rumble_speed = 7.0f;
constexpr float weak_rumble_speed = 4.0f;
constexpr float kept_speed = 0.4f;
constexpr uint16_t flight = 2;
constexpr uint16_t rolling = 3;

bool barriers_off(uint8_t mode) { return mode == 4 || mode == 5 || mode == 9; }

void bounce_ball_off_barriers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bounce_ball_off_barriers);
    const match_ball b = ball(r);
    const uint16_t state = b.state();
    if (barriers_off(kernel::ram::match_mode(rdram)) || (state != flight && state != rolling)) {
        return;
    }
    const mem_span<int16_t> panels = r.span<int16_t>(ram::barrier_records.addr, barrier_count * barrier_size / 2);
    const recomp::StackFrame local(ctx, 12);
    for (uint32_t m = 0; m < barrier_count; m++) {
        if ((hit_mask(rdram) & (1u << m)) != 0) {
            continue;
        }
        // A record is six 16-bit values: four plane coefficients, then the panel's lower and upper
        // ends. Panel 2 therefore starts at index 2 * 12 / 2 = 12.
        const uint32_t p = m * barrier_size / 2;
        const int16_t c = panels[p + 2];
        const uint32_t met = r.call(fn::intersect_line_with_plane, static_cast<float>(panels[p]),
                                    static_cast<float>(panels[p + 1]), static_cast<float>(c),
                                    static_cast<float>(panels[p + 3]), b.reference_x().addr(), b.addr(), local.addr());
        if (met == 0) {
            continue;
        }
        const mem_span<float> at = r.span<float>(local.addr(), 3);
        const float x = at[0];
        const float y = at[1];
        const float z = at[2];
        // A non-zero third coefficient marks a panel that runs along x and is crossed in z;
        // otherwise the two axes swap roles.
        const float along = c != 0 ? x : z;
        const float lower = panels[p + 4];
        const float upper = panels[p + 5];
        // Both the crossing height and the ball's present height must reach 1.4, so a ball that
        // crossed at 1.5 but is now at 1.3 passes through.
        if (y < lowest || y > highest || along < lower || along > upper || b.pos_y() < lowest) {
            continue;
        }
        const float previous = c != 0 ? b.reference_z().get() : b.reference_x().get();
        const float now = c != 0 ? b.pos_z().get() : b.pos_x().get();
        if (r.call(fn::is_value_between, c != 0 ? z : x, previous, now) == 0) {
            continue;
        }
        const float vx = b.vel_x();
        const float vz = b.vel_z();
        // Only the velocity component across the panel changes sign, so the ball keeps its motion
        // along it.
        b.direction() = c != 0 ? r.call<float>(engine::fn::atan2_by_table, vx, -vz)
                               : r.call<float>(engine::fn::atan2_by_table, -vx, vz);
        const uint32_t toucher = r.call(fn::get_credited_toucher);
        // Speed is read before the slowdown below: a ball arriving at 7 gets the strong rumble and
        // leaves at 2.8.
        const float speed = b.speed();
        const uint16_t strength = static_cast<uint16_t>(trunc_w(ram::rumble_strength(rdram).get()));
        if (speed >= strong_rumble_speed) {
            r.call(fn::rumble_player_controller, toucher, strength, uint16_t{0});
        } else if (speed >= weak_rumble_speed) {
            r.call(fn::rumble_player_controller, toucher, strength, uint16_t{1});
        }
        b.pos_x() = x;
        b.pos_y() = y;
        b.pos_z() = z;
        b.speed() = b.speed() * kept_speed;
        // Skipped panels never get here, so their bits stay clear and they can still be hit on a
        // later run.
        hit_mask(rdram) |= static_cast<uint16_t>(1u << m);
        return;
    }
}

} // namespace

routine_table barrier_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(bounce_ball_off_barriers),
    };
    return {match_motion_section, table};
}

} // namespace us::match
