// Training and the weekly review (section 62): a training's row of gains moves fourteen
// attributes and four statistics, adjusted by the position group, the condition, the flags and
// marks and a chance of an extra point; the review ends the career, or on its last date judges
// the levels that count for the player's positions.
#include "us_expansion/routines.hpp"

#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

// Bounds of the training numbers that apply_training accepts. The gain table's first row belongs
// to training 10, so a row's place is its training number less 10.
constexpr int16_t first_training = 10;
constexpr int16_t last_training = 20;
// Bytes 0 to 13 of a row are attribute gains and 14 to 17 statistic changes. Byte 18 is not read
// here but still counts in the step from row to row.
constexpr uint32_t row_bytes = 19;
constexpr uint32_t attribute_gains = 14;
constexpr uint32_t statistic_changes = 4;
// Condition 2 leaves a gain as it is; 1 takes a point off and 3 adds one.
constexpr int16_t neutral_condition = 2;
constexpr uint16_t percent = 100;
// The level that shifts negative gains of attribute 0.
constexpr uint32_t shifting_level = 6;

constexpr uint16_t last_date = 3124;
constexpr uint16_t dismissed_bit = 0x0010;
constexpr uint8_t list_end = 0xFF;
constexpr int16_t review_statistic_needed = 200;

// Trainings 19 and 20 use the rows of 13 and 11.
int16_t row_training(int16_t t) { return t == 19 ? int16_t{13} : t == 20 ? int16_t{11} : t; }

// The index counts bytes from the start of the table, not of a row. The bytes are signed, so a row
// can hold losses.
int8_t gain_byte(const routine& r, uint32_t index) { return r.span<int8_t>(ram::training_gains + index, 1)[0]; }

int16_t level_now(const routine& r, uint32_t a) {
    return r.call<int16_t>(fn::func_804153C8_ovl_519050, static_cast<int16_t>(a));
}

// Whether this training earns the extra point: one draw, with odds that grow with statistic 0.
bool extra_point_drawn(const routine& r, int16_t s) {
    // The draw is taken whatever the statistic is. Of its hundred values 20 win from 230 up, 15
    // from 200, 10 from 150, 5 from 100 and one from 80; below 80 none does.
    const uint16_t d = draw_below(r, percent);
    return (s >= 230 && d < 20) || (s >= 200 && s < 230 && d <= 14) || (s >= 150 && s < 200 && d < 10) ||
           (s >= 100 && s < 150 && d < 5) || (s >= 80 && s < 100 && d == 0);
}

void run_training(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_training);
    const int16_t t = r.arg<int16_t>();
    // The order matters: the extra point's odds read statistic 0 before apply_training_bonus can
    // move it, and the derived values come last, once all changes are stored. apply_training also
    // checks the range of t, on which apply_training_bonus relies.
    r.call(fn::apply_training, t);
    r.call(fn::apply_training_bonus, t);
    r.call(fn::derive_record_values);
}

// A training without a row of the gain table is a caller's fault: it ends naming this routine.
void apply_training(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_training);
    const int16_t t = r.arg<int16_t>();
    if (t < first_training || t > last_training) {
        r.fatal("training %d has no row of gains\n", t);
    }
    const int16_t row = row_training(t);
    const career_week_view c = career_week(r);
    // Cleared first so that a point from an earlier training does not linger. One draw serves the
    // whole training: all its positive gains get the point, or none does.
    c.extra_point() = 0;
    if (extra_point_drawn(r, c.statistic(0))) {
        c.extra_point() = 1;
    }
    for (uint32_t i = 0; i < attribute_gains; i++) {
        // Byte i of the row belongs to the attribute named by entry i of this list, not to
        // attribute i.
        const uint32_t a = r.at(ram::training_attributes, i);
        const int16_t old = level_now(r, a);
        // Training 19 uses row 13, so its gains start at byte (13 - 10) * 19 = 57.
        int32_t g = gain_byte(r, static_cast<uint32_t>(row - first_training) * row_bytes + i);
        // For group 0 these values replace the row's bytes for attributes 8 and 12.
        // training_gain_bonus_17 has no case for that group and adds nothing on top.
        if (c.position_group() == 0 && row == 17) {
            g = a == 8 ? 0 : a == 12 ? 3 : g;
        }
        // Both take the row, not the training number, so training 19 also earns the bonus of 13.
        // At most one of them is non-zero, as each answers to a single row.
        g += r.call<int16_t>(fn::training_gain_bonus_17, row, static_cast<int16_t>(a)) +
             r.call<int16_t>(fn::training_gain_bonus_13, row, static_cast<int16_t>(a));
        // This must come before the shared adjusters, because it can turn a loss into a gain and
        // they treat the two differently.
        if (a == 0) {
            g = r.call<int16_t>(fn::adjust_attribute0_gain, static_cast<int16_t>(g));
        }
        // Each adjuster works on the result of the one before. A gain of 2 at condition 3 becomes
        // 3, drops to 2 if the flags are not clear, and returns to 3 with the upward mark.
        for (const routine_id* adjust : {&fn::adjust_gain_by_condition, &fn::adjust_gain_by_flags_290,
                                         &fn::adjust_gain_by_marks}) {
            g = r.call<int16_t>(*adjust, static_cast<int16_t>(a), static_cast<int16_t>(g));
        }
        // Added after the adjusters, so they cannot reduce it; zeros and losses get nothing. With
        // the extra point, a gain of 3 ends as 6.
        if (c.special_flag() == 1 && g > 0) {
            g += 2;
        }
        if (g > 0 && c.extra_point() != 0) {
            g += 1;
        }
        c.last_gain(a) = static_cast<int16_t>(g);
        c.attribute(a) += g;
        // The level is read again after the attribute is stored, so this is the measured change,
        // which need not equal the gain.
        c.level_change(a) = static_cast<int16_t>(level_now(r, a) - old);
    }
}

void training_gain_bonus_17(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::training_gain_bonus_17);
    const auto [t, a] = r.args<int16_t, int16_t>();
    int16_t bonus = 0;
    if (t == 17) {
        switch (career_week(r).position_group()) {
        case 1: bonus = a == 9 ? 2 : 0; break;
        case 2: bonus = a == 8 ? 2 : 0; break;
        case 3: bonus = a == 2 ? 1 : 0; break;
        default: break;
        }
    }
    r.ret(bonus);
}

void training_gain_bonus_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::training_gain_bonus_13);
    const auto [t, a] = r.args<int16_t, int16_t>();
    int16_t bonus = 0;
    if (t == 13) {
        switch (career_week(r).position_group()) {
        case 1: bonus = a == 9 ? 1 : 0; break;
        case 2: case 3: bonus = a == 1 ? 1 : 0; break;
        default: break;
        }
    }
    r.ret(bonus);
}

void adjust_attribute0_gain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_attribute0_gain);
    const int16_t g = r.arg<int16_t>();
    // Zero and positive gains pass through; the level matters to losses alone.
    if (g >= 0) {
        r.ret(g);
        return;
    }
    const int16_t v = career_week(r).level(shifting_level);
    // A low level deepens the loss and a high one can reverse it: -3 becomes -13 at level 35,
    // stays -3 at 55 and becomes 2 at 65.
    const int32_t shift = v < 40 ? -10 : v < 50 ? -5 : v < 60 ? 0 : v < 70 ? 5 : v < 90 ? 10 : 15;
    r.ret(static_cast<int16_t>(g + shift));
}

// The condition moves a gain but never changes its sign.
void adjust_gain_by_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_gain_by_condition);
    const int16_t g = std::get<1>(r.args<int16_t, int16_t>());
    const int32_t c = g + career_week(r).condition() - neutral_condition;
    // Gains stop at 1 and losses at -1: a gain of 1 at condition 0 would be -1 and is held at 1.
    // Zero stays zero at any condition.
    const int32_t out = g > 0 ? (c > 1 ? c : 1) : g == 0 ? 0 : (c < 0 ? c : -1);
    r.ret(static_cast<int16_t>(out));
}

void adjust_gain_by_flags_290(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_gain_by_flags_290);
    const int16_t g = std::get<1>(r.args<int16_t, int16_t>());
    const bool clear = r.call<uint32_t>(fn::flags_290_clear) != 0;
    // A gain of 1 is spared, so the flags cannot wipe out a gain.
    r.ret(static_cast<int16_t>(!clear && g >= 2 ? g - 1 : g));
}

void adjust_gain_by_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_gain_by_marks);
    const auto [a, g] = r.args<int16_t, int16_t>();
    const career_week_view c = career_week(r);
    int32_t out = g;
    // Attribute 0 ignores both marks. If both are set the upward one wins, and losses are then not
    // deepened.
    if (a != 0) {
        if (c.gain_mark_up() != 0) {
            out = g > 0 ? g + 1 : g;
        } else if (c.gain_mark_down() != 0) {
            out = g < 0 ? g - 1 : g;
        }
    }
    r.ret(static_cast<int16_t>(out));
}

// The row's bytes 14..17 change the four statistics.
void apply_training_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_training_bonus);
    const int16_t row = row_training(r.arg<int16_t>());
    // Training 20 uses row 11, so its changes are bytes 19 + 14 = 33 to 36.
    const int32_t first = (row - first_training) * static_cast<int32_t>(row_bytes) + static_cast<int32_t>(attribute_gains);
    const career_week_view c = career_week(r);
    for (uint32_t j = 0; j < statistic_changes; j++) {
        const uint32_t s = r.at(ram::training_statistics, j);
        const int8_t d = gain_byte(r, static_cast<uint32_t>(first) + j);
        c.statistic_last(s) = d;
        c.statistic(s) += d;
    }
}

// The last date is read from the calendar: an absence text leaves the date code some weeks
// ahead until the week ends, which would end the career early or let it run past its last week.
bool on_last_date(const career_week_view& c) {
    // Season, month and week are stored from 0 and counted from 1 in the code: season 2, month 11,
    // week 3 give 3000 + 120 + 4 = 3124.
    return 1000 * (c.season() + 1) + 10 * (c.month() + 1) + c.week() + 1 == last_date;
}

// 0 the career goes on; 1 and 2 the two endings of the last date; 3 worn out; 5 dismissed.
void weekly_review(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weekly_review);
    const career_week_view c = career_week(r);
    int8_t outcome = 0;
    // The last date is tested first, so a worn-out or dismissed player still gets ending 1 or 2 on
    // it. On other dates zero fatigue outranks the dismissed bit.
    if (on_last_date(c)) {
        const uint16_t e = r.call<uint16_t>(fn::evaluate_position_levels);
        c.final_evaluation() = e;
        outcome = e == 0 && c.statistic(7) >= review_statistic_needed && c.matches_played() > 0 ? 1 : 2;
    } else if (c.fatigue() == 0) {
        outcome = 3;
    } else if ((c.flag_word(0x3BC) & dismissed_bit) != 0) {
        outcome = 5;
    }
    r.ret(outcome);
}

// Returns 0 if every counted level meets its requirement, 1 if some fall short but the average is
// at most a point below, and 2 otherwise. With 70 required, an average of 69 gives 1 and 68 gives
// 2.
void evaluate_position_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::evaluate_position_levels);
    const career_week_view c = career_week(r);
    // These are shared by both walks of the list; w keeps the requirement of the position walked
    // last.
    int32_t sum = 0, n = 0, w = 0;
    bool short_of = false;
    const auto over_list = [&](uint16_t position) {
        w = r.call<int16_t>(fn::get_required_level, position);
        for (uint32_t at = ram::review_attributes;; at++) {
            const uint8_t x = r.span<uint8_t>(at, 1)[0];
            if (x == list_end) {
                return;
            }
            // A non-zero table byte leaves the attribute out for this position.
            if (r.call<uint8_t>(fn::get_career_table_byte, uint32_t{position}, uint32_t{x}) == 0) {
                const int16_t level = c.level(x);
                sum += level;
                n++;
                short_of = short_of || level < w;
            }
        }
    };
    const uint16_t position = c.position();
    over_list(position);
    const uint16_t second = c.second_position();
    // Equal positions mean there is no second one; walking again would count each level twice.
    if (second != position) {
        over_list(second);
    }
    // The division is reached only after some level fell short, so n is at least 1.
    r.ret(!short_of ? 0 : r.div(sum, n) < w - 1 ? 2 : 1);
}

void get_required_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_required_level);
    const uint16_t p = r.arg<uint16_t>();
    const int32_t level = r.span<uint8_t>(ram::required_levels + career_week(r).team(), 1)[0];
    // Positions 8 to 10 need five less than the team's byte: 65 where others need 70.
    r.ret(static_cast<int16_t>(p >= 8 && p <= 10 ? level - 5 : level));
}

} // namespace

routine_table training_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(weekly_review),
        US_ROUTINE(evaluate_position_levels),
        US_ROUTINE(get_required_level),
        US_ROUTINE(run_training),
        US_ROUTINE(apply_training),
        US_ROUTINE(adjust_gain_by_condition),
        US_ROUTINE(adjust_gain_by_flags_290),
        US_ROUTINE(adjust_gain_by_marks),
        US_ROUTINE(training_gain_bonus_17),
        US_ROUTINE(training_gain_bonus_13),
        US_ROUTINE(adjust_attribute0_gain),
        US_ROUTINE(apply_training_bonus),
    };
    return {career_section, table};
}

} // namespace us::expansion
