#pragma once
// The machine's load as the benchmarks print it beside a figure that follows it: a figure taken
// while other work filled the cores reads differently from one taken on a quiet machine.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace bench_support {

// The machine's load averages over 1 and 5 minutes (/proc/loadavg); nothing where unreadable.
struct LoadAverages {
    double one, five;
};
inline std::optional<LoadAverages> load_averages() {
    std::ifstream f("/proc/loadavg");
    LoadAverages l{};
    if (!(f >> l.one >> l.five)) {
        return std::nullopt;
    }
    return l;
}

// "L1 (1 min), L5 (5 min) on N cores"; "unknown" where it cannot be read.
inline std::string load_average() {
    const auto l = load_averages();
    if (!l) {
        return "unknown";
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.2f (1 min), %.2f (5 min) on %u cores", l->one, l->five,
                  std::thread::hardware_concurrency());
    return text;
}

// The machine's runnable threads filled its cores on average over the last minute.
inline bool machine_full() {
    const auto l = load_averages();
    return l && l->one >= static_cast<double>(std::thread::hardware_concurrency());
}

} // namespace bench_support
