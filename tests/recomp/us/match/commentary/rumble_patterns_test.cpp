// Team rumble patterns: pulses sent to the controllers the set-up gives the team, their count,
// the start delay, the pulse time that follows controller 0, and the refusals.
#include <gtest/gtest.h>

#include "commentary_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace commentary_test;

class RumblePatterns : public CommentaryTest {
protected:
    static constexpr uint32_t slots = 0x8026E3C0;

    RumblePatterns() {
        // Set-up 2: controllers 1 and 2 play for team 1, controller 0 for team 0, 3 for none.
        const int8_t teams[4] = {0, 1, 1, -1};
        for (uint32_t k = 0; k < 4; k++) {
            put_u8(us::match::ram::controller_assignment.addr + 9 * k + 2, static_cast<uint8_t>(teams[k]));
        }
        put_u8(us::match::ram::control_layout.addr, 2);
        put_u16(ram::rumble_records.addr, 0);
    }
    using Pulses = std::vector<std::array<uint32_t, 3>>;
    // {controller, length, on} of every set_rumble call.
    Pulses pulses() const {
        Pulses out;
        for (const support::RecordedCall& c : set_rumble.calls()) {
            out.push_back({c.arg(0), c.arg(1) & 0xFFFF, c.arg(2) & 0xFFFF});
        }
        return out;
    }

    support::RoutineStub set_rumble{fn::set_rumble};
};

TEST_F(RumblePatterns, CyclesOfOnAndOffPulses) {
    struct Case {
        uint16_t cycles;
        uint32_t frames_to_end; // frames until the node has ended
    };
    const Case cases[] = {{0, 1}, {1, 3}, {3, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        run(fn::clear_cue_tasks);
        const size_t before = set_rumble.call_count();
        const uint32_t node = run(fn::start_team_rumble_pattern, c.cycles, uint16_t{4}, uint16_t{2}, 1u);
        ASSERT_NE(node, 0u);
        EXPECT_EQ(u32(slots + 4), node);
        frames(c.frames_to_end - 1);
        EXPECT_EQ(u32(slots + 4), node);
        frames(1);
        EXPECT_EQ(u32(slots + 4), 0u);
        EXPECT_EQ(u32(node), 0u);
        // Controllers 1 and 2 each get n on and n off pulses (one on pulse for 0 cycles).
        Pulses want;
        for (uint32_t i = 0; i < std::max<uint32_t>(1, 2 * c.cycles); i++) {
            const bool on = i % 2 == 0;
            for (uint32_t k : {1u, 2u}) {
                want.push_back({k, on ? 4u : 2u, on ? 1u : 0u});
            }
        }
        const Pulses all = pulses();
        EXPECT_EQ(Pulses(all.begin() + static_cast<ptrdiff_t>(before), all.end()), want);
    }
}

TEST_F(RumblePatterns, DelayPulseTimeAndTheOffByte) {
    // A delay of 15: the first pulse in the 16th frame.
    const uint32_t node = run(fn::start_delayed_team_rumble, uint16_t{2}, uint16_t{4}, uint16_t{2}, uint16_t{15}, 0u);
    frames(15);
    EXPECT_EQ(set_rumble.call_count(), 0u);
    frames(1);
    ASSERT_EQ(set_rumble.call_count(), 1u);
    EXPECT_EQ(pulses()[0], (std::array<uint32_t, 3>{0, 4, 1}));
    // The running pulse takes controller 0's record as its time left.
    put_u16(ram::rumble_records.addr, 3);
    frames(1);
    EXPECT_EQ(static_cast<int16_t>(u16(node + 0x12)), 3);
    put_u16(ram::rumble_records.addr, 0);
    frames(2);
    EXPECT_EQ(set_rumble.call_count(), 2u);

    // Started while the commentary-off byte is set: added all the same, the byte kept.
    put_u8(commentary_off, 7);
    EXPECT_NE(run(fn::start_team_rumble_pattern, uint16_t{1}, uint16_t{1}, uint16_t{1}, 1u), 0u);
    EXPECT_EQ(u8(commentary_off), 7u);

    // Starting again replaces the team's pattern; release stops both teams.
    run(fn::refresh_team_list_nodes, uint16_t{5}, uint16_t{1}, uint16_t{1});
    for (uint32_t team : {0u, 1u}) {
        const uint32_t n = u32(slots + 4 * team);
        ASSERT_NE(n, 0u);
        EXPECT_EQ(u16(n + 0x0C), 5u);
        EXPECT_EQ(u16(n + 0x16), team);
    }
    EXPECT_EQ(u32(u32(first_task) + 8), u32(last_task)); // one node per team
    run(fn::release_team_list_nodes);
    EXPECT_EQ(u32(slots), 0u);
    EXPECT_EQ(u32(slots + 4), 0u);
    EXPECT_EQ(u32(first_task), 0u);

    // The no-commentary modes start nothing; a team outside 0..1 has no slot.
    mode_test.returns(1);
    EXPECT_EQ(run(fn::start_team_rumble_pattern, uint16_t{1}, uint16_t{1}, uint16_t{1}, 0u), 0u);
    EXPECT_EQ(u32(first_task), 0u);
    mode_test.returns(0);
    EXPECT_FATAL(run(fn::start_team_rumble_pattern, uint16_t{1}, uint16_t{1}, uint16_t{1}, 2u), 1,
                 "start_team_rumble_pattern");
}

} // namespace
