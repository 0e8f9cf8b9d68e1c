// The computer side's team manager on the live task kernel (its jobs, waits and menu drivers),
// its substitution job, and the kernel's match-state helpers and change bookkeeping.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/navigation/navigation_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Packs a into the high half and b into the low half, so pair(4, 15) is 0x0004000F. b is not
// masked and must stay below 0x10000, or it would change a.
constexpr uint32_t pair(uint32_t a, uint32_t b) { return a << 16 | b; }
constexpr uint32_t none = 0xFFFFFFFF;
constexpr uint32_t team1 = 0x801A92B4;
constexpr uint32_t team0 = ram::team_records.addr;

// Puts a manager task for side 1 under the root task and records what it calls. Tests set the step
// and the stub answers, advance frames, then compare the events. The stubs are declared after
// events and so are destroyed before it, which matters because their handlers write to it.
class TeamManager : public us_test::NavigationTest {
protected:
    TeamManager() {
        manager = run(fn::create_child_task, root_task, fn::front_end_delayed_step);
        // The manager is given side 1, which is why the tests read entry 1 of the per-side bytes
        // and the team1 record.
        put_u16(manager + 0x26, 1);
        put_u8(ram::input_context.addr, 1);
        port.returns(0);
        category.returns(5);
    }
    // Logs "name@frame" for each call of a stubbed routine.
    void logs(const us::routine_id& r, std::string name, std::function<void(uint8_t*, recomp_context*)> also = {}) {
        // The handler outlives this call, so it copies name and also, while frame is read through
        // this at the time of each call. The event is recorded before the optional extra action,
        // which can set a result register or write memory.
        stubs.push_back(std::make_unique<support::RoutineStub>(r, [this, name, also](uint8_t* rd, recomp_context* c) {
            events.push_back(name + "@" + std::to_string(frame));
            if (also) also(rd, c);
        }));
    }
    uint8_t job() { return u8(ram::manager_jobs.addr + 1); }

    uint32_t manager = 0;
    std::vector<std::string> events;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    support::RoutineStub port{fn::test_port_table_entry};
    support::RoutineStub category{fn::get_mode_category};
    support::RoutineStub in_match{fn::is_match_scene_mode_set};
};

TEST_F(TeamManager, AHumanSideIdlesEveryFrame) {
    logs(fn::decide_formation_change, "formation");
    // A nonzero controller byte for side 1 makes it a human side. The formation stub is there only
    // to show that nothing reaches it in 100 frames.
    put_u8(ram::controller_use_bytes + ram::controller_use_stride, 1);
    frames_run(100);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(job(), 0);
    EXPECT_EQ(task(manager).step().get().vram, fn::front_end_delayed_step.addr.vram);
}

TEST_F(TeamManager, JobsCycleOnePerVisitAndComeBackAfterTheWait) {
    // A stubbed step has to name the next step itself, since the real body that would do so does
    // not run.
    const auto back_to_manager = [](uint8_t* rd, recomp_context* c) {
        recomp::call(rd, c, fn::set_next_step, fn::front_end_delayed_step);
    };
    logs(fn::decide_formation_change, "formation");
    logs(fn::step_cpu_substitution, "substitution", back_to_manager);
    logs(fn::decide_strategy_change, "strategy");
    logs(fn::update_cpu_marking, "marking");
    logs(fn::start_phase1_input, "phase1", back_to_manager);
    // With W = 2 the substitution comes two waits after the formation (1 + 4 = 5), the strategy
    // one frame later, the marking W after that (8) and phase 1 after W + 1 (11). With W = 32 the
    // same sums give 65, 66, 98 and 131. The repeat of phase 1 comes 2 frames later in both.
    struct Case {
        uint32_t slow;
        std::vector<std::string> events;
    };
    // Each visit waits W (2, or 32) before the next; the substitution and the phase-1 chain come
    // back to the manager the frame after they run, and job 4 hands over at once.
    const Case cases[] = {
        {0, {"formation@1", "substitution@5", "strategy@6", "marking@8", "phase1@11", "phase1@13"}},
        {1, {"formation@1", "substitution@65", "strategy@66", "marking@98", "phase1@131", "phase1@133"}},
    };
    for (const Case& c : cases) {
        events.clear();
        frame = 0;
        // Both cases share one manager task, so the job byte, the step and the frame count all go
        // back to the start.
        put_u8(ram::manager_jobs.addr + 1, 0);
        task(manager).step() = fn::front_end_delayed_step;
        port.returns(c.slow);
        frames_run(c.slow ? 133 : 13);
        EXPECT_EQ(events, c.events) << c.slow;
        EXPECT_EQ(job(), 4);
    }
}

TEST_F(TeamManager, APendingChangeDrivesItsMenuToTheTargetPageAndPlaysTheScript) {
    // Bit 0x02 at team1 + 0x11D4 is the pending formation change. The stub sets it in place of a
    // real decision, and the manager then saves the menu driver as the step to resume.
    logs(fn::decide_formation_change, "formation", [](uint8_t* rd, recomp_context*) { recomp::store_u8(rd, team1 + 0x11D4, 0x02); });
    // The getter captures page by reference, so each later assignment changes what the menu driver
    // sees.
    int32_t page = 0;
    support::RoutineStub page_getter(fn::get_team_menu_page, [&page](uint8_t*, recomp_context* c) { c->r2 = page; });
    logs(fn::run_input_script, "script");
    for (const us::routine_id* p : {&fn::play_choice_up_script, &fn::play_choice_down_script, &fn::play_choice_wrap_script}) {
        logs(*p, p->name);
    }
    frames_run(1);
    EXPECT_EQ(events, (std::vector<std::string>{"formation@1"}));
    EXPECT_EQ(task(manager).saved_step().get().vram, fn::step_cpu_formation_input.addr.vram) << "after the wait";
    struct Case {
        int32_t page;
        std::string press;
    };
    // The target is page 2: from 0 the driver presses down, from 3 up, and from 7 it takes the
    // wrap script. In three frames exactly one press may happen, on the last of them.
    for (const Case& c : {Case{0, "play_choice_down_script"}, Case{3, "play_choice_up_script"}, Case{7, "play_choice_wrap_script"}}) {
        events.clear();
        page = c.page;
        task(manager).step() = fn::step_cpu_formation_input;
        frames_run(3);
        EXPECT_EQ(events, (std::vector<std::string>{c.press + "@" + std::to_string(frame)})) << c.page;
        // While the page is wrong, this word still names the formation driver, so the page is
        // looked at again after the press.
        EXPECT_EQ(u32(manager + 0x30), fn::step_cpu_formation_input.addr.vram);
    }
    events.clear();
    // On the target page one script plays in the first frame, and the word at 0x30 moves on to
    // waiting for the menu to close.
    page = 2;
    task(manager).step() = fn::step_cpu_formation_input;
    frames_run(1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(u32(manager + 0x30), fn::step_cpu_wait_menu_closed.addr.vram);

    // The formation screen already passed: no driving.
    put_u8(ram::manager_jobs.addr + 1, 0);
    // The marker uses the same bit value, 0x02, as the pending change. The formation job still
    // runs and sets its change, but the saved step stays the manager's own.
    put_u8(ram::tactics_screen_markers.addr + 1, 0x02);
    task(manager).step() = fn::front_end_delayed_step;
    frames_run(1);
    EXPECT_EQ(task(manager).saved_step().get().vram, fn::front_end_delayed_step.addr.vram);
}

// Calls the substitution step directly and records which routines it consults, in order.
// Strategies all pass through run_swap_strategy, so a single stub tells them apart by the address
// in its second argument and answers from a map.
class Substitution : public TeamManager {
protected:
    Substitution() {
        // The step is entered through run and not by the frame loop, so the fixture names the
        // manager as the current task itself.
        put_u32(ram::current_task.addr, manager);
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::run_swap_strategy, [this](uint8_t*, recomp_context* c) {
            const uint32_t s = static_cast<uint32_t>(c->r5);
            // at() throws for an address not in the map, so a strategy the tests do not know
            // cannot pass unnoticed.
            events.push_back(names.at(s));
            // The registers are 64 bits wide and hold 32-bit results sign-extended, so none must
            // arrive as -1 and not as 4294967295.
            c->r2 = static_cast<int64_t>(static_cast<int32_t>(answers.count(s) ? answers[s] : none));
        }));
        logs(fn::find_formation_repair, "repair", [](uint8_t*, recomp_context* c) { c->r2 = -1; });
        logs(fn::find_wing_swap, "wings", [](uint8_t*, recomp_context* c) { c->r2 = -1; });
        logs(fn::clamp_team_value_by_attr7, "left", [this](uint8_t*, recomp_context* c) { c->r2 = left; });
        // Hands the pair back unchanged, so the pair a strategy found is the one that gets stored.
        logs(fn::filter_swap_pair, "filter", [](uint8_t*, recomp_context* c) { c->r2 = c->r5; });
        logs(fn::push_recent_swap, "push");
        logs(fn::move_to_first_choice, "move_to_first_choice");
        logs(fn::return_one, "return_one", [](uint8_t*, recomp_context* c) { c->r2 = 1; });
    }
    std::vector<std::string> substitute() {
        events.clear();
        // Starting from the idle step makes any step change by the routine visible afterwards.
        task(manager).step() = fn::step_idle;
        run(fn::step_cpu_substitution, manager, 0u);
        // Strategy names carry no frame suffix; for them find gives npos and substr keeps the
        // whole string.
        for (std::string& e : events) e = e.substr(0, e.find('@'));
        return events;
    }
    std::map<uint32_t, std::string> names{{fn::correct_wrong_line_players.addr.vram, "correct"},
                                          {fn::substitute_tired_player.addr.vram, "tired"},
                                          {fn::substitute_from_reserves.addr.vram, "reserves"},
                                          {us::frontend::shared::fn::pick_order0_replacement.addr.vram, "keeper"}};
    // A strategy without an entry here finds nothing.
    std::map<uint32_t, uint32_t> answers;
    uint32_t left = 2;
};

TEST_F(Substitution, RoutinesAreAskedInTheirOrderInABreakAndBeforeAMatch) {
    // Repair and correct find nothing, tired answers with (4, 15), and the search stops there: the
    // wings are never asked. The pair then lands in the manager's word 0x28.
    in_match.returns(1);
    answers[fn::substitute_tired_player.addr.vram] = pair(4, 15);
    EXPECT_EQ(substitute(), (std::vector<std::string>{"repair", "left", "correct", "tired", "filter", "push", "move_to_first_choice"}));
    EXPECT_EQ(u32(manager + 0x28), pair(4, 15));
    EXPECT_EQ(u16(ram::strategy_squad_size.addr), 22);

    // With no substitutions left, the tired strategy is skipped although its answer is still set,
    // and only the keeper can supply a pair.
    left = 0;
    answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = pair(0, 3);
    EXPECT_EQ(substitute(), (std::vector<std::string>{"repair", "left", "filter", "keeper", "push", "move_to_first_choice"}));

    // With substitutions left but nothing found, the team's stored pair is taken when asked for.
    left = 1;
    answers.clear();
    // Bit 0x1000000 asks for the pair stored at 0x11C0. Taking it replaces the request with
    // 0x2000000, so the same request is not served twice, and the keeper is not consulted.
    put_u32(team1 + 0xEA4, 0x1000000);
    put_u32(team1 + 0x11C0, pair(6, 17));
    EXPECT_EQ(substitute(),
              (std::vector<std::string>{"repair", "left", "correct", "tired", "wings", "filter", "push", "move_to_first_choice"}));
    EXPECT_EQ(u32(team1 + 0xEA4), 0x2000000u);

    // Outside a match the number of substitutions left is not consulted: the reserves come first,
    // then the keeper. Setting 8 skips the reserves, and match mode 3 asks nobody and returns to
    // the manager.
    in_match.returns(0);
    answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = pair(0, 3);
    EXPECT_EQ(substitute(), (std::vector<std::string>{"return_one", "reserves", "keeper", "push", "move_to_first_choice"}));
    put_u8(ram::settings_block, 8);
    EXPECT_EQ(substitute(), (std::vector<std::string>{"return_one", "keeper", "push", "move_to_first_choice"}));
    put_u8(ram::match_mode.addr, 3);
    EXPECT_EQ(substitute(), (std::vector<std::string>{}));
    EXPECT_EQ(task(manager).step().get().vram, fn::front_end_delayed_step.addr.vram);
    // A passed substitution screen ends the job before anything is asked.
    put_u8(ram::match_mode.addr, 0);
    // The match mode is back at 0, so this marker bit alone accounts for the early end.
    put_u8(ram::tactics_screen_markers.addr + 1, 0x01);
    EXPECT_EQ(substitute(), (std::vector<std::string>{}));
    EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), 1);
}

class MatchState : public us_test::NavigationTest {
protected:
    static constexpr uint32_t rec = 0x80500000;
    support::RoutineStub ranges{fn::setup_pair_ranges};
};

TEST_F(MatchState, RestoreMatchTimesByPeriodAndMode) {
    struct Case {
        uint8_t period;
        uint8_t flag;
        uint8_t mode;
        int16_t a, b;
    };
    // The first time is 80 for periods 2 and 3 and 200 for periods 1 and 4. The second is 50 more,
    // the value at rec + 6, plus an extra only when the flag is 0: 10 in mode 4 (200 + 60 = 260)
    // and 7 in mode 3 (80 + 57 = 137), but none in mode 5.
    const Case cases[] = {
        {2, 1, 0, 80, 130}, {3, 1, 4, 80, 130}, {1, 1, 0, 200, 250}, {4, 0, 4, 200, 260}, {2, 0, 3, 80, 137}, {2, 0, 5, 80, 130},
    };
    put_u16(rec + 4, 100);
    put_u16(rec + 6, 50);
    for (const Case& c : cases) {
        put_u8(rec + 2, c.period);
        put_u8(ram::resume_time_mode.addr, c.mode);
        run(fn::restore_match_times, rec, c.flag);
        // The stub keeps the calls of earlier rows, so the newest one is read.
        const auto [a, b] = ranges.calls().back().args<int16_t, int16_t>();
        EXPECT_EQ(a, c.a) << int(c.period) << int(c.flag) << int(c.mode);
        EXPECT_EQ(b, c.b) << int(c.period) << int(c.flag) << int(c.mode);
    }
}

TEST_F(MatchState, RestoreMatchStateRebuildsTheSuspendedMatch) {
    constexpr uint32_t match_record = 0x80600000;
    // The pointer leads away from the block at ball_addr, so writes made through it can be told
    // from the clearing of that block.
    put_u32(ram::ball_pointer.addr, match_record);
    fill_rdram(ram::ball_addr, 0xAA, 0x110);
    put_u8(rec + 1, 11);
    put_u8(rec + 2, 3);
    put_u8(rec + 8, 1);
    put_u16(rec + 0x0A, 5);
    put_u16(rec + 0x0C, 40);
    put_u8(rec + 0x16, 2);
    put_u8(rec + 0x17, 4);
    put_u16(rec + 0x1E, 0x0200);
    put_u16(rec + 0x20, 0x0001);
    put_u8(rec + 0x22, 120);
    put_u8(rec + 0x23, 77);
    put_bytes(rec + 0x158, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
    put_u16(team0 + 0x0E, 9);
    run(fn::restore_match_state, rec, uint8_t{1});
    EXPECT_EQ(bytes(ram::ball_addr, 0x110), std::vector<uint8_t>(0x110, 0));
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 11);
    EXPECT_EQ(u8(ram::match_period.addr), 3);
    EXPECT_EQ(ranges.call_count(), 1u);
    EXPECT_EQ(u32(match_record + 0xA8), team0);
    // The coordinates are scaled by 9: 5 * 9 = 45 gives 495 - 45 = 450, and 40 * 9 = 360 gives 360
    // - 342 = 18.
    EXPECT_EQ(static_cast<int16_t>(u16(match_record + 0xD6)), 495 - 45);
    EXPECT_EQ(static_cast<int16_t>(u16(match_record + 0xD8)), 360 - 342);
    EXPECT_EQ(u16(team0 + 0x0E), 0);
    EXPECT_EQ(u16(team0 + 0x0C), 2);
    EXPECT_EQ(u16(team1 + 0x0C), 4);
    EXPECT_EQ(u32(team0 + 0xEA8), 0x0200u);
    // The stored 0x0001 gains bit 0x0010, while team 0's word is restored unchanged.
    EXPECT_EQ(u32(team1 + 0xEA8), 0x0011u) << "scene 11 with byte 8 = 1 marks team 1";
    EXPECT_EQ(u8(ram::second_colour_bytes), 1);
    EXPECT_EQ(u8(0x8013086C), 0);
    EXPECT_EQ(u8(team0 + 0x0A), 120);
    EXPECT_EQ(u8(team1 + 0x0A), 77);
    // The ten saved bytes split into five per team. Four go to 0xE43-0xE46 and the fifth to 0xE48,
    // so offset 0xE47 lies between them and is not part of the run.
    EXPECT_EQ(bytes(team0 + 0xE43, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(u8(team0 + 0xE48), 5);
    EXPECT_EQ(bytes(team1 + 0xE43, 4), (std::vector<uint8_t>{6, 7, 8, 9}));
    EXPECT_EQ(u8(team1 + 0xE48), 10);
}

TEST_F(MatchState, ResumeRecordAndLineUpLookup) {
    fill_rdram(rec, 0x33, 32);
    run(fn::store_match_resume_record, rec);
    // The filler 0x33 differs from both 0 and 1, so the list separates bytes forced to a value
    // from those copied through.
    std::vector<uint8_t> want(32, 0x33);
    for (uint32_t n : {0x06u, 0x0Au}) want[n] = 1;
    for (uint32_t n : {0x00u, 0x0Bu, 0x0Cu, 0x0Du, 0x10u}) want[n] = 0;
    EXPECT_EQ(bytes(ram::match_setup_copy_addr, 32), want);

    // Side 1's list starts 22 entries in and holds 40 to 61, so 45 is at index 5 and 61 at the
    // last index, 21. An absent player gives 0, which is also the index of the first entry, so a
    // caller cannot tell the two apart by the result.
    for (uint32_t i = 0; i < 22; i++)
        put_u8(ram::default_squad_order + 22 + i, static_cast<uint8_t>(40 + i));
    EXPECT_EQ(run(fn::find_in_lineup_list, uint8_t{1}, uint8_t{45}), 5u);
    EXPECT_EQ(run(fn::find_in_lineup_list, uint8_t{1}, uint8_t{61}), 21u);
    EXPECT_EQ(run(fn::find_in_lineup_list, uint8_t{1}, uint8_t{62}), 0u) << "absent";
}

TEST_F(MatchState, ChangeTimerClearsAfter120TimeUnits) {
    support::RoutineStub made(fn::count_substitutions_made);
    support::RoutineStub now(fn::sum_setting_halfwords);
    made.returns(2);
    // Time stamps are halfwords indexed by the substitutions made, so a count of 2 reads offset 4.
    // The limit is inclusive: 1119 - 1000 = 119 keeps the bit and 120 clears it, while a clock
    // earlier than the stamp also keeps it.
    put_u16(team1 + 0x11C4 + 4, 1000);
    struct Case {
        uint32_t now;
        uint8_t bit_after;
    };
    for (const Case& c : {Case{1119, 1}, Case{1120, 0}, Case{999, 1}}) {
        // Bit 2 is set alongside the timed bit 0 to show that it survives. The resulting byte is
        // also copied to the side's screen marker.
        put_u8(team1 + 0x11D6, 0x05);
        now.returns(c.now);
        run(fn::check_cpu_change_timer, int8_t{1});
        EXPECT_EQ(u8(team1 + 0x11D6), 0x04 | c.bit_after) << c.now;
        EXPECT_EQ(u8(ram::tactics_screen_markers.addr + 1), 0x04 | c.bit_after) << c.now;
    }
}

TEST_F(MatchState, ChangeBookkeepingNotesAndDropsChanges) {
    support::RoutineStub now(fn::sum_setting_halfwords);
    support::RoutineStub eligible(fn::is_slot_player_eligible);
    now.returns(321);
    eligible.returns(1);
    // 0x0B has bits 0, 1 and 3 set; bits 1 and 3 are noted, giving 0x0A, and bit 0 is not.
    put_u8(team0 + 0x11D4, 0x0B);
    run(fn::note_cpu_side_changes, int8_t{0});
    EXPECT_EQ(u16(team0 + 0x11D8), 321);
    EXPECT_EQ(u16(team0 + 0x11DE), 321);
    EXPECT_EQ(u8(team0 + 0x11D5), 0x0A);

    struct Case {
        uint8_t changed, noted;
        uint32_t eligible;
        uint8_t after;
        bool pending;
    };
    // Noted changes are dropped: 0x0B without 0x0A leaves 0x01. With nothing noted, 0x0F still
    // loses bits 0 and 3 and becomes 0x06. The last two rows both end with no change left, yet an
    // ineligible player raises the pending bit 0x40.
    const Case cases[] = {
        {0x0B, 0x0A, 1, 0x01, true}, {0x0F, 0x00, 1, 0x06, true}, {0x04, 0x04, 1, 0x00, false}, {0x04, 0x04, 0, 0x00, true},
    };
    for (const Case& c : cases) {
        put_u8(team0 + 0x11D4, c.changed);
        put_u8(team0 + 0x11D5, c.noted);
        // Cleared for each row, so a set 0x40 can only come from the call being checked.
        put_u32(team0 + 0xEA4, 0);
        eligible.returns(c.eligible);
        run(fn::check_side_change_ready, int8_t{0});
        EXPECT_EQ(u8(team0 + 0x11D4), c.after) << int(c.changed) << " " << int(c.noted);
        EXPECT_EQ(u32(team0 + 0xEA4), c.pending ? 0x40u : 0u) << int(c.changed) << " " << int(c.noted);
    }
    // A player's side is left alone.
    put_u8(ram::controller_use_bytes, 1);
    put_u8(team0 + 0x11D4, 0x0F);
    run(fn::check_side_change_ready, int8_t{0});
    EXPECT_EQ(u8(team0 + 0x11D4), 0x0F);
}

} // namespace
