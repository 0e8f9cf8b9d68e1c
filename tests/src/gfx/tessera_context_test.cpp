// The renderer-context adapter: its tables (graphics-API numbers, the settings mapping, the HUD
// scale), the display-list dump against golden files, and a context on the software driver.
#include "gfx/tessera_context.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "support/fatal.hpp"
#include "support/rom_builder.hpp"
#include "tessera/app/application.hpp"
#include "tessera/app/shared_resources.hpp"
#include "window_fixture.hpp"
// Xlib names macros after words the renderer uses.
#undef None
#undef Success

namespace {

using Tessera::UserConfiguration;
using vlm::renderer::apply_graphics_config;
using GraphicsConfig = solstice::renderer::GraphicsConfig;

// The array index is the runtime's number and the value is the renderer's, so one table checks
// both directions: runtime 0 must become 3, and 3 must come back as 0.
TEST(TesseraContextTables, GraphicsApiNumbersBothWays) {
    // Runtime: automatic, D3D12, Vulkan, Metal. Renderer: D3D12, Vulkan, Metal, automatic.
    const int32_t renderer[] = {3, 0, 1, 2};
    for (int32_t runtime = 0; runtime < 4; runtime++) {
        EXPECT_EQ(vlm::renderer::renderer_api_number(runtime), renderer[runtime]);
        EXPECT_EQ(vlm::renderer::runtime_api_number(renderer[runtime]), runtime);
    }
    // Unknown numbers are treated differently by direction. Towards the renderer they give -1 for
    // the caller to test; towards the runtime they are fatal, with exactly the message below.
    EXPECT_EQ(vlm::renderer::renderer_api_number(4), -1);
    EXPECT_EQ(vlm::renderer::renderer_api_number(-1), -1);
    support::FatalThrowScope fatal;
    for (int32_t bad : {4, -1}) {
        EXPECT_FATAL(vlm::renderer::runtime_api_number(bad), 1, "Unhandled `Tessera::UserConfiguration::GraphicsAPI` ?\n");
    }
}

// Each row pairs the two settings with what the renderer must receive. Mode 0 uses the
// downsampling factor, raised to at least 1, for both multipliers. Mode 1 renders at twice that
// factor, so downsampling 2 gives 4.0 and 2, while -5 counts as 1 and gives 2.0 and 1. Mode 2
// leaves the resolution multiplier alone and forces downsampling to 1, even when 4 is asked for.
TEST(TesseraContextTables, SettingsMapping) {
    struct Case {
        int32_t resolution_mode, downsampling;
        UserConfiguration::Resolution resolution;
        double multiplier;
        int32_t downsample;
    };
    // A value inherited from the environment would change the buffering expected in every row.
    unsetenv("VLM_BUFFERING");
    for (const Case& c : {Case{0, 1, UserConfiguration::Resolution::Manual, 1.0, 1},
                          Case{0, 3, UserConfiguration::Resolution::Manual, 3.0, 3},
                          Case{0, 0, UserConfiguration::Resolution::Manual, 1.0, 1},
                          Case{1, 2, UserConfiguration::Resolution::Manual, 4.0, 2},
                          Case{1, -5, UserConfiguration::Resolution::Manual, 2.0, 1},
                          Case{2, 4, UserConfiguration::Resolution::WindowIntegerScale, 7.5, 1}}) {
        GraphicsConfig g;
        g.resolution_mode = c.resolution_mode;
        g.downsampling = c.downsampling;
        UserConfiguration user;
        user.resolutionMultiplier = 7.5;  // kept where the mode does not set it
        apply_graphics_config(user, g);
        EXPECT_EQ(user.resolution, c.resolution) << c.resolution_mode << " " << c.downsampling;
        EXPECT_EQ(user.resolutionMultiplier, c.multiplier) << c.resolution_mode << " " << c.downsampling;
        EXPECT_EQ(user.downsampleMultiplier, c.downsample) << c.resolution_mode << " " << c.downsampling;
        EXPECT_EQ(user.displayBuffering, 1);
    }

    struct HudCase {
        int32_t hud;
        UserConfiguration::AspectRatio ratio;
    };
    // Mode 3 stands for a number outside the known range and must fall back to the same ratio as
    // mode 0.
    for (const HudCase& c : {HudCase{0, UserConfiguration::AspectRatio::Original},
                             HudCase{1, UserConfiguration::AspectRatio::Manual},
                             HudCase{2, UserConfiguration::AspectRatio::Expand},
                             HudCase{3, UserConfiguration::AspectRatio::Original}}) {
        GraphicsConfig g;
        g.hud_ratio_mode = c.hud;
        UserConfiguration user;
        // The starting 1.0 differs from the 16:9 target, so the last check of the loop shows that
        // mode 1 writes the target and that the other modes leave it alone.
        user.extAspectTarget = 1.0;
        apply_graphics_config(user, g);
        EXPECT_EQ(user.extAspectRatio, c.ratio) << c.hud;
        EXPECT_EQ(user.extAspectTarget, c.hud == 1 ? 1.7777777777777777 : 1.0) << c.hud;
    }

    // Indexed by the high-precision setting. The order is automatic, high, standard, and the
    // number 3 must pass through as it is, without being clamped.
    const UserConfiguration::InternalColorFormat formats[] = {
        UserConfiguration::InternalColorFormat::Automatic, UserConfiguration::InternalColorFormat::High,
        UserConfiguration::InternalColorFormat::Standard, static_cast<UserConfiguration::InternalColorFormat>(3)};
    for (int32_t hp = 0; hp < 4; hp++) {
        GraphicsConfig g;
        g.high_precision_framebuffer = hp;
        g.aspect_mode = 1;
        g.msaa_mode = 2;
        g.refresh_rate_mode = 2;
        g.manual_refresh_rate = 144;
        UserConfiguration user;
        apply_graphics_config(user, g);
        EXPECT_EQ(user.internalColorFormat, formats[hp]) << hp;
        EXPECT_EQ(user.aspectRatio, UserConfiguration::AspectRatio::Expand);
        EXPECT_EQ(user.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
        EXPECT_EQ(user.refreshRate, UserConfiguration::RefreshRate::Manual);
        EXPECT_EQ(user.refreshRateTarget, 144);
    }

    // Read at every call: only exactly "double" asks for two buffers.
    for (const char* value : {"double", "Double", "triple"}) {
        setenv("VLM_BUFFERING", value, 1);
        UserConfiguration user;
        apply_graphics_config(user, GraphicsConfig{});
        EXPECT_EQ(user.displayBuffering, std::strcmp(value, "double") == 0 ? 0 : 1) << value;
    }
    // The environment belongs to the whole process, so the last value of the loop must not reach
    // the tests that run after this one.
    unsetenv("VLM_BUFFERING");
}

// With integer scaling the scale is the number of 240-line pictures needed to cover the height,
// rounded up and never below 1: 720 gives 3, 721 already gives 4, and both 100 and 0 give 1. The
// multiplier of 2.0 in those rows must have no effect. Manual returns the multiplier itself, and
// original is 1 whatever the multiplier says.
TEST(TesseraContextTables, ResolutionScale) {
    struct Case {
        UserConfiguration::Resolution resolution;
        double multiplier;
        uint32_t height;
        float scale;
    };
    for (const Case& c : {Case{UserConfiguration::Resolution::WindowIntegerScale, 2.0, 720, 3.0f},
                          Case{UserConfiguration::Resolution::WindowIntegerScale, 2.0, 721, 4.0f},
                          Case{UserConfiguration::Resolution::WindowIntegerScale, 2.0, 100, 1.0f},
                          Case{UserConfiguration::Resolution::WindowIntegerScale, 2.0, 0, 1.0f},
                          Case{UserConfiguration::Resolution::Manual, 2.5, 720, 2.5f},
                          Case{UserConfiguration::Resolution::Original, 4.0, 720, 1.0f}}) {
        UserConfiguration user;
        user.resolution = c.resolution;
        user.resolutionMultiplier = c.multiplier;
        EXPECT_EQ(vlm::renderer::resolution_scale(user, c.height), c.scale) << c.height;
    }
}

// Emulated memory as the renderer sees it: console words stored native, at physical offsets.
class DumpMemory {
public:
    // 64 KiB, zeroed. Lists have to fit below 0x10000, because list() writes without a range
    // check.
    DumpMemory() : bytes_(0x10000) {}
    // Writes each command as two words in host byte order, eight bytes apart starting at the given
    // offset. The offset is a copy, so the caller's value does not move.
    void list(uint32_t at, std::initializer_list<std::pair<uint32_t, uint32_t>> commands) {
        for (const auto& [w0, w1] : commands) {
            std::memcpy(&bytes_[at], &w0, 4);
            std::memcpy(&bytes_[at + 4], &w1, 4);
            at += 8;
        }
    }
    std::string dump(uint32_t start) const { return vlm::renderer::dump_display_list(bytes_.data(), bytes_.size(), start); }

private:
    std::vector<uint8_t> bytes_;
};

// A file that cannot be opened yields an empty string, so a missing golden file shows up as a
// failed comparison that prints the whole dump.
std::string golden(const char* name) {
    const std::filesystem::path path = std::filesystem::path(VELMORA_TEST_DATA_DIR) / "gfx/golden" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With VELMORA_UPDATE_GOLDEN set, the golden file is rewritten first and then compared. The
// temporary stream closes at the end of its statement, so the read that follows sees the new text.
void expect_golden(const std::string& text, const char* name) {
    if (std::getenv("VELMORA_UPDATE_GOLDEN")) {
        std::ofstream(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "gfx/golden" / name) << text;
    }
    EXPECT_EQ(text, golden(name)) << name;
}

// Segment 1 set through a move word, a nested call through it that returns, a branch that does
// not, and the end of the outermost list. The task's pointer is masked into the first 8 MiB.
TEST(DisplayListDump, FollowsSegmentsCallsAndBranches) {
    DumpMemory m;
    m.list(0x1000, {{0xDB060004, 0x01002000},  // segment 1 = 0x002000 (top byte dropped)
                    {0xDE000000, 0x01000100},  // call 0x2100
                    {0xF7000000, 0x00010001},
                    {0xDE010000, 0x00003000},  // branch: nothing is stacked
                    {0xF7000000, 0xDEADBEEF}});
    m.list(0x2100, {{0xDE000000, 0x01000200},  // nested call 0x2200
                    {0xDF000000, 0}});
    m.list(0x2200, {{0xF7000000, 0x00220022}, {0xDF000000, 0}});
    m.list(0x3000, {{0xF7000000, 0x00300030}, {0xDF000000, 0}});
    // The fills are reached in the order 00220022, 00010001, 00300030. DEADBEEF lies behind the
    // branch and would appear only if the branch had stacked a return address.
    expect_golden(m.dump(0x80001000), "nested_lists.txt");
}

TEST(DisplayListDump, DescribesRectanglesScissorFillAndImages) {
    DumpMemory m;
    // Coordinates are in quarter pixels, hence the shifts by 2. The fill rectangle carries its
    // lower right corner (100, 60) in the first word and its upper left (20, 10) in the second.
    // The E4 rectangle uses values that are not multiples of 4: 202 and 121 are 50.5 and 30.25,
    // while 41 and 81 are 10.25 and 20.25.
    m.list(0x400, {{0xFF10013F, 0x00100000},  // colour image: 16-bit, 320 wide
                   {0xED000000 | (8 << 14) | (4 << 2), (320 << 14) | (240 << 2)},
                   {0xF6000000 | (100 << 14) | (60 << 2), (20 << 14) | (10 << 2)},
                   {0xFD100000, 0x00123450},
                   {0xE4000000 | (202 << 12) | 121, (3 << 24) | (41 << 12) | 81},
                   {0xE1000000, 0x00200040},  // the rectangle's two further words
                   {0xF1000000, 0x04000400},
                   {0xE5000000 | (40 << 12) | 40, (0 << 12) | 0},
                   {0xB4000000, 0},  // the texture words of E5, passed over
                   {0xB3000000, 0},
                   {0xE7000000, 0},  // a command the dump passes over
                   {0xDF000000, 0}});
    expect_golden(m.dump(0x400), "commands.txt");
}

// A list that calls itself would walk forever; the dump stops after its bound of commands, and the
// return stack never grows past 32.
TEST(DisplayListDump, ListThatCallsItselfStopsAtTheBound) {
    DumpMemory m;
    m.list(0x800, {{0xDE000000, 0x00000800}});
    const std::string text = m.dump(0x800);
    // The list holds nothing but the call, and each call prints one line, so the number of
    // newlines equals the number of commands walked.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), vlm::renderer::dump_command_limit);
    EXPECT_EQ(text.substr(0, 13), "DL   00000800");
}

TEST(DisplayListDump, WrittenOnlyWhenTheTriggerFileExists) {
    support::TempDir dir;
    const std::filesystem::path trigger = dir / "dl";
    std::vector<uint8_t> memory(0x100);
    const uint32_t fcol[] = {0xF7000000, 0x12345678, 0xDF000000, 0};
    std::memcpy(memory.data(), fcol, sizeof fcol);
    // Without the trigger file the call must leave nothing behind.
    vlm::renderer::dump_display_list_on_request(trigger, memory.data(), memory.size(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "dl.txt"));
    std::ofstream(trigger).put('x');
    // One request gives one dump: the text goes beside the trigger, under its name with .txt
    // added, and the trigger is removed so that the next call writes nothing.
    vlm::renderer::dump_display_list_on_request(trigger, memory.data(), memory.size(), 0);
    EXPECT_FALSE(std::filesystem::exists(trigger));
    std::ifstream in(dir / "dl.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The end of the list adds no line of its own.
    EXPECT_EQ(text.str(), "FCOL 12345678\n");
}

// A context on the software driver in a window of the test's own, as the graphics thread makes it.
class TesseraContextTest : public ::testing::Test {
protected:
    // The display, the video driver and the home folder have to be settled before SDL and the
    // renderer start, since they are looked up at that point. The mark in the validation log makes
    // TearDown judge only the messages of this test.
    void SetUp() override {
        strata_test::VirtualDisplay::use();
        strata_test::ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("VLM_BUFFERING");
        // The renderer makes its per-user folder under the home folder even when it keeps no file there.
        if (const char* old = std::getenv("HOME")) saved_home = old;
        setenv("HOME", home.path().c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The height of 240 matters: the test below expects a resolution scale of exactly 1 from
        // it.
        window = SDL_CreateWindow("velmora", 0, 0, 320, 240, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    // Runs even when SetUp stopped at a failed assertion, so the window may still be null. The
    // context goes first because it draws into the window, and the window goes before the video
    // subsystem that owns it. The log is read last so that messages from the destruction count
    // too.
    void TearDown() override {
        context.reset();
        if (window) SDL_DestroyWindow(window);
        // Only what this test started: SDL_Quit would also end the controller subsystem that
        // other tests of this program keep running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (saved_home) setenv("HOME", saved_home->c_str(), 1);
        const std::string messages = strata_test::ValidationLog::instance().sinceMark();
        EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    }

    support::TempDir home;
    // Empty when HOME was not set before the test.
    std::optional<std::string> saved_home;
    // The context is given pointers to this memory and to the registers below, so both must
    // outlive it.
    std::vector<uint8_t> rdram = std::vector<uint8_t>(0x1000);
    solstice::ViRegisters vi{};
    SDL_Window* window = nullptr;
    std::unique_ptr<vlm::renderer::TesseraContext> context;
};

// Follows one context through its life: setup, an update without changes, an update with changes,
// early presentation and shutdown. The steps build on each other, so their order matters.
TEST_F(TesseraContextTest, SetsUpTheRendererAndPassesOnlyChangedSettings) {
    GraphicsConfig config;
    config.graphics_api = 2;
    config.resolution_mode = 2;
    config.msaa_mode = 3;
    context = std::make_unique<vlm::renderer::TesseraContext>(rdram.data(), window, true, config, &vi);
    ASSERT_TRUE(context->valid());
    EXPECT_EQ(context->get_setup_result(), 0);
    // This is the runtime's numbering, in which Vulkan is 2; the renderer's own number for it is
    // 1.
    EXPECT_EQ(context->get_chosen_api(), 2);
    Tessera::Application& app = *context->application();
    EXPECT_TRUE(app.userConfig.developerMode);
    EXPECT_TRUE(app.enhancementConfig.forceBranch);
    EXPECT_TRUE(app.enhancementConfig.scaleLOD);
    EXPECT_FALSE(app.persistConfiguration);
    // The renderer is bound to the address of the caller's register, not to a copy, so later
    // writes to vi are visible to it.
    EXPECT_EQ(app.bindings.viRegisters[13], &vi.y_scale);
    EXPECT_EQ(app.bindings.rdramSize, 0x20000000u);
    // The swap chain is the window's 240 lines: one 240-line picture.
    EXPECT_EQ(context->get_resolution_scale(), 1.0f);

    // Reads and clears the flag in one step under the mutex that guards the shared configuration,
    // so each call reports only what happened since the previous one.
    auto take_changed = [&] {
        std::lock_guard lock(app.sharedResources->configMutex);
        return std::exchange(app.sharedResources->userConfigChanged, false);
    };
    // Discards whatever setup left in the flag; otherwise the check after the unchanged update
    // could fail for the wrong reason.
    take_changed();
    EXPECT_FALSE(context->update_config(config, config));
    EXPECT_FALSE(take_changed());

    GraphicsConfig changed = config;
    changed.resolution_mode = 1;
    changed.downsampling = 2;
    EXPECT_TRUE(context->update_config(config, changed));
    EXPECT_TRUE(take_changed());
    // Mode 1 doubles the downsampling factor, 2 x 2 = 4, and the new scale must be visible right
    // after the update.
    EXPECT_EQ(context->get_resolution_scale(), 4.0f);
    {
        std::lock_guard lock(app.sharedResources->configMutex);
        EXPECT_EQ(app.sharedResources->userConfig.resolutionMultiplier, 4.0);
        // Framebuffers drawn at the old scale do not fit the new one, so a change of resolution
        // must ask for them to be dropped.
        EXPECT_TRUE(app.sharedResources->discardFramebuffers);
    }

    context->enable_instant_present();
    {
        std::lock_guard lock(app.sharedResources->configMutex);
        EXPECT_EQ(app.sharedResources->enhancementConfig.presentationMode,
                  Tessera::EnhancementConfiguration::PresentationMode::PresentEarly);
    }
    // The frame rate may still be asked for after shutdown and must then be 0. TearDown destroys
    // the context afterwards, so destruction after an explicit shutdown is exercised as well.
    context->shutdown();
    EXPECT_EQ(context->get_display_framerate(), 0u);
}

} // namespace
