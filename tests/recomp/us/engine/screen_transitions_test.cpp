/*
 * Runs the screen exit and entry routines one step at a time against emulated memory and checks
 * which neighbouring routines they call, in what order and with what arguments. The fixture
 * replaces the neighbours with stubs that append a text line to one shared log, which take()
 * returns and empties. An exit goes from its start to the wait, delay, load and dispatch steps; an
 * entry goes from its start to its wait step and then resumes a saved step. The routines that
 * schedule a step are stubbed as well, so nothing runs by itself and each test calls the next step
 * directly.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
using events = std::vector<std::string>;

constexpr uint32_t exit_style = us::engine::ram::exit_style.addr;
constexpr uint32_t entry_style = us::engine::ram::entry_style.addr;
constexpr uint32_t fe_flags = us::frontend::ram::fe_status.addr;
constexpr uint32_t global_flags = us::kernel::ram::global_flags.addr;
// Shares the halfword at fe_flags with fade_bit. It is set while a transition is under way, and
// the wait steps clear it once the effect is over.
constexpr uint16_t transition_bit = 0x08;
constexpr uint16_t fade_bit = 0x04;
constexpr uint32_t exit_code = us::engine::ram::exit_code.addr;
// Only an address to be logged: the routines that save and resume a step are stubs, so no code is
// run there.
constexpr uint32_t resume_step = 0x801F4000;
constexpr uint32_t task = 0x801EA000;

// Every neighbour of the transitions records "name(a0,a1,...)" with as many arguments as it
// takes; the constant readiness routines and the duration doubler are the real ones.
class ScreenTransitions : public us_test::GameTest {
protected:
    ScreenTransitions() {
        const struct {
            recomp::fn_addr routine;
            const char* name;
            // How many argument registers go into the log line. At most 3, because the handler
            // below reads only a0 to a2.
            int args;
        } neighbours[] = {
            {fn::start_object_fade_out, "object_fade_out", 2},
            {fn::start_object_fade_in, "object_fade_in", 2},
            {fn::start_fade_level_up, "fade_up", 2},
            {fn::start_fade_level_down, "fade_down", 2},
            {fn::start_fade_mode3, "fade3", 2},
            {fn::start_fade_mode3_down, "fade3_down", 2},
            {fn::start_clip_scroll, "wipe", 1},
            {fn::set_clip_origins, "closing_wipe", 3},
            {fn::request_sound, "sound", 1},
            {fn::set_next_step, "next", 1},
            {fn::wait_frames_then, "wait", 2},
            {fn::set_saved_step, "saved", 1},
            {fn::resume_saved_step, "resume", 0},
            {fn::stop_fade, "stop_fade", 0},
            {fn::call_task_table_entry, "dispatch", 1},
            {fn::reset_element_pool, "elements", 0},
            {fn::seed_random_from_time, "seed", 0},
            {fn::free_task_blocks, "task_work", 1},
            {fn::kill_current_task_children, "children", 0},
            {fn::clear_palette_cycles, "fe_records_a", 0},
            {fn::clear_palette_rotations, "fe_records_b", 0},
            {fn::clear_menu_grid, "fe_bytes", 0},
            {fn::reset_clip_windows, "clip", 0},
            {fn::reset_scene_objects, "objects", 0},
            {fn::clear_fade_objects, "fade_objects", 0},
            {fn::reset_all_sprites, "sprites", 0},
            {fn::clear_layer_lists, "layers", 1},
            {fn::stop_clip_scroll, "wipe_off", 0},
            {fn::reset_layer_fade_colour, "layer_colour", 0},
            {fn::reset_element_colour, "four_255", 0},
            {fn::reset_palette_slots, "palettes", 0},
        };
        for (const auto& n : neighbours) {
            // The handler captures this, and gets its own copies of name and count because the
            // table is local to the constructor.
            stubs.push_back(std::make_unique<support::RoutineStub>(
                n.routine, [this, name = std::string(n.name), count = n.args](uint8_t*, recomp_context* ctx) {
                    std::string line = name + "(";
                    const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6};
                    for (int i = 0; i < count; i++) {
                        // Arguments print as signed 32-bit decimals, so an address in the
                        // 0x80000000 range shows as negative: 0x80079E70 becomes -2146984336.
                        line += (i != 0 ? "," : "") + std::to_string(static_cast<int32_t>(regs[i]));
                    }
                    log.push_back(line + ")");
                    // r2 carries the return value; every logged neighbour answers 0.
                    ctx->r2 = 0;
                }));
        }
        // Defaults: the wipe is not finished and the file list is already queued. Tests override
        // these where the answer matters.
        wipe_done.returns(0);
        list_queued.returns(1);
    }
    // Emptying the log on each read means that a check sees only the calls made since the previous
    // one.
    events take() { return std::exchange(log, {}); }
    // Writes the whole halfword, so the transition bit is lost too; the wait tests put it back
    // afterwards.
    void set_fade_running(bool on) { put_u16(fe_flags, on ? fade_bit : 0); }
    // Uses the same signed decimal form as the stubs, so that expected and logged step addresses
    // compare equal as text.
    static std::string step(recomp::fn_addr s) { return std::to_string(static_cast<int32_t>(s.vram)); }

    // Declared before the stubs so that it is destroyed after them; their handlers write into it.
    events log;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    // These two stay out of the log: their calls matter only through the answer they give.
    support::RoutineStub wipe_done{fn::step_clip_scroll};
    support::RoutineStub list_queued{fn::queue_file_list_801be470_once};
};

// The effect each style starts and whether it is over, by the fade bit and the wipe's answer.
struct style_case {
    uint8_t style;
    events exit_start, entry_start;
    // For style 0, {{true, true}, {false, false}} means over as soon as no fade runs, whatever the
    // wipe says. Styles 2 and 3 look only at the wipe.
    bool over[2][2]; // [fade running][wipe finished]
};
// Styles 4 and 5 start nothing and are over at once, while 7 and 255 start nothing and never end.
// The 40 is the exit's normal duration; the -12 is the value the entry test passes in.
const style_case styles[] = {
    {0, {"object_fade_out(1,40)"}, {"object_fade_in(1,-12)"}, {{true, true}, {false, false}}},
    {1, {"fade_up(1,40)"}, {"fade_down(1,-12)"}, {{true, true}, {false, false}}},
    {2, {"wipe(1)"}, {"wipe(2)"}, {{false, true}, {false, true}}},
    {3, {"wipe(3)"}, {"wipe(2)"}, {{false, true}, {false, true}}},
    {4, {}, {}, {{true, true}, {true, true}}},
    {5, {}, {}, {{true, true}, {true, true}}},
    {6, {"fade3(1,40)"}, {"fade3_down(1,-12)"}, {{true, true}, {false, false}}},
    {7, {}, {}, {{false, false}, {false, false}}},
    {255, {}, {}, {{false, false}, {false, false}}},
};

TEST_F(ScreenTransitions, ExitStylesStartTheirEffectAndEndOnTheirCondition) {
    for (const style_case& c : styles) {
        SCOPED_TRACE(testing::Message() << "exit style " << int(c.style));
        put_u8(exit_style, c.style);
        put_u16(fe_flags, 0);
        run(fn::begin_screen_exit, 0x105u);
        events expected = c.exit_start;
        expected.push_back("next(" + step(fn::screen_exit_wait_step) + ")");
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u8(exit_code), 5) << "the code is a byte";
        for (bool fading : {false, true}) {
            for (bool wiped : {false, true}) {
                set_fade_running(fading);
                // Set again on each pass, since set_fade_running has just wiped it and the check
                // below needs to see it cleared or kept.
                put_u16(fe_flags, static_cast<uint16_t>(u16(fe_flags) | transition_bit));
                // Only the low byte of the answer counts: 0x100 is non-zero as a word but still
                // means not finished.
                wipe_done.returns(wiped ? 0x101 : 0x100);
                run(fn::screen_exit_wait_step, task);
                const events seen = take();
                const bool over = c.over[fading][wiped];
                // An assertion that stops the test, because back() and front() below must not be
                // called on an empty list.
                ASSERT_EQ(!seen.empty(), over) << fading << wiped;
                EXPECT_EQ((u16(fe_flags) & transition_bit) == 0, over);
                if (over) {
                    EXPECT_EQ(seen.back(), "next(" + step(fn::screen_exit_delay_step) + ")");
                    EXPECT_EQ(seen.front(), "elements()") << "the tear-down runs first";
                }
            }
        }
    }
}

TEST_F(ScreenTransitions, EntryStylesStartTheirEffectAndResumeTheScreen) {
    for (const style_case& c : styles) {
        SCOPED_TRACE(testing::Message() << "entry style " << int(c.style));
        put_u8(entry_style, c.style);
        put_u16(fe_flags, 0);
        // The second argument is the fade duration, handed on unchanged to the fade routine as
        // -12.
        run(fn::begin_screen_entry, resume_step, static_cast<uint32_t>(-12));
        events expected = c.entry_start;
        expected.push_back("saved(" + step(recomp::fn_addr{resume_step}) + ")");
        expected.push_back("next(" + step(fn::screen_entry_wait_step) + ")");
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(u16(fe_flags), transition_bit);
        for (bool fading : {false, true}) {
            for (bool wiped : {false, true}) {
                set_fade_running(fading);
                put_u16(fe_flags, static_cast<uint16_t>(u16(fe_flags) | transition_bit));
                wipe_done.returns(wiped ? 1 : 0);
                run(fn::screen_entry_wait_step);
                const bool over = c.over[fading][wiped];
                // The fade is stopped before the screen resumes; while the effect lasts, the step
                // calls none of the logged routines.
                EXPECT_EQ(take(), (over ? events{"stop_fade()", "resume()"} : events{})) << fading << wiped;
                EXPECT_EQ((u16(fe_flags) & transition_bit) == 0, over);
            }
        }
        // Only the two wipe styles need finishing work; the last logged argument is the address
        // 0x80079E70.
        run(fn::finish_screen_entry_effect);
        EXPECT_EQ(take(), (c.style == 2 || c.style == 3 ? events{"closing_wipe(0,4,-2146984336)"} : events{}));
    }
}

TEST_F(ScreenTransitions, DurationBitDoublesTheExitFadeAndScalesRepeats) {
    put_u8(exit_style, 1);
    put_u8(global_flags, 0x41);
    run(fn::begin_screen_exit, 2u);
    EXPECT_EQ(take().front(), "fade_up(1,40)");
    run(fn::set_front_end_flag_08);
    EXPECT_EQ(u8(global_flags), 0x49);
    EXPECT_EQ(run(fn::test_flag80148100_bit08), 1u);
    run(fn::begin_screen_exit, 2u);
    EXPECT_EQ(take().front(), "fade_up(1,80)");
    // 0x9000 doubled is 0x12000, and its low halfword 0x2000 is the logged 8192.
    run(fn::begin_screen_exit_u16, 2u, 0x9000u); // doubled past 16 bits, then taken as a halfword
    EXPECT_EQ(take().front(), "fade_up(1,8192)");

    struct scale_case {
        bool bit;
        int32_t frames, doubled, repeat;
    };
    put_f64(us::engine::ram::repeat_scale.addr, 0.3);
    // With the bit set, a positive repeat count is scaled by 0.3 but stays at least 1: 10 gives 3,
    // while 1 and 2 give 1. Zero and negative counts pass through. With the bit clear nothing
    // changes.
    const scale_case cases[] = {
        {true, -3, -6, -3}, {true, 0, 0, 0}, {true, 1, 2, 1}, {true, 2, 4, 1},
        {true, 10, 20, 3},  {false, -3, -3, -3}, {false, 10, 10, 10},
    };
    for (const scale_case& c : cases) {
        run(c.bit ? fn::set_front_end_flag_08 : fn::clear_flag80148100_bit08);
        EXPECT_EQ(static_cast<int32_t>(run(fn::scale_duration_for_mode, c.frames)), c.doubled) << c.frames;
        EXPECT_EQ(static_cast<int32_t>(run(fn::scale_repeat_for_mode, c.frames)), c.repeat) << c.frames;
        EXPECT_EQ(run<float>(fn::halve_float_for_mode, 3.0f), c.bit ? 1.5f : 3.0f);
        EXPECT_EQ(run<float>(fn::double_float_for_mode, 3.0f), c.bit ? 6.0f : 3.0f);
    }
    EXPECT_EQ(u8(global_flags), 0x41) << "only the duration bit moves";
}

TEST_F(ScreenTransitions, ExitSoundByTheFirstSetBitAndTheSideMark) {
    // Style 5 starts no effect, so the log holds just the sound, if one is requested, and the next
    // step.
    put_u8(exit_style, 5);
    // The lowest set bit wins: 0x06 has bits 1 and 2 and plays 8, and 0x0C has bits 2 and 3 and
    // plays 9. Bit 4 has no sound.
    for (auto [selector, sound] : {std::pair{0x00, ""}, {0x01, "sound(7)"}, {0x06, "sound(8)"}, {0x0C, "sound(9)"},
                                   {0x08, "sound(10)"}, {0x10, ""}}) {
        run(fn::set_exit_parameters, static_cast<uint32_t>(selector), 0u);
        run(fn::begin_screen_exit, 1u);
        events expected = {"next(" + step(fn::screen_exit_wait_step) + ")"};
        if (*sound != '\0') {
            expected.insert(expected.begin(), sound);
        }
        EXPECT_EQ(take(), expected) << selector;
    }
    // The side byte is marked unless the keep byte is set; 0x80130880 is cleared either way.
    for (bool keep : {false, true}) {
        run(keep ? fn::set_byte_80079e6c : fn::clear_byte_80079e6c);
        put_u8(us::frontend::ram::current_side.addr, 1);
        // 3 and 9 are start values that differ from the results 0xFF and 0, so a write is told
        // apart from no write.
        put_u8(us::ram::side_choice_b.addr, 3);
        put_u8(us::frontend::ram::input_context.addr, 9);
        run(fn::begin_screen_exit, 1u);
        EXPECT_EQ(u8(us::ram::side_choice_b.addr), keep ? 3 : 0xFF);
        EXPECT_EQ(u8(us::frontend::ram::input_context.addr), 0);
    }
}

TEST_F(ScreenTransitions, AfterTheTearDownTheDelayTheListAndTheDispatch) {
    const std::string load = step(fn::screen_exit_load_step);
    const std::string dispatch = step(fn::screen_exit_dispatch_step);
    // A delay of 0 goes straight to the load step instead of waiting zero frames.
    for (auto [delay, expected] : {std::pair{0u, "next(" + load + ")"}, {6u, "wait(" + load + ",6)"}}) {
        run(fn::set_exit_parameters, 0u, delay);
        run(fn::screen_exit_delay_step, task);
        EXPECT_EQ(take(), events{expected});
    }
    // Already queued: the next frame dispatches; queued now: three frames later.
    list_queued.returns(1);
    run(fn::screen_exit_load_step, task);
    EXPECT_EQ(take(), events{"next(" + dispatch + ")"});
    list_queued.returns(0);
    run(fn::screen_exit_load_step, task);
    EXPECT_EQ(take(), events{"wait(" + dispatch + ",3)"});
    // Above 0x7F on purpose: the code must reach the dispatcher zero-extended as 227, where sign
    // extension would log -29.
    put_u8(exit_code, 0xE3);
    run(fn::screen_exit_dispatch_step, task);
    EXPECT_EQ(take(), events{"dispatch(227)"});
}

TEST_F(ScreenTransitions, TearDownResetsTheSpritesOnlyOnAFullReset) {
    const events always = {"elements()",    "seed()", "task_work(" + std::to_string(static_cast<int32_t>(task)) + ")",
                           "children()",    "fe_records_a()", "fe_records_b()",
                           "fe_bytes()",    "clip()", "objects()",
                           "fade_objects()"};
    // fe_bytes is in both lists, so a full reset clears the menu grid twice. The layers argument
    // is the address 0x80142F58.
    const events full = {"sprites()",      "layers(-2146160808)", "wipe_off()", "layer_colour()",
                         "four_255()",     "palettes()",          "fe_bytes()"};
    // 2 shows that the byte is compared with 1, not merely tested for being non-zero.
    for (uint8_t byte : {0, 1, 2}) {
        put_u8(us::engine::ram::full_reset_on_tear_down.addr, byte);
        run(fn::tear_down_screen, task);
        events expected = always;
        if (byte == 1) {
            expected.insert(expected.end(), full.begin(), full.end());
        }
        EXPECT_EQ(take(), expected) << int(byte);
    }
}

} // namespace
