#pragma once
// The machine's load as the benchmarks print it beside a figure that follows it: a figure taken
// while other work filled the cores reads differently from one taken on a quiet machine.
#include <fstream>
#include <string>
#include <thread>

namespace bench_support {

// "L1 (1 min), L5 (5 min) on N cores", from /proc/loadavg; "unknown" where it cannot be read.
inline std::string load_average() {
    std::ifstream f("/proc/loadavg");
    std::string one, five;
    if (!(f >> one >> five)) {
        return "unknown";
    }
    return one + " (1 min), " + five + " (5 min) on " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

} // namespace bench_support
