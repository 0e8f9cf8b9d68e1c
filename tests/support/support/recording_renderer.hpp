#pragma once
// A renderer that writes what it is asked to do into a log a test can wait on, for OS-layer and
// game tests that run the runtime's graphics path in a live session.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "solstice/callbacks.hpp"
#include "solstice/renderer.hpp"

namespace support {

class Log {
public:
    void add(const std::string& entry);
    std::vector<std::string> entries() const;
    bool wait_for_size(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool contains(const std::string& entry) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::vector<std::string> entries_;
};

// What the recording renderer answers and where it writes.
struct RendererScript {
    bool valid = true;
    int32_t setup_result = 0;
    int32_t chosen_api = 2;
    uint32_t display_framerate = 60;
    float resolution_scale = 1.0f;
    // Whether update_config takes a configuration, by its new multisampling mode.
    std::function<bool(int32_t msaa_mode)> accept_config = [](int32_t) { return true; };
    Log* log = nullptr;
    // Runs inside send_dl before it records (lets a test see what was delivered first).
    std::function<void()> before_dl;
    // Runs inside send_dl with the task, on the Gfx Thread (lets a test read the list as delivered).
    std::function<void(const solstice::OSTask*)> on_dl;
};
RendererScript& renderer_script();
// Creates a recording renderer that follows renderer_script() as it stands at creation.
decltype(solstice::renderer_callbacks_t::create_render_context) recording_renderer_factory();

} // namespace support
