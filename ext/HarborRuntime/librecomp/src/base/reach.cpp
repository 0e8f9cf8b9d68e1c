#include "librecomp/reach.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "librecomp/functions.hpp"

namespace recomp::reach {

#if defined(VELMORA_REACH_CENSUS)
namespace {

using Key = std::pair<uint32_t, recomp_func_t*>;

struct Census {
    std::mutex lock;
    std::set<Key> reached;
};

Census& census() {
    static Census c;
    return c;
}

// The function last noted at each mirrored address: a routine called again, in the slot it was
// noted in, costs one load; an overlay that takes the slot over is noted at its own first call.
std::atomic<recomp_func_t*> noted_flat[detail::flat_entries];

// Addresses outside the mirror keep a small cache per thread in front of the shared set, so no
// two threads race on one entry of it.
struct CacheSlot {
    uint32_t vram = 0;
    recomp_func_t* func = nullptr;
};
constexpr uint32_t cache_slots = 1024;
struct UnmirroredCache {
    CacheSlot slots[cache_slots]{};
    uint32_t generation = 0;
};
// On the heap: a thread's static TLS is carved from its stack, and some threads the libraries
// start have stacks too small for 16 KiB more (under the address sanitizer such a thread died at
// its start).
thread_local std::unique_ptr<UnmirroredCache> unmirrored_cache;
// Bumped by forget, so that every thread's cache is taken as empty afterwards.
std::atomic<uint32_t> generation{0};

void remember(uint32_t vram, recomp_func_t* func) {
    Census& c = census();
    const std::lock_guard guard(c.lock);
    c.reached.emplace(vram, func);
}

} // namespace
#endif

std::vector<ReachedRoutine> reached() {
    std::vector<ReachedRoutine> out;
#if defined(VELMORA_REACH_CENSUS)
    Census& c = census();
    const std::lock_guard guard(c.lock);
    for (const auto& [vram, func] : c.reached) {
        out.push_back({vram, func});
    }
#endif
    return out;
}

void forget() {
#if defined(VELMORA_REACH_CENSUS)
    Census& c = census();
    const std::lock_guard guard(c.lock);
    for (const auto& [vram, func] : c.reached) {
        const uint32_t i = detail::flat_index(vram);
        if (i < detail::flat_entries) {
            noted_flat[i].store(nullptr, std::memory_order_relaxed);
        }
    }
    c.reached.clear();
    generation.fetch_add(1, std::memory_order_relaxed);
#endif
}

} // namespace recomp::reach

#if defined(VELMORA_REACH_CENSUS)
namespace recomp::detail {

void note_reached(uint32_t vram, recomp_func_t* func) {
    using namespace recomp::reach;
    const uint32_t i = flat_index(vram);
    if (i < flat_entries) {
        if (noted_flat[i].load(std::memory_order_relaxed) != func) [[unlikely]] {
            remember(vram, func);
            noted_flat[i].store(func, std::memory_order_relaxed);
        }
        return;
    }
    const uint32_t now = generation.load(std::memory_order_relaxed);
    if (!unmirrored_cache) [[unlikely]] {
        unmirrored_cache = std::make_unique<UnmirroredCache>();
    }
    UnmirroredCache& cache = *unmirrored_cache;
    if (cache.generation != now) [[unlikely]] {
        std::fill(std::begin(cache.slots), std::end(cache.slots), CacheSlot{});
        cache.generation = now;
    }
    CacheSlot& slot = cache.slots[(vram >> 2) % cache_slots];
    if (slot.vram != vram || slot.func != func) [[unlikely]] {
        remember(vram, func);
        slot = {vram, func};
    }
}

} // namespace recomp::detail
#endif
