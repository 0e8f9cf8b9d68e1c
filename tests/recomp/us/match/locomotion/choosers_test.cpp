// The locomotion choosers on tables the tests write: which entry each takes, the mirror flag from
// bit 15 (sector tables) or bits 14 and 15 (the dribble run), the kind bits they drop and set,
// the close opponent and the repeated running turn.
#include <gtest/gtest.h>

#include <functional>

#include "locomotion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/match.hpp"

namespace {

using namespace locomotion_test;

class LocomotionChoosers : public LocomotionTest {
protected:
    LocomotionChoosers() {
        halfwords(0x801DB7E8, {11, 12, 13, 14});  // stop
        halfwords(0x801DB7F0, {21, 22, 23, 24});  // side turn
        halfwords(0x801DB7F8, {31, 32, 33, 34});  // free run
        halfwords(0x801DB818, {41, 42, 43, 44});  // tired run
        halfwords(0x801DB820, {51, 52, 53, 54});  // dribble run
        halfwords(0x801DB828, {61, 62, 63, 64});  // dribble run, opponent close
        halfwords(0x801DB840, {71, 72, 73, 74});  // tired dribble run
        halfwords(0x801DB848, {81, 82, 83, 84});  // running turn
        halfwords(0x801DB8A8, {91, 92, 93, 94, 95});
        halfwords(0x801DB8B4, {101, 0xFFFF, 103, 104});
        halfwords(0x801DB8BC, {111, 112, 0xFFFF, 114});
        for (uint16_t s = 0; s < 10; s++) {
            put_u16(0x801DB858 + 2 * s, static_cast<uint16_t>(200 + s) | (s % 2 == 1 ? 0x8000 : 0));
            put_u16(0x801DB86C + 2 * s, static_cast<uint16_t>(300 + s));
            put_u16(0x801DB880 + 2 * s, static_cast<uint16_t>(400 + s) | (s >= 5 ? 0x8000 : 0));
            put_u16(0x801DB894 + 2 * s, static_cast<uint16_t>(500 + s));
        }
    }
    uint16_t choose(recomp::fn_addr chooser, uint32_t c) { return static_cast<uint16_t>(run(chooser, figure(), c)); }
    uint16_t choose(recomp::fn_addr chooser, uint32_t c, float a) {
        return static_cast<uint16_t>(run(chooser, figure(), c, a));
    }
    // Every flag bit set before a call, to see which the chooser drops.
    void all_flags() {
        fig().control_flags() = 0xFFFF;
        fig().flags_e8() = 0xFFFF;
        fig().flags_c8() = 0xFFFFFFFFu;
    }

    support::FatalThrowScope fatal_throws;
};

TEST_F(LocomotionChoosers, SectorTablesGiveTheLowFifteenBitsAndTheMirror) {
    struct Case {
        const char* what;
        recomp::fn_addr chooser;
        uint16_t slot_number;
        uint32_t sector, c;
        uint16_t id;
        bool mirror;
    };
    const Case cases[] = {
        {"outfield facing sector", fn::choose_facing_sector_animation, 5, 2, 0, 202, false},
        {"outfield facing sector, bit 15", fn::choose_facing_sector_animation, 5, 3, 0, 203, true},
        {"keeper facing sector", fn::choose_facing_sector_animation, 0, 3, 0, 303, false},
        {"heading sector of class 2", fn::choose_heading_sector_animation, 5, 6, 2, 406, true},
        {"heading sector of class 2, no bit", fn::choose_heading_sector_animation, 5, 4, 2, 404, false},
        {"heading sector of class 1", fn::choose_heading_sector_animation, 5, 6, 1, 506, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig().slot() = c.slot_number;
        fig().facing_sector() = 0;
        fig().heading_sector() = 0;
        model().flags() = c.mirror ? 0 : 0x10;
        all_flags();
        const bool facing = c.chooser.vram == fn::choose_facing_sector_animation.addr.vram;
        const uint16_t id = facing ? static_cast<uint16_t>(run(c.chooser, figure(), c.sector))
                                   : static_cast<uint16_t>(run(c.chooser, figure(), c.sector, c.c));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(mirrored(), c.mirror);
        EXPECT_EQ(fig().control_flags(), 0xCFFF);
        EXPECT_EQ(fig().flags_e8(), 0xF2FB);
        EXPECT_EQ(facing ? fig().facing_sector().get() : fig().heading_sector().get(), c.sector);
    }
}

TEST_F(LocomotionChoosers, DribbleRunByStaminaAndTheOpponentNearestTheBall) {
    // The opponent nearest the ball heads the other team's list: slot 3.
    put_u16(match.side(1).distance_list(), 3);
    struct Case {
        const char* what;
        bool tired;
        float distance, d;
        uint16_t expected;
    };
    const Case cases[] = {
        {"far opponent", false, 25.01f, 1.0f, 52},
        {"exactly 25 counts as close", false, 25.0f, 1.0f, 62 | 0x4000},
        {"close on the other side", false, 10.0f, -1.0f, 62 | 0x4000 | 0x8000},
        {"behind the dribbler", false, 10.0f, 2.62f, 52},
        {"just within 150 degrees", false, 10.0f, -2.6f, 62 | 0xC000},
        {"tired: the stamina test comes first", true, 10.0f, 1.0f, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tired) {
            tired();
        }
        fig().facing() = 0.5f;
        opponent(3).ball_distance() = c.distance;
        opponent(3).ball_bearing() = 0.5f + c.d;
        EXPECT_EQ(choose(fn::choose_dribble_run_animation, 1), c.expected);
    }
    // A list that names no figure is bad data.
    put_u16(match.side(1).distance_list(), 0xFFFF);
    put_u32(match.member(side, slot) + 0x40, 20000000);
    EXPECT_FATAL(choose(fn::choose_dribble_run_animation, 1), 1, "choose_dribble_run_animation");
}

TEST_F(LocomotionChoosers, RunByStaminaHolderAndIdle) {
    // A fresh figure without the ball: the free run, whose 45 and 46 stay.
    fig().animation() = 45;
    EXPECT_EQ(choose(fn::choose_run_animation, 2), 45);
    fig().animation() = 46;
    EXPECT_EQ(choose(fn::choose_free_run_animation, 2), 46);
    fig().animation() = 0;
    EXPECT_EQ(choose(fn::choose_run_animation, 2), 33);
    // A standing figure with +0xC0 bit 0x80 gets an idle variant by a draw below 5.
    fig().flags_c0() = 0x80;
    match.script_draws({3});
    EXPECT_EQ(choose(fn::choose_free_run_animation, 0), 94);
    EXPECT_EQ(choose(fn::choose_free_run_animation, 1), 32);
    fig().flags_c0() = 0;
    // The ball holder: the dribble run, its mirror bits applied and stripped.
    match.give_ball(side, slot);
    put_u16(match.side(1).distance_list(), 2);
    opponent(2).ball_distance() = 5.0f;
    opponent(2).ball_bearing() = -1.0f;
    model().flags() = 0;
    all_flags();
    fig().facing_sector() = 7;
    EXPECT_EQ(choose(fn::choose_run_animation, 3), 64);
    EXPECT_TRUE(mirrored());
    EXPECT_EQ(fig().flags_c8(), 0xFFFFFCFFu);
    EXPECT_EQ(fig().flags_e8(), 0xF2FB);
    EXPECT_EQ(fig().control_flags(), 0xCFFF);
    EXPECT_EQ(fig().facing_sector(), 0);
    // Without the mirror request the flag is left as it is.
    opponent(2).ball_distance() = 50.0f;
    EXPECT_EQ(choose(fn::choose_run_animation, 3), 54);
    EXPECT_TRUE(mirrored());
    // Tired, holder or not: the tired run.
    tired();
    EXPECT_EQ(choose(fn::choose_run_animation, 3), 44);
}

// The class of a figure's speed picks the free run; a speed above the running rules (the keeper's
// dive a penalty hands on: 3.3466 a frame gives class 4) takes the table's last entry, not a read
// past its four.
TEST_F(LocomotionChoosers, FreeRunByTheClassOfTheSpeedHeldAtTheLastEntry) {
    struct Case {
        float speed;
        uint16_t expected;
    };
    const Case cases[] = {
        {1.0f, 32}, {2.5f, 33}, {3.33f, 33}, {3.3466f, 34}, {4.2f, 34}, {9.0f, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        fig().speed() = c.speed;
        const uint32_t cls = run(fn::get_speed_class, figure());
        uint16_t id = 0;
        EXPECT_NO_THROW(id = choose(fn::choose_free_run_animation, cls));
        EXPECT_EQ(id, c.expected);
    }
}

// Every other table by class holds such a class at its last entry too: a keeper who holds a penalty
// he caught keeps his dive's 3.9 a frame (class 4) while he runs and turns with the ball.
TEST_F(LocomotionChoosers, EveryTableByClassHoldsAClassPastTheSprintAtTheLastEntry) {
    put_u16(match.side(1).distance_list(), 3);
    struct Case {
        const char* what;
        std::function<uint16_t(uint32_t)> choose_at;
        uint16_t expected;
    };
    const Case cases[] = {
        {"the stop", [&](uint32_t c) { return choose(fn::choose_stop_animation, c); }, 14},
        {"the side turn", [&](uint32_t c) { return choose(fn::choose_side_turn_animation, c, 0.0f); }, 24},
        {"the running turn to a new side",
         [&](uint32_t c) {
             fig().control_flags() = 0;
             return choose(fn::choose_turn_animation, c, -0.5f);
         },
         84},
        {"the dribble run",
         [&](uint32_t c) {
             opponent(3).ball_distance() = 100.0f;
             return choose(fn::choose_dribble_run_animation, c);
         },
         54},
        {"the dribble run past a close opponent",
         [&](uint32_t c) {
             fig().facing() = 0.5f;
             opponent(3).ball_distance() = 10.0f;
             opponent(3).ball_bearing() = 1.5f;
             return static_cast<uint16_t>(choose(fn::choose_dribble_run_animation, c) & 0x3FFF);
         },
         64},
        {"the tired dribble run",
         [&](uint32_t c) {
             tired();
             return choose(fn::choose_dribble_run_animation, c);
         },
         74},
        {"the tired run",
         [&](uint32_t c) {
             tired();
             return choose(fn::choose_run_animation, c);
         },
         44},
    };
    for (const Case& c : cases) {
        for (const uint32_t cls : {4u, 9u}) {
            SCOPED_TRACE(testing::Message() << c.what << " at class " << cls);
            put_u32(match.member(side, slot) + 0x40, 20000000);
            uint16_t id = 0;
            EXPECT_NO_THROW(id = c.choose_at(cls));
            EXPECT_EQ(id, c.expected);
        }
    }
}

TEST_F(LocomotionChoosers, StopSideTurnAndGaitSetTheirKindBits) {
    all_flags();
    fig().flags_e8() = 0x0100;
    EXPECT_EQ(choose(fn::choose_stop_animation, 2), 13);
    EXPECT_EQ(fig().flags_e8(), 0x0404);
    EXPECT_EQ(fig().flags_c8(), 0xFFFFFCFFu);
    EXPECT_EQ(fig().control_flags(), 0xCFFF);

    fig().facing_sector() = 4;
    model().flags() = 0x10;
    EXPECT_EQ(choose(fn::choose_side_turn_animation, 1, -0.2f), 22);
    EXPECT_EQ(fig().flags_e8(), 0x0800);
    EXPECT_FALSE(mirrored());
    EXPECT_EQ(fig().facing_sector(), 0);
    EXPECT_EQ(choose(fn::choose_side_turn_animation, 1, 0.2f), 22);
    EXPECT_TRUE(mirrored());
    EXPECT_EQ(choose(fn::choose_side_turn_animation, 1, 0.0f), 22);
    EXPECT_FALSE(mirrored());

    all_flags();
    fig().gait_class() = 3;
    EXPECT_EQ(run(fn::choose_gait_animation, figure()), 108u);
    EXPECT_EQ(fig().gait_class(), 1);
    EXPECT_EQ(fig().flags_e8(), 0xF2FB);
    EXPECT_EQ(fig().control_flags(), 0xCFFF);
}

TEST_F(LocomotionChoosers, RepeatedRunningTurnToOneSide) {
    fig().control_flags() = 0;
    fig().gait_class() = 2;
    EXPECT_EQ(choose(fn::choose_turn_animation, 2, 0.5f), 83);
    EXPECT_EQ(fig().control_flags(), 0x1000);
    EXPECT_TRUE(mirrored());
    // The same side again: nothing, unless the class crosses 3.
    EXPECT_EQ(choose(fn::choose_turn_animation, 2, 0.0f), 0xFFFF);
    EXPECT_EQ(choose(fn::choose_turn_animation, 3, 0.5f), 370);
    fig().gait_class() = 3;
    EXPECT_EQ(choose(fn::choose_turn_animation, 3, 0.5f), 0xFFFF);
    EXPECT_EQ(choose(fn::choose_turn_animation, 1, 0.5f), 369);
    // The other side turns anew and replaces the side flag.
    EXPECT_EQ(choose(fn::choose_turn_animation, 1, -0.5f), 82);
    EXPECT_EQ(fig().control_flags(), 0x2000);
    EXPECT_FALSE(mirrored());
}

TEST_F(LocomotionChoosers, AlternatingTurnByFrameParity) {
    struct Case {
        uint16_t frame;
        uint32_t c;
        float a;
        uint16_t expected;
        bool mirror;
    };
    const Case cases[] = {{2, 0, 0.3f, 101, true}, {2, 1, 0.3f, 0xFFFF, false}, {3, 1, -0.3f, 112, false},
                          {3, 2, 0.3f, 0xFFFF, false}, {3, 3, 0.0f, 114, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame * 10 + c.c);
        put_u16(us::ram::match_frame_counter.addr, c.frame);
        model().flags() = 0;
        all_flags();
        fig().flags_c8() = 0x100;
        EXPECT_EQ(choose(fn::choose_alternating_turn_animation, c.c, c.a), c.expected);
        if (c.expected == 0xFFFF) {
            EXPECT_EQ(fig().flags_c8(), 0u);
            EXPECT_EQ(fig().control_flags(), 0xFFFF);
        } else {
            EXPECT_EQ(fig().flags_c8(), 0x300u);
            EXPECT_EQ(fig().flags_e8(), 0xF2FB);
            EXPECT_EQ(mirrored(), c.mirror);
        }
    }
}

} // namespace
