// The pre-match scene's teams, ball and figures (section 3): the one-off set-up of the match
// records, the walk-out line-up in a shuffled order behind the captain, the per-frame step of the
// walking figures and their walk routines, the formation places with the captains at the centre
// spot, and the idle animations during the toss.
#include "us_match/routines.hpp"

#include "../init/centre_circle.hpp"
#include "../match_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine_table.hpp"

namespace us::match {
namespace {

namespace s3fn = s3::fn;
namespace s3ram = s3::ram;

// Figures go through stages here: init_prematch_state fills the records and parks the players,
// line_up_teams puts them in the walk-out lines, and place_teams_in_formation moves them to their
// places for the toss. In between, step_prematch_figures runs each active figure's behaviour and
// action handler once per frame. The walk routine keeps its progress in action_step.
// build_lineup_order writes the order table that line_up_teams and find_lineup_slot read, so it
// has to run before either uses it. Figure +0xCC is a delay counter during the walk and a float
// facing in the formation.
constexpr uint32_t prematch_section = 3;
constexpr uint32_t sides = 2;
constexpr float half_pi = 1.5707964f;
constexpr float three_half_pi = 4.712389f;

// Team flags (+0xEA8): the side's line and walk targets on the negative z side; its captain at
// z = -20 at the toss.
constexpr uint32_t line_on_minus_z = 0x8;
constexpr uint32_t captain_on_minus_z = 0x1;
// Figure +0xC0: the model drives the position; figure +0xE6: the action dispatcher reported work.
constexpr uint32_t model_drives_position = 0x40;
constexpr uint16_t dispatcher_worked = 0x8;
// Model flags (+0x74).
constexpr uint32_t model_flag_0 = 0x1;
constexpr uint32_t model_flag_8 = 0x8;
constexpr uint32_t animation_ended = 1;

// The line-up: from x = 300 every 35 along z = +-10, walking action 131 with animation 27 after a
// delay of 1-10 frames.
constexpr float line_first_x = 300.0f, line_spacing = 35.0f, line_z = 10.0f;
constexpr uint16_t line_look_mode = 4;
constexpr uint16_t walk_out_action = 131;
constexpr uint16_t standing_action = 3;
constexpr uint32_t delay_draw_bound = 10;
// The walk: speed 0.65 plus up to 0.05 by the figure; stop within 4 of the line's point, turn to
// face +x by 6 degrees a frame.
constexpr float walk_speed = 0.65f, walk_speed_spread = 0.05f;
constexpr float walk_arrival = 4.0f;
constexpr float walk_turn_step = 0.10471976f;
constexpr uint32_t walk_animation = 27, walk_animation_alt = 29;
constexpr uint32_t stand_animation = 551, stand_animation_alt = 143;
constexpr uint8_t walking_scene_state = 3;
// The walk targets: a figure still beyond x = 150 keeps its line, a nearer one heads for a point
// 23 + 10 per place in the order from the line (shrinking from x = 100 to 150).
constexpr float target_far_x = 150.0f, target_near_x = 100.0f, target_shrink = 0.02f;
constexpr int32_t target_base_z = 23;
constexpr uint32_t target_place_spacing = 10;
// The toss: captains at the centre spot.
constexpr float captain_z = 20.0f;
constexpr uint8_t formation_scene_mode = 1;
constexpr uint8_t prematch_scene_mode = 17;
constexpr float parked_height = 2000.0f;

team_record side_team(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }
bool active(const match_figure& f) { return f.active() != 0; }

// The side's eleven players that are active, in index order.
template <typename Visit>
void each_active_player(const routine& r, uint32_t side, Visit&& visit) {
    const team_record t = side_team(r, side);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if (active(f)) {
            visit(f);
        }
    }
}

match_model model_of(const routine& r, const match_figure& f) { return r.view<match_model>(f.model()); }
// The result runs from 0 to n - 1, which lets idle_animation use it directly as a table index.
uint32_t random_below(const routine& r, uint32_t n) { return r.call(scene3d::fn::get_random_below, n); }
void update_transform(const routine& r, const match_figure& f) { r.call(fn::update_object_model_transform, f.addr()); }
void animate(const routine& r, const match_figure& f, uint32_t id) { r.call(fn::set_animation, f.addr(), id); }
uint16_t idle_animation(const routine& r) { return r.at(s3ram::idle_animations, random_below(r, s3ram::idle_animations.count)); }
// This halfword shares its bytes with the float that place_teams_in_formation stores at +0xCC, so
// the two uses must not overlap in time.
mem_ref<uint16_t> delay_counter(const routine& r, const match_figure& f) { return figure_u16(r, f, 0xCC); }
// Zero means the plain walk and stand; another value selects the alternative animations.
mem_ref<int16_t> walk_style(const routine& r, const match_figure& f) { return figure_s16(r, f, 0xCE); }
// Model flag 0x10, set through the function lookup.
void model_flag_0x10(const routine& r, const match_figure& f, bool on) {
    r.call(on ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
}
uint8_t scene_state(const routine& r) { return r.view<game_state>(game_state_addr).scene_index(4); }
mem_ref<uint8_t> lineup_entry(const routine& r, uint32_t side, uint32_t k) {
    r.require_index(side, sides, "side");
    // One flat table holds both sides, pitch_slots entries each: with eleven slots, side 1 and
    // place 2 is entry 13.
    return r.at(s3ram::lineup_order, side * pitch_slots + k);
}

void init_prematch_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_prematch_state);
    // Bit 0 stays clear while the records are rebuilt and is set again near the end, after the
    // officials are set up.
    scene3d::ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~1u);
    r.call(scene3d::fn::check_setting_below_170);
    r.call(scene3d::fn::resolve_random_team_choices);
    r.call(scene3d::fn::clear_three_state_blocks);
    // Names the first match figure as the ball's holder by its address, before the figure records
    // are cleared.
    r.call(fn::give_ball_to_player, ::us::ram::match_figures.addr);
    r.call(scene3d::fn::clear_match_figures);
    r.call(fn::reset_team_player_bytes);
    r.call(scene3d::fn::reset_team_flag_words);
    ram::match_state_flags(rdram) = 0x80000u;
    ram::match_state_flags_b(rdram) = 0x100u;
    r.call(scene3d::fn::zero_fill_bytes, ram::pass_samples, 1628u);
    r.call(scene3d::fn::zero_fill_bytes, scene3d::ram::no_control_record, 168u);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    scene3d::ram::instance_control(rdram) &= ~2u;
    r.call(fn::clear_phase_control_halfword);
    r.call(fn::reset_match_ball_state);
    r.call(scene3d::fn::reset_team_figures);
    // The figures are filled from the player data only after the resets above; in the other order
    // the resets would wipe the result.
    r.call(fn::init_team_figures_from_players);
    r.call(kernel::fn::assign_markers_both_teams);
    r.call(kernel::fn::count_players_by_role);
    r.call(fn::compute_team_scale_factors);
    r.call(fn::clear_control_record_state);
    ram::stoppage_counter(rdram) = 0;
    // The masks drop chosen bits and keep the others. The starting values given above pass
    // through: 0x80000 is kept by this mask and 0x100 by the next, which clears bits 0, 9 and 10.
    ram::match_state_flags(rdram) &= 0x815DD7D2u;
    ram::match_state_flags_b(rdram) &= 0xFFFFF9FEu;
    r.call(fn::init_team_match_state);
    r.call(fn::run_match_figure_handlers);
    r.call(fn::set_up_prematch_officials);
    scene3d::ram::engine_flag_half(rdram) |= 1u;
    // Parking visits active figures only, so it has to follow the steps that fill the figure
    // records.
    r.call(s3fn::park_team_figures);
    r.call(fn::create_deferred_scene_objects);
    r.call(fn::request_deferred_scene_objects);
    kernel::ram::match_scene_mode(rdram) = prematch_scene_mode;
    kernel::ram::global_flags(rdram) |= 0x8u;
    r.call(fn::load_figure_textures_once);
    r.call(gfx2d::fn::init_rumble_records);
    r.call(fn::reset_cue_list_state);
    r.call(fn::refresh_team_list_nodes, 30, 30, 30);
    r.call(fn::select_image_offset_by_mode);
}

void park_team_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::park_team_figures);
    for (uint32_t side = 0; side < sides; side++) {
        each_active_player(r, side, [&](const match_figure& f) {
            // Only the height changes; line_up_teams brings the figures back by setting y to 0.
            f.pos_y() = parked_height;
            update_transform(r, f);
        });
    }
}

void clear_team_model_flag_bit0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::clear_team_model_flag_bit0);
    for (uint32_t side = 0; side < sides; side++) {
        each_active_player(r, side, [&](const match_figure& f) { model_of(r, f).flags() &= ~model_flag_0; });
    }
}

void exchange_entries(const routine& r, uint32_t side, uint32_t a, uint32_t b) {
    // The first entry is kept in a local before it is overwritten. Exchanging a place with itself
    // changes nothing, which both the captain's swap and the shuffle rely on.
    const uint8_t kept = lineup_entry(r, side, a);
    lineup_entry(r, side, a) = lineup_entry(r, side, b).get();
    lineup_entry(r, side, b) = kept;
}

// The side's active players in walking order: the captain first, the others shuffled by one
// draw per place. The captain changes places with the first entry, which keeps every active
// player in the order when figure 0 is not on the pitch.
void build_lineup_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::build_lineup_order);
    const uint32_t side = r.arg<uint32_t>();
    const team_record t = side_team(r, side);
    const uint8_t captain = t.designated_slot_4();
    uint32_t count = 0;
    // Stays 0 when the captain is not active, so the exchange below leaves the order as it is.
    uint32_t captain_place = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if (!active(team_figure(r, t, i))) {
            continue;
        }
        if (i == captain) {
            captain_place = count;
        }
        // Inactive players leave no gap: with figure 0 missing, figure 1 takes place 0. Places
        // from count onwards are not written and keep their old bytes.
        lineup_entry(r, side, count++) = static_cast<uint8_t>(i);
    }
    // With all eleven active and captain 4, the list starts 4, 1, 2, 3, 0, 5.
    exchange_entries(r, side, 0, captain_place);
    for (uint32_t k = 1; k < count; k++) {
        // Each place takes one of the entries from itself to the end. With 11 players, place 1
        // draws 0 to 9 and so picks places 1 to 10. The last place still makes a draw, although it
        // can only pick itself; removing it would shift later random numbers.
        exchange_entries(r, side, k, k + random_below(r, count - k));
    }
    r.ret(count);
}

void line_up_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::line_up_teams);
    for (uint32_t side = 0; side < sides; side++) {
        const uint32_t count = r.call(s3fn::build_lineup_order, side);
        // The bound is one above the number of slots because a length of 11 is valid, and so is 0,
        // which skips the loop below.
        r.require_index(count, pitch_slots + 1, "line-up length");
        const team_record t = side_team(r, side);
        const float z = (t.match_word() & line_on_minus_z) != 0 ? -line_z : line_z;
        float x = line_first_x;
        for (uint32_t j = 0; j < count; j++) {
            const match_figure f = listed_figure(r, t, lineup_entry(r, side, j));
            f.pos_x() = x;
            // Place 0 stands at x = 300, place 1 at 335 and place 10 at 650, so the captain is
            // nearest the centre.
            x += line_spacing;
            f.pos_z() = z;
            f.pos_y() = 0.0f;
            f.look_mode() = line_look_mode;
            f.direction() = half_pi;
            r.call(fn::set_player_action_record, f.addr(), ram::walk_out_record);
            set_action(r, f, walk_out_action);
            animate(r, f, walk_animation);
            // The +1 matters: the counter is lowered before it is tested, so a start of 0 would
            // wrap to 65535 and hold the figure for 65536 calls.
            delay_counter(r, f) = static_cast<uint16_t>(random_below(r, delay_draw_bound) + 1);
            update_transform(r, f);
        }
    }
}

void step_prematch_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::step_prematch_figures);
    // Drawn once per frame, before the loop, so every figure stepped in the frame finds the same
    // value.
    ram::step_random(rdram) = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    for (uint32_t k = 0; k < match_figure_count; k++) {
        const match_figure f = r.at(::us::ram::match_figures, k);
        if (!active(f)) {
            continue;
        }
        // The bit is cleared and set again before the action handler runs, so the handler sees
        // this frame's result and not the last one's.
        f.control_flags() &= static_cast<uint16_t>(~dispatcher_worked);
        if (r.call(fn::run_player_behaviour_step, f.addr()) != 0) {
            f.control_flags() |= dispatcher_worked;
        }
        call_action_handler(r, f);
        r.call(fn::clear_model_flag_8_unless_holder, f.addr());
        r.call(fn::reset_figure_frame_flags, f.addr());
        r.call(fn::update_figure_screen_position, f.addr());
        // Done after the behaviour and action steps, so the model gets the position and facing
        // they have just written.
        update_transform(r, f);
    }
    r.call(fn::update_officials_in_prematch);
    // The camera's fixed framing of the walk.
    const match_camera cam = match_camera::at(rdram, r.who());
    cam.follow_z() = 0.0f;
    cam.focus_z() = 0.0f;
    cam.follow_x() = 150.0f;
    cam.focus_x() = 150.0f;
    cam.distance() = 500.0f;
    cam.pitch() = 7.0f;
    cam.base_yaw() = 180.0f;
}

// A lined-up figure's walk: wait for the line-up, turn to walk, walk to its point, turn to face
// +x and stand.
void func_801F0BE8_ovl_29A360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::func_801F0BE8_ovl_29A360);
    const match_figure f = r.arg<match_figure>();
    const bool plain = walk_style(r, f) == 0;
    switch (f.action_step()) {
    case 0:
        // Figures wait in step 0 until the scene reaches its walking state; nothing else in the
        // record changes until then.
        if (scene_state(r) != walking_scene_state) {
            return;
        }
        // A fresh draw replaces the counter's old value, so the figures set off 1 to 10 frames
        // after the scene state changes.
        delay_counter(r, f) = static_cast<uint16_t>(random_below(r, delay_draw_bound) + 1);
        f.pos_y() = 0.0f;
        // Opposite to the +x facing they end with: the line starts at x = 300 and they walk
        // towards x = 0.
        f.facing() = three_half_pi;
        f.action_step() = 1;
        model_flag_0x10(r, f, random_below(r, 2) != 0);
        return;
    case 1: {
        const uint16_t left = static_cast<uint16_t>(delay_counter(r, f) - 1);
        delay_counter(r, f) = left;
        if (left != 0) {
            return;
        }
        if (plain) {
            animate(r, f, walk_animation);
        } else {
            animate(r, f, walk_animation_alt);
            model_of(r, f).flags() |= model_flag_8;
        }
        const float speed = r.call<float>(fn::get_player_cycle_fraction, f.addr(), walk_speed_spread) + walk_speed;
        // The velocity is set once, from the heading of step 0, and step 2 only applies it. The
        // target worked out there measures arrival and does not steer.
        r.call(fn::set_velocity_from_heading, f.addr(), speed, f.facing().get());
        f.action_step() = 2;
        return;
    }
    case 2:
        r.call(fn::apply_horizontal_velocity, f.addr());
        f.target_x() = 0;
        // The target takes the figure's own z, cut to a whole number, so the distance is
        // practically that to x = 0. At about 0.7 a frame the figure cannot jump over the arrival
        // range of 4.
        f.target_z() = static_cast<int16_t>(trunc_w(f.pos_z().get()));
        r.call(fn::update_player_target_bearing, f.addr());
        if (f.target_distance() < walk_arrival) {
            f.action_step() = 3;
        }
        return;
    case 3:
        // The facing is passed by address and turned in place. From three_half_pi to half_pi is
        // half a turn, about 30 frames at this step.
        if (r.call(fn::turn_angle_towards, half_pi, walk_turn_step, f.facing().addr()) != 0) {
            // Step 4 has no case, so from here on the routine returns at once and the stand
            // animation is left alone.
            f.action_step() = 4;
            animate(r, f, plain ? stand_animation : stand_animation_alt);
        }
        return;
    default:
        return;
    }
}

void start_action_after_delay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::start_action_after_delay);
    const match_figure f = r.arg<match_figure>();
    // Lowered before the test, so a counter of 1 starts the action on this very call.
    const uint16_t left = static_cast<uint16_t>(delay_counter(r, f) - 1);
    delay_counter(r, f) = left;
    if (left != 0) {
        return;
    }
    set_action(r, f, standing_action);
    // Odd slots get the flag and even ones lose it: a fixed split, where the walk routine uses a
    // random draw.
    model_flag_0x10(r, f, (f.slot() & 1u) != 0);
}

void find_lineup_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::find_lineup_slot);
    const match_figure f = r.arg<match_figure>();
    const uint32_t side = team_of(r, f).side_index();
    uint32_t k = 0;
    // Searches all the slots, including places beyond the active count. A figure that is not found
    // returns pitch_slots, so a caller using the result as an index has to check it.
    while (k < pitch_slots && lineup_entry(r, side, k) != f.slot()) {
        k++;
    }
    r.ret(k);
}

void set_walk_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::set_walk_target);
    const match_figure f = r.arg<match_figure>();
    const uint32_t place = r.call(s3fn::find_lineup_slot, f.addr());
    f.target_x() = 0;
    const float x = f.pos_x();
    // Far out the figure heads straight along its own line, and its place in the order does not
    // matter yet.
    if (x >= target_far_x) {
        f.target_z() = static_cast<int16_t>(trunc_w(f.pos_z().get()));
        return;
    }
    float d = static_cast<float>(target_place_spacing * place);
    if (x > target_near_x) {
        // The factor falls from 1 at x = 100 to 0 at x = 150, so the spread grows smoothly as the
        // figure comes in. For place 3 the spread is 30: at x = 125 it is 30 * 25 * 0.02 = 15,
        // which gives z = 38, and from x = 100 inwards z is 53.
        d = d * (target_far_x - x) * target_shrink;
    }
    int32_t z = trunc_w(d) + target_base_z;
    if ((team_of(r, f).match_word() & line_on_minus_z) != 0) {
        // Mirrors the target for the side on the negative line: 38 becomes -38.
        z = -z;
    }
    f.target_z() = static_cast<int16_t>(z);
}

void place_teams_in_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::place_teams_in_formation);
    kernel::ram::match_scene_mode(rdram) = formation_scene_mode;
    for (uint32_t side = 0; side < sides; side++) {
        each_active_player(r, side, [&](const match_figure& f) {
            // Cleared before the new position is written, so that the model's motion does not go
            // on driving the figure from its old place.
            f.flags_c0() &= ~model_drives_position;
            const float facing = r.call<float>(fn::set_player_formation_target, f.addr(), side);
            // The formation facing is only kept here for the captain, who takes it below; the
            // other figures are turned towards the centre spot instead.
            r.span<float>(f.addr() + 0xCC, 1)[0] = facing;
            const float z = static_cast<float>(f.target_z().get());
            const float x = static_cast<float>(f.target_x().get());
            f.pos_z() = z;
            f.pos_x() = x;
            // Stack room for the distance that the call returns through a pointer. The value is
            // not read; the push below gets the squared distance instead, for example 900 + 1600 =
            // 2500 at x = 30, z = 40.
            const recomp::StackFrame local(ctx, 8);
            f.facing() = r.call<float>(fn::get_angle_and_distance_to_point, z, x, 0.0f, 0.0f, local.addr());
            animate(r, f, idle_animation(r));
            // Must come before the transform update, so that a figure moved out of the circle is
            // also drawn there.
            r.call(s3fn::push_out_of_centre_circle, f.addr(), x * x + z * z);
            update_transform(r, f);
        });
        const team_record t = side_team(r, side);
        // The captain has already been through the loop like the others; this replaces his
        // position, animation and facing. He is not pushed out of the circle again, which leaves
        // him 20 units from the centre spot.
        const match_figure c = listed_figure(r, t, t.designated_slot_4());
        c.pos_x() = 0.0f;
        c.pos_z() = (t.match_word() & captain_on_minus_z) != 0 ? -captain_z : captain_z;
        animate(r, c, r.at(s3ram::captain_toss_animations, side));
        // Reads back the facing the loop stored for this figure, so the loop has to run first.
        c.facing() = r.span<float>(c.addr() + 0xCC, 1)[0].get();
        update_transform(r, c);
    }
}

void pick_idle_animations(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3fn::pick_idle_animations);
    for (uint32_t side = 0; side < sides; side++) {
        each_active_player(r, side, [&](const match_figure& f) {
            // Only a finished animation is replaced, so the figures change at different times and
            // a running one is not cut short.
            if (model_of(r, f).status() == animation_ended) {
                animate(r, f, idle_animation(r));
            }
        });
    }
}

} // namespace

routine_table prematch_figure_routines() {
    // The centre circle entry is written out in full because its body is a shared template,
    // instantiated here with this section's own function constant.
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_prematch_state),
        US_SECTION_ROUTINE(s3, park_team_figures),
        US_SECTION_ROUTINE(s3, build_lineup_order),
        US_SECTION_ROUTINE(s3, line_up_teams),
        US_SECTION_ROUTINE(s3, step_prematch_figures),
        US_SECTION_ROUTINE(s3, clear_team_model_flag_bit0),
        US_SECTION_ROUTINE(s3, place_teams_in_formation),
        ::us::routine_entry{s3fn::push_out_of_centre_circle.addr.vram, &push_out_of_centre<s3fn::push_out_of_centre_circle>,
                            s3fn::push_out_of_centre_circle.name},
        US_SECTION_ROUTINE(s3, pick_idle_animations),
        US_SECTION_ROUTINE(s3, func_801F0BE8_ovl_29A360),
        US_SECTION_ROUTINE(s3, start_action_after_delay),
        US_SECTION_ROUTINE(s3, set_walk_target),
        US_SECTION_ROUTINE(s3, find_lineup_slot),
    };
    return {prematch_section, table};
}

} // namespace us::match
