// The career's value changes and attribute levels (section 62): the pending changes that
// scripts, training, events and matches record are moved into their values after every script
// opcode, everything is clamped through the limit table, the 25 attribute levels are
// recomputed and the way each level moved is kept for the attribute panel.
#include "us_expansion/routines.hpp"

#include <array>

#include "us_common/addresses/expansion.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

constexpr uint32_t attributes = created_player_record::attribute_count;
constexpr int16_t condition_top = 4;
constexpr int16_t meter_mark = 40;

// Limit table entries {s16 minimum, s16 maximum, u32 address of a halfword}, ended by a zero
// address; level curve entries {s32 divisor, s32 threshold}, applied in table order.
constexpr uint32_t limit_entry_bytes = 8;
constexpr uint32_t curve_entries = 6;
constexpr uint32_t curve_entry_bytes = 8;
// Script variables 401..720 are the ones the career's reset clears.
constexpr uint32_t first_upper_variable = 401;
constexpr uint32_t last_upper_variable = 720;
constexpr uint16_t variables_cleared = 2;

constexpr int16_t tens_level_cap = 16;

// Each non-zero pending entry moves into its last entry and is cleared.
template <typename Pending, typename Last>
void move_marks(uint32_t n, Pending pending, Last last) {
    for (uint32_t i = 0; i < n; i++) {
        const int16_t p = pending(i);
        if (p != 0) {
            last(i) = p;
            pending(i) = 0;
        }
    }
}

// Each non-zero pending change becomes the last change and is added to its value.
template <typename Pending, typename Last, typename Value>
void apply_values(uint32_t n, Pending pending, Last last, Value value) {
    for (uint32_t i = 0; i < n; i++) {
        const int16_t p = pending(i);
        if (p != 0) {
            last(i) = p;
            pending(i) = 0;
            value(i) += p;
        }
    }
}

void apply_meters(const created_player_record& p) {
    for (uint32_t j = 0; j < created_player_record::meter_count; j++) {
        const int16_t change = p.meter_pending(j);
        if (change == 0) {
            continue;
        }
        const int16_t old = p.meter_value(j);
        const int16_t now = static_cast<int16_t>(old + change);
        if (change > 0) {
            p.meter_value(j) = now;
            p.meter_crossing(j) = old < meter_mark && now >= meter_mark ? 1 : 0;
        } else {
            p.meter_value(j) = now < 0 ? int16_t{0} : now;
            p.meter_crossing(j) = -1;
        }
        p.meter_pending(j) = 0;
    }
}

// At the ends of its range the condition does not move, but reports one step.
void apply_condition(const created_player_record& p) {
    const int16_t change = p.condition_pending();
    if (change == 0) {
        return;
    }
    const int16_t condition = p.condition();
    p.condition_pending() = 0;
    if (condition == condition_top && change > 0) {
        p.condition_last() = 1;
    } else if (condition == 0 && change < 0) {
        p.condition_last() = -1;
    } else {
        p.condition_last() = change;
        p.condition() += change;
    }
}

void apply_career_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_career_changes);
    const created_player_record p = career_record(r);
    std::array<int16_t, attributes> before{};
    for (uint32_t i = 0; i < attributes; i++) {
        before[i] = p.attribute_level(i);
    }
    // The attributes' pending slots stay set until the levels are known.
    for (uint32_t i = 0; i < attributes; i++) {
        const int16_t change = p.attribute_pending(i);
        if (change != 0) {
            p.attribute_last(i) = change;
            p.attribute(i) += change;
        }
    }
    apply_values(
        created_player_record::extra_count, [&p](uint32_t i) { return p.extra_pending(i); },
        [&p](uint32_t i) { return p.extra_last(i); }, [&p](uint32_t i) { return p.extra_value(i); });
    apply_values(
        created_player_record::statistic_count, [&p](uint32_t i) { return p.statistic_pending(i); },
        [&p](uint32_t i) { return p.statistic_last(i); }, [&p](uint32_t i) { return p.statistic(i); });
    move_marks(
        1, [&p](uint32_t) { return p.mark_79a_pending(); }, [&p](uint32_t) { return p.mark_79a_last(); });
    move_marks(
        created_player_record::mark_count, [&p](uint32_t i) { return p.mark_pending(i); },
        [&p](uint32_t i) { return p.mark_last(i); });
    move_marks(
        created_player_record::mark2_count, [&p](uint32_t i) { return p.mark2_pending(i); },
        [&p](uint32_t i) { return p.mark2_last(i); });
    move_marks(
        created_player_record::mark3_count, [&p](uint32_t i) { return p.mark3_pending(i); },
        [&p](uint32_t i) { return p.mark3_last(i); });
    move_marks(
        created_player_record::mark4_count, [&p](uint32_t i) { return p.mark4_pending(i); },
        [&p](uint32_t i) { return p.mark4_last(i); });
    apply_meters(p);
    apply_condition(p);
    apply_values(
        1, [&p](uint32_t) { return p.fatigue_pending(); }, [&p](uint32_t) { return p.fatigue_last(); },
        [&p](uint32_t) { return p.fatigue(); });
    move_marks(
        1, [&p](uint32_t) { return p.mark_49a_pending(); }, [&p](uint32_t) { return p.mark_49a_last(); });
    r.call(fn::clamp_values_by_table, ram::limit_table);
    r.call(fn::derive_record_values);
    for (uint32_t i = 0; i < attributes; i++) {
        if (p.attribute_pending(i) != 0) {
            p.attribute_pending(i) = 0;
            p.level_change(i) = static_cast<int16_t>(p.attribute_level(i) - before[i]);
        }
    }
}

// A table that lacks its zero end runs out of emulated memory, which ends the walk with a
// message naming this routine.
void clamp_values_by_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_values_by_table);
    for (uint32_t entry = r.arg<uint32_t>();; entry += limit_entry_bytes) {
        const mem_span<uint32_t> words = r.span<uint32_t>(entry, 2);
        const uint32_t target = words[1];
        if (target == 0) {
            return;
        }
        const mem_span<int16_t> limits = r.span<int16_t>(entry, 2);
        const mem_ref<int16_t> value = r.span<int16_t>(target, 1)[0];
        if (value < limits[0]) {
            value = limits[0].get();
        }
        if (value > limits[1]) {
            value = limits[1].get();
        }
    }
}

void derive_record_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::derive_record_values);
    const created_player_record p = career_record(r);
    for (uint32_t i = 0; i < attributes; i++) {
        p.attribute_level(i) = r.call<int16_t>(fn::func_804153C8_ovl_519050, static_cast<int16_t>(i));
    }
}

// Attribute 0 counts in tens, most others follow the level curve, the rest are their own level.
void func_804153C8_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804153C8_ovl_519050);
    const int16_t i = r.arg<int16_t>();
    switch (i) {
    case 0:
        r.ret(r.call<int16_t>(fn::attribute_level_by_tens, i));
        return;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 15: case 16:
    case 18:
        r.ret(r.call<int16_t>(fn::attribute_level_by_curve, i));
        return;
    default:
        r.ret(career_record(r).attribute(static_cast<uint32_t>(i)).get());
        return;
    }
}

void attribute_level_by_tens(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_level_by_tens);
    const int16_t value = career_record(r).attribute(r.arg<uint16_t>());
    int32_t level = 0;
    if (value != 0) {
        level = value / 10 + 1;
        level = level > tens_level_cap ? tens_level_cap : level;
    }
    r.ret(static_cast<int16_t>(level));
}

// The curve's entries come by falling threshold: each takes the part of the value above its
// threshold in steps of its divisor. A zero divisor is a data error and breaks.
void attribute_level_by_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_level_by_curve);
    int32_t v = career_record(r).attribute(r.arg<uint16_t>());
    const mem_span<int32_t> curve = r.span<int32_t>(ram::level_curve, curve_entries * curve_entry_bytes / 4);
    int32_t level = 0;
    for (uint32_t e = 0; e < curve_entries; e++) {
        const int32_t divisor = curve[2 * e];
        const int32_t threshold = curve[2 * e + 1];
        if (threshold < v) {
            const int16_t excess = static_cast<int16_t>(v - threshold);
            level += r.div(int32_t{excess}, divisor);
            v = threshold;
        }
    }
    r.ret(static_cast<int16_t>(level));
}

void take_level_change_sign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_level_change_sign);
    const created_player_record p = career_record(r);
    const uint32_t i = r.arg<uint16_t>();
    int32_t sign = 0;
    if (p.level_change_flag(i) >= 1) {
        p.level_change_flag(i) = 0;
        const int16_t change = p.level_change(i);
        sign = change > 0 ? 1 : change < 0 ? -1 : 0;
    }
    r.ret(sign);
}

// Variable addresses outside emulated memory end with a message naming this routine.
void reset_mode_counters(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_mode_counters);
    career_record(r).variable_reset_mark() = variables_cleared;
    const mem_span<uint32_t> variables = r.span<uint32_t>(ram::script_variables, last_upper_variable + 1);
    for (uint32_t n = first_upper_variable; n <= last_upper_variable; n++) {
        r.span<uint16_t>(variables[n], 1)[0] = 0;
    }
}

void clear_level_signs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_level_signs);
    for (uint32_t i = 0; i < attributes; i++) {
        r.at(ram::level_signs, i) = 0;
    }
}

void cache_level_signs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cache_level_signs);
    for (uint32_t i = 0; i < attributes; i++) {
        r.at(ram::level_signs, i) = static_cast<int8_t>(r.call<int32_t>(fn::take_level_change_sign, static_cast<int16_t>(i)));
    }
}

void get_level_sign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_level_sign);
    r.ret(int32_t{r.at(ram::level_signs, r.arg<uint16_t>()).get()});
}

} // namespace

routine_table career_change_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_career_changes),
        US_ROUTINE(clamp_values_by_table),
        US_ROUTINE(derive_record_values),
        US_ROUTINE(func_804153C8_ovl_519050),
        US_ROUTINE(attribute_level_by_tens),
        US_ROUTINE(attribute_level_by_curve),
        US_ROUTINE(take_level_change_sign),
        US_ROUTINE(reset_mode_counters),
        US_ROUTINE(clear_level_signs),
        US_ROUTINE(cache_level_signs),
        US_ROUTINE(get_level_sign),
    };
    return {career_section, table};
}

} // namespace us::expansion
