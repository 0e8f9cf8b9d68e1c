// What the competition screens ask of the records (teams still in the cup, the user's place,
// the winner), the rewards granted for winning at a high difficulty, the backup of both team
// records and a few empty services. The screens reach most of these through tables in their
// data, so each keeps its address.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Answers questions about a running competition from the participants, the standings order and the
// bracket slots, and hands each result back through r.ret. The neutral_ground byte decides the
// path: nonzero reads the bracket, zero the standings. Some answers build on others by r.call, so
// the question whether the user won rests on the winner or final place routine, and a changed
// return value there reaches its callers. The reward and backup routines are the ones that write:
// they set a RAM value and save it, or copy the team records.
constexpr int32_t knockout_c6_category = 6;
constexpr uint32_t champion_slot = 62;
constexpr uint32_t finalist_a = 100, finalist_b = 101;
constexpr int32_t reward_difficulty = 3;
constexpr uint8_t cup_reward_kind = 7;
constexpr uint8_t league_reward_kind = 0;
constexpr uint8_t reward_team_id = 106;
constexpr uint32_t final_round_16 = 29, final_round_32 = 61;
constexpr uint32_t places_16 = 16, places_32 = 32;
constexpr uint8_t qualifying_mode = 7;

// The same byte is compared with a reward kind in reward_earned, so it is more than a yes or no
// flag.
bool knockout(const routine& r) { return ram::neutral_ground(r.rdram()) != 0; }

int32_t participant_team(const routine& r, uint32_t i) { return participant(r, i).id().get(); }

// Returns 0 when team t stands in one of the round's bracket slots and 1 when it does not. A first
// slot of 48 and a count of 8 search slots 48 to 55; a count of 0 makes the team out.
void is_team_out_of_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_team_out_of_round);
    const auto [t, round] = r.args<int16_t, uint16_t>();
    const bool c6 = mode_category(r) == knockout_c6_category;
    const uint32_t n = c6 ? r.at(ram::round_slot_count_c6, round).get() : r.at(ram::round_slot_count, round).get();
    const uint32_t f = c6 ? r.at(ram::round_first_slot_c6, round).get() : r.at(ram::round_first_slot, round).get();
    for (uint32_t k = 0; k < n; k++) {
        // The slot byte is read as signed, so 0xFF is -1 and matches no team index from 0 up.
        if (static_cast<int8_t>(r.at(engine::ram::bracket_slots, f + k).get()) == t) {
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

// Counts the participants whose team is still in the bracket slots of the header's round.
void count_participants_in_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_participants_in_round);
    int8_t count = 0;
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        const uint32_t out = r.call<uint32_t>(fn::is_team_out_of_round, static_cast<int16_t>(participant_team(r, i)),
                                              static_cast<uint16_t>(header(r).round().get()));
        // The answer is taken from the low halfword; 0 means the team is still in.
        if ((out & 0xFFFF) == 0) {
            count++;
        }
    }
    r.ret(static_cast<int32_t>(count));
}

// How many participant teams stand in the first `places` places of their group, the places
// counted from the group's first standings byte.
template <typename Places>
int8_t count_in_group_places(const routine& r, Places places) {
    int8_t count = 0;
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        const int32_t t = participant_team(r, i);
        const int32_t g = r.call<int32_t>(engine::fn::divide_by_mode_setting, static_cast<int16_t>(t));
        const int32_t n = r.call<int32_t>(engine::fn::get_mode_setting_byte);
        // The group's number times the group setting gives its first standings byte: with n 4 and
        // g 2, b is 8, and two places read bytes 8 and 9.
        const auto b = static_cast<int16_t>(n * g);
        for (uint32_t p = 0; p < places(b); p++) {
            // Both sides are compared as unsigned bytes. The search does not stop at a match, so a
            // team number found twice would count twice.
            if (r.at(engine::ram::standings_order, static_cast<uint32_t>(b + static_cast<int32_t>(p))).get() ==
                static_cast<uint8_t>(t)) {
                count++;
            }
        }
    }
    return count;
}

void count_participants_top_two(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_participants_top_two);
    r.ret(static_cast<int32_t>(count_in_group_places(r, [](int16_t) { return 2u; })));
}

// Match mode 7 sends three teams on from the groups that start below place 20 or at 28, two
// from the others; every other mode sends the group winner.
void count_participants_qualified(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_participants_qualified);
    const bool mode7 = kernel::ram::match_mode(rdram) == qualifying_mode;
    r.ret(static_cast<int32_t>(count_in_group_places(r, [mode7](int16_t b) {
        if (!mode7) {
            return 1u;
        }
        // A group starting at 16 gives 3 places, one at 24 gives 2 and one at 28 gives 3 again.
        return (b < 20 || (b >= 28 && b <= 31)) ? 3u : 2u;
    })));
}

// Rank − 1 in round history entry `entry` of the best-placed participant team, or −1 when no
// place of the league table holds one.
int32_t best_participant_place(const routine& r, auto entry_of) {
    // Walks the standings from the top, so the first place that holds a participant's team
    // decides, however many participants there are.
    for (uint32_t i = 0; i < (header(r).league_size() != 0 ? places_32 : places_16); i++) {
        const auto t = static_cast<int8_t>(r.at(engine::ram::standings_order, i).get());
        for (uint32_t j = 0; j < participants_in_use(r); j++) {
            if (participant_team(r, j) == t) {
                // The entry is worked out only once a team is found; a table without participants
                // never reads it.
                const uint32_t e = entry_of();
                // The rank comes from the team's own round history and not from the loop index i.
                // It is stored counting from 1, so a byte of 1 returns 0 for first place.
                return static_cast<int8_t>(team(r, static_cast<uint32_t>(int32_t{t})).round_byte(e, 0).get()) - 1;
            }
        }
    }
    return -1;
}

void best_participant_final_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::best_participant_final_place);
    // Uses the history entry of the last round, 29 with 16 places or 61 with 32.
    r.ret(best_participant_place(r, [&r] { return header(r).league_size() != 0 ? final_round_32 : final_round_16; }));
}

void best_participant_current_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::best_participant_current_place);
    // The progress routine moves the header's round on after the standings are rebuilt, so the
    // latest entry is one behind it: at round 5, entry 4 is read. This counts on a round of at
    // least 1.
    r.ret(best_participant_place(r, [&r] { return static_cast<uint32_t>(static_cast<uint8_t>(header(r).round().get())) - 1; }));
}

// Takes the winner from bracket slot 62 in a knockout, otherwise from first place in the
// standings. That byte is an index into the teams; the routine returns the team's id, so compare
// the result with ids.
void get_competition_winner_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_competition_winner_team);
    const uint8_t a = knockout(r) ? r.at(engine::ram::bracket_slots, champion_slot).get()
                                  : r.at(engine::ram::standings_order, 0).get();
    const auto index = static_cast<int32_t>(static_cast<int8_t>(a));
    r.ret(static_cast<int32_t>(team(r, static_cast<uint32_t>(index)).team_id().get()));
}

// The result has two scales: the header's round in a knockout, otherwise the final place counted
// from 0, or -1 when no participant is in the table.
void get_user_progress_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_user_progress_value);
    if (knockout(r)) {
        r.ret(static_cast<int32_t>(header(r).round().get()));
        return;
    }
    r.ret(static_cast<int32_t>(static_cast<int16_t>(r.call<uint32_t>(fn::best_participant_final_place))));
}

// Returns 0 for a win and 1 otherwise. In a knockout the winner's team id is compared with the id
// the engine returns for argument 0.
void user_did_not_win(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::user_did_not_win);
    if (knockout(r)) {
        const auto winner = static_cast<uint16_t>(r.call<uint32_t>(fn::get_competition_winner_team));
        const auto user = static_cast<uint16_t>(r.call<uint32_t>(engine::fn::get_1240_record_434_byte, 0u));
        r.ret(winner == user ? 0u : 1u);
        return;
    }
    // Place 0 is the win. A missing participant comes back as -1, which turns into 0xFFFF here and
    // so counts as not won.
    r.ret(static_cast<uint16_t>(r.call<uint32_t>(fn::best_participant_final_place)) == 0 ? 0u : 1u);
}

// Looks at participant 0 alone and returns 0 when its team is in either of standings bytes 100 and
// 101, otherwise 1.
void user_not_in_final_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::user_not_in_final_pair);
    const auto t = static_cast<int8_t>(
        r.call<uint32_t>(engine::fn::get_434_record_byte0, static_cast<int32_t>(participant_team(r, 0))));
    const int32_t a = r.at(engine::ram::standings_order, finalist_a).get();
    const int32_t b = r.at(engine::ram::standings_order, finalist_b).get();
    r.ret(t == a ? 0u : (t != b ? 1u : 0u));
}

void get_mode_category_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_category_class);
    const int32_t c = mode_category(r);
    // Categories 0 and 1 form class 1; every other category falls into class 2.
    r.ret(c == 0 || c == 1 ? 1u : 2u);
}

// A reward is stored with the save data and written to the controller pak when one is kept.
void store_reward(const routine& r, const routine_id& store) {
    // The store call must come first, so that the pak write after it can include the reward.
    r.call(store);
    // A zero low halfword from the check lets the write go ahead; any other result skips it, and
    // the reward stays in the save data.
    if ((r.call<uint32_t>(engine::fn::check_save_pak, 0u) & 0xFFFF) == 0) {
        r.call(engine::fn::write_save_file_to_pak, 0u);
    }
}

bool reward_earned(const routine& r, uint8_t kind) {
    // Tests the kind of competition and a difficulty of 3 or more, read as a signed byte. Who won
    // is not asked here, so that is for the caller to settle.
    return ram::neutral_ground(r.rdram()) == kind &&
           static_cast<int8_t>(header(r).difficulty().get()) >= reward_difficulty;
}

void grant_cup_reward_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grant_cup_reward_option);
    if (reward_earned(r, cup_reward_kind)) {
        // Set before store_reward, which saves the options. A second grant writes the same 1
        // again.
        ram::cup_reward_option(rdram) = 1;
        store_reward(r, engine::fn::store_options_to_save);
    }
}

void grant_league_reward_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grant_league_reward_team);
    if (reward_earned(r, league_reward_kind)) {
        // This reward is a team id and goes out with the settings, where the cup reward goes with
        // the options.
        ram::league_reward_team(rdram) = reward_team_id;
        store_reward(r, engine::fn::store_settings_to_save);
    }
}

void backup_team_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::backup_team_records);
    for (uint32_t side = 0; side < sides; side++) {
        // The two copies lie one after the other, side 1 starting one record size after side 0.
        copy_bytes(r, frontend::shared::ram::team_backup + team_record::size * side,
                   us::ram::team_records.address_of(side), team_record::size);
    }
}

// A second entry point to the same resets; it adds nothing of its own.
void reset_bytes_8013087a_and_80130881(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_bytes_8013087a_and_80130881);
    r.call(fn::run_option_byte_resets);
}

void run_option_byte_resets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_option_byte_resets);
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(engine::fn::reset_bytes_80130881_pair);
}

void visit_each_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::visit_each_team);
    // The team count is read again on each pass. The routine called for each index has an empty
    // body, so the walk changes no records.
    for (int32_t i = 0; i < header(r).team_count(); i++) {
        r.call(fn::do_nothing_801ff634, i);
    }
}

void do_nothing_801f5d60(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::do_nothing_801f5d60); }
void do_nothing_801ff634(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::do_nothing_801ff634); }

} // namespace

// Routines that others here call, such as is_team_out_of_round and do_nothing_801ff634, need their
// entries too, since those calls go through fn ids.
routine_table competition_query_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_team_out_of_round),
        US_ROUTINE(count_participants_in_round),
        US_ROUTINE(count_participants_top_two),
        US_ROUTINE(count_participants_qualified),
        US_ROUTINE(best_participant_final_place),
        US_ROUTINE(best_participant_current_place),
        US_ROUTINE(get_competition_winner_team),
        US_ROUTINE(get_user_progress_value),
        US_ROUTINE(user_did_not_win),
        US_ROUTINE(user_not_in_final_pair),
        US_ROUTINE(get_mode_category_class),
        US_ROUTINE(grant_cup_reward_option),
        US_ROUTINE(grant_league_reward_team),
        US_ROUTINE(backup_team_records),
        US_ROUTINE(reset_bytes_8013087a_and_80130881),
        US_ROUTINE(run_option_byte_resets),
        US_ROUTINE(visit_each_team),
        US_ROUTINE(do_nothing_801f5d60),
        US_ROUTINE(do_nothing_801ff634),
    };
    return {competition::section, table};
}

} // namespace us::frontend
