// Mod hooks: one slot per hooked place, each thread with its own stack of saved contexts so the
// return getters read the innermost hooked function's result on their own thread.
#include <cstdio>
#include <cstring>
#include <vector>

#include "callback_order.hpp"
#include "librecomp/error.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/mods/context_copy.hpp"
#include "librecomp/mods/mod_hooks.hpp"
#include "librecomp/sections.hpp"

namespace recomp::mods {
namespace {

// Runs the mod callbacks attached to a hooked function and lets them read that function's result.
// run_hook pushes the current context on the thread's stack, calls the slot's callbacks and pops
// it; the return getters read the top entry meanwhile. The table must be sized before callbacks
// are added or slots marked, and ordering uses the at_return mark, so marking comes before
// order_hook_callbacks.
struct HookSlot {
    std::vector<ModCallback> callbacks;
    bool at_return = false;
};

std::vector<HookSlot>& hook_table() {
    static std::vector<HookSlot> table;
    return table;
}

// The bottom entry is all zero and never popped: getters outside any hook read zeros.
class HookContextStack {
public:
    HookContextStack() : entries_(1) { std::memset(entries_.data(), 0, sizeof(recomp_context)); }
    void push(const recomp_context& ctx) { entries_.push_back(ctx); }
    void pop() { entries_.pop_back(); }
    // The reference is good only until the next push, which may move the entries.
    const recomp_context& top() const { return entries_.back(); }

private:
    std::vector<recomp_context> entries_;
};

HookContextStack& hook_context_stack() {
    thread_local HookContextStack stack;
    return stack;
}

const recomp_context& saved_result() { return hook_context_stack().top(); }

// The cast to T cuts the register to the type's width, and the widening then follows T's sign. A
// saved low byte of 0xFF reads as -1 with int8_t and as 255 with uint8_t.
template <typename T>
void return_v0(uint8_t*, recomp_context* ctx) {
    ctx->r2 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<T>(saved_result().r2)));
}

// A 64-bit result is split over two registers, r2 and r3, and each 32-bit half is sign-extended on
// its own.
void return_64(uint8_t*, recomp_context* ctx) {
    const recomp_context& saved = saved_result();
    ctx->r2 = sext64(static_cast<uint32_t>(saved.r2));
    ctx->r3 = sext64(static_cast<uint32_t>(saved.r3));
}

// Copies just the low 32 bits, leaving the rest of f0 as it was.
void return_float(uint8_t*, recomp_context* ctx) { ctx->f0.u32l = saved_result().f0.u32l; }
void return_double(uint8_t*, recomp_context* ctx) { ctx->f0.u64 = saved_result().f0.u64; }

} // namespace

void run_hook(uint8_t* rdram, recomp_context* ctx, uint64_t hook_slot) {
    const std::vector<HookSlot>& table = hook_table();
    if (hook_slot >= table.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n",
                    static_cast<size_t>(hook_slot), table.size());
        std::fflush(stdout);
        show_error("Encountered an error with loaded mods: hook slot out of bounds");
        fatal_exit(__FILE__, __LINE__, "run_hook", 1);
    }
    HookContextStack& stack = hook_context_stack();
    // Pushed before the first callback so that the getters see the context as it stood when the
    // hook was reached.
    stack.push(*ctx);
    for (const ModCallback& callback : table[hook_slot].callbacks) {
        callback.function(rdram, ctx);
        // Undoes the callback's register changes, including a getter's write to r2. top() is asked
        // for again each time because a callback may reach another hook, whose push can move the
        // entries; its matching pop brings this context back to the top.
        copy_context(*ctx, stack.top());
    }
    stack.pop();
}

void resize_hook_table(size_t count) { hook_table().resize(count); }

void add_hook_callback(size_t hook_slot, size_t mod_index, recomp_func_t* function) {
    hook_table()[hook_slot].callbacks.push_back({mod_index, function});
}

void mark_hook_slot_at_return(size_t hook_slot, bool at_return) { hook_table()[hook_slot].at_return = at_return; }

void order_hook_callbacks(const ModContext& context) {
    for (HookSlot& slot : hook_table()) {
        order_callbacks(slot.callbacks, context, slot.at_return);
    }
}

void clear_hook_callbacks() { hook_table().clear(); }

void register_hook_return_exports() {
    add_base_export("recomphook_get_return_s32", return_v0<int32_t>);
    // Unsigned and pointer results also use int32_t, because 32-bit values are kept sign-extended
    // in 64-bit registers whatever their type.
    add_base_export("recomphook_get_return_u32", return_v0<int32_t>);
    add_base_export("recomphook_get_return_ptr", return_v0<int32_t>);
    add_base_export("recomphook_get_return_s16", return_v0<int16_t>);
    add_base_export("recomphook_get_return_u16", return_v0<uint16_t>);
    add_base_export("recomphook_get_return_s8", return_v0<int8_t>);
    add_base_export("recomphook_get_return_u8", return_v0<uint8_t>);
    add_base_export("recomphook_get_return_s64", return_64);
    add_base_export("recomphook_get_return_u64", return_64);
    add_base_export("recomphook_get_return_float", return_float);
    add_base_export("recomphook_get_return_double", return_double);
}

} // namespace recomp::mods
