// Human control switching: the one assignment every change of a human's figure ends in, its
// variants, the rotation through a team's control list, the move to the nearest free outfield
// player and the hand-over to a team's pending receiver.
#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

// A figure still running more than 60 degrees away from the stick is stopped on assignment; see
// the angle test in assign.
constexpr float wide_turn = 1.0471976f; // pi/3
constexpr uint16_t running = 4;
constexpr uint16_t standing = 3;
constexpr uint16_t assigned_countdown = 61;
constexpr float receiver_arrived = 4.0f;

// A record without a figure takes any allowed figure: the timer and team tests read the
// figure it leaves, and there is none.
void assign(const routine& r, const control_record& c, uint32_t figure, bool ignore_lock) {
    // figure is read as a real record from here on, so callers test a search result for 0 before
    // they pass it in.
    const match_figure f = figure_at(r, figure);
    const uint32_t old = c.figure();
    // Each refusal happens before the first write, so a refused call leaves record and figures as
    // they were. There is no result either: a caller that must know whether control moved compares
    // c.figure() before and after, as step_control_record does. A figure already marked human is
    // refused, which keeps two records from taking the same one.
    if (figure == old || (f.control_flags() & (human | never_assigned)) != 0 ||
        (!ignore_lock && (c.held_before() & locked) != 0) || f.active() == 0 ||
        scene3d::ram::scene_number(r.rdram()) != match_scene) {
        return;
    }
    if (old != 0) {
        const match_figure o = figure_at(r, old);
        // A running request timer on the figure being left, or a change of team, blocks the move
        // even when the lock is ignored.
        if (o.request_timer() != 0 || o.team() != f.team()) {
            return;
        }
        o.control_flags() &= static_cast<uint16_t>(~(human | assigned_mark));
    }
    // Record and figure point at each other, so both links are written together. The step counter
    // restarts here because the hold times of automatic switching are measured from the last
    // assignment.
    c.figure() = figure;
    c.steps_since_switch() = 0;
    c.flags() &= ~one_step_inhibit;
    f.control() = c.addr();
    f.control_flags() |= human;
    const match_ball b = ball(r);
    // Taking over the figure named in the ball's request settles that request. The figure, the
    // active control record, the ball flag bits and the record's own mark go together, otherwise
    // later steps would still treat the request as open.
    if (b.request_figure() == figure) {
        b.request_figure() = 0;
        b.active_control() = 0;
        b.flags_a() &= ~0xD000u;
        c.flags() &= ~request_taken;
    }
    // Records under the reduced policy skip this block: their figure gets no assigned mark, and
    // its action is left alone.
    if ((c.flags() & reduced_policy) == 0) {
        if (f.behaviour() == 25) {
            c.flags() |= took_behaviour_25;
        }
        f.control_flags() |= assigned_mark;
        // The figure would otherwise run on along its old heading. With heading 0 and stick
        // direction 1.2 the difference of 1.2 exceeds 1.047 and it stops; at 0.9 it keeps running.
        // A press in bits 0xD or being the designated receiver also keeps it running. The angle is
        // asked for last, so the call is made for running figures alone.
        if ((c.pressed() & 0xD) == 0 && figure != team_of(r, f).designated_receiver() && f.action_id() == running &&
            r.call<float>(fn::get_abs_angle_difference, f.heading().get(), c.input_direction().get()) > wide_turn) {
            set_action(r, f, standing);
        }
        if (f.action_id() == 18 || f.action_id() == 47) {
            set_action(r, f, standing);
        }
    }
    c.frames_without_direction() = assigned_countdown;
}

void assign_control_to_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_control_to_player);
    const auto [c, figure] = r.args<control_record, uint32_t>();
    assign(r, c, figure, false);
}

void assign_control_ignoring_lock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_control_ignoring_lock);
    const auto [c, figure] = r.args<control_record, uint32_t>();
    assign(r, c, figure, true);
}

void assign_control_if_allowed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_control_if_allowed);
    const auto [c, figure] = r.args<control_record, uint32_t>();
    // This extra flag is tested ahead of the common checks, which then still apply in full, the
    // lock included. The reduced policy makes its moves through this variant.
    if ((figure_at(r, figure).control_flags() & refuses_if_allowed) == 0) {
        assign(r, c, figure, false);
    }
}

void assign_control_during_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_control_during_setup);
    const auto [c, figure] = r.args<uint32_t, uint32_t>();
    // The assignment refuses to work outside the match scene, so the scene number is set to it for
    // the length of the call. The old value must be copied out first, since scene refers to the
    // memory itself, and put back afterwards.
    const mem_ref<uint8_t> scene = scene3d::ram::scene_number(rdram);
    const uint8_t kept = scene;
    scene = match_scene;
    r.call(fn::assign_control_to_player, c, figure);
    scene = kept;
}

// The number of entries before the list's negative end.
uint32_t control_list_length(const routine& r, const team_record& t) {
    const uint32_t list = t.control_list();
    // Entries are 16 bits wide, hence the stride of 2. A list of 2, 5, -1 has length 2; the limit
    // keeps a list without an end from being read on indefinitely.
    for (uint32_t i = 0; i < control_list_limit; i++) {
        if (r.span<int16_t>(list + 2 * i, 1)[0] < 0) {
            return i;
        }
    }
    r.fatal("the control list 0x%08X of team 0x%08X has no end within %u entries\n", list, t.addr(), control_list_limit);
}

// The record that mode 0x1 reports, or 0.
uint32_t rotate_control(const routine& r, const match_figure& f, uint32_t mode) {
    // Callers get 0 for a refusal as well as for a completed assignment; only mode 0x1 yields a
    // record address.
    if (is_human(f)) {
        return 0;
    }
    const team_record t = team_of(r, f);
    const uint32_t length = control_list_length(r, t);
    // An empty list has to leave here, because even rotation index 0 would fail the range check
    // below.
    if (length == 0) {
        return 0;
    }
    // index refers to the team's stored position, so each change to it outlasts the call, while
    // start is a plain copy for restoring it.
    const mem_ref<uint16_t> index = t.control_rotation();
    const uint16_t start = index;
    const bool keeper_humans = t.keeper_control() != 0;
    // The table holds two entries per control layout, one for each side: layout 3 with side 1
    // reads entry 7.
    const bool bar_keeper =
        play_phase(r) == open_play &&
        r.at(ram::keeper_rotation_bars, 2u * ram::control_layout(r.rdram()) + t.side_index()) != 0;
    // At most four records are tried per call. A shorter list comes round again within these
    // tries.
    for (uint32_t tries = 0; tries < 4; tries++) {
        if (index >= length) {
            r.fatal("rotation index %u of team 0x%08X lies past its control list of %u entries\n", index.get(), t.addr(), length);
        }
        const int16_t entry = r.span<int16_t>(t.control_list() + 2 * index, 1)[0];
        // The position moves on before the record is tested, so a skipped record also uses up its
        // turn. With three entries, index 2 becomes 3 and wraps to 0.
        index = static_cast<uint16_t>(index + 1);
        if (index >= length) {
            index = 0;
        }
        // The low four bits name the record; higher bits carry options, as with 0x82, which means
        // record 2.
        const control_record c = r.at(ram::control_records, static_cast<uint32_t>(entry) & 0xF);
        const bool keeper_record = c.figure() != 0 && is_keeper(figure_at(r, c.figure()));
        if (bar_keeper && keeper_humans && keeper_record) {
            continue;
        }
        // Mode 0x4 spares the record that controls the goalkeeper in every phase, whereas the test
        // above does so only in open play and where the table asks for it.
        if ((mode & 0x4) != 0 && keeper_humans && keeper_record) {
            continue;
        }
        // Mode 0x2 lifts the lock before it is tested, and it stays lifted even if the call only
        // reports.
        if ((mode & 0x2) != 0) {
            c.held_before() &= static_cast<uint16_t>(~locked);
        }
        if ((c.held_before() & locked) != 0) {
            continue;
        }
        // A report must not use up a turn, so the position from before the search is put back.
        if ((mode & 0x1) != 0) {
            index = start;
            return c.addr();
        }
        // The assignment may still refuse, for example because of a request timer; the rotation
        // has moved on all the same.
        r.call(fn::assign_control_to_player, c.addr(), f.addr());
        return 0;
    }
    return 0;
}

void switch_control_to_next_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_control_to_next_player);
    const auto [f, mode] = r.args<match_figure, uint32_t>();
    r.ret(rotate_control(r, f, mode));
}

void find_next_ranked_active_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_next_ranked_active_player);
    const match_figure f = r.arg<match_figure>();
    if (!is_human(f)) {
        return;
    }
    const team_record t = team_of(r, f);
    // The list is walked from its first entry and the first figure that is neither human nor
    // goalkeeper wins. If there is none, control stays where it is.
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure n = listed_figure(r, t, list_index(r, t.distance_list(), i));
        if (!is_human(n) && !is_keeper(n)) {
            // Reading f.control() relies on the human test at the top. The lock is cleared in the
            // record as well as ignored by the call, so it does not hold back later assignments.
            const control_record c = r.view<control_record>(f.control());
            c.held_before() &= static_cast<uint16_t>(~locked);
            r.call(fn::assign_control_ignoring_lock, c.addr(), n.addr());
            return;
        }
    }
}

void hand_over_to_pending_receivers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hand_over_to_pending_receivers);
    const mem_ref<uint16_t> countdown = ram::hand_over_countdown(rdram);
    // The countdown runs on every call, including those that leave early below.
    if (countdown != 0) {
        countdown = static_cast<uint16_t>(countdown - 1);
    }
    const match_ball b = ball(r);
    if (b.steps_since_kick() < 8 || b.possessor() != 0) {
        return;
    }
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = r.at(ram::team_records, s);
        // While the countdown runs, only the team that touched the ball last has to wait; the
        // other side may hand over.
        if (t.addr() == last_touch_team(r) && countdown != 0) {
            continue;
        }
        const uint32_t p = t.flagged_ball_figure();
        if (p == 0) {
            continue;
        }
        const match_figure f = figure_at(r, p);
        // A figure that fails one of these tests stays flagged and is looked at again on the next
        // call.
        if (!is_human(f) && p != b.request_figure() && f.target_distance() < receiver_arrived && !is_keeper(f)) {
            // The flag is cleared before the rotation is asked, so each flagging gives one attempt
            // even when no record can be found.
            t.flagged_ball_figure() = 0;
            r.call(fn::switch_control_to_next_player, p, uint32_t{4});
        }
    }
}

} // namespace

routine_table control_assignment_routines() {
    // Helpers such as assign and rotate_control are called directly and are not listed; the table
    // holds the routines with the rdram and ctx signature.
    static constexpr routine_entry table[] = {
        US_ROUTINE(assign_control_to_player),
        US_ROUTINE(assign_control_ignoring_lock),
        US_ROUTINE(assign_control_if_allowed),
        US_ROUTINE(assign_control_during_setup),
        US_ROUTINE(switch_control_to_next_player),
        US_ROUTINE(find_next_ranked_active_player),
        US_ROUTINE(hand_over_to_pending_receivers),
    };
    return {match_control_section, table};
}

} // namespace us::match::switching
