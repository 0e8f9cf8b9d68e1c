// Preparing a competition match from the records: the next match of a round, the league's
// play-off match, the one-off challenge of a kept team against a special team and the match
// against special team 100; the pairs of a round for the screens; and the mode-8 league's
// preparation of its current match, which lives in the front-end library (section 22).
#include "us_frontend/routines.hpp"

#include <array>

#include "competition_block.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::frontend {
namespace {

using namespace competition;

constexpr uint32_t front_end_library_section = 22;
constexpr int8_t first_playoff_round = 30;
constexpr uint8_t special_team_100 = 100;
constexpr uint32_t special_teams_drawn = 4;
constexpr uint8_t lineup_unavailable_bit = 0x02;
constexpr uint32_t attribute_byte7 = 7;

// The two sides of the prepared match (competition team indexes) in the round pairs' first pair
// and in the screens' own pair.
void pair_first(const routine& r, uint8_t home, uint8_t away) {
    const mem_span<uint8_t> pairs = r.span<uint8_t>(us::ram::round_pairs, sides);
    const mem_span<uint8_t> next = r.span<uint8_t>(ram::screen_round_pairs, sides);
    pairs[0] = home;
    pairs[1] = away;
    next[0] = home;
    next[1] = away;
}

void prepare_both_sides(const routine& r) {
    r.call(fn::prepare_side_for_competition_match, 0u);
    r.call(fn::prepare_side_for_competition_match, 1u);
}

// The set-up of match m of round r, both sides' preparation and the user's record fields.
void set_up_match(const routine& r, int8_t round, int8_t m) {
    r.call(fn::setup_match_from_competition_records, round, m);
    prepare_both_sides(r);
    r.call(engine::fn::copy_1240_record_fields_slot0);
}

void clear_member_marks(const routine& r) {
    r.call(shared::fn::clear_match_player_marks);
    r.call(engine::fn::clear_member_byte_3e_both);
}

void prepare_next_competition_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_next_competition_match);
    const competition_header h = header(r);
    r.call(fn::write_round_pairs, us::ram::round_pairs, static_cast<uint8_t>(h.round().get()), uint8_t{1});
    r.call(engine::fn::clear_member_byte_3f_both);
    clear_member_marks(r);
    if (ram::neutral_ground(rdram) != 0) {
        const auto x = static_cast<int8_t>(r.call<int32_t>(engine::fn::find_pair_with_comp_entry, us::ram::round_pairs));
        h.user_match() = static_cast<uint8_t>(x);
        // A user knocked out has no pair in the round: there is no match to set up, rather than
        // one read from before the pair table.
        if (x < 0) {
            return;
        }
    }
    set_up_match(r, h.round(), static_cast<int8_t>(h.user_match().get()));
}

uint8_t team_index_of(const routine& r, uint8_t team_id) {
    return static_cast<uint8_t>(r.call<int32_t>(engine::fn::find_434_record_by_byte0, team_id));
}

// The first play-off match is at home for the first team of the pair, the second for the other.
void prepare_playoff_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_playoff_match);
    const competition_header h = header(r);
    r.call(engine::fn::clear_member_byte_3f_both);
    clear_member_marks(r);
    const uint32_t first = h.round() == first_playoff_round ? 0 : 1;
    const uint8_t home = team_index_of(r, h.playoff_team(first));
    const uint8_t away = team_index_of(r, h.playoff_team(1 - first));
    pair_first(r, home, away);
    h.user_match() = 0;
    set_up_match(r, h.round(), 0);
}

// One match of the kept team (header +0x22) against one of the special teams 100-103: the
// competition is started anew around it, keeping the user's participant record, the saved-squad
// byte and the skip flag.
void setup_special_team_challenge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_special_team_challenge);
    const uint8_t kept_team = header(r).playoff_team(0);
    const uint8_t kept_skip = us::ram::competition_skip_flag(rdram);
    const uint8_t kept_squad = header(r).saved_squad(0);
    std::array<uint8_t, participant_record::size> kept_participant{};
    const mem_span<uint8_t> participant0 = r.span<uint8_t>(us::ram::participant_records.address_of(0), participant_record::size);
    for (uint32_t i = 0; i < participant_record::size; i++) {
        kept_participant[i] = participant0[i];
    }

    r.call(s19::fn::reset_knockout_bracket);
    r.call(fn::start_new_competition);
    r.call(engine::fn::reset_match_setup_state);
    header(r).saved_squad(0) = kept_squad;
    r.at(ram::saved_squad_flags, 0) = kept_squad;
    r.call(fn::set_up_competition_teams);
    for (uint32_t i = 0; i < participant_record::size; i++) {
        participant0[i] = kept_participant[i];
    }
    r.call(fn::clear_lineup_attr_bit1_both_sides);
    clear_member_marks(r);
    pair_first(r, 0, 1);

    r.call(engine::fn::seed_random_from_time);
    side0_team(r).team_id() = kept_team;
    const auto opponent =
        static_cast<uint8_t>(special_team_100 + (r.call<uint32_t>(engine::fn::next_lfsr16) & (special_teams_drawn - 1)));
    r.at(us::ram::team_records, 1).team_id() = opponent;
    team(r, 1).team_id() = static_cast<int8_t>(opponent);
    const competition_header h = header(r);
    h.participant_count() = 1;
    h.team_count() = 2;
    participant(r, 0).id() = 0;
    team(r, 0).team_id() = static_cast<int8_t>(kept_team);

    r.call(fn::setup_match_from_competition_records, int8_t{0}, int8_t{0});
    prepare_both_sides(r);
    r.call(engine::fn::set_member_byte_39_both);
    r.call(shared::fn::set_team_bytes_b51, kept_team, opponent);
    r.call(shared::fn::set_team_bytes_b5b, kept_team, opponent);
    us::ram::competition_skip_flag(rdram) = kept_skip;
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(gfx2d::fn::prepare_team_lineups);
    header(r).playoff_team(0) = kept_team;
}

void clear_lineup_attr_bit1_both_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_lineup_attr_bit1_both_sides);
    for (uint32_t s = 0; s < sides; s++) {
        for (uint32_t k = 0; k < squad_members; k++) {
            const uint8_t member = r.at(us::ram::team_records, s).order(k);
            const auto block = r.view<attribute_block>(r.call<uint32_t>(engine::fn::get_lineup_player_attr_block, s, member));
            block.byte(attribute_byte7) = block.byte(attribute_byte7) & ~lineup_unavailable_bit;
        }
    }
}

// Reached only through the screens' tables: the user's team against special team 100.
void setup_special_team_100_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_special_team_100_match);
    team(r, 0).team_id() = static_cast<int8_t>(
        r.call<int32_t>(engine::fn::get_434_record_byte0, static_cast<int8_t>(participant(r, 0).id().get())));
    team(r, 1).team_id() = static_cast<int8_t>(special_team_100);
    pair_first(r, 0, 1);
    header(r).user_match() = 0;
    set_up_match(r, header(r).round(), 0);
}

void call_func_801F551C_on_130a6e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_func_801F551C_on_130a6e);
    const uint8_t round = r.arg<uint8_t>();
    r.ret(r.call<uint32_t>(fn::write_round_pairs, ram::screen_round_pairs, round, uint8_t{0}));
}

// The mode-8 league's current match: the header's round and user match index.
void prepare_competition_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_competition_match);
    const competition_header h = header(r);
    set_up_match(r, h.round(), static_cast<int8_t>(h.user_match().get()));
}

} // namespace

routine_table competition_match_preparation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(prepare_next_competition_match),
        US_ROUTINE(prepare_playoff_match),
        US_ROUTINE(setup_special_team_challenge),
        US_ROUTINE(clear_lineup_attr_bit1_both_sides),
        US_ROUTINE(setup_special_team_100_match),
        US_ROUTINE(call_func_801F551C_on_130a6e),
    };
    return {section, table};
}

routine_table competition_library_match_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(prepare_competition_match),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
