// One frame of the running game: take a free graphics frame, let the frame sequence (or the
// blank or reset frame) fill its list, apply the resolution-switch and reset rules, and hand the
// list to the scheduler. The game's logic runs inside the sequence, at the rate frames are built.
#include "us_kernel/routines.hpp"

#include "field_counters.hpp"

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr uint32_t task_flags = 0x60;
constexpr int32_t unblank_after = -30;
constexpr uint16_t reset_frames_shown = 30;
constexpr uint8_t countdown_apply_mode = 14;
constexpr uint8_t countdown_black_from = 10;

constexpr uint32_t layer_list_bytes = 1160;
constexpr uint32_t first_upper_layer = 5;
constexpr uint32_t layer_count = 12;

constexpr uint32_t group_match_overlay = 0x20;
constexpr uint32_t views_multi = 0x2;
constexpr uint32_t hud_blocked = 0x100;

// game_state bytes and halfwords read only here.
constexpr uint32_t parity_offset = 0x00;
constexpr uint32_t scene_number_offset = 0x34;
constexpr uint32_t hud_off_offset = 0x3A;
constexpr uint32_t team_half_offset = 0x0C;

game_state state(const routine& r) { return r.view<game_state>(game_state_addr); }

uint8_t state_byte(const routine& r, uint32_t offset) { return load<uint8_t>(r.rdram(), game_state_addr + offset); }

void run_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_frame);
    recomp::run_game_hook(recomp::GameHook::switch_res, rdram, ctx);
    const uint32_t chosen = r.call<uint32_t>(fn::choose_gfx_frame);
    ram::current_gfx_frame(rdram) = chosen;
    if (chosen == 0) {
        return;
    }
    const auto frame = r.view<gfx_frame>(chosen);
    const uint32_t task_addr = frame.task();
    const auto task = r.view<gfx_task>(task_addr);
    frame.busy() = 1;
    task.framebuffer() = 0;
    const uint32_t parity = game_state_addr + parity_offset;
    store<uint16_t>(rdram, parity, static_cast<uint16_t>(load<uint16_t>(rdram, parity) ^ 1));
    frame.color_images_end() = frame.color_images();
    ram::dl_head(rdram) = frame.list();

    r.call(fn::build_frame_display_list);

    if (ram::reset_frame_count(rdram) > reset_frames_shown) {
        r.call(os::fn::osViBlack, 1);
        return;
    }
    const uint8_t countdown = ram::resolution_switch_countdown(rdram);
    if (countdown != 0) {
        const uint8_t c = static_cast<uint8_t>(countdown - 1);
        ram::resolution_switch_countdown(rdram) = c;
        if (c > countdown_black_from) {
            if (c == countdown_apply_mode) {
                r.call(fn::apply_display_resolution);
            }
            frame.busy() = 0;
            r.call(os::fn::osViBlack, 1);
            return;
        }
        r.call(os::fn::osViBlack, c != 0 ? 1 : 0);
    }
    const uint32_t end = ram::dl_head(rdram);
    r.call(fn::submit_gfx_task, frame.list(), end, task.addr(), task_flags);
}

void build_frame_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_frame_display_list);
    if (ram::reset_started(rdram) != 0) {
        r.call(fn::build_reset_frame);
    } else if (ram::unblank_countdown(rdram) < unblank_after) {
        r.call(fn::run_frame_sequence);
    } else {
        r.call(fn::build_blank_frame);
    }
}

uint32_t layer_list(uint32_t layer) {
    return game_state_addr + game_state::layer_lists_offset + layer_list_bytes * layer;
}

void draw_layers(const routine& r, uint32_t from, uint32_t to) {
    r.call(gfx2d::fn::begin_2d_drawing);
    for (uint32_t layer = from; layer < to; layer++) {
        r.call(engine::fn::sort_layer_list, layer_list(layer));
        r.call(gfx2d::fn::draw_layer, layer_list(layer));
    }
}

void read_input_and_run_scene(const routine& r) {
    r.call(os::fn::osContStartReadData, ram::si_queue);
    step_field_counters_after_input(r);
    if (ram::no_controller_flag(r.rdram()) == 0) {
        r.call(fn::read_controllers);
    }
    r.call(fn::run_scene_handler);
}

bool match_effect_due(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t scene = state_byte(r, scene_number_offset);
    const uint8_t mode = ram::match_scene_mode(rdram);
    if (scene == 18 || (scene == 14 && ram::match_mode(rdram) == 2) || mode == 15 || mode == 16) {
        return true;
    }
    if (mode == 10 && match::ram::hud_mode(rdram) != 3) {
        return true;
    }
    return mode == 13 && load<uint16_t>(rdram, ram::team_records.address_of(0) + team_half_offset) !=
                             load<uint16_t>(rdram, ram::team_records.address_of(1) + team_half_offset);
}

void draw_frame(const routine& r) {
    uint8_t* rdram = r.rdram();
    const game_state gs = state(r);
    r.call(engine::fn::clear_layer_counts, layer_list(0));
    r.call(engine::fn::build_layer_lists, layer_list(0));
    r.call(fn::emit_frame_setup_call);
    draw_layers(r, 0, first_upper_layer);
    if (ram::splash_active(rdram) == 1) {
        gs.scheduler_running() = 1;
        ram::global_flags(rdram) &= static_cast<uint8_t>(~ram::flag_frame_pacing);
        const uint32_t parity = load<uint16_t>(rdram, game_state_addr + parity_offset);
        const uint32_t head = ram::dl_head(rdram);
        ram::dl_head(rdram) = r.call<uint32_t>(frontend::fn::draw_boot_splash, parity, head);
    }
    for (const fn_addr step : {scene3d::fn::tick_display_frame_counter, scene3d::fn::animate_grid_meshes,
                               scene3d::fn::update_particle_density, gfx2d::fn::update_scene_lighting,
                               scene3d::fn::update_held_models, scene3d::fn::update_model_instances,
                               scene3d::fn::update_scene_frame, scene3d::fn::update_prop_visibility}) {
        r.call(step);
    }
    recomp::run_game_hook(recomp::GameHook::hud_wide_begin, rdram, r.ctx());
    r.call(scene3d::fn::draw_panorama_backdrop);
    recomp::run_game_hook(recomp::GameHook::hud_wide_end, rdram, r.ctx());
    r.call(scene3d::fn::check_overlay_hook_alive);
    r.call((scene3d::ram::scene_change_flags(rdram) & views_multi) != 0 ? fn::draw_scene_views : fn::draw_scene);
    r.call(gfx2d::fn::step_screen_flash);
    r.call(gfx2d::fn::draw_confetti);
    r.call(fn::emit_segment_setup);
    r.call(fn::emit_frame_setup_call);
    r.call(scene3d::fn::draw_screen_particles);
    const bool match_loaded = (gs.overlay_group_word() & group_match_overlay) != 0;
    if (match_effect_due(r) && match_loaded) {
        r.call(match::fn::draw_frame_effect);
    } else {
        ram::match_effect_byte(rdram) = 0;
    }
    draw_layers(r, first_upper_layer, layer_count);
    if (ram::team_images_on(rdram) != 0 && match_loaded) {
        r.call(match::fn::draw_team_images);
    }
    r.call(fn::emit_frame_setup_call);
    r.call(fn::draw_text_slots);
    r.call(fn::run_match_frame_hook);
    r.call(scene3d::fn::emit_view_draw, 0, 128);
    if (gs.high_resolution() == 1 && ram::resolution_switch_countdown(rdram) == 0) {
        read_input_and_run_scene(r);
        r.call(scene3d::fn::update_model_instances);
        r.call(fn::run_match_frame_hook);
    }
    r.call(engine::fn::update_fade);
}

void run_frame_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_frame_sequence);
    const game_state gs = state(r);
    r.call(fn::emit_segment_setup);
    r.call(fn::emit_frame_setup_call);
    if (gs.scheduler_running() != 0) {
        r.call(fn::emit_depth_clear);
    }
    const uint16_t background = gs.half_22();
    if (background == 2) {
        r.call(fn::emit_frame_list_call);
    } else if (background == 0) {
        r.call(fn::emit_clear_frame);
    }
    r.call(fn::append_set_color_image_command);
    read_input_and_run_scene(r);
    r.call(gfx2d::fn::update_rumble);
    if (gs.draw_lists_frozen() == 0) {
        draw_frame(r);
    }
    ram::overlay_dma_busy(rdram) = 1;
    r.call(fn::load_queued_file_lists);
    gs.frame_counter() = static_cast<uint16_t>(gs.frame_counter() + 1);
    ram::overlay_dma_busy(rdram) = 0;
}

void run_match_frame_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_frame_hook);
    if ((ram::global_flags(rdram) & ram::flag_match_routine) == 0) {
        return;
    }
    r.call(match::fn::run_match_camera);
    const game_state gs = state(r);
    const uint8_t kernel_scene = gs.scene_index(0);
    const bool in_match = kernel_scene == 6 || (kernel_scene == 4 && ram::demo_match_flag(rdram) == 1);
    if (state_byte(r, hud_off_offset) == 0 && state_byte(r, scene_number_offset) == 4 && in_match &&
        (match::ram::match_state_flags(rdram) & hud_blocked) == 0) {
        r.call(match::fn::record_replay_frame_each_frame);
    }
}

} // namespace

routine_table frame_loop_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_frame),
        US_ROUTINE(build_frame_display_list),
        US_ROUTINE(run_frame_sequence),
        US_ROUTINE(run_match_frame_hook),
    };
    return {main_segment, table};
}

} // namespace us::kernel
