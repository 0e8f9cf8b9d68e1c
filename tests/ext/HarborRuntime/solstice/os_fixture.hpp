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
#include "support/recording_renderer.hpp"

namespace ostest {

// The shared reservation of the test support.
inline uint8_t* rdram() { return support::shared_rdram(); }

// Number of threads of this process right now.
size_t thread_count();

// Polls until pred holds; false after the time-out.
bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

using support::FatalError;
using support::FatalThrowScope;

// Time moves only when the test says so; sleeps and timed waits poll it.
class FakeClock final : public solstice::Clock {
public:
    static constexpr int64_t start = 1'000'000'000'000;
    int64_t start_ns() const override { return start; }
    int64_t now_ns() const override { return now_.load(); }
    void sleep_until(int64_t instant_ns) const override;
    bool wait_until(int64_t instant_ns, const std::function<bool(int64_t)>& timed_wait) const override;

    void advance_to_us(int64_t us_after_start) { now_.store(start + us_after_start * 1000); }
    // Lets every sleep return so the session's threads can wind down.
    void release() { released_.store(true); }
    std::vector<int64_t> sleeps() const;
    // Waits until a thread waiting on this clock (the Timer Thread) has twice found nothing to
    // take and its instant not reached, so the second look began after this call: it has taken
    // every action pushed before the call and judged the time as it stands. False on time-out.
    bool wait_until_idle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    std::atomic<int64_t> now_{start};
    std::atomic<bool> released_{false};
    mutable std::atomic<uint64_t> idle_looks_{0};
    mutable std::mutex mutex_;
    mutable std::vector<int64_t> sleeps_;
};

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
