// The scenes' action handlers frame by frame with scripted model markers and draws: the opening
// animation by figure, step code and type; what the scorer does when it ends; the finale by type;
// the spin back to the formation; the conceding side's reactions; the end-of-match waves and the
// dropped ball; the run to a team-mate; the joint animation; and the stepped walk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "goal_scene_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr, partner = us::match::ram::scene_partner_figure.addr,
                   step_code = us::match::ram::restart_step.addr, scene_flags = us::match::ram::record_signals.addr;
constexpr uint32_t frame_counter = us::ram::match_frame_counter.addr, frame_random = us::match::ram::step_random.addr,
                   scene_value = us::match::ram::conceding_scene_value.addr;
constexpr uint32_t kicker = us::match::ram::shoot_out_kicker.addr,
                   instance_control = us::scene3d::ram::instance_control.addr;
constexpr float pi = 3.1415927f;

// Each animation table filled with its base plus the entry's index.
struct Table {
    // For a table entry n the filler writes base + n, so an expected animation number tells both
    // the table and the index: 506 is entry 6 of mate_openings.
    uint32_t address, count, base;
};
// The bases stand at least 100 apart and no count exceeds 20, so the ranges cannot overlap.
// Expected numbers outside them, such as 614, 542 or the 700s, come from the routines themselves.
// The base of 0 marks the table that holds distances instead of animations.
constexpr Table tables[] = {
    {::us::match::ram::late_lead_openings.addr, 3, 100}, {::us::match::ram::type_2_openings.addr, 2, 200}, {::us::match::ram::type_1_openings.addr, 3, 300}, {::us::match::ram::scorer_openings.addr, 20, 400},
    {::us::match::ram::mate_openings.addr, 7, 500}, {::us::match::ram::flourish_openings.addr, 2, 600}, {::us::match::ram::spin_animations.addr, 9, 900}, {::us::match::ram::focus_reactions.addr, 2, 1000},
    {::us::match::ram::conceding_reactions_ahead.addr, 11, 1100}, {::us::match::ram::conceding_reactions_level.addr, 11, 1200}, {::us::match::ram::conceding_reactions_late.addr, 11, 1300}, {::us::match::ram::losers_waves.addr, 11, 1400},
    {::us::match::ram::others_waves.addr, 11, 1500}, {::us::match::ram::stepped_walk_x.addr, 6, 0},
};

class GoalSceneHandlers : public us_test::GoalSceneTest {
protected:
    // Runs before each test's body: the links, the tables and the focus figure must be in memory
    // before a handler reads them, and the three stubs stand in from here on.
    GoalSceneHandlers() {
        for (uint32_t s = 0; s < 2; s++) {
            // Each team record points at its opponent at +0x24.
            put_u32(MatchState::team(s) + 0x24, MatchState::team(1 - s));
        }
        for (const Table& t : tables) {
            for (uint32_t i = 0; i < t.count; i++) {
                // Entries are 16 bits wide, hence the stride of 2. The table with base 0 gets 0,
                // 10, 20, 30, 40, 50, which SteppedWalk uses as its sideways offsets.
                put_u16(t.address + 2 * i, static_cast<uint16_t>(t.base + (t.base == 0 ? 10 * i : i)));
            }
        }
        put_u32(focus, scorer());
        // This stub has no effect beyond recording its calls. The model's marker, frame and
        // animation number therefore stay as a test last set them, and a marker of 1 ends one
        // animation after another until it is changed.
        animation_ = std::make_unique<support::RoutineStub>(fn::set_animation);
        // Keeps the part of an action change that the handlers depend on: the action goes to
        // +0xE2, the phase at +0xE4 returns to 0 and the 0x14 bytes of work space from +0xCC are
        // cleared. A phase of 1 seen after a change thus proves that the new action already ran
        // its first phase.
        actions_ = std::make_unique<support::RoutineStub>(fn::dispatch_action_setup, [this](uint8_t*, recomp_context* c) {
            const uint32_t f = static_cast<uint32_t>(c->r4);
            put_u16(f + 0xE2, static_cast<uint16_t>(c->r5));
            put_u16(f + 0xE4, 0);
            fill_rdram(f + 0xCC, 0, 0x14);
        });
        // Stores the record's address at +0xF8, so a test can read back which record a figure was
        // given, with 0 meaning none since the last reset.
        records_ = std::make_unique<support::RoutineStub>(fn::set_player_action_record, [this](uint8_t*, recomp_context* c) {
            put_u32(static_cast<uint32_t>(c->r4) + 0xF8, static_cast<uint32_t>(c->r5));
        });
    }
    static uint32_t scorer() { return MatchState::figure(0, 9); }
    static uint32_t mate() { return MatchState::figure(0, 4); }
    // Needs at least one recorded call, because back() on an empty list is undefined.
    uint32_t last_animation() const { return animation_->calls().back().arg(1); }
    // Gives 0 when nothing was recorded. The list grows through the whole test, so a row that
    // expects no action compares call counts instead of reading this.
    uint32_t last_action() const { return actions_->calls().empty() ? 0 : actions_->calls().back().arg(1); }
    // The three setters below go through the figure's model pointer at +0x9C: marker at +0x7C,
    // animation number at +0x80, frame at +0x84.
    void marker(uint32_t figure, uint32_t m) { put_u32(u32(figure + 0x9C) + 0x7C, m); }
    void frame(uint32_t figure, float v) { put_f32(u32(figure + 0x9C) + 0x84, v); }
    void playing(uint32_t figure, uint32_t a) { put_u32(u32(figure + 0x9C) + 0x80, a); }
    // Counters and target coordinates are signed 16-bit values; u16 would turn -231 into 65305.
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

    std::unique_ptr<support::RoutineStub> animation_, actions_, records_;
};

// Calls the chooser directly, without the handler around it, and checks its return value together
// with what it leaves in the figure: the counter at +0xCC, the walking mark at +0xCE and the speed
// at +0x0C.
TEST_F(GoalSceneHandlers, OpeningAnimationByFigureStepAndType) {
    struct Row {
        const char* what;
        bool is_scorer;
        uint32_t c8;
        uint16_t step;
        uint8_t type;
        // The values the random routine hands out, in order. An empty list means that the choice
        // must be made without a draw.
        std::vector<uint32_t> draws;
        uint32_t animation;
        int16_t counter, walking;
        float speed;
    };
    // The rows also fix which condition wins. The scorer with a flourish has step code 1 too, yet
    // gets 600 and not a late-lead opening. Step codes 1, 2 and 11 come before type 1, whose own
    // table is reached with step code 0: draw 2 then gives 300 + 2 = 302.
    const std::vector<Row> rows = {
        {"late-lead partner", false, 0x2000, 1, 0, {}, 728, 47, 0, 2.0f},
        {"mate of type 7", false, 0, 0, 7, {}, 721, 0, 0, 0.0f},
        {"mate", false, 0, 0, 1, {6}, 506, 0, 0, 0.0f},
        {"mate with a flourish", false, 0x800, 0, 1, {1}, 601, 0, 0, 0.0f},
        {"scorer with a flourish", true, 0x800, 1, 1, {0}, 600, 0, 0, 0.0f},
        {"late lead", true, 0, 1, 1, {2}, 102, 47, 0, 0.0f},
        {"step code 2", true, 0, 2, 1, {19}, 419, 0, 0, 0.0f},
        {"step code 11", true, 0, 11, 1, {3}, 403, 0, 0, 0.0f},
        {"type 1", true, 0, 0, 1, {2}, 302, 26, 0, 1.0f},
        {"type 2, even frame", true, 0, 0, 2, {}, 200, 0, 0, 0.0f},
        {"type 3", true, 0, 12, 3, {}, 729, 0, 0, 0.0f},
        {"type 7", true, 0, 0, 7, {}, 719, 0, 1, 0.58333f},
        {"type 9 before the team is done", true, 0, 0, 9, {5}, 405, 0, 0, 0.0f},
        {"type 11", true, 0, 0, 11, {}, 717, 0, 1, 0.3f},
        {"type 22", true, 0, 0, 22, {}, 717, 0, 1, 0.3f},
        {"type 14", true, 0, 0, 14, {}, 718, 0, 0, 0.0f},
        {"type 19", true, 0, 0, 19, {}, 730, 0, 1, 0.8f},
        {"type 20", true, 0, 0, 20, {}, 732, 0, 0, 2.4f},
        {"type 45", true, 0, 0, 45, {7}, 407, 0, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const uint32_t f = row.is_scorer ? scorer() : mate();
        // Counters left by the row before would otherwise show up in rows that expect 0.
        fill_rdram(f + 0xCC, 0, 0x14);
        put_u32(f + 0xC8, row.c8);
        // Most rows expect the speed to stay at 0, so a value from an earlier row must not
        // survive.
        put_f32(f + 0x0C, 0.0f);
        put_u16(step_code, row.step);
        put_u8(f + 0x132, row.type);
        // An even frame, on which type 2 takes entry 0 of its table, 200, without a draw.
        put_u16(frame_counter, 2);
        match.script_draws(row.draws);
        EXPECT_EQ(run(fn::func_801F1730_ovl_2BEAE0, f), row.animation);
        // A draw left over means that the routine took a path with fewer random choices than the
        // row describes, even if the animation happens to match.
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(s16(f + 0xCC), row.counter);
        EXPECT_EQ(s16(f + 0xCE), row.walking);
        EXPECT_FLOAT_EQ(f32(f + 0x0C), row.speed);
        if (!row.is_scorer && row.c8 == 0x800) {
            EXPECT_EQ(u32(f + 0xC8), 0u); // the flourish is used once
        }
    }
    // Type 3 clears the step code; type 9 after the team's celebration is done plays 714.
    put_u8(scorer() + 0x132, 3);
    // The last row of the loop left 0 here, so the code has to be set again for the clearing to be
    // visible.
    put_u16(step_code, 12);
    run(fn::func_801F1730_ovl_2BEAE0, scorer());
    EXPECT_EQ(u16(step_code), 0u);
    put_u8(scorer() + 0x132, 9);
    // Bit 0x400 is the team's done bit. The same type 9 drew 405 from the scorer's table in the
    // loop, where the bit was not set.
    put_u32(MatchState::team(0) + 0xEA4, 0x400);
    EXPECT_EQ(run(fn::func_801F1730_ovl_2BEAE0, scorer()), 714u);
}

TEST_F(GoalSceneHandlers, ScorerAfterTheOpening) {
    // The team's +0xEC0 names the team-mate that step code 20 turns the scorer towards.
    put_u32(MatchState::team(0) + 0xEC0, MatchState::figure(0, 5));
    // place takes x before z. Heading 0 looks along +z and a quarter turn along +x, so this
    // team-mate lies at pi/2 from the scorer at the origin.
    match.place(0, 5, 50.0f, 0.0f);
    match.place(0, 9, 0.0f, 0.0f);
    struct Row {
        uint16_t step;
        uint16_t frame;
        uint32_t record;
        uint32_t action;
        bool done_bit;
    };
    // Step codes 18, 17 and 20 run on frame 0, which is even as well, and still hand out their
    // records: these codes are decided before the parity of the frame matters. They also leave the
    // done bit alone.
    const Row rows[] = {
        {18, 0, 0x8027728C, 0, false},
        {17, 0, 0x80277264, 0, false},
        {20, 0, 0x802773D8, 0, false},
        {0, 1, 0x80276E68, 0, true},
        {16, 2, 0, 104, true}, // even frame: the finale at once
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        put_u32(scorer() + 0xF8, 0);
        put_u32(MatchState::team(0) + 0xEA4, 0);
        put_u16(step_code, row.step);
        put_u16(frame_counter, row.frame);
        // The finale row changes the type to 48, so it is put back for each row.
        put_u8(scorer() + 0x132, 1);
        // Calls pile up over the rows; the difference to this count is what the row itself caused.
        const size_t before = actions_->call_count();
        run(fn::end_focus_celebration, scorer());
        EXPECT_EQ(u32(scorer() + 0xF8), row.record);
        EXPECT_EQ((u32(MatchState::team(0) + 0xEA4) & 0x400) != 0, row.done_bit);
        EXPECT_EQ(actions_->call_count() - before, row.action != 0 ? 1u : 0u);
        if (row.action != 0) {
            EXPECT_EQ(last_action(), row.action);
            EXPECT_EQ(u8(scorer() + 0x132), 48u);
            EXPECT_EQ(last_animation(), 773u); // type 48's finale, started in the same frame
            // The action stub sets the phase to 0, so a 1 here shows that the finale's first phase
            // has run within this call.
            EXPECT_EQ(u16(scorer() + 0xE4), 1u);
        }
        if (row.step == 20) {
            EXPECT_FLOAT_EQ(f32(scorer() + 0x84), 1.5707964f); // towards the team-mate at +x
        }
    }

    // The handler: the opening's end hands the scorer on; with the team done it waits instead.
    put_u16(step_code, 18);
    put_u32(scorer() + 0xF8, 0);
    // Phase 1 skips the start of the opening and goes straight to the check of the marker.
    put_u16(scorer() + 0xE4, 1);
    put_u32(MatchState::team(0) + 0xEA4, 0);
    // Marker 1 stands for the end of the animation. It stays set for the second run below as well.
    marker(scorer(), 1);
    run(fn::step_celebration_figure, scorer());
    EXPECT_EQ(last_action(), 3u);
    EXPECT_EQ(u32(scorer() + 0xF8), 0x8027728Cu);
    put_u32(scorer() + 0xF8, 0);
    put_u16(scorer() + 0xE4, 1);
    // With the done bit set, the same marker gives no record; the scene value of 390 is the sign
    // of waiting.
    put_u32(MatchState::team(0) + 0xEA4, 0x400);
    run(fn::step_celebration_figure, scorer());
    EXPECT_EQ(u16(scene_value), 390u);
    EXPECT_EQ(u32(scorer() + 0xF8), 0u);
}

TEST_F(GoalSceneHandlers, CelebrationFrames) {
    // Phase 0 starts the opening and marks the scorer's celebration.
    put_u8(scorer() + 0x132, 14);
    // Type 14 makes no random draw, which is why no draws are scripted here.
    run(fn::step_celebration_figure, scorer());
    EXPECT_EQ(last_animation(), 718u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x100, 0x100u);
    EXPECT_EQ(u16(scorer() + 0xE4), 1u);
    // Marker 38 slows the run by a tenth and moves.
    put_f32(scorer() + 0x0C, 2.0f);
    // Heading 0 moves the figure along +z, so the step shows up in z alone: 2.0 * 0.9 = 1.8, and
    // 100 + 1.8 = 101.8.
    put_f32(scorer() + 0x48, 0.0f);
    match.place(0, 9, 0.0f, 100.0f);
    marker(scorer(), 38);
    run(fn::step_celebration_figure, scorer());
    EXPECT_FLOAT_EQ(f32(scorer() + 0x0C), 1.8f);
    EXPECT_FLOAT_EQ(match.fig(0, 9).pos_z(), 101.8f);
    // The deceleration counter lowers the speed by +0xDC to 0, and the late-lead counter ends the
    // scene once it has passed 90.
    marker(scorer(), 0);
    // Two frames of deceleration by 1.0: 1.8 - 1.0 = 0.8, then 0.8 - 1.0 would be -0.2 and is held
    // at 0.
    put_u16(scorer() + 0xCC, 2);
    put_f32(scorer() + 0xDC, 1.0f);
    // One past the limit of 90, so a single frame is enough to set the scene-over bit 0x200 while
    // the counter goes on to 92.
    put_u16(scorer() + 0xD2, 91);
    run(fn::step_celebration_figure, scorer());
    EXPECT_FLOAT_EQ(f32(scorer() + 0x0C), 0.8f);
    EXPECT_EQ(u16(scorer() + 0xCC), 1u);
    EXPECT_EQ(u16(scorer() + 0xD2), 92u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x200, 0x200u);
    run(fn::step_celebration_figure, scorer());
    EXPECT_FLOAT_EQ(f32(scorer() + 0x0C), 0.0f);
}

TEST_F(GoalSceneHandlers, FinaleByType) {
    // Round values in place of the game's own, so that the rates expected for type 40 can be
    // worked out by hand.
    put_f64(::us::match::ram::lift_rate.addr, 0.5);
    put_f32(us::match::ram::build_rate.addr, 2.0f);
    struct Row {
        uint8_t type;
        uint32_t animation;
        // How the finale will end: after a frame, kept at +0xCC, or at the model's marker, noted
        // as 1 at +0xCE. Each row sets exactly one of the two.
        int16_t end_frame, at_marker;
        bool flags;
    };
    const Row rows[] = {
        {5, 745, 0, 1, true},     {24, 740, 492, 0, true},  {25, 739, 316, 0, false}, {29, 741, 0, 1, false},
        {30, 743, 0, 1, true},    {31, 744, 0, 1, true},    {32, 746, 0, 1, true},    {41, 755, 0, 1, true},
        {42, 757, 0, 1, true},    {43, 758, 0, 1, true},    {45, 760, 0, 1, true},    {46, 764, 120, 0, true},
        {48, 773, 405, 0, true},  {1, 765, 328, 0, true},   {39, 753, 177, 0, true},  {40, 754, 192, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        const uint32_t f = scorer();
        fill_rdram(f + 0xCC, 0, 0x14);
        // This word and instance_control collect bits. Type 24 sets them and type 25, next in
        // line, expects them clear, so both are emptied before each run.
        put_u32(f + 0xC0, 0);
        put_u32(instance_control, 0);
        put_u8(f + 0x132, row.type);
        run(fn::func_801F299C_ovl_2BEAE0, f);
        EXPECT_EQ(last_animation(), row.animation);
        EXPECT_EQ(s16(f + 0xCC), row.end_frame);
        EXPECT_EQ(s16(f + 0xCE), row.at_marker);
        EXPECT_EQ((u32(f + 0xC0) & 0x40) != 0, row.flags);
        // The bit in instance_control goes hand in hand with bit 0x40 of the figure's flags.
        EXPECT_EQ((u32(instance_control) & 2) != 0, row.flags);
    }
    // Type 39 faces out of its corner and stands on its target; the mirror follows the quadrant.
    struct Corner {
        // Same order as the figure's target fields: z at +0xFE, x at +0x100.
        int16_t z, x;
        float facing;
        bool mirrored;
    };
    // The headings are 40, 320, 140 and 220 degrees: each is 40 degrees off the z axis, on the
    // side of its corner. The mirror is set where z and x have the same sign. The order of the
    // corners has the bit both set and cleared again.
    const Corner corners[] = {
        {506, 351, 0.6981317f, true}, {506, -351, 5.5850534f, false},
        {-506, 351, 2.443461f, false}, {-506, -351, 3.8397243f, true},
    };
    const uint32_t f = scorer();
    for (const Corner& c : corners) {
        SCOPED_TRACE(testing::Message() << c.z << "," << c.x);
        put_u8(f + 0x132, 39);
        // The cast keeps the two's complement bits of a negative coordinate.
        put_u16(f + 0xFE, static_cast<uint16_t>(c.z));
        put_u16(f + 0x100, static_cast<uint16_t>(c.x));
        run(fn::func_801F299C_ovl_2BEAE0, f);
        EXPECT_FLOAT_EQ(f32(f + 0x48), c.facing);
        EXPECT_FLOAT_EQ(match.fig(0, 9).pos_z(), c.z);
        // The model has a position of its own, z at +0x58 and x at +0x50, which has to move
        // together with the figure or it would be drawn elsewhere.
        EXPECT_FLOAT_EQ(f32(u32(f + 0x9C) + 0x58), c.z);
        EXPECT_FLOAT_EQ(f32(u32(f + 0x9C) + 0x50), c.x);
        EXPECT_EQ((u32(u32(f + 0x9C) + 0x74) & 0x10) != 0, c.mirrored);
    }
    // Type 40: rates from the player's build, (70 - 50) * 2.0 * 0.02 = 0.8.
    put_u8(f + 0x132, 40);
    put_u8(MatchState::member(0, 9) + 0x2D, 70);
    match.place(0, 9, 0.0f, -10.0f);
    run(fn::func_801F299C_ovl_2BEAE0, f);
    EXPECT_FLOAT_EQ(f32(f + 0x48), pi);
    EXPECT_FLOAT_EQ(f32(f + 0xD8), 0.1f);
    EXPECT_FLOAT_EQ(f32(f + 0xDC), 0.4f);
    // Type 38 turns the short way to its formation spot over 20 frames.
    support::RoutineStub formation(fn::set_player_formation_target, [this](uint8_t*, recomp_context* c) {
        put_u16(static_cast<uint32_t>(c->r4) + 0xFE, 0);
        put_u16(static_cast<uint32_t>(c->r4) + 0x100, 100); // due +x from the origin
    });
    match.place(0, 9, 0.0f, 0.0f);
    put_f32(f + 0x48, 0.5f);
    put_u8(f + 0x132, 38);
    run(fn::func_801F299C_ovl_2BEAE0, f);
    const float d = static_cast<float>(1.5707964 - 0.5);
    // With d = 1.0708 the whole turn is -2.0708, or about -0.1035 a frame. It ends at 0.5 - 2.0708
    // = -pi/2, so the figure finishes with its back to the spot.
    EXPECT_NEAR(f32(f + 0xDC), (-pi + d) * 0.05f, 1e-3);
    // The last corner above left the mirror bit set; it must be gone by now.
    EXPECT_EQ(u32(u32(f + 0x9C) + 0x74) & 0x10, 0u);
}

TEST_F(GoalSceneHandlers, FinaleEnds) {
    const uint32_t f = scorer();
    support::RoutineStub past_header(fn::set_animation_past_header);
    put_u8(f + 0x132, 24);
    // The first call starts type 24, whose end frame is 492, and marks the celebration with bit
    // 0x100.
    run(fn::step_focus_finale, f);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x100, 0x100u);
    // An end frame: the scene is over once the animation passes it.
    frame(f, 492.0f);
    run(fn::step_focus_finale, f);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x200, 0u);
    frame(f, 492.5f);
    run(fn::step_focus_finale, f);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x200, 0x200u);

    struct Row {
        uint8_t type;
        uint32_t record;
        uint32_t action;
        uint32_t bits;
        uint8_t type_after;
    };
    // Type 41 goes on as type 43 and leaves the team's bits alone; type 43 then ends the scene
    // with 0x200. The other three release the team with 0x400 and send the figure to a new action.
    const Row rows[] = {
        {41, 0, 0, 0, 43},
        {43, 0, 0, 0x200, 43},
        {38, 0x80277364, 4, 0x400, 38},
        {45, 0, 53, 0x400, 45}, // the spin starts in the same frame
        {5, 0x80276E68, 3, 0x400, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        put_u32(MatchState::team(0) + 0xEA4, 0);
        put_u32(f + 0xF8, 0);
        // Phase 1 with the at-marker field set puts the figure in the middle of a finale that
        // waits for its marker, so the start, which would add bit 0x100, is skipped.
        put_u16(f + 0xE4, 1);
        put_u16(f + 0xCE, 1);
        put_u8(f + 0x132, row.type);
        put_f32(f + 0x48, 1.0f);
        marker(f, 1);
        const size_t before = actions_->call_count();
        // Needed by type 45, whose spin picks its animation in the same call.
        match.script_draws({3});
        run(fn::step_focus_finale, f);
        EXPECT_EQ(u32(f + 0xF8), row.record);
        EXPECT_EQ(u32(MatchState::team(0) + 0xEA4), row.bits);
        EXPECT_EQ(u8(f + 0x132), row.type_after);
        if (row.type == 41) {
            EXPECT_EQ(last_animation(), 756u);
            // The second half begins turned round by half a circle.
            EXPECT_FLOAT_EQ(f32(f + 0x48), 1.0f + pi);
        }
        if (row.action == 0) {
            EXPECT_EQ(actions_->call_count(), before);
        } else {
            // Neighbouring rows expect different actions, so one left over from the row before
            // cannot pass here.
            EXPECT_EQ(last_action(), row.action);
        }
    }
}

TEST_F(GoalSceneHandlers, SpinTurnsTowardsTheCentreSpot) {
    const uint32_t f = scorer();
    // The centre spot is the origin, so the way there is +10 in x and -100 in z: a heading of pi -
    // atan(0.1), about 3.04.
    match.place(0, 9, -10.0f, 100.0f);
    put_f32(f + 0x48, 0.0f);
    match.script_draws({8});
    run(fn::step_spin_celebration, f);
    EXPECT_EQ(last_animation(), 908u);
    // The drawn spin is kept at +0xCC, since later frames turn and walk by it.
    EXPECT_EQ(u16(f + 0xCC), 8u);
    EXPECT_NEAR(f32(f + 0xD0), pi - std::atan(0.1), 2e-3);
    // Spin 8 turns at most 0.314 a frame towards the centre spot and walks at 0.5.
    marker(f, 0);
    run(fn::step_spin_celebration, f);
    // The figure still has 3.04 to turn, so the limit of a tenth of pi decides the first step.
    EXPECT_NEAR(f32(f + 0x48), 0.31415927f, 1e-5);
    EXPECT_FLOAT_EQ(f32(f + 0x0C), 0.5f);
    // At its end the figure walks back to the formation spot (type 9) or the scene waits.
    marker(f, 1);
    // Type 1 is not the type that walks back, so this end leaves the scene waiting with 390.
    put_u8(f + 0x132, 1);
    run(fn::step_spin_celebration, f);
    EXPECT_EQ(last_action(), 3u);
    EXPECT_EQ(u16(scene_value), 390u);
    // Other spins take one more animation when bit 0 of the random bits is set.
    put_u16(f + 0xE4, 0);
    // Sets bit 0 of the figure's random bits. The marker is still 1 from above, so the first call
    // starts spin 2 and the second already ends it, which brings the extra animation and phase 2.
    put_u16(f + 0xFC, 1);
    match.script_draws({2});
    run(fn::step_spin_celebration, f);
    run(fn::step_spin_celebration, f);
    EXPECT_EQ(u16(f + 0xE4), 2u);
    EXPECT_EQ(last_animation(), 716u);

    // The walk to the formation spot: the point 60 along the bearing.
    support::RoutineStub formation(fn::set_player_formation_target, [this](uint8_t*, recomp_context* c) {
        put_u16(static_cast<uint32_t>(c->r4) + 0xFE, 300);
        put_u16(static_cast<uint32_t>(c->r4) + 0x100, 0);
    });
    put_u8(f + 0x132, 9);
    match.place(0, 9, 0.0f, 100.0f);
    // From z 100 the spot at z 300 lies straight along +z, so the point is 100 + 60 = 160, not the
    // spot itself.
    EXPECT_EQ(run(fn::start_walk_to_formation, f), 1u);
    EXPECT_EQ(u32(f + 0xF8), 0x80276E58u);
    EXPECT_EQ(s16(MatchState::team(0) + 0xEE8), 160);
    EXPECT_EQ(s16(MatchState::team(0) + 0xEEA), 0);
}

TEST_F(GoalSceneHandlers, ConcedingReactionsBySlotAndClass) {
    // The reaction class is handed in by each row; how it is worked out is tested in
    // scene_results_test.cpp.
    support::RoutineStub reaction(fn::get_conceding_reaction);
    struct Row {
        uint32_t slot;
        uint32_t reaction;
        uint16_t bits;
        bool kicker_named;
        uint8_t mark;
        uint32_t animation;
    };
    // Team 1's slots rotate by 0: slot k reads entry k.
    const Row rows[] = {
        {3, 0, 0, false, 0, 1103}, {3, 1, 0, false, 0, 1203}, {3, 2, 0, false, 0, 1303},
        {3, 3, 0, false, 0, 1303}, {0, 3, 0, false, 0, 614},  {6, 3, 1, true, 0, 623},
        {6, 3, 0, true, 0, 613},   {6, 0, 0, false, 2, 504},
    };
    // A figure of the other team, so that none of the rows takes the branch for the focus figure.
    put_u32(focus, MatchState::figure(0, 9));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slot << " " << row.reaction);
        const uint32_t f = MatchState::figure(1, row.slot);
        put_u16(f + 0xE4, 0);
        put_u16(f + 0xFC, row.bits);
        put_u8(f + 0x126, row.mark);
        // Cleared when the row names nobody, or slot 6 would still be the kicker in the last row.
        put_u32(kicker, row.kicker_named ? f : 0);
        reaction.returns(row.reaction);
        run(fn::step_conceding_reaction, f);
        EXPECT_EQ(last_animation(), row.animation);
        EXPECT_EQ(u16(f + 0xE4), 1u);
    }
    // The focus figure takes one of its own two.
    put_u32(focus, MatchState::figure(1, 2));
    put_u16(MatchState::figure(1, 2) + 0xE4, 0);
    // The random bit picks the entry: 1000 + 1.
    put_u16(MatchState::figure(1, 2) + 0xFC, 1);
    run(fn::step_conceding_reaction, MatchState::figure(1, 2));
    EXPECT_EQ(last_animation(), 1001u);
    marker(MatchState::figure(1, 2), 1);
    run(fn::step_conceding_reaction, MatchState::figure(1, 2));
    EXPECT_EQ(last_action(), 3u);
}

TEST_F(GoalSceneHandlers, EndOfMatchWavesAndTheDroppedBall) {
    support::RoutineStub result(fn::get_team_match_result);
    const uint32_t f = MatchState::figure(0, 2);
    // Behaviour 126: a hundred repeats, the slot advancing by 4 modulo 11.
    put_u8(f + 0x11E, 126);
    result.returns(1);
    run(fn::step_end_of_match_figure, f);
    EXPECT_EQ(u16(f + 0xCE), 100u);
    EXPECT_EQ(last_animation(), 1502u);
    // Each call now finds its animation ended and so uses up one repeat.
    marker(f, 1);
    uint32_t slot = 2;
    for (int i = 0; i < 100; i++) {
        run(fn::step_end_of_match_figure, f);
        // 2, 6, 10, 3, 7 and so on. As 4 and 11 share no factor, the walk passes through all
        // eleven entries before it repeats.
        slot = (slot + 4) % 11;
        // An assertion, so that one wrong step does not bring a hundred failures.
        ASSERT_EQ(last_animation(), 1500 + slot) << i;
    }
    EXPECT_EQ(u16(f + 0xCE), 0u);
    EXPECT_EQ(actions_->call_count(), 0u);
    // The count reached 0 while the last repeat began; the figure is sent on when that one ends.
    run(fn::step_end_of_match_figure, f);
    EXPECT_EQ(last_action(), 3u);

    // A loser with another behaviour waves once, from the losers' table; a winner two or three
    // times by the frame's random bit.
    put_u8(f + 0x11E, 74);
    put_u16(f + 0xE4, 0);
    // Clears the repeat count at +0xCE along with +0xCC.
    fill_rdram(f + 0xCC, 0, 4);
    result.returns(0);
    run(fn::step_end_of_match_figure, f);
    EXPECT_EQ(last_animation(), 1402u);
    EXPECT_EQ(u16(f + 0xCE), 0u);
    put_u16(f + 0xE4, 0);
    put_u16(frame_random, 1);
    result.returns(1);
    run(fn::step_end_of_match_figure, f);
    EXPECT_EQ(u16(f + 0xCE), 3u);
    put_u16(f + 0xE4, 0);
    // With this flag the figure uses the late conceding table, entry 2, although its team's result
    // is still 1.
    put_u32(f + 0xC0, 0x100);
    run(fn::step_end_of_match_figure, f);
    EXPECT_EQ(last_animation(), 1302u);

    // The holder drops the ball where it is.
    match.give_ball(0, 2);
    // The ball has to agree with the figure about who holds it: bit 0x40 at +0x64 and the holder's
    // address at +0x80.
    const uint32_t ball = MatchState::ball;
    put_u32(ball + 0x64, u32(ball + 0x64) | 0x40);
    put_u32(ball + 0x80, f);
    put_u16(f + 0xE4, 0);
    support::RoutineStub release(fn::release_ball_from_player);
    support::RoutineStub launch(fn::launch_ball_horizontal_vertical);
    run(fn::step_end_of_match_figure, f);
    // Asserted before the calls are indexed below, since calls()[0] needs an entry.
    ASSERT_EQ(release.call_count(), 1u);
    ASSERT_EQ(launch.call_count(), 1u);
    // Both speeds are 0, so the ball gets no push in any direction.
    EXPECT_EQ(launch.calls()[0].arg_f12(), 0.0f);
    EXPECT_EQ(launch.calls()[0].arg_f14(), 0.0f);
    EXPECT_EQ(launch.calls()[0].arg(2), 0u);
    EXPECT_EQ(u16(ball + 0xB4), 2u);
}

TEST_F(GoalSceneHandlers, RunToTeamMate) {
    const uint32_t f = mate();
    match.place(0, 4, 0.0f, 0.0f);
    match.place(0, 9, 0.0f, 41.0f);
    put_f32(f + 0x48, 0.0f);
    struct Row {
        uint8_t own, other;
        uint32_t animation;
    };
    // The difference in build decides: 90 - 69 = 21 gives 736 and 59 - 80 = -21 gives 735, while
    // 20 either way still plays the common 734.
    const Row rows[] = {{60, 60, 734}, {90, 69, 736}, {90, 70, 734}, {59, 80, 735}, {60, 80, 734}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.own) << " " << int(row.other));
        put_u16(f + 0xE4, 0);
        put_u8(MatchState::member(0, 4) + 0x2D, row.own);
        put_u8(MatchState::member(0, 9) + 0x2D, row.other);
        run(fn::step_run_to_teammate, f);
        EXPECT_EQ(last_animation(), row.animation);
        // The distance is 41 and the run covers 35 of it, which leaves 6 between the two. The
        // speed comes to 0.6 a frame.
        EXPECT_FLOAT_EQ(f32(f + 0x0C), 35.0f * 0.017142856f);
    }
    // The scorer runs to the first team-mate, and at its end pairs with the partner.
    put_u32(MatchState::team(0) + 0xEC0, f);
    put_u32(partner, MatchState::figure(0, 5));
    put_f32(MatchState::figure(0, 5) + 0x74, 11.0f);
    run(fn::step_run_to_teammate, scorer());
    EXPECT_EQ(last_animation(), 733u);
    marker(scorer(), 1);
    frame(scorer(), 40.0f);
    run(fn::step_run_to_teammate, scorer());
    EXPECT_EQ(u16(scene_flags) & 0x100, 0x100u);
    EXPECT_EQ(u32(scorer() + 0xF8), 0x8027727Cu);
    // The partner gets a record in the same call as the scorer, though it is the scorer's handler
    // that runs.
    EXPECT_EQ(u32(MatchState::figure(0, 5) + 0xF8), 0x80277260u);
    EXPECT_EQ(last_action(), 3u);
}

TEST_F(GoalSceneHandlers, JoiningTheScorersAnimation) {
    const uint32_t f = mate();
    match.place(0, 9, 10.0f, 20.0f);
    put_f32(scorer() + 0x48, 2.0f);
    // The scorer is not yet in animation 479: the team-mate waits and lets go beyond 50.
    run(fn::step_join_focus_animation, f);
    EXPECT_EQ(last_animation(), 75u);
    EXPECT_EQ(u16(f + 0xE4), 4u);
    // Same x as the scorer and 71 - 20 = 51 apart in z, just over the limit.
    match.place(0, 4, 10.0f, 71.0f);
    run(fn::step_join_focus_animation, f);
    EXPECT_EQ(last_action(), 3u);
    EXPECT_EQ(u32(f + 0xF8), 0x802773E0u);
    // In 479 before frame 52 it waits, then joins: both in the joint animation, in one place.
    playing(scorer(), 479);
    frame(scorer(), 40.0f);
    // Back to the first phase. The team-mate still stands 51 away, but this branch does not let go
    // for distance.
    put_u16(f + 0xE4, 0);
    run(fn::step_join_focus_animation, f);
    EXPECT_EQ(u16(f + 0xE4), 3u);
    // Frame 52 itself is enough to join.
    frame(scorer(), 52.0f);
    run(fn::step_join_focus_animation, f);
    EXPECT_EQ(u16(f + 0xE4), 2u);
    // Two animations start in one call, so the last two records are checked together.
    EXPECT_EQ(animation_->calls()[animation_->call_count() - 2].arg(1), 762u);
    EXPECT_EQ(last_animation(), 763u);
    EXPECT_FLOAT_EQ(f32(f + 0x48), 2.0f);
    EXPECT_FLOAT_EQ(match.fig(0, 4).pos_z(), 20.0f);
    EXPECT_EQ(u32(f + 0xC0) & 0x40, 0x40u);
    // The end is read from the team-mate's own frame, not from the scorer's.
    frame(f, 220.0f);
    run(fn::step_join_focus_animation, f);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x200, 0x200u);
}

TEST_F(GoalSceneHandlers, SteppedWalk) {
    const uint32_t f = mate();
    match.place(0, 4, 100.0f, 300.0f);
    // Has no effect of its own; its call count shows when the walk falls back to the formation
    // spot.
    support::RoutineStub formation(fn::set_player_formation_target);
    run(fn::step_stepped_walk, f);
    EXPECT_EQ(last_animation(), 542u);
    // Started at z > 0 and x > 0: down 40 at a time, on the negative side at 231 + offset.
    EXPECT_EQ(s16(f + 0xFE), 260);
    EXPECT_EQ(s16(f + 0x100), -231);
    // The remaining five offsets are 10 to 50, so the last target is z 60, x -281.
    for (int step = 1; step < 6; step++) {
        run(fn::advance_stepped_walk_target, f);
        EXPECT_EQ(s16(f + 0xFE), 260 - 40 * step) << step;
        EXPECT_EQ(s16(f + 0x100), -(231 + 10 * step)) << step;
    }
    EXPECT_EQ(formation.call_count(), 0u);
    // A seventh target has no entry in the table: the walk is over.
    run(fn::advance_stepped_walk_target, f);
    EXPECT_EQ(formation.call_count(), 1u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x200, 0x200u);
    // Each frame it turns at most 0.105 towards the target and walks at 2.
    put_u16(f + 0xCE, 0);
    put_u16(f + 0xFE, 300);
    // The target lies towards -x, a heading near 4.71, so from 3.0 the short way is upwards and
    // the limit of 6 degrees applies.
    put_u16(f + 0x100, 0);
    put_f32(f + 0x48, 3.0f);
    run(fn::step_stepped_walk, f);
    EXPECT_FLOAT_EQ(f32(f + 0x0C), 2.0f);
    EXPECT_NEAR(f32(f + 0x48), 3.0f + 0.10471976f, 1e-5);
}

} // namespace
