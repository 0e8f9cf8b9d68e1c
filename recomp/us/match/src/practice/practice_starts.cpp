// The practice and special-mode starts (section 55): the one-time record set-ups of match modes 3
// and 5, the practice modes 4 and 9 built from side 0's team, and the drill set-ups that decide
// which figures stay on the pitch, where the ball is and which play phase starts.
#include <cstring>

#include "../init/init_access.hpp"
#include "librecomp/memory.hpp"
#include "practice_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match::practice {
namespace {

using init::side_team;

// One-time start marks in `match_setup_flags`.
constexpr uint16_t started_3_5 = 0x2;
constexpr uint16_t started_4 = 0x4;
constexpr uint16_t started_9 = 0x8;
// Drill 3 of mode 4 is the exception to the one-time mark: its start runs again even when
// started_4 is already set.
constexpr uint8_t drill_again = 3;

constexpr uint32_t control_record_bytes = 168;
// Side 1's first figure stands for the last toucher of a practice restart.
constexpr uint32_t side1_first_figure = ::us::ram::match_figures.address_of(figures_per_side);
constexpr uint32_t state_flags_b_start = 0x2040;
constexpr uint8_t practice_formation = 5;
// The two sides carry opposite marks: side 0 has 0x18 set and 0x200 clear, side 1 the reverse.
// practice_sides writes both halves of the rule.
constexpr uint32_t side0_practice = 0x18;
constexpr uint32_t side1_practice = 0x200;
constexpr uint32_t practice_kick_off_side = 0x400;
constexpr uint16_t pass_action = 111;
constexpr uint16_t kicking_drill_action = 125;
// Used as a z coordinate for figures and for the ball, to put them far outside the area where the
// drills take place.
constexpr float off_the_pitch = -10000.0f;

// Section-55 data: the practice formation and player templates, the role masks, the drill spots,
// the offsets by role, the mode 3/5 byte by grid choice and the level flags of the shooting drill.
using ram::formation_template;
using ram::player_template;
constexpr uint32_t player_template_bytes = 56;
using ram::role_mask_bytes;
using ram::free_kick_spots;
using ram::corner_spots;
using ram::own_spot_offsets_0;
using ram::own_spot_offsets_1;
using ram::grid_bytes;
constexpr uint32_t grid_byte_count = 16;
// Grid choices are signed bytes, so the stored 0xFF reads as -1 and skips the range check.
constexpr int8_t no_grid_choice = -1;

using ram::drill_counter;
constexpr uint32_t featured_index_offset = 0x51;

mem_ref<uint16_t> setup_flags(const routine& r) { return scene3d::ram::engine_flag_half(r.rdram()); }
uint8_t drill(const routine& r) { return ram::practice_drill(r.rdram()); }
restart_state state(const routine& r) { return match_state(r); }
void zero(const routine& r, uint32_t addr, uint32_t bytes) { recomp::fill_rdram(r.rdram(), addr, 0, bytes, r.who()); }
mem_ref<uint8_t> option(const routine& r, uint32_t addr) { return r.span<uint8_t>(addr, 1)[0]; }
// The ball-placement mark of the drills (the offside rule stays off while it is set).
void ball_placed(const routine& r, uint16_t v) { ram::offside_rule_off(r.rdram()) = v; }

// Both phase variables are written together. Code that looks at the restart phase would otherwise
// still act on the phase of the preceding restart.
void set_phase(const routine& r, uint8_t phase) {
    kernel::ram::match_scene_mode(r.rdram()) = phase;
    ::us::ram::restart_phase(r.rdram()) = phase;
}

// The options every practice start sets: no offside, no fouls, no substitutions, no second
// controller on side 0, the first period, no HUD mode, no restart slot and clear flag words.
void practice_options(const routine& r) {
    option(r, ram::match_setup_copy_addr) = 0;
    frontend::ram::offside_off_setting(r.rdram()) = 1;
    ram::fouls_off(r.rdram()) = 1;
    option(r, gfx2d::ram::substitution_allowed) = 0;
    r.at(ram::team_control_any, 0) = 0;
    r.at(ram::team_control_first_only, 0) = 0;
    ::us::ram::match_period(r.rdram()) = 0;
    ram::hud_mode(r.rdram()) = 0;
    // Callers zero the restart state record before they set these options. Clearing it afterwards
    // would wipe the slot value written here.
    state(r).restart_control_slot() = init::no_restart_slot;
    state(r).match_flags_a() = 0;
    state(r).match_flags_b() = 0;
}

// Only the practice bits change, and the other bits of match_word survive. A side 0 word of 0x8200
// becomes 0x8018, and a side 1 word of 0x8018 becomes 0x8200.
void practice_sides(const routine& r) {
    ram::control_layout(r.rdram()) = 0;
    engine::ram::clear_direction_side(r.rdram()) = 0;
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    t0.match_word() = (t0.match_word() | side0_practice) & ~side1_practice;
    t1.match_word() = (t1.match_word() & ~side0_practice) | side1_practice;
}

// Bytes are copied one at a time in ascending order, so a destination that starts inside the
// source range would read bytes already overwritten. The callers here pass separate records and
// templates.
void copy_bytes(const routine& r, uint32_t to, uint32_t from, uint32_t n) {
    const mem_span<uint8_t> src = r.span<uint8_t>(from, n);
    const mem_span<uint8_t> dst = r.span<uint8_t>(to, n);
    for (uint32_t k = 0; k < n; k++) {
        dst[k] = src[k].get();
    }
}

// The destination depends on the team's current formation_index, so the index must be set to the
// practice formation before this call. Otherwise the template would overwrite the layout of
// another formation.
void copy_practice_formation(const routine& r, uint32_t side) {
    const team_record t = side_team(r, side);
    copy_bytes(r, t.formation_layout(t.formation_index()), formation_template, formation_position::layout_size);
}

// Only side 1's players are written. In mode 9 they take the template data, while in mode 4 each
// slot k then receives the full record of the player who fills slot k in side 0's lineup, so side
// 1 mirrors side 0's team.
void set_practice_players(const routine& r) {
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const team_player p = t1.member(k);
        copy_bytes(r, p.addr(), player_template, player_template_bytes);
        if (init::match_mode(r) != init::practice_mode_9) {
            copy_bytes(r, p.addr(), t0.member(init::lineup_player(r, t0, k)).addr(), team_player::size);
        }
        // This comes after both copies because they write to the same player record. The value
        // follows the slot on the pitch, not the player copied into it.
        p.keeper_byte() = r.span<uint8_t>(role_mask_bytes + k, 1)[0].get();
    }
}

// The ball record is zeroed first, so a drill's restart spot must be chosen after this call or it
// would be lost. Both practice starts keep that order.
void reset_records_for_practice(const routine& r) {
    zero(r, ::us::ram::ball_addr, match_ball::size);
    zero(r, scene3d::ram::no_control_record, control_record_bytes);
    r.call(scene3d::fn::clear_match_figures);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(scene3d::fn::reset_player_match_attributes);
    set_practice_players(r);
    r.call(scene3d::fn::reset_team_figures);
}

// The common end of a drill spot: its copy, the stoppage side flags, side 1 as the last toucher,
// the play state reset and the ball marked placed, side 1 defending.
void finish_drill_spot(const routine& r) {
    const match_ball b = ball(r);
    b.stoppage_z() = b.restart_z().get();
    b.stoppage_x() = b.restart_x().get();
    r.call(scene3d::fn::set_ball_out_quadrant_flags, int32_t{b.restart_z()}, int32_t{b.restart_x()});
    b.last_touch() = side1_first_figure;
    r.call(fn::reset_play_state);
    ball_placed(r, 1);
    b.conceding_team() = side_team(r, 1).addr();
}

// The low two bits of the counter pick one of four rows, so the spots come in turn. The byte wraps
// without breaking the cycle: 255 gives row 3 and the following 0 gives row 0. The free-kick and
// corner drills share the counter, so one carries on where the other stopped.
uint32_t next_drill_row(const routine& r) {
    const mem_ref<uint8_t> counter = drill_counter(r.rdram());
    const uint32_t row = counter & 3u;
    counter = static_cast<uint8_t>(counter + 1);
    return row;
}

void set_up_free_kick_drill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_free_kick_drill);
    // A row holds three 16-bit values: the signed x base, the z spread and the x spread. Six bytes
    // per row and four rows must match next_drill_row.
    const uint32_t row = free_kick_spots + 6 * next_drill_row(r);
    state(r).stoppage_counter() = 1;
    set_phase(r, 6);
    const int16_t x_base = r.span<int16_t>(row, 1)[0];
    const uint16_t z_spread = r.span<uint16_t>(row + 2, 1)[0];
    const uint16_t x_spread = r.span<uint16_t>(row + 4, 1)[0];
    const match_ball b = ball(r);
    // The z draw comes before the x draw. Swapping them would give other spots from the same
    // random state. A draw of 40 puts restart_z at -344, and a draw of 0 at -304, so the spot is
    // always on the negative half.
    const auto dz = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, uint32_t{z_spread}));
    b.restart_z() = static_cast<int16_t>(-dz - 304);
    const auto dx = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, uint32_t{x_spread}));
    b.restart_x() = static_cast<int16_t>(x_base + dx);
    finish_drill_spot(r);
}

void set_up_corner_drill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_corner_drill);
    // Corner rows are four bytes, z and then x, both signed. Unlike the free kick, the spot has no
    // random part.
    const uint32_t row = corner_spots + 4 * next_drill_row(r);
    state(r).stoppage_counter() = 1;
    const match_ball b = ball(r);
    b.restart_z() = r.span<int16_t>(row, 1)[0].get();
    b.restart_x() = r.span<int16_t>(row + 2, 1)[0].get();
    // The restart phase is latched with the play phase, as the free-kick drill does: at a drill
    // restart it still holds the practice restart (14), and the taking team's set-up, which
    // switches on it, would then name no corner taker and the drill would wait for ever.
    set_phase(r, init::corner_kick);
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    // The direction bits are turned so that side 0 attacks the end where the corner lies. A z of
    // -500 clears the bit for side 0 and sets it for side 1, and a z of 500 does the opposite.
    // Zero counts as the negative end.
    if (b.restart_z() < 1) {
        t0.match_word() &= ~init::plays_towards_plus_z;
        t1.match_word() |= init::plays_towards_plus_z;
    } else {
        t0.match_word() |= init::plays_towards_plus_z;
        t1.match_word() &= ~init::plays_towards_plus_z;
    }
    finish_drill_spot(r);
}

void set_up_free_kick_spot_by_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_free_kick_spot_by_angle);
    set_phase(r, 6);
    state(r).stoppage_counter() = 1;
    // The spot lies on a circle around z -509, x 0. The two angles are about 10 and 350 degrees,
    // so they give the same z and opposite x. At distance 180 the result is z -331 and x 31, or x
    // -31 when foot_trait is 50 or more. At 250 it is z -262 and x 43 or -43.
    const float distance = (level_flag_byte(r) & level_flag::far_spot) != 0 ? 250.0f : 180.0f;
    const float angle = side_team(r, 0).member(1).foot_trait() < 50 ? 0.17453f : 6.1087f;
    const match_ball b = ball(r);
    b.restart_z() = static_cast<int16_t>(trunc_w(distance * r.call<float>(os::fn::cosf, angle) - 509.0f));
    b.restart_x() = static_cast<int16_t>(trunc_w(distance * r.call<float>(os::fn::sinf, angle)));
    finish_drill_spot(r);
}

// A model of 0 means that the figure has none, and then nothing is released.
void release_model(const routine& r, const match_figure& f) {
    if (f.model() != 0) {
        r.call(scene3d::fn::release_model_instance, f.model().get());
    }
}

void remove_figure(const routine& r, const match_figure& f) {
    f.active() = 0;
    release_model(r, f);
}

// Besides the figures, this frees control record 4, the one the other drill set-ups bind to a
// figure of side 1. Without that the record would still count as in use although its side has left
// the pitch.
void remove_side1_figures(const routine& r) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        remove_figure(r, team_figure(r, side_team(r, 1), i));
    }
    const control_record c = r.at(::us::ram::control_records, 4);
    c.in_use() = 0;
    r.span<uint32_t>(c.ground_marker() + 0x28, 1)[0] = 0;
}

// The kept figure is skipped completely, with its model and position untouched. The others become
// inactive, and those with a model are also moved far away, in the figure and in the model data,
// so the two agree.
void remove_side0_figures_except(const routine& r, uint32_t kept) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, side_team(r, 0), i);
        if (i == kept) {
            continue;
        }
        f.active() = 0;
        if (f.model() != 0) {
            r.call(scene3d::fn::release_model_instance, f.model().get());
            f.pos_z() = off_the_pitch;
            r.span<float>(f.model() + 0x58, 1)[0] = off_the_pitch;
        }
    }
}

// Builds the spot from the formation slot and mirrors both axes for the side that plays towards
// minus z. With depth 100, offset 20 and x 30 the result is z -389, x 30 one way and z 389, x -30
// the other. The facing is only returned, 0 or pi, so a caller that wants it must store it.
float place_figure_at_own_spot(const routine& r, const match_figure& f, uint32_t offsets) {
    const position_record slot = r.view<position_record>(f.position_record());
    const int32_t b = slot.depth();
    const int32_t x = slot.formation_x();
    // The low two flag bits of the slot choose one of four 16-bit offsets, so each offset table
    // needs at least four entries.
    const int32_t o = r.span<int16_t>(offsets + 2 * (slot.flags() & 3u), 1)[0];
    const bool plus_z = (team_of(r, f).match_word() & init::plays_towards_plus_z) != 0;
    f.target_z() = static_cast<int16_t>(plus_z ? b + o - 509 : 509 - o - b);
    f.target_x() = static_cast<int16_t>(plus_z ? x : -x);
    // Position and target get the same values, so the figure begins on its spot instead of having
    // to travel there.
    f.pos_z() = float(f.target_z().get());
    f.pos_x() = float(f.target_x().get());
    return plus_z ? 0.0f : pi_f;
}

// Record 0 goes to a figure of side 0 and record 4 to one of side 1 in the set-ups here.
// remove_side1_figures relies on the second number.
void bind_control(const routine& r, uint32_t record, const match_figure& f) {
    r.call(fn::assign_control_during_setup, ::us::ram::control_records.address_of(record), f.addr());
}

void set_up_drill_3_figures(const routine& r) {
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    // The controlled figure depends on the formation: indexes 0 to 14 use figure 2, later ones
    // figure 1. It gets control only if the loop below keeps it on the pitch.
    const uint32_t controlled = t0.formation_index() < 15 ? 2 : 1;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t0, i);
        // Slots with flag 0x2 leave the pitch. The low two bits of the remaining ones are
        // therefore 0 or 1, so side 0 uses just the first two entries of its offset table.
        if ((r.view<position_record>(f.position_record()).flags() & 0x2) != 0) {
            remove_figure(r, f);
            continue;
        }
        f.facing() = place_figure_at_own_spot(r, f, own_spot_offsets_0);
        set_action(r, f, 0);
        r.call(fn::update_object_model_transform, f.addr());
        if (i == controlled) {
            bind_control(r, 0, f);
        }
    }
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t1, i);
        // Side 1 keeps its figures from 6 upwards, and number 7 starts with the ball, the pass
        // action and control record 4. The returned facing is not stored for this side.
        if (i <= 5) {
            remove_figure(r, f);
            continue;
        }
        place_figure_at_own_spot(r, f, own_spot_offsets_1);
        if (i == 7) {
            r.call(fn::give_ball_to_player, f.addr());
            set_action(r, f, pass_action);
            bind_control(r, 4, f);
        } else {
            set_action(r, f, 0);
        }
    }
    // Side 1 has the ball here, so side 0 is entered as the conceding team, the reverse of
    // finish_drill_spot.
    ball(r).conceding_team() = t0.addr();
}

// One shooter of side 0 stands at z 350 with the ball, and one or two figures of side 1 stand at z
// 300, 50 units away from him.
void set_up_mode9_shooting_drill(const routine& r) {
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    const match_figure shooter = team_figure(r, t0, 1);
    shooter.target_z() = 350;
    shooter.target_x() = 0;
    shooter.pos_z() = 350.0f;
    shooter.pos_x() = 0.0f;
    shooter.facing() = pi_f;
    // The neutral action is set first, then the ball is given, and the pass action comes last.
    // Setting action 0 at the end would replace the pass action.
    set_action(r, shooter, 0);
    r.call(fn::give_ball_to_player, shooter.addr());
    set_action(r, shooter, pass_action);
    bind_control(r, 0, shooter);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        if (i != 1) {
            remove_figure(r, team_figure(r, t0, i));
        }
    }
    // Figures 0 to 8 go, which leaves 9 and 10 for the drill. start_practice_drill_mode_9 marks
    // figure 9 by the same number, so the two places must change together.
    for (uint32_t i = 0; i <= 8; i++) {
        remove_figure(r, team_figure(r, t1, i));
    }
    const match_figure runner = team_figure(r, t1, 9);
    const match_figure second = team_figure(r, t1, 10);
    for (const match_figure* f : {&runner, &second}) {
        place_figure_at_own_spot(r, *f, own_spot_offsets_1);
        set_action(r, *f, 0);
    }
    bind_control(r, 4, runner);
    // The drill's own coordinates must follow place_figure_at_own_spot, which writes target and
    // position from the formation and would undo them.
    runner.target_x() = 0;
    // Levels 0 to 3 use one runner, and from level 4 the second joins at x 80. Below that he is
    // inactive and waits at x 1000, but his model is not released here.
    const bool two_runners = record(r).practice_level() > 3;
    second.active() = two_runners ? 1 : 0;
    second.target_x() = two_runners ? 80 : 1000;
    for (const match_figure* f : {&runner, &second}) {
        f->target_z() = 300;
        f->pos_z() = 300.0f;
        f->pos_x() = float(f->target_x().get());
        f->facing() = pi_f;
    }
    ball(r).conceding_team() = t0.addr();
}

void func_8022942C_ovl_4FEC70(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8022942C_ovl_4FEC70);
    // The mark makes this set-up run once: a later call returns before any record is touched.
    if ((setup_flags(r) & started_3_5) != 0) {
        return;
    }
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    if (init::match_mode(r) == init::featured_player_mode) {
        r.call(fn::clear_event_tallies);
        option(r, gfx2d::ram::substitution_allowed) = 1;
        frontend::ram::official_style(rdram) = 0;
        ram::commentary_off(rdram) = 0;
        // The front value is a lineup slot, not a player number. lineup_player turns it into the
        // player's index, and that index is what the tallies store.
        const int8_t slot = engine::ram::slot_list_front_value(rdram);
        r.span<uint8_t>(ram::event_tallies_addr + featured_index_offset, 1)[0] =
            init::lineup_player(r, t0, static_cast<uint32_t>(int32_t{slot}));
    } else {
        frontend::ram::match_options_byte16(rdram) = 3;
    }
    ram::clock_mark_index(rdram) = 14;
    r.call(fn::set_period_end_delay, 0);
    ram::clock_blink_frames(rdram) = 0;
    r.at(ram::team_control_any, 0) = 0;
    r.at(ram::team_control_first_only, 0) = 0;
    // This clear has to come before the grid byte at 0x76, the bit at 0x3E, the restart slot and
    // the stop spot are written, since they live in the same record.
    zero(r, ram::restart_state_addr, restart_state::size);
    setup_flags(r) |= started_3_5;
    // A career's match comes with no entry chosen (the reset's 0xFF): the console reads the byte
    // before the table, as the match-start remark does with the same signed byte.
    const int8_t grid = frontend::ram::grid_choice(rdram);
    if (grid != no_grid_choice) {
        r.require_index(static_cast<uint32_t>(int32_t{grid}), grid_byte_count, "grid choice");
    }
    // The sum is done with signed numbers so that -1 addresses the byte just before the table.
    // Taken as an unsigned byte, 0xFF would point 255 bytes past its start instead.
    r.span<uint8_t>(ram::restart_state_addr + 0x76, 1)[0] =
        r.span<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(grid_bytes) + grid), 1)[0].get();

    r.call(scene3d::fn::clear_flags_8007dbb0_bit0);
    r.call(scene3d::fn::check_setting_below_170);
    r.call(scene3d::fn::resolve_random_team_choices);
    r.call(scene3d::fn::clear_match_figures);
    zero(r, scene3d::ram::no_control_record, control_record_bytes);
    // One random bit, 0x8000, is merged into each team's word: a draw of 0x9234 sets it and 0x1234
    // leaves the word as it was. A bit that is already set stays set.
    t0.match_word() |= r.call<uint32_t>(scene3d::fn::get_random) & 0x8000u;
    state(r).match_flags_a() = 0;
    state(r).match_flags_b() = state_flags_b_start;
    t1.match_word() |= r.call<uint32_t>(scene3d::fn::get_random) & 0x8000u;
    r.call(fn::reset_cue_list_state);
    r.call(fn::shuffle_cue_sets_b);

    state(r).restart_control_slot() = init::no_restart_slot;
    state(r).state_bits() |= 1;
    ::us::ram::restart_phase(rdram) = play_phase(r);
    r.span<uint16_t>(ram::restart_state_addr + 0x3E, 1)[0] |= 1;
    r.call(fn::clear_role_table);

    const match_ball b = ball(r);
    b.last_touch() = side1_first_figure;
    b.stoppage_z() = b.restart_z().get();
    b.stoppage_x() = b.restart_x().get();
    state(r).stop_z() = b.restart_z().get();
    state(r).stop_x() = b.restart_x().get();
    r.call(scene3d::fn::set_ball_out_quadrant_flags, int32_t{b.restart_z()}, int32_t{b.restart_x()});
    r.call(fn::set_restart_spot_for_phase);
    // The stoppage spot is copied a second time because set_restart_spot_for_phase may have moved
    // the restart spot. The stop_z and stop_x values taken earlier are not refreshed here.
    b.stoppage_z() = b.restart_z().get();
    b.stoppage_x() = b.restart_x().get();

    r.call(fn::set_random_team_countdown, t0.addr());
    r.call(fn::set_random_team_countdown, t1.addr());
    ball_placed(r, 0);
    r.call(scene3d::fn::init_team_for_match, t0.addr(), 0);
    r.call(scene3d::fn::init_team_for_match, t1.addr(), 1);
    r.call(fn::reset_team_player_bytes);
    // The phase is read after both teams are initialised. Phases 2 and 4 mark the ball as placed,
    // over the 0 written above, and the play state is reset for 2 to 6 and 9.
    const uint8_t phase = play_phase(r);
    if (phase == 2 || phase == 4) {
        ball_placed(r, 1);
    }
    if (phase == 2 || phase == 3 || phase == 4 || phase == 5 || phase == 6 || phase == 9) {
        r.call(fn::reset_play_state);
    }
}

void clear_role_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_role_table);
    zero(r, init::role_table, init::role_table_bytes);
}

void start_practice_mode_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_practice_mode_4);
    // A second call does nothing for drills other than 3. For drill 3 the whole start runs again,
    // including the clearing of the restart state.
    if ((setup_flags(r) & started_4) != 0 && drill(r) != drill_again) {
        return;
    }
    zero(r, ram::restart_state_addr, restart_state::size);
    setup_flags(r) |= started_4;
    r.call(scene3d::fn::clear_flags_8007dbb0_bit0);
    r.call(scene3d::fn::check_setting_below_170);
    r.call(kernel::fn::set_byte_800c1395, 0);
    practice_options(r);
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    // The index is set before copy_practice_formation, which uses it to find the layout to
    // overwrite. Only side 1 takes the practice formation in this mode, and side 0 keeps its own.
    t1.formation_index() = practice_formation;
    t1.byte(0xE40) = 0;
    t1.team_id() = t0.team_id().get();
    copy_practice_formation(r, 1);
    practice_sides(r);
    reset_records_for_practice(r);
    // The free-kick and corner set-ups choose the phase themselves, while the other two drills
    // begin with a kick-off. Drill 3 is the one that raises the computer level, to 4. This switch
    // follows the reset, which clears the ball record that the spots are written to.
    switch (drill(r)) {
    case 1:
        init::computer_level_option(rdram) = 0;
        r.call(fn::set_up_free_kick_drill);
        break;
    case 2:
        init::computer_level_option(rdram) = 0;
        r.call(fn::set_up_corner_drill);
        break;
    case 3:
        init::computer_level_option(rdram) = 4;
        set_phase(r, init::kick_off);
        break;
    case 0:
        init::computer_level_option(rdram) = 0;
        set_phase(r, init::kick_off);
        t1.match_word() |= practice_kick_off_side;
        break;
    default:
        break;
    }
}

void start_practice_mode_9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_practice_mode_9);
    // Mode 9 has no drill that repeats its start, so the mark alone decides.
    if ((setup_flags(r) & started_9) != 0) {
        return;
    }
    zero(r, ram::restart_state_addr, restart_state::size);
    setup_flags(r) |= started_9;
    r.call(kernel::fn::set_byte_800c1395, 0);
    r.call(engine::fn::reset_team_orders);
    if (drill(r) == 2) {
        ram::camera_view_setting(rdram) = 1;
    }
    r.call(scene3d::fn::clear_flags_8007dbb0_bit0);
    r.call(scene3d::fn::check_setting_below_170);
    r.call(scene3d::fn::reset_player_match_attributes);
    practice_options(r);
    frontend::ram::official_style(rdram) = 0;
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    // Both sides get the practice formation here, unlike mode 4. The indexes must be in place
    // before the two formation copies below.
    for (const team_record* t : {&t0, &t1}) {
        t->formation_index() = practice_formation;
        t->byte(0xE40) = 0;
    }
    t1.team_id() = t0.team_id().get();
    copy_practice_formation(r, 0);
    copy_practice_formation(r, 1);
    for (const team_record* t : {&t0, &t1}) {
        t->byte(0xE01) = 1;
        t->tactic_code() = 0;
        t->team_mode() = 0;
    }
    practice_sides(r);
    reset_records_for_practice(r);
    switch (drill(r)) {
    case 1:
        init::computer_level_option(rdram) = 0;
        set_phase(r, init::kick_off);
        break;
    case 2:
        init::computer_level_option(rdram) = 0;
        set_phase(r, init::kick_off);
        t1.match_word() |= practice_kick_off_side;
        break;
    case 0:
        init::computer_level_option(rdram) = 0;
        // This call sets phase 6 and the ball's spot, so no kick-off phase is written for drill 0.
        r.call(fn::set_up_free_kick_spot_by_angle);
        t0.byte(0xE43) = 1;
        t1.match_word() |= practice_kick_off_side;
        break;
    default:
        break;
    }
}

// Works on figures that already exist, removing, placing or binding them, while
// start_practice_mode_4 prepares the records and the phase.
void start_practice_drill_mode_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_practice_drill_mode_4);
    const mem_ref<uint32_t> flags_a = ram::match_state_flags(rdram);
    switch (drill(r)) {
    case 1:
    case 2:
        flags_a |= 0x400u;
        init::computer_level_option(rdram) = 0;
        // Both drills share the flag and the level, and only the last call differs: drill 1 marks
        // the event with its spot zone, drill 2 sets the camera.
        r.call(drill(r) == 1 ? fn::mark_event_10_with_spot_zone : fn::set_camera_for_spot);
        break;
    case 3:
        init::computer_level_option(rdram) = 4;
        flags_a |= 0x1000000u;
        set_up_drill_3_figures(r);
        break;
    case 0:
        init::computer_level_option(rdram) = 0;
        remove_side1_figures(r);
        side_team(r, 1).last_line() = -509;
        // start_practice_mode_4 sets the same bit, but for drill 0 it returns early once its mark
        // is set, so the bit is also written here.
        side_team(r, 1).match_word() |= practice_kick_off_side;
        flags_a |= 0x200u;
        break;
    default:
        break;
    }
}

void start_practice_drill_mode_9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_practice_drill_mode_9);
    const practice_record p = record(r);
    switch (drill(r)) {
    case 1:
        // The random part runs from 0 to 59, so the countdown starts between 120 and 179.
        p.event_countdown() = static_cast<int16_t>(120 + r.call<uint32_t>(scene3d::fn::get_random_below, 60u));
        // At the HUD's 30 ticks per second, 600 is a 20-second drill. Drill 2 below gets 1800, one
        // minute, which the timer shows as 1:00.
        p.time_left() = 600;
        set_up_mode9_shooting_drill(r);
        // Figure 9 of side 1 is the runner that the set-up has just placed. It is stored before
        // the ring is created.
        p.marked_figure() = team_figure(r, side_team(r, 1), 9).addr();
        r.call(fn::create_marking_ring);
        break;
    case 2: {
        remove_side1_figures(r);
        // Figure 0 stays for the target drill and receives the kicking action below, whereas drill
        // 0 keeps figure 1, the player whose foot_trait chose the side of the free kick.
        remove_side0_figures_except(r, 0);
        r.call(fn::create_kick_targets);
        p.lit_target() = -1;
        p.time_left() = 1800;
        // No loose ball belongs on the pitch at the start of this drill, so both the ball record
        // and its scene object are moved away. Changing one alone would leave the two at different
        // places.
        ball(r).pos_z() = off_the_pitch;
        r.span<float>(scene3d::ram::ball_object(rdram) + 0x08, 1)[0] = off_the_pitch;
        set_action(r, team_figure(r, side_team(r, 0), 0), kicking_drill_action);
        break;
    }
    case 0:
        remove_side1_figures(r);
        remove_side0_figures_except(r, 1);
        ram::match_state_flags(rdram) |= 0x400u;
        r.call(fn::mark_event_10_with_spot_zone);
        r.call(fn::create_target_board);
        // The board has to be created before it can be placed, and the wall of dummies is added
        // only when the level's flags ask for it.
        r.call(fn::place_target_board);
        if ((level_flag_byte(r) & level_flag::wall_of_dummies) != 0) {
            r.call(fn::create_free_kick_wall);
        }
        // Clears bits 2, 4 and 5 and keeps the rest: 0x3F becomes 0x0B. The cast is needed because
        // ~ works on an int and gives a value wider than the 16-bit field.
        p.practice_flags() &= static_cast<uint16_t>(~0x34u);
        break;
    default:
        break;
    }
}

} // namespace

routine_table practice_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_8022942C_ovl_4FEC70),    US_ROUTINE(clear_role_table),
        US_ROUTINE(start_practice_mode_4),       US_ROUTINE(start_practice_mode_9),
        US_ROUTINE(start_practice_drill_mode_4), US_ROUTINE(start_practice_drill_mode_9),
        US_ROUTINE(set_up_free_kick_drill),      US_ROUTINE(set_up_corner_drill),
        US_ROUTINE(set_up_free_kick_spot_by_angle),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::practice
