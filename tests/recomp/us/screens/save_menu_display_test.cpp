// The competition save menu's display: for every status the visibility steps, the calendar
// figures, the round number and caption and the ordinal suffix as tables; the flag marks and
// grid of a save record; the cursors; and the texts of the blocks' kinds and of the questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/save_image.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;

// Four separate areas keep the records of different sprites apart; their strides are in sprite()
// below.
constexpr uint32_t sprites = 0x80320000;
constexpr uint32_t motions = 0x80324000;
constexpr uint32_t tasks = 0x80328000;
constexpr uint32_t elements = 0x8032C000;
// The entries of the menu follow each other every 21 bytes, so entry 1 starts at item0 + 21.
constexpr uint32_t item0 = ::us::screens::s40::ram::save_menu_items.addr;

// Builds the linked records that a menu step expects and fills entry 0 of the menu. The two stubs
// record which image a step asks for, so no image data is needed.
class SaveMenuDisplay : public us_test::ScreensTest {
protected:
    // The section's routines have to be installed before any test runs one of them.
    SaveMenuDisplay() { us::install_routines(us::section_routines(22)); }
    // Sprite i of entry k, its task holding a chain of three elements.
    uint32_t sprite(uint32_t i, uint16_t k) {
        const uint32_t s = sprites + 0x40 * i, m = motions + 0x48 * i, t = tasks + 0x80 * i, e = elements + 0x100 * i;
        put_u32(s + 0x38, m);
        put_u16(m + 0x20, k);
        put_u32(m + 4, t);
        put_u32(t + 0x14, s);
        put_u32(t + 0x5C, e);
        // The first word of an element is the address of the next, and 0xFFFFFFFF ends the chain.
        // A step that shows or hides the whole chain walks it until that mark.
        for (uint32_t j = 0; j < 3; j++) {
            put_u32(e + 0x40 * j, j == 2 ? 0xFFFFFFFFu : e + 0x40 * (j + 1));
        }
        return s;
    }
    // Follows the same pointers as the steps do, from sprite to motion, task and first element,
    // then counts on by the fixed stride instead of the links.
    uint32_t element(uint32_t s, uint32_t j) { return u32(u32(u32(s + 0x38) + 4) + 0x5C) + 0x40 * j; }
    void step(const us::routine_id& routine, uint32_t s) { run(routine, u32(u32(s + 0x38) + 4), s); }
    // Fills only entry 0, so it suits sprites made with k 0. The bytes 31 and 47 are marker
    // figures: where a test sees them again, the step took them from the entry and not from its
    // own table.
    void entry(uint8_t status, uint8_t round, uint8_t selector = 0, uint8_t kind = 0) {
        put_u8(item0 + 1, status);
        put_u8(item0 + 2, kind);
        put_u8(item0 + 5, selector);
        put_u8(item0 + 6, 31);
        put_u8(item0 + 7, 47);
        put_u8(item0 + 8, round);
    }
    // Gives the image id of the latest request by any sprite, so it has to be read right after the
    // step under test.
    uint32_t last_id() const { return by_id_.calls().back().arg(1); }

    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub by_id_{fn::set_sprite_by_id};
};

// Runs the visibility steps for each status from -1 to 18 with four kinds. Status -1 is stored as
// 0xFF and means an empty entry; status 17 is a save record.
TEST_F(SaveMenuDisplay, VisibilityStepsByStatus) {
    const uint32_t s = sprite(0, 0);
    for (int status = -1; status <= 18; status++) {
        const uint8_t st = static_cast<uint8_t>(status);
        for (uint8_t kind : {0, 1, 2, 0xFF}) {
            entry(st, 3, 0, kind);
            // The disabled mark is a byte of its own, not a status; it is set along with status 6
            // only to have both values covered.
            put_u8(item0 + 4, st == 6 ? 1 : 0);
            struct Step {
                us::routine_id routine;
                bool visible;
            };
            const bool empty = st == 0xFF, record = st == 17;
            // The kind is compared as a signed byte, so 0xFF counts as -1 and passes the low kind
            // test together with 0 and 1, while 2 fails it.
            for (const Step& v : {Step{s40::fn::save_item_empty_step, empty}, Step{s40::fn::save_item_used_step, !empty},
                                  Step{s40::fn::save_item_competition_step, !empty && !record},
                                  Step{s40::fn::save_item_low_kind_step, !empty && !record && static_cast<int8_t>(kind) <= 1},
                                  Step{s40::fn::save_item_record_step, record}, Step{s40::fn::save_item_disabled_step, st == 6}}) {
                // 7 is neither of the expected results, so a step that forgets to write the byte
                // fails in both directions.
                put_u8(s + 4, 7);
                step(v.routine, s);
                EXPECT_EQ(u8(s + 4), v.visible ? 1 : 0) << v.routine << " status " << status << " kind " << int(kind);
            }
            // This step can only be seen to hide, so the sprite starts shown; statuses 2 and 4
            // must turn it off.
            put_u8(s + 4, 1);
            step(s40::fn::save_item_hide_step, s);
            EXPECT_EQ(u8(s + 4), st == 4 || st == 2 ? 0 : 1);
        }
    }
}

// Runs four steps for every row of one table: calendar figures, round number with its caption
// image, ordinal suffix and round label.
TEST_F(SaveMenuDisplay, CalendarFiguresRoundCaptionsAndSuffixesByStatus) {
    const uint32_t calendar = sprite(0, 0), round = sprite(1, 0), suffix = sprite(2, 0), label = sprite(3, 0);
    struct Case {
        int status;
        uint8_t selector, round;
        int a, b;           // calendar figures; -1: hidden
        int number;         // E1 of the round step: -1 unchanged, -2 parked, -3 all hidden
        int image;          // -1 unchanged
        uint32_t suffix_id; // ordinal suffix
        uint32_t label_id;
    };
    // Figures of 31 and 47 come from the entry itself; the others are fixed by status and
    // selector. Status 7 with selector 0 gives 11 and 29, with selector 1 it gives 12 and 6, and
    // status 13 repeats both pairs.
    const Case cases[] = {
        {-1, 0, 4, 31, 47, -1, -1, 0, 0},  {0, 0, 4, 31, 47, 4, 20, 65, 0},  {1, 0, 1, 31, 47, 1, 20, 62, 0},
        {2, 0, 4, 31, 47, -1, -1, 65, 0},  {3, 0, 0, -1, -1, -3, -1, 65, 0}, {3, 0, 5, -1, -1, -1, -1, 65, 0},
        {4, 0, 4, 31, 47, 4, 20, 65, 0},   {5, 0, 0, 11, 11, 6, 43, 65, 12}, {5, 1, 2, 31, 47, 2, 43, 63, 12},
        {6, 0, 0, 31, 47, 3, 43, 65, 12},  {7, 0, 0, 11, 29, 1, 24, 62, 10}, {7, 1, 3, 12, 6, -2, 13, 0, 0},
        {8, 2, 4, 12, 13, -1, 14, 0, 10},  {9, 3, 4, 12, 23, -2, 15, 0, 10}, {10, 0, 0, 31, 47, 1, 24, 0, 10},
        {11, 0, 5, 11, 11, 5, 43, 65, 12}, {12, 0, 0, 31, 47, 3, 43, 65, 12}, {13, 0, 1, 11, 29, -2, 14, 0, 10},
        {13, 1, 0, 12, 6, 1, 24, 62, 10},  {14, 2, 9, 12, 13, -2, 15, 0, 10}, {15, 0, 0, 31, 47, 1, 24, 0, 10},
        {16, 0, 7, -1, -1, 7, 43, 65, 0},  {17, 0, 0, 31, 47, 1, 24, 0, 0},  {18, 0, 2, -1, -1, -1, -1, 63, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " selector " + std::to_string(c.selector) + " round " +
                     std::to_string(c.round));
        entry(static_cast<uint8_t>(c.status), c.round, c.selector);
        // Both sprites are put back for each row, since results of the previous status would
        // otherwise pass for new ones. The value 0x5555 marks a number nobody has written and
        // differs from the 0 of a parked number.
        for (uint32_t s : {calendar, round}) {
            put_u8(s + 4, 1);
            for (uint32_t j = 0; j < 3; j++) {
                fill_rdram(element(s, j) + 4, 0, 0x24);
                put_u8(element(s, j) + 4, 1);
                put_u32(element(s, j) + 0x18, 0x5555);
            }
        }
        step(s40::fn::save_item_calendar_step, calendar);
        if (c.a < 0) {
            // Hiding has to reach the elements as well as the sprite; the first and the last are
            // checked to show that the whole chain was walked.
            EXPECT_EQ(u8(calendar + 4), 0);
            EXPECT_EQ(u8(element(calendar, 0) + 4), 0);
            EXPECT_EQ(u8(element(calendar, 2) + 4), 0);
        } else {
            EXPECT_EQ(u32(element(calendar, 0) + 0x18), static_cast<uint32_t>(c.a));
            EXPECT_EQ(u32(element(calendar, 1) + 0x18), static_cast<uint32_t>(c.b));
            EXPECT_EQ(u16(element(calendar, 0) + 0x0E), 97);
            EXPECT_EQ(u16(element(calendar, 1) + 0x0E), 119);
            EXPECT_EQ(u8(element(calendar, 1) + 0x06), 8);
            EXPECT_EQ(u8(element(calendar, 1) + 0x24), 2);
            EXPECT_EQ(u8(element(calendar, 2) + 4), 2) << "the whole chain is shown";
        }
        // The number of requests so far tells a step that leaves the image alone from one that
        // sets the same image again.
        const size_t ids = by_id_.call_count();
        step(s40::fn::save_item_round_step, round);
        const uint32_t e1 = element(round, 0);
        switch (c.number) {
        case -3:
            EXPECT_EQ(u8(round + 4), 0);
            EXPECT_EQ(u8(e1 + 4), 0);
            break;
        case -2:
            // A parked number is not hidden but moved to -136, -136 with its value cleared, so the
            // sprite's caption image can still be shown without it.
            EXPECT_EQ(static_cast<int16_t>(u16(e1 + 0x0E)), -136);
            EXPECT_EQ(static_cast<int16_t>(u16(e1 + 0x10)), -136);
            EXPECT_EQ(u32(e1 + 0x18), 0u);
            EXPECT_EQ(u8(e1 + 0x06), 0);
            break;
        case -1: EXPECT_EQ(u32(e1 + 0x18), 0x5555u); break;
        default:
            EXPECT_EQ(u32(e1 + 0x18), static_cast<uint32_t>(c.number));
            EXPECT_EQ(u16(e1 + 0x0E), 141);
            EXPECT_EQ(u16(e1 + 0x10), 22);
            break;
        }
        if (c.image < 0) {
            EXPECT_EQ(by_id_.call_count(), ids);
        } else {
            ASSERT_EQ(by_id_.call_count(), ids + 1);
            EXPECT_EQ(last_id(), static_cast<uint32_t>(c.image));
        }
        // An id of 0 is a request too. At status 17 the round step has just asked for image 24, so
        // a last id of 0 can only come from the suffix step.
        step(s40::fn::save_item_suffix_step, suffix);
        EXPECT_EQ(last_id(), c.suffix_id);
        step(s40::fn::save_item_round_label_step, label);
        EXPECT_EQ(last_id(), c.label_id);
    }
    // The suffixes of the rounds: 21st, the teens and the forties' teens th, 22nd, 23rd.
    struct Suffix {
        uint8_t round;
        uint32_t id;
    };
    for (const Suffix& x : {Suffix{21, 62}, Suffix{11, 65}, Suffix{12, 65}, Suffix{13, 65}, Suffix{41, 65}, Suffix{42, 65},
                            Suffix{43, 65}, Suffix{22, 63}, Suffix{23, 64}, Suffix{31, 62}, Suffix{2, 63}}) {
        // Status 0 takes the number straight from the round byte, which lets the endings be tested
        // without any fixed round getting in the way.
        entry(0, x.round);
        step(s40::fn::save_item_suffix_step, suffix);
        EXPECT_EQ(last_id(), x.id) << "round " << int(x.round);
    }
}

// Checks the remaining parts of an entry: its figures, status label, frame and team picture.
TEST_F(SaveMenuDisplay, PlateFiguresFrameAndLabels) {
    const uint32_t s = sprite(0, 1);
    // Sprite index 1 goes with entry 1, so these checks also prove that a step multiplies its
    // index by the entry size and does not just read entry 0.
    const uint32_t item1 = item0 + 21;
    put_u8(item1 + 1, 5);
    put_u8(item1 + 3, 2);
    put_u8(item1 + 9, 3);
    put_u8(item1 + 10, 14);
    put_u8(item1 + 11, 25);
    // The place of the last figure depends on its length: 9 stands at 165 and 10 is moved 8 to the
    // right, to 173.
    for (uint8_t last : {9, 10}) {
        put_u8(item1 + 12, last);
        step(s40::fn::save_item_last_figure_step, s);
        EXPECT_EQ(u16(element(s, 0) + 0x0E), last < 10 ? 165 : 173);
        EXPECT_EQ(u32(element(s, 0) + 0x18), last);
    }
    step(s40::fn::save_item_figures_step, s);
    // Bytes 9, 10 and 11 of the entry go to the three elements in chain order. The three values
    // differ, so a swapped pair would be seen.
    EXPECT_EQ(u32(element(s, 0) + 0x18), 3u);
    EXPECT_EQ(u32(element(s, 1) + 0x18), 14u);
    EXPECT_EQ(u32(element(s, 2) + 0x18), 25u);
    EXPECT_EQ(u16(element(s, 1) + 0x0E), 41);
    EXPECT_EQ(u16(element(s, 2) + 0x0E), 93);
    EXPECT_EQ(u16(element(s, 2) + 0x10), 37);
    step(s40::fn::save_item_number_step, s);
    EXPECT_EQ(u32(element(s, 0) + 0x18), 3u);
    EXPECT_EQ(u8(element(s, 0) + 0x24), 1);
    // The label of the signed status: an empty entry reads the byte before the table.
    put_u8(::us::screens::s40::ram::save_status_labels + 5, 33);
    put_u8(0x802CDFA7, 44);
    step(s40::fn::save_item_label_step, s);
    EXPECT_EQ(last_id(), 33u);
    put_u8(item1 + 1, 0xFF);
    step(s40::fn::save_item_label_step, s);
    EXPECT_EQ(last_id(), 44u);
    // The frame is lit on the entry under the cursor while a phase runs.
    struct Frame {
        int16_t phase;
        uint8_t cursor, mode;
        uint8_t blue;
        bool image;
    };
    // A lit frame has blue 0. It needs both the cursor on this entry and a running phase: phase 0
    // with the cursor here, and phase 2 with the cursor on entry 0, stay white. Mode 3 colours the
    // frame alike but asks for no image.
    for (const Frame& f : {Frame{0, 1, 7, 255, true}, Frame{1, 1, 7, 0, true}, Frame{2, 0, 7, 255, true}, Frame{1, 1, 3, 0, false}}) {
        put_u16(ram::fe_stage.addr, static_cast<uint16_t>(f.phase));
        put_u8(s40::ram::save_menu_cursor.addr, f.cursor);
        put_u8(ram::match_mode.addr, f.mode);
        const size_t ids = by_id_.call_count();
        step(s40::fn::save_item_frame_step, s);
        EXPECT_EQ(u8(s + 0x10), f.blue);
        EXPECT_EQ(u8(s + 0x0E), 255);
        EXPECT_EQ(by_id_.call_count() - ids, f.image ? 1u : 0u);
    }
    // The team pictures hide on a disabled entry and on kind 5.
    support::RoutineStub picture(us::frontend::shared::fn::set_emblem_image_1);
    // On a disabled entry the picture of team 77 is still set and only then hidden.
    put_u8(item1 + 1, 5);
    put_u8(item1 + 0, 77);
    put_u8(item1 + 4, 1);
    put_u8(s + 4, 1);
    step(s40::fn::save_item_team_a_step, s);
    EXPECT_EQ(picture.calls().back().arg(1), 77u);
    EXPECT_EQ(u8(s + 4), 0);
    // With kind 5 the step hides the sprite without asking for a picture, so the call count stays
    // at 1 from the check before.
    put_u8(item1 + 2, 5);
    put_u8(s + 4, 1);
    step(s40::fn::save_item_team_a_step, s);
    EXPECT_EQ(picture.call_count(), 1u);
    EXPECT_EQ(u8(s + 4), 0);
}

// Follows one record's sixteen flags through two displays: marks that change colour, and a grid
// whose cells are shown or hidden.
TEST_F(SaveMenuDisplay, FlagMarksAndGridFollowTheRecordsFlags) {
    const uint32_t s = sprite(0, 0);
    put_u16(s + 0x20, 60);
    put_u16(s + 0x24, 90);
    // The block pool gives sixteen blocks chained behind the sprite.
    support::RoutineStub alloc(fn::alloc_task_blocks, [&](uint8_t*, recomp_context* c) {
        for (uint32_t j = 0; j <= 16; j++) {
            const uint32_t b = j == 0 ? s : 0x80340000 + 0x40 * (j - 1);
            put_u32(b, j == 16 ? 0xFFFFFFFFu : 0x80340000 + 0x40 * j);
            // The top seven bits are all set, so the check below can tell whether they were
            // replaced or merely added to: the result must be 0x26123456, with the low 25 bits
            // kept.
            put_u32(b + 0x08, 0xFE123456);
        }
        c->r2 = 1;
    });
    support::RoutineStub each(fn::for_each_task_block);
    // Bits 0, 2, 3, 8, 9, 10, 13 and 15 are set, which gives both halves of the sixteen a mixture
    // of on and off.
    const uint32_t flags = 0b1010011100001101;
    // The flags take one byte each from 5 to 20, which is exactly the rest of the 21-byte entry.
    // They lie over the bytes that entry() uses for selector, figures and round.
    for (uint32_t j = 0; j < 16; j++) {
        put_u8(item0 + 5 + j, (flags >> j) & 1);
    }
    run(s40::fn::build_flag_marks, s, u32(s + 0x38));
    ASSERT_EQ(alloc.call_count(), 1u);
    EXPECT_EQ(alloc.calls()[0].arg(1), 16u);
    for (uint32_t j = 0; j < 16; j++) {
        const uint32_t b = 0x80340000 + 0x40 * j;
        EXPECT_EQ(by_id_.calls()[j].arg(0), b);
        // Each mark has its own image, from 25 for flag 0 to 40 for flag 15, and all of them stand
        // at the parent's position.
        EXPECT_EQ(by_id_.calls()[j].arg(1), 25 + j);
        EXPECT_EQ(u8(b + 0x11), 255);
        EXPECT_EQ(u32(b + 0x08), 0x26000000u | (0xFE123456u & 0x01FFFFFFu));
        EXPECT_EQ(u16(b + 0x20), 60);
        EXPECT_EQ(u16(b + 0x24), 90);
    }
    put_u8(s + 4, 1);
    step(s40::fn::flag_marks_step, s);
    for (uint32_t j = 0; j < 16; j++) {
        const uint32_t b = 0x80340000 + 0x40 * j;
        const bool on = (flags >> j) & 1;
        // A flag that is off dims its mark to a grey blue instead of hiding it.
        EXPECT_EQ(bytes(b + 0x0E, 3), on ? (std::vector<uint8_t>{255, 255, 255}) : (std::vector<uint8_t>{144, 155, 180})) << j;
    }
    // The blocks follow the visibility of their parent: the step hands the show or the hide
    // routine to the walker, which is why a routine's address is expected as the argument.
    EXPECT_EQ(each.calls().back().arg(0), fn::show_sprite.addr.vram);
    put_u8(s + 4, 0);
    step(s40::fn::flag_marks_step, s);
    EXPECT_EQ(each.calls().back().arg(0), fn::hide_sprite.addr.vram);
    // The grid: two rows of eight at the offsets of the table.
    for (uint32_t j = 0; j < 8; j++) {
        // The builder reads the column offsets from this table, so it must be filled before the
        // build.
        put_u8(::us::screens::s40::ram::flag_grid_x_offsets + j, static_cast<uint8_t>(12 * j));
    }
    run(s40::fn::build_flag_grid, s, u32(s + 0x38));
    for (uint32_t j = 0; j < 16; j++) {
        const uint32_t b = 0x80340000 + 0x40 * j;
        EXPECT_EQ(by_id_.calls().back().arg(1), 41u);
        EXPECT_EQ(bytes(b + 0x0E, 4), (std::vector<uint8_t>{0, 175, 255, 255}));
        // Flag 10 is column 2 of the second row: x is 60 + 24 = 84 and y is 90 + 30 = 120.
        EXPECT_EQ(u16(b + 0x20), 60 + 12 * (j % 8));
        EXPECT_EQ(u16(b + 0x24), 90 + (j < 8 ? 15 : 30));
    }
    // Showing every block through the walker would undo the flags, so a shown grid must add no
    // call here. A hidden grid does use the walker.
    const size_t hides = each.call_count();
    put_u8(s + 4, 1);
    step(s40::fn::flag_grid_step, s);
    for (uint32_t j = 0; j < 16; j++) {
        EXPECT_EQ(u8(0x80340000 + 0x40 * j + 4), (flags >> j) & 1) << j;
    }
    EXPECT_EQ(each.call_count(), hides) << "a shown grid leaves its blocks as the flags set them";
    put_u8(s + 4, 0);
    step(s40::fn::flag_grid_step, s);
    EXPECT_EQ(each.calls().back().arg(0), fn::hide_sprite.addr.vram);
}

// Checks the list cursor, the cursor of a message's choice and the picture that goes with a
// message.
TEST_F(SaveMenuDisplay, CursorsAndMessageImage) {
    support::RoutineStub motion(fn::start_sprite_motion_script);
    const uint32_t s = sprite(0, 0);
    // With the cursor at 1 the position expected is 30, 120: the first halfword and the last. The
    // 50 and 34 between them would show up a wrong index.
    put_u16(::us::screens::s40::ram::save_cursor_positions, 30);
    put_u16(0x802CDF9A, 50);
    put_u16(0x802CDF9C, 34);
    put_u16(0x802CDF9E, 120);
    put_u8(s40::ram::save_menu_cursor.addr, 1);
    // Visibility follows the phase alone, and position the moved mark alone, so each phase is run
    // with and without a move.
    for (int16_t phase = 0; phase <= 3; phase++) {
        for (uint8_t moved : {0, 1}) {
            put_u16(ram::fe_stage.addr, static_cast<uint16_t>(phase));
            put_u8(s40::ram::save_menu_cursor_moved.addr, moved);
            // Cleared before each run, so that x still at 0 shows that a cursor that has not moved
            // is left where it was.
            put_u16(s + 0x20, 0);
            const size_t started = motion.call_count();
            step(s40::fn::list_cursor_step, s);
            EXPECT_EQ(motion.call_count() - started, moved);
            EXPECT_EQ(u16(s + 0x20), moved ? 30 : 0);
            if (moved) {
                EXPECT_EQ(u16(s + 0x24), 120);
                EXPECT_EQ(motion.calls().back().arg(1), us::frontend::shared::ram::menu_cursor_motion_script);
            }
            EXPECT_EQ(u8(s + 4), phase == 1 || phase == 2 ? 1 : 0);
        }
    }
    // One byte per message tells whether it offers a choice: message 3 does, message 4 does not.
    put_u8(::us::screens::s40::ram::save_message_choices + 3, 1);
    put_u8(::us::screens::s40::ram::save_message_choices + 4, 0);
    for (uint8_t message : {3, 4}) {
        for (uint16_t choice : {0, 1}) {
            put_u8(s40::ram::save_menu_message.addr, message);
            put_u16(ram::choice_selection.addr, choice);
            step(s40::fn::save_menu_choice_cursor_step, s);
            // Choice 1 moves the cursor 52 to the right. The position is written even for message
            // 4, where the cursor is hidden.
            EXPECT_EQ(u16(s + 0x20), choice ? 52 : 0);
            EXPECT_EQ(u8(s + 4), message == 3 ? 1 : 0);
        }
    }
    // The table leads to the image in two steps: its entry 3 points to a record, and the first
    // word of that record is the image address the element must receive.
    put_u32(::us::screens::s40::ram::save_message_images + 4 * 3, 0x80336000);
    put_u32(0x80336000, 0x80337000);
    put_u8(::us::screens::s40::ram::save_message_image_x + 3, 88);
    put_u8(s40::ram::save_menu_message.addr, 3);
    step(s40::fn::message_image_step, s);
    const uint32_t e = element(s, 0);
    EXPECT_EQ(u16(e + 0x0E), 88);
    EXPECT_EQ(u16(e + 0x10), 56);
    EXPECT_EQ(u8(e + 0x06), 9);
    EXPECT_EQ(u32(e + 0x14), 0x80337000u);
}

// Compares the text requests themselves, since set_text_slot is stubbed: which slot, which string
// address and which position.
TEST_F(SaveMenuDisplay, TextsOfTheBlocksKindsAndTheQuestions) {
    support::RoutineStub text(fn::set_text_slot);
    // Collects the arguments of the calls made since a given count, so one stub can serve many
    // runs without being reset.
    const auto texts = [&](size_t from) {
        std::vector<std::vector<uint32_t>> out;
        for (size_t i = from; i < text.call_count(); i++) {
            const auto& c = text.calls()[i];
            out.push_back({c.arg(0), c.arg(1), c.arg(2), c.arg(3)});
        }
        return out;
    };
    const uint32_t block0 = us::ram::save_images.address_of(0) + 0x31A0;
    // Pins the address to a fixed number, so a change in the save image layout fails here first
    // and not in the text checks below.
    ASSERT_EQ(block0, 0x8016BE70u);
    struct Kinds {
        int8_t k0, k1;
        uint32_t t0, t1;
    };
    // Each block has its own set of texts: kind 0 gives block_kind_texts for the first block and
    // block_kind_texts_b for the second. The kind is signed, and -1 has a text as well.
    for (const Kinds& k : {Kinds{0, 1, ::us::screens::s40::ram::block_kind_texts, 0x802CFA80}, Kinds{4, -1, 0x802CFA38, 0x802CFAA8},
                           Kinds{-1, 7, 0x802CFA4C, 0x802CFAB8}, Kinds{2, 0, 0x802CFA5C, ::us::screens::s40::ram::block_kind_texts_b}}) {
        put_u8(block0, static_cast<uint8_t>(k.k0));
        // The kind byte of the second block lies 10720 bytes after that of the first.
        put_u8(block0 + 10720, static_cast<uint8_t>(k.k1));
        const size_t from = text.call_count();
        run(s40::fn::block_kinds_step, 0u, 0u);
        EXPECT_EQ(texts(from), (std::vector<std::vector<uint32_t>>{{10, k.t0, 128, 168}, {11, k.t1, 128, 176}}));
    }
    struct Question {
        int16_t phase;
        uint8_t cursor;
        uint16_t choice;
        std::vector<std::vector<uint32_t>> first, second;
    };
    // Slot 1 holds the question and slot 2 the line below it. Cursor and choice are equal in most
    // rows but opposite in phase 1, where the two variants also use different lower lines. Phase 3
    // of the second variant writes only the question, and phase 4 writes nothing.
    const Question questions[] = {
        {0, 0, 0, {{1, ::us::screens::s40::ram::question_texts, 128, 192}, {2, 0x802CFAD0, 128, 200}}, {{1, 0x802CFB0C, 128, 192}, {2, 0x802CFAD0, 128, 200}}},
        {0, 1, 1, {{1, ::us::screens::s40::ram::question_texts, 128, 192}, {2, 0x802CFAD4, 128, 200}}, {{1, 0x802CFB0C, 128, 192}, {2, 0x802CFAD4, 128, 200}}},
        {1, 0, 1, {{1, 0x802CFAD8, 128, 192}, {2, 0x802CFAE4, 128, 200}}, {{1, 0x802CFB14, 128, 192}, {2, 0x802CFB28, 128, 200}}},
        {1, 1, 0, {{1, 0x802CFAD8, 128, 192}, {2, 0x802CFAEC, 128, 200}}, {{1, 0x802CFB14, 128, 192}, {2, 0x802CFB20, 128, 200}}},
        {2, 1, 1, {{1, 0x802CFAF4, 128, 192}, {2, 0x802CFAD4, 128, 200}}, {{1, 0x802CFB0C, 128, 192}, {2, 0x802CFAD4, 128, 200}}},
        {3, 0, 0, {{1, 0x802CFB00, 128, 192}, {2, 0x802CFAD0, 128, 200}}, {{1, 0x802CFB30, 128, 192}}},
        {4, 0, 0, {}, {}},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE("phase " + std::to_string(q.phase) + " cursor " + std::to_string(q.cursor) + " choice " +
                     std::to_string(q.choice));
        put_u16(ram::fe_stage.addr, static_cast<uint16_t>(q.phase));
        put_u8(s40::ram::save_menu_cursor.addr, q.cursor);
        put_u16(ram::choice_selection.addr, q.choice);
        size_t from = text.call_count();
        run(s40::fn::question_text_step, 0u, 0u);
        EXPECT_EQ(texts(from), q.first);
        // The count is taken again so that the second variant is compared without the calls of the
        // first.
        from = text.call_count();
        run(s40::fn::question_text_step_b, 0u, 0u);
        EXPECT_EQ(texts(from), q.second);
    }
}

} // namespace
