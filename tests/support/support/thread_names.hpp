#pragma once
// The names of this process's threads as the kernel keeps them (15 characters at most), for tests
// that check a session or a renderer left none of its threads behind.
#include <dirent.h>

#include <fstream>
#include <string>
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

// Whether any thread's name begins with one of the prefixes.
inline bool any_thread_named(std::initializer_list<const char*> prefixes) {
    for (const std::string& name : thread_names())
        for (const char* prefix : prefixes)
            if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace support
