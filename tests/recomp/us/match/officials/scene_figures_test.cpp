// The scene figures: the single-figure scene's turn of the player and its script to the end
// flags, the pair scene's mirroring and its states up to the done test, the side figures' lists
// shown two at a time, the handler dispatch and the snapshot's ids.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "officials_test.hpp"
#include "synthetic_image/scene_figures.hpp"

namespace officials_test {
namespace {

constexpr uint32_t pair_player = 0x8026E350;
constexpr uint32_t single_player = 0x8026E354;
constexpr uint32_t base_angle = 0x8026E358;
// Two lists of seven bytes, one behind the other. They fill the 14 bytes up to side_counts, so a
// write past the end of the second list would land on the counts.
constexpr uint32_t side_lists = 0x8026E35C;
constexpr uint32_t side_counts = 0x8026E36A;
constexpr float quarter = 1.5707964f;

// Prepares the memory and stubs that the scenes share. The stubs are members, so they stay in
// place for the whole test and their call counts keep growing across several scene starts. Member
// initialisers run before the constructor body, which is why the body can already give alloc its
// behaviour.
class SceneFigures : public OfficialsTest {
protected:
    SceneFigures() {
        // The position in this array is the handler id stored in a figure: 1 and 2 are the pair
        // scene's figures, 3 the single figure, 4 and 5 the side figures. Id 0 marks a figure not
        // in use.
        const recomp::fn_addr handlers[] = {fn::empty_step_8023d450, fn::func_8023FC04_ovl_4A9360,
                                            fn::empty_step_8023d450, fn::step_single_figure_scene,
                                            fn::step_side_figure_a,  fn::step_side_figure_b};
        for (uint32_t i = 0; i < 6; i++) {
            put_u32(scene_figure_handler_table + 4 * i, handlers[i].vram);
        }
        // Alternates between two models, so a scene that sets up both figures leaves the next such
        // scene starting at the first model again.
        alloc.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(scene_model(next_model++ % 2)); });
        // The pair scene reads its angle limits from memory as doubles. The tests supply round
        // values, so the expected angles below hold for these numbers and change with them.
        put_f64(us::match::ram::pair_facing_limit.addr, 1.0);
        put_f64(us::match::ram::pair_turn_step_base.addr, 0.05);
        put_f64(us::match::ram::pair_turn_done.addr, 0.05);
    }
    us::match_figure fig(uint32_t i) const { return {rdram, scene_figure(i), "test"}; }
    us::match_model fig_model(uint32_t i) const { return {rdram, scene_model(i), "test"}; }
    // Figure 5 of team 0 is the player around whom the tests build their scenes.
    us::match_figure player() const { return match.fig(0, 5); }
    us::match_model player_model() const { return {rdram, MatchState::model(0, 5), "test"}; }
    uint32_t handler_id(uint32_t i) const { return u16(scene_figure(i) + 0xE0); }
    // The step a figure has reached in its script. It lies in the figure's record next to the
    // handler id and counts up as the script goes on.
    uint32_t state(uint32_t i) const { return u16(scene_figure(i) + 0xE2); }
    uint32_t flags() const { return u32(match_state_flags); }

    uint32_t next_model = 0;
    RoutineStub alloc{fn::alloc_model_instance};
    RoutineStub setup{fn::setup_model_instance};
    RoutineStub action{fn::dispatch_action_setup};
    RoutineStub cue_1860{fn::submit_cue_1860};
    RoutineStub effect{fn::spawn_rising_effect};
    RoutineStub number_a{fn::set_prop_number_a};
    RoutineStub number_b{fn::set_prop_number_b};
};

// The player's animation decides which way his angle to the side point is limited. Under 21 he may
// be at most a quarter turn from it, so an offset of -2 is cut to -pi/2 and -1 stays. Under 30 he
// must be at least a quarter turn away, so -1 is pushed out to -pi/2 and -2 stays.
TEST_F(SceneFigures, SingleFigureSceneTurnsThePlayerSideOn) {
    match.place(0, 5, 0.0f, 100.0f);
    // Direction from the player at x 0, z 100 to the side point at x 360, z -100, with x as the
    // first argument because angle 0 points along +z. It comes to about 2.08.
    const float g = std::atan2(360.0f, -200.0f);
    const struct {
        uint32_t animation;
        float delta;
        float facing;
    } cases[] = {{21, -2.0f, g - quarter}, {21, -1.0f, g - 1.0f},   {21, 1.0f, g + 1.0f},
                 {21, 2.0f, g + quarter},  {30, -2.0f, g - 2.0f},   {30, -1.0f, g - quarter},
                 {30, 1.0f, g + quarter},  {30, 2.0f, g + 2.0f}};
    for (const auto& c : cases) {
        player_model().base_animation() = c.animation;
        player().facing() = g + c.delta;
        // Bit 0x1 is set beforehand and must survive: the scene adds 0x0A000000 to the flags and
        // does not replace them.
        put_u32(match_state_flags, 0x1);
        run(fn::start_single_figure_scene, MatchState::figure(0, 5));
        EXPECT_NEAR(player().facing(), c.facing, 2e-3f) << c.animation << " " << c.delta;
        EXPECT_NEAR(f32(base_angle), g, 2e-3f);
        EXPECT_EQ(flags(), 0x0A000001u);
        EXPECT_EQ(u32(single_player), MatchState::figure(0, 5));
        EXPECT_EQ(us_test::a1(action.calls().back()), 95u);
        EXPECT_EQ(handler_id(0), 3u);
        EXPECT_EQ(handler_id(1), 0u);
    }
    // The set-up: the single figure's model table by the variant byte, its flags.
    put_u8(ram::extra_figures_variant.addr, 2);
    // Variant 2 selects the third word, 8 bytes into the table, so this is the entry the set-up
    // has to pass on.
    put_u32(ram::single_figure_models.addr + 8, 0xABC);
    put_u32(ram::short_model_word.addr, 2);
    run(fn::setup_single_scene_figure, scene_figure(0));
    EXPECT_EQ(setup.calls().back().arg(1), 0xABCu);
    EXPECT_EQ(setup.calls().back().arg(2), 0u);
    EXPECT_EQ(setup.calls().back().arg(3), 0x20000002u);
    EXPECT_EQ(fig_model(0).flags() & 0x2000400u, 0x2000400u);
}

// The script waits on the model twice, for its frame number during the effects and for its status
// at the end. The test writes both by hand, so the states advance at known points.
TEST_F(SceneFigures, SingleFigureScriptWalksUpAndEndsTheScene) {
    match.place(0, 5, 0.0f, 100.0f);
    player_model().base_animation() = 30;
    player().facing() = 0.0f;
    run(fn::start_single_figure_scene, MatchState::figure(0, 5));
    // The position from which the effects rise. The spawn call is expected to take 5 unchanged and
    // to lower the 3 to 2.
    match.write_floats(0x80710000, {5.0f, 3.0f, 7.0f});
    put_u32(ram::prop_0400.addr, 0x80710000);
    run(fn::run_scene_figures);
    ASSERT_EQ(state(0), 1u);
    EXPECT_EQ(fig_model(0).base_animation(), 428u);
    // It starts 100 towards the side point from its target and walks in.
    EXPECT_NEAR(std::hypot(fig(0).pos_z() - 96.0f, fig(0).pos_x()), 100.0f, 1.0f);
    int frames = 0;
    while (state(0) == 1 && frames++ < 300) {
        run(fn::run_scene_figures);
        ASSERT_LE(fig(0).speed(), 3.0f);
    }
    ASSERT_EQ(state(0), 2u);
    EXPECT_EQ(u16(scene_figure(0) + 0x118), 566);
    // Effects on every other frame between frames 92 and 150 of the animation.
    for (int f = 90; f <= 152; f++) {
        fig_model(0).current_frame() = static_cast<float>(f);
        run(fn::run_scene_figures);
    }
    ASSERT_EQ(effect.call_count(), 29u);
    EXPECT_EQ(effect.calls()[0].arg_f12(), 5.0f);
    EXPECT_EQ(effect.calls()[0].arg_f14(), 2.0f);
    // Reaching the end of the effect window does not finish the scene. The end flags appear once
    // the model's status is 1, as the next step checks.
    EXPECT_EQ(flags() & 0x800000u, 0u);
    fig_model(0).status() = 1;
    run(fn::run_scene_figures);
    EXPECT_EQ(flags() & 0x800000u, 0x800000u);
    EXPECT_EQ(u32(match_state_flags_b) & 0x80u, 0x80u);
}

TEST_F(SceneFigures, PairSceneIsMirroredForFacingZeroNotPi) {
    for (const float facing : {0.0f, pi}) {
        match.place(0, 5, 0.0f, 100.0f);
        player_model().base_animation() = 21;
        // The player already faces within the limit of the scene's direction.
        put_f64(us::match::ram::pair_facing_limit.addr, 4.0);
        player().facing() = facing;
        run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
        EXPECT_EQ(flags() & 0x12000000u, 0x12000000u);
        EXPECT_EQ(u32(pair_player), MatchState::figure(0, 5));
        EXPECT_EQ(handler_id(0), 1u);
        EXPECT_EQ(handler_id(1), 2u);
        EXPECT_EQ(u16(scene_figure(1) + 0xEC), 1);
        run(fn::run_scene_figures);
        const bool mirrored = facing == 0.0f;
        EXPECT_EQ((fig_model(0).flags() & 0x10u) != 0, mirrored) << facing;
        EXPECT_EQ((fig_model(1).flags() & 0x10u) != 0, mirrored) << facing;
        // Figure A stands 9.66 from the player, 1.134464 to one side of his facing, and mirroring
        // swaps the side. Facing 0 gives about z 104.1, x 8.8; facing pi gives about z 95.9, x
        // 8.8. Either way the figure ends up on the +x side of him.
        const float e = mirrored ? facing + 1.134464f : facing - 1.134464f;
        EXPECT_NEAR(f32(scene_figure(0) + 0x64), 100.0f + 9.66f * std::cos(e), 1e-3f);
        EXPECT_NEAR(f32(scene_figure(0) + 0x68), 9.66f * std::sin(e), 1e-3f);
        // The stub counts over both passes of the loop, so the cue is sent once for each scene.
        EXPECT_EQ(cue_1860.call_count(), mirrored ? 1u : 2u);
        EXPECT_EQ(state(0), 1u);
    }
    // A player facing far from the scene's direction is turned to its limit.
    put_f64(us::match::ram::pair_facing_limit.addr, 1.0);
    match.place(0, 5, 0.0f, -100.0f);
    // This first start serves to have the base angle worked out for the new place. The facings
    // tested next are then set relative to it.
    run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
    const float g = f32(base_angle);
    player().facing() = g + 2.0f;
    run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
    // An offset of 2 is cut to the limit of 1, while the offset of -0.5 tried next lies within it
    // and stays as it is.
    EXPECT_NEAR(player().facing(), g + 1.0f, 1e-5f);
    player().facing() = g - 0.5f;
    run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
    EXPECT_NEAR(player().facing(), g - 0.5f, 1e-5f);
}

// The states must not go backwards, and the done test must answer 1 until state 6 is reached, as
// it does before any scene has started.
TEST_F(SceneFigures, PairSceneRunsUntilItsLastState) {
    match.place(0, 5, 0.0f, 100.0f);
    player_model().base_animation() = 21;
    player().facing() = 1.0f;
    EXPECT_EQ(run(fn::is_pair_scene_not_done), 1u);
    run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
    uint32_t last = 0;
    int frames = 0;
    while (state(0) != 6 && frames++ < 2000) {
        ASSERT_EQ(run(fn::is_pair_scene_not_done), 1u) << state(0);
        // Nothing in the test plays the animations, so states 3 and 4 would wait for ever. The
        // frame number frees the first and the player's status frees the second.
        if (state(0) == 3) {
            fig_model(0).current_frame() = 68.0f;
        }
        if (state(0) == 4) {
            player_model().status() = 1;
        }
        run(fn::run_scene_figures);
        // Repeating a state is fine, since most of them last several frames; falling back to an
        // earlier one is not.
        ASSERT_GE(state(0), last);
        last = state(0);
    }
    ASSERT_EQ(state(0), 6u);
    EXPECT_EQ(run(fn::is_pair_scene_not_done), 0u);
    EXPECT_EQ(player().animation(), 565);
    EXPECT_EQ(player_model().flags() & 0x4000000u, 0x4000000u);
    EXPECT_EQ(u16(scene_figure(1) + 0x118), 561);
    // The player keeps the pose of figure A, and 45 frames on the scene is over.
    for (int f = 1; f <= 45; f++) {
        // Looked at before the step, so the flag has to be clear up to the 45th frame and set by
        // that very frame, as the check behind the loop confirms.
        EXPECT_EQ(flags() & 0x800000u, 0u) << f;
        run(fn::run_scene_figures);
        // From the last state on, the player's place and facing are copied from figure A on each
        // step, so moving the figure moves him too.
        EXPECT_EQ(player().pos_z(), fig(0).pos_z());
        EXPECT_EQ(player().facing(), fig(0).facing());
    }
    EXPECT_EQ(flags() & 0x800000u, 0x800000u);
}

// The shown number is recorded frame by frame. The values 7 and 9 stay for 46 frames each, with 6
// blank frames after each one, and the figure turns to its closing animation at index 46 + 6 + 46
// + 6 = 104.
TEST_F(SceneFigures, SideListPairShowsEachValueThenEnds) {
    match.side(0).match_word() = 0x101;
    match.side(1).match_word() = 0;
    run(fn::create_side_figures);
    ASSERT_EQ(handler_id(0), 4u);
    EXPECT_EQ(handler_id(1), 0u);
    EXPECT_EQ(fig(0).pos_x(), 350.0f);
    EXPECT_EQ(fig(0).pos_z(), 12.0f);
    EXPECT_EQ(u16(scene_figure(0) + 0x118), 600);
    ASSERT_EQ(number_a.call_count(), 1u);
    // All bits set, or -1 as a signed number, stands for showing no number. The recording below
    // uses the same -1 for the blank frames.
    EXPECT_EQ(us_test::a0(number_a.calls()[0]), 0xFFFFFFFFu);
    run(fn::clear_side_lists);
    run(fn::add_side_list_pair, MatchState::team(0), 7u, 9u);
    std::vector<int32_t> shown;
    int32_t value = -1;
    int end_frame = -1;
    for (int i = 0; i < 130; i++) {
        // Holds the model at its showing mark on each frame, so the lengths measured here come
        // from the script's own counting.
        fig_model(0).status() = 44;
        run(fn::run_scene_figures);
        // The first recorded call is the blank one made at creation, so until a second arrives the
        // shown value stays at the initial -1.
        if (number_a.call_count() > 1) {
            value = static_cast<int32_t>(us_test::a0(number_a.calls().back()));
        }
        shown.push_back(value);
        if (end_frame < 0 && u16(scene_figure(0) + 0x118) == 602) {
            end_frame = i;
        }
    }
    std::vector<int32_t> expected;
    expected.insert(expected.end(), 46, 7);
    expected.insert(expected.end(), 6, -1);
    expected.insert(expected.end(), 46, 9);
    expected.insert(expected.end(), 130 - expected.size(), -1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(end_frame, 104);
    EXPECT_EQ(state(0), 5u);
    // The five calls are the blank at creation, 7, blank, 9 and blank. The number is set when it
    // changes and not on every frame.
    EXPECT_EQ(number_a.call_count(), 5u);
    EXPECT_EQ(number_b.call_count(), 0u);
    // While the model is not at its showing mark nothing moves on.
    run(fn::clear_side_list, 0u);
    fig(0).action_id() = 0;
    fig_model(0).status() = 0;
    run(fn::run_scene_figures);
    EXPECT_EQ(number_a.call_count(), 5u);
}

// A list has seven bytes: room for three pairs and a closing 0. The fourth pair, 4 and 14, must be
// dropped whole, because storing even its first value would overwrite the end mark.
TEST_F(SceneFigures, SideListsKeepTheirEndMark) {
    match.side(1).match_word() = 0x8;
    run(fn::clear_side_lists);
    for (uint8_t p = 1; p <= 4; p++) {
        run(fn::add_side_list_pair, MatchState::team(1), uint32_t{p}, uint32_t{p + 10u});
    }
    EXPECT_EQ(bytes(side_lists, 7), (std::vector<uint8_t>(7, 0)));
    EXPECT_EQ(bytes(side_lists + 7, 7), (std::vector<uint8_t>{1, 11, 2, 12, 3, 13, 0}));
    // Team 1 carries bit 0x8 here and its pairs go to the second list; the first list and its
    // count must stay untouched.
    EXPECT_EQ(u8(side_counts), 0);
    EXPECT_EQ(u8(side_counts + 1), 6);
    run(fn::clear_side_list, 1u);
    EXPECT_EQ(bytes(side_lists + 7, 7), (std::vector<uint8_t>(7, 0)));
    // Clearing resets the count along with the bytes. With the count left at 6 the list would look
    // full and take no further pair.
    EXPECT_EQ(u8(side_counts + 1), 0);
}

TEST_F(SceneFigures, SideFiguresOnlyForFlaggedTeams) {
    RoutineStub transform_calls{fn::update_object_model_transform};
    // Bit 0x100 is what asks for a side figure. Bit 0x1 alone creates none, and a frame without
    // figures updates no transforms.
    match.side(0).match_word() = 0x1;
    match.side(1).match_word() = 0x0;
    run(fn::create_side_figures);
    run(fn::run_scene_figures);
    EXPECT_EQ(handler_id(0) + handler_id(1), 0u);
    EXPECT_EQ(transform_calls.call_count(), 0u);
    // Team 0 has bit 0x8 set: it takes figure B; team 1 figure A.
    match.side(0).match_word() = 0x109;
    match.side(1).match_word() = 0x100;
    run(fn::create_side_figures);
    EXPECT_EQ(handler_id(0), 4u);
    EXPECT_EQ(handler_id(1), 5u);
    EXPECT_EQ(fig(1).pos_z(), -12.0f);
    EXPECT_EQ(u16(scene_figure(1) + 0x118), 601);
    // Read through the figure's own model pointer, since which of the two models figure B received
    // depends on the order in which the figures were set up.
    const us::match_model b_model{rdram, fig(1).model(), "test"};
    EXPECT_EQ(b_model.flags() & 0x100000u, 0x100000u);
    // Counted from here because the set-up may already have added calls. The frame itself must add
    // exactly one for each of the two figures.
    const size_t placed = transform_calls.call_count();
    run(fn::run_scene_figures);
    EXPECT_EQ(transform_calls.call_count() - placed, 2u);
    // Both counted off the model slots and released at the end of the match screen.
    put_u16(ram::model_instance_counter.addr, 10);
    run(fn::count_down_scene_figure_slots);
    EXPECT_EQ(u16(ram::model_instance_counter.addr), 8);
    RoutineStub release{fn::release_model_instance};
    run(fn::release_extra_figure_models);
    EXPECT_EQ(release.call_count(), 2u);
    // Releasing also resets the handler ids, so a later dispatch no longer steps figures whose
    // models are gone.
    EXPECT_EQ(handler_id(0) + handler_id(1), 0u);
}

// The image's handler table and model tables, as the match logic loads them: each set-up builds
// its figure from the image's model word, and each scene's figures step under the routine the
// image names for their handler id, figure B of the pair scene included (it stands, and the
// dispatch goes on to the next figure).
TEST_F(SceneFigures, TheImagesTablesStepEveryScenesFigures) {
    namespace image = synthetic_image::scene_figures;
    // Writes the same word to every entry of a table, so the expected model does not depend on
    // which variant picks the entry.
    const auto put_table = [this](uint32_t table, uint32_t count, uint32_t word) {
        for (uint32_t i = 0; i < count; i++) {
            put_u32(table + 4 * i, word);
        }
    };
    for (uint32_t id = 0; id < std::size(image::scene_figure_handlers); id++) {
        put_u32(scene_figure_handler_table + 4 * id, image::scene_figure_handlers[id].addr.vram);
    }
    put_table(ram::single_figure_models.addr, 4, image::single_figure_model);
    put_table(ram::pair_figure_a_models.addr, 4, image::pair_figure_a_model);
    put_table(ram::pair_figure_b_models.addr, 4, image::pair_figure_b_model);
    put_table(ram::side_figure_models.addr, 6, image::side_figure_model);
    // The variants 3 and 5 are the last valid indices of tables with four and six entries, so a
    // table filled one entry short would show up.
    put_u8(ram::extra_figures_variant.addr, 3);
    put_u8(ram::officials_variant.addr, 5);
    match.place(0, 5, 0.0f, 100.0f);
    player_model().base_animation() = 30;

    // The single scene: its figure walks in from its first frame.
    run(fn::start_single_figure_scene, MatchState::figure(0, 5));
    EXPECT_EQ(setup.calls().back().arg(1), image::single_figure_model);
    run(fn::run_scene_figures);
    EXPECT_EQ(state(0), 1u);
    EXPECT_EQ(fig_model(0).base_animation(), 428u);

    // The pair scene: figure A starts its walk, figure B keeps its place and state.
    put_u32(match_state_flags, 0);
    player().facing() = 1.0f;
    run(fn::start_figure_pair_scene, MatchState::figure(0, 5));
    // One set-up from the single scene and two from the pair scene. The check guards the index two
    // from the end, which must be figure A, with figure B after it.
    ASSERT_GE(setup.call_count(), 3u);
    EXPECT_EQ(setup.calls()[setup.call_count() - 2].arg(1), image::pair_figure_a_model);
    EXPECT_EQ(setup.calls().back().arg(1), image::pair_figure_b_model);
    ASSERT_EQ(handler_id(1), 2u);
    // Figure B's place is noted before the frames run, so the checks below show that its handler
    // leaves it where the set-up put it.
    const float b_z = fig(1).pos_z(), b_x = fig(1).pos_x();
    for (int frame = 0; frame < 3; frame++) {
        run(fn::run_scene_figures);
    }
    EXPECT_EQ(state(0), 1u);
    EXPECT_EQ(state(1), 0u);
    EXPECT_EQ(fig(1).pos_z(), b_z);
    EXPECT_EQ(fig(1).pos_x(), b_x);

    // The side figures: each shows its side's first value at its showing mark.
    match.side(0).match_word() = 0x100;
    match.side(1).match_word() = 0x108;
    run(fn::create_side_figures);
    EXPECT_EQ(setup.calls().back().arg(1), image::side_figure_model);
    run(fn::clear_side_lists);
    run(fn::add_side_list_pair, MatchState::team(0), 7u, 9u);
    run(fn::add_side_list_pair, MatchState::team(1), 4u, 2u);
    fig_model(0).status() = 44;
    fig_model(1).status() = 44;
    run(fn::run_scene_figures);
    EXPECT_EQ(state(0), 1u);
    EXPECT_EQ(state(1), 1u);
    EXPECT_EQ(us_test::a0(number_a.calls().back()), 7u);
    // The second figure reports through its own number routine. The pairs 7, 9 and 4, 2 are shown
    // one value at a time, so just the first of each is due here.
    EXPECT_EQ(us_test::a0(number_b.calls().back()), 4u);
}

// Restoring from a snapshot goes by the id in each figure's entry. Entries start at 764 and are 24
// bytes long, with the id at byte 22, which gives 786 for the first figure and 810 for the second.
TEST_F(SceneFigures, SnapshotIdsAndTheHandlerTable) {
    // Copies the id from the entry into the figure, which is the part of the placement the later
    // checks rely on: handler_id() reads it back.
    RoutineStub place{fn::place_figure_from_entry, [this](uint8_t*, recomp_context* c) {
                          const uint32_t entry = static_cast<uint32_t>(c->r5);
                          put_u16(static_cast<uint32_t>(c->r4) + 0xE0, u16(entry + 22));
                      }};
    constexpr uint32_t snapshot = 0x80731000;
    put_u16(snapshot + 786, 3);
    put_u16(snapshot + 786 + 24, 0);
    run(fn::func_802408D0_ovl_4A9360, snapshot);
    // With ids 3 and 0 just the first figure is set up and placed. An id of 0 means an empty
    // entry, and it is passed over entirely.
    EXPECT_EQ(setup.call_count(), 1u);
    ASSERT_EQ(place.call_count(), 1u);
    EXPECT_EQ(us_test::a0(place.calls()[0]), scene_figure(0));
    EXPECT_EQ(us_test::a1(place.calls()[0]), snapshot + 764);
    EXPECT_EQ(handler_id(0), 3u);
    // An id past the set-ups is passed on to the placement alone, and the dispatch refuses it.
    put_u16(snapshot + 786 + 24, 7);
    run(fn::func_802408D0_ovl_4A9360, snapshot);
    // The second call sets up and places figure 0 again and also places figure 1. The totals
    // therefore grow by one set-up and two placements.
    EXPECT_EQ(setup.call_count(), 2u);
    EXPECT_EQ(place.call_count(), 3u);
    EXPECT_EQ(handler_id(1), 7u);
    // Takes figure 0 out of the dispatch, so the fatal error that follows can come from figure 1
    // and its id 7 alone, which lies past the six handlers.
    put_u16(scene_figure(0) + 0xE0, 0);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::run_scene_figures), 1, "run_scene_figures");
}

} // namespace
} // namespace officials_test
