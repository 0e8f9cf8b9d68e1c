#pragma once
// The kernel's own frame for a fixture that runs the game's routines in the test's thread, with
// the console's side of each frame: the scheduler's queues and the sound system as the game's
// start leaves them, then, per retrace, the scheduler thread's retrace (the kernel's retrace
// housekeeping, which counts down the game state's retrace timer, the time left of the speech
// the commentary handed on last, and the retrace handler), the kernel's frame (`run_frame`: a
// free graphics frame, the frame sequence with the controllers' read, the scene handler, the
// drawing and the load of the queued file lists, and the list handed to the scheduler) and the
// audio thread's frame (the synthesizer's frame, whose player is the sound driver's step that
// empties the request queue). What the fixture stands in for is the processors and the threads
// across the queues: each frame the scheduler's queues are emptied and the graphics frame the
// task used is free again, as the task's completion leaves it.
#include <cstdint>
#include <gtest/gtest.h>

#include "librecomp/functions.hpp"

#include "addresses.hpp"
#include "librecomp/memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"

namespace us_test {

template <typename Base>
class ConsoleFrames : public Base {
protected:
    // The kernel scene of the match world, whose handler runs the match world's scenes.
    static constexpr uint8_t match_world_kernel_scene = 6;

    // The scheduler and the sound system as the start of the game leaves them (their threads'
    // creation is the console's, not run here), and the screen unblanked as the scheduler's
    // retraces leave it once the boot has shown its first frames.
    void start_console_frames() {
        namespace kram = us::kernel::ram;
        {
            support::RoutineStub create_thread{fn::osCreateThread}, start_thread{fn::osStartThread},
                vi_manager{fn::osCreateViManager}, vi_mode{fn::osViSetMode}, vi_black{fn::osViBlack},
                vi_event{fn::osViSetEvent};
            this->run(fn::create_scheduler, kram::scheduler, kram::scheduler_stack, scheduler_priority, 0u, 1u);
            this->run(fn::osCreateMesgQueue, kram::main_queue, kram::main_queue_buffer, main_queue_messages);
            kram::scheduler_command_queue(this->rdram) =
                this->template run<uint32_t>(fn::get_scheduler_command_queue, kram::scheduler);
            ASSERT_EQ(this->template run<uint32_t>(us::sound::fn::init_sound_system), 1u);
        }
        // The boot scene's load of the expansion memory's drawing code, on a console that has it.
        const us::game_state gs(this->rdram, us::game_state_addr, "test");
        if (gs.expansion_present() == 1 && this->template run<uint32_t>(us::engine::fn::load_texrect_overlay_once) != 0) {
            this->run(us::expansion::fn::build_framebuffer_plane_list);
        }
        kram::unblank_countdown(this->rdram) = unblanked;
        recomp::store_u8(this->rdram, us::game_state_addr + kernel_scene_offset, match_world_kernel_scene);
        requests_met_ = 0;
        most_left_ = 0;
        last_info_ = 0;
        for (uint32_t port = 0; port < ports; port++) {
            last_held_[port] = us::ram::controller_inputs(this->rdram, port, "test").held();
        }
        started_ = true;
    }

    // One retrace: the scheduler thread's retrace, the kernel's frame, the scheduler's side of
    // it, then the audio thread's frame.
    // What the fixture's controller script wrote into the game's controller records is what the
    // console's controllers answer the frame's read with (buttons held, the stick, and whether a
    // controller answers at all); the records hold what the last read left until the kernel's
    // own read, which derives the presses.
    void console_frame() {
        namespace sram = us::sound::ram;
        if (!started_) {
            start_console_frames();
        }
        hand_the_script_to_the_controllers();
        scheduler_retrace();
        this->run(fn::run_frame);
        for (uint32_t port = 0; port < ports; port++) {
            last_held_[port] = us::ram::controller_inputs(this->rdram, port, "test").held();
        }
        retire_scheduled_tasks();
        const bool driver_started = sram::startup_countdown(this->rdram) == 0;
        const uint32_t waiting = sram::request_count(this->rdram);
        audio_frame();
        retire_scheduled_tasks();
        if (driver_started) {
            requests_met_ += waiting;
            const uint32_t left = sram::request_count(this->rdram);
            most_left_ = left > most_left_ ? left : most_left_;
        }
    }

    // Once the sound driver has started: the requests the audio frames met in the sound queue,
    // summed over the frames, and the most any audio frame left there.
    uint32_t sound_requests_met() const { return requests_met_; }
    uint32_t most_sound_requests_left() const { return most_left_; }
    // The sounds went through the sound queue, and each audio frame's driver step emptied it.
    void expect_sound_queue_drained() const {
        EXPECT_GT(requests_met_, 0u) << "no sound request reached the queue";
        EXPECT_EQ(most_left_, 0u) << "an audio frame left requests in the sound queue";
    }

private:
    // The video interface's retrace message to the scheduler thread, whose body then runs until
    // it waits on its empty queue again (the end of the thread's turn). Its queues hold nothing
    // else here: the last frame's were emptied.
    struct scheduler_waits {};
    void scheduler_retrace() {
        const us::scheduler_state s(this->rdram, us::kernel::ram::scheduler, "test");
        const uint32_t interrupts = s.interrupt_queue();
        ASSERT_EQ(this->template run<int32_t>(fn::osSendMesg, interrupts, retrace_message, 0u), 0);
        recomp_func_t* const receive = recomp::find_function(static_cast<int32_t>(fn::osRecvMesg.addr.vram));
        ASSERT_NE(receive, nullptr);
        support::RoutineStub waits{fn::osRecvMesg, [receive, interrupts](uint8_t* rdram, recomp_context* ctx) {
                                       const bool from_interrupts = static_cast<uint32_t>(ctx->r4) == interrupts;
                                       if (from_interrupts) {
                                           ctx->r6 = 0; // look without waiting
                                       }
                                       receive(rdram, ctx);
                                       if (from_interrupts && static_cast<int32_t>(ctx->r2) != 0) {
                                           throw scheduler_waits{};
                                       }
                                   }};
        try {
            this->run(fn::scheduler_thread_main, s.addr());
        } catch (const scheduler_waits&) {
        }
    }
    void hand_the_script_to_the_controllers() {
        for (uint32_t port = 0; port < ports; port++) {
            const us::controller_input c = us::ram::controller_inputs(this->rdram, port, "test");
            const uint32_t at = us::kernel::ram::pad_array + pad_bytes * port;
            recomp::store_u16(this->rdram, at, c.held());
            recomp::store_u8(this->rdram, at + 2, static_cast<uint8_t>(c.stick_x()));
            recomp::store_u8(this->rdram, at + 3, static_cast<uint8_t>(c.stick_y()));
            recomp::store_u8(this->rdram, at + 4, c.present() != 0 ? 0 : no_answer);
            c.held() = last_held_[port];
        }
    }
    void audio_frame() {
        const uint32_t infos = us::sound::ram::audio_infos;
        const uint32_t info = recomp::load_u32(this->rdram, infos + 4 * (us::sound::ram::audio_frame_count(this->rdram) % 3));
        const uint32_t sent = this->template run<uint32_t>(us::sound::fn::handle_audio_frame, info, last_info_);
        if (sent != 0) {
            last_info_ = info;
        }
    }
    // The scheduler's queues emptied, and each graphics task's frame free again.
    void retire_scheduled_tasks() {
        namespace kram = us::kernel::ram;
        const us::scheduler_state s(this->rdram, kram::scheduler, "test");
        for (const uint32_t queue : {s.command_queue(), s.interrupt_queue()}) {
            while (this->template run<int32_t>(fn::osRecvMesg, queue, message_word, 0u) == 0) {
            }
        }
        for (const uint32_t frame : {kram::gfx_frame_0, kram::gfx_frame_1}) {
            recomp::store_u32(this->rdram, frame, 0);
        }
    }

    static constexpr uint32_t scheduler_priority = 13, main_queue_messages = 16;
    static constexpr int32_t unblanked = -101;
    static constexpr uint32_t kernel_scene_offset = 0x2E;
    static constexpr uint32_t message_word = 0x807FFFF0;
    static constexpr uint32_t retrace_message = 666;
    static constexpr uint32_t ports = 4, pad_bytes = 6;
    static constexpr uint8_t no_answer = 0x08;
    bool started_ = false;
    uint16_t last_held_[ports] = {};
    uint32_t last_info_ = 0;
    uint32_t requests_met_ = 0, most_left_ = 0;
};

} // namespace us_test
