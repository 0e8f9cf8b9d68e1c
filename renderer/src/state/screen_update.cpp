/*
 * Decides for a screen update whether a new present record goes to the present queue, and fills
 * it. While the debugger holds the frame, it renumbers the last workload and the latest present
 * and runs them again instead of taking a new record. Otherwise it keeps the VI history, compares
 * RDRAM with remembered hashes to notice pixels written by the CPU, and attaches framebuffer
 * changes, a raw copy or both. The record is published last, once its fields are set.
 */
#include "tessera/state/state.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/workload/workload_queue.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Tessera {

namespace {

// The debugger shows another framebuffer only while it limits the pairs drawn.
void stampOverride(PresentQueue::Present& record, const std::array<int32_t, 4>& limits) {
    // The indices follow debuggerDrawingLimits: 1 is the framebuffer index and 2 its address,
    // stored as a signed number. The address is written even without an override, so readers must
    // look at hasOverride first.
    record.overrideAddress = uint32_t(limits[2]);
    record.hasOverride = limits[1] >= 0;
}

} // namespace

void State::updateScreen(const VI& vi, bool early) {
    if (debuggerInspector->paused && !early && workloadQueue && presentQueue) {
        if (developerMode) inspect(); // where the user may unpause
        // Both threads finish what they hold before its slot and record are rewritten.
        workloadQueue->waitForWorkloadId(workloadCounter);
        presentQueue->waitForPresentId(presentCounter);
        workloadQueue->waitForIdle();
        presentQueue->waitForIdle();
        const std::array<int32_t, 4> limits = debuggerDrawingLimits(*debuggerInspector);
        // The last workload is renumbered in place rather than queued as a new one. With the
        // counters at 7 and 5 it becomes workload 8 naming present 5, and the shown record becomes
        // present 6 naming workload 8.
        Workload& last = workloadQueue->workloads[workloadQueue->lastWorkloadIndex()];
        last.workloadId = ++workloadCounter;
        last.presentId = presentCounter;
        last.debugLimits = limits;
        last.presentWeight = debuggerPresentationWeight(*debuggerInspector);
        last.cameraOverride = debuggerFreeCamera(*debuggerInspector);
        last.presentOnly = 1;
        PresentQueue::Present& shown = presentQueue->ring[size_t(presentQueue->latestIndex())];
        shown.presentId = ++presentCounter;
        shown.workloadId = workloadCounter;
        shown.repeat = true;
        stampOverride(shown, limits);
        workloadQueue->repeatLastWorkload();
        presentQueue->skipToLatest();
        // The user may have unpaused during inspect; then this update goes on below as an ordinary
        // one after the repeat.
        if (debuggerInspector->paused)
            return;
    }

    PresentQueue::Present* record = presentQueue ? &presentQueue->writeRecord() : nullptr;
    if (record) {
        // The write slot may still hold data from an earlier call that published nothing, since a
        // call moves on to another slot only through advanceWrite.
        record->ramCopy.clear();
        record->framebufferChanges.clear();
    }
    const EnhancementConfiguration* options = setupRecord.enhancementConfig;
    const bool presentingEarly = presentQueue && !presentQueue->ramView.load() && options &&
                              options->presentationMode == EnhancementConfiguration::PresentationMode::PresentEarly;
    const uint32_t address = vi.framebufferAddress();
    const VI::Size size = vi.screenSize();
    const uint32_t type = vi.pixelType();
    const bool visible = vi.visible();

    bool changed = false;
    // An early call leaves lastVI and the history alone, so a later ordinary call still sees the
    // VI as changed.
    if (!early) {
        changed = vi != lastVI;
        lastVI = vi;
        if (visible && changed) {
            viChangeTimes.logAndRestart();
            viHistory.pushVI(vi, size.width);
            // Example: the VI changes at update 1 and again at update 3. Update 2 raised the count
            // to 1, and the added 1 stands for update 1, so 2 is pushed.
            viHistory.pushUpdateCount(viUpdateCount + 1);
            viUpdateCount = 0;
        } else if (visible) {
            viUpdateCount++;
        }
    }
    if ((presentingEarly && !early) || !record || !workloadQueue)
        return;

    screenUpdateTimes.start();
    bool applied = false, rawChanged = false;
    if (visible) {
        Framebuffer* shown = framebufferManager.find(address);
        const uint8_t* bytes = shown ? rdramPointer(shown->address, shown->ramSize) : nullptr;
        if (bytes && shown->width == size.width && shown->siz == type) {
            const uint64_t hash = XXH3_64bits(bytes, shown->ramSize);
            // Until set-up gives a worker the CPU's writes cannot be uploaded.
            if (hash != shown->ramHash && framebufferWorker) {
                const RdramView view = rdramView();
                shownFramebuffer.assign(1, shown);
                {
                    RenderWorkerExecution execution(framebufferWorker);
                    std::lock_guard lock(presentQueue->framebufferChangesMutex());
                    framebufferManager.uploadChangedFramebuffers(
                        framebufferWorker, shownFramebuffer, presentQueue->changesPool(), view, false,
                        record->framebufferChanges, shownDiscards, shaderLibrary);
                    shownDiscards.clear();
                    framebufferManager.processOperations(framebufferWorker, presentQueue->changesPool(), nullptr,
                                                         shaderLibrary, setupRecord.textureCache,
                                                         record->framebufferChanges, renderTargetManager, {1.0f, 1.0f},
                                                         0, nullptr);
                }
                // The upload counts only if its first operation is WriteChanges. Otherwise ramHash
                // keeps its old value, so the next update compares and tries again.
                if (!record->framebufferChanges.empty() &&
                    record->framebufferChanges.front().type == FramebufferOperation::Type::WriteChanges) {
                    shown->ramHash = hash;
                    applied = true;
                } else {
                    record->framebufferChanges.clear();
                }
            }
        }
        if (type >= 2) {
            // An image reaching past mapped RDRAM is copied as far as it lies in it; the present
            // thread leaves the rows the copy does not reach blank.
            const uint64_t wanted = (uint64_t(size.width) * size.height) << (type - 1);
            // Type 2 takes 2 bytes a pixel and type 3 takes 4, so 320 x 240 at type 2 wants 153600
            // bytes. An address at or past the end of RDRAM leaves 0 available, which also keeps
            // the subtraction from wrapping.
            const uint64_t available = address < rdramSize ? std::min(wanted, rdramSize - address) : 0;
            if (const uint8_t* source = rdramPointer(address, available))
                record->ramCopy.assign(source, source + available);
            const uint64_t hash = XXH3_64bits(record->ramCopy.data(), record->ramCopy.size());
            rawChanged = hash != lastRawFramebufferHash;
            lastRawFramebufferHash = hash;
        }
    }

    // With no change the record stays unpublished, no present number is used up and the next call
    // fills the same slot.
    if (changed || early || applied || rawChanged) {
        record->vi = vi;
        record->presentId = ++presentCounter;
        record->workloadId = workloadCounter;
        record->repeat = false;
        stampOverride(*record, debuggerDrawingLimits(*debuggerInspector));
        presentQueue->advanceWrite();
        // The picture changed without the VI changing: the count so far is the whole count.
        if (!changed && !early && !applied) {
            viHistory.pushUpdateCount(viUpdateCount);
            viUpdateCount = 0;
        }
    }
    screenUpdateTimes.end();
}

} // namespace Tessera
