// Light presets: named sets of lights that materials bring into the draw calls they apply to.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/tools/preset_library.hpp"
#include "tessera/tools/preset_library_inspector.hpp"
#include "tessera/util/preset.hpp"
#include "tessera/workload/draw_records.hpp"

#include <cstdint>
#include <map>
#include <string>

struct SDL_Window;

#include "tessera/workload/draw_records.hpp"

namespace Tessera {

// One light, as presets store it: the renderer's own light record, with its file form.
struct LightDescription : LightRecord {
    // The twelve fields under their own names; missing keys take their defaults.
    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
};
static_assert(sizeof(LightDescription) == 80);

class PresetLights : public PresetBase {
public:
    struct Light {
        LightDescription description;
        bool enabled = false;
    };

    PresetLights() { enabled = true; }
    // False when the element holds no "lights": the library then leaves the preset out.
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) override;

    std::map<std::string, Light> lights; // ordered by unsigned bytes
};

class PresetLightsLibrary : public PresetLibrary<PresetLights> {};

// The list of light presets with their lights, picking of lights by their markers in the 3D
// view, and the editor of the selected light with its position handle, spot cone and radius
// spheres. Both operations draw into the gizmo library's current context, within its frame.
class PresetLightsInspector : public PresetLibraryInspector<PresetLights, PresetLightsLibrary> {
public:
    void inspect(PresetLightsLibrary& library, SDL_Window* window);
    void inspectSelected(PresetLightsLibrary& library);

    std::string selectedLightName; // in the preset named by selectedPresetName
    bool lightPicked = false;      // the next inspectSelected draws no handle or cone once
};

// The decimal number at the end of `candidate` plus one, keeping its width (a_99 -> a_100); a
// name of nines only becomes zeros and sets `wrapped`.
std::string nextNumberedName(const std::string& candidate, bool& wrapped);

// A name that is not a key of `names`, made from `base`: its number counted up in place
// (point_00 -> point_01), or else base_000, base_001 and so on. Never the base itself.
template <typename Map>
std::string makeUniqueName(const Map& names, const std::string& base) {
    if (!base.empty() && base.back() >= '0' && base.back() <= '9') {
        std::string candidate = base;
        bool wrapped = false;
        while (!wrapped) {
            candidate = nextNumberedName(candidate, wrapped);
            if (names.count(candidate) == 0) return candidate;
        }
    }
    for (unsigned k = 0;; ++k) {
        std::string number = std::to_string(k);
        if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
        std::string candidate = base + "_" + number;
        if (names.count(candidate) == 0) return candidate;
    }
}

} // namespace Tessera
