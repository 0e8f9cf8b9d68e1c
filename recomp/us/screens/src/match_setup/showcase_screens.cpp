// Two short screens of section 43 without a screen-entry effect: the model showcase, which plays
// model 23 to music 26 and takes input only once the model has let go of its held objects, and
// the team presentation, which shows side 0's emblem, 3D team object and two sprites blinking in
// turn after a flash, A continuing and B going back.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s43 {
namespace {

// The model showcase.

constexpr int32_t showcase_model = 23;

// The model showcase is a chain of steps that each name their successor: entry, music_off, setup,
// place_model, start_animation, wait_model, frame_step. The queued file list gets two frames
// before the chain goes on.
void model_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_entry);
    constexpr int16_t load_frames = 2;
    r.call(frontend::shared::fn::queue_file_list_3d6488);
    r.call(frontend::fn::wait_frames_then, fn::model_screen_music_off, load_frames);
}

// sound_2306_playing is cleared here and set again in model_screen_start_animation, so between
// those two steps it reads 0.
void model_screen_music_off(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_music_off);
    r.call(frontend::fn::request_sound_1);
    frontend::ram::sound_2306_playing(rdram) = 0;
    r.call(frontend::fn::set_next_step, fn::model_screen_setup);
}

// The resets come before the sprite task is created, so the new task starts from a screen that is
// already reset.
void model_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::model_screen_data);
    r.call(frontend::fn::create_sprite_task, ram::model_screen_sprites);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(engine::fn::set_front_end_flag_08);
    // model_screen_wait_model only adds to this count, so it has to start at zero here, or a
    // second visit would go on from the old total.
    ram::model_frame_count(rdram) = 0;
    r.call(frontend::fn::set_next_step, fn::model_screen_place_model);
}

// The scene is reset before the model is placed. The object returned is kept in model_object,
// which is where model_command looks it up, so this step has to come before any animation command.
void model_screen_place_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_place_model);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::load_sine_table);
    ram::model_object(rdram) = r.call(scene3d::fn::place_model_third_step, showcase_model);
    r.call(frontend::fn::set_next_step, fn::model_screen_start_animation);
}

// Sends one animation command to the placed model. The object is read from RAM at each call, and
// the float takes the sixth argument; the other parameters stay zero.
void model_command(const routine& r, int32_t command, float value) {
    r.call(scene3d::fn::apply_animation_command, ram::model_object(r.rdram()).get(), command, 0u, 0u, 0u, value, 0u, 0u);
}

// Sets the flag that model_screen_exit_0 clears again and model_screen_exit_1 leaves at 1, then
// gives the model its frame step of 0.5 before the first play command goes out.
void model_screen_start_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_start_animation);
    constexpr int32_t set_frame_step = 4;
    constexpr float frame_step = 0.5f;
    r.call(frontend::fn::request_sound_26);
    frontend::ram::sound_2306_playing(rdram) = 1;
    model_command(r, set_frame_step, frame_step);
    r.call(frontend::fn::goto_step_now, fn::model_screen_wait_model);
}

// Sends the play command on each run and stays the current step until no held objects are left, as
// no other step is set before then. Buttons are not read here, so the screen can't be left during
// the wait.
void model_screen_wait_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_wait_model);
    constexpr int32_t play = 2;
    model_command(r, play, 0.0f);
    if (r.call(gfx2d::fn::are_held_objects_empty) != 0) {
        r.call(frontend::fn::set_next_step, fn::model_screen_frame_step);
    } else {
        // Counts only the runs that still found held objects: if the first run finds none, the
        // count stays 0. The cast keeps it in 16 bits, so 65535 is followed by 0.
        ram::model_frame_count(rdram) = static_cast<uint16_t>(ram::model_frame_count(rdram) + 1);
    }
}

// The code mapped from the buttons indexes the handler table directly and the routine found there
// is called without a test. The table therefore needs a callable entry for each code the mapping
// can return, including the one for no button.
void model_screen_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    const uint8_t code = r.call<uint8_t>(frontend::s17::fn::map_pad_to_menu_code6, menu_buttons(r));
    r.call(fn_addr{r.at(ram::model_screen_handlers, code).get()}, task, object);
}

// Going back lets the next screen play its jingle again; going on leaves it marked as played.
void model_screen_exit_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_screen_exit_0);
    frontend::ram::sound_2306_playing(rdram) = 0;
    r.call(engine::fn::begin_screen_exit, 0);
}

// One body serves two table entries. The id is a template argument so that each instance builds
// its routine from its own entry, while both leave with exit code 1.
template <const routine_id& Id>
void model_screen_exit_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::begin_screen_exit, 1);
}

// Adds 8 to the sprite's alpha and returns 1 while it still rises, 0 once it is full. From 0, the
// 31st call reaches 248, which is stored as 255. The range 248 to 255 is one step wide, so a start
// below 248 can't jump over it. The sum is cut to 8 bits, so the hook expects to start below 248:
// from 255 it would wrap to 7.
void alpha_step_up8_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alpha_step_up8_hook);
    constexpr uint8_t step = 8, full_from = 248, full = 255;
    const sprite_record s = r.arg<sprite_record>();
    const auto alpha = static_cast<uint8_t>(s.alpha() + step);
    s.alpha() = alpha >= full_from ? full : alpha;
    r.ret(alpha >= full_from ? 0u : 1u);
}

// The team presentation.

uint8_t presented_team(const routine& r) { return r.at(::us::ram::team_records, 0).team_id(); }

// Shared by both entries, so the flash comes after the same five frames whether or not files were
// queued.
constexpr int16_t presentation_load_frames = 5;

void team_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_entry);
    r.call(frontend::shared::fn::queue_file_list_3d6488);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(frontend::fn::wait_frames_then, fn::team_screen_flash, presentation_load_frames);
}

// Joins the same chain at the flash, but leaves out the file list and the front-end flag that
// team_screen_entry takes care of first.
void team_screen_entry_plain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_entry_plain);
    r.call(frontend::fn::wait_frames_then, fn::team_screen_flash, presentation_load_frames);
}

// The fade is given 20 frames but the wait only 10, so team_screen_setup takes over and starts the
// fade back halfway through that count.
void team_screen_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_flash);
    constexpr int32_t fade_level = 1, fade_frames = 20;
    constexpr int16_t flash_frames = 10;
    r.call(frontend::fn::request_sound_2306);
    r.call(engine::fn::start_fade_mode3, fade_level, fade_frames);
    r.call(frontend::fn::wait_frames_then, fn::team_screen_setup, flash_frames);
}

// Input is read from the next frame on, while the reverse fade still runs.
void team_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_setup);
    constexpr int32_t fade_frames = 30, fade_step = 8;
    // The frame count is the first argument here, while start_fade_mode3 in team_screen_flash
    // takes it second.
    r.call(engine::fn::start_fade_mode3_down, fade_frames, fade_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_screen_data);
    r.call(frontend::fn::create_sprite_task, ram::team_screen_sprites);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::fn::set_next_step, fn::team_screen_frame_step);
}

// Runs as the current step from setup onwards, with no waiting step between as in the model
// showcase. The handlers get the same task and object as this step.
void team_screen_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    dispatch_menu_input(r, task, object, ram::team_screen_handlers, menu_buttons(r));
}

// Confirm and cancel differ only in the exit code, 1 and 0; both request sound 256 before the exit
// begins.
template <const routine_id& Id, int32_t Code>
void team_screen_leave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_256);
    r.call(engine::fn::begin_screen_exit, Code);
}

// The team id is read from side 0's record when the hook runs, so the record must hold the team by
// then. The id itself serves as the image argument.
void team_emblem_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_emblem_hook);
    r.call(frontend::shared::fn::set_sprite_image_group10, r.arg<uint32_t>(), uint32_t{presented_team(r)});
    r.ret(0u);
}

// Bit 3 of controller 1's held buttons picks which of the two blinking sprites shows.
bool blink_bit(const routine& r) {
    // Tests held buttons rather than new presses, so the result can stay the same for many frames.
    // Both blink hooks read this one bit and write opposite states: when it is set, blink_on_hook
    // stores 0 and blink_off_hook 1, and when it is clear they swap.
    constexpr uint16_t blink = 0x0008;
    return (r.at(::us::ram::controller_inputs, 0).held() & blink) != 0;
}

// Writes the draw state before update_sprite, so the update already works with this frame's value.
void blink_on_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blink_on_hook);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    s.draw_state() = blink_bit(r) ? 0 : 1;
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// Not interchangeable with blink_on_hook: it returns 1 and does not call update_sprite itself.
void blink_off_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blink_off_hook);
    const auto [record, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(record);
    s.draw_state() = blink_bit(r) ? 1 : 0;
    r.ret(1u);
}

// Creates the 3D object for side 0's team and adjusts it in place. Only the flags, x, y and their
// two scales are written; the other fields keep what create_team_grid_object gave them.
void team_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_object_hook);
    constexpr uint32_t hidden = 0x80;
    constexpr float x = 0.0f, y = 1.2f, scale = 0.015f;
    const auto [record, m] = r.args<uint32_t, sprite_motion>();
    static_cast<void>(record);
    const uint32_t object = r.call(frontend::shared::fn::create_team_grid_object, uint32_t{presented_team(r)});
    // The address is kept at offset 0x60 of the task that owns the motion record, because nothing
    // else in this hook holds on to it.
    r.span<uint32_t>(m.owner_task() + 0x60, 1)[0] = object;
    const auto o = r.view<scene_object>(object);
    // Clears bit 0x80 alone and keeps the other flags as they were created.
    o.flags() = o.flags() & ~hidden;
    o.x() = x;
    o.y() = y;
    o.scale_x() = scale;
    o.scale_y() = scale;
    r.ret(0u);
}

// For sprites with nothing to change per frame: the same update as at the end of blink_on_hook,
// without touching the draw state.
void plain_sprite_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plain_sprite_hook);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

} // namespace

// Templates are listed once per id, as each instance builds its routine from its own id;
// team_screen_leave also takes its exit code here. The array is static, so it still exists after
// the function has returned.
routine_table showcase_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(alpha_step_up8_hook),
        US_ROUTINE(model_screen_entry),
        US_ROUTINE(model_screen_music_off),
        US_ROUTINE(model_screen_setup),
        US_ROUTINE(model_screen_place_model),
        US_ROUTINE(model_screen_start_animation),
        US_ROUTINE(model_screen_wait_model),
        US_ROUTINE(model_screen_frame_step),
        US_ROUTINE(model_screen_exit_0),
        US_TEMPLATE_ROUTINE(model_screen_exit_1a, model_screen_exit_1<fn::model_screen_exit_1a>),
        US_TEMPLATE_ROUTINE(model_screen_exit_1b, model_screen_exit_1<fn::model_screen_exit_1b>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc50c, no_effect<fn::do_nothing_802bc50c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc514, no_effect<fn::do_nothing_802bc514>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc51c, no_effect<fn::do_nothing_802bc51c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc524, no_effect<fn::do_nothing_802bc524>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc52c, no_effect<fn::do_nothing_802bc52c>),
        US_ROUTINE(team_emblem_hook),
        US_ROUTINE(blink_on_hook),
        US_ROUTINE(blink_off_hook),
        US_ROUTINE(team_object_hook),
        US_ROUTINE(plain_sprite_hook),
        US_ROUTINE(team_screen_entry),
        US_ROUTINE(team_screen_entry_plain),
        US_ROUTINE(team_screen_flash),
        US_ROUTINE(team_screen_setup),
        US_TEMPLATE_ROUTINE(do_nothing_802bc758, no_effect<fn::do_nothing_802bc758>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc760, no_effect<fn::do_nothing_802bc760>),
        US_ROUTINE(team_screen_frame_step),
        US_TEMPLATE_ROUTINE(team_screen_confirm, team_screen_leave<fn::team_screen_confirm, 1>),
        US_TEMPLATE_ROUTINE(team_screen_cancel, team_screen_leave<fn::team_screen_cancel, 0>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc80c, no_effect<fn::do_nothing_802bc80c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc814, no_effect<fn::do_nothing_802bc814>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc81c, no_effect<fn::do_nothing_802bc81c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc824, no_effect<fn::do_nothing_802bc824>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc82c, no_effect<fn::do_nothing_802bc82c>),
    };
    return {section, table};
}

} // namespace us::screens::s43
