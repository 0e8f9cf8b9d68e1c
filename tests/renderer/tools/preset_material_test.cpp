// Material presets: the reading defaults and refusals, attribute bits through a save and a load,
// the writer against Python, and the editor driven through a headless Dear ImGui.
#include "tessera/tools/presets/preset_material.hpp"

#include "headless_imgui.hpp"
#include "preset_file_support.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Tessera;
using preset_test::PresetFileTest;
using velmora_test::HeadlessImGui;
namespace fs = std::filesystem;

// Wraps one preset element in a file's outer form. Errors come out as exceptions, and a preset
// that the reader drops shows as an empty map.
PresetMaterialLibrary::Map readLibrary(const std::string& element) {
    PresetMaterialLibrary::Map presets;
    PresetMaterialLibrary::readPresets(parsePresetText(R"({"presets": [)" + element + "]}"), presets);
    return presets;
}

TEST(PresetMaterialJson, EmptyDescriptionReadsItsDefaultsAndNoDescriptionDropsThePreset) {
    // The preset is copied out of the temporary map, which lets the reference on the next line
    // stay valid for the whole test.
    const PresetMaterial m = readLibrary(R"({"name": "m", "description": {}})").at("m");
    const MaterialDescription& d = m.description;
    EXPECT_EQ(d.specularColor, (float3{1, 1, 1}));
    EXPECT_EQ(d.specularExponent, 1.0f);
    EXPECT_EQ(d.solidAlphaMultiplier, 1.0f);
    EXPECT_EQ(d.shadowAlphaMultiplier, 1.0f);
    // These members start at zero, unlike the multipliers and the specular exponent above, which
    // start at 1. The first and last of the four mix components stand for the array.
    for (float f : {d.rspLightDiffuseMix, d.ignoreNormalFactor, d.uvDetailScale, d.reflectionFactor,
                    d.reflectionFresnelFactor, d.roughnessFactor, d.refractionFactor, d.shadowCatcherFactor,
                    d.depthOrderBias, d.depthDecalBias, d.shadowRayBias, d.diffuseColorMix[0], d.diffuseColorMix[3]}) {
        EXPECT_EQ(f, 0.0f);
    }
    EXPECT_EQ(d.selfLight, (float3{0, 0, 0}));
    EXPECT_EQ(d.lightGroupMaskBits, 0u);
    EXPECT_EQ(d.enabledAttributes, 0u);
    EXPECT_EQ(m.lightScale, 1.0f);
    EXPECT_TRUE(m.interpolationEnabled);
    // A missing "enabled" reads as false, while a missing "interpolationEnabled" reads as true.
    EXPECT_FALSE(m.enabled);

    // A preset without a description is dropped without an error, even if its other members are
    // valid.
    EXPECT_TRUE(readLibrary(R"({"name": "m", "lightPresetName": "lamps", "lightScale": 3})").empty());

    // Each element has a single fault, among them a colour with two components, a mix with three
    // where four are needed, and 1e40, which is beyond a float's range of about 3.4e38.
    const char* broken[] = {
        R"({"name": "m", "description": {"specularColor": [1, 1]}})",
        R"({"name": "m", "description": {"diffuseColorMix": [1, 1, 1]}})",
        R"({"name": "m", "description": {"enabledAttributes": -0.5}})",
        R"({"name": "m", "description": {"lightGroupMaskBits": "3"}})",
        R"({"name": "m", "description": {"roughnessFactor": 1e40}})",
        R"({"name": "m", "description": []})",
        R"({"name": "m", "description": {}, "lightPresetName": 4})",
        R"({"name": "m", "description": {}, "interpolationEnabled": "yes"})",
    };
    for (const char* element : broken) EXPECT_THROW(readLibrary(element), std::exception) << element;
}

TEST_F(PresetFileTest, MaterialLibrariesKeepTheirBitsAndValues) {
    std::mt19937 rng(131);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    PresetMaterialLibrary library;
    // 0x40080 has bits 7 and 18 set, so the word must survive storage as it is, beyond its lowest
    // bits.
    library.presetMap["bits"].description.enabledAttributes = 0x40080;
    for (int p = 0; p < 6; ++p) {
        PresetMaterial m;
        m.enabled = rng() & 1;
        MaterialDescription& d = m.description;
        for (float* f : {&d.rspLightDiffuseMix, &d.ignoreNormalFactor, &d.uvDetailScale, &d.specularExponent,
                         &d.depthDecalBias, &d.diffuseColorMix[2], &m.lightScale, &m.lightEnvColorTint}) {
            *f = value(rng);
        }
        d.selfLight = {value(rng), value(rng), value(rng)};
        d.lightGroupMaskBits = uint32_t(rng());
        // All 32 bits are random, so the word is not limited to combinations the editor could
        // produce.
        d.enabledAttributes = uint32_t(rng());
        // The name need not belong to an existing light preset, because a material library is
        // saved and loaded without a light library at hand.
        m.lightPresetName = preset_test::randomName(rng);
        m.interpolationEnabled = rng() & 1;
        library.presetMap[preset_test::randomName(rng)] = m;
    }
    const PresetMaterialLibrary loaded = preset_test::saveAndLoad(library, folder / "materials.json");
    EXPECT_EQ(loaded.presetMap.at("bits").description.enabledAttributes, 0x40080u);
    nlohmann::json written = nlohmann::json::object();
    library.presetMap.at("bits").writeJson(written);
    // The 19 members are the ones the defaults test covers: 4 that start at 1, 11 single factors
    // and biases, the colour mix, the self light and the two bit words. A field added to the
    // stored description changes this count.
    EXPECT_EQ(written["description"].size(), 19u) << "the reserved word is not stored";
}

// Each draw() shows the list and then the editor in two windows that do not overlap, with one
// library and one inspector shared between them. Tests queue an action, draw, and read the library
// and the flag.
class MaterialInspectorTest : public ::testing::Test {
protected:
    void draw() {
        ui.frame([this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 250));
            ImGui::Begin("Materials");
            inspector.inspect(library, nullptr);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, 250));
            ImGui::SetNextWindowSize(ImVec2(1000, 510));
            ImGui::Begin("Material editor");
            ui.captureText();
            // The flag is overwritten in each frame, so it must be read before the next draw.
            changed = inspector.inspectSelected(library, lights);
            ImGui::End();
        });
    }
    ImGuiID editorItem(std::initializer_list<std::string_view> scopes, const char* label) {
        return HeadlessImGui::itemId("Material editor", scopes, label);
    }

    HeadlessImGui ui;
    PresetMaterialLibrary library;
    PresetLightsLibrary lights;
    PresetMaterialInspector inspector;
    bool changed = false;
};

TEST_F(MaterialInspectorTest, UncheckingAnAttributeKeepsItsValue) {
    PresetMaterial& m = library.presetMap["m"];
    m.description.specularExponent = 42.0f;
    m.description.enabledAttributes = MaterialDescription::SpecularExponent;
    inspector.selectedPresetName = "m";
    draw();
    // Showing the editor without touching it must not report a change.
    EXPECT_FALSE(changed);
    EXPECT_TRUE(ui.shows("42.000")) << ui.text();

    // The same box is activated twice: the first pass clears the bit and the second sets it again.
    for (uint32_t expected : {0u, uint32_t(MaterialDescription::SpecularExponent)}) {
        // The box has an empty label, so it is found through the scope named after the attribute.
        ImGui::ActivateItem(editorItem({"m", "Specular exponent"}, ""));
        draw();
        EXPECT_TRUE(changed);
        EXPECT_EQ(m.description.enabledAttributes, expected);
        EXPECT_EQ(m.description.specularExponent, 42.0f);
        draw();
        // The text is read one frame after the click. The number is shown just while the bit is
        // set, though the stored value stays 42 throughout.
        EXPECT_EQ(ui.shows("42.000"), expected != 0) << ui.text();
    }
}

TEST_F(MaterialInspectorTest, ClearingTheLightPresetHidesItsLinesInTheSameFrame) {
    lights.presetMap["lamps"] = PresetLights();
    library.presetMap["m"].lightPresetName = "lamps";
    inspector.selectedPresetName = "m";
    draw();
    EXPECT_TRUE(ui.shows("Light prim alpha attenuation"));
    // Both ways of reading the screen are tried while no popup is open, which shows that drew()
    // can find this kind of line before its absence is tested below.
    EXPECT_TRUE(ui.drew("Light prim alpha attenuation"));

    ImGui::ActivateItem(editorItem({"m"}, "Light preset"));
    // One frame handles the activation, and the extra one lets the popup settle before its items
    // are looked up.
    draw();
    draw();
    // This is the window name Dear ImGui gives to the popup of an outermost combo. If it is not
    // open, the steps below have nothing to act on, so the test stops here.
    ASSERT_TRUE(HeadlessImGui::isOpen("##Combo_00"));
    EXPECT_TRUE(ui.shows("Clear"));
    ImGui::ActivateItem(HeadlessImGui::itemId("##Combo_00", {}, "Clear"));
    // A single frame handles the click and is then inspected, so the dependent lines must already
    // react to the cleared name while that frame is being built.
    draw();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(library.presetMap.at("m").lightPresetName.empty());
    // The combo's popup ended the log: what was drawn after it is read from the draw lists.
    EXPECT_FALSE(ui.drew("Light scale")) << HeadlessImGui::drawnGlyphs();
    // A line that must remain guards against a blank frame, in which the absence of "Light scale"
    // would mean nothing.
    EXPECT_TRUE(ui.drew("Interpolation")) << HeadlessImGui::drawnGlyphs();
}

TEST_F(MaterialInspectorTest, NewPresetsStartFromZeroedAttributes) {
    // The selected preset has bits set, which would show up in the new one if it were made as a
    // copy of the selection.
    library.presetMap["old"].description.enabledAttributes = 0xFF;
    inspector.selectedPresetName = "old";
    draw();
    ImGui::ActivateItem(HeadlessImGui::itemId("Materials", {}, "New preset"));
    draw();
    draw();
    // The name is put straight into the inspector's buffer in place of typed input, once the popup
    // is open. The draw after it lets the popup pick up the text before OK is activated.
    std::snprintf(inspector.nameBuffer, sizeof inspector.nameBuffer, "fresh");
    draw();
    ImGui::ActivateItem(HeadlessImGui::itemId("New preset name", {}, "OK"));
    draw();
    ASSERT_EQ(library.presetMap.count("fresh"), 1u);
    const PresetMaterial& m = library.presetMap.at("fresh");
    EXPECT_EQ(m.description.enabledAttributes, 0u);
    // A new preset starts at 0 here, while reading an empty description gives 1. It also starts
    // enabled, while a file without that member gives a disabled preset, so the two sets of
    // defaults must not be merged.
    EXPECT_EQ(m.description.specularExponent, 0.0f);
    EXPECT_EQ(m.lightScale, 1.0f);
    EXPECT_TRUE(m.interpolationEnabled);
    EXPECT_TRUE(m.enabled);
}

} // namespace
