/*
 * Turns draw calls into keys, matches the keys against presets and caches which materials each key
 * selects. `fromDrawCall` builds a key, and `findMaterials` hashes it: an unknown hash is tested
 * against the enabled presets through `matches`, while a known one returns its stored positions.
 * Those positions index `materialList`, so the list, the name index and the hash table must be
 * dropped together. The inspector edits presets in place and calls `clearCaches` whenever its
 * widgets report a change. JSON is read in a newer and an older layout but written only in the
 * newer one.
 */
#include "tessera/tools/presets/preset_draw_call.hpp"

#include <imgui_internal.h>
#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace Tessera {

namespace {

constexpr uint32_t allOnes32 = 0xFFFFFFFFu;

// A missing key reads as 0. The cast keeps the low 32 bits, so 0x100000002 is read as 2.
uint32_t readWord(const nlohmann::json& json, const char* key) {
    return json.contains(key) ? uint32_t(readUnsigned(json[key])) : 0;
}

// The non-zero hashes of `from`, each found in `in` before its first zero entry.
bool hashesFoundIn(const DrawCallKey& from, const DrawCallKey& in) {
    for (uint64_t hash : from.tmemHashes) {
        if (hash == 0) continue;
        bool found = false;
        for (uint64_t candidate : in.tmemHashes) {
            if (candidate == 0) break;
            if (candidate == hash) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// `attribute` is a bit number, not a bit value: attribute 3 tests 1 << 3.
bool attributeSet(const DrawCallMask& mask, uint32_t attribute) { return (mask.attribute >> attribute) & 1; }

// The packed bytes as eleven little-endian words, each written whole: the hash reads them back in
// whole aligned words, which a narrower store in the same word would hold up.
using PackedWords = std::array<uint64_t, DrawCallKey::packedSize / 8>;
static_assert(std::endian::native == std::endian::little);

// `words` starts uninitialised, so each of the eleven words has to be assigned here; one left out
// would give equal keys different hashes. The low half of a pair goes first: combineL = 1 and
// combineH = 2 pack to 0x0000000200000001. `geometryMode` is widened, which leaves the upper half
// of the last word zero.
PackedWords packedWords(const DrawCallKey& key) {
    PackedWords words;
    for (size_t i = 0; i < DrawCallKey::hashCount; ++i) words[i] = key.tmemHashes[i];
    words[8] = key.combineL | uint64_t(key.combineH) << 32;
    words[9] = key.otherModeL | uint64_t(key.otherModeH) << 32;
    words[10] = key.geometryMode;
    return words;
}

} // namespace

// Only tiles with a non-zero hash that don't come from a tile copy are recorded. A tile keeps its
// place in the call, so a skipped tile leaves its own slot at the default and doesn't shift the
// later ones.
DrawCallKey DrawCallKey::fromDrawCall(const DrawCall& call, const DrawData& data) {
    DrawCallKey key;
    key.combineL = call.combine.L;
    key.combineH = call.combine.H;
    key.otherModeL = call.otherMode.L;
    key.otherModeH = call.otherMode.H;
    key.geometryMode = call.geometryMode;
    // Calls with more tiles than the key has slots are cut to `hashCount`.
    const size_t tiles = std::min<size_t>(call.tileCount, hashCount);
    for (size_t i = 0; i < tiles; i++) {
        // The sum is made in `size_t`, so a narrower `tileStart` can't wrap before the bounds
        // check below.
        const size_t index = size_t{call.tileStart} + i;
        if (index >= data.textureTiles.size()) {
            break;
        }
        const TextureTile& tile = data.textureTiles[index];
        if (tile.fromTileCopy == 0 && tile.hash != 0) {
            key.tmemHashes[i] = tile.hash;
        }
    }
    return key;
}

// The bytes are the same ones `hash` reads, because both start from `packedWords`. Changing the
// layout there changes this output and the hashes together.
std::array<uint8_t, DrawCallKey::packedSize> DrawCallKey::packed() const {
    const PackedWords words = packedWords(*this);
    std::array<uint8_t, packedSize> bytes;
    std::memcpy(bytes.data(), words.data(), packedSize);
    return bytes;
}

uint64_t DrawCallKey::hash() const {
    const PackedWords words = packedWords(*this);
    return XXH3_64bits(words.data(), packedSize);
}

// Starts from a default key, so nothing of the earlier value survives a successful read. A wrong
// JSON type throws, whereas missing fields read as zero or keep the default.
void DrawCallKey::readJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::runtime_error(std::string("a key is a ") + json.type_name() + ", not an object");
    *this = DrawCallKey();
    if (json.contains("textureHashes")) {
        tmemHashes.fill(~uint64_t(0)); // an older form: any texture
    } else if (json.contains("tmemHashes")) {
        const nlohmann::json& hashes = json["tmemHashes"];
        if (!hashes.is_array()) {
            throw std::runtime_error(std::string("\"tmemHashes\" is a ") + hashes.type_name() + ", not an array");
        }
        // Both bounds matter: a shorter array leaves the remaining slots at their defaults, and
        // entries past `hashCount` are ignored.
        for (size_t i = 0; i < hashCount && i < hashes.size(); ++i) tmemHashes[i] = readUnsigned(hashes[i]);
    }
    if (json.contains("combine")) {
        // One 64-bit number may hold both halves: 0x0000000200000001 gives combineL = 1 and
        // combineH = 2. When it is present, the separate halves aren't read.
        const uint64_t combine = readUnsigned(json["combine"]);
        combineL = uint32_t(combine);
        combineH = uint32_t(combine >> 32);
    } else {
        combineL = readWord(json, "combineL");
        combineH = readWord(json, "combineH");
    }
    otherModeL = readWord(json, "otherModeL");
    otherModeH = readWord(json, "otherModeH");
    geometryMode = readWord(json, "geometryMode");
}

void DrawCallKey::writeJson(nlohmann::json& json) const {
    json = nlohmann::json::object();
    json["tmemHashes"] = tmemHashes;
    json["combineL"] = combineL;
    json["combineH"] = combineH;
    json["otherModeL"] = otherModeL;
    json["otherModeH"] = otherModeH;
    json["geometryMode"] = geometryMode;
}

// Returns false only when the base refuses the JSON; malformed keys and masks throw instead. Key
// and mask are reset first, so a preset without either ends up with the defaults and not with
// values from an earlier read.
bool PresetDrawCall::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    key = DrawCallKey();
    mask = DrawCallMask();
    if (json.contains("filter")) {
        // An older form: the key under "filter", every word tested, the attributes given.
        const nlohmann::json& filter = json["filter"];
        key.readJson(filter);
        mask = {allOnes32, allOnes32, allOnes32, filter.contains("enabledAttributes")
                                                      ? readUnsigned(filter["enabledAttributes"])
                                                      : 0};
    } else {
        if (json.contains("key")) key.readJson(json["key"]);
        if (json.contains("mask")) {
            const nlohmann::json& m = json["mask"];
            if (!m.is_object()) throw std::runtime_error(std::string("a mask is a ") + m.type_name() + ", not an object");
            mask.otherModeL = readWord(m, "otherModeL");
            mask.otherModeH = readWord(m, "otherModeH");
            mask.geometryMode = readWord(m, "geometryMode");
            mask.attribute = m.contains("attribute") ? readUnsigned(m["attribute"]) : 0;
        }
    }
    materialPresetName = json.value("materialPresetName", std::string());
    return true;
}

// Writes the "key" and "mask" form only, so a preset loaded from the older "filter" form changes
// layout when it is saved.
bool PresetDrawCall::writeJson(nlohmann::json& json) {
    const bool result = PresetBase::writeJson(json);
    key.writeJson(json["key"]);
    json["mask"] = {{"otherModeL", mask.otherModeL},
                    {"otherModeH", mask.otherModeH},
                    {"geometryMode", mask.geometryMode},
                    {"attribute", mask.attribute}};
    json["materialPresetName"] = materialPresetName;
    return result;
}

// An attribute whose bit is clear is not compared at all, so a preset with no attribute set
// matches every call.
bool PresetDrawCall::matches(const DrawCallKey& other) const {
    // Searching in both directions compares the hashes as sets: their order and repeats don't
    // matter, but an extra hash on either side prevents a match.
    if (attributeSet(mask, Texture) && !(hashesFoundIn(key, other) && hashesFoundIn(other, key))) return false;
    if (attributeSet(mask, Combine) && key.combineL != other.combineL && key.combineH != other.combineH) return false;
    // XOR leaves the differing bits and the mask drops those that don't count. With key 0x1234,
    // call 0xAB34 and mask 0x00FF, the difference 0xB900 masks to 0, so the words agree.
    if (attributeSet(mask, OtherMode) && (((key.otherModeL ^ other.otherModeL) & mask.otherModeL) != 0 ||
                                          ((key.otherModeH ^ other.otherModeH) & mask.otherModeH) != 0)) {
        return false;
    }
    if (attributeSet(mask, GeometryMode) && ((key.geometryMode ^ other.geometryMode) & mask.geometryMode) != 0) {
        return false;
    }
    return true;
}

// The returned reference points into the cache and is dead after `clearCaches`. A key that matches
// nothing gets an empty list, which is cached too, so the presets aren't scanned for it again.
const std::vector<uint32_t>& PresetDrawCallLibrary::findMaterials(const DrawCallKey& key,
                                                                  const PresetMaterialLibrary& materials) {
    const uint64_t hash = key.hash();
    // A hash has its entry of positions exactly when it was checked, so a known key costs one
    // look-up; keyCheckedMap records the check for readers of the caches.
    if (const std::vector<uint32_t>* known = keyMaterialMap.find(hash)) return *known;
    keyCheckedMap[hash] = true;
    std::vector<uint32_t>& positions = keyMaterialMap.add(hash);
    for (const auto& [name, preset] : presetMap) {
        if (!preset.enabled || !preset.matches(key)) continue;
        auto material = materials.presetMap.find(preset.materialPresetName);
        // A preset naming a material that isn't in the library is passed over. The empty result
        // stays cached until the caches are cleared, even if that material is added later.
        if (material == materials.presetMap.end()) continue;
        // Each material enters `materialList` once, at the position recorded under its name;
        // further presets using it reuse that position. If presets a and b match with materials M
        // and N, the list becomes {M, N} and the positions [0, 1], returned as [1, 0].
        auto [index, added] = materialIndexMap.try_emplace(material->first, uint32_t(materialList.size()));
        if (added) materialList.push_back(material->second);
        positions.push_back(index->second);
    }
    // Newest first: among presets that set the same field, the one whose name sorts first wins.
    std::reverse(positions.begin(), positions.end());
    return positions;
}

// Linear probing from the hash's low bits; the mask works because the slot count is a power of
// two. With 64 slots, hashes 63 and 127 both start at slot 63, so the second one added wraps round
// to slot 0. An unused slot ends the search, which is why single entries can't simply be blanked.
const std::vector<uint32_t>* KeyMaterialTable::find(uint64_t hash) const {
    // Without this test the mask would be computed from a size of zero.
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.used) return nullptr;
        if (slot.hash == hash) return &entries_[slot.entry];
    }
}

// The hash must not be in the table yet: no check is made, and a second entry for it would never
// be reached by `find`.
std::vector<uint32_t>& KeyMaterialTable::add(uint64_t hash) {
    // At most half full, so every probe run ends at an unused slot.
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot());
        const size_t mask = slots_.size() - 1;
        // Every used slot is placed anew because the wider mask changes its starting point. Slots
        // refer to entries by index, so the position lists themselves aren't touched.
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            size_t i = size_t(slot.hash) & mask;
            while (slots_[i].used) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = {hash, uint32_t(entries_.size()), true};
    return entries_.emplace_back();
}

void KeyMaterialTable::clear() {
    slots_.clear();
    entries_.clear();
}

// Needed after any change to what presets match or which material they name. All four go together:
// positions kept past the clearing of `materialList` would point at the wrong materials or past
// its end.
void PresetDrawCallLibrary::clearCaches() {
    materialList.clear();
    materialIndexMap.clear();
    keyMaterialMap.clear();
    keyCheckedMap.clear();
}

// Overwrites the material in its place, so cached positions stay valid and no matching is
// repeated. A material not listed yet needs nothing, since `findMaterials` takes it from the
// library on first use.
void PresetDrawCallLibrary::updateMaterial(const std::string& name, const PresetMaterial& material) {
    auto found = materialIndexMap.find(name);
    if (found != materialIndexMap.end()) materialList[found->second] = material;
}

// Prepares a preset that compares every attribute and every masked bit with the picked key. The
// popup is only requested here, because ImGui resolves popup ids against the current window and id
// stack; `inspect` opens it.
void PresetDrawCallInspector::setFromKey(const DrawCallKey& key) {
    newPreset.key = key;
    newPreset.mask = {allOnes32, allOnes32, allOnes32, ~uint64_t(0)};
    openNewPresetPopup = true;
    // The lookup gives null until a window of that name has been created.
    if (ImGui::FindWindowByName(windowName) != nullptr) {
        ImGui::SetWindowCollapsed(windowName, false);
        ImGui::SetWindowFocus(windowName);
    }
}

void PresetDrawCallInspector::inspect(PresetDrawCallLibrary& library, SDL_Window* window) {
    bool changed = inspectRows(library, "##drawCallPresets", window, &scrollToSelected);
    if (openNewPresetPopup) {
        ImGui::OpenPopup(namePopupId);
        selectedPresetName.clear();
        nameBuffer[0] = '\0';
        openNewPresetPopup = false;
    }
    if (inspectBottom(library, window, newPreset)) {
        newPreset.key = DrawCallKey();
        changed = true;
    }
    if (changed) library.clearCaches();
}

namespace {

struct KeySection {
    const char* title;
    uint32_t attribute;
};

const KeySection keySections[] = {
    {"Texture hashes", PresetDrawCall::Texture},
    {"Combine", PresetDrawCall::Combine},
    {"Other mode", PresetDrawCall::OtherMode},
    {"Geometry mode", PresetDrawCall::GeometryMode},
};

bool dragWord(const char* id, uint32_t& word) { return ImGui::DragScalar(id, ImGuiDataType_U32, &word, 1.0f); }

// The section's values while its attribute takes part in matching.
bool inspectKeySection(DrawCallKey& key, uint32_t attribute) {
    bool changed = false;
    switch (attribute) {
    case PresetDrawCall::Texture:
        ImGui::Indent();
        for (int i = 0; i < 2; ++i) {
            ImGui::PushID(i);
            changed |= ImGui::DragScalar("Hash", ImGuiDataType_U64, &key.tmemHashes[i], 1.0f);
            ImGui::PopID();
        }
        ImGui::Unindent();
        break;
    case PresetDrawCall::Combine:
        ImGui::SameLine();
        changed |= dragWord("##colorCombinerL", key.combineL);
        ImGui::SameLine();
        changed |= dragWord("##colorCombinerH", key.combineH);
        break;
    case PresetDrawCall::OtherMode:
        ImGui::SameLine();
        changed |= dragWord("##otherModeL", key.otherModeL);
        ImGui::SameLine();
        changed |= dragWord("##otherModeH", key.otherModeH);
        break;
    // Geometry mode is handled as the default, so a new entry in `keySections` needs a case of its
    // own.
    default:
        ImGui::SameLine();
        changed |= dragWord("##geometryMode", key.geometryMode);
        break;
    }
    return changed;
}

} // namespace

void PresetDrawCallInspector::inspectSelected(PresetDrawCallLibrary& library, const PresetMaterialLibrary& materials) {
    auto it = library.presetMap.find(selectedPresetName);
    if (it == library.presetMap.end()) return;
    const std::string name = it->first;
    PresetDrawCall& preset = it->second;
    ImGui::PushID(name.data(), name.data() + name.size());
    bool changed = false;
    for (const KeySection& section : keySections) {
        ImGui::PushID(section.title);
        bool set = attributeSet(preset.mask, section.attribute);
        if (ImGui::Checkbox("##Checkbox", &set)) {
            // The checkbox reports true only when it was toggled, so flipping the bit keeps it
            // equal to `set`. `set` already has the new value, and the section's fields appear or
            // vanish in the same frame.
            preset.mask.attribute ^= uint64_t(1) << section.attribute;
            changed = true;
        }
        ImGui::SameLine();
        if (set) {
            ImGui::TextUnformatted(section.title);
            changed |= inspectKeySection(preset.key, section.attribute);
        } else {
            ImGui::TextDisabled("%s", section.title);
        }
        ImGui::PopID();
    }

    changed |= inspectPresetNameCombo("Material preset", preset.materialPresetName, materials.presetMap);

    bool listed = false;
    for (const auto& [otherName, other] : library.presetMap) {
        // Duplicates are presets with an equal key; their masks and materials may differ.
        if (otherName == name || !(other.key == preset.key)) continue;
        if (!listed) {
            ImGui::NewLine();
            ImGui::TextUnformatted("Duplicate calls:");
            listed = true;
        }
        ImGui::Indent();
        const bool chosen = ImGui::Selectable(otherName.c_str());
        ImGui::Unindent();
        if (chosen) {
            selectedPresetName = otherName;
            scrollToSelected = true;
            // Leaving by `break` and not by `return` still reaches the `PopID` and the cache
            // clearing below.
            break;
        }
    }
    ImGui::PopID();
    if (changed) library.clearCaches();
}

} // namespace Tessera
