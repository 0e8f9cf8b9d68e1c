// Every failing Vulkan or allocator call is reported the same way: one line naming the call.
#pragma once

#include <volk.h>

#include <cstdio>
#include <vector>

namespace strata {

inline bool succeeded(VkResult res, const char* call) {
    if (res != VK_SUCCESS) {
        std::fprintf(stderr, "%s failed with error code 0x%X.\n", call, static_cast<unsigned>(res));
        return false;
    }
    return true;
}

// Scratch arrays kept per thread and cleared at each use keep recording free of allocations once
// their capacity has grown.
template <typename T, int Tag = 0>
std::vector<T>& scratch() {
    thread_local std::vector<T> list;
    list.clear();
    return list;
}

} // namespace strata
