// Scene presets: the scene-wide ambient and eye lights, global illumination strengths, tone
// mapping and eye adaptation. The renderer builds them with the default constructor; the scene
// library keeps named ones in a file, edited through the scene inspector.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/tools/preset_library.hpp"
#include "tessera/tools/preset_library_inspector.hpp"
#include "tessera/util/preset.hpp"

struct SDL_Window;

namespace Tessera {

class PresetScene : public PresetBase {
public:
    PresetScene() { enabled = true; }
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) override;

    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    float3 ambientBaseColor{0.03f, 0.03f, 0.03f};
    float3 ambientNoGIColor{0.03f, 0.03f, 0.03f};
    float3 eyeLightDiffuseColor{0.008f, 0.008f, 0.008f};
    float3 eyeLightSpecularColor{0.004f, 0.004f, 0.004f};
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;
};

class PresetSceneLibrary : public PresetLibrary<PresetScene> {};

class PresetSceneInspector : public PresetLibraryInspector<PresetScene, PresetSceneLibrary> {
public:
    // The list and the bottom bar; true when the library changed.
    bool inspect(PresetSceneLibrary& library, SDL_Window* window);
    // The editor of the selected preset.
    void inspectSelected(PresetSceneLibrary& library);
};

} // namespace Tessera
