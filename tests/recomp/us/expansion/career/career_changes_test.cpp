// The career's value changes: pending changes applied into their values, the limit table, the
// attribute levels and the cache of level-change signs, against a model of the rules written
// here over a copy of the record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "expansion/career_test.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t record_size = us::created_player_record::size;

// The record as big-endian halfwords at byte offsets, with the rules of the change engine.
struct model_record {
    std::vector<uint8_t> b;
    // The high byte comes first and the result is sign-extended, so a stored 0xFFFF reads as -1.
    int16_t get(uint32_t off) const { return static_cast<int16_t>(b[off] << 8 | b[off + 1]); }
    // Just the low 16 bits are kept, so sums wrap as they do in a halfword: 32767 + 20 is stored
    // as 0x8013 and reads back as -32749.
    void set(uint32_t off, int32_t v) {
        b[off] = static_cast<uint8_t>(v >> 8);
        b[off + 1] = static_cast<uint8_t>(v);
    }
};

// Both bounds are inclusive and off is a byte offset into the record. Nothing requires lo to be at
// most hi, and the random tables do contain reversed pairs.
struct limit {
    int16_t lo, hi;
    uint32_t off;
};

// Turns attribute i's value into its level by one of three rules. Attribute 0 gains a level per
// ten points and stops at 16 (149 gives 15, 150 gives 16), with zero kept at level 0. The
// attributes marked as curved go through the step table, and the others use the value itself as
// the level.
int level_of(const model_record& m, int i, const std::vector<us_test::CareerTables::curve_step>& curve) {
    const int v0 = m.get(0x1D0 + 2 * i);
    if (i == 0) {
        if (v0 == 0) {
            return 0;
        }
        return std::min(v0 / 10 + 1, 16);
    }
    const bool curved = (i >= 1 && i <= 10) || i == 12 || i == 15 || i == 16 || i == 18;
    if (!curved) {
        return v0;
    }
    int level = 0, v = v0;
    // The steps must run from the highest threshold to the lowest, because each one takes the part
    // of the value above its threshold and hands the rest down. On the fixture's curve 33 gives 3
    // / 3 = 1 and then 30 / 2 = 15, so level 16. Each division drops its own remainder, and a
    // value equal to a threshold adds nothing at that step.
    for (const auto& e : curve) {
        if (e.threshold < v) {
            level += static_cast<int16_t>(v - e.threshold) / e.divisor;
            v = e.threshold;
        }
    }
    return static_cast<int16_t>(level);
}

// Mirrors apply_career_changes on a copy of the record. The order matters: old levels are saved
// first, then pending changes are applied, then limits, then levels are derived, and the level
// changes come last because they need both the old and the new levels.
void model_apply(model_record& m, const std::vector<limit>& limits,
                 const std::vector<us_test::CareerTables::curve_step>& curve) {
    int before[25];
    for (int i = 0; i < 25; i++) {
        // The old level is the one stored in the record, not one derived again from the old value,
        // so a level change is measured against whatever was stored.
        before[i] = m.get(0x4AE + 2 * i);
    }
    for (int i = 0; i < 25; i++) {
        const int p = m.get(0x4E0 + 2 * i);
        if (p != 0) {
            // Attribute changes are added here but their pending slots are not zeroed yet. The
            // last loop still needs them to know which attributes get a new level change.
            m.set(0x512 + 2 * i, p);
            m.set(0x1D0 + 2 * i, m.get(0x1D0 + 2 * i) + p);
        }
    }
    // For changes that have a value to go to: the pending amount is remembered as the last change,
    // zeroed and added. A zero pending slot leaves the last change as it was.
    const auto add = [&m](uint32_t pending, uint32_t last, uint32_t value, int n) {
        for (int i = 0; i < n; i++) {
            const int p = m.get(pending + 2 * i);
            if (p != 0) {
                m.set(last + 2 * i, p);
                m.set(pending + 2 * i, 0);
                m.set(value + 2 * i, m.get(value + 2 * i) + p);
            }
        }
    };
    // For slots without a value of their own: the pending entry moves to its last-change slot and
    // nothing is summed.
    const auto move = [&m](uint32_t pending, uint32_t last, int n) {
        for (int i = 0; i < n; i++) {
            if (m.get(pending + 2 * i) != 0) {
                m.set(last + 2 * i, m.get(pending + 2 * i));
                m.set(pending + 2 * i, 0);
            }
        }
    };
    add(0x79E, 0x7A6, 0x330, 4);
    add(0x7AE, 0x7C4, 0x338, 11);
    move(0x79A, 0x79C, 1);
    move(0x5AA, 0x5F8, 39);
    move(0x646, 0x686, 32);
    move(0x6C6, 0x706, 32);
    move(0x746, 0x76C, 19);
    // The mark at 0x796 tells how a meter moved: 1 when a gain carries it from below 40 to 40 or
    // more, 0 for another gain, -1 for a loss. So 39 + 1 marks 1 and 40 + 1 marks 0. A loss stops
    // at zero, and no change leaves the old mark.
    for (int j = 0; j < 2; j++) {
        const int p = m.get(0x792 + 2 * j);
        const int old = m.get(0x2DC + 2 * j);
        const int16_t now = static_cast<int16_t>(old + p);
        if (p > 0) {
            m.set(0x2DC + 2 * j, now);
            m.set(0x796 + 2 * j, old < 40 && now >= 40 ? 1 : 0);
        } else if (p < 0) {
            m.set(0x2DC + 2 * j, now < 0 ? 0 : now);
            m.set(0x796 + 2 * j, -1);
        }
        m.set(0x792 + 2 * j, 0);
    }
    const int cp = m.get(0x4A0), c = m.get(0x1CC);
    if (cp != 0) {
        m.set(0x4A0, 0);
        // The ends 4 and 0 hold a value that already sits on them, and the recorded change is then
        // cut to 1 or -1. Elsewhere the full change is added and recorded: 4 with +2 stays 4 and
        // records 1, but 3 with +2 becomes 5 and records 2.
        if (c == 4 && cp > 0) {
            m.set(0x4A2, 1);
        } else if (c == 0 && cp < 0) {
            m.set(0x4A2, -1);
        } else {
            m.set(0x4A2, cp);
            m.set(0x1CC, c + cp);
        }
    }
    add(0x4A8, 0x4AA, 0x1CE, 1);
    move(0x49A, 0x49C, 1);
    // The entries apply in table order, and the upper bound is tested after the lower one has been
    // stored, so hi wins in a reversed pair: 10 with lo 50 and hi 20 goes to 50 and then to 20. An
    // entry may name any halfword, pending slots included.
    for (const limit& l : limits) {
        if (m.get(l.off) < l.lo) {
            m.set(l.off, l.lo);
        }
        if (m.get(l.off) > l.hi) {
            m.set(l.off, l.hi);
        }
    }
    for (int i = 0; i < 25; i++) {
        // Levels are derived after the limits, so they describe the limited value and not the raw
        // sum.
        m.set(0x4AE + 2 * i, level_of(m, i, curve));
    }
    for (int i = 0; i < 25; i++) {
        // The pending slot is read again here because a limit may have changed it since the first
        // loop. Attributes with nothing pending keep their earlier level change even if a limit
        // moved their level.
        if (m.get(0x4E0 + 2 * i) != 0) {
            m.set(0x4E0 + 2 * i, 0);
            m.set(0x544 + 2 * i, m.get(0x4AE + 2 * i) - before[i]);
        }
    }
}

class CareerChanges : public CareerTest {
protected:
    CareerChanges() { load_career(); }

    // Writes 8-byte entries of lo, hi and the absolute address of the limited halfword, then an
    // all-zero entry that ends the table. An empty list writes just that end.
    void put_limits(const std::vector<limit>& limits) {
        uint32_t at = xram::limit_table;
        for (const limit& l : limits) {
            put_u16(at, static_cast<uint16_t>(l.lo));
            put_u16(at + 2, static_cast<uint16_t>(l.hi));
            put_u32(at + 4, record + l.off);
            at += 8;
        }
        put_u32(at, 0);
        put_u32(at + 4, 0);
    }
    void put_record(const model_record& m) {
        // The length is passed explicitly because the record holds zero bytes, which would cut a
        // plain C string short.
        put_bytes(record, std::string_view(reinterpret_cast<const char*>(m.b.data()), m.b.size()));
    }
    model_record take_record() { return {bytes(record, record_size)}; }
};

TEST_F(CareerChanges, ApplicationMatchesTheModelOverRandomRecords) {
    // The fixed seed gives the same engine sequence on every run, so a round named in a failure
    // can be reached again.
    std::mt19937 rng(1994);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 3000; round++) {
        model_record m{std::vector<uint8_t>(record_size)};
        for (uint8_t& byte : m.b) {
            // The whole record starts as noise, so a write to a place the model leaves alone shows
            // up in the full comparison.
            byte = static_cast<uint8_t>(pick(0, 255));
        }
        // Pending slots: zero half the time, small changes otherwise, wide ones now and then.
        const auto pending = [&]() { return pick(0, 1) ? 0 : pick(0, 9) ? pick(-20, 20) : pick(-32768, 32767); };
        const auto fill = [&](uint32_t off, int n) {
            for (int i = 0; i < n; i++) {
                m.set(off + 2 * i, pending());
            }
        };
        // These are the pending slots the model consumes, by offset and count. A slot missing here
        // would keep its noise and hardly ever be zero, so the no-change path would go nearly
        // untested.
        for (const auto& [off, n] : std::vector<std::pair<uint32_t, int>>{
                 {0x4E0, 25}, {0x79E, 4}, {0x7AE, 11}, {0x79A, 1}, {0x5AA, 39}, {0x646, 32},
                 {0x6C6, 32}, {0x746, 19}, {0x792, 2}, {0x4A0, 1}, {0x4A8, 1}, {0x49A, 1}}) {
            fill(off, n);
        }
        // These narrower draws must follow the general fill, since they overwrite some of the same
        // slots. They keep the condition and the meters near the points where the rules change: 0
        // and 4 for the condition, 40 for the meters.
        m.set(0x1CC, pick(-1, 5));
        m.set(0x4A0, pick(-3, 3));
        for (int j = 0; j < 2; j++) {
            m.set(0x2DC + 2 * j, pick(30, 50));
            m.set(0x792 + 2 * j, pick(-12, 12));
        }
        for (int i = 0; i < 25; i++) {
            m.set(0x1D0 + 2 * i, pick(-50, 400));
            m.set(0x4AE + 2 * i, pick(-5, 30));
            m.set(0x576 + 2 * i, pick(-1, 2));
        }
        std::vector<limit> limits(static_cast<size_t>(pick(0, 30)));
        for (limit& l : limits) {
            // Doubling a halfword index keeps the offset even and inside the record. Several
            // entries may hit the same halfword, which exercises the table order.
            l.off = 2 * static_cast<uint32_t>(pick(0, record_size / 2 - 1));
            l.lo = static_cast<int16_t>(pick(-100, 300));
            l.hi = static_cast<int16_t>(pick(-100, 300));
        }
        put_limits(limits);
        put_record(m);
        run(xfn::apply_career_changes);
        model_apply(m, limits, tables.curve);
        ASSERT_EQ(take_record().b, m.b) << "round " << round;

        run(xfn::clear_level_signs);
        ASSERT_EQ(bytes(xram::level_signs.addr, 25), std::vector<uint8_t>(25, 0));
        run(xfn::cache_level_signs);
        for (int i = 0; i < 25; i++) {
            int sign = 0;
            // A flag of 1 or more is taken and zeroed, and the sign of that attribute's level
            // change is cached. A flag of 0 or -1 stays as it is and caches 0, whatever the level
            // change holds.
            if (m.get(0x576 + 2 * i) >= 1) {
                m.set(0x576 + 2 * i, 0);
                const int change = m.get(0x544 + 2 * i);
                sign = (change > 0) - (change < 0);
            }
            ASSERT_EQ(static_cast<int8_t>(u8(xram::level_signs.addr + i)), sign) << "round " << round << " attribute " << i;
            ASSERT_EQ(run<int32_t>(xfn::get_level_sign, i), sign);
        }
        ASSERT_EQ(take_record().b, m.b) << "flags taken, round " << round;
    }
}

TEST_F(CareerChanges, ConditionMetersAndLevelChangesAtTheirEdges) {
    const us::created_player_record p = career();
    struct condition_row {
        int16_t condition, change, now, last;
    };
    for (const condition_row& c : std::vector<condition_row>{
             {4, 2, 4, 1}, {4, -1, 3, -1}, {0, -2, 0, -1}, {0, 1, 1, 1}, {2, 0, 2, 77}}) {
        p.condition() = c.condition;
        p.condition_pending() = c.change;
        // 77 is a value no rule produces for these rows, so finding it again in the last row
        // proves that a zero change does not touch the field. The meter rows use 55 in the same
        // way.
        p.condition_last() = 77;
        run(xfn::apply_career_changes);
        EXPECT_EQ(p.condition(), c.now) << c.condition << " " << c.change;
        EXPECT_EQ(p.condition_last(), c.last) << c.condition << " " << c.change;
        EXPECT_EQ(p.condition_pending(), 0);
    }
    struct meter_row {
        int16_t value, change, now, crossing;
    };
    for (const meter_row& c : std::vector<meter_row>{{39, 1, 40, 1}, {40, 1, 41, 0}, {20, 30, 50, 1}, {41, -1, 40, -1},
                                                     {5, -9, 0, -1}, {39, 0, 39, 55}}) {
        p.meter_value(1) = c.value;
        p.meter_pending(1) = c.change;
        p.meter_crossing(1) = 55;
        run(xfn::apply_career_changes);
        EXPECT_EQ(p.meter_value(1), c.now) << c.value << " " << c.change;
        EXPECT_EQ(p.meter_crossing(1), c.crossing) << c.value << " " << c.change;
    }
    // Attribute 1 on the fixture's curve: 31 and 32 share level 15, 62 is level 25.
    p.attribute(1) = 31;
    // Stores level 15 for the value 31 before any change is pending. The change is measured from
    // the stored level, so without this call the expected 0 would depend on what the loaded record
    // held.
    run(xfn::derive_record_values);
    p.attribute_pending(1) = 1;
    p.level_change(2) = 9;
    run(xfn::apply_career_changes);
    EXPECT_EQ(p.level_change(1), 0) << "a value that moves within its level";
    EXPECT_EQ(p.level_change(2), 9) << "an attribute with no pending change keeps its level change";
    // 32 + 30 = 62 gives 2 / 4 = 0, 30 / 3 = 10 and 30 / 2 = 15, so the level goes from 15 to 25
    // and the change is 10.
    p.attribute_pending(1) = 30;
    run(xfn::apply_career_changes);
    EXPECT_EQ(p.attribute(1), 62);
    EXPECT_EQ(p.attribute_level(1), 15 + 10 + 0);
    EXPECT_EQ(p.level_change(1), 10);
    p.level_change_flag(1) = 1;
    EXPECT_EQ(run<int32_t>(xfn::take_level_change_sign, 1), 1);
    EXPECT_EQ(run<int32_t>(xfn::take_level_change_sign, 1), 0) << "the flag was taken";
}

TEST_F(CareerChanges, LevelFormulas) {
    struct row {
        int16_t attribute, value, level;
    };
    // Curve: {10 above 200}, {8 above 150}, {6 above 100}, {4 above 60}, {3 above 30}, {2 above 0}.
    for (const row& c : std::vector<row>{{0, 0, 0}, {0, 9, 1}, {0, 10, 2}, {0, 149, 15}, {0, 150, 16}, {0, 900, 16},
                                         {3, 0, 0}, {3, 1, 0}, {3, 2, 1}, {3, 30, 15}, {3, 33, 16},
                                         {3, 250, 5 + 6 + 8 + 10 + 10 + 15}, {18, 61, 15 + 10 + 0}, {11, 123, 123},
                                         {24, -7, -7}, {3, -10, 0}}) {
        career().attribute(static_cast<uint32_t>(c.attribute)) = c.value;
        EXPECT_EQ(run<int32_t>(xfn::func_804153C8_ovl_519050, c.attribute), c.level)
            << "attribute " << c.attribute << " value " << c.value;
    }
}

TEST_F(CareerChanges, UpperScriptVariablesClearedThroughTheTable) {
    // All 721 variables get a marker, so both the 320 cleared ones (401 to 720) and the untouched
    // ones below them can be checked.
    for (uint32_t n = 0; n < 721; n++) {
        put_u16(tables.variable_base + 2 * n, 0x7777);
    }
    run(xfn::reset_mode_counters);
    EXPECT_EQ(u16(record + 0x41E), 2);
    for (uint32_t n = 0; n < 721; n++) {
        ASSERT_EQ(u16(tables.variable_base + 2 * n), n >= 401 && n <= 720 ? 0 : 0x7777) << n;
    }
}

TEST_F(CareerChanges, BadTablesEndNamingTheRoutine) {
    fill_rdram(xram::limit_table, 0x11, 0x40);
    // A limit table without its zero end walks out of emulated memory.
    for (uint32_t at = xram::limit_table; at < xram::limit_table + 0x40; at += 8) {
        put_u32(at + 4, record);
    }
    // The eight entries before this one point into the record, so the walk gets through them and
    // then follows this ninth address out of memory. The next check passes a bad address for the
    // table itself.
    put_u32(xram::limit_table + 0x40 + 4, 0xA0000000);
    EXPECT_FATAL(run(xfn::clamp_values_by_table, xram::limit_table), 1, "clamp_values_by_table");
    EXPECT_FATAL(run(xfn::clamp_values_by_table, 0x7FFFFFF8u), 1, "clamp_values_by_table");
    // Variable 500 lies inside the cleared range 401 to 720, so the routine is bound to follow
    // this pointer.
    put_u32(xram::script_variables + 4 * 500, 0x00000010);
    EXPECT_FATAL(run(xfn::reset_mode_counters), 1, "reset_mode_counters");
    // A zero divisor in the curve breaks as the console does.
    put_u32(xram::level_curve + 8 * 2, 0);
    // 500 is above all of the fixture's thresholds, so the walk still has a remainder to divide
    // when it reaches the changed third step.
    career().attribute(4) = 500;
    EXPECT_FATAL(run(xfn::attribute_level_by_curve, 4), 1, "Encountered break");
}

} // namespace
