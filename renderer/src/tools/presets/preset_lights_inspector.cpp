/*
 * Draws the light preset list, the editor for the selected light and their markers in the scene,
 * all rebuilt each frame. `inspect` draws the rows and lets a light be chosen by its row or by
 * clicking its marker; `inspectSelected` then edits that light. The two share the selection as a
 * preset name and a light name, not as pointers, so each looks it up again and a stale name simply
 * finds nothing. `lightPicked` tells the editor that the choice came from a click in the scene.
 */
#include "tessera/tools/presets/preset_lights.hpp"

#include <gizmo/gizmos.hpp>
#include <gizmo/queries.hpp>
#include <gizmo/shapes.hpp>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Tessera {

namespace {

Gizmo::Vec3 toGizmo(const float3& v) { return {v.x, v.y, v.z}; }
float3 fromGizmo(const Gizmo::Vec3& v) { return {v.x, v.y, v.z}; }

// Markers keep one size on screen: a hundredth of the viewport's height.
float markerRadius(const Gizmo::Vec3& position) {
    // In a viewport 1080 pixels high, this gives the world size of 10.8 pixels at that position.
    return Gizmo::worldSizeForPixels(position, Gizmo::context().inputs.viewportPixels.y / 100.0f);
}

// The diffuse colour scaled to unit length; black (or a colour no length can scale) shows white.
// Components are clamped before packing: files and the unbounded field allow negative values.
Gizmo::Rgba markerColour(const LightDescription& light) {
    const float length = std::sqrt(light.diffuseColor.x * light.diffuseColor.x +
                                   light.diffuseColor.y * light.diffuseColor.y +
                                   light.diffuseColor.z * light.diffuseColor.z);
    // The negated comparison also catches NaN, which fails every comparison. For a colour of (3,
    // 4, 0) the length is 5 and the marker gets (0.6, 0.8, 0).
    if (!(length > 0.0f) || !std::isfinite(length)) return Gizmo::Rgba(1.0f, 1.0f, 1.0f, 1.0f);
    auto unit = [&](float c) { return std::clamp(c / length, 0.0f, 1.0f); };
    return Gizmo::Rgba(unit(light.diffuseColor.x), unit(light.diffuseColor.y), unit(light.diffuseColor.z), 1.0f);
}

// These values are separate from the ones used for keys missing in a file: the point radius is 15
// here and 5 there, so changing one place doesn't change the other.
PresetLights::Light newLight() {
    const Gizmo::FrameInputs& inputs = Gizmo::context().inputs;
    PresetLights::Light light;
    light.enabled = true;
    LightDescription& d = light.description;
    d.position = fromGizmo(inputs.cameraPosition - inputs.cameraForward * 150.0f);
    // A camera position or direction that yields infinity or NaN would put the light where it
    // can't be seen or dragged, so the offset is dropped.
    if (!std::isfinite(d.position.x) || !std::isfinite(d.position.y) || !std::isfinite(d.position.z)) {
        d.position = fromGizmo(inputs.cameraPosition);
    }
    d.direction = {0.0f, -1.0f, 0.0f};
    d.diffuseColor = {1.0f, 1.0f, 1.0f};
    d.attenuationRadius = 500.0f;
    d.pointRadius = 15.0f;
    d.spotFalloffCosine = 1.0f;
    d.spotMaxCosine = 1.0f;
    d.specularColor = {0.5f, 0.5f, 0.5f};
    d.shadowOffset = 5.0f;
    d.attenuationExponent = 1.0f;
    d.flickerIntensity = 0.0f;
    d.groupBits = 1;
    return light;
}

// Twenty rings around the direction outlining the cone of half-angle acos(-c).
void drawSpotRings(const LightDescription& light, float cosine) {
    const float spread = std::tan(std::acos(-cosine));
    const Gizmo::Vec3 position = toGizmo(light.position), direction = toGizmo(light.direction);
    const float length = Gizmo::length(direction);
    for (int i = 0; i < 20; ++i) {
        Gizmo::outlineCircle(position + direction * (0.15f * float(i)), direction, length * spread * 0.15f * float(i));
    }
}

// As in the JSON table, one of the two member pointers is set, and `vector` is tested to tell
// which.
struct LightField {
    const char* label;
    float LightDescription::*value;
    float3 LightDescription::*vector;
    float speed, minimum, maximum; // both 0: unbounded
};

// The table order is the order on screen. The spot maximum comes before the falloff, so the
// falloff's upper limit already includes this frame's edit of the maximum.
const LightField editorFields[] = {
    {"Position", nullptr, &LightDescription::position, 1.0f, 0, 0},
    {"Direction", nullptr, &LightDescription::direction, 1.0f, 0, 0},
    {"Diffuse color", nullptr, &LightDescription::diffuseColor, 0.01f, 0, 0},
    {"Attenuation radius", &LightDescription::attenuationRadius, nullptr, 1.0f, 0, FLT_MAX},
    {"Point radius", &LightDescription::pointRadius, nullptr, 1.0f, 0, FLT_MAX},
    {"Spot maximum cosine", &LightDescription::spotMaxCosine, nullptr, 0.005f, -1, 1},
    {"Spot falloff cosine", &LightDescription::spotFalloffCosine, nullptr, 0.005f, -1, 0}, // up to the maximum
    {"Specular color", nullptr, &LightDescription::specularColor, 0.01f, 0, 0},
    {"Shadow offset", &LightDescription::shadowOffset, nullptr, 1.0f, 0, FLT_MAX},
    {"Attenuation exponent", &LightDescription::attenuationExponent, nullptr, 0.01f, 0, 256},
    {"Flicker intensity", &LightDescription::flickerIntensity, nullptr, 0.01f, 0, 1},
};

} // namespace

void PresetLightsInspector::inspect(PresetLightsLibrary& library, SDL_Window* window) {
    // Must be matched by the `sortingPop` after the child window, so the loop can't return early.
    Gizmo::sortingPush(true);
    // The negative height leaves 64 pixels under the list for what `inspectBottom` draws.
    ImGui::BeginChild("##lightPresets", ImVec2(0.0f, -64.0f));
    const Gizmo::FrameInputs& inputs = Gizmo::context().inputs;
    for (auto& entry : library.presetMap) {
        const std::string& presetName = entry.first;
        PresetLights& preset = entry.second;
        // Keeps the widget ids of different presets apart, since each row uses the same
        // "##enabled" label; the lights inside push their own names for the same reason.
        ImGui::PushID(presetName.data(), presetName.data() + presetName.size());
        ImGui::Checkbox("##enabled", &preset.enabled);
        ImGui::SameLine();
        // Allowing overlap lets the row buttons drawn on top of the header receive their clicks.
        const bool open = ImGui::CollapsingHeader(presetName.c_str(), ImGuiTreeNodeFlags_AllowItemOverlap);
        inspectRowButtons(library, entry, window);
        if (open) {
            ImGui::Indent();
            const Gizmo::Ray ray(inputs.pickRayOrigin, inputs.pickRayDirection);
            for (auto& [lightName, light] : preset.lights) {
                const Gizmo::Vec3 position = toGizmo(light.description.position);
                const float radius = markerRadius(position);
                Gizmo::colorSet(markerColour(light.description));
                // Only lights of an expanded preset have markers and can be picked. The marker
                // under the pointer is drawn opaque, the others half transparent. If several lie
                // under the pointer, the last in name order wins, because each hit overwrites the
                // selection.
                if (Gizmo::rayHitsSphere(ray, Gizmo::Sphere(position, radius))) {
                    Gizmo::alphaSet(1.0f);
                    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                        selectedPresetName = presetName;
                        selectedLightName = lightName;
                        lightPicked = true;
                    }
                } else {
                    Gizmo::alphaSet(0.5f);
                }
                Gizmo::fillSphere(position, radius);
                Gizmo::alphaSet(1.0f);
                ImGui::PushID(lightName.data(), lightName.data() + lightName.size());
                ImGui::Checkbox("##enabled", &light.enabled);
                ImGui::SameLine();
                const bool selected = selectedPresetName == presetName && selectedLightName == lightName;
                if (ImGui::Selectable(lightName.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
                    selectedPresetName = presetName;
                    selectedLightName = lightName;
                }
                ImGui::PopID();
            }
            if (ImGui::Button("New##light")) {
                const std::string name = makeUniqueName(preset.lights, "point_00");
                preset.lights[name] = newLight();
                selectedPresetName = presetName;
                selectedLightName = name;
            }
            // Looked up after the "New" button, so a light made in this frame counts as selected
            // at once.
            auto selectedLight = preset.lights.find(selectedLightName);
            // Both names must agree, because another preset may hold a light of the same name.
            const bool hasSelection = selectedPresetName == presetName && selectedLight != preset.lights.end();
            ImGui::BeginDisabled(!hasSelection);
            ImGui::SameLine();
            // Testing `hasSelection` here as well keeps the end iterator from being dereferenced
            // below, whatever the button returns.
            if (ImGui::Button("Duplicate##light") && hasSelection) {
                const std::string name = makeUniqueName(preset.lights, selectedLightName);
                const PresetLights::Light copy = selectedLight->second;
                preset.lights[name] = copy;
                selectedLightName = name;
            }
            ImGui::SameLine();
            if (ImGui::Button("Delete##light") && hasSelection) {
                // The erase comes before the clearing because the selected name is the key to
                // erase.
                preset.lights.erase(selectedLightName);
                selectedLightName.clear();
                selectedPresetName.clear();
            }
            ImGui::EndDisabled();
            ImGui::Unindent();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    Gizmo::sortingPop();
    inspectBottom(library, window, PresetLights());
}

// Returns without drawing anything when either name is empty or no longer found, as after a
// deletion.
void PresetLightsInspector::inspectSelected(PresetLightsLibrary& library) {
    if (selectedPresetName.empty() || selectedLightName.empty()) return;
    auto presetIt = library.presetMap.find(selectedPresetName);
    if (presetIt == library.presetMap.end()) return;
    PresetLights& preset = presetIt->second;
    auto lightIt = preset.lights.find(selectedLightName);
    if (lightIt == preset.lights.end()) return;
    // Built before a rename can happen, so for that frame the fields below keep the ids belonging
    // to the old name.
    const std::string id = selectedPresetName + "_" + selectedLightName;

    // Names longer than the field show cut; the light is renamed only once the text is edited.
    char nameBuffer[256];
    const size_t shown = std::min(selectedLightName.size(), sizeof(nameBuffer) - 1);
    std::memcpy(nameBuffer, selectedLightName.data(), shown);
    nameBuffer[shown] = '\0';
    // Placed outside the pushed id, which contains the light's name; otherwise each keystroke that
    // renames the light would change this field's id and take away its focus.
    ImGui::InputText("Name", nameBuffer, sizeof(nameBuffer));
    const std::string typed(nameBuffer);
    // Compared with the visible part only: a name of 300 characters shows 255, and leaving them
    // alone must not shorten it.
    if (typed != std::string_view(selectedLightName).substr(0, shown)) {
        if (preset.lights.count(typed) != 0) {
            ImGui::TextUnformatted("That name is already being used.");
        } else if (typed.empty()) {
            ImGui::TextUnformatted("Please enter a valid name.");
        } else {
            // Map keys can't be changed in place, so the node is taken out, renamed and put back,
            // without copying the light. The insertion can't collide because the name was checked
            // above. `lightIt` is taken from the result, as extraction invalidates the old
            // iterator.
            auto node = preset.lights.extract(lightIt);
            node.key() = typed;
            lightIt = preset.lights.insert(std::move(node)).position;
            selectedLightName = typed;
        }
    }
    PresetLights::Light& light = lightIt->second;
    LightDescription& d = light.description;

    ImGui::PushID(id.data(), id.data() + id.size());
    for (const LightField& field : editorFields) {
        if (field.vector != nullptr) {
            // Passes the address of x as an array of three floats, which relies on x, y and z
            // lying next to each other in `float3`.
            ImGui::DragFloat3(field.label, &(d.*field.vector).x, field.speed, field.minimum, field.maximum, "%.3f");
        } else {
            const float maximum = field.value == &LightDescription::spotFalloffCosine ? d.spotMaxCosine : field.maximum;
            ImGui::DragFloat(field.label, &(d.*field.value), field.speed, field.minimum, maximum, "%.3f");
        }
    }
    // ImGui edits a signed int, so bits with the top one set show as a negative number: 0xFFFFFFFF
    // appears as -1. The cast back restores the same bits.
    int groupBits = int(d.groupBits);
    if (ImGui::InputInt("Group bits", &groupBits, 1, 100)) d.groupBits = uint32_t(groupBits);
    // The drag limit alone isn't enough, since lowering the maximum or typing a value can leave
    // the falloff above it. With a falloff of 0.5 and a maximum lowered to 0.2, the falloff
    // becomes 0.2.
    d.spotFalloffCosine = std::min(d.spotFalloffCosine, d.spotMaxCosine);

    // For one call after a marker was clicked the position handles are left out, so that the click
    // that chose the light doesn't also start dragging it.
    if (lightPicked) {
        lightPicked = false;
    } else {
        Gizmo::alphaSet(1.0f);
        Gizmo::Vec3 position = toGizmo(d.position);
        Gizmo::editPosition(Gizmo::hashId("GizmoPosition"), position, false);
        d.position = fromGizmo(position);
        // With both cosines at 1 or more the light has no cone, and its direction isn't drawn.
        // Otherwise the segment is as long as the direction vector. The rings need a negative
        // cosine: red for the maximum, green for the falloff.
        if (d.spotFalloffCosine < 1.0f || d.spotMaxCosine < 1.0f) {
            const Gizmo::Vec3 tip = toGizmo(d.position) + toGizmo(d.direction);
            const float size = Gizmo::worldSizeForPixels(tip, Gizmo::context().inputs.viewportPixels.y / 100.0f);
            Gizmo::putSegment(toGizmo(d.position), tip, 5.0f, Gizmo::Rgba(0.6f, 0.75f, 0.9f, 1.0f));
            Gizmo::colorSet(Gizmo::Rgba(0.9f, 0.75f, 0.6f, 1.0f));
            Gizmo::fillSphere(tip, size);
            if (d.spotMaxCosine < 0.0f) {
                Gizmo::colorSet(Gizmo::Rgba(1.0f, 0.6f, 0.6f, 1.0f));
                drawSpotRings(d, d.spotMaxCosine);
            }
            if (d.spotFalloffCosine < 0.0f) {
                Gizmo::colorSet(Gizmo::Rgba(0.6f, 1.0f, 0.6f, 1.0f));
                drawSpotRings(d, d.spotFalloffCosine);
            }
        }
    }

    Gizmo::colorSet(markerColour(d));
    // Read again after the gizmo may have moved the light, so the spheres follow the drag in the
    // same frame. They show the attenuation radius, point radius and shadow offset, each fainter
    // than the one before.
    const Gizmo::Vec3 position = toGizmo(d.position);
    Gizmo::alphaSet(1.0f);
    Gizmo::outlineSphere(position, d.attenuationRadius, 64);
    Gizmo::alphaSet(0.75f);
    Gizmo::outlineSphere(position, d.pointRadius, 64);
    Gizmo::alphaSet(0.5f);
    Gizmo::outlineSphere(position, d.shadowOffset, 64);
    ImGui::PopID();
}

} // namespace Tessera
