// Small sprites of teams and players on the competition, squad and line-up screens: digits of
// dates and scores, emblems, position badges, markers that tell the user's team from the others,
// and player names as text, with the team-table accessors they use.
#include "us_frontend/routines.hpp"

#include <array>
#include <tuple>

#include "library_shared.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr uint16_t symbol_group = 51;
constexpr uint16_t emblem_group = 10;
constexpr uint16_t database_emblem_group = 145;
constexpr uint16_t special_emblem_group_1 = 26;
constexpr uint16_t special_emblem_group_2 = 27;
constexpr uint16_t badge_group = 29;
// Digit d is entry 80 + d of the symbol group, so 7 is entry 87.
constexpr uint32_t digit_entries = 80;
// Start of the nine badges in the symbol group. set_position_badge_29 uses badge_group instead,
// where the badges start at entry 0.
constexpr uint32_t badge_entries = 144;
constexpr uint8_t no_team = 255;
// Emblem images of teams from here on come from a record. This is lower than first_special_team,
// the limit set_side_presentation_bytes tests, so teams 103 to 105 are treated differently by the
// two.
constexpr uint8_t first_record_team = 103;
// show_player_position_badge hides its sprite for a team or a player index above these limits; the
// limits themselves are still shown.
constexpr uint8_t last_player_team = 114;
constexpr uint8_t last_player_index = 22;
// Distance from the start of a player's data to the name text within it.
constexpr uint32_t name_text_offset = 24;
// The list search's answer for a team that has no alternative names.
constexpr uint8_t no_name_entry = 255;

void symbol(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(engine::fn::set_sprite_image, sprite, symbol_group, static_cast<uint16_t>(entry));
}
// Sets the state both ways, so a sprite hidden for one value is shown again for the next.
void set_visible(const routine& r, uint32_t sprite, bool visible) {
    r.view<sprite_record>(sprite).draw_state() = visible ? draw_state_sprite : draw_state_hidden;
}

// Digits.

void make_date_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_date_digits);
    const int16_t key = r.arg<int16_t>();
    const mem_span<int8_t> e = r.span<int8_t>(r.call(engine::fn::get_mode_entry, key), 2);
    // The first two numbers are the bytes of the mode entry; the third is the key itself, taken as
    // unsigned.
    const int32_t numbers[3] = {e[0], e[1], static_cast<uint16_t>(key)};
    // One fixed buffer serves every call, so the digits hold only until the next call.
    // show_date_digits reads them straight after its own.
    const mem_span<uint8_t> digits = r.span<uint8_t>(ram::digit_buffer, 6);
    for (uint32_t j = 0; j < 3; j++) {
        // Tens go to even positions and units to odd ones. An entry with bytes 4 and 12 and a key
        // of 7 gives 0, 4, 1, 2, 0, 7.
        digits[2 * j] = static_cast<uint8_t>(r.div(numbers[j], 10));
        digits[2 * j + 1] = static_cast<uint8_t>(r.rem(numbers[j], 10));
    }
    r.ret(ram::digit_buffer);
}

// Each pair of sprites shows a number: the tens only when not 0.
void show_date_digits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_date_digits);
    const auto [key, first, second, third] = r.args<int16_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<uint8_t> digits = r.span<uint8_t>(r.call(fn::make_date_digits, key), 6);
    const uint32_t pairs[3] = {first, second, third};
    for (uint32_t j = 0; j < 3; j++) {
        // Each argument is the address of two sprite addresses, the tens sprite first.
        const mem_span<uint32_t> sprites = r.span<uint32_t>(pairs[j], 2);
        const uint8_t tens = digits[2 * j];
        // The number 9 hides the tens sprite and sets entry 89 on the units sprite; 20 shows
        // entries 82 and 80.
        set_visible(r, sprites[0], tens != 0);
        if (tens != 0) {
            symbol(r, sprites[0], digit_entries + tens);
        }
        // The units digit is set even when it is 0, and this sprite's visibility is left as it
        // was.
        symbol(r, sprites[1], digit_entries + digits[2 * j + 1]);
    }
}

// The index is counted from the base, so index 3 with base 45 is entry 48. The four routines below
// differ only in that base.
void symbol_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t base) {
    const routine r(rdram, ctx, id);
    const auto [sprite, index] = r.args<uint32_t, uint8_t>();
    symbol(r, sprite, base + index);
}
void set_symbol_image_45(uint8_t* rdram, recomp_context* ctx) { symbol_image(rdram, ctx, fn::set_symbol_image_45, 45); }
void set_symbol_image_60(uint8_t* rdram, recomp_context* ctx) { symbol_image(rdram, ctx, fn::set_symbol_image_60, 60); }
void set_symbol_image_32(uint8_t* rdram, recomp_context* ctx) { symbol_image(rdram, ctx, fn::set_symbol_image_32, 32); }
void set_digit_image_entry(uint8_t* rdram, recomp_context* ctx) { symbol_image(rdram, ctx, fn::set_digit_image_entry, digit_entries); }

// Teams.

void get_competition_byte_beb6(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::get_competition_byte_beb6).ret(engine::ram::mode6_sub_kind(rdram).get());
}
void match_one_of_two(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_one_of_two);
    const auto [v, a, b] = r.args<uint8_t, uint8_t, uint8_t>();
    // The first candidate wins: when a and b are equal and match v, the result is 2.
    r.ret(v == a ? 2 : v == b ? 1 : 0);
}
// Only participant record 0 is the user's.
void get_user_team_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_user_team_code);
    const uint8_t team = r.arg<uint8_t>();
    // The first byte of the participant records, taken as signed, is the argument of the lookup
    // that returns the user's team.
    const uint8_t user = r.call<uint8_t>(engine::fn::get_434_record_byte0,
                                         static_cast<int8_t>(load<uint8_t>(rdram, ram::participant_records.addr)));
    // Here 0 means the user's team and 4 any other. set_user_team_marker tests for 0, and
    // set_user_team_colours uses the number itself as a colour value.
    r.ret(team == user ? 0 : 4);
}
void set_user_team_colours(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_user_team_colours);
    const auto [s, team] = r.args<sprite_record, uint8_t>();
    const uint8_t c = r.call<uint8_t>(fn::get_user_team_code, team);
    s.red() = 255;
    // The code doubles as the green and blue parts: the user's team gets 255, 0, 0 and the others
    // 255, 4, 4.
    s.green() = c;
    s.blue() = c;
}
void set_user_team_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_user_team_marker);
    const auto [s, team, variant] = r.args<sprite_record, uint8_t, uint8_t>();
    // Leaves before the team comparison, and the sprite keeps its old image and palette while
    // hidden.
    if (team == no_team) {
        s.draw_state() = draw_state_hidden;
        return;
    }
    const bool user = r.call(fn::get_user_team_code, team) == 0;
    // Entries 6 and 7 are for the user's team, 4 and 5 for the others. Any variant other than 0
    // takes the second of the two.
    symbol(r, s.addr(), (user ? 6u : 4u) + (variant == 0 ? 0u : 1u));
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{49}, static_cast<uint16_t>(user ? 37 : 36));
    // Makes the sprite visible again after an earlier call with no_team.
    s.draw_state() = draw_state_sprite;
}

// A member takes two bytes, the player's team and then the index within that team, so member 3
// starts 6 bytes into its squad's part of the table.
uint32_t squad_member_address(uint8_t team, uint8_t member) {
    return ram::squad_table.addr + ram::squad_table_team_bytes * team + 2u * member;
}
void get_squad_member_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_member_address);
    const auto [team, member] = r.args<uint8_t, uint8_t>();
    r.ret(squad_member_address(team, member));
}
// The argument which picks the byte of the member's pair: 0 for the team, 1 for the index.
void squad_member_byte(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t which) {
    const routine r(rdram, ctx, id);
    const auto [team, member] = r.args<uint8_t, uint8_t>();
    r.ret(r.span<uint8_t>(squad_member_address(team, member) + which, 1)[0].get());
}
void get_squad_member_team(uint8_t* rdram, recomp_context* ctx) { squad_member_byte(rdram, ctx, fn::get_squad_member_team, 0); }
void get_squad_member_index(uint8_t* rdram, recomp_context* ctx) { squad_member_byte(rdram, ctx, fn::get_squad_member_index, 1); }

// The index by which the emblem tables are read. The lookups in this file go through it rather
// than using the team number directly.
uint32_t team_table_index(const routine& r, uint8_t team) {
    return r.span<uint8_t>(frontend::ram::team_emblem_indices + team, 1)[0];
}
void get_team_emblem_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_emblem_index);
    // Two table reads: team to index, then index to the image within the emblem group.
    r.ret(r.span<uint8_t>(frontend::ram::emblem_images + team_table_index(r, r.arg<uint8_t>()), 1)[0].get());
}
void set_sprite_image_group10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_image_group10);
    const auto [sprite, team] = r.args<uint32_t, uint8_t>();
    r.call(engine::fn::set_sprite_image, sprite, emblem_group, r.call<uint16_t>(fn::get_team_emblem_index, team));
}

// Teams 103-105 fall on the 78 bytes before the special teams' records.
uint32_t special_record(uint32_t side, uint8_t team) {
    // The distance is worked out as a signed number because it may be negative: team 103 is three
    // records of 26 bytes, 78 bytes, before the first one.
    return static_cast<uint32_t>(static_cast<int32_t>(ram::special_team_records + ram::special_team_side_bytes * side) +
                                 static_cast<int32_t>(ram::special_team_record_bytes) * (team - first_special_team));
}

void set_side_presentation_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_presentation_bytes);
    const auto [side, team] = r.args<uint8_t, uint8_t>();
    const mem_ref<uint8_t> placement = r.span<uint8_t>(frontend::ram::presentation_bytes + side, 1)[0];
    // The same place as pair 0 of this side in the layout that write_pair in the team presentation
    // code uses: two placement bytes, then two bytes per side.
    const mem_span<uint8_t> pair = r.span<uint8_t>(frontend::ram::presentation_bytes + 2 + 2u * side, 2);
    if (team < first_special_team) {
        // A database team has no placement value, so 0 replaces whatever the previous team left
        // here.
        placement = 0;
        // The same number as emblem_group, which fits the index from get_team_emblem_index on the
        // next line.
        pair[0] = 10;
        pair[1] = r.call<uint8_t>(fn::get_team_emblem_index, team);
        return;
    }
    const mem_span<uint8_t> rec = r.span<uint8_t>(special_record(side, team), 3);
    placement = rec[0].get();
    // The record stores the index before the group, so bytes 1 and 2 change places on the way into
    // the pair.
    pair[0] = rec[2].get();
    pair[1] = rec[1].get();
}

// Shared by the four routines below, which differ only in the table. Images 1 and 2 come from
// tables 1 and 0, their palettes from tables 3 and 2.
void emblem_lookup(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table) {
    const routine r(rdram, ctx, id);
    r.ret(r.span<uint8_t>(table + team_table_index(r, r.arg<uint8_t>()), 1)[0].get());
}
void get_emblem_image_1_index(uint8_t* rdram, recomp_context* ctx) {
    emblem_lookup(rdram, ctx, fn::get_emblem_image_1_index, ram::emblem_table_1);
}
void get_emblem_image_2_index(uint8_t* rdram, recomp_context* ctx) {
    emblem_lookup(rdram, ctx, fn::get_emblem_image_2_index, ram::emblem_table_0);
}
void get_emblem_palette_1_code(uint8_t* rdram, recomp_context* ctx) {
    emblem_lookup(rdram, ctx, fn::get_emblem_palette_1_code, ram::emblem_table_3);
}
void get_emblem_palette_2_code(uint8_t* rdram, recomp_context* ctx) {
    emblem_lookup(rdram, ctx, fn::get_emblem_palette_2_code, ram::emblem_table_2);
}

// What differs between the two emblems of a team: two routines for teams below 103, and a group
// with two byte offsets for the rest. Exactly one of these halves is used per call.
struct emblem_source {
    fn_addr image, palette;   // the database tables' lookups
    uint16_t special_group;   // the special record's image group
    // Offsets within the special record. The reader takes 7 bytes, so they must not exceed 6.
    uint32_t image_byte, palette_byte;
};
void emblem_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const emblem_source& e) {
    const routine r(rdram, ctx, id);
    const auto [sprite, team] = r.args<uint32_t, uint8_t>();
    uint16_t group = database_emblem_group;
    uint16_t index = 0;
    uint16_t code = 0;
    if (team < first_record_team) {
        index = r.call<uint8_t>(e.image, team);
        code = r.call<uint8_t>(e.palette, team);
    } else {
        // Side 0's records are used whatever side the sprite belongs to, since the routine is
        // given no side. Teams 103 to 105 reach the bytes in front of them.
        const mem_span<uint8_t> rec = r.span<uint8_t>(special_record(0, team), 7);
        group = e.special_group;
        index = rec[e.image_byte];
        code = rec[e.palette_byte];
    }
    // Both branches end here with group, index and code set, so image and palette are replaced
    // together.
    r.call(engine::fn::set_sprite_image, sprite, group, index);
    r.call(gfx2d::fn::set_sprite_palette, sprite, uint16_t{1}, code);
}
void set_emblem_image_1(uint8_t* rdram, recomp_context* ctx) {
    // Bytes 5 and 6 with the first special group match what special_emblems writes into pairs 2
    // and 3; the second emblem's bytes 3 and 4 match pairs 4 and 5.
    emblem_image(rdram, ctx, fn::set_emblem_image_1,
                 {fn::get_emblem_image_1_index, fn::get_emblem_palette_1_code, special_emblem_group_1, 5, 6});
}
void set_emblem_image_2(uint8_t* rdram, recomp_context* ctx) {
    emblem_image(rdram, ctx, fn::set_emblem_image_2,
                 {fn::get_emblem_image_2_index, fn::get_emblem_palette_2_code, special_emblem_group_2, 3, 4});
}

// Players.

void get_player_data_by_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_data_by_bytes);
    // Both arguments are taken as unsigned bytes before they are handed on; the result is returned
    // unchanged.
    const auto [team, index] = r.args<uint8_t, uint8_t>();
    r.ret(r.call(engine::fn::get_player_data, team, index));
}
void store_edit_team_player_swapped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_edit_team_player_swapped);
    const auto [a0, a1] = r.args<uint32_t, uint32_t>();
    // The second argument goes first and is cut to a byte; the first argument follows as a full
    // word.
    r.ret(r.call(engine::fn::store_edit_team_player, static_cast<uint8_t>(a1), a0));
}

// Position bits 1, 9, 2, 10, 6, 14, 4, 8, 12 are badges 0-8; other values keep the image.
int32_t badge_of(uint8_t bits) {
    static constexpr std::array<uint8_t, 9> order = {1, 9, 2, 10, 6, 14, 4, 8, 12};
    // The position in the array is the badge number: bits 10 give badge 3, while bits 0 or 5 are
    // not listed and give -1.
    for (uint32_t k = 0; k < order.size(); k++) {
        if (order[k] == bits) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}
// Palette, draw mode and opacity common to both badge routines. They call it before looking at the
// player, so it applies even when the image is kept.
void badge_look(const routine& r, const sprite_record& s) {
    r.call(gfx2d::fn::point_sprite_palette, s.addr(), uint16_t{32}, uint16_t{208});
    r.call(frontend::fn::set_draw_mode_bits, s.addr(), 0u, 0u, 2u, 0u, 0u);
    s.alpha() = 200;
}

// The game reads the position of an empty edit-team slot at address 0x33; without a record the
// badge keeps its image, as for an unknown position.
void set_position_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_position_badge);
    const auto [s, player] = r.args<sprite_record, uint32_t>();
    badge_look(r, s);
    if (player == 0) {
        return;
    }
    // The whole value of the flags must match an entry of the list; this is not a test of single
    // bits.
    const int32_t k = badge_of(r.view<player_data>(player).position_flags());
    if (k >= 0) {
        symbol(r, s.addr(), badge_entries + static_cast<uint32_t>(k));
    }
}
void set_player_position_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_position_badge);
    const auto [sprite, team, index] = r.args<uint32_t, uint8_t, uint8_t>();
    // The result is passed on without a test, because set_position_badge itself handles a player
    // address of 0.
    r.call(fn::set_position_badge, sprite, r.call(engine::fn::get_player_data, team, index));
}
void set_position_badge_29(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_position_badge_29);
    const auto [s, player] = r.args<sprite_record, uint32_t>();
    badge_look(r, s);
    // Without a player the badge is that of bits 14, which is number 5 in the list, so here the
    // image does change. set_position_badge keeps the old one in that case.
    const uint8_t bits = player == 0 ? 14 : r.view<player_data>(player).position_flags().get();
    const int32_t k = badge_of(bits);
    if (k >= 0) {
        // Badge k is entry k of this group, without the offset of 144 used in the symbol group.
        r.call(engine::fn::set_sprite_image, s.addr(), badge_group, static_cast<uint16_t>(k));
    }
    // Shown even when the position is unknown and the image was kept.
    s.draw_state() = draw_state_sprite;
}
void show_player_position_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_player_position_badge);
    const auto [sprite, team, index] = r.args<uint32_t, uint8_t, uint8_t>();
    const uint32_t d = r.call(engine::fn::get_player_data, team, index);
    // The limits are tested after the fetch, so data found for a team above 114 or an index above
    // 22 is not shown either. The test for 0 also protects the read of the team byte below.
    if (d == 0 || team > last_player_team || index > last_player_index) {
        set_visible(r, sprite, false);
        return;
    }
    const bool special = is_special_team(r.view<player_data>(d).team_byte());
    // Passing 0 gives a special-team player the badge of bits 14 instead of one for the player's
    // own position.
    r.call(fn::set_position_badge_29, sprite, special ? 0u : d);
}

// The alternative name of a team in the name list, or the player's own name text.
uint32_t alternative_name(const routine& r, uint8_t team, uint8_t index) {
    // The search turns the team into its position in the list, and that position selects the
    // team's block of names.
    const uint8_t entry = r.call<uint8_t>(engine::fn::find_byte_in_list_800d1380, team);
    if (entry == no_name_entry) {
        // Zero means the team has no alternative names. Both callers then use the text in the
        // player's own data.
        return 0;
    }
    // Names are 8 bytes apart within the team's block, so index 3 starts 24 bytes in.
    return ram::edited_name_table + ram::alternative_name_record_bytes * entry + 8u * index;
}

void show_player_name_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_player_name_text);
    const auto [holder, x, y, team, index, style] = r.args<sprite_record, int16_t, int16_t, uint8_t, uint8_t, uint8_t>();
    // The sprite passed in only holds the text: the element to fill is found through its motion
    // record.
    const uint32_t element = held_chain(r, holder.motion_record());
    const gfx2d_element e = r.view<gfx2d_element>(element);
    // Tried first, so the player's data is fetched only when there is no alternative name.
    uint32_t source = alternative_name(r, team, index);
    if (source == 0) {
        const uint32_t d = r.call(engine::fn::get_player_data, team, index);
        if (d == 0) {
            // With neither kind of name the element is hidden, and its old text is not touched.
            e.draw_state() = draw_state_hidden;
            return;
        }
        source = d + name_text_offset;
    }
    // The text address is passed twice, as the second and third arguments.
    r.call(scene3d::fn::init_element_from_entry, element, source, source, x, y, style);
    // Shows an element that an earlier call without a name had hidden.
    e.draw_state() = draw_state_element;
}

void set_player_name_source(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_name_source);
    const uint32_t record = r.arg<uint32_t>();
    const mem_span<uint32_t> words = r.span<uint32_t>(record, 5);
    // Word 2 of the record must already hold the address of a player's data, as the team and index
    // are read from it at once.
    const player_data d = r.view<player_data>(words[2]);
    // Team and index come from the player's own data, so the record needs no fields for them.
    const uint32_t source = alternative_name(r, d.team_byte(), d.byte(0x35));
    // Word 4 receives the address of the text; the characters themselves are not copied.
    words[4] = source != 0 ? source : d.addr() + name_text_offset;
}

// A digit sprite of three numbers, its kind in the motion record's parameter: even kinds the
// tens, odd kinds the units.
void set_calendar_digit_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_calendar_digit_sprite);
    const auto [s, a, b, c] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    const uint16_t kind = r.span<uint16_t>(s.motion_record() + 0x20, 1)[0];
    // Three numbers with two digits each make kinds 0 to 5. Any other sprite is left exactly as it
    // is.
    if (kind >= 6) {
        return;
    }
    const uint8_t numbers[3] = {a, b, c};
    // Kinds 0 and 1 belong to a, 2 and 3 to b, 4 and 5 to c; kind 3, for example, is the units
    // digit of b.
    const uint8_t n = numbers[kind / 2];
    if (kind % 2 == 0) {
        // Below 10 there is no tens digit, so the sprite is hidden and keeps its old image.
        set_visible(r, s.addr(), n >= 10);
        if (n >= 10) {
            symbol(r, s.addr(), digit_entries + n / 10);
        }
        return;
    }
    if (kind == 5) {
        const uint8_t category = r.call<uint8_t>(engine::fn::get_mode_category);
        // In these two categories the last digit is either a 1 or nothing: it is shown when c is 1
        // and hidden for every other value, 0 included.
        if (category == 4 || category == 6) {
            set_visible(r, s.addr(), c == 1);
            if (c == 1) {
                symbol(r, s.addr(), digit_entries + 1);
            }
            return;
        }
    }
    // Only the image changes on this path. With n = 30 it is entry 80, so a units digit of 0 is
    // drawn.
    symbol(r, s.addr(), digit_entries + n % 10);
}

} // namespace

// Gathers the routines of this file under the section number; the array is static and so outlives
// the call.
routine_table team_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(make_date_digits),
        US_ROUTINE(show_date_digits),
        US_ROUTINE(get_competition_byte_beb6),
        US_ROUTINE(match_one_of_two),
        US_ROUTINE(get_user_team_code),
        US_ROUTINE(get_squad_member_address),
        US_ROUTINE(get_squad_member_team),
        US_ROUTINE(get_squad_member_index),
        US_ROUTINE(get_team_emblem_index),
        US_ROUTINE(set_sprite_image_group10),
        US_ROUTINE(set_side_presentation_bytes),
        US_ROUTINE(set_symbol_image_45),
        US_ROUTINE(set_symbol_image_60),
        US_ROUTINE(set_symbol_image_32),
        US_ROUTINE(set_digit_image_entry),
        US_ROUTINE(set_user_team_colours),
        US_ROUTINE(set_user_team_marker),
        US_ROUTINE(set_calendar_digit_sprite),
        US_ROUTINE(set_player_position_badge),
        US_ROUTINE(set_position_badge),
        US_ROUTINE(get_player_data_by_bytes),
        US_ROUTINE(store_edit_team_player_swapped),
        US_ROUTINE(show_player_position_badge),
        US_ROUTINE(set_position_badge_29),
        US_ROUTINE(show_player_name_text),
        US_ROUTINE(set_player_name_source),
        US_ROUTINE(get_emblem_image_1_index),
        US_ROUTINE(get_emblem_image_2_index),
        US_ROUTINE(get_emblem_palette_1_code),
        US_ROUTINE(get_emblem_palette_2_code),
        US_ROUTINE(set_emblem_image_1),
        US_ROUTINE(set_emblem_image_2),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
