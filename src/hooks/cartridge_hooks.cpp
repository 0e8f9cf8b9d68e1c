// Replacements of the console routines that touch the cartridge bus or the clock.
#include "hooks/hooks.hpp"

#include "byte_io/byte_reader.hpp"
#include "hooks/hook_support.hpp"

#include "librecomp/cart.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "net/session.hpp"
#include "solstice/clock.hpp"

namespace vlm {

// A release with 0 in a column keeps its own routine, as the first release does for patch_vi_mode.
const std::array<NativeReplacement, 4> native_replacements = {{
    {pi_read_io, {0x800587D0, 0x80058F80, 0x80058FA0}},
    {get_count_patched, {0x8005D670, 0x8005DE20, 0x8005DE40}},
    {osGetMemSize_recomp, {0x800619F0, 0x80062270, 0x80062290}},
    {patch_vi_mode, {0, 0x8000164C, 0x8000164C}},
}};

void pi_read_io(uint8_t* rdram, recomp_context* ctx) {
    // Dropping the top three bits makes the cached, uncached and physical forms of an address
    // compare alike: 0xB0000040 becomes 0x10000040.
    const uint32_t address = static_cast<uint32_t>(ctx->r4) & 0x1FFFFFFFu;
    const auto destination = static_cast<uint32_t>(ctx->r5);
    hook_support::require_range(destination, 4, "pi_read_io", "the destination word");
    // An address below the cartridge base leaves this zero, which is still stored and reported as
    // success.
    uint32_t word = 0;
    if (address >= recomp::cart_rom_phys_base) {
        // A word past the image's end reads as zero.
        vlm::ByteReader rom(recomp::get_rom());
        rom.seek(address - recomp::cart_rom_phys_base);
        word = rom.u32_be();
    }
    recomp::store_u32(rdram, destination, word);
    ctx->r2 = 0;
}

void pi_write_io_stub(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// A status of zero has no busy or error bit set, so the bus looks idle at every poll.
void pi_status_stub(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// The session's count wins when it supplies one; otherwise the host's counter answers.
void get_count_patched(uint8_t*, recomp_context* ctx) {
    uint32_t count;
    if (!net::get_deterministic_count(count)) {
        count = solstice::osGetCount();
    }
    ctx->r2 = count;
}

void osGetMemSize_recomp(uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(0x00800000); }

} // namespace vlm
