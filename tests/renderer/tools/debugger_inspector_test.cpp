// The frame debugger's decisions: the highlight pass over a synthetic workload, the top controls
// through a headless interface, the free camera's set-up and steering, and the free-camera
// checkbox's seeding.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "headless_imgui.hpp"
#include "tessera/math/helpers.hpp"
#include "tessera/util/color.hpp"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace Tessera;
using namespace debugger_test;
using velmora_test::HeadlessImGui;
using Calls = DebuggerInspector::CallIndices;

// Alpha is fixed at 0.5 for the expected tints, so the cases differ in red, green and blue alone.
uint32_t rgba(float r, float g, float b) { return packRGBA32({r, g, b, 0.5f}); }

// Two draws of the renderer's seeded generator, written out here.
void draws(uint32_t seed, float& r1, float& r2) {
    // The unsigned arithmetic wraps modulo 2^32 by design. The low 24 bits divided by 2^24 give a
    // value in [0, 1) that a float holds exactly: seed 0 steps to 1013904223, whose low bits
    // 7271263 give r1 of about 0.433.
    seed = seed * 1664525u + 1013904223u;
    r1 = float(seed & 0xFFFFFFu) / 16777216.0f;
    // Continues from the full 32-bit state, not from the 24 bits used for r1; masking the state
    // would change r2.
    seed = seed * 1664525u + 1013904223u;
    r2 = float(seed & 0xFFFFFFu) / 16777216.0f;
}

uint32_t groupTint(uint32_t id) {
    float r1, r2;
    draws(id, r1, r2);
    // Red lies in 0.25 to 1 and green stays below 0.25, so grouped calls look reddish; noGroupTint
    // mirrors this towards blue.
    return rgba(0.25f + 0.75f * r1, 0.25f * r2, 0.0f);
}

uint32_t noGroupTint(uint32_t modelMatrix) {
    float r1, r2;
    // Seeded with the matrix index, because the id that marks a missing group is the same for all
    // such calls and would give them one colour.
    draws(modelMatrix, r1, r2);
    return rgba(0.0f, 0.25f * r1, 0.25f + 0.75f * r2);
}

RDPTile tile(bool native) {
    RDPTile t;
    t.nativeSampler = native ? 3 : 0;
    return t;
}

// Pair 0 (synchronised): a perspective projection of three calls, a rectangle and a triangle
// projection of one call each; pair 1: an orthographic projection of one call; pair 2 empty.
// Model matrices 0, 1, 2 belong to the groups with ids 0, none and 77.
struct TintWorkload {
    Workload w;
    std::vector<Calls> calls;

    TintWorkload() {
        DrawData& d = w.drawData;
        d.transformGroups = {TransformGroup{0}, TransformGroup{0xFFFFFFFFu}, TransformGroup{77}};
        // The lookup has two steps: a call's model matrix picks an entry here, and that entry
        // picks the transform group whose id is used. The identity mapping keeps both indices
        // equal.
        d.worldGroups = {0, 1, 2};
        // Tiles 0 to 2 and 5 are native, 3 and 4 are not. The ranges in specs turn this into the
        // native view's cases: tiles 0-1 all native, 2-3 mixed, 4 not native, 5 all native, and
        // two calls without tiles.
        d.rdpTiles = {tile(true), tile(true), tile(true), tile(false), tile(false), tile(true)};
        struct Spec {
            uint32_t pair, projection;
            uint16_t modelMatrix;
            uint32_t tileStart, tileCount;
        };
        FramebufferPair& p0 = addPair(w, 0x100000, 0x200000);
        // This flag makes the pair count as a synchronisation; the counting test relies on it
        // being set on the first pair alone.
        p0.readsFramebufferFromRAM = 1;
        addProjection(p0, Projection::Perspective);
        addProjection(p0, Projection::Rectangle);
        addProjection(p0, Projection::Triangle);
        addProjection(addPair(w, 0x300000, 0x380000), Projection::Orthographic);
        addPair(w, 0x400000, 0x480000);
        const Spec specs[] = {{0, 0, 0, 0, 2}, {0, 0, 1, 2, 2}, {0, 0, 2, 0, 0},
                              {0, 1, 2, 4, 1}, {0, 2, 2, 0, 0}, {1, 0, 1, 5, 1}};
        // Counts 1 to 6 add up to 21, so a call that is skipped or counted twice changes the
        // total.
        uint32_t triangles = 1;
        for (const Spec& s : specs) {
            Projection& projection = w.fbPairs[s.pair].projections[s.projection];
            // Must run before addCall: the count read here is the index the new call is about to
            // receive.
            calls.push_back({s.pair, s.projection, projection.drawCallCount});
            DrawCall& call = addCall(w, projection);
            call.minModelMatrix = s.modelMatrix;
            call.tileStart = s.tileStart;
            call.tileCount = s.tileCount;
            call.triangleCount = triangles++;
        }
    }
    DrawCall& call(const Calls& c) { return w.fbPairs[c.framebufferPairIndex].projections[c.projectionIndex].drawCalls[c.callIndex]; }
    // Returns the colours in the order of specs, which is the order of the expected lists in the
    // tests.
    std::vector<uint32_t> tints() {
        std::vector<uint32_t> out;
        for (const Calls& c : calls) out.push_back(call(c).highlightColor);
        return out;
    }
};

TEST(DebuggerHighlight, TintsFollowTheChosenViewAndResetEveryFrame) {
    const uint32_t all = rgba(0.25f, 0.75f, 0.25f), some = rgba(0.25f, 0.25f, 0.75f);
    const uint32_t none = rgba(0.75f, 0.25f, 0.25f), noTiles = rgba(0.25f, 0.25f, 0.25f);
    // One entry per call in the order of specs. The same list serves with the group view on or
    // off, since the sampler view wins when both are chosen.
    const std::vector<uint32_t> nativeTints = {all, some, noTiles, none, noTiles, all};
    struct Case {
        bool native, groups;
        std::vector<uint32_t> expected;
    };
    // For the group view, id 0 gives a fixed grey, a matrix without a group gives a colour seeded
    // by its index 1, and id 77 gives a colour seeded by 77.
    const Case cases[] = {
        {false, false, {0, 0, 0, 0, 0, 0}},
        // Rectangles and raw triangles have no transform group.
        {false, true, {rgba(0.25f, 0.25f, 0.25f), noGroupTint(1), groupTint(77), 0, 0, noGroupTint(1)}},
        {true, false, nativeTints},
        {true, true, nativeTints},
    };
    TintWorkload t;
    DebuggerInspector inspector;
    for (const Case& c : cases) {
        // The marker value exposes a call the pass leaves untouched; with both views off the pass
        // must still write 0.
        for (const Calls& call : t.calls) t.call(call).highlightColor = 0xDEADBEEF;
        inspector.viewNativeSamplers = c.native;
        inspector.viewTransformGroups = c.groups;
        inspector.highlightPass(t.w);
        // Call (0, 0, 0) is tinted too although the popup hovers nothing.
        EXPECT_EQ(t.tints(), c.expected) << "native " << c.native << " groups " << c.groups;
    }
}

TEST(DebuggerHighlight, CountsTheFrameAndPicksTheViewedImage) {
    TintWorkload t;
    DebuggerInspector inspector;
    const auto totals = inspector.highlightPass(t.w);
    // Pair 0 is synchronised and pair 2 is the last.
    EXPECT_EQ(totals, (DebuggerInspector::FrameTotals{6, 21, 3, 2}));

    struct Case {
        int32_t index;
        bool depth;
        uint32_t address;
    };
    // The pass resolves index and depth switch into an address on each run: pair 1 gives 0x300000
    // for colour and 0x380000 for depth.
    for (const Case& c : {Case{1, false, 0x300000}, Case{1, true, 0x380000}, Case{0, true, 0x200000}}) {
        inspector.viewFramebufferIndex = c.index;
        inspector.viewDepthBuffer = c.depth;
        inspector.highlightPass(t.w);
        EXPECT_EQ(inspector.viewFramebufferAddress, c.address) << c.index << " " << c.depth;
    }
    // The inspector still holds index 0 from the last case, so the pass meets an index that an
    // empty pair list cannot satisfy.
    Workload empty;
    EXPECT_EQ(inspector.highlightPass(empty), (DebuggerInspector::FrameTotals{0, 0, 0, 0}));
}

TEST(DebuggerControls, SliderBoundsFollowTheWorkload) {
    struct Case {
        int32_t value;
        uint32_t count;
        int32_t framebuffer, drawCall;
    };
    // The two limits differ by one: a pair index stops at count - 1, a draw call value at count
    // itself. With value 5 and count 3 this gives 2 and 3; with count 0 it gives -1 and 0. A value
    // of -1 stays as it is in both.
    const Case cases[] = {
        {2, 3, 2, 2}, {5, 3, 2, 3}, {5, 0, -1, 0}, {-1, 0, -1, -1}, {-1, 4, -1, -1}, {INT32_MAX, 7, 6, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampViewFramebuffer(c.value, c.count), c.framebuffer) << c.value << " " << c.count;
        EXPECT_EQ(clampViewDrawCall(c.value, c.count), c.drawCall) << c.value << " " << c.count;
    }
}

class DebuggerControlsTest : public ::testing::Test {
protected:
    void draw(Workload& w) {
        ui.frame([&] {
            // A fixed position and a generous size keep the layout the same from test to test,
            // independent of saved or automatic placement.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 700));
            ImGui::Begin("Debugger");
            inspector.controls(w);
            ImGui::End();
        });
    }
    ImGuiID item(const char* label) { return HeadlessImGui::itemId("Debugger", {}, label); }
    void press(Workload& w, const char* label) {
        // The activation takes effect in the frame that draw() runs next; the label must be the
        // one currently shown, as the id is derived from it.
        ImGui::ActivateItem(item(label));
        draw(w);
    }

    HeadlessImGui ui;
    DebuggerInspector inspector;
};

TEST_F(DebuggerControlsTest, ButtonAndF4InOneFrameToggleOnce) {
    TintWorkload t;
    // The window has to be drawn once before its texts can be read or its items looked up.
    draw(t.w);
    EXPECT_TRUE(ui.shows("Pause (F4)"));
    // Key and button now reach the same frame. Two separate toggles would cancel out and leave the
    // inspector unpaused.
    ImGui::GetIO().KeysDown[SDL_SCANCODE_F4] = true;
    press(t.w, "Pause (F4)");
    // Released before the next frame, so that a held key cannot add a toggle of its own.
    ImGui::GetIO().KeysDown[SDL_SCANCODE_F4] = false;
    EXPECT_TRUE(inspector.paused);
    draw(t.w);
    EXPECT_TRUE(inspector.paused);
    EXPECT_TRUE(ui.shows("Resume (F4)"));
    // The button's label, and with it its id, changed with the state, so resuming needs the new
    // text.
    press(t.w, "Resume (F4)");
    EXPECT_FALSE(inspector.paused);
}

TEST_F(DebuggerControlsTest, HeldF4TogglesAtTheRepeatRate) {
    TintWorkload t;
    draw(t.w);
    ImGuiIO& io = ImGui::GetIO();
    // Delay and rate are set here because the expected repeat times below are computed from them.
    io.KeyRepeatDelay = 0.275f;
    io.KeyRepeatRate = 0.05f;
    io.KeysDown[SDL_SCANCODE_F4] = true;
    int toggles = 0;
    bool last = inspector.paused;
    // 30 frames of 1/60 s: the press, then repeats at 0.275, 0.325, 0.375, 0.425 and 0.475 s.
    for (int frame = 0; frame < 30; frame++) {
        draw(t.w);
        // Changes are counted frame by frame: after an even number of toggles the final state
        // equals the first and would prove nothing.
        if (inspector.paused != last) toggles++;
        last = inspector.paused;
    }
    io.KeysDown[SDL_SCANCODE_F4] = false;
    // One press and five repeats.
    EXPECT_EQ(toggles, 6);
}

TEST_F(DebuggerControlsTest, ViewSettingsFollowTheWorkload) {
    TintWorkload t;
    // Both values sit at their upper limit for this workload, 3 - 1 = 2 pairs and 6 calls, so
    // drawing must leave them alone.
    inspector.viewFramebufferIndex = 2;
    inspector.viewDrawCallIndex = 6;
    draw(t.w);
    EXPECT_EQ(inspector.viewFramebufferIndex, 2);
    EXPECT_EQ(inspector.viewDrawCallIndex, 6) << "the slider reaches the call count";
    EXPECT_TRUE(ui.shows("Draw calls: 6") && ui.shows("Triangles: 21") && ui.shows("Framebuffer Pairs: 3") &&
                ui.shows("RDRAM Synchronizations: 2"))
        << ui.text();

    // One pair whose projection has no calls: the old values 2 and 6 must drop to 1 - 1 = 0 and to
    // the call count 0.
    Workload smaller;
    addProjection(addPair(smaller, 0x100, 0x200), Projection::Perspective);
    draw(smaller);
    EXPECT_EQ(inspector.viewFramebufferIndex, 0);
    EXPECT_EQ(inspector.viewDrawCallIndex, 0);
    press(smaller, "View Depth Buffer");
    EXPECT_TRUE(inspector.viewDepthBuffer);

    Workload empty;
    draw(empty);
    EXPECT_EQ(inspector.viewFramebufferIndex, -1);
    // The switch is still on from the press above, so a press that wrongly got through would turn
    // it off.
    press(empty, "View Depth Buffer");
    EXPECT_TRUE(inspector.viewDepthBuffer) << "the checkbox is disabled without a viewed pair";
}

// A perspective projection for row vectors, built from its planes and vertical field of view.
float4x4 perspective(float n, float f, float fov) {
    // Half the field of view gives the vertical scale and 1.5 is the aspect ratio. With row
    // vectors w becomes -z, so a point at z = -n lands on depth -1 and one at z = -f on depth 1.
    const float y = 1.0f / std::tan(fov / 2.0f);
    return {{{y / 1.5f, 0, 0, 0}, {0, y, 0, 0}, {0, 0, (f + n) / (n - f), -1}, {0, 0, 2 * f * n / (n - f), 0}}};
}

void expectNear(const float4x4& a, const float4x4& b, float tolerance, const char* what) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) EXPECT_NEAR(a[r][c], b[r][c], tolerance) << what << " (" << r << ", " << c << ")";
    }
}

TEST(DebuggerFreeCamera, SeedingGivesBackThePlanesOfTheGamesProjection) {
    struct Case {
        float n, f, fov;
    };
    for (const Case& c : {Case{1.0f, 1000.0f, 0.75f}, Case{0.1f, 50.0f, 1.2f}, Case{10.0f, 20000.0f, 0.3f}}) {
        Workload w;
        // Index 0 holds an identity as a decoy; the projection below uses index 1, so reading the
        // wrong entry shows at once.
        w.drawData.viewTransforms = {float4x4::identity(), translationMatrix({1, 2, 3})};
        w.drawData.projTransforms = {float4x4::identity(), perspective(c.n, c.f, c.fov)};
        addProjection(addPair(w, 0, 0), Projection::Perspective, 1);
        DebuggerInspector inspector;
        // A stale target from earlier use, which seeding must overwrite.
        inspector.freeCamera.targetIndex = 4;
        inspector.setCameraFromProjection(w, 0, 0);
        const DebuggerCamera& cam = inspector.freeCamera;
        EXPECT_TRUE(cam.enabled);
        EXPECT_EQ(cam.targetIndex, 0u);
        EXPECT_NEAR(cam.nearPlane, c.n, c.n * 1e-3f);
        // The far plane gets ten times the relative tolerance of the near plane. For planes 1 and
        // 1000 the depth scale is about -1.002, so the far distance hangs on a small difference
        // from -1 and loses float precision.
        EXPECT_NEAR(cam.farPlane, c.f, c.f * 1e-2f);
        EXPECT_NEAR(cam.fieldOfView, c.fov, 1e-5f);
        // The view matrix is expected bit for bit as the workload holds it; its inverse is
        // computed and gets a tolerance.
        EXPECT_EQ(cam.viewMatrix, translationMatrix({1, 2, 3}));
        expectNear(cam.inverseViewMatrix, translationMatrix({-1, -2, -3}), 1e-6f, "inverse view");
    }
}

TEST(DebuggerFreeCamera, EnablingSeedsFromTheLastPairWithAPerspective) {
    Workload w;
    // Each matrix moves x by its own index, so the seeded view tells which projection was picked.
    w.drawData.viewTransforms = {float4x4::identity(), translationMatrix({1, 0, 0}), translationMatrix({2, 0, 0}),
                                 translationMatrix({3, 0, 0})};
    w.drawData.projTransforms.assign(4, perspective(1, 100, 1));
    addProjection(addPair(w, 0, 0), Projection::Perspective, 1);
    // This pair decides the result. The pair after it has no perspective, and within this one the
    // orthographic entry is passed over and the first perspective, with transform 2, wins over the
    // later one with transform 3.
    FramebufferPair& second = addPair(w, 0, 0);
    addProjection(second, Projection::Orthographic, 3);
    addProjection(second, Projection::Perspective, 2);
    addProjection(second, Projection::Perspective, 3);
    addProjection(addPair(w, 0, 0), Projection::Rectangle, 3);

    HeadlessImGui ui;
    DebuggerInspector inspector;
    auto draw = [&](Workload& workload) {
        ui.frame([&] {
            ImGui::Begin("Debugger");
            inspector.controls(workload);
            ImGui::End();
        });
    };
    const ImGuiID checkbox = [&] {
        // The window must exist before the checkbox's id can be looked up in it.
        draw(w);
        return HeadlessImGui::itemId("Debugger", {}, "Free Camera Enabled");
    }();
    ImGui::ActivateItem(checkbox);
    draw(w);
    EXPECT_TRUE(inspector.freeCamera.enabled);
    EXPECT_EQ(inspector.freeCamera.viewMatrix, translationMatrix({2, 0, 0}));

    // Off and on again over a workload without a perspective projection keeps the old view.
    ImGui::ActivateItem(checkbox);
    draw(w);
    EXPECT_FALSE(inspector.freeCamera.enabled);
    // Without pairs there is nothing to seed from, yet the checkbox must still switch the camera
    // on.
    Workload empty;
    ImGui::ActivateItem(checkbox);
    draw(empty);
    EXPECT_TRUE(inspector.freeCamera.enabled);
    EXPECT_EQ(inspector.freeCamera.viewMatrix, translationMatrix({2, 0, 0}));
}

// The planes keep their defaults, and the distances expected from steering depend on them: a fifth
// of a depth range of 999 is 199.8.
DebuggerCamera steeringCamera() {
    DebuggerCamera camera;
    camera.enabled = true;
    camera.inverseViewMatrix = float4x4::identity();
    return camera;
}

CameraInput drag(float x, float y, bool ctrl = false, bool alt = false) {
    CameraInput input;
    // A new controller starts from cursor (0, 0), so the position given here is also the distance
    // dragged in its first step.
    input.cursor = {x, y};
    input.displaySize = {1000.0f, 500.0f};
    input.middleDown = true;
    input.leftCtrl = ctrl;
    input.leftAlt = alt;
    return input;
}

TEST(DebuggerFreeCamera, PanAndDollyMoveByAFifthOfTheDepthRangePerDisplay) {
    struct Case {
        CameraInput input;
        float3 moved;
    };
    // Moves scale with the share of the display crossed: the full width gives 199.8 in x, half the
    // height gives 99.9 with y reversed. With Left Ctrl, half the width and half the height add up
    // to one whole 199.8 in z.
    const Case cases[] = {
        {drag(1000, 0), {199.8f, 0, 0}},
        {drag(0, 250), {0, -99.9f, 0}},
        {drag(500, 250, true), {0, 0, 199.8f}},
        {drag(500, 250, true, true), {0, 0, 199.8f}}, // Left Ctrl wins
    };
    for (const Case& c : cases) {
        DebuggerCamera camera = steeringCamera();
        // A new controller per case, as a recorded cursor from the previous case would shorten the
        // next drag.
        DebuggerCameraController controller;
        controller.step(camera, c.input);
        EXPECT_NEAR(camera.viewMatrix[3].x, c.moved.x, 1e-3f);
        EXPECT_NEAR(camera.viewMatrix[3].y, c.moved.y, 1e-3f);
        EXPECT_NEAR(camera.viewMatrix[3].z, c.moved.z, 1e-3f);
        // The inverse must move the opposite way in the same step, or the two matrices would drift
        // apart.
        expectNear(camera.inverseViewMatrix, translationMatrix(-c.moved), 1e-3f, "inverse");
        EXPECT_EQ(controller.previousCursor[0], int32_t(c.input.cursor.x));
    }
}

TEST(DebuggerFreeCamera, AltTurnsAboutTheCameraXAndTheWorldY) {
    DebuggerCamera camera = steeringCamera();
    // A camera already turned and placed somewhere.
    const double a0 = 0.4;
    // A turn of 0.4 about y with the placement in the last row, as row vectors need. Starting from
    // an identity would hide a wrong multiplication order.
    camera.inverseViewMatrix = {{{float(std::cos(a0)), 0, float(std::sin(a0)), 0},
                                 {0, 1, 0, 0},
                                 {float(-std::sin(a0)), 0, float(std::cos(a0)), 0},
                                 {5, 6, 7, 1}}};
    camera.viewMatrix = inverse(camera.inverseViewMatrix);
    const float4x4 before = camera.inverseViewMatrix;
    DebuggerCameraController controller;
    controller.step(camera, drag(100, 25, false, true));

    // R = RX(5 dy) × U × RY(5 dx), in double.
    const double ax = 5.0 * 25 / 500, ay = 5.0 * 100 / 1000;
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(ax), -std::sin(ax)}, {0, std::sin(ax), std::cos(ax)}};
    const double ry[3][3] = {{std::cos(ay), 0, std::sin(ay)}, {0, 1, 0}, {-std::sin(ay), 0, std::cos(ay)}};
    double u[3][3], t[3][3], r[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) u[i][j] = before[i][j];
    // The output must not be one of the inputs, since it is filled while they are still being
    // read; hence the separate t and r.
    auto mul3 = [](const double (&a)[3][3], const double (&b)[3][3], double (&out)[3][3]) {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    };
    // With row vectors the left factor acts first, in the camera's own axes, and the right factor
    // last, in the world's. Swapping them would tilt the horizon as the camera turns.
    mul3(rx, u, t);
    mul3(t, ry, r);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) EXPECT_NEAR(camera.inverseViewMatrix[i][j], r[i][j], 1e-6) << i << " " << j;
        EXPECT_EQ(camera.inverseViewMatrix[i].w, before[i].w);
    }
    EXPECT_EQ(camera.inverseViewMatrix[3], before[3]) << "the placement stays";
    // Catches a step that turns just one of the two matrices.
    expectNear(mul(camera.viewMatrix, camera.inverseViewMatrix), float4x4::identity(), 1e-5f, "view × inverse");
}

TEST(DebuggerFreeCamera, FramesThatMoveNothing) {
    struct Case {
        const char* what;
        CameraInput input;
        bool recordsCursor;
    };
    auto with = [](auto change) {
        // Starts from a drag that would move the camera and changes one condition, so a still
        // camera can be put down to that condition.
        CameraInput input = drag(300, 200);
        change(input);
        return input;
    };
    const Case cases[] = {
        {"no middle button", with([](CameraInput& i) { i.middleDown = false; }), true},
        {"over an interface window", with([](CameraInput& i) { i.overInterface = true; }), true},
        {"minimised: no width", with([](CameraInput& i) { i.displaySize.x = 0; }), true},
        {"minimised: no height", with([](CameraInput& i) { i.displaySize.y = 0; }), true},
        {"no cursor position", with([](CameraInput& i) {
             // The controller keeps the cursor as int32_t, which cannot hold -FLT_MAX, so an
             // invalid position must leave the recorded one alone.
             i.cursor = {-FLT_MAX, -FLT_MAX};
             i.cursorValid = false;
         }), false},
    };
    for (const Case& c : cases) {
        DebuggerCamera camera = steeringCamera();
        const DebuggerCamera before = camera;
        DebuggerCameraController controller;
        // Values unlike the input's 300 and 200, to tell an untouched cursor from a recorded one.
        controller.previousCursor[0] = 7;
        controller.previousCursor[1] = 9;
        controller.step(camera, c.input);
        EXPECT_EQ(camera.viewMatrix, before.viewMatrix) << c.what;
        EXPECT_EQ(camera.inverseViewMatrix, before.inverseViewMatrix) << c.what;
        EXPECT_EQ(controller.previousCursor[0], c.recordsCursor ? 300 : 7) << c.what;
        EXPECT_EQ(controller.previousCursor[1], c.recordsCursor ? 200 : 9) << c.what;
    }

    // Without the middle button the next drag starts from the recorded cursor.
    DebuggerCamera camera = steeringCamera();
    DebuggerCameraController controller;
    controller.step(camera, cases[0].input);
    controller.step(camera, drag(400, 200));
    // From 300 to 400 is a tenth of the width, 0.1 × 199.8 = 19.98. Measured from the origin the
    // move would have been 79.92.
    EXPECT_NEAR(camera.viewMatrix[3].x, 19.98f, 1e-3f);
}

TEST(DebuggerFreeCamera, UpdateReadsTheInterfacesMouseAndKeys) {
    // The same display size as in drag(), so the distances worked out there apply here too.
    HeadlessImGui ui(ImVec2(1000, 500));
    DebuggerCamera camera = steeringCamera();
    DebuggerCameraController controller;
    ImGuiIO& io = ImGui::GetIO();
    auto frame = [&](ImVec2 mouse) {
        io.MousePos = mouse;
        ui.frame([&] { controller.update(camera, {io.MousePos.x, io.MousePos.y}, {io.DisplaySize.x, io.DisplaySize.y}); });
    };
    // A frame without the button records (0, 0) as the start of the drag.
    frame(ImVec2(0, 0));
    io.MouseDown[ImGuiMouseButton_Middle] = true;
    io.KeysDown[SDL_SCANCODE_LCTRL] = true;
    frame(ImVec2(-FLT_MAX, -FLT_MAX));
    EXPECT_EQ(camera.viewMatrix, float4x4::identity()) << "no position while the window has neither focus nor mouse";
    frame(ImVec2(500, 250));
    // Half the width plus half the height from (0, 0) gives the full 199.8, which also shows that
    // the frame without a position did not replace the recorded cursor.
    EXPECT_NEAR(camera.viewMatrix[3].z, 199.8f, 1e-3f);
    io.KeysDown[SDL_SCANCODE_LCTRL] = false;
    io.MouseDown[ImGuiMouseButton_Middle] = false;
}

} // namespace
