// The match outcome: where settle_match_outcome sends the match (post-match scene first, then a
// featured result, the sides that leave with entry 14, the abort exit, the next scene); the
// aggregate test by this match's points and the carried totals; the deciding period; the tallies.
#include "phase_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us::match::fn;
namespace pa = us_test::phase_addr;
using Log = std::vector<std::string>;

// Sets up team words, flags and results in emulated memory, runs the routines that end a match,
// and checks the way out by the log of stubbed calls and the bytes left behind.
// settle_match_outcome answers 1 when it enters the post-match scene and 0 in the other cases
// tried here. The aggregate, deciding-period and tally routines are run directly, without going
// through it. The log keeps call order, so a case has to empty it with take() before its own run.
constexpr uint32_t featured_player = us::ram::event_tallies_addr;
constexpr uint32_t concerned_figure = us::match::ram::concerned_figure.addr;
constexpr uint32_t foul_result = us::match::ram::featured_foul_result.addr;
constexpr uint32_t rating_result = us::match::ram::featured_rating_result.addr;
constexpr uint32_t side_bytes = us::gfx2d::ram::substitution_allowed;
constexpr uint32_t carried = us::frontend::ram::series_totals;
constexpr uint32_t stage = us::engine::ram::competition_stage.addr;

class MatchOutcome : public us_test::PhaseTest {
protected:
    uint32_t settle() { return run(fn::settle_match_outcome); }
    // The log without the action codes handed to the figures.
    static Log without_actions(const Log& log, size_t* actions = nullptr) {
        // The counter is optional and is added to, not reset, so the caller starts it at 0.
        Log out;
        for (const std::string& line : log) {
            // rfind with position 0 matches at the start of the line only, which makes this a
            // prefix test.
            if (line.rfind("action(", 0) == 0) {
                if (actions != nullptr) {
                    ++*actions;
                }
                continue;
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(MatchOutcome, WhereTheMatchGoes) {
    struct settle_case {
        const char* what;
        uint32_t state0, state1, side1_flags;
        uint8_t layout, side1_byte;
        uint32_t result;
        Log log;
    };
    // Bit 0x4000000 by itself changes nothing; side 0 leaves when 0x1000 or 0x4000 stands beside
    // it. Side 1 also leaves on 0x4000 with its side flag 0x80. The argument of front_end_14 is
    // the side, or 2 for both. When side 1's byte keeps it, team_update has already run and the
    // match goes on to the next scene.
    const settle_case cases[] = {
        {"next scene", 0, 0, 0, 0, 0, 0, {"sound(1)", "request_scene(3)"}},
        {"a side aborts", 0x40, 0, 0, 0, 0, 0, {"sound(1)", "front_end_b", "release_nodes", "reset_rumble"}},
        {"side 0 leaves at once", 0x4000000 | 0x1000, 0, 0, 0, 0, 0,
         {"sound(1)", "team_update", "front_end_14(0)", "release_nodes", "reset_rumble"}},
        {"side 1 leaves by its flag", 0, 0x4000, 0x80, 0, 0, 0,
         {"sound(1)", "team_update", "front_end_14(1)", "release_nodes", "reset_rumble"}},
        {"both leave", 0x4000000 | 0x4000, 0x1000, 0, 8, 0, 0,
         {"sound(1)", "team_update", "front_end_14(2)", "release_nodes", "reset_rumble"}},
        {"side 1's byte keeps it", 0, 0x4000, 0x80, 0, 1, 0, {"team_update", "sound(1)", "request_scene(3)"}},
        {"leaving bits alone", 0, 0x4000000, 0, 0, 0, 0, {"sound(1)", "request_scene(3)"}},
    };
    for (const settle_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_team_word(0, pa::team_state, c.state0);
        set_team_word(1, pa::team_state, c.state1);
        set_team_word(0, pa::side_flags, 0x1);
        set_team_word(1, pa::side_flags, c.side1_flags);
        put_u8(pa::layout, c.layout);
        put_u8(side_bytes, 0);
        put_u8(side_bytes + 1, c.side1_byte);
        put_u8(pa::global_flags, 0xFF);
        take();
        EXPECT_EQ(settle(), c.result);
        EXPECT_EQ(take(), c.log);
        // Starting from 0xFF shows that bit 0x20 is cleared and the other seven bits are kept.
        EXPECT_EQ(u8(pa::global_flags), 0xDFu);
    }
}

TEST_F(MatchOutcome, ASideFlagEntersThePostMatchSceneBeforeAnyOtherWayOut) {
    // The other ways out are armed on purpose: a featured foul in mode 5 and side 0's abort bit
    // 0x40. Side 1's flag 0x1000 must win over both.
    match.mode(5);
    put_u32(featured_player, support::MatchState::figure(0, 9));
    put_u32(concerned_figure, support::MatchState::figure(0, 9));
    match.the_ball().stoppage_flags() = 0x80;
    match.the_ball().foul_flags() = 0x12;
    match.the_ball().flags_b() = 0x5;
    set_team_word(1, pa::side_flags, 0x1000);
    set_team_word(0, pa::team_state, 0x40);
    EXPECT_EQ(settle(), 1u);
    EXPECT_EQ(u8(foul_result), 1u) << "the featured result is still recorded";
    size_t actions = 0;
    // The log writes addresses as signed decimals, so the expected lines are built the same way.
    const std::string t0 = std::to_string(static_cast<int32_t>(support::MatchState::team(0)));
    const std::string t1 = std::to_string(static_cast<int32_t>(support::MatchState::team(1)));
    // No scene request, front-end call or release_nodes may show here: entering the post-match
    // scene replaces the whole leaving sequence.
    EXPECT_EQ(without_actions(take(), &actions), (Log{"load_overlays", "team_actions(" + t0 + ")",
                                                      "team_actions(" + t1 + ")"}));
    EXPECT_EQ(actions, 22u) << "every active figure stands";
    EXPECT_EQ(stamina.call_count(), 22u);
    EXPECT_EQ(u8(pa::scene_mode), 15u);
    EXPECT_EQ(u8(pa::latched), 15u);
    EXPECT_EQ(u32(pa::state_flags) & 0x2020, 0x2020u);
    // 0x4 is added to both teams' words; side 0 also keeps the 0x40 it started with.
    EXPECT_EQ(u32(support::MatchState::team(0) + pa::team_state), 0x44u);
    EXPECT_EQ(u32(support::MatchState::team(1) + pa::team_state), 0x4u);
    EXPECT_EQ(match.the_ball().foul_flags(), 0);
    // From 0x5 just the 0x4 bit is taken off.
    EXPECT_EQ(match.the_ball().flags_b(), 0x1u);
}

TEST_F(MatchOutcome, AFeaturedResultLeavesForTheFrontEnd) {
    struct featured_case {
        const char* what;
        bool concerned, foul;
        uint8_t rating;
        uint8_t foul_byte, rating_byte;
        Log log;
    };
    const Log front_end = {"front_end", "release_nodes", "reset_rumble"};
    // The foul result needs both the concerned figure and the foul. When one of them is missing
    // the rating decides, and 96 is the lowest that counts: 95 records nothing and the match goes
    // on to the next scene.
    const featured_case cases[] = {
        {"the deciding foul", true, true, 50, 1, 0, front_end},
        {"the concerned figure without the foul: its rating", true, false, 96, 0, 1, front_end},
        {"a rating of 96", false, true, 96, 0, 1, front_end},
        {"a rating of 95", false, true, 95, 0, 0, {"sound(1)", "request_scene(3)"}},
    };
    for (const featured_case& c : cases) {
        SCOPED_TRACE(c.what);
        match.mode(5);
        const uint32_t fig = support::MatchState::figure(1, 7);
        put_u32(featured_player, fig);
        put_u32(concerned_figure, c.concerned ? fig : support::MatchState::figure(0, 2));
        match.the_ball().stoppage_flags() = c.foul ? 0x80 : 0;
        // The rating is read from the player record at offset 0x3C, not from the figure.
        put_u8(match.fig(1, 7).player() + 0x3C, c.rating);
        // The routine sets these bytes, so they're zeroed for each row; a 1 from the row before
        // would hide a missing write.
        put_u8(foul_result, 0);
        put_u8(rating_result, 0);
        take();
        EXPECT_EQ(settle(), 0u);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(u8(foul_result), c.foul_byte);
        EXPECT_EQ(u8(rating_result), c.rating_byte);
    }
    // Outside match mode 5 the featured player counts for nothing.
    match.mode(0);
    put_u8(rating_result, 0);
    settle();
    EXPECT_EQ(u8(rating_result), 0u);
}

TEST_F(MatchOutcome, TheAggregateIsLevelWhenPointsAndGoalsAreEqual) {
    struct aggregate_case {
        const char* what;
        uint8_t period;
        uint16_t g0, g1;
        uint8_t carried_goals0, carried_goals1, carried_points0, carried_points1;
        uint32_t level;
    };
    // The first row wins 1-0 for 3 points against a carried 0 and 3, with carried goals 0 and 1:
    // points 3-3 and goals 1-1, so level. In periods 2 and 3 the same win brings 2. The draws make
    // 4-4 in points, and then carried goals of 1-0 on top of 2-2 give 3-2, which isn't level.
    const aggregate_case cases[] = {
        {"a win in normal time is worth 3", 1, 1, 0, 0, 1, 0, 3, 1},
        {"3 points against 2", 1, 1, 0, 0, 1, 0, 2, 0},
        {"a win in a further period is worth 2", 2, 1, 0, 0, 1, 0, 2, 1},
        {"2 points against 3", 3, 1, 0, 0, 1, 0, 3, 0},
        {"a draw is 1 each", 1, 2, 2, 1, 1, 3, 3, 1},
        {"level points, goals apart", 1, 2, 2, 1, 0, 3, 3, 0},
    };
    // Match mode 6, stage 31 and category 0 must hold together. The end of the test breaks them
    // one at a time and restores each before the next.
    put_u8(pa::match_mode, 6);
    put_u8(stage, 31);
    for (const aggregate_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(pa::period, c.period);
        goals(c.g0, c.g1);
        // Four bytes in a row: goals of side 0 and side 1, then points of side 0 and side 1.
        put_bytes(carried, std::string{static_cast<char>(c.carried_goals0), static_cast<char>(c.carried_goals1),
                                       static_cast<char>(c.carried_points0), static_cast<char>(c.carried_points1)});
        EXPECT_EQ(run(fn::is_aggregate_level), c.level);
    }
    put_u8(pa::period, 1);
    goals(0, 0);
    // With nothing carried, a goalless draw gives 1 point each and counts as level.
    put_bytes(carried, std::string(4, '\0'));
    EXPECT_EQ(run(fn::is_aggregate_level), 1u);
    mode_category = 1;
    EXPECT_EQ(run(fn::is_aggregate_level), 0u) << "another category";
    mode_category = 0;
    put_u8(stage, 30);
    EXPECT_EQ(run(fn::is_aggregate_level), 0u) << "another stage";
    put_u8(stage, 31);
    put_u8(pa::match_mode, 0);
    EXPECT_EQ(run(fn::is_aggregate_level), 0u) << "another mode";
}

TEST_F(MatchOutcome, TheDecidingPeriodAndTheCloseLeaveForTheFrontEnd) {
    put_u8(pa::period, 1);
    put_u8(pa::global_flags, 0xFF);
    run(fn::continue_to_deciding_period);
    EXPECT_EQ(take(), (Log{"reset_objects", "reset_table", "sound(1)", "front_end_16", "release_nodes", "reset_rumble"}));
    // 0xFF less 0xDC is 0x23, so bits 0x20, 0x2 and 0x1 are cleared.
    EXPECT_EQ(u8(pa::global_flags), 0xDCu);
    // The period being left, 1, is kept here before the period itself becomes 3. A second call
    // made in period 3 must not overwrite it with 3.
    EXPECT_EQ(u8(us::screens::ram::final_period_override.addr), 1u);
    EXPECT_EQ(u8(pa::period), 3u);
    EXPECT_EQ(u32(pa::state_flags_b) & 0x20, 0x20u);
    EXPECT_EQ(u8(pa::scene_mode), 12u);
    // From period 3 the kept period stays.
    run(fn::continue_to_deciding_period);
    EXPECT_EQ(u8(us::screens::ram::final_period_override.addr), 1u);

    // Drops the log of the second call above, so that the next check sees the closing alone.
    take();
    run(fn::close_match_to_front_end);
    // The same steps as for the deciding period, but through the plain front_end entry in place of
    // front_end_16.
    EXPECT_EQ(take(), (Log{"reset_objects", "reset_table", "sound(1)", "front_end", "release_nodes", "reset_rumble"}));
}

TEST_F(MatchOutcome, TheTalliesCountDefeatsAndDrawsAndWrap) {
    // Each tally is a single byte: one defeat takes 255 round to 0 with no cap, and the draw tally
    // next to it moves from 4 to 5 by its own count alone.
    put_u8(0x8013601A, 255);
    put_u8(0x8013601B, 4);
    run(fn::tally_side0_defeat);
    run(fn::tally_side0_draw);
    EXPECT_EQ(u8(0x8013601A), 0u);
    EXPECT_EQ(u8(0x8013601B), 5u);
}

} // namespace
