/*
 * Holds the runtime's fatal exits for a bad switch index and a break, and emulates reads and
 * writes of the status register.
 */
#include "librecomp/mips.hpp"

#include <cstddef>

#include "librecomp/error.hpp"

namespace recomp {
namespace {

constexpr uint32_t status_fr = 0x04000000u;

} // namespace

void switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    terminate_printf(1, FatalStream::standard_output, "Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n",
                     func, vram, jtbl);
}

void do_break(uint32_t vram) {
    terminate_printf(1, FatalStream::standard_output, "Encountered break at original vram 0x%08X\n", vram);
}

void cop0_status_write(recomp_context* ctx, gpr value) {
    const uint32_t new_status = static_cast<uint32_t>(value);
    // Only bits that differ count, so writing the current value back does nothing.
    const uint32_t changed = new_status ^ ctx->status_reg;
    if (changed & status_fr) {
        const bool fr = (new_status & status_fr) != 0;
        // f_odd is a pointer into this very context, so a context copied byte for byte would still
        // point into the one it was copied from.
        ctx->f_odd = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(ctx) + odd_float_offset(fr));
        ctx->mips3_float_mode = fr ? 1 : 0;
    }
    if (changed & ~status_fr) {
        terminate_printf(1, FatalStream::standard_output, "Unhandled status register bits changed: 0x%08X\n",
                         changed & ~status_fr);
    }
    ctx->status_reg = new_status;
}

// mfc0 sign-extends like every 32-bit load.
gpr cop0_status_read(recomp_context* ctx) { return sext64(ctx->status_reg); }

} // namespace recomp
