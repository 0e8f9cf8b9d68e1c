// Pitch orientation and region tests: positions in the frame of the end a team attacks, the
// halves, the penalty-area rectangles, the team's bearing to the ball, the ball-path step where
// a falling ball passes a height, and counts of a team's active figures.
#include "us_match/routines.hpp"

#include <cmath>

#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// Divisor for get_rotated_slot_index, so the results there run from 0 to 10.
constexpr uint32_t rotation_modulus = 11;

// Passes z, the axis the teams attack along, to oriented(); get_sideways_position does the same
// with x. The sign therefore depends on the figure's team, not on the figure alone.
void get_forward_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_forward_position);
    const match_figure f = r.arg<match_figure>();
    r.ret(oriented(team_of(r, f), f.pos_z()));
}

void get_sideways_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_sideways_position);
    const match_figure f = r.arg<match_figure>();
    r.ret(oriented(team_of(r, f), f.pos_x()));
}

// Shared body of the two entry points below. Each builds the routine with its own fn entry and
// passes it in, so arguments are read and the result returned through that caller's context.
void orient_value(const routine& r) {
    const auto [f, value] = r.args<match_figure, float>();
    r.ret(oriented(team_of(r, f), value));
}
void orient_coordinate_for_team(uint8_t* rdram, recomp_context* ctx) {
    orient_value(routine(rdram, ctx, fn::orient_coordinate_for_team));
}
void orient_coordinate_for_team_2(uint8_t* rdram, recomp_context* ctx) {
    orient_value(routine(rdram, ctx, fn::orient_coordinate_for_team_2));
}

// A team attacking plus z has its own half at negative z, the other team at positive z. At z = -5
// the result is 1 for the first and 0 for the second.
void is_in_own_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_in_own_half);
    const match_figure f = r.arg<match_figure>();
    const float z = f.pos_z();
    // The half-way line itself belongs to neither half.
    r.ret(attacks_plus_z(team_of(r, f)) ? (z < 0.0f ? 1 : 0) : (z > 0.0f ? 1 : 0));
}

void get_oriented_x_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_oriented_x_offset);
    const auto [f, value_addr] = r.args<match_figure, uint32_t>();
    // The second argument is the address of a float in game memory, not the float itself.
    const float value = r.span<float>(value_addr, 1)[0];
    // The difference is made whole before the sign is chosen, so both directions give the same
    // magnitude. With a value of 10.7 and pos_x 3.0, 7.7 becomes 7, and the result is 7 or, as a
    // signed word, -7. Negating as unsigned wraps instead of overflowing.
    const uint32_t offset = static_cast<uint32_t>(trunc_w(value - f.pos_x()));
    r.ret(attacks_plus_z(team_of(r, f)) ? offset : 0u - offset);
}

void update_team_ball_bearing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_ball_bearing);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    // The reference point lies on x = 0 at the team's reference_z, which is why only z is
    // subtracted. With dz 30 and dx 40 the stored distance is 50.
    const float dz = b.pos_z() - static_cast<float>(t.reference_z().get());
    const float dx = b.pos_x();
    t.reference_ball_distance() = std::sqrt(dz * dz + dx * dx);
    // dx goes in first and dz second; swapping them would change the axis the angle is measured
    // from.
    t.reference_ball_angle() = r.call<float>(engine::fn::atan2_by_table, dx, dz);
}

// Bits 0x1 and 0x2: u above or below its range; 0x8 and 0x4: v above or below. The border is
// inside.
uint32_t classify(const routine& r, float u, float v, uint32_t rect) {
    // The four floats are ordered u maximum, u minimum, v maximum, v minimum. With bounds 10, -10,
    // 5, -5 the point (12, -6) sets 0x1 and 0x4 and gives 5; a point inside or on the border gives
    // 0.
    const mem_span<float> bounds = r.span<float>(rect, 4);
    uint32_t mask = 0;
    if (u > bounds[0]) {
        mask |= 0x1;
    }
    if (u < bounds[1]) {
        mask |= 0x2;
    }
    if (v > bounds[2]) {
        mask |= 0x8;
    }
    if (v < bounds[3]) {
        mask |= 0x4;
    }
    return mask;
}

void classify_point_against_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_point_against_rect);
    const auto [u, v, rect] = r.args<float, float, uint32_t>();
    r.ret(classify(r, u, v, rect));
}

// Here the caller names the end directly, so no figure is needed: zero takes the plus-z area, any
// other value the minus-z one.
void classify_point_against_chosen_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_point_against_chosen_rect);
    const auto [u, v, minus_z] = r.args<float, float, uint32_t>();
    r.ret(classify(r, u, v, minus_z != 0 ? ram::penalty_area_minus_z : ram::penalty_area_plus_z));
}

// The area the figure's team attacks (or its own when `own`).
void classify_against_team_area(const routine& r, bool own) {
    const auto [f, u, v] = r.args<match_figure, float, float>();
    // The inequality flips the side when `own` is set. A team attacking plus z gets the plus-z
    // area with `own` false and the minus-z area with it true.
    const bool plus_z = attacks_plus_z(team_of(r, f)) != own;
    r.ret(classify(r, u, v, plus_z ? ram::penalty_area_plus_z : ram::penalty_area_minus_z));
}
void classify_point_against_side_rect(uint8_t* rdram, recomp_context* ctx) {
    classify_against_team_area(routine(rdram, ctx, fn::classify_point_against_side_rect), false);
}
void classify_point_against_other_side_rect(uint8_t* rdram, recomp_context* ctx) {
    classify_against_team_area(routine(rdram, ctx, fn::classify_point_against_other_side_rect), true);
}

// Scans the ball path for the first step that is lower than the one before and below h, and
// returns the index of the step before it. For heights 3, 5, 4, 1 at steps 1 to 4 and h = 2, step
// 4 matches and the result is 3. Step 0 is not read. The previous step need not be above h, so a
// path that starts below it and falls at once gives 1.
void find_ball_step_at_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_step_at_height);
    const float h = r.arg<float>();
    float before = r.at(ram::ball_path_table, 1).height();
    for (uint32_t k = 2; k < ball_path_steps; k++) {
        const float y = r.at(ram::ball_path_table, k).height();
        // Falling, and already below the height.
        if (h > y && y < before) {
            r.ret(static_cast<int32_t>(k - 1));
            return;
        }
        before = y;
    }
    // The path has no falling step below h; -1 cannot be mistaken for a step, as found steps start
    // at 1.
    r.ret(-1);
}

void get_rotated_slot_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_rotated_slot_index);
    const match_figure f = r.arg<match_figure>();
    // Both parts are widened to 32 bits before adding, so the sum cannot wrap at a narrower width.
    // Timing bits 20 and slot 5 give 25, and the remainder is 3.
    const uint32_t sum = uint32_t{team_of(r, f).timing_bits()} + uint32_t{f.slot()};
    r.ret(r.rem(sum, rotation_modulus));
}

// Visits every pitch slot of the team, so the result lies between 0 and pitch_slots.
void count_active_team_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_active_team_figures);
    const team_record t = r.arg<team_record>();
    int32_t n = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if (team_figure(r, t, i).active() != 0) {
            n++;
        }
    }
    r.ret(n);
}

} // namespace

// A routine defined above is part of the returned table only if it is listed here. The array is
// static, so it outlives the call.
routine_table region_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_forward_position),
        US_ROUTINE(get_sideways_position),
        US_ROUTINE(orient_coordinate_for_team),
        US_ROUTINE(orient_coordinate_for_team_2),
        US_ROUTINE(is_in_own_half),
        US_ROUTINE(get_oriented_x_offset),
        US_ROUTINE(update_team_ball_bearing),
        US_ROUTINE(classify_point_against_rect),
        US_ROUTINE(classify_point_against_chosen_rect),
        US_ROUTINE(classify_point_against_side_rect),
        US_ROUTINE(classify_point_against_other_side_rect),
        US_ROUTINE(find_ball_step_at_height),
        US_ROUTINE(get_rotated_slot_index),
        US_ROUTINE(count_active_team_figures),
    };
    return {match_motion_section, table};
}

} // namespace us::match
