#pragma once
// Replaces the routine at a game address for one test and records every call it receives; the
// previous routine (or none) comes back when the stub goes out of scope.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <tuple>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"

namespace support {

struct RecordedCall {
    recomp_context ctx;    // the context as the routine received it
    uint32_t stack_args[4]; // words at sp + 16 .. sp + 28 (zero when sp is outside emulated memory)

    // Integer argument i (0..7): a0..a3, then the stack words.
    uint32_t arg(unsigned i) const;
    // The arguments as the routine declares them, placed by the calling convention.
    template <typename... Ts>
    std::tuple<Ts...> args() const;
    float arg_f12() const { return ctx.f12.fl; }
    float arg_f14() const { return ctx.f14.fl; }
};

class RoutineStub {
public:
    using Behaviour = std::function<void(uint8_t* rdram, recomp_context* ctx)>;

    // With no behaviour the stub sets v0 to the value given to returns() (0 by default).
    explicit RoutineStub(recomp::fn_addr routine, Behaviour behaviour = {});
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
    recomp::fn_addr routine() const { return recomp::fn_addr{vram_}; }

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

template <typename... Ts>
std::tuple<Ts...> RecordedCall::args() const {
    static_assert(recomp::abi::layout_of<Ts...>().slots <= 8, "only four stack words are recorded");
    // The stack words are replayed into a scratch frame: only they and the registers were kept.
    constexpr uint32_t sp = 0x80000000u;
    uint8_t frame[32] = {};
    for (unsigned i = 0; i < 4; i++) {
        std::memcpy(frame + 16 + 4 * i, &stack_args[i], 4);
    }
    recomp_context copy = ctx;
    copy.r29 = sp;
    return recomp::read_args<Ts...>(frame, &copy);
}

} // namespace support
