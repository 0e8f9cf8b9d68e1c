/*
 * Hosts the inspector's Dear ImGui context: it starts the SDL and Vulkan backends, brackets each
 * frame, records the finished frame into a command list, passes events on, and loads and saves the
 * window layout. setup comes first and shutdown undoes it. newFrame takes mutex_ and endFrame
 * releases it, so the interface built between them cannot overlap a draw or an event on another
 * thread. ImGui's current context is global state, so the methods that take the lock make context_
 * current before using it. Either backend may be absent, and platformBackend_ and vulkanBackend_
 * record which ones started.
 */
#include "tessera/tools/inspector_ui.hpp"
#include "tessera/tools/plot_context.hpp"

#include "atomic_files/atomic_file.hpp"
#include "gizmo/context.hpp"
#include "regular_files/regular_file.hpp"
#include "gizmo/primitives.hpp"
#include "strata/vulkan.hpp"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_vulkan.h>

#include <cstdio>

// The routed backend's Vulkan calls jump through this table (see route_vulkan_backend.py).
extern "C" {
// The three go together: slot i of the table receives the function called names[i], for every i
// below the count.
extern const char* const tessera_imgui_vulkan_names[];
extern const std::size_t tessera_imgui_vulkan_count;
extern void* tessera_imgui_vulkan_table[];
}

namespace Tessera {

namespace {

// Dear ImGui keeps a pointer to the layout file's name for the context's whole life.
std::string iniFilename;

// A layout of a few hundred windows stays far below this.
constexpr uint64_t maxLayoutFileSize = uint64_t(1) << 20;

// Serves as both the number of sets and the number of image descriptors in the pool, which allows
// one image per set.
constexpr uint32_t fontSamplerCount = 8;

// Only logs the code; execution goes on, so callers still have to look at the handle they got.
void reportBackendResult(VkResult result) {
    if (result != VK_SUCCESS) {
        std::fprintf(stderr, "ImGui Vulkan Backend failed with error code 0x%X.\n", unsigned(result));
    }
}

// The loader's instance-level lookup, for the backend's functions.
PFN_vkVoidFunction lookUpFunction(const char* name, void* instance) {
    return vkGetInstanceProcAddr(static_cast<VkInstance>(instance), name);
}

// Fills the jump table, which has to happen before any backend function that calls Vulkan. A
// missing function does not stop the loop, so one run names all that are absent; the backend's own
// loading is then skipped and the result is false.
bool loadBackendFunctions(VkInstance instance) {
    bool complete = true;
    for (size_t i = 0; i < tessera_imgui_vulkan_count; ++i) {
        PFN_vkVoidFunction function = lookUpFunction(tessera_imgui_vulkan_names[i], instance);
        tessera_imgui_vulkan_table[i] = reinterpret_cast<void*>(function);
        if (function == nullptr) {
            std::fprintf(stderr, "ImGui Vulkan Backend: the driver has no %s.\n", tessera_imgui_vulkan_names[i]);
            complete = false;
        }
    }
    return complete && ImGui_ImplVulkan_LoadFunctions(lookUpFunction, instance);
}

VkDescriptorPool createFontDescriptorPool(VkDevice device) {
    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, fontSamplerCount};
    VkDescriptorPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // Without this flag, sets could not be returned one by one with vkFreeDescriptorSets.
    info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    info.maxSets = fontSamplerCount;
    info.poolSizeCount = 1;
    info.pPoolSizes = &size;
    // Stays null if creation fails, which shutdown reads as nothing to destroy.
    VkDescriptorPool pool = VK_NULL_HANDLE;
    reportBackendResult(vkCreateDescriptorPool(device, &info, nullptr, &pool));
    return pool;
}

// The font atlas goes to the GPU once, through a list on the swap chain's queue.
void uploadFonts(strata::VulkanCommandQueue* queue) {
    std::unique_ptr<strata::RenderCommandList> list = queue->createCommandList(queue->type);
    std::unique_ptr<strata::RenderCommandFence> fence = queue->device->createCommandFence();
    list->begin();
    ImGui_ImplVulkan_CreateFontsTexture(static_cast<strata::VulkanCommandList*>(list.get())->vk);
    list->end();
    const strata::RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // The GPU reads the upload buffer while the list runs, so the wait must come before the upload
    // objects, the list and the fence are destroyed.
    queue->waitForCommandFence(fence.get());
    ImGui_ImplVulkan_DestroyFontUploadObjects();
}

void waitForQueue(strata::VulkanCommandQueue* queue) {
    // Vulkan requires access to a queue to be synchronised by the application, and waiting for it
    // to go idle counts as access.
    std::lock_guard lock(*queue->queue->mutex);
    vkQueueWaitIdle(queue->queue->vk);
}

} // namespace

InspectorUI::~InspectorUI() { shutdown(); }

// Starts whatever it can. Each early return in the Vulkan part goes through
// buildFontsWithoutBackend, so frames can still be built after a failure, though draw then does
// nothing.
void InspectorUI::setup(strata::RenderInterface* renderInterface, strata::RenderSwapChain* swapChain,
                        GraphicsAPI graphicsAPI, SDL_Window* window) {
    renderInterface_ = renderInterface;
    swapChain_ = swapChain;
    graphicsAPI_ = graphicsAPI;
    window_ = window;
    renderPass_ = VK_NULL_HANDLE;
    renderPassDevice_ = VK_NULL_HANDLE;

    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    // The plot context stores the ImGui context that is current at this moment, so this must
    // follow SetCurrentContext.
    plotContext_ = plot::createContext();
    // The layout is written from memory, atomically, by this layer.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();

    // Without a window there is no platform backend, and processEvent then claims no events.
    if (window_ != nullptr) platformBackend_ = ImGui_ImplSDL2_InitForVulkan(window_);

    if (graphicsAPI_ == GraphicsAPI::Vulkan) {
        auto* vulkanInterface = static_cast<strata::VulkanInterface*>(renderInterface_);
        auto* vulkanSwapChain = static_cast<strata::VulkanSwapChain*>(swapChain_);
        strata::VulkanCommandQueue* queue = vulkanSwapChain->commandQueue;
        strata::VulkanDevice* device = queue->device;
        if (!loadBackendFunctions(vulkanInterface->instance)) return buildFontsWithoutBackend();

        const VkFormat format = vulkanSwapChain->pickedSurfaceFormat.format;
        // One colour attachment in the swap chain's format, no depth and one sample. The backend
        // builds its pipeline for this pass, so the pass that draw records into has to be
        // compatible with it.
        renderPass_ = strata::createRenderPass(device, &format, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
        if (renderPass_ == VK_NULL_HANDLE) return buildFontsWithoutBackend();
        // Kept because shutdown needs the device to destroy both the descriptor pool and the
        // render pass.
        renderPassDevice_ = device->vk;
        descriptorPool_ = createFontDescriptorPool(device->vk);

        ImGui_ImplVulkan_InitInfo info{};
        info.Instance = vulkanInterface->instance;
        info.PhysicalDevice = device->physicalDevice;
        info.Device = device->vk;
        info.QueueFamily = queue->familyIndex;
        info.Queue = queue->queue->vk;
        info.DescriptorPool = descriptorPool_;
        info.MinImageCount = 2;
        info.ImageCount = 2;
        info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
        info.CheckVkResultFn = reportBackendResult;
        vulkanBackend_ = ImGui_ImplVulkan_Init(&info, renderPass_);
        if (vulkanBackend_) uploadFonts(queue);
    }
    // Also reached after a successful start, where it returns at once because the backend has
    // built the atlas.
    buildFontsWithoutBackend();
}

void InspectorUI::buildFontsWithoutBackend() {
    // Without a renderer backend (another API, or a Vulkan set-up that failed) nothing builds the
    // atlas, and a frame needs it built; such frames are built but never drawn.
    if (vulkanBackend_) return;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its side effect: asking for the pixels makes ImGui build the atlas. The pixels
    // themselves are not used.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// Tears down in dependency order: the layout is saved while the context still exists, the queue
// goes idle, the Vulkan backend goes before the pool and render pass it uses, and the ImGui
// context goes last. The swap chain must still be alive if one was given. A second call, such as
// the destructor's after an explicit one, returns at the null context.
void InspectorUI::shutdown() {
    if (context_ == nullptr) return;
    std::lock_guard lock(mutex_);
    ImGui::SetCurrentContext(context_);
    saveIniSettings();
    if (graphicsAPI_ == GraphicsAPI::Vulkan && swapChain_ != nullptr) {
        // Frames already presented may still read the font image and the draw buffers.
        waitForQueue(static_cast<strata::VulkanSwapChain*>(swapChain_)->commandQueue);
    }
    if (vulkanBackend_) ImGui_ImplVulkan_Shutdown();
    vulkanBackend_ = false;
    if (descriptorPool_ != VK_NULL_HANDLE) vkDestroyDescriptorPool(renderPassDevice_, descriptorPool_, nullptr);
    descriptorPool_ = VK_NULL_HANDLE;
    if (renderPass_ != VK_NULL_HANDLE) vkDestroyRenderPass(renderPassDevice_, renderPass_, nullptr);
    renderPass_ = VK_NULL_HANDLE;
    renderPassDevice_ = VK_NULL_HANDLE;
    if (platformBackend_) ImGui_ImplSDL2_Shutdown();
    platformBackend_ = false;
    plot::destroyContext(plotContext_);
    plotContext_ = nullptr;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

// Remembers the path and, if a context exists, loads the layout from it at once. Before setup the
// path is only stored, for later saves. An empty path turns both loading and saving off.
void InspectorUI::setIniFilename(const std::string& path) {
    std::lock_guard lock(mutex_);
    iniFilename = path;
    if (context_ == nullptr || iniFilename.empty()) return;
    ImGui::SetCurrentContext(context_);
    std::string text;
    const vlm::FileRead read = vlm::read_regular_file(iniFilename, maxLayoutFileSize, text);
    if (read.problem == vlm::FileProblem::missing) return; // no layout saved yet
    if (!read.ok()) {
        std::fprintf(stderr, "The inspector layout %s %s; the inspector starts with its default layout.\n",
                     iniFilename.c_str(), vlm::describe_file_problem(read, maxLayoutFileSize).c_str());
        return;
    }
    ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
}

// The caller must hold mutex_ and have context_ current, as shutdown and endFrame do.
void InspectorUI::saveIniSettings() {
    ImGuiIO& io = ImGui::GetIO();
    // With no IniFilename set, ImGui raises this flag and leaves clearing it to the application.
    // Clearing it before the write means a failed save is not repeated every frame, but waits
    // until ImGui asks again.
    io.WantSaveIniSettings = false;
    if (iniFilename.empty()) return;
    size_t size = 0;
    // ImGui owns this text and reuses the buffer on the next such call, so it is written out
    // straight away.
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    vlm::FileWriteResult written = vlm::write_file_atomic(iniFilename, std::string_view(text, size));
    if (!written.ok) std::fprintf(stderr, "Unable to save the inspector layout to %s.\n", iniFilename.c_str());
}

// Locks without a guard because the lock must outlast this call. Each newFrame needs one endFrame
// on the same thread, and a context must exist.
void InspectorUI::newFrame() {
    mutex_.lock();
    ImGui::SetCurrentContext(context_);
    // The backends go first: they supply the display size, timing and input that ImGui::NewFrame
    // reads.
    if (platformBackend_) ImGui_ImplSDL2_NewFrame();
    if (vulkanBackend_) ImGui_ImplVulkan_NewFrame();
    ImGui::NewFrame();
    Gizmo::beginFrame();
}

// Render completes the draw data that a later draw reads. The layout is saved before unlocking,
// because saveIniSettings relies on the lock.
void InspectorUI::endFrame() {
    ImGui::Render();
    Gizmo::finishFrame();
    if (ImGui::GetIO().WantSaveIniSettings) saveIniSettings();
    mutex_.unlock();
}

// Records the last finished frame, which stays valid until the next newFrame. It does nothing
// without the Vulkan backend or before a first frame has been rendered.
void InspectorUI::draw(strata::RenderCommandList* commandList) {
    std::lock_guard lock(mutex_);
    if (context_ == nullptr || !vulkanBackend_) return;
    ImGui::SetCurrentContext(context_);
    ImDrawData* drawData = ImGui::GetDrawData();
    if (drawData == nullptr) return;
    auto* list = static_cast<strata::VulkanCommandList*>(commandList);
    // Vulkan draw commands must be inside a render pass. One already open on the list is reused;
    // otherwise one is begun over the whole target framebuffer.
    if (list->activeRenderPass == VK_NULL_HANDLE) {
        const strata::VulkanFramebuffer* target = list->targetFramebuffer;
        if (target == nullptr) return; // nothing to draw into
        VkRenderPassBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
        begin.renderPass = target->renderPass;
        begin.framebuffer = target->vk;
        begin.renderArea = {{0, 0}, {target->width, target->height}};
        vkCmdBeginRenderPass(list->vk, &begin, VK_SUBPASS_CONTENTS_INLINE);
        list->activeRenderPass = target->renderPass; // the list ends it like its own
    }
    ImGui_ImplVulkan_RenderDrawData(drawData, list->vk);
}

// Returns true when the interface wants the event for itself. Kinds other than mouse and keyboard
// are still passed to the backend but always give false.
bool InspectorUI::processEvent(const SDL_Event& event) {
    std::lock_guard lock(mutex_);
    if (context_ == nullptr || !platformBackend_) return false;
    ImGui::SetCurrentContext(context_);
    // This version of the platform backend polls the mouse position and button releases rather
    // than taking their events, so the event's kind alone decides what the interface wants.
    ImGui_ImplSDL2_ProcessEvent(&event);
    // ImGui updates the capture flags in NewFrame, so the answer reflects the most recently
    // started frame, not this event.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

} // namespace Tessera
