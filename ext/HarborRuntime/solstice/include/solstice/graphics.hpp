#pragma once
// The coprocessor stand-ins: the Gfx Thread (renderer) and the SP Task Thread (audio tasks).
#include <cstddef>
#include <cstdint>
#include <string>

#include "solstice/os_task.hpp"
#include "solstice/renderer.hpp"

namespace solstice {

// Routes a task the game starts: graphics to the Gfx Thread, anything else to the SP Task Thread.
void osSpTaskStartGo(uint8_t* rdram, uint32_t task);

std::string get_graphics_api_name(int32_t api);

// Shown through the error callback when a session needs a renderer and none was given; the
// shell may put a sentence for the user in its place.
inline constexpr const char* missing_render_factory_message =
    "[Error] The mandatory render callback `create_render_context` was not registered";

// The active session's graphics settings (the defaults without a session); a change is also
// handed to the running Gfx Thread. Setting them without a session does nothing: the runtime's
// settings (recomp::set_graphics_config) are what a session starts with.
void set_graphics_config(const renderer::GraphicsConfig& config);
renderer::GraphicsConfig get_graphics_config();
// Tells the running Gfx Thread that the settings it was handed changed.
void graphics_config_changed();

uint32_t get_display_framerate();
float get_resolution_scale();
// By the configuration's refresh-rate mode: 1 display rate, 2 manual rate, else the rate given.
uint32_t get_target_framerate(uint32_t original);

// The snapshot the renderer reads; stable for the session's lifetime.
const ViRegisters* get_vi_registers();

// Holds a message until the Gfx Thread reaches stage (0, 1, 2) of the display list.
void add_deferred_message(uint32_t mq, uint32_t msg, uint32_t display_list, uint32_t stage);
// How many held messages wait for their display list's stage.
size_t pending_deferred_messages();

} // namespace solstice
