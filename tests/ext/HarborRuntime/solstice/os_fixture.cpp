/*
 * Gives tests numbered game routines whose bodies are ordinary closures, and a harness that sets
 * up a session and takes it down again. Each routine has a fixed address that is registered once
 * with the runtime; running it calls whatever body stands in a shared table at that moment, so a
 * body must be installed before its thread starts. boot_idle installs body 0 and boots it at
 * priority 1, after which a test can wait for "ready" in the log. Tearing down the harness empties
 * the table and resets the renderer script for the next test.
 */
#include "os_fixture.hpp"


#include <algorithm>

#include <cstdio>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "solstice/messages.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"
#include "solstice/threads.hpp"
#include "support/game_thread.hpp"

namespace ostest {

namespace {

std::array<std::function<void()>, max_routines> g_bodies;

// A registered function is a plain pointer and cannot capture its number, so the number is a
// template argument.
template <int I>
void routine(uint8_t*, recomp_context*) {
    g_bodies[I]();
}

template <int... I>
void register_routines(std::integer_sequence<int, I...>) {
    (recomp::add_function(static_cast<int32_t>(routine_address(I)), routine<I>), ...);
}

} // namespace

void install_callbacks(const solstice::error_callbacks_t& error) {
    solstice::set_callbacks({}, {recording_renderer_factory(), nullptr}, {}, {}, {}, {}, error, {});
}

// Test threads that act for the game are marked the way the Game Start Thread is.
const bool game_thread_hooks_installed = [] {
    support::set_game_thread_hooks({[] { solstice::set_game_thread_flag(true); },
                                    [] { solstice::set_game_thread_flag(false); }});
    return true;
}();

uint32_t routine_address(int i) { return 0x80100000u + static_cast<uint32_t>(i) * 0x10; }

void set_routine(int i, std::function<void()> body) {
    static bool registered = (register_routines(std::make_integer_sequence<int, max_routines>{}), true);
    (void)registered;
    g_bodies[static_cast<size_t>(i)] = std::move(body);
}

OsHarness::OsHarness(bool start_os, FakeClock* clock)
    : clock_(clock),
      session_(std::make_unique<solstice::Session>(clock != nullptr ? static_cast<const solstice::Clock&>(*clock)
                                                                    : solstice::system_clock())) {
    recomp::reset_run_state();
    recomp::select_game_for_threads(nullptr);
    if (start_os) {
        std::thread([] { solstice::os_start(rdram(), nullptr); }).join();
    }
}

OsHarness::~OsHarness() {
    if (clock_ != nullptr) {
        clock_->release();
    }
    // The script and the bodies are cleared only after the session has gone, since game threads
    // call the bodies through the table.
    session_.reset();
    recomp::clear_selected_game_for_threads();
    renderer_script() = RendererScript{};
    for (auto& body : g_bodies) {
        body = nullptr;
    }
}

void OsHarness::boot(int i, int32_t priority) {
    std::thread([&] {
        support::GameThreadScope as_game_thread;
        solstice::osCreateThread(rdram(), thread_record(i), i, routine_address(i), 0, stack_top(i), priority);
        solstice::osStartThread(rdram(), thread_record(i));
    }).join();
}

bool wait_until_game_threads_settle(std::chrono::milliseconds timeout) {
    constexpr int mark_queue = 7;
    // Tests must leave queue 7 free for this marker. Creating it anew empties it, so the count
    // starts from 0 on each call.
    solstice::osCreateMesgQueue(rdram(), queue_record(mark_queue), ring(mark_queue), 1);
    solstice::post_os_message(queue_record(mark_queue), 1, false, solstice::MessageKind::timer);
    // The queue's count of valid messages, written by the delivering game thread.
    return eventually([] { return recomp::load_u32(rdram(), queue_record(mark_queue) + 8) == 1; }, timeout);
}

void boot_idle(OsHarness& os, std::function<void()> setup) {
    set_routine(0, [&os, setup = std::move(setup)] {
        setup();
        os.log.add("ready");
        // The idle thread must not return: with no other thread left to run, that would end the
        // program.
        solstice::pause_self(rdram());
    });
    os.boot(0, 1);
}

} // namespace ostest
