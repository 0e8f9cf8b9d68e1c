// The team set-up screen's panels and script callbacks: the page animation steps, the input
// locks kept while a page change is pending, the page turn by the moving cursor, the top items'
// words, the substitution counter by what is left, and the panels' block release done once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s36 = us::screens::s36;
namespace shared = us::frontend::shared;

constexpr uint32_t level_1 = us::frontend::ram::menu_level_1.addr, level_2 = us::frontend::ram::menu_level2.addr,
                   locks = us::frontend::ram::input_lock_bytes;
constexpr uint32_t blocks = 0x80370000;

// Shared ground for the panel tests: a task that owns a block chain, and a record of the flags the
// callbacks raise. The recording vector is declared before the stub that writes to it, so it is
// destroyed after the stub.
class TeamSetupPanels : public us_test::PrematchSpriteTest {
protected:
    TeamSetupPanels() {
        // The word at task + 0x5C names the chain a panel gives back; the release test follows it
        // from this address to the emptied value.
        put_u32(task + 0x5C, blocks);
        flag_b_.does([this](uint8_t*, recomp_context* c) { flags_b.push_back(static_cast<int32_t>(c->r4)); });
    }
    int32_t callback(const us::routine_id& id) { return run<int32_t>(id, sprite, motion); }
    std::vector<int32_t> flags_b;
    support::RoutineStub flag_b_{fn::set_fe_flag_b};
};

TEST_F(TeamSetupPanels, PageAnimationStepsTurnAPendingChangeIntoTheOtherPagesSlide) {
    struct anim_case {
        us::routine_id id;
        uint8_t pending;
        int32_t flag;
    };
    // A pending change decides the flag in both steps: 1 gives 0x800 and 2 gives 0x1000. The two
    // differ only with nothing pending, when step a raises 0x1000 and step b 0x800.
    const anim_case cases[] = {
        {s36::fn::page_anim_step_a, 1, 0x800},  {s36::fn::page_anim_step_a, 2, 0x1000},
        {s36::fn::page_anim_step_a, 0, 0x1000}, {s36::fn::page_anim_step_b, 1, 0x800},
        {s36::fn::page_anim_step_b, 2, 0x1000}, {s36::fn::page_anim_step_b, 0, 0x800},
    };
    for (const anim_case& c : cases) {
        flags_b.clear();
        put_u8(s36::ram::page_anim_pending.addr, c.pending);
        EXPECT_EQ(callback(c.id), 0);
        EXPECT_EQ(flags_b, std::vector<int32_t>{c.flag}) << c.id.name << " pending " << int(c.pending);
        // The step uses the pending change up. The lock release depends on this, since it does
        // nothing while the byte is nonzero.
        EXPECT_EQ(u8(s36::ram::page_anim_pending.addr), 0);
    }
}

TEST_F(TeamSetupPanels, InputLocksStayWhileAPageChangeIsPending) {
    for (const us::routine_id& id : {s36::fn::release_input_locks, s36::fn::release_input_locks_b}) {
        // One halfword covers the lock bytes of both sides, so 0x0101 means both are locked, and
        // the release has to clear the two together.
        put_u16(locks, 0x0101);
        put_u8(s36::ram::page_anim_pending.addr, 2);
        callback(id);
        EXPECT_EQ(u16(locks), 0x0101) << id.name;
        put_u8(s36::ram::page_anim_pending.addr, 0);
        callback(id);
        EXPECT_EQ(u16(locks), 0) << id.name;
    }
}

TEST_F(TeamSetupPanels, TheShoulderPageTurnsTheMovingCursorsPage) {
    std::vector<int32_t> flipped;
    support::RoutineStub flip(s36::fn::flip_list_page,
                              [&](uint8_t*, recomp_context* c) { flipped.push_back(static_cast<int32_t>(c->r4)); });
    struct turn_case {
        uint8_t level1, button, pending;
        std::vector<int32_t> flipped;
    };
    // Level 3 flips list 0 and level 4 flips list 1. Buttons 1 and 2 have the same effect; 0 and 3
    // have none. Level 2 has no list to turn, and the last case shows that a page change already
    // pending blocks another.
    const turn_case cases[] = {{3, 1, 0, {0}}, {3, 2, 0, {0}}, {4, 1, 0, {1}}, {4, 0, 0, {}},
                               {4, 3, 0, {}},  {2, 1, 0, {}},  {3, 1, 1, {}}};
    for (const turn_case& c : cases) {
        flipped.clear();
        put_u8(level_1, c.level1);
        put_u8(s36::ram::page_button.addr, c.button);
        put_u8(s36::ram::page_anim_pending.addr, c.pending);
        callback(s36::fn::turn_page_for_cursor);
        EXPECT_EQ(flipped, c.flipped) << "level " << int(c.level1) << " button " << int(c.button);
    }
}

TEST_F(TeamSetupPanels, ItemFourTakesItsOwnWordOnlyInAMatch) {
    support::RoutineStub script(fn::start_sprite_script);
    for (uint32_t i = 0; i < 6; i++) {
        // Six words serve five items: the sixth, at index 5, is item 4's word during a match. Item
        // 4 thus gets 0x80610004 outside a match and 0x80610005 in one, while items 0 to 3 keep
        // their own.
        put_u32(s36::ram::top_item_words.addr + 4 * i, 0x80610000 + i);
    }
    for (uint8_t match : {0, 1}) {
        put_u8(in_progress, match);
        for (int16_t p = 0; p < 5; p++) {
            number(p);
            callback(s36::fn::top_item_init);
            EXPECT_EQ(u32(sprite + 0x30), 0x80610000u + (p == 4 && match == 1 ? 5u : uint32_t(p)))
                << "item " << p << " in match " << int(match);
        }
    }
}

TEST_F(TeamSetupPanels, RolePanelImagesByItemAndNoneAboveTheFifth) {
    std::vector<int32_t> images;
    support::RoutineStub by_id(fn::set_sprite_by_id,
                               [&](uint8_t*, recomp_context* c) { images.push_back(static_cast<int32_t>(c->r5)); });
    for (int16_t p = 0; p < 8; p++) {
        number(p);
        callback(s36::fn::role_panel_image);
    }
    // Eight items yield six images. Item 0 takes image 7, items 1 to 5 take their number plus one,
    // and items 6 and 7 set no image at all.
    EXPECT_EQ(images, (std::vector<int32_t>{7, 2, 3, 4, 5, 6}));
}

TEST_F(TeamSetupPanels, TheSubstitutionCounterShowsWhatIsLeft) {
    std::vector<std::string> log;
    support::RoutineStub tables(fn::init_elements_from_table, [&](uint8_t*, recomp_context* c) {
        // The table is logged as its distance from the first one, which makes the choice readable
        // as 12 bytes for each substitution left.
        log.push_back("table " + std::to_string(static_cast<uint32_t>(c->r5) - ::us::screens::s36::ram::subs_counter_tables));
    });
    support::RoutineStub byte12(fn::set_element_byte12,
                                [&](uint8_t*, recomp_context* c) { log.push_back("byte12 " + std::to_string(c->r5)); });
    support::RoutineStub update(fn::update_sprite);
    struct counter_case {
        uint8_t in_match;
        int8_t left;
        std::vector<std::string> log;
    };
    // In a match the table offset is 12 * left, so 3 left gives 36. Outside a match it is 48
    // whatever is left. The byte is 1 with none left and 3 with one to three left; with 5 left it
    // is not set.
    const counter_case cases[] = {
        {1, 0, {"table 0", "byte12 1"}},
        {1, 1, {"table 12", "byte12 3"}},
        {1, 3, {"table 36", "byte12 3"}},
        {0, 3, {"table 48", "byte12 3"}},
        {0, 5, {"table 48"}},
    };
    for (const counter_case& c : cases) {
        log.clear();
        put_u8(in_progress, c.in_match);
        put_u8(s36::ram::subs_left.addr, static_cast<uint8_t>(c.left));
        run(s36::fn::substitution_counter, task, sprite);
        EXPECT_EQ(log, c.log) << "in match " << int(c.in_match) << " left " << int(c.left);
    }
    support::FatalThrowScope fatal;
    put_u8(in_progress, 1);
    // Four left in a match would reach offset 48, the table used outside a match, so the routine
    // has to stop there and not show it.
    put_u8(s36::ram::subs_left.addr, 4);
    EXPECT_FATAL(run(s36::fn::substitution_counter, task, sprite), 1, "substitution_counter");
}

TEST_F(TeamSetupPanels, APanelReleasesItsBlocksOnce) {
    std::vector<uint32_t> freed;
    support::RoutineStub free_chain(
        fn::free_block_chain, [&](uint8_t*, recomp_context* c) { freed.push_back(static_cast<uint32_t>(c->r4)); });
    support::RoutineStub update(fn::update_sprite);
    callback(s36::fn::panel_box_a_on);
    EXPECT_EQ(u8(s36::ram::panel_release_a.addr), 1);
    // The first frame frees the chain and stores 0xFFFFFFFF in the task's word. The second frame
    // still calls the free routine, but with that empty value, so the same chain is not given back
    // twice.
    run(s36::fn::panel_box_a, task, sprite);
    run(s36::fn::panel_box_a, task, sprite);
    EXPECT_EQ(freed, (std::vector<uint32_t>{blocks, 0xFFFFFFFFu})) << "the second frame finds the word emptied";
    EXPECT_EQ(u32(task + 0x5C), 0xFFFFFFFFu);
    callback(s36::fn::panel_box_a_off);
    EXPECT_EQ(u8(s36::ram::panel_release_a.addr), 0);
}

} // namespace

namespace {

// An exchange across the pages as the scripts drive it: the swap, the return to the first-row
// level, both cursors settling on the list row (which turns the pick cursor's page and locks the
// input), the locks kept while that page change is pending and freed once its slide has begun.
TEST_F(TeamSetupPanels, AnExchangeAcrossPagesSettlesTheCursorsAndThenFreesTheInput) {
    std::vector<std::string> swaps;
    support::RoutineStub follow(s36::fn::follow_roles_on_swap);
    support::RoutineStub swap(s36::fn::swap_lineup_rows, [&](uint8_t*, recomp_context* c) {
        // Both rows are logged in argument order, so the text also shows that the list cursor's
        // row comes first.
        swaps.push_back(std::to_string(int32_t(c->r4)) + "<->" + std::to_string(int32_t(c->r5)));
    });
    support::RoutineStub script(fn::start_sprite_script);
    support::RoutineStub update(fn::update_sprite);
    put_u8(level_1, 5);
    put_u8(level_2, 1);
    put_u8(s36::ram::list_cursor.addr, 3);
    put_u8(s36::ram::list_page.addr, 0);
    // The pick cursor stands on row 14 of page 1 and the list cursor on row 3 of page 0, so
    // settling both on one row forces a page change.
    put_u8(s36::ram::pick_cursor.addr, 14);
    put_u8(s36::ram::pick_page.addr, 1);

    EXPECT_EQ(callback(s36::fn::perform_row_swap), 0);
    EXPECT_EQ(swaps, std::vector<std::string>{"3<->14"});
    EXPECT_EQ(callback(s36::fn::end_row_swap), 0);
    EXPECT_EQ(u8(level_1), 3);
    // This bit asks the cursor updates to settle. It must still be set when they run and is
    // cleared by the time both have.
    EXPECT_EQ(u8(s36::ram::cursor_anim_bits.addr), 1);

    flags_b.clear();
    // Both cursors are updated, as the pick cursor has to take over the list cursor's row 3 and
    // page 0. Its page goes from 1 to 0, which leaves change 1 pending and locks both sides.
    for (int16_t cursor : {0, 1}) {
        number(cursor);
        run(s36::fn::setup_cursor_update, task, sprite);
    }
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 3);
    EXPECT_EQ(u8(s36::ram::pick_page.addr), 0);
    EXPECT_EQ(u8(s36::ram::cursor_anim_bits.addr), 0);
    EXPECT_EQ(u8(s36::ram::page_anim_pending.addr), 1);
    EXPECT_EQ(flags_b, std::vector<int32_t>{0x1000}) << "page 1 slides away";
    EXPECT_EQ(u16(locks), 0x0101);

    callback(s36::fn::release_input_locks);
    EXPECT_EQ(u16(locks), 0x0101) << "the page change is still pending";
    // With change 1 pending, step a raises 0x800 in place of its usual 0x1000 and clears the byte.
    // The release before it therefore had no effect, and the one after it frees the input.
    callback(s36::fn::page_anim_step_a);
    EXPECT_EQ(flags_b, (std::vector<int32_t>{0x1000, 0x800})) << "page 0 slides in";
    callback(s36::fn::release_input_locks);
    EXPECT_EQ(u16(locks), 0);
}

} // namespace
