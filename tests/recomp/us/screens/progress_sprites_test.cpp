// The progress screen's sprites: row markers (frozen at block 24), name plates and colours, 3D
// emblems of rows and column heads, each as a table of mode, category, block, row scroll, status
// and highlight; the result cells against a model for every scroll and both row layouts, with
// images reloaded only on a block change; ordinal suffixes for 0-99; digit places; arrows; the
// block title and number; and the ends for an emblem row or a cell past their tables.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "progress_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

namespace fn = us_test::fn;
namespace s42 = us::screens::s42;
namespace ram = us_test::ram;

// Guest addresses for the made-up records. They lie 0x100 or more apart, so field writes such as
// motion + 0x20 or task + 0x24 cannot run into the next record.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000, object = 0x80303000;
// Base of image group 51, whose entries are 12 bytes each. The tests compare a sprite's image
// pointer with group51 + 12 * entry, so entry 4 is 0x80400030.
constexpr uint32_t group51 = 0x80400000;
constexpr uint32_t image_table = ram::image_group_table;

// Base fixture: one sprite with its motion and task, a filled set of teams, and a log in place of
// the engine calls. A test sets the layout, index and scroll, runs one routine, then compares the
// logged calls and the sprite's bytes.
class ProgressSprites : public us_test::ProgressTest {
protected:
    // Links the records as the routines follow them: the sprite points to its motion at 0x38, and
    // the motion to its task at 0x04. Steps are handed the task directly, while hooks get the
    // sprite and motion and must reach the task through this link.
    ProgressSprites() {
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        // The image table is an array of 4-byte group addresses, so group n sits at offset 4 * n.
        put_u32(image_table + 4 * 51, group51);
        // Entrant e shows entry e + 1 of image group 20 + e.
        for (uint32_t e = 0; e < 8; e++) {
            put_u16(s42::ram::marker_images + 4 * e, static_cast<uint16_t>(20 + e));
            put_u16(s42::ram::marker_images + 4 * e + 2, static_cast<uint16_t>(e + 1));
            // Groups 20 to 27 stand 0x1000 apart, so an image taken from the wrong entrant's group
            // cannot equal the right one.
            put_u32(image_table + 4 * (20 + e), us::expansion::fn::queue_mode_files_a.addr.vram + 0x1000 * e);
        }
        // Team t has id 10 + t; the pairing list names team i + 3 at byte i.
        for (int t = 0; t < 64; t++) {
            // Statuses start at 0, and the marker and name tests put the record they change back
            // to that before the next case. Ids run from 10 to 73, which keeps an id from being
            // mistaken for a record number below 10.
            status(t, static_cast<uint8_t>(10 + t), 0);
            // The shift by 3 tells a lookup through the list from a direct one: position 5 gives
            // team 8 through the list and team 5 without it.
            put_u8(us_test::pairing_list + static_cast<uint32_t>(t), static_cast<uint8_t>(t + 3));
        }
        // The number after each name is how many arguments the log prints. The two update routines
        // share a name but differ there: "update" with the sprite and motion is the moving one,
        // with the sprite alone the one without motion.
        log_.add_all({{fn::set_sprite_by_id, "image", 2},
                      {fn::start_sprite_script, "script", 2},
                      {fn::set_sprite_palette, "palette", 3},
                      {fn::set_fe_sprite_position, "place", 3},
                      {fn::update_sprite, "update", 2},
                      {fn::update_sprite_no_motion, "update", 1},
                      {us::frontend::shared::fn::set_sprite_image_group10, "plate", 2},
                      {fn::set_sprite_rgb, "rgb", 4},
                      {fn::attach_object_model, "attach", 2},
                      {fn::screen_to_plane_xy, "plane", 3},
                      {fn::add_object_entry_800a789c, "fade", 1},
                      {fn::call_func_801F551C_on_130a6e, "pairs", 1},
                      {fn::create_sprite_task, "group", 1},
                      {fn::set_motion_start, "base", 3}});
        // These two also give a result. The created object is the address the emblem tests look
        // for, and the entrant search answers 2 for whatever it is asked, which is why one
        // entrant_image serves all marker cases.
        log_.add_with_args(fn::create_screen_object, "object", 3, object);
        log_.add_with_args(fn::find_1240_record_by_id, "entrant", 1, 2);
    }
    // Sets the sprite's own number k, which the routines turn into a row, a column head or a grid
    // cell by adding the start or scroll the mode calls for.
    void index(uint16_t k) { put_u16(motion + 0x20, k); }
    // Sets the first record of the block shown and the two scrolls of the window. Negative values
    // are stored as 16-bit two's complement, so a start of -4 becomes 0xFFFC.
    void view(int16_t start, int16_t rows, int16_t columns = 0) {
        put_u16(s42::ram::cup_view_start.addr, static_cast<uint16_t>(start));
        put_u16(s42::ram::grid_row_scroll.addr, static_cast<uint16_t>(rows));
        put_u16(s42::ram::grid_column_scroll.addr, static_cast<uint16_t>(columns));
    }
    // Runs a hook, which takes the sprite and motion and must return 0. The log is emptied first,
    // so setup calls or an earlier routine's calls don't show up in the result.
    std::vector<std::string> hook(const us::routine_id& id) {
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0);
        return log_.take();
    }
    // Runs a step, whose arguments are the task and then the sprite. Its result is not looked at.
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, task, sprite);
        return log_.take();
    }
    // Builds the expected log line for a call whose first argument is the sprite. Addresses print
    // as signed 32-bit numbers, so one from 0x80000000 up comes out negative; an address passed in
    // args needs the same int32_t cast.
    static std::string s(const char* name, std::initializer_list<int32_t> args) {
        std::string out = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int32_t a : args) {
            out += "," + std::to_string(a);
        }
        return out + ")";
    }
    // The sprite's visibility byte: 0 is hidden and 1 shown. Tests preset it to 7 where they must
    // tell "left alone" from "set to 1".
    uint8_t visible() const { return u8(sprite + 4); }
    // Reads the i-th signed 16-bit local of the task. Arrows and cells keep the last scroll or
    // block there and compare it on the next step.
    int16_t local(uint32_t i) const { return static_cast<int16_t>(u16(task + 0x24 + 2 * i)); }
    support::CallLog log_;
};

// The literal matches the table only while queue_mode_files_a starts at 0x80410000, because group
// 22 is placed 0x2000 above that.
constexpr uint32_t entrant_image = 0x80412000 + 12 * 3; // entrant 2: group 22, entry 3
uint32_t plain_image(uint32_t entry) { return group51 + 12 * entry; }

// One marker row, always drawn with k = 1. The step flag picks the step instead of the hook; the
// two read the view differently, so the same start and scroll can lead to different records.
struct MarkerCase {
    bool step;
    uint8_t mode;
    int32_t category;
    int16_t start, rows;
    int team;        // the record the row shows
    uint8_t status;  // of that record
    bool highlighted;
    uint32_t image;  // 0: left as it was
};

// With k = 1, the hook in mode 8 shows record 1 and ignores the view, while in mode 6 it adds the
// start: 1 + 4 = 5. The step in mode 8 adds the row scroll instead: 1 + 2 = 3. Category 3 goes on
// through the pairing list, so position 9 gives 12. In the mode 8 steps the status outweighs the
// highlight: status 1 stays plain although highlighted, and status 0 shows the entrant without it.
// In the mode 13 steps, both with status 0, the highlight decides.
TEST_F(ProgressSprites, MarkersShowTheRowTeamAndFreezeAtBlock24) {
    const MarkerCase cases[] = {
        {false, 8, 0, 4, 2, 1, 1, false, plain_image(4)},
        {false, 8, 0, 4, 2, 1, 0, true, entrant_image},
        {false, 6, 0, 4, 2, 5, 0, true, entrant_image},
        {false, 6, 0, 4, 2, 5, 1, false, plain_image(5)},
        {false, 7, 3, 4, 2, 8, 0, true, entrant_image}, // 1 + 4 through the pairing list
        {false, 7, 2, 4, 2, 5, 0, false, plain_image(5)},
        {true, 8, 0, 4, 2, 3, 1, true, plain_image(4)}, // k plus the row scroll
        {true, 8, 0, 4, 2, 3, 0, false, entrant_image},
        {true, 13, 0, 8, 0, 9, 0, true, entrant_image},
        {true, 13, 0, 8, 0, 9, 0, false, plain_image(4)},
        {true, 13, 3, 8, 0, 12, 0, true, entrant_image},
        {true, 7, 0, 24, 0, 25, 0, true, 0},
        {true, 7, 3, 24, 0, 28, 1, false, 0},
    };
    index(1);
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.step ? "step" : "hook") << " mode " << int(c.mode) << " category " << c.category
                                        << " start " << c.start);
        header(c.mode, 8, 0);
        category = c.category;
        view(c.start, c.rows);
        status(c.team, static_cast<uint8_t>(10 + c.team), c.status);
        // 0xEE is 238, above the highest id of 73, so no record is highlighted.
        put_u8(us_test::highlighted_id, static_cast<uint8_t>(c.highlighted ? 10 + c.team : 0xEE));
        // A pointer no table holds, so a row that must stay frozen can be shown to have kept its
        // image.
        put_u32(sprite + 0x14, 0x1111);
        const std::vector<std::string> calls = c.step ? step(s42::fn::team_marker_step) : hook(s42::fn::team_marker_hook);
        // Restores the record before the checks, since the frozen cases leave the loop body early
        // and later cases use the same records.
        status(c.team, static_cast<uint8_t>(10 + c.team), 0);
        // A frozen row makes no call at all, not even the update that the other steps end with.
        if (c.image == 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(u32(sprite + 0x14), 0x1111u);
            continue;
        }
        EXPECT_EQ(u32(sprite + 0x14), c.image);
        std::vector<std::string> expected;
        if (c.image == entrant_image) {
            // The search is given the record's number, not its id of 10 + team.
            expected.push_back("entrant(" + std::to_string(c.team) + ")");
        }
        // The palette follows the image chosen: 85 with an entrant's image, 84 with a plain one.
        expected.push_back(s("palette", {9, c.image == entrant_image ? 85 : 84}));
        if (c.step) {
            expected.push_back(s("update", {int32_t(motion)}));
        }
        EXPECT_EQ(calls, expected);
    }
}

// One name plate. The record that gives the name and the one that gives the colour are listed
// apart because the hook cases check only the name.
struct NameCase {
    bool step;
    uint8_t mode;
    int32_t category;
    int16_t start, rows;
    int shown;         // the record whose status or highlight colours the plate
    uint8_t status;
    bool highlighted;
    int plate;         // the record whose id names the plate
    uint8_t blue;
};

// With k = 1, the hook in mode 7 names 1 + 4 = 5, in mode 6 it adds the row scroll for 1 + 2 = 3,
// and in category 3 position 5 of the list gives 8. The steps also colour the plate. Red and green
// stay 255 and blue alone changes: in modes 7 and 13 a highlighted team gets 0 and another 255,
// while in modes 6 and 8 status 1 gives 255 and status 0 gives 0, highlighted or not.
TEST_F(ProgressSprites, NamePlatesNameTheRowTeamAndColourIt) {
    const NameCase cases[] = {
        {false, 7, 0, 4, 2, 0, 0, false, 5, 0x99},
        {false, 6, 0, 4, 2, 0, 0, false, 3, 0x99},
        {false, 13, 3, 4, 2, 0, 0, false, 8, 0x99}, // the plate through matchday 0's pairing list
        {true, 7, 0, 8, 0, 9, 0, true, 9, 0},
        {true, 7, 0, 8, 0, 9, 0, false, 9, 255},
        {true, 13, 3, 8, 0, 12, 0, true, 12, 0},
        {true, 6, 0, 8, 2, 3, 1, false, 3, 255},
        {true, 8, 0, 8, 2, 3, 0, false, 3, 0},
    };
    index(1);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.step ? "step" : "hook") << " mode " << int(c.mode) << " category " << c.category);
        header(c.mode, 8, 0);
        category = c.category;
        view(c.start, c.rows);
        status(c.shown, static_cast<uint8_t>(10 + c.shown), c.status);
        put_u8(us_test::highlighted_id, static_cast<uint8_t>(c.highlighted ? 10 + c.shown : 0xEE));
        // A value neither colour uses: the hook must leave it alone, and the step must replace it
        // with 0 or 255.
        put_u8(sprite + 0x10, 0x99);
        const std::vector<std::string> calls = c.step ? step(s42::fn::team_name_step) : hook(s42::fn::team_name_hook);
        status(c.shown, static_cast<uint8_t>(10 + c.shown), 0);
        std::vector<std::string> expected;
        if (c.category == 3) {
            // The pairing list is brought up for matchday 0 before the plate is set, because the
            // plate's id is looked up in it. The logged call changes nothing here, so the
            // fixture's list stays in force.
            expected.push_back("pairs(0)");
        }
        expected.push_back(s("plate", {10 + c.plate}));
        if (c.step) {
            expected.push_back(s("update", {int32_t(motion)}));
            EXPECT_EQ(u8(sprite + 0x0E), 255);
            EXPECT_EQ(u8(sprite + 0x0F), 255);
        }
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(u8(sprite + 0x10), c.blue);
    }
}

// With k = 2 and a row scroll of 2, the hooks must read record 2 and the steps record 4. The two
// records always hold opposite statuses, so reading the wrong one yields the other colour.
TEST_F(ProgressSprites, RowColoursFollowTheStatusOfTheRowOrTheScrolledRow) {
    struct Case {
        const us::routine_id& id;
        bool step;
        std::vector<int32_t> plain, other;
    };
    const Case cases[] = {
        {s42::fn::team_colour_a_hook, false, {24, 0, 92}, {92, 0, 24}},
        {s42::fn::team_colour_b_hook, false, {255, 255, 255}, {255, 0, 0}},
        {s42::fn::team_colour_a_step, true, {24, 0, 92}, {92, 0, 24}},
        {s42::fn::team_colour_b_step, true, {255, 255, 255}, {255, 0, 0}},
    };
    index(2);
    view(0, 2);
    header(6, 8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.name);
        const int row = c.step ? 4 : 2;
        for (const bool plain : {true, false}) {
            status(row, 0, plain ? 1 : 0);
            status(c.step ? 2 : 4, 0, plain ? 0 : 1); // the other row, to catch the wrong one
            const std::vector<int32_t>& rgb = plain ? c.plain : c.other;
            EXPECT_EQ(c.step ? step(c.id) : hook(c.id), (std::vector<std::string>{s("rgb", {rgb[0], rgb[1], rgb[2]})}));
        }
    }
}

// One view, drawn with k = 1, and the two records it must lead to: one for the emblem beside the
// row and one for the head of the column.
struct EmblemCase {
    uint8_t mode;
    int32_t category;
    int16_t start, rows, columns;
    int row_team, column_team; // the records named by the row emblem and the column head
};

// In mode 8 the row is 1 + 1 = 2 and the head 1 + 2 = 3. In mode 7 the block start comes in: the
// row is 1 + 4 = 5 and the head 5 + 1 = 6, which the pairing list turns into 8 and 9 outside the
// groups. The league's 6 and 5 are what the list holds at 1 + 2 and 1 + 1. The hook makes the
// object and the step renews its model and position.
TEST_F(ProgressSprites, EmblemsNameTheirRecordAndStandBesideTheSprite) {
    const EmblemCase cases[] = {
        {8, 0, 4, 1, 2, 2, 3},  // mode 8: the records themselves
        {7, 2, 4, 1, 2, 5, 6},  // groups: the block's records; column heads add the row scroll
        {7, 0, 4, 1, 0, 8, 9},  // brackets: through the pairing list
        {6, 0, 4, 2, 1, 6, 5},  // a league: row scroll for rows, column scroll for heads
    };
    index(1);
    // From a sprite at 100, 50 the row emblem is expected at 118, 49, which is 18 to the right and
    // 1 up. The column head adds the table entry for k = 1, two bytes in, and a y offset that
    // depends on the layout.
    put_u16(sprite + 0x20, 100);
    put_u16(sprite + 0x24, 50);
    put_u16(s42::ram::fixed_column_head_x + 2, 30);
    put_u16(s42::ram::scrolling_column_head_x + 2, 40);
    const std::string obj = std::to_string(int32_t(object));
    for (const EmblemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " category " << c.category);
        header(c.mode, 8, 0);
        category = c.category;
        view(c.start, c.rows, c.columns);
        // Each index has 8 bytes: the row emblem's object first, the column head's 4 bytes later.
        // The row's slot is cleared so that the address found afterwards must come from this hook.
        put_u32(s42::ram::emblem_objects.addr + 8 * 1, 0);
        EXPECT_EQ(hook(s42::fn::row_emblem_hook),
                  (std::vector<std::string>{"object(" + std::to_string(10 + c.row_team) + ",118,49)",
                                            "fade(" + obj + ")"}));
        EXPECT_EQ(u32(s42::ram::emblem_objects.addr + 8 * 1), object);
        // The three scale factors, one for each axis, are set directly in the new object.
        for (const uint32_t scale : {0x0Cu, 0x10u, 0x14u}) {
            EXPECT_FLOAT_EQ(f32(object + scale), 0.008f);
        }
        // The step attaches the model again for the record now in view, so a scroll changes the
        // emblem without making a new object.
        EXPECT_EQ(step(s42::fn::row_emblem_step),
                  (std::vector<std::string>{"attach(" + obj + "," + std::to_string(10 + c.row_team) + ")",
                                            "plane(" + obj + ",118,49)", s("update", {int32_t(motion)})}));
        const bool fixed = c.mode == 7;
        // Mode 7 uses the fixed layout's head table and a y offset of 88; the others use the
        // scrolling table and 68. The head thus stands at 130, 138 or at 140, 118.
        const int dx = fixed ? 30 : 40, dy = fixed ? 88 : 68;
        const std::string at = std::to_string(100 + dx) + "," + std::to_string(50 + dy);
        EXPECT_EQ(hook(s42::fn::column_emblem_hook),
                  (std::vector<std::string>{"object(" + std::to_string(10 + c.column_team) + "," + at + ")",
                                            "fade(" + obj + ")"}));
        EXPECT_EQ(u32(s42::ram::emblem_objects.addr + 8 * 1 + 4), object);
        // The head's step keeps the y offset its hook chose.
        put_u16(s42::ram::emblem_y_offset.addr, 7);
        // With the stored offset changed to 7, y becomes 50 + 7 = 57, which shows that the step
        // reads the stored value and does not work it out again.
        EXPECT_EQ(step(s42::fn::column_emblem_step),
                  (std::vector<std::string>{"attach(" + obj + "," + std::to_string(10 + c.column_team) + ")",
                                            "plane(" + obj + "," + std::to_string(100 + dx) + ",57)",
                                            s("update", {int32_t(motion)})}));
    }
}

// Six rows of 8 bytes make 48, so row 6 would start right behind the table. Both routines must end
// before they write there.
TEST_F(ProgressSprites, AnEmblemRowPastTheSixEndsBeforeAnythingIsWritten) {
    support::FatalThrowScope fatal;
    header(8, 8, 0);
    // The fill covers the table's 48 bytes, while the snapshot takes 56, so a write into the slot
    // for row 6 would show up as well.
    fill_rdram(s42::ram::emblem_objects.addr, 0x5A, 48);
    const std::vector<uint8_t> before = bytes(s42::ram::emblem_objects.addr, 56);
    index(6);
    log_.take();
    EXPECT_FATAL(hook(s42::fn::row_emblem_hook), 1, "create_team_emblem");
    EXPECT_FATAL(step(s42::fn::row_emblem_step), 1, "update_team_emblem");
    EXPECT_EQ(bytes(s42::ram::emblem_objects.addr, 56), before);
    for (const std::string& call : log_.take()) {
        EXPECT_NE(call.rfind("object", 0), 0u) << "no object is made for the row";
    }
}

// The cells' ROM tables: cell k maps to (row k / 8, column k % 8); x = 200 + c, y = 100 + r in
// the fixed layout, x = 300 + c and y = 400 + r in the window.
class ResultCells : public ProgressSprites {
protected:
    // Fills the cell tables with values that reveal their index, so a logged position tells which
    // entry was read.
    ResultCells() {
        for (uint32_t k = 0; k < 32; k++) {
            put_u8(s42::ram::fixed_cell_map + 2 * k, static_cast<uint8_t>(k / 8));
            put_u8(s42::ram::fixed_cell_map + 2 * k + 1, static_cast<uint8_t>(k % 8));
        }
        for (uint32_t k = 0; k < 128; k++) {
            put_u8(s42::ram::scrolling_cell_map + 2 * k, static_cast<uint8_t>(k / 8));
            put_u8(s42::ram::scrolling_cell_map + 2 * k + 1, static_cast<uint8_t>(k % 8));
        }
        // Twelve columns are needed because two rows a team shift the index: the window reads up
        // to 5 + 6 = 11 and the fixed layout up to 7 + 4 = 11.
        for (uint32_t i = 0; i < 12; i++) {
            put_u16(s42::ram::fixed_cell_x + 2 * i, static_cast<uint16_t>(200 + i));
            put_u16(s42::ram::scrolling_cell_x + 2 * i, static_cast<uint16_t>(300 + i));
        }
        // The window's rows reach 11 + 6 = 17 with two rows a team, hence 18 entries.
        for (uint32_t i = 0; i < 18; i++) {
            put_u16(s42::ram::scrolling_cell_y + 2 * i, static_cast<uint16_t>(400 + i));
        }
        for (uint32_t i = 0; i < 12; i++) {
            put_u16(s42::ram::fixed_cell_y + 2 * i, static_cast<uint16_t>(100 + i));
        }
        // The two image tables overlap by a byte: one row a team reads 40 + v, two rows 43 + v.
        for (uint32_t i = 0; i < 7; i++) {
            put_u8(s42::ram::cell_images + i, static_cast<uint8_t>(40 + i));
        }
        for (uint32_t v = 0; v < 4; v++) {
            put_u8(s42::ram::cell_palettes + v, static_cast<uint8_t>(60 + v));
        }
        // Cell (r, c) holds -1, 1, 2 or 3 by (r + c) % 4.
        for (uint32_t k = 0; k < 128; k++) {
            const int v = static_cast<int>((k / 8 + k % 8) % 4);
            put_u16(us_test::grid_base + 2 * k, static_cast<uint16_t>(v == 0 ? -1 : v));
        }
    }
    // The value the grid holds for cell k, found by the same row and column split the map tables
    // were filled with.
    int16_t value(uint32_t k) const { return cell(k / 8, k % 8); }
};

// Compares the routine with a small model for all 128 cells, nine scroll positions and both row
// layouts. Cell 19 is row 2, column 3 and holds 1: at scroll 1,1 it lands at 302, 401, and with
// two rows a team at 308, 406. With a last argument of 1 the routine only shows, hides and places
// a cell; no image, script or palette call is expected.
TEST_F(ResultCells, EveryCellOfAnEightTeamTableStandsWhereTheWindowPutsIt) {
    header(6, 8, 0);
    for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
        put_u8(us_test::comp_header + 0x16, flag);
        for (int16_t cs = 0; cs <= 2; cs++) {
            for (int16_t rs = 0; rs <= 2; rs++) {
                for (uint32_t k = 0; k < 128; k++) {
                    SCOPED_TRACE(testing::Message() << "flag " << int(flag) << " scroll " << cs << "," << rs << " cell " << k);
                    index(static_cast<uint16_t>(k));
                    // Neither 0 nor 1, so the check below proves that the routine wrote the byte
                    // for cells inside and outside the window.
                    put_u8(sprite + 4, 7);
                    log_.take();
                    run(s42::fn::draw_grid_cell, sprite, cs, rs, 1);
                    const std::vector<std::string> calls = log_.take();
                    const int row = static_cast<int>(k / 8), column = static_cast<int>(k % 8);
                    // The row scroll counts teams, so with two rows a team it moves the grid by
                    // two rows at a time.
                    const int dc = column - cs, dr = flag ? row - 2 * rs : row - rs;
                    // The window is 6 columns wide and 6 rows high, or 12 rows with two rows a
                    // team. An empty cell is hidden even inside it.
                    const bool in = value(k) != -1 && dc >= 0 && dc <= 5 && dr >= 0 && dr <= (flag ? 11 : 5);
                    EXPECT_EQ(visible(), in ? 1 : 0);
                    const int shift = flag ? 6 : 0;
                    EXPECT_EQ(calls, in ? std::vector<std::string>{s("place", {300 + dc + shift, 400 + dr + shift})}
                                        : std::vector<std::string>{});
                }
            }
        }
    }
}

// In the fixed layout the scroll arguments of 2, 2 must have no effect, and a last argument of 0
// loads image, script and palette before placing the cell. With two rows a team, cell 27 (row 3,
// column 3, value 2) takes image 45 and stands at 207, 107.
TEST_F(ResultCells, FixedCellsLoadTheirValueAndKeepTheirVisibility) {
    for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
        header(13, 32, flag);
        for (const uint32_t k : {0u, 1u, 2u, 3u, 9u, 27u}) {
            SCOPED_TRACE(testing::Message() << "flag " << int(flag) << " cell " << k);
            index(static_cast<uint16_t>(k));
            put_u8(sprite + 4, 7);
            log_.take();
            run(s42::fn::draw_grid_cell, sprite, 2, 2, 0);
            const int v = value(k);
            if (v == -1) {
                EXPECT_EQ(visible(), 0) << "an empty cell is hidden in the fixed layout too";
                EXPECT_TRUE(log_.take().empty());
                continue;
            }
            // Indexed by the two-row flag and then by the cell's value; slot 0 is only there so
            // that values 1 to 3 can be used directly.
            const uint32_t scripts[2][4] = {{0, s42::ram::cell_script_won, s42::ram::cell_script_lost, s42::ram::cell_script_drawn},
                                            {0, s42::ram::cell_script_won_two_rows, s42::ram::cell_script_lost_two_rows,
                                             s42::ram::cell_script_drawn_two_rows}};
            const int shift = flag ? 4 : 0;
            EXPECT_EQ(log_.take(), (std::vector<std::string>{
                                       s("image", {(flag ? 43 : 40) + v}), s("script", {int32_t(scripts[flag][v])}),
                                       s("palette", {49, 60 + v}),
                                       s("place", {200 + static_cast<int>(k % 8) + shift, 100 + static_cast<int>(k / 8) + shift})}));
            EXPECT_EQ(visible(), 7);
        }
    }
}

// The cells remember what they last drew in the task's locals. In the tournament a changed block
// start reloads the image; in a league a changed scroll only places the cell again.
TEST_F(ResultCells, ImagesReloadOnlyWhenTheTournamentBlockChanges) {
    header(7, 32, 0);
    index(1);
    view(8, 0);
    // Counts the image calls logged since the last look and empties the log, so each check covers
    // just the run before it.
    const auto images = [this] {
        size_t n = 0;
        for (const std::string& c : log_.take()) {
            n += c.rfind("image", 0) == 0;
        }
        return n;
    };
    log_.take();
    EXPECT_EQ(run<int32_t>(s42::fn::grid_cell_hook, sprite, motion), 0);
    EXPECT_EQ(images(), 1u);
    // The hook stored the column scroll of 0, which differs from the start of 8, so the first step
    // loads once more. The second finds 8 stored and loads nothing.
    run(s42::fn::grid_cell_step, task, sprite); // the hook kept the column scroll, not the block
    EXPECT_EQ(images(), 1u);
    run(s42::fn::grid_cell_step, task, sprite);
    EXPECT_EQ(images(), 0u);
    view(12, 0);
    run(s42::fn::grid_cell_step, task, sprite);
    EXPECT_EQ(images(), 1u);
    EXPECT_EQ(local(0), 12);
    // A league re-places its cells when the window moves, never reloading them.
    header(6, 8, 0);
    view(0, 0, 0);
    index(17); // row 2, column 1: drawn, in the window at every step below
    EXPECT_EQ(run<int32_t>(s42::fn::grid_cell_hook, sprite, motion), 0);
    EXPECT_EQ(images(), 1u);
    // The order matters, since each step compares with the scroll left by the one before: the
    // first matches the hook's 0,0, the next two move, and the last repeats 1,2 and so places
    // nothing.
    for (const auto& [cs, rs, placed] : {std::tuple{0, 0, false}, std::tuple{1, 0, true}, std::tuple{1, 2, true}, std::tuple{1, 2, false}}) {
        view(0, static_cast<int16_t>(rs), static_cast<int16_t>(cs));
        run(s42::fn::grid_cell_step, task, sprite);
        const std::vector<std::string> calls = log_.take();
        // A moved cell logs its placement and the update, an unmoved one the update alone.
        EXPECT_EQ(calls.size(), placed ? 2u : 1u) << cs << "," << rs;
        EXPECT_EQ(calls.back(), s("update", {})) << "every frame";
        EXPECT_EQ(local(0), cs);
        EXPECT_EQ(local(1), rs);
    }
}

TEST_F(ResultCells, ACellMapEntryOutsideTheGridEnds) {
    support::FatalThrowScope fatal;
    header(6, 8, 0);
    index(3);
    // Cell 3 has its row at byte 6 and its column at byte 7. Row 16 and column 8 are the first
    // values outside the 16 by 8 grid, and the row is put back to 0 before the column is tried, so
    // each bound is tested alone.
    put_u8(s42::ram::scrolling_cell_map + 6, 16);
    EXPECT_FATAL(run(s42::fn::draw_grid_cell, sprite, 0, 0, 0), 1, "draw_grid_cell");
    put_u8(s42::ram::scrolling_cell_map + 6, 0);
    put_u8(s42::ram::scrolling_cell_map + 7, 8);
    EXPECT_FATAL(run(s42::fn::draw_grid_cell, sprite, 0, 0, 0), 1, "draw_grid_cell");
}

TEST_F(ProgressSprites, OrdinalSuffixesForZeroToNinetyNine) {
    header(6, 8, 0);
    for (int n = 0; n <= 99; n++) {
        put_u8(s42::ram::progress_matchday.addr, static_cast<uint8_t>(n));
        hook(s42::fn::count_suffix_hook);
        const int last = n % 10, tens = n / 10;
        // Last digits 1, 2 and 3 take entries 92, 93 and 94, the others 95. The tens 1 and 4
        // override this, so 22 gives 93, while 12 and 42 both give 95.
        const uint32_t entry = tens == 1 || tens == 4 || last == 0 || last > 3 ? 95 : 91 + last;
        EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * entry) << n;
    }
    // Match mode 8 counts the played matches: matchday 2 of four matches and three played, 11.
    header(8, 8, 0, 2);
    // The count of played matches is fixed at 3, so the number shown is 2 * 4 + 3 = 11, and its
    // tens digit of 1 forces entry 95.
    support::RoutineStub count(fn::count_set_bytes_8017bebe);
    count.returns(3);
    EXPECT_EQ(hook(s42::fn::count_suffix_hook), (std::vector<std::string>{s("place", {56, 72})}));
    EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * 95);
    header(7, 32, 0);
    // In mode 7 the matchday itself is the number: 52 ends in 2 with a tens digit of 5, so entry
    // 93. The place differs from that of mode 8 as well.
    put_u8(s42::ram::progress_matchday.addr, 52);
    EXPECT_EQ(hook(s42::fn::count_suffix_hook), (std::vector<std::string>{s("place", {195, 57})}));
    EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * 93);
}

// A two-digit number is drawn by a tens sprite and a ones sprite. A leading zero is hidden but
// still gets its image and place. In the scrolling layout a lone count digit also moves left, from
// x 47 to 45.
TEST_F(ProgressSprites, DigitsOfTheTotalAndTheCountTakeTheirPlaces) {
    // Totals: columns by team count, the second row with two rows a team.
    const int16_t totals[] = {6, 15, 28, 12, 30, 56};
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(s42::ram::totals_table.addr + 2 * i, static_cast<uint16_t>(totals[i]));
    }
    struct Case {
        uint8_t mode;
        int8_t teams;
        uint8_t flag;
        int16_t played;
        int8_t matchday;
        int32_t category;
        std::vector<int32_t> total_tens, total_ones, count_tens, count_ones; // digit, x, y, visible
    };
    const Case cases[] = {
        {6, 8, 0, 12, 0, 0, {2, 91, 55, 1}, {8, 99, 55, 1}, {1, 39, 72, 1}, {2, 47, 72, 1}},
        {6, 6, 0, 7, 0, 0, {1, 91, 55, 1}, {5, 99, 55, 1}, {0, 39, 72, 0}, {7, 45, 72, 1}},
        {6, 8, 1, 40, 0, 0, {5, 91, 55, 1}, {6, 99, 55, 1}, {4, 39, 72, 1}, {0, 47, 72, 1}},
        {8, 4, 0, 3, 0, 0, {0, 122, 58, 0}, {6, 131, 58, 1}, {0, 180, 58, 0}, {3, 186, 58, 1}},
        {8, 4, 1, 10, 0, 0, {1, 122, 58, 1}, {2, 131, 58, 1}, {1, 180, 58, 1}, {0, 186, 58, 1}},
        // The tournament: the total of column 0, halved outside the groups; the matchday.
        {7, 32, 1, 50, 4, 2, {0, 122, 58, 0}, {6, 131, 58, 1}, {0, 180, 58, 0}, {4, 186, 58, 1}},
        {13, 16, 0, 50, 2, 0, {0, 122, 58, 0}, {3, 131, 58, 1}, {0, 180, 58, 0}, {2, 186, 58, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", " << int(c.teams) << " teams, flag " << int(c.flag));
        header(c.mode, c.teams, c.flag);
        category = c.category;
        // For 4, 6 and 8 teams the column is 0, 1 and 2: with one row a team the totals are 6, 15
        // and 28, with two rows 12, 30 and 56.
        put_u8(s42::ram::totals_column.addr, static_cast<uint8_t>(c.mode == 7 || c.mode == 13 ? 0 : c.teams / 2 - 2));
        put_u16(s42::ram::matches_played.addr, static_cast<uint16_t>(c.played));
        put_u8(s42::ram::progress_matchday.addr, static_cast<uint8_t>(c.matchday));
        const bool fixed = c.teams == 4 || c.mode == 7 || c.mode == 13;
        const std::pair<const us::routine_id*, const std::vector<int32_t>*> hooks[] = {
            {&s42::fn::total_tens_hook, &c.total_tens},
            {&s42::fn::total_ones_hook, &c.total_ones},
            {&s42::fn::count_tens_hook, &c.count_tens},
            {&s42::fn::count_ones_hook, &c.count_ones},
        };
        for (const auto& [id, want] : hooks) {
            SCOPED_TRACE(id->name);
            put_u8(sprite + 4, 1);
            std::vector<std::string> expected;
            // The fixed layout first sets image 59; the digit's own entry is then written straight
            // into the sprite, which is why it is checked in memory and not in the log.
            if (fixed) {
                expected.push_back(s("image", {59}));
            }
            expected.push_back(s("place", {(*want)[1], (*want)[2]}));
            EXPECT_EQ(hook(*id), expected);
            // Digit d is entry 80 + d of group 51, so a 7 is entry 87.
            EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * (80 + static_cast<uint32_t>((*want)[0])));
            EXPECT_EQ(visible(), (*want)[3]);
        }
    }
}

// An arrow's script starts again only when the start or scroll differs from the one last seen. The
// cases run in order on purpose, as each depends on the value the previous one left.
TEST_F(ProgressSprites, RowArrowsStartAtTheFirstFrameAndFollowTheBlock) {
    header(7, 32, 0);
    put_u8(s42::ram::cup_view_max.addr, 28);
    // 0xFF is no start used here, so the very first step counts as a change and starts the script
    // even at block 0.
    put_u8(s42::ram::arrow_last_start.addr, 0xFF);
    struct Case {
        int16_t start;
        uint32_t script; // 0: no new script
        int32_t image;
    };
    // Start 0 is the top, 28 equals the maximum and is the bottom, and 4 lies between. The -4 case
    // shows that a start outside the range falls to the bottom arrow.
    const Case cases[] = {{0, s42::ram::row_arrow_top, 30},     {0, 0, 30},   {4, s42::ram::row_arrow_middle, 29},
                          {28, s42::ram::row_arrow_bottom, 28}, {28, 0, 28}, {-4, s42::ram::row_arrow_bottom, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        view(c.start, 0);
        std::vector<std::string> expected;
        if (c.script != 0) {
            expected.push_back(s("script", {int32_t(c.script)}));
        }
        expected.push_back(s("update", {}));
        EXPECT_EQ(step(s42::fn::row_arrow_step), expected);
        EXPECT_EQ(step(s42::fn::row_arrow_image_step), (std::vector<std::string>{s("image", {c.image})}));
    }
    // Eight teams: by the row scroll, against what the hook kept in the task.
    header(6, 8, 0);
    view(0, 1);
    EXPECT_EQ(hook(s42::fn::row_arrow_hook), (std::vector<std::string>{s("script", {int32_t(s42::ram::row_arrow_top)})}));
    EXPECT_EQ(local(0), 1);
    // The hook already kept a scroll of 1, so a step at the same scroll only updates the sprite;
    // moving to 2 starts the bottom script.
    EXPECT_EQ(step(s42::fn::row_arrow_step), (std::vector<std::string>{s("update", {})}));
    view(0, 2, 1);
    EXPECT_EQ(step(s42::fn::row_arrow_step),
              (std::vector<std::string>{s("script", {int32_t(s42::ram::row_arrow_bottom)}), s("update", {})}));
    EXPECT_EQ(hook(s42::fn::column_arrow_hook), (std::vector<std::string>{s("script", {int32_t(s42::ram::column_arrow_left)})}));
    view(0, 2, 2);
    EXPECT_EQ(step(s42::fn::column_arrow_step),
              (std::vector<std::string>{s("script", {int32_t(s42::ram::column_arrow_right)}), s("update", {})}));
    EXPECT_EQ(step(s42::fn::column_arrow_image_step), (std::vector<std::string>{s("image", {31})}));
    // Entry 2 of each cursor table, to match the scroll of 2 set above in both directions.
    put_u16(s42::ram::cursor_a_x + 4, 77);
    put_u16(s42::ram::cursor_a_y + 4, 88);
    EXPECT_EQ(step(s42::fn::grid_cursor_a_step), (std::vector<std::string>{s("place", {77, 88})}));
    // Four and six teams: hooks hide, steps do nothing.
    for (const int8_t teams : {int8_t{4}, int8_t{6}}) {
        // Tables of four and six teams have no scrolling, so the hooks clear the visibility byte
        // without any call and the steps leave the log empty.
        header(6, teams, 0);
        for (const us::routine_id* h : {&s42::fn::row_arrow_hook, &s42::fn::row_arrow_image_hook, &s42::fn::column_arrow_hook,
                                        &s42::fn::column_arrow_image_hook}) {
            put_u8(sprite + 4, 1);
            EXPECT_TRUE(hook(*h).empty()) << h->name;
            EXPECT_EQ(visible(), 0) << h->name;
        }
        for (const us::routine_id* st : {&s42::fn::row_arrow_step, &s42::fn::row_arrow_image_step, &s42::fn::column_arrow_step,
                                         &s42::fn::column_arrow_image_step, &s42::fn::grid_cursor_a_step, &s42::fn::grid_cursor_b_step}) {
            EXPECT_TRUE(step(*st).empty()) << st->name;
        }
    }
}

// Tries starts from -4 to 48 in twos, so starts between blocks and beyond either end are covered
// along with the twelve listed ones.
TEST_F(ProgressSprites, BlockTitleAndNumberForEveryStart) {
    struct Row {
        int32_t title, a, b, x;
    };
    // By start / 4 from 0 to 44: title image in mode 7's groups, digit A and x there, digit B
    // elsewhere; -1 a hidden digit.
    const Row rows[] = {{75, 1, 1, 112}, {75, 2, 2, 112}, {75, 3, 3, 112}, {75, 4, 4, 112}, {75, 5, 5, 112}, {77, 1, 6, 108},
                        {77, 2, 7, 108}, {79, -1, 8, 0},  {80, 1, 9, 114}, {80, 2, 0, 114}, {82, 1, 1, 118}, {82, 2, 2, 118}};
    for (const bool groups : {true, false}) {
        header(groups ? 7 : 13, 32, 0);
        category = groups ? 2 : 0;
        for (int16_t start = -4; start <= 48; start += 2) {
            SCOPED_TRACE(testing::Message() << (groups ? "groups " : "other ") << start);
            view(start, 0);
            const bool listed = start >= 0 && start <= 44 && start % 4 == 0;
            // A start outside the list has no title in the groups, and its raw value serves as the
            // digit: start 6 gives entry 86. In the groups such a number is not placed either.
            const Row row = listed ? rows[start / 4] : Row{0, start, start, 0};
            put_u32(sprite + 0x14, 0x1111);
            std::vector<std::string> title = step(s42::fn::func_802B38A8_ovl_463D20);
            const int32_t want_title = groups ? row.title : 72;
            EXPECT_EQ(title, want_title == 0 ? std::vector<std::string>{} : std::vector<std::string>{s("image", {want_title})});
            // Hidden beforehand, so a number that ends up visible must have been shown by the step
            // itself. Block 28 in the groups has no number and must stay hidden.
            put_u8(sprite + 4, 0);
            const std::vector<std::string> number = step(s42::fn::func_802B3968_ovl_463D20);
            if (groups && row.a == -1) {
                EXPECT_EQ(visible(), 0);
                EXPECT_TRUE(number.empty());
                continue;
            }
            EXPECT_EQ(visible(), 1);
            if (groups) {
                EXPECT_EQ(number, listed ? std::vector<std::string>{s("place", {row.x, 81})} : std::vector<std::string>{});
                EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * static_cast<uint32_t>(80 + row.a));
            } else {
                EXPECT_EQ(number, (std::vector<std::string>{s("place", {110, 81})}));
                EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * static_cast<uint32_t>(80 + row.b));
            }
            put_u8(sprite + 4, 1);
            const std::vector<std::string> tens = step(s42::fn::block_tens_step);
            // Outside the groups block numbers are start / 4 + 1, so start 36 is the tenth block
            // and the first listed one to need a tens digit. In the groups it stays hidden
            // throughout.
            const bool shown = !groups && start > 32;
            EXPECT_EQ(visible(), shown ? 1 : 0);
            if (shown) {
                EXPECT_EQ(tens, (std::vector<std::string>{s("place", {101, 81})}));
                EXPECT_EQ(u32(sprite + 0x14), group51 + 12 * 81);
            }
        }
    }
}

// Runs the remaining hooks over both layouts, each with and without two rows a team, to show which
// of them follow the layout, which the flag, and which both.
TEST_F(ProgressSprites, TitlesPlacesAndGroupsByLayout) {
    // The base tables hold 16-bit values, so entry 1, chosen by index(1) below, is 2 bytes in. The
    // two differ to reveal which table was read.
    put_u16(s42::ram::fixed_row_base_y + 2, 111);
    put_u16(s42::ram::scrolling_row_base_y + 2, 222);
    index(1);
    struct Case {
        uint8_t mode;
        int8_t teams;
        uint8_t flag;
    };
    for (const Case c : {Case{6, 8, 0}, Case{6, 8, 1}, Case{8, 4, 0}, Case{13, 16, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.teams) << "/" << int(c.flag));
        header(c.mode, c.teams, c.flag);
        const bool fixed = c.teams == 4 || c.mode == 13;
        put_u8(sprite + 4, 1);
        EXPECT_EQ(hook(s42::fn::title_a_hook), (std::vector<std::string>{s("image", {fixed ? 62 : 61}), s("place", {0, fixed ? 19 : -1})}));
        EXPECT_EQ(hook(s42::fn::title_b_hook), (std::vector<std::string>{s("image", {fixed ? 64 : 63}), s("place", {0, fixed ? 19 : 0})}));
        // Checked after both title hooks: with two rows a team the sprite has been hidden, though
        // its image and place were still set.
        EXPECT_EQ(visible(), c.flag ? 0 : 1);
        const std::vector<std::string> title_c =
            fixed ? std::vector<std::string>{s("place", {0, 19}), s("image", {68})} : std::vector<std::string>{s("image", {67})};
        EXPECT_EQ(hook(s42::fn::title_c_hook), title_c);
        const std::vector<std::string> image_69 = fixed ? std::vector<std::string>{s("image", {69})} : std::vector<std::string>{};
        EXPECT_EQ(hook(s42::fn::fixed_layout_image_69_hook), image_69);
        EXPECT_EQ(hook(s42::fn::footer_place_hook), (std::vector<std::string>{s("place", {fixed ? 45 : 19, 240})}));
        EXPECT_EQ(hook(s42::fn::panel_base_hook),
                  (std::vector<std::string>{"base(" + std::to_string(int32_t(motion)) + (fixed ? ",45,108)" : ",19,89)")}));
        EXPECT_EQ(hook(s42::fn::row_base_hook),
                  (std::vector<std::string>{"base(" + std::to_string(int32_t(motion)) + (fixed ? ",45,111)" : ",19,222)")}));
        // Group C depends on the layout and on the two-row flag, so it has four variants; group A
        // below depends on the layout alone.
        const uint32_t group_c = fixed ? (c.flag ? s42::ram::group_c_fixed_two_rows : s42::ram::group_c_fixed)
                                       : (c.flag ? s42::ram::group_c_scrolling_two_rows : s42::ram::group_c_scrolling);
        EXPECT_EQ(hook(s42::fn::spawn_group_c_hook), (std::vector<std::string>{"group(" + std::to_string(int32_t(group_c)) + ")"}));
        EXPECT_EQ(hook(s42::fn::spawn_group_a_hook),
                  (std::vector<std::string>{"group(" + std::to_string(int32_t(fixed ? s42::ram::group_a_fixed : s42::ram::group_a_scrolling)) + ")"}));
        // Shown again first, because the title hooks may have cleared the byte and the check needs
        // to see this hook's own effect.
        put_u8(sprite + 4, 1);
        hook(s42::fn::hide_without_two_rows_hook);
        EXPECT_EQ(visible(), c.flag ? 1 : 0);
    }
}

} // namespace
