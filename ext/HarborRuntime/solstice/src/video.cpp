#include "solstice/video.hpp"

#include <algorithm>
#include <thread>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/messages.hpp"
#include "solstice/run_state.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

// Word indices into an OSViMode record: common registers, then field 0.
namespace vi_mode {
constexpr int control = 1, width = 2, burst = 3, v_sync = 4, h_sync = 5, leap = 6, h_start = 7, x_scale = 8;
constexpr int field0_origin = 10, field0_y_scale = 11, field0_v_start = 12, field0_v_burst = 13, field0_v_intr = 14;
constexpr uint32_t record_size = 0x50;
} // namespace vi_mode

constexpr uint32_t vi_black = 0x20;
constexpr uint32_t vi_repeat_line = 0x40;
constexpr uint32_t blank_control = 0x311E;
constexpr uint32_t blank_framebuffers[2] = {0x80700000u, 0x80725800u};

// The console's NTSC 320 by 240 non-interlaced 16-bit mode, shown before a game runs.
constexpr uint32_t blank_mode[vi_mode::record_size / 4] = {
    0x02000000, 0x311E, 320, 0x03E52239, 525, 0xC15, 0x0C150C15, 0x006C02EC, 0x200, 0,
    640,        0x400,  0x002501FF, 0x000E0204, 2, 640, 0x400, 0x002501FF, 0x000E0204, 2,
};

std::atomic<uint32_t> g_vi_rate{60};
std::atomic<bool> g_flat_out{false};

ViState& next_state(State& s) { return s.vi[s.vi_current ^ 1]; }

template <class F>
void with_next_state(F&& f) {
    State& s = state();
    std::lock_guard lock(s.events_mutex);
    f(next_state(s));
}

void compute_registers(State& s, const ViState& next) {
    const uint32_t* m = next.mode;
    ViRegisters& r = s.vi_registers;
    bool repeat = (next.vi_flags & vi_repeat_line) != 0;
    r.status = next.control;
    r.origin = virtual_to_physical(next.framebuffer) + (repeat ? 0 : m[vi_mode::field0_origin]);
    r.width = m[vi_mode::width];
    r.burst = m[vi_mode::burst];
    r.v_sync = m[vi_mode::v_sync];
    r.h_sync = m[vi_mode::h_sync];
    r.leap = m[vi_mode::leap];
    r.x_scale = m[vi_mode::x_scale];
    r.v_intr = m[vi_mode::field0_v_intr];
    r.v_start = m[vi_mode::field0_v_start];
    r.v_burst = m[vi_mode::field0_v_burst];
    r.h_start = (next.vi_flags & vi_black) != 0 ? 0 : m[vi_mode::h_start];
    r.y_scale = repeat ? 0 : m[vi_mode::field0_y_scale];
}

void play_interrupt(State& s) {
    if (recomp::game_status() == recomp::game_status_none) {
        uint32_t framebuffer;
        {
            std::lock_guard lock(s.events_mutex);
            ViState& next = next_state(s);
            next.mode = blank_mode;
            next.control = blank_control;
            framebuffer = next.framebuffer = blank_framebuffers[s.blank_second];
            s.blank_second = !s.blank_second;
        }
        work_begins(s);
        s.gfx_actions.enqueue(DummyWorkloadAction{framebuffer});
    }
    // The screen shows what the previous interrupt computed, as the console's scan-out does.
    work_begins(s);
    s.gfx_actions.enqueue(ScreenUpdateAction{s.vi_registers});

    EventPosts posts;
    std::unique_lock lock(s.events_mutex);
    if (next_state(s).mode != nullptr) {
        compute_registers(s, next_state(s));
        s.vi_current ^= 1;
        next_state(s) = s.vi[s.vi_current];
    }
    if (recomp::is_game_started()) {
        const ViState& current = s.vi[s.vi_current];
        if (--s.retrace_counter <= 0) {
            if (current.event_queue != 0) {
                posts.add(EventRegistration{current.event_queue, current.event_message}, MessageKind::vi);
            }
            s.retrace_counter = current.retrace_count;
        }
        if (s.ai_event.queue != 0) {
            posts.add(s.ai_event, MessageKind::ai);
        }
    }
    lock.unlock();
    posts.post(s);
}

// Plays one retrace, the retrace lock held: the VI count moves on and the interrupt's work is done.
void play_retrace_locked(State& s) {
    s.vi_count.store(s.vi_count.load() + 1);
    s.last_retrace_ns.store(s.clock.now_ns());
    play_interrupt(s);
}

// Every game thread waits for a host message and no work the game would hear of is under way
// but, when `timer_too`, a timer set: the idle episode read before and after is the same odd one,
// so no game thread ran between the two reads, and with nothing else under way in between
// nothing could send the game a message.
bool game_idle(State& s, bool timer_too) {
    const uint64_t episode = s.idle_episode.load();
    if ((episode & 1) == 0) {
        return false;
    }
    const int64_t timer_share = timer_too && s.timer_armed.load() ? 1 : 0;
    return s.under_way.load() == timer_share && s.idle_episode.load() == episode;
}

// Plays a retrace if the game is idle (as `game_idle` says) and, for `once_per_episode`, no
// retrace came in this idle episode yet. The look and the retrace are one step under the retrace
// lock, which the Timer Thread also holds to post a timer's message: otherwise a second retrace,
// from whoever found the same idle episode, or a timer's message could wake the game between the
// look and the retrace, which would then land in the middle of the game's work.
bool retrace_when_idle(State& s, bool timer_too, bool once_per_episode) {
    std::lock_guard lock(s.retrace_mutex);
    const uint64_t episode = s.idle_episode.load();
    if (!game_idle(s, timer_too) || s.idle_episode.load() != episode ||
        (once_per_episode && s.retrace_episode.load() == episode)) {
        return false;
    }
    s.retrace_episode.store(episode);
    play_retrace_locked(s);
    return true;
}

// The first to find the game idle in an episode plays its retrace.
void retrace_if_idle(State& s) {
    const uint64_t episode = s.idle_episode.load();
    if (!game_idle(s, false) || s.retrace_episode.load() == episode) {
        return;
    }
    retrace_when_idle(s, false, true);
}

// In the flat-out mode the VI Thread only plays the retraces that the game's idling did not
// bring, one retrace's time after the last at the latest, once every game thread waits (a timer
// may be set meanwhile). A game thread busy past that time is not interrupted: where a retrace
// fell in the game's work would follow how fast the host ran it, and a run would not replay alike
// from the same start. While the game is busy the VI Thread looks again every `busy_look`.
constexpr int64_t busy_look = 100000; // ns
void retraces_at_the_latest(State& s) {
    const Clock& clock = s.clock;
    while (!stopping(s) && g_flat_out.load() && callbacks().events.vi_callback == nullptr) {
        const int64_t rate = std::max<uint32_t>(g_vi_rate.load(), 1);
        const int64_t due = s.last_retrace_ns.load() + (1000000 / rate) * 1000;
        if (clock.now_ns() < due) {
            clock.sleep_until(std::min(due, clock.now_ns() + 1000000));
            continue;
        }
        if (retrace_when_idle(s, true, false)) {
            continue;
        }
        clock.sleep_until(clock.now_ns() + busy_look);
    }
}

void vi_thread_body(State& s) {
    name_thread("VI Thread");
    const OnSharedCore on_core(s, OnWake::interrupts);
    s.shared_core.placed.signal();
    const Clock& clock = s.clock;
    uint64_t count = s.vi_count.load();
    s.last_retrace_ns.store(clock.now_ns());
    while (!stopping(s)) {
        int64_t rate = std::max<uint32_t>(g_vi_rate.load(), 1);
        bool paced_by_callback = callbacks().events.vi_callback != nullptr;
        if (g_flat_out.load() && !paced_by_callback) {
            retraces_at_the_latest(s);
            count = s.vi_count.load();
            continue;
        }
        int64_t now = clock.now_ns();
        int64_t deadline = paced_by_callback
                               ? now + (1000000 / rate) * 1000
                               : clock.start_ns() + static_cast<int64_t>(count * 1000000 / rate) * 1000;
        if ((deadline - now) / 1000000000 >= 2) {
            deadline = now;
        }
        clock.sleep_until(deadline);
        if (paced_by_callback) {
            count += 1;
        } else {
            // Follows real time: a late wake-up skips interrupts instead of bursting.
            int64_t elapsed_us = (clock.now_ns() - clock.start_ns()) / 1000;
            count = static_cast<uint64_t>(elapsed_us) * static_cast<uint64_t>(rate) / 1000000 + 1;
        }
        {
            std::lock_guard lock(s.retrace_mutex);
            s.vi_count.store(count);
            s.last_retrace_ns.store(clock.now_ns());
            play_interrupt(s);
        }
        if (auto cb = callbacks().events.vi_callback) {
            cb();
        }
    }
}

} // namespace

void start_vi_thread(State& s) {
    s.vi_thread = std::thread(vi_thread_body, std::ref(s));
    s.shared_core.placed.wait();
}

void work_begins(State& s) { s.under_way.fetch_add(1); }

void work_ends(State& s) {
    if (s.under_way.fetch_sub(1) == 1 && g_flat_out.load()) {
        retrace_if_idle(s);
    }
}

void idle_wait_begins(State& s) {
    s.idle_episode.fetch_add(1);
    if (g_flat_out.load()) {
        retrace_if_idle(s);
    }
}

void idle_wait_ends(State& s) { s.idle_episode.fetch_add(1); }

} // namespace detail

using namespace detail;

void osViSetMode(uint8_t* rdram, uint32_t mode) {
    require_record("osViSetMode", mode, vi_mode::record_size);
    const auto* words = reinterpret_cast<const uint32_t*>(rdram + recomp::host_offset(mode));
    with_next_state([&](ViState& next) {
        next.mode = words;
        next.control = words[vi_mode::control];
    });
}

void osViSwapBuffer(uint32_t framebuffer) {
    with_next_state([&](ViState& next) { next.framebuffer = framebuffer; });
}

static void set_vi_flag(uint32_t bit, bool on) {
    with_next_state([&](ViState& next) { next.vi_flags = on ? (next.vi_flags | bit) : (next.vi_flags & ~bit); });
}

void osViBlack(bool on) { set_vi_flag(vi_black, on); }

void osViRepeatLine(bool on) { set_vi_flag(vi_repeat_line, on); }

void osViSetSpecialFeatures(uint32_t features) {
    // Each pair is (feature bit that sets, feature bit that clears) the same control bit; the
    // clearing one is applied second so it wins when both are given.
    struct Toggle {
        uint32_t on, off, control;
    };
    static constexpr Toggle toggles[] = {{0x01, 0x02, 0x08}, {0x04, 0x08, 0x04}, {0x10, 0x20, 0x10}};
    with_next_state([&](ViState& next) {
        uint32_t c = next.control;
        for (const Toggle& t : toggles) {
            if (features & t.on) {
                c |= t.control;
            }
            if (features & t.off) {
                c &= ~t.control;
            }
        }
        if (features & 0x40) {
            c = (c & ~0x10300u) | 0x10000u;
        }
        if (features & 0x80) {
            c &= ~0x10000u;
            if (next.mode != nullptr) {
                c |= next.mode[vi_mode::control] & 0x300u;
            }
        }
        next.control = c;
    });
}

void osViSetEvent(uint32_t mq, uint32_t msg, uint32_t retrace_count) {
    with_next_state([&](ViState& next) {
        next.event_queue = mq;
        next.event_message = msg;
        next.retrace_count = retrace_count;
    });
}

uint32_t osViGetCurrentFramebuffer() {
    State& s = state();
    std::lock_guard lock(s.events_mutex);
    return s.vi[s.vi_current].framebuffer;
}

uint32_t osViGetNextFramebuffer() {
    State& s = state();
    std::lock_guard lock(s.events_mutex);
    return next_state(s).framebuffer;
}

void osSetEventMesg(uint32_t event, uint32_t mq, uint32_t msg) {
    State& s = state();
    std::lock_guard lock(s.events_mutex);
    EventRegistration* target = nullptr;
    switch (event) {
    case 4: target = &s.sp_event; break;
    case 5: target = &s.si_event; break;
    case 6: target = &s.ai_event; break;
    case 9: target = &s.dp_event; break;
    default: return;
    }
    *target = EventRegistration{mq, msg};
}

void post_si_event() {
    State& s = state();
    post_event(s, s.si_event, MessageKind::si);
}

void set_vi_rate(uint32_t rate) { g_vi_rate.store(rate); }

void set_flat_out(bool on) {
    // Off the shared core first, so that no thread spins on it in between.
    if (State* s = active_state(); on && s != nullptr) {
        leave_shared_core(*s);
    }
    g_flat_out.store(on);
    // An idle thread left owed the processor would wait for a message that, in the flat-out mode,
    // only its own wait brings about (the retrace comes when it finds the game idling there).
    if (State* s = active_state(); on && s != nullptr) {
        hand_owed_processor(*s);
    }
}

namespace detail {
bool flat_out() { return g_flat_out.load(); }
} // namespace detail

uint32_t get_vi_rate() { return g_vi_rate.load(); }

uint64_t get_vi_count() {
    State* s = active_state();
    return s != nullptr ? s->vi_count.load() : 0;
}

void wait_for_vi() {
    State& s = state();
    uint64_t seen = s.vi_count.load();
    while (s.vi_count.load() == seen && !s.ending.load()) {
        std::this_thread::yield();
    }
}

} // namespace solstice
