/*
 * Starts SDL, opens the game window and, on each update_gfx() call, refreshes the shared aspect
 * value, matches controllers to slots and handles window and key events. create_gfx() comes before
 * create_window(), and close_window() undoes both. The window pointer and its thread's id are
 * atomics, so other threads can read them, while controller slots are touched only under the
 * slots' own mutex. Closing the window, Escape and a lost online connection all end in
 * recomp::request_exit().
 */
#include "shell/window.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "launcher/drawing.hpp"
#include "librecomp/error.hpp"
#include "librecomp/runtime.hpp"
#include "shell/host_input.hpp"
#include "shell/shell_state.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"

namespace vlm {
namespace {

constexpr int window_width = 1600;
constexpr int window_height = 900;
// Relative to 4:3 like every aspect value here: 1.75 * 1.333 is a picture about 2.33 times as wide
// as it is high.
constexpr float online_aspect = 1.7499999f;
constexpr float four_by_three = 1.3333334f;

std::atomic<SDL_Window*> g_window{nullptr};
// SDL lets only the thread that made a window use it as a message box's parent.
std::atomic<std::thread::id> g_window_thread{};
// create_gfx holds the video and controller subsystems until close_window.
std::atomic<bool> g_gfx_started{false};
// Never null, because set_message_box_presenter() puts SDL's function in place of null, so it can
// be called without a test.
std::atomic<MessageBoxPresenter> g_presenter{&SDL_ShowSimpleMessageBox};

// A link without this callback counts as connected.
bool connection_lost() {
    const OnlineInputLink& link = online_input_link();
    return link.connection_lost != nullptr && link.connection_lost();
}

// An empty slot gives -1, which no valid SDL instance id equals, so it matches no controller.
SDL_JoystickID instance_of(SDL_GameController* pad) {
    return pad != nullptr ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : -1;
}

// Takes the slot by reference to clear it together with the close; a pointer left behind would
// refer to a freed controller. The caller holds the slots' mutex.
void close_slot(SDL_GameController*& pad) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
}

// Finds lost controllers by asking SDL, without waiting for the removal event. Whichever of this
// and controller_removed() runs second finds the slot already empty.
void drop_detached_controllers() {
    ControllerSlots& slots = controller_slots();
    std::lock_guard lock(slots.mutex());
    for (int i = 0; i < ControllerSlots::count; i++) {
        if (slots.slot(i) != nullptr && !SDL_GameControllerGetAttached(slots.slot(i))) {
            close_slot(slots.slot(i));
        }
    }
}

void assign_new_controllers() {
    ControllerSlots& slots = controller_slots();
    std::lock_guard lock(slots.mutex());
    const int joysticks = SDL_NumJoysticks();
    for (int index = 0; index < joysticks; index++) {
        if (!SDL_IsGameController(index)) {
            continue;
        }
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // Without this check a controller in slot 0 would be opened again into slot 1. Instance
        // ids are compared because device indexes shift as devices come and go.
        if (id == instance_of(slots.slot(0)) || id == instance_of(slots.slot(1))) {
            continue;
        }
        // The lowest free slot wins: if player 1's controller is lost, the next new one becomes
        // player 1 and player 2 keeps theirs.
        const int free_slot = slots.slot(0) == nullptr ? 0 : slots.slot(1) == nullptr ? 1 : -1;
        if (free_slot < 0) {
            continue;
        }
        // A failed open leaves the slot free, and the next update tries again.
        if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
            slots.slot(free_slot) = pad;
            std::fprintf(stderr, "Controller %d (P%d): %s\n", free_slot + 1, free_slot + 1,
                         SDL_GameControllerName(pad) != nullptr ? SDL_GameControllerName(pad) : "");
        }
    }
}

// SDL's removal event carries an instance id, not a device index.
void controller_removed(SDL_JoystickID id) {
    ControllerSlots& slots = controller_slots();
    std::lock_guard lock(slots.mutex());
    for (int i = 0; i < ControllerSlots::count; i++) {
        if (slots.slot(i) != nullptr && instance_of(slots.slot(i)) == id) {
            close_slot(slots.slot(i));
        }
    }
}

void toggle_fullscreen() {
    solstice::renderer::GraphicsConfig config = recomp::graphics_config();
    // Any mode other than 1 counts as windowed and turns to 1. The setting changes even while
    // there is no window, and create_window() then follows it.
    config.window_mode = config.window_mode == 1 ? 0 : 1;
    if (SDL_Window* window = g_window.load()) {
        SDL_SetWindowFullscreen(window, config.window_mode == 1 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    recomp::set_graphics_config(config);
}

} // namespace

void* create_gfx() {
    // Set before the controller subsystem starts, so controllers keep reporting while another
    // window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error, "Failed to initialize SDL2: %s\n",
                                 SDL_GetError());
    }
    g_gfx_started = true;
    return nullptr;
}

// Keeps the wanted size if it fits in 90% of the area, else shrinks both sides by one factor. On
// 1366x768 the room is 1229.4x691.2, the factor is 0.768 and 1600x900 becomes 1228x691. An area of
// zero means unknown and leaves the size alone; no shrunk side drops below 1.
WindowSize fit_window_size(int want_w, int want_h, int area_w, int area_h) {
    const double room_w = area_w * 0.9, room_h = area_h * 0.9;
    if (area_w <= 0 || area_h <= 0 || (want_w <= room_w && want_h <= room_h)) {
        return {want_w, want_h};
    }
    const double scale = std::min(room_w / want_w, room_h / want_h);
    return {std::max(1, static_cast<int>(want_w * scale)), std::max(1, static_cast<int>(want_h * scale))};
}

void* create_window(void*) {
    Uint32 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE;
    if (recomp::graphics_config().window_mode == 1) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Centred on the first display, so sized for that display's usable area.
    SDL_Rect area{0, 0, 0, 0};
    // If SDL cannot tell and the area stays zero, the window gets its full wanted size.
    SDL_GetDisplayUsableBounds(0, &area);
    const WindowSize size = fit_window_size(window_width, window_height, area.w, area.h);
    SDL_Window* window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                          SDL_WINDOWPOS_CENTERED_DISPLAY(0), size.w, size.h, flags);
    if (window == nullptr) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error, "Failed to create window: %s\n",
                                 SDL_GetError());
    }
    launcher::set_window_icon(window);
    g_window_thread = std::this_thread::get_id();
    g_window = window;
    return window;
}

SDL_Window* main_window() { return g_window.load(); }

void close_window() {
    {
        // Controllers are closed first, while their subsystem still runs.
        ControllerSlots& slots = controller_slots();
        std::lock_guard lock(slots.mutex());
        for (int i = 0; i < ControllerSlots::count; i++) {
            if (slots.slot(i) != nullptr) {
                close_slot(slots.slot(i));
            }
        }
    }
    // The exchange takes the pointer away before the window dies, so main_window() stops handing
    // it out, and a second call destroys nothing.
    if (SDL_Window* window = g_window.exchange(nullptr)) {
        SDL_DestroyWindow(window);
    }
    g_window_thread = std::thread::id{};
    // Gives back the subsystems once, and only if create_gfx() had started them.
    if (g_gfx_started.exchange(false)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
}

float current_aspect_value() {
    // Fixed online whatever the window or settings, so both machines use the same value.
    if (session_is_online()) {
        return online_aspect;
    }
    SDL_Window* window = g_window.load();
    if (window == nullptr || recomp::graphics_config().aspect_mode != 1) {
        return 1.0f;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // 1600x900 gives 1.778 / 1.333 = 1.333. A 1000x1000 window gives 0.75, which the next line
    // raises to 1. The height test avoids a division by zero.
    const float aspect = h <= 0 ? 1.0f : static_cast<float>(w) / static_cast<float>(h) / four_by_three;
    return std::max(aspect, 1.0f);
}

void update_gfx(void*) {
    if (connection_lost()) {
        recomp::request_exit();
        return;
    }
    shell_settings().aspect_value.exchange(current_aspect_value());
    // Dropping comes before assigning, so a slot freed here can be filled in the same call.
    drop_detached_controllers();
    assign_new_controllers();

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: recomp::request_exit(); break;
        case SDL_KEYDOWN:
            // A held key sends repeats, and F11 would otherwise flip the window back and forth.
            if (event.key.repeat != 0) {
                break;
            }
            if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
                toggle_fullscreen();
            } else if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                recomp::request_exit();
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: controller_removed(event.cdevice.which); break;
        default: break;
        }
    }
}

void vi_callback() {
    if (auto announce = online_input_link().announce_frame) {
        announce();
    }
}

// Returns the former presenter so the caller can put it back; null restores SDL's own box.
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter) {
    return g_presenter.exchange(presenter != nullptr ? presenter : &SDL_ShowSimpleMessageBox);
}

void show_error_message(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    // The developer's line stays on standard error; the user gets a sentence.
    const char* shown = text == solstice::missing_render_factory_message ? no_renderer_sentence : text.c_str();
    // On any other thread the box has no parent. After close_window() the stored id is the empty
    // one, which matches no running thread.
    SDL_Window* parent = g_window_thread.load() == std::this_thread::get_id() ? g_window.load() : nullptr;
    g_presenter.load()(SDL_MESSAGEBOX_ERROR, window_title, shown, parent);
}

} // namespace vlm
