// The scripts in scripts/ run with cmake and ctest replaced by stubs that log their calls, so
// the test sees which folder each script configures, with which options, and what it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
        write_stub(dir_ / "bin/ctest", "echo \"ctest in $PWD\" >>\"$STUB_LOG\"\n");
    }

    // Runs scripts/<name> with the stubs first on the path; returns its exit status. What it prints
    // is in output().
    int run_script(const std::string& name, const std::string& args, const std::string& env = "") {
        const std::string cmd = env + " PATH=" + (dir_ / "bin").string() + ":$PATH STUB_LOG=" + log().string() +
                                " DISPLAY=:stub VELMORA_BUILD_DIR=" + (dir_ / "build").string() +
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
    std::string output() const { return read_text(dir_ / "output.log"); }

    support::TempDir dir_;
};

} // namespace

// A test run after `scripts/run` must rebuild the test programs, never run the old ones; and
// the program `scripts/run` starts is the one it just built. The tests then run again in a
// sanitizer build of their own.
TEST_F(BuildScripts, EachScriptBuildsWhatItRuns) {
    ASSERT_EQ(run_script("run", "--frobnicate rom.z64"), 0) << read_text(log());
    ASSERT_EQ(run_script("test", "-R Some"), 0) << read_text(log());
    const std::string b = (dir_ / "build").string(), r = (dir_ / "build-run").string();
    const std::string a = (dir_ / "build-asan").string();
    std::istringstream lines(read_text(log()));
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    ASSERT_EQ(calls.size(), 9u) << read_text(log());
    EXPECT_NE(calls[0].find("-B " + r + " "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("-DVELMORA_BUILD_TESTS=OFF"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].rfind("cmake --build " + r + " ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2], "velmora --frobnicate rom.z64");
    EXPECT_NE(calls[3].find("-B " + b + " "), std::string::npos) << calls[3];
    EXPECT_NE(calls[3].find("-DVELMORA_BUILD_TESTS=ON"), std::string::npos) << calls[3];
    EXPECT_NE(calls[3].find("-DVELMORA_WERROR=ON"), std::string::npos) << calls[3];
    EXPECT_EQ(calls[4].rfind("cmake --build " + b + " ", 0), 0u) << calls[4];
    EXPECT_EQ(calls[5], "ctest in " + b);
    EXPECT_NE(calls[6].find("-B " + a + " "), std::string::npos) << calls[6];
    EXPECT_NE(calls[6].find("-DVELMORA_ASAN=ON"), std::string::npos) << calls[6];
    EXPECT_NE(calls[6].find("-DVELMORA_BUILD_TESTS=ON"), std::string::npos) << calls[6];
    EXPECT_EQ(calls[7].rfind("cmake --build " + a + " ", 0), 0u) << calls[7];
    EXPECT_EQ(calls[8], "ctest in " + a);
}

TEST_F(BuildScripts, BenchBuildsItsOwnReleaseFolderWithTheBenchmarks) {
    ASSERT_EQ(run_script("bench", ""), 0) << read_text(log());
    const std::string configure = read_text(log()).substr(0, read_text(log()).find('\n'));
    EXPECT_NE(configure.find("-B " + (dir_ / "build-bench").string() + " "), std::string::npos) << configure;
    EXPECT_NE(configure.find("-DCMAKE_BUILD_TYPE=Release"), std::string::npos) << configure;
    EXPECT_NE(configure.find("-DVELMORA_BUILD_BENCH=ON"), std::string::npos) << configure;
}

// A build runs CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set; otherwise one per core, but no more
// than the available memory holds at 1 GB each.
TEST_F(BuildScripts, BuildJobsFollowTheSettingOrTheMemory) {
    FILE* nproc = popen("nproc", "r");
    ASSERT_NE(nproc, nullptr);
    int cores = 0;
    ASSERT_EQ(std::fscanf(nproc, "%d", &cores), 1);
    pclose(nproc);
    std::ofstream(dir_ / "meminfo") << "MemTotal:       33554432 kB\nMemAvailable:    3670016 kB\n"; // 3.5 GB
    std::ofstream(dir_ / "meminfo_low") << "MemAvailable:     524288 kB\n";
    std::ofstream(dir_ / "meminfo_big") << "MemAvailable:  1073741824 kB\n";
    struct Case {
        std::string env;
        int jobs;
    } cases[] = {
        {"CMAKE_BUILD_PARALLEL_LEVEL=3 VELMORA_MEMINFO=" + (dir_ / "meminfo_low").string(), 3},
        {"CMAKE_BUILD_PARALLEL_LEVEL=08", 8},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo").string(), std::min(cores, 3)},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_low").string(), 1},
        {"VELMORA_MEMINFO=" + (dir_ / "meminfo_big").string(), cores},
    };
    for (const Case& c : cases) {
        fs::remove(log());
        ASSERT_EQ(run_script("run", "", "env -u CMAKE_BUILD_PARALLEL_LEVEL " + c.env), 0) << read_text(log());
        const std::string text = read_text(log());
        const std::string build = "cmake --build " + (dir_ / "build-run").string() + " --parallel ";
        const size_t at = text.find(build);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(std::stoi(text.substr(at + build.size())), c.jobs) << c.env;
    }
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
