/*
 * Loads, saves and edits scene presets from one table that ties each JSON key to a member, a
 * label, a default and an editing range. readJson, writeJson and inspectSelected all walk that
 * table, so a new row is read, written and shown without further code. estimateAmbientLight stands
 * outside the table: it is a bool, and it decides which ambient rows the editor shows.
 */
#include "tessera/tools/preset_scene.hpp"

#include <cfloat>

namespace Tessera {

namespace {

// Which ambient setting an editor field belongs to: the intensity is shown while the ambient
// light is estimated, the two colours while it is not.
enum class Ambient { Always, Estimated, Fixed };

// Exactly one of value and colour must be set. The loops test value and otherwise use colour
// unchecked, so a row with neither would go through a null member pointer.
struct SceneField {
    const char* key;
    const char* label;
    float PresetScene::*value;   // a float field, or
    float3 PresetScene::*colour; // a colour field
    float missing;               // read when the key is missing (each colour channel)
    // Limits for the drag widgets only; readJson does not apply them to what it loads.
    float minimum, maximum;
    Ambient ambient;
};

// The order of the rows is also the order of the widgets in the editor.
const SceneField sceneFields[] = {
    {"ambientLightIntensity", "Ambient Intensity", &PresetScene::ambientLightIntensity, nullptr, 0.03f, 0.0f, FLT_MAX,
     Ambient::Estimated},
    {"ambientBaseColor", "Ambient Base Color", nullptr, &PresetScene::ambientBaseColor, 0.0f, 0.0f, 100.0f,
     Ambient::Fixed},
    {"ambientNoGIColor", "Ambient No GI Color", nullptr, &PresetScene::ambientNoGIColor, 0.0f, 0.0f, 100.0f,
     Ambient::Fixed},
    {"eyeLightDiffuseColor", "Eye Light Diffuse Color", nullptr, &PresetScene::eyeLightDiffuseColor, 0.0f, 0.0f,
     100.0f, Ambient::Always},
    {"eyeLightSpecularColor", "Eye Light Specular Color", nullptr, &PresetScene::eyeLightSpecularColor, 0.0f, 0.0f,
     100.0f, Ambient::Always},
    {"giDiffuseStrength", "GI Diffuse Strength", &PresetScene::giDiffuseStrength, nullptr, 0.0f, 0.0f, 100.0f,
     Ambient::Always},
    {"giBackgroundStrength", "GI Background Strength", &PresetScene::giBackgroundStrength, nullptr, 0.0f, 0.0f, 100.0f,
     Ambient::Always},
    {"tonemapExposure", "Exposure", &PresetScene::tonemapExposure, nullptr, 0.0f, 0.0f, 20.0f, Ambient::Always},
    {"tonemapWhite", "White Point", &PresetScene::tonemapWhite, nullptr, 0.0f, 0.0f, 10.0f, Ambient::Always},
    {"tonemapBlack", "Black Level", &PresetScene::tonemapBlack, nullptr, 0.0f, 0.0f, 10.0f, Ambient::Always},
    {"minLuminance", "Eye Adaption Minimum", &PresetScene::minLuminance, nullptr, 0.0f, -20.0f, 20.0f,
     Ambient::Always},
    {"luminanceRange", "Eye Adaption Range", &PresetScene::luminanceRange, nullptr, 0.0f, -20.0f, 20.0f,
     Ambient::Always},
    {"lumaUpdateTime", "Eye Adaption Update Time", &PresetScene::lumaUpdateTime, nullptr, 0.0f, 0.0f, 4.0f,
     Ambient::Always},
};

} // namespace

// If the base class rejects the JSON, the scene's own fields are left untouched. Otherwise every
// field is assigned, from the file or from its default, so nothing survives from an earlier load.
bool PresetScene::readJson(const nlohmann::json& json) {
    const bool result = PresetBase::readJson(json);
    if (!result) return result;
    // A file without this key loads with estimation on.
    estimateAmbientLight = json.value("estimateAmbientLight", true);
    for (const SceneField& field : sceneFields) {
        if (field.value != nullptr) {
            this->*field.value = json.contains(field.key) ? readFloat(json[field.key]) : field.missing;
        } else if (json.contains(field.key)) {
            readFloat3(json[field.key], this->*field.colour);
        } else {
            // One default fills all three channels: without "ambientBaseColor" the colour becomes
            // 0, 0, 0.
            this->*field.colour = {field.missing, field.missing, field.missing};
        }
    }
    return result;
}

// Writes the intensity and both ambient colours whatever the checkbox says, so settings hidden in
// the editor are saved too. The fields are written even if the base class reports failure, and its
// result is returned.
bool PresetScene::writeJson(nlohmann::json& json) {
    const bool result = PresetBase::writeJson(json);
    json["estimateAmbientLight"] = estimateAmbientLight;
    for (const SceneField& field : sceneFields) {
        if (field.value != nullptr) {
            json[field.key] = this->*field.value;
        } else {
            // Indexing with a new key creates an empty entry, which writeFloat3 receives to fill
            // in.
            writeFloat3(json[field.key], this->*field.colour);
        }
    }
    return result;
}

bool PresetSceneInspector::inspect(PresetSceneLibrary& library, SDL_Window* window) {
    inspectRows(library, "##scenePresets", window);
    // "New preset" always starts from the constructor's values, whatever is selected.
    return inspectBottom(library, window, PresetScene());
}

// Edits the preset in the library directly, through a reference. Nothing is drawn if no preset has
// the selected name.
void PresetSceneInspector::inspectSelected(PresetSceneLibrary& library) {
    auto it = library.presetMap.find(selectedPresetName);
    if (it == library.presetMap.end()) return;
    PresetScene& preset = it->second;
    // Every preset shows the same labels, and ImGui derives widget identity from them. Scoping by
    // preset name keeps one preset's widget state from carrying over to another; PopID below must
    // always be reached.
    ImGui::PushID(it->first.data(), it->first.data() + it->first.size());
    ImGui::Checkbox("Estimate Ambient", &preset.estimateAmbientLight);
    // Names the group to leave out: with estimation on, the fixed colours are skipped and the
    // intensity is shown. Rows marked Always match neither value and so always appear.
    const Ambient hidden = preset.estimateAmbientLight ? Ambient::Fixed : Ambient::Estimated;
    for (const SceneField& field : sceneFields) {
        if (field.ambient == hidden) continue;
        if (field.value != nullptr) {
            ImGui::DragFloat(field.label, &(preset.*field.value), 0.01f, field.minimum, field.maximum, "%.3f");
        } else {
            // DragFloat3 edits three consecutive floats from this address, so it relies on x, y
            // and z being adjacent in float3.
            ImGui::DragFloat3(field.label, &(preset.*field.colour).x, 0.01f, field.minimum, field.maximum, "%.3f");
        }
    }
    ImGui::PopID();
}

} // namespace Tessera
