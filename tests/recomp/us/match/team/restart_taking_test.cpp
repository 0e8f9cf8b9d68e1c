// The restart set-up of the team that takes the restart: takers, their records, the second
// free-kick taker and the throw-in options.
#include <optional>
#include <string>
#include <vector>

#include "team_test.hpp"
#include "../../rom_table_routines.hpp"

namespace team_test {
namespace {

using us::team_player;

// Drives the restart routines of team 0 against game memory laid out by a fixture, with
// neighbouring routines replaced by stubs that write their names to a call log. A test fills in
// the phase, the spot and the player data, runs a routine, then compares the log, the taker word
// in the restart state and the marks left on the figures. The stubs for the throw-in options and
// the turn check sit in optionals, because some later tests drop them to run the real routine.
// Calls pile up in the log and in the stubs, so tests drain them or count from an earlier total.
constexpr uint32_t penalty_a = 0x802771B8;
constexpr uint32_t penalty_b = 0x802771D0;
// The constructor writes these addresses as readable records. Two of them end in 0xD0 (0x80276DD0
// and penalty_b), so a behaviour code alone does not tell which record was installed.
constexpr uint32_t records[] = {0x80276DA0, 0x80276DAC, 0x80276DC0, 0x80276DC8, 0x80276DD0,
                                0x80276DE8, 0x80276DF0, penalty_a,  penalty_b};
constexpr uint32_t goal_camera = 0x801F5770;
constexpr uint32_t period_scene = 0x801EF29C;

// Every record's first step starts the behaviour named by the record's low byte.
uint8_t code_of(uint32_t record) { return static_cast<uint8_t>(record & 0xFF); }

// Sets up a team 0 in which each way of choosing a taker leads to a different slot, so the slot
// found in the taker word shows which rule was used. Ranking gives 3, the named-taker bytes give 7
// to 10, and the keeper is 0.
class RestartTaking : public TeamTest {
protected:
    RestartTaking() {
        for (const uint32_t rec : records) {
            // A record is reduced to one step: a 1 followed by the code, for example 1 and 0xA0 at
            // 0x80276DA0. Without these bytes the expected behaviour code could not be read from
            // the record.
            put_u8(rec, 1);
            put_u8(rec + 1, code_of(rec));
        }
        // The number is how many arguments go into the log entry: period_scene has 1 and is logged
        // with the team's address in brackets, while the others appear as the bare name.
        calls.add_all({
            {fn::add_restart_taker_watcher_16, "cue", 0},
            {fn::add_restart_taker_watcher, "throw_cue", 0},
            {fn::decide_after_foul, "decision", 0},
            {fn::set_team_top_three_records, "top_three", 0},
            {fn::set_up_goal_celebration, "goal_team", 0},
            {fn::assign_team_action_records, "assign", 0},
            {fn::set_up_phase_16_team, "phase_16", 0},
            {recomp::fn_addr{goal_camera}, "goal_camera", 0},
            {recomp::fn_addr{period_scene}, "period_scene", 1},
        });
        // Kept apart from the call log's own stubs so that a test can reset it and reach the real
        // routine.
        options.emplace(fn::choose_throw_in_options, [this](uint8_t*, recomp_context*) { calls.note("options"); });
        turn.emplace(fn::check_first_ranked_player_turn, [this](uint8_t*, recomp_context*) { calls.note("turn"); });
        team(0).possession() = 1;
        // Puts the team's own goal line at z = -509, the point from which the free-kick distances
        // below are measured.
        team(0).reference_z() = -509;
        // Slot 3 comes first in the ranking, so it takes throw-ins and those free kicks that go by
        // rank.
        write_list(team(0).distance_list(), {3, 5, 6});
        // These bytes name the takers by slot: 0xE43 is read for free kicks in phases 6 and 7,
        // 0xE44 and 0xE45 for the two corner diagonals, and 0xE46 for the penalty.
        for (const auto& [offset, slot] : {std::pair{0xE43u, 7}, {0xE44u, 8}, {0xE45u, 9}, {0xE46u, 10}}) {
            team(0).byte(offset) = static_cast<uint8_t>(slot);
        }
        // The default spot is far from the own goal (200 + 509 = 709 along z), so the keeper does
        // not take a free kick there, and its z and x share a sign, which gives the corner to slot
        // 8.
        restart_spot(200, 100);
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            // A foot trait below 50 puts everyone on the same foot, and level 0 lets the scripted
            // records be installed; tests change single players from this base.
            player(0, k).foot_trait() = 30;
            player(0, k).level_byte() = 0;
        }
    }

    team_player player(uint32_t side, uint32_t slot) const { return {rdram, fig(side, slot).player(), "test"}; }
    void restart_spot(int16_t z, int16_t x) {
        ball().restart_z() = z;
        ball().restart_x() = x;
    }
    void scene(bool match_scene) { put_u8(ram::scene_number.addr, match_scene ? 4 : 3); }
    us::restart_state restart() const { return {rdram, ram::restart_state_addr, "test"}; }
    uint32_t taker_word() const { return u32(ram::restart_state_addr); }
    // An installed record shows in four places: the record's address, the behaviour code from its
    // first step, bit 0x400, and both bits of 0x300. Comparing with 0x300 matters, since one of
    // the two bits alone would not be enough.
    bool has_record(uint32_t side, uint32_t slot, uint32_t record) const {
        const us::match_figure f = fig(side, slot);
        return f.action_record() == record && f.behaviour() == code_of(record) && (f.flags_c4() & 0x400) != 0 &&
               (f.control_flags() & 0x300) == 0x300;
    }
    std::vector<std::string> set_up(uint8_t phase) {
        // The phase goes both into game memory and into the match helper, so that the two agree
        // when the routine runs.
        ram::restart_phase(rdram) = phase;
        match.phase(phase);
        // Bit 0x4 is raised first so that the check after the run proves the routine clears it,
        // whatever the phase.
        team(0).flags_ea4() |= 0x4;
        run(fn::set_up_taking_team_restart, MatchState::team(0));
        EXPECT_EQ(team(0).flags_ea4() & 0x4, 0u);
        // Taking the log also empties it, so a second set_up in the same test sees just its own
        // calls.
        return calls.take();
    }

    support::CallLog calls;
    std::optional<RoutineStub> options;
    std::optional<RoutineStub> turn;
};

using Log = std::vector<std::string>;

TEST_F(RestartTaking, TakerAndRecordByRestartPhase) {
    // Each row gives a phase and the taker, record and calls it must lead to. Rows that stop after
    // "decision" still name a taker but install no record and never reach the cue or the turn
    // check.
    const struct {
        const char* name;
        uint8_t phase;
        bool scene4;
        int32_t taker_slot; // -1: no taker named
        uint32_t record;    // 0: no record installed
        Log log;
        // The ranking, nearest first. With {0, 5} the throw-in goes to slot 5, because the keeper
        // in slot 0 is passed over.
        std::initializer_list<uint16_t> list = {3, 5, 6};
        // Written to the taker's level byte. 95 (0x5F) still gets the scripted record, while 96
        // (0x60) gets none; 0xE0, which has bit 7 set as well, gives the same result as 96.
        uint8_t level = 0;
        // Sets bit 0x1000 of the team flags, which withholds the record from a free kick even at
        // level 0.
        bool no_scripts = false;
        // Chooses between the two penalty records: 0 expects penalty_a and 1 expects penalty_b.
        uint16_t drawn = 0;
    } cases[] = {
        {"throw-in in the scene", 2, true, 3, 0x80276DA0, {"options", "throw_cue", "turn"}},
        {"throw-in elsewhere", 2, false, 3, 0x80276DAC, {"options", "throw_cue", "turn"}},
        {"throw-in first-ranked keeper", 2, true, 5, 0x80276DA0, {"options", "throw_cue", "turn"}, {0, 5}},
        {"goal kick", 3, false, 0, 0x80276DC8, {"cue", "turn"}},
        {"corner", 4, true, 8, 0x80276DC0, {"cue", "turn"}},
        {"free kick scripted", 5, true, 3, 0x80276DD0, {"decision", "cue", "turn"}},
        {"free kick plain", 5, false, 3, 0x80276DE8, {"decision", "cue", "turn"}},
        {"free kick level 3", 5, true, 3, 0, {"decision"}, {3, 5, 6}, 96},
        {"free kick level 2", 5, true, 3, 0x80276DD0, {"decision", "cue", "turn"}, {3, 5, 6}, 95},
        {"free kick without scripts", 5, true, 3, 0, {"decision"}, {3, 5, 6}, 0, true},
        {"direct free kick", 6, true, 7, 0x80276DD0, {"decision", "cue", "turn"}},
        {"indirect free kick level 3", 7, true, 7, 0, {"decision"}, {3, 5, 6}, 0xE0},
        {"further foul restart", 8, false, 3, 0x80276DE8, {"cue", "turn"}},
        {"penalty", 9, true, 10, penalty_a, {"decision", "turn"}},
        {"penalty other draw", 9, true, 10, penalty_b, {"decision", "turn"}, {3, 5, 6}, 0, false, 1},
        {"penalty outside the scene", 9, false, 10, 0, {"decision"}},
        {"period end", 11, true, -1, 0, {"period_scene(" + std::to_string(int32_t(MatchState::team(0))) + ")", "turn"}},
        {"other scenes", 13, true, -1, 0, {"assign", "turn"}},
        {"practice", 14, true, -1, 0, {"turn"}},
        {"further scene", 15, true, -1, 0, {"assign", "turn"}},
        {"phase 16", 16, true, -1, 0, {"phase_16", "turn"}},
        {"open play", 1, true, -1, 0, {"turn"}},
        {"past the phases", 17, true, -1, 0, {"turn"}},
    };
    for (const auto& c : cases) {
        // The rows share one fixture, so marks from the row before must go; otherwise a record
        // left on slot 3 could pass for a new one.
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).action_record() = 0;
            fig(0, k).flags_c4() = 0;
            fig(0, k).control_flags() = 0;
            fig(0, k).behaviour() = 0;
        }
        // Clears the taker, which the rows with slot -1 rely on when they expect the word to be 0
        // afterwards.
        taker(0);
        put_u32(ram::second_free_kick_taker.addr, 0);
        write_list(team(0).distance_list(), c.list);
        scene(c.scene4);
        // The level belongs to the expected taker; rows without one use slot 3, where the value is
        // 0 anyway. It is put back to 0 at the end of the row so that it cannot affect the next
        // one.
        player(0, c.taker_slot < 0 ? 3 : static_cast<uint32_t>(c.taker_slot)).level_byte() = c.level;
        team(0).flags_ea4() = c.no_scripts ? 0x1000 : 0;
        put_u16(ram::restart_state_addr + 0x28, c.drawn);
        EXPECT_EQ(set_up(c.phase), c.log) << c.name;
        if (c.taker_slot >= 0) {
            EXPECT_EQ(taker_word(), addr(0, static_cast<uint32_t>(c.taker_slot))) << c.name;
            if (c.record != 0) {
                EXPECT_TRUE(has_record(0, static_cast<uint32_t>(c.taker_slot), c.record)) << c.name;
            } else {
                // With no record expected, the missing 0x400 bit is the proof, since the taker
                // word is filled in either case.
                EXPECT_EQ(fig(0, static_cast<uint32_t>(c.taker_slot)).flags_c4() & 0x400, 0u) << c.name;
            }
        } else {
            EXPECT_EQ(taker_word(), 0u) << c.name;
        }
        player(0, c.taker_slot < 0 ? 3 : static_cast<uint32_t>(c.taker_slot)).level_byte() = 0;
    }
}

TEST_F(RestartTaking, GoalInstallsTheFocusFiguresRecord) {
    // The word after the taker holds the focus figure, here slot 9. His record is set beforehand,
    // and the run has to start that same record on him and make him the taker.
    put_u32(ram::restart_state_addr + 4, addr(0, 9));
    fig(0, 9).action_record() = 0x80276DC8;
    EXPECT_EQ(set_up(10), (Log{"goal_team", "goal_camera", "turn"}));
    EXPECT_TRUE(has_record(0, 9, 0x80276DC8));
    EXPECT_EQ(taker_word(), addr(0, 9));
    // With the own-goal flag up, the team gets its top three records in place of the goal
    // celebration and no figure is singled out. The taker is cleared first because the earlier run
    // left slot 9 there.
    put_u8(ram::own_goal_flag.addr, 1);
    taker(0);
    EXPECT_EQ(set_up(10), (Log{"top_three", "goal_camera", "turn"}));
    EXPECT_EQ(taker_word(), 0u);
}

// The signs of z and x choose the corner taker: the same sign gives slot 8, opposite signs slot 9,
// and z = 0 with a negative x counts as the same. The foot trait then splits at 50: slot 8 uses
// the other foot below 50, slot 9 from 50 upwards.
TEST_F(RestartTaking, CornerDiagonalsAndFootRules) {
    scene(true);
    const struct {
        int16_t z, x;
        uint8_t foot;
        uint32_t slot;
        bool other_foot;
    } cases[] = {
        {200, 100, 30, 8, true},  {200, 100, 70, 8, false}, {-200, -100, 50, 8, false}, {0, -100, 49, 8, true},
        {200, -100, 30, 9, false}, {-200, 100, 50, 9, true}, {-200, 100, 49, 9, false},
    };
    for (const auto& c : cases) {
        restart_spot(c.z, c.x);
        player(0, c.slot).foot_trait() = c.foot;
        // Starts bit 0x200 at the opposite of the expected value, so a run that leaves the bit
        // alone fails in both directions.
        fig(0, c.slot).flags_c4() = c.other_foot ? 0 : 0x200;
        fig(0, c.slot).flags_f2() = 0x100;
        us::match_model(rdram, fig(0, c.slot).model(), "test").flags() = 0;
        set_up(4);
        EXPECT_EQ(taker_word(), addr(0, c.slot)) << c.z << "," << c.x;
        EXPECT_EQ((fig(0, c.slot).flags_c4() & 0x200) != 0, c.other_foot) << c.z << "," << c.x << " foot " << int{c.foot};
        EXPECT_EQ(fig(0, c.slot).flags_f2() & 0x100, 0);
        // The model flags were zeroed above, so this equality also shows that no further bit is
        // set.
        EXPECT_EQ(us::match_model(rdram, fig(0, c.slot).model(), "test").flags(), 0x1000000u);
        EXPECT_EQ(ram::corner_role_figure_a(rdram), 0u);
    }
    // The corner role is filled only under this match flag; the runs above, made without it, left
    // the word at 0. The stub's slot 4 must come through unchanged.
    match_flags(0x10000);
    restart_spot(200, 100);
    RoutineStub marker{fn::get_first_ranked_teammate};
    marker.returns(addr(0, 4));
    set_up(4);
    EXPECT_EQ(ram::corner_role_figure_a(rdram), addr(0, 4));
}

// The keeper takes the kick when the spot is less than 80 from the own goal at z = -509. From -430
// the distance is 79, so slot 0 takes it; (-509, 80) and (-509, -80) are exactly 80 away and go to
// slot 3.
TEST_F(RestartTaking, FreeKickTakerByDistanceFromOwnGoal) {
    const struct {
        int16_t z, x;
        uint32_t slot;
    } cases[] = {{-430, 0, 0}, {-509, 79, 0}, {-509, 80, 3}, {-509, -80, 3}, {200, 0, 3}};
    for (const auto& c : cases) {
        restart_spot(c.z, c.x);
        EXPECT_EQ(run(fn::choose_free_kick_taker, MatchState::team(0)), addr(0, c.slot)) << c.z << "," << c.x;
    }
}

// Prepares a phase 7 free kick with slot 7 as the taker and ratings that rise with the slot (10 +
// k), so that without other rules slot 10, at 20, is the best choice.
class SecondTaker : public RestartTaking {
protected:
    SecondTaker() {
        match.phase(7);
        taker(addr(0, 7));
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            player(0, k).rating(1) = static_cast<uint8_t>(10 + k);
            player(0, k).rating(2) = 0;
        }
    }
    uint32_t choose() {
        // The last choice and its records are wiped so that a result of 0 means this run named
        // nobody.
        put_u32(ram::second_free_kick_taker.addr, 0);
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).action_record() = 0;
        }
        run(fn::choose_second_free_kick_taker, MatchState::team(0));
        return ram::second_free_kick_taker(rdram);
    }
};

TEST_F(SecondTaker, BestOfTheOtherFootElseBestOfAll) {
    player(0, 7).foot_trait() = 30;
    // Slots 4 and 2 are across the foot limit from the taker, rated 14 and 12. Slot 4 must win
    // although slot 10 has 20, because foot is looked at before rating.
    player(0, 4).foot_trait() = 60;
    player(0, 2).foot_trait() = 60;
    EXPECT_EQ(choose(), addr(0, 4)) << "the other foot comes first";
    EXPECT_TRUE(has_record(0, 4, 0x80276DF0));
    EXPECT_EQ(restart().match_flags_a() & 0x20000, 0x20000u);

    // Now nobody is on the other foot, so the search falls back to the whole team.
    player(0, 4).foot_trait() = 30;
    player(0, 2).foot_trait() = 30;
    // Lifts the taker to 17 and 5, together 22 against slot 10's 20, so that rating alone would
    // not rule him out.
    player(0, 7).rating(2) = 5;
    EXPECT_EQ(choose(), addr(0, 10)) << "the taker himself is passed over";
    player(0, 7).rating(2) = 0;
    match.active(0, 10, false);
    EXPECT_EQ(choose(), addr(0, 9)) << "players not handled each frame are left out";
    // With nobody but the taker handled there is no second taker, and nothing past the list is read.
    for (uint32_t k = 1; k < us::pitch_slots; k++) {
        match.active(0, k, k == 7);
    }
    EXPECT_EQ(choose(), 0u);
    match.active(0, 7, false);
    EXPECT_EQ(choose(), 0u);
}

TEST_F(SecondTaker, NoSecondTakerInModeNineOrFarDirectKicks) {
    // The bit is raised beforehand to show that the routine clears it even when it names no second
    // taker.
    restart().match_flags_b() = 0x800;
    put_u8(us::kernel::ram::match_mode.addr, 9);
    EXPECT_EQ(choose(), 0u);
    EXPECT_EQ(restart().match_flags_b(), 0u);
    put_u8(us::kernel::ram::match_mode.addr, 0);
    // In phase 6 the spot has to lie within 400 of the centre along z and 250 along x, limits
    // included: (400, 250) names a player, while 401 or -251 on one axis does not.
    match.phase(6);
    const struct {
        int16_t z, x;
        bool named;
    } cases[] = {{400, 250, true}, {401, 0, false}, {-400, -251, false}, {-400, -250, true}};
    for (const auto& c : cases) {
        restart_spot(c.z, c.x);
        EXPECT_EQ(choose() != 0, c.named) << c.z << "," << c.x;
    }
}

// The second taker is chosen and given his record before the taker's level is known to stop the
// scripts, so that record has to be taken back. The word naming him stays.
TEST_F(RestartTaking, TakerOfLevelThreeWithdrawsTheSecondTakersRecord) {
    scene(true);
    player(0, 7).level_byte() = 0x60;
    player(0, 7).foot_trait() = 30;
    player(0, 4).foot_trait() = 70;
    // One unrelated bit in each flag word shows that the withdrawal removes the record's own bits
    // and leaves the rest.
    fig(0, 4).flags_c4() = 0x1;
    fig(0, 4).control_flags() = 0x1;
    EXPECT_EQ(set_up(7), (Log{"decision"}));
    EXPECT_EQ(ram::second_free_kick_taker(rdram), addr(0, 4));
    const us::match_figure f = fig(0, 4);
    EXPECT_EQ(f.action_record(), 0u);
    EXPECT_EQ(f.behaviour(), 0);
    EXPECT_EQ(f.flags_c4(), 0x1u);
    EXPECT_EQ(f.control_flags(), 0x1);
    EXPECT_EQ(fig(0, 7).action_record(), 0u);
}

TEST_F(RestartTaking, NearestRolePlayerRunsDefaultsAndKeepsTargets) {
    // The default of every role puts the player on a fixed point; the spot is nearest to slot 6's.
    RoutineStub place{recomp::fn_addr{0x80701000}, [](uint8_t* rd, recomp_context* ctx) {
                          const us::match_figure f(rd, static_cast<uint32_t>(ctx->r4), "stub");
                          f.target_z() = static_cast<int16_t>(40 * f.slot());
                          f.target_x() = static_cast<int16_t>(-10 * f.slot());
                      }};
    // Entry 5 of the table of 4-byte addresses; the loop below gives code 5 to each position as
    // its default.
    put_u32(ram::behaviour_table.addr + 4 * 5, 0x80701000);
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        put_u16(ram::position_default_behaviour.addr + 2 * k, 5);
        // Targets the stub would never produce, so a target that was not restored after the search
        // is noticed.
        set_target(fig(0, k), 1000 + k, 7);
    }
    restart_spot(240, -60);
    EXPECT_EQ(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x7FE), addr(0, 6));
    // The mask 0x7FE has bits 1 to 10 set, one call for each of those slots; the keeper's bit 0 is
    // clear.
    EXPECT_EQ(place.call_count(), 10u);
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        EXPECT_EQ(fig(0, k).target_z(), 1000 + k);
        EXPECT_EQ(fig(0, k).target_x(), 7);
    }
    taker(addr(0, 6));
    // Slots 5 at (200, -50) and 7 at (280, -70) are equally far from the spot, so this also fixes
    // that a tie goes to the lower slot.
    EXPECT_EQ(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x7FE), addr(0, 5)) << "not the taker";
    EXPECT_EQ(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x1E), addr(0, 4)) << "defenders only";
    // Bit 11 matches no player, and the search answers 0.
    EXPECT_EQ(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x800), 0u);

    // Drops the fixture's stub so that the real option routine runs; the search it calls is now
    // the stubbed part.
    options.reset();
    RoutineStub finder{fn::find_role_player_nearest_spot};
    for (const int16_t line : {int16_t{100}, int16_t{101}}) {
        team(0).ball_forward_z() = line;
        run(fn::choose_throw_in_options, MatchState::team(0));
        ASSERT_GE(finder.call_count(), 2u);
        // Calls add up over both passes, so the last two are read from the end. The first search
        // covers slots 5 to 7; the second covers slots 1 to 4 up to a ball line of 100 and slots 8
        // to 10 from 101.
        EXPECT_EQ(finder.calls()[finder.call_count() - 2].arg(1), 0xE0u);
        EXPECT_EQ(finder.calls().back().arg(1), line < 101 ? 0x1Eu : 0x700u);
    }
}

TEST_F(RestartTaking, FirstRankedPlayerTurnsWhenFacingAway) {
    RoutineStub action{fn::dispatch_action_setup};
    put_f64(ram::facing_away_threshold.addr, 1.5);
    // A turn needs action 4, an angle to the ball beyond 1.5 in either direction, bit 0x200 clear
    // and a player who was not the last to touch the ball. Bit 0x100 does not hold it back, as the
    // last row shows.
    const struct {
        uint16_t action_id;
        float facing;
        uint16_t e6;
        bool last_toucher;
        bool turns;
    } cases[] = {
        {4, 2.0f, 0, false, true}, {4, 1.4f, 0, false, false}, {3, 2.0f, 0, false, false},
        {4, 2.0f, 0x200, false, false}, {4, 2.0f, 0, true, false}, {4, -2.0f, 0x100, false, true},
    };
    for (const auto& c : cases) {
        const us::match_figure f = fig(0, 3);
        f.action_id() = c.action_id;
        f.facing() = c.facing;
        f.ball_bearing() = 0.0f;
        f.control_flags() = c.e6;
        ball().last_touch() = c.last_toucher ? addr(0, 3) : 0;
        // The stub keeps its calls from row to row, so the difference tells what this row did.
        const size_t before = action.call_count();
        run(fn::start_turn_when_facing_away, addr(0, 3));
        ASSERT_EQ(action.call_count() - before, c.turns ? 1u : 0u) << c.action_id << " " << c.facing;
        if (c.turns) {
            EXPECT_EQ(action.calls().back().arg(1), 85u);
        }
    }
    // Removes the fixture's stub so that the real check runs, with the turn routine below it
    // stubbed instead.
    turn.reset();
    RoutineStub turn_stub{fn::start_turn_when_facing_away};
    const struct {
        uint32_t flags;
        uint8_t phase;
        bool checked;
    } phases[] = {{0x200000, 2, true}, {0x200000, 4, true}, {0x200000, 5, false}, {0x200000, 1, false}, {0, 3, false}};
    for (const auto& c : phases) {
        match_flags(c.flags);
        match.phase(c.phase);
        const size_t before = turn_stub.call_count();
        run(fn::check_first_ranked_player_turn, MatchState::team(0));
        ASSERT_EQ(turn_stub.call_count() - before, c.checked ? 1u : 0u) << int{c.phase};
        if (c.checked) {
            // The figure handed on is slot 3, the head of the distance list.
            EXPECT_EQ(turn_stub.calls().back().arg(0), addr(0, 3));
        }
    }
}

TEST_F(RestartTaking, BadGameDataStopsWithTheRoutinesName) {
    // Slot 14 is past the end of the team, and the penalty in phase 9 is what reads this byte.
    team(0).byte(0xE46) = 14;
    EXPECT_FATAL(set_up(9), 1, "set_up_taking_team_restart");
    EXPECT_FATAL(run(fn::set_player_action_record, addr(0, 2), 0x12345678u), 1, "set_player_action_record");
    EXPECT_EQ(fig(0, 2).action_record(), 0u);
}

// A user's ROM whose behaviour table names, for the roles' default, a routine of a loaded section
// that no native routine stands for: translated from the ROM on the first role player's call, it
// places each player by his slot (40 per slot along z, -10 along x), which makes slot 6's the
// nearest to the spot, and the players' own targets come back after the search.
TEST_F(RestartTaking, ADefaultBehaviourOnlyTheRomHoldsIsTranslatedAndPlacesEveryRolePlayer) {
    const us_test::RomTableRoutines rom_routines(rdram);
    put_u32(ram::behaviour_table.addr + 4 * 5, rom_routines.symbol("rom_place_by_slot"));
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        put_u16(ram::position_default_behaviour.addr + 2 * k, 5);
        set_target(fig(0, k), 1000 + k, 7);
    }
    restart_spot(240, -60);
    EXPECT_EQ(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x7FE), addr(0, 6));
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        EXPECT_EQ(fig(0, k).target_z(), 1000 + k);
        EXPECT_EQ(fig(0, k).target_x(), 7);
    }
    // The same entry naming zeros up to a registered routine, or an address no section holds.
    for (const uint32_t routine : {rom_routines.zeros_before_a_routine(), us_test::RomTableRoutines::nowhere}) {
        put_u32(ram::behaviour_table.addr + 4 * 5, routine);
        char expected[96];
        std::snprintf(expected, sizeof expected, "the routine 0x%08X of behaviour code 5 is not a loaded routine\n",
                      routine);
        EXPECT_FATAL(run(fn::find_role_player_nearest_spot, MatchState::team(0), 0x7FE), 1, expected);
    }
}

} // namespace
} // namespace team_test
