#include "shell/video_driver.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlm {
namespace {

constexpr Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

bool draws_nowhere(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// SDL_VIDEODRIVER may list several drivers separated by commas.
bool named(const char* driver, const char* requested) {
    if (requested == nullptr) {
        return false;
    }
    const size_t n = std::strlen(driver);
    for (const char* p = requested; *p != 0;) {
        const char* end = std::strchr(p, ',');
        const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == n && SDL_strncasecmp(p, driver, n) == 0) {
            return true;
        }
        p += len + (end != nullptr ? 1 : 0);
    }
    return false;
}

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

// The displays the environment names ("DISPLAY=:1 or WAYLAND_DISPLAY=wayland-0"); empty when
// neither variable is set.
std::string named_displays() {
    std::string text;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (set(name)) {
            text += (text.empty() ? "" : " or ") + std::string(name) + "=" + std::getenv(name);
        }
    }
    return text;
}

// The Wayland library looks for a display name that is not a path in XDG_RUNTIME_DIR, and
// without an absolute one there it complains on standard error before it gives up.
bool wayland_reachable() {
    if (!set("WAYLAND_DISPLAY")) {
        return false;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::getenv("WAYLAND_DISPLAY")[0] == '/' || (runtime != nullptr && runtime[0] == '/');
}

std::string wayland_unreachable_reason() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY") + " is looked for in XDG_RUNTIME_DIR, which " +
           (runtime == nullptr || runtime[0] == 0 ? std::string("is not set")
                                                  : "is " + std::string(runtime) + ", not an absolute path");
}

std::string display_advice(const std::string& displays) {
    // A variable that is set but names no running server needs another answer than one unset.
    return displays.empty() ? "Set DISPLAY or WAYLAND_DISPLAY"
                            : "No display could be opened at " + displays + ": start its server or name a running one";
}

} // namespace

std::string invisible_driver_message(const char* driver, const char* requested, const std::string& displays) {
    if (driver == nullptr || !draws_nowhere(driver) || named(driver, requested)) {
        return {};
    }
    return std::string("no display to show the window on (only SDL's \"") + driver + "\" video driver is available). " +
           display_advice(displays) + ", or set SDL_VIDEODRIVER=" + driver + " to run without a visible window.";
}

bool display_named() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER"); }

bool init_visible_video(const char* who) {
    // Decided before SDL starts, so that the program's own message comes first rather than the
    // warnings SDL's drivers print while they look for a display that is not there.
    if (!display_named()) {
        std::fprintf(stderr,
                     "%s: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Set one, "
                     "or name a video driver in SDL_VIDEODRIVER.\n",
                     who);
        return false;
    }
    // SDL tries each driver it has, and the Wayland library, asked to reach a display it cannot,
    // prints a complaint of its own (about XDG_RUNTIME_DIR) before the program's message. So only
    // the displays the environment can reach are tried: X when DISPLAY is set, Wayland when
    // WAYLAND_DISPLAY is set and names a socket that can be found. A driver the user names in
    // SDL_VIDEODRIVER still comes first.
    const char* hint = nullptr;
    if (!set("SDL_VIDEODRIVER") && !wayland_reachable()) {
        if (!set("DISPLAY")) {
            std::fprintf(stderr, "%s: no display to show the window on: %s. Set it, or set DISPLAY, or name a video "
                                 "driver in SDL_VIDEODRIVER.\n",
                         who, wayland_unreachable_reason().c_str());
            return false;
        }
        hint = "x11";
    }
    if (hint != nullptr) {
        // Over an empty SDL_VIDEODRIVER too, which SDL would read as "try every driver".
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, hint, SDL_HINT_OVERRIDE);
    }
    const int started = SDL_InitSubSystem(subsystems);
    if (hint != nullptr) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (started != 0) {
        std::fprintf(stderr, "%s: SDL init failed: %s\n", who, SDL_GetError());
        const std::string not_tried =
            set("WAYLAND_DISPLAY") && !wayland_reachable() ? " (" + wayland_unreachable_reason() + ")" : "";
        std::fprintf(stderr, "%s: no display to show the window on. %s%s.\n", who,
                     display_advice(named_displays()).c_str(), not_tried.c_str());
        return false;
    }
    const std::string message =
        invisible_driver_message(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"), named_displays());
    if (!message.empty()) {
        std::fprintf(stderr, "%s: %s\n", who, message.c_str());
        SDL_QuitSubSystem(subsystems);
        return false;
    }
    return true;
}

void quit_visible_video() { SDL_QuitSubSystem(subsystems); }

} // namespace vlm
