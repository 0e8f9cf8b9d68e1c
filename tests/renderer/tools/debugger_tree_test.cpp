// The framebuffer pair tree's text with every node open against a golden file, the viewport
// rectangle, and hovering its headers.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "headless_imgui.hpp"
#include "tessera/math/helpers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Tessera;
using namespace debugger_test;
using velmora_test::HeadlessImGui;

std::string golden(const char* name) {
    // Binary mode keeps line ends as stored, so the comparison is byte for byte. A file that can't
    // be opened reads as an empty string and shows up as a failed comparison.
    std::ifstream in(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "tools" / "golden" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebuggerTree, ViewportRectangleIsWellOrderedAndRoundsHalvesAway) {
    struct Case {
        RSPViewport viewport;
        int16_t clip[4];
        FixedRect expected;
    };
    // Edges are in quarter pixels, each the translation less clip ratio × scale, times 4. The
    // first case gives (160 - 160) × 4 = 0 and (160 + 160) × 4 = 1280. In the last, both
    // horizontal ratios are 2, so both edges are (10 - 4) × 4 = 24, and the zero ratios leave 10 ×
    // 4 = 40: a rectangle without area is kept as it is.
    const Case cases[] = {
        {{{160, 120, 511}, {160, 120, 511}}, {1, 1, -1, -1}, FixedRect::fromCoordinates(0, 0, 1280, 960)},
        // (10.125 ∓ 2) × 4 = 32.5 and 48.5; (-10.125 ∓ 2) × 4 = -48.5 and -32.5.
        {{{2, 2, 1}, {10.125f, -10.125f, 0}}, {1, 1, -1, -1}, FixedRect::fromCoordinates(33, -49, 49, -33)},
        {{{2, 2, 1}, {10.125f, -10.125f, 0}}, {-1, -1, 1, 1}, FixedRect::fromCoordinates(33, -49, 49, -33)},
        {{{2, 2, 1}, {10, 10, 0}}, {2, 0, 2, 0}, FixedRect::fromCoordinates(24, 40, 24, 40)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewportRectangle(c.viewport, c.clip), c.expected) << c.clip[0] << " " << c.viewport.translate.x;
    }
}

FramebufferOperation reinterpretOperation() {
    // Source and destination differ in every field, as do the two parts of the scale, shift and
    // mask, so a swapped pair would change the printed text.
    FramebufferOperation op;
    op.type = FramebufferOperation::Type::ReinterpretTile;
    auto& r = op.reinterpretTile;
    r.sourceId = 7;
    r.sourceSiz = 2;
    r.sourceFmt = 0;
    r.destinationId = 8;
    r.destinationSiz = 1;
    r.destinationFmt = 1;
    r.ulScaleS = 2;
    r.ulScaleT = 1;
    r.texelShift = {3, 4};
    r.texelMask = {0xFF, 0x7F};
    r.tlutHash = 0x0123456789ABCDEFull;
    return op;
}

// Two pairs: the first with all three operation kinds and an unknown one, a perspective
// projection with a viewport whose clip ratios invert it, a rectangle and an unknown kind; the
// second with unknown format and size and no operations.
void fillTreeWorkload(Workload& w) {
    DrawData& d = w.drawData;
    // Entry 0 of these lists is plain and entry 1 carries the values worth printing; a projection
    // picks its entry by transformsIndex.
    d.rspViewports = {RSPViewport{}, RSPViewport{{2, 2, 1}, {10.125f, -10.125f, 0.5f}}};
    // Four ratios per viewport in one flat list: the second viewport's are -1, -1, 1, 1, which
    // swap its edges before they are put in order.
    d.viewportClipRatios = {1, 1, -1, -1, -1, -1, 1, 1};
    TransformGroup group{0x1234};
    group.editable = 1;
    d.transformGroups = {TransformGroup{}, group};
    // These map a view to a transform group, so view 1 leads to the editable group 0x1234.
    d.viewProjGroups = {0, 1};
    d.viewTransforms = {float4x4::identity(), translationMatrix({1, 2, 3})};
    d.projTransforms = {float4x4::identity(), float4x4::identity()};
    d.viewProjTransforms = {float4x4::identity(), translationMatrix({0.5f, 0, 0})};

    FramebufferPair& first = addPair(w, 0x100, 0x200);
    first.colorFmt = 2;
    first.colorSiz = 1;
    first.colorWidth = 320;
    first.displayListAddress = 0x80123450;
    first.displayListCounter = 9;
    first.depthCompare = true;
    first.flushReason = 5;
    first.drawRect = FixedRect::fromCoordinates(0, 0, 1280, 960);
    first.depthRect = FixedRect::fromCoordinates(4, 8, 12, 16);
    first.operationsBefore = {FramebufferOperation::makeWriteChanges(0x300, 42)};
    TileRegion region;
    region.address = 0x400;
    region.siz = 2;
    region.fmt = 3;
    region.left = 1;
    region.top = 2;
    region.right = 30;
    region.bottom = 40;
    first.operationsBefore.push_back(FramebufferOperation::makeCreateTileCopy(0x500, 43, region));
    first.operationsAfter = {reinterpretOperation(), FramebufferOperation{}};
    // The value 9 is none of the kinds built above, so the tree has to print an operation it can't
    // name.
    first.operationsAfter[1].type = FramebufferOperation::Type(9);
    // Index 1 selects the second viewport, group and transforms set up above.
    Projection& perspective = addProjection(first, Projection::Perspective, 1);
    perspective.scissorUnion = FixedRect::fromCoordinates(0, 0, 1280, 960);
    addCall(w, perspective);
    addCall(w, perspective);
    addCall(w, addProjection(first, Projection::Rectangle));
    // This projection has no calls; its header must still get a label and open.
    addProjection(first, 9);

    FramebufferPair& second = addPair(w, 0x600, 0x700);
    second.colorFmt = 1;
    second.colorSiz = 7;
    second.flushReason = 11;
}

// The constructor fills the workload anew for each test, so tints written by one test do not reach
// another.
class DebuggerTreeTest : public ::testing::Test {
protected:
    DebuggerTreeTest() { fillTreeWorkload(w); }
    void frame() {
        ui.frame([&] {
            // A fixed place and size keep the header rows at positions the hover test can compute.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 700));
            ImGui::Begin("Tree");
            inspector.framebufferPairTree(w);
            ImGui::End();
        });
    }
    void open(std::initializer_list<int> scopes, const std::string& label) {
        ImGuiWindow* tree = HeadlessImGui::window("Tree");
        // Writes the open state straight into the window's storage, where the header looks it up
        // when next drawn. The window must exist by then, and scopes and label must hash to the id
        // the tree uses.
        tree->StateStorage.SetInt(treeHeaderId(tree, scopes, label), 1);
    }

    HeadlessImGui ui;
    DebuggerInspector inspector;
    Workload w;
};

TEST_F(DebuggerTreeTest, TextWithEveryNodeOpenMatchesTheGoldenFile) {
    // This frame creates the window, whose storage the calls to open need.
    frame();
    // Collapsing headers stay as the user left them while logging; tree nodes open by themselves.
    open({0}, "Framebuffers #0");
    open({1}, "Framebuffers #1");
    // The scopes are the pair and then the projection. The label is asked of projectionLabel
    // because the third projection has an unknown kind.
    for (int j = 0; j < 3; j++) open({0, j}, projectionLabel(w, 0, uint32_t(j)));
    for (int k = 0; k < 2; k++) open({0, 0, k}, "Call #" + std::to_string(k));
    frame();
    // The variable names a file to receive the drawn text; the comparison below still runs against
    // the stored one.
    if (const char* out = std::getenv("VELMORA_WRITE_GOLDEN")) std::ofstream(out) << ui.text();
    EXPECT_EQ(ui.text(), golden("debugger_tree.txt"));
}

TEST_F(DebuggerTreeTest, HoveringAHeaderTintsTheCallsBelowIt) {
    frame();
    ImGuiWindow* tree = HeadlessImGui::window("Tree");
    // A closed header takes one such line, so row n lies n lines below the start.
    const float line = ImGui::GetFrameHeightWithSpacing();
    const ImVec2 start = tree->DC.CursorStartPos;
    // Lists the tints of pair 0 in drawing order: two perspective calls, then the rectangle's one.
    // The unknown projection adds none.
    auto tints = [&] {
        std::vector<uint32_t> out;
        for (uint32_t j = 0; j < w.fbPairs[0].projectionCount; j++) {
            const Projection& p = w.fbPairs[0].projections[j];
            for (uint32_t k = 0; k < p.drawCallCount; k++) out.push_back(p.drawCalls[k].highlightColor);
        }
        return out;
    };
    const uint32_t hover = debuggerHoverColor();
    struct Case {
        const char* what;
        bool openFirst;
        float row; // header rows below the top
        std::vector<uint32_t> expected;
    };
    // Open pair 0 shows three projection headers below it (its text lines come first).
    const Case cases[] = {
        {"closed pair", false, 0, {hover, hover, hover}},
        {"second pair", false, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Tints are cleared by hand so that one left by an earlier case can't pass for this one's.
        for (uint32_t k = 0; k < 2; k++) w.fbPairs[0].projections[0].drawCalls[k].highlightColor = 0;
        w.fbPairs[0].projections[1].drawCalls[0].highlightColor = 0;
        // The offsets put the pointer inside the row: with c.row 1 it is one line lower, on the
        // second pair, whose hovering must leave pair 0 untinted.
        ImGui::GetIO().MousePos = ImVec2(start.x + 20, start.y + 4 + c.row * line);
        // The second frame starts with the pointer already at rest on the header, and its tints
        // are the ones checked.
        frame();
        frame();
        EXPECT_EQ(tints(), c.expected) << c.what;
    }

    // Pair 0 open and hovered: the tint reaches its calls through the projection headers.
    open({0}, "Framebuffers #0");
    for (uint32_t k = 0; k < 2; k++) w.fbPairs[0].projections[0].drawCalls[k].highlightColor = 0;
    w.fbPairs[0].projections[1].drawCalls[0].highlightColor = 0;
    // The header keeps its place when opened, so the pointer is still on pair 0 and not on one of
    // its projections.
    ImGui::GetIO().MousePos = ImVec2(start.x + 20, start.y + 4);
    frame();
    frame();
    EXPECT_EQ(tints(), (std::vector<uint32_t>{hover, hover, hover}));
}

} // namespace
