#pragma once
// The window, the per-frame pump on the main thread (controller hot-plug, quit, Escape, F11)
// and the error box.
#include <SDL2/SDL.h>

#include <string>

namespace vlm {

constexpr const char* window_title = "Orvell Velmora - v1.6";

// The graphics callback set and the events and error callbacks of the start record.
void* create_gfx();
// Returns the SDL window as the runtime's opaque window handle.
void* create_window(void* gfx_data);
void update_gfx(void* gfx_data);
void vi_callback();
// Prints the text and shows it in an error box; the box shows `no_renderer_sentence` instead of
// the OS layer's missing-renderer line.
void show_error_message(const std::string& text);
inline constexpr const char* no_renderer_sentence = "This build cannot draw the game yet.";

// The game window's size on a display whose usable area is area_w x area_h: the wanted size,
// or the largest size of its shape within nine tenths of the area (room for the frame).
struct WindowSize {
    int w, h;
};
WindowSize fit_window_size(int want_w, int want_h, int area_w, int area_h);

// The window create_window made, or null.
SDL_Window* main_window();

// Ends what create_gfx and create_window began, once the runtime has returned: the controllers
// the pump opened are closed, the window goes, and the video and controller subsystems are
// released, so that the launcher and a later start find SDL as the program found it.
void close_window();

// The aspect value for the current session and window (at least 1).
float current_aspect_value();

// How the error box is shown; tests replace it (a real box waits for a click).
using MessageBoxPresenter = int (*)(Uint32 flags, const char* title, const char* text, SDL_Window* parent);
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter);

} // namespace vlm
