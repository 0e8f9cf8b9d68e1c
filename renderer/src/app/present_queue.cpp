/*
 * Runs the thread that shows finished frame records on the swap chain. Records sit in a ring of
 * four slots with three cursors: advanceWrite publishes a slot, threadLoop takes it through
 * readCursor_, and advanceDone hands it back. For each record the thread brings the swap chain up
 * to date, waits for the record's workload, and then either skips the record or calls present,
 * which picks a picture, draws it with the inspector on top and shows it, along with any
 * in-between frames. Other threads follow progress through the present id and the shared present
 * records.
 */
#include "tessera/app/present_queue.hpp"

#include "tessera/workload/workload_queue.hpp"

#include <algorithm>

namespace Tessera {

namespace {

// What the present thread copies under targetMutex to draw a record after releasing it.
struct ShownPicture {
    RenderTarget* target = nullptr;
    RenderTarget* depthSource = nullptr;  // latest contents in the depth target: copied over first
    uint32_t copyLeft = 0, copyTop = 0, copyWidth = 0, copyHeight = 0;
    bool presented = false;
};

} // namespace

PresentQueue::~PresentQueue() {
    // Every submission was waited for on the thread that made it.
    stop();
    {
        // Its GPU objects go before the device does; nothing draws it any more.
        std::lock_guard lock(inspectorMutex);
        inspector.reset();
    }
    viRenderer_.reset();
    presentSemaphores_.clear();
    acquireSemaphore_.reset();
    swapChainFramebuffers_.clear();
    ramUploadPool_.entries.clear();
    changesPool_.entries.clear();
}

// To be called once, before any record is published. The record is stored and running_ set before
// the thread starts, because threadLoop reads both at once and would leave immediately on a false
// flag.
void PresentQueue::setup(const PresentQueueSetup& record) {
    setup_ = record;
    viRenderer_ = std::make_unique<VideoInterfacePass>();
    running_ = true;
    thread_ = std::thread(&PresentQueue::threadLoop, this);
}

void PresentQueue::stop() {
    // Makes a repeated call harmless, such as the destructor's after an explicit stop: the flag is
    // already false and the thread already joined.
    if (!running_.exchange(false) && !thread_.joinable()) return;
    {
        // running_ changes outside the mutex, so the lock is what prevents a lost wake-up. Without
        // it the notice could fall between a waiter's test of the flag and its going to sleep.
        std::lock_guard lock(cursorMutex_);
        cursorChanged_.notify_all();
    }
    if (setup_.shared) {
        // The present thread may instead be waiting inside present for an in-between frame, which
        // uses this other mutex and condition.
        std::lock_guard lock(setup_.shared->presentMutex);
        setup_.shared->presentChanged.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    wakePresentIdWaiters();
}

// The slot published last is the one before the write cursor, wrapping from 0 to 3.
int32_t PresentQueue::latestIndex() const {
    const int32_t write = writeCursor_.load();
    return write == 0 ? 3 : write - 1;
}

// Publishes the slot at the write cursor and blocks while the ring is full. One slot always stays
// free, because equal cursors mean empty: with write at 2 and done at 3, (2 + 1) & 3 equals done,
// so the caller waits. At most three records are unfinished at a time.
void PresentQueue::advanceWrite() {
    std::unique_lock lock(cursorMutex_);
    cursorChanged_.wait(lock, [&] { return doneCursor_.load() != ((writeCursor_.load() + 1) & 3) || !running_.load(); });
    // Still full after the wait means that stop ended it. The cursor stays put, so no slot in use
    // is overwritten.
    if (doneCursor_.load() == ((writeCursor_.load() + 1) & 3)) return;
    writeCursor_ = (writeCursor_.load() + 1) & 3;
    cursorChanged_.notify_all();
}

// Moves the read cursor to the last published slot, passing over older ones. If that slot has been
// read already, this steps back: with read and write both at 2, read becomes 1, and the thread
// wakes and handles slot 1 again.
void PresentQueue::skipToLatest() {
    std::lock_guard lock(cursorMutex_);
    readCursor_ = latestIndex();
    cursorChanged_.notify_all();
}

// Also returns when the queue stops or the waiter's own flag drops, so a return does not prove
// that the id was presented. Whoever clears that flag must then call wakePresentIdWaiters, as the
// condition is tested only on a wake-up.
void PresentQueue::waitForPresentId(uint64_t id, const std::atomic<bool>* waiterRunning) {
    std::unique_lock lock(presentIdMutex_);
    presentIdChanged_.wait(lock, [&] {
        return presentedId_ >= id || !running_.load() || (waiterRunning && !waiterRunning->load());
    });
}

void PresentQueue::wakePresentIdWaiters() {
    std::lock_guard lock(presentIdMutex_);
    presentIdChanged_.notify_all();
}

// threadLoop holds drawingMutex_ while it handles a record, so getting the lock means that record
// is finished. It is released at once, and nothing stops the next record from starting.
void PresentQueue::waitForIdle() { std::lock_guard lock(drawingMutex_); }

uint64_t PresentQueue::presentedId() {
    std::lock_guard lock(presentIdMutex_);
    return presentedId_;
}

// Called for skipped records as well as shown ones, so a waiter never hangs on a record that was
// passed over.
void PresentQueue::notifyPresentId(const Present& record) {
    std::lock_guard lock(presentIdMutex_);
    presentedId_ = record.presentId;
    presentIdChanged_.notify_all();
}

// Frees the oldest slot and wakes a producer blocked in advanceWrite. The caller must be through
// with the record, as the slot may be refilled at once.
void PresentQueue::advanceDone() {
    std::lock_guard lock(cursorMutex_);
    doneCursor_ = (doneCursor_.load() + 1) & 3;
    cursorChanged_.notify_all();
}

// Submits an empty list and waits for it, so that earlier work on this queue has ended before the
// swap chain is resized.
void PresentQueue::flushWorker() {
    RenderWorker* worker = setup_.worker;
    worker->commandList->begin();
    worker->commandList->end();
    worker->execute();
    worker->wait();
}

void PresentQueue::refreshDisplayRate() {
    if (!setup_.window || !setup_.window->windowHandle) return;
    setup_.window->refreshDisplayRate();
    std::lock_guard lock(setup_.shared->configMutex);
    // The lower of the two rates counts. lastSwapChainRate_ starts at 0xFFFFFFFF, so until the
    // swap chain reports a rate the minimum is simply the window's, for example 60.
    setup_.shared->displayRefreshRate = std::min(lastSwapChainRate_, setup_.window->displayRate());
}

void PresentQueue::keepSwapChain(bool& swapChainValid) {
    strata::RenderSwapChain* swapChain = setup_.swapChain;
    SharedResources& shared = *setup_.shared;
    // Besides a changed size, a failed acquire or present leads here through swapChainValid, so a
    // lost swap chain is tried again with each record.
    if (swapChain->needsResize() || !swapChainValid) {
        flushWorker();
        swapChainValid = swapChain->resize();
        // These refer to the textures from before the resize. present builds them again when it
        // finds the list empty.
        swapChainFramebuffers_.clear();
        if (swapChainValid) {
            {
                std::lock_guard lock(shared.configMutex);
                const uint32_t width = swapChain->getWidth(), height = swapChain->getHeight();
                // A resize after a failure can end at the same size, and the change flag is then
                // left alone.
                if (width != shared.swapChainWidth.load() || height != shared.swapChainHeight.load())
                    shared.swapChainSizeChanged = true;
                shared.swapChainWidth = width;
                shared.swapChainHeight = height;
            }
            // One semaphore per swap chain texture. A resize may bring more textures, so the list
            // grows when needed and keeps any surplus.
            while (presentSemaphores_.size() < swapChain->getTextureCount())
                presentSemaphores_.push_back(setup_.device->createCommandSemaphore());
        }
        refreshDisplayRate();
    } else if (setup_.window && setup_.window->windowHandle && setup_.window->pollPositionChange()) {
        refreshDisplayRate();
    }
    if (displayTimingSupported_) {
        uint32_t rate = swapChain->getRefreshRate();
        // A reported 0 is replaced by the largest value, so that the minimum below falls back to
        // the window's rate instead of publishing 0.
        if (rate == 0) rate = 0xFFFFFFFF;
        if (rate != lastSwapChainRate_) {
            const uint32_t windowRate = setup_.window ? setup_.window->displayRate() : 0xFFFFFFFF;
            std::lock_guard lock(shared.configMutex);
            shared.displayRefreshRate = std::min(rate, windowRate);
            lastSwapChainRate_ = rate;
        }
    }
}

void PresentQueue::threadLoop() {
    setCurrentThreadName("Tessera Present");
    strata::RenderSwapChain* swapChain = setup_.swapChain;
    acquireSemaphore_ = setup_.device->createCommandSemaphore();
    while (presentSemaphores_.size() < swapChain->getTextureCount())
        presentSemaphores_.push_back(setup_.device->createCommandSemaphore());
    const strata::RenderDeviceCapabilities& capabilities = setup_.device->getCapabilities();
    presentWaitSupported_ = capabilities.presentWait;
    displayTimingSupported_ = capabilities.displayTiming;
    bool swapChainValid = !swapChain->needsResize();
    lastSwapChainRate_ = 0xFFFFFFFF;

    while (running_) {
        int32_t slot = 0;
        bool skip = false;
        {
            std::unique_lock lock(cursorMutex_);
            // Equal read and write cursors mean that there is nothing to show.
            cursorChanged_.wait(lock, [&] { return readCursor_.load() != writeCursor_.load() || !running_.load(); });
            if (!running_) break;
            slot = readCursor_.load();
            // Advancing the read cursor does not free the slot. The producer stays out of it until
            // advanceDone moves the done cursor past it.
            readCursor_ = (slot + 1) & 3;
            // True when a newer record is already waiting. After taking slot 1 the read cursor is
            // 2: a write cursor at 3 skips slot 1, while one at 2 shows it.
            skip = writeCursor_.load() != readCursor_.load();
        }
        // Taken after cursorMutex_ is released, so producers can publish while a record is being
        // drawn.
        std::lock_guard drawing(drawingMutex_);
        Present& record = ring[size_t(slot)];
        keepSwapChain(swapChainValid);
        const bool doSkip = skip || swapChain->isEmpty();
        // Also waited for when the record will be skipped, so that the announced present id does
        // not run ahead of the workload.
        if (setup_.workloadQueue) setup_.workloadQueue->waitForWorkloadId(record.workloadId);
        // The wait may have ended because everything is stopping, so the flag is tested before
        // anything is drawn.
        if (!running_) break;
        if (doSkip) {
            // A skipped record still has to be reported in both places, or threads waiting for it
            // would stay blocked.
            setup_.shared->markPresented();
            notifyPresentId(record);
        } else {
            present(record, swapChainValid);
        }
        // A record marked repeat keeps its slot: its changes stay in place and the done cursor
        // does not move.
        if (!record.repeat.load()) {
            if (!record.framebufferChanges.empty()) {
                std::lock_guard lock(framebufferChangesMutex_);
                const FramebufferOperation& first = record.framebufferChanges.front();
                // By now present has waited for the GPU to finish any copies that read this
                // texture, so the pool may hand it out again.
                if (first.type == FramebufferOperation::Type::WriteChanges) changesPool_.release(first.writeChanges.texture);
                record.framebufferChanges.clear();
            }
            advanceDone();
        }
    }

    // An acquired image's semaphore must be waited on before the swap chain goes.
    uint32_t index = 0;
    if (!swapChain->isEmpty() && swapChain->acquireTexture(acquireSemaphore_.get(), &index)) {
        RenderWorker* worker = setup_.worker;
        worker->commandList->begin();
        const strata::RenderTextureBarrier barrier{swapChain->getTexture(index), strata::RenderTextureLayout::COLOR_WRITE};
        worker->commandList->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
        worker->commandList->end();
        const strata::RenderCommandList* lists[] = {worker->commandList.get()};
        strata::RenderCommandSemaphore* waits[] = {acquireSemaphore_.get()};
        worker->commandQueue->executeCommandLists(lists, 1, waits, 1, nullptr, 0, worker->commandFence.get());
        // Waiting for the fence leaves the semaphore and the command list unused by the GPU when
        // the destructor releases them.
        worker->wait();
    }
}

// Shows one record, as a single picture or as a series with in-between frames. swapChainValid goes
// back to the caller as false when acquiring or presenting fails, and keepSwapChain then resizes
// before the next record.
void PresentQueue::present(Present& record, bool& swapChainValid) {
    SharedResources& shared = *setup_.shared;
    RenderWorker* worker = setup_.worker;
    strata::RenderSwapChain* swapChain = setup_.swapChain;
    float4 resolutionScale;
    EnhancementConfiguration::PresentationMode presentationMode;
    bool removeBlackBorders = false;
    uint32_t filtering = 1, gameRate = 0, targetRate = 0;
    {
        // Settings are copied once, so all frames of this record use the same values even if the
        // user changes them meanwhile.
        std::lock_guard lock(shared.configMutex);
        resolutionScale = {shared.resolutionScale[0], shared.resolutionScale[1], 0.0f, 0.0f};
        presentationMode = shared.enhancementConfig.presentationMode;
        removeBlackBorders = shared.enhancementConfig.removeBlackBorders;
        filtering = uint32_t(shared.userConfig.filtering);
        targetRate = shared.targetRate;
    }
    {
        std::lock_guard lock(shared.targetMutex);
        gameRate = shared.gameRate;
    }
    uint32_t presentIndex = 0, sampleCount = 1;
    {
        std::lock_guard lock(shared.presentMutex);
        presentIndex = shared.presentIndex;
    }
    {
        std::lock_guard lock(shared.targetMutex);
        sampleCount = shared.renderTargetManager.multisampling.sampleCount;
    }

    if (!record.framebufferChanges.empty()) {
        std::lock_guard changes(framebufferChangesMutex_);
        // Lock order: renderMutex comes before targetMutex here and in the branch that shows a
        // copy from memory. Taking them the other way round elsewhere could deadlock.
        std::lock_guard render(shared.renderMutex);
        std::lock_guard targets(shared.targetMutex);
        worker->commandList->begin();
        shared.framebufferManager.processOperations(worker, changesPool_, nullptr, setup_.shaderLibrary, nullptr,
                                                    record.framebufferChanges, shared.renderTargetManager,
                                                    {resolutionScale.x, resolutionScale.y}, 0, nullptr);
        worker->commandList->end();
        worker->execute();
        // The changes must have reached the render targets before one of them is chosen below.
        worker->wait();
    }

    // What to show: the framebuffer's render target, or its RDRAM copy when none holds it.
    RenderTarget* target = nullptr;
    uint32_t count = 1;
    // Left unlocked at first. Only the branches whose picture the renderer might still draw into
    // take it, and it is held until the first frame has been submitted and waited for.
    std::unique_lock<std::mutex> renderLock(shared.renderMutex, std::defer_lock);
    const VI& vi = record.vi;
    const VI::Size display = vi.screenSize();
    // With nothing visible or an empty size the target stays null, and the loop below shows a
    // black picture with the inspector on top.
    if (vi.visible() && display.width != 0 && display.height != 0) {
        ShownPicture shown;
        bool tracked = false;
        uint32_t historyWidth = 0;
        {
            std::lock_guard targets(shared.targetMutex);
            Framebuffer* fb = ramView.load() ? nullptr : shared.framebufferManager.find(vi.framebufferAddress());
            Framebuffer* chosen = fb;
            // The override is used only if a framebuffer exists at its address; otherwise the one
            // named by the VI stays chosen. The width kept for the history comes from the VI's
            // framebuffer in both cases.
            if (fb && record.hasOverride) {
                if (Framebuffer* other = shared.framebufferManager.find(record.overrideAddress)) chosen = other;
            }
            if (fb && chosen) {
                tracked = true;
                historyWidth = fb->width;
                Framebuffer* walkEnd = nullptr;
                // Walks the addresses in order and clears each presented mark until it meets the
                // framebuffer to show, which is then marked again. Those after it keep their marks
                // for later records. If B is chosen from A, B, C, then A ends unmarked, B marked
                // and C untouched.
                for (uint32_t address : shared.presentedColourAddresses) {
                    Framebuffer* visited = shared.framebufferManager.find(address);
                    if (!visited) continue;
                    visited->presented = false;
                    if (presentationMode == EnhancementConfiguration::PresentationMode::SkipBuffering &&
                        !record.hasOverride) {
                        bool inHistory = false;
                        for (const VIHistory::Entry& entry : viHistory_.entries) {
                            // Address, width, pixel type and geometry must all match a past entry,
                            // so a framebuffer that merely reuses an old address is not taken for
                            // one shown before.
                            inHistory |= entry.vi.framebufferAddress() == visited->address &&
                                         entry.screenWidth == visited->width &&
                                         entry.vi.pixelType() == visited->siz && entry.vi.sameGeometry(vi);
                        }
                        if (inHistory) {
                            walkEnd = visited;
                            break;
                        }
                    }
                    if (visited == chosen) {
                        walkEnd = visited;
                        break;
                    }
                }
                // When the walk reaches neither a match nor the chosen framebuffer, the chosen one
                // is shown with whatever mark it already had.
                Framebuffer* shownFb = walkEnd ? walkEnd : chosen;
                if (walkEnd) walkEnd->presented = true;
                shown.presented = shownFb->presented;
                // The framebuffer's own targets, never the workload thread's override: while it draws
                // an in-between frame the override names that frame's target, drawn but maybe not yet
                // submitted, and this frame shows the game's own picture.
                RenderTarget* colour =
                    shared.renderTargetManager.get({shownFb->address, shownFb->width, shownFb->siz, 1}, true);
                shown.target = colour->isEmpty() ? nullptr : colour;
                if (shownFb->lastUsage == 2 && shown.target) {
                    RenderTarget* depth =
                        shared.renderTargetManager.get({shownFb->address, shownFb->width, shownFb->siz, 2}, true);
                    if (!depth->isEmpty()) {
                        shown.depthSource = depth;
                        const FixedRect& area = shownFb->drawnRect;
                        // Clamped before the cast, since a left edge of -4 would become 4294967292
                        // as an unsigned value.
                        shown.copyLeft = uint32_t(std::max(0, area.left(0)));
                        shown.copyTop = uint32_t(std::max(0, area.top(0)));
                        shown.copyWidth = uint32_t(std::max(0, area.width(0, 1)));
                        shown.copyHeight = uint32_t(std::max(0, area.height(0, 1)));
                    }
                }
            }
        }
        if (tracked) {
            // A marked framebuffer may have several frames to show, at least one even if the total
            // is 0. An unmarked one is shown once, with renderMutex held so that the renderer
            // cannot draw into it meanwhile.
            if (shown.presented) {
                std::lock_guard lock(shared.presentMutex);
                count = std::max(1u, shared.presentRecords[presentIndex].total);
            } else {
                renderLock.lock();
                count = 1;
            }
            target = shown.target;
            if (shown.depthSource && shown.copyWidth != 0 && shown.copyHeight != 0) {
                worker->commandList->begin();
                target->copyFromTarget(worker, shown.depthSource, shown.copyLeft, shown.copyTop, shown.copyWidth,
                                       shown.copyHeight, setup_.shaderLibrary);
                worker->commandList->end();
                worker->execute();
                worker->wait();
            }
            // Only a changed VI enters the history. Repeats would otherwise push out the older
            // entries that the SkipBuffering search compares against.
            if (!record.repeat.load() && vi != viHistory_.current().vi) viHistory_.pushVI(vi, historyWidth);
        } else {
            ramFramebuffer_.address = vi.framebufferAddress();
            ramFramebuffer_.width = display.width;
            ramFramebuffer_.siz = uint8_t(vi.pixelType());
            ramFramebuffer_.height = display.height;
            renderLock.lock();
            {
                std::lock_guard targets(shared.targetMutex);
                target = shared.renderTargetManager.get({ramFramebuffer_.address, display.width, ramFramebuffer_.siz, 1});
            }
            target->resize(worker, display.width, display.height);
            target->resolutionScale = {1.0f, 1.0f, 0.0f, 0.0f};
            target->downsampleMultiplier = 1;
            ramUploadPool_.releaseAll();
            // The copy is compared with nothing earlier: the storage keeps one version, not one more
            // for every frame shown from memory.
            ramFramebuffer_.storage.reset();
            worker->commandList->begin();
            target->clearColorTarget(worker);
            FramebufferChange* change =
                ramFramebuffer_.uploadToChange(worker, ramUploadPool_, 1, 0, record.ramCopy.data(), record.ramCopy.size(),
                                               display.height, setup_.shaderLibrary->usesHDR, true, setup_.shaderLibrary);
            // Rows the copy does not reach stay cleared: the pool's texture may hold an older picture.
            if (change)
                target->copyFromChanges(worker, *change, display.width, change->rows, 0, setup_.shaderLibrary);
            worker->commandList->end();
            worker->execute();
            worker->wait();
            // The GPU has finished with the upload, so its textures can return to the pool before
            // the next picture from memory.
            ramUploadPool_.releaseAll();
            if (!record.repeat.load() && vi != viHistory_.current().vi) viHistory_.pushVI(vi, display.width);
        }
    }

    // Built on first use and again after keepSwapChain has emptied the list.
    if (swapChainFramebuffers_.empty()) {
        for (uint32_t i = 0; i < swapChain->getTextureCount(); ++i) {
            const strata::RenderTexture* colours[] = {swapChain->getTexture(i)};
            strata::RenderFramebufferDesc desc;
            desc.colorAttachments = colours;
            desc.colorAttachmentsCount = 1;
            swapChainFramebuffers_.push_back(setup_.device->createFramebuffer(desc));
        }
    }

    // count can shrink inside the loop when the expected in-between frames do not arrive.
    for (uint32_t i = 0; i < count; ++i) {
        RenderTarget* frameTarget = target;
        uint32_t presentedMark = count == 1 ? 0xFFFFFFFF : 0;  // 0xFFFFFFFF: the record's total
        if (count >= 2 && (sampleCount >= 2 || i > 0)) {
            const int32_t offset = sampleCount >= 2 ? 0 : -1;
            // Maps the pass to an interpolation target. Without multisampling, pass 0 shows the
            // framebuffer's own target, so passes 1 and 2 use targets 0 and 1. With multisampling,
            // passes 0, 1 and 2 use targets 0, 1 and 2.
            const uint32_t index = uint32_t(int32_t(i) + offset);
            std::unique_lock lock(shared.presentMutex);
            PresentProgress& progress = shared.presentRecords[presentIndex];
            // Waits until this frame is rendered or the renderer reports that no more will come.
            // The running tests keep a shutdown from blocking here.
            shared.presentChanged.wait(lock, [&] {
                return progress.rendered > index || (progress.rendered == index && progress.complete) ||
                       !running_.load() || !setup_.workloadQueue || !setup_.workloadQueue->running();
            });
            if (progress.rendered <= index) {
                // index is never above i, so count falls to i or less: this pass shows nothing and
                // the loop ends. Marking the total releases those waiting for the frames that were
                // not made. With i = 2 and index = 1, count becomes 1.
                count = std::min(i + 1, index);
                presentedMark = progress.total;
            } else {
                presentedMark = progress.presented + 1;
            }
            // presentMutex is still held here, so it comes before targetMutex in the lock order.
            std::lock_guard targets(shared.targetMutex);
            frameTarget = i < count && index < shared.interpolationTargets.size()
                              ? shared.interpolationTargets[index].get()
                              : nullptr;
        }

        uint32_t textureIndex = 0;
        bool acquired = false;
        if (i < count && swapChainValid && !swapChainFramebuffers_.empty()) {
            acquired = swapChain->acquireTexture(acquireSemaphore_.get(), &textureIndex);
            // After a failed acquire the remaining passes draw nothing, but they still report
            // their progress below.
            swapChainValid = acquired;
        }
        if (acquired) {
            strata::RenderCommandList* list = worker->commandList.get();
            strata::RenderTexture* swapTexture = swapChain->getTexture(textureIndex);
            list->begin();
            const strata::RenderTextureBarrier toWrite{swapTexture, strata::RenderTextureLayout::COLOR_WRITE};
            list->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
            strata::RenderTexture* shownTexture = nullptr;
            uint32_t factor = 1, width = 0, height = 0;
            if (frameTarget && !frameTarget->isEmpty()) {
                if (frameTarget->downsampleMultiplier >= 2) {
                    frameTarget->downsampleTarget(worker, setup_.shaderLibrary);
                    factor = frameTarget->downsampleMultiplier;
                    shownTexture = frameTarget->downsampledTexture.get();
                    // The size follows the downsampled texture: a target 2560 wide with a
                    // multiplier of 2 is drawn as 1280.
                    width = frameTarget->width / factor;
                    height = frameTarget->height / factor;
                } else {
                    frameTarget->resolveTarget(worker, setup_.shaderLibrary);
                    shownTexture = frameTarget->getResolvedTexture();
                    width = frameTarget->width;
                    height = frameTarget->height;
                }
            }
            list->setFramebuffer(swapChainFramebuffers_[textureIndex].get());
            // Without a picture this black clear is what appears; with one it fills the area the
            // picture does not cover.
            list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
            if (shownTexture) {
                const strata::RenderTextureBarrier toRead{shownTexture, strata::RenderTextureLayout::SHADER_READ};
                list->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
                VideoInterfaceDrawParams params;
                params.device = setup_.device;
                params.commandList = list;
                params.texture = shownTexture;
                params.swapChain = swapChain;
                params.shaderLibrary = setup_.shaderLibrary;
                params.resolutionScale = frameTarget->resolutionScale;
                params.downsampleMultiplier = factor;
                params.textureWidth = width;
                params.textureHeight = height;
                params.filtering = filtering;
                params.vi = vi;
                params.removeBlackBorders = removeBlackBorders;
                viRenderer_->draw(params);
            }
            {
                // Guards against the inspector being closed from another thread while it is
                // recorded. It is drawn after the picture and so lies on top of it.
                std::lock_guard lock(inspectorMutex);
                if (inspector) inspector->draw(list);
            }
            const strata::RenderTextureBarrier toPresent{swapTexture, strata::RenderTextureLayout::PRESENT};
            list->barriers(strata::RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
            list->end();
            const strata::RenderCommandList* lists[] = {list};
            strata::RenderCommandSemaphore* waits[] = {acquireSemaphore_.get()};
            // Chosen by texture rather than by pass, so that the present call below waits on the
            // very semaphore signalled for this image.
            strata::RenderCommandSemaphore* signals[] = {presentSemaphores_[textureIndex].get()};
            worker->commandQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, worker->commandFence.get());
            // The next pass records into the same command list, which must not happen while the
            // GPU is still running it.
            worker->wait();
        }
        // The GPU has finished reading the target, so the renderer may go on. Unlocking before the
        // sleep and the present below keeps it from being held up by frame pacing.
        if (i == 0 && renderLock.owns_lock()) renderLock.unlock();
        // Progress is reported even when no image was acquired, since other threads may be waiting
        // for it. The mark is 0 only for the first of several passes without multisampling, which
        // shows the framebuffer's own target and no in-between frame.
        if (presentedMark != 0) {
            {
                std::lock_guard lock(shared.presentMutex);
                PresentProgress& progress = shared.presentRecords[presentIndex];
                progress.presented = presentedMark == 0xFFFFFFFF ? progress.total : presentedMark;
            }
            shared.presentChanged.notify_all();
        }
        // The id is announced with the first pass, so its waiters do not have to sit through the
        // in-between frames.
        if (i == 0) notifyPresentId(record);
        if (acquired && swapChainValid) {
            // Spaces frames evenly when more are shown than the game makes. At a target rate of
            // 120 the gap is 1000000000 / 120 = 8333333 ns after the last present. The first
            // present has no earlier time to count from and goes out at once.
            if (lastPresentTime_ != 0 && targetRate != 0 && targetRate > gameRate)
                preciseSleepUntil(lastPresentTime_ + int64_t(1000000000 / targetRate));
            if (presentWaitSupported_) swapChain->wait();
            lastPresentTime_ = Timer::current();
            strata::RenderCommandSemaphore* signals[] = {presentSemaphores_[textureIndex].get()};
            // A failure here stops further acquires for this record and leads to a resize before
            // the next one.
            swapChainValid = swapChain->present(textureIndex, signals, 1);
            presentTimes.logAndRestart();
        }
    }
}

} // namespace Tessera
