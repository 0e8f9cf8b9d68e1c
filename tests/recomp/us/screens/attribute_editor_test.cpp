// The attribute editor of scene group R: its cursor and dialogs as a transition table through
// the group's loader, raising and lowering against a model of the points rule, the record bytes
// by the slot map, and the baseline: the change test, the bonus, the rolls with their draws in
// order and the three ways of seeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s28 = us::screens::s28;
namespace s48 = us::screens::s48;
using support::RoutineStub;

constexpr uint32_t record = ram::player23_data, selection = 0x80130AE8, backup = ::us::screens::s48::ram::edit_player_backup;
// The values and the baseline are indexed by display slot, not by record byte, so any comparison
// with the record has to go through the slot map of the role.
constexpr uint32_t row = ::us::screens::s28::ram::attribute_row.addr, state = ::us::screens::s28::ram::attribute_editor_state.addr, count = ::us::screens::s28::ram::attribute_count.addr, values = ::us::screens::s28::ram::attribute_values.addr;
constexpr uint32_t points = ::us::screens::s28::ram::attribute_points.addr, baseline = ::us::screens::s28::ram::attribute_baseline.addr, baseline_points = ::us::screens::s28::ram::baseline_points.addr, bonus = ::us::screens::s28::ram::roll_bonus.addr;
// The bytes are not contiguous: +0x2A lies between the tenth and the eleventh and holds the rating
// that the seeding test sets.
constexpr uint8_t attribute_offsets[12] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C};
// The display slot of each attribute byte: role codes 1 and 9, and every other one.
constexpr uint8_t slots_eleven[12] = {2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 0, 11};
// Both maps use each of the slots 0 to 11 once, so no value is lost between record and screen.
// Byte 1, at +0x21, shows in slot 4 for role codes 1 and 9 and in slot 2 for the others.
constexpr uint8_t slots_ten[12] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 10, 11};

// Setting bit 8 first lets one comparison accept both codes: 1 | 8 and 9 | 8 are 9, while 0x0A | 8
// stays 0x0A and takes the other map.
const uint8_t* slots_of(uint8_t role) { return (role | 8) == 9 ? slots_eleven : slots_ten; }

class AttributeEditor : public us_test::ScreenHarness {
protected:
    AttributeEditor() {
        // A confirms, B backs, the D-pad moves, L and R take five steps; the rest do nothing.
        put_handlers(s28::section, s28::ram::attribute_handlers.addr,
                     {
                         s28::fn::func_802B6904_ovl_3C9B50,
                         s28::fn::attribute_editor_back,
                         s28::fn::func_802B6A90_ovl_3C9B50,
                         s28::fn::func_802B6B84_ovl_3C9B50,
                         s28::fn::attribute_editor_left,
                         s28::fn::attribute_editor_right,
                         s28::fn::attribute_editor_lower_five,
                         s28::fn::attribute_editor_ignore_input_802b6f88,
                         s28::fn::attribute_editor_raise_five,
                         s28::fn::attribute_editor_ignore_input_802b6f90,
                         s28::fn::attribute_editor_ignore_input_802b6f88,
                         s28::fn::attribute_editor_ignore_input_802b6f90,
                         s28::fn::attribute_editor_ignore_input_802b6f88,
                         s28::fn::attribute_editor_ignore_input_802b6f90,
                         s28::fn::attribute_editor_ignore_input_802b6f88,
                     });
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Stubbed once the group is loaded: loading it installs section 48 over earlier stubs.
        files_ = std::make_unique<RoutineStub>(s48::fn::queue_file_lists_0_2_9_1);
        // A fixed result makes the rating easy to recognise: where the screen's rating byte reads
        // 77, it came from this call. r2 carries the return value.
        rating_.does([](uint8_t*, recomp_context* c) { c->r2 = 77; });
        same_ = std::make_unique<RoutineStub>(s48::fn::same_player_identity);
        // The callback reads the member at the time of the call, so a test can change the answer
        // between two visits by setting same_player.
        same_->does([this](uint8_t*, recomp_context* c) { c->r2 = same_player ? 1 : 0; });
    }
    int8_t s8(uint32_t addr) const { return static_cast<int8_t>(u8(addr)); }
    void enter_editor() { enter_until(s28::fn::attribute_editor_entry, s28::fn::attribute_editor_frame); }

    bool same_player = true;
    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub variant_{us::frontend::fn::s60_init};
    RoutineStub once_{fn::queue_file_list_801be470_once};
    RoutineStub kernel_files_{fn::queue_frame_entry_1be490};
    RoutineStub rating_{us::frontend::shared::fn::get_card_rating_average};
    RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    // Held by pointer because they may only be built after the group is loaded, unlike the stubs
    // above, which are built before the constructor body runs.
    std::unique_ptr<RoutineStub> files_, same_;
};

TEST_F(AttributeEditor, CursorDialogsAndPromptAsATransitionTable) {
    // Role code 2 gives the layout of ten slots with a row spacing of 21. The cases below
    // overwrite the count alone to try the layout of eleven as well.
    put_u8(record + 0x33, 2);
    enter_editor();
    EXPECT_EQ(u8(ram::match_mode.addr), 1);
    EXPECT_EQ(s8(row), 12);
    EXPECT_EQ(s8(state), 4) << "the opening prompt on its left answer";
    EXPECT_EQ(s8(count), 10);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s28::ram::attribute_row_spacing.addr)), 21);
    support::SoundRequestLog sounds(fn::request_sound);
    // Values equal to their baseline, with a few points left, give the cases a known starting
    // record.
    for (uint32_t i = 0; i < 12; i++) {
        put_u8(values + i, 50);
        put_u8(baseline + i, 50);
    }
    put_u8(points, 3);
    struct Case {
        // The state, row and count before the press. State 0 moves the cursor, 1 edits a value, 2
        // and 3 are the left and right answers of a dialog, 4 and 5 those of the opening prompt.
        // Rows below the count are slots; 11 to 14 are the buttons.
        int8_t state, row, count;
        uint16_t pad;
        // The state and row expected afterwards. Up and down move by two, as the slots stand in
        // two columns: 5 goes to 3, and with ten slots 8 goes down to button 12 and 9 to button
        // 11. Left and right step through the slots and wrap, so 0 goes left to 9, or to 10 with
        // eleven slots.
        int8_t to_state, to_row;
        // The sounds of this press alone: 257 for a cursor move, 256 for a confirm, and an empty
        // list where no sound is due, as for a move that is blocked.
        std::vector<uint32_t> heard;
    } cases[] = {
        // Up.
        {0, 0, 10, us_test::pad_up, 0, 12, {257}},
        {0, 1, 10, us_test::pad_up, 0, 11, {257}},
        {0, 5, 10, us_test::pad_up, 0, 3, {257}},
        {0, 2, 10, us_test::pad_up, 0, 0, {257}},
        {0, 11, 10, us_test::pad_up, 0, 9, {257}},
        {0, 13, 10, us_test::pad_up, 0, 9, {257}},
        {0, 12, 10, us_test::pad_up, 0, 8, {257}},
        {0, 14, 10, us_test::pad_up, 0, 8, {257}},
        {0, 12, 11, us_test::pad_up, 0, 10, {257}},
        {0, 11, 11, us_test::pad_up, 0, 9, {257}},
        {0, 3, 11, us_test::pad_up, 0, 1, {257}},
        {1, 5, 10, us_test::pad_up, 1, 5, {}},
        // Down.
        {0, 9, 10, us_test::pad_down, 0, 11, {257}},
        {0, 8, 10, us_test::pad_down, 0, 12, {257}},
        {0, 7, 10, us_test::pad_down, 0, 9, {257}},
        {0, 11, 10, us_test::pad_down, 0, 1, {257}},
        {0, 13, 10, us_test::pad_down, 0, 1, {257}},
        {0, 12, 10, us_test::pad_down, 0, 0, {257}},
        {0, 14, 10, us_test::pad_down, 0, 0, {257}},
        {0, 10, 11, us_test::pad_down, 0, 12, {257}},
        {0, 9, 11, us_test::pad_down, 0, 11, {257}},
        {0, 8, 11, us_test::pad_down, 0, 10, {257}},
        {0, 0, 11, us_test::pad_down, 0, 2, {257}},
        {3, 12, 10, us_test::pad_down, 3, 12, {}},
        // Left and right over the slots and the buttons.
        {0, 12, 10, us_test::pad_right, 0, 14, {257}},
        {0, 11, 10, us_test::pad_right, 0, 13, {257}},
        {0, 13, 10, us_test::pad_right, 0, 13, {}},
        {0, 14, 10, us_test::pad_left, 0, 12, {257}},
        {0, 13, 10, us_test::pad_left, 0, 11, {257}},
        {0, 12, 10, us_test::pad_left, 0, 12, {}},
        {0, 0, 10, us_test::pad_left, 0, 9, {257}},
        {0, 9, 10, us_test::pad_right, 0, 0, {257}},
        {0, 10, 11, us_test::pad_right, 0, 0, {257}},
        {0, 0, 11, us_test::pad_left, 0, 10, {257}},
        // The answers of the dialogs and the prompt.
        {3, 12, 10, us_test::pad_left, 2, 12, {257}},
        {2, 12, 10, us_test::pad_right, 3, 12, {257}},
        {2, 12, 10, us_test::pad_left, 2, 12, {}},
        {3, 12, 10, us_test::pad_right, 3, 12, {}},
        {5, 12, 10, us_test::pad_left, 4, 12, {257}},
        {4, 12, 10, us_test::pad_right, 5, 12, {257}},
        {4, 12, 10, us_test::pad_left, 4, 12, {}},
        // Confirm.
        {0, 5, 10, us_test::pad_a, 1, 5, {256}},
        {0, 12, 10, us_test::pad_a, 3, 12, {256}},
        {0, 13, 10, us_test::pad_a, 3, 13, {256}},
        {1, 5, 10, us_test::pad_a, 0, 5, {256}},
        {3, 12, 10, us_test::pad_a, 0, 12, {256}},
        {4, 12, 10, us_test::pad_a, 0, 12, {256}},
        {2, 14, 10, us_test::pad_a, 0, 14, {256}},
        {6, 5, 10, us_test::pad_a, 6, 5, {}},
        // Back, the five steps outside the editing state and the other buttons.
        {0, 5, 10, us_test::pad_b, 0, 12, {}},
        {1, 5, 10, us_test::pad_b, 0, 12, {}},
        {3, 13, 10, us_test::pad_b, 3, 13, {}},
        {0, 5, 10, us_test::pad_l, 0, 5, {}},
        {3, 5, 10, us_test::pad_r, 3, 5, {}},
        {0, 5, 10, us_test::pad_z, 0, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " row " << int(c.row) << " count "
                                        << int(c.count) << " pad " << std::hex << c.pad);
        // State, row and count are written anew for each case, so no case depends on where the one
        // before left the cursor.
        put_u8(state, static_cast<uint8_t>(c.state));
        put_u8(row, static_cast<uint8_t>(c.row));
        put_u8(count, static_cast<uint8_t>(c.count));
        // The log keeps growing over the cases, so its length before the press marks where this
        // case's sounds begin.
        const size_t before = sounds.ids().size();
        press(c.pad);
        EXPECT_EQ(s8(state), c.to_state);
        EXPECT_EQ(s8(row), c.to_row);
        const std::vector<uint32_t> ids = sounds.ids();
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<long>(before), ids.end()), c.heard);
    }
    // Left, right and the five steps in the editing state step the value.
    put_u8(state, 1);
    // Slot 4 starts at its baseline of 50 with 3 points. Right makes 51 and leaves 2 points, R
    // stops at 53 when the points run out, left gives 52 and 1 point, and L goes down to 47. Only
    // the steps down to 50 pay back, so the points end at 3.
    put_u8(row, 4);
    put_u8(values + 4, 50);
    put_u8(points, 3);
    for (const uint16_t pad : {us_test::pad_right, us_test::pad_r, us_test::pad_left, us_test::pad_l})
        press(pad);
    EXPECT_EQ(s8(values + 4), 50 + 3 - 1 - 5);
    EXPECT_EQ(s8(points), 3) << "three raises paid, the three lowered above the baseline given back";
    EXPECT_EQ(s8(state), 1);
    EXPECT_EQ(s8(row), 4);
}

TEST_F(AttributeEditor, TheDialogsLeaveOrRestoreAndThePromptAnswersLeaveOrEdit) {
    // Role code 9 selects the layout of eleven slots, with the narrower row spacing of 17, and
    // with it the other slot map used for the record below.
    put_u8(record + 0x33, 9);
    enter_editor();
    EXPECT_EQ(s8(count), 11);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s28::ram::attribute_row_spacing.addr)), 17);
    support::SoundRequestLog sounds(fn::request_sound);
    // The left answer plays 312 while the small budget is chosen.
    put_u8(selection, 1);
    put_u8(state, 4);
    press(us_test::pad_a);
    EXPECT_EQ(s8(state), 0);
    EXPECT_EQ(sounds.ids().back(), 312u);
    // Reset carried out: every value and the points back, the row still on Reset.
    for (uint32_t i = 0; i < 12; i++) {
        // Baseline and values differ in each slot, 10 to 21 against 60 to 71, so a slot that the
        // reset missed would stand out.
        put_u8(baseline + i, static_cast<uint8_t>(10 + i));
        put_u8(values + i, static_cast<uint8_t>(60 + i));
    }
    put_u8(baseline_points, 9);
    put_u8(points, 0);
    put_u8(state, 2);
    // With the dialog on its left answer, the row decides what is carried out: 13 is Reset, which
    // stays on the screen, and 11 further down is OK, which leaves it.
    put_u8(row, 13);
    press(us_test::pad_a);
    EXPECT_EQ(s8(state), 0);
    EXPECT_EQ(s8(row), 13);
    for (uint32_t i = 0; i < 12; i++)
        EXPECT_EQ(u8(values + i), 10 + i);
    EXPECT_EQ(u8(points), 9);
    EXPECT_EQ(u8(::us::screens::s28::ram::attribute_rating.addr), 77) << "the rating of the restored record";
    // OK carried out: exit 0 with the record holding the shown values.
    for (uint32_t i = 0; i < 12; i++)
        put_u8(values + i, static_cast<uint8_t>(30 + i));
    put_u8(state, 2);
    put_u8(row, 11);
    // Emptied before the press so that the first event found afterwards belongs to this exit.
    events.clear();
    press(us_test::pad_a);
    frames(2);
    ASSERT_FALSE(events.empty());
    // Only the text before the '@' is compared; the rest of the event is not part of this check.
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 0");
    for (uint32_t k = 0; k < 12; k++)
        EXPECT_EQ(u8(record + attribute_offsets[k]), 30 + slots_eleven[k]) << k;
    // The right answer of the prompt clears the selection byte and leaves with 1.
    enter_editor();
    put_u8(selection, 1);
    // State 5 is the right answer of the opening prompt. It leaves with 1, where OK left with 0,
    // and the selection byte set just before must be back at 0.
    put_u8(state, 5);
    events.clear();
    press(us_test::pad_a);
    frames(2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 1");
    EXPECT_EQ(u8(selection), 0);
}

TEST_F(AttributeEditor, RaisingAndLoweringFollowThePointsRule) {
    support::SoundRequestLog sounds(fn::request_sound);
    // The fixed seed gives the same trials on each run, so a failing role and trial number from
    // the trace can be repeated.
    std::mt19937 random(186);
    for (const uint8_t role : {1, 9, 2, 0x0C}) {
        put_u8(record + 0x33, role);
        for (int trial = 0; trial < 60; trial++) {
            SCOPED_TRACE(testing::Message() << "role " << int(role) << " trial " << trial);
            const uint32_t slot = random() % 12;
            int v = static_cast<int>(random() % 100), b = static_cast<int>(random() % 100),
                p = static_cast<int>(random() % 6);
            // Random values seldom hit the ends of the range, so each fifth trial is put there:
            // trials 0 and 10 start at 99, trials 5 and 15 at 0.
            if (trial % 5 == 0)
                v = trial % 2 == 0 ? 99 : 0;
            put_u8(row, static_cast<uint8_t>(slot));
            put_u8(values + slot, static_cast<uint8_t>(v));
            put_u8(baseline + slot, static_cast<uint8_t>(b));
            put_u8(points, static_cast<uint8_t>(p));
            const bool up = random() % 2 == 0;
            const int8_t steps = random() % 2 == 0 ? 1 : 5;
            const size_t before = sounds.ids().size();
            size_t taken = 0;
            // The model takes one step at a time, since a step's price depends on where the value
            // stands. From 48 with baseline 50 and 1 point, five raises reach 49 and 50 free, pay
            // for 51 and then stop: three steps taken, no points left.
            for (int i = 0; i < steps; i++) {
                if (up && v < 99 && (v < b || p > 0)) {
                    // Compared before the value moves: a raise from 49 to a baseline of 50 is
                    // free, one from 50 to 51 costs a point.
                    if (v >= b)
                        p--;
                    v++;
                    taken++;
                } else if (!up && v > 0) {
                    // The mirror of the raise: going from 51 to a baseline of 50 returns the
                    // point, and going below the baseline returns nothing.
                    if (v > b)
                        p++;
                    v--;
                    taken++;
                }
            }
            run(up ? s28::fn::raise_attribute : s28::fn::lower_attribute, steps);
            EXPECT_EQ(s8(values + slot), v);
            EXPECT_EQ(s8(points), p);
            EXPECT_GE(s8(points), 0);
            const std::vector<uint32_t> ids = sounds.ids();
            // One sound 727 for each step really taken, so a raise by five that stops after three
            // is heard three times and a blocked one not at all.
            EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<long>(before), ids.end()),
                      std::vector<uint32_t>(taken, 727));
            // The record holds every value through the slot map of its role code.
            for (uint32_t k = 0; k < 12; k++)
                ASSERT_EQ(u8(record + attribute_offsets[k]), u8(values + slots_of(role)[k])) << k;
        }
    }
}

// Adds scripted random draws to the editor. Both kinds of draw write to one list, so the tests can
// check the order between them as well as their ranges.
class AttributeBaseline : public AttributeEditor {
protected:
    AttributeBaseline() {
        below_.does([this](uint8_t*, recomp_context* c) {
            const auto n = static_cast<uint16_t>(c->r4);
            draws.push_back("below " + std::to_string(n));
            // An exhausted queue gives 0, so a test need only queue the draws whose value matters
            // to it.
            const uint32_t v = queue.empty() ? 0 : queue.front();
            if (!queue.empty())
                queue.pop_front();
            // The queued number is reduced to the range asked for, as 7 below 6 gives 1. The zero
            // case avoids a division by zero.
            c->r2 = n == 0 ? 0 : v % n;
        });
        // The bell draw gives its low bound and notes its range.
        bell_.does([this](uint8_t*, recomp_context* c) {
            draws.push_back("bell " + std::to_string(c->r4 & 0xFF) + "-" + std::to_string(c->r5 & 0xFF) + "/" +
                            std::to_string(c->r6 & 0xFF));
            // Returning the low bound makes the result reveal how that bound was worked out, which
            // is what the roll tests are after.
            c->r2 = c->r4 & 0xFF;
        });
    }
    std::deque<uint32_t> queue;
    std::vector<std::string> draws;
    RoutineStub below_{fn::get_random_below_u16};
    RoutineStub bell_{s48::fn::random_in_range_bell};
};

TEST_F(AttributeBaseline, OnlyTheIdentityMeasuresAndVariantCountAsAChange) {
    // The 56 bytes get distinct values, from 1 to 166, so a byte copied to the wrong place would
    // not match.
    for (uint32_t i = 0; i < 56; i++)
        put_u8(record + i, static_cast<uint8_t>(3 * i + 1));
    for (uint32_t i = 0; i < 56; i++) {
        put_u8(backup + i, u8(record + i));
    }
    // Makes the backup equal to the record except for the flipped bits of one byte, runs the
    // update and returns its answer. The backup must equal the record afterwards even when the
    // answer is 0.
    const auto changed_with = [this](uint32_t at, uint8_t flip) {
        for (uint32_t i = 0; i < 56; i++)
            put_u8(backup + i, u8(record + i));
        put_u8(backup + at, static_cast<uint8_t>(u8(record + at) ^ flip));
        const uint32_t changed = run(s28::fn::update_edit_player_backup);
        EXPECT_EQ(bytes(backup, 56), bytes(record, 56)) << "the backup follows the record";
        return changed;
    };
    for (uint32_t at = 0; at < 56; at++) {
        // A flip of the lowest bit is tried on each of the 56 bytes, and just these five may
        // report a change. The other 51 have to be copied without being reported.
        const bool counts = at == 0x0A || at == 0x0B || at == 0x2D || at == 0x2E || at == 0x13;
        EXPECT_EQ(changed_with(at, 0x01), counts ? 1u : 0u) << at;
    }
    // Only the low three bits of +0x13 count.
    EXPECT_EQ(changed_with(0x13, 0x08), 0u);
    EXPECT_EQ(changed_with(0x13, 0x04), 1u);
    // After the call above the backup already equals the record, so the answer of 1 can only come
    // from the identity check.
    same_player = false;
    EXPECT_EQ(run(s28::fn::update_edit_player_backup), 1u);
    EXPECT_EQ(same_->calls().back().arg(0), record);
    EXPECT_EQ(same_->calls().back().arg(1), backup);
}

TEST_F(AttributeBaseline, BonusByRoleMasksHeightAndBuild) {
    const uint8_t masks[4] = {0x01, 0x02, 0x04, 0x08};
    for (uint32_t k = 0; k < 4; k++)
        put_u8(::us::screens::s28::ram::bonus_role_masks.addr + k, masks[k]);
    struct Case {
        // The sum is s = 9 + (100 - height) / 10 + (100 - build) / 20, less 3 for each mask the
        // role meets, and the bonus is half of it. Height 60 and build 40 give 9 + 4 + 3 = 16, so
        // 8.
        uint8_t role, height, build;
        uint32_t bonus;
    } cases[] = {
        {0x00, 100, 100, 4},    // s = 9
        {0x00, 100, 0, 7},      // s = 14
        {0x00, 50, 0, 9},       // s = 19
        {0x03, 100, 100, 1},    // two masks met: s = 3
        {0x07, 100, 100, 0},    // three: s = 0
        {0x0F, 100, 100, 0x7E}, // four: s = -3, its unsigned half is 0x7FFFFFFE
        {0x10, 60, 40, 8},      // a role bit no mask holds: s = 9 + 4 + 3
        {0x00, 200, 100, 0x7F}, // a height byte past 100: s = -1
    };
    for (const Case& c : cases) {
        put_u8(record + 0x33, c.role);
        put_u8(record + 0x2D, c.height);
        put_u8(record + 0x2E, c.build);
        // Where s is negative, the expected number equals half of its low byte: -3 is 0xFD, which
        // gives 0x7E, and -1 is 0xFF, which gives 0x7F.
        EXPECT_EQ(run(s28::fn::compute_roll_bonus, record), c.bonus)
            << "role " << int(c.role) << " height " << int(c.height) << " build " << int(c.build);
    }
}

TEST_F(AttributeBaseline, MergeTakesTheLargerByteAndClearEmpties) {
    std::mt19937 random(16);
    // The buffers stand 0x100 apart, so the byte just past the first sixteen belongs to neither
    // and can serve as a guard.
    constexpr uint32_t a = 0x80300000, b = 0x80300100;
    for (int trial = 0; trial < 20; trial++) {
        uint8_t x[16], y[16];
        for (uint32_t i = 0; i < 16; i++) {
            x[i] = static_cast<uint8_t>(random());
            y[i] = static_cast<uint8_t>(random());
            put_u8(a + i, x[i]);
            put_u8(b + i, y[i]);
        }
        // A merge or clear that ran one byte too far would overwrite this marker, which is checked
        // after both.
        put_u8(a + 16, 0xEE);
        run(s28::fn::merge_max_16, a, b);
        // Compared with the saved x and y, because the merge writes its result over the first
        // buffer.
        for (uint32_t i = 0; i < 16; i++)
            ASSERT_EQ(u8(a + i), std::max(x[i], y[i])) << i;
        EXPECT_EQ(u8(a + 16), 0xEE);
    }
    run(s28::fn::clear_bytes_16, a);
    EXPECT_EQ(bytes(a, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(u8(a + 16), 0xEE);
}

TEST_F(AttributeBaseline, TheRollRaisesItsLowBoundOnlyOnPathZero) {
    struct Case {
        // On path 0 a nonzero bonus adds a draw below it to the low bound: 20 + 7 gives 27. If the
        // low bound reaches the high one it becomes high - 1, so 90 + 10 against 95 gives 94. The
        // sum is cut to a byte before that test, which is why 265 ends as 9 and not 254.
        uint8_t path, bonus, low, high;
        std::vector<uint32_t> queued;
        std::vector<std::string> draws;
        uint32_t result;
    } cases[] = {
        {0, 10, 20, 30, {7}, {"below 10", "bell 27-30/8"}, 27},
        {0, 0, 20, 30, {}, {"bell 20-30/8"}, 20},
        {1, 10, 20, 30, {}, {"bell 20-30/8"}, 20},
        {0, 12, 90, 95, {10}, {"below 12", "bell 94-95/8"}, 94},
        {0, 20, 250, 255, {15}, {"below 20", "bell 9-255/8"}, 9}, // 265 wraps to 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << int(c.path) << " bonus " << int(c.bonus) << " " << int(c.low)
                                        << "-" << int(c.high));
        put_u8(s48::ram::group_r_path.addr, c.path);
        put_u8(bonus, c.bonus);
        queue.assign(c.queued.begin(), c.queued.end());
        draws.clear();
        EXPECT_EQ(run(s28::fn::roll_attribute, c.low, c.high), c.result);
        // The list also shows when no extra draw may happen: with a bonus of 0, and on path 1 even
        // with a bonus of 10, only the bell draw appears.
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(AttributeBaseline, SeedingByPathAndSelectionWithItsDrawsInOrder) {
    // Range tables: bit 8 gives 10 + k .. 40 + k, bit 2 gives 20 .. 30 + 2k; bits 4 and 1 low.
    const uint32_t tables = ::us::screens::s28::ram::role_range_tables;
    for (uint32_t t = 0; t < 4; t++)
        for (uint32_t k = 0; k < 16; k++) {
            // A table takes 32 bytes, sixteen low bounds followed by sixteen high ones. Table 0
            // belongs to bit 8 and table 2 to bit 2, and the bounds cross: low 10 + k passes 20 at
            // k = 11, so the merge has to choose per byte.
            const uint8_t low = t == 0 ? 10 + k : t == 2 ? 20 : 1;
            const uint8_t high = t == 0 ? 40 + k : t == 2 ? 30 + 2 * k : 2;
            put_u8(tables + 32 * t + k, low);
            put_u8(tables + 32 * t + 16 + k, high);
        }
    // With empty masks no role lowers the bonus, so it is 6 in each case although the roles
    // differ.
    for (uint32_t k = 0; k < 4; k++)
        put_u8(::us::screens::s28::ram::bonus_role_masks.addr + k, 0);
    struct Case {
        const char* name;
        uint8_t path, selection, role, height, build, rating;
    } cases[] = {
        {"new player", 0, 0, 0x0A, 80, 50, 70},      {"new player rated low", 0, 0, 0x0A, 80, 50, 20},
        {"existing player", 1, 0, 0x01, 80, 50, 70}, {"small budget on path 0", 0, 1, 0x09, 80, 50, 70},
        {"other path", 2, 0, 0x02, 80, 50, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 56; i++)
            put_u8(record + i, 0);
        // Byte 3 gets 200, beyond the top value of 99, to show the cap when a baseline is taken
        // from the record.
        for (uint32_t k = 0; k < 12; k++)
            put_u8(record + attribute_offsets[k], static_cast<uint8_t>(k == 3 ? 200 : 40 + k));
        put_u8(record + 0x33, c.role);
        put_u8(record + 0x2D, c.height);
        put_u8(record + 0x2E, c.build);
        put_u8(record + 0x2A, c.rating);
        put_u8(s48::ram::group_r_path.addr, c.path);
        put_u8(selection, c.selection);
        // 0xAA marks what the seeding leaves alone; the case on path 2 expects to find it still
        // there.
        for (uint32_t i = 0; i < 12; i++)
            put_u8(baseline + i, 0xAA);
        put_u8(baseline_points, 0xAA);
        put_u8(backup, 0x55); // the record changed since the last visit
        same_player = false;
        queue.assign({3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39});
        draws.clear();
        enter_editor();
        // s = 9 + (100 - 80) / 10 + (100 - 50) / 20 = 13, no mask met: bonus 6.
        EXPECT_EQ(u8(bonus), 6);
        std::vector<std::string> want;
        // A second copy of the queue, used up in step with the expected draws, so the prediction
        // does not read the state of the stub.
        std::vector<uint32_t> queue_left{3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39};
        // Predicts one roll and notes its draws. On path 0 it uses up a queued number: the first,
        // 3, turns a low bound of 20 into 23. On the other paths the low bound is used as it is.
        // Because it changes want and queue_left, the order of its calls below is the expected
        // order of the draws.
        const auto raise = [&](uint8_t low, uint8_t high) {
            uint32_t lo = low;
            if (c.path == 0) {
                want.push_back("below 6");
                lo = (lo + queue_left.front() % 6) & 0xFF;
                queue_left.erase(queue_left.begin());
                if (lo >= high)
                    lo = high - 1u;
            }
            want.push_back("bell " + std::to_string(lo) + "-" + std::to_string(high) + "/8");
            return lo;
        };
        uint8_t want_baseline[12];
        std::fill(std::begin(want_baseline), std::end(want_baseline), 0xAA);
        uint32_t want_points = 0xAA;
        const uint8_t* slots = slots_of(c.role);
        // Here the attributes are taken from the record without a roll, and only the points are
        // drawn. This test comes first because selection 1 wins over path 0.
        if (c.selection == 1 || c.path == 1) {
            for (uint32_t k = 0; k < 12; k++)
                want_baseline[slots[k]] = k == 3 ? 99 : static_cast<uint8_t>(40 + k);
            // With the small budget the first roll is still made and then replaced: on path 0 it
            // gives 20 + 3 % 6 = 23, and the second 5 + 5 % 6 = 10, which is the result. Leaving
            // out the first would shift the later draw.
            want_points = raise(20, 30);
            if (c.selection == 1)
                want_points = raise(5, 20);
        } else if (c.path == 0) {
            // Bits 8 and 2: the larger bounds of both tables.
            for (uint32_t k = 0; k < 12; k++)
                want_baseline[slots[k]] =
                    static_cast<uint8_t>(raise(static_cast<uint8_t>(std::max<uint32_t>(10 + k, 20)),
                                               static_cast<uint8_t>(std::max<uint32_t>(40 + k, 30 + 2 * k))));
            // The twelve attribute rolls have used the numbers up to 25, so this one takes 27: 30
            // + 27 % 6 = 33 points.
            want_points = raise(30, 60);
            // The range tables go on after the twelve attributes: entry 12 serves +0x2F with the
            // range 22 to 54, its low bound from one table and its high bound from the other, and
            // entry 13 serves +0x30.
            EXPECT_EQ(u8(record + 0x2F), raise(std::max<uint32_t>(22, 20), std::max<uint32_t>(52, 54))) << "+0x2F";
            EXPECT_EQ(u8(record + 0x30), raise(23, 56)) << "+0x30";
            want.push_back("below 50");
            const uint32_t personal = queue_left.front() % 50;
            queue_left.erase(queue_left.begin());
            // The rating adds a step to the draw: 0 below 34, 25 from 34 to 65 and 50 above. The
            // queued 33 gives 83 for a rating of 70 and 33 for a rating of 20.
            EXPECT_EQ(u8(record + 0x31), personal + (c.rating < 34 ? 0 : c.rating <= 65 ? 25 : 50));
            EXPECT_EQ(u8(record + 0x32), raise(40, 99));
        }
        // Compared only now, because the checks above on +0x2F to +0x32 also add their draws to
        // want.
        EXPECT_EQ(draws, want);
        for (uint32_t i = 0; i < 12; i++)
            EXPECT_EQ(u8(baseline + i), want_baseline[i]) << "slot " << i;
        EXPECT_EQ(u8(baseline_points), want_points);
        if (want_points != 0xAA) {
            // The values start at the baseline and the record holds them.
            EXPECT_EQ(s8(points), static_cast<int8_t>(want_points));
            for (uint32_t i = 0; i < 12; i++)
                EXPECT_EQ(u8(values + i), want_baseline[i]);
        }
        // A second visit for the same player shows the same baseline without drawing.
        same_player = true;
        draws.clear();
        // Overwritten with 1, so that the second visit has to fill the values from the baseline
        // again; values left over from the first visit would hide a missing copy.
        for (uint32_t i = 0; i < 12; i++)
            put_u8(values + i, 1);
        enter_editor();
        // The backup took over the record on the first visit and the identity now matches, so
        // nothing counts as changed and no number may be drawn.
        EXPECT_TRUE(draws.empty());
        for (uint32_t i = 0; i < 12; i++)
            EXPECT_EQ(u8(values + i), u8(baseline + i));
    }
}

} // namespace
