// The pre-match scene (section 3): its seven-state script from the set-up through the walk-out
// behind the camera path, the line-up with the title sprites, the formation places and the toss;
// the camera path keys, the step dispatcher of the intro and toss steps, and the skip by START
// with the toss decided by the frame counter.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/sprites.hpp"

namespace us::match {
namespace {

namespace s3fn = s3::fn;
namespace s3ram = s3::ram;

constexpr uint32_t prematch_section = 3;

// The camera path: 24-byte entries of six floats in tenths of game units, ended by an entry whose
// first value exceeds 1000. The area belongs to a match overlay that the scene handler marks for
// reloading, so the scene may keep its path there.
constexpr uint32_t camera_path = kernel::ram::match_recording_first_frame;
constexpr uint32_t path_entry_bytes = 24;
constexpr float path_end_marker = 1000.0f;
constexpr float path_scale = 10.0f;
constexpr uint16_t walk_out_last_key = 134;
constexpr uint16_t line_up_last_key = 179;
// The toss's camera paths: file 10 on an even frame counter, 9 on an odd one.
constexpr uint32_t toss_path_file_even = 10;

// Scene states (game_state +0x36) and their timers.
enum scene_state : uint8_t { set_up, walk_out, before_line_up, titles, walking, before_toss, toss, state_count };
constexpr uint16_t before_line_up_frames = 10, titles_frames = 360, walking_frames = 180, before_toss_frames = 10;
constexpr int16_t skip_guard_frames = 60;

// The title sprites slide in from x = 256 by 16 pixels a frame, rest for 150 frames at x = 0 and
// slide out to the right.
constexpr uint32_t toss_sprite = 20, title_sprite = 21, subtitle_sprite = 22;
constexpr int16_t title_start_x = 256, title_step = 16;
constexpr uint16_t title_rest_frames = 150;
constexpr uint32_t title_image = 24, subtitle_image = 25, subtitle_image_alt = 119;
constexpr uint32_t title_palette_bank = 17, title_palette_code = 0x40;
constexpr uint32_t alt_variant_from = 0x40000000;

// The steps: 0-6 the intro, 7-17 the toss; from step 11 on the referee's toss runs first.
constexpr const routine_id* prematch_steps[] = {
    &s3fn::start_intro_step,      &s3fn::intro_step_slide_in,      &s3fn::intro_step_show_model,
    &s3fn::intro_step_hold,       &s3fn::intro_step_slide_out,     &s3fn::intro_step_branch,
    &s3fn::intro_step_countdown,  &s3fn::toss_step_show_call,      &s3fn::toss_step_call,
    &s3fn::toss_step_blink_call,  &s3fn::toss_step_wait,           &s3fn::toss_step_result,
    &s3fn::toss_step_show_choice, &s3fn::toss_step_confirm_choice, &s3fn::toss_step_blink_choice,
    &s3fn::toss_step_ends,        &s3fn::toss_step_blink_ends,     &s3fn::toss_step_finish,
};
constexpr uint8_t referee_toss_from_step = 11;
constexpr uint8_t closing_step = 17;
constexpr uint8_t closing_frames = 9;
constexpr float ball_object_height = 1.4f;

constexpr uint16_t start_button = 0x1000;
constexpr uint16_t fade_busy = 0x04;
constexpr uint32_t skip_sound = 2317;
// Team flags (+0xEA8): the side kicks off.
constexpr uint32_t kick_off_flag = 0x10;

game_state state(const routine& r) { return r.view<game_state>(game_state_addr); }
mem_ref<uint8_t> scene_state_byte(const routine& r) { return state(r).scene_index(4); }
sprite_record sprite(const routine& r, uint32_t n) { return r.at(ram::sprite_pool, n); }

uint32_t set_camera_from_key(const routine& r, uint16_t key) { return r.call(s3fn::set_camera_from_path_key, uint32_t{key}); }
void next_path_key(const routine& r) {
    const uint16_t key = static_cast<uint16_t>(ram::path_frame(r.rdram()) + 1);
    ram::path_frame(r.rdram()) = key;
    set_camera_from_key(r, key);
}
void dispatch_step(const routine& r) { r.call(s3fn::func_801EE354_ovl_29A360); }

// One frame of a state timer: true on the frame its decremented value goes negative, which is
// the (N+1)-th frame after it was set to N.
bool timer_expired(const routine& r) {
    const mem_ref<uint16_t> timer = s3ram::prematch_state_timer(r.rdram());
    const uint16_t t = static_cast<uint16_t>(timer - 1);
    timer = t;
    return static_cast<int16_t>(t) < 0;
}

void show_title(const routine& r, uint32_t n, uint32_t image) {
    r.call(fn::show_sprite_at_position, n, int32_t{title_start_x}, int32_t{0});
    r.call(engine::fn::set_sprite_by_id, sprite(r, n).addr(), image);
    r.call(gfx2d::fn::set_sprite_palette, sprite(r, n).addr(), title_palette_bank, title_palette_code);
}

void move_titles(const routine& r) {
    if (ram::commentary_off(r.rdram()) != 0) {
        return;
    }
    const sprite_record title = sprite(r, title_sprite);
    const sprite_record subtitle = sprite(r, subtitle_sprite);
    const mem_ref<uint16_t> held = s3ram::banner_hold_count(r.rdram());
    int16_t step = title_step;
    if (held < title_rest_frames) {
        if (title.x() <= 0) {
            held = static_cast<uint16_t>(held + 1);
            return;
        }
        step = -title_step;
    }
    title.x() = static_cast<int16_t>(title.x() + step);
    subtitle.x() = static_cast<int16_t>(subtitle.x() + step);
}

void start_scene(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(fn::init_match_camera_from_settings);
    set_camera_from_key(r, 0);
    ram::path_frame(rdram) = 0;
    s3ram::prematch_skip_flag(rdram) = 0;
    scene3d::ram::pause_flag(rdram) = 0;
    r.call(engine::fn::queue_standard_file_list);
    r.call(s3fn::queue_prematch_file_list);
    r.call(kernel::fn::select_triple_buffering);
    ram::prematch_step(rdram) = 0;
    r.call(scene3d::fn::setup_grid_meshes);
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, s3ram::image_descriptors);
    // The whole screen in quarter pixels.
    const game_state gs = state(r);
    const int32_t w = gs.screen_width(), h = gs.screen_height();
    const int32_t clip[8] = {0, 0, 4, 4, 4 * w - 4, 4 * (h - 1), 4 * w - 8, 4 * h - 8};
    for (uint32_t i = 0; i < 8; i++) {
        r.at(gfx2d::ram::default_clip_frame, i) = clip[i];
    }
    r.call(scene3d::fn::raise_shared_flag_word);
    scene_state_byte(r) = walk_out;
    s3ram::skip_guard_count(rdram) = skip_guard_frames;
    r.call(engine::fn::start_fade_level_down, 1u, 16u);
}

void run_walk_out(const routine& r) {
    dispatch_step(r);
    next_path_key(r);
    if (ram::path_frame(r.rdram()) == walk_out_last_key) {
        s3ram::prematch_state_timer(r.rdram()) = before_line_up_frames;
        s3ram::skip_guard_count(r.rdram()) = skip_guard_frames;
        scene_state_byte(r) = before_line_up;
        r.call(scene3d::fn::create_hook_object_once);
    }
}

void run_before_line_up(const routine& r) {
    dispatch_step(r);
    if (!timer_expired(r)) {
        return;
    }
    r.call(s3fn::line_up_teams);
    next_path_key(r);
    s3ram::prematch_state_timer(r.rdram()) = titles_frames;
    scene_state_byte(r) = titles;
    show_title(r, title_sprite, title_image);
    show_title(r, subtitle_sprite, state(r).flag_word() < alt_variant_from ? subtitle_image : subtitle_image_alt);
    s3ram::banner_hold_count(r.rdram()) = 0;
}

void run_titles(const routine& r) {
    dispatch_step(r);
    r.call(s3fn::step_prematch_figures);
    const bool expired = timer_expired(r);
    move_titles(r);
    if (!expired) {
        return;
    }
    next_path_key(r);
    if (ram::path_frame(r.rdram()) == line_up_last_key) {
        s3ram::prematch_state_timer(r.rdram()) = walking_frames;
        scene_state_byte(r) = walking;
    }
}

void run_walking(const routine& r) {
    dispatch_step(r);
    r.call(s3fn::step_prematch_figures);
    if (!timer_expired(r)) {
        return;
    }
    s3ram::prematch_state_timer(r.rdram()) = before_toss_frames;
    s3ram::skip_guard_count(r.rdram()) = skip_guard_frames;
    scene_state_byte(r) = before_toss;
    r.call(scene3d::fn::create_hook_object_once);
    r.call(s3fn::clear_team_model_flag_bit0);
    r.call(fn::clear_official_model_flag_1);
    r.call(fn::release_team_list_nodes);
    r.call(gfx2d::fn::reset_rumble);
}

void run_before_toss(const routine& r) {
    if (!timer_expired(r)) {
        return;
    }
    scene_state_byte(r) = toss;
    r.call(kernel::fn::load_rom_file, toss_path_file_even - (state(r).match_frame_counter() & 1u), camera_path);
    set_camera_from_key(r, 0);
    ram::path_frame(r.rdram()) = 0;
    r.call(s3fn::place_teams_in_formation);
    r.call(fn::place_officials_for_coin_toss);
    for (const uint32_t n : {title_sprite, subtitle_sprite, toss_sprite}) {
        sprite(r, n).draw_state() = draw_state_hidden;
    }
}

void run_toss(const routine& r) {
    r.call(s3fn::pick_idle_animations);
    dispatch_step(r);
}

// START on either controller skips to the end of the scene: not in the first frames of a state
// that set the guard, not before the first step has run, not during a fade, not twice, and only
// in the states before the toss (before the line-up with game_state +0x13 set).
void test_skip(const routine& r) {
    uint8_t* rdram = r.rdram();
    const mem_ref<int16_t> guard = s3ram::skip_guard_count(rdram);
    if (guard != 0) {
        guard = static_cast<int16_t>(guard - 1);
        return;
    }
    const game_state gs = state(r);
    const uint32_t pads = gs.addr() + game_state::controllers_offset;
    const bool start = ((r.view<controller_input>(pads).pressed() | r.view<controller_input>(pads + controller_input::size).pressed()) &
                        start_button) != 0;
    if (!start) {
        return;
    }
    const uint8_t limit = gs.resolution_byte_13() != 0 ? before_line_up : before_toss;
    if (scene_state_byte(r) >= limit) {
        return;
    }
    if (ram::prematch_step(rdram) == 0 || s3ram::prematch_skip_flag(rdram) != 0 ||
        (frontend::ram::fe_status(rdram) & fade_busy) != 0) {
        return;
    }
    s3ram::prematch_skip_flag(rdram) = 1;
    r.call(engine::fn::start_fade_level_up, 1u, 32u);
    r.call(fn::release_team_list_nodes);
    r.call(gfx2d::fn::reset_rumble);
    r.call(s3fn::resolve_skipped_toss);
    r.call(sound::fn::request_sound, skip_sound);
    r.call(kernel::fn::select_double_buffering);
}

void func_801ED9F0_ovl_29A360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::func_801ED9F0_ovl_29A360);
    using state_action = void (*)(const routine&);
    static constexpr state_action actions[state_count] = {start_scene,  run_walk_out, run_before_line_up, run_titles,
                                                          run_walking,  run_before_toss, run_toss};
    const uint8_t s = scene_state_byte(r);
    if (s < state_count) {
        actions[s](r);
    }
    r.call(fn::process_cue_queue);
    test_skip(r);
}

void set_camera_from_path_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::set_camera_from_path_key);
    const uint16_t key = r.arg<uint16_t>();
    const mem_span<float> e = r.span<float>(camera_path + path_entry_bytes * key, 6);
    if (e[0] > path_end_marker) {
        r.ret(1u);
        return;
    }
    const match_camera cam = match_camera::at(rdram, r.who());
    // The entry's second and third values are the eye's third and second words.
    cam.eye_x() = path_scale * e[0];
    cam.eye_z() = path_scale * e[2];
    cam.eye_y() = path_scale * e[1];
    cam.view_target_x() = path_scale * e[3];
    cam.view_target_y() = path_scale * e[4];
    cam.view_target_z() = path_scale * e[5];
    r.ret(0u);
}

void queue_prematch_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::queue_prematch_file_list);
    r.ret(r.call(kernel::fn::queue_file_list, ram::prematch_scene_file_list));
}

void func_801EE354_ovl_29A360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::func_801EE354_ovl_29A360);
    const uint32_t ball_object = scene3d::ram::ball_object(rdram);
    if (ball_object != 0) {
        r.span<float>(ball_object + 4, 1)[0] = ball_object_height;
    }
    const uint8_t step = ram::prematch_step(rdram);
    if (step >= referee_toss_from_step) {
        r.call(fn::step_coin_toss);
    }
    if (step < std::size(prematch_steps)) {
        r.call(prematch_steps[step]->addr);
    }
}

// After a skip the toss is decided by the frame counter's two low bits: bit 0 the side that
// kicks off, bit 1 the ends; step 17 closes the scene nine frames later.
void resolve_skipped_toss(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::resolve_skipped_toss);
    ram::prematch_step(rdram) = closing_step;
    ram::frame_countdown(rdram) = closing_frames;
    const uint32_t bits = state(r).match_frame_counter() & 3u;
    r.at(::us::ram::team_records, bits & 1u).match_word() |= kick_off_flag;
    engine::ram::clear_direction_side(rdram) = static_cast<uint8_t>(bits >> 1);
}

} // namespace

routine_table prematch_scene_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s3, func_801ED9F0_ovl_29A360),
        US_SECTION_ROUTINE(s3, set_camera_from_path_key),
        US_SECTION_ROUTINE(s3, queue_prematch_file_list),
        US_SECTION_ROUTINE(s3, func_801EE354_ovl_29A360),
        US_SECTION_ROUTINE(s3, resolve_skipped_toss),
    };
    return {prematch_section, table};
}

} // namespace us::match
