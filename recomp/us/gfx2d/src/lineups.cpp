// Both sides' line-ups made ready for a match, and the designated-player slots of the team
// records kept on players who can play: a slot whose player is unavailable is given to the best
// eligible starter by its attributes.
#include "us_gfx2d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::gfx2d {
namespace {

// A side's order holds 22 positions and the first 11 are its starters. Tables shared by both sides
// are laid out side after side, so side 1 begins at entry 22 of the line-ups and at entry 11 of
// the marking bytes.
constexpr uint32_t starters = 11, squad = 22;
constexpr uint32_t attr22_slot_code = 22;

team_record side_record(const routine& r, uint32_t side) { return r.at(us::ram::team_records, side); }

// The position is looked up in the team's order first, because attributes belong to the player
// number found there and not to the place in the line-up. The result is cut to its low byte, 0 to
// 255; a caller that wants a signed value casts it itself.
uint32_t player_code(const routine& r, uint32_t side, uint32_t position, uint32_t code) {
    const uint32_t player = side_record(r, side).order(position);
    return r.call<uint32_t>(engine::fn::dispatch_player_code, side, player, code) & 0xFF;
}

// The position is signed because fix_up_team_record passes a designated slot's byte read as
// int8_t, which can be negative: 0xFF arrives as -1. Just the low byte of the answer counts.
bool eligible(const routine& r, uint32_t side, int32_t position) {
    return (r.call<uint32_t>(fn::is_slot_player_eligible, side, position) & 0xFF) != 0;
}

void set_lineups_prepared(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_lineups_prepared);
    ram::lineups_prepared_flag(rdram) = 1;
}

void clear_lineups_prepared(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_lineups_prepared);
    ram::lineups_prepared_flag(rdram) = 0;
}

void get_lineups_prepared(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_lineups_prepared);
    r.ret(uint32_t{ram::lineups_prepared_flag(rdram)});
}

// The order matters at the end: the prepared flag is raised once both sides' values and bytes have
// been written, so get_lineups_prepared does not answer 1 on account of this run while the work is
// half done.
void prepare_team_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_team_lineups);
    r.call(fn::init_side_lineup_values);
    const auto cleared = r.span<uint8_t>(frontend::ram::manager_jobs.addr, 2);
    cleared[0] = 0;
    cleared[1] = 0;
    r.call(fn::build_lineup_bytes, 0);
    r.call(fn::build_lineup_bytes, 1);
    r.call(fn::set_lineups_prepared);
}

// Gives each side three values: its chance, an extra that stays 0 unless a match is in progress,
// and the sum of attribute 22 over its eligible starters.
void init_side_lineup_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_lineup_values);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record team = side_record(r, side);
        r.at(frontend::ram::base_ratings, side) = team.chance().get();
        // The random number is drawn just while a match is in progress, once for each side. Moving
        // the call out of the condition would also advance the generator at other times.
        r.at(frontend::ram::match_extras, side) =
            ram::match_in_progress(rdram) != 0
                ? static_cast<int16_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 11u) + 20)
                : int16_t{0};
        // The sum cannot overflow its 16 bits: 11 starters give at most 255 each and one of them
        // is doubled, so it stays at or below 12 * 255 = 3060 and is still positive once stored as
        // int16_t.
        uint16_t total = 0;
        for (uint32_t position = 0; position < starters; position++) {
            if (!eligible(r, side, static_cast<int32_t>(position))) {
                continue;
            }
            // Here the attribute counts as 0 to 255, while refresh_slot_by_attr22 ranks the same
            // attribute as a signed byte. A starter with 70 adds 70, or 140 when designated; an
            // ineligible designated player was skipped above and adds nothing.
            uint32_t v = player_code(r, side, position, attr22_slot_code);
            // The side's designated player counts twice.
            if (static_cast<int8_t>(team.designated_slot_4()) == static_cast<int32_t>(position)) {
                v *= 2;
            }
            total = static_cast<uint16_t>(total + v);
        }
        r.at(frontend::ram::reference_sums, side) = static_cast<int16_t>(total);
    }
}

// Each byte joins the formation's top two bits to the low six bits of the starter's slot byte.
// With a formation byte of 0x80 and a slot byte of 0xC5 the result is 0x80 | 0x05 = 0x85, so the
// slot byte's own top bits are lost.
void build_lineup_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_lineup_bytes);
    const uint32_t side = static_cast<uint32_t>(r.arg<int32_t>());
    const team_record team = side_record(r, side);
    // Every position takes the group bits of the formation entry's first position record.
    const uint8_t group = r.span<uint8_t>(team.formation_entry(team.formation_index(), 0) + 4, 1)[0] & 0xC0;
    const auto bytes = r.span<uint8_t>(frontend::ram::lineup_marking_bytes + starters * side, starters);
    for (uint32_t i = 0; i < starters; i++) {
        bytes[i] = static_cast<uint8_t>(group | (team.slot_byte(i) & 0x3F));
    }
}

// Answers 0 as soon as one of the five attribute tests rules the player out, otherwise 1. The
// tests stop at the first hit, so later attributes are then not fetched. Attribute 5 passes at 2
// and fails at 3; attribute 11 fails with either bit 7 or bit 3 set.
void is_slot_player_eligible(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_slot_player_eligible);
    const auto [side, position] = r.args<uint32_t, int32_t>();
    const uint32_t p = r.call<uint32_t>(engine::fn::get_player_by_team_order, side & 0xFF, position);
    const auto attribute = [&](uint32_t n) { return r.call<uint32_t>(engine::fn::get_player_attribute, p, n) & 0xFF; };
    const bool out = (attribute(11) & 0x88) != 0 || attribute(5) >= 3 || (attribute(7) & 0x04) != 0 ||
                     (attribute(14) & 0x01) != 0 || (attribute(15) & 0x02) != 0;
    r.ret(out ? 0u : 1u);
}

// Puts the side's entries of the line-ups table into the team's order and keeps the old order in
// the backup. Both sides share that one backup, so copy_squad_bytes_b must run for the same side
// before this routine runs again, or the saved order is lost.
void copy_squad_bytes_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_squad_bytes_a);
    const uint32_t side = static_cast<uint32_t>(r.arg<int32_t>());
    const team_record team = side_record(r, side);
    const auto backup = r.span<uint8_t>(ram::order_backup, squad);
    for (uint32_t i = 0; i < squad; i++) {
        // The old entry has to be saved before the next line overwrites it.
        backup[i] = team.order(i).get();
        team.order(i) = r.at(us::ram::lineups, squad * side + i).get();
    }
}

// Undoes copy_squad_bytes_a for the side. The backup does not record whose order it holds, so the
// caller must pass the same side to both.
void copy_squad_bytes_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_squad_bytes_b);
    const uint32_t side = static_cast<uint32_t>(r.arg<int32_t>());
    const team_record team = side_record(r, side);
    const auto backup = r.span<uint8_t>(ram::order_backup, squad);
    for (uint32_t i = 0; i < squad; i++) {
        team.order(i) = backup[i].get();
    }
}

// The refresh scheme: the last eligible position with the best score takes the slot; with no
// eligible position the slot keeps its value.
template <typename Score>
void refresh_slot(const routine& r, uint32_t side, uint32_t first, const mem_ref<uint8_t>& slot, Score score) {
    // Starting at 0 and comparing with >= lets an eligible position that scores 0 take the slot,
    // while a negative score never can. Scores of 60, 75 and 75 at positions 1, 2 and 3 give the
    // slot to position 3, since a tie goes to the later one.
    int32_t best_score = 0, best = -1;
    for (uint32_t position = first; position < starters; position++) {
        if (!eligible(r, side, static_cast<int32_t>(position))) {
            continue;
        }
        const int32_t s = score(position);
        if (s >= best_score) {
            best_score = s;
            best = static_cast<int32_t>(position);
        }
    }
    if (best >= 0) {
        slot = static_cast<uint8_t>(best);
    }
}

uint32_t side_argument(const routine& r) { return static_cast<uint32_t>(r.arg<int32_t>()); }

void refresh_slot_by_attr22(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_slot_by_attr22);
    const uint32_t side = side_argument(r);
    // The search starts at position 0 here, whereas the other three refreshes start at 1 and so
    // never give their slot to position 0.
    refresh_slot(r, side, 0, side_record(r, side).designated_slot_4(), [&](uint32_t position) {
        // Read as a signed byte, a value from 128 up turns negative and cannot win: 200 becomes
        // -56.
        return static_cast<int32_t>(static_cast<int8_t>(player_code(r, side, position, 22)));
    });
}

void refresh_slot_by_attr0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_slot_by_attr0);
    const uint32_t side = side_argument(r);
    refresh_slot(r, side, 1, side_record(r, side).designated_slot(3), [&](uint32_t position) {
        return static_cast<int32_t>(player_code(r, side, position, 0));
    });
}

void refresh_slot_by_attr1_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_slot_by_attr1_2);
    const uint32_t side = side_argument(r);
    refresh_slot(r, side, 1, side_record(r, side).designated_slot(0), [&](uint32_t position) {
        return static_cast<int32_t>(player_code(r, side, position, 1) + player_code(r, side, position, 2));
    });
}

// Variant 0 fills designated slot 1 and favours attribute 10 values from 50 up; another variant
// fills slot 2 and favours those up to 49.
void refresh_slot_by_attr9_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_slot_by_attr9_2);
    const auto [side_arg, variant] = r.args<int32_t, int32_t>();
    const uint32_t side = static_cast<uint32_t>(side_arg);
    const bool second = static_cast<int8_t>(variant) != 0;
    refresh_slot(r, side, 1, side_record(r, side).designated_slot(second ? 2 : 1), [&](uint32_t position) {
        // Dropping bit 0 moves no value across the boundary, because 50 is even: 49 becomes 48 and
        // stays below, 51 becomes 50 and stays above.
        const uint32_t f = player_code(r, side, position, 10) & 0xFE;
        const bool matches = second ? f <= 49 : f >= 50;
        // A match is worth 20 points and is no requirement. A matching starter whose two
        // attributes sum to 120 scores 140, which beats a non-matching 135 but loses to a
        // non-matching 145.
        return static_cast<int32_t>(player_code(r, side, position, 9) + player_code(r, side, position, 2) +
                                    (matches ? 20 : 0));
    });
}

// Works on the line-up table's order by swapping it in for the length of the routine. The
// refreshes find players through the team's order, so the swap must come before the first check
// and the restore after the last one. The slots written in between stay.
void fix_up_team_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fix_up_team_record);
    const int32_t side = r.arg<int32_t>();
    const team_record team = side_record(r, static_cast<uint32_t>(side));
    r.call(fn::copy_squad_bytes_a, side);
    // An eligible holder keeps the slot even when another starter would score higher. The byte is
    // read as signed, matching how init_side_lineup_values compares it.
    const auto keep = [&](const mem_ref<uint8_t>& slot) {
        return eligible(r, static_cast<uint32_t>(side), static_cast<int8_t>(slot.get()));
    };
    // The five slots are checked independently and nothing reserves a chosen position, so one
    // starter may end up holding several of them.
    if (!keep(team.designated_slot_4())) {
        r.call(fn::refresh_slot_by_attr22, side);
    }
    if (!keep(team.designated_slot(3))) {
        r.call(fn::refresh_slot_by_attr0, side);
    }
    if (!keep(team.designated_slot(0))) {
        r.call(fn::refresh_slot_by_attr1_2, side);
    }
    if (!keep(team.designated_slot(1))) {
        r.call(fn::refresh_slot_by_attr9_2, side, 0);
    }
    if (!keep(team.designated_slot(2))) {
        r.call(fn::refresh_slot_by_attr9_2, side, 1);
    }
    r.call(fn::copy_squad_bytes_b, side);
}

} // namespace

routine_table lineup_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_lineups_prepared),
        US_ROUTINE(clear_lineups_prepared),
        US_ROUTINE(get_lineups_prepared),
        US_ROUTINE(prepare_team_lineups),
        US_ROUTINE(init_side_lineup_values),
        US_ROUTINE(build_lineup_bytes),
        US_ROUTINE(is_slot_player_eligible),
        US_ROUTINE(fix_up_team_record),
        US_ROUTINE(refresh_slot_by_attr22),
        US_ROUTINE(refresh_slot_by_attr0),
        US_ROUTINE(refresh_slot_by_attr1_2),
        US_ROUTINE(refresh_slot_by_attr9_2),
        US_ROUTINE(copy_squad_bytes_a),
        US_ROUTINE(copy_squad_bytes_b),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
