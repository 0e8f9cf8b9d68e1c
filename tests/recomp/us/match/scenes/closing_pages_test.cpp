// The closing picture pages (section 23): the set-up's 2D reset and frame sprites, the frame
// routine's waits, pages turned with A, the fade out and the return to the front end, and the
// captions by language decoded into their buffer. Engine, 2D, 3D and sound routines are recorders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
using support::CallLog;

// The set-up leaves the state byte at 0 and the last state is 6. State 3 opens the first page, so
// a test that only needs a page drawn writes 3 there and skips the waits before it.
constexpr uint32_t state_byte = 0x802B83A8, next_page_byte = 0x802B83A9, counter = 0x802B83AA;
constexpr uint32_t cleared_word = 0x802B83A4, cleared_flag = 0x802B7B70;
// The page list is read from the address of match_event_list as signed 16-bit file numbers, ended
// by -1.
constexpr uint32_t page_files = us::expansion::ram::match_event_list.addr, language = 0x8012BB38;
// One table of source pointers for each language choice. They lie 0x6C bytes apart, room for 27
// words each, and the fourth ends where cleared_word begins.
constexpr uint32_t caption_tables[4] = {0x802B81F4, 0x802B8260, 0x802B82CC, 0x802B8338};
// The decoded caption goes here. The buffer holds 96 bytes, so the first address past it is
// 0x802B9EB0, which the overflow test guards with a known word.
constexpr uint32_t buffer = 0x802B9E50;
constexpr uint32_t fe_status = us::frontend::ram::fe_status.addr, buttons = 0x8013DF38;
constexpr uint32_t texts = 0x80400000;

// Matches how the log prints arguments, as signed 32-bit decimals: an address such as 0x80400000
// comes out negative, so expected lines must be built through this and not from the unsigned
// value.
std::string n(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }
uint32_t frame_sprite(uint32_t i) { return us::game_state_addr + 0x1424 + 60 * i; }
uint32_t caption_element() { return us::game_state_addr + 0x29CC4; }

// Each test runs the real set-up or frame routine against emulated memory while the routines they
// call are replaced by recorders. A test seeds memory, runs one step and compares the logged
// lines, so both the calls and their order are checked. State carries over from frame to frame
// through memory alone, which is why tests can jump by writing the state byte.
class ClosingPages : public us_test::MatchTest {
protected:
    ClosingPages() {
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        // The number is how many arguments are logged: 0 gives the bare name, as in "clips", and 2
        // gives a form such as "down(1,64)". Changing a count changes every expected line that
        // uses that name.
        log.add_all({
            {fn::clear_layer_lists, "clear_layers", 1},
            {fn::reset_clip_windows, "clips", 0},
            {fn::reset_all_sprites, "sprites", 0},
            {fn::clear_layer_counts, "layer_counts", 1},
            {fn::reset_sprites_from_5, "sprites_5", 0},
            {fn::reset_layer_fade_colour, "blend_words", 0},
            {fn::reset_element_pool, "elements", 0},
            {fn::reset_element_colour, "four_255", 0},
            {fn::reset_palette_slots, "palettes", 0},
            {fn::set_image_descriptor_table, "word_8b54", 1},
            {fn::queue_file_list, "files", 1},
            {fn::select_double_buffering, "double", 0},
            {fn::request_sound, "sound", 1},
            {fn::start_fade_level_down, "down", 2},
            {fn::start_fade_level_up, "up", 2},
            {fn::reset_scene_objects, "reset_objects", 0},
            {fn::reset_effect_table, "reset_effects", 0},
            {fn::request_sound_if_nonzero, "sound_nz", 1},
            {fn::finish_match_to_front_end, "leave", 0},
            {fn::count_down_scene_figure_slots, "count_down", 0},
            {fn::release_extra_figure_models, "release", 0},
            {fn::load_scene_file_by_index, "scene", 1},
            {fn::init_element_with_image, "caption", 4},
            {fn::set_sprite_by_group_entry, "entry", 3},
            {fn::show_sprite, "show", 1},
            {fn::set_sprite_palette, "palette", 3},
            {fn::set_sprite_rgb, "rgb", 4},
        });
    }
    // A caption source for every id of each language's table: entry (id - 45) points at it.
    void caption(uint32_t table, uint32_t id, const std::vector<uint8_t>& source, uint32_t at = texts) {
        // The mask keeps the word index within 256 entries: id 45 gives offset 0, id 48 gives 12,
        // and id 44 gives -4, which wraps to 0x3FC. Captions written with the default address
        // share one source, so a later call overwrites the text of an earlier one.
        put_u32(table + (((id - 45) * 4) & 0x3FC), at);
        for (size_t i = 0; i < source.size(); i++) {
            put_u8(at + static_cast<uint32_t>(i), source[i]);
        }
    }
    std::vector<uint8_t> buffer_bytes(uint32_t count) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < count; i++) {
            out.push_back(u8(buffer + i));
        }
        return out;
    }
    // Writes just the entries given, so the caller must supply the closing -1 itself.
    void pages(std::initializer_list<int16_t> files) {
        uint32_t k = 0;
        for (const int16_t f : files) {
            put_u16(page_files + 2 * k++, static_cast<uint16_t>(f));
        }
    }
    // One frame with the A button and the fade as given; the lines it logged.
    std::vector<std::string> frame(bool a, bool fade) {
        // Without A every other button bit is set, so a routine that tested for any button at all
        // would fail here.
        put_u16(buttons, a ? 0x8000 : 0x7FFF);
        // Bit 0x4 of the status word stands for a fade still running.
        put_u16(fe_status, fade ? 0x4 : 0);
        run(fn::step_match_scene_transition);
        return log.take();
    }
    CallLog log;
    // Held for the life of the fixture, so tests here can use EXPECT_FATAL without opening a scope
    // of their own.
    support::FatalThrowScope fatal_throws;
};

TEST_F(ClosingPages, TheSetUpResetsThe2DStateAndFramesThePageWithSixSprites) {
    // All the words and bytes the set-up must clear start out non-zero, otherwise the zero checks
    // at the end would pass without any reset.
    put_u32(cleared_word, 0xFFFFFFFF);
    put_u8(state_byte, 6);
    put_u8(next_page_byte, 3);
    put_u16(counter, 5);
    put_u16(cleared_flag, 0xFFFF);
    const uint8_t images[6] = {3, 4, 5, 6, 7, 8}, palettes[6] = {10, 11, 12, 13, 14, 15};
    // Three tables feed the sprites: one image byte, one palette byte and three colour bytes each.
    // The values differ per sprite, so a wrong index or stride shows up in the log; sprite 2, for
    // example, gets image 5, palette 12 and colour 120, 121, 122.
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(0x802B8AC8 + i, images[i]);
        put_u8(0x802B8AAC + i, palettes[i]);
        for (uint32_t c = 0; c < 3; c++) {
            put_u8(0x802B8AB4 + 3 * i + c, static_cast<uint8_t>(100 + 10 * i + c));
        }
        put_u32(frame_sprite(i) + 8, 0x11ABCDEF);
    }
    run(fn::reset_2d_layers_and_queue_lists);
    std::vector<std::string> expected = {"clear_layers(" + n(us::engine::ram::front_end_layer_lists) + ")",
                                         "clips",
                                         "sprites",
                                         "layer_counts(" + n(us::engine::ram::front_end_layer_lists) + ")",
                                         "sprites_5",
                                         "blend_words",
                                         "elements",
                                         "four_255",
                                         "palettes",
                                         "word_8b54(0)",
                                         "files(" + n(us::match::ram::first_file_list) + ")"};
    for (uint32_t i = 0; i < 6; i++) {
        const std::string s = n(frame_sprite(i));
        expected.push_back("entry(" + s + ",11," + std::to_string(images[i]) + ")");
        expected.push_back("show(" + s + ")");
        expected.push_back("palette(" + s + ",5," + std::to_string(palettes[i]) + ")");
    }
    // The colours come in a second pass, after all six sprites are shown, and only sprites 1 to 4
    // receive one.
    for (uint32_t i = 1; i <= 4; i++) {
        expected.push_back("rgb(" + n(frame_sprite(i)) + "," + std::to_string(100 + 10 * i) + "," + std::to_string(101 + 10 * i) + "," +
                           std::to_string(102 + 10 * i) + ")");
    }
    EXPECT_EQ(log.take(), expected);
    for (uint32_t i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        // Only the top byte of the word changes for the four coloured sprites, 0x11 to 0x26; the
        // low 24 bits must survive. Sprites 0 and 5 keep the whole word.
        EXPECT_EQ(u32(frame_sprite(i) + 8), i >= 1 && i <= 4 ? 0x26ABCDEFu : 0x11ABCDEFu);
    }
    EXPECT_EQ(u32(cleared_word), 0u);
    EXPECT_EQ(u8(state_byte), 0);
    EXPECT_EQ(u8(next_page_byte), 0);
    EXPECT_EQ(u16(counter), 0);
    EXPECT_EQ(u16(cleared_flag), 0);
}

TEST_F(ClosingPages, PagesTurnWithAAndTheLastOneFadesOutToTheFrontEnd) {
    // The caption id is the low byte of the file number: 0x012D gives 45 and 0x0130 gives 48.
    pages({0x012D, 0x0130, -1});
    caption(caption_tables[0], 45, {8});
    caption(caption_tables[0], 48, {8});
    run(fn::reset_2d_layers_and_queue_lists);
    // Drops the set-up's own lines, so that the first frame is compared alone.
    log.take();
    const std::vector<std::string> page_0 = {"count_down", "release", "scene(" + n(0x012D) + ")",
                                             "caption(" + n(caption_element()) + ",78,178,11)"};
    EXPECT_EQ(frame(true, false), std::vector<std::string>{"double"});
    // A is held through both waits to show it cannot shorten them. Each wait takes six frames:
    // five silent ones, then one that acts.
    for (int f = 1; f <= 5; f++) {
        EXPECT_EQ(frame(true, false), std::vector<std::string>{}) << "first wait, frame " << f;
    }
    EXPECT_EQ(frame(true, false), std::vector<std::string>{"files(" + n(us::match::ram::second_file_list) + ")"});
    EXPECT_EQ(u16(counter), 0) << "the second wait counts from 0";
    for (int f = 1; f <= 5; f++) {
        EXPECT_EQ(frame(true, false), std::vector<std::string>{}) << "second wait, frame " << f;
    }
    EXPECT_EQ(frame(true, false), std::vector<std::string>{"sound(41)"});
    std::vector<std::string> first = page_0;
    first.push_back("down(1,64)");
    // The first page is loaded without A, and in the same frame the fade is started, even though
    // the fade bit is already set.
    EXPECT_EQ(frame(false, true), first);
    EXPECT_EQ(u8(next_page_byte), 1);
    EXPECT_EQ(frame(true, true), std::vector<std::string>{}) << "A is not read while the fade runs";
    // A is down in this frame too, yet no page turns: the frame that sees the fade finished only
    // changes state.
    EXPECT_EQ(frame(true, false), std::vector<std::string>{}) << "the fade's end moves to the pages";
    EXPECT_EQ(frame(false, false), std::vector<std::string>{});
    EXPECT_EQ(frame(true, false), (std::vector<std::string>{"count_down", "release", "scene(" + n(0x0130) + ")",
                                                            "caption(" + n(caption_element()) + ",78,178,11)"}));
    // The next list entry is now -1, so A starts the closing sound and fade instead of loading a
    // page.
    EXPECT_EQ(frame(true, false), (std::vector<std::string>{"sound(7)", "up(1,10)"}));
    EXPECT_EQ(frame(true, true), std::vector<std::string>{});
    const std::vector<std::string> leave = {"reset_objects", "reset_effects", "sound_nz(1)", "leave"};
    EXPECT_EQ(frame(false, false), leave);
    EXPECT_EQ(frame(false, false), leave) << "the state stays until the front end takes over";
    EXPECT_EQ(u8(state_byte), 6);
}

TEST_F(ClosingPages, AStateBeyondTheLastDoesNothing) {
    for (const uint8_t state : {7, 0xFF}) {
        put_u8(state_byte, state);
        EXPECT_EQ(frame(true, false), std::vector<std::string>{});
        EXPECT_EQ(u8(state_byte), state);
    }
}

TEST_F(ClosingPages, CaptionsAreDecodedFromTheLanguagesTable) {
    struct caption_case {
        const char* what;
        std::vector<uint8_t> source;
        std::vector<uint8_t> decoded;
    };
    // Outside a text, 0 opens one, 1 writes the line break FF 10, 8 ends the caption and other
    // bytes are passed over. Inside a text bytes are copied until FF 11, which closes the text
    // without being written; the final FF 11 comes from the 8. So 0 'A' FF 11 1 0 'B' FF 11 8
    // becomes 'A' FF 10 'B' FF 11.
    const caption_case cases[] = {
        {"copied text up to its end pair", {0, 'A', 'B', 0xFF, 0x11, 8}, {'A', 'B', 0xFF, 0x11}},
        {"a line break between texts", {0, 'A', 0xFF, 0x11, 1, 0, 'B', 0xFF, 0x11, 8}, {'A', 0xFF, 0x10, 'B', 0xFF, 0x11}},
        {"other bytes skipped", {2, 'x', 0xFF, 0, 'C', 0xFF, 0x11, 9, 8, 0, 'D'}, {'C', 0xFF, 0x11}},
        {"an escape other than the end pair copied", {0, 0xFF, 0x20, 'E', 0xFF, 0x11, 8}, {0xFF, 0x20, 'E', 0xFF, 0x11}},
        {"the end pair after an escape", {0, 0xFF, 0xFF, 0x11, 8}, {0xFF, 0xFF, 0x11}},
        {"a text may hold the end byte", {0, 8, 0xFF, 0x11, 8}, {8, 0xFF, 0x11}},
        {"an empty caption", {8}, {0xFF, 0x11}},
        {"two line breaks", {1, 1, 8}, {0xFF, 0x10, 0xFF, 0x10, 0xFF, 0x11}},
    };
    pages({0x0131, -1});
    // Starts non-zero so that the check in the loop can see the byte being cleared.
    put_u8(caption_element() + 0x20, 0x5A);
    for (const caption_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(language, 0);
        caption(caption_tables[0], 49, c.source);
        // The next-page byte is not rewound between cases; state 3 takes the first list entry each
        // time regardless.
        put_u8(state_byte, 3);
        frame(false, false);
        EXPECT_EQ(buffer_bytes(static_cast<uint32_t>(c.decoded.size())), c.decoded);
        EXPECT_EQ(u8(caption_element() + 0x20), 0);
    }
    // The language index picks the table; anything past 2 takes the fourth.
    const int16_t languages[] = {0, 1, 2, 3, -1, 7};
    // Expected table for each language above. The value is compared as signed or out of range
    // alike: -1 and 7 both land on the fourth table.
    const uint32_t table_of[] = {0, 1, 2, 3, 3, 3};
    for (size_t k = 0; k < 6; k++) {
        SCOPED_TRACE(languages[k]);
        for (uint32_t t = 0; t < 4; t++) {
            // Each table points at its own source, 0x100 bytes apart, holding its index as a
            // digit, so the decoded character tells which table was read.
            caption(caption_tables[t], 49, {0, static_cast<uint8_t>('0' + t), 0xFF, 0x11, 8},
                    texts + 0x100 * (t + 1));
        }
        put_u16(language, static_cast<uint16_t>(languages[k]));
        put_u8(state_byte, 3);
        frame(false, false);
        EXPECT_EQ(buffer_bytes(3), (std::vector<uint8_t>{static_cast<uint8_t>('0' + table_of[k]), 0xFF, 0x11}));
    }
    // An id below the first caption's wraps within the table's 256 entries.
    pages({0x002C, -1});
    put_u16(language, 1);
    caption(caption_tables[1], 44, {0, 'W', 0xFF, 0x11, 8});
    // Confirms the helper itself placed the pointer in the last of the 256 entries, so the decode
    // below really tests the wrap.
    EXPECT_EQ(u32(caption_tables[1] + 0x3FC), texts);
    put_u8(state_byte, 3);
    frame(false, false);
    EXPECT_EQ(buffer_bytes(3), (std::vector<uint8_t>{'W', 0xFF, 0x11}));
}

TEST_F(ClosingPages, ACaptionPastItsBufferOrWithoutAnEndStops) {
    pages({0x012D, -1});
    // 94 text bytes and FF 11 fill the 96 bytes exactly; one more does not fit.
    std::vector<uint8_t> fits = {0};
    fits.insert(fits.end(), 94, 'a');
    fits.insert(fits.end(), {0xFF, 0x11, 8});
    // Guard word directly after the buffer: 0x802B9E50 plus 96.
    put_u32(0x802B9EB0, 0x12345678);
    caption(caption_tables[0], 45, fits);
    put_u8(state_byte, 3);
    frame(false, false);
    EXPECT_EQ(u8(buffer + 93), 'a');
    EXPECT_EQ(u8(buffer + 94), 0xFF);
    EXPECT_EQ(u8(buffer + 95), 0x11);
    std::vector<uint8_t> too_long = {0};
    // 95 text bytes plus the closing pair need 97 bytes, one more than the buffer has.
    too_long.insert(too_long.end(), 95, 'b');
    too_long.insert(too_long.end(), {0xFF, 0x11, 8});
    caption(caption_tables[0], 45, too_long);
    put_u8(state_byte, 3);
    EXPECT_FATAL(frame(false, false), 1, "step_match_scene_transition (0x802B67C8): the caption at 0x80400000 does not fit");
    // Line breaks grow when decoded: 48 source bytes become 96 and fill the buffer, leaving no
    // room for the closing FF 11. The limit therefore has to be checked on output, not on source
    // length.
    std::vector<uint8_t> breaks(48, 1);
    breaks.push_back(8);
    caption(caption_tables[0], 45, breaks);
    put_u8(state_byte, 3);
    EXPECT_FATAL(frame(false, false), 1, "does not fit");
    EXPECT_EQ(u32(0x802B9EB0), 0x12345678u) << "the word after the buffer is left alone";
    // No end byte within 1 KiB of the source.
    std::vector<uint8_t> endless(1024, 2);
    endless.push_back(8);
    caption(caption_tables[0], 45, endless);
    put_u8(state_byte, 3);
    EXPECT_FATAL(frame(false, false), 1, "has no end within 1024 bytes");
    // The end byte as the 1024th byte is still read.
    endless[1023] = 8;
    caption(caption_tables[0], 45, endless);
    put_u8(state_byte, 3);
    frame(false, false);
    EXPECT_EQ(buffer_bytes(2), (std::vector<uint8_t>{0xFF, 0x11}));
}

} // namespace
