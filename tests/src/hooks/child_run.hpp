#pragma once
// Switches are read once per process, so tests of set switches run a filtered copy of this
// test program with the switches in its environment. A child test runs only when it finds
// child_marker set; the parent reads what the child printed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/rom_builder.hpp"

namespace hook_tests {

constexpr const char* child_marker = "VELMORA_HOOK_CHILD";

inline bool in_child() { return std::getenv(child_marker) != nullptr; }

// Runs the tests matching filter with environment assignments ("A=1 B=2"); returns the exit
// status and the child's standard output and error in output. The child runs every test of its
// filter, whichever shard of a sharded run its parent is.
inline int run_child(const std::string& filter, const std::string& environment, std::string& output) {
    support::TempDir dir;
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + environment + " " + child_marker + "=1 " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=" + filter + " >" + (dir / "log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "log");
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    return status;
}

} // namespace hook_tests
