#pragma once
// Fixture for the control-switching routines: the match state of MatchTest in open play with the
// match view's scene byte, control lists of the test's own (side 0 records 0 and 1, side 1
// record 2), each team's ranked list written in slot order 1-10 then the goalkeeper with
// distances 10, 20, ... 110 to the ball, every figure on screen and no record flags. The action
// set-up is a recorder: an assignment that turns a runner asks it for action 3.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace switching_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t scene_byte = ram::scene_number.addr;
constexpr uint32_t lists = 0x80704000;

class SwitchingTest : public us_test::MatchTest {
public:
    // Open to the tables of cases, which set up through a reference to the fixture.
    using us_test::MatchTest::match;
    using support::EmulatedMemoryTest::rdram;
    using us_test::GameTest::run;
    using us_test::GameTest::put_u8;
    using us_test::GameTest::put_u16;
    using us_test::GameTest::put_u32;
    using us_test::GameTest::put_f32;
    using us_test::GameTest::put_f64;
    using us_test::GameTest::u8;
    using us_test::GameTest::u16;
    using us_test::GameTest::f32;

    SwitchingTest() {
        put_u8(scene_byte, 4);
        match.phase(0);
        for (uint32_t i = 0; i < us::control_record_count; i++) {
            rec(i).flags() = 0u;
        }
        control_list(0, {0, 1});
        control_list(1, {2});
        for (uint32_t s = 0; s < us::sides; s++) {
            rank(s, {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}, {8, 80}, {9, 90}, {10, 100}, {0, 110}});
            for (uint32_t k = 0; k < us::figures_per_side; k++) {
                fig(s, k).screen_x() = 0.0f;
                fig(s, k).screen_y() = 0.0f;
            }
        }
    }

    us::match_figure fig(uint32_t side, uint32_t slot) const { return match.fig(side, slot); }
    us::team_record team(uint32_t side) const { return match.side(side); }
    us::control_record rec(uint32_t i) const { return {rdram, MatchState::control(i), "test"}; }
    us::match_ball ball() const { return match.the_ball(); }
    static uint32_t addr(uint32_t side, uint32_t slot) { return MatchState::figure(side, slot); }

    // The side's control list: the entries, then the negative end.
    void control_list(uint32_t side, std::initializer_list<int16_t> entries) {
        const uint32_t at = lists + 0x40 * side;
        uint32_t i = 0;
        for (const int16_t e : entries) {
            put_u16(at + 2 * i++, static_cast<uint16_t>(e));
        }
        put_u16(at + 2 * i, 0xFFFF);
        team(side).control_list() = at;
        team(side).control_rotation() = 0;
    }
    // The ranked list {slot, distance}, each figure's distance to the ball with it.
    void rank(uint32_t side, std::vector<std::pair<uint16_t, float>> entries) {
        for (uint32_t i = 0; i < entries.size(); i++) {
            put_u16(team(side).distance_list() + 8 * i, entries[i].first);
            put_f32(team(side).distance_list() + 8 * i + 4, entries[i].second);
            fig(side, entries[i].first).ball_distance() = entries[i].second;
        }
    }
    // The facing list: the slots, then an index of 0.
    void facing(uint32_t side, std::initializer_list<uint16_t> slots) {
        uint32_t i = 0;
        for (const uint16_t s : slots) {
            put_u16(team(side).facing_list() + 8 * i++, s);
        }
        if (i < 10) {
            put_u16(team(side).facing_list() + 8 * i, 0);
        }
    }
    // Record `record` drives the figure, in switching mode `mode`.
    // The record's previous figure is let go.
    void bind(uint32_t side, uint32_t slot, uint32_t record, uint16_t mode = 1) {
        if (rec(record).figure() != 0) {
            const us::match_figure old{rdram, rec(record).figure(), "test"};
            old.control_flags() &= static_cast<uint16_t>(~0x41);
            old.control() = 0;
        }
        match.human(side, slot, record);
        rec(record).in_use() = mode;
    }
    void touched_last(uint32_t side, uint32_t slot) { ball().last_touch() = addr(side, slot); }
    uint32_t figure_of(uint32_t record) const { return rec(record).figure(); }

    support::FatalThrowScope fatal_throws;
    RoutineStub action_setup{fn::dispatch_action_setup};
};

} // namespace switching_test
