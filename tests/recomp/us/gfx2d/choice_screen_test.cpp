// The two-choice confirmation screen: set-up order, the input step through the game's handler
// table, the results with their exit codes and route words per mode, and the sprite steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {
namespace {

// The selection is a halfword, 0 for the first choice and 1 for the second; the changed flag and
// the layer bits are single bytes, so the accessors' widths must match.
constexpr uint32_t selection = us::gfx2d::ram::choice_selection.addr, changed = us::gfx2d::ram::choice_changed.addr,
                   layer_bits = us::frontend::shared::ram::screen_layer_flags.addr;
constexpr uint32_t handlers = us::gfx2d::ram::choice_screen_handlers.addr,
                   repeat_word = us::ram::setup_repeat_record.addr, match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t task = 0x80470000, object = 0x80470100, sprite = 0x80470200, motion = 0x80470300;

// The fixture swaps the routines around the choice screen for recorders that write to one shared
// log, so a test checks both which neighbours ran and in what order. Memory starts zeroed, which
// means the first choice is selected and the changed flag is clear until a test writes them.
class ChoiceScreen : public GameTest {
protected:
    // Replaces a neighbour with a recorder that logs "name(a0)" (or "name" with no argument).
    void record(recomp::fn_addr routine, const std::string& name, bool with_arg = true) {
        // The registers are 64 bits wide, so the cast keeps the low word of a0: the address
        // 0x800407EC is logged as 2147747820, without any sign extension.
        stubs.push_back(std::make_unique<support::RoutineStub>(routine, [this, name, with_arg](uint8_t*, recomp_context* ctx) {
            events.push_back(with_arg ? name + "(" + std::to_string(static_cast<uint32_t>(ctx->r4)) + ")" : name);
        }));
    }

    std::vector<std::string> events;
    // Indexed in the order of the record() calls, so adding or moving a recorder shifts the
    // numbers the tests use. The pointers keep a stub in place while the vector grows, and as a
    // member declared after `events` it is destroyed before the log its recorders write to.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
};

TEST_F(ChoiceScreen, EntryAndSetUpInOrder) {
    record(us::frontend::shared::fn::queue_screen_files, "queue_screen_files", false);
    record(fn::wait_frames_then, "wait_frames_then");
    run(fn::choice_screen_enter);
    EXPECT_EQ(events, (std::vector<std::string>{"queue_screen_files", "wait_frames_then(2147747820)"}));
    EXPECT_EQ(stubs[1]->calls()[0].arg(1), 2u);

    // Empties the log but not `stubs`, so the recorders below carry on from index 2.
    events.clear();
    record(fn::reset_side0_setup, "reset_side0_setup", false);
    record(fn::reset_front_end_screen, "reset_front_end_screen");
    record(fn::set_input_repeat, "set_input_repeat");
    // The logged name is a free label and here differs from the routine's own; the expected list
    // has to use the label.
    record(us::frontend::shared::fn::start_palette_cycle_by_side, "setup_screen_for_side", false);
    record(fn::create_sprite_task, "create_sprite_task");
    record(us::frontend::shared::fn::reset_draw_states_0_4, "reset_draw_states_0_4", false);
    record(us::frontend::shared::fn::setup_screen_layer_0, "setup_screen_layer_0", false);
    record(us::frontend::shared::fn::setup_screen_layers_3_4, "setup_screen_layers_3_4", false);
    record(us::frontend::shared::fn::setup_screen_layers_1_2, "setup_screen_layers_1_2", false);
    record(fn::finish_screen_entry_effect, "finish_screen_entry_effect", false);
    record(fn::begin_screen_entry, "begin_screen_entry");
    // Both start nonzero because zeroed memory would satisfy the checks for 0 below even if the
    // set-up wrote nothing.
    put_u16(selection, 1);
    put_u8(changed, 1);
    run(fn::choice_screen_setup);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "reset_side0_setup", "reset_front_end_screen(2148042080)", "set_input_repeat(3840)",
                          "setup_screen_for_side", "create_sprite_task(2148042456)", "reset_draw_states_0_4",
                          "setup_screen_layer_0", "setup_screen_layers_3_4", "setup_screen_layers_1_2",
                          "finish_screen_entry_effect", "begin_screen_entry(2147747968)"}));
    // Index 4 is set_input_repeat: two recorders from the entry part, then the third one made
    // here. The log shows a0 alone (3840), so its other arguments are checked separately.
    EXPECT_EQ(stubs[4]->calls()[0].arg(1), 18u);
    EXPECT_EQ(stubs[4]->calls()[0].arg(2), 4u);
    EXPECT_EQ(stubs.back()->calls()[0].arg(1), 40u);
    EXPECT_EQ(u16(selection), 0u);
    EXPECT_EQ(u8(changed), 0u);
    EXPECT_EQ(u8(layer_bits), 7u);
}

TEST_F(ChoiceScreen, InputRunsTheTablesHandlerWithTheStepsTaskAndObject) {
    // Strict: only the step and the handlers the table names are live.
    only_live({fn::choice_screen_input, fn::choose_first, fn::choose_second, fn::choice_no_action_a});
    // These recorders have to follow only_live, which empties the lookup before it puts its own
    // routines back.
    record(us::frontend::shared::fn::scroll_screen_layers_3_4, "scroll", false);
    record(us::frontend::shared::fn::update_screen_layers_1_2, "update", false);
    record(fn::request_sound_257, "sound_257", false);
    support::RoutineStub menu{fn::read_menu_input10};
    constexpr uint32_t recorder = 0x80480000;
    // An address that is no game routine: the step can reach it only through the table's data,
    // which shows that the handler is looked up there and not fixed in code.
    support::RoutineStub none{recomp::fn_addr{recorder}};
    // Fills the entries for codes 0 to 9, four bytes apart, so that a code without a choice still
    // finds a live handler; code 3, for instance, is read at handlers + 12. Codes 2, 3 and 9 are
    // replaced afterwards.
    for (uint32_t code = 0; code < 10; code++) {
        put_u32(handlers + 4 * code, fn::choice_no_action_a.addr.vram);
    }
    put_u32(handlers + 4 * 2, fn::choose_first.addr.vram);
    put_u32(handlers + 4 * 3, fn::choose_second.addr.vram);
    put_u32(handlers + 4 * 9, recorder);
    // The repeat record's word holds the address of the pressed-buttons halfword, and the 0x0400
    // stored there must arrive as the menu reader's a0.
    put_u32(repeat_word, us::frontend::ram::pressed_buttons);
    put_u16(us::frontend::ram::pressed_buttons, 0x0400);

    // The frames form one sequence, since the selection carries over and is never reset between
    // them. It starts at 0, the first code 3 moves it to 1 with a sound, the second finds it at 1
    // and stays silent, and code 2 brings it back to 0 with a sound.
    const struct {
        uint32_t code;
        uint16_t selection;
        uint8_t changed;
        std::vector<std::string> events;
    } frames[] = {
        {3, 1, 1, {"scroll", "update", "sound_257"}},
        {3, 1, 1, {"scroll", "update"}}, // already there: no sound, but the motion restarts
        {9, 1, 0, {"scroll", "update"}},
        {0, 1, 0, {"scroll", "update"}},
        {2, 0, 1, {"scroll", "update", "sound_257"}},
    };
    for (const auto& k : frames) {
        events.clear();
        // Raised before every frame to show that the step itself clears it: with code 9 the
        // handler is an empty stub, yet the flag ends at 0. The choosing handlers leave 1, so the
        // clearing must come before the handler's call.
        put_u8(changed, 1);
        menu.returns(k.code);
        run(fn::choice_screen_input, task, object);
        EXPECT_EQ(events, k.events) << k.code;
        EXPECT_EQ(u16(selection), k.selection) << k.code;
        EXPECT_EQ(u8(changed), k.changed) << k.code;
    }
    EXPECT_EQ(menu.calls()[0].arg(0), 0x0400u);
    ASSERT_EQ(none.call_count(), 1u);
    EXPECT_EQ(none.calls()[0].arg(0), task);
    EXPECT_EQ(none.calls()[0].arg(1), object);
}

TEST_F(ChoiceScreen, ResultsByChoiceAndMode) {
    record(fn::request_sound_256, "sound_256", false);
    record(fn::set_nav_flag_a, "mode8_word");
    record(fn::set_route_word_a, "route");
    record(fn::begin_screen_exit, "exit");
    record(fn::reset_entry_counters, "reset_mode3", false);
    record(fn::start_new_competition, "competition_scene", false);
    record(fn::reset_knockout_bracket, "competition_setup", false);
    record(fn::reset_match_setup_state, "reset_match_setup_state", false);
    record(fn::init_mode8_league, "init_mode8_league", false);
    // Choice 1 gives route 0 and exit code 1; choice 0 gives route 1 and exit code 2, with resets
    // that depend on the mode. Mode 7 does what mode 6 does after one more reset, mode 3 has a
    // reset of its own, and mode 8 also passes 0 or 1 to the routine logged as "mode8_word".
    const struct {
        uint16_t selection;
        uint8_t mode;
        std::vector<std::string> events;
    } cases[] = {
        {1, 0, {"sound_256", "route(0)", "exit(1)"}},
        {1, 8, {"sound_256", "mode8_word(0)", "route(0)", "exit(1)"}},
        {0, 0, {"sound_256", "route(1)", "exit(2)"}},
        {0, 3, {"sound_256", "reset_mode3", "route(1)", "exit(2)"}},
        {0, 6, {"sound_256", "competition_scene", "reset_match_setup_state", "route(1)", "exit(2)"}},
        {0, 7,
         {"sound_256", "competition_setup", "competition_scene", "reset_match_setup_state", "route(1)", "exit(2)"}},
        {0, 8, {"sound_256", "mode8_word(1)", "init_mode8_league", "reset_match_setup_state", "route(1)", "exit(2)"}},
    };
    for (const auto& k : cases) {
        events.clear();
        put_u16(selection, k.selection);
        put_u8(match_mode, k.mode);
        put_u8(layer_bits, 7);
        // The value 5 is a marker: confirming choice 0 must clear both competition bytes in every
        // listed mode, even mode 0, while choice 1 must leave them at 5.
        put_u8(us::ram::competition_skip_flag.addr, 5);
        put_u8(us::ram::competition_block, 5);
        run(fn::choice_confirm);
        // A uint8_t would print as a character, so the mode is widened to show as a number in a
        // failure message.
        EXPECT_EQ(events, k.events) << k.selection << " " << int{k.mode};
        EXPECT_EQ(u8(layer_bits), 0u);
        EXPECT_EQ(u8(us::ram::competition_skip_flag.addr), k.selection == 0 ? 0u : 5u);
        EXPECT_EQ(u8(us::ram::competition_block), k.selection == 0 ? 0u : 5u);
    }
    // The recorders are still in place, so the exact list also shows that cancelling plays no
    // confirm sound and sets no route.
    events.clear();
    put_u8(layer_bits, 7);
    run(fn::choice_cancel);
    EXPECT_EQ(events, (std::vector<std::string>{"exit(0)"}));
    EXPECT_EQ(u8(layer_bits), 0u);
}

TEST_F(ChoiceScreen, SpriteStepsFollowTheSelection) {
    record(fn::set_sprite_palette, "palette");
    record(us::frontend::shared::fn::set_sprite_palette_by_mode, "palette_by_mode");
    record(fn::update_sprite_no_motion, "update_no_motion");
    record(fn::update_sprite, "update");
    record(fn::start_sprite_script, "script");
    // The word at 0x38 of the sprite points to its motion record, which the update without motion
    // must receive as a1.
    put_u32(sprite + 0x38, motion);
    // `events` holds bare names because the sprite is a0 in all of these calls; the loop adds it.
    // A label gets the fixed palette when its own choice is selected and the palette by mode
    // otherwise.
    const struct {
        recomp::fn_addr step;
        uint16_t selection;
        uint8_t changed;
        std::vector<std::string> events;
        uint8_t visible;
    } cases[] = {
        {fn::choice_label_first_step, 0, 0, {"palette", "update_no_motion"}, 9},
        {fn::choice_label_first_step, 1, 0, {"palette_by_mode", "update_no_motion"}, 9},
        {fn::choice_label_second_step, 1, 0, {"palette", "update_no_motion"}, 9},
        {fn::choice_label_second_step, 0, 0, {"palette_by_mode", "update_no_motion"}, 9},
        {fn::choice_marker_first_step, 0, 0, {"update"}, 1},
        {fn::choice_marker_first_step, 1, 0, {"update"}, 0},
        {fn::choice_marker_second_step, 1, 0, {"update"}, 1},
        {fn::choice_marker_second_step, 0, 0, {"update"}, 0},
        {fn::choice_motion_first_step, 0, 0, {"update_no_motion"}, 9},
        {fn::choice_motion_first_step, 0, 1, {"script", "update_no_motion"}, 9},
        {fn::choice_motion_second_step, 0, 1, {"script", "update_no_motion"}, 9},
    };
    for (const auto& k : cases) {
        events.clear();
        put_u16(selection, k.selection);
        put_u8(changed, k.changed);
        // The 9 is neither 0 nor 1, so it tells a step that leaves the byte alone (labels and
        // motions) from a marker step, which writes 1 when its choice is selected and 0 when not.
        put_u8(sprite + 0x04, 9);
        run(k.step, task, sprite);
        std::vector<std::string> expected;
        for (const std::string& e : k.events) {
            expected.push_back(e + "(" + std::to_string(sprite) + ")");
        }
        EXPECT_EQ(events, expected) << k.step.vram << " " << k.selection;
        EXPECT_EQ(u8(sprite + 0x04), k.visible) << k.step.vram << " " << k.selection;
    }
    // The highlight palette, the motion record passed on, and the two scripts.
    const auto& palette = stubs[0]->calls();
    // Recorder indices follow the order above: 0 is the fixed palette, 2 the update without motion
    // and 4 the script start.
    EXPECT_EQ(palette[0].arg(1), 32u);
    EXPECT_EQ(palette[0].arg(2), 165u);
    EXPECT_EQ(stubs[2]->calls()[0].arg(1), motion);
    const auto& scripts = stubs[4]->calls();
    // Of the three motion cases, the one with the changed flag clear must not restart a script,
    // which leaves two calls.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].arg(1),
              us::gfx2d::ram::choice_selecting_script); // first sprite, selected: the selecting script
    EXPECT_EQ(scripts[1].arg(1),
              us::gfx2d::ram::choice_deselecting_script); // second sprite, not selected: the deselecting one
}

} // namespace
} // namespace us_test
