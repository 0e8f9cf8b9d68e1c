#pragma once
// Replaces the routine at a game address for one test and records every call it receives; the
// previous routine (or none) comes back when the stub goes out of scope.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "librecomp/context.hpp"

namespace support {

struct RecordedCall {
    recomp_context ctx;    // the context as the routine received it
    uint32_t stack_args[4]; // words at sp + 16 .. sp + 28 (zero when sp is outside emulated memory)

    // Integer argument i (0..7): a0..a3, then the stack words.
    uint32_t arg(unsigned i) const;
    float arg_f12() const { return ctx.f12.fl; }
    float arg_f14() const { return ctx.f14.fl; }
};

class RoutineStub {
public:
    using Behaviour = std::function<void(uint8_t* rdram, recomp_context* ctx)>;

    // With no behaviour the stub sets v0 to the value given to returns() (0 by default).
    explicit RoutineStub(uint32_t vram, Behaviour behaviour = {});
    ~RoutineStub();
    RoutineStub(const RoutineStub&) = delete;
    RoutineStub& operator=(const RoutineStub&) = delete;

    // v0 after each call (sign-extended), when no behaviour is given.
    RoutineStub& returns(uint32_t v0);
    RoutineStub& does(Behaviour behaviour);

    // Every call so far, oldest first. The storage lives as long as the stub and a further call
    // never moves a recorded one, so a reference to an entry stays valid; read it once the calls
    // being checked have returned.
    const std::deque<RecordedCall>& calls() const;
    size_t call_count() const;
    uint32_t vram() const { return vram_; }

    // Runs for every call; public for the trampolines.
    void invoke(uint8_t* rdram, recomp_context* ctx);

private:
    uint32_t vram_;
    size_t slot_;
    recomp_func_t* previous_;
    Behaviour behaviour_;
    uint32_t v0_ = 0;
    mutable std::mutex mutex_;
    std::deque<RecordedCall> calls_;
};

} // namespace support
