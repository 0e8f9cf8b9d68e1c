// The debugger's frame sections and draw-call views without a GPU: their text with every node open
// against golden files, navigation from the warning list, and the draw-call mod button.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "headless_imgui.hpp"
#include "tessera/math/helpers.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/vi/vi.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace Tessera;
using namespace debugger_test;
using velmora_test::HeadlessImGui;
using Calls = DebuggerInspector::CallIndices;

std::string golden(const char* name) {
    // A file that can't be opened gives an empty string, so the failed comparison then shows the
    // whole drawn text.
    std::ifstream in(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "tools" / "golden" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebuggerViewsTest : public ::testing::Test {
protected:
    // Draws the frame sections and the tree into one window. The size can be changed so that a
    // test can make the content overflow and scroll.
    void frame(ImVec2 size = ImVec2(1000, 700)) {
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(size);
            ImGui::Begin("Views");
            // The views report through these pointers: the button for a draw call mod writes the
            // call's key and sets the flag.
            const DebuggerInspector::ViewTargets targets{nullptr, nullptr, nullptr, &key, &createMod};
            // The sections come before the tree, so a warning clicked here has set the selection
            // by the time the tree is drawn, and its call can open in the same frame.
            inspector.frameViews(vi, w, targets);
            inspector.framebufferPairTree(w, targets);
            ImGui::End();
        });
    }
    ImGuiWindow* views() { return HeadlessImGui::window("Views"); }
    void open(std::initializer_list<int> scopes, const std::string& label) {
        // Takes effect in the next frame. The window must have been drawn once, since both its
        // storage and its id are used.
        views()->StateStorage.SetInt(treeHeaderId(views(), scopes, label), 1);
    }
    // An item's id under index scopes of the window.
    ImGuiID item(std::initializer_list<int> scopes, const char* label) {
        ImGuiID seed = views()->ID;
        // Hashes each index as ImGui does for an integer pushed on the id stack, so the result
        // matches the id of the drawn item.
        for (int scope : scopes) seed = ImHashData(&scope, sizeof(scope), seed);
        return ImHashStr(label, 0, seed);
    }
    bool isOpen(std::initializer_list<int> scopes, const std::string& label) {
        // A header that was never touched has no stored state and counts as closed.
        return views()->StateStorage.GetInt(treeHeaderId(views(), scopes, label), 0) != 0;
    }
    void expectGolden(const char* name) {
        // Here the variable names a folder, and each golden test writes its text there under its
        // own file name before comparing.
        if (const char* dir = std::getenv("VELMORA_WRITE_GOLDEN_DIR")) std::ofstream(std::string(dir) + "/" + name) << ui.text();
        EXPECT_EQ(ui.text(), golden(name));
    }

    HeadlessImGui ui;
    DebuggerInspector inspector;
    Workload w;
    VI vi;
    DrawCallKey key;
    bool createMod = false;
};

TEST_F(DebuggerViewsTest, VideoInterfaceOfZerosWithAnOrigin) {
    // The origin is set and the other fields keep their defaults, so the section is drawn from an
    // almost empty state.
    vi.origin = 0x100;
    frame();
    open({}, "VI");
    frame();
    // Without entries no list draws a header.
    expectGolden("debugger_vi.txt");
}

TEST_F(DebuggerViewsTest, FrameListsText) {
    RenderWarning warning;
    warning.kind = 2;
    warning.text = "Unable to provide a fast rendering path for blender with non-standard behavior.";
    w.messages = {warning, RenderWarning{0, "Texture tile #0: too big", {}}};
    // The command refers to pair 0 although this workload has no pairs, so its text must not
    // depend on finding the calls.
    w.s2dCommands = {S2DCommand{0, 0, 0, 1, 0xABCDEF}};
    w.drawData.rspFogs = {RSPFog{128.0f, -0.5f}};
    w.drawData.rspLights = {RSPLight{{1, 2, 3}, {0.5f, 0.25f, 0}, {1, 1, 1}, 1, 2, 3}};
    w.drawData.rspLookAts = {RSPLookAt{{1, 0, 0}, {0, 1, 0}}};
    // Two pairs of words: 5 × 2 + 1 = 11 with 77, and 3 × 2 = 6 with 9, so one leading word has
    // its low bit set and the other has it clear.
    w.drawData.modifyPositions = {5 * 2 + 1, 77, 3 * 2, 9};
    frame();
    for (const char* section : {"Warnings", "S2D Commands", "Fog", "Lights", "LookAt", "Modify"}) open({}, section);
    // A command's header is scoped by its index, unlike the section headers, which sit directly
    // under the window.
    open({0}, "Command #0");
    frame();
    expectGolden("debugger_frame_lists.txt");
}

TEST_F(DebuggerViewsTest, HoveringTheS2DHeadersTintsTheirCalls) {
    Projection& projection = addProjection(addPair(w, 0x100, 0x200), Projection::Rectangle);
    // Call 2 belongs to no command and must stay untinted throughout. The third command names pair
    // 1, which does not exist here, and must be passed over without touching a call.
    for (int k = 0; k < 4; k++) addCall(w, projection);
    // Calls 0-1 and 3; the second command runs past the projection's end.
    w.s2dCommands = {S2DCommand{0, 0, 0, 2, 1}, S2DCommand{0, 0, 3, 5, 2}, S2DCommand{1, 0, 0, 1, 3}};
    auto tints = [&] {
        std::vector<uint32_t> out;
        for (int k = 0; k < 4; k++) out.push_back(projection.drawCalls[k].highlightColor);
        return out;
    };
    const uint32_t hover = debuggerHoverColor();
    frame();
    const float line = ImGui::GetFrameHeightWithSpacing();
    const ImVec2 start = views()->DC.CursorStartPos;
    struct Case {
        const char* what;
        bool openList;
        float row; // header rows below the top: "VI", "S2D Commands", then the commands when open
        std::vector<uint32_t> expected;
    };
    // The order matters: a list once opened stays open, so the cases that need it closed come
    // first. Row 1 is the list header, which tints the calls of all its commands together; rows 2
    // and 3 are single commands.
    const Case cases[] = {
        {"closed list header", false, 1, {hover, hover, 0, hover}},
        {"the VI header", false, 0, {0, 0, 0, 0}},
        {"first command", true, 2, {hover, hover, 0, 0}},
        {"second command", true, 3, {0, 0, 0, hover}},
    };
    for (const Case& c : cases) {
        if (c.openList) open({}, "S2D Commands");
        // For the second command this is three lines below the top: "VI", "S2D Commands" and the
        // first command lie above it.
        ImGui::GetIO().MousePos = ImVec2(start.x + 20, start.y + 4 + c.row * line);
        // Cleared first, so a tint seen afterwards comes from this case's pointer position.
        for (int k = 0; k < 4; k++) projection.drawCalls[k].highlightColor = 0;
        frame();
        frame();
        EXPECT_EQ(tints(), c.expected) << c.what;
    }
}

// Pair 0 (16-bit colour): a perspective call with one indexed triangle, two tiles and three loads,
// and a rectangle call with a negative texture step.
void fillCallWorkload(Workload& w) {
    DrawData& d = w.drawData;
    // There is one vertex, and each index list below has one entry, mostly with its own value, so
    // a list printed in place of another would stand out.
    d.positions = {1, 2, 3};
    d.texcoords = {0.5f, 0.25f};
    d.colorsNormals = {10, 20, 30, 40};
    d.viewProjIndices = {1};
    d.worldIndices = {0};
    d.fogIndices = {2};
    d.lightIndices = {3};
    d.lightCounts = {4};
    d.lookAtIndices = {5};
    d.clipPositions = {{1, 2, 3, 4}};
    d.worldTransforms = {translationMatrix({7, 8, 9})};
    d.worldSegmentedAddresses = {0x06001000};
    d.worldPhysicalAddresses = {0x00201000};
    // World matrix 0 belongs to group 0, which is the one with the id 42.
    d.worldGroups = {0};
    d.transformGroups = {TransformGroup{42}};
    LoadOperation block;
    block.type = LoadOperation::Type::Block;
    block.texture = {0x80001000, 0, 2, 32};
    block.tile.cms = 2;
    block.tile.cmt = 9;
    block.tileIndex = 7;
    block.lrs = 511;
    block.lrt = 0x800;
    // The copies differ from the block in a few fields, so the text shows what depends on the
    // type. Type 7 is neither of the two used here and must still print.
    LoadOperation unknown = block;
    unknown.type = LoadOperation::Type(7);
    LoadOperation tile = block;
    tile.type = LoadOperation::Type::Tile;
    tile.uls = 4;
    tile.lrt = 124;
    d.loadOperations = {block, unknown, tile};
    TextureTile inside;
    inside.tile.fmt = 2;
    inside.tile.siz = 1;
    inside.tile.masks = 5;
    inside.sampleWidth = 32;
    inside.sampleHeight = 16;
    // The bounds start left of the 32 texel wide sample at -3, so they include a negative edge.
    inside.sampledBounds = FixedRect::fromCoordinates(-3, 0, 30, 15);
    inside.hash = 0x1122334455667788ull;
    TextureTile reversed = inside;
    reversed.sampledBounds = FixedRect::fromCoordinates(31, 0, 30, 15);
    // The left edge 31 lies beyond the right edge 30, which makes the horizontal range empty.
    reversed.noFastPath = 1;
    d.textureTiles = {inside, reversed};

    FramebufferPair& pair = addPair(w, 0x100, 0x200);
    // The pair's size decides how the fill colour is read: at size 2 the 0xFFFF set below becomes
    // 1 in all four channels.
    pair.colorSiz = 2;
    Projection& perspective = addProjection(pair, Projection::Perspective);
    DrawCall& call = addCall(w, perspective);
    addIndexedTriangle(w, call, {{10, 20, 0.5f, 1}, {10, 20, 0.5f, 1}, {10, 20, 0.5f, 1}});
    // The helper has just added the indices 0, 1 and 2, but there is one vertex, so all three
    // corners are pointed at vertex 0.
    d.faceIndices = {0, 0, 0};
    // Lowest and highest are equal, so the call uses a single world matrix, entry 0.
    call.minModelMatrix = call.maxModelMatrix = 0;
    call.changedAttributes = 1u << 27;
    call.combine = {0x00F0FE3F, 0xFFFDFE38};
    call.otherMode = {0x0050000E | 1u << 14, 1u << 20 | 2u << 12 | 2u << 14};
    // Both bits of the cull mask 0x3000 are set here, while bit 21, the smooth shading mask, is
    // not.
    call.geometryMode = (1u << 17) | (1u << 2) | 0x3000;
    call.cullMask = 0x3000;
    call.smoothShadingMask = 1u << 21;
    call.fillColor = 0xFFFF;
    call.rdpParams.primColor = {1, 0.5f, 0.25f, 1};
    call.rdpParams.convertK = {1, 2, 3, 4, 5, 6};
    call.scissor = FixedRect::fromCoordinates(0, 0, 1280, 960);
    call.scissorMode = 1;
    // The ranges cover both tiles and all three loads. They index the workload's shared lists, so
    // start plus count must stay within those.
    call.tileStart = 0;
    call.tileCount = 2;
    call.loadOpStart = 0;
    call.loadOpCount = 3;

    DrawCall& rect = addCall(w, addProjection(pair, Projection::Rectangle));
    // In quarter pixels this runs from (1, 2) to (320, 240.5), so the lower edge falls between two
    // pixels.
    rect.rect = FixedRect::fromCoordinates(4, 8, 1280, 962);
    rect.dsdx = -1024;
    rect.dtdy = 1024;
    addRawTriangle(w, rect, {{1, 2, 0.5f, 1}, {3, 4, 0.5f, 1}, {5, 6, 0.5f, 1}});
}

TEST_F(DebuggerViewsTest, DrawCallViewText) {
    fillCallWorkload(w);
    frame();
    // Call numbers start again in each projection, so both calls below are "Call #0" and only
    // their scopes tell them apart.
    open({0}, "Framebuffers #0");
    open({0, 0}, "Perspective #0");
    open({0, 0, 0}, "Call #0");
    open({0, 1}, "Rectangle #1");
    open({0, 1, 0}, "Call #0");
    frame();
    expectGolden("debugger_call_view.txt");
}

TEST_F(DebuggerViewsTest, WarningsSelectTheCallTheyConcern) {
    // Pair 0: call 0 loads [0, 2) with tile [0, 1), call 1 loads [1, 3) with tiles [1, 3);
    // pair 1: call 0 loads [3, 4).
    Projection& first = addProjection(addPair(w, 0x100, 0x200), Projection::Perspective);
    struct Range {
        uint32_t loadStart, loadCount, tileStart, tileCount;
    };
    for (const Range r : {Range{0, 2, 0, 1}, Range{1, 2, 1, 2}}) {
        DrawCall& c = addCall(w, first);
        c.loadOpStart = r.loadStart;
        c.loadOpCount = r.loadCount;
        c.tileStart = r.tileStart;
        c.tileCount = r.tileCount;
    }
    DrawCall& later = addCall(w, addProjection(addPair(w, 0x300, 0x400), Projection::Rectangle));
    later.loadOpStart = 3;
    later.loadOpCount = 1;

    // For a load or a tile the warning's first number is an index into the workload's shared list;
    // for a draw call the three numbers are pair, projection and call.
    struct Case {
        const char* what;
        RenderWarning warning;
        bool selects;
        Calls call;
        int32_t load, tile;
    };
    // Load 1 lies in both [0, 2) and [1, 3), so the later call is taken. A load warning leaves the
    // tile selection at 5 and a tile warning leaves the load at 4, while a draw call warning
    // clears both to -1. A warning that matches nothing changes nothing.
    const Case cases[] = {
        {"load in two calls: the last wins", {0, "", {1, 0, 0}}, true, {0, 0, 1}, 1, 5},
        {"load in pair 1", {0, "", {3, 0, 0}}, true, {1, 0, 0}, 3, 5},
        {"tile", {1, "", {0, 0, 0}}, true, {0, 0, 0}, 4, 0},
        {"draw call", {2, "", {1, 0, 0}}, true, {1, 0, 0}, -1, -1},
        {"unmatched load", {0, "", {9, 0, 0}}, false, {2, 2, 2}, 4, 5},
        {"unknown kind", {3, "", {0, 0, 0}}, false, {2, 2, 2}, 4, 5},
    };
    for (const Case& c : cases) {
        // These starting values differ from what a match would set, so a field that was wrongly
        // left alone or wrongly written shows up.
        inspector.selectedCall = {2, 2, 2};
        inspector.selectedLoadOperation = 4;
        inspector.selectedTextureTile = 5;
        inspector.openSelectedCall = false;
        inspector.selectWarning(w, c.warning);
        EXPECT_EQ(inspector.openSelectedCall, c.selects) << c.what;
        EXPECT_EQ(inspector.selectedCall, c.call) << c.what;
        EXPECT_EQ(inspector.selectedLoadOperation, c.load) << c.what;
        EXPECT_EQ(inspector.selectedTextureTile, c.tile) << c.what;
    }
}

TEST_F(DebuggerViewsTest, ClickingAWarningOpensAndScrollsToItsCallInThatFrame) {
    // Many calls before the one the warning names, in a short window.
    Projection& projection = addProjection(addPair(w, 0x100, 0x200), Projection::Orthographic);
    for (int k = 0; k < 40; k++) addCall(w, projection);
    // The named call's range [1, 3) needs three entries to exist.
    w.drawData.loadOperations.resize(3);
    // Call 30 is far enough down that the short window can't show it without scrolling.
    DrawCall& named = projection.drawCalls[30];
    named.loadOpStart = 1;
    named.loadOpCount = 2;
    w.messages = {RenderWarning{0, "Load operation #2: odd", {2, 0, 0}}};
    const ImVec2 shortWindow(1000, 300);
    frame(shortWindow);
    open({}, "Warnings");
    // The warning's entry is drawn from this frame on, once its section is open.
    frame(shortWindow);
    ImGui::ActivateItem(item({0}, "Load operation #2: odd"));
    // A single frame lies between the click and the checks, so selecting, opening and the scroll
    // request must all happen within it.
    frame(shortWindow);
    EXPECT_EQ(inspector.selectedCall, (Calls{0, 0, 30}));
    EXPECT_EQ(inspector.selectedLoadOperation, 2);
    EXPECT_TRUE(isOpen({0}, "Framebuffers #0"));
    EXPECT_TRUE(isOpen({0, 0}, "Orthographic #0"));
    EXPECT_TRUE(isOpen({0, 0, 30}, "Call #30"));
    // A neighbouring call stays closed: only the path to the selected one is opened.
    EXPECT_FALSE(isOpen({0, 0, 29}, "Call #29"));
    // The load operation's node (entry 1 of the call's range) is open too.
    EXPECT_TRUE(isOpen({0, 0, 30, 1}, "Load operation #1:"));
    EXPECT_FALSE(isOpen({0, 0, 30, 0}, "Load operation #0:"));
    // ImGui keeps FLT_MAX here while no scroll is requested, so a smaller value proves the
    // request.
    EXPECT_LT(views()->ScrollTarget.y, FLT_MAX) << "the window was asked to scroll";
    // The request is carried out at the start of the next frame. The flag is cleared so that this
    // frame does not ask again and the movement comes from the first request.
    inspector.openSelectedCall = false;
    frame(shortWindow);
    EXPECT_GT(views()->Scroll.y, 0.0f);
}

// The key of a call, stated here on its own: the first eight tiles' hashes where a tile samples TMEM.
DrawCallKey expectedKey(const DrawCall& call, const DrawData& data) {
    DrawCallKey key;
    // The key has room for eight tiles: a call with ten gives its first eight, and one with three
    // leaves the other slots at their default.
    for (uint32_t p = 0; p < call.tileCount && p < 8; p++) {
        const TextureTile& tile = data.textureTiles[call.tileStart + p];
        // A tile made from a tile copy counts as 0 whatever its own hash says.
        key.tmemHashes[p] = tile.fromTileCopy ? 0 : tile.hash;
    }
    key.combineL = call.combine.L;
    key.combineH = call.combine.H;
    key.otherModeL = call.otherMode.L;
    key.otherModeH = call.otherMode.H;
    key.geometryMode = call.geometryMode;
    return key;
}

TEST_F(DebuggerViewsTest, CreateDrawCallModGivesTheCallsKey) {
    // The fixed seed makes repeated runs of one build see the same workload.
    std::mt19937 random(75);
    DrawData& d = w.drawData;
    for (int t = 0; t < 40; t++) {
        TextureTile tile;
        // About a third of the hashes are 0, and about a quarter of the tiles are copies, so both
        // ways to a zero in the key occur beside real hashes.
        tile.hash = random() % 3 == 0 ? 0 : (uint64_t(random()) << 32 | random());
        tile.fromTileCopy = random() % 4 == 0;
        d.textureTiles.push_back(tile);
    }
    Projection& projection = addProjection(addPair(w, 0x100, 0x200), Projection::Perspective);
    for (int k = 0; k < 12; k++) {
        DrawCall& call = addCall(w, projection);
        // Counts run from 0 to 10, so calls without tiles and calls with more than the key's eight
        // can both come up.
        call.tileCount = random() % 11;
        // The start is at most 40 less the count, which keeps the range within the 40 tiles: ten
        // tiles start at 30 at the latest and end with tile 39.
        call.tileStart = random() % (41 - call.tileCount);
        call.combine = {uint32_t(random()), uint32_t(random())};
        call.otherMode = {uint32_t(random()), uint32_t(random())};
        call.geometryMode = random();
    }
    frame();
    open({0}, "Framebuffers #0");
    open({0, 0}, "Perspective #0");
    // All calls are opened at once, since a call's button can be activated only while its node is
    // drawn.
    for (int k = 0; k < 12; k++) open({0, 0, k}, "Call #" + std::to_string(k));
    frame();
    for (int k = 0; k < 12; k++) {
        // Flag and key are reset for every call, so each press must fill both itself and can't
        // pass on the last one's result.
        createMod = false;
        key = DrawCallKey{};
        ImGui::ActivateItem(item({0, 0, k}, "Create draw call mod"));
        frame();
        const DrawCall& call = projection.drawCalls[k];
        ASSERT_TRUE(createMod) << k;
        // The key is checked against the independent statement above and then against the
        // library's own function, so an error shared by the panel and that function is still
        // caught.
        EXPECT_EQ(key, expectedKey(call, d)) << k;
        EXPECT_EQ(key, DrawCallKey::fromDrawCall(call, d)) << k;
    }
}

TEST(DebuggerCallView, FillColourFollowsTheImageSize) {
    struct Case {
        uint32_t word, siz;
        float4 expected;
    };
    // Sizes 1 and 2 read the low half as five bits each of red, green and blue and one of alpha:
    // 0x0843 holds 1, 1, 1 and 1, and a five bit 1 widens to 8 of 255. Size 3 takes a byte per
    // channel, so 0xFF00FF80 gives 1, 0, 1 and 128 / 255.
    const Case cases[] = {
        {0xFFFF, 2, {1, 1, 1, 1}},
        {0x12340000, 2, {0, 0, 0, 0}},             // the high half is not read
        {0xF800, 2, {1, 0, 0, 0}},                 // no coverage bit: alpha 0
        {0x0843, 1, {8 / 255.0f, 8 / 255.0f, 8 / 255.0f, 1}},
        {0xFF00FF80, 3, {1, 0, 1, 128 / 255.0f}},
    };
    for (const Case& c : cases) {
        // The channels are compared one by one with a small tolerance for rounding, and a failure
        // prints the word in hex.
        const float4 f = fillColor(c.word, c.siz);
        EXPECT_FLOAT_EQ(f.x, c.expected.x) << std::hex << c.word;
        EXPECT_FLOAT_EQ(f.y, c.expected.y) << std::hex << c.word;
        EXPECT_FLOAT_EQ(f.z, c.expected.z) << std::hex << c.word;
        EXPECT_FLOAT_EQ(f.w, c.expected.w) << std::hex << c.word;
    }
}

} // namespace
