#include "librecomp/game_hooks.hpp"

#include <array>
#include <atomic>

namespace recomp {
namespace {

// Read on every hooked call from game threads; written by the shell before they run.
std::array<std::atomic<recomp_func_t*>, static_cast<size_t>(GameHook::count)> g_hooks{};

} // namespace

void set_game_hook(GameHook hook, recomp_func_t* function) {
    g_hooks.at(static_cast<size_t>(hook)).store(function, std::memory_order_release);
}

recomp_func_t* game_hook(GameHook hook) {
    return g_hooks.at(static_cast<size_t>(hook)).load(std::memory_order_acquire);
}

} // namespace recomp
