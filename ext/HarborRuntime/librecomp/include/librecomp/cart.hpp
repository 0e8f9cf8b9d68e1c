#pragma once
// The cartridge bus: the ROM image in host memory and the peripheral-interface transfers
// between it (or the cartridge's save memory) and game memory. Transfers complete on the
// calling thread; the completion message only tells the game so.
#include <cstdint>
#include <span>
#include <vector>

namespace recomp {

constexpr uint32_t cart_save_phys_base = 0x08000000u;
constexpr uint32_t cart_rom_phys_base = 0x10000000u;

// Takes over the image (big-endian bytes, ROM offset 0 at physical 0x10000000).
void set_rom(std::vector<uint8_t> image);
// The same, handing back the image it replaces: its bytes stay where they were, so a view of
// them taken before stays good while the returned image lives.
std::vector<uint8_t> replace_rom(std::vector<uint8_t> image);
std::span<const uint8_t> get_rom();
bool rom_is_loaded();

// Bytes past the end of the image read as zero.
void copy_rom_to_ram(uint8_t* rdram, uint32_t vaddr, uint32_t phys, uint64_t count);
void read_rom_word(uint8_t* rdram, uint32_t vaddr, uint32_t phys);

// The OS layer's message kind of a cartridge transfer (solstice::MessageKind::pi).
constexpr int os_message_kind_pi = 5;

// Posts a transfer's completion message to a game message queue. The OS layer's own poster
// serves unless another is installed (tests record the messages); null restores it.
using OsMessagePoster = void (*)(uint32_t queue, uint32_t message, bool jam, int kind);
void set_os_message_poster(OsMessagePoster poster);

// direction 0 reads into game memory, anything else writes from it.
void do_dma(uint8_t* rdram, uint32_t queue, uint32_t vaddr, uint32_t phys, uint32_t size, uint32_t direction);

} // namespace recomp
