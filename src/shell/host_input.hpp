#pragma once
// Keyboard and SDL game controllers as the console's controllers 0 and 1. Offline, player 1 is
// the keyboard and the first controller, player 2 (local two-player mode) the numeric keypad and
// the second controller; online, both players come from the lockstep exchange.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "solstice/callbacks.hpp"

namespace vlm {

namespace button {
constexpr uint16_t a = 0x8000, b = 0x4000, z = 0x2000, start = 0x1000;
constexpr uint16_t d_up = 0x0800, d_down = 0x0400, d_left = 0x0200, d_right = 0x0100;
constexpr uint16_t l = 0x0020, r = 0x0010;
constexpr uint16_t c_up = 0x0008, c_down = 0x0004, c_left = 0x0002, c_right = 0x0001;
} // namespace button

struct ConsoleInput {
    uint16_t buttons = 0;
    float x = 0.0f; // nominally -1..1, +y up
    float y = 0.0f;
};

// What the online exchange carries per player and frame.
struct PackedInput {
    uint16_t buttons = 0;
    int8_t x = 0;
    int8_t y = 0;
};
PackedInput pack_input(const ConsoleInput& in);
ConsoleInput unpack_input(const PackedInput& in);

// The lockstep exchange, installed by the online session; unset means offline.
struct OnlineInputLink {
    // Sends the local input for the current frame and waits for the peer's delayed input.
    void (*exchange)(const PackedInput& local) = nullptr;
    // The lock-stepped input of the current frame: player 0 is the hosting side.
    PackedInput (*frame_input)(int player) = nullptr;
    bool (*connection_lost)() = nullptr;
    // Announces the frame the local side is about to run.
    void (*announce_frame)() = nullptr;
};
void set_online_input_link(const OnlineInputLink& link);
const OnlineInputLink& online_input_link();

// The two controller slots, opened and closed on the main thread by the window's pump and read
// by game threads. Every read holds the lock, so a handle is never used after it was closed.
class ControllerSlots {
public:
    static constexpr int count = 2;
    std::mutex& mutex() { return mutex_; }
    // The caller holds mutex().
    SDL_GameController*& slot(int i) { return slots_[i]; }

private:
    std::mutex mutex_;
    std::array<SDL_GameController*, count> slots_{};
};
ControllerSlots& controller_slots();

// Keyboard state as SDL_GetKeyboardState gives it, indexed by scancode.
struct KeyboardView {
    const uint8_t* keys = nullptr;
    int count = 0;
    bool down(SDL_Scancode s) const { return keys != nullptr && s < count && keys[s] != 0; }
};

// A scripted input file holds a few tokens per line; one larger than this is no such script.
constexpr size_t max_input_file_size = 64 * 1024;

// Buttons and sticks of an input file (whitespace-separated tokens), OR-ed into live input. It is
// opened without blocking and read only when it is a regular file of at most
// max_input_file_size bytes: a FIFO without a writer, a device or a huge file on the game thread
// would hang or stall play. Returns why a file that is there was not read ("is not a regular
// file", "has N bytes, over the limit of M bytes"); empty when it was read or cannot be opened
// (such a file adds nothing).
std::string apply_input_file(const std::string& path, ConsoleInput& live);

// The input file of VLM_INPUT_FILE, read at every input read. Why it was not read goes to standard
// error once, not at every poll, and again only when the reason changes. Reads take turns, as the
// game's threads read input one at a time.
class InputFile {
public:
    explicit InputFile(std::string path) : path_(std::move(path)) {}
    void apply(ConsoleInput& live);

private:
    std::string path_;
    std::string reported_;
};

// One player's live input from explicit sources (the input file applies to player 0 only).
ConsoleInput read_local_input(int player, KeyboardView keyboard, SDL_GameController* first,
                              SDL_GameController* second, InputFile* input_file);
// The same from SDL's keyboard state, the controller slots and VLM_INPUT_FILE.
ConsoleInput read_local_input(int player);

// The input callback set.
void poll_input();
bool get_input(int controller, uint16_t* buttons, float* x, float* y);
void host_set_rumble(int controller, bool on);
solstice::ConnectedDeviceInfo get_connected_device_info(int controller);

} // namespace vlm
