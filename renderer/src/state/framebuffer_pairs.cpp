/*
 * Closes framebuffer pairs and keeps the framebuffer manager in step with what they drew. Ending a
 * pair attaches the pending operations to it, looks up its colour and depth framebuffers, notes
 * whether they changed since their last use and records the bytes written. checkFramebufferRAM
 * goes the other way: it looks in RDRAM for changed framebuffers and uploads them through the
 * pending lists, which movePendingOperations later hands to a pair.
 */
#include "tessera/state/state.hpp"

#include "tessera/gpu/render_worker.hpp"

#include "pending_operations.hpp"

#include <algorithm>

namespace Tessera {

namespace {

constexpr uint8_t DepthFormat = 5;
constexpr uint8_t DepthSiz = 2;

// A pair's effect on what the manager knows of the RDRAM bytes it drew.
void recordDrawnBytes(FramebufferManager& manager, Framebuffer& framebuffer, uint32_t rowWidth, uint8_t format,
                      uint64_t pairNumber) {
    const uint64_t bytes = uint64_t(framebuffer.rowBytes(rowWidth)) * framebuffer.height;
    const uint32_t clamped = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
    framebuffer.ramSize = std::max(framebuffer.ramSize, clamped);
    // Bytes drawn here no longer count as changed: 1000 changed and 640 drawn leave 360, and the
    // subtraction stops at 0 instead of wrapping.
    framebuffer.changedBytes = framebuffer.changedBytes > clamped ? framebuffer.changedBytes - clamped : 0;
    framebuffer.format = format;
    framebuffer.lastPair = pairNumber;
    // The end address is 64-bit and uses the unclamped size, so it cannot wrap past zero near the
    // top of the address range.
    manager.markOverlapped(framebuffer, framebuffer.address, uint64_t(framebuffer.address) + bytes);
}

uint8_t changedSince(const Framebuffer& framebuffer) {
    return (framebuffer.widthChanged || framebuffer.sizChanged) ? 1 : uint8_t(framebuffer.overlapped);
}

} // namespace

void movePendingOperations(State& state, FramebufferPair& pair) {
    pair.operationsBefore.insert(pair.operationsBefore.end(), state.pendingFramebufferOperations.begin(),
                                 state.pendingFramebufferOperations.end());
    pair.discardedFramebuffers.insert(pair.discardedFramebuffers.end(), state.pendingDiscardedFramebuffers.begin(),
                                      state.pendingDiscardedFramebuffers.end());
    state.pendingFramebufferOperations.clear();
    state.pendingDiscardedFramebuffers.clear();
}

FramebufferPair& State::currentFramebufferPair() {
    // The first access in a workload opens a pair from the current colour and depth images, so
    // callers can rely on one being there.
    if (workload->fbPairCount == 0) {
        const ColorImage& color = rdp->colorImage;
        workload->addFramebufferPair(color.address, color.fmt, color.siz, color.width, rdp->depthImageAddress);
    }
    return workload->fbPairs[workload->currentFramebufferPairIndex()];
}

void State::endFramebufferPair(uint32_t reason) {
    // Equal counts mean no pair is open, so ending twice does nothing.
    if (!workload || workload->endedPairCount >= workload->fbPairCount) return;
    const uint32_t pairIndex = workload->currentFramebufferPairIndex();
    FramebufferPair& pair = workload->fbPairs[pairIndex];
    pair.flushReason = reason;
    movePendingOperations(*this, pair);

    if (!pair.drawRect.isEmpty()) {
        const uint32_t rows = uint32_t(std::max(pair.drawRect.bottom(1), 0));
        // A single drawn row is often a scratch image: count only the columns drawn.
        auto rowWidth = [&](const FixedRect& area) {
            return rows < 2 ? uint32_t(std::clamp<int32_t>(area.right(1), 0, pair.colorWidth)) : pair.colorWidth;
        };
        const uint32_t colorRowWidth = rowWidth(pair.drawRect);
        Framebuffer& color = framebufferManager.get(pair.colorAddress, pair.colorSiz, pair.colorWidth, rows);
        // The flags are read before clearChangeFlags wipes them; 1 stands for a new width or pixel
        // size, otherwise the overlap value is passed on.
        pair.colorChanged = changedSince(color);
        color.clearChangeFlags();
        color.addDitherCounts(pair.ditherCounts);

        Framebuffer* depth = nullptr;
        uint32_t depthRowWidth = 0;
        if (pair.depthCompare || pair.depthUpdate) {
            depthRowWidth = pair.depthRect.isNull() ? 0 : rowWidth(pair.depthRect);
            // The color reference is used again below, so this second lookup must not move the
            // framebuffer it refers to.
            depth = &framebufferManager.get(pair.depthAddress, DepthSiz, pair.colorWidth, rows);
            pair.depthChanged = changedSince(*depth);
            depth->clearChangeFlags();
            if (pairIndex > 0) {
                // A fill-only pair into this pair's depth image was its depth clear.
                FramebufferPair& previous = workload->fbPairs[pairIndex - 1];
                if (previous.onlyFillRectangles && previous.colorSiz == DepthSiz &&
                    previous.colorAddress == pair.depthAddress)
                    previous.flags |= FramebufferPair::ColorIsDepthFlag;
            }
        }
        if (pair.colorChanged || pair.depthChanged) pair.readsFramebufferFromRAM = 1;

        // Colour and depth share one pair number, so both carry the same lastPair when both are
        // written.
        const uint64_t pairNumber = framebufferManager.nextPair();
        recordDrawnBytes(framebufferManager, color, colorRowWidth, pair.colorFmt, pairNumber);
        if (depth && pair.depthUpdate && depthRowWidth > 0)
            recordDrawnBytes(framebufferManager, *depth, depthRowWidth, DepthFormat, pairNumber);
        if (pair.readsFramebufferFromRAM) framebufferManager.clearRegionFlags();
    }

    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    rdp->colorImageChanged = true;
    rdp->depthImageChanged = true;
    workload->endedPairCount++;
}

void State::checkFramebufferRAM() {
    // fullSync sets the flag after rendering to RDRAM; the check runs once and then waits for the
    // next such frame.
    if (!ramCheckPending || !workload) return;
    const RdramView view = rdramView();
    framebufferManager.snapshotRam(workload->fbChanges, view, workload->currentFramebufferPairIndex());
    changedFramebuffers.clear();
    // Until set-up gives a worker nothing can be uploaded, so the changes stay unrecorded.
    framebufferManager.findChangedFramebuffers(view, changedFramebuffers, framebufferWorker != nullptr);
    if (!changedFramebuffers.empty() && framebufferWorker) {
        RenderWorkerExecution execution(framebufferWorker);
        framebufferManager.uploadChangedFramebuffers(framebufferWorker, changedFramebuffers, workload->texturePool,
                                                     view, true, pendingFramebufferOperations,
                                                     pendingDiscardedFramebuffers, shaderLibrary);
    }
    // Runs after the upload, which is handed the same list. The list is not cleared here, since
    // movePendingOperations passes it on to a pair.
    framebufferManager.discardFramebuffers(pendingDiscardedFramebuffers);
    ramCheckPending = false;
}

} // namespace Tessera
