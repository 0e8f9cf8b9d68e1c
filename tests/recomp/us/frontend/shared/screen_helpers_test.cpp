// The shared screen helpers and control helpers: a controller's direction, fades, the menu lock,
// defaults, indicators and palette cycles; the sprite reserve, the release of a held block chain,
// the shared cursor, the pak status and the match exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Adds nothing to SharedTest. It gives these tests a suite name of their own, while the memory
// accessors, run() and layer() come from the base.
class ScreenHelpers : public SharedTest {};

// Checks every pad word against every pair of stick values on all four controllers, 14 * 25 * 4
// runs in all. The codes run from 1 for up through 3 for left, 5 for down and 7 for right, with
// the diagonals as the even numbers between them.
TEST_F(ScreenHelpers, InputDirectionTakesTheExactPadWordElseTheStick) {
    struct Pad {
        uint16_t held;
        int code; // -1: the stick decides
    };
    // The first row holds the eight pad words that decide by themselves. The second holds words
    // that must fall through to the stick: no direction, opposite directions together (0x0300,
    // 0x0C00), all four, or a direction with another button held. 0x8800 therefore does not count
    // as up, which shows that the whole word is compared and not its direction bits.
    const Pad pads[] = {
        {0x0800, 1}, {0x0A00, 2}, {0x0200, 3}, {0x0600, 4}, {0x0400, 5}, {0x0500, 6}, {0x0100, 7}, {0x0900, 8},
        {0x0000, -1}, {0x0300, -1}, {0x8800, -1}, {0x0208, -1}, {0x0C00, -1}, {0x0F00, -1},
    };
    // The values sit on both sides of the dead zone. A stick at 10 or -10 still counts as centred,
    // and 11 or -11 is the first value that counts as a push.
    const int16_t axis[] = {-11, -10, 0, 10, 11};
    for (uint32_t controller = 0; controller < 4; controller++) {
        const uint32_t in = ram::input_repeat_records.address_of(controller);
        for (const Pad& p : pads) {
            for (int16_t x : axis) {
                for (int16_t y : axis) {
                    // A controller's record holds the pad word at +0, stick x at +6 and stick y at
                    // +8. The axes are signed, so the casts keep the bit pattern of the negative
                    // values.
                    put_u16(in, p.held);
                    put_u16(in + 6, static_cast<uint16_t>(x));
                    put_u16(in + 8, static_cast<uint16_t>(y));
                    int want = p.code;
                    if (want < 0) {
                        const int up = y > 10, down = y < -10;
                        // Picks the column by x first and then the row by y. With x = 11 and y =
                        // -11 the answer is 6, down and right; with x = -11 and y = 10 it is 3,
                        // because 10 is still inside the dead zone.
                        want = x > 10 ? (up ? 8 : down ? 6 : 7) : x < -10 ? (up ? 2 : down ? 4 : 3) : (up ? 1 : down ? 5 : 0);
                    }
                    ASSERT_EQ(run<int32_t>(sh::fn::get_input_direction, controller), want)
                        << controller << " " << std::hex << p.held << std::dec << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ScreenHelpers, InputDirectionOfAControllerOutsideTheFourIsFatal) {
    // 4 is the first index past the end, -1 checks that a negative index does not slip under an
    // upper bound, and 127 lies far outside.
    for (int32_t controller : {4, -1, 127}) {
        EXPECT_FATAL(run(sh::fn::get_input_direction, controller), 1, "get_input_direction");
    }
}

// Both fades change the alpha byte at +0x11 and stop at 0 or 255 without wrapping. The state fade
// rises by 5 in state 1 and falls by 10 in state 2, then moves its own state on. The flag fade
// rises by 4 or falls by 7 and leaves its flag alone.
TEST_F(ScreenHelpers, FadesFollowTheirStates) {
    const uint32_t s = layer(20);
    struct Case {
        us::routine_id routine;
        uint8_t state_or_flag, alpha;
        std::vector<std::pair<uint8_t, uint8_t>> steps; // alpha and state after each step
    };
    // The starting values make the last step overshoot: 253 + 5 must give 255, and 5 - 10 must
    // give 0. On reaching the end, state 1 becomes 0 and state 2 becomes 3, and a further step
    // changes nothing. For the flag fade, 2 fades out just as 0 does.
    const Case cases[] = {
        {sh::fn::step_sprite_alpha_fade, 2, 15, {{5, 2}, {0, 3}, {0, 3}}},
        {sh::fn::step_sprite_alpha_fade, 1, 248, {{253, 1}, {255, 0}, {255, 0}}},
        {sh::fn::step_sprite_alpha_fade, 1, 0, {{5, 1}, {10, 1}}},
        {sh::fn::step_sprite_alpha_fade, 0, 77, {{77, 0}}},
        {sh::fn::step_sprite_alpha_fade, 3, 77, {{77, 3}}},
        {sh::fn::step_sprite_alpha_by_flag, 1, 247, {{251, 1}, {255, 1}, {255, 1}}},
        {sh::fn::step_sprite_alpha_by_flag, 0, 15, {{8, 0}, {1, 0}, {0, 0}}},
        {sh::fn::step_sprite_alpha_by_flag, 2, 9, {{2, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        // The two routines read different control bytes, so the address of the routine under test
        // decides which byte is set and checked.
        const bool by_flag = c.routine.addr.vram == sh::fn::step_sprite_alpha_by_flag.addr.vram;
        const uint32_t state = by_flag ? sh::ram::sprite_fade_in_flag.addr : sh::ram::sprite_fade_state.addr;
        put_u8(state, c.state_or_flag);
        put_u8(s + 0x11, c.alpha);
        // The steps build on one another: the record is not reset between them, so each expected
        // alpha starts from the one before.
        for (const auto& [alpha, after] : c.steps) {
            run(c.routine, s);
            EXPECT_EQ(u8(s + 0x11), alpha) << c.routine.name << " from " << int(c.alpha);
            EXPECT_EQ(u8(state), after) << c.routine.name << " from " << int(c.alpha);
        }
    }
}

// Walks the lock state through 0 (idle), 1 (requested), 2 (animating) and 3 (animation done). Both
// lock bytes are set on the request and cleared by the release in state 3. In states 0, 1 and 2
// the release answers 0 and must leave the locks as they are.
TEST_F(ScreenHelpers, MenuLockGoesFromRequestThroughAnimationToRelease) {
    support::RoutineStub script(fn::start_sprite_motion_script);
    const uint32_t s = layer(30);
    const auto locks = [&] { return std::pair<int, int>(u8(ram::input_lock_bytes), u8(ram::input_lock_bytes + 1)); };
    EXPECT_EQ(run(sh::fn::release_menu_lock), 0u);
    // Without a request the animation must not start, so the stub has to stay uncalled.
    run(sh::fn::start_menu_lock_animation, s);
    EXPECT_EQ(script.call_count(), 0u);
    EXPECT_EQ(run(sh::fn::request_menu_lock), 1u);
    EXPECT_EQ(u8(sh::ram::menu_lock_state.addr), 1);
    EXPECT_EQ(locks(), std::make_pair(1, 1));
    // One lock byte is cleared by hand so that a second request which locked again would show up
    // as (1, 1).
    put_u8(ram::input_lock_bytes, 0);
    EXPECT_EQ(run(sh::fn::request_menu_lock), 1u) << "answers 1 in any state";
    EXPECT_EQ(locks(), std::make_pair(0, 1)) << "a second request locks nothing";
    put_u8(ram::input_lock_bytes, 1);
    EXPECT_EQ(run(sh::fn::release_menu_lock), 0u);
    // Called twice on purpose. The first call moves the state from 1 to 2, so the second finds no
    // open request and must not start the script again.
    run(sh::fn::start_menu_lock_animation, s);
    run(sh::fn::start_menu_lock_animation, s);
    ASSERT_EQ(script.call_count(), 1u);
    EXPECT_EQ(script.calls()[0].arg(0), s);
    EXPECT_EQ(script.calls()[0].arg(1), sh::ram::menu_lock_script);
    EXPECT_EQ(script.calls()[0].arg(2), 0u);
    EXPECT_EQ(u8(sh::ram::menu_lock_state.addr), 2);
    EXPECT_EQ(run(sh::fn::release_menu_lock), 0u);
    EXPECT_EQ(locks(), std::make_pair(1, 1));
    // The motion script is a stub here and cannot move the state on, so the test writes the final
    // state itself.
    put_u8(sh::ram::menu_lock_state.addr, 3); // the animation's script finished
    EXPECT_EQ(run(sh::fn::release_menu_lock), 1u);
    EXPECT_EQ(locks(), std::make_pair(0, 0));
    EXPECT_EQ(u8(sh::ram::menu_lock_state.addr), 3);
    // The release leaves the state at 3, so a later request still answers 1 but sets no lock.
    EXPECT_EQ(run(sh::fn::request_menu_lock), 1u);
    EXPECT_EQ(locks(), std::make_pair(0, 0));
}

TEST_F(ScreenHelpers, DefaultOptionsAndTeamsFollowTheMode) {
    // Mode 12 is the special case. Its neighbours 11 and 13, together with 0, 3 and 200, must all
    // take the common defaults, which shows that the test is for equality and not for a range.
    for (uint8_t mode : {0, 3, 11, 12, 13, 200}) {
        // 0xEE is not among the expected options, so a byte the routine leaves unwritten is
        // noticed. The team values 1 and 2 serve the same end: mode 12 must keep them, and the
        // other modes must replace them with 61 and 69.
        fill_rdram(sh::ram::match_option_bytes, 0xEE, 4);
        put_u8(us::ram::team_records.address_of(0), 1);
        put_u8(us::ram::team_records.address_of(1), 2);
        put_u8(ram::match_mode.addr, mode);
        run(sh::fn::set_match_options_by_mode);
        run(sh::fn::set_default_teams_by_mode);
        const std::vector<int> want = mode == 12 ? std::vector<int>{0, 7, 3, 3} : std::vector<int>{0, 1, 5, 5};
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(u8(sh::ram::match_option_bytes + i), want[i]) << int(mode);
        }
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), mode == 12 ? 1 : 61) << int(mode);
        EXPECT_EQ(u8(us::ram::team_records.address_of(1)), mode == 12 ? 2 : 69) << int(mode);
    }
}

TEST_F(ScreenHelpers, IndicatorShowsWhiteWithTheStateWord) {
    support::RoutineStub image(fn::set_sprite_image);
    // Five distinct words, one for each state, so that reading the wrong index shows in the
    // record's word +0x30.
    for (uint32_t i = 0; i < 5; i++) {
        put_u32(sh::ram::indicator_words.addr + 4 * i, 0x1000 + i);
    }
    const uint32_t s = layer(40);
    for (int32_t state = 0; state < 5; state++) {
        // The record is cleared before each state, so the values checked below must come from this
        // call and not from the one before.
        fill_rdram(s, 0, 60);
        run(sh::fn::show_indicator_sprite, s, state);
        EXPECT_EQ(u8(s + 4), 1);
        EXPECT_EQ(u8(s + 0x0E), 255);
        EXPECT_EQ(u8(s + 0x0F), 255);
        EXPECT_EQ(u8(s + 0x10), 255);
        EXPECT_EQ(u32(s + 0x30), 0x1000u + static_cast<uint32_t>(state));
    }
    ASSERT_EQ(image.call_count(), 5u);
    // The image arguments are 16 bits wide, so the upper half of the register is masked off before
    // the comparison.
    EXPECT_EQ(image.calls()[0].arg(1) & 0xFFFF, 31u);
    EXPECT_EQ(image.calls()[0].arg(2) & 0xFFFF, 32u);
    // State 5 is one past the last word. The fatal report carries the name set_indicator_word, not
    // that of the routine called here.
    EXPECT_FATAL(run(sh::fn::show_indicator_sprite, s, 5), 1, "set_indicator_word");

    const struct {
        uint32_t value;
        uint32_t if_8, if_8_or_low;
    } cases[] = {{8, 4, 4}, {0, 0, 4}, {3, 0, 4}, {4, 0, 1}, {7, 0, 1}, {9, 0, 1}, {0x80, 0, 4}, {0x108, 4, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(run(sh::fn::indicator_state_if_8, c.value), c.if_8) << c.value;
        EXPECT_EQ(run(sh::fn::indicator_state_if_8_or_low, c.value), c.if_8_or_low) << c.value;
    }
}

TEST_F(ScreenHelpers, PaletteCyclesAndTheirPalettes) {
    struct Case {
        us::routine_id routine;
        int8_t side;
        std::vector<uint32_t> slots;
    };
    // By side, 0 takes slot 1 and any other tested value takes slot 2. The side -1 is there
    // because the byte is signed, and a test for "greater than 0" would send it to the wrong slot.
    const Case cases[] = {
        {sh::fn::start_palette_cycle_0, 0, {0}},       {sh::fn::start_palette_cycle_1, 0, {1}},
        {sh::fn::start_palette_cycle_2, 0, {2}},       {sh::fn::start_palette_cycle_by_side, 0, {1}},
        {sh::fn::start_palette_cycle_by_side, 1, {2}}, {sh::fn::start_palette_cycle_by_side, -1, {2}},
        {sh::fn::start_palette_cycles_1_2, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        // A fresh stub for each case starts the call count at zero, so the calls of one routine
        // cannot be mistaken for those of the next.
        support::RoutineStub cycle(fn::start_palette_cycle);
        put_u8(ram::current_side.addr, static_cast<uint8_t>(c.side));
        run(c.routine);
        ASSERT_EQ(cycle.call_count(), c.slots.size()) << c.routine.name;
        for (size_t i = 0; i < c.slots.size(); i++) {
            EXPECT_EQ(cycle.calls()[i].arg(0) & 0xFF, c.slots[i]) << c.routine.name;
            // The cycles' records lie 16 bytes apart, so slot 2 must be passed as 0x803EEAFC + 32
            // = 0x803EEB1C.
            EXPECT_EQ(cycle.calls()[i].arg(1), 0x803EEAFCu + 16 * c.slots[i]) << c.routine.name;
        }
    }
    const struct {
        us::routine_id routine;
        uint32_t bank, code, slot;
    } palettes[] = {{sh::fn::load_cycle_palette_0, 32, 161, 0},
                    {sh::fn::load_cycle_palette_1, 80, 160, 1},
                    {sh::fn::load_cycle_palette_2, 80, 168, 2}};
    for (const auto& p : palettes) {
        support::RoutineStub pin(fn::pin_sprite_palette);
        run(p.routine, layer(50));
        ASSERT_EQ(pin.call_count(), 1u);
        EXPECT_EQ(pin.calls()[0].arg(0), layer(50));
        EXPECT_EQ(pin.calls()[0].arg(1) & 0xFFFF, p.bank);
        EXPECT_EQ(pin.calls()[0].arg(2) & 0xFFFF, p.code);
        EXPECT_EQ(pin.calls()[0].arg(3) & 0xFF, p.slot);
    }
}

TEST_F(ScreenHelpers, TeamBackupIsClearedToItsEdges) {
    // The fill starts one word before the block and ends one word after it. Those two guard words
    // must still read 0xAA bytes afterwards, while the first and last words of the block must be
    // zero.
    fill_rdram(sh::ram::team_backup - 4, 0xAA, sh::ram::team_backup_bytes + 8);
    run(sh::fn::clear_team_backup);
    EXPECT_EQ(u32(sh::ram::team_backup - 4), 0xAAAAAAAAu);
    EXPECT_EQ(u32(sh::ram::team_backup), 0u);
    EXPECT_EQ(u32(0x803FA14C), 0u);
    EXPECT_EQ(u32(ram::mode8_slot_map.addr), 0xAAAAAAAAu);
}

TEST_F(ScreenHelpers, CycleByteRunsOneTwoThreeAndFlagsTheSide) {
    support::RoutineStub flag(fn::set_fe_flag_a);
    // Only an exact 3 goes back to 1. A value outside the cycle is simply counted up, so 4 gives
    // 5, and 255 wraps to 0 as a byte does.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 5}, {255, 0}};
    for (const auto& [before, after] : cases) {
        put_u8(sh::ram::plate_display_mode.addr, before);
        run(sh::fn::cycle_byte_80130850);
        EXPECT_EQ(u8(sh::ram::plate_display_mode.addr), after) << int(before);
    }
    ASSERT_EQ(flag.call_count(), std::size(cases));
    EXPECT_EQ(flag.calls()[0].arg(0), 0x2000000u);
}

// The sprite reserve on the live kernel: n hidden sprites in the order of the two tables. The
// kernel takes one block before it counts further ones, so a reserve of 1 comes with 2.
TEST_F(ScreenHelpers, SpriteReserveHoldsHiddenSpritesInTableOrder) {
    // The two tables get separate value ranges, 0x40 to 0x4F and 0x90 to 0x9F, so a swapped table
    // or a shifted index gives a wrong argument below.
    for (uint32_t i = 0; i < 16; i++) {
        put_u8(sh::ram::reserve_entries.addr + i, static_cast<uint8_t>(0x40 + i));
        put_u8(sh::ram::reserve_palettes.addr + i, static_cast<uint8_t>(0x90 + i));
    }
    for (uint32_t n : {1u, 2u, 8u, 16u}) {
        SCOPED_TRACE(n);
        // The task pool and the block pools are rebuilt for every size, so tasks and blocks from
        // the previous round neither fill the run list nor use up the pool.
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        support::RoutineStub image(fn::set_sprite_by_group_entry);
        support::RoutineStub palette(fn::set_sprite_palette);
        run(sh::fn::spawn_sprite_block_chain, n);
        const std::vector<uint32_t> tasks = run_list();
        ASSERT_EQ(tasks.size(), 2u);
        EXPECT_EQ(task(tasks[1]).step().get().vram, fn::step_idle.addr.vram);
        std::vector<uint32_t> blocks;
        // A block's first word links to the next one. The size limit ends the walk at 17 blocks if
        // the chain loops or is too long, and the count check below then fails instead of the test
        // hanging.
        for (uint32_t b = task(tasks[1]).object(); b != us::no_block && blocks.size() <= 16; b = u32(b)) {
            blocks.push_back(b);
        }
        const uint32_t made = n == 1 ? 2 : n;
        ASSERT_EQ(blocks.size(), made);
        ASSERT_EQ(image.call_count(), made);
        ASSERT_EQ(palette.call_count(), made);
        for (uint32_t i = 0; i < made; i++) {
            EXPECT_EQ(u8(blocks[i] + 4), 0);
            EXPECT_EQ(image.calls()[i].arg(0), blocks[i]);
            EXPECT_EQ(image.calls()[i].arg(1) & 0xFFFF, 9u);
            EXPECT_EQ(image.calls()[i].arg(2) & 0xFFFF, 0x40 + i);
            EXPECT_EQ(palette.calls()[i].arg(1) & 0xFFFF, 9u);
            EXPECT_EQ(palette.calls()[i].arg(2) & 0xFFFF, 0x90 + i);
        }
    }
    // The valid sizes are 1 to 16, as each table has 16 entries. 0 and 17 are the nearest values
    // outside that range.
    for (uint32_t n : {0u, 17u, 255u}) {
        EXPECT_FATAL(run(sh::fn::spawn_sprite_block_chain, n), 1, "spawn_sprite_block_chain");
    }
}

// A sprite's task holds a block chain in its word +0x5C; the release empties the word, so a
// second release frees nothing.
TEST_F(ScreenHelpers, BlockReleaseFreesTheHeldChainOnce) {
    support::RoutineStub free_chain(fn::free_block_chain);
    const uint32_t owner = task_address(7);
    const uint32_t motion = 0x80320000;
    const uint32_t s = indexed_sprite(60, 0, motion);
    // The release reaches the chain by way of the sprite's motion record: the word at +4 names the
    // owning task, and that task's word +0x5C holds the chain.
    put_u32(motion + 4, owner);
    // The flag must be exactly 1. 2 and 0xFF are not zero either, yet the held word has to stay
    // and the free routine must not be called.
    for (uint8_t flag : {0, 2, 0xFF}) {
        put_u32(owner + 0x5C, 0x80330000);
        put_u8(sh::ram::block_release_flag.addr, flag);
        run(sh::fn::release_sprite_blocks_if_flag, s);
        EXPECT_EQ(u32(owner + 0x5C), 0x80330000u);
    }
    EXPECT_EQ(free_chain.call_count(), 0u);
    put_u8(sh::ram::block_release_flag.addr, 1);
    run(sh::fn::release_sprite_blocks_if_flag, s);
    run(sh::fn::release_sprite_blocks_if_flag, s);
    ASSERT_EQ(free_chain.call_count(), 2u);
    EXPECT_EQ(free_chain.calls()[0].arg(0), 0x80330000u);
    // The second release still calls the free routine, but passes no_block, because the first one
    // replaced the held word.
    EXPECT_EQ(free_chain.calls()[1].arg(0), us::no_block);
    EXPECT_EQ(u32(owner + 0x5C), us::no_block);
}

// Uses the real allocator. If the task's word kept the old chain, the second release would free
// blocks that now belong to someone else, and the next allocation could hand them out again.
TEST_F(ScreenHelpers, BlockReleaseOnTheLiveKernelLeavesOthersTheirBlocks) {
    put_u8(sh::ram::block_release_flag.addr, 1);
    const uint32_t owner = task_address(3);
    const uint32_t motion = 0x80320000;
    const uint32_t s = indexed_sprite(61, 0, motion);
    put_u32(motion + 4, owner);
    const uint32_t chain = run(fn::alloc_block_chain, 3);
    ASSERT_NE(chain, us::no_block);
    put_u32(owner + 0x5C, chain);
    run(sh::fn::release_sprite_blocks_if_flag, s);
    // Someone else takes the blocks; a second release must not hand them back.
    const uint32_t other = run(fn::alloc_block_chain, 3);
    run(sh::fn::release_sprite_blocks_if_flag, s);
    const uint32_t third = run(fn::alloc_block_chain, 3);
    // Compares each block of one chain with each block of the other, since a single shared block
    // is enough to corrupt both.
    for (uint32_t a = other; a != us::no_block; a = u32(a)) {
        for (uint32_t b = third; b != us::no_block; b = u32(b)) {
            EXPECT_NE(a, b) << "a block handed out twice";
        }
    }
}

TEST_F(ScreenHelpers, SharedCursorMovesOnItsGrid) {
    support::RoutineStub move(fn::move_menu_cursor);
    move.does([](uint8_t*, recomp_context* c) { c->r2 = (c->r4 & 0xFF) + 10 * (c->r6 & 0xFF); });
    for (const auto& [routine, direction] : {std::pair{sh::fn::move_cursor_851_dir3, 3u}, {sh::fn::move_cursor_851_dir2, 2u}}) {
        put_u8(sh::ram::menu_cursor.addr, 4);
        run(routine);
        EXPECT_EQ(u8(sh::ram::menu_cursor.addr), 4 + 10 * direction);
        EXPECT_EQ(move.calls().back().arg(1), sh::ram::menu_grid_851);
        EXPECT_EQ(move.calls().back().arg(0) & 0xFF, 4u);
    }
}

TEST_F(ScreenHelpers, PakStatusPassesZeroToSevenAndFoldsTheRestIntoEight) {
    support::RoutineStub check(fn::check_save_pak);
    // Only the low 16 bits of the status count: 0x10003 gives 3, while 0xFFFF is simply a large
    // value and becomes 8. 7 and 9 lie on either side of the point where folding begins.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {7, 7}, {8, 8}, {9, 8}, {0xFFFF, 8}, {0x10003, 3}};
    for (const auto& [status, want] : cases) {
        check.returns(status);
        // The controller argument 0x102 must reach the pak check as 2, so its low byte alone is
        // used.
        EXPECT_EQ(run(sh::fn::get_pak_status_for_menu, 0x102u), want) << status;
        EXPECT_EQ(check.calls().back().arg(0) & 0xFF, 2u);
    }
}

TEST_F(ScreenHelpers, MatchExitWaitsThirtyEightFramesThenStartsKindZero) {
    for (const us::routine_id& r : {sh::fn::start_match_exit_38, sh::fn::start_match_exit_38_b}) {
        // One log shared by both stubs records the order between them. The exit parameters must be
        // set before the exit begins, which separate call counts could not show.
        support::CallLog log;
        support::RoutineStub& wait = log.add(fn::set_exit_parameters, "wait");
        log.add(fn::begin_front_end_exit_kind_0, "exit 0");
        run(r);
        EXPECT_EQ(log.log(), (std::vector<std::string>{"wait", "exit 0"})) << r.name;
        EXPECT_EQ(wait.calls()[0].arg(0) & 0xFFFF, 1u);
        EXPECT_EQ(wait.calls()[0].arg(1) & 0xFF, 38u);
    }
}

} // namespace
