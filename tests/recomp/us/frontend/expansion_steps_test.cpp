// The expansion-memory entry and exit steps: which loaders each runs, in order, how it goes on
// (at once when the last loader found its block loaded, else after a wait), and the screen and
// data word each enter step hands over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;

// Runs one step of the expansion chains at a time with its neighbours replaced by logging stubs,
// then compares the call log and the arguments handed on. A step does its loading or setup and
// names its successor, either through set_next_step or through wait_frames_then with a frame
// count, so the tables here also record how the chains link up. Steps communicate through words in
// emulated memory, which the tests set to known values before each run because a previous case may
// have changed them.
class ExpansionSteps : public us_test::FrontEndTest {
protected:
    ExpansionSteps() { put_u32(ram::current_task.addr, root_task); }
};

TEST_F(ExpansionSteps, EachStepCallsItsNeighboursInOrderAndGoesOn) {
    struct Case {
        us::routine_id step;
        // 0x100 is nonzero but has a zero low byte, and step_expansion_load_c must still wait on
        // it; a test of the whole word for nonzero would wrongly go on at once.
        uint32_t loaded; // what every loader reports
        names order;
        uint32_t next;
        int frames; // 0: the next frame
    };
    const names entry_a{"priority", "62", "data e", "data a", "data b", "63", "64/65", "data d", "wait"};
    // Read by successor, the rows form chains: exit_to_r leads to exit_library, exit_load_r and
    // exit_enter_r, and exit_restart through exit_files to restart_front_end. Entry a, entry c and
    // exit_load_r wait even though their loaders report 1, whereas load_c, entry d and entry f go
    // on at once with that report.
    const Case cases[] = {
        {fn::step_expansion_entry_a, 1, entry_a, fn::step_expansion_enter_a.addr.vram, 8},
        {fn::step_expansion_entry_c, 1, {"priority", "62", "data a", "data b", "63", "data d", "wait"},
         fn::step_expansion_branch_c.addr.vram, 5},
        {fn::step_expansion_load_c, 1, {"62", "data d", "data c", "data b", "next"}, fn::step_expansion_enter_c.addr.vram, 0},
        {fn::step_expansion_load_c, 0x100, {"62", "data d", "data c", "data b", "wait"}, fn::step_expansion_enter_c.addr.vram, 18},
        {fn::step_expansion_entry_d, 1, {"64/65", "next"}, fn::step_expansion_enter_d.addr.vram, 0},
        {fn::step_expansion_entry_d, 0, {"64/65", "wait"}, fn::step_expansion_enter_d.addr.vram, 6},
        {fn::step_expansion_entry_e, 0, {"data c", "wait"}, fn::step_expansion_enter_e.addr.vram, 6},
        {fn::step_expansion_entry_f, 1, {"data c", "next"}, fn::step_expansion_enter_f.addr.vram, 0},
        {fn::step_expansion_entry_h, 0, {"data c", "wait"}, fn::step_expansion_enter_h.addr.vram, 6},
        {fn::step_expansion_exit_restart, 0, {"overlay 62 exit", "19", "22/26", "wait"}, fn::step_expansion_exit_files.addr.vram, 10},
        {fn::step_expansion_exit_files, 0, {"file list", "frame entry", "wait"}, fn::restart_front_end.addr.vram, 10},
        {fn::step_expansion_exit_to_r, 0, {"overlay 62 exit", "19", "wait"}, fn::step_expansion_exit_library.addr.vram, 6},
        {fn::step_expansion_exit_library, 0, {"22/26", "wait"}, fn::step_expansion_exit_load_r.addr.vram, 6},
        {fn::step_expansion_exit_load_r, 1, {"R", "wait"}, fn::step_expansion_exit_enter_r.addr.vram, 10},
        {fn::step_expansion_exit_enter_r, 0, {"next"}, 0x803B2F94, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " " << c.loaded);
        only_live({c.step});
        // The log is new for each case and has stubs for loaders the step should not touch, so an
        // extra call shows up as an extra name and a missing or swapped one breaks the order.
        support::CallLog log;
        log.add(fn::set_audio_thread_priority_low, "priority");
        log.add(fn::load_overlay_62, "62", c.loaded);
        log.add(fn::load_expansion_data_e, "data e", c.loaded);
        log.add(fn::load_expansion_data_a, "data a", c.loaded);
        log.add(fn::load_expansion_data_b, "data b", c.loaded);
        log.add(fn::load_expansion_data_c, "data c", c.loaded);
        log.add(fn::load_expansion_data_d, "data d", c.loaded);
        log.add(fn::load_overlay_63, "63", c.loaded);
        log.add(fn::queue_overlays_64_65, "64/65", c.loaded);
        log.add(fn::leave_career_mode, "overlay 62 exit");
        log.add(fn::load_overlay_19, "19");
        log.add(fn::load_overlays_22_26, "22/26");
        log.add(fn::queue_file_list_801be480, "file list");
        log.add(fn::queue_frame_entry_1be488, "frame entry");
        log.add(fn::load_scene_group_r, "R", c.loaded);
        const support::RoutineStub& next = log.add(fn::set_next_step, "next");
        const support::RoutineStub& wait = log.add(fn::wait_frames_then, "wait");
        // The starting values differ from the expected results, so a step that left its word alone
        // would fail: 0xF has to become 0, the mode 1 has to become 5, and 0x0500 has to lose
        // 0x0100 while keeping 0x0400.
        put_u32(ram::expansion_group_word.addr, 0xF);
        put_u32(ram::scene_group_word.addr, 0x0500);
        put_u8(ram::match_mode.addr, 1);
        run(c.step, root_task, 0u);
        EXPECT_EQ(log.log(), c.order);
        // The order check has already settled which of the two routines ran; this looks at what it
        // was given. Only the waiting form takes a frame count, so 0 in the table can stand for
        // the direct one.
        if (c.frames == 0) {
            ASSERT_EQ(next.call_count(), 1u);
            EXPECT_EQ(next.calls()[0].arg(0), c.next);
        } else {
            ASSERT_EQ(wait.call_count(), 1u);
            EXPECT_EQ(wait.calls()[0].arg(0), c.next);
            EXPECT_EQ(wait.calls()[0].arg(1), static_cast<uint32_t>(c.frames));
        }
        if (c.step.addr == fn::step_expansion_entry_a.addr) {
            EXPECT_EQ(u32(ram::expansion_group_word.addr), 0u) << "every block loads again";
        }
        if (c.step.addr == fn::step_expansion_entry_c.addr) {
            EXPECT_EQ(u8(ram::match_mode.addr), 5);
        }
        if (c.step.addr == fn::step_expansion_exit_load_r.addr) {
            EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0400u) << "R's bit cleared before its loader runs";
        }
    }
}

TEST_F(ExpansionSteps, TheThirdChainBranchesOnTheScreenKind) {
    support::RoutineStub next(fn::set_next_step);
    // The kind is a signed 16-bit value and 4 alone leads to entry h. -4, stored as 0xFFFC, has to
    // take the ordinary path like 3, which rules out comparing magnitudes or testing a single bit.
    for (const auto& [kind, step] : {std::pair{int16_t{4}, fn::step_expansion_entry_h}, std::pair{int16_t{3}, fn::step_expansion_load_c},
                                    std::pair{int16_t{-4}, fn::step_expansion_load_c}}) {
        put_u16(ram::hub_entry_kind.addr, static_cast<uint16_t>(kind));
        put_u32(ram::career_active.addr, 0);
        run(fn::step_expansion_branch_c, root_task, 0u);
        // One stub serves the whole loop and keeps earlier calls, so the newest one belongs to
        // this kind.
        EXPECT_EQ(next.calls().back().arg(0), step.addr.vram) << kind;
        EXPECT_EQ(u32(ram::career_active.addr), 1u);
    }
}

TEST_F(ExpansionSteps, EnterStepsSetTheirStylesAndHandOverTheirScreen) {
    struct Case {
        us::routine_id step;
        uint32_t in, out, entry, data_word;
    };
    // The first three steps use style 1 for the transition in and the others style 5, while the
    // transition out has style 1 throughout.
    const Case cases[] = {
        {fn::step_expansion_enter_a, 1, 1, us::expansion::fn::start_screen_entry.addr.vram, 0x801E5420},
        {fn::step_expansion_enter_b, 1, 1, us::expansion::fn::open_slot_screen.addr.vram, 0x801E5428},
        {fn::step_expansion_enter_c, 1, 1, us::expansion::fn::enter_career_screen.addr.vram, 0x801E5434},
        {fn::step_expansion_enter_d, 5, 1, us::expansion::fn::start_creation_flow.addr.vram, 0x801E5448},
        {fn::step_expansion_enter_e, 5, 1, us::expansion::fn::enter_match_menu_first.addr.vram, 0x801E5450},
        {fn::step_expansion_enter_f, 5, 1, us::expansion::fn::enter_match_menu_again.addr.vram, 0x801E5458},
        {fn::step_expansion_enter_g, 5, 1, us::expansion::fn::enter_match_day.addr.vram, 0x801E5460},
        {fn::step_expansion_enter_h, 5, 1, us::expansion::fn::enter_match_day_after_match.addr.vram, 0x801E5468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.name);
        only_live({c.step});
        support::CallLog log;
        const support::RoutineStub& in = log.add(fn::set_transition_in_style, "in");
        const support::RoutineStub& out = log.add(fn::set_transition_out_style, "out");
        const support::RoutineStub& enter = log.add(fn::call_with_task_object, "enter");
        // Cleared for each case, so a 1 left by enter a cannot pass as the work of a later step.
        put_u32(ram::career_active.addr, 0);
        run(c.step, root_task, 0u);
        EXPECT_EQ(log.log(), (names{"in", "out", "enter"}));
        EXPECT_EQ(in.calls()[0].arg(0), c.in);
        EXPECT_EQ(out.calls()[0].arg(0), c.out);
        EXPECT_EQ(enter.calls()[0].arg(0), c.entry);
        EXPECT_EQ(enter.calls()[0].arg(1), c.data_word);
        // Enter c leaves the flag at 0 when run alone; in its chain step_expansion_branch_c has
        // set it before.
        EXPECT_EQ(u32(ram::career_active.addr), c.step.addr == fn::step_expansion_enter_a.addr ? 1u : 0u);
    }
}

} // namespace
