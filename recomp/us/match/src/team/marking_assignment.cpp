// The marking assignment of the team without the ball: fixed man-marking pairs within reach,
// zone marking of the opponents in the defence's area (computed on snapshot frames), and the
// snapshot that replays the zone marking on the frames in between.
#include "us_match/routines.hpp"

#include <cmath>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint8_t man_marking_code = 55;
constexpr uint8_t zone_marking_code = 23;
constexpr uint8_t pressing_code = 21;
constexpr uint8_t forward_runner_code = 19;
constexpr uint32_t man_marking_duty = 0x2000; // figure +0xC0
constexpr uint32_t man_marked_pair = 0x2;     // figure +0xC0
constexpr uint32_t zone_passed_over = 0x1;    // figure +0xC0
constexpr uint16_t zone_passed_over_e6 = 0x400;
constexpr uint16_t not_covering = 0x200;      // figure +0xF2
constexpr uint32_t action_record_running = 0x400; // figure +0xC4
constexpr uint8_t snapshot_zone_marker = 0x80;
constexpr uint8_t marking_lock_frames = 15;
constexpr float reach_base = 75.0f;
constexpr float ahead_of_line = 50.0f;
constexpr float zone_width = 351.0f;
// Zone-marking options.
constexpr uint32_t stop_on_forward_runner = 0x1;
constexpr uint32_t ball_side_only = 0x2;
constexpr uint32_t marking_slot_entries = 10;

// Both ends are included, and a range whose back exceeds its limit matches nothing.
bool lies_between(float v, int32_t back, int32_t limit) {
    return v >= static_cast<float>(back) && v <= static_cast<float>(limit);
}

// Writes the link in both directions. The marker slot set on the opponent also makes
// assign_zone_markers pass over him if it runs afterwards, so he is not given a second marker.
void mark_man_to_man(const match_figure& f, const match_figure& o, uint8_t u) {
    assign(f, man_marking_code);
    f.marked_slot() = u;
    o.marker_slot() = f.squad_slot();
    f.flags_c0() |= man_marked_pair;
}

void assign_man_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_man_markers);
    const auto [t, far, near, back] = r.args<team_record, int32_t, int32_t, int32_t>();
    for (uint32_t slot = 0; slot < pitch_slots; slot++) {
        const match_figure f = team_figure(r, t, slot);
        // The duty flag is cleared before any test, so a figure who no longer qualifies does not
        // keep it from an earlier call.
        f.flags_c0() &= ~man_marking_duty;
        if (!is_free(f) || !position_bits::man_marker::get(position_of(r, f).flags()) || !marking_phase(r) ||
            marking_is_off(r)) {
            continue;
        }
        const uint8_t u = t.man_marked_slot(slot);
        // Slot 0 stands for nobody, so an opponent in slot 0 cannot be set as a fixed man.
        if (u == 0) {
            continue;
        }
        // The duty is flagged before the position tests. A figure whose man is out of range
        // therefore carries the duty flag without the pair flag, which only mark_man_to_man sets.
        f.flags_c0() |= man_marking_duty;
        const match_figure o = opponent_in_slot(r, t, u);
        const float ahead = forward_position(r, o);
        if (static_cast<float>(t.forward_line()) + ahead > ahead_of_line) {
            continue;
        }
        const float rating = static_cast<float>(r.view<team_player>(f.player()).rating(0x10).get());
        // The reach is 75 plus a third of the rating times the wing factor. A rating of 90 with a
        // factor of 1 gives 105.
        const float reach = rating * r.call<float>(fn::get_wing_rating_factor, f.addr()) * 0.33333334f + reach_base;
        // An opponent within reach of the ball is marked without the depth check. Farther out he
        // must lie between back and a limit that depends on the marker's position class.
        if (o.ball_distance() > reach) {
            const bool near_limit = position_bits::position_class::get(position_of(r, f).flags()) == 1;
            if (!lies_between(-ahead, back, near_limit ? near : far)) {
                continue;
            }
        }
        if (play_phase(r) != 0 && o.addr() == restart_taker(r)) {
            continue;
        }
        mark_man_to_man(f, o, u);
    }
}

// The key that orders the opponents across the pitch from the ball's side.
float across_key(float x, float bx) {
    // The ball's side should get the lowest keys. With the ball at x = 100, opponents at 200 and
    // -40 get keys -200 and 40; with the ball within the middle band the absolute value orders
    // them from the centre outwards.
    if (bx < -50.0f) {
        return x;
    }
    if (bx < 50.0f) {
        return std::fabs(x);
    }
    return -x;
}

void assign_zone_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_zone_markers);
    const auto [t, own_mask, opp_mask, options, fwd, back] =
        r.args<team_record, uint32_t, uint32_t, uint32_t, int32_t, int32_t>();
    // A local copy, because a slot is set to 0 once its player is taken. The shared table keeps
    // its contents for the next call.
    uint32_t slots[marking_slot_entries];
    for (uint32_t i = 0; i < marking_slot_entries; i++) {
        slots[i] = r.at(ram::marking_slots, i);
    }
    if (marking_is_off(r)) {
        return;
    }
    const float bx = ball_x(r);
    const uint32_t holder = ball(r).holder();
    uint32_t n = 0;
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure o = opponent_in_slot(r, t, k);
        // Opponents who already have a marker are left out, which is what makes earlier
        // assignments hold, as are the ball holder and those flagged as passed over.
        if (!has_role(r, o, opp_mask) || o.active() == 0 || o.addr() == holder || o.marker_slot() != 0 ||
            (o.flags_c0() & zone_passed_over) != 0 || (o.control_flags() & zone_passed_over_e6) != 0) {
            continue;
        }
        const float ox = o.pos_x();
        if (std::fabs(ox - bx) > zone_width) {
            continue;
        }
        const float ahead = forward_position(r, o);
        if (!lies_between(-ahead, back, fwd) || static_cast<float>(t.forward_line()) + ahead > ahead_of_line) {
            continue;
        }
        const keyed_pair e = list_entry(r, ram::zone_opponent_list, n);
        e.index() = static_cast<uint16_t>(k);
        e.key() = across_key(ox, bx);
        n++;
    }
    if (n > 2) {
        r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(n - 1), ram::zone_opponent_list);
    }
    // The candidates' list follows the opponents' in memory: the order is read out first.
    uint32_t order[pitch_slots];
    for (uint32_t i = 0; i < n; i++) {
        order[i] = list_entry(r, ram::zone_opponent_list, i).index();
    }
    // The matching is greedy: each opponent takes the nearest player still available, and later
    // ones choose from what is left. The order read out above therefore decides who goes without a
    // marker.
    for (uint32_t i = 0; i < n; i++) {
        const match_figure o = opponent_in_slot(r, t, order[i]);
        const float ox = o.pos_x();
        const float oz = o.pos_z();
        uint32_t c = 0;
        for (uint32_t e = 0; e < marking_slot_entries; e++) {
            if (slots[e] == 0) {
                continue;
            }
            const match_figure m = pitch_player(r, t, slots[e]);
            if (!has_role(r, m, own_mask) || !is_free(m)) {
                continue;
            }
            const float mx = m.pos_x();
            // A negative product means opposite sides of the centre line. The player must share a
            // side with both the opponent and the ball; a zero on either side passes.
            if ((options & ball_side_only) != 0 && (mx * ox < 0.0f || mx * bx < 0.0f)) {
                continue;
            }
            const keyed_pair entry = list_entry(r, ram::zone_candidate_list, c);
            entry.index() = static_cast<uint16_t>(slots[e]);
            const float dz = m.pos_z() - oz;
            const float dx = mx - ox;
            // The squared distance is enough to compare candidates, so no root is taken.
            entry.key() = dz * dz + dx * dx;
            c++;
        }
        if (c == 0) {
            continue;
        }
        r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(c - 1), ram::zone_candidate_list);
        const uint32_t chosen = list_entry(r, ram::zone_candidate_list, 0).index();
        // The range check protects the array index below. Clearing entry chosen - 1 also relies on
        // the table holding slot number s at index s - 1; with another layout the wrong player
        // would be struck off.
        if (chosen == 0 || chosen > marking_slot_entries) {
            r.fatal("the marking slot list names slot %u\n", chosen);
        }
        slots[chosen - 1] = 0;
        if ((options & stop_on_forward_runner) != 0 && o.behaviour() == forward_runner_code &&
            std::abs(int32_t{o.target_x()}) < 200) {
            const int32_t h = attacks_plus_z(team_of(r, o)) ? int32_t{o.target_z()} : -int32_t{o.target_z()};
            if (h > -100 - int32_t{t.last_defender_z()} || h > 290) {
                // This ends the whole pass, not just this opponent: pairs already made stay, and
                // the remaining opponents get no marker. For a last defender z of -250 the first
                // limit is 150, so a forward target beyond that stops the pass.
                return;
            }
        }
        const match_figure m = pitch_player(r, t, chosen);
        if (m.marked_slot() != order[i]) {
            // A new target is accepted only when the lock has run out, and then locks for 15.
            // While it is locked the player keeps his old marked slot, though he still gets the
            // zone code and the opponent still records him as marker.
            if (m.marking_lock() == 0) {
                m.marking_lock() = marking_lock_frames;
                m.marked_slot() = static_cast<uint8_t>(order[i]);
            }
        }
        assign(m, zone_marking_code);
        o.marker_slot() = static_cast<uint8_t>(chosen);
    }
}

// Packs the marked slot in the low seven bits and the zone code in the top bit, so slot 9 under
// zone marking is stored as 0x89. The opponents' marker slots go to the second half of the other
// team's snapshot, apart from the entries that team saves for itself.
void save_marking_snapshot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_marking_snapshot);
    const team_record t = r.arg<team_record>();
    const team_record other = other_team(r, t);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        const uint8_t zone = f.behaviour() == zone_marking_code ? snapshot_zone_marker : 0;
        t.marking_snapshot(k) = static_cast<uint8_t>(f.marked_slot() | zone);
        other.marking_snapshot(pitch_slots + k) = opponent_in_slot(r, t, k).marker_slot().get();
    }
}

// Puts back the links on both sides for every slot, reading the same two halves that the save
// wrote. A save for this team must come first, or stale links are restored.
void restore_marking_snapshot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_marking_snapshot);
    const team_record t = r.arg<team_record>();
    const team_record other = other_team(r, t);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        const uint8_t v = t.marking_snapshot(k);
        f.marked_slot() = static_cast<uint8_t>(v & ~snapshot_zone_marker);
        // The zone code is given again only if the figure is not pressing, is not flagged as not
        // covering and has no action record running. Otherwise his present behaviour stays and
        // only the slot is restored.
        if ((v & snapshot_zone_marker) != 0 && f.behaviour() != pressing_code && (f.flags_f2() & not_covering) == 0 &&
            (f.flags_c4() & action_record_running) == 0) {
            assign(f, zone_marking_code);
        }
        opponent_in_slot(r, t, k).marker_slot() = other.marking_snapshot(pitch_slots + k).get();
    }
}

} // namespace

routine_table marking_assignment_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(assign_man_markers),
        US_ROUTINE(assign_zone_markers),
        US_ROUTINE(save_marking_snapshot),
        US_ROUTINE(restore_marking_snapshot),
    };
    return {match_player_section, table};
}

} // namespace us::match
