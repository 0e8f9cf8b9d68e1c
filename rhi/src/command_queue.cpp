// Command queues mapped onto the device's Vulkan queues, fences and semaphores.
#include "strata/vulkan.hpp"

#include "strata/validation_ledger.hpp"

#include "check.hpp"

namespace strata {

namespace {

// Types other than COMPUTE and COPY fall through to the graphics family. The constructor uses the
// result as an index into device->queueFamilies.
uint32_t familyFor(const VulkanDevice* device, RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::COMPUTE:
        return device->computeFamilyIndex;
    case RenderCommandListType::COPY:
        return device->copyFamilyIndex;
    default:
        return device->graphicsFamilyIndex;
    }
}

} // namespace

// Several VulkanCommandQueue objects can share one device queue, so the constructor joins the
// queue of its family that has the fewest users. The comparison is strict, so a tie keeps the
// lower index: with user counts 2, 1, 1 the queue at index 1 is chosen. The family must hold at
// least one queue, because index 0 is taken without a check.
VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type)
    : device(device), familyIndex(familyFor(device, type)), type(type) {
    std::vector<VulkanQueue>& queues = device->queueFamilies[familyIndex].queues;
    uint32_t chosen = 0;
    for (uint32_t i = 1; i < queues.size(); ++i) {
        if (queues[i].virtualQueues.size() < queues[chosen].virtualQueues.size()) {
            chosen = i;
        }
    }
    VulkanQueue& record = queues[chosen];
    // The first user of a queue creates its mutex and submitter counter, and later users find them
    // in place. They stay when a user leaves, so everyone on the same queue shares one lock.
    if (!record.mutex) {
        record.mutex = std::make_unique<std::mutex>();
        record.submitters = std::make_unique<std::atomic<uint32_t>>(0);
    }
    // This points into the device's vector of queues, so that vector must neither be resized nor
    // destroyed while this object lives.
    queue = &record;
    queueIndex = chosen;
    record.virtualQueues.insert(this);
}

// Leaving the set lowers the user count that the constructor compares when it places the next
// queue.
VulkanCommandQueue::~VulkanCommandQueue() { queue->virtualQueues.erase(this); }

// The type argument is ignored: the list is built from this queue alone. A list that reports
// itself invalid is dropped, so callers must check for null.
std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList(RenderCommandListType) {
    auto list = std::make_unique<VulkanCommandList>(this);
    if (!list->isValid()) {
        return nullptr;
    }
    return list;
}

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

void VulkanCommandQueue::executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore** signalSemaphores,
                                             uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    // Waits and signals have the same element type, so the numbers 0 and 1 keep them in separate
    // scratch buffers.
    auto& waits = scratch<VkSemaphore, 0>();
    auto& waitStages = scratch<VkPipelineStageFlags>();
    auto& signals = scratch<VkSemaphore, 1>();
    auto& buffers = scratch<VkCommandBuffer>();
    auto& resetNumbers = scratch<uint64_t>();
    // A semaphore may stand for any earlier work (an upload on the copy queue as well as a swap
    // chain image), so every stage of these lists waits for it.
    for (uint32_t i = 0; i < waitSemaphoreCount; ++i) {
        waits.push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
        waitStages.push_back(VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    }
    for (uint32_t i = 0; i < signalSemaphoreCount; ++i) {
        signals.push_back(static_cast<VulkanCommandSemaphore*>(signalSemaphores[i])->vk);
    }
    for (uint32_t i = 0; i < commandListCount; ++i) {
        buffers.push_back(static_cast<const VulkanCommandList*>(commandLists[i])->vk);
        // Entry i belongs to entry i of buffers. The ledger receives both arrays with a single
        // count, so they must grow together.
        resetNumbers.push_back(static_cast<const VulkanCommandList*>(commandLists[i])->resetNumber);
    }
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.waitSemaphoreCount = static_cast<uint32_t>(waits.size());
    submit.pWaitSemaphores = waits.empty() ? nullptr : waits.data();
    submit.pWaitDstStageMask = waitStages.empty() ? nullptr : waitStages.data();
    submit.commandBufferCount = static_cast<uint32_t>(buffers.size());
    submit.pCommandBuffers = buffers.empty() ? nullptr : buffers.data();
    submit.signalSemaphoreCount = static_cast<uint32_t>(signals.size());
    submit.pSignalSemaphores = signals.empty() ? nullptr : signals.data();
    auto fence = static_cast<VulkanCommandFence*>(signalFence);
    VkResult res;
    {
        // Vulkan requires callers to serialise access to a queue during vkQueueSubmit, and other
        // objects may share this one. The ledger entry is made under the same lock, so entries for
        // a queue follow the order of its submissions.
        const auto lock = queue->lockForSubmission();
        res = vkQueueSubmit(queue->vk, 1, &submit, fence ? fence->vk : VK_NULL_HANDLE);
        if (queue->waitsUnderLock) {
            const uint64_t index = validation_ledger::submitted(queue->vk, buffers.data(), resetNumbers.data(),
                                                                static_cast<uint32_t>(buffers.size()), waits.data(),
                                                                static_cast<uint32_t>(waits.size()));
            // The fence remembers the queue and the ledger index of this submission, and
            // waitForCommandFence hands both back to the ledger once the wait has succeeded.
            if (fence) {
                fence->submittedTo = queue->vk;
                fence->submissionIndex = index;
            }
        }
    }
    if (fence) {
        // Only an accepted submission can signal the fence. After a failed one pending is false,
        // which makes waitForCommandFence return at once.
        fence->pending = res == VK_SUCCESS;
    }
    succeeded(res, "vkQueueSubmit");
}

// Waits for the fence's last submission and then resets it for reuse. A second wait without a new
// submission in between takes the early return, since pending has been cleared.
void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto vulkanFence = static_cast<VulkanCommandFence*>(fence);
    // A fence whose submission failed (or that never went to the GPU) will never signal: waiting
    // on it without a time limit would hang the caller for ever.
    if (!vulkanFence->pending) {
        std::fprintf(stderr, "Fence wait skipped: its submission failed.\n");
        return;
    }
    // The wait is passed as a callable taking a timeout, which leaves it to waitFor to decide how
    // long a single vkWaitForFences call may block.
    const VkResult res = queue->waitFor(
        [&](uint64_t timeout) { return vkWaitForFences(device->vk, 1, &vulkanFence->vk, VK_TRUE, timeout); });
    // After a failed wait the fence stays pending and is not reset, so a later call waits on the
    // same submission again.
    if (!succeeded(res, "vkWaitForFences")) {
        return;
    }
    if (queue->waitsUnderLock && vulkanFence->submittedTo != VK_NULL_HANDLE) {
        validation_ledger::waited(vulkanFence->submittedTo, vulkanFence->submissionIndex);
    }
    vulkanFence->pending = false;
    // A fence must be unsignalled when it is given to vkQueueSubmit, so the reset has to come
    // before the next executeCommandLists that uses it.
    vkResetFences(device->vk, 1, &vulkanFence->vk);
}

VulkanCommandFence::VulkanCommandFence(VulkanDevice* device) : device(device) {
    // No flags are set, so the fence starts unsignalled and can go straight into a submission.
    VkFenceCreateInfo createInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    succeeded(vkCreateFence(device->vk, &createInfo, nullptr, &vk), "vkCreateFence");
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFence(device->vk, vk, nullptr);
    }
}

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* device) : device(device) {
    VkSemaphoreCreateInfo createInfo{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    succeeded(vkCreateSemaphore(device->vk, &createInfo, nullptr, &vk), "vkCreateSemaphore");
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySemaphore(device->vk, vk, nullptr);
    }
}

} // namespace strata
