#pragma once
// The console's count register and timers on the host's clock.
#include <cstdint>
#include <functional>

namespace solstice {

constexpr uint64_t counts_per_millisecond = 46875;

// Where time comes from; tests put a clock of their own under a session.
class Clock {
public:
    virtual ~Clock() = default;
    // The instant counting starts from, and now, in nanoseconds of the system clock.
    virtual int64_t start_ns() const = 0;
    virtual int64_t now_ns() const = 0;
    virtual void sleep_until(int64_t instant_ns) const = 0;
    // Waits until timed_wait (a wait with a time-out in microseconds, true when it took
    // something; a negative time-out waits without one) succeeds or the instant passes; true when
    // it succeeded. At `never` only success ends the wait.
    virtual bool wait_until(int64_t instant_ns, const std::function<bool(int64_t)>& timed_wait) const = 0;
    static constexpr int64_t never = INT64_MAX;
};

// The host's system clock, counting from an instant taken before main.
const Clock& system_clock();

uint64_t ns_to_counts(int64_t ns);
int64_t counts_to_us(uint64_t counts);
// counts(now) of the active session's clock (the system clock without a session).
uint64_t counts_now();

// During online play the game's time must be identical on both peers, so it follows the
// lockstep input frames instead of the host clock: count and time readings come from this source,
// and game timers fire when fire_due_timers() finds them due, on the game thread that advanced
// the frames. Null restores the host clock.
struct CountSource {
    bool (*active)();    // the source applies now
    uint64_t (*read)();  // a reading as the game sees it (may advance per-read state)
    uint64_t (*peek)();  // the same time without counting as a reading
};
void set_count_source(const CountSource* source);
void fire_due_timers();

// A game thread that steps once per video field (the audio thread building a frame, which sets
// what match code waits on) must step at the same point of the game's frames on both peers. While
// the count source applies, step n covers the source's time from its start plus n steps at
// `steps_per_second`: it begins only once the source's time has reached it, and the game thread
// that advanced the frames goes on only once every step the time has reached has ended. So each
// step runs while that game thread waits, after the same frame on both peers, whatever the host's
// timing. Waits give up the processor; without an applying source all four do nothing.
// The stepping thread calls start_counted_steps once, then begin and end around each step; the
// game thread calls await_counted_steps after fire_due_timers.
void start_counted_steps(uint8_t* rdram, uint32_t steps_per_second);
void begin_counted_step();
void end_counted_step();
void await_counted_steps();

uint32_t osGetCount();
uint64_t osGetTime();
void osSetTime(uint64_t t);
int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t mq,
                   uint32_t msg);
int32_t osStopTimer(uint32_t timer);

void sleep_milliseconds(uint32_t ms);
void sleep_until(int64_t instant_ns);

} // namespace solstice
