// The start of the foul scene: official, offender, gathering team-mates and the clearing round
// the fouled player.
#include <cmath>
#include <string>
#include <vector>

#include "team_test.hpp"

namespace team_test {
namespace {

// Checks how a foul scene is staged: who is placed where, which helpers run and in what order.
// Most helpers are replaced by stubs that write to one shared call log, so a test compares the
// whole sequence as text and then reads positions and records from emulated memory. The restart
// state names the offender and the fouled figure, and the team's gathering point ties the
// official, the offender and the grouped team-mates together. Log entries stay until they are
// taken, so a test empties the log before it looks at the next run.
constexpr uint32_t offender_slot = 6;
constexpr uint32_t fouled_slot = 4;

class FoulScene : public TeamTest {
protected:
    FoulScene() {
        put_u32(ram::restart_state_addr + 0x08, addr(1, offender_slot));
        put_u32(ram::restart_state_addr + 0x0C, addr(0, fouled_slot));
        ball().conceding_team() = MatchState::team(1);
        // Gives the record steps in this range a behaviour, so that whichever record a routine
        // starts has one to hand over.
        for (uint32_t rec = 0x80277000; rec < 0x80277300; rec += 4) {
            put_u8(rec + 1, 0x21);
        }
        // Variation n gets the record at 0x80277000 + 0x10 * n, so the offender's record shows
        // which of the 13 entries was used.
        for (uint32_t i = 0; i < 13; i++) {
            put_u32(ram::variation_records.addr + 4 * i, 0x80277000 + 0x10 * i);
        }
        // Added first, so it holds stub index 0 and the stubs a test adds count from 1. The tests
        // that fetch a stub by index depend on this order.
        calls.add(fn::update_object_model_transform, "model");
    }
    us::restart_state restart() const { return {rdram, ram::restart_state_addr, "test"}; }
    // Takes z before x, the order in memory and the reverse of match.place.
    void gathering(uint32_t side, int16_t z, int16_t x) {
        put_u16(MatchState::team(side) + 0xEE8, static_cast<uint16_t>(z));
        put_u16(MatchState::team(side) + 0xEEA, static_cast<uint16_t>(x));
    }
    int16_t gathering(uint32_t side, uint32_t i) const { return static_cast<int16_t>(u16(MatchState::team(side) + 0xEE8 + 2 * i)); }
    // Every figure but the two of the foul far from the fouled player and without a record.
    void spread_all() {
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t k = 0; k < us::figures_per_side; k++) {
                // Each side stands in a row at z -400 or 400 with its targets on the same spots,
                // so neither place nor target is near a fouled player at the centre. Behaviour 55
                // is a marker: the clearing writes 30 or 0 over it.
                match.place(s, k, -300.0f + 20.0f * k, s == 0 ? -400.0f : 400.0f);
                set_target(fig(s, k), s == 0 ? -400 : 400, -300 + 20 * static_cast<int32_t>(k));
                fig(s, k).action_record() = 0;
                fig(s, k).behaviour() = 55;
                fig(s, k).flags_c4() = 0;
            }
        }
    }

    support::CallLog calls;
};

using Log = std::vector<std::string>;

TEST_F(FoulScene, ClearingMovesFiguresEightyAwayAndFoldsThemBack) {
    spread_all();
    const struct {
        float vx, vz;   // the fouled player
        float fx, fz;   // a figure near him
        float ex, ez;   // where the figure ends
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 30.0f, 0.0f, 80.0f},
        {0.0f, 480.0f, 0.0f, 500.0f, 0.0f, 400.0f},     // 560 folds back to 400
        {0.0f, -480.0f, 0.0f, -500.0f, 0.0f, -400.0f},
        {330.0f, 0.0f, 340.0f, 0.0f, 250.0f, 0.0f},     // 410 folds back to 250
        {-330.0f, 0.0f, -340.0f, 0.0f, -250.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Repeated for each case, because a run may also move figures of the rows when the fouled
        // player stands near one.
        spread_all();
        match.place(0, fouled_slot, c.vx, c.vz);
        const us::match_figure f = fig(1, 2);
        match.place(1, 2, c.fx, c.fz);
        run(fn::clear_figures_around_fouled_figure);
        EXPECT_NEAR(f.pos_x(), c.ex, 0.01f) << c.fx << "," << c.fz;
        EXPECT_NEAR(f.pos_z(), c.ez, 0.01f) << c.fx << "," << c.fz;
        // The target follows the figure to his new place, cut to a whole number, so he has no
        // reason to walk back.
        EXPECT_EQ(f.target_z(), static_cast<int16_t>(std::trunc(f.pos_z()))) << c.fz;
        EXPECT_EQ(f.behaviour(), 30);
        EXPECT_EQ(f.look_mode(), 7);
        EXPECT_EQ(f.flags_c4(), 0x400u);
        EXPECT_EQ(fig(0, fouled_slot).behaviour(), 55) << "the fouled player stays";
    }
    // A figure whose target lies within 160 gives it up; one with a record is never moved.
    spread_all();
    match.place(0, fouled_slot, 0.0f, 0.0f);
    // The target is about 141 from the centre while the figure himself stands far off, so he loses
    // his behaviour but keeps his place.
    set_target(fig(1, 3), 100, 100);
    match.place(1, 5, 10.0f, 10.0f);
    fig(1, 5).action_record() = 0x80277000;
    fig(1, 5).behaviour() = 12;
    // Inactive figures are passed over as well, even one only 7 units away.
    match.active(1, 7, false);
    match.place(1, 7, 5.0f, 5.0f);
    calls.take();
    run(fn::clear_figures_around_fouled_figure);
    EXPECT_EQ(fig(1, 3).behaviour(), 0);
    EXPECT_EQ(fig(1, 3).flags_c4(), 0x400u);
    EXPECT_EQ(fig(1, 5).pos_x(), 10.0f);
    EXPECT_EQ(fig(1, 5).behaviour(), 12);
    EXPECT_EQ(fig(1, 7).pos_x(), 5.0f);
    // An empty log means that no model was updated, so nobody was moved in this run.
    EXPECT_TRUE(calls.take().empty());
}

TEST_F(FoulScene, StartPlacesOfficialAndOffenderAndRunsTheVariation) {
    calls.add_all({
        {fn::request_mode_dependent_sound, "sound", 2},
        {fn::refresh_team_list_nodes, "nodes", 3},
        {fn::set_offender_gathering_point, "gathering", 0},
        {fn::set_view_point_beside_fouled_figure, "view", 0},
        {fn::place_referee_at_spot, "official", 0},
        {fn::dispatch_action_setup, "action", 1},
        {fn::place_teammate_beside_offender, "beside", 0},
        {fn::place_gathering_group, "group", 0},
        {fn::submit_cue_id_if_allowed, "cue", 1},
        {fn::start_figure_pair_scene, "down", 0},
        {fn::start_single_figure_scene, "up", 0},
        {fn::clear_figures_around_fouled_figure, "clear", 0},
    });
    // Kept out of the log, because only its answer matters and the cases change it.
    RoutineStub box{fn::is_fouled_figure_in_box};
    // The log prints arguments as signed numbers, so an address from 0x80000000 up appears
    // negative and the expected text needs the same cast.
    const std::string o = std::to_string(static_cast<int32_t>(addr(1, offender_slot)));
    const Log head{"sound(278,0)", "nodes(10,30,30)", "gathering", "view", "official", "action(" + o + ")"};
    // Variations 4 and 7 add a team-mate, 10 and 11 the group. Flag 0x4000000 brings in the fouled
    // player: foul flag 0x80 turns that into a cue alone, even inside the box. Otherwise he stays
    // down only with both 0x1000 on his team and the box; if either is lacking he gets up. The
    // clearing runs only when he stays down.
    const struct {
        const char* name;
        uint16_t variation;
        uint16_t foul;
        uint32_t flags;
        uint32_t fouled_team_ea4;
        bool in_box;
        Log tail;
    } cases[] = {
        {"plain", 0, 0, 0, 0, false, {}},
        {"team-mate beside", 4, 0, 0, 0, false, {"beside"}},
        {"team-mate beside 7", 7, 0, 0, 0, false, {"beside"}},
        {"group", 10, 0, 0, 0, false, {"group"}},
        {"group 11", 11, 0, 0, 0, false, {"group"}},
        {"commentary only", 0, 0x80, 0x4000000, 0x1000, true, {"cue(942)"}},
        {"gets up", 1, 0, 0x4000000, 0, true, {"up"}},
        {"stays down in the box", 1, 0, 0x4000000, 0x1000, true, {"down", "clear"}},
        {"outside the box", 1, 0, 0x4000000, 0x1000, false, {"up"}},
    };
    gathering(1, 200, -100);
    fig(1, offender_slot).direction() = 0.0f;
    for (const auto& c : cases) {
        ram::foul_variation(rdram) = c.variation;
        ball().foul_flags() = c.foul;
        restart().match_flags_a() = c.flags;
        // Set before each run, since the scene start is expected to clear it in every case.
        restart().match_flags_b() = 0x80;
        team(0).flags_ea4() = c.fouled_team_ea4;
        box.returns(c.in_box ? 1 : 0);
        run(fn::start_foul_scene);
        Log expected = head;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(calls.take(), expected) << c.name;
        EXPECT_EQ(restart().match_flags_b(), 0u);
        EXPECT_EQ(fig(1, offender_slot).action_record(), 0x80277000u + 0x10 * c.variation) << c.name;
    }
    // The official at the gathering point facing the view; the offender 40 short of it, against his aim.
    ram::view_angle(rdram) = 1.25f;
    // A quarter turn has sine 1 and cosine 0, so the 40 units come off x alone: -100 - 40 = -140,
    // with z still 200.
    fig(1, offender_slot).direction() = 1.5707964f;
    ram::foul_variation(rdram) = 0;
    restart().match_flags_a() = 0;
    ball().foul_flags() = 0;
    run(fn::start_foul_scene);
    // Index 5 is the official: the model stub is 0, followed by sound, nodes, gathering, view and
    // official.
    const auto& official = calls.stub(5).calls().back();
    const auto [x, z, angle] = official.args<float, float, float>();
    EXPECT_EQ(x, -100.0f);
    EXPECT_EQ(z, 200.0f);
    EXPECT_EQ(angle, 1.25f);
    EXPECT_NEAR(fig(1, offender_slot).pos_z(), 200.0f, 1e-3f);
    EXPECT_NEAR(fig(1, offender_slot).pos_x(), -140.0f, 1e-3f);
    // This bit on the offender's team changes the opening sound from 278 to 277.
    team(1).match_word() |= 0x8;
    calls.take();
    run(fn::start_foul_scene);
    EXPECT_EQ(calls.take().front(), "sound(277,0)");

    // The table ends at entry 12, so 13 is the first value that has to stop the run.
    ram::foul_variation(rdram) = 13;
    EXPECT_FATAL(run(fn::start_foul_scene), 1, "start_foul_scene");
}

TEST_F(FoulScene, OfficialBesideTheFouledFigure) {
    calls.add_all({
        {fn::place_referee_at_spot, "official", 0},
        {fn::start_figure_pair_scene, "down", 0},
        {fn::start_single_figure_scene, "up", 0},
        {fn::clear_figures_around_fouled_figure, "clear", 0},
        {fn::free_pending_scene_object, "free", 0},
    });
    // The official stands 10 lower in x and 10 nearer the halfway line in z: z 200.5 gives 190.5,
    // z -20 gives -10. The fouled player stays down up to and including x 330 and z 430; one unit
    // beyond either he gets up and nothing is cleared.
    const struct {
        float x, z;
        float ox, oz;
        Log log;
    } cases[] = {
        {100.0f, 200.5f, 90.0f, 190.5f, {"official", "down", "clear", "free"}},
        {-331.0f, -20.0f, -341.0f, -10.0f, {"official", "up", "free"}},
        {0.0f, 431.0f, -10.0f, 421.0f, {"official", "up", "free"}},
        {330.0f, 430.0f, 320.0f, 420.0f, {"official", "down", "clear", "free"}},
    };
    for (const auto& c : cases) {
        match.place(0, fouled_slot, c.x, c.z);
        run(fn::start_foul_scene_at_fouled_figure);
        EXPECT_EQ(calls.take(), c.log) << c.x << "," << c.z;
        const auto [x, z, angle] = calls.stub(1).calls().back().args<float, float, float>();
        EXPECT_EQ(x, c.ox);
        EXPECT_EQ(z, c.oz);
        // He faces the fouled player. Both offsets are 10 in size, so the angle is π/4 for
        // positive z and 3π/4 for the case at z -20.
        EXPECT_NEAR(angle, std::atan2(c.x - c.ox, c.z - c.oz), 1e-3f);
        EXPECT_EQ(gathering(1, 0), static_cast<int16_t>(std::trunc(c.z)));
        EXPECT_EQ(gathering(1, 1), static_cast<int16_t>(std::trunc(c.x)));
        EXPECT_EQ(ram::view_point_z(rdram), gathering(1, 0));
    }
}

TEST_F(FoulScene, TeamMatesBesideTheOffenderAndGathered) {
    spread_all();
    RoutineStub action{fn::dispatch_action_setup};
    match.place(1, offender_slot, 0.0f, 100.0f);
    fig(1, offender_slot).direction() = 0.0f;
    ball().restart_z() = 100;
    ball().restart_x() = 20;
    // At 25 units this is the team-mate nearest to the offender; the rest of the side is still in
    // its row at z 400.
    match.place(1, 3, 25.0f, 100.0f);
    run(fn::place_teammate_beside_offender);
    EXPECT_EQ(fig(1, 3).action_record(), 0x80277114u);
    EXPECT_EQ(ram::record_point_z(rdram), 130);
    EXPECT_EQ(ram::record_point_x(rdram), 0);
    // The team-mate stands 55 from the record point at 60 degrees, z 157.5 and x about 47.6, and
    // half a turn more makes him face that point.
    EXPECT_NEAR(fig(1, 3).pos_z(), 130.0f + 55.0f * std::cos(1.0471976f), 1e-3f);
    EXPECT_NEAR(fig(1, 3).pos_x(), 55.0f * std::sin(1.0471976f), 1e-3f);
    EXPECT_NEAR(fig(1, 3).facing(), 1.0471976f + 3.1415927f, 1e-5f);

    put_f64(ram::gathering_offset.addr, 0.5);
    ram::view_angle(rdram) = 0.0f;
    gathering(1, 100, 50);
    // Slot 1 is made busy here and slot 3 still holds the record from the step above, so the group
    // has to take slots 2 and 4.
    fig(1, 1).action_record() = 0x80277000;
    run(fn::place_gathering_group);
    EXPECT_EQ(fig(1, 2).action_record(), 0x80277220u) << "the first free figure, keeper and busy ones passed over";
    EXPECT_NEAR(fig(1, 2).pos_z(), 100.0f + 10.0f * std::cos(0.5f), 1e-3f);
    EXPECT_EQ(fig(1, 4).action_record(), 0x80277240u) << "slot 3 is busy beside the offender";
    // The second place lies on the other side of the view angle, hence -0.5: x is 50 - 6.2, about
    // 43.8.
    EXPECT_NEAR(fig(1, 4).pos_x(), 50.0f + 13.0f * std::sin(-0.5f), 1e-3f);
    EXPECT_NEAR(fig(1, offender_slot).pos_z(), 125.0f, 1e-3f);

    // With nobody free the places stay empty and the offender still goes to his.
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        match.active(1, k, false);
    }
    EXPECT_EQ(run(fn::find_free_fault_team_player), 0u);
    EXPECT_EQ(run(fn::find_nearest_fault_team_player), 0u);
    const size_t before = action.call_count();
    // Moved back to the origin so that the 125 below can only come from the run that follows.
    match.place(1, offender_slot, 0.0f, 0.0f);
    run(fn::place_gathering_group);
    run(fn::place_teammate_beside_offender);
    EXPECT_EQ(action.call_count(), before);
    EXPECT_NEAR(fig(1, offender_slot).pos_z(), 125.0f, 1e-3f);
}

} // namespace
} // namespace team_test
