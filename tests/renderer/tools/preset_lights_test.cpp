// Light presets in library files: the defaults and older shapes the reader takes, what it refuses,
// the writer against Python, and the names new lights get.
#include "tessera/tools/presets/preset_lights.hpp"

#include "preset_file_support.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace Tessera;
using preset_test::PresetFileTest;
namespace fs = std::filesystem;

// Parses from memory, without touching the disk. Exceptions from the parser and the reader pass
// through to the caller, which the test of broken lights depends on.
PresetLightsLibrary::Map readLibrary(const std::string& text) {
    PresetLightsLibrary::Map presets;
    PresetLightsLibrary::readPresets(parsePresetText(text), presets);
    return presets;
}

// A library of one preset "p" with the given "lights" value.
std::string withLights(const std::string& lights) {
    // The argument is pasted in as raw JSON, so a test can pass null, a string or an object where
    // a list would be usual.
    return R"({"presets": [{"name": "p", "enabled": true, "lights": )" + lights + "}]}";
}

// Number fields are read leniently, and incomplete lights are skipped without failing the file.
// Each row checks the names that were read and two values of the last light in name order.
TEST(PresetLightsJson, ReadsDefaultsNumbersAndShapes) {
    struct Case {
        const char* name;
        std::string lights;
        std::vector<std::string> names; // lights read, in order
        uint32_t groupBits;             // of the last light
        float attenuationRadius;
    };
    // Group bits keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and -1 gives
    // 0xFFFFFFFF. A fraction is cut, so 3.7 gives 3, and true and false count as 1 and 0. In the
    // object form the values come in key order, so "a" is read before "z"; both are named "b", and
    // the later one wins with the default radius of 500 over 7.
    const Case cases[] = {
        {"empty description", R"([{"name": "l", "description": {}, "enabled": true}])", {"l"}, 1, 500.0f},
        {"groups past 32 bits", R"([{"name": "l", "description": {"groupBits": 4294967297}, "enabled": true}])",
         {"l"}, 1, 500.0f},
        {"groups as a float", R"([{"name": "l", "description": {"groupBits": 3.7}, "enabled": true}])", {"l"}, 3,
         500.0f},
        {"negative groups", R"([{"name": "l", "description": {"groupBits": -1}, "enabled": true}])", {"l"},
         0xFFFFFFFFu, 500.0f},
        {"boolean numbers", R"([{"name": "l", "description": {"groupBits": true, "attenuationRadius": false},)"
                            R"( "enabled": true}])",
         {"l"}, 1, 0.0f},
        {"same name twice", R"([{"name": "l", "description": {"attenuationRadius": 1}, "enabled": true},)"
                            R"( {"name": "l", "description": {"attenuationRadius": 2}, "enabled": false}])",
         {"l"}, 1, 2.0f},
        {"lights as an object", R"({"z": {"name": "b", "description": {}, "enabled": true},)"
                                R"( "a": {"name": "b", "description": {"attenuationRadius": 7}, "enabled": true}})",
         {"b"}, 1, 500.0f},
        {"incomplete lights skipped", R"([{"description": {}, "enabled": true}, {"name": "x", "enabled": true},)"
                                      R"( {"name": "y", "description": {}}, {"name": "", "description": {},)"
                                      R"( "enabled": true}, {"name": "k", "description": {}, "enabled": true}])",
         {"k"}, 1, 500.0f},
        {"null lights", "null", {}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const PresetLightsLibrary::Map presets = readLibrary(withLights(c.lights));
        // A preset whose lights are null is still kept, with no lights in it. Leaving the member
        // out altogether drops the preset, as the end of this test shows.
        ASSERT_EQ(presets.count("p"), 1u) << c.name;
        const PresetLights& preset = presets.at("p");
        std::vector<std::string> names;
        for (const auto& [name, light] : preset.lights) names.push_back(name);
        EXPECT_EQ(names, c.names) << c.name;
        // Without lights there is no last element, and stepping back from end() in an empty map
        // would be undefined.
        if (preset.lights.empty()) continue;
        const LightDescription& d = std::prev(preset.lights.end())->second.description;
        EXPECT_EQ(d.groupBits, c.groupBits) << c.name;
        EXPECT_EQ(d.attenuationRadius, c.attenuationRadius) << c.name;
    }

    // The description is copied on purpose: the map returned by readLibrary is a temporary that is
    // gone after this statement, and a reference into it would dangle.
    const LightDescription d = readLibrary(withLights(R"([{"name": "l", "description": {}, "enabled": true}])"))
                                   .at("p")
                                   .lights.at("l")
                                   .description;
    EXPECT_EQ(d.position, (float3{0, 0, 0}));
    // The default direction has length 10 and is not a unit vector.
    EXPECT_EQ(d.direction, (float3{0, -10, 0}));
    EXPECT_EQ(d.diffuseColor, (float3{1, 1, 1}));
    EXPECT_EQ(d.specularColor, (float3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(d.pointRadius, 5.0f);
    EXPECT_EQ(d.spotFalloffCosine, 1.0f);
    EXPECT_EQ(d.spotMaxCosine, 1.0f);
    EXPECT_EQ(d.shadowOffset, 5.0f);
    EXPECT_EQ(d.attenuationExponent, 1.0f);
    EXPECT_EQ(d.flickerIntensity, 0.0f);

    // A preset element without "lights" is left out of the library.
    EXPECT_TRUE(readLibrary(R"({"presets": [{"name": "q", "enabled": true}]})").empty());
}

TEST(PresetLightsJson, BrokenLightsAreErrorsOfTheFile) {
    // Lenient reading has limits. A negative fraction is refused although the integer -1 wraps,
    // and 2^64 as a float is too large. Text is not turned into a number, null does not stand for
    // a default, and 1 is not taken for a boolean even though true is taken for a number.
    const char* cases[] = {
        R"([{"name": "l", "description": {"groupBits": -0.5}, "enabled": true}])",
        R"([{"name": "l", "description": {"groupBits": 18446744073709551616.0}, "enabled": true}])",
        R"([{"name": "l", "description": {"groupBits": "1"}, "enabled": true}])",
        R"([{"name": "l", "description": {"pointRadius": null}, "enabled": true}])",
        R"([{"name": "l", "description": {"direction": [1, 2]}, "enabled": true}])",
        R"([{"name": "l", "description": [], "enabled": true}])",
        R"([{"name": "l", "description": {}, "enabled": 1}])",
        R"([{"name": 5, "description": {}, "enabled": true}])",
        R"([3])",
        R"("a light")",
    };
    for (const char* lights : cases) {
        // The common base class is expected because errors can come from the JSON library or from
        // the reader itself.
        EXPECT_THROW(readLibrary(withLights(lights)), std::exception) << lights;
    }
    // The largest float below 2^64 is still a number of groups: its low 32 bits.
    EXPECT_EQ(readLibrary(withLights(R"([{"name": "l", "description": {"groupBits": 18446744073709549568.0},)"
                                     R"( "enabled": true}])"))
                  .at("p")
                  .lights.at("l")
                  .description.groupBits,
              0xFFFFF800u);
}

TEST_F(PresetFileTest, LightLibrariesRoundTripInNameOrder) {
    std::mt19937 rng(73);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    PresetLightsLibrary library;
    library.presetMap["empty"] = PresetLights(); // kept by the next load: "lights" is always written
    for (int p = 0; p < 5; ++p) {
        PresetLights preset;
        preset.enabled = rng() & 1;
        // Each preset gets 0 to 3 lights. A repeated random name overwrites the earlier light, so
        // fewer may remain.
        for (int l = int(rng() % 4); l > 0; --l) {
            PresetLights::Light light;
            light.enabled = rng() & 1;
            LightDescription& d = light.description;
            for (float3* v : {&d.position, &d.direction, &d.diffuseColor, &d.specularColor}) {
                *v = {value(rng), value(rng), value(rng)};
            }
            // The fields are not held to sensible ranges, so a cosine may come out as 700. All
            // that matters here is that the numbers are finite and can be written.
            for (float* f : {&d.attenuationRadius, &d.pointRadius, &d.spotFalloffCosine, &d.spotMaxCosine,
                             &d.shadowOffset, &d.attenuationExponent, &d.flickerIntensity}) {
                *f = value(rng);
            }
            d.groupBits = uint32_t(rng());
            preset.lights[preset_test::randomName(rng)] = light;
        }
        library.presetMap[preset_test::randomName(rng)] = preset;
    }
    // The names are given out of order and include a capital letter and a prefix, so a writer that
    // kept insertion order or ignored case would be noticed.
    library.presetMap["order"].lights = {{"b", {}}, {"B", {}}, {"ab", {}}, {"a", {}}};

    const fs::path path = folder / "lights.json";
    const PresetLightsLibrary loaded = preset_test::saveAndLoad(library, path);
    EXPECT_EQ(loaded.presetMap.count("empty"), 1u);
    std::vector<std::string> order;
    // The file is parsed directly and not through the library, whose map would sort the lights
    // again and hide the order in which they were written.
    const nlohmann::json written = nlohmann::json::parse(read(path));
    for (const auto& element : written["presets"]) {
        if (element["name"] != "order") continue;
        for (const auto& light : element["lights"]) order.push_back(light["name"]);
    }
    // Names sort by byte value: "B" is 0x42 and comes before "a", which is 0x61. A prefix comes
    // before the longer name, so "a" precedes "ab".
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab", "b"}));
}

TEST(MakeUniqueName, CountsUpInPlaceOrAppendsANumber) {
    struct Case {
        std::set<std::string> taken;
        const char* base;
        const char* name;
    };
    // A number at the end is counted up until a free name is found, keeping leading zeros:
    // "point_07" gives "point_08". It may grow, as "a9" to "a10". A name made of nothing but
    // digits wraps instead, "9" to "0", and if that is taken a number is appended, giving "9_000".
    // A base without a number, even an empty one, gets "_000".
    const Case cases[] = {
        {{}, "point_00", "point_01"},
        {{"point_01", "point_02"}, "point_00", "point_03"},
        {{}, "point_99", "point_100"},
        {{}, "point_07", "point_08"},
        {{}, "lamp", "lamp_000"},
        {{"lamp_000"}, "lamp", "lamp_001"},
        {{}, "a9", "a10"},
        {{}, "9", "0"},
        {{"0"}, "9", "9_000"},
        {{"1", "2"}, "0", "3"},
        {{}, "", "_000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeUniqueName(c.taken, c.base), c.name) << c.base;
    }
    std::set<std::string> many;
    // The name is computed before it is inserted, so each call sees those made so far. The loop
    // takes x_000 to x_999, and the next name grows to four digits.
    for (int k = 0; k < 1000; ++k) many.insert(makeUniqueName(many, "x"));
    EXPECT_EQ(makeUniqueName(many, "x"), "x_1000");
}

} // namespace
