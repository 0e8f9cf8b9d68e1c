#pragma once
// The match logic step's synthetic match: release A's match sections loaded, 22 active figures
// from a kick-off walking towards the centre spot, and (when asked) the outfield's behaviour steps
// and both teams' positioning live; routines other match work has not built yet stand in as
// no-op natives.
#include <cmath>
#include <cstdint>

#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"
#include "support/team_logic_tuning.hpp"

namespace bench_support {

namespace match_step_detail {

inline constexpr uint32_t handler = 0x801C0000;
inline constexpr uint32_t models = 0x80700000;

inline void no_op(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// The per-frame handler: a short walk towards the centre spot.
inline void walk_handler(uint8_t* rdram, recomp_context* ctx) {
    const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "bench");
    f.pos_x() = f.pos_x() * 0.999f;
    f.pos_z() = f.pos_z() * 0.999f;
}

} // namespace match_step_detail

struct MatchStepSetup {
    static constexpr uint32_t handler = match_step_detail::handler;
    static constexpr uint32_t models = match_step_detail::models;

    // The main segment and the match sections, loaded as a boot would; this empties the lookup first.
    static void load_sections() {
        load_release_a_sections({us::main_segment, us::match_player_section, us::match_frame_loop_section,
                                 us::match_motion_section, us::match_actions_section});
    }

    // `sections_loaded`: the owner loaded them already (and set up other work in the lookup since).
    explicit MatchStepSetup(bool behaviours = false, bool positioning = false, bool sections_loaded = false)
        : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80FFFF00);
        if (!sections_loaded) {
            load_sections();
        }
        namespace fn = us::match::fn;
        for (const recomp::fn_addr f :
             {fn::step_match_ball_frame, fn::run_period_end_control, fn::func_80255C78_ovl_4A9360, fn::update_ball_against_goal_frame,
              fn::guard_ball_position_jump, fn::run_restart_countdown, fn::update_control_inputs, fn::step_human_control,
              fn::update_team_in_possession, fn::update_team_positioning, fn::order_team_players_by_position,
              fn::enlist_figure_for_ball_meeting, fn::run_figure_control_step, fn::clear_model_flag_8_unless_holder,
              fn::handle_player_request_flags, fn::reset_figure_frame_flags, fn::update_figure_screen_position,
              fn::update_object_model_transform, fn::resolve_body_contact, fn::dispatch_action_setup,
              fn::count_down_condition_timers, fn::detect_figure_contacts, fn::keep_figures_in_bounds,
              fn::update_receiver_marker, fn::find_ball_contact_entry, fn::find_loose_ball_receiver, fn::contain_ball_at_goal_frame,
              fn::init_figure_motion_from_ratings, fn::update_ball_landing_point, us::gfx2d::fn::cycle_marker_palettes,
              fn::update_officials, fn::run_scene_figures}) {
            const bool live = positioning && (f.vram == fn::update_team_positioning.addr.vram ||
                                              f.vram == fn::order_team_players_by_position.addr.vram);
            if (!live) {
                recomp::add_function(static_cast<int32_t>(f.vram), match_step_detail::no_op);
            }
        }
        recomp::add_function(static_cast<int32_t>(handler), match_step_detail::walk_handler);
        for (uint32_t id = 0; id < us::match::ram::action_handler_count; id++) {
            recomp::store_u32(rdram, us::match::ram::action_handler_table.addr + 4 * id, handler);
        }
        recomp::store_u8(rdram, us::scene3d::ram::scene_number.addr, 4);
        bench_support::place_two_teams(rdram, models, 20.0f, 50.0f, 30.0f);
        if (behaviours) {
            give_behaviours();
        }
        if (positioning) {
            position_teams();
        }
    }

    // Both teams' positioning live every frame (the possession update reports a change each
    // frame, so the step runs both sides): side 0 holds the ball; the neighbours of other work
    // stand in as natives.
    void position_teams() {
        namespace fn = us::match::fn;
        namespace ram = us::match::ram;
        for (const recomp::fn_addr f : {fn::build_team_facing_list, fn::set_up_taking_team_restart, fn::set_up_defending_team_restart,
                                        fn::choose_loose_ball_chaser_in_possession, us::match::s1::fn::choose_loose_ball_challenger,
                                        fn::get_distance_to_end_line_segment}) {
            recomp::add_function(static_cast<int32_t>(f.vram), match_step_detail::no_op);
        }
        recomp::add_function(static_cast<int32_t>(fn::update_team_in_possession.addr.vram), possession_update);
        recomp::add_function(static_cast<int32_t>(fn::get_team_forward_z.addr.vram), team_forward_z);
        // The image's match play data: every code the team logic gives runs its behaviour.
        support::write_match_play_data(rdram);
        // The measure of the players to the ball projects the ball's point while the view is drawn.
        recomp::store_u32(rdram, us::scene3d::ram::ball_object.addr, screen_point);
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            t.forward_line() = -100;
            t.presser() = 255;
            t.previous_presser() = 255;
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
                us::position_record(rdram, f.position_record(), "bench").position_index() = static_cast<uint8_t>(i);
            }
        }
        const us::match_figure carrier(rdram, us::ram::match_figures.address_of(9), "bench");
        const us::match_ball b(rdram, us::ram::ball_addr, "bench");
        b.possessor() = carrier.addr();
        b.holder() = carrier.addr();
        b.last_touch() = carrier.addr();
        b.pos_x() = carrier.pos_x();
        b.pos_z() = carrier.pos_z();
    }

    static void possession_update(uint8_t* rdram, recomp_context* ctx) {
        for (uint32_t side = 0; side < us::sides; side++) {
            us::team_record(rdram, us::ram::team_records.address_of(side), "bench").possession() = side == 0 ? 1 : 0;
        }
        ctx->r2 = 1;
    }
    static void team_forward_z(uint8_t* rdram, recomp_context* ctx) {
        const us::team_record t(rdram, static_cast<uint32_t>(ctx->r4), "bench");
        int32_t z = static_cast<int16_t>(ctx->r5);
        z = us::team_side::attacks_plus_z::get(t.match_word()) ? z : -z;
        ctx->r2 = recomp::sext64(static_cast<uint32_t>(z > 509 ? 509 : (z < -509 ? -509 : z)));
    }

    // The outfield figures decide and run through the behaviour step in place of the control
    // step: zone, support and marking behaviours, deciding every frame.
    void give_behaviours() {
        namespace fn = us::match::fn;
        namespace ram = us::match::ram;
        recomp::add_function(static_cast<int32_t>(fn::run_figure_control_step.addr.vram), behaviour_control_step);
        for (uint32_t i = 0; i <= 512; i++) {
            recomp::store_f32(rdram, us::engine::ram::angle_table.addr + 4 * i, static_cast<float>(std::atan(i / 512.0)));
        }
        constexpr double pi = 3.14159265358979323846;
        recomp::store_f64(rdram, us::engine::ram::quadrant_k0.addr, pi / 2);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k1.addr, pi);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k2.addr, pi);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k3.addr, 2 * pi);
        const struct {
            uint8_t code;
            recomp::fn_addr routine;
        } behaviours[] = {{8, fn::take_compressed_zone},       {9, fn::take_formation_zone},
                          {14, fn::take_support_spot_beside_ball}, {17, fn::hold_behind_ball_line_or_zone},
                          {26, fn::mark_assigned_opponent},   {47, fn::take_zone_ahead_of_rear_line}};
        for (const auto& b : behaviours) {
            recomp::store_u32(rdram, ram::behaviour_table.addr + 4 * b.code, b.routine.vram);
        }
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            const us::team_record other(rdram, us::ram::team_records.address_of(1 - side), "bench");
            t.opponent_team() = other.addr();
            t.opponent_figures() = us::ram::match_figures.address_of((1 - side) * us::figures_per_side);
            t.rear_line() = -350;
            t.base_line() = -100;
            t.depth_factor() = 0.7f;
            t.width_factor() = 0.8f;
            t.pull_factor() = 0.5f;
            t.level() = 2;
            t.reference_z() = static_cast<int16_t>(side == 0 ? -509 : 509);
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
                const us::position_record p(rdram, positions + (side * us::pitch_slots + i) * 8, "bench");
                p.depth() = static_cast<int16_t>(-450 + 40 * static_cast<int32_t>(i));
                p.formation_x() = static_cast<int16_t>(60 * static_cast<int32_t>(i % 5) - 120);
                f.position_record() = p.addr();
                f.player() = t.addr() + us::team_record::members_offset + us::team_player::size * i;
                f.behaviour() = behaviours[i % std::size(behaviours)].code;
                f.marked_slot() = static_cast<uint8_t>(i);
                f.full_speed() = 2.28f;
                f.speed() = 1.0f;
                f.action_id() = 20;
            }
        }
    }

    // The control step of a figure no controller drives: its behaviour step, outfield only.
    static void behaviour_control_step(uint8_t* rdram, recomp_context* ctx) {
        const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "bench");
        if (f.slot() != 0) {
            recomp::call<uint32_t>(rdram, ctx, us::match::fn::run_player_behaviour_step, f.addr());
        }
        ctx->r2 = 0;
    }

    static constexpr uint32_t positions = 0x80710000;
    static constexpr uint32_t screen_point = 0x80720000;
    uint8_t* rdram;
    recomp_context ctx;
};

} // namespace bench_support
