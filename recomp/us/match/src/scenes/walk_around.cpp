// The team walk-around scene (section 56): side 0's team stands in a fixed arrangement, its
// players walk waypoint paths round the pitch's corners, and the camera swings in on the captain
// by a script of six steps. The walk handlers are reached through the action tables.
#include "us_match/routines.hpp"

#include "../init/init_access.hpp"
#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/addresses/walk_around_scene.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine_table.hpp"

namespace us::match {
namespace {

constexpr uint32_t walk_around_section = 56;
constexpr uint16_t walk_action = 134;
constexpr uint16_t mirrored_animations[2] = {530, 531};
constexpr uint8_t last_path_step = 6;
constexpr float max_turn = 0.1745329f;
constexpr float waypoint_reached = 10.0f;
// The scene's sub-state is game_state +0x36 (scene level 4); the byte +0x3A is cleared at its start.
constexpr uint32_t sub_state_level = 4, cleared_byte = 0x3A;
constexpr uint8_t starting = 0, running = 1, leaving = 2;
constexpr uint16_t camera_done_step = 5;
constexpr int16_t exit_frames = 45;
// The set-up: the match-state words it starts from and clears, and the play phase.
constexpr uint16_t skip_model_setup = 0x1;
constexpr uint32_t start_flags_a = 0x80000, start_flags_b = 0x100, start_clear_b = 0x601;
constexpr uint8_t walk_around_scene_mode = 17;
// Figure +0xE6: the behaviour step asked for the figure's flag 8.
constexpr uint16_t behaviour_flag = 0x8;

struct placement_row : record_view<placement_row> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    mem_ref<int16_t> z() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x02>(); }
    mem_ref<uint8_t> path_step() const { return field<uint8_t, 0x05>(); }
    mem_ref<int16_t> facing() const { return field<int16_t, 0x06>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x08>(); }
};

// The figure's waypoint (0-2) and path step (0-6; later steps walk straight to the touch line).
mem_ref<uint8_t> waypoint(const match_figure& f) { return f.byte_130(); }
mem_ref<uint8_t> walk_step(const match_figure& f) { return f.look_state(); }

uint8_t captain_slot(const routine& r, const team_record& t) {
    const uint8_t c = t.designated_slot_4();
    r.require_index(c, ram::walk_placement_row_count, "captain slot");
    return c;
}

// Figure 0 and the captain exchange rows, so the captain stands where the first row puts him.
void place_walk_around_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_walk_around_figures);
    const team_record t = r.at(ram::team_records, 0);
    const uint8_t c = captain_slot(r, t);
    const double unit = ram::walk_facing_unit(rdram);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const uint32_t row_index = i == 0 ? c : (i == c ? 0 : i);
        const auto row = r.view<placement_row>(ram::walk_placement_rows + row_index * placement_row::size);
        const match_figure f = team_figure(r, t, i);
        f.pos_z() = static_cast<float>(row.z());
        f.pos_x() = static_cast<float>(row.x());
        r.call(fn::set_player_action_record, f.addr(), ram::walk_action_record);
        r.call(fn::dispatch_action_setup, f.addr(), uint32_t{walk_action});
        f.facing() = static_cast<float>(row.facing() * unit);
        walk_step(f) = row.path_step();
        r.call(fn::set_animation, f.addr(), uint32_t{row.animation()});
        if (f.animation() == mirrored_animations[0] || f.animation() == mirrored_animations[1]) {
            r.call(fn::set_model_flag_0x10, f.addr());
        }
        r.call(fn::update_object_model_transform, f.addr());
    }
}

// One limited move of a value: towards `limit` by `step` while it is still on the far side.
void move_down_to(const mem_ref<float>& v, float step, float limit) {
    if (v > limit) {
        v = v - step;
    }
}
void move_up_to(const mem_ref<float>& v, float step, float limit) {
    if (v < limit) {
        v = v + step;
    }
}

// The countdown that steps 1-3 leave to the next step (step 0 starts step 1's 270 frames).
constexpr uint16_t next_countdown[4] = {0, 240, 180, 180};

// The camera script: the eye circles in on the captain along the line from him to the centre
// spot, then rises and falls while the target lifts to his head.
void func_80206154_ovl_503C40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80206154_ovl_503C40);
    const auto camera = r.view<match_camera>(match_camera::addr_in_ram);
    const team_record t = r.at(ram::team_records, 0);
    const match_figure captain = team_figure(r, t, captain_slot(r, t));
    camera.eye_x() = 0.0f;
    camera.eye_z() = 0.0f;
    camera.view_target_x() = captain.pos_x();
    camera.view_target_z() = captain.pos_z();
    const stack_frame frame(r, 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, camera.view_target_z().get(),
                                  camera.view_target_x().get(), 0.0f, 0.0f, frame.local(0));
    const float d = r.span<float>(frame.local(0), 2)[1];
    const mem_ref<uint16_t> step = ram::walk_camera_step(rdram);
    const mem_ref<float> factor = ram::walk_camera_factor(rdram);
    const uint16_t entry = step;
    switch (entry) {
    case 0:
        ram::walk_camera_countdown(rdram) = 270;
        factor = 1.0f;
        step = 1;
        break;
    case 1:
        move_down_to(factor, 0.007f, 0.15f);
        break;
    case 2:
        move_up_to(factor, 0.005f, 0.3f);
        move_up_to(camera.eye_y(), 0.7f, 100.0f);
        break;
    case 3:
        move_down_to(factor, 0.005f, 0.15f);
        move_down_to(camera.eye_y(), 0.7f, 10.0f);
        break;
    case 4:
        move_down_to(factor, 0.005f, 0.07f);
        move_down_to(camera.eye_y(), 0.1f, 5.0f);
        if (camera.view_target_y() < 17.0f) {
            camera.view_target_y() = camera.view_target_y() + 0.2f;
        } else {
            step = 5;
        }
        break;
    default:
        break;
    }
    if (entry >= 1 && entry <= 3) {
        const mem_ref<uint16_t> countdown = ram::walk_camera_countdown(rdram);
        countdown = static_cast<uint16_t>(countdown - 1);
        if (countdown == 0) {
            countdown = next_countdown[entry];
            step = static_cast<uint16_t>(entry + 1);
        }
    }
    const float reach = d * factor;
    camera.eye_z() = camera.view_target_z() + reach * r.call<float>(os::fn::cosf, a);
    camera.eye_x() = camera.view_target_x() + reach * r.call<float>(os::fn::sinf, a);
}

// The targets of the three waypoints of a path step: along the near goal line, up the touch
// line, and on to the far goal line.
void step_walk_path(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_walk_path);
    const auto f = r.arg<match_figure>();
    const uint8_t s = walk_step(f);
    const uint8_t w = waypoint(f);
    if (s > last_path_step) {
        f.target_x() = 350;
        f.target_z() = static_cast<int16_t>(trunc_w(f.pos_z().get()));
    } else {
        const int16_t o = r.at(ram::walk_path_offsets, s);
        if (w == 0) {
            f.target_z() = static_cast<int16_t>(430 - o);
            const auto e = static_cast<int16_t>(trunc_w(f.pos_z().get() - static_cast<float>(330 - o)));
            f.target_x() = static_cast<int16_t>(e < 0 ? o - 350 : o + e - 350);
        } else if (w == 1) {
            f.target_x() = static_cast<int16_t>(350 - o);
            const int32_t e = trunc_w(f.pos_x().get() - static_cast<float>(250 - o));
            f.target_z() = static_cast<int16_t>(e < 0 ? 500 - o : 500 - e - o);
        } else if (w == 2) {
            f.target_z() = -500;
            f.target_x() = static_cast<int16_t>(350 - o);
        }
    }
    if (w < 2) {
        r.call(fn::update_player_target_bearing, f.addr());
        if (f.target_distance() < waypoint_reached) {
            waypoint(f) = static_cast<uint8_t>(w + 1);
        }
    }
}

void step_walk_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_walk_heading);
    const auto f = r.arg<match_figure>();
    r.call(fn::set_velocity_from_heading, f.addr(), f.speed_limit().get(), f.target_angle().get());
    r.call(fn::apply_horizontal_velocity, f.addr());
    r.call(fn::turn_angle_towards, f.target_angle().get(), max_turn, f.facing().addr());
}

// Side 0's team on both sides, as the kernel leaves it, set up as at a first kick-off without the
// draws, its figures on their rows and the camera at its first step.
void start_section_56_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_section_56_scene);
    r.call(engine::fn::reset_team_orders);
    scene3d::ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~skip_model_setup);
    r.call(scene3d::fn::check_setting_below_170);
    r.call(scene3d::fn::resolve_random_team_choices);
    r.call(scene3d::fn::clear_three_state_blocks);
    r.call(fn::give_ball_to_player, ram::match_figures.address_of(0));
    r.call(scene3d::fn::clear_match_figures);
    r.call(fn::reset_team_player_bytes);
    r.call(scene3d::fn::reset_team_flag_words);

    ram::match_state_flags(rdram) = start_flags_a;
    ram::match_state_flags_b(rdram) = start_flags_b;
    recomp::fill_rdram(rdram, ram::pass_samples, 0, init::ball_work_bytes, r.who());
    recomp::fill_rdram(rdram, scene3d::ram::no_control_record, 0, init::control_record_bytes, r.who());
    r.call(scene3d::fn::set_base_lod_level, 0u);
    scene3d::ram::instance_control(rdram) &= ~init::instance_double_frame;
    r.call(fn::clear_phase_control_halfword);
    r.call(fn::reset_match_ball_state);
    r.call(scene3d::fn::reset_team_figures);

    // The remembered captain's slot in the line-up; the last slot when he is not among the eleven.
    const team_record t0 = r.at(ram::team_records, 0);
    uint8_t captain = pitch_slots - 1;
    for (uint8_t slot = 0; slot < pitch_slots; slot++) {
        if (init::lineup_player(r, t0, slot) == init::captain_player(rdram)) {
            captain = slot;
            break;
        }
    }
    t0.designated_slot_4() = captain;

    r.call(fn::init_team_figures_from_players);
    r.call(kernel::fn::assign_markers_both_teams);
    r.call(kernel::fn::count_players_by_role);
    r.call(fn::compute_team_scale_factors);
    r.call(fn::clear_control_record_state);
    ram::stoppage_counter(rdram) = 0;
    ram::match_state_flags(rdram) &= init::start_mask_a;
    ram::match_state_flags_b(rdram) &= ~start_clear_b;

    r.call(fn::init_team_match_state);
    r.call(fn::run_match_figure_handlers);
    r.call(fn::create_deferred_scene_objects);
    r.call(fn::request_deferred_scene_objects);
    kernel::ram::match_scene_mode(rdram) = walk_around_scene_mode;
    kernel::ram::global_flags(rdram) = static_cast<uint8_t>((kernel::ram::global_flags(rdram) & 0xB7) | 0x40);
    r.call(gfx2d::fn::init_rumble_records);
    r.call(fn::reset_cue_list_state);
    r.call(fn::refresh_team_list_nodes, 30u, 30u, 30u);

    r.call(fn::place_walk_around_figures);
    ram::walk_camera_step(rdram) = 0;
    r.call(fn::func_80206154_ovl_503C40);
    const auto camera = r.view<match_camera>(match_camera::addr_in_ram);
    camera.eye_y() = ram::walk_start_height(rdram);
    camera.view_target_y() = ram::walk_start_height(rdram);
}

// Every active figure's behaviour step, action handler and model, once a frame.
void step_scene_figures(const routine& r) {
    ram::step_random(r.rdram()) = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        if (f.active() == 0) {
            continue;
        }
        f.control_flags() &= static_cast<uint16_t>(~behaviour_flag);
        if (r.call(fn::run_player_behaviour_step, f.addr()) != 0) {
            f.control_flags() |= behaviour_flag;
        }
        call_action_handler(r, f);
        r.call(fn::clear_model_flag_8_unless_holder, f.addr());
        r.call(fn::reset_figure_frame_flags, f.addr());
        r.call(fn::update_figure_screen_position, f.addr());
        r.call(fn::update_object_model_transform, f.addr());
    }
}

void run_walk_around_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_walk_around_scene);
    r.call(scene3d::fn::do_nothing_8002c6f0);
    const game_state gs = game_state::current(r);
    const mem_ref<uint8_t> sub_state = gs.scene_index(sub_state_level);
    switch (sub_state.get()) {
    case starting:
        r.call(fn::init_match_camera_from_settings);
        r.span<uint8_t>(gs.addr() + cleared_byte, 1)[0] = 0;
        r.call(kernel::fn::select_triple_buffering);
        ram::prematch_step(rdram) = 0;
        r.call(scene3d::fn::setup_grid_meshes);
        r.call(engine::fn::reset_all_sprites);
        r.call(gfx2d::fn::reset_palette_slots);
        r.call(scene3d::fn::raise_shared_flag_word);
        r.call(sound::fn::request_sound, 16u);
        sub_state = running;
        r.call(engine::fn::start_fade_level_down, 1u, 16u);
        break;
    case running:
        step_scene_figures(r);
        r.call(fn::func_80206154_ovl_503C40);
        if (ram::walk_camera_step(rdram) == camera_done_step) {
            sub_state = leaving;
            r.call(engine::fn::start_fade_mode3, 15u, 8u);
            ram::walk_exit_countdown(rdram) = exit_frames;
            r.call(sound::fn::request_sound, 9u);
        }
        break;
    case leaving: {
        step_scene_figures(r);
        r.call(fn::func_80206154_ovl_503C40);
        const auto left = static_cast<int16_t>(ram::walk_exit_countdown(rdram) - 1);
        ram::walk_exit_countdown(rdram) = static_cast<uint16_t>(left);
        if (left <= 0) {
            r.call(sound::fn::request_sound, 1u);
            r.call(engine::fn::finish_match_to_front_end_h);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

routine_table walk_around_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80206154_ovl_503C40),
        US_ROUTINE(place_walk_around_figures),
        US_ROUTINE(step_walk_path),
        US_ROUTINE(step_walk_heading),
        US_ROUTINE(start_section_56_scene),
        US_ROUTINE(run_walk_around_scene),
    };
    return {walk_around_section, table};
}

} // namespace us::match
