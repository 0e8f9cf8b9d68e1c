// Team strength ratings for the squad screens: ratings A and B are a base from a table plus the
// change of a weighted squad total since a reference, in steps of 300; ratings C and D are a
// weighted average plus a third of the squad's skills, capped at 99.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <span>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/player_items.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

// Returned beside the routine table at the end of the file, so it covers the routines listed
// there.
constexpr uint32_t front_end_library_section = 22;

// Marks a member without usable data in the A and B totals. sum_squad tests for exactly this value
// and counts such members apart from the sum; the C and D routines return 0 for the same case.
constexpr int32_t missing = -1;
// Points of weighted squad total per rating point: a total 650 above the reference adds 650 / 300
// = 2.
constexpr int32_t rating_step = 300;
// Limits for ratings A and B, applied by clamp_int in team_rating. Ratings C and D have no lower
// limit and carry their own cap of 99.
constexpr int32_t lowest_rating = 20;
constexpr int32_t highest_rating = 99;

// A member's player data, or 0 for one that counts as missing: a special-team member, or an
// empty edit-team slot that has no player data at all.
struct member {
    // Address of the player data. Callers test this field for 0 before they use anything else of
    // the member.
    uint32_t data;
    // Item 32 of the player, whose bits choose the weights and the formula below. It is read once
    // here, so callers need no second read, and it is 0 whenever data is 0.
    uint32_t bits;
};
// Straight: the caller has found the lookup giving the member chain's own routines
// (member_chain_own), so their bodies run with no lookup per call.
template <bool Straight = false>
member member_of(const routine& r, int8_t team, uint8_t index) {
    // Straight is a template constant, so the choice is settled at compile time and costs nothing
    // per member.
    const uint32_t data =
        Straight ? r.run_own<uint32_t>(engine::fn::get_squad_member_data, squad_member_data_straight, team, index)
                 : call_squad_member_data(r, team, index);
    if (data == 0) {
        return {0, 0};
    }
    // The team is read from the player's own data, not taken from the team argument: a
    // special-team player who sits in another team's squad still counts as missing.
    const uint8_t origin = r.view<player_data>(data).team_byte();
    if (is_special_team(origin)) {
        return {0, 0};
    }
    return {data, Straight ? r.run_own<uint8_t>(engine::fn::get_player_item, player_item_of, data, uint8_t{32})
                           : call_player_item(r, data, 32)};
}
// For routines whose own arguments are exactly a team and a member index, as in ratings C and D.
// It uses the form that goes through the lookup.
member member_of(const routine& r) {
    const auto [team, index] = r.args<int8_t, uint8_t>();
    return member_of(r, team, index);
}
int32_t item(const routine& r, uint32_t data, uint32_t n) { return call_player_item(r, data, static_cast<uint8_t>(n)); }
// True for bits 0x04, false for 0x08 and for 0x0C: bit 0x08 overrides bit 0x04. The C and D values
// and their weights share this test, and must go on sharing it for the divisor to fit the sum.
bool back_only(uint32_t bits) { return (bits & 0x04) != 0 && (bits & 0x08) == 0; }

// Ratings A and B run these for every member of every squad: each routine's work is a body that
// its caller here runs straight while the lookup gives this file's routine (routine::call_own).
void weigh_member_attrs_a(uint8_t* rdram, recomp_context* ctx);
void weigh_member_attrs_b(uint8_t* rdram, recomp_context* ctx);
void get_member_value_a(uint8_t* rdram, recomp_context* ctx);
void get_member_value_b(uint8_t* rdram, recomp_context* ctx);

// Items 0 and 1 carry w1 and items 2 to 7 carry w2. With weights 6 and 4 and every item at 10 this
// gives 6 * 20 + 4 * 60 = 360. Items is whatever can be called with an item number, so both kinds
// of reader share the one formula.
template <class Items>
int32_t weigh_a_from(const Items& item, int8_t w1, int8_t w2) {
    int32_t rest = 0;
    for (uint8_t n = 2; n <= 7; n++) {
        rest += item(n);
    }
    return w1 * (item(0) + item(1)) + w2 * rest;
}
// Item 8 carries w1 and items 3 to 6 carry w2. With both weights at 6 and every item at 10 this
// gives 60 + 240 = 300.
template <class Items>
int32_t weigh_b_from(const Items& item, int8_t w1, int8_t w2) {
    return w1 * item(8) + w2 * (item(3) + item(4) + item(5) + item(6));
}
// The same work as the routine weigh_member_attrs_a with its arguments as plain C++ values. The
// two must agree, because call_own is given both for one call.
int32_t weigh_a(const routine& r, uint32_t data, int8_t w1, int8_t w2) {
    return weigh_a_from(player_item_reader(r, data), w1, w2);
}
int32_t weigh_b(const routine& r, uint32_t data, int8_t w1, int8_t w2) {
    return weigh_b_from(player_item_reader(r, data), w1, w2);
}
// The weighers for a caller that has found the lookup giving get_player_item.
int32_t weigh_a_straight(const routine& r, uint32_t data, int8_t w1, int8_t w2) {
    // The known_own tag carries the caller's promise that the lookup was already checked. Here
    // chain_own makes that check before the straight path is taken.
    return weigh_a_from(player_item_reader(r, data, player_item_reader::known_own{}), w1, w2);
}
int32_t weigh_b_straight(const routine& r, uint32_t data, int8_t w1, int8_t w2) {
    return weigh_b_from(player_item_reader(r, data, player_item_reader::known_own{}), w1, w2);
}
// The form reached through the lookup: it unpacks the data address and two signed byte weights,
// then runs the same body as a direct call.
void weigh_member_attrs_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weigh_member_attrs_a);
    const auto [data, w1, w2] = r.args<uint32_t, int8_t, int8_t>();
    r.ret(weigh_a(r, data, w1, w2));
}
void weigh_member_attrs_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weigh_member_attrs_b);
    const auto [data, w1, w2] = r.args<uint32_t, int8_t, int8_t>();
    r.ret(weigh_b(r, data, w1, w2));
}

// One row of a weight table. A row whose bit is 0 can never match a test, so it is reached only as
// the fallback and belongs at the end.
struct weights {
    uint32_t bit;
    int8_t w1, w2;
};
// A member value: the weigher and its weights by position bits (first match wins; the last row
// is taken when no bit matches), and the value routine itself.
struct value_rule {
    // The id and the routine of the weigher are compared by chain_own; the two function pointers
    // after them are what runs when the lookup agrees.
    const routine_id& weigh;
    recomp_func_t* weigh_own;
    int32_t (*weigh_body)(const routine&, uint32_t, int8_t, int8_t);
    int32_t (*weigh_straight)(const routine&, uint32_t, int8_t, int8_t);
    // Must hold at least one row, since member_value takes the last one as its fallback. The order
    // of the rows is their priority.
    std::span<const weights> rows;
    const routine_id& value;
    recomp_func_t* value_own;
};
// Bits 0x0C take the first row, 6 and 4, because 0x08 is tested before 0x04. Bits 0x01 match
// nothing and take 1 and 0, so only items 0 and 1 count.
constexpr weights weights_a[] = {{0x08, 6, 4}, {0x04, 3, 1}, {0, 1, 0}};
// Bits 0x05 take the row of 0x01, 6 and 6. Bits 0x08 alone match nothing and take 1 and 0, which
// leaves item 8 by itself.
constexpr weights weights_b[] = {{0x01, 6, 6}, {0x02, 3, 2}, {0x04, 1, 1}, {0, 1, 0}};
// Being at namespace scope gives the rule static storage, which a reference template argument such
// as member_value<value_a> requires.
constexpr value_rule value_a{fn::weigh_member_attrs_a, weigh_member_attrs_a, weigh_a, weigh_a_straight,
                             weights_a, fn::get_member_value_a, get_member_value_a};
constexpr value_rule value_b{fn::weigh_member_attrs_b, weigh_member_attrs_b, weigh_b, weigh_b_straight,
                             weights_b, fn::get_member_value_b, get_member_value_b};

// Straight: the caller has found the lookup giving the weigher and the member chain their own
// builds (chain_own).
template <const value_rule& Rule, bool Straight = false>
int32_t member_value(const routine& r, int8_t team, uint8_t index) {
    const member m = member_of<Straight>(r, team, index);
    if (m.data == 0) {
        return missing;
    }
    // Starting from the last row means the loop needs no separate case for bits that match
    // nothing.
    const weights* chosen = &Rule.rows.back();
    for (const weights& w : Rule.rows) {
        if ((m.bits & w.bit) != 0) {
            chosen = &w;
            break;
        }
    }
    // The straight form makes no check of its own, so it may be used only after chain_own has
    // returned true for this rule.
    if constexpr (Straight) {
        return r.run_own<int32_t>(Rule.weigh, Rule.weigh_straight, m.data, chosen->w1, chosen->w2);
    } else {
        return r.call_own<int32_t>(Rule.weigh, Rule.weigh_own, Rule.weigh_body, m.data, chosen->w1, chosen->w2);
    }
}
// Whether the lookup gives a value rule's own routines and the member chain's: then a squad's
// members run with no lookup per call.
template <const value_rule& Rule>
bool chain_own(const routine& r) {
    // All three checks must hold. If one fails, sum_squad calls each member through call_own,
    // which consults the lookup every time.
    return r.gives_own(Rule.value, Rule.value_own) && r.gives_own(Rule.weigh, Rule.weigh_own) && member_chain_own(r);
}
template <const value_rule& Rule>
void member_value_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Rule.value);
    const auto [team, index] = r.args<int8_t, uint8_t>();
    // A missing member goes back to the caller as -1, not as 0.
    r.ret(member_value<Rule>(r, team, index));
}
void get_member_value_a(uint8_t* rdram, recomp_context* ctx) { member_value_routine<value_a>(rdram, ctx); }
void get_member_value_b(uint8_t* rdram, recomp_context* ctx) { member_value_routine<value_b>(rdram, ctx); }

// Missing members count at the truncated average of the others.
template <const value_rule& Rule>
void sum_squad(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const int8_t team = r.arg<int8_t>();
    int32_t sum = 0;
    int32_t m = 0;
    // Asked once, before the loop, so one answer holds for the whole squad and the straight path
    // saves the check per member.
    const bool straight = chain_own<Rule>(r);
    for (uint32_t i = 0; i < squad_members; i++) {
        const auto index = static_cast<uint8_t>(i);
        const int32_t v = straight ? r.run_own<int32_t>(Rule.value, member_value<Rule, true>, team, index)
                                   : r.call_own<int32_t>(Rule.value, Rule.value_own, member_value<Rule>, team, index);
        if (v == missing) {
            m++;
        } else {
            sum += v;
        }
    }
    // This case has to come before the division: with every member missing the divisor below would
    // be 0.
    if (m == static_cast<int32_t>(squad_members)) {
        sum = 0;
    } else if (m > 0) {
        // The division comes before the multiplication, and its lost fraction is part of the
        // result. In a squad of five with two missing and a sum of 200, 200 / 3 = 66 and 66 * 2 =
        // 132 is added; multiplying first would add 133.
        sum += r.div(sum, static_cast<int32_t>(squad_members) - m) * m;
    }
    r.ret(sum);
}
void sum_squad_value_a(uint8_t* rdram, recomp_context* ctx) { sum_squad<value_a>(rdram, ctx, fn::sum_squad_value_a); }
void sum_squad_value_b(uint8_t* rdram, recomp_context* ctx) { sum_squad<value_b>(rdram, ctx, fn::sum_squad_value_b); }

// Shared by A and B, which differ in the squad total they call and in the table of base ratings.
void team_rating(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr total, uint32_t base_table) {
    const routine r(rdram, ctx, id);
    const auto [team, reference] = r.args<int8_t, uint16_t>();
    // The difference is signed, so a squad that totals less than its reference lowers the rating.
    // A total equal to the reference leaves the base as it is, apart from the limits.
    const int32_t d = r.call<int32_t>(total, team) - static_cast<int32_t>(reference);
    const int32_t base = r.span<uint8_t>(base_table + static_cast<uint32_t>(static_cast<int32_t>(team)), 1)[0];
    // With a base of 70, a total of 12900 and a reference of 12000, the difference 900 gives 900 /
    // 300 = 3 and the rating 73. The limits apply after the change is added, not to the base
    // alone.
    r.ret(r.call<int32_t>(engine::fn::clamp_int, base + r.div(d, rating_step), lowest_rating, highest_rating));
}
void compute_team_rating_a(uint8_t* rdram, recomp_context* ctx) {
    team_rating(rdram, ctx, fn::compute_team_rating_a, fn::sum_squad_value_a, frontend::ram::strength_table_a);
}
void compute_team_rating_b(uint8_t* rdram, recomp_context* ctx) {
    team_rating(rdram, ctx, fn::compute_team_rating_b, fn::sum_squad_value_b, frontend::ram::strength_table_b);
}

void get_member_value_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_member_value_c);
    const member m = member_of(r);
    // The value 0 goes with a weight of 0 from get_member_weight, so a missing member leaves the
    // average untouched.
    if (m.data == 0) {
        r.ret(0);
        return;
    }
    const auto i = [&](uint32_t n) { return item(r, m.data, n); };
    const int32_t u = back_only(m.bits) ? i(7) + i(9) : i(3);
    // The factors add up to 8 + 4 + 1 + 1 + 2 = 16, or to 18 when u is the sum of two items. These
    // are the numbers member_weight returns, so a change to a factor here needs the same change
    // there.
    r.ret(4 * (i(0) + i(1)) + 2 * (i(2) + i(4)) + i(5) + i(22) + 2 * u);
}
void get_member_value_d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_member_value_d);
    const member m = member_of(r);
    if (m.data == 0) {
        r.ret(0);
        return;
    }
    const auto i = [&](uint32_t n) { return item(r, m.data, n); };
    // Item 8 is narrowed to a signed byte before it is multiplied, unlike the other items here.
    const int32_t lead = 8 * static_cast<int8_t>(i(8));
    // Two items at factor 2 instead of one raise the factor total from 8 + 4 + 2 + 1 + 1 = 16 to
    // 18, matching member_weight.
    const int32_t middle = back_only(m.bits) ? 2 * (i(9) + i(7)) : 2 * i(3);
    r.ret(lead + 4 * i(6) + middle + i(5) + i(22));
}
void member_weight(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const member m = member_of(r);
    // The divisor share of one member, equal to the factor total of the C and D values. A member
    // with all items at 70 has the value 16 * 70 = 1120, and 1120 / 16 gives 70 back.
    r.ret(m.data == 0 ? 0 : back_only(m.bits) ? 18 : 16);
}
void get_member_weight(uint8_t* rdram, recomp_context* ctx) { member_weight(rdram, ctx, fn::get_member_weight); }
void get_member_weight_b(uint8_t* rdram, recomp_context* ctx) { member_weight(rdram, ctx, fn::get_member_weight_b); }
void skill_count(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t bits) {
    const routine r(rdram, ctx, id);
    const member m = member_of(r);
    // A member outside the given position bits adds nothing. The data test comes first, and
    // count_bits_capped is called only with an address that is not 0.
    r.ret(m.data != 0 && (m.bits & bits) != 0 ? r.call<int32_t>(engine::fn::count_bits_capped, m.data) : 0);
}
// The masks select by position: 0x0C accepts bits 0x04 and 0x08, while 0x07 for rating D accepts
// 0x01, 0x02 and 0x04. A member with bit 0x04 therefore counts for both ratings.
void get_member_skill_count_c(uint8_t* rdram, recomp_context* ctx) { skill_count(rdram, ctx, fn::get_member_skill_count_c, 0x0C); }
void get_member_skill_count_d(uint8_t* rdram, recomp_context* ctx) { skill_count(rdram, ctx, fn::get_member_skill_count_d, 0x07); }

void average_rating(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr value, fn_addr weight, fn_addr skills) {
    const routine r(rdram, ctx, id);
    const int8_t team = r.arg<int8_t>();
    uint32_t v = 0, w = 0, k = 0;
    for (uint32_t i = 0; i < squad_members; i++) {
        const uint8_t member = static_cast<uint8_t>(i);
        // The three routines are called for each member in turn with the same team and index, so
        // value and weight cover the same members.
        v += r.call(value, team, member);
        w += r.call(weight, team, member);
        k += r.call(skills, team, member);
    }
    // Only the low 16 bits of the value and weight sums take part. The test for 0 covers a squad
    // in which every member is missing.
    const uint32_t avg = (w & 0xFFFF) != 0 ? (v & 0xFFFF) / (w & 0xFFFF) : 0;
    // With values of 12000, weights of 160 and 20 skills this gives 75 + 20 / 3 = 75 + 6 = 81. The
    // skill sum is cut to its low 8 bits first, and both divisions drop their remainder.
    const uint32_t rating = avg + (k & 0xFF) / 3;
    r.ret(rating < 100 ? rating : 99u);
}
void compute_team_rating_c(uint8_t* rdram, recomp_context* ctx) {
    average_rating(rdram, ctx, fn::compute_team_rating_c, fn::get_member_value_c, fn::get_member_weight,
                   fn::get_member_skill_count_c);
}
void compute_team_rating_d(uint8_t* rdram, recomp_context* ctx) {
    average_rating(rdram, ctx, fn::compute_team_rating_d, fn::get_member_value_d, fn::get_member_weight_b,
                   fn::get_member_skill_count_d);
}

} // namespace

// The array is static, so it still exists after the function has returned.
routine_table strength_rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(compute_team_rating_a),
        US_ROUTINE(compute_team_rating_b),
        US_ROUTINE(sum_squad_value_a),
        US_ROUTINE(get_member_value_a),
        US_ROUTINE(weigh_member_attrs_a),
        US_ROUTINE(sum_squad_value_b),
        US_ROUTINE(get_member_value_b),
        US_ROUTINE(weigh_member_attrs_b),
        US_ROUTINE(compute_team_rating_c),
        US_ROUTINE(get_member_value_c),
        US_ROUTINE(get_member_weight),
        US_ROUTINE(get_member_skill_count_c),
        US_ROUTINE(compute_team_rating_d),
        US_ROUTINE(get_member_value_d),
        US_ROUTINE(get_member_weight_b),
        US_ROUTINE(get_member_skill_count_d),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
