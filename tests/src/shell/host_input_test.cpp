/*
 * Checks how keys, controllers, an input file and the online exchange become console buttons and
 * stick values. The first tests pass a made-up key state and a virtual pad straight to
 * read_local_input(), so no window or focus is needed. The later ones call get_input() as the game
 * does, and it depends on state shared by the whole program: the launch mode, the online link and
 * the controller slots. Tests that change the mode or the link put them back at their end, or
 * later tests would see them.
 */
#include "shell/host_input.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "shell/shell_state.hpp"
#include "shell/window.hpp"
#include "support/rom_builder.hpp"
#include "virtual_pad.hpp"

namespace {

using vlm::ConsoleInput;
namespace bt = vlm::button;

// A keyboard state in SDL's form, one byte per scancode with 1 for a held key. The view only
// points into this object, so the object has to outlive it; a temporary passed to read() lasts
// until the call is over.
class Keys {
public:
    Keys() : state_(SDL_NUM_SCANCODES, 0) {}
    Keys& down(SDL_Scancode s) {
        state_[s] = 1;
        return *this;
    }
    vlm::KeyboardView view() const { return {state_.data(), static_cast<int>(state_.size())}; }

private:
    std::vector<uint8_t> state_;
};

// Leaving out the controllers gives a reading from the keyboard alone. The first and second
// controller are passed in both cases, whichever player is read.
ConsoleInput read(int player, const Keys& keys, SDL_GameController* first = nullptr,
                  SDL_GameController* second = nullptr) {
    return vlm::read_local_input(player, keys.view(), first, second, nullptr);
}

TEST(HostInput, KeyboardMapsToConsoleButtonsAndStick) {
    const struct {
        SDL_Scancode key;
        int player;
        uint16_t buttons;
        float x, y;
    } cases[] = {
        {SDL_SCANCODE_X, 0, bt::a, 0, 0},          {SDL_SCANCODE_C, 0, bt::b, 0, 0},
        {SDL_SCANCODE_Z, 0, bt::z, 0, 0},          {SDL_SCANCODE_RETURN, 0, bt::start, 0, 0},
        {SDL_SCANCODE_Q, 0, bt::l, 0, 0},          {SDL_SCANCODE_E, 0, bt::r, 0, 0},
        {SDL_SCANCODE_I, 0, bt::c_up, 0, 0},       {SDL_SCANCODE_K, 0, bt::c_down, 0, 0},
        {SDL_SCANCODE_J, 0, bt::c_left, 0, 0},     {SDL_SCANCODE_L, 0, bt::c_right, 0, 0},
        {SDL_SCANCODE_T, 0, bt::d_up, 0, 0},       {SDL_SCANCODE_G, 0, bt::d_down, 0, 0},
        {SDL_SCANCODE_F, 0, bt::d_left, 0, 0},     {SDL_SCANCODE_H, 0, bt::d_right, 0, 0},
        {SDL_SCANCODE_LEFT, 0, 0, -1, 0},          {SDL_SCANCODE_D, 0, 0, 1, 0},
        {SDL_SCANCODE_W, 0, 0, 0, 1},              {SDL_SCANCODE_DOWN, 0, 0, 0, -1},
        {SDL_SCANCODE_KP_1, 1, bt::a, 0, 0},       {SDL_SCANCODE_KP_0, 1, bt::b, 0, 0},
        {SDL_SCANCODE_KP_ENTER, 1, bt::start, 0, 0}, {SDL_SCANCODE_KP_7, 1, bt::z, 0, 0},
        {SDL_SCANCODE_KP_9, 1, bt::r, 0, 0},       {SDL_SCANCODE_KP_4, 1, 0, -1, 0},
        {SDL_SCANCODE_KP_6, 1, 0, 1, 0},           {SDL_SCANCODE_KP_8, 1, 0, 0, 1},
        {SDL_SCANCODE_KP_5, 1, 0, 0, -1},          {SDL_SCANCODE_X, 1, 0, 0, 0},
        {SDL_SCANCODE_KP_1, 0, 0, 0, 0},
    };
    // One key at a time, and the whole button mask is compared, so a key that also sets a second
    // button fails. The last two rows show that the players' keys are separate: X does nothing for
    // player 2, nor keypad 1 for player 1.
    for (const auto& c : cases) {
        const ConsoleInput in = read(c.player, Keys().down(c.key));
        EXPECT_EQ(in.buttons, c.buttons) << SDL_GetScancodeName(c.key) << " player " << c.player;
        EXPECT_EQ(in.x, c.x) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(in.y, c.y) << SDL_GetScancodeName(c.key);
    }
    // Left gives -1 and D gives +1, which cancel to 0, while Up still counts on its own axis.
    const ConsoleInput both = read(0, Keys().down(SDL_SCANCODE_LEFT).down(SDL_SCANCODE_D).down(SDL_SCANCODE_UP));
    EXPECT_EQ(both.x, 0.0f);
    EXPECT_EQ(both.y, 1.0f);
    const ConsoleInput twice = read(1, Keys().down(SDL_SCANCODE_KP_2).down(SDL_SCANCODE_KP_5));
    EXPECT_EQ(twice.y, -1.0f) << "2 and 5 move down once";
}

TEST(HostInput, ControllerButtonsAndSticks) {
    shelltest::VirtualPad pad;
    // Both triggers begin at the released end of their raw range, the same value the axis table
    // below returns them to.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    // SDL finds a controller by instance id only when it is already open. Otherwise the pad is
    // opened by index, taking the last one in the list as the one just added.
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(pad.instance());
    gc = gc != nullptr ? gc : SDL_GameControllerOpen(SDL_NumJoysticks() - 1);
    ASSERT_NE(gc, nullptr) << SDL_GetError();

    const struct {
        SDL_GameControllerButton pad;
        uint16_t button;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, bt::a},          {SDL_CONTROLLER_BUTTON_X, bt::b},
        {SDL_CONTROLLER_BUTTON_START, bt::start},  {SDL_CONTROLLER_BUTTON_BACK, bt::l},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, bt::z}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, bt::r},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, bt::d_up}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, bt::d_left},
        {SDL_CONTROLLER_BUTTON_Y, bt::c_left},     {SDL_CONTROLLER_BUTTON_B, bt::c_down},
    };
    for (const auto& b : buttons) {
        pad.button(b.pad, true);
        EXPECT_EQ(read(0, Keys(), gc).buttons, b.button) << SDL_GameControllerGetStringForButton(b.pad);
        EXPECT_EQ(read(1, Keys(), gc).buttons, b.button) << "player 2 falls back to the first controller";
        // Released before the next row, since each row expects exactly one button.
        pad.button(b.pad, false);
    }
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 value;
        uint16_t button;
        Sint16 rest;
    } axes[] = {
        // A virtual controller's triggers span the whole raw range: -32768 released, 0 half way.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, bt::z, -32768},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000, bt::r, -32768},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 0, -32768},
        {SDL_CONTROLLER_AXIS_RIGHTX, -20000, bt::c_left, 0},
        {SDL_CONTROLLER_AXIS_RIGHTX, 20000, bt::c_right, 0}, {SDL_CONTROLLER_AXIS_RIGHTY, -20000, bt::c_up, 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, 20000, bt::c_down, 0},
    };
    // SDL reports a trigger as 0 to 32767, so the raw value 1000 reads as about 16884 and 0 as
    // about 16384. The first presses R and the second does not, which puts the threshold between
    // them.
    for (const auto& a : axes) {
        pad.axis(a.axis, a.value);
        EXPECT_EQ(read(0, Keys(), gc).buttons, a.button) << SDL_GameControllerGetStringForAxis(a.axis) << a.value;
        pad.axis(a.axis, a.rest);
    }

    // Inside the dead zone player 1 keeps the keyboard stick and player 2 gets only the keypad.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    // Left is a key of player 1 and keypad 8 one of player 2, so one key state serves both
    // players' checks.
    const Keys keys = Keys().down(SDL_SCANCODE_LEFT).down(SDL_SCANCODE_KP_8);
    EXPECT_EQ(read(0, keys, gc).x, -1.0f);
    EXPECT_EQ(read(1, keys, gc).x, 0.0f);
    EXPECT_EQ(read(1, keys, gc).y, 1.0f);
    // Outside it the stick replaces the keyboard's, with +y up.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    // The stick is divided by 32767, so 16384 gives just over 0.5, and its y is negated because
    // SDL counts down as positive. The held Left key no longer matters for x. Player 2 gets 1 from
    // the stick and 1 from the keypad, and this sum of 2 is not limited here but later, in
    // pack_input().
    const ConsoleInput p1 = read(0, keys, gc);
    EXPECT_FLOAT_EQ(p1.x, 16384 / 32767.0f);
    EXPECT_FLOAT_EQ(p1.y, 1.0f);
    EXPECT_FLOAT_EQ(read(1, keys, gc).y, 2.0f) << "the keypad adds to the stick";
    SDL_GameControllerClose(gc);
    pad.unplug();
    // Every press above also raised an event that this test, reading the pad's state, never
    // takes: left queued, they reached the next window that polls events (a launcher test's
    // took them for a player's presses and moved its selection).
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
}

TEST(HostInput, InputFileAddsButtonsAndItsLastNonZeroStick) {
    support::TempDir dir;
    // A word that is not known is skipped, but a STICK without two finite numbers ends the
    // reading: what came before it stays and what follows is lost, as with the R in "L STICK 0.5
    // R". When STICK occurs twice the later one counts, and if that is 0 0 the live stick is kept,
    // not the earlier 0.5 0.25.
    const struct {
        const char* text;
        uint16_t buttons;
        float x, y;
    } cases[] = {
        {"A START CR junk UP", bt::a | bt::start | bt::c_right | bt::d_up, -1, 0},
        {"STICK 0.5 0.25 B", bt::b, 0.5f, 0.25f},
        {"STICK 0.5 0.25 STICK 0 0 Z", bt::z, -1, 0},
        {"L STICK 0.5 R", bt::l, -1, 0},
        {"B STICK nan 0.5 A", bt::b, -1, 0}, // not a number: reading stops there
        {"STICK 0.5 0.5 Z STICK 0.25 inf A", bt::z, 0.5f, 0.5f},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", bt::a, -1, 0}, // 32 characters: read as 31 and then "A"
    };
    for (const auto& c : cases) {
        // The stream is a temporary, so the file is closed and fully written by the end of this
        // statement, before it is read below.
        std::ofstream(dir / "input.txt") << c.text;
        // Starts with a held button and a deflected stick, so each case shows whether the file
        // adds to the live input or replaces it.
        ConsoleInput live{bt::c_up, -1, 0};
        vlm::apply_input_file((dir / "input.txt").string(), live);
        EXPECT_EQ(live.buttons, c.buttons | bt::c_up) << c.text;
        EXPECT_EQ(live.x, c.x) << c.text;
        EXPECT_EQ(live.y, c.y) << c.text;
    }
    // A missing file is not an error: the live input stays as it was.
    ConsoleInput live{bt::a, 0, 0};
    vlm::apply_input_file((dir / "missing.txt").string(), live);
    EXPECT_EQ(live.buttons, bt::a);
}

// What is no script (a FIFO that no one writes, a device without end, a file over the cap) is
// refused at once with its reason, and the game hears of it once however often it reads input.
TEST(HostInput, InputFilesThatAreNoScriptAreRefusedAtOnce) {
    support::TempDir dir;
    const std::filesystem::path fifo = dir / "fifo";
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and here no
    // one does.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto script = [&](const char* name, std::string text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const size_t cap = vlm::max_input_file_size;
    const auto over = [cap](size_t size) {
        return "has " + std::to_string(size) + " bytes, over the limit of " + std::to_string(cap) + " bytes";
    };
    // Made of valid commands, 16 bytes a line, so that only the size can be the reason for
    // refusing it. Had any of it been read, A would show up in the buttons.
    std::string megabyte;
    while (megabyte.size() < (size_t{1} << 20)) {
        megabyte += "A STICK 0.5 0.5\n";
    }
    megabyte.resize(size_t{1} << 20);
    // The two files around the cap fix the limit exactly: cap bytes are read and give B, cap + 1
    // bytes are refused and give nothing. An empty refusal means the file was read or does not
    // exist.
    const struct {
        std::string path, refusal;
        uint16_t buttons;
    } cases[] = {
        {fifo.string(), "is not a regular file", 0},
        {"/dev/zero", "is not a regular file", 0},
        {script("megabyte.txt", megabyte), over(megabyte.size()), 0},
        {script("past_cap.txt", "B" + std::string(cap, ' ')), over(cap + 1), 0},
        {script("at_cap.txt", "B" + std::string(cap - 1, ' ')), "", bt::b},
        {(dir / "missing.txt").string(), "", 0},
    };
    for (const auto& c : cases) {
        // Run aside, so a read that blocks fails the test instead of stalling the program.
        auto done = std::make_shared<std::promise<std::pair<std::string, uint16_t>>>();
        std::future<std::pair<std::string, uint16_t>> result = done->get_future();
        // The thread is detached because joining one that is stuck in a read would hang as well.
        // It owns a copy of the path and a share of the promise, so both stay valid if the test
        // has already given up on it.
        std::thread([path = c.path, done] {
            ConsoleInput live{bt::c_up, 0, 0};
            std::string refusal = vlm::apply_input_file(path, live);
            done->set_value({std::move(refusal), live.buttons});
        }).detach();
        // Leaves the test when time runs out, as get() would otherwise wait without end.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.path;
        const auto [refusal, buttons] = result.get();
        EXPECT_EQ(refusal, c.refusal) << c.path;
        EXPECT_EQ(buttons, c.buttons | bt::c_up) << c.path;
    }

    // An InputFile remembers that it has reported its refusal, so three polls give one line on
    // stderr, not three.
    vlm::InputFile file(fifo.string());
    ::testing::internal::CaptureStderr();
    for (int poll = 0; poll < 3; poll++) {
        ConsoleInput live;
        file.apply(live);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[input] The input file " + fifo.string() + " is not a regular file; it adds no input.\n");
}

TEST(HostInput, OnlineSticksPackToSignedBytes) {
    const struct {
        float v;
        int8_t packed;
    } cases[] = {{1.0f, 127}, {-1.0f, -127}, {2.0f, 127}, {-2.0f, -128}, {0.5f, 63}, {-0.999f, -126}};
    for (const auto& c : cases) {
        // The other axis gets the opposite sign, so a mix-up of x and y would show.
        EXPECT_EQ(vlm::pack_input({0, c.v, -c.v}).x, c.packed) << c.v;
        EXPECT_EQ(vlm::pack_input({0, -c.v, c.v}).y, c.packed) << c.v;
    }
    EXPECT_FLOAT_EQ(vlm::unpack_input({bt::a, 127, -127}).x, 1.0f);
}

TEST(HostInput, SecondControllerOnlyInTwoPlayerModes) {
    shelltest::init_controllers();
    uint16_t b = 0;
    float x = 0;
    float y = 0;
    // With launch mode 0 only player 1 is present; with 1 player 2 is too, even though this test
    // plugs in no pad. Players 3 and 4 are refused.
    vlm::shell_settings().launch_mode = 0;
    EXPECT_TRUE(vlm::get_input(0, &b, &x, &y));
    EXPECT_FALSE(vlm::get_input(1, &b, &x, &y));
    EXPECT_FALSE(vlm::get_input(2, &b, &x, &y));
    EXPECT_EQ(vlm::get_connected_device_info(2).device, 0u);
    vlm::shell_settings().launch_mode = 1;
    EXPECT_TRUE(vlm::get_input(1, &b, &x, &y));
    EXPECT_EQ(vlm::get_connected_device_info(1).device, 1u);
    EXPECT_FALSE(vlm::get_input(3, &b, &x, &y));

    // Online both players come from the exchange; controller 0 is the hosting side.
    vlm::shell_settings().launch_mode = 2;
    // The link's second function supplies the input agreed for a player. The two players get
    // different buttons and axes, so the checks below would notice if they were swapped.
    vlm::set_online_input_link({nullptr, [](int player) {
                                    return player == 0 ? vlm::PackedInput{bt::a, 127, 0}
                                                       : vlm::PackedInput{bt::b, 0, -127};
                                },
                                nullptr, nullptr});
    EXPECT_TRUE(vlm::get_input(1, &b, &x, &y));
    EXPECT_EQ(b, bt::b);
    EXPECT_FLOAT_EQ(y, -1.0f);
    EXPECT_TRUE(vlm::get_input(0, &b, &x, &y));
    EXPECT_EQ(b, bt::a);
    EXPECT_FLOAT_EQ(x, 1.0f);
    // The link and the mode outlive the test, so both are cleared for whatever runs after it.
    vlm::set_online_input_link({});
    vlm::shell_settings().launch_mode = 0;
}

// Plugging and unplugging on this thread races with reads on another, as between the window's
// thread and the game's. Most of the test is that it gets through without a crash; the final
// checks add that no slot keeps a controller that is gone.
TEST(HostInput, UnpluggingWhileGameThreadReadsNeverTouchesAClosedHandle) {
    shelltest::init_controllers();
    // Two-player mode, so that the reader uses the second slot as well as the first.
    vlm::shell_settings().launch_mode = 1;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        uint16_t b = 0;
        float x = 0;
        float y = 0;
        while (!stop) {
            vlm::get_input(0, &b, &x, &y);
            vlm::get_input(1, &b, &x, &y);
        }
    });
    // Two pads are added and then removed one by one, with update_gfx() after each change so the
    // shell can take it in while the reader keeps going. Removing the first pad while the second
    // is still there also covers a slot that changes hands.
    for (int round = 0; round < 40; round++) {
        shelltest::VirtualPad a;
        shelltest::VirtualPad b;
        a.button(SDL_CONTROLLER_BUTTON_A, true);
        vlm::update_gfx(nullptr);
        a.unplug();
        vlm::update_gfx(nullptr);
        b.unplug();
        vlm::update_gfx(nullptr);
    }
    stop = true;
    // Joined before the end of the test because the thread refers to the local stop flag.
    reader.join();
    vlm::shell_settings().launch_mode = 0;
    // The slots are shared with the reading side, so their mutex is held while looking at them.
    std::lock_guard lock(vlm::controller_slots().mutex());
    EXPECT_EQ(vlm::controller_slots().slot(0), nullptr);
    EXPECT_EQ(vlm::controller_slots().slot(1), nullptr);
}

} // namespace
