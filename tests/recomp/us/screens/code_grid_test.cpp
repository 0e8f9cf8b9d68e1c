// The code grid and the team table of scene group R: the grid cursor over every availability
// against a reference, availability and start cursor by path and first-visit code, confirm and
// back by path; the team table's pages, positions, special page and stored choice, and the
// break of a page count of 0; a few of their sprite routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s27 = us::screens::s27;
namespace s48 = us::screens::s48;
namespace fn = us_test::fn;
using support::RoutineStub;

// The cursor is one signed byte holding a position from 0 to 8. Availability takes nine
// consecutive bytes from its address, one per position, and the allowed code is a single byte.
constexpr uint32_t cursor = ::us::screens::s27::ram::grid_cursor.addr, available = ::us::screens::s27::ram::grid_available.addr, allowed = ::us::screens::s27::ram::grid_allowed_code.addr;
// The once bits are a halfword, so they are cleared with put_u16; the code, path and fade state
// beside them are bytes. Clearing the once bits is what makes the next init run count as a first
// visit.
constexpr uint32_t code = us::screens::ram::shown_code.addr, path = ::us::screens::s48::ram::group_r_path.addr, once = ::us::screens::s48::ram::once_bits.addr,
                   fade = us::frontend::shared::ram::sprite_fade_state.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;

// Installs the routines of the front-end kernel, s48 and s27 sections, so handlers run as a whole
// with the helpers they call there. Leaving the screen is replaced by a stub that writes "exit N"
// to the log, N being the low byte of the first argument. The log is declared before the stub that
// appends to it, so it is destroyed after it.
class GroupRScreens : public us_test::GameTest {
protected:
    GroupRScreens() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s48::section));
        us::install_routines(us::section_routines(s27::section));
    }
    std::vector<std::string> log;
    RoutineStub exit_{fn::begin_screen_exit, [this](uint8_t*, recomp_context* c) {
                          log.push_back("exit " + std::to_string(static_cast<uint8_t>(c->r4)));
                      }};
};

using CodeGrid = GroupRScreens;

// The reference: the left column's rows 0, 2, 4, 6, 8 and the right one's 1, 3, 5, 7 as cycles,
// the steps over all nine; the first available position along the cycle, the start included
// last; none keeps the cursor.
int reference_move(int from, int direction, unsigned mask) {
    // Directions 0 and 1 walk one column, back and forward; 2 and 3 walk all nine positions, back
    // and forward. From 3 in direction 0 the cycle is 7, 5, 3, 1, so the candidates are tried in
    // the order 1, 7, 5, 3.
    std::vector<int> cycle;
    if (direction <= 1) {
        cycle = from % 2 == 0 ? std::vector<int>{0, 2, 4, 6, 8} : std::vector<int>{1, 3, 5, 7};
    } else {
        cycle = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    }
    if (direction == 0 || direction == 2)
        std::reverse(cycle.begin(), cycle.end());
    size_t at = 0;
    // This ends because the chosen cycle contains the start for any position from 0 to 8; a value
    // outside that range would run past the vector.
    while (cycle[at] != from)
        at++;
    // k runs up to the full size, so the last candidate is the start itself. From 8 in direction 1
    // with only bit 0 set, index (4 + 1) % 5 = 0 gives position 0.
    for (size_t k = 1; k <= cycle.size(); k++) {
        const int c = cycle[(at + k) % cycle.size()];
        if (mask & (1u << c))
            return c;
    }
    return from;
}

// Runs all 512 availability masks with nine starts and four handlers, 18432 moves in all,
// including starts on a position that is itself unavailable.
TEST_F(CodeGrid, CursorMovesOverEveryAvailabilityAgainstAReference) {
    // The order must match the direction numbers of reference_move: row back, row forward, step
    // back, step forward.
    const us::routine_id* handlers[4] = {&s27::fn::code_grid_row_back, &s27::fn::code_grid_row_forward,
                                         &s27::fn::code_grid_step_back, &s27::fn::code_grid_step_forward};
    RoutineStub sound(fn::request_sound);
    int failures = 0;
    for (unsigned mask = 0; mask < 512; mask++) {
        // Bit p of the mask becomes the availability byte of position p.
        for (uint32_t p = 0; p < 9; p++)
            put_u8(available + p, (mask >> p) & 1);
        for (int from = 0; from < 9; from++) {
            for (int d = 0; d < 4; d++) {
                put_u8(cursor, static_cast<uint8_t>(from));
                // The stub's call count keeps growing over the whole test, so a move's own sounds
                // are the difference around the run.
                const size_t before = sound.call_count();
                run(*handlers[d]);
                const int want = reference_move(from, d, mask);
                const int got = static_cast<int8_t>(u8(cursor));
                const size_t sounded = sound.call_count() - before;
                // A move must sound exactly once when the position changes and not at all when it
                // stays. The counter rises on each mismatch, but just the first ten are printed,
                // so a broken handler doesn't flood the output.
                if ((got != want || sounded != (want != from ? 1u : 0u)) && failures++ < 10)
                    ADD_FAILURE() << "mask " << mask << " from " << from << " direction " << d << ": " << got << " want "
                                  << want << ", sounds " << sounded;
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(sound.calls().front().arg(0), 257u);
}

TEST_F(CodeGrid, AvailabilityAndStartCursorByPathAndFirstVisitCode) {
    support::SoundRequestLog sounds(fn::request_sound);
    // Path 1: the code held at the first visit opens positions 0-1 (bit 0) and 2-8 (bits 1-3);
    // the cursor follows the current code through 1, 9, 2, 6, 4, 10, 8, 12, 14.
    const int start_of[16] = {-1, 0, 2, -1, 4, -1, 3, -1, 6, 1, 5, -1, 7, -1, 8, -1};
    for (uint8_t c = 0; c < 16; c++) {
        SCOPED_TRACE(int(c));
        put_u8(path, 1);
        // Without this reset, the passes after the first would count as later visits and keep the
        // allowed code stored by the first one.
        put_u16(once, 0);
        put_u8(code, c);
        // A code with no position of its own, marked -1 in start_of, must leave this value in
        // place.
        put_u8(cursor, 5);
        put_u8(match_mode, 0);
        run(s27::fn::func_802A91A8_ovl_3B7DB0);
        // Code 8 leaves positions 0 and 1 closed and opens 2 to 8; code 9 opens all nine.
        for (uint32_t p = 0; p < 9; p++)
            EXPECT_EQ(u8(available + p), p < 2 ? (c & 1) : (c & 0x0E) != 0 ? 1 : 0) << "position " << p;
        EXPECT_EQ(u8(allowed), c);
        EXPECT_EQ(static_cast<int8_t>(u8(cursor)), start_of[c] < 0 ? 5 : start_of[c]);
        EXPECT_EQ(u8(match_mode), 1);
        EXPECT_EQ(u8(fade), 1);
    }
    // A later visit keeps the code of the first.
    put_u8(code, 12);
    // The once bits are left as the loop's last pass set them, so the allowed code stays 15. The
    // cursor still follows the current code: 12 stands on position 7.
    run(s27::fn::func_802A91A8_ovl_3B7DB0);
    EXPECT_EQ(u8(allowed), 15);
    EXPECT_EQ(u8(cursor), 7);
    // Path 0: all nine; the first visit starts on 0, a later one on the start table's entry of
    // the code's icon index (code 10 is icon 3).
    put_u8(path, 0);
    put_u16(once, 0);
    // The table is filled in reverse, so the cursor value shows which entry was read.
    for (uint32_t i = 0; i < 9; i++)
        put_u8(s27::ram::grid_start_table.addr + i, static_cast<uint8_t>(8 - i));
    put_u8(code, 10);
    run(s27::fn::func_802A91A8_ovl_3B7DB0);
    EXPECT_EQ(u8(cursor), 0);
    for (uint32_t p = 0; p < 9; p++)
        EXPECT_EQ(u8(available + p), 1);
    // A second run without clearing the once bits is the later visit; entry 3 of the reversed
    // table gives position 5.
    run(s27::fn::func_802A91A8_ovl_3B7DB0);
    EXPECT_EQ(u8(cursor), 8 - 3);
    // Another path: nothing available, the cursor stays, and a move keeps it without a sound.
    put_u8(path, 2);
    put_u8(cursor, 4);
    run(s27::fn::func_802A91A8_ovl_3B7DB0);
    for (uint32_t p = 0; p < 9; p++)
        EXPECT_EQ(u8(available + p), 0);
    run(s27::fn::code_grid_step_forward);
    run(s27::fn::code_grid_row_back);
    EXPECT_EQ(u8(cursor), 4);
    // The log covers the whole test, so this also checks that no init run requested a sound.
    EXPECT_TRUE(sounds.ids().empty());
}

TEST_F(CodeGrid, ConfirmStoresThePositionsCodeAndLeavesByPath) {
    support::SoundRequestLog sounds(fn::request_sound);
    // Each position gets a code that differs from its index, so position 6 must store 0x16 and not
    // 6.
    for (uint32_t i = 0; i < 9; i++)
        put_u8(s27::ram::grid_code_table.addr + i, static_cast<uint8_t>(0x10 + i));
    for (const auto& [p, confirm, back] : std::vector<std::tuple<uint8_t, std::string, std::string>>{
             {0, "exit 0", "exit 2"}, {1, "exit 1", "exit 3"}, {2, "", ""}}) {
        SCOPED_TRACE(int(p));
        put_u8(path, p);
        put_u8(cursor, 6);
        put_u8(code, 0);
        put_u8(fade, 0);
        log.clear();
        // Back runs before confirm, while the code is still 0, so a write by back would show.
        run(s27::fn::code_grid_back);
        EXPECT_EQ(log, back.empty() ? std::vector<std::string>{} : std::vector<std::string>{back});
        EXPECT_EQ(u8(code), 0) << "back keeps the code";
        log.clear();
        // On path 2 confirm starts no exit, yet it still stores the code and sets the fade state.
        run(s27::fn::code_grid_confirm);
        EXPECT_EQ(log, confirm.empty() ? std::vector<std::string>{} : std::vector<std::string>{confirm});
        EXPECT_EQ(u8(code), 0x16);
        EXPECT_EQ(u8(fade), 2) << "the sprites fade out";
    }
    // Six handler runs, three of each kind, give three sound requests in total.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{256, 256, 256}));
}

using TeamTable = GroupRScreens;
constexpr uint32_t count = ::us::screens::s27::ram::team_page_count.addr, page = ::us::screens::s27::ram::team_page.addr, special = ::us::screens::s27::ram::special_team.addr, position = ::us::screens::s27::ram::team_cursor.addr;

// Match mode 1 gives 12 pages on path 0 and leaves the special team alone even when the previous
// choice is 89. The other modes tried give 5 pages on path 3, and there the previous values 88, 89
// and 90 select special teams 104, 105 and 106, while others keep the stored 50.
TEST_F(TeamTable, SetUpByMatchModeAndThePreviousChoice) {
    struct Case {
        uint8_t mode, previous;
        int8_t pages;
        uint8_t path, special;
    } cases[] = {
        {1, 89, 12, 0, 50}, {2, 88, 5, 3, 104}, {6, 89, 5, 3, 105}, {0, 90, 5, 3, 106}, {3, 91, 5, 3, 50}, {4, 0, 5, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.previous));
        put_u8(match_mode, c.mode);
        // This is the last of the four bytes from 0x80130B11 that confirm copies out of the team
        // entries, so an earlier confirm feeds the next set-up.
        put_u8(0x80130B14, c.previous);
        put_u8(path, 0);
        put_u8(special, 50);
        put_u16(once, 0);
        // Page and position start away from the expected 4 and 0, so a first visit that failed to
        // write them would be noticed.
        put_u8(page, 2);
        put_u8(position, 6);
        run(s27::fn::team_table_init);
        EXPECT_EQ(static_cast<int8_t>(u8(count)), c.pages);
        EXPECT_EQ(u8(path), c.path);
        EXPECT_EQ(u8(special), c.special);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u8(page), 4) << "the first visit opens page 4";
        EXPECT_EQ(u8(position), 0);
        // The once bits now carry the mark of the first run, which makes the next run a later
        // visit.
        put_u8(page, 2);
        put_u8(position, 6);
        run(s27::fn::team_table_init);
        EXPECT_EQ(u8(page), 2) << "later visits keep page and position";
        EXPECT_EQ(u8(position), 6);
    }
}

// Pages run from 0 to the count less one. The eight positions form two rows of four: a row switch
// moves by 4, as from 2 to 6, while left and right walk all eight as one ring, so 5 goes to 4
// across the row boundary. Page changes request sound 258, position changes 257.
TEST_F(TeamTable, PagesAndPositionsWrap) {
    support::SoundRequestLog sounds(fn::request_sound);
    struct Case {
        const us::routine_id* handler;
        int8_t pages;
        // The address of the byte the handler changes, either the page or the cursor position.
        uint32_t at, from, to;
        uint32_t sound;
    } cases[] = {
        {&s27::fn::team_table_page_forward, 12, page, 11, 0, 258}, {&s27::fn::team_table_page_back, 12, page, 0, 11, 258},
        {&s27::fn::team_table_page_forward, 5, page, 4, 0, 258},   {&s27::fn::team_table_page_back, 5, page, 0, 4, 258},
        {&s27::fn::team_table_page_forward, 5, page, 2, 3, 258},   {&s27::fn::team_table_row_switch_802aa15c, 5, position, 2, 6, 257},
        {&s27::fn::team_table_row_switch_802aa1a4, 5, position, 6, 2, 257}, {&s27::fn::team_table_right, 5, position, 7, 0, 257},
        {&s27::fn::team_table_left, 5, position, 0, 7, 257},      {&s27::fn::team_table_left, 5, position, 5, 4, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " from " << c.from);
        put_u8(count, static_cast<uint8_t>(c.pages));
        put_u8(c.at, static_cast<uint8_t>(c.from));
        const size_t before = sounds.ids().size();
        run(*c.handler);
        EXPECT_EQ(u8(c.at), c.to);
        ASSERT_EQ(sounds.ids().size(), before + 1);
        EXPECT_EQ(sounds.ids().back(), c.sound);
    }
}

// The page handlers need a nonzero page count. With 0 each stops at its own break, and the scope
// turns that fatal stop into something the test can catch.
TEST_F(TeamTable, APageCountOfZeroBreaksInThePageHandler) {
    support::FatalThrowScope fatal;
    put_u8(count, 0);
    put_u8(page, 1);
    EXPECT_FATAL(run(s27::fn::team_table_page_forward), 1, "Encountered break at original vram 0x802AA2E0");
    EXPECT_FATAL(run(s27::fn::team_table_page_back), 1, "Encountered break at original vram 0x802AA27C");
}

TEST_F(TeamTable, ConfirmStoresTheTeamAndItsFourTableBytes) {
    support::SoundRequestLog sounds(fn::request_sound);
    // Fills four bytes for each of the teams 0 to 106. The largest value is 106 * 2 + 3 = 215, so
    // nothing overflows a byte.
    for (uint32_t t = 0; t < 107; t++)
        for (uint32_t b = 0; b < 4; b++)
            put_u8(s27::ram::team_entries + 4 * t + b, static_cast<uint8_t>(t * 2 + b));
    // A normal page stores team page * 8 + position, so page 2 with position 5 gives 21. On path
    // 3, page 4 stores the special team instead.
    struct Case {
        uint8_t path;
        int8_t page, position;
        uint8_t team;
        std::vector<std::string> back;
    } cases[] = {
        {0, 2, 5, 21, {"exit 1"}},  // match mode 1's table
        {3, 4, 6, 105, {}},         // the special page stores its team whatever the position
        {3, 3, 1, 25, {}},          // a normal page on path 3
        {1, 4, 1, 33, {"exit 1"}},  // page 4 is special on path 3 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.path) << " page " << int(c.page));
        put_u8(path, c.path);
        put_u8(page, static_cast<uint8_t>(c.page));
        put_u8(position, static_cast<uint8_t>(c.position));
        put_u8(special, 105);
        log.clear();
        run(s27::fn::team_table_confirm);
        EXPECT_EQ(log, (std::vector<std::string>{"exit 0"}));
        EXPECT_EQ(u8(us::screens::ram::shown_squad_team_id.addr), c.team);
        // Team 21 must copy 42, 43, 44 and 45; the special team 105 copies 210 to 213.
        for (uint32_t b = 0; b < 4; b++)
            EXPECT_EQ(u8(0x80130B11 + b), c.team * 2 + b);
        log.clear();
        // Back leaves through exit 1 on paths 0 and 1 but starts no exit on path 3, whether the
        // page is normal or special.
        run(s27::fn::team_table_back);
        EXPECT_EQ(log, c.back);
    }
    // Four confirms and four backs give four requests in total.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{256, 256, 256, 256}));
}

// Items 0 to 7 are the plates of a page and item 8 is the special plate. On path 3's page 4 the
// two visibility entries swap roles: item 3 is still handed team 4 * 8 + 3 = 35 but is hidden,
// while item 8 shows.
TEST_F(TeamTable, PlatesShowThePagesTeamsOrTheSpecialOne) {
    constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    // The step reaches its item number through this pointer: the sprite's word at 0x38 leads to
    // the motion block, whose halfword at 0x20 holds the item.
    put_u32(sprite + 0x38, motion);
    std::vector<uint32_t> plates;
    // Records the second argument of the plate call, which carries the team number.
    RoutineStub plate{us::frontend::shared::fn::apply_team_plate_to_sprite,
                      [&](uint8_t*, recomp_context* c) { plates.push_back(static_cast<uint32_t>(c->r5)); }};
    // The eight plates take entry 1 on a normal page, the special plate entry 0 there.
    put_u8(s27::ram::team_visibility.addr, 0);
    put_u8(s27::ram::team_visibility.addr + 1, 1);
    put_u8(special, 106);
    struct Case {
        uint8_t path;
        int8_t page;
        uint16_t item;
        uint32_t team;
        uint8_t visible;
    } cases[] = {
        {0, 2, 5, 21, 1}, {0, 2, 8, 106, 0}, {3, 4, 3, 35, 0}, {3, 4, 8, 106, 1}, {3, 3, 0, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.path) << " page " << int(c.page) << " item " << c.item);
        put_u8(path, c.path);
        put_u8(page, static_cast<uint8_t>(c.page));
        put_u16(motion + 0x20, c.item);
        // 7 is neither expected visibility value, so a step that left the byte alone would fail.
        put_u8(sprite + 4, 7);
        plates.clear();
        run(s27::fn::team_plate_page_step, 0u, sprite);
        EXPECT_EQ(plates, std::vector<uint32_t>{c.team});
        EXPECT_EQ(u8(sprite + 4), c.visible);
    }
}

// Kinds 0 and 1 are the tens and units of the page, shown counting from 1; kinds 2 and 3 are those
// of the page count. Page 10 therefore shows as 11, and a count of 12 as 1 and 2. Kind 4 changes
// nothing.
TEST_F(TeamTable, PageDigitsShowThePageAndTheCount) {
    constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    put_u32(sprite + 0x38, motion);
    RoutineStub position{fn::set_fe_sprite_position};
    // Each image address ends in its digit, so the stored image tells which digit was chosen.
    for (uint32_t d = 0; d < 10; d++)
        put_u32(s27::ram::page_digit_images.addr + 4 * d, 0x80400000 + d);
    struct Case {
        int8_t page, pages;
        uint16_t kind;
        uint32_t image; // 0: unchanged
        int x;          // 0: not placed
    } cases[] = {
        {10, 12, 0, 0x80400001, 162}, {10, 12, 1, 0x80400001, 170}, {3, 12, 1, 0x80400004, 170},
        {3, 12, 2, 0x80400001, 184},  {3, 12, 3, 0x80400002, 192},  {3, 5, 2, 0, 0},
        {3, 5, 3, 0x80400005, 192},   {3, 5, 0, 0x80400000, 162},   {3, 5, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << " of " << int(c.pages) << " kind " << c.kind);
        put_u8(page, static_cast<uint8_t>(c.page));
        put_u8(count, static_cast<uint8_t>(c.pages));
        put_u16(motion + 0x20, c.kind);
        // Clearing the image first lets an expected 0 mean that the routine did not write one, as
        // for the tens of a count of 5.
        put_u32(sprite + 0x30, 0);
        put_u8(sprite + 4, 0);
        const size_t placings = position.call_count();
        EXPECT_EQ(run(s27::fn::page_digit_routine, sprite), 0u);
        EXPECT_EQ(u32(sprite + 0x30), c.image);
        // A digit without a place must cause no new call; checking the last call alone would find
        // one from an earlier case.
        if (c.x == 0) {
            EXPECT_EQ(position.call_count(), placings);
        } else {
            EXPECT_EQ(static_cast<int16_t>(position.calls().back().arg(1)), c.x);
            EXPECT_EQ(static_cast<int16_t>(position.calls().back().arg(2)), 199);
        }
        EXPECT_EQ(u8(sprite + 4), c.kind == 2 && c.pages < 10 ? 1 : 0) << "a one-digit count only shows its sprite";
    }
    // The image routine: the tens digit shows from page 10 on.
    for (const auto& [p, visible] : std::vector<std::pair<int8_t, uint8_t>>{{8, 0}, {9, 1}}) {
        put_u8(page, static_cast<uint8_t>(p));
        put_u16(motion + 0x20, 0);
        run(s27::fn::page_digit_image_routine, 0u, sprite);
        EXPECT_EQ(u8(sprite + 4), visible);
        // The image is written even when the digit is hidden: page 8 counts as 9 and gets image 0,
        // page 9 counts as 10 and gets image 1.
        EXPECT_EQ(u32(sprite + 0x30), 0x80400000u + (p + 1) / 10);
    }
}

TEST_F(CodeGrid, SpritesFollowTheCursorAndTheAvailability) {
    constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    put_u32(sprite + 0x38, motion);
    RoutineStub position{fn::set_fe_sprite_position};
    RoutineStub palette{fn::set_sprite_palette};
    RoutineStub update{fn::update_sprite_no_motion};
    // The five rows get y values 50, 80, 110, 140 and 170.
    for (uint32_t i = 0; i < 5; i++)
        put_u16(s27::ram::grid_item_rows.addr + 2 * i, static_cast<uint16_t>(50 + 30 * i));
    for (uint32_t i = 0; i < 9; i++)
        put_u32(s27::ram::grid_cursor_images.addr + 4 * i, us::expansion::fn::queue_mode_files_a.addr.vram + i);
    // Position 8 is the one without a neighbour in the right column. The routine for it and the
    // general cursor routine show their sprites in opposite cases, so one cursor is visible at a
    // time; the image is still set from entry 8 while hidden.
    put_u8(cursor, 8);
    EXPECT_EQ(run(s27::fn::show_if_last_position_routine, 0u, sprite), 1u);
    EXPECT_EQ(u8(sprite + 4), 1);
    EXPECT_EQ(run(s27::fn::set_cursor_image_routine, 0u, sprite), 1u);
    EXPECT_EQ(u8(sprite + 4), 0) << "the lone position has its own cursor";
    EXPECT_EQ(u32(sprite + 0x30), 0x80410008u);
    put_u8(cursor, 3);
    run(s27::fn::show_if_last_position_routine, 0u, sprite);
    EXPECT_EQ(u8(sprite + 4), 0);
    run(s27::fn::set_cursor_image_routine, 0u, sprite);
    EXPECT_EQ(u8(sprite + 4), 1);
    // Even items on the left, odd on the right, a row by each pair.
    for (const auto& [item, x, y] : std::vector<std::tuple<uint16_t, int, int>>{{0, 38, 50}, {3, 169, 80}, {8, 38, 170}}) {
        put_u16(motion + 0x20, item);
        // The row is the item number halved: item 3 is in row 1 at y 80 and item 8 in row 4 at y
        // 170.
        run(s27::fn::place_grid_item_routine, sprite);
        EXPECT_EQ(static_cast<int16_t>(position.calls().back().arg(1)), x);
        EXPECT_EQ(static_cast<int16_t>(position.calls().back().arg(2)), y);
    }
    // Unavailable items show their lock; the item under the cursor is lit.
    put_u8(available + 2, 0);
    // The cursor is still on 3 from above, so item 3 is both available and lit, while item 2 is
    // locked and unlit.
    put_u8(available + 3, 1);
    for (const auto& [item, locked, code] : std::vector<std::tuple<uint16_t, uint8_t, uint32_t>>{{2, 1, 0x72}, {3, 0, 0x73}}) {
        put_u16(motion + 0x20, item);
        run(s27::fn::show_if_unavailable_routine, 0u, sprite);
        EXPECT_EQ(u8(sprite + 4), locked);
        // The palette is the third argument of the stubbed call: 0x73 for the item under the
        // cursor and 0x72 for the other one.
        run(s27::fn::grid_item_palette_step, 0u, sprite);
        EXPECT_EQ(palette.calls().back().arg(2), code);
    }
}

} // namespace
