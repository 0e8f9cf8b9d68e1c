// A player's attribute bytes as ratings of 0 to 105: the base value of the attribute, the
// situation modifiers, the form bonus and, in the biased form, tiredness. Also the motion values
// each figure derives from its ratings, and the player's side trait.
#include "us_match/routines.hpp"

#include <cmath>

#include "rating_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

using namespace ratings;

constexpr uint8_t alternating_up_to = 69;
constexpr int32_t fresh_level = 12;
constexpr uint32_t top_stamina_level = 12;
// Multiplying by this and shifting right by 56 divides by 64000000 without a division.
constexpr uint64_t stamina_level_multiplier = 1125899907;
constexpr uint32_t stamina_level_shift = 56;
constexpr float speed_margin = 0.2f;
constexpr float lowest_top_speed = 2.3f;
constexpr float sprint_scale = 1.7142857f;
constexpr float jump_per_rating = 0.07619048f;
constexpr float lowest_jump = 18.0f;
constexpr float least_jump_rise = 3.0f;
constexpr float twice_fall = 0.625f; // 2 x the fall per frame

constexpr uint16_t speed_situation = 8;
constexpr uint16_t acceleration_situation = 16;
constexpr uint16_t jump_situation = 64;

using uses_other_side = flag_bit<30>;
using eligible_jumper = flag_bit<3, uint8_t>;

// Reading a rating can change state: the alternation bit is one global shared by all callers, so
// an extra call shifts the results that follow. With the bit at 0, two calls for 51 give the table
// value plus 1 and then the plain value; 71 gives the plain value both times.
void get_attribute_rating_base(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_attribute_rating_base);
    const uint8_t v = r.arg<uint8_t>();
    uint8_t base = r.span<uint8_t>(ram::rating_base_table + v, 1)[0];
    // Odd values up to 69 alternate between the table value plus 1 and plus 0.
    if ((v & 1) != 0 && v <= alternating_up_to) {
        const uint8_t flipped = ram::rating_alternation(rdram) ^ 1;
        ram::rating_alternation(rdram) = flipped;
        base = static_cast<uint8_t>(base + flipped);
    }
    r.ret(base);
}

// The attribute's base value with the situation modifiers, kept to a byte, plus the form bonus.
int32_t modified_rating(const routine& r, uint32_t figure, uint8_t v, uint16_t situation) {
    const uint8_t base = static_cast<uint8_t>(r.call(fn::get_attribute_rating_base, v));
    const uint8_t m = static_cast<uint8_t>(r.call(fn::add_situation_rating_bonuses, figure, base, situation));
    return static_cast<int32_t>(m) + r.call<int32_t>(fn::get_player_form_bonus, figure);
}

void compute_player_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_player_rating);
    const auto [figure, v, situation] = r.args<uint32_t, uint8_t, uint16_t>();
    // A missing figure rates 0, and the check comes before the base lookup, so the alternation bit
    // is not touched.
    if (figure == 0) {
        r.ret(0);
        return;
    }
    r.ret(limit_rating(modified_rating(r, figure, v, situation)));
}

void compute_player_rating_biased(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_player_rating_biased);
    const auto [f, v, situation] = r.args<match_figure, uint8_t, uint16_t>();
    // A stamina level of 12 costs nothing and a level of 0 costs 12 points, taken off before the
    // limit is applied.
    const int32_t c = modified_rating(r, f.addr(), v, situation) + player_of(r, f).byte(stamina_level) - fresh_level;
    r.ret(static_cast<float>(limit_rating(c)));
}

// Here v is itself the value to modify: neither the base table nor the form bonus is used.
void limit_modified_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_modified_rating);
    const auto [figure, v, situation] = r.args<uint32_t, uint8_t, uint16_t>();
    const uint8_t m = static_cast<uint8_t>(r.call(fn::add_situation_rating_bonuses, figure, v, situation));
    r.ret(limit_rating(m));
}

void update_stamina_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_stamina_level);
    const team_player p = player_of(r, r.arg<match_figure>());
    // About 13 x stamina / 64000000, with the product kept to 32 bits as the game keeps it.
    const uint32_t scaled = 13u * static_cast<uint32_t>(p.stamina().get());
    const uint32_t level = static_cast<uint32_t>((uint64_t{scaled} * stamina_level_multiplier) >> stamina_level_shift);
    p.byte(stamina_level) = static_cast<uint8_t>(level);
    // A stamina of 64000000 comes out as 13 and is cut to 12, the level at which the biased rating
    // loses nothing.
    if (p.byte(stamina_level) > top_stamina_level) {
        p.byte(stamina_level) = top_stamina_level;
    }
}

// Stores the height to reach in jump_target and returns the upward speed needed to get there from
// jump_base.
void compute_jump_velocity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_jump_velocity);
    const match_figure f = r.arg<match_figure>();
    const uint8_t attribute = player_of(r, f).byte(jump_attribute);
    const int32_t rating = r.call<int32_t>(fn::compute_player_rating, f.addr(), attribute, jump_situation);
    // A rating of 0 reaches 18 and one of 105 reaches 26.
    const float target = static_cast<float>(rating) * jump_per_rating + lowest_jump;
    f.jump_target() = target;
    float h = target - f.jump_base();
    // The stored target is raised together with the rise, so the two agree and
    // find_best_jumper_in_list compares heights that match the jump.
    if (h < least_jump_rise) {
        h = least_jump_rise;
        f.jump_target() = f.jump_base() + least_jump_rise;
    }
    // The root of twice the fall times the rise. From a base of 20 to a target of 26 the rise is
    // 6, which gives the root of 3.75, about 1.94.
    r.ret(std::sqrt(h * twice_fall));
}

void init_figure_motion_from_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_figure_motion_from_ratings);
    const match_figure f = r.arg<match_figure>();
    const team_player p = player_of(r, f);
    // Must come first: the biased ratings below read the stamina level that this call stores.
    r.call(fn::update_stamina_level, f.addr());

    const float speed_rating =
        r.call<float>(fn::compute_player_rating_biased, f.addr(), p.byte(speed_attribute).get(), speed_situation);
    // Two straight lines with a common offset d2: slope d0 for full speed and d1 for speed with
    // the ball.
    const double d0 = r.at(ram::speed_line, 0), d1 = r.at(ram::speed_line, 1), d2 = r.at(ram::speed_line, 2);
    f.full_speed() = static_cast<float>(speed_rating * d0 + d2);
    f.top_speed_with_ball() = static_cast<float>(speed_rating * d1 + d2);
    // Kept 0.2 under full speed but not below 2.3, so a very slow player can have a top_speed
    // above full_speed less the margin.
    float top = f.full_speed() - speed_margin;
    if (top < lowest_top_speed) {
        top = lowest_top_speed;
    }
    f.top_speed() = top;

    const float acceleration_rating = r.call<float>(fn::compute_player_rating_biased, f.addr(),
                                                    p.byte(acceleration_attribute).get(), acceleration_situation);
    // A rating of 105 gives 0.115 and a rating of 0 gives 0.01.
    f.acceleration() = acceleration_rating * 0.001f + 0.01f;

    // The mask keeps the index within 0 to 15. The table names which value goes in as the
    // attribute, and situation 0 is passed with it.
    const uint8_t sprint_attribute = r.at(ram::sprint_attribute_table, p.byte(sprint_attribute_index) & 0xF);
    const float k =
        static_cast<float>(r.call<int32_t>(fn::compute_player_rating, f.addr(), sprint_attribute, uint16_t{0})) *
        sprint_scale;
    // Both thresholds share the factor k; a rating of 70 makes it about 120 times the speed.
    f.run_threshold(0) = f.full_speed() * k;
    f.run_threshold(1) = f.top_speed_with_ball() * k;

    // Passes the jump velocity on to the caller; the call also fills in jump_target.
    r.ret(r.call<float>(fn::compute_jump_velocity, f.addr()));
}

uint8_t trait_of(const routine& r) { return player_of(r, r.arg<match_figure>()).byte(side_trait); }

// 1 up to `one_up_to`, 0 from `zero_from`, a draw between.
void pick_side(const routine& r, uint8_t one_up_to, uint8_t zero_from) {
    const uint8_t t = trait_of(r);
    if (t <= one_up_to) {
        r.ret(1);
    } else if (t >= zero_from) {
        r.ret(0);
    } else {
        r.ret(r.call(scene3d::fn::get_random_below, 2u));
    }
}

void pick_side_from_player_trait(uint8_t* rdram, recomp_context* ctx) {
    // Traits of 15 to 84 are drawn here; the broad form below draws only for 34 to 66.
    pick_side(routine(rdram, ctx, fn::pick_side_from_player_trait), 14, 85);
}

void pick_side_from_player_trait_broad(uint8_t* rdram, recomp_context* ctx) {
    pick_side(routine(rdram, ctx, fn::pick_side_from_player_trait_broad), 33, 67);
}

void is_player_trait_one_sided(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_player_trait_one_sided);
    const uint8_t t = trait_of(r);
    // The same limits as the narrow pick above: true for exactly those traits that
    // pick_side_from_player_trait settles without a draw.
    r.ret(t < 15 || t > 84 ? 1 : 0);
}

// The factor is 1 on the favoured side and shrinks on the other as the trait moves away from the
// middle. A trait of 80 gives 120/181, about 0.66. With the flag set the scale is mirrored, so 48
// there gives 149/152, the same as 51 without it.
void get_side_trait_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_trait_factor);
    const match_figure f = r.arg<match_figure>();
    const int32_t t = player_of(r, f).byte(side_trait);
    float factor = 1.0f;
    if (uses_other_side::get(f.flags_c4())) {
        if (t <= 48) {
            factor = static_cast<float>(t + 101) / static_cast<float>(200 - t);
        }
    } else if (t > 50) {
        factor = static_cast<float>(200 - t) / static_cast<float>(t + 101);
    }
    r.ret(factor);
}

// Returns the position in the list of the eligible player with the highest jump_target, or -1 when
// the list is empty or nobody qualifies. The targets must have been set by compute_jump_velocity
// beforehand.
void find_best_jumper_in_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_best_jumper_in_list);
    const auto [list, count] = r.args<uint32_t, int32_t>();
    int32_t best = -1;
    float highest = 0.0f;
    for (int32_t i = 0; i < count; i++) {
        // Each list entry is the address of two words: the figure first, then its player record.
        const mem_span<uint32_t> pair =
            r.span<uint32_t>(r.span<uint32_t>(list, static_cast<uint32_t>(count))[static_cast<uint32_t>(i)], 2);
        const team_player p = r.view<team_player>(pair[1]);
        if (!eligible_jumper::get(p.byte(jumper_byte))) {
            continue;
        }
        const float height = r.view<match_figure>(pair[0]).jump_target();
        // The strict test keeps the earlier entry when two heights are equal, and a target of 0 is
        // not picked.
        if (height > highest) {
            highest = height;
            best = i;
        }
    }
    r.ret(best);
}

} // namespace

routine_table player_rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_attribute_rating_base),
        US_ROUTINE(compute_player_rating),
        US_ROUTINE(compute_player_rating_biased),
        US_ROUTINE(limit_modified_rating),
        US_ROUTINE(update_stamina_level),
        US_ROUTINE(compute_jump_velocity),
        US_ROUTINE(init_figure_motion_from_ratings),
        US_ROUTINE(pick_side_from_player_trait),
        US_ROUTINE(pick_side_from_player_trait_broad),
        US_ROUTINE(is_player_trait_one_sided),
        US_ROUTINE(get_side_trait_factor),
        US_ROUTINE(find_best_jumper_in_list),
    };
    return {match_motion_section, table};
}

} // namespace us::match
