// The career's text routines on texts in the game's encoding, and the text elements its sprite
// scripts set up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using tbytes = std::vector<uint8_t>;
using calls = std::vector<std::string>;

// The buffers are 0x400 bytes apart, so the 300-byte source and the second destination at text_a +
// 0x100 fit without touching each other.
constexpr uint32_t text_a = 0x80700000, text_b = 0x80700400;
constexpr uint8_t filler = 0x9E;

// A text ends at the byte pair 0xFF 0x11. 0xFF followed by another byte is ordinary text, which is
// why {0xFF, 0x10, 3} has length 3.
tbytes ended(tbytes b) {
    b.push_back(0xFF);
    b.push_back(0x11);
    return b;
}

class CareerTexts : public CareerTest {
protected:
    CareerTexts() {
        load_career();
        put_u8(us::frontend::ram::name_blank_byte.addr, filler);
    }
    void put(uint32_t at, const tbytes& b) { put_section_free(at, b); }
    void put_section_free(uint32_t at, const tbytes& b) {
        for (uint32_t i = 0; i < b.size(); i++) {
            put_u8(at + i, b[i]);
        }
    }
    // Reads n raw bytes and does not stop at an end mark, so tests can check the mark and what
    // lies behind it.
    tbytes get(uint32_t at, uint32_t n) {
        tbytes b;
        for (uint32_t i = 0; i < n; i++) {
            b.push_back(u8(at + i));
        }
        return b;
    }
};

TEST_F(CareerTexts, LengthCopyAppendAndRaise) {
    struct row {
        tbytes text;
        uint32_t length;
    };
    // 255 bytes with no mark measure as 0, while a mark at bytes 254 and 255 is still found and
    // gives 254.
    tbytes long_text(255, 'a');
    tbytes mark_at_254(254, 'a');
    mark_at_254 = ended(mark_at_254);
    for (const row& r : std::vector<row>{{ended({1, 2}), 2},
                                         {ended({}), 0},
                                         {ended({0xFF, 0x10, 3}), 3},
                                         {long_text, 0},
                                         {mark_at_254, 254}}) {
        // Clearing 260 bytes first keeps an end mark from an earlier row from ending the unmarked
        // text.
        put(text_a, tbytes(260, 0));
        put(text_a, r.text);
        EXPECT_EQ(run(xfn::game_text_length, text_a), r.length) << r.text.size();
    }
    // A 300-byte source without end mark: 255 tbytes, then the mark.
    put(text_b, tbytes(300, 'z'));
    // The 255 copied bytes fill offsets 0 to 254 and the mark takes 255 and 256, so a destination
    // needs 257 bytes in the longest case.
    EXPECT_EQ(run(xfn::copy_game_text, text_a, text_b), 255u);
    EXPECT_EQ(get(text_a + 253, 4), tbytes({'z', 'z', 0xFF, 0x11}));
    put(text_a, ended({'A', 'B'}));
    put(text_b, ended({'C', 'D', 'E'}));
    EXPECT_EQ(run(xfn::copy_game_text, text_a + 0x100, text_b), 3u);
    EXPECT_EQ(get(text_a + 0x100, 5), ended({'C', 'D', 'E'}));
    // The result counts the bytes appended, 3, and not the joined length of 5.
    EXPECT_EQ(run(xfn::append_text, text_a, text_b), 3u);
    EXPECT_EQ(get(text_a, 7), ended({'A', 'B', 'C', 'D', 'E'}));
    put(text_a, ended({1, 200, 0xFF, 0x10}));
    // Each byte is raised by 64 modulo 256: 200 becomes 264 and so 8, and 0xFF becomes 63. The
    // inner 0xFF 0x10 is raised like other text, while the end mark stays as it is.
    EXPECT_EQ(run(xfn::raise_text_64, text_a), 4u);
    EXPECT_EQ(get(text_a, 6), ended({65, 8, 63, 0x50}));
}

// The comparison answers with the index of the first difference, positive when a's byte is lower
// and negative in 16 bits when it is higher: {1, 2, 5} against {1, 2, 3} differs at index 2 and
// gives 0xFFFE. If a runs out first, its length is returned. A result of 0 therefore does not
// prove equality, as {1, 2} against {2} shows.
TEST_F(CareerTexts, CompareAndTrim) {
    struct row {
        tbytes a, b;
        uint32_t result;
    };
    for (const row& r : std::vector<row>{{{1, 2}, {2}, 0},
                                         {{1, 2}, {1, 3}, 1},
                                         {{1, 3}, {1, 2}, 0xFFFF},
                                         {{1}, {1, 2}, 1},
                                         {{1, 2}, {1}, 1}, // b's end mark compares as bytes
                                         {{1, 2}, {1, 2}, 0},
                                         {{1, 2, 3}, {1, 2, 5}, 2},
                                         {{1, 2, 5}, {1, 2, 3}, 0xFFFE},
                                         {{}, {1}, 0}}) {
        put(text_a, ended(r.a));
        put(text_b, ended(r.b));
        EXPECT_EQ(run(xfn::compare_game_texts, text_a, text_b), r.result) << r.a.size() << "/" << r.b.size();
    }
    // A text without end mark counts as empty.
    put(text_a, tbytes(256, 7));
    put(text_b, ended({7}));
    EXPECT_EQ(run(xfn::compare_game_texts, text_a, text_b), 0u);

    // Each blank from the end gets the mark written at it and the byte after, going down.
    struct trim {
        tbytes text;
        // The index of the last byte kept: 1 for "AB" followed by blanks. Index 0 is never
        // trimmed, so a text of blanks keeps its first byte, and an empty text also gives 0.
        uint32_t result;
        // The expected bytes run past the new mark. Each step down overwrites the old 0xFF with
        // 0x11, so six trimmed blanks leave a run of seven 0x11 after the final 0xFF.
        tbytes after;
    };
    for (const trim& t : std::vector<trim>{
             {ended({'A', 'B', filler, filler, filler, filler, filler, filler}), 1,
              {'A', 'B', 0xFF, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
             {ended({'A', 0, 'C', 0, filler}), 2, {'A', 0, 'C', 0xFF, 0x11, 0x11, 0x11}},
             {ended({filler, 0, 0}), 0, {filler, 0xFF, 0x11, 0x11, 0x11}},
             {ended({'A'}), 0, {'A', 0xFF, 0x11}},
             {ended({}), 0, {0xFF, 0x11}},
         }) {
        put(text_a, tbytes(16, 0x55));
        put(text_a, t.text);
        EXPECT_EQ(run(xfn::close_text, text_a), t.result);
        EXPECT_EQ(get(text_a, static_cast<uint32_t>(t.after.size())), t.after);
    }
}

TEST_F(CareerTexts, TextElements) {
    us_test::Events events;
    events.add(fn::init_element_with_image, "image", 5);
    events.add(fn::init_element_style12, "number", 6);
    events.add(fn::init_element_from_entry, "entry", 6);
    events.add(fn::or_element_flags_0c, "flags", 2);
    constexpr uint32_t element = 0x80701000;
    // Spacing (W - n) * 6 / (n + 1); offset (W * 6 - (spacing * (n - 1) + 6n)) / 2.
    struct row {
        tbytes text;
        uint8_t width;
        int32_t spacing, x;
    };
    // Four characters in width 10 give 6 * 6 / 5 = 7 for the spacing and (60 - (21 + 24)) / 2 = 7
    // for the offset, so x is 107. Five in width 4 overflow: the spacing is -1, the offset (24 -
    // 26) / 2 = -1, and x is 99.
    for (const row& r : std::vector<row>{{{1, 2, 3, 4}, 10, 7, 107},
                                         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 0, 100},
                                         {{1}, 3, 6, 106},
                                         {{1, 2, 3, 4, 5}, 4, -1, 99}}) {
        SCOPED_TRACE(r.text.size());
        put(text_a, ended(r.text));
        // The added 0x100 checks that only the low byte of the width counts.
        run(xfn::init_centered_text_element, element, 100, 50, 3, text_a, 0x100 + r.width);
        EXPECT_EQ(events.take(), calls({"image(0x80701000," + std::to_string(r.x) + ",50,3,0x80700000)"}));
        EXPECT_EQ(static_cast<int8_t>(u8(element + 0x20)), r.spacing);
    }

    // Stage titles: stages 0-2 fixed, the others from the table by the row list and column.
    constexpr uint32_t rec = us::created_player_record_addr;
    for (const auto& [stage, text] : std::vector<std::pair<uint16_t, uint32_t>>{
             {0, 0x804EAFE0}, {1, 0x804EAFEC}, {2, 0x804EAFF8}}) {
        put_u16(rec + 0x448, stage);
        EXPECT_EQ(run(xfn::get_stage_title_text), text);
    }
    // The halfword at +0x446 picks entry 1 of the list at +0xE4, which holds row 2. With column 3
    // this reaches table entry 15, as 2 * 6 + 3 does.
    put_u16(rec + 0x448, 7);
    put_u16(rec + 0x446, 1);
    put_u16(rec + 0xE4 + 2, 2);
    put_u16(rec + 0x444, 3);
    put_u32(xram::preset_images + 4 * 15, text_b);
    EXPECT_EQ(run(xfn::get_stage_title_text), text_b);

    // The owning task's element, by the motion record's parameter.
    constexpr uint32_t motion = 0x80702000, task = 0x80702100, sprite = 0x80702200;
    // The element is found by following the motion record to its task and the task's pointer at
    // +0x5C, so both links must be in place before the calls below.
    put_u32(motion + 0x04, task);
    put_u32(task + 0x5C, element);
    put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
    put(text_b, ended({1, 2, 3}));
    // Parameter 1 shows the stage title, still text_b from the lookup set up above. Its three
    // characters move x left by 3 * 6, from 200 to 182. Parameter 0 takes the hub record's text at
    // +0x16 instead.
    put_u16(motion + 0x20, 1);
    run(xfn::init_stage_title_element, motion, 200, 40);
    EXPECT_EQ(events.take(), calls({"image(0x80701000,182,40,5,0x80700400)"}));
    put_u16(motion + 0x20, 0);
    run(xfn::init_stage_title_element, motion, 200, 40);
    char hub_name[16];
    std::snprintf(hub_name, sizeof hub_name, "0x%08X", xram::hub_record_data + 0x16);
    EXPECT_EQ(events.take(), calls({"image(0x80701000,200,40,5," + std::string(hub_name) + ")"}));

    // The side's value from its team record, at the side's pair.
    put_u16(motion + 0x20, 1);
    // Each side has a pair of halfwords, four bytes in all, so side 1 starts at +4. Its team
    // record likewise starts 4584 bytes after side 0's.
    put_u16(0x8042AE7C + 4, 33);
    put_u16(0x8042AE7C + 6, 44);
    put_u16(us::ram::team_records.addr + 4584 + 0x0E, 17);
    EXPECT_EQ(run(xfn::init_side_value_element, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"number(0x80701000,33,44,8,2,17)"}));
    EXPECT_EQ(run(xfn::init_name_element, sprite, motion), 0u);
    std::snprintf(hub_name, sizeof hub_name, "0x%08X", xram::hub_record_data + 0x0C);
    const std::string n(hub_name);
    EXPECT_EQ(events.take(), calls({"entry(0x80701000," + n + "," + n + ",30,24,8)", "flags(0x80701000,16)"}));
}

} // namespace
