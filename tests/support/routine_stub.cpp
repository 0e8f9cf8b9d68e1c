/*
 * Replaces a routine in the recompiled function lookup with a stub that records each call and
 * either runs a test's behaviour or returns a fixed value. The constructor claims a slot and
 * registers that slot's trampoline; a call goes through the trampoline to invoke(), and the
 * destructor puts the earlier function back.
 */
#include "support/routine_stub.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"

namespace support {
namespace {

// The lookup holds plain function pointers, so each live stub borrows one of a fixed set of
// trampolines that forwards to it.
constexpr size_t slot_count = 128;
// Null marks a free slot.
std::array<std::atomic<RoutineStub*>, slot_count> g_slots{};

// The slot number is part of the type, so each instance is a distinct plain function that finds
// its stub without captured state.
template <size_t I>
void trampoline(uint8_t* rdram, recomp_context* ctx) {
    RoutineStub* stub = g_slots[I].load();
    if (stub == nullptr) {
        std::fprintf(stderr, "tests: call into a routine stub that has gone\n");
        std::abort();
    }
    stub->invoke(rdram, ctx);
}

template <size_t... I>
constexpr std::array<recomp_func_t*, slot_count> make_trampolines(std::index_sequence<I...>) {
    return {&trampoline<I>...};
}
constexpr auto g_trampolines = make_trampolines(std::make_index_sequence<slot_count>{});

size_t claim_slot(RoutineStub* stub) {
    for (size_t i = 0; i < slot_count; i++) {
        RoutineStub* expected = nullptr;
        // The atomic exchange lets only one thread take a free slot.
        if (g_slots[i].compare_exchange_strong(expected, stub)) {
            return i;
        }
    }
    std::fprintf(stderr, "tests: more than %zu routine stubs alive at once\n", slot_count);
    std::abort();
}

} // namespace

uint32_t RecordedCall::arg(unsigned i) const {
    // Arguments 0 to 3 come from registers 4 to 7, and 4 to 7 from the stack copy: arg(5) is
    // stack_args[1].
    return i < 4 ? static_cast<uint32_t>(ctx.r[4 + i]) : stack_args[i - 4];
}

RoutineStub::RoutineStub(recomp::fn_addr routine, Behaviour behaviour)
    : vram_(routine.vram), slot_(claim_slot(this)), previous_(recomp::find_function(static_cast<int32_t>(vram_))),
      behaviour_(std::move(behaviour)) {
    recomp::add_function(static_cast<int32_t>(vram_), g_trampolines[slot_]);
}

// The lookup is restored before the slot is freed, so no new stub can receive this routine's
// calls. Stubs of one routine must go in reverse order of creation, or `previous_` brings back a
// trampoline whose slot is empty.
RoutineStub::~RoutineStub() {
    if (previous_ != nullptr) {
        recomp::add_function(static_cast<int32_t>(vram_), previous_);
    } else {
        recomp::remove_function(static_cast<int32_t>(vram_));
    }
    g_slots[slot_].store(nullptr);
}

RoutineStub& RoutineStub::returns(uint32_t v0) {
    std::lock_guard lock(mutex_);
    v0_ = v0;
    return *this;
}

RoutineStub& RoutineStub::does(Behaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = std::move(behaviour);
    return *this;
}

const std::deque<RecordedCall>& RoutineStub::calls() const { return calls_; }

size_t RoutineStub::call_count() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

void RoutineStub::invoke(uint8_t* rdram, recomp_context* ctx) {
    RecordedCall call{*ctx, {}};
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // The fifth to eighth arguments lie at sp + 16 to sp + 28; they stay zero when the stack is
    // outside RDRAM.
    if (recomp::rdram_range_ok(sp + 16, 16)) {
        for (unsigned i = 0; i < 4; i++) {
            call.stack_args[i] = recomp::load_u32(rdram, sp + 16 + 4 * i);
        }
    }
    Behaviour behaviour;
    uint32_t v0;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        behaviour = behaviour_;
        v0 = v0_;
    }
    // Runs without the lock, so a behaviour may use the stub's own methods or call the routine
    // again. It must set r2 itself, as v0 is then ignored.
    if (behaviour) {
        behaviour(rdram, ctx);
    } else {
        ctx->r2 = recomp::sext64(v0);
    }
}

} // namespace support
