// Where a kick goes and to whom, asked by the action code when a kick is set up: the direction
// from the kicker's request bits (stick, team-mate, goal mouth, planned shot) or, at set pieces,
// from the play phase; and the receiving figure, never none.
#include "us_match/routines.hpp"

#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

// Works out the angle of a kick about to be set up and the figure that should get it. The angle
// routine sorts the kicker into one of four cases, and helpers turn the case into a bearing; two
// of them also change shared state, the aim point and the shot flags. The receiver routine finds a
// fallback figure first and then looks for a better one. Neither routine calls the other: the mate
// to aim at comes in as an argument.
constexpr global<uint32_t> active_control{0x800C42FC};
constexpr uint32_t practice_receiver = 0xF28;
constexpr uint16_t set_piece_kicker = 0x10;
constexpr uint16_t aim_at_side_target = 0x4000;
constexpr uint16_t aim_at_mate = 0x8004;
constexpr uint16_t aim_at_goal = 0x1;
constexpr uint16_t aim_shot = 0x8;
constexpr uint16_t mate_request = 0x4;
constexpr uint32_t no_correction = 0x8;
constexpr uint16_t request_facing_aim = 0x2000;
constexpr uint32_t stored_direction_bit = 0x4;
constexpr uint32_t practice_pass_bit = 0x8;
constexpr uint16_t skip_bar_search = 0x1;
constexpr uint32_t predicted_frames = 51;
constexpr uint8_t phase_kick_off = 1;
constexpr uint8_t phase_offside = 8;
constexpr uint8_t practice_mode = 9;

// The call takes a stack address as its last argument, so eight bytes are reserved while it runs;
// just the returned angle is used. Positions go in as z, then x.
float angle_to(const routine& r, const match_figure& k, float z, float x) {
    const recomp::StackFrame local(r.ctx(), 8);
    return r.call<float>(fn::get_angle_and_distance_from_position, k.addr(), z, x, local.addr());
}

// Towards the team-mate when there is one, else along the input direction.
float toward(const routine& r, const match_figure& k, uint32_t mate) {
    // Tested first because 0 stands for no mate and must not be viewed as a figure.
    if (mate == 0) {
        return k.direction();
    }
    const match_figure t = r.view<match_figure>(mate);
    return angle_to(r, k, t.pos_z(), t.pos_x());
}

float special_figure_aim(const routine& r, const match_figure& k) {
    const control_record c = r.view<control_record>(active_control(r.rdram()));
    const match_figure p = r.view<match_figure>(c.figure());
    const recomp::StackFrame local(r.ctx(), 8);
    r.call<float>(fn::get_bearing_to_predicted_teammate, k.pos_z().get(), k.pos_x().get(), p.addr(), predicted_frames, local.addr(),
                  p.top_speed_with_ball().get());
    // The call leaves an angle and a distance in the two reserved floats, so they are read while
    // the frame still exists.
    const mem_span<float> pair = r.span<float>(local.addr(), 2);
    const float angle = pair[0];
    const float distance = pair[1];
    // Cosine runs along z and sine along x: a kicker at z 10, x 5 with distance 20 and angle 0
    // gets the aim point z 30, x 5.
    ram::aim_point_z(r.rdram()) = k.pos_z() + distance * console_cos(r, angle);
    ram::aim_point_x(r.rdram()) = k.pos_x() + distance * console_sin(r, angle);
    return angle;
}

float open_play_aim(const routine& r, const match_figure& k, uint32_t mate) {
    const uint16_t request = k.button_events();
    // Either bit is enough. The tests run in order, so a request of 0xC aims at the mate and does
    // not reach the shot branch.
    if ((request & aim_at_mate) != 0) {
        const bool own_direction = (k.flags_c4() & no_correction) != 0 || (k.request_flags() & request_facing_aim) != 0;
        return own_direction ? k.direction().get() : toward(r, k, mate);
    }
    if ((request & aim_at_goal) != 0) {
        return r.call<float>(fn::clamp_aim_into_box_window, k.addr(), k.direction().get());
    }
    if ((request & aim_shot) != 0) {
        // A shot asked for in the own half keeps the input direction and leaves shot_flags as it
        // was.
        if (r.call(fn::is_in_own_half, k.addr()) != 0) {
            return k.direction();
        }
        ram::shot_flags(r.rdram()) &= static_cast<uint16_t>(~skip_bar_search);
        const recomp::StackFrame local(r.ctx(), 8);
        return r.call<float>(fn::compute_shot_aim, k.addr(), local.addr(), 0.0f, 1u);
    }
    return k.direction();
}

float set_piece_aim(const routine& r, const match_figure& k, uint32_t mate) {
    const uint8_t phase = kernel::ram::match_scene_mode(r.rdram());
    if ((phase >= 3 && phase <= 6) || phase == phase_offside) {
        // This bit outranks request and mate. prepare_dead_ball_kick tests the same bit and
        // returns the same stored direction, so the two have to change together.
        if ((match_ball_record(r).flags_b() & stored_direction_bit) != 0) {
            return kick_ram::aim_direction(r.rdram());
        }
        // Unlike in open play, 0x8000 alone does not aim at the mate here.
        if ((k.button_events() & mate_request) == 0 || kernel::ram::match_mode(r.rdram()) == practice_mode) {
            return k.direction();
        }
        return toward(r, k, mate);
    }
    if (phase == phase_kick_off) {
        const kick_team team = kick_team_of(r, k);
        // numbered_figure halts on a number past the side. The aim is the partner's target point,
        // not his present position.
        const match_figure partner = numbered_figure(r, team, team.numbered_mate());
        return angle_to(r, k, static_cast<float>(partner.target_z()), static_cast<float>(partner.target_x()));
    }
    return k.direction();
}

void compute_kick_aim_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_kick_aim_point);
    const auto [k, mate] = r.args<match_figure, uint32_t>();
    float angle;
    if (k.addr() == match_ball_record(r).request_player()) {
        angle = special_figure_aim(r, k);
    } else if ((k.button_events() & aim_at_side_target) != 0) {
        // Tested ahead of the set-piece bit, so a set-piece kicker with 0x4000 set still aims at
        // the point in his play record.
        const play_record plan = play_record_of(r, k);
        angle = angle_to(r, k, static_cast<float>(plan.target_z()), static_cast<float>(plan.target_x()));
    } else if ((k.flags_e8() & set_piece_kicker) == 0) {
        angle = open_play_aim(r, k, mate);
    } else {
        angle = set_piece_aim(r, k, mate);
    }
    r.ret(angle);
}

void choose_pass_target_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_pass_target_figure);
    const match_figure f = r.arg<match_figure>();
    const bool controlled = r.call(fn::check_player_control_state, f.addr()) != 0;
    const float a = controlled ? f.direction_2() : f.direction();
    uint32_t fallback = r.call(fn::find_teammate_towards_direction, f.addr(), a, uint16_t{0});
    // The search may give 0. Putting the team's first figure in its place here lets the branches
    // below use the fallback without another test.
    if (fallback == 0) {
        fallback = team_of(r, f).first_figure();
    }
    uint32_t result;
    if ((ram::match_state_flags_b(rdram) & practice_pass_bit) != 0) {
        const uint32_t practice = r.span<uint32_t>(f.team() + practice_receiver, 1)[0];
        result = practice != 0 ? practice : fallback;
    } else if (controlled) {
        result = ram::designated_receiver(rdram) != 0 ? ram::designated_receiver(rdram).get() : fallback;
    } else {
        const uint32_t e = r.call(fn::choose_pass_receiver, f.addr(), a);
        // The flag drops this choice after the call has been made; the designated receiver, or
        // failing that the fallback, takes its place.
        if (e != 0 && (f.flags_c4() & no_correction) == 0) {
            result = e;
        } else {
            result = ram::designated_receiver(rdram) != 0 ? ram::designated_receiver(rdram).get() : fallback;
        }
    }
    r.ret(result);
}

} // namespace

routine_table kick_direction_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(choose_pass_target_figure),
        US_ROUTINE(compute_kick_aim_point),
    };
    return {match_motion_section, table};
}

} // namespace us::match
