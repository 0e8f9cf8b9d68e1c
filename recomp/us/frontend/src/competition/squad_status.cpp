// Moving both squads on after a match: suspensions served or begun, injuries healed by the days
// until the next round, condition recovered, and the result stored back into the competition
// records from which the next match is set up.
#include "us_frontend/routines.hpp"

#include <algorithm>

#include "competition_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Carries both teams from one match to the next. update_squads_after_match first saves each side's
// formations, set-up and options to its participant record, where it has one. It then takes every
// squad member in order position through suspension, injury and condition updates, and copies the
// player's status bytes to the competition team record. The updates read and write the player
// through engine attribute calls, and injury and condition both depend on the gap that the engine
// gives for the round. The copy must stay last, or it would store the values from before the
// updates.
constexpr uint8_t caution_mode = 6;
constexpr uint8_t league_mode = 8;
constexpr uint32_t line_up_players = 11;
constexpr uint32_t fallback_member = 10;
constexpr uint32_t max_injury_days = 30;
constexpr uint32_t max_injury_level = 5;
constexpr int32_t max_condition = 12;
constexpr uint32_t fast_healing = 0x20000;
constexpr uint32_t slow_healing = 0x10000;
constexpr uint32_t quick_recovery = 0x400000;
constexpr uint32_t slow_recovery = 0x800000;
constexpr uint8_t collected_cautions = 0x80;
constexpr uint32_t months = 12;
constexpr uint32_t month_modifier_conditions = 2;
constexpr uint32_t formation_block_bytes = participant_record::tactics_entries * participant_record::tactics_entry_bytes;

// These are the attribute numbers passed to the engine's get and set calls, so they must not be
// renumbered; number 2 has no use here.
enum attribute : uint32_t {
    player_class = 0,
    condition = 1,
    suspensions = 3,
    matches_to_miss = 4,
    injury_level = 5,
    injury_days = 6,
    flags = 7,
    all_cautions = 8,
    cautioned = 9,
    carried_cautions = 10,
    suspension_flags = 11,
};

int32_t get(const routine& r, uint32_t p, attribute a) {
    // The value is cut to a byte, so a stored negative would read back as 128 to 255.
    return static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_player_attribute, p, static_cast<uint32_t>(a)));
}
void set(const routine& r, uint32_t p, attribute a, int32_t v) {
    r.call(engine::fn::set_block_attribute, p, static_cast<uint32_t>(a), v);
}

uint32_t player_word(const routine& r, uint32_t p) { return r.view<team_player>(p).match_flags(); }

void store_formation_block(const routine& r, const participant_record& p, uint32_t s) {
    copy_bytes(r, p.addr() + participant_record::tactics_offset,
               r.at(us::ram::team_records, s).addr() + team_record::formations_offset, formation_block_bytes);
}

void store_formations_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_formations_to_participants);
    for (uint32_t s = 0; s < sides; s++) {
        if (const auto p = side_participant(r, s)) {
            store_formation_block(r, *p, s);
        }
    }
}

// Saves the chosen formation index and then the formation block as well, so index and block stay
// in step even when this runs by itself.
void store_formation_choice_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_formation_choice_to_participants);
    for (uint32_t s = 0; s < sides; s++) {
        if (const auto p = side_participant(r, s)) {
            p->formation() = r.at(us::ram::team_records, s).formation_index().get();
            store_formation_block(r, *p, s);
        }
    }
}

void store_team_setup_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_setup_to_participants);
    for (uint32_t s = 0; s < sides; s++) {
        if (const auto p = side_participant(r, s)) {
            const team_record side = r.at(us::ram::team_records, s);
            p->slot_byte(0) = side.byte(0xE43).get();
            // Packs two values into one byte, the low four bits of each: 3 at 0xE45 and 5 at 0xE44
            // give 0x35.
            p->slot_byte(1) = static_cast<uint8_t>((side.byte(0xE45) << 4) | (side.byte(0xE44) & 0x0F));
            p->slot_byte(2) = side.byte(0xE46).get();
            const uint8_t member = static_cast<uint8_t>(r.call<uint32_t>(fn::get_designated_member, s));
            p->slot_byte(3) = member;
            // Until here this byte is an order position, which get_designated_member looks up;
            // from here on it holds the member number. A second call without setting it anew would
            // look that number up as a position.
            side.byte(0xE48) = member;
        }
    }
}

void store_team_options_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_options_to_participants);
    // Outside match mode 8 the options of side 0 alone are saved.
    const uint32_t stored_sides = kernel::ram::match_mode(rdram) == league_mode ? sides : 1;
    for (uint32_t s = 0; s < stored_sides; s++) {
        if (const auto p = side_participant(r, s)) {
            const team_record side = r.at(us::ram::team_records, s);
            p->option_byte(0x06) = r.span<uint8_t>(ram::side_control_bytes, sides)[s].get();
            p->option_byte(0x08) = r.span<uint8_t>(engine::ram::five_config_bytes, sides)[s].get();
            for (const control_field& f : control_fields) {
                p->option_byte(f.participant) = side.byte(f.team).get();
            }
        }
    }
}

void get_designated_member(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_designated_member);
    const uint8_t s = r.arg<uint8_t>();
    const team_record side = r.at(us::ram::team_records, s);
    const uint8_t m = side.order(side.byte(0xE48));
    // An order entry outside the squad falls back to member 10.
    r.ret(static_cast<int32_t>(m < squad_members ? m : fallback_member));
}

void empty_post_match_side_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::empty_post_match_side_hook);
}

// Turns collected cautions into matches to miss and counts one match off in the same call. The
// caution total is read first, because what is left of it is written to carried_cautions near the
// end.
void update_suspension(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_suspension);
    const uint32_t p = r.arg<uint32_t>();
    int32_t c = get(r, p, all_cautions);
    set(r, p, cautioned, 0);
    const int8_t round = header(r).round();
    // At these two rounds of category 0 the cautions are wiped before the limit is tested, so they
    // cannot start a new suspension here.
    if (mode_category(r) == 0 && (round == 14 || round == 29)) {
        c = 0;
        set(r, p, carried_cautions, 0);
    }
    const int32_t limit = kernel::ram::match_mode(rdram) == caution_mode ? 3 : 2;
    if (c >= limit) {
        set(r, p, suspension_flags, collected_cautions);
        // Each suspension is one match longer than the last. For a second one, n is 2: this call
        // stores 2 and lowers it to 1, the next lowers it to 0, and the one after clears the flag,
        // which has then stood for two matches.
        const int32_t n = get(r, p, suspensions) + 1;
        set(r, p, suspensions, n);
        set(r, p, matches_to_miss, n);
        c = 0;
    }
    set(r, p, carried_cautions, c);
    const int32_t left = get(r, p, matches_to_miss);
    // The flag is cleared a call after the count reaches 0, not together with it, so a count of 0
    // with the flag set still means a suspension in force.
    if (left == 0) {
        set(r, p, suspension_flags, 0);
    } else {
        set(r, p, matches_to_miss, std::clamp(left - 1, 0, 15));
    }
}

void update_injury_recovery(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_injury_recovery);
    const auto [p, j, gap] = r.args<uint32_t, uint32_t, int16_t>();
    (void)j;
    const int32_t days = static_cast<int16_t>(get(r, p, injury_days));
    int32_t d = days - gap;
    const uint32_t word = player_word(r, p);
    if ((word & fast_healing) != 0) {
        // Fast healing takes off one and a half times the gap and slow healing half of it: 10 days
        // with a gap of 4 leave 4 or 8, against 6 normally. The fast bit is tested first and wins
        // if both are set.
        d = trunc_w(static_cast<double>(days - gap) - 0.5 * gap);
    } else if ((word & slow_healing) != 0) {
        d = trunc_w(static_cast<double>(days - gap) + 0.5 * gap);
    }
    // An uninjured player goes below zero here and is brought back to 0 days.
    const int32_t healed = std::clamp(d, 0, static_cast<int32_t>(max_injury_days));
    set(r, p, injury_days, healed);
    // The level is worked out from the days just stored, so the two attributes agree.
    const int32_t level = r.call<int32_t>(engine::fn::get_injury_band, static_cast<int16_t>(get(r, p, injury_days)));
    set(r, p, injury_level, std::clamp(level, 0, static_cast<int32_t>(max_injury_level)));
}

void get_recovery_amount(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_recovery_amount);
    const int16_t gap = r.arg<int16_t>();
    // A gap of 1 gives 3, not 4; from 2 up the amount is the gap plus 3, so 2 gives 5 and 7 gives
    // 10.
    r.ret(gap <= 0 ? 0 : gap == 1 ? 3 : gap + 3);
}

// Starts from the old condition plus the recovery amount and adds or takes off shares of that same
// amount. With no gap the amount is 0, and the condition stays as it was apart from the final
// clamp.
void update_condition_recovery(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_condition_recovery);
    const auto [s, j, gap, round] = r.args<uint8_t, uint8_t, int16_t, uint8_t>();
    const uint32_t p = r.call<uint32_t>(engine::fn::get_player_by_team_order, static_cast<int8_t>(s), static_cast<int8_t>(j));
    const float a = static_cast<float>(r.call<int32_t>(fn::get_recovery_amount, gap));
    const int32_t before = get(r, p, condition);
    float x = static_cast<float>(before) + a;
    const uint32_t word = player_word(r, p);
    if ((word & quick_recovery) != 0) {
        x = static_cast<float>(x + ram::recovery_k1(rdram) * a);
    } else if ((word & slow_recovery) != 0) {
        x = static_cast<float>(x - ram::recovery_k2(rdram) * a);
    }
    // The first eleven order positions, and others with flag bit 0 set, get the month and
    // exhaustion adjustments; the rest of the squad gets a flat bonus instead.
    if (j < line_up_players || (get(r, p, flags) & 1) != 0) {
        if (kernel::ram::match_condition(rdram) < month_modifier_conditions) {
            const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, round);
            const uint32_t month = r.span<uint8_t>(entry, 1)[0];
            const uint32_t venue = scene3d::ram::match_venue(rdram);
            // Months count from 1 and each venue has a row of twelve, so venue 2 in month 3 reads
            // entry 24 + 2 = 26.
            const int8_t modifier = r.span<int8_t>(ram::month_recovery + months * venue + month - 1, 1)[0];
            // The table holds percentages: condition 4 with an amount of 5 and a modifier of -30
            // gives 9 - 1.5 = 7.5, which is cut to 7 at the end if nothing else applies.
            float m = static_cast<float>(modifier) * 0.01f;
            if (scene3d::ram::match_variant(rdram) != 0) {
                // Scales one half of the modifier and leaves the other half as it is.
                m = static_cast<float>(ram::recovery_k4(rdram) * (m / 2) + m / 2);
            }
            x = x + m * a;
        }
        // Tests the condition from before recovery, so a player who started at 0 regains less.
        if (before == 0) {
            x = static_cast<float>(x - ram::recovery_k5(rdram) * a);
        }
    } else {
        x = static_cast<float>(x + ram::recovery_k3(rdram) * a);
    }
    const int8_t class_change = r.span<int8_t>(ram::class_recovery + static_cast<uint32_t>(get(r, p, player_class)), 1)[0];
    x = x + static_cast<float>(class_change) * a * 0.01f;
    set(r, p, condition, std::clamp(trunc_w(x), 0, max_condition));
}

void store_player_status_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_player_status_entry);
    const auto [s, j] = r.args<uint8_t, uint8_t>();
    const team_record side = r.at(us::ram::team_records, s);
    // The order position becomes a member number, which indexes both records, so a changed line-up
    // order does not move a player's stored status.
    const uint8_t k = side.order(j);
    const uint8_t t = static_cast<uint8_t>(r.at(ram::side_competition_records, s).get());
    // After a bye the side names no competition team record; the game's write would land
    // behind the competition block.
    if (t >= us::ram::competition_team_records.count) {
        return;
    }
    const competition_team_record rec = team(r, t);
    const team_player player = side.member(k);
    // The byte orders differ: 0x39 goes last, to byte 5, so the four cannot be copied as one
    // block.
    rec.player_byte(k, 2) = player.byte(0x3A).get();
    rec.player_byte(k, 3) = player.byte(0x3B).get();
    rec.player_byte(k, 4) = player.byte(0x3C).get();
    rec.player_byte(k, 5) = player.byte(0x39).get();
}

void update_squads_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_squads_after_match);
    const uint8_t round = r.arg<uint8_t>();
    r.call(fn::store_formations_to_participants);
    r.call(fn::store_formation_choice_to_participants);
    r.call(fn::store_team_setup_to_participants);
    r.call(fn::store_team_options_to_participants);
    for (uint8_t s = 0; s < sides; s++) {
        r.call(fn::empty_post_match_side_hook, s);
        for (uint8_t j = 0; j < squad_members; j++) {
            const uint32_t p = r.call<uint32_t>(engine::fn::get_player_by_team_order, static_cast<int8_t>(s), static_cast<int8_t>(j));
            const int16_t gap = r.call<int16_t>(engine::fn::get_mode_entry_span, s, round);
            r.call(fn::update_suspension, p);
            r.call(fn::update_injury_recovery, p, uint32_t{j}, gap);
            r.call(fn::update_condition_recovery, s, j, gap, round);
            r.call(fn::store_player_status_entry, s, j);
        }
    }
}

} // namespace

// The table is static, so its entries outlive the call that returns it.
routine_table competition_squad_status_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_squads_after_match),
        US_ROUTINE(store_formations_to_participants),
        US_ROUTINE(store_formation_choice_to_participants),
        US_ROUTINE(store_team_setup_to_participants),
        US_ROUTINE(store_team_options_to_participants),
        US_ROUTINE(get_designated_member),
        US_ROUTINE(empty_post_match_side_hook),
        US_ROUTINE(update_suspension),
        US_ROUTINE(update_injury_recovery),
        US_ROUTINE(update_condition_recovery),
        US_ROUTINE(get_recovery_amount),
        US_ROUTINE(store_player_status_entry),
    };
    return {section, table};
}

} // namespace us::frontend
