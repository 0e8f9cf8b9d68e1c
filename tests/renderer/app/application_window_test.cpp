// The renderer's window under a real X display: placement, position polling, fullscreen, refresh
// rate, and the developer event filter in front of the one already installed.
#include "tessera/app/application_window.hpp"

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Tessera::ApplicationWindow;

// Exercises the renderer's window through real SDL calls: first a window it creates itself, then
// one handed to it by a host that already has an event filter. The filter tests push user events
// through SDL and compare two counters, the listener's and the host filter's, to show who saw an
// event and in what order. SDL's push result shows whether the event survived. The fixtures skip
// everything when no display is set.
constexpr Sint32 consumedCode = 1;
constexpr Sint32 passedCode = 2;

// Stands in for the application: it swallows user events carrying consumedCode and lets all others
// through. The count rises before the decision, so passed events are counted too.
class TestListener final : public ApplicationWindow::Listener {
public:
    explicit TestListener(bool developerMode) : developerMode_(developerMode) {}
    bool wantsEventFilter() override { return developerMode_; }
    bool filterEvent(SDL_Event* event) override {
        seen++;
        return event->type == SDL_USEREVENT && event->user.code == consumedCode;
    }
    int seen = 0;

private:
    bool developerMode_;
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            // Returns from this function only, so a derived SetUp has to check IsSkipped() before
            // it goes on.
            GTEST_SKIP() << "no display";
        }
    }
};

TEST_F(DisplayTest, CreatedWindowIsCentredAndReportsItsPosition) {
    TestListener listener(false);
    ApplicationWindow window;
    // No SDL_Init comes before this call, so video has to be running by the time it returns.
    window.createWindow("Tessera", &listener);
    ASSERT_NE(window.windowHandle, nullptr) << SDL_GetError();
    EXPECT_EQ(window.toolsWindow, window.windowHandle);
    EXPECT_EQ(window.listener, &listener);

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window.windowHandle, &x, &y);
    SDL_GetWindowSize(window.windowHandle, &w, &h);
    // On a 1920 x 1080 desktop this expects (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180,
    // with display 0 starting at 0, 0.
    EXPECT_EQ(x, (desktop.w - 1280) / 2);
    EXPECT_EQ(y, (desktop.h - 720) / 2);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(SDL_GetWindowFlags(window.windowHandle) & SDL_WINDOW_RESIZABLE);

    // The first poll reports a change although nothing has moved, because no position was recorded
    // yet; the second compares against the one just stored.
    EXPECT_TRUE(window.pollPositionChange());
    EXPECT_FALSE(window.pollPositionChange());
    EXPECT_EQ(window.lastPositionX, x);
    EXPECT_EQ(window.lastPositionY, y);
    SDL_SetWindowPosition(window.windowHandle, x + 40, y + 30);
    EXPECT_TRUE(window.pollPositionChange());
    EXPECT_EQ(window.lastPositionX, x + 40);
    EXPECT_FALSE(window.pollPositionChange());

    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window.windowHandle), &mode), 0);
    window.refreshDisplayRate();
    EXPECT_EQ(window.displayRate(), static_cast<uint32_t>(mode.refresh_rate));

    // Off on a fresh window is already the state; on and off again switch the window.
    window.setFullscreen(false);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_FALSE(SDL_GetWindowFlags(window.windowHandle) & SDL_WINDOW_FULLSCREEN);
    window.setFullscreen(true);
    EXPECT_TRUE(window.fullscreen);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit plus one more.
    // Comparing the masked value, not just testing for non-zero, rejects a window that switched
    // the display mode and has only the plain bit.
    EXPECT_EQ(SDL_GetWindowFlags(window.windowHandle) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    window.setFullscreen(false);
    EXPECT_FALSE(SDL_GetWindowFlags(window.windowHandle) & SDL_WINDOW_FULLSCREEN);

    SDL_DestroyWindow(window.windowHandle);
    SDL_VideoQuit();
}

// The host's window, with a filter of the host's own already installed.
class EventFilterTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        host = SDL_CreateWindow("host", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(host, nullptr) << SDL_GetError();
        // Installed after the window exists, so events from creating it are not counted in
        // hostSeen.
        SDL_SetEventFilter(&EventFilterTest::hostFilter, this);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, where host is still null. The filter goes
        // first because its user data is this fixture.
        if (host != nullptr) {
            SDL_SetEventFilter(nullptr, nullptr);
            SDL_DestroyWindow(host);
            SDL_Quit();
        }
    }

    static int hostFilter(void* userdata, SDL_Event*) {
        auto* self = static_cast<EventFilterTest*>(userdata);
        self->hostSeen++;
        return self->hostKeeps;
    }

    // 1 when SDL queued the event, 0 when a filter dropped it.
    static int push(Sint32 code) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        int queued = SDL_PushEvent(&event);
        // Empties the queue so that no pushed event lingers into the next check.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return queued;
    }

    // The filter SDL calls now, with its data.
    static std::pair<SDL_EventFilter, void*> installedFilter() {
        SDL_EventFilter filter = nullptr;
        void* userdata = nullptr;
        // SDL returns false when no filter is set, so this helper fails the test unless one is
        // installed.
        EXPECT_TRUE(SDL_GetEventFilter(&filter, &userdata));
        return {filter, userdata};
    }

    // Only the host's filter runs: even an event the listener would consume reaches it.
    void expectHostFilterAlone(const TestListener& listener) {
        EXPECT_EQ(installedFilter(), std::make_pair(&EventFilterTest::hostFilter, static_cast<void*>(this)));
        EXPECT_EQ(push(consumedCode), 1);
        EXPECT_EQ(listener.seen, 0);
        // Holds only if nothing was pushed earlier in the test, since hostSeen counts from the
        // start of the fixture.
        EXPECT_EQ(hostSeen, 1);
    }

    SDL_Window* host = nullptr;
    int hostSeen = 0;
    // What the host's filter returns to its caller: 1 keeps the event, 0 drops it.
    int hostKeeps = 1;
};

TEST_F(EventFilterTest, ListenerSeesEventsFirstAndPassesTheRestOn) {
    TestListener listener(true);
    ApplicationWindow window;
    window.attachWindow(host, &listener);
    EXPECT_EQ(window.windowHandle, host);
    EXPECT_EQ(window.toolsWindow, host);
    window.ensureEventFilter();
    ASSERT_TRUE(window.filterInstalled);

    EXPECT_EQ(push(consumedCode), 0);
    EXPECT_EQ(listener.seen, 1);
    EXPECT_EQ(hostSeen, 0);

    EXPECT_EQ(push(passedCode), 1);
    EXPECT_EQ(listener.seen, 2);
    EXPECT_EQ(hostSeen, 1);
    // The earlier filter still decides about what the listener passes.
    hostKeeps = 0;
    EXPECT_EQ(push(passedCode), 0);
    EXPECT_EQ(hostSeen, 2);

    // A second call must not put the filter in front of itself.
    window.ensureEventFilter();
    // The user data is the window object itself, so it has to stay at its address while the filter
    // is installed. Had the second call saved filterCallback as the previous filter, a passed
    // event would call it without end.
    EXPECT_EQ(installedFilter(), std::make_pair(&ApplicationWindow::filterCallback, static_cast<void*>(&window)));
    EXPECT_EQ(window.previousFilter, &EventFilterTest::hostFilter);
    EXPECT_EQ(window.previousFilterUserdata, this);
    hostKeeps = 1;
    EXPECT_EQ(push(passedCode), 1);
    EXPECT_EQ(listener.seen, 4);
    EXPECT_EQ(hostSeen, 3);
}

TEST_F(EventFilterTest, WithoutAnEarlierFilterPassedEventsAreKept) {
    // Removes the filter SetUp installed, so there is nothing to chain to and the callback has to
    // keep passed events by itself.
    SDL_SetEventFilter(nullptr, nullptr);
    TestListener listener(true);
    ApplicationWindow window;
    window.attachWindow(host, &listener);
    window.ensureEventFilter();
    EXPECT_EQ(window.previousFilter, nullptr);
    EXPECT_EQ(push(consumedCode), 0);
    EXPECT_EQ(push(passedCode), 1);
    EXPECT_EQ(listener.seen, 2);
}

TEST_F(EventFilterTest, NoFilterOutsideDeveloperMode) {
    TestListener listener(false);
    ApplicationWindow window;
    window.attachWindow(host, &listener);
    window.ensureEventFilter();
    EXPECT_FALSE(window.filterInstalled);
    expectHostFilterAlone(listener);
}

TEST_F(EventFilterTest, AGoneWindowHandsTheFilterBack) {
    TestListener listener(true);
    {
        // The inner scope ends the window while the listener and the fixture still live, so the
        // destructor's effect on the filter can be checked.
        ApplicationWindow window;
        window.attachWindow(host, &listener);
        window.ensureEventFilter();
        ASSERT_TRUE(window.filterInstalled);
    }
    // Events after the renderer is gone reach the host's filter and nothing freed.
    expectHostFilterAlone(listener);
}

TEST_F(EventFilterTest, WithoutAWindowHandleToolsUseTheFirstWindow) {
    TestListener developer(true);
    ApplicationWindow window;
    window.attachWindow(nullptr, &developer);
    EXPECT_EQ(window.windowHandle, nullptr);
    // The handle stays null; only the tools window is looked up, and only for a listener that
    // wants the event filter, as the second half shows.
    EXPECT_EQ(window.toolsWindow, SDL_GetWindowFromID(1));
    TestListener player(false);
    ApplicationWindow plain;
    plain.attachWindow(nullptr, &player);
    EXPECT_EQ(plain.toolsWindow, nullptr);
}

} // namespace
