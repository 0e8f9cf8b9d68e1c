// The start of the foul scene: the first official at his point, the offender before him with
// the reaction the foul decision chose, the offender's team-mates gathered, the other figures
// cleared from the fouled player, and the view point.
#include "us_match/routines.hpp"

#include "restart_access.hpp"

namespace us::match {
namespace {

using namespace team;

// Lays out the figures for the moment after a foul, working from a gathering point kept per team
// as two 16-bit values, z first and x second. start_foul_scene has that point written, lets the
// view point step move it, and only then stands the referee, the offender and his team-mates
// around it. start_foul_scene_at_fouled_figure puts the point on the fouled player himself. Both
// can end in fouled_figure_reaction, which chooses how he reacts. An angle of 0 looks along +z, so
// cosines go with z and sines with x.
constexpr uint32_t view_beside_fouled = 0x4000000;  // match flags A
constexpr uint32_t scene_flag_b = 0x80;             // match flags B
constexpr uint32_t fouled_stays_down = 0x1000;      // team +0xEA4 of the fouled player's team
constexpr uint16_t only_commentary = 0x80;          // foul flags
constexpr uint16_t placement_signal = 0x40;         // record signals
using ram::beside_offender_record;
using ram::gathering_record_a;
using ram::gathering_record_b;
constexpr uint32_t foul_cue = 942;
constexpr uint16_t move_to_target = 3;
constexpr float clear_radius = 80.0f;
constexpr float target_clear_radius = 160.0f;
constexpr uint8_t cleared_behaviour = 30;
constexpr uint16_t cleared_look = 7;

team_record fault_team(const routine& r) { return r.view<team_record>(ball(r).conceding_team()); }
// Ten units along z toward the middle of the pitch: 300 becomes 290 and -300 becomes -290. Exactly
// 0 takes the second case and becomes 10.
float side_step(float z) { return z > 0.0f ? z - 10.0f : z + 10.0f; }

void place(const routine& r, const match_figure& f, float z, float x, float facing) {
    f.pos_z() = z;
    f.pos_x() = x;
    f.facing() = facing;
    r.call(fn::update_object_model_transform, f.addr());
}

// Measures from the restart point and not from the offender, so moving the offender beforehand
// does not change the answer. Slot 0 is left out by starting at 1, a tie keeps the lower slot, and
// the result is 0 when nobody is nearer than 3000 units.
void find_nearest_fault_team_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nearest_fault_team_player);
    const team_record t = fault_team(r);
    const match_ball b = ball(r);
    const float sz = b.restart_z();
    const float sx = b.restart_x();
    float best = 3000.0f;
    uint32_t found = 0;
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() == 0 || f.addr() == restart(r).offender()) {
            continue;
        }
        const float dz = f.pos_z() - sz;
        const float dx = f.pos_x() - sx;
        const float d = std::sqrt(dz * dz + dx * dx);
        if (d < best) {
            best = d;
            found = f.addr();
        }
    }
    r.ret(found);
}

// Takes the first fit in slot order, not the nearest. A figure that carries an action record is
// passed over, which is how players already named for the scene stay out of the search; 0 means
// nobody is left.
void find_free_fault_team_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_free_fault_team_player);
    const team_record t = fault_team(r);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() != 0 && f.slot() != 0 && f.action_record() == 0 && f.addr() != restart(r).offender()) {
            r.ret(f.addr());
            return;
        }
    }
    r.ret(uint32_t{0});
}

void set_view_point_beside_fouled_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_view_point_beside_fouled_figure);
    // With the flag clear neither point is written, and start_foul_scene goes on with the
    // gathering point as it stood before this call.
    if ((restart(r).match_flags_a() & view_beside_fouled) == 0) {
        return;
    }
    const match_figure v = fouled(r);
    const int16_t vz = trunc16(side_step(v.pos_z()));
    const int16_t vx = trunc16(v.pos_x() - 20.0f);
    ram::view_point_z(rdram) = vz;
    ram::view_point_x(rdram) = vx;
    const float view = ram::view_angle(rdram);
    const mem_span<int16_t> p = gathering_point(r, team_of(r, offender(r)));
    // The gathering point lies 10 units behind the view point, against the view angle. A fouled
    // player at z 300, x 100 gives the view point 290, 80, and with a view angle of 0 the
    // gathering point 280, 80.
    p[0] = trunc16(static_cast<float>(vz) - 10.0f * console_cos(r, view));
    p[1] = trunc16(static_cast<float>(vx) - 10.0f * console_sin(r, view));
}

void is_fouled_figure_in_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_fouled_figure_in_box);
    const match_figure v = fouled(r);
    // Absolute values make one test serve both ends of the pitch, and the limits count as inside:
    // x 330 with z -430 is in, x 331 is out.
    r.ret(uint32_t{std::fabs(v.pos_x()) <= 330.0f && std::fabs(v.pos_z()) <= 430.0f});
}

// A point pushed past a touch or goal line comes back 160 units.
float fold_into_pitch(float v, float limit) {
    // 160 is twice clear_radius, so a folded point still lies at least 80 units from the fouled
    // player on that axis. With him at x 300, a point pushed to 380 passes 351 and comes back to
    // 220, 80 units on his other side.
    if (v > limit) {
        return v - 160.0f;
    }
    if (v < -limit) {
        return v + 160.0f;
    }
    return v;
}

// Works on all match figures, not on one team. A figure standing within 80 units is moved out to
// that distance, while one that is further off but heading for a spot within 160 units keeps its
// place and loses its behaviour.
void clear_figures_around_fouled_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_figures_around_fouled_figure);
    const match_figure v = fouled(r);
    const float vz = v.pos_z();
    const float vx = v.pos_x();
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        // Figures under an action record belong to a scene already set up, so their positions must
        // not be disturbed here.
        if (f.active() == 0 || f.action_record() != 0 || f.addr() == v.addr()) {
            continue;
        }
        // The angle runs from the figure to the fouled player. Subtracting 80 units along it from
        // his position therefore lands on the side the figure came from.
        const bearing to_v = bearing_between(r, f.pos_z(), f.pos_x(), vz, vx);
        const float d2 = bearing_between(r, f.target_z(), f.target_x(), vz, vx).distance;
        if (to_v.distance < clear_radius) {
            const float z = fold_into_pitch(vz - clear_radius * console_cos(r, to_v.angle), static_cast<float>(goal_line));
            const float x = fold_into_pitch(vx - clear_radius * console_sin(r, to_v.angle), 351.0f);
            f.pos_z() = z;
            f.pos_x() = x;
            // The target moves together with the position; an old target left in place would still
            // point to where the figure was heading before.
            set_target(f, trunc_w(z), trunc_w(x));
            f.look_mode() = cleared_look;
            f.behaviour() = cleared_behaviour;
            f.flags_c4() |= action_record_set;
            f.facing() = to_v.angle;
            r.call(fn::update_object_model_transform, f.addr());
        } else if (d2 < target_clear_radius) {
            f.behaviour() = 0;
            f.flags_c4() |= action_record_set;
        }
    }
}

// Expects the offender to be in his final place, since the record point is taken from his position
// and direction. It is written even when no team-mate is found.
void place_teammate_beside_offender(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_teammate_beside_offender);
    const match_figure o = offender(r);
    const uint32_t h = r.call<uint32_t>(fn::find_nearest_fault_team_player);
    if (h != 0) {
        set_action(r, figure_at(r, h), move_to_target);
        r.call(fn::set_player_action_record, h, beside_offender_record);
    }
    ram::record_signals(rdram) &= static_cast<uint16_t>(~placement_signal);
    const float aim = o.direction();
    // The point lies 30 units ahead of the offender. start_foul_scene has put him 40 units short
    // of the gathering point along the same direction, so this falls 10 units short of it, before
    // truncation.
    const int16_t pz = trunc16(o.pos_z() + 30.0f * console_cos(r, aim));
    const int16_t px = trunc16(o.pos_x() + 30.0f * console_sin(r, aim));
    ram::record_point_z(rdram) = pz;
    ram::record_point_x(rdram) = px;
    // Settled here: with nobody of the team at fault to name, the offender stands alone.
    if (h == 0) {
        return;
    }
    const match_figure f = figure_at(r, h);
    // 1.0471976 is 60 degrees. With the aim at 0 the team-mate stands 27.5 units further along z
    // and about 47.6 along x from the record point, turned back toward it, while his direction
    // stays the offender's.
    const float b = aim + 1.0471976f;
    f.facing() = b + pi_f;
    f.pos_z() = static_cast<float>(pz) + 55.0f * console_cos(r, b);
    f.pos_x() = static_cast<float>(px) + 55.0f * console_sin(r, b);
    f.direction() = aim;
}

// Puts up to two team-mates on either side of the view angle, 10 and 13 units from the gathering
// point, and the offender between them at 25. The three are turned to face the point.
void place_gathering_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_gathering_group);
    const mem_span<int16_t> p = gathering_point(r, fault_team(r));
    const float pz = p[0];
    const float px = p[1];
    const float c = ram::view_angle(rdram);
    const auto offset = static_cast<float>(ram::gathering_offset(rdram));
    const struct {
        float angle;
        float distance;
        uint32_t record;
    } places[] = {{c + offset, 10.0f, gathering_record_a}, {c - offset, 13.0f, gathering_record_b}};
    for (const auto& s : places) {
        const uint32_t h = r.call<uint32_t>(fn::find_free_fault_team_player);
        // Settled here: a place nobody is free for stays empty.
        if (h == 0) {
            continue;
        }
        const match_figure f = figure_at(r, h);
        set_action(r, f, move_to_target);
        place(r, f, pz + s.distance * console_cos(r, s.angle), px + s.distance * console_sin(r, s.angle), s.angle + pi_f);
        // The record has to be in place before the next pass: the search skips figures that carry
        // one, and without it the same player could be found for both places.
        r.call(fn::set_player_action_record, h, s.record);
    }
    // Replaces the position start_foul_scene gave the offender, 40 units behind the point along
    // his own direction.
    place(r, offender(r), pz + 25.0f * console_cos(r, c), px + 25.0f * console_sin(r, c), c + pi_f);
}

// The fouled player lies down when in the box (and the figures round him are cleared), else
// gets up at once.
void fouled_figure_reaction(const routine& r, const match_figure& v) {
    if (r.call<uint32_t>(fn::is_fouled_figure_in_box) != 0) {
        // The pair scene starts before the clearing, because the clearing leaves figures with an
        // action record where they are.
        r.call(fn::start_figure_pair_scene, v.addr());
        r.call(fn::clear_figures_around_fouled_figure);
    } else {
        r.call(fn::start_single_figure_scene, v.addr());
    }
}

// The order matters: the gathering point is settled first, the offender is placed from it, and the
// team-mate helpers then build on his position or replace it.
void start_foul_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_foul_scene);
    const match_figure o = offender(r);
    const team_record ot = team_of(r, o);
    const uint32_t sound = (ot.match_word() & 0x8) != 0 ? 277 : 278;
    r.call(fn::request_mode_dependent_sound, sound, 0u);
    r.call(fn::refresh_team_list_nodes, 10u, 30u, 30u);
    restart(r).match_flags_b() &= ~scene_flag_b;
    r.call(fn::set_offender_gathering_point);
    // Can overwrite the gathering point, so the point is read after this call and not before.
    r.call(fn::set_view_point_beside_fouled_figure);
    const mem_span<int16_t> p = gathering_point(r, ot);
    const float pz = p[0];
    const float px = p[1];
    r.call(fn::place_referee_at_spot, px, pz, ram::view_angle(rdram).get());
    const float aim = o.direction();
    o.pos_z() = pz - 40.0f * console_cos(r, aim);
    o.pos_x() = px - 40.0f * console_sin(r, aim);
    set_action(r, o, move_to_target);
    const uint16_t variation = ram::foul_variation(rdram);
    // The variation is used as a table index below, so a value equal to the count already has to
    // stop here.
    if (variation >= ram::variation_records.count) {
        r.fatal("variation code %u lies past the reaction record table\n", uint32_t{variation});
    }
    r.call(fn::set_player_action_record, o.addr(), r.at(ram::variation_records, variation).get());
    if (variation == 4 || variation == 7) {
        r.call(fn::place_teammate_beside_offender);
    } else if (variation == 10 || variation == 11) {
        r.call(fn::place_gathering_group);
    }
    // This exit and the next one leave the fouled player without a reaction; the offender's side
    // of the scene is already complete by then.
    if ((ball(r).foul_flags() & only_commentary) != 0) {
        r.call(fn::submit_cue_id_if_allowed, foul_cue);
        return;
    }
    if ((restart(r).match_flags_a() & view_beside_fouled) == 0) {
        return;
    }
    const match_figure v = fouled(r);
    // With the bit clear he gets the single-figure scene wherever he is. The box test is made only
    // when it is set.
    if ((team_of(r, v).flags_ea4() & fouled_stays_down) == 0) {
        r.call(fn::start_single_figure_scene, v.addr());
    } else {
        fouled_figure_reaction(r, v);
    }
}

// Leaves the offender where he is and builds the scene on the fouled player, without testing the
// match flag that start_foul_scene asks for.
void start_foul_scene_at_fouled_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_foul_scene_at_fouled_figure);
    restart(r).match_flags_b() &= ~scene_flag_b;
    const match_figure v = fouled(r);
    const float z = side_step(v.pos_z());
    const float x = v.pos_x() - 10.0f;
    // The referee stands 10 units off on both axes and looks at the player: for z 300, x 100 he is
    // at 290, 90, facing 45 degrees.
    const float a = angle_between(r, z, x, v.pos_z(), v.pos_x());
    r.call(fn::place_referee_at_spot, x, z, a);
    const mem_span<int16_t> p = gathering_point(r, team_of(r, offender(r)));
    p[0] = trunc16(v.pos_z().get());
    p[1] = trunc16(v.pos_x().get());
    ram::view_point_z(rdram) = p[0];
    ram::view_point_x(rdram) = p[1];
    fouled_figure_reaction(r, v);
    r.call(fn::free_pending_scene_object);
}

} // namespace

routine_table foul_scene_routines() {
    // Holds the functions that take rdram and a context. place, fold_into_pitch and
    // fouled_figure_reaction are plain helpers called directly and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_foul_scene),
        US_ROUTINE(start_foul_scene_at_fouled_figure),
        US_ROUTINE(find_nearest_fault_team_player),
        US_ROUTINE(set_view_point_beside_fouled_figure),
        US_ROUTINE(is_fouled_figure_in_box),
        US_ROUTINE(clear_figures_around_fouled_figure),
        US_ROUTINE(place_teammate_beside_offender),
        US_ROUTINE(find_free_fault_team_player),
        US_ROUTINE(place_gathering_group),
    };
    return {match_player_section, table};
}

} // namespace us::match
