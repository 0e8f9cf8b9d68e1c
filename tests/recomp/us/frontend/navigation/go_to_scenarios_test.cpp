// Go-tos run by the live task kernel and scene-group loaders: a screen leaves through its exit
// table, the load step asks for the group, and the enter step starts the next screen one frame
// later when the group was resident or once the queued overlay loads are done.
#include <gtest/gtest.h>

#include "navigation_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t leaving_screen_step = 0x802A5000; // a screen's step in an overlay slot
constexpr uint32_t leaving_table = 0x803D3690 - 0x10; // an exit table in the library's data

class GoToScenarios : public us_test::NavigationTest {
protected:
    // The task runs a screen that leaves through word 2 of its exit table in the first frame.
    void leave_through(uint32_t load_step) {
        put_u32(leaving_table + 8, load_step);
        put_u32(ram::current_exit_table.addr, leaving_table);
        start(leaving_screen_step);
    }
    support::RoutineStub leaving{recomp::fn_addr{leaving_screen_step},
                                 [](uint8_t* r, recomp_context* c) { recomp::call(r, c, fn::call_task_table_entry, 2); }};
};

TEST_F(GoToScenarios, EnterStepsFollowOneFrameLaterOrAfterTheGroupLoads) {
    struct Case {
        const char* what;
        uint32_t load, entry, table;
        uint32_t resident_group; // the group word before the go-to
        int frames;              // from the frame the screen left to the frame the next one starts
        bool loads;
    };
    const Case cases[] = {
        {"S, resident", 0x803AC038, 0x802A53B4, 0x803F0C48, 0x0800, 1, false},
        {"S, new", 0x803AC038, 0x802A53B4, 0x803F0C48, 0x0100, 9, true},
        {"P2, new", 0x803ACE1C, 0x802C0720, 0x803D350C, 0x0200, 3, true},
        {"P2, resident", 0x803B1000, 0x802C0720, 0x803D360C, 0x2000, 1, false},
        {"R by bit, new", 0x803B2880, 0x802A3B74, 0x803F1158, 0x0400, 9, true},
        {"R by bit, resident", 0x803B2880, 0x802A3B74, 0x803F1158, 0x0100, 1, false},
        {"V after the shared slot's data", 0x803B3184, 0x802C035C, 0x803F12DC, 0x0100, 9, true},
        {"section 26, Q new", 0x8029C5C4, 0x802C51D4, 0x802A36A4, 0x0800, 9, true},
        {"section 26, P2 new", 0x8029C39C, 0x802C0720, 0x802A3694, 0x0800, 3, true},
        {"S always waits, resident", 0x803B2358, 0x802BAE60, 0x803F1140, 0x0800, 10, false},
        {"S always waits, new", 0x803B2358, 0x802BAE60, 0x803F1140, 0x0400, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen next(*this, c.entry);
        put_u32(ram::scene_group_word.addr, c.resident_group);
        copies.clear();
        frame = 0;
        leave_through(c.load);
        frames_run(25);
        ASSERT_EQ(next.frames, std::vector<int>{1 + c.frames});
        EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        EXPECT_EQ(u32(ram::current_screen_entry.addr), c.entry);
        EXPECT_EQ(!copies.empty(), c.loads);
        EXPECT_EQ(u8(style_in), 0);
        EXPECT_EQ(u8(style_out), 0);
    }
}

TEST_F(GoToScenarios, TheSameGoToTwiceLoadsOnce) {
    Screen next(*this, 0x802C7778);
    put_u32(ram::scene_group_word.addr, 0x0100);
    leave_through(0x803AE554);
    frames_run(12);
    ASSERT_EQ(next.frames, std::vector<int>{10});
    const size_t first_copies = copies.size();
    EXPECT_EQ(first_copies, 3u) << "sections 38, 39 and 40";
    leave_through(0x803AE554);
    frames_run(2);
    EXPECT_EQ(next.frames, (std::vector<int>{10, 14}));
    EXPECT_EQ(copies.size(), first_copies);
    EXPECT_EQ(u32(ram::scene_group_word.addr) & 0xFF00, 0x0400u);
}

TEST_F(GoToScenarios, RowsWithoutStylesKeepThoseOfTheScreenThatLeft) {
    Screen next(*this, 0x802BAA70);
    put_u8(style_in, 6);
    put_u8(style_out, 1);
    put_u32(ram::scene_group_word.addr, 0x0800);
    leave_through(0x803AF614);
    frames_run(2);
    ASSERT_EQ(next.frames, std::vector<int>{2});
    EXPECT_EQ(in_style.call_count() + out_style.call_count(), 0u);
    EXPECT_EQ(u8(style_in), 6);
    EXPECT_EQ(u8(style_out), 1);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 1) << "competition kind";
}

TEST_F(GoToScenarios, LoadVariants) {
    // Nine Q rows record themselves for the kernel's "continue" step.
    put_u32(ram::scene_group_word.addr, 0x0400);
    leave_through(0x803AD370);
    frames_run(1);
    EXPECT_EQ(u32(ram::resume_goto_step.addr), 0x803AD370u);

    // 0x803AEEAC's enter step does nothing and names no next step: the task stays there.
    put_u32(ram::scene_group_word.addr, 0x0800);
    leave_through(0x803AEEAC);
    frames_run(3);
    EXPECT_EQ(task(root_task).step().get().vram, fn::stay_in_empty_step.addr.vram);

    // With loads skipped, two rows enter after 1 frame and load nothing.
    for (uint32_t load : {0x803B2CC8u, 0x803B2EA4u}) {
        SCOPED_TRACE(testing::Message() << std::hex << load);
        Screen next(*this, load == 0x803B2CC8u ? 0x802B8120 : 0x802D2CD0);
        put_u8(ram::skip_group_loads.addr, 1);
        put_u32(ram::scene_group_word.addr, 0x0800);
        copies.clear();
        frame = 0;
        leave_through(load);
        frames_run(12);
        EXPECT_EQ(next.frames, std::vector<int>{2});
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0800u);
    }
}

TEST_F(GoToScenarios, AFailedPreCheckPlaysSound7AndGoesToTheFallBackLater) {
    for (uint32_t load : {0x803AFE00u, 0x803B01D0u, 0x803B09D8u}) {
        SCOPED_TRACE(testing::Message() << std::hex << load);
        support::CallLog log;
        log.add(load == 0x803B09D8u ? fn::count_participants_top_two : fn::count_participants_qualified, "check", 0x100);
        log.add(fn::request_sound_7, "sound 7");
        Screen fallback(*this, 0x802BC270); // entered by the fall-back go-to 0x803B2688
        put_u32(ram::scene_group_word.addr, 0x0400);
        copies.clear();
        frame = 0;
        leave_through(load);
        frames_run(50);
        EXPECT_EQ(log.log(), (std::vector<std::string>{"check", "sound 7"}));
        EXPECT_TRUE(copies.empty()) << "S is not loaded by the pre-checked step";
        EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0400u);
        frames_run(10);
        EXPECT_EQ(fallback.frames, std::vector<int>{51 + 9}) << "0x803B2688 loads S in frame 51";
    }
}

TEST_F(GoToScenarios, APassedPreCheckLoadsAsUsual) {
    support::RoutineStub check(fn::count_participants_qualified);
    check.returns(1);
    Screen next(*this, 0x802BAA70);
    put_u32(ram::scene_group_word.addr, 0x0800);
    leave_through(0x803B01D0);
    frames_run(2);
    EXPECT_EQ(next.frames, std::vector<int>{2});
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 8) << "competition kind";
}

TEST_F(GoToScenarios, DeferredGroupLoadKeepsItsBitAndStep) {
    Screen next(*this, 0x802B53FC);
    put_u32(ram::scene_group_word.addr, 0x0100);
    leave_through(0x803B3704);
    frames_run(1);
    EXPECT_EQ(u16(ram::pending_group_bit.addr), 0x0800);
    EXPECT_EQ(u32(ram::pending_group_step.addr), 0x803B3728u);
    frames_run(9);
    EXPECT_EQ(next.frames, std::vector<int>{10});

    // A bit that names none of the five groups counts as resident.
    Screen other(*this, 0x802C2828);
    copies.clear();
    frame = 0;
    support::RoutineStub go(recomp::fn_addr{0x802A5100}, [](uint8_t* r, recomp_context* c) {
        recomp::call(r, c, fn::go_to_scene_group, 0x2000, 0x803B387C);
    });
    start(0x802A5100);
    frames_run(2);
    EXPECT_EQ(other.frames, std::vector<int>{2});
    EXPECT_TRUE(copies.empty());
}

TEST_F(GoToScenarios, AnExitWordThatNamesNoRoutineEndsThroughTheLookup) {
    put_u32(leaving_table + 8, 0x803AC004);
    put_u32(ram::current_exit_table.addr, leaving_table);
    EXPECT_FATAL(run(fn::call_task_table_entry, 2), 1, "Failed to find function at 0x803AC004");
}

} // namespace
