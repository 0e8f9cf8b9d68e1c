/*
 * Marks the current thread as a game thread while a scope lives. Depth is counted per thread, so
 * nested scopes run the adopt hook on first entry and the release hook on last exit. Either hook
 * may be null.
 */
#include "support/game_thread.hpp"

#include <atomic>

namespace support {
namespace {

std::atomic<void (*)()> g_adopt{nullptr};
std::atomic<void (*)()> g_release{nullptr};
thread_local int t_depth = 0;

} // namespace

void set_game_thread_hooks(GameThreadHooks hooks) {
    g_adopt.store(hooks.adopt);
    g_release.store(hooks.release);
}

GameThreadScope::GameThreadScope() {
    if (t_depth++ == 0) {
        if (auto adopt = g_adopt.load()) {
            adopt();
        }
    }
}

GameThreadScope::~GameThreadScope() {
    if (--t_depth == 0) {
        if (auto release = g_release.load()) {
            release();
        }
    }
}

bool in_game_thread_scope() { return t_depth > 0; }

} // namespace support
