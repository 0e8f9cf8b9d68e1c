// The competition progress screen: the set-up as a table of match modes, team counts, matchdays
// and played flags; the tournament block's search and clamp (also for a team count below 4);
// the pad rule of match mode 8; and, as a boot reaches it, the block moving up and down with no
// sound at either end, the eight-team table's rows and columns, other team counts ignoring the
// D-pad, and both exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "progress_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace s42 = us::screens::s42;
namespace ram = us_test::ram;
using us_test::comp_header;

// RAM halfwords are read unsigned, but a block start can step below zero: 0xFFFC has to compare as
// -4, not 65532.
int16_t s16(uint16_t v) { return static_cast<int16_t>(v); }

// One row of the set-up table. The fields from mode to entrant_at are put in place before the
// set-up runs, and those from matchday on are what RAM and the stubs must show afterwards.
struct SetupCase {
    uint8_t mode;
    int8_t teams;
    int8_t round;
    uint32_t played;
    int32_t category;
    int entrant_at; // the first pairing byte whose team has an entrant record, -1 none
    int8_t matchday;
    // In match mode 8 this is round * (teams / 2) + played: 8 teams, round 3 and 2 played give 3 *
    // 4 + 2 = 14. In the other modes the rows expect 77, the value put there before each run,
    // which shows that the set-up left it alone.
    int16_t matches_played;
    // In the league rows this grows by one for each two teams above four: 4, 6 and 8 teams give 0,
    // 1 and 2. The tournament rows expect 0 whatever the team count.
    int8_t totals_column;
    int16_t cup_view_start;
    uint8_t two_rows_after;
    // Picks the clip rectangle expected: true for the smaller one, x 165 to 267 and y 108 to 182,
    // which goes with the tournament and the four-team table; false for the larger one of the
    // tables that have 6 or 8 teams.
    bool fixed;
};

// Runs the set-up routine alone, with its callees stubbed. The stubs are declared below the
// constructor but are built before its body runs, so the body can already give them their answers.
class ProgressSetup : public us_test::ProgressTest {
protected:
    ProgressSetup() {
        // The lambda reads played_ at the time of the call, so a table row only has to change the
        // member and the stub need not be set again.
        count_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(played_); });
        // Only the team at pairing byte entrant_at_ gets a record number, 3; any other gets 0x80.
        // Both sides are narrowed to a signed byte because the ids wrap past 127: 100 + 28 is
        // stored as -128. With entrant_at_ at -1 the wanted id is 99, which the list does not
        // hold, so no team matches.
        lookup_.does([this](uint8_t*, recomp_context* c) {
            c->r2 = static_cast<int8_t>(c->r4) == static_cast<int8_t>(100 + entrant_at_) ? 3 : 0x80;
        });
        pairings_.returns(8);
        own_team_.returns(0x42);
        // Byte k of the pairing list holds id 100 + k, so an id tells its own position. Forty
        // entries are more than the 32 teams of the largest row.
        std::vector<int8_t> list;
        for (int k = 0; k < 40; k++) {
            list.push_back(static_cast<int8_t>(100 + k));
        }
        pairs(list);
    }
    uint32_t played_ = 0;
    int entrant_at_ = -1;
    us_test::ScreenRoadStubs road_;
    support::RoutineStub count_{fn::count_set_bytes_8017bebe};
    support::RoutineStub lookup_{fn::lookup_1240_record_by_id};
    support::RoutineStub pairings_{fn::get_round_match_count};
    support::RoutineStub own_team_{fn::get_1240_record_434_byte};
    support::RoutineStub cup_pairs_{fn::call_func_801F551C_on_130a6e};
    support::RoutineStub league_pairs_{fn::build_round_pairings};
    support::RoutineStub clear_{fn::clear_words_800c0294};
    support::RoutineStub meshes_{fn::setup_grid_meshes};
    support::RoutineStub clip_{fn::set_clip_window};
    support::RoutineStub entry_{fn::begin_screen_entry};
};

TEST_F(ProgressSetup, MatchdayCountsBlockAndRectangleFollowTheModeAndHeader) {
    // The tournament start is the entrant's position rounded down to a multiple of 4, then held
    // between 0 and teams - 4. Position 9 gives 8; position 14 of 16 gives 12, just at the upper
    // bound. With 2 teams, position 5 gives 4, the upper bound makes it -2 and the lower bound 0.
    // Taken the other way round, the bounds would leave -2. Without an entrant the start of 20
    // stays, being below 28.
    const SetupCase cases[] = {
        // Match mode 8: a matchday counts once one of its matches is played.
        {8, 8, 3, 2, 0, -1, 3, 14, 2, 20, 0, false},
        {8, 8, 3, 0, 0, -1, 2, 12, 2, 20, 0, false},
        {8, 4, 0, 0, 0, -1, -1, 0, 0, 20, 0, true},
        {8, 6, 5, 1, 0, -1, 5, 16, 1, 20, 0, false},
        // A league outside mode 8 keeps the match count of the last visit.
        {6, 8, 4, 0, 0, -1, 4, 77, 2, 20, 0, false},
        // The tournament: two rows unless the category pairs, the entrant's block clamped.
        {7, 32, 2, 0, 2, 9, 2, 77, 0, 8, 1, true},
        {13, 16, 1, 0, 3, 14, 1, 77, 0, 12, 0, true},
        {7, 32, 2, 0, 1, 15, 2, 77, 0, 12, 1, true},
        {7, 32, 2, 0, 1, -1, 2, 77, 0, 20, 1, true},
        // A team count below 4: the upper bound -2 is taken first, then the lower bound 0.
        {13, 2, 1, 0, 0, 5, 1, 77, 0, 0, 1, true},
    };
    // The rows share one fixture, so RAM and the stubs' call logs carry over from row to row. That
    // is why each pass writes its starting values again and looks at the latest calls.
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", " << int(c.teams) << " teams, round " << int(c.round)
                                        << ", played " << c.played << ", category " << c.category);
        header(c.mode, c.teams, 0, c.round);
        category = c.category;
        played_ = c.played;
        entrant_at_ = c.entrant_at;
        // The starting values differ from what a reset would leave, so a field the set-up clears
        // can be told from one it keeps. Zeros here would let the checks for cleared scrolls pass
        // even if nothing were written.
        put_u16(s42::ram::matches_played.addr, 77);
        put_u16(s42::ram::cup_view_start.addr, 20);
        put_u16(s42::ram::grid_column_scroll.addr, 2);
        put_u16(s42::ram::grid_row_scroll.addr, 1);
        put_u8(s42::ram::progress_spare_byte.addr, 9);
        put_u8(us_test::highlighted_id, 0);
        // The log still holds the calls of earlier rows, so this count is the index of the first
        // call this row makes.
        const size_t pair_calls = cup_pairs_.call_count();
        run(s42::fn::progress_screen_setup);
        EXPECT_EQ(static_cast<int8_t>(u8(s42::ram::progress_matchday.addr)), c.matchday);
        EXPECT_EQ(s16(u16(s42::ram::matches_played.addr)), c.matches_played);
        EXPECT_EQ(static_cast<int8_t>(u8(s42::ram::totals_column.addr)), c.totals_column);
        EXPECT_EQ(s16(u16(s42::ram::cup_view_start.addr)), c.cup_view_start);
        EXPECT_EQ(u8(comp_header + 0x16), c.two_rows_after);
        // The three values are ORed together, so the result is 0 only if both scrolls and the
        // spare byte were cleared.
        EXPECT_EQ(u16(s42::ram::grid_column_scroll.addr) | u16(s42::ram::grid_row_scroll.addr) | u8(s42::ram::progress_spare_byte.addr), 0);
        EXPECT_EQ(u8(s42::ram::arrow_last_start.addr), 0xFF);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u16(0x8013DF14), 1);
        // 0x42 is the own-team stub's answer. It must reach the highlighted id outside match mode
        // 8, while in mode 8 the 0 written before the run has to remain.
        EXPECT_EQ(u8(us_test::highlighted_id), c.mode == 8 ? 0 : 0x42);
        const bool cup = c.mode == 7 || c.mode == 13;
        EXPECT_EQ(road_.sprites.calls().back().arg(0), cup ? s42::ram::cup_view_graphic : s42::ram::league_view_graphic);
        if (cup) {
            // An ASSERT, because the next line indexes the log at this position and would read
            // past its end if the row had made no call.
            ASSERT_GT(cup_pairs_.call_count(), pair_calls);
            // Category 3 asks for pairings with 0 in place of the matchday: the 16-team row is at
            // matchday 1 yet passes 0, while the category 2 row passes its matchday, 2.
            EXPECT_EQ(cup_pairs_.calls()[pair_calls].arg(0), c.category == 3 ? 0u : uint32_t(c.matchday));
        }
        const auto rect = clip_.calls().back().args<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>();
        EXPECT_EQ(rect, c.fixed ? std::make_tuple(uint8_t{0}, uint16_t{165}, uint16_t{108}, uint16_t{267}, uint16_t{182})
                                : std::make_tuple(uint8_t{0}, uint16_t{137}, uint16_t{86}, uint16_t{294}, uint16_t{200}));
        EXPECT_EQ(entry_.calls().back().arg(0), s42::fn::progress_screen_frame_step.addr.vram);
        EXPECT_EQ(entry_.calls().back().arg(1), 40u);
        // Both counts run over all rows so far, so their staying equal means that each row adds as
        // many clears as mesh set-ups.
        EXPECT_EQ(meshes_.call_count(), clear_.call_count());
    }
}

// The screen as a boot reaches it.
class ProgressRoad : public us_test::ScreenHarness {
protected:
    // The handler table is written before the group is loaded. Its order ties each button to a
    // routine: confirm, back, up, down, left, right and an empty one, and the presses in the tests
    // rely on it.
    ProgressRoad() {
        us::install_routines(us::section_routines(s42::section));
        put_handlers(s42::section, s42::ram::progress_handlers.addr,
                     {s42::fn::progress_screen_confirm, s42::fn::progress_screen_back, s42::fn::progress_scroll_up,
                      s42::fn::progress_scroll_down, s42::fn::progress_scroll_left, s42::fn::progress_scroll_right,
                      s42::fn::empty_handler_1});
        load_group(fn::load_scene_group_s, {41, 42, 43});
        note_calls(sound_257_, "257");
        note_calls(sound_256_, "256");
        note_calls(side_bytes_, "side bytes");
        // Read at each call, so a test can change the category while the screen is running.
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = category_value; });
        // Only team id 5 has a record, number 0; 0x80 stands for none.
        lookup_.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<int8_t>(c->r4) == 5 ? 0 : 0x80; });
        pairings_.returns(16);
    }
    void header(uint8_t mode, int8_t teams) {
        put_u8(ram::match_mode.addr, mode);
        put_u8(comp_header + 0x0A, static_cast<uint8_t>(teams));
        put_u8(comp_header + 0x01, 2);
    }
    int16_t start() const { return s16(u16(s42::ram::cup_view_start.addr)); }
    int16_t rows() const { return s16(u16(s42::ram::grid_row_scroll.addr)); }
    int16_t columns() const { return s16(u16(s42::ram::grid_column_scroll.addr)); }
    // Counts the scroll sounds since events was last cleared. Entries read "label@frame", and
    // rfind at position 0 is a prefix test, so "257@12" counts while the confirm sound's "256@12"
    // does not.
    size_t sounds() const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("257@", 0) == 0; }));
    }

    int32_t category_value = 1;
    us_test::ScreenRoadStubs road_;
    support::RoutineStub files_a_{us::frontend::shared::fn::queue_screen_files};
    support::RoutineStub files_b_{fn::queue_file_list_801be480};
    support::RoutineStub files_c_{us::frontend::shared::fn::queue_file_list_803f0670};
    support::RoutineStub clear_{fn::clear_words_800c0294};
    support::RoutineStub meshes_{fn::setup_grid_meshes};
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub lookup_{fn::lookup_1240_record_by_id};
    support::RoutineStub pairings_{fn::get_round_match_count};
    support::RoutineStub own_team_{fn::get_1240_record_434_byte};
    support::RoutineStub count_{fn::count_set_bytes_8017bebe};
    support::RoutineStub cup_pairs_{fn::call_func_801F551C_on_130a6e};
    support::RoutineStub league_pairs_{fn::build_round_pairings};
    support::RoutineStub sound_257_{fn::request_sound_257};
    support::RoutineStub sound_256_{fn::request_sound_256};
    support::RoutineStub side_bytes_{fn::update_mode8_side_bytes};
};

TEST_F(ProgressRoad, TheTournamentBlockMovesFourAtATimeAndStopsSilentlyAtBothEnds) {
    header(7, 32);
    // The entrant's team sits at pairing byte 5: the block of 4.
    for (uint32_t k = 0; k < 32; k++) {
        // The other bytes run from 40 to 71 and so never equal 5, which leaves position 5 as the
        // only match. Rounded down to a multiple of 4 it gives block 4.
        put_u8(us_test::pairing_list + k, static_cast<uint8_t>(k == 5 ? 5 : 40 + k));
    }
    enter_until(s42::fn::progress_screen_entry, s42::fn::progress_screen_frame_step);
    EXPECT_EQ(start(), 4);
    frames(1);
    EXPECT_EQ(u8(s42::ram::cup_view_max.addr), 28) << "mode 7 outside the groups";
    events.clear();
    press(us_test::pad_up);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(sounds(), 1u);
    const size_t builds = cup_pairs_.call_count();
    press(us_test::pad_up);
    EXPECT_EQ(start(), 0) << "clamped after the handler";
    EXPECT_EQ(sounds(), 1u) << "no sound at 0";
    EXPECT_EQ(cup_pairs_.call_count(), builds) << "the builder ignores the block -4";
    // Seven presses lead from 4 to 28, the last block of 32 teams (32 - 4). With the one move up
    // before them they make the 8 sounds expected below.
    for (int16_t expected = 4; expected <= 28; expected += 4) {
        press(us_test::pad_down);
        EXPECT_EQ(start(), expected);
    }
    EXPECT_EQ(sounds(), 8u);
    press(us_test::pad_down);
    EXPECT_EQ(start(), 28);
    EXPECT_EQ(sounds(), 8u) << "no sound at the last block";
    // Left and right move nothing with 32 teams.
    press(us_test::pad_left);
    press(us_test::pad_right);
    EXPECT_EQ(columns(), 0);
    EXPECT_EQ(sounds(), 8u);
    // The groups of mode 7 run to block 44.
    category_value = 2;
    // The limit follows the category on each frame, so one frame is enough for the change to show.
    // The header still says 32 teams, so 44 comes from the category and not from teams - 4.
    frames(1);
    EXPECT_EQ(u8(s42::ram::cup_view_max.addr), 44);
}

TEST_F(ProgressRoad, AnEightTeamTableScrollsRowsAndColumnsFromZeroToTwo) {
    header(6, 8);
    enter_until(s42::fn::progress_screen_entry, s42::fn::progress_screen_frame_step);
    events.clear();
    // The position expected after the press, and the sounds heard since the start of the list, not
    // for this press alone.
    struct Step {
        uint16_t pad;
        int16_t rows, columns;
        size_t sounds;
    };
    // Each step starts where the one before ended. Of the 12 presses 8 move the table; the other 4
    // push against an end, one for each direction, and leave the sound count as it was: the third
    // down keeps row 2 and 2 sounds.
    const Step steps[] = {
        {us_test::pad_up, 0, 0, 0},    {us_test::pad_down, 1, 0, 1},  {us_test::pad_down, 2, 0, 2},
        {us_test::pad_down, 2, 0, 2},  {us_test::pad_left, 2, 0, 2},  {us_test::pad_right, 2, 1, 3},
        {us_test::pad_right, 2, 2, 4}, {us_test::pad_right, 2, 2, 4}, {us_test::pad_up, 1, 2, 5},
        {us_test::pad_left, 1, 1, 6},  {us_test::pad_up, 0, 1, 7},    {us_test::pad_left, 0, 0, 8},
    };
    for (const Step& s : steps) {
        press(s.pad);
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(columns(), s.columns);
        EXPECT_EQ(sounds(), s.sounds);
    }
}

TEST_F(ProgressRoad, OtherTeamCountsIgnoreTheDpadAndBothExitsLeave) {
    for (const int8_t teams : {int8_t{4}, int8_t{6}}) {
        SCOPED_TRACE(int(teams));
        header(8, teams);
        enter_until(s42::fn::progress_screen_entry, s42::fn::progress_screen_frame_step);
        events.clear();
        for (const uint16_t pad : {us_test::pad_down, us_test::pad_right, us_test::pad_up, us_test::pad_left}) {
            press(pad);
        }
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(columns(), 0);
        EXPECT_EQ(sounds(), 0u);
    }
    // This acts on the six-team visit that the loop left open.
    press(us_test::pad_a);
    // The exit stub runs the successor at once, before the handler goes on.
    const std::string at = "@" + std::to_string(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"256" + at, "exit 1" + at, "successor 1" + at, "side bytes" + at}));
    // Confirm has left the screen, so it is entered again before back can be tried, this time
    // outside match mode 8.
    header(6, 8);
    enter_until(s42::fn::progress_screen_entry, s42::fn::progress_screen_frame_step);
    events.clear();
    press(us_test::pad_b);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    const std::string back_at = "@" + std::to_string(frame);
    // Back takes exit 0 without the 256 sound that confirm makes. The side bytes are updated last
    // on both roads, after the successor has run.
    EXPECT_EQ(events, (std::vector<std::string>{"exit 0" + back_at, "successor 0" + back_at, "side bytes" + back_at}));
}

TEST_F(ProgressRoad, InMatchModeEightASideChosenAloneTakesOnlyItsController) {
    header(8, 8);
    constexpr uint32_t second_pad = 0x801480B0;
    enter_until(s42::fn::progress_screen_entry, s42::fn::progress_screen_frame_step);
    events.clear();
    // Both controllers: the second acts while the first presses none of A, B and the D-pad.
    put_u16(second_pad, us_test::pad_down);
    press(0);
    EXPECT_EQ(rows(), 1);
    put_u16(second_pad, us_test::pad_down);
    // L is none of the buttons that give the first controller precedence, so the second one's Down
    // still counts and moves the table from row 1 to row 2.
    press(us_test::pad_l);
    EXPECT_EQ(rows(), 2);
    put_u16(second_pad, 0);
    // Side 1 alone (side byte 0 is 0): its controller is channel 2; controller 1 does nothing.
    put_u8(0x8013087D, 8);
    put_u8(ram::mode8_side_bytes.addr, 0);
    put_u8(0x80130860, 2);
    // Up is the telling button here: from row 2, the last one, it would move to row 1 if
    // controller 1 were obeyed, whereas an ignored Down would look the same as one stopped at the
    // end.
    press(us_test::pad_up);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(static_cast<int8_t>(u8(ram::current_side.addr)), 1);
    // The button records stand 28 bytes apart, so channel 2 is at +56. The same Up that did
    // nothing on controller 1 now moves the table from row 2 to row 1.
    put_u16(ram::pressed_buttons + 28 * 2, us_test::pad_up);
    press(0);
    EXPECT_EQ(rows(), 1);
    put_u16(ram::pressed_buttons + 28 * 2, 0);
}

} // namespace
