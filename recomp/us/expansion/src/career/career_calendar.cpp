// The career record's calendar and flags (section 62): the week-by-week calendar with its date
// code, the flags cleared at fixed weeks of the year, the tallies of the career's lists, and the
// small accessors of the mode's globals behind the record.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

// Goes out with the table at the bottom, so the routines here are registered under section 62.
constexpr uint32_t career_section = 62;

// Weeks count from 0 to 3 and months from 0 to 11 in the record; the date code adds one to both.
constexpr int16_t weeks_per_month = 4;
constexpr int16_t months_per_year = 12;
// A season runs from month 8 to month 7.
constexpr int16_t season_start_month = 8;
// A rolled value is this base plus a random draw made with the spread as its limit: a draw of 0
// gives 50, a draw of 29 gives 79.
constexpr int32_t statistic_base = 50;
constexpr uint16_t statistic_spread = 30;
constexpr uint16_t class_flag_tally_cap = 6;
constexpr uint16_t rare_flag_tally_cap = 4;

// The calendar fields live in the same record, so this also puts week, month and season back to 0.
void clear_player_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_record);
    r.call(engine::fn::clear_bytes, created_player_record_addr, created_player_record::size);
}

void roll_statistics(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_statistics);
    const created_player_record p = career_record(r);
    // Draws a fresh number at every call, so no two entries share a roll.
    const auto roll = [&r] {
        return static_cast<int16_t>(statistic_base + r.call<uint16_t>(engine::fn::get_random_below_u16, statistic_spread));
    };
    for (uint32_t i = 0; i < created_player_record::statistic_count; i++) {
        p.statistic(i) = roll();
    }
    // The extra values come from the same generator after the statistics; swapping the loops would
    // hand the same draws to different fields.
    for (uint32_t i = 0; i < created_player_record::extra_count; i++) {
        p.extra_value(i) = roll();
    }
}

// Counts the entries that are not zero, whatever their size, and limits the result afterwards.
// With a cap of 6, nine set entries give 6 and an entry of 5 still counts once.
template <typename Entry>
uint16_t count_non_zero(uint32_t n, uint16_t cap, Entry entry) {
    uint16_t count = 0;
    for (uint32_t i = 0; i < n; i++) {
        count += entry(i) != 0 ? 1 : 0;
    }
    return count < cap ? count : cap;
}

void recount_record_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::recount_record_flags);
    const created_player_record p = career_record(r);
    // The tallies are rebuilt from the flags and overwrite the old ones, so running this twice in
    // a row changes nothing.
    p.class_flag_tally() = count_non_zero(created_player_record::class_flag_count, class_flag_tally_cap,
                                          [&p](uint32_t i) { return p.class_flag(i).get(); });
    p.rare_flag_tally() = count_non_zero(created_player_record::rare_flag_count, rare_flag_tally_cap,
                                         [&p](uint32_t i) { return p.rare_flag(i).get(); });
    p.saved_counter() = frontend::ram::option_counter(rdram).get();
    // The position in this list decides the front_end_copy slot, and just the first byte at each
    // address is kept. The loop bound of 3 has to follow the length of the list.
    const uint32_t copied[] = {frontend::ram::side_control_bytes, engine::ram::five_config_bytes,
                               engine::ram::side_e00_bytes};
    for (uint32_t i = 0; i < 3; i++) {
        p.front_end_copy(i) = r.span<uint8_t>(copied[i], 1)[0].get();
    }
}

void set_screen_selector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_screen_selector);
    frontend::ram::hub_entry_kind(rdram) = r.arg<int16_t>();
}

void set_match_kind_8012befc(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_kind_8012befc);
    engine::ram::sub_mode(rdram) = r.arg<uint16_t>();
}

// Returns 1 when the flag is zero and 0 when it is set, so the answer is the reverse of the stored
// byte.
void career_flag_71_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::career_flag_71_clear);
    r.ret(ram::career_flag_a(rdram) == 0 ? 1 : 0);
}

// Any non-zero value stored here stops advance_week from moving the calendar; zero lets it run
// again.
void set_option_byte_bf71(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_option_byte_bf71);
    ram::career_flag_a(rdram) = r.arg<uint8_t>();
}

void career_flag_72_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::career_flag_72_clear);
    r.ret(ram::career_flag_b(rdram) == 0 ? 1 : 0);
}

// setup_career_screen calls this with 0, so the flag starts cleared on every set-up of the screen.
void set_option_byte_bf72(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_option_byte_bf72);
    ram::career_flag_b(rdram) = r.arg<uint8_t>();
}

void get_career_week(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_week);
    r.ret(static_cast<uint16_t>(career_record(r).week()));
}

void get_career_month(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_month);
    r.ret(static_cast<uint16_t>(career_record(r).month()));
}

// Returns the season counter, which steps when month 8 begins. Months 8 to 11 and the following
// months 0 to 7 therefore give the same number.
void get_career_year(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_year);
    r.ret(static_cast<uint16_t>(career_record(r).season()));
}

// 0 for months 2-4, 1 for 5-7, 2 for 8-10, 3 for 11, 0 and 1.
void get_month_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_month_phase);
    const int16_t m = career_record(r).month();
    // The default stands for months 11, 0 and 1, which wrap around the end of the year and fit no
    // single range test.
    int32_t phase = 3;
    if (m >= 2 && m <= 4) {
        phase = 0;
    } else if (m >= 5 && m <= 7) {
        phase = 1;
    } else if (m >= 8 && m <= 10) {
        phase = 2;
    }
    r.ret(phase);
}

// Moves the calendar on by one week, carrying into month and season, then rebuilds the date code.
// From season 0, month 7, week 3 it goes to season 1, month 8, week 0, with date code 2091.
void advance_week(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_week);
    const created_player_record p = career_record(r);
    // While the flag is set the date stands still, but the date code below is still rebuilt from
    // the unchanged fields.
    if (ram::career_flag_a(rdram) == 0) {
        p.week() += 1;
        if (p.week() >= weeks_per_month) {
            p.week() = 0;
            p.month() += 1;
            if (p.month() >= months_per_year) {
                p.week() = 0;
                p.month() = 0;
            }
            // Tested inside the month carry, so the season goes up once on entering month 8 and
            // not again in that month's other weeks. The wrap from month 11 to month 0 leaves the
            // season alone.
            if (p.month() == season_start_month) {
                p.season() += 1;
            }
        }
    }
    // All three parts are made one-based. The month needs two digits: season 0, month 11, week 3
    // gives 1000 + 120 + 4 = 1124. The result fits the signed halfword up to season 31.
    p.date_code() = static_cast<int16_t>(1000 * (p.season() + 1) + 10 * (p.month() + 1) + (p.week() + 1));
}

// Flags of the career that hold for part of the year, cleared at the start of given weeks.
void func_804146AC_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804146AC_ovl_519050);
    const created_player_record p = career_record(r);
    // Takes the byte offset of a halfword in the record and turns it into an index from 0x3B0, so
    // 0x3BC becomes word 6. Offsets must be even and not below 0x3B0. Bits outside the mask keep
    // their state.
    const auto clear = [&p](uint32_t offset, uint16_t bits) {
        p.flag_word((offset - 0x3B0) / 2) &= static_cast<uint16_t>(~bits);
    };
    const int16_t week = p.week();
    // Looks at the current date alone and remembers nothing, so it has to run during the given
    // week to have its effect. A repeat in the same week clears the same bits again.
    switch (p.month()) {
    case 1:
        if (week == 0) {
            clear(0x3BC, 0x20);
        }
        break;
    case 2:
        if (week == 0) {
            clear(0x3B4, 0x02);
            clear(0x3B0, 0x20);
        }
        break;
    case 4:
        // Unlike the other cases this one is tied to a single season, so it does not come back
        // every year.
        if (week == 3 && p.season() == 2) {
            p.half_3a0() = 0;
        }
        break;
    case 6:
        if (week == 0) {
            // These two halfwords are zeroed whole, where the neighbouring case drops a single
            // bit.
            p.half_384() = 0;
            p.half_386() = 0;
        } else if (week == 1) {
            clear(0x3B4, 0x01);
        }
        break;
    case 9:
        if (week == 2) {
            clear(0x3B2, 0x40);
        }
        break;
    case 11:
        if (week == 0) {
            clear(0x3B4, 0x04);
        }
        break;
    default:
        break;
    }
}

} // namespace

routine_table career_calendar_routines() {
    // Static storage keeps the entries alive after the function has returned.
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_player_record),
        US_ROUTINE(roll_statistics),
        US_ROUTINE(recount_record_flags),
        US_ROUTINE(set_screen_selector),
        US_ROUTINE(set_match_kind_8012befc),
        US_ROUTINE(career_flag_71_clear),
        US_ROUTINE(set_option_byte_bf71),
        US_ROUTINE(career_flag_72_clear),
        US_ROUTINE(set_option_byte_bf72),
        US_ROUTINE(get_career_week),
        US_ROUTINE(get_career_month),
        US_ROUTINE(get_career_year),
        US_ROUTINE(get_month_phase),
        US_ROUTINE(advance_week),
        US_ROUTINE(func_804146AC_ovl_519050),
    };
    return {career_section, table};
}

} // namespace us::expansion
