/*
 * Publishes one session's State through a global pointer, which the rest of the OS layer reaches
 * with state(). The constructor claims the pointer, os_start launches the threads that work on the
 * State, and the destructor ends them before giving the pointer up. Callbacks and the init hook
 * are globals that outlast a session.
 */
#include "solstice/session.hpp"

#include <pthread.h>

#include <stdexcept>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/run_state.hpp"
#include "solstice/threads.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

std::atomic<State*> g_active{nullptr};
CallbackSets g_callbacks;
std::atomic<void (*)()> g_init_ai_hook{nullptr};

} // namespace

State* active_state() { return g_active.load(std::memory_order_acquire); }

State& state() {
    State* s = active_state();
    if (s == nullptr) {
        throw std::logic_error("the OS layer has no active session");
    }
    return *s;
}

bool stopping(const State& s) { return recomp::exit_requested() || s.ending.load(std::memory_order_acquire); }

void require_record(const char* operation, uint32_t address, uint64_t size) {
    if (!recomp::rdram_range_ok(address, size)) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: record at 0x%08X lies outside emulated memory\n", operation, address);
    }
}

// pthread_setname_np takes at most 16 bytes with the terminator and rejects a longer name whole,
// hence the cut.
void name_thread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

void end_on_exception(const State& s, const std::exception& e) {
    if (!s.ending.load(std::memory_order_acquire)) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error, "%s", e.what());
    }
}

} // namespace detail

using namespace detail;

Session::Session(const Clock& clock, renderer::GraphicsSettings* graphics)
    : state_(std::make_unique<State>(clock, graphics)) {
    State* expected = nullptr;
    // The exchange succeeds only from null. On a throw the destructor does not run, so the earlier
    // session's pointer stays in place.
    if (!g_active.compare_exchange_strong(expected, state_.get())) {
        throw std::logic_error("another OS-layer session is still active");
    }
}

Session::~Session() {
    State& s = *state_;
    // Set before anything is woken or joined, so a loop that wakes finds stopping() true.
    s.ending.store(true, std::memory_order_release);
    s.graphics_shutdown.signal();
    join_event_threads(s);
    stop_timer_thread(s);
    join_cleanup_thread(s);
    // Game threads last: the idle thread may still be waiting for a host message, and the running
    // one ends at its next hand-off.
    end_game_threads(s);
    // Withdrawn only after the threads are ended, because one still winding down may call state(),
    // which throws on null. The State itself is freed after this body, with the member.
    g_active.store(nullptr, std::memory_order_release);
}

void set_callbacks(const rsp_callbacks_t& rsp, const renderer_callbacks_t& renderer, const audio_callbacks_t& audio,
                   const input_callbacks_t& input, const gfx_callbacks_t&, const events_callbacks_t& events,
                   const error_callbacks_t& error, const threads_callbacks_t& threads) {
    g_callbacks = CallbackSets{rsp, renderer, audio, input, events, error, threads};
    recomp::set_error_message_callback(error.show_error_message);
}

const CallbackSets& callbacks() { return g_callbacks; }

void set_init_ai_hook(void (*hook)()) { g_init_ai_hook.store(hook); }

void os_start(uint8_t* rdram, WindowHandle window) {
    State& s = state();
    set_game_thread_flag(true);
    mark_main_thread();
    start_event_threads(s, rdram, window);
    start_timer_thread(s);
    // Read once per start: a hook set later waits for the next os_start, and null means no call.
    if (auto init_ai = g_init_ai_hook.load()) {
        init_ai();
    }
    start_cleanup_thread(s);
}

void post_graphics_shutdown() { state().graphics_shutdown.signal(); }

void join_event_threads() { detail::join_event_threads(state()); }

void join_cleanup_thread() { detail::join_cleanup_thread(state()); }

} // namespace solstice
