// Ratings of a side's line-up players: whether a player may play at all, how good he is at one
// skill (moved by his form curves, injuries and the skill of his position), how well he fits the
// line of a slot, and sums over the starters, the substitutes or the squad.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Rates the players of a side by slot and adds the ratings up. A slot leads through the team's
// order bytes to a member, whose value for a code is the starting point. rate_lineup_player
// adjusts that value, rate_eligible_lineup_player turns it to 0 for a player who may not play, and
// rate_lineup_player_in_position then corrects for a player out of place. The sum routines run
// this chain over a range of slots. Formation lookups supply the line of a slot, which the
// position tests compare with the player's position flags.
constexpr uint8_t nibble_code = 0x80;
constexpr uint8_t first_plain_code = 20;
// Equal to first_plain_code, so the skill value itself is outside the codes that get the curve and
// injury adjustments.
constexpr uint8_t skill_code = 20;
constexpr uint8_t position_code = 32;
// Lines read from formation data are masked to 0 to 3, so 4 cannot be mistaken for one of them.
constexpr uint32_t substitute_line = 4;

// Uses the plain attribute reader, not the level one, so item 2 would come back as its raw byte.
uint32_t attribute(const routine& r, uint32_t player, uint32_t n) { return r.call<uint8_t>(fn::get_player_attribute, player, n); }

// Gives the address of the member record, which the attribute reader needs; order_of gives the
// member's index instead.
uint32_t slot_player(const routine& r, int8_t side, int8_t slot) {
    return r.call(fn::get_player_by_team_order, static_cast<int32_t>(side), static_cast<int32_t>(slot));
}

uint32_t order_of(const routine& r, int8_t side, int8_t slot) {
    return side_team(r, static_cast<uint32_t>(side)).order(static_cast<uint32_t>(slot));
}

// Takes the member index from order_of, not the slot: the order bytes must be applied first.
uint32_t player_code(const routine& r, int8_t side, uint32_t member, uint32_t code) {
    return r.call<uint8_t>(fn::dispatch_player_code, static_cast<int32_t>(side), member, code);
}

// True for codes 0 to 19 without the 0x80 bit. These get the full adjustment; the others are used
// as read.
bool rated_by_item(uint32_t code) { return (code & nibble_code) == 0 && code < first_plain_code; }

// Out of play (sent off or otherwise) or barred by attribute 7's bit 0x04; `with_injury` adds
// the injury band test.
bool passes_common_tests(const routine& r, uint32_t player, bool with_injury) {
    // Attribute 11 holds two separate bits, 0x80 and 0x08; either one is enough to rule the player
    // out.
    if ((attribute(r, player, 11) & 0x88) != 0) {
        return false;
    }
    // The band reads as 0 to 5: 0 to 2 may still play, 3 to 5 may not.
    if (with_injury && attribute(r, player, 5) >= 3) {
        return false;
    }
    return (attribute(r, player, 7) & 0x04) == 0;
}

void find_team_order_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_team_order_index);
    const auto [side, index] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    // The reverse of an order lookup: it searches for the slot that holds a given member index. If
    // an index appears twice, the lowest slot wins.
    for (uint32_t slot = 0; slot < squad_members; slot++) {
        // The order bytes are unsigned: indexes 128-255 are never found.
        if (static_cast<int32_t>(team.order(slot)) == index) {
            r.ret(static_cast<int32_t>(slot));
            return;
        }
    }
    // 0 is a real slot, so -1 marks an index that was not found.
    r.ret(-1);
}

void test_player_eligible_attrs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_eligible_attrs);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    r.ret(passes_common_tests(r, slot_player(r, side, slot), true) ? 1 : 0);
}

void test_player_eligible_attrs_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_eligible_attrs_b);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const uint32_t p = slot_player(r, side, slot);
    // Stricter than the first test: attribute 7's bit 0x01 and the mark in attribute 14 also rule
    // the player out.
    const bool ok = passes_common_tests(r, p, true) && (attribute(r, p, 7) & 0x01) == 0 && (attribute(r, p, 14) & 0x01) == 0;
    r.ret(ok ? 1 : 0);
}

void test_player_eligible_attrs_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_eligible_attrs_c);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    // Leaves out the injury band, so an injured player passes if nothing else bars him.
    r.ret(passes_common_tests(r, slot_player(r, side, slot), false) ? 1 : 0);
}

void sum_team_player_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_team_player_attribute);
    const auto [side, n] = r.args<int8_t, uint8_t>();
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    uint32_t sum = 0;
    for (uint32_t s = 0; s < squad_members; s++) {
        // Walks the member records directly, not the order bytes, so each record counts once
        // whatever the line-up is.
        sum += attribute(r, team.member(s).addr(), n);
    }
    r.ret(sum);
}

// Gives the value of a code for the player in a slot, as a whole number from 0 to 200. Codes that
// are not rated by item skip every adjustment and are just clamped.
void rate_lineup_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_lineup_player);
    const auto [side, slot, code, v] = r.args<int8_t, int8_t, uint8_t, int16_t>();
    const uint32_t o = order_of(r, side, slot);
    auto x = static_cast<float>(player_code(r, side, o, code));
    if (rated_by_item(code)) {
        const uint32_t p = slot_player(r, side, slot);
        // The mean of the player's curves is a percentage, and it may be negative; the next lines
        // scale it to k.
        const auto mean = static_cast<int16_t>(
            r.call<int32_t>(fn::average_player_curve, static_cast<int32_t>(side), static_cast<int32_t>(slot), static_cast<int32_t>(v)));
        const float k = static_cast<float>(mean) * 0.01f;
        const auto y = static_cast<float>(player_code(r, side, o, skill_code));
        // A third of the curve's percentage is applied to the value itself: a mean of 30 and a
        // value of 60 give 0.3 * 60 / 3 = 6.
        const float t = k * x * 0.3333333f;
        if (k > 0.0f) {
            const double random = r.call<double>(fn::get_random_fraction);
            // z falls between three and four times the position skill. With k = 0.3 and y = 80 it
            // is 240 to 320, so the next line adds 9 to 12 on top of t, and 60 becomes 75 to 78.
            // This branch draws a random number, so the same call can give different results and
            // moves the shared random state.
            const double z = static_cast<double>(y * 3.0f) + static_cast<double>(y) * random;
            x = static_cast<float>(static_cast<double>(k) * z * 0.125 + static_cast<double>(t) + static_cast<double>(x));
        } else {
            // With a zero or negative curve no random part is added: a mean of -30 takes 60 down
            // to 54.
            x = x + t;
        }
        const double injury = ram::injury_weight(rdram);
        const double skill = ram::skill_weight(rdram);
        // The loss is proportional to both the injury band and the current value. With a weight of
        // 0.1, band 2 would take a fifth; band 0 changes nothing.
        x = static_cast<float>(static_cast<double>(x) - injury * static_cast<double>(attribute(r, p, 5)) * static_cast<double>(x));
        // The reader caps attribute 1 at 12, so the shortfall is not negative and this step cannot
        // raise the value when the weight is positive.
        const int32_t short_of_top = 12 - static_cast<int32_t>(attribute(r, p, 1));
        // Works on the value already reduced for injury, so the two cuts multiply instead of
        // adding up.
        x = static_cast<float>(static_cast<double>(x) - skill * static_cast<double>(short_of_top) * static_cast<double>(x));
    }
    // Fractions are dropped before the clamp, and 200 fits easily in the 16 bits of the result.
    r.ret(static_cast<int32_t>(static_cast<int16_t>(r.call<int32_t>(fn::clamp_int, trunc_w(x), 0, 200))));
}

void rate_eligible_lineup_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_eligible_lineup_player);
    const auto [side, slot, code, v] = r.args<int8_t, int8_t, uint8_t, int16_t>();
    // The test comes first, so a player who may not play gets 0 and uses up no random draw.
    if (r.call(fn::test_player_eligible_attrs, static_cast<int32_t>(side), static_cast<int32_t>(slot)) == 0) {
        r.ret(0);
        return;
    }
    r.ret(static_cast<int32_t>(static_cast<int16_t>(r.call<int32_t>(fn::rate_lineup_player, static_cast<int32_t>(side),
                                                                      static_cast<int32_t>(slot), uint32_t{code},
                                                                      static_cast<int32_t>(v)))));
}

void rate_lineup_player_in_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_lineup_player_in_position);
    const auto [side, slot, code, v] = r.args<int8_t, int8_t, uint8_t, int16_t>();
    const auto rating = static_cast<int16_t>(r.call<int32_t>(fn::rate_eligible_lineup_player, static_cast<int32_t>(side),
                                                             static_cast<int32_t>(slot), uint32_t{code}, static_cast<int32_t>(v)));
    auto x = static_cast<float>(rating);
    // The slot is passed twice, as the player's own and as the target, which asks whether he fits
    // where he stands. Slots from 11 up answer 0, so substitutes are not adjusted here.
    const bool out_of_position =
        r.call(fn::test_player_out_of_position, static_cast<int32_t>(side), static_cast<int32_t>(slot), static_cast<int32_t>(slot)) == 1;
    if (out_of_position) {
        if (rated_by_item(code)) {
            // A factor scales the rating, so the 0 of a player who may not play stays 0.
            x = static_cast<float>(ram::out_of_position_factor(rdram) * static_cast<double>(x));
        } else if (code >= 0x82 && code <= 0x85) {
            // For these four codes being out of place raises the value by a fifth, capped at 15:
            // 10 becomes 12, and 13 becomes 15.
            x = static_cast<float>(r.call<int32_t>(fn::clamp_int, trunc_w(x * 1.2f), 0, 15));
        }
    }
    r.ret(static_cast<int32_t>(static_cast<int16_t>(trunc_w(x))));
}

void get_formation_slot_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_formation_slot_line);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    if (slot > 10) {
        r.ret(substitute_line);
        return;
    }
    const uint32_t entry = r.call(fn::get_formation_entry, uint32_t{side}, uint32_t{slot});
    // The entry's six bytes are checked before byte 4 is read from the address the lookup
    // returned.
    r.require(entry, 6);
    r.ret(load<uint8_t>(rdram, entry + 4) & 3u);
}

void test_player_out_of_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_out_of_position);
    const auto [side_arg, slot, target] = r.args<uint8_t, int8_t, int8_t>();
    const auto side = static_cast<int8_t>(side_arg);
    const uint32_t positions = player_code(r, side, order_of(r, side, slot), position_code);
    // From slot 11 up there is no line to fit, so nobody counts as out of position there.
    if (target >= 11) {
        r.ret(0);
        return;
    }
    const uint32_t line = r.call(fn::get_formation_slot_line, uint32_t{side_arg}, static_cast<uint32_t>(static_cast<uint8_t>(target)));
    // The mask of a line and the player's position flags need one bit in common for him to fit.
    // With a mask of 2, flags of 10 fit and flags of 8 do not.
    r.ret((load<uint8_t>(rdram, ram::line_masks + line) & positions) == 0 ? 1 : 0);
}

// Looks for a starter who could change places: the player in slot a must fit slot i, and the
// player in slot i must be eligible and fit slot b. The result is negated: 0 means such a starter
// exists, 1 means none does.
void test_no_position_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_no_position_swap);
    const auto [side, a, b] = r.args<int8_t, int8_t, int8_t>();
    const auto out_of_position = [&, side = side](int32_t from, int32_t to) {
        return r.call(fn::test_player_out_of_position, static_cast<int32_t>(side), from, to) != 0;
    };
    for (int32_t i = 0; i < 11; i++) {
        // The tests stop at the first failure, so the eligibility of slot i is looked up only when
        // a fits there.
        if (!out_of_position(a, i) && r.call(fn::test_player_eligible_attrs, static_cast<int32_t>(side), i) != 0 &&
            !out_of_position(i, b)) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

void sum_slot_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_slot_ratings);
    const auto [first, end, side, code, v] = r.args<int8_t, int8_t, int8_t, uint8_t, int16_t>();
    uint32_t sum = 0;
    // The end slot is not included, and an empty range gives 0.
    for (int32_t slot = first; slot < end; slot++) {
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(
            r.call<int32_t>(fn::rate_lineup_player_in_position, static_cast<int32_t>(side), slot, uint32_t{code},
                            static_cast<int32_t>(v)))));
    }
    // A full squad of 22 at the top rating of 200 comes to 4400, well inside 16 bits.
    r.ret(static_cast<int32_t>(static_cast<int16_t>(sum)));
}

// Reads side, code and v from the context of the routine that called it, so its callers must take
// their arguments in that order. It then puts the slot range in front of them.
void sum_over(const routine& r, int32_t first, int32_t end) {
    const auto [side, code, v] = r.args<int8_t, uint8_t, int16_t>();
    r.ret(r.call<int32_t>(fn::sum_slot_ratings, first, end, static_cast<int32_t>(side), uint32_t{code}, static_cast<int32_t>(v)));
}

void sum_starter_ratings(uint8_t* rdram, recomp_context* ctx) { sum_over(routine(rdram, ctx, fn::sum_starter_ratings), 0, 11); }
void sum_substitute_ratings(uint8_t* rdram, recomp_context* ctx) {
    sum_over(routine(rdram, ctx, fn::sum_substitute_ratings), 11, 22);
}
// Covers the starters and the substitutes in one pass.
void sum_squad_ratings(uint8_t* rdram, recomp_context* ctx) { sum_over(routine(rdram, ctx, fn::sum_squad_ratings), 0, 22); }

// The line of a slot in a formation table of the game's data; every substitute is line 4.
uint32_t table_line(const routine& r, uint32_t table, int32_t formation, int8_t slot) {
    // Substitutes are answered before an address is worked out, since the formation tables are
    // read for slots 0 to 10.
    if (slot >= 11) {
        return substitute_line;
    }
    // Each formation takes formation_table_bytes and each slot six bytes, with the line in byte 4:
    // slot 3 of formation 0 lies at offset 22.
    const uint32_t at = table + static_cast<uint32_t>(static_cast<int32_t>(ram::formation_table_bytes) * formation + 6 * slot + 4);
    r.require(at, 1);
    return load<uint8_t>(r.rdram(), at) & 3u;
}

void get_team_position_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_position_line);
    const auto [team, slot] = r.args<int8_t, int8_t>();
    // The team number itself picks the formation, so no side's team record is read.
    r.ret(table_line(r, scene3d::ram::team_formations, team, slot));
}

void get_standard_position_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_standard_position_line);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    // Returning here keeps the side's team record from being read for a substitute; table_line has
    // the same rule for its other caller.
    if (slot >= 11) {
        r.ret(substitute_line);
        return;
    }
    // The formation index comes from the side's current team record and picks a row of the
    // standard table.
    r.ret(table_line(r, scene3d::ram::standard_formations, side_team(r, static_cast<uint32_t>(side)).formation_index(), slot));
}

void get_team_nibble_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_nibble_value);
    const auto [team, n] = r.args<int16_t, uint8_t>();
    // Six bytes per team hold twelve four-bit values, two to a byte. n = 5 lies in byte 2.
    const uint32_t at = ram::team_nibbles + static_cast<uint32_t>(6 * team) + (n >> 1);
    r.require(at, 1);
    const uint8_t b = load<uint8_t>(rdram, at);
    // Even numbers take the low half of the byte and odd ones the high half: in 0x7A, the even
    // value is 10 and the odd one 7.
    r.ret((n & 1) ? uint32_t{b} >> 4 : uint32_t{b} & 0x0Fu);
}

void get_team_id_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_id_value);
    const auto [side, n] = r.args<int8_t, uint8_t>();
    // Turns a side into its team number, which is what the nibble table is ordered by.
    const uint32_t team = side_team(r, static_cast<uint32_t>(side)).team_id();
    r.ret(uint32_t{r.call<uint8_t>(fn::get_team_nibble_value, team, uint32_t{n})});
}

void get_lineup_player_attr8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineup_player_attr8);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    // Attribute 8 is the sum of two small fields in the block, so the result is 0 to 4.
    r.ret(attribute(r, slot_player(r, side, slot), 8));
}

} // namespace

routine_table rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_team_order_index),
        US_ROUTINE(test_player_eligible_attrs),
        US_ROUTINE(test_player_eligible_attrs_b),
        US_ROUTINE(test_player_eligible_attrs_c),
        US_ROUTINE(sum_team_player_attribute),
        US_ROUTINE(rate_eligible_lineup_player),
        US_ROUTINE(rate_lineup_player),
        US_ROUTINE(rate_lineup_player_in_position),
        US_ROUTINE(test_player_out_of_position),
        US_ROUTINE(test_no_position_swap),
        US_ROUTINE(sum_slot_ratings),
        US_ROUTINE(sum_starter_ratings),
        US_ROUTINE(sum_substitute_ratings),
        US_ROUTINE(sum_squad_ratings),
        US_ROUTINE(get_team_position_line),
        US_ROUTINE(get_formation_slot_line),
        US_ROUTINE(get_standard_position_line),
        US_ROUTINE(get_team_id_value),
        US_ROUTINE(get_team_nibble_value),
        US_ROUTINE(get_lineup_player_attr8),
    };
    return {main_segment, table};
}

} // namespace us::engine
