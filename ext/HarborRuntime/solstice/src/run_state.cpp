/*
 * Keeps the process-wide exit flag and game status, and runs recompiled thread functions on a
 * fresh context. Status changes end in a notify_all, which releases threads blocked in
 * wait_game_status_change. select_game_for_threads must come before run_thread_function, which
 * takes its hook from there.
 */
#include "solstice/run_state.hpp"

#include <atomic>
#include <mutex>
#include <optional>

#include "librecomp/functions.hpp"

namespace recomp {
namespace {

std::atomic<uint8_t> g_exit_flag{0};
std::atomic<int32_t> g_game_status{game_status_none};

std::mutex g_selected_mutex;
std::optional<ThreadCreateHook> g_selected;

} // namespace

void reset_run_state() {
    g_exit_flag.exchange(0);
    g_game_status.exchange(game_status_none);
    g_game_status.notify_all();
}

void raise_exit_flag() {
    g_exit_flag.store(1);
    int32_t expected = game_status_none;
    // Only none becomes quitting here. A running game keeps its status, so its threads learn of
    // the exit through exit_requested().
    g_game_status.compare_exchange_strong(expected, game_status_quitting);
    g_game_status.notify_all();
}

bool exit_requested() { return (g_exit_flag.load() & 1) != 0; }

int32_t game_status() { return g_game_status.load(); }

bool is_game_started() { return g_game_status.load() != game_status_none; }

void set_game_status(int32_t status) {
    g_game_status.store(status);
    g_game_status.notify_all();
}

void end_failed_start() {
    int32_t expected = game_status_running;
    g_game_status.compare_exchange_strong(expected, game_status_none);
    // An exit requested while the status was still 1 left it there (raise_exit_flag moves only
    // 0 -> 2); the flag is stored before that exchange, so it is seen here.
    if (exit_requested()) {
        // The first exchange writes the status it found into expected when it fails, and leaves
        // running there when it succeeds, so expected is set afresh.
        expected = game_status_none;
        g_game_status.compare_exchange_strong(expected, game_status_quitting);
    }
    g_game_status.notify_all();
}

void wait_game_status_change(int32_t old) { g_game_status.wait(old); }

void select_game_for_threads(ThreadCreateHook thread_create_hook) {
    std::lock_guard lock(g_selected_mutex);
    g_selected = thread_create_hook;
}

void clear_selected_game_for_threads() {
    std::lock_guard lock(g_selected_mutex);
    g_selected.reset();
}

void run_thread_function(uint8_t* rdram, uint32_t vram, uint32_t stack_pointer, uint32_t arg) {
    ThreadCreateHook hook;
    {
        std::lock_guard lock(g_selected_mutex);
        // Throws std::bad_optional_access when no game is selected; a selected null hook is valid
        // and skipped below. The copy lets the hook run without the lock.
        hook = g_selected.value();
    }
    recomp_context ctx;
    reset_context(ctx);
    // Registers hold addresses sign-extended, as the console's 64-bit registers do.
    ctx.r29 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(stack_pointer)));
    // For example, 0x80001000 becomes 0xFFFFFFFF80001000.
    ctx.r4 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(arg)));
    if (hook != nullptr) {
        hook(rdram, &ctx);
    }
    get_function(static_cast<int32_t>(vram))(rdram, &ctx);
}

} // namespace recomp
