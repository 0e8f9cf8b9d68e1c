// Material presets: attribute overrides for chosen draw calls, each attribute applied only when its
// bit is set in `enabledAttributes`, optionally joined to a light preset.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/tools/preset_library.hpp"
#include "tessera/tools/preset_library_inspector.hpp"
#include "tessera/tools/presets/preset_lights.hpp"
#include "tessera/util/preset.hpp"
#include "tessera/workload/draw_records.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Window;

namespace Tessera {

// The attribute values, with the layout of a draw call's own attribute record: every component
// 32 bits wide and packed, so a field at an offset here is the same field there.
struct MaterialDescription {
    float rspLightDiffuseMix = 0.0f;
    uint32_t reserved = 0; // never stored or edited
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 0.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 0.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float3 specularColor;
    float specularExponent = 0.0f;
    float solidAlphaMultiplier = 0.0f;
    float shadowAlphaMultiplier = 0.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 0.0f;
    float3 selfLight;
    uint32_t lightGroupMaskBits = 0;
    float diffuseColorMix[4] = {};
    uint32_t enabledAttributes = 0;

    // Bits of `enabledAttributes`; 0x1000 and bits 19 to 31 belong to no attribute.
    enum Attribute : uint32_t {
        IgnoreNormalFactor = 0x1,
        UVDetailScale = 0x2,
        ReflectionFactor = 0x4,
        ReflectionFresnelFactor = 0x8,
        RoughnessFactor = 0x10,
        RefractionFactor = 0x20,
        ShadowCatcherFactor = 0x40,
        SpecularColor = 0x80,
        SpecularExponent = 0x100,
        SolidAlphaMultiplier = 0x200,
        ShadowAlphaMultiplier = 0x400,
        DepthOrderBias = 0x800,
        ShadowRayBias = 0x2000,
        SelfLight = 0x4000,
        LightGroupMaskBits = 0x8000,
        DiffuseColorMix = 0x10000,
        RSPLightDiffuseMix = 0x20000,
        DepthDecalBias = 0x40000,
    };

    // The nineteen stored fields under their own names; missing keys take their defaults.
    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
};
static_assert(sizeof(MaterialDescription) == 108);
static_assert(offsetof(MaterialDescription, specularColor) == 36);
static_assert(offsetof(MaterialDescription, diffuseColorMix) == 88);
// A draw call's own attribute record has this layout: presets copy fields onto it by position.
static_assert(sizeof(MaterialDescription) == sizeof(DrawCallMaterial));
#define TESSERA_SAME_FIELD(f) static_assert(offsetof(MaterialDescription, f) == offsetof(DrawCallMaterial, f));
TESSERA_SAME_FIELD(rspLightDiffuseMix)
TESSERA_SAME_FIELD(reserved)
TESSERA_SAME_FIELD(ignoreNormalFactor)
TESSERA_SAME_FIELD(uvDetailScale)
TESSERA_SAME_FIELD(reflectionFactor)
TESSERA_SAME_FIELD(reflectionFresnelFactor)
TESSERA_SAME_FIELD(roughnessFactor)
TESSERA_SAME_FIELD(refractionFactor)
TESSERA_SAME_FIELD(shadowCatcherFactor)
TESSERA_SAME_FIELD(specularColor)
TESSERA_SAME_FIELD(specularExponent)
TESSERA_SAME_FIELD(solidAlphaMultiplier)
TESSERA_SAME_FIELD(shadowAlphaMultiplier)
TESSERA_SAME_FIELD(depthOrderBias)
TESSERA_SAME_FIELD(depthDecalBias)
TESSERA_SAME_FIELD(shadowRayBias)
TESSERA_SAME_FIELD(selfLight)
TESSERA_SAME_FIELD(lightGroupMaskBits)
TESSERA_SAME_FIELD(diffuseColorMix)
TESSERA_SAME_FIELD(enabledAttributes)
#undef TESSERA_SAME_FIELD

class PresetMaterial : public PresetBase {
public:
    PresetMaterial() { enabled = true; }
    // False when the element holds no "description": the library then leaves the preset out.
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) override;

    MaterialDescription description;
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;
};

class PresetMaterialLibrary : public PresetLibrary<PresetMaterial> {};

class PresetMaterialInspector : public PresetLibraryInspector<PresetMaterial, PresetMaterialLibrary> {
public:
    void inspect(PresetMaterialLibrary& library, SDL_Window* window);
    // The editor of the selected preset; true when a control changed something this frame.
    bool inspectSelected(PresetMaterialLibrary& library, const PresetLightsLibrary& lights);
};

} // namespace Tessera
