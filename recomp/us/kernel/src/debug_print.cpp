// The game's formatted debug print: the console library formats, and the sink writes the text
// into a development cartridge's ring buffer when one answers with its magic word. Ordinary
// cartridges never do, so the sink returns without writing.
#include "us_kernel/routines.hpp"

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr uint32_t wrap = ram::print_device_buffer_bytes;

// One word of the device through the console's single-word cartridge read.
uint32_t read_device(const routine& r, uint32_t address) {
    recomp::StackFrame frame(r.ctx(), 8);
    store<uint32_t>(r.rdram(), frame.addr(), 0);
    r.call(os::fn::pi_read_io, address, frame.addr());
    return load<uint32_t>(r.rdram(), frame.addr());
}

void write_device(const routine& r, uint32_t address, uint32_t value) {
    recomp_context* ctx = r.ctx();
    ctx->r4 = static_cast<int32_t>(address);
    ctx->r5 = static_cast<int32_t>(value);
    recomp::run_game_hook(recomp::GameHook::pi_write_io, r.rdram(), ctx);
}

// Room for n bytes at p with the device reading at g, wrapping once at the buffer's end.
bool room_for(uint32_t p, uint32_t g, uint32_t n) {
    if (uint64_t{p} + n < wrap) {
        return p >= g || uint64_t{g} >= uint64_t{p} + n;
    }
    return uint64_t{g} + wrap >= uint64_t{p} + n && p >= g;
}

void debug_print_sink(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::debug_print_sink);
    const auto [arg, text, n] = r.args<uint32_t, uint32_t, uint32_t>();
    (void)arg;
    if (read_device(r, ram::print_device_magic) != ram::print_device_present) {
        r.ret(1);
        return;
    }
    const uint32_t g = read_device(r, ram::print_device_read_pos);
    uint32_t p = read_device(r, ram::print_device_write_pos);
    if (!room_for(p, g, n)) {
        r.ret(1);
        return;
    }
    const auto bytes = r.span<uint8_t>(text, n);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t b = bytes[i];
        if (b == 0) {
            continue;
        }
        const uint32_t word_at = ram::print_device_buffer + (p & ~3u);
        const uint32_t shift = 24 - 8 * (p & 3);
        const uint32_t word = read_device(r, word_at);
        write_device(r, word_at, (word & ~(0xFFu << shift)) | uint32_t{b} << shift);
        p++;
        if (p > wrap - 1) {
            p -= wrap;
        }
    }
    write_device(r, ram::print_device_write_pos, p);
    r.ret(1);
}

// The caller's four argument registers go to its argument area so that the variable arguments
// lie in memory after the format string.
void print_with_sink(const routine& r) {
    recomp_context* ctx = r.ctx();
    const auto sp = static_cast<uint32_t>(ctx->r29);
    const uint32_t format = static_cast<uint32_t>(ctx->r4);
    r.require(sp, 16);
    store<uint32_t>(r.rdram(), sp, format);
    store<uint32_t>(r.rdram(), sp + 4, static_cast<uint32_t>(ctx->r5));
    store<uint32_t>(r.rdram(), sp + 8, static_cast<uint32_t>(ctx->r6));
    store<uint32_t>(r.rdram(), sp + 12, static_cast<uint32_t>(ctx->r7));
    r.call(os::fn::format_output, fn::debug_print_sink.addr.vram, 0u, format, sp + 4);
}

void print_formatted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::print_formatted);
    print_with_sink(r);
}

void debug_print_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::debug_print_a);
    print_with_sink(r);
}

void debug_print_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::debug_print_b);
    print_with_sink(r);
}

// Empty in this program.
void empty_debug_routine_a(uint8_t*, recomp_context*) {}
void empty_debug_routine_b(uint8_t*, recomp_context*) {}

} // namespace

routine_table debug_print_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(empty_debug_routine_a),   US_ROUTINE(empty_debug_routine_b), US_ROUTINE(print_formatted),
        US_ROUTINE(debug_print_a),   US_ROUTINE(debug_print_b), US_ROUTINE(debug_print_sink),
    };
    return {main_segment, table};
}

} // namespace us::kernel
