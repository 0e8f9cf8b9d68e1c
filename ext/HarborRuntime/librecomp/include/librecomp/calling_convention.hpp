#pragma once
// The console's calling convention, worked out at compile time from the C++ types of the
// arguments: one placement serves a routine reading its arguments, a routine calling another
// through the function lookup, and a test calling a routine.
//
// Arguments fill 4-byte slots in order; a double (or a 64-bit integer, `dword`) takes an even
// pair of slots. Slots 0-3 travel in a0-a3, later ones as stack words at sp + 16. A float or double
// goes in f12 (first) or f14 (second) only while every earlier argument was one too; any other
// float travels as its bit pattern in the integer register or stack word of its slot, which is
// how a routine such as `clamp_float(float, float, float)` finds its third argument in a2.
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "librecomp/context.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"

namespace recomp {

// A routine's game address: its own type, so a data address cannot be passed where a routine
// is called. An address read from game data (a table of routines, a callback word) becomes one
// where it is read.
struct fn_addr {
    uint32_t vram = 0;
    constexpr fn_addr() = default;
    constexpr explicit fn_addr(uint32_t address) : vram(address) {}
    friend constexpr bool operator==(fn_addr, fn_addr) = default;
};

// A 64-bit integer argument, which takes an even pair of slots. Spelled out, because a host
// size_t or 64-bit count passed where the routine reads a word would land in the wrong slots.
struct dword {
    uint64_t value;
};

namespace abi {

enum class kind : uint8_t { word, dword, single, dual };

template <typename T>
constexpr kind kind_of() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, float>) {
        return kind::single;
    } else if constexpr (std::is_same_v<U, double>) {
        return kind::dual;
    } else if constexpr (std::is_same_v<U, dword>) {
        return kind::dword;
    } else {
        static_assert(sizeof(U) <= 4 || !(std::is_integral_v<U> || std::is_enum_v<U>),
                      "a 64-bit integer argument is passed as recomp::dword");
        static_assert(std::is_integral_v<U> || std::is_enum_v<U> || std::is_convertible_v<U, fn_addr>,
                      "an argument is an integer of up to 64 bits, a float, a double or a routine address");
        return kind::word;
    }
}

enum class where : uint8_t { int_reg, float_reg, stack };

// Where one argument lives: integer register `reg` (4-7, two for a pair), float register `reg`
// (12 or 14), or the stack word at sp + `offset`.
struct place {
    where at;
    uint8_t reg;
    uint16_t offset;
};

struct layout {
    static constexpr size_t max_args = 20; // the game's widest routines pass 18 argument words
    std::array<place, max_args> places{};
    uint32_t slots = 0; // 4-byte slots used, the four register slots included
};

template <typename... Args>
constexpr layout layout_of() {
    static_assert(sizeof...(Args) <= layout::max_args);
    constexpr kind kinds[] = {kind_of<Args>()..., kind::word};
    layout out;
    uint32_t slot = 0;
    bool floats_so_far = true;
    unsigned float_regs = 0;
    for (size_t i = 0; i < sizeof...(Args); i++) {
        const kind k = kinds[i];
        const bool pair = k == kind::dword || k == kind::dual;
        if (pair) {
            slot = (slot + 1) & ~1u;
        }
        const bool is_float = k == kind::single || k == kind::dual;
        if (is_float && floats_so_far && float_regs < 2) {
            out.places[i] = {where::float_reg, static_cast<uint8_t>(12 + 2 * float_regs), 0};
            float_regs++;
        } else if (slot < 4) {
            out.places[i] = {where::int_reg, static_cast<uint8_t>(4 + slot), 0};
        } else {
            out.places[i] = {where::stack, 0, static_cast<uint16_t>(16 + 4 * (slot - 4))};
        }
        floats_so_far = floats_so_far && is_float;
        slot += pair ? 2 : 1;
    }
    out.slots = slot;
    return out;
}

// The bytes a caller's frame reserves for its callee's arguments: the four home slots at least.
template <typename... Args>
constexpr uint32_t argument_area() {
    const uint32_t slots = layout_of<Args...>().slots;
    return ((slots < 4 ? 4 : slots) * 4 + 7) & ~7u;
}

template <typename T>
uint64_t bits64(T v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, double>) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        return b;
    } else if constexpr (std::is_same_v<U, float>) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    } else if constexpr (std::is_same_v<U, dword>) {
        return v.value;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        return static_cast<uint64_t>(v);
    } else {
        return static_cast<fn_addr>(v).vram;
    }
}

template <typename T>
T from_bits(uint64_t b) {
    if constexpr (std::is_same_v<T, double>) {
        double d;
        std::memcpy(&d, &b, 8);
        return d;
    } else if constexpr (std::is_same_v<T, float>) {
        const auto w = static_cast<uint32_t>(b);
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    } else if constexpr (std::is_same_v<T, fn_addr>) {
        return fn_addr{static_cast<uint32_t>(b)};
    } else if constexpr (std::is_same_v<T, dword>) {
        return dword{b};
    } else if constexpr (std::is_same_v<T, bool>) {
        return static_cast<uint32_t>(b) != 0;
    } else {
        // Narrow integers keep the low bits of the register, as the callee's code truncates.
        return static_cast<T>(b);
    }
}

// A call's stack words, at sp + 16 on: through one host pointer to the first when all of them
// lie in memory, as they do for every real frame, which reaches the very same bytes without an
// address worked out per word; else each through its console address, out of line.
template <typename Byte>
struct stack_by_address {
    Byte* rdram;
    uint32_t sp;
    uint32_t load(uint32_t offset) const { return load_u32(rdram, sp + offset); }
    void store(uint32_t offset, uint32_t v) const { store_u32(rdram, sp + offset, v); }
};
template <typename Byte>
struct stack_by_pointer {
    Byte* first; // the host bytes of sp + 16
    uint32_t load(uint32_t offset) const {
        uint32_t v;
        std::memcpy(&v, first + (offset - 16), 4);
        return v;
    }
    void store(uint32_t offset, uint32_t v) const { std::memcpy(first + (offset - 16), &v, 4); }
};
// Whether the stack words of a call whose arguments fill `slots` slots all lie in memory.
template <uint32_t slots>
constexpr bool stack_words_in_memory(uint32_t sp) {
    return slots <= 4 || rdram_range_ok(sp + 16, 4 * (slots - 4));
}

template <typename T, typename Stack>
[[gnu::always_inline]] inline void put(recomp_context* ctx, const place& p, const Stack& stack, T v) {
    constexpr kind k = kind_of<T>();
    const uint64_t b = bits64(v);
    if (p.at == where::float_reg) {
        if constexpr (k == kind::single) {
            ctx->f[p.reg].u32l = static_cast<uint32_t>(b);
        } else {
            ctx->f[p.reg].u64 = b;
        }
        return;
    }
    // A pair holds the high word in its first slot, as the console's big-endian order has it.
    const bool pair = k == kind::dword || k == kind::dual;
    const uint32_t first = pair ? static_cast<uint32_t>(b >> 32) : static_cast<uint32_t>(b);
    if (p.at == where::int_reg) {
        ctx->r[p.reg] = sext64(first);
        if (pair) {
            ctx->r[p.reg + 1] = sext64(static_cast<uint32_t>(b));
        }
    } else {
        stack.store(p.offset, first);
        if (pair) {
            stack.store(p.offset + 4u, static_cast<uint32_t>(b));
        }
    }
}

template <typename T, typename Stack>
[[gnu::always_inline]] inline T get(const recomp_context* ctx, const place& p, const Stack& stack) {
    constexpr kind k = kind_of<T>();
    const bool pair = k == kind::dword || k == kind::dual;
    if (p.at == where::float_reg) {
        return from_bits<T>(k == kind::single ? ctx->f[p.reg].u32l : ctx->f[p.reg].u64);
    }
    uint64_t b;
    if (p.at == where::int_reg) {
        b = static_cast<uint32_t>(ctx->r[p.reg]);
        if (pair) {
            b = (b << 32) | static_cast<uint32_t>(ctx->r[p.reg + 1]);
        }
    } else {
        b = stack.load(p.offset);
        if (pair) {
            b = (b << 32) | stack.load(p.offset + 4u);
        }
    }
    return from_bits<T>(b);
}

template <typename... Ts, typename Stack, size_t... I>
[[gnu::always_inline]] inline std::tuple<Ts...> read_from([[maybe_unused]] const recomp_context* ctx,
                                                         [[maybe_unused]] const Stack& stack, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr layout l = layout_of<Ts...>();
    return std::tuple<Ts...>{get<Ts>(ctx, l.places[I], stack)...};
}

template <typename... Ts, size_t... I>
[[gnu::noinline, gnu::cold]] std::tuple<Ts...> read_by_address(const uint8_t* rdram, const recomp_context* ctx,
                                                               std::index_sequence<I...> seq) {
    return read_from<Ts...>(ctx, stack_by_address<const uint8_t>{rdram, static_cast<uint32_t>(ctx->r29)}, seq);
}

template <typename... Ts, size_t... I>
[[gnu::always_inline]] inline std::tuple<Ts...> read([[maybe_unused]] const uint8_t* rdram,
                                                     [[maybe_unused]] const recomp_context* ctx,
                                                     std::index_sequence<I...> seq) {
    constexpr uint32_t slots = layout_of<Ts...>().slots;
    if constexpr (slots <= 4) {
        return read_from<Ts...>(ctx, stack_by_pointer<const uint8_t>{nullptr}, seq);
    } else {
        const auto sp = static_cast<uint32_t>(ctx->r29);
        if (!stack_words_in_memory<slots>(sp)) [[unlikely]] {
            return read_by_address<Ts...>(rdram, ctx, seq);
        }
        return read_from<Ts...>(ctx, stack_by_pointer<const uint8_t>{rdram + host_offset(sp + 16)}, seq);
    }
}

template <typename Stack, typename... Args, size_t... I>
[[gnu::always_inline]] inline void write_to([[maybe_unused]] recomp_context* ctx, [[maybe_unused]] const Stack& stack,
                                            std::index_sequence<I...>, Args... args) {
    [[maybe_unused]] constexpr layout l = layout_of<Args...>();
    (put(ctx, l.places[I], stack, args), ...);
}

template <typename... Args, size_t... I>
[[gnu::noinline, gnu::cold]] void write_by_address(uint8_t* rdram, recomp_context* ctx, uint32_t sp,
                                                   std::index_sequence<I...> seq, Args... args) {
    write_to(ctx, stack_by_address<uint8_t>{rdram, sp}, seq, args...);
}

template <typename... Args, size_t... I>
[[gnu::always_inline]] inline void write([[maybe_unused]] uint8_t* rdram, [[maybe_unused]] recomp_context* ctx,
                                         [[maybe_unused]] uint32_t sp, std::index_sequence<I...> seq, Args... args) {
    constexpr uint32_t slots = layout_of<Args...>().slots;
    if constexpr (slots <= 4) {
        write_to(ctx, stack_by_pointer<uint8_t>{nullptr}, seq, args...);
    } else {
        if (!stack_words_in_memory<slots>(sp)) [[unlikely]] {
            write_by_address(rdram, ctx, sp, seq, args...);
            return;
        }
        write_to(ctx, stack_by_pointer<uint8_t>{rdram + host_offset(sp + 16)}, seq, args...);
    }
}

} // namespace abi

// A routine's arguments as the types it declares, read where the caller put them. Read them all
// first: any call overwrites the registers.
template <typename... Ts>
[[gnu::always_inline]] inline std::tuple<Ts...> read_args(const uint8_t* rdram, const recomp_context* ctx) {
    return abi::read<Ts...>(rdram, ctx, std::index_sequence_for<Ts...>{});
}

// Whether the stack words of arguments of the types Ts all lie in memory, as they do in every
// real frame: read_args then reads them through one host pointer. A routine can branch on it
// once to a copy of itself out of line, so that its own read has no fallback to come back from
// (one that does keeps the routine's values in saved registers across the fallback's call).
template <typename... Ts>
[[gnu::always_inline]] inline bool stack_args_in_memory(const recomp_context* ctx) {
    return abi::stack_words_in_memory<abi::layout_of<Ts...>().slots>(static_cast<uint32_t>(ctx->r29));
}

// A result as the callee leaves it: integers in v0 (narrow types keep its low bits), 64-bit
// integers in v0:v1 (the result type is chosen by the caller, so a 64-bit one is deliberate),
// floats and doubles in f0.
template <typename R>
R read_result(const recomp_context* ctx) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, float>) {
        return ctx->f0.fl;
    } else if constexpr (std::is_same_v<R, double>) {
        return ctx->f0.d;
    } else if constexpr (std::is_integral_v<R> && sizeof(R) == 8) {
        return static_cast<R>((static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) |
                              static_cast<uint32_t>(ctx->r3));
    } else {
        return abi::from_bits<R>(static_cast<uint32_t>(ctx->r2));
    }
}

// The result written with the width of its type: v0 sign-extended from 32 bits (so a u32 result
// reads back as the console's register holds it), v0:v1 for 64 bits, f0 for floats.
template <typename T>
void write_result(recomp_context* ctx, T v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, float>) {
        ctx->f0.fl = v;
    } else if constexpr (std::is_same_v<U, double>) {
        ctx->f0.d = v;
    } else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) {
        ctx->r2 = sext64(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
        ctx->r3 = sext64(static_cast<uint32_t>(v));
    } else {
        ctx->r2 = sext64(static_cast<uint32_t>(abi::bits64(v)));
    }
}

// Moves sp down by an 8-aligned size for the scope and restores it on exit. Locals whose
// address a callee receives live here, in emulated memory.
class StackFrame {
public:
    StackFrame(recomp_context* ctx, uint32_t size)
        : ctx_(ctx), saved_sp_(ctx->r29), base_(static_cast<uint32_t>(ctx->r29) - ((size + 7u) & ~7u)) {
        ctx_->r29 = sext64(base_);
    }
    ~StackFrame() { ctx_->r29 = saved_sp_; }
    StackFrame(const StackFrame&) = delete;
    StackFrame& operator=(const StackFrame&) = delete;

    // Console address of byte offset `at` inside the frame. Fixed at construction: while an
    // inner frame is open sp points at that one, not at this.
    uint32_t addr(uint32_t at = 0) const { return base_ + at; }

private:
    recomp_context* ctx_;
    gpr saved_sp_;
    uint32_t base_;
};

// Calls the routine at a game address with the context as it stands; `from`, when given, names
// the caller in the message of a miss.
inline void call_ctx(uint8_t* rdram, recomp_context* ctx, fn_addr f, const CallSite* from = nullptr) {
    get_function(static_cast<int32_t>(f.vram), from)(rdram, ctx);
}

// Calls a function the caller has already found through the lookup, with typed arguments placed
// as the console places them, in a frame of its own below sp for the stack words; returns the
// typed result.
template <typename R = uint32_t, typename... Args>
R call_found(uint8_t* rdram, recomp_context* ctx, recomp_func_t* f, Args... args) {
    {
        StackFrame frame(ctx, abi::argument_area<Args...>());
        abi::write(rdram, ctx, frame.addr(), std::index_sequence_for<Args...>{}, args...);
        f(rdram, ctx);
    }
    return read_result<R>(ctx);
}

// call_found on the routine the function lookup gives for a game address; `from` (may be null)
// names the caller in the message of a miss.
template <typename R = uint32_t, typename... Args>
R call_from(uint8_t* rdram, recomp_context* ctx, const CallSite* from, fn_addr f, Args... args) {
    return call_found<R>(rdram, ctx, get_function(static_cast<int32_t>(f.vram), from), args...);
}

template <typename R = uint32_t, typename... Args>
R call(uint8_t* rdram, recomp_context* ctx, fn_addr f, Args... args) {
    return call_from<R>(rdram, ctx, nullptr, f, args...);
}

} // namespace recomp
