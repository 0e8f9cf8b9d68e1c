// The Vulkan implementation of the render interface. Handles that the renderer's debugging
// interface reads directly (instance, device, physical device, queues, swap-chain format) are
// public members.
#pragma once

#include "strata/allocator.hpp"
#include "strata/rhi.hpp"

#include <volk.h>

#include <memory>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace strata {

// Wraps Vulkan objects behind the abstract render interface, pairing raw handles with pointers
// back to what made them. VulkanInterface makes a VulkanDevice, which holds the hardware queues
// and makes resources, pipelines and command queues; a command queue in turn makes command lists
// and swap chains. A frame acquires a swap-chain image, records a command list between begin() and
// end(), submits it through executeCommandLists(), presents, and later waits for the submission's
// fence. The back pointers are raw, so a maker has to outlive what it made. Handles start null,
// and isValid() is how a caller learns that a constructor got its handle. Command queues can share
// one VulkanQueue, whose mutex orders their access to it.
class VulkanDevice;
class VulkanCommandQueue;
class VulkanPool;

// Holds the VkInstance, which Vulkan requires to be destroyed after the devices made from it. A
// VulkanDevice keeps a raw pointer back here, so this object has to outlive the devices that
// createDevice() returns.
class VulkanInterface : public RenderInterface {
public:
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo appInfo{};
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;

    explicit VulkanInterface(RenderWindow window);
    ~VulkanInterface() override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;
    bool isValid() const { return instance != VK_NULL_HANDLE; }
};

// A buffer belongs to a device and, when it was made from a pool, to that pool as well; `pool`
// stays null otherwise. `allocation` is the memory behind `vk`, so both share one lifetime, and
// the device and its allocator must still exist when the buffer is destroyed.
class VulkanBuffer : public RenderBuffer {
public:
    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    MemoryAllocation* allocation = nullptr;
    AllocationInfo allocationInfo{};
    RenderBufferDesc desc;
    // Host-side record kept with the buffer rather than with a command list, so lists that touch
    // the same buffer share it. 0 means that no stage has been recorded yet.
    uint32_t barrierStages = 0;

    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;
    // Vulkan can map host-visible memory only, so the heap chosen in `desc` decides whether this
    // can work. On memory that is not host-coherent, writes reach the GPU only after a flush and
    // GPU writes reach the host only after an invalidate.
    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    // Vulkan gives an address only to a buffer created with the shader-device-address usage, so
    // the need for one has to be known when the buffer is created.
    uint64_t getDeviceAddress() const override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// A typed view over a buffer, for texel-buffer descriptors. It points at its buffer without owning
// it; destroy the view before the buffer.
class VulkanBufferFormattedView : public RenderBufferFormattedView {
public:
    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;

    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// An image with its default view. It comes either from a description, with memory of its own, or
// from a VkImage that somebody else owns; `ownership` separates the two, since destroying a swap
// chain's image here would free what the swap chain frees itself.
class VulkanTexture : public RenderTexture {
public:
    VkImage vk = VK_NULL_HANDLE;
    VkImageView imageView = VK_NULL_HANDLE;
    VkFormat imageFormat = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange fullRange{};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    MemoryAllocation* allocation = nullptr;
    AllocationInfo allocationInfo{};
    // One value for the whole texture: it cannot express mips or layers that are in different
    // layouts. It is also host state outside any command list, so it matches the GPU only while
    // lists are submitted in the order they were recorded. A new image starts as UNKNOWN, having
    // no defined contents yet.
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN;
    uint32_t barrierStages = 0;
    // False by default, so a wrapped image is left to its real owner unless a constructor claims
    // it.
    bool ownership = false;
    RenderTextureDesc desc;

    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    // Wraps an image owned elsewhere (a swap-chain image).
    VulkanTexture(VulkanDevice* device, VkImage image);
    ~VulkanTexture() override;
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;
    // Creates the default view over the full range with `format`; prints and leaves null on failure.
    void createImageView(VkFormat format);
    // Lets the view go while the texture object stays. Vulkan wants a view destroyed before its
    // image and not while submitted work still uses it.
    void releaseImageView();
    // Needs the view as well as the image: a texture whose image was created but whose view failed
    // counts as invalid.
    bool isValid() const { return vk != VK_NULL_HANDLE && imageView != VK_NULL_HANDLE; }
};

// A view with its own format and range, beside the texture's default one. It holds a raw pointer
// to the texture, so it has to be destroyed first.
class VulkanTextureView : public RenderTextureView {
public:
    VkImageView vk = VK_NULL_HANDLE;
    VulkanTexture* texture = nullptr;
    RenderTextureViewDesc desc;

    // `aspect` 0 takes the texture's usual aspect (depth for depth targets, else colour).
    VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc, VkImageAspectFlags aspect = 0);
    ~VulkanTextureView() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

class VulkanSampler : public RenderSampler {
public:
    VkSampler vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// Holds the module that pipeline creation reads. Vulkan allows the module to be destroyed once the
// pipelines using it are created, so a shader need not live as long as its pipelines.
class VulkanShader : public RenderShader {
public:
    VkShaderModule vk = VK_NULL_HANDLE;
    // A string of the object's own, so a pipeline's stage description can point at its characters
    // later, when the caller's pointer may be gone.
    std::string entryPointName;
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;

    VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;
    void setName(const std::string& name) override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// The bindings of one descriptor set, used both by VulkanDescriptorSet and by
// VulkanPipelineLayout. They create separate objects, and Vulkan accepts a set with a pipeline
// layout only if the two set layouts are defined identically, so both must be built from matching
// descriptions.
class VulkanDescriptorSetLayout {
public:
    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    std::vector<uint32_t> descriptorIndexBases;
    std::vector<uint32_t> descriptorBindingIndices;
    VulkanDevice* device = nullptr;

    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSetLayout();
    // A copy would leave two objects holding one handle. Deleting the copy also suppresses the
    // implicit move, which is why the users of this class hold it through unique_ptr.
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;

private:
    // Immutable samplers must stay alive until the layout is created; kept here for that.
    std::vector<VkSampler> immutableSamplers_;
};

// One set with the layout and the pool it was allocated from. Destroying a VkDescriptorPool frees
// its sets, so `vk` is dead once `descriptorPool` is gone. The setters update the set at once
// instead of recording a command, so a set that submitted work still reads must not be rewritten
// unless its bindings allow update after bind.
class VulkanDescriptorSet : public RenderDescriptorSet {
public:
    VkDescriptorSet vk = VK_NULL_HANDLE;
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // Flat indices below this have a descriptor in the allocated set.
    uint32_t writableCount = 0;

    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;
    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }

private:
    // The setters' common path to a descriptor write. A write uses one of the buffer, image or
    // texel-buffer pointers according to the descriptor's type; an acceleration structure has no
    // such field in VkWriteDescriptorSet and has to travel in the extension chain, which is what
    // `next` is for. The pointed-to structures need to live only until the update call returns.
    void write(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
               const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView, const void* next);
};

// Owns its set layouts, which are separate objects from those inside the descriptor sets later
// bound with it. Push constant ranges are kept on the host because Vulkan cannot be asked for them
// after creation.
class VulkanPipelineLayout : public RenderPipelineLayout {
public:
    VkPipelineLayout vk = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts;
    VulkanDevice* device = nullptr;

    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc);
    ~VulkanPipelineLayout() override;
    bool isValid() const;
};

// Common base of the three pipeline kinds, so a command list given a RenderPipeline can reach the
// raw handle through handle() without knowing the derived class.
class VulkanPipeline : public RenderPipeline {
public:
    enum class Type : uint32_t { UNKNOWN = 0, COMPUTE = 1, GRAPHICS = 2, RAYTRACING = 3 };

    VulkanDevice* device = nullptr;
    // Tells code that holds only the base which bind point the pipeline belongs to, and which
    // derived class a cast may go to.
    Type type = Type::UNKNOWN;

    VulkanPipeline(VulkanDevice* device, Type type) : device(device), type(type) {}
    void setName(const std::string& name) const override;
    uint32_t getProgram(const std::string& name) const override;
    virtual VkPipeline handle() const = 0;
};

class VulkanComputePipeline : public VulkanPipeline {
public:
    VkPipeline vk = VK_NULL_HANDLE;

    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
    ~VulkanComputePipeline() override;
    VkPipeline handle() const override { return vk; }
};

class VulkanGraphicsPipeline : public VulkanPipeline {
public:
    VkPipeline vk = VK_NULL_HANDLE;
    // The pass the pipeline was built against. Drawing may happen in a different VkRenderPass,
    // such as a framebuffer's, as long as the two are compatible: attachment formats and sample
    // counts have to agree, while load and store operations and image layouts may differ.
    VkRenderPass renderPass = VK_NULL_HANDLE;

    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;
    VkPipeline handle() const override { return vk; }
    // Static and driven by formats alone, so a compatible pass can be made without a pipeline. It
    // returns a raw handle with no owner object; whoever receives it has to destroy it.
    static VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* renderTargetFormats,
                                         uint32_t renderTargetCount, VkFormat depthTargetFormat,
                                         VkSampleCountFlagBits sampleCount);
};

class VulkanRaytracingPipeline : public VulkanPipeline {
public:
    VkPipeline vk = VK_NULL_HANDLE;
    // Maps an exported name to its program number, for getProgram(). Shader binding tables refer
    // to shader groups by number, so these numbers belong to this pipeline and must not be reused
    // with another.
    std::unordered_map<std::string, uint32_t> nameProgramMap;
    uint32_t groupCount = 0;
    uint32_t descriptorSetCount = 0;

    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc,
                             const RenderPipeline* previousPipeline);
    ~VulkanRaytracingPipeline() override;
    uint32_t getProgram(const std::string& name) const override;
    VkPipeline handle() const override { return vk; }
};

// The structure's contents live in a buffer given by its description, which has to outlive it.
// Creating the object builds nothing: it can be traced only after a build command has run on the
// GPU.
class VulkanAccelerationStructure : public RenderAccelerationStructure {
public:
    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;

    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
    ~VulkanAccelerationStructure() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// Ties attachments to a render pass and a size. Attachments are raw pointers, so the textures and
// their views must stay alive while the framebuffer is in use, and a resized target needs a new
// framebuffer.
class VulkanFramebuffer : public RenderFramebuffer {
public:
    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<const VulkanTexture*> colorAttachments;
    const VulkanTexture* depthAttachment = nullptr;
    // Set when the framebuffer made a depth view of its own rather than using one from outside;
    // held here so that the view lives as long as the VkFramebuffer that refers to it.
    std::unique_ptr<VulkanTextureView> ownedDepthView;
    // A read-only depth attachment can be sampled by shaders in the same pass, which needs a
    // read-only layout and a pass that does not write depth.
    bool depthAttachmentReadOnly = false;
    uint32_t width = 0;
    uint32_t height = 0;

    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    bool contains(const VulkanTexture* texture) const;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// GPU queries with a host copy of their values. getResults() hands out that copy without asking
// the GPU, so call queryResults() first, once the work that writes the queries has completed.
class VulkanQueryPool : public RenderQueryPool {
public:
    VulkanDevice* device = nullptr;
    std::vector<uint64_t> results;
    VkQueryPool vk = VK_NULL_HANDLE;

    VulkanQueryPool(VulkanDevice* device, uint32_t queryCount);
    ~VulkanQueryPool() override;
    void queryResults() override;
    const uint64_t* getResults() const override { return results.data(); }
    // The size of the host copy doubles as the query count, so `results` must keep one entry for
    // each query.
    uint32_t getCount() const override { return static_cast<uint32_t>(results.size()); }
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// A memory pool from which buffers and textures are placed. They keep a raw pointer to it, so
// release them before the pool.
class VulkanPool : public RenderPool {
public:
    MemoryPool* vk = nullptr;
    VulkanDevice* device = nullptr;

    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    ~VulkanPool() override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    bool isValid() const { return vk != nullptr; }
};

// Lets the host wait for a submission. Vulkan needs a fence to be unsignalled when it is
// submitted, so a fence has to go through the wait that resets it before it is used again.
class VulkanCommandFence : public RenderCommandFence {
public:
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // Set by a submission that handed this fence to the GPU, cleared by the wait that resets it.
    bool pending = false;
    // Beside the validation layer: the queue and index of that submission in the ledger.
    VkQueue submittedTo = VK_NULL_HANDLE;
    // The index is meaningful only together with `submittedTo`, since the ledger numbers each
    // queue separately. The two are the arguments validation_ledger::waited() takes once the fence
    // is found signalled.
    uint64_t submissionIndex = 0;

    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

class VulkanCommandSemaphore : public RenderCommandSemaphore {
public:
    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
};

// One hardware queue, which may serve several VulkanCommandQueue objects. Vulkan demands that
// submissions and presents to a VkQueue do not overlap, hence one mutex per hardware queue rather
// than per command queue. The mutex and the counter sit behind unique_ptr because neither can be
// moved, while a vector of queues needs movable elements; both start null and must be created
// before the first lock.
struct VulkanQueue {
    VkQueue vk = VK_NULL_HANDLE;
    std::unique_ptr<std::mutex> mutex;
    // Submissions and presents waiting for `mutex`: a fence wait, which takes the lock in slices,
    // lets them have it first.
    std::unique_ptr<std::atomic<uint32_t>> submitters;
    std::unordered_set<VulkanCommandQueue*> virtualQueues;

    // Takes `mutex` for a submission or a present.
    std::unique_lock<std::mutex> lockForSubmission() {
        // Counted before blocking on the lock, so a waiter between slices can see that somebody
        // wants it.
        submitters->fetch_add(1);
        std::unique_lock lock(*mutex);
        // Counted down only once the lock is held: waiters may then stop yielding, but they block
        // on the mutex until the returned lock is released. The caller therefore has to keep the
        // return value alive across the whole submission or present.
        submitters->fetch_sub(1);
        return lock;
    }

    // Calls `wait(timeout)` until it reports something other than a timeout. Beside the validation
    // layer the wait is made under `mutex`, in slices that let waiting submissions and presents
    // have the lock between them (this thread would otherwise take it back before they wake): the
    // layer retires a fence's batches when the wait that finds it signalled returns, and makes an
    // acquire's semaphore signal out of the batch its image was last presented in, and doing either
    // beside another thread's submission or present it can lose a semaphore's signal, so that a
    // present seems to race its image's layout change or its previous present. Without the layer
    // the driver needs no such care: one wait with no time limit, outside the lock.
    template <typename Wait> VkResult waitFor(Wait&& wait) {
        // This path makes a single call and touches neither the mutex nor the counter.
        if (!waitsUnderLock) return wait(UINT64_MAX);
        VkResult res = VK_TIMEOUT;
        // VK_NOT_READY is treated like a timeout; success, VK_SUBOPTIMAL_KHR and errors such as a
        // lost device end the loop and go to the caller. For example, a fence signalled after 3.5
        // ms of waiting gives three timeouts and then success in the fourth slice. `wait` can thus
        // run many times and must be repeatable.
        while (res == VK_TIMEOUT || res == VK_NOT_READY) {
            while (submitters->load() != 0) std::this_thread::yield();
            // Held for one slice and released at the end of each pass. A submission that arrives
            // just after the counter was read waits for about one slice. `wait` must not lock this
            // mutex itself, because std::mutex is not recursive.
            std::lock_guard lock(*mutex);
            res = wait(waitSliceNanoseconds);
        }
        return res;
    }

    // Set by the device when the validation layer is active.
    bool waitsUnderLock = false;
    // One millisecond: the longest a slice asks the driver to wait, and so roughly how long a
    // submission can be held up by one. A shorter slice would lock and poll more often.
    static constexpr uint64_t waitSliceNanoseconds = 1000000;
};

// VulkanCommandQueue points straight at an element of `queues`, so the vector must not grow or be
// moved from element to element once command queues exist.
struct VulkanQueueFamily {
    std::vector<VulkanQueue> queues;
};

// Records commands for one submission at a time. Vulkan allows draws only inside a render pass,
// but dispatches, copies, builds and query resets only outside one, so the list tracks the open
// pass and has to close it before such work. A list must not be begun again while the GPU may
// still be executing its last submission.
class VulkanCommandList : public RenderCommandList {
public:
    VkCommandBuffer vk = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    // The current recording's number as the validation layer counts resets: begin() resets the
    // buffer, and vkBeginCommandBuffer resets it again.
    uint64_t resetNumber = 0;
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    // Vulkan's bind and push calls need a pipeline layout, which the descriptor-set and
    // push-constant setters do not receive. The layout set last for that bind point supplies it,
    // so set the layout before the sets and constants. One is kept for each bind point, so compute
    // work does not disturb graphics state.
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    // The pass now open in this recording, or null when none is. end() must not leave one open,
    // because Vulkan forbids ending a command buffer inside a render pass.
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;

    explicit VulkanCommandList(VulkanCommandQueue* commandQueue);
    ~VulkanCommandList() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }

    void begin() override;
    void end() override;
    // Layout changes through a general image barrier are not allowed inside a render pass, so
    // barriers belong before the draws that depend on them.
    void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override;
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, const RenderBuffer* shaderBindingTable,
                   uint64_t shaderBindingTableOffset, const RenderShaderBindingGroupsInfo& groupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    // `rangeIndex` counts the ranges of the compute layout. Vulkan wants offset and size in
    // multiples of 4 and guarantees only 128 bytes of push constants in total.
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void flushGraphicsBindings() override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects,
                    uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                    const RenderRect* clearRects, uint32_t clearRectsCount) override;
    void copyBufferRegion(const RenderBuffer* dstBuffer, uint64_t dstOffset, const RenderBuffer* srcBuffer,
                          uint64_t srcOffset, uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    // The scratch address, `scratchOffset` included, must meet the device's scratch alignment.
    // Builds that may overlap need separate scratch ranges or a barrier between them.
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            const RenderBuffer* scratchBuffer, uint64_t scratchOffset,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure, const RenderBuffer* scratchBuffer,
                         uint64_t scratchOffset, const RenderBuffer* instancesBuffer, uint64_t instancesOffset,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    // A query has to be reset before it is written again, and the reset must come earlier on the
    // queue than the timestamp.
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override;
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;

private:
    // The list has no device pointer of its own; the command queue is its way to one, so the queue
    // must outlive the list.
    VulkanDevice* device() const;
    void checkActiveRenderPass();
    void endActiveRenderPass();
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask, uint32_t rangeIndex,
                       const void* data, uint32_t offset, uint32_t size);
    void bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                           RenderDescriptorSet* descriptorSet, uint32_t setIndex);
};

class VulkanSwapChain;

// A caller's view of a hardware queue. Several may point at the same VulkanQueue, so order between
// their submissions comes from semaphores and fences, not from the objects being separate.
class VulkanCommandQueue : public RenderCommandQueue {
public:
    VulkanQueue* queue = nullptr;
    VulkanDevice* device = nullptr;
    uint32_t familyIndex = 0;
    uint32_t queueIndex = 0;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;
    std::unique_ptr<RenderCommandList> createCommandList(RenderCommandListType type) override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    // Wait and signal semaphores order this work against other GPU work; `signalFence` lets the
    // host see it finish. Vulkan requires a binary semaphore that is waited on to have its signal
    // already submitted, so submit the signalling side first.
    void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;
};

// Images to present to a window. The order is acquireTexture(), a submission that waits on the
// acquire's semaphore, then present() waiting on a semaphore which that submission signals. The
// textures wrap images that the VkSwapchainKHR owns, so pointers from getTexture() do not survive
// a resize that recreates them.
class VulkanSwapChain : public RenderSwapChain {
public:
    RenderSwapChainDesc desc;
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    VkSurfaceFormatKHR pickedSurfaceFormat{};
    // The mode the existing swap chain was made with, beside the one now wanted. As the mode is
    // fixed at creation, a vsync change takes effect only with a new swap chain. Both start as
    // FIFO, the mode Vulkan requires surfaces to support.
    VkPresentModeKHR createdPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkPresentModeKHR requiredPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    std::vector<std::unique_ptr<VulkanTexture>> textures;
    // Vulkan's present ids must grow within one swap chain, and 0 stands for no id, so counting
    // starts above 0.
    uint64_t currentPresentId = 0;
    bool immediatePresentModeSupported = false;

    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;
    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    RenderTexture* getTexture(uint32_t textureIndex) override;
    // Reports the number in `desc` rather than the size of `textures`. Vulkan may create more
    // images than were asked for, so `desc.textureCount` has to follow the real count.
    uint32_t getTextureCount() const override { return desc.textureCount; }
    // The index arrives before the image is necessarily free: only the semaphore says when the
    // presentation engine has let go, so rendering must wait on it. On failure there is no image
    // to render to or present.
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    RenderWindow getWindow() const override { return desc.window; }
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override;
    // The parameters hide the members of the same name: the size goes to the caller's variables,
    // and the swap chain's recorded size stays as it was, so the two can be compared.
    void getWindowSize(uint32_t& width, uint32_t& height) const;

private:
    // The views refer to images that go away with the swap chain, so they have to be released
    // before it is destroyed or replaced.
    void releaseImageViews();
};

// Owns the VkDevice, the allocator and the queues, and makes the other objects, which keep raw
// pointers to it. They must be gone, and the GPU idle, before the device is released.
class VulkanDevice : public RenderDevice {
public:
    VkDevice vk = VK_NULL_HANDLE;
    VulkanInterface* renderInterface = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties physicalDeviceProperties{};
    std::unique_ptr<MemoryAllocator> allocator;
    uint32_t graphicsFamilyIndex = 0;
    uint32_t computeFamilyIndex = 0;
    uint32_t copyFamilyIndex = 0;
    // Indexed by Vulkan's family index. The graphics, compute and copy indices may name the same
    // family, so resources shared between queue types do not necessarily cross families.
    std::vector<VulkanQueueFamily> queueFamilies;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    // Gives the handle size and alignments that a shader binding table has to follow.
    // Zero-initialised, so sType has to be set before the structure is chained into a properties
    // query.
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR rtPipelineProperties{};
    VkPhysicalDeviceSampleLocationsPropertiesEXT sampleLocationProperties{};
    // A real buffer to bind where a descriptor would be empty, for devices without null
    // descriptors. Its destructor needs the device and allocator, yet members are destroyed only
    // after the destructor's body, so it has to be reset before either is torn down.
    std::unique_ptr<RenderBuffer> nullBuffer;
    // Covers both the load and the store variant of the "none" operation, while the next flag
    // covers the store variant alone, which Vulkan also offers separately. For read-only depth, a
    // store operation of none avoids the write access that an ordinary store counts as.
    bool loadStoreOpNoneSupported = false;
    bool storeOpNoneSupported = false;
    bool nullDescriptorSupported = false;

    VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName);
    ~VulkanDevice() override;
    bool isValid() const { return vk != VK_NULL_HANDLE; }
    void release();

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    // Lays out the table for one pipeline: its entries are that pipeline's group handles, so a
    // table has to be rebuilt when the pipeline is replaced.
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline) override;
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat format) const override;
    uint64_t reservedQuery0() const override { return 0; }
    uint64_t reservedQuery1() const override { return 0; }
};

// The render-pass builder of graphics pipelines, for tools that draw into strata's targets with
// Vulkan code of their own.
inline VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* renderTargetFormats,
                                     uint32_t renderTargetCount, VkFormat depthTargetFormat,
                                     VkSampleCountFlagBits sampleCount) {
    // The result is the caller's to destroy, and must be given back to the same device.
    return VulkanGraphicsPipeline::createRenderPass(device, renderTargetFormats, renderTargetCount, depthTargetFormat,
                                                    sampleCount);
}

} // namespace strata
