#pragma once
// Whether SDL can show a window the user will see. Without a display SDL falls back to its
// off-screen driver, where the program would run invisible, so that counts as no display
// unless the user asked for it by name.
#include <string>

namespace vlm {

// Whether the environment names somewhere to show windows: DISPLAY, WAYLAND_DISPLAY or a driver
// in SDL_VIDEODRIVER (set and not empty).
bool display_named();

// Initialises SDL's video (and game-controller) subsystem for `who` ("Launcher", "Game").
// False, with a message on standard error and the subsystems shut again, when no visible
// display is available.
bool init_visible_video(const char* who);
// Shuts what a successful init_visible_video started.
void quit_visible_video();

// The sentence for a driver that draws nowhere; empty when `driver` shows windows or the
// user named it in SDL_VIDEODRIVER. `displays`: the displays DISPLAY and WAYLAND_DISPLAY name
// ("DISPLAY=:1"), none of which could be opened; empty when neither is set.
std::string invisible_driver_message(const char* driver, const char* requested, const std::string& displays = {});

} // namespace vlm
