#pragma once
// The runtime's single entry point and the selected game. recomp::start installs the host's
// callbacks, reserves emulated memory, boots the selected game on the Game Start Thread and
// runs the main-thread loop until an exit is requested; everything it started has ended and
// emulated memory is released when it returns, so it may be called again in the same process.
#include <array>
#include <cstdint>
#include <string>

#include "librecomp/rsp_task.hpp"
#include "librecomp/version.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/run_state.hpp" // is_game_started, run_thread_function

namespace recomp {

struct rsp_microcode_callbacks_t {
    RspMicrocodeCallback get_rsp_microcode;
};

// Read once by start; owned by the caller. Null callbacks are skipped.
struct Configuration {
    int32_t argc = 0;
    const char* const* argv = nullptr;

    // -1.-1.-1 with an empty suffix leaves the runtime's project version as it is.
    Version project_version;

    // Null: the window comes from gfx.create_window.
    solstice::WindowHandle window = nullptr;

    rsp_microcode_callbacks_t rsp{};
    solstice::renderer_callbacks_t renderer{};
    solstice::audio_callbacks_t audio{};
    solstice::input_callbacks_t input{};
    solstice::gfx_callbacks_t gfx{};
    solstice::events_callbacks_t events{};
    solstice::error_callbacks_t error{};
    solstice::threads_callbacks_t threads{};

    // Keep-when-full per host message kind: timer, SP, SI, AI, VI, PI, DP.
    std::array<bool, 7> message_flags{};

    // Whether a call that the function lookup misses inside a loaded section translates the
    // routine there from the stored ROM and goes on, instead of ending the program. Off unless
    // asked for: tests keep every miss visible.
    bool translate_missing_routines = false;
};

// Returns once the game was quit and everything is torn down.
void start(const Configuration& config);

// Selects a registered game (by game id) and a game mode (may be empty) and wakes the Game
// Start Thread. An unknown id is refused with false.
bool start_game(const std::string& game_id, const std::string& game_mode = {});

// Quits: sets the exit flag, moves a game status of "none" to "quitting" and forgets the
// selected game. Any thread may call it.
void request_exit();

// The graphics settings every start of the runtime hands the OS layer; a change reaches the
// running renderer as well. Any thread may call these.
void set_graphics_config(const solstice::renderer::GraphicsConfig& config);
solstice::renderer::GraphicsConfig graphics_config();

// The selected game's id and display name; std::bad_optional_access when none is selected.
std::string current_game_id();
std::string current_game_display_name();

} // namespace recomp
