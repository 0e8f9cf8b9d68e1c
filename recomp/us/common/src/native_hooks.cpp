#include "us_common/native_hooks.hpp"

#include <mutex>

#include "solstice/threads.hpp"

namespace us {
namespace {

// Installed once before the game's threads start; read by the thread holding the processor.
native_hooks g_hooks;
std::mutex g_hooks_mutex;

native_hooks current() {
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

} // namespace

native_hooks set_native_hooks(const native_hooks& hooks) {
    std::lock_guard lock(g_hooks_mutex);
    const native_hooks previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

void call_track_overlay_load(uint8_t* rdram, recomp_context* ctx) {
    if (recomp_func_t* hook = current().track_overlay_load) {
        hook(rdram, ctx);
    }
}

void pause_self(uint8_t* rdram) {
    if (void (*hook)(uint8_t*) = current().pause_self) {
        hook(rdram);
        // An installed stand-in must not come back either; the OS layer's idle takes over if it does.
    }
    solstice::pause_self(rdram);
}

} // namespace us
