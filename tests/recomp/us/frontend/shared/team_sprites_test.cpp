// Team and player sprite helpers as tables: digits and dates, position badges for every position
// byte, emblem setters for team ids 0-108, the user's team marker, and the name sources.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/competition.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t mode_entry = 0x80330000;
// Maps a position byte to its badge number. Bytes that are not keys, such as 0 or 3, have no badge
// and must leave the sprite's image alone.
const std::map<int, int> badges = {{1, 0}, {9, 1}, {2, 2}, {10, 3}, {6, 4}, {14, 5}, {4, 6}, {8, 7}, {12, 8}};

class TeamSprites : public SharedTest {
protected:
    // The image stub keeps the last group and entry set for a sprite, keyed by the sprite's
    // address. Only the low halves of the two arguments are kept, so a recorded pair can't be
    // confused with the -1, -1 that image() gives for a sprite that was not touched.
    TeamSprites() {
        image_.does([this](uint8_t*, recomp_context* c) {
            images[static_cast<uint32_t>(c->r4)] = {static_cast<int>(c->r5 & 0xFFFF), static_cast<int>(c->r6 & 0xFFFF)};
        });
    }
    std::pair<int, int> image(uint32_t sprite) { return images.count(sprite) ? images[sprite] : std::pair{-1, -1}; }
    std::map<uint32_t, std::pair<int, int>> images;
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub point_{fn::point_sprite_palette};
    support::RoutineStub data_{fn::get_player_data};
};

TEST_F(TeamSprites, DigitSpritesShowTensOnlyFromTen) {
    const uint32_t s = indexed_sprite(120, 0, motion_addr);
    support::RoutineStub category(fn::get_mode_category);
    struct Case {
        uint16_t kind;
        uint8_t a, b, c, category;
        bool visible;
        int entry; // -1: image unchanged
    };
    // Even kinds ask for a tens digit and odd kinds for a units digit: kinds 0 and 1 of a, 2 and 3
    // of b, 4 and 5 of c. The image is entry 80 + digit of group 51, so kind 2 with b = 95 gives
    // 89. A tens digit of zero hides the sprite, mode category 6 hides the units of c, and kind 6
    // leaves the sprite as it was.
    const Case cases[] = {
        {0, 7, 0, 0, 0, false, -1}, {1, 7, 0, 0, 0, true, 87},  {0, 10, 0, 0, 0, true, 81}, {1, 10, 0, 0, 0, true, 80},
        {2, 0, 95, 0, 0, true, 89}, {3, 0, 95, 0, 0, true, 85}, {4, 0, 0, 99, 0, true, 89}, {5, 0, 0, 42, 0, true, 82},
        {5, 0, 0, 1, 4, true, 81},  {5, 0, 0, 42, 6, false, -1}, {5, 0, 0, 42, 5, true, 82}, {6, 50, 50, 50, 0, true, -1},
    };
    for (const Case& c : cases) {
        images.clear();
        put_u16(motion_addr + 0x20, c.kind);
        // The sprite starts out visible, so a hidden result can only come from the routine.
        put_u8(s + 4, 1);
        category.returns(c.category);
        run(sh::fn::set_calendar_digit_sprite, s, c.a, c.b, c.c);
        EXPECT_EQ(u8(s + 4) != 0, c.visible) << c.kind << " " << int(c.a) << int(c.b) << int(c.c);
        EXPECT_EQ(image(s), (c.entry < 0 ? std::pair{-1, -1} : std::pair{51, c.entry})) << c.kind;
    }
    // A date: the mode entry's two bytes and the key itself.
    support::RoutineStub entry(fn::get_mode_entry);
    entry.returns(mode_entry);
    put_u8(mode_entry, 7);
    put_u8(mode_entry + 1, 23);
    const uint32_t pairs = 0x80331000;
    std::vector<uint32_t> sprites;
    for (uint32_t i = 0; i < 6; i++) {
        sprites.push_back(layer(130 + i));
        // Three pairs of sprite pointers, tens first: sprites 0 and 1 go to offsets 0 and 4,
        // sprites 2 and 3 to 8 and 12, sprites 4 and 5 to 16 and 20. The routine gets the address
        // of each pair.
        put_u32(pairs + 8 * (i / 2) + 4 * (i % 2), sprites.back());
        put_u8(sprites.back() + 4, 1);
    }
    images.clear();
    run(sh::fn::show_date_digits, 58u, pairs, pairs + 8, pairs + 16);
    // Digits of 7, 23 and 58. The 7 has no tens, so its first sprite must be hidden while the
    // other two pairs show both digits.
    const int want_tens[3] = {0, 2, 5}, want_units[3] = {7, 3, 8};
    for (uint32_t j = 0; j < 3; j++) {
        EXPECT_EQ(u8(sprites[2 * j] + 4) != 0, want_tens[j] != 0) << j;
        EXPECT_EQ(image(sprites[2 * j + 1]), (std::pair{51, 80 + want_units[j]})) << j;
        if (want_tens[j]) {
            EXPECT_EQ(image(sprites[2 * j]), (std::pair{51, 80 + want_tens[j]})) << j;
        }
    }
    // The key is taken as an unsigned halfword, each digit stored as a byte.
    EXPECT_EQ(run(sh::fn::make_date_digits, 0x805Au), sh::ram::digit_buffer);
    // 0x805A is 32858 when unsigned. Its tens value 3285 does not fit a byte and is kept as 3285 %
    // 256 = 213; the units digit is 8.
    EXPECT_EQ(u8(sh::ram::digit_buffer + 4), 32858 / 10 % 256);
    EXPECT_EQ(u8(sh::ram::digit_buffer + 5), 8);
}

TEST_F(TeamSprites, PositionBadgesForEveryPositionByte) {
    const uint32_t s = layer(121), player = 0x80350000;
    data_.returns(player);
    for (uint32_t bits = 0; bits < 256; bits++) {
        put_u8(player + 0x33, static_cast<uint8_t>(bits));
        put_u8(player + 0x34, 12);
        // The two routines differ in how they find the player and in the image group. The first
        // takes the record's address and uses entry 144 + k of group 51; the second takes a team
        // and an index and uses entry k of group 29. Position byte 9 has k = 1, so they give
        // entries 145 and 1.
        for (const us::routine_id& routine : {sh::fn::set_position_badge, sh::fn::show_player_position_badge}) {
            images.clear();
            put_u32(s + 8, 0x00ABCDEF);
            put_u8(s + 0x11, 0);
            const bool badge29 = routine.addr.vram == sh::fn::show_player_position_badge.addr.vram;
            run(routine, s, badge29 ? 3u : player, 4u);
            const int k = badges.count(bits) ? badges.at(bits) : -1;
            const std::pair<int, int> want = k < 0 ? std::pair{-1, -1} : badge29 ? std::pair{29, k} : std::pair{51, 144 + k};
            EXPECT_EQ(image(s), want) << bits << " " << routine.name;
            // These checks run for bytes without a badge too: opacity byte, draw mode and palette
            // are set whether or not an image was chosen.
            EXPECT_EQ(u8(s + 0x11), 200);
            EXPECT_EQ(u32(s + 8), 0x04ABCDEFu) << "draw mode 2 in bits 25-31, bit 24 clear";
            EXPECT_EQ(point_.calls().back().arg(1) & 0xFFFF, 32u);
            EXPECT_EQ(point_.calls().back().arg(2) & 0xFFFF, 208u);
        }
    }
    // A special-team player shows the badge of value 14; a team past 114 or no record hides.
    put_u8(player + 0x34, 107);
    // Position byte 1 alone would give badge 0. Entry 5, the badge of byte 14, shows that the
    // special team overrides the player's own position.
    put_u8(player + 0x33, 1);
    run(sh::fn::show_player_position_badge, s, 3u, 4u);
    EXPECT_EQ(image(s), (std::pair{29, 5}));
    // One reason to hide per case: team 115, player index 23, and a lookup that returns no record.
    // The other two values stay valid in each case, so the reasons are tested apart.
    for (const auto& [team, index, record] : {std::tuple{115u, 4u, player}, {3u, 23u, player}, {3u, 4u, 0u}}) {
        data_.returns(record);
        put_u8(s + 4, 1);
        run(sh::fn::show_player_position_badge, s, team, index);
        EXPECT_EQ(u8(s + 4), 0) << team << " " << index;
    }
    // No player record: the badge keeps its image but takes the palette and draw mode.
    images.clear();
    data_.returns(0);
    put_u32(s + 8, 0);
    run(sh::fn::set_player_position_badge, s, 3u, 4u);
    EXPECT_EQ(image(s), (std::pair{-1, -1}));
    EXPECT_EQ(u32(s + 8), 0x04000000u);
}

// The draw-mode routine takes its flag from the sixth argument, a stack word: the badge passes it
// as 0, so stale words on the stack never set bit 24.
TEST_F(TeamSprites, BadgeDrawModeFlagIsPassedNotLeftOnTheStack) {
    const uint32_t s = layer(121), player = 0x80350000;
    data_.returns(player);
    put_u8(player + 0x33, 1);
    put_u8(player + 0x34, 12);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    for (const us::routine_id& routine :
         {sh::fn::set_position_badge, sh::fn::show_player_position_badge, sh::fn::set_player_position_badge}) {
        // The routines' stack frames lie below sp, so this range is what they find as stale words.
        // It is filled again for each routine because the run before has written there. A flag
        // word left unset would turn the result into 0x05ABCDEF.
        fill_rdram(sp - 0x100, 0xFF, 0x100);
        put_u32(s + 8, 0x00ABCDEF);
        const bool by_record = routine.addr.vram == sh::fn::set_position_badge.addr.vram;
        run(routine, s, by_record ? player : 3u, 4u);
        EXPECT_EQ(u32(s + 8), 0x04ABCDEFu) << routine.name;
    }
}

TEST_F(TeamSprites, EmblemsFromTablesOrFromTheSpecialRecords) {
    for (uint32_t t = 0; t < 106; t++) {
        put_u8(ram::team_emblem_indices + t, static_cast<uint8_t>(105 - t));
    }
    for (uint32_t k = 0; k < 106; k++) {
        put_u8(ram::emblem_images + k, static_cast<uint8_t>(k + 1));
        put_u8(sh::ram::emblem_table_0 + k, static_cast<uint8_t>(0x20 + k));
        put_u8(sh::ram::emblem_table_1 + k, static_cast<uint8_t>(0x40 + k));
        put_u8(sh::ram::emblem_table_2 + k, static_cast<uint8_t>(0x60 + k));
        put_u8(sh::ram::emblem_table_3 + k, static_cast<uint8_t>(0x80 + k));
    }
    // Records from 78 bytes before the special teams' to the end of team 108's.
    for (uint32_t i = 0; i < 78 + 78; i++) {
        // Each byte holds its own offset in the filled range. The 78 bytes in front are three
        // records of 26, where teams 103 to 105 would lie, so byte b of team t reads 26 * (t -
        // 103) + b: byte 5 of team 108 is 135.
        put_u8(sh::ram::special_team_records - 78 + i, static_cast<uint8_t>(i));
    }
    const uint32_t s = layer(122);
    for (uint32_t t = 0; t <= 108; t++) {
        const uint32_t k = 105 - (t < 106 ? t : 0);
        const uint32_t rec = 26 * (t - 103); // offset in the filled bytes
        run(sh::fn::set_emblem_image_1, s, t);
        const std::pair<int, int> img1 = image(s);
        // Kept now because the second setter also sets a palette and becomes the last call in the
        // log.
        const uint32_t pal1 = palette_.calls().back().arg(2) & 0xFFFF;
        run(sh::fn::set_emblem_image_2, s, t);
        // The two emblem setters switch to the records at team 103, not at 106 as the group 10
        // setter's range below might suggest. The values k and rec each have meaning in one branch
        // only; below 103 the unsigned rec wraps round and is not used.
        if (t < 103) {
            EXPECT_EQ(img1, (std::pair{145, static_cast<int>(0x40 + k)})) << t;
            EXPECT_EQ(pal1, 0x80 + k) << t;
            EXPECT_EQ(image(s), (std::pair{145, static_cast<int>(0x20 + k)})) << t;
            EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, 0x60 + k) << t;
        } else {
            EXPECT_EQ(img1, (std::pair{26, static_cast<int>(rec + 5)})) << t;
            EXPECT_EQ(pal1, rec + 6) << t;
            EXPECT_EQ(image(s), (std::pair{27, static_cast<int>(rec + 3)})) << t;
            EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, rec + 4) << t;
        }
        EXPECT_EQ(palette_.calls().back().arg(1) & 0xFFFF, 1u);
        if (t < 106) {
            run(sh::fn::set_sprite_image_group10, s, t);
            EXPECT_EQ(image(s), (std::pair{10, static_cast<int>(k + 1)})) << t;
        }
    }
    // Presentation bytes: database teams from the emblem index, special teams from +0, +2, +1.
    for (uint32_t side : {0u, 1u}) {
        run(sh::fn::set_side_presentation_bytes, side, 4u);
        EXPECT_EQ(u8(ram::presentation_bytes + side), 0);
        EXPECT_EQ(u8(sh::ram::team_image_groups + 2 * side), 10);
        // Team 4 has emblem index 105 - 4 = 101, and the image table holds index + 1, so 102 is
        // expected.
        EXPECT_EQ(u8(0x80130B54 + 2 * side), 105 - 4 + 1);
        const uint32_t rec = sh::ram::special_team_records + 312 * side + 26 * 2;
        put_u8(rec, 0x11);
        put_u8(rec + 1, 0x22);
        put_u8(rec + 2, 0x33);
        run(sh::fn::set_side_presentation_bytes, side, 108u);
        EXPECT_EQ(u8(ram::presentation_bytes + side), 0x11);
        EXPECT_EQ(u8(sh::ram::team_image_groups + 2 * side), 0x33);
        EXPECT_EQ(u8(0x80130B54 + 2 * side), 0x22);
    }
}

TEST_F(TeamSprites, TheUsersTeamIsMarked) {
    support::RoutineStub user(fn::get_434_record_byte0);
    user.returns(17);
    put_u8(us::ram::participant_records.addr, 3);
    const uint32_t s = layer(123);
    struct Case {
        uint32_t team, variant;
        int entry, code; // -1: hidden, no image
    };
    // Group 51 has two entries for the user's team, 6 and 7, and two for other teams, 4 and 5; a
    // variant other than 0 picks the second. Palette code 37 goes with the user's team and 36 with
    // the rest. Team 255 means no team.
    const Case cases[] = {{17, 0, 6, 37}, {17, 2, 7, 37}, {16, 0, 4, 36}, {16, 1, 5, 36}, {255, 0, -1, -1}};
    for (const Case& c : cases) {
        images.clear();
        // Visibility starts as the opposite of what is expected, so the routine has to change it
        // in both directions.
        put_u8(s + 4, c.entry < 0 ? 1 : 0);
        const size_t palettes = palette_.call_count();
        run(sh::fn::set_user_team_marker, s, c.team, c.variant);
        EXPECT_EQ(u8(s + 4), c.entry < 0 ? 0 : 1) << c.team;
        if (c.entry < 0) {
            EXPECT_EQ(image(s), (std::pair{-1, -1}));
            EXPECT_EQ(palette_.call_count(), palettes);
            continue;
        }
        EXPECT_EQ(image(s), (std::pair{51, c.entry})) << c.team;
        EXPECT_EQ(palette_.calls().back().arg(1) & 0xFFFF, 49u);
        EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, static_cast<uint32_t>(c.code));
        run(sh::fn::set_user_team_colours, s, c.team);
        EXPECT_EQ(u8(s + 0x0F), c.team == 17 ? 0 : 4);
        EXPECT_EQ(u8(s + 0x10), c.team == 17 ? 0 : 4);
        EXPECT_EQ(u8(s + 0x0E), 255);
    }
    EXPECT_EQ(user.calls().back().arg(0) & 0xFF, 3u);
    // The result is 2 when v equals a, 1 when it equals b and 0 otherwise. The comparison with a
    // comes first, so 3 against 3 and 3 gives 2. Only the low byte of v counts: 0x103 matches 3.
    for (const auto& [v, a, b, want] : {std::tuple{3u, 3u, 3u, 2u}, {3u, 4u, 3u, 1u}, {3u, 4u, 5u, 0u}, {0x103u, 3u, 9u, 2u}}) {
        EXPECT_EQ(run(sh::fn::match_one_of_two, v, a, b), want);
    }
}

TEST_F(TeamSprites, NameSourcesAndSquadAccessors) {
    support::RoutineStub list(fn::find_byte_in_list_800d1380);
    list.does([](uint8_t*, recomp_context* c) { c->r2 = (c->r4 & 0xFF) == 44 ? 5 : 255; });
    const uint32_t player = 0x80350000, record = 0x80336000;
    put_u32(record + 8, player);
    // Origin 44 is found at list position 5, so the name is slot 9 of that team's edited names,
    // 176 * 5 + 8 * 9 = 952 bytes into the table. The list answers 255 for origin 45, and the name
    // inside the player record at +24 is used.
    for (const auto& [origin, want] : {std::pair{44u, ram::edited_name_table + 176 * 5 + 8 * 9}, {45u, player + 24}}) {
        put_u8(player + 0x34, static_cast<uint8_t>(origin));
        put_u8(player + 0x35, 9);
        run(sh::fn::set_player_name_source, record);
        EXPECT_EQ(u32(record + 0x10), want) << origin;
    }
    // A squad takes 44 bytes, two per member: first the team, then the index in that team. Member
    // 3 of squad 7 is 44 * 7 + 2 * 3 = 314 bytes in.
    put_u8(ram::squad_table.addr + 44 * 7 + 2 * 3, 61);
    put_u8(ram::squad_table.addr + 44 * 7 + 2 * 3 + 1, 12);
    EXPECT_EQ(run(sh::fn::get_squad_member_address, 7u, 3u), ram::squad_table.addr + 44 * 7 + 6);
    EXPECT_EQ(run(sh::fn::get_squad_member_team, 7u, 3u), 61u);
    EXPECT_EQ(run(sh::fn::get_squad_member_index, 7u, 3u), 12u);
    // A name text element through the holder sprite's owner.
    support::RoutineStub text(fn::init_element_from_entry);
    const uint32_t holder = indexed_sprite(124, 0, motion_addr), owner = us::ram::fe_task_pool.address_of(5);
    const uint32_t element = us::ram::element_pool.address_of(6);
    // The routine reaches the text element in two steps: from the word at motion_addr + 4 to the
    // owner task, then from the owner's word at +0x5C to the element.
    put_u32(motion_addr + 4, owner);
    put_u32(owner + 0x5C, element);
    data_.returns(player);
    run(sh::fn::show_player_name_text, holder, 30, 40, 45u, 2u, 7u);
    EXPECT_EQ(text.calls().back().arg(1), player + 24);
    EXPECT_EQ(u8(element + 4), 2);
    run(sh::fn::show_player_name_text, holder, 30, 40, 44u, 2u, 7u);
    // The slot offset is 8 * 2 = 16, from the index argument 2. The record's own byte at +0x35 is
    // still 9 and would have given 72.
    EXPECT_EQ(text.calls().back().arg(1), ram::edited_name_table + 176 * 5 + 16);
    data_.returns(0);
    run(sh::fn::show_player_name_text, holder, 30, 40, 45u, 2u, 7u);
    EXPECT_EQ(u8(element + 4), 0);
    // Without a player record the element is switched off and no text is set up, so the count
    // stays at the two earlier calls.
    EXPECT_EQ(text.call_count(), 2u);
}

} // namespace
