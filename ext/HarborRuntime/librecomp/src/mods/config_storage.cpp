// The storage side of Config: the JSON document of a configuration, its file with a temporary
// and a backup copy, and the check that a stored file belongs to a given mod.
#include "librecomp/mods/config.hpp"

#include <optional>

#include "json_file.hpp"
#include "librecomp/game.hpp"
#include "librecomp/version.hpp"
#include "numbers.hpp"

namespace recomp::config {

using nlohmann::json;

// A mod's configuration lives in the "mod_config" folder under the data folder, any other directly
// in the data folder. Saving and loading both build their path from here, so the two can't drift
// apart.
std::filesystem::path Config::get_config_folder() const {
    std::filesystem::path root = recomp::get_data_folder();
    return is_mod_config_ ? root / "mod_config" : root;
}

// Never fails: a member of the wrong JSON type, including the null that load_config passes for a
// missing one, yields the option's default. A Number holding "5" as a string therefore loads as
// its default, not as 5.
ConfigValueVariant Config::parse_option_value(const json& member, const ConfigOption& option) const {
    switch (option.type) {
    case ConfigOptionType::Enum: {
        const auto& e = std::get<ConfigOptionEnum>(option.variant);
        if (member.is_string()) {
            // Enums are stored by key rather than by number, so a file stays readable when an
            // option's numeric value changes. A key the schema no longer has falls through to the
            // default.
            auto it = e.find_option_by_key(member.get<std::string>());
            if (it != e.options.end()) {
                return it->value;
            }
        }
        return e.default_value;
    }
    case ConfigOptionType::Number: {
        const auto& n = std::get<ConfigOptionNumber>(option.variant);
        return member.is_number() ? member.get<double>() : n.default_value;
    }
    case ConfigOptionType::String: {
        const auto& s = std::get<ConfigOptionString>(option.variant);
        return member.is_string() ? member.get<std::string>() : s.default_value;
    }
    case ConfigOptionType::Bool: {
        const auto& b = std::get<ConfigOptionBool>(option.variant);
        return member.is_boolean() ? member.get<bool>() : b.default_value;
    }
    default:
        return std::monostate{};
    }
}

json Config::get_values_json() const {
    json values = json::object();
    for (const ConfigOption& option : schema_.options) {
        ConfigValueVariant value = get_option_value(option.id);
        auto serializer = value_serializers_.find(option.id);
        // A custom serializer replaces the type-based writing below and gets the value whatever
        // type it holds. Its output must be readable by the parser registered for the same id, or
        // by parse_option_value if there is none.
        if (serializer != value_serializers_.end()) {
            values[option.id] = serializer->second(value);
            continue;
        }
        // Options may share an id (the later one owns the value): a value of another option's
        // type is that option's to write, so this one writes nothing.
        switch (option.type) {
        case ConfigOptionType::Enum: {
            const auto* e = std::get_if<ConfigOptionEnum>(&option.variant);
            const auto* v = std::get_if<uint32_t>(&value);
            if (e != nullptr && v != nullptr) {
                // A value matching no option is left out of the document, so the next load gives
                // the default.
                if (auto it = e->find_option_by_value(*v); it != e->options.end()) {
                    values[option.id] = it->key;
                }
            }
            break;
        }
        case ConfigOptionType::Number: {
            const auto* n = std::get_if<ConfigOptionNumber>(&option.variant);
            const auto* v = std::get_if<double>(&value);
            if (n == nullptr || v == nullptr) {
                break;
            }
            // With precision 0, a value of 3e9 is written as 2147483647. The inner call turns the
            // default into an integer first, and a default that is itself NaN becomes 0.
            if (n->precision == 0) {
                // Whole numbers saturate at the 32-bit bounds; NaN falls back to the default.
                values[option.id] = recomp::mods::saturate_to_i32(*v, recomp::mods::saturate_to_i32(n->default_value, 0));
            } else {
                values[option.id] = *v;
            }
            break;
        }
        case ConfigOptionType::String:
            if (const auto* v = std::get_if<std::string>(&value)) {
                values[option.id] = *v;
            }
            break;
        case ConfigOptionType::Bool:
            if (const auto* v = std::get_if<bool>(&value)) {
                values[option.id] = *v;
            }
            break;
        default: break;
        }
    }
    return values;
}

json Config::get_json_config() const {
    if (!is_mod_config_) {
        return get_values_json();
    }
    return {
        {"mod_id", id_},
        {"mod_version", mod_version_},
        {"recomp_version", recomp::get_project_version().to_string()},
        {"storage", get_values_json()},
    };
}

// Gives a null document when a mod's file has no "storage" member or isn't an object; load_config
// then treats every option as missing.
json Config::get_storage_json(const json& document) const {
    if (!is_mod_config_) {
        return document;
    }
    auto storage = document.is_object() ? document.find("storage") : document.end();
    return storage == document.end() ? json() : *storage;
}

// The save callback runs whether or not the write succeeded; only the returned result tells the
// two apart.
vlm::FileWriteResult Config::save_config_json(const json& document) {
    vlm::FileWriteResult written = recomp::mods::write_json_file(get_config_folder() / file_name_, document);
    if (on_save_) {
        on_save_();
    }
    return written;
}

bool Config::save_config() {
    // Pending values must be applied before get_json_config builds the document, which would
    // otherwise hold the values from before the edits.
    if (requires_confirmation_) {
        for (const ConfigOption& option : schema_.options) {
            apply_pending_value(option.id);
        }
        modified_options_.clear();
    }
    return save_config_json(get_json_config()).ok;
}

bool Config::load_config(const ConfigValidator& validator) {
    std::optional<json> document = recomp::mods::read_json_file_or_backup(get_config_folder() / file_name_);
    if (!document) {
        // Pending edits are reverted first because save_config applies them when confirmation is
        // required, and they would end up in the new file. This path skips the load callback.
        revert_temp_config();
        if (!is_mod_config_) {
            save_config(); // the defaults become the file
        }
        update_all_option_dependents();
        option_updates_.clear();
        loaded_ = true;
        return true;
    }
    // A rejected document returns before any value is changed or loaded_ is set.
    if (validator && !validator(*document)) {
        return false;
    }
    json source = get_storage_json(*document);
    for (size_t i = 0; i < schema_.options.size(); ++i) {
        const ConfigOption& option = schema_.options[i];
        // Custom parsers also receive null for a missing member, so they must accept it.
        json member = source.is_object() && source.contains(option.id) ? source[option.id] : json();
        auto parser = value_parsers_.find(option.id);
        ConfigValueVariant value = parser != value_parsers_.end() ? parser->second(member) : parse_option_value(member, option);
        values_[option.id] = value;
        if (requires_confirmation_) {
            // The pending copy follows the loaded value; a stale one would overwrite it at the
            // next save_config.
            temp_values_[option.id] = value;
        }
        notify(i, value, value, ConfigValueChangeType::Load);
    }
    // Runs after the loop so that dependents are worked out with every option's value in place.
    update_all_option_dependents();
    option_updates_.clear();
    loaded_ = true;
    if (on_load_) {
        on_load_();
    }
    return true;
}

} // namespace recomp::config

namespace recomp::mods {

// Returns true without running the check when no document could be read. The stored versions
// aren't compared, so a file saved under another mod version is accepted.
bool parse_mod_config_storage(const std::string& mod_id, recomp::config::Config& config) {
    return config.load_config([mod_id](const nlohmann::json& document) {
        if (!document.is_object()) {
            return false;
        }
        auto id = document.find("mod_id");
        auto storage = document.find("storage");
        // The is_string test must precede get_ref, which throws on a value of another type.
        return id != document.end() && id->is_string() && id->get_ref<const std::string&>() == mod_id &&
               storage != document.end() && storage->is_object();
    });
}

} // namespace recomp::mods
