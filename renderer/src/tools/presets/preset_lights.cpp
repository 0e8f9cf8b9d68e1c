/*
 * Reads and writes light presets as JSON and steps numbered names forward. One table of member
 * pointers drives both directions for a light's float and vector fields, so a field added to it is
 * loaded, defaulted and saved alike; the group bits are handled separately. A preset's lights are
 * kept in a map by name, and each is stored as an array element carrying its name, description and
 * enabled flag.
 */
#include "tessera/tools/presets/preset_lights.hpp"

#include <stdexcept>

namespace Tessera {

namespace {

// Exactly one of the two member pointers is set, and the code tests `value` to tell which. A float
// field takes only the x component of `missing`.
struct LightField {
    const char* key;
    float LightDescription::*value;    // a float field, or
    float3 LightDescription::*vector;  // a three-float field
    float3 missing;                    // read when the key is missing
};

const LightField lightFields[] = {
    {"position", nullptr, &LightDescription::position, {0.0f, 0.0f, 0.0f}},
    {"direction", nullptr, &LightDescription::direction, {0.0f, -10.0f, 0.0f}},
    {"diffuseColor", nullptr, &LightDescription::diffuseColor, {1.0f, 1.0f, 1.0f}},
    {"attenuationRadius", &LightDescription::attenuationRadius, nullptr, {500.0f}},
    {"pointRadius", &LightDescription::pointRadius, nullptr, {5.0f}},
    {"spotFalloffCosine", &LightDescription::spotFalloffCosine, nullptr, {1.0f}},
    {"spotMaxCosine", &LightDescription::spotMaxCosine, nullptr, {1.0f}},
    {"specularColor", nullptr, &LightDescription::specularColor, {0.5f, 0.5f, 0.5f}},
    {"shadowOffset", &LightDescription::shadowOffset, nullptr, {5.0f}},
    {"attenuationExponent", &LightDescription::attenuationExponent, nullptr, {1.0f}},
    {"flickerIntensity", &LightDescription::flickerIntensity, nullptr, {0.0f}},
};

constexpr uint32_t missingGroupBits = 1;

// A non-object throws, and so does a name or flag of the wrong type. An empty name is skipped
// silently.
void readLight(const nlohmann::json& element, std::map<std::string, PresetLights::Light>& lights) {
    if (!element.is_object()) {
        throw std::runtime_error(std::string("a light is a ") + element.type_name() + ", not an object");
    }
    // An element without any of its three keys has nothing sound to read: it is skipped.
    if (!element.contains("name") || !element.contains("description") || !element.contains("enabled")) return;
    std::string name = element["name"].get<std::string>();
    if (name.empty()) return;
    PresetLights::Light light;
    light.description.readJson(element["description"]);
    light.enabled = element["enabled"].get<bool>();
    // When two elements share a name, the later one replaces the earlier.
    lights.insert_or_assign(std::move(name), light);
}

} // namespace

// Adds one to the trailing number, carrying from right to left: "point_09" becomes "point_10".
// When the carry runs into a non-digit, a 1 is inserted after it, so "point_99" becomes
// "point_100" and "lamp" becomes "lamp1". "99" turns into "00" and sets `wrapped`, as does an
// empty name. `wrapped` is never set to false here, so the caller has to initialise it.
std::string nextNumberedName(const std::string& candidate, bool& wrapped) {
    std::string next = candidate;
    for (size_t i = next.size(); i-- > 0;) {
        if (next[i] < '0' || next[i] > '9') {
            next.insert(i + 1, 1, '1');
            return next;
        }
        if (next[i] != '9') {
            ++next[i];
            return next;
        }
        next[i] = '0';
    }
    wrapped = true; // nines only: all zeros now
    return next;
}

// Every table field is assigned, either from the JSON or from its `missing` value, so the result
// doesn't depend on what the light held before.
void LightDescription::readJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        throw std::runtime_error(std::string("a light's description is a ") + json.type_name() + ", not an object");
    }
    *this = LightDescription();
    for (const LightField& field : lightFields) {
        const bool present = json.contains(field.key);
        if (field.value != nullptr) {
            this->*field.value = present ? readFloat(json[field.key]) : field.missing.x;
        } else if (present) {
            readFloat3(json[field.key], this->*field.vector);
        } else {
            this->*field.vector = field.missing;
        }
    }
    groupBits = json.contains("groupBits") ? uint32_t(readUnsigned(json["groupBits"])) : missingGroupBits;
}

void LightDescription::writeJson(nlohmann::json& json) const {
    for (const LightField& field : lightFields) {
        if (field.value != nullptr) {
            json[field.key] = this->*field.value;
        } else {
            writeFloat3(json[field.key], this->*field.vector);
        }
    }
    json["groupBits"] = groupBits;
}

// A preset without "lights" is refused, but a null value is accepted as holding no lights.
bool PresetLights::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    if (!json.is_object() || !json.contains("lights")) return false;
    const nlohmann::json& list = json["lights"];
    if (list.is_array() || list.is_object()) {
        // Iterating an object visits its values; their keys are ignored, as the names come from
        // inside the elements.
        for (const nlohmann::json& element : list) readLight(element, lights);
    } else if (!list.is_null()) {
        // Only a number, string or boolean gets here, and `readLight` rejects it with its message
        // about the wrong type.
        readLight(list, lights);
    }
    return true;
}

bool PresetLights::writeJson(nlohmann::json& json) {
    const bool result = PresetBase::writeJson(json);
    // Written even when empty: a preset without "lights" would be dropped by the next load.
    json["lights"] = nlohmann::json::array();
    for (const auto& [name, light] : lights) {
        nlohmann::json element = nlohmann::json::object();
        element["name"] = name;
        // The new "description" entry starts as null and becomes an object when the first field is
        // assigned.
        light.description.writeJson(element["description"]);
        element["enabled"] = light.enabled;
        json["lights"].push_back(std::move(element));
    }
    return result;
}

} // namespace Tessera
