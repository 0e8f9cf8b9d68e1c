// Player suitability scores and candidate ranking: how well a player of a computer-managed
// side would do in a position in the current match situation, rankings of line-up slots by it,
// and the score differences that decide whether an exchange is worth making. Single precision
// wherever the score goes through floats.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint32_t situation_weights_per_row = 11;
constexpr uint32_t bench_role = 11;
constexpr uint32_t keeper_item = 32;
constexpr uint32_t role_item = 38;
constexpr uint32_t side_preference_item = 10;
constexpr uint32_t rating_item = 22;
constexpr uint32_t attribute0_entries = 8;
constexpr uint32_t attribute1_entries = 16;
constexpr uint16_t restricted_bit = 0x8000;
constexpr uint8_t availability_bit = 0x04;

// The selection profile: eight signed halfwords.
namespace selection {
constexpr uint32_t size = 16;
constexpr uint32_t attack_bias = 0x00;
constexpr uint32_t defence_bias = 0x02;
constexpr uint32_t fresh_bonus = 0x04;
constexpr uint32_t skill_base = 0x06;
constexpr uint32_t attribute1_base = 0x08;
constexpr uint32_t fit_bonus = 0x0A;
constexpr uint32_t attribute0_base = 0x0C;
constexpr uint32_t random_range = 0x0E;
} // namespace selection

mem_ref<int16_t> profile_value(const routine& r, uint32_t profile, uint32_t offset) {
    return r.span<int16_t>(profile + offset, 1)[0];
}

int32_t situation_weight(const routine& r, int8_t side, uint32_t n) {
    return r.call<int8_t>(fn::get_situation_weight, side, static_cast<uint8_t>(n));
}

// The situation picks a row of 11 signed bytes and n the byte in it: situation 2 with n 3 reads
// byte 25.
void get_situation_weight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_situation_weight);
    const auto [side, n] = r.args<int8_t, uint8_t>();
    const int32_t situation = r.call<int32_t>(gfx2d::fn::compare_team_halfwords, side);
    r.ret(r.span<int8_t>(ram::situation_weights + static_cast<uint32_t>(situation_weights_per_row * situation + n), 1)[0].get());
}

void get_time_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_time_phase);
    const int32_t progress = r.call<int32_t>(gfx2d::fn::scale_setting_value);
    // The table byte is signed and is clamped afterwards, so a caller gets a phase from 0 to 4
    // whatever the table holds.
    const int8_t phase = r.span<int8_t>(ram::time_phases + static_cast<uint32_t>(progress), 1)[0];
    r.ret(r.call<int32_t>(engine::fn::clamp_int, int32_t{phase}, 0, 4));
}

// A bench slot has the bench role, and so has no position at all (below 0: the rankings of bench
// candidates score them at none).
uint32_t position_role(const routine& r, int8_t side, int32_t slot) {
    if (slot > 10 || slot < 0) {
        return bench_role;
    }
    const team_record team = side_team(r, side);
    return static_cast<uint8_t>(layout_entry(r, current_layout(team), static_cast<uint32_t>(slot)).role_code());
}

void get_position_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_role);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    r.ret(position_role(r, side, slot));
}

// Turns a line-up slot into the number of the squad member standing there; a slot outside the
// squad is stopped here, before it can index the order.
uint32_t player_index(const routine& r, int8_t side, uint32_t slot) {
    r.require_index(slot, squad_members, "line-up slot");
    return side_team(r, side).order(slot);
}

uint32_t player_code(const routine& r, int8_t side, uint32_t slot, uint32_t item) {
    return r.call<uint8_t>(engine::fn::dispatch_player_code, side, static_cast<uint8_t>(player_index(r, side, slot)),
                           static_cast<uint8_t>(item));
}

void player_lacks_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_lacks_role);
    const auto [side, slot, position] = r.args<int8_t, uint8_t, int8_t>();
    const uint32_t role = position_role(r, side, position);
    // No role means nothing can be lacking, so the answer is 0. Callers that pass a position below
    // 0 must not take that as a match; rank_candidates tests for it first.
    if (role == bench_role) {
        r.ret(0u);
        return;
    }
    const uint16_t mask = r.span<uint16_t>(match::ram::position_flags_by_index.addr + 2 * role, 1)[0];
    r.ret((player_code(r, side, slot, role_item) & mask) == 0 ? 1u : 0u);
}

// Column 0 is used for the attack term of the score and column 1 for the defence term.
void get_role_weight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_role_weight);
    const auto [side, slot, column] = r.args<int8_t, int8_t, uint8_t>();
    uint32_t address;
    if (slot <= 10) {
        // Two bytes per role: role 4, column 1 is byte 9. A slot below 0 comes here as well and,
        // through role 11, reads the row at offset 22.
        address = ram::pitch_role_weights + 2 * position_role(r, side, slot) + column;
    } else {
        const uint32_t line_code = player_code(r, side, static_cast<uint32_t>(slot), keeper_item);
        const int32_t code = r.call<int32_t>(engine::fn::get_position_icon_code, static_cast<uint8_t>(line_code));
        address = ram::bench_role_weights + 2 * static_cast<uint32_t>(code) + column;
    }
    r.ret(r.span<int8_t>(address, 1)[0].get());
}

uint32_t team_order_player(const routine& r, int8_t side, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::get_player_by_team_order, side, static_cast<uint8_t>(slot));
}

uint8_t attribute(const routine& r, uint32_t player, uint32_t n) {
    return r.call<uint8_t>(engine::fn::get_player_attribute, player, static_cast<uint8_t>(n));
}

void player_free_of_flag4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_free_of_flag4);
    const auto [side, slot] = r.args<int8_t, uint8_t>();
    r.ret((attribute(r, team_order_player(r, side, slot), 7) & availability_bit) == 0 ? 1u : 0u);
}

// Both ends are included. The first slot that fails the eligibility test is returned, or -1 when
// the whole range passes.
int32_t first_unfit(const routine& r, int8_t side, uint32_t first, uint32_t last) {
    for (uint32_t slot = first; slot <= last; slot++) {
        if (r.call<uint32_t>(engine::fn::test_player_eligible_attrs_b, side, static_cast<uint8_t>(slot)) == 0) {
            return static_cast<int32_t>(slot);
        }
    }
    return -1;
}

void first_unfit_pitch_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::first_unfit_pitch_slot);
    r.ret(first_unfit(r, r.arg<int8_t>(), 0, pitch_slots - 1));
}

void first_unfit_bench_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::first_unfit_bench_slot);
    r.ret(first_unfit(r, r.arg<int8_t>(), pitch_slots, squad_members - 1));
}

int32_t skill(const routine& r, int8_t side, uint32_t slot, uint32_t item, int16_t mode) {
    return r.call<int32_t>(engine::fn::rate_lineup_player, side, static_cast<uint8_t>(slot), static_cast<uint8_t>(item), mode);
}

bool is_keeper(const routine& r, int8_t side, uint32_t slot, int16_t mode) {
    return (skill(r, side, slot, keeper_item, mode) & 1) != 0;
}

// The first fit player of the wanted kind (a goalkeeper for position 0, an outfield player
// elsewhere), else the last fit player seen.
void pick_ranked_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_ranked_candidate);
    // The row lists slots in ranked order, but the result is an index into the row, not a slot. It
    // is -1 when n is 0 or less or no one is fit.
    const auto [side, position, row, n] = r.args<int8_t, int8_t, uint32_t, int32_t>();
    int32_t last_fit = -1;
    for (int32_t k = 0; k < n; k++) {
        const uint8_t slot = r.span<uint8_t>(row + static_cast<uint32_t>(k), 1)[0];
        if (r.call<uint32_t>(engine::fn::test_player_eligible_attrs_b, side, slot) == 0) {
            continue;
        }
        // Overwritten by later fit players, so the fallback is the lowest ranked of them: fit
        // outfield players at 0, 1 and 3 give 3 when a goalkeeper is wanted.
        last_fit = k;
        if (is_keeper(r, side, slot, 0) == (position == 0)) {
            r.ret(k);
            return;
        }
    }
    r.ret(last_fit);
}

// Fills the caller's eight halfwords from the team's values. The ranking front-ends alter them
// afterwards, the single scores use them as they are.
void build_selection_profile(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_selection_profile);
    const auto [side, profile] = r.args<int8_t, uint32_t>();
    const auto team_value = [&, side = side](uint32_t n) {
        return int32_t{r.call<uint8_t>(engine::fn::get_team_id_value, side, static_cast<uint8_t>(n))};
    };
    const int32_t bias = team_value(4);
    profile_value(r, profile, selection::attack_bias) = static_cast<int16_t>(bias);
    // The two biases share 15 points: a team value of 4 gives attack 4 and defence 11.
    profile_value(r, profile, selection::defence_bias) = static_cast<int16_t>(15 - bias);
    profile_value(r, profile, selection::fresh_bonus) = static_cast<int16_t>(team_value(5));
    profile_value(r, profile, selection::skill_base) = static_cast<int16_t>(team_value(8));
    profile_value(r, profile, selection::attribute1_base) = static_cast<int16_t>(team_value(9));
    const int32_t fit = team_value(6);
    // This field alone depends on the match situation: a team value of 4 with weight 10 gives 3 x
    // 4 x 10 = 120.
    profile_value(r, profile, selection::fit_bonus) = static_cast<int16_t>(3 * fit * situation_weight(r, side, 0));
    profile_value(r, profile, selection::attribute0_base) = static_cast<int16_t>(team_value(11));
    profile_value(r, profile, selection::random_range) = static_cast<int16_t>(team_value(10));
}

// S + 2 x 0.01 x weight x V, in single precision.
int32_t add_float_term(int32_t s, int32_t weight, int32_t v) {
    // The fraction is dropped from the whole sum and not from the added term: s 100, weight 10 and
    // v 53 give 110.6 and so 110, while s -100 gives -89.4 and so -89.
    return trunc_w(static_cast<float>(s) + 2.0f * 0.01f * static_cast<float>(weight) * static_cast<float>(v));
}

// Scores the player in line-up slot c for position p as a sum of weighted terms. With positional
// set, only the attack, defence and attribute 8 terms count, which leaves out the random part and
// makes the result repeatable while the match state stands still.
int32_t player_score(const routine& r, int8_t side, uint32_t c, int32_t p, uint32_t profile, int16_t mode, bool positional) {
    const uint32_t player = team_order_player(r, side, c);
    const auto prof = [&](uint32_t offset) { return int32_t{profile_value(r, profile, offset)}; };
    const auto w = [&](uint32_t n) { return situation_weight(r, side, n); };
    // The side factor: a position on a wing, taken by a player who prefers the other wing.
    float side_factor = 1.05f;
    int32_t flag_bonus = 0;
    // A player scored in his own slot, or at no position, keeps the starting values: factor 1.05
    // and no flag bonus.
    if (p >= 0 && p <= 10 && p != static_cast<int32_t>(c)) { // no position (below 0) has no wing
        const formation_position position = layout_entry(r, current_layout(side_team(r, side)), static_cast<uint32_t>(p));
        flag_bonus = position.flagged() ? 10 : 0;
        const int32_t x = position.across();
        const uint32_t v = player_code(r, side, c, side_preference_item);
        const bool wrong_wing = (x < 0 && v >= 67 && v <= 99) || (x > 0 && v <= 33);
        side_factor = (x > 64 || x < -64) && wrong_wing ? 1.05f : 0.0f;
    }
    // The callers read a score below 0 as a player who cannot be used, so they test it before
    // adding a bonus that could lift it above 0.
    if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(c)) == 0) {
        return -1;
    }
    int32_t s = 0;
    if (!positional) {
        const int32_t x = skill(r, side, c, 128, mode);
        // The slot 0 goalkeeper whose attribute 5 is 0 takes weight 2 from the first row of the
        // table, whatever the situation.
        const bool keeper_at_rest = c == 0 && is_keeper(r, side, 0, mode) && attribute(r, player, 5) == 0;
        const int32_t weight = keeper_at_rest ? int32_t{r.span<int8_t>(ram::situation_weights + 2, 1)[0]} : w(2);
        s += weight * (prof(selection::skill_base) + 2 * x);
        int32_t items = 0;
        for (uint32_t k = 0; k < 10; k++) {
            items += r.call<uint8_t>(engine::fn::get_player_item, player, static_cast<uint8_t>(k));
        }
        const int32_t a = items / 10;
        // skill_base is added a second time here, now without a weight; weight 3 applies only to
        // the interpolated average.
        s += prof(selection::skill_base) +
             w(3) * r.call<int16_t>(fn::lerp_clamped_s16, int16_t{30}, int16_t{100}, static_cast<int16_t>(a), int16_t{0}, int16_t{30});
        s += 5 * __builtin_popcount(r.view<team_player>(player).position_set());
    }
    // Cut to a whole number before it is weighted again: weight 10, factor 1.05 and a sum of 85
    // give 892.5, stored as 892. With a role weight of 15 the next step adds about 0.02 x 15 x 892
    // = 267.6.
    const int32_t v4 = trunc_w(static_cast<float>(w(6)) * side_factor *
                               static_cast<float>(prof(selection::attack_bias) + 2 * skill(r, side, c, 129, mode)));
    s = add_float_term(s, flag_bonus + r.call<int8_t>(fn::get_role_weight, side, static_cast<int8_t>(p), uint8_t{0}), v4);
    int32_t v5 = trunc_w(static_cast<float>(w(7)) * side_factor *
                         static_cast<float>(prof(selection::defence_bias) + 2 * skill(r, side, c, 134, mode)));
    // Attribute 5 other than 0 wipes out the defence term of a goalkeeper, and of whoever stands
    // in slot 0.
    if (attribute(r, player, 5) != 0 && (c == 0 || is_keeper(r, side, c, mode))) {
        v5 = 0;
    }
    s = add_float_term(s, r.call<int8_t>(fn::get_role_weight, side, static_cast<int8_t>(p), uint8_t{1}), v5);
    if (!positional) {
        const uint32_t a0 = attribute(r, player, 0);
        // The attribute indexes a table of eight bytes, so a larger value has to stop here instead
        // of reading past its end.
        r.require_index(a0, attribute0_entries, "attribute 0");
        s += w(5) * (prof(selection::attribute0_base) + 2 * r.span<uint8_t>(ram::attribute0_bonuses + a0, 1)[0]);
        const uint32_t a1 = attribute(r, player, 1);
        r.require_index(a1, attribute1_entries, "attribute 1");
        s += w(4) * (prof(selection::attribute1_base) + r.span<uint8_t>(ram::attribute1_bonuses + a1, 1)[0]);
        // Attribute 5 of 0 brings the bonus and 30 points; other values bring nothing, with no
        // scale in between.
        s += w(1) * (attribute(r, player, 5) == 0 ? prof(selection::fresh_bonus) + 30 : 0);
    }
    const int32_t league_bonus = kernel::ram::match_mode(r.rdram()) == 6 ? 1 : 0;
    // For a positive weight, attribute 8 of 0 or 1 raises the score, 2 is neutral and more lowers
    // it; match mode 6 moves this up by one. With weight 4, a value of 3 costs 60 points, or none
    // in mode 6.
    s += 15 * w(8) * (2 - attribute(r, player, 8) + league_bonus);
    if (!positional) {
        // Multiplied before the division to keep precision: 77 x 4 / 10 is 30, where 77 / 10 x 4
        // would be 28.
        int32_t t = static_cast<int32_t>(player_code(r, side, c, rating_item)) * w(10) / 10;
        if (c == side_team(r, side).designated_slot_4()) {
            t *= 2;
        }
        s += t;
        // Through this term two calls for the same player can give different scores, so the
        // comparisons built on them can vary from call to call.
        s += 2 * w(9) * r.call<uint16_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(prof(selection::random_range)));
    }
    return s;
}

void score_player_in_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_player_in_position);
    const auto [side, c, p, profile, mode, positional] = r.args<int8_t, uint8_t, int8_t, uint32_t, int16_t, uint8_t>();
    r.ret(player_score(r, side, c, p, profile, mode, positional != 0));
}

int32_t score(const routine& r, int8_t side, uint32_t c, int32_t p, uint32_t profile, int16_t mode, uint8_t positional) {
    return r.call<int32_t>(fn::score_player_in_position, side, static_cast<uint8_t>(c), static_cast<int8_t>(p), profile, mode,
                           positional);
}

bool suits(const routine& r, int8_t side, uint32_t player_slot, int32_t position_slot) {
    return r.call<uint32_t>(engine::fn::test_player_out_of_position, side, static_cast<uint8_t>(player_slot),
                            static_cast<uint8_t>(position_slot)) == 0;
}

// A routine's own unadjusted profile in its frame, and the mode value of the running competition.
struct scoring {
    const routine& r;
    recomp::StackFrame frame;
    int16_t mode;

    // The frame has to exist before the profile is built, since the builder writes into it;
    // profile() hands out its address, which is good only while this object lives.
    scoring(const routine& rr, int8_t side) : r(rr), frame(rr.ctx(), selection::size), mode(0) {
        r.call(fn::build_selection_profile, side, frame.addr());
        mode = r.call<int16_t>(engine::fn::get_special_mode_entry_half2);
    }
    uint32_t profile() const { return frame.addr(); }
    int32_t fit_bonus() const { return profile_value(r, frame.addr(), selection::fit_bonus); }
};

int32_t score_with_fit_bonus(const routine& r, int8_t side, uint32_t c, int32_t p, uint8_t positional) {
    const scoring scores(r, side);
    int32_t s = score(r, side, c, p, scores.profile(), scores.mode, positional);
    // The bonus is withheld from a score below 0: with a bonus of 120, a -1 would turn into 119
    // and pass for a usable player.
    if (s >= 0 && suits(r, side, c, p)) {
        s += scores.fit_bonus();
    }
    return s;
}

void score_in_own_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_in_own_position);
    const auto [side, slot, positional] = r.args<int8_t, uint8_t, uint8_t>();
    r.ret(score_with_fit_bonus(r, side, slot, slot, positional));
}

void score_in_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_in_position);
    const auto [side, c, p, positional] = r.args<int8_t, uint8_t, int8_t, uint8_t>();
    r.ret(score_with_fit_bonus(r, side, c, p, positional));
}

// An unavailable player on either side makes the largest gain of all: bit 31 of his -1 flipped.
void exchange_gain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::exchange_gain);
    const auto [side, a, b] = r.args<int8_t, uint8_t, uint8_t>();
    const scoring scores(r, side);
    int32_t bonuses = 0;
    int32_t incoming = score(r, side, b, a, scores.profile(), scores.mode, 0);
    if (incoming < 0) {
        // -1 becomes 0x7FFFFFFF, or 2147483647, so callers meet a huge positive gain here and not
        // an error value.
        r.ret(static_cast<uint32_t>(incoming) ^ 0x80000000u);
        return;
    }
    // The incoming player has two ways to earn the bonus; the one in place, below, has just the
    // first.
    if (suits(r, side, b, a) ||
        r.call<uint32_t>(engine::fn::test_no_position_swap, side, b, a) == 0) {
        incoming += scores.fit_bonus();
        bonuses++;
    }
    int32_t current = score(r, side, a, a, scores.profile(), scores.mode, 0);
    if (current < 0) {
        r.ret(static_cast<uint32_t>(current) ^ 0x80000000u);
        return;
    }
    if (suits(r, side, a, a)) {
        current += scores.fit_bonus();
        bonuses++;
    }
    // The difference is doubled when neither earned the bonus: 300 against 260 gives 80, and 40 if
    // at least one did.
    r.ret((incoming - current) * (bonuses == 0 ? 2 : 1));
}

void team_mean_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_mean_score);
    const auto side = r.arg<int8_t>();
    const scoring scores(r, side);
    int32_t sum = 0, count = 0;
    for (uint32_t slot = 0; slot < squad_members; slot++) {
        const int32_t s = score(r, side, slot, static_cast<int32_t>(slot), scores.profile(), scores.mode, 0);
        if (s >= 0) {
            // The bonus is added for each player counted, without a test of whether he suits his
            // slot.
            sum += s + scores.fit_bonus();
            count++;
        }
    }
    // With no usable player the sum is still 0 and is returned as it is, which avoids dividing by
    // zero.
    r.ret(count == 0 ? sum : sum / count);
}

bool restricted_player(const routine& r, int8_t side, uint32_t slot) {
    const team_record team = side_team(r, side);
    return (team.member(player_index(r, side, slot)).restriction_half() & restricted_bit) != 0;
}

// Entry s holds -((V << 31) | (s << 23)): sorted ascending, the best score comes first and, on
// equal scores, the higher slot.
void rank_candidates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_candidates);
    const auto [side, first, last, position, profile, out, positional, restricted] =
        r.args<int8_t, int8_t, int8_t, int8_t, uint32_t, uint32_t, uint8_t, uint8_t>();
    const int16_t mode = r.call<int16_t>(engine::fn::get_special_mode_entry_half2);
    const int32_t bonus = profile_value(r, profile, selection::fit_bonus);
    for (int32_t s = first; s <= last; s++) {
        const uint32_t slot = static_cast<uint32_t>(s);
        r.require_index(slot, squad_members, "line-up slot");
        const bool on_pitch = s <= 10;
        // A pitch slot is scored in its own place, and just a bench slot at the wanted position.
        // 64 bits leave room for the shift by 31 below.
        int64_t v = score(r, side, slot, on_pitch ? s : position, profile, mode, positional);
        // Excluded players stay in the table with value 0 and so come out behind those with a
        // value above 0. The output therefore has an entry for each slot from first to last, and
        // its users must check fitness themselves, as pick_ranked_candidate does.
        if ((restricted != 0 && ram::no_restricted_candidates(rdram) != 0 && restricted_player(r, side, slot)) || v < 0) {
            v = 0;
        } else {
            const auto lacks = [&, side = side](int32_t p) {
                return r.call<uint32_t>(fn::player_lacks_role, side, static_cast<uint8_t>(slot), static_cast<int8_t>(p)) != 0;
            };
            // First of two bonuses: the player suits the place, or for a bench player the swap
            // test gives 0.
            if (on_pitch ? suits(r, side, slot, s)
                         : position >= 0 && (suits(r, side, slot, position) ||
                                             r.call<uint32_t>(engine::fn::test_no_position_swap, side, static_cast<uint8_t>(slot),
                                                              static_cast<uint8_t>(position)) == 0)) {
                v += bonus;
            }
            // Second bonus, for the role itself, so a full match earns twice the amount. The test
            // for a position below 0 is needed because player_lacks_role answers 0 there, which
            // would count as a match.
            if (on_pitch ? !lacks(s) : position >= 0 && !lacks(position)) {
                v += bonus;
            }
        }
        // Value 1 in slot 3 makes 0x81800000 before the sign is turned. Slots stay below bit 31,
        // so they decide just between equal values.
        const uint64_t entry = static_cast<uint64_t>(-static_cast<int64_t>(static_cast<uint64_t>(v) << 31 | uint64_t{slot} << 23));
        const mem_span<uint32_t> words = r.span<uint32_t>(engine::ram::sort_work_table + 8 * slot, 2);
        words[0] = static_cast<uint32_t>(entry >> 32);
        words[1] = static_cast<uint32_t>(entry);
    }
    r.call(engine::fn::sort_entries_recursive, int16_t{first}, int16_t{last});
    for (int32_t k = 0; k <= last - first; k++) {
        const mem_span<uint32_t> words = r.span<uint32_t>(engine::ram::sort_work_table + 8 * static_cast<uint32_t>(first + k), 2);
        const uint64_t entry = uint64_t{words[0].get()} << 32 | words[1];
        // Undoing the negation brings back the packed form: 0x81800000 shifted right by 23 is
        // 0x103, and the low seven bits give slot 3.
        const uint64_t value = static_cast<uint64_t>(-static_cast<int64_t>(entry));
        r.span<uint8_t>(out + static_cast<uint32_t>(k), 1)[0] = static_cast<uint8_t>(value >> 23 & 0x7F);
    }
}

// The front-ends adjust a fresh profile for their kind of ranking.
void rank_with_profile(const routine& r, int8_t side, int8_t first, int8_t last, int16_t mode, int8_t position, uint32_t out,
                       uint8_t positional, bool replacements) {
    const recomp::StackFrame frame(r.ctx(), selection::size);
    const uint32_t profile = frame.addr();
    r.call(fn::build_selection_profile, side, profile);
    const auto value = [&](uint32_t offset) { return profile_value(r, profile, offset); };
    const int32_t attack = value(selection::attack_bias) + mode;
    if (replacements) {
        // Halved first, because the next line takes its value from the new one: bias 6 and mode 2
        // give attack 4 and defence (30 - 4) / 2 = 13.
        value(selection::attack_bias) = static_cast<int16_t>(attack / 2);
        value(selection::defence_bias) = static_cast<int16_t>((30 - value(selection::attack_bias)) / 2);
    } else {
        const auto scaled = [&](uint32_t offset, int32_t v, float factor) {
            value(offset) = static_cast<int16_t>(trunc_w(static_cast<float>(v) * factor));
        };
        // The same inputs give attack 8 x 0.4 = 3.2, cut to 3, then defence 27 x 0.5 = 13.5, cut
        // to 13; the order matters here too.
        scaled(selection::attack_bias, attack, 0.4f);
        scaled(selection::defence_bias, 30 - value(selection::attack_bias), 0.5f);
        scaled(selection::fresh_bonus, value(selection::fresh_bonus), 8.0f);
        scaled(selection::skill_base, value(selection::skill_base), 0.8f);
        scaled(selection::attribute1_base, value(selection::attribute1_base), 1.2f);
        scaled(selection::fit_bonus, value(selection::fit_bonus), 4.0f);
    }
    // Only a ranking for replacements lets the restricted-player flag shut candidates out.
    r.call(fn::rank_candidates, side, first, last, position, profile, out, positional, static_cast<uint8_t>(replacements ? 1 : 0));
}

void rank_pitch_candidates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_pitch_candidates);
    const auto [side, first, last, mode, out, positional] = r.args<int8_t, int8_t, int8_t, int16_t, uint32_t, uint8_t>();
    // Position -1 means that bench slots in the range are scored at no position and get no fit
    // bonus.
    rank_with_profile(r, side, first, last, mode, -1, out, positional, false);
}

void rank_replacement_candidates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_replacement_candidates);
    const auto [side, first, last, mode, position, out, positional] =
        r.args<int8_t, int8_t, int8_t, int16_t, int8_t, uint32_t, uint8_t>();
    rank_with_profile(r, side, first, last, mode, position, out, positional, true);
}

} // namespace

routine_table suitability_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_time_phase),
        US_ROUTINE(player_free_of_flag4),
        US_ROUTINE(pick_ranked_candidate),
        US_ROUTINE(first_unfit_pitch_slot),
        US_ROUTINE(first_unfit_bench_slot),
        US_ROUTINE(get_situation_weight),
        US_ROUTINE(rank_pitch_candidates),
        US_ROUTINE(rank_replacement_candidates),
        US_ROUTINE(build_selection_profile),
        US_ROUTINE(get_position_role),
        US_ROUTINE(player_lacks_role),
        US_ROUTINE(rank_candidates),
        US_ROUTINE(score_in_own_position),
        US_ROUTINE(score_in_position),
        US_ROUTINE(get_role_weight),
        US_ROUTINE(score_player_in_position),
        US_ROUTINE(exchange_gain),
        US_ROUTINE(team_mean_score),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
