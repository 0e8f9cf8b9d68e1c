#pragma once
// The SDL window the renderer draws into: the host's own, or one made here. In developer mode it
// puts an event filter in front of the one already installed, so the developer keys and the
// inspector see input before the game does.
#include <cstdint>

#include <SDL2/SDL.h>

namespace Tessera {

class ApplicationWindow {
public:
    class Listener {
    public:
        virtual bool wantsEventFilter() = 0;
        // True when the listener consumed the event.
        virtual bool filterEvent(SDL_Event* event) = 0;

    protected:
        ~Listener() = default;
    };

    ApplicationWindow() = default;
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;
    // Takes the filter out again (the SDL window itself is left to its owner or the process's end).
    ~ApplicationWindow();

    // A 1280 x 720 window centred on the desktop; the handle stays null when SDL cannot make one.
    void createWindow(const char* title, Listener* listener);
    void attachWindow(SDL_Window* window, Listener* listener);
    void setFullscreen(bool fullscreen);
    void refreshDisplayRate();
    uint32_t displayRate() const { return refreshRate; }
    // True the first time and whenever the window has moved since the last call.
    bool pollPositionChange();
    void ensureEventFilter();
    static int filterCallback(void* userdata, SDL_Event* event);

    SDL_Window* windowHandle = nullptr;
    Listener* listener = nullptr;
    uint32_t refreshRate = 0; // Hz, 0 until read
    bool fullscreen = false;
    // No window position takes this value, so the first poll always reports a change.
    int32_t lastPositionX = INT32_MAX;
    int32_t lastPositionY = INT32_MAX;
    // The window whose events the developer tools see.
    SDL_Window* toolsWindow = nullptr;
    SDL_EventFilter previousFilter = nullptr;
    void* previousFilterUserdata = nullptr;
    bool filterInstalled = false;

private:
    void adoptFirstWindowForTools();
};

} // namespace Tessera
