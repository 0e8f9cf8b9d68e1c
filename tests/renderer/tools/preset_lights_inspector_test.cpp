// The light preset inspector through a headless Dear ImGui and a fresh gizmo context: the light
// buttons and their names, picking by the markers, and what the editor draws for each spot.
#include "tessera/tools/presets/preset_lights.hpp"

#include "headless_imgui.hpp"

#include <gizmo/gizmo.hpp>
#include <gizmo/shapes.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Tessera;
using velmora_test::HeadlessImGui;

// Gizmo drawing goes through the global pointer activeContext, so the fixture installs its own
// context for the length of a test and puts the former one back. Tests change the library or the
// inputs, call draw(), and then read the inspector's selection and the counts that draw() left
// behind.
class LightsInspectorTest : public ::testing::Test {
protected:
    // The old pointer is saved in the initialiser list, before the body overwrites it. The camera
    // sits at z = 500 and looks along negative z, which the position of a new light depends on.
    LightsInspectorTest() : saved_(Gizmo::activeContext) {
        Gizmo::activeContext = &gizmo;
        gizmo.inputs.viewportPixels = {800.0f, 600.0f};
        gizmo.inputs.cameraPosition = {0.0f, 0.0f, 500.0f};
        gizmo.inputs.cameraForward = {0.0f, 0.0f, -1.0f};
        gizmo.inputs.pickRayOrigin = {0.0f, 1000.0f, 0.0f}; // pointing away from everything
        gizmo.inputs.pickRayDirection = {0.0f, 1.0f, 0.0f};
    }
    // The body runs before the members are destroyed, so the global pointer has stopped referring
    // to gizmo by the time that object goes away.
    ~LightsInspectorTest() override { Gizmo::activeContext = saved_; }

    // One frame; the lines and triangles the editor drew are counted apart from the list's.
    void draw() {
        Gizmo::beginFrame();
        ui.frame([this] {
            // Fixed places keep the windows apart: the list takes y from 0 to 400 and the editor
            // starts at 400. Simulated clicks rely on these coordinates.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 400));
            ImGui::Begin("Lights");
            // The list must run before the editor, since it does the picking and the editor
            // consumes a pick made in the same frame.
            inspector.inspect(library, nullptr);
            const Gizmo::Array<Gizmo::VertexList*>& sorted = gizmo.primitiveLists[1];
            const uint32_t kind = uint32_t(Gizmo::ListKind::Triangles);
            // The outer array may be too short for the triangle list, or that list may be empty,
            // when no marker was drawn. The colour then falls back to a default one. It is read
            // here because the editor adds triangles of its own later.
            firstMarker = sorted.size() > kind && !sorted[kind]->empty() ? (*sorted[kind])[0].color : Gizmo::Rgba();
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, 400));
            ImGui::SetNextWindowSize(ImVec2(1000, 360));
            ImGui::Begin("Light editor");
            ui.captureText();
            // The counters run on over the whole frame, so the totals before the editor are taken
            // away from those after it to leave its own share.
            const uint32_t lines = Gizmo::countPrimitives(Gizmo::ListKind::Lines);
            const uint32_t triangles = Gizmo::countPrimitives(Gizmo::ListKind::Triangles);
            inspector.inspectSelected(library);
            editorLines = Gizmo::countPrimitives(Gizmo::ListKind::Lines) - lines;
            editorTriangles = Gizmo::countPrimitives(Gizmo::ListKind::Triangles) - triangles;
            ImGui::End();
        });
        Gizmo::finishFrame();
    }
    // Lines that `shapes` draws alone, in a frame of their own.
    template <typename Shapes>
    static uint32_t linesOf(Shapes shapes) {
        // This opens a gizmo frame of its own, so it must be called between calls of draw(), not
        // inside one. Tests use it to get an expected count from the same shape functions, which
        // spares them hard-coded segment numbers.
        Gizmo::beginFrame();
        shapes();
        const uint32_t lines = Gizmo::countPrimitives(Gizmo::ListKind::Lines);
        Gizmo::finishFrame();
        return lines;
    }
    ImGuiID listItem(std::initializer_list<std::string_view> scopes, const char* label) {
        return HeadlessImGui::itemId("Lights/##lightPresets", scopes, label);
    }
    void openHeader(const std::string& preset) {
        // ActivateItem queues the request for the next frame, so a draw has to follow for it to
        // take effect. The preset's name serves as both the ID scope and the label. Activating a
        // header toggles it, so a second call would close it again.
        ImGui::ActivateItem(listItem({preset}, preset.c_str()));
        draw();
    }
    void press(ImGuiID id) {
        ImGui::ActivateItem(id);
        draw();
    }

    Gizmo::Context gizmo;
    HeadlessImGui ui;
    PresetLightsLibrary library;
    PresetLightsInspector inspector;
    uint32_t editorLines = 0, editorTriangles = 0;
    Gizmo::Rgba firstMarker; // the colour of the first marker vertex the list drew

private:
    Gizmo::Context* saved_;
};

TEST_F(LightsInspectorTest, NewDuplicateAndDeleteNameAndSelectLights) {
    library.presetMap["a"] = PresetLights();
    library.presetMap["b"].lights["lamp"].enabled = true;
    draw();
    openHeader("a");
    openHeader("b");
    EXPECT_TRUE(inspector.selectedPresetName.empty()) << "opening a header selects nothing";

    // Dear ImGui hides the part from "##" on but hashes it into the ID, so the full label is
    // needed to find the button.
    press(listItem({"a"}, "New##light"));
    ASSERT_EQ(library.presetMap.at("a").lights.count("point_01"), 1u);
    const LightDescription& made = library.presetMap.at("a").lights.at("point_01").description;
    // With the camera at z = 500 and a forward vector of -1 in z, 500 - 150 * -1 gives 650, which
    // is behind the camera.
    EXPECT_EQ(made.position, (float3{0, 0, 650})) << "the camera position less 150 times its forward vector";
    EXPECT_EQ(made.pointRadius, 15.0f);
    EXPECT_EQ(made.direction, (float3{0, -1, 0}));
    EXPECT_EQ(inspector.selectedPresetName, "a");
    EXPECT_EQ(inspector.selectedLightName, "point_01");
    // "point_01" is taken now, so the next press counts on to "point_02" and moves the selection
    // there.
    press(listItem({"a"}, "New##light"));
    EXPECT_EQ(inspector.selectedLightName, "point_02");

    // Duplicate and Delete act only in the preset whose light is selected.
    press(listItem({"b"}, "Duplicate##light"));
    // The selection is still "point_02" of "a", so both buttons of "b" must do nothing, and the
    // counts of both presets stay the same.
    press(listItem({"b"}, "Delete##light"));
    EXPECT_EQ(library.presetMap.at("b").lights.size(), 1u);
    EXPECT_EQ(library.presetMap.at("a").lights.size(), 2u);

    press(listItem({"b", "lamp"}, "lamp"));
    EXPECT_EQ(inspector.selectedPresetName, "b");
    press(listItem({"b"}, "Duplicate##light"));
    // "lamp" has no number to count up, so the copy gets "_000" appended. The copy becomes the
    // selection, which is why the next duplicate starts from "lamp_000" and yields "lamp_001".
    EXPECT_EQ(inspector.selectedLightName, "lamp_000");
    press(listItem({"b"}, "Duplicate##light"));
    EXPECT_EQ(inspector.selectedLightName, "lamp_001");
    EXPECT_EQ(library.presetMap.at("b").lights.size(), 3u);

    press(listItem({"b"}, "Delete##light"));
    EXPECT_EQ(library.presetMap.at("b").lights.count("lamp_001"), 0u);
    // Deleting clears both halves of the selection; it does not move on to a neighbouring light.
    EXPECT_TRUE(inspector.selectedPresetName.empty());
    EXPECT_TRUE(inspector.selectedLightName.empty());
}

TEST_F(LightsInspectorTest, AClickThroughSeveralMarkersPicksTheLastAndSkipsTheHandlesOnce) {
    // Both presets get lights at the same two points, y = 10 and y = 20, so distance alone cannot
    // decide between "p" and "q" and the list order has to.
    for (const char* preset : {"p", "q"}) {
        for (const char* light : {"near", "far"}) {
            LightDescription& d = library.presetMap[preset].lights[light].description;
            d.position = {0.0f, std::string(light) == "near" ? 10.0f : 20.0f, 0.0f};
            // These cosines would normally bring out the axis, its tip and the rings, so their
            // absence in the picking frame is noticeable.
            d.spotMaxCosine = d.spotFalloffCosine = -0.9f;
            d.attenuationRadius = 100.0f;
            d.pointRadius = 10.0f;
            d.shadowOffset = 5.0f;
        }
    }
    draw();
    openHeader("p");
    openHeader("q");
    gizmo.inputs.pickRayOrigin = {0.0f, -100.0f, 0.0f}; // up through every marker
    gizmo.inputs.pickRayDirection = {0.0f, 1.0f, 0.0f};
    // The point lies inside the list window, just above the editor's top edge at y = 400. What is
    // hit depends on the pick ray set above.
    ui.mouseClick(ImVec2(900, 390));
    draw();
    EXPECT_EQ(inspector.selectedPresetName, "q");
    EXPECT_EQ(inspector.selectedLightName, "near"); // "far" < "near": the last in list order
    EXPECT_FALSE(inspector.lightPicked) << "the editor of the same frame took the pick";

    const Gizmo::Vec3 at{0.0f, 10.0f, 0.0f};
    // The expected count comes from one sphere for each radius set on the lights: attenuation 100,
    // point 10 and shadow offset 5.
    const uint32_t spheres = linesOf([&] {
        for (float radius : {100.0f, 10.0f, 5.0f}) Gizmo::outlineSphere(at, radius, 64);
    });
    // draw() counted the picking frame's editor: only the three spheres.
    EXPECT_EQ(editorLines, spheres);
    EXPECT_EQ(editorTriangles, 0u);
    // No new click is made, so the pick is over and the editor goes back to its full drawing.
    draw();
    EXPECT_GT(editorLines, spheres) << "the next frame draws the handle and the cone again";
}

TEST_F(LightsInspectorTest, SpotCosinesDecideTheAxisTipAndRings) {
    PresetLights::Light& light = library.presetMap["p"].lights["spot"];
    LightDescription& d = light.description;
    d.position = {0, 0, 0};
    d.direction = {0, -30, 0};
    d.attenuationRadius = 80.0f;
    d.pointRadius = 8.0f;
    d.shadowOffset = 4.0f;
    // The selection is set directly, since the editor needs only the two names and not an opened
    // header in the list.
    inspector.selectedPresetName = "p";
    inspector.selectedLightName = "spot";

    struct Case {
        float cosine;
        bool axis;
        bool rings;
    };
    // Each case is measured against the one before, so their order matters: the first run fills
    // noSpot, the second axisOnly, and the third subtracts it.
    uint32_t noSpot = 0, axisOnly = 0;
    for (const Case& c : {Case{1.0f, false, false}, Case{0.5f, true, false}, Case{-0.9f, true, true}}) {
        // Both cosines are set to the same value, so the editor's rule that the fall-off may not
        // exceed the maximum changes nothing here.
        d.spotMaxCosine = d.spotFalloffCosine = c.cosine;
        draw();
        if (!c.axis) {
            noSpot = editorLines;
            continue;
        }
        EXPECT_GT(editorTriangles, 0u) << "the tip sphere";
        if (!c.rings) {
            axisOnly = editorLines;
            // Going from cosine 1 to 0.5 adds the lines of a single segment, from the light to its
            // position plus its direction.
            EXPECT_EQ(axisOnly - noSpot, linesOf([&] { Gizmo::putSegment({0, 0, 0}, {0, -30, 0}, 5.0f, Gizmo::Rgba()); }));
            continue;
        }
        const uint32_t rings = linesOf([&] {
            // The negative cosine counts by its size: tan(acos(0.9)) is about 0.484, the cone's
            // radius per unit of length along the axis.
            const float spread = std::tan(std::acos(0.9f));
            // There is one set of rings for each of the two cosines. As these are equal, the same
            // 20 circles are counted twice.
            for (int set = 0; set < 2; ++set) {
                for (int i = 0; i < 20; ++i) {
                    // Ring i sits at 0.15 * i times the direction. Ring 0 has no radius and lies
                    // on the light, and ring 19 is 85.5 units along the axis with a radius of
                    // about 41.
                    Gizmo::outlineCircle(Gizmo::Vec3{0, -30, 0} * (0.15f * float(i)), {0, -30, 0},
                                         30.0f * spread * 0.15f * float(i));
                }
            }
        });
        EXPECT_EQ(editorLines - axisOnly, rings);
    }
}

TEST_F(LightsInspectorTest, MarkersShowTheUnitDiffuseColour) {
    LightDescription& d = library.presetMap["p"].lights["l"].description;
    draw();
    openHeader("p");
    struct Case {
        float3 diffuse;
        Gizmo::Rgba shown; // before the half alpha of a marker off the pick ray
    };
    // The colour is divided by its length before it is clamped. {3, 4, 0} has length 5 and gives
    // 0.6 and 0.8. {-3, 4, 0} gives -0.6 and 0.8, then 0 and 0.8; clamping first would have given
    // 0 and 1. Black has no length to divide by and needs its own result.
    const Case cases[] = {
        {{3, 4, 0}, Gizmo::Rgba(0.6f, 0.8f, 0.0f, 1.0f)},
        {{0, 0, 0}, Gizmo::Rgba(1.0f, 1.0f, 1.0f, 1.0f)},   // black shows white
        {{-3, 4, 0}, Gizmo::Rgba(0.0f, 0.8f, 0.0f, 1.0f)},  // negative components clamp to 0
    };
    for (const Case& c : cases) {
        d.diffuseColor = c.diffuse;
        draw();
        // The fixture's ray points away from the lights, so the marker is drawn at half alpha.
        EXPECT_EQ(firstMarker, Gizmo::fadeAlpha(c.shown, 0.5f)) << c.diffuse.x << " " << c.diffuse.y;
    }
}

TEST_F(LightsInspectorTest, TheEditorRenamesClampsAndReportsNames) {
    library.presetMap["p"].lights["one"].description.spotMaxCosine = 0.5f;
    library.presetMap["p"].lights["two"] = {};
    inspector.selectedPresetName = "p";
    inspector.selectedLightName = "one";
    // The fall-off of 0.9 is above the maximum of 0.5. Merely drawing the editor writes the
    // corrected value into the library; no edit is needed.
    library.presetMap["p"].lights["one"].description.spotFalloffCosine = 0.9f;
    draw();
    EXPECT_EQ(library.presetMap.at("p").lights.at("one").description.spotFalloffCosine, 0.5f)
        << "the fall-off never exceeds the maximum";

    struct Case {
        const char* typed;
        const char* message;
        const char* nameAfter;
    };
    // The order matters: the two refused names must leave "one" in place, and the accepted one
    // comes last because it changes the selected name.
    const Case cases[] = {
        {"two", "That name is already being used.", "one"},
        {"", "Please enter a valid name.", "one"},
        {"three", nullptr, "three"},
    };
    // The ID is built from the label and not from the light's name, so it still fits after the
    // rename.
    const ImGuiID field = HeadlessImGui::itemId("Light editor", {}, "Name");
    for (const Case& c : cases) {
        // The draw function is handed over because typing takes frames to be processed. The
        // message is checked before endTyping, while the text is still in the field.
        ui.typeInto(field, c.typed, [this] { draw(); });
        if (c.message != nullptr) {
            EXPECT_TRUE(ui.shows(c.message)) << c.typed << ": " << ui.text();
        }
        EXPECT_EQ(inspector.selectedLightName, c.nameAfter) << c.typed;
        EXPECT_EQ(library.presetMap.at("p").lights.count(c.nameAfter), 1u) << c.typed;
        ui.endTyping([this] { draw(); });
    }

    // A name longer than the field shows cut and stays as it is until it is edited.
    const std::string longName(300, 'x');
    library.presetMap["p"].lights[longName] = {};
    // The first draw fills the field with the shortened name, and the second would expose a
    // write-back of that text. If it happened, the selected name and the key in the map would no
    // longer have 300 characters.
    inspector.selectedLightName = longName;
    draw();
    draw();
    EXPECT_EQ(inspector.selectedLightName, longName);
    EXPECT_EQ(library.presetMap.at("p").lights.count(longName), 1u);
}

} // namespace
