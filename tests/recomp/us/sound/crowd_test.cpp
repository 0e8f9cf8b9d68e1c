// The crowd level by scene mode, the crowd effect's latch, the attack-zone moment, and the chant
// chosen from the sides' chant groups.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"
#include "us_common/seq_channel.hpp"
#include "us_common/teams.hpp"

namespace us_test {
namespace {

// Drives the crowd routines through scene modes, ball positions and scores, and checks the level,
// latch, states and chant ids they leave in memory. The fixture links two figures to two teams and
// fills the chant table; each test then points the ball's words at a figure, whose team word leads
// to the team value that decides how the crowd reacts. `update_crowd_level` is the centre: it
// writes the level, sends it on as a channel modulation, and in play also runs the attack-zone
// check that one test calls directly. State bytes carry over between calls, so the tests reset
// them wherever a sequence must start from its beginning.
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t crowd_level = us::sound::ram::crowd_level.addr, closeness = us::sound::ram::crowd_closeness.addr,
                   crowd_state = us::sound::ram::crowd_state.addr;
constexpr uint32_t crowd_counter = us::sound::ram::crowd_counter.addr,
                   flag_state = us::sound::ram::crowd_flag_state.addr,
                   play_goals = us::sound::ram::play_goals_side0.addr;
constexpr uint32_t latch = us::sound::ram::crowd_effect_latch.addr, control_flags = us::ram::seq_control_flags.addr,
                   chant = us::sound::ram::chant_id.addr;
constexpr uint32_t camera_x = us::sound::ram::crowd_camera_x.addr, camera_z = us::sound::ram::crowd_camera_z.addr;
constexpr uint32_t state_flags = us::match::ram::match_state_flags.addr,
                   swell_flags = us::match::ram::match_state_flags_b.addr, shootout_winner = 0x80271C60;
constexpr uint32_t current_request = us::sound::ram::current_sound_request.addr;
// These three words hold figure addresses, and the crowd tries them in this order until one leads
// to a team.
constexpr uint32_t ball = us::ram::ball_addr, holder = ball + 0x80, possessor = ball + 0x84, last_touch = ball + 0x88;
constexpr uint32_t kick_type = ball + 0xB0, ball_flags = ball + 0x64;
constexpr uint32_t team0 = us::ram::team_records.addr, team1 = 0x801A92B4;
// Figure records are 312 bytes apart, so this is the twelfth one; the fixture ties it to the
// second team.
constexpr uint32_t figure0 = us::ram::match_figures.addr, figure1 = us::ram::match_figures.addr + 312 * 11;
constexpr uint32_t chant_table = us::sound::ram::chant_table;
constexpr uint32_t last_side = us::sound::ram::attack_last_side.addr,
                   idle_steps = us::sound::ram::attack_idle_steps.addr,
                   last_value = us::sound::ram::attack_last_value.addr;

class Crowd : public GameTest {
protected:
    // A figure reaches its team through the word at 0xA8, and the byte at 8 in the team record is
    // its side, 0 or 1. The table gives chant groups 0 to 5 the ids 2308 to 2313, so an id minus
    // 2308 is its group.
    Crowd() {
        put_u32(figure0 + 0xA8, team0);
        put_u32(figure1 + 0xA8, team1);
        put_u8(team0 + 8, 0);
        put_u8(team1 + 8, 1);
        for (uint32_t g = 0; g < 6; g++) {
            put_u16(chant_table + 2 * g, static_cast<uint16_t>(2308 + g));
        }
    }
    void team_value(uint32_t team, float v) { put_f32(team + 0xEAC, v); }
    // The level is read as signed so that it compares directly with the int16_t values in the case
    // tables.
    int16_t level() const { return static_cast<int16_t>(u16(crowd_level)); }
    int16_t raw() const { return static_cast<int16_t>(u16(closeness)); }
    // The level sent as the crowd ambience's volume modulation.
    uint32_t sent_level() const { return modulation.calls().back().arg(2); }

    support::RoutineStub modulation{fn::queue_channel_modulation};
    // With the effect handler stubbed, the request word stays readable after the update, and the
    // call count tells whether the effect fired.
    support::RoutineStub effect{fn::handle_effect_request};
    support::RoutineStub playing{fn::is_sound_on_channels_1_13};
};

TEST_F(Crowd, PlayFollowsHowCloseTheBallIsToGoal) {
    put_u32(holder, figure0);
    const struct {
        const char* name;
        float value, z, x;
        uint16_t kick;
        uint32_t flags;
        int16_t level, raw;
        bool effect;
    } cases[] = {
        {"a quiet team value", 500.0f, -250.0f, 100.0f, 0, 0, 32, 0, false},
        {"close to goal", 600.0f, -250.0f, 100.0f, 0, 0, 1066, 78, false},
        {"far out on the wing", 600.0f, -250.0f, 180.0f, 0, 0, 62 + 32, 15, false},
        {"close with the ball flag", 600.0f, -250.0f, 100.0f, 0, 0x40, 0, 0, false},
        {"a shot fires the effect", 600.0f, 320.0f, 100.0f, 0, 0, 80 + 1004, (320 + 1004) >> 4, true},
        {"a shot-like kick latches it silent", 600.0f, 320.0f, 100.0f, 19, 0, 1084, (320 + 1004) >> 4, false},
        {"loud closeness above 338", 600.0f, -400.0f, 200.0f, 0, 0, 432, 25, true},
    };
    // Distance is the size of the camera's z, whatever its sign. At z -250 and x 100 the level is
    // 250 / 4 + 1004 = 1066 and the raw value (250 + 1004) >> 4 = 78. At x 180 the 1004 gives way
    // to 32 in the level and drops out of the raw value: 62 + 32 = 94, and 250 >> 4 = 15. At z
    // -400 the distance counts in full: 400 + 32 = 432.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        put_u8(scene_mode, 0);
        // A latch left set by an earlier case would keep the effect silent in the next.
        put_u8(latch, 0);
        team_value(team0, k.value);
        put_f32(camera_z, k.z);
        put_f32(camera_x, k.x);
        put_u16(kick_type, k.kick);
        put_u32(ball_flags, k.flags);
        // The stub's count runs on across all cases, so each one compares with the count before
        // its own call.
        const size_t effects = effect.call_count();
        run(fn::update_crowd_level);
        EXPECT_EQ(level(), k.level);
        EXPECT_EQ(raw(), k.raw);
        EXPECT_EQ(sent_level(), static_cast<uint32_t>(k.level));
        EXPECT_EQ(modulation.calls().back().arg(0), 262u);
        EXPECT_EQ(effect.call_count() - effects, k.effect ? 1u : 0u);
        if (k.effect) {
            EXPECT_EQ(u32(current_request), 265u);
        }
    }
    // The latch holds until the play falls back below 169.
    run(fn::update_crowd_level);
    EXPECT_EQ(u8(latch), 1u);
    put_f32(camera_z, 100.0f);
    run(fn::update_crowd_level);
    EXPECT_EQ(u8(latch), 0u);

    // A swell in the match flags lifts the crowd for 40 calls, then clears itself.
    put_u32(swell_flags, 0x4000);
    // One call more than 40: the last one still gives 600, and the flag word must be zero after
    // it.
    for (int call = 0; call < 41; call++) {
        run(fn::update_crowd_level);
        EXPECT_EQ(level(), 600);
    }
    EXPECT_EQ(u32(swell_flags), 0u);
}

TEST_F(Crowd, TheAttackZoneMomentNeedsTheSameSidePressingOn) {
    put_u32(holder, 0);
    // The previous step is written by hand: side 1 pressed with a value of 620. A rise to 650 by
    // the same side is the moment; a fall to 600 is not, and is stored as the new value.
    put_u32(possessor, figure1);
    put_u8(last_side, 1);
    put_f32(last_value, 620.0f);
    team_value(team1, 650.0f);
    EXPECT_EQ(run(fn::check_attack_zone_entry), 1u);
    EXPECT_FLOAT_EQ(f32(last_value), 620.0f) << "nothing is stored on the moment";
    team_value(team1, 600.0f);
    EXPECT_EQ(run(fn::check_attack_zone_entry), 0u);
    EXPECT_FLOAT_EQ(f32(last_value), 600.0f);
    // A change of side restarts the count of steps without a possessor.
    put_u16(idle_steps, 9);
    put_u32(possessor, figure0);
    // Even 900 gives no moment here, because the side has just changed from 1 to 0.
    team_value(team0, 900.0f);
    EXPECT_EQ(run(fn::check_attack_zone_entry), 0u);
    EXPECT_EQ(u16(idle_steps), 0u);
    EXPECT_EQ(u8(last_side), 0u);
    put_u32(possessor, 0);
    run(fn::check_attack_zone_entry);
    EXPECT_EQ(u16(idle_steps), 1u);

    // In play the moment raises the crowd.
    put_u8(scene_mode, 0);
    put_u32(possessor, figure0);
    team_value(team0, 950.0f);
    // With z at 0 the distance adds nothing, so 600 and 80 come from the moment itself.
    put_f32(camera_z, 0.0f);
    run(fn::update_crowd_level);
    EXPECT_EQ(level(), 600);
    EXPECT_EQ(raw(), 80);
}

// After a match the ball's words may still name figures whose records the next match's set-up in
// the front end has zero-filled, while the crowd ambience plays on: such a figure has no team, and
// the crowd follows the next word that names one, or none (a quiet team value, no possessor).
TEST_F(Crowd, FiguresWhoseRecordsWereClearedCountAsNoBallOwner) {
    const uint32_t cleared = us::ram::match_figures.addr + 312 * 5; // its team word 0
    put_u8(scene_mode, 0);
    put_f32(camera_z, -250.0f);
    put_f32(camera_x, 100.0f);
    team_value(team1, 600.0f);
    put_u32(holder, cleared);
    put_u32(possessor, cleared);
    put_u32(last_touch, figure1);
    run(fn::update_crowd_level);
    EXPECT_EQ(level(), 1066) << "the last toucher's team value, the holder and possessor passed over";
    put_u32(last_touch, cleared);
    // Set again here because the update above has also run with no possessor. From 3, the next
    // update counts one step and the direct check another, which gives the 5 below.
    put_u16(idle_steps, 3);
    run(fn::update_crowd_level);
    EXPECT_EQ(level(), 32) << "no ball owner: a quiet team value";
    EXPECT_EQ(raw(), 0);
    EXPECT_EQ(run(fn::check_attack_zone_entry), 0u);
    EXPECT_EQ(u16(idle_steps), 5u) << "no holder and no possessor, counted as steps without a possessor";
}

TEST_F(Crowd, OtherScenesSetTheLevelAndControlFlags) {
    const struct {
        uint8_t mode;
        uint8_t flags_before, flags_after;
        int16_t level;
    } cases[] = {
        {1, 0x00, 0x00, 600}, {2, 0xFF, 0xFE, 0},   {3, 0x01, 0x10, 0},  {8, 0x00, 0x10, 0},
        {14, 0x00, 0x10, 0},  {9, 0x00, 0x01, 100}, {11, 0x00, 0x01, 0}, {12, 0x02, 0x03, 0},
        {13, 0x00, 0x01, 50}, {15, 0x00, 0x01, 50}, {16, 0x00, 0x00, 77},
    };
    // Mode 2 clears bit 0, mode 3 turns 0x01 into 0x10, and mode 12 sets bit 0 beside the bit
    // already there. Mode 16 changes neither flags nor level, so the 77 written beforehand is what
    // gets sent.
    for (const auto& k : cases) {
        put_u8(scene_mode, k.mode);
        put_u8(control_flags, k.flags_before);
        put_u16(crowd_level, 77);
        run(fn::update_crowd_level);
        EXPECT_EQ(u8(control_flags), k.flags_after) << int{k.mode};
        EXPECT_EQ(level(), k.level) << int{k.mode};
        EXPECT_EQ(sent_level(), static_cast<uint32_t>(k.level)) << int{k.mode};
    }

    // Modes 4-7: the crowd waits 600 calls, then quietens to 100.
    put_u8(scene_mode, 5);
    put_u8(crowd_state, 0);
    put_u16(crowd_level, 300);
    int calls = 0;
    // The bound of 1000 ends the loop if state 3 is never reached; the expected count is 603.
    while (u8(crowd_state) != 3 && calls < 1000) {
        run(fn::update_crowd_level);
        calls++;
    }
    EXPECT_EQ(calls, 1 + 601 + 1);
    EXPECT_EQ(level(), 100);

    // With bit 3 of the match flags the flag state takes over: 400 while it runs.
    put_u32(state_flags, 0x08);
    put_u8(flag_state, 0);
    put_u8(crowd_state, 0);
    run(fn::update_crowd_level);
    EXPECT_EQ(u8(flag_state), 1u);
    EXPECT_EQ(u8(crowd_state), 0u) << "the crowd state waits";
    for (int call = 0; call < 50; call++) {
        run(fn::update_crowd_level);
        EXPECT_EQ(level(), 400);
    }
    EXPECT_EQ(u8(flag_state), 2u);
    put_u32(state_flags, 0x88);
    // Starting from 2 makes the reset visible: once bit 7 joins bit 3, the flag state moves to 3
    // and the crowd state goes back to 0.
    put_u8(crowd_state, 2);
    run(fn::update_crowd_level);
    EXPECT_EQ(u8(flag_state), 3u);
    EXPECT_EQ(u8(crowd_state), 0u);
}

TEST_F(Crowd, ChantsBySideGroupAndScore) {
    put_u8(team0 + 0x16, 2);
    put_u8(team1 + 0x16, 4);
    // Six groups have table entries. From group 6 upwards the answer is 2314 whatever the number,
    // so 200 does not index past the table.
    for (const auto& [group, id] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 2308}, {5, 2313}, {6, 2314}, {200, 2314}}) {
        EXPECT_EQ(run(fn::get_chant_id, group), id) << group;
    }

    // Scene mode 10: after its wait, the side whose goals are unchanged since play gets its chant.
    for (const auto& [goals_changed, id] : std::vector<std::pair<bool, uint32_t>>{{false, 2312}, {true, 2310}}) {
        put_u16(team0 + 0x0C, 2);
        put_u32(play_goals, goals_changed ? 1 : 2);
        put_u8(scene_mode, 10);
        put_u8(crowd_state, 0);
        put_u16(crowd_level, 55);
        // Fourteen calls bring the state from 0 to 3 with the chant chosen; the fifteenth drops
        // the level from 55 to 0.
        for (int call = 0; call < 14; call++) {
            run(fn::update_crowd_level);
        }
        EXPECT_EQ(u8(crowd_state), 3u);
        EXPECT_EQ(u32(chant), id);
        EXPECT_EQ(level(), 55) << "the level holds until the state after";
        run(fn::update_crowd_level);
        EXPECT_EQ(level(), 0);
    }

    // The leading team's chant; a draw keeps the one being sung.
    const struct {
        uint16_t goals0, goals1;
        uint32_t current, id;
    } leading[] = {{3, 1, 0, 2310}, {0, 2, 2310, 2312}, {1, 1, 2310, 2310}, {1, 1, 2308, 2312}};
    // On a draw, 2310 is kept because it is side 0's own chant. The current 2308 belongs to
    // neither team's group, and the result is then side 1's 2312.
    for (const auto& k : leading) {
        put_u16(team0 + 0x0C, k.goals0);
        put_u16(team1 + 0x0C, k.goals1);
        put_u32(chant, k.current);
        EXPECT_EQ(run(fn::choose_leading_team_chant), k.id);
    }

    put_u8(shootout_winner, 1);
    EXPECT_EQ(run(fn::set_chant_from_match_side), 2312u);
    EXPECT_EQ(u32(chant), 2312u);
    // Bit 3 of this word in the first team's record picks the side: clear gives side 0's chant,
    // set gives side 1's.
    put_u32(team0 + 0xEA8, 0);
    EXPECT_EQ(run(fn::set_chant_from_home_flag), 2310u);
    put_u32(team0 + 0xEA8, 0x08);
    EXPECT_EQ(run(fn::set_chant_from_home_flag), 2312u);
    EXPECT_EQ(u32(chant), 2312u);
}

} // namespace
} // namespace us_test
