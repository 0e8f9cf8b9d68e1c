#pragma once
// Console output as usual, keeping each benchmark's time per iteration so a program can print
// its ratios against their peers after the runs.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

// "ratio <what> <ratio>x", followed by whether it met the aim when one is given (no line end):
// the one form every program prints its ratios in, measured by Google Benchmark or otherwise.
inline void print_ratio_start(const char* what, double ratio, std::optional<double> aim = {}) {
    std::printf("ratio %-44s %6.2fx", what, ratio);
    if (aim) {
        std::printf(" (aim %gx or better: %s)", *aim, ratio <= *aim ? "met" : "missed");
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Which run stands for a benchmark: its single run, or the median of its repetitions where
    // other work on the machine makes single runs too noisy to compare.
    enum class Take { Single, Median };

    // Which time stands for a run: wall-clock time, or the CPU time of the thread that ran it.
    // On a loaded machine a benchmark and its peer, run one after the other, wait for a core for
    // different shares of their wall-clock time, and their ratio swings with the load; the CPU
    // time counts only the work. Only for benchmarks that do all their work on their own thread.
    enum class Clock { Real, Cpu };

    explicit RatioReporter(Take take = Take::Single, Clock clock = Clock::Real) : take_(take), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0) {
                continue;
            }
            const bool wanted = take_ == Take::Single
                                    ? r.run_type == Run::RT_Iteration
                                    : r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (wanted) {
                // Seconds, so benchmarks reported in different units still compare.
                const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
                real_seconds_[r.run_name.function_name] = r.GetAdjustedRealTime() / unit;
                cpu_seconds_[r.run_name.function_name] = r.GetAdjustedCPUTime() / unit;
                counters_[r.run_name.function_name] = r.counters;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration of a benchmark by its function name, on the reporter's clock or the one
    // given; nothing when it did not run.
    std::optional<double> seconds(const std::string& name, std::optional<Clock> clock = {}) const {
        const auto& times = clock.value_or(clock_) == Clock::Cpu ? cpu_seconds_ : real_seconds_;
        auto it = times.find(name);
        if (it == times.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    // "ratio <what> <ours / peer>x", followed by whether the ratio met the aim when one is given;
    // "ratio <what> not run" when either did not run (filtered out, skipped or failed), so that an
    // aim never vanishes from the output unseen. A pair may name its own clock: the CPU clock where
    // both sides do all their work on their own thread but only one of them waits for a core.
    void print_ratio(const char* what, const char* ours, const char* peer, std::optional<double> aim = {},
                     std::optional<Clock> clock = {}) const {
        auto a = seconds(ours, clock);
        auto b = seconds(peer, clock);
        if (!a || !b || *b <= 0) {
            print_not_run(what);
            return;
        }
        print_ratio_start(what, *a / *b, aim);
        std::printf("\n");
    }

    // A counter of a benchmark's run by their names; nothing when either is missing.
    std::optional<double> counter(const std::string& name, const std::string& counter) const {
        auto it = counters_.find(name);
        if (it == counters_.end()) {
            return std::nullopt;
        }
        auto c = it->second.find(counter);
        if (c == it->second.end()) {
            return std::nullopt;
        }
        return c->second.value;
    }

    // The ratio of a benchmark timed against its peer in alternate batches (bench_support::
    // interleaved), as print_ratio prints it, followed by each side's time per call; nothing
    // when it did not run, "not run" as print_ratio says it.
    void print_interleaved_ratio(const char* what, const char* benchmark, std::optional<double> aim = {}) const {
        auto ratio = counter(benchmark, "ratio");
        auto ours = counter(benchmark, "ours_ns");
        auto peer = counter(benchmark, "peer_ns");
        if (!ratio || !ours || !peer) {
            print_not_run(what);
            return;
        }
        print_ratio_start(what, *ratio, aim);
        std::printf(" [interleaved: %.2f us against %.2f us]\n", *ours / 1e3, *peer / 1e3);
    }

    // "<what> <ours - peer> ms", for costs that add to the peer's rather than scale with it.
    void print_difference_ms(const char* what, const char* ours, const char* peer) const {
        auto a = seconds(ours);
        auto b = seconds(peer);
        if (!a || !b) {
            std::printf("%s: not run\n", what);
            return;
        }
        std::printf("%s: %.3f ms\n", what, (*a - *b) * 1e3);
    }

    // "added <what> <ours - peer> us", with whether that met the aim (at most `aim_us`), for a cost
    // that adds a fixed time to the peer's work however long that work takes.
    void print_added_us(const char* what, const char* ours, const char* peer, double aim_us) const {
        auto a = seconds(ours);
        auto b = seconds(peer);
        if (!a || !b) {
            std::printf("added %s: not run\n", what);
            return;
        }
        const double added = (*a - *b) * 1e6;
        std::printf("added %s: %.1f us (aim %g us or less: %s)\n", what, added, aim_us,
                    added <= aim_us ? "met" : "missed");
    }

    // The line of an aim whose benchmark did not run, for a program that prints its own ratio.
    static void print_not_run(const char* what) { std::printf("ratio %-44s not run\n", what); }

private:

    Take take_;
    Clock clock_;
    std::map<std::string, double> real_seconds_;
    std::map<std::string, double> cpu_seconds_;
    std::map<std::string, benchmark::UserCounters> counters_;
};

} // namespace bench_support
