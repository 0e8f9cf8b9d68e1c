// A mod's "mod.json", then its configuration written as the next save would write it.
#include "fuzz_support.hpp"
#include "librecomp/mods/manifest.hpp"

// Parses the input as a manifest and, if it opens, gives each option in its schema its default
// value and dumps the configuration as JSON; a rejected manifest ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    recomp::mods::ModManifest manifest;
    recomp::config::Config config;
    std::string error_param;
    const std::vector<uint8_t> text(data, data + size);
    if (recomp::mods::parse_manifest(manifest, text, error_param, config) != recomp::mods::ModOpenError::Good) {
        return 0;
    }
    config.set_id(manifest.mod_id);
    for (const recomp::config::ConfigOption& option : config.get_config_schema().options) {
        config.set_option_value(option.id, config.get_default_value(option.id));
    }
    // Runs after the loop, once the options hold their values.
    config.update_all_option_dependents();
    (void)config.get_json_config().dump();
    return 0;
}
