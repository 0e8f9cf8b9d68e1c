// The goalkeeper's commands and positioning: the command run after a planning pass, the command
// table that turns commands 1-27 into actions, stance phases and handlers run at once, and the
// per-frame positioning with the human rush out of goal, the guard position pulled towards the
// goal centre and the places for restarts.
#include "us_match/routines.hpp"

#include <cmath>
#include <cstdlib>

#include "keeper_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint16_t planning_held = 0x2;
constexpr uint32_t c4_commanded = 0x1;
constexpr uint32_t c4_rushed = 0x40000;
constexpr uint32_t manual_keeping = 0x80;
constexpr uint32_t aim_at_prop = 0x8000;
// The test compares the masked buttons with the whole mask, so both bits have to be held. For
// back_to_line_buttons any one of the two bits is enough.
constexpr uint16_t rush_buttons = 0x8000 | 0x4000;
constexpr uint16_t back_to_line_buttons = 0x2000 | 0x0020;
constexpr uint32_t control_list_limit = 16;
constexpr uint8_t behaviour_back_to_line = 131;
constexpr uint8_t behaviour_rush = 100;
constexpr uint8_t behaviour_penalty_line = 107;
constexpr float goal_line = 499.0f;

// What a command does: an action, a stance phase written first (or none), and a handler run at
// once on the same frame.
enum class then : uint8_t { nothing, stance, jump, guard, jumping_ball };
// The fields apply in the order action, phase, run, so a handler started on the same frame already
// finds the new action and phase in place.
struct command_effect {
    uint16_t action; // 0: none
    int16_t phase;   // -1: none
    then run;
};
// Indexed directly by the command number, so the row order must not change. Command 3, for
// instance, sets action 31, writes phase 2 and runs the stance handler, while command 11 sets
// action 31 and phase 4 but runs no handler.
constexpr command_effect commands[28] = {
    {0, -1, then::nothing},       // 0
    {31, 0, then::stance},        // 1
    {32, 0, then::jump},          // 2
    {31, 2, then::stance},        // 3
    {38, -1, then::guard},        // 4
    {38, -1, then::guard},        // 5
    {31, -1, then::stance},       // 6: phase 1 or 7 by the opponents' nearest player
    {32, 1, then::jump},          // 7
    {32, 2, then::jump},          // 8
    {39, -1, then::nothing},      // 9
    {31, 3, then::stance},        // 10
    {31, 4, then::nothing},       // 11
    {40, -1, then::nothing},      // 12
    {41, -1, then::nothing},      // 13
    {42, -1, then::nothing},      // 14
    {43, -1, then::nothing},      // 15
    {31, 6, then::stance},        // 16
    {31, 8, then::stance},        // 17
    {0, -1, then::nothing},       // 18
    {12, -1, then::jumping_ball}, // 19
    {31, 9, then::stance},        // 20
    {31, 10, then::stance},       // 21
    {31, 11, then::stance},       // 22
    {31, 12, then::stance},       // 23
    {87, -1, then::nothing},      // 24
    {8, -1, then::nothing},       // 25
    {72, -1, then::jumping_ball}, // 26
    {117, -1, then::nothing},     // 27
};

void set_target(const match_figure& f, float z, float x) {
    f.target_z() = static_cast<int16_t>(trunc_w(z));
    f.target_x() = static_cast<int16_t>(trunc_w(x));
}
// The keeper's own goal lies opposite to the attack: a team attacking plus z defends -499, the
// other team +499.
float goal_line_z(const team_record& t) { return attacks_plus_z(t) ? -goal_line : goal_line; }

void execute_keeper_command(const routine& r, const match_figure& k) {
    const team_record t = team_of(r, k);
    const uint16_t command = t.keeper_command();
    // Command 0 and numbers past the table cause no action here, but a non-zero number past the
    // table still reaches the flag update at the end.
    if (command >= 1 && command < std::size(commands)) {
        const command_effect& e = commands[command];
        if (e.action != 0) {
            set_action(r, k, e.action);
        }
        int16_t phase = e.phase;
        // The table can't hold the phase of command 6, because it depends on the play: a key above
        // 100 gives phase 1, and 100 or less gives phase 7.
        if (command == 6) {
            const team_record o = r.view<team_record>(t.opponent_team());
            phase = r.view<keyed_pair>(o.distance_list()).key() > 100.0f ? 1 : 7;
        }
        // A phase of -1 means no write, so action_half(0) stays as set_action left it.
        if (phase >= 0) {
            k.action_half(0) = phase;
        }
        switch (e.run) {
        case then::stance:
            r.call(fn::step_keeper_stance_action, k.addr());
            break;
        case then::jump:
            r.call(fn::step_keeper_jump_action, k.addr());
            break;
        case then::guard:
            r.call(fn::step_keeper_guard_action, k.addr());
            break;
        case then::jumping_ball:
            k.button_events() = command == 19 ? 8 : 1;
            // Angle 0 points to plus z, as the cosine goes with z throughout. A keeper at positive
            // z therefore gets pi and is directed back towards the middle of the pitch.
            k.direction() = k.pos_z() > 0.0f ? pi_f : 0.0f;
            k.action_half(5) = 1;
            r.call(fn::step_jumping_ball_action, k.addr());
            break;
        case then::nothing:
            break;
        }
    }
    // The command is read from the team record again instead of from the local copy, so a handler
    // that changed it during this call decides whether the flags are set.
    if (t.keeper_command() != 0) {
        k.control_flags() |= planning_held;
        k.flags_c4() |= c4_commanded;
    }
}

void func_802B2B1C_ovl_379BE0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s23::fn::func_802B2B1C_ovl_379BE0);
    execute_keeper_command(r, r.arg<match_figure>());
}

void run_team_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_command);
    const match_figure k = r.arg<match_figure>();
    const team_record t = team_of(r, k);
    // Cleared before planning, so that a pending command left from an earlier pass can't be taken
    // up below.
    t.keeper_pending_command() = 0;
    r.call(fn::plan_keeper_reaction, k.addr());
    // A command that already stands wins over the pending one. The pending command moves up only
    // when the slot is empty, and if both are 0 nothing runs.
    if (t.keeper_command() == 0) {
        t.keeper_command() = t.keeper_pending_command().get();
        if (t.keeper_command() == 0) {
            return;
        }
    }
    r.call(s23::fn::func_802B2B1C_ovl_379BE0, k.addr());
}

// Refuses only when the side's team_control_any entry is set while its team_control_first_only
// entry is 0; the other three combinations allow it.
bool side_options_allow(const routine& r, const team_record& t) {
    const uint8_t side = t.side_index();
    return r.at(ram::team_control_any, side) == 0 || r.at(ram::team_control_first_only, side) != 0;
}

// 1 + the record number of the first of the team's controllers that holds both rush buttons.
uint32_t find_keeper_rush_controller(const routine& r, const match_figure& k) {
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    if (play_phase(r) != open_play || (t.match_word() & manual_keeping) == 0 || t.keeper_control() != 0) {
        return 0;
    }
    // The rush is refused while the keeper's own side has the ball. The possessor is compared with
    // 0 first, because only then may it be viewed as a figure.
    if (b.possessor() != 0 &&
        r.view<team_record>(r.view<match_figure>(b.possessor()).team()).side_index() == t.side_index()) {
        return 0;
    }
    if (!side_options_allow(r, t)) {
        return 0;
    }
    const mem_span<int16_t> list = r.span<int16_t>(t.control_list(), control_list_limit);
    // The list ends with -1. The limit is checked before the entry is read, so a list without an
    // end stops with a fatal error instead of reading past 16 entries.
    for (uint32_t i = 0;; i++) {
        if (i == control_list_limit) {
            r.fatal("the controller list of team 0x%08X has no end within %u entries\n", t.addr(), control_list_limit);
        }
        const int16_t entry = list[i];
        if (entry == -1) {
            return 0;
        }
        // The low seven bits are the record number, so 0x82 selects record 2. The end mark has to
        // be tested before this mask, which would turn -1 into 127.
        const uint32_t n = static_cast<uint32_t>(entry) & 0x7F;
        if ((r.at(::us::ram::control_records, n).held() & rush_buttons) == rush_buttons) {
            return n + 1;
        }
    }
}

// Returns false without touching the keeper when no controller asks for a rush, and the caller can
// then choose another position. On true, both the target and the behaviour have been set.
bool run_keeper_manual_rush(const routine& r, const match_figure& k) {
    const uint32_t n = find_keeper_rush_controller(r, k);
    if (n == 0) {
        return false;
    }
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    // Checked before the rush itself, so a player who adds one of these buttons while still
    // holding both rush buttons sends the keeper back. The n - 1 undoes the offset that keeps 0
    // free for "none".
    if ((r.at(::us::ram::control_records, n - 1).held() & back_to_line_buttons) != 0) {
        k.target_x() = 0;
        k.target_z() = t.reference_z().get();
        k.behaviour() = behaviour_back_to_line;
        return true;
    }
    if (b.possessor() != 0) {
        // The target lies this far short of the ball, measured back along the reference angle. A
        // keeper 40 away aims 25 short and one 18 away aims 5 short, so the gap narrows as he
        // closes in.
        float radius = k.ball_distance() - 15.0f;
        radius = radius < 5.0f ? 5.0f : radius;
        const float a = t.reference_ball_angle();
        set_target(k, b.pos_z() - radius * console_cos(r, a), b.pos_x() - radius * console_sin(r, a));
        if (r.call(fn::classify_point_against_other_side_rect, k.addr(), b.pos_z().get(), b.pos_x().get()) != 0 &&
            k.ball_distance() < 9.0f) {
            // Only the request is stored here. When execute_keeper_command next runs it, the table
            // turns 25 into action 8.
            t.keeper_command() = 25;
            k.flags_c4() |= c4_rushed;
        }
    } else if ((b.flags_a() & 0x1) == 0) {
        r.call(fn::set_ball_meeting_step, k.addr());
    } else {
        // A negative step means the search found no point of the path at that height, and the ball
        // marker serves as the target instead.
        const int32_t s = r.call<int32_t>(fn::find_ball_step_at_height, k.jump_base() - 3.0f);
        if (s >= 0) {
            r.call(fn::set_target_to_ball_path_step, k.addr(), s);
        } else {
            r.call(fn::set_target_to_ball_marker, k.addr());
        }
    }
    k.behaviour() = behaviour_rush;
    return true;
}

void set_keeper_target_on_goal_line(const routine& r, const match_figure& f) {
    f.target_z() = static_cast<int16_t>(goal_line_z(team_of(r, f)));
}

// Overrides the target for the team whose restart_phase is running against it, and leaves it alone
// for the other team or when the phase is 0.
void place_keeper_for_restart(const routine& r, const match_figure& k) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    const uint8_t mode = ram::restart_phase(rdram);
    if (mode == 0 || b.conceding_team() != t.addr()) {
        return;
    }
    const uint16_t steps = ram::tracking_counter(rdram);
    if ((mode == 4 || mode == 6) && steps < 20) {
        set_keeper_target_on_goal_line(r, k);
        // The keeper stands on the side away from the restart: in mode 4 a restart x of 200 gives
        // -12, and an x of 0 or below gives +12.
        const int16_t x = mode == 4 ? 12 : 10;
        k.target_x() = static_cast<int16_t>(b.restart_x() > 0 ? -x : x);
    } else if (mode == 7 && steps < 10) {
        const int16_t z = t.reference_z();
        // Moves the target 3 further from the halfway line, whichever end is his: a reference z of
        // -490 gives -493, and 490 gives 493.
        k.target_z() = static_cast<int16_t>(z <= 0 ? z - 3 : z + 3);
        k.target_x() = static_cast<int16_t>(k.target_x() < 0 ? -3 : 3);
    } else if (mode == 9) {
        k.target_z() = static_cast<int16_t>(attacks_plus_z(t) ? -502 : 502);
        k.target_x() = 0;
        k.behaviour() = behaviour_penalty_line;
    }
}

// Shifts the target towards the middle of the goal when the ball is both close to the goal line
// and far out to the side. Both factors lie between 0 and 1, so the shift can't overshoot the
// centre.
void pull_keeper_target_to_goal_centre(const routine& r, const match_figure& k) {
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    const recomp::StackFrame pair(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_to_point, static_cast<float>(k.target_z()),
                  static_cast<float>(k.target_x()), goal_line_z(t), 0.0f, pair.addr());
    const mem_span<float> out = r.span<float>(pair.addr(), 2);
    const float phi = out[0];
    const float dist = out[1];
    const float kd = 200.0f - std::fabs(b.pos_z() - static_cast<float>(t.reference_z()));
    // Full strength while the ball is less than 150 from the reference z, fading to nothing at
    // 200. At 175, kd is 25 and the factor 0.5.
    const float pk = kd > 50.0f ? 1.0f : kd > 0.0f ? kd * 0.02f : 0.0f;
    const float md = std::fabs(b.pos_x()) - 150.0f;
    // Nothing up to 150 to the side, full strength from 300. With the ball at x 225 this is 0.5;
    // together with a depth factor of 0.5 and a distance of 20, the target moves 5.
    const float pm = md > 150.0f ? 1.0f : md > 0.0f ? md * 0.0066666668f : 0.0f;
    const float step = pm * pk * dist;
    set_target(k, static_cast<float>(k.target_z()) + step * console_cos(r, phi),
               static_cast<float>(k.target_x()) + step * console_sin(r, phi));
}

void choose_keeper_guard_position(const routine& r, const match_figure& k) {
    uint8_t* const rdram = r.rdram();
    const team_record t = team_of(r, k);
    const match_ball b = ball(r);
    const float distance = t.reference_ball_distance();
    float g = 30.0f;
    if (t.possession() != 0 && distance > 700.0f) {
        g = 70.0f;
    }
    if (distance < 150.0f) {
        g = static_cast<float>(static_cast<double>(distance) * 30.0 * ram::keeper_guard_near_scale(rdram));
        g = g < 10.0f ? 10.0f : g;
    }
    // With the ball straight in front the cosine is 1 or -1 and d equals g; with the ball square
    // to the side d is 37.5. For g = 30 and a cosine of 0.5, d is 33.75.
    const float d = 37.5f + (g - 37.5f) * std::fabs(console_cos(r, t.reference_ball_angle()));
    float pz = 0.0f, px = 0.0f, x0 = 0.0f;
    if ((b.flags_a() & 0x1) != 0 && (t.match_word() & aim_at_prop) != 0) {
        const mem_span<float> prop = r.span<float>(ram::ball_marker(rdram), 3);
        pz = prop[2];
        px = prop[0];
    } else if ((b.flags_a() & 0x1) != 0) {
        int32_t s = r.call<int32_t>(fn::find_ball_step_at_height, 30.0f);
        if (s < 0) {
            s = r.call<int32_t>(fn::find_ball_step_at_height, 15.0f);
        }
        if (s < 0) {
            // Without a path point at either height the old target stays, and the pull to the
            // centre and the restart places are skipped too.
            return;
        }
        const ball_path_step p = r.at(ram::ball_path_table, static_cast<uint32_t>(s));
        pz = p.z();
        px = p.x();
    } else if (ram::pass_receiver(rdram) != 0) {
        const match_figure kicker = r.view<match_figure>(ram::pass_receiver(rdram));
        pz = kicker.pos_z();
        px = kicker.pos_x();
    } else {
        float lateral = b.pos_x() * 0.25f;
        lateral = lateral > 18.75f ? 18.75f : lateral < -18.75f ? -18.75f : lateral;
        // Shifts the point he guards from towards the ball's side, less and less as the ball nears
        // x 351. For x = 75 the quarter is 18.75, and 18.75 times 276/351 gives about 14.7.
        x0 = lateral * 0.0028490028f * (351.0f - std::fabs(b.pos_x()));
        pz = b.pos_z();
        px = b.pos_x();
    }
    const float goal_z = static_cast<float>(t.reference_z());
    const float theta = r.call<float>(fn::get_angle_to_point, goal_z, x0, pz, px);
    set_target(k, goal_z + d * console_cos(r, theta), x0 + d * console_sin(r, theta));
    const int16_t z = k.target_z();
    k.target_z() = static_cast<int16_t>(z >= 505 ? 504 : z <= -505 ? -504 : z);
    // The order matters: the pull starts from the limited target, and the restart place comes last
    // because it replaces what was worked out before.
    pull_keeper_target_to_goal_centre(r, k);
    place_keeper_for_restart(r, k);
}

void step_keeper_positioning(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_positioning);
    const match_figure k = r.arg<match_figure>();
    const team_record t = team_of(r, k);
    k.flags_c4() &= ~c4_rushed;
    // When this is true the planner isn't called at all. The rush then finds no controller either,
    // since it needs keeper_control 0, so the guard position is used.
    const bool manual = t.keeper_control() == 2 && side_options_allow(r, t) && (t.match_word() & manual_keeping) != 0;
    if (!manual && r.call(fn::plan_keeper_reaction, k.addr()) != 0) {
        // After a successful plan the guard position is left out. The human rush may still take
        // over, but only if no command stands or the pending one is 14.
        if (t.keeper_command() == 0 || t.keeper_pending_command() == 14) {
            run_keeper_manual_rush(r, k);
        }
        return;
    }
    if (!run_keeper_manual_rush(r, k)) {
        choose_keeper_guard_position(r, k);
    }
}

} // namespace

routine_table keeper_command_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s23, func_802B2B1C_ovl_379BE0),
        US_ROUTINE(run_team_command),
        US_ROUTINE(step_keeper_positioning),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
