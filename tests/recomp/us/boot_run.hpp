#pragma once
// A run of the game from its boot entry on the synthetic image, watched from outside: the
// kernel's scene handler and the frame sequence are wrapped before the boot starts. The test's
// scene watcher runs around the scene handler (it sees the game's state before each frame and
// ends the run when it has seen enough, and sees nothing after); a fatal end of the game's code
// in a frame, or on the game's audio thread, ends the run with the game's own message (the first
// one the run meets).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "addresses.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/runtime.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace boot_run {

struct Run {
    std::mutex mutex;
    std::string fatal; // the game's fatal message, the first one, when one ended the run
    std::atomic<int> frame{0};
    std::atomic<int> exits{0};
    recomp_func_t* real_scene_handler = nullptr;
    std::unique_ptr<support::RoutineStub> scene;
    recomp_func_t* real_frame = nullptr;
    std::unique_ptr<support::RoutineStub> frame_stub;
    recomp_func_t* real_audio_thread = nullptr;
    std::unique_ptr<support::RoutineStub> audio_thread_stub;
};

// Asks the program to leave once, however many watchers decide to stop.
inline void end_run(Run& run) {
    if (run.exits++ == 0) {
        recomp::request_exit();
    }
}

// Runs one of the game's routines; a fatal end inside it is kept (unless the run already met
// one) and ends the run, and the routine returns to its caller.
inline void run_watched(Run& run, recomp_func_t* routine, uint8_t* rdram, recomp_context* ctx) {
    try {
        routine(rdram, ctx);
    } catch (const support::FatalError& e) {
        {
            std::lock_guard lock(run.mutex);
            if (run.fatal.empty()) {
                run.fatal = e.message;
            }
        }
        end_run(run);
    }
}

inline void watch_frame(Run& run, uint8_t* rdram, recomp_context* ctx) { run_watched(run, run.real_frame, rdram, ctx); }

// The audio thread's entry, watched: after a fatal end it returns, which ends the thread the way
// the OS layer ends one that returns from its entry (it hands the processor on), while the
// program leaves.
inline void watch_audio_thread(Run& run, uint8_t* rdram, recomp_context* ctx) {
    run_watched(run, run.real_audio_thread, rdram, ctx);
}

// The program's boot entry for the run `*RunPointer` points at (set before the start), with
// `WatchScene` around the kernel's scene handler; the watcher calls `real_scene_handler` to let
// the frame's scene run.
template <auto* RunPointer, recomp_func_t* WatchScene>
void boot_entry(uint8_t* rdram, recomp_context* ctx) {
    namespace fn = us_test::fn;
    Run& run = **RunPointer;
    run.real_scene_handler = recomp::get_function(static_cast<int32_t>(fn::run_scene_handler.addr.vram));
    // Once the run has ended, the frames the game still runs before it stops pass the watcher by:
    // what it saw last stays what it saw when it ended the run.
    run.scene = std::make_unique<support::RoutineStub>(fn::run_scene_handler,
                                                       [&run](uint8_t* scene_rdram, recomp_context* scene_ctx) {
                                                           if (run.exits.load() == 0) {
                                                               WatchScene(scene_rdram, scene_ctx);
                                                           }
                                                       });
    run.real_frame = recomp::get_function(static_cast<int32_t>(fn::run_frame.addr.vram));
    run.frame_stub = std::make_unique<support::RoutineStub>(
        fn::run_frame,
        [&run](uint8_t* frame_rdram, recomp_context* frame_ctx) { watch_frame(run, frame_rdram, frame_ctx); });
    // The boot creates the audio thread, which enters its routine through the table: the stub is
    // in place before.
    run.real_audio_thread = recomp::get_function(static_cast<int32_t>(fn::run_audio_thread.addr.vram));
    run.audio_thread_stub = std::make_unique<support::RoutineStub>(
        fn::run_audio_thread,
        [&run](uint8_t* audio_rdram, recomp_context* audio_ctx) { watch_audio_thread(run, audio_rdram, audio_ctx); });
    recomp::get_function(static_cast<int32_t>(fn::game_boot_entry.addr.vram))(rdram, ctx);
}

} // namespace boot_run
