// A mod archive (zip) held in memory: opened as the mod list opens one, then every file the
// mod system reads taken out of it.
#include <chrono>

#include "fuzz_support.hpp"
#include "librecomp/game.hpp"
#include "librecomp/mods/mod_context.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static recomp::mods::ModContext& context = [] () -> recomp::mods::ModContext& {
        recomp::set_data_folder(fuzz::scratch_folder());
        std::filesystem::create_directories(fuzz::scratch_folder() / "mod_config");
        // Never written during the run: nothing waits a day without a change.
        static recomp::mods::ModContext c(std::chrono::hours(24));
        c.register_mod_game("velmora");
        c.set_mods_json_path(fuzz::scratch_folder() / "mods.json");
        c.set_mod_config_folder(fuzz::scratch_folder() / "mod_config");
        return c;
    }();
    recomp::mods::ModOpenError error = recomp::mods::ModOpenError::Good;
    recomp::mods::ZipModFileHandle handle(data, size, error);
    if (error == recomp::mods::ModOpenError::Good) {
        for (const char* name : {"mod.json", "thumb.png", "thumb.dds", "patch.bps", "mod_binary.bin", "mod_syms.bin",
                                 "a/b/../c", ""}) {
            bool exists = false;
            (void)handle.read_file(name, exists);
            (void)handle.file_exists(name);
        }
    }
    std::string error_param;
    if (context.open_mod_from_memory(data, size, error_param, {}, true) == recomp::mods::ModOpenError::Good) {
        (void)context.get_all_mod_details("velmora");
    }
    context.close_mods();
    return 0;
}
