// The team without the ball by restart phase: released at a kick-off, the corner and free-kick
// spots with their markers, the wall across the kick or on the goal line, the penalty line-up
// clear of the spot, the wait after a goal.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;
using motion::wrapped_difference;

constexpr uint8_t corner_marker_code = 31;
constexpr uint8_t corner_spot_code = 41;
constexpr uint8_t penalty_line_code = 30;
constexpr uint8_t penalty_spot_code = 151;
constexpr uint8_t after_goal_code = 90;
constexpr uint8_t presser_code = 21;
// Lies outside the slot range, so the test against pitch_slots (11) that picks a marker code fails
// for it and the player gets the plain spot code instead.
constexpr uint8_t no_opponent = 12;
constexpr uint32_t ball_flag_restart_over = 0x40; // ball word +0x64
constexpr uint32_t ball_flag_flagged_corner = 0x800;
constexpr uint32_t ball_flag_far_kick = 0x10;
constexpr uint32_t reaction_off = 0x10000;   // team word +0xEA8
constexpr uint32_t arrived = 0x800;          // figure +0xC0
constexpr uint16_t human_control = 0x1;      // figure +0xE6
constexpr uint16_t kept_back = 0x200;        // figure +0xF2 and +0xE6
constexpr uint16_t standing_action = 3;
constexpr uint16_t wall_action = 29;
// Either of the two bits is enough, since the mask is tested for a nonzero result.
constexpr uint32_t penalty_live = 0x100 | 0x100000;
constexpr uint16_t goal_wait_frames = 300;
constexpr uint32_t wall_places = 5;
constexpr uint32_t penalty_spots = 4;
constexpr float clear_radius = 120.0f;
// Ten degrees in radians, measured to each side of the cone's axis, so the cone spans twenty.
constexpr float cone_half_angle = 0.17453292f;

bool set_piece_scene(const routine& r) {
    const uint8_t s = play_phase(r);
    return s == 4 || s == 6 || s == 7;
}
bool free_kick_scene(const routine& r) { return play_phase(r) == 6 || play_phase(r) == 7; }

void set_for_roles(const routine& r, const team_record& t, uint32_t mask, uint32_t code) {
    r.call(fn::set_behaviour_for_roles, t.addr(), mask, code);
}

// A spot record: {distance from the goal line, x, bit 7 of byte 2 negates x, opponent index}.
mem_span<uint8_t> spot_at(const routine& r, uint32_t spot, uint32_t bytes) { return r.span<uint8_t>(spot, bytes); }

// Gives code 0 through assign to the figures in slots 0 to 10 that are free; a figure that is not
// free keeps what it has.
void clear_behaviours_for_kick_off(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_behaviours_for_kick_off);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (is_free(f)) {
            assign(f, 0);
        }
    }
}

// Writes the behaviour byte directly instead of going through assign, so a figure given a code
// here is not marked as assigned. Only the low 8 bits of the code are kept.
void set_behaviour_for_roles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_behaviour_for_roles);
    const auto [t, mask, code] = r.args<team_record, uint32_t, uint32_t>();
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (is_free(f) && has_role(r, f, mask)) {
            f.behaviour() = static_cast<uint8_t>(code);
        }
    }
}

// Turns a spot record into a target for one player and assigns the given code. A player who is not
// free, or who is kept back, is left untouched: neither his target nor his behaviour changes.
void send_player_to_set_piece_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::send_player_to_set_piece_spot);
    const auto [f, spot, code] = r.args<match_figure, uint32_t, uint32_t>();
    if (!is_free(f) || (f.flags_f2() & kept_back) != 0) {
        return;
    }
    // Only the first three bytes are read, so the same routine serves the four-byte corner and
    // free-kick records and the three-byte penalty spots. The opponent index in a fourth byte is
    // the caller's business.
    const mem_span<uint8_t> s = spot_at(r, spot, 3);
    const int32_t z = goal_line - int32_t{s[0].get()};
    int32_t x = s[1];
    if ((s[2] & 0x80) != 0) {
        x = -x;
    }
    // The record's distance is measured from a goal line, and bit 0 of the side flags picks which
    // end. With a distance byte of 30 the target lies 30 units inside the line at the plus end or
    // at the minus end.
    f.target_z() = low16((ram::spot_side_flags(rdram) & 1) != 0 ? z : -z);
    // Spots are stored for a ball stopped at x of zero or below and are mirrored for the other
    // side. An x byte of 20 with the negate bit gives -20; with the ball stopped at x = 30 it
    // becomes 20 again.
    f.target_x() = low16(ball(r).stoppage_x() <= 0 ? x : -x);
    // The code is given before the phase test, so outside play phases 4, 6 and 7 the player keeps
    // it and no arrival is looked for.
    assign(f, static_cast<uint8_t>(code));
    if (!set_piece_scene(r)) {
        return;
    }
    const float dz = f.pos_z() - static_cast<float>(f.target_z().get());
    const float dx = f.pos_x() - static_cast<float>(f.target_x().get());
    // Arrival needs all three: less than 4 units from the target, the human_control bit and the
    // standing action. Offsets of 3 and 2 give about 3.6 and count; an offset of exactly 4 does
    // not.
    if (std::sqrt(dz * dz + dx * dx) < 4.0f && (f.control_flags() & human_control) != 0 &&
        f.action_id() == standing_action) {
        f.flags_c0() |= arrived;
    }
    // Tested apart from the distance, because the flag outlasts the call that set it. While it
    // stays set, each later call in these phases assigns the code and then clears the behaviour
    // byte again, even if the player has since left the spot.
    if ((f.flags_c0() & arrived) != 0) {
        f.behaviour() = 0;
    }
}

// Searches the other team's slots downwards from a counter in emulated memory, which the corner
// and free-kick set-ups put at 10 before they place anyone. The answer is a slot number, or 12
// when no slot qualifies.
void next_opponent_to_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_opponent_to_mark);
    const team_record t = r.arg<team_record>();
    const uint32_t taker = restart_taker(r);
    // The index is signed so that the loop can end after slot 0; an unsigned one would wrap round
    // and never fall below zero.
    for (int32_t n = ram::next_marked_slot(rdram); n >= 0; n--) {
        const match_figure o = opponent_in_slot(r, t, static_cast<uint32_t>(n));
        // The taker is compared by address and passed over, as is an absent figure, so neither is
        // handed to a marker.
        if (o.active() != 0 && o.addr() != taker) {
            ram::next_marked_slot(rdram) = static_cast<uint16_t>(n);
            r.ret(n);
            return;
        }
    }
    // Nobody usable at or below the counter: no opponent.
    ram::next_marked_slot(rdram) = 0;
    r.ret(uint32_t{no_opponent});
}

// The opponent a marker on a spot takes: by the spot's index into the other team's table, or
// the next usable slot when the other team marks by style 5; 12 when the spot marks nobody.
uint8_t spot_opponent(const routine& r, const team_record& t, const team_record& o, uint8_t index, uint32_t table) {
    // This test comes first, so a spot whose index is past the count gets 12 without touching the
    // shared counter, even against style 5.
    if (index >= set_piece_count_by_style(o.tactic_code())) {
        return no_opponent;
    }
    if (o.tactic_code() == 5) {
        return static_cast<uint8_t>(r.call<uint32_t>(fn::next_opponent_to_mark, t.addr()));
    }
    // The table argument is a byte offset into the other team's record: corners pass 0xE29 and
    // free kicks 0xE34.
    return o.byte(table + index);
}

void send_to_spot(const routine& r, const match_figure& f, uint32_t spot, uint32_t code) {
    r.call(fn::send_player_to_set_piece_spot, f.addr(), spot, code);
}

// Pairs player i with record i - 1, so player 3 reads the record 8 bytes into the list. The
// pairing is fixed: if a player cannot be sent, his spot stays empty and nobody moves up.
void position_corner_defence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_corner_defence);
    const team_record t = r.arg<team_record>();
    const team_record o = other_team(r, t);
    ram::next_marked_slot(rdram) = 10;
    const uint8_t style = t.tactic_code();
    // How many players are sent follows from this team's own style: five for style 1, seven for
    // style 5, six otherwise. Whom they mark follows from the other team's style.
    const uint32_t p = style == 1 ? 5 : (style == 5 ? 7 : 6);
    const uint32_t list = r.at(ram::corner_defence_lists, corner_variant(r, o.team_id(), t.set_piece_variant()));
    for (uint32_t i = 1; i <= p; i++) {
        const match_figure f = pitch_player(r, t, i);
        const uint32_t spot = list + 4 * (i - 1);
        const uint8_t opponent = spot_opponent(r, t, o, spot_at(r, spot, 4)[3], 0xE29);
        f.reference_slot() = opponent;
        // A real slot number gives the marking code 31; the value 12 gives code 41, which only
        // holds the spot.
        send_to_spot(r, f, spot, opponent < pitch_slots ? corner_marker_code : corner_spot_code);
    }
}

// Measures how far the restart spot lies off the line straight out from the goal at z = g and
// returns it as a sector number. An angle of 0 points towards plus z, so a goal at positive z
// looks out along pi.
void get_spot_sector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_spot_sector);
    const float g = r.arg<float>();
    const match_ball b = ball(r);
    const float a = bearing_between(r, g, 0.0f, static_cast<float>(b.restart_z().get()), static_cast<float>(b.restart_x().get())).angle;
    const float d = abs_difference(r, a, g > 0.0f ? pi_f : 0.0f);
    // The factor is 10 / pi, which makes each sector 18 degrees wide. A ball 45 degrees off the
    // axis gives 2.5, cut to sector 2.
    r.ret(trunc_w(d * 3.1830988f));
}

// Moves a target away from the goal by as much as the ball is further out than 334 units. It adds
// to the target already there, so it has to run after the target is set, and running it twice
// would move the player twice.
void shift_target_for_free_kick_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_target_for_free_kick_distance);
    const auto [f, goal_z] = r.args<match_figure, int32_t>();
    if ((ball(r).flags_b() & ball_flag_far_kick) != 0) {
        return;
    }
    const int32_t c = ball(r).restart_z();
    const int32_t limit = ram::marker_shift_limit(rdram);
    int32_t s = 0;
    if (goal_z <= 0) {
        // With the goal at negative z and the ball at z = -300 the shift is 34, or the limit if
        // that is smaller. With the ball at -340 it would be -6, and the target stays put.
        s = c + 334;
        if (s < 1) {
            return;
        }
        s = std::min(s, limit);
    } else {
        // The mirrored case: a ball at z = 300 gives -34, bounded below by the negated limit.
        s = c - 334;
        if (s >= 0) {
            return;
        }
        s = std::max(s, -limit);
    }
    f.target_z() = low16(f.target_z() + s);
}

// Walks slots 1 to 10 and hands out spots in list order until the style's number is used up. The
// goalkeeper's slot 0 is not considered.
void position_free_kick_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_free_kick_markers);
    const team_record t = r.arg<team_record>();
    const team_record o = other_team(r, t);
    ram::next_marked_slot(rdram) = 10;
    const uint8_t style = t.tactic_code();
    const uint32_t p = style == 1 ? 3 : (style == 5 ? 5 : 4);
    // The sector is taken from this team's own reference line, and together with the team's
    // variant it selects the list of spots.
    const uint32_t sector = r.call<uint32_t>(fn::get_spot_sector, static_cast<float>(t.reference_z().get()));
    const uint32_t list = r.at(ram::free_kick_defence_lists, variant_index(r, sector, t.set_piece_variant()));
    uint32_t placed = 0;
    for (uint32_t k = 1; k < pitch_slots && placed < p; k++) {
        const match_figure f = team_figure(r, t, k);
        // A scripted figure uses up no spot, unlike in the wall. If slot 1 is scripted, slot 2
        // receives the first record.
        if ((f.control_flags() & scripted) != 0) {
            continue;
        }
        const uint32_t spot = list + 4 * placed;
        const uint8_t opponent = spot_opponent(r, t, o, spot_at(r, spot, 4)[3], 0xE34);
        f.reference_slot() = opponent;
        send_to_spot(r, f, spot, opponent < pitch_slots ? corner_marker_code : corner_spot_code);
        r.call(fn::shift_target_for_free_kick_distance, f.addr(), int32_t{t.reference_z()});
        placed++;
    }
}

// The wall's players: slots 11 down to 2, passing over absent figures and, once the set-piece
// timer has run past the team's threshold, everybody. `place` puts the i-th one; `advance` runs
// after every place used, filled or not.
template <typename Place, typename Advance>
void fill_wall(const routine& r, const team_record& t, uint32_t places, bool scene_allows, Place place, Advance advance) {
    const uint32_t w = t.timing_bits();
    const int32_t timer = match::ram::tracking_counter(r.rdram());
    uint32_t used = 0;
    for (uint32_t slot = pitch_slots; slot >= 2 && used < places; slot--) {
        const match_figure f = team_figure(r, t, slot);
        // The cut-off lies between 45 and 60, depending on the low four bits. Both sides are
        // compared as unsigned, so a negative timer would count as very large and leave the wall
        // empty. A figure passed over here does not use up a place.
        if (f.active() == 0 || static_cast<uint32_t>(60 - (w & 15)) < static_cast<uint32_t>(timer)) {
            continue;
        }
        if ((f.control_flags() & scripted) == 0) {
            // The second threshold lies between 33 and 40. With low timing bits of 13 it is 35 and
            // the cut-off above is 47: up to 35 players are placed in any scene, from 36 to 47
            // only if the scene allows it, and after 47 not at all.
            if (40 - static_cast<int32_t>(w & 7) >= timer || scene_allows) {
                place(f, used);
                // The action test keeps a player who is already in the wall action from being
                // given its record again on every run.
                if (f.action_id() != wall_action && scene_allows) {
                    r.call(fn::set_player_action_record, f.addr(), ram::wall_action_record);
                }
            } else if ((f.control_flags() & named_this_frame) == 0) {
                // Too late for this scene, so the player is let go, unless something has already
                // named him this frame.
                f.behaviour() = 0;
            }
        }
        // Counts a scripted or released figure too, so that the remaining players keep their own
        // places in the wall and do not close up.
        used++;
        advance();
    }
}

// Builds the wall 99 units from the ball on the line to the goal centre, lines its first player up
// with the post on the ball's side, and then sends the markers to their spots.
void position_free_kick_wall(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_free_kick_wall);
    const team_record t = r.arg<team_record>();
    ram::next_marked_slot(rdram) = 10;
    const float pz = static_cast<float>(ball(r).stoppage_z().get());
    const float px = static_cast<float>(ball(r).stoppage_x().get());
    const float g = static_cast<float>(t.reference_z().get());
    const bearing centre = bearing_between(r, pz, px, g, 0.0f);
    // The post is the one on the ball's side, 37.5 units from the goal centre; an x below 1 counts
    // as the negative side.
    const float post = bearing_between(r, pz, px, g, px >= 1.0f ? 37.5f : -37.5f).angle;
    const float zc = pz + 99.0f * console_cos(r, centre.angle);
    const float xc = px + 99.0f * console_sin(r, centre.angle);
    // This is 99 times the tangent of the angle between goal centre and post: the sideways offset
    // at which the line to the post crosses the wall. The next line moves it 4.5 units further
    // out. A tangent of 0.2 gives 19.8, then 24.3.
    float w = 99.0f * console_sin(r, centre.angle - post) / console_cos(r, centre.angle - post);
    w = w > 0.0f ? w + 4.5f : w - 4.5f;
    // The starting side is remembered because the offset may cross zero. From 24.3 the places run
    // 17.3, 10.3, 3.3, -3.7; testing the current sign at each step would turn the wall back on
    // itself.
    const bool first_positive = w > 0.0f;
    const auto aw = static_cast<float>(static_cast<double>(centre.angle) + ram::wall_turn(rdram));
    double q = ram::wall_size_scale(rdram) * std::fabs(static_cast<double>(console_cos(r, aw)));
    if (q > 1.0) {
        q = 1.0;
    }
    // Keeps the division below from dividing by zero when the ball lies on the goal centre.
    const float d = std::max(centre.distance, 0.0001f);
    // The wall shrinks with distance and angle, and the next line holds it between one and five.
    // With q at 1, a distance of 400 gives 3.75 and so three players, 250 gives six, cut to five,
    // and beyond 1500 one remains.
    int32_t n = trunc_w(static_cast<double>(1500.0f / d) * q);
    n = n < 1 ? 1 : std::min(n, static_cast<int32_t>(wall_places));
    ram::wall_size(rdram) = static_cast<uint8_t>(n);
    const float cw = console_cos(r, aw);
    const float sw = console_sin(r, aw);
    // Play phases 6 and 7 both let the wall form here after the earlier threshold has passed; the
    // goal-line wall accepts phase 7 alone.
    fill_wall(
        r, t, static_cast<uint32_t>(n), free_kick_scene(r),
        [&](const match_figure& f, uint32_t) {
            f.target_z() = trunc16(zc + w * cw);
            f.target_x() = trunc16(xc + w * sw);
        },
        [&] { w = first_positive ? w - 7.0f : w + 7.0f; });
    r.call(fn::position_free_kick_markers, t.addr());
}

// Lines up to five players along the team's own reference line. Each x comes from a table by place
// number, so nothing has to be advanced between places, and the table must hold at least five
// entries.
void position_goal_line_wall(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_goal_line_wall);
    const team_record t = r.arg<team_record>();
    ram::next_marked_slot(rdram) = 10;
    ram::wall_size(rdram) = wall_places;
    // The table is mirrored only for a ball stopped at negative x; at zero it is used as it
    // stands.
    const bool negate = ball(r).stoppage_x() < 0;
    fill_wall(
        r, t, wall_places, play_phase(r) == 7,
        [&](const match_figure& f, uint32_t i) {
            const int32_t x = r.at(ram::goal_line_wall_x, i);
            f.target_z() = t.reference_z().get();
            f.target_x() = low16(negate ? -x : x);
        },
        [] {});
    r.call(fn::position_free_kick_markers, t.addr());
}

void position_penalty_defence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_penalty_defence);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.action_record() == 0) {
            // Runs the behaviour the figure still has from before, so it must come ahead of the
            // write that replaces the code.
            run_behaviour_of_code(r, f, f.behaviour());
            // The line-up code is given without the mark, so that the spots below may still send.
            f.behaviour() = penalty_line_code;
        }
    }
    const uint32_t taker = restart_taker(r);
    uint32_t placed = 0;
    // Covers slots 1 to 9, leaving out the goalkeeper and slot 10, and stops after four spots. The
    // records are three bytes each, so the third spot starts at offset 6.
    for (uint32_t k = 1; k < pitch_slots - 1 && placed < penalty_spots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() != 0 && f.addr() != taker) {
            send_to_spot(r, f, ram::penalty_defence_spots + 3 * placed, penalty_spot_code);
            placed++;
        }
    }
}

// Corrects targets that are already set, for slots 1 to 10, in three steps: inside the z limits,
// out of a circle round the restart spot, and out of a cone towards the goal. Players who hold an
// action record are left alone.
void keep_players_clear_of_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_players_clear_of_spot);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    const float sz = static_cast<float>(b.restart_z().get());
    const float sx = static_cast<float>(b.restart_x().get());
    // The cone depends on the conceding team and not on the team passed in, so both teams would be
    // kept out of the same area.
    const team_record k = r.view<team_record>(b.conceding_team());
    // The cone's tip lies on the centre line at 200 units. If the conceding team attacks plus z,
    // the tip is at z = -200 and the cone opens towards minus z.
    const float qz = attacks_plus_z(k) ? -200.0f : 200.0f;
    const float reference = attacks_plus_z(k) ? pi_f : 0.0f;
    for (uint32_t slot = 1; slot < pitch_slots; slot++) {
        const match_figure f = team_figure(r, t, slot);
        if (f.active() == 0 || f.action_record() != 0) {
            continue;
        }
        if (f.target_z() <= -340) {
            f.target_z() = -339;
        } else if (f.target_z() >= 340) {
            f.target_z() = 339;
        }
        const bearing from_spot =
            bearing_between(r, sz, sx, static_cast<float>(f.target_z().get()), static_cast<float>(f.target_x().get()));
        if (from_spot.distance < clear_radius) {
            // Pushes the target out along its own bearing to exactly the radius: one 30 units from
            // the spot ends up 120 units away in the same direction.
            f.target_z() = trunc16(sz + clear_radius * console_cos(r, from_spot.angle));
            f.target_x() = trunc16(sx + clear_radius * console_sin(r, from_spot.angle));
        }
        // Measured from the target as it stands now, since the push out of the circle may just
        // have moved it into the cone.
        const bearing from_cone =
            bearing_between(r, qz, 0.0f, static_cast<float>(f.target_z().get()), static_cast<float>(f.target_x().get()));
        if (abs_difference(r, from_cone.angle, reference) < cone_half_angle) {
            const float side = wrapped_difference(r, reference, from_cone.angle);
            const float edge = side > 0.0f ? reference + cone_half_angle : reference - cone_half_angle;
            // Turns the target about the tip onto an edge of the cone and keeps its distance from
            // the tip. At 100 units the edge is about 17 units to the side of the centre line.
            f.target_z() = trunc16(qz + from_cone.distance * console_cos(r, edge));
            f.target_x() = trunc16(from_cone.distance * console_sin(r, edge));
        }
    }
}

void assign_presser_after_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_presser_after_restart);
    const team_record t = r.arg<team_record>();
    t.flags_ea4() &= ~uint32_t{1};
    const uint32_t f = r.call<uint32_t>(fn::choose_presser, t.addr());
    // A presser is named only if the choice returned a figure and somebody has the ball. The two
    // closers below depend on the team mode alone.
    if (f != 0 && possessor(r) != 0) {
        const match_figure p = figure_at(r, f);
        assign(p, presser_code);
        p.press_cooldown() = static_cast<uint8_t>(ram::press_cooldown(rdram));
    }
    if (t.team_mode() == 7) {
        r.call(fn::assign_two_closers, t.addr());
    }
}

// The defence adopts the attackers' corner variant once its level's delay has run out.
void react_to_corner_variant(const routine& r, const team_record& t) {
    const team_record o = other_team(r, t);
    // In each of these three cases the count is left as it is, not reset, so a wait already begun
    // goes on from there.
    if ((t.match_word() & reaction_off) != 0 || (ball(r).flags_b() & ball_flag_flagged_corner) != 0 ||
        t.set_piece_variant() == o.set_piece_variant()) {
        return;
    }
    // A reference into the match state, so the assignments below write to emulated memory and the
    // count survives between calls.
    const mem_ref<uint16_t> count = match_state(r).restart_frames();
    count = static_cast<uint16_t>(count + 1);
    // The comparison is strict: with a delay of 20 and a count starting at 0, the variant is
    // adopted on the 21st call.
    if (static_cast<int32_t>(count.get()) > int32_t{r.at(ram::corner_reaction_delays, t.level()).get()}) {
        count = 0;
        t.set_piece_variant() = o.set_piece_variant().get();
    }
}

void after_set_piece(const routine& r, const team_record& t) {
    // The play phase can already be 0 while the restart phase still names the set piece. That is
    // the moment to assign a presser, and it follows the positioning so that the spots are handed
    // out first.
    if (play_phase(r) == 0) {
        r.call(fn::assign_presser_after_restart, t.addr());
    }
}

// Dispatches on the restart phase, which is separate from the play phase the set-up routines test.
// Phases without a case leave the team as it is.
void run_team_phase_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_phase_step);
    const team_record t = r.arg<team_record>();
    const uint32_t a = t.addr();
    switch (restart_phase(r)) {
    case 0:
        if ((ball(r).flags_b() & ball_flag_restart_over) == 0) {
            r.call(fn::run_open_play_defence, a);
        }
        break;
    case 1:
        r.call(fn::clear_behaviours_for_kick_off, a);
        break;
    case 2:
        r.call(fn::run_open_play_defence, a);
        break;
    case 4:
        // Runs before the positioning, so a variant adopted now already selects the list of spots
        // in this same step.
        react_to_corner_variant(r, t);
        r.call(fn::position_corner_defence, a);
        after_set_piece(r, t);
        break;
    case 6:
        r.call(fn::position_free_kick_wall, a);
        after_set_piece(r, t);
        break;
    case 7:
        r.call(fn::position_goal_line_wall, a);
        after_set_piece(r, t);
        break;
    case 9:
        if ((match_flags(r) & penalty_live) != 0) {
            r.call(fn::position_penalty_defence, a);
            // Must follow the line-up, because it adjusts the targets that the line-up has just
            // written.
            r.call(fn::keep_players_clear_of_spot, a);
        } else {
            // With neither penalty bit set there is no line-up to hold, and the free outfield
            // players drop back to behaviour 0.
            set_for_roles(r, t, outfield_roles, 0);
        }
        break;
    case 10: {
        count_goal_wait(t, goal_wait_frames);
        set_for_roles(r, t, 1, 0);
        set_for_roles(r, t, outfield_roles, after_goal_code);
        break;
    }
    case 14:
        set_for_roles(r, t, outfield_roles, 0);
        break;
    default:
        break;
    }
}

} // namespace

// The routines have internal linkage, so this table is how they are handed to code outside; a new
// routine has to be entered here too. The array is static so that it outlives the call.
routine_table restart_defence_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_team_phase_step),
        US_ROUTINE(clear_behaviours_for_kick_off),
        US_ROUTINE(set_behaviour_for_roles),
        US_ROUTINE(send_player_to_set_piece_spot),
        US_ROUTINE(next_opponent_to_mark),
        US_ROUTINE(position_corner_defence),
        US_ROUTINE(position_free_kick_wall),
        US_ROUTINE(position_goal_line_wall),
        US_ROUTINE(position_free_kick_markers),
        US_ROUTINE(shift_target_for_free_kick_distance),
        US_ROUTINE(get_spot_sector),
        US_ROUTINE(position_penalty_defence),
        US_ROUTINE(keep_players_clear_of_spot),
        US_ROUTINE(assign_presser_after_restart),
    };
    return {match_player_section, table};
}

} // namespace us::match
