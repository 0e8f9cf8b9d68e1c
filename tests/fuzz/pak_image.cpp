// A controller pak image file, loaded for a port and read block by block into emulated memory.
#include "fuzz_support.hpp"
#include "shell/pak_images.hpp"
#include "support/emulated_memory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t* rdram = support::shared_rdram();
    const std::filesystem::path folder = fuzz::scratch_folder() / "paks";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fuzz::write_bytes(folder / "controllerpak_p1.mpk", data, size);
    vlm::PakImages paks(1, [] { return std::string(); });
    paks.set_folder(folder);
    (void)paks.status(0);
    for (uint32_t block = 0; block < vlm::pak_block_count; block += 97) {
        (void)paks.read_block(rdram, 0, block, 0x80100000);
    }
    return 0;
}
