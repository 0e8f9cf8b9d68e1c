// Turning a match of the running competition into a ready match: the pair's sides, both
// squads, the users' saved tactics, formation, designated player and controls (the defaults
// for computer-managed teams), each player's condition from the competition records, the
// venue and conditions, both line-ups, and the record that lets the last match be replayed.
#include "us_frontend/routines.hpp"

#include <algorithm>

#include "competition_block.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// A round and a match number select a pair of competition team indexes, which become the two side
// records the match engine works on. The main setup routine fixes sides, team ids and participant
// indexes first, because the later steps look up squads, tactics, controls and conditions through
// them. Most steps are separate routines that pass results through shared memory and not through
// return values. Sides with a participant record get their saved settings, and the others get
// defaults. When a match qualifies, its teams, venue and conditions are saved in one record, from
// which the replay routine rebuilds the setup without drawing them again.
constexpr uint8_t league_mode = 8;
constexpr uint8_t group_mode = 7;
// The one comparison result that makes the pair change sides, so that its second team becomes side
// 0.
constexpr uint32_t only_b_user = 0x10;
constexpr uint32_t second_listed_bit = 0x08;
constexpr int32_t knockout_category = 4;
// Ids below 106 index the venue table directly. The 12 special teams follow as ids 106 to 117, so
// id 108 is special entry 2.
constexpr uint32_t database_teams = 106;
constexpr uint32_t special_teams = 12;
constexpr uint32_t special_venue_byte = 18;
constexpr uint32_t months = 12;
constexpr uint32_t line_up_players = 11;
// The last of the eleven line-up positions, counted from 0. It serves both as the result for a
// player who is not found and as the upper limit of the default lookup.
constexpr uint32_t fallback_position = 10;
constexpr uint32_t squad_entry_bytes = 6;
constexpr uint32_t default_choice_byte = 4;
constexpr uint8_t saved_squad_source = 2;
constexpr int16_t lineup_preparation = 5;
constexpr uint32_t tactics_bytes = participant_record::tactics_entries * participant_record::tactics_entry_bytes;

// While this flag is set, the setup keeps the condition and variant already in memory and leaves
// the player levels alone.
bool skipping(const routine& r) { return us::ram::competition_skip_flag(r.rdram()) != 0; }
team_record side_team(const routine& r, uint32_t s) { return r.at(us::ram::team_records, s); }

// The team id behind a competition team index; a bye (0xFF) has no record and stands for 0xFF.
uint8_t competition_team_id(const routine& r, uint8_t t) {
    return t == none ? none : static_cast<uint8_t>(team(r, t).team_id().get());
}

// Prepares match m of the round and returns the comparison result f, narrowed to a signed byte.
// The steps depend on each other: ids before venue and squads, venue before weather, tactics and
// formation before the line-ups, and the saved record last, when its fields are final.
void setup_match_from_competition_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_from_competition_records);
    const auto [round, m] = r.args<int8_t, int8_t>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // These two modes rebuild the pairs for the requested round. In other modes the pairs must
    // already be in place when this routine is called.
    if (mode == group_mode || mode == two_stage_mode) {
        r.call(fn::write_round_pairs, us::ram::round_pairs, round, uint8_t{1});
    }
    const mem_span<uint8_t> pairs = r.span<uint8_t>(us::ram::round_pairs, us::ram::round_pair_bytes);
    // The cast turns a negative m into a huge index, -1 into 4294967295, so this single check
    // covers both ends of the range.
    r.require_index(static_cast<uint32_t>(int32_t{m}), us::ram::round_pair_bytes / 2, "match");
    const uint8_t a = pairs[2 * static_cast<uint32_t>(m)];
    const uint8_t b = pairs[2 * static_cast<uint32_t>(m) + 1];
    const int32_t f = r.call<int32_t>(engine::fn::compare_1240_record_lookups, static_cast<int8_t>(a), static_cast<int8_t>(b));
    // With the pair (5, 9) and f equal to 0x10, side 0 becomes team 9 and side 1 team 5. Any other
    // f keeps the listed order.
    const uint8_t swap = f == only_b_user ? 1 : 0;
    const competition_header h = header(r);
    h.side_team(0) = swap ? b : a;
    h.side_team(1) = swap ? a : b;
    for (uint32_t s = 0; s < sides; s++) {
        const mem_ref<uint32_t>& word = side_team(r, s).match_word();
        // The bit follows the team listed second and not a fixed side: it is set on side 1 without
        // a swap and on side 0 with one.
        const bool second = (s == 0) == (swap == 1);
        word = second ? word | second_listed_bit : word & ~second_listed_bit;
    }
    // The participant index is looked up by competition team index, not by team id, so the
    // header's sides must be written before this loop.
    for (uint32_t s = 0; s < sides; s++) {
        side_team(r, s).team_id() = competition_team_id(r, h.side_team(s));
        r.at(ram::side_participant_indexes, s) =
            static_cast<uint8_t>(r.call<int32_t>(fn::find_1240_record_by_id, static_cast<int8_t>(h.side_team(s).get())));
    }
    const int32_t category = mode_category(r);
    // A knockout pair with a bye needs no match, so the routine stops before loading anything. By
    // then the header's sides, the team ids and the participant indexes have been written.
    if (category == knockout_category && (side_team(r, 0).team_id() == none || side_team(r, 1).team_id() == none)) {
        r.ret(static_cast<int8_t>(f));
        return;
    }
    r.call(engine::fn::reset_match_setup_state);
    r.call(engine::fn::reset_state_tables);
    r.call(fn::apply_pairing_side_flags, swap);
    // Passing swap as the side picks the ground of the team listed first: side 0 normally, and
    // side 1 when the teams changed places.
    r.call(fn::pick_venue, swap);
    // This has to follow pick_venue, which would otherwise overwrite the fixed venue used for
    // these two stages.
    if (category == knockout_category && (h.stage() == 14 || h.stage() == 15)) {
        scene3d::ram::match_venue(rdram) = 1;
    }
    r.call(mode == league_mode ? fn::load_squads_for_user_match : engine::fn::load_team_squads);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(scene3d::fn::load_team_player_data_both_sides);
    r.call(engine::fn::build_team_summaries);
    // The squad lists are also filled when f is 0 or in mode 8. In other cases this step is left
    // out.
    if (f == 0 || mode == league_mode) {
        r.call(engine::fn::fill_both_team_player_lists);
        r.call(engine::fn::set_squad_half10_low_bits_both);
        r.call(scene3d::fn::reset_team_figures);
    }
    r.call(engine::fn::init_side_curves);
    // The restore steps read the participant records through the sides fixed above. The formation
    // step copies a participant's tactics table once more, so its result stands over this one.
    r.call(fn::restore_team_tactics_table);
    r.call(fn::restore_team_formation);
    r.call(fn::restore_team_slot_bytes);
    r.call(fn::restore_user_controls);
    r.call(engine::fn::clear_member_byte_3d_both);
    // Weather is drawn only now because it depends on the final venue, including the override for
    // the late knockout stages.
    if (!skipping(r)) {
        r.call(engine::fn::draw_random_mode_byte);
        r.call(fn::pick_match_conditions, round, m, scene3d::ram::match_venue(rdram).get());
    }
    // The values are handed on even when the draw was left out, so in that case the earlier
    // condition and variant apply again.
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, int32_t{round});
    r.call(engine::fn::set_match_conditions, scene3d::ram::match_venue(rdram).get(), r.span<uint8_t>(entry, 1)[0].get(),
           kernel::ram::match_condition(rdram).get(), scene3d::ram::match_variant(rdram).get());
    r.call(gfx2d::fn::decide_parameter_set_flag);
    r.call(fn::prepare_lineups_for_match);
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(engine::fn::init_side_control_bytes);
    r.call(engine::fn::clear_slot_bytes_both_sides);
    kernel::ram::match_scene_mode(rdram) = 0;
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, 1u, 2u);
    r.call(fn::clear_byte_80130b3c_plus, 0u);
    r.call(fn::clear_byte_80130b3c_plus, 1u);
    // With f at 0 the routine ends here and the saved record keeps its earlier contents.
    if (f == 0) {
        r.ret(0);
        return;
    }
    // A replayed knockout match keeps the record of the first game.
    const uint8_t stage = h.stage();
    // Away from neutral ground the record is always saved. On neutral ground it is saved for
    // categories 4, 6 and 7 up to stage 16, so stage 17 leaves the earlier record untouched.
    const bool record = ram::neutral_ground(rdram) == 0 || (category == knockout_category && stage <= 16) ||
                        ((category == 6 || category == 7) && stage < 17);
    if (record) {
        r.call(fn::save_match_setup_record, swap);
    }
    r.ret(static_cast<int8_t>(f));
}

// Draws the condition from the climate percentages of the venue's zone and the round's month, then
// draws the variant separately. The results are left in memory, and m plays no part in them.
void pick_match_conditions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_match_conditions);
    const auto [round, m, venue] = r.args<int8_t, int8_t, uint8_t>();
    (void)m;
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, int32_t{round});
    // The entry's first byte counts months from 1, so 3 becomes index 2. Clamping keeps the table
    // read within twelve months: 0 gives index 0, and 13 gives 11.
    const uint32_t month = r.call<uint32_t>(engine::fn::clamp_int, int32_t{r.span<uint8_t>(entry, 1)[0]} - 1, 0, 11);
    const uint16_t zone = r.span<uint16_t>(ram::venue_climate_zones + 2 * venue, 1)[0];
    // Each month has two percentages, so index 2 reads the bytes at 4 and 5 of the zone's row.
    const mem_span<uint8_t> percentages = r.span<uint8_t>(ram::climate_percentages + ram::climate_row_bytes * zone + 2 * month, 2);
    const uint32_t p1 = percentages[0];
    const uint32_t p2 = percentages[1];
    const uint32_t x = r.call<uint32_t>(engine::fn::get_random_below_u16, uint16_t{100});
    uint8_t condition;
    // The percentages are used cumulatively. With p1 = 40 and p2 = 30, a draw of 25 lands in the
    // first group, 55 gives condition 2 and 85 gives 3.
    if (x < p1) {
        // The first group is split again: three of the eight possible results give condition 1,
        // the other five give 0.
        condition = r.call<uint32_t>(engine::fn::next_lfsr16_mod8) < 3 ? 1 : 0;
    } else if (x < p1 + p2) {
        condition = 2;
    } else {
        condition = 3;
    }
    kernel::ram::match_condition(rdram) = condition;
    scene3d::ram::match_variant(rdram) = r.call<uint32_t>(engine::fn::next_lfsr16_mod4) == 0 ? 1 : 0;
}

// The argument is the swap value, passed unchanged to the colour choice. Both the first setup and
// a replay come through here.
void apply_pairing_side_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_pairing_side_flags);
    r.call(fn::choose_side_colour_sets, r.arg<uint8_t>());
}

// The argument names the side whose team supplies the ground. Only the venue byte is written, so a
// caller can still replace it afterwards.
void pick_venue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_venue);
    const uint8_t s = r.arg<uint8_t>();
    const uint32_t id = side_team(r, s).team_id();
    uint8_t venue;
    if (id < database_teams) {
        venue = r.span<uint8_t>(ram::team_venues, database_teams)[id];
    } else {
        r.require_index(id - database_teams, special_teams, "special team");
        // Special teams have a separate entry table for each side, so the side matters here even
        // for the same team id.
        const uint32_t entries = s == 0 ? ram::special_team_entries_side0 : ram::special_team_entries_side1;
        venue = r.span<uint8_t>(entries + ram::special_team_entry_bytes * (id - database_teams), ram::special_team_entry_bytes)[special_venue_byte];
    }
    scene3d::ram::match_venue(rdram) = venue;
}

// Decides for each side on its own whether its squad comes from the save or from the team data, so
// one match can mix the two sources.
void load_squads_for_user_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_squads_for_user_match);
    for (uint8_t s = 0; s < sides; s++) {
        // Header +0x0C holds a saved-squad flag per participant record; a side without a
        // record reads the byte at the record count.
        const uint32_t i = r.at(ram::side_participant_indexes, s);
        r.require_index(i, competition_header::size - 0x0C, "participant flag");
        const uint8_t saved = r.span<uint8_t>(header(r).addr() + 0x0C + i, 1)[0];
        if (saved != 0) {
            // The source byte is set before the save items and the squad are loaded, and it is not
            // put back here.
            ram::squad_source_byte(rdram) = saved_squad_source;
            r.call(shared::fn::load_save_slot0_items);
            r.call(engine::fn::load_team_squad, s);
            r.call(shared::fn::refresh_side_team_players, s);
            r.call(engine::fn::fill_team_player_lists, s);
            r.call(engine::fn::set_squad_half10_low_bits, s);
        } else {
            const team_record side = side_team(r, s);
            // The squad is built straight into the side's record at +0x6B0 from its team id. The
            // player lists of such a side are not filled here but by the later step that mode 8
            // always runs.
            r.call(scene3d::fn::build_squad_byte_pairs, side.addr() + 0x6B0, side.team_id().get());
            r.call(shared::fn::refresh_side_team_players, s);
        }
    }
}

// The squad orders are reset, copied to the line-ups, marked and stored back before the work on
// each side begins. Within a side, the conditions are restored before levels are set, and the
// sorting and fixing of computer squads come last so that they follow both.
void prepare_lineups_for_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_lineups_for_match);
    const int16_t v = r.call<int16_t>(engine::fn::get_special_mode_entry_half2);
    r.call(fn::reset_squad_order_identity, int8_t{0});
    r.call(fn::reset_squad_order_identity, int8_t{1});
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(shared::fn::mark_special_squad_members);
    r.call(engine::fn::store_lineups_to_teams);
    for (uint8_t s = 0; s < sides; s++) {
        r.call(engine::fn::copy_team_order_to_lineup, s);
        r.call(fn::restore_player_conditions, s);
        if (!skipping(r)) {
            r.call(engine::fn::set_player_levels, s, lineup_preparation, v);
        }
        r.call(fn::sort_cpu_squad, s);
        r.call(fn::fix_cpu_lineup, s);
    }
}

// Keeps what a replay could not work out again: the chosen sides, the swap and the drawn
// conditions. There is one record, number 0, so each save replaces the previous one.
void save_match_setup_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_match_setup_record);
    const uint8_t swap = r.arg<uint8_t>();
    const match_setup_record rec = r.at(us::ram::match_setup_records, 0);
    for (uint32_t s = 0; s < sides; s++) {
        rec.team_id(s) = side_team(r, s).team_id().get();
        // Only the low 16 bits are kept. The second-listed bit, 0x08, lies among them and so
        // survives a replay.
        rec.match_word_low(s) = static_cast<uint16_t>(side_team(r, s).match_word().get());
    }
    rec.swap() = swap;
    rec.conditions() = kernel::ram::match_condition(rdram).get();
    rec.conditions_flag() = scene3d::ram::match_variant(rdram).get();
    rec.venue() = scene3d::ram::match_venue(rdram).get();
    rec.companion() = ram::official_style(rdram).get();
}

// Writes the saved values back to the places the setup uses and returns the swap value, which the
// caller needs for the colour choice.
void restore_match_setup_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_match_setup_record);
    const match_setup_record rec = r.at(us::ram::match_setup_records, 0);
    for (uint32_t s = 0; s < sides; s++) {
        side_team(r, s).team_id() = rec.team_id(s).get();
        // The upper half of the word is cleared, as the saved halfword is widened: a word of
        // 0x00120008 comes back as 0x00000008.
        side_team(r, s).match_word() = rec.match_word_low(s).get();
    }
    kernel::ram::match_condition(rdram) = rec.conditions().get();
    scene3d::ram::match_variant(rdram) = rec.conditions_flag().get();
    scene3d::ram::match_venue(rdram) = rec.venue().get();
    ram::official_style(rdram) = rec.companion().get();
    r.ret(rec.swap().get());
}

// Repeats the loading steps of the setup for the saved teams. It picks no venue, draws no weather
// and does not restore tactics, formation or controls, so those stay as they are in memory.
void replay_saved_match_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replay_saved_match_setup);
    // This must come first, because the loop below turns the team ids it restores back into
    // competition team indexes.
    const uint8_t swap = static_cast<uint8_t>(r.call<uint32_t>(fn::restore_match_setup_record));
    for (uint32_t s = 0; s < sides; s++) {
        header(r).side_team(s) =
            static_cast<uint8_t>(r.call<int32_t>(engine::fn::find_434_record_by_byte0, side_team(r, s).team_id().get()));
    }
    r.call(scene3d::fn::clear_match_figures);
    r.call(fn::apply_pairing_side_flags, swap);
    r.call(engine::fn::load_team_squads);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(scene3d::fn::load_team_player_data_both_sides);
    r.call(engine::fn::build_team_summaries);
    r.call(engine::fn::fill_both_team_player_lists);
    r.call(engine::fn::set_squad_half10_low_bits_both);
    r.call(scene3d::fn::reset_team_figures);
    r.call(engine::fn::clear_member_byte_3d_both);
    r.call(fn::reset_squad_order_identity, int8_t{0});
    r.call(fn::reset_squad_order_identity, int8_t{1});
    r.call(engine::fn::copy_team_orders_to_lineups);
}

// Makes position j hold squad member j, which discards any earlier reordering of the side.
void reset_squad_order_identity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_squad_order_identity);
    const int8_t s = r.arg<int8_t>();
    const team_record side = side_team(r, static_cast<uint32_t>(int32_t{s}));
    for (uint32_t j = 0; j < squad_members; j++) {
        side.order(j) = static_cast<uint8_t>(j);
    }
}

// The participant's own tactics table, or the default one with each entry's second halfword
// negated.
void restore_tactics(const routine& r, uint32_t s, const std::optional<participant_record>& p) {
    const uint32_t to = side_team(r, s).addr() + team_record::formations_offset;
    if (p) {
        copy_bytes(r, to, p->addr() + participant_record::tactics_offset, tactics_bytes);
        return;
    }
    // The defaults are copied afresh before each negation. Negating the values already in the
    // record would flip their sign back on a second call.
    copy_bytes(r, to, scene3d::ram::standard_formations, tactics_bytes);
    for (uint32_t e = 0; e < participant_record::tactics_entries; e++) {
        const mem_ref<int16_t> second{r.rdram(), to + participant_record::tactics_entry_bytes * e + 2};
        // A default of 12 becomes -12. The cast wraps -32768 back to itself, since its positive
        // value does not fit in 16 bits.
        second = static_cast<int16_t>(-second.get());
    }
}

void restore_team_tactics_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_tactics_table);
    for (uint32_t s = 0; s < sides; s++) {
        restore_tactics(r, s, side_participant(r, s));
    }
}

// A participant gets the saved formation index together with the matching tactics table. For a
// side without a record, a single engine call applies the team's formation.
void restore_team_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_formation);
    for (uint32_t s = 0; s < sides; s++) {
        if (const auto p = side_participant(r, s)) {
            side_team(r, s).formation_index() = p->formation().get();
            restore_tactics(r, s, p);
        } else {
            r.call(scene3d::fn::apply_team_formation, s);
        }
    }
}

// Unpacks four saved bytes into five bytes of the side record. Sides without a participant get the
// engine's defaults instead.
void restore_team_slot_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_slot_bytes);
    for (uint32_t s = 0; s < sides; s++) {
        const auto p = side_participant(r, s);
        if (!p) {
            r.call(scene3d::fn::set_team_slot_bytes, s);
            continue;
        }
        const team_record side = side_team(r, s);
        side.byte(0xE43) = p->slot_byte(0).get();
        // The second byte holds two values of four bits: 0x5A gives 0x0A here and 0x05 in the next
        // byte.
        side.byte(0xE44) = p->slot_byte(1) & 0x0F;
        side.byte(0xE45) = p->slot_byte(1) >> 4;
        side.byte(0xE46) = p->slot_byte(2).get();
        side.byte(0xE48) = p->slot_byte(3).get();
        // The saved value names a squad member, while 0xE48 has to end up as a line-up position,
        // so this call overwrites the byte just stored.
        r.call(fn::resolve_designated_player, static_cast<int8_t>(p->slot_byte(3).get()), s);
    }
}

// The two resets run first, since they would wipe out settings restored before them.
void restore_user_controls(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_user_controls);
    r.call(engine::fn::set_five_bytes_80130873_by_config);
    r.call(engine::fn::clear_bytes_8013086d_and_reset_controls);
    // Mode 8 restores the controls of both sides. In other modes only side 0 is restored, even if
    // side 1 has a participant record.
    const uint32_t restored_sides = kernel::ram::match_mode(rdram) == league_mode ? sides : 1;
    for (uint32_t s = 0; s < restored_sides; s++) {
        const auto p = side_participant(r, s);
        if (!p) {
            continue;
        }
        const team_record side = side_team(r, s);
        const uint8_t config = p->option_byte(0x06);
        // The same options are kept in the side record and in arrays indexed by side, and the
        // writes here must keep those copies equal. Option byte 0x07 goes to two places, and so
        // does 0x08.
        r.span<uint8_t>(ram::side_control_bytes, sides)[s] = config;
        side.byte(0xE00) = p->option_byte(0x07).get();
        r.span<uint8_t>(engine::ram::side_e00_bytes, sides)[s] = p->option_byte(0x07).get();
        r.span<uint8_t>(engine::ram::five_control_bytes, sides)[s] = p->option_byte(0x08).get();
        r.span<uint8_t>(engine::ram::five_config_bytes, sides)[s] = p->option_byte(0x08).get();
        r.call(engine::fn::apply_button_config, s, config);
        // The remaining options are copied by a table of offset pairs, so a field missing from
        // that table is not restored.
        for (const control_field& f : control_fields) {
            side.byte(f.team) = p->option_byte(f.participant).get();
        }
    }
}

// Copies four bytes for each squad member from the competition record to the match record. It
// relies on index k meaning the same player in both.
void restore_player_conditions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_player_conditions);
    const uint8_t s = r.arg<uint8_t>();
    r.require_index(s, sides, "side");
    // The header's index must name a real team. A bye's 0xFF has no record, and in a knockout the
    // setup returns before it gets here.
    const competition_team_record rec = team(r, header(r).side_team(s));
    const team_record side = side_team(r, s);
    for (uint32_t k = 0; k < squad_members; k++) {
        const team_player player = side.member(k);
        // The byte order differs between the two records: 5 goes to 0x39, while 2, 3 and 4 go to
        // 0x3A, 0x3B and 0x3C.
        player.byte(0x39) = rec.player_byte(k, 5).get();
        player.byte(0x3A) = rec.player_byte(k, 2).get();
        player.byte(0x3B) = rec.player_byte(k, 3).get();
        player.byte(0x3C) = rec.player_byte(k, 4).get();
    }
}

// Turns a squad member number into the line-up position to store. Members outside the eleven are
// replaced by the team's default choice.
void resolve_designated_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_designated_player);
    const auto [player, s] = r.args<int8_t, uint8_t>();
    const team_record side = side_team(r, s);
    uint32_t c = fallback_position;
    // The search does not stop at a match, so a member listed twice resolves to the later
    // position. One who is not listed keeps position 10 and skips the default lookup below.
    for (uint32_t j = 0; j < squad_members; j++) {
        if (static_cast<int8_t>(side.order(j).get()) == player) {
            c = j;
        }
    }
    if (c >= line_up_players) {
        const uint32_t id = side.team_id();
        const uint8_t choice = r.span<uint8_t>(scene3d::ram::team_setup_entries + squad_entry_bytes * id,
                                               squad_entry_bytes)[default_choice_byte];
        // The default may itself lie outside the eleven: a lookup result of 17 is cut to 10, so
        // the stored position stays within 0 to 10 whichever path was taken.
        c = std::min(r.call<uint32_t>(scene3d::fn::find_default_squad_slot, id, uint32_t{choice}), fallback_position);
    }
    side.byte(0xE48) = static_cast<uint8_t>(c);
}

} // namespace

// The steps are registered one by one because the setup and replay routines reach them through
// r.call.
routine_table competition_match_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_match_from_competition_records),
        US_ROUTINE(pick_match_conditions),
        US_ROUTINE(apply_pairing_side_flags),
        US_ROUTINE(pick_venue),
        US_ROUTINE(load_squads_for_user_match),
        US_ROUTINE(prepare_lineups_for_match),
        US_ROUTINE(save_match_setup_record),
        US_ROUTINE(restore_match_setup_record),
        US_ROUTINE(replay_saved_match_setup),
        US_ROUTINE(reset_squad_order_identity),
        US_ROUTINE(restore_team_tactics_table),
        US_ROUTINE(restore_team_formation),
        US_ROUTINE(restore_team_slot_bytes),
        US_ROUTINE(restore_user_controls),
        US_ROUTINE(restore_player_conditions),
        US_ROUTINE(resolve_designated_player),
    };
    return {section, table};
}

} // namespace us::frontend
