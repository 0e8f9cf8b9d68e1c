// The library inspector and the scene editor driven through a headless Dear ImGui: buttons are
// pressed by id, the popups' state and texts read back.
#include "tessera/tools/preset_scene.hpp"

#include "headless_imgui.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;
using velmora_test::HeadlessImGui;

// The same text is spelled out in the path inside rowItem, so the two must change together.
constexpr const char* windowName = "Scenes";
constexpr const char* editorName = "Scene editor";

class PresetInspectorTest : public ::testing::Test {
protected:
    void draw() {
        ui.frame([this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 300));
            ImGui::Begin(windowName);
            // Holds the result of the latest frame alone. Tests that check it draw once after
            // activating an item, because the second draw in press() would overwrite it.
            changed = inspector.inspect(library, nullptr);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, 300));
            ImGui::SetNextWindowSize(ImVec2(900, 460));
            ImGui::Begin(editorName);
            ui.captureText();
            inspector.inspectSelected(library);
            ImGui::End();
        });
    }
    // The activation takes effect in the first of the two frames.
    void press(ImGuiID id) {
        ImGui::ActivateItem(id);
        draw();
        draw(); // popups opened by the press show from the next frame on
    }
    // Rows repeat the same labels, so the row's name goes into the id path to pick one of them.
    ImGuiID rowItem(const std::string& row, const char* label) {
        return HeadlessImGui::itemId("Scenes/##scenePresets", {row}, label);
    }
    ImGuiID bottomItem(const char* label) { return HeadlessImGui::itemId(windowName, {}, label); }
    ImGuiID popupItem(const char* popup, const char* label) { return HeadlessImGui::itemId(popup, {}, label); }
    // Types a name into the open name popup and presses OK.
    void enterName(const std::string& name) {
        // Sets the inspector's buffer directly and draws one frame so the popup judges the new
        // name. OK is left to the caller, which lets a test look at the message first.
        std::snprintf(inspector.nameBuffer, sizeof inspector.nameBuffer, "%s", name.c_str());
        draw();
    }

    HeadlessImGui ui;
    PresetSceneLibrary library;
    PresetSceneInspector inspector;
    bool changed = false;
};

TEST_F(PresetInspectorTest, NewPresetNamesAreCheckedAndCreateTheConstructorsValues) {
    library.presetMap["taken"].tonemapWhite = 9.0f;
    inspector.selectedPresetName = "taken";
    draw();
    press(bottomItem("New preset"));
    ASSERT_TRUE(HeadlessImGui::isOpen("New preset name"));
    EXPECT_TRUE(inspector.selectedPresetName.empty());

    struct Case {
        const char* name;
        const char* message; // null: OK is enabled
    };
    // The popup stays open from one case to the next, so the accepted name has to come last: it
    // closes the popup.
    const Case cases[] = {
        {"", "Please enter a valid name."},
        {"taken", "That name is already being used."},
        {"fresh", nullptr},
    };
    for (const Case& c : cases) {
        enterName(c.name);
        if (c.message != nullptr) {
            EXPECT_TRUE(ui.shows(c.message)) << c.name;
            // Pressing the disabled button must neither close the popup nor add a preset; the size
            // check at the end of the loop covers the second part.
            press(popupItem("New preset name", "OK"));
            EXPECT_TRUE(HeadlessImGui::isOpen("New preset name")) << "OK is disabled: " << c.name;
        } else {
            EXPECT_FALSE(ui.shows("Please enter")) << ui.text();
            EXPECT_FALSE(ui.shows("already being used")) << ui.text();
            // Not press(), since the change has to be read after exactly one frame. The second
            // draw then shows the popup closed.
            ImGui::ActivateItem(popupItem("New preset name", "OK"));
            draw();
            EXPECT_TRUE(changed);
            draw();
            EXPECT_FALSE(HeadlessImGui::isOpen("New preset name"));
        }
        EXPECT_EQ(library.presetMap.size(), c.message ? 1u : 2u) << c.name;
    }
    nlohmann::json made, fresh;
    library.presetMap.at("fresh").writeJson(made);
    PresetScene().writeJson(fresh);
    // Equal to a default preset, so nothing was carried over from "taken", whose white point of 9
    // was selected before.
    EXPECT_EQ(made, fresh);
}

TEST_F(PresetInspectorTest, RenameMovesThePresetAndRenamingToItselfChangesNothing) {
    // A value unlike the default, which proves later that the preset itself moved to the new name
    // and was not created afresh.
    library.presetMap["alpha"].tonemapWhite = 3.0f;
    library.presetMap["beta"] = PresetScene();
    draw();
    press(rowItem("alpha", "Rename##preset"));
    ASSERT_TRUE(HeadlessImGui::isOpen("New preset name"));
    // Renaming starts from the current name, which is why OK can be pressed at once below.
    EXPECT_STREQ(inspector.nameBuffer, "alpha");
    EXPECT_EQ(inspector.selectedPresetName, "alpha");

    // Its own name is not "in use": OK closes the popup without a change.
    ImGui::ActivateItem(popupItem("New preset name", "OK"));
    draw();
    EXPECT_FALSE(changed);
    draw();
    EXPECT_FALSE(HeadlessImGui::isOpen("New preset name"));
    EXPECT_EQ(library.presetMap.count("alpha"), 1u);

    press(rowItem("alpha", "Rename##preset"));
    enterName("gamma");
    ImGui::ActivateItem(popupItem("New preset name", "OK"));
    draw();
    EXPECT_TRUE(changed);
    EXPECT_EQ(library.presetMap.count("alpha"), 0u);
    ASSERT_EQ(library.presetMap.count("gamma"), 1u);
    EXPECT_EQ(library.presetMap.at("gamma").tonemapWhite, 3.0f);
    // The selection follows the preset to its new name; otherwise it would point at an entry that
    // is gone.
    EXPECT_EQ(inspector.selectedPresetName, "gamma");

    // A name longer than the field fills it with its first 255 characters.
    const std::string longName(300, 'n');
    // 300 characters are more than the field takes. The comparison reads the buffer as a C string,
    // so the cut name must still end in a terminator.
    library.presetMap[longName] = PresetScene();
    draw();
    press(rowItem(longName, "Rename##preset"));
    EXPECT_EQ(std::string(inspector.nameBuffer), longName.substr(0, 255));
}

TEST_F(PresetInspectorTest, DeletingAsksFirstAndClearsOnlyItsOwnSelection) {
    for (const char* name : {"one", "two", "three"}) library.presetMap[name] = PresetScene();
    inspector.selectedPresetName = "two";
    draw();

    press(rowItem("one", "Delete##preset"));
    ASSERT_TRUE(HeadlessImGui::isOpen("Delete preset"));
    EXPECT_TRUE(ui.shows("Are you sure you want to delete this preset?"));
    // Cancel has to leave all three presets in place.
    press(popupItem("Delete preset", "Cancel##deletePopup"));
    EXPECT_FALSE(HeadlessImGui::isOpen("Delete preset"));
    EXPECT_EQ(library.presetMap.size(), 3u);

    struct Case {
        const char* row;
        const char* selectedAfter;
    };
    // With "two" selected, deleting "one" must keep the selection, and deleting "two" itself must
    // empty it. The order matters, as the second case relies on what the first left behind.
    for (const Case& c : {Case{"one", "two"}, Case{"two", ""}}) {
        press(rowItem(c.row, "Delete##preset"));
        ImGui::ActivateItem(popupItem("Delete preset", "OK##deletePopup"));
        draw(); // confirms, and the bottom bar after the rows consumes the deletion
        EXPECT_TRUE(changed) << c.row;
        EXPECT_EQ(library.presetMap.count(c.row), 0u);
        EXPECT_EQ(inspector.selectedPresetName, c.selectedAfter);
    }
    EXPECT_EQ(library.presetMap.size(), 1u);
}

TEST_F(PresetInspectorTest, EstimateAmbientSwitchesTheEditorsFields) {
    library.presetMap["s"] = PresetScene();
    draw();
    press(rowItem("s", "s"));
    EXPECT_EQ(inspector.selectedPresetName, "s");
    struct Case {
        bool estimate;
        bool intensity, colours;
    };
    // A pass checks one state of the checkbox and ends by pressing it, which sets up the next: on
    // by default, then off, then on again. The third pass shows that the switch works in both
    // directions.
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}, Case{true, true, false}}) {
        draw();
        EXPECT_EQ(library.presetMap.at("s").estimateAmbientLight, c.estimate);
        EXPECT_EQ(ui.shows("Ambient Intensity"), c.intensity) << ui.text();
        EXPECT_EQ(ui.shows("Ambient Base Color"), c.colours);
        EXPECT_EQ(ui.shows("Ambient No GI Color"), c.colours);
        // This field does not depend on the checkbox, so it must be there in both states.
        EXPECT_TRUE(ui.shows("Eye Adaption Update Time"));
        EXPECT_EQ(ui.drew("Ambient Intensity"), c.intensity) << HeadlessImGui::drawnGlyphs();
        EXPECT_EQ(ui.drew("Ambient Base Color"), c.colours);
        ImGui::ActivateItem(HeadlessImGui::itemId(editorName, {"s"}, "Estimate Ambient"));
        draw();
    }
}

// A key missing from the file does not fall back to the constructor's value: the white point reads
// as 0 here although a new preset has 1.05, and enabled reads as false although a new preset is
// enabled.
TEST(PresetSceneJson, MissingKeysReadTheirOwnDefaults) {
    PresetScene scene;
    ASSERT_TRUE(scene.readJson(nlohmann::json::parse(R"({"name": "only"})")));
    EXPECT_FALSE(scene.enabled);
    EXPECT_TRUE(scene.estimateAmbientLight);
    EXPECT_EQ(scene.ambientLightIntensity, 0.03f);
    for (const float3& colour : {scene.ambientBaseColor, scene.ambientNoGIColor, scene.eyeLightDiffuseColor,
                                 scene.eyeLightSpecularColor}) {
        EXPECT_EQ(colour, (float3{0, 0, 0}));
    }
    for (float value : {scene.giDiffuseStrength, scene.giBackgroundStrength, scene.tonemapExposure, scene.tonemapWhite,
                        scene.tonemapBlack, scene.minLuminance, scene.luminanceRange, scene.lumaUpdateTime}) {
        EXPECT_EQ(value, 0.0f);
    }

    // A default preset survives writing and reading; a fourth colour number is ignored.
    nlohmann::json written = nlohmann::json::object();
    PresetScene().writeJson(written);
    // Makes the colour one number longer than it should be; if reading kept or refused it, the
    // comparison with a fresh preset below would fail.
    written["eyeLightDiffuseColor"].push_back(5.0);
    PresetScene back;
    // Starts from values other than the defaults, so the checks at the end pass only if readJson
    // really overwrites them.
    back.enabled = false;
    back.tonemapWhite = 0;
    ASSERT_TRUE(back.readJson(written));
    nlohmann::json again = nlohmann::json::object(), expected = nlohmann::json::object();
    back.writeJson(again);
    PresetScene().writeJson(expected);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(back.tonemapWhite, 1.05f);
    EXPECT_TRUE(back.enabled);
}

} // namespace
