/*
 * Wraps the system's thread naming, clock and sleep calls and builds two timers on them.
 * Timer::current gives nanosecond stamps; preciseSleepUntil sleeps in short slices, learns from
 * the thread's own PreciseSleepStatistics how long a slice really takes, and spins through the
 * rest. ProfilingTimer turns the spans between its calls into milliseconds and keeps the latest in
 * a ring.
 */
#include "tessera/platform/timing.hpp"

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace Tessera {

namespace {

// A signal can end nanosleep early with EINTR; the unslept part is then slept again, so the full
// time still passes.
void sleepResuming(timespec request) {
    timespec remaining;
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) request = remaining;
}

thread_local PreciseSleepStatistics sleepStatistics;

} // namespace

void setCurrentThreadName(const std::string& name) {
    // The system refuses names over 15 bytes; the thread then keeps the name it had.
    (void)pthread_setname_np(pthread_self(), name.c_str());
}

void noopThreadHint(int) {}

void noopPlatformHook() {}

void sleepMilliseconds(uint32_t ms) {
    if (ms == 0) return;
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond field of a billion or
    // more.
    sleepResuming({time_t(ms / 1000), long(ms % 1000) * 1000000L});
}

int64_t Timer::current() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t microsecondsBetween(int64_t start, int64_t end) { return (end - start) / 1000; }

void PreciseSleepStatistics::observe(double seconds) {
    // Slices of 2 ms or more are left out, so one long preemption does not inflate the estimate.
    if (seconds >= 0.002) return;
    ++count;
    const double delta = seconds - mean;
    mean += delta / double(count);
    // Welford's method: one factor uses the old mean and the other the new, so mean must be
    // updated in between.
    m2 += (seconds - mean) * delta;
    estimate = mean + 2.0 * std::sqrt(m2 / double(count - 1));
}

void preciseSleepUntil(int64_t target) {
    const int64_t now = Timer::current();
    if (target - now < 0) return;
    double remaining = double(target - now) / 1e9;
    int64_t t0 = Timer::current();
    PreciseSleepStatistics& stats = sleepStatistics;
    // A slice starts while more time is left than one is expected to cost, so oversleeping the
    // target stays rare.
    while (remaining > stats.estimate) {
        sleepResuming({0, 100000});
        const int64_t t1 = Timer::current();
        const double observed = double(t1 - t0) / 1e9;
        stats.observe(observed);
        // The measured time is subtracted, since a 0.1 ms request usually takes longer.
        remaining -= observed;
        t0 = t1;
    }
    while (Timer::current() < target) {
    }
}

const PreciseSleepStatistics& preciseSleepStatistics() { return sleepStatistics; }

ProfilingTimer::ProfilingTimer(uint32_t historySize) : history_(historySize, 0.0) {}

void ProfilingTimer::setHistorySize(uint32_t historySize) {
    history_.assign(historySize, 0.0);
    // A shorter ring must not leave the next write outside it.
    if (historyIndex_ >= historySize) historyIndex_ = historySize == 0 ? 0 : historyIndex_ % historySize;
}

void ProfilingTimer::reset() {
    history_.assign(history_.size(), 0.0);
    historyIndex_ = 0;
    accumulated_ = 0.0;
}

void ProfilingTimer::start() { startTime_ = Timer::current(); }

void ProfilingTimer::end() {
    accumulated_ += double(microsecondsBetween(startTime_, Timer::current())) / 1000.0;
    startTime_ = 0;
}

void ProfilingTimer::logValue(double ms) {
    // A timer without a history has nowhere to record.
    if (history_.empty()) return;
    history_[historyIndex_] = ms;
    // In a ring of 4, index 3 steps to 4 and wraps to 0.
    if (++historyIndex_ >= history_.size()) historyIndex_ %= uint32_t(history_.size());
}

void ProfilingTimer::logAndRestart() {
    int64_t now = Timer::current();
    if (startTime_ == 0) {
        accumulated_ = 0.0;
        startTime_ = now;
    }
    now = Timer::current();
    logValue(double(microsecondsBetween(startTime_, now)) / 1000.0 + accumulated_);
    accumulated_ = 0.0;
    startTime_ = now;
}

double ProfilingTimer::average() const {
    double sum = 0.0;
    for (double v : history_) sum += v;
    return sum / double(history_.size());
}

} // namespace Tessera
