// The open-play defence of the team without the ball: receiver markers, the presser and the
// second man, closers, man and zone marking, the wide and flank players, the follower of the
// last kicker and the goal cover. The order of the calls is the priority among the jobs.
#include "us_match/routines.hpp"

#include <cmath>
#include <cstdlib>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

// This code also serves as a state: choose_presser lets a figure that already has it skip the
// cooldown test, and choose_goal_cover refuses a figure that has it.
constexpr uint8_t presser_code = 21;
constexpr uint8_t standing_presser_code = 20;
constexpr uint8_t zone_marking_code = 23;
constexpr uint8_t throw_in_guard_code = 30;
constexpr uint8_t ball_side_code = 22;
constexpr uint8_t wide_code = 36;
constexpr uint8_t first_closer_code = 47;
constexpr uint8_t second_closer_code = 48;
constexpr uint8_t flank_code = 149;
constexpr uint8_t kicker_follower_code = 146;
constexpr uint8_t receiver_marker_code = 147;
constexpr uint8_t goal_cover_code = 132;
// This value fails names_player, so a presser byte holding it stands for nobody.
constexpr uint8_t no_slot_byte = 255;
constexpr uint8_t wide_hold_frames = 15;
constexpr uint32_t called_receiver_records = 5;
constexpr uint8_t throw_in_phase = 2;
constexpr uint8_t match_view_scene = 4;
// Strategies (team byte +4) that change the defence.
constexpr uint8_t strategy_1 = 1;
constexpr uint8_t strategy_5 = 5;
constexpr uint8_t strategy_closers = 7;
constexpr uint8_t strategy_13 = 13;
constexpr uint8_t strategy_14 = 14;
// Team word +0xEA4: no player faces the play; the marking snapshot is due.
constexpr uint32_t nobody_faces_play = 0x1;
constexpr uint32_t snapshot_due = 0x400000;
// Team word +0xEA8: the level masks are not consulted.
constexpr uint32_t level_masks_off = 0x10000;
// Ball halfword +0xB2 (0x800C433E): the kick was the team's own (no control record active).
constexpr uint16_t uncontrolled_kick = 0x100;
constexpr uint16_t keeper_pressing_bit = 0x2; // goalkeeper's +0xE6
// The possession code sets the same bit of the same halfword, as kept_back, on a designated
// receiver in play phase 0. A figure still carrying it is passed over as goal cover.
constexpr uint16_t not_covering = 0x200;      // figure +0xF2
constexpr float half_pi_bits_value = 1.5707964f;
constexpr float quarter_pi_value = 0.7853982f;
constexpr float presser_margin = 10.0f;
constexpr float goal_mouth_reach = 60.0f;

// Team bytes the defence keeps from frame to frame.
mem_ref<uint8_t> wide_slot(const team_record& t) { return t.byte(0xE4D); }
// Zero lets assign_wide_player search again, and any other value keeps the slot stored in
// wide_slot. A stored slot of zero means there is no wide player.
mem_ref<uint8_t> wide_hold(const team_record& t) { return t.byte(0xE4E); }
mem_ref<uint8_t> ball_side_count(const team_record& t) { return t.byte(0xD9A); }
// Holds one figure address per closer, index 0 for the first code and 1 for the second. The span
// has two words, so i must stay below 2.
mem_ref<uint32_t> closer_kept(const routine& r, const team_record& t, uint32_t i) {
    return r.span<uint32_t>(t.addr() + 0xECC, 2)[i];
}

// Reads team record 0 whichever team is being handled. level_mask_meets uses the result as an
// index into eight masks, so it must stay below 8.
uint8_t team_level(const routine& r) { return r.at(ram::team_records, 0).level(); }

// Gives the presser code and reloads the cooldown byte from the global value, cut to eight bits.
// While that byte is nonzero, the main search of choose_presser accepts the figure only if he
// still has the presser code.
void start_pressing(const routine& r, const match_figure& f) {
    assign(f, presser_code);
    f.press_cooldown() = static_cast<uint8_t>(ram::press_cooldown(r.rdram()));
}

// The result is a figure address, or 0 when nobody fits, so a caller has to test it before
// building a figure from it.
uint32_t nearest_with_role(const routine& r, const team_record& t, uint32_t mask, uint32_t options) {
    return r.call<uint32_t>(fn::find_nearest_player_with_role, t.addr(), mask, options);
}
uint32_t nearest_ball_x(const routine& r, const team_record& t, uint32_t mask, uint32_t options) {
    return r.call<uint32_t>(fn::find_player_nearest_ball_x, t.addr(), mask, options);
}
uint16_t players_near_ball(const routine& r, const team_record& t, int16_t d) {
    return static_cast<uint16_t>(r.call<uint32_t>(fn::count_players_near_ball, t.first_figure().get(), d));
}

// A presser slot byte names a player on the pitch; 255 and other values past the eleven name
// nobody.
bool names_player(uint8_t slot) { return slot != 0 && slot < pitch_slots; }

// Takes the first listed outfield player who is within 90 degrees of the facing angle, may press
// and is off cooldown, then weighs him against the presser already stored. It returns the figure
// to press and leaves the candidate, presser and previous-presser bytes for assign_second_presser
// and the next frame.
void choose_presser(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_presser);
    const team_record t = r.arg<team_record>();
    t.presser_candidate() = no_slot_byte;
    const float facing = r.call<float>(fn::get_opposite_team_angle, t.addr());
    uint32_t candidate = 0;
    uint32_t facing_play = 0;
    // The walk goes on after a candidate is found because facing_play has to cover the whole list.
    // A candidate at 60 degrees passes the 90-degree test but not the 45-degree one, so stopping
    // at him could leave the count at zero while a later player does face the play.
    for (uint32_t i = 0; i < list_entries; i++) {
        const uint16_t slot = list_entry(r, t.distance_list(), i).index();
        if (slot == no_slot) {
            break;
        }
        const match_figure f = listed_figure(r, t, slot);
        // Slot 0 is the goalkeeper. He can neither become the candidate here nor count as a player
        // facing the play.
        if (f.active() == 0 || f.slot() == 0) {
            continue;
        }
        const float d = abs_difference(r, f.ball_bearing(), facing);
        // The test for a zero candidate keeps the first match, so the order of the distance list
        // decides between several suitable players.
        if (d < half_pi_bits_value && candidate == 0 && (f.flags_c0() & not_pressing_mask) == 0 &&
            (f.behaviour() == presser_code || f.press_cooldown() == 0)) {
            candidate = f.addr();
        }
        if (d < quarter_pi_value) {
            facing_play++;
        }
    }
    // This routine only sets the bit. run_open_play_defence clears it before the frame's jobs
    // start, and press_in_zone reads it, so choose_presser must run between the two.
    if (facing_play == 0) {
        t.flags_ea4() |= nobody_faces_play;
    }
    if (candidate != 0) {
        const match_figure c = figure_at(r, candidate);
        const uint8_t s = c.squad_slot();
        const uint8_t old = t.presser();
        // The outgoing presser is remembered before the presser byte is overwritten further down.
        // That is what lets assign_second_presser keep him pressing beside the new man.
        if (s != old) {
            t.previous_presser() = old;
        }
        t.presser_candidate() = s;
        if (names_player(old) && old != s) {
            const match_figure p = team_figure(r, t, old);
            // The stored presser stays when he is more than 10 nearer the ball than the candidate.
            // With the candidate at 42, an old presser at 30 is returned (12 > 10), but one at 35
            // is replaced (7). On the early return the presser byte is untouched and the
            // previous-presser byte names the same man, so no second presser follows.
            if (c.ball_distance() - p.ball_distance() > presser_margin) {
                r.ret(p.addr());
                return;
            }
        }
        t.presser() = s;
        r.ret(candidate);
        return;
    }
    // Nobody passed the angle, flag and cooldown tests, so the choice falls to the availability
    // search over the same list. This path has no 10-unit margin in favour of the old presser.
    const match_figure f = figure_at(r, r.call<uint32_t>(fn::find_available_player_in_list, t.addr(), t.distance_list()));
    if (f.slot() != t.presser()) {
        t.previous_presser() = t.presser().get();
    }
    t.presser_candidate() = f.squad_slot().get();
    t.presser() = f.squad_slot().get();
    r.ret(f.addr());
}

// Keeps the previous presser on the ball as a second man while the first, c, is still some way
// off. It depends on the bytes left by choose_presser, so it has to run after it.
void assign_second_presser(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_second_presser);
    const auto [t, c] = r.args<team_record, match_figure>();
    const uint8_t s = t.previous_presser();
    if (!names_player(s)) {
        return;
    }
    const match_figure e = team_figure(r, t, s);
    // With c at 65 and the previous presser at 75, both press. With c at 55 he is near enough
    // alone, and a previous presser at 85 is too far to help. The address test covers the case
    // where both names mean the same figure.
    if (e.addr() != c.addr() && (e.flags_c0() & not_pressing_mask) == 0 && e.ball_distance() <= 80.0f &&
        c.ball_distance() > 60.0f) {
        start_pressing(r, e);
    }
}

// A player already recorded as this closer keeps the anchor he was given. Refreshing it would make
// the anchor follow his own movement from frame to frame.
void set_anchor_unless_kept(const match_figure& f, uint32_t kept) {
    if (f.addr() != kept) {
        f.anchor_z() = trunc16(f.pos_z().get());
        f.anchor_x() = trunc16(f.pos_x().get());
    }
}

// Gives the two closer codes to the two nearest free players whose role is in the mask. The first
// is marked by assign, so the second search passes him over and finds somebody else.
void assign_two_closers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_two_closers);
    const team_record t = r.arg<team_record>();
    const uint8_t codes[2] = {first_closer_code, second_closer_code};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t a = nearest_with_role(r, t, 0x7E0, 0);
        if (a == 0) {
            continue;
        }
        const match_figure f = figure_at(r, a);
        assign(f, codes[i]);
        // Index i pairs the kept address with the code just given. A player who changes from first
        // to second closer therefore counts as new and gets a fresh anchor.
        set_anchor_unless_kept(f, closer_kept(r, t, i));
    }
}

// Names a single closer for strategies other than 7, which has its own pair from
// assign_two_closers.
void assign_closer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_closer);
    const team_record t = r.arg<team_record>();
    if (t.team_mode() == strategy_closers) {
        return;
    }
    const uint32_t a = nearest_with_role(r, t, 0xE0, 0);
    // Only the nearest match is considered. If his flags forbid pressing, no closer is named, even
    // when a player further down the list could do it.
    if (a != 0 && (figure_at(r, a).flags_c0() & not_pressing_mask) == 0) {
        assign(figure_at(r, a), first_closer_code);
    }
}

// Bits of the options argument of the two finders. find_nearest_player_with_role looks at this one
// alone, while the forward and ball-side bits are tested in find_player_nearest_ball_x.
constexpr uint32_t option_active = 0x4;
constexpr uint32_t option_forward = 0x1;
constexpr uint32_t option_ball_side = 0x2;

// The filter shared by both finders. It drops players already named this frame and the man on the
// ball, which is why the order of the jobs acts as their priority.
bool selectable(const routine& r, const match_figure& f, uint32_t mask, uint32_t options) {
    return ((options & option_active) == 0 || f.active() != 0) && is_free(f) && f.addr() != possessor(r) &&
           has_role(r, f, mask);
}

// Returns the first selectable player of the distance list, so the list must be measured and
// sorted before this is called. It returns 0 when the list ends without a match.
void find_nearest_player_with_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nearest_player_with_role);
    const auto [t, mask, options] = r.args<team_record, uint32_t, uint32_t>();
    for (uint32_t i = 0; i < list_entries; i++) {
        const uint16_t slot = list_entry(r, t.distance_list(), i).index();
        if (slot == no_slot) {
            break;
        }
        const match_figure f = listed_figure(r, t, slot);
        if (selectable(r, f, mask, options)) {
            r.ret(f.addr());
            return;
        }
    }
    r.ret(0u);
}

// Compares the ball's x with each player's formation x, not with where he stands now. The result
// therefore follows the team's shape and does not flicker as players run about.
void find_player_nearest_ball_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_player_nearest_ball_x);
    const auto [t, mask, options] = r.args<team_record, uint32_t, uint32_t>();
    const float bx = ball_x(r);
    // The ball's x is turned into the team's own orientation to match formation_x. The ball-side
    // test below uses the unturned x, because formation_x_for_side is compared with it directly.
    const int32_t b = trunc_w(oriented(t, bx));
    int32_t best = 10000;
    uint32_t found = 0;
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (!selectable(r, f, mask, options)) {
            continue;
        }
        const position_record p = position_of(r, f);
        if ((options & option_forward) != 0 && !position_bits::forward::get(p.flags())) {
            continue;
        }
        // A negative product means the two lie on opposite sides of the middle. A ball or a
        // formation place exactly at zero gives zero and passes.
        if ((options & option_ball_side) != 0 && static_cast<float>(formation_x_for_side(r, f)) * bx < 0.0f) {
            continue;
        }
        const int32_t d = std::abs(int32_t{p.formation_x()} - b);
        // The strict comparison leaves ties with the lower slot. With b at 120, formation places
        // 150 and 80 give 30 and 40, so the first is taken.
        if (d < best) {
            best = d;
            found = f.addr();
        }
    }
    r.ret(found);
}

// Chooses the wide player afresh when the hold is zero and otherwise names the stored one again,
// which keeps the job from jumping between players.
void assign_wide_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_wide_player);
    const team_record t = r.arg<team_record>();
    if (wide_hold(t) == 0) {
        wide_hold(t) = wide_hold_frames;
        // Zero is stored when both searches fail, and the hold is loaded all the same. The team
        // then goes without a wide player until the hold reads zero again.
        uint8_t s = 0;
        if (const uint32_t a = nearest_ball_x(r, t, 0x2, 0); a != 0) {
            s = figure_at(r, a).squad_slot();
        } else if (const uint32_t b = nearest_ball_x(r, t, 0x4, 0);
                   b != 0 && (figure_at(r, b).flags_c0() & not_pressing_mask) == 0) {
            s = figure_at(r, b).squad_slot();
        }
        wide_slot(t) = s;
    }
    if (wide_slot(t) != 0) {
        // The stored slot is not checked for being free, so during the hold this job takes the
        // player even from a job that named him earlier in the frame.
        assign(pitch_player(r, t, wide_slot(t)), wide_code);
    }
}

// Works only with the ball at least 250 from the middle in x. It prefers role mask 0x10, falls
// back to 0x20, and in both cases wants a player whose formation place is on the ball's side.
void assign_flank_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_flank_player);
    const team_record t = r.arg<team_record>();
    if (std::fabs(ball_x(r)) < 250.0f) {
        return;
    }
    uint32_t a = nearest_ball_x(r, t, 0x10, option_ball_side);
    if (a == 0) {
        a = nearest_ball_x(r, t, 0x20, option_ball_side);
    }
    if (a != 0) {
        assign(figure_at(r, a), flank_code);
    }
}

// Passes when the level's mask shares a bit with the cycle value, so a mask with more bits set
// passes for more values. A zero mask refuses every value.
bool level_mask_meets(const routine& r, const global_array<uint16_t, 8>& masks, uint16_t cycle) {
    return (r.at(masks, team_level(r)) & cycle) != 0;
}

// Keeps the recorded follower on his job while he belongs to this team, the kick qualifies and the
// level mask allows it. When one of these fails, the record is cleared, so he does not resume on a
// later frame by himself.
void follow_last_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::follow_last_kicker);
    const team_record t = r.arg<team_record>();
    const uint32_t w = ram::last_kicker_follower(rdram);
    if (w == 0) {
        return;
    }
    const match_figure f = figure_at(r, w);
    const uint32_t active = ball(r).active_control();
    // Without an active control record the kick's own flag decides. With one, the record's figure
    // must be the intercepted runner.
    const bool own_kick = active == 0 ? (ball(r).kick_flags() & uncontrolled_kick) != 0
                                      : r.view<control_record>(active).figure() == ram::intercepted_runner(rdram);
    if (is_of_team(f, t) && own_kick &&
        ((t.match_word() & level_masks_off) != 0 || level_mask_meets(r, ram::follower_level_masks, f.random_bits()))) {
        assign(f, kicker_follower_code);
        return;
    }
    ram::last_kicker_follower(rdram) = 0;
}

// Here f is the receiver called by record c, and the marker named in that record is sent after
// him. Nothing happens when the receiver is a team mate or the record names no marker.
void mark_called_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_called_receiver);
    const auto [t, f, c] = r.args<team_record, match_figure, control_record>();
    const uint32_t w = c.receiver_marker();
    if (is_of_team(f, t) || w == 0) {
        return;
    }
    if ((t.match_word() & level_masks_off) == 0 &&
        !level_mask_meets(r, ram::receiver_marker_level_masks, figure_at(r, last_toucher(r)).random_bits())) {
        // Clearing the marker makes the refusal last. Without it the level test would be repeated
        // on the next frame with other random bits and might then pass.
        c.receiver_marker() = 0;
        return;
    }
    const match_figure m = figure_at(r, w);
    assign(m, receiver_marker_code);
    // The marker's code does not say whom to mark, so the receiver's slot is stored beside it.
    m.watched_slot() = f.squad_slot().get();
}

// Answers 0 outside play phase 0. Otherwise certain behaviours or actions settle it at once, and
// the distance is measured only when none of them applies; exactly 60 still counts as being at the
// goal.
void is_keeper_away_from_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_keeper_away_from_goal);
    const match_figure k = r.arg<match_figure>();
    if (play_phase(r) != 0) {
        r.ret(0u);
        return;
    }
    const uint8_t before = k.previous_behaviour();
    const uint16_t action = k.action_id();
    const bool away = before == 53 || before == 100 || before == 129 || action == 42 || action == 43 || action == 117 ||
                      r.call<float>(fn::get_distance_to_end_line_segment, k.addr(), k.pos_z().get(), k.pos_x().get()) >
                          goal_mouth_reach;
    r.ret(away ? 1u : 0u);
}

// Picks an outfield player to stand in while the goalkeeper is away and remembers him across
// frames. Once the keeper is back the record is cleared, so the next absence starts a new search.
void choose_goal_cover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_goal_cover);
    const team_record t = r.arg<team_record>();
    if (r.call<uint32_t>(fn::is_keeper_away_from_goal, t.first_figure().get()) == 0) {
        ram::goal_cover(rdram) = 0;
        r.ret(0u);
        return;
    }
    // The kept cover stays unless it has become the team's presser this frame: covering would
    // take the only presser off the ball carrier.
    const uint32_t kept = ram::goal_cover(rdram);
    if (kept != 0 && is_of_team(figure_at(r, kept), t) && figure_at(r, kept).behaviour() != presser_code) {
        r.ret(kept);
        return;
    }
    const float goal_z = static_cast<float>(t.reference_z().get());
    const bool slow_ball = ball(r).speed() < 2.0f;
    // Distances are compared squared, so this limit is 500 units from the goal point. Somebody
    // with dz 30 and x 40 scores 2500, which is 50 units. With nobody inside the limit, 0 is
    // stored and returned.
    float best = 250000.0f;
    uint32_t found = 0;
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        // The last part leaves a player within 15 of a ball slower than 2 where he is, since he is
        // the one placed to reach it.
        if (f.active() == 0 || f.behaviour() == presser_code || (f.flags_f2() & not_covering) != 0 ||
            (f.ball_distance() < 15.0f && slow_ball)) {
            continue;
        }
        const float dz = goal_z - f.pos_z();
        const float x = f.pos_x();
        const float d = dz * dz + x * x;
        if (d < best) {
            best = d;
            found = f.addr();
        }
    }
    ram::goal_cover(rdram) = found;
    r.ret(found);
}

// Zone A: the ball short of the other team's line plus 75. Returns false when the other team's
// throw-in ends the frame's work.
bool defend_zone_a(const routine& r, const team_record& t) {
    // The stored zone has to be compared before it is overwritten below. Coming from zone 1 or 2
    // makes a snapshot due; staying in zone A does not.
    if ((t.flags_ea4() & snapshot_due) == 0 && ram::defence_zone(r.rdram()) != 0) {
        t.flags_ea4() |= snapshot_due;
    }
    ram::defence_zone(r.rdram()) = 0;
    if (play_phase(r) == throw_in_phase && !marking_is_off(r)) {
        const uint32_t receiver = match_state(r).throw_receiver(0);
        if (receiver != 0) {
            if (const uint32_t a = nearest_with_role(r, t, 0x700, 0); a != 0) {
                const match_figure f = figure_at(r, a);
                if (scene3d::ram::scene_number(r.rdram()) == match_view_scene) {
                    f.behaviour() = zone_marking_code;
                    f.marked_slot() = figure_at(r, receiver).squad_slot().get();
                } else {
                    f.behaviour() = throw_in_guard_code;
                    f.target_z() = ball(r).restart_z().get();
                    // The guard's x takes the side of the restart: a restart x of 0 or less gives
                    // -291, and 1 or more gives 291.
                    f.target_x() = static_cast<int16_t>(ball(r).restart_x() < 1 ? -291 : 291);
                }
                // The behaviour was written directly here, not through assign, so the mark that
                // keeps other jobs off the player is set by hand.
                f.control_flags() |= named_this_frame;
            }
        }
        return false;
    }
    // This runs even when the branch below ignores its result, because it also updates the presser
    // bytes and the flag for nobody facing the play.
    const uint32_t c = r.call<uint32_t>(fn::choose_presser, t.addr());
    const uint8_t mode = t.team_mode();
    if (t.set_piece_side() == 1) {
        if (c != 0 && possessor(r) != 0) {
            if (mode == strategy_14) {
                assign(figure_at(r, c), standing_presser_code);
            } else {
                start_pressing(r, figure_at(r, c));
            }
        }
    } else if (const uint32_t p = nearest_with_role(r, t, 0x780, 0); p != 0 && mode != strategy_14) {
        const match_figure f = figure_at(r, p);
        // Both codes are written without the mark, so assign_two_closers below may still take this
        // player.
        if (mode == strategy_13) {
            f.behaviour() = presser_code;
            f.press_cooldown() = static_cast<uint8_t>(ram::press_cooldown(r.rdram()));
        } else {
            f.behaviour() = standing_presser_code;
        }
    }
    if (mode == strategy_closers && (play_phase(r) != 0 || players_near_ball(r, t, 60) < 5)) {
        r.call(fn::assign_two_closers, t.addr());
    }
    return true;
}

// Decides between the chosen presser c and the marker of the man on the ball. It does nothing
// unless the other team has the ball and a presser was found.
void press_in_zone(const routine& r, const team_record& t, uint32_t zone, uint32_t c) {
    const uint32_t p = possessor(r);
    if (c == 0 || p == 0 || is_of_team(figure_at(r, p), t)) {
        return;
    }
    const match_figure m = pitch_player(r, t, figure_at(r, p).marker_slot());
    const match_figure presser = figure_at(r, c);
    const bool nobody_faces = (t.flags_ea4() & nobody_faces_play) != 0;
    bool c_presses;
    if (zone == 2) {
        const match_ball b = ball(r);
        c_presses = r.call<int32_t>(fn::classify_point_against_other_side_rect, c, b.pos_z().get(), b.pos_x().get()) == 0 ||
                    nobody_faces || m.ball_distance() > 60.0f;
    } else {
        // In zone 1 the marker takes over at 80 or nearer, in zone 2 at 60 or nearer. A marker at
        // 70 therefore presses himself in zone 1 but leaves it to c in zone 2.
        c_presses = (team_figure(r, t, 0).control_flags() & keeper_pressing_bit) != 0 || nobody_faces ||
                    m.ball_distance() > 80.0f;
    }
    if (c_presses) {
        start_pressing(r, presser);
        r.call(fn::assign_second_presser, t.addr(), c);
        return;
    }
    // The marker replaces the choice already stored by choose_presser. Writing all three bytes
    // makes the next frame compare against him and leaves no older presser behind to become the
    // second man.
    const uint8_t s = m.squad_slot();
    t.presser_candidate() = s;
    t.presser() = s;
    t.previous_presser() = s;
    start_pressing(r, m);
}

// Runs the jobs for zone 1 or 2 in order of priority. The bounds derive from the rear line: with a
// rear line of -300, near is -240 and far is -150.
void defend_zone(const routine& r, const team_record& t, uint32_t zone) {
    const int32_t rear = t.rear_line();
    const int32_t near = rear + 60;
    const int32_t far = rear + 150;
    constexpr int32_t back = -549;
    r.call(fn::follow_last_kicker, t.addr());
    if ((t.flags_ea4() & snapshot_due) == 0 && ram::defence_zone(r.rdram()) != zone) {
        t.flags_ea4() |= snapshot_due;
    }
    ram::defence_zone(r.rdram()) = static_cast<uint16_t>(zone);
    r.call(fn::assign_man_markers, t.addr(), far, near, back);
    if (zone == 2) {
        r.call(fn::assign_wide_player, t.addr());
    }
    // Stays 0 during a throw-in, when no presser is chosen. The ball-side code can then still be
    // given in zone 1, but not in zone 2, which requires a presser.
    uint32_t c = 0;
    if (play_phase(r) != throw_in_phase) {
        c = r.call<uint32_t>(fn::choose_presser, t.addr());
        press_in_zone(r, t, zone, c);
    }
    const uint8_t mode = t.team_mode();
    if (mode == strategy_closers &&
        (play_phase(r) != 0 || players_near_ball(r, t, zone == 2 ? 60 : 70) < 6)) {
        r.call(fn::assign_two_closers, t.addr());
    }
    const uint32_t b = nearest_ball_x(r, t, 0x40, 0);
    if (b != 0 && b != c) {
        if (zone == 1) {
            figure_at(r, b).behaviour() = ball_side_code;
        } else if (c != 0 && mode != strategy_1 && role_number(r, figure_at(r, c)) != 6 &&
                   (ball_side_count(t) > 2 || mode == strategy_5)) {
            figure_at(r, b).behaviour() = ball_side_code;
        }
    }
    if (zone == 1 && play_phase(r) == 0) {
        r.call(fn::assign_closer, t.addr());
    }
    r.call(fn::assign_flank_player, t.addr());
    // Zone marking is worked out anew only when a snapshot is due; on other frames the saved
    // marking is restored. update_team_positioning saves the new result after the phase step and
    // clears the bit.
    if ((t.flags_ea4() & snapshot_due) == 0) {
        r.call(fn::restore_marking_snapshot, t.addr());
        return;
    }
    const uint32_t last_options = mode != strategy_5 ? 1u : 0u;
    r.call(fn::assign_zone_markers, t.addr(), 0x20u, 0x130u, 2u, far, back);
    r.call(fn::assign_zone_markers, t.addr(), 0x10u, 0x130u, 2u, near, back);
    r.call(fn::assign_zone_markers, t.addr(), 0x1Eu, 0x700u, 0u, near, back);
    r.call(fn::assign_zone_markers, t.addr(), 0xC0u, 0xFEu, last_options, far, back);
}

void run_open_play_defence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_open_play_defence);
    const team_record t = r.arg<team_record>();
    const team_record o = other_team(r, t);
    t.flags_ea4() &= ~nobody_faces_play;
    // Called receivers get their markers before the zone work, so the free-player searches that
    // follow see those markers as taken.
    for (uint32_t i = 0; i < called_receiver_records; i++) {
        const control_record c = r.at(ram::control_records, i);
        if (c.called_receiver() != 0) {
            r.call(fn::mark_called_receiver, t.addr(), c.called_receiver().get(), c.addr());
        }
    }
    // Uses the other team's own direction and line. With its forward line at 100, a ball at 174 is
    // still in zone A and one at 175 is not.
    if (int32_t{o.ball_forward_z()} < int32_t{o.forward_line()} + 75) {
        if (!defend_zone_a(r, t)) {
            return;
        }
    } else {
        // From here on the ball is measured in the defending team's direction. A value of -275
        // gives zone 2, while -274 still gives zone 1.
        defend_zone(r, t, t.ball_forward_z() < -274 ? 2u : 1u);
    }
    // Comes last, so the cover can be taken from any job but the presser's. The throw-in branch of
    // zone A returns before reaching it.
    if (const uint32_t g = r.call<uint32_t>(fn::choose_goal_cover, t.addr()); g != 0) {
        assign(figure_at(r, g), goal_cover_code);
    }
}

} // namespace

routine_table open_play_defence_routines() {
    // The jobs call one another through r.call and their fn:: names, so a routine added above
    // needs its entry here as well.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_open_play_defence),
        US_ROUTINE(choose_presser),
        US_ROUTINE(assign_second_presser),
        US_ROUTINE(assign_two_closers),
        US_ROUTINE(assign_closer),
        US_ROUTINE(assign_wide_player),
        US_ROUTINE(assign_flank_player),
        US_ROUTINE(follow_last_kicker),
        US_ROUTINE(mark_called_receiver),
        US_ROUTINE(choose_goal_cover),
        US_ROUTINE(is_keeper_away_from_goal),
        US_ROUTINE(find_player_nearest_ball_x),
        US_ROUTINE(find_nearest_player_with_role),
    };
    return {match_player_section, table};
}

} // namespace us::match
