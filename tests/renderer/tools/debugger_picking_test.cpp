// Picking the draw calls under the cursor, the call popup and the tree it opens: hits over a
// synthetic workload, then the popup and the tree through a headless interface with the open
// state read from the interface's own storage.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "headless_imgui.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;
using namespace debugger_test;
using velmora_test::HeadlessImGui;
using Calls = DebuggerInspector::CallIndices;
using CallList = std::vector<Calls>;

void addRect(Workload& w, Projection& p, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    addCall(w, p).rect = FixedRect::fromCoordinates(ulx, uly, lrx, lry);
}

TEST(DebuggerPicking, HitsComeNearestFirstAndEachCallOnce) {
    Workload w;
    FramebufferPair& pair = addPair(w, 0, 0);
    Projection& rects = addProjection(pair, Projection::Rectangle);
    addRect(w, rects, 0, 0, 40, 40);   // (0, 0, 0)
    addRect(w, rects, 10, 10, 20, 20); // (0, 0, 1): later, so in front
    addRect(w, rects, 12, 12, 11, 30); // (0, 0, 2): reversed, covers nothing
    Projection& raw = addProjection(pair, Projection::Triangle);
    // (0, 1, 0): behind the far plane, then in front: still a hit through its second triangle.
    DrawCall& behind = addCall(w, raw);
    addRawTriangle(w, behind, {{0, 0, 1.5f, 1}, {10, 0, 1.5f, 1}, {0, 10, 1.5f, 1}});
    addRawTriangle(w, behind, {{0, 0, 0.5f, 1}, {10, 0, 0.5f, 1}, {0, 10, 0.5f, 1}});
    // (0, 1, 1): two overlapping triangles, listed once.
    DrawCall& twice = addCall(w, raw);
    addRawTriangle(w, twice, {{0, 0, 0.25f, 1}, {10, 0, 0.25f, 1}, {0, 10, 0.25f, 1}});
    addRawTriangle(w, twice, {{0, 0, 0.3f, 1}, {10, 0, 0.3f, 1}, {0, 10, 0.3f, 1}});
    // (0, 1, 2): no area; the cursor lies on its line.
    DrawCall& flat = addCall(w, raw);
    addRawTriangle(w, flat, {{0, 0, 0.1f, 1}, {2.5f, 2.5f, 0.1f, 1}, {10, 10, 0.1f, 1}});
    // (0, 1, 3): only in front of the near plane.
    addRawTriangle(w, addCall(w, raw), {{0, 0, -0.2f, 1}, {10, 0, -0.2f, 1}, {0, 10, -0.2f, 1}});
    // (1, 0, 0): indexed, through the face indices; depth rises to the right.
    FramebufferPair& second = addPair(w, 0, 0);
    Projection& indexed = addProjection(second, Projection::Perspective);
    addIndexedTriangle(w, addCall(w, indexed), {{0, 0, 0.0f, 1}, {20, 0, 0.8f, 1}, {0, 20, 0.0f, 1}});

    struct Case {
        float2 cursor;
        CallList expected;
    };
    const Case cases[] = {
        // Depths: (1, 0, 0) 0.1, (0, 1, 1) 0.25, (0, 1, 0) 0.5, rectangles 1 - n / 8.
        {{2.5f, 2.5f}, {{1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        // 2.375 × 4 = 9.5 rounds away from zero onto the inner rectangle's edge.
        {{2.375f, 3.0f}, {{1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        {{2.374f, 3.0f}, {{1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{30.0f, 30.0f}, {}},
    };
    for (const Case& c : cases) {
        const CallList hits = pickHits(w, c.cursor);
        ASSERT_EQ(hits.size(), c.expected.size()) << c.cursor.x << ", " << c.cursor.y;
        for (size_t n = 0; n < hits.size(); n++) {
            EXPECT_EQ(hits[n], c.expected[n]) << "entry " << n << " at " << c.cursor.x << ", " << c.cursor.y;
        }
    }
}

TEST(DebuggerPicking, ArraysEndingEarlyStopTheCall) {
    Workload w;
    Projection& raw = addProjection(addPair(w, 0, 0), Projection::Triangle);
    DrawCall& call = addCall(w, raw);
    addRawTriangle(w, call, {{0, 0, 0.5f, 1}, {10, 0, 0.5f, 1}, {0, 10, 0.5f, 1}});
    call.triangleCount = 5;
    call.vertexIndexStart = 1;
    Projection& indexed = addProjection(w.fbPairs[0], Projection::Orthographic);
    DrawCall& far = addCall(w, indexed);
    far.triangleCount = 1;
    far.faceIndexStart = 100;
    EXPECT_TRUE(pickHits(w, {1, 1}).empty());
}

// The tree and the popup of one workload: pair 0 holds rectangles 0 and 1 and a perspective
// projection 2 of six calls; call 5 covers the cursor at (5, 5); pair 1 one more rectangle there.
class DebuggerPopupTest : public ::testing::Test {
protected:
    DebuggerPopupTest() {
        FramebufferPair& pair = addPair(w, 0, 0);
        addRect(w, addProjection(pair, Projection::Rectangle), 0, 0, 40, 40);
        addProjection(pair, Projection::Rectangle);
        Projection& perspective = addProjection(pair, Projection::Perspective);
        for (int k = 0; k < 5; k++) addCall(w, perspective);
        addIndexedTriangle(w, addCall(w, perspective), {{0, 0, 0.5f, 1}, {10, 0, 0.5f, 1}, {0, 10, 0.5f, 1}});
        addRect(w, addProjection(addPair(w, 0, 0), Projection::Rectangle), 0, 0, 40, 40);
    }

    // One frame as the renderer state runs it: the pick, the popup, then the debugger's tree.
    void frame(bool pick = false) {
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 700));
            ImGui::Begin("Game editor");
            if (pick) inspector.pickDrawCalls(w, {5, 5});
            chosen = inspector.callIndicesPopup(w);
            highlights = inspector.highlightPass(w);
            inspector.framebufferPairTree(w);
            ImGui::End();
            inspector.openSelectedCall = false;
        });
    }
    ImGuiWindow* popup() const {
        ImGuiWindow* game = HeadlessImGui::window("Game editor");
        char name[32];
        ImFormatString(name, sizeof(name), "##Popup_%08x", game->GetID(DebuggerInspector::callPopupName));
        return HeadlessImGui::window(name);
    }
    // The open state of the tree's headers, as the interface stores it.
    bool isOpen(std::initializer_list<int> scopes, const std::string& label) {
        ImGuiWindow* game = HeadlessImGui::window("Game editor");
        return game->StateStorage.GetInt(treeHeaderId(game, scopes, label), 0) != 0;
    }
    DrawCall& call(uint32_t i, uint32_t j, uint32_t k) { return w.fbPairs[i].projections[j].drawCalls[k]; }

    HeadlessImGui ui{ImVec2(800, 700)};
    Workload w;
    DebuggerInspector inspector;
    bool chosen = false;
    DebuggerInspector::FrameTotals highlights;
};

TEST_F(DebuggerPopupTest, RowsNameTheirCallsAndHoverTintsOne) {
    ImGui::GetIO().MousePos = ImVec2(700, 650);
    frame(true);
    frame();
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->Active);
    // The triangle at depth 0.5, then the rectangles at 1 - 1/8 and 1 - 0/8.
    EXPECT_EQ(inspector.callIndices, (CallList{{0, 2, 5}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(ui.shows("Framebuffers #0 - Perspective #2 - Call #5")) << ui.text();
    EXPECT_TRUE(ui.shows("Framebuffers #1 - Rectangle #0 - Call #0"));

    // The first row under the mouse: its call keeps the hover tint through the highlight pass.
    const ImVec2 start = popup()->DC.CursorStartPos;
    ImGui::GetIO().MousePos = ImVec2(start.x + 4, start.y + 2);
    frame();
    frame();
    EXPECT_EQ(inspector.hoveredCall, (Calls{0, 2, 5}));
    EXPECT_EQ(call(0, 2, 5).highlightColor, debuggerHoverColor());
    EXPECT_EQ(call(0, 0, 0).highlightColor, 0u);
    EXPECT_FALSE(chosen);

    // The workload shrinks under the popup: the stale row is skipped.
    w.fbPairs[0].projections[2].drawCallCount = 3;
    frame();
    EXPECT_FALSE(ui.shows("Perspective #2 - Call #5"));
    EXPECT_TRUE(ui.shows("Framebuffers #1 - Rectangle #0 - Call #0"));
    EXPECT_EQ(inspector.hoveredCall, (Calls{1, 0, 0})) << "the next live row moved under the mouse";

    // Escape closes the popup; the next frame empties the list.
    ImGui::ClosePopupToLevel(0, false);
    frame();
    EXPECT_TRUE(inspector.callIndices.empty());
}

TEST_F(DebuggerPopupTest, AChosenRowOpensItsPathAndClosesTheRestForThatFrame) {
    // The user had pair 1 and rectangle projection 0 of pair 0 open.
    frame();
    ImGuiWindow* game = HeadlessImGui::window("Game editor");
    const auto setOpen = [&](std::initializer_list<int> scopes, const std::string& label) {
        game->StateStorage.SetInt(treeHeaderId(game, scopes, label), 1);
    };
    setOpen({1}, "Framebuffers #1");
    setOpen({0}, "Framebuffers #0");
    setOpen({0, 0}, "Rectangle #0");
    frame();
    ASSERT_TRUE(isOpen({0, 0}, "Rectangle #0"));

    ImGui::GetIO().MousePos = ImVec2(700, 650);
    frame(true);
    frame();
    ImGui::ActivateItem(ImHashStr("Framebuffers #0 - Perspective #2 - Call #5", 0, popup()->ID));
    frame();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(inspector.selectedCall, (Calls{0, 2, 5}));
    EXPECT_EQ(inspector.selectedLoadOperation, -1);
    EXPECT_EQ(inspector.selectedTextureTile, -1);
    EXPECT_TRUE(isOpen({0}, "Framebuffers #0"));
    EXPECT_TRUE(isOpen({0, 2}, "Perspective #2"));
    EXPECT_TRUE(isOpen({0, 2, 5}, "Call #5"));
    EXPECT_FALSE(isOpen({0, 0}, "Rectangle #0"));
    EXPECT_FALSE(isOpen({0, 2, 4}, "Call #4"));
    EXPECT_FALSE(isOpen({1}, "Framebuffers #1"));

    // Afterwards the user's choices hold again.
    frame();
    EXPECT_FALSE(chosen);
    setOpen({1}, "Framebuffers #1");
    frame();
    EXPECT_TRUE(isOpen({1}, "Framebuffers #1"));
    EXPECT_TRUE(isOpen({0, 2, 5}, "Call #5"));
}

TEST_F(DebuggerPopupTest, APickWithoutHitsOrPairsOpensNothing) {
    ImGui::GetIO().MousePos = ImVec2(700, 650);
    ui.frame([&] {
        ImGui::Begin("Game editor");
        inspector.pickDrawCalls(w, {500, 500});
        Workload empty;
        inspector.pickDrawCalls(empty, {5, 5});
        ImGui::End();
    });
    frame();
    EXPECT_TRUE(popup() == nullptr || !popup()->Active);
    EXPECT_TRUE(inspector.callIndices.empty());
}

} // namespace
