// Between two screens of a competition the front end passes through a progress routine: it does
// the work of the competition's current stage once and continues the screen flow with the
// caller's continuation entry for the stage it found, so the caller's table decides which screen
// follows each stage. One routine serves the tournaments (groups, second stage, knockout rounds),
// one the league of match mode 6 with its play-off.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match.hpp"

namespace us::frontend {
namespace {

using namespace competition;

bool skipping(const routine& r) { return us::ram::competition_skip_flag(r.rdram()) != 0; }

// The continuation entry of the stage at entry: the signed stage byte as an unsigned halfword.
void continue_with_stage(const routine& r, uint8_t stage) {
    r.call(engine::fn::call_task_table_entry, static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(stage))));
}

// The user's match and the rest of the round settled; the header's match index follows.
int8_t settle_round(const routine& r) {
    const competition_header h = header(r);
    const auto x = static_cast<int8_t>(r.call<int32_t>(fn::settle_round_after_match, static_cast<uint8_t>(h.round().get()),
                                                      h.user_match().get()));
    h.user_match() = static_cast<uint8_t>(x);
    return x;
}

void next_round(const routine& r) {
    const competition_header h = header(r);
    h.round() = static_cast<int8_t>(h.round() + 1);
}

void rebuild_standings(const routine& r, int8_t round) { r.call(fn::rebuild_result_entries, round); }

void update_player_lists(const routine& r) {
    r.call(fn::update_top_player_list_a);
    r.call(fn::update_top_player_list_b);
}

void prepare_next_match(const routine& r) { r.call(fn::prepare_next_competition_match); }

// ---- Tournaments -------------------------------------------------------------------------

constexpr uint8_t tournament_stages = 20;
constexpr int8_t tournament_teams = 4;
constexpr uint8_t last_group_stage = 7, last_second_stage = 11, last_knockout_stage = 16;
constexpr uint8_t champion_mode = 11;

// A round of the group phase or of the second stage; the phase's last stage only counts rounds,
// the screens that follow it move the stage on.
uint8_t tournament_group_round(const routine& r, uint8_t s, bool second_stage) {
    settle_round(r);
    rebuild_standings(r, header(r).round());
    if (second_stage) {
        update_player_lists(r);
    } else {
        r.call(fn::round_end_stub);
    }
    next_round(r);
    const uint8_t last = second_stage ? last_second_stage : last_group_stage;
    if (s == last) {
        return s;
    }
    prepare_next_match(r);
    return static_cast<uint8_t>(s + 1);
}

// A knockout call: the round moves on only once its last match is settled.
uint8_t tournament_knockout_round(const routine& r, uint8_t s) {
    r.call(engine::fn::update_appearance_bits_slot0);
    const int8_t x = settle_round(r);
    update_player_lists(r);
    ram::bracket_progress(r.rdram()) = 0;
    if (int16_t{x} < static_cast<int16_t>(r.call<int32_t>(engine::fn::get_round_match_count))) {
        return s;
    }
    header(r).user_match() = 0;
    next_round(r);
    if (s == last_knockout_stage) {
        r.call(engine::fn::clear_member_bytes_3a_3c_both);
        return static_cast<uint8_t>(s + 1);
    }
    prepare_next_match(r);
    return static_cast<uint8_t>(s + 1);
}

void set_up_tournament_phase(const routine& r) {
    r.call(fn::set_up_competition_teams);
    prepare_next_match(r);
}

uint8_t tournament_stage_work(const routine& r, uint8_t s) {
    switch (s) {
    case 0:
        r.call(s19::fn::reset_knockout_bracket);
        r.call(fn::start_new_competition);
        r.call(engine::fn::reset_match_setup_state);
        header(r).team_count() = tournament_teams;
        return 1;
    case 1:
        r.call(engine::fn::reset_side0_setup);
        set_up_tournament_phase(r);
        r.call(engine::fn::set_member_byte_39_both);
        return 2;
    case 8:
        r.call(fn::reset_competition_for_knockout);
        set_up_tournament_phase(r);
        return 9;
    case 12:
        r.call(s19::fn::reset_knockout_bracket);
        set_up_tournament_phase(r);
        r.call(engine::fn::set_member_byte_39_both);
        return 13;
    case 17:
        r.call(fn::request_sound_2306_once);
        return 18;
    case 18:
        kernel::ram::match_mode(r.rdram()) = champion_mode;
        r.call(fn::request_sound_2306_once);
        return 19;
    case 19:
        return 20;
    default:
        break;
    }
    if (s >= 2 && s <= last_group_stage) {
        return tournament_group_round(r, s, false);
    }
    if (s >= 9 && s <= last_second_stage) {
        return tournament_group_round(r, s, true);
    }
    return tournament_knockout_round(r, s);
}

// While the skip flag is set the routine only counts stages.
void run_tournament_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s19::fn::run_tournament_stage);
    const uint8_t s = header(r).stage();
    if (skipping(r)) {
        header(r).stage() = static_cast<uint8_t>(s + 1);
    } else if (s < tournament_stages) {
        const uint8_t next = tournament_stage_work(r, s);
        header(r).stage() = next;
    }
    continue_with_stage(r, s);
}

// ---- The league of match mode 6 --------------------------------------------------------------

constexpr uint8_t league_stages = 12;
constexpr uint8_t rearm_stage = 9;
constexpr int8_t final_round = 29;

struct league_size {
    int8_t matches;      // a round is complete at this user match index
    int8_t first_half;   // stages 2 and 3 end at this round
    int8_t second_half;  // stage 5 ends at this round
};
constexpr league_size league_16{8, 14, 29};
constexpr league_size league_32{16, 30, 61};

void side0_is_the_users_team(const routine& r) {
    side0_team(r).team_id() = static_cast<uint8_t>(
        r.call<int32_t>(engine::fn::get_434_record_byte0, static_cast<int8_t>(participant(r, 0).id().get())));
}

uint8_t league_round(const routine& r, uint8_t s) {
    const league_size size = header(r).league_size() != 0 ? league_32 : league_16;
    r.call(engine::fn::update_appearance_bits_slot0);
    const int8_t x = settle_round(r);
    rebuild_standings(r, header(r).round());
    update_player_lists(r);
    if (x < size.matches) {
        return s;
    }
    header(r).user_match() = 0;
    next_round(r);
    if (s == 6) {
        side0_is_the_users_team(r);
        return 7;
    }
    prepare_next_match(r);
    const int8_t end = s == 5 ? size.second_half : size.first_half;
    return header(r).round() >= end ? static_cast<uint8_t>(s + 1) : s;
}

// The final standings of the regular season, kept in records 0-15 while the play-off runs.
void final_standings(const routine& r) {
    r.call(fn::restore_first16_team_stats);
    rebuild_standings(r, final_round);
    update_player_lists(r);
}

// The first play-off match: both scores and each side's result (3 won in the regular periods,
// 2 won later, 1 drawn, 0 lost).
void record_first_playoff_match(const routine& r) {
    constexpr uint32_t record = 104;
    constexpr uint8_t regular_periods = 2;
    constexpr uint8_t won = 3, won_late = 2, drawn = 1, lost = 0;
    const auto g0 = static_cast<int16_t>(r.at(us::ram::team_records, 0).goals().get());
    const auto g1 = static_cast<int16_t>(r.at(us::ram::team_records, 1).goals().get());
    const uint8_t win = ram::match_period(r.rdram()) < regular_periods ? won : won_late;
    const auto place = [&r](uint32_t i) { return r.at(engine::ram::standings_order, record + i); };
    place(0) = static_cast<uint8_t>(g0);
    place(1) = static_cast<uint8_t>(g1);
    place(2) = g0 > g1 ? win : g0 == g1 ? drawn : lost;
    place(3) = g0 < g1 ? win : g0 == g1 ? drawn : lost;
}

uint8_t league_stage_work(const routine& r, uint8_t s) {
    switch (s) {
    case 0:
        r.call(fn::start_new_competition);
        r.call(engine::fn::clear_bytes_8013086d_and_reset_controls);
        r.call(engine::fn::reset_match_setup_state);
        return 1;
    case 1:
        r.call(engine::fn::load_squads_from_save, 0u);
        r.call(engine::fn::reset_side0_setup);
        r.call(fn::set_up_competition_teams);
        prepare_next_match(r);
        r.call(engine::fn::set_member_byte_39_both);
        return 2;
    case 4:
        return 5;
    case 7:
        final_standings(r);
        r.call(fn::prepare_playoff_match);
        return 8;
    case 8:
        r.call(fn::update_squads_after_match, static_cast<uint8_t>(header(r).round().get()));
        final_standings(r);
        record_first_playoff_match(r);
        next_round(r);
        r.call(fn::prepare_playoff_match);
        return 9;
    case 9:
        side0_is_the_users_team(r);
        final_standings(r);
        r.call(engine::fn::clear_member_bytes_3a_3c_both);
        return 10;
    case 10:
        r.call(fn::reset_squad_order_identity, int8_t{0});
        r.call(fn::reset_squad_order_identity, int8_t{1});
        r.call(engine::fn::copy_team_orders_to_lineups);
        r.call(shared::fn::mark_special_squad_members);
        r.call(engine::fn::store_lineups_to_teams);
        r.call(fn::request_sound_2306_once);
        return 10;
    case 11:
        r.call(fn::request_sound_2306_once);
        return 11;
    default:
        return league_round(r, s);
    }
}

void run_league_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_league_stage);
    const uint8_t s = header(r).stage();
    if (!skipping(r) && s < league_stages) {
        const uint8_t next = league_stage_work(r, s);
        header(r).stage() = next;
    }
    if (s == rearm_stage) {
        ram::sound_2306_playing(rdram) = 0;
    }
    continue_with_stage(r, s);
}

} // namespace

routine_table competition_progress_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s19, run_tournament_stage),
        US_ROUTINE(run_league_stage),
    };
    return {section, table};
}

} // namespace us::frontend
