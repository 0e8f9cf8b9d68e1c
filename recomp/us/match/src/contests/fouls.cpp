// The referee's decision on a challenge: foul points for the offender, the injury level of the
// fouled player, cautions and sendings-off by the referee's strictness, the whistle and the foul
// record the restart and the commentary read.
#include <algorithm>
#include <array>

#include "contests_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace contests;

// Foul flags (the ball record's halfword +0xCE).
constexpr uint16_t foul_given = 0x001;
// These bits combine in one halfword: decide_foul and caution_without_foul set them, and
// record_foul reads the sending-off bit afterwards to choose its extra steps.
constexpr uint16_t caution = 0x002;
constexpr uint16_t sending_off = 0x004;
constexpr uint16_t foul_record_pending = 0x008;
constexpr uint16_t second_caution = 0x040;
constexpr uint16_t special_code = 0x080;
constexpr uint16_t foul_without_card = 0x100;

// The two whole-word codes have to be compared before the code is split into bits, because both
// also contain the severity, 0x40 and 0x80 bits. Masked with 0x3F, 0xFFFE would read as severity
// 62.
constexpr uint16_t whistle_only = 0xFFFF;
constexpr uint16_t caution_only = 0xFFFE;
constexpr uint16_t no_injury_check = 0x40;
constexpr uint16_t card_raised = 0x80;
// One byte holds two counters of four bits each, which is why both are capped at 15 and why each
// write puts back the other half.
constexpr uint32_t foul_byte = 0x44;          // team_player: foul points, injury level above
// The saved range is 0x3B to 0x42, so it stops short of the foul byte at 0x44. Restoring it leaves
// the raised injury level and the foul points as they are.
constexpr uint32_t saved_first = 0x3B;        // team_player: the bytes an injury check may change
constexpr uint32_t saved_count = 8;
constexpr uint8_t points_limit = 15;
constexpr int32_t players_needed = 8;
constexpr uint32_t short_of_players = 0x1000; // team +0xEA8
constexpr uint16_t ordinary_whistle = 541;
constexpr uint16_t featured_whistle = 545;
constexpr uint8_t featured_mode = 5;

// The lineup calls take a side and a squad slot instead of a figure address.
struct offender {
    int32_t side;
    int32_t slot;
};

// The slot goes through a signed byte, so a stored 0xFF reaches the lineup calls as -1 and not as
// 255.
offender offender_of(const routine& r, const match_figure& o) {
    return {team_of(r, o).side_index(), static_cast<int8_t>(o.squad_slot().get())};
}

// Both exemption rules share this call form and answer nonzero when the card must not be given.
bool exempt(const routine& r, const routine_id& rule, const offender& k) { return r.call(rule, k.side, k.slot) != 0; }

// Seven active figures count as short, eight do not. Callers ask after the sending-off has been
// entered in the lineup, except check_sending_off_exempt, which asks before it.
bool short_of_players_now(const routine& r, const team_record& t) {
    return r.call<int32_t>(fn::count_active_team_figures, t.addr()) < players_needed;
}

mem_ref<uint8_t> foul_record_byte(const routine& r, const match_figure& f) { return player_of(r, f).byte(foul_byte); }

// Enters the booking in the lineup and turns the answer into flags. A zero answer means the
// booking becomes a sending-off, so callers must test the sending_off bit even when they only
// asked for a caution.
uint16_t booked(const routine& r, const offender& k) {
    return r.call(engine::fn::caution_lineup_player, k.side, k.slot) != 0 ? caution : (sending_off | second_caution);
}

// The setting is read as a signed byte and checked at both ends before it indexes a table, so a
// value such as 0xFF is reported as -1 instead of reading past the end.
uint16_t threshold(const routine& r, const global_array<uint16_t, ram::strictness_levels>& table) {
    const int8_t strictness = static_cast<int8_t>(frontend::ram::official_style(r.rdram()).get());
    if (strictness < 0 || static_cast<uint32_t>(strictness) >= ram::strictness_levels) {
        r.fatal("the referee's strictness %d lies outside the threshold tables\n", strictness);
    }
    return r.at(table, static_cast<uint32_t>(strictness));
}

// Handles the caution_only code. No points or injury are counted, and nothing happens at all when
// fouls or cards are switched off or the player is exempt.
void caution_without_foul(const routine& r, const match_figure& o) {
    if (ram::fouls_off(r.rdram()) != 0 || frontend::ram::cards_off(r.rdram()) != 0) {
        return;
    }
    const offender k = offender_of(r, o);
    if (exempt(r, fn::check_caution_exempt, k)) {
        return;
    }
    const match_ball b = ball(r);
    // The booking may already have turned into a sending-off here, which is why the team is
    // checked for a shortage below.
    b.foul_flags() |= booked(r, k);
    b.foul_flags() |= foul_given | special_code;
    r.call(fn::request_sound_if_nonzero, uint32_t{featured_whistle});
    match_state(r).match_flags_a() |= 0x8u;
    const team_record t = team_of(r, o);
    if ((b.foul_flags() & sending_off) != 0 && short_of_players_now(r, t)) {
        t.match_word() |= short_of_players;
    }
    // There is no fouled player, so the offender fills both places and the stoppage is recorded at
    // his own position.
    r.call(fn::record_foul, o.addr(), o.addr());
}

// The card the referee shows: 0 none, 1 a caution, 2 a sending-off.
uint32_t card_level(const routine& r, uint32_t severity, uint32_t points, uint16_t code, bool injured) {
    uint32_t c = 0;
    // Points alone never bring a sending-off here: the severity must be exactly 3 as well. Any
    // other severity with the same points can reach only the caution threshold.
    if (severity == 3 && points >= threshold(r, ram::sending_off_threshold)) {
        c = 2;
    } else if (points >= threshold(r, ram::caution_threshold)) {
        c = 1;
    }
    // Adding 2 and capping at the end makes this bit a sending-off whatever the points gave: 0
    // becomes 2, and 1 becomes 3 and is cut to 2.
    if ((code & card_raised) != 0) {
        c += 2;
    }
    // An injury turns no card into a caution unless both low random bits are 0. The random step is
    // taken for every injury, even when a card is already due, so moving the c == 0 test forward
    // would change the random sequence.
    if (injured && (ram::step_random(r.rdram()) & 0x3) != 0 && c == 0) {
        c = 1;
    }
    return std::min<uint32_t>(c, 2);
}

// Sets the card flags that decide_foul reads next. An exempt sending-off drops to a caution, which
// has its own exemption, so the call can end with no card flag set.
void show_card(const routine& r, const match_figure& o, uint32_t c) {
    const offender k = offender_of(r, o);
    const match_ball b = ball(r);
    if (c == 2) {
        if (!exempt(r, fn::check_sending_off_exempt, k)) {
            r.call(engine::fn::send_off_lineup_player, k.side, k.slot);
            b.foul_flags() |= sending_off;
            return;
        }
        c = 1;
    }
    if (c == 1) {
        const mem_ref<uint8_t> points = foul_record_byte(r, o);
        // A caution uses up the foul points and keeps the injury level: 0x3C becomes 0x30. This
        // happens even if the exemption below then stops the booking.
        points = static_cast<uint8_t>(points & 0xF0);
        if (!exempt(r, fn::check_caution_exempt, k)) {
            b.foul_flags() |= booked(r, k);
        }
    }
}

// Points and injury are settled before the fouls_off test, so they build up even when no foul is
// given. The flags must be complete before record_foul, which acts on them.
void decide_foul(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_foul);
    const auto [o, v, code] = r.args<match_figure, match_figure, uint16_t>();
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        return;
    }
    r.call(fn::release_current_list_node);
    // Stored ahead of the tests below, so a challenge that is then dismissed still leaves its
    // marker.
    match_state(r).special_marker() = player_of(r, o).byte(0x3A).get();
    // A foul needs an opponent with the human flag set, neither figure carrying bit 0x800, and the
    // ball no more than 100 units from the fouled player.
    if (o.team() == v.team() || !figure_e6::human::get(v.control_flags()) || (v.flags_c4() & 0x800) != 0 ||
        (o.flags_c4() & 0x800) != 0 || v.ball_distance() > 100.0f) {
        return;
    }
    const match_ball b = ball(r);
    if (code == whistle_only) {
        if (ram::fouls_off(rdram) != 0) {
            return;
        }
        r.call(fn::request_mode_5_dependent_sound, uint32_t{ordinary_whistle}, uint32_t{featured_whistle});
        b.foul_flags() = foul_given | special_code;
        r.call(fn::record_foul, o.addr(), v.addr());
        return;
    }
    if (code == caution_only) {
        caution_without_foul(r, o);
        return;
    }
    const uint32_t severity = code & 0x3F;
    const mem_ref<uint8_t> own = foul_record_byte(r, o);
    const uint32_t extra = (player_of(r, o).match_flags() & 0x2000) != 0 ? random_below(r, 2) : 0;
    // With 12 points, severity 3 and an extra 1 the sum is 16, which is held at 15. Without the
    // cap it would spill into the injury half of the byte.
    const uint32_t points = std::min<uint32_t>((own & 0xFu) + severity + extra, points_limit);
    own = static_cast<uint8_t>((own & 0xF0) | points);

    // A severity of 2 or more adds 1 to 3 levels, except for slot 0. Slot 0 and lighter challenges
    // add 0 or 1.
    const uint32_t hurt = v.slot() != 0 && severity >= 2 ? random_below(r, 3) + 1 : random_below(r, 2);
    const mem_ref<uint8_t> fouled = foul_record_byte(r, v);
    const uint32_t level = std::min<uint32_t>((fouled >> 4) + hurt, points_limit);
    // From 0xE5, a hurt of 3 gives 14 + 3 = 17, capped at 15, and the byte becomes 0xF5.
    fouled = static_cast<uint8_t>((level << 4) | (fouled & 0xF));

    const team_player vp = player_of(r, v);
    std::array<uint8_t, saved_count> saved{};
    // The copy has to be taken before apply_player_knock, as it is what a match-ending sending-off
    // puts back.
    for (uint32_t i = 0; i < saved_count; i++) {
        saved[i] = vp.byte(saved_first + i);
    }
    const bool injured = (code & no_injury_check) == 0 && r.call(fn::apply_player_knock, v.addr()) != 0;
    if (injured) {
        r.call(fn::tally_contest, o.addr(), v.addr(), uint32_t{code});
    }
    if (ram::fouls_off(rdram) != 0) {
        return;
    }
    // A plain assignment drops the flags of the previous foul, so the card tests below see only
    // what this decision sets.
    b.foul_flags() = foul_given;
    if (frontend::ram::cards_off(rdram) == 0) {
        show_card(r, o, card_level(r, severity, points, code, injured));
    }
    // The random step is drawn only for a foul of severity 2 or more that brought no card. The
    // flag is set when bits 5 and 6 are both 0.
    if ((b.foul_flags() & (caution | sending_off)) == 0 && severity > 1 && (ram::step_random(rdram) & 0x60) == 0) {
        b.foul_flags() |= foul_without_card;
    }
    // A plain foul gets the ordinary whistle request. A card or the foul_without_card flag asks
    // for the featured sound and sets match flag 0x8.
    if ((b.foul_flags() & (foul_without_card | caution | sending_off)) == 0) {
        r.call(fn::request_mode_5_dependent_sound, uint32_t{ordinary_whistle}, uint32_t{featured_whistle});
    } else {
        r.call(fn::request_sound_if_nonzero, uint32_t{featured_whistle});
        match_state(r).match_flags_a() |= 0x8u;
        const team_record t = team_of(r, o);
        // A sending-off that leaves a side short ends the match: the fouled player's injury goes.
        if ((b.foul_flags() & sending_off) != 0 && short_of_players_now(r, t)) {
            t.match_word() |= short_of_players;
            for (uint32_t i = 0; i < saved_count; i++) {
                vp.byte(saved_first + i) = saved[i];
            }
        }
    }
    r.call(fn::record_foul, o.addr(), v.addr());
}

// Expects the foul flags to be final, since the sending-off bit decides whether the steps after
// the early return run.
void record_foul(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_foul);
    const auto [o, v] = r.args<match_figure, match_figure>();
    const restart_state s = match_state(r);
    s.offender() = o.addr();
    s.fouled() = v.addr();
    const match_ball b = ball(r);
    // The stoppage is placed where the fouled player stands, with the fraction cut off to fit the
    // halfwords.
    b.stoppage_z() = static_cast<int16_t>(trunc_w(v.pos_z().get()));
    b.stoppage_x() = static_cast<int16_t>(trunc_w(v.pos_x().get()));
    b.foul_flags() &= static_cast<uint16_t>(~foul_record_pending);
    b.flags_b() &= ~0x80u;
    b.conceding_team() = o.team().get();
    const offender k = offender_of(r, o);
    r.call(engine::fn::inc_player_counter, static_cast<uint32_t>(k.side), k.slot);
    s.match_flags_b() |= 0x8000u;
    r.call(fn::set_match_logic_flag_byte);
    r.call(fn::start_foul_decision_watch, o.addr());
    if ((b.foul_flags() & sending_off) == 0) {
        return;
    }
    const mem_ref<uint16_t> remarks = r.at(ram::remark_flags, static_cast<uint32_t>(k.side));
    // Bit 0x2 lets the first recorded sending-off of a side raise the chance value, and later ones
    // leave it alone.
    if ((remarks & 0x2) != 0) {
        return;
    }
    remarks |= 0x2;
    const mem_ref<uint8_t> chance = team_of(r, o).chance();
    // Adds 50 to 99 and stops at 255, so the byte cannot wrap: 180 + 50 + 30 gives 255, not 4.
    chance = static_cast<uint8_t>(std::min<uint32_t>(chance + 50u + random_below(r, 50), 255u));
}

void check_sending_off_exempt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_sending_off_exempt);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    // In mode 5 a side that is already below eight players loses nobody else. The sign test comes
    // first because a negative side must not index the team records.
    if (kernel::ram::match_mode(rdram) == featured_mode && side >= 0 &&
        short_of_players_now(r, r.at(ram::team_records, static_cast<uint32_t>(side)))) {
        r.ret(1);
        return;
    }
    r.ret(r.call(engine::fn::test_side_shortage, int32_t{side}, int32_t{slot}));
}

void check_caution_exempt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_caution_exempt);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const uint32_t player = r.call(engine::fn::get_player_by_team_order, int32_t{side}, int32_t{slot});
    // A player whose attribute 9 is nonzero is judged by the sending-off rule, the others by the
    // booking rule. Both take the same side and slot.
    const routine_id& rule = r.call(engine::fn::get_player_attribute, player, uint32_t{9}) == 0
                                 ? engine::fn::test_booking_is_critical
                                 : fn::check_sending_off_exempt;
    r.ret(r.call(rule, int32_t{side}, int32_t{slot}));
}

} // namespace

// The routines call one another through their ids as well, so each one needs its entry here.
routine_table foul_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(decide_foul),
        US_ROUTINE(record_foul),
        US_ROUTINE(check_sending_off_exempt),
        US_ROUTINE(check_caution_exempt),
    };
    return {match_player_section, table};
}

} // namespace us::match
