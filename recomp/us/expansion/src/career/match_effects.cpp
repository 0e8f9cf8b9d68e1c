// What a career match leaves on the career player (section 62): a possible after-match
// event, the loss of attribute 0, the attributes of his position class moved by an amount
// from his match value, three statistics moved by a second amount, and the value shown after
// the match.
#include "us_expansion/routines.hpp"

#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Turns the outcome of a match into changes of the career record, in two separate groups.
// apply_career_match_result computes one amount for attributes and one for statistics, both
// depending on the position class and on career_match_good, and applies them through
// change_attribute_by. after_match_points chooses between a fixed award for a preset match and a
// sum for a played one. apply_listed_gains spends the stored match points through gain_attribute,
// which change_attribute_by uses as well. Match values are clamped before they index a table.
constexpr uint32_t career_section = 62;

// The class selects the test for a good match, the change tables and the attribute list, and
// indexes the after-match occasions.
constexpr uint16_t class_attack = 0;
constexpr uint16_t class_field = 1;
constexpr uint16_t class_keeper = 2;

constexpr int16_t match_value_top = 10;
constexpr int16_t attribute0_loss = -30;
constexpr int16_t statistic_floor_change = -3;
constexpr int16_t not_good_statistic_bonus = 5;
constexpr int16_t shown_when_not_good = 100;
constexpr int32_t unflagged_chance_cut = 15;
constexpr uint16_t percent = 100;
constexpr int16_t after_match_event = 2;
constexpr uint32_t blocking_flag = 0x294;

// The match value indexes tables of 11 entries: a value the match code left outside 0..10 is
// taken at the nearer end.
int16_t match_value(const routine& r) {
    const int16_t v = ram::career_match_value(r.rdram());
    // For example, -4 becomes 0 and 13 becomes 10.
    return v < 0 ? int16_t{0} : v > match_value_top ? match_value_top : v;
}

// Expects v within 0..10, as match_value returns it; value 10 reads the halfword at byte 20.
int16_t table_entry(const routine& r, uint32_t table, int16_t v) {
    return r.span<int16_t>(table + 2u * static_cast<uint32_t>(v), 1)[0];
}

uint16_t position_class(const routine& r) { return ram::week_position_class(r.rdram()); }

void roll_after_match_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_after_match_event);
    const career_week_view c = career_week(r);
    const int16_t occasion = r.span<int16_t>(ram::after_match_occasions + 2u * position_class(r), 1)[0];
    int32_t chance = r.call<int16_t>(fn::event_chance, occasion);
    // Takes 15 points off without the special flag: a chance of 20 becomes 5, and 10 becomes -5,
    // which the next step raises to 0.
    if (c.special_flag() == 0) {
        chance -= unflagged_chance_cut;
    }
    chance = chance < 0 ? 0 : chance;
    // Cleared before the roll, so an earlier event does not survive a roll that fails.
    c.pending_event() = career_week_view::no_event;
    // Drawn even when the chance is 0 or the blocking flag is set, so the random sequence moves on
    // in every case.
    const uint16_t d = draw_below(r, percent);
    if (d < chance && c.event_flag(blocking_flag) == 0) {
        r.call(fn::set_pending_event, after_match_event);
    }
}

void career_match_good(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::career_match_good);
    const uint16_t k = position_class(r);
    uint32_t good = 0;
    if (k == class_field) {
        // For this class a low value is the good one: 7 is good, 8 is not.
        good = match_value(r) < 8 ? 1 : 0;
    } else if ((k & ~2u) == 0) {
        // Reached for classes 0 and 2, the only values with no bit left once bit 1 is masked out.
        // Any other class keeps 0, not good.
        good = ram::career_match_second_value(rdram) != 0 ? 1 : 0;
    }
    r.ret(good);
}

// Not good: half as much again, truncated toward zero.
void career_match_attribute_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::career_match_attribute_change);
    const int16_t v = match_value(r);
    // Class 0, and any class not listed, uses the match value itself; the other two look it up.
    int32_t x = v;
    switch (position_class(r)) {
    case class_field: x = table_entry(r, ram::match_attribute_change_1, v); break;
    case class_keeper: x = table_entry(r, ram::match_attribute_change_2, v); break;
    default: break;
    }
    if (r.call<uint32_t>(fn::career_match_good) == 0) {
        // Multiplied before dividing, so 5 gives 15 / 2 = 7 and -5 gives -7.
        x = x * 3 / 2;
    }
    r.ret(static_cast<int16_t>(x));
}

void career_match_statistic_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::career_match_statistic_change);
    const int16_t v = match_value(r);
    int32_t y = 0;
    switch (position_class(r)) {
    // Low values take the fixed -3 and do not reach the table. The limit differs by class: up to 1
    // here, 0 for class 1 and up to 2 for class 2.
    case class_attack: y = v <= 1 ? statistic_floor_change : table_entry(r, ram::match_statistic_change_0, v); break;
    case class_field: y = v <= 0 ? statistic_floor_change : table_entry(r, ram::match_statistic_change_1, v); break;
    case class_keeper: y = v <= 2 ? statistic_floor_change : table_entry(r, ram::match_statistic_change_2, v); break;
    default: break;
    }
    if (r.call<uint32_t>(fn::career_match_good) == 0) {
        // A match that is not good adds 5, so the floor of -3 becomes 2. An unlisted class is not
        // good either and ends at 5.
        y += not_good_statistic_bonus;
    }
    r.ret(static_cast<int16_t>(y));
}

// The stored level is the one before; the levels are recomputed later.
void gain_attribute(const routine& r, uint32_t a, int16_t d) {
    const career_week_view c = career_week(r);
    c.last_gain(a) = d;
    // Read before the attribute moves. With a stored level of 12 and a newly computed 14, the
    // level change is 2.
    const int16_t old = c.level(a);
    c.attribute(a) += d;
    c.level_change(a) =
        static_cast<int16_t>(r.call<int16_t>(fn::func_804153C8_ovl_519050, static_cast<int16_t>(a)) - old);
}

void change_attribute_by(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::change_attribute_by);
    const auto [a16, d] = r.args<int16_t, int16_t>();
    // The same change as in apply_listed_gains, made callable as a routine for one attribute.
    gain_attribute(r, static_cast<uint16_t>(a16), d);
}

// Every attribute of the gain list grows by the points the match evaluation awarded.
void apply_listed_gains(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_listed_gains);
    const int16_t points = career_week(r).match_points();
    // The list has no count; it ends at a byte of -1, which must be present. An empty list changes
    // no attribute.
    for (uint32_t i = 0;; i++) {
        const int8_t a = r.span<int8_t>(ram::gain_list + i, 1)[0];
        if (a == -1) {
            break;
        }
        gain_attribute(r, static_cast<uint8_t>(a), points);
    }
    // Called once after the last gain, so the derived values take in all of them.
    r.call(fn::derive_record_values);
}

constexpr int16_t result_win = 1, result_loss = 2;

// Tally tables of three entries by rating class: win, loss and other, played then preset.
void add_result_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_result_points);
    const career_week_view c = career_week(r);
    const int16_t rating = c.match_rating();
    // Ratings up to 9 give class 0, 10 to 19 class 1, and 20 or more class 2.
    const uint32_t rating_class = rating < 10 ? 0 : rating < 20 ? 1 : 2;
    const int16_t result = c.last_result();
    const uint32_t kind = result == result_win ? 0 : result == result_loss ? 1 : 2;
    const uint32_t preset = engine::ram::sub_mode(rdram) != 0 ? 3 : 0;
    // Tables lie 8 bytes apart although three entries fill only 6. A preset loss is table 3 + 1 =
    // 4, at byte 32; with a rating of 15 the entry is at byte 34.
    const uint32_t table = ram::result_tally_tables + 8 * (preset + kind);
    c.result_tally() += r.span<int16_t>(table + 2 * rating_class, 1)[0].get();
}

// The draw only moves the random sequence on.
void draw_after_loss(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_after_loss);
    if (career_week(r).last_result() == result_loss) {
        draw_below(r, percent);
    }
}

constexpr int16_t fixed_stage_points = 40, result_step_points = 15, most_points = 100;
constexpr int16_t preset_win_points = 30, preset_other_points = 10;
constexpr uint8_t match_not_counted = 1;
constexpr uint32_t stage_entries = 6;
constexpr uint32_t item_bytes = 0x80135FDC;

void after_match_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::after_match_points);
    // Tested first, so such a match earns nothing, whether played or preset.
    if (match::ram::featured_foul_result(rdram) == match_not_counted) {
        r.ret(0);
        return;
    }
    r.ret(r.call<int16_t>(engine::ram::sub_mode(rdram) != 0 ? fn::preset_result_points : fn::played_result_points));
}

void preset_result_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_result_points);
    const int16_t result = career_week(r).last_result();
    // A win gives 30, a loss 0 and any other result 10.
    r.ret(result == result_win ? preset_win_points : result == result_loss ? 0 : preset_other_points);
}

void played_result_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::played_result_points);
    // Base, result step and item sum are added first and limited to 0..100 at the end. 40 + 15 +
    // 50 = 105 gives 100; 40 - 15 - 30 = -5 gives 0.
    int32_t p = r.call<int16_t>(fn::base_points_by_stage);
    const int16_t result = career_week(r).last_result();
    p += result == result_win ? result_step_points : result == result_loss ? -result_step_points : 0;
    p += r.call<int16_t>(fn::weighted_item_sum_b);
    r.ret(p < 0 ? 0 : p > most_points ? most_points : p);
}

// The tables hold six stages; a stage outside them takes the nearer end.
void base_points_by_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::base_points_by_stage);
    const career_week_view c = career_week(r);
    // With this flag the result is 40 and neither season nor stage matters.
    if (c.fixed_points() != 0) {
        r.ret(fixed_stage_points);
        return;
    }
    const uint16_t season = c.season();
    // Seasons 0 and 1 have their own table; season 2 and later share the third.
    const uint32_t table = ram::stage_point_tables[season < 2 ? season : 2];
    const int16_t stage = c.stage();
    // Stage -1 reads entry 0 and stage 6 reads entry 5.
    const uint32_t k = stage < 0 ? 0 : stage >= int16_t{stage_entries} ? stage_entries - 1 : static_cast<uint32_t>(stage);
    r.ret(r.span<int16_t>(table, stage_entries)[k].get());
}

void weighted_item_sum_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weighted_item_sum_b);
    // The position indexes a table of list addresses, one word each.
    const uint32_t list = r.span<uint32_t>(ram::weighted_item_lists + 4u * career_week(r).position(), 1)[0];
    int32_t sum = 0;
    // A list is made of four-byte pairs, item index then weight, ended by an index of -1; without
    // that end the loop would run on.
    for (uint32_t at = list;; at += 4) {
        const mem_span<int16_t> pair = r.span<int16_t>(at, 2);
        if (pair[0] == -1) {
            break;
        }
        // The weight may be negative: weight -5 with an item byte of 2 adds -10.
        sum += pair[1] * int32_t{r.span<uint8_t>(item_bytes + static_cast<uint32_t>(int32_t{pair[0]}), 1)[0]};
    }
    r.ret(static_cast<int16_t>(sum));
}

void apply_career_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_career_match_result);
    // Attribute 0 changes in every match, by the loss of -30 after adjust_attribute0_gain has
    // worked on it.
    r.call(fn::change_attribute_by, int16_t{0}, r.call<int16_t>(fn::adjust_attribute0_gain, attribute0_loss));
    // Both amounts are fixed before the lists below are applied, so every attribute of a list
    // moves by the same x.
    const int16_t x = r.call<int16_t>(fn::career_match_attribute_change);
    const int16_t y = r.call<int16_t>(fn::career_match_statistic_change);
    static constexpr int16_t attack[] = {2, 1, 3};
    static constexpr int16_t field[] = {6, 5, 4, 9};
    static constexpr int16_t keeper[] = {12, 5, 6};
    const auto change_all = [&r, x](const auto& attributes) {
        for (const int16_t a : attributes) {
            r.call(fn::change_attribute_by, a, x);
        }
    };
    // An unlisted class changes none of these attributes, but its statistics below still move.
    switch (position_class(r)) {
    case class_attack: change_all(attack); break;
    case class_field: change_all(field); break;
    case class_keeper: change_all(keeper); break;
    default: break;
    }
    const career_week_view c = career_week(r);
    for (uint32_t s = 7; s <= 9; s++) {
        // The statistic takes the running total, while statistic_last keeps just this match's
        // amount.
        c.statistic(s) += y;
        c.statistic_last(s) = y;
    }
    // Holds the attribute change after a good match and the fixed 100 otherwise. The field is
    // unsigned, so a change of -3 is stored as 65533.
    c.proposed_position() =
        static_cast<uint16_t>(r.call<uint32_t>(fn::career_match_good) != 0 ? x : shown_when_not_good);
}

} // namespace

routine_table match_effect_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_career_match_result),
        US_ROUTINE(career_match_attribute_change),
        US_ROUTINE(career_match_statistic_change),
        US_ROUTINE(career_match_good),
        US_ROUTINE(change_attribute_by),
        US_ROUTINE(roll_after_match_event),
        US_ROUTINE(apply_listed_gains),
        US_ROUTINE(add_result_points),
        US_ROUTINE(draw_after_loss),
        US_ROUTINE(after_match_points),
        US_ROUTINE(preset_result_points),
        US_ROUTINE(played_result_points),
        US_ROUTINE(base_points_by_stage),
        US_ROUTINE(weighted_item_sum_b),
    };
    return {career_section, table};
}

} // namespace us::expansion
