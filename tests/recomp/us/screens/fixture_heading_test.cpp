// The fixture screen's heading and page sprites: the fixture numbers of a round with their
// endings, the round number outside mode 8, the heading number from the screen's table, the
// stage picture, the stage or page number and the page tens digit for every first row in a long
// competition and otherwise, and the page arrows restarting only when the page changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
// Base of the made-up image table that digit() measures from; the constructor stores it in the
// pointer the routines read.
constexpr uint32_t digits = 0x80200000;
constexpr uint32_t shown_round = us::screens::ram::latest_round_index.addr;

class FixtureHeading : public us_test::GroupTTest {
protected:
    FixtureHeading() {
        put_u32(sprite + 0x38, motion);
        put_u32(0x800796C8, digits);
        // Keeps only the image number asked for, so image_id holds the latest request and 0 means
        // none since the last reset.
        images_.does([this](uint8_t*, recomp_context* ctx) { image_id = static_cast<uint32_t>(ctx->r5); });
        category_.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = category; });
    }
    // Puts the sprite in a state that shows what a routine wrote. The visible byte starts at 7,
    // which is neither hidden (0) nor shown (1), so a 7 afterwards means it was not touched; a
    // zero image, x or y likewise reads as left alone.
    void reset_sprite() {
        put_u8(sprite + 4, 7);
        put_u32(sprite + 0x14, 0);
        put_u32(sprite + 0x20, 0);
        put_u32(sprite + 0x24, 0);
        image_id = 0;
    }
    // Runs an init routine, which takes the sprite and its motion record and must return 0.
    void script(const us::routine_id& id) {
        reset_sprite();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0);
    }
    // Runs a per-frame routine, which takes a task, here 0, and the sprite.
    void step(const us::routine_id& id) {
        reset_sprite();
        run(id, 0u, sprite);
    }
    // The digit a sprite shows, -1 for none.
    int32_t digit() {
        const uint32_t image = u32(sprite + 0x14);
        // Images are 12 bytes apart and digit 0 is image 80, so an image at digits + 1068 is
        // number 89 and gives 9. The result is not limited to one digit: image 101 gives 21.
        return image == 0 ? -1 : static_cast<int32_t>((image - digits) / 12) - 80;
    }
    int16_t x() { return static_cast<int16_t>(u16(sprite + 0x20)); }
    int16_t y() { return static_cast<int16_t>(u16(sprite + 0x24)); }
    uint8_t visible() { return u8(sprite + 4); }

    uint32_t image_id = 0, category = 0;
    support::RoutineStub images_{fn::set_sprite_by_id};
    support::RoutineStub category_{fn::get_mode_category};
};

TEST_F(FixtureHeading, FixtureNumbersAndEndingsOfARound) {
    put_u8(ram::match_mode.addr, 8);
    // Eight entries make four fixtures a round, so round r runs from 4r + 1 to 4r + 4.
    put_u8(header + 0x0A, 8);
    struct Case {
        uint8_t round;
        int32_t first_tens, first_units, last_tens, last_units;
        // Image numbers of the endings. Here 46 follows 1 and 21, while 49 follows 5 and 9; the
        // last fixture's ending is 53 in these four cases.
        uint32_t first_ending, last_ending;
    };
    // Round 2 holds fixtures 9-12, round 5 fixtures 21-24, round 0 fixtures 1-4.
    const Case cases[] = {{2, -1, 9, 1, 2, 49, 53}, {5, 2, 1, 2, 4, 46, 53}, {0, -1, 1, -1, 4, 46, 53},
                          {1, -1, 5, -1, 8, 49, 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << int(c.round));
        put_u8(header + 0x01, c.round);
        script(s44::fn::init_round_first_tens);
        // A missing tens digit hides the sprite; otherwise the init routine leaves the visible
        // byte at the 7 that reset_sprite put there.
        EXPECT_EQ(visible(), c.first_tens < 0 ? 0 : 7);
        EXPECT_EQ(digit(), c.first_tens);
        if (c.first_tens >= 0) {
            EXPECT_EQ(x(), 171);
        }
        script(s44::fn::init_round_first_units);
        EXPECT_EQ(digit(), c.first_units);
        EXPECT_EQ(x(), 179);
        EXPECT_EQ(y(), 55);
        script(s44::fn::init_round_last_tens);
        EXPECT_EQ(digit(), c.last_tens);
        EXPECT_EQ(visible(), c.last_tens < 0 ? 0 : 7);
        script(s44::fn::init_round_last_units);
        EXPECT_EQ(digit(), c.last_units);
        EXPECT_EQ(x(), 222);
        step(s44::fn::step_round_suffix_image);
        EXPECT_EQ(image_id, c.first_ending);
        script(s44::fn::init_round_last_suffix_image);
        EXPECT_EQ(image_id, c.last_ending);
    }
    // With 4 entries the round's first fixture is 2 x round + 1: 21, 11 (tens 1), 3 and 13.
    put_u8(header + 0x0A, 4);
    // Fixture 11 takes 49 although it ends in 1, and 13 takes 49 although it ends in 3, so a tens
    // digit of 1 overrides the units; 21 and 3 get 46 and 48.
    const std::pair<uint8_t, uint32_t> endings[] = {{10, 46}, {5, 49}, {1, 48}, {6, 49}};
    for (const auto& [round, image] : endings) {
        put_u8(header + 0x01, round);
        step(s44::fn::step_round_suffix_image);
        EXPECT_EQ(image_id, image) << "round " << int(round);
    }
}

TEST_F(FixtureHeading, RoundNumberOutsideModeEight) {
    put_u8(ram::match_mode.addr, 13);
    // The index counts from 0 and the number shown is one more. The ending depends on the whole
    // number, not on its last digit: index 20 shows 21 and takes 49, unlike fixture 21 in mode 8,
    // which takes 46.
    const std::pair<int16_t, uint32_t> rounds[] = {{0, 46}, {1, 47}, {2, 48}, {3, 49}, {10, 49}, {20, 49}};
    for (const auto& [round, ending] : rounds) {
        SCOPED_TRACE(testing::Message() << "shown round " << round);
        put_u16(shown_round, static_cast<uint16_t>(round));
        step(s44::fn::step_round_suffix_image);
        EXPECT_EQ(image_id, ending);
        EXPECT_EQ(x(), 23);
        step(s44::fn::step_shown_round_digit);
        // The whole number is a single image, so index 20 is expected as 21 here and needs no tens
        // sprite.
        EXPECT_EQ(digit(), round + 1);
        EXPECT_EQ(x(), 203);
        script(s44::fn::init_round_first_units);
        EXPECT_EQ(digit(), round + 1);
        script(s44::fn::init_round_first_tens);
        EXPECT_EQ(visible(), 0);
        script(s44::fn::init_round_last_suffix_image);
        EXPECT_EQ(image_id, 0u) << "mode 8 only";
    }
    // In mode 8 the sprite for the shown round gets no image.
    put_u8(ram::match_mode.addr, 8);
    step(s44::fn::step_shown_round_digit);
    EXPECT_EQ(digit(), -1);
}

TEST_F(FixtureHeading, HeadingNumberFromTheScreenTable) {
    // Option 0: 12, 17, 30 by count class; option 1: 5, 41, 60.
    const int16_t table[] = {12, 17, 30, 5, 41, 60};
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(s44::ram::fixture_heading_numbers + 2 * i, static_cast<uint16_t>(table[i]));
    }
    struct Case {
        uint8_t mode, option;
        int8_t count_class;
        uint32_t category;
        int32_t tens, units;
        int16_t tens_x, units_x;
    };
    // In mode 8 the entry is 3 x option + class: option 1 with class 2 is entry 5, 60. The other
    // modes read the option 0 half, so mode 7 with option 1 and class 1 gives 17. Outside mode 8,
    // category 0 also halves the number, rounding down: 17 becomes 8 and 30 becomes 15.
    const Case cases[] = {
        {8, 0, 0, 0, 1, 2, 108, 117}, {8, 1, 0, 0, -1, 5, 108, 117}, {8, 1, 2, 0, 6, 0, 108, 117},
        {7, 1, 1, 2, 1, 7, 131, 140}, {7, 0, 1, 0, -1, 8, 131, 140}, {13, 0, 2, 0, 1, 5, 131, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " option " << int(c.option) << " class "
                                        << int(c.count_class) << " category " << c.category);
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(header + 0x16, c.option);
        put_u8(s44::ram::fixture_count_class.addr, static_cast<uint8_t>(c.count_class));
        category = c.category;
        script(s44::fn::init_heading_number_tens);
        EXPECT_EQ(digit(), c.tens);
        if (c.tens >= 0) {
            EXPECT_EQ(x(), c.tens_x);
        } else {
            EXPECT_EQ(visible(), 0);
        }
        script(s44::fn::init_heading_number_units);
        EXPECT_EQ(digit(), c.units);
        EXPECT_EQ(x(), c.units_x);
        EXPECT_EQ(y(), 55);
    }
}

TEST_F(FixtureHeading, StageAndPageNumbersForEveryFirstRow) {
    // What one first row should show in both kinds of competition: stage_image, stage and x apply
    // to the long one, page to the other.
    struct Row {
        uint32_t stage_image; // 0: left as it was
        int32_t stage, page;
        int16_t x;            // 0: left
    };
    // An even first row d gives page d / 2 + 1, of which this sprite shows the units: 18 is page
    // 10 and shows 0. An odd first row shows its own number, as 7 does for row 7, and in the long
    // competition leaves the stage picture and position alone.
    const Row rows[23] = {
        {57, 1, 1, 183}, {0, 1, 1, 0}, {57, 2, 2, 183}, {0, 3, 3, 0}, {57, 3, 3, 183}, {0, 5, 5, 0},
        {57, 4, 4, 183}, {0, 7, 7, 0}, {57, 5, 5, 183}, {0, 9, 9, 0}, {59, 1, 6, 179}, {0, 11, 11, 0},
        {59, 2, 7, 179}, {0, 13, 13, 0}, {61, 14, 8, 0}, {0, 15, 15, 0}, {62, 1, 9, 185}, {0, 17, 17, 0},
        {62, 2, 0, 185}, {0, 19, 19, 0}, {64, 1, 1, 189}, {0, 21, 21, 0}, {64, 2, 2, 189},
    };
    for (int long_one = 0; long_one < 2; long_one++) {
        // A long competition here is mode 7 together with category 2.
        put_u8(ram::match_mode.addr, long_one ? 7 : 13);
        category = long_one ? 2 : 0;
        for (int16_t d = 0; d <= 23; d++) {
            SCOPED_TRACE(testing::Message() << (long_one ? "long competition" : "pages") << ", first row " << d);
            // The table ends at row 22; row 23 follows the pattern of the other odd rows.
            const Row row = d < 23 ? rows[d] : Row{0, 23, 23, 0};
            put_u16(first_row, static_cast<uint16_t>(d));
            step(s44::fn::func_802A5494_ovl_4729F0);
            EXPECT_EQ(image_id, long_one ? row.stage_image : 54u);
            step(s44::fn::func_802A5554_ovl_4729F0);
            if (long_one) {
                EXPECT_EQ(digit(), row.stage);
                // Row 14 is the one stage without a number: its sprite is hidden and not placed,
                // though its image is still set.
                EXPECT_EQ(visible(), d == 14 ? 0 : 1);
                EXPECT_EQ(x(), row.x);
                // x and y are written together, so a row that leaves x alone leaves y at 0 as
                // well.
                EXPECT_EQ(y(), row.x != 0 ? 78 : 0);
            } else {
                EXPECT_EQ(digit(), row.page);
                EXPECT_EQ(visible(), 1);
                EXPECT_EQ(x(), 181);
                EXPECT_EQ(y(), 78);
            }
            step(s44::fn::step_page_tens_digit);
            // The tens digit appears from row 17 on, so row 18 reads as page 10, and never in the
            // long competition.
            const bool tens = !long_one && d > 16;
            EXPECT_EQ(visible(), tens ? 1 : 0);
            EXPECT_EQ(digit(), tens ? 1 : -1);
        }
    }
}

TEST_F(FixtureHeading, PageArrowsRestartOnlyWhenThePageChanges) {
    support::CallLog log;
    log.add_with_args(fn::start_sprite_script, "script", 2);
    log.add(fn::update_sprite_no_motion, "update");
    put_u8(s44::ram::max_first_row.addr, 14);
    // A value that differs from the first row used below, so the first step counts as a page
    // change.
    put_u8(s44::ram::last_page_shown.addr, 0xFF);
    // The log writes arguments as signed decimals, so addresses from 0x80000000 up appear as
    // negative numbers and the expected text must be built the same way.
    const std::string first = "script(" + std::to_string(int32_t(sprite)) + "," + std::to_string(int32_t(::us::screens::s44::ram::page_arrow_first_script)) + ")";
    const std::string middle = "script(" + std::to_string(int32_t(sprite)) + "," + std::to_string(int32_t(::us::screens::s44::ram::page_arrow_middle_script)) + ")";
    const std::string last = "script(" + std::to_string(int32_t(sprite)) + "," + std::to_string(int32_t(::us::screens::s44::ram::page_arrow_last_script)) + ")";
    struct Step {
        int16_t row;
        std::vector<std::string> calls;
        uint32_t image;
    };
    // Rows 0, 1 to 13 and 14 stand for first, middle and last, yet going from 2 to 13 restarts the
    // middle script because the row itself changed. Only the low byte is remembered: 256 + 14
    // looks like 14 and does not restart, while -1 has low byte 255 and does.
    const Step steps[] = {
        {0, {first, "update"}, 68},  {0, {"update"}, 68},          {2, {middle, "update"}, 67},
        {13, {middle, "update"}, 67}, {13, {"update"}, 67},        {14, {last, "update"}, 66},
        {256 + 14, {"update"}, 66},  {-1, {last, "update"}, 66},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "first row " << s.row);
        put_u16(first_row, static_cast<uint16_t>(s.row));
        // Discards calls logged by the image routines of the previous round of the loop, so the
        // comparison sees step_page_arrows alone.
        log.take();
        run(s44::fn::step_page_arrows, 0u, sprite);
        EXPECT_EQ(log.take(), s.calls);
        step(s44::fn::step_page_arrow_image);
        EXPECT_EQ(image_id, s.image);
        script(s44::fn::init_page_arrow_image);
        EXPECT_EQ(image_id, s.image);
    }
    // The up arrow is hidden when the list is at its top; from row 3 it starts the first-page
    // script.
    put_u16(first_row, 0);
    script(s44::fn::init_page_up_arrow);
    EXPECT_EQ(visible(), 0);
    put_u16(first_row, 3);
    log.take();
    script(s44::fn::init_page_up_arrow);
    EXPECT_EQ(log.take(), std::vector<std::string>{first});
}

} // namespace
