// The week's incidental events (section 62): the chance of an event on each occasion, the
// draws that decide whether one happens and which, the chances the week menu shows, the
// flag-group tests other screens use and the roll that ends a career by dismissal.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Turns a per-occasion chance into at most one pending event in the career record. try_week_event
// draws against event_chance, then the record's flag groups decide which of two pickers runs, and
// the picker stores its event number. The menu's chances come from the same event_chance, so both
// follow one formula. The dismissal roll is separate and writes its own field. Several routines
// answer yes or no as 1 or 0, and one of them uses 0 for yes.
constexpr uint32_t career_section = 62;

constexpr uint16_t percent = 100;
constexpr int16_t chance_top = 99;
constexpr uint32_t occasion_stride = 19;
constexpr int16_t first_shown_occasion = 10;

// Offsets in the career record of the flag groups and the single event flags.
constexpr uint32_t group_290 = 0x290;
constexpr uint32_t group_290_count = 8;
constexpr uint32_t group_2a0 = 0x2A0;
constexpr uint32_t group_2a0_count = 9;
constexpr uint32_t group_2ba = 0x2BA;
// The counts are in halfwords, not bytes: six from 0x2BA end with the flag at 0x2C4, so 0x2CA and
// 0x2CC, which a picker also tests, lie outside this group.
constexpr uint32_t group_2ba_count = 6;

constexpr int16_t first_season = 0;
constexpr uint16_t quiet_month = 8;
constexpr uint16_t flagged_second_chance = 30;

bool all_clear(const routine& r, uint32_t at, uint32_t count) {
    const mem_span<uint16_t> flags = r.span<uint16_t>(at, count);
    for (uint32_t i = 0; i < count; i++) {
        if (flags[i] != 0) {
            return false;
        }
    }
    return true;
}

void event_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_chance);
    int16_t k = r.arg<int16_t>();
    // Occasions 19 and 20 have no line of their own here; they use the chance bytes of 13 and 11.
    k = k == 19 ? int16_t{13} : k == 20 ? int16_t{11} : k;
    const career_week_view c = career_week(r);
    const int32_t b = r.at(ram::base_event_chances, static_cast<uint16_t>(c.level(0).get()));
    int32_t chance = b;
    // The bonus needs a base above 1, so it cannot lift a base of 0 or 1. The malus follows it and
    // stops at 0: base 5 with both gives 15, then 5; with the malus alone it gives 0.
    if (c.chance_bonus() != 0 && b > 1) {
        chance += 10;
    }
    if (c.chance_malus() != 0) {
        chance = chance < 10 ? 0 : chance - 10;
    }
    // Tests the base, not the adjusted chance. Base 10 with the malus is down to 0 but still gets
    // the occasion's signed byte, while base 5 with the bonus stands at 15 and does not.
    if (b >= 10) {
        chance += r.span<int8_t>(ram::occasion_chance_bytes + occasion_stride * static_cast<uint32_t>(int32_t{k}), 1)[0];
    }
    // Negative bytes can take the sum below 0, hence the lower limit; the upper one holds it at
    // 99.
    r.ret(static_cast<int16_t>(chance < 0 ? 0 : chance > chance_top ? chance_top : chance));
}

void try_week_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_week_event);
    const int16_t k = r.arg<int16_t>();
    const career_week_view c = career_week(r);
    // In this one month nothing is drawn. As on a failed draw, the pending event keeps its earlier
    // value, since only the pickers write it.
    if (static_cast<int16_t>(c.season()) == first_season && c.month() == quiet_month) {
        return;
    }
    const int16_t p = r.call<int16_t>(fn::event_chance, k);
    // A chance of 0 never passes, because no draw is below 0; a chance of 20 passes on draws 0 to
    // 19.
    if (draw_below(r, percent) >= p) {
        return;
    }
    if (r.call<uint32_t>(fn::flags_290_clear) != 0) {
        // With the 0x290 group clear, the threshold is 30 if a flag of the 0x2BA group is set,
        // otherwise 0. Draw 12 against 30 goes on to events 8 to 16; against 0 every draw leads to
        // events 2 to 6. Any flag set in the 0x290 group skips this draw and goes straight to 8 to
        // 16.
        const uint16_t t = r.call<uint32_t>(fn::any_flag_2ba_2c4) != 0 ? flagged_second_chance : 0;
        if (draw_below(r, percent) >= t) {
            r.call(fn::pick_event_2_to_6);
            return;
        }
    }
    r.call(fn::pick_event_8_to_16);
}

void store_event_chances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_event_chances);
    const career_week_view c = career_week(r);
    for (uint32_t j = 0; j < career_week_view::chance_count; j++) {
        // The first stored chance is for occasion 10, the next for 11, and so on.
        c.chance(j) = r.call<uint16_t>(fn::event_chance, static_cast<int16_t>(first_shown_occasion + j));
    }
}

void pick_event_2_to_6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_event_2_to_6);
    const uint16_t d = draw_below(r, percent);
    // The limits are exclusive, so draw 75 gives event 3 and 76 gives event 2. Over draws 0 to 99,
    // events 2 to 6 own 24, 25, 15, 15 and 21 values.
    const int16_t event = d > 75 ? 2 : d > 50 ? 3 : d > 35 ? 4 : d > 20 ? 5 : 6;
    r.call(fn::set_pending_event, event);
}

// Each draw names one event by its line; the event is taken when its condition holds. The
// eleventh draw takes event 10 whatever its line gave.
void pick_event_8_to_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_event_8_to_16);
    const career_week_view c = career_week(r);
    constexpr int draws_at_most = 11;
    constexpr int16_t fallback = 10;
    // A line whose condition fails leads to a new draw, which shifts the odds toward the events
    // that are possible now. Event 10 always holds and so ends the loop at once.
    for (int n = 1;; n++) {
        const uint16_t d = draw_below(r, percent);
        int16_t event = 0;
        bool holds = false;
        if (d >= 91) {
            event = 8, holds = c.event_flag(0x290) != 0;
        } else if (d >= 81) {
            event = 9, holds = r.call<uint32_t>(fn::func_804161EC_ovl_519050) == 0;
        } else if (d >= 61) {
            event = 10, holds = true;
        } else if (d >= 51) {
            event = 11, holds = c.event_flag(0x2BE) != 0;
        } else if (d >= 41) {
            event = 12, holds = c.event_flag(0x2CA) != 0;
        } else if (d >= 31) {
            event = 13, holds = c.event_flag(0x2CC) != 0;
        } else if (d >= 21) {
            event = 14, holds = c.event_flag(0x2C2) != 0;
        } else if (d >= 11) {
            event = 15, holds = c.event_flag(0x2C4) != 0;
        } else {
            event = 16, holds = c.event_flag(0x2CC) != 0;
        }
        if (holds || n == draws_at_most) {
            // The last draw still keeps its own event if the condition holds; event 10 replaces
            // only a failed one. An eleventh draw of 95 gives event 8 with flag 0x290 set and
            // event 10 with it clear.
            r.call(fn::set_pending_event, holds ? event : fallback);
            return;
        }
    }
}

// 0: event 9 is possible this month for the career player's team; 1: not.
void func_804161EC_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804161EC_ovl_519050);
    const career_week_view c = career_week(r);
    const uint16_t m = c.month();
    bool possible = false;
    switch (c.team()) {
    // These teams qualify in every month; the two groups below only in the months tested, and any
    // other team never.
    case 14: case 15: case 18:
        possible = true;
        break;
    case 3: case 4: case 10: case 12: case 21: case 22: case 23:
        possible = m == 6 || m == 7;
        break;
    case 16: case 19: case 20:
        possible = m == 0 || m == 11;
        break;
    default:
        break;
    }
    r.ret(possible ? 0 : 1);
}

void any_flag_2ba_2c4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::any_flag_2ba_2c4);
    // The reverse of the clear tests: 1 means that at least one flag is set.
    r.ret(all_clear(r, created_player_record_addr + group_2ba, group_2ba_count) ? 0 : 1);
}

void set_pending_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pending_event);
    career_week(r).pending_event() = r.arg<int16_t>();
}

void flags_290_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flags_290_clear);
    r.ret(r.call<uint32_t>(fn::record_flags_290_clear, created_player_record_addr));
}

// Takes the record's address, so it can test a record other than the career player's;
// flags_290_clear is the same test with that address fixed.
void record_flags_290_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_flags_290_clear);
    r.ret(all_clear(r, r.arg<uint32_t>() + group_290, group_290_count) ? 1 : 0);
}

void flags_2a0_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flags_2a0_clear);
    r.ret(r.call<uint32_t>(fn::record_flags_2a0_clear, created_player_record_addr));
}

void record_flags_2a0_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_flags_2a0_clear);
    // Nine halfwords, from 0x2A0 to 0x2B0; 1 only if all are zero.
    r.ret(all_clear(r, r.arg<uint32_t>() + group_2a0, group_2a0_count) ? 1 : 0);
}

// One draw for both meters: at 100 certain, from 80 one in twenty, from 40 one in a hundred.
// The second meter is tested last and wins.
void roll_dismissal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_dismissal);
    const career_week_view c = career_week(r);
    // Reset first, so a result from an earlier roll does not survive when neither meter passes.
    c.dismissal_kind() = 0;
    const uint16_t d = draw_below(r, percent);
    for (uint16_t j = 0; j < 2; j++) {
        const int16_t v = c.meter(j);
        // With draw 96, meters 85 and 50 give kind 1, as only the first passes; with draw 99 both
        // pass and the kind ends as 2.
        if (v >= 100 || (v >= 80 && d > 94) || (v >= 40 && v < 80 && d > 98)) {
            c.dismissal_kind() = static_cast<uint16_t>(j + 1);
        }
    }
}

} // namespace

routine_table event_draw_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(try_week_event),
        US_ROUTINE(event_chance),
        US_ROUTINE(pick_event_8_to_16),
        US_ROUTINE(func_804161EC_ovl_519050),
        US_ROUTINE(pick_event_2_to_6),
        US_ROUTINE(any_flag_2ba_2c4),
        US_ROUTINE(set_pending_event),
        US_ROUTINE(store_event_chances),
        US_ROUTINE(flags_290_clear),
        US_ROUTINE(record_flags_290_clear),
        US_ROUTINE(flags_2a0_clear),
        US_ROUTINE(record_flags_2a0_clear),
        US_ROUTINE(roll_dismissal),
    };
    return {career_section, table};
}

} // namespace us::expansion
