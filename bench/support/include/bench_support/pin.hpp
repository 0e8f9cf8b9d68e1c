#pragma once
// For benchmarks that do all their work on one thread: the thread stays on the core it started
// on, so a benchmark and the peer it is compared with run on the same core's caches and clock
// rather than wherever the scheduler of a busy machine moves each of them.
#include <sched.h>

namespace bench_support {

inline void pin_to_current_core() {
    const int cpu = sched_getcpu();
    if (cpu < 0) {
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

} // namespace bench_support
