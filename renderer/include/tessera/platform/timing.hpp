// Thread naming, sleeping and the clock readings of the renderer's threads, and the profiling
// timer whose ring of recent durations the editor plots as frame times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tessera {

void setCurrentThreadName(const std::string& name);
// Scheduling hints and the start-up hook have no work to do on this platform.
void noopThreadHint(int level);
void noopPlatformHook();

void sleepMilliseconds(uint32_t ms);

int64_t microsecondsBetween(int64_t start, int64_t end);

// A stopwatch; time points are nanoseconds of the system clock.
class Timer {
public:
    Timer() { reset(); }
    void reset() { start_ = current(); }
    int64_t elapsedMicroseconds() const { return microsecondsBetween(start_, current()); }
    double elapsedMilliseconds() const { return double(elapsedMicroseconds()) / 1000.0; }
    double elapsedSeconds() const { return double(elapsedMicroseconds()) / 1000000.0; }

    static int64_t current();

private:
    int64_t start_ = 0;
};

// What one thread has learnt about how long its short sleeps take, in seconds.
struct PreciseSleepStatistics {
    double estimate = 0.0001;
    double mean = 0.0001;
    int64_t count = 1;
    double m2 = 0.0;

    // One observed sleep; a long one (the thread was preempted) teaches nothing.
    void observe(double seconds);
};

// Returns once the clock has reached `target`: short sleeps while the remaining time exceeds the
// learnt worst case, then a spin.
void preciseSleepUntil(int64_t target);
const PreciseSleepStatistics& preciseSleepStatistics();

class ProfilingTimer {
public:
    ProfilingTimer() = default;
    explicit ProfilingTimer(uint32_t historySize);

    void setHistorySize(uint32_t historySize);
    void reset();
    void clearAccumulated() { accumulated_ = 0.0; }
    void start();
    void end();
    void log() { logValue(accumulated_); }
    void logValue(double ms);
    void logAndRestart();

    uint32_t historyIndex() const { return historyIndex_; }
    uint32_t historySize() const { return uint32_t(history_.size()); }
    const double* historyData() const { return history_.data(); }
    double average() const;
    double accumulated() const { return accumulated_; }
    bool running() const { return startTime_ != 0; }

private:
    std::vector<double> history_;
    uint32_t historyIndex_ = 0;
    double accumulated_ = 0.0;
    int64_t startTime_ = 0;
};

} // namespace Tessera
