#pragma once
// A clock for the OS layer that moves only when the test says so; sleeps and timed waits poll it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "solstice/clock.hpp"

namespace support {

// Polls until pred holds; false after the time-out.
bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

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

} // namespace support
