#include "solstice/threads.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <stdexcept>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/run_state.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

// The fields of a console thread record the OS layer owns; the rest stays as the game wrote it.
namespace os_thread {
constexpr uint32_t next = 0x00;
constexpr uint32_t priority = 0x04;
constexpr uint32_t queue = 0x08;
constexpr uint32_t state = 0x10;
constexpr uint32_t id = 0x14;
constexpr uint32_t host_context = 0x20;
constexpr uint32_t stack_pointer = 0x28;
} // namespace os_thread

thread_local uint32_t t_current_thread = 0;
thread_local UltraThreadContext* t_context = nullptr;
thread_local bool t_game_thread = false;
thread_local bool t_main_thread = false;

uint32_t next_of(const uint8_t* rdram, uint32_t t) { return recomp::load_u32(rdram, t + os_thread::next); }
int32_t priority_of(const uint8_t* rdram, uint32_t t) { return recomp::load_s32(rdram, t + os_thread::priority); }
uint32_t queue_of(const uint8_t* rdram, uint32_t t) { return recomp::load_u32(rdram, t + os_thread::queue); }
uint16_t state_of(const uint8_t* rdram, uint32_t t) { return recomp::load_u16(rdram, t + os_thread::state); }

UltraThreadContext* host_context_of(const uint8_t* rdram, uint32_t t) {
    UltraThreadContext* ctx;
    std::memcpy(&ctx, rdram + recomp::host_offset(t + os_thread::host_context), sizeof ctx);
    return ctx;
}
void set_host_context(uint8_t* rdram, uint32_t t, UltraThreadContext* ctx) {
    std::memcpy(rdram + recomp::host_offset(t + os_thread::host_context), &ctx, sizeof ctx);
}

uint32_t head_of(State& s, const uint8_t* rdram, uint32_t queue) {
    return queue == run_queue_id ? s.run_queue : recomp::load_u32(rdram, queue);
}
void set_head(State& s, uint8_t* rdram, uint32_t queue, uint32_t t) {
    if (queue == run_queue_id) {
        s.run_queue = t;
    } else {
        recomp::store_u32(rdram, queue, t);
    }
}

constexpr uint32_t os_thread_size = 0x30;

uint32_t self_or(uint32_t t) { return t == 0 ? t_current_thread : t; }

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether the thread this one last handed the processor to spins in its waits, read before the
// hand-off (once handed the processor, that thread may end and its context go).
thread_local bool t_handed_to_spinner = true;

} // namespace

// The idle thread in pause_self, handed the processor while no host message waits and none is
// kept, would wake only to go back to sleep until the next message comes: a switch-in for nothing
// each time the game goes idle. It is left asleep instead, owed the processor, and whoever queues
// the next message takes the processor in its stead (queue_host_messages); until then nothing runs
// the game, as nothing would while it slept in its wait. True when it was left so. Not in the
// flat-out mode, whose retraces come when they find the idle thread in that wait.
bool leave_owed(State& s, UltraThreadContext* ctx) {
    if (!ctx->carries_host_messages || flat_out() || !s.kept_messages.empty()) {
        return false;
    }
    s.owed_processor.store(ctx);
    // Looked at after the note (all of it in one order with the other side's): a message counted
    // before, the flat-out mode or the session's end begun before, take the processor back to
    // hand it over now, unless the other side already took the note and hands it over itself.
    if (s.host_pending.load() == 0 && !flat_out() && !s.ending.load()) {
        return true;
    }
    return s.owed_processor.exchange(nullptr) != ctx;
}

namespace {

void resume(State& s, const uint8_t* rdram, uint32_t t) {
    UltraThreadContext* ctx = host_context_of(rdram, t);
    t_handed_to_spinner = ctx->learning.spin_pays();
    if (!leave_owed(s, ctx)) {
        hand_processor_to(ctx);
    }
}

// Sleeps until the thread is handed the processor, after a spin while spinning pays.
void wait_learning(UltraThreadContext* me) {
    const auto ready = [me] { return me->resume_signal.tryWait(); };
    // On a machine with no core to spare a thread that spins, even giving way at every look,
    // stays runnable and waits behind the threads it gave way to, while one woken from sleep runs
    // at once: the answer it waited for came a whole time slice late.
    const bool spin = me->learning.spin_pays() && t_handed_to_spinner && cores_to_spare();
    t_handed_to_spinner = true;
    if (spin_until(ready) || (spin && spin_for(hand_off_stretch, hand_off_yield_after, ready))) {
        me->learning.answered(true);
    } else if (spin || flat_out()) {
        // It spun a whole stretch in vain.
        me->resume_signal.wait();
        me->learning.answered(false);
    } else {
        const int64_t from = steady_ns();
        me->asleep.store(true, std::memory_order_relaxed);
        me->resume_signal.wait();
        me->asleep.store(false, std::memory_order_relaxed);
        // A post that came before the sleep began left no note: its answer came at once.
        const int64_t after = me->resumed_at_ns.load(std::memory_order_relaxed) - from;
        me->learning.answered(after <= std::chrono::nanoseconds(hand_off_stretch).count());
    }
}

// The caller has already let another thread run; it waits until it is handed the processor.
void wait_for_resume(State& s, UltraThreadContext* me) {
    if (on_shared_core()) {
        // The thread that answers runs on this core too, once this one sleeps.
        me->resume_signal.wait();
    } else {
        wait_learning(me);
    }
    if (s.ending.load(std::memory_order_acquire) || me->destroyed.load(std::memory_order_acquire)) {
        throw thread_terminated{};
    }
}

void wake_next(State& s, uint8_t* rdram) {
    if (s.ending.load(std::memory_order_acquire)) {
        throw thread_terminated{};
    }
    if (s.run_queue == 0) {
        throw std::runtime_error("No threads left to run!\n");
    }
    resume(s, rdram, dequeue_thread(s, rdram, run_queue_id));
}

std::string default_thread_name(int32_t id) { return "Game Thread " + std::to_string(id); }

void game_thread_body(State& s, uint8_t* rdram, uint32_t t, uint32_t entry, uint32_t arg,
                      UltraThreadContext* ctx) {
    const OnSharedCore on_core(s, OnWake::waits_its_turn);
    t_current_thread = t;
    t_context = ctx;
    t_game_thread = true;
    ctx->record = t;
    ctx->rdram = rdram;
    auto namer = callbacks().threads.get_game_thread_name;
    name_thread(namer != nullptr ? namer(rdram, t) : default_thread_name(recomp::load_s32(rdram, t + os_thread::id)));
    ctx->started_signal.signal();

    bool holds_processor = true;
    try {
        wait_for_resume(s, ctx);
        recomp::run_thread_function(rdram, entry, recomp::load_u32(rdram, t + os_thread::stack_pointer), arg);
    } catch (const thread_terminated&) {
        // Destroyed by another thread, or the session ends: someone else holds the processor.
        holds_processor = !ctx->destroyed.load() && !s.ending.load();
    } catch (const std::exception& e) {
        end_on_exception(s, e);
        holds_processor = false;
    }
    if (holds_processor) {
        // Returned from its entry, or destroyed itself: pass the processor on.
        set_host_context(rdram, t, nullptr);
        try {
            wake_next(s, rdram);
        } catch (const thread_terminated&) {
        } catch (const std::exception& e) {
            end_on_exception(s, e);
        }
    }
    s.cleanup_queue.enqueue(ctx);
}

} // namespace

void hand_processor_to(UltraThreadContext* ctx) {
    if (ctx->asleep.load(std::memory_order_relaxed)) {
        ctx->resumed_at_ns.store(steady_ns(), std::memory_order_relaxed);
    }
    ctx->resume_signal.signal();
}

void enqueue_thread(State& s, uint8_t* rdram, uint32_t queue, uint32_t t) {
    int32_t priority = priority_of(rdram, t);
    uint32_t prev = 0;
    uint32_t cur = head_of(s, rdram, queue);
    // Strictly greater goes first, so among equals the latest arrival is found first.
    while (cur != 0 && priority_of(rdram, cur) > priority) {
        prev = cur;
        cur = next_of(rdram, cur);
    }
    recomp::store_u32(rdram, t + os_thread::next, cur);
    if (prev == 0) {
        set_head(s, rdram, queue, t);
    } else {
        recomp::store_u32(rdram, prev + os_thread::next, t);
    }
    recomp::store_u32(rdram, t + os_thread::queue, queue);
}

uint32_t dequeue_thread(State& s, uint8_t* rdram, uint32_t queue) {
    uint32_t t = head_of(s, rdram, queue);
    if (t != 0) {
        set_head(s, rdram, queue, next_of(rdram, t));
        recomp::store_u32(rdram, t + os_thread::queue, 0);
    }
    return t;
}

bool unlink_thread(State& s, uint8_t* rdram, uint32_t queue, uint32_t t) {
    if (queue == 0) {
        return false;
    }
    uint32_t prev = 0;
    for (uint32_t cur = head_of(s, rdram, queue); cur != 0; prev = cur, cur = next_of(rdram, cur)) {
        if (cur != t) {
            continue;
        }
        if (prev == 0) {
            set_head(s, rdram, queue, next_of(rdram, t));
        } else {
            recomp::store_u32(rdram, prev + os_thread::next, next_of(rdram, t));
        }
        recomp::store_u32(rdram, t + os_thread::queue, 0);
        return true;
    }
    return false;
}

bool queue_is_empty(State& s, uint8_t* rdram, uint32_t queue) { return head_of(s, rdram, queue) == 0; }

uint32_t first_in_queue(State& s, uint8_t* rdram, uint32_t queue) { return head_of(s, rdram, queue); }

void make_runnable(State& s, uint8_t* rdram, uint32_t t) {
    enqueue_thread(s, rdram, run_queue_id, t);
    recomp::store_u16(rdram, t + os_thread::state, 1);
}

void yield_to_higher(State& s, uint8_t* rdram) {
    // A host thread acting for the game (the Game Start Thread at boot) holds no processor to give.
    if (t_current_thread == 0) {
        return;
    }
    // Every message operation ends here, so a thread that never has to give up the processor (one
    // polling a queue without blocking) still ends with its session.
    if (s.ending.load(std::memory_order_acquire)) {
        throw thread_terminated{};
    }
    if (s.run_queue == 0 || priority_of(rdram, t_current_thread) >= priority_of(rdram, s.run_queue)) {
        return;
    }
    UltraThreadContext* me = t_context;
    uint32_t next = dequeue_thread(s, rdram, run_queue_id);
    make_runnable(s, rdram, t_current_thread);
    resume(s, rdram, next);
    wait_for_resume(s, me);
}

bool yield_for_idle(State& s, UltraThreadContext* idle) {
    uint8_t* rdram = idle->rdram;
    if (s.run_queue == 0 || priority_of(rdram, idle->record) >= priority_of(rdram, s.run_queue)) {
        return false;
    }
    const uint32_t next = dequeue_thread(s, rdram, run_queue_id);
    make_runnable(s, rdram, idle->record);
    resume(s, rdram, next);
    return true;
}

void require_holding_processor() {
    if (t_context == nullptr) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "A host thread that is not a game thread tried to block as one\n");
    }
}

void block_current(State& s, uint8_t* rdram) {
    require_holding_processor();
    UltraThreadContext* me = t_context;
    wake_next(s, rdram);
    wait_for_resume(s, me);
}

void end_game_threads(State& s) {
    for (;;) {
        std::vector<std::unique_ptr<UltraThreadContext>> ending;
        {
            std::lock_guard lock(s.contexts_mutex);
            for (auto& [ptr, owned] : s.contexts) {
                ending.push_back(std::move(owned));
            }
            s.contexts.clear();
        }
        if (ending.empty()) {
            return;
        }
        // Wake whichever waits for a host message in pause_self as well.
        work_begins(s);
        const QueuedMessage wake{0, 0, false, false};
        queue_host_messages(s, &wake, 1);
        for (auto& ctx : ending) {
            ctx->resume_signal.signal();
        }
        for (auto& ctx : ending) {
            if (ctx->host.joinable()) {
                ctx->host.join();
            }
        }
    }
}

// The cleanup thread sleeps until a game thread has ended: it wakes for nothing else, so a match
// where no thread ends costs it nothing. The session's end wakes it with an empty entry.
void start_cleanup_thread(State& s) {
    s.cleanup_thread = std::thread([&s] {
        name_thread("Cleanup Thread");
        const OnSharedCore on_core(s, OnWake::waits_its_turn);
        s.shared_core.placed.signal();
        for (;;) {
            UltraThreadContext* ctx = nullptr;
            s.cleanup_queue.wait_dequeue(ctx);
            if (ctx == nullptr) {
                return;
            }
            ctx->host.join();
            std::lock_guard lock(s.contexts_mutex);
            s.contexts.erase(ctx);
        }
    });
    s.shared_core.placed.wait();
}

void join_cleanup_thread(State& s) {
    if (s.cleanup_thread.joinable()) {
        s.cleanup_queue.enqueue(nullptr);
        s.cleanup_thread.join();
    }
}

} // namespace detail

using namespace detail;

void set_game_thread_flag(bool on) { t_game_thread = on; }
bool is_game_thread() { return t_game_thread; }
bool is_main_thread() { return t_main_thread; }
uint32_t current_thread() { return t_current_thread; }

namespace detail {
void mark_main_thread() { t_main_thread = true; }
} // namespace detail

void osCreateThread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top,
                    int32_t priority) {
    State& s = state();
    require_record("osCreateThread", t, os_thread_size);
    recomp::store_u32(rdram, t + os_thread::next, 0);
    recomp::store_u32(rdram, t + os_thread::queue, 0);
    recomp::store_u32(rdram, t + os_thread::priority, static_cast<uint32_t>(priority));
    recomp::store_u32(rdram, t + os_thread::id, static_cast<uint32_t>(id));
    recomp::store_u16(rdram, t + os_thread::state, 0);
    recomp::store_u32(rdram, t + os_thread::stack_pointer, stack_top - 16);

    UltraThreadContext* ctx;
    {
        std::lock_guard lock(s.contexts_mutex);
        if (s.ending.load()) {
            throw thread_terminated{};
        }
        auto owned = std::make_unique<UltraThreadContext>();
        ctx = owned.get();
        s.contexts[ctx] = std::move(owned);
        set_host_context(rdram, t, ctx);
        ctx->host = std::thread(game_thread_body, std::ref(s), rdram, t, entry, arg, ctx);
    }
    ctx->started_signal.wait();
}

void osStartThread(uint8_t* rdram, uint32_t t) {
    State& s = state();
    require_record("osStartThread", t, os_thread_size);
    if (t_current_thread != 0) {
        make_runnable(s, rdram, t);
        yield_to_higher(s, rdram);
        return;
    }
    // Boot: no game thread runs yet, so the new one simply starts while the caller goes on.
    recomp::store_u16(rdram, t + os_thread::state, 1);
    resume(s, rdram, t);
}

void osStopThread(uint8_t* rdram, uint32_t t) {
    if (t == 0 || t == t_current_thread) {
        block_current(state(), rdram);
    }
}

void osDestroyThread(uint8_t* rdram, uint32_t t) {
    if (t == 0 || t == t_current_thread) {
        throw thread_terminated{};
    }
    State& s = state();
    require_record("osDestroyThread", t, os_thread_size);
    if (state_of(rdram, t) != 0) {
        unlink_thread(s, rdram, queue_of(rdram, t), t);
    }
    std::erase(s.counted_steps.waiting, t);
    std::erase_if(s.blocked_sends, [t](const State::BlockedSend& b) { return b.thread == t; });
    if (s.counted_steps.awaiting == t) {
        s.counted_steps.awaiting = 0;
    }
    if (UltraThreadContext* ctx = host_context_of(rdram, t); ctx != nullptr) {
        set_host_context(rdram, t, nullptr);
        ctx->destroyed.store(true, std::memory_order_release);
        ctx->resume_signal.signal();
    }
}

void osSetThreadPri(uint8_t* rdram, uint32_t t, int32_t priority) {
    t = self_or(t);
    require_record("osSetThreadPri", t, os_thread_size);
    if (priority_of(rdram, t) == priority) {
        return;
    }
    State& s = state();
    recomp::store_u32(rdram, t + os_thread::priority, static_cast<uint32_t>(priority));
    if (t != t_current_thread && state_of(rdram, t) != 0) {
        uint32_t queue = queue_of(rdram, t);
        if (unlink_thread(s, rdram, queue, t)) {
            enqueue_thread(s, rdram, queue, t);
        }
    }
    yield_to_higher(s, rdram);
}

int32_t osGetThreadPri(uint8_t* rdram, uint32_t t) {
    require_record("osGetThreadPri", self_or(t), os_thread_size);
    return priority_of(rdram, self_or(t));
}

int32_t osGetThreadId(uint8_t* rdram, uint32_t t) {
    require_record("osGetThreadId", self_or(t), os_thread_size);
    return recomp::load_s32(rdram, self_or(t) + os_thread::id);
}

void pause_self(uint8_t* rdram) {
    State& s = state();
    if (t_context != nullptr) {
        t_context->carries_host_messages = true;
    }
    for (;;) {
        // Looked at before every wait as well: the message that wakes this thread when the
        // session ends may already have been taken by one of its own message operations.
        if (s.ending.load(std::memory_order_acquire)) {
            throw thread_terminated{};
        }
        deliver_one_host_message(s, rdram);
        if (s.ending.load(std::memory_order_acquire)) {
            throw thread_terminated{};
        }
        yield_to_higher(s, rdram);
    }
}

} // namespace solstice
