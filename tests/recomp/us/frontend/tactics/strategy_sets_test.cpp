// Strategy sets on synthetic team tables: loading with the default entry by variant, stepping
// and comparing.
#include <gtest/gtest.h>

#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Five strategy sets of six packed bytes are built for one team, then loaded into side 1, compared
// and stepped through. A packed byte holds a value in its low six bits and flags in the top two.
// Loading splits these into two arrays in the team record, and gathering joins them again. The
// value 23 is a placeholder: loading replaces it with a default entry of the team, and comparing
// lets it match anything. Stepping picks a neighbouring set and loads it in the same way.
constexpr uint8_t team_id = 7;
constexpr uint32_t sets = 0x80300000;
constexpr uint32_t buffer = ram::strategy_compare_buffer;

class StrategySets : public TacticsTest {
protected:
    // The stubs are members, so they stay in force for the whole test and each case can change
    // what they return.
    StrategySets() : option(fn::get_side_setting_table_byte), setting(fn::test_scene_mode_11_period) {
        put_u8(team(1), team_id);
        setting.returns(1);
        for (uint32_t k = 0; k < 5; k++) {
            put_u32(ram::strategy_set_table + 20 * team_id + 4 * k, sets + 8 * k);
            // Set k: entries k + 1 .. k + 6, with flags on the even ones.
            for (uint32_t i = 0; i < 6; i++) {
                put_u8(sets + 8 * k + i, static_cast<uint8_t>((k + 1 + i) | (i % 2 ? 0 : 0x80)));
            }
        }
        // Set 0 is overwritten with the special cases: two entries of 23, the largest value 0x3F
        // without flags, and 0xC0, which has flags but value 0.
        put_bytes(sets, std::string("\x41\x17\x85\x17\x3F\xC0", 6));
        // Each team has two default entries. The pair differs in both value and flags, 0x12 with
        // 0x80 against 0x0C with 0x40, so a mix of the two would be noticed.
        put_u8(ram::default_strategy_entries + 2 * team_id, 0x92);
        put_u8(ram::default_strategy_entries + 2 * team_id + 1, 0x4C);
    }
    std::vector<uint8_t> values() { return bytes(team(1) + 0xE03, 6); }
    std::vector<uint8_t> flags() { return bytes(team(1) + 0xE09, 6); }

    support::RoutineStub option;
    support::RoutineStub setting;
};

TEST_F(StrategySets, DefaultEntryStandsInForTwentyThreeByVariant) {
    struct Case {
        uint8_t side_option, period, setting_check;
        uint8_t default_entry;
    };
    // The second default with the side option on, in a later period or when the check says 0.
    const Case cases[] = {
        {0, 1, 0, 0x92}, {1, 0, 1, 0x92}, {1, 1, 1, 0x4C}, {1, 0, 0, 0x4C},
    };
    for (const Case& c : cases) {
        option.returns(c.side_option);
        put_u8(ram::match_period.addr, c.period);
        setting.returns(c.setting_check);
        run(fn::load_strategy_set, int8_t{1}, int8_t{0});
        const uint8_t v = c.default_entry & 0x3F, f = c.default_entry & 0xC0;
        EXPECT_EQ(values(), (std::vector<uint8_t>{0x01, v, 0x05, v, 0x3F, 0x00}));
        EXPECT_EQ(flags(), (std::vector<uint8_t>{0x40, f, 0x80, f, 0x00, 0xC0}));
        // Gathering returns the default where the set had 23, so the placeholder does not survive
        // loading. The other four bytes come back unchanged.
        run(fn::gather_strategy_bytes, int8_t{1}, buffer);
        EXPECT_EQ(bytes(buffer, 6), (std::vector<uint8_t>{0x41, c.default_entry, 0x85, c.default_entry, 0x3F, 0xC0}));
    }
    EXPECT_EQ(option.calls()[0].arg(0), 1u);

    // Unknown teams and sets past the fifth change nothing.
    fill_rdram(team(1) + 0xE03, 0x77, 12);
    run(fn::load_strategy_set, int8_t{1}, int8_t{5});
    put_u8(team(1), 114);
    run(fn::load_strategy_set, int8_t{1}, int8_t{0});
    EXPECT_EQ(bytes(team(1) + 0xE03, 12), std::vector<uint8_t>(12, 0x77));
}

TEST_F(StrategySets, SetsCompareEqualWhereEitherHoldsTwentyThree) {
    const uint32_t a = 0x80310000, b = 0x80310010;
    const std::tuple<std::string, std::string, uint32_t> cases[] = {
        {"\x01\x02\x03\x04\x05\x06", "\x01\x02\x03\x04\x05\x06", 1},
        {"\x01\x02\x03\x04\x05\x06", "\x01\x02\x03\x09\x05\x06", 0},
        {"\x01\x02\x03\x17\x05\x06", "\x01\x02\x03\x09\x05\x06", 1},
        {"\x17\x17\x17\x17\x17\x17", "\x31\x32\x33\x34\x35\x36", 1},
        {"\x01\x02\x03\x04\x05\x06", "\x17\x17\x17\x17\x17\x07", 0},
    };
    for (const auto& [x, y, equal] : cases) {
        put_bytes(a, x);
        put_bytes(b, y);
        EXPECT_EQ(run(fn::strategy_sets_equal, a, b), equal);
        // The placeholder may be on either side, so swapping the arguments must not change the
        // result.
        EXPECT_EQ(run(fn::strategy_sets_equal, b, a), equal);
    }
}

TEST_F(StrategySets, IndexStepsWithinTheFiveSets) {
    // Direction 0 steps up, 2 stays and 1 steps down, as does the 7 in the last row. Leaving the
    // range 0 to 4 gives -1 and does not wrap round.
    const std::tuple<int8_t, uint8_t, int32_t> cases[] = {
        {0, 1, -1}, {4, 0, -1}, {2, 2, 2}, {2, 0, 3}, {2, 1, 1}, {0, 0, 1}, {4, 7, 3},
    };
    for (const auto& [index, direction, next] : cases) {
        put_u8(team(1) + 0x11E2, static_cast<uint8_t>(index));
        EXPECT_EQ(static_cast<int32_t>(run(fn::next_strategy_index, int8_t{1}, direction)), next)
            << int(index) << " " << int(direction);
    }

    // A step loads its set; direction 2 loads the current one again; no step changes nothing.
    put_u8(team(1) + 0x11E2, 1);
    EXPECT_EQ(run(fn::shift_strategy_index, int8_t{1}, uint8_t{0}), 2u);
    EXPECT_EQ(u8(team(1) + 0x11E2), 2);
    // Set 2 starts at 3 and contains no 23, so these values do not depend on the default entries.
    EXPECT_EQ(values(), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(flags(), (std::vector<uint8_t>{0x80, 0, 0x80, 0, 0x80, 0}));
    // Clearing both arrays first shows that staying on the set really loads it again, although the
    // index does not change.
    fill_rdram(team(1) + 0xE03, 0, 12);
    EXPECT_EQ(run(fn::shift_strategy_index, int8_t{1}, uint8_t{2}), 2u);
    EXPECT_EQ(values(), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8}));
    put_u8(team(1) + 0x11E2, 4);
    fill_rdram(team(1) + 0xE03, 0, 12);
    EXPECT_EQ(static_cast<int32_t>(run(fn::shift_strategy_index, int8_t{1}, uint8_t{0})), -1);
    EXPECT_EQ(u8(team(1) + 0x11E2), 4);
    // The arrays are still zero, so a refused step neither loads a set nor reloads the current
    // one.
    EXPECT_EQ(values(), std::vector<uint8_t>(6, 0));
}

} // namespace
