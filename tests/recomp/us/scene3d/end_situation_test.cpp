/*
 * Checks the routine that keeps two halfwords of situation flags, one for each end, and derives
 * display bits and a style value from them. A state of play is written into emulated memory, the
 * routine runs, and the result is compared with a second implementation of the same rules over
 * 4000 random states. Flags carry over from one call to the next on both sides, so the model and
 * the game must start equal and see the same states in the same order. Further tests fix single
 * boundaries by hand and cover the side event byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t side_record[2] = {ram::team_records.addr, 0x801A92B4};
constexpr uint32_t match_word = 0xEA8;
constexpr uint32_t ball = ram::ball_addr;
constexpr uint32_t figure = ram::match_figures.addr;
constexpr uint32_t goal_log = ram::goal_records.addr;

// One match state as the update reads it.
struct State {
    // Event 2 means that there is no side event, the value clear_side_event stores, so a default
    // state raises none.
    uint8_t mode = 0, scene = 0, period = 0, options16 = 0, event = 2;
    uint16_t clock = 0;
    uint16_t goals[2] = {}, second[2] = {};
    uint32_t words[2] = {};
    uint32_t attack_bit = 0;
    float z = 0.0f;
    uint32_t ball_flags = 0;
    uint16_t ball_half = 0;
    // 0: no figure; 1, 2: a figure of side 0 or 1; 3: a figure without a team.
    uint32_t figure_team = 0;
    uint8_t goal_records[16][2] = {};
};

// The eight steps as the engine's documentation states them, over a copy of the two halfwords.
struct Reference {
    uint16_t flags[2] = {};
    uint32_t display = 0;
    uint32_t style = 0;

    // Gives the bit to end e and takes it from the other, so bits set this way are never on at
    // both ends after the call. b may hold several bits, as 0x2004 does.
    void set(uint32_t e, uint16_t b) {
        flags[e] |= b;
        flags[1 - e] &= static_cast<uint16_t>(~b);
    }
    void clear(uint16_t b) {
        flags[0] &= static_cast<uint16_t>(~b);
        flags[1] &= static_cast<uint16_t>(~b);
    }
    // When the condition fails the bit goes from both ends, whatever e is, so nothing from an
    // earlier call lingers.
    void rule(bool on, uint32_t e, uint16_t b) { on ? set(e, b) : clear(b); }

    void update(const State& s) {
        // Bit 3 of a side's word is the end it belongs to. End e therefore holds side e ^ d: g[d]
        // is the score at end 0 and g[1 - d] the score at end 1.
        const uint32_t d = (s.words[0] >> 3) & 1;
        const int g0 = s.goals[0], g1 = s.goals[1];
        const int g[2] = {g0, g1};
        if (s.mode == 10) {
            const uint32_t x = s.attack_bit == 0 ? 1 : 0;
            set(x, 0x0001);
            const uint32_t t = x ^ d;
            const uint32_t n = ((g0 & 0xFF) + (g1 & 0xFF)) % 256;
            rule(n == 1 || (s.period == 2 && g0 != g1), x, 0x0100);
            bool credited = false;
            // Needs side t ahead by exactly one with three or more goals in all. At 2-1, n is 3
            // and record 1 is read, the goal before the last. A second byte of 0xFF credits that
            // goal to the other side.
            if (g[t] == g[1 - t] + 1 && n >= 3) {
                const uint8_t* rec = s.goal_records[n - 2];
                const uint32_t side = rec[1] == 0xFF ? 1 - (rec[0] & 0xF) : (rec[0] & 0xF);
                credited = side == t;
            }
            rule(credited, x, 0x0200);
            rule(s.period >= 2 && s.options16 == 0, x, 0x0400);
            rule(s.period != 0 && s.clock <= 59 && g0 == g1, x, 0x0800);
            rule(s.period >= 2 && g0 == g1, x, 0x8000);
        } else {
            // Keeps all but 0x8F01, which is exactly the six bits the attack branch handles:
            // 0x0001, 0x0100, 0x0200, 0x0400, 0x0800 and 0x8000.
            flags[0] &= 0x70FE;
            flags[1] &= 0x70FE;
        }
        // With level scores this picks end 1, which does no harm, because both rules that use it
        // need a margin of at least three.
        const uint32_t trailing_end = g[1 - d] > g[d] ? 0 : 1;
        rule(s.mode == 3 && std::abs(g0 - g1) >= 3, trailing_end, 0x1000);
        rule(s.mode == 3 && std::abs(g0 - g1) >= 5, trailing_end, 0x0020);
        // The low nibble of the event is the side, whose word gives the end; bit 0x10 selects
        // style 0 instead of 1.
        if (s.scene == 14 && s.event != 2) {
            set((s.words[s.event & 0xF] >> 3) & 1, 0x0002);
            style = (s.event & 0x10) ? 0 : 1;
        } else {
            style = 1;
            clear(0x0002);
        }
        if (s.mode == 13) {
            set(g[d] > g[1 - d] || s.second[d] > s.second[1 - d] ? 0 : 1, 0x2004);
        } else {
            clear(0x2004);
        }
        // The one step that sets its bits at both ends together, which is why it does not go
        // through set.
        if (s.scene == 15 || s.mode == 11) {
            flags[0] |= 0x4008;
            flags[1] |= 0x4008;
        } else {
            clear(0x4008);
        }
        // Modes 4 to 7 qualify by themselves. Otherwise the figure's end must still have 0x0010
        // from the previous call, so the bit can stay on after the mode changes but cannot start
        // there.
        bool applies = (s.mode & 0xFC) == 4;
        if (s.figure_team == 1 || s.figure_team == 2) {
            const uint32_t e = (s.words[s.figure_team - 1] >> 3) & 1;
            applies = applies || (flags[e] & 0x0010) != 0;
        }
        // The bounds are strict: a ball at exactly 230 or -230 is not near.
        const bool near = (s.ball_flags & 0x40) || (s.ball_half & 1) || (-230.0f < s.z && s.z < 230.0f);
        if (applies && !near) {
            const bool b0 = (s.words[d] & 1) != 0;
            set((b0 && s.z > 0) || (!b0 && s.z < 0) ? 0 : 1, 0x0010);
        } else {
            clear(0x0010);
        }
        // Comes last because it reads the finished flags. Only the low four bits are rebuilt: 0x4
        // and 0x8 for the low flags of ends 0 and 1, 0x1 and 0x2 for their high bytes. The mask
        // 0x3F leaves out 0x0040 and 0x0080, which no step sets.
        display &= ~0xFu;
        display |= (flags[0] & 0x3F) ? 0x4 : 0;
        display |= (flags[1] & 0x3F) ? 0x8 : 0;
        display |= (flags[0] >> 8) ? 0x1 : 0;
        display |= (flags[1] >> 8) ? 0x2 : 0;
    }
};

class EndSituation : public us_test::GameTest {
protected:
    void write(const State& s) {
        attack.returns(s.attack_bit);
        put_u8(ram::match_scene_mode.addr, s.mode);
        put_u8(ram::scene_number.addr, s.scene);
        put_u8(ram::match_period.addr, s.period);
        put_u8(ram::match_options_byte16.addr, s.options16);
        put_u16(ram::play_seconds_left.addr, s.clock);
        put_u8(ram::side_event_byte.addr, s.event);
        for (uint32_t t = 0; t < 2; t++) {
            put_u16(side_record[t] + 0x0C, s.goals[t]);
            put_u16(side_record[t] + 0x0E, s.second[t]);
            put_u32(side_record[t] + match_word, s.words[t]);
        }
        put_f32(ball + 0x08, s.z);
        put_u32(ball + 0x64, s.ball_flags);
        put_u16(ball + 0xCE, s.ball_half);
        // Cases 0 and 3 differ here: 0 leaves the ball without a figure, while 3 points it at a
        // figure whose team pointer is null. The routine has to cope with both.
        put_u32(ball + 0xA8, s.figure_team == 0 ? 0 : figure);
        put_u32(figure + 0x24, s.figure_team == 1 || s.figure_team == 2 ? side_record[s.figure_team - 1] : 0);
        for (uint32_t i = 0; i < 16; i++) {
            put_u8(goal_log + 8 * i, s.goal_records[i][0]);
            put_u8(goal_log + 8 * i + 1, s.goal_records[i][1]);
        }
    }
    std::pair<uint16_t, uint16_t> flags() { return {u16(ram::end_flags), u16(ram::end_flags + 2)}; }

    // Stands in for the attack query, so write can choose the attacking end: 0 means end 1 and 1
    // means end 0.
    RoutineStub attack{fn::side_attack_bit};
    RoutineStub grid{fn::setup_large_grid_mesh};
};

TEST_F(EndSituation, FollowsTheStateOfPlayOverRandomMatches) {
    std::mt19937 rng(4242);
    auto pick = [&](std::initializer_list<int> values) { return *(values.begin() + rng() % values.size()); };
    Reference ref;
    // Starting both sides with 0xF0 shows that the upper display bits survive the updates.
    put_u32(ram::end_display_flags.addr, 0xF0);
    ref.display = 0xF0;
    for (int i = 0; i < 4000; i++) {
        State s;
        // Modes 3, 10 and 13 are repeated to come up more often, since they have rules of their
        // own.
        s.mode = static_cast<uint8_t>(pick({0, 3, 3, 4, 5, 6, 7, 10, 10, 10, 11, 13, 13, 8}));
        s.scene = static_cast<uint8_t>(pick({3, 14, 14, 15, 22}));
        s.period = static_cast<uint8_t>(rng() % 4);
        s.options16 = static_cast<uint8_t>(rng() % 2);
        s.clock = static_cast<uint16_t>(55 + rng() % 10);
        s.event = static_cast<uint8_t>(rng() % 3 == 0 ? 2 : (rng() % 2) | (rng() % 4) << 4);
        for (uint32_t t = 0; t < 2; t++) {
            // Odd calls draw 0 to 2 goals, which makes level scores and one-goal leads common;
            // even calls go to 8, so a margin of five can occur. Two sides at 8 give 16 goals and
            // read record 14, so a wider range would need more than the 16 records.
            s.goals[t] = static_cast<uint16_t>(rng() % (i % 2 ? 3 : 9));
            s.second[t] = static_cast<uint16_t>(rng() % 3);
            // Keeps bits 0, 3 and 4. The model reads only the first two, so bit 4 must make no
            // difference.
            s.words[t] = rng() & 0x19;
        }
        s.attack_bit = rng() % 2;
        s.z = static_cast<float>(pick({-300, -230, -229, 0, 229, 230, 300, 500})) + (rng() % 3 == 0 ? 0.5f : 0.0f);
        // 0x3F sets the six bits below 0x40, so a test of the wrong bit would show. In the same
        // way the goal records carry 0x30 above the side nibble.
        s.ball_flags = rng() % 4 == 0 ? 0x40 : 0x3F;
        s.ball_half = static_cast<uint16_t>(rng() % 4 == 0 ? 1 : 2);
        s.figure_team = rng() % 4;
        for (auto& rec : s.goal_records) {
            rec[0] = static_cast<uint8_t>((rng() % 2) | 0x30);
            rec[1] = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 22);
        }
        write(s);
        run(fn::update_end_situation_flags);
        ref.update(s);
        ASSERT_EQ(flags(), (std::pair<uint16_t, uint16_t>{ref.flags[0], ref.flags[1]})) << "call " << i;
        ASSERT_EQ(u32(ram::end_display_flags.addr), ref.display) << "call " << i;
        ASSERT_EQ(u32(ram::display_scroll_shift.addr), ref.style) << "call " << i;
    }
    EXPECT_GT(grid.call_count(), 0u);
}

TEST_F(EndSituation, EdgesOfThePlay) {
    State s;
    // Attack mode after the first goal: 0x0001 and 0x0100 at the attacking end x = 1.
    s.mode = 10;
    s.goals[0] = 1;
    put_u16(ram::end_flags + 2, 0x0000);
    // Old bits at end 0 must move away: the update sets 0x0101 at end 1 and clears it here.
    put_u16(ram::end_flags, 0x0101);
    write(s);
    run(fn::update_end_situation_flags);
    EXPECT_EQ(flags(), (std::pair<uint16_t, uint16_t>{0x0000, 0x0101}));
    // Both the low and the high byte of end 1 are nonzero, so 0x8 and 0x2 make 0xA.
    EXPECT_EQ(u32(ram::end_display_flags.addr), 0xAu);
    // Out of the attack mode the AND clears exactly the attack mode's bits, the rest recomputed:
    // no step owns 0x0040 and 0x0080.
    s.mode = 0;
    put_u16(ram::end_flags, 0xFFFF);
    put_u16(ram::end_flags + 2, 0xFFFF);
    write(s);
    run(fn::update_end_situation_flags);
    EXPECT_EQ(flags(), (std::pair<uint16_t, uint16_t>{0x00C0, 0x00C0}));
    // The lead mode with level goals and level second counts: end 1.
    put_u16(ram::end_flags, 0);
    put_u16(ram::end_flags + 2, 0);
    s.mode = 13;
    s.goals[0] = 2;
    s.goals[1] = 2;
    s.second[0] = 1;
    s.second[1] = 1;
    write(s);
    run(fn::update_end_situation_flags);
    EXPECT_EQ(flags(), (std::pair<uint16_t, uint16_t>{0x0000, 0x2004}));
    // The ball at z 230.0 is far from the centre; 229.9 is not.
    s.mode = 4;
    // Bit 3 is clear, so side 0 is at end 0, and bit 0 is set, so a positive z marks end 0 and a
    // negative z end 1.
    s.words[0] = 0x1;
    for (const auto& [z, expected] : {std::pair{230.0f, std::pair<uint16_t, uint16_t>{0x0010, 0}},
                                      std::pair{229.9f, std::pair<uint16_t, uint16_t>{0, 0}},
                                      std::pair{-230.0f, std::pair<uint16_t, uint16_t>{0, 0x0010}}}) {
        s.z = z;
        write(s);
        run(fn::update_end_situation_flags);
        EXPECT_EQ(flags(), expected) << z;
    }
    // A high bit alone (end 0's side trails by three) lights the grid but not the low-bit display.
    s = State{};
    s.mode = 3;
    s.goals[1] = 3;
    write(s);
    put_u32(ram::end_display_flags.addr, 0);
    run(fn::update_end_situation_flags);
    EXPECT_EQ(flags(), (std::pair<uint16_t, uint16_t>{0x1000, 0}));
    EXPECT_EQ(u32(ram::end_display_flags.addr), 0x1u);
}

TEST_F(EndSituation, SideEventByte) {
    run(fn::set_side_event, 1, 0x13);
    // The side goes in the low nibble and the event above it, cut to a byte: 0x13 << 4 | 1 is
    // 0x131, stored as 0x31.
    EXPECT_EQ(u8(ram::side_event_byte.addr), 0x31u);
    EXPECT_EQ(run(fn::clear_side_event), 2u);
    EXPECT_EQ(u8(ram::side_event_byte.addr), 2u);
    // A side nibble past the two teams is bad data.
    State s;
    s.scene = 14;
    s.event = 0x05;
    write(s);
    EXPECT_FATAL(run(fn::update_end_situation_flags), 1, "update_end_situation_flags");
}

} // namespace
