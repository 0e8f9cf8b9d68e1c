#pragma once
// How the OS layer's waits spin before they sleep: for how long, when they let other threads run
// between their looks, and (for a game thread waiting to be handed the processor) whether the
// spin pays at all.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>

#include "solstice/spare_cores.hpp"

namespace solstice {

// What a spin asks of the machine. The defaults are the machine's; a test puts in its own.
struct SpinMachine {
    bool (*confined)() = confined_to_one_core;
    bool (*spare)() = cores_to_spare;
    void (*let_others_run)() = [] { std::this_thread::yield(); };
};

// Spins until `ready()` holds (true) or `window` has passed (false). Past `yield_after` the spin
// lets other threads run between its looks. On a machine with no core to spare the spin lets
// them run at every look and ends at `yield_after`: with a match's six threads each spinning
// through every hand-off, five matches at once filled 32 cores, and the rest of the long spins
// only kept the threads with work waiting for a core. Going straight to sleep there did worse:
// a wake-up from sleep costs more processor time than the short spin, and a lone match slowed
// by half whenever other work filled the machine. A thread confined to one core looks once and
// does not spin: what it waits for can only come once it gives the core up.
template <class Ready>
bool spin_for(std::chrono::nanoseconds window, std::chrono::nanoseconds yield_after, Ready&& ready,
              const SpinMachine& machine = {}) {
    if (machine.confined()) {
        return ready();
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; i++) {
            if (ready()) {
                return true;
            }
            __builtin_ia32_pause();
        }
        const auto spun = std::chrono::steady_clock::now() - start;
        const bool full = !machine.spare();
        if (spun >= window || (full && spun >= yield_after)) {
            return false;
        }
        if (spun >= yield_after || full) {
            machine.let_others_run();
        }
    }
}

// Whether a game thread's waits to be handed the processor spin, learned from its recent waits.
// A spin pays only when the hand-back comes within it; otherwise it burns a core for nothing and
// then sleeps all the same. A player's match at the console's rate mostly waits long (for the
// next retrace, an audio task, another thread's frame), and spinning through its hand-offs cost
// the machine three or four times the game's own work. Threads passing the processor back and
// forth answer within microseconds, and there the spin saves a wake-up from sleep at every
// hand-off. So a wait spins only while the machine has a core to spare, only while most of its
// thread's recent hand-backs came within the stretch, and only when the thread it handed the
// processor to spins too: one that sleeps through
// its own waits has to wake up before it can answer, and a spin through that wake-up buys nothing
// (in a match, a thread that answered quickly spun through the wake-ups of the retrace-bound
// threads it served, a sixth of a core). A thread that sleeps without spinning still learns: how
// soon its answer came is measured from the start of its sleep to the post that ends it, not to
// its own wake-up, so two threads that both slept through a quick exchange see their answers
// come within the stretch and take up spinning again.
class HandOffLearning {
public:
    static constexpr int remembered = 8;
    // Of the remembered waits, at least this many must have had their answer within the stretch.
    static constexpr int quick_needed = 5;

    // The thread's next wait spins: most of its recent answers came within the stretch. Read by
    // the threads that hand it the processor, too.
    bool spin_pays() const { return std::popcount(quick_.load(std::memory_order_relaxed)) >= quick_needed; }
    // One of the thread's waits ended, its hand-back within the stretch or not. Only the thread
    // itself calls it.
    void answered(bool within_stretch) {
        const uint8_t before = quick_.load(std::memory_order_relaxed);
        const auto after = static_cast<uint8_t>((before << 1) | (within_stretch ? 1u : 0u));
        // The threads that hand this one the processor read the word: a run of quick answers,
        // which changes nothing, leaves their copy of it alone.
        if (after != before) {
            quick_.store(after, std::memory_order_relaxed);
        }
    }

private:
    // One bit per remembered wait, the newest lowest: its answer came within the stretch. A new
    // thread starts as one whose answers came quickly.
    std::atomic<uint8_t> quick_{0xFF};
};

} // namespace solstice
