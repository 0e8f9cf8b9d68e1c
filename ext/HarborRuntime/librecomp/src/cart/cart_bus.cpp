#include "librecomp/cart.hpp"

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "librecomp/error.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/save.hpp"
#include "solstice/messages.hpp"

namespace recomp {
namespace {

// Filled at boot before the first game thread exists, read by the game threads afterwards.
std::vector<uint8_t> g_rom;
static_assert(os_message_kind_pi == static_cast<int>(solstice::MessageKind::pi));

void post_through_os_layer(uint32_t queue, uint32_t message, bool jam, int kind) {
    solstice::post_os_message(queue, message, jam, static_cast<solstice::MessageKind>(kind));
}

std::atomic<OsMessagePoster> g_poster{post_through_os_layer};

void post_pi_completion(uint32_t queue) { g_poster.load()(queue, 0, false, os_message_kind_pi); }

void require_sram(int line) {
    if (!sram_allowed(get_save_type())) {
        show_error("Attempted to use SRAM saving with other save type");
        fatal_exit(__FILE__, line, "do_dma", 1);
    }
}

} // namespace

void set_rom(std::vector<uint8_t> image) { g_rom = std::move(image); }
std::vector<uint8_t> replace_rom(std::vector<uint8_t> image) { return std::exchange(g_rom, std::move(image)); }
std::span<const uint8_t> get_rom() { return g_rom; }
bool rom_is_loaded() { return !g_rom.empty(); }

void copy_rom_to_ram(uint8_t* rdram, uint32_t vaddr, uint32_t phys, uint64_t count) {
    const uint64_t offset = static_cast<uint64_t>(phys) - cart_rom_phys_base;
    // The image stops where the cartridge would return open-bus data; the game only ever
    // reads past it by rounding a size up, so zeros stand in for it.
    const uint64_t available = offset < g_rom.size() ? g_rom.size() - offset : 0;
    const uint64_t from_rom = count < available ? count : available;
    if (from_rom > 0) {
        copy_to_rdram(rdram, vaddr, g_rom.data() + offset, from_rom, "copy_rom_to_ram");
    }
    if (count > from_rom) {
        fill_rdram(rdram, vaddr + static_cast<uint32_t>(from_rom), 0, count - from_rom, "copy_rom_to_ram");
    }
}

void read_rom_word(uint8_t* rdram, uint32_t vaddr, uint32_t phys) { copy_rom_to_ram(rdram, vaddr, phys, 4); }

void set_os_message_poster(OsMessagePoster poster) {
    g_poster.store(poster != nullptr ? poster : post_through_os_layer);
}

void do_dma(uint8_t* rdram, uint32_t queue, uint32_t vaddr, uint32_t phys, uint32_t size, uint32_t direction) {
    if (direction != 0) {
        if (phys >= cart_rom_phys_base) {
            throw std::runtime_error("ROM DMA write unimplemented");
        }
        if (phys < cart_save_phys_base) {
            std::fprintf(stderr, "[WARN] PI DMA write to unknown region, phys address 0x%08X\n", phys);
        } else {
            require_sram(299);
            save_memory().write_from_rdram(rdram, vaddr, phys - cart_save_phys_base, size);
        }
    } else if (phys < cart_save_phys_base) {
        std::fprintf(stderr, "[WARN] PI DMA read from unknown region, phys address 0x%08X\n", phys);
    } else if (phys < cart_rom_phys_base) {
        require_sram(282);
        save_memory().read_to_rdram(rdram, vaddr, phys - cart_save_phys_base, size);
    } else {
        copy_rom_to_ram(rdram, vaddr, phys, size);
    }
    // Even a transfer to nowhere completes: a game waiting on the queue must not hang.
    post_pi_completion(queue);
}

} // namespace recomp
