// Item 1 of the tactics screen against a model of the assignments: random sequences of
// assignments, clears, view switches and B keep the targets and their inverse consistent; slots
// that fail the player test give the error sound and change nothing; an assignment locks the
// input and waits 16 frames; the view switches and their saved state; the display mode; and a
// grid link past the rows ends the handler.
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
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace s33 = us::screens::s33;

constexpr uint32_t side_byte = us::frontend::ram::current_side.addr, lock_bytes = us::frontend::ram::input_lock_bytes,
                   mode_byte = us::frontend::shared::ram::plate_display_mode.addr;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr;

// The sections installed before the fixture's stubs replace their neighbours.
class Section33 : public us_test::GameTest {
protected:
    Section33() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s33::section));
    }
};

class TacticsMarking : public Section33 {
protected:
    TacticsMarking() {
        put_u8(side_byte, 1);
        put_u8(s33::ram::opponent_side.addr, 0);
        put_u8(item_byte, 1);
        eligible_.fill(true);
        attr_.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t side = static_cast<uint32_t>(ctx->r4) & 0xFF, slot = static_cast<uint32_t>(ctx->r5) & 0xFF;
            ctx->r2 = slot < 11 && eligible_[side * 11 + slot] ? 1 : 0;
        });
    }
    uint8_t state() { return u8(state_byte); }
    std::vector<uint8_t> targets() { return bytes(s33::ram::marking_target.addr, 11); }
    std::vector<uint8_t> inverse() { return bytes(s33::ram::marking_inverse.addr, 11); }

    // An own slot confirmed, the opponent slot picked and the pause over.
    void assign(uint8_t row, uint8_t target) {
        put_u8(state_byte, 3);
        put_u8(s33::ram::row_cursor.addr, row);
        run(s33::fn::marking_a_handler, 0u, 0u);
        put_u8(s33::ram::opponent_row_cursor.addr, target);
        run(s33::fn::marking_a_handler, 0u, 0u);
        run(s33::fn::marking_resume_step);
        put_u8(s33::ram::marking_busy.addr, 0); // the frame step in state 3
    }

    std::array<bool, 22> eligible_{};
    support::RoutineStub attr_{us::engine::fn::test_player_attr7_chain};
    support::RoutineStub wait_{fn::wait_frames_then};
    support::RoutineStub next_{fn::set_next_step};
    support::RoutineStub grid_{fn::load_menu_grid};
};

TEST_F(TacticsMarking, RandomSequencesKeepTargetsAndInverseConsistent) {
    std::mt19937 rng(168);
    std::array<uint8_t, 11> model{};
    support::SoundRequestLog sounds(fn::request_sound);
    for (int step = 0; step < 600; step++) {
        const uint8_t row = static_cast<uint8_t>(rng() % 11);
        switch (rng() % 4) {
        case 0: {
            const uint8_t t = static_cast<uint8_t>(rng() % 11);
            assign(row, t);
            for (uint8_t& m : model) {
                if (m == t) {
                    m = 0;
                }
            }
            model[row] = t;
            EXPECT_EQ(state(), 3);
            break;
        }
        case 1:
            put_u8(state_byte, 3);
            put_u8(s33::ram::row_cursor.addr, row);
            run(s33::fn::marking_clear_handler, 0u, 0u);
            model[row] = 0;
            break;
        case 2: // a look at the opponent and back
            put_u8(state_byte, 3);
            run(s33::fn::tactics_next_handler, 0u, 0u);
            EXPECT_EQ(state(), 4);
            run(s33::fn::marking_a_handler, 0u, 0u);
            run(s33::fn::marking_b_handler, 0u, 0u);
            run(s33::fn::tactics_prev_handler, 0u, 0u);
            EXPECT_EQ(state(), 3);
            put_u8(s33::ram::marking_busy.addr, 0);
            break;
        default: // an own slot confirmed, then B
            put_u8(state_byte, 3);
            put_u8(s33::ram::row_cursor.addr, row);
            run(s33::fn::marking_a_handler, 0u, 0u);
            run(s33::fn::marking_b_handler, 0u, 0u);
            EXPECT_EQ(state(), 3);
            put_u8(s33::ram::marking_busy.addr, 0);
            break;
        }
        const std::vector<uint8_t> t = targets(), inv = inverse();
        ASSERT_EQ(t, std::vector<uint8_t>(model.begin(), model.end())) << "step " << step;
        std::array<int, 11> markers{};
        for (uint8_t i = 0; i < 11; i++) {
            if (t[i] != 0) {
                EXPECT_EQ(inv[t[i]], i) << "step " << step;
                markers[t[i]]++;
            }
        }
        for (const int m : markers) {
            ASSERT_LE(m, 1) << "step " << step;
        }
        ASSERT_EQ(u8(s33::ram::marking_view.addr), 0);
    }
}

// A slot that fails the player test, own or opponent, and clearing a slot without a target: the
// error sound and no change.
TEST_F(TacticsMarking, RefusedSlotsPlayTheErrorSoundAndChangeNothing) {
    assign(4, 7);
    support::SoundRequestLog sounds(fn::request_sound);
    const std::vector<uint8_t> t = targets(), inv = inverse();
    eligible_[11 + 5] = false; // own side 1, slot 5
    put_u8(state_byte, 3);
    put_u8(s33::ram::row_cursor.addr, 5);
    run(s33::fn::marking_a_handler, 0u, 0u);
    EXPECT_EQ(state(), 3);
    eligible_[11 + 6] = true;
    eligible_[8] = false; // opponent side 0, slot 8
    put_u8(s33::ram::row_cursor.addr, 6);
    run(s33::fn::marking_a_handler, 0u, 0u);
    put_u8(s33::ram::opponent_row_cursor.addr, 8);
    run(s33::fn::marking_a_handler, 0u, 0u);
    EXPECT_EQ(state(), 4);
    run(s33::fn::marking_b_handler, 0u, 0u);
    put_u8(s33::ram::marking_busy.addr, 0);
    put_u8(s33::ram::row_cursor.addr, 2);
    run(s33::fn::marking_clear_handler, 0u, 0u);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{337, 256, 337, 337}));
    EXPECT_EQ(targets(), t);
    EXPECT_EQ(inverse(), inv);
}

// The assignment locks the side's input and hands the task to a 16-frame wait whose step flips
// the view back and returns to the frame step; no handler runs in between.
TEST_F(TacticsMarking, AnAssignmentLocksInputAndWaitsSixteenFrames) {
    support::CallLog log;
    log.add_with_args(fn::wait_frames_then, "wait", 2);
    log.add_with_args(fn::set_next_step, "next", 1);
    put_u8(lock_bytes + 1, 0);
    put_u8(state_byte, 3);
    put_u8(s33::ram::row_cursor.addr, 3);
    run(s33::fn::marking_a_handler, 0u, 0u);
    EXPECT_EQ(u8(s33::ram::marking_busy.addr), 1);
    EXPECT_EQ(u8(s33::ram::marking_view.addr), 1);
    put_u8(s33::ram::opponent_row_cursor.addr, 9);
    run(s33::fn::marking_a_handler, 0u, 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"wait(" + std::to_string(int32_t(::us::screens::s33::fn::marking_resume_step.addr.vram)) + ",16)"}));
    EXPECT_EQ(u8(lock_bytes + 1), 1);
    EXPECT_EQ(u8(lock_bytes), 0);
    EXPECT_EQ(state(), 4) << "the state holds until the wait is over";
    run(s33::fn::marking_resume_step);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"next(" + std::to_string(int32_t(::us::screens::s33::fn::tactics_frame_step.addr.vram)) + ")"}));
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(u8(s33::ram::marking_view.addr), 0);
}

// The shoulder buttons from the back row and from a slot: the opponent view with its busy bit,
// and the saved state restored; while an opponent is chosen they do nothing; A, B and up are
// ignored in the look.
TEST_F(TacticsMarking, ViewSwitchesRestoreTheSavedState) {
    for (const uint8_t from : {uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(int(from));
        put_u8(state_byte, from);
        put_u8(s33::ram::row_cursor.addr, from == 2 ? 11 : 5);
        run(s33::fn::tactics_prev_handler, 0u, 0u);
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(u8(s33::ram::marking_busy.addr), 2);
        EXPECT_EQ(u8(s33::ram::marking_saved_state.addr), from);
        EXPECT_EQ(u8(s33::ram::marking_view.addr), 1);
        run(s33::fn::marking_a_handler, 0u, 0u);
        run(s33::fn::marking_b_handler, 0u, 0u);
        run(s33::fn::marking_up_handler, 0u, 0u);
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(targets(), std::vector<uint8_t>(11, 0));
        run(s33::fn::tactics_next_handler, 0u, 0u);
        EXPECT_EQ(state(), from);
        EXPECT_EQ(u8(s33::ram::marking_view.addr), 0);
        put_u8(s33::ram::marking_busy.addr, 0);
    }
    put_u8(state_byte, 3);
    put_u8(s33::ram::row_cursor.addr, 5);
    run(s33::fn::marking_a_handler, 0u, 0u); // choosing an opponent
    run(s33::fn::tactics_next_handler, 0u, 0u);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(u8(s33::ram::marking_view.addr), 1);
    EXPECT_EQ(u8(s33::ram::marking_busy.addr), 1);
}

// B and the D-pad move between the back row, the slots and the opponent rows; A on the back row
// goes back to the main menu.
TEST_F(TacticsMarking, RowsBackRowAndMainMenu) {
    support::RoutineStub move(fn::move_menu_cursor);
    move.does([](uint8_t*, recomp_context* ctx) {
        const uint32_t at = static_cast<uint32_t>(ctx->r4) & 0xFF, down = static_cast<uint32_t>(ctx->r6);
        ctx->r2 = down != 0 ? (at + 1) % 12 : (at + 11) % 12;
    });
    put_u8(state_byte, 2);
    put_u8(s33::ram::row_cursor.addr, 11);
    run(s33::fn::marking_down_handler, 0u, 0u);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(u8(s33::ram::row_cursor.addr), 0);
    run(s33::fn::marking_up_handler, 0u, 0u);
    EXPECT_EQ(state(), 2) << "the back row again";
    run(s33::fn::marking_up_handler, 0u, 0u);
    EXPECT_EQ(u8(s33::ram::row_cursor.addr), 10);
    run(s33::fn::marking_b_handler, 0u, 0u);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(u8(s33::ram::row_cursor.addr), 11);
    put_u8(menu_active, 0);
    run(s33::fn::marking_a_handler, 0u, 0u);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(u8(menu_active), 1);
}

// The plates' display mode steps 1, 2, 3, 1 (0 becomes 1) in items 1 and 2 on a slot or the
// opponent view only.
TEST_F(TacticsMarking, TheDisplayModeCyclesInItemsOneAndTwo) {
    struct Case {
        uint8_t item, state, before, after;
    };
    const Case cases[] = {{1, 3, 1, 2}, {1, 4, 2, 3}, {2, 3, 3, 1}, {2, 4, 0, 1},
                          {1, 2, 1, 1}, {3, 3, 1, 1}, {0, 0, 2, 2}, {4, 3, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " state " << int(c.state));
        put_u8(item_byte, c.item);
        put_u8(state_byte, c.state);
        put_u8(mode_byte, c.before);
        run(s33::fn::tactics_display_mode_handler, 0u, 0u);
        EXPECT_EQ(u8(mode_byte), c.after);
    }
}

// A grid link past the own rows (0-11) or the opponent rows (0-10) ends the handler that moved
// the cursor.
TEST_F(TacticsMarking, AGridLinkPastTheRowsEndsNamingTheHandler) {
    support::RoutineStub move(fn::move_menu_cursor);
    move.returns(12);
    put_u8(state_byte, 3);
    put_u8(s33::ram::row_cursor.addr, 4);
    EXPECT_FATAL(run(s33::fn::marking_down_handler, 0u, 0u), 1, "marking_down_handler");
    move.returns(11);
    put_u8(state_byte, 4);
    EXPECT_FATAL(run(s33::fn::marking_up_handler, 0u, 0u), 1, "marking_up_handler");
    move.returns(10);
    run(s33::fn::marking_up_handler, 0u, 0u);
    EXPECT_EQ(u8(s33::ram::opponent_row_cursor.addr), 10);
}

} // namespace
