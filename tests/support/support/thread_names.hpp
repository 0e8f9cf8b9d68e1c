#pragma once
// The names of this process's threads as the kernel keeps them (15 characters at most), for tests
// that check a session or a renderer left none of its threads behind.
//
// A joined thread leaves the kernel's list of tasks a moment after the join returns: the join
// wakes when the kernel clears the thread's id, before the task is reaped. Checks that a thread
// is gone therefore look again for a bounded time before they report it still there.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace support {

inline std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    if (dir) closedir(dir);
    return names;
}

// The kernel's ids of this process's threads whose name begins with `prefix`.
inline std::vector<std::string> thread_ids_named(const char* prefix) {
    std::vector<std::string> ids;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0) ids.emplace_back(entry->d_name);
    }
    if (dir) closedir(dir);
    return ids;
}

// The processor time, in nanoseconds, that this process's threads whose name begins with `prefix`
// have had so far (the kernel's per-thread schedstat, which counts to the nanosecond). Threads
// in `besides` (ids from thread_ids_named) are left out: a test that measures its own thread
// does not count one of the same name that another part of the process keeps running.
inline uint64_t cpu_ns_of_threads_named(const char* prefix, const std::vector<std::string>& besides = {}) {
    uint64_t total = 0;
    for (const std::string& id : thread_ids_named(prefix)) {
        if (std::find(besides.begin(), besides.end(), id) != besides.end()) continue;
        std::ifstream schedstat("/proc/self/task/" + id + "/schedstat");
        uint64_t on_cpu = 0;
        if (schedstat >> on_cpu) total += on_cpu;
    }
    return total;
}

inline constexpr std::chrono::seconds thread_exit_grace{5};

// Whether a thread whose name begins with one of the prefixes is still there once ended threads
// had the grace period to leave.
inline bool any_thread_named(std::initializer_list<const char*> prefixes) {
    const auto named = [&] {
        for (const std::string& name : thread_names())
            for (const char* prefix : prefixes)
                if (name.rfind(prefix, 0) == 0) return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + thread_exit_grace;
    while (named()) {
        if (std::chrono::steady_clock::now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The number of this process's threads once it is at most `at_most`, or after the grace period.
inline size_t thread_count_settled(size_t at_most) {
    const auto deadline = std::chrono::steady_clock::now() + thread_exit_grace;
    size_t count = thread_names().size();
    while (count > at_most && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        count = thread_names().size();
    }
    return count;
}

} // namespace support
