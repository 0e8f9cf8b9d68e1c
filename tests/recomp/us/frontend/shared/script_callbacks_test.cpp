// Script flag, parameter, script-start, work-block and palette-slot callbacks, the timed ending
// of one-page screens on the live task kernel, and the average card rating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Scratch motion record that every test here shares. The code uses two fields of it: the word at
// +4, which names the owning task, and the halfword at +0x20, which is the script parameter.
constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t side_byte = ram::current_side.addr;
constexpr uint32_t flag_word_b_side0 = 0x801E5BA8;

// Each callback is run with a sprite and its motion record as arguments, so a test sets up the
// record, runs the real routine and then looks at memory or at the calls a stub noted.
class ScriptCallbacks : public SharedTest {
protected:
    // The idle child task exists so that callbacks working on the sprite's owner find a real task
    // through motion +4. Its address is kept for comparison with what they pass on.
    ScriptCallbacks() {
        owner_ = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(motion_addr + 4, owner_);
    }
    // The parameter has to be written after indexed_sprite, which itself puts 0x5A00 plus the
    // index in the same halfword. Each call reuses sprite 100 and the one motion record, so a
    // later call replaces the earlier parameter.
    uint32_t with_param(uint16_t param) {
        const uint32_t s = indexed_sprite(100, 0, motion_addr);
        put_u16(motion_addr + 0x20, param);
        return s;
    }
    uint32_t owner_ = 0;
};

TEST_F(ScriptCallbacks, FlagSettersWriteTheirByteAndReturnZero) {
    struct Case {
        us::routine_id routine;
        uint32_t addr;
        // The width is in bytes and picks the accessor for both seeding and reading back.
        uint32_t before, after, width;
    };
    // The seeds tell an OR from a plain store: 0x02 becomes 0x06 and 0x101 becomes 0x111, so the
    // bits already set must survive, while 0x04 stays 0x04 when the bit is set twice.
    const Case cases[] = {
        {sh::fn::set_layer_effect_running, sh::ram::screen_layer_flags.addr, 0x02, 0x06, 1},
        {sh::fn::set_layer_effect_running, sh::ram::screen_layer_flags.addr, 0x04, 0x04, 1},
        {sh::fn::finish_menu_lock, sh::ram::menu_lock_state.addr, 1, 3, 1},
        {sh::fn::set_shared_screen_flag, sh::ram::shared_screen_flag.addr, 0, 1, 1},
        {sh::fn::clear_halfword_085c, ram::fe_stage.addr, 0xBEEF, 0, 2},
        {sh::fn::set_block_release_flag, sh::ram::block_release_flag.addr, 0, 1, 1},
        {sh::fn::clear_block_release_flag, sh::ram::block_release_flag.addr, 7, 0, 1},
        {sh::fn::set_fe_flag_b_0x10, flag_word_b_side0, 0x101, 0x111, 4},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, 0x5A);
        put_u8(side_byte, 0);
        c.width == 1 ? put_u8(c.addr, static_cast<uint8_t>(c.before))
                     : c.width == 2 ? put_u16(c.addr, static_cast<uint16_t>(c.before)) : put_u32(c.addr, c.before);
        EXPECT_EQ(run(c.routine, with_param(0), motion_addr), 0u) << c.routine;
        const uint32_t after = c.width == 1 ? u8(c.addr) : c.width == 2 ? u16(c.addr) : u32(c.addr);
        EXPECT_EQ(after, c.after) << c.routine;
    }
    // The side byte beside the cleared halfword stays.
    put_u8(side_byte, 1);
    // The loop left the side byte at 0, which would hide a clear that runs past two bytes. With 1
    // in it, such an overrun shows.
    run(sh::fn::clear_halfword_085c, with_param(0), motion_addr);
    EXPECT_EQ(u8(side_byte), 1);
}

TEST_F(ScriptCallbacks, ParameterBytesMoveToTheRegisterAndStay) {
    // The register is read back through the engine's own getter and cut to 16 bits, so the upper
    // half of the returned word plays no part.
    const auto reg = [this] { return static_cast<uint16_t>(run(fn::get_script_register)); };
    run(sh::fn::param_low_to_register, with_param(0x0203), motion_addr);
    EXPECT_EQ(reg(), 0x03);
    run(sh::fn::param_high_to_register, with_param(0x0203), motion_addr);
    EXPECT_EQ(reg(), 0x02);
    // A high byte with its top bit set tells the two extensions apart: 0xFF80 must give 0x00FF,
    // where sign extension would give 0xFFFF.
    run(sh::fn::param_high_to_register, with_param(0xFF80), motion_addr);
    EXPECT_EQ(reg(), 0xFF) << "zero-extended";
    // The two keep routines rewrite the parameter in place. The high byte is also moved down, so
    // 0x0203 becomes 0x0002 and not 0x0200.
    run(sh::fn::param_keep_high_byte, with_param(0x0203), motion_addr);
    EXPECT_EQ(u16(motion_addr + 0x20), 0x0002);
    run(sh::fn::param_keep_low_byte, with_param(0x0203), motion_addr);
    EXPECT_EQ(u16(motion_addr + 0x20), 0x0003);
    run(sh::fn::param_keep_low_byte, with_param(0x12F0), motion_addr);
    EXPECT_EQ(u16(motion_addr + 0x20), 0x00F0);
}

TEST_F(ScriptCallbacks, ScriptsStartBySideAndParameter) {
    // Both starters are stubbed, so the made-up script addresses below are only noted and
    // compared, never run.
    support::RoutineStub script(fn::start_sprite_script);
    support::RoutineStub child(fn::create_child_sprite_ordered);
    // Each word carries its own index. The four side routines use consecutive pairs, one word per
    // side: routine c on side 1 takes entry 2 * 2 + 1 = 5, hence 0x5C000005.
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(sh::ram::side_scripts_a + 4 * i, 0x5C000000 + i);
    }
    struct Case {
        us::routine_id routine;
        uint8_t side;
        uint16_t param;
        uint32_t script; // 0: none
    };
    // The parameter 9 row shows that a side routine ignores the parameter. The rows with 0x0100
    // and 0x0101 show that the whole halfword is compared: their low bytes match 0 and 1, yet no
    // script starts.
    const Case cases[] = {
        {sh::fn::start_side_script_a, 0, 0, 0x5C000000},
        {sh::fn::start_side_script_a, 1, 0, 0x5C000001},
        {sh::fn::start_side_script_b, 0, 9, 0x5C000002},
        {sh::fn::start_side_script_b, 1, 0, 0x5C000003},
        {sh::fn::start_side_script_c, 1, 0, 0x5C000005},
        {sh::fn::start_side_script_d, 0, 0, 0x5C000006},
        {sh::fn::start_side_script_d, 1, 0, 0x5C000007},
        {sh::fn::start_script_if_param_0_a, 0, 0, sh::ram::param_script_a},
        {sh::fn::start_script_if_param_0_a, 0, 0x0100, 0},
        {sh::fn::start_script_if_param_0_b, 1, 0, sh::ram::param_script_b},
        {sh::fn::start_script_if_param_0_b, 0, 1, 0},
        {sh::fn::start_script_if_param_1, 0, 1, sh::ram::param_script_b},
        {sh::fn::start_script_if_param_1, 0, 0x0101, 0},
        {sh::fn::start_script_if_param_1_b, 0, 1, sh::ram::param_script_b},
        {sh::fn::start_script_if_param_1_c, 0, 1, sh::ram::param_script_b},
        {sh::fn::start_script_if_param_1_c, 0, 0, 0},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, c.side);
        const uint32_t s = with_param(c.param);
        // The stub's log grows over all rows, so each row is judged by the increase. Without that
        // check, back() could return the call of an earlier row.
        const size_t before = script.call_count();
        EXPECT_EQ(run(c.routine, s, motion_addr), 0u);
        ASSERT_EQ(script.call_count(), before + (c.script != 0 ? 1 : 0)) << c.routine << " " << c.param;
        if (c.script != 0) {
            EXPECT_EQ(script.calls().back().arg(0), s);
            EXPECT_EQ(script.calls().back().arg(1), c.script) << c.routine;
        }
    }
    run(sh::fn::spawn_child_if_param_0, with_param(1), motion_addr);
    EXPECT_EQ(child.call_count(), 0u);
    const uint32_t s = with_param(0);
    run(sh::fn::spawn_child_if_param_0, s, motion_addr);
    ASSERT_EQ(child.call_count(), 1u);
    EXPECT_EQ(child.calls()[0].arg(0), s);
    EXPECT_EQ(child.calls()[0].arg(1), motion_addr);
    EXPECT_EQ(child.calls()[0].arg(2), sh::ram::param_child_graphic);
}

TEST_F(ScriptCallbacks, WorkBlocksOfTheOwningTask) {
    {
        // The inner block ends the stub's life before the chain allocation further down, which
        // runs with no stub in place.
        support::RoutineStub blocks(fn::alloc_task_blocks);
        EXPECT_EQ(run(sh::fn::alloc_task_blocks_29, with_param(0), motion_addr), 0u);
        ASSERT_EQ(blocks.call_count(), 1u);
        EXPECT_EQ(blocks.calls()[0].arg(0), owner_);
        EXPECT_EQ(blocks.calls()[0].arg(1), 29u);
    }
    EXPECT_EQ(run(sh::fn::alloc_element_chain_15, with_param(0), motion_addr), 0u);
    // Local 14 of the owning task holds the head of the chain. The first word of each block links
    // to the next, and no_block ends the list.
    const uint32_t chain = task(owner_).local(14);
    ASSERT_NE(chain, us::no_block);
    // The count starts at 1 for the head, so a chain of 15 has 14 links to follow. The limit of 40
    // keeps a chain that loops back on itself from hanging the test; it then fails with 40.
    uint32_t n = 1;
    for (uint32_t b = chain; u32(b) != us::no_block && n < 40; b = u32(b)) {
        n++;
    }
    EXPECT_EQ(n, 15u);
    // A nonzero value goes in first, or the clear could not be seen.
    put_u8(chain + 0x20, 0x77);
    run(sh::fn::clear_element_byte20, with_param(0), motion_addr);
    EXPECT_EQ(u8(chain + 0x20), 0);
    // An empty pool 2 leaves -1.
    put_u32(ram::block_pool_heads.addr + 8, us::no_block);
    // Local 14 still holds the first chain at this point, so reading no_block afterwards proves
    // that the failed allocation stored it.
    run(sh::fn::alloc_element_chain_15, with_param(0), motion_addr);
    EXPECT_EQ(task(owner_).local(14).get(), us::no_block);
}

TEST_F(ScriptCallbacks, PaletteSlotsByRoutineRegisterAndSide) {
    support::RoutineStub pin(fn::pin_sprite_palette);
    struct Case {
        us::routine_id routine;
        uint8_t side;
        int16_t reg;
        uint32_t bank, code, slot;
    };
    // By register, 0 gives slot 1 and the other values tried give slot 2. 0x0100 has a zero low
    // byte, so the full halfword must be tested. Side 2 shows that the choice by side is zero
    // against nonzero, and the other-side routine turns it round.
    const Case cases[] = {
        {sh::fn::apply_cycle_palette_0, 0, 0, 32, 161, 0},
        {sh::fn::apply_cycle_palette_1, 0, 0, 80, 160, 1},
        {sh::fn::apply_cycle_palette_2, 0, 0, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_register, 0, 0, 80, 160, 1},
        {sh::fn::apply_cycle_palette_by_register, 0, 0x0100, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_register, 1, -1, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_side, 0, 0, 80, 160, 1},
        {sh::fn::apply_cycle_palette_by_side, 1, 0, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_side, 2, 0, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_other_side, 0, 0, 80, 168, 2},
        {sh::fn::apply_cycle_palette_by_other_side, 1, 0, 80, 160, 1},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, c.side);
        // The cast sign-extends, so -1 arrives as 0xFFFFFFFF, the way a signed halfword sits in a
        // 32-bit register.
        run(fn::set_script_register, static_cast<uint32_t>(c.reg));
        const uint32_t s = with_param(0);
        EXPECT_EQ(run(c.routine, s, motion_addr), 0u);
        const auto& call = pin.calls().back();
        EXPECT_EQ(call.arg(0), s);
        // Only the low halfwords of bank and code and the low byte of the slot are compared; what
        // the upper register bits hold does not matter.
        EXPECT_EQ(std::vector<uint32_t>({call.arg(1) & 0xFFFF, call.arg(2) & 0xFFFF, call.arg(3) & 0xFF}),
                  std::vector<uint32_t>({c.bank, c.code, c.slot}))
            << c.routine << " side " << int(c.side) << " register " << c.reg;
    }
}

TEST_F(ScriptCallbacks, TimedPageEndsAfterItsCountOrAtOnceOnTheGameStateBit) {
    std::vector<std::string> events;
    // Declared outside the loop because the stubs capture it by reference and stamp their events
    // with the current frame.
    int frame = 0;
    support::RoutineStub clear(fn::clear_byte_80079e6c, [&](uint8_t*, recomp_context*) {
        events.push_back("clear@" + std::to_string(frame));
    });
    support::RoutineStub style(fn::set_transition_out_style, [&](uint8_t*, recomp_context* c) {
        events.push_back("style " + std::to_string(c->r4) + "@" + std::to_string(frame));
    });
    support::RoutineStub exit(fn::begin_screen_exit, [&](uint8_t*, recomp_context* c) {
        events.push_back("exit " + std::to_string(c->r4) + "@" + std::to_string(frame));
    });
    struct Case {
        int16_t counter;
        int cut_at; // frame at which the bit is set, or 0
        int exit_frame;
    };
    // Left alone, the page ends one frame after its count: 3 gives frame 4 and 96 gives 97. A
    // count of 0 ends on frame 2, just like 1. A cut ends it on the frame after the bit is set, so
    // 5 gives 6.
    const Case cases[] = {{1, 0, 2}, {3, 0, 4}, {96, 0, 97}, {96, 5, 6}, {40, 1, 2}, {0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " " << c.cut_at);
        // The pool is rebuilt for each row, so no task of the row before runs along. The root
        // becomes current again before the child is made.
        run(fn::init_fe_task_pool, fn::step_idle);
        put_u32(ram::current_task.addr, root_task);
        // Every bit except the top one is set, so a routine that tested any other bit would end
        // the page too early.
        put_u16(sh::ram::timed_page_cut_half, 0x7FFF);
        const uint32_t t = run(fn::create_child_task, root_task, sh::fn::step_timed_screen_wait);
        task(t).wait() = c.counter;
        events.clear();
        support::SoundRequestLog sounds(fn::request_sound);
        // The loop stops after the first frame with an event. Its limit of 100 lies above the
        // longest wait, 97, and a page that never ends leaves the list empty and fails below.
        for (frame = 1; frame <= 100 && events.empty(); frame++) {
            if (frame == c.cut_at) {
                put_u16(sh::ram::timed_page_cut_half, 0x8000);
            }
            run(fn::run_fe_tasks);
        }
        const std::string at = "@" + std::to_string(c.exit_frame);
        EXPECT_EQ(events, (std::vector<std::string>{"clear" + at, "style 0" + at, "exit 0" + at}));
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
        // The wait must read 0 after a cut as well, though a count of 96 cut at frame 5 still had
        // most of its frames to go.
        EXPECT_EQ(task(t).wait().get(), 0);
    }
}

TEST_F(ScriptCallbacks, CardRatingAverageOfAPlayer) {
    uint32_t seen_player = 0;
    // The argument is a block whose word at +8 must hold the player. It is read while the call
    // runs, when the block has to be filled in already.
    support::RoutineStub compute(sh::fn::compute_card_ratings, [&](uint8_t* rdram, recomp_context* c) {
        seen_player = recomp::load_u32(rdram, static_cast<uint32_t>(c->r4) + 8);
    });
    support::RoutineStub average(sh::fn::average_card_ratings);
    average.returns(0x1234);
    // The stubbed average of 0x1234 comes back as 0x34: the result is cut to one byte.
    EXPECT_EQ(run(sh::fn::get_card_rating_average, 0x80250000u), 0x34u);
    EXPECT_EQ(seen_player, 0x80250000u);
    ASSERT_EQ(average.call_count(), 1u);
    // Both routines must get the same block, since the average is taken over what the first one
    // wrote there.
    EXPECT_EQ(average.calls()[0].arg(0), compute.calls()[0].arg(0));
}

} // namespace
