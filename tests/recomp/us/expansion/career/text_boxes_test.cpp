// The career's text boxes: creation and reset, placement by the window style with the clip
// rectangle, characters, line breaks, the log echo, character sprites, fade alpha, and the
// bound that keeps a long page inside its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Fills the unused text, and takes the place of a one-byte character while a sprite shows it.
constexpr uint8_t space = 0x0F;
// A two-byte character is replaced by a blank pair, so the positions of the text after it do not
// move.
constexpr uint8_t blank_lead = 0xF6, blank_trail = 0x01;
constexpr uint32_t source = 0x80320000;
constexpr uint32_t b0 = xram::text_box_0;

// Each test starts with both boxes created and with the two log routines replaced by recorders, so
// that an echo shows up as an event.
class TextBoxes : public CareerTest {
protected:
    TextBoxes() {
        load_career();
        // The blanks are stored before the boxes are created, because the first test expects new
        // text to be filled with them.
        put_u8(us::gfx2d::ram::one_byte_blank.addr, space);
        put_u8(us::gfx2d::ram::two_byte_blank_lead.addr, blank_lead);
        put_u8(us::gfx2d::ram::two_byte_blank_trail.addr, blank_trail);
        put_u32(xram::script_runner_pointer.addr, xram::script_runner_data);
        run(xfn::create_text_boxes);
        // The number is how many arguments are recorded: a character reads "log(65)", while a line
        // break is logged by its name alone.
        events.add(xfn::log_append_char, "log", 1);
        events.add(xfn::log_new_line, "log new line");
    }
    // Returns how many source bytes the character takes, 1 or 2. The count comes back even when
    // the character is dropped for lack of room.
    uint32_t append(std::vector<uint8_t> src, uint8_t echo = 0) {
        put_bytes(source, std::string_view(reinterpret_cast<const char*>(src.data()), src.size()));
        return run(xfn::text_box_append_char, b0, source, echo);
    }
    // Unlike `append`, this leaves the write position where it is, so the next write goes over the
    // character shown.
    uint32_t show(std::vector<uint8_t> src, uint8_t echo = 0) {
        put_bytes(source, std::string_view(reinterpret_cast<const char*>(src.data()), src.size()));
        return run(xfn::text_box_show_char, b0, source, echo);
    }
    // The box starts with a four-byte pointer to its element, and the text follows it, so text
    // offset 0 is box offset 4.
    std::vector<uint8_t> text(uint32_t from, uint32_t n, uint32_t at = b0) { return bytes(at + 4 + from, n); }
    uint32_t element(uint32_t at = b0) { return u32(at); }

    us_test::Events events;
};

TEST_F(TextBoxes, CreatedAndResetEmptyWithTheirElementsAndHolders) {
    for (const uint32_t at : {xram::text_box_0, xram::text_box_1}) {
        // An empty box is the end code 0xFF 0x11 followed by blanks up to its 4096 bytes.
        std::vector<uint8_t> want(4096, space);
        want[0] = 0xFF;
        want[1] = 0x11;
        EXPECT_EQ(text(0, 4096, at), want);
        const uint32_t e = element(at);
        EXPECT_EQ(u8(e + 0x04), 2) << "drawn";
        EXPECT_EQ(u8(e + 0x06), 8);
        EXPECT_EQ(u32(e + 0x14), at + 4) << "the element draws the box's text";
        EXPECT_EQ(u16(e + 0x0C) & 4, 4);
        const uint32_t holder = u32(e + 0x1C);
        EXPECT_NE(holder, 0u) << "the holder task's block owns the element";
        // The boxes fade with the screen.
        run(xfn::set_fade_level, 0x1234 + static_cast<int>(at & 0xF));
        run(xfn::set_text_box_alpha_from_fade);
        // Only the low byte of the level arrives: 0x1234 gives 0x34, plus the low digit of the
        // box's address.
        EXPECT_EQ(u8(holder + 0x11), (0x34 + (at & 0xF)) & 0xFF);
    }
    // The character, the line break and the sprite flag make the fields non-zero first, so the
    // zeros below must come from the reset.
    append({0x41});
    run(xfn::text_box_new_line, b0, uint8_t{0});
    box().char_sprites() = 1;
    run(xfn::reset_text_box_by_id, int16_t{-5});
    EXPECT_EQ(text(0, 4, b0), std::vector<uint8_t>({0xFF, 0x11, space, space}));
    EXPECT_EQ(box().write_position(), 0);
    EXPECT_EQ(box().line_number(), 0);
    EXPECT_EQ(box().char_sprites(), 0);
    // Ids do not choose between the boxes here: negative, small and large ones give box 0, and the
    // reset with -5 above acts on it too.
    for (const int16_t id : {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{999}}) {
        EXPECT_EQ(run(xfn::get_text_box, id), b0) << id;
    }
    run(xfn::hide_text_box_element, b0);
    EXPECT_EQ(u8(element() + 4), 0);
    run(xfn::show_text_box_element, b0);
    EXPECT_EQ(u8(element() + 4), 2);
}

TEST_F(TextBoxes, CharactersLinesAndTheEcho) {
    // 0xF5 is still a one-byte character, so 0x99 is not consumed. From 0xF6 in the next line, the
    // lead byte takes a second byte with it.
    EXPECT_EQ(append({0xF5, 0x99}), 1u);
    EXPECT_EQ(append({0xF6, 0x22}), 2u);
    EXPECT_EQ(append({0x41}, 1), 1u);
    EXPECT_EQ(append({0xFA, 0x07}, 1), 2u);
    EXPECT_EQ(text(0, 8), std::vector<uint8_t>({0xF5, 0xF6, 0x22, 0x41, 0xFA, 0x07, 0xFF, 0x11}));
    EXPECT_EQ(box().write_position(), 6);
    // Bytes are counted, not characters: the four characters above take 1 + 2 + 1 + 2 = 6.
    EXPECT_EQ(box().line_chars(), 6);
    // The echo goes byte by byte, so the pair 0xFA 0x07 gives two entries. The first two
    // characters had no echo and leave none.
    EXPECT_EQ(events.take(), std::vector<std::string>({"log(65)", "log(250)", "log(7)"}));

    // Shown in place: the byte after a one-byte character stays, the end code goes two on.
    put_u8(b0 + 4 + 7, 0x5A);
    EXPECT_EQ(show({0x42}), 1u);
    EXPECT_EQ(text(6, 4), std::vector<uint8_t>({0x42, 0x5A, 0xFF, 0x11}));
    EXPECT_EQ(box().write_position(), 6);
    // The write position is still 6, so the pair replaces both 0x42 and the 0x5A after it, and the
    // end code stays at 8.
    EXPECT_EQ(show({0xF7, 0x08}, 1), 2u);
    EXPECT_EQ(text(6, 4), std::vector<uint8_t>({0xF7, 0x08, 0xFF, 0x11}));
    EXPECT_EQ(events.take(), std::vector<std::string>({"log(247)", "log(8)"}));

    run(xfn::text_box_new_line, b0, uint8_t{1});
    // The break is the two-byte code 0xFF 0x10. It lands on the character that was only shown, and
    // moves the position from 6 to 8.
    EXPECT_EQ(text(6, 4), std::vector<uint8_t>({0xFF, 0x10, 0xFF, 0x11}));
    EXPECT_EQ(box().write_position(), 8);
    EXPECT_EQ(box().line_chars(), 0);
    EXPECT_EQ(box().line_number(), 1);
    run(xfn::text_box_new_line, b0, uint8_t{0});
    EXPECT_EQ(events.take(), std::vector<std::string>({"log new line"}));
    EXPECT_EQ(box().line_number(), 2);
}

TEST_F(TextBoxes, PlacedByTheWindowStyleWithTheClipRectangle) {
    for (uint16_t style = 0; style < 6; style++) {
        run(xfn::set_script_window_style, style);
        run(xfn::place_text_box, int16_t{7});
        const auto [x, y] = tables.corners[style];
        EXPECT_EQ(box().x(), x);
        EXPECT_EQ(box().y(), y);
        EXPECT_EQ(s16(element() + 0x0E), x);
        EXPECT_EQ(s16(element() + 0x10), y);
        EXPECT_EQ(u8(element() + 0x21), 2);
        // Four big-endian halfwords: left 0, top y, right 0x140 (320) and bottom y plus the
        // style's height. The clip spans the full width whatever the corner's x is.
        EXPECT_EQ(bytes(xram::clip_windows, 8),
                  std::vector<uint8_t>({0, 0, static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), 1, 0x40,
                                        static_cast<uint8_t>((y + tables.heights[style]) >> 8),
                                        static_cast<uint8_t>(y + tables.heights[style])}))
            << "style " << style;
    }
}

// With echo and the box's sprite flag a character is blanked in the box and a sprite shows it
// on its cell until it settles.
TEST_F(TextBoxes, CharacterSpritesSitOnTheirCellsAndSettleIntoTheBox) {
    constexpr uint32_t task = 0x80340000, sprite = 0x80341000, motion = 0x80342000;
    put_u32(task + 0x14, sprite);
    events.add(fn::create_sprite_task, "sprite task", 1, task);
    events.add(fn::set_fe_sprite_position, "at", 3);
    run(xfn::set_script_window_style, 2);
    run(xfn::place_text_box, 0);
    box().char_sprites() = 1;
    events.take();

    EXPECT_EQ(append({0x41}, 0), 1u) << "without echo the sprite flag is not looked at";
    EXPECT_EQ(events.take(), std::vector<std::string>());
    EXPECT_EQ(append({0x42}, 1), 1u);
    // One character is already on the line, so the cell is 6 to the right of the left edge at 30.
    EXPECT_EQ(events.take(), std::vector<std::string>({"sprite task(0x804F57EC)", "at(0x80341000,36,160)", "log(66)"}));
    EXPECT_EQ(bytes(task + 0x24, 4), std::vector<uint8_t>({0x42, 0xFF, 0x11, 0xF5}));
    // The task keeps the text offsets of its character's bytes, to put them back later. The second
    // offset is -1 for a one-byte character.
    EXPECT_EQ(u16(task + 0x2C), 1);
    EXPECT_EQ(s16(task + 0x2E), -1);
    EXPECT_EQ(u32(task + 0x30), b0);
    // After a line break the next character's cell is at the left edge of the new line.
    run(xfn::text_box_new_line, b0, uint8_t{0});
    run(xfn::text_box_new_line, b0, uint8_t{0});
    EXPECT_EQ(append({0xF8, 0x44}, 1), 2u);
    // Two lines down at 12 each: 160 + 24 = 184.
    EXPECT_EQ(events.take(),
              std::vector<std::string>({"sprite task(0x804F57EC)", "at(0x80341000,30,184)", "log(248)", "log(68)"}));
    EXPECT_EQ(bytes(task + 0x24, 4), std::vector<uint8_t>({0xF8, 0x44, 0xFF, 0x11}));
    EXPECT_EQ(u16(task + 0x2C), 6);
    EXPECT_EQ(s16(task + 0x2E), 7);
    EXPECT_EQ(text(0, 10), std::vector<uint8_t>({0x41, space, 0xFF, 0x10, 0xFF, 0x10, blank_lead, blank_trail, 0xFF, 0x11}));

    put_u32(motion + 4, task);
    // The task is found through the motion's word 4, and its two bytes return to offsets 6 and 7
    // over the blank pair.
    EXPECT_EQ(run<int32_t>(xfn::text_char_sprite_restore, sprite, motion), 0);
    EXPECT_EQ(text(4, 6), std::vector<uint8_t>({0xFF, 0x10, 0xF8, 0x44, 0xFF, 0x11}));
    events.add(fn::init_element_with_image, "element", 5);
    events.add(fn::set_element_word1c, "owner", 2);
    events.add(fn::or_element_flags_0c, "flags", 2);
    put_u32(task + 0x5C, 0x80343000);
    EXPECT_EQ(run<int32_t>(xfn::text_char_sprite_init, sprite, motion), 0);
    // The element draws the text kept in the task itself, at task + 0x24, and not the box's.
    EXPECT_EQ(events.take(), std::vector<std::string>({"element(0x80343000,0,0,10,0x80340024)",
                                                       "owner(0x80343000,0x80341000)", "flags(0x80343000,12)"}));
}

// A page longer than the box: what would leave no room for the end code is dropped, and the
// box's counters and the next box stay whole.
TEST_F(TextBoxes, ALongPageStaysInsideItsBox) {
    // The start of the other box is kept, to show at the end that nothing was written over it.
    const std::vector<uint8_t> box1 = bytes(xram::text_box_1, 16);
    // Leaves three of the 4096 bytes free: one character and the two-byte end code still fit.
    for (int i = 0; i < 4093; i++) {
        ASSERT_EQ(append({0x41}), 1u);
    }
    // It would need 4093 + 2 + 2 = 4097 bytes, so it is dropped, yet 2 is returned and the caller
    // still steps past it.
    EXPECT_EQ(append({0xF6, 0x30}), 2u) << "a two-byte character with one byte of room";
    EXPECT_EQ(show({0x42}), 1u) << "shown in place it would put its end code past the text";
    run(xfn::text_box_new_line, b0, uint8_t{0});
    EXPECT_EQ(box().write_position(), 4093);
    EXPECT_EQ(text(4092, 4), std::vector<uint8_t>({0x41, 0xFF, 0x11, space}));
    // This one fits exactly: 4093 + 1 + 2 = 4096.
    EXPECT_EQ(append({0x43}), 1u);
    // With the box full, repeated characters, pairs and breaks must change neither text nor
    // counters, however often they come.
    for (int i = 0; i < 40; i++) {
        append({0x44});
        append({0xF7, 0x01}, 1);
        run(xfn::text_box_new_line, b0, uint8_t{1});
    }
    EXPECT_EQ(box().write_position(), 4094);
    EXPECT_EQ(box().line_chars(), 4094);
    EXPECT_EQ(box().line_number(), 0);
    EXPECT_EQ(text(4092, 4), std::vector<uint8_t>({0x41, 0x43, 0xFF, 0x11}));
    EXPECT_EQ(bytes(xram::text_box_1, 16), box1);
    EXPECT_EQ(events.take(), std::vector<std::string>()) << "nothing dropped reaches the log";
}

} // namespace
