// The week's event at the end of each career week (section 62): seven checkers asked in a
// fixed order, the first to name a script wins; a position offer rated from the career
// player's match record; a position change; notices on fixed dates, fatigue and rated values.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;
constexpr uint16_t percent = 100;
// Zero is a checker's way of saying it has nothing to play, so a script's address must not be 0.
constexpr uint32_t no_script = 0;

// Flag words of the career record and the bits the checkers test.
constexpr uint32_t notices_word = 0x3B0;
constexpr uint32_t career_word = 0x3B8;
// The same word holds the dismissed bit that weekly_review tests.
constexpr uint32_t warnings_word = 0x3BC;
constexpr uint32_t endings_word = 0x3C4;

bool bit(const career_week_view& c, uint32_t word, uint16_t mask) { return (c.flag_word(word) & mask) != 0; }

// The result is compared with the career record's own position group, so both must number the
// groups alike.
uint32_t group_of(const routine& r, uint32_t position) {
    return r.call<uint32_t>(frontend::fn::get_position_group, position);
}

// Entries are 32-bit script addresses, four bytes apart.
uint32_t script_word(const routine& r, uint32_t table, uint32_t k) { return r.span<uint32_t>(table + 4 * k, 1)[0]; }

void pick_week_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_week_event);
    // With this flag set no script is started, so the step goes straight to the review instead of
    // to wait_event_script.
    if (ram::career_flag_a(rdram) != 0) {
        r.call(frontend::fn::set_next_step, fn::advance_week_step);
        return;
    }
    uint32_t script = no_script;
    // A week report replaces the checkers altogether: none is asked and none of their draws is
    // taken.
    if (career_week(r).week_report() != 0) {
        script = ram::week_report_script;
    } else {
        // The order is the priority. Once a checker names a script the rest are not called, so
        // neither their draws nor the proposals they might store take place.
        for (const routine_id* check : {&fn::event_check_dates, &fn::event_check_season_end, &fn::event_check_fatigue,
                                        &fn::event_check_value_5e, &fn::event_check_rated_values,
                                        &fn::event_check_warning_a, &fn::event_check_warning_b}) {
            script = r.call<uint32_t>(*check);
            if (script != no_script) {
                break;
            }
        }
    }
    // The default fills in when nobody names a script, so wait_event_script has a script to wait
    // for on this path.
    r.call(fn::start_script, script == no_script ? ram::default_week_script : script);
    r.call(frontend::fn::set_next_step, fn::wait_event_script);
}

void event_check_dates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_dates);
    const career_week_view c = career_week(r);
    // Any non-zero value answers at once, before the date is looked at, so the dated notices and
    // proposals are passed over.
    if (c.special_flag() != 0) {
        r.ret(ram::special_week_script);
        return;
    }
    uint32_t script = no_script;
    // The codes are packed as in on_last_date: 2062 is the second season, sixth month and second
    // week, all counted from 1.
    switch (c.date_code()) {
    case 1093:
        script = bit(c, notices_word, 0x0001) ? ram::date_1093_script : no_script;
        break;
    case 2062:
        // This checker and the next do more than answer: when they name a script they have already
        // stored the proposed position in the career record.
        script = r.call<uint32_t>(fn::event_check_position_offer);
        break;
    case 2073:
        script = r.call<uint32_t>(fn::event_check_position_change);
        break;
    case 3084:
        script = bit(c, career_word, 0x0008) && bit(c, endings_word, 0x0020) ? ram::date_3084_script : no_script;
        break;
    default:
        break;
    }
    r.ret(script);
}

void event_check_season_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_season_end);
    const career_week_view c = career_week(r);
    uint32_t script = no_script;
    // Needs a season after the first, a tally of at least 11 and the fourth week of a month, which
    // is stored as 3.
    if (c.season() != 0 && c.result_tally() >= 11 && c.week() == 3) {
        // Months are stored from 0, so an odd value is an even calendar month. Both branches have
        // an even chance, but the second draws only if its bit is clear and its tally is above
        // 100.
        if (c.month() % 2 == 1) {
            script = draw_below(r, percent) < 50 ? ram::season_end_odd_script : no_script;
        } else if (!bit(c, warnings_word, 0x0040) && c.tally_3a8() > 100) {
            script = draw_below(r, percent) < 50 ? ram::season_end_even_script : no_script;
        }
    }
    r.ret(script);
}

void event_check_fatigue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_fatigue);
    const career_week_view c = career_week(r);
    const int16_t f = c.fatigue();
    uint32_t script = no_script;
    // A lower value means a more tired player; weekly_review ends the career at 0. The chance
    // grows as it falls: 10 in 100 at 35, 20 at 15 and 30 at 5. Above 38 no draw is made.
    if (f <= 38) {
        const uint16_t chance = f >= 31 ? 10 : f >= 21 ? 15 : f >= 11 ? 20 : 30;
        script = draw_below(r, percent) < chance ? ram::tired_script : no_script;
    }
    // A lost first draw still leads here. With the bit clear the warning is certain and nothing is
    // drawn; with it set, a value of 35 gives the warning in 20 of the remaining 90 cases per
    // hundred, or 18 in all.
    if (script == no_script && f <= 59) {
        if (!bit(c, warnings_word, 0x0004) || draw_below(r, percent) < 20) {
            script = ram::fatigue_warning_script;
        }
    }
    r.ret(script);
}

void event_check_value_5e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_value_5e);
    const career_week_view c = career_week(r);
    const uint16_t m = c.month();
    uint32_t script = no_script;
    // Silent for the whole first season and, in the second, for the months stored as 3 to 7.
    if (c.season() != 0 && !(c.season() == 1 && m >= 3 && m <= 7)) {
        const int16_t v = c.statistic(7);
        // Below 20 the low script comes up each time this checker is reached. From 20 to 39 the
        // warning needs its bit clear; at 40 and above there is nothing to say.
        script = v < 20                                      ? ram::value_low_script
                 : v < 40 && !bit(c, warnings_word, 0x0008) ? ram::value_warning_script
                                                             : no_script;
    }
    r.ret(script);
}

void event_check_rated_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_rated_values);
    const career_week_view c = career_week(r);
    const uint16_t m = c.month();
    // An active watch also silences this checker, while the two warning checkers speak only when
    // it is 1.
    if (m == 1 || m == 2 || c.special_flag() == 1 || c.watch_active() != 0) {
        r.ret(no_script);
        return;
    }
    for (uint32_t k = 0; k < 4; k++) {
        // The draw comes last, so only a marked value of 200 or more uses one. A lost draw moves
        // on to the next value, and the first won draw ends the search.
        if (c.rated_mark(k) == 1 && c.rated_value(k) >= 200 && draw_below(r, percent) < 30) {
            // The fourth value can win its draw and still be held back by this bit; the answer is
            // then no script.
            const bool withheld = k == 3 && bit(c, endings_word, 0x0001);
            r.ret(withheld ? no_script : script_word(r, ram::rated_value_scripts, k));
            return;
        }
    }
    r.ret(no_script);
}

// A warning about the watched value when it has fallen to the limit or below.
uint32_t warning(const routine& r, uint32_t table, int16_t limit) {
    const career_week_view c = career_week(r);
    // One index picks both the value to compare and its script in the table. The limit itself
    // counts: with 79, a value of 79 warns and 80 does not.
    const uint32_t k = c.watch_index();
    return c.rated_value(k) <= limit ? script_word(r, table, k) : no_script;
}

void event_check_warning_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_warning_a);
    const career_week_view c = career_week(r);
    // The bit turns off this warning but not the next one. At a value of 30 this checker speaks
    // while the bit is clear; once it is set, event_check_warning_b can, as 30 is also within its
    // limit of 39.
    const bool off = c.special_flag() == 1 || c.watch_active() != 1 || bit(c, notices_word, 0x0002);
    r.ret(off ? no_script : warning(r, ram::warning_a_scripts, 79));
}

void event_check_warning_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_warning_b);
    const career_week_view c = career_week(r);
    const bool off = c.special_flag() == 1 || c.watch_active() != 1;
    r.ret(off ? no_script : warning(r, ram::warning_b_scripts, 39));
}

// Offers the position of another group the career player rates best at, when he rates better
// there than at his own.
void event_check_position_offer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_position_offer);
    const career_week_view c = career_week(r);
    const uint16_t position = c.position();
    // Position 0 gets no offer, and the search below starts at 1, so it is not offered either.
    if (position == 0) {
        r.ret(no_script);
        return;
    }
    // The ratings read a player record in memory, so one is built in this stack frame first. Its
    // address p is good only while the frame lives.
    const stack_frame frame(r, player_data::size);
    const uint32_t p = frame.local(0);
    r.call(fn::build_career_player_data, p, uint32_t{0});
    const auto rating = [&r, p](uint32_t k) {
        return r.call<int16_t>(engine::fn::compute_weighted_rating, p, static_cast<int8_t>(k));
    };
    const int16_t own = rating(position);
    // A player rated 70 or less in his own position gets no offer, however well he rates
    // elsewhere.
    if (own <= 70) {
        r.ret(no_script);
        return;
    }
    const uint32_t group = c.position_group();
    int16_t best = 0;
    uint32_t best_k = 0;
    for (uint32_t k = 1; k <= 10; k++) {
        if (group_of(r, k) == group) {
            continue;
        }
        const int16_t v = rating(k);
        // The strict comparison keeps the lower position number on a tie. If he rates 75 at his
        // own and 78 at two others outside his group, the first of those two is offered.
        if (v > 0 && v > best) {
            best = v;
            best_k = k;
        }
    }
    if (best_k != 0 && best > own) {
        // The offer is stored before the script's address is returned, because the script is
        // started later, by pick_week_event.
        r.call(fn::set_position_offer, best_k);
        r.ret(ram::position_offer_script);
        return;
    }
    r.ret(no_script);
}

void set_position_offer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_position_offer);
    const uint16_t k = r.arg<uint16_t>();
    const career_week_view c = career_week(r);
    // Stored before the range check: a number outside 1 to 10 is still recorded but leaves the
    // kind untouched.
    c.proposed_position() = k;
    if (k < 1 || k > 10) {
        return;
    }
    const uint32_t own = c.position_group();
    const uint32_t other = group_of(r, k);
    // Sorting the two groups makes the kind independent of direction: 1 to 3 and 3 to 1 both give
    // 6. Equal groups, or a pair with group 0, keep the earlier kind.
    const uint32_t low = own < other ? own : other;
    const uint32_t high = own < other ? other : own;
    if (low == 1 && high == 2) {
        c.proposal_kind() = 5;
    } else if (low == 1 && high == 3) {
        c.proposal_kind() = 6;
    } else if (low == 2 && high == 3) {
        c.proposal_kind() = 7;
    }
}

// A position the change may move the player to: not his own, none of the avoided six.
bool usable(const career_week_view& c, uint16_t candidate) {
    if (candidate == c.position()) {
        return false;
    }
    for (uint32_t i = 0; i < career_week_view::avoided_positions; i++) {
        if (c.avoided_position(i) == candidate) {
            return false;
        }
    }
    return true;
}

// The first usable of the ten-entry list's first five, else one drawn from the five-entry list.
// A five-entry list with no usable position would never end the draws: it ends naming this
// routine instead.
void event_check_position_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::event_check_position_change);
    const career_week_view c = career_week(r);
    // The change is proposed only while both positions are the same; a player who already has a
    // different second one is left alone.
    if (c.position() != c.second_position()) {
        r.ret(no_script);
        return;
    }
    constexpr uint32_t first_tried = 5;
    constexpr uint32_t drawn_from = ram::change_positions_five.count;
    // Candidates are bytes from 0 to 255, so -1 can stand for none found.
    int32_t chosen = -1;
    for (uint32_t i = 0; i < first_tried && chosen < 0; i++) {
        const uint8_t candidate = r.at(ram::change_positions_ten, i);
        chosen = usable(c, candidate) ? candidate : -1;
    }
    if (chosen < 0) {
        bool any = false;
        for (uint32_t i = 0; i < drawn_from; i++) {
            any = any || usable(c, r.at(ram::change_positions_five, i));
        }
        if (!any) {
            r.fatal("no position of the change list is usable\n");
        }
        // Unusable entries are drawn again, which gives the usable ones equal chances. The test
        // above guarantees that at least one exists.
        while (chosen < 0) {
            const uint8_t candidate = r.at(ram::change_positions_five, draw_below(r, static_cast<uint16_t>(drawn_from)));
            chosen = usable(c, candidate) ? candidate : -1;
        }
    }
    // Unlike set_position_offer, this leaves the proposal's kind as it was.
    c.proposed_position() = static_cast<uint16_t>(chosen);
    r.ret(ram::position_change_script);
}

} // namespace

routine_table week_event_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_week_event),
        US_ROUTINE(event_check_dates),
        US_ROUTINE(event_check_season_end),
        US_ROUTINE(event_check_fatigue),
        US_ROUTINE(event_check_value_5e),
        US_ROUTINE(event_check_rated_values),
        US_ROUTINE(event_check_warning_a),
        US_ROUTINE(event_check_warning_b),
        US_ROUTINE(event_check_position_offer),
        US_ROUTINE(set_position_offer),
        US_ROUTINE(event_check_position_change),
    };
    return {career_section, table};
}

} // namespace us::expansion
