#pragma once
// The OS layer's state for one session, shared by its units. Everything here is created by a
// Session and gone with it.
#include <sched.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <concurrentqueue/blockingconcurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include "solstice/callbacks.hpp"
#include "solstice/clock.hpp"
#include "solstice/messages.hpp"
#include "solstice/os_task.hpp"
#include "solstice/spare_cores.hpp"
#include "solstice/spin_wait.hpp"

namespace solstice::detail {

using Semaphore = moodycamel::LightweightSemaphore;
// The OS layer's host queues wait for what the clock or another thread's work brings (a retrace,
// a task, a timer), which comes milliseconds later at the console's rate: the library's own spin
// before it sleeps (ten thousand looks at each wait) only burned a core. Where the next item comes
// at once (the flat-out mode) the waits spin themselves first (spin_until).
struct HostQueueTraits : moodycamel::ConcurrentQueueDefaultTraits {
    static const int MAX_SEMA_SPINS = 0;
};
template <class T>
using HostQueue = moodycamel::BlockingConcurrentQueue<T, HostQueueTraits>;
constexpr size_t host_queue_capacity = 192;

struct UltraThreadContext {
    std::thread host;
    // Handed the processor. The waiter spins on it itself before it sleeps (wait_for_resume), so
    // the semaphore's own wait goes straight to sleep.
    Semaphore resume_signal{0, 0};
    // Set while the thread sleeps on resume_signal without having spun; whoever hands it the
    // processor then notes when (steady clock, ns) before the post, so that it learns how soon
    // the answer came. A thread that spins needs no clock.
    std::atomic<bool> asleep{false};
    std::atomic<int64_t> resumed_at_ns{0};
    // Whether the thread's waits for the processor spin. Only the thread itself touches it.
    HandOffLearning learning;
    Semaphore started_signal{0};
    // Set by whoever destroys the thread before it wakes it, so the woken thread needs no look at
    // a record that the destroyer may already be reusing.
    std::atomic<bool> destroyed{false};
    // The thread idles in pause_self, carrying host messages: handed the processor, it only waits
    // for the next one. Set by the thread itself, read by whoever holds the processor.
    bool carries_host_messages = false;
    // The thread's console record and the memory it lies in, for a host thread that does the idle
    // thread's step in its stead (serve_owed_processor).
    uint32_t record = 0;
    uint8_t* rdram = nullptr;
};

struct QueuedMessage {
    uint32_t queue;
    uint32_t message;
    bool jam;
    bool keep_when_full;
};

struct ViState {
    const uint32_t* mode = nullptr; // words of an OSViMode record
    uint32_t framebuffer = 0;
    uint32_t event_queue = 0;
    uint32_t event_message = 0;
    uint32_t vi_flags = 0;
    uint32_t control = 0;
    uint32_t retrace_count = 1;
};

struct SpTaskAction {
    OSTask task;
};
struct ScreenUpdateAction {
    ViRegisters registers;
};
struct UpdateConfigAction {};
struct DummyWorkloadAction {
    uint32_t framebuffer;
};
using GfxAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction, DummyWorkloadAction>;

// The Timer Thread's own copy of a timer record as the game set it.
struct TimerCopy {
    uint32_t address;
    uint64_t value;
    uint64_t interval;
    uint32_t queue;
    uint32_t message;
};
struct TimerAction {
    enum class Kind : uint8_t { add, remove, stop } kind;
    TimerCopy timer;
};

struct EventRegistration {
    uint32_t queue = 0;
    uint32_t message = 0;
};

struct DeferredMessage {
    uint32_t queue;
    uint32_t message;
    uint32_t display_list;
    uint32_t stage;
};

// Steps kept in step with the count source (clock.hpp), touched only by the thread holding the
// processor.
struct CountedSteps {
    bool engaged = false;
    uint8_t* rdram = nullptr;
    uint64_t start = 0;            // the source's time at the start
    uint64_t steps_per_second = 0;
    uint64_t ended = 0;            // steps ended since the start
    std::vector<uint32_t> waiting; // game threads waiting for a step to begin or end
    uint32_t awaiting = 0;          // the game thread held in await_counted_steps, or 0
};

struct SharedCore;
// Chooses the core for a session that starts now: none in the flat-out mode or where the process
// has one core only.
void choose_shared_core(SharedCore& shared);

// The one core the game's host threads share while the game plays at the console's rate (see
// shared_core.cpp), and the threads kept on it.
struct SharedCore {
    std::mutex mutex;
    std::atomic<int> core{-1}; // -1: the threads run wherever the process may
    cpu_set_t process_cores; // where they may run once they leave it
    bool left = false;       // the threads were on the core and left it
    std::vector<pid_t> threads;
    // Posted by each of the VI, Timer and Cleanup Threads once it has its name and its place (see
    // OnSharedCore); the thread that starts one waits for it, so that a started session's threads
    // all serve the game from where they belong, the interrupts' too.
    Semaphore placed{0};
};

struct State {
    State(const Clock& c, renderer::GraphicsSettings* g) : clock(c), graphics(g != nullptr ? *g : own_graphics) {
        choose_shared_core(shared_core);
    }

    const Clock& clock;
    SharedCore shared_core;
    renderer::GraphicsSettings own_graphics;
    renderer::GraphicsSettings& graphics;
    std::atomic<bool> ending{false};
    uint8_t* rdram = nullptr;

    // Game threads. The run queue's head word lives here rather than in emulated memory.
    uint32_t run_queue = 0;
    std::mutex contexts_mutex;
    std::map<UltraThreadContext*, std::unique_ptr<UltraThreadContext>> contexts;
    HostQueue<UltraThreadContext*> cleanup_queue{host_queue_capacity};
    std::thread cleanup_thread;

    // Host messages; the kept ones wait here, touched only by the thread holding the processor.
    // Queued only through queue_host_messages, and `host_pending` counts those not yet taken.
    HostQueue<QueuedMessage> host_messages{host_queue_capacity};
    std::atomic<int64_t> host_pending{0};
    // The game thread idling in pause_self that was handed the processor while no host message
    // waited: its host thread sleeps on, and whoever queues the next message hands it the processor.
    std::atomic<UltraThreadContext*> owed_processor{nullptr};
    std::vector<QueuedMessage> kept_messages;
    // Game threads waiting in a blocking send for room in a full queue, with what they send.
    struct BlockedSend {
        uint32_t thread;
        QueuedMessage message;
    };
    std::vector<BlockedSend> blocked_sends;

    // Events lock: event registrations and both VI states.
    std::mutex events_mutex;
    ViState vi[2];
    int vi_current = 0;
    EventRegistration sp_event, si_event, ai_event, dp_event;
    ViRegisters vi_registers{}; // written only by the VI Thread
    std::atomic<uint64_t> vi_count{0};
    int64_t retrace_counter = 1;
    bool blank_second = false;
    std::thread vi_thread;

    // Graphics and tasks.
    HostQueue<GfxAction> gfx_actions{host_queue_capacity};
    HostQueue<const OSTask*> sp_tasks{host_queue_capacity};
    Semaphore gfx_ready{0};
    Semaphore sp_ready{0};
    // The data memory of the tasks that are not graphics tasks, whoever runs them, one at a time.
    std::mutex sp_task_mutex;
    recomp::RspDataMemory sp_dmem;
    // Tasks handed to the SP Task Thread and not yet ended.
    std::atomic<int64_t> sp_tasks_handed{0};
    Semaphore graphics_shutdown{0};
    std::thread gfx_thread;
    std::thread sp_thread;
    std::atomic<int32_t> chosen_api{0};
    std::atomic<int32_t> setup_result{0};
    std::atomic<uint32_t> display_framerate{60};
    std::atomic<float> resolution_scale{1.0f};
    ViRegisters renderer_vi_registers{};
    std::mutex deferred_mutex;
    std::vector<DeferredMessage> deferred;
    std::once_flag early_dp_once;
    bool early_dp = false;

    // Timers.
    HostQueue<TimerAction> timer_actions{host_queue_capacity};
    // Every push goes through this one producer, in turn: the queue keeps order only within a
    // producer, and a timer one game thread sets and the next one stops must end up stopped.
    std::mutex timer_actions_mutex;
    moodycamel::ProducerToken timer_actions_producer{timer_actions};
    std::thread timer_thread;
    std::atomic<uint64_t> time_offset{0};
    // Work under way that the game will hear of (see the flat-out mode in video.hpp):
    // host messages not yet delivered, graphics actions and signal-processor tasks not yet done,
    // timer actions not yet taken and a timer set at all. `idle_episode` is odd while the game
    // thread that holds the processor in pause_self waits for a host message; `retrace_episode`
    // is the idle episode the last retrace came in, so one comes in each at most.
    std::atomic<int64_t> under_way{0};
    // A timer is set (the Timer Thread's share of `under_way`).
    std::atomic<bool> timer_armed{false};
    std::atomic<uint64_t> idle_episode{0};
    std::atomic<uint64_t> retrace_episode{0};
    // Whoever plays a retrace holds this: the VI Thread, or in the flat-out mode whoever
    // finds the game idle, from the look that finds it so to the retrace's end; and the Timer
    // Thread while it posts a timer's message. The instant of the last retrace, on the session's
    // clock.
    std::mutex retrace_mutex;
    std::atomic<int64_t> last_retrace_ns{0};
    // Timers that follow the count source instead of the Timer Thread (online play).
    std::mutex lockstep_timers_mutex;
    std::map<uint32_t, TimerCopy> lockstep_timers;
    CountedSteps counted_steps;
};

// The active session's state; std::logic_error when no session exists.
State& state();
State* active_state();

// True once the program is quitting or the session is ending: every loop of the OS layer's
// own threads stops there.
bool stopping(const State& s);

// A console record the game hands over must lie in emulated memory; otherwise the program ends
// naming the operation, rather than faulting on the host.
void require_record(const char* operation, uint32_t address, uint64_t size);

// Names the calling host thread (Linux keeps 15 characters).
void name_thread(const std::string& name);

// What a host thread running game work does with an exception that reaches its body: while the
// session goes on, the program ends with the exception's text through the fatal handler, as any
// fatal error does; once the session is ending, the thread just stops.
void end_on_exception(const State& s, const std::exception& e);

// Units' entry points for the session's start and end.
void start_event_threads(State& s, uint8_t* rdram, WindowHandle window);
void join_event_threads(State& s);
void start_timer_thread(State& s);
void stop_timer_thread(State& s);
void start_cleanup_thread(State& s);
void join_cleanup_thread(State& s);
void end_game_threads(State& s);
void mark_main_thread();
void start_vi_thread(State& s);

// Thread hand-off services used by the message queues.
constexpr uint32_t run_queue_id = 0xFFFFFFFFu;
void enqueue_thread(State& s, uint8_t* rdram, uint32_t queue, uint32_t t);
uint32_t dequeue_thread(State& s, uint8_t* rdram, uint32_t queue);
bool unlink_thread(State& s, uint8_t* rdram, uint32_t queue, uint32_t t);
bool queue_is_empty(State& s, uint8_t* rdram, uint32_t queue);
uint32_t first_in_queue(State& s, uint8_t* rdram, uint32_t queue);
void make_runnable(State& s, uint8_t* rdram, uint32_t t);
void yield_to_higher(State& s, uint8_t* rdram);
void block_current(State& s, uint8_t* rdram);
// Ends the program unless the caller is a game thread (only those can wait in a thread queue).
void require_holding_processor();

// Host messages.
// Queues them for the game (from any thread) and takes the processor the idle thread is owed, if
// it is (hand_owed_processor).
void queue_host_messages(State& s, const QueuedMessage* messages, size_t count);
// Takes the processor the idle thread is owed, if one is, and hands it on: to the thread the next
// host message makes runnable where that one comes before the idle thread, the idle thread
// sleeping on behind it, and otherwise to the idle thread.
void hand_owed_processor(State& s);
// Leaves the idle thread `ctx`, just handed the processor, asleep and owed it, where no host
// message waits for it; true when it was left so, and otherwise false once the caller is the one
// to hand it over (see threads.cpp).
bool leave_owed(State& s, UltraThreadContext* ctx);
// In the stead of the idle thread `idle`, which holds the processor: if a thread of higher
// priority is runnable, the idle thread goes back to the run queue and that thread is handed the
// processor (true), as the idle thread's own yield would do once awake.
bool yield_for_idle(State& s, UltraThreadContext* idle);
// Posts the thread's resume_signal: it holds the processor from now on.
void hand_processor_to(UltraThreadContext* ctx);
void deliver_host_messages(State& s, uint8_t* rdram);
// Ends every blocking send that waits for room: each message is kept and goes in, in order, as
// soon as its queue has room (used when a game thread stops draining its queues).
void keep_blocked_sends(State& s, uint8_t* rdram);
void deliver_one_host_message(State& s, uint8_t* rdram);
// Messages for registered events (queue 0 is dropped at delivery), chosen under the events lock
// and posted once it is released, with one wake-up for all: the post wakes the game thread that
// carries host messages, which on the shared core runs at once and would otherwise run into the
// lock it still held (a game thread setting the next frame's buffer), a switch there and back.
class EventPosts {
public:
    void add(const EventRegistration& event, MessageKind kind);
    // In the order added.
    void post(State& s) const;

private:
    std::array<QueuedMessage, 2> messages_{};
    size_t count_ = 0;
};
// The message for one registered event, read under the events lock and posted after it.
void post_event(State& s, const EventRegistration& event, MessageKind kind);

// Work the game will hear of begins (before it is queued) and ends (once what it sends is
// queued in turn); the end of the last piece wakes the VI Thread's wait for the game to idle.
void work_begins(State& s);
void work_ends(State& s);
// The holder of the processor in pause_self begins and ends a wait for a host message.
void idle_wait_begins(State& s);
void idle_wait_ends(State& s);

// How a thread on the shared core takes the core when it is woken. An interrupt's thread (the VI,
// Timer and SP Task Threads) takes it from whichever thread runs there, as the console's
// interrupts took its processor. A game thread is woken by the thread that hands it the
// processor, or that posts it a message, and which then goes to sleep itself: it takes the core
// once that thread sleeps, rather than taking it in between and leaving the other a switch back
// in only to go to sleep.
enum class OnWake : uint8_t { interrupts, waits_its_turn };

// For the life of one of the OS layer's host threads that serve the game (every game thread, the
// VI, Timer, SP Task and Cleanup Threads): the thread runs on the session's shared core while
// there is one.
class OnSharedCore {
public:
    OnSharedCore(State& s, OnWake on_wake);
    ~OnSharedCore();
    OnSharedCore(const OnSharedCore&) = delete;
    OnSharedCore& operator=(const OnSharedCore&) = delete;

private:
    State& s_;
    pid_t id_;
};
// The calling thread runs on the shared core: nothing it waits for can run while it spins.
bool on_shared_core();
// The threads leave the shared core for the process's cores, for the rest of the session (the
// flat-out mode, where a hand-off spins, began).
void leave_shared_core(State& s);

// The flat-out mode (video.hpp) is on.
bool flat_out();
// In the flat-out mode a wait of the OS layer first spins on what it waits for, up to this long:
// the next hand-off comes at once there, and a host thread woken from sleep takes a while to run.
// Past the first stretch the spin lets other threads run between its looks: with more such runs
// than cores, waiters that only spun took the processor from the threads they waited for (16
// soak matches at once on 32 cores played a third as fast).
constexpr std::chrono::microseconds flat_out_spin{200};
constexpr std::chrono::microseconds flat_out_yield_after{20};
// A game thread waiting to be handed the processor spins up to hand_off_stretch while its recent
// waits show that spinning pays (HandOffLearning), letting other threads run past
// hand_off_yield_after: on a loaded machine a host thread woken from sleep takes tens of
// microseconds to run, and once one side slept the other side's wait for its answer outlasted a
// short spin, so both slept on every hand-off after it.
constexpr std::chrono::microseconds hand_off_stretch{100};
constexpr std::chrono::microseconds hand_off_yield_after{10};

// Spins until `ready()` holds (true) or the flat-out spin's time has passed (false); false at once
// outside the flat-out mode.
template <class Ready>
bool spin_until(Ready&& ready) {
    return flat_out() && spin_for(flat_out_spin, flat_out_yield_after, std::forward<Ready>(ready));
}

} // namespace solstice::detail
