// A mod's stored configuration ("mod_config/<mod id>.json"), read into its options and written back.
#include "fuzz_support.hpp"
#include "librecomp/game.hpp"
#include "librecomp/mods/manifest.hpp"

// Stores the input as fuzz_mod.json, loads it into a config whose options come from the fixed
// manifest, and dumps the result as JSON; the folder is set up once, while manifest and config
// start fresh for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        recomp::set_data_folder(fuzz::scratch_folder());
        std::filesystem::create_directories(fuzz::scratch_folder() / "mod_config");
        return fuzz::scratch_folder() / "mod_config";
    }();
    recomp::mods::ModManifest manifest;
    recomp::config::Config config;
    std::string error_param;
    const std::string text = fuzz::config_file_manifest();
    if (recomp::mods::parse_manifest(manifest, std::vector<uint8_t>(text.begin(), text.end()), error_param, config) !=
        recomp::mods::ModOpenError::Good) {
        __builtin_trap(); // the target's own manifest must open
    }
    config.set_id(manifest.mod_id);
    fuzz::write_bytes(folder / "fuzz_mod.json", data, size);
    // A backup left by an earlier input could otherwise stand in for this one, and a failure would
    // not repeat alone.
    std::filesystem::remove(folder / "fuzz_mod.json.bak");
    recomp::mods::parse_mod_config_storage(manifest.mod_id, config);
    (void)config.get_json_config().dump();
    return 0;
}
