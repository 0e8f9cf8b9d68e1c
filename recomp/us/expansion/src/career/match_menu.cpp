// The career's match menu screen (section 63): the screen before a career match. It prepares
// both teams and the match settings of the stage, shows the two sides with the stage's match
// clock, and offers four items: the first leaves the screen, the others open the settings, album
// or page panel over a fade and come back to the menu when the panel has closed. The item under
// the cursor has its help text shown through the script runner.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t match_menu_section = 63;

constexpr uint32_t setup_wait = 8, entry_effect_frames = 40, fade_frames = 40;
constexpr uint16_t match_menu_music = 5;
// Bounds the cursor and so the index into item_starts. That array, panels and chains each have one
// entry per item, so a new item needs a row in all of them as well as a script and a position.
constexpr int16_t item_count = 4;
constexpr uint32_t script_stride = 4;
constexpr uint16_t button_up = 0x0800, button_down = 0x0400, button_a = 0x8000, button_b = 0x4000;
// Set while a fade of the front end runs.
constexpr uint16_t fade_active = 0x04;
constexpr uint32_t fade_kind = 1;
// The menu's help text uses style 2. Items whose panel_style is set switch to 1 while their panel
// is open, and item_run puts 2 back.
constexpr uint16_t menu_window_style = 2, panel_window_style = 1;
// Bytes of the 2D screen code that the screen turns on.
constexpr uint32_t screen_switches[] = {0x80143865, 0x80144175, us::expansion::ram::match_day_2d_switch.addr, 0x80144F0D, 0x801465B5};

// The screen's panel and script tasks, in the order they are spawned; each is linked behind the
// screen task, so within a frame they run in the reverse order.
constexpr const routine_id* children[] = {
    &fn::start_album_launcher, &fn::start_attribute_panel, &fn::log_view_task,
    &fn::start_page_sprite,   &fn::start_settings_launcher, &fn::start_script_runner,
};

// The match clock in the career record: minutes, tens of seconds, seconds, the clock flag and a
// value of the stage match record.
constexpr uint32_t clock_offset = 0x46E;
constexpr int16_t clock_start_seconds = 300;

hub_record hub(const routine& r) { return current_hub_record(r); }
void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }
// Only the value 1 counts as visible. The sprite routines below poll this, so the item steps hide
// or show the whole menu by writing one variable.
bool menu_visible(const routine& r) { return ram::match_menu_visible(r.rdram()) == 1; }
bool fading(const routine& r) { return (frontend::ram::fe_status(r.rdram()) & fade_active) != 0; }

// Common start of both entries. The value of `first` is kept in memory because it is needed only
// some steps later, when match_menu_enter_step decides about the music.
void enter_match_menu(const routine& r, uint8_t first) {
    ram::match_menu_first_entry(r.rdram()) = first;
    r.call(fn::queue_career_files_40000);
    next_step(r, fn::set_up_match_menu_screen);
}

void enter_match_menu_first(uint8_t* rdram, recomp_context* ctx) {
    enter_match_menu(routine(rdram, ctx, fn::enter_match_menu_first), 1);
}

// Entering with 0 keeps match_menu_enter_step from starting the menu music again.
void enter_match_menu_again(uint8_t* rdram, recomp_context* ctx) {
    enter_match_menu(routine(rdram, ctx, fn::enter_match_menu_again), 0);
}

// Builds the screen in one go and then hands over to match_menu_enter_step after a wait of 8
// frames. The resets come before anything is spawned, and the teams and the clock are prepared
// before the sprites are created.
void set_up_match_menu_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_match_menu_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::match_menu_screen_data);
    set_career_screen_input(r);
    r.call(fn::init_career_screen);
    for (const uint32_t at : screen_switches) {
        r.span<uint8_t>(at, 1)[0] = 1;
    }
    r.call(fn::set_up_teams_for_stage);
    // Also sets the cursor to 0 and the menu to visible, so it has to run before the item script
    // is shown below, which reads the cursor.
    r.call(fn::set_stage_match_clock);
    for (const routine_id* child : children) {
        r.call(frontend::fn::spawn_task, *child);
    }
    r.call(fn::set_script_log_echo, uint8_t{0});
    r.call(fn::set_script_window_style, menu_window_style);
    // The runner is reset before the first help text is started; item_run keeps the same order of
    // style, reset and script.
    r.call(fn::reset_script_runner);
    r.call(fn::show_match_menu_item_script);
    hub(r).match_day_byte(0) = 1;
    r.call(frontend::fn::create_sprite_task, ram::match_menu_sprites);
    r.call(frontend::fn::wait_frames_then, fn::match_menu_enter_step, setup_wait);
}

// Seconds left of five minutes from the record's time value, split into minutes, tens and
// seconds (truncated toward zero, so a time past five minutes gives negative parts).
void set_stage_match_clock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_match_clock);
    const uint32_t record = r.call(fn::func_804B7640_ovl_53AAB0);
    const uint16_t time = r.span<uint16_t>(record + 4, 1)[0];
    const mem_span<uint8_t> bytes = r.span<uint8_t>(record, 9);
    // For a time value of 137 this is 163 seconds, which the lines below split into 2 minutes, 4
    // tens and 3 seconds.
    const int16_t c = static_cast<int16_t>(clock_start_seconds - time);
    const int16_t minutes = static_cast<int16_t>(c / 60);
    const int16_t rest = static_cast<int16_t>(c - 60 * minutes);
    const mem_span<int16_t> clock = r.span<int16_t>(created_player_record_addr + clock_offset, 5);
    clock[0] = minutes;
    clock[1] = static_cast<int16_t>(rest / 10);
    clock[2] = static_cast<int16_t>(rest - 10 * (rest / 10));
    clock[3] = bytes[8] != 0 ? 1 : 0;
    clock[4] = bytes[1];
    // Besides the clock, this routine puts the menu into its starting state. Calling it again
    // while the menu is in use would move the cursor back to the first item.
    const hub_record h = hub(r);
    h.raised_layout() = 1;
    h.album_open() = 0;
    ram::match_menu_visible(rdram) = 1;
    ram::match_menu_cursor(rdram) = 0;
}

void match_menu_enter_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_enter_step);
    if (ram::match_menu_first_entry(rdram) == 1) {
        r.call(fn::play_music_index, match_menu_music);
    }
    // match_menu_step is handed over as the step that follows the 40-frame entry effect; the
    // buttons of the menu are read only there.
    r.call(engine::fn::begin_screen_entry, fn::match_menu_step, entry_effect_frames);
}

void show_match_menu_item_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_match_menu_item_script);
    const int16_t cursor = ram::match_menu_cursor(rdram);
    // A cursor outside 0 to 3 falls back to item 0, so the address below stays within the four
    // entries. Item 2 gives an offset of 8 bytes.
    const uint32_t item = cursor >= 0 && cursor < item_count ? static_cast<uint32_t>(cursor) : 0;
    r.call(fn::start_script, ram::match_menu_item_scripts + script_stride * item);
}

// Moves the cursor by one place with wrap-around: up from item 0 goes to 3, down from 3 goes to 0.
// The new value is worked out in a local and stored before the script call, because that routine
// reads the cursor from memory.
void move_cursor(const routine& r, int16_t by) {
    r.call(frontend::fn::request_sound_311);
    const mem_ref<int16_t> cursor = ram::match_menu_cursor(r.rdram());
    int16_t c = static_cast<int16_t>(cursor + by);
    if (c < 0) {
        c = item_count - 1;
    } else if (c >= item_count) {
        c = 0;
    }
    cursor = c;
    r.call(fn::show_match_menu_item_script);
}

// Indexed by the cursor. Entry 0 is null because match_menu_step handles item 0 itself by leaving
// the screen, and it must never be dereferenced.
constexpr const routine_id* item_starts[] = {nullptr, &fn::match_menu_item1_start, &fn::match_menu_item2_start,
                                             &fn::match_menu_item3_start};

// Up wins over down, both over A, and A over B.
void match_menu_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_step);
    // One chain of else-ifs, so a single action is taken per run even when several buttons are
    // reported together.
    const uint16_t b = r.call<uint16_t>(fn::get_pad_a19c);
    if ((b & button_up) != 0) {
        move_cursor(r, -1);
    } else if ((b & button_down) != 0) {
        move_cursor(r, 1);
    } else if ((b & button_a) != 0) {
        r.call(frontend::fn::request_sound_310);
        const int16_t cursor = ram::match_menu_cursor(rdram);
        // Leaving sets no next step here; the exit routine takes over. For the other items the
        // fade is started first and the item's start step then waits for it.
        if (cursor == 0) {
            r.call(engine::fn::begin_screen_exit, 0u);
        } else if (cursor > 0 && cursor < item_count) {
            r.call(engine::fn::start_fade_level_up, fade_kind, fade_frames);
            next_step(r, *item_starts[cursor]);
        }
    } else if ((b & button_b) != 0) {
        // B doesn't leave the screen: it returns the cursor to item 0, the one that does, and
        // shows that item's text.
        ram::match_menu_cursor(rdram) = 0;
        r.call(fn::show_match_menu_item_script);
    }
}

// An item's panel: the hub byte its launcher watches, the value that opens it, the backdrop
// position while it shows, and whether the text window takes the panel's style.
struct item_panel {
    uint32_t byte_offset;
    // Must not be 0, since item_run takes a 0 in the byte as a closed panel.
    uint8_t open_value;
    uint8_t backdrop;
    bool panel_style;
};
constexpr uint32_t settings_byte = 0x36, album_byte = 0x32, page_byte = 0x39;
// Indexed by item number. Row 0 is only a filler that keeps the numbers in step with the cursor,
// as item 0 opens no panel.
constexpr item_panel panels[] = {{0, 0, 0, false},
                                 {settings_byte, 2, 1, false},
                                 {album_byte, 2, 0, true},
                                 {page_byte, 1, 1, true}};

// The steps of one item in the order they run: start opens the panel behind the fade, wait_fade
// lets the fade finish, run waits for the panel to close, and back waits for the menu's own fade
// before the menu step resumes. Each template step finds both its own id and its successor here.
struct item_chain {
    const routine_id* start;
    const routine_id* wait_fade;
    const routine_id* run;
    const routine_id* back;
};
// Row 0 holds null pointers, so the step templates may be instantiated only for items 1 to 3.
constexpr item_chain chains[] = {
    {},
    {&fn::match_menu_item1_start, &fn::match_menu_item1_wait_fade, &fn::match_menu_item1_run, &fn::match_menu_item1_return},
    {&fn::match_menu_item2_start, &fn::match_menu_item2_wait_fade, &fn::match_menu_item2_run, &fn::match_menu_item2_return},
    {&fn::match_menu_item3_start, &fn::match_menu_item3_wait_fade, &fn::match_menu_item3_run, &fn::match_menu_item3_return},
};

// Finds the current hub record afresh on each call, so item_start and item_run reach the byte
// through the same path and need not keep an address between frames.
mem_ref<uint8_t> panel_byte(const routine& r, const item_panel& p) {
    return r.span<uint8_t>(hub(r).addr() + p.byte_offset, 1)[0];
}

template <int Item>
void item_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, *chains[Item].start);
    // While the fade started by match_menu_step runs, nothing is changed and no next step is set,
    // so this step stays in place. The swap from menu to panel thus happens only when that fade is
    // over.
    if (fading(r)) {
        return;
    }
    const item_panel& p = panels[Item];
    ram::match_menu_visible(rdram) = 0;
    hub(r).raised_layout() = p.backdrop;
    // Opens the panel: this is the byte its launcher watches and the one item_run later waits on.
    panel_byte(r, p) = p.open_value;
    if (p.panel_style) {
        r.call(fn::set_script_window_style, panel_window_style);
    }
    r.call(fn::reset_script_runner);
    // The fade back starts only after the menu is hidden and the panel's byte is set.
    r.call(engine::fn::start_fade_level_down, fade_kind, fade_frames);
    next_step(r, *chains[Item].wait_fade);
}

// Waits for the fade to end, then goes on at `next`.
void after_fade(const routine& r, const routine_id& next) {
    if (fading(r)) {
        return;
    }
    // The fade is stopped once its flag has cleared and before the next step is set, so the
    // following step doesn't begin with this fade still set up.
    r.call(engine::fn::stop_fade);
    next_step(r, next);
}

// The panel's byte isn't checked until this fade has ended, so a panel closed during the fade
// brings the menu back only afterwards.
template <int Item>
void item_wait_fade(uint8_t* rdram, recomp_context* ctx) {
    after_fade(routine(rdram, ctx, *chains[Item].wait_fade), *chains[Item].run);
}

// The panel's own task clears its byte when the user closes it; the menu comes back then.
template <int Item>
void item_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, *chains[Item].run);
    // Any value but 0 means the panel is still open, so the byte need not keep the value it was
    // opened with.
    if (panel_byte(r, panels[Item]) != 0) {
        return;
    }
    ram::match_menu_visible(rdram) = 1;
    hub(r).raised_layout() = 1;
    // Set for each item without looking at panel_style; for item 1, whose chain never changed the
    // style, it just sets the menu's style again.
    r.call(fn::set_script_window_style, menu_window_style);
    r.call(fn::reset_script_runner);
    // None of the chain's steps writes the cursor, so the text shown is that of the item that was
    // opened.
    r.call(fn::show_match_menu_item_script);
    r.call(engine::fn::start_fade_level_down, fade_kind, fade_frames);
    next_step(r, *chains[Item].back);
}

// Ends the chain by returning to match_menu_step. Buttons don't move the cursor until the fade is
// over, because no other step of the chain reads the pad.
template <int Item>
void item_return(uint8_t* rdram, recomp_context* ctx) {
    after_fade(routine(rdram, ctx, *chains[Item].back), fn::match_menu_step);
}

// Sprite routines of the screen's graphics.

void match_menu_visibility_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_visibility_step);
    const stage_sprite s = script_sprite(r);
    // Applied on each run without remembering the last state, unlike the frame further down, which
    // acts only on a change.
    r.call(menu_visible(r) ? engine::fn::show_sprite : engine::fn::hide_sprite, s.sprite.addr());
    r.ret(0);
}

// Side 1 shows the stage's title right-aligned, side 0 the career player's second name.
constexpr int16_t side1_name_right = 297, side0_name_x = 23, side_name_y = 104;

void match_menu_side_name_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_side_name_init);
    const stage_sprite s = script_sprite(r);
    // The motion's parameter tells the sides apart: 0 is side 0 and any other value is side 1.
    const int16_t x = s.motion.parameter() != 0 ? side1_name_right : side0_name_x;
    r.call(fn::init_stage_title_element, s.motion.addr(), x, side_name_y);
    r.ret(0);
}

void match_menu_element_visibility(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_element_visibility);
    const stage_sprite s = script_sprite(r);
    // The same test as in match_menu_visibility_step, but with the pair of calls that take the
    // sprite's element instead of the sprite's address.
    r.call(menu_visible(r) ? engine::fn::set_sprite_state2 : engine::fn::hide_sprite_2, s.element());
    r.ret(0);
}

// The item under the cursor, and the cursor itself, sit 8 pixels left of the item's place.
constexpr int32_t picked_offset_x = -8;

void shift_left(const routine& r, const stage_sprite& s) {
    r.call(frontend::fn::set_motion_offset_from_start, s.motion.addr(), picked_offset_x, 0);
}

// Follows the cursor by placing itself anew on each run, so nothing has to notify it when
// move_cursor changes the value.
void stage_match_menu_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage_match_menu_cursor_step);
    const stage_sprite s = step_sprite(r);
    r.call(fn::place_at_match_menu_item, s.sprite.addr(), int32_t{ram::match_menu_cursor(rdram)});
    shift_left(r, s);
    s.end_frame();
}

void place_at_match_menu_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_match_menu_item);
    const auto [sprite, item] = r.args<uint32_t, int32_t>();
    // The position table holds x and y in turn, so item 3 uses entries 6 and 7. The index isn't
    // checked here; callers must pass 0 to 3.
    const uint32_t i = static_cast<uint32_t>(item);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{r.at(ram::match_menu_item_positions, 2 * i)},
           int32_t{r.at(ram::match_menu_item_positions, 2 * i + 1)});
}

void match_menu_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_item_step);
    const stage_sprite s = step_sprite(r);
    // The item is put back at its own place on each run before the shift is considered. Without
    // this, an item that the cursor has left would stay 8 pixels to the left.
    r.call(fn::match_menu_item_init, s.sprite.addr(), s.motion.addr());
    if (ram::match_menu_cursor(rdram) == s.motion.index()) {
        shift_left(r, s);
    }
    s.end_frame();
}

void match_menu_item_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_item_init);
    const stage_sprite s = script_sprite(r);
    // The motion's index is the item number; match_menu_item_step compares the same index with the
    // cursor, so both must count from 0 in the same order.
    r.call(fn::place_at_match_menu_item, s.sprite.addr(), uint32_t{s.motion.index()});
    r.ret(0);
}

constexpr uint32_t side_palette_bank = 65, side0_palette = 40, side1_palette = 41;

void match_menu_side_palette_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_side_palette_init);
    const stage_sprite s = script_sprite(r);
    r.call(gfx2d::fn::set_sprite_palette, s.sprite.addr(), side_palette_bank,
           s.motion.parameter() != 0 ? side1_palette : side0_palette);
    r.ret(0);
}

// 0.02 as the bits of a single-precision float.
constexpr uint32_t team_object_scale_bits = 0x3CA3D70A;

void match_menu_team_object_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_team_object_init);
    const stage_sprite s = script_sprite(r);
    // Used as an index into the team records and, doubled, into the position pairs, so it must be
    // 0 or 1 here, not just any nonzero value for side 1.
    const uint32_t side = s.motion.parameter();
    const uint8_t team = r.at(us::ram::team_records, side).team_id();
    const uint32_t object =
        r.call(engine::fn::create_screen_object, uint32_t{team}, int32_t{r.at(ram::match_menu_team_positions, 2 * side)},
               int32_t{r.at(ram::match_menu_team_positions, 2 * side + 1)});
    // Kept in the task so that match_menu_team_object_step can find the object on later frames;
    // that step relies on this one having run first.
    s.task().local(stage_sprite::object_local) = object;
    r.call(engine::fn::set_object_scale, object, team_object_scale_bits, team_object_scale_bits, team_object_scale_bits);
    r.ret(0);
}

void match_menu_team_object_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_team_object_step);
    const fe_task task = r.arg<fe_task>();
    const uint32_t object = task.local(stage_sprite::object_local);
    // The object stays in existence while a panel is open; only its flag follows the menu's
    // visibility.
    r.call(menu_visible(r) ? engine::fn::set_object_flag_4000 : engine::fn::clear_object_flag_4000, object);
}

// The frame keeps the visibility it last applied in its task's byte +0x24.
mem_ref<uint8_t> shown_visibility(const routine& r, uint32_t task) { return r.span<uint8_t>(task + 0x24, 1)[0]; }

void match_menu_frame_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_frame_start);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    r.call(engine::fn::show_sprite, sprite);
    // Records the starting state, so the step routine makes its first call only when the
    // visibility changes after this point.
    shown_visibility(r, task) = static_cast<uint8_t>(ram::match_menu_visible(rdram));
    next_step(r, fn::match_menu_frame_step);
}

void match_menu_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_frame_step);
    const uint32_t task = r.arg<uint32_t>();
    const stage_sprite s = step_sprite(r);
    const int16_t visible = ram::match_menu_visible(rdram);
    const mem_ref<uint8_t> shown = shown_visibility(r, task);
    // Acts only when the state differs from the one last applied. When an item opens, visible goes
    // from 1 to 0, the frame is hidden once and later frames skip the call.
    if (visible != shown) {
        r.call(visible == 1 ? engine::fn::show_sprite : engine::fn::hide_sprite, s.sprite.addr());
        // Without this the comparison would keep failing and the call would be repeated on each
        // frame.
        shown = static_cast<uint8_t>(visible);
    }
    s.end_frame();
}

} // namespace

// For the template steps, the item number in the routine's name and the template argument must
// agree, because each instantiation takes its own id and its next step from the chains row of that
// number.
routine_table match_menu_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(match_menu_visibility_step),
        US_ROUTINE(match_menu_side_name_init),
        US_ROUTINE(match_menu_element_visibility),
        US_ROUTINE(stage_match_menu_cursor_step),
        US_ROUTINE(match_menu_item_step),
        US_ROUTINE(match_menu_side_palette_init),
        US_ROUTINE(match_menu_item_init),
        US_ROUTINE(place_at_match_menu_item),
        US_ROUTINE(match_menu_team_object_init),
        US_ROUTINE(match_menu_team_object_step),
        US_ROUTINE(match_menu_frame_start),
        US_ROUTINE(match_menu_frame_step),
        US_ROUTINE(enter_match_menu_first),
        US_ROUTINE(enter_match_menu_again),
        US_ROUTINE(set_up_match_menu_screen),
        US_ROUTINE(match_menu_enter_step),
        US_ROUTINE(match_menu_step),
        US_ROUTINE(show_match_menu_item_script),
        US_TEMPLATE_ROUTINE(match_menu_item1_start, item_start<1>),
        US_TEMPLATE_ROUTINE(match_menu_item1_wait_fade, item_wait_fade<1>),
        US_TEMPLATE_ROUTINE(match_menu_item1_run, item_run<1>),
        US_TEMPLATE_ROUTINE(match_menu_item1_return, item_return<1>),
        US_TEMPLATE_ROUTINE(match_menu_item2_start, item_start<2>),
        US_TEMPLATE_ROUTINE(match_menu_item2_wait_fade, item_wait_fade<2>),
        US_TEMPLATE_ROUTINE(match_menu_item2_run, item_run<2>),
        US_TEMPLATE_ROUTINE(match_menu_item2_return, item_return<2>),
        US_TEMPLATE_ROUTINE(match_menu_item3_start, item_start<3>),
        US_TEMPLATE_ROUTINE(match_menu_item3_wait_fade, item_wait_fade<3>),
        US_TEMPLATE_ROUTINE(match_menu_item3_run, item_run<3>),
        US_TEMPLATE_ROUTINE(match_menu_item3_return, item_return<3>),
        US_ROUTINE(set_stage_match_clock),
    };
    return {match_menu_section, table};
}

} // namespace us::expansion
