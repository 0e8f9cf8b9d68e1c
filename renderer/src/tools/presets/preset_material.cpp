/*
 * Loads, stores and edits material presets from two descriptor tables, so that one row supplies
 * the JSON key, the default and the editor widget of a value. MaterialField rows reach into
 * MaterialDescription by byte offset, while PresetFloat rows use member pointers into
 * PresetMaterial. PresetMaterial's readJson and writeJson run the base class first and then hand
 * the nested "description" object to MaterialDescription. The inspector edits the preset inside
 * the library's map directly and reports changes through its return value. A bit in
 * enabledAttributes says whether an attribute is set, but its value is kept and saved either way.
 */
#include "tessera/tools/presets/preset_material.hpp"

#include <cfloat>
#include <stdexcept>

namespace Tessera {

namespace {

// Picks both the stored type behind a field's offset and its JSON form: Float and Unsigned are
// plain numbers, Float3 and Float4 are arrays.
enum class Kind { Float, Float3, Float4, Unsigned };

// One row per member of MaterialDescription. A row's kind has to agree with the member's real
// type, because the accessors below cast the address without any check.
struct MaterialField {
    const char* key;
    const char* label; // null: not edited
    // Mask within enabledAttributes. Saved presets store that word as a number, so changing a
    // row's bit changes what existing files enable. The row for enabledAttributes itself has 0, as
    // it is no attribute.
    uint32_t bit;
    Kind kind;
    size_t offset;
    // Value for each component when the key is absent. Components not listed are zero, so a vector
    // that should default to one needs {1, 1, 1}, as specularColor has. Unsigned fields ignore
    // this and default to 0.
    float missing[4];
    // Drag speed and limits for the float widgets, shared by all components of a vector. They stay
    // zero for Unsigned rows, which use fixed steps, and for rows without a label, which have no
    // widget.
    float speed, minimum, maximum;
};

// Gives the member's byte position, which floatsOf and unsignedOf add to the address of a
// description.
#define TESSERA_MATERIAL_AT(field) offsetof(MaterialDescription, field)

// In the editor's order; the stored-only fields come last.
const MaterialField materialFields[] = {
    {"ignoreNormalFactor", "Ignore normal factor", 0x1, Kind::Float, TESSERA_MATERIAL_AT(ignoreNormalFactor), {}, 1.0f, 0, 1},
    {"uvDetailScale", "UV detail scale", 0x2, Kind::Float, TESSERA_MATERIAL_AT(uvDetailScale), {}, 0.01f, -50, 50},
    {"reflectionFactor", "Reflection factor", 0x4, Kind::Float, TESSERA_MATERIAL_AT(reflectionFactor), {}, 0.01f, 0, 1},
    {"reflectionFresnelFactor", "Reflection fresnel factor", 0x8, Kind::Float,
     TESSERA_MATERIAL_AT(reflectionFresnelFactor), {}, 0.01f, 0, 1},
    {"roughnessFactor", "Roughness factor", 0x10, Kind::Float, TESSERA_MATERIAL_AT(roughnessFactor), {}, 0.001f, 0, 1},
    {"refractionFactor", "Refraction factor", 0x20, Kind::Float, TESSERA_MATERIAL_AT(refractionFactor), {}, 0.01f, 0, 2},
    {"shadowCatcherFactor", "Shadow catcher factor", 0x40, Kind::Float, TESSERA_MATERIAL_AT(shadowCatcherFactor), {},
     0.01f, 0, 1},
    {"specularColor", "Specular color", 0x80, Kind::Float3, TESSERA_MATERIAL_AT(specularColor), {1, 1, 1}, 0.01f, 0,
     100},
    {"specularExponent", "Specular exponent", 0x100, Kind::Float, TESSERA_MATERIAL_AT(specularExponent), {1}, 0.1f, 0,
     1000},
    {"solidAlphaMultiplier", "Solid alpha multiplier", 0x200, Kind::Float, TESSERA_MATERIAL_AT(solidAlphaMultiplier),
     {1}, 0.01f, 0, 10},
    {"shadowAlphaMultiplier", "Shadow alpha multiplier", 0x400, Kind::Float,
     TESSERA_MATERIAL_AT(shadowAlphaMultiplier), {1}, 0.01f, 0, 10},
    {"depthOrderBias", "Depth order bias", 0x800, Kind::Float, TESSERA_MATERIAL_AT(depthOrderBias), {}, 0.01f, -10000,
     10000},
    {"depthDecalBias", "Depth decal bias", 0x40000, Kind::Float, TESSERA_MATERIAL_AT(depthDecalBias), {}, 0.01f, 0,
     1000},
    {"shadowRayBias", "Shadow ray bias", 0x2000, Kind::Float, TESSERA_MATERIAL_AT(shadowRayBias), {}, 1.0f, 0, 1000},
    {"selfLight", "Self light", 0x4000, Kind::Float3, TESSERA_MATERIAL_AT(selfLight), {}, 0.01f, 0, 10},
    {"diffuseColorMix", "Diffuse color mix", 0x10000, Kind::Float4, TESSERA_MATERIAL_AT(diffuseColorMix), {}, 0.01f, 0,
     1},
    {"lightGroupMaskBits", "Light group mask bits", 0x8000, Kind::Unsigned, TESSERA_MATERIAL_AT(lightGroupMaskBits), {},
     0, 0, 0},
    {"rspLightDiffuseMix", nullptr, 0x20000, Kind::Float, TESSERA_MATERIAL_AT(rspLightDiffuseMix), {}, 0, 0, 0},
    {"enabledAttributes", nullptr, 0, Kind::Unsigned, TESSERA_MATERIAL_AT(enabledAttributes), {}, 0, 0, 0},
};

#undef TESSERA_MATERIAL_AT

// Float and Unsigned both count as one component.
int componentCount(Kind kind) { return kind == Kind::Float3 ? 3 : kind == Kind::Float4 ? 4 : 1; }

// Points at the first component. Float3 and Float4 members are then indexed as consecutive floats,
// so their components must lie next to each other in memory. Not for Unsigned rows.
float* floatsOf(MaterialDescription& description, const MaterialField& field) {
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&description) + field.offset);
}
const float* floatsOf(const MaterialDescription& description, const MaterialField& field) {
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&description) + field.offset);
}
// Counterpart of floatsOf for Unsigned rows. It returns a reference, so that readJson can assign
// through it and the editor can take its address.
uint32_t& unsignedOf(MaterialDescription& description, const MaterialField& field) {
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(&description) + field.offset);
}
uint32_t unsignedOf(const MaterialDescription& description, const MaterialField& field) {
    return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(&description) + field.offset);
}

// Row for a float held by PresetMaterial itself. No minimum is stored, because inspectSelected
// uses 0 for each of them.
struct PresetFloat {
    const char* key;
    const char* text; // the editor's label
    float PresetMaterial::*value;
    float missing, speed, maximum;
};

// lightScale is the one value that defaults to 1 and has no practical upper limit; the tints and
// attenuations run from 0 to 1.
const PresetFloat presetFloats[] = {
    {"lightScale", "Light scale", &PresetMaterial::lightScale, 1.0f, 0.5f, FLT_MAX},
    {"lightPrimColorTint", "Light prim color tint", &PresetMaterial::lightPrimColorTint, 0.0f, 0.01f, 1.0f},
    {"lightPrimAlphaAttenuation", "Light prim alpha attenuation", &PresetMaterial::lightPrimAlphaAttenuation, 0.0f,
     0.01f, 1.0f},
    {"lightEnvColorTint", "Light env color tint", &PresetMaterial::lightEnvColorTint, 0.0f, 0.01f, 1.0f},
    {"lightEnvAlphaAttenuation", "Light env alpha attenuation", &PresetMaterial::lightEnvAlphaAttenuation, 0.0f, 0.01f,
     1.0f},
};

// The attribute row: its checkbox, its label, and its value while the attribute is enabled.
bool inspectAttribute(MaterialDescription& description, const MaterialField& field) {
    bool changed = false;
    // The checkbox has an empty label and the value widget is always "##value", so only this
    // pushed label keeps the IDs of different rows apart.
    ImGui::PushID(field.label);
    bool set = (description.enabledAttributes & field.bit) != 0;
    if (ImGui::Checkbox("", &set)) changed = true;
    // Clearing the bit leaves the value itself alone, so unticking an attribute and ticking it
    // again brings the old value back.
    description.enabledAttributes = set ? (description.enabledAttributes | field.bit)
                                        : (description.enabledAttributes & ~field.bit);
    ImGui::SameLine();
    if (set) {
        ImGui::TextUnformatted(field.label);
        ImGui::SameLine();
        if (field.kind == Kind::Unsigned) {
            const uint32_t step = 1, fastStep = 100;
            // The widget call is on the right of |=, so it runs even when the checkbox has already
            // set changed.
            changed |= ImGui::InputScalar("##value", ImGuiDataType_U32, &unsignedOf(description, field), &step,
                                          &fastStep);
        } else {
            changed |= ImGui::DragScalarN("##value", ImGuiDataType_Float, floatsOf(description, field),
                                          componentCount(field.kind), field.speed, &field.minimum, &field.maximum,
                                          "%.3f");
        }
    } else {
        ImGui::TextDisabled("%s", field.label);
    }
    ImGui::PopID();
    return changed;
}

} // namespace

void MaterialDescription::readJson(const nlohmann::json& json) {
    // Checked before anything is overwritten, so a value of the wrong type leaves the description
    // as it was. A failure further down throws with the fields read only in part.
    if (!json.is_object()) {
        throw std::runtime_error(std::string("a material's description is a ") + json.type_name() +
                                 ", not an object");
    }
    *this = MaterialDescription();
    for (const MaterialField& field : materialFields) {
        // The lookup must be guarded: operator[] on a const json object requires that the key
        // exists.
        const bool present = json.contains(field.key);
        if (field.kind == Kind::Unsigned) {
            // Keeps the low 32 bits, so a stored -1 becomes 0xFFFFFFFF, a mask with every bit set.
            unsignedOf(*this, field) = present ? uint32_t(readUnsigned(json[field.key])) : 0;
            continue;
        }
        float* values = floatsOf(*this, field);
        const int count = componentCount(field.kind);
        for (int i = 0; i < count; ++i) {
            if (!present) {
                values[i] = field.missing[i];
            } else if (field.kind == Kind::Float) {
                values[i] = readFloat(json[field.key]);
            } else {
                // at() throws when the array has fewer elements than the field has components;
                // extra elements are ignored.
                values[i] = readFloat(json[field.key].at(size_t(i)));
            }
        }
    }
}

void MaterialDescription::writeJson(nlohmann::json& json) const {
    json = nlohmann::json::object();
    // Writes disabled attributes and the rows without a label too, so readJson restores the same
    // description, enabled bits included.
    for (const MaterialField& field : materialFields) {
        if (field.kind == Kind::Unsigned) {
            json[field.key] = unsignedOf(*this, field);
        } else if (field.kind == Kind::Float) {
            json[field.key] = *floatsOf(*this, field);
        } else {
            const float* values = floatsOf(*this, field);
            json[field.key] = nlohmann::json::array();
            for (int i = 0; i < componentCount(field.kind); ++i) json[field.key].push_back(values[i]);
        }
    }
}

bool PresetMaterial::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    // A preset without a description is refused by returning false, whereas a description that is
    // not an object makes the call below throw. By this point the base class has already updated
    // enabled.
    if (!json.is_object() || !json.contains("description")) return false;
    description.readJson(json["description"]);
    lightPresetName = json.value("lightPresetName", std::string());
    for (const PresetFloat& field : presetFloats) {
        this->*field.value = json.contains(field.key) ? readFloat(json[field.key]) : field.missing;
    }
    // Interpolation stays on for presets saved without this key.
    interpolationEnabled = json.value("interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(nlohmann::json& json) {
    const bool result = PresetBase::writeJson(json);
    description.writeJson(json["description"]);
    json["lightPresetName"] = lightPresetName;
    for (const PresetFloat& field : presetFloats) json[field.key] = this->*field.value;
    json["interpolationEnabled"] = interpolationEnabled;
    return result;
}

void PresetMaterialInspector::inspect(PresetMaterialLibrary& library, SDL_Window* window) {
    inspectRows(library, "##materialPresets", window);
    inspectBottom(library, window, PresetMaterial());
}

bool PresetMaterialInspector::inspectSelected(PresetMaterialLibrary& library, const PresetLightsLibrary& lights) {
    auto it = library.presetMap.find(selectedPresetName);
    // The selected name can outlive its preset, so a name that is no longer in the map counts as
    // no selection.
    if (selectedPresetName.empty() || it == library.presetMap.end()) return false;
    PresetMaterial& preset = it->second;
    // Scopes the widget IDs to this preset, so ImGui does not carry the state of an active widget
    // over to another preset when the selection changes.
    ImGui::PushID(it->first.data(), it->first.data() + it->first.size());
    bool changed = false;
    for (const MaterialField& field : materialFields) {
        // Using |= rather than || matters here: a short circuit would stop drawing the remaining
        // rows in the frame where one changes.
        if (field.label != nullptr) changed |= inspectAttribute(preset.description, field);
    }
    ImGui::NewLine();

    changed |= inspectPresetNameCombo("Light preset", preset.lightPresetName, lights.presetMap);
    // These values are shown only while a light preset is named, but they keep their contents when
    // the name is cleared.
    if (!preset.lightPresetName.empty()) {
        for (const PresetFloat& field : presetFloats) {
            ImGui::TextUnformatted(field.text);
            ImGui::SameLine();
            const std::string id = std::string("##") + field.key;
            changed |= ImGui::DragFloat(id.c_str(), &(preset.*field.value), field.speed, 0.0f, field.maximum, "%.3f");
        }
    }
    ImGui::TextUnformatted("Interpolation");
    ImGui::SameLine();
    changed |= ImGui::Checkbox("##enabled", &preset.interpolationEnabled);
    ImGui::PopID();
    return changed;
}

} // namespace Tessera
