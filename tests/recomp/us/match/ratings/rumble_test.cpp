// Rumble by the controller assignment table, the control-state test and the team sound that is
// requested once.
#include <gtest/gtest.h>

#include <vector>

#include "rating_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace rating_test;

// Checks which controllers are asked to rumble and with what values, then a control-state test, a
// mode test and a team sound request. The constructor fills one configuration of the assignment
// table and gives the figure's team the value 0, so a rumble for the whole team reaches
// controllers 0 and 2. The set_rumble stub stands in for the real routine and its record grows
// over a whole test, so the tests note the call count before a run and look at what was added.
class Rumble : public RatingTest {
protected:
    static constexpr uint32_t assignment = us::match::ram::controller_assignment.addr;

    Rumble() {
        // Configuration 2: controllers 0 and 2 play for team value 0, controller 1 for team
        // value 1, controller 3 is not assigned.
        const int8_t entries[4] = {0, 1, 0, -1};
        for (uint32_t c = 0; c < 4; c++) {
            // Each controller has a row of nine bytes, one for each configuration 0 to 8, so the
            // entry of controller 3 for configuration 2 sits at 9 * 3 + 2 = 29. The entry -1 is
            // stored as 0xFF.
            put_u8(assignment + 9 * c + 2, static_cast<uint8_t>(entries[c]));
        }
        put_u8(us::match::ram::control_layout.addr, 2);
        put_u8(team().side_index().addr(), 0);
    }
    // The controllers set_rumble was asked for, with the two values.
    std::vector<std::vector<uint32_t>> rumbled() const {
        std::vector<std::vector<uint32_t>> out;
        for (const support::RecordedCall& c : set_rumble.calls()) {
            // The two values are 16-bit arguments, so only the low halves of their registers are
            // compared.
            out.push_back({c.arg(0), c.arg(1) & 0xFFFF, c.arg(2) & 0xFFFF});
        }
        return out;
    }
    using Calls = std::vector<std::vector<uint32_t>>;

    support::RoutineStub set_rumble{fn::set_rumble};
};

TEST_F(Rumble, ByTheAssignmentOfTheControllerOrTheTeam) {
    // Not controlled: every controller of its team through rumble_player_controller; nothing
    // through rumble_controlled_player.
    run(fn::rumble_player_controller, figure(), uint16_t{30}, uint16_t{1});
    EXPECT_EQ(rumbled(), (Calls{{0, 30, 1}, {2, 30, 1}}));
    // The figure has no human yet, so this run adds nothing to the two calls above.
    run(fn::rumble_controlled_player, figure(), uint16_t{30}, uint16_t{1});
    EXPECT_EQ(set_rumble.call_count(), 2u);

    // Controlled with controller 1: the assignment entry names the controller to rumble.
    match.human(side, slot, 5);
    put_u16(fig().control_flags().addr(), 0x1);
    struct Case {
        uint8_t controller;
        Calls added;
    };
    // Controllers 1 and 0 have entries equal to their own number. Controller 3 has the entry -1,
    // and 4 and 0xFF lie past the four rows of the table, so these three give no call.
    const Case cases[] = {{1, {{1, 40, 0}}}, {0, {{0, 40, 0}}}, {3, {}}, {4, {}}, {0xFF, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.controller});
        // Control record 5 belongs to the human set above; its byte 0xA2 is the controller number
        // that picks the table row.
        put_u8(us::ram::control_records.address_of(5) + 0xA2, c.controller);
        const size_t before = set_rumble.call_count();
        run(fn::rumble_controlled_player, figure(), uint16_t{40}, uint16_t{0});
        const Calls all = rumbled();
        EXPECT_EQ(Calls(all.begin() + static_cast<ptrdiff_t>(before), all.end()), c.added);
    }

    // Configuration 8: rumble is off for everyone; above 8 there is no table row.
    put_u8(us::match::ram::control_layout.addr, 8);
    // The loop left 0xFF here, which gave no rumble by itself. With controller 1 back in place,
    // the silence below comes from the configuration.
    put_u8(us::ram::control_records.address_of(5) + 0xA2, 1);
    const size_t before = set_rumble.call_count();
    run(fn::rumble_player_controller, figure(), uint16_t{40}, uint16_t{0});
    EXPECT_EQ(set_rumble.call_count(), before);
    put_u8(us::match::ram::control_layout.addr, 9);
    // The expected name is not that of the routine run here: the configuration is checked in
    // rumble_for_figure, further down the call.
    EXPECT_FATAL(run(fn::rumble_player_controller, figure(), uint16_t{40}, uint16_t{0}), 1, "rumble_for_figure");
}

TEST_F(Rumble, CounterRoutinesScaleByTheFiguresCounter) {
    struct Case {
        uint16_t counter;
        bool wide;
        int32_t second; // -1: no rumble
    };
    // The rows sit on the edges of the bands. The normal routine is silent below 2, passes 1 for 2
    // to 4 and 0 from 5 on; the wide one has its edges at 4 and 10. 0xFFFF shows that the counter
    // is unsigned, since as -1 it would be silent.
    const Case cases[] = {{1, false, -1}, {2, false, 1}, {4, false, 1}, {5, false, 0},    {3, true, -1},
                          {4, true, 1},   {9, true, 1},  {10, true, 0}, {0xFFFF, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " wide " << c.wide);
        put_u16(fig().rumble_counter().addr(), c.counter);
        const size_t before = set_rumble.call_count();
        run(c.wide ? fn::rumble_by_figure_counter_wide : fn::rumble_by_figure_counter, figure(), uint16_t{25});
        if (c.second < 0) {
            EXPECT_EQ(set_rumble.call_count(), before);
        } else {
            ASSERT_EQ(set_rumble.call_count(), before + 2); // controllers 0 and 2 of the team
            // Calls go out in controller order, so the last is for controller 2. The first value,
            // 25, is passed on unchanged.
            EXPECT_EQ(rumbled().back(), (std::vector<uint32_t>{2, 25, static_cast<uint32_t>(c.second)}));
        }
    }
}

TEST_F(Rumble, ControlStateAndModeTests) {
    put_u8(team().side_index().addr(), 1);
    struct Case {
        uint16_t e6, slot_number;
        uint8_t any, first_only;
        uint32_t expected;
    };
    // Bit 0x40 is required: 0xFFBF has all the others and still gives 0. With the bit set, a clear
    // "any" byte is enough; once that byte is set, slot 3 fails and slot number 0 passes together
    // with "first only".
    const Case cases[] = {
        {0x00, 0, 0, 0, 0}, {0x40, 3, 0, 0, 1}, {0x40, 3, 1, 0, 0},
        {0x40, 3, 1, 1, 0}, {0x40, 0, 1, 1, 1}, {0xFFBF, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        put_u16(fig().control_flags().addr(), c.e6);
        put_u16(fig().slot().addr(), c.slot_number);
        // Both tables hold one byte per side index, and the index was set to 1 above, hence the +
        // 1.
        put_u8(us::match::ram::team_control_any.addr + 1, c.any);
        put_u8(us::match::ram::team_control_first_only.addr + 1, c.first_only);
        EXPECT_EQ(run(fn::check_player_control_state, figure()), c.expected) << c.e6 << " " << c.slot_number;
    }

    for (uint8_t mode : {uint8_t{4}, uint8_t{5}, uint8_t{6}}) {
        for (uint8_t assigned : {uint8_t{0xFF}, uint8_t{0}}) {
            match.mode(mode);
            put_u8(us::scene3d::ram::match_venue.addr, assigned);
            // Mode 5 and the value 0xFF are needed together, so one of the six combinations gives
            // 1.
            EXPECT_EQ(run(fn::check_match_mode_5_unassigned), mode == 5 && assigned == 0xFF ? 1u : 0u);
        }
    }
}

TEST_F(Rumble, TeamSoundOnceFromTheChosenSide) {
    support::RoutineStub practice(fn::check_match_mode_4_5_9);
    support::RoutineStub sound(fn::request_sound_if_nonzero);
    put_u8(match.side(0).sound_index().addr(), 3);
    put_u8(match.side(1).sound_index().addr(), 5);
    put_u16(::us::match::ram::team_sound_table.addr + 2 * 3, 700);
    put_u16(::us::match::ram::team_sound_table.addr + 2 * 5, 701);
    const uint32_t flags_b = us::match::ram::match_state_flags_b.addr;

    // In a practice mode the routine must leave bit 0x20000 clear as well as stay silent, or a
    // later request would be lost.
    practice.returns(1);
    run(fn::request_team_sound_from_table);
    EXPECT_EQ(sound.call_count(), 0u);
    EXPECT_EQ(u32(flags_b) & 0x20000, 0u);

    practice.returns(0);
    run(fn::request_team_sound_from_table);
    // The first run set bit 0x20000, so this one requests nothing.
    run(fn::request_team_sound_from_table);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.calls()[0].arg(0) & 0xFFFF, 700u);
    EXPECT_NE(u32(flags_b) & 0x20000, 0u);

    // Cleared by other code: again, from side 1 when side 0's word has bit 0x8.
    put_u32(flags_b, u32(flags_b) & ~0x20000u);
    put_u32(match.side(0).match_word().addr(), u32(match.side(0).match_word().addr()) | 0x8);
    run(fn::request_team_sound_from_table);
    ASSERT_EQ(sound.call_count(), 2u);
    EXPECT_EQ(sound.calls()[1].arg(0) & 0xFFFF, 701u);

    // The bit has to be clear again, or the run would end before it looks at the sound index. Side
    // 0 still has bit 0x8, so the index 14 of side 1 is the one read.
    put_u32(flags_b, 0);
    put_u8(match.side(1).sound_index().addr(), 14);
    EXPECT_FATAL(run(fn::request_team_sound_from_table), 1, "request_team_sound_from_table");
}

} // namespace
