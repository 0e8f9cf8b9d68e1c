#include "solstice/spare_cores.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace solstice {
namespace {

// A few readings in a hand-off's lifetime would cost more than the spin they save; one every
// two milliseconds is well under a thousandth of a core and still follows a machine that fills.
constexpr int64_t reading_interval_ns = 2000000;

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The cores this process may run on.
int usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int>(online) : 1;
    }
    return CPU_COUNT(&set);
}

// The machine's runnable threads now, the reader among them (the first number of the fourth
// field of /proc/loadavg, "running/total"); -1 when it cannot be read.
int runnable_threads() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char text[128];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return -1;
    }
    text[got] = '\0';
    const char* p = text;
    for (int field = 0; field < 3; field++) {
        while (*p != '\0' && *p != ' ') {
            p++;
        }
        while (*p == ' ') {
            p++;
        }
    }
    char* end = nullptr;
    const long running = std::strtol(p, &end, 10);
    return end != p && *end == '/' && running > 0 ? static_cast<int>(running) : -1;
}

std::atomic<int64_t> g_next_reading_ns{0};
std::atomic<bool> g_spare{true};

} // namespace

bool cores_to_spare() {
    const int64_t now = steady_ns();
    int64_t due = g_next_reading_ns.load(std::memory_order_relaxed);
    // Whoever moves the next reading's time on takes this one; the others use the last.
    if (now >= due && g_next_reading_ns.compare_exchange_strong(due, now + reading_interval_ns,
                                                                std::memory_order_relaxed)) {
        static const int cores = usable_cores();
        const int running = runnable_threads();
        // One core is left for the reading's own lag: a machine that fills between two readings
        // is seen full a little early rather than late.
        g_spare.store(running < 0 || running < cores, std::memory_order_relaxed);
    }
    return g_spare.load(std::memory_order_relaxed);
}

bool confined_to_one_core() {
    thread_local const bool one = usable_cores() == 1;
    return one;
}

} // namespace solstice
