// The condition values the ratings and the stamina drain are scaled by: a player's form bonus
// and a team's condition factor from the two match-condition settings and the team's traits.
// Beside them, two small tests that write a result code, a word copier and two empty routines.
#include "us_match/routines.hpp"

#include "rating_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

using namespace ratings;

constexpr int32_t tired_form_bonus = -20;
constexpr uint8_t tired_from = 32;
constexpr int32_t condition_threshold = 220;
constexpr int32_t second_condition_floor = 70;
// This is 1/900, and the next constant is 1/150.
constexpr float per_first_condition = 0.0011111111f;
constexpr float per_second_condition = 0.006666667f;
constexpr float moving_speed = 2.3f;

using halves_first_condition = flag_bit<0, uint8_t>;
using sharpens_second_condition = flag_bit<1, uint8_t>;

// The bonus is added to the rating after the situation modifiers. A form_drop of 32 or more
// overrides the table.
void get_player_form_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_form_bonus);
    const team_player p = player_of(r, r.arg<match_figure>());
    if (p.byte(form_drop) >= tired_from) {
        r.ret(tired_form_bonus);
        return;
    }
    // form_level is the byte that apply_player_knock sets to 5 and count_down_condition_timers
    // puts back, so a knock changes the rating through this lookup.
    r.ret(static_cast<int32_t>(r.at(ram::form_bonus_table, p.byte(form_level)).get()));
}

void compute_team_condition_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_team_condition_factor);
    const team_record t = r.arg<team_record>();
    const int8_t setting = ram::match_length_setting(rdram);
    const float v = r.at(ram::match_length_factors, static_cast<uint32_t>(static_cast<int32_t>(setting)));
    // Stored before the early return, so the team has a valid factor even when the first condition
    // value adds nothing.
    t.team_factor() = v;
    const int32_t first = scene3d::ram::setting_value(rdram);
    if (first <= condition_threshold) {
        return;
    }
    // The team's traits: read as a byte by team id.
    const uint8_t traits = r.span<uint8_t>(ram::team_trait_bytes + t.team_id(), 1)[0];
    float h = static_cast<float>(first - condition_threshold);
    if (halves_first_condition::get(traits)) {
        h *= 0.5f;
    }
    h *= per_first_condition;
    const int32_t second = ram::second_condition(rdram);
    // Values of 70 and below count as 70, which makes m zero, so a low second value does not
    // reduce the factor.
    float m = static_cast<float>((second > second_condition_floor ? second : second_condition_floor) -
                                 second_condition_floor);
    if (sharpens_second_condition::get(traits)) {
        m *= 1.1f;
    }
    m *= per_second_condition;
    // With first at 310, second at 85 and neither trait, h is 90/900 = 0.1 and m is 15/150 = 0.1,
    // so the factor is 1.1 x 1.1 x v = 1.21v.
    t.team_factor() = (h + 1.0f) * (m + 1.0f) * v;
}

// Writes 1 to the 16-bit result when the figure at f does not hold the ball and b is strictly less
// than a. Equal distances give 0.
void test_not_holder_and_closer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_not_holder_and_closer);
    const auto [f, a, b, result] = r.args<uint32_t, float, float, uint32_t>();
    r.span<uint16_t>(result, 1)[0] = ball(r).holder() != f && b < a ? 1 : 0;
}

// Speed is tested first: a figure faster than 2.3 gets 1 even when it is the possessor of a loose
// ball. Code 3 needs a slower figure, and 0 covers the rest.
void test_moving_or_loose_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_moving_or_loose_possession);
    const auto [f, result] = r.args<match_figure, uint32_t>();
    const match_ball b = ball(r);
    uint16_t code = 0;
    if (f.speed() > moving_speed) {
        code = 1;
    } else if (b.holder() == 0 && b.possessor() == f.addr()) {
        code = 3;
    }
    r.span<uint16_t>(result, 1)[0] = code;
}

void copy_word_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_word_pairs);
    const auto [source, destination, pairs] = r.args<uint32_t, uint32_t, uint16_t>();
    // The word count is kept to 16 bits, as the game counts it.
    const uint32_t words = static_cast<uint16_t>(pairs * 2u);
    const mem_span<uint32_t> from = r.span<uint32_t>(source, words);
    const mem_span<uint32_t> to = r.span<uint32_t>(destination, words);
    // Words are copied in rising order. If the destination overlaps the source from above, later
    // reads see words already overwritten.
    for (uint32_t i = 0; i < words; i++) {
        to[i] = from[i].get();
    }
}

// Both empty routines are still listed in the table below, so a call that reaches them through it
// does nothing.
void empty_motion_routine(uint8_t*, recomp_context*) {}
void empty_motion_routine_2(uint8_t*, recomp_context*) {}

} // namespace

routine_table condition_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_player_form_bonus),
        US_ROUTINE(compute_team_condition_factor),
        US_ROUTINE(test_not_holder_and_closer),
        US_ROUTINE(test_moving_or_loose_possession),
        US_ROUTINE(copy_word_pairs),
        US_ROUTINE(empty_motion_routine),
        US_ROUTINE(empty_motion_routine_2),
    };
    return {match_motion_section, table};
}

} // namespace us::match
