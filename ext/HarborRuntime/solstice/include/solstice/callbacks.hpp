#pragma once
// The host as the OS layer sees it: plain sets of function pointers, installed by the runtime
// start before any OS-layer thread exists. A null member skips its call unless noted.
#include <cstdint>
#include <memory>
#include <string>

#include "librecomp/error.hpp"
#include "librecomp/rsp.hpp"
#include "solstice/os_task.hpp"
#include "solstice/renderer.hpp"

namespace solstice {

using WindowHandle = void*;

struct rsp_callbacks_t {
    void (*rsp_init)();
    // dmem is the SP Task Thread's data memory, kept from one task to the next as the console
    // keeps it.
    bool (*run_rsp_task)(uint8_t* rdram, recomp::RspDataMemory& dmem, const OSTask* task);
};

struct renderer_callbacks_t {
    // Mandatory: the OS layer cannot start without a renderer.
    std::unique_ptr<renderer::RendererContext> (*create_render_context)(uint8_t* rdram, WindowHandle window,
                                                                        bool developer_mode);
    std::string (*get_graphics_api_name)(int32_t api);
};

struct audio_callbacks_t {
    void (*queue_samples)(int16_t* samples, std::size_t count);
    uint32_t (*get_frames_remaining)();
    void (*set_frequency)(uint32_t rate);
};

struct ConnectedDeviceInfo {
    uint32_t device; // 0 none, 1 standard controller
    uint32_t pak;    // 0 none, 1 rumble pak, other values another pak
};

struct input_callbacks_t {
    void (*poll_input)();
    bool (*get_input)(int controller, uint16_t* buttons, float* x, float* y);
    void (*host_set_rumble)(int controller, bool on);
    ConnectedDeviceInfo (*get_connected_device_info)(int controller);
};

// Window creation and the per-frame update belong to the runtime start; the OS layer ignores them.
struct gfx_callbacks_t {
    using gfx_data_t = void*;
    gfx_data_t (*create_gfx)();
    WindowHandle (*create_window)(gfx_data_t);
    void (*update_gfx)(gfx_data_t);
};

struct events_callbacks_t {
    void (*vi_callback)();
    void (*gfx_init_callback)();
};

struct error_callbacks_t {
    recomp::ErrorMessageCallback show_error_message;
};

struct threads_callbacks_t {
    // Host name for the game thread whose record lies at thread (at most 15 characters are kept).
    std::string (*get_game_thread_name)(uint8_t* rdram, uint32_t thread);
};

struct CallbackSets {
    rsp_callbacks_t rsp{};
    renderer_callbacks_t renderer{};
    audio_callbacks_t audio{};
    input_callbacks_t input{};
    events_callbacks_t events{};
    error_callbacks_t error{};
    threads_callbacks_t threads{};
};

void set_callbacks(const rsp_callbacks_t& rsp, const renderer_callbacks_t& renderer,
                   const audio_callbacks_t& audio, const input_callbacks_t& input, const gfx_callbacks_t& gfx,
                   const events_callbacks_t& events, const error_callbacks_t& error,
                   const threads_callbacks_t& threads);

// The sets as installed; read by the OS layer's threads and by the console adapters.
const CallbackSets& callbacks();

} // namespace solstice
