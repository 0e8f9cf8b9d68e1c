// A save file of each save type, loaded as at boot and read into emulated memory.
#include "fuzz_support.hpp"
#include "librecomp/save.hpp"
#include "support/emulated_memory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t* rdram = support::shared_rdram();
    if (size == 0) {
        return 0;
    }
    const recomp::SaveType types[] = {recomp::SaveType::eeprom_4k, recomp::SaveType::eeprom_16k,
                                      recomp::SaveType::sram, recomp::SaveType::flash, recomp::SaveType::all};
    const recomp::SaveType type = types[data[0] % std::size(types)];
    const std::filesystem::path file = fuzz::scratch_folder() / "saves" / "game.bin";
    // A file of the wrong size is moved aside: each run starts from an empty folder.
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
    fuzz::write_bytes(file, data + 1, size - 1);
    recomp::SaveMemory save(std::chrono::milliseconds(0));
    save.init(file, type);
    save.read_to_rdram(rdram, 0x80100000, 0, save.size());
    save.stop();
    return 0;
}
