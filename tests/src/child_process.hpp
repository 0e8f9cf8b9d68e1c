#pragma once
// Runs a shell command line as a child process, as a user would run the program.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace shelltest {

// Standard output and error go to `output`; returns the exit status, or -1 when the child did
// not exit normally.
inline int run_command(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) output += buf;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace shelltest
