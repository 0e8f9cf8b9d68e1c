/*
 * Gives tests a game controller made of SDL's virtual joystick: building a VirtualPad plugs it in,
 * button() and axis() drive it, and unplug() or the destructor takes it out. The pad keeps its own
 * joystick handle, and code under test sees it as an ordinary device.
 */
#pragma once
// SDL virtual game controllers for tests: plugged in, driven and pulled out by the test.
#include <SDL2/SDL.h>

#include <stdexcept>

namespace shelltest {

// Game-controller subsystem for the test program; left running (SDL cannot restart cleanly
// while virtual devices exist).
inline void init_controllers() {
    // A function-local static runs this once. A failure is remembered, so later calls throw again
    // without another try.
    static const bool ok = [] {
        // Test windows may lack the focus, and SDL would then drop joystick input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
    }();
    if (!ok) {
        throw std::runtime_error(SDL_GetError());
    }
}

class VirtualPad {
public:
    VirtualPad() {
        init_controllers();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Full counts let the SDL controller enum values serve directly as indexes.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            throw std::runtime_error(SDL_GetError());
        }
        // Device indexes shift as pads come and go; the instance ID does not.
        instance_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    SDL_JoystickID instance() const { return instance_; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        // SDL applies a virtual value only at the next update.
        SDL_JoystickUpdate();
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick_, a, v);
        SDL_JoystickUpdate();
    }
    void unplug() {
        // Makes a second call, such as the destructor's, harmless.
        if (joystick_ == nullptr) {
            return;
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        // Detaching needs the current index, found again by instance ID.
        for (int i = 0; i < SDL_NumJoysticks(); i++) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickUpdate();
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

} // namespace shelltest
