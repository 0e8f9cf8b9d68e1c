// The play-phase control: a period ends when the match clock runs out (put off while the ball is
// near a goal, up to 300 frames a match), the break, the further period or the end of the match
// follows, the wait for a confirmation, the fade and the phase's closing action, and the restart
// of a practice drill.
#include "phase_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/shootout.hpp"
#include "us_match/routines.hpp"

namespace us::match::phase {
namespace {

// Brings a period to its end in steps spread over many calls of run_period_end_control. The first
// step, end_period, picks the next phase and its wait; wait_for_confirmation then holds until a
// button or the time limit; after that the fade runs and closing_action does the phase's work
// once. phase_frame_counter, period_confirm_count and period_wait_counter remember the step
// between calls, so resetting one of them changes which step comes next. restart_drill and the
// goal and penalty closings hang on the same fade routine.
constexpr uint16_t overtime_limit = 300;
constexpr float overtime_ball_z = 300.0f;
constexpr int16_t short_wait = 150;
constexpr int16_t level_end_wait = 420;
constexpr uint32_t rumble_cycles = 30;
constexpr uint32_t rumble_on_frames = 30;
constexpr uint32_t rumble_off_frames = 30;
constexpr uint8_t last_period = 3;
constexpr uint16_t ball_stop_bit = 0x40;
constexpr uint32_t ball_period_end_bit = 0x80;
constexpr uint32_t ball_released_bit = 0x40;
constexpr uint16_t possessor_keeps_action = 0x2;
constexpr uint16_t released_action = 3;
constexpr float release_speed = 0.5f;
constexpr uint32_t overlay_55_group_bit = 0x4000;
constexpr uint16_t screen_fading = 0x04;
constexpr uint8_t start_signal_menu = 4;
constexpr uint32_t control_record_locked = 0x4;
constexpr uint8_t layout_split_first = 4;
constexpr uint8_t layout_split_last = 7;
constexpr uint8_t layout_single_pad = 8;
constexpr uint16_t continue_grace_frames = 301;
constexpr uint32_t first_team_state_scene = 1;
constexpr float kick_off_direction = -1.5707964f;

// Byte offset in the ball record of a word holding a team record's address.
constexpr uint32_t ball_team_offset = 0xAC;

uint32_t ball_team(const routine& r) { return r.span<uint32_t>(ram::ball_addr + ball_team_offset, 1)[0]; }

void count_up(const routine& r) { post_increment(ram::phase_frame_counter(r.rdram())); }

// Walks a side's figures as one contiguous block from its first figure and updates only the active
// ones.
void update_team_stamina_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_stamina_levels);
    for (uint32_t side = 0; side < sides; side++) {
        const team_record t = side_record(r, side);
        for (uint32_t i = 0; i < figures_per_side; i++) {
            const match_figure f = r.view<match_figure>(t.first_figure() + i * match_figure::size);
            if (f.active() != 0) {
                r.call(fn::update_stamina_level, f.addr());
            }
        }
    }
}

// A count of 0 makes run_period_end_control start with its first step again.
void clear_phase_control_halfword(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_phase_control_halfword);
    ram::phase_frame_counter(rdram) = 0;
}

// Holds back the period's end for this many calls made in open play.
void set_period_end_delay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_period_end_delay);
    ram::period_end_delay(rdram) = r.arg<uint16_t>();
}

// Takes the ball from its possessor so that the break does not start with someone still on it. The
// two kicker records are cleared in any case, even when there is no possessor or the ball is
// already released.
void release_ball_at_period_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_ball_at_period_end);
    ram::recorded_kicker(rdram) = 0;
    ram::second_free_kick_taker(rdram) = 0;
    const match_ball b = ball(r);
    if (b.possessor() == 0 || (b.flags_b() & ball_released_bit) != 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(b.possessor());
    if ((p.control_flags() & possessor_keeps_action) == 0) {
        set_action(r, p, released_action);
    }
    // A held ball is launched gently along the figure's facing; one that is only possessed just
    // loses its possessor.
    if (b.holder() != 0) {
        r.call(fn::launch_ball_random_elevation, p.addr(), p.facing().get(), release_speed);
    } else {
        b.possessor() = 0;
    }
}

// The side whose own confirmation (team bit 0x200) lets the scene go on; 0 when none is asked.
uint32_t due_side(const routine& r) {
    if (ram::own_goal_flag(r.rdram()) != 0) {
        return ball_team(r);
    }
    const uint32_t ball_side = ball_team(r);
    // Layouts below 4 wait for side 0; the others wait for the opponent of the ball's team, so the
    // ball's team word must hold a record address there.
    const uint32_t due = ram::control_layout(r.rdram()) < layout_split_first
                             ? ram::team_records.address_of(0)
                             : r.view<team_record>(ball_side).opponent_team().get();
    // While the goal fades, nobody's confirmation is asked until the wait count reaches 301.
    if ((ram::match_state_flags(r.rdram()) & state_goal_fades) != 0 &&
        ram::continue_wait_frames(r.rdram()) < continue_grace_frames) {
        return 0;
    }
    return due;
}

// Returns 1 when the scene may go on. Mode 0, used for the period's end, listens to controllers
// only; another mode also accepts the due side's own confirmation and, in layouts 4 to 7, ignores
// controllers of the ball's team.
uint32_t continue_requested(const routine& r, uint16_t mode) {
    uint8_t* rdram = r.rdram();
    // Counts refused calls too, which is what lets the grace period in due_side run out.
    post_increment(ram::continue_wait_frames(rdram));
    const uint8_t phase = play_phase(r);
    if ((phase == phases::match_end || phase == phases::post_match) &&
        (frontend::ram::fe_status(rdram) & screen_fading) != 0) {
        return 0;
    }
    if (mode != 0) {
        const uint32_t due = due_side(r);
        if (due != 0 && (r.view<team_record>(due).flags_ea4() & team_proceeds) != 0) {
            return 1;
        }
    }
    // Comes after the team's confirmation, so this signal blocks the buttons but not that.
    if (ram::start_signal(rdram) == start_signal_menu) {
        return 0;
    }
    const uint8_t layout = ram::control_layout(rdram);
    for (uint32_t i = 0; i < 4; i++) {
        const control_record c = r.at(ram::control_records, i);
        if (c.in_use() == 0 || c.figure() == 0 || (c.flags() & control_record_locked) != 0) {
            continue;
        }
        // The ball's team is skipped only in the split layouts, and only when a mode is given.
        if (mode != 0 && layout >= layout_split_first && layout <= layout_split_last &&
            r.view<match_figure>(c.figure()).team() == ball_team(r)) {
            continue;
        }
        // Start counts on the press, and not while Z is held.
        if ((c.pressed() & button_start) != 0 && (c.held() & button_z) == 0) {
            return 1;
        }
    }
    // With a single pad, Start on the first controller is enough, even where the loop skipped it
    // for having no figure, being locked or holding Z.
    if (layout == layout_single_pad) {
        return (r.at(ram::control_records, 0).pressed() & button_start) != 0 ? 1 : 0;
    }
    return 0;
}

void check_continue_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_continue_request);
    r.ret(continue_requested(r, r.arg<uint16_t>()));
}

// Side 0's result by its score and the other side's: a defeat or a draw is counted.
void tally_side0(const routine& r, uint16_t own, uint16_t other) {
    if (own < other) {
        r.call(fn::tally_side0_defeat);
    } else if (own == other) {
        r.call(fn::tally_side0_draw);
    }
}

void aggregate_step(const routine& r) {
    if (r.call(fn::is_aggregate_level) == 1) {
        r.call(fn::continue_to_deciding_period);
    } else {
        r.call(fn::close_match_to_front_end);
    }
}

// settle_match_outcome's result is not used. Its post-match and next-scene exits do not reset the
// rumble, so that is done here for all of them.
void close_group(const routine& r) {
    clear_scene_flags(r);
    reset_scene(r);
    r.call(fn::settle_match_outcome);
    r.call(gfx2d::fn::reset_rumble);
}

void close_period(const routine& r) {
    uint8_t* rdram = r.rdram();
    for (uint32_t side = 0; side < sides; side++) {
        // Flips both bits, so a word with 0x01 becomes one with 0x10, and the next period end
        // turns it back.
        side_record(r, side).match_word() ^= side_swap_bits;
    }
    clear_scene_flags(r);
    reset_scene(r);
    play(r, sound_stop_all);
    stop_rumble(r);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // The exit is chosen by mode before period: a featured match goes to the penalty scene and a
    // quick-end match to the front end, whichever period it was. Only the other modes distinguish
    // the last period.
    if (mode == modes::featured) {
        r.call(kernel::fn::request_scene, uint32_t{13});
        ::us::ram::penalty_scene_kind(rdram) = 1;
        r.call(engine::fn::pick_team_index_from_table);
        kernel::ram::match_scene_mode(rdram) = phases::penalty_kick;
        clear_scene_flags(r);
    } else if (mode == modes::quick_end) {
        r.call(engine::fn::finish_match_to_front_end);
    } else if (ram::match_period(rdram) == last_period) {
        r.call(engine::fn::finish_match_to_front_end_e);
    } else {
        r.call(engine::fn::finish_match_to_front_end_d);
    }
}

void clear_ball_record(const routine& r) { recomp::fill_rdram(r.rdram(), ram::ball_addr, 0, match_ball::size, r.who()); }

// Rebuilds a drill from an empty ball record, or leaves for the front end if a practice attempt
// was running or side 0 aborts. The overlays are loaded first on every path. Those two exits come
// before the ball and the state flags are wiped.
void restart_drill(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const uint8_t drill = ram::practice_drill(rdram);
    r.call(scene3d::fn::load_overlay_55);
    // Only drills 0 and 3 of mode 4 use overlay 5; the rest of that mode and the other modes use
    // overlay 6.
    if (mode == modes::drills && (drill == 0 || drill == 3)) {
        r.call(kernel::fn::load_overlay_5);
    } else {
        r.call(kernel::fn::load_overlay_6);
    }
    r.view<game_state>(game_state_addr).overlay_group_word() &= ~overlay_55_group_bit;
    if (practice_attempt_running(r)) {
        ::us::ram::camera_view_setting(rdram) = ram::practice_camera_view(rdram);
        clear_scene_flags(r);
        reset_scene(r);
        r.call(engine::fn::finish_match_to_front_end);
        stop_rumble(r);
        return;
    }
    if ((side_record(r, 0).flags_ea4() & team_abort_bits) != 0) {
        clear_scene_flags(r);
        reset_scene(r);
        r.call(scene3d::fn::set_mode_byte_from_setting);
        r.call(fn::settle_match_outcome);
        r.call(gfx2d::fn::reset_rumble);
        return;
    }
    clear_ball_record(r);
    r.call(fn::reset_match_ball_state);
    ram::match_state_flags(rdram) = 0;
    ram::match_state_flags_b(rdram) = 0;
    // Sets the scene mode and the restart phase together, so that the two agree.
    const auto kick_off_now = [&] {
        kernel::ram::match_scene_mode(rdram) = phases::kick_off;
        ram::restart_phase(rdram) = phases::kick_off;
    };
    if (mode == modes::drills) {
        if (drill == 1) {
            r.call(fn::set_up_free_kick_drill);
        } else if (drill == 2) {
            r.call(fn::set_up_corner_drill);
        } else {
            kick_off_now();
        }
    } else {
        r.call(fn::clear_result_marker);
        // Outside mode 4, only drills 0 and 1 act here; a higher number keeps the current scene
        // mode.
        if (drill == 0) {
            r.call(fn::set_up_free_kick_spot_by_angle);
        } else if (drill == 1) {
            kick_off_now();
        }
    }
    r.call(fn::init_team_match_state);
    r.call(scene3d::fn::reset_team_figures);
    r.call(scene3d::fn::store_mode_halfword);
    r.call(fn::init_team_figures_from_players);
    r.call(kernel::fn::assign_markers_both_teams);
    r.call(kernel::fn::count_players_by_role);
    r.call(fn::assign_initial_human_control, uint32_t{kernel::ram::match_scene_mode(rdram)});
    // The ball is cleared a second time, dropping what the set-up calls above wrote to it. Spin
    // and the period-end bit must therefore be written after this.
    if (mode == modes::drills && drill == 0) {
        clear_ball_record(r);
        kernel::ram::match_scene_mode(rdram) = phases::kick_off;
        ram::scene_focus_figure(rdram) = 0;
        const match_ball b = ball(r);
        b.spin_q() = kick_off_direction;
        b.flags_a() |= ball_period_end_bit;
        r.call(fn::place_teams_for_kickoff);
        ram::clock_half(rdram) = 0;
    } else if (!(mode == modes::drills && drill == 3) && !(mode != modes::drills && drill != 0)) {
        ram::match_state_flags(rdram) |= state_drill_set_up;
        r.call(fn::set_up_restart);
        r.call(fn::func_802292A0_ovl_4FEC70);
        ram::match_state_flags(rdram) &= ~state_drill_set_up;
    }
    // Waits until the set-up is done, because both the ball clearing and the restart set-up come
    // earlier.
    ball(r).possessor() = match_state(r).taker();
    r.call(mode == modes::drills ? fn::start_practice_drill_mode_4 : fn::start_practice_drill_mode_9);
    r.call(fn::create_pending_scene_object);
    r.call(kernel::fn::request_scene, uint32_t{4});
    ram::phase_frame_counter(rdram) = 0;
    r.call(engine::fn::start_fade_level_down, uint32_t{1}, uint32_t{32});
    r.call(fn::reset_replay_control);
}

// Runs the work that ends the current phase, at the moment the fade has gone far enough. Phases 0
// and 7 have no case and do nothing.
void closing_action(const routine& r) {
    uint8_t* rdram = r.rdram();
    switch (play_phase(r)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
        close_group(r);
        break;
    case phases::penalty_kick:
        clear_scene_flags(r);
        ram::match_state_flags(rdram) |= state_penalty_pending;
        // Without an abort, a penalty only gets its pending flag here and the scene stays in
        // place.
        if (any_side_aborts(r)) {
            r.call(scene3d::fn::reset_effect_table);
            r.call(scene3d::fn::reset_scene_objects);
            r.call(fn::settle_match_outcome);
            r.call(gfx2d::fn::reset_rumble);
        }
        break;
    case phases::goal:
        // The replay is started only for a goal whose fade flag is not set; the group is closed
        // either way.
        if ((ram::match_state_flags(rdram) & state_goal_fades) == 0) {
            r.call(fn::start_replay_from_match);
        }
        close_group(r);
        break;
    case phases::half_time:
    case phases::level_period_end:
        close_period(r);
        break;
    case phases::match_end:
        // The tally comes first, because aggregate_step may leave the match.
        tally_side0(r, side_record(r, 0).goals(), side_record(r, 1).goals());
        aggregate_step(r);
        break;
    case phases::practice_restart:
        restart_drill(r);
        break;
    case phases::post_match:
        // Here the defeat follows from side 0's post-match bit, not from the score.
        if ((side_record(r, 0).match_word() & side_post_match) != 0) {
            r.call(fn::tally_side0_defeat);
        }
        aggregate_step(r);
        break;
    case phases::post_match_scores:
        // Uses shootout goals, since the normal score does not decide this phase.
        tally_side0(r, side_record(r, 0).shootout_goals(), side_record(r, 1).shootout_goals());
        aggregate_step(r);
        break;
    default:
        break;
    }
}

// Starts the fade when the counter equals first and acts 17 counts later, or 25 during a practice
// attempt: with first = 1 the fade begins at 1 and the action comes at 18 or 26. Both tests are
// for equality and the counter is not advanced here, so the caller must step it by one.
void func_80254DE8_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80254DE8_ovl_4A9360);
    const uint16_t first = r.arg<uint16_t>();
    const uint16_t action = first + (practice_attempt_running(r) ? practice_fade_frames : fade_frames);
    const uint16_t counter = ram::phase_frame_counter(rdram);
    if (counter == first) {
        r.call(engine::fn::start_fade_level_up, uint32_t{1}, uint32_t{16});
    }
    if (counter == action) {
        ram::phase_acted(rdram) = 1;
        closing_action(r);
    }
}

// Freezes the period once and chooses what follows: half time, a level end that goes on, or the
// match's end. Flags are set on the ball, both teams and the match before the branch, so all three
// outcomes share them.
void end_period(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(fn::clear_cue_tasks);
    r.call(fn::clear_block_8026e37c);
    // The watcher list went with the featured player's watches: none of them runs any more.
    const event_tallies tallies = r.view<event_tallies>(ram::event_tallies_addr);
    tallies.featured_flags() = 0;
    tallies.marked_opponent() = 0;
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // Written before the rule is read below, so that a quick-end match is judged by rule 3.
    if (mode == modes::quick_end) {
        draw_rule(rdram) = 3;
    }
    ram::period_confirm_count(rdram) = 0;
    ram::period_wait_counter(rdram) = 0;
    const match_ball b = ball(r);
    b.stoppage_pending() |= ball_stop_bit;
    b.flags_a() |= ball_period_end_bit;
    for (uint32_t side = 0; side < sides; side++) {
        side_record(r, side).flags_ea4() |= team_period_over;
    }
    r.call(fn::update_team_stamina_levels);
    // The default wait; only the end of the match replaces it further down.
    ram::period_end_wait(rdram) = short_wait;
    ram::match_state_flags(rdram) |= state_end_bits;
    const uint8_t period = ram::match_period(rdram);
    const uint16_t goals_0 = side_record(r, 0).goals();
    const uint16_t goals_1 = side_record(r, 1).goals();
    const uint8_t rule = draw_rule(rdram);
    const auto go_on = [&](uint8_t phase) {
        kernel::ram::match_scene_mode(rdram) = phase;
        r.call(kernel::fn::load_overlays_9_with_11_or_12);
    };
    // Periods 0 and 2 are first halves, so the score is not looked at.
    if (period == 0 || period == 2) {
        play(r, sound_half_time);
        go_on(phases::half_time);
        r.call(fn::start_period_end_camera);
        r.call(fn::release_ball_at_period_end);
    } else {
        play(r, sound_period_end);
        const bool level = goals_0 == goals_1;
        // A level score ends the match under rule 2, and under rule 3 only in the last period. At
        // 1-1 with rule 3, period 1 goes on to the level end and period 3 ends the match.
        const bool decided = !level || rule == 2 || (rule == 3 && period == last_period);
        if (!decided) {
            go_on(phases::level_period_end);
            if (period == last_period || mode == modes::featured) {
                ram::match_state_flags_b(rdram) |= state_b_match_ends;
            }
            r.call(fn::start_period_end_camera);
            r.call(fn::release_ball_at_period_end);
        } else {
            kernel::ram::match_scene_mode(rdram) = phases::match_end;
            r.call(fn::append_to_cue_list, fn::watch_period_end_sound.addr.vram);
            r.call(kernel::fn::load_overlays_9_with_11_or_12);
            // A level match waits 420 counts; a decided one takes its length from memory.
            ram::period_end_wait(rdram) =
                level ? level_end_wait : static_cast<int16_t>(ram::end_scene_wait_frames(rdram));
            if (level) {
                r.call(fn::start_period_end_camera);
            } else {
                r.call(fn::refresh_team_list_nodes, rumble_cycles, rumble_on_frames, rumble_off_frames);
                r.call(fn::start_event_200_blend);
            }
        }
    }
    // Copied after the branches, so it matches whichever phase was chosen.
    ram::restart_phase(rdram) = kernel::ram::match_scene_mode(rdram);
}

void wait_for_confirmation(const routine& r) {
    uint8_t* rdram = r.rdram();
    // Calls made while the score display or commentary is busy neither count towards the wait nor
    // look at the buttons.
    if (ram::score_display_idle(rdram) == 0 || r.call(fn::get_queued_cue_total) != 0) {
        return;
    }
    const int32_t wait = ram::period_end_wait(rdram);
    // Skips most of a long wait in a quick-end match, leaving 150 counts: a wait of 420 starts at
    // 270, while one of 150 is unchanged.
    if (kernel::ram::match_mode(rdram) == modes::quick_end && ram::period_wait_counter(rdram) < wait - short_wait) {
        ram::period_wait_counter(rdram) = wait - short_wait;
    }
    bool confirmed = r.call(fn::check_continue_request, uint32_t{0}) != 0;
    if (!confirmed) {
        // Compares the value before the increment, so a wait of 150 starting at 0 runs out on the
        // 152nd counted call.
        confirmed = post_increment(ram::period_wait_counter(rdram)) > wait;
    }
    if (confirmed) {
        post_increment(ram::period_confirm_count(rdram));
        play(r, sound_confirm);
        // The caller adds 1 straight after this, so the next call finds 1, the count at which the
        // fade starts.
        ram::phase_frame_counter(rdram) = 0;
    }
}

// Returns 1 only on the call in which the closing action ran. The result is set to 0 first, so
// each early return below reports that nothing happened.
void run_period_end_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_period_end_control);
    ram::phase_acted(rdram) = 0;
    r.ret(0);
    const uint8_t phase = play_phase(r);
    // The delay goes down only in open play but blocks in every phase, so it is held, not lost,
    // while play is stopped.
    if (ram::period_end_delay(rdram) != 0) {
        if (phase == phases::open_play) {
            ram::period_end_delay(rdram) -= 1;
        }
        return;
    }
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // Only phases 0 and 11 to 15 get past this test, and only outside the drill and practice modes
    // with no foul pending.
    if (ball(r).foul_flags() != 0 || mode == modes::drills || mode == modes::practice ||
        (phase >= 1 && phase <= phases::goal) || phase == phases::post_match_scores) {
        return;
    }
    if (ram::play_seconds_left(rdram) != 0 || ram::play_tick_frames(rdram) != 0) {
        return;
    }
    if (ram::phase_frame_counter(rdram) == 0) {
        // The count rises only while the ball is more than 300 units from the middle. The first
        // 299 such calls put the end off and the 300th lets it through. Returning here leaves the
        // frame counter at 0, so the test is made again next time.
        if (std::fabs(ball(r).pos_z().get()) > overtime_ball_z && post_increment(ram::overtime_frames(rdram)) + 1 < overtime_limit) {
            return;
        }
        end_period(r);
    } else if (ram::period_confirm_count(rdram) != 0) {
        r.call(fn::func_80254DE8_ovl_4A9360, uint32_t{1});
    } else {
        wait_for_confirmation(r);
    }
    // Moves the counter off 0 after end_period, which keeps that step from running twice.
    count_up(r);
    r.ret(uint32_t{ram::phase_acted(rdram)});
}

} // namespace

routine_table phase_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_team_stamina_levels), US_ROUTINE(clear_phase_control_halfword),
        US_ROUTINE(set_period_end_delay),       US_ROUTINE(release_ball_at_period_end),
        US_ROUTINE(check_continue_request),     US_ROUTINE(func_80254DE8_ovl_4A9360),
        US_ROUTINE(run_period_end_control),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase
