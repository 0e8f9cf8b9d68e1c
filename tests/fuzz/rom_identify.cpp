// A ROM image the user names: its byte order recognised, identified as the registered game by
// name and hash, and stored in the data folder.
#include "fuzz_support.hpp"
#include "librecomp/game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        recomp::set_data_folder(fuzz::scratch_folder());
        std::vector<uint8_t> image = fuzz::identified_rom();
        recomp::GameEntry game;
        game.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
        game.internal_name = "VELMORA FUZZ";
        game.display_name = "Velmora (fuzz)";
        game.game_id = "fuzz";
        recomp::register_game(game);
        return true;
    }();
    (void)registered;
    const std::filesystem::path file = fuzz::scratch_folder() / "user.z64";
    fuzz::write_bytes(file, data, size);
    (void)recomp::select_rom(file, "fuzz");
    std::vector<uint8_t> image(data, data + size);
    const recomp::RomByteOrder order = recomp::detect_rom_byte_order(image);
    (void)recomp::rom_image_hash(image, order);
    return 0;
}
