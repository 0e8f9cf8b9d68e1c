// The team control screen of scene group T: every cursor move for 4, 6 and 8 entries against a
// column model, flips of an entry's control, confirm and back as a boot reaches the screen, bad
// entry counts and record bytes; and its sprites as tables of control flag, column and chosen
// entry, the marks' scripts restarted only on a move, the count picture and the frames' fade.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// The tests only compare layer_flags: 3 once the screen is entered and still 3 after confirm, 0
// after back. second_pad is written directly, since press() supplies the first controller.
constexpr uint32_t layer_flags = us::frontend::shared::ram::screen_layer_flags.addr, second_pad = 0x801480B0;

// Entry k plays team record n - 1 - k, so an entry's number and its team's differ.
template <typename Put>
void put_competition(Put put_u8, int n) {
    // The entry count sits at byte 0x0A of the header. Only the first n entries and team records
    // are written here, so the bytes of a record past n stay as they were, and a test that relies
    // on one sets it itself.
    put_u8(header + 0x0A, static_cast<uint8_t>(n));
    for (int k = 0; k < n; k++) {
        // With n = 6, entry 0 plays team 5 and entry 5 plays team 0. A routine that took the entry
        // number for the team number would touch the wrong record.
        put_u8(entries + entry_bytes * k, static_cast<uint8_t>(n - 1 - k));
        // Byte 1 of a team record is the control flag: 0 marks a player's team, 1 the other kind.
        // Every entry starts at 1, so a flip first takes it to 0.
        put_u8(teams + team_bytes * (n - 1 - k) + 1, 1);
    }
}
// The lambda captures this, so the macro works only inside a fixture's member functions, where
// put_u8 is reachable.
#define PUT_COMPETITION(n) put_competition([this](uint32_t a, uint8_t v) { put_u8(a, v); }, n)

// Runs the handlers directly, without entering the screen. The set-up routine therefore does not
// fill in the cursor or the count class, and each test writes what its handler reads.
class TeamControl : public us_test::GroupTTest {
protected:
    int8_t cursor() { return static_cast<int8_t>(u8(s44::ram::control_cursor.addr)); }
    // Writes the cursor and the previous cursor alike, so the state before the call holds no
    // pending move.
    void at(int8_t c) {
        put_u8(s44::ram::control_cursor.addr, static_cast<uint8_t>(c));
        put_u8(s44::ram::control_prev_cursor.addr, static_cast<uint8_t>(c));
    }
};

TEST_F(TeamControl, EveryMoveAgainstTheColumnModel) {
    // Entries 0 .. h - 1 form the first column, h .. n - 1 the second; up and down wrap within
    // the column, the other-column move keeps the row.
    enum Move { up, down, across };
    // Indexed by Move, so the order here has to match the enum's.
    const us::routine_id* handler[] = {&s44::fn::team_control_up, &s44::fn::team_control_down,
                                       &s44::fn::team_control_other_column};
    for (int n : {4, 6, 8}) {
        PUT_COMPETITION(n);
        // The count class is 0, 1 or 2 for 4, 6 or 8 entries. It must agree with the entry count
        // just written, because the handlers run here without the set-up that derives it.
        put_u8(s44::ram::control_count_class.addr, static_cast<uint8_t>(n / 2 - 2));
        const int h = n / 2;
        for (int c = 0; c < n; c++) {
            for (Move m : {up, down, across}) {
                SCOPED_TRACE(testing::Message() << "n " << n << " cursor " << c << " move " << m);
                // For n = 6 the column height h is 3, so cursor 4 is column 1, row 1.
                int column = c / h, row = c % h;
                if (m == up) {
                    // Adding h before the modulo keeps the value from going negative: row 0 with h
                    // = 3 gives 2, the last row of the same column.
                    row = (row + h - 1) % h;
                } else if (m == down) {
                    row = (row + 1) % h;
                } else {
                    // There are just two columns, so left and right are the same move and one
                    // handler serves both.
                    column ^= 1;
                }
                at(static_cast<int8_t>(c));
                // A fresh log for each move, so the check below demands exactly one request of
                // sound 257 from this call alone.
                support::SoundRequestLog sounds(fn::request_sound);
                run(*handler[m], 0u, 0u);
                EXPECT_EQ(cursor(), column * h + row);
                EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{257});
            }
        }
    }
    // The six-entry cases spelt out.
    struct Case {
        // These cases are written out by hand, so they do not depend on the column arithmetic
        // above. For six entries, 2 down wraps to 0 and 5 down wraps to 3, never crossing into the
        // other column.
        int8_t from;
        int move;
        int8_t to;
    };
    // The loop above ended with eight entries and class 2, so both the count and the class go back
    // to six entries.
    PUT_COMPETITION(6);
    put_u8(s44::ram::control_count_class.addr, 1);
    for (const Case& c : {Case{2, down, 0}, Case{5, down, 3}, Case{3, up, 5}, Case{4, across, 1}}) {
        at(c.from);
        run(*handler[c.move], 0u, 0u);
        EXPECT_EQ(cursor(), c.to) << "from " << int(c.from);
    }
}

TEST_F(TeamControl, AFlipChangesTheChosenEntrysTeamAndTwoRestoreIt) {
    PUT_COMPETITION(8);
    // Team 7 gets a 0 among the 1s, so a flip that wrote to all records, or set them to one value,
    // would show.
    put_u8(teams + team_bytes * 7 + 1, 0);
    at(5); // entry 5 plays team record 2
    // The first call takes the flag from 1 to 0, the second back to 1, and each requests sound 258
    // once.
    for (uint8_t expected : {0, 1}) {
        support::SoundRequestLog sounds(fn::request_sound);
        run(s44::fn::toggle_entry_control_flag, 0u, 0u);
        EXPECT_EQ(u8(teams + team_bytes * 2 + 1), expected);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{258});
    }
    EXPECT_EQ(u8(teams + team_bytes * 7 + 1), 0) << "other teams stay";
    // Team 5 shares its number with the chosen entry. It would change if the cursor were used as a
    // team number without going through the entry's record.
    EXPECT_EQ(u8(teams + team_bytes * 5 + 1), 1);
}

TEST_F(TeamControl, BadEntryCountsAndRecordBytesEndNamingTheRoutine) {
    // The accepted counts are 4, 6 and 8. The list covers an empty competition, even counts just
    // below and above the range, an odd count inside it, and a byte that is negative when read as
    // signed.
    for (uint8_t n : {0, 2, 5, 10, 0xFC}) {
        SCOPED_TRACE(int(n));
        put_u8(header + 0x0A, n);
        EXPECT_FATAL(run(s44::fn::setup_team_control_screen), 1, "setup_team_control_screen (0x802A84A8): the competition holds");
    }
    PUT_COMPETITION(4);
    for (uint8_t team : {100, 0xFF}) {
        // Only entry 1 gets the bad team number and the cursor is put on it, so the toggle has to
        // reject the byte it reads through the cursor.
        put_u8(entries + entry_bytes * 1, team);
        at(1);
        EXPECT_FATAL(run(s44::fn::toggle_entry_control_flag, 0u, 0u), 1, "toggle_entry_control_flag");
    }
}

// Drives the whole screen frame by frame through press(), with six entries. The stubs are members,
// so they are in place before the constructor body loads the scene group and stay until the test
// ends.
class TeamControlScreen : public us_test::ScreenHarness {
protected:
    TeamControlScreen() {
        // The test's table: A confirms, B goes back, the D-pad moves, Z flips.
        std::vector<us::routine_id> table(15, s44::fn::team_control_no_input);
        table[0] = s44::fn::team_control_confirm;
        table[1] = s44::fn::team_control_back;
        table[2] = s44::fn::team_control_up;
        table[3] = s44::fn::team_control_down;
        table[4] = s44::fn::team_control_other_column;
        table[5] = s44::fn::team_control_other_column;
        table[7] = s44::fn::toggle_entry_control_flag;
        for (uint32_t k = 0; k < table.size(); k++) {
            // Each handler takes 4 bytes, and the table is written before load_group runs. Slots 6
            // and 8 to 14 keep the no-input routine, so those buttons do nothing.
            put_section_u32(s44::section, s44::ram::control_handlers.addr + 4 * k, table[k].addr.vram);
        }
        load_group(fn::load_scene_group_t, {44, 45, 60});
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        PUT_COMPETITION(6);
    }
    int8_t cursor() { return static_cast<int8_t>(u8(s44::ram::control_cursor.addr)); }
    // The 5 - k mapping holds only for the six entries that the constructor puts in.
    uint8_t flag_of_entry(int k) { return u8(teams + team_bytes * (5 - k) + 1); }
    // The log lives for this one press, so the ids returned belong to a single frame.
    std::vector<uint32_t> press_heard(uint16_t pad) {
        support::SoundRequestLog sounds(fn::request_sound);
        press(pad);
        return sounds.ids();
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{us::frontend::shared::fn::queue_screen_files};
    support::RoutineStub lists_b_{fn::queue_file_list_801be480};
    support::RoutineStub lists_c_{us::frontend::shared::fn::queue_file_list_803f0670};
};

TEST_F(TeamControlScreen, MovesAndFlipsThenBackKeepsTheFlags) {
    // Starts from 4 so that the 0 expected after entering can only come from the set-up.
    put_u8(s44::ram::control_cursor.addr, 4);
    enter(s44::fn::enter_team_control_screen);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s44::ram::control_script);
    EXPECT_EQ(road_.screen.calls().back().arg(0), s44::ram::control_screen_data);
    EXPECT_EQ(u8(s44::ram::control_count_class.addr), 1);
    EXPECT_EQ(cursor(), 0) << "the set-up starts on the first entry";
    EXPECT_EQ(u8(layer_flags), 3);
    struct Step {
        uint16_t pad;
        int8_t cursor;
        std::vector<uint32_t> sounds;
    };
    // The path is 0 up to 2 (wrapped), right to 5, down to 3 (wrapped), flip entry 3, left to 0,
    // flip entry 0, then an idle frame. Each step starts from the cursor the last one left, so the
    // order matters.
    const Step steps[] = {
        {us_test::pad_up, 2, {257}},    {us_test::pad_right, 5, {257}}, {us_test::pad_down, 3, {257}},
        {us_test::pad_z, 3, {258}},     {us_test::pad_left, 0, {257}},  {us_test::pad_z, 0, {258}},
        {0, 0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1 << " pad " << s.pad);
        EXPECT_EQ(press_heard(s.pad), s.sounds);
        EXPECT_EQ(cursor(), s.cursor);
        // The previous cursor differs from the cursor only in a frame that moved it. A flip or an
        // idle frame leaves the two equal, and the marks rely on this to know when to restart
        // their scripts.
        EXPECT_EQ(u8(s44::ram::control_prev_cursor.addr) != cursor(), s.pad != 0 && s.pad != us_test::pad_z);
    }
    EXPECT_EQ(flag_of_entry(3), 0);
    EXPECT_EQ(flag_of_entry(0), 0);
    // Entry 1 was never under the cursor when Z was pressed, so it keeps its 1.
    EXPECT_EQ(flag_of_entry(1), 1);
    // Drops what entering and moving recorded, so the list below holds the back press alone.
    events.clear();
    EXPECT_EQ(press_heard(us_test::pad_b), std::vector<uint32_t>{});
    // Back leaves with exit code 0, which is also passed to the successor, and both happen in the
    // frame of the press. Confirm does the same with code 1.
    EXPECT_EQ(events, (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(layer_flags), 0);
    EXPECT_EQ(flag_of_entry(3), 0) << "going back keeps the flips";
    EXPECT_EQ(flag_of_entry(0), 0);
}

TEST_F(TeamControlScreen, EitherControllerWorksItAndConfirmLeavesWithOne) {
    enter(s44::fn::enter_team_control_screen);
    // The first controller stays idle in the next frame, so a cursor move can come only from this
    // word.
    put_u16(second_pad, us_test::pad_down);
    press(0);
    EXPECT_EQ(cursor(), 1) << "the second controller's press";
    // The second controller still holds down. From entry 1, right alone gives 4, down alone 2, and
    // both together 5, so 4 shows that the first controller's press is used by itself.
    press(us_test::pad_right);
    EXPECT_EQ(cursor(), 4) << "the first controller's press wins";
    // Clears the held direction so that the confirm press is the only input left.
    put_u16(second_pad, 0);
    events.clear();
    EXPECT_EQ(press_heard(us_test::pad_a), std::vector<uint32_t>{256});
    const std::string at = "@" + std::to_string(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1" + at, "successor 1" + at}));
    // Confirm leaves the layer flags at 3, unlike back, which sets them to 0.
    EXPECT_EQ(u8(layer_flags), 3);
}

// Runs the sprite routines one at a time on a single sprite, with the drawing calls logged in
// order. Every position table holds distinct values, so a logged coordinate tells which table,
// class and index it was read from.
class TeamControlSprites : public us_test::GroupTSpriteTest {
protected:
    TeamControlSprites() {
        PUT_COMPETITION(6);
        put_u8(s44::ram::control_count_class.addr, 1);
        // The last number is how many arguments are logged. The sprite itself is the first one for
        // the palette, image, place and script calls, and the s() helper supplies it in the
        // expected strings.
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::set_sprite_by_id, "image", 2);
        log_.add_with_args(fn::set_fe_sprite_position, "place", 3);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add_with_args(us::frontend::s17::fn::set_motion_start, "start", 3);
        log_.add_with_args(fn::create_sprite_task, "tree", 1);
        log_.add(fn::update_sprite, "update");
        // Entry positions x 100 c + 10 + i, y 100 c + 50 + i for count class c and entry i; row
        // positions y 100 c + 70 + p, x 20 + p (variant a) and 30 + p (variant c).
        for (uint32_t c = 0; c < 3; c++) {
            for (uint32_t i = 0; i < 8; i++) {
                // Each class takes 16 bytes, eight halfwords, whatever its entry count. Class 1,
                // entry 4 holds x 114 and y 154.
                put_u16(s44::ram::control_entry_x + 16 * c + 2 * i, static_cast<uint16_t>(100 * c + 10 + i));
                put_u16(s44::ram::control_entry_y + 16 * c + 2 * i, static_cast<uint16_t>(100 * c + 50 + i));
            }
            for (uint32_t p = 0; p < 4; p++) {
                // Four halfwords a class here, since a column has at most four rows. The x tables
                // below have no class index: only the height depends on the entry count.
                put_u16(s44::ram::control_row_y + 8 * c + 2 * p, static_cast<uint16_t>(100 * c + 70 + p));
            }
        }
        for (uint32_t p = 0; p < 4; p++) {
            put_u16(s44::ram::control_row_x_a + 2 * p, static_cast<uint16_t>(20 + p));
            put_u16(s44::ram::control_row_x_c + 2 * p, static_cast<uint16_t>(30 + p));
        }
    }
    // Takes the previous cursor separately, so a test can stage a frame in which the cursor has
    // just moved.
    void at(int8_t c, int8_t prev) {
        put_u8(s44::ram::control_cursor.addr, static_cast<uint8_t>(c));
        put_u8(s44::ram::control_prev_cursor.addr, static_cast<uint8_t>(prev));
    }
    void flag_of_entry(int k, uint8_t f) { put_u8(teams + team_bytes * (5 - k) + 1, f); }
};

TEST_F(TeamControlSprites, NameColourAndMarkByFlagColumnAndChoice) {
    const std::string chosen = s("script", {int32_t(s44::ram::control_mark_chosen_script)});
    const std::string plain = s("script", {int32_t(s44::ram::control_mark_plain_script)});
    // Flag 0 gives mark image 14 and flag 1 image 15 in either column. The colour for flag 1 is
    // the same in both columns, while flag 0 has a different blue in each. chosen is true only
    // when the cursor is on this sprite's own entry, so a cursor on the same row of the other
    // column does not count.
    struct Case {
        uint8_t flag;
        bool second;
        int8_t cursor;
        uint8_t red, green, blue;
        int32_t mark;
        bool chosen;
    };
    // Row 1: entry 1 in the first column, entry 4 in the second.
    const Case cases[] = {
        {0, false, 1, 0, 20, 150, 14, true},  {1, false, 1, 215, 0, 20, 15, true},
        {0, false, 4, 0, 20, 150, 14, false}, {0, true, 4, 0, 90, 255, 14, true},
        {1, true, 4, 215, 0, 20, 15, true},   {1, true, 1, 215, 0, 20, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << int(c.flag) << (c.second ? " second" : " first") << " cursor "
                                        << int(c.cursor));
        for (int k = 0; k < 6; k++) {
            // All other entries get the opposite flag, so reading the wrong entry, for instance
            // the one in the same row of the other column, gives the wrong colour and image.
            flag_of_entry(k, static_cast<uint8_t>(1 - c.flag));
        }
        flag_of_entry(c.second ? 4 : 1, c.flag);
        // The row is the same in every case. Which entry it means is settled by the routine: the
        // first-column ones take entry 1, the second-column ones entry 4.
        row(1);
        at(c.cursor, c.cursor);
        // The byte after blue is alpha. An arbitrary 77 shows that the colour routines write three
        // bytes and leave this one alone.
        put_u8(sprite + 0x11, 77);
        const auto& colour_init = c.second ? s44::fn::init_control_colour_second : s44::fn::init_control_colour_first;
        const auto& colour_step = c.second ? s44::fn::step_control_colour_second : s44::fn::step_control_colour_first;
        EXPECT_EQ(script(colour_init), std::vector<std::string>{});
        EXPECT_EQ(std::vector<uint32_t>({u8(sprite + 0x0E), u8(sprite + 0x0F), u8(sprite + 0x10)}),
                  std::vector<uint32_t>({c.red, c.green, c.blue}));
        // Clears red and green again, so the step has to write them itself instead of passing on
        // what the init left.
        put_u32(sprite + 0x0C, 0);
        EXPECT_EQ(step(colour_step), std::vector<std::string>{"update"});
        EXPECT_EQ(std::vector<uint32_t>({u8(sprite + 0x0E), u8(sprite + 0x0F), u8(sprite + 0x10)}),
                  std::vector<uint32_t>({c.red, c.green, c.blue}));
        EXPECT_EQ(u8(sprite + 0x11), 77) << "alpha stays";

        const auto& mark_init = c.second ? s44::fn::init_control_mark_second : s44::fn::init_control_mark_first;
        const auto& mark_step = c.second ? s44::fn::step_control_mark_second : s44::fn::step_control_mark_first;
        const std::string image = s("image", {c.mark});
        // The init starts a script without regard to any move. The step sets the image each frame
        // but restarts the script only when the cursor and the previous cursor differ, as a
        // restart every frame would hold the script at its start.
        EXPECT_EQ(script(mark_init), (std::vector<std::string>{image, c.chosen ? chosen : plain}));
        EXPECT_EQ(step(mark_step), (std::vector<std::string>{image, "update"})) << "no move, no restart";
        // Any differing previous cursor counts as a move, even one that does not concern this
        // mark. With cursor 4 and previous 0, entry 1 is unchosen both before and after, yet its
        // plain script is started again.
        at(c.cursor, static_cast<int8_t>(c.cursor == 0 ? 2 : 0));
        EXPECT_EQ(step(mark_step), (std::vector<std::string>{image, c.chosen ? chosen : plain, "update"}));
    }
}

TEST_F(TeamControlSprites, AFlipShowsInTheNextFrame) {
    row(0);
    at(0, 0);
    flag_of_entry(0, 1);
    step(s44::fn::step_control_mark_first);
    step(s44::fn::step_control_colour_first);
    EXPECT_EQ(u8(sprite + 0x0E), 215);
    run(s44::fn::toggle_entry_control_flag, 0u, 0u);
    // The flip leaves the cursor alone, so the image goes from 15 to 14 without a script restart.
    EXPECT_EQ(step(s44::fn::step_control_mark_first), (std::vector<std::string>{s("image", {14}), "update"}));
    step(s44::fn::step_control_colour_first);
    // Blue is 150 for flag 0 in the first column and 20 for flag 1.
    EXPECT_EQ(u8(sprite + 0x10), 150);
}

TEST_F(TeamControlSprites, CountPictureForThePlayerTeams) {
    put_u32(0x800797FC, 0x80200000); // image group 128's entries
    for (uint32_t m = 0; m <= 8; m++) {
        // Picture numbers are spaced by three so that they cannot be mistaken for the count
        // itself.
        put_u16(s44::ram::control_count_pictures + 2 * m, static_cast<uint16_t>(30 + 3 * m));
    }
    // Team 6 is flagged as a player's but lies beyond the six entries. Counting it would make
    // every expected m one too small.
    put_u8(teams + team_bytes * 6 + 1, 0); // past the six records: not counted
    struct Case {
        std::vector<int> player_teams;
        uint32_t m;
    };
    const Case cases[] = {{{}, 0}, {{0}, 1}, {{5, 2}, 2}, {{0, 1, 2, 3, 4, 5}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        for (int t = 0; t < 6; t++) {
            put_u8(teams + team_bytes * t + 1, 1);
        }
        for (int t : c.player_teams) {
            put_u8(teams + team_bytes * t + 1, 0);
        }
        // An image entry is 12 bytes. Two player teams give picture 36, which is 432 bytes past
        // the start of the group.
        const uint32_t expected = 0x80200000 + 12 * (30 + 3 * c.m);
        EXPECT_EQ(script(s44::fn::init_control_count_image), std::vector<std::string>{});
        EXPECT_EQ(u32(sprite + 0x14), expected);
        // Wiped so that the step must work out the pointer again from the current flags.
        put_u32(sprite + 0x14, 0);
        EXPECT_EQ(step(s44::fn::step_control_count_image), std::vector<std::string>{}) << "no update";
        EXPECT_EQ(u32(sprite + 0x14), expected);
    }
}

TEST_F(TeamControlSprites, CursorAndFramesStandAtTheEntryPositions) {
    at(4, 4);
    EXPECT_EQ(script(s44::fn::place_control_cursor), std::vector<std::string>{s("place", {114, 154})});
    // The step places the sprite by the current cursor, 2, and not by the previous one, 4.
    at(2, 4);
    EXPECT_EQ(step(s44::fn::step_control_cursor), std::vector<std::string>{s("place", {112, 152})});

    // For the frames the row number is the entry number itself, running through both columns: 3 is
    // the first entry of the second column.
    row(3);
    put_u8(sprite + 0x11, 200);
    at(3, 3);
    // The last palette argument is 85 while the cursor is on this entry and 84 otherwise. The
    // image and the position are set by the init alone, and the steps below only repeat the
    // palette.
    EXPECT_EQ(script(s44::fn::init_control_entry_frame),
              (std::vector<std::string>{s("image", {5}), s("palette", {34, 85}), s("place", {113, 153})}));
    EXPECT_EQ(u8(sprite + 0x11), 0);
    at(1, 3);
    std::vector<int> alphas;
    // Alpha rises by 4 a frame from 0: 63 steps give 252, and the 64th would reach 256, which does
    // not fit a byte, so it stops at 255.
    for (int f = 0; f < 64; f++) {
        EXPECT_EQ(step(s44::fn::step_control_entry_frame), std::vector<std::string>{s("palette", {34, 84})});
        alphas.push_back(u8(sprite + 0x11));
    }
    EXPECT_EQ(alphas[0], 4);
    EXPECT_EQ(alphas[62], 252);
    EXPECT_EQ(alphas[63], 255) << "opaque after 64 frames";
    // One more step shows that the limit holds. Without it, 255 + 4 would wrap to 3 and the frame
    // would turn nearly invisible.
    step(s44::fn::step_control_entry_frame);
    EXPECT_EQ(u8(sprite + 0x11), 255);
}

TEST_F(TeamControlSprites, RowPlacementAndTreesByCountClass) {
    const std::string m = std::to_string(int32_t(motion));
    struct Case {
        uint8_t count_class;
        int16_t p;
        int32_t y;
    };
    // The heights follow 100 c + 70 + p, so class 1, row 2 stands at 172. Class and row differ in
    // each case, which exposes a swap of the two indices.
    for (const Case& c : {Case{0, 1, 71}, Case{1, 2, 172}, Case{2, 3, 273}}) {
        SCOPED_TRACE(int(c.count_class));
        put_u8(s44::ram::control_count_class.addr, c.count_class);
        row(c.p);
        EXPECT_EQ(script(s44::fn::place_control_row_a), std::vector<std::string>{s("place", {20 + c.p, c.y})});
        EXPECT_EQ(script(s44::fn::place_control_row_c), std::vector<std::string>{s("place", {30 + c.p, c.y})});
        // Variants b and d start a motion at the fixed x 36 and 169 instead of placing the sprite
        // from an x table. The call takes the motion's address, not the sprite's, so the expected
        // string is built by hand.
        EXPECT_EQ(script(s44::fn::place_control_row_b),
                  std::vector<std::string>{"start(" + m + ",36," + std::to_string(c.y) + ")"});
        EXPECT_EQ(script(s44::fn::place_control_row_d),
                  std::vector<std::string>{"start(" + m + ",169," + std::to_string(c.y) + ")"});
        EXPECT_EQ(script(s44::fn::create_control_list_sprites),
                  std::vector<std::string>{"tree(" + std::to_string(int32_t(s44::ram::control_list_scripts[c.count_class])) + ")"});
    }
    // A non-zero value first, so the 0 below has to come from the routine.
    put_u16(ram::fe_stage.addr, 9);
    script(s44::fn::clear_script_signal_c);
    EXPECT_EQ(u16(ram::fe_stage.addr), 0);
}

} // namespace
