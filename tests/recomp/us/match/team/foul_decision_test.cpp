// The other team's restart set-up and the decision after a foul.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "team_test.hpp"

namespace team_test {
namespace {

using us::team_player;

// Runs set_up_defending_team_restart, decide_after_foul and set_offender_gathering_point against a
// small match held in emulated memory and checks what they leave there. The fixture points the
// restart state at one offender and one fouled figure; phase, flags, positions and drawn numbers
// reach the routines through that shared memory, with little more than a team address passed in.
// Three of the tests walk a case table. Memory outlives a case, so each round resets the outputs
// it checks before it runs the routine.
constexpr uint32_t offender_slot = 6;
constexpr uint32_t fouled_slot = 4;

class FoulDecision : public TeamTest {
protected:
    FoulDecision() {
        put_u8(ram::scene_number.addr, 4);
        put_u32(ram::restart_state_addr + 0x08, addr(1, offender_slot));
        put_u32(ram::restart_state_addr + 0x0C, addr(0, fouled_slot));
        taker(addr(0, 9));
        match.place(1, offender_slot, 50.0f, 100.0f).place(0, fouled_slot, 60.0f, 110.0f);
        match.place(1, 0, 0.0f, 480.0f);
        // Levels start at zero because a level above zero suppresses the reactions and level 3
        // changes the variation. Tests that need a level set it on the fouled player alone.
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                player(s, k).level_byte() = 0;
            }
        }
        // Every record starts the behaviour of its low byte.
        for (uint32_t rec = 0x80276E80; rec < 0x802773D0; rec += 4) {
            // Byte 1 of a record step is its behaviour. Filling it with the low address byte lets
            // a started behaviour identify its record: 0x802770C8 starts 0xC8.
            put_u8(rec + 1, static_cast<uint8_t>(rec & 0xFF));
        }
        // Entries 0x10 apart show which one a complaint picked: 0x80277020 is entry 2.
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(ram::reaction_records.addr + 4 * i, 0x80277000 + 0x10 * i);
        }
    }
    team_player player(uint32_t side, uint32_t slot) const { return {rdram, fig(side, slot).player(), "test"}; }
    us::restart_state restart() const { return {rdram, ram::restart_state_addr, "test"}; }
    std::vector<std::string> decide() {
        run(fn::decide_after_foul, MatchState::team(1));
        return calls.take();
    }
    // The gathering point is a pair of signed 16-bit words in the team, z at index 0 and x at
    // index 1.
    int16_t gathering(uint32_t side, uint32_t i) const { return static_cast<int16_t>(u16(MatchState::team(side) + 0xEE8 + 2 * i)); }

    support::CallLog calls;
};

using Log = std::vector<std::string>;

TEST_F(FoulDecision, OtherTeamsKeeperAndOffenderRecords) {
    calls.add_all({{fn::check_first_ranked_player_turn, "turn", 0}, {fn::clear_team_figure_flag_800, "clear", 0}});
    const us::match_figure g = fig(1, 0);
    const us::match_figure o = fig(1, offender_slot);
    // The keeper cases sit on both sides of strict limits. For the corner, x 59 passes and 60
    // fails, z 441 passes and 440 fails. For the free kick, x -49 with z -441 shows that the sign
    // does not matter. In phase 8 a drawn 2 or an offender byte of 4 gives 0x802772DC; without
    // that byte, 1 gives 0x802772F4 and 0 gives 0x80277304.
    const struct {
        const char* name;
        uint8_t phase;
        bool scene4;
        float keeper_x, keeper_z;
        uint32_t keeper_record;
        // The keeper cases leave these last three at zero, which also checks that the offender
        // gets no record outside phase 8.
        uint16_t drawn = 0;
        uint8_t offender_byte = 0;
        uint32_t offender_record = 0;
    } cases[] = {
        {"corner keeper on his line", 4, true, 59.0f, 441.0f, 0x802770C8},
        {"corner keeper off centre", 4, true, 60.0f, 441.0f, 0},
        {"corner keeper off his line", 4, true, 0.0f, 440.0f, 0},
        {"corner outside the scene", 4, false, 0.0f, 480.0f, 0},
        {"free kick keeper on his line", 6, true, -49.0f, -441.0f, 0x802770BC},
        {"free kick keeper wide", 7, true, 50.0f, 480.0f, 0},
        {"free kick outside the scene", 6, false, 0.0f, 480.0f, 0},
        {"phase 8 plain", 8, true, 0.0f, 0.0f, 0, 2, 0, 0x802772DC},
        {"phase 8 by byte 4", 8, true, 0.0f, 0.0f, 0, 1, 4, 0x802772DC},
        {"phase 8 draw 1", 8, true, 0.0f, 0.0f, 0, 1, 0, 0x802772F4},
        {"phase 8 draw 0", 8, true, 0.0f, 0.0f, 0, 0, 0, 0x80277304},
        {"phase 8 outside the scene", 8, false, 0.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        for (const us::match_figure& f : {g, o}) {
            f.action_record() = 0;
            // The routine assigns angles of zero or more here, so -1 keeps a direction left by an
            // earlier case from passing.
            f.direction() = -1.0f;
        }
        match.place(1, 0, c.keeper_x, c.keeper_z);
        ball().restart_x() = -5;
        put_u8(ram::scene_number.addr, c.scene4 ? 4 : 3);
        put_u16(ram::restart_state_addr + 0x28, c.drawn);
        o.celebration() = c.offender_byte;
        ram::restart_phase(rdram) = c.phase;
        // Set again for each case, because the routine clears it whatever the phase, the scene or
        // the keeper's place.
        team(1).flags_ea4() = 0x4;
        run(fn::set_up_defending_team_restart, MatchState::team(1));
        EXPECT_EQ(calls.take(), (Log{"clear", "turn"})) << c.name;
        EXPECT_EQ(team(1).flags_ea4(), 0u) << c.name;
        EXPECT_EQ(g.action_record(), c.keeper_record) << c.name;
        if (c.keeper_record != 0) {
            EXPECT_EQ(g.behaviour(), c.keeper_record & 0xFF) << c.name;
        }
        if (c.keeper_record == 0x802770C8) {
            EXPECT_FLOAT_EQ(g.direction(), 3.1415927f) << c.name;
        }
        if (c.keeper_record == 0x802770BC) {
            EXPECT_EQ(g.target_z(), team(1).reference_z()) << c.name;
            EXPECT_EQ(g.target_x(), -30) << c.name;
        }
        EXPECT_EQ(o.action_record(), c.offender_record) << c.name;
        if (c.offender_record != 0) {
            EXPECT_FLOAT_EQ(o.direction(), 4.712389f) << c.name;
        }
    }
    ram::restart_phase(rdram) = 9;
    g.action_record() = 0;
    g.look_mode() = 0;
    // Starting from 7 means that the zero read below has to come from the phase 9 set-up.
    put_u16(ram::restart_state_addr + 0x2C, 7);
    run(fn::set_up_defending_team_restart, MatchState::team(1));
    EXPECT_EQ(g.look_mode(), 1);
    EXPECT_EQ(restart().restart_frames(), 0);
}

TEST_F(FoulDecision, VariationByFoulFlagsLevelAndPhase) {
    RoutineStub official{fn::get_match_object_by_index};
    official.returns(addr(0, 13));
    // 0x106 shows that 0x100 outranks 0x2 and 0x4 and takes no draw. The plain draws fit a base
    // plus the number drawn: 0 + 3 for 0x2, 8 + 1 for 0x44, 5 + 2 for 0x4. Phase 9 and level 3
    // lead to other results but still use up the draw. Their rank depends on the flags: a level 3
    // player in phase 9 gives 8 with 0x44, yet 10 with 0x4.
    const struct {
        const char* name;
        uint16_t flags;
        uint8_t phase;
        uint8_t level;
        std::initializer_list<uint32_t> draws;
        int32_t variation; // -1: none decided
    } cases[] = {
        {"0x100", 0x106, 5, 0, {}, 12},
        {"0x2 draw", 0x2, 5, 0, {3}, 3},
        {"0x2 penalty", 0x2, 9, 0, {3}, 10},
        {"0x44 draw", 0x44, 5, 0, {1}, 9},
        {"0x44 level 3", 0x44, 9, 0x60, {1}, 8},
        {"0x44 penalty", 0x44, 9, 0, {0}, 11},
        {"0x4 draw", 0x4, 6, 0, {2}, 7},
        {"0x4 level 3", 0x4, 6, 0x7F, {2}, 5},
        {"0x4 penalty", 0x4, 9, 0x60, {2}, 10},
        {"no decision", 0x80, 5, 0, {}, -1},
    };
    for (const auto& c : cases) {
        // 0xEE lies outside the variations 0 to 12, so finding it afterwards means that nothing
        // was written.
        ram::foul_variation(rdram) = 0xEE;
        ball().foul_flags() = c.flags;
        ram::restart_phase(rdram) = c.phase;
        match.phase(c.phase);
        player(0, fouled_slot).level_byte() = c.level;
        restart().match_flags_a() = 0xC0;
        team(0).flags_ea4() = 0;
        team(1).flags_ea4() = 0;
        fig(1, offender_slot).action_record() = 0;
        fig(1, offender_slot).flags_c4() = 0x1000;
        match.script_draws(c.draws);
        run(fn::decide_after_foul, MatchState::team(1));
        // A path that skips its random call leaves a draw behind and fails here, even if the
        // variation happens to match.
        EXPECT_EQ(match.draws_left(), 0u) << c.name;
        EXPECT_EQ(fig(1, offender_slot).flags_c4() & 0x1000, 0u) << c.name;
        if (c.variation < 0) {
            EXPECT_EQ(ram::foul_variation(rdram), 0xEE) << c.name;
            EXPECT_EQ(restart().match_flags_a(), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(ram::foul_variation(rdram), c.variation) << c.name;
        EXPECT_EQ(fig(1, offender_slot).action_record(), 0x802770A4u) << c.name;
        // The level sits in the bits from 5 up: 0x60 and 0x7F both shift down to 3.
        const bool high = c.level >= 0x60;
        EXPECT_EQ(restart().match_flags_a(), 0x8u | (high ? 0x20000000u : 0u)) << c.name;
        EXPECT_EQ(team(0).flags_ea4(), high ? 0x801000u : 0u) << c.name;
        // The offender's team is marked only for 0x4 without 0x100: 0x44 & 0x104 is 0x4 and
        // counts, 0x106 & 0x104 is 0x104 and does not.
        EXPECT_EQ(team(1).flags_ea4(), (c.flags & 0x104) == 0x4 ? 0x804000u : 0u) << c.name;
    }
    // Outside the scene, with scripts off or with flag 0x20 nothing is decided.
    for (const auto& [scene, flags, foul] : {std::tuple{3, 0u, 0x100}, {4, 0x1000u, 0x100}, {4, 0u, 0x120}}) {
        put_u8(ram::scene_number.addr, static_cast<uint8_t>(scene));
        restart().match_flags_a() = flags | 0xC0;
        ball().foul_flags() = static_cast<uint16_t>(foul);
        ram::foul_variation(rdram) = 0xEE;
        run(fn::decide_after_foul, MatchState::team(1));
        EXPECT_EQ(ram::foul_variation(rdram), 0xEE);
        // In the undecided case above these bits were cleared. Here they survive, so the routine
        // has to leave before it touches them.
        EXPECT_EQ(restart().match_flags_a() & 0xC0, 0xC0u);
    }
}

TEST_F(FoulDecision, ReactionsOfOffenderAndFouledPlayer) {
    RoutineStub official{fn::get_match_object_by_index};
    official.returns(addr(0, 13));
    match.place(0, 13, 50.0f, 0.0f);
    // Without foul flags no variation is decided, which leaves the drawn word to choose the
    // reaction.
    ball().foul_flags() = 0;
    team(1).ball_forward_z() = 0;
    // The complaint picks fit the drawn number's remainder by 3: 5 gives entry 2, 10 gives entry
    // 1. A protest takes one more draw to choose the offender's record, but none when the fouled
    // player is the second taker. Walking away sets step 8 for a drawn 2 and step 9 for a drawn 3.
    const struct {
        const char* name;
        uint16_t drawn;
        uint32_t fouled_taker; // 0: none, 1: taker, 2: second taker
        std::initializer_list<uint32_t> draws;
        uint32_t offender_record;
        uint32_t fouled_record;
        uint16_t step;
    } cases[] = {
        {"complaint", 5, 0, {}, 0x80277020, 0, 0},
        {"complaint table", 10, 0, {}, 0x80277010, 0, 0},
        {"complaint of a taker", 5, 1, {}, 0, 0, 0},
        {"protest", 1, 0, {1}, 0x802771A0, 0x80277084, 10},
        {"protest other", 1, 0, {0}, 0x80277094, 0x80277084, 10},
        {"protest of the second taker", 1, 2, {}, 0, 0, 0},
        {"standoff", 4, 0, {}, 0x802773C8, 0x802773B8, 10},
        {"walk away", 2, 0, {}, 0x802770A4, 0, 8},
        {"walk away 3", 3, 0, {}, 0x802770A4, 0, 9},
    };
    for (const auto& c : cases) {
        fig(1, offender_slot).action_record() = 0;
        fig(0, fouled_slot).action_record() = 0;
        put_u16(MatchState::figure(0, fouled_slot) + 0xCC, 3);
        put_u16(ram::restart_state_addr + 0x28, c.drawn);
        // Slot 9 takes the kick unless the case gives that role to the fouled player, so in the
        // other cases he is free to react.
        taker(c.fouled_taker == 1 ? addr(0, fouled_slot) : addr(0, 9));
        put_u32(ram::second_free_kick_taker.addr, c.fouled_taker == 2 ? addr(0, fouled_slot) : 0);
        ram::restart_step(rdram) = 0;
        match.script_draws(c.draws);
        run(fn::decide_after_foul, MatchState::team(1));
        EXPECT_EQ(fig(1, offender_slot).action_record(), c.offender_record) << c.name;
        EXPECT_EQ(fig(0, fouled_slot).action_record(), c.fouled_record) << c.name;
        EXPECT_EQ(ram::restart_step(rdram), c.step) << c.name;
    }
    // A fouled player of any level, or one outside the central area, gets no reaction.
    player(0, fouled_slot).level_byte() = 0x20;
    // A drawn 1 gave the offender a protest record at level 0, so a zero record below is due to
    // the level.
    put_u16(ram::restart_state_addr + 0x28, 1);
    fig(1, offender_slot).action_record() = 0;
    run(fn::decide_after_foul, MatchState::team(1));
    EXPECT_EQ(fig(1, offender_slot).action_record(), 0u);
    player(0, fouled_slot).level_byte() = 0;
    // With the level back at zero, only the position can refuse the reaction; x was 60 in the
    // cases above.
    match.place(0, fouled_slot, 301.0f, 0.0f);
    run(fn::decide_after_foul, MatchState::team(1));
    EXPECT_EQ(fig(1, offender_slot).action_record(), 0u);
}

TEST_F(FoulDecision, PenaltyGatheringPointKeepsFromTheHalfwayLine) {
    put_f64(ram::view_angle_offset.addr, 0.5);
    match.phase(9);
    // Steps of 7 give 121 depths, each tried at three x values, so both sides of the halfway line
    // and the line itself are covered.
    for (float z = -420.0f; z <= 420.0f; z += 7.0f) {
        for (const float x : {-200.0f, 0.0f, 150.0f}) {
            match.place(1, offender_slot, x, z);
            run(fn::set_offender_gathering_point);
            const int16_t gz = gathering(1, 0);
            EXPECT_TRUE(gz <= -370 || gz >= 370) << z << "," << x << " -> " << gz;
            EXPECT_NEAR(ram::view_angle(rdram), fig(1, offender_slot).direction() + 0.5f, 1e-5f);
        }
    }
    match.phase(5);
    match.place(1, offender_slot, 100.0f, 0.0f);
    ball().restart_x() = 10;
    run(fn::set_offender_gathering_point);
    // Aim point (350, -500) from (0, 100): 40 units along that bearing, then 40 back in x.
    const float a = std::atan2(-600.0f, 350.0f);
    EXPECT_NEAR(gathering(1, 0), std::trunc(40.0f * std::cos(a)), 1);
    EXPECT_NEAR(gathering(1, 1), std::trunc(100.0f + 40.0f * std::sin(a)) - 40, 1);
}

} // namespace
} // namespace team_test
