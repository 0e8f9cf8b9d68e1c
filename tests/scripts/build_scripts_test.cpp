// The scripts in scripts/ run with cmake and ctest replaced by stubs that log their calls, so
// the test sees which folder each script configures, with which options, and what it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include "support/rom_builder.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_stub(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class BuildScripts : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "bin");
        // Building a folder leaves a program there that reports its arguments.
        write_stub(dir_ / "bin/cmake", "echo \"cmake $*\" >>\"$STUB_LOG\"\n"
                                       "if [ \"$1\" = --build ]; then mkdir -p \"$2/src\";\n"
                                       "  printf '#!/bin/sh\\necho \"velmora $*\" >>\"$STUB_LOG\"\\n' >\"$2/src/velmora\";\n"
                                       "  chmod +x \"$2/src/velmora\"; fi\n");
        write_stub(dir_ / "bin/ctest", "echo \"ctest in $PWD $*\" >>\"$STUB_LOG\"\n");
    }

    // Runs scripts/<name> with the stubs first on the path; returns its exit status. What it prints
    // is in output().
    int run_script(const std::string& name, const std::string& args, const std::string& env = "") {
        const std::string cmd = "DISPLAY=:stub " + env + " PATH=" + (dir_ / "bin").string() + ":$PATH STUB_LOG=" +
                                log().string() + " VELMORA_BUILD_DIR=" + (dir_ / "build").string() +
                                " VELMORA_RUN_BUILD_DIR=" + (dir_ / "build-run").string() +
                                " VELMORA_BENCH_BUILD_DIR=" + (dir_ / "build-bench").string() +
                                " VELMORA_FUZZ_BUILD_DIR=" + (dir_ / "build-fuzz").string() +
                                " VELMORA_ASAN_BUILD_DIR=" + (dir_ / "build-asan").string() + " bash " +
                                VELMORA_SOURCE_DIR + "/scripts/" + name + " " + args + " >" + (dir_ / "output.log").string() +
                                " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path log() const { return dir_ / "calls.log"; }

    static int core_count() {
        FILE* nproc = popen("nproc", "r");
        int cores = 0;
        if (nproc != nullptr) {
            if (std::fscanf(nproc, "%d", &cores) != 1) cores = 0;
            pclose(nproc);
        }
        return cores;
    }

    // meminfo: 3.5 GB available; meminfo_low: 0.5 GB; meminfo_big: 1 TB.
    void write_meminfo_files() const {
        std::ofstream(dir_ / "meminfo") << "MemTotal:       33554432 kB\nMemAvailable:    3670016 kB\n";
        std::ofstream(dir_ / "meminfo_low") << "MemAvailable:     524288 kB\n";
        std::ofstream(dir_ / "meminfo_big") << "MemAvailable:  1073741824 kB\n";
    }
    std::string output() const { return read_text(dir_ / "output.log"); }

    support::TempDir dir_;
};

} // namespace

// A test run after `scripts/run` must rebuild the test programs, never run the old ones; and
// the program `scripts/run` starts is the one it just built. The tests then run again in a
// sanitizer build of their own; in each build the online program tests run by their label in a
// ctest of their own: the plain build's beside the rest, the sanitized build's after the rest.
// The two builds' phases run side by side, so each folder's calls are checked in their own order.
TEST_F(BuildScripts, EachScriptBuildsWhatItRuns) {
    ASSERT_EQ(run_script("run", "--frobnicate rom.z64"), 0) << read_text(log());
    ASSERT_EQ(run_script("test", "-R Some"), 0) << read_text(log()) << output();
    const std::string b = (dir_ / "build").string(), r = (dir_ / "build-run").string();
    const std::string a = (dir_ / "build-asan").string();
    std::istringstream lines(read_text(log()));
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    ASSERT_EQ(calls.size(), 11u) << read_text(log());
    EXPECT_NE(calls[0].find("-B " + r + " "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("-DVELMORA_BUILD_TESTS=OFF"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].rfind("cmake --build " + r + " ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2], "velmora --frobnicate rom.z64");
    const auto calls_in = [&](const std::string& folder) {
        std::vector<std::string> in;
        for (size_t i = 3; i < calls.size(); i++) {
            if ((calls[i] + " ").find(" " + folder + " ") != std::string::npos) in.push_back(calls[i]);
        }
        return in;
    };
    // The sanitized online phase leaves out the online tests that run in the plain build only.
    struct Folder {
        std::string path;
        std::vector<std::string> configure_options;
        std::string online_labels;
        bool online_after_the_rest;
    } folders[] = {
        // The plain build's flags are a developer build's, whose objects the compiler cache holds.
        {b,
         {"-DVELMORA_BUILD_TESTS=ON", "-DVELMORA_WERROR=ON", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG ",
          "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"},
         " -L online_programs -R Some",
         false},
        {a, {"-DVELMORA_ASAN=ON", "-DVELMORA_BUILD_TESTS=ON"}, " -L online_programs -LE online_programs_unsanitized -R Some",
         true},
    };
    for (const Folder& f : folders) {
        std::vector<std::string> in = calls_in(f.path);
        // Side by side, the two ctests' calls come in either order.
        if (!f.online_after_the_rest && in.size() == 4u && in[2].find(" -LE online_programs ") == std::string::npos) {
            std::swap(in[2], in[3]);
        }
        ASSERT_EQ(in.size(), 4u) << f.path << "\n" << read_text(log());
        for (const std::string& option : f.configure_options) {
            EXPECT_NE(in[0].find("-B " + f.path + " "), std::string::npos) << in[0];
            EXPECT_NE(in[0].find(option), std::string::npos) << in[0];
        }
        EXPECT_EQ(in[1].rfind("cmake --build " + f.path + " ", 0), 0u) << in[1];
        EXPECT_EQ(in[2].rfind("ctest in " + f.path + " ", 0), 0u) << in[2];
        EXPECT_NE(in[2].find(" -LE online_programs -R Some"), std::string::npos) << in[2];
        EXPECT_EQ(in[3].rfind("ctest in " + f.path + " ", 0), 0u) << in[3];
        EXPECT_NE(in[3].find(f.online_labels), std::string::npos) << in[3];
    }
}

// The sanitized suite runs as many tests at once as the available memory holds; a stall of the
// machine in reclaim holds both programs of an online match at once, and five such seconds lose
// the match. The plain build's online tests, which start beside the suite, have ended before the
// sanitized suite starts.
TEST_F(BuildScripts, ThePlainOnlineTestsHaveEndedBeforeTheSanitizedSuiteStarts) {
    // The online tests take longer than the rest: a sanitized suite started without waiting for the
    // plain build's would start while they still run.
    write_stub(dir_ / "bin/ctest", "echo \"ctest in $PWD $*\" >>\"$STUB_LOG\"\n"
                                   "case \" $* \" in *' -L online_programs '*) sleep 2 ;; *) sleep 0.5 ;; esac\n"
                                   "echo \"ctest ended in $PWD $*\" >>\"$STUB_LOG\"\n");
    ASSERT_EQ(run_script("test", "-R Some"), 0) << read_text(log()) << output();
    const std::string b = (dir_ / "build").string(), a = (dir_ / "build-asan").string();
    std::istringstream lines(read_text(log()));
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    const auto index_of = [&](const std::string& start, const std::string& args) {
        const auto it = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(start, 0) == 0 && c.size() >= args.size() && c.compare(c.size() - args.size(), args.size(), args) == 0;
        });
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    };
    const int sanitized_suite_began = index_of("ctest in " + a + " ", " -LE online_programs -R Some");
    const int plain_online_ended = index_of("ctest ended in " + b + " ", " -L online_programs -R Some");
    ASSERT_GE(sanitized_suite_began, 0) << read_text(log());
    ASSERT_GE(plain_online_ended, 0) << read_text(log());
    EXPECT_GT(sanitized_suite_began, plain_online_ended) << read_text(log());
}

// A run's output is long and only its end may be kept: after the phases' times, the run names what
// each failed phase reported as failed — ctest's failed tests here, beside a phase that passed.
TEST_F(BuildScripts, TheRunEndsNamingWhatEachFailedPhaseFailed) {
    write_stub(dir_ / "bin/ctest", "echo \"ctest in $PWD $*\" >>\"$STUB_LOG\"\n"
                                   "case \" $* \" in *' -LE online_programs -R Some '*)\n"
                                   "  [ \"${PWD%-asan}\" = \"$PWD\" ] || exit 0\n"
                                   "  printf '99%% tests passed, 2 tests failed out of 300\\n\\n'\n"
                                   "  printf 'The following tests FAILED:\\n\\t  12 - Some.Thing (Failed)\\n'\n"
                                   "  printf '\\t 240 - Some.Other (Timeout)\\n\\nErrors while running CTest\\n'\n"
                                   "  exit 8 ;;\n"
                                   "esac\n");
    ASSERT_NE(run_script("test", "-R Some"), 0) << read_text(log()) << output();
    const std::string out = output();
    const size_t times = out.rfind("run: ");
    ASSERT_NE(times, std::string::npos) << out;
    const std::string tail = out.substr(times);
    EXPECT_NE(tail.find("what failed, by phase:\n  suite: 12 - Some.Thing (Failed)\n  suite: 240 - Some.Other (Timeout)\n"),
              std::string::npos)
        << tail;
    EXPECT_EQ(tail.find("online tests:"), std::string::npos) << tail;
}

TEST_F(BuildScripts, BenchBuildsItsOwnReleaseFolderWithTheBenchmarks) {
    std::ofstream(dir_ / "no-aims.txt");
    ASSERT_EQ(run_script("bench", "", "VELMORA_BENCH_AIMS=" + (dir_ / "no-aims.txt").string()), 0) << read_text(log());
    const std::string configure = read_text(log()).substr(0, read_text(log()).find('\n'));
    EXPECT_NE(configure.find("-B " + (dir_ / "build-bench").string() + " "), std::string::npos) << configure;
    EXPECT_NE(configure.find("-DCMAKE_BUILD_TYPE=Release"), std::string::npos) << configure;
    EXPECT_NE(configure.find("-DVELMORA_BUILD_BENCH=ON"), std::string::npos) << configure;
}

// Every aim the list names must print its figure. A real benchmark program given a filter that
// leaves out its benchmarks prints its aim as not run; a program that prints one listed aim and
// not another (its line gone, or the program ended first) has the other printed as not run by the
// script; either fails the run, and a run where every listed aim printed passes.
TEST_F(BuildScripts, BenchFailsNamingEachListedAimThatPrintedNoFigure) {
    const fs::path programs = dir_ / "build-bench" / "bench";
    fs::create_directories(programs / "pair");
    write_stub(programs / "pair" / "bench_pair", "echo 'ratio first pair / its peer                            1.25x'\n"
                                                 "echo 'share  second pair of a 16.7 ms frame  0.125% (aim <= 10%)'\n");
    struct Case {
        const char* what;
        std::string aims;
        std::string args;
        int status;
        std::vector<std::string> not_run;
    };
    std::vector<Case> cases = {
        {"every aim printed", "bench_pair\tfirst pair / its peer\nbench_pair\tsecond pair of a 16.7 ms frame\n", "", 0, {}},
        {"an aim its program never printed",
         "bench_pair\tfirst pair / its peer\nbench_pair\tthird pair / its peer\n", "", 1,
         {"ratio third pair / its peer not run (bench_pair)"}},
        {"an aim of another program that never ran", "bench_gone\tfirst pair / its peer\n", "", 1,
         {"ratio first pair / its peer not run (bench_gone)"}},
    };
#ifdef BALL_FLIGHT_BENCH
    fs::create_directories(programs / "real");
    fs::create_symlink(BALL_FLIGHT_BENCH, programs / "real" / "bench_ball_flight");
    const std::string real_aim = "ball path rebuild through dispatcher / host integrator";
    cases.push_back({"an aim whose benchmark the filter left out", "bench_ball_flight\t" + real_aim + "\n",
                     "--benchmark_filter=NoSuchBenchmark", 1, {"ratio " + real_aim, "not run"}});
#endif
    for (const Case& c : cases) {
        std::ofstream(dir_ / "aims.txt") << c.aims;
        EXPECT_EQ(run_script("bench", c.args, "VELMORA_BENCH_AIMS=" + (dir_ / "aims.txt").string()), c.status)
            << c.what << "\n" << output();
        for (const std::string& line : c.not_run) {
            EXPECT_NE(output().find(line), std::string::npos) << c.what << "\n" << output();
        }
        if (c.not_run.empty()) {
            EXPECT_EQ(output().find("not run"), std::string::npos) << c.what << "\n" << output();
        }
    }
}

// A build runs CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set; otherwise one per core, but no more
// than the available memory holds at 1 GB each. Its links at once are what a third of the whole
// memory holds at 4 GB each (one at least; unbounded where the memory is not known), whatever the
// jobs' setting.
TEST_F(BuildScripts, BuildJobsFollowTheSettingOrTheMemory) {
    const int cores = core_count();
    ASSERT_GT(cores, 0);
    write_meminfo_files();
    struct Case {
        std::string env;
        int jobs;
        int links; // 0: the machine's own memory decides
    } cases[] = {
        {"CMAKE_BUILD_PARALLEL_LEVEL=3 VELMORA_MEMINFO=" + (dir_ / "meminfo_low").string(), 3, cores},
        {"CMAKE_BUILD_PARALLEL_LEVEL=08", 8, 0},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo").string(), std::min(cores, 3), 2},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_small").string(), std::min(cores, 3), 1},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_low").string(), 1, cores},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_big").string(), cores, cores},
    };
    std::ofstream(dir_ / "meminfo_small") << "MemTotal:        8388608 kB\nMemAvailable:    3670016 kB\n";
    for (const Case& c : cases) {
        fs::remove(log());
        ASSERT_EQ(run_script("run", "", "env -u CMAKE_BUILD_PARALLEL_LEVEL " + c.env), 0) << read_text(log());
        const std::string text = read_text(log());
        const std::string build = "cmake --build " + (dir_ / "build-run").string() + " --parallel ";
        const size_t at = text.find(build);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(std::stoi(text.substr(at + build.size())), c.jobs) << c.env;
        const std::string pool = "-DCMAKE_JOB_POOLS=link=";
        const size_t pool_at = text.find(pool);
        ASSERT_NE(pool_at, std::string::npos) << text;
        EXPECT_NE(text.find("-DCMAKE_JOB_POOL_LINK=link"), std::string::npos) << text;
        if (c.links > 0) {
            EXPECT_EQ(std::stoi(text.substr(pool_at + pool.size())), c.links) << c.env;
        }
    }
}

// The sanitized suite runs no more tests at once than the available memory holds at 1.25 GB each,
// whatever the build jobs' setting; the plain suite keeps one per core.
TEST_F(BuildScripts, SanitizedTestsRunNoMoreAtOnceThanTheMemoryHolds) {
    const int cores = core_count();
    ASSERT_GT(cores, 0);
    write_meminfo_files();
    struct Case {
        std::string env;
        int sanitized;
    } cases[] = {
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo").string(), std::min(cores, 2)},
        {"CMAKE_BUILD_PARALLEL_LEVEL=8 VELMORA_MEMINFO=" + (dir_ / "meminfo").string(), std::min(cores, 2)},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_low").string(), 1},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_big").string(), cores},
    };
    const std::string plain = "ctest in " + (dir_ / "build").string() + " ";
    const std::string sanitized = "ctest in " + (dir_ / "build-asan").string() + " ";
    for (const Case& c : cases) {
        fs::remove(log());
        ASSERT_EQ(run_script("test", "-R Some", "env -u CMAKE_BUILD_PARALLEL_LEVEL " + c.env), 0) << output();
        std::istringstream lines(read_text(log()));
        int seen = 0;
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" --parallel ");
            if (at == std::string::npos || line.rfind("ctest in ", 0) != 0) continue;
            const int parallel = std::stoi(line.substr(at + 12));
            if (line.rfind(sanitized, 0) == 0) {
                EXPECT_EQ(parallel, c.sanitized) << c.env << "\n" << line;
                seen++;
            } else if (line.rfind(plain, 0) == 0) {
                EXPECT_EQ(parallel, cores) << c.env << "\n" << line;
            }
        }
        EXPECT_EQ(seen, 2) << c.env << "\n" << read_text(log());
    }
}

// The one-process phase splits a test program by the time ctest last measured of each test: the
// longest tests go to shards of their own, each test runs in exactly one shard (twice, shuffled),
// and a test ctest never measured still runs. With nothing measured, gtest's own sharding by count
// is used.
TEST_F(BuildScripts, OneProcessShardsFollowTheTestsMeasuredTime) {
    const fs::path build = dir_ / "build";
    fs::create_directories(build / "tests" / "Testing");
    // A test program that lists its tests, and logs the tests a flag file names or gtest's shard.
    write_stub(build / "tests/some_tests",
               "case \" $* \" in *' --gtest_list_tests '*) printf 'Long.\\n  A\\n  B\\n  C\\nShort.\\n  D1\\n  D2\\n  D3\\n"
               "  D4\\n  Unmeasured\\n'; exit 0;; esac\n"
               "for a in \"$@\"; do case \"$a\" in --gtest_flagfile=*) echo \"run $(cat \"${a#--gtest_flagfile=}\") $*\" >>\"$STUB_LOG\"; exit 0;; esac; done\n"
               "echo \"run shard ${GTEST_SHARD_INDEX:-none}/${GTEST_TOTAL_SHARDS:-none} $*\" >>\"$STUB_LOG\"\n");
    const std::map<std::string, double> measured = {{"Long.A", 30}, {"Long.B", 20}, {"Long.C", 10}, {"Short.D1", 0.5},
                                                    {"Short.D2", 0.5}, {"Short.D3", 0.5}, {"Short.D4", 0.5}};
    const auto one_process = [&](const std::string& env) {
        fs::remove(log());
        const std::string cmd = env + " STUB_LOG=" + log().string() + " bash -c 'source " + VELMORA_SOURCE_DIR +
                                "/scripts/common.sh; build_dir=" + build.string() + " velmora_one_process_tests' >" +
                                (dir_ / "output.log").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output();
        std::vector<std::string> runs;
        std::istringstream lines(read_text(log()));
        for (std::string line; std::getline(lines, line);) runs.push_back(line);
        return runs;
    };

    // Nothing measured: gtest's shards by count, one of them for a program this small.
    std::vector<std::string> runs = one_process("");
    ASSERT_EQ(runs.size(), 1u) << read_text(log());
    EXPECT_EQ(runs[0].rfind("run shard none/none ", 0), 0u) << runs[0];

    fs::create_directories(build / "Testing/Temporary");
    {
        std::ofstream costs(build / "Testing/Temporary/CTestCostData.txt");
        for (const auto& [name, seconds] : measured) costs << name << " 1 " << seconds << "\n";
        costs << "---\n";
    }
    runs = one_process("VELMORA_ONE_PROCESS_SHARD_SECONDS=40");
    // 62 s measured, the unmeasured test at their mean, run twice: about 142 s, four shards of 40.
    ASSERT_EQ(runs.size(), 4u) << read_text(log()) << output();
    std::map<std::string, int> shard_of;
    for (size_t shard = 0; shard < runs.size(); shard++) {
        const std::string& run = runs[shard];
        EXPECT_NE(run.find(" --gtest_shuffle "), std::string::npos) << run;
        EXPECT_NE(run.find(" --gtest_repeat=2 "), std::string::npos) << run;
        const std::string prefix = "run --gtest_filter=";
        ASSERT_EQ(run.rfind(prefix, 0), 0u) << run;
        std::istringstream names(run.substr(prefix.size(), run.find(' ', prefix.size()) - prefix.size()));
        double seconds = 0;
        int tests = 0;
        for (std::string name; std::getline(names, name, ':');) {
            EXPECT_EQ(shard_of.count(name), 0u) << name << " runs in two shards";
            shard_of[name] = static_cast<int>(shard);
            seconds += measured.count(name) ? measured.at(name) : 0;
            tests++;
        }
        // Twice its tests' time stays within the shard's 40 s, unless a single test is longer.
        EXPECT_TRUE(2 * seconds <= 40 || tests == 1) << run;
    }
    EXPECT_EQ(shard_of.size(), measured.size() + 1) << read_text(log());
    EXPECT_EQ(shard_of.count("Short.Unmeasured"), 1u);
    EXPECT_NE(shard_of["Long.A"], shard_of["Long.B"]);
    EXPECT_NE(shard_of["Long.A"], shard_of["Long.C"]);
    EXPECT_NE(shard_of["Long.B"], shard_of["Long.C"]);
}

// A program that fails in the one-process phase has each failure's message printed with its place,
// so that the run's output says why a row went red; the passing rows stay out of it.
TEST_F(BuildScripts, AFailingOneProcessRunPrintsEachFailuresMessage) {
    const fs::path build = dir_ / "build";
    fs::create_directories(build / "tests");
    write_stub(build / "tests/some_tests",
               "case \" $* \" in *' --gtest_list_tests '*) printf 'Some.\\n  Red\\n  Green\\n'; exit 0;; esac\n"
               "printf '%s\\n' '[       OK ] Some.Green (1 ms)' '/src/some_test.cpp:12: Failure' "
               "'Expected equality of these values:' '  cores' '    Which is: \"{3}\"' 'thread Cleanup Thread' "
               "'Google Test trace:' '/src/some_test.cpp:9: paced' '[  FAILED  ] Some.Red (5 ms)' "
               "'/src/some_test.cpp:30: Failure' 'Value of: retraces' '' 'after the message' "
               "'[  FAILED  ] 1 test, listed below:'\n"
               "exit 1\n");
    const std::string cmd = "bash -c 'source " + std::string(VELMORA_SOURCE_DIR) + "/scripts/common.sh; build_dir=" +
                            build.string() + " velmora_one_process_tests' >" + (dir_ / "output.log").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output();
    const std::string printed = output();
    for (const char* line : {"/src/some_test.cpp:12: Failure\nExpected equality of these values:\n  cores\n"
                             "    Which is: \"{3}\"\nthread Cleanup Thread\nGoogle Test trace:\n"
                             "/src/some_test.cpp:9: paced\n[  FAILED  ] Some.Red (5 ms)\n",
                             "/src/some_test.cpp:30: Failure\nValue of: retraces\n[  FAILED  ] 1 test, listed below:\n"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\nnot in:\n" << printed;
    }
    EXPECT_EQ(printed.find("Some.Green"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("after the message"), std::string::npos) << printed;
}

// A setting that is not a positive number never reaches the build tool: the scripts refuse it
// before they configure anything.
TEST_F(BuildScripts, BuildJobsSettingThatIsNoPositiveNumberIsRefused) {
    for (const char* level : {"abc", "0", "00", "-2", "1.5", "4x", " 4"}) {
        for (const char* script : {"run", "fuzz --list"}) {
            fs::remove(log());
            EXPECT_EQ(run_script(script, "", std::string("CMAKE_BUILD_PARALLEL_LEVEL='") + level + "'"), 1)
                << script << " " << level;
            EXPECT_FALSE(fs::exists(log())) << script << " " << level << ": " << read_text(log());
            EXPECT_EQ(output(), std::string("CMAKE_BUILD_PARALLEL_LEVEL is \"") + level +
                                    "\": it must be a positive number of build jobs (or unset, for one per core)\n")
                << script;
        }
    }
}

// A reach census folder that cannot take its files is refused before the soak builds or plays
// anything, with what is wrong and a failing status. The runs are root's, whom no permission bit
// stops, so the folders are ones no one can write: below a file, a file itself, and the process
// file system.
TEST_F(BuildScripts, SoakRefusesAReachFolderThatCannotBeWritten) {
    std::ofstream(dir_ / "a-file") << "not a folder\n";
    const struct {
        std::string folder, says;
    } cases[] = {
        {(dir_ / "a-file/census").string(), "the folder cannot be made"},
        {(dir_ / "a-file").string(), "the folder cannot be made"},
        {"/proc/self", "the folder cannot be written"},
    };
    for (const auto& c : cases) {
        fs::remove(log());
        EXPECT_EQ(run_script("soak", "3 --reach " + c.folder), 2) << c.folder << ": " << output();
        EXPECT_EQ(output(), "scripts/soak: --reach " + c.folder + ": " + c.says + "\n") << c.folder;
        EXPECT_FALSE(fs::exists(log())) << c.folder << ": " << read_text(log());
        EXPECT_FALSE(fs::exists(dir_ / "build/soak")) << c.folder << ": the soak started";
    }
}

// The soak's summary of its matches' result lines, with the test program replaced by one that
// prints each seed's line from a table. The computer-only rows count only matches the computer
// played on both sides and that were not left from the pause menu (a frame-limit match counts,
// with the minutes it played): by side per match and per 90 minutes of play, by the way side 0
// attacked first, the restarts a match, each kind of restart's length from the ball's stop (mean
// and longest, at 60 match frames a second) and the added time a period whose clock ran out.
TEST_F(BuildScripts, SoakSummarisesTheComputerOnlyMatchesBySideAndPerNinetyMinutes) {
    const std::string co = " set-up=computer-only ";
    const std::string lines[] = {
        "soak-result seed=1" + co + "end=full-time frames=9000 match-frames=8000 score=2-1 shots=5-3 computer-shots=5-3 "
        "second-touches=1-0 recorded-shots=5-3 saves=1-1 throw-ins=20 goal-kicks=6 corners=4 direct-free-kicks=9 "
        "indirect-free-kicks=3 penalties=1 cautions=1-2 sendings-off=0-1 fouls=10-12 throw-in-lengths=20/6000/600 "
        "goal-kick-lengths=6/1800/420 corner-lengths=4/1200/600 direct-free-kick-lengths=9/5400/900 "
        "indirect-free-kick-lengths=3/900/300 penalty-lengths=1/1200/1200 added-time=600/2 minutes=90.0 "
        "first-half-end=0 seconds=10.00",
        "soak-result seed=2" + co + "end=frame-limit frames=9000 match-frames=8000 score=0-0 shots=0-4 computer-shots=0-4 "
        "second-touches=0-2 recorded-shots=0-4 saves=2-0 throw-ins=30 goal-kicks=10 corners=2 direct-free-kicks=1 "
        "indirect-free-kicks=0 penalties=0 cautions=0-1 sendings-off=0-0 fouls=6-4 throw-in-lengths=30/3000/300 "
        "goal-kick-lengths=10/2400/360 corner-lengths=2/1800/1200 direct-free-kick-lengths=1/60000/60000 "
        "indirect-free-kick-lengths=0/0/0 penalty-lengths=0/0/0 added-time=1800/1 minutes=45.0 first-half-end=1 "
        "seconds=10.00 message=no end of match within 8000 match frames",
        "soak-result seed=3" + co + "end=left-from-pause-menu frames=9000 match-frames=3000 score=5-5 shots=9-9 "
        "computer-shots=9-9 second-touches=3-3 recorded-shots=9-9 saves=0-0 throw-ins=10 goal-kicks=10 corners=10 "
        "direct-free-kicks=10 indirect-free-kicks=10 penalties=10 cautions=5-5 sendings-off=5-5 fouls=50-50 "
        "throw-in-lengths=10/9000/1800 goal-kick-lengths=0/0/0 corner-lengths=0/0/0 direct-free-kick-lengths=0/0/0 "
        "indirect-free-kick-lengths=0/0/0 penalty-lengths=0/0/0 added-time=9000/1 minutes=30.0 first-half-end=1 "
        "seconds=5.00 message=the front end took entry 2 at frame 8000",
        "soak-result seed=4 set-up=one-player end=full-time frames=9000 match-frames=8000 score=1-1 shots=1-1 "
        "computer-shots=0-1 second-touches=4-4 recorded-shots=1-1 saves=0-0 throw-ins=40 goal-kicks=0 corners=1 "
        "direct-free-kicks=0 indirect-free-kicks=0 penalties=0 cautions=0-0 sendings-off=0-0 fouls=40-40 "
        "throw-in-lengths=40/2400/60 goal-kick-lengths=0/0/0 corner-lengths=1/30000/30000 "
        "direct-free-kick-lengths=0/0/0 indirect-free-kick-lengths=0/0/0 penalty-lengths=0/0/0 added-time=0/0 "
        "minutes=90.0 first-half-end=0 seconds=10.00",
    };
    {
        std::ofstream table(dir_ / "results.txt");
        for (const std::string& line : lines) table << line << "\n";
    }
    const fs::path program = dir_ / "build/tests/recomp/us/recomp_us_tests";
    fs::create_directories(program.parent_path());
    write_stub(program, "grep \"^soak-result seed=$VELMORA_SOAK_SEED \" \"$STUB_RESULTS\"\n");
    // Seed 2 stopped at its frame limit, so the run fails; its summary is printed all the same.
    ASSERT_EQ(run_script("soak", "4 --jobs 2",
                         "VELMORA_SOAK_NO_BUILD=1 STUB_RESULTS=" + (dir_ / "results.txt").string()),
              1)
        << output();
    const std::string rows[] = {
        "soak: computer-only, 2 matches (those left from the pause menu left out), 135 minutes of play; side 0 "
        "attacked toward -z in the first half in 1, toward +z in 1\n",
        "soak: computer-only by side (side 0-side 1), a match (per 90 minutes of play): goals 1.00-0.50 (1.33-0.67), "
        "shots 2.50-3.50 (3.33-4.67), fouls 8.00-8.00 (10.67-10.67), cautions 0.50-1.50 (0.67-2.00), sendings-off "
        "0.00-0.50 (0.00-0.67), second-touches 0.50-1.00 (0.67-1.33)\n",
        "soak: computer-only by the way side 0 attacked in the first half (side 0-side 1): toward -z shots 5-3, goals "
        "2-1; toward +z shots 0-4, goals 0-0; shots by both sides in 1 of 2, goalless 1\n",
        "soak: computer-only, a match: corners 3.00, goal kicks 8.00, throw-ins 25.00, direct free kicks 5.00, "
        "indirect free kicks 1.50, penalties 0.50\n",
        "soak: computer-only restarts from the ball's stop to play (replays and card screens left out), taken, mean "
        "and longest s: throw-ins 50, 3.0, 10.0; goal-kicks 16, 4.4, 7.0; corners 6, 8.3, 20.0; direct-free-kicks 10, "
        "109.0, 1000.0; indirect-free-kicks 3, 5.0, 5.0; penalties 1, 20.0, 20.0; added time 13.3 s a period over 3 "
        "periods whose clock ran out\n",
    };
    for (const std::string& row : rows) {
        EXPECT_NE(output().find(row), std::string::npos) << row << "in\n" << output();
    }
}

// Practice runs play beside the matches with the practice drill's test, each named by its seed
// after a p: one back at the title after its quit ends well, one at its frame limit fails the
// soak, and the replay the soak gives for it (and `--replay p6` itself) plays it with the
// practice test again, not the friendly of the same seed.
TEST_F(BuildScripts, SoakPlaysPracticeRunsBesideTheMatchesAndReplaysThemAsPractice) {
    const fs::path program = dir_ / "build/tests/recomp/us/recomp_us_tests";
    fs::create_directories(program.parent_path());
    write_stub(program,
               "case \"$1\" in\n"
               "  *RandomPracticeDrill*) end=quit-to-title; [ \"$VELMORA_SOAK_SEED\" = 6 ] && end=frame-limit\n"
               "    echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=practice-drill-$((VELMORA_SOAK_SEED % 4)) "
               "end=$end frames=10 match-frames=5 seconds=1.00\" ;;\n"
               "  *RandomFriendly*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=one-player end=full-time "
               "frames=10 match-frames=5 seconds=1.00\" ;;\n"
               "esac\n"
               "[ \"${end:-}\" != frame-limit ]\n");
    ASSERT_EQ(run_script("soak", "2 --practice 2 --first 5 --jobs 2", "VELMORA_SOAK_NO_BUILD=1"), 1) << output();
    const std::string results = read_text(dir_ / "build/soak/results.txt");
    for (const std::string line :
         {"seed=5 set-up=one-player end=full-time", "seed=6 set-up=one-player end=full-time",
          "seed=5 set-up=practice-drill-1 end=quit-to-title", "seed=6 set-up=practice-drill-2 end=frame-limit"}) {
        EXPECT_NE(results.find("soak-result " + line + " "), std::string::npos) << line << " in\n" << results;
    }
    EXPECT_NE(output().find("soak: 4 matches,"), std::string::npos) << output();
    EXPECT_NE(output().find("replay: scripts/soak --replay p6   log: "), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay p5"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay 6"), std::string::npos) << output();
    EXPECT_EQ(run_script("soak", "--replay p6", "VELMORA_SOAK_NO_BUILD=1"), 1) << output();
    EXPECT_NE(output().find("soak-result seed=6 set-up=practice-drill-2 end=frame-limit"), std::string::npos)
        << output();
}

// `--modes N` plays N runs of every mode: matches, practice runs, league runs, cup runs, pak
// manager runs and career runs, each league run with the league test and named by its seed after
// an l, each cup run with the cup test after a u, each pak manager run with the manager's test
// after a k, each career run with the career's after a c. A
// league run whose round is settled ends
// well, one that ended fatally fails the soak, and its replay (and `--replay l3` itself) plays it
// with the league test again.
TEST_F(BuildScripts, SoakModesPlaysEveryModeAndReplaysALeagueRunAsALeague) {
    const fs::path program = dir_ / "build/tests/recomp/us/recomp_us_tests";
    fs::create_directories(program.parent_path());
    write_stub(program,
               "case \"$1\" in\n"
               "  *RandomLeagueRound*) end=league-round; [ \"$VELMORA_SOAK_SEED\" = 3 ] && end=fatal\n"
               "    echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=league end=$end frames=10 match-frames=5 "
               "seconds=1.00\" ;;\n"
               "  *RandomCupPlays*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=cup end=competition-over "
               "frames=10 match-frames=0 seconds=1.00\" ;;\n"
               "  *RandomSmallLeagueRound*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=small-league "
               "end=small-league-round frames=10 match-frames=5 seconds=1.00\" ;;\n"
               "  *RandomPressesFromPowerOn*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=pak-manager "
               "end=front-end frames=10 match-frames=0 seconds=1.00\" ;;\n"
               "  *RandomPressesFromTheTitlesCareerItem*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=career "
               "end=back-at-title frames=10 match-frames=0 seconds=1.00\" ;;\n"
               "  *RandomPracticeDrill*) echo \"soak-result seed=$VELMORA_SOAK_SEED "
               "set-up=practice-drill-$((VELMORA_SOAK_SEED % 4)) end=quit-to-title frames=10 match-frames=5 "
               "seconds=1.00\" ;;\n"
               "  *RandomFriendly*) echo \"soak-result seed=$VELMORA_SOAK_SEED set-up=one-player end=full-time "
               "frames=10 match-frames=5 seconds=1.00\" ;;\n"
               "esac\n"
               "[ \"${end:-}\" != fatal ]\n");
    ASSERT_EQ(run_script("soak", "--modes 2 --first 2 --jobs 2", "VELMORA_SOAK_NO_BUILD=1"), 1) << output();
    const std::string results = read_text(dir_ / "build/soak/results.txt");
    for (const std::string line :
         {"seed=2 set-up=one-player end=full-time", "seed=3 set-up=one-player end=full-time",
          "seed=2 set-up=practice-drill-2 end=quit-to-title", "seed=3 set-up=practice-drill-3 end=quit-to-title",
          "seed=2 set-up=league end=league-round", "seed=3 set-up=league end=fatal",
          "seed=2 set-up=cup end=competition-over", "seed=3 set-up=cup end=competition-over",
          "seed=2 set-up=small-league end=small-league-round", "seed=3 set-up=small-league end=small-league-round",
          "seed=2 set-up=pak-manager end=front-end", "seed=3 set-up=pak-manager end=front-end",
          "seed=2 set-up=career end=back-at-title", "seed=3 set-up=career end=back-at-title"}) {
        EXPECT_NE(results.find("soak-result " + line + " "), std::string::npos) << line << " in\n" << results;
    }
    EXPECT_NE(output().find("soak: 14 matches,"), std::string::npos) << output();
    for (const std::string end :
         {" league-round 1", " fatal 1", " full-time 2", " quit-to-title 2", " competition-over 2", " front-end 2",
          " back-at-title 2", " small-league-round 2"}) {
        EXPECT_NE(output().find(end), std::string::npos) << end << " in\n" << output();
    }
    EXPECT_NE(output().find("replay: scripts/soak --replay l3   log: "), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay l2"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay k"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay c"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay u"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay s"), std::string::npos) << output();
    EXPECT_EQ(output().find("--replay 3 "), std::string::npos) << output();
    EXPECT_EQ(run_script("soak", "--replay l3", "VELMORA_SOAK_NO_BUILD=1"), 1) << output();
    EXPECT_NE(output().find("soak-result seed=3 set-up=league end=fatal"), std::string::npos) << output();
}

// Without a display `scripts/run` says so at once and how to run without one, before it installs
// or builds anything; what needs no window, or names a display or a driver, goes on to the build.
TEST_F(BuildScripts, RunWithoutADisplaySaysSoBeforeBuilding) {
    const std::string none = "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=";
    const std::string said =
        "scripts/run: no display is set (neither DISPLAY nor WAYLAND_DISPLAY), so the window could show nowhere.\n"
        "Run it on a desktop, or under a virtual display (package xvfb): xvfb-run -a scripts/run ...\n"
        "To run without a window, name SDL's off-screen driver: SDL_VIDEODRIVER=offscreen scripts/run ...\n";
    const struct {
        std::string env, args;
        bool builds;
    } cases[] = {
        {none, "", false},
        {none, "rom.z64 --no-launcher", false},
        {"-u DISPLAY", "", false},
        {none, "--help", true},
        {none, "--version", true},
        {none + " WAYLAND_DISPLAY=wayland-0", "", true},
        {none + " SDL_VIDEODRIVER=offscreen", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env + " | " + c.args);
        fs::remove(log());
        const std::string env = c.env.rfind("-u ", 0) == 0 ? "env " + c.env + " WAYLAND_DISPLAY= SDL_VIDEODRIVER=" : c.env;
        const int status = run_script("run", c.args, env);
        if (c.builds) {
            EXPECT_EQ(status, 0) << output();
            EXPECT_NE(read_text(log()).find("velmora " + c.args), std::string::npos) << read_text(log());
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(output(), said);
            EXPECT_FALSE(fs::exists(log())) << read_text(log());
        }
    }
}

// On a machine missing every package, `scripts/run` installs those building and running need (the
// lines of scripts/deps.txt not marked "test") and `scripts/test` all of them; both name what they
// install and that root is needed before sudo asks for a password.
TEST_F(BuildScripts, RunInstallsOnlyWhatRunningNeedsAndSaysSoBeforeAskingForRoot) {
    write_stub(dir_ / "bin/dpkg-query", "exit 1\n");
    write_stub(dir_ / "bin/id", "echo 1000\n");
    write_stub(dir_ / "bin/sudo", "echo \"sudo $1 $2\"\n\"$@\"\n");
    write_stub(dir_ / "bin/apt-get", "[ \"$1\" = install ] && echo \"apt-get $*\" >>\"$STUB_LOG\"; exit 0\n");
    std::vector<std::string> run_set, all_set;
    std::istringstream deps(read_text(fs::path(VELMORA_SOURCE_DIR) / "scripts/deps.txt"));
    for (std::string line; std::getline(deps, line);) {
        std::istringstream words(line);
        std::string name, mark;
        if (!(words >> name) || name[0] == '#') continue;
        words >> mark;
        all_set.push_back(name);
        if (mark != "test") run_set.push_back(name);
    }
    ASSERT_LT(run_set.size(), all_set.size());
    const auto installed = [&] {
        const std::string text = read_text(log());
        const std::string call = "apt-get install -y -qq --no-install-recommends ";
        const size_t at = text.find(call);
        std::vector<std::string> names;
        if (at == std::string::npos) return names;
        std::istringstream words(text.substr(at + call.size(), text.find('\n', at) - at - call.size()));
        for (std::string w; words >> w;) names.push_back(w);
        return names;
    };
    struct Case {
        const char* script;
        const std::vector<std::string>& wanted;
    } cases[] = {{"run", run_set}, {"test", all_set}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(log());
        run_script(c.script, "");
        EXPECT_EQ(installed(), c.wanted) << read_text(log());
        const std::string out = output();
        const size_t named = out.find("setup: installing " + std::to_string(c.wanted.size()) + " Debian packages: ");
        const size_t root = out.find("setup: this needs root");
        EXPECT_NE(named, std::string::npos) << out;
        EXPECT_NE(root, std::string::npos) << out;
        EXPECT_LT(root, out.find("sudo apt-get update")) << out;
        EXPECT_LT(named, root) << out;
    }
}

// `cmake --install --strip`, as the README has it, puts the program and the traversal server, both
// without their debugging data, and the desktop entry and icon where a desktop finds them.
TEST(InstallRule, PutsProgramDesktopEntryAndIconInPlace) {
    support::TempDir prefix;
    const std::string cmd = std::string("cmake --install ") + VELMORA_BINARY_DIR + " --strip --prefix " +
                            prefix.path().string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"velmora", "velmora-traversal-server"}) {
        const fs::path program = prefix / "bin" / name;
        ASSERT_TRUE(fs::exists(program)) << name;
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none) << name;
        const std::string sections = std::string("readelf -S ") + program.string() + " | grep -q debug_info";
        EXPECT_NE(std::system(sections.c_str()), 0) << name << " still carries debugging data";
    }
    const std::string entry = read_text(prefix / "share/applications/velmora.desktop");
    EXPECT_NE(entry.find("\nExec=velmora %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=velmora\n"), std::string::npos) << entry;
    EXPECT_EQ(support::read_file(prefix / "share/icons/hicolor/256x256/apps/velmora.png"),
              support::read_file(fs::path(VELMORA_SOURCE_DIR) / "assets/launcher_icon.png"));
}

// The sanitized suite runs a failed test again only when its output shows the leak tracer's fault
// after every test passed; any other failure fails the suite at once, with nothing run again. The
// suite runs on a real ctest over tests that are small shell scripts, each counting its runs.
TEST(SanitizedSuite, RunsAgainOnlyTestsWhoseLeakTracerFaultedAtExit) {
    const std::map<std::string, std::string> scripts = {
        {"TracerFaultsOnce", "[ -e TracerFaultsOnce.ran ] && exit 0\n: >TracerFaultsOnce.ran\n"
                             "echo '[  PASSED  ] 1 test.'\necho 'Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0'\n"
                             "echo '==7==LeakSanitizer has encountered a fatal error.'\nexit 1\n"},
        {"TracerFaultsAlways", "echo '[  PASSED  ] 1 test.'\necho 'Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0'\n"
                               "exit 1\n"},
        {"FailsOnce", "[ -e FailsOnce.ran ] && exit 0\n: >FailsOnce.ran\necho '[  FAILED  ] Ball.Bounces'\nexit 1\n"},
        {"FailsOnceAndTracerFaults", "[ -e FailsOnceAndTracerFaults.ran ] && exit 0\n: >FailsOnceAndTracerFaults.ran\n"
                                     "echo '[  FAILED  ] Ball.Bounces'\n"
                                     "echo 'Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0'\nexit 1\n"},
        {"Passes", "echo '[  PASSED  ] 1 test.'\n"},
    };
    struct Case {
        std::vector<std::string> tests;
        int status;
        std::map<std::string, int> runs;
    } cases[] = {
        {{"TracerFaultsOnce", "Passes"}, 0, {{"TracerFaultsOnce", 2}, {"Passes", 1}}},
        {{"TracerFaultsAlways"}, 8, {{"TracerFaultsAlways", 2}}},
        {{"TracerFaultsOnce", "FailsOnce"}, 8, {{"TracerFaultsOnce", 1}, {"FailsOnce", 1}}},
        {{"FailsOnceAndTracerFaults"}, 8, {{"FailsOnceAndTracerFaults", 1}}},
    };
    for (const Case& c : cases) {
        support::TempDir dir;
        std::ofstream list(dir / "CTestTestfile.cmake");
        for (const std::string& name : c.tests) {
            std::ofstream(dir / (name + ".sh")) << "echo run >>" << name << ".runs\n" << scripts.at(name);
            list << "add_test(" << name << " \"/bin/sh\" \"" << (dir / (name + ".sh")).string() << "\")\n";
            list << "set_tests_properties(" << name << " PROPERTIES WORKING_DIRECTORY \"" << dir.path().string() << "\")\n";
        }
        list.close();
        const std::string cmd = std::string("bash -c 'source ") + VELMORA_SOURCE_DIR +
                                "/scripts/common.sh && build_dir=\"$0\" velmora_sanitized_suite' " + dir.path().string() +
                                " >" + (dir / "output.log").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        const std::string output = read_text(dir / "output.log");
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << output;
        for (const auto& [name, runs] : c.runs) {
            const std::string ran = read_text(dir / (name + ".runs"));
            EXPECT_EQ(std::count(ran.begin(), ran.end(), '\n'), runs) << name << "\n" << output;
        }
        if (c.runs.count("FailsOnce") != 0) {
            EXPECT_NE(output.find("sanitized suite: failed, not at the leak tracer's exit (nothing is run again):\n  FailsOnce\n"),
                      std::string::npos)
                << output;
        }
    }
}
