// The team choice screen's sprites as tables: the entry number for every entry, the rating
// figures capped at 99, the list-form placement, the model rebuilt only on a change of team or
// kit, the page-11 title layouts by kind, the entered marks with their wrap on the page, the
// arrows only for flags exactly 1 or 2, and the badge pulse of mode 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// Records are placed at fixed addresses, so the offsets below are the layout contract between
// these tests and the routines. Moving one without the other makes a test seed a byte that the
// routine does not read.
constexpr uint32_t rec = 0x802B5300;
// `cursors` is an array with one byte per page: the tests write `cursors + 11` together with page
// 11 and `cursors + 1` with page 1. `flags` is a halfword, while the other fields here are single
// bytes.
constexpr uint32_t flags = rec + 0x02, cursors = rec + 0x06, page = rec + 0x1C, list_index = rec + 0x1F,
                   switch_active = rec + 0x21, side_flag = rec + 0x1C3, entry = rec + 0x1C4, confirmed = 0x802B5A4F;
// Ratings take three bytes per team id, so team 33 starts at `default_ratings + 99`. `kit_block`
// holds one block number per entry, and a block in `edit_blocks` takes 84 bytes made of 7-byte
// slots: block 1, slot 7 starts at 84 + 49 = 133.
constexpr uint32_t default_ratings = 0x802B567A, kit_block = ::us::screens::s44::ram::entry_kit_block.addr, edit_blocks = s44::ram::edit_kit_blocks;
// `team_ids` translates a list index to a team id, one byte per index. `entered` holds team ids
// rather than indexes, so a lookup goes from index to id and then searches `entered` for that id.
constexpr uint32_t team_ids = 0x803F2418, match_mode = us::kernel::ram::match_mode.addr, entered = header + 0x25,
                   selector = header + 0x17;
constexpr uint32_t owner = 0x80390000, instance = 0x80392000, element = 0x80393000;

// Shared setup for the sprite tests. It links the motion to an owner, element and instance, and
// logs the engine calls as text so that a test can compare both the arguments and the order of the
// calls.
class TeamChoiceSprites : public us_test::GroupTSpriteTest {
protected:
    TeamChoiceSprites() {
        // The routines reach the element and the instance through the motion's owner pointer, so
        // these three links must exist before a routine runs. Expected calls name `element` or
        // `instance` to prove that the right link was followed.
        put_u32(motion + 0x04, owner);
        put_u32(owner + 0x5C, element);
        put_u32(owner + 0x60, instance);
        // The number is how many arguments go into the logged line: 3 for `at` gives the motion, x
        // and y. The expected strings in the tests depend on these counts and short names.
        log_.add_with_args(fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(fn::set_sprite_image, "image", 3);
        log_.add_with_args(fn::set_motion_start, "at", 3);
        log_.add_with_args(fn::update_sprite, "run", 1);
        log_.add_with_args(fn::update_screen_model, "model", 3);
        log_.add_with_args(fn::set_instance_body_proportions_default, "motion", 2);
        log_.add_with_args(fn::begin_sprite_motion_script, "script", 2);
        // 255 matches none of the team ids used in these tests, so no team counts as entered until
        // a test writes its id. Zero would be a poor filler, because unwritten bytes of `team_ids`
        // could match it.
        fill_rdram(entered, 255, 33);
    }
    std::string on_sprite(const char* name, std::initializer_list<int32_t> args) { return s(name, args); }
    // Addresses are cast to `int32_t` because the log prints arguments as signed numbers, so an
    // address from 0x80000000 up appears as a negative value.
    std::string at(int x, int y) { return "at(" + std::to_string(int32_t(motion)) + "," + std::to_string(x) + "," + std::to_string(y) + ")"; }
    std::string run_line() { return "run(" + std::to_string(int32_t(sprite)) + ")"; }
};

// The two sprites behave like the digits of a number. Picture 69 comes back at entries 9, 19 and
// 29 while the second sprite moves through 50, 51 and 52. Entries below 9 need one figure, so the
// second sprite sets no picture.
TEST_F(TeamChoiceSprites, EntryNumbersForEveryEntry) {
    for (int e = 0; e <= 32; e++) {
        put_u8(entry, static_cast<uint8_t>(e));
        // The offset changes at 8, 19 and 29. Entry 7 gives 57 but entry 8 gives 68; entry 18
        // gives 78 and entry 19 falls back to 69; entry 28 gives 78 and entry 29 gives 69 again.
        // The last entry, 32, gives 72.
        const int a = e < 8 ? e + 50 : e <= 18 ? e + 60 : e <= 28 ? e + 50 : e + 40;
        EXPECT_EQ(script(s44::fn::team_screen_entry_number_a), std::vector<std::string>{on_sprite("id", {a})}) << e;
        // Seeded with 1 so that both outcomes show: the byte must drop to 0 for entries below 9
        // and stay 1 for the rest.
        put_u8(sprite + 4, 1);
        const std::vector<std::string> b = script(s44::fn::team_screen_entry_number_b);
        if (e < 9) {
            EXPECT_TRUE(b.empty()) << e;
            EXPECT_EQ(u8(sprite + 4), 0) << e;
        } else {
            EXPECT_EQ(b, std::vector<std::string>{on_sprite("id", {e <= 18 ? 50 : e <= 28 ? 51 : 52})}) << e;
            EXPECT_EQ(u8(sprite + 4), 1) << e;
        }
    }
    // Worked examples.
    put_u8(entry, 8);
    EXPECT_EQ(script(s44::fn::team_screen_entry_number_a), std::vector<std::string>{on_sprite("id", {68})});
    put_u8(entry, 9);
    EXPECT_EQ(script(s44::fn::team_screen_entry_number_a), std::vector<std::string>{on_sprite("id", {69})});
    EXPECT_EQ(script(s44::fn::team_screen_entry_number_b), std::vector<std::string>{on_sprite("id", {50})});
}

// The item number modulo 3 picks both the place and the rating, so items 3 to 5 reuse the data of
// items 0 to 2. Item 4, for example, lands at (30, 40) with the second rating.
TEST_F(TeamChoiceSprites, RatingFiguresAndListFormPlacement) {
    support::RoutineStub style(fn::init_element_style3);
    // Six consecutive halfwords form three x, y pairs: (10, 20), (30, 40) and (50, 60). The
    // addresses after the first are written out, so they must stay in step with the table's base.
    put_u16(::us::screens::s44::ram::team_rating_places, 10);
    put_u16(0x802B495A, 20);
    put_u16(0x802B495C, 30);
    put_u16(0x802B495E, 40);
    put_u16(0x802B4960, 50);
    put_u16(0x802B4962, 60);
    // The rating is found in two steps: list index 12 gives team id 33, and the id picks the three
    // bytes at `default_ratings + 99`. Their values 120, 99 and 45 cover a rating above the cap,
    // one exactly at it and one below.
    put_u8(list_index, 12);
    put_u8(team_ids + 12, 33);
    put_u8(default_ratings + 3 * 33, 120);
    put_u8(default_ratings + 3 * 33 + 1, 99);
    put_u8(default_ratings + 3 * 33 + 2, 45);
    struct Case {
        uint8_t mode, selector;
        int16_t item;
        int x, y, value;
    };
    // List form adds 34 to x and leaves y alone: mode 8, item 2 goes from 50 to 84, and mode 6
    // with selector 1, item 3 goes from 10 to 44. Mode 6 with selector 0 stays at 50, which shows
    // that the mode alone does not decide.
    const Case cases[] = {{4, 0, 0, 10, 20, 99}, {4, 0, 4, 30, 40, 99}, {8, 0, 2, 84, 60, 45}, {6, 1, 3, 44, 20, 99}, {6, 0, 5, 50, 60, 45}};
    for (const Case& c : cases) {
        put_u8(match_mode, c.mode);
        put_u8(selector, c.selector);
        row(c.item);
        script(s44::fn::team_screen_rating_figure);
        // The stub collects calls over the whole loop, so the last one belongs to the case just
        // run. The 9 and 2 in the comparison are the same for each case; place and value are what
        // vary.
        const auto [to, x, y, digits, kind, value] =
            style.calls().back().args<uint32_t, int16_t, int16_t, int32_t, int32_t, uint32_t>();
        EXPECT_EQ(std::vector<int64_t>({to, x, y, digits, kind, value}),
                  std::vector<int64_t>({element, c.x, c.y, 9, 2, c.value}))
            << int(c.mode) << " item " << c.item;
    }
}

// The frames form one sequence and share state: whether a frame rebuilds depends on what the last
// rebuild left behind. Reordering or inserting a row changes the meaning of those after it.
TEST_F(TeamChoiceSprites, TheModelIsRebuiltOnlyWhenTheTeamOrTheKitChanges) {
    put_u8(entry, 2);
    put_u8(list_index, 5);
    struct Frame {
        uint8_t team, choice, active;
        bool rebuilt, runs;
        int flags;
    };
    // The sixth row changes the team to 42 while a switch is active, so nothing is rebuilt or run.
    // The change is not lost: the next row, with the switch over, builds team 42. The `flags`
    // value of a row that does not rebuild is not read.
    const Frame frames[] = {
        {40, 0, 0, true, true, 0},
        {40, 0, 0, false, true, 0},
        {41, 0, 0, true, true, 0},
        {41, 1, 0, true, true, 1},
        {41, 1, 0, false, true, 1},
        {42, 1, 1, false, false, 0},
        {42, 1, 0, true, true, 1},
        // Bit 1 of the choice adds kit flag 2: the model is built with it once, not again every frame.
        {42, 3, 0, true, true, 3},
        {42, 3, 0, false, true, 3},
        {42, 2, 0, true, true, 2},
        {42, 2, 0, false, true, 2},
        {43, 2, 0, true, true, 2},
    };
    for (size_t i = 0; i < std::size(frames); i++) {
        const Frame& f = frames[i];
        put_u8(team_ids + 5, f.team);
        put_u8(::us::screens::s44::ram::team_model_kit_choice, f.choice);
        put_u8(switch_active, f.active);
        std::vector<std::string> want;
        // A rebuild must set the model before it starts motion 150 on the instance, and the sprite
        // runs last. The comparison covers the order as well as the arguments.
        if (f.rebuilt) {
            want = {"model(" + std::to_string(int32_t(instance)) + "," + std::to_string(f.team) + "," + std::to_string(f.flags) + ")",
                    "motion(" + std::to_string(int32_t(instance)) + ",150)"};
        }
        if (f.runs) {
            want.push_back(run_line());
        }
        EXPECT_EQ(step(s44::fn::team_screen_model_step), want) << "frame " << i;
        // Just bit 0 of the choice is published for the entry and the side, although the model
        // receives both bits. Choice 3 builds with flags 3 but publishes 1; choice 2 builds with
        // flags 2 and publishes 0.
        EXPECT_EQ(u8(::us::screens::s44::ram::entry_kit_choices + 2), f.choice & 1);
        EXPECT_EQ(u8(side_flag), f.choice & 1);
        if (f.rebuilt) {
            // The rebuild leaves the team and the kit flags in the owner's bytes 0x24 and 0x26, a
            // record of what the instance now shows.
            EXPECT_EQ(std::vector<int>({u8(owner + 0x24), u8(owner + 0x26)}), std::vector<int>({f.team, f.flags}));
        }
    }
}

// Slot 3 takes its picture from group 10 and slot 7 from group 22, unless the slot's first kit
// byte is 20, which gives picture 106 of group 10. The part then decides the layout and which
// record is written.
TEST_F(TeamChoiceSprites, PageElevenTitlesByKindAndSlot) {
    // Slot s of block 1 for entry 3: kind, part 0 image 70 + s, part 1 image 90 + s, kit 0 image.
    struct Case {
        const char* name;
        uint8_t slot, kind, kit0;
        int16_t part;
        std::vector<std::string> calls;
        int layout;
        std::vector<int> record; // kind, part 0 group/image, part 1 group/image
    };
    put_u8(entry, 3);
    put_u8(kit_block + 3, 1);
    put_u8(page, 11);
    // Recognisable words stand in the layout table, so the word found in `sprite + 0x30` tells
    // which layout was chosen: 0xD0000003 means layout 3.
    for (uint32_t k = 0; k < 5; k++) {
        put_u32(::us::screens::s44::ram::team_title_words + 4 * k, 0xD0000000 + k);
    }
    const auto image = [this](int g, int i) { return on_sprite("image", {g, i}); };
    // The kind is recorded by part 0 alone, which is why the part 1 rows expect 0 there even for
    // kind 2. Kind 2 also shifts the title, by 39 for part 0 and by -23 for part 1. Kind 0 and
    // part 2 still set a picture, but neither place the sprite nor record anything.
    const Case cases[] = {
        {"a database slot", 3, 1, 5, 0, {image(10, 73), at(0, 0)}, 0, {0, 10, 73, 0, 0}},
        {"a database slot, part 1", 3, 1, 5, 1, {image(10, 93), at(0, 0)}, 4, {0, 0, 0, 10, 93}},
        {"an empty edit slot", 7, 2, 20, 0, {image(10, 106), at(0, 0)}, 0, {0, 10, 106, 0, 0}},
        {"kind 1, part 0", 7, 1, 5, 0, {image(22, 77), at(0, 0)}, 2, {1, 22, 77, 0, 0}},
        {"kind 2, part 0", 7, 2, 5, 0, {image(22, 77), at(39, 0)}, 2, {2, 22, 77, 0, 0}},
        {"kind 2, part 1", 7, 2, 5, 1, {image(22, 97), at(-23, 0)}, 3, {0, 0, 0, 22, 97}},
        {"kind 1, part 1", 7, 1, 5, 1, {image(22, 97), at(0, 0)}, 3, {0, 0, 0, 22, 97}},
        {"kind 0 records nothing", 7, 0, 5, 0, {image(22, 77)}, 2, {0, 0, 0, 0, 0}},
        {"part 2", 7, 2, 5, 2, {image(22, 77)}, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(cursors + 11, c.slot);
        // The string is built from a list of chars, not a literal, so a kind of 0 stays in it as a
        // real byte instead of ending the text.
        put_bytes(edit_blocks + 84 + 7 * c.slot, std::string{char(c.kind), char(70 + c.slot), char(90 + c.slot), char(c.kit0), 1, 2, 3});
        // Clears the kind and picture records of the previous case. Without this, a case that
        // should record nothing would still find the old values. The 0x80 bytes run through `rec +
        // 0xA1`, past the last byte checked at `rec + 0x89`.
        fill_rdram(rec + 0x22, 0, 0x80);
        row(c.part);
        std::vector<std::string> want = c.calls;
        want.push_back(run_line());
        EXPECT_EQ(step(s44::fn::step_team_screen_title), want);
        EXPECT_EQ(u32(sprite + 0x30), 0xD0000000u + c.layout);
        // Kinds are stored one byte per entry, pictures two bytes per entry as group and image.
        // Entry 3 is therefore at offset 3 in the first array and at offsets 6 and 7 in the part 0
        // and part 1 arrays.
        EXPECT_EQ(std::vector<int>({u8(rec + 0x22 + 3), u8(rec + 0x42 + 6), u8(rec + 0x42 + 7), u8(rec + 0x82 + 6), u8(rec + 0x82 + 7)}),
                  c.record);
    }
    // An entered team's title shows at half alpha.
    put_u8(page, 2);
    put_u8(cursors + 2, 1);
    put_u8(list_index, 25);
    put_u8(team_ids + 25, 61);
    row(0);
    step(s44::fn::step_team_screen_title);
    EXPECT_EQ(u8(sprite + 0x11), 255);
    // The id goes near the end of the 33 bytes, so a search that stopped after the first few
    // places would miss it. The step before this write gives the opaque value, 255, for
    // comparison.
    put_u8(entered + 30, 61);
    step(s44::fn::step_team_screen_title);
    EXPECT_EQ(u8(sprite + 0x11), 128);
}

// The four marks ask the same question about different teams: a and b about the team at the
// cursor, the other two about its neighbours on the page. The entered ids lie at scattered places,
// 4 and 20, so the search may not stop at an unused one.
TEST_F(TeamChoiceSprites, EnteredMarksWrapOnThePage) {
    // Page 9 holds indexes 96-99 with team id 100 + index; those of 97 and 99 are entered.
    put_u8(page, 9);
    for (uint32_t i = 96; i < 100; i++) {
        put_u8(team_ids + i, static_cast<uint8_t>(100 + i));
    }
    put_u8(entered + 4, 197);
    put_u8(entered + 20, 199);
    struct Case {
        uint8_t mode, selector, index;
        int a, b, prev, next; // -1: unchanged
    };
    // In the first row index 96 is not entered, its previous wraps to 99 and its next is 97, both
    // entered, giving 0, 0, 1, 1. Outside mode 6 the marks other than a are turned off even for an
    // entered team, as the row for mode 8 shows.
    const Case cases[] = {
        {6, 1, 96, 0, 0, 1, 1},  // the first team's previous is the page's last
        {6, 1, 99, 1, 1, 0, 0},  // the last team's next is the page's first
        {6, 1, 97, 1, 1, 0, 0},
        {6, 2, 98, 0, 0, 1, 1},  // mark a needs the selector exactly 1, the others any non-zero one
        {8, 1, 97, -1, 0, 0, 0}, // mark a keeps its look outside mode 6
        {6, 0, 97, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " selector " << int(c.selector) << " index " << int(c.index));
        put_u8(match_mode, c.mode);
        put_u8(selector, c.selector);
        put_u8(list_index, c.index);
        const std::pair<const us::routine_id*, int> marks[] = {{&s44::fn::step_team_screen_entered_mark_a, c.a},
                                                               {&s44::fn::step_team_screen_entered_mark_b, c.b},
                                                               {&s44::fn::step_team_screen_entered_mark_prev, c.prev},
                                                               {&s44::fn::step_team_screen_entered_mark_next, c.next}};
        for (const auto& mark : marks) {
            const int want = mark.second;
            // 7 is neither of the values a mark writes, so finding it afterwards proves that the
            // routine left the byte alone.
            put_u8(sprite + 4, 7);
            step(*mark.first);
            EXPECT_EQ(u8(sprite + 4), want < 0 ? 7 : want) << *mark.first;
        }
    }
}

// The flags are compared as a whole value, not tested bit by bit: 9 has bit 0 set and still starts
// nothing.
TEST_F(TeamChoiceSprites, ArrowsStartOnlyForFlagsExactlyOneOrTwo) {
    struct Case {
        uint16_t flags;
        std::vector<std::string> calls;
        uint16_t after;
    };
    const std::string a = on_sprite("script", {int32_t(::us::screens::s44::ram::team_arrow_a_script)}), b = on_sprite("script", {int32_t(::us::screens::s44::ram::team_arrow_b_script)});
    // Starting an arrow adds 4 to the flags, 1 becoming 5 and 2 becoming 6. Since 5 starts
    // nothing, the script is not begun again on the following frame. The sprite is run in each
    // case, started or not.
    const Case cases[] = {{1, {at(0, 0), a}, 5}, {2, {at(0, 0), b}, 6}, {3, {}, 3}, {9, {}, 9}, {0, {}, 0}, {5, {}, 5}};
    for (const Case& c : cases) {
        put_u16(flags, c.flags);
        std::vector<std::string> want = c.calls;
        want.push_back(run_line());
        EXPECT_EQ(step(s44::fn::step_team_screen_arrows), want) << c.flags;
        EXPECT_EQ(u16(flags), c.after);
    }
}

// The pulse is a chain of three steps linked through `set_next_step`: the normal badge step hands
// over to growing, growing to shrinking after four frames, and shrinking back to the normal step
// after four more. The stub does not switch steps itself, so the test calls the right one for each
// frame.
TEST_F(TeamChoiceSprites, TheBadgePulsesEightFramesAfterAPickInModeEight) {
    support::RoutineStub next(fn::set_next_step), still(fn::update_sprite_no_motion), palette(fn::set_sprite_palette);
    put_u32(us::engine::ram::image_group_table + 4 * 3, 0x80250000);
    put_u32(us::engine::ram::image_group_table + 4 * 19, 0x80260000);
    put_u16(::us::screens::s44::ram::team_badges + 4 * 2, 3);
    put_u16(::us::screens::s44::ram::team_badges + 4 * 2 + 2, 5);
    put_f64(::us::screens::s44::ram::team_badge_grow, 0.1);
    put_f64(::us::screens::s44::ram::team_badge_shrink, 0.1);
    put_u8(entry, 2);
    for (uint8_t mode : {8, 6}) {
        SCOPED_TRACE(int(mode));
        put_u8(match_mode, mode);
        put_u8(confirmed, 1);
        put_u32(sprite + 0x08, 0xFE000001);
        put_u16(sprite + 0x1C, 0x0001);
        put_u32(sprite + 0x28, 0x3F800000);
        put_u32(sprite + 0x2C, 0x3F800000);
        // The stubs keep counting across both modes, so the checks compare against a count taken
        // just before the step.
        const size_t steps = next.call_count();
        step(s44::fn::step_team_screen_player_badge);
        if (mode != 8) {
            EXPECT_EQ(next.call_count(), steps) << "no pulse outside mode 8";
            EXPECT_EQ(u32(sprite + 0x14), 0x80260000u) << "entry 2 outside mode 8: group 19's first picture";
            EXPECT_EQ(palette.calls().back().arg(2), 0x54u);
            continue;
        }
        EXPECT_EQ(next.calls().back().arg(0), s44::fn::grow_team_screen_player_badge.addr.vram);
        // Starting the pulse reduces the top byte from 0xFE to 0x02, sets 0x00400000 and keeps the
        // low bit. It also adds 0x0800 to the halfword at 0x1C. Both added bits must be gone again
        // when the pulse ends.
        EXPECT_EQ(u32(sprite + 0x08), 0x02400001u);
        EXPECT_EQ(u16(sprite + 0x1C), 0x0801);
        const size_t runs = still.call_count();
        float expected = 1.0f;
        for (int f = 0; f < 8; f++) {
            const bool growing = f < 4;
            step(growing ? s44::fn::grow_team_screen_player_badge : s44::fn::shrink_team_screen_player_badge);
            // The sum is made in double and narrowed to float on each frame, so the expected value
            // rounds at the same points as the stored scale. Adding in float throughout could
            // differ in the last bit and fail the exact comparison.
            expected = static_cast<float>(growing ? double(expected) + 0.1 : double(expected) - 0.1);
            // The eighth frame is left to the check after the loop, because there the scale must
            // be exactly 1.0, which repeated rounding of 0.1 steps need not reach.
            if (f < 7) {
                EXPECT_EQ(f32(sprite + 0x28), expected) << f;
                EXPECT_EQ(f32(sprite + 0x2C), expected) << f;
            }
            // One handover is counted when the pulse starts, a second at frame 3 when shrinking
            // takes over, and a third at frame 7 when the normal step returns.
            EXPECT_EQ(next.call_count() - steps, f == 3 ? 2u : f == 7 ? 3u : f < 3 ? 1u : 2u) << f;
        }
        EXPECT_EQ(next.calls().back().arg(0), s44::fn::step_team_screen_player_badge.addr.vram);
        EXPECT_EQ(still.call_count(), runs) << "the sprite is not run during the pulse";
        EXPECT_EQ(f32(sprite + 0x28), 1.0f);
        EXPECT_EQ(u32(sprite + 0x08), 0x02000001u);
        EXPECT_EQ(u16(sprite + 0x1C), 0x0001);
        // The pick must be consumed at the end; if it stayed set, the normal step would start
        // another pulse.
        EXPECT_EQ(u8(confirmed), 0);
        EXPECT_EQ(u32(sprite + 0x14), 0x80250000u + 12 * 6) << "entry 2's badge: entry 5 + 1 of group 3";
    }
}

// One condition drives several routines here: list form means mode 8, or mode 6 with the selector
// exactly 1. The rows with selector 2 in mode 6 and selector 1 in mode 4 show that neither half is
// enough alone.
TEST_F(TeamChoiceSprites, ListFormLooksAndTheViewLabelsCrossFade) {
    support::CallLog more;
    more.add_with_args(fn::set_motion_flags, "flags", 2);
    more.add_with_args(fn::set_fe_sprite_position, "position", 3);
    more.add_with_args(fn::start_sprite_script_delayed, "restart", 2);
    struct Case {
        uint8_t mode, selector;
        bool list;
    };
    const std::string m = std::to_string(int32_t(motion)), sp = std::to_string(int32_t(sprite));
    for (const Case& c : {Case{8, 0, true}, Case{6, 1, true}, Case{6, 2, false}, Case{4, 1, false}, Case{13, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " selector " << int(c.selector));
        put_u8(match_mode, c.mode);
        put_u8(selector, c.selector);
        // Drops calls left in this second log by earlier routines, so the comparison sees just the
        // placement calls.
        more.take();
        script(s44::fn::team_screen_sprite_place);
        // The x of 34 in list form is the same shift that the rating figures receive, which keeps
        // the figures lined up with this sprite. Changing one requires changing the other.
        const std::vector<std::string> placed = c.list ? std::vector<std::string>{"flags(" + m + ",16)", "position(" + sp + ",34,0)"}
                                                       : std::vector<std::string>{"flags(" + m + ",512)"};
        EXPECT_EQ(more.take(), placed);
        EXPECT_EQ(script(s44::fn::team_screen_sprite_mode_image),
                  c.list ? std::vector<std::string>{on_sprite("id", {43})} : std::vector<std::string>{});
        EXPECT_EQ(script(s44::fn::init_team_screen_mode_image_a),
                  c.list ? std::vector<std::string>{on_sprite("id", {47})} : std::vector<std::string>{});
        put_u8(entry, 1);
        put_u8(kit_block + 1, 1);
        EXPECT_EQ(script(s44::fn::team_screen_sprite_block_image), std::vector<std::string>{on_sprite("id", {c.list ? 46 : 23})});
        put_u8(kit_block + 1, 0);
        EXPECT_EQ(script(s44::fn::team_screen_sprite_block_image), std::vector<std::string>{on_sprite("id", {c.list ? 44 : 21})});
        // The test routine clears this byte outside list form and leaves it alone inside, so it
        // has to start at 1 for the difference to be visible.
        put_u8(sprite + 4, 1);
        script(s44::fn::team_screen_mode_test);
        EXPECT_EQ(u8(sprite + 4), c.list ? 1 : 0);
    }
    // The first label restarts its script only on a change of view and publishes its alpha; the
    // partner shows the complement.
    struct View {
        int8_t view;
        uint8_t alpha;
        std::vector<std::string> restarts;
    };
    // The remembered view starts at 0, so the first row, also view 0, counts as no change and must
    // not restart the script.
    put_u8(::us::screens::s44::ram::team_label_view_a.addr, 0);
    const View views[] = {{0, 200, {}}, {1, 180, {"restart(" + sp + "," + std::to_string(int32_t(::us::screens::s44::ram::team_view_one_script_a)) + ")"}},
                          {1, 150, {}}, {2, 90, {"restart(" + sp + "," + std::to_string(int32_t(::us::screens::s44::ram::team_view_other_script_a)) + ")"}}};
    for (const View& v : views) {
        put_u8(rec + 0x20, static_cast<uint8_t>(v.view));
        // The alpha is written again for each row because the partner step below runs on the same
        // sprite and overwrites it. With 180 the label publishes 180 and the partner shows 255 -
        // 180 = 75.
        put_u8(sprite + 0x11, v.alpha);
        more.take();
        step(s44::fn::step_team_screen_mode_label);
        EXPECT_EQ(more.take(), v.restarts) << int(v.view);
        EXPECT_EQ(int8_t(u8(::us::screens::s44::ram::team_label_view_a.addr)), v.view);
        EXPECT_EQ(u16(::us::screens::s44::ram::team_label_alpha.addr), v.alpha);
        step(s44::fn::step_team_screen_fade_partner);
        EXPECT_EQ(u8(sprite + 0x11), 255 - v.alpha);
    }
}

// Moving and showing are decided separately. The preview is placed while the flags are 0, and its
// kit is shown when flag 0x08 is set or a switch is active. Flags 0x11 do neither, yet the sprite
// still runs.
TEST_F(TeamChoiceSprites, KitPreviewsMoveWhileStillAndFollowTheCursorOnAChange) {
    support::CallLog kits;
    kits.add_with_args(s44::fn::show_team_screen_kit, "kit", 4);
    put_u16(::us::screens::s44::ram::team_kit_x + 2 * 3, 120);
    put_u16(::us::screens::s44::ram::team_kit_y + 2 * 3, 64);
    // One signed byte per pair gives the offset from the cursor. Item 3 is in pair 1, so its -1
    // becomes the last argument of the expected `kit` call.
    put_bytes(::us::screens::s44::ram::team_kit_pairs, std::string{0, char(-1), 1});
    struct Case {
        uint16_t flags;
        uint8_t active;
        bool placed;
        bool shown;
    };
    const std::string sp = std::to_string(int32_t(sprite));
    for (const Case& c : {Case{0, 0, true, false}, Case{0x08, 0, false, true}, Case{0, 1, true, true}, Case{0x11, 0, false, false}}) {
        row(3); // kit 1 of pair 1: the team above the cursor
        put_u16(flags, c.flags);
        put_u8(switch_active, c.active);
        kits.take();
        std::vector<std::string> want;
        if (c.placed) {
            want.push_back(at(120, 64));
        }
        want.push_back(run_line());
        EXPECT_EQ(step(s44::fn::step_team_screen_kit_preview), want) << c.flags << int(c.active);
        EXPECT_EQ(kits.take(), c.shown ? std::vector<std::string>{"kit(" + sp + ",1,0,-1)"} : std::vector<std::string>{});
    }
}

// Three models show the teams above, at and below the cursor. Cursor 9 on page 1 is index 23, so
// item 0 gets 22, item 1 gets 23, and item 2 wraps round to 14 instead of going on to 24.
TEST_F(TeamChoiceSprites, ModelsCarryTheTeamAtTheirOffsetAndArePlacedByTheEntryKind) {
    support::CallLog more;
    more.add_with_args(fn::attach_object_model, "attach", 2);
    more.add_with_args(fn::set_object_flag_4000, "drawn", 1);
    more.add_with_args(s44::fn::show_team_screen_kit, "kit", 4);
    more.add_with_args(fn::start_instance_script, "callback", 2);
    support::RoutineStub place(fn::set_vec_50_54_58);
    // Page 1 (14-23), cursor 9: the team below wraps to 14.
    put_u8(page, 1);
    put_u8(cursors + 1, 9);
    for (uint32_t i = 0; i < 3; i++) {
        put_u32(0x802B5A54 + 4 * i, 0x80361000 + 0x100 * i);
    }
    put_u8(::us::screens::s44::ram::team_kit_pairs, static_cast<uint8_t>(-1));
    const std::string sp = std::to_string(int32_t(sprite));
    struct Case {
        int16_t item;
        uint16_t flags;
        std::vector<std::string> calls;
    };
    const auto o = [](uint32_t i) { return std::to_string(int32_t(0x80361000 + 0x100 * i)); };
    // With flag 0x08 the kit is shown before the model is attached and drawn; with flags 0 the kit
    // call is absent.
    const Case cases[] = {
        {0, 0, {"attach(" + o(0) + ",22)", "drawn(" + o(0) + ")"}},
        {2, 0, {"attach(" + o(2) + ",14)", "drawn(" + o(2) + ")"}},
        {1, 0x08, {"kit(" + sp + ",0,0,-1)", "attach(" + o(1) + ",23)", "drawn(" + o(1) + ")"}},
    };
    for (const Case& c : cases) {
        row(c.item);
        put_u16(flags, c.flags);
        more.take();
        std::vector<std::string> want = c.calls;
        step(s44::fn::step_team_screen_model);
        EXPECT_EQ(more.take(), want) << c.item;
    }
    // Placement: the entry step's screen puts the models nearer.
    put_f32(::us::screens::s44::ram::team_model_places_far + 8, 1.5f);
    put_f32(::us::screens::s44::ram::team_model_places_far + 12, 2.5f);
    put_f32(::us::screens::s44::ram::team_model_places_near + 8, 3.5f);
    put_f32(::us::screens::s44::ram::team_model_places_near + 12, 4.5f);
    row(1);
    for (uint8_t kind : {1, 0}) {
        put_u8(rec, kind);
        script(s44::fn::team_screen_model_position);
        const auto [at, x, y, z] = place.calls().back().args<uint32_t, float, float, float>();
        EXPECT_EQ(at, instance);
        EXPECT_EQ(std::vector<float>({x, y, z}), kind == 1 ? std::vector<float>({3.5f, 4.5f, -150.0f})
                                                           : std::vector<float>({1.5f, 2.5f, -300.0f}));
    }
    // Item 1 is still selected, so its callback is the second word of the table. The seed 0x40
    // shows that bit 0 is added to the instance's flags without disturbing the others.
    put_u32(::us::screens::s44::ram::team_model_callbacks + 4, 0x80270000);
    put_u32(instance + 0x74, 0x40);
    more.take();
    script(s44::fn::team_screen_model_callback);
    EXPECT_EQ(u32(instance + 0x74), 0x41u);
    EXPECT_EQ(more.take(), std::vector<std::string>{"callback(" + std::to_string(int32_t(instance)) + "," +
                                                    std::to_string(int32_t(0x80270000)) + ")"});
}

TEST_F(TeamChoiceSprites, TheBadgeOfTheEntryByModeAndEntry) {
    support::RoutineStub palette(fn::set_sprite_palette);
    put_u32(us::engine::ram::image_group_table + 4 * 3, 0x80250000);
    put_u32(us::engine::ram::image_group_table + 4 * 19, 0x80260000);
    for (uint32_t c = 0; c < 3; c++) {
        // A badge is a group and an image halfword, 4 bytes per entry. The picture used is one
        // past the stored image: entry 2 stores 6, so its 12-byte picture record is number 7 of
        // group 3.
        put_u16(::us::screens::s44::ram::team_badges + 4 * c, 3);
        put_u16(::us::screens::s44::ram::team_badges + 4 * c + 2, static_cast<uint16_t>(c + 4));
    }
    struct Case {
        uint8_t mode, entry;
        uint32_t image;
        int palette; // -1: none
    };
    // The mode matters for entry 2 but not for entry 0. Outside mode 8 entry 2 takes the first
    // picture of group 19 and is the one case that sets a palette, 0x54. The position (107, 140)
    // is the same for all four.
    const Case cases[] = {{8, 0, 0x80250000 + 12 * 5, -1}, {8, 2, 0x80250000 + 12 * 7, -1},
                          {4, 0, 0x80250000 + 12 * 5, -1}, {4, 2, 0x80260000, 0x54}};
    for (const Case& c : cases) {
        put_u8(match_mode, c.mode);
        put_u8(entry, c.entry);
        const size_t before = palette.call_count();
        EXPECT_EQ(script(s44::fn::init_team_screen_player_badge), std::vector<std::string>{at(107, 140)});
        EXPECT_EQ(u32(sprite + 0x14), c.image) << int(c.mode) << int(c.entry);
        EXPECT_EQ(palette.call_count() - before, c.palette < 0 ? 0u : 1u);
        if (c.palette >= 0) {
            EXPECT_EQ(palette.calls().back().arg(2), uint32_t(c.palette));
        }
    }
}

} // namespace
