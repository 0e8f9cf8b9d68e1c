// Entering the front end: the entry chain frame by frame under the live task kernel, the first
// start's choice between the first screen and the save path, the restart, and the save path
// through groups R and T to the pak save screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;
// Drives the entry steps of the front end in two ways. Some tests start a step under the task
// kernel and compare the frame in which each stubbed neighbour or screen ran; others run one step
// directly with its neighbours stubbed and check which step it names next and what it stored. The
// fixture's timeline collects "frame name" entries for the first kind, using the frame counter
// shared with the navigation fixture. That counter has to be set before start(), since the
// expected numbers count from it.
constexpr uint32_t flag_word = 0x8013DF08;

class EntryChain : public us_test::NavigationTest {
protected:
    // Every neighbour logs the frame it ran in.
    void log_frames(support::CallLog& log, std::initializer_list<std::pair<recomp::fn_addr, const char*>> routines) {
        // The lambda takes its own copy of the name and reads frame when the stub is called, so
        // the entry shows the frame of the call and not that of the set-up. Register r2 carries a
        // MIPS routine's return value, so each neighbour returns 1.
        for (const auto& [address, name] : routines) {
            log.add(address, name, 1).does([this, n = std::string(name)](uint8_t*, recomp_context* c) {
                timeline.push_back(std::to_string(frame) + " " + n);
                c->r2 = 1;
            });
        }
    }
    std::vector<std::string> timeline;
};

// The gaps in the expected timeline are the waits between steps: loads in frame 4, menu tables in
// 7, file lists in 10, entry set-up in 13, and the dispatched step one frame later in 14.
TEST_F(EntryChain, TheChainRunsFrameByFrameAndDispatchesTheEntryCode) {
    constexpr uint32_t first_screen_step = 0x802A5000;
    support::CallLog log;
    log_frames(log, {{fn::load_overlay_19, "19"},
                     {fn::load_overlays_22_26, "22/26"},
                     {fn::load_scene_group_p, "P"},
                     {us::frontend::shared::fn::build_special_team_name_textures, "menu tables"},
                     {fn::queue_file_list_801be470_once, "list 470"},
                     {fn::queue_file_list_801be480, "list 480"},
                     {fn::queue_file_list_80079cd8, "list cd8"},
                     {fn::front_end_restart, "entry set-up"},
                     {recomp::fn_addr{first_screen_step}, "dispatched"}});
    // The entry table holds 4-byte step addresses indexed by the entry code, so code 7 reads the
    // word at offset 28.
    put_u32(ram::fe_entry_table.addr + 4 * 7, first_screen_step);
    put_u16(ram::fe_entry_code.addr, 7);
    // Both group words start with bits set, so the zeros expected below show that the chain
    // cleared them.
    put_u32(ram::expansion_group_word.addr, 0xF);
    put_u32(ram::scene_group_word.addr, 0x10F00);
    // Starting at -1 makes the first frame run number 0.
    frame = -1;
    start(fn::step_entry_delay.addr.vram);
    frames_run(16); // frames 0 to 15
    // "dispatched" appears in 14 and again in 15 because the stub names no next step, so the task
    // runs the same step every frame.
    EXPECT_EQ(timeline, (names{"4 19", "4 22/26", "4 P", "7 menu tables", "10 list 470", "10 list 480", "10 list cd8",
                               "13 entry set-up", "14 dispatched", "15 dispatched"}));
    EXPECT_EQ(u32(ram::expansion_group_word.addr), 0u);
    EXPECT_EQ(u32(ram::scene_group_word.addr), 0u) << "group bits and the file-list bit cleared";
    EXPECT_EQ(u32(ram::current_screen_entry.addr), first_screen_step);
    EXPECT_EQ(u16(ram::fe_entry_code.addr), 7) << "dispatching keeps the code";
}

// The save path uses code 20, and 21 must already be refused: the dispatcher ends with a message
// naming itself instead of reading a step from beyond the table.
TEST_F(EntryChain, AnEntryCodePastTheTableEnds) {
    support::RoutineStub setup(fn::front_end_restart);
    put_u16(ram::fe_entry_code.addr, 21);
    EXPECT_FATAL(run(fn::dispatch_fe_entry_code, root_task, 0u), 1, "dispatch_fe_entry_code");
}

// Each row gives the inputs of one decision, the path expected and the number of pak checks it
// takes. Bit 0x20000000 of the flag word means the front end has started before, which skips the
// first pak check.
TEST_F(EntryChain, FirstStartChoosesTheFirstScreenOrTheSavePath) {
    struct Case {
        const char* what;
        uint32_t flags;
        uint16_t pak;
        uint8_t byte_a0738, last_byte;
        uint32_t reset_type;
        uint8_t save_pending;
        uint32_t changed;
        bool save;
        int pak_checks;
    };
    // Pak result 5 takes the save path whatever the other inputs. Result 3 does so only with flag
    // 0x00010000 set and the byte at 0x800A0738 zero. Result 0 goes to the first screen when the
    // last memory byte is 0xC9 and the reset type is 1. Pending changes are looked at after that
    // and cost a pak check of their own, so the last row counts 2; pending with no changed items
    // costs none.
    const Case cases[] = {
        {"started before", 0x20000000, 0, 0, 0, 0, 0, 0, false, 0},
        {"started before, changes pending", 0x20000000, 0, 0, 0, 0, 1, 4, true, 1},
        {"started before, pending without changes", 0x20000000, 0, 0, 0, 0, 1, 0, false, 0},
        {"pak error", 0x00010000, 5, 0, 0, 0, 0, 0, true, 1},
        {"pak error, not a first boot", 0x00000000, 5, 0, 0, 0, 0, 0, true, 1},
        {"pak 3, not a first boot", 0x00000000, 3, 0, 0, 0, 0, 0, false, 1},
        {"pak 3, 0x800A0738 set", 0x00010000, 3, 1, 0, 0, 0, 0, false, 1},
        {"pak 3", 0x00010000, 3, 0, 0, 0, 0, 0, true, 1},
        {"pak 0 after a reset", 0x00010000, 0, 0, 0xC9, 1, 0, 0, false, 1},
        {"pak 0 after a power-on", 0x00010000, 0, 0, 0xC9, 0, 0, 0, true, 1},
        {"pak 0, memory not marked", 0x00010000, 0, 0, 0xC8, 1, 0, 0, true, 1},
        {"pak 0 after a reset, changes pending", 0x00010000, 0, 0, 0xC9, 1, 1, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        only_live({fn::step_front_end_start});
        support::CallLog log;
        log.add(fn::apply_stored_level_entries, "level entries");
        log.add(fn::set_transition_in_style, "in");
        log.add(fn::set_transition_out_style, "out");
        const support::RoutineStub& pak = log.add(fn::check_save_pak, "pak", c.pak);
        const support::RoutineStub& next = log.add(fn::set_next_step, "next");
        const support::RoutineStub& enter = log.add(fn::call_with_task_object, "enter");
        put_u32(flag_word, c.flags);
        put_u8(ram::skip_first_pak_check.addr, c.byte_a0738);
        put_u8(ram::last_memory_byte.addr, c.last_byte);
        put_u32(ram::console_reset_type.addr, c.reset_type);
        put_u8(ram::pak_save_pending.addr, c.save_pending);
        put_u32(ram::changed_save_items.addr, c.changed);
        // 9 is neither outcome's code, so both the 20 of the save path and the 0 of the first
        // screen must have been written by the step.
        put_u16(ram::fe_entry_code.addr, 9);
        put_u16(us::pak_save_state::note_choices.addr, 3);
        run(fn::step_front_end_start, root_task, 0u);
        EXPECT_EQ(pak.call_count(), static_cast<size_t>(c.pak_checks));
        EXPECT_EQ(u16(us::pak_save_state::note_choices.addr), 0);
        if (c.save) {
            EXPECT_EQ(u16(ram::fe_entry_code.addr), 20);
            ASSERT_EQ(next.call_count(), 1u);
            EXPECT_EQ(next.calls()[0].arg(0), fn::step_save_go_group_r.addr.vram);
            EXPECT_EQ(enter.call_count(), 0u);
            // The save path leaves the started bit as it was; only entering the first screen sets
            // it.
            EXPECT_EQ(u32(flag_word), c.flags);
        } else {
            EXPECT_EQ(u16(ram::fe_entry_code.addr), 0);
            ASSERT_EQ(enter.call_count(), 1u);
            EXPECT_EQ(enter.calls()[0].arg(0), us::frontend::shared::fn::enter_title_screen.addr.vram);
            EXPECT_EQ(enter.calls()[0].arg(1), 0x801E5340u);
            EXPECT_EQ(u32(flag_word), c.flags | 0x20000000);
        }
    }
}

// The started bit is set so that the step goes to the first screen. Halfword 1 gives in-style 1
// and halfword 2 gives 0, while the out-style is 1 both times.
TEST_F(EntryChain, TheFirstScreenComesInWithStyleOneAfterAMatchReturn) {
    for (const auto& [halfword, in] : {std::pair{uint16_t{1}, 1u}, std::pair{uint16_t{2}, 0u}}) {
        support::RoutineStub levels(fn::apply_stored_level_entries);
        support::RoutineStub enter(fn::call_with_task_object);
        put_u32(flag_word, 0x20000000);
        put_u16(ram::plain_mode_half.addr, halfword);
        run(fn::step_front_end_start, root_task, 0u);
        EXPECT_EQ(u8(style_in), in);
        EXPECT_EQ(u8(style_out), 1);
    }
}

// The order of the tests in the step matters: a pending save wins even in mode 5, so that row
// loads nothing and goes to group R.
TEST_F(EntryChain, RestartTakesTheSavePathReloadsInMode5OrEntersAtOnce) {
    struct Case {
        const char* what;
        uint8_t save_pending, mode;
        names order;
    };
    // Mode 0x85 shows that the whole byte is compared: its low bits are 5, yet it takes the direct
    // way without reloading.
    const Case cases[] = {
        {"save pending, mode 5", 1, 5, {"level entries", "pak", "next"}},
        {"mode 5", 0, 5, {"level entries", "19", "22/26", "P", "wait"}},
        {"other mode", 0, 0x85, {"level entries", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        only_live({fn::restart_front_end});
        support::CallLog log;
        log.add(fn::apply_stored_level_entries, "level entries");
        log.add(fn::check_save_pak, "pak");
        log.add(fn::load_overlay_19, "19");
        log.add(fn::load_overlays_22_26, "22/26");
        log.add(fn::load_scene_group_p, "P");
        const support::RoutineStub& next = log.add(fn::set_next_step, "next");
        const support::RoutineStub& wait = log.add(fn::wait_frames_then, "wait");
        put_u8(ram::pak_save_pending.addr, c.save_pending);
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(ram::fe_entry_code.addr, 4);
        put_u32(ram::scene_group_word.addr, 0x0F00);
        run(fn::restart_front_end, root_task, 0u);
        EXPECT_EQ(log.log(), c.order);
        if (c.save_pending != 0) {
            EXPECT_EQ(next.calls()[0].arg(0), fn::step_save_go_group_r.addr.vram);
            EXPECT_EQ(u16(ram::fe_entry_code.addr), 20);
        } else if (c.mode == 5) {
            // In mode 5 the loads are only requested here, so the menu tables step is put off by 3
            // frames.
            EXPECT_EQ(wait.calls()[0].arg(0), fn::step_restart_menu_tables.addr.vram);
            EXPECT_EQ(wait.calls()[0].arg(1), 3u);
            EXPECT_EQ(u32(ram::scene_group_word.addr), 0u);
        } else {
            EXPECT_EQ(next.calls()[0].arg(0), fn::step_restart_enter.addr.vram);
        }
    }
}

// Runs the mode 5 restart through its waits: loads in frame 0, menu tables 3 frames later, the
// file list 2 after that, and the screen 3 after that, in frame 8.
TEST_F(EntryChain, TheRestartInMode5EntersItsScreenEightFramesLater) {
    support::CallLog log;
    log_frames(log, {{fn::apply_stored_level_entries, "level entries"},
                     {fn::load_overlay_19, "19"},
                     {fn::load_overlays_22_26, "22/26"},
                     {fn::load_scene_group_p, "P"},
                     {us::frontend::shared::fn::build_special_team_name_textures, "menu tables"},
                     {fn::queue_file_list_801be480, "list 480"},
                     {fn::call_with_task_object, "enter"}});
    put_u8(ram::match_mode.addr, 5);
    frame = -1;
    start(fn::restart_front_end.addr.vram);
    frames_run(9); // frames 0 to 8
    EXPECT_EQ(timeline, (names{"0 level entries", "0 19", "0 22/26", "0 P", "3 menu tables", "5 list 480", "8 enter"}));
    EXPECT_EQ(u8(style_in), 0);
    EXPECT_EQ(u8(style_out), 1);
}

// With no stored go-to, the path loads R and then T, waiting 9 frames for each, which puts the
// save screen in frame 20.
TEST_F(EntryChain, TheSavePathLoadsRThenTAndEntersThePakSaveScreen) {
    Screen save_screen(*this, 0x802B65CC);
    support::RoutineStub overlay_48(fn::queue_file_lists_0_4);
    support::RoutineStub frame_entry(fn::queue_frame_entry_1be490);
    // 0x0200 stands for a group other than R, so R has to be loaded and its wait is part of the
    // count.
    put_u32(ram::scene_group_word.addr, 0x0200);
    put_u32(ram::resume_goto_step.addr, 0);
    frame = 0;
    start(fn::step_continue_stored_or_save.addr.vram);
    frames_run(25);
    EXPECT_EQ(overlay_48.call_count(), 1u);
    EXPECT_EQ(save_screen.frames, std::vector<int>{2 + 9 + 9}) << "R queued in frame 2, T in frame 11";
    // Only T's bit 0x1000 may remain among the group bits: neither the starting group nor R still
    // counts as resident.
    EXPECT_EQ(u32(ram::scene_group_word.addr) & 0xFF00, 0x1000u);
    EXPECT_EQ(u32(ram::current_exit_table.addr), 0x801E5364u);

    // A stored go-to is continued instead.
    put_u32(ram::resume_goto_step.addr, 0x803AD370);
    // With set_next_step stubbed, the stored step is only named and not run.
    support::RoutineStub next(fn::set_next_step);
    run(fn::step_continue_stored_or_save, root_task, 0u);
    EXPECT_EQ(next.calls()[0].arg(0), 0x803AD370u);
}

} // namespace
