/*
 * Creates or adopts the SDL window the renderer draws to, follows its display rate and position,
 * and puts an event filter in front of the one SDL had. createWindow() or attachWindow() has to
 * come first, since the other methods use the handle and listener they set. An event goes to the
 * listener first and, if it is not taken, to the earlier filter.
 */
#include "tessera/app/application_window.hpp"

#include <cstdio>

#include <SDL2/SDL_syswm.h>

namespace Tessera {

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;

} // namespace

ApplicationWindow::~ApplicationWindow() {
    // SDL would keep calling the filter with this object as its data after it is gone.
    SDL_EventFilter current = nullptr;
    void* currentUserdata = nullptr;
    // The earlier filter is put back only while this object's filter is still the current one; a
    // filter someone else set later stays.
    if (filterInstalled && SDL_GetEventFilter(&current, &currentUserdata) == SDL_TRUE &&
        current == &ApplicationWindow::filterCallback && currentUserdata == this) {
        SDL_SetEventFilter(previousFilter, previousFilterUserdata);
    }
}

// The first two failures return before the listener is set, so no event filter is installed after
// them.
void ApplicationWindow::createWindow(const char* title, Listener* windowListener) {
    if (SDL_VideoInit(nullptr) != 0) {
        std::printf("Failed to init SDL2 video: %s\n", SDL_GetError());
        return;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        std::printf("Failed to get SDL2 desktop display mode: %s\n", SDL_GetError());
        return;
    }
    // Centred on the first display: a 1920x1080 desktop gives position 320, 180.
    toolsWindow = SDL_CreateWindow(title, (desktop.w - windowWidth) / 2, (desktop.h - windowHeight) / 2, windowWidth,
                                   windowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(toolsWindow, &info);
    listener = windowListener;
    windowHandle = toolsWindow;
    adoptFirstWindowForTools();
}

void ApplicationWindow::attachWindow(SDL_Window* window, Listener* windowListener) {
    listener = windowListener;
    windowHandle = window;
    toolsWindow = window;
    adoptFirstWindowForTools();
}

// Fills toolsWindow only when it is still null. SDL numbers windows from 1, so id 1 is the first
// one created.
void ApplicationWindow::adoptFirstWindowForTools() {
    if (listener != nullptr && listener->wantsEventFilter() && toolsWindow == nullptr &&
        SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        toolsWindow = SDL_GetWindowFromID(1);
    }
}

void ApplicationWindow::setFullscreen(bool on) {
    if (on == fullscreen) {
        return;
    }
    SDL_SetWindowFullscreen(windowHandle, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullscreen = on;
}

// On an error the last known rate stays.
void ApplicationWindow::refreshDisplayRate() {
    int display = SDL_GetWindowDisplayIndex(windowHandle);
    if (display < 0) {
        std::fprintf(stderr, "SDL_GetWindowDisplayIndex failed. Error: %s.\n", SDL_GetError());
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        std::fprintf(stderr, "SDL_GetCurrentDisplayMode failed. Error: %s.\n", SDL_GetError());
        return;
    }
    refreshRate = static_cast<uint32_t>(mode.refresh_rate);
}

// Stores the new position as it compares, so a move is reported once and a second caller would
// miss it.
bool ApplicationWindow::pollPositionChange() {
    int x = INT32_MAX;
    int y = INT32_MAX;
    SDL_GetWindowPosition(windowHandle, &x, &y);
    if (x == lastPositionX && y == lastPositionY) {
        return false;
    }
    lastPositionX = x;
    lastPositionY = y;
    return true;
}

void ApplicationWindow::ensureEventFilter() {
    // Installing twice would save this callback as its own predecessor, and filterCallback() would
    // then call itself without end.
    if (listener == nullptr || !listener->wantsEventFilter() || filterInstalled || toolsWindow == nullptr) {
        return;
    }
    if (SDL_GetEventFilter(&previousFilter, &previousFilterUserdata) != SDL_TRUE) {
        previousFilter = nullptr;
        previousFilterUserdata = nullptr;
    }
    SDL_SetEventFilter(&ApplicationWindow::filterCallback, this);
    filterInstalled = true;
}

// SDL drops an event on 0 and keeps it on 1. SDL may call this from another thread.
int ApplicationWindow::filterCallback(void* userdata, SDL_Event* event) {
    auto* window = static_cast<ApplicationWindow*>(userdata);
    if (window->listener->filterEvent(event)) {
        return 0;
    }
    if (window->previousFilter != nullptr) {
        return window->previousFilter(window->previousFilterUserdata, event);
    }
    return 1;
}

} // namespace Tessera
