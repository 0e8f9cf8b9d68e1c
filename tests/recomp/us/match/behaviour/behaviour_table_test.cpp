// Every behaviour routine over random match states: it writes no field but its own, the
// clamped ones keep the target on the pitch, and the zone and marking routines give the same
// target turned by a half-turn when the situation is seen from the other end.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

// What a routine may write besides nothing at all.
enum touch : uint32_t {
    // Each value is one bit, so a row can join several with |, and allowed() turns each bit into
    // the bytes it stands for. A new kind of write needs a bit here and a span there; without the
    // span the bit permits nothing.
    target_point = 1u << 0, flags_f2 = 1u << 1, flags_c0 = 1u << 2, flags_c4 = 1u << 3, flags_c8 = 1u << 4,
    flags_e6 = 1u << 5, action_record = 1u << 6, run_speed = 1u << 7, last_target = 1u << 8,
    behaviour_code = 1u << 9, meeting_step = 1u << 10, team_flags = 1u << 11, walk_on_word = 1u << 12,
    play_state = 1u << 13, step_height = 1u << 14, kept_step = 1u << 15, bend = 1u << 16,
    receiver_step = 1u << 17, pass_point = 1u << 18,
};

// The code under which by_code enters the routine being tested. It lies clear of 100 to 103, which
// prepare gives to the default behaviours, so entering one does not replace another.
constexpr uint32_t free_code = 120;
// Codes the position default table names for close_down_from_position.
constexpr uint32_t default_codes = 100;

// Holds the table of routines and the means to judge them: prepare() writes a random but
// repeatable state and picks a figure, a row's call runs the routine on it, and snapshot() and
// allowed() tell whether the changes were permitted.
class Table : public BehaviourTest {
protected:
    using invoke = std::function<void(Table&, const us::match_figure&, bool turned)>;
    // One routine with what is expected of it. The address also goes into the seed and the failure
    // messages, touches is the set of permitted writes, and call supplies the arguments the
    // routine needs.
    struct row {
        recomp::fn_addr routine;
        uint32_t touches;
        bool clamped;
        invoke call;
    };

    // Enters the routine in the behaviour table and runs it through its code. The returned
    // function ignores the turned flag, so it suits routines that need no argument besides the
    // figure; the others have a call of their own in rows().
    static invoke by_code(recomp::fn_addr routine) {
        return [routine](Table& t, const us::match_figure& f, bool) {
            t.enter(free_code, routine);
            t.run_by_code(free_code, f);
        };
    }

    // The random state plus what the routines read beyond it: a path, the lane tables, the
    // limit rectangle, the marker, the default behaviours and the neighbours' answers.
    us::match_figure prepare(uint32_t seed, bool turned) {
        // One seed must give the same situation in both views, which holds only if the random
        // numbers are drawn in the same order each time. No draw below depends on turned, and a
        // new one must not either.
        RandomState state(rdram, seed, turned);
        state.write();
        for (uint32_t n = 0; n < us::ball_path_steps; n++) {
            // A half-turn negates x and z and leaves the height, so a step at (120, -75) becomes
            // (-120, 75). The number is drawn first and the sign applied afterwards, which keeps
            // the two views in step.
            const float sign = turned ? -1.0f : 1.0f;
            const us::ball_path_step s(rdram, ram::ball_path_table.address_of(n), "test");
            s.x() = sign * (state.real(-300.0f, 300.0f));
            s.z() = sign * (state.real(-450.0f, 450.0f));
            s.height() = state.real(0.0f, 30.0f);
        }
        match.write_floats(ram::target_limit_rect, {400.0f, -400.0f, 300.0f, -300.0f});
        // The global holds a pointer, so the marker object is filled in separately, with one float
        // at its start and one 8 bytes in. Neither is negated for the turned view.
        put_u32(ram::ball_marker.addr, marker_object);
        put_f32(marker_object, state.real(-300.0f, 300.0f));
        put_f32(marker_object + 8, state.real(-500.0f, 500.0f));
        ball().angle_record() = angle_object;
        put_f32(angle_object + 4, state.real(0.0f, 6.0f));
        ball().path_step() = static_cast<int16_t>(state.below(60));
        for (uint32_t k = 0; k < ram::set_piece_lanes; k++) {
            // The lane positions are signed but stored as halfwords. The cast keeps the bits, so
            // -300 is written as 0xFED4.
            put_u16(ram::set_piece_lane_x_350.addr + 2 * k, static_cast<uint16_t>(state.between(-300, 300)));
            put_u16(ram::set_piece_lane_x_489.addr + 2 * k, static_cast<uint16_t>(state.between(-300, 300)));
        }
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                team(s).set_piece_lane(i) = static_cast<uint8_t>(state.below(10));
                team(s).set_piece_line_lane(i) = static_cast<uint8_t>(state.below(10));
                fig(s, i).set_piece_slot() = static_cast<uint8_t>(state.below(11));
                fig(s, i).flags_f2() = static_cast<uint16_t>(state.below(65536));
            }
            for (uint32_t k = 0; k < ram::set_piece_lanes; k++) {
                team(s).lane_depth_limit(k) = static_cast<int16_t>(state.between(300, 509));
            }
            team(s).set_piece_side() = static_cast<uint16_t>(state.below(3));
            // Half of the draws give 0, for no such player, and the rest a figure from slots 1 to
            // 10 of the same side. The next two fields follow the same pattern, so the routines
            // meet both a null pointer and a real figure.
            team(s).designated_runner() = state.bit() ? MatchState::figure(s, 1 + state.below(10)) : 0;
            team(s).wide_player() = state.bit() ? MatchState::figure(s, 1 + state.below(10)) : 0;
            team(s).designated_receiver() = state.bit() ? MatchState::figure(s, 1 + state.below(10)) : 0;
            team(s).pass_point_z() = static_cast<int16_t>(state.between(-400, 400));
            team(s).pass_point_x() = static_cast<int16_t>(state.between(-300, 300));
        }
        // close_down_from_position runs one of these through the default table, so it may write
        // whatever they write. All four change the target point alone and are in the half-turn
        // list, which is why its own row can permit just the target point and be in that list too.
        // A replacement has to meet both conditions.
        const recomp::fn_addr defaults[] = {fn::take_compressed_zone, fn::take_formation_zone, fn::hold_behind_ball_line,
                                            fn::mark_assigned_opponent};
        for (uint32_t n = 0; n < 4; n++) {
            // Entry n holds code 100 + n, and that code leads to defaults[n]: entry 2 holds 102,
            // which runs hold_behind_ball_line.
            put_u16(ram::position_default_behaviour.addr + 2 * n, static_cast<uint16_t>(default_codes + n));
            enter(default_codes + n, defaults[n]);
        }
        put_u32(ram::waiting_counter_limit.addr, state.below(40));
        put_f64(ram::meeting_bend_threshold.addr, 0.3);
        put_f32(ram::meeting_bend_decrease.addr, 0.1f);
        put_u16(ram::receiver_path_step.addr, static_cast<uint16_t>(state.below(60)));
        put_u16(ram::kept_pass_step.addr, static_cast<uint16_t>(state.below(60)));
        // Phase 0 is chosen outright in half of the draws and comes up in an eighth of the others,
        // so it is met about 9 times in 16. The other seven phases share the rest.
        match.phase(static_cast<uint8_t>(state.bit() ? 0 : state.below(8)));
        put_u8(ram::restart_phase.addr, static_cast<uint8_t>(state.below(8)));
        // These neighbours are stubs, so their answers are drawn like any other input. The range
        // starts at -1, which the cast hands over as 0xFFFFFFFF, so the routines are tried with a
        // negative step too.
        interception.returns(static_cast<uint32_t>(state.between(-1, 59)));
        drop_step.returns(static_cast<uint32_t>(state.between(-1, 59)));
        standing.returns(state.below(2));
        side_limits.returns(state.below(2));
        // Side and slot come from the same stream of numbers, so one seed picks the same figure in
        // both views. Slot 0 is never picked.
        const us::match_figure f = fig(state.below(2), 1 + state.below(10));
        f.reference_slot() = static_cast<uint8_t>(state.below(13));
        return f;
    }

    // The bytes a routine may change, for the figure it ran on.
    std::set<uint32_t> allowed(uint32_t touches, const us::match_figure& f) {
        std::set<uint32_t> out;
        // Adds n single bytes from addr when the row permits that kind of write. The target point
        // covers 0xFE to 0x101, both 16-bit coordinates, so a changed byte at 0x102 is a failure
        // unless last_target is permitted as well.
        const auto span = [&](uint32_t t, uint32_t addr, uint32_t n) {
            if ((touches & t) != 0) {
                for (uint32_t i = 0; i < n; i++) {
                    out.insert(addr + i);
                }
            }
        };
        const uint32_t a = f.addr();
        span(target_point, a + 0xFE, 4);
        span(flags_f2, a + 0xF2, 2);
        span(flags_c0, a + 0xC0, 4);
        span(flags_c4, a + 0xC4, 4);
        span(flags_c8, a + 0xC8, 4);
        span(flags_e6, a + 0xE6, 2);
        span(action_record, a + 0xF8, 4);
        span(run_speed, a + 0x6C, 4);
        span(last_target, a + 0x102, 4);
        span(behaviour_code, a + 0x11E, 1);
        span(meeting_step, a + 0x134, 1);
        // The flag word is found through the figure's own team pointer, so a write to the other
        // team's flags is still reported. The spans after this one lie at fixed addresses outside
        // the figure.
        span(team_flags, f.team() + 0xEA4, 4);
        span(walk_on_word, 0x801A6D8C, 4);
        span(play_state, ram::play_state.addr, 2);
        span(step_height, ram::meeting_step_height.addr, 4);
        span(kept_step, ram::kept_pass_step.addr, 2);
        span(bend, ram::meeting_bend.addr, 4);
        span(receiver_step, ram::receiver_path_step.addr, 2);
        // Without a record the pointer is 0 and the span would name addresses just above zero. The
        // row that permits this write does not call its routine in that case either.
        if (f.pass_record() != 0) {
            span(pass_point, f.pass_record() + 0x5E, 4);
        }
        return out;
    }

    struct region {
        uint32_t addr;
        uint32_t size;
    };
    // The comparison covers these regions and no others, so a global has to lie in one of them for
    // a change to be noticed. The last region has room for one pass record for each figure of both
    // sides.
    static constexpr region watched[] = {
        {us::ram::match_figures.addr, us::ram::match_figures.bytes},
        {us::ram::team_records.addr, us::ram::team_records.bytes},
        {us::ram::ball_addr, us::match_ball::size},
        {us::ram::restart_state_addr, us::restart_state::size},
        {0x801DB2F0, 0x40},
        {0x801DC880, 2336},
        {0x802DBC00, 0x200},
        {pass_arena, 2 * us::pitch_slots * pass_stride},
    };

    // Copies the regions in the order of watched, so entry i belongs to region i and its byte b to
    // that region's addr + b. The test relies on this to name the address that changed.
    std::vector<std::vector<uint8_t>> snapshot() {
        std::vector<std::vector<uint8_t>> out;
        for (const region& r : watched) {
            out.push_back(bytes(r.addr, r.size));
        }
        return out;
    }

    // The touches of a row are the most a routine may change, not what it must change: a run that
    // writes nothing passes. A routine that gains a field needs the matching bit here.
    std::vector<row> rows() {
        return {
            // target helpers
            {fn::scale_target_x_by_depth, target_point, false, by_code(fn::scale_target_x_by_depth)},
            {fn::keep_target_z_from_own_goal_line, target_point, false,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::keep_target_z_from_own_goal_line, f.addr(), 80u); }},
            {fn::orient_target_z_for_side, target_point, false, by_code(fn::orient_target_z_for_side)},
            {fn::get_formation_x_for_side, 0, false, by_code(fn::get_formation_x_for_side)},
            {fn::add_lateral_shift_to_target_x, target_point, false, by_code(fn::add_lateral_shift_to_target_x)},
            {fn::push_target_x_to_wing, target_point, false, by_code(fn::push_target_x_to_wing)},
            {fn::set_target_x_towards_ball, target_point, true,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::set_target_x_towards_ball, f.addr(), 0.8f); }},
            {fn::clamp_target_to_pitch, target_point, true, by_code(fn::clamp_target_to_pitch)},
            {fn::set_target_z_from_formation, target_point, false, by_code(fn::set_target_z_from_formation)},
            {fn::get_team_focus_position, 0, false,
             [](Table& t, const us::match_figure& f, bool) {
                 // This routine takes an address ahead of the figure, so the call lends it 16
                 // bytes of stack frame to point at. Its touches are 0 because nothing in the
                 // watched regions may change.
                 const recomp::StackFrame v(&t.ctx, 16);
                 t.run(fn::get_team_focus_position, v.addr(), f.addr());
             }},
            {fn::set_player_target_to_position, target_point, false, by_code(fn::set_player_target_to_position)},
            // zones
            {fn::hold_behind_ball_line_or_zone, target_point, true, by_code(fn::hold_behind_ball_line_or_zone)},
            {fn::hold_behind_ball_line_in_lane, target_point, true, by_code(fn::hold_behind_ball_line_in_lane)},
            {fn::hold_behind_ball_line, target_point, true, by_code(fn::hold_behind_ball_line)},
            {fn::take_zone_relative_to_ball_line, target_point, true, by_code(fn::take_zone_relative_to_ball_line)},
            {fn::take_formation_zone, target_point, true, by_code(fn::take_formation_zone)},
            {fn::take_formation_zone_below_ball_line, target_point, false, by_code(fn::take_formation_zone_below_ball_line)},
            {fn::take_formation_zone_between_lines, target_point, false, by_code(fn::take_formation_zone_between_lines)},
            {fn::take_formation_zone_behind_ball, target_point, false, by_code(fn::take_formation_zone_behind_ball)},
            {fn::take_zone_ahead_of_rear_line, target_point, false, by_code(fn::take_zone_ahead_of_rear_line)},
            {fn::take_support_spot_beside_ball, target_point, false, by_code(fn::take_support_spot_beside_ball)},
            {fn::take_compressed_zone_of_team_mate, target_point | flags_f2, false,
             by_code(fn::take_compressed_zone_of_team_mate)},
            {fn::take_compressed_zone, target_point, true, by_code(fn::take_compressed_zone)},
            {fn::take_compressed_zone_on_wing, target_point, true, by_code(fn::take_compressed_zone_on_wing)},
            {fn::take_compressed_zone_inside_ball, target_point, true, by_code(fn::take_compressed_zone_inside_ball)},
            {fn::take_rear_line_zone, target_point, true, by_code(fn::take_rear_line_zone)},
            {fn::take_formation_zone_uncapped, target_point, true, by_code(fn::take_formation_zone_uncapped)},
            {fn::take_formation_zone_narrow, target_point, true, by_code(fn::take_formation_zone_narrow)},
            // goal line, wide players and set pieces
            {fn::take_spot_on_ball_circle, target_point, false, by_code(fn::take_spot_on_ball_circle)},
            {fn::guard_goal_line, target_point, false, by_code(fn::guard_goal_line)},
            {fn::guard_goal_on_ball_line, target_point, false, by_code(fn::guard_goal_on_ball_line)},
            {fn::take_throw_in_spot, target_point, false, by_code(fn::take_throw_in_spot)},
            {fn::take_wide_spot, target_point, true, by_code(fn::take_wide_spot)},
            {fn::take_set_piece_attack_spot, target_point, true, by_code(fn::take_set_piece_attack_spot)},
            {fn::pull_target_wide_by_flags, target_point, false, by_code(fn::pull_target_wide_by_flags)},
            {fn::set_target_x_on_set_piece_line, target_point, true,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::set_target_x_on_set_piece_line, f.addr(), 40.0f); }},
            {fn::take_set_piece_run_spot, target_point | team_flags, true, by_code(fn::take_set_piece_run_spot)},
            {fn::walk_onto_pitch, target_point | walk_on_word, false, by_code(fn::walk_onto_pitch)},
            {fn::target_ball_and_mark_restart, target_point | play_state, false, by_code(fn::target_ball_and_mark_restart)},
            {fn::take_restart_line_spot, target_point | flags_c4 | action_record | flags_e6, false,
             by_code(fn::take_restart_line_spot)},
            {fn::set_run_speed_by_cycle, run_speed, false, by_code(fn::set_run_speed_by_cycle)},
            {fn::drop_action_record_unless_free_kick, flags_c4 | action_record | flags_e6, false,
             by_code(fn::drop_action_record_unless_free_kick)},
            {fn::do_nothing_behaviour, 0, false, by_code(fn::do_nothing_behaviour)},
            // marking and pressing
            {fn::set_target_between_point_and_goal, target_point, false,
             [](Table& t, const us::match_figure& f, bool turned) {
                 // The point is an argument here and not part of the prepared state, so the call
                 // has to turn it itself: (120, -75) becomes (-120, 75). The last argument, 25, is
                 // the same from both ends and keeps its sign.
                 const float s = turned ? -1.0f : 1.0f;
                 t.run(fn::set_target_between_point_and_goal, f.addr(), s * 120.0f, s * -75.0f, 25.0f);
             }},
            {fn::get_marking_distance, 0, false,
             [](Table& t, const us::match_figure& f, bool) { t.run<float>(fn::get_marking_distance, f.addr(), -300.0f, 40.0f); }},
            {fn::mark_opponent_goal_side, target_point, false,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::mark_opponent_goal_side, f.addr(), 15.0f); }},
            {fn::guard_last_toucher, target_point, false, by_code(fn::guard_last_toucher)},
            {fn::mark_assigned_opponent, target_point, true, by_code(fn::mark_assigned_opponent)},
            {fn::mark_assigned_opponent_tight, target_point, false, by_code(fn::mark_assigned_opponent_tight)},
            {fn::press_ball_carrier, target_point | last_target, false, by_code(fn::press_ball_carrier)},
            {fn::intercept_figure_run, target_point, true, by_code(fn::intercept_figure_run)},
            {fn::mark_receiving_point, target_point, true, by_code(fn::mark_receiving_point)},
            {fn::close_down_from_position, target_point, false, by_code(fn::close_down_from_position)},
            {fn::guard_ball_figure, target_point, false, by_code(fn::guard_ball_figure)},
            {fn::track_assigned_opponent, target_point | flags_c8, false, by_code(fn::track_assigned_opponent)},
            {fn::cut_line_to_goal, target_point, false, by_code(fn::cut_line_to_goal)},
            // ball path
            {fn::set_ball_meeting_step, target_point | meeting_step | step_height, false, by_code(fn::set_ball_meeting_step)},
            {fn::run_to_ball_meeting_step, target_point | meeting_step | step_height, false,
             by_code(fn::run_to_ball_meeting_step)},
            {fn::set_target_to_ball_path_step, target_point, false,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::set_target_to_ball_path_step, f.addr(), 17); }},
            {fn::set_target_to_ball_marker, target_point, false, by_code(fn::set_target_to_ball_marker)},
            {fn::limit_player_target_to_area, target_point, false, by_code(fn::limit_player_target_to_area)},
            {fn::target_ball_at_height_1_4, target_point, false, by_code(fn::target_ball_at_height_1_4)},
            {fn::target_ball_at_reach_height, target_point, false, by_code(fn::target_ball_at_reach_height)},
            {fn::target_ball_at_random_height, target_point, false, by_code(fn::target_ball_at_random_height)},
            {fn::target_ball_for_receiver, target_point, false, by_code(fn::target_ball_for_receiver)},
            {fn::target_ball_before_height_25, target_point, false, by_code(fn::target_ball_before_height_25)},
            {fn::target_ball_low_then_guard, target_point, false, by_code(fn::target_ball_low_then_guard)},
            {fn::run_to_meeting_step_then_guard, target_point | meeting_step | step_height, false,
             by_code(fn::run_to_meeting_step_then_guard)},
            {fn::guard_goal_side_when_ball_slow, target_point, false, by_code(fn::guard_goal_side_when_ball_slow)},
            {fn::receive_team_pass, target_point | flags_c0 | kept_step | meeting_step | step_height | play_state, false,
             by_code(fn::receive_team_pass)},
            {fn::wait_for_ball_or_meet_it, target_point | flags_c0 | behaviour_code | meeting_step | step_height, false,
             [](Table& t, const us::match_figure& f, bool) { t.run(fn::wait_for_ball_or_meet_it, f.addr(), 150.0f, -20.0f); }},
            {fn::receive_pass_as_designated_receiver,
             target_point | flags_c0 | behaviour_code | meeting_step | step_height | receiver_step | pass_point, false,
             [](Table& t, const us::match_figure& f, bool) {
                 // Figures without a pass record are passed over, so for those seeds nothing runs
                 // and the comparison finds no change.
                 if (f.pass_record() != 0) {
                     t.run(fn::receive_pass_as_designated_receiver, f.addr());
                 }
             }},
            {fn::is_ball_marker_in_attack_area, 0, false, by_code(fn::is_ball_marker_in_attack_area)},
            {fn::reset_meeting_deflection, bend, false, [](Table& t, const us::match_figure&, bool) { t.run(fn::reset_meeting_deflection); }},
            {fn::run_to_meeting_step_bent, target_point | meeting_step | step_height | bend, false,
             by_code(fn::run_to_meeting_step_bent)},
        };
    }
};

TEST_F(Table, EveryRoutineWritesOnlyItsOwnFieldsAndTheClampedOnesStayOnThePitch) {
    for (const row& rw : rows()) {
        for (uint32_t seed = 1; seed <= 40; seed++) {
            // Adding the routine's address gives the routines different states. The seed depends
            // on nothing else, so a failure comes back with the same figure and values on the next
            // run.
            const us::match_figure f = prepare(seed * 7919 + rw.routine.vram, false);
            // Taken after prepare, whose own writes would otherwise be counted as the routine's.
            const auto before = snapshot();
            rw.call(*this, f, false);
            const auto after = snapshot();
            const std::set<uint32_t> ok = allowed(rw.touches, f);
            for (size_t i = 0; i < std::size(watched); i++) {
                for (uint32_t b = 0; b < watched[i].size; b++) {
                    const uint32_t addr = watched[i].addr + b;
                    // A byte counts as written when its value differs, so a routine that stores
                    // the old value again is not reported.
                    if (before[i][b] != after[i][b] && ok.count(addr) == 0) {
                        ADD_FAILURE() << std::hex << "routine 0x" << rw.routine.vram << " wrote 0x" << addr
                                      << " (figure 0x" << f.addr() << ")";
                        // Ends the outer loop as well, which the break alone would not do. One
                        // stray write then gives one failure for this seed and not one for each
                        // byte.
                        i = std::size(watched);
                        break;
                    }
                }
            }
            // The edges belong to the pitch, so 499 and 341 pass. Rows without the mark may leave
            // a target outside, and for them only the writes are checked.
            if (rw.clamped) {
                const target t = target_of(f);
                EXPECT_TRUE(t.z >= -499 && t.z <= 499 && t.x >= -341 && t.x <= 341)
                    << std::hex << "0x" << rw.routine.vram << std::dec << " " << t;
            }
        }
    }
}

TEST_F(Table, ZoneAndMarkingTargetsTurnWithThePitch) {
    const std::vector<row> all = rows();
    for (const row& rw : all) {
        const uint32_t a = rw.routine.vram;
        // Rows not named here are skipped. A routine belongs in the set when turning x and z of
        // what it reads should negate its target; one that takes its target from the marker, which
        // prepare does not turn, has no such relation to check. The set is static, so it is built
        // once although it stands inside the loop.
        static const std::set<uint32_t> turning = {
            fn::hold_behind_ball_line_or_zone.addr.vram, fn::hold_behind_ball_line_in_lane.addr.vram,
            fn::hold_behind_ball_line.addr.vram, fn::take_zone_relative_to_ball_line.addr.vram,
            fn::take_formation_zone.addr.vram, fn::take_formation_zone_below_ball_line.addr.vram,
            fn::take_formation_zone_between_lines.addr.vram, fn::take_formation_zone_behind_ball.addr.vram,
            fn::take_zone_ahead_of_rear_line.addr.vram, fn::take_support_spot_beside_ball.addr.vram,
            fn::take_compressed_zone_of_team_mate.addr.vram, fn::take_compressed_zone.addr.vram,
            fn::take_compressed_zone_on_wing.addr.vram, fn::take_compressed_zone_inside_ball.addr.vram,
            fn::take_rear_line_zone.addr.vram, fn::take_formation_zone_uncapped.addr.vram,
            fn::take_formation_zone_narrow.addr.vram, fn::set_target_between_point_and_goal.addr.vram,
            fn::mark_opponent_goal_side.addr.vram, fn::guard_last_toucher.addr.vram,
            fn::mark_assigned_opponent.addr.vram, fn::mark_assigned_opponent_tight.addr.vram,
            fn::press_ball_carrier.addr.vram, fn::intercept_figure_run.addr.vram,
            fn::mark_receiving_point.addr.vram, fn::close_down_from_position.addr.vram,
            fn::guard_ball_figure.addr.vram, fn::track_assigned_opponent.addr.vram, fn::cut_line_to_goal.addr.vram,
        };
        if (turning.count(a) == 0) {
            continue;
        }
        for (uint32_t seed = 1; seed <= 60; seed++) {
            // Both prepare calls must get this same value, since the turned state is the
            // counterpart of the first only when their draws agree.
            const uint32_t s = seed * 104729 + a;
            const us::match_figure f = prepare(s, false);
            rw.call(*this, f, false);
            // Read out before the second prepare, which writes the turned state over the same
            // memory. f and g are views of one figure, so reading through f later would give the
            // turned target.
            const target seen = target_of(f);
            const us::match_figure g = prepare(s, true);
            // Targets of two different figures could not be compared, so a mismatch ends the test
            // here and does not add misleading failures below.
            ASSERT_EQ(g.addr(), f.addr());
            rw.call(*this, g, true);
            const target turned = target_of(g);
            // The turned target should be the negative of the first, so their sum should be 0.
            // Targets are whole numbers, and a difference of 1 from rounding is let through: a z
            // of 120 accepts -119, -120 and -121.
            EXPECT_LE(std::abs(turned.z + seen.z), 1) << std::hex << "0x" << a << std::dec << " seed " << s << " " << seen
                                                      << " " << turned;
            EXPECT_LE(std::abs(turned.x + seen.x), 1) << std::hex << "0x" << a << std::dec << " seed " << s << " " << seen
                                                      << " " << turned;
        }
    }
}

} // namespace
} // namespace behaviour_test
