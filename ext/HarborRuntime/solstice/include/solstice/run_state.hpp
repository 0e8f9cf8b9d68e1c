#pragma once
// What the runtime start owns and every OS-layer thread reads: the exit flag, the game status
// and the selected game's per-thread hook, plus the runner that enters a game thread.
#include <cstdint>

#include "librecomp/context.hpp"

namespace recomp {

// Game status: 0 no game, 1 a game was started, 2 quitting before any game started.
enum GameStatus : int32_t { game_status_none = 0, game_status_running = 1, game_status_quitting = 2 };

// exit flag = 0 and game status = 0; called at the top of every runtime start.
void reset_run_state();

// Sets the exit flag and moves the status 0 -> 2 (a running game keeps 1), waking every waiter.
void raise_exit_flag();
bool exit_requested();

int32_t game_status();
bool is_game_started();
// Stores a status and wakes every waiter.
void set_game_status(int32_t status);
// A start that failed before the game's entry ran: back to 0, waiting for the next start, unless
// the exit was asked for meanwhile (then 2, so the start thread ends and can be joined).
void end_failed_start();
// Blocks while the status equals old (spinning briefly, then sleeping).
void wait_game_status_change(int32_t old);

// The selected game as game threads need it: null hook with a selection means "no hook".
using ThreadCreateHook = void (*)(uint8_t* rdram, recomp_context* ctx);
void select_game_for_threads(ThreadCreateHook thread_create_hook);
void clear_selected_game_for_threads();

// Runs the translated function at vram as a game thread's entry; needs a selected game (else
// std::bad_optional_access).
void run_thread_function(uint8_t* rdram, uint32_t vram, uint32_t stack_pointer, uint32_t arg);

} // namespace recomp
