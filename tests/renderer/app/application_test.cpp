// The renderer application on the software driver in a real window: set-up and its messages, the
// multisampling fallback, swap-chain buffering, the pause path of a display list, the developer
// keys, the configuration file, and two applications one after the other in one process.
#include "tessera/app/application.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/state/state.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/inspector_ui.hpp"

#include "support/file_size_limit.hpp"
#include "support/rom_builder.hpp"
#include "support/thread_names.hpp"
#include "editor_rig.hpp"
#include "fake_portal.hpp"
#include "tools/inspector_window_fixture.hpp"
#include "window_fixture.hpp"
// Xlib names macros after words the renderer uses.
#undef None
#undef Success

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

std::atomic<int> interruptChecks{0};
void countInterruptCheck() { interruptChecks++; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window of the test's own on a virtual display; the application makes the device and swap chain.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        strata_test::VirtualDisplay::use();
        strata_test::ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("tessera", 0, 0, windowWidth, windowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        bindings.window = window;
        bindings.rdram = rdram.data();
        bindings.rdramSize = rdram.size();
        for (size_t i = 0; i < registers.size(); i++) bindings.registers[i] = &registers[i];
        for (size_t i = 0; i < vi.size(); i++) bindings.viRegisters[i] = &vi[i];
        bindings.checkInterrupts = countInterruptCheck;
    }

    void TearDown() override {
        app.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        const std::string messages = strata_test::ValidationLog::instance().sinceMark();
        EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    }

    // Options as the host passes them, without a data folder unless one is given.
    std::unique_ptr<Application> makeApplication(const std::filesystem::path& dataPath = {}) {
        StartupOptions options;
        options.applicationName = "tessera";
        options.dataPath = dataPath;
        options.findUserDataPath = false;
        options.persistConfiguration = !dataPath.empty();
        auto made = std::make_unique<Application>(bindings, options);
        return made;
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(0x10000);
    std::array<uint32_t, 9> registers{};
    std::array<uint32_t, 14> vi{};
    ConsoleBindings bindings;
    int windowWidth = 160;
    int windowHeight = 120;
    SDL_Window* window = nullptr;
    std::unique_ptr<Application> app;
};

TEST(ApplicationSizing, ThreadCountsAndTexturePool) {
    struct Case {
        uint32_t hardwareThreads, compilation, ubershader, texture;
    };
    for (const Case& c : {Case{0, 1, 1, 1}, Case{1, 1, 1, 1}, Case{8, 4, 6, 2}, Case{3, 1, 1, 1}, Case{32, 16, 30, 8}}) {
        const RasterShaderCache::ThreadCounts raster = RasterShaderCache::threadCounts(c.hardwareThreads);
        EXPECT_EQ(raster.compilation, c.compilation) << c.hardwareThreads;
        EXPECT_EQ(raster.ubershader, c.ubershader) << c.hardwareThreads;
        EXPECT_EQ(Application::textureThreadCount(c.hardwareThreads), c.texture) << c.hardwareThreads;
    }
    constexpr uint64_t MiB = 1 << 20;
    EXPECT_EQ(Application::texturePoolLimit(600 * MiB), 512 * MiB);
    EXPECT_EQ(Application::texturePoolLimit(12 * 1024 * MiB), 8 * 1024 * MiB);
    EXPECT_EQ(Application::texturePoolLimit(0), 512 * MiB);
}

TEST(ApplicationSizing, SwapChainBuffering) {
    struct Case {
        int32_t displayBuffering;
        bool presentWait;
        uint32_t textures, latency;
    };
    for (const Case& c : {Case{1, false, 3, 1}, Case{0, false, 2, 1}, Case{2, true, 2, 2}, Case{-1, true, 2, 2}}) {
        const strata::RenderSwapChainDesc desc = Application::swapChainDescription(nullptr, c.displayBuffering, c.presentWait);
        EXPECT_EQ(desc.textureCount, c.textures) << c.displayBuffering;
        EXPECT_EQ(desc.usePresentWait, c.presentWait) << c.displayBuffering;
        EXPECT_EQ(desc.maxFrameLatency, c.latency) << c.displayBuffering;
        EXPECT_EQ(desc.format, strata::RenderFormat::B8G8R8A8_UNORM);
    }
}

TEST(ApplicationSizing, VISnapshotMasksFieldsToTheirWidths) {
    std::array<uint32_t, 14> registers;
    ConsoleBindings bindings;
    for (size_t i = 0; i < registers.size(); i++) {
        registers[i] = 0xFFFFFFF0u | uint32_t(i);
        bindings.viRegisters[i] = &registers[i];
    }
    const VI vi = Application::makeVISnapshot(bindings);
    EXPECT_EQ(vi.status, 0xFFFFFFF0u);
    EXPECT_EQ(vi.origin, 0xFFFFF1u);
    EXPECT_EQ(vi.width, 0xFF2u);
    EXPECT_EQ(vi.intr, 0x3F3u);
    EXPECT_EQ(vi.vCurrentLine, 0x3F4u);
    EXPECT_EQ(vi.burst, 0xFFFFFFF5u);
    EXPECT_EQ(vi.vSync, 0x3F6u);
    EXPECT_EQ(vi.hSync, 0xFFFFFFF7u);
    EXPECT_EQ(vi.yScale, 0xFFFFFFFDu);
}

// Graphics APIs other than Vulkan stop set-up before any interface exists, whatever reached the
// configuration without passing its validation.
TEST_F(ApplicationTest, OtherGraphicsAPIsAreNotSupported) {
    struct Case {
        int32_t api;
        const char* message;
    };
    for (const Case& c : {Case{0, "D3D12 is not supported on this platform. Please select a different Graphics API.\n"},
                          Case{2, "Metal is not supported on this platform. Please select a different Graphics API.\n"},
                          Case{7, "Unknown Graphics API specified in configuration.\n"}}) {
        app = makeApplication();
        app->userConfig.graphicsAPI = static_cast<UserConfiguration::GraphicsAPI>(c.api);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app->setup(0), Application::SetupResult::GraphicsAPINotSupported);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(app->renderInterface, nullptr);
        EXPECT_EQ(int32_t(app->chosenAPI), c.api);
    }
}

// Two applications, one after the other, each set up, used and ended: the first asks for eight
// samples, which the software driver's targets do not share, and triple buffering; the second none
// and double buffering.
TEST_F(ApplicationTest, SetUpUseAndEndTwiceInOneProcess) {
    struct Case {
        UserConfiguration::Antialiasing antialiasing;
        int32_t displayBuffering;
        uint32_t swapChainTextures;
    };
    for (const Case& c : {Case{UserConfiguration::Antialiasing::MSAA8X, 1, 3},
                          Case{UserConfiguration::Antialiasing::None, 0, 2}}) {
        SCOPED_TRACE(c.displayBuffering);
        app = makeApplication();
        app->userConfig.antialiasing = c.antialiasing;
        app->userConfig.displayBuffering = c.displayBuffering;
        testing::internal::CaptureStdout();
        ASSERT_EQ(app->setup(0), Application::SetupResult::Success);
        const std::string out = testing::internal::GetCapturedStdout();
        const strata::RenderDeviceDescription& description = app->device->getDescription();
        char expected[512];
        std::snprintf(expected, sizeof expected, "Device Name: %s\nDevice Vendor: 0x%X\nDriver Version: 0x%lx\n",
                      description.name.c_str(), description.vendor, (unsigned long)description.driverVersion);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(app->chosenAPI, UserConfiguration::GraphicsAPI::Vulkan);
        EXPECT_EQ(app->userConfig.antialiasing, UserConfiguration::Antialiasing::None);
        {
            std::lock_guard lock(app->sharedResources->configMutex);
            EXPECT_EQ(app->sharedResources->userConfig.antialiasing, UserConfiguration::Antialiasing::None);
            EXPECT_TRUE(app->sharedResources->userConfigChanged);
            EXPECT_EQ(app->sharedResources->swapChainWidth.load(), app->swapChain->getWidth());
        }
        // The driver may raise the count to its own minimum.
        EXPECT_GE(app->swapChain->getTextureCount(), c.swapChainTextures);
        EXPECT_EQ(app->state->rdp->commandListHandlers, app->interpreter->manager.getRDPGBI());

        // Without sample locations nothing is rebuilt, and the multisampled record keeps one sample.
        app->userConfig.antialiasing = UserConfiguration::Antialiasing::MSAA4X;
        app->updateUserConfig(true);
        app->updateMultisampling();
        {
            std::lock_guard lock(app->sharedResources->configMutex);
            EXPECT_EQ(app->sharedResources->userConfig.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
            EXPECT_TRUE(app->sharedResources->discardFramebuffers);
            EXPECT_FALSE(app->sharedResources->userConfigApplied);
        }
        EXPECT_EQ(app->sharedResources->renderTargetManager.multisampling.sampleCount, 1u);

        // While paused a list draws nothing and raises the interrupts the game waits for: both for a
        // display list, only the DP's for raw RDP commands.
        app->state->debuggerInspector->paused = true;
        const uint64_t lists = app->state->displayListCounter;
        for (const bool hle : {true, false}) {
            registers[0] = 0;
            interruptChecks = 0;
            app->processDisplayList(rdram.data(), 0x100, hle ? 0 : 0x200, hle);
            EXPECT_EQ(registers[0], hle ? 0x21u : 0x20u);
            EXPECT_EQ(interruptChecks.load(), hle ? 2 : 1);
        }
        EXPECT_EQ(app->state->displayListCounter, lists);

        // The developer keys act and are swallowed; others pass.
        auto key = [&](SDL_Scancode code) {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.scancode = code;
            return app->filterEvent(&event);
        };
        const bool ramView = app->presentQueue->ramView;
        auto replacementsOn = [&] {
            return app->textureCache->withTextureMap([](TextureMap& map) { return map.replacementsEnabled.load(); });
        };
        const bool replacements = replacementsOn();
        EXPECT_TRUE(key(SDL_SCANCODE_F2));
        EXPECT_TRUE(key(SDL_SCANCODE_F3));
        EXPECT_TRUE(key(SDL_SCANCODE_F4));
        EXPECT_FALSE(key(SDL_SCANCODE_F5));
        EXPECT_EQ(app->presentQueue->ramView.load(), !ramView);
        EXPECT_EQ(replacementsOn(), !replacements);
        app->toggleInspector(2);
        app->toggleInspector(3);
        EXPECT_EQ(app->presentQueue->ramView.load(), ramView);
        EXPECT_EQ(replacementsOn(), replacements);
        testing::internal::CaptureStdout();
        app->toggleInspector(0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Inspector is not available: developer mode is not enabled in the configuration.\n");

        app->waitForWorkers();
        app->end();
        EXPECT_EQ(app->device, nullptr);
        EXPECT_EQ(app->renderInterface, nullptr);
        EXPECT_NE(app->interpreter, nullptr);
        EXPECT_FALSE(support::any_thread_named({"Tessera"}));
        app.reset();
    }
}

// The configuration file: written whole or not at all, read back, and neither read nor written
// without a data folder or with persistence off.
TEST_F(ApplicationTest, ConfigurationFileIsReplacedWholeOrNotAtAll) {
    support::TempDir dir;
    const std::filesystem::path file = dir.path() / "tessera.json";
    app = makeApplication(dir.path());
    EXPECT_FALSE(app->loadConfiguration());
    app->userConfig.refreshRateTarget = 75;
    ASSERT_TRUE(app->saveConfiguration());
    const std::string saved = readFile(file);

    auto other = makeApplication(dir.path());
    ASSERT_TRUE(other->loadConfiguration());
    EXPECT_EQ(other->userConfig.refreshRateTarget, 75);

    // A disk that fills up mid-write keeps the old file as it was.
    app->userConfig.refreshRateTarget = 120;
    {
        support::FileSizeLimit full(16);
        EXPECT_FALSE(app->saveConfiguration());
    }
    EXPECT_EQ(readFile(file), saved);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path(), file) << "left behind";
    }

    app->persistConfiguration = false;
    EXPECT_FALSE(app->saveConfiguration());
    EXPECT_FALSE(app->loadConfiguration());
    EXPECT_EQ(readFile(file), saved);
    app = makeApplication();
    EXPECT_FALSE(app->saveConfiguration());
}

// A window large enough to show the editor over the game.
class ApplicationInspectorTest : public ApplicationTest {
protected:
    void SetUp() override {
        windowWidth = 640;
        windowHeight = 480;
        rdram.assign(0x100000, 0); // room for the picture's framebuffer
        ApplicationTest::SetUp();
    }

    // F1 as the window's event thread receives it; true when it was left for the game.
    static bool pressF1() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_F1;
        event.key.keysym.sym = SDLK_F1;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_PushEvent(&event); // the event filter sees it here
        bool reached = false;
        while (SDL_PollEvent(&event)) reached |= event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F1;
        return reached;
    }

    bool inspectorOpen() {
        std::lock_guard lock(app->presentQueue->inspectorMutex);
        return app->presentQueue->inspector != nullptr;
    }
};

// In developer mode F1 opens the inspector over the game; after a full synchronisation the editor
// is in the interface with its four tabs and is presented without a validation message; F1 closes
// it again. Outside developer mode no filter is installed and F1 reaches the game.
TEST_F(ApplicationInspectorTest, F1OpensTheGameEditorInDeveloperModeOnly) {
    velmora_test::FakePortal noPortal(false); // a private session bus: the dialogs find no portal
    app = makeApplication();
    app->userConfig.developerMode = true;
    ASSERT_EQ(app->setup(0), Application::SetupResult::Success);
    app->updateScreen(); // the first screen update installs the event filter
    EXPECT_FALSE(pressF1());
    ASSERT_TRUE(inspectorOpen());
    EXPECT_TRUE(app->inspectorOpened);

    // A 320 x 240 picture on screen, so that every interrupt presents.
    vi[0] = 2;
    vi[2] = 320;
    vi[9] = 108u << 16 | 748u;
    vi[10] = 37u << 16 | 511u;
    vi[12] = 0x200;
    vi[13] = 0x400;
    for (int frame = 0; frame < 3; frame++) { // a new window sizes itself first, then shows
        vi[1] = frame % 2 == 0 ? 0x100 : 0x200; // another origin each frame
        app->state->fullSync();
        app->updateScreen();
    }
    EXPECT_FALSE(app->inspectorOpened);
    EXPECT_EQ(editor_test::editorTabNames(),
              (std::vector<std::string>{"Configuration", "Textures", "Debugger", "Render"}));
    app->waitForWorkers();
    tools_test::keepWindowScreenshot(window, windowWidth, windowHeight, "application_game_editor.png");

    EXPECT_FALSE(pressF1());
    EXPECT_FALSE(inspectorOpen());
    app->end();
    app.reset();

    app = makeApplication();
    ASSERT_EQ(app->setup(0), Application::SetupResult::Success);
    app->updateScreen();
    EXPECT_TRUE(pressF1());
    EXPECT_FALSE(inspectorOpen());
}

} // namespace
