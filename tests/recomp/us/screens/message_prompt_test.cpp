// The message prompt of scene group R: the message element drawn every frame from the first on,
// confirm leaving with exit code 1 and sound 256, back leaving with 0 in silence, the other
// input codes doing nothing, and its set-up in the order the group's screens share.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s28 = us::screens::s28;
using support::RoutineStub;

// Runs the prompt's recompiled routines against emulated memory, with the engine and front-end
// routines they call replaced by recording stubs. One test feeds an input code through the reader
// stub, runs a single frame and compares how far each stub's call log has grown. The other runs
// the entry and set-up steps by hand and compares the names the stubs log, in order, with a fixed
// list. The handler table and the image word have to be in memory before a frame runs, which the
// fixture sees to.
constexpr uint32_t handlers = ::us::screens::s28::ram::message_prompt_handlers.addr, image_word = ::us::screens::s28::ram::message_prompt_image.addr, buttons = us::frontend::ram::pressed_buttons;
constexpr uint32_t element = us::game_state_addr + 0x29CC4;

// The stubs are members, so they exist before the constructor body runs and replace their routines
// for the whole of a test. Their logs grow across frames, so a test compares counts before and
// after a run.
class MessagePrompt : public us_test::GameTest {
protected:
    MessagePrompt() {
        us::install_routines(us::section_routines(s28::section));
        // Codes 0 and 1 answer; the others run the empty handlers.
        const uint32_t table[15] = {s28::fn::message_prompt_confirm.addr.vram,
                                    s28::fn::message_prompt_back.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9534.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b953c.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9544.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b954c.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9554.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b955c.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9564.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9534.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b953c.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9544.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b954c.addr.vram,
                                    s28::fn::message_prompt_ignore_input_802b9554.addr.vram,
                                    s28::fn::message_prompt_hook.addr.vram};
        // Each entry is a 32-bit routine address and the input code is the index, so code 14 is
        // read at handlers + 56. Codes 9 to 13 repeat the handlers of codes 2 to 6.
        for (uint32_t i = 0; i < 15; i++)
            put_u32(handlers + 4 * i, table[i]);
        // The frame test expects this same value back as the fifth argument of the element call,
        // which shows that the frame reads the image from memory.
        put_u32(image_word, 0x802D9000);
        // r4 carries the first argument and r2 the result in the MIPS calling convention. The
        // check shows that the frame passes on the pressed buttons; the result is whatever code_
        // holds at the time of the call.
        reader_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(c->r4 & 0xFFFF, 0x1234u);
            c->r2 = code_;
        });
    }
    // Read through the captured this on every call, so a test changes the answer by assigning it
    // before the next run.
    uint32_t code_ = 0;
    RoutineStub reader_{us::frontend::fn::read_menu_input15};
    RoutineStub exit_{us::engine::fn::begin_screen_exit};
    RoutineStub sound_{us::frontend::fn::request_sound_256};
    RoutineStub element_{us::scene3d::fn::init_element_with_image};
    RoutineStub scroll_{us::frontend::shared::fn::scroll_screen_layers_3_4};
    RoutineStub layers_{us::frontend::shared::fn::update_screen_layers_1_2};
};

TEST_F(MessagePrompt, AnswersByInputCodeWithTheMessageDrawnEveryFrame) {
    put_u16(buttons, 0x1234);
    for (uint32_t code = 0; code < 15; code++) {
        SCOPED_TRACE(code);
        code_ = code;
        // Counts from before the frame, since the logs still hold the calls of the earlier codes.
        const size_t exits = exit_.calls().size(), sounds = sound_.calls().size(), drawn = element_.calls().size();
        run(s28::fn::message_prompt_frame, 0x80300000u, 0x80300100u);
        ASSERT_EQ(element_.calls().size(), drawn + 1) << "drawn before the input is read";
        const auto& e = element_.calls().back();
        EXPECT_EQ(e.arg(0), element);
        EXPECT_EQ(e.arg(1), 64u);
        EXPECT_EQ(e.arg(2), 101u);
        EXPECT_EQ(e.arg(3), 11u);
        EXPECT_EQ(e.arg(4), 0x802D9000u);
        // The exit code is the reverse of the input code: code 0 leaves with 1 and code 1 leaves
        // with 0. Codes 2 to 14 must add no call, which also covers the hook in the last entry.
        EXPECT_EQ(exit_.calls().size(), exits + (code <= 1 ? 1 : 0));
        if (code <= 1) {
            EXPECT_EQ(exit_.calls().back().arg(0), code == 0 ? 1u : 0u);
        }
        EXPECT_EQ(sound_.calls().size(), sounds + (code == 0 ? 1 : 0));
    }
    // Totals over the fifteen frames, so the layer updates also go on in the two frames that ask
    // for an exit.
    EXPECT_EQ(scroll_.calls().size(), 15u);
    EXPECT_EQ(layers_.calls().size(), 15u);
}

TEST_F(MessagePrompt, EntryAndSetUpBringTheScreenInWithItsLayerFlags) {
    std::vector<std::string> order;
    // Declared after order, so the stubs, whose callbacks hold a reference to order, are destroyed
    // first.
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    // The position in this list is also the index into stubs used by the checks below: 1 is the
    // wait, 4 the input repeat, 12 the screen entry. A step added in the middle shifts them all.
    const std::pair<const us::routine_id*, const char*> steps[] = {
        {&us::screens::s48::fn::queue_file_list_0, "files"},
        {&us::frontend::fn::wait_frames_then, "wait"},
        {&us::engine::fn::reset_side0_setup, "reset side"},
        {&us::engine::fn::reset_front_end_screen, "reset screen"},
        {&us::frontend::fn::set_input_repeat, "repeat"},
        {&us::engine::fn::clear_byte_8013087f_if_equal, "side byte"},
        {&us::frontend::fn::create_sprite_task, "sprites"},
        {&us::frontend::shared::fn::reset_draw_states_0_4, "draw states"},
        {&us::frontend::shared::fn::setup_screen_layer_0, "layer 0"},
        {&us::frontend::shared::fn::setup_screen_layers_3_4, "layers 3 4"},
        {&us::frontend::shared::fn::setup_screen_layers_1_2, "layers 1 2"},
        {&us::engine::fn::finish_screen_entry_effect, "effect"},
        {&us::engine::fn::begin_screen_entry, "entry"},
    };
    for (const auto& step : steps) {
        const char* name = step.second;
        // name is captured by value because it is local to one pass of the loop, while order is
        // shared by all callbacks.
        stubs.push_back(std::make_unique<RoutineStub>(step.first->addr, [&order, name](uint8_t*, recomp_context*) { order.push_back(name); }));
    }
    // Cleared first, so that the 3 read after the set-up must have been written by the run.
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 0);
    run(s28::fn::message_prompt_entry);
    // The wait stub only logs its call and does not go on to the routine it is given. The test
    // therefore checks that address and then runs the set-up itself.
    EXPECT_EQ(stubs[1]->calls().back().arg(0), s28::fn::message_prompt_setup.addr.vram);
    EXPECT_EQ(stubs[1]->calls().back().arg(1), 6u);
    run(s28::fn::message_prompt_setup);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(stubs[3]->calls().back().arg(0), ::us::screens::s28::ram::message_prompt_screen_data);
    EXPECT_EQ(stubs[4]->calls().back().arg(0), 0x0F00u);
    EXPECT_EQ(stubs[4]->calls().back().arg(1), 18u);
    EXPECT_EQ(stubs[4]->calls().back().arg(2), 4u);
    EXPECT_EQ(stubs[6]->calls().back().arg(0), ::us::screens::s28::ram::message_prompt_sprite_graphic);
    EXPECT_EQ(stubs[12]->calls().back().arg(0), s28::fn::message_prompt_frame.addr.vram);
    EXPECT_EQ(stubs[12]->calls().back().arg(1), 40u);
    const std::vector<std::string> want = {"files",    "wait",        "reset side", "reset screen", "repeat",     "side byte",
                                           "sprites", "draw states", "layer 0",    "layers 3 4",   "layers 1 2", "effect",    "entry"};
    // Comparing the whole list catches a step that is missing, repeated or moved, over both runs
    // together.
    EXPECT_EQ(order, want);
}

} // namespace
