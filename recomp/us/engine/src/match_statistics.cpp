// Match statistics: per-side and per-player event counters, the goal list with the scorers'
// competition statistics and the competition's quickest and largest goals, the appearance bits
// of a competition's players, and the forfeit that undoes a side's goals after the match.
#include "us_engine/routines.hpp"

#include "competition_records.hpp"
#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Turns match events into counts kept in game memory. A lineup slot is first translated through
// the team's order into a stored player, since the statistics are laid out by stored player. A
// goal enters through record_goal, which derives its list index from the score, and record_goal_at
// then fills the list entry, the match statistics and, outside plain mode, the competition
// records. The forfeit walks that same list to take goals back and restores side 0's entry from a
// backup that copy_1240_record_fields_slot0 must have made beforehand.
constexpr uint32_t last_goal_record = us::ram::goal_records.count - 1;
// Marks a goal entry without a scorer or without an assistant; the forfeit tests for it before
// using the byte as a player index.
constexpr uint8_t no_player = 0xFF;
constexpr uint16_t forfeit_flag = 0x1000;
constexpr uint16_t forfeit_goals = 3;

// Per stored player: goals, events, assists.
uint32_t player_stat(const routine& r, const team_record& team, uint32_t stored, uint32_t which) {
    // Three bytes belong to each stored player, so the index is checked before it is scaled.
    // Stored player 5 with which 2 lands at 0xDBE + 15 + 2 = 0xDCF.
    r.require_index(stored, squad_members, "stored player");
    return team.addr() + 0xDBE + 3 * stored + which;
}

// Both helpers saturate instead of wrapping: a byte counter stays within 0 to 255 and a halfword
// counter within 0 to 65535, also with a negative delta.
uint32_t add_u8(const routine& r, uint32_t at, int32_t delta) { return r.call(fn::add_clamped_u8, at, delta); }
uint32_t add_u16(const routine& r, uint32_t at, int32_t delta) { return r.call(fn::add_clamped_u16, at, delta); }

// Yields a reference into game memory rather than a copy, so a later read sees the current score
// and an assignment changes it.
mem_ref<uint16_t> goals_of(const routine& r, uint32_t side) { return {r.rdram(), side_team(r, side).goals().addr()}; }

// Adds one to a team counter and returns the value read back. The width has to match the field,
// because a halfword step on a byte field would also touch its neighbour.
void counter(const routine& r, uint32_t offset, bool halfword) {
    const auto side = r.arg<uint8_t>();
    const uint32_t at = side_team(r, side).addr() + offset;
    if (halfword) {
        add_u16(r, at, 1);
        // The halfword comes back sign-extended, so a count of 32768 is returned as -32768
        // although memory holds it unsigned; the byte branch returns 0 to 255.
        r.ret(static_cast<int32_t>(load<int16_t>(r.rdram(), at)));
    } else {
        add_u8(r, at, 1);
        r.ret(static_cast<int32_t>(load<uint8_t>(r.rdram(), at)));
    }
}

// These six routines differ in offset and width alone: the first counts in a byte, the other five
// in halfwords.
void inc_team_counter_dac(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_dac), 0xDAC, false); }
void inc_team_counter_dae(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_dae), 0xDAE, true); }
void inc_team_counter_db0(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_db0), 0xDB0, true); }
void inc_team_counter_db6(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_db6), 0xDB6, true); }
void inc_team_counter_dba(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_dba), 0xDBA, true); }
void inc_team_counter_dbc(uint8_t* rdram, recomp_context* ctx) { counter(routine(rdram, ctx, fn::inc_team_counter_dbc), 0xDBC, true); }

// Counts one event twice, once for the team at 0xDB4 and once for the player in the middle byte of
// his three statistics, and returns the player's new count.
void inc_player_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::inc_player_counter);
    const auto [side, slot] = r.args<uint8_t, int8_t>();
    const team_record team = side_team(r, side);
    add_u16(r, team.addr() + 0xDB4, 1);
    const uint32_t at = player_stat(r, team, team.order(static_cast<uint32_t>(slot)), 1);
    add_u8(r, at, 1);
    r.ret(static_cast<int32_t>(load<uint8_t>(rdram, at)));
}

// Goes from a match side to its competition team through a table of one signed byte per side.
competition_team_record side_comp_team(const routine& r, uint32_t side) {
    return comp_team(r, load<int8_t>(r.rdram(), frontend::ram::side_competition_records.addr + side));
}

void get_comp_player_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_comp_player_goals);
    const auto [side, slot] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    // Plain mode answers 0 before the competition record is looked up, matching record_goal_at,
    // which adds no competition goals in that mode.
    if (r.call(fn::is_plain_mode) != 0) {
        r.ret(0);
        return;
    }
    const uint32_t stored = team.order(static_cast<uint32_t>(slot));
    r.ret(static_cast<int32_t>(static_cast<int16_t>(side_comp_team(r, static_cast<uint32_t>(side)).goals(stored).get())));
}

void get_match_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_match_time);
    const int32_t length = ram::match_length_setting(rdram);
    // This is the length setting modulo 3, which picks one of three rows. Setting 4 gives 4 - 3 *
    // 1 = row 1.
    const int32_t row = length - 3 * r.div(length, 3);
    // A row takes 8 bytes, room for four halfword period starts. Row 1 with period 2 reads at
    // offset 8 + 4 = 12.
    const uint32_t at = ram::period_starts + static_cast<uint32_t>(8 * row) + 2 * uint32_t{ram::match_period(rdram)};
    r.require(at, 2);
    // The start of the period plus the seconds elapsed in it, cut to 16 bits and sign-extended.
    r.ret(static_cast<int32_t>(static_cast<int16_t>(load<uint16_t>(rdram, at) + match::ram::clock_seconds_elapsed(rdram))));
}

// Writes one goal at a given list index. The order matters: the list entry and match statistics
// come first, then early returns leave out the competition parts that do not apply.
void record_goal_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_goal_at);
    const auto [side_arg, scorer_slot, assist_slot, own, measure, index] =
        r.args<int8_t, int8_t, int8_t, int8_t, int16_t, int16_t>();
    const auto side = static_cast<uint32_t>(side_arg);
    const team_record team = side_team(r, side);
    // The raw slot is stored before any check, so a goal without an assist leaves 0xFF here.
    ram::assist_slot_byte(rdram) = static_cast<uint8_t>(assist_slot);
    // The test has to come before the unsigned cast below, where -1 would become a huge number and
    // silently select the last record.
    if (index < 0) [[unlikely]] {
        r.fatal("goal index %d lies before the goal list\n", index);
    }
    // The 99th and every later goal share the last record.
    const goal_entry goal = r.at(us::ram::goal_records, std::min<uint32_t>(static_cast<uint32_t>(index), last_goal_record));
    // The slot is looked up even for an own goal, so the caller must pass a readable scorer slot
    // in that case too.
    const uint32_t scorer = team.order(static_cast<uint32_t>(scorer_slot));
    const bool assisted = assist_slot != -1;
    const uint32_t assist = assisted ? uint32_t{team.order(static_cast<uint32_t>(assist_slot))} : no_player;
    // The side sits in the low bits and the period above bit 3, so period 2 and side 1 give 0x21.
    // The forfeit reads bit 0 to find whose goal it was.
    goal.period_side() = static_cast<uint8_t>((ram::match_period(rdram) << 4) | side);
    goal.clock() = match::ram::clock_seconds_elapsed(rdram).get();
    // An own goal counts for the team at 0xDB2 and credits no player. It returns before the
    // measure is written, so that field of the entry keeps its earlier content.
    if (own != 0) {
        team.byte(0xDB2) += 1;
        goal.scorer() = no_player;
        goal.assist() = no_player;
        return;
    }
    add_u8(r, player_stat(r, team, scorer, 0), 1);
    // The team keeps a running sum of the measures of its goals, own goals excluded.
    add_u16(r, team.addr() + 0xDB8, measure);
    goal.scorer() = static_cast<uint8_t>(scorer);
    goal.assist() = static_cast<uint8_t>(assist);
    goal.measure() = static_cast<uint16_t>(measure);
    if (assisted) {
        add_u8(r, player_stat(r, team, assist, 2), 1);
    }
    if (r.call(fn::is_plain_mode) != 0) {
        return;
    }
    const competition_team_record record = side_comp_team(r, side);
    add_u16(r, record.goals(scorer).addr(), 1);
    if (assisted) {
        add_u16(r, record.assists(assist).addr(), 1);
    }
    // A team without an entry still gets the player goals and assists added above, but takes no
    // part in the quickest and largest goals.
    const auto entry_index = r.call<int32_t>(fn::find_1240_record_for_slot, side);
    if (entry_index < 0) {
        return;
    }
    const participant_record entry = comp_entry(r, entry_index);
    const uint8_t other_team = side_team(r, side ^ 1).team_id();
    const auto time = static_cast<int32_t>(static_cast<int16_t>(r.call<int32_t>(fn::get_match_time)));
    // The comparison is strict, so a goal at an equal time leaves the earlier holder in place; the
    // largest measure below works the same way.
    if (time < static_cast<int32_t>(entry.quickest_time().get())) {
        entry.quickest_time() = static_cast<uint16_t>(time);
        entry.quickest_scorer() = static_cast<uint8_t>(scorer);
        entry.quickest_conceded() = other_team;
    }
    if (measure > static_cast<int32_t>(entry.largest_measure().get())) {
        entry.largest_measure() = static_cast<uint16_t>(measure);
        entry.largest_scorer() = static_cast<uint8_t>(scorer);
        entry.largest_conceded() = other_team;
    }
}

void record_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_goal);
    const auto [side, scorer, assist, own, measure] = r.args<int8_t, int8_t, int8_t, int8_t, int16_t>();
    // The score must already include this goal. At 2-1 the new goal is the third and gets index 2;
    // with no goals counted the index would be -1, which record_goal_at rejects as fatal.
    const auto index = static_cast<int16_t>(goals_of(r, 0) + goals_of(r, 1) - 1);
    r.call(fn::record_goal_at, static_cast<int32_t>(side), static_cast<int32_t>(scorer), static_cast<int32_t>(assist),
           static_cast<int32_t>(own), static_cast<int32_t>(measure), static_cast<int32_t>(index));
}

// Side 0's entry record fields that a forfeit restores: {record offset, backup address, width}.
struct backup_field {
    uint32_t offset, backup, width;
};
// One table drives both the backup and the restore, so a field added here is handled in both
// directions.
constexpr backup_field backup_fields[] = {{0x54, us::engine::ram::entry_backup, 2}, {0x56, 0x800A7AE2, 1}, {0x53, 0x800A7AE3, 1},
                                          {0x5C, 0x800A7AE6, 1}, {0x5A, 0x800A7AE4, 2}, {0x58, 0x800A7AE7, 1}};

// Side 0's entry record, or none when its team has no entry (-1).
bool side0_entry(const routine& r, uint32_t& addr) {
    const auto index = r.call<int32_t>(fn::find_1240_record_for_slot, 0u);
    if (index < 0) {
        return false;
    }
    addr = comp_entry(r, index).addr();
    return true;
}

// Any width other than 2 copies a single byte.
void copy_field(uint8_t* rdram, uint32_t to, uint32_t from, uint32_t width) {
    if (width == 2) {
        store<uint16_t>(rdram, to, load<uint16_t>(rdram, from));
    } else {
        store<uint8_t>(rdram, to, load<uint8_t>(rdram, from));
    }
}

// Saves side 0's entry fields for a possible forfeit, so it has to run before the match changes
// them. Without an entry the previous backup stays as it was.
void copy_1240_record_fields_slot0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_1240_record_fields_slot0);
    uint32_t entry = 0;
    if (!side0_entry(r, entry)) {
        return;
    }
    for (const backup_field& f : backup_fields) {
        copy_field(rdram, f.backup, entry + f.offset, f.width);
    }
}

// Returns the forfeiting side, or -1 when neither side has the flag. Run it once per match: the
// flag and the goal list are left in place, so a repeat could take the same goals back again.
void apply_match_forfeit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_match_forfeit);
    int32_t w = -1;
    // The search stops at the first flagged side, so side 0 is chosen when both carry the flag.
    for (uint32_t side = 0; side < sides && w < 0; side++) {
        if ((side_team(r, side).match_word() & forfeit_flag) != 0) {
            w = static_cast<int32_t>(side);
        }
    }
    if (w < 0) {
        r.ret(-1);
        return;
    }
    const auto forfeiter = static_cast<uint32_t>(w);
    const uint32_t other = forfeiter ^ 1;
    const team_record team = side_team(r, forfeiter);
    // The bound is read from the live score, which is why both goal counts may change only after
    // this loop.
    for (uint32_t i = 0; i < goals_of(r, forfeiter) + goals_of(r, other) && i < us::ram::goal_records.count; i++) {
        const goal_entry goal = r.at(us::ram::goal_records, i);
        const uint32_t scorer = goal.scorer();
        // Own goals are passed over because they added nothing to a player's statistics.
        if ((goal.period_side() & 1) != forfeiter || scorer == no_player) {
            continue;
        }
        const uint32_t assist = goal.assist();
        // The goal is taken back from the scorer's and the assistant's match statistics.
        add_u8(r, player_stat(r, team, scorer, 0), -1);
        if (assist != no_player) {
            add_u8(r, player_stat(r, team, assist, 2), -1);
        }
        const competition_team_record record = side_comp_team(r, forfeiter);
        r.call(fn::subtract_clamped_u16, record.goals(scorer).addr(), 1u);
        if (assist != no_player) {
            r.call(fn::subtract_clamped_u16, record.assists(assist).addr(), 1u);
        }
    }
    // An opponent with 0 to 3 goals ends on 3, while one with 4 or more keeps its score: 2-1
    // becomes 0-3, but 2-5 becomes 0-5.
    if (goals_of(r, other) < 4) {
        goals_of(r, other) = forfeit_goals;
    }
    goals_of(r, forfeiter) = 0;
    uint32_t entry = 0;
    // The backup exists for side 0 alone, so a forfeit by side 1 restores no entry fields.
    if (forfeiter == 0 && side0_entry(r, entry)) {
        for (const backup_field& f : backup_fields) {
            copy_field(rdram, entry + f.offset, f.backup, f.width);
        }
    }
    r.ret(w);
}

// Shifts one new bit into each squad member's appearance byte. Bit 0 is the latest match and the
// oldest bit drops out, so the byte covers eight updates.
void update_appearance_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_appearance_bits);
    const auto [entry, side] = r.args<int8_t, int8_t>();
    const team_record team = side_team(r, static_cast<uint32_t>(side));
    const competition_team_record record = comp_team(r, comp_entry(r, entry).id());
    for (uint32_t i = 0; i < squad_members; i++) {
        const uint32_t o = team.order(i);
        // Starters appear; of the substitutes the first five count when they came on.
        const uint32_t f = i < 11 ? 1u : i < 16 ? (team.member(o).marks() & 1u) : 0u;
        // A history of 00000101 becomes 00001011 after an appearance and 00001010 after an
        // absence. Absent players must be shifted too, or their bits would fall out of step.
        record.appearance_bits(o) = static_cast<uint8_t>((record.appearance_bits(o) << 1) | f);
    }
    r.ret(static_cast<int32_t>(squad_members));
}

// Runs the update for entry 0 and side 0 and passes its result on.
void update_appearance_bits_slot0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_appearance_bits_slot0);
    r.ret(r.call<int32_t>(fn::update_appearance_bits, 0, 0));
}

} // namespace

routine_table match_statistic_routines() {
    // Static storage keeps the entries alive after the function has returned.
    static constexpr routine_entry table[] = {
        US_ROUTINE(inc_team_counter_dac),
        US_ROUTINE(inc_team_counter_dae),
        US_ROUTINE(inc_team_counter_db0),
        US_ROUTINE(inc_player_counter),
        US_ROUTINE(inc_team_counter_db6),
        US_ROUTINE(inc_team_counter_dba),
        US_ROUTINE(inc_team_counter_dbc),
        US_ROUTINE(get_comp_player_goals),
        US_ROUTINE(apply_match_forfeit),
        US_ROUTINE(copy_1240_record_fields_slot0),
        US_ROUTINE(record_goal),
        US_ROUTINE(record_goal_at),
        US_ROUTINE(get_match_time),
        US_ROUTINE(update_appearance_bits_slot0),
        US_ROUTINE(update_appearance_bits),
    };
    return {main_segment, table};
}

} // namespace us::engine
