// The player order screen as a boot reaches it (group P loaded from the ROM): its five entries,
// the state set-up by side and controller configuration, random play against a model of the
// order (positions and ranks) over random eligibility masks, the stored order on accept with
// the exit or the match start, and the bad data that ends the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s36 = us_test::s36;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_left;
using us_test::pad_right;
using us_test::pad_up;

// Plays the player order screen through pad presses and compares its bytes in emulated memory with
// fixed expectations or with a C++ model of its rules. A visit opens at one of the entries, copies
// the stored order into working bytes, and moves between four states kept in the level byte. Picks
// change the working order only; accepting in the confirmation writes it back and leaves the
// screen or starts the match. Which players may be picked comes from a mask that the fixture's
// stub answers from, so it must be set before a visit opens.
constexpr uint32_t stored = ram::side_slot_lists;
// The states are 0 on the finish item, 1 on the edit item, 2 while picking and 3 in the
// confirmation.
constexpr uint32_t level = ram::menu_level_1.addr;
// The same byte marks a position without a slot and a slot without a position.
constexpr uint8_t empty = 0xFF;

class PlayerOrder : public us_test::PrematchHarness {
protected:
    PlayerOrder() {
        const us::routine_id none = s36::fn::order_no_input;
        put_handlers(s36::section, s36::ram::order_input_handlers.addr,
                     {s36::fn::order_on_confirm, s36::fn::order_on_back, s36::fn::order_list_up,
                      s36::fn::order_list_down, s36::fn::order_toward_first_item, s36::fn::order_toward_second_item,
                      s36::fn::order_cycle_panel_view, none, s36::fn::order_no_input_b, s36::fn::order_toggle_column_a,
                      s36::fn::order_toggle_column_b, none, none, none, none});
        // Indexed by the state: confirm opens the confirmation from 0, starts editing from 1,
        // picks in 2 and answers in 3.
        put_handlers(s36::section, s36::ram::order_confirm_routines.addr,
                     {s36::fn::order_open_confirmation, s36::fn::order_start_editing, s36::fn::order_pick,
                      s36::fn::order_answer});
        // Also indexed by the state: back leaves from 0 or 1, undoes a pick in 2 and does nothing
        // in the confirmation.
        put_handlers(s36::section, s36::ram::order_back_routines.addr,
                     {s36::fn::order_leave_backwards, s36::fn::order_leave_backwards, s36::fn::order_undo, none});
        // The two functions give each slot's neighbour up and down in a ring of 11: up from 0 is
        // 10, and down from 10 is 0.
        put_grid(
            s36::section, s36::ram::order_list_grid, 11, [](uint8_t k) { return (k + 10) % 11; },
            [](uint8_t k) { return (k + 1) % 11; });
        load_p();
        // By the MIPS calling convention r4 and r5 carry the first two arguments, here the side
        // and the slot, and r2 the result. The answer is the slot's bit in the mask, so 0x0A5
        // makes slot 5 eligible and slot 4 not.
        eligible_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(static_cast<uint32_t>(c->r4), u8(side_byte)) << "the current side's players";
            c->r2 = (mask >> static_cast<uint32_t>(c->r5)) & 1;
        });
        // In this mode the first controller drives the screen for either side, so tests press with
        // it unless they choose another mode.
        put_u8(control_mode, 1);
    }
    // Returns with the set-up done and the events of the entry dropped, so a test sees only what
    // its own presses cause.
    void open(const us::routine_id& entry) {
        enter(entry, 0, 0);
        run_until(s36::fn::player_order_frame);
        events.clear();
    }
    // slots() goes from position to slot and ranks() from slot to position. With the order 0, 2,
    // 5, 7 the third position holds slot 5, and ranks()[5] is 2.
    std::vector<uint8_t> slots() { return bytes(s36::ram::order_slots.addr, 11); }
    std::vector<uint8_t> ranks() { return bytes(s36::ram::order_rank.addr, 11); }

    // All 11 slots are eligible by default.
    uint32_t mask = 0x7FF;
    support::RoutineStub eligible_{fn::test_player_attr7_chain};
    // The file lists the visits queue (the loader that takes them does not run here).
    support::RoutineStub files490_{fn::queue_frame_entry_1be490};
    support::RoutineStub files530_{fn::queue_frame_entry_1be530};
};

TEST_F(PlayerOrder, EachEntryNamesItsSideAndWhetherItMayGoBackAndBuildsPlatesWhenAsked) {
    struct Case {
        const us::routine_id& entry;
        uint8_t side, fixed;
        bool plates;
        uint8_t back_allowed;
    };
    // Of the two entries that set the flag, only the one for side 0 forbids going back.
    const Case cases[] = {
        {s36::fn::enter_player_order_side0, 0, 0, false, 1},
        {s36::fn::enter_player_order_side1, 1, 0, false, 1},
        {s36::fn::enter_player_order_side0_fixed, 0, 1, true, 0},
        {s36::fn::enter_player_order_side1_fixed, 1, 1, false, 1},
        {s36::fn::enter_player_order_side0_plates, 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        // The stub's count runs on over the cases, so each one compares with the count before it
        // opened.
        const size_t plates = plates0_.call_count();
        // A level left by another screen (the team set-up's exchange state).
        put_u8(level, 5);
        open(c.entry);
        EXPECT_EQ(u8(level), 0) << "each visit starts on the finish item";
        EXPECT_EQ(u8(side_byte), c.side);
        EXPECT_EQ(u8(s36::ram::order_entry_flag.addr), c.fixed);
        EXPECT_EQ(u8(s36::ram::order_side1_entry.addr), c.side);
        EXPECT_EQ(plates0_.call_count() - plates, c.plates ? 1u : 0u);
        EXPECT_EQ(u8(s36::ram::order_back_allowed.addr), c.back_allowed);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(f32(team_object_0 + 0x0C), 0.001f);
        pads(pad_b);
        EXPECT_EQ(events.empty(), c.back_allowed == 0) << "B at the top level leaves only when allowed";
        close();
    }
}

TEST_F(PlayerOrder, TheSideAndConfigurationChooseTheControllerAndWhetherTheOrderCanBeEdited) {
    struct Case {
        const us::routine_id& entry;
        uint8_t mode, controller, editable;
    };
    // Side 1 is tried at both ends of two runs of modes: at 0 and 3 the first controller drives
    // and the order is locked, at 4 and 7 the second drives and may edit. Mode 8 gives side 1 the
    // first controller with editing allowed.
    const Case cases[] = {
        {s36::fn::enter_player_order_side1, 0, 0, 0}, {s36::fn::enter_player_order_side1, 3, 0, 0},
        {s36::fn::enter_player_order_side1, 4, 1, 1}, {s36::fn::enter_player_order_side1, 7, 1, 1},
        {s36::fn::enter_player_order_side1, 8, 0, 1}, {s36::fn::enter_player_order_side0, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.name) + " mode " + std::to_string(c.mode));
        put_u8(control_mode, c.mode);
        open(c.entry);
        EXPECT_EQ(u8(s36::ram::order_controller.addr), c.controller);
        EXPECT_EQ(u8(s36::ram::order_editable.addr), c.editable);
        // The edit item is reached with the driving controller only when editing is allowed.
        const uint16_t right = pad_right;
        // The controller that must be ignored presses first, while the level is still 0, so a
        // wrong reaction would show before the right one moves it.
        if (c.controller == 0) {
            pads(0, right);
            EXPECT_EQ(u8(level), 0) << "the other controller does nothing";
            pads(right);
        } else {
            pads(right);
            EXPECT_EQ(u8(level), 0) << "the other controller does nothing";
            pads(0, right);
        }
        // Right leads to state 1 only when editing is allowed, so the level equals the flag.
        EXPECT_EQ(u8(level), c.editable);
        close();
    }
}

// The model: positions -> slots and slots -> positions, the count, the cursor and the state, as
// the screen's rules move them.
struct Model {
    std::vector<uint8_t> slots, rank, backup;
    uint8_t count = 0, cursor = 0, needed = 0, state = 0, confirm_no = 0;
    uint32_t mask = 0;

    bool eligible(uint8_t k) const { return ((mask >> k) & 1) != 0; }
    // Derives the ranks from the slots. Entries must be below 11 or empty, since they are used as
    // an index.
    void rebuild() {
        rank.assign(11, empty);
        for (uint8_t i = 0; i < 11; i++) {
            if (slots[i] != empty) {
                rank[slots[i]] = i;
            }
        }
    }
    // 0 goes up and any other value down, skipping slots already picked. The loop ends only if a
    // slot is free, which holds while picking: fewer than the needed number, at most 11, are
    // taken. If the cursor's own slot is the last free one, it comes back to it.
    void move(int d) {
        uint8_t at = cursor;
        do {
            at = static_cast<uint8_t>((at + (d == 0 ? 10 : 1)) % 11);
        } while (rank[at] != empty);
        cursor = at;
    }
    void press(uint16_t pad) {
        if (pad == pad_a) {
            if (state == 0) {
                state = 3;
                confirm_no = 1;
            } else if (state == 1) {
                // The order is kept before it is emptied, because backing out of editing with no
                // pick made has to bring it back.
                backup = slots;
                slots.assign(11, empty);
                rank.assign(11, empty);
                count = cursor = 0;
                state = 2;
            } else if (state == 2 && eligible(cursor)) {
                // The rank takes the count before it is raised, so the first pick gets position 0.
                // An ineligible slot fails the condition and the press does nothing.
                rank[cursor] = count;
                slots[count++] = cursor;
                if (count < needed) {
                    move(1);
                } else {
                    // After the last pick needed the cursor isn't moved, so it rests on the slot
                    // just taken.
                    state = 0;
                }
            } else if (state == 3) {
                state = 0; // accept is left out of the random play
            }
        } else if (pad == pad_b && state == 2) {
            if (count > 0) {
                // Undo takes back the newest pick and returns the cursor to its slot, from where
                // it can be picked again.
                const uint8_t s = slots[--count];
                slots[count] = empty;
                rank[s] = empty;
                cursor = s;
            } else {
                state = 1;
                slots = backup;
                rebuild();
            }
        } else if ((pad == pad_up || pad == pad_down) && state == 2) {
            move(pad == pad_up ? 0 : 1);
        } else if (pad == pad_left) {
            if (state == 3) {
                confirm_no = 0;
            } else if (state == 1) {
                state = 0;
            }
        } else if (pad == pad_right) {
            if (state == 3) {
                confirm_no = 1;
            } else if (state == 0) {
                state = 1;
            }
        }
    }
};

TEST_F(PlayerOrder, RandomPlayKeepsTheOrderAsTheModelDoes) {
    std::mt19937 gen(36);
    // Repeated entries weigh the draw: confirm comes up 3 times in 10 and down twice, which
    // carries the play into picking often. The 0 is a frame without a press.
    const uint16_t choices[] = {pad_a, pad_a, pad_a, pad_b, pad_up, pad_down, pad_down, pad_left, pad_right, 0};
    for (int visit = 0; visit < 12; visit++) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        // The first two visits fix the extremes. With mask 0 editing can start but no pick is
        // taken; with 0x7FF all 11 are needed.
        mask = visit == 0 ? 0 : visit == 1 ? 0x7FF : gen() & 0x7FF;
        // A stored order of distinct slots, some positions empty.
        std::vector<uint8_t> order(11, empty);
        std::vector<uint8_t> pool = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::shuffle(pool.begin(), pool.end(), gen);
        // 0 to 11 positions are filled, so an empty and a full order can both occur.
        const uint32_t filled = gen() % 12;
        for (uint32_t i = 0; i < filled; i++) {
            order[i] = pool[i];
        }
        put_bytes(stored, std::string(order.begin(), order.end()));
        // This entry doesn't allow going back, so a B press in state 0 or 1 can't end the visit
        // and the model needs no rule for it.
        open(s36::fn::enter_player_order_side0_fixed);
        Model m;
        m.mask = mask;
        m.slots = order;
        m.rebuild();
        m.backup = order;
        m.needed = static_cast<uint8_t>(__builtin_popcount(mask));
        // The confirmation's cursor is set whenever it opens; until then it keeps its byte.
        m.confirm_no = u8(s36::ram::order_confirm_no.addr);
        ASSERT_EQ(u8(s36::ram::order_needed.addr), m.needed);
        for (int step = 0; step < 300; step++) {
            uint16_t pad = choices[gen() % std::size(choices)];
            // A confirm on "yes" would accept and leave the screen, so it is turned into a press
            // to the right, which puts the cursor on "no".
            if (pad == pad_a && m.state == 3 && m.confirm_no == 0) {
                pad = pad_right;
            }
            // The model and the screen get the same press, and are compared after each one, so a
            // failure names the first step where they part.
            m.press(pad);
            pads(pad);
            ASSERT_EQ(u8(level), m.state) << "step " << step;
            ASSERT_EQ(slots(), m.slots) << "step " << step;
            ASSERT_EQ(ranks(), m.rank) << "step " << step;
            ASSERT_EQ(u8(s36::ram::order_count.addr), m.count) << "step " << step;
            ASSERT_EQ(u8(s36::ram::order_cursor.addr), m.cursor) << "step " << step;
            ASSERT_EQ(u8(s36::ram::order_confirm_no.addr), m.confirm_no) << "step " << step;
        }
        EXPECT_TRUE(events.empty()) << "nothing left the screen";
        EXPECT_EQ(bytes(stored, 11), order) << "nothing is stored before accept";
        close();
    }
}

TEST_F(PlayerOrder, AcceptStoresTheOrderWithEmptyPositionsFromTheNumberNeededOn) {
    mask = 0x0A5; // slots 0, 2, 5 and 7
    // The old bytes are all 3, a value the new order doesn't contain, so any position left
    // unwritten would show.
    put_bytes(stored, std::string(11, '\x03'));
    open(s36::fn::enter_player_order_side0);
    pads(pad_right);
    pads(pad_a);
    EXPECT_EQ(u8(level), 2);
    // Picks move on to the next slot by themselves; the cursor is walked to the other eligible
    // ones.
    for (const uint16_t pad : {pad_a, pad_down, pad_a, pad_down, pad_down, pad_a, pad_down, pad_a}) {
        // The picks run: take 0, go to 1, down to 2, take 2, go to 3, down twice to 5, take 5, go
        // to 6, down to 7, take 7. That makes four, the number of bits in the mask.
        pads(pad);
    }
    EXPECT_EQ(u8(level), 0) << "the fourth pick fills the positions needed";
    const std::vector<uint8_t> order = {0, 2, 5, 7, empty, empty, empty, empty, empty, empty, empty};
    EXPECT_EQ(slots(), order);
    // The confirmation opens on "no", so the cursor has to go left to "yes" before the second
    // confirm accepts.
    pads(pad_a);
    pads(pad_left);
    pads(pad_a);
    EXPECT_EQ(bytes(stored, 11), order);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

TEST_F(PlayerOrder, AcceptOnSide1StartsTheMatchAfterThePakNoticeWhenAPakIsMissing) {
    for (const uint32_t missing : {0u, 1u}) {
        SCOPED_TRACE(missing);
        notice_check_.returns(missing);
        open(s36::fn::enter_player_order_side1);
        pads(pad_a);
        pads(pad_left);
        pads(pad_a);
        // The frame counter runs on with each press and idle frame, so the frame of the accept is
        // kept for the event texts.
        const int accepted = frame;
        if (missing != 0) {
            idle(2);
            // B from the first controller doesn't close the notice. Confirm from the second one
            // does, and the match exit follows a frame later.
            pads(pad_b);
            EXPECT_EQ(events, (std::vector<std::string>{"sprites 801E5904@" + std::to_string(accepted)}));
            pads(0, pad_a);
            idle(1);
            EXPECT_EQ(events.back(), "match exit@" + std::to_string(frame));
        } else {
            idle(1);
            EXPECT_EQ(events, (std::vector<std::string>{"match exit@" + std::to_string(accepted + 1)}));
        }
        close();
    }
}

TEST_F(PlayerOrder, ColumnButtonsToggleTheSidesModesAndThePanelViewCyclesOnlyWhileEditing) {
    open(s36::fn::enter_player_order_side0);
    const uint16_t c_up = 0x0008, c_down = 0x0004, pad_l = us_test::pad_l;
    pads(c_up);
    EXPECT_EQ(u8(us::frontend::shared::ram::badge_pair_choices), 1);
    EXPECT_EQ(u32(ram::fe_flags_a.addr), 0x1000000u);
    pads(c_up);
    EXPECT_EQ(u8(us::frontend::shared::ram::badge_pair_choices), 0);
    pads(c_down);
    EXPECT_EQ(u8(us::frontend::shared::ram::state_script_choices), 1);
    // The whole word is compared, so the bit raised by the earlier column presses must be gone by
    // now.
    EXPECT_EQ(u32(ram::fe_flags_a.addr), 0x80000000u);
    put_u8(us::frontend::shared::ram::plate_display_mode.addr, 1);
    pads(pad_l);
    EXPECT_EQ(u8(us::frontend::shared::ram::plate_display_mode.addr), 1) << "not at the top level";
    // Right and confirm lead into picking, the state in which the same button does move the view
    // on from 1 to 2.
    pads(pad_right);
    pads(pad_a);
    pads(pad_l);
    EXPECT_EQ(u8(us::frontend::shared::ram::plate_display_mode.addr), 2);
    EXPECT_EQ(sounds.ids().back(), 258u);
}

TEST_F(PlayerOrder, AStoredSlotOutsideTheLineUpEndsTheSetUp) {
    support::FatalThrowScope fatal;
    // The second byte is 11, one past the last slot; the 0xFF bytes are ordinary empty positions.
    // The visit is entered without open() so that only the run to the frame routine is expected to
    // fail.
    put_bytes(stored, std::string("\x01\x0B\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 11));
    enter(s36::fn::enter_player_order_side0, 0, 0);
    EXPECT_FATAL(run_until(s36::fn::player_order_frame), 1, "setup_player_order");
}

TEST_F(PlayerOrder, AListGridThatReachesNoFreeSlotEndsTheMove) {
    put_bytes(stored, std::string(11, '\xFF'));
    open(s36::fn::enter_player_order_side0);
    pads(pad_right);
    pads(pad_a);
    pads(pad_a);
    // Slot 0 was picked and the cursor moved on by itself, so the next confirm picks slot 1, the
    // item changed below.
    ASSERT_EQ(u8(s36::ram::order_cursor.addr), 1);
    // A grid whose item 1 leads down only to itself: once slot 1 is picked no move finds a slot.
    put_u8(s36::ram::order_list_grid + 5 * 1 + 2, 1);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(pads(pad_a), 1, "order_pick (0x802CB3D8): the list grid leads from slot 1 to no free slot in 11 steps");
}

} // namespace
