// The restart set-up of the team that does not take the restart, and the decision after a foul:
// the variation the foul scene plays, the reactions of the offender and the fouled player, and
// the point the offending team gathers at.
#include "us_match/routines.hpp"

#include "restart_access.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::match {
namespace {

using namespace team;

// Action records (ROM data).
using ram::keeper_corner_record;
using ram::keeper_free_kick_record;
using ram::offender_phase_8_plain;
using ram::offender_phase_8_b;
using ram::goal_focus_record;
constexpr uint32_t decided_offender_record = ram::decided_offender_record;
using ram::penalty_offender_a;
using ram::penalty_offender_b;
using ram::protest_record_a;
using ram::protest_record_b;
using ram::fouled_protest_record;
using ram::standoff_offender_record;
using ram::standoff_fouled_record;

constexpr uint16_t no_decision = 0x20;        // foul flags
constexpr uint16_t only_commentary = 0x80;    // foul flags
constexpr uint32_t reaction_flags = 0xC0;     // match flags A
constexpr uint32_t decided = 0x8;             // match flags A
constexpr uint32_t offender_kept = 0x1000;    // figure +0xC4
constexpr uint32_t held_by_level = 0x801000;  // team +0xEA4
constexpr uint32_t held_by_decision = 0x804000;
constexpr uint8_t penalty_phase = 9;

void is_fouled_figure_in_central_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_fouled_figure_in_central_area);
    const match_figure v = fouled(r);
    // Both limits are inclusive and symmetrical about the centre. decide_after_foul asks this
    // before it lets a reaction involve the fouled player.
    r.ret(uint32_t{std::fabs(v.pos_z()) <= 450.0f && std::fabs(v.pos_x()) <= 300.0f});
}

void set_offender_gathering_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_offender_gathering_point);
    const match_figure o = offender(r);
    const team_record t = team_of(r, o);
    // The reference point lies across the centre on both axes, so the offender is led inward: from
    // z 200, x -100 it is z -350, x 500.
    const float az = o.pos_z() <= 0.0f ? 350.0f : -350.0f;
    const float ax = o.pos_x() > 0.0f ? -500.0f : 500.0f;
    // Gives the called routine room for its output in console memory. Only the returned angle is
    // used here.
    const recomp::StackFrame local(r.ctx(), 8);
    const float a = r.call<float>(fn::get_angle_and_distance_from_position, o.addr(), az, ax, local.addr());
    // The point lies 40 units from the offender along that angle, with cosine for z and sine for
    // x, and is cut to whole units.
    int32_t z = trunc_w(o.pos_z() + 40.0f * console_cos(r, a));
    int32_t x = trunc_w(o.pos_x() + 40.0f * console_sin(r, a));
    // A further 40 across, toward negative x when the restart lies at positive x and toward
    // positive x otherwise, including at 0.
    x += ball(r).restart_x() > 0 ? -40 : 40;
    if (play_phase(r) == penalty_phase) {
        // In the penalty phase the point may not be nearer the middle than 370 along z. A z of
        // -200 or 0 becomes -370, and 200 becomes 370; values already farther out stay.
        if (z >= -369 && z <= 0) {
            z = -370;
        } else if (z >= 1 && z <= 369) {
            z = 370;
        }
    }
    const mem_span<int16_t> p = gathering_point(r, t);
    // Stored before the aim is computed, since the angle and the view point below are taken from
    // these halfwords.
    p[0] = low16(z);
    p[1] = low16(x);
    const float aim = angle_between(r, o.pos_z(), o.pos_x(), p[0], p[1]);
    o.direction() = aim;
    // The offset is added in double precision and then narrowed. The view point is placed 10 units
    // from the gathering point along the resulting angle.
    const auto view = static_cast<float>(static_cast<double>(aim) + ram::view_angle_offset(rdram));
    ram::view_angle(rdram) = view;
    ram::view_point_z(rdram) = trunc16(static_cast<float>(p[0]) + 10.0f * console_cos(r, view));
    ram::view_point_x(rdram) = trunc16(static_cast<float>(p[1]) + 10.0f * console_sin(r, view));
}

void set_up_defending_team_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_defending_team_restart);
    const team_record t = r.arg<team_record>();
    const uint32_t a = t.addr();
    const restart_state s = restart(r);
    r.call(fn::clear_team_figure_flag_800, a);
    const match_figure g = team_figure(r, t, 0);
    // Stays 0 except in phase 10 after an own goal, the one case in which a record is installed
    // after the switch.
    uint32_t focus = 0;
    // Gates the action records of phases 4, 6, 7 and 8. The other work of those phases, such as
    // resetting the frame count, is done regardless.
    const bool scripts = in_match_scene(r) && (s.match_flags_a() & no_set_piece_scripts) == 0;
    // Slot 0 must be more than 440 out along z and close to x 0. The corner phase allows a width
    // of 60, phases 6 and 7 one of 50.
    const auto keeper_on_line = [&](float width) {
        return std::fabs(g.pos_z()) > 440.0f && std::fabs(g.pos_x()) < width;
    };
    switch (restart_phase(r)) {
    case 4:
        if (scripts && keeper_on_line(60.0f)) {
            r.call(fn::set_player_action_record, g.addr(), keeper_corner_record);
            // With cosine giving z, pi points toward negative z, so the figure faces the middle
            // from either end.
            g.direction() = g.pos_z() > 0.0f ? pi_f : 0.0f;
        }
        break;
    case 6:
    case 7:
        if (g.model() != 0) {
            model_of(r, g).flags() |= model_kept_visible;
        }
        if (scripts && keeper_on_line(50.0f)) {
            r.call(fn::set_player_action_record, g.addr(), keeper_free_kick_record);
            g.target_z() = t.reference_z();
            // The target moves 30 toward the side on which the ball restarts; a restart at x 0
            // counts as the negative side.
            g.target_x() = ball(r).restart_x() <= 0 ? -30 : 30;
        }
        s.restart_frames() = 0;
        break;
    case 5:
        s.restart_frames() = 0;
        break;
    case 8:
        if (scripts) {
            const match_figure o = offender(r);
            // The offender is turned across the pitch: three quarters of a turn points toward
            // negative x, a quarter turn toward positive x.
            o.direction() = o.pos_z() > 0.0f ? 4.712389f : 1.5707964f;
            const uint16_t drawn = s.drawn_value();
            uint32_t record = (drawn & 1) != 0 ? ram::offender_phase_8_a : offender_phase_8_b;
            // Bit 0 has chosen between the two variants; bit 1 or celebration 4 overrides that
            // with the plain record. A drawn value of 1 keeps variant a, while 3 ends with the
            // plain one.
            if (o.celebration() == 4 || (drawn & 2) != 0) {
                record = offender_phase_8_plain;
            }
            r.call(fn::set_player_action_record, o.addr(), record);
        }
        break;
    case 9:
        s.restart_frames() = 0;
        // The look mode is changed only when no action record is present, so a running action is
        // left alone.
        if (g.action_record() == 0) {
            g.look_mode() = 1;
        }
        break;
    case 10:
        r.call(fn::set_up_goal_scene_other_team, a);
        if (ram::own_goal_flag(rdram) != 0) {
            focus = s.focus_figure();
            // The record is only stored here. It is read back and installed after the switch, once
            // the team's set-up flag has been cleared.
            figure_at(r, focus).action_record() = goal_focus_record;
        }
        break;
    default:
        set_up_scene_phase(r, restart_phase(r), a);
        break;
    }
    // Cleared whichever phase ran, so the set-up is no longer marked as due.
    t.flags_ea4() &= ~restart_set_up_due;
    if (focus != 0) {
        r.call(fn::set_player_action_record, focus, figure_at(r, focus).action_record().get());
    }
    r.call(fn::check_first_ranked_player_turn, a);
}

void clear_substitution_requests(const team_record& t, const team_record& other) {
    t.substitution_request() = 0;
    other.substitution_request() = 0;
}

void face_first_official(const routine& r, const match_figure& o) {
    const match_figure official = r.view<match_figure>(r.call(fn::get_match_object_by_index, 0u));
    o.direction() = angle_between(r, o.pos_z(), o.pos_x(), official.pos_z(), official.pos_x());
}

void decide_after_foul(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_after_foul);
    const team_record t = r.arg<team_record>();
    const restart_state s = restart(r);
    const uint16_t foul = ball(r).foul_flags();
    // Leaves before anything is written, so flags, restart step and gathering point keep their
    // values.
    if ((foul & no_decision) != 0 || !in_match_scene(r) || (s.match_flags_a() & no_set_piece_scripts) != 0) {
        return;
    }
    s.match_flags_a() &= ~reaction_flags;
    ram::restart_step(rdram) = 0;
    const match_figure o = offender(r);
    const match_figure v = fouled(r);
    // Only the top three bits count: 0x7F gives 0x60 and reaches the limit below, 0x5F gives 0x40
    // and does not.
    const uint32_t level = player_of(r, v).level_byte() & 0xE0;
    const team_record other = other_team(r, t);
    if (level >= 0x60) {
        other.flags_ea4() |= held_by_level;
        clear_substitution_requests(t, other);
        // Must be set before level_stop is read further down, since the choice of variation
        // depends on it.
        s.match_flags_a() |= level_stops_scene;
        if (v.slot() == 0) {
            r.call(gfx2d::fn::run_computer_substitutions);
        }
    }
    o.flags_c4() &= ~offender_kept;
    // Sets the default point first. Reactions 1 and 4 below may replace it with one at the
    // offender's own position.
    r.call(fn::set_offender_gathering_point);

    const bool level_stop = (s.match_flags_a() & level_stops_scene) != 0;
    const bool penalty = restart_phase(r) == penalty_phase;
    // A negative value means that no variation was chosen. The foul bits are tested in order of
    // priority, so 0x100 outranks 0x2, and both outrank the contact bits.
    int32_t variation = -1;
    bool variation_from_contact = false;
    if ((foul & 0x100) != 0) {
        variation = 12;
    } else if ((foul & 0x2) != 0) {
        // The number is drawn even if the phase then forces 10, so the random sequence advances
        // either way.
        variation = static_cast<int32_t>(random_below(r, 5));
        if (play_phase(r) == penalty_phase) {
            variation = 10;
        }
    } else if ((foul & 0x44) == 0x44) {
        // Both contact bits together must be tested before 0x4 alone, which would also match. Here
        // the level stop outranks the penalty: 8 is forced in the first case, 11 in the second.
        variation_from_contact = true;
        variation = 8 + static_cast<int32_t>(random_below(r, 2));
        if (level_stop) {
            variation = 8;
        } else if (penalty) {
            variation = 11;
        }
    } else if ((foul & 0x4) != 0) {
        variation_from_contact = true;
        variation = 5 + static_cast<int32_t>(random_below(r, 3));
        if (level_stop) {
            variation = 5;
        }
        // In this branch the penalty is tested last and therefore wins over the level stop, giving
        // 10 and not 5.
        if (penalty) {
            variation = 10;
        }
    }
    if (variation >= 0) {
        ram::foul_variation(rdram) = static_cast<uint16_t>(variation);
        r.call(fn::set_player_action_record, o.addr(), decided_offender_record);
        s.match_flags_a() |= decided;
        // Contact variations also hold the team and drop both sides' substitution requests. After
        // any variation the return skips the reactions below.
        if (variation_from_contact) {
            clear_substitution_requests(t, other);
            t.flags_ea4() |= held_by_decision;
        }
        return;
    }
    // Any nonzero level, even one under 0x60, rules out a reaction. The gathering point set above
    // remains.
    if ((foul & only_commentary) != 0 || level != 0) {
        return;
    }
    const uint16_t drawn = s.drawn_value();
    // One drawn value serves twice: its remainder by 5 picks the reaction and other parts of it
    // pick the record. A value of 10 gives reaction 0 and then record 10 % 3 = 1.
    uint32_t reaction = penalty ? 5 : drawn % 5;
    // A fouled player who is to take the restart, as first or second taker, is kept out of the
    // reactions.
    const bool reacting = v.addr() != s.taker() && v.addr() != ram::second_free_kick_taker(rdram);
    const auto central = [&] { return r.call<uint32_t>(fn::is_fouled_figure_in_central_area) != 0; };
    const auto install = [&](const match_figure& f, uint32_t record) {
        r.call(fn::set_player_action_record, f.addr(), record);
    };
    // Reaction 4 turns into 2 when the ball's forward position is below -99; -99 itself leaves it
    // unchanged.
    if (reaction == 4 && t.ball_forward_z() < -99) {
        reaction = 2;
    }
    switch (reaction) {
    case 5:
        // The penalty reaction involves the offender alone, so it does not depend on what the
        // fouled player is doing.
        face_first_official(r, o);
        install(o, (drawn & 1) != 0 ? penalty_offender_a : penalty_offender_b);
        break;
    case 0:
        if (reacting) {
            install(o, r.at(ram::reaction_records, drawn % 3));
            face_first_official(r, o);
        }
        break;
    case 1:
        if (reacting && central()) {
            install(o, random_below(r, 2) != 0 ? protest_record_a : protest_record_b);
            install(v, fouled_protest_record);
            // Replaces the step cleared at the start, and the gathering point moves to the
            // offender.
            ram::restart_step(rdram) = 10;
            const mem_span<int16_t> p = gathering_point(r, t);
            p[0] = trunc16(o.pos_z().get());
            p[1] = trunc16(o.pos_x().get());
            // Within 344 of the middle the point shifts 30 along z, with the sign taken from the
            // match word: from z 120.8 and a clear bit it becomes 120 + 30 = 150. Farther out it
            // moves 30 opposite to the reference ball angle instead.
            if (std::fabs(o.pos_z()) < 344.0f) {
                p[0] = low16(p[0] + ((t.match_word() & 1) != 0 ? -30 : 30));
            } else {
                const float back = t.reference_ball_angle() + pi_f;
                p[0] = trunc16(static_cast<float>(p[0]) + 30.0f * console_cos(r, back));
                p[1] = trunc16(static_cast<float>(p[1]) + 30.0f * console_sin(r, back));
            }
        }
        break;
    case 4:
        if (reacting && central()) {
            install(o, standoff_offender_record);
            install(v, standoff_fouled_record);
            // Both figures get the same direction, chosen by the match word, and the gathering
            // point stays exactly at the offender.
            const float facing = (t.match_word() & 1) != 0 ? pi_f : 0.0f;
            o.direction() = facing;
            v.direction() = facing;
            ram::restart_step(rdram) = 10;
            const mem_span<int16_t> p = gathering_point(r, t);
            p[0] = trunc16(o.pos_z().get());
            p[1] = trunc16(o.pos_x().get());
        }
        break;
    default: {
        // Reactions 2 and 3 arrive here, including a 4 turned into 2. They need the fouled
        // player's state to be 3 or 4, and they differ only in the step: 8 for reaction 2, 9 for
        // reaction 3.
        const uint16_t state = r.span<uint16_t>(v.addr() + 0xCC, 1)[0];
        if (reacting && central() && (state == 3 || state == 4)) {
            ram::restart_step(rdram) = static_cast<uint16_t>(reaction == 2 ? 8 : 9);
            install(o, decided_offender_record);
        }
        break;
    }
    }
}

} // namespace

routine_table foul_decision_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_defending_team_restart),
        US_ROUTINE(decide_after_foul),
        US_ROUTINE(is_fouled_figure_in_central_area),
        US_ROUTINE(set_offender_gathering_point),
    };
    return {match_player_section, table};
}

} // namespace us::match
