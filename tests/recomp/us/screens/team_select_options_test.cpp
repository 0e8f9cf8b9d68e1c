// The team selection's side option handlers as tables: the slides (refusals, earlier events
// kept, the input lock), the category steps with category 10 by the unlock bytes, the item moves
// on a category's grid, the kit toggles, the preview start (no task, no preview) and the kit
// correction by shared pad; and the preview task through its stages with scripted draws, Start
// on the first frame, an early end in stage 6 and side 1's tick sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace ram = us_test::ram;

// Writes per-side state into the game's memory, runs one routine on it and reads the same bytes
// back, with calls to outside routines logged or stubbed. SideOptions runs handlers directly, one
// call per case. TeamPreview instead creates the preview task and steps it frame by frame, feeding
// it random numbers from a queue. Memory is kept between the cases of one test, so a loop has to
// rewrite whatever the previous case changed; the item moves are the exception and build on the
// item stored before. In the preview tests start_preview must come before frame_following, which
// moves the task on and returns that frame's sounds.
constexpr uint32_t team_list = 0x803F2418;
constexpr uint32_t confirmed = ::us::screens::s41::ram::side_confirmed.addr, previewing = ::us::screens::s41::ram::side_previewing.addr;
// The flags here and above are one byte per side, so the side number is the offset. Events and
// signals below are halfwords and need twice the side number.
constexpr uint32_t pak_requests = ram::menu_level2.addr, input_locks = ram::input_lock_bytes,
                   shared_pad = ram::single_side_control.addr;
constexpr uint32_t events = ::us::screens::s41::ram::side_events.addr, signals = ::us::screens::s41::ram::slide_signals.addr, categories = ::us::screens::s41::ram::side_category.addr, kits = ::us::screens::s41::ram::side_kit.addr;

class SideOptions : public us_test::GroupSTest {
protected:
    void side(uint8_t s) { put_u8(ram::current_side.addr, s); }
    // Makes side s current and sets the three flags that can make a handler refuse. The other
    // side's flags keep their values from earlier cases.
    void state(uint8_t s, uint8_t is_confirmed, uint8_t is_previewing, uint8_t request) {
        side(s);
        put_u8(confirmed + s, is_confirmed);
        put_u8(previewing + s, is_previewing);
        put_u8(pak_requests + s, request);
    }
};

TEST_F(SideOptions, SlidesStartAnEventUnlessRefusedOrOneIsSet) {
    struct Case {
        const us::routine_id* handler;
        uint8_t side, is_confirmed, is_previewing, request;
        uint16_t event_before, signal_before, event_after, signal_after;
        int lock;
    };
    const auto& a = s41::fn::slide_side_panel_a;
    const auto& b = s41::fn::slide_side_panel_b;
    // The last five columns are event and signal before, event and signal after, and the lock.
    // Slide a gives event 1 and signal 2, slide b event 2 and signal 3. The third row shows that a
    // pending event 0x18 survives while the signal and the lock are still set; the fourth that a
    // signal already at 2 is not replaced by 3, although event 2 starts. In the refused rows
    // nothing changes, whether the cause is the confirmed flag, the preview or the pak request.
    const Case cases[] = {
        {&a, 0, 0, 0, 0, 0, 0, 1, 2, 1},      {&b, 1, 0, 0, 0, 0, 0, 2, 3, 1},
        {&a, 1, 0, 0, 0, 0x18, 0, 0x18, 2, 1}, {&b, 0, 0, 0, 0, 0, 2, 2, 2, 1},
        {&a, 0, 1, 0, 0, 0, 0, 0, 0, 0},      {&b, 1, 0, 1, 0, 0, 0, 0, 0, 0},
        {&a, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " side " << int(c.side) << " confirmed " << int(c.is_confirmed)
                                        << " previewing " << int(c.is_previewing) << " request " << int(c.request));
        state(c.side, c.is_confirmed, c.is_previewing, c.request);
        put_u16(events + 2 * c.side, c.event_before);
        put_u16(signals + 2 * c.side, c.signal_before);
        // Cleared for each case, or a lock left by an accepted slide would make a later refusal
        // look as if it had locked the input.
        put_u8(input_locks + c.side, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(u16(events + 2 * c.side), c.event_after);
        EXPECT_EQ(u16(signals + 2 * c.side), c.signal_after);
        EXPECT_EQ(u8(input_locks + c.side), c.lock);
        // The slide handlers ask for no sound themselves, whether accepted or refused.
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{});
    }
}

TEST_F(SideOptions, CategoryStepsWrapAtNineOrTenByTheUnlocks) {
    struct Case {
        const us::routine_id* handler;
        uint8_t side, is_confirmed, is_previewing, request, unlock_byte;
        uint16_t code;
        int8_t from, to;
        bool heard;
    };
    const auto& prev = s41::fn::previous_team_category;
    const auto& next = s41::fn::next_team_category;
    // Stepping back from 0 lands on 10 with unlock byte 8, or with code 1, and on 9 otherwise.
    // Byte 0x09 with code 2 stays at 9, so neither a plain test of bit 8 nor a test for a non-zero
    // code would pass that row. Stepping on from 10 gives 0. A running preview does not refuse a
    // category step (5 goes to 4), but a confirmed side or a pak request does.
    const Case cases[] = {
        {&prev, 0, 0, 0, 0, 0, 0, 0, 9, true},   {&prev, 1, 0, 0, 0, 8, 0, 0, 10, true},
        {&prev, 0, 0, 0, 0, 0x18, 1, 0, 10, true}, {&prev, 0, 0, 0, 0, 0x09, 2, 0, 9, true},
        {&prev, 1, 0, 1, 0, 0, 0, 5, 4, true},   {&next, 0, 0, 0, 0, 0, 0, 9, 0, true},
        {&next, 1, 0, 0, 0, 8, 0, 9, 10, true},  {&next, 0, 0, 0, 0, 0, 1, 10, 0, true},
        {&next, 0, 0, 0, 0, 0, 0, 3, 4, true},   {&next, 0, 1, 0, 0, 0, 0, 3, 3, false},
        {&prev, 1, 0, 0, 1, 0, 0, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " side " << int(c.side) << " from " << int(c.from)
                                        << " unlock " << int(c.unlock_byte) << "/" << c.code);
        state(c.side, c.is_confirmed, c.is_previewing, c.request);
        put_u8(ram::option_unlock_bits.addr, c.unlock_byte);
        put_u16(ram::button_code_2_flag.addr, c.code);
        put_u8(categories + c.side, static_cast<uint8_t>(c.from));
        // An event is already set, to show that a step adds its bit instead of replacing the
        // value: 0x0001 becomes 0x0009. A refused step leaves 0x0001.
        put_u16(events + 2 * c.side, 0x0001);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(static_cast<int8_t>(u8(categories + c.side)), c.to);
        EXPECT_EQ(sounds.ids(), c.heard ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
        EXPECT_EQ(u16(events + 2 * c.side), c.heard ? 0x0009 : 0x0001);
    }
}

TEST_F(SideOptions, ItemMovesOnTheCategorysGrid) {
    support::CallLog log;
    // The log records three arguments and the stub answers 6, which the routines must store as the
    // new item.
    log.add_with_args(fn::move_menu_cursor_snd258, "move", 3, 6);
    // Each category gets its own grid address, 0x40 apart, so a routine that looks up the wrong
    // category shows up in the logged call.
    for (uint32_t c = 0; c < 11; c++) {
        put_u32(::us::screens::s41::ram::category_grids.addr + 4 * c, 0x80310000 + 0x40 * c);
    }
    put_u8(categories, 2);
    put_u8(categories + 1, 7);
    // Items are remembered per side and category, 11 bytes a side: side 1's category 7 is at
    // offset 11 + 7 = 18.
    put_u8(::us::screens::s41::ram::category_items.addr + 2, 3);
    put_u8(::us::screens::s41::ram::category_items.addr + 11 + 7, 5);
    struct Case {
        const us::routine_id* routine;
        uint32_t side, category, item, direction;
    };
    // The order matters. Each up case stores the stub's 6, and the down case after it expects to
    // pass that 6 on, as the item is not reset between them. The current side is not set here,
    // because each routine is tied to its own side.
    const Case cases[] = {{&s41::fn::category_item_up_0, 0, 2, 3, 2},
                          {&s41::fn::category_item_down_0, 0, 2, 6, 3},
                          {&s41::fn::category_item_up_1, 1, 7, 5, 2},
                          {&s41::fn::category_item_down_1, 1, 7, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine->name);
        put_u16(events + 2 * c.side, 0x0010);
        run(*c.routine, 0u, 0u);
        // The grid address is compared as a signed number, so it is printed as a negative value.
        EXPECT_EQ(log.take(), std::vector<std::string>{"move(" + std::to_string(c.item) + "," +
                                                       std::to_string(int32_t(0x80310000 + 0x40 * c.category)) + "," +
                                                       std::to_string(c.direction) + ")"});
        EXPECT_EQ(u8(::us::screens::s41::ram::category_items.addr + 11 * c.side + c.category), 6);
        EXPECT_EQ(u16(events + 2 * c.side), 0x0018);
    }
}

TEST_F(SideOptions, KitTogglesPreviewStartAndTheKitCorrection) {
    struct Toggle {
        const us::routine_id* handler;
        uint8_t is_confirmed, before, after;
    };
    // The two toggles differ on values other than 0 and 1. The first turns any non-zero kit into
    // 0, so 5 becomes 0; the second turns 1 into 0 and anything else into 1, so 5 becomes 1. A
    // confirmed side keeps its kit and makes no sound.
    const Toggle toggles[] = {{&s41::fn::toggle_side_kit, 0, 0, 1}, {&s41::fn::toggle_side_kit, 0, 1, 0},
                              {&s41::fn::toggle_side_kit, 0, 5, 0}, {&s41::fn::toggle_side_kit_b, 0, 1, 0},
                              {&s41::fn::toggle_side_kit_b, 0, 0, 1}, {&s41::fn::toggle_side_kit_b, 0, 5, 1},
                              {&s41::fn::toggle_side_kit, 1, 0, 0},   {&s41::fn::toggle_side_kit_b, 1, 1, 1}};
    for (uint8_t s : {0, 1}) {
        for (const Toggle& t : toggles) {
            SCOPED_TRACE(testing::Message() << t.handler->name << " side " << int(s) << " kit " << int(t.before));
            // Preview and pak request are both set in each case, which proves that neither blocks
            // a kit toggle.
            state(s, t.is_confirmed, 1, 1);
            put_u8(kits + s, t.before);
            support::SoundRequestLog sounds(fn::request_sound);
            run(*t.handler, 0u, 0u);
            EXPECT_EQ(u8(kits + s), t.after);
            EXPECT_EQ(sounds.ids(), t.is_confirmed ? std::vector<uint32_t>{} : std::vector<uint32_t>{257});
        }
    }

    uint32_t task = 0;
    // The stub reads task by reference, so each case below can choose the result of the start
    // without a new stub.
    support::RoutineStub start(s41::fn::start_team_preview, [&task](uint8_t*, recomp_context* c) { c->r2 = task; });
    struct Preview {
        uint8_t is_confirmed;
        uint32_t task;
        int previewing, starts;
    };
    // The previewing flag depends on the returned task: with 0 the start is still called once, but
    // the flag stays clear. A confirmed side does not reach the call. The pak request is set
    // throughout and does not refuse the preview.
    for (const Preview p : {Preview{0, 0x80360000, 1, 1}, Preview{0, 0, 0, 1}, Preview{1, 0x80360000, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "confirmed " << int(p.is_confirmed) << " task " << p.task);
        state(1, p.is_confirmed, 0, 1);
        task = p.task;
        const size_t before = start.call_count();
        run(s41::fn::start_side_preview, 0u, 0u);
        EXPECT_EQ(u8(previewing + 1), p.previewing);
        EXPECT_EQ(start.call_count() - before, size_t(p.starts));
        if (p.starts != 0) {
            EXPECT_EQ(start.calls().back().arg(0), 1u);
        }
    }

    support::CallLog log;
    // The stub answers 1, which becomes the corrected side's kit.
    log.add_with_args(fn::colour_codes_clash, "clash", 3, 1);
    // List entry i holds team i + 100, so indices 5 and 9 must arrive as teams 105 and 109. An
    // index passed on without the lookup would be seen.
    for (uint32_t i = 0; i < 106; i++) {
        put_u8(team_list + i, static_cast<uint8_t>(i + 100));
    }
    put_u8(::us::screens::s41::ram::team_list_index.addr, 5);
    put_u8(0x802B1135, 9);
    struct Correction {
        uint8_t shared, side;
        std::string call;
        uint32_t changed;
    };
    // The first team in the call belongs to the side being corrected. With the shared pad byte at
    // 1, side 1 is corrected even when side 0 is asked for; with 0 the side asked for is used, and
    // with 2 side 0 still gets its own correction.
    const Correction corrections[] = {{0, 0, "clash(105,109,0)", 0}, {0, 1, "clash(109,105,1)", 1},
                                      {1, 0, "clash(109,105,1)", 1}, {1, 1, "clash(109,105,1)", 1},
                                      {2, 0, "clash(105,109,0)", 0}};
    for (const Correction& c : corrections) {
        SCOPED_TRACE(testing::Message() << "shared " << int(c.shared) << " side " << int(c.side));
        put_u8(shared_pad, c.shared);
        // Both kits are set again because the routine overwrites one. Starting from 1 and 0, a
        // correction of side 1 leaves 1 and 1, and a correction of side 0 leaves 1 and 0.
        put_u8(kits, 1);
        put_u8(kits + 1, 0);
        log.take();
        run(s41::fn::update_side_kit, int32_t{c.side});
        EXPECT_EQ(log.take(), std::vector<std::string>{c.call});
        EXPECT_EQ(u8(kits + c.changed), 1u);
        EXPECT_EQ(u8(kits + 1 - c.changed), c.changed == 0 ? 0 : 1) << "the other side's kit is kept";
    }
}

// The preview task as a boot runs it: a child of the screen's task, one step a frame. The
// group is loaded before the fixture's stubs are made.
class GroupSLoaded : public us_test::ScreenHarness {
protected:
    // A base class constructor runs before the derived class's members exist. Moving this call
    // into the body of TeamPreview's constructor would load the group after draw_ and kit_ were
    // made.
    GroupSLoaded() { load_group_s(); }
};

class TeamPreview : public GroupSLoaded {
protected:
    TeamPreview() {
        // Stage n: L[n] + 1 spins, one every P[n] + 1 frames.
        const int16_t spins[8] = {0, 1, 0, 0, 0, 0, 0, 0}, periods[8] = {0, 0, 1, 0, 0, 0, 0, 0};
        for (uint32_t n = 0; n < 8; n++) {
            put_u16(::us::screens::s41::ram::preview_stage_spins.addr + 2 * n, static_cast<uint16_t>(spins[n]));
            put_u16(::us::screens::s41::ram::preview_stage_periods.addr + 2 * n, static_cast<uint16_t>(periods[n]));
        }
        for (uint32_t i = 0; i < 106; i++) {
            put_u8(team_list + i, static_cast<uint8_t>(i));
        }
        // An unscripted draw fails the test but still returns 0, so the queue is never read while
        // empty and the run can go on to its other checks.
        draw_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_FALSE(draws.empty()) << "a draw more than scripted";
            c->r2 = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) {
                draws.pop_front();
            }
        });
        put_u8(ram::side_ports, 0);
        put_u8(0x80130860, 1);
        screen_task = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, screen_task);
    }
    // Side s previews category 3 (indices 37-50) from item 0; returns the task.
    uint32_t start_preview(uint8_t s) {
        // Category 3 has 14 items, and its first team is at list index 37, so the last is at 37 +
        // 13 = 50. The item byte is at 11 * s + 3, which is offset 14 for side 1.
        put_u8(categories + s, 3);
        put_u8(::us::screens::s41::ram::category_size.addr + s, 14);
        put_u8(::us::screens::s41::ram::category_items.addr + 11 * s + 3, 0);
        put_u8(::us::screens::s41::ram::team_list_index.addr + s, 37);
        put_u8(previewing + s, 1);
        // The screen's task is made current again before each start, so that the preview becomes
        // its child.
        put_u32(ram::current_task.addr, screen_task);
        return run(s41::fn::start_team_preview, int32_t{s});
    }
    // One frame; the team follows the remembered item afterwards, as the team elements do.
    std::vector<uint32_t> frame_following(uint8_t s, bool follow, uint16_t pad = 0) {
        support::SoundRequestLog sounds(fn::request_sound);
        press(pad);
        // The index is updated after the frame has run, so the preview task sees a newly drawn
        // team one frame later. Without follow the index stays at 37, as if the team had never
        // changed.
        if (follow) {
            put_u8(::us::screens::s41::ram::team_list_index.addr + s, static_cast<uint8_t>(37 + u8(::us::screens::s41::ram::category_items.addr + 11 * s + 3)));
        }
        return sounds.ids();
    }
    std::deque<uint32_t> draws;
    support::RoutineStub draw_{fn::get_random_below_u16};
    support::RoutineStub kit_{s41::fn::update_side_kit};
};

TEST_F(TeamPreview, StagesSpinByTheirTablesAndStageSixStopsAtAChangedTeam) {
    struct Case {
        const char* what;
        uint8_t side;
        bool follow;
        std::vector<uint32_t> draws;
        uint32_t tick;
        std::vector<int> spin_frames;
        int end_frame;
    };
    // Frames count from the one that reaches stage 1. In the second case the draws give items 1, 0
    // (the repeated 1 is drawn again), 1, 0, 1, 0, so stage 6 begins on the start team. It spins
    // to item 3, the index becomes 40 and the preview ends on frame 15, one earlier than when the
    // team never follows. In the third case item 6 has already put the index at 43, so stage 6
    // ends on frame 14 without a draw.
    const Case cases[] = {
        // Spins in stage 1 (2), stage 2 (one, after 2 frames), stages 3-5 (one each) and stage 6.
        {"the team never followed: stage 6 runs out", 0, false, {1, 2, 3, 4, 5, 6, 7}, 727, {2, 3, 6, 8, 10, 12, 14}, 16},
        {"back on the start team before stage 6, a redraw of the same item", 1, true, {1, 1, 0, 1, 0, 1, 0, 3}, 728,
         {2, 3, 6, 8, 10, 12, 14}, 15},
        {"already off the start team in stage 6", 0, true, {1, 2, 3, 4, 5, 6}, 727, {2, 3, 6, 8, 10, 12}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draws.assign(c.draws.begin(), c.draws.end());
        const size_t kits = kit_.call_count();
        const uint32_t task = start_preview(c.side);
        ASSERT_NE(task, 0u);
        EXPECT_EQ(u16(task + 0x38), c.side);
        // The task keeps the list index it started from, here 37.
        EXPECT_EQ(static_cast<int16_t>(u16(task + 0x40)), 37);
        // The task's first step: stage 0 makes the first spin of stage 1 come at once.
        int first = 0;
        // Runs until the task's stage number is 1, at most four frames, so a stuck task fails the
        // check below instead of looping. These frames must be silent.
        for (int i = 0; i < 4 && u16(task + 0x3A) != 1; i++) {
            EXPECT_EQ(frame_following(c.side, c.follow), std::vector<uint32_t>{});
            first = frame;
        }
        ASSERT_EQ(u16(task + 0x3A), 1);
        std::vector<int> spun;
        int ended = 0;
        // The frame that reached stage 1 counts as 1, so this starts at 2. The limit of 20 leaves
        // room past the latest expected end, 16.
        for (int f = 2; f <= 20 && ended == 0; f++) {
            const std::vector<uint32_t> heard = frame_following(c.side, c.follow);
            if (!heard.empty()) {
                EXPECT_EQ(heard, std::vector<uint32_t>{c.tick});
                spun.push_back(frame - first + 1);
            }
            if (u8(previewing + c.side) == 0) {
                ended = frame - first + 1;
            }
        }
        EXPECT_EQ(spun, c.spin_frames);
        EXPECT_EQ(ended, c.end_frame);
        // The end of a preview runs the kit correction once, for the previewed side.
        ASSERT_EQ(kit_.call_count() - kits, 1u);
        EXPECT_EQ(static_cast<int8_t>(kit_.calls().back().arg(0)), c.side);
        // A leftover draw would mean a missing spin or a missing redraw, just as an extra one
        // fails in the stub.
        EXPECT_TRUE(draws.empty());
        const int8_t item = static_cast<int8_t>(u8(::us::screens::s41::ram::category_items.addr + 11 * c.side + 3));
        frame_following(c.side, c.follow);
        EXPECT_EQ(static_cast<int8_t>(u8(::us::screens::s41::ram::category_items.addr + 11 * c.side + 3)), item) << "the task has ended";
    }
}

TEST_F(TeamPreview, StartOnTheFirstFrameEndsAtOnceAndAFullPoolStartsNothing) {
    const size_t kits = kit_.call_count();
    const uint32_t task = start_preview(0);
    std::vector<uint32_t> heard;
    // heard is replaced on each pass, so afterwards it holds the sounds of the frame in which the
    // preview ended. No draws are scripted, so a spin would also fail in the draw stub.
    for (int i = 0; i < 4 && u8(previewing) == 1; i++) {
        heard = frame_following(0, false, 0x1000);
    }
    EXPECT_EQ(heard, std::vector<uint32_t>{256});
    EXPECT_EQ(u8(previewing), 0);
    EXPECT_EQ(kit_.call_count() - kits, 1u);
    EXPECT_EQ(u16(task + 0x3C), 0) << "no spin";

    support::RoutineStub full(fn::spawn_delayed_task);
    put_u8(0x802B1131, 3);
    // When no task can be spawned the start returns 0, the result for which start_side_preview
    // leaves its flag clear.
    EXPECT_EQ(start_preview(1), 0u);
    support::FatalThrowScope fatal;
    // A draw equal to the current item is repeated, and a category of one item could never give a
    // different one. The routine must stop with a fatal error instead.
    put_u8(::us::screens::s41::ram::category_size.addr, 1);
    EXPECT_FATAL(run(s41::fn::pick_random_team_in_category, 0), 1, "pick_random_team_in_category");
}

} // namespace
