/*
 * Stands in for the real renderer: its answers come from a shared script, and calls that matter to
 * a test are written as text to the script's Log. A test fills in renderer_script() first, then
 * passes recording_renderer_factory() to the runtime, which creates the renderer. The Log is
 * guarded by a mutex, so one thread can wait for entries that another adds.
 */
#include "support/recording_renderer.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "solstice/graphics.hpp"

namespace support {

void Log::add(const std::string& entry) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    // Notified after the lock is released, so a woken waiter need not block on it again.
    cv_.notify_all();
}

std::vector<std::string> Log::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool Log::wait_for_size(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate copes with spurious wakeups and with entries added before the wait; false
    // means the timeout passed with fewer than `n`.
    return cv_.wait_for(lock, timeout, [&] { return entries_.size() >= n; });
}

bool Log::contains(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

namespace {

class RecordingRenderer final : public solstice::renderer::RendererContext {
public:
    // The script is copied here, so later changes to renderer_script() reach only renderers
    // created afterwards. The Log is held by pointer and must outlive this object.
    RecordingRenderer() : script_(renderer_script()) {}
    bool valid() override { return script_.valid; }
    int32_t get_setup_result() override { return script_.setup_result; }
    int32_t get_chosen_api() override { return script_.chosen_api; }
    bool update_config(const solstice::renderer::GraphicsConfig& old_config,
                       const solstice::renderer::GraphicsConfig& new_config) override {
        record("config " + std::to_string(old_config.msaa_mode) + "->" + std::to_string(new_config.msaa_mode));
        return script_.accept_config(new_config.msaa_mode);
    }
    void enable_instant_present() override { record("instant"); }
    void send_dl(const solstice::OSTask* task) override {
        if (script_.before_dl) {
            script_.before_dl();
        }
        if (script_.on_dl) {
            script_.on_dl(task);
        }
        char text[32];
        std::snprintf(text, sizeof text, "dl %08X", task->data_ptr);
        // Recorded after both hooks, so a test that sees this entry knows on_dl has finished with
        // the task.
        record(text);
    }
    void send_dummy_workload(uint32_t framebuffer) override {
        char text[32];
        std::snprintf(text, sizeof text, "dummy %08X", framebuffer);
        record(text);
    }
    void update_screen() override {
        const solstice::ViRegisters* r = solstice::get_vi_registers();
        char text[32];
        // The longest text here, "screen " and two eight-digit words with a space, takes 24
        // characters and fits with its terminator.
        std::snprintf(text, sizeof text, "screen %08X %08X", r->status, r->origin);
        record(text);
    }
    void shutdown() override { record("shutdown"); }
    uint32_t get_display_framerate() override { return script_.display_framerate; }
    float get_resolution_scale() override { return script_.resolution_scale; }

private:
    void record(const std::string& what) {
        if (script_.log != nullptr) {
            script_.log->add(what);
        }
    }
    RendererScript script_;
};

std::unique_ptr<solstice::renderer::RendererContext> create_recording_renderer(uint8_t*, solstice::WindowHandle,
                                                                               bool) {
    return std::make_unique<RecordingRenderer>();
}

} // namespace

RendererScript& renderer_script() {
    // One script for the whole program: settings stay from one test to the next until overwritten.
    static RendererScript script;
    return script;
}

decltype(solstice::renderer_callbacks_t::create_render_context) recording_renderer_factory() {
    return create_recording_renderer;
}

} // namespace support
