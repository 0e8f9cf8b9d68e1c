// The password entry screen's state and handlers: the display string built at set-up and the
// glyph place of every position, the typing position's moves, the grid cursor over an alphabet
// with holes and its buttons, typing and erasing, and accepting or going back.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "screen_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace ffn = us::frontend::fn;
namespace fn_ = us_test::fn;
using support::RoutineStub;
using Log = std::vector<std::string>;

// The screen's memory in two parallel forms: chars holds one code per typing position, with 255
// for empty, and display holds the text drawn from them, two bytes a glyph. pos is the typing
// position, 0 to 88. cell is the grid cell, 0 to 69, in five rows of 14. focus says what A acts
// on: 0 the grid, 1 the accept button, 2 the back button. Typing and erasing must change chars and
// display together, and the tests check both.
constexpr uint32_t display = ::us::screens::s29::ram::password_display.addr, chars = 0x802CBC00, alphabet = us::frontend::ram::data_code_alphabet;
constexpr uint32_t focus = ::us::screens::s29::ram::password_focus.addr, pos = ::us::screens::s29::ram::password_pos.addr, cell = ::us::screens::s29::ram::password_grid_cell.addr;
// The two halves of the blank glyph differ from each other and from the separator, so swapped or
// shifted bytes show up in the comparison.
constexpr uint8_t blank0 = 0xA1, blank1 = 0xB2, separator = 0x5E;

// Runs the handlers directly by id, without frames or a pad, on a small made-up alphabet. Sound
// requests and the screen exit are stubbed into one log, so a test sees their order as well as
// their number.
class PasswordEntry : public us_test::GameTest {
protected:
    PasswordEntry() {
        us::install_routines(us::section_routines(20));
        us::install_routines(us::section_routines(s29::section));
        put_u8(us::frontend::ram::data_code_blank_glyph, blank0);
        put_u8(0x803D3929, blank1);
        put_u8(us::frontend::ram::data_code_group_mark, separator);
        // Cell c holds code c + 1 (its alphabet index is c), but for the holes.
        for (uint32_t c = 0; c < 70; c++)
            put_u8(alphabet + c, static_cast<uint8_t>(c + 1));
        // 255 marks a cell without a character. The holes are placed for the cursor test: 2 and 3
        // are neighbours in a row, 15 and 29 stand one above the other in column 1, and 2 and 58
        // are the top and bottom of column 2.
        for (uint32_t c : {2u, 3u, 15u, 29u, 58u})
            put_u8(alphabet + c, 255);
        // Index 0's glyph.
        put_u8(us::frontend::ram::data_code_glyphs, 0x11);
        put_u8(0x803D3891, 0x22);
    }
    void at(uint8_t p) { put_u8(pos, p); }
    // Returns the log and empties it, so each check covers the calls made since the last one.
    Log take() { return std::exchange(log, {}); }
    Log log;
    RoutineStub s256{ffn::request_sound_256, [this](uint8_t*, recomp_context*) { log.push_back("256"); }};
    RoutineStub s257{ffn::request_sound_257, [this](uint8_t*, recomp_context*) { log.push_back("257"); }};
    RoutineStub s258{ffn::request_sound_258, [this](uint8_t*, recomp_context*) { log.push_back("258"); }};
    RoutineStub s337{ffn::request_sound_337, [this](uint8_t*, recomp_context*) { log.push_back("337"); }};
    RoutineStub exit{us::engine::fn::begin_screen_exit, [this](uint8_t*, recomp_context* ctx) {
                         log.push_back("exit " + std::to_string(static_cast<uint8_t>(ctx->r4)));
                     }};
};

TEST_F(PasswordEntry, SetUpBuildsTheDisplayAndTypingFillsEveryPositionsGlyph) {
    // Values that set-up must treat differently: the position returns to 0, but the focus stays at
    // 2.
    put_u8(focus, 2);
    put_u8(pos, 40);
    run(s29::fn::init_password_entry_state);
    EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(u8(pos), 0);
    EXPECT_EQ(u8(cell), 0);
    EXPECT_EQ(u8(focus), 2) << "the button focus is kept";
    for (uint32_t i = 0; i < 89; i++)
        EXPECT_EQ(u8(chars + i), 255);
    // A line: four groups of five blank glyphs, separators after the first three, the line end.
    const std::string b = {char(blank0), char(blank1)};
    const std::string group = b + b + b + b + b;
    // A full line is 45 bytes: four groups of 10, three separators and the two bytes of the line
    // end. The 45 and 11 in the offset formula below come from this.
    const std::string line = group + char(separator) + group + char(separator) + group + char(separator) + group + "\xFF\x10";
    // The closing line has nine glyphs and no line end: 10 + 1 + 8 = 19 bytes, and 5 * 45 + 19 =
    // 244 in all.
    const std::string last = group + char(separator) + b + b + b + b;
    std::string want;
    for (int k = 0; k < 5; k++)
        want += line;
    want += last;
    ASSERT_EQ(want.size(), 244u);
    std::string got;
    for (uint32_t i = 0; i < 244; i++)
        got += char(u8(display + i));
    EXPECT_EQ(got, want);
    // Typing index 0's glyph at every position: line a / 20, group (a mod 20) / 5, cell a mod 5.
    put_u8(focus, 0);
    // One press more than there are positions: 89 presses fill 0 to 88, the position stops at 88,
    // and the last press types there again with its sound.
    for (int i = 0; i < 90; i++)
        run(s29::fn::password_entry_on_a);
    EXPECT_EQ(u8(pos), 88) << "the 90th character overwrote position 88";
    for (uint32_t a = 0; a < 89; a++) {
        const uint32_t o = 45 * (a / 20) + 11 * (a % 20 / 5) + 2 * (a % 5);
        want[o] = 0x11;
        want[o + 1] = 0x22;
        EXPECT_EQ(u8(chars + a), 1) << a;
    }
    got.clear();
    for (uint32_t i = 0; i < 244; i++)
        got += char(u8(display + i));
    EXPECT_EQ(got, want);
    EXPECT_EQ(take(), Log(90, "256"));
}

TEST_F(PasswordEntry, TypingPositionMoves) {
    // Left and right stop at the ends. Up and down move by a line of 20 and keep the column when
    // they wrap, but the last line has only columns 0 to 8. Down from 69 would reach 89, past the
    // end, so it goes to 9; up from 8 reaches 88, while up from 9 has no 89 to land on and stops
    // at 69.
    struct Case {
        uint8_t from;
        us::routine_id const* handler;
        uint8_t to;
    } cases[] = {
        {88, &s29::fn::password_pos_right, 88}, {87, &s29::fn::password_pos_right, 88},
        {0, &s29::fn::password_pos_left, 0},    {10, &s29::fn::password_pos_left, 9},
        {70, &s29::fn::password_pos_down, 10},  {68, &s29::fn::password_pos_down, 88},
        {69, &s29::fn::password_pos_down, 9},   {5, &s29::fn::password_pos_up, 85},
        {8, &s29::fn::password_pos_up, 88},     {15, &s29::fn::password_pos_up, 75},
        {9, &s29::fn::password_pos_up, 69},     {25, &s29::fn::password_pos_up, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " " << c.handler->name);
        at(c.from);
        run(*c.handler);
        EXPECT_EQ(u8(pos), c.to);
    }
    EXPECT_EQ(take(), Log{}) << "no sound";
}

TEST_F(PasswordEntry, GridCursorSkipsEmptyCellsAndReachesTheButtons) {
    // A move repeats in its direction until it lands on a character, with sound 257 for each cell
    // passed. From 43, up goes through the holes 29 and 15 to 1, which is three sounds. The
    // buttons lie between row 4 and row 0 and the cell keeps its column there: from 61 the cell
    // becomes 5, and up from a button with cell 6 gives 56 + 6 = 62. Moving between the buttons
    // plays 258, and a move that changes nothing is silent.
    struct Case {
        const char* name;
        uint8_t from_focus, from_cell;
        us::routine_id const* handler;
        uint8_t focus, cell;
        Log sounds;
    } cases[] = {
        {"right over two holes", 0, 1, &s29::fn::password_grid_right, 0, 4, {"257", "257", "257"}},
        {"left over two holes", 0, 4, &s29::fn::password_grid_left, 0, 1, {"257", "257", "257"}},
        {"left wraps", 0, 14, &s29::fn::password_grid_left, 0, 27, {"257"}},
        {"up over two holes", 0, 43, &s29::fn::password_grid_up, 0, 1, {"257", "257", "257"}},
        {"up from row 0", 0, 5, &s29::fn::password_grid_up, 1, 5, {"257"}},
        {"down from row 4", 0, 61, &s29::fn::password_grid_down, 1, 5, {"257"}},
        {"down from a button", 1, 5, &s29::fn::password_grid_down, 0, 5, {"257"}},
        {"down from a button onto a hole", 1, 2, &s29::fn::password_grid_down, 0, 16, {"257", "257"}},
        {"up from a button", 2, 6, &s29::fn::password_grid_up, 0, 62, {"257"}},
        {"up from a button onto a hole", 1, 2, &s29::fn::password_grid_up, 0, 44, {"257", "257"}},
        {"accept to back", 1, 5, &s29::fn::password_grid_right, 2, 5, {"258"}},
        {"back stays", 2, 5, &s29::fn::password_grid_right, 2, 5, {}},
        {"back to accept", 2, 5, &s29::fn::password_grid_left, 1, 5, {"258"}},
        {"accept stays", 1, 5, &s29::fn::password_grid_left, 1, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(focus, c.from_focus);
        put_u8(cell, c.from_cell);
        run(*c.handler);
        EXPECT_EQ(u8(focus), c.focus);
        EXPECT_EQ(u8(cell), c.cell);
        EXPECT_EQ(take(), c.sounds);
    }
    // An alphabet without a character ends the program.
    support::FatalThrowScope fatal;
    // With every cell a hole the search for a character could never end, so the move has to stop
    // as a fatal error. The scope turns that into something the test can catch.
    for (uint32_t c = 0; c < 70; c++)
        put_u8(alphabet + c, 255);
    put_u8(focus, 0);
    put_u8(cell, 20);
    EXPECT_FATAL(run(s29::fn::password_grid_right), 1, "move_password_grid");
}

TEST_F(PasswordEntry, EraseTakesThePositionOrTheOneBefore) {
    run(s29::fn::init_password_entry_state);
    put_u8(cell, 0);
    for (int i = 0; i < 3; i++)
        run(s29::fn::password_entry_on_a); // positions 0-2 typed, position 3 next
    take();
    // From 3, which is empty, the erase steps back and clears 2. From 1, which is typed, it clears
    // in place and the position stays. At 0 the first erase clears the character and the second
    // finds it empty with nothing before it, so the position must stay at 0 and not wrap below.
    struct Case {
        uint8_t from, erased, stays;
    } cases[] = {{3, 2, 2}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.from));
        at(c.from);
        run(s29::fn::password_entry_on_b);
        EXPECT_EQ(u8(pos), c.stays);
        EXPECT_EQ(u8(chars + c.erased), 255);
        // Two bytes a glyph with no separator before it, which holds only for the first group,
        // positions 0 to 4.
        const uint32_t o = 2 * c.erased;
        EXPECT_EQ(u8(display + o), blank0);
        EXPECT_EQ(u8(display + o + 1), blank1);
    }
    EXPECT_EQ(take(), Log{});
}

TEST_F(PasswordEntry, AcceptChecksThePasswordBackLeaves) {
    // What the stubbed check returns. The test changes it between presses, so the same typed
    // characters are first refused and then accepted.
    uint32_t valid = 0;
    std::vector<uint8_t> checked;
    // Copies the characters while the call runs, since they are an argument passed by address in
    // r5.
    RoutineStub check{ffn::decode_data_code, [&](uint8_t* mem, recomp_context* ctx) {
                          EXPECT_EQ(static_cast<uint32_t>(ctx->r4), ::us::screens::s29::ram::password_record);
                          checked.clear();
                          for (uint32_t i = 0; i < 89; i++)
                              checked.push_back(recomp::load_u8(mem, static_cast<uint32_t>(ctx->r5) + i));
                          recomp::write_result(ctx, valid);
                      }};
    RoutineStub unpack{ffn::code_record_to_record, [this](uint8_t*, recomp_context* ctx) {
                           log.push_back("unpack to " + std::to_string(static_cast<uint32_t>(ctx->r5)));
                       }};
    run(s29::fn::init_password_entry_state);
    put_u8(chars + 0, 7);
    put_u8(chars + 88, 9);
    put_u8(focus, 1);
    run(s29::fn::password_entry_on_a);
    EXPECT_EQ(take(), Log{"337"});
    // Guards the indexing below: if the check had not been called, the vector would be empty.
    ASSERT_EQ(checked.size(), 89u);
    EXPECT_EQ(checked[0], 7);
    // Positions left empty reach the check as 255; nothing is cut off or closed up before it.
    EXPECT_EQ(checked[1], 255);
    EXPECT_EQ(checked[88], 9);
    EXPECT_EQ(u8(chars + 0), 7) << "an invalid password keeps the typed characters";
    valid = 1;
    run(s29::fn::password_entry_on_a);
    // Order matters here: the record is unpacked before the exit is requested. Exit 0 means
    // accepted and exit 1 means back, and the back button neither checks nor unpacks.
    EXPECT_EQ(take(), (Log{"256", "unpack to " + std::to_string(us::ram::player23_data), "exit 0"}));
    put_u8(focus, 2);
    run(s29::fn::password_entry_on_a);
    EXPECT_EQ(take(), (Log{"256", "exit 1"}));
}

// The codec's synthetic width, scramble and alphabet tables.
template <typename Put>
void put_codec_tables(Put put_u8) {
    // Made-up values, enough for encoding and decoding to agree with each other. In the alphabet
    // below, the multiplier 37 is odd, so p * 37 + 5 takes all 64 values once over cells 0 to 63:
    // cell 0 holds 5, cell 1 holds 42, cell 2 holds 15. Cell 64 starts over at 5. No cell becomes
    // 255, so this alphabet has no holes.
    constexpr uint8_t scramble[8] = {0x15, 0x2A, 0x3F, 0x01, 0x20, 0x0C, 0x33, 0x07};
    for (uint32_t i = 0; i < 8; i++)
        put_u8(us::frontend::ram::data_code_scramble_table + i, scramble[i]);
    // Cells 0-63 a permutation of the 64 units, 64-69 repeats.
    for (uint32_t p = 0; p < 70; p++)
        put_u8(alphabet + p, static_cast<uint8_t>((p * 37 + 5) % 64));
    // The code record's widths: its two zero bytes none, the value field 15 bits, every
    // other byte 7 bits (the records below keep their bytes below 128).
    put_u8(us::frontend::ram::data_code_width_table + 0, 0);
    put_u8(us::frontend::ram::data_code_width_table + 1, 0);
    // The value field's two bytes take 7 + 8 = 15 bits. With the 50 bytes of 7 bits that follow,
    // the record needs 365 bits, at least 61 units of six bits, which fits the 89 positions.
    put_u8(us::frontend::ram::data_code_width_table + 2, 7);
    put_u8(us::frontend::ram::data_code_width_table + 3, 8);
    for (uint32_t i = 4; i < 54; i++)
        put_u8(us::frontend::ram::data_code_width_table + i, 7);
    put_u8(us::frontend::ram::data_code_width_table + 54, 0xFF);
}

// A fixture with the codec's tables, a player encoded by the real codec, and the check of the
// work player the accepted password gives.
template <typename Base>
class WithCodec : public Base {
protected:
    // Scratch places for the three stages of encoding: the player, its code record and the units.
    // They are apart from the work record, where the accepted password must arrive.
    static constexpr uint32_t player = 0x80310000, code = 0x80311000, units_at = 0x80312000,
                              work = us::ram::player23_data;

    WithCodec() {
        put_codec_tables([this](uint32_t a, uint8_t v) { this->put_u8(a, v); });
    }
    // The record's password units; the work record is filled with marks.
    std::vector<uint8_t> encode(const std::vector<uint8_t>& record) {
        for (uint32_t i = 0; i < 52; i++)
            this->put_u8(player + i, record[i]);
        // The two steps that acceptance later undoes: player to code record, then code record to
        // units.
        this->run(ffn::record_to_code_record, player, code);
        this->run(ffn::encode_code_units, code, units_at, 0u);
        std::vector<uint8_t> units;
        // The units end at a 255, or at 89 if the password fills each position.
        for (uint32_t i = 0; this->u8(units_at + i) != 255 && i < 89; i++)
            units.push_back(this->u8(units_at + i));
        EXPECT_GT(units.size(), 8u);
        // The marks run from 0xC0 to 0xF7, above any 7-bit record byte, so a byte that was never
        // written can't pass for a copied one. Four more than the player's 52 are filled to catch
        // a write past its end.
        for (uint32_t i = 0; i < 56; i++)
            this->put_u8(work + i, static_cast<uint8_t>(0xC0 + i));
        return units;
    }
    void expect_work_player(const std::vector<uint8_t>& record) {
        // The value at +0x0A comes back as the codec carries it: 0 below 64, else down to 64s.
        const uint16_t value = static_cast<uint16_t>(record[0x0A] << 8 | record[0x0B]);
        // The low six bits are lost in the password. 0x0795 (1941) comes back as 0x0780 (1920),
        // and 0x003F comes back as 0.
        const uint16_t carried = value < 64 ? 0 : static_cast<uint16_t>(value & ~0x3F);
        for (uint32_t i = 0; i < 52; i++) {
            const uint8_t want = i == 0x0A ? static_cast<uint8_t>(carried >> 8)
                                 : i == 0x0B ? static_cast<uint8_t>(carried)
                                             : record[i];
            EXPECT_EQ(this->u8(work + i), want) << "byte " << i;
        }
        for (uint32_t i = 52; i < 56; i++)
            EXPECT_EQ(this->u8(work + i), 0xC0 + i) << "the code holds 52 bytes";
    }
};

// A player's password made by the real codec, typed on the grid and accepted, becomes the work
// player; one changed character is refused.
class PasswordRoundTrip : public WithCodec<PasswordEntry> {
protected:
    // Types the units by moving the grid cursor onto each one's cell.
    void type(const std::vector<uint8_t>& units) {
        // Needed on each call, because set-up keeps the focus and the previous try left it on the
        // accept button.
        put_u8(focus, 0);
        for (uint8_t u : units) {
            uint32_t c = 0;
            // Finds the first cell with this unit. It ends because each value from 0 to 63 is in
            // the alphabet, and it stops before the repeats in cells 64 to 69.
            while (u8(alphabet + c) != u)
                c++;
            put_u8(cell, static_cast<uint8_t>(c));
            run(s29::fn::password_entry_on_a);
        }
    }
};

TEST_F(PasswordRoundTrip, ATypedPasswordBecomesTheWorkPlayer) {
    std::mt19937 rng(176);
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> record(52);
        for (uint8_t& b : record)
            b = static_cast<uint8_t>(rng() & 0x7F);
        record[0] &= static_cast<uint8_t>(~0x08); // a record with bit 0x08 is refused
        record[0x0A] = static_cast<uint8_t>(n < 2 ? 0 : 0x07);
        record[0x0B] = static_cast<uint8_t>(n == 1 ? 0x3F : 0x95);
        const std::vector<uint8_t> units = encode(record);
        run(s29::fn::init_password_entry_state);
        // One changed character: refused, and the screen stays.
        std::vector<uint8_t> wrong = units;
        // The remainder keeps the changed unit within 0 to 63, so it can still be typed and the
        // refusal comes from the check.
        wrong[10] = static_cast<uint8_t>((wrong[10] + 1) % 64);
        type(wrong);
        take();
        put_u8(focus, 1);
        run(s29::fn::password_entry_on_a);
        EXPECT_EQ(take(), Log{"337"});
        // The first mark is still there, so a refused password has not touched the work player.
        EXPECT_EQ(u8(work), 0xC0);
        // Clears the wrong characters and returns to position 0; without it the second password
        // would be typed on from where the first ended.
        run(s29::fn::init_password_entry_state);
        type(units);
        take();
        put_u8(focus, 1);
        run(s29::fn::password_entry_on_a);
        // No "unpack" entry here: that routine is not stubbed in this fixture, so the real one
        // runs and fills the work player.
        EXPECT_EQ(take(), (Log{"256", "exit 0"}));
        expect_work_player(record);
    }
}

// The same through the screen as a boot reaches it: group R loaded, the password typed with
// the pad on the character grid, accepted on the accept button.
class PasswordEntryRoad : public WithCodec<us_test::ScreenHarness> {
protected:
    PasswordEntryRoad() {
        us::install_routines(us::section_routines(20));
        // The position in this list decides which input runs a handler, so the order is part of
        // the set-up: A and B come first, then the grid's up, down, left and right. A swapped pair
        // would send the walk in type() the wrong way.
        put_handlers(s29::section, s29::ram::password_handlers.addr,
                     {s29::fn::password_entry_on_a, s29::fn::password_entry_on_b, s29::fn::password_grid_up,
                      s29::fn::password_grid_down, s29::fn::password_grid_left, s29::fn::password_grid_right,
                      s29::fn::password_no_effect_a, s29::fn::password_no_effect_b, s29::fn::password_no_effect_c,
                      s29::fn::password_pos_up, s29::fn::password_pos_down, s29::fn::password_pos_left,
                      s29::fn::password_pos_right, s29::fn::password_no_effect_a, s29::fn::password_no_effect_a});
        load_group(fn_::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Created in the body and not as a plain member, because members are built before the body
        // runs and this stub has to come after the group is loaded.
        files_ = std::make_unique<RoutineStub>(us::screens::s48::fn::queue_file_lists_0_1_13);
        put_u8(us::frontend::ram::data_code_blank_glyph, blank0);
        put_u8(0x803D3929, blank1);
        put_u8(us::frontend::ram::data_code_group_mark, separator);
    }
    // Walks the grid cursor to each unit's cell with the D-pad and types it with A.
    void type(const std::vector<uint8_t>& units) {
        for (uint8_t u : units) {
            uint32_t c = 0;
            while (u8(alphabet + c) != u)
                c++;
            // The row is cell / 14 and the column cell % 14. The row is set first, and stopping at
            // the wanted row keeps the cursor from running off onto a button. Columns are reached
            // with right alone, so the walk relies on the wrap at the end of a row. The alphabet
            // has no holes, so each press moves one cell.
            while (u8(cell) / 14 < c / 14)
                press(us_test::pad_down);
            while (u8(cell) / 14 > c / 14)
                press(us_test::pad_up);
            while (u8(cell) % 14 != c % 14)
                press(us_test::pad_right);
            press(us_test::pad_a);
        }
    }
    // From the grid's top row up onto the accept button, and A.
    void accept() {
        // From row r this takes r + 1 presses, since up from row 0 goes to the buttons and lands
        // on accept.
        while (u8(focus) == 0)
            press(us_test::pad_up);
        ASSERT_EQ(u8(focus), 1);
        press(us_test::pad_a);
        frames(1);
    }
    bool left() {
        // Matches the start of an event only, so any text after "exit 0" does not matter.
        for (const std::string& e : events)
            if (e.rfind("exit 0", 0) == 0)
                return true;
        return false;
    }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{ffn::apply_release_patches};
    RoutineStub variant_{ffn::s60_init};
    // Section 20 is installed by the constructor above, so its loader is replaced by a stub.
    RoutineStub codec_{ffn::load_overlay_20};
    std::unique_ptr<RoutineStub> files_;
};

TEST_F(PasswordEntryRoad, APasswordTypedWithThePadBecomesTheWorkPlayer) {
    std::mt19937 rng(183);
    std::vector<uint8_t> record(52);
    for (uint8_t& b : record)
        b = static_cast<uint8_t>(rng() & 0x7F);
    record[0] &= static_cast<uint8_t>(~0x08);
    record[0x0A] = 0x05;
    record[0x0B] = 0x6B;
    const std::vector<uint8_t> units = encode(record);
    // The focus is not reset on entry, so the first visit has to be given the grid explicitly.
    put_u8(focus, 0);
    // One changed character: refused with 337, the screen stays.
    std::vector<uint8_t> wrong = units;
    // Still a unit from 0 to 63, so type() finds a cell for it.
    wrong[3] = static_cast<uint8_t>((wrong[3] + 1) % 64);
    enter_until(s29::fn::enter_password_entry, s29::fn::password_entry_frame);
    type(wrong);
    {
        // Lives only for this block, so the sounds of the typing before it are not recorded; the
        // last one heard must be the refusal.
        support::SoundRequestLog sounds(us_test::fn::request_sound);
        accept();
        EXPECT_EQ(sounds.ids().back(), 337u);
    }
    EXPECT_FALSE(left());
    EXPECT_EQ(u8(work), 0xC0);
    // Back on the grid (the focus stays on the buttons across visits), the right password.
    press(us_test::pad_down);
    // Entering again empties the characters and the position. The press before it matters as much:
    // type() waits for the cell to change, and with the focus left on a button right would move
    // between the buttons and not along the grid.
    enter_until(s29::fn::enter_password_entry, s29::fn::password_entry_frame);
    EXPECT_EQ(u8(chars), 255) << "each visit starts empty";
    type(units);
    accept();
    EXPECT_TRUE(left());
    // The value 0x056B is expected back as 0x0540, the other bytes unchanged.
    expect_work_player(record);
}

} // namespace
