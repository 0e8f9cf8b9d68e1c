// The password entry screen's state and handlers: the display string built at set-up and the
// glyph place of every position, the typing position's moves, the grid cursor over an alphabet
// with holes and its buttons, typing and erasing, and accepting or going back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace ffn = us::frontend::fn;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t display = 0x802CBCA0, chars = 0x802CBC00, alphabet = 0x80205140;
constexpr uint32_t focus = 0x802CB9A0, pos = 0x802CB9A1, cell = 0x802CB9A2;
constexpr uint8_t blank0 = 0xA1, blank1 = 0xB2, separator = 0x5E;

class PasswordEntry : public us_test::GameTest {
protected:
    PasswordEntry() {
        us::install_routines(us::section_routines(20));
        us::install_routines(us::section_routines(s29::section));
        put_u8(0x803D3928, blank0);
        put_u8(0x803D3929, blank1);
        put_u8(0x803D3930, separator);
        // Cell c holds code c + 1 (its alphabet index is c), but for the holes.
        for (uint32_t c = 0; c < 70; c++)
            put_u8(alphabet + c, static_cast<uint8_t>(c + 1));
        for (uint32_t c : {2u, 3u, 15u, 29u, 58u})
            put_u8(alphabet + c, 255);
        // Index 0's glyph.
        put_u8(0x803D3890, 0x11);
        put_u8(0x803D3891, 0x22);
    }
    void at(uint8_t p) { put_u8(pos, p); }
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
    put_u8(focus, 2);
    put_u8(pos, 40);
    run(s29::fn::init_password_entry_state);
    EXPECT_EQ(u8(0x80130854), 1);
    EXPECT_EQ(u8(0x80130B47), 3);
    EXPECT_EQ(u8(pos), 0);
    EXPECT_EQ(u8(cell), 0);
    EXPECT_EQ(u8(focus), 2) << "the button focus is kept";
    for (uint32_t i = 0; i < 89; i++)
        EXPECT_EQ(u8(chars + i), 255);
    // A line: four groups of five blank glyphs, separators after the first three, the line end.
    const std::string b = {char(blank0), char(blank1)};
    const std::string group = b + b + b + b + b;
    const std::string line = group + char(separator) + group + char(separator) + group + char(separator) + group + "\xFF\x10";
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
    struct Case {
        uint8_t from, erased, stays;
    } cases[] = {{3, 2, 2}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.from));
        at(c.from);
        run(s29::fn::password_entry_on_b);
        EXPECT_EQ(u8(pos), c.stays);
        EXPECT_EQ(u8(chars + c.erased), 255);
        const uint32_t o = 2 * c.erased;
        EXPECT_EQ(u8(display + o), blank0);
        EXPECT_EQ(u8(display + o + 1), blank1);
    }
    EXPECT_EQ(take(), Log{});
}

TEST_F(PasswordEntry, AcceptChecksThePasswordBackLeaves) {
    uint32_t valid = 0;
    std::vector<uint8_t> checked;
    RoutineStub check{ffn::decode_data_code, [&](uint8_t* mem, recomp_context* ctx) {
                          EXPECT_EQ(static_cast<uint32_t>(ctx->r4), 0x802CBC5Cu);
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
    ASSERT_EQ(checked.size(), 89u);
    EXPECT_EQ(checked[0], 7);
    EXPECT_EQ(checked[1], 255);
    EXPECT_EQ(checked[88], 9);
    EXPECT_EQ(u8(chars + 0), 7) << "an invalid password keeps the typed characters";
    valid = 1;
    run(s29::fn::password_entry_on_a);
    EXPECT_EQ(take(), (Log{"256", "unpack to " + std::to_string(0x80130B00u), "exit 0"}));
    put_u8(focus, 2);
    run(s29::fn::password_entry_on_a);
    EXPECT_EQ(take(), (Log{"256", "exit 1"}));
}

} // namespace
