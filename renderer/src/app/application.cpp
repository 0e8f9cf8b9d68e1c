/*
 * Builds the renderer's objects in the order they depend on each other, wires them together with
 * raw pointers, and takes them down in a fixed order. Once setup() has succeeded,
 * processDisplayList() and updateScreen() drive the state and interpreter, which feed the workload
 * and present queues. The queues see settings only as copies in SharedResources, written under
 * configMutex, while the state and the game editor point at the members here. The unique_ptr
 * members own the objects, so a raw pointer in a setup record is good only until end() runs.
 */
#include "tessera/app/application.hpp"

#include "tessera/app/developer_inspector.hpp"
#include "tessera/app/game_editor.hpp"
#include "tessera/app/present_queue.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/raster/raster_shader.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/state/state.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/file_dialog.hpp"
#include "tessera/util/atomic_toggle.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "atomic_files/atomic_file.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace Tessera {

namespace {

constexpr uint64_t MinimumTexturePool = 0x20000000;  // 512 MiB

// An empty slot is fine here, which lets end() run after a set-up that stopped half way.
template <class T>
void release(std::unique_ptr<T>& slot) {
    // The slot is empty before the object goes, so nothing reaches it half destroyed.
    std::unique_ptr<T> object = std::move(slot);
    object.reset();
}

} // namespace

// A quarter of the hardware threads, but at least one: 16 gives 4, 7 gives 1 and 2 gives 1.
uint32_t Application::textureThreadCount(uint32_t hardwareThreads) {
    return hardwareThreads >= 4 ? hardwareThreads / 4 : 1;
}

// Two thirds of the video memory with a floor. 6 GiB gives 4 GiB; 600 MiB would give 400 MiB, so
// the 512 MiB floor wins, as it does for a device that reports 0.
uint64_t Application::texturePoolLimit(uint64_t dedicatedVideoMemory) {
    return std::max(dedicatedVideoMemory * 2 / 3, MinimumTexturePool);
}

// Only a displayBuffering of 1 gives three textures; every other value gives two. The latency
// limit is set together with present wait and otherwise keeps the descriptor's default.
strata::RenderSwapChainDesc Application::swapChainDescription(SDL_Window* window, int32_t displayBuffering,
                                                             bool presentWait) {
    strata::RenderSwapChainDesc desc;
    desc.window = window;
    desc.format = strata::RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = displayBuffering == 1 ? 3 : 2;
    if (presentWait) {
        desc.usePresentWait = true;
        desc.maxFrameLatency = 2;
    }
    return desc;
}

// Copies the registers into a value, so later writes by the game do not reach a snapshot already
// taken. A register the host did not bind reads as 0. The masks drop the bits above a field's
// width: an origin of 0x80123456 becomes 0x123456.
VI Application::makeVISnapshot(const ConsoleBindings& b) {
    auto reg = [&](size_t index) { return b.viRegisters[index] != nullptr ? *b.viRegisters[index] : 0u; };
    VI vi;
    vi.status = reg(0);
    vi.origin = reg(1) & 0xFFFFFF;
    vi.width = reg(2) & 0xFFF;
    vi.intr = reg(3) & 0x3FF;
    vi.vCurrentLine = reg(4) & 0x3FF;
    vi.burst = reg(5);
    vi.vSync = reg(6) & 0x3FF;
    vi.hSync = reg(7);
    vi.leap = reg(8);
    vi.hStart = reg(9);
    vi.vStart = reg(10);
    vi.vBurst = reg(11);
    vi.xScale = reg(12);
    vi.yScale = reg(13);
    return vi;
}

Application::Application(const ConsoleBindings& consoleBindings, const StartupOptions& options)
    : bindings(consoleBindings), applicationName(options.applicationName), dataPath(options.dataPath),
      findUserDataPath(options.findUserDataPath), persistConfiguration(options.persistConfiguration) {
    // Without a desktop portal the dialogs answer with nothing chosen; that is all a failure means.
    FileDialog::initialize();
    // The standard library may answer 0 when it cannot tell; the thread counts derived from this
    // in setup() need at least 1.
    const uint32_t reported = std::thread::hardware_concurrency();
    threadCount = reported == 0 ? 1 : reported;
    // The looked-up folder replaces the one in the options. If the path ends up empty no folder is
    // made, and loading and saving both return false.
    if (findUserDataPath) dataPath = userDataPath(applicationName.string());
    appPaths.assign(dataPath);
    // A folder that cannot be made only means the configuration is not kept.
    if (!appPaths.isEmpty()) createDataFolder(appPaths);
}

Application::~Application() {
    // Whatever a failed set-up left goes in the tear-down's order, so no object outlives one it uses.
    end();
    // end() leaves these two alone. The swap chain was made on the window's handle and the state
    // was wired to the interpreter, so both go only after end() has released their users.
    release(appWindow);
    release(interpreter);
}

// Reads the device's capabilities, so a device must exist. In setup() it also has to come after
// the sample count was checked, or the record would carry a count the formats do not support.
strata::RenderMultisampling Application::multisamplingRecord() const {
    return makeMultisampling(userConfig.sampleCount(), device->getCapabilities().sampleLocations);
}

// Each step passes pointers to objects made in earlier ones, so the order matters. A failure
// returns at once and leaves what was already built in place; the destructor's call to end()
// releases it.
Application::SetupResult Application::setup(uint32_t) {
    // A missing or unreadable file is replaced by one holding the settings now in memory. With
    // persistence off both calls return false and nothing is written.
    if (!loadConfiguration()) saveConfiguration();

    interpreter = std::make_unique<Interpreter>();
    state = std::make_unique<State>(bindings.rdram, bindings.rdramSize, bindings.registers[0], bindings.checkInterrupts);
    interpreter->setState(state.get());

    appWindow = std::make_unique<ApplicationWindow>();
    if (bindings.window != nullptr) {
        appWindow->attachWindow(bindings.window, this);
    } else {
        appWindow->createWindow("Tessera", this);
    }
    appWindow->refreshDisplayRate();

    chosenAPI = UserConfiguration::resolveGraphicsAPI(userConfig.graphicsAPI);
    // A device that is already there skips the choice of API, but renderInterface has to be there
    // as well, or the next check ends the set-up.
    if (!device) {
        switch (chosenAPI) {
        case UserConfiguration::GraphicsAPI::Vulkan:
            break;
        case UserConfiguration::GraphicsAPI::D3D12:
            std::fprintf(stderr, "D3D12 is not supported on this platform. Please select a different Graphics API.\n");
            return SetupResult::GraphicsAPINotSupported;
        case UserConfiguration::GraphicsAPI::Metal:
            std::fprintf(stderr, "Metal is not supported on this platform. Please select a different Graphics API.\n");
            return SetupResult::GraphicsAPINotSupported;
        default:
            std::fprintf(stderr, "Unknown Graphics API specified in configuration.\n");
            return SetupResult::GraphicsAPINotSupported;
        }
        renderInterface = strata::CreateVulkanInterface(appWindow->windowHandle);
        if (renderInterface) device = renderInterface->createDevice("");
    }
    // The interface is tested first because a missing one leaves the device null too; the other
    // order would report a missing device for an API that never started.
    if (!renderInterface) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        return SetupResult::GraphicsAPIInitFailed;
    }
    if (!device) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        return SetupResult::GraphicsDeviceNotFound;
    }

    const strata::RenderDeviceDescription& description = device->getDescription();
    std::printf("Device Name: %s\n", description.name.c_str());
    std::printf("Device Vendor: 0x%X\n", description.vendor);
    std::printf("Driver Version: 0x%lx\n", static_cast<unsigned long>(description.driverVersion));
    std::fflush(stdout);

    const strata::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // High always asks for the HDR formats, Automatic only when the device prefers them. The same
    // value goes to the format query, the shader library and the target manager, which must agree
    // on the colour format.
    const bool usesHDR = userConfig.internalColorFormat == UserConfiguration::InternalColorFormat::High ||
                         (userConfig.internalColorFormat == UserConfiguration::InternalColorFormat::Automatic &&
                          capabilities.preferHDR);

    // Slots 0 to 2 go to the state and 3 to 5 to the workload queue, so the two sides never share
    // an uploader.
    for (auto& uploader : bufferUploaders) uploader = std::make_unique<BufferUploader>(device.get());
    using strata::RenderCommandListType;
    framebufferGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
    textureDirectWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
    textureCopyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
    workloadGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    presentGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Present Graphics", RenderCommandListType::DIRECT);

    // Created from the present worker's command queue, so it has to be released before that
    // worker. The result may be null; the size is copied to the shared record only when it is not.
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(
        swapChainDescription(appWindow->windowHandle, userConfig.displayBuffering, capabilities.presentWait));

    const uint32_t colorSamples = device->getSampleCountsSupported(RenderTarget::colorBufferFormat(usesHDR));
    const uint32_t depthSamples = device->getSampleCountsSupported(RenderTarget::depthBufferFormat());
    // The supported counts are bit masks in which a count is its own bit. With 4 samples chosen, a
    // colour mask of 7 and a depth mask of 3, 7 & 3 & 4 is 0, so antialiasing is turned off.
    // Colour and depth must both support the count because they are drawn together.
    if ((colorSamples & depthSamples & userConfig.sampleCount()) == 0) {
        userConfig.antialiasing = UserConfiguration::Antialiasing::None;
    }
    const strata::RenderMultisampling multisampling = multisamplingRecord();

    shaderLibrary = std::make_unique<ShaderLibrary>(usesHDR, userConfig.hardwareResolve != UserConfiguration::HardwareResolve::Disabled);
    shaderLibrary->setupCommonShaders(renderInterface.get(), device.get());
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);

    const RasterShaderCache::ThreadCounts rasterThreads = RasterShaderCache::threadCounts(threadCount);
    rasterShaderCache = std::make_unique<RasterShaderCache>(rasterThreads.compilation, rasterThreads.ubershader);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary, multisampling);

    textureCache = std::make_unique<TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(), shaderLibrary.get(),
                                                  textureThreadCount(threadCount));
    textureCache->setPoolLimit(texturePoolLimit(description.dedicatedVideoMemory));

    workloadQueue = std::make_unique<WorkloadQueue>();
    presentQueue = std::make_unique<PresentQueue>();
    sharedResources = std::make_unique<SharedResources>();
    {
        SharedResources& shared = *sharedResources;
        std::lock_guard lock(shared.configMutex);
        shared.userConfig = userConfig;
        // Marks this first copy as new and not yet applied, just as updateUserConfig() does for
        // later ones.
        shared.userConfigChanged = true;
        shared.discardFramebuffers = false;
        shared.userConfigApplied = false;
        shared.emulatorConfig = emulatorConfig;
        shared.enhancementConfig = enhancementConfig;
        if (swapChain) {
            const uint32_t width = swapChain->getWidth(), height = swapChain->getHeight();
            // Compared before the stored size is overwritten; afterwards the two would always
            // match and the change would be lost.
            if (width != shared.swapChainWidth || height != shared.swapChainHeight) shared.swapChainSizeChanged = true;
            shared.swapChainWidth = width;
            shared.swapChainHeight = height;
        }
        shared.displayRefreshRate = appWindow->displayRate();
        // The targets get the same sample record and HDR choice as the shaders above, since a
        // pipeline has to match the targets it draws into.
        shared.renderTargetManager.setMultisampling(multisampling);
        shared.renderTargetManager.setUsesHDR(usesHDR);
    }

    const uint32_t api = uint32_t(chosenAPI);
    WorkloadQueueSetup workloadSetup;
    workloadSetup.device = device.get();
    workloadSetup.worker = workloadGraphicsWorker.get();
    workloadSetup.uploaders = {bufferUploaders[3].get(), bufferUploaders[4].get(), bufferUploaders[5].get()};
    workloadSetup.presentQueue = presentQueue.get();
    workloadSetup.shared = sharedResources.get();
    workloadSetup.rasterShaderCache = rasterShaderCache.get();
    workloadSetup.textureCache = textureCache.get();
    workloadSetup.shaderLibrary = shaderLibrary.get();
    workloadSetup.graphicsApi = api;
    workloadQueue->setup(workloadSetup);

    PresentQueueSetup presentSetup;
    presentSetup.window = appWindow.get();
    presentSetup.device = device.get();
    presentSetup.swapChain = swapChain.get();
    presentSetup.worker = presentGraphicsWorker.get();
    presentSetup.workloadQueue = workloadQueue.get();
    presentSetup.shared = sharedResources.get();
    presentSetup.shaderLibrary = shaderLibrary.get();
    presentSetup.graphicsApi = api;
    presentQueue->setup(presentSetup);

    StateSetup stateSetup;
    stateSetup.device = device.get();
    stateSetup.framebufferWorker = framebufferGraphicsWorker.get();
    stateSetup.shaderLibrary = shaderLibrary.get();
    stateSetup.drawDataUploader = bufferUploaders[0].get();
    stateSetup.transformUploader = bufferUploaders[1].get();
    stateSetup.tileUploader = bufferUploaders[2].get();
    stateSetup.rasterShaderCache = rasterShaderCache.get();
    stateSetup.textureCache = textureCache.get();
    // These point at the application's own settings, not at the copies in SharedResources, so the
    // members must outlive the state.
    stateSetup.emulatorConfig = &emulatorConfig;
    stateSetup.enhancementConfig = &enhancementConfig;
    stateSetup.userConfig = &userConfig;
    state->setup(stateSetup);
    state->workloadQueue = workloadQueue.get();
    state->presentQueue = presentQueue.get();
    // The state records into the slot at the ring's write cursor. The slot belongs to the workload
    // queue, so the queue has to exist before this call.
    state->setWorkload(&workloadQueue->writeWorkload());

    state->rdp->commandListHandlers = interpreter->manager.getRDPGBI();

    GameEditorTargets editor;
    editor.inspectorMutex = &presentQueue->inspectorMutex;
    editor.inspector = &presentQueue->inspector;
    editor.inspectorOpened = &inspectorOpened;
    editor.userConfig = &userConfig;
    editor.emulatorConfig = &emulatorConfig;
    editor.enhancementConfig = &enhancementConfig;
    editor.shared = sharedResources.get();
    editor.workloadQueue = workloadQueue.get();
    editor.presentQueue = presentQueue.get();
    editor.textureCache = textureCache.get();
    editor.rasterShaderCache = rasterShaderCache.get();
    editor.shaderLibrary = shaderLibrary.get();
    editor.device = device.get();
    editor.swapChain = swapChain.get();
    editor.window = appWindow.get();
    editor.framebufferWorker = framebufferGraphicsWorker.get();
    editor.graphicsAPI = chosenAPI;
    editor.displayListTimes = &displayListTimes;
    editor.screenUpdateTimes = &screenUpdateTimes;
    // The callback captures this, so the editor must not outlive the application; end() releases
    // it.
    editor.updateMultisampling = [this] { updateMultisampling(); };
    gameEditor = std::make_unique<GameEditor>(editor);
    state->gameEditor = gameEditor.get();
    return SetupResult::Success;
}

// With isHLE the interpreter runs a display list from startAddress; without it, raw RDP commands
// between the two addresses. While the inspector has the state paused neither runs and only the
// interrupts are signalled. A pending save of the settings is looked at after each of the three
// paths.
void Application::processDisplayList(uint8_t* rdram, uint32_t startAddress, uint32_t endAddress, bool isHLE) {
    if (state->debuggerInspector->paused) {
        // The picture stands still while the game keeps running on the interrupts it waits for.
        state->signalDPInterrupt();
        // Limited to HLE because the RDP path below does not signal this interrupt when it runs
        // either.
        if (isHLE) state->signalSPInterrupt();
    } else if (isHLE) {
        displayListTimes.logAndRestart();
        // Widened to 64 bits so that adding the instruction's size near the top of the 32-bit
        // range cannot wrap round and pass the test. A start without room for one whole
        // instruction reaches the interpreter as null.
        const uint64_t offset = startAddress;
        const bool inside = offset + sizeof(GBIInstruction) <= state->rdramSize;
        interpreter->runDisplayList(startAddress, inside ? reinterpret_cast<const GBIInstruction*>(rdram + offset) : nullptr);
        state->signalSPInterrupt();
    } else {
        const uint64_t size = state->rdramSize;
        // The start must lie inside memory while the end may equal its size, as it is one past the
        // last byte. With 0x800000 bytes, a start of 0x7FFFF8 and an end of 0x800000 are both
        // accepted, but a start of 0x800000 gives null and nothing runs. An end of 0 or beyond
        // memory is passed on as null.
        const uint8_t* first = startAddress < size ? rdram + startAddress : nullptr;
        const uint8_t* last = endAddress != 0 && endAddress <= size ? rdram + endAddress : nullptr;
        if (first != nullptr) interpreter->runRDPCommands(startAddress, first, last);
    }

    // The save waits until the shared copy is marked as applied; until then the request stays set
    // and is tried again at the next display list. The flag is read into a local so that the lock
    // is not held while the file is written.
    if (state->saveConfigurationRequested && sharedResources) {
        bool applied;
        {
            std::lock_guard lock(sharedResources->configMutex);
            applied = sharedResources->userConfigApplied;
        }
        if (applied) {
            saveConfiguration();
            state->saveConfigurationRequested = false;
        }
    }
}

void Application::updateScreen() {
    // Repeated on each screen update because developer mode, which decides whether a filter is
    // wanted, may be switched on later. Once the filter is installed the call returns at once.
    appWindow->ensureEventFilter();
    screenUpdateTimes.logAndRestart();
    state->updateScreen(makeVISnapshot(bindings), false);
}

// The copy and its flags change under one lock, so a reader holding it never sees new settings
// with old flags. Clearing userConfigApplied also holds back a pending save in
// processDisplayList() until the new settings are marked as applied.
void Application::updateUserConfig(bool discardFramebuffers) {
    std::lock_guard lock(sharedResources->configMutex);
    sharedResources->userConfig = userConfig;
    sharedResources->userConfigChanged = true;
    sharedResources->discardFramebuffers = discardFramebuffers;
    sharedResources->userConfigApplied = false;
}

// Raises no flag, unlike the user's settings; the lock keeps a reader from copying a half-written
// record.
void Application::updateEnhancementConfig() {
    std::lock_guard lock(sharedResources->configMutex);
    sharedResources->enhancementConfig = enhancementConfig;
}

void Application::updateEmulatorConfig() {
    std::lock_guard lock(sharedResources->configMutex);
    sharedResources->emulatorConfig = emulatorConfig;
}

// Rebuilds all that depends on the sample count. The queues must be idle first, because the
// shaders and targets they draw with are destroyed and made again. Without support for sample
// locations the call does nothing.
void Application::updateMultisampling() {
    if (!device->getCapabilities().sampleLocations) return;
    waitForWorkers();
    const strata::RenderMultisampling multisampling = multisamplingRecord();
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary, multisampling);
    {
        std::lock_guard lock(sharedResources->presentMutex);
        // The records are marked under the mutex before the wake-up, so a thread that wakes and
        // looks at them finds them complete.
        for (PresentProgress& record : sharedResources->presentRecords) record.complete = true;
        sharedResources->presentChanged.notify_all();
    }
    // The targets with the old sample count go before the new one is set, so the manager never
    // holds both kinds. The workload queue keeps targets of its own, which the call after this
    // drops.
    sharedResources->renderTargetManager.destroyAll();
    sharedResources->renderTargetManager.setMultisampling(multisampling);
    workloadQueue->destroyTargets();
    state->updateMultisampling();
    // Joined here so that the ubershader threads have ended by the time the change returns. There
    // may be no ubershader object, hence the test.
    if (RasterShaderUber* uber = rasterShaderCache->getUber()) uber->joinThreads();
}

// First waits for the newest ids the state has handed out, the workload's before the present's
// because presenting waits on workloads, and then for both queues to go idle. The compile queue is
// emptied before the shaders are destroyed, so a queued job cannot add one afterwards. The caller
// has to set the shader cache up again, as updateMultisampling() does.
void Application::waitForWorkers() {
    workloadQueue->waitForWorkloadId(state->workloadCounter);
    presentQueue->waitForPresentId(state->presentCounter);
    workloadQueue->waitForIdle();
    presentQueue->waitForIdle();
    rasterShaderCache->discardQueue();
    rasterShaderCache->destroyShaders();
}

void Application::setFullscreen(bool fullscreen) { appWindow->setFullscreen(fullscreen); }

// Kinds 0 to 3 belong to the keys F1 to F4. The tests for null let a key arrive while the queue or
// the texture cache does not exist.
void Application::toggleInspector(int32_t kind) {
    switch (kind) {
    case 0: {
        InspectorHost host;
        host.presentQueue = presentQueue.get();
        host.renderInterface = renderInterface.get();
        host.swapChain = swapChain.get();
        host.graphicsAPI = chosenAPI;
        host.window = appWindow ? appWindow->windowHandle : nullptr;
        host.layoutPath = appPaths.imguiPath;
        host.opened = &inspectorOpened;
        toggleDeveloperInspector(userConfig.developerMode, host);
        break;
    }
    case 1:
        break;
    case 2:
        if (presentQueue) toggleFlag(presentQueue->ramView);
        break;
    case 3:
        if (textureCache) textureCache->toggleReplacements();
        break;
    default:
        break;
    }
}

// Decides only whether the filter gets installed. It stays installed when developer mode is
// switched off, so filterEvent() tests the mode again before offering the inspector an event.
bool Application::wantsEventFilter() { return userConfig.developerMode; }

// True means the event is used up and SDL drops it. The inspector is asked first, so a key it
// takes does not also act as a shortcut. F2 is used up although kind 1 does nothing.
bool Application::filterEvent(SDL_Event* event) {
    if (userConfig.developerMode && presentQueue && state && inspectorTakesEvent(*presentQueue, *event)) return true;
    if (event->type != SDL_KEYDOWN) return false;
    switch (event->key.keysym.scancode) {
    case SDL_SCANCODE_F1: toggleInspector(0); return true;
    case SDL_SCANCODE_F2: toggleInspector(1); return true;
    case SDL_SCANCODE_F3: toggleInspector(2); return true;
    case SDL_SCANCODE_F4: toggleInspector(3); return true;
    default: return false;
    }
}

bool Application::loadConfiguration() {
    if (!persistConfiguration || appPaths.isEmpty()) return false;
    std::ifstream file(appPaths.configurationPath, std::ios::binary);
    if (!file.is_open()) return false;
    const bool result = userConfig.read(file);
    // Runs even after a failed read, which may already have changed some of the fields.
    userConfig.validate();
    return result;
}

// The text is complete in memory before the file is touched, so a failed write of the settings
// changes nothing on disk. The folder is made again on each save in case it has gone.
bool Application::saveConfiguration() {
    if (!persistConfiguration || appPaths.isEmpty() || !createDataFolder(appPaths)) return false;
    std::ostringstream text;
    if (!userConfig.write(text)) return false;
    // Written beside the old file and renamed over it: a crash or a full disk keeps the old one.
    return vlm::write_file_atomic(appPaths.configurationPath, text.str()).ok;
}

void Application::end() {
    // Both threads stop before anything they use goes: the present thread waits on workload ids.
    if (workloadQueue) workloadQueue->stop();
    if (presentQueue) presentQueue->stop();
    // The state goes first because it points at nearly everything below, including the editor. The
    // queues go before the uploaders, workers and shared resources they use.
    release(state);
    release(gameEditor);
    release(workloadQueue);
    release(presentQueue);
    for (auto& uploader : bufferUploaders) release(uploader);
    release(sharedResources);
    release(rasterShaderCache);
    release(textureCache);
    release(framebufferGraphicsWorker);
    release(textureDirectWorker);
    release(textureCopyWorker);
    // The swap chain goes before the present worker whose queue created it. The device follows
    // everything made from it, and the interface that created the device comes last.
    release(swapChain);
    release(workloadGraphicsWorker);
    release(presentGraphicsWorker);
    release(shaderLibrary);
    release(device);
    release(renderInterface);
    FileDialog::finish();
}

} // namespace Tessera
