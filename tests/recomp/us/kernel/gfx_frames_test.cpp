/*
 * Follows a picture through the kernel's graphics frames in emulated memory: one of two frames is
 * chosen, its task submitted, a framebuffer slot bound, and the finished picture put on a
 * three-entry ring until the pacing lets it be shown. The fixture runs the real boot setup first,
 * so tests start from two free frames and the low resolution buffers. Where the video interface is
 * involved it is stubbed, and the test plays the screen: it picks the address that
 * osViGetCurrentFramebuffer returns, then runs update_shown_framebuffer as one retrace. The buffer
 * switch state ties the parts together, since it decides how many slots are offered and searched.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/call_log.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t frame_0 = ram::gfx_frame_0;
constexpr uint32_t frame_1 = ram::gfx_frame_1;
constexpr uint32_t task_0 = ram::gfx_task_0;
constexpr uint32_t task_1 = ram::gfx_task_1;
// A slot is two words, the in-use flag and then the buffer address, so slot 2 starts 16 bytes
// after slot 0.
constexpr uint32_t slot_at(uint32_t i) { return ram::framebuffer_slots + 8 * i; }
// Listed in slot order, not in address order: the third buffer lies below the other two. The first
// two are 0x25800 bytes apart, which is 320 by 240 pixels of 2 bytes.
constexpr uint32_t low_buffers[3] = {0x80307800, 0x8032D000, 0x80281D40};
// The first two are 0x96000 bytes apart, which is 640 by 480 pixels of 2 bytes.
constexpr uint32_t high_buffers[3] = {0x80500000, 0x80596000, us::expansion::ram::hires_frame_buffer_3};

// Fixture that boots the graphics frames for each test and gives short access to the slots, so
// that a test can stage which buffers are taken.
class GfxFrames : public GameTest {
protected:
    GfxFrames() {
        put_u32(ram::game_state_pointer.addr, gs);
        run(fn::init_gfx_frames);
    }
    uint32_t in_use(uint32_t i) const { return u32(slot_at(i)); }
    uint32_t slot_address(uint32_t i) const { return u32(slot_at(i) + 4); }
    void put_in_use(uint32_t i, uint32_t v) { put_u32(slot_at(i), v); }
    uint32_t read_entry() const { return u32(u32(ram::swap_ring_read.addr)); }
};

TEST_F(GfxFrames, BootLeavesTwoFreeFramesAndTheLowResolutionRing) {
    EXPECT_EQ(u32(frame_0 + 0x10008), task_0);
    EXPECT_EQ(u32(frame_1 + 0x10008), task_1);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(slot_address(i), low_buffers[i]);
        EXPECT_EQ(u32(ram::swap_ring + 4 * i), low_buffers[i]);
        EXPECT_EQ(in_use(i), 0u);
    }
    EXPECT_EQ(u32(ram::shown_framebuffer.addr), low_buffers[0]);
    // Equal read and write pointers mean an empty ring, even though its three entries already hold
    // buffer addresses.
    EXPECT_EQ(u32(ram::swap_ring_read.addr), ram::swap_ring);
    EXPECT_EQ(u32(ram::swap_ring_write.addr), ram::swap_ring);
    // Three slots have addresses from the start, but only two rotate until select_triple_buffering
    // is accepted.
    EXPECT_EQ(u32(ram::framebuffer_count.addr), 2u);
    EXPECT_EQ(u32(ram::buffer_switch_state.addr), 0u);
}

TEST_F(GfxFrames, ChooseGfxFrameTakesTheToggledFrameFirst) {
    struct Case {
        uint8_t toggle;
        uint32_t busy_0, busy_1;
        uint32_t chosen;
        uint8_t toggle_after;
    };
    // The toggle names the frame tried first, and the other one is the fallback. The toggle flips
    // whenever a frame is taken, by fallback too: with toggle 0 and frame 0 busy, frame 1 is taken
    // and the toggle becomes 1, so the next call tries frame 1 first. With both busy the result is
    // 0 and the toggle stays.
    const Case cases[] = {
        {0, 0, 0, frame_0, 1}, {1, 0, 0, frame_1, 0}, {0, 1, 0, frame_1, 1},
        {1, 0, 1, frame_0, 0}, {0, 1, 1, 0, 0},       {1, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.toggle} << c.busy_0 << c.busy_1);
        put_u8(ram::gfx_frame_toggle.addr, c.toggle);
        put_u32(frame_0, c.busy_0);
        put_u32(frame_1, c.busy_1);
        EXPECT_EQ(run(fn::choose_gfx_frame), c.chosen);
        EXPECT_EQ(u8(ram::gfx_frame_toggle.addr), c.toggle_after);
    }
}

TEST_F(GfxFrames, SwapAllowedPacesByTheFlagBitsAndRetraces) {
    struct Case {
        uint8_t flags;
        uint32_t retraces;
        uint32_t allowed;
    };
    // Bit 0x08 asks for at least one retrace since the last change and bit 0x40 for three. With
    // both set, as in 0x48, one retrace is enough, so 0x08 takes precedence. The value 0xB7 has
    // every bit except these two.
    const Case cases[] = {
        {0x00, 0, 1}, {0x08, 0, 0}, {0x08, 1, 1}, {0x48, 1, 1}, {0x40, 0, 0},
        {0x40, 2, 0}, {0x40, 3, 1}, {0xB7, 0, 1}, // neither bit: always
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.flags} << " " << c.retraces);
        put_u8(gs + 0xA208, c.flags);
        put_u32(ram::retraces_since_change.addr, c.retraces);
        EXPECT_EQ(run(fn::swap_allowed), c.allowed);
    }
}

TEST_F(GfxFrames, BufferCountsFollowTheSwitchStates) {
    // Before the first change on screen: triple buffering is refused and nothing changes.
    EXPECT_EQ(run(fn::select_triple_buffering), 1u);
    EXPECT_EQ(u32(ram::framebuffer_count.addr), 2u);
    EXPECT_EQ(run(fn::find_free_framebuffer_slot), slot_at(0));
    EXPECT_EQ(run(fn::release_framebuffer_slot, low_buffers[2]), 0u); // two slots searched

    // State 1 stands for a screen that has already changed once; from here triple buffering is
    // accepted, and asking for it again is accepted as well.
    put_u32(ram::buffer_switch_state.addr, 1);
    EXPECT_EQ(run(fn::select_triple_buffering), 0u);
    EXPECT_EQ(u32(ram::framebuffer_count.addr), 3u);
    EXPECT_EQ(run(fn::select_triple_buffering), 0u);
    // With slots 0 and 1 taken, the search can succeed only through the third slot, which proves
    // that it is now on offer.
    put_in_use(0, 1);
    put_in_use(1, 1);
    EXPECT_EQ(run(fn::find_free_framebuffer_slot), slot_at(2));
    EXPECT_EQ(run(fn::release_framebuffer_slot, low_buffers[2]), slot_at(2));

    // Dropping to two while three rotate: state 2 searches all three slots until slot 2 is free.
    EXPECT_EQ(run(fn::select_double_buffering), 0u);
    // The count drops to two at once, but the third buffer may still be queued or on screen. State
    // 2 keeps release looking at all three slots, because otherwise slot 2 could not be given
    // back.
    EXPECT_EQ(u32(ram::buffer_switch_state.addr), 2u);
    EXPECT_EQ(u32(ram::framebuffer_count.addr), 2u);
    EXPECT_EQ(run(fn::find_free_framebuffer_slot), 0u); // only two slots offered
    EXPECT_EQ(run(fn::release_framebuffer_slot, low_buffers[2]), slot_at(2));
    EXPECT_EQ(run(fn::select_triple_buffering), 1u); // refused while the drop is under way

    support::RoutineStub current(fn::osViGetCurrentFramebuffer);
    support::RoutineStub swap(fn::osViSwapBuffer);
    // Slot 2 is taken again to hold the drop open. The two updates report different buffers, so
    // both see a change on screen, and only the second finds slot 2 free and returns the state to
    // 1.
    put_in_use(2, 1);
    current.returns(low_buffers[1]);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(u32(ram::buffer_switch_state.addr), 2u); // slot 2 still holds a picture
    put_in_use(2, 0);
    current.returns(low_buffers[0]);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(u32(ram::buffer_switch_state.addr), 1u);
    // Back in state 1 with a count of two, the third buffer is no longer searched and release
    // answers 0.
    EXPECT_EQ(run(fn::release_framebuffer_slot, low_buffers[2]), 0u);
}

TEST_F(GfxFrames, SubmittingClosesTheListFillsTheTaskAndTellsTheScheduler) {
    support::CallLog log;
    support::RoutineStub& send = log.add(fn::osSendMesg, "send");
    run(fn::init_gfx_task, task_0, ram::done_message_0, ram::frame_microcode_text, ram::frame_microcode_data, 128);
    EXPECT_EQ(u16(ram::done_message_0), 2u);
    const uint32_t start = frame_0 + 8;
    // The list is 0x40 bytes long before closing. Submitting appends two commands of 8 bytes each,
    // so the task has to record a length of 0x50.
    const uint32_t end = start + 0x40;
    run(fn::submit_gfx_task, start, end, task_0, 0x60);
    EXPECT_EQ(support::describe_display_list(rdram, end, end + 16, 0, 0),
              (std::vector<std::string>{"full_sync", "end_display_list"}));
    // The task word by word from offset 0. The third word is the 0x60 argument with the bits of 3
    // added, and the fourth, the frame buffer, stays 0 until one is bound. The last two tell where
    // the finished task is reported and with which message.
    const std::vector<uint32_t> expected = {0,
                                            0,
                                            0x63,
                                            0,
                                            1,
                                            6,
                                            ram::boot_microcode_text,
                                            208,
                                            ram::frame_microcode_text,
                                            4096,
                                            ram::frame_microcode_data,
                                            2048,
                                            0x801A68A8,
                                            1024,
                                            0x801AA4A0,
                                            0x801ABCA0,
                                            start,
                                            0x50,
                                            0x801A2060,
                                            3072,
                                            ram::main_queue,
                                            ram::done_message_0};
    for (uint32_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(u32(task_0 + 4 * i), expected[i]) << "task +0x" << std::hex << 4 * i;
    }
    // The task itself is sent first, as a blocking send (1), and then the message 665 goes to
    // another queue of the scheduler without blocking (0).
    ASSERT_EQ(send.call_count(), 2u);
    EXPECT_EQ(send.calls()[0].arg(0), ram::scheduler + 0x258);
    EXPECT_EQ(send.calls()[0].arg(1), task_0);
    EXPECT_EQ(send.calls()[0].arg(2), 1u);
    EXPECT_EQ(send.calls()[1].arg(0), ram::scheduler + 0x40);
    EXPECT_EQ(send.calls()[1].arg(1), 665u);
    EXPECT_EQ(send.calls()[1].arg(2), 0u);

    // A list whose closing commands would pass the frame's 65536 bytes ends the program.
    EXPECT_FATAL(run(fn::submit_gfx_task, start, frame_0 + 0x10000, task_0, 0x60), 1,
                 "submit_gfx_task (0x8000180C): the display list of the frame at 0x800D2C00");
    // Still two sends, so the refused list reached no queue. A frame's list room runs from +8 to
    // +0x10008, where the task pointer lies. An end at +0x10000 would close at +0x10010, 8 bytes
    // too far, while an end at +0xFFF8 closes exactly on the limit.
    EXPECT_EQ(send.call_count(), 2u);
    // The last 16 bytes still fit.
    run(fn::submit_gfx_task, start, frame_0 + 0x10008 - 16, task_0, 0x60);
    EXPECT_EQ(send.call_count(), 4u);
}

TEST_F(GfxFrames, BindingPatchesEveryColourImageWithTheBuffer) {
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high);
        put_u8(gs + 0x12, high ? 1 : 0);
        // A task that has a buffer keeps it, so the one bound in the first pass must be cleared or
        // the second pass would patch nothing.
        put_u32(task_1 + 0x0C, 0);
        put_in_use(1, 0);
        // The records are words holding the addresses of colour image commands in the list, and
        // the word at +0x1005C points just past the last one. Two records therefore put that
        // pointer at records + 8.
        const uint32_t records = frame_1 + 0x1000C;
        put_u32(records, frame_1 + 0x40);
        put_u32(records + 4, frame_1 + 0x80);
        put_u32(frame_1 + 0x1005C, records + 8);
        run(fn::bind_framebuffer, task_1, slot_at(1));
        EXPECT_EQ(u32(task_1 + 0x0C), low_buffers[1]);
        EXPECT_EQ(in_use(1), 1u);
        // The command carries the physical address, so buffer 0x8032D000 appears as 0x0032D000.
        // The width follows the resolution byte at gs + 0x12.
        const std::string patched = std::string("set_color_image format=0 size=2 width=") + (high ? "640" : "320") +
                                    " address=0x0032D000";
        for (const uint32_t at : {frame_1 + 0x40, frame_1 + 0x80}) {
            EXPECT_EQ(support::describe_display_list(rdram, at, at + 8, 0, 0)[0], patched);
        }
    }
    // A task that already has its buffer keeps it.
    put_in_use(0, 0);
    run(fn::bind_framebuffer, task_1, slot_at(0));
    EXPECT_EQ(u32(task_1 + 0x0C), low_buffers[1]);
    EXPECT_EQ(in_use(0), 0u);

    // No colour-image records: only the task's frame buffer is written.
    put_u32(frame_0 + 0x1005C, frame_0 + 0x1000C);
    run(fn::bind_framebuffer, task_0, slot_at(0));
    EXPECT_EQ(u32(task_0 + 0x0C), low_buffers[0]);

    // A task of neither frame gets a buffer and nothing is patched.
    constexpr uint32_t stray = 0x80320000;
    run(fn::bind_framebuffer, stray, slot_at(2));
    EXPECT_EQ(u32(stray + 0x0C), low_buffers[2]);
    // The index doubles as the test for a known task: 0 and 1 are the two frames, and 2 means
    // neither.
    EXPECT_EQ(run(fn::gfx_task_index, stray), 2u);
    EXPECT_EQ(run(fn::gfx_task_index, task_1), 1u);

    // Records running past their room are bad game data.
    put_u32(frame_0 + 0x1005C, frame_0 + 0x10060);
    EXPECT_FATAL(run(fn::patch_color_images, frame_0, low_buffers[0]), 1, "patch_color_images");
}

TEST_F(GfxFrames, FinishedPicturesQueueOnTheRingAndAreShownUnderThePacing) {
    support::RoutineStub current(fn::osViGetCurrentFramebuffer);
    support::RoutineStub swap(fn::osViSwapBuffer);
    current.returns(0x80700000); // the runtime's blank picture at boot: none of the slots
    put_u8(gs + 0xA208, 0x08);
    put_u32(ram::unblank_countdown.addr, 1);

    // The first retraces show the runtime's blank picture.
    run(fn::update_shown_framebuffer);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(u32(ram::shown_framebuffer.addr), 0x80700000u);
    EXPECT_EQ(u32(ram::retraces_since_change.addr), 1u);
    EXPECT_EQ(swap.call_count(), 0u);

    // The first picture: the ring was empty, so it is shown at once and starts the unblank count.
    put_u32(frame_0, 1);
    put_u32(task_0 + 0x0C, low_buffers[0]);
    run(fn::queue_framebuffer_swap, task_0);
    EXPECT_EQ(u32(frame_0), 0u);
    ASSERT_EQ(swap.call_count(), 1u);
    EXPECT_EQ(swap.calls()[0].arg(0), low_buffers[0]);
    EXPECT_EQ(u32(ram::unblank_countdown.addr), 0u);

    // The first change on screen leaves the blank picture, which is no slot: nothing is released.
    put_in_use(0, 1);
    put_in_use(1, 1);
    current.returns(low_buffers[0]);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(in_use(0), 1u);
    EXPECT_EQ(in_use(1), 1u);
    EXPECT_EQ(u32(ram::shown_framebuffer.addr), low_buffers[0]);
    EXPECT_EQ(u32(ram::buffer_switch_state.addr), 1u);
    EXPECT_EQ(u32(ram::retraces_since_change.addr), 0u);
    // The read pointer moves when the picture is seen on screen, not when the swap is requested.
    EXPECT_EQ(u32(ram::swap_ring_read.addr), ram::swap_ring + 4);

    // Two pictures finishing within one retrace: the second waits until the pacing allows it.
    put_u32(task_1 + 0x0C, low_buffers[1]);
    run(fn::queue_framebuffer_swap, task_1);
    EXPECT_EQ(swap.call_count(), 1u); // no retrace since the change: the 30 cap holds it
    run(fn::update_shown_framebuffer);
    ASSERT_EQ(swap.call_count(), 2u);
    EXPECT_EQ(swap.calls()[1].arg(0), low_buffers[1]);
}

TEST_F(GfxFrames, ARingEntryWaitsForThePacingAndAdvancesWithTheScreen) {
    support::RoutineStub current(fn::osViGetCurrentFramebuffer);
    support::RoutineStub swap(fn::osViSwapBuffer);
    current.returns(low_buffers[0]);
    // Starts as if a picture had already been shown. The reported buffer is the one boot recorded,
    // so the updates in the loop see no change and only count retraces.
    put_u32(ram::buffer_switch_state.addr, 1);
    put_u8(gs + 0xA208, 0x40); // 20 per second: three retraces since the last change
    put_u32(task_0 + 0x0C, low_buffers[1]);
    put_in_use(1, 1);
    run(fn::queue_framebuffer_swap, task_0); // ring empty but pacing says no
    EXPECT_EQ(swap.call_count(), 0u);
    for (uint32_t retrace = 1; retrace <= 3; retrace++) {
        run(fn::update_shown_framebuffer);
        EXPECT_EQ(swap.call_count(), retrace == 3 ? 1u : 0u) << retrace;
    }
    EXPECT_EQ(swap.calls()[0].arg(0), low_buffers[1]);
    // The picture reaches the screen: the old buffer's slot is released, the ring moves on.
    put_in_use(0, 1);
    current.returns(low_buffers[1]);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(in_use(0), 0u);
    EXPECT_EQ(u32(ram::swap_ring_read.addr), u32(ram::swap_ring_write.addr));
    // The ring wraps after three entries.
    for (uint32_t i = 0; i < 3; i++) {
        run(fn::queue_framebuffer_swap, task_0);
    }
    EXPECT_EQ(u32(ram::swap_ring_write.addr), ram::swap_ring + 4);
}

TEST_F(GfxFrames, TheResolutionSwitchCountsTeamLevelsAndStartsOnce) {
    // The routine that starts the switch is called through an address kept in memory, so the stub
    // sits at an address chosen by the test and the pointer is set to it.
    support::RoutineStub switch_routine(recomp::fn_addr{0x80250000});
    put_u32(ram::debug_message_routine.addr, 0x80250000);
    const uint8_t thresholds[6] = {10, 20, 30, 40, 50, 60};
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(ram::team_level_thresholds + i, thresholds[i]);
    }
    // The level is the number of thresholds reached: 35 passes 10, 20 and 30 and gives 3, while 5
    // passes none and gives 0.
    put_u8(ram::team_records.address_of(0), 35);
    put_u8(ram::team_records.address_of(1), 5);
    // Junk in the level byte, so that the 3 expected in the first case must have been written even
    // though that case starts no switch.
    put_u8(ram::team_records.address_of(0) + 0x16, 0xEE);

    // Switching disabled, the same resolution, or a switch under way: only the team bytes change.
    struct Case {
        uint8_t enabled, requested, countdown;
        uint32_t asked;
        bool starts;
    };
    // The first three rows each fail one condition: switching is disabled, the resolution asked
    // for is already the requested one, or a countdown is running. Only the last meets them all,
    // and it sets the countdown to 25, the value that the run_frame test counts down from.
    const Case cases[] = {{0, 0, 0, 1, false}, {1, 1, 0, 1, false}, {1, 0, 3, 1, false}, {1, 0, 0, 1, true}};
    for (const Case& c : cases) {
        put_u8(gs + 0x13, c.enabled);
        put_u8(ram::requested_resolution.addr, c.requested);
        put_u8(ram::resolution_switch_countdown.addr, c.countdown);
        const size_t calls = switch_routine.call_count();
        run(fn::set_display_resolution, c.asked);
        EXPECT_EQ(u8(ram::team_records.address_of(0) + 0x16), 3u);
        EXPECT_EQ(u8(ram::team_records.address_of(1) + 0x16), 0u);
        EXPECT_EQ(switch_routine.call_count(), calls + (c.starts ? 1 : 0));
        EXPECT_EQ(u8(ram::resolution_switch_countdown.addr), c.starts ? 25u : c.countdown);
    }
    EXPECT_EQ(switch_routine.calls()[0].arg(0), ram::resolution_switch_record);
    // The stub does nothing, so set_display_resolution has stored the new request itself.
    EXPECT_EQ(u8(ram::requested_resolution.addr), 1u);
}

// Works on the argument: the hook may rewrite r4, the resolution asked for, so a request for high
// goes on as one for low.
void refuse_hires(uint8_t*, recomp_context* ctx) { ctx->r4 = 0; }
// Works on memory instead: it replaces the stored request, which apply_display_resolution reads.
void force_low(uint8_t* rdram, recomp_context*) { recomp::store_u8(rdram, ram::requested_resolution.addr, 0); }

TEST_F(GfxFrames, TheShellsHooksGateAndForceTheResolution) {
    support::RoutineStub switch_routine(recomp::fn_addr{0x80250000});
    support::CallLog log;
    log.add(fn::osViSetMode, "mode");
    log.add(fn::osViSetSpecialFeatures, "features");
    log.add(fn::osViBlack, "black");
    log.add(fn::set_default_clip_window, "clip");
    log.add(fn::select_viewports, "viewports");
    put_u32(ram::debug_message_routine.addr, 0x80250000);
    put_u8(gs + 0x13, 1);

    recomp::set_game_hook(recomp::GameHook::allow_hires, refuse_hires);
    run(fn::set_display_resolution, 1);
    EXPECT_EQ(switch_routine.call_count(), 0u); // asked for low, which is what runs
    recomp::set_game_hook(recomp::GameHook::allow_hires, nullptr);
    // The same call without the hook starts the switch, which shows that the hook was the reason
    // for the refusal. It also leaves the high resolution request that the apply step below relies
    // on.
    run(fn::set_display_resolution, 1);
    EXPECT_EQ(switch_routine.call_count(), 1u);

    // Applying: the record, the slots, the video mode (MPAL adds 28) and every frame reset.
    put_u32(ram::tv_type.addr, 2);
    // Leftovers of a frame in flight: a busy frame, a task with flags and a buffer, and a taken
    // slot. Applying a resolution has to clear them all, because the slots get other buffers.
    put_u32(frame_0, 1);
    put_u32(task_0 + 0x0C, 0x1234);
    put_u32(task_0 + 0x08, 0x63);
    put_in_use(1, 1);
    run(fn::apply_display_resolution);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"mode", "features", "black", "clip", "viewports"}));
    // A table entry is 80 bytes. High resolution uses mode 8 and low uses mode 2, with 28 added
    // for this television type, so entries 36 and 30 are expected.
    EXPECT_EQ(log.stub(0).calls()[0].arg(0), ram::video_mode_table + 80 * (8 + 28));
    EXPECT_EQ(log.stub(1).calls()[0].arg(0), 0x4Au);
    EXPECT_EQ(log.stub(2).calls()[0].arg(0), 1u);
    EXPECT_EQ(log.stub(3).calls()[0].arg(2), 640u);
    EXPECT_EQ(log.stub(3).calls()[0].arg(3), 480u);
    EXPECT_EQ(u8(gs + 0x12), 1u);
    EXPECT_EQ(u16(gs + 0x14), 640u);
    EXPECT_EQ(u32(gs + 0x18), 0x80700000u);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(slot_address(i), high_buffers[i]);
        EXPECT_EQ(in_use(i), 0u);
    }
    EXPECT_EQ(u32(frame_0), 0u);
    EXPECT_EQ(u32(task_0 + 0x0C), 0u);
    EXPECT_EQ(u32(task_0 + 0x08), 0u);
    // The accepted request left the countdown at 25. It is put to rest here so that the answer
    // depends on the resolution alone.
    put_u8(ram::resolution_switch_countdown.addr, 0);
    EXPECT_EQ(run(fn::is_hires_steady), 1u);

    // The forced-resolution hook overrides the request.
    recomp::set_game_hook(recomp::GameHook::force_res, force_low);
    run(fn::apply_display_resolution);
    recomp::set_game_hook(recomp::GameHook::force_res, nullptr);
    EXPECT_EQ(u8(gs + 0x12), 0u);
    EXPECT_EQ(slot_address(0), low_buffers[0]);
    EXPECT_EQ(log.stub(0).calls()[1].arg(0), ram::video_mode_table + 80 * (2 + 28));
    EXPECT_EQ(run(fn::is_hires_steady), 0u);
}

TEST_F(GfxFrames, TheFirstPictureAfterASwitchReleasesNothingOfTheOtherResolution) {
    support::RoutineStub current(fn::osViGetCurrentFramebuffer);
    support::RoutineStub swap(fn::osViSwapBuffer);
    support::RoutineStub clip(fn::set_default_clip_window);
    support::RoutineStub viewports(fn::select_viewports);
    support::RoutineStub mode(fn::osViSetMode);
    support::RoutineStub features(fn::osViSetSpecialFeatures);
    support::RoutineStub black(fn::osViBlack);
    // The screen still shows a low resolution buffer while the slots are about to get high
    // resolution addresses.
    put_u32(ram::shown_framebuffer.addr, low_buffers[1]);
    put_u8(ram::requested_resolution.addr, 1);
    run(fn::apply_display_resolution);
    // Both are marked taken after the switch. The next change looks for the old address,
    // low_buffers[1], which no slot holds any more, so neither may be released: slot 1 now stands
    // for a different buffer.
    put_in_use(0, 1);
    put_in_use(1, 1);
    current.returns(high_buffers[0]);
    run(fn::update_shown_framebuffer);
    EXPECT_EQ(in_use(0), 1u);
    EXPECT_EQ(in_use(1), 1u);
    EXPECT_EQ(u32(ram::shown_framebuffer.addr), high_buffers[0]);
}

} // namespace
