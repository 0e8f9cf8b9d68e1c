// The game's host threads on one core. Only one game thread runs at a time, and the VI, Timer and
// SP Task Threads mostly wake one of them: at the console's rate each hand-off was the kernel
// waking a thread on another core, which from sleep costs several times the hand-off itself, and
// a match's threads took three to four times the game's own work. On one core a hand-off is a
// switch between two threads of the same core, and the console itself ran its game threads and
// its interrupts on its one processor. The threads run on the core the scheduler gave the session's
// maker: the rest of the machine's work can move off it, and what a match needs at the console's
// rate is a few hundredths of that core. The Gfx Thread keeps the process's cores: a renderer's
// frame can take a good share of a core, which the game's threads would then wait behind.
// Not in the flat-out mode: there the game's work fills a core of its own, and the host threads
// serving it (the retrace, the tasks, the renderer's answers) come at once on cores of their own.
// A process that may use one core only has nothing to choose.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "state.hpp"

namespace solstice::detail {
namespace {

// The shared core of the session the calling thread serves, while it runs there.
thread_local const SharedCore* t_shared = nullptr;

pid_t own_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

} // namespace

void choose_shared_core(SharedCore& shared) {
    CPU_ZERO(&shared.process_cores);
    if (flat_out() || sched_getaffinity(0, sizeof shared.process_cores, &shared.process_cores) != 0 ||
        CPU_COUNT(&shared.process_cores) < 2) {
        return;
    }
    const int core = sched_getcpu();
    if (core >= 0 && core < CPU_SETSIZE && CPU_ISSET(core, &shared.process_cores)) {
        shared.core.store(core, std::memory_order_relaxed);
    }
}

OnSharedCore::OnSharedCore(State& s, OnWake on_wake) : s_(s), id_(own_thread_id()) {
    SharedCore& shared = s.shared_core;
    std::lock_guard lock(shared.mutex);
    // Registered under the lock that leave_shared_core takes, so no thread stays behind on the
    // core once the threads leave it.
    const int core = shared.core.load(std::memory_order_relaxed);
    if (core < 0 || flat_out()) {
        if (shared.left) {
            // Made by a thread on the core just before the threads left it, this one was made on
            // the core too, with that thread's policy: it takes the process's cores and the fair
            // policy as the others did.
            const sched_param none{};
            sched_setaffinity(0, sizeof shared.process_cores, &shared.process_cores);
            sched_setscheduler(0, SCHED_OTHER, &none);
        }
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        return;
    }
    shared.threads.push_back(id_);
    t_shared = &shared;
    // The batch policy is the fair one without the wake-up's preemption: the thread runs once the
    // one that woke it sleeps, or at the end of its time slice.
    const sched_param none{};
    if (on_wake == OnWake::waits_its_turn) {
        sched_setscheduler(0, SCHED_BATCH, &none);
    }
}

OnSharedCore::~OnSharedCore() {
    SharedCore& shared = s_.shared_core;
    std::lock_guard lock(shared.mutex);
    // A thread id is the machine's and is given again once its thread is gone: it leaves the list
    // with its thread.
    std::erase(shared.threads, id_);
    t_shared = nullptr;
}

bool on_shared_core() { return t_shared != nullptr && t_shared->core.load(std::memory_order_acquire) >= 0; }

void leave_shared_core(State& s) {
    SharedCore& shared = s.shared_core;
    std::lock_guard lock(shared.mutex);
    if (shared.core.load(std::memory_order_relaxed) < 0) {
        return;
    }
    // Each thread has its cores back before it can see that it left: one that reads its cores
    // then (as a spin does, once) finds them all.
    const sched_param none{};
    for (const pid_t id : shared.threads) {
        sched_setaffinity(id, sizeof shared.process_cores, &shared.process_cores);
        sched_setscheduler(id, SCHED_OTHER, &none);
    }
    shared.threads.clear();
    shared.left = true;
    shared.core.store(-1, std::memory_order_release);
}

} // namespace solstice::detail
