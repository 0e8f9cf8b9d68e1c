// The window's swap chain: surface, images as render textures, acquire, present, resize, vsync
// and present pacing.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/validation_ledger.hpp"
#include "strata/vulkan_rules.hpp"

#include <SDL2/SDL_vulkan.h>

#include <algorithm>
#include <cmath>

namespace strata {

// The surface's limits win over the request, and the maximum is applied last. With limits 3 to 8,
// a request for 2 gives 3 and a request for 10 gives 8.
uint32_t swapChainImageCount(uint32_t requested, uint32_t surfaceMin, uint32_t surfaceMax) {
    uint32_t count = std::max(requested, surfaceMin);
    // A maximum of 0 means the surface sets no limit, so the request stands.
    return surfaceMax == 0 ? count : std::min(count, surfaceMax);
}

// Opaque is preferred, so the window's content hides what lies behind it; inherit leaves the
// blending to the window system. Zero means neither is offered, and the swap chain constructor
// gives up on it.
VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if (supported & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) {
        return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    }
    if (supported & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) {
        return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    }
    return VkCompositeAlphaFlagBitsKHR(0);
}

// FIFO is the one mode Vulkan guarantees for presentable surfaces, which makes it the fallback
// when immediate is missing. Turning vsync off therefore has no effect on such a surface.
VkPresentModeKHR desiredPresentMode(bool vsyncEnabled, bool immediateSupported) {
    return (vsyncEnabled || !immediateSupported) ? VK_PRESENT_MODE_FIFO_KHR : VK_PRESENT_MODE_IMMEDIATE_KHR;
}

uint32_t refreshRateFromCycle(uint64_t refreshDurationNanoseconds) {
    if (refreshDurationNanoseconds == 0) {
        return 0;
    }
    // Rounding matters because cycle lengths are whole nanoseconds: 16666667 ns gives 59.9999988,
    // which truncation would report as 59 instead of 60. The zero test above avoids a division by
    // zero.
    return static_cast<uint32_t>(std::llround(1e9 / static_cast<double>(refreshDurationNanoseconds)));
}

// Finds the present that must have reached the screen so that fewer than maxFrameLatency later
// ones are outstanding. With a latency of 2, present 5 waits for 4 and present 2 waits for 1.
// Present 1 gives 0, which wait() takes as nothing to wait for.
uint64_t presentWaitTarget(uint64_t presentId, uint32_t maxFrameLatency) {
    if (presentId < maxFrameLatency) {
        return 0;
    }
    return presentId - maxFrameLatency + 1;
}

// Picks the settings that outlive a resize: alpha mode, image count, present mode and surface
// format. The swap chain itself is not created here; vk stays null, needsResize() reports true,
// and the first resize() builds it. Each failure returns early, before a surface format is picked,
// and resize() refuses to run without one.
VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc)
    : desc(desc), commandQueue(commandQueue) {
    VulkanDevice* device = commandQueue->device;
    if (!SDL_Vulkan_CreateSurface(desc.window, device->renderInterface->instance, &surface)) {
        std::fprintf(stderr, "SDL_Vulkan_CreateSurface failed with error %s.\n", SDL_GetError());
        // The destructor and resize() take a null surface to mean there is none, so the handle is
        // reset whatever the failed call left in it.
        surface = VK_NULL_HANDLE;
        return;
    }
    VkBool32 supported = VK_FALSE;
    if (!succeeded(vkGetPhysicalDeviceSurfaceSupportKHR(device->physicalDevice, commandQueue->familyIndex, surface,
                                                        &supported),
                   "vkGetPhysicalDeviceSurfaceSupportKHR")) {
        return;
    }
    if (!supported) {
        std::fprintf(stderr, "Command queue does not support present.\n");
        return;
    }
    VkSurfaceCapabilitiesKHR capabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    pickedAlphaFlag = chooseCompositeAlpha(capabilities.supportedCompositeAlpha);
    if (pickedAlphaFlag == 0) {
        std::fprintf(stderr, "No known supported alpha compositing mode\n");
        return;
    }
    // The parameter hides the member of the same name, so this-> is needed for the adjusted count
    // to reach the copy that resize() reads.
    this->desc.textureCount =
        swapChainImageCount(desc.textureCount, capabilities.minImageCount, capabilities.maxImageCount);

    uint32_t formatCount = 0;
    // Vulkan lists are fetched in two calls: the first, with a null pointer, returns the count,
    // and the second fills an array of that size. The present modes below follow the same pattern.
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, formats.data());
    uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, nullptr);
    std::vector<VkPresentModeKHR> modes(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, modes.data());
    immediatePresentModeSupported =
        std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end();

    VkFormat wanted = toVk(desc.format);
    // Only an exact format match will do, with no substitute. If the surface lists the format with
    // several colour spaces, the first one listed is taken.
    auto found = std::find_if(formats.begin(), formats.end(), [wanted](const auto& f) { return f.format == wanted; });
    if (found == formats.end()) {
        std::fprintf(stderr, "No compatible surface formats were found.\n");
        return;
    }
    pickedSurfaceFormat = *found;
    setVsyncEnabled(true);
}

// Objects go in reverse order of dependence: views refer to the swap chain's images, and the swap
// chain must be gone before its surface. The textures can be dropped last because their views are
// already released.
VulkanSwapChain::~VulkanSwapChain() {
    VulkanDevice* device = commandQueue->device;
    releaseImageViews();
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
    }
    if (surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(device->renderInterface->instance, surface, nullptr);
    }
    textures.clear();
}

void VulkanSwapChain::releaseImageViews() {
    for (auto& texture : textures) {
        texture->releaseImageView();
    }
}

// Asks for the drawable size in pixels, which on high-density displays can exceed the window's
// size in screen units. Negative values are raised to 0 so that the unsigned conversion cannot
// turn them into huge sizes.
void VulkanSwapChain::getWindowSize(uint32_t& windowWidth, uint32_t& windowHeight) const {
    int w = 0;
    int h = 0;
    SDL_Vulkan_GetDrawableSize(desc.window, &w, &h);
    windowWidth = static_cast<uint32_t>(std::max(w, 0));
    windowHeight = static_cast<uint32_t>(std::max(h, 0));
}

// Builds or rebuilds the swap chain at the window's present size and with the required present
// mode. Nothing here waits for the GPU, so work that uses the old images must have finished first.
// Pointers obtained from getTexture() die with a successful call.
bool VulkanSwapChain::resize() {
    getWindowSize(width, height);
    // A minimised window can have a size of 0, for which no swap chain can be made. The size is
    // already stored at this point, so isEmpty() reports true until a later resize finds a real
    // area.
    if (width == 0 || height == 0 || surface == VK_NULL_HANDLE || pickedSurfaceFormat.format == VK_FORMAT_UNDEFINED) {
        return false;
    }
    VulkanDevice* device = commandQueue->device;
    releaseImageViews();

    VkSurfaceCapabilitiesKHR capabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    // Vulkan rejects an extent outside the surface's limits, and the window may have changed
    // between the two queries. A width of 5000 against a maximum of 4096 becomes 4096.
    width = std::min(std::max(width, capabilities.minImageExtent.width), capabilities.maxImageExtent.width);
    height = std::min(std::max(height, capabilities.minImageExtent.height), capabilities.maxImageExtent.height);

    VkSwapchainCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    createInfo.surface = surface;
    createInfo.minImageCount = desc.textureCount;
    createInfo.imageFormat = pickedSurfaceFormat.format;
    createInfo.imageColorSpace = pickedSurfaceFormat.colorSpace;
    createInfo.imageExtent = {width, height};
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    createInfo.compositeAlpha = pickedAlphaFlag;
    createInfo.presentMode = requiredPresentMode;
    createInfo.clipped = VK_TRUE;
    // Handing over the old swap chain lets the driver reuse its resources while both exist. It is
    // retired by this but not freed, so it is destroyed separately once the new one has been
    // created.
    createInfo.oldSwapchain = vk;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    if (!succeeded(vkCreateSwapchainKHR(device->vk, &createInfo, nullptr, &created), "vkCreateSwapchainKHR")) {
        return false;
    }
    // Recorded only after success, so needsResize() keeps reporting a pending vsync change until a
    // swap chain really uses it.
    createdPresentMode = requiredPresentMode;
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
    }
    vk = created;

    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, nullptr);
    // The requested count is a minimum, so more images are fine and fewer are an error. If 2 were
    // asked for and 3 arrive, textureCount becomes 3 below, and the next resize asks for 3.
    if (imageCount < desc.textureCount) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
        std::fprintf(stderr, "Image count differs from the texture count.\n");
        return false;
    }
    desc.textureCount = imageCount;
    std::vector<VkImage> images(imageCount);
    if (!succeeded(vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, images.data()), "vkGetSwapchainImagesKHR")) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
        return false;
    }

    // The old wrappers' views were released before their swap chain was destroyed, so dropping the
    // wrappers now touches no dead image.
    textures.clear();
    for (VkImage image : images) {
        auto texture = std::make_unique<VulkanTexture>(device, image);
        texture->desc.dimension = RenderTextureDimension::TEXTURE_2D;
        texture->desc.width = width;
        texture->desc.height = height;
        texture->desc.depth = 1;
        texture->desc.mipLevels = 1;
        texture->desc.arraySize = 1;
        texture->desc.format = desc.format;
        texture->desc.flags = RenderTextureFlag::RENDER_TARGET;
        // One colour mip and one layer, both starting at 0. This must be set before
        // createImageView, which copies the range into the view.
        texture->fullRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        texture->imageFormat = pickedSurfaceFormat.format;
        texture->createImageView(pickedSurfaceFormat.format);
        textures.push_back(std::move(texture));
    }
    return true;
}

// True when there is no swap chain, when the window's size has changed, or when a different
// present mode has been requested since the last one was built.
bool VulkanSwapChain::needsResize() const {
    if (vk == VK_NULL_HANDLE) {
        return true;
    }
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    getWindowSize(windowWidth, windowHeight);
    return windowWidth != width || windowHeight != height || requiredPresentMode != createdPresentMode;
}

// Stores only the wish. A swap chain's present mode is fixed at creation, so the change shows up
// in needsResize() and takes effect with the next successful resize().
void VulkanSwapChain::setVsyncEnabled(bool vsyncEnabled) {
    requiredPresentMode = desiredPresentMode(vsyncEnabled, immediatePresentModeSupported);
}

// Answers for the mode in use, not the requested one: after setVsyncEnabled(false) this still
// returns true until the swap chain has been rebuilt.
bool VulkanSwapChain::isVsyncEnabled() const {
    return createdPresentMode == VK_PRESENT_MODE_MAILBOX_KHR || createdPresentMode == VK_PRESENT_MODE_FIFO_KHR;
}

RenderTexture* VulkanSwapChain::getTexture(uint32_t textureIndex) {
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

bool VulkanSwapChain::isEmpty() const { return vk == VK_NULL_HANDLE || width == 0 || height == 0; }

// On success the image index is written to textureIndex, and the semaphore will be signalled once
// the image may be used. On false no image was acquired, so the index must not be used.
bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    VkSemaphore semaphore = static_cast<VulkanCommandSemaphore*>(signalSemaphore)->vk;
    // No image may be free yet; beside the validation layer this waits in slices under the queue's
    // lock (see VulkanQueue::waitFor).
    const VkResult res = commandQueue->queue->waitFor([&](uint64_t timeout) {
        return vkAcquireNextImageKHR(commandQueue->device->vk, vk, timeout, semaphore, VK_NULL_HANDLE, textureIndex);
    });
    // A suboptimal result still delivers an image and signals the semaphore, so it counts as
    // success. An out-of-date swap chain ends in false.
    if (res != VK_SUCCESS && res != VK_SUBOPTIMAL_KHR) {
        return false;
    }
    if (commandQueue->queue->waitsUnderLock) {
        validation_ledger::acquired(reinterpret_cast<uint64_t>(vk), *textureIndex, semaphore);
    }
    // Submissions wait on the acquire semaphore at colour-attachment output; the image's next
    // barrier must start from that stage too, or its layout change could run before the
    // presentation engine has let go of the image.
    textures[*textureIndex]->barrierStages = RenderBarrierStage::GRAPHICS;
    return true;
}

bool VulkanSwapChain::present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              uint32_t waitSemaphoreCount) {
    // Without a swap chain (before the first successful resize, or after a failed one) there is
    // nothing to present; Vulkan would be handed a null swap chain.
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    auto& waits = scratch<VkSemaphore, 2>();
    for (uint32_t i = 0; i < waitSemaphoreCount; ++i) {
        waits.push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
    }
    VkPresentInfoKHR presentInfo{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    presentInfo.waitSemaphoreCount = static_cast<uint32_t>(waits.size());
    presentInfo.pWaitSemaphores = waits.empty() ? nullptr : waits.data();
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &vk;
    presentInfo.pImageIndices = &textureIndex;
    VkPresentIdKHR presentId{VK_STRUCTURE_TYPE_PRESENT_ID_KHR};
    // Present identifiers exist only where the device enabled them; elsewhere the record would be
    // an error and wait() has nothing to wait for.
    if (desc.usePresentWait && commandQueue->device->capabilities.presentWait) {
        // Vulkan requires identifiers to grow with each present on a swap chain, and 0 stands for
        // no identifier, so the counter is raised before use. wait() derives its target from this
        // same counter.
        ++currentPresentId;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &currentPresentId;
        presentInfo.pNext = &presentId;
    }
    VkResult res;
    {
        // Vulkan forbids concurrent use of one queue, so presenting takes the same lock as
        // submissions. The ledger entry is made before the lock is released, which keeps its order
        // in step with the queue's.
        const auto lock = commandQueue->queue->lockForSubmission();
        res = vkQueuePresentKHR(commandQueue->queue->vk, &presentInfo);
        if (commandQueue->queue->waitsUnderLock) {
            validation_ledger::presented(commandQueue->queue->vk, reinterpret_cast<uint64_t>(vk), textureIndex);
        }
    }
    return res == VK_SUCCESS || res == VK_SUBOPTIMAL_KHR;
}

// Paces the caller by blocking until an earlier present has completed, so the CPU cannot run far
// ahead of the display.
void VulkanSwapChain::wait() {
    uint64_t target = presentWaitTarget(currentPresentId, desc.maxFrameLatency);
    if (target == 0 || vk == VK_NULL_HANDLE || !commandQueue->device->capabilities.presentWait) {
        return;
    }
    // The timeout is in nanoseconds, so this blocks for at most 100 ms. The result is dropped:
    // after a timeout the caller simply carries on with its frame.
    vkWaitForPresentKHR(commandQueue->device->vk, vk, target, 100000000);
}

uint32_t VulkanSwapChain::getRefreshRate() const {
    VkRefreshCycleDurationGOOGLE duration{};
    // Without the display-timing extension the entry point leads nowhere; report the query as
    // failed instead of calling it.
    VkResult res = commandQueue->device->capabilities.displayTiming && vk != VK_NULL_HANDLE
                       ? vkGetRefreshCycleDurationGOOGLE(commandQueue->device->vk, vk, &duration)
                       : VK_ERROR_EXTENSION_NOT_PRESENT;
    // A refresh rate of 0 tells the caller that it is unknown, whether the extension or the swap
    // chain is absent or the query itself failed.
    if (!succeeded(res, "vkGetRefreshCycleDurationGOOGLE")) {
        return 0;
    }
    return refreshRateFromCycle(duration.refreshDuration);
}

} // namespace strata
