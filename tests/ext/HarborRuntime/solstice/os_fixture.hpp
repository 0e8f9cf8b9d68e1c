#pragma once
// Shared pieces of the OS-layer tests: emulated memory, a clock the test moves by hand, a
// recording renderer, a log that game threads write and the test waits on, and a harness
// that boots native routines as game threads.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/context.hpp"
#include "librecomp/error.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/clock.hpp"
#include "solstice/renderer.hpp"
#include "solstice/session.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"
#include "support/fake_clock.hpp"
#include "support/recording_renderer.hpp"

namespace ostest {

// The shared reservation of the test support.
inline uint8_t* rdram() { return support::shared_rdram(); }

// Number of threads of this process right now.

using support::eventually;

using support::FatalError;
using support::FatalThrowScope;

// The clock the test moves lives in the shared test support.
using support::FakeClock;

// The recording renderer and its log live in the shared test support.
using support::Log;
using support::recording_renderer_factory;
using support::renderer_script;
using support::RendererScript;
void install_callbacks(const solstice::error_callbacks_t& error = {});

// Console addresses the harness lays its records at.
constexpr uint32_t thread_record(int i) { return 0x80200000u + static_cast<uint32_t>(i) * 0x200; }
constexpr uint32_t queue_record(int i) { return 0x80300000u + static_cast<uint32_t>(i) * 0x40; }
constexpr uint32_t ring(int i) { return 0x80310000u + static_cast<uint32_t>(i) * 0x100; }
constexpr uint32_t stack_top(int i) { return 0x80400000u + static_cast<uint32_t>(i) * 0x1000; }
constexpr int max_routines = 8;
uint32_t routine_address(int i);

// Native routines registered at game addresses, with bodies set per test.
void set_routine(int i, std::function<void()> body);

// A session with callbacks installed and a selected game; game threads are booted from a host
// thread that plays the Game Start Thread.
class OsHarness {
public:
    // With start_os the OS layer's own threads run too (renderer: the recording one).
    explicit OsHarness(bool start_os = false, FakeClock* clock = nullptr);
    ~OsHarness();

    // Creates thread i (id i, routine i) and starts it from the boot thread.
    void boot(int i, int32_t priority);
    Log log;

private:
    FakeClock* clock_;
    std::unique_ptr<solstice::Session> session_;
};

// The standard scenario shape: routine 0 is the idle thread (priority 1) that runs setup, logs
// "ready" and then carries host messages in pause_self.
void boot_idle(OsHarness& os, std::function<void()> setup);

// Sends a host message to a queue of its own and waits until it is delivered. The idle thread
// delivers host messages when it runs, and it runs only when no other game thread can: once the
// message is in, every game thread has done all it could. Needs a session without an OS start
// (nothing else to deliver); false on time-out.
bool wait_until_game_threads_settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace ostest
