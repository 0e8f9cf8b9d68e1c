#pragma once
// Adopts the test's thread as a game thread for a scope, so code that must run on a game thread
// (sending messages directly, holding the processor) can be called from a test.
namespace support {

// How the OS layer adopts and releases the calling thread; its tests install these once
// (e.g. from a static initialiser). With none installed the scope only marks the thread.
struct GameThreadHooks {
    void (*adopt)();
    void (*release)();
};
void set_game_thread_hooks(GameThreadHooks hooks);

class GameThreadScope {
public:
    GameThreadScope();
    ~GameThreadScope();
    GameThreadScope(const GameThreadScope&) = delete;
    GameThreadScope& operator=(const GameThreadScope&) = delete;
};

// True inside a GameThreadScope on this thread.
bool in_game_thread_scope();

} // namespace support
