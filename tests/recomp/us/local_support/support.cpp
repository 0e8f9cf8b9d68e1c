/*
 * Hands tests zeroed emulated memory and lets C++ objects stand in for routines in the runtime's
 * function lookup. The lookup holds plain function pointers, which cannot carry an object, so a
 * fixed pool of trampolines is compiled, one per slot of g_stubs. A stub takes a free slot,
 * registers that slot's trampoline at its address and receives the calls through invoke until it
 * is destroyed. The memory and the slots are shared by the whole process.
 */
#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"

namespace support {
namespace {

// Throwing turns a fatal error of the runtime into an exception a test can catch, and it also
// meets the handler's duty not to return.
[[noreturn]] void throwing_handler(int status, recomp::FatalStream stream, const std::string& message) {
    throw FatalError(status, stream, message);
}

// The number of stubs that can live at once; one more aborts the process.
constexpr size_t stub_slots = 64;
std::array<RoutineStub*, stub_slots> g_stubs{};

template <size_t I>
void trampoline(uint8_t* rdram, recomp_context* ctx) {
    g_stubs[I]->invoke(rdram, ctx);
}

template <size_t... I>
constexpr std::array<recomp_func_t*, stub_slots> make_trampolines(std::index_sequence<I...>) {
    return {&trampoline<I>...};
}
constexpr auto g_trampolines = make_trampolines(std::make_index_sequence<stub_slots>{});

} // namespace

FatalThrowScope::FatalThrowScope() : previous_(recomp::set_fatal_handler(throwing_handler)) {}
FatalThrowScope::~FatalThrowScope() { recomp::set_fatal_handler(previous_); }

// The static local makes the reservation on the first call, and later calls return the same
// pointer.
uint8_t* shared_rdram() {
    static uint8_t* rdram = [] {
        uint8_t* r = recomp::reserve_rdram();
        if (r == nullptr) {
            std::abort();
        }
        return r;
    }();
    return rdram;
}

// Dropping the pages avoids writing zeros over the whole range: private anonymous memory reads as
// zero when it is next touched.
void rezero_rdram() { madvise(shared_rdram(), recomp::rdram_rw_size, MADV_DONTNEED); }

void reset_test_context(recomp_context& ctx, uint32_t sp) {
    recomp::reset_context(ctx);
    // Registers hold 32-bit values sign-extended: 0x80FFFF00 becomes 0xFFFFFFFF80FFFF00.
    ctx.r29 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(sp)));
}

EmulatedMemoryTest::EmulatedMemoryTest() : rdram(shared_rdram()) {
    rezero_rdram();
    reset_test_context(ctx);
}
EmulatedMemoryTest::~EmulatedMemoryTest() = default;

// Arguments 0 to 3 come from r4 to r7 and 4 to 7 from the saved stack words, so arg(5) is
// stack_args[1]. Larger indexes are out of range.
uint32_t RecordedCall::arg(unsigned i) const {
    return i < 4 ? static_cast<uint32_t>(ctx.r[4 + i]) : stack_args[i - 4];
}

// The old entry is looked up before add_function replaces it. A slot_ equal to stub_slots means
// that no free slot was found.
RoutineStub::RoutineStub(uint32_t vram, Behaviour behaviour)
    : vram_(vram), slot_(stub_slots), previous_(recomp::find_function(static_cast<int32_t>(vram))),
      behaviour_(std::move(behaviour)) {
    for (size_t i = 0; i < stub_slots; i++) {
        if (g_stubs[i] == nullptr) {
            slot_ = i;
            break;
        }
    }
    if (slot_ == stub_slots) {
        std::abort();
    }
    g_stubs[slot_] = this;
    recomp::add_function(static_cast<int32_t>(vram), g_trampolines[slot_]);
}

// Puts back what the constructor found, so stubs on the same address must be destroyed in reverse
// order of creation.
RoutineStub::~RoutineStub() {
    if (previous_ != nullptr) {
        recomp::add_function(static_cast<int32_t>(vram_), previous_);
    } else {
        recomp::remove_function(static_cast<int32_t>(vram_));
    }
    g_stubs[slot_] = nullptr;
}

RoutineStub& RoutineStub::returns(uint32_t v0) {
    v0_ = v0;
    return *this;
}

RoutineStub& RoutineStub::does(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    return *this;
}

void RoutineStub::invoke(uint8_t* rdram, recomp_context* ctx) {
    RecordedCall call{};
    call.ctx = *ctx;
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    for (uint32_t i = 0; i < 4; i++) {
        // Stack words outside emulated memory are not read and stay zero.
        if (recomp::rdram_range_ok(sp + 16 + 4 * i, 4)) {
            call.stack_args[i] = recomp::load_u32(rdram, sp + 16 + 4 * i);
        }
    }
    // Recorded before the behaviour runs, so the copy holds the caller's registers even if the
    // behaviour changes them.
    calls_.push_back(call);
    // A behaviour takes the place of the fixed result: a value given to returns has no effect
    // while one is set.
    if (behaviour_) {
        behaviour_(rdram, ctx);
    } else {
        ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(v0_)));
    }
}

} // namespace support
