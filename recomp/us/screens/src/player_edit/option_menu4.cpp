// The four-option menu of match mode 4: a cursor over four options, each with a description that
// scrolls in a band below the list while C-up or C-down is held, the two teams of the coming
// match shown, and a confirm that stores the option and hands both squads back to the match.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s28 {
namespace {

using menu_template::item_of;

constexpr uint32_t text_element = game_state_addr + 0x29CC4;
// The same step serves both directions: it is registered as -6 for up and 6 for down, and a larger
// scroll value moves the text higher.
constexpr int8_t scroll_step = 6;
// The same value is written to the match mode on entry and into a byte of the squad members on
// confirm.
constexpr uint8_t option_mode = 4;
// The second of the three flags the match's finishing routines set together.
constexpr global<uint8_t> match_flag_b{::us::ram::match_in_progress.addr + 1};

uint8_t team_id_of(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side).team_id(); }

void option_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_entry);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(s48::fn::queue_file_lists_17_16_15);
    r.call(frontend::shared::fn::queue_screen_files);
    // As on the name screen, setup runs as a later step, after the files have been queued and the
    // entry wait has passed.
    r.call(frontend::fn::wait_frames_then, fn::option_menu_setup, menu_template::entry_wait);
}

// The description scrolls inside clip window 0, the band (0, 155)-(320, 204).
void option_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_setup);
    constexpr uint8_t row_height = 16;
    constexpr register_screen screen{ram::option_screen_data, ram::option_sprite_graphic, 18, 4, fn::option_menu_frame};
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, screen.screen_record);
    r.call(frontend::fn::set_input_repeat, uint16_t{0x0F00}, screen.repeat_delay, screen.repeat_interval);
    // The window starts at y 155 and unscrolled text is drawn at y 158, so it begins 3 below the
    // upper edge. Lines scrolled above 155 fall outside the window.
    r.call(engine::fn::set_clip_window, 0u, 0, 155, 320, 204);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    // The page and the scroll position must be set before the sprite task is made, since its
    // routines index tables with the page.
    r.call(fn::init_option_menu);
    r.call(engine::fn::set_front_end_flag_08);
    // The scroller is given the address of the scroll position, not its value, so stepping it
    // later can move the text without this menu writing the position itself.
    r.call(s48::fn::setup_smooth_scroll, ram::option_text_scroll.addr, ram::option_row_limits, row_height);
    r.call(frontend::fn::create_sprite_task, screen.sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(frontend::fn::request_sound_2306_once);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, screen.frame_step, int16_t{40});
}

// An option byte past the four starts on the first.
void init_option_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_option_menu);
    const uint8_t o = match::ram::practice_drill(rdram);
    kernel::ram::match_mode(rdram) = option_mode;
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    // The menu opens on the option stored by the last confirm. A stored 2 opens on page 2, while a
    // stored 7 would index past the option tables and so becomes 0.
    ram::option_page(rdram) = static_cast<int8_t>(o < ram::menu_options ? o : 0);
    ram::option_text_scroll(rdram) = 0;
    const uint8_t home = team_id_of(r, 0), away = team_id_of(r, 1);
    r.at(s48::ram::shown_team_ids, 0) = home;
    r.call(frontend::shared::fn::set_team_bytes_b51, home, away);
    r.call(frontend::shared::fn::set_team_bytes_b5b, home, away);
}

// The menu's handler, then the description's speed from the held C buttons.
void option_menu_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_frame);
    constexpr uint16_t c_down = 0x0004, c_up = 0x0008;
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    const input_repeat_record pad = r.at(::us::ram::input_repeat_records, 0);
    // The handlers get newly reported presses, whereas the scroll below looks at the held buttons.
    // A move of the cursor is therefore one step for a press, but the text keeps moving while the
    // button is down.
    dispatch_menu_input(r, task, object, ram::option_handlers, pad.pressed());
    const uint16_t held = pad.held();
    // Up is tested first, so it wins when both buttons are held.
    if ((held & c_up) != 0) {
        r.call(fn::set_text_scroll_up);
    } else if ((held & c_down) != 0) {
        r.call(fn::set_text_scroll_down);
    } else {
        // The speed is kept between frames, so it has to be cleared once neither button is held,
        // or the text would go on scrolling after the release.
        ram::option_text_speed(rdram) = 0;
    }
}

void option_menu_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_confirm);
    r.call(frontend::fn::request_sound_256);
    // The choice is applied before the exit begins. Backing out goes through a separate routine
    // that leaves with 0 and does not apply it.
    r.call(fn::apply_option_choice);
    r.call(engine::fn::begin_screen_exit, 1u);
}

template <const routine_id& Id, int8_t Step>
void move_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_257);
    // A new option starts its description from the top; otherwise it would open at the position
    // reached in the previous one.
    ram::option_text_scroll(rdram) = 0;
    // Previous is registered as a step of 3, which is one back among four options without a
    // negative remainder: 0 + 3 gives 3, and 2 + 3 = 5 gives 1. A different number of options
    // would need a different step there.
    ram::option_page(rdram) =
        static_cast<int8_t>((ram::option_page(rdram) + Step) % static_cast<int32_t>(ram::menu_options));
}

template <const routine_id& Id, int8_t Speed>
void set_text_scroll(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, Id);
    // This only records the speed. The text moves when option_text_routine passes the speed to the
    // scroller.
    ram::option_text_speed(rdram) = Speed;
}

// Both squads go back to the match with the option chosen.
void apply_option_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_option_choice);
    constexpr uint32_t squad_value_offset = 0x38;
    ::us::ram::match_control_mode(rdram) = 0;
    match_flag_b(rdram) = 0;
    // The page is stored as the option number, and init_option_menu reads it back on the next
    // visit.
    match::ram::practice_drill(rdram) = static_cast<uint8_t>(ram::option_page(rdram).get());
    r.call(frontend::shared::fn::clear_match_player_marks);
    r.call(frontend::shared::fn::mark_special_squad_members);
    r.call(engine::fn::store_lineups_to_teams);
    for (uint32_t side = 0; side < sides; side++) {
        const team_record team = r.at(::us::ram::team_records, side);
        for (uint32_t i = 0; i < squad_members; i++) {
            // Every squad member of both sides gets the mode value 4 here, whichever option was
            // chosen; the option itself is held in the byte written above.
            team.member(i).byte(squad_value_offset) = option_mode;
        }
    }
}

// The emblems skip index 102: team 102 and on show the emblem one below.
void set_emblem_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_emblem_index);
    constexpr uint8_t skipped = 102;
    constexpr uint32_t emblem_image = 20;
    const uint8_t team = r.arg<uint8_t>();
    // Teams 0 to 101 keep their number, 102 becomes 101 and 103 becomes 102. The unsigned id is at
    // least 102 where 1 is taken away, so the result cannot be negative.
    ram::emblem_index(rdram) = static_cast<int16_t>(team < skipped ? team : team - 1);
    r.ret(emblem_image);
}

// Sprites.

void option_text_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_text_routine);
    const int8_t page = ram::option_page(rdram);
    // The scroller is stepped before y is worked out, so the text is drawn at this frame's
    // position. Its result is kept as the limit bits that the two arrows test.
    ram::option_text_limits(rdram) =
        r.call<uint8_t>(s48::fn::step_smooth_scroll, page, ram::option_text_speed(rdram).get());
    // The texts are a table of four-byte addresses, so page 2 is read 8 bytes in.
    const uint32_t text = r.span<uint32_t>(ram::option_texts(rdram) + 4u * static_cast<uint32_t>(page), 1)[0];
    // A growing scroll value lifts the text: 0 gives y 158 and 30 gives y 128.
    const auto y = static_cast<int16_t>(158 - ram::option_text_scroll(rdram));
    r.call(scene3d::fn::init_element_with_image_ext, text_element, 56, int32_t{y}, 11u, text, 0xFFFFFFFFu, 0u, 4u);
    r.ret(0);
}

void option_text_flag_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_text_flag_routine);
    r.call(gfx2d::fn::set_element_flag_400, text_element, 0u);
    r.ret(0);
}

void scroll_arrow_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_arrow_image_routine);
    const sprite_record s = r.arg<sprite_record>();
    // Item 0 takes the first image and any other item the second, so the numbering has to match
    // the limit bits used for the arrows' visibility.
    s.image_word() = item_of(r, s) == 0 ? 0x802BECF8 : 0x802BECEC;
    r.ret(0);
}

// An arrow hides while the text stands at its end (item 0) or its start (item 1).
void scroll_arrow_visibility_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_arrow_visibility_routine);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t item = item_of(r, s);
    // Bit n of the limits hides arrow n. With limits 1, item 0 is hidden and item 1 shown. The
    // check against 8 keeps the shift within the byte, and items beyond it are always shown.
    s.draw_state() = item < 8 && (ram::option_text_limits(rdram) >> item & 1) != 0 ? 0 : 1;
}

void place_option_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_option_cursor);
    const sprite_record s = r.arg<sprite_record>();
    const auto page = static_cast<uint32_t>(int32_t{ram::option_page(rdram).get()});
    // Only the height depends on the option, taken from a table with an entry per page; x stays 0.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), 0, int32_t{r.at(ram::option_cursor_rows, page).get()});
    r.ret(0);
}

// The cursor's alpha pulses.
void option_cursor_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_cursor_start);
    const auto [task, s] = r.args<fe_task, uint32_t>();
    static_cast<void>(s);
    // The pulse's state lives in the task's own local storage. The step routine must use the same
    // local 0, because that is where it finds the values set here.
    r.call(s48::fn::init_colour_pulse, task.local(0).addr(), uint8_t{26}, uint8_t{153}, uint8_t{16});
    r.call(frontend::fn::set_next_step, fn::option_cursor_step);
}

void option_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_cursor_step);
    const auto [task, s] = r.args<fe_task, sprite_record>();
    // The cursor is placed again on each step, so it follows a change of option without the move
    // handlers having to touch the sprite.
    r.call(fn::place_option_cursor, s.addr());
    s.alpha() = r.call<uint8_t>(s48::fn::step_colour_pulse, task.local(0).addr());
}

void option_item_colour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_item_colour_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool current = static_cast<int32_t>(item_of(r, s)) == ram::option_page(rdram);
    // Only blue differs: the current option is (255, 255, 0), yellow, and the others are (255,
    // 255, 255), white. Setting both cases each time returns an option to white once the cursor
    // has left it.
    r.call(engine::fn::set_sprite_rgb, s.addr(), uint8_t{255}, uint8_t{255}, static_cast<uint8_t>(current ? 0 : 255));
}

void option_item_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_item_image_routine);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = r.at(ram::option_item_images, item_of(r, s)).get();
    r.ret(0);
}

void team_emblem_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_emblem_routine);
    const sprite_record s = r.arg<sprite_record>();
    // The emblem index is set first, for side 0's team, and then the sprite is given id 20. That
    // is the same number set_emblem_index returns, though the result is not used here.
    r.call(fn::set_emblem_index, team_id_of(r, 0));
    r.call(engine::fn::set_sprite_by_id, s.addr(), 20u);
    r.ret(0);
}

void byte_below_26_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::byte_below_26_routine);
    // Masking with 0xFE drops the lowest bit and everything above the low byte. As 26 is even, the
    // lowest bit does not matter: 25 becomes 24 and passes, while 26 stays 26 and fails.
    r.ret((r.arg<uint32_t>() & 0xFE) < 26 ? 1 : 0);
}

void byte_is_2_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::byte_is_2_routine);
    // The argument is an address, and the byte stored there is compared, unlike the routine above,
    // which tests its argument directly.
    r.ret(r.span<uint8_t>(r.arg<uint32_t>(), 1)[0] == 2 ? 1 : 0);
}

void hide_sprite_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_sprite_routine);
    r.arg<sprite_record>().draw_state() = 0;
    // This returns 1, where the image and placing routines of this menu return 0.
    r.ret(1);
}

} // namespace

// Previous and next share one body and differ in their step of 3 or 1, just as the two scroll
// routines differ in the sign of their speed. The ignored inputs have entries of their own because
// they are separate ids.
routine_table option_menu4_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(option_menu_entry),
        US_ROUTINE(option_menu_setup),
        US_ROUTINE(init_option_menu),
        US_ROUTINE(option_menu_frame),
        US_ROUTINE(option_menu_confirm),
        US_ROUTINE(apply_option_choice),
        US_TEMPLATE_ROUTINE(option_menu_back, menu_template::leave_with<fn::option_menu_back, 0>),
        US_TEMPLATE_ROUTINE(option_menu_prev, move_option<fn::option_menu_prev, 3>),
        US_TEMPLATE_ROUTINE(option_menu_next, move_option<fn::option_menu_next, 1>),
        US_TEMPLATE_ROUTINE(option_menu_ignore_input_802b9b54, no_effect<fn::option_menu_ignore_input_802b9b54>),
        US_TEMPLATE_ROUTINE(option_menu_ignore_input_802b9b5c, no_effect<fn::option_menu_ignore_input_802b9b5c>),
        US_TEMPLATE_ROUTINE(option_menu_ignore_input_802b9b64, no_effect<fn::option_menu_ignore_input_802b9b64>),
        US_TEMPLATE_ROUTINE(option_menu_ignore_input_802b9b94, no_effect<fn::option_menu_ignore_input_802b9b94>),
        US_TEMPLATE_ROUTINE(option_menu_ignore_input_802b9b9c, no_effect<fn::option_menu_ignore_input_802b9b9c>),
        US_TEMPLATE_ROUTINE(set_text_scroll_up, set_text_scroll<fn::set_text_scroll_up, -scroll_step>),
        US_TEMPLATE_ROUTINE(set_text_scroll_down, set_text_scroll<fn::set_text_scroll_down, scroll_step>),
        US_ROUTINE(set_emblem_index),
        US_ROUTINE(option_text_routine),
        US_ROUTINE(option_text_flag_routine),
        US_ROUTINE(scroll_arrow_image_routine),
        US_ROUTINE(scroll_arrow_visibility_routine),
        US_ROUTINE(place_option_cursor),
        US_ROUTINE(option_cursor_start),
        US_ROUTINE(option_cursor_step),
        US_ROUTINE(option_item_colour_step),
        US_ROUTINE(option_item_image_routine),
        US_ROUTINE(team_emblem_routine),
        US_ROUTINE(byte_below_26_routine),
        US_ROUTINE(byte_is_2_routine),
        US_ROUTINE(hide_sprite_routine),
    };
    return {section, table};
}

} // namespace us::screens::s28
