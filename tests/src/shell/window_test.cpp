/*
 * Runs the shell's window code against a real SDL window: size and place, F11, Escape and close,
 * the aspect value, controller slots and error boxes. Tests put events in SDL's queue or change
 * the devices, then call update_gfx() once to have them handled, and read the outcome from the run
 * state, graphics config or shell settings. Those are shared by the whole process, so the fixture
 * resets them before and after each test. Tests of the fixture are skipped without a display,
 * while the size calculation and the failed video start need no window.
 */
#include "shell/window.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "shell/host_input.hpp"
#include "shell/shell_state.hpp"
#include "librecomp/runtime.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"
#include "support/fatal.hpp"
#include "virtual_pad.hpp"

namespace {

struct BoxCall {
    std::string title;
    std::string text;
    SDL_Window* parent;
};
// Filled from a second thread in one test. There is no lock, so that thread has to be joined
// before the list is read.
std::vector<BoxCall> g_boxes;
// Stands in for the real message box, which would wait for a click. It notes the call and answers
// 0 at once.
int record_box(Uint32, const char* title, const char* text, SDL_Window* parent) {
    g_boxes.push_back({title, text, parent});
    return 0;
}

// One window for the suite, as the runtime makes it, closed as the program closes it after a
// run; tests need a display. A test that resizes it or makes it full screen has that undone
// after it (the window's made size and place are kept for the tests that check them).
class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a display window_ stays null, which is what SetUp, TearDown and
        // TearDownTestSuite go by.
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        recomp::set_graphics_config(solstice::renderer::GraphicsConfig{});
        vlm::create_gfx();
        window_ = static_cast<SDL_Window*>(vlm::create_window(nullptr));
        SDL_GetWindowPosition(window_, &made_.x, &made_.y);
        SDL_GetWindowSize(window_, &made_.w, &made_.h);
    }
    static void TearDownTestSuite() {
        if (window_ != nullptr) {
            vlm::close_window();
            EXPECT_EQ(vlm::main_window(), nullptr);
            window_ = nullptr;
        }
    }
    void SetUp() override {
        if (window_ == nullptr) {
            GTEST_SKIP() << "no display";
        }
        // An exit request left by an earlier test would make the exit checks pass or fail for the
        // wrong reason.
        recomp::reset_run_state();
        vlm::shell_settings().launch_mode = 0;
        previous_ = vlm::set_message_box_presenter(record_box);
        g_boxes.clear();
        // Pumping first brings waiting system events into the queue, so the flush drops them as
        // well and update_gfx() sees only what the test adds.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp, when there is no window to
        // restore.
        if (window_ != nullptr) {
            vlm::set_message_box_presenter(previous_);
            recomp::reset_run_state();
            vlm::shell_settings().launch_mode = 0;
            recomp::set_graphics_config(solstice::renderer::GraphicsConfig{});
            // Full screen is left before the size and place are put back, as these belong to the
            // normal window.
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, made_.w, made_.h);
            SDL_SetWindowPosition(window_, made_.x, made_.y);
        }
    }

    // Only queues the press; nothing happens until update_gfx() runs. Scancode and key symbol are
    // both filled in, as in a real event.
    static void key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit and includes SDL_WINDOW_FULLSCREEN, so
    // the whole mask is compared, not just tested for nonzero.
    static bool fullscreen() { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP; }

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_Rect made_{};
    vlm::MessageBoxPresenter previous_ = nullptr;
};

TEST_F(Window, IsMadeWithTitleAndSize) {
    EXPECT_EQ(vlm::main_window(), window_);
    EXPECT_STREQ(SDL_GetWindowTitle(window_), "Orvell Velmora - v1.6");
    EXPECT_EQ(made_.w, 1600);
    EXPECT_EQ(made_.h, 900);
    EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE);
}

// A 1280 x 800 screen once got a 1600 x 900 window placed partly off it.
TEST(WindowSize, FitsTheDisplayItOpensOn) {
    struct Case {
        int area_w, area_h, w, h;
    } cases[] = {
        {2560, 1440, 1600, 900}, {1920, 1080, 1600, 900}, {1280, 800, 1152, 648},
        {1024, 768, 921, 518},   {800, 1280, 720, 405},   {0, 0, 1600, 900},
    };
    for (const Case& c : cases) {
        const vlm::WindowSize s = vlm::fit_window_size(1600, 900, c.area_w, c.area_h);
        EXPECT_EQ(s.w, c.w) << c.area_w << "x" << c.area_h;
        EXPECT_EQ(s.h, c.h) << c.area_w << "x" << c.area_h;
    }
}

TEST_F(Window, LiesWithinItsDisplay) {
    SDL_Rect area{};
    // The usable bounds leave out space the desktop keeps for itself, such as panels.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &area), 0);
    // The place noted when the window was made is checked, so resizing in other tests has no
    // effect here.
    const SDL_Rect frame = made_;
    EXPECT_GE(frame.x, area.x);
    EXPECT_GE(frame.y, area.y);
    EXPECT_LE(frame.x + frame.w, area.x + area.w);
    EXPECT_LE(frame.y + frame.h, area.y + area.h);
}

TEST_F(Window, F11TogglesOncePerPressAndTwiceRestores) {
    // The toggle is relative, so the test only makes sense when it starts windowed.
    ASSERT_EQ(recomp::graphics_config().window_mode, 0);
    key(SDL_SCANCODE_F11);
    key(SDL_SCANCODE_F11, true);
    key(SDL_SCANCODE_F11, true);
    vlm::update_gfx(nullptr);
    EXPECT_EQ(recomp::graphics_config().window_mode, 1);
    EXPECT_TRUE(fullscreen());
    key(SDL_SCANCODE_F11);
    vlm::update_gfx(nullptr);
    EXPECT_EQ(recomp::graphics_config().window_mode, 0);
    EXPECT_FALSE(fullscreen());
    EXPECT_FALSE(recomp::exit_requested());
}

TEST_F(Window, EscapeAndCloseRequestTheExit) {
    key(SDL_SCANCODE_ESCAPE, true);
    vlm::update_gfx(nullptr);
    EXPECT_FALSE(recomp::exit_requested()) << "a repeated key is ignored";
    key(SDL_SCANCODE_ESCAPE);
    vlm::update_gfx(nullptr);
    EXPECT_TRUE(recomp::exit_requested());
    EXPECT_EQ(recomp::game_status(), recomp::game_status_quitting);

    // Clears the request made by Escape, so the next one can only come from SDL_QUIT.
    recomp::reset_run_state();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    vlm::update_gfx(nullptr);
    EXPECT_TRUE(recomp::exit_requested());
}

TEST_F(Window, LostOnlineConnectionRequestsTheExit) {
    // Only the callback that reports a lost connection is given; the other three are null.
    vlm::set_online_input_link({nullptr, nullptr, [] { return true; }, nullptr});
    vlm::update_gfx(nullptr);
    // The link outlives the test unless it is replaced, and would then ask for an exit in later
    // tests too.
    vlm::set_online_input_link({});
    EXPECT_TRUE(recomp::exit_requested());
}

TEST_F(Window, AspectValueFollowsModeAndWindowShape) {
    // Applies one combination of settings and window size, runs an update and returns the aspect
    // value it left in the shell settings.
    auto aspect_with = [&](uint32_t mode, int32_t aspect_mode, int w, int h) {
        vlm::shell_settings().launch_mode = mode;
        solstice::renderer::GraphicsConfig config = recomp::graphics_config();
        config.aspect_mode = aspect_mode;
        recomp::set_graphics_config(config);
        SDL_SetWindowSize(window_, w, h);
        // The X server applies a resize on its own time; wait until the window has its new size.
        for (int i = 0; i < 400; i++) {
            int cw = 0, ch = 0;
            SDL_PumpEvents();
            SDL_GetWindowSize(window_, &cw, &ch);
            if (cw == w && ch == h) break;
            // At most 400 waits of 5 ms, about two seconds; after that the update runs with
            // whatever size the window has.
            SDL_Delay(5);
        }
        vlm::update_gfx(nullptr);
        return vlm::shell_settings().aspect_value.load();
    };
    EXPECT_EQ(aspect_with(0, 0, 1600, 900), 1.0f);
    // The window's shape relative to 4:3: 1600 / 900 is about 1.778, and divided by 1.3333334 that
    // gives about 1.333.
    EXPECT_FLOAT_EQ(aspect_with(0, 1, 1600, 900), 1600.0f / 900.0f / 1.3333334f);
    // 600 / 900 relative to 4:3 would be 0.5, which is raised to 1.
    EXPECT_EQ(aspect_with(0, 1, 600, 900), 1.0f) << "never below 1, also for portrait windows";
    // Launch mode 3 has a fixed value: neither the portrait window nor aspect mode 0 changes it.
    EXPECT_EQ(aspect_with(3, 0, 600, 900), 1.7499999f);
    EXPECT_EQ(aspect_with(1, 0, 1600, 900), 1.0f);
    aspect_with(0, 0, 1600, 900);
}

TEST_F(Window, ControllersFillTwoSlotsInPlugOrder) {
    // Gives the instance ID of the pad in a slot, or -1 for an empty slot. The lock is held while
    // the controller pointer is in use.
    auto slot_instance = [](int i) {
        std::lock_guard lock(vlm::controller_slots().mutex());
        SDL_GameController* pad = vlm::controller_slots().slot(i);
        return pad != nullptr ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : -1;
    };
    testing::internal::CaptureStderr();
    auto first = std::make_unique<shelltest::VirtualPad>();
    auto second = std::make_unique<shelltest::VirtualPad>();
    vlm::update_gfx(nullptr);
    // Plugged in while both slots are taken, so it has to wait for one to come free.
    auto third = std::make_unique<shelltest::VirtualPad>();
    vlm::update_gfx(nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Controller 1 (P1): "), std::string::npos) << log;
    EXPECT_NE(log.find("Controller 2 (P2): "), std::string::npos) << log;
    EXPECT_EQ(slot_instance(0), first->instance());
    EXPECT_EQ(slot_instance(1), second->instance());

    // The first one goes: the second keeps its slot and the waiting one takes the first slot.
    first->unplug();
    vlm::update_gfx(nullptr);
    EXPECT_EQ(slot_instance(1), second->instance());
    EXPECT_EQ(slot_instance(0), third->instance());

    // The destructors unplug the pads, and the next update must empty both slots.
    second.reset();
    third.reset();
    vlm::update_gfx(nullptr);
    EXPECT_EQ(slot_instance(0), -1);
    EXPECT_EQ(slot_instance(1), -1);
}

TEST_F(Window, ErrorBoxHasTheWindowAsParentOnlyOnItsOwnThread) {
    testing::internal::CaptureStderr();
    vlm::show_error_message("on the main thread");
    // The join makes sure the second box is recorded before the list is read, and in a fixed
    // order.
    std::thread([] { vlm::show_error_message("from a game thread"); }).join();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("on the main thread\n"), std::string::npos);
    EXPECT_NE(log.find("from a game thread\n"), std::string::npos);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].title, "Orvell Velmora - v1.6");
    EXPECT_EQ(g_boxes[0].text, "on the main thread");
    EXPECT_EQ(g_boxes[0].parent, window_);
    EXPECT_EQ(g_boxes[1].text, "from a game thread");
    EXPECT_EQ(g_boxes[1].parent, nullptr);
}

// A video system that cannot start ends the program through the fatal handler, like every
// other fatal path, rather than leaving on its own.
TEST(WindowStart, VideoThatCannotStartEndsThroughTheFatalHandler) {
    // SDL picks its video driver by this variable when video starts, and a name it does not know
    // makes the start fail.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1), 0);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(vlm::create_gfx(), 1, "Failed to initialize SDL2");
    // The environment belongs to the whole process, so a leftover value would break any later
    // video start.
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
