// The developer inspector's interface layer over Dear ImGui: its context, the SDL2 platform
// backend, the Vulkan renderer backend with the render pass it draws with, the frames of the
// interface (with the gizmo library's frame), their recording into a presented frame, and the
// window's events.
//
// Frames are built on one thread (newFrame ... endFrame, the lock held in between) and drawn on
// another (draw); events arrive on a third (processEvent). All three serialise on one mutex.
#pragma once

#include "tessera/config/configuration.hpp"

#include <mutex>
#include <string>

#include <volk.h>

namespace strata {
class RenderInterface;
class RenderSwapChain;
class RenderCommandList;
class VulkanDevice;
} // namespace strata

struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace Tessera {
namespace plot {
struct Context;
}

class InspectorUI {
public:
    using GraphicsAPI = UserConfiguration::GraphicsAPI;

    InspectorUI() = default;
    ~InspectorUI();
    InspectorUI(const InspectorUI&) = delete;
    InspectorUI& operator=(const InspectorUI&) = delete;

    // The window may be null (no platform backend); the Vulkan backend is used only with the
    // Vulkan API. Backend failures print a line on standard error.
    void setup(strata::RenderInterface* renderInterface, strata::RenderSwapChain* swapChain, GraphicsAPI graphicsAPI,
               SDL_Window* window);
    void shutdown();
    // The layout file: read now, written (atomically) whenever the layout changes and at shutdown.
    void setIniFilename(const std::string& path);

    void newFrame(); // locks the interface until endFrame
    void endFrame();
    // Records the last finished interface into the command list (its Vulkan command buffer).
    void draw(strata::RenderCommandList* commandList);
    // True when the interface wants this kind of input, so the application keeps it.
    bool processEvent(const SDL_Event& event);

    VkRenderPass renderPass() const { return renderPass_; }

private:
    void saveIniSettings();
    void buildFontsWithoutBackend();

    strata::RenderInterface* renderInterface_ = nullptr;
    strata::RenderSwapChain* swapChain_ = nullptr;
    GraphicsAPI graphicsAPI_ = GraphicsAPI::Vulkan;
    SDL_Window* window_ = nullptr;
    VkDevice renderPassDevice_ = VK_NULL_HANDLE;
    VkRenderPass renderPass_ = VK_NULL_HANDLE;
    std::mutex mutex_;

    ImGuiContext* context_ = nullptr;
    plot::Context* plotContext_ = nullptr;
    VkDescriptorPool descriptorPool_ = VK_NULL_HANDLE;
    bool vulkanBackend_ = false;
    bool platformBackend_ = false;
};

} // namespace Tessera
