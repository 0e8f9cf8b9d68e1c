#include "config_schema.hpp"

#include <map>

#include "numbers.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;
using namespace recomp::config;

const std::map<std::string, ConfigOptionType> config_option_type_names = {
    {"Enum", ConfigOptionType::Enum},
    {"Number", ConfigOptionType::Number},
    {"String", ConfigOptionType::String},
    {"Bool", ConfigOptionType::Bool},
};

// Looks up an optional member of one JSON type. Returns false when it is present with another
// type; `found` tells whether it was there.
template <typename Check>
bool typed_member(const json& obj, const char* key, Check is_type, const json*& found) {
    auto it = obj.find(key);
    found = it == obj.end() ? nullptr : &*it;
    return found == nullptr || is_type(*found);
}

constexpr auto is_string = [](const json& j) { return j.is_string(); };
constexpr auto is_number = [](const json& j) { return j.is_number(); };
constexpr auto is_boolean = [](const json& j) { return j.is_boolean(); };

ModOpenError fail(ModOpenError code, const char* key, std::string& error_param) {
    error_param = key;
    return code;
}

ModOpenError read_string(const json& obj, const char* key, bool required, std::string& out,
                         std::string& error_param) {
    const json* value = nullptr;
    if (!typed_member(obj, key, is_string, value)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, key, error_param);
    }
    if (value == nullptr) {
        return required ? fail(ModOpenError::MissingConfigSchemaField, key, error_param) : ModOpenError::Good;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

bool is_string_array(const json& j) {
    if (!j.is_array()) {
        return false;
    }
    for (const json& element : j) {
        if (!element.is_string()) {
            return false;
        }
    }
    return true;
}

ModOpenError read_enum(const json& obj, ConfigOptionEnum& e, std::string& error_param) {
    const json* choices = nullptr;
    if (!typed_member(obj, "options", is_string_array, choices)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "options", error_param);
    }
    if (choices != nullptr) {
        uint32_t value = 0;
        for (const json& choice : *choices) {
            const std::string& key = choice.get_ref<const std::string&>();
            if (!e.can_add_option(key, value)) {
                return fail(ModOpenError::DuplicateEnumStrings, "options", error_param);
            }
            e.options.push_back({value, key, key});
            ++value;
        }
    }
    std::string default_key;
    const json* def = nullptr;
    if (!typed_member(obj, "default", is_string, def)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "default", error_param);
    }
    if (def != nullptr) {
        auto it = e.find_option_by_key(def->get<std::string>());
        if (it == e.options.end()) {
            return fail(ModOpenError::InvalidConfigSchemaDefault, "default", error_param);
        }
        e.default_value = it->value;
    }
    return ModOpenError::Good;
}

ModOpenError read_number(const json& obj, ConfigOptionNumber& n, std::string& error_param) {
    double precision = 0;
    struct Field {
        const char* key;
        double* target;
    };
    const Field leading[] = {{"min", &n.min}, {"max", &n.max}, {"step", &n.step}, {"precision", &precision}};
    const json* value = nullptr;
    for (const Field& f : leading) {
        if (!typed_member(obj, f.key, is_number, value)) {
            return fail(ModOpenError::IncorrectConfigSchemaType, f.key, error_param);
        }
        if (value != nullptr) {
            *f.target = value->get<double>();
        }
    }
    n.precision = saturate_to_i32(precision, 0);
    if (!typed_member(obj, "percent", is_boolean, value)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "percent", error_param);
    }
    if (value != nullptr) {
        n.percent = value->get<bool>();
    }
    if (!typed_member(obj, "default", is_number, value)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "default", error_param);
    }
    if (value != nullptr) {
        n.default_value = value->get<double>();
    }
    return ModOpenError::Good;
}

template <typename Record, typename Check>
ModOpenError read_plain_default(const json& obj, Check is_type, Record& record, std::string& error_param) {
    const json* value = nullptr;
    if (!typed_member(obj, "default", is_type, value)) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "default", error_param);
    }
    if (value != nullptr) {
        record.default_value = value->get<decltype(record.default_value)>();
    }
    return ModOpenError::Good;
}

ModOpenError parse_config_option(const json& obj, Config& config, std::string& error_param) {
    ConfigOption option;
    std::string type_name;
    for (auto [key, target, required] : {std::tuple{"id", &option.id, true}, std::tuple{"name", &option.name, true},
                                         std::tuple{"description", &option.description, false},
                                         std::tuple{"type", &type_name, true}}) {
        ModOpenError err = read_string(obj, key, required, *target, error_param);
        if (err != ModOpenError::Good) {
            return err;
        }
    }
    auto type = config_option_type_names.find(type_name);
    if (type == config_option_type_names.end()) {
        return fail(ModOpenError::IncorrectConfigSchemaType, "type", error_param);
    }
    option.type = type->second;
    ModOpenError err = ModOpenError::Good;
    switch (option.type) {
    case ConfigOptionType::Enum: {
        ConfigOptionEnum e;
        err = read_enum(obj, e, error_param);
        option.variant = std::move(e);
        break;
    }
    case ConfigOptionType::Number: {
        ConfigOptionNumber n;
        err = read_number(obj, n, error_param);
        option.variant = n;
        break;
    }
    case ConfigOptionType::String: {
        ConfigOptionString s;
        err = read_plain_default(obj, is_string, s, error_param);
        option.variant = std::move(s);
        break;
    }
    default: {
        ConfigOptionBool b;
        err = read_plain_default(obj, is_boolean, b, error_param);
        option.variant = b;
        break;
    }
    }
    if (err == ModOpenError::Good) {
        config.add_option(option);
    }
    return err;
}

ConfigValueList parse_dependency_matches(const json& matches, const ConfigOption& source) {
    ConfigValueList values;
    if (source.type == ConfigOptionType::Bool) {
        if (matches.is_boolean()) {
            values.emplace_back(matches.get<bool>());
        }
    } else if (source.type == ConfigOptionType::Enum && is_string_array(matches)) {
        const auto& choices = std::get<ConfigOptionEnum>(source.variant);
        for (const json& key : matches) {
            auto it = choices.find_option_by_key(key.get<std::string>());
            if (it == choices.options.end()) {
                break; // the list ends at the first unknown choice
            }
            values.emplace_back(it->value);
        }
    }
    return values;
}

bool parse_option_dependency(const json& obj, const char* key, bool hiding, size_t own_index, Config& config) {
    auto rule = obj.find(key);
    if (rule == obj.end()) {
        return true;
    }
    if (!rule->is_object()) {
        return false;
    }
    auto source_id = rule->find("id");
    auto matches = rule->find("matches");
    if (source_id == rule->end() || !source_id->is_string() || matches == rule->end() ||
        !config.has_option(source_id->get<std::string>())) {
        return false;
    }
    const ConfigOption& source = config.get_option(source_id->get<std::string>());
    ConfigValueList values = parse_dependency_matches(*matches, source);
    if (values.empty()) {
        return false;
    }
    const ConfigOption& dependent = config.get_option(own_index);
    if (hiding) {
        config.add_option_hidden_dependency(dependent, source, values);
    } else {
        config.add_option_disabled_dependency(dependent, source, values);
    }
    return true;
}

ModOpenError parse_option_dependencies(const json& obj, Config& config, std::string& error_param) {
    size_t own_index = config.get_config_schema().options_by_id.at(obj.at("id").get<std::string>());
    if (!parse_option_dependency(obj, "disabled_from", false, own_index, config)) {
        return fail(ModOpenError::InvalidDisableOptionDependency, "disabled_from", error_param);
    }
    if (!parse_option_dependency(obj, "hidden_from", true, own_index, config)) {
        return fail(ModOpenError::InvalidHiddenOptionDependency, "hidden_from", error_param);
    }
    return ModOpenError::Good;
}

} // namespace

ModOpenError parse_config_schema(const json& schema, Config& config, std::string& error_param) {
    auto options = schema.find("options");
    if (options == schema.end()) {
        return fail(ModOpenError::MissingConfigSchemaField, "options", error_param);
    }
    if (!options->is_array()) {
        return fail(ModOpenError::IncorrectManifestFieldType, "options", error_param);
    }
    // Every option is in place before any rule is read, so a rule may name a later option.
    for (const json& option : *options) {
        ModOpenError err = parse_config_option(option, config, error_param);
        if (err != ModOpenError::Good) {
            return err;
        }
    }
    for (const json& option : *options) {
        ModOpenError err = parse_option_dependencies(option, config, error_param);
        if (err != ModOpenError::Good) {
            return err;
        }
    }
    return ModOpenError::Good;
}

} // namespace recomp::mods
