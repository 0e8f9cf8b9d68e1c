// Draw-call presets: their JSON forms old and new, the matching rule, the material lookup and its
// caches against a brute-force matcher, the key hash against xxhsum, and the library inspector.
#include "tessera/tools/presets/preset_draw_call.hpp"

#include "headless_imgui.hpp"
#include "preset_file_support.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <tuple>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using namespace Tessera;
using preset_test::PresetFileTest;
using velmora_test::HeadlessImGui;
namespace fs = std::filesystem;

// Wraps one preset element in the library's file layout and reads it back through readPresets. A
// wrong preset count is recorded as a failure, but the function still returns, with a default
// preset when the map is empty, so begin() is never dereferenced on an empty map.
PresetDrawCall readPreset(const std::string& element) {
    PresetDrawCallLibrary::Map presets;
    PresetDrawCallLibrary::readPresets(parsePresetText(R"({"presets": [)" + element + "]}"), presets);
    EXPECT_EQ(presets.size(), 1u) << element;
    return presets.empty() ? PresetDrawCall() : presets.begin()->second;
}

constexpr uint64_t ones = ~uint64_t(0);

// Runs a table of accepted elements, then a list of elements that must throw. The accepted ones
// cover missing keys, surplus hashes and two older spellings of the key and mask.
TEST(PresetDrawCallJson, ReadsTheCurrentAndOlderForms) {
    struct Case {
        const char* element;
        std::array<uint64_t, 8> hashes;
        uint32_t combineL, combineH;
        DrawCallMask mask;
        const char* material;
    };
    // The combined word 8589934593 is 2 * 2^32 + 1, so it splits into low word 1 and high word 2;
    // with textureHashes the eight TMEM hashes come out as all ones. In the filter form the three
    // word masks are all ones. A combineH of 4294967297 is 2^32 + 1 and keeps its low 32 bits, 1,
    // while the hash 3.7 is cut to 3. Of ten hashes the first eight are kept.
    const Case cases[] = {
        {R"({"name": "a", "enabled": true})", {}, 0, 0, {}, ""},
        {R"({"name": "a", "key": {"tmemHashes": [5, 6, 7]}, "mask": {"attribute": 256}, "materialPresetName": "m"})",
         {5, 6, 7}, 0, 0, {0, 0, 0, 256}, "m"},
        {R"({"name": "a", "key": {"tmemHashes": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}})", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0,
         {}, ""},
        {R"({"name": "a", "key": {"textureHashes": [1], "combine": 8589934593}})",
         {ones, ones, ones, ones, ones, ones, ones, ones}, 1, 2, {}, ""},
        {R"({"name": "a", "filter": {"combineL": 3, "enabledAttributes": 640}})", {}, 3, 0,
         {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 640}, ""},
        {R"({"name": "a", "key": {"combineH": 4294967297, "tmemHashes": [3.7]}, "mask": {"geometryMode": 9}})", {3}, 0,
         1, {0, 0, 9, 0}, ""},
    };
    for (const Case& c : cases) {
        const PresetDrawCall p = readPreset(c.element);
        EXPECT_EQ(p.key.tmemHashes, c.hashes) << c.element;
        EXPECT_EQ(p.key.combineL, c.combineL) << c.element;
        EXPECT_EQ(p.key.combineH, c.combineH) << c.element;
        EXPECT_EQ(p.mask.otherModeL, c.mask.otherModeL) << c.element;
        EXPECT_EQ(p.mask.geometryMode, c.mask.geometryMode) << c.element;
        EXPECT_EQ(p.mask.attribute, c.mask.attribute) << c.element;
        EXPECT_EQ(p.materialPresetName, c.material) << c.element;
    }
    // Wrong types and numbers that do not fit must throw instead of being clamped or skipped: -0.5
    // is refused as a hash although 3.7 is accepted above, and 1e30 is too large for a 32-bit
    // word.
    const char* broken[] = {
        R"({"name": "a", "key": {"tmemHashes": 5}})",
        R"({"name": "a", "key": {"tmemHashes": [-0.5]}})",
        R"({"name": "a", "key": {"combineL": 1e30}})",
        R"({"name": "a", "mask": {"attribute": "all"}})",
        R"({"name": "a", "mask": []})",
        R"({"name": "a", "key": 3})",
        R"({"name": "a", "materialPresetName": 3})",
    };
    for (const char* element : broken) {
        // A fresh map for each element, so a partly read preset cannot reach the next case.
        PresetDrawCallLibrary::Map presets;
        EXPECT_THROW(PresetDrawCallLibrary::readPresets(parsePresetText(R"({"presets": [)" + std::string(element) + "]}"),
                                                        presets),
                     std::exception)
            << element;
    }
}

// Builds a key from leading hashes and the two combine words; the other fields keep their
// defaults. At most eight hashes may be given, because std::copy does not check the size of the
// array it writes to.
DrawCallKey keyOf(std::initializer_list<uint64_t> hashes, uint32_t combineL = 0, uint32_t combineH = 0) {
    DrawCallKey key;
    std::copy(hashes.begin(), hashes.end(), key.tmemHashes.begin());
    key.combineL = combineL;
    key.combineH = combineH;
    return key;
}

TEST(PresetDrawCallMatching, FollowsEachTestedAttribute) {
    struct Case {
        const char* name;
        DrawCallKey preset, call;
        DrawCallMask mask;
        bool matches;
    };
    // The attribute mask has one bit per tested property, and the enum values are bit positions,
    // hence the shifts.
    const uint64_t texture = 1u << PresetDrawCall::Texture, combine = 1u << PresetDrawCall::Combine;
    const uint64_t otherMode = 1u << PresetDrawCall::OtherMode, geometry = 1u << PresetDrawCall::GeometryMode;
    // Differs from an empty key in known bits, so the word masks in the table decide alone whether
    // the difference counts.
    DrawCallKey modes = keyOf({});
    modes.otherModeL = 0xF0;
    modes.otherModeH = 0x0F;
    modes.geometryMode = 0x100;
    // Hashes match as a set but stop at a gap: {1, 0, 2} fails even against itself. For combine,
    // one equal word is enough, so (1, 2) matches (1, 3) and (4, 2) but not (2, 1). Modes compare
    // under their masks: 0xF0 against 0 differs under mask 0x10 and agrees under 0x0F.
    const Case cases[] = {
        {"nothing tested", keyOf({1}, 1, 1), keyOf({2}, 2, 2), {}, true},
        {"same hashes in another order", keyOf({1, 2}), keyOf({2, 1}), {0, 0, 0, texture}, true},
        {"a hash past a gap", keyOf({1, 0, 2}), keyOf({1, 2}), {0, 0, 0, texture}, false},
        {"a gap fails even an equal key", keyOf({1, 0, 2}), keyOf({1, 0, 2}), {0, 0, 0, texture}, false},
        {"one hash more", keyOf({1, 2}), keyOf({1}), {0, 0, 0, texture}, false},
        {"no hashes on either side", keyOf({}), keyOf({}), {0, 0, 0, texture}, true},
        {"combine low word", keyOf({}, 1, 2), keyOf({}, 1, 3), {0, 0, 0, combine}, true},
        {"combine high word", keyOf({}, 1, 2), keyOf({}, 4, 2), {0, 0, 0, combine}, true},
        {"combine neither word", keyOf({}, 1, 2), keyOf({}, 2, 1), {0, 0, 0, combine}, false},
        {"other mode outside the mask", modes, keyOf({}), {0x0F, 0xF0, 0, otherMode}, true},
        {"other mode inside the low mask", modes, keyOf({}), {0x10, 0, 0, otherMode}, false},
        {"other mode inside the high mask", modes, keyOf({}), {0, 0x01, 0, otherMode}, false},
        {"geometry inside the mask", modes, keyOf({}), {0, 0, 0x100, geometry}, false},
        {"geometry outside the mask", modes, keyOf({}), {0, 0, 0xFF, geometry}, true},
        {"untested bits stored only", keyOf({1}), keyOf({2}), {0, 0, 0, ~(texture | combine | otherMode | geometry)},
         true},
    };
    for (const Case& c : cases) {
        PresetDrawCall preset;
        preset.key = c.preset;
        preset.mask = c.mask;
        EXPECT_EQ(preset.matches(c.call), c.matches) << c.name;
    }
}

// A call's key takes its words and the TMEM hashes of its own tiles, position by position: a
// tile that samples a tile copy or has no hash leaves a gap, tiles past the eighth are not read.
TEST(PresetDrawCallKey, FromDrawCallTakesTheCallsWordsAndItsTilesHashes) {
    // Tile i carries the hash 0x1000 + i, so a hash in the key tells which tile it was read from.
    DrawData data;
    data.textureTiles.resize(20);
    for (size_t i = 0; i < data.textureTiles.size(); i++) {
        data.textureTiles[i].hash = 0x1000 + i;
    }
    data.textureTiles[4].fromTileCopy = 1; // position 1 of the call below
    data.textureTiles[5].hash = 0;         // position 2
    DrawCall call;
    call.combine = {0x11, 0x22};
    call.otherMode = {0x33, 0x44};
    call.geometryMode = 0x55;
    call.tileStart = 3;
    // Ten tiles are more than the key holds: positions 0 to 7 take tiles 3 to 10, which is why the
    // last expected hash is 0x100A.
    call.tileCount = 10;
    const DrawCallKey key = DrawCallKey::fromDrawCall(call, data);
    const std::array<uint64_t, DrawCallKey::hashCount> hashes = {0x1003, 0, 0, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A};
    EXPECT_EQ(key.tmemHashes, hashes);
    EXPECT_EQ(std::make_tuple(key.combineL, key.combineH, key.otherModeL, key.otherModeH, key.geometryMode),
              std::make_tuple(0x11u, 0x22u, 0x33u, 0x44u, 0x55u));
    // Tiles the workload does not hold are not read.
    call.tileStart = 18;
    // The call still claims ten tiles from 18 on, but the workload holds 20, so tiles 18 and 19
    // (0x1012 and 0x1013) fill two positions and the rest stay 0.
    const DrawCallKey tail = DrawCallKey::fromDrawCall(call, data);
    EXPECT_EQ(tail.tmemHashes[0], 0x1012u);
    EXPECT_EQ(tail.tmemHashes[1], 0x1013u);
    EXPECT_EQ(tail.tmemHashes[2], 0u);
    // No tiles: no hashes.
    call.tileCount = 0;
    EXPECT_EQ(DrawCallKey::fromDrawCall(call, data).tmemHashes, (std::array<uint64_t, DrawCallKey::hashCount>{}));
}

// Checks the hash against an independent program, so a mistake shared by the packing and the
// linked hash function would still show. It needs xxhsum on the path; without it no line arrives
// and the read below fails the test.
TEST(PresetDrawCallKey, HashIsXXH3OfThePackedFieldsAsXxhsumComputesIt) {
    DrawCallKey key = keyOf({0x0123456789ABCDEFull, 0, 7}, 0xFFFFFFFF, 2);
    key.otherModeL = 3;
    key.otherModeH = 0x80000000;
    key.geometryMode = 5;
    const auto bytes = key.packed();
    // The hashes come first in little-endian order, so byte 0 is the lowest byte of the first
    // hash. Eight hashes of 8 bytes put combineL at offset 64, and five words of 4 bytes end at
    // 84. The four bytes after that are hashed too, so they must be zero for equal keys to hash
    // equally.
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[64], 0xFF);
    EXPECT_EQ(bytes[84] | bytes[85] | bytes[86] | bytes[87], 0);
    // The process id keeps test processes running at the same time from sharing the file.
    const fs::path path = fs::temp_directory_path() / ("velmora-key-" + std::to_string(::getpid()));
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // xxhsum opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    FILE* pipe = popen(("xxhsum -H3 < " + path.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    fs::remove(path);
    char expected[32];
    // Padded to 16 digits, since a hash with leading zeros would otherwise not match the printed
    // text. The "= " ties the match to the start of the printed hash.
    std::snprintf(expected, sizeof expected, "= %016llx", static_cast<unsigned long long>(key.hash()));
    EXPECT_NE(std::string(line).find(expected), std::string::npos) << line << " vs " << expected;
}

// The packing as it was first written, field by field into zeroed bytes: the reference the
// word-wise packing is held to.
std::array<uint8_t, DrawCallKey::packedSize> packedFieldByField(const DrawCallKey& key) {
    // The zero initialisation also covers the bytes after the last word, which the two copies
    // below never reach.
    std::array<uint8_t, DrawCallKey::packedSize> bytes{};
    // The order of this list is part of the packed format; swapping two words would change the
    // reference hash.
    const uint32_t words[] = {key.combineL, key.combineH, key.otherModeL, key.otherModeH, key.geometryMode};
    std::memcpy(bytes.data(), key.tmemHashes.data(), sizeof(key.tmemHashes));
    std::memcpy(bytes.data() + sizeof(key.tmemHashes), words, sizeof(words));
    return bytes;
}

// The seed is fixed, so a failing key number names the same key on the next run.
TEST(PresetDrawCallKey, PackingAndHashMatchTheFieldByFieldReferenceOnRandomKeys) {
    std::mt19937_64 rng(88);
    for (int i = 0; i < 2000; ++i) {
        DrawCallKey key;
        // Some hash positions left 0 and some words all ones, as real keys have them.
        for (uint64_t& hash : key.tmemHashes) hash = rng() % 4 == 0 ? 0 : rng();
        // Pointers, so that the loop below writes into the key itself and not into copies.
        uint32_t* words[] = {&key.combineL, &key.combineH, &key.otherModeL, &key.otherModeH, &key.geometryMode};
        for (uint32_t* word : words) *word = rng() % 8 == 0 ? 0xFFFFFFFFu : uint32_t(rng());
        const auto reference = packedFieldByField(key);
        ASSERT_EQ(key.packed(), reference) << "key " << i;
        // Hashes the reference bytes rather than key.packed(), so hash() is checked even if it
        // takes a different route from packed().
        ASSERT_EQ(key.hash(), XXH3_64bits(reference.data(), reference.size())) << "key " << i;
    }
}

// The rule written out plainly: every enabled matching preset with a known material, in
// descending name order, by material.
std::vector<std::string> bruteForce(const PresetDrawCallLibrary& library, const PresetMaterialLibrary& materials,
                                    const DrawCallKey& key) {
    std::vector<std::string> names;
    // The map is ordered by name, so walking it backwards gives descending names as strings: "p9"
    // comes before "p10".
    for (auto it = library.presetMap.rbegin(); it != library.presetMap.rend(); ++it) {
        if (it->second.enabled && it->second.matches(key) && materials.presetMap.count(it->second.materialPresetName)) {
            // A material named by two matching presets is added twice, and findMaterials is
            // expected to repeat it as well.
            names.push_back(it->second.materialPresetName);
        }
    }
    return names;
}

// Turns the positions from findMaterials back into material names by searching materialIndexMap,
// so the result can be compared with bruteForce. A position missing from the map adds no name,
// which leaves the list short and fails the comparison.
std::vector<std::string> found(PresetDrawCallLibrary& library, const PresetMaterialLibrary& materials,
                               const DrawCallKey& key) {
    std::vector<std::string> names;
    for (uint32_t position : library.findMaterials(key, materials)) {
        for (const auto& [name, index] : library.materialIndexMap) {
            if (index == position) names.push_back(name);
        }
    }
    return names;
}

TEST(PresetDrawCallLibraryCaches, FindMaterialsAgreesWithTheRuleAcrossClearsAndUpdates) {
    std::mt19937 rng(121);
    PresetMaterialLibrary materials;
    // The scales stay between 0 and 9, so the 99 set further down is certain to be a change.
    for (const char* name : {"m0", "m1", "m2", "m3"}) materials.presetMap[name].lightScale = float(rng() % 10);
    std::vector<DrawCallKey> keys;
    // Fields are drawn from very small ranges so that random presets often match several keys.
    // Hash positions are picked at random too, which leaves gaps in some keys.
    for (int i = 0; i < 60; ++i) {
        DrawCallKey key;
        for (int h = int(rng() % 4); h > 0; --h) key.tmemHashes[rng() % 4] = 1 + rng() % 3;
        key.combineL = rng() % 3;
        key.combineH = rng() % 3;
        key.otherModeL = rng() % 4;
        key.geometryMode = rng() % 4;
        keys.push_back(key);
    }
    PresetDrawCallLibrary library;
    // With no presets the answer is empty, yet the key is still recorded as checked. Empty answers
    // are remembered like others.
    EXPECT_TRUE(library.findMaterials(keys[0], materials).empty());
    EXPECT_EQ(library.keyCheckedMap.count(keys[0].hash()), 1u);
    // 25 presets share 40 possible names, so a later one may replace an earlier one. About one in
    // five is disabled, and they take their keys from the list above so that matches occur.
    for (int p = 0; p < 25; ++p) {
        PresetDrawCall preset;
        preset.enabled = rng() % 5 != 0;
        preset.key = keys[rng() % keys.size()];
        preset.mask = {uint32_t(rng() % 4), 0, uint32_t(rng() % 4), rng() & ((1u << 7) | (1u << 8) | (1u << 9) | (1u << 11))};
        preset.materialPresetName = "m" + std::to_string(rng() % 5); // m4 names no material
        library.presetMap["p" + std::to_string(rng() % 40)] = preset;
    }
    // The presets were put into the map directly, which tells the caches nothing. The empty answer
    // recorded for the first key has to be dropped before lookups can see them.
    library.clearCaches();
    bool ordered = false; // some key gets two materials or more, so their order is checked
    // The first pass fills the caches and the second asks for the same keys again, so remembered
    // answers are held to the rule as well.
    for (int pass = 0; pass < 2; ++pass) {
        for (const DrawCallKey& key : keys) {
            const std::vector<std::string> expected = bruteForce(library, materials, key);
            EXPECT_EQ(found(library, materials, key), expected);
            ordered |= expected.size() >= 2;
        }
    }
    EXPECT_TRUE(ordered);
    // Copies are taken when first needed and refreshed only on request.
    ASSERT_FALSE(library.materialIndexMap.empty());
    // Picks a material that a lookup has already copied into materialList; one that was never
    // needed would have no position to inspect.
    const std::string name = library.materialIndexMap.begin()->first;
    const uint32_t position = library.materialIndexMap.begin()->second;
    materials.presetMap[name].lightScale = 99.0f;
    EXPECT_NE(library.materialList[position].lightScale, 99.0f);
    library.updateMaterial(name, materials.presetMap[name]);
    EXPECT_EQ(library.materialList[position].lightScale, 99.0f);
    // A name that no preset uses has no copy to refresh, and the call must cope with that.
    library.updateMaterial("unused", PresetMaterial());

    // Changes which presets may match without telling the library, so the lookups below agree with
    // the rule only if clearCaches really empties everything.
    library.presetMap.begin()->second.enabled = !library.presetMap.begin()->second.enabled;
    library.clearCaches();
    EXPECT_TRUE(library.materialList.empty() && library.keyCheckedMap.empty() && library.keyMaterialMap.empty());
    for (const DrawCallKey& key : keys) EXPECT_EQ(found(library, materials, key), bruteForce(library, materials, key));
}

TEST_F(PresetFileTest, DrawCallLibrariesRoundTrip) {
    std::mt19937 rng(5);
    PresetDrawCallLibrary library;
    for (int p = 0; p < 6; ++p) {
        PresetDrawCall preset;
        // One draw gives 32 bits, so two are joined to fill the hash. Values this wide would lose
        // their low bits if they passed through a double on the way to the file or back.
        for (uint64_t& hash : preset.key.tmemHashes) hash = (uint64_t(rng()) << 32) | rng();
        preset.key.combineL = uint32_t(rng());
        preset.key.geometryMode = uint32_t(rng());
        preset.mask = {uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), (uint64_t(rng()) << 32) | rng()};
        preset.materialPresetName = preset_test::randomName(rng);
        library.presetMap[preset_test::randomName(rng)] = preset;
    }
    const PresetDrawCallLibrary loaded = preset_test::saveAndLoad(library, folder / "calls.json");
    // saveAndLoad compares JSON forms, where a field missing from the writer would be missing on
    // both sides. Comparing the members themselves catches that.
    for (auto& [name, preset] : library.presetMap) {
        EXPECT_TRUE(loaded.presetMap.at(name).key == preset.key) << name;
        EXPECT_EQ(loaded.presetMap.at(name).mask.attribute, preset.mask.attribute) << name;
    }
}

// Draws the preset list and the editor of the selected preset in two windows of one frame, as the
// tests press widgets in both. The list is drawn first, so a choice made in the editor reaches the
// list in the next frame.
class DrawCallInspectorTest : public ::testing::Test {
protected:
    void draw() {
        ui.frame([this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 300));
            ImGui::Begin(inspector.windowName);
            inspector.inspect(library, nullptr);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, 300));
            ImGui::SetNextWindowSize(ImVec2(1000, 460));
            ImGui::Begin("Draw call editor");
            ui.captureText();
            inspector.inspectSelected(library, materials);
            ImGui::End();
        });
    }
    // Fills the caches with one lookup.
    void fillCaches() {
        library.findMaterials(DrawCallKey(), materials);
        // A failed ASSERT in a helper leaves the helper, not the test that called it.
        ASSERT_FALSE(library.keyCheckedMap.empty());
    }

    // Declared first, so the interface is set up before the library and the inspector and outlives
    // them.
    HeadlessImGui ui;
    PresetDrawCallLibrary library;
    PresetMaterialLibrary materials;
    PresetDrawCallInspector inspector;
};

TEST_F(DrawCallInspectorTest, SetFromKeyPreparesAPresetForExactlyThatKey) {
    draw();
    const DrawCallKey key = keyOf({9, 8}, 7, 6);
    inspector.setFromKey(key);
    EXPECT_TRUE(inspector.newPreset.key == key);
    EXPECT_EQ(inspector.newPreset.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(inspector.newPreset.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(inspector.newPreset.mask.geometryMode, 0xFFFFFFFFu);
    EXPECT_EQ(inspector.newPreset.mask.attribute, ~uint64_t(0));
    // A stale selection, to show that opening the name popup clears it.
    inspector.selectedPresetName = "old";
    // The popup is looked for after two frames, as one opened during a frame may not show until
    // the next.
    draw();
    draw();
    ASSERT_TRUE(HeadlessImGui::isOpen("New preset name"));
    EXPECT_TRUE(inspector.selectedPresetName.empty());

    fillCaches();
    // Writes the field's buffer directly instead of sending keystrokes; the frame after it lets
    // the popup see the name before OK is pressed.
    std::snprintf(inspector.nameBuffer, sizeof inspector.nameBuffer, "from call");
    draw();
    ImGui::ActivateItem(HeadlessImGui::itemId("New preset name", {}, "OK"));
    draw();
    ASSERT_EQ(library.presetMap.count("from call"), 1u);
    EXPECT_TRUE(library.presetMap.at("from call").key == key);
    EXPECT_TRUE(inspector.newPreset.key == DrawCallKey()) << "a library change zeroes the template's key";
    EXPECT_TRUE(library.keyCheckedMap.empty()) << "the change cleared the caches";
}

TEST_F(DrawCallInspectorTest, EditsClearTheCachesAndEqualKeysAreListed) {
    PresetDrawCall& a = library.presetMap["a"];
    a.key = keyOf({1}, 2, 3);
    // Combine is the sole tested attribute, so unchecking it below must leave the mask at exactly
    // 0.
    a.mask.attribute = 1u << PresetDrawCall::Combine;
    // Shares the key of "a" but not its mask, and is still expected among the duplicates: the
    // comparison goes by key alone.
    library.presetMap["b"].key = a.key;
    library.presetMap["c"].key = keyOf({4});
    inspector.selectedPresetName = "a";
    draw();
    EXPECT_TRUE(ui.shows("Duplicate calls:"));
    EXPECT_TRUE(ui.drew("Duplicate calls:b")) << HeadlessImGui::drawnGlyphs();
    // "c" has another key; a list that ended in "bc" would mean it was counted too.
    EXPECT_FALSE(ui.drew("Duplicate calls:bc"));

    // Unchecking "Combine" keeps the words; it clears the caches.
    fillCaches();
    ImGui::ActivateItem(HeadlessImGui::itemId("Draw call editor", {"a", "Combine"}, "##Checkbox"));
    draw();
    EXPECT_EQ(library.presetMap.at("a").mask.attribute, 0u);
    EXPECT_EQ(library.presetMap.at("a").key.combineL, 2u);
    EXPECT_TRUE(library.keyCheckedMap.empty());

    // Disabling a row clears them too.
    fillCaches();
    // The row's name is part of the id path, which tells this checkbox from those of the other
    // rows.
    ImGui::ActivateItem(HeadlessImGui::itemId("Draw call library/##drawCallPresets", {"c"}, "##enabled"));
    draw();
    EXPECT_FALSE(library.presetMap.at("c").enabled);
    EXPECT_TRUE(library.keyCheckedMap.empty());

    // Choosing a duplicate selects it and asks the list to scroll to it.
    ImGui::ActivateItem(HeadlessImGui::itemId("Draw call editor", {"a"}, "b"));
    draw();
    EXPECT_EQ(inspector.selectedPresetName, "b");
    // The editor comes after the list in a frame, so the request is still pending here; the list
    // takes it up and resets it in the next one.
    EXPECT_TRUE(inspector.scrollToSelected);
    draw();
    EXPECT_FALSE(inspector.scrollToSelected);
}

} // namespace
