// A controller pak image, served for a port and read block by block into emulated memory. The
// bytes are served from memory: what the file adds (its size decides) has its own tests.
#include "fuzz_support.hpp"
#include "shell/pak_images.hpp"
#include "support/emulated_memory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t* rdram = support::shared_rdram();
    vlm::PakImages paks(1, [] { return std::string(); });
    paks.serve_from_memory(0, std::span<const uint8_t>(data, size));
    (void)paks.status(0);
    for (uint32_t block = 0; block < vlm::pak_block_count; block += 97) {
        (void)paks.read_block(rdram, 0, block, 0x80100000);
    }
    return 0;
}
