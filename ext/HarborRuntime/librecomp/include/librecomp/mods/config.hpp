#pragma once
// One configuration: typed options in a fixed order, their values, rules by which one option's
// value disables or hides others, and a record of changes for a settings front end. Every
// opened mod owns one, in the mod form (no confirmation step, stored in the mod_config folder).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "atomic_files/atomic_file.hpp"

namespace recomp::config {

enum class ConfigOptionType : int32_t {
    None = 0,
    Enum = 1,
    Number = 2,
    String = 3,
    Bool = 4,
};

enum class ConfigValueChangeType {
    Load = 0,      // read from storage
    Temporary = 1, // a pending value changed, or was reset to the applied one
    Permanent = 2, // an applied value changed
};

enum class ConfigOptionUpdateType {
    Disabled = 0,
    Hidden = 1,
    Note = 2,
    EnumDisabled = 3,
    Value = 4,
    Description = 5,
};

struct ConfigOptionEnumOption {
    uint32_t value = 0;
    std::string key;  // written to files; matched without regard to ASCII letter case
    std::string name; // display text
};

struct ConfigOptionEnum {
    std::vector<ConfigOptionEnumOption> options;
    uint32_t default_value = 0;

    std::vector<ConfigOptionEnumOption>::const_iterator find_option_by_key(const std::string& key) const;
    std::vector<ConfigOptionEnumOption>::const_iterator find_option_by_value(uint32_t value) const;
    bool can_add_option(const std::string& key, uint32_t value) const;
};

// min, max, step and percent are for a front end; nothing here clamps or rounds by them.
struct ConfigOptionNumber {
    double min = 0;
    double max = 0;
    double step = 0;
    int32_t precision = 0; // 0: stored as a whole number
    bool percent = false;
    double default_value = 0;
};

struct ConfigOptionString {
    std::string default_value;
};

struct ConfigOptionBool {
    bool default_value = false;
};

using ConfigOptionVariant = std::variant<ConfigOptionEnum, ConfigOptionNumber, ConfigOptionString, ConfigOptionBool>;

struct ConfigOption {
    std::string id;
    std::string name;
    std::string description;
    bool hidden = false; // always hidden, apart from any rule
    ConfigOptionType type = ConfigOptionType::None;
    ConfigOptionVariant variant; // must hold the alternative that `type` names
};

// Values compare by alternative first: the u32 1 never equals the double 1.0, and NaN equals
// nothing.
using ConfigValueVariant = std::variant<std::monostate, uint32_t, double, std::string, bool>;

using ConfigValueList = std::vector<ConfigValueVariant>;

// One kind of rule (disabling or hiding): which options follow which source, and at which
// source values they are switched on.
struct ConfigOptionDependency {
    std::unordered_map<size_t, std::unordered_set<size_t>> dependents;
    std::unordered_map<size_t, ConfigValueList> dependency_values;

    void add_option_dependency(size_t dependent_index, size_t source_index, const ConfigValueList& values);
    std::unordered_map<size_t, bool> update_option_dependency(size_t source_index,
                                                               const ConfigValueVariant& source_value) const;
};

struct ConfigSchema {
    std::vector<ConfigOption> options;
    std::unordered_map<std::string, size_t> options_by_id;
    ConfigOptionDependency disable_dependencies;
    ConfigOptionDependency hidden_dependencies;
};

struct ConfigOptionUpdate {
    size_t option_index = 0;
    std::vector<ConfigOptionUpdateType> updates;
};

using ConfigChangeCallback =
    std::function<void(ConfigValueVariant new_value, ConfigValueVariant old_value, ConfigValueChangeType change)>;
using ConfigValueParser = std::function<ConfigValueVariant(const nlohmann::json& member)>;
using ConfigValueSerializer = std::function<nlohmann::json(const ConfigValueVariant& value)>;
using ConfigValidator = std::function<bool(const nlohmann::json& document)>;

// Reads "true", "on", "yes" as true; anything else (the empty text included) is false.
bool is_true_word(const std::string& text);

class Config {
public:
    // The mod form: "Mod Config", no id until set_id, no confirmation step.
    Config();
    Config(std::string name, std::string id, bool requires_confirmation);

    void set_id(const std::string& id);
    void set_mod_version(const std::string& text);

    void add_option(const ConfigOption& option);
    void add_enum_option(const std::string& id, const std::string& name, const std::string& description,
                         const std::vector<ConfigOptionEnumOption>& choices, uint32_t default_value,
                         bool hidden = false);
    void add_number_option(const std::string& id, const std::string& name, const std::string& description,
                           double min, double max, double step, int32_t precision, bool percent,
                           double default_value, bool hidden = false);
    void add_percent_number_option(const std::string& id, const std::string& name,
                                   const std::string& description, double default_value, bool hidden = false);
    void add_string_option(const std::string& id, const std::string& name, const std::string& description,
                           const std::string& default_value, bool hidden = false);
    void add_bool_option(const std::string& id, const std::string& name, const std::string& description,
                         bool default_value, bool hidden = false);
    void add_option_disabled_dependency(const ConfigOption& dependent, const ConfigOption& source,
                                        const ConfigValueList& values);
    void add_option_hidden_dependency(const ConfigOption& dependent, const ConfigOption& source,
                                      const ConfigValueList& values);

    const ConfigSchema& get_config_schema() const { return schema_; }
    const ConfigOption& get_option(size_t index) const; // throws std::out_of_range
    const ConfigOption& get_option(const std::string& id) const; // throws std::out_of_range
    bool has_option(const std::string& id) const;
    ConfigValueVariant get_default_value(const std::string& id) const;
    ConfigValueVariant get_option_value(const std::string& id) const;
    ConfigValueVariant get_temp_option_value(const std::string& id) const;
    const std::unordered_map<std::string, ConfigValueVariant>& get_values() const { return values_; }
    bool is_option_hidden(size_t index) const;
    bool is_option_disabled(size_t index) const { return disabled_options_.count(index) != 0; }
    bool is_enum_option_disabled(size_t index, uint32_t value) const;
    bool has_modified_options() const { return !modified_options_.empty(); }
    std::string get_option_note(size_t index) const;
    const std::vector<ConfigOptionUpdate>& get_option_updates() const { return option_updates_; }

    const std::string& get_name() const { return name_; }
    const std::string& get_id() const { return id_; }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& get_mod_version() const { return mod_version_; }
    bool is_mod_config() const { return is_mod_config_; }
    bool requires_confirmation() const { return requires_confirmation_; }
    bool is_loaded() const { return loaded_; }

    void set_option_value(const std::string& id, const ConfigValueVariant& value);
    void set_option_value_with_update(const ConfigOption& option, const ConfigValueVariant& value);
    void apply_option_value(const std::string& id);
    void revert_temp_config();
    void set_option_disabled(size_t index, bool disabled);
    void set_option_disabled(const ConfigOption& option, bool disabled);
    void set_option_hidden(size_t index, bool hidden);
    void set_option_hidden(const ConfigOption& option, bool hidden);
    void set_option_description(const ConfigOption& option, const std::string& text);
    void set_option_note(const ConfigOption& option, const std::string& text);
    void set_enum_option_disabled(const ConfigOption& option, uint32_t value, bool disabled);
    void set_option_change_callback(const ConfigOption& option, ConfigChangeCallback callback);
    void update_option_dependents(size_t source_index);
    void update_all_option_dependents();

    // Storage. The file is the runtime's data folder (its "mod_config" folder for a mod's
    // configuration) joined with the file name, written through "<file>.temp.<pid>.<n>" with the previous
    // good version kept as "<file>.bak".
    std::filesystem::path get_config_folder() const;
    nlohmann::json get_values_json() const;
    nlohmann::json get_json_config() const;
    nlohmann::json get_storage_json(const nlohmann::json& document) const;
    ConfigValueVariant parse_option_value(const nlohmann::json& member, const ConfigOption& option) const;
    vlm::FileWriteResult save_config_json(const nlohmann::json& document);
    bool save_config();
    // Reads the file, else its backup; a document the validator refuses changes nothing.
    bool load_config(const ConfigValidator& validator = {});
    void set_on_load(std::function<void()> callback) { on_load_ = std::move(callback); }
    void set_on_save(std::function<void()> callback) { on_save_ = std::move(callback); }
    void set_value_parser(const std::string& id, ConfigValueParser parser) { value_parsers_[id] = std::move(parser); }
    void set_value_serializer(const std::string& id, ConfigValueSerializer serializer) {
        value_serializers_[id] = std::move(serializer);
    }

private:
    const size_t* index_of(const std::string& id) const;
    void add_rule(ConfigOptionDependency& rules, const ConfigOption& dependent, const ConfigOption& source,
                  const ConfigValueList& values);
    ConfigValueVariant default_of(const ConfigOption& option) const;
    void notify(size_t index, const ConfigValueVariant& new_value, const ConfigValueVariant& old_value,
                ConfigValueChangeType change);
    void update_modified_state(size_t index);
    void apply_pending_value(const std::string& id);
    void record_update(size_t index, ConfigOptionUpdateType type);

    std::string name_;
    std::string id_;
    bool requires_confirmation_ = false;
    std::unordered_set<size_t> modified_options_;
    bool loaded_ = false;
    bool is_mod_config_ = false;
    std::string file_name_;
    std::string mod_version_;
    ConfigSchema schema_;
    std::unordered_map<std::string, ConfigValueVariant> values_;
    std::unordered_map<std::string, ConfigValueVariant> temp_values_;
    std::unordered_map<size_t, ConfigChangeCallback> change_callbacks_;
    std::function<void()> on_load_;
    std::function<void()> on_save_;
    std::vector<ConfigOptionUpdate> option_updates_;
    std::unordered_set<size_t> disabled_options_;
    std::unordered_set<size_t> hidden_options_;
    std::unordered_map<size_t, std::string> option_notes_;
    std::unordered_map<size_t, std::unordered_set<uint32_t>> disabled_enum_values_;
    std::unordered_map<std::string, ConfigValueParser> value_parsers_;
    std::unordered_map<std::string, ConfigValueSerializer> value_serializers_;
};

} // namespace recomp::config

namespace recomp::mods {

// Loads a mod's stored values, accepting only a file that names this mod and holds a
// "storage" object; otherwise every option keeps its default.
bool parse_mod_config_storage(const std::string& mod_id, recomp::config::Config& config);

} // namespace recomp::mods
