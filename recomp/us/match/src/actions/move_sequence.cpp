// The ball holder's table-driven move sequence of action 26: each step of the move table starts
// its animation and speed, moves the figure and keeps the ball ahead of it, and when it has
// played through chooses the next step by its kind; the ways a move ends (a button action taken
// over, the chip of step 36, the goalkeeper's block, four trick inputs, a contact judged by the
// distance to the nearest official) and the finish into the held-button moves of action 27.
#include "../match_access.hpp"
#include "../motion/motion_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using motion::model_of;

// One record of the move table.
struct move_step : record_view<move_step> {
    // The table's stride: run_ball_holder_move_sequence multiplies the step index by it, so step
    // 36 starts 720 bytes in.
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x00>(); }
    mem_ref<float> speed() const { return field<float, 0x04>(); }
    // Decides what follows once the step has played through: 0 returns to plain play, 1 asks the
    // chooser, 2 and 4 finish into action 27, 3 turns the figure round into plain play. Other
    // values leave the figure in the step.
    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x08>(); }
    // Bits 0x1 and 0x2 steer the choice of the next step, 0x8 and 0x28 the turning and travel
    // direction, 0x800 and 0x1000 switch on the curves, 0x2000 leaves the ball unplaced, and
    // 0x4000 and 0x8000 open the trick and break inputs.
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x0A>(); }
    // Read under flag 0x800 alone; the side curve likewise needs 0x1000. The curve is sampled by
    // animation frame and gives a speed.
    mem_ref<uint32_t> forward_curve() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> side_curve() const { return field<uint32_t, 0x10>(); }
};
static_assert(move_step::size == 20);

constexpr uint16_t sequence_action = 26;
constexpr uint16_t held_move_action = 27;
constexpr uint16_t plain_play = 5;
constexpr uint32_t animation_ended = 1;
constexpr uint32_t animation_glides = 22;
constexpr uint32_t animation_slows = 7;
constexpr int16_t chip_step = 36;
constexpr int16_t waiting_step = 26;
// Compared with the count before it is raised: counting from 0, the values 0 to 90 wait and the
// 92nd running step moves on.
constexpr uint16_t waiting_frames = 91;
// The four low button bits together, 1 + 2 + 4 + 8; the collected inputs must equal this exactly.
constexpr uint16_t all_trick_inputs = 15;
constexpr uint32_t skilled_chain = 0x4000000; // match-state flags
// Twelve degrees in radians, the step passed to the turn in each running step with flag 0x8.
constexpr float turn_step = 0.2094395f;

move_step step_of(const routine& r, uint32_t address) { return r.view<move_step>(address); }

// Gives a reference into the figure's memory, not a copy, so an assignment to the result writes
// the figure.
mem_ref<float> local_float(const routine& r, const match_figure& f, uint32_t offset) {
    return r.span<float>(f.addr() + offset, 1)[0];
}
bool holds_ball(const routine& r, const match_figure& f) { return ball(r).holder() == f.addr(); }
// Keeps the top three bits in place without shifting them down, so grades run 0, 0x20, 0x40 up to
// 0xE0 and comparisons such as the one with 0x60 use that scale.
uint8_t grade_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()).level_byte() & 0xE0; }

// Enters action 27 with an index from 0 to 13 in word 0xCC, built from a base by direction flag
// plus 1 for flag 0x80 and 2 for kind 4. Flags 0x81 with kind 4 give 5 + 1 + 2 = 8. The action is
// set first because setting it clears the action words written here.
void finish_ball_holder_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_ball_holder_move);
    const auto [f, s_addr] = r.args<match_figure, uint32_t>();
    const move_step s = step_of(r, s_addr);
    set_action(r, f, held_move_action);
    const uint16_t fl = s.flags();
    int16_t index = 10;
    // Flag 0x1 wins when both direction bits are set. With neither, the base stays 10 and word
    // 0xCE is marked as well.
    if ((fl & 0x1) != 0) {
        index = 5;
    } else if ((fl & 0x2) != 0) {
        index = 0;
    } else {
        figure_u16(r, f, 0xCE) = 1;
    }
    if ((fl & 0x80) != 0) {
        index += 1;
    }
    if (s.kind() == 4) {
        index += 2;
    }
    figure_s16(r, f, 0xCC) = index;
}

// The next step of the chooser (kind 1); -1 when the step set another action itself.
int16_t choose_next_step(const routine& r, const match_figure& f, uint16_t fl, uint16_t half_turned) {
    uint8_t* rdram = r.rdram();
    // Drawn before any branch, so the random sequence advances once per call even where the value
    // goes unused.
    const uint16_t random = ram::step_random(rdram);
    // Picks by direction flag, testing 0x2 first: plain(10, 12) gives 10 for 0x2, 12 for 0x1, and
    // 11 when neither is set.
    const auto plain = [fl](int16_t with_2, int16_t with_1) -> int16_t {
        return (fl & 0x2) != 0 ? with_2 : (fl & 0x1) != 0 ? with_1 : 11;
    };
    if (half_turned == 0) {
        return plain(10, 12);
    }
    // A graded player gets the longer chain: 20 for flag 0x1, 22 or 24 by the low random bit for
    // 0x2, otherwise 11. Here 0x1 is tested first, the reverse of the plain choice.
    if (grade_of(r, f) != 0) {
        int16_t j = (fl & 0x1) != 0 ? 20 : (fl & 0x2) != 0 ? ((random & 0x1) != 0 ? 22 : 24) : 11;
        // In a skilled chain each pick moves to its neighbour, 20 to 21, 22 to 23, 24 to 25. Step
        // 11 has no such neighbour and becomes 35 with the figure turned half round.
        if ((ram::match_state_flags(rdram) & skilled_chain) != 0) {
            if (j == 11) {
                j = 35;
                f.facing() = f.facing() + pi_f;
            } else {
                j += 1;
            }
        }
        return j;
    }
    // From here the player has grade 0. This branch serves the fouled figure while the ball's foul
    // bit is set, and its outcome follows the restart step.
    if ((ball(r).foul_flags() & 0x1) != 0 && match_state(r).fouled() == f.addr()) {
        if ((fl & 0x1) == 0) {
            return (fl & 0x2) != 0 ? 10 : 11;
        }
        const uint16_t restart = ram::restart_step(rdram);
        // The concerned figure is given its own action record, and this figure goes to step 26,
        // which waits on a frame count instead of its animation's end.
        if (restart == 9) {
            r.call(fn::set_player_action_record, ram::concerned_figure(rdram).get(), ram::move_foul_action_record);
            return 26;
        }
        // Action 60 replaces the sequence, so -1 tells the caller not to write a step index into
        // an action word that now belongs to another action.
        if (restart == 8) {
            set_action(r, f, 60);
            return -1;
        }
        // Step 34 needs both stamina under 16000000 and an odd random value; otherwise step 19 is
        // taken.
        if (r.view<team_player>(f.player()).stamina() >= 16000000 || (random & 0x1) == 0) {
            return 19;
        }
        r.call(fn::toggle_model_flag_0x10, f.addr());
        return 34;
    }
    // The rarer steps 17 and 18 need the ball's bit 0x40 clear and both low random bits zero, one
    // value in four.
    if ((ball(r).flags_b() & 0x40) != 0 || (random & 0x3) != 0) {
        return plain(10, 12);
    }
    return plain(17, 18);
}

// Runs when a step has played through, called from run_step at the animation's end or when the
// waiting step's count is up. It sets a new action in each handled kind, so the caller must do no
// more with the old step afterwards.
void func_80235318_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80235318_ovl_4A9360);
    const auto [f, s_addr] = r.args<match_figure, uint32_t>();
    const move_step s = step_of(r, s_addr);
    switch (s.kind()) {
    case 0:
        f.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
        set_action(r, f, plain_play);
        break;
    case 1: {
        // Restart step 10 ends the chain whatever else holds. The phase and taker tests count only
        // while the skilled chain flag is clear, which is how that flag lets a taker play on.
        const bool ends = ram::restart_step(rdram) == 10 ||
                          ((ram::match_state_flags(rdram) & skilled_chain) == 0 &&
                           (play_phase(r) == 9 || match_state(r).taker() == f.addr() ||
                            ram::second_free_kick_taker(rdram) == f.addr()));
        if (ends) {
            r.call(fn::finish_ball_holder_move, f.addr(), s_addr);
            break;
        }
        const uint16_t fl = s.flags();
        // The half-turn mark is read before the new action clears the action words.
        const uint16_t half_turned = figure_u16(r, f, 0xCE);
        // Set before the choice, because choose_next_step may set action 60 itself and a later
        // call here would overwrite it.
        set_action(r, f, sequence_action);
        const int16_t j = choose_next_step(r, f, fl, half_turned);
        if (j >= 0) {
            figure_s16(r, f, 0xCC) = j;
        }
        break;
    }
    case 2:
    case 4:
        r.call(fn::finish_ball_holder_move, f.addr(), s_addr);
        break;
    case 3: {
        const match_model m = model_of(r, f);
        // Read before the action and animation change, so that bit 0x10 of the old state can be
        // put back into the model flags afterwards.
        const uint16_t u = r.span<uint16_t>(m.addr() + 0x76, 1)[0];
        set_action(r, f, plain_play);
        r.call(fn::set_animation, f.addr(), 22u);
        m.flags() |= u & 0x10u;
        // Marked after set_action, which would otherwise clear the word again.
        figure_u16(r, f, 0xCE) |= 1;
        r.call(fn::toggle_model_flag_0x10, f.addr());
        // Faces the figure directly away from the ball's bearing. The measuring and placing below
        // both use this new facing, so it has to come first.
        f.facing() = f.ball_bearing() + pi_f;
        if ((s.flags() & 0x400) != 0) {
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
        }
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        break;
    }
    default:
        break;
    }
}

// Called in each running step, ahead of the test for the step's end, so the flag is in place when
// the next step is chosen. It can be set here but is not cleared here.
void flag_skilled_move_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_skilled_move_chain);
    const auto [f, s_addr] = r.args<match_figure, uint32_t>();
    const uint8_t g = grade_of(r, f);
    if (match_state(r).fouled() != f.addr() || g == 0 || step_of(r, s_addr).kind() != 1) {
        return;
    }
    const mem_ref<uint32_t> flags = ram::match_state_flags(rdram);
    // Grades 0x20 and 0x40 get the chain only through match-state bit 0x8; from 0x60 upwards a
    // play phase other than 0 is enough.
    if ((g >= 0x60 && play_phase(r) != 0) || (flags & 0x8) != 0) {
        flags |= skilled_chain;
    }
}

// Judges a contact between the moving figure f and an opponent g by calling decide_foul with the
// two in one order or the other, or not at all. Team mates, and contacts at a forward position
// under 250, are passed over.
void resolve_move_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_move_contact);
    const auto [f, g] = r.args<match_figure, match_figure>();
    if (f.team() == g.team() || r.call<float>(fn::get_forward_position, f.addr()) < 250.0f) {
        return;
    }
    const int32_t d = trunc_w(r.call<float>(fn::get_distance_to_nearest_official, f.addr()));
    const auto below = [&r](uint32_t n) { return static_cast<int32_t>(r.call(scene3d::fn::get_random_below, n)); };
    // Drawn before the distance is compared with anything, so it is consumed even when the
    // official is near. A roll of 30 puts the threshold for the far case at 110.
    const int32_t roll = below(80);
    bool hold;
    if (d >= roll + 80) {
        // The top two bits give 0 to 3, so the draw below is out of 5 for the lowest grade and out
        // of 2 for the highest: a better player gets this outcome more often.
        const uint32_t grade = r.view<team_player>(f.player()).byte(0x0F) >> 6;
        if (below(5 - grade) == 0) {
            r.call(fn::decide_foul, g.addr(), f.addr(), 0xFFFFu);
            return;
        }
        // The farther the official, the less likely this is; at a distance of 300 or more it fails
        // for any draw below 300.
        hold = d < below(300);
    } else if (d >= 80) {
        hold = below(2) != 0;
    } else {
        hold = true;
    }
    // The figures are passed the other way round from the call above, with a different last value.
    if (hold) {
        r.call(fn::decide_foul, f.addr(), g.addr(), 0xFFFEu);
    }
}

// Gathers the four inputs over several steps in button_events and returns 1 once they are
// complete. The action has then been restarted at step 31, so the caller has to leave at once.
void collect_move_trick_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_move_trick_input);
    const auto [f, fl] = r.args<match_figure, uint32_t>();
    if ((fl & 0x4000) == 0) {
        r.ret(0);
        return;
    }
    if ((team_of(r, f).match_word() & 0x10000) != 0) {
        // A controlled figure adds the low four pad bits to those already held, so they need not
        // arrive together: 0x3 in one step and 0xC in a later one make 15. Losing control resets
        // the collection.
        if (r.call(fn::check_player_control_state, f.addr()) != 0) {
            const uint32_t pad = control_of(r, f).pad();
            f.button_events() |= static_cast<uint16_t>(r.span<uint16_t>(pad + 4, 1)[0] & 0xF);
        } else {
            f.button_events() = 0;
        }
    } else if (play_phase(r) != 0) {
        f.button_events() = 0;
    } else {
        f.button_events() |= static_cast<uint16_t>(r.call(fn::roll_request_unseen_by_officials, f.addr()));
    }
    if (f.button_events() != all_trick_inputs) {
        r.ret(0);
        return;
    }
    // The address of the figure met, zero for none. It is taken and judged before set_action,
    // while the move's own words still stand.
    const uint32_t met = r.span<uint32_t>(f.addr() + 0xDC, 1)[0];
    if (met != 0) {
        r.call(fn::resolve_move_contact, f.addr(), met);
    }
    set_action(r, f, sequence_action);
    figure_s16(r, f, 0xCC) = 31;
    // A held ball is launched along the facing. When the figure is merely the possessor, that
    // claim is dropped and the ball keeps its course.
    if (holds_ball(r, f)) {
        r.call(fn::launch_ball_random_elevation, f.addr(), f.facing().get(), 1.5f);
    } else if (ball(r).possessor() == f.addr()) {
        ball(r).possessor() = 0;
    }
    r.ret(1);
}

// Returns 1 for a controlled figure without looking at its buttons; the caller tests those. For
// another figure a successful roll writes button 8 into the control record, so both kinds pass the
// same later test.
void roll_move_break_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_move_break_request);
    const match_figure f = r.arg<match_figure>();
    if (r.call(fn::check_player_control_state, f.addr()) != 0) {
        r.ret(1);
        return;
    }
    // With draws from 0 to the chance value, a chance of 150 or less cannot succeed, and a chance
    // of 200 succeeds on 50 of 201 values.
    const uint32_t roll = r.call(scene3d::fn::get_random_below, uint32_t{team_of(r, f).chance()} + 1u);
    if (roll > 150) {
        control_of(r, f).pressed() = 8;
        r.ret(1);
        return;
    }
    r.ret(0);
}

// Returns 1 when the move has been broken off for button 0x8, either through the ordinary request
// path while the ball is held or by a direct set-up of action 88 just after a kick of the figure's
// own.
void check_move_break_for_button_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_move_break_for_button_action);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const float towards_goal = r.call<float>(fn::get_opposite_team_angle, opponents.addr());
    // The order of the tests matters: the roll draws a random number and may write the pressed
    // buttons, so it runs after position and facing have passed and before the button is read.
    const bool ready = r.call(fn::classify_point_against_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) == 0 &&
                       static_cast<double>(r.call<float>(fn::get_abs_angle_difference, f.facing().get(), towards_goal)) <
                           ram::move_break_goal_tolerance(rdram) &&
                       r.call(fn::roll_move_break_request, f.addr()) == 1 && (control_of(r, f).pressed() & 0x8) != 0;
    if (!ready) {
        r.ret(0);
        return;
    }
    if (holds_ball(r, f)) {
        r.call(fn::handle_player_request_flags, f.addr(), 8u);
        r.ret(1);
        return;
    }
    const match_ball b = ball(r);
    // Without the ball, the figure must have touched it last, with kick type 31 as the chip leaves
    // it, nobody in possession and the ball less than 20 away.
    if (b.possessor() != 0 || b.last_touch() != f.addr() || b.kick_type() != 31 || !(f.ball_distance() < 20.0f)) {
        r.ret(0);
        return;
    }
    // Cleared first because prepare_player_request_state copies the controller's direction and
    // strength only when no request is queued.
    f.committed_action() = 0;
    r.call(fn::prepare_player_request_state, f.addr());
    r.call(fn::store_button_events, f.addr(), 8u);
    f.byte_130() = 54;
    // Must follow store_button_events, whose mask clears this very bit of flags_c4.
    if (r.view<team_player>(f.player()).foot_trait() < 50) {
        f.flags_c4() |= 0x2000000;
    }
    r.call(fn::func_8027BFC8_ovl_4E7A40, f.addr(), 54u);
    // A negative path index falls back to the first entry. The angle stored at 0x94 then points
    // from the figure to that point of the ball's path.
    const int16_t k = figure_s16(r, f, 0x11A);
    const ball_path_step p = r.at(ram::ball_path_table, static_cast<uint32_t>(k < 0 ? 0 : k));
    local_float(r, f, 0x94) = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), p.z().get(), p.x().get());
    set_action(r, f, 88);
    // Runs the new action's handler in the same step instead of leaving it until the next.
    r.call(fn::step_held_button_ball_action, f.addr());
    r.ret(1);
}

// Lets the first figure of the opposing team knock the ball away during the chip step. It must be
// in action 117, or in 42 with the ball lower than 10, and within 13 of the ball on the ground
// plane.
void check_keeper_block_of_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_keeper_block_of_move);
    const match_figure f = r.arg<match_figure>();
    if (!holds_ball(r, f)) {
        return;
    }
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const match_figure k = team_figure(r, opponents, 0);
    const match_ball b = ball(r);
    const bool blocking = k.action_id() == 117 || (k.action_id() == 42 && b.pos_y() < 10.0f);
    if (!blocking || !(r.call<float>(fn::get_distance_2d, b.pos_z().get(), b.pos_x().get(), k.pos_z().get(), k.pos_x().get()) <
                       13.0f)) {
        return;
    }
    // Counts the block on the moving figure's team, not the keeper's.
    ++r.span<uint16_t>(f.team() + 0xEE6, 1)[0];
    // The keeper's heading, shifted by a random amount and a fixed offset, gives the direction of
    // the clearance.
    const float a = static_cast<float>(r.call<float>(fn::get_random_scaled, 91u) + k.heading() - ram::keeper_block_offset(rdram));
    const float s = r.call<float>(fn::get_random_scaled, 35u);
    r.call(fn::clear_ball_away_from_goal, k.addr(), a, s, k.speed() + 1.0f);
    b.kick_type() = 16;
}

void slow_to_stop(const routine& r, const match_figure& f) { r.call(fn::slow_figure_to_stop, f.addr()); }

// The start of a step (action step 0).
void start_step(const routine& r, const match_figure& f, const move_step& s, int16_t index) {
    const uint16_t fl = s.flags();
    // Moves on first, so the start runs once and the next call goes to run_step.
    f.action_step() = 1;
    const match_ball b = ball(r);
    // A figure that has control bit 0x1 but is not under control passes control to the ball's
    // request figure, provided that one is on the same team.
    if (r.call(fn::check_player_control_state, f.addr()) == 0 && (f.control_flags() & 0x1) != 0) {
        const uint32_t p = b.request_figure();
        if (p != 0 && r.view<match_figure>(p).team() == f.team()) {
            r.call(fn::assign_control_ignoring_lock, f.control().get(), p);
            if (play_phase(r) == 0) {
                r.call(fn::func_8024ED6C_ovl_4A9360, p);
            }
        }
    }
    if (b.named_figure(0) == f.addr()) {
        b.named_figure(0) = 0;
    }
    // Gives up a claim to a ball the figure does not actually hold, so that possession does not
    // outlast the touch.
    if (b.possessor() == f.addr() && b.holder() != f.addr()) {
        b.possessor() = 0;
    }
    if ((fl & 0x200) != 0) {
        f.flags_f2() |= 0x2000;
    }
    if (figure_u16(r, f, 0xCE) != 0 && (fl & 0x40) != 0) {
        r.call(fn::request_sound_if_nonzero, 547u);
    }
    if ((fl & 0x10) != 0) {
        f.flags_e8() |= 0x1;
    }
    // Called for each start, whatever the flags, so its own effect takes place even when flag
    // 0x100 then rejects its answer. Step 6 swaps in animation 136 for the table's.
    if (r.call(fn::turn_during_drag_back, f.addr()) != 0 && (fl & 0x100) == 0) {
        if (index == 6) {
            r.call(fn::set_animation, f.addr(), 136u);
        } else {
            r.call(fn::set_animation_past_header, f.addr(), uint32_t{s.animation()});
        }
    } else {
        r.call(fn::set_animation, f.addr(), uint32_t{s.animation()});
    }
    // With flag 0x8 or 0x20 the figure travels along the direction kept at 0xD8 while its facing
    // stays as it is.
    const float along = (fl & 0x28) != 0 ? local_float(r, f, 0xD8).get() : f.facing().get();
    r.call(fn::set_velocity_from_heading, f.addr(), s.speed().get(), along);
    if ((fl & 0x2000) == 0) {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
    }
    if (holds_ball(r, f)) {
        r.span<uint16_t>(ram::ball_addr + 0xB8, 1)[0] = 0xFFFF;
        b.vel_y() = 0.0f;
        b.speed() = 3.0f;
    }
}

// The chip of step 36 once its animation is past frame 20; true when it was played.
bool chip(const routine& r, const match_figure& f) {
    // The raised minimum of 1 keeps the remainder below from dividing by zero and turns negative
    // ratings into 1.
    const int32_t rating = static_cast<int32_t>(
        r.call(fn::compute_player_rating, f.addr(), uint32_t{r.view<team_player>(f.player()).rating(0x27 - 0x20)}, 128u));
    const uint32_t m = rating < 2 ? 1u : static_cast<uint32_t>(rating);
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const uint32_t t = team_figure(r, opponents, 0).ball_distance() < 40.0f ? 50 : 20;
    // The ball is chipped when the remainder is under t. With a rating of 100 that is 50
    // remainders in 100 when the keeper is within 40 of the ball, and 20 in 100 otherwise.
    if (f.random_bits() % m >= t) {
        return false;
    }
    r.call(fn::launch_ball_random_elevation, f.addr(), f.facing().get(), f.speed().get());
    const match_ball b = ball(r);
    // Replaces the vertical speed the launch gave, then moves the ball by one step at once on all
    // three axes.
    b.vel_y() = ram::chip_vertical_speed(r.rdram()).get();
    b.pos_y() = b.pos_y() + b.vel_y();
    b.pos_x() = b.pos_x() + b.vel_x();
    b.pos_z() = b.pos_z() + b.vel_z();
    b.kick_type() = 31;
    set_action(r, f, sequence_action);
    r.call(fn::start_focus_speed_limit, 8u, 4.0f);
    // Written after set_action, which clears the action words; the sequence goes on at step 1.
    figure_s16(r, f, 0xCC) = 1;
    return true;
}

// A running step (action step 1).
void run_step(const routine& r, const match_figure& f, const move_step& s, int16_t index) {
    const uint16_t fl = s.flags();
    const match_model m = model_of(r, f);
    r.call(fn::flag_skilled_move_chain, f.addr(), s.addr());
    if ((fl & 0x8) != 0) {
        r.call(fn::turn_angle_towards, local_float(r, f, 0xD4).get(), turn_step, f.facing().addr());
    }
    // While the status is 22 the velocity set at the start is not applied, though the curves below
    // can still move the figure.
    if (m.status() != animation_glides) {
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    if ((fl & 0x2000) == 0) {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        if (holds_ball(r, f)) {
            r.call(fn::step_resting_ball_bounce);
            ball(r).speed() = 0.0f;
        }
    }
    // The pair leaves the flag on the holder alone: it is set for the figure and then taken back
    // unless it has the ball.
    r.call(fn::set_model_flag_8, f.addr());
    r.call(fn::clear_model_flag_8_unless_holder, f.addr());
    if (m.status() == animation_slows) {
        slow_to_stop(r, f);
    }
    const float frame = m.current_frame();
    // The curve's speed replaces the velocity and is applied on top of the movement above, so one
    // step may move the figure more than once. With both curves the sideways velocity is the one
    // left standing.
    if ((fl & 0x800) != 0) {
        const float v = r.call<float>(fn::interpolate_keyed_curve, s.forward_curve().get(), frame);
        r.call(fn::set_velocity_from_heading, f.addr(), v, f.facing().get());
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    if ((fl & 0x1000) != 0) {
        const float v = r.call<float>(fn::interpolate_keyed_curve, s.side_curve().get(), frame);
        // A mirrored model plays the animation to the other side, so the quarter turn from the
        // facing changes sign with it.
        const bool mirrored = (m.flags() & 0x10) != 0;
        r.call(fn::set_velocity_from_heading, f.addr(), v, mirrored ? f.facing() + 1.5707964f : f.facing() - 1.5707964f);
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    // A played chip has already set the next step, so the end test for the old one must not run.
    if (holds_ball(r, f) && index == chip_step && frame > 20.0f && chip(r, f)) {
        return;
    }
    if (index == waiting_step) {
        const uint16_t waited = figure_u16(r, f, 0xD2);
        figure_u16(r, f, 0xD2) = static_cast<uint16_t>(waited + 1);
        if (waited >= waiting_frames) {
            r.call(fn::func_80235318_ovl_4A9360, f.addr(), s.addr());
        }
        return;
    }
    if (m.status() == animation_ended) {
        r.call(fn::func_80235318_ovl_4A9360, f.addr(), s.addr());
    }
}

void run_ball_holder_move_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_ball_holder_move_sequence);
    const match_figure f = r.arg<match_figure>();
    ++f.touch_countdown();
    if (holds_ball(r, f)) {
        ball(r).contact_lock() = 3;
    }
    // An index outside the table is replaced by 0 and written back before any record address is
    // formed from it.
    if (figure_s16(r, f, 0xCC) >= static_cast<int16_t>(ram::move_step_count) || figure_s16(r, f, 0xCC) < 0) {
        figure_s16(r, f, 0xCC) = 0;
    }
    const int16_t index = figure_s16(r, f, 0xCC);
    const move_step s = step_of(r, ram::move_step_table + move_step::size * static_cast<uint32_t>(index));
    const uint16_t fl = s.flags();
    if (index == chip_step) {
        r.call(fn::check_keeper_block_of_move, f.addr());
    }
    // Not tried while action step is 0, so a step is started before its inputs are collected.
    if (f.action_step() != 0 && r.call(fn::collect_move_trick_input, f.addr(), uint32_t{fl}) == 1) {
        return;
    }
    // The counter's old value is tested, so a break is possible in the first ten steps, values 0
    // to 9. The count goes on rising after that.
    if ((fl & 0x8000) != 0) {
        const int16_t c = figure_s16(r, f, 0xD0);
        figure_s16(r, f, 0xD0) = static_cast<int16_t>(c + 1);
        if (c <= 9 && r.call(fn::check_move_break_for_button_action, f.addr()) == 1) {
            return;
        }
    }
    if (f.action_step() == 0) {
        start_step(r, f, s, index);
    } else if (f.action_step() == 1) {
        run_step(r, f, s, index);
    }
}

} // namespace

// Lists the routines that are reached by address through r.call. The helpers taking a routine
// object, such as start_step, run_step and chip, are plain C++ calls and are not entered.
routine_table move_sequence_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(finish_ball_holder_move),   US_ROUTINE(func_80235318_ovl_4A9360),
        US_ROUTINE(flag_skilled_move_chain),   US_ROUTINE(resolve_move_contact),
        US_ROUTINE(collect_move_trick_input),  US_ROUTINE(roll_move_break_request),
        US_ROUTINE(check_move_break_for_button_action), US_ROUTINE(check_keeper_block_of_move),
        US_ROUTINE(run_ball_holder_move_sequence),
    };
    return {match_actions_section, table};
}

} // namespace us::match
