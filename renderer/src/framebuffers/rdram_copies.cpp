/*
 * Holds a framebuffer's image in GPU buffers as a row of versions and moves pixels in and out with
 * compute programs. upload adds a version, compares it with the one before and writes the outcome
 * into a change entry's textures. copyFromTarget converts rendered rows into the newest version
 * and queues a copy for the CPU, which readback collects in the same order once the work has run.
 * Only the first `versionCount` and `readbackCount` elements are in use; those past them keep
 * their buffers for later. reset begins a new round with the newest version as the base for
 * comparison.
 */
#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/targets/render_target.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace RenderBarrierStage = strata::RenderBarrierStage;
using strata::RenderBufferBarrier;
using strata::RenderTextureBarrier;
using strata::RenderTextureLayout;

namespace {

constexpr uint32_t readAccess = 1;
constexpr uint32_t writeAccess = 2;

// Element format of the formatted views by pixel size.
strata::RenderFormat elementFormat(uint32_t siz) {
    switch (siz) {
    case 0:
    case 1: return strata::RenderFormat::R8_UINT;
    case 2: return strata::RenderFormat::R16_UINT;
    case 3: return strata::RenderFormat::R32_UINT;
    default: return strata::RenderFormat::UNKNOWN;
    }
}

std::unique_ptr<strata::RenderBuffer> makeBuffer(strata::RenderDevice* device, uint64_t size,
                                                 strata::RenderHeapType heap, uint32_t flags) {
    strata::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    return device->createBuffer(desc);
}

void barrier(strata::RenderCommandList* list, uint32_t stages, std::initializer_list<RenderBufferBarrier> buffers,
             std::initializer_list<RenderTextureBarrier> textures = {}) {
    list->barriers(stages, buffers.begin(), uint32_t(buffers.size()), textures.begin(), uint32_t(textures.size()));
}

// Push constants shared by the upload and read-back programs: nine 32-bit words without padding,
// whose order has to match the shaders' own declaration.
struct FbCommonCB {
    uint32_t offset[2];
    uint32_t resolution[2];
    uint32_t fmt, siz, ditherPattern, ditherRandomSeed, usesHDR;
};
static_assert(sizeof(FbCommonCB) == 36);

constexpr uint32_t deviceBufferFlags = strata::RenderBufferFlag::UNORDERED_ACCESS | strata::RenderBufferFlag::FORMATTED;

} // namespace

// Descriptor sets and views go before the buffers they refer to.
FramebufferRdramCopies::Version::~Version() {
    compareSet.reset();
    outputView.reset();
    previousView.reset();
    inputView.reset();
    uploadBuffer.reset();
    deviceBuffer.reset();
}

// Discards the old contents together with the views, so a caller that still needs the image has to
// copy it from another version. The upload buffer is left for upload to create, as a version
// filled from a render target needs none.
void FramebufferRdramCopies::Version::resize(strata::RenderDevice* device, uint32_t bytes) {
    compareSet.reset();
    inputView.reset();
    previousView.reset();
    outputView.reset();
    uploadBuffer.reset();
    deviceBuffer = makeBuffer(device, bytes, strata::RenderHeapType::DEFAULT, deviceBufferFlags);
    capacity = bytes;
}

FramebufferRdramCopies::Readback::~Readback() {
    readbackBuffer.reset();
    outputSet.reset();
}

// The read-back sets name version buffers and the compare sets name the count buffer, so each
// holder goes before what it refers to.
FramebufferRdramCopies::~FramebufferRdramCopies() {
    readbacks.clear();
    versions.clear();
    countSet.reset();
    countReadbackBuffer.reset();
    countBuffer.reset();
}

// With four versions, versions[3] moves to slot 0, and the next upload fills slot 1 and compares
// against it. Conversions not yet read back drop out of the queue.
void FramebufferRdramCopies::reset() {
    if (versionCount >= 2) {
        std::swap(versions[versionCount - 1], versions[0]);
        versionCount = 1;
    }
    readbackCount = 0;
    readbackReadIndex = 0;
}

// Returns how many pixels the comparison counted, or width * rows when there is nothing to compare
// with. A comparison submits the command list and waits for it; a fill only records.
uint32_t FramebufferRdramCopies::upload(RenderWorker* worker, FramebufferChange* change, uint32_t width,
                                        uint32_t rows, uint32_t siz, uint32_t fmt, const uint8_t* data,
                                        bool noCompare, const ShaderLibrary* shaderLibrary) {
    const uint32_t n = rows * rowBytes(width, siz);
    // Nothing to upload (an empty region, or no change entry to write into).
    if (n == 0 || !change) return 0;
    strata::RenderDevice* device = worker->device;
    strata::RenderCommandList* list = worker->commandList.get();
    const strata::RenderBufferStructuredView countView{4, 0};
    if (!countBuffer || !countReadbackBuffer) {
        countBuffer = makeBuffer(device, 4, strata::RenderHeapType::DEFAULT, strata::RenderBufferFlag::UNORDERED_ACCESS);
        countReadbackBuffer = makeBuffer(device, 4, strata::RenderHeapType::READBACK, 0);
        countSet = std::make_unique<FramebufferChangeCountSet>(device);
        countSet->descriptorSet->setBuffer(countSet->outputCount, countBuffer.get(), 0, &countView);
    }

    // noCompare still adds a version, so the uploaded image becomes the base for the next
    // comparison.
    const bool first = versionCount == 0 || noCompare;
    // Resizing can move the elements, so `v` and `p` are taken afterwards.
    if (versions.size() <= versionCount) versions.resize(versionCount + 1);
    Version& v = versions[versionCount];
    Version* p = first ? nullptr : &versions[versionCount - 1];
    ++versionCount;

    if (v.capacity < n) v.resize(device, n);
    if (!v.uploadBuffer) v.uploadBuffer = makeBuffer(device, v.capacity, strata::RenderHeapType::UPLOAD, 0);
    if (!v.deviceBuffer || !v.uploadBuffer) return 0;
    // A view fixes the element size, so another `siz` needs a new view over the same buffer.
    if (!v.inputView || v.inputViewSiz != siz) {
        v.inputView = v.deviceBuffer->createBufferFormattedView(elementFormat(siz));
        v.inputViewSiz = uint8_t(siz);
    }
    if (!v.compareSet) v.compareSet = std::make_unique<FramebufferChangeCompareSet>(device);
    strata::RenderDescriptorSet* compare = v.compareSet->descriptorSet.get();
    compare->setBuffer(v.compareSet->newInput, v.deviceBuffer.get(), v.capacity, nullptr, v.inputView.get());
    compare->setBuffer(v.compareSet->outputCount, countBuffer.get(), 0, &countView);
    if (p) {
        const strata::RenderBufferFormattedView* view;
        if (p->inputView && p->inputViewSiz == siz) {
            view = p->inputView.get();
        } else {
            // Both images are read with the element size of the new one. When `siz` has changed, a
            // second view is made and the earlier version's own view is kept, because commands
            // already recorded may still use it.
            if (!p->previousView || p->previousViewSiz != siz) {
                p->previousView = p->deviceBuffer->createBufferFormattedView(elementFormat(siz));
                p->previousViewSiz = uint8_t(siz);
            }
            view = p->previousView.get();
        }
        compare->setBuffer(v.compareSet->currentInput, p->deviceBuffer.get(), p->capacity, nullptr, view);
    } else {
        // The fill program reads no earlier image; the binding still names a valid buffer.
        compare->setBuffer(v.compareSet->currentInput, v.deviceBuffer.get(), v.capacity, nullptr, v.inputView.get());
    }

    // The GPU copy runs only when the list is executed, so the bytes have to stay until then. One
    // upload buffer per version keeps the next upload of the round from overwriting them.
    std::memcpy(v.uploadBuffer->map(), data, n);
    v.uploadBuffer->unmap();

    // The counter is shared by all uploads and has to be zero before each comparison. The second
    // barrier makes the reset finish before the compare program touches the counter.
    if (!first) {
        barrier(list, RenderBarrierStage::COMPUTE, {{countBuffer.get(), writeAccess}});
        list->setPipeline(shaderLibrary->fbChangesReset.pipeline.get());
        list->setComputePipelineLayout(shaderLibrary->fbChangesReset.pipelineLayout.get());
        list->setComputeDescriptorSet(countSet->descriptorSet.get(), 0);
        list->dispatch(1, 1, 1);
        barrier(list, RenderBarrierStage::COMPUTE, {{countBuffer.get(), writeAccess}});
    }
    barrier(list, RenderBarrierStage::COPY, {{v.deviceBuffer.get(), writeAccess}});
    list->copyBufferRegion(v.deviceBuffer.get(), 0, v.uploadBuffer.get(), 0, n);
    barrier(list, RenderBarrierStage::COMPUTE, {{v.deviceBuffer.get(), readAccess}});

    const FbCommonCB push{{0, 0}, {width, rows}, fmt, siz, 0, 0, shaderLibrary->usesHDR ? 1u : 0u};
    barrier(list, RenderBarrierStage::COMPUTE, {{countBuffer.get(), writeAccess}},
            {{change->pixels.get(), RenderTextureLayout::GENERAL}, {change->mask.get(), RenderTextureLayout::GENERAL}});
    const ShaderRecord& record = first ? shaderLibrary->fbChangesFill : shaderLibrary->fbChangesCompare;
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
    list->setComputeDescriptorSet(compare, 0);
    list->setComputeDescriptorSet(change->computeSet->descriptorSet.get(), 1);
    list->setComputePushConstants(0, &push, 0, 0);
    // One group covers 8 by 8 pixels and partial groups round up: 320 by 237 gives 40 by 30.
    list->dispatch((width + 7) >> 3, (rows + 7) >> 3, 1);
    // The textures return to the layout in which the change's sample set binds them.
    barrier(list, RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE | RenderBarrierStage::COPY, {},
            {{change->pixels.get(), RenderTextureLayout::SHADER_READ},
             {change->mask.get(), RenderTextureLayout::SHADER_READ}});
    if (first) return width * rows;

    barrier(list, RenderBarrierStage::COPY, {{countBuffer.get(), readAccess}, {countReadbackBuffer.get(), writeAccess}});
    list->copyBuffer(countReadbackBuffer.get(), countBuffer.get());
    // The CPU needs the count now, so everything recorded so far is submitted and awaited. The
    // list then starts afresh, and later commands have to bind their own pipeline and sets.
    list->end();
    worker->execute();
    worker->wait();
    list->begin();
    const strata::RenderRange range{0, 4};
    uint32_t count = 0;
    if (const void* mapped = countReadbackBuffer->map(0, &range)) {
        std::memcpy(&count, mapped, 4);
        countReadbackBuffer->unmap();
    }
    return count;
}

void FramebufferRdramCopies::copyFromTarget(RenderWorker* worker, RenderTarget* target, uint32_t width,
                                            uint32_t firstRow, uint32_t endRow, uint32_t siz, uint32_t fmt,
                                            uint32_t ditherPattern, uint32_t ditherRandomSeed,
                                            const ShaderLibrary* shaderLibrary) {
    if (readbacks.size() <= readbackCount) readbacks.resize(readbackCount + 1);
    // The slot is taken before any early return, so even an empty conversion pairs with one later
    // readback call.
    Readback& r = readbacks[readbackCount++];
    r.empty = endRow <= firstRow || width == 0 || target->isEmpty();
    if (r.empty) return;
    strata::RenderDevice* device = worker->device;
    strata::RenderCommandList* list = worker->commandList.get();
    // The set below binds the resolved texture, so resolving comes first. The set is then kept on
    // the target for later conversions.
    target->resolveTarget(worker, shaderLibrary);
    if (!target->readbackSet) {
        auto set = std::make_unique<FramebufferReadInputSet>(device);
        set->descriptorSet->setTexture(set->input, target->getResolvedTexture(), RenderTextureLayout::SHADER_READ,
                                       target->getResolvedTextureView());
        target->readbackSet = std::move(set);
    }
    const FbCommonCB push{{0, firstRow}, {width, endRow - firstRow}, fmt, siz, ditherPattern, ditherRandomSeed,
                          shaderLibrary->usesHDR ? 1u : 0u};
    // fmt 5 selects the depth programs, with a separate one for targets of two or more samples.
    const ShaderRecord& record = fmt != 5 ? shaderLibrary->fbReadbackColor
                                 : target->multisampling.sampleCount >= 2 ? shaderLibrary->fbReadbackDepthMS
                                                                          : shaderLibrary->fbReadbackDepth;
    // Once `versions` has elements, `versionCount` is at least 1, since upload raises it and reset
    // does not bring it back to zero. The `versionCount - 1` index below relies on that.
    if (versions.empty()) {
        versions.resize(1);
        versionCount = 1;
    }

    const uint32_t rb = rowBytes(width, siz);
    // Offsets count from row 0, so the buffer has to reach endRow even when firstRow is higher.
    // Rows 10 to 20 at 640 bytes need 12800 bytes, of which the last 6400 are converted.
    const uint32_t n = rb * endRow;
    // Writing into the newest version means the next comparing upload is measured against the
    // rendered rows.
    Version* c = &versions[versionCount - 1];
    Version* p = nullptr;
    if (c->capacity < n) {
        if (c->deviceBuffer) {
            // The rows outside the conversion keep the earlier image: move to a larger version.
            if (versionCount == versions.size()) versions.emplace_back();
            // Taken after emplace_back, which can move the elements.
            p = &versions[versionCount - 1];
            c = &versions[versionCount];
            ++versionCount;
        }
        c->resize(device, n);
    }
    if (r.capacity < n) {
        r.readbackBuffer = makeBuffer(device, n, strata::RenderHeapType::READBACK, 0);
        r.capacity = n;
    }
    // A failed allocation counts as an empty conversion, which keeps the queue in step.
    r.empty = !c->deviceBuffer || !r.readbackBuffer;
    if (r.empty) return;
    if (!c->outputView || c->outputViewSiz != siz) {
        c->outputView = c->deviceBuffer->createBufferFormattedView(elementFormat(siz));
        c->outputViewSiz = uint8_t(siz);
    }
    if (!r.outputSet) r.outputSet = std::make_unique<FramebufferReadOutputSet>(device);
    r.outputSet->descriptorSet->setBuffer(r.outputSet->output, c->deviceBuffer.get(), n, nullptr, c->outputView.get());
    // The whole earlier image is copied first and the conversion then overwrites its own rows, so
    // the barrier after the copy has to stay between them.
    if (p) {
        barrier(list, RenderBarrierStage::COPY, {{p->deviceBuffer.get(), readAccess}, {c->deviceBuffer.get(), writeAccess}});
        list->copyBufferRegion(c->deviceBuffer.get(), 0, p->deviceBuffer.get(), 0, p->capacity);
    }
    barrier(list, RenderBarrierStage::COMPUTE, {{c->deviceBuffer.get(), writeAccess}},
            {{target->getResolvedTexture(), RenderTextureLayout::SHADER_READ}});
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
    list->setComputePushConstants(0, &push, 0, 0);
    list->setComputeDescriptorSet(r.outputSet->descriptorSet.get(), 0);
    list->setComputeDescriptorSet(target->readbackSet->descriptorSet.get(), 1);
    list->dispatch((width + 7) >> 3, (endRow - firstRow + 7) >> 3, 1);
    barrier(list, RenderBarrierStage::COPY, {{c->deviceBuffer.get(), readAccess}, {r.readbackBuffer.get(), writeAccess}});
    // Rows keep their offset in the read-back buffer, where readback looks for them. The copy is
    // only recorded here, so the list has to run to completion before the result is mapped.
    list->copyBufferRegion(r.readbackBuffer.get(), uint64_t(firstRow) * rb, c->deviceBuffer.get(),
                           uint64_t(firstRow) * rb, uint64_t(endRow - firstRow) * rb);
}

// firstRow, width and siz have to match the copyFromTarget call that queued this entry, as the
// byte offsets are worked out again from them.
bool FramebufferRdramCopies::readback(uint32_t firstRow, uint32_t endRow, uint32_t width, uint32_t siz,
                                      uint8_t* destination, size_t destinationSize) {
    if (readbackReadIndex >= readbackCount) {
        std::fprintf(stderr, "Framebuffer read-back skipped: no conversion is left to read back.\n");
        return false;
    }
    Readback& r = readbacks[readbackReadIndex++];
    const uint32_t rb = rowBytes(width, siz);
    const uint64_t begin = uint64_t(firstRow) * rb;
    const uint64_t end = std::min<uint64_t>(uint64_t(endRow) * rb, r.capacity);
    if (r.empty || !r.readbackBuffer || end <= begin) return true;
    // The range names the bytes the CPU will read; the mapped pointer is still the start of the
    // buffer, hence the added offset.
    const strata::RenderRange range{begin, end};
    const auto* mapped = static_cast<const uint8_t*>(r.readbackBuffer->map(0, &range));
    if (!mapped) return false;
    // The destination size is the last limit, so a write-back clipped at the end of RDRAM takes
    // fewer bytes than were converted.
    std::memcpy(destination, mapped + begin, size_t(std::min<uint64_t>(end - begin, destinationSize)));
    r.readbackBuffer->unmap();
    return true;
}

} // namespace Tessera
