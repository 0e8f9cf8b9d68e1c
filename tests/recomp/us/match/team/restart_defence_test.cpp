// The team without the ball by restart phase: the dispatch, spots and markers, walls, the
// penalty line-up and the corner variant's adoption.
#include <array>
#include <cmath>

#include "team_test.hpp"

namespace team_test {
namespace {

using calls = std::vector<std::string>;
// Lists written here must stay under 0x100 bytes, because one test puts a second list at spot_list
// + 0x100. The longest one, seven records of four bytes, takes 28.
constexpr uint32_t spot_list = 0x80704000;

// Shared ground for the tests that run one defence routine at a time. Memory tables start from
// what a test writes into them, so each test fills in the lists its routine will follow before it
// runs that routine.
class RestartDefence : public TeamTest {
protected:
    RestartDefence() {
        // Side 1 takes the restart against side 0 (own goal at z -509).
        match.give_ball(1, 9);
        // A quarter turn in radians, which sets the wall at right angles to the line from the ball
        // to the goal. The geometry test adds the same angle in its own reference, so the two
        // values must stay equal.
        put_f64(ram::wall_turn.addr, 1.5707963267948966);
        put_f64(ram::wall_size_scale.addr, 1.0);
    }
    // Writes the records back to back, taking the first `bytes` values of each. A record holds the
    // distance from the goal line, x, a sign bit (0x80) and an index for the opponent; a stride of
    // 3 drops the index, as the penalty list needs.
    void spots(uint32_t list, std::initializer_list<std::array<uint8_t, 4>> records, uint32_t bytes = 4) {
        uint32_t i = 0;
        for (const auto& rec : records) {
            for (uint32_t b = 0; b < bytes; b++) {
                put_u8(list + bytes * i + b, rec[b]);
            }
            i++;
        }
    }
    // Every free-kick list of the defence names the test's spots.
    void free_kick_spots() {
        // With three variants per row, 33 pointers make 11 rows. Filling them all means the sector
        // and variant of a kick cannot change which list is read, unless a test overwrites entries
        // afterwards.
        for (uint32_t i = 0; i < 33; i++) {
            put_u32(ram::free_kick_defence_lists.addr + 4 * i, spot_list);
        }
        spots(spot_list, {{{10, 0, 0, 9}}, {{20, 0, 0, 9}}, {{30, 0, 0, 9}}, {{40, 0, 0, 9}}, {{50, 0, 0, 9}}});
    }
    // Sets the stoppage and the restart point alike, since the routines do not all read the same
    // pair: the sector comes from the restart point, while other tests here steer a routine by the
    // stoppage x alone.
    void free_kick_at(int16_t z, int16_t x) {
        ball().stoppage_z() = z;
        ball().stoppage_x() = x;
        ball().restart_z() = z;
        ball().restart_x() = x;
    }
    // Stands in for the real routine for the whole life of the fixture and counts its calls, which
    // lets the wall test check that one record is set for each player it places.
    RoutineStub action_record{fn::set_player_action_record};
};

// Puts logged stubs in place of the routines the phase step calls, so a test sees which ones were
// chosen and in what order without any of them moving a player.
class RestartDispatch : public RestartDefence {
protected:
    RestartDispatch() {
        const std::pair<recomp::fn_addr, const char*> named[] = {
            {fn::run_open_play_defence, "defence"},
            {fn::clear_behaviours_for_kick_off, "kick_off"},
            {fn::position_corner_defence, "corner"},
            {fn::position_free_kick_wall, "wall"},
            {fn::position_goal_line_wall, "goal_line_wall"},
            {fn::assign_presser_after_restart, "presser"},
            {fn::position_penalty_defence, "penalty"},
            {fn::keep_players_clear_of_spot, "clear_of_spot"},
        };
        for (const auto& [f, name] : named) {
            log.add(f, name);
        }
        // Kept apart from the shared log, which gives only names, because the tests also need the
        // arguments of these calls.
        roles_log = &log.add(fn::set_behaviour_for_roles, "roles");
    }
    // Runs one phase step for side 0 and returns only the names logged by that run. The log itself
    // is never cleared, so the start is found from its size before the call.
    calls dispatch(uint8_t restart, uint8_t scene) {
        const size_t before = log.log().size();
        put_u8(ram::match_scene_mode.addr, scene);
        ram::restart_phase(rdram) = restart;
        run(fn::run_team_phase_step, MatchState::team(0));
        return {log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end()};
    }
    support::CallLog log;
    RoutineStub* roles_log = nullptr;
};

TEST_F(RestartDispatch, ByRestartPhase) {
    // A scene equal to the phase is the set-up of that restart, and scene 0 is play under way.
    // Phases 4 and 6 show the difference: with scene 0 the presser call follows the positioning.
    // Bit 0x40 of the ball's flags_b leaves phase 0 with no call at all.
    const struct {
        uint8_t restart;
        uint8_t scene;
        uint32_t flags;
        uint32_t ball_flags;
        calls expected;
    } cases[] = {
        {0, 0, 0, 0, {"defence"}},         {0, 0, 0, 0x40, {}},
        {1, 1, 0, 0, {"kick_off"}},        {2, 2, 0, 0, {"defence"}},
        {3, 3, 0, 0, {}},                  {4, 4, 0, 0, {"corner"}},
        {4, 0, 0, 0, {"corner", "presser"}}, {5, 5, 0, 0, {}},
        {6, 6, 0, 0, {"wall"}},            {6, 0, 0, 0, {"wall", "presser"}},
        {7, 0, 0, 0, {"goal_line_wall", "presser"}}, {8, 8, 0, 0, {}},
        {9, 9, 0x100, 0, {"penalty", "clear_of_spot"}}, {9, 9, 0x100000, 0, {"penalty", "clear_of_spot"}},
        {9, 9, 0x4, 0, {"roles"}},         {10, 10, 0, 0, {"roles", "roles"}},
        {11, 11, 0, 0, {}},                {12, 12, 0, 0, {}},
        {13, 13, 0, 0, {}},                {14, 14, 0, 0, {"roles"}},
        {15, 15, 0, 0, {}},                {16, 16, 0, 0, {}},
    };
    for (const auto& c : cases) {
        match_flags(c.flags);
        ball().flags_b() = c.ball_flags;
        // The lists are compared element by element, so the order counts too: at a penalty the
        // line-up must come before players are moved clear of the spot.
        EXPECT_EQ(dispatch(c.restart, c.scene), c.expected) << int{c.restart} << " " << int{c.scene};
    }
    // Phase 14 and the penalty without its bits: every outfield role to code 0.
    const auto& roles = roles_log->calls();
    // The recorded calls run on through all the cases in table order: index 0 comes from phase 9
    // with flag 0x4, and 1 and 2 both come from phase 10. The mask 0x7FE has bits 1 to 10 set, one
    // per outfield slot.
    EXPECT_EQ(roles[0].arg(1), 0x7FEu);
    EXPECT_EQ(roles[0].arg(2), 0u);
    // Phase 10 handles the goalkeeper by himself first, with only bit 0 in the mask, and then
    // sends the ten outfield slots to code 90.
    EXPECT_EQ(roles[1].arg(1), 1u);
    EXPECT_EQ(roles[2].arg(1), 0x7FEu);
    EXPECT_EQ(roles[2].arg(2), 90u);
}

// The team's own step brings the count after a goal to 300, or past it when the other team's
// step took it to 300 (both teams count into the one counter): the team's wait is over.
TEST_F(RestartDispatch, TheWaitAfterAGoalIsOverOnceTheCountReachesOrPassesThreeHundred) {
    // The count is raised before it is compared: 298 becomes 299 and the wait goes on, while 299
    // becomes 300 and ends it. The values 300 and 450 show that the comparison is "at least", not
    // "equal".
    const struct {
        uint16_t before;
        bool over;
    } cases[] = {{297, false}, {298, false}, {299, true}, {300, true}, {450, true}};
    for (const auto& c : cases) {
        ram::goal_counter(rdram) = c.before;
        // Cleared for every case, otherwise the bit set by an earlier one could pass for a result
        // of this run.
        team(0).flags_ea4() = 0;
        dispatch(10, 10);
        EXPECT_EQ(ram::goal_counter(rdram), c.before + 1);
        EXPECT_EQ(team(0).flags_ea4() & 0x200, c.over ? 0x200u : 0u) << c.before;
    }
}

TEST_F(RestartDispatch, CornerVariantAdoptedAfterTheLevelsDelay) {
    // The delays are 16-bit entries indexed by the team's level. With a delay of 3, frames 1 to 3
    // leave the variant at 0 and the fourth frame adopts the other team's 2.
    put_u16(ram::corner_reaction_delays.addr + 2 * MatchState::default_team_level, 3);
    team(1).set_piece_variant() = 2;
    for (uint32_t frame = 1; frame <= 4; frame++) {
        dispatch(4, 4);
        EXPECT_EQ(team(0).set_piece_variant(), frame == 4 ? 2 : 0) << frame;
    }
    // The frame count goes back to zero on adoption, ready for the next change of variant.
    EXPECT_EQ(u16(ram::restart_state_addr + 0x2C), 0);
    // Level 8 must end in a fatal error. The variants are made to differ again first, as they did
    // when the delay was counted above.
    team(0).level() = 8;
    team(1).set_piece_variant() = 1;
    EXPECT_FATAL(dispatch(4, 4), 1, "run_team_phase_step");
}

TEST_F(RestartDefence, SpotTargetsAndTheArrivedHumanPlayer) {
    spots(spot_list, {{{100, 50, 0x80, 0}}});
    ram::spot_side_flags(rdram) = 1;
    ball().stoppage_x() = 10;
    match.phase(4);
    run(fn::send_player_to_set_piece_spot, addr(0, 3), spot_list, 31);
    // The spot is 100 out from the goal line at the +z end: 509 - 100 = 409.
    EXPECT_EQ(fig(0, 3).target_z(), 409);
    EXPECT_EQ(fig(0, 3).target_x(), 50) << "negated twice";
    EXPECT_EQ(fig(0, 3).behaviour(), 31);
    // A human player standing on its spot is left alone from then on.
    fig(0, 3).control_flags() = 0x1;
    fig(0, 3).action_id() = 3;
    // Two units off in x and one in z from the target (50, 409), which is near enough to count as
    // arrived. The code then drops from 31 to 0 and bit 0x800 is set.
    match.place(0, 3, 52.0f, 410.0f);
    run(fn::send_player_to_set_piece_spot, addr(0, 3), spot_list, 31);
    EXPECT_EQ(fig(0, 3).behaviour(), 0);
    EXPECT_EQ(fig(0, 3).flags_c0() & 0x800, 0x800u);
    // The address lies below 0x80000000, where the console's cached memory begins, so reading a
    // record there must be fatal.
    EXPECT_FATAL(run(fn::send_player_to_set_piece_spot, addr(0, 4), 0x7FFFFFF0u, 31), 1, "send_player_to_set_piece_spot");
}

TEST_F(RestartDefence, CornerMarkersByMarkingStyle) {
    // The list is found in two steps: the byte at 3 x the other team's id + variant gives a group,
    // here 7, and the group picks the pointer to the list.
    put_u8(ram::corner_variants.addr + 3 * team(1).team_id(), 7);
    put_u32(ram::corner_defence_lists.addr + 4 * 7, spot_list);
    spots(spot_list, {{{10, 0, 0, 0}}, {{20, 0, 0, 1}}, {{30, 0, 0, 2}}, {{40, 0, 0, 3}}, {{50, 0, 0, 4}}, {{60, 0, 0, 5}},
                      {{70, 0, 0, 0}}});
    // The attackers' corner order, which turns a spot's opponent index into a slot: index 0 is
    // slot 5 and index 4 is slot 9.
    for (uint32_t i = 0; i < 5; i++) {
        team(1).byte(0xE29 + i) = static_cast<uint8_t>(5 + i);
    }
    // The two styles decide how many indices lead to a man. With 0/0, indices 0 to 3 give slots 5
    // to 8 and the next two give 12, meaning no opponent; with 5/1, index 4 is marked as well and
    // the seventh spot returns to slot 5.
    const struct {
        uint8_t own_style;
        uint8_t other_style;
        uint32_t placed;
        uint8_t opponents[7];
    } cases[] = {
        {0, 0, 6, {5, 6, 7, 8, 12, 12, 0}},
        {1, 0, 5, {5, 6, 7, 8, 12, 0, 0}},
        {5, 1, 7, {5, 6, 7, 8, 9, 12, 5}},
        {0, 15, 6, {5, 6, 7, 12, 12, 12, 0}},
        // Marking style 5: everybody on the same next usable slot, 10 being the taker.
        {0, 5, 6, {9, 9, 12, 12, 12, 12, 0}},
    };
    taker(addr(1, 10));
    for (const auto& c : cases) {
        team(0).tactic_code() = c.own_style;
        team(1).tactic_code() = c.other_style;
        for (uint32_t k = 1; k < us::pitch_slots; k++) {
            fig(0, k).reference_slot() = 0;
            fig(0, k).control_flags() = 0;
            fig(0, k).behaviour() = 0;
        }
        run(fn::position_corner_defence, MatchState::team(0));
        for (uint32_t i = 0; i < 7; i++) {
            EXPECT_EQ(fig(0, i + 1).reference_slot(), c.opponents[i]) << int{c.own_style} << "/" << int{c.other_style} << " " << i;
            // A player sent to a spot gets code 31 when he has an opponent to mark and 41 when he
            // has none. Players beyond the number placed keep the 0 written before the run.
            const uint8_t code = i < c.placed ? (c.opponents[i] < 11 ? 31 : 41) : 0;
            EXPECT_EQ(fig(0, i + 1).behaviour(), code) << int{c.own_style} << "/" << int{c.other_style} << " " << i;
        }
    }
    put_u8(ram::corner_variants.addr + 3 * team(1).team_id(), 60);
    put_u32(ram::corner_defence_lists.addr, 0x00001000);
    EXPECT_FATAL(run(fn::position_corner_defence, MatchState::team(0)), 1, "position_corner_defence");
}

// The tables of three set-piece variants per row are read at 3 x row + variant. A controller's
// set-piece choice steps the variant 0, 1, 2, 3 and back to 0, so the fourth (3) takes the first
// entry of the next row: at a corner (the row of the other team's id, where the defence has
// adopted the attackers' variant) and at a free kick (the row of the spot's sector, 0 here).
TEST_F(RestartDefence, TheFourthChosenVariantTakesTheNextRowsFirstEntry) {
    // A decoy list: its spots are 100 out, so reading it would give a target z of -409 instead of
    // the expected -499.
    constexpr uint32_t other_list = spot_list + 0x100;
    const uint32_t corner_row = 3u * team(1).team_id();
    for (uint32_t v = 0; v < 3; v++) {
        put_u8(ram::corner_variants.addr + corner_row + v, 5);
    }
    put_u8(ram::corner_variants.addr + corner_row + 3, 7);
    put_u32(ram::corner_defence_lists.addr + 4 * 5, other_list);
    put_u32(ram::corner_defence_lists.addr + 4 * 7, spot_list);
    free_kick_spots();
    // Must come after free_kick_spots, which fills every entry. Only entries 0 to 2 turn to the
    // decoy, leaving entry 3, the first of the next row, on the test's own list.
    for (uint32_t v = 0; v < 3; v++) {
        put_u32(ram::free_kick_defence_lists.addr + 4 * v, other_list);
    }
    spots(other_list, {{{100, 0, 0, 9}}, {{100, 0, 0, 9}}, {{100, 0, 0, 9}}, {{100, 0, 0, 9}}, {{100, 0, 0, 9}}});
    free_kick_at(-300, 0);
    const struct {
        const char* what;
        uint8_t phase;
        recomp::fn_addr routine;
    } cases[] = {{"corner", 4, fn::position_corner_defence}, {"free kick", 6, fn::position_free_kick_markers}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        team(0).set_piece_variant() = 3;
        for (uint32_t k = 1; k < us::pitch_slots; k++) {
            fig(0, k).control_flags() = 0;
            set_target(fig(0, k), 0, 0);
        }
        run(c.routine, MatchState::team(0));
        // Own goal at -509: the first spot of the test's list, 10 out from the goal line.
        EXPECT_EQ(fig(0, 1).target_z(), -499);
        team(0).set_piece_variant() = 4;
        EXPECT_FATAL(run(c.routine, MatchState::team(0)), 1, "past the four");
    }
}

TEST_F(RestartDefence, NextOpponentToMarkSkipsAbsentPlayersAndTheTaker) {
    match.active(1, 10, false);
    taker(addr(1, 9));
    // The search runs downwards: slot 10 is absent and 9 is the taker, so 8 is returned. The
    // stored slot is not moved past a found player, so a caller that wants the next one must step
    // it. With nobody left the result is 12 and the stored slot ends at 0.
    ram::next_marked_slot(rdram) = 10;
    EXPECT_EQ(run(fn::next_opponent_to_mark, MatchState::team(0)), 8u);
    EXPECT_EQ(run(fn::next_opponent_to_mark, MatchState::team(0)), 8u) << "not stepped past a returned slot";
    for (uint32_t k = 0; k < 9; k++) {
        match.active(1, k, false);
    }
    EXPECT_EQ(run(fn::next_opponent_to_mark, MatchState::team(0)), 12u);
    EXPECT_EQ(ram::next_marked_slot(rdram), 0);
}

TEST_F(RestartDefence, SpotSectorFromTheGoalsCentre) {
    // The sector grows with the angle away from straight out of the goal and is the same on both
    // sides. A spot 200 out and 200 across is at 45 degrees, sector 2; one on the goal line is at
    // 90 degrees, sector 5.
    const struct {
        int16_t z, x;
        float goal;
        uint32_t sector;
    } cases[] = {{-300, 0, -509.0f, 0}, {-509, 200, -509.0f, 5}, {-509, -200, -509.0f, 5}, {300, 0, 509.0f, 0},
                 {309, 200, 509.0f, 2},  {-309, 200, -509.0f, 2}, {-409, 5, -509.0f, 0}};
    for (const auto& c : cases) {
        ball().restart_z() = c.z;
        ball().restart_x() = c.x;
        EXPECT_EQ(run(fn::get_spot_sector, c.goal), c.sector) << c.z << " " << c.x;
    }
}

TEST_F(RestartDefence, WallSizeAndPlaces) {
    free_kick_spots();
    put_f64(ram::wall_turn.addr, 0.0);
    match.phase(6);
    // The wall shrinks with distance from the goal line: 409 away gives 3 players, 309 gives 4,
    // and 59 or 0 gives 5. A scale of 0 still leaves one player.
    const struct {
        int16_t z;
        double scale;
        uint8_t size;
    } cases[] = {{-200, 1.0, 4}, {-200, 0.0, 1}, {-450, 1.0, 5}, {-509, 1.0, 5}, {-100, 1.0, 3}};
    for (const auto& c : cases) {
        free_kick_at(c.z, 0);
        put_f64(ram::wall_size_scale.addr, c.scale);
        run(fn::position_free_kick_wall, MatchState::team(0));
        EXPECT_EQ(ram::wall_size(rdram), c.size) << c.z << " " << c.scale;
    }
}

TEST_F(RestartDefence, WallPlacesAgainstAReferenceOfItsGeometry) {
    free_kick_spots();
    put_f64(ram::wall_size_scale.addr, 3.0);
    match.phase(6);
    free_kick_at(-260, 100);
    // Slot 10 keeps its own target but uses a place, slot 9 is absent: 8, 7, 6 and 5 follow.
    fig(0, 10).control_flags() = 0x200;
    set_target(fig(0, 10), 1, 2);
    match.active(0, 9, false);
    run(fn::position_free_kick_wall, MatchState::team(0));
    const double pz = -260, px = 100, g = -509;
    // Angles are measured from +z, so x is the first argument of atan2, and cos goes with z and
    // sin with x throughout.
    const double ac = std::atan2(-px, g - pz);
    const double ap = std::atan2(37.5 - px, g - pz);
    const double zc = pz + 99 * std::cos(ac), xc = px + 99 * std::sin(ac);
    // The wall's centre is 99 from the ball on the line to the middle of the goal. This is the
    // offset along the wall to the line towards the post at x 37.5, about 13.5 here, widened by
    // 4.5 to about 18.0.
    double w = 99 * std::tan(ac - ap);
    w = w > 0 ? w + 4.5 : w - 4.5;
    const double aw = ac + 1.5707963267948966;
    ASSERT_EQ(ram::wall_size(rdram), 5);
    EXPECT_EQ(fig(0, 10).target_z(), 1);
    EXPECT_EQ(fig(0, 10).target_x(), 2);
    const uint32_t placed[] = {8, 7, 6, 5};
    for (uint32_t i = 0; i < 4; i++) {
        // Places are 7 apart, going back from the post side across the centre. Slot 10 uses up the
        // first at 18.0, hence i + 1: slots 8, 7, 6 and 5 stand at about 11, 4, -3 and -10.
        const double wi = w > 0 ? w - 7.0 * (i + 1) : w + 7.0 * (i + 1);
        // Targets are whole numbers, so the tolerance leaves room for a fraction of up to one unit
        // being lost.
        EXPECT_NEAR(fig(0, placed[i]).target_z(), zc + wi * std::cos(aw), 1.01) << placed[i];
        EXPECT_NEAR(fig(0, placed[i]).target_x(), xc + wi * std::sin(aw), 1.01) << placed[i];
    }
    EXPECT_NEAR(std::hypot(zc - pz, xc - px), 99.0, 1e-3);
    EXPECT_EQ(action_record.call_count(), 4u) << "slot 10 keeps its own record";
    EXPECT_EQ(fig(0, 1).behaviour(), 41) << "slot 1 is a marker, never in the wall";
}

TEST_F(RestartDefence, GoalLineWallPassesOverInactiveSlot11) {
    free_kick_spots();
    for (uint32_t k = 0; k < 5; k++) {
        put_u8(ram::goal_line_wall_x.addr + k, static_cast<uint8_t>(10 * k));
    }
    match.phase(7);
    free_kick_at(-450, -5);
    // Zeroed so that slots 5 and 11 can be shown to have been left alone. The places go to slots
    // 10 down to 6, and with the ball at a negative x the offsets are laid out towards negative x.
    for (uint32_t k = 5; k < us::figures_per_side; k++) {
        set_target(fig(0, k), 0, 0);
    }
    run(fn::position_goal_line_wall, MatchState::team(0));
    const uint32_t order[] = {10, 9, 8, 7, 6};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(fig(0, order[i]).target_z(), -509) << order[i];
        EXPECT_EQ(fig(0, order[i]).target_x(), -10 * static_cast<int32_t>(i)) << order[i];
    }
    EXPECT_EQ(fig(0, 11).target_z(), 0);
    EXPECT_EQ(fig(0, 5).target_z(), 0) << "five places only";
    EXPECT_EQ(ram::wall_size(rdram), 5);
}

TEST_F(RestartDefence, PenaltyLineUpNeverSendsSlot10) {
    const uint32_t noop = us::match::fn::do_nothing_behaviour.addr.vram;
    // Fills codes 0 to 150 with a routine that does nothing, so a behaviour called through the
    // table cannot disturb the line-up being checked.
    for (uint32_t code = 0; code < 151; code++) {
        put_u32(ram::behaviour_table.addr + 4 * code, noop);
    }
    spots(ram::penalty_defence_spots, {{{200, 10, 0, 0}}, {{200, 20, 0, 0}}, {{200, 30, 0, 0}}, {{200, 40, 0, 0}}}, 3);
    // The taker and the absent slot 3 are passed over without using up a spot, so the four spots
    // go to slots 1, 4, 5 and 6 in that order.
    taker(addr(0, 2));
    match.active(0, 3, false);
    run(fn::position_penalty_defence, MatchState::team(0));
    const uint32_t sent[] = {1, 4, 5, 6};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(fig(0, sent[i]).behaviour(), 151) << sent[i];
        // The size of x, 10 to 40, tells which spot a player was given; the side it falls on is
        // left open.
        EXPECT_EQ(std::abs(fig(0, sent[i]).target_x()), 10 * static_cast<int32_t>(i + 1)) << sent[i];
    }
    for (const uint32_t k : {0u, 2u, 7u, 8u, 9u, 10u}) {
        EXPECT_EQ(fig(0, k).behaviour(), 30) << k;
    }
}

TEST_F(RestartDefence, PlayersKeptClearOfTheSpotAndOutOfTheCone) {
    // Side 1 conceded: the cone point (200, 0) opens towards +z; the spot stands aside at (300, 200).
    ball().restart_z() = 300;
    ball().restart_x() = 200;
    ball().conceding_team() = MatchState::team(1);
    // At z 250 a player is 50 in front of the cone's point, where the edge is 50 x tan 10 = 8.8
    // across, so x 5 is inside and 10 is outside. He keeps his distance of 50.25 from the point:
    // 200 + 50.25 x cos 10 = 249.49 and 50.25 x sin 10 = 8.73, cut to 249 and 8.
    const struct {
        int16_t z, x;
        int32_t ez, ex;
        int32_t tolerance;
    } cases[] = {
        {300, 80, 300, 80, 0},     // exactly 120 from the spot
        {300, 140, 300, 80, 1},    // pushed out to 120
        {345, -100, 339, -100, 0}, // clamped
        {250, 5, 249, 8, 0},       // inside the 10 degree cone: onto its edge
        {250, -5, 249, -8, 0},
        {250, 10, 250, 10, 0},     // just outside it
    };
    for (const auto& c : cases) {
        set_target(fig(0, 4), c.z, c.x);
        run(fn::keep_players_clear_of_spot, MatchState::team(0));
        EXPECT_NEAR(fig(0, 4).target_z(), c.ez, c.tolerance) << c.z << " " << c.x;
        EXPECT_NEAR(fig(0, 4).target_x(), c.ex, c.tolerance) << c.z << " " << c.x;
    }
}

} // namespace
} // namespace team_test
