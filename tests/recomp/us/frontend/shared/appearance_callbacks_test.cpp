// Sprite appearance callbacks: every side and match-mode routine as one table over side bytes
// 0-2 and modes 0-14 and 255 against a model of its rule, then the value images, indicators,
// presentation and team images, and a few of them run from a script in the live interpreter.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../script_assembler.hpp"
#include "shared_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Handed as the motion record to callbacks that are run directly. The tests that build a real
// parent and child pass the child's own record instead.
constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t side_byte = ram::current_side.addr;
constexpr uint32_t settings_byte = ram::settings_block;
constexpr uint32_t flag_byte = ram::single_side_control.addr;
constexpr uint32_t selector = sh::ram::presentation_selector.addr;

using Pair = std::optional<std::pair<uint32_t, uint32_t>>;

// What a routine leaves on the sprite and the calls it makes for images and palettes.
struct Look {
    // An empty Pair means that the routine did not make that call at all, so an unexpected call
    // fails the comparison just as a wrong argument does.
    Pair palette, pointed, entry, image;
    // These defaults are the same bytes that fresh() writes into the sprite. A field the routine
    // leaves alone therefore compares equal without being mentioned in its rule, and a routine
    // that wrongly clears one is caught because only `visible` starts at 0.
    std::array<uint8_t, 3> rgb{0x11, 0x22, 0x33};
    uint8_t attribute = 0x44, alpha = 0x55, visible = 0;
    uint32_t draw = 0x00ABCDEF, word30 = 0x77777777;
    // Expected return value, 0 unless a rule says otherwise. The result matters to scripts, where
    // a non-zero low byte ends the frame.
    int32_t result = 0;
    bool operator==(const Look&) const = default;
};
// Has to stand before the Look printer, which uses it by ordinary lookup. Pair is an alias of a
// standard type, so argument-dependent lookup would search std and miss this overload.
std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return p ? os << "(" << p->first << "," << p->second << ")" : os << "-";
}
// The bytes are cast to int because a uint8_t would print as a character. The stream goes back to
// decimal before the result, otherwise that value and whatever follows would come out in hex.
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << "palette " << l.palette << " pointed " << l.pointed << " entry " << l.entry << " image " << l.image
              << " rgb " << int(l.rgb[0]) << "," << int(l.rgb[1]) << "," << int(l.rgb[2]) << " attr "
              << int(l.attribute) << " alpha " << int(l.alpha) << " visible " << int(l.visible) << std::hex
              << " draw " << l.draw << " word " << l.word30 << std::dec << " result " << l.result;
}

// Runs one routine at a time on a sprite with known contents and compares everything it left
// behind with a Look built from a rule. The image and palette routines are stubs, so what is
// compared is the request made to them and not a loaded picture.
class AppearanceCallbacks : public SharedTest {
protected:
    AppearanceCallbacks() {
        // Halfwords 0xE000 + k from 0x803F67D4: the two value tables overlap, as in the ROM.
        for (uint32_t k = 0; k < 12; k++) {
            // A value of 0 reads k = 2 for list 18 and k = 4 for list 21, so values down to -2
            // stay inside the filled range for both. Value 4 of list 18 and value 2 of list 21 are
            // the same halfword, 0xE006.
            put_u16(0x803F67D4 + 2 * k, static_cast<uint16_t>(0xE000 + k));
        }
        for (int32_t v = -2; v < 6; v++) {
            // Negative values index in front of the table: -2 becomes 0xFFFFFFFE, and four times
            // that wraps to an offset of -8. The stored word counts from the lowest value, so -2
            // holds 0xA0000000 and 5 holds 0xA0000007.
            put_u32(sh::ram::image_words_by_value + 4 * static_cast<uint32_t>(v), 0xA0000000u + static_cast<uint32_t>(v + 2));
        }
    }
    // Writes the defaults of Look into the sprite, so both sides of a comparison start from one
    // source. A field added to Look needs a write here and a read in look(), or untouched sprites
    // stop matching.
    uint32_t fresh(uint8_t param = 0) {
        const uint32_t s = indexed_sprite(100, param, motion_addr);
        const Look l;
        put_u8(s + 0x04, l.visible);
        put_u8(s + 0x05, l.attribute);
        put_u32(s + 0x08, l.draw);
        put_u8(s + 0x0E, l.rgb[0]);
        put_u8(s + 0x0F, l.rgb[1]);
        put_u8(s + 0x10, l.rgb[2]);
        put_u8(s + 0x11, l.alpha);
        put_u32(s + 0x30, l.word30);
        return s;
    }
    // Gives the second and third arguments of the newest call, cut to 16 bits, but only if the
    // stub was called after `before` was taken. With a `before` of 0 it accepts a call from
    // earlier in the test, which suits checks where a call is expected each time.
    static Pair last(const support::RoutineStub& stub, size_t before) {
        if (stub.call_count() == before) {
            return std::nullopt;
        }
        const auto& c = stub.calls().back();
        return std::make_pair(c.arg(1) & 0xFFFF, c.arg(2) & 0xFFFF);
    }
    // Runs a routine on a fresh sprite and reads back what it did.
    Look look(const us::routine_id& routine, uint8_t param = 0) {
        const uint32_t s = fresh(param);
        // The stubs keep their recordings from one run to the next, so the counts have to be taken
        // before the routine runs. Without them a routine that makes no call would seem to repeat
        // the request of the previous case.
        const size_t p = palette_.call_count(), q = point_.call_count(), e = entry_.call_count(), i = image_.call_count();
        Look l;
        l.result = static_cast<int32_t>(run(routine, s, motion_addr));
        l.palette = last(palette_, p);
        l.pointed = last(point_, q);
        l.entry = last(entry_, e);
        l.image = last(image_, i);
        l.rgb = {u8(s + 0x0E), u8(s + 0x0F), u8(s + 0x10)};
        l.attribute = u8(s + 0x05);
        l.alpha = u8(s + 0x11);
        l.visible = u8(s + 0x04);
        l.draw = u32(s + 0x08);
        l.word30 = u32(s + 0x30);
        return l;
    }

    // set_sprite_palette and point_sprite_palette are recorded apart because a rule fixes which of
    // the two a routine uses, even when bank and code would be the same.
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub point_{fn::point_sprite_palette};
    support::RoutineStub entry_{fn::set_sprite_by_group_entry};
    support::RoutineStub image_{fn::set_sprite_image};
};

using Rule = std::function<void(Look&, uint8_t side, uint8_t mode)>;
// Any non-zero side byte takes the second pair, so side 2 behaves like side 1. With (34, 127, 35,
// 120), side 0 expects bank 34 code 127 and sides 1 and 2 expect bank 35 code 120.
Rule side_palette(uint32_t b0, uint32_t c0, uint32_t b1, uint32_t c1) {
    return [=](Look& l, uint8_t side, uint8_t) { l.palette = side != 0 ? std::make_pair(b1, c1) : std::make_pair(b0, c0); };
}
// The bank is 35 in each case and `other` is the code for a mode that is not listed. With {7,
// 165}, {13, 166}, {6, 164} and 167, mode 13 gives 166 while modes 0 and 255 both give 167.
Rule mode_palette(std::array<std::pair<uint8_t, uint32_t>, 3> codes, uint32_t other) {
    return [=](Look& l, uint8_t, uint8_t mode) {
        uint32_t code = other;
        // The loop does not stop at a match, so a mode listed twice would take the later code.
        for (const auto& [m, c] : codes) {
            code = m == mode ? c : code;
        }
        l.palette = std::make_pair(35u, code);
    };
}
// Models a routine that ignores side and mode: a fixed entry of list 21, one palette request and
// the sprite made visible. `pointed` selects which palette routine is expected, and the other one
// must stay uncalled.
Rule fixed(uint32_t entry, uint32_t bank, uint32_t code, bool pointed, uint8_t attribute = 0) {
    return [=](Look& l, uint8_t, uint8_t) {
        l.entry = std::make_pair(21u, entry);
        (pointed ? l.pointed : l.palette) = std::make_pair(bank, code);
        l.visible = 1;
        // 0 stands for "attribute untouched", so this helper cannot express a routine that writes
        // attribute 0.
        l.attribute = attribute != 0 ? attribute : l.attribute;
    };
}
// Replaces the top byte of the draw word and keeps the lower 24 bits: 2 << 25 is 0x04000000, so
// the starting 0x00ABCDEF becomes 0x04ABCDEF.
void translucent(Look& l, uint8_t alpha) {
    l.draw = (l.draw & 0x00FFFFFF) | (2u << 25);
    l.alpha = alpha;
}
void blue(Look& l) { l.rgb = {5, 0, 240}; }

// Each rule is applied to a default Look and so states only what its routine changes. A routine
// that depends on neither side nor mode still runs through all 48 combinations, which proves that
// it ignores them.
TEST_F(AppearanceCallbacks, SideAndModeRoutinesOverEverySideAndMode) {
    // Indexed by match mode. Mode 12 is empty because the routine leaves the colour alone there,
    // while mode 13 after it has a colour again, so the gap must keep its place.
    const std::array<std::optional<std::array<uint8_t, 3>>, 14> mode_rgb = {{
        {{0, 0, 152}}, {{0, 80, 0}}, {{0, 0, 120}}, {{0, 8, 80}}, {{66, 69, 0}}, {{0, 0, 144}}, {{32, 0, 112}},
        {{0, 0, 144}}, {{0, 0, 144}}, {{0, 0, 144}}, {{0, 0, 144}}, {{0, 0, 144}}, std::nullopt, {{128, 0, 0}},
    }};
    // The two side colour routines differ in how they test the side: set_side_colour_red_blue
    // looks for exactly 1, so side 2 gets the colour of side 0, whereas set_side_colour_b gives
    // side 2 the colour of side 1.
    const std::pair<us::routine_id, Rule> cases[] = {
        {sh::fn::set_sprite_palette_by_mode, mode_palette({{{7, 165}, {13, 166}, {6, 164}}}, 167)},
        {sh::fn::set_sprite_palette_by_mode_b, mode_palette({{{6, 161}, {13, 162}, {1, 160}}}, 163)},
        {sh::fn::set_side_palette_53_93, side_palette(34, 53, 34, 93)},
        {sh::fn::set_side_palette_127_120, side_palette(34, 127, 35, 120)},
        {sh::fn::set_side_palette_167_166, side_palette(35, 167, 35, 166)},
        {sh::fn::set_side_palette_113_121, side_palette(35, 113, 35, 121)},
        {sh::fn::set_side_palette_112_116, side_palette(35, 112, 35, 116)},
        {sh::fn::set_side_colour_red_blue,
         [](Look& l, uint8_t side, uint8_t) { l.rgb = side == 1 ? std::array<uint8_t, 3>{208, 16, 3} : std::array<uint8_t, 3>{0, 40, 224}; }},
        {sh::fn::set_side_colour_b,
         [](Look& l, uint8_t side, uint8_t) { l.rgb = side != 0 ? std::array<uint8_t, 3>{222, 10, 50} : std::array<uint8_t, 3>{0, 30, 255}; }},
        {sh::fn::set_colour_by_match_mode,
         [&](Look& l, uint8_t, uint8_t mode) {
             // The bound comes first because modes 14 and 255 would index past the table. For
             // those and for mode 12 the colour stays at the starting 0x11, 0x22, 0x33.
             if (mode < 14 && mode_rgb[mode]) {
                 l.rgb = *mode_rgb[mode];
             }
         }},
        {sh::fn::set_colour_blue,
         [](Look& l, uint8_t, uint8_t) {
             blue(l);
             // The result equals the last colour component, 240 here and 50 for the green routine.
             // Both are non-zero, which is why a script stops for the frame after calling either
             // of them.
             l.result = 240;
         }},
        {sh::fn::set_colour_green,
         [](Look& l, uint8_t, uint8_t) {
             l.rgb = {0, 120, 50};
             l.result = 50;
         }},
        {sh::fn::set_image_word_blue,
         [](Look& l, uint8_t, uint8_t) {
             blue(l);
             // Sets the same colour as set_colour_blue but is expected to return 0, so a script
             // goes on after it.
             l.word30 = sh::ram::param_image_word_blue;
         }},
        {sh::fn::set_image_word_and_colour_by_param,
         [](Look& l, uint8_t, uint8_t) {
             // look() passes parameter 0 here, which makes this routine match the plain blue one.
             // The other parameters have a test of their own below.
             blue(l);
             l.word30 = sh::ram::param_image_word_blue;
         }},
        {sh::fn::show_image_21_1, fixed(1, 32, 224, true)},
        {sh::fn::show_image_21_26_translucent,
         [](Look& l, uint8_t s, uint8_t m) {
             // fixed() returns a rule, which is applied at once to the same Look. The translucent
             // part then adds the draw word and the alpha, two fields that fixed() does not touch.
             fixed(26, 34, 115, false)(l, s, m);
             translucent(l, 204);
         }},
        {sh::fn::show_image_21_42, fixed(42, 34, 25, false)},
        {sh::fn::show_image_21_29, fixed(29, 34, 25, false, 8)},
        {sh::fn::show_image_21_30, fixed(30, 34, 25, false, 5)},
        {sh::fn::set_attribute_9, [](Look& l, uint8_t, uint8_t) { l.attribute = 9; }},
        {sh::fn::set_attribute_4, [](Look& l, uint8_t, uint8_t) { l.attribute = 4; }},
        {sh::fn::set_attribute_8, [](Look& l, uint8_t, uint8_t) { l.attribute = 8; }},
        {sh::fn::set_attribute_5, [](Look& l, uint8_t, uint8_t) { l.attribute = 5; }},
        {sh::fn::set_translucent_176, [](Look& l, uint8_t, uint8_t) { translucent(l, 176); }},
        {sh::fn::set_alpha_opaque, [](Look& l, uint8_t, uint8_t) { l.alpha = 255; }},
    };
    std::vector<uint8_t> modes;
    for (uint8_t m = 0; m <= 14; m++) {
        modes.push_back(m);
    }
    // 14 is the first mode past the colour table and 255 is the largest byte, so both ends of the
    // out-of-range values are covered.
    modes.push_back(255);
    for (const auto& [routine, rule] : cases) {
        for (uint8_t side = 0; side <= 2; side++) {
            for (uint8_t mode : modes) {
                put_u8(side_byte, side);
                put_u8(ram::match_mode.addr, mode);
                Look want;
                rule(want, side, mode);
                // An assertion instead of an expectation: the first mismatch ends the test, so one
                // wrong routine does not print a failure for each side and mode.
                ASSERT_EQ(look(routine), want) << routine << " side " << int(side) << " mode " << int(mode);
            }
        }
    }
}

// Parameter 0 is covered by the table above. Parameter 1 selects green, and for 2 and 0xFF the
// expected Look{} means that the sprite is unchanged, no call was made and the result is 0.
TEST_F(AppearanceCallbacks, ParameterChoosesTheImageWordAndColour) {
    Look green;
    green.rgb = {0, 120, 50};
    green.word30 = sh::ram::param_image_word_green;
    EXPECT_EQ(look(sh::fn::set_image_word_and_colour_by_param, 1), green);
    EXPECT_EQ(look(sh::fn::set_image_word_and_colour_by_param, 2), Look{});
    EXPECT_EQ(look(sh::fn::set_image_word_and_colour_by_param, 0xFF), Look{});
}

TEST_F(AppearanceCallbacks, ValueImagesBySideOtherSideAndRegister) {
    // Values per side byte: 0x80130924 is what the other side of side 2 reads.
    const uint8_t values[] = {3, 1, 2, 0};
    // Side n reads byte 1 + n and its other side reads byte 2 - n. Side 0 thus gets value 1 and
    // its other side 2, while the other side of side 2 falls on byte 0 and gets 3.
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(sh::ram::formation_screen_team.addr + i, values[i]);
    }
    // The model of the table lookup: the cast wraps for negative values, so list18(-1) is 0xE001,
    // the halfword just in front of value 0.
    const auto list18 = [](int v) { return 0xE002u + static_cast<uint32_t>(v); };
    const auto list21 = [](int v) { return 0xE004u + static_cast<uint32_t>(v); };
    struct Case {
        us::routine_id routine;
        uint8_t side;
        int16_t reg;
        uint32_t list, entry;
    };
    const Case cases[] = {
        {sh::fn::set_side_value_image_list18, 0, 0, 18, list18(1)},
        {sh::fn::set_side_value_image_list18, 1, 0, 18, list18(2)},
        {sh::fn::set_side_value_image_list18, 2, 0, 18, list18(0)},
        {sh::fn::set_other_side_value_image_list18, 0, 0, 18, list18(2)},
        {sh::fn::set_other_side_value_image_list18, 1, 0, 18, list18(1)},
        {sh::fn::set_other_side_value_image_list18, 2, 0, 18, list18(3)},
        {sh::fn::set_register_value_image_list18, 0, 4, 18, list18(4)},
        {sh::fn::set_register_value_image_list18, 1, -1, 18, list18(-1)},
        // The low byte of the register, as a signed byte.
        {sh::fn::set_register_value_image_list18, 1, 0x1FE, 18, list18(-2)},
        {sh::fn::set_side_value_image_list21, 1, 0, 21, list21(2)},
        {sh::fn::set_side_value_image_list21, 2, 0, 21, list21(0)},
        {sh::fn::set_register_value_image_list21, 0, 3, 21, list21(3)},
        {sh::fn::set_register_value_image_list21, 0, -2, 21, list21(-2)},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, c.side);
        // Set again for each case so that no register value carries over. The cast through int32_t
        // sign-extends, and -1 reaches the routine as 0xFFFFFFFF.
        run(fn::set_script_register, static_cast<uint32_t>(static_cast<int32_t>(c.reg)));
        Look want;
        want.entry = std::make_pair(c.list, c.entry);
        want.pointed = std::make_pair(32u, 224u);
        want.visible = 1;
        EXPECT_EQ(look(c.routine), want) << c.routine << " side " << int(c.side) << " register " << c.reg;
    }
    // Called directly, the value comes in a1 and the result is 1.
    const uint32_t s = fresh();
    // 0xFF is read as -1, as in the register cases. The result of 1 belongs to the direct call
    // only: the routines in the table above end in the same image but are expected to return 0.
    EXPECT_EQ(run(sh::fn::set_value_image_list18, s, 0xFFu), 1u);
    EXPECT_EQ(entry_.calls().back().arg(2), list18(-1));
    EXPECT_EQ(run(sh::fn::set_value_image_list21, s, 1u), 1u);
    EXPECT_EQ(entry_.calls().back().arg(2), list21(1));
}

TEST_F(AppearanceCallbacks, IndicatorsAndImageWordsByValue) {
    for (uint32_t i = 0; i < 5; i++) {
        // The state is the low digit of the word, so word30 tells which of the five indicators was
        // taken: state 4 gives 0x1D000004.
        put_u32(sh::ram::indicator_words.addr + 4 * i, 0x1D000000u + i);
    }
    // Flag non-zero: 4 for 8 or below 4 (signed), else 1; flag 0: 4 for 8, else 0.
    struct Case {
        us::routine_id routine;
        uint8_t side;
        int16_t reg;
        uint8_t settings, state;
    };
    // The flag is the side byte for the first routine and the script register for the second.
    // Settings 0xF0 counts as -16, which is below 4, and so gives state 4 on side 1, while
    // settings 5 on side 2 gives 1.
    const Case cases[] = {
        {sh::fn::show_settings_indicator_by_side, 0, 0, 8, 4},   {sh::fn::show_settings_indicator_by_side, 0, 0, 2, 0},
        {sh::fn::show_settings_indicator_by_side, 1, 0, 2, 4},   {sh::fn::show_settings_indicator_by_side, 2, 0, 5, 1},
        {sh::fn::show_settings_indicator_by_side, 1, 0, 0xF0, 4}, {sh::fn::show_settings_indicator_by_side, 1, 0, 8, 4},
        {sh::fn::show_settings_indicator_by_register, 0, 1, 6, 1}, {sh::fn::show_settings_indicator_by_register, 0, 0, 6, 0},
        {sh::fn::show_settings_indicator_by_register, 0, 0x100, 8, 4},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, c.side);
        put_u8(settings_byte, c.settings);
        run(fn::set_script_register, static_cast<uint32_t>(c.reg));
        Look want;
        want.image = std::make_pair(31u, 32u);
        want.rgb = {255, 255, 255};
        want.visible = 1;
        want.word30 = 0x1D000000u + c.state;
        EXPECT_EQ(look(c.routine), want) << c.routine << " side " << int(c.side) << " settings " << int(c.settings);
    }
    // Only the first byte of this table is set, because the palette code is 0x3A whichever value
    // is in the register. The value selects the image word alone.
    put_u8(sh::ram::badge_palettes_32, 0x3A);
    for (int16_t v : {-2, 0, 5}) {
        run(fn::set_script_register, static_cast<uint32_t>(v));
        Look want;
        want.word30 = 0xA0000000u + static_cast<uint32_t>(v + 2);
        EXPECT_EQ(look(sh::fn::set_image_data_word_by_value), want) << v;
        // The second routine sets the same image word and adds an entry, a palette and visibility,
        // so the expectation is extended and not rebuilt. look() starts from a fresh sprite, so
        // the word cannot be left over from the first call.
        want.entry = std::make_pair(21u, 14u);
        want.palette = std::make_pair(32u, 0x3Au);
        want.visible = 1;
        EXPECT_EQ(look(sh::fn::show_image_21_14_by_value), want) << v;
    }
}

// Adds a real parent sprite with a child, since these callbacks read the order halfword at 0x1C
// from the parent. The child s_ is the sprite under test.
class PresentationImages : public AppearanceCallbacks {
protected:
    PresentationImages() {
        put_u32(ram::current_task.addr, root_task);
        put_u32(ram::current_task_word.addr, root_task);
        const uint32_t parent_task = run(fn::create_sprite_task, graphic);
        parent_ = task(parent_task).object();
        // The child is created from the parent's motion record, so the parent has to exist first.
        s_ = run(fn::create_child_sprite, motion(parent_).addr(), graphic);
        for (uint32_t i = 0; i < 9; i++) {
            put_u8(sh::ram::mode8_side_images.addr + i, static_cast<uint8_t>(0x60 + i));
        }
        // Image index 8 pairs with the second palette byte, 0x71, and the lower indexes with the
        // first, 0x70.
        put_u8(sh::ram::mode8_side_palettes.addr, 0x70);
        put_u8(sh::ram::mode8_side_palettes.addr + 1, 0x71);
        for (uint32_t i = 0; i < 12; i++) {
            // x and y grow in opposite directions, so a swapped or shifted read shows: position 3
            // is (31, -32).
            put_u16(sh::ram::team_image_positions + 4 * i, static_cast<uint16_t>(10 * i + 1));
            put_u16(sh::ram::team_image_positions + 4 * i + 2, static_cast<uint16_t>(-static_cast<int>(10 * i) - 2));
        }
        // Special-team kinds, then {group, index} of the first and second images per side.
        const uint8_t bytes[] = {0, 0, 0x31, 0x41, 0x32, 0x42, 0x33, 0x43, 0x34, 0x44};
        for (uint32_t i = 0; i < 10; i++) {
            put_u8(ram::presentation_bytes + i, bytes[i]);
        }
    }
    static constexpr uint32_t graphic = 0x80350000;
    uint32_t parent_ = 0;
    uint32_t s_ = 0;
};

// Selectors 0 to 5 have an image, with the palette alternating between even and odd selectors.
// Selector 6 expects no image or palette call, yet variant a still copies the parent's order
// halfword.
TEST_F(PresentationImages, SelectorChoosesImageAndPaletteAfterTheParentsOrder) {
    struct Case {
        uint8_t v;
        Pair a_image, a_palette, b_image, b_palette;
    };
    const auto p = [](uint32_t a, uint32_t b) { return std::make_pair(a, b); };
    const Case cases[] = {
        {0, p(18, 57), p(34, 53), p(18, 34), p(34, 42)}, {1, p(18, 57), p(34, 56), p(18, 34), p(34, 45)},
        {2, p(19, 28), p(34, 53), p(19, 30), p(34, 42)}, {3, p(19, 34), p(34, 56), p(19, 36), p(34, 45)},
        {4, p(19, 34), p(34, 53), p(19, 36), p(34, 42)}, {5, p(19, 28), p(34, 56), p(19, 30), p(34, 45)},
        {6, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        put_u8(selector, c.v);
        for (bool a : {true, false}) {
            // The two orders differ so that the copy is visible: variant a must end with the
            // parent's 0x8123, variant b must keep the sprite's own 0x0042.
            put_u16(parent_ + 0x1C, 0x8123);
            put_u16(s_ + 0x1C, 0x0042);
            const size_t i = image_.call_count(), q = palette_.call_count();
            EXPECT_EQ(run(a ? sh::fn::set_presentation_image_a : sh::fn::set_presentation_image_b, s_, motion(s_).addr()), 0u);
            EXPECT_EQ(last(image_, i), a ? c.a_image : c.b_image) << int(c.v) << a;
            EXPECT_EQ(last(palette_, q), a ? c.a_palette : c.b_palette) << int(c.v) << a;
            EXPECT_EQ(u16(s_ + 0x1C), a ? 0x8123 : 0x0042) << int(c.v);
        }
    }
}

TEST_F(PresentationImages, Mode8SideImage) {
    struct Case {
        uint8_t mode, v, settings, flag;
        uint32_t image, palette;
    };
    put_u8(ram::side_participant_indexes.addr, 5);
    put_u8(0x80131012, 7);
    // The expected values follow one rule, with selector 0 as side 0 and the others as side 1.
    // Settings 8 with the flag equal to the side gives image 8 and the second palette. Otherwise
    // mode 8 takes the side's participant byte, 5 or 7, and the remaining modes take the side
    // number. Selector 2 with flag 0 therefore gives 0x67 in mode 8, and selector 3 with flag 2
    // gives 0x61 in mode 6.
    const Case cases[] = {
        {8, 0, 8, 0, 0x68, 0x71}, {8, 0, 3, 1, 0x65, 0x70}, {8, 1, 8, 1, 0x68, 0x71}, {8, 2, 8, 0, 0x67, 0x70},
        {0, 0, 8, 0, 0x68, 0x71}, {0, 0, 4, 1, 0x60, 0x70}, {6, 3, 8, 1, 0x68, 0x71}, {6, 3, 8, 2, 0x61, 0x70},
    };
    for (const Case& c : cases) {
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(selector, c.v);
        put_u8(settings_byte, c.settings);
        put_u8(flag_byte, c.flag);
        put_u16(parent_ + 0x1C, 0x0777);
        EXPECT_EQ(run(sh::fn::set_mode8_side_image, s_, motion(s_).addr()), 0u);
        EXPECT_EQ(last(image_, 0), std::make_pair(19u, c.image)) << int(c.mode) << " " << int(c.v);
        EXPECT_EQ(last(palette_, 0), std::make_pair(9u, c.palette)) << int(c.mode) << " " << int(c.v);
        EXPECT_EQ(u32(s_ + 0x30), sh::ram::mode8_side_image_word);
        EXPECT_EQ(u16(s_ + 0x1C), 0x0777);
    }
    // The league's image byte indexes a table of nine.
    put_u8(ram::match_mode.addr, 8);
    // Selector 0 makes the routine read the participant byte set to 9 below, and settings 0 keeps
    // it off the path that uses image 8 directly. Index 8 is the last valid one.
    put_u8(selector, 0);
    put_u8(settings_byte, 0);
    put_u8(ram::side_participant_indexes.addr, 9);
    EXPECT_FATAL(run(sh::fn::set_mode8_side_image, s_, motion(s_).addr()), 1, "set_mode8_side_image");
    // A parent task without a sprite.
    put_u32(motion(parent_).owner_task() + 0x14, 0);
    EXPECT_FATAL(run(sh::fn::set_presentation_image_a, s_, motion(s_).addr()), 1, "set_presentation_image_a");
}

TEST_F(PresentationImages, TeamImagesAtTheirKindsPositions) {
    struct Case {
        bool first;
        uint8_t v, kind;
        Pair image;
        uint32_t word;
        int16_t x, y;
    };
    // The same formula as in the fixture, so at(5) is (51, -52).
    const auto at = [](uint32_t i) { return std::make_pair(static_cast<int16_t>(10 * i + 1), static_cast<int16_t>(-10 * static_cast<int>(i) - 2)); };
    // The first image uses its kind as the position index. The second uses position 0 for kind 0
    // and kind + 2 otherwise, so kind 1 lands on position 3 and kind 3 on position 5. The image
    // word depends only on whether the kind is 0.
    const Case cases[] = {
        {true, 0, 0, std::make_pair(0x31u, 0x41u), sh::ram::team_image_word_plain, at(0).first, at(0).second},
        {true, 1, 0, std::make_pair(0x32u, 0x42u), sh::ram::team_image_word_plain, at(0).first, at(0).second},
        {true, 0, 2, std::make_pair(0x31u, 0x41u), 0x801C14E8, at(2).first, at(2).second},
        {true, 4, 3, std::make_pair(0x32u, 0x42u), 0x801C14E8, at(3).first, at(3).second},
        {false, 0, 0, std::make_pair(0x33u, 0x43u), 0, at(0).first, at(0).second},
        {false, 0, 1, std::make_pair(0x33u, 0x43u), 0x801C14F4, at(3).first, at(3).second},
        {false, 2, 3, std::make_pair(0x34u, 0x44u), 0x801C14F4, at(5).first, at(5).second},
    };
    for (const Case& c : cases) {
        put_u8(selector, c.v);
        put_u8(ram::presentation_bytes + (c.v != 0 ? 1 : 0), c.kind);
        // The other side gets kind 9, which no case uses, so reading the wrong side's byte would
        // move the image to another position.
        put_u8(ram::presentation_bytes + (c.v != 0 ? 0 : 1), 9);
        // Filled with ones because one expected word is 0: the check then proves that the routine
        // wrote it.
        put_u32(s_ + 0x30, 0xFFFFFFFF);
        const size_t i = image_.call_count();
        run(c.first ? sh::fn::place_team_image_first : sh::fn::place_team_image_second, s_, motion(s_).addr());
        EXPECT_EQ(last(image_, i), c.image) << c.first << int(c.v) << int(c.kind);
        EXPECT_EQ(u32(s_ + 0x30), c.word) << c.first << int(c.v) << int(c.kind);
        EXPECT_EQ(sprite(s_).x().get(), c.x) << c.first << int(c.v) << int(c.kind);
        EXPECT_EQ(sprite(s_).y().get(), c.y) << c.first << int(c.v) << int(c.kind);
    }
}

// Only selector 1 passes 1 to the tint, while 2 and 255 pass 0 like selector 0. The sprite comes
// as the second argument of the step routine, and update_sprite must get it together with its
// motion record.
TEST_F(AppearanceCallbacks, PresentationColourTintsBySelectorEveryFrame) {
    support::RoutineStub tint(sh::fn::tint_sprite_by_side_gauge);
    support::RoutineStub update(fn::update_sprite);
    const uint32_t s = fresh();
    for (uint8_t v : {0, 1, 2, 255}) {
        put_u8(selector, v);
        run(sh::fn::step_presentation_colour, 0u, s);
        EXPECT_EQ(tint.calls().back().arg(0), s);
        EXPECT_EQ(tint.calls().back().arg(1), v == 1 ? 1u : 0u) << int(v);
        EXPECT_EQ(update.calls().back().arg(0), s);
        EXPECT_EQ(update.calls().back().arg(1), motion_addr);
    }
}

// Through the interpreter's routine-call command: a non-zero low result byte ends the frame, so
// the alpha command after the call runs only behind callbacks that return 0.
TEST_F(AppearanceCallbacks, ScriptCallsGoOnOnlyAfterAZeroResult) {
    // Opcodes 1, 2 and 3 in this order. The three pad bytes put the routine address on a word
    // boundary, so the call takes 8 bytes and each of the other two commands takes 4.
    us_test::ScriptAssembler as(rdram, {{fn::cmd_call_routine, "pppw"}, {fn::cmd_set_alpha, "bpp"}, {fn::cmd_yield, "ppp"}});
    put_u32(ram::current_task.addr, root_task);
    put_u32(ram::current_task_word.addr, root_task);
    const uint32_t t = run(fn::create_sprite_task, 0x80350000u);
    const uint32_t s = task(t).object();
    const uint32_t script = 0x80340000;
    struct Case {
        us::routine_id routine;
        bool goes_on;
    };
    const Case cases[] = {
        {sh::fn::set_image_word_blue, true},   {sh::fn::set_colour_blue, false},
        {sh::fn::set_colour_green, false},     {sh::fn::set_side_colour_b, true},
        {sh::fn::set_value_image_list18, false}, {sh::fn::set_attribute_9, true},
    };
    for (const Case& c : cases) {
        // The call lies at offset 0, the alpha command at 8 and the yield at 12. A callback that
        // returns 0 lets the interpreter reach the alpha of 77 in the same run.
        uint32_t at = as.emit(script, fn::cmd_call_routine, {c.routine.addr.vram});
        at = as.emit(at, fn::cmd_set_alpha, {77});
        as.emit(at, fn::cmd_yield);
        // Alpha and script position are reset for each case. Otherwise a 77 from an earlier case
        // would pass for one written now.
        put_u8(s + 0x11, 9);
        motion(s).script(1) = script;
        run(fn::run_command_script, s, motion(s).addr());
        EXPECT_EQ(u8(s + 0x11), c.goes_on ? 77 : 9) << c.routine;
    }
    // The callback saw the sprite and its motion record.
    put_u8(side_byte, 1);
    // Overwrites only the 8 bytes of the call. The alpha and yield commands of the last case still
    // follow it, and they are reached because this callback returns 0.
    as.emit(script, fn::cmd_call_routine, {sh::fn::set_side_palette_53_93.addr.vram});
    motion(s).script(1) = script;
    run(fn::run_command_script, s, motion(s).addr());
    EXPECT_EQ(palette_.calls().back().arg(0), s);
    EXPECT_EQ(last(palette_, 0), std::make_pair(34u, 93u));
}

} // namespace
