/*
 * Bounds printed text with a two-word cursor kept in emulated memory. `print_into_buffer` spills
 * the register arguments to the stack and works out the room, `buffer_print` sets up the cursor
 * and calls the core, and the core calls `buffer_print_sink` back for each piece with the cursor's
 * address. The sink moves the first word on, so once the core returns that word says where the
 * terminating zero goes.
 */
#include "consolelib/buffer_print.hpp"

#include <vector>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"

namespace consolelib {
namespace {

uint32_t cursor_word(const uint8_t* rdram, uint32_t at) {
    if (!recomp::rdram_range_ok(at, 4)) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "buffer_print_sink: the cursor at 0x%08X is outside emulated memory\n", at);
    }
    return recomp::load_u32(rdram, at);
}

} // namespace

void buffer_print_sink(uint8_t* rdram, recomp_context* ctx) {
    const auto [cursor, text, count] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const uint32_t next = cursor_word(rdram, cursor);
    const uint32_t end = cursor_word(rdram, cursor + 4);
    // A cursor at or past its end gives room 0 and the piece is dropped. The cursor's address is
    // returned even then, since a 0 would make the core stop and report -1.
    const uint32_t room = end > next ? end - next : 0;
    const uint32_t n = count < room ? count : room;
    if (n != 0) {
        // Going through host memory means the whole piece is read before anything is written, so
        // text overlapping the destination is copied intact.
        std::vector<uint8_t> piece(n);
        recomp::copy_from_rdram(rdram, piece.data(), text, n, "buffer_print_sink");
        recomp::copy_to_rdram(rdram, next, piece.data(), n, "buffer_print_sink");
    }
    recomp::store_u32(rdram, cursor, next + n);
    recomp::write_result(ctx, cursor);
}

int32_t buffer_print(uint8_t* rdram, recomp_context* ctx, recomp::fn_addr core, recomp::fn_addr sink, uint32_t buffer,
                     uint32_t capacity, uint32_t format, uint32_t args) {
    if (capacity == 0) {
        return 0;
    }
    if (!recomp::rdram_range_ok(buffer, capacity)) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "buffer_print: the buffer at 0x%08X (%u bytes) is outside emulated memory\n", buffer,
                                 capacity);
    }
    recomp::StackFrame frame(ctx, 8);
    // The last byte is kept for the terminating zero.
    recomp::store_u32(rdram, frame.addr(0), buffer);
    // With 16 bytes at 0x80001000 the end is 0x8000100F: 15 characters fit, and the zero lands on
    // that last byte at the latest.
    recomp::store_u32(rdram, frame.addr(4), buffer + capacity - 1);
    const auto written = recomp::call<int32_t>(rdram, ctx, core, sink.vram, frame.addr(), format, args);
    // For empty output the core never calls the sink, so the cursor still holds `buffer` and the
    // zero goes to its first byte.
    recomp::store_u8(rdram, recomp::load_u32(rdram, frame.addr(0)), 0);
    return written;
}

void print_into_buffer(uint8_t* rdram, recomp_context* ctx, recomp::fn_addr core, recomp::fn_addr sink) {
    const auto buffer = static_cast<uint32_t>(ctx->r4);
    const auto format = static_cast<uint32_t>(ctx->r5);
    const auto sp = static_cast<uint32_t>(ctx->r29);
    if (!recomp::rdram_range_ok(sp + 8, 8)) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "print_into_buffer: the stack at 0x%08X is outside emulated memory\n", sp);
    }
    if (!recomp::rdram_range_ok(buffer, 1)) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "print_into_buffer: the buffer at 0x%08X is outside emulated memory\n", buffer);
    }
    // The caller's stack arguments start at sp + 16, so with a2 and a3 stored here the core can
    // walk one unbroken list from sp + 8.
    recomp::store_u32(rdram, sp + 8, static_cast<uint32_t>(ctx->r6));
    recomp::store_u32(rdram, sp + 12, static_cast<uint32_t>(ctx->r7));
    const uint32_t room = recomp::rdram_rw_end_vaddr - buffer;
    recomp::write_result(ctx, buffer_print(rdram, ctx, core, sink, buffer, room, format, sp + 8));
}

} // namespace consolelib
