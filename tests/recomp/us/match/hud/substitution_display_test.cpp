// The substitution display: the wait before the plates by the number of teams with changes, the
// rows each change record draws (the incoming player in view, the outgoing one a column to the
// right, both inside the plate's clip), the slides, and the records cleared at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

// Counts the display's steps from 0 to 6. frames_in_step watches it, and the tests write it
// directly to restart the sequence or to force a step that does not exist.
constexpr uint32_t step_byte = us::match::ram::hud_screen_step.addr;
// One byte per side, at + 0 and + 1: the number of rows counted for that side's plate, 0 when it
// gets none.
constexpr uint32_t rows_built = ::us::match::ram::substitution_rows.addr;
constexpr uint32_t marked_figure = 0x80700800;

// A change record is two bytes, the outgoing slot first and the incoming slot at + 1; 0xFF means
// nobody. Records lie back to back, so record(1, 1) is at team 1 + 0x11C2.
uint32_t record(uint32_t side, uint32_t k) { return MatchState::team(side) + 0x11C0 + 2 * k; }
// The tests set bit 0x100 here together with a side's records; without it side 0 gets no plate in
// the first wait test.
uint32_t side_word(uint32_t side) { return MatchState::team(side) + 0xEA8; }

class SubstitutionDisplay : public us_test::HudTest {
protected:
    SubstitutionDisplay() {
        // The number in each entry is how many arguments the log writes: "scene" with 1 appears as
        // scene(3), "restart" with 0 as the bare word. The expected strings below depend on these
        // counts.
        log.add_all({{fn::setup_grid_meshes, "grid", 0},
                     {fn::start_touchline_camera, "camera", 0},
                     {fn::load_match_team_files, "team files", 0},
                     {fn::free_pending_scene_object, "free pending", 0},
                     {fn::store_team_resource_pair_entries, "resources", 0},
                     {fn::store_byte_in_index_table, "layer on", 2},
                     {fn::store_halfword_pair_by_index, "layer", 3},
                     {fn::clear_flag_byte_80087ac1, "clear flag", 0},
                     {fn::free_scene_object, "free object", 1},
                     {fn::start_fade_level_up, "fade", 0},
                     {fn::mark_match_scene_restart, "restart", 0},
                     {fn::release_match_figure_models, "release models", 0},
                     {fn::request_scene, "scene", 1},
                     {fn::init_team_entry_element, "name", 3},
                     {fn::reset_element_pool, "reset elements", 0},
                     {fn::set_image_descriptor_table, "descriptors", 0},
                     {fn::figure_marker_image, "marker", 0},
                     {fn::figure_palette_bank, "bank", 0},
                     {fn::figure_palette_code, "code", 0}});
        log.add(fn::get_kind_table_word_a, "out figure", marked_figure);
        log.add(fn::get_kind_table_word_b, "in figure", marked_figure);
        // One slide step per used record, and the tables by count.
        for (uint32_t n = 1; n <= 3; n++) {
            // Each table gets values that differ by count, so a read at the wrong index shows up.
            // A count of 1 gives 3 slide steps and plate image 501; the images start at index 0,
            // the other two tables at index 1.
            put_u8(::us::match::ram::substitution_step_table.addr + 2 * n, static_cast<uint8_t>(n + 2));
            put_u16(::us::match::ram::substitution_layer_y.addr + 2 * n, static_cast<uint16_t>(10 * n));
            put_u16(::us::match::ram::substitution_plate_images.addr + 2 * (n - 1), static_cast<uint16_t>(500 + n));
        }
        for (uint32_t i = 0; i < 12; i++) {
            // Three colour bytes per position code: code 1 reads bytes 3 to 5, which gives the
            // tint (103, 104, 105) expected on sprite 63.
            put_u8(::us::match::ram::substitution_row_colours.addr + i, static_cast<uint8_t>(100 + i));
        }
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t k = 0; k < 3; k++) {
                // Both bytes become 0xFF, so a record is empty until a test fills it.
                put_u16(record(side, k), 0xFFFF);
            }
        }
        // Side 1 (plate on the right): player slot 13 comes on for 2 (shirt 9 for 10); slot 5
        // goes off in a record without an incoming player.
        put_u32(side_word(1), 0x100 | 0x8);
        put_u8(record(1, 0), 2);
        put_u8(record(1, 0) + 1, 13);
        put_u8(record(1, 1), 5);
        for (const uint32_t slot : {2u, 5u, 13u}) {
            // Each slot maps to itself, so the slot numbers in the expected name calls equal the
            // bytes in the records.
            put_u8(MatchState::team(1) + 0x6DC + slot, static_cast<uint8_t>(slot));
        }
        // The 0xC0 bits are there to be ignored: 0xC9 must still draw as the single digit 9.
        put_u16(MatchState::member(1, 13) + 0x0A, 0xC0 | 9);
        put_u16(MatchState::member(1, 2) + 0x0A, 10);
        put_u16(MatchState::member(1, 5) + 0x0A, 23);
        // Side 1's entries begin at 22, so slot 13 is byte 35. The incoming player's position code
        // comes from this table, the outgoing players' codes from their figures' data below.
        put_u8(us::match::ram::side_player_positions.addr + 22 + 13, 1);
        // The code is in the low bits: 0x42 must draw as position 2, image 240 + 2.
        put_u8(u32(MatchState::figure(1, 2) + 0xAC) + 4, 0x42);
        put_u8(u32(MatchState::figure(1, 5) + 0xAC) + 4, 0x03);
    }
    // Counts the frames until the step byte changes, including the frame that changes it, and
    // gives 0 if the display is not in that step. The limit must stay above the longest wait, 200
    // frames, or a wait would be cut short.
    int frames_in_step(uint8_t from, int limit = 400) {
        int n = 0;
        while (u8(step_byte) == from && n < limit) {
            run(fn::func_801E59F0_ovl_289BA0);
            n++;
        }
        return n;
    }
    // Both bits must be set, hence the comparison with the whole mask; f = 1 gives 0x410.
    bool clipped(uint32_t n, uint32_t f) const { return (sprite(n).draw_options() & (0x400 + 16 * f)) == 0x400 + 16 * f; }
    support::CallLog log;
};

TEST_F(SubstitutionDisplay, ThePlatesWaitLongerWhenBothTeamsChanged) {
    run(fn::start_substitution_display);
    EXPECT_EQ(u8(us::match::ram::hud_mode.addr), 5);
    EXPECT_EQ(frames_in_step(0), 1);
    EXPECT_EQ(frames_in_step(1), 60);
    EXPECT_EQ(u8(rows_built + 0), 0) << "no plate for the team without changes";
    EXPECT_EQ(u8(rows_built + 1), 1);
    put_u32(side_word(0), 0x100);
    // The last of the three records is used while the first two stay empty, so the count must not
    // stop at the first empty record.
    put_u8(record(0, 2) + 1, 4);
    put_u8(record(0, 2), 6);
    put_u8(MatchState::team(0) + 0x6DC + 4, 4);
    put_u8(MatchState::team(0) + 0x6DC + 6, 6);
    // Going back to step 0 replays the opening steps with the new records, without another call of
    // start_substitution_display.
    put_u8(step_byte, 0);
    EXPECT_EQ(frames_in_step(0), 1);
    EXPECT_EQ(frames_in_step(1), 200);
    EXPECT_EQ(u8(rows_built + 0), 1);
}

TEST_F(SubstitutionDisplay, EachRecordDrawsItsColumnsInsideThePlatesClip) {
    run(fn::show_substitution_plate, 1);
    // Two records are in use but the count is 1: the one without an incoming player adds a row to
    // draw, not to the count.
    EXPECT_EQ(u8(rows_built + 1), 1);
    // The header: the count's images and the right half's.
    EXPECT_EQ(image(54), 72);
    EXPECT_EQ(image(55), 501);
    EXPECT_EQ(at(54), std::make_pair(137, 144));
    EXPECT_EQ(sprite(54).alpha(), 128);
    EXPECT_EQ(tint(54), std::make_tuple(230, 0, 0));
    EXPECT_EQ(image(58), 237);
    EXPECT_EQ(image(59), 239);
    // Record 0, incoming player (slot 13, shirt 9, position code 1) in the visible column.
    EXPECT_EQ(at(60), std::make_pair(0, 144));
    // Row sprites are handed out without gaps: 60-65 for the one-digit player, then 66-72 and
    // 73-79 for the two-digit ones. A change in the number of digits shifts every later sprite
    // number here.
    EXPECT_EQ(image(63), 240 + 1);
    EXPECT_EQ(tint(63), std::make_tuple(103, 104, 105));
    EXPECT_EQ(image(64), 244 + 9);
    EXPECT_EQ(at(64), std::make_pair(6, 144)) << "a one-digit shirt number";
    EXPECT_EQ(at(65), std::make_pair(175, 264)) << "the marker";
    EXPECT_EQ(palette(62), std::make_pair(0, 2));
    // Record 0, outgoing player (slot 2, shirt 10, position code 2) a column to the right.
    EXPECT_EQ(at(66), std::make_pair(120, 144));
    EXPECT_EQ(image(69), 240 + 2);
    EXPECT_EQ(image(70), 244 + 1);
    // The tens digit is 2 left of the column and the units digit 6 right of it: 120 - 2 = 118 and
    // 120 + 6 = 126. The single digit above sits at 0 + 6, the units place.
    EXPECT_EQ(at(70), std::make_pair(118, 144));
    EXPECT_EQ(image(71), 244 + 0);
    EXPECT_EQ(at(71), std::make_pair(126, 144));
    EXPECT_EQ(at(72), std::make_pair(295, 264));
    // Record 1 draws only its outgoing player (shirt 23), one row down.
    EXPECT_EQ(at(73), std::make_pair(120, 178));
    EXPECT_EQ(image(76), 240 + 3);
    EXPECT_EQ(image(77), 244 + 2);
    EXPECT_EQ(image(78), 244 + 3);
    EXPECT_EQ(at(79), std::make_pair(295, 298));
    EXPECT_FALSE(visible(80));
    for (uint32_t n = 60; n <= 79; n++) {
        EXPECT_TRUE(clipped(n, 1)) << n;
    }
    EXPECT_FALSE(clipped(54, 1)) << "the header is not clipped";
    // Three names on side 1's elements 6-8, clipped too.
    const auto name = [](uint32_t e, uint32_t slot) {
        // The log writes arguments as signed numbers, so an address from 0x80000000 up appears
        // negative and the expected text needs the same cast.
        return "name(" + std::to_string(static_cast<int32_t>(us::ram::element_pool.address_of(e))) + ",1," +
               std::to_string(slot) + ")";
    };
    std::vector<std::string> names;
    for (const std::string& l : log.take()) {
        // The log also holds the other stubbed calls, so the name calls are picked out by prefix;
        // their order is kept and checked.
        if (l.rfind("name(", 0) == 0) {
            names.push_back(l);
        }
    }
    EXPECT_EQ(names, std::vector<std::string>({name(6, 13), name(7, 2), name(8, 5)}));
    EXPECT_EQ(u16(us::ram::element_pool.address_of(7) + 0x0A) & 0x410, 0x410);
}

TEST_F(SubstitutionDisplay, TheRowsSlideAcrossAndTheRecordsAreDoneAtTheEnd) {
    run(fn::start_substitution_display);
    frames_in_step(0);
    frames_in_step(1);
    // The distance still to slide: 3 steps from the table for a count of 1, times 16, is 48, the
    // amount the header has moved up after step 2.
    EXPECT_EQ(static_cast<int16_t>(u16(0x801ED97A)), 3 * 16);
    const int16_t header_y = sprite(54).y();
    EXPECT_EQ(frames_in_step(2), 9);
    EXPECT_EQ(sprite(54).y(), header_y - 3 * 16) << "three slide steps for one record";
    EXPECT_EQ(frames_in_step(3), 30);
    log.take();
    EXPECT_EQ(frames_in_step(4), 12);
    // Both columns move 120 to the left, one column's width: the incoming player goes from 0 to
    // -120, the outgoing one from 120 to 0.
    EXPECT_EQ(at(60).first, -120);
    EXPECT_EQ(at(66).first, 0) << "the outgoing player takes the visible column";
    EXPECT_EQ(at(54).first, 137) << "the header stays";
    EXPECT_EQ(image(59), 238) << "the new title";
    EXPECT_EQ(frames_in_step(5), 80);
    // Emptied here so that the list checked below holds the calls of step 6 alone.
    log.take();
    // Step 6 does not advance by itself, so the limit ends the count. The closing calls must still
    // appear once in the log, not once for each of the 30 frames.
    EXPECT_EQ(frames_in_step(6, 30), 30);
    EXPECT_EQ(log.take(), std::vector<std::string>({"restart", "release models", "scene(3)"}));
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(u8(record(1, k)), 0xFF);
    }
    EXPECT_EQ(u8(record(1, 0) + 1), 13) << "the incoming player's byte is kept";
}

TEST_F(SubstitutionDisplay, BadRecordsAndStepsEndTheProgram) {
    // Outgoing slots are looked up among the figures and incoming ones among the players, so the
    // two limits give different messages. The first bad byte is put back to 0xFF before the second
    // is written, or the figure error would come up again.
    put_u8(record(1, 1), 20);
    EXPECT_FATAL(run(fn::show_substitution_plate, 1), 1, "past the team's figures");
    put_u8(record(1, 1), 0xFF);
    put_u8(record(1, 0) + 1, 30);
    EXPECT_FATAL(run(fn::show_substitution_plate, 1), 1, "past the team's players");
    put_u8(step_byte, 7);
    EXPECT_FATAL(run(fn::func_801E59F0_ovl_289BA0), 1, "func_801E59F0_ovl_289BA0");
}

} // namespace
