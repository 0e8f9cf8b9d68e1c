// The fixture screen's row sprites: entry labels (the fixed picture with palette 84 or the
// entry's own with 85) by mode and control, row marks by mode and flags (the row's build clears
// a stale computer-only flag), team picture tints, the emblems on the row's teams as the list
// pages, and the cursor's alpha swinging between 25 and 157 by 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// First byte of the team records, read by the routines outside mode 8 as the user's own team.
constexpr uint32_t user_team = ram::team_records.addr;

class FixtureRows : public us_test::GroupTSpriteTest {
protected:
    // Builds a small competition in which each number can be traced back: slot s holds entry id 10
    // + s, that entry sits at index s, and its team is 70 + s. A wrong slot, index or team
    // therefore gives a different value in the results.
    FixtureRows() {
        put_u32(s44::ram::fixture_list_ptr.addr, slots);
        put_u8(header + 0x0A, 4);
        // Entries 0-3 with ids 10-13; entry id e plays team 60 + e.
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(entries + entry_bytes * i + 3, static_cast<uint8_t>(10 + i));
            put_u8(teams + team_bytes * (10 + i), static_cast<uint8_t>(70 + i));
        }
        // Row 0: 10 v 11, row 1: 12 v 13.
        for (uint32_t s = 0; s < 4; s++) {
            put_u8(slots + s, static_cast<uint8_t>(10 + s));
        }
        put_u32(0x800796C8, 0x80200000);        // group 51
        put_u32(ram::image_group_table + 4 * 7, 0x80210000); // group 7
        // Each entry has a pair of halfwords, image group and first image. Entry k uses group 7
        // from image 10k, with the away picture one further on, so entry 3 away is image 31.
        for (uint32_t k = 0; k < 4; k++) {
            put_u16(s44::ram::fixture_entry_pictures + 4 * k, 7);
            put_u16(s44::ram::fixture_entry_pictures + 4 * k + 2, static_cast<uint16_t>(10 * k));
        }
        // Replaces the search for an entry by its id: ids 10 to 13 become indexes 0 to 3.
        find_.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = static_cast<uint32_t>(ctx->r4) - 10; });
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::set_sprite_by_id, "image", 2);
        log_.add_with_args(us::frontend::shared::fn::set_sprite_image_group10, "picture", 2);
        log_.add_with_args(fn::set_fe_sprite_position, "place", 3);
        log_.add(fn::update_sprite, "update");
        // Fills the first set of row heights with 100, 120, 140 and 160, the y values the
        // placements below are checked against.
        for (uint32_t p = 0; p < 4; p++) {
            put_u16(s44::ram::fixture_row_y + 8 * 0 + 2 * p, static_cast<uint16_t>(100 + 20 * p));
        }
    }
    // Sets the computer flag of a team record. The argument is the entry id, 10 to 13, not its
    // index.
    void cpu(uint8_t entry, uint8_t flag) { put_u8(teams + team_bytes * entry + 1, flag); }
    support::RoutineStub find_{fn::find_1240_record_by_id};
};

TEST_F(FixtureRows, LabelsByModeAndControl) {
    struct Case {
        uint8_t mode;
        int16_t p, first;
        bool away;
        uint8_t cpu_flag, user;
        uint32_t image;
        int32_t palette;
    };
    // The slot is 2 x row + 1 for away. In mode 7 with first row 1 the home slot is 2, so id 12,
    // team 72 and image 20; in mode 8 the first row is ignored, so p 1 away is slot 3 even with
    // first row 5. The fixed picture is image 5 of its group, at offset 60.
    const Case cases[] = {
        {8, 0, 0, false, 1, 0, 0x80200000 + 60, 84},     // a computer's team in mode 8
        {8, 0, 0, false, 0, 0, 0x80210000 + 0, 85},      // a player's: entry 0's picture
        {8, 1, 5, true, 0, 0, 0x80210000 + 12 * 31, 85}, // away: the next picture; mode 8 does not scroll
        {7, 0, 1, false, 0, 72, 0x80210000 + 12 * 20, 85}, // scrolled to row 1, the user's team
        {7, 0, 1, true, 0, 72, 0x80200000 + 60, 84},       // not the user's team
        {13, 0, 0, false, 1, 70, 0x80210000, 85},          // the computer flag does not count outside mode 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " p " << c.p << " first " << c.first
                                        << (c.away ? " away" : " home"));
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(first_row, static_cast<uint16_t>(c.first));
        put_u8(user_team, c.user);
        // All four teams get the same flag, so the result does not depend on which of them the
        // routine looks at.
        for (uint8_t e = 10; e < 14; e++) {
            cpu(e, c.cpu_flag);
        }
        row(c.p);
        const us::routine_id& init = c.away ? s44::fn::init_fixture_away_name : s44::fn::init_fixture_home_name;
        const us::routine_id& st = c.away ? s44::fn::step_fixture_away_name : s44::fn::step_fixture_home_name;
        EXPECT_EQ(script(init), std::vector<std::string>{s("palette", {9, c.palette})});
        EXPECT_EQ(u32(sprite + 0x14), c.image);
        // The step chooses palette and picture again by the same rule as the init routine, then
        // updates the sprite.
        EXPECT_EQ(step(st), (std::vector<std::string>{s("palette", {9, c.palette}), "update"}));
        EXPECT_EQ(u32(sprite + 0x14), c.image);
    }
}

TEST_F(FixtureRows, RowMarksByModeAndFlags) {
    struct Case {
        uint8_t mode;
        uint8_t home_cpu, away_cpu, fixture_flag, user;
        std::vector<std::string> init, step;
        uint8_t flag_after, visible;
    };
    const std::string place = "place(" + std::to_string(int32_t(sprite)) + ",24,120)";
    // In mode 8 the mark is visible only when both teams are the computer's, and image 39 also
    // needs the fixture's flag; otherwise it is 40. In mode 7 the mark is visible because team 73,
    // the user's, plays in this row, and the flag is left alone. The mode 13 case sets no image
    // and stays hidden.
    const Case cases[] = {
        {8, 1, 1, 1, 0, {s("image", {39}), place}, {s("image", {39}), "update"}, 1, 1},
        {8, 0, 1, 1, 0, {s("image", {40}), place}, {s("image", {40}), "update"}, 0, 0}, // stale flag cleared
        {8, 1, 1, 0, 0, {s("image", {40}), place}, {s("image", {40}), "update"}, 0, 1},
        {8, 1, 0, 0, 0, {s("image", {40}), place}, {s("image", {40}), "update"}, 0, 0},
        {7, 1, 1, 1, 73, {s("image", {40}), place}, {s("image", {40}), "update"}, 1, 1}, // the user's team away
        {13, 0, 0, 1, 99, {place}, {"update"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " cpu " << int(c.home_cpu) << int(c.away_cpu)
                                        << " flag " << int(c.fixture_flag) << " user " << int(c.user));
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(first_row, 0);
        put_u8(user_team, c.user);
        row(1);
        cpu(12, c.home_cpu);
        cpu(13, c.away_cpu);
        // The flags lie one byte per fixture from header + 0x1A; this is the one for row 1, where
        // entries 12 and 13 meet.
        put_u8(header + 0x1A + 1, c.fixture_flag);
        // The init routine must run before the step, since it is what clears a stale flag: in the
        // second case the step already finds 0 and asks for image 40.
        EXPECT_EQ(script(s44::fn::init_fixture_row_mark), c.init);
        EXPECT_EQ(u8(header + 0x1A + 1), c.flag_after);
        // Neither 0 nor 1, so the visible byte checked below must have been written by the step.
        put_u8(sprite + 4, 7);
        EXPECT_EQ(step(s44::fn::step_fixture_row_mark), c.step);
        EXPECT_EQ(u8(sprite + 4), c.visible);
    }
}

TEST_F(FixtureRows, TeamPictureTints) {
    struct Case {
        uint8_t mode;
        uint8_t cpu_flag, user;
        uint8_t blue;
        bool picture_again;
    };
    // Blue 0 with red and green at 255 gives a yellow tint, which marks a player's team in mode 8
    // and the user's team in the other modes. Computer flag and user team are set against each
    // other in the second and third cases, so each mode is seen to follow its own rule.
    const Case cases[] = {{8, 0, 0, 0, false}, {8, 1, 70, 255, false}, {7, 1, 70, 0, true}, {13, 0, 71, 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " cpu " << int(c.cpu_flag) << " user " << int(c.user));
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(first_row, 0);
        put_u8(user_team, c.user);
        cpu(10, c.cpu_flag);
        row(0);
        EXPECT_EQ(script(s44::fn::init_fixture_home_flag), std::vector<std::string>{s("picture", {70})});
        // Clears the bytes at 0x0C to 0x0F, so the two 255 values checked below are written by the
        // step and not left from the init routine.
        put_u32(sprite + 0x0C, 0);
        std::vector<std::string> expected;
        // Outside mode 8 the step asks for the picture again, as the team in a row changes when
        // the list scrolls.
        if (c.picture_again) {
            expected.push_back(s("picture", {70}));
        }
        expected.push_back("update");
        EXPECT_EQ(step(s44::fn::step_fixture_home_flag), expected);
        EXPECT_EQ(u8(sprite + 0x0E), 255);
        EXPECT_EQ(u8(sprite + 0x0F), 255);
        EXPECT_EQ(u8(sprite + 0x10), c.blue);
    }
}

TEST_F(FixtureRows, EmblemsFollowTheRowsTeamsAsTheListPages) {
    support::CallLog objects;
    // The creation stub returns this address as the new object, so the test can look at the field
    // written into it and expect the same address to be registered.
    objects.add_with_args(us::frontend::shared::fn::create_record_screen_object, "create", 3, 0x80390000);
    objects.add_with_args(us::frontend::shared::fn::rebind_record_screen_object, "rebind", 3);
    objects.add_with_args(fn::add_object_entry_800a789c, "register", 1);
    put_u8(ram::match_mode.addr, 7);
    row(0);
    // Row 0 with first row 1 shows the second fixture, whose away side is slot 3, team 73.
    put_u16(first_row, 1);
    EXPECT_EQ(run<int32_t>(s44::fn::init_fixture_away_emblem, sprite, motion), 0);
    EXPECT_EQ(u16(0x80390000 + 0x94), 255);
    const auto& create = objects.take();
    const std::string sp = std::to_string(int32_t(sprite));
    EXPECT_EQ(create, (std::vector<std::string>{"create(" + sp + ",0,73)", "register(" + std::to_string(int32_t(0x80390000)) + ")"}));
    // Back at first row 0 the home side is slot 0, team 70. The step rebinds the existing object
    // and neither creates nor registers another.
    put_u16(first_row, 0);
    run(s44::fn::step_fixture_home_emblem, 0u, sprite);
    EXPECT_EQ(objects.take(), std::vector<std::string>{"rebind(" + sp + ",0,70)"});
    EXPECT_EQ(run<uint32_t>(s44::fn::get_fixture_list_team_id, 3), 73u);
}

TEST_F(FixtureRows, CursorAlphaSwingsBetween25And157) {
    // Gives the placement's arguments as numbers, where the fixture's log holds them as text.
    support::RoutineStub place(fn::set_fe_sprite_position);
    put_u8(s44::ram::fixture_cursor.addr, 2);
    put_u8(sprite + 0x11, 101);
    // A nonzero stage, so that the 0 below shows the init routine resets it.
    put_u16(ram::fe_stage.addr, 9);
    EXPECT_EQ(run<int32_t>(s44::fn::init_fixture_cursor, sprite, motion), 0);
    EXPECT_EQ(u16(ram::fe_stage.addr), 0);
    EXPECT_EQ(place.calls().back().arg(2), 140u);
    uint32_t low = 255, high = 0;
    // One full swing from 21 to 157 and back takes 68 frames, so 200 frames reach both ends
    // whichever way the alpha starts.
    for (int f = 0; f < 200; f++) {
        const uint8_t before = u8(sprite + 0x11);
        run(s44::fn::step_fixture_cursor, 0u, sprite);
        const uint8_t after = u8(sprite + 0x11);
        // Each frame must move by exactly 4, so the alpha neither rests at a turn nor wraps round
        // the byte.
        ASSERT_EQ(std::abs(int(after) - int(before)), 4) << "frame " << f;
        low = std::min<uint32_t>(low, after);
        high = std::max<uint32_t>(high, after);
    }
    // From 101 in steps of 4 the alpha lands exactly on 25, which does not turn it yet; the next
    // frame gives 21, and the swing goes up from there. At the top it turns on 157 itself.
    EXPECT_EQ(low, 21u) << "it turns once below 25";
    EXPECT_EQ(high, 157u);
    EXPECT_EQ(place.calls().back().arg(2), 140u);
}

} // namespace
