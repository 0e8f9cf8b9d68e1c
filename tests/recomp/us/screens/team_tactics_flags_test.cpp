// Items 2 and 3 of the tactics screen: line flips against a model over random formations and
// flag values, the player flag's left and right, the rows and back rows of both items, and a grid
// link past the lines ending the handler.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace s33 = us::screens::s33;

// Each test writes role bytes, cursors and state straight into game memory, runs one handler and
// reads the same memory back, along with the sounds and stubbed calls it made. The two fixtures
// build on each other: the base installs the routines of the sections, the derived one sets up a
// team on side 1 and answers which slots have no flag. The base has to come first, so that stubs
// made later take the place of installed routines. The handlers share the cursor, state and lock
// bytes, so a test sets the ones it depends on before a run.
constexpr uint32_t side_byte = us::frontend::ram::current_side.addr, own_team_word = us::ram::setup_team_record.addr,
                   team1 = 0x801A92B4;
// The tests below see three values of the state byte: 0 for the main menu, 2 for an open item on
// its back row, 3 for a cursor on a slot or line.
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr;
// The lock bytes are indexed by side, so the tests here look at lock_bytes + 1.
constexpr uint32_t formations = 0x801E2E90, lock_bytes = us::frontend::ram::input_lock_bytes;
constexpr uint8_t formation = 3;

class Section33Flags : public us_test::GameTest {
protected:
    Section33Flags() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s33::section));
    }
};

// Everything is set for side 1: the own team word points at that team's record, and byte 1 of the
// record picks formation 3, the one set_formation fills.
class TacticsFlags : public Section33Flags {
protected:
    TacticsFlags() {
        put_u8(side_byte, 1);
        put_u32(own_team_word, team1);
        put_u8(team1 + 1, formation);
        // Line codes of the line cursor's rows: the three lines, then the back row.
        put_u8(s33::ram::line_codes.addr, 1);
        put_u8(s33::ram::line_codes.addr + 1, 2);
        put_u8(s33::ram::line_codes.addr + 2, 3);
        put_u8(s33::ram::line_codes.addr + 3, 0);
        // A result of 1 means the slot has no flag. The stub reads no_flag_ at the time of the
        // call, so a test can change the array between runs without setting the stub again. Any
        // other side or a slot past 10 gives 0.
        byte5_.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t side = static_cast<uint32_t>(ctx->r4) & 0xFF, slot = static_cast<uint32_t>(ctx->r5) & 0xFF;
            ctx->r2 = side == 1 && slot < 11 && no_flag_[slot] ? 1 : 0;
        });
    }
    // Slot 0 the keeper's code 0, then `sizes` slots of lines 1, 2 and 3, the rest code 0.
    void set_formation(const std::array<int, 3>& sizes) {
        // The sizes may add up to 10 at most, since slot 0 is taken and codes holds 11 entries.
        // Sizes {4, 3, 3} give the codes 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3.
        std::vector<uint8_t> codes(11, 0);
        uint32_t s = 1;
        for (uint8_t l = 0; l < 3; l++) {
            for (int k = 0; k < sizes[l]; k++) {
                codes[s++] = static_cast<uint8_t>(l + 1);
            }
        }
        for (uint32_t i = 0; i < 11; i++) {
            put_u8(formations + 66 * formation + 6 * i + 4, static_cast<uint8_t>(0x10 * i + codes[i]));
        }
    }
    std::vector<uint8_t> roles() { return bytes(s33::ram::own_position_bytes.addr, 11); }

    std::array<bool, 11> no_flag_{};
    support::RoutineStub byte5_{us::engine::fn::get_formation_entry_byte5};
};

// The fixed seed and plain remainders of the generator give the same trials on each run, so a
// trial number in a failure can be reproduced.
TEST_F(TacticsFlags, LineFlipsFollowTheModel) {
    std::mt19937 rng(113);
    support::SoundRequestLog sounds(fn::request_sound);
    int refused = 0, flipped = 0, empty = 0;
    for (int trial = 0; trial < 400; trial++) {
        std::array<int, 3> sizes{};
        // Sizes are drawn again until they fit the ten slots after slot 0; a line may still come
        // out empty.
        do {
            for (int& m : sizes) {
                m = static_cast<int>(rng() % 7);
            }
        } while (sizes[0] + sizes[1] + sizes[2] > 10);
        set_formation(sizes);
        std::vector<uint8_t> before(11);
        std::array<int, 11> value{};
        for (uint32_t i = 0; i < 11; i++) {
            before[i] = static_cast<uint8_t>(rng());
            // Every third trial leaves about 80% of the slots without a flag, the others about
            // 30%, so that lines with no flag at all, which are refused, turn up as well as mixed
            // ones.
            no_flag_[i] = rng() % 10 < (trial % 3 == 0 ? 8 : 3);
            // 2 stands for no flag; otherwise the value is bit 6 of the role byte, so 0x45 gives 1
            // and 0x85 gives 0.
            value[i] = no_flag_[i] ? 2 : (before[i] >> 6) & 1;
            put_u8(s33::ram::own_position_bytes.addr + i, before[i]);
        }
        const uint8_t cursor = static_cast<uint8_t>(rng() % 3);
        // Lines lie one after another from slot 1. With sizes {4, 3, 3} and cursor 2, first is 1 +
        // 4 + 3 = 8 and the line covers slots 8 to 10.
        const int first = 1 + (cursor > 0 ? sizes[0] : 0) + (cursor > 1 ? sizes[1] : 0), n = sizes[cursor];
        // Happens only with the last line empty and the other two filling all ten slots, such as
        // {5, 5, 0}, where first is 11 and value[first] would read past the array.
        if (n == 0 && first > 10) {
            continue; // no slot to decide by
        }
        // The model: the first flag-capable slot of the line decides; an empty line changes
        // nothing and is refused only when slot `first` has no flag.
        std::vector<uint8_t> want = before;
        bool refuse = false;
        if (n == 0) {
            refuse = value[first] == 2;
            empty++;
        } else {
            int pick = -1;
            for (int s = first; s < first + n && pick < 0; s++) {
                if (value[s] != 2) {
                    pick = s;
                }
            }
            refuse = pick < 0;
            // The whole line takes the opposite of the picked slot's value, slots without a flag
            // included. Values 2, 1, 0 pick the second slot, whose 1 clears bit 6 in all three.
            // The other bits stay, which the comparison of whole bytes checks.
            for (int s = first; s < first + n && !refuse; s++) {
                want[s] = static_cast<uint8_t>(value[pick] == 0 ? want[s] | 0x40 : want[s] & ~0x40);
            }
        }
        put_u8(s33::ram::line_cursor.addr, cursor);
        put_u8(lock_bytes + 1, 0);
        sounds.ids();
        const std::vector<uint32_t> before_sounds = sounds.ids();
        // Left and right alternate against one model, so the direction must not matter to the
        // result.
        run(trial % 2 == 0 ? s33::fn::line_flag_left_handler : s33::fn::line_flag_right_handler, 0u, 0u);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " line " << int(cursor));
        EXPECT_EQ(roles(), want);
        ASSERT_FALSE(sounds.ids().empty());
        EXPECT_EQ(sounds.ids().back(), refuse ? 337u : 257u);
        // An accepted press locks side 1's input even when an empty line leaves the roles alone; a
        // refused one leaves the lock open.
        EXPECT_EQ(u8(lock_bytes + 1), refuse ? 0 : 1);
        (refuse ? refused : flipped)++;
    }
    // These counts keep the random trials from passing without ever reaching a refusal, an
    // accepted press or an empty line.
    EXPECT_GT(refused, 0);
    EXPECT_GT(flipped, 0);
    EXPECT_GT(empty, 0);
}

// Left and right of item 2 on one slot: value 0 sets the flag, 1 clears it, a slot without a
// flag and the back row are ignored without a sound; the two differ only in the animation bit.
TEST_F(TacticsFlags, PlayerFlagLeftAndRight) {
    struct Case {
        uint8_t row, role;
        bool no_flag;
        uint8_t role_after;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {4, 0x05, false, 0x45, {"sound", "flag"}},
        {4, 0xC5, false, 0x85, {"sound", "flag"}},
        {0, 0x01, false, 0x41, {"sound", "flag"}},
        {7, 0x05, true, 0x05, {}},
        {11, 0x05, false, 0x05, {}},
    };
    support::CallLog log;
    log.add(fn::request_sound_257, "sound");
    log.add(fn::set_fe_flag_a, "flag");
    support::RoutineStub flag_a(fn::set_fe_flag_a);
    for (const Case& c : cases) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << "row " << int(c.row) << (right ? " right" : " left"));
            no_flag_.fill(false);
            no_flag_[c.row % 11] = c.no_flag;
            // Row 11, the back row, wraps to slot 0, so its case checks that slot 0's byte is
            // untouched although that slot has a flag.
            const uint32_t slot = c.row % 11;
            put_u8(s33::ram::own_position_bytes.addr + slot, c.role);
            put_u8(s33::ram::row_cursor.addr, c.row);
            put_u8(state_byte, 3);
            log.take();
            // The stub's count runs on over all cases, so one new call is checked as a difference.
            const size_t flags_before = flag_a.call_count();
            run(right ? s33::fn::player_flag_right_handler : s33::fn::player_flag_left_handler, 0u, 0u);
            EXPECT_EQ(u8(s33::ram::own_position_bytes.addr + slot), c.role_after);
            EXPECT_EQ(log.take().empty(), c.calls.empty());
            if (!c.calls.empty()) {
                ASSERT_EQ(flag_a.call_count(), flags_before + 1);
                EXPECT_EQ(flag_a.calls().back().arg(0), right ? 0x0002u : 0x0004u);
            }
        }
    }
}

// The rows of item 2 and the lines of item 3: the first move leaves the back row, reaching the
// back row again sets state 2, B returns there, A on it returns to the main menu.
TEST_F(TacticsFlags, RowsAndLinesWithTheirBackRows) {
    support::RoutineStub grid(fn::load_menu_grid);
    support::RoutineStub move(fn::move_menu_cursor);
    uint32_t size = 12;
    // Stands in for the grid walk with a ring of size positions; r6 other than 0 means down.
    // Adding size - 1 steps back without going below zero: from 0 in a ring of 4 it gives 3. size
    // is captured by reference because it changes with the item.
    move.does([&size](uint8_t*, recomp_context* ctx) {
        const uint32_t at = static_cast<uint32_t>(ctx->r4) & 0xFF, down = static_cast<uint32_t>(ctx->r6);
        ctx->r2 = down != 0 ? (at + 1) % size : (at + size - 1) % size;
    });
    struct Item {
        uint32_t cursor, back, grid;
        const us::routine_id &up, &down, &a, &b;
    };
    const Item items[] = {
        {s33::ram::row_cursor.addr, 11, us::ram::menu_grid.addr, s33::fn::player_flags_up_handler,
         s33::fn::player_flags_down_handler, s33::fn::player_flags_a_handler, s33::fn::player_flags_b_handler},
        {s33::ram::line_cursor.addr, 3, ::us::screens::s33::ram::line_grid, s33::fn::line_flags_up_handler, s33::fn::line_flags_down_handler,
         s33::fn::line_flags_a_handler, s33::fn::line_flags_b_handler},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.back);
        size = it.back + 1;
        put_u8(state_byte, 2);
        put_u8(it.cursor, static_cast<uint8_t>(it.back));
        // For item 3 the cursor goes 3, 0 on down, 3 on up, 2 on the next up, then 3 again on B;
        // item 2 does the same around row 11.
        run(it.down, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 3);
        EXPECT_EQ(u8(it.cursor), 0);
        EXPECT_EQ(move.calls().back().arg(1), it.grid);
        run(it.a, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 3) << "A only acts on the back row";
        run(it.up, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 2);
        EXPECT_EQ(u8(it.cursor), it.back);
        run(it.up, 0u, 0u);
        run(it.b, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 2);
        EXPECT_EQ(u8(it.cursor), it.back);
        // Cleared first, so that the 1 read after A must come from the handler.
        put_u8(menu_active, 0);
        run(it.a, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 0);
        EXPECT_EQ(u8(menu_active), 1);
    }
}

TEST_F(TacticsFlags, AGridLinkPastTheLinesEndsNamingTheHandler) {
    support::RoutineStub move(fn::move_menu_cursor);
    // 4 and 12 are the first values out of range: the line cursor runs from 0 to 3 and the row
    // cursor from 0 to 11, back rows included.
    move.returns(4);
    put_u8(state_byte, 3);
    EXPECT_FATAL(run(s33::fn::line_flags_down_handler, 0u, 0u), 1, "line_flags_down_handler");
    move.returns(12);
    EXPECT_FATAL(run(s33::fn::player_flags_up_handler, 0u, 0u), 1, "player_flags_up_handler");
}

} // namespace
