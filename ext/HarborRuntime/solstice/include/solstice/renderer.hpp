#pragma once
// What the OS layer needs of a renderer, and the graphics settings the shell hands it.
#include <cstdint>
#include <mutex>

#include "solstice/os_task.hpp"

namespace solstice::renderer {

class GraphicsConfig {
public:
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;
    int32_t resolution_mode = 0;  // 0 original, 1 twice original, 2 automatic
    int32_t window_mode = 0;      // 0 windowed, 1 fullscreen (desktop)
    int32_t hud_ratio_mode = 0;   // 0 original, 1 16:9, 2 expand
    int32_t graphics_api = 0;     // 0 automatic, 1 D3D12, 2 Vulkan, 3 Metal
    int32_t aspect_mode = 0;      // 0 original, 1 expand
    int32_t msaa_mode = 0;        // 0 none, 1 2x, 2 4x, 3 8x
    int32_t refresh_rate_mode = 0;
    int32_t high_precision_framebuffer = 0;
    int32_t manual_refresh_rate = 60;
    int32_t downsampling = 1;

    friend bool operator==(const GraphicsConfig&, const GraphicsConfig&) = default;
};

// The settings in force, read and replaced whole from any thread. The runtime owns one and hands
// it to each session it starts.
class GraphicsSettings {
public:
    GraphicsConfig get() const {
        std::lock_guard lock(mutex_);
        return config_;
    }
    void set(const GraphicsConfig& config) {
        std::lock_guard lock(mutex_);
        config_ = config;
    }

private:
    mutable std::mutex mutex_;
    GraphicsConfig config_;
};

// Set-up results a renderer reports; anything but success leaves the context invalid.
enum SetupResult : int32_t {
    setup_success = 0,
    setup_dynamic_libraries_not_found = 1,
    setup_invalid_graphics_api = 2,
    setup_graphics_api_not_found = 3,
    setup_graphics_device_not_found = 4,
};

// Driven only from the Gfx Thread, which creates it, feeds it and shuts it down.
class RendererContext {
public:
    virtual ~RendererContext() = default;
    virtual bool valid() = 0;
    virtual int32_t get_setup_result() = 0;
    virtual int32_t get_chosen_api() = 0;
    // True when the new configuration was taken.
    virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    virtual void enable_instant_present() = 0;
    virtual void send_dl(const OSTask* task) = 0;
    virtual void send_dummy_workload(uint32_t framebuffer) = 0;
    virtual void update_screen() = 0;
    virtual void shutdown() = 0;
    virtual uint32_t get_display_framerate() = 0;
    virtual float get_resolution_scale() = 0;
};

} // namespace solstice::renderer
