// The settings screen's decorations: colours and palettes by the entry style, the image words by
// parameter and page, the page markers and decorations, the item labels dimmed over every lock
// combination of their groups, the player models sliding with the pages and the sound mode sent
// once per change of its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s27 = us::screens::s27;
using support::RoutineStub;

// Scratch records in the emulated memory, far enough apart that the fields used here (up to sprite
// + 0x38 and task + 0x30) do not run into the next record. The tests write and read these
// addresses directly, so a new field offset must stay below the 0x100 bytes between sprite and
// motion.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000, record = 0x80303000;
constexpr uint32_t models = us::scene3d::ram::model_instances;

class SettingsDecorations : public us_test::ScreensTest {
protected:
    // Installs the routines of the screen's section and links the sprite to its motion record
    // through the pointer at sprite + 0x38. The routines are mostly handed only the sprite, so
    // without this link a parameter written to the motion record would not reach them.
    SettingsDecorations() {
        us::install_routines(us::section_routines(s27::section));
        put_u32(sprite + 0x38, motion);
    }
    // Sets the number that selects a routine's case. It lies in the motion record, not in the
    // sprite, and stays there until the next call, so each case has to set its own.
    void parameter(uint16_t p) { put_u16(motion + 0x20, p); }
    void style(uint8_t s) { put_u8(s27::ram::settings_entry_style.addr, s); }
    // Reads the word as an integer and copies its bits into a float, since a numeric conversion
    // would change the value and a pointer cast would break the aliasing rules.
    float float_at(uint32_t addr) const {
        const uint32_t bits = u32(addr);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // Held by the fixture so that every test here has these three calls recorded. The tests look
    // at the latest call or compare call counts, because the records build up over the cases of
    // one test.
    RoutineStub palette_{fn::set_sprite_palette};
    RoutineStub by_id_{us::engine::fn::set_sprite_by_id};
    RoutineStub place_{fn::set_fe_sprite_position};
};

TEST_F(SettingsDecorations, ColoursAndPalettesFollowTheEntryStyle) {
    RoutineStub rgb{us::engine::fn::set_sprite_rgb};
    // Each byte holds its own offset plus one, so a colour read from a wrong place shows up as a
    // wrong number.
    for (uint32_t i = 0; i < 24; i++)
        put_u8(::us::screens::s27::ram::colour_schemes + i, static_cast<uint8_t>(i + 1));
    struct Colour {
        const us::routine_id* routine;
        uint32_t first;
    } colours[] = {{&s27::fn::apply_scheme_colour_a, 0}, {&s27::fn::apply_scheme_colour_b, 6}};
    for (const uint8_t st : {0, 1})
        for (const Colour& c : colours) {
            style(st);
            EXPECT_EQ(run(*c.routine, sprite), 0u);
            // A style takes 12 bytes and its second colour starts 6 bytes in. Colour b of style 1
            // therefore starts at offset 12 + 6 = 18, whose byte is 19, and the call must carry
            // 19, 20 and 21.
            const uint32_t at = 12u * st + c.first + 1;
            EXPECT_EQ(rgb.calls().back().arg(0), sprite);
            EXPECT_EQ(rgb.calls().back().arg(1), at);
            EXPECT_EQ(rgb.calls().back().arg(2), at + 1);
            EXPECT_EQ(rgb.calls().back().arg(3), at + 2);
        }
    // The palette expected in each style. Most pairs lie 64 apart, but 1 with 121 and 116 with 117
    // do not, so both numbers are written out instead of being computed.
    struct Palette {
        const us::routine_id* routine;
        uint32_t style0, style1;
    } palettes[] = {
        {&s27::fn::set_style_palette_1_121, 1, 121}, {&s27::fn::set_style_palette_116, 116, 117},
        {&s27::fn::set_style_palette_0, 0, 64},      {&s27::fn::set_style_palette_1, 1, 65},
        {&s27::fn::set_style_palette_4, 4, 68},      {&s27::fn::set_style_palette_5, 5, 69},
        {&s27::fn::set_style_palette_7, 7, 71},      {&s27::fn::set_style_palette_9, 9, 73},
        {&s27::fn::set_style_palette_10, 10, 74},    {&s27::fn::set_style_palette_11, 11, 75},
        {&s27::fn::set_style_palette_12, 12, 76},    {&s27::fn::set_style_palette_14, 14, 78},
    };
    for (const Palette& p : palettes)
        for (const uint8_t st : {0, 1}) {
            // Names the routine and the style in a failure message, as all the table's rows share
            // the same expectations.
            SCOPED_TRACE(testing::Message() << p.routine->name << " style " << int(st));
            style(st);
            EXPECT_EQ(run(*p.routine, sprite), 0u);
            EXPECT_EQ(palette_.calls().back().arg(0), sprite);
            EXPECT_EQ(palette_.calls().back().arg(1), 128u);
            EXPECT_EQ(palette_.calls().back().arg(2), st == 0 ? p.style0 : p.style1);
        }
}

TEST_F(SettingsDecorations, ImageWordsByParameter) {
    // A marker that none of the listed routines writes. Finding it afterwards proves that the
    // routine left the word alone for that parameter.
    constexpr uint32_t unchanged = 0x12345678;
    // One routine run with one parameter and the word it must leave at sprite + 0x30. In the
    // stride rows the word is a base plus parameter times stride: parameter 3 with stride 168
    // gives the base plus 504, while parameter 4 is past the end and leaves the marker.
    struct Case {
        const us::routine_id* routine;
        uint16_t parameter;
        uint32_t word;
    } cases[] = {
        {&s27::fn::set_image_word_802ac218, 0, 0x802AC218},
        {&s27::fn::set_image_word_802ac224, 3, 0x802AC224},
        {&s27::fn::set_image_word_802ac200, 0, 0x802AC200},
        {&s27::fn::set_image_word_802ac20c, 0, 0x802AC20C},
        {&s27::fn::set_image_word_802ac6e0, 0, 0x802AC6E0},
        {&s27::fn::set_image_word_802ac5fc, 0, 0x802AC5FC},
        {&s27::fn::set_image_word_802ac4dc, 0, 0x802AC4DC},
        {&s27::fn::set_image_word_802ac3e0, 0, 0x802AC3E0},
        {&s27::fn::set_image_word_by_flag_a, 2, 0x802ADDC0},
        {&s27::fn::set_image_word_by_flag_a, 0, 0x802AC1F4},
        {&s27::fn::set_image_word_by_flag_b, 1, 0x802ADD0C},
        {&s27::fn::set_image_word_by_flag_b, 0, 0x802ADC4C},
        {&s27::fn::set_image_word_by_flag_c, 1, 0x802ADCAC},
        {&s27::fn::set_image_word_by_flag_c, 0, 0x802ADBEC},
        {&s27::fn::set_image_word_by_flag_d, 1, 0x802AB6FC},
        {&s27::fn::set_image_word_by_flag_d, 0, 0x802AB684},
        {&s27::fn::set_image_word_by_flag_e, 1, 0x802AB6C0},
        {&s27::fn::set_image_word_by_flag_e, 0, 0x802AB648},
        {&s27::fn::set_image_word_if_flag_a, 1, 0x802ADD84},
        {&s27::fn::set_image_word_if_flag_a, 0, unchanged},
        {&s27::fn::set_image_word_if_flag_b, 7, 0x802ABA68},
        {&s27::fn::set_image_word_if_flag_b, 0, unchanged},
        {&s27::fn::set_image_word_stride_168a, 3, 0x802ACB6C + 3 * 168},
        {&s27::fn::set_image_word_stride_168a, 4, unchanged},
        {&s27::fn::set_image_word_stride_168b, 1, 0x802ACB18 + 168},
        {&s27::fn::set_image_word_stride_96a, 2, 0x802AB810 + 192},
        {&s27::fn::set_image_word_stride_96b, 0, 0x802AB7E0},
        {&s27::fn::set_image_word_stride_36, 3, 0x802ABA8C + 108},
        {&s27::fn::set_image_word_stride_120a, 2, 0x802AB3F0 + 240},
        {&s27::fn::set_image_word_stride_120a, 3, unchanged},
        {&s27::fn::set_image_word_stride_120b, 1, 0x802AB42C + 120},
        {&s27::fn::set_image_word_stride_24, 2, 0x802AB960 + 48},
        {&s27::fn::set_image_word_stride_24, 3, unchanged},
        // The two-choice numbering: 14-19 repeat 0-5, 20 and above leave the word.
        {&s27::fn::func_802A5758_ovl_3B7DB0, 0, 0x802AC044},
        {&s27::fn::func_802A5758_ovl_3B7DB0, 14, 0x802AC044},
        {&s27::fn::func_802A5758_ovl_3B7DB0, 7, 0x802AC9EC},
        {&s27::fn::func_802A5758_ovl_3B7DB0, 13, 0x802AC1B8},
        {&s27::fn::func_802A5758_ovl_3B7DB0, 19, 0x802AC02C},
        {&s27::fn::func_802A5758_ovl_3B7DB0, 20, unchanged},
        {&s27::fn::func_802A5998_ovl_3B7DB0, 5, 0x802ABF9C},
        {&s27::fn::func_802A5998_ovl_3B7DB0, 16, 0x802ABFCC},
        {&s27::fn::func_802A5998_ovl_3B7DB0, 10, 0x802AC938},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 1, 0x802ABA74},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 6, 0x802AC650},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 11, 0x802AC68C},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 12, 0x802AC0E0},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 17, 0x802ABA80},
        {&s27::fn::func_802A5BD4_ovl_3B7DB0, 25, unchanged},
        {&s27::fn::func_802A60C0_ovl_3B7DB0, 4, 0x802AB630},
        {&s27::fn::func_802A60C0_ovl_3B7DB0, 5, unchanged},
        {&s27::fn::func_802A613C_ovl_3B7DB0, 1, ::us::screens::s41::fn::row1_cursor_step.addr.vram},
        {&s27::fn::func_802A61B8_ovl_3B7DB0, 3, 0x802ABA14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " parameter " << c.parameter);
        parameter(c.parameter);
        // Put back before each run, otherwise a row that expects no write would find the word of
        // the row before it.
        put_u32(sprite + 0x30, unchanged);
        // The stub's record is not cleared between rows, so only the growth of the count tells
        // whether this run set an image.
        const size_t ids = by_id_.call_count();
        EXPECT_EQ(run(*c.routine, sprite), 0u);
        EXPECT_EQ(u32(sprite + 0x30), c.word);
        // Only the third two-choice routine sets an image first, and not for the parameters 6-11.
        const bool plain = c.routine == &s27::fn::func_802A5BD4_ovl_3B7DB0 && (c.parameter < 6 || c.parameter > 11);
        // Has to stop the test on a mismatch, because the next check reads the latest call and
        // would otherwise look at an older row's call or at an empty list.
        ASSERT_EQ(by_id_.call_count(), ids + (plain ? 1 : 0));
        if (plain) {
            EXPECT_EQ(by_id_.calls().back().arg(1), 31u);
        }
    }
    // The page words go to the record in a1 and come back as the result.
    struct Page {
        // The word for page 0 and the word for the other page, which is run here as page 1.
        const us::routine_id* routine;
        uint32_t first, other;
    } pages[] = {{&s27::fn::select_page_image_word_a, 0x802AC368, 0x802ABEB8},
                 {&s27::fn::select_page_image_word_b, 0x802AC32C, 0x802ABE88},
                 {&s27::fn::select_page_image_word_c, 0x802AC35C, 0x802ABEAC}};
    for (const Page& p : pages)
        for (const uint8_t page : {0, 1}) {
            put_u8(s27::ram::settings_page.addr, page);
            // The sprite gets the marker because it is passed as the first argument while the
            // record is the second. The last check of the loop then shows that the word did not go
            // to the sprite.
            put_u32(sprite + 0x30, unchanged);
            EXPECT_EQ(run(*p.routine, sprite, record), page == 0 ? p.first : p.other);
            EXPECT_EQ(u32(record + 0x30), page == 0 ? p.first : p.other);
            EXPECT_EQ(u32(sprite + 0x30), unchanged);
        }
}

TEST_F(SettingsDecorations, PageMarkersAndDecorationsStandOnTheirPages) {
    struct Marker {
        // Parameters 0 and 1 share image 21, and 2 to 4 share image 22. The row for 4 keeps the
        // filler word, so the image is still set there although no word is written.
        uint16_t p;
        uint32_t id, word;
    } markers[] = {
        {0, 21, 0x802AC698}, {1, 21, 0x802AC6A4}, {2, 22, 0x802AC6BC}, {3, 22, 0x802AC6C8}, {4, 22, 0x55555555}};
    for (const Marker& m : markers) {
        parameter(m.p);
        // Cleared first so that the 1 found afterwards must come from the routine and not from the
        // row before.
        put_u8(sprite + 4, 0);
        put_u32(sprite + 0x30, 0x55555555);
        EXPECT_EQ(run(s27::fn::setup_page_marker_sprite, sprite), 0u);
        EXPECT_EQ(by_id_.calls().back().arg(1), m.id) << m.p;
        EXPECT_EQ(u8(sprite + 4), 1);
        EXPECT_EQ(u32(sprite + 0x30), m.word) << m.p;
    }
    // Fills the three tables for 15 decorations with values that differ per entry, apart from the
    // page, which alternates. An index that is off by one then gives a wrong image and a wrong
    // word.
    for (uint32_t m = 0; m < 15; m++) {
        put_u8(::us::screens::s27::ram::decoration_images.addr + m, static_cast<uint8_t>(40 + m));
        put_u8(::us::screens::s27::ram::decoration_pages.addr + m, static_cast<uint8_t>(m % 2));
        put_u32(::us::screens::s27::ram::decoration_image_words.addr + 4 * m, 0x802AC000 + 0x10 * m);
    }
    // The first, a middle and the last entry. Entry 5 has image 45, word 0x802AC050 and page 1.
    for (const uint16_t m : {0, 5, 14}) {
        parameter(m);
        put_u8(sprite + 4, 0);
        EXPECT_EQ(run(s27::fn::setup_page_decoration_sprite, sprite), 0u);
        EXPECT_EQ(u8(sprite + 4), 1);
        EXPECT_EQ(by_id_.calls().back().arg(1), 40u + m);
        EXPECT_EQ(u32(sprite + 0x30), 0x802AC000u + 0x10 * m);
        // A page is 320 wide, so a decoration of page 1 is placed at x 320 and one of page 0 at x
        // 0.
        EXPECT_EQ(place_.calls().back().arg(1), m % 2 == 1 ? 320u : 0u);
        EXPECT_EQ(place_.calls().back().arg(2), 0u);
    }
}

TEST_F(SettingsDecorations, ALabelIsDimmedOnlyWhileEveryCellOfItsGroupIsLocked) {
    using Cell = std::pair<uint32_t, uint32_t>;
    // Read by the stub through a reference, so each change made in the loops below decides the
    // answers of the next run.
    std::set<Cell> locked;
    RoutineStub lock{s27::fn::is_settings_cell_locked};
    // Answers from the set, taking the page from the first argument register and the item from the
    // second, and returning 1 for a locked cell.
    lock.does([&locked](uint8_t*, recomp_context* c) {
        c->r2 = locked.count({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)}) != 0 ? 1 : 0;
    });
    // Returns a value other than 0 so that the label routine can be seen to pass on the palette
    // call's result: 7 when it dims and 0 when it does not make the call.
    palette_.does([](uint8_t*, recomp_context* c) { c->r2 = 7; });
    // The index is the label's parameter and the entries are its cells as page and item. Cells may
    // belong to several groups: page 0 item 2 counts for labels 2, 9 and 13.
    const std::vector<std::vector<Cell>> groups = {
        {{0, 0}},
        {{0, 1}},
        {{0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}},
        {{0, 5}},
        {{0, 6}},
        {{0, 7}},
        {{1, 0}},
        {{1, 1}, {1, 2}, {1, 3}},
        {{1, 4}},
        {{0, 2}, {1, 5}},
        {{0, 3}, {1, 6}},
        {{0, 4}, {1, 7}},
        {{1, 1}, {1, 2}, {1, 3}},
        {{0, 2}, {0, 3}, {0, 4}},
        {{1, 5}, {1, 6}, {1, 7}},
    };
    std::set<Cell> all;
    for (uint32_t p = 0; p < 2; p++)
        for (uint32_t i = 0; i < 9; i++)
            all.insert({p, i});
    // Runs two numbers past the table. Labels 15 and 16 have no cells and must not be dimmed
    // whatever is locked.
    for (uint16_t e = 0; e < 17; e++) {
        const std::vector<Cell> group = e < groups.size() ? groups[e] : std::vector<Cell>{};
        // Every combination of the group's cells, with the cells outside it locked or not.
        for (uint32_t subset = 0; subset < (1u << group.size()); subset++)
            for (const bool others : {false, true}) {
                SCOPED_TRACE(testing::Message() << "label " << e << " subset " << subset << " others " << others);
                locked.clear();
                // Locks every cell outside the group, which must make no difference to the result.
                if (others)
                    for (const Cell& c : all)
                        if (std::find(group.begin(), group.end(), c) == group.end())
                            locked.insert(c);
                // Bit k of the subset locks cell k of the group. The six cells of label 2 give 64
                // subsets, each run with the other cells unlocked and locked.
                for (uint32_t k = 0; k < group.size(); k++)
                    if (subset & (1u << k))
                        locked.insert(group[k]);
                // The test for an empty group is needed because its one subset is 0 and (1 << 0) -
                // 1 is 0 as well, which would count as fully locked.
                const bool dimmed = !group.empty() && subset == (1u << group.size()) - 1;
                parameter(e);
                const size_t dims = palette_.call_count();
                const uint32_t result = run(s27::fn::func_802A6548_ovl_3B7DB0, sprite);
                ASSERT_EQ(palette_.call_count(), dims + (dimmed ? 1 : 0));
                if (dimmed) {
                    EXPECT_EQ(palette_.calls().back().arg(1), 128u);
                    EXPECT_EQ(palette_.calls().back().arg(2), 122u);
                    EXPECT_EQ(result, 7u);
                } else {
                    EXPECT_EQ(result, 0u);
                }
            }
    }
}

TEST_F(SettingsDecorations, PlayerModelsStandAtTheirPlacesAndSlideWithThePages) {
    RoutineStub setup{us::scene3d::fn::setup_model_instance}, script{us::scene3d::fn::start_instance_script};
    RoutineStub next{fn::set_next_step};
    // A negative, a zero and a positive place, all exact in binary, so that the sums with whole
    // scroll values can be compared for equality.
    const float xs[3] = {-90.5f, 0.0f, 120.25f};
    for (uint32_t m = 0; m < 3; m++) {
        uint32_t bits;
        std::memcpy(&bits, &xs[m], sizeof bits);
        put_u32(::us::screens::s27::ram::settings_model_x.addr + 4 * m, bits);
        put_u32(::us::screens::s27::ram::settings_model_data.addr + 4 * m, 0x80390000 + 0x100 * m);
        put_u32(::us::screens::s27::ram::settings_model_scripts.addr + 4 * m, 0x80398000 + 0x10 * m);
    }
    for (uint16_t m = 0; m < 3; m++) {
        SCOPED_TRACE(m);
        // Model instances lie 256 bytes apart, and the parameter picks the instance as well as the
        // table entries.
        const uint32_t model = models + 256 * m;
        parameter(m);
        EXPECT_EQ(run(s27::fn::setup_settings_model, sprite), 0u);
        EXPECT_EQ(float_at(model + 0x50), xs[m]);
        EXPECT_EQ(float_at(model + 0x54), -32.4f);
        EXPECT_EQ(float_at(model + 0x58), 354.0f);
        EXPECT_EQ(float_at(model + 0x64), -1.0f);
        EXPECT_EQ(setup.calls().back().arg(0), model);
        EXPECT_EQ(setup.calls().back().arg(1), 0x80390000u + 0x100 * m);
        EXPECT_EQ(setup.calls().back().arg(2), m);
        EXPECT_EQ(setup.calls().back().arg(3), 0x80000000u);
        EXPECT_EQ(run(s27::fn::set_settings_model_callback, sprite), 0u);
        EXPECT_EQ(script.calls().back().arg(0), model);
        EXPECT_EQ(script.calls().back().arg(1), 0x80398000u + 0x10 * m);
        // Must store the model's own x in the task and name the scrolling routine as the next
        // step.
        run(s27::fn::init_settings_model_scroll, task, sprite);
        EXPECT_EQ(float_at(task + 0x30), xs[m]);
        EXPECT_EQ(next.calls().back().arg(0), s27::fn::scroll_settings_model.addr.vram);
        // The scrolls run one after another on the same model, so the sums also prove that offsets
        // do not add up: the model at 120.25 stands at -39.75 for -160 and at -199.75 for -320.
        for (const int16_t scroll : {int16_t{0}, int16_t{-160}, int16_t{-320}, int16_t{37}}) {
            put_u16(s27::ram::settings_scroll_x.addr, static_cast<uint16_t>(scroll));
            run(s27::fn::scroll_settings_model, task, sprite);
            EXPECT_EQ(float_at(model + 0x50), xs[m] + static_cast<float>(scroll)) << scroll;
        }
    }
    support::FatalThrowScope fatal;
    // One past the last of the three models. Each of the four routines has to end with a fatal
    // error that carries its own name.
    parameter(3);
    EXPECT_FATAL(run(s27::fn::setup_settings_model, sprite), 1, "setup_settings_model");
    EXPECT_FATAL(run(s27::fn::set_settings_model_callback, sprite), 1, "set_settings_model_callback");
    EXPECT_FATAL(run(s27::fn::init_settings_model_scroll, task, sprite), 1, "init_settings_model_scroll");
    EXPECT_FATAL(run(s27::fn::scroll_settings_model, task, sprite), 1, "scroll_settings_model");
}

TEST_F(SettingsDecorations, TheSoundModeIsSentOncePerChangeOfItsCell) {
    RoutineStub five{fn::request_sound_5}, six{fn::request_sound_6};
    // Shared by both stubs, so it keeps the order between the two sounds, which separate call
    // counts would lose.
    std::vector<int> sent;
    five.does([&sent](uint8_t*, recomp_context*) { sent.push_back(5); });
    six.does([&sent](uint8_t*, recomp_context*) { sent.push_back(6); });
    // The value taken as already sent, so the first 1 in the list below must not send anything.
    put_u8(s27::ram::sound_mode_sent.addr, 1);
    // Traced through: 1 matches the sent value, 0 sends 5, the second 0 nothing, 1 sends 6, the
    // second 1 nothing, 2 sends neither sound, and the last 0 sends 5 again.
    for (const uint8_t v : {1, 0, 0, 1, 1, 2, 0}) {
        put_u8(::us::screens::s27::ram::settings_grid.addr + 7, v);
        run(s27::fn::send_sound_mode_hook, task, sprite);
    }
    EXPECT_EQ(sent, (std::vector<int>{5, 6, 5}));
    EXPECT_EQ(u8(s27::ram::sound_mode_sent.addr), 0);
    // The cell and the sent value are both 0 here, so the direct call has nothing to send and
    // returns 0.
    EXPECT_EQ(run(s27::fn::send_sound_mode_if_changed), 0u);
}

} // namespace
