// A front-end screen for exercising the controller pak in port 0: six entries as text lines, a
// cursor moved by the menu's input handlers, and one pak or save action on the A button.
#include <array>

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

constexpr uint32_t entry_frames = 40;
constexpr uint32_t wait_frames = 6;
constexpr uint32_t port = 0;
constexpr uint32_t save_slot = 0;
constexpr int16_t last_entry = 5;
constexpr uint16_t button_a = 0x8000;
constexpr uint32_t feedback_slot = 2;
constexpr int16_t text_x = 96, cursor_x = 80, feedback_y = 176;
constexpr uint32_t wiped_blocks = 40;
constexpr uint32_t block_bytes = 32;

void set_text(const routine& r, uint32_t slot, uint32_t text, int16_t x, int16_t y) {
    r.call(kernel::fn::set_text_slot, slot, text, x, y);
}

// Sets up nothing itself: it hands setup_pak_test_screen and a count of 6 to wait_frames_then, and
// the screen is built from there.
void enter_pak_test_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_pak_test_screen);
    r.call(frontend::fn::wait_frames_then, fn::setup_pak_test_screen, wait_frames);
}

// Builds the screen in a fixed order: the resets come first, then the cursor and save file, then
// the sprite task and drawing state. begin_screen_entry comes last because it names
// pak_test_screen_frame, which reads the cursor and writes the save file and so needs the earlier
// steps done.
void setup_pak_test_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_pak_test_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::pak_test_reset_record);
    r.call(frontend::fn::set_input_repeat, 0x0F00u, 18u, 4u);
    r.call(fn::reset_pak_test_cursor);
    r.call(frontend::fn::create_sprite_task, ram::pak_test_layout);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::pak_test_screen_frame, entry_frames);
}

// Besides zeroing the cursor this loads the save file from the pak in port 0, so the entries that
// later write the file back start from what the pak held on entry.
void reset_pak_test_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_pak_test_cursor);
    ram::pak_test_cursor(rdram) = 0;
    r.call(engine::fn::load_save_file_from_pak, port);
}

// One frame of the screen. The input handler runs first and may move the cursor, the clamp then
// brings it back into range, and only after that is it used for drawing and for choosing the
// action, so a move and its effect show in the same frame.
void pak_test_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_screen_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    set_text(r, 0, ram::pak_test_header_texts[0], text_x, 128);
    set_text(r, 1, ram::pak_test_header_texts[1], text_x, 136);
    const uint32_t pad = r.span<uint16_t>(us::ram::setup_repeat_record(rdram), 1)[0];
    // Only the low 8 bits of the result form the handler index.
    const uint32_t code = r.call<uint32_t>(frontend::fn::read_menu_input6, pad) & 0xFF;
    // The call is made on every frame without a test, so each code that read_menu_input6 can
    // return needs a callable entry in the table, even when there is nothing to do for it.
    r.call(fn_addr{r.at(ram::pak_test_handlers, code).get()}, task, object);

    // The up and down handlers add or subtract 1 without a limit, and the range 0 to 5 is kept
    // here. Down on 5 stores 6, which becomes 5 again, and up on 0 stores -1, which becomes 0, so
    // the cursor stops at the ends and does not wrap.
    const auto cursor = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, ram::pak_test_cursor(rdram).get(),
                                                             int32_t{0}, int32_t{last_entry}));
    ram::pak_test_cursor(rdram) = cursor;
    for (uint32_t i = 0; i < std::size(ram::pak_test_entry_texts); i++) {
        set_text(r, 2 + i, ram::pak_test_entry_texts[i], text_x, static_cast<int16_t>(168 + 8 * i));
    }
    // Cursor 1 gives y 168, the height of entry text 0, so text i belongs to cursor i + 1. Cursor
    // 0 stands one line higher, at 160, and has no action in the switch below.
    set_text(r, 7, ram::pak_test_cursor_text, cursor_x, static_cast<int16_t>(160 + 8 * cursor));

    if ((r.at(us::ram::controller_inputs, 0).pressed() & button_a) != 0) {
        switch (cursor) {
        // Writes the save file as it stands; entries 2, 3 and 5 first reset a part of it.
        case 1:
            r.call(fn::pak_test_nop_a);
            r.call(engine::fn::write_save_file_to_pak, port);
            break;
        case 2:
            // The reset has to come before the write, or the pak would receive the values from
            // before it. The same order holds for entries 3 and 5.
            r.call(engine::fn::reset_save_item_a, save_slot);
            r.call(engine::fn::write_save_file_to_pak, port);
            break;
        case 3:
            r.call(engine::fn::reset_save_item4, save_slot);
            r.call(engine::fn::write_save_file_to_pak, port);
            break;
        // Works on raw pak blocks and, unlike the other actions, does not write the save file
        // afterwards.
        case 4: r.call(fn::wipe_pak_blocks); break;
        case 5:
            r.call(engine::fn::reset_save_slot_defaults, save_slot);
            r.call(engine::fn::write_save_file_to_pak, port);
            break;
        default: break;
        }
    }
    r.call(fn::pak_test_nop_b);
}

// Shared by the four handlers below that report an input: the slot is cleared before the new text
// goes in.
void show_feedback(const routine& r, uint32_t text) {
    r.call(kernel::fn::clear_text_slot, feedback_slot);
    set_text(r, feedback_slot, text, text_x, feedback_y);
}

// Leaves the cursor unclamped; pak_test_screen_frame corrects it right after the handler returns.
void pak_test_cursor_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_cursor_up);
    show_feedback(r, ram::pak_test_up_text);
    ram::pak_test_cursor(rdram) = static_cast<int16_t>(ram::pak_test_cursor(rdram) - 1);
}

void pak_test_cursor_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_cursor_down);
    show_feedback(r, ram::pak_test_down_text);
    ram::pak_test_cursor(rdram) = static_cast<int16_t>(ram::pak_test_cursor(rdram) + 1);
}

void pak_test_show_text_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_show_text_a);
    show_feedback(r, ram::pak_test_text_a);
}

void pak_test_show_text_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_show_text_b);
    show_feedback(r, ram::pak_test_text_b);
}

void pak_test_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_test_exit);
    // Clears the text slots before setting the exit text; the other way round the exit text would
    // be cleared too.
    r.call(kernel::fn::clear_text_slots);
    set_text(r, feedback_slot, ram::pak_test_exit_text, text_x, feedback_y);
    engine::ram::mode_header_byte(rdram) = 0;
    r.call(fn::pak_test_nop_c);
    r.call(engine::fn::begin_screen_exit, 0u);
}

// Common empty body. The routines below stay separate functions because the table at the end
// registers them one by one under their own names.
void nothing(uint8_t*, recomp_context*) {}
void pak_test_input_nop_a(uint8_t* rdram, recomp_context* ctx) { nothing(rdram, ctx); }
void pak_test_input_nop_b(uint8_t* rdram, recomp_context* ctx) { nothing(rdram, ctx); }
void pak_test_nop_a(uint8_t* rdram, recomp_context* ctx) { nothing(rdram, ctx); }
void pak_test_nop_b(uint8_t* rdram, recomp_context* ctx) { nothing(rdram, ctx); }
void pak_test_nop_c(uint8_t* rdram, recomp_context* ctx) { nothing(rdram, ctx); }

// Block writes only change the pak image in memory: the flush at the end puts it on disk.
void wipe_pak_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wipe_pak_blocks);
    // The block buffer is taken from the game's stack, not from a C++ array, because the block
    // write receives its address in a register and must find it in the game's memory.
    const recomp::StackFrame frame(ctx, block_bytes);
    r.call(engine::fn::fill_bytes_ff, frame.addr(), block_bytes);
    // The controller start-up again, which also opens the game's serial-interface queue that the
    // block writes wait on.
    r.call(kernel::fn::init_controllers);
    // Runs a hook as if the game had called it: r4 to r7 are the first four argument registers of
    // the MIPS calling convention, here queue, port, block and buffer. Using a fresh, zeroed
    // context keeps the registers of the running routine unchanged.
    const auto hook = [&](recomp::GameHook h, uint32_t block) {
        recomp_context c{};
        // Addresses are 32-bit values held sign-extended in 64-bit registers, so 0x80001000 has to
        // become 0xFFFFFFFF80001000.
        c.r4 = recomp::sext64(kernel::ram::si_queue);
        c.r5 = port;
        c.r6 = block;
        c.r7 = recomp::sext64(frame.addr());
        recomp::run_game_hook(h, rdram, &c);
    };
    // Blocks 0 to 39 of 32 bytes each, so the first 1280 bytes of the pak become 0xFF.
    for (uint32_t block = 0; block < wiped_blocks; block++) {
        hook(recomp::GameHook::pak_write_block, block);
    }
    // One flush after the loop serves the whole run of writes. The block number 0 only fills the
    // helper's parameter.
    hook(recomp::GameHook::pak_flush, 0);
}

} // namespace

// Lists the routines that other code reaches through their fn:: names; a new one needs an entry
// here. set_text, show_feedback and nothing are called directly from C++ and have none. The array
// is static so that it outlives this call.
routine_table pak_test_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_pak_test_screen), US_ROUTINE(setup_pak_test_screen), US_ROUTINE(pak_test_screen_frame),
        US_ROUTINE(pak_test_exit),         US_ROUTINE(pak_test_input_nop_a),  US_ROUTINE(pak_test_cursor_up),
        US_ROUTINE(pak_test_cursor_down),  US_ROUTINE(pak_test_show_text_a),  US_ROUTINE(pak_test_show_text_b),
        US_ROUTINE(pak_test_input_nop_b),  US_ROUTINE(reset_pak_test_cursor), US_ROUTINE(pak_test_nop_c),
        US_ROUTINE(pak_test_nop_b),        US_ROUTINE(pak_test_nop_a),        US_ROUTINE(wipe_pak_blocks),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
