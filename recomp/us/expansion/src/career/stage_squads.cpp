// The squads of a stage match (section 63): side 0 around the user's career player and the
// players of the career's role settings, the other places from generic templates by position
// group; side 1 from a template team of the stage kind, as a copy of side 0, or from the player
// database; then the level bytes, place numbers and bonuses, and players 16..21 emptied.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "stage_career.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Fills the 16 match places of both sides in a stage match and empties the rest of each squad. The
// routines call one another by routine id and share their state through rdram: the career record,
// the player records and, during one build, a taken byte per place. On side 0 the role players go
// in first and mark their places, a template fill then takes the unmarked ones, and levels,
// numbers and attribute boosts follow on the filled records. Side 1 picks one of three sources by
// stage number; the copying source reads side 0's records, so side 0 must be built before it.
constexpr uint32_t stage_squad_section = 63;

constexpr uint32_t name_offset = 0x18;
constexpr uint32_t level_offset = 0x38, stage_level_offset = 0x39, cleared_offset = 0x3A, cleared_bytes = 4;
constexpr uint32_t groups = 4;
constexpr uint32_t level_row_bytes = 16;
// The highest row number rather than a count: conditions are capped at 4, so rows 0..4 of the
// level table, five in all, can be read.
constexpr uint16_t condition_rows = 4;
constexpr uint8_t substitute_level = 12;
constexpr uint8_t side1_level = 4;
// Squad members 16..21, the ones emptied on each side, make six.
constexpr uint8_t side_member_count = 6;
constexpr uint32_t stage16 = 16;
constexpr uint32_t role_slot_user = 0, role_slot_8 = 8, role_slot_10 = 10;
constexpr uint32_t stage16_role_slots[] = {9, 10, 11, 12};
constexpr uint32_t role_slot_10_place = 11;
constexpr uint32_t place_mask = 0x1F;
constexpr int16_t other_stage_level = 6;
constexpr uint32_t stage_level_count = 17;
// The first generic template of each position group.
constexpr uint32_t generic_starts[groups] = {0, 2, 8, 14};
// Entries {kind, index} (two halfwords) of the stage-16 places, one list per position group.
constexpr uint32_t stage16_role_tables[groups] = {0x804F5DA0, 0x804F5DA8, 0x804F5DBC, 0x804F5DD4};

// The player data template of role slot r for its choice; 0 keeps the player data as it was.
struct role_template {
    uint8_t slot, choice;
    uint32_t at;
};
constexpr role_template role_templates[] = {
    {2, 5, 0x804F2ABC}, {2, 6, 0x804F2AF4}, {2, 7, 0x804F2B2C},
    {3, 1, 0x804F2BD4}, {3, 2, 0x804F2B64}, {3, 3, 0x804F2C0C}, {3, 4, 0x804F2B9C},
    {5, 5, 0x804F2C44}, {5, 6, 0x804F2CB4}, {5, 7, 0x804F2C7C},
    {6, 8, 0x804F2CEC}, {6, 9, 0x804F2D24}, {6, 10, 0x804F2D5C},
    {7, 5, 0x804F2D94}, {7, 6, 0x804F2DCC}, {7, 7, 0x804F2E04},
};
constexpr uint8_t role_slot_8_choices = 10;
// Role slots 9..16 take one template whatever the choice.
constexpr uint32_t fixed_role_templates[] = {0x804F34CC, 0x804F361C, 0x804F3A0C, 0x804F3EA4,
                                             0x804F45A4, 0x804F49CC, 0x804F4B8C, 0x804F4E9C};
constexpr uint32_t first_fixed_role_slot = 9;
// The template teams of stage kinds 9..16 (16 players each); other kinds take the last entry.
constexpr uint32_t template_teams[] = {0x804F329C, 0x804F361C, 0x804F399C, 0x804F3D1C, 0x804F441C,
                                       0x804F479C, 0x804F4B1C, 0x804F4E9C, 0x804F409C};
constexpr int32_t first_template_team_kind = 9;

void copy_player_data(const routine& r, uint32_t to, uint32_t from) {
    const mem_span<uint8_t> out = r.span<uint8_t>(to, player_data::size);
    const mem_span<uint8_t> in = r.span<uint8_t>(from, player_data::size);
    for (uint32_t i = 0; i < player_data::size; i++) {
        out[i] = in[i];
    }
}

// Writes the player data for one role slot. The user's slot is built from the career; the others
// copy a template found by one of three rules: an array indexed by choice, a fixed address per
// slot, or a search on slot and choice. Slot 3 with choice 4 copies from 0x804F2B9C, while slot 12
// copies from 0x804F3EA4 whatever its choice.
void func_804B8CF8_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B8CF8_ovl_53AAB0);
    const auto [player, slot] = r.args<uint32_t, uint32_t>();
    if (slot == role_slot_user) {
        r.call(fn::build_career_player_data, player, uint32_t{0});
        return;
    }
    const uint8_t choice = stage_career(r).role(slot);
    uint32_t from = 0;
    if (slot == role_slot_8) {
        // Choices count from 1, so choice 1 is the first template and choice 10 the last. Choice 0
        // or anything above 10 copies nothing.
        from = choice >= 1 && choice <= role_slot_8_choices ? ram::player_templates + player_data::size * (choice - 1u) : 0;
    } else if (slot >= first_fixed_role_slot && slot < first_fixed_role_slot + std::size(fixed_role_templates)) {
        from = fixed_role_templates[slot - first_fixed_role_slot];
    } else {
        for (const role_template& t : role_templates) {
            if (t.slot == slot && t.choice == choice) {
                from = t.at;
            }
        }
    }
    // Without a matching template the record keeps what it held; the caller still sets the name
    // and the appearance.
    if (from != 0) {
        copy_player_data(r, player, from);
    }
}

// Puts the player of one role slot on a side and returns the place used. The caller owns the taken
// bytes and passes the same ones for a whole build, so the order of calls decides who gets a
// contested place.
void fill_squad_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_squad_slot);
    const auto [side, taken_at, slot] = r.args<uint32_t, uint32_t, uint32_t>();
    const stage_career_view c = stage_career(r);
    uint32_t n = r.call<uint32_t>(fn::find_formation_slot, side, uint32_t{c.role(slot)}, taken_at);
    // This place replaces the answer of the search, but it still goes through the taken check
    // below.
    if (slot == role_slot_10 && c.role_setting(role_slot_user) == 0) {
        n = role_slot_10_place;
    }
    const mem_span<uint8_t> taken = r.span<uint8_t>(taken_at, stage_squad_places);
    // The slot search answers place 0 when nothing fits, taken or not: a place already filled
    // keeps its player and this one goes to the first free place.
    if (taken[n] != 0) {
        // With places 0, 1 and 2 taken and an answer of 0, the player goes to place 3. If all 16
        // were taken, the answer would stand and its player be replaced.
        for (uint32_t free = 0; free < stage_squad_places; free++) {
            if (taken[free] == 0) {
                n = free;
                break;
            }
        }
    }
    // Marked so that later role players and the template fill leave this place alone.
    taken[n] = 1;
    const uint32_t p = side_player(r, side, n).addr();
    r.call(fn::func_804B8CF8_ovl_53AAB0, p, slot);
    // The name lies inside the player data, so it has to be written after the template copy, which
    // would otherwise overwrite it.
    r.call(fn::set_player_name_by_choice, p + name_offset, slot);
    r.call(fn::set_default_appearance, p);
    r.ret(n);
}

// The position group of side 0's place n: by the formation on the pitch, by the substitute
// table on the bench.
uint32_t place_group(const routine& r, uint32_t n) {
    if (n >= pitch_slots) {
        // The substitute table is indexed by the place number itself, not by the position on the
        // bench.
        return r.span<uint8_t>(ram::substitute_groups + n, 1)[0];
    }
    return r.call<uint32_t>(fn::formation_slot_group, uint32_t{r.at(us::ram::team_records, 0).formation_index()}, n) &
           0xFF;
}

// The kind and index only select the name and appearance; the data comes from the address given,
// so callers must pass a matching pair.
void fill_from_template(const routine& r, uint32_t player, uint32_t from, int32_t kind, int32_t index) {
    copy_player_data(r, player, from);
    r.call(fn::set_player_name, player + name_offset, kind, index);
    r.call(fn::set_player_appearance, player, kind, index);
}

// Gives each untaken place the next unused template of its position group. The taken bytes are
// read but not updated, so this must run after the last role player is placed.
void fill_remaining_side0_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_remaining_side0_players);
    const mem_span<uint8_t> taken = r.span<uint8_t>(r.arg<uint32_t>(), stage_squad_places);
    uint32_t next[groups];
    std::copy(std::begin(generic_starts), std::end(generic_starts), next);
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        if (taken[n] != 0) {
            continue;
        }
        const uint32_t group = place_group(r, n);
        // Each group counts on from its own start: the first free place of group 1 gets template
        // 2, the second template 3. A group outside 0..3 gets template 0 and advances no counter.
        const uint32_t k = group < groups ? next[group]++ : 0;
        fill_from_template(r, side_player(r, 0, n).addr(), ram::generic_player_templates + player_data::size * k, 0,
                           static_cast<int32_t>(k));
    }
}

void fill_side0_for_stage16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_side0_for_stage16);
    const mem_span<uint8_t> taken = r.span<uint8_t>(r.arg<uint32_t>(), stage_squad_places);
    uint32_t next[groups] = {};
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        if (taken[n] != 0) {
            continue;
        }
        const uint32_t group = place_group(r, n);
        int32_t kind = 0, index = 0;
        if (group < groups) {
            // The counter steps through the group's list in 4-byte entries, so the third free
            // place of group 2 reads at 0x804F5DBC + 8.
            const mem_span<uint16_t> entry = r.span<uint16_t>(stage16_role_tables[group] + 4 * next[group]++, 2);
            kind = entry[0] & 0xFF;
            // Only the low bytes count, and the index is taken as signed, as the address routine
            // expects. A group outside the four keeps kind 0 and index 0, which selects player 0
            // of the last template team.
            index = static_cast<int8_t>(entry[1] & 0xFF);
        }
        fill_from_template(r, side_player(r, 0, n).addr(),
                           r.call<uint32_t>(fn::func_804BA590_ovl_53AAB0, kind, index), kind, index);
    }
}

void get_stage_level_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stage_level_bonus);
    const int16_t stage = stage_career(r).stage();
    // The sign is tested first because a negative stage has no table entry. Stages 0..16 read the
    // table; anything else answers 6.
    if (stage < 0 || static_cast<uint32_t>(stage) >= stage_level_count) {
        r.ret(int32_t{other_stage_level});
        return;
    }
    r.ret(r.span<uint32_t>(ram::stage_levels + 4u * static_cast<uint32_t>(stage), 1)[0].get());
}

// Bytes +0x3A..+0x3D cleared and the stage level byte: the stage's value on the pitch, 12 on
// the bench.
void set_stage_levels(const routine& r, const team_player& p, uint32_t n) {
    for (uint32_t i = 0; i < cleared_bytes; i++) {
        p.byte(cleared_offset + i) = 0;
    }
    p.byte(stage_level_offset) =
        n < pitch_slots ? static_cast<uint8_t>(r.call<uint32_t>(fn::get_stage_level_bonus)) : substitute_level;
}

// Takes each place's level from a table row chosen by the career's condition, rotated by the
// career's level offset, then gives the user's player a level of his own.
void set_side0_player_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side0_player_levels);
    const uint32_t user = r.arg<uint32_t>();
    const stage_career_view c = stage_career(r);
    const uint16_t condition = c.condition();
    const uint32_t m = condition > condition_rows ? condition_rows : condition;
    const uint32_t offset = c.level_offset();
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        const team_player p = side_player(r, 0, n);
        set_stage_levels(r, p, n);
        uint32_t l = n + offset;
        // Wraps around the 16-byte row. Place 10 with offset 9 gives 19, so column 3; in row 2
        // that is byte 35 of the table. One subtraction is enough only while the offset is at most
        // 16.
        l -= l >= level_row_bytes ? level_row_bytes : 0;
        p.byte(level_offset) = r.span<uint8_t>(ram::squad_levels + level_row_bytes * m + l, 1)[0];
    }
    // Must follow the loop, which has already written a table value for this place. The user's
    // level is the capped condition itself, so condition 7 gives 4.
    side_player(r, 0, user & 0xFF).byte(level_offset) = static_cast<uint8_t>(m);
}

void number_side0_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_side0_players);
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        // Numbers run from 1 to 16 in place order, which the five-bit mask leaves unchanged.
        side_player(r, 0, n).data().half_0a() = static_cast<uint16_t>((n + 1) & place_mask);
    }
}

// Players 16..21 of a side carry the stage team's id and are emptied through their line-up
// entries; the side then counts six such players.
void empty_spare_players(const routine& r, uint32_t side) {
    for (uint32_t n = stage_squad_places; n < squad_members; n++) {
        side_player(r, side, n).data().team_byte() = stage_match_team_id;
        r.call(engine::fn::clear_lineup_player, side, n);
    }
    r.call(engine::fn::set_indexed_flag_byte, side, uint32_t{side_member_count});
    r.span<uint8_t>(frontend::shared::ram::special_member_counts + side, 1)[0] = side_member_count;
}

// The taken flags of one squad build, one byte per place, on the caller's stack and all clear.
struct taken_places {
    explicit taken_places(const routine& r) : frame(r, stage_squad_places), at(frame.local(0)) {
        const mem_span<uint8_t> flags = r.span<uint8_t>(at, stage_squad_places);
        for (uint32_t n = 0; n < stage_squad_places; n++) {
            flags[n] = 0;
        }
    }
    // Declared before the address because members are initialised in declaration order and the
    // address is taken from the frame. The address is usable only while this object lives.
    const stack_frame frame;
    const uint32_t at;
};

// Builds side 0 from the role players outward. The user goes first, while every place is free, and
// the other roles follow in a fixed order before templates fill the gaps.
void build_side0_squad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_side0_squad);
    const stage_career_view c = stage_career(r);
    const taken_places places(r);
    const uint32_t taken_at = places.at;
    const auto fill = [&r, taken_at](uint32_t slot) {
        return r.call<uint32_t>(fn::fill_squad_slot, 0u, taken_at, slot);
    };
    const uint32_t user = fill(role_slot_user);
    engine::ram::slot_list_front_value(rdram) = static_cast<int8_t>(user);
    const team_record team = r.at(us::ram::team_records, 0);
    if (c.stage() == static_cast<int16_t>(stage16)) {
        for (const uint32_t slot : stage16_role_slots) {
            fill(slot);
        }
        r.call(fn::fill_side0_for_stage16, taken_at);
        team.designated_slot_4() = static_cast<uint8_t>(user);
    } else {
        // When both settings are equal, slot 8 adds no player of its own and the place is left to
        // the later fills.
        if (c.role_setting(role_slot_user) != c.role_setting(role_slot_8)) {
            fill(role_slot_8);
        }
        const uint32_t r2 = fill(2);
        const uint32_t r3 = fill(3);
        // An unused slot 5 counts as place 0, so rule 0 then designates whoever stands there.
        const uint32_t r5 = c.role_used(5) == 1 ? fill(5) : 0;
        if (c.role_used(6) == 1) {
            fill(6);
        }
        if (c.role_used(7) == 1) {
            fill(7);
        }
        r.call(fn::fill_remaining_side0_players, taken_at);
        // The rule is an index: 0 gives slot 5's place, 1 the user's, 2 slot 2's and 3 slot 3's. A
        // rule of 4 or more leaves the team record as it was.
        const uint32_t designated[] = {r5, user, r2, r3};
        const uint16_t rule = c.designated_rule();
        if (rule < std::size(designated)) {
            team.designated_slot_4() = static_cast<uint8_t>(designated[rule]);
        }
    }
    r.call(fn::set_side0_player_levels, user);
    r.call(fn::number_side0_players);
    r.call(fn::boost_side0_attributes, user);
    empty_spare_players(r, 0);
}

// Copies the finished records, so side 1 also takes over the place numbers and any boosts already
// in side 0's player data. Only the names are redone, by place.
void copy_side0_players_to_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_side0_players_to_side1);
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        const uint32_t to = side_player(r, 1, n).addr();
        copy_player_data(r, to, side_player(r, 0, n).addr());
        r.call(fn::rename_copied_player, to + name_offset, n);
    }
}

void fill_side1_from_record_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_side1_from_record_team);
    const int32_t kind = static_cast<uint8_t>(stage_career(r).stage_kind() & 0xFF);
    // Index 0 gives the team's first player, and place n then takes the record n further on. Kind
    // 11 starts at 0x804F399C; a kind outside 9..16 uses the last template team.
    const uint32_t base = r.call<uint32_t>(fn::func_804BA590_ovl_53AAB0, kind, int32_t{0});
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        fill_from_template(r, side_player(r, 1, n).addr(), base + player_data::size * n, kind, static_cast<int32_t>(n));
    }
    r.call(fn::boost_side1_attributes);
}

void fill_side1_from_database(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_side1_from_database);
    const stage_career_view c = stage_career(r);
    const taken_places places(r);
    const uint32_t taken_at = places.at;
    const uint32_t kind = static_cast<uint8_t>(c.stage_kind() & 0xFF);
    const uint32_t team = r.call<uint32_t>(fn::func_80417F28_ovl_519050, uint32_t{c.choice_byte(kind)}) & 0xFF;
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        // Teams are stored 22 players apart and only the first 16 are used: team 3 supplies
        // database entries 66..81. The taken bytes stay clear during this copy.
        copy_player_data(r, side_player(r, 1, n).addr(), r.at(us::ram::player_database, squad_members * team + n).addr());
    }
    // The stage kind's special player takes one place.
    const uint32_t n = r.call<uint32_t>(fn::fill_squad_slot, 1u, taken_at, kind);
    // Only the special player gets the bonus; the other 15 keep their database attributes.
    r.call(fn::add_to_player_attributes, side_player(r, 1, n).addr(), int32_t{r.call<int16_t>(fn::compute_side1_bonus)});
}

void build_side1_squad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_side1_squad);
    const int16_t stage = stage_career(r).stage();
    // Stages 0..2 mirror side 0 and stage 16 uses the database. All others, negative ones
    // included, use a template team.
    if (stage >= 0 && stage <= 2) {
        r.call(fn::copy_side0_players_to_side1);
    } else if (stage == static_cast<int16_t>(stage16)) {
        r.call(fn::fill_side1_from_database);
    } else {
        r.call(fn::fill_side1_from_record_team);
    }
    // Levels are written after the players whatever their source, so the three fills need not set
    // them. Every place gets level 4, unlike side 0's table values.
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        const team_player p = side_player(r, 1, n);
        set_stage_levels(r, p, n);
        p.byte(level_offset) = side1_level;
    }
    empty_spare_players(r, 1);
}

// Returns the address of one player in the template team of a stage kind. Kind 10 with index 3 is
// 0x804F361C plus three records.
void func_804BA590_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804BA590_ovl_53AAB0);
    const auto [kind, index] = r.args<int32_t, int8_t>();
    // The last array entry is the fallback and is left out of the range, so only kinds 9..16 are
    // listed.
    const bool listed = kind >= first_template_team_kind &&
                        kind < first_template_team_kind + static_cast<int32_t>(std::size(template_teams)) - 1;
    const uint32_t base = template_teams[listed ? kind - first_template_team_kind : std::size(template_teams) - 1];
    // The index is signed, so the offset is computed as a signed number before being added to the
    // unsigned address.
    r.ret(base + static_cast<uint32_t>(static_cast<int32_t>(player_data::size) * index));
}

} // namespace

// Lists the routines of this section that are called by id. The small helpers that take a routine
// object are plain C++ calls and have no entry.
routine_table stage_squad_routines() {
    // Static storage keeps the entries in existence after this function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_side0_squad),
        US_ROUTINE(fill_remaining_side0_players),
        US_ROUTINE(fill_side0_for_stage16),
        US_ROUTINE(set_side0_player_levels),
        US_ROUTINE(get_stage_level_bonus),
        US_ROUTINE(number_side0_players),
        US_ROUTINE(build_side1_squad),
        US_ROUTINE(copy_side0_players_to_side1),
        US_ROUTINE(fill_side1_from_record_team),
        US_ROUTINE(fill_side1_from_database),
        US_ROUTINE(fill_squad_slot),
        US_ROUTINE(func_804B8CF8_ovl_53AAB0),
        US_ROUTINE(func_804BA590_ovl_53AAB0),
    };
    return {stage_squad_section, table};
}

} // namespace us::expansion
