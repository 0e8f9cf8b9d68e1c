// The developer inspector's life: F1 (or the application's toggle of kind 0) opens it over the
// game and closes it again, in developer mode only; while it is open it sees the window's events
// before the game does, except while a file dialog of the tools is on screen.
#pragma once

#include "tessera/config/configuration.hpp"

#include <atomic>
#include <filesystem>

#include <SDL2/SDL.h>

namespace strata {
class RenderInterface;
class RenderSwapChain;
} // namespace strata

namespace Tessera {

class PresentQueue;

struct InspectorHost {
    PresentQueue* presentQueue = nullptr; // holds the inspector and its mutex
    strata::RenderInterface* renderInterface = nullptr;
    strata::RenderSwapChain* swapChain = nullptr;
    UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    SDL_Window* window = nullptr;
    std::filesystem::path layoutPath; // the inspector layout file; empty: the layout is not kept
    std::atomic<bool>* opened = nullptr; // set when an inspector is created, for the game editor
};

// Creates the inspector when there is none, else destroys it. Outside developer mode it only
// prints why nothing happens.
void toggleDeveloperInspector(bool developerMode, const InspectorHost& host);

// True when an open inspector keeps the event for itself.
bool inspectorTakesEvent(PresentQueue& presentQueue, const SDL_Event& event);

} // namespace Tessera
