// The changes a rating takes after it is read from a player's attribute: the situation bonuses
// every rating computation adds, and the trait modifiers the decision and kick code applies.
// Neither draws a random number: both reuse the kick random value kept by the ball's last
// toucher (R_last) or by the rated figure itself (R_own).
#include "us_match/routines.hpp"

#include "ratings/rating_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace ratings;

constexpr uint32_t situation_bonus = 10;
constexpr uint32_t tally_cap = 4;
constexpr uint8_t extra_periods = 2;

using flag_bonus_figure = flag_bit<26>;
using position_bonus_team = flag_bit<21>;

// Trait bits of the squad member's word +0x04.
namespace trait {
constexpr uint32_t tally = 0x1;
constexpr uint32_t extra_period = 0x2;
constexpr uint32_t important_goal = 0x4;
constexpr uint32_t important_goal_penalty = 0x8;
constexpr uint32_t flagged_figure = 0x10;
constexpr uint32_t position = 0x100000;
constexpr uint32_t flair_a = 0x1000000;
constexpr uint32_t flair_b = 0x2000000;
constexpr uint32_t flair_c = 0x4000000;
constexpr uint32_t flair_d = 0x8000000;
constexpr uint32_t flair_e = 0x10000000;
} // namespace trait

// The kick random value of the ball's last toucher; 0 before anyone has touched the ball.
uint32_t last_touch_random(const routine& r) {
    const uint32_t toucher = ball(r).last_touch();
    return toucher == 0 ? 0 : r.view<match_figure>(toucher).random_bits().get();
}

// The tally of the figure's player, read up to its cap.
uint32_t player_tally(const routine& r, const match_figure& f) {
    const team_record t = team_of(r, f);
    const uint32_t k = t.order(f.slot());
    const uint32_t tally = t.tally(k);
    return tally < tally_cap ? tally : tally_cap;
}

// t + (R_last mod t) for the table entry t of the tally; nothing for an entry of 0.
uint32_t tally_bonus(const routine& r, const match_figure& f, const global_array<uint8_t, 5>& table) {
    const uint32_t t = r.at(table, player_tally(r, f));
    return t == 0 ? 0 : t + r.rem(last_touch_random(r), t);
}

uint8_t period(const routine& r) { return ram::match_period(r.rdram()); }

void add_situation_rating_bonuses(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_situation_rating_bonuses);
    const auto [f, base, situation] = r.args<match_figure, uint8_t, uint16_t>();
    const team_player p = player_of(r, f);
    const uint32_t traits = p.match_flags();
    const uint8_t conditions = p.byte(trait_conditions);
    const uint32_t own = f.random_bits();
    const uint32_t own_low = own & 7;
    uint32_t v = base;
    if (flag_bonus_figure::get(f.flags_c0())) {
        v += situation_bonus;
    }
    if ((traits & trait::position) != 0 && position_bonus_team::get(team_of(r, f).flags_ea4())) {
        const uint8_t role = r.view<position_record>(f.position_record()).position_index();
        if ((r.at(ram::position_masks, role) & situation) != 0) {
            v += situation_bonus;
        }
    }
    if ((traits & trait::tally) != 0 && (situation & 0x2) != 0) {
        v += tally_bonus(r, f, ram::situation_tally_bonus);
    }
    if ((traits & trait::flair_a) != 0 && (conditions & 0x6) != 0 && (situation & 0x140) != 0) {
        v += own_low;
    }
    if ((traits & trait::flair_b) != 0 && (conditions & 0x4) != 0 && (situation & 0x280) != 0) {
        v += own_low;
    }
    if ((traits & trait::flair_c) != 0 && (conditions & 0x8) != 0 && (situation & 0x53) != 0) {
        v += own_low;
    }
    if ((traits & trait::flair_d) != 0 && (situation & 0x1800) != 0) {
        v += r.rem(own, 20u);
    }
    if ((traits & trait::flair_e) != 0 && (conditions & 0x1) != 0 && (situation & 0x402) != 0) {
        v += own_low;
    }
    // Only the low byte: the caller limits the rating.
    r.ret(static_cast<uint8_t>(v));
}

void is_important_goal_situation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_important_goal_situation);
    const match_figure f = r.arg<match_figure>();
    const uint32_t code = r.call(fn::get_score_situation_after_goal, f.team().get());
    bool important = false;
    switch (code) {
    case 0: // level
    case 2: // one ahead after the team's own goal
        important = true;
        break;
    case 1: // one ahead after the opponents' goal
    case 3: // breaking a goalless draw
        important = period(r) >= extra_periods;
        break;
    default:
        break;
    }
    r.ret(important ? 1 : 0);
}

void add_tally_rating_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_tally_rating_bonus);
    const auto [f, v] = r.args<match_figure, uint32_t>();
    r.ret(v + tally_bonus(r, f, ram::trait_tally_bonus));
}

void add_extra_period_rating_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_extra_period_rating_bonus);
    const auto [f, v] = r.args<uint32_t, uint32_t>();
    r.ret(period(r) >= extra_periods ? v + situation_bonus + r.rem(last_touch_random(r), 26u) : v);
}

void add_important_goal_rating_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_important_goal_rating_bonus);
    const auto [f, v] = r.args<uint32_t, uint32_t>();
    const bool important = r.call(fn::is_important_goal_situation, f) != 0;
    r.ret(important ? v + situation_bonus + (last_touch_random(r) & 15) : v);
}

void apply_important_goal_rating_penalty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_important_goal_rating_penalty);
    const auto [f, v] = r.args<uint32_t, uint32_t>();
    const bool important = r.call(fn::is_important_goal_situation, f) != 0;
    r.ret(important ? v - situation_bonus - r.rem(last_touch_random(r), 11u) : v);
}

void add_flagged_figure_rating_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_flagged_figure_rating_bonus);
    const auto [f, v] = r.args<match_figure, uint32_t>();
    r.ret(flag_bonus_figure::get(f.flags_c0()) ? v + situation_bonus + (last_touch_random(r) & 15) : v);
}

void apply_rating_modifiers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_rating_modifiers);
    const auto [f, rating] = r.args<match_figure, int32_t>();
    const uint32_t traits = player_of(r, f).match_flags();
    struct modifier {
        uint32_t bit;
        routine_id routine;
    };
    static constexpr modifier modifiers[] = {
        {trait::tally, fn::add_tally_rating_bonus},
        {trait::extra_period, fn::add_extra_period_rating_bonus},
        {trait::important_goal, fn::add_important_goal_rating_bonus},
        {trait::important_goal_penalty, fn::apply_important_goal_rating_penalty},
        {trait::flagged_figure, fn::add_flagged_figure_rating_bonus},
    };
    int32_t v = rating;
    for (const modifier& m : modifiers) {
        if ((traits & m.bit) != 0) {
            v = r.call<int32_t>(m.routine, f.addr(), v);
        }
    }
    r.ret(limit_rating(v));
}

} // namespace

routine_table rating_modifier_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(add_situation_rating_bonuses),    US_ROUTINE(is_important_goal_situation),
        US_ROUTINE(add_tally_rating_bonus),          US_ROUTINE(add_extra_period_rating_bonus),
        US_ROUTINE(add_important_goal_rating_bonus), US_ROUTINE(apply_important_goal_rating_penalty),
        US_ROUTINE(add_flagged_figure_rating_bonus), US_ROUTINE(apply_rating_modifiers),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
