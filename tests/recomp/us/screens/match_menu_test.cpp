// The match menu screen as a boot reaches it (group P loaded from the ROM): the cursor's wrap, B
// back to item 0 and then out, an item's exit and the cursor kept for the next visit, the match
// start through the pak check, and the badge index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us_test::s35;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_up;

class MatchMenu : public us_test::PrematchHarness {
protected:
    MatchMenu() {
        const us::routine_id none = s35::fn::match_menu_no_input_1;
        put_handlers(s35::section, s35::ram::match_menu_input_handlers.addr,
                     {s35::fn::match_menu_on_a, s35::fn::match_menu_on_b, s35::fn::match_menu_cursor_prev,
                      s35::fn::match_menu_cursor_next, s35::fn::match_menu_no_input_2, s35::fn::match_menu_no_input_3,
                      none, none, none, none, none, none, s35::fn::match_menu_no_input_4,
                      s35::fn::match_menu_no_input_5, s35::fn::match_menu_no_input_6});
        load_p();
        front_end_exit_.does([this](uint8_t* rdram, recomp_context* c) {
            note("front-end exit " + std::to_string(u16(0x8013083C)) + "/" + std::to_string(u8(0x8013083E)) + "/" +
                 std::to_string(u8(exit_style)));
            recomp::call<void>(rdram, c, fn::set_next_step, fn::step_idle);
        });
    }
    void open() {
        enter(s35::fn::enter_match_menu, 0, 0);
        run_until(s35::fn::match_menu_frame);
        events.clear();
    }
    int8_t choice() { return static_cast<int8_t>(u8(s35::ram::mm_choice.addr)); }

    support::RoutineStub front_end_exit_{fn::begin_front_end_exit_kind_0};
    support::RoutineStub files_d8_{fn::queue_frame_entry_1be4d8};
    support::RoutineStub files_488_{fn::queue_frame_entry_1be488};
    support::RoutineStub files_490_{fn::queue_frame_entry_1be490};
};

TEST_F(MatchMenu, TheCursorWrapsBothWaysWithTheMoveSound) {
    open();
    const std::vector<uint32_t> before = sounds.ids();
    std::vector<int8_t> seen;
    for (const uint16_t pad : {pad_up, pad_down, pad_down, pad_down, pad_down, pad_down, pad_down}) {
        pads(pad);
        seen.push_back(choice());
    }
    EXPECT_EQ(seen, (std::vector<int8_t>{5, 0, 1, 2, 3, 4, 5}));
    pads(pad_down);
    EXPECT_EQ(choice(), 0);
    EXPECT_EQ(sounds.ids().size() - before.size(), 8u);
    EXPECT_EQ(sounds.ids().back(), 257u);
}

TEST_F(MatchMenu, BGoesBackToItemZeroThenLeavesWithCodeSix) {
    open();
    put_u8(s35::ram::mm_choice.addr, 3);
    pads(pad_b);
    EXPECT_EQ(choice(), 0);
    EXPECT_TRUE(events.empty());
    pads(pad_b);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 6@" + std::to_string(frame), "successor 6@" + std::to_string(frame)}));
}

TEST_F(MatchMenu, AnItemLeavesWithItsNumberAndTheNextVisitStartsOnIt) {
    put_u32(successor_table + 4 * 6, successor_base);
    open();
    put_u8(0x80131043, 1);
    put_u8(s35::ram::mm_choice.addr, 4);
    pads(pad_a);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 4@" + std::to_string(frame), "successor 4@" + std::to_string(frame)}));
    EXPECT_EQ(u8(0x80131043), 0);
    EXPECT_EQ(sounds.ids().back(), 256u);
    close();
    open();
    EXPECT_EQ(choice(), 4);
}

TEST_F(MatchMenu, ItemZeroStartsTheMatchAfter32FramesOfShutDownOrAfterThePakNotice) {
    for (const uint32_t missing : {0u, 1u}) {
        SCOPED_TRACE(missing);
        notice_check_.returns(missing);
        open();
        put_u8(s35::ram::mm_choice.addr, 0);
        pads(pad_a);
        const int pressed = frame;
        if (missing != 0) {
            pads(0, pad_a);
            EXPECT_EQ(events, (std::vector<std::string>{"sprites 801E5904@" + std::to_string(pressed)}))
                << "only controller 0 answers";
            pads(pad_a);
        }
        idle(1);
        EXPECT_EQ(events.back(), "front-end exit 1/32/1@" + std::to_string(frame));
        close();
    }
}

TEST_F(MatchMenu, TheBadgeIndexSkipsOneEntryFrom102On) {
    for (const auto& [team, index] : {std::pair{0, 0}, std::pair{101, 101}, std::pair{102, 101}, std::pair{113, 112}}) {
        run(s35::fn::set_badge_team_index, team);
        EXPECT_EQ(u16(s35::ram::badge_team_index.addr), index) << team;
    }
}

} // namespace
