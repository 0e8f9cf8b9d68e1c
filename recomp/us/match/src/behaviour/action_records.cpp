// Action records: short scripts of two-byte steps that walk one player through scripted play.
// The advance executes steps until one has to wait; the arrival step tests the waiting step's
// condition and moves on when it holds.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Walks one player through a record of op and argument byte pairs; the figure's action_record
// holds the address of the current pair, and 0 means no record. run_next_behaviour_step moves the
// address on by one pair and executes it, and operations that need no wait call it again, so
// several pairs can run nested in one call. An operation that waits returns with the address still
// on its pair, and run_behaviour_selector tests that pair's condition on later calls and advances
// once it holds. Records can also wait on each other through signal bits and a counter in shared
// game memory.
constexpr uint32_t steering_past = 0x1000;    // figure +0xC4
constexpr uint32_t action_28_blocked = 0x8000; // figure +0xC4
constexpr uint32_t action_started = 0x10;     // figure +0xC8
constexpr uint16_t action_blocked = 0x2;      // figure +0xE6
constexpr uint16_t pass_request = 0x200;      // figure +0xEA
constexpr uint32_t signal_21_done = 0x40;     // restart flags word 0x801A6D94
constexpr uint8_t last_operation = 39;
// Chained steps run within one call; a record that never stops would otherwise recurse
// without end.
constexpr int chain_limit = 256;

// Nesting depth of run_next_behaviour_step on this thread. It has to be back at 0 when the
// outermost call ends, or later records would reach the limit too early.
thread_local int chain_depth = 0;

struct step_bytes {
    uint8_t op;
    uint8_t arg;
};

step_bytes step_at(const routine& r, uint32_t addr) {
    const mem_span<uint8_t> s = r.span<uint8_t>(addr, 2);
    return {s[0], s[1]};
}

void advance(const routine& r, const match_figure& f) { r.call(fn::run_next_behaviour_step, f.addr()); }

// The record's facing state (+0xF4), which the figure handlers turn the player by.
void facing_state(const match_figure& f, uint16_t v) { f.look_mode() = v; }

// Facing state 4 after a restart phase above 9, else 0.
void reset_facing(const routine& r, const match_figure& f) { facing_state(f, ram::restart_phase(r.rdram()) > 9 ? 4 : 0); }

// Sets the started bit after set_action. start_action_28_from_record calls set_action directly and
// leaves this bit as it is.
void start_action(const routine& r, const match_figure& f, uint8_t action) {
    set_action(r, f, action);
    f.flags_c8() |= action_started;
}

// Answers 1 unconditionally, so the test in operation 21 passes as soon as it is made.
void check_record_signal_21(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_record_signal_21);
    r.ret(1u);
}

void set_official_signal_and_advance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_official_signal_and_advance);
    const match_figure f = r.arg<match_figure>();
    // The argument has to be read before the advance, which moves action_record on to the next
    // pair.
    r.call(fn::play_referee_signal, uint32_t{step_at(r, f.action_record()).arg});
    advance(r, f);
}

// Operation 4 takes four bytes: op, argument, then a 16-bit value in place of the next pair. With
// the record at A, the argument goes to the halfword at +0xCC, the value at A+2 goes to the
// halfword after it, and the advance continues at A+4.
void start_action_28_from_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_action_28_from_record);
    const match_figure f = r.arg<match_figure>();
    // While action 28 is running or blocked the record stays on its pair, and the selector's case
    // 4 calls this routine again, so the start is retried.
    if (f.action_id() == 28 || (f.flags_c4() & action_28_blocked) != 0) {
        return;
    }
    set_action(r, f, 28);
    const mem_span<uint16_t> params = r.span<uint16_t>(f.addr() + 0xCC, 2);
    params[0] = uint16_t{step_at(r, f.action_record()).arg};
    f.action_record() = f.action_record() + 2;
    params[1] = r.span<uint16_t>(f.action_record(), 1)[0].get();
    advance(r, f);
}

void run_next_behaviour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_next_behaviour_step);
    const match_figure f = r.arg<match_figure>();
    // The test comes before the increment, so 256 nested steps run and the 257th is reported.
    if (chain_depth >= chain_limit) {
        r.fatal("the action record at 0x%08X chains more than %d steps without stopping\n", f.action_record().get(),
                chain_limit);
    }
    ++chain_depth;
    // The destructor lowers the depth on each return of the switch below, after any nested advance
    // has finished.
    struct leave {
        ~leave() { --chain_depth; }
    } const on_exit;

    // The address moves before the read, so a pair is executed by starting from an address two
    // bytes before it.
    f.action_record() = f.action_record() + 2;
    const step_bytes s = step_at(r, f.action_record());
    switch (s.op) {
    // End of the record: drops the record-set flag and the facing state, then shares the clean-up
    // of operation 20, which leaves those two alone. Address 0 makes run_behaviour_selector return
    // at once.
    case 0:
        f.flags_c4() &= ~action_record_set;
        facing_state(f, 0);
        [[fallthrough]];
    case 20:
        f.control_flags() &= static_cast<uint16_t>(~assignment_marks);
        f.action_record() = 0;
        return;
    // Both store a behaviour code and wait. Operation 1 passes when the action id is 3, 4 or 5;
    // operation 10 has no case in the selector, so it holds until something else moves the record.
    case 1: case 10: f.behaviour() = s.arg; return;
    case 2:
        // A blocked player stays on this pair, and the selector's case 2 tries the same start
        // again.
        if ((f.control_flags() & action_blocked) != 0) {
            return;
        }
        start_action(r, f, s.arg);
        advance(r, f);
        return;
    case 3: facing_state(f, 0); return;
    case 4: r.call(fn::start_action_28_from_record, f.addr()); return;
    case 5: facing_state(f, 1); return;
    case 6: case 33: facing_state(f, 3); return;
    case 7: case 16: facing_state(f, 5); return;
    case 8: case 25: case 34: facing_state(f, 6); return;
    // Toggles a shared bit, then waits for it to be clear. Starting from a clear bit, the first
    // record to arrive sets it and waits; the second clears it, and both pass at their next test.
    // Operation 32 does the same with bit 0x80.
    case 9: ram::record_signals(rdram) ^= 0x2; return;
    case 11: case 18: case 29: return;
    case 12: case 27: facing_state(f, 7); return;
    case 13: r.call(fn::set_official_signal_and_advance, f.addr()); return;
    // Loads the countdown of operation 11: an argument of 3 lets a following operation 11 pass on
    // its third test.
    case 14:
        f.record_step() = s.arg;
        advance(r, f);
        return;
    case 15: case 26: facing_state(f, 8); return;
    // Takes two pairs. s was read before the address moves and still holds the distance, while n
    // from the second pair is the number of turn steps added to the direction. Cosine gives z and
    // sine gives x, so a distance of 50 in a final direction of 0 puts the target 50 further along
    // z.
    case 17: {
        f.action_record() = f.action_record() + 2;
        const uint8_t n = step_at(r, f.action_record()).arg;
        const float dir = static_cast<float>(static_cast<double>(f.direction()) + n * ram::record_turn_step(rdram));
        f.direction() = dir;
        const float distance = s.arg;
        set_target(f, trunc_w(distance * console_cos(r, dir) + static_cast<float>(f.target_z())),
                   trunc_w(distance * console_sin(r, dir) + static_cast<float>(f.target_x())));
        advance(r, f);
        return;
    }
    case 19:
        match_state(r).match_flags_a() |= s.arg;
        advance(r, f);
        return;
    case 21:
        if (r.call(fn::check_record_signal_21) == 1) {
            // The advance comes first, so the pairs chained behind this one run before the bit is
            // set.
            advance(r, f);
            match_state(r).match_flags_a() |= signal_21_done;
        }
        return;
    case 22:
        f.flags_c4() |= steering_past;
        advance(r, f);
        return;
    case 23: facing_state(f, 9); return;
    case 24: facing_state(f, 10); return;
    case 28:
        facing_state(f, 0);
        advance(r, f);
        return;
    case 30:
        f.request_flags() |= pass_request;
        facing_state(f, 1);
        return;
    // Moves the shared point 8 units against the player's direction: for direction 0, a z of 100
    // becomes 92 and x stays.
    case 31: {
        const float dir = f.direction();
        ram::record_point_z(rdram) = trunc16(static_cast<float>(ram::record_point_z(rdram)) - 8.0f * console_cos(r, dir));
        ram::record_point_x(rdram) = trunc16(static_cast<float>(ram::record_point_x(rdram)) - 8.0f * console_sin(r, dir));
        advance(r, f);
        return;
    }
    case 32: ram::record_signals(rdram) ^= 0x80; return;
    // Counts this record in; the selector lets it pass once the shared count is 0. From a count of
    // 2, the second record to arrive releases both.
    case 35: --ram::record_count(rdram); return;
    case 36: case 37: facing_state(f, 12); return;
    case 38:
        facing_state(f, 4);
        advance(r, f);
        return;
    // Runs a behaviour once to obtain a direction: the bearing to the target becomes the direction
    // to turn to, and the code is then cleared. The code is stored before the call because a
    // behaviour may read it, as target_ball_before_height_25 does.
    case 39: {
        f.behaviour() = s.arg;
        run_behaviour_of_code(r, f, s.arg);
        r.call(fn::update_player_target_bearing, f.addr());
        f.direction() = f.target_angle().get();
        f.behaviour() = 0;
        facing_state(f, 5);
        return;
    }
    default:
        // Operations of 40 or more leave the record on their step.
        return;
    }
}

// The callee writes its results through an emulated address, so the 8 bytes come from the emulated
// stack. Only the first float, the angle, is used.
float direction_to(const routine& r, const match_figure& f, float z, float x) {
    const recomp::StackFrame local(r.ctx(), 8);
    r.call(fn::get_angle_and_distance_from_position, f.addr(), z, x, local.addr());
    return r.span<float>(local.addr(), 2)[0];
}

float direction_to_figure(const routine& r, const match_figure& f, uint32_t other) {
    const match_figure o = r.view<match_figure>(other);
    return direction_to(r, f, o.pos_z(), o.pos_x());
}

// Accepts a difference below about 0.001 either way: 0.0009 scales to 0.9 and truncates to 0,
// while 0.002 gives 2 and keeps the player waiting.
bool facing(const routine& r, const match_figure& f, float x) {
    return trunc_w(motion::wrapped_difference(r, f.facing(), x) * 1000.0f) == 0;
}

float offset_angle(float a, double offset) { return static_cast<float>(static_cast<double>(a) + offset); }

// Where a case changes the facing state, it does so before the advance: the next pair may set a
// state of its own, which a later write would overwrite.
void run_behaviour_selector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_behaviour_selector);
    const match_figure f = r.arg<match_figure>();
    if (f.action_record() == 0) {
        return;
    }
    const step_bytes s = step_at(r, f.action_record());
    if (s.op == 0 || s.op > last_operation) {
        return;
    }
    const restart_state rs = match_state(r);
    switch (s.op) {
    case 1:
        if (f.action_id() >= 3 && f.action_id() <= 5) {
            advance(r, f);
        }
        return;
    case 2:
        if ((f.control_flags() & action_blocked) == 0) {
            start_action(r, f, s.arg);
            advance(r, f);
        }
        return;
    case 3:
        if (facing(r, f, offset_angle(f.ball_bearing(), ram::ball_facing_offset(rdram)))) {
            advance(r, f);
        }
        return;
    case 4: r.call(fn::start_action_28_from_record, f.addr()); return;
    // Operation 5 drops the facing state once the player has turned, and 30 keeps it. In 6 and 33,
    // 7 and 16, 8 and 34, 12 and 27, 15 and 26, and 36 and 37, the second likewise keeps it while
    // the first replaces it.
    case 5: case 30: {
        const match_ball b = ball(r);
        if (facing(r, f, direction_to(r, f, b.restart_z(), b.restart_x()))) {
            if (s.op == 5) {
                facing_state(f, 0);
            }
            advance(r, f);
        }
        return;
    }
    case 6: case 23: case 33: {
        float a = direction_to_figure(r, f, rs.focus_figure());
        // Operation 23 sets state 9 and so turns to an offset from the focus figure; 6 and 33 set
        // state 3 and turn straight to it.
        if (f.look_mode() == 9) {
            a = offset_angle(a, ram::focus_facing_offset(rdram));
        }
        if (facing(r, f, a)) {
            if (s.op != 33) {
                facing_state(f, 4);
            }
            advance(r, f);
        }
        return;
    }
    case 7: case 16: case 39:
        if (facing(r, f, f.direction())) {
            if (s.op != 16) {
                reset_facing(r, f);
            }
            advance(r, f);
        }
        return;
    case 8: case 24: case 25: case 34: {
        const uint32_t designated = team_of(r, f).designated_figure();
        // Operation 25 also waits until the designated figure is in action 3 before the angle is
        // tested.
        if (s.op == 25 && r.view<match_figure>(designated).action_id() != 3) {
            return;
        }
        float a = direction_to_figure(r, f, designated);
        if (s.op == 24) {
            a = offset_angle(a, ram::designated_facing_offset(rdram));
        }
        if (facing(r, f, a)) {
            if (s.op != 34) {
                reset_facing(r, f);
            }
            advance(r, f);
        }
        return;
    }
    case 9:
        if ((ram::record_signals(rdram) & 0x2) == 0) {
            advance(r, f);
        }
        return;
    case 11:
        // The count drops before the test, so a count of 1 passes on the first call.
        if (--f.record_step() == 0) {
            advance(r, f);
        }
        return;
    case 12: case 27:
        if (facing(r, f, direction_to_figure(r, f, rs.fouled()))) {
            if (s.op == 12) {
                facing_state(f, 0);
            }
            advance(r, f);
        }
        return;
    case 13: r.call(fn::set_official_signal_and_advance, f.addr()); return;
    case 15: case 26:
        if (facing(r, f, direction_to_figure(r, f, rs.offender()))) {
            if (s.op == 15) {
                facing_state(f, 0);
            }
            advance(r, f);
        }
        return;
    case 21:
        advance(r, f);
        rs.match_flags_a() |= signal_21_done;
        return;
    case 28:
        facing_state(f, 0);
        advance(r, f);
        return;
    case 29:
        if ((ball(r).flags_a() & 0x100) == 0) {
            advance(r, f);
        }
        return;
    case 32:
        if ((ram::record_signals(rdram) & 0x80) == 0) {
            advance(r, f);
        }
        return;
    case 35:
        if (ram::record_count(rdram) == 0) {
            advance(r, f);
        }
        return;
    case 36: case 37:
        if (facing(r, f, f.direction_2())) {
            if (s.op == 36) {
                reset_facing(r, f);
            }
            advance(r, f);
        }
        return;
    // Operations without a case, such as 10 and 18, stay on their pair.
    default:
        return;
    }
}

} // namespace

// Lists the routines that are reached by address through r.call; helpers such as advance and
// facing are plain C++ calls and need no entry.
routine_table action_record_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_record_signal_21),
        US_ROUTINE(set_official_signal_and_advance),
        US_ROUTINE(start_action_28_from_record),
        US_ROUTINE(run_next_behaviour_step),
        US_ROUTINE(run_behaviour_selector),
    };
    return {match_player_section, table};
}

} // namespace us::match
