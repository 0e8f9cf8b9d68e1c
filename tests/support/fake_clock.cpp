/*
 * Provides a clock whose time moves when a test sets it, while waiting threads poll it in short
 * real sleeps. Sleeps are recorded under a mutex; time, release flag and look counter are atomics.
 */
#include "support/fake_clock.hpp"

#include <thread>

namespace support {

bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void FakeClock::sleep_until(int64_t instant_ns) const {
    {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(instant_ns);
    }
    while (now_.load() < instant_ns && !released_.load()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

bool FakeClock::wait_until(int64_t instant_ns, const std::function<bool(int64_t)>& timed_wait) const {
    for (;;) {
        // Looks for the event before the time, so an event wins over a deadline reached together
        // with it.
        if (timed_wait(50)) {
            return true;
        }
        if (now_.load() >= instant_ns) {
            return false;
        }
        idle_looks_.fetch_add(1);
    }
}

bool FakeClock::wait_until_idle(std::chrono::milliseconds timeout) const {
    const uint64_t seen = idle_looks_.load();
    // Two more looks are needed: the first may come from a check of the time made before this
    // call.
    return eventually([&] { return idle_looks_.load() >= seen + 2; }, timeout);
}

std::vector<int64_t> FakeClock::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

} // namespace support
