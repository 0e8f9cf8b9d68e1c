// Bookings, sendings-off, suspensions and injuries written into a player's attributes, the
// side's counters, and whether a player may play or losing one more would leave the side short.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Turns bookings and injuries into stored player attributes, then answers availability questions
// from them. The apply routines write attributes 9, 11, 3 and 4 for discipline and 5 and 6 for
// injuries. The single-player tests read those attributes back, and the counts run the tests or
// the same conditions over a side's line-up or stored players. The shortage test combines the
// counts, and the two critical checks call it after working out what a further booking or injury
// would do, without storing that outcome themselves. Shown routines reach one another through
// r.call, so arguments and results pass through the emulated context.
constexpr uint8_t sent_off = 8;
constexpr uint8_t position_code = 32;
// Compared with the number of unavailable players, not the number left: 18 out is still
// acceptable, 19 is a shortage.
constexpr int32_t short_squad = 19;
constexpr int32_t max_injury_length = 30;
constexpr int32_t top_band = 5;

uint32_t attribute(const routine& r, uint32_t player, uint32_t n) { return r.call<uint8_t>(fn::get_player_attribute, player, n); }
// The mask keeps the value to one byte, matching the width attribute() reads back.
void set_attribute(const routine& r, uint32_t player, uint32_t n, uint32_t v) {
    r.call(fn::set_block_attribute, player, n, v & 0xFFu);
}

uint32_t slot_player(const routine& r, int8_t side, int8_t slot) {
    return r.call(fn::get_player_by_team_order, static_cast<int32_t>(side), static_cast<int32_t>(slot));
}

// Passes the side to whichever test is named. The fitness test needs it to find its span, while
// the dismissal, injury and suspension tests read only the player.
bool player_test(const routine& r, fn_addr test, uint32_t player, int8_t side) {
    return r.call(test, player, static_cast<int32_t>(side)) != 0;
}

int8_t mode(const routine& r) { return static_cast<int8_t>(kernel::ram::match_mode(r.rdram()).get()); }

// Adds n bookings to the one the player may already carry in attribute 9. Returns 1 when he stays
// on with a caution and 0 when the total reaches two and he is sent off.
void apply_player_booking(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_player_booking);
    const auto [side, player, n] = r.args<int8_t, uint32_t, int8_t>();
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    // From 0, one booking gives 1, a caution. A second gives 2, a sending-off, as does n = 2
    // straight away.
    const int32_t s = n + static_cast<int32_t>(attribute(r, player, 9));
    if (s < 2) {
        set_attribute(r, player, 9, 1);
        team.byte(0xDAA) += 1;
        r.ret(1);
        return;
    }
    // Two bookings are used up by the sending-off and the rest is kept: a player on 1 who gets n =
    // 2 reaches 3 and is left with 1.
    set_attribute(r, player, 9, static_cast<uint32_t>(s - 2));
    set_attribute(r, player, 11, sent_off);
    // Attribute 4 receives the raised total of attribute 3. test_player_not_suspended looks at
    // attribute 4 once attribute 11 is set, so both writes are needed for the player to count as
    // suspended.
    const uint32_t v = attribute(r, player, 3) + 1;
    set_attribute(r, player, 3, v);
    set_attribute(r, player, 4, v);
    // A sending-off raises only this counter; the one at 0xDAA moves only when the result is a
    // caution.
    team.byte(0xDAB) += 1;
    r.ret(0);
}

// Reads side and slot from the calling routine's own arguments, so both line-up entry points share
// it and differ only in the count: 1 for a caution, 2 for a direct sending-off.
void book_slot(const routine& r, int32_t bookings) {
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const uint32_t player = slot_player(r, side, slot);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(
        r.call<int32_t>(fn::apply_player_booking, static_cast<int32_t>(side), player, bookings))));
}

void caution_lineup_player(uint8_t* rdram, recomp_context* ctx) { book_slot(routine(rdram, ctx, fn::caution_lineup_player), 1); }
void send_off_lineup_player(uint8_t* rdram, recomp_context* ctx) { book_slot(routine(rdram, ctx, fn::send_off_lineup_player), 2); }

void test_player_not_dismissed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_not_dismissed);
    r.ret(attribute(r, r.arg<uint32_t>(), 11) == 0 ? 1 : 0);
}

void test_player_not_injured(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_not_injured);
    r.ret(attribute(r, r.arg<uint32_t>(), 5) < 3 ? 1 : 0);
}

// Two separate rules apply. With attribute 11 set, only attribute 4 decides and the booking total
// in attribute 8 is ignored; otherwise that total is measured against a limit set by the mode.
void test_player_not_suspended(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_not_suspended);
    const uint32_t player = r.arg<uint32_t>();
    if (attribute(r, player, 11) != 0) {
        r.ret(attribute(r, player, 4) == 0 ? 1 : 0);
        return;
    }
    const uint32_t bookings = attribute(r, player, 8);
    // Two bookings still pass in mode 6 and three do not; in the other modes one passes and two do
    // not.
    r.ret((mode(r) == 6 ? bookings < 3 : bookings <= 1) ? 1 : 0);
}

// Band 0 to 2 in attribute 5 passes whatever the length. From band 3 the length in attribute 6,
// less the span for the side and competition stage, must be under 15.
void test_player_fit_for_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_fit_for_round);
    const auto [player, side] = r.args<uint32_t, int8_t>();
    const int32_t span =
        static_cast<int16_t>(r.call<int32_t>(fn::get_mode_entry_span, static_cast<int32_t>(side),
                                             static_cast<int32_t>(ram::competition_stage(rdram).get())));
    if (attribute(r, player, 5) < 3) {
        r.ret(1);
        return;
    }
    // The subtraction is signed, so a span longer than the injury goes negative and passes. A
    // length of 20 with span 6 leaves 14 and passes; with span 5 it leaves 15 and fails.
    r.ret(static_cast<int32_t>(attribute(r, player, 6)) - span < 15 ? 1 : 0);
}

// Looks at line-up slots 0 to 10 only. Unlike the squad count, it takes band 3 or above as unfit
// outright, with no allowance for the round's span.
void count_unfit_starters(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_unfit_starters);
    const int8_t side = r.arg<int8_t>();
    int32_t n = 0;
    for (int8_t slot = 0; slot < 11; slot++) {
        const uint32_t p = slot_player(r, side, slot);
        // The conditions are joined in one test, so a player who is both sent off and injured
        // counts once.
        if (attribute(r, p, 11) != 0 || attribute(r, p, 5) >= 3 || (attribute(r, p, 7) & 0x04) != 0) {
            n++;
        }
    }
    r.ret(n);
}

// Each stored player of the side, in storage order.
template <typename Test>
int32_t count_stored(const routine& r, int8_t side, Test&& fails) {
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    int32_t n = 0;
    for (uint32_t s = 0; s < squad_members; s++) {
        // The predicate receives the address of the stored player record and returns true for a
        // player to be counted.
        n += fails(team.member(s).addr()) ? 1 : 0;
    }
    return n;
}

void count_unavailable_squad_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_unavailable_squad_players);
    const int8_t side = r.arg<int8_t>();
    // A player failing several conditions still adds one, so the result can be compared directly
    // with short_squad.
    r.ret(count_stored(r, side, [&](uint32_t p) {
        return !player_test(r, fn::test_player_not_suspended, p, side) || !player_test(r, fn::test_player_fit_for_round, p, side) ||
               (attribute(r, p, 7) & 0x04) != 0 || attribute(r, p, 14) != 0;
    }));
}

void count_dismissed_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_dismissed_players);
    const int8_t side = r.arg<int8_t>();
    r.ret(count_stored(r, side, [&](uint32_t p) { return !player_test(r, fn::test_player_not_dismissed, p, side); }));
}

void count_suspended_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_suspended_players);
    const int8_t side = r.arg<int8_t>();
    r.ret(count_stored(r, side, [&](uint32_t p) { return !player_test(r, fn::test_player_not_suspended, p, side); }));
}

// Over the line-up slots whose eligible player has position bit 0: their number less those the
// test rejects.
template <typename Test>
int32_t bit0_players_left(const routine& r, int8_t side, Test&& rejected) {
    int32_t n = 0;
    int32_t m = 0;
    for (int8_t slot = 0; slot < static_cast<int8_t>(squad_members); slot++) {
        const uint32_t positions = r.call(fn::rate_eligible_lineup_player, static_cast<int32_t>(side), static_cast<int32_t>(slot),
                                          uint32_t{position_code}, 0);
        if ((positions & 1) == 0) {
            continue;
        }
        // Counted before the rejection test, so n covers the whole group and m can never exceed
        // it; the difference is zero or more.
        n++;
        m += rejected(slot_player(r, side, slot)) ? 1 : 0;
    }
    return static_cast<int8_t>(n - m);
}

void count_available_bit0_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_available_bit0_players);
    const int8_t side = r.arg<int8_t>();
    r.ret(bit0_players_left(r, side, [&](uint32_t p) {
        return !player_test(r, fn::test_player_not_injured, p, side) || !player_test(r, fn::test_player_fit_for_round, p, side) ||
               !player_test(r, fn::test_player_not_dismissed, p, side) ||
               !player_test(r, fn::test_player_not_suspended, p, side) || (attribute(r, p, 7) & 0x04) != 0;
    }));
}

void count_uninjured_bit0_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_uninjured_bit0_players);
    const int8_t side = r.arg<int8_t>();
    // Stricter than the band 3 limit used elsewhere: any nonzero band in attribute 5 rules the
    // player out here.
    r.ret(bit0_players_left(r, side, [&](uint32_t p) { return attribute(r, p, 5) != 0; }));
}

bool rates_position_bit0(const routine& r, int8_t side, int8_t slot) {
    return (r.call(fn::rate_lineup_player, static_cast<int32_t>(side), static_cast<int32_t>(slot), uint32_t{position_code}, 0) & 1) != 0;
}

int32_t side_call(const routine& r, fn_addr f, int8_t side) { return r.call<int32_t>(f, static_cast<int32_t>(side)); }

// Returns 1 when losing the player in this slot would leave the side short. The counts are taken
// as things stand, with him still included if he is available, so the limits allow for one more
// loss.
void test_side_shortage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_side_shortage);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    if (mode(r) == 0) {
        r.ret(0);
        return;
    }
    // A zero setting byte for the side skips the starter and position checks, leaving the squad
    // count as the sole criterion.
    if (side_call(r, fn::get_side_setting_table_byte, side) == 0) {
        r.ret(side_call(r, fn::count_unavailable_squad_players, side) >= short_squad ? 1 : 0);
        return;
    }
    // Three unfit starters are tolerated. With four already out, losing a fifth would leave six of
    // the eleven.
    if (side_call(r, fn::count_unfit_starters, side) > 3 || side_call(r, fn::count_unavailable_squad_players, side) >= short_squad) {
        r.ret(1);
        return;
    }
    // The last check matters only if the player at risk has position bit 0 himself; losing anyone
    // else leaves that group's number unchanged.
    if (!rates_position_bit0(r, side, slot)) {
        r.ret(0);
        return;
    }
    // With two available, one remains after the loss. With one, it may be this very player, so the
    // result is 1.
    r.ret(side_call(r, fn::count_available_bit0_players, side) < 2 ? 1 : 0);
}

// Asks whether one more booking would both cost the side this player and leave it short. A booking
// that costs nothing gives 0 without running the shortage test.
void test_booking_is_critical(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_booking_is_critical);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    if (mode(r) == 0) {
        r.ret(0);
        return;
    }
    const uint32_t p = slot_player(r, side, slot);
    // Held as a lambda so the counting over the squad runs only on the paths that need its answer.
    const auto shortage = [&, side = side, slot = slot] {
        return r.call<int32_t>(fn::test_side_shortage, static_cast<int32_t>(side), static_cast<int32_t>(slot));
    };
    // A booking already in attribute 9 means the next one reaches two in apply_player_booking and
    // sends him off.
    if (attribute(r, p, 9) != 0) {
        r.ret(shortage());
        return;
    }
    // The extra booking is added before comparing. With attribute 10 at 1 the total is 2, which
    // reaches the limit of 2 in most modes but not the 3 of mode 6.
    const int32_t t = static_cast<int32_t>(attribute(r, p, 10)) + 1;
    r.ret(t >= (mode(r) == 6 ? 3 : 2) ? shortage() : 0);
}

// Returns the first index whose signed threshold is at least v, so a value equal to a threshold
// belongs to that band and the table's order decides the result.
int32_t injury_band(const routine& r, int32_t v) {
    for (uint32_t k = 0; k < ram::injury_kinds; k++) {
        if (v <= load<int8_t>(r.rdram(), ram::injury_thresholds + k)) {
            return static_cast<int32_t>(k);
        }
    }
    // Reached when v is above every threshold; apply_player_injury brings this down to top_band
    // before storing it.
    return 6;
}

void get_injury_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_injury_band);
    r.ret(injury_band(r, r.arg<int16_t>()));
}

// The injury's new length: the kind's length added, kept within 0-30.
int32_t injury_length(const routine& r, uint32_t player, int8_t kind) {
    // A negative kind turns into a very large unsigned number, so one upper bound check covers
    // both ends before the table is read.
    r.require_index(static_cast<uint32_t>(kind), ram::injury_kinds, "injury kind");
    // The table that limits the bands also supplies the length to add, so changing an entry alters
    // both.
    const int32_t added = load<int8_t>(r.rdram(), ram::injury_thresholds + static_cast<uint32_t>(kind));
    return r.call<int32_t>(fn::clamp_int, static_cast<int32_t>(attribute(r, player, 6)) + added, 0, max_injury_length);
}

// Injuries accumulate: the new length builds on attribute 6, and the band is worked out again from
// the total, not from the kind alone. Both attributes must be written together to stay in step.
void apply_player_injury(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_player_injury);
    const auto [player, kind] = r.args<uint32_t, int8_t>();
    const int32_t v = injury_length(r, player, kind);
    const int32_t band = r.call<int32_t>(fn::clamp_int, r.call<int32_t>(fn::get_injury_band, v), 0, top_band);
    set_attribute(r, player, 6, static_cast<uint32_t>(v));
    set_attribute(r, player, 5, static_cast<uint32_t>(band));
    r.ret(static_cast<int32_t>(static_cast<int8_t>(band)));
}

void apply_lineup_player_injury(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_lineup_player_injury);
    const auto [side, slot, kind] = r.args<int8_t, int8_t, int8_t>();
    r.ret(r.call<int32_t>(fn::apply_player_injury, slot_player(r, side, slot), static_cast<int32_t>(kind)));
}

// Predicts the length with the same helper that apply_player_injury uses, so the forecast and the
// later write agree as long as attribute 6 is unchanged between them.
void test_injury_is_critical(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_injury_is_critical);
    const auto [side, slot, kind] = r.args<int8_t, int8_t, int8_t>();
    const int32_t v = injury_length(r, slot_player(r, side, slot), kind);
    // The band is left unclamped here; 5 and 6 both pass the limit of 3, so the outcome is the
    // same.
    if (r.call<int32_t>(fn::get_injury_band, v) >= 3) {
        r.ret(r.call<int32_t>(fn::test_side_shortage, static_cast<int32_t>(side), static_cast<int32_t>(slot)));
        return;
    }
    // A lighter injury still matters for a player with position bit 0, since any nonzero band
    // removes him from the uninjured count.
    if (!rates_position_bit0(r, side, slot)) {
        r.ret(0);
        return;
    }
    r.ret(side_call(r, fn::count_uninjured_bit0_players, side) < 2 ? 1 : 0);
}

} // namespace

// The routines have internal linkage, so this table is how they leave the file; a new one needs an
// entry here to be reachable through it.
routine_table availability_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(caution_lineup_player),
        US_ROUTINE(send_off_lineup_player),
        US_ROUTINE(apply_player_booking),
        US_ROUTINE(test_side_shortage),
        US_ROUTINE(test_booking_is_critical),
        US_ROUTINE(count_unfit_starters),
        US_ROUTINE(count_unavailable_squad_players),
        US_ROUTINE(count_available_bit0_players),
        US_ROUTINE(count_uninjured_bit0_players),
        US_ROUTINE(count_dismissed_players),
        US_ROUTINE(count_suspended_players),
        US_ROUTINE(test_player_not_dismissed),
        US_ROUTINE(test_player_not_suspended),
        US_ROUTINE(get_injury_band),
        US_ROUTINE(apply_lineup_player_injury),
        US_ROUTINE(apply_player_injury),
        US_ROUTINE(test_injury_is_critical),
        US_ROUTINE(test_player_not_injured),
        US_ROUTINE(test_player_fit_for_round),
    };
    return {main_segment, table};
}

} // namespace us::engine
