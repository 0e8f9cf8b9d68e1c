// The shoot-out panel: every slot that build_shootout_panel lays out (descriptor, visibility,
// palette, colour, alpha, flags, position, resting y, slot value) for variants 0 and 2 and either
// side on the left, the banners' image sets by controller, the kick marks, the shirt numbers,
// the highlight's pulse, and descriptor indices past their tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shootout_set_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sprites.hpp"

namespace {

using namespace shootout_set_test;
using us::sprite_record;

constexpr uint32_t descriptors_first = ::us::match::ram::panel_descriptors;
constexpr uint32_t descriptors_end = ::us::match::ram::pause_menu_descriptor;
// Scratch memory past the match state's arena for the four palette code halfwords. The descriptors
// filled in below point here through offset 0x10, so moving the codes means moving that pointer
// too.
constexpr uint32_t palette_codes = 0x80710400;
constexpr uint32_t slot_values = ::us::match::ram::panel_slot_values.addr;
constexpr uint32_t rest_y = ::us::match::ram::panel_slot_rest_y.addr;
constexpr uint32_t pulse_level = ::us::match::ram::panel_pulse_level.addr;
constexpr uint32_t pulse_rising = ::us::match::ram::panel_pulse_rising.addr;
constexpr uint32_t controller_bytes = us::frontend::ram::side_control_bytes;
constexpr uint32_t position_palettes = ::us::match::ram::position_palettes.addr;
constexpr uint32_t position_colours = ::us::match::ram::position_colours.addr;
constexpr uint32_t elements = 0x80167BBC;

// Sprite state before the panel is built, so that every field the panel leaves shows.
constexpr uint32_t start_flags = 0xD8000001;
// Neither a RAM address nor the cleared marker 0xFFFFFFFF, so a slot still holding it was given no
// value.
constexpr uint32_t no_value = 0x12345678;
constexpr uint8_t start_visible = 7;
constexpr uint8_t start_palette = 0xEE;

// The flags after each change the panel makes, from the start flags.
constexpr uint32_t N = start_flags;                             // unchanged
// With start flags 0xD8000001 the four results all differ: N 0xD8000001, O 0x26000001, K
// 0xFE000001, T 0xDC000001. O drops the top seven bits before setting its own, while K and T add
// bits. Start flags with no high bits would make O and K equal and hide a mix-up between them.
constexpr uint32_t O = (start_flags & 0x01FFFFFF) | 0x26000000; // opaque
constexpr uint32_t K = start_flags | 0x26000000;                // opaque-keep
constexpr uint32_t T = start_flags | 0x04000000;                // translucent

// Negative, so it can't be mistaken for a colour byte. In check, c0 alone decides for the three
// colours, so a row uses U for c0, c1 and c2 together. Alpha is tested by itself, which allows
// rows such as slot 0, with its colours left and alpha 190.
constexpr int U = -1; // colour left as it was (0x11, 0x22, 0x33; alpha 0x44)

// What the sprite's motion_record word should hold. none: still no_value; cleared: 0xFFFFFFFF;
// sliding and mark: the address of the slot's own float, slot_values + 4 * slot. That float is
// -6.0 for a sliding piece, a step that takes it up the screen, and 30.0 for a kick mark.
enum value_kind : uint8_t { none, sliding, mark, cleared };

// One row of expected results, filled by position in the tables, so the field order matters. y is
// where the sprite stands after the call and rest is its halfword in the resting y table. For a
// lowered piece y is rest + 70, as in slot 33 with 267 and 197.
struct Slot {
    uint32_t slot;
    uint32_t descriptor; // 0: the slot is not laid out
    uint8_t visible;
    uint8_t palette;
    int c0, c1, c2;
    int alpha;
    uint32_t flags;
    int16_t x, y;
    int16_t rest;
    value_kind value;
};

// Gives the descriptor table, 84 sprites and two players known values, then compares what a panel
// routine leaves behind. The palette, image, name and badge routines are stubbed, so the checks
// look at sprite fields, memory tables and the arguments passed on.
class ShootoutPanel : public ShootoutSet {
protected:
    ShootoutPanel() {
        // Every descriptor names itself in the sprite's image word; palette selector p gives
        // code 0x10 + p.
        for (uint32_t d = descriptors_first; d < descriptors_end; d += 20) {
            put_u16(d, 1);
            put_u16(d + 2, static_cast<uint16_t>((d - descriptors_first) / 20));
            put_u8(d + 4, 3);
            put_u8(d + 5, 9);
            // check finds this word again in image_word(), so a wrong table index shows as a wrong
            // address. Digit 7 of the left shirt number, for example, is 0x8027AB58 + 7 * 20 =
            // 0x8027ABE4.
            put_u32(d + 8, d);
            put_u8(d + 0xD, 2);
            put_u32(d + 0x10, palette_codes);
        }
        // The length 8 is needed because the literal starts with a zero byte and would otherwise
        // give an empty string. The bytes are four big-endian halfwords, 0x10 to 0x13, for
        // selectors 0 to 3.
        put_bytes(palette_codes, std::string("\x00\x10\x00\x11\x00\x12\x00\x13", 8));
        for (uint32_t n = 0; n < 84; n++) {
            const sprite_record s = sprite(n);
            s.render_options() = start_flags;
            s.red() = 0x11;
            s.green() = 0x22;
            s.blue() = 0x33;
            s.alpha() = 0x44;
            s.draw_state() = start_visible;
            s.palette_slot() = start_palette;
            s.motion_record() = no_value;
            // check_all expects 0 here even for slots that are not laid out, so the build has to
            // clear the whole table. The filler exposes an entry it misses.
            put_u16(rest_y + 2 * n, 0x5555);
        }
        // Turns the palette code in r6 back into its selector and stores that in the sprite, so
        // the tables can name selectors: code 0x13 becomes 3. The start value 0xEE lies outside
        // that range and marks a sprite whose palette was not set.
        palette_ = std::make_unique<support::RoutineStub>(fn::set_sprite_palette, [this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(c->r5, 2u);
            sprite_record(rdram, static_cast<uint32_t>(c->r4), "test").palette_slot() = static_cast<uint8_t>(c->r6 - 0x10);
        });
        images_ = std::make_unique<support::RoutineStub>(fn::set_sprite_image);
        log.add_with_args(fn::init_team_entry_element, "name", 4);
        log.add_with_args(fn::store_byte_in_index_table, "badge_enable", 2);
        log.add_with_args(fn::store_halfword_pair_by_index, "badge_at", 3);
        badges_ = std::make_unique<support::RoutineStub>(fn::store_team_resource_pair_entries);
        // The kicking side's rota starts with 1, so its controller byte is the one at offset 1.
        // Value 1 gives slot 3 descriptor 0x8027A70C, one record after the 0x8027A6F8 of value 0.
        put_u8(controller_bytes + 1, 1); // controller 1 picks the first image set
        put_u8(MatchState::team(0), 7);
        put_u8(MatchState::team(1), 9);
        const shootout_state s = state();
        // These two indices pick the figures whose cards are shown: slot 3 of side 0 as kicker,
        // slot 0 of side 1 as goalkeeper. The player calls below must fill the same slots.
        s.side(0).kicker() = 3;
        s.side(1).second_figure() = 0;
        // Shirt byte 0x47 is number 7, since the low six bits hold the number. The indices 0x33
        // and 0x44 come back as 51 and 68 in the name calls of the variant 0 test.
        player(0, 3, 80, 0x47, 2, 0x33);
        player(1, 0, 20, 23, 1, 0x44);
        // Maps position class to palette selector: class 2 gives 1 and class 1 gives 3, as slots
        // 35 and 52 show. Colours are looked up by the class itself, so class 2 has 21, 22, 23.
        // Because the two numbers differ, using one in place of the other gives a wrong colour.
        put_bytes(position_palettes, std::string("\x00\x03\x01\x02", 4));
        for (uint32_t k = 0; k < 4; k++) {
            for (uint32_t i = 0; i < 3; i++) {
                put_u8(position_colours + 3 * k + i, static_cast<uint8_t>(10 * k + i + 1));
            }
        }
    }
    sprite_record sprite(uint32_t n) const { return {rdram, 0x8013EF5C + 60 * n, "test"}; }
    // The figure's foot byte, shirt byte, position class and player index.
    void player(uint32_t side, uint32_t slot, uint8_t foot, uint8_t shirt, uint8_t position_class, uint8_t index) {
        const us::match_figure f = match.fig(side, slot);
        put_u8(f.player() + 0x2A, foot);
        put_u8(f.player() + 0x0B, shirt);
        put_u8(f.position_record() + 4, position_class);
        put_u8(f.addr() + 0xED, index);
    }
    void build(uint8_t variant) {
        // The panel picks its layout from kind, so it has to be set before the call.
        state().kind() = variant;
        run(fn::build_shootout_panel, state().addr());
    }
    void check(const Slot& e) {
        SCOPED_TRACE(testing::Message() << "slot " << e.slot);
        const sprite_record s = sprite(e.slot);
        EXPECT_EQ(s.image_word(), e.descriptor);
        EXPECT_EQ(s.draw_state(), e.visible);
        EXPECT_EQ(s.palette_slot(), e.palette);
        if (e.c0 == U) {
            EXPECT_EQ(s.red(), 0x11);
            EXPECT_EQ(s.green(), 0x22);
            EXPECT_EQ(s.blue(), 0x33);
        } else {
            EXPECT_EQ(s.red(), e.c0);
            EXPECT_EQ(s.green(), e.c1);
            EXPECT_EQ(s.blue(), e.c2);
        }
        EXPECT_EQ(s.alpha(), e.alpha == U ? 0x44 : e.alpha);
        EXPECT_EQ(s.render_options(), e.flags);
        EXPECT_EQ(s.x(), e.x);
        EXPECT_EQ(s.y(), e.y);
        EXPECT_EQ(static_cast<int16_t>(u16(rest_y + 2 * e.slot)), e.rest);
        switch (e.value) {
        case none:
            EXPECT_EQ(s.motion_record(), no_value);
            break;
        case cleared:
            EXPECT_EQ(s.motion_record(), 0xFFFFFFFFu);
            break;
        case sliding:
        case mark:
            EXPECT_EQ(s.motion_record(), slot_values + 4 * e.slot);
            EXPECT_EQ(f32(slot_values + 4 * e.slot), e.value == sliding ? -6.0f : 30.0f);
            break;
        }
        // Layer and sort key come with a descriptor, so slots without one, such as 32 and 49, are
        // not held to these values.
        if (e.descriptor != 0) {
            EXPECT_EQ(s.layer(), 8);
            EXPECT_EQ(s.sort_key(), 9);
        }
    }
    // Covers all 84 sprites: those in the table by their row, the rest by a row of start values. A
    // slot touched by mistake therefore fails. It does not suit variant 2, where slots outside the
    // table have a cleared value instead of no_value.
    void check_all(const std::vector<Slot>& table) {
        std::vector<bool> seen(84);
        for (const Slot& e : table) {
            check(e);
            seen[e.slot] = true;
        }
        // Slots the panel leaves alone.
        for (uint32_t n = 0; n < 84; n++) {
            if (!seen[n]) {
                check({n, 0, start_visible, start_palette, U, U, U, U, N, 0, 0, 0, none});
            }
        }
    }

    // Held as members so that the stubs last through the test body and not just the constructor.
    support::CallLog log;
    std::unique_ptr<support::RoutineStub> palette_;
    std::unique_ptr<support::RoutineStub> badges_;
    std::unique_ptr<support::RoutineStub> images_;
};

// Variant 0 with side 0 on the left, kicking with controller 1 (image set 1, b = 1), side 1
// keeping with the computer. Kicker: foot 80, shirt 7, class 2; goalkeeper: foot 20, shirt 23,
// class 1. Lowered pieces sit 70 below their place.
std::vector<Slot> variant_0_left_0() {
    // Rows go by panel group, not by slot number. Slots 32 and 49 get no descriptor but are still
    // lowered to 70 and given a sliding value. Shirt 7 has one digit, so slot 38 is hidden and
    // slot 37 stands at x 36. Shirt 23 takes 0x8027AE50 + 2 * 20 for the tens in slot 55 and + 3 *
    // 20 for the units in slot 54.
    return {
        // the kicking side's banner, hidden
        {0, ::us::match::ram::panel_descriptors, 0, 0, U, U, U, 190, T, 0, 0, 0, none},
        {1, 0x8027A66C, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {2, 0x8027A680, 0, 0, 255, 255, 255, 255, K, 0, 0, 0, none},
        {9, 0x8027A6BC, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {10, 0x8027A6E4, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {3, 0x8027A70C, 0, 0, 255, 255, 255, 255, K, 0, 0, 0, none},
        {8, 0x8027A7C0, 0, 0, 255, 255, 255, 192, K, 0, 0, 0, none},
        {4, 0x8027A734, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {5, 0x8027A748, 0, 0, 255, 255, 255, 255, K, 0, 0, 0, none},
        {6, 0x8027A784, 0, 0, 255, 255, 255, 255, K, 0, 0, 0, none},
        {7, 0x8027A8C4, 0, 0, U, U, U, 190, T, 0, 0, 0, none},
        // the keeping side's banner (side 1, on the right), hidden
        {11, 0x8027A7E8, 0, 1, U, U, U, 190, T, 0, 0, 0, none},
        {12, 0x8027A7FC, 0, 1, U, U, U, U, N, 0, 0, 0, none},
        {13, 0x8027A810, 0, 1, 255, 255, 255, 255, K, 0, 0, 0, none},
        {14, 0x8027A824, 0, 1, 255, 255, 255, 255, K, 0, 0, 0, none},
        {15, 0x8027A874, 0, 1, U, U, U, U, N, 0, 0, 0, none},
        {16, 0x8027A888, 0, 1, 255, 255, 255, 255, K, 0, 0, 0, none},
        {17, 0x8027A8B0, 0, 1, 255, 255, 255, 255, K, 0, 0, 0, none},
        {18, 0x8027A8D8, 0, 1, U, U, U, 190, T, 0, 0, 0, none},
        // the title strip
        {19, 0x8027A8EC, 1, 0, 0, 10, 120, 150, K, 0, 70, 0, sliding},
        {20, 0x8027A900, 1, 0, 0, 255, 255, 255, K, 0, 70, 0, sliding},
        {21, 0x8027A914, 1, 0, 255, 255, 255, 255, K, 0, 70, 0, sliding},
        // the marks' backgrounds and the middle piece
        {22, 0x8027A928, 1, 0, U, U, U, 190, T, 0, 70, 0, sliding},
        {39, 0x8027AC20, 1, 1, U, U, U, 190, T, 0, 70, 0, sliding},
        {56, 0x8027AF18, 1, 0, U, U, U, U, N, 0, 70, 0, sliding},
        // the left card: the kicker of side 0
        {30, 0x8027AA90, 1, 0, U, U, U, 190, T, 0, 70, 0, sliding},
        {31, 0x8027AAA4, 1, 0, U, U, U, U, N, 0, 70, 0, sliding},
        {32, 0, start_visible, start_palette, U, U, U, U, N, 0, 70, 0, sliding},
        {33, 0x8027A978, 1, 0, 0, 0, 0, 255, O, 67, 267, 197, sliding},
        {34, 0x8027AACC, 1, 0, 255, 255, 255, 255, O, 37, 273, 203, sliding},
        {35, 0x8027AAF4, 1, 1, 21, 22, 23, 255, O, 0, 70, 0, sliding},
        {36, 0x8027AB1C, 1, 0, 0, 0, 0, 255, O, 48, 267, 197, sliding},
        {37, 0x8027ABE4, 1, 0, 0, 0, 0, 255, O, 36, 268, 198, sliding},
        {38, 0x8027AB58, 0, 0, U, U, U, U, N, 0, 70, 0, sliding},
        // the right card: the goalkeeper of side 1, played by the computer
        {47, 0x8027AD88, 1, 1, U, U, U, 190, T, 0, 70, 0, sliding},
        {48, 0x8027AD9C, 1, 1, U, U, U, U, N, 0, 70, 0, sliding},
        {49, 0, start_visible, start_palette, U, U, U, U, N, 0, 70, 0, sliding},
        {50, 0x8027ACAC, 1, 0, 0, 0, 0, 255, O, 225, 267, 197, sliding},
        {51, 0x8027ADB0, 1, 0, 255, 255, 255, 255, O, 267, 273, 203, sliding},
        {52, 0x8027ADEC, 1, 3, 11, 12, 13, 255, O, 0, 70, 0, sliding},
        {53, 0x8027AE3C, 1, 0, 0, 0, 0, 255, O, 269, 267, 197, sliding},
        {54, 0x8027AE8C, 1, 0, 0, 0, 0, 255, O, 261, 268, 198, sliding},
        {55, 0x8027AE78, 1, 0, 0, 0, 0, 255, O, 255, 268, 198, sliding},
        {59, 0x8027AF40, 1, 0, U, U, U, U, N, 0, 70, 0, sliding},
        {60, 0x8027AF54, 1, 0, U, U, U, U, N, 0, 70, 0, sliding},
        // the pieces shown later, hidden
        {63, 0x8027AF68, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {66, 0x8027AF7C, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {69, 0x8027AF90, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
        {70, 0x8027AFA4, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
        {71, 0x8027AFB8, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
        {73, 0x8027AFCC, 0, 0, 0, 0, 0, 255, O, 0, 0, 0, none},
        {72, 0x8027AFE0, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {76, 0x8027AFF4, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
        {67, 0x8027B008, 0, 0, 0, 200, 255, 255, O, 0, 0, 0, none},
        {68, 0x8027B01C, 0, 0, 0, 200, 255, 255, O, 0, 0, 0, none},
        {64, 0x8027B030, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {65, 0x8027B044, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {77, 0x8027B058, 0, 0, U, U, U, 190, T, 0, 0, 0, none},
        {78, 0x8027B06C, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {79, 0x8027B080, 0, 0, U, U, U, U, N, 0, 0, 0, none},
        {74, 0x8027B094, 0, 0, 0, 200, 255, 179, O, 0, 0, 0, none},
        {75, 0x8027B0A8, 0, 0, 0, 200, 255, 179, O, 0, 0, 0, none},
        {80, 0x8027B0BC, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
        {81, 0x8027B0D0, 0, 0, 255, 255, 255, 255, O, 0, 0, 0, none},
    };
}

TEST_F(ShootoutPanel, Variant0LaysOutEverySlot) {
    build(0);
    // Slots 23 to 27 and 40 to 44 have no row, so a fresh panel must leave the kick marks
    // untouched.
    check_all(variant_0_left_0());
    // The calls are compared in order. RAM addresses have the top bit set and the log prints
    // arguments as signed numbers, hence the int32_t casts. The badges' 279 is their resting 209
    // plus the 70 by which the panel is lowered.
    EXPECT_EQ(log.take(), (std::vector<std::string>{
                              "name(" + std::to_string(static_cast<int32_t>(elements)) + ",0,51,58)",
                              "name(" + std::to_string(static_cast<int32_t>(elements + 40)) + ",1,68,216)",
                              "badge_enable(0,0)",
                              "badge_enable(1,0)",
                              "badge_at(0,120,279)",
                              "badge_at(1,178,279)",
                          }));
    // ASSERT rather than EXPECT, because calls()[0] has nothing to refer to if the routine was not
    // called.
    ASSERT_EQ(badges_->call_count(), 1u);
    const support::RecordedCall& c = badges_->calls()[0];
    // Two groups of team byte, x and y, then two more arguments. 7 and 9 are the bytes the
    // constructor put at the start of the team records. y is the resting 209 here, while badge_at
    // uses 279.
    const uint32_t expected[8] = {7, 120, 209, 9, 178, 209, 22, 16};
    for (unsigned i = 0; i < 8; i++) {
        EXPECT_EQ(c.arg(i), expected[i]) << i;
    }
    // The names' elements start below the screen.
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(u8(elements + 40 * i + 4), 0);
        EXPECT_EQ(u16(elements + 40 * i + 0x10), 280);
    }
}

TEST_F(ShootoutPanel, Variant2ShowsTheScoreAndNoSlotValues) {
    put_u16(MatchState::team(0) + 0x0C, 3);
    put_u16(MatchState::team(1) + 0x0C, 12);
    // The upper halfword of this word becomes 280 in variant 0. Finding the filler whole
    // afterwards shows that this variant does not move the first name's element.
    put_u32(elements + 0x10, 0xABCD0000);
    build(2);
    // Nothing is lowered and no slot has a value; the score stands where the marks would.
    std::vector<Slot> table;
    // Works on copies of the variant 0 rows and takes the lowering back: slot 33 goes from y 267
    // to 197, and its rest entry stays 197.
    for (Slot e : variant_0_left_0()) {
        if (e.slot == 22 || e.slot == 39 || e.slot == 56) {
            continue;
        }
        if (e.value == sliding && e.slot != 32 && e.slot != 49) {
            e.y = static_cast<int16_t>(e.y - 70);
        } else if (e.slot == 32 || e.slot == 49) {
            e.y = 0;
        }
        table.push_back(e);
    }
    // Digit pictures are 20 bytes apart: 3 is 0x8027AB58 + 60 = 0x8027AB94. For 12 the units are
    // 0x8027AE50 + 40, and the tens, six pixels further left, 0x8027AE50 + 20. With one digit the
    // tens sprite is hidden and keeps position 0, yet its rest entry is still 215.
    table.push_back({28, 0x8027AB94, 1, 0, 255, 255, 255, 255, O, 144, 215, 215, none}); // 3: one digit
    table.push_back({29, 0x8027AB58, 0, 0, 255, 255, 255, 255, O, 0, 0, 215, none});
    table.push_back({45, 0x8027AE78, 1, 0, 255, 255, 255, 255, O, 170, 215, 215, none}); // 12: two digits
    table.push_back({46, 0x8027AE64, 1, 0, 255, 255, 255, 255, O, 164, 215, 215, none});
    table.push_back({58, 0x8027AF2C, 1, 0, 255, 255, 255, 255, O, 94, 194, 194, none});
    // No slot has a value, whether the panel gave it one on the way or not.
    for (Slot& e : table) {
        e.value = cleared;
        check(e);
    }
    // Also reaches the slots that have no row above, among them 22, 39 and 56.
    for (uint32_t n = 0; n < 84; n++) {
        EXPECT_EQ(sprite(n).motion_record(), 0xFFFFFFFFu) << n;
    }
    // The names and badges keep their places.
    EXPECT_EQ(u32(elements + 0x10), 0xABCD0000);
}

TEST_F(ShootoutPanel, TheOtherSideOnTheLeftSwapsTheBannersAndCards) {
    const shootout_state s = state();
    // mirrored_side is the side on the left. kicking_side is still 0, so role and screen side now
    // differ; in the default set-up side 0 both kicks and stands on the left, which cannot tell
    // the two apart.
    s.mirrored_side() = 1;
    s.other_side() = 0;
    build(0);
    // The kicking side is on the right now: its banner takes the right-hand pieces, the keeping
    // side's the left-hand ones.
    const std::pair<uint32_t, uint32_t> banners[] = {
        {4, 0x8027A75C},  {5, 0x8027A770},  {6, 0x8027A798},  {7, 0x8027A8D8},
        {15, 0x8027A84C}, {16, 0x8027A860}, {17, 0x8027A89C}, {18, 0x8027A8C4},
    };
    // Banner slots belong to a role and change descriptor with the screen side: slots 7 and 18
    // trade the ones they have in variant_0_left_0. Card slots work the other way round: 30 to 38
    // are the left card, whichever side is on it.
    for (const auto& [slot, descriptor] : banners) {
        EXPECT_EQ(sprite(slot).image_word(), descriptor) << slot;
    }
    // The left card shows side 1's goalkeeper in side 1's palette, the right one side 0's kicker.
    EXPECT_EQ(sprite(30).palette_slot(), 1);
    EXPECT_EQ(sprite(34).image_word(), 0x8027AAB8u); // foot 20
    EXPECT_EQ(sprite(47).palette_slot(), 0);
    EXPECT_EQ(sprite(51).image_word(), 0x8027ADC4u); // foot 80
    EXPECT_EQ(sprite(22).palette_slot(), 1);
    EXPECT_EQ(sprite(39).palette_slot(), 0);
}

TEST_F(ShootoutPanel, TheBannersImageSetFollowsTheKickersController) {
    struct Row {
        uint8_t rota_byte, controller_byte;
        uint32_t slot_0, slot_3, slot_8, slot_14;
    };
    // The controller byte moves slots 3 and 8 on by one descriptor per value: 0x8027A6F8 for 0, +
    // 40 = 0x8027A720 for 2. Slots 0 and 14 share one picture for 0 and 1 and have another for 2.
    const Row rows[] = {
        {1, 0, ::us::match::ram::panel_descriptors, 0x8027A6F8, 0x8027A7AC, 0x8027A824},
        {1, 2, 0x8027A658, 0x8027A720, 0x8027A7D4, 0x8027A838},
        {4, 2, ::us::match::ram::panel_descriptors, 0x8027A6F8, 0x8027A7AC, 0x8027A824}, // the computer: b = 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.controller_byte));
        put_u8(rota_0, row.rota_byte);
        put_u8(controller_bytes + 1, row.controller_byte);
        // The computer's offset gets the same byte. In the last row it holds 2 and set 0 is still
        // expected, so rota byte 4 must not be used as a lookup. The keeping side's rota byte is 4
        // in all three rows, yet slot 14 on its banner changes with the kicker's.
        put_u8(controller_bytes + 4, row.controller_byte);
        run(fn::layout_kicking_side_banner, state().addr());
        run(fn::layout_keeping_side_banner, state().addr());
        EXPECT_EQ(sprite(0).image_word(), row.slot_0);
        EXPECT_EQ(sprite(3).image_word(), row.slot_3);
        EXPECT_EQ(sprite(8).image_word(), row.slot_8);
        EXPECT_EQ(sprite(14).image_word(), row.slot_14);
    }
    // A byte past the three image sets is bad data.
    put_u8(rota_0, 1);
    put_u8(controller_bytes + 1, 3);
    EXPECT_FATAL(run(fn::layout_kicking_side_banner, state().addr()), 1, "layout_kicking_side_banner");
}

TEST_F(ShootoutPanel, KickMarksBySideAndKick) {
    struct Row {
        uint32_t side;
        uint16_t kicks;
        uint8_t mark;
        uint32_t slot;
        uint32_t descriptor; // 0: no mark shown
        int16_t x;
    };
    // Side 0 uses slot 23 + index at x 16 * index; side 1 mirrors it with slot 40 + index at x 64
    // - 16 * index, so its index 4 is slot 44 at x 0. Marks 1 and 2 pick neighbouring descriptors,
    // while 0 and 3 show nothing.
    const Row rows[] = {
        {0, 0, 1, 23, 0x8027A93C, 0},  {0, 3, 2, 26, 0x8027A950, 48}, {0, 4, 1, 27, 0x8027A93C, 64},
        {0, 5, 2, 25, 0x8027A950, 32}, {0, 9, 1, 25, 0x8027A93C, 32}, {1, 0, 2, 40, 0x8027AC48, 64},
        {1, 4, 1, 44, 0x8027AC34, 0},  {1, 7, 2, 42, 0x8027AC48, 32}, {0, 1, 0, 24, 0, 0},
        {1, 2, 3, 42, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.side << " " << row.kicks);
        const shootout_state s = state();
        s.kicking_side() = static_cast<uint8_t>(row.side);
        const shootout_side e = s.side(row.side);
        e.kicks() = row.kicks;
        // The first five kicks have a mark each; later ones reuse the middle mark, so 5 and 9
        // kicks both land on slot 25.
        const uint32_t index = row.kicks >= 5 ? 2 : row.kicks;
        e.mark(index) = row.mark;
        // Slots 25 and 42 come up in more than one row. Without this reset the last row, which
        // expects no mark, would find the descriptor that an earlier row left in slot 42.
        sprite(row.slot).image_word() = 0;
        sprite(row.slot).render_options() = start_flags;
        sprite(row.slot).motion_record() = no_value;
        run(fn::show_kick_mark, s.addr());
        const sprite_record sp = sprite(row.slot);
        if (row.descriptor == 0) {
            EXPECT_EQ(sp.image_word(), 0u);
            EXPECT_EQ(sp.motion_record(), no_value);
            continue;
        }
        EXPECT_EQ(sp.image_word(), row.descriptor);
        EXPECT_EQ(sp.draw_state(), 1);
        EXPECT_EQ(sp.palette_slot(), 0);
        EXPECT_EQ(sp.alpha(), 255);
        EXPECT_EQ(sp.x(), row.x);
        EXPECT_EQ(sp.render_options(), T);
        EXPECT_EQ(sp.motion_record(), slot_values + 4 * row.slot);
        EXPECT_EQ(f32(slot_values + 4 * row.slot), 30.0f);
    }
}

TEST_F(ShootoutPanel, ShirtNumbersAndSlot56) {
    struct Row {
        uint8_t shirt;
        uint32_t tens_descriptor, units_descriptor;
        uint8_t tens_visible;
        int16_t tens_x, units_x;
    };
    // One digit stands alone at x 36; from 10 on the tens are at 34 and the units at 40. 63 is the
    // largest number six bits hold: 6 * 20 = 120 for the tens, 3 * 20 = 60 for the units. 0x40
    // counts as number 0.
    const Row rows[] = {
        {0x40 | 0, 0x8027AB58, 0x8027AB58, 0, 0, 36},
        {9, 0x8027AB58, 0x8027AB58 + 180, 0, 0, 36},
        {10, 0x8027AB58 + 20, 0x8027AB58, 1, 34, 40},
        {63, 0x8027AB58 + 120, 0x8027AB58 + 60, 1, 34, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.shirt));
        put_u8(match.fig(0, 3).player() + 0x0B, row.shirt);
        run(fn::show_left_player_card, state().addr());
        EXPECT_EQ(sprite(38).image_word(), row.tens_descriptor);
        EXPECT_EQ(sprite(38).draw_state(), row.tens_visible);
        EXPECT_EQ(sprite(38).x(), row.tens_x);
        EXPECT_EQ(sprite(37).image_word(), row.units_descriptor);
        EXPECT_EQ(sprite(37).x(), row.units_x);
        // Run on its own, the card routine uses the resting y; the variant 0 build leaves this
        // slot 70 lower, at 268.
        EXPECT_EQ(sprite(37).y(), 198);
    }
    run(fn::show_panel_slot_56, 0u);
    EXPECT_EQ(sprite(56).image_word(), 0x8027AF18u);
    EXPECT_EQ(sprite(56).palette_slot(), 1);
    EXPECT_EQ(sprite(56).draw_state(), 1);
    // A position palette byte past the four labels is bad data.
    put_u8(position_palettes + 2, 4);
    EXPECT_FATAL(run(fn::show_left_player_card, state().addr()), 1, "show_left_player_card");
}

TEST_F(ShootoutPanel, ADigitPastTheTableIsBadData) {
    // The tens digit would be 100 / 10 = 10, one past the ten digit pictures. Taken as an index it
    // would reach 0x8027AB58 + 200 = 0x8027AC20, the descriptor of slot 39.
    put_u16(MatchState::team(0) + 0x0C, 100);
    state().kind() = 2;
    EXPECT_FATAL(run(fn::build_shootout_panel, state().addr()), 1, "build_shootout_panel");
}

TEST_F(ShootoutPanel, TheHighlightPulses) {
    std::vector<int> levels;
    // Enough calls for the first fall and one full cycle of 74: 37 steps up from 52 to 200 and 37
    // down again.
    for (int i = 0; i < 130; i++) {
        run(fn::pulse_panel_highlight);
        levels.push_back(u8(pulse_level));
        for (uint32_t slot : {74u, 75u, 67u, 68u}) {
            ASSERT_EQ(sprite(slot).green(), levels.back());
            ASSERT_EQ(sprite(slot).blue(), 255);
            ASSERT_EQ(sprite(slot).alpha(), 255);
        }
    }
    // From the zeroed start: 252, down by 4 to 52, up by 4 to 200, down to 52 again.
    const std::pair<int, int> expected[] = {{0, 252}, {1, 248}, {49, 56}, {50, 52}, {51, 56},
                                            {87, 200}, {88, 196}, {124, 52}, {125, 56}};
    // The first step takes 4 from 0 in a byte and wraps to 252, above the 200 where later falls
    // begin. Index 50 is then 252 - 50 * 4 = 52 and index 87 is 52 + 37 * 4 = 200.
    for (const auto& [i, level] : expected) {
        EXPECT_EQ(levels[i], level) << i;
    }
}


TEST_F(ShootoutPanel, SpritesAndFilesBeforeThePanel) {
    support::CallLog calls;
    calls.add(fn::reset_all_sprites, "reset_all_sprites");
    calls.add(fn::reset_palette_slots, "reset_palette_slots");
    calls.add_with_args(fn::set_image_descriptor_table, "descriptors", 1);
    calls.add(fn::queue_standard_file_list, "standard_files");
    calls.add(fn::load_match_team_files, "team_files");
    calls.add_with_args(fn::queue_file_list, "files", 1);
    const std::string descriptors =
        "descriptors(" + std::to_string(static_cast<int32_t>(us::match::ram::match_image_descriptors)) + ")";
    const std::string files = "files(" + std::to_string(static_cast<int32_t>(us::match::ram::panel_file_list)) + ")";
    struct Row {
        uint8_t variant;
        uint16_t flags;
        bool team_files;
    };
    // Variants 0 and 1 queue the standard and team files with no flag set; variant 2 does so when
    // flag 0x8000 is set.
    const Row rows[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {2, 0x8000, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.variant));
        state().kind() = row.variant;
        state().flags() = row.flags;
        run(fn::prepare_shootout_sprites, state().addr());
        std::vector<std::string> expected = {"reset_all_sprites", "reset_palette_slots", descriptors};
        if (row.team_files) {
            expected.push_back("standard_files");
            expected.push_back("team_files");
        }
        // The list is in call order: the resets come first, and the panel's own files are queued
        // after any others.
        expected.push_back(files);
        EXPECT_EQ(calls.take(), expected);
    }
}

} // namespace
