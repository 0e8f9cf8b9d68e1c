#include "solstice/clock.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>
#include <ctime>
#include <set>
#include <thread>
#include <unordered_map>

#include "librecomp/memory.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

namespace os_timer {
constexpr uint32_t interval = 0x08;
constexpr uint32_t value = 0x10;
constexpr uint32_t queue = 0x18;
constexpr uint32_t message = 0x1C;
} // namespace os_timer

int64_t system_now_ns() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Taken during static initialisation, before main and before any thread exists.
const int64_t g_clock_start_ns = system_now_ns();

class SystemClock final : public Clock {
public:
    int64_t start_ns() const override { return g_clock_start_ns; }
    int64_t now_ns() const override { return system_now_ns(); }
    void sleep_until(int64_t instant_ns) const override {
        for (int64_t now = now_ns(); now < instant_ns; now = now_ns()) {
            int64_t left = instant_ns - now;
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            nanosleep(&ts, nullptr);
        }
    }
    bool wait_until(int64_t instant_ns, const std::function<bool(int64_t)>& timed_wait) const override {
        if (instant_ns == never) {
            return timed_wait(-1);
        }
        int64_t left_us = (instant_ns - now_ns()) / 1000;
        return timed_wait(left_us > 0 ? left_us : 0);
    }
};

void write_u64(uint8_t* rdram, uint32_t address, uint64_t v) {
    std::memcpy(rdram + recomp::host_offset(address), &v, sizeof v);
}

int64_t deadline_ns(const Clock& clock, uint64_t counts) { return clock.start_ns() + counts_to_us(counts) * 1000; }

// The Timer Thread's active set: ordered by expiry, ties by address, at most one entry per timer.
class ActiveTimers {
public:
    void add(const TimerCopy& timer) {
        remove(timer.address);
        timers_[timer.address] = timer;
        order_.emplace(timer.value, timer.address);
    }
    void remove(uint32_t address) {
        auto it = timers_.find(address);
        if (it != timers_.end()) {
            order_.erase({it->second.value, address});
            timers_.erase(it);
        }
    }
    bool empty() const { return order_.empty(); }
    const TimerCopy& earliest() const { return timers_.at(order_.begin()->second); }

private:
    std::set<std::pair<uint64_t, uint32_t>> order_;
    std::unordered_map<uint32_t, TimerCopy> timers_;
};

// False for the action that ends the thread.
bool apply_action(ActiveTimers& active, const TimerAction& action) {
    switch (action.kind) {
    case TimerAction::Kind::add: active.add(action.timer); return true;
    case TimerAction::Kind::remove: active.remove(action.timer.address); return true;
    case TimerAction::Kind::stop: return false;
    }
    return false;
}

void push_timer_action(State& s, const TimerAction& action) {
    std::lock_guard lock(s.timer_actions_mutex);
    work_begins(s);
    s.timer_actions.enqueue(s.timer_actions_producer, action);
}

void timer_thread_body(State& s) {
    name_thread("Timer Thread");
    const OnSharedCore on_core(s, OnWake::interrupts);
    s.shared_core.placed.signal();
    ActiveTimers active;
    TimerAction action;
    auto take_action = [&](int64_t us) { return s.timer_actions.wait_dequeue_timed(action, us); };
    // A timer set is work under way for as long as any is set; an action taken ends its own.
    bool armed = false;
    const auto note_armed = [&] {
        if (armed != !active.empty()) {
            armed = !armed;
            if (armed) {
                s.timer_armed.store(true);
                work_begins(s);
            } else {
                s.timer_armed.store(false);
                work_ends(s);
            }
        }
    };
    const auto apply = [&](ActiveTimers& timers, const TimerAction& a) {
        const bool goes_on = apply_action(timers, a);
        note_armed();
        work_ends(s);
        return goes_on;
    };
    for (;;) {
        while (s.timer_actions.try_dequeue(action)) {
            if (!apply(active, action)) {
                return;
            }
        }
        if (active.empty()) {
            // Every wait of this thread goes through the session's clock, which is how a test's
            // clock knows the thread is idle.
            while (!s.clock.wait_until(Clock::never, take_action)) {
            }
            if (!apply(active, action)) {
                return;
            }
            // Take what arrived meanwhile before judging any deadline, so a timer set again
            // right after it was first set never fires with its old expiry.
            continue;
        }
        TimerCopy timer = active.earliest();
        int64_t deadline = deadline_ns(s.clock, timer.value);
        if (s.clock.now_ns() < deadline &&
            s.clock.wait_until(deadline, take_action)) {
            if (!apply(active, action)) {
                return;
            }
            continue;
        }
        active.remove(timer.address);
        {
            // In the flat-out mode a retrace may only come while the game idles: the message
            // goes out between two such looks, never between a look and its retrace.
            std::lock_guard lock(s.retrace_mutex);
            post_os_message(timer.queue, timer.message, false, MessageKind::timer);
        }
        if (timer.interval != 0) {
            // Counted from the firing, so a periodic timer drifts by the delivery delay.
            timer.value = ns_to_counts(s.clock.now_ns() - s.clock.start_ns()) + timer.interval;
            active.add(timer);
        }
        note_armed();
    }
}

} // namespace

void start_timer_thread(State& s) {
    s.timer_thread = std::thread(timer_thread_body, std::ref(s));
    s.shared_core.placed.wait();
}

void stop_timer_thread(State& s) {
    if (s.timer_thread.joinable()) {
        push_timer_action(s, TimerAction{TimerAction::Kind::stop, {}});
        s.timer_thread.join();
    }
}

} // namespace detail

using namespace detail;

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

uint64_t ns_to_counts(int64_t ns) { return static_cast<uint64_t>(ns / 1000) * counts_per_millisecond / 1000; }

int64_t counts_to_us(uint64_t counts) { return static_cast<int64_t>(counts * 1000 / counts_per_millisecond); }

static const Clock& active_clock() {
    State* s = active_state();
    return s != nullptr ? s->clock : system_clock();
}

static std::atomic<const CountSource*> g_count_source{nullptr};

static const CountSource* applying_count_source() {
    const CountSource* src = g_count_source.load();
    return src != nullptr && src->active() ? src : nullptr;
}

void set_count_source(const CountSource* source) { g_count_source.store(source); }

uint64_t counts_now() {
    if (const CountSource* src = applying_count_source()) {
        return src->read();
    }
    const Clock& clock = active_clock();
    return ns_to_counts(clock.now_ns() - clock.start_ns());
}

void fire_due_timers() {
    const CountSource* src = applying_count_source();
    State* s = active_state();
    if (src == nullptr || s == nullptr) {
        return;
    }
    const uint64_t now = src->peek();
    std::vector<TimerCopy> due;
    {
        std::lock_guard lock(s->lockstep_timers_mutex);
        for (auto it = s->lockstep_timers.begin(); it != s->lockstep_timers.end();) {
            if (it->second.value <= now) {
                due.push_back(it->second);
                it = s->lockstep_timers.erase(it);
            } else {
                ++it;
            }
        }
        for (TimerCopy t : due) {
            if (t.interval != 0) {
                t.value = now + t.interval;
                s->lockstep_timers[t.address] = t;
            }
        }
    }
    // Earliest first, ties by address, as the Timer Thread orders them.
    std::sort(due.begin(), due.end(), [](const TimerCopy& a, const TimerCopy& b) {
        return a.value != b.value ? a.value < b.value : a.address < b.address;
    });
    for (const TimerCopy& t : due) {
        post_os_message(t.queue, t.message, false, MessageKind::timer);
    }
}

namespace {

// Steps whose time the source has reached.
uint64_t steps_reached(const CountedSteps& c, const CountSource& src) {
    const uint64_t elapsed = src.peek() - c.start;
    return elapsed * c.steps_per_second / (counts_per_millisecond * 1000);
}

// The caller gives up the processor until `ready` holds; checked again after every step's end.
template <class Ready>
void wait_for_steps(State& s, Ready ready) {
    CountedSteps& c = s.counted_steps;
    while (c.engaged && !ready()) {
        require_holding_processor();
        c.waiting.push_back(current_thread());
        block_current(s, c.rdram);
    }
}

void wake_waiting(State& s, CountedSteps& c) {
    for (uint32_t t : c.waiting) {
        make_runnable(s, c.rdram, t);
    }
    c.waiting.clear();
}

// Ordered only while the source applies and a game thread holds the processor.
CountedSteps* applying_steps(const CountSource*& src) {
    src = applying_count_source();
    State* s = active_state();
    if (src == nullptr || s == nullptr || !s->counted_steps.engaged || current_thread() == 0) {
        return nullptr;
    }
    return &s->counted_steps;
}

} // namespace

void start_counted_steps(uint8_t* rdram, uint32_t steps_per_second) {
    const CountSource* src = applying_count_source();
    State& s = state();
    CountedSteps& c = s.counted_steps;
    c.waiting.clear();
    c.awaiting = 0;
    c.engaged = src != nullptr && current_thread() != 0 && steps_per_second != 0;
    c.rdram = rdram;
    c.start = src != nullptr ? src->peek() : 0;
    c.steps_per_second = steps_per_second;
    c.ended = 0;
}

void begin_counted_step() {
    const CountSource* src = nullptr;
    if (CountedSteps* c = applying_steps(src)) {
        wait_for_steps(state(), [&] { return c->ended < steps_reached(*c, *src); });
    }
}

void end_counted_step() {
    const CountSource* src = nullptr;
    if (CountedSteps* c = applying_steps(src)) {
        c->ended++;
        State& s = state();
        wake_waiting(s, *c);
        yield_to_higher(s, c->rdram);
    }
}

void await_counted_steps() {
    const CountSource* src = nullptr;
    if (CountedSteps* c = applying_steps(src)) {
        State& s = state();
        // The stepping thread may be waiting for the time this game thread just reached.
        wake_waiting(s, *c);
        // While it waits, this thread drains none of its queues: blocking sends to them must not
        // hold up the threads whose steps it waits for (see the OS layer's send).
        c->awaiting = current_thread();
        keep_blocked_sends(s, c->rdram);
        wait_for_steps(s, [&] { return c->ended >= steps_reached(*c, *src); });
        c->awaiting = 0;
    }
}

uint32_t osGetCount() { return static_cast<uint32_t>(counts_now()); }

uint64_t osGetTime() { return counts_now() - state().time_offset.load(); }

void osSetTime(uint64_t t) { state().time_offset.store(counts_now() - t); }

int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t mq, uint32_t msg) {
    require_record("osSetTimer", timer, 0x20);
    TimerCopy copy{timer, counts_now() + (countdown != 0 ? countdown : interval), interval, mq, msg};
    write_u64(rdram, timer + os_timer::interval, copy.interval);
    write_u64(rdram, timer + os_timer::value, copy.value);
    recomp::store_u32(rdram, timer + os_timer::queue, mq);
    recomp::store_u32(rdram, timer + os_timer::message, msg);
    State& s = state();
    if (applying_count_source() != nullptr) {
        push_timer_action(s, TimerAction{TimerAction::Kind::remove, TimerCopy{timer, 0, 0, 0, 0}});
        std::lock_guard lock(s.lockstep_timers_mutex);
        s.lockstep_timers[timer] = copy;
        return 0;
    }
    {
        std::lock_guard lock(s.lockstep_timers_mutex);
        s.lockstep_timers.erase(timer);
    }
    push_timer_action(s, TimerAction{TimerAction::Kind::add, copy});
    return 0;
}

int32_t osStopTimer(uint32_t timer) {
    State& s = state();
    {
        std::lock_guard lock(s.lockstep_timers_mutex);
        s.lockstep_timers.erase(timer);
    }
    push_timer_action(s, TimerAction{TimerAction::Kind::remove, TimerCopy{timer, 0, 0, 0, 0}});
    return 0;
}

void sleep_milliseconds(uint32_t ms) {
    if (ms == 0) {
        return;
    }
    const Clock& clock = system_clock();
    clock.sleep_until(clock.now_ns() + static_cast<int64_t>(ms) * 1000000);
}

void sleep_until(int64_t instant_ns) { system_clock().sleep_until(instant_ns); }

} // namespace solstice
