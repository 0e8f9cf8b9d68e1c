// Draw-call presets: a class of draw calls named by what the game drew them with (TMEM hashes of
// their tiles, combiner, other modes, geometry mode) joined to a material preset, and the library
// that finds the materials of a call's key once per distinct key and remembers them.
#pragma once

#include "tessera/tools/preset_library.hpp"
#include "tessera/tools/preset_library_inspector.hpp"
#include "tessera/tools/presets/preset_material.hpp"
#include "tessera/util/preset.hpp"
#include "tessera/workload/workload.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace Tessera {

struct DrawCallKey {
    static constexpr size_t hashCount = 8;
    static constexpr size_t packedSize = 88; // the fields in order, little-endian, then four zeros

    std::array<uint64_t, hashCount> tmemHashes{}; // by tile position; 0 = no hash there
    uint32_t combineL = 0;
    uint32_t combineH = 0;
    uint32_t otherModeL = 0;
    uint32_t otherModeH = 0;
    uint32_t geometryMode = 0;

    // The key of a draw call: its combiner, other-mode and geometry words, and the TMEM hashes of
    // its first eight tiles (from the workload's tile records) where a tile samples TMEM; a tile
    // that samples a tile copy or has no hash leaves its position 0.
    static DrawCallKey fromDrawCall(const DrawCall& call, const DrawData& data);

    std::array<uint8_t, packedSize> packed() const;
    uint64_t hash() const; // XXH3-64 of the packed bytes
    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
    friend bool operator==(const DrawCallKey&, const DrawCallKey&) = default;
};

struct DrawCallMask {
    uint32_t otherModeL = 0;
    uint32_t otherModeH = 0;
    uint32_t geometryMode = 0;
    uint64_t attribute = 0; // bit n: draw attribute n takes part in matching
};

class PresetDrawCall : public PresetBase {
public:
    // The draw attributes whose bits matching reads.
    enum TestedAttribute : uint32_t { Combine = 7, Texture = 8, OtherMode = 9, GeometryMode = 11 };

    PresetDrawCall() { enabled = true; }
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) override;
    // True when the preset applies to draw calls of the key.
    bool matches(const DrawCallKey& key) const;

    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName; // empty: no material
};

// Key hash to material positions, newest first. Every draw call of every frame looks its key up
// here, so a look-up is one short run of probes in a flat power-of-two table; nothing is removed
// but by clear().
class KeyMaterialTable {
public:
    // Null when the hash was never added.
    const std::vector<uint32_t>* find(uint64_t hash) const;
    // The empty entry of a hash not yet added; valid until the next add or clear.
    std::vector<uint32_t>& add(uint64_t hash);
    void clear();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Slot {
        uint64_t hash = 0;
        uint32_t entry = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::vector<uint32_t>> entries_;
};

class PresetDrawCallLibrary : public PresetLibrary<PresetDrawCall> {
public:
    // Positions into materialList of the materials for draw calls of the key, to be applied in this
    // order (newest first: the matching preset whose name sorts first is applied last). Presets
    // are matched once per key hash until the caches are cleared; the list stays valid until the
    // next call.
    const std::vector<uint32_t>& findMaterials(const DrawCallKey& key, const PresetMaterialLibrary& materials);
    void clearCaches();
    // Refreshes the cached copy of a material preset, when it has one.
    void updateMaterial(const std::string& name, const PresetMaterial& material);

    std::vector<PresetMaterial> materialList;
    std::unordered_map<std::string, uint32_t> materialIndexMap;
    // Per key hash, its material positions newest first (a multimap would leave the order of
    // equal keys unspecified).
    KeyMaterialTable keyMaterialMap;
    std::unordered_map<uint64_t, bool> keyCheckedMap;
};

class PresetDrawCallInspector : public PresetLibraryInspector<PresetDrawCall, PresetDrawCallLibrary> {
public:
    PresetDrawCallInspector() { newPreset.enabled = true; }

    // Prepares a new preset for exactly this key: every mask bit set, the name popup opened on the
    // next inspect, and the hosting window shown.
    void setFromKey(const DrawCallKey& key);
    void inspect(PresetDrawCallLibrary& library, SDL_Window* window);
    void inspectSelected(PresetDrawCallLibrary& library, const PresetMaterialLibrary& materials);

    char windowName[32] = "Draw call library";
    PresetDrawCall newPreset;
    bool openNewPresetPopup = false;
    bool scrollToSelected = false;
};

} // namespace Tessera
