// The real launcher window under the virtual X server: events pushed through SDL, frames read
// back from the renderer and compared at a few probe points. A screenshot of each case is kept
// in the build folder.
#include "launcher/launcher.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <time.h>

#include "app/startup.hpp"
#include "net/session.hpp"
#include "../shell/virtual_pad.hpp"
#include "synthetic_releases.hpp"

namespace fs = std::filesystem;
using vlm::Launcher;
using vlm::LauncherScreen;

namespace {

struct Pixel {
    int r, g, b;
};

class LauncherWindow : public SyntheticReleases {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display";
        }
        SyntheticReleases::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        launcher_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        SyntheticReleases::TearDown();
    }

    Launcher& open(int w = 1280, int h = 720, std::string refusal = {}, std::string data_problem = {}) {
        launcher_ = std::make_unique<Launcher>(dir_.path(), settings_, std::move(refusal), std::move(data_problem));
        EXPECT_TRUE(launcher_->open_window(w, h));
        for (int i = 0; i < 3; i++) frame();
        return *launcher_;
    }

    // One pass without the sleep-and-present timing mattering; the frame stays readable.
    void frame() {
        Launcher& l = *launcher_;
        l.online_progress();
        l.update_scale();
        l.rebuild_items();
        SDL_Event e;
        while (SDL_PollEvent(&e)) l.handle_event(e);
        if (l.running()) l.draw();
    }

    void key(SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        frame();
    }

    Pixel at(float x, float y) {
        // Logical to output pixels: the scale is 1 at these window sizes.
        SDL_Rect r{static_cast<int>(x), static_cast<int>(y), 1, 1};
        uint32_t px = 0;
        SDL_RenderSetScale(launcher_->renderer(), 1, 1);
        EXPECT_EQ(SDL_RenderReadPixels(launcher_->renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0);
        return {static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255), static_cast<int>(px & 255)};
    }
    // A point inside a button's fill, clear of its outline and label.
    Pixel in_button(size_t i) {
        const auto& rect = launcher_->items()[i].rect;
        return at(rect.x + 5, rect.y + 6);
    }

    void screenshot(const char* name) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(launcher_->renderer(), &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderSetScale(launcher_->renderer(), 1, 1);
        SDL_RenderReadPixels(launcher_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts";
        fs::create_directories(dir);
        SDL_SaveBMP(s, (dir / (std::string(name) + ".bmp")).c_str());
        SDL_FreeSurface(s);
    }

    static bool near(Pixel p, int r, int g, int b, int tol = 24) {
        return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
    }

    vlm::LauncherSettings settings_;
    std::unique_ptr<Launcher> launcher_;
};

} // namespace

TEST_F(LauncherWindow, WithoutAStoredRomOnlyTheRomItemIsOffered) {
    Launcher& l = open();
    EXPECT_EQ(l.selected(), 2);
    EXPECT_EQ(l.items()[2].label, "Select ROM...");
    EXPECT_EQ(l.items()[3].label, "Version");
    EXPECT_FALSE(l.items()[0].enabled);
    EXPECT_FALSE(l.items()[1].enabled);
    EXPECT_FALSE(l.items()[3].enabled);
    EXPECT_TRUE(l.status_is_error());
    EXPECT_EQ(l.status(), "Select your Velmora ROM to begin.");
    screenshot("launcher_no_rom");
    // Selected item orange, disabled ones grey over the dark panel.
    EXPECT_TRUE(near(in_button(2), 235, 130, 20)) << in_button(2).r << "," << in_button(2).g << "," << in_button(2).b;
    EXPECT_TRUE(near(in_button(0), 35, 35, 42)) << in_button(0).r << "," << in_button(0).g << "," << in_button(0).b;
    EXPECT_TRUE(near(in_button(4), 22, 49, 126)) << in_button(4).r << "," << in_button(4).g << "," << in_button(4).b;
    // Enter on Play-less menu activates the ROM item; no dialog here, so the status says so.
    l.set_dialog(nullptr);
    key(SDLK_RETURN);
    EXPECT_EQ(l.status(),
              "No file dialog available: drag and drop the ROM file onto this window, or start the program as: "
              "velmora PATH");
}

TEST_F(LauncherWindow, DroppedRomIsStoredAndOnlyAReleaseOfThisBuildStarts) {
    Launcher& l = open();
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    std::string path = file(images_[1], "dropped.v64").string();
    drop.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&drop);
    frame();
    ASSERT_EQ(l.current_release(), &vlm::releases[1]);
    EXPECT_EQ(l.status(), "ROM accepted: Europe (English, German). Ready to play!");
    EXPECT_EQ(l.selected(), 0);
    frame();
    screenshot("launcher_rom_stored");
    EXPECT_TRUE(near(in_button(0), 235, 130, 20));
    EXPECT_TRUE(near(in_button(1), 19, 116, 56)) << in_button(1).r << "," << in_button(1).g << "," << in_button(1).b;
    // Its translated code is not part of this build: refused, with the launcher still open.
    key(SDLK_RETURN);
    EXPECT_TRUE(l.running());
    EXPECT_EQ(l.status(), vlm::release_not_in_build);
    EXPECT_TRUE(l.status_is_error());
    l.activate(1);
    EXPECT_EQ(l.screen(), vlm::LauncherScreen::Main);

    path = file(images_[0], "dropped.z64").string();
    drop.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&drop);
    frame();
    ASSERT_EQ(l.current_release(), &vlm::releases[0]);
    key(SDLK_RETURN);
    EXPECT_FALSE(l.running());
    EXPECT_EQ(l.finish(), &vlm::releases[0]);
    EXPECT_EQ(vlm::load_launcher_settings(dir_.path()).version, "us");
}

// A data folder that cannot be used is the window's first status line, naming the folder or the
// empty setting, before a refused ROM; a ROM dropped then says where it could not go, never with
// an empty name.
TEST_F(LauncherWindow, AnUnusableDataFolderIsTheFirstStatusLine) {
    support::write_file(dir_ / "taken", {1});
    const fs::path taken = dir_ / "taken" / "data";
    struct Case {
        fs::path folder;
        std::string status;
        std::string dropped;
    } cases[] = {
        {"", "VLM_DATA_DIR is set but empty: saves, settings and the ROM cannot be kept.",
         "That ROM is right, but there is no data folder to copy it into: VLM_DATA_DIR is set but empty."},
        {taken, "The data folder " + taken.string() + " cannot be created (Not a directory): nothing can be kept.",
         "That ROM is right, but it could not be copied into the data folder " + taken.string() + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string status;
        EXPECT_NE(vlm::make_data_folder(c.folder, &status), "");
        EXPECT_EQ(status, c.status);
        recomp::set_data_folder(c.folder);
        recomp::check_stored_roms();
        Launcher& l = open(1280, 720, "That file is not a cartridge ROM.", status);
        EXPECT_EQ(l.status(), c.status);
        EXPECT_TRUE(l.status_is_error());
        frame();
        screenshot(c.folder.empty() ? "launcher_data_folder_empty" : "launcher_data_folder_taken");
        testing::internal::CaptureStderr();
        l.use_rom_file(file(images_[0], "usa.z64"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(l.status(), c.dropped);
        launcher_.reset();
    }
    recomp::set_data_folder(dir_.path());
}

TEST_F(LauncherWindow, TogglesAndQuitSaveTheSettings) {
    store(0);
    store(2);
    Launcher& l = open();
    EXPECT_TRUE(l.items()[3].enabled); // two stored releases
    EXPECT_EQ(l.items()[3].label, "USA");
    l.activate(3);
    frame();
    EXPECT_EQ(l.items()[3].label, "Europe Fr/It");
    l.activate(3);
    EXPECT_EQ(l.current_release(), &vlm::releases[0]);
    l.activate(4);
    l.activate(7);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(l.running());
    EXPECT_EQ(l.finish(), nullptr);
    vlm::LauncherSettings saved = vlm::load_launcher_settings(dir_.path());
    EXPECT_TRUE(saved.fullscreen);
    EXPECT_FALSE(saved.player_shadows);
}

TEST_F(LauncherWindow, WideWindowKeepsRowsCentred) {
    store(0);
    Launcher& l = open(2560, 720);
    EXPECT_FLOAT_EQ(l.logical_width(), 2560);
    EXPECT_FLOAT_EQ(l.logical_height(), 720);
    const auto& items = l.items();
    const float left = items[0].rect.x;
    const float right = items[4].rect.x + items[4].rect.w;
    EXPECT_NEAR((left + right) / 2, 1280, 1);
    screenshot("launcher_wide");
    // The bottom panel spans the whole width.
    Pixel corner = at(2550, 715);
    EXPECT_TRUE(near(corner, 0, 0, 0, 30)) << corner.r << "," << corner.g << "," << corner.b;
}

TEST_F(LauncherWindow, MouseSelectsAndClicksEnabledItemsOnly) {
    Launcher& l = open();
    auto centre = [&](size_t i) {
        const auto& r = l.items()[i].rect;
        return std::pair<int, int>(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    };
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    std::tie(m.motion.x, m.motion.y) = centre(0); // Play is disabled without a ROM
    SDL_PushEvent(&m);
    frame();
    EXPECT_EQ(l.selected(), 2);
    std::tie(m.motion.x, m.motion.y) = centre(5);
    SDL_PushEvent(&m);
    frame();
    EXPECT_EQ(l.selected(), 5);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONUP;
    click.button.button = SDL_BUTTON_LEFT;
    std::tie(click.button.x, click.button.y) = centre(5);
    SDL_PushEvent(&click);
    frame();
    frame(); // items are rebuilt at the start of a pass
    EXPECT_EQ(l.items()[5].label, "Widescreen: Off");
    EXPECT_EQ(l.status(), "Select your Velmora ROM to begin.");

    // Disabled Play ignores the click; disabled Online says what it waits for.
    std::tie(click.button.x, click.button.y) = centre(0);
    SDL_PushEvent(&click);
    frame();
    EXPECT_TRUE(l.running());
    EXPECT_EQ(l.status(), "Select your Velmora ROM to begin.");
    std::tie(click.button.x, click.button.y) = centre(1);
    SDL_PushEvent(&click);
    frame();
    EXPECT_EQ(l.screen(), LauncherScreen::Main);
    EXPECT_EQ(l.status(), "Please select a ROM first.");
    EXPECT_TRUE(l.status_is_error());
}

// A click on a setting with the pointer already resting on it (no motion first) shows the new
// label in the frame the loop draws next; the loop's following frame may be a whole redraw interval
// away. Each click lands on the button as that frame drew it.
TEST_F(LauncherWindow, AClickedSettingShowsItsNewLabelInTheNextFrame) {
    store(0);
    Launcher& l = open();
    ASSERT_TRUE(l.pass());
    struct Case {
        size_t item;
        const char* before;
        const char* after;
    } cases[] = {
        {4, "Fullscreen: Off", "Fullscreen: On"},
        {5, "Widescreen: On", "Widescreen: Off"},
        {6, "Detail: Full", "Detail: Original"},
        {7, "Player shadows: On", "Player shadows: Off"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(l.items()[c.item].label, c.before);
        const auto& r = l.items()[c.item].rect;
        SDL_Event click{};
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = static_cast<int>(r.x + r.w / 2);
        click.button.y = static_cast<int>(r.y + r.h / 2);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            click.type = type;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&click);
        }
        ASSERT_TRUE(l.pass());
        // The items the pass drew its buttons from.
        EXPECT_EQ(l.items()[c.item].label, c.after);
    }
}

TEST_F(LauncherWindow, JoinScreenFiltersTypedText) {
    store(0);
    Launcher& l = open();
    l.activate(1);
    EXPECT_EQ(l.screen(), LauncherScreen::Online);
    l.activate(1);
    EXPECT_EQ(l.screen(), LauncherScreen::Join);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "na-winger /tackle@");
    SDL_PushEvent(&t);
    frame();
    EXPECT_EQ(l.entry_text(), "NA-WINGER TACKLE");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(l.entry_text(), "NA-WINGER TACKL");
    l.activate(2);
    std::strcpy(t.text.text, " - -");
    SDL_PushEvent(&t);
    frame();
    key(SDLK_RETURN);
    EXPECT_TRUE(l.status_is_error());
    EXPECT_EQ(l.status(), "Enter a region-tagged Host code, four soccer words, or an IP/hostname.");
    screenshot("launcher_join");
    key(SDLK_ESCAPE);
    EXPECT_EQ(l.screen(), LauncherScreen::Online);
    EXPECT_EQ(l.selected(), 1);
}

TEST_F(LauncherWindow, HostScreenCopiesNothingBeforeThePhraseArrives) {
    store(0);
    Launcher& l = open();
    l.activate(1);
    SDL_SetClipboardText("untouched");
    l.activate(0); // host: no traversal server is configured, so no phrase ever comes
    EXPECT_EQ(l.screen(), LauncherScreen::Host);
    frame();
    EXPECT_FALSE(l.items()[1].enabled);
    const std::string before = l.status();
    key(SDLK_c, KMOD_LCTRL);
    char* clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "untouched");
    SDL_free(clip);
    EXPECT_EQ(l.status(), before);
    key(SDLK_ESCAPE);
    EXPECT_EQ(l.screen(), LauncherScreen::Online);
    EXPECT_FALSE(vlm::net::is_online());
}

TEST_F(LauncherWindow, ClickThatChangesTheScreenActivatesNothingOnTheNewOne) {
    store(0);
    store(2);
    settings_.traversal_server = "127.0.0.1:6262"; // the online menu's labels with a server, as laid out below
    Launcher& l = open();
    const std::vector<vlm::LauncherItem> main_items = l.items();
    l.activate(1);
    frame();
    ASSERT_EQ(l.screen(), LauncherScreen::Online);
    // A point of "Back to Main Menu" that the main menu's second row (Quit) also covers: the click
    // goes back and must not also quit.
    const auto& back = l.items()[2].rect;
    std::optional<std::pair<int, int>> spot;
    for (int y = static_cast<int>(back.y) + 1; y < back.y + back.h && !spot; y++) {
        for (int x = static_cast<int>(back.x) + 1; x < back.x + back.w && !spot; x++) {
            for (size_t j = 5; j < main_items.size(); j++) {
                if (main_items[j].rect.contains(static_cast<float>(x), static_cast<float>(y))) {
                    spot = std::pair<int, int>(x, y);
                    break;
                }
            }
        }
    }
    ASSERT_TRUE(spot.has_value()) << "back " << back.x << " " << back.w;
    const vlm::LauncherSettings before = settings_;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONUP;
    click.button.button = SDL_BUTTON_LEFT;
    std::tie(click.button.x, click.button.y) = *spot;
    SDL_PushEvent(&click);
    frame();
    EXPECT_EQ(l.screen(), LauncherScreen::Main);
    EXPECT_TRUE(l.running());
    EXPECT_EQ(settings_.widescreen, before.widescreen);
    EXPECT_EQ(settings_.full_detail, before.full_detail);
    EXPECT_EQ(settings_.player_shadows, before.player_shadows);
}

// A ROM named on the command line and refused is explained in the window with the words the
// launcher uses for a file chosen here; the last path decides. A file with this game's header and
// a size no cartridge has is told, beside that line, that it looks trimmed or damaged; one of a
// cartridge's size keeps the line alone.
TEST_F(LauncherWindow, CommandLineRefusalIsTheFirstStatusLine) {
    store(0);
    const fs::path fifo = dir_ / "pipe.z64";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder.z64");
    const std::string other_version =
        "That version of the game is not supported. Supported: USA (Rev 1), Europe (English, German), Europe "
        "(French, Italian).";
    const uint32_t mib = 1u << 20;
    struct Case {
        fs::path path;
        std::string line;
        const char* reason; // on standard error
        std::string note;   // the line after, on standard error
    } cases[] = {
        {file({'r', 'a', 'n', 'd', 0x93, 0x11, 0x07, 0xfe}, "random.z64"), "That file is not a cartridge ROM.", "", ""},
        {file({}, "empty.z64"), "Could not open that file.", "empty", ""},
        {dir_ / "folder.z64", "Could not open that file.", "a folder", ""},
        {fifo, "Could not open that file.", "not a regular file", ""},
        {file(support::RomBuilder().payload({9, 9, 9}).size(8 * mib).build(), "other_revision.z64"), other_version, "",
         ""},
        {file(support::RomBuilder().payload({9, 9, 9}).size(8 * mib - 4096).build(), "trimmed.z64"), other_version, "",
         "The file has 8384512 bytes, not a whole number of MiB as every cartridge ROM has: it looks trimmed or "
         "damaged. Dump the cartridge again, or use another copy.\n"},
        {file(support::RomBuilder().payload({9, 9, 9}).size(8 * mib + 2).build(), "grown.z64"), other_version, "",
         "The file has 8388610 bytes, not a whole number of MiB as every cartridge ROM has: it looks trimmed or "
         "damaged. Dump the cartridge again, or use another copy.\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const vlm::RomPathCheck check = vlm::check_rom_paths({c.path.string()});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(check.release, nullptr);
        EXPECT_EQ(check.refusal, c.line) << c.path;
        EXPECT_EQ(said, "ROM rejected: " + std::string(c.line) + " (" + c.path.string() +
                            (c.reason[0] != 0 ? std::string(": ") + c.reason : "") + ")\n" + c.note);
    }
    EXPECT_EQ(vlm::check_rom_paths({cases[0].path.string(), file(images_[0], "us.z64").string()}).refusal, "");
    Launcher& l = open(1280, 720, vlm::check_rom_paths({cases[0].path.string()}).refusal);
    EXPECT_EQ(l.status(), "That file is not a cartridge ROM.");
    EXPECT_TRUE(l.status_is_error());
    EXPECT_EQ(l.current_release(), &vlm::releases[0]) << "the stored release stays ready";
    EXPECT_TRUE(near(at(640, 720 - 90 + 9), 255, 110, 110, 80)) << "drawn in the error colour";
    screenshot("launcher_refused_rom");
}

// Unplugging the launcher's controller closes it; one still plugged in takes over.
TEST_F(LauncherWindow, ControllerUnpluggedIsClosedAndAnotherTakesOver) {
    Launcher& l = open();
    shelltest::VirtualPad first;
    frame();
    ASSERT_NE(l.controller(), nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(l.controller())), first.instance());
    shelltest::VirtualPad second;
    frame();
    EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(l.controller())), first.instance());
    first.unplug();
    frame();
    ASSERT_NE(l.controller(), nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(l.controller())), second.instance());
    second.unplug();
    frame();
    EXPECT_EQ(l.controller(), nullptr);
}

// The idle launcher waits for events instead of redrawing as fast as it can. Measured as the CPU
// time of the loop's own thread over a few seconds: a loaded machine only lowers it.
TEST_F(LauncherWindow, IdleLauncherUsesAlmostNoProcessorTime) {
    store(0);
    Launcher& l = open();
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = cpu();
    double wall = 0;
    while (wall < 3.0) {
        ASSERT_TRUE(l.pass());
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    }
    EXPECT_LT((cpu() - cpu_start) / wall, 0.05) << "share of one core";
}

// With no traversal server nothing promises pass phrases: hosting by phrase fails at once with its
// reason in the error colour, and joining a plain address says it connects directly.
TEST_F(LauncherWindow, OnlineScreensSayWhatTheConfigurationCanDo) {
    store(0);
    Launcher& l = open();
    l.activate(1);
    frame();
    EXPECT_EQ(l.items()[0].label, "Host 1vs1 Match (needs a traversal server)");
    l.activate(0);
    frame();
    ASSERT_EQ(l.screen(), LauncherScreen::Host);
    EXPECT_EQ(l.status(), "No traversal server is configured: use a direct match or name a server.");
    EXPECT_TRUE(l.status_is_error());
    screenshot("launcher_host_without_server");
    key(SDLK_ESCAPE);
    l.activate(1);
    frame();
    ASSERT_EQ(l.screen(), LauncherScreen::Join);
    vlm::net::UdpSocket silent;
    ASSERT_TRUE(silent.open());
    ASSERT_TRUE(silent.bind_any(0));
    const std::string address = "127.0.0.1:" + std::to_string(silent.local_port());
    SDL_SetClipboardText(address.c_str());
    key(SDLK_v, KMOD_LCTRL);
    key(SDLK_RETURN);
    EXPECT_EQ(l.status(), "Connecting to direct host " + address + "...");
    EXPECT_FALSE(l.status_is_error());
    key(SDLK_ESCAPE);

    settings_.traversal_server = "127.0.0.1:6262";
    ASSERT_EQ(l.screen(), LauncherScreen::Online);
    frame();
    EXPECT_EQ(l.items()[0].label, "Host 1vs1 Match (Get Soccer Words)");
}

// The main menu's tip offers pass phrases only with a traversal server, and tells a user without a
// ROM that Online waits for one; each fits the narrowest canvas.
TEST_F(LauncherWindow, MainMenuTipSaysWhatOnlineOffersHere) {
    Launcher& l = open();
    struct Case {
        bool rom, server;
        const char* must;
        const char* must_not;
    } cases[] = {
        {true, true, "soccer pass phrases", "Select"},
        {true, false, "IP address or hostname", "sharing"},
        {false, true, "Select your ROM", "IP address"},
        {false, false, "Select your ROM", "pass phrase"},
    };
    for (const Case& c : cases) {
        const std::string tip = vlm::main_menu_tip(c.rom, c.server);
        EXPECT_NE(tip.find(c.must), std::string::npos) << tip;
        EXPECT_EQ(tip.find(c.must_not), std::string::npos) << tip;
        EXPECT_LT(vlm::launcher::text_width(l.fonts().small, tip), 1280 - 40) << tip;
    }
}
