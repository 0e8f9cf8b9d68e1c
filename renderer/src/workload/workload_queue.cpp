/*
 * Renders workloads from a ring of four slots on a dedicated thread and reports the finished
 * frames to the present thread. The writer advances writeCursor_, the workload thread follows with
 * processCursor_, and keptCursor_ marks the slot the writer may not enter yet. For a slot, the
 * thread refreshes the configuration, matches it against the previous frame, plans the frame
 * count, renders, and counts interpolated frames in one of two shared present records. A second
 * thread submits small idle work while no rendering holds the lock. Blocking waits also end when
 * running_ turns false, so code after a wait has to check for that.
 */
#include "tessera/workload/workload_queue.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/app/shared_resources.hpp"

#include <algorithm>

namespace Tessera {

namespace {

// Steps back in the ring, where slot 0 follows slot 3.
uint32_t previousSlot(int32_t cursor) { return cursor == 0 ? 3u : uint32_t(cursor - 1); }

} // namespace

WorkloadQueue::WorkloadQueue() {
    for (Workload& workload : workloads) workload.reset();
}

WorkloadQueue::~WorkloadQueue() {
    // Every submission was waited for on the thread that made it.
    stop();
    // Both threads are joined by now, so neither can still be using the objects released here.
    timestampPool_.reset();
    fallbackTarget_.reset();
    worldProcessor_.reset();
    rspProcessor_.reset();
    framebufferCache_.reset();
    framebufferRenderer_.reset();
}

// The threads start last because they use the objects created above them.
void WorkloadQueue::setup(const WorkloadQueueSetup& record) {
    setup_ = record;
    rspProcessor_ = std::make_unique<RSPProcessor>();
    rspProcessor_->setup(record.device);
    worldProcessor_ = std::make_unique<RSPWorldProcessor>();
    worldProcessor_->createDescriptorSet(record.device);
    framebufferRenderer_ = std::make_unique<FramebufferRenderer>(record.worker, record.shaderLibrary);
    framebufferCache_ = std::make_unique<FramebufferStorage>(record.device);
    timestampPool_ = record.device->createQueryPool(2);
    for (WorkloadJobSlot& slot : jobSlots_) slot.createUploader(record.device);
    // Set before the threads exist, since their loops would otherwise end at the first test.
    running_ = true;
    workloadThread_ = std::thread(&WorkloadQueue::threadLoop, this);
    idleThread_ = std::thread(&WorkloadQueue::idleThreadLoop, this);
}

// Turns running_ off, wakes the places where the two threads or outside callers may be waiting,
// and then joins. Joining before the wake-ups could block forever on a sleeping thread.
void WorkloadQueue::stop() {
    // A second stop (the destructor's) must not reach the present queue, which may be gone.
    if (!running_.exchange(false) && !workloadThread_.joinable()) return;
    // Each wait re-checks `running` under its own mutex: notify under it so that none misses this.
    for (auto [mutex, condition] : {std::pair{&cursorMutex_, &cursorChanged_}, std::pair{&idleMutex_, &idleChanged_},
                                    std::pair{&completionMutex_, &completionChanged_}}) {
        std::lock_guard lock(*mutex);
        condition->notify_all();
    }
    // processWorkload also sleeps on presentChanged and inside the present queue, and neither is
    // reached by the three conditions above.
    if (setup_.shared) {
        std::lock_guard lock(setup_.shared->presentMutex);
        setup_.shared->presentChanged.notify_all();
    }
    if (setup_.presentQueue) setup_.presentQueue->wakePresentIdWaiters();
    if (workloadThread_.joinable()) workloadThread_.join();
    if (idleThread_.joinable()) idleThread_.join();
    std::lock_guard lock(completionMutex_);
    completionChanged_.notify_all();
}

// Hands the current slot to the workload thread and moves the writer on, blocking while the next
// slot is kept. With the writer at 2 and the kept cursor at 3, it waits until processWorkload
// moves the latter to 0.
void WorkloadQueue::advanceToNextWorkload() {
    std::unique_lock lock(cursorMutex_);
    const int32_t next = (writeCursor_.load() + 1) & 3;
    cursorChanged_.wait(lock, [&] { return keptCursor_.load() != next || !running_.load(); });
    // A stop can end the wait while the slot is still kept, and then the cursor must stay put.
    if (keptCursor_.load() == next) return;
    writeCursor_ = next;
    cursorChanged_.notify_all();
}

// Puts the process cursor one slot behind the writer, so the thread finds work again without a new
// workload: with the writer at 0, slot 3 is processed.
void WorkloadQueue::repeatLastWorkload() {
    std::lock_guard lock(cursorMutex_);
    processCursor_ = int32_t(previousSlot(writeCursor_.load()));
    cursorChanged_.notify_all();
}

uint32_t WorkloadQueue::lastWorkloadIndex() const { return previousSlot(writeCursor_.load()); }

// Depends on ids that grow, as a later completed id satisfies the wait too. It also returns on a
// stop, so returning does not prove that the workload was rendered.
void WorkloadQueue::waitForWorkloadId(uint64_t id) {
    std::unique_lock lock(completionMutex_);
    completionChanged_.wait(lock, [&] { return completedId_ >= id || !running_.load(); });
}

// processWorkload holds this mutex from start to end, so taking it waits for the workload in
// progress, including its in-between frames. A slot that is queued but not yet begun is not waited
// for.
void WorkloadQueue::waitForIdle() { std::lock_guard lock(processingMutex_); }

uint64_t WorkloadQueue::completedId() {
    std::lock_guard lock(completionMutex_);
    return completedId_;
}

// The null tests allow a call before setup has created the objects.
void WorkloadQueue::destroyTargets() {
    if (framebufferCache_) framebufferCache_->destroyAll();
    fallbackTarget_.reset();
    if (framebufferRenderer_) framebufferRenderer_->destroyDummyTargets();
}

// The process cursor moves on before the slot is rendered, so during rendering equal cursors mean
// that nothing newer is queued. The lock is dropped first, which lets the writer advance
// meanwhile.
void WorkloadQueue::threadLoop() {
    // "Tessera Workload" as far as the system's 15 bytes of thread name reach.
    setCurrentThreadName(std::string("Tessera Workload").substr(0, 15));
    while (running_) {
        uint32_t slot = 0;
        {
            std::unique_lock lock(cursorMutex_);
            cursorChanged_.wait(lock, [&] { return writeCursor_.load() != processCursor_.load() || !running_.load(); });
            if (!running_) break;
            slot = uint32_t(processCursor_.load());
            processCursor_ = int32_t((slot + 1) & 3);
        }
        processWorkload(slot);
    }
}

// While idle work is enabled, submits a one-group dispatch and waits for it, pausing a millisecond
// between rounds.
void WorkloadQueue::idleThreadLoop() {
    setCurrentThreadName("Tessera Idle");
    while (running_) {
        {
            std::unique_lock lock(idleMutex_);
            idleChanged_.wait(lock, [&] { return idleActive_.load() != 0 || !running_.load(); });
        }
        if (!running_) break;
        // Trying the lock instead of waiting makes the idle work give way to rendering. It is held
        // until the dispatch has finished, because the worker and its command list are shared.
        if (renderMutex_.try_lock()) {
            RenderWorker* worker = setup_.worker;
            const ShaderRecord& idle = setup_.shaderLibrary->idle;
            worker->commandList->begin();
            worker->commandList->setPipeline(idle.pipeline.get());
            worker->commandList->setComputePipelineLayout(idle.pipelineLayout.get());
            worker->commandList->dispatch(1, 1, 1);
            worker->commandList->end();
            worker->execute();
            worker->wait();
            renderMutex_.unlock();
        }
        // The pause also follows a failed lock attempt and keeps the loop from spinning.
        sleepMilliseconds(1);
    }
}

// Recomputes the configuration under configMutex and publishes scale and target rate for other
// threads. If the window was resized or a discard was requested, it then drops the render targets,
// so that later frames create them anew.
void WorkloadQueue::updateWorkloadConfiguration(uint32_t screenWidth, uint32_t screenHeight) {
    SharedResources& shared = *setup_.shared;
    bool discard = false, configChanged = false;
    {
        std::lock_guard lock(shared.configMutex);
        const bool resized = shared.swapChainSizeChanged;
        // The resize flag is consumed at once, under the same lock that guards the sizes read
        // below.
        shared.swapChainSizeChanged = false;
        configuration_ = computeWorkloadConfiguration(shared.userConfig, shared.emulatorConfig,
                                                      shared.swapChainWidth.load(), shared.swapChainHeight.load(),
                                                      shared.displayRefreshRate.load(), screenWidth, screenHeight);
        shared.resolutionScale[0] = configuration_.resolutionScale[0];
        shared.resolutionScale[1] = configuration_.resolutionScale[1];
        shared.targetRate = configuration_.targetRate;
        discard = resized || shared.discardFramebuffers;
        configChanged = shared.userConfigChanged;
        if (configChanged) {
            // Taken inside configMutex, so code that needs both must keep this order. Holding it
            // stops the idle thread from missing the change between its test and its sleep.
            std::lock_guard idle(idleMutex_);
            idleActive_ = shared.userConfig.idleWorkActive ? 1 : 0;
            idleChanged_.notify_all();
        }
    }
    // The discard waits for the present thread, which takes configMutex between records, so it
    // runs outside that mutex; renderMutex keeps the present thread's current target alive.
    if (!discard) return;
    {
        // Waits until the present thread has shown what was rendered for the current record, since
        // those frames live in targets about to be destroyed.
        std::unique_lock lock(shared.presentMutex);
        shared.presentChanged.wait(lock, [&] {
            const PresentProgress& record = shared.presentRecords[shared.presentIndex];
            return record.presented >= record.rendered || !running_.load();
        });
    }
    {
        // renderMutex comes before targetMutex here; taking them the other way round elsewhere
        // could deadlock.
        std::lock_guard render(shared.renderMutex);
        std::lock_guard targets(shared.targetMutex);
        if (framebufferCache_) framebufferCache_->destroyAll();
        shared.renderTargetManager.destroyAll();
        shared.framebufferManager.clearTileCopies();
        shared.interpolationTargets.clear();
    }
    // The request is cleared after the targets are gone, not when it is read.
    std::lock_guard lock(shared.configMutex);
    shared.discardFramebuffers = false;
}

// Walks the pairs from last to first, so the latest drawing to an address decides for it. With
// pairs on addresses A, B, A, the third and second are examined and the first is skipped, even if
// the third does not qualify. The present pair is the first one met that qualifies and whose
// framebuffer was presented before; an index of -1 means none was found and turns interpolation
// off.
void WorkloadQueue::collectPresentedAddresses(Workload& workload, OutputFrame& frame) {
    SharedResources& shared = *setup_.shared;
    std::lock_guard lock(shared.targetMutex);
    shared.presentedColourAddresses.clear();
    shared.presentedColourAddressSet.clear();
    frame.presentKey = {};
    frame.presentPairIndex = -1;
    for (uint32_t i = workload.fbPairCount; i-- > 0;) {
        const FramebufferPair& pair = workload.fbPairs[i];
        if (pair.drawRect.isEmpty() || shared.presentedColourAddressSet.count(pair.colorAddress)) continue;
        const bool qualifies = pair.isDisplayCandidate();
        if (qualifies) shared.presentedColourAddresses.push_back(pair.colorAddress);
        // Recorded whether or not the pair qualifies, so an earlier pair cannot stand in for a
        // later one that was rejected.
        shared.presentedColourAddressSet.insert(pair.colorAddress);
        if (qualifies && frame.presentPairIndex < 0) {
            const Framebuffer* framebuffer = shared.framebufferManager.find(pair.colorAddress);
            if (framebuffer && framebuffer->presented) {
                frame.presentKey = {pair.colorAddress, pair.colorWidth, pair.colorSiz, 1};
                frame.presentPairIndex = int32_t(i);
            }
        }
    }
}

// Grows the list and leaves existing targets untouched, even if they were made for another
// address. The discard in updateWorkloadConfiguration is what empties it here.
void WorkloadQueue::ensureInterpolationTargets(uint32_t count, const RenderTargetKey& key) {
    SharedResources& shared = *setup_.shared;
    std::lock_guard lock(shared.targetMutex);
    while (shared.interpolationTargets.size() < count) {
        shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(
            key.address, 1, strata::RenderMultisampling{}, shared.renderTargetManager.usesHDR));
    }
}

// Takes one slot through all stages while holding processingMutex_. The order matters: the
// configuration supplies the target rate, the present pair decides whether interpolation is
// possible, and the present record must be set up before the first frame is counted in it.
void WorkloadQueue::processWorkload(uint32_t slot) {
    std::lock_guard processing(processingMutex_);
    SharedResources& shared = *setup_.shared;
    Workload& workload = workloads[slot];
    if (setup_.presentQueue) setup_.presentQueue->waitForPresentId(workload.presentId, &running_);
    // The wait above also ends on a stop, and then nothing may be rendered.
    if (!running_) return;

    workloadTimes.start();
    // Started before configuration and matching so that their cost comes out of the time left for
    // frames.
    const Timer spent;
    updateWorkloadConfiguration(workload.screenWidth, workload.screenHeight);

    const bool presentOnly = workload.presentOnly.load() != 0;
    frameMaps_.begin(workloads, slot, presentOnly);

    OutputFrame frame;
    collectPresentedAddresses(workload, frame);

    const uint32_t gameRate = workload.rate;
    const uint32_t targetRate = configuration_.targetRate;
    // Without a target rate nothing is interpolated, so the cost of matching is saved.
    if (targetRate != 0) {
        matchingTimes.reset();
        matchingTimes.start();
        frameMaps_.current().matchPrevious(setup_.worker, workloads, frameMaps_.previous(), *setup_.uploaders[1],
                                           frame.matchingUploads, frame.tilesChanged, frame.lookAtsChanged);
        matchingTimes.end();
        matchingTimes.log();
    }
    const bool interpolationWanted = targetRate != 0 && !presentOnly && frame.presentPairIndex >= 0;
    uint32_t frameCount = pacing_.begin(gameRate, targetRate, interpolationWanted);
    const bool interpolating = pacing_.interpolating();
    // The last workload had to wait for the present thread, so one planned frame is given up to
    // let it catch up. Requiring two or more leaves at least one to render.
    if (interpolating && frameCount >= 2 && presentBehind_) {
        pacing_.dropFrame(frameCount);
        presentBehind_ = false;
    }
    frame.frameTime = pacing_.frameTime();

    // The record that was in use until this game frame, which its in-between frames still show.
    uint32_t previousRecord = 0;
    bool newPresent = false;
    {
        std::lock_guard targets(shared.targetMutex);
        shared.gameRate = gameRate;
    }
    {
        std::unique_lock lock(shared.presentMutex);
        previousRecord = shared.presentIndex;
        newPresent = workload.presentId != lastPresentId_;
        if (newPresent) {
            // A new present id switches to the other of the two records, so the present thread can
            // finish showing the old one.
            shared.presentIndex ^= 1;
            lastPresentId_ = workload.presentId;
        } else if (interpolating) {
            // The same id reuses its record, which is about to be overwritten. If it has been
            // shown in part, the rest must be shown first.
            shared.presentChanged.wait(lock, [&] {
                const PresentProgress& r = shared.presentRecords[shared.presentIndex];
                return r.presented == 0 || r.presented >= r.rendered || !running_.load();
            });
        }
        shared.presentRecords[shared.presentIndex] = {0, 0, frameCount, false};
    }
    shared.presentChanged.notify_all();

    const uint32_t samples = shared.renderTargetManager.multisampling.sampleCount;
    // Without multisampling the first interpolated frame needs no separate target: three frames
    // take two targets at one sample and three targets at four samples. A single frame without
    // interpolation takes none. The loop's intoTarget test must agree with this count.
    const uint32_t spare = (samples < 2 || !interpolating) ? 1 : 0;
    if (frameCount > spare) ensureInterpolationTargets(frameCount - spare, frame.presentKey);

    // Times are in microseconds. At a game rate of 30 the budget is 33333; if 3000 are already
    // spent, 30333 are left, or 15166 for each of two frames. An unknown rate gives 0 and switches
    // skipping off.
    const int64_t budget = gameRate != 0 ? 1000000 / gameRate : 0;
    const int64_t left = budget - spent.elapsedMicroseconds();
    const int64_t perFrame = frameCount != 0 ? left / frameCount : 0;
    const Timer framesStart;
    int64_t renderedMicroseconds = 0;
    uint32_t renderedFrames = 0, targetFrames = 0;
    bool skipped = false, completed = false;
    for (uint32_t k = 0; k < frameCount; ++k) {
        // The first frame is exempt, so a late workload still shows something. A later one is
        // skipped if its turn has passed or if an average frame no longer fits: with 15166 per
        // frame, a first frame of 15200 causes the second to be skipped.
        if (k > 0 && budget > 0) {
            const int64_t elapsed = framesStart.elapsedMicroseconds();
            const int64_t average = renderedFrames != 0 ? renderedMicroseconds / renderedFrames : 0;
            if (elapsed > perFrame * int64_t(k) || elapsed + average > left) {
                pacing_.skipFrame();
                skipped = true;
                continue;
            }
        }
        const FramePacing::Weights weights = interpolating ? pacing_.nextFrame()
                                             : presentOnly ? presentOnlyWeights(workload.presentWeight)
                                                           : FramePacing::Weights{};
        frame.startWeight = weights.start;
        frame.endWeight = weights.end;
        frame.interpolationTarget = nullptr;
        frame.targetIndexPlusOne = 0;
        const bool intoTarget = interpolating && (samples >= 2 || k > 0);
        if (intoTarget) {
            // Counts frames that went into a target rather than loop steps, so a skipped frame
            // leaves no gap in the targets.
            const uint32_t index = targetFrames;
            if (newPresent) {
                std::unique_lock lock(shared.presentMutex);
                // The previous record's frames sit in the same targets. If it rendered two and one
                // has been shown, target 0 is free, but target 1 must wait, and presentBehind_
                // makes a later workload drop a frame.
                const PresentProgress& before = shared.presentRecords[previousRecord];
                if (before.rendered > index) {
                    if (before.presented <= index) presentBehind_ = true;
                    shared.presentChanged.wait(lock, [&] { return before.presented > index || !running_.load(); });
                }
            }
            {
                std::lock_guard targets(shared.targetMutex);
                frame.interpolationTarget = shared.interpolationTargets[index].get();
            }
            // Shifted by one so that 0 can mean no target.
            frame.targetIndexPlusOne = index + 1;
            ++targetFrames;
        }
        const Timer frameTimer;
        renderWorkloads(frame, workload.debugLimits);
        if (k == 0) {
            // Signalled after the first frame, so callers of waitForWorkloadId are not held up by
            // the in-between frames.
            std::lock_guard lock(completionMutex_);
            completedId_ = workload.workloadId;
            completionChanged_.notify_all();
        }
        bool abandon = false;
        if (intoTarget) {
            bool newerWaiting = false;
            {
                // Released before presentMutex is taken, so these two locks are not nested.
                std::lock_guard lock(cursorMutex_);
                newerWaiting = processCursor_.load() != writeCursor_.load();
            }
            {
                std::lock_guard lock(shared.presentMutex);
                PresentProgress& record = shared.presentRecords[shared.presentIndex];
                // Remaining frames are given up once a newer workload is queued, as finishing them
                // would delay it.
                abandon = k + 1 < frameCount && newerWaiting;
                // Set under the same lock as the count below, so the present thread cannot see the
                // last frame without learning that no more will follow.
                if (abandon) record.complete = true;
                record.rendered++;
            }
            shared.presentChanged.notify_all();
        }
        renderedMicroseconds += frameTimer.elapsedMicroseconds();
        ++renderedFrames;
        if (abandon) {
            completed = true;
            // The pacing has to hear of the frames that are not rendered, as its counters span
            // game frames.
            for (uint32_t rest = k + 1; rest < frameCount; ++rest) pacing_.skipFrame();
            break;
        }
    }
    // The record announced frameCount frames and fewer came, so it must be marked complete. An
    // abandoned workload has done this already.
    if (skipped && !completed) {
        {
            std::lock_guard lock(shared.presentMutex);
            shared.presentRecords[shared.presentIndex].complete = true;
        }
        shared.presentChanged.notify_all();
    }
    {
        std::lock_guard lock(shared.configMutex);
        // The change counts as applied once a workload has been rendered after it was flagged, and
        // not when the settings are read.
        if (shared.userConfigChanged) {
            shared.userConfigApplied = true;
            shared.userConfigChanged = false;
        }
    }
    // Frees one more slot for the writer and wakes it if it waits in advanceToNextWorkload. A
    // present-only pass leaves the cursor alone, so it gives the writer no extra slot.
    if (!presentOnly) {
        std::lock_guard lock(cursorMutex_);
        keptCursor_ = (keptCursor_.load() + 1) & 3;
        cursorChanged_.notify_all();
    }
    workloadTimes.end();
    workloadTimes.log();
    workloadTimes.clearAccumulated();
}

} // namespace Tessera
