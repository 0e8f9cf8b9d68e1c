/*
 * A RoutineStub holds the lookup entry of its address from construction to destruction. Each call
 * is first saved as a RecordedCall and then answered, either by a behaviour or with a fixed v0,
 * which is 0 by default.
 */
#pragma once
// Replaces the routine at a game address for one test and records every call it receives.
#include <cstdint>
#include <functional>
#include <vector>

#include "librecomp/context.hpp"

namespace support {

struct RecordedCall {
    recomp_context ctx;
    // The four words from sp + 16 on, past the space the calling convention keeps for the register
    // arguments.
    uint32_t stack_args[4];
    uint32_t arg(unsigned i) const;
    float arg_f12() const { return ctx.f12.fl; }
    float arg_f14() const { return ctx.f14.fl; }
};

class RoutineStub {
public:
    using Behaviour = std::function<void(uint8_t* rdram, recomp_context* ctx)>;

    explicit RoutineStub(uint32_t vram, Behaviour behaviour = {});
    ~RoutineStub();
    // The slot table stores the object's address, so a copy would not receive the calls.
    RoutineStub(const RoutineStub&) = delete;
    RoutineStub& operator=(const RoutineStub&) = delete;

    RoutineStub& returns(uint32_t v0);
    RoutineStub& does(Behaviour behaviour);

    // Returns a copy, so later calls do not appear in a result already taken.
    std::vector<RecordedCall> calls() const { return calls_; }
    size_t call_count() const { return calls_.size(); }
    uint32_t vram() const { return vram_; }

    void invoke(uint8_t* rdram, recomp_context* ctx);

private:
    uint32_t vram_;
    size_t slot_;
    recomp_func_t* previous_;
    Behaviour behaviour_;
    uint32_t v0_ = 0;
    std::vector<RecordedCall> calls_;
};

} // namespace support
