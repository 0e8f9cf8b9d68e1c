// Setting up a competition's teams: squads from the save or the defaults, team ids drawn or
// seeded into the bracket from the group standings, the participant records tied to their
// teams, and each participant's copy of its team's formation, slot and option bytes.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"

namespace us::frontend {
namespace {

using namespace competition;

constexpr uint32_t challenge_opponent_base = 100;
constexpr uint32_t places_per_group = 4;
constexpr uint32_t seeded_places = 2;

bool skipping(const routine& r) { return us::ram::competition_skip_flag(r.rdram()) != 0; }

void set_up_competition_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_competition_teams);
    const competition_header h = header(r);
    if (mode_category(r) != 0) {
        r.call(fn::set_team_count_by_category);
    } else if (h.team_count() < 1) {
        // A new 16-team league: the start of a competition leaves the count at 0, and the draw
        // places as many teams as it names, so the league would have no team, no user's team and
        // no matches in a round. It takes its size; a count a competition start set is kept.
        h.team_count() = static_cast<int8_t>(league_16_teams);
    }
    h.round() = 0;
    h.user_match() = 0;
    h.saved_squad(0) = r.at(ram::saved_squad_flags, 0).get();
    if (!skipping(r)) {
        if (r.at(ram::saved_squad_flags, 0) != 0) {
            r.call(engine::fn::load_squads_from_save, 0u);
            r.call(engine::fn::load_save_item11, 0u);
        } else {
            r.call(engine::fn::run_team_setup_steps);
            r.call(engine::fn::build_squad_byte_table_0_105);
        }
        // Categories whose work fixes no count refresh the records below the team count.
        int32_t n = -1;
        if (!skipping(r)) {
            switch (mode_category(r)) {
            case 0:
                n = 16;
                r.call(fn::draw_competition_teams);
                break;
            case 1:
                n = 32;
                r.call(fn::draw_competition_teams);
                break;
            case 2:
                n = 48;
                r.call(two_stage(r) ? fn::draw_groups_of_48_b : fn::draw_groups_of_48);
                break;
            case 3:
                n = 32;
                r.call(fn::seed_knockout_from_groups);
                break;
            case 4:
                n = 16;
                r.call(fn::seed_final_stage_from_groups);
                break;
            case 6:
                n = 8;
                r.call(fn::seed_final_stage_from_groups);
                break;
            case 7:
                r.call(fn::draw_competition_teams);
                r.call(fn::seed_final_stage_from_groups);
                break;
            case 8:
                team(r, 0).team_id() = static_cast<int8_t>(side0_team(r).team_id().get());
                team(r, 1).team_id() =
                    static_cast<int8_t>(challenge_opponent_base + (r.call<uint32_t>(engine::fn::next_lfsr16) & 3));
                break;
            default:
                break;
            }
        }
        if (n < 0) {
            n = h.team_count();
        }
        participant(r, 0).id() =
            static_cast<int8_t>(r.call<int32_t>(engine::fn::find_434_record_by_byte0, side0_team(r).team_id().get()));
        for (uint32_t t = 0; t < team_records_counted(r, static_cast<int16_t>(n)); t++) {
            const uint8_t found = static_cast<uint8_t>(r.call<int32_t>(engine::fn::lookup_1240_record_by_id, t));
            team(r, t).participant() = found != none ? 1 : 0;
        }
        r.call(fn::reset_player_entry_history);
    }
    if (mode_category(r) < 3) {
        r.call(engine::fn::init_record_curves);
        r.call(fn::reset_participant_squad_orders);
        if (!skipping(r)) {
            r.call(fn::copy_formations_to_participants);
            r.call(s19::fn::copy_slot_bytes_to_participants);
            r.call(fn::copy_options_to_participants);
            r.call(fn::reset_player_entry_condition);
        }
    }
    h.difficulty() = engine::ram::difficulty_setting(rdram).get();
}

void set_team_count_by_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_count_by_category);
    const int32_t c = mode_category(r);
    header(r).team_count() = r.at(ram::category_team_counts, static_cast<uint32_t>(c)).get();
    if (c == 3 && two_stage(r)) {
        header(r).team_count() = static_cast<int8_t>(league_16_teams);
    }
}

// Bracket slot i takes the team at the standings place the table names (4g + p: place p of
// group g).
template <uint32_t N>
void seed_slots(const routine& r, const global_array<int8_t, N>& seeds) {
    for (uint32_t i = 0; i < N; i++) {
        const int32_t place = r.at(seeds, i);
        r.at(engine::ram::bracket_slots, i) = r.at(engine::ram::standings_order, static_cast<uint32_t>(place)).get();
    }
}

void seed_knockout_from_groups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_knockout_from_groups);
    if (two_stage(r)) {
        seed_slots(r, ram::seeds_from_groups_16);
    } else {
        seed_slots(r, ram::seeds_from_groups_32);
    }
}

// Group g's winner and runner-up go to the slots F[2g] and F[2g + 1].
template <uint32_t N>
void seed_final_stage(const routine& r, const global_array<int8_t, N>& places) {
    for (uint32_t g = 0; g < N / seeded_places; g++) {
        for (uint32_t p = 0; p < seeded_places; p++) {
            const int32_t slot = r.at(places, seeded_places * g + p);
            r.at(engine::ram::bracket_slots, static_cast<uint32_t>(slot)) =
                r.at(engine::ram::standings_order, places_per_group * g + p).get();
        }
    }
    for (uint32_t i = 0; i < N; i++) {
        r.at(ram::first_draw_copy, i) = r.at(engine::ram::bracket_slots, i).get();
    }
}

void seed_final_stage_from_groups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_final_stage_from_groups);
    side0_team(r).team_id() = participant_team_id(r, 0);
    if (two_stage(r)) {
        seed_final_stage(r, ram::final_stage_seeds_8);
    } else {
        seed_final_stage(r, ram::final_stage_seeds_16);
    }
}

void reset_participant_squad_orders(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_participant_squad_orders);
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        for (uint32_t k = 0; k < squad_members; k++) {
            participant(r, i).squad_order(k) = static_cast<uint8_t>(k);
        }
    }
}

void copy_formations_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_formations_to_participants);
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        // A participant tied to no team (0xFF: the fresh competition a stored one is loaded
        // over) has no team whose formation it could take; the load restores its own after.
        if (participant(r, i).id() < 0) {
            continue;
        }
        const team_record side0 = side0_team(r);
        side0.team_id() = participant_team_id(r, i);
        r.call(scene3d::fn::apply_team_formation, 0u);
        const participant_record p = participant(r, i);
        p.formation() = side0.formation_index().get();
        copy_bytes(r, p.addr() + participant_record::tactics_offset, side0.addr() + team_record::formations_offset,
                   participant_record::tactics_entries * participant_record::tactics_entry_bytes);
    }
}

void copy_slot_bytes_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s19::fn::copy_slot_bytes_to_participants);
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        // A participant tied to no team (0xFF: the records past a small league's teams) has no
        // team whose slot bytes it could take.
        if (participant(r, i).id() < 0) {
            continue;
        }
        const team_record side0 = side0_team(r);
        side0.team_id() = participant_team_id(r, i);
        r.call(scene3d::fn::set_team_slot_bytes, 0u);
        const participant_record p = participant(r, i);
        p.slot_byte(0) = side0.byte(0xE43).get();
        p.slot_byte(1) = static_cast<uint8_t>((side0.byte(0xE45) << 4) | (side0.byte(0xE44) & 0x0F));
        p.slot_byte(2) = side0.byte(0xE46).get();
        p.slot_byte(3) = side0.byte(0xE48).get();
    }
}

void copy_options_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_options_to_participants);
    reset_control_bytes(r);
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        copy_side0_controls(r, participant(r, i));
    }
}

} // namespace

routine_table competition_team_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seed_knockout_from_groups),
        US_ROUTINE(seed_final_stage_from_groups),
        US_ROUTINE(reset_participant_squad_orders),
        US_ROUTINE(copy_formations_to_participants),
        US_SECTION_ROUTINE(s19, copy_slot_bytes_to_participants),
        US_ROUTINE(copy_options_to_participants),
        US_ROUTINE(set_up_competition_teams),
        US_ROUTINE(set_team_count_by_category),
    };
    return {section, table};
}

} // namespace us::frontend
