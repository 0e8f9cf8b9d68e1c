// The 3D engine's memory: the bump heap that holds a scene's model data until the next reset,
// the pool of 64-byte blocks that scene objects borrow, and the engine's small stubs that other
// code reaches only by address.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "stack_top.hpp"

namespace us::scene3d {
namespace {

// Hands out engine memory in two ways and answers a few small calls. Heap requests pass through
// alloc_bump_memory to advance_bump_top, which returns the old top and moves it up; single pieces
// are not given back. Object blocks come from a stack of free addresses, which
// init_object_block_pool must fill before the first take or return. Both kinds of allocation keep
// their state in game memory words, not in C++ objects. The remaining routines look up a frame by
// its task, store the time, or return fixed values.
void alloc_bump_memory(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_bump_memory);
    const uint32_t size = r.arg<uint32_t>();
    r.ret(r.call(fn::advance_bump_top, size));
}

// The game never checks the heap's end; a scene that overruns it would write over whatever
// lies past the console's base memory, so the overrun ends the program instead.
void advance_bump_top(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_bump_top);
    const uint32_t size = r.arg<uint32_t>();
    const uint32_t top = ram::engine_heap_top(rdram);
    const uint64_t end = uint64_t{ram::engine_heap_base(rdram)} + ram::engine_heap_size(rdram);
    // Rounds the new top up to a multiple of 8: top 0x1000 with size 5 gives 0x1008. The sum is
    // done in 64 bits because a huge size would wrap in 32 bits and slip under the end check.
    const uint64_t new_top = (uint64_t{top} + size + 7) & ~uint64_t{7};
    // An allocation that ends exactly at the heap's end still fits. The check comes before the top
    // is stored, so a failing request leaves the heap unchanged.
    if (new_top > end) {
        r.fatal("0x%X bytes at 0x%08X pass the engine heap's end 0x%08llX\n", size, top,
                static_cast<unsigned long long>(end));
    }
    ram::engine_heap_top(rdram) = static_cast<uint32_t>(new_top);
    // The caller's memory starts at the old top, which is a multiple of 8 as long as the heap
    // began on one.
    r.ret(top);
}

// Puts every block's address on the free stack, whatever was lent out before, so blocks from
// before this call must no longer be in use.
void init_object_block_pool(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_object_block_pool);
    const mem_span<uint32_t> stack = r.span<uint32_t>(ram::object_block_stack, ram::object_block_count);
    for (uint32_t i = 0; i < ram::object_block_count; i++) {
        stack[i] = ram::object_blocks + ram::object_block_bytes * i;
    }
    // The top word points one slot past the last free address. Here that is the end of the array,
    // meaning full; at the array's start the stack is empty. The first take therefore yields the
    // block with the highest address.
    ram::object_block_top(rdram) = ram::object_block_stack + 4 * ram::object_block_count;
}

// Shared by take and return, so both read the top word against the same bounds.
uint32_t checked_block_top(const routine& r) {
    return checked_stack_top(r, ram::object_block_top, ram::object_block_stack, ram::object_block_count,
                             "free-block stack");
}

// Pops the most recently returned block. An empty pool gives 0 instead of ending the program, so
// callers have to handle a zero address.
void take_object_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_object_block);
    const uint32_t top = checked_block_top(r);
    if (top == ram::object_block_stack) {
        r.ret(0);
        return;
    }
    // Lowering the top is what marks the block as taken; its address stays in the slot until a
    // later return overwrites it.
    ram::object_block_top(rdram) = top - 4;
    r.ret(r.span<uint32_t>(top - 4, 1)[0].get());
}

void return_object_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_object_block);
    const uint32_t block = r.arg<uint32_t>();
    const uint32_t top = checked_block_top(r);
    // With every slot occupied, the write below would land past the end of the stack array.
    if (top == ram::object_block_stack + 4 * ram::object_block_count) {
        r.fatal("block 0x%08X returned to a full free-block stack\n", block);
    }
    // The returned block goes on top, so it is the next one to be handed out.
    r.span<uint32_t>(top, 1)[0] = block;
    ram::object_block_top(rdram) = top + 4;
}

// Compares the task with the one recorded in each of the two frame blocks, and stops at the first
// match.
void find_frame_block_of_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_frame_block_of_task);
    const uint32_t task = r.arg<uint32_t>();
    uint32_t frame = 0;
    for (; frame < 2; frame++) {
        const uint32_t offset = ram::gfx_frame_stride * frame;
        if (r.span<uint32_t>(kernel::ram::gfx_frame_0 + offset + ram::gfx_frame_task_offset, 1)[0] == task) {
            break;
        }
    }
    // The caller gets three results: the frame index in r5 (a1), the block's byte offset in r3
    // (v1), and a nonzero return value when found. Without a match the index is 2 and the offset
    // lies past both blocks, so the return value must be tested first.
    ctx->r5 = frame;
    ctx->r3 = ram::gfx_frame_stride * frame;
    r.ret(frame < 2 ? 0x10000 : 0);
}

// These bodies are empty, yet each needs its own function because the table below registers every
// one by name.
void engine_noop_1(uint8_t*, recomp_context*) {}
void engine_noop_2(uint8_t*, recomp_context*) {}
void engine_noop_3(uint8_t*, recomp_context*) {}
void engine_noop_4(uint8_t*, recomp_context*) {}
void engine_noop_5(uint8_t*, recomp_context*) {}
void debug_print_stub(uint8_t*, recomp_context*) {}

void engine_stub_minus_two(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::engine_stub_minus_two);
    r.ret(int32_t{-2});
}

void engine_stub_three(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::engine_stub_three);
    r.ret(int32_t{3});
    // Sets v1 in addition to the ordinary return value, so the caller finds 3 in one register and
    // -1 in the other.
    ctx->r3 = -1;
}

void record_time_stamp(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_time_stamp);
    const uint64_t now = r.call<uint64_t>(os::fn::osGetTime);
    // The 64-bit time is stored as two words, which belong together and must be read as a pair.
    ram::time_stamp_high(rdram) = static_cast<uint32_t>(now >> 32);
    ram::time_stamp_low(rdram) = static_cast<uint32_t>(now);
}

void debug_print_object_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::debug_print_object_byte);
    const auto o = r.arg<scene_node>();
    // Zeroed before the call, so the test after it reacts only to what was written during the
    // call.
    ram::debug_print_word(rdram) = 0;
    const uint32_t byte = o.flag_byte_2b();
    r.call(fn::debug_print_stub, o.addr(), byte);
    if (ram::debug_print_word(rdram) != 0) {
        r.call(fn::debug_print_stub, o.addr(), byte);
    }
}

} // namespace

// Routines not listed here have no entry for game code to call, so a new one must be added to this
// table.
routine_table engine_memory_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_frame_block_of_task), US_ROUTINE(init_object_block_pool),
        US_ROUTINE(take_object_block),        US_ROUTINE(return_object_block),
        US_ROUTINE(engine_noop_1),            US_ROUTINE(engine_noop_2),
        US_ROUTINE(engine_stub_minus_two),    US_ROUTINE(engine_noop_3),
        US_ROUTINE(engine_noop_4),            US_ROUTINE(record_time_stamp),
        US_ROUTINE(engine_noop_5),            US_ROUTINE(engine_stub_three),
        US_ROUTINE(debug_print_stub),         US_ROUTINE(debug_print_object_byte),
        US_ROUTINE(alloc_bump_memory),        US_ROUTINE(advance_bump_top),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
