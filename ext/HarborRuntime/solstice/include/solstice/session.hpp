#pragma once
// One run of the OS layer. The runtime start owns it; every thread it starts (game threads
// included) has ended when it is destroyed, so emulated memory may be released afterwards and a
// new session started in the same process.
#include <cstdint>
#include <memory>

#include "solstice/callbacks.hpp"
#include "solstice/clock.hpp"
#include "solstice/renderer.hpp"

namespace solstice {

namespace detail {
struct State;
}

class Session {
public:
    // Becomes the process's active session; only one may exist at a time. The session reads the
    // graphics settings it is given (the runtime's), or keeps its own when given none.
    explicit Session(const Clock& clock = system_clock(), renderer::GraphicsSettings* graphics = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    std::unique_ptr<detail::State> state_;
};

// Called by the audio interface at OS start (sets the output rate).
void set_init_ai_hook(void (*hook)());

// On the Game Start Thread: marks it, starts the Gfx, SP Task and VI threads (a renderer that
// cannot be set up ends the program), the Timer Thread and the cleanup thread.
void os_start(uint8_t* rdram, WindowHandle window);

// Teardown, after the exit flag is set.
void post_graphics_shutdown();
void join_event_threads();
void join_cleanup_thread();

} // namespace solstice
