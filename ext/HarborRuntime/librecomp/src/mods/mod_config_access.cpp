// Each mod's configuration values, read and changed by the runtime while the save thread may be
// copying them.
#include "librecomp/mods/mod_context.hpp"

namespace recomp::mods {

using recomp::config::Config;
using recomp::config::ConfigSchema;
using recomp::config::ConfigValueVariant;

// The copy is made under the lock, so the caller can read it at leisure while values go on
// changing. An unknown id gives nullopt.
std::optional<Config> ModContext::get_mod_config(const std::string& mod_id) const {
    const ModEntry* mod = find_mod(mod_id);
    if (mod == nullptr) {
        return std::nullopt;
    }
    std::lock_guard lock(config_mutex);
    return mod->config;
}

// An unknown id gives the shared empty schema, so there is an object to refer to in either case.
// For a known id the reference points into the mod's entry and lasts no longer than that entry.
const ConfigSchema& ModContext::get_mod_config_options(const std::string& mod_id) const {
    const ModEntry* mod = find_mod(mod_id);
    return mod != nullptr ? mod->config.get_config_schema() : empty_config_schema;
}

ConfigValueVariant ModContext::get_mod_config_value(size_t index, const std::string& option_id) const {
    if (index >= opened_mods.size()) {
        return std::monostate{};
    }
    std::lock_guard lock(config_mutex);
    return opened_mods[index].config.get_option_value(option_id);
}

// Takes no lock itself, because the overload by index locks config_mutex.
ConfigValueVariant ModContext::get_mod_config_value(const std::string& mod_id, const std::string& option_id) const {
    auto it = mod_index_by_id.find(mod_id);
    return it == mod_index_by_id.end() ? ConfigValueVariant{} : get_mod_config_value(it->second, option_id);
}

// An index out of range is ignored and queues no save.
void ModContext::set_mod_config_value(size_t index, const std::string& option_id, const ConfigValueVariant& value) {
    if (index >= opened_mods.size()) {
        return;
    }
    ModEntry& mod = opened_mods[index];
    {
        std::lock_guard lock(config_mutex);
        mod.config.set_option_value(option_id, value);
    }
    // Queued after the block has released config_mutex. The message carries the mod's id, not the
    // new value.
    queue_save(ModConfigQueueSaveMod{mod.manifest.mod_id});
}

void ModContext::set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                                      const ConfigValueVariant& value) {
    auto it = mod_index_by_id.find(mod_id);
    if (it != mod_index_by_id.end()) {
        set_mod_config_value(it->second, option_id, value);
    }
}

} // namespace recomp::mods
