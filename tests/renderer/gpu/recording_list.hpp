// A command list that records only the calls the tests look at and ignores the rest.
#pragma once

#include "strata/rhi.hpp"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#include <memory>
#include <vector>

namespace tessera_test {

using namespace strata;

// Stands in for a real command list without needing a device. Barriers, buffer region copies and
// texture region copies are appended to their own vectors, and the other overrides do nothing.
// Order is kept within a vector but not between them, so a test cannot tell from the records
// whether a barrier came before or after a copy.
class RecordingCommandList : public RenderCommandList {
public:
    // Owns copies of both barrier arrays, because the caller's arrays may be locals that are gone
    // when the test looks. The resources the barriers point to are not kept alive.
    struct BarrierCall {
        uint32_t stages;
        std::vector<RenderBufferBarrier> buffers;
        std::vector<RenderTextureBarrier> textures;
    };
    // Filled by position from the arguments of copyBufferRegion. Destination and source share a
    // type, as do the three sizes and offsets, so reordering these fields would still compile and
    // silently swap the recorded values.
    struct CopyCall {
        const RenderBuffer* destination;
        uint64_t destinationOffset;
        const RenderBuffer* source;
        uint64_t sourceOffset;
        uint64_t size;
    };
    std::vector<BarrierCall> barrierCalls;
    std::vector<CopyCall> copies;
    // Also filled by position, destination first, with two members of one type.
    struct TextureCopyCall {
        RenderTextureCopyLocation destination, source;
    };
    std::vector<TextureCopyCall> textureCopies;

    // Beginning a list does not clear the vectors, so records from several begin and end pairs add
    // up until the test clears them or the object goes away.
    void begin() override {}
    void end() override {}
    void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override {
        // The pointer and count pairs become vectors through the iterator constructor. A null
        // pointer with a count of 0 gives an empty vector, so a call with no buffer barriers and
        // two texture barriers records 0 and 2 entries. One call makes one record, however many
        // barriers it carries.
        barrierCalls.push_back({stages, std::vector<strata::RenderBufferBarrier>(bufferBarriers, bufferBarriers + bufferBarriersCount),
                                std::vector<strata::RenderTextureBarrier>(textureBarriers, textureBarriers + textureBarriersCount)});
    }
    void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) override {}
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, const RenderBuffer* shaderBindingTable, uint64_t shaderBindingTableOffset, const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override {}
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation, uint32_t startInstanceLocation) override {}
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation, int32_t baseVertexLocation, uint32_t startInstanceLocation) override {}
    void setPipeline(const RenderPipeline* pipeline) override {}
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override {}
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override {}
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override {}
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override {}
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override {}
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override {}
    void flushGraphicsBindings() override {}
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override {}
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override {}
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override {}
    void setIndexBuffer(const RenderIndexBufferView* view) override {}
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount, const RenderInputSlot* inputSlots) override {}
    void setViewports(const RenderViewport* viewports, uint32_t count) override {}
    void setScissors(const RenderRect* scissorRects, uint32_t count) override {}
    void setFramebuffer(const RenderFramebuffer* framebuffer) override {}
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override {}
    void clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects, uint32_t clearRectsCount) override {}
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue, const RenderRect* clearRects, uint32_t clearRectsCount) override {}
    void copyBufferRegion(const RenderBuffer* dstBuffer, uint64_t dstOffset, const RenderBuffer* srcBuffer, uint64_t srcOffset, uint64_t size) override { copies.push_back({dstBuffer, dstOffset, srcBuffer, srcOffset, size}); }
    // The destination offsets and the source box are dropped, so a test can check which locations
    // were copied but not which region.
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override { textureCopies.push_back({dstLocation, srcLocation}); }
    // Whole-resource copies leave no trace here or in copyTexture. Empty copy vectors therefore do
    // not prove that nothing was copied.
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override {}
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override {}
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override {}
    void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY, const RenderTexture* srcTexture, const RenderRect* srcRect, RenderResolveMode resolveMode) override {}
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure, const RenderBuffer* scratchBuffer, uint64_t scratchOffset, const RenderBottomLevelASBuildInfo& buildInfo) override {}
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure, const RenderBuffer* scratchBuffer, uint64_t scratchOffset, const RenderBuffer* instancesBuffer, uint64_t instancesOffset, const RenderTopLevelASBuildInfo& buildInfo) override {}
    void discardTexture(const RenderTexture* texture) override {}
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override {}
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override {}
};

// Also keeps the groups across of every dispatch and every pipeline set.
class DispatchRecorder : public RecordingCommandList {
public:
    // Holds the x count alone: dispatch(3, 2, 1) adds 3. Checks on rows or depth need more than
    // this vector.
    std::vector<uint32_t> groups;
    // Pointers are borrowed and meant for identity comparison. Repeated settings are kept, and
    // entries do not line up with groups: two dispatches under one pipeline give one entry here
    // and two there.
    std::vector<const RenderPipeline*> pipelines;
    void dispatch(uint32_t x, uint32_t, uint32_t) override { groups.push_back(x); }
    void setPipeline(const RenderPipeline* pipeline) override { pipelines.push_back(pipeline); }
};

// A dispatch recorder in place of a render worker's command list while the scope lasts.
template <typename Worker>
class RecorderScope {
public:
    // Takes the worker's own list out before installing the recorder, so that list is parked
    // untouched in real_. Any type works as the worker if its commandList member can be moved into
    // real_ and assigned a recorder.
    explicit RecorderScope(Worker& worker) : worker_(worker), real_(std::move(worker.commandList)) {
        auto made = std::make_unique<DispatchRecorder>();
        // The raw pointer has to be taken before the move below, which leaves made empty.
        recorder = made.get();
        worker_.commandList = std::move(made);
    }
    // Runs on early returns too, such as a failed ASSERT, so the worker gets its own list back.
    // The assignment destroys the recorder, so anything a test needs from it must be read or
    // copied before the scope ends.
    ~RecorderScope() { worker_.commandList = std::move(real_); }

    // Not owning: the worker's commandList holds the recorder, and replacing that list inside the
    // scope would leave this pointer dangling.
    DispatchRecorder* recorder;

private:
    // Held by reference, so the worker must outlive the scope.
    Worker& worker_;
    std::unique_ptr<RenderCommandList> real_;
};

} // namespace tessera_test
