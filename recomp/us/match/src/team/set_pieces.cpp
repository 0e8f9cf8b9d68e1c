// Set pieces of the team in possession: throw-in targets, attackers on the corner and free-kick
// spots with players kept back to cover them, the penalty line-up, and the end of the restart
// phase once play has moved on.
#include "us_match/routines.hpp"

#include <algorithm>

#include "librecomp/calling_convention.hpp"
#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint8_t holding_code = 18;
constexpr uint8_t spot_code = 40;
constexpr uint8_t agreed_spot_code = 41;
constexpr uint8_t cover_code = 28;
constexpr uint8_t penalty_line_code = 30;
constexpr uint8_t penalty_spot_code = 151;
constexpr uint16_t sent_forward = 0x8; // figure +0xF2
constexpr uint16_t covering = 0x10;    // figure +0xF2
constexpr uint16_t kept_back = 0x200;  // figure +0xE6
constexpr uint32_t ball_flag_far_kick = 0x10;
constexpr uint32_t ball_flag_restart_over = 0x40;
constexpr uint16_t forward_roles = 0xE;
constexpr uint32_t penalty_spots = 4;
constexpr uint32_t spot_bytes = 3;


// Draws two throw targets when the frame count is zero and counts down by one on every call. The
// targets therefore hold until the count runs out, and the next call draws new ones.
void set_throw_in_targets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_throw_in_targets);
    const team_record t = r.arg<team_record>();
    const restart_state s = match_state(r);
    const match_ball b = ball(r);
    if (s.restart_frames() == 0) {
        const uint16_t v = s.drawn_value();
        // Gives 40 to 103, never zero, so the decrement at the end cannot wrap. A drawn value of
        // 100 gives 36 + 40 = 76, stored as 75 when the call ends.
        s.restart_frames() = static_cast<uint16_t>((v & 63) + 40);
        int32_t base = std::clamp(int32_t{b.restart_z()}, -429, 429);
        // Near the end the team attacks away from, the base moves 40 in the attacking direction:
        // attacking plus z, a spot at -450 is clamped to -429 and becomes -389.
        if (attacks_plus_z(t) && base < -344) {
            base += 40;
        } else if (!attacks_plus_z(t) && base > 344) {
            base -= 40;
        }
        // An even index from 0 to 14, the start of a pair of choices. It comes from bits 6 to 8 of
        // the drawn value, apart from the six bits used for the count: 100 gives 2, hence choices
        // 2 and 3.
        const uint32_t o = (v >> 5) & 14;
        const int32_t rx = b.restart_x();
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t i = r.at(ram::throw_in_choices, o + k);
            if (i >= ram::throw_in_offset_count) {
                r.fatal("throw-in choice %u lies past the offset table\n", i);
            }
            const mem_span<int16_t> offset = r.span<int16_t>(ram::throw_in_offsets + 4 * i, 2);
            const int32_t z = offset[0] + base + static_cast<int32_t>(random_below(r, 60));
            int32_t x = offset[1] + static_cast<int32_t>(random_below(r, 60));
            // Mirrors the offset, random part included, for a throw from the positive side. An x
            // of 30 gives -270 from a spot at -300 and 270 from one at 300.
            if (rx > 0) {
                x = -x;
            }
            s.throw_target(2 * k) = low16(z);
            s.throw_target(2 * k + 1) = low16(x + rx);
        }
    }
    s.restart_frames() = static_cast<uint16_t>(s.restart_frames() - 1);
}

// Ends the restart phase on any of three signs: the ball's flag, possession by the conceding team,
// or the ball being far enough along that team's attacking direction. Nothing is ended while the
// play phase is nonzero. The returned phase is read after the change.
void end_restart_phase_when_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_restart_phase_when_clear);
    const auto d = static_cast<float>(r.arg<int16_t>());
    if (play_phase(r) == 0) {
        const match_ball b = ball(r);
        const uint32_t p = b.possessor();
        bool clear = (b.flags_b() & ball_flag_restart_over) != 0 ||
                     (p != 0 && b.conceding_team() == figure_at(r, p).team());
        if (!clear) {
            const team_record k = r.view<team_record>(b.conceding_team());
            const float z = b.pos_z();
            // With d = 100, a conceding team that attacks plus z needs the ball beyond -100; one
            // that attacks the other way needs it below 100.
            clear = attacks_plus_z(k) ? z > -d : z < d;
        }
        if (clear) {
            us::ram::restart_phase(rdram) = 0;
        }
    }
    r.ret(uint32_t{restart_phase(r)});
}

// Pairs each player who has a role in the mask with one of the listed forwards, until the count
// reaches zero. Returns 1 when every place is filled and 0 when the players run out first.
void assign_cover_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_cover_players);
    const auto [t, mask, list, count_addr] = r.args<team_record, uint32_t, uint32_t, uint32_t>();
    // The count stays in the caller's memory and is lowered in place, so a second call with
    // another mask carries on with what is left.
    const mem_ref<int32_t> n = r.span<int32_t>(count_addr, 1)[0];
    const uint32_t taker = restart_taker(r);
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if ((f.flags_f2() & (sent_forward | covering)) != 0 || f.addr() == taker || !has_role(r, f, mask) ||
            (f.control_flags() & kept_back) != 0) {
            continue;
        }
        n = n - 1;
        // The count is lowered before use, so a count of 2 takes list entry 1 and then entry 0.
        // Starting at zero would give -1 and stop here.
        if (n < 0 || n >= static_cast<int32_t>(pitch_slots)) {
            r.fatal("cover count %d lies outside the forward list\n", n.get());
        }
        const uint32_t forward = r.span<uint32_t>(list, pitch_slots)[static_cast<uint32_t>(n.get())];
        f.flags_f2() |= covering;
        f.reference_slot() = figure_at(r, forward).squad_slot().get();
        assign(f, cover_code);
        if (n == 0) {
            r.ret(1u);
            return;
        }
    }
    r.ret(0u);
}

void assign_set_piece_cover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_set_piece_cover);
    const auto [t, forward_count] = r.args<team_record, int32_t>();
    const recomp::StackFrame local(ctx, 4 * (pitch_slots + 1));
    const mem_span<uint32_t> list = r.span<uint32_t>(local.addr(), pitch_slots + 1);
    int32_t a = 0;
    uint32_t listed = 0;
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (!has_role(r, f, forward_roles)) {
            continue;
        }
        a++;
        if ((f.flags_f2() & sent_forward) != 0) {
            list[listed++] = f.addr();
        }
    }
    // The difference is the number of forwards who stay behind; with two or more of them no cover
    // is assigned.
    if (a == 0 || a - forward_count > 1) {
        return;
    }
    const uint32_t count_addr = list.addr() + 4 * pitch_slots;
    // The count sits just past the list in the same frame. With three forwards, sending all three
    // asks for 2 covering players and sending two asks for 1; a lone forward asks for 1.
    list[pitch_slots] = static_cast<uint32_t>(a == 1 ? 1 : 2 - (a - forward_count));
    // Role bits 4 and 6 are tried first; the wider outfield mask then fills only the places still
    // open.
    if (r.call<uint32_t>(fn::assign_cover_players, t.addr(), 80u, list.addr(), count_addr) == 0) {
        r.call(fn::assign_cover_players, t.addr(), uint32_t{outfield_roles}, list.addr(), count_addr);
    }
}

// Players sent to set-piece spots: p of them in the slot order the team names, the first list
// giving the spots and the second telling whether they agree.
struct spot_run {
    uint32_t count;
    uint32_t order;          // team byte offset of the slot order
    uint32_t spots;          // the list the spots come from
    uint32_t agreement;      // the list compared with it
    bool skip_keeper;
    int32_t shift_goal_z;    // the other team's goal line, for free kicks; 0 for corners
    bool shift;
};

// Goes through the team's slot order and gives each eligible player the next spot, up to the count
// in the run. The marks left on the figures are what assign_set_piece_cover then reads, so cover
// is assigned last, and only if a forward went.
void send_attackers(const routine& r, const team_record& t, const spot_run& run) {
    for (uint32_t k = 0; k < pitch_slots; k++) {
        // Old marks must go first: the cover routines would otherwise count players sent at an
        // earlier set piece and skip those who covered then.
        team_figure(r, t, k).flags_f2() &= static_cast<uint16_t>(~(sent_forward | covering));
    }
    const uint32_t taker = restart_taker(r);
    const int32_t timer = match::ram::tracking_counter(r.rdram());
    // The limit varies from 55 to 70 with the low four timing bits: 9 gives 61, so a counter of 62
    // is late. Late players get no spot, yet they are still marked and counted as sent.
    const bool late = 70 - static_cast<int32_t>(t.timing_bits() & 15) < timer;
    uint32_t a = run.agreement;
    uint32_t b = run.spots;
    uint32_t sent = 0;
    int32_t forwards = 0;
    for (uint32_t i = 0; i < pitch_slots && sent < run.count; i++) {
        // Tactic code 5 ignores the stored order and runs from slot 10 down. Otherwise the byte is
        // read as signed, so 0xFF becomes -1 and is refused below.
        const int32_t s = t.tactic_code() == 5 ? 10 - static_cast<int32_t>(i) : static_cast<int8_t>(t.byte(run.order + i).get());
        if (s < 0 || s >= static_cast<int32_t>(pitch_slots)) {
            r.fatal("the set-piece order names slot %d\n", s);
        }
        const match_figure f = team_figure(r, t, static_cast<uint32_t>(s));
        if (f.active() == 0 || f.addr() == taker || (run.skip_keeper && f.slot() == 0)) {
            continue;
        }
        if (late) {
            if (is_free(f)) {
                assign(f, holding_code);
            }
        } else {
            // Only the first of the three bytes of each spot is compared.
            const bool agreed = r.span<uint8_t>(a, 1)[0] == r.span<uint8_t>(b, 1)[0];
            r.call(fn::send_player_to_set_piece_spot, f.addr(), b, uint32_t{agreed ? agreed_spot_code : spot_code});
            if (run.shift) {
                r.call(fn::shift_target_for_free_kick_distance, f.addr(), run.shift_goal_z);
            }
        }
        if (has_role(r, f, forward_roles)) {
            forwards++;
        }
        // Both lists move on only after a player is taken, so a skipped slot uses up no spot.
        a += spot_bytes;
        b += spot_bytes;
        f.flags_f2() |= sent_forward;
        sent++;
    }
    if (forwards > 0) {
        r.call(fn::assign_set_piece_cover, t.addr(), forwards);
    }
}

void position_corner_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_corner_attack);
    const team_record t = r.arg<team_record>();
    const uint32_t g = corner_variant(r, t.team_id(), t.set_piece_variant());
    const uint32_t a = r.at(ram::corner_attack_lists, g);
    // Without the ball flag both lists are the same, so every spot counts as agreed. With it the
    // flagged list gives the spots, and only those whose first byte matches the plain list are
    // agreed.
    const uint32_t b = (ball(r).flags_b() & ball_flag_far_kick) != 0 ? r.at(ram::corner_attack_lists_flagged, g).get() : a;
    send_attackers(r, t, {set_piece_count_by_style(t.tactic_code()), 0xE29, b, a, true, 0, false});
}

void position_free_kick_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_free_kick_attack);
    const team_record t = r.arg<team_record>();
    const int32_t goal_z = other_team(r, t).reference_z();
    const uint32_t sector = r.call<uint32_t>(fn::get_spot_sector, static_cast<float>(goal_z));
    const uint32_t row = variant_index(r, sector, t.set_piece_variant());
    const uint32_t a = r.at(ram::free_kick_attack_lists, row);
    const uint32_t b = (ball(r).flags_b() & ball_flag_far_kick) != 0 ? r.at(ram::free_kick_attack_lists_flagged, row).get() : a;
    // Unlike the corner, slot 0 may be sent here, and each target is shifted afterwards using the
    // other team's reference z.
    send_attackers(r, t, {set_piece_count_by_style(t.tactic_code()), 0xE34, b, a, false, goal_z, true});
}

void position_penalty_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::position_penalty_attack);
    const team_record t = r.arg<team_record>();
    const uint32_t taker = restart_taker(r);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        if (f.addr() != taker) {
            // The behaviour the player already has runs once more before its code is replaced by
            // the line code.
            run_behaviour_of_code(r, f, f.behaviour());
            // Without the mark, so that the spots below may still send the player.
            f.behaviour() = penalty_line_code;
        }
    }
    uint32_t placed = 0;
    // Takes active players from the highest slot down and stops at four; slot 0 is never reached.
    // A player passed over uses up no spot, because the spot index follows the number placed.
    for (uint32_t k = pitch_slots - 1; k >= 1 && placed < penalty_spots; k--) {
        const match_figure f = team_figure(r, t, k);
        if (f.active() != 0 && f.addr() != taker) {
            r.call(fn::send_player_to_set_piece_spot, f.addr(), ram::penalty_attack_spots + spot_bytes * placed,
                   uint32_t{penalty_spot_code});
            placed++;
        }
    }
}

} // namespace

routine_table set_piece_attack_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_throw_in_targets),
        US_ROUTINE(end_restart_phase_when_clear),
        US_ROUTINE(assign_cover_players),
        US_ROUTINE(assign_set_piece_cover),
        US_ROUTINE(position_corner_attack),
        US_ROUTINE(position_free_kick_attack),
        US_ROUTINE(position_penalty_attack),
    };
    return {match_player_section, table};
}

} // namespace us::match
