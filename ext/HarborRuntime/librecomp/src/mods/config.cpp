#include "librecomp/mods/config.hpp"

#include <algorithm>
#include <stdexcept>

namespace recomp::config {
namespace {

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool keys_match(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper_ascii(x) == upper_ascii(y); });
}

ConfigOption make_option(const std::string& id, const std::string& name, const std::string& description,
                         bool hidden, ConfigOptionType type, ConfigOptionVariant variant) {
    return ConfigOption{id, name, description, hidden, type, std::move(variant)};
}

} // namespace

bool is_true_word(const std::string& text) {
    return keys_match(text, "true") || keys_match(text, "on") || keys_match(text, "yes");
}

std::vector<ConfigOptionEnumOption>::const_iterator ConfigOptionEnum::find_option_by_key(const std::string& key) const {
    return std::find_if(options.begin(), options.end(),
                        [&](const ConfigOptionEnumOption& o) { return keys_match(o.key, key); });
}

std::vector<ConfigOptionEnumOption>::const_iterator ConfigOptionEnum::find_option_by_value(uint32_t value) const {
    return std::find_if(options.begin(), options.end(),
                        [&](const ConfigOptionEnumOption& o) { return o.value == value; });
}

bool ConfigOptionEnum::can_add_option(const std::string& key, uint32_t value) const {
    return find_option_by_key(key) == options.end() && find_option_by_value(value) == options.end();
}

void ConfigOptionDependency::add_option_dependency(size_t dependent_index, size_t source_index,
                                                   const ConfigValueList& values) {
    dependents[source_index].insert(dependent_index);
    dependency_values[dependent_index] = values;
}

std::unordered_map<size_t, bool> ConfigOptionDependency::update_option_dependency(
    size_t source_index, const ConfigValueVariant& source_value) const {
    std::unordered_map<size_t, bool> result;
    auto deps = dependents.find(source_index);
    if (deps == dependents.end()) {
        return result;
    }
    for (size_t dependent : deps->second) {
        bool on = false;
        auto values = dependency_values.find(dependent);
        if (values != dependency_values.end()) {
            on = std::find(values->second.begin(), values->second.end(), source_value) != values->second.end();
        }
        result[dependent] = on;
    }
    return result;
}

Config::Config() : name_("Mod Config"), is_mod_config_(true) {}

Config::Config(std::string name, std::string id, bool requires_confirmation)
    : name_(std::move(name)), id_(std::move(id)), requires_confirmation_(requires_confirmation),
      file_name_(id_ + ".json") {}

void Config::set_id(const std::string& id) {
    id_ = id;
    file_name_ = id + ".json";
}

void Config::set_mod_version(const std::string& text) {
    mod_version_ = text;
}

void Config::add_option(const ConfigOption& option) {
    schema_.options.push_back(option);
    schema_.options_by_id[option.id] = schema_.options.size() - 1;
    // Throws std::bad_variant_access when the variant does not match the type; the option is
    // then listed and indexed but has no value.
    ConfigValueVariant value = default_of(option);
    values_[option.id] = value;
    if (requires_confirmation_) {
        temp_values_[option.id] = value;
    }
}

void Config::add_enum_option(const std::string& id, const std::string& name, const std::string& description,
                             const std::vector<ConfigOptionEnumOption>& choices, uint32_t default_value,
                             bool hidden) {
    add_option(make_option(id, name, description, hidden, ConfigOptionType::Enum,
                           ConfigOptionEnum{choices, default_value}));
}

void Config::add_number_option(const std::string& id, const std::string& name, const std::string& description,
                               double min, double max, double step, int32_t precision, bool percent,
                               double default_value, bool hidden) {
    add_option(make_option(id, name, description, hidden, ConfigOptionType::Number,
                           ConfigOptionNumber{min, max, step, precision, percent, default_value}));
}

void Config::add_percent_number_option(const std::string& id, const std::string& name,
                                       const std::string& description, double default_value, bool hidden) {
    add_number_option(id, name, description, 0, 100, 1, 0, true, default_value, hidden);
}

void Config::add_string_option(const std::string& id, const std::string& name, const std::string& description,
                               const std::string& default_value, bool hidden) {
    add_option(make_option(id, name, description, hidden, ConfigOptionType::String,
                           ConfigOptionString{default_value}));
}

void Config::add_bool_option(const std::string& id, const std::string& name, const std::string& description,
                             bool default_value, bool hidden) {
    add_option(make_option(id, name, description, hidden, ConfigOptionType::Bool, ConfigOptionBool{default_value}));
}

void Config::add_rule(ConfigOptionDependency& rules, const ConfigOption& dependent, const ConfigOption& source,
                      const ConfigValueList& values) {
    const size_t* d = index_of(dependent.id);
    const size_t* s = index_of(source.id);
    if (d != nullptr && s != nullptr) {
        rules.add_option_dependency(*d, *s, values);
    }
}

void Config::add_option_disabled_dependency(const ConfigOption& dependent, const ConfigOption& source,
                                            const ConfigValueList& values) {
    add_rule(schema_.disable_dependencies, dependent, source, values);
}

void Config::add_option_hidden_dependency(const ConfigOption& dependent, const ConfigOption& source,
                                          const ConfigValueList& values) {
    add_rule(schema_.hidden_dependencies, dependent, source, values);
}

const size_t* Config::index_of(const std::string& id) const {
    auto it = schema_.options_by_id.find(id);
    return it == schema_.options_by_id.end() ? nullptr : &it->second;
}

const ConfigOption& Config::get_option(size_t index) const {
    if (index >= schema_.options.size()) {
        throw std::out_of_range("Option index out of range: " + std::to_string(index));
    }
    return schema_.options[index];
}

const ConfigOption& Config::get_option(const std::string& id) const {
    const size_t* index = index_of(id);
    if (index == nullptr) {
        throw std::out_of_range("Option ID not found: " + id);
    }
    return schema_.options[*index];
}

bool Config::has_option(const std::string& id) const {
    return index_of(id) != nullptr;
}

ConfigValueVariant Config::default_of(const ConfigOption& option) const {
    switch (option.type) {
    case ConfigOptionType::Enum: return std::get<ConfigOptionEnum>(option.variant).default_value;
    case ConfigOptionType::Number: return std::get<ConfigOptionNumber>(option.variant).default_value;
    case ConfigOptionType::String: return std::get<ConfigOptionString>(option.variant).default_value;
    case ConfigOptionType::Bool: return std::get<ConfigOptionBool>(option.variant).default_value;
    default: return std::monostate{};
    }
}

ConfigValueVariant Config::get_default_value(const std::string& id) const {
    const size_t* index = index_of(id);
    return index == nullptr ? ConfigValueVariant{} : default_of(schema_.options[*index]);
}

ConfigValueVariant Config::get_option_value(const std::string& id) const {
    auto it = values_.find(id);
    return it == values_.end() ? get_default_value(id) : it->second;
}

ConfigValueVariant Config::get_temp_option_value(const std::string& id) const {
    auto it = temp_values_.find(id);
    return it == temp_values_.end() ? get_default_value(id) : it->second;
}

bool Config::is_option_hidden(size_t index) const {
    return (index < schema_.options.size() && schema_.options[index].hidden) || hidden_options_.count(index) != 0;
}

bool Config::is_enum_option_disabled(size_t index, uint32_t value) const {
    auto it = disabled_enum_values_.find(index);
    return it != disabled_enum_values_.end() && it->second.count(value) != 0;
}

std::string Config::get_option_note(size_t index) const {
    auto it = option_notes_.find(index);
    return it == option_notes_.end() ? std::string() : it->second;
}

void Config::notify(size_t index, const ConfigValueVariant& new_value, const ConfigValueVariant& old_value,
                    ConfigValueChangeType change) {
    auto it = change_callbacks_.find(index);
    if (it == change_callbacks_.end()) {
        return;
    }
    // A load reaches the callback even when nothing changed, so a front end can take the
    // stored value as its starting point.
    if (change != ConfigValueChangeType::Load && new_value == old_value) {
        return;
    }
    it->second(new_value, old_value, change);
}

void Config::update_modified_state(size_t index) {
    const std::string& id = schema_.options[index].id;
    if (get_option_value(id) != get_temp_option_value(id)) {
        modified_options_.insert(index);
    } else {
        modified_options_.erase(index);
    }
}

void Config::set_option_value(const std::string& id, const ConfigValueVariant& value) {
    auto& target = requires_confirmation_ ? temp_values_ : values_;
    auto it = target.find(id);
    const size_t* index = index_of(id);
    if (it == target.end() || index == nullptr) {
        return;
    }
    ConfigValueVariant old_value = it->second;
    it->second = value;
    if (requires_confirmation_) {
        update_modified_state(*index);
        notify(*index, value, old_value, ConfigValueChangeType::Temporary);
    } else {
        notify(*index, value, old_value, ConfigValueChangeType::Permanent);
    }
    update_option_dependents(*index);
}

void Config::set_option_value_with_update(const ConfigOption& option, const ConfigValueVariant& value) {
    set_option_value(option.id, value);
    if (const size_t* index = index_of(option.id)) {
        record_update(*index, ConfigOptionUpdateType::Value);
    }
}

void Config::apply_pending_value(const std::string& id) {
    const size_t* index = index_of(id);
    if (index == nullptr) {
        return;
    }
    ConfigValueVariant pending = get_temp_option_value(id);
    ConfigValueVariant old_value = get_option_value(id);
    values_[id] = pending;
    notify(*index, pending, old_value, ConfigValueChangeType::Permanent);
}

void Config::apply_option_value(const std::string& id) {
    const size_t* index = index_of(id);
    if (index == nullptr) {
        return;
    }
    size_t i = *index;
    apply_pending_value(id);
    modified_options_.erase(i);
}

void Config::revert_temp_config() {
    if (!requires_confirmation_) {
        return;
    }
    modified_options_.clear();
    for (size_t i = 0; i < schema_.options.size(); ++i) {
        const std::string& id = schema_.options[i].id;
        ConfigValueVariant applied = get_option_value(id);
        ConfigValueVariant old_value = get_temp_option_value(id);
        temp_values_[id] = applied;
        notify(i, applied, old_value, ConfigValueChangeType::Temporary);
    }
    for (size_t i = 0; i < schema_.options.size(); ++i) {
        record_update(i, ConfigOptionUpdateType::Value);
    }
    update_all_option_dependents();
}

void Config::record_update(size_t index, ConfigOptionUpdateType type) {
    auto it = std::find_if(option_updates_.begin(), option_updates_.end(),
                           [&](const ConfigOptionUpdate& u) { return u.option_index == index; });
    if (it == option_updates_.end()) {
        option_updates_.push_back({index, {}});
        it = option_updates_.end() - 1;
    }
    it->updates.push_back(type);
}

// Shared by the disabled and hidden states: the set changes only when the flag flips, and
// every flip is recorded for the front end.
static bool flip_state(std::unordered_set<size_t>& set, size_t index, bool on) {
    if (on) {
        return set.insert(index).second;
    }
    return set.erase(index) != 0;
}

void Config::set_option_disabled(size_t index, bool disabled) {
    if (flip_state(disabled_options_, index, disabled)) {
        record_update(index, ConfigOptionUpdateType::Disabled);
    }
}

void Config::set_option_disabled(const ConfigOption& option, bool disabled) {
    if (const size_t* index = index_of(option.id)) {
        set_option_disabled(*index, disabled);
    }
}

void Config::set_option_hidden(size_t index, bool hidden) {
    if (index < schema_.options.size() && schema_.options[index].hidden) {
        return;
    }
    if (flip_state(hidden_options_, index, hidden)) {
        record_update(index, ConfigOptionUpdateType::Hidden);
    }
}

void Config::set_option_hidden(const ConfigOption& option, bool hidden) {
    if (const size_t* index = index_of(option.id)) {
        set_option_hidden(*index, hidden);
    }
}

void Config::set_option_description(const ConfigOption& option, const std::string& text) {
    if (const size_t* index = index_of(option.id)) {
        schema_.options[*index].description = text;
        record_update(*index, ConfigOptionUpdateType::Description);
    }
}

void Config::set_option_note(const ConfigOption& option, const std::string& text) {
    if (const size_t* index = index_of(option.id)) {
        option_notes_[*index] = text;
        record_update(*index, ConfigOptionUpdateType::Note);
    }
}

void Config::set_enum_option_disabled(const ConfigOption& option, uint32_t value, bool disabled) {
    const size_t* index = index_of(option.id);
    if (index == nullptr) {
        return;
    }
    auto& set = disabled_enum_values_[*index];
    if (disabled) {
        set.insert(value);
    } else {
        set.erase(value);
    }
    record_update(*index, ConfigOptionUpdateType::EnumDisabled);
}

void Config::set_option_change_callback(const ConfigOption& option, ConfigChangeCallback callback) {
    if (const size_t* index = index_of(option.id)) {
        change_callbacks_[*index] = std::move(callback);
    }
}

void Config::update_option_dependents(size_t source_index) {
    if (source_index >= schema_.options.size()) {
        return;
    }
    const std::string& id = schema_.options[source_index].id;
    ConfigValueVariant value = requires_confirmation_ ? get_temp_option_value(id) : get_option_value(id);
    // Every disabled state is settled before any hidden state.
    for (auto [dependent, on] : schema_.disable_dependencies.update_option_dependency(source_index, value)) {
        set_option_disabled(dependent, on);
    }
    for (auto [dependent, on] : schema_.hidden_dependencies.update_option_dependency(source_index, value)) {
        set_option_hidden(dependent, on);
    }
}

void Config::update_all_option_dependents() {
    for (size_t i = 0; i < schema_.options.size(); ++i) {
        update_option_dependents(i);
    }
}

} // namespace recomp::config
