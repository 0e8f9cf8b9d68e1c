#pragma once
// Console output as usual, keeping each benchmark's time per iteration so a program can print
// its ratios against their peers after the runs.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "ratio <what> <ours / peer>x"; nothing when either did not run.
    void print_ratio(const char* what, const char* ours, const char* peer) const {
        auto a = times_.find(ours);
        auto b = times_.find(peer);
        if (a == times_.end() || b == times_.end() || b->second <= 0) {
            return;
        }
        std::printf("ratio %-44s %6.2fx\n", what, a->second / b->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace bench_support
