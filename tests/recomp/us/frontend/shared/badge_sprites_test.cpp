// Badge sprites as one table over lookup tables of distinct values, then the cases with rules of
// their own: value clamping, position icon codes, state scripts, the gauge tint, name labels and
// the side slot marker.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Stands for "no call". Recorded arguments are cut to 16 bits before they are compared, so a real
// one cannot equal -1.
constexpr int none = -1;

// Each lookup table holds its own tag, so an expected number shows both the table and the index it
// came from. The drawing routines and the player queries are stubs: the former record what a badge
// asks for, the latter return what a test sets.
class BadgeSprites : public SharedTest {
protected:
    BadgeSprites() {
        // Byte tables: tag + index; halfword tables: tag * 256 + index. Neighbouring tables are
        // filled only as far as they reach.
        for (int i = -2; i < 6; i++) {
            bytes(sh::ram::attr1_badge_images, 0x20, i);
            halves(sh::ram::badge29_images, 0x25, i);
        }
        for (int i = 0; i < 6; i++) {
            bytes(sh::ram::badge29_palettes, 0x90, i);
            bytes(sh::ram::badge28_palettes, 0xA0, i);
            bytes(sh::ram::badge30_palettes, 0xC0, i);
            halves(sh::ram::indexed_badge_entries, 0x0C, i);
            halves(sh::ram::badge30_images, 0x30, i);
            halves(sh::ram::badge19_entries, 0x19, i);
        }
        // Eight codes for known positions and a ninth, index 8, for all other bit patterns.
        for (int i = 0; i < 9; i++) {
            halves(sh::ram::position_icon_images, 0x29, i);
        }
        for (int i = 0; i < 4; i++) {
            bytes(sh::ram::value_badge_palettes, 0x60, i);
            bytes(sh::ram::tint_alphas, 0x70, i);
            bytes(sh::ram::badge33_images, 0xB0, i);
        }
        // Indexes 0 to 40 are the whole range of a value badge. Anything above falls back to index
        // 0.
        for (int i = 0; i < 41; i++) {
            halves(sh::ram::value_badge_images, 0x24, i);
        }
        for (int i = 0; i < 4; i++) {
            halves(sh::ram::badge28_images, 0x28, i);
            bytes(sh::ram::badge_palettes_80, 0x80, i);
            bytes(sh::ram::badge_palettes_32, 0x32, i);
        }
        // Read as a grid with three columns: the index is the first argument plus three times the
        // second. Arguments (1, 1) give 4, (2, 1) give 5 and (0, 2) give 6.
        for (int i = 0; i < 8; i++) {
            bytes(sh::ram::grid_badge_entries, 0xD0, i);
            bytes(sh::ram::grid_badge_palettes_a, 0xE0, i);
            bytes(sh::ram::grid_badge_palettes_b, 0xF0, i);
        }
        for (int i = 0; i < 2; i++) {
            halves(sh::ram::side_badge_entries, 0x21, i);
            // Side 1 holds 0x7701 here, but the palette code expected from set_side_badge is 0x01,
            // so only the low byte of the halfword is used.
            halves(sh::ram::side_badge_palettes, 0x77, i);
        }
        // Two colours of three bytes each: 0x40 to 0x42 and 0x43 to 0x45.
        for (uint32_t k = 0; k < 6; k++) {
            put_u8(sh::ram::marker_colours + k, static_cast<uint8_t>(0x40 + k));
        }
        for (uint32_t i = 0; i < 4; i++) {
            for (uint32_t c = 0; c < 3; c++) {
                // Three halfwords per record, with the component in the low byte: record 2 holds
                // 0xAB14, 0xAB15 and 0xAB16, which are 20, 21 and 22 once the high byte is
                // dropped.
                put_u16(sh::ram::tint_records + 6 * i + 2 * c, static_cast<uint16_t>(0xAB00 + 10 * i + c));
            }
        }
    }
    // The cast of a negative index wraps, so the addition steps back in front of the table.
    void bytes(uint32_t table, int tag, int i) { put_u8(table + static_cast<uint32_t>(i), static_cast<uint8_t>(tag + i)); }
    // A negative index borrows from the tag: tag 0x25 with index -1 stores 0x24FF, which is the
    // image expected for badge 29 with 0xFF.
    void halves(uint32_t table, int tag, int i) {
        put_u16(table + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(tag * 256 + i));
    }

    support::RoutineStub entry_{fn::set_sprite_by_group_entry};
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub point_{fn::point_sprite_palette};
    support::RoutineStub rgb_{fn::set_sprite_rgb};
    support::RoutineStub script_{fn::start_sprite_script};
    support::RoutineStub lineup_value_{fn::get_lineup_player_value};
    support::RoutineStub value31_{fn::get_lineup_player_value31};
    support::RoutineStub attribute_{fn::get_lineup_player_attribute};
    support::RoutineStub attr7_{fn::test_player_attr7_chain};
};

// Looks at the whole life of the stub and not at the last run only. A check that nothing was
// called therefore needs a stub that has not been used before.
std::pair<int, int> last_pair(const support::RoutineStub& s) {
    if (s.calls().empty()) {
        return {none, none};
    }
    return {static_cast<int>(s.calls().back().arg(1) & 0xFFFF), static_cast<int>(s.calls().back().arg(2) & 0xFFFF)};
}

TEST_F(BadgeSprites, EachRoutineTakesItsListEntryImageAndPalette) {
    const uint32_t s = layer(100);
    struct Case {
        us::routine_id routine;
        std::vector<uint32_t> args;
        std::pair<int, int> entry, image, palette;
    };
    // Each row names the entry, image and palette requests, and a pair of `none` demands that the
    // routine does not make that call. Entry 17 or 18 of list 21 depends only on whether the
    // argument is 0. The indexed badge must stay last, because its position is checked after the
    // loop.
    const Case cases[] = {
        {sh::fn::build_value_badge, {3}, {18, 25}, {24, 0x2403}, {34, 0x60}},
        {sh::fn::build_value_badge_b, {40}, {18, 25}, {24, 0x2428}, {34, 0x60}},
        {sh::fn::set_value_badge_palette, {2}, {none, none}, {none, none}, {34, 0x62}},
        {sh::fn::build_attr1_badge, {4}, {18, 24}, {23, 0x24}, {34, 32}},
        {sh::fn::set_attr1_badge_image, {0xFE}, {none, none}, {23, 0x1E}, {none, none}},
        {sh::fn::build_badge29, {3}, {18, 29}, {25, 0x2503}, {34, 0x93}},
        {sh::fn::set_badge29_image, {0xFF}, {none, none}, {25, 0x24FF}, {none, none}},
        {sh::fn::build_badge28, {2}, {18, 28}, {25, 0x2802}, {34, 0xA2}},
        {sh::fn::set_badge_palette_32, {1}, {none, none}, {none, none}, {32, 0x33}},
        {sh::fn::set_badge_palette_80, {3}, {none, none}, {none, none}, {80, 0x83}},
        {sh::fn::set_marker_entry_32, {}, {18, 32}, {none, none}, {none, none}},
        {sh::fn::set_marker_entry_32_b, {}, {18, 32}, {none, none}, {none, none}},
        {sh::fn::build_tinted_badge, {1}, {18, 31}, {none, none}, {none, none}},
        {sh::fn::build_badge21_13, {}, {21, 13}, {none, none}, {9, 3}},
        {sh::fn::set_badge33_image, {2}, {none, none}, {33, 0xB2}, {none, none}},
        {sh::fn::set_badge21_entry, {0}, {21, 17}, {none, none}, {none, none}},
        {sh::fn::set_badge21_entry, {5}, {21, 18}, {none, none}, {none, none}},
        {sh::fn::set_badge30_image, {5}, {none, none}, {30, 0x3005}, {none, none}},
        {sh::fn::set_badge30_palette, {1}, {none, none}, {none, none}, {34, 0xC1}},
        {sh::fn::set_grid_badge_entry, {1, 1}, {21, 0xD4}, {none, none}, {none, none}},
        {sh::fn::set_grid_badge_palette_a, {2, 1}, {none, none}, {none, none}, {34, 0xE5}},
        {sh::fn::set_grid_badge_palette_b, {0, 2}, {none, none}, {none, none}, {34, 0xF6}},
        {sh::fn::set_side_badge, {1}, {21, 0x2101}, {none, none}, {34, 0x01}},
        {sh::fn::set_badge19_entry, {4}, {19, 0x1904}, {none, none}, {none, none}},
        {sh::fn::build_indexed_badge_at, {3, 0xFFF6, 77}, {18, 0x0C03}, {none, none}, {34, 0x93}},
    };
    put_u8(ram::current_side.addr, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine.name);
        // New stubs for each case hide the fixture's stubs of the same routines. They start
        // without calls, which is what makes the `none` pairs meaningful.
        support::RoutineStub entry(fn::set_sprite_by_group_entry);
        support::RoutineStub image(fn::set_sprite_image);
        support::RoutineStub palette(fn::set_sprite_palette);
        // Arguments that a case does not list are passed as 0.
        const uint32_t a1 = c.args.size() > 0 ? c.args[0] : 0, a2 = c.args.size() > 1 ? c.args[1] : 0,
                       a3 = c.args.size() > 2 ? c.args[2] : 0;
        run(c.routine, s, a1, a2, a3);
        EXPECT_EQ(last_pair(entry), c.entry);
        EXPECT_EQ(last_pair(image), c.image);
        EXPECT_EQ(last_pair(palette), c.palette);
        // Besides the list and entry numbers, each recorded call must be for the sprite that was
        // passed in.
        for (const support::RoutineStub* stub : {&entry, &image, &palette}) {
            for (const support::RecordedCall& call : stub->calls()) {
                EXPECT_EQ(call.arg(0), s);
            }
        }
    }
    // The argument 0xFFF6 is a signed halfword, which makes -10.
    EXPECT_EQ(static_cast<int16_t>(u16(s + 0x20)), -10) << "the indexed badge's place";
    EXPECT_EQ(u16(s + 0x24), 77);
}

TEST_F(BadgeSprites, ValueBadgesClampToTheirTable) {
    const uint32_t s = layer(101);
    // Only the low byte of the value counts, and it is tested before the lookup: 0x105 becomes 5
    // and is valid, while 0xFFFFFFFF becomes 255 and falls back to image 0.
    for (const auto& [value, want] : {std::pair{0u, 0x2400}, {40u, 0x2428}, {41u, 0x2400}, {255u, 0x2400},
                                      {0xFFFFFFFFu, 0x2400}, {0x105u, 0x2405}}) {
        run(sh::fn::set_value_badge_image, s, value);
        EXPECT_EQ(last_pair(image_), (std::pair<int, int>{24, want})) << value;
    }
    // The member badge always shows value 0; the side badge shows the line-up value and the sprite.
    run(sh::fn::build_member_value_badge, s, 12, 3);
    EXPECT_EQ(last_pair(image_), (std::pair<int, int>{24, 0x2400}));
    value31_.returns(7);
    put_u8(ram::current_side.addr, 1);
    // Cleared first, so that the 1 read at the end must come from the badge routine.
    put_u8(s + 4, 0);
    run(sh::fn::build_side_value_badge, s, 9);
    EXPECT_EQ(last_pair(image_), (std::pair<int, int>{24, 0x2407}));
    EXPECT_EQ(value31_.calls().back().arg(0) & 0xFF, 1u);
    EXPECT_EQ(value31_.calls().back().arg(1) & 0xFF, 9u);
    EXPECT_EQ(u8(s + 4), 1);
}

TEST_F(BadgeSprites, PositionIconsByCodeWithTheCheckedPalette) {
    const uint32_t s = layer(102);
    // Runs through all 256 bit patterns, so combinations without an icon of their own, such as 0,
    // 3 or 255, are shown to take the ninth image.
    for (uint32_t bits = 0; bits < 256; bits++) {
        // Set again for each pattern, because the routine replaces the top byte: 0xAB123456
        // becomes 0x04123456 with the lower 24 bits kept.
        put_u32(s + 8, 0xAB123456);
        run(sh::fn::build_position_icon_37, s, bits);
        int code = 8;
        const std::map<uint32_t, int> codes = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {9, 4}, {6, 5}, {10, 6}, {12, 7}};
        if (codes.count(bits)) {
            code = codes.at(bits);
        }
        EXPECT_EQ(last_pair(image_), (std::pair<int, int>{29, 0x2900 + code})) << bits;
        EXPECT_EQ(last_pair(entry_), (std::pair<int, int>{19, 37}));
        EXPECT_EQ(u8(s + 0x11), 179);
        EXPECT_EQ(u32(s + 8), 0x04123456u);
        EXPECT_EQ(last_pair(point_), (std::pair<int, int>{32, 0xD0}));
    }
    // 0x0C is 12 in the table above, so both checked variants must ask for icon code 7, image
    // 0x2907.
    lineup_value_.returns(0x0C);
    for (const auto& [routine, list, e] : {std::tuple{sh::fn::build_lineup_position_icon_22_checked, 18, 22},
                                           {sh::fn::build_lineup_position_icon_37_checked, 19, 37}}) {
        // The check is for exactly 1. The value 2 is non-zero but gets palette 0xF0, as 0 does.
        for (const uint32_t attr7 : {1u, 0u, 2u}) {
            attr7_.returns(attr7);
            run(routine, s, 1, 4);
            EXPECT_EQ(last_pair(entry_), (std::pair<int, int>{list, e}));
            EXPECT_EQ(last_pair(image_), (std::pair<int, int>{29, 0x2907}));
            EXPECT_EQ(lineup_value_.calls().back().arg(2), 32u);
            EXPECT_EQ(last_pair(point_), (std::pair<int, int>{32, attr7 == 1 ? 0xD0 : 0xF0})) << attr7;
        }
    }
}

TEST_F(BadgeSprites, StateScriptsComeBeforeTheAttributeScripts) {
    // Declared before the stub, whose handler refers to it, so that it also outlives the stub.
    std::map<uint32_t, uint32_t> levels;
    // Answers by the attribute number in the low byte of the second argument (r5) and returns the
    // level in r2. An attribute that a case does not list reads as 0, since the map creates
    // missing entries.
    support::RoutineStub level(fn::get_player_attribute_level,
                               [&](uint8_t*, recomp_context* c) { c->r2 = levels[c->r5 & 0xFF]; });
    for (uint32_t l = 0; l < 4; l++) {
        put_u32(sh::ram::attr8_scripts + 4 * l, 0x80380000 + l);
        put_u32(sh::ram::attr0_scripts_fit + 4 * l, 0x80381000 + l);
        put_u32(sh::ram::attr0_scripts_hurt + 4 * l, 0x80382000 + l);
    }
    struct Case {
        uint32_t l11, l13, mode, l8, l0, l5;
        uint32_t state, attr8, attr0; // scripts started (0: none)
    };
    // A non-zero level of attribute 11 wins: all three routines then start the same state script.
    // At 0, attribute 8 picks its script by its own level. Attribute 0 uses the fit table when
    // attribute 5 is 0, the hurt table for 1 and 2, and one fixed script for 3, so levels 2 and 1
    // give 0x80382002.
    const Case cases[] = {
        {1, 0, 0, 2, 1, 0, 0x801E58D8, 0x801E58D8, 0x801E58D8},
        {1, 2, 6, 2, 1, 0, 0x801E58C8, 0x801E58C8, 0x801E58C8},
        {3, 1, 7, 2, 1, 0, 0x801E58B8, 0x801E58B8, 0x801E58B8},
        {0, 1, 6, 2, 1, 0, 0, 0x80380002, 0x80381001},
        {0, 0, 0, 3, 2, 1, 0, 0x80380003, 0x80382002},
        {0, 0, 0, 0, 3, 2, 0, 0x80380000, 0x80382003},
        {0, 0, 0, 1, 3, 3, 0, 0x80380001, 0x801E5854},
    };
    const uint32_t s = layer(103), player = 0x801A80F4;
    for (const Case& c : cases) {
        levels = {{11, c.l11}, {13, c.l13}, {8, c.l8}, {0, c.l0}, {5, c.l5}};
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(c.mode));
        const struct {
            us::routine_id routine;
            uint32_t want;
        } runs[] = {{sh::fn::start_player_state_script, c.state},
                    {sh::fn::start_player_attr8_script, c.attr8},
                    {sh::fn::start_player_attr0_script, c.attr0}};
        for (const auto& run_case : runs) {
            // The fixture's stub is shared by all runs, so the number of scripts started is
            // measured as a difference. A wanted script of 0 demands that none was started.
            const size_t before = script_.call_count();
            const uint32_t result = run(run_case.routine, s, player);
            ASSERT_EQ(script_.call_count() - before, run_case.want ? 1u : 0u) << run_case.routine.name << " " << c.l11;
            if (run_case.want) {
                EXPECT_EQ(script_.calls().back().arg(1), run_case.want) << run_case.routine.name << " " << c.l11;
            }
            if (run_case.routine.addr.vram == sh::fn::start_player_state_script.addr.vram) {
                // The result is 1 when no state script applies and 0 when one was started,
                // whichever level attribute 11 has.
                EXPECT_EQ(result, c.l11 == 0 ? 1u : 0u);
            }
        }
    }
    // The line-up variants find the player by slot.
    support::RoutineStub by_slot(fn::get_player_by_lineup_slot);
    by_slot.returns(player);
    // With attribute 11 at 0 no state script gets in the way, so level 1 of attribute 8 must
    // select the second script.
    levels = {{11, 0}, {8, 1}};
    run(sh::fn::start_lineup_attr8_script, s, 1, 5);
    EXPECT_EQ(by_slot.calls().back().arg(1) & 0xFF, 5u);
    EXPECT_EQ(script_.calls().back().arg(1), 0x80380001u);
}

TEST_F(BadgeSprites, GaugeTintRunsFromBlueToRedUnlessTheSettingMakesItRed) {
    support::RoutineStub gauge(fn::rate_lineup);
    const uint32_t s = layer(104);
    for (const uint8_t setting : {0, 1}) {
        put_u8(sh::ram::gauge_red_setting.addr, setting);
        // The rating becomes red and its complement becomes blue, with green at 0: 100 gives (100,
        // 0, 155). With the setting on, the colour is (255, 0, 0) whatever the rating.
        for (const uint32_t v : {0u, 100u, 255u}) {
            gauge.returns(v);
            run(sh::fn::tint_sprite_by_side_gauge, s, 1);
            EXPECT_EQ(gauge.calls().back().arg(0) & 0xFF, 1u);
            EXPECT_EQ(gauge.calls().back().arg(1), 1u);
            const support::RecordedCall& c = rgb_.calls().back();
            EXPECT_EQ(c.arg(1) & 0xFF, setting ? 255u : v);
            EXPECT_EQ(c.arg(2) & 0xFF, 0u);
            EXPECT_EQ(c.arg(3) & 0xFF, setting ? 0u : 255u - v);
        }
    }
}

TEST_F(BadgeSprites, MarkersTintsAndVisibility) {
    const uint32_t s = layer(105);
    put_u8(ram::current_side.addr, 1);
    // Slot 6 is stored in the record of team 1, the current side. The marker for slot 6 must take
    // the second colour, starting at 0x43, and the one for slot 5 the first, starting at 0x40.
    put_u8(us::ram::team_records.address_of(1) + 0xE48, 6);
    for (const uint32_t slot : {6u, 5u}) {
        put_u8(s + 4, 0);
        run(sh::fn::build_side_slot_marker, s, slot);
        const uint32_t k = slot == 6 ? 1 : 0;
        EXPECT_EQ(rgb_.calls().back().arg(1) & 0xFF, 0x40 + 3 * k);
        EXPECT_EQ(rgb_.calls().back().arg(3) & 0xFF, 0x42 + 3 * k);
        EXPECT_EQ(last_pair(entry_), (std::pair<int, int>{18, 32}));
        EXPECT_EQ(u8(s + 4), 1);
    }
    // The top byte 0x11 must give way to 0x04 while the rest of the word stays. The argument 2
    // selects both the colour record and the alpha byte, 0x72.
    put_u32(s + 8, 0x11222222);
    run(sh::fn::build_tinted_badge, s, 2);
    EXPECT_EQ(rgb_.calls().back().arg(1) & 0xFF, 20u);
    EXPECT_EQ(rgb_.calls().back().arg(2) & 0xFF, 21u);
    EXPECT_EQ(rgb_.calls().back().arg(3) & 0xFF, 22u);
    EXPECT_EQ(u8(s + 0x11), 0x72);
    EXPECT_EQ(u32(s + 8), 0x04222222u);
    // 0x100 has a zero low byte but still makes the sprite visible, so the whole argument is
    // tested and 1 is stored. The result is the opposite of the new visibility.
    EXPECT_EQ(run(sh::fn::set_sprite_visible, s, 0x100u), 0u);
    EXPECT_EQ(u8(s + 4), 1);
    EXPECT_EQ(run(sh::fn::set_sprite_visible, s, 0u), 1u);
    EXPECT_EQ(u8(s + 4), 0);
}

TEST_F(BadgeSprites, NameLabelsLinkTheirElementAndGreyUnavailablePlayers) {
    support::RoutineStub member(fn::init_team_member_element);
    support::RoutineStub style(fn::set_element_byte12);
    const uint32_t e = us::ram::element_pool.address_of(3);
    struct Case {
        us::routine_id routine;
        bool side_variant;
        int x;
        bool checked;
    };
    // The side variants take the slot as their third argument and the side from the current side
    // byte. The others are given side 1 and slot 7 as arguments. All of them must arrive at the
    // same call, with x as the number in the name.
    const Case cases[] = {
        {sh::fn::init_name_label_26, false, 26, false},        {sh::fn::init_name_label_48, false, 48, false},
        {sh::fn::init_name_label_26_checked, false, 26, true}, {sh::fn::init_name_label_48_checked, false, 48, true},
        {sh::fn::init_side_name_label_26, true, 26, false},    {sh::fn::init_side_name_label_26_b, true, 26, false},
        {sh::fn::init_side_name_label_48, true, 48, false},    {sh::fn::init_side_name_label_48_checked, true, 48, true},
    };
    put_u8(ram::current_side.addr, 1);
    for (const Case& c : cases) {
        for (const uint32_t attr7 : {1u, 0u}) {
            SCOPED_TRACE(testing::Message() << c.routine.name << " " << attr7);
            attr7_.returns(attr7);
            // Starts with a bit above the low byte, so the expected 0x011F shows that the low five
            // bits are added and the old one is kept.
            put_u16(e + 0x0C, 0x0100);
            const size_t styles = style.call_count();
            if (c.side_variant) {
                run(c.routine, e, 0x80331234u, 7);
            } else {
                run(c.routine, e, 0x80331234u, 1, 7);
            }
            // Reads the arguments with their own types, so that x and y are compared as signed
            // halfwords.
            const auto [element, side, slot, x, y, byte6] =
                member.calls().back().args<uint32_t, uint8_t, uint8_t, int16_t, int16_t, uint8_t>();
            EXPECT_EQ(element, e);
            EXPECT_EQ(side, 1);
            EXPECT_EQ(slot, 7);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, 1);
            EXPECT_EQ(byte6, 8);
            EXPECT_EQ(u16(e + 0x0C), 0x011F);
            EXPECT_EQ(u32(e + 0x1C), 0x80331234u);
            // Only a checked variant changes the style, and only if the query returns something
            // other than 1. The plain variants must leave the style alone for both answers.
            EXPECT_EQ(style.call_count() - styles, c.checked && attr7 != 1 ? 1u : 0u);
            // The style value is read only if this run made a call, because the newest recorded
            // call may otherwise belong to an earlier case.
            if (style.call_count() > styles) {
                EXPECT_EQ(style.calls().back().arg(1) & 0xFF, 9u);
            }
        }
    }
}

} // namespace
