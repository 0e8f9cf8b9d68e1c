#pragma once
// The handle a translated routine opens on its first line. It holds emulated memory, the
// context, the routine's address and its name, and does what every routine does with them:
// reads typed arguments, calls neighbours through the function lookup, makes record views and
// spans that name the routine when their memory is not there, divides with the console's break
// at the routine's address, ends the program with a message prefixed by the routine's name and
// address, and writes the result.
//
//   static void clamp_int(uint8_t* rdram, recomp_context* ctx) {
//       const routine r(rdram, ctx, fn::clamp_int);
//       auto [value, lo, hi] = r.args<int32_t, int32_t, int32_t>();
//       ...
//       r.ret(value);
//   }
#include <cstdarg>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"
#include "librecomp/mips.hpp"
#include "us_common/record.hpp"

namespace us {

using recomp::fn_addr;

// A routine's address with its name, as the address headers give them (US_FN), and the two
// together as every message about the routine begins: "clamp_int (0x800099D0)". Calls take it
// as its address.
struct routine_id {
    constexpr routine_id(fn_addr a, const char* n, const char* l) : addr(a), name(n), label(l) {}
    fn_addr addr;
    const char* name;
    const char* label;
    constexpr operator fn_addr() const { return addr; }
};

namespace detail {
// Whether `text` is the address as "0x" and eight upper-case hex digits, the form a label
// gives it.
constexpr bool is_label_address(const char* text, uint32_t vram) {
    if (text[0] != '0' || text[1] != 'x') {
        return false;
    }
    for (int i = 0; i < 8; i++) {
        const uint32_t digit = (vram >> (28 - 4 * i)) & 0xF;
        if (text[2 + i] != "0123456789ABCDEF"[digit]) {
            return false;
        }
    }
    return text[10] == '\0';
}
} // namespace detail

// `US_FN(clamp_int, 0x800099D0);` in an area's `fn` namespace; the address is written as the
// label gives it.
#define US_FN(routine_name, vram)                                                                       \
    static_assert(::us::detail::is_label_address(#vram, vram),                                          \
                  "write the address of " #routine_name " as 0x and eight upper-case hex digits");     \
    inline constexpr ::us::routine_id routine_name {                                                    \
        ::recomp::fn_addr{vram}, #routine_name, #routine_name " (" #vram ")"                       \
    }

namespace detail {
template <typename T>
concept record_type = std::is_class_v<T> && std::is_base_of_v<record_view<T>, T>;

// What an argument of type T is read as: a record view comes as its address.
template <typename T>
using wire_type = std::conditional_t<record_type<T>, uint32_t, T>;
} // namespace detail

std::string format_message(const char* fmt, va_list args);
// Ends the program with "<who>: <message>", who being a routine's label.
[[noreturn]] void routine_fatal(const char* who, const std::string& message);

class routine {
public:
    routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id) : rdram_(rdram), ctx_(ctx), id_(id) {}
    routine(const routine&) = delete;
    routine& operator=(const routine&) = delete;

    uint8_t* rdram() const { return rdram_; }
    recomp_context* ctx() const { return ctx_; }
    const char* name() const { return id_.name; }
    // The routine's name and address, as its messages and its checks' messages begin.
    const char* who() const { return id_.label; }
    fn_addr addr() const { return id_.addr; }

    // The arguments as declared, placed by the calling convention; a record-view type reads
    // the pointer and checks the record is in memory.
    template <typename... Ts>
    [[gnu::always_inline]] std::tuple<Ts...> args() const {
        return convert<Ts...>(recomp::read_args<detail::wire_type<Ts>...>(rdram_, ctx_),
                              std::index_sequence_for<Ts...>{});
    }
    // Whether args<Ts...>() finds its stack words in memory (recomp::stack_args_in_memory).
    template <typename... Ts>
    [[gnu::always_inline]] bool args_in_memory() const {
        return recomp::stack_args_in_memory<detail::wire_type<Ts>...>(ctx_);
    }
    // The first argument alone.
    template <typename T>
    T arg() const {
        return std::get<0>(args<T>());
    }

    template <typename R = uint32_t, typename... Args>
    R call(fn_addr f, Args... a) const {
        const recomp::CallSite from = call_site();
        return recomp::call_from<R>(rdram_, ctx_, &from, f, a...);
    }

    // Calls the routine at an address the game read from its data (a table's entry, an address
    // passed in) through the function lookup, which translates a routine of a loaded section
    // that nothing native stands for from the ROM. An address no loaded section holds has no
    // routine: `miss()` then ends the program with the dispatch's message naming the table and
    // the entry.
    template <typename R = uint32_t, typename Miss, typename... Args>
    R call_entry(uint32_t vram, Miss&& miss, Args... a) const {
        return recomp::call_found<R>(rdram_, ctx_, entry_function(vram, miss), a...);
    }
    // The function call_entry calls, for a caller that calls it several times.
    template <typename Miss>
    recomp_func_t* entry_function(uint32_t vram, Miss&& miss) const {
        recomp_func_t* f = recomp::try_get_function(static_cast<int32_t>(vram));
        if (f == nullptr) [[unlikely]] {
            miss();
            fatal("no routine at 0x%08X\n", vram);
        }
        return f;
    }

    // A call through the function lookup that, when the lookup gives `own` (the caller's own
    // build of that routine, as registered at its address), runs `body(callee, a...)` on the
    // typed values instead of passing them through the registers: routines called for every
    // glyph or piece pay for the lookup alone. A mod or a test that replaces the routine is
    // called as usual. `body` is what `own` does with those arguments, read as its own types;
    // the caller gets its result as it would read it from v0.
    template <typename R = uint32_t, typename Body, typename... Args>
    R call_own(const routine_id& id, recomp_func_t* own, Body&& body, Args... a) const {
        if (!gives_own(id, own)) [[unlikely]] {
            return call<R>(id.addr, a...);
        }
        return run_own<R>(id, body, a...);
    }
    // Whether the function lookup gives `own` for `id`, looked up as a call from here would.
    bool gives_own(const routine_id& id, recomp_func_t* own) const {
        const recomp::CallSite from = call_site();
        return recomp::get_function(static_cast<int32_t>(id.addr.vram), &from) == own;
    }
    // call_own's second half, for a caller that has already found the lookup giving `id`'s own
    // build (once for a run of calls).
    template <typename R = uint32_t, typename Body, typename... Args>
    R run_own(const routine_id& id, Body&& body, Args... a) const {
        const routine callee(rdram_, ctx_, id);
        if constexpr (std::is_void_v<R>) {
            body(callee, a...);
        } else {
            static_assert(std::is_integral_v<R> && sizeof(R) <= 4, "a word result");
            // Through the low word of v0, as the register would carry it.
            return recomp::abi::from_bits<R>(static_cast<uint32_t>(recomp::abi::bits64(body(callee, a...))));
        }
    }

    template <typename T>
    void ret(T v) const {
        recomp::write_result(ctx_, v);
    }

    template <typename View>
    View view(uint32_t addr) const {
        return View(rdram_, addr, id_.label);
    }
    template <typename T>
    mem_span<T> span(uint32_t addr, uint32_t count) const {
        return mem_span<T>(rdram_, addr, count, id_.label);
    }
    template <typename Record, uint32_t Count>
    Record at(const record_pool<Record, Count>& pool, uint32_t i) const {
        return pool(rdram_, i, id_.label);
    }
    template <typename T, uint32_t Count>
    mem_ref<T> at(const global_array<T, Count>& table, uint32_t i) const {
        return table(rdram_, i, id_.label);
    }
    void require(uint32_t addr, uint64_t len) const { require_range(addr, len, id_.label); }
    void require_index(uint32_t index, uint32_t count, const char* what) const {
        ::us::require_index(index, count, what, id_.label);
    }

    int32_t div(int32_t a, int32_t b) const { return recomp::div_s32(a, b, id_.addr.vram); }
    int32_t rem(int32_t a, int32_t b) const { return recomp::rem_s32(a, b, id_.addr.vram); }
    uint32_t div(uint32_t a, uint32_t b) const { return recomp::div_u32(a, b, id_.addr.vram); }
    uint32_t rem(uint32_t a, uint32_t b) const { return recomp::rem_u32(a, b, id_.addr.vram); }

    // "<name> (<address>): <message>"; the message carries its own line feed.
    [[noreturn]] void fatal(const char* fmt, ...) const __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        const std::string message = format_message(fmt, args);
        va_end(args);
        routine_fatal(id_.label, message);
    }

private:
    recomp::CallSite call_site() const { return {id_.name, id_.addr.vram}; }

    template <typename... Ts, typename Wire, size_t... I>
    std::tuple<Ts...> convert(const Wire& wire, std::index_sequence<I...>) const {
        return std::tuple<Ts...>{convert_one<Ts>(std::get<I>(wire))...};
    }
    template <typename T, typename W>
    T convert_one(W w) const {
        if constexpr (detail::record_type<T>) {
            return T(rdram_, w, id_.label);
        } else {
            return w;
        }
    }

    uint8_t* rdram_;
    recomp_context* ctx_;
    routine_id id_;
};

// Room in emulated stack for locals whose address a routine passes to a callee: sp moves down
// by the frame (the callee's 16-byte argument area, then the locals, kept 8-aligned) for the
// scope's length and comes back when it ends.
class stack_frame {
public:
    stack_frame(const routine& r, uint32_t local_bytes)
        : ctx_(r.ctx()), sp_(static_cast<uint32_t>(r.ctx()->r29)), bytes_((16 + local_bytes + 7) & ~7u) {
        r.require(sp_ - bytes_, bytes_);
        ctx_->r29 = static_cast<int32_t>(sp_ - bytes_);
    }
    ~stack_frame() { ctx_->r29 = static_cast<int32_t>(sp_); }
    stack_frame(const stack_frame&) = delete;
    stack_frame& operator=(const stack_frame&) = delete;

    // The address of the local at `offset` from the start of the locals.
    uint32_t local(uint32_t offset) const { return sp_ - bytes_ + 16 + offset; }

private:
    recomp_context* ctx_;
    uint32_t sp_;
    uint32_t bytes_;
};

} // namespace us
