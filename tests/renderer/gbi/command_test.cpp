#include "tessera/gbi/interpreter.hpp"

#include "tessera/state/state.hpp"

#include "support/gbi_families.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

constexpr uint32_t ListAddress = 0x100, MatrixAddress = 0x2000, ProjectionAddress = 0x2100, VertexAddress = 0x3000, ViewportAddress = 0x4000;
constexpr uint32_t Lighting = 0x20000;

uint32_t bits(uint32_t value, uint32_t shift) { return value << shift; }

using support::gbi::command;
namespace f3d = support::gbi::f3d;
namespace f3dex = support::gbi::f3dex;
namespace f3dex2 = support::gbi::f3dex2;

// One logical command as each family encodes it.
struct Encoding {
    GBIUcode family;
    command loadProjection, loadModelView, viewport, segment, geometryMode, otherModeH, texture, loadVertices,
        oneTriangle, quad;
};

// The projection and modelview are identities, the vertices 1-4 a unit square, the other mode's
// two bits at 20 and the texture three levels on tile 3.
#define VLM_FAMILY_ROW(family, ns)                                                                                     \
    Encoding {                                                                                                         \
        family, ns::load_matrix(ns::matrix.projection | ns::matrix.load, ProjectionAddress),                          \
            ns::load_matrix(ns::matrix.load, MatrixAddress), ns::move_memory(ns::viewport, ViewportAddress),           \
            ns::set_segment(5, 0x500000), ns::set_geometry_mode(Lighting), ns::other_mode_h(20, 2, 0x00200000),        \
            ns::texture(3, 3, true, 0x8000, 0x4000), ns::vertex(4, 1, VertexAddress), ns::triangle(1, 2, 3),           \
            ns::quad(1, 2, 3, 4)                                                                                       \
    }

const Encoding encodings[] = {
    VLM_FAMILY_ROW(GBIUcode::F3D, f3d),
    VLM_FAMILY_ROW(GBIUcode::F3DEX, f3dex),
    VLM_FAMILY_ROW(GBIUcode::F3DEX2, f3dex2),
};

GBIInstruction instruction(const command& c) { return {c.w0, c.w1}; }

class CommandTest : public ::testing::Test {
protected:
    CommandTest() : ram(0x10000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        workload.reset();
        state.setWorkload(&workload);
        interpreter.setState(&state);
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
    }

    void putHalf(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    void put(uint32_t address, const std::vector<GBIInstruction>& commands) {
        std::memcpy(&ram[address], commands.data(), commands.size() * sizeof(GBIInstruction));
    }
    void use(GBIUcode family) {
        records[size_t(family)] = GBI{};
        records[size_t(family)].ucode = uint32_t(family);
        interpreter.manager.familySetups[size_t(family)](records[size_t(family)]);
        interpreter.currentGBI = &records[size_t(family)];
        state.rsp->setGBI(*interpreter.currentGBI);
    }
    void run(std::vector<GBIInstruction> commands) {
        // The end command: 0xB8 in the first generation, 0xDF in the second.
        const uint32_t family = interpreter.currentGBI->ucode;
        const bool secondGeneration = family == uint32_t(GBIUcode::F3DEX2) || family == uint32_t(GBIUcode::F3DZEX2) ||
                                      family == uint32_t(GBIUcode::L3DEX2) || family == uint32_t(GBIUcode::S2DEX2);
        commands.push_back({secondGeneration ? 0xDF000000u : 0xB8000000u, 0});
        put(ListAddress, commands);
        interpreter.runDisplayList(ListAddress, reinterpret_cast<const GBIInstruction*>(&ram[ListAddress]));
    }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
    Interpreter interpreter;
    std::array<GBI, GBIUcodeCount> records;
};

TEST_F(CommandTest, FamiliesEncodeTheSameCommands) {
    // An identity modelview and projection, a viewport and four vertices.
    for (uint32_t i = 0; i < 4; i++) {
        putHalf(MatrixAddress + 2 * (5 * i), 1);
        putHalf(ProjectionAddress + 2 * (5 * i), 1);
    }
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (uint32_t i = 0; i < 8; i++) putHalf(ViewportAddress + 2 * i, uint16_t(viewport[i]));
    const int16_t corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < 4; i++) {
        putHalf(VertexAddress + 16 * i, uint16_t(corners[i][0]));
        putHalf(VertexAddress + 16 * i + 2, uint16_t(corners[i][1]));
    }
    struct Result {
        std::vector<uint32_t> faces;
        std::vector<float> screen;
        uint32_t geometryMode, otherModeH, segment, textureScaleS, textureTile, textureLevels;
        RSPViewport viewport;
    };
    std::vector<Result> results;
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(int(e.family));
        workload.reset();
        state.rsp->reset();
        state.resetDrawCall();
        use(e.family);
        std::vector<GBIInstruction> list;
        for (const command& c : {e.segment, e.loadProjection, e.loadModelView, e.viewport, e.geometryMode,
                                 e.otherModeH, e.texture, e.loadVertices, e.oneTriangle, e.quad})
            list.push_back(instruction(c));
        run(list);
        const DrawData& data = workload.drawData;
        std::vector<float> screen;
        for (const float4& p : data.screenPositions) screen.insert(screen.end(), {p.x, p.y});
        results.push_back({data.faceIndices, screen, state.rsp->geometryModeStack.current() & Lighting,
                           state.rdp->otherMode.H, state.rsp->segments[5], state.rsp->textureScaleS,
                           state.rsp->textureTile, state.rsp->textureLevels, state.rsp->viewportStack[0]});
    }
    const Result& first = results[0];
    EXPECT_EQ(first.faces, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(first.screen, (std::vector<float>{160, 120, 320, 120, 320, 0, 160, 0}));
    EXPECT_EQ(first.geometryMode, Lighting);
    EXPECT_EQ(first.otherModeH & 0x300000, 0x200000u);
    EXPECT_EQ(first.segment, 0x500000u);
    EXPECT_EQ(first.textureScaleS, 0x8000u);
    EXPECT_EQ(first.textureTile, 3u);
    EXPECT_EQ(first.textureLevels, 3u);
    for (size_t i = 1; i < results.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].faces, first.faces);
        EXPECT_EQ(results[i].screen, first.screen);
        EXPECT_EQ(results[i].geometryMode, first.geometryMode);
        EXPECT_EQ(results[i].otherModeH, first.otherModeH);
        EXPECT_EQ(results[i].segment, first.segment);
        EXPECT_EQ(results[i].textureScaleS, first.textureScaleS);
        EXPECT_EQ(results[i].textureTile, first.textureTile);
        EXPECT_EQ(results[i].textureLevels, first.textureLevels);
        EXPECT_EQ(results[i].viewport, first.viewport);
    }
}

TEST_F(CommandTest, FamilyDifferences) {
    // F3DGE007 runs 0xBD as a move word; F3D pops the modelview with it.
    use(GBIUcode::F3DGE007);
    run({{0xBD000000 | bits(3 * 4, 8) | 6, 0x123400}});
    EXPECT_EQ(state.rsp->segments[3], 0x123400u);
    use(GBIUcode::F3D);
    state.rsp->modelViewStackSize = 3;
    run({instruction(f3d::pop_matrix(1)), instruction(f3d::pop_matrix(0))});
    EXPECT_EQ(state.rsp->modelViewStackSize, 2);  // w1 = 1 pops nothing, w1 = 0 pops one
    EXPECT_EQ(state.rsp->segments[3], 0x123400u);

    // Wave Race keeps its half words one opcode lower.
    use(GBIUcode::F3DWaveRace);
    run({{0xB3000000, 0x11}, {0xB2000000, 0x22}, {0xB4000000, 0x33}});
    EXPECT_EQ(state.rdpHalf1, 0x11u);
    EXPECT_EQ(state.rdpHalf2, 0x22u);

    // Second-generation other mode: a length past bit 31 starts at bit 0.
    use(GBIUcode::F3DEX2);
    run({{0xE3000000 | bits(5, 8) | 31, 0x12345678}});
    EXPECT_EQ(state.rsp->otherModeStack.current().H, 0x12345678u);
    // A vertex load whose end lies below its count loads nothing.
    const size_t before = workload.drawData.positions.size();
    run({instruction(recomp::gfx::vertex(8, 4, VertexAddress))});
    EXPECT_EQ(workload.drawData.positions.size(), before);
    // Lights and look-at by move memory; the forced-matrix move word.
    for (uint32_t n = 0; n < 16; n++) ram[0x5000 + n] = uint8_t(n + 1);
    run({instruction(f3dex2::light(0, 0x5000)), instruction(f3dex2::move_memory(f3dex2::lights, 0x5000, 3))});
    EXPECT_EQ(state.rsp->lights[0][0], 1);
    EXPECT_NE(state.rsp->lookAt[1], (float3{0, 0, 0}));
    run({instruction(f3dex2::move_word(12, 0, 0x10000))});
    EXPECT_FALSE(state.rsp->modelViewChanged);
    run({instruction(f3dex2::move_word(12, 0, 0))});
    EXPECT_TRUE(state.rsp->modelViewChanged);

    // F3D move memory 0x9E takes the three commands after it; 0x9F takes nothing.
    use(GBIUcode::F3D);
    state.rdpHalf1 = 0;
    run({instruction(f3d::move_memory(0x9E, MatrixAddress)), instruction(f3d::rdp_half_1(1)),
         instruction(f3d::rdp_half_1(2)), instruction(f3d::rdp_half_1(3)), instruction(f3d::rdp_half_1(4))});
    EXPECT_EQ(state.rdpHalf1, 4u);
    EXPECT_TRUE(state.rsp->modelViewProjForced);
    run({instruction(f3d::move_memory(0x9F, MatrixAddress)), instruction(f3d::rdp_half_1(5))});
    EXPECT_EQ(state.rdpHalf1, 5u);
}

TEST_F(CommandTest, ListControlAndTheExtendedSet) {
    use(GBIUcode::F3DEX2);
    // A branch does not return to the list it leaves.
    put(0x800, {instruction(f3dex2::rdp_half_1(0xAA)), instruction(f3dex2::end_display_list())});
    put(0x900, {instruction(f3dex2::branch_display_list(0x800)), instruction(f3dex2::rdp_half_1(0xBB)),
                instruction(f3dex2::end_display_list())});
    run({instruction(f3dex2::call_display_list(0x900)), instruction(f3dex2::rdp_half_2(0xCC))});
    EXPECT_EQ(state.rdpHalf1, 0xAAu);
    EXPECT_EQ(state.rdpHalf2, 0xCCu);

    // The no-op with the marker switches the extended set on and off; without it nothing changes.
    using recomp::gfx::extended_set, recomp::gfx::set_action;
    constexpr uint32_t Marker = 0x545358;
    run({instruction(extended_set(0, set_action::enable, 0xDE))});
    EXPECT_EQ(state.extendedOpcode, 0);
    run({{0xE0545358, 0x500000DE}});  // an action past the last does nothing
    EXPECT_EQ(state.extendedOpcode, 0);
    run({instruction(extended_set(Marker, set_action::enable, 0xDE))});
    EXPECT_EQ(state.extendedOpcode, 0xDE);
    state.rdpHalf1 = 0;
    // The call is now an extended command.
    run({instruction(f3dex2::call_display_list(0x900)), instruction(f3dex2::rdp_half_1(0x77))});
    EXPECT_EQ(state.rdpHalf1, 0x77u);
    run({instruction(extended_set(Marker, set_action::disable, 0))});
    EXPECT_EQ(state.extendedOpcode, 0);
    // Action 0 writes a flag the game polls.
    run({instruction(extended_set(Marker, set_action::write_one, 0x6000))});
    uint32_t flag;
    std::memcpy(&flag, &ram[0x6000], 4);
    EXPECT_EQ(flag, 1u);

    // Raw RDP lists give the triangle opcodes to the RDP's triangle handler.
    GBI rdpTable;
    interpreter.manager.familySetups[size_t(GBIUcode::RDP)](rdpTable);
    state.rdp->commandListHandlers = &rdpTable;
    EXPECT_NE(rdpTable.handlers[0x0A], nullptr);
    EXPECT_EQ(records[size_t(GBIUcode::F3DEX2)].handlers[0x0A], nullptr);
    // A depth-only triangle: six words, no colour, no texture, w = 1.
    std::vector<GBIInstruction> triangle(6, GBIInstruction{});
    triangle[0] = {0x09000000 | (10 * 4), (30u * 4) << 16 | (0 * 4)};
    triangle[1] = {uint32_t(20 << 16), 0};
    triangle[2] = {uint32_t(10 << 16), 0};
    put(0x700, triangle);
    interpreter.runRDPCommands(0x700, &ram[0x700], &ram[0x700 + 48]);
    const std::vector<float>& tc = workload.drawData.triTexcoords;
    ASSERT_EQ(tc.size(), 6u);
    EXPECT_EQ(tc, std::vector<float>(6, 0.0f));
    EXPECT_EQ(workload.drawData.triPositions[3], 1.0f);
    EXPECT_EQ(workload.drawData.triColors, std::vector<float>(12, 0.0f));
}

TEST_F(CommandTest, VertexLoadLoopsEndAtTheWorkloadsVertexLimit) {
    // A vertex load and a branch back to it, under the default command budget: the list ends when
    // the next load would take the workload past its vertex limit, with one message.
    use(GBIUcode::F3DEX2);
    const std::string message = "Display list at 0x00000100 loaded more than the " +
                                std::to_string(Workload::VertexLimit) + " vertices a frame may hold and was ended.\n";
    ASSERT_EQ(interpreter.commandBudget, Interpreter::DefaultCommandBudget);
    for (const uint32_t perLoad : {32u, 30u}) {
        SCOPED_TRACE(perLoad);
        workload.reset();
        state.rsp->reset();
        put(ListAddress, {instruction(f3dex2::vertex(perLoad, 0, VertexAddress)),
                          instruction(f3dex2::branch_display_list(ListAddress))});
        testing::internal::CaptureStderr();
        interpreter.runDisplayList(ListAddress, reinterpret_cast<const GBIInstruction*>(&ram[ListAddress]));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
        const uint64_t held = Workload::VertexLimit / perLoad * perLoad;
        EXPECT_EQ(workload.drawData.worldIndices.size(), held);
        EXPECT_EQ(workload.drawData.positions.size(), 3 * held);
        EXPECT_EQ(workload.drawData.screenPositions.size(), held);
    }
    // The full workload still draws with the vertices it holds; a list whose load does not fit ends
    // at that load, and the next workload loads again.
    const size_t held = workload.drawData.worldIndices.size();
    testing::internal::CaptureStderr();
    run({instruction(f3dex2::triangle(0, 1, 2)), instruction(f3dex2::vertex(30, 0, VertexAddress)),
         instruction(f3dex2::triangle(0, 1, 2))});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    EXPECT_EQ(workload.drawData.worldIndices.size(), held);
    EXPECT_EQ(workload.drawData.faceIndices.size(), 3u);
    workload.reset();
    run({instruction(f3dex2::vertex(3, 0, VertexAddress)), instruction(f3dex2::triangle(0, 1, 2))});
    EXPECT_EQ(workload.drawData.worldIndices.size(), 3u);
    EXPECT_EQ(workload.drawData.faceIndices.size(), 3u);
}

TEST_F(CommandTest, PlayerShadowsComeForwardUnlessSwitchedOff) {
    struct Case {
        const char* setting;  // null: unset
        uint32_t otherModeL;
        uint32_t w1;
        float z;
    };
    constexpr uint32_t ShadowMode = 0x814 | 0x20;
    const float far = 0x7FFF / 32767.0f;
    const Case cases[] = {
        {nullptr, ShadowMode, 0x7FFF7FFF, 0.0f},   {"0", ShadowMode, 0x7FFF7FFF, far},
        {"00", ShadowMode, 0x7FFF7FFF, 0.0f},      {"1", ShadowMode, 0x7FFF7FFF, 0.0f},
        {nullptr, 0x814, 0x7FFF7FFF, far},         {nullptr, ShadowMode, 0x7FFE7FFF, 0x7FFE / 32767.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        if (c.setting) setenv("VLM_PLAYER_SHADOWS", c.setting, 1);
        else unsetenv("VLM_PLAYER_SHADOWS");
        // The setting is read once per renderer state.
        State fresh(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        Interpreter walker;
        walker.setState(&fresh);
        GBI table;
        walker.manager.familySetups[size_t(GBIUcode::F3DEX2)](table);
        walker.currentGBI = &table;
        fresh.rsp->setOtherMode(0, c.otherModeL);
        const std::vector<GBIInstruction> list = {{0xEE000000, c.w1}, {0xDF000000, 0}};
        put(0x600, list);
        walker.runDisplayList(0x600, reinterpret_cast<const GBIInstruction*>(&ram[0x600]));
        EXPECT_EQ(fresh.rdp->primDepthStack.current().x, c.z);
    }
    unsetenv("VLM_PLAYER_SHADOWS");
}

// The renderer's own commands under the opcode a list chose for them.
class ExtendedCommandTest : public CommandTest {
protected:
    static constexpr uint8_t SetOpcode = 0xDA;
    static constexpr uint32_t FloatMatrixAddress = 0x2800;

    ExtendedCommandTest() {
        use(GBIUcode::F3DEX2);
        state.extendedOpcode = SetOpcode;
    }

    static GBIInstruction ext(uint32_t index, uint32_t w1) {
        return instruction(recomp::gfx::extended_command(SetOpcode, index, w1));
    }
    static float4x4 translation(float x, float y, float z) {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
    }
    // Runs the first command of `commands` alone; returns how many commands it stepped over.
    ptrdiff_t runOne(const std::vector<GBIInstruction>& commands) {
        put(ListAddress, commands);
        const GBIInstruction* first = reinterpret_cast<const GBIInstruction*>(&ram[ListAddress]);
        const GBIInstruction* cursor = first;
        interpreter.extendedHandler(&state, &cursor);
        return cursor - first;
    }
};

TEST_F(ExtendedCommandTest, IndicesDecodeTheirFieldsAndConsumeTheirData) {
    std::memcpy(&ram[FloatMatrixAddress], translation(1, 2, 3).data(), sizeof(float4x4));
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (uint32_t i = 0; i < 8; i++) putHalf(ViewportAddress + 2 * i, uint16_t(viewport[i]));

    auto alignment = [](uint16_t left, uint16_t right, std::array<int32_t, 4> offsets, std::array<int32_t, 4> bounds) {
        RectAlignment a;
        a.originLeft = left;
        a.originRight = right;
        a.offsetLeft = offsets[0], a.offsetTop = offsets[1], a.offsetRight = offsets[2], a.offsetBottom = offsets[3];
        a.boundLeft = bounds[0], a.boundTop = bounds[1], a.boundRight = bounds[2], a.boundBottom = bounds[3];
        return a;
    };
    constexpr std::array<int32_t, 4> Unbounded{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    struct Case {
        const char* name;
        std::vector<GBIInstruction> commands;
        ptrdiff_t consumed;
        std::function<void(State&)> check;
    };
    const Case cases[] = {
        {"no-op", {ext(0, 0xFFFFFFFF)}, 0, [](State&) {}},
        {"aligned texture rectangle takes two", {ext(2, 0), {0, 0}, {0, 0}}, 2, [](State&) {}},
        {"aligned fill rectangle takes one", {ext(3, 0), {0, 0}}, 1, [](State&) {}},
        {"aligned viewport", {ext(4, 0x400), {0, ViewportAddress}}, 1,
         [](State& s) { EXPECT_EQ(s.rsp->viewportOrigins[0], 0x400); }},
        {"aligned scissor", {ext(5, 2 | 0x100 << 2 | 0x200 << 14), {0x00040008, 0x0500003C}}, 1,
         [](State& s) {
             EXPECT_EQ(s.rdp->scissorStack.current().mode, 2);
             EXPECT_EQ(s.rdp->scissorStack.current().originLeft, 0x100);
             EXPECT_EQ(s.rdp->scissorStack.current().originRight, 0x200);
         }},
        {"rectangle alignment",
         {ext(6, 0x123 | 0x456 << 12), {0xFFFC0008, 0x00100000 | 0xFFF0}}, 1,
         [&](State& s) { EXPECT_EQ(s.rdp->rectAlign, alignment(0x123, 0x456, {-4, 8, 16, -16}, Unbounded)); }},
        {"viewport alignment", {ext(7, 0x300), {0xFFF80010, 0}}, 1,
         [](State& s) {
             EXPECT_EQ(s.rsp->viewportOrigin, 0x300);
             EXPECT_EQ(s.rsp->viewportOffsetX, -8);
             EXPECT_EQ(s.rsp->viewportOffsetY, 16);
         }},
        {"scissor alignment takes two",
         {ext(8, 1 | 2 << 12), {0x00010002, 0x00030004}, {0xFFFF0000, 0x01400F00}}, 2,
         [&](State& s) { EXPECT_EQ(s.rdp->scissorAlign, alignment(1, 2, {1, 2, 3, 4}, {-1, 0, 320, 3840})); }},
        {"refresh rate", {ext(9, 0x1003C)}, 0, [](State& s) { EXPECT_EQ(s.refreshRateOverride, 60); }},
        {"push transform group", {ext(12, 0xCAFE), {1 | 1 << 3 | 3 << 22 | 1 << 19, 0}}, 1,
         [](State& s) {
             EXPECT_EQ(s.rsp->modelViewGroups.size, 2);
             EXPECT_EQ(s.rsp->modelViewGroups.entries[1], (TransformGroup{0xCAFE, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}));
         }},
        {"enhancement flags", {ext(14, 1), ext(15, 3), ext(16, 1)}, 0,
         [](State& s) { EXPECT_EQ(s.rdp->enhancementFlags, 0x1 | 0x6 | 0x8); }},
        {"force branch", {ext(17, 1)}, 0, [](State& s) { EXPECT_EQ(s.rsp->extForceBranch, 1); }},
        {"render to RAM off", {ext(18, 0)}, 0, [](State& s) { EXPECT_EQ(s.renderToRAMOverride, 0); }},
        {"vertices past the table load nothing", {ext(20, 10 << 8 | 250), {0, 0x3000}}, 1,
         [&](State&) { EXPECT_TRUE(workload.drawData.positions.empty()); }},
        {"dither strength", {ext(43, 512)}, 0, [](State& s) { EXPECT_EQ(s.ditherNoiseStrength, 0.5f); }},
        {"extended RDRAM", {ext(44, 1)}, 0, [](State& s) { EXPECT_TRUE(s.extendedRDRAM); }},
        {"extended view", {ext(46, FloatMatrixAddress)}, 0,
         [](State& s) { EXPECT_EQ(s.rsp->extViewMatrix, translation(1, 2, 3)); }},
        {"near clipping off", {ext(47, 0)}, 0, [](State& s) { EXPECT_EQ(s.rsp->noNearClip, 1); }},
        {"float matrix without push", {ext(48, state.rsp->loadFlag ^ state.rsp->pushFlag), {0, FloatMatrixAddress}}, 1,
         [](State& s) {
             EXPECT_EQ(s.rsp->modelViewStackSize, 1);
             EXPECT_EQ(s.rsp->modelViewStack[0], translation(1, 2, 3));
         }},
        {"vertex override", {ext(49, 1 | 1 << 1), {0x111, 0x222}}, 1,
         [](State& s) {
             EXPECT_EQ(s.rsp->overrideEnabled[1], 1);
             EXPECT_EQ(s.rsp->overrideArrays[1].dataAddress, 0x111u);
             EXPECT_EQ(s.rsp->overrideArrays[1].baseAddress, 0x222u);
         }},
        {"frame offset", {ext(50, 0xFFFC0008)}, 0,
         [](State& s) {
             EXPECT_EQ(s.frameOffset[0], -1.0f);
             EXPECT_EQ(s.frameOffset[1], 2.0f);
         }},
        {"extended bytes", {ext(51, 6), ext(52, 1)}, 0,
         [](State& s) { EXPECT_EQ(s.rdp->extendedBytes, (std::array<uint8_t, 2>{2, 1})); }},
        {"indices past the last are ignored", {ext(53, 1), {0, 0}}, 0, [](State&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.reset();
        state.rsp->reset();
        state.rsp->setGBI(*interpreter.currentGBI);
        state.rdp->reset();
        state.refreshRateOverride = 0xFFFF;
        state.renderToRAMOverride = 0xFF;
        // Several commands in a row run as a list; a single one alone, to see what it steps over.
        if (c.commands.size() > 1 && c.commands[1].w0 >> 24 == SetOpcode) run(c.commands);
        else EXPECT_EQ(runOne(c.commands), c.consumed);
        c.check(state);
    }
}

TEST_F(ExtendedCommandTest, DataCommandsNeverRunAndStacksPopOnlyWhatWasPushed) {
    // The texture rectangle's two data words are half-1 commands that would set the word if run.
    state.rdpHalf1 = 0;
    run({ext(2, 0), {0xE1000000, 0xAA}, {0xE1000000, 0xBB}});
    EXPECT_EQ(state.rdpHalf1, 0u);

    // The combiner: a pop after the reset does nothing; push, set, pop, pop restores the first.
    state.rdp->reset();
    run({{0xFC111111, 0x22222222}, ext(28, 0)});
    EXPECT_EQ(state.rdp->combineStack.current(), (WordPair{0xFC111111, 0x22222222}));
    run({ext(27, 0), {0xFC333333, 0x44444444}, ext(28, 0), ext(28, 0)});
    EXPECT_EQ(state.rdp->combineStack.current(), (WordPair{0xFC111111, 0x22222222}));
    EXPECT_EQ(state.rdp->combineStack.depth, 1);

    // Rate 0xFFFF gives the rate back to the video interface.
    run({ext(9, 30), ext(9, 0xFFFF)});
    EXPECT_EQ(state.refreshRateOverride, 0xFFFF);
}

TEST_F(ExtendedCommandTest, ExtendedAddressingBypassesTheSegmentTable) {
    // Segment 0 points at 0x8000; a list at 0x600 and one at 0x8600 tell the two paths apart.
    state.rsp->setSegment(0, 0x8000);
    auto half1List = [&](uint32_t address, uint32_t value) {
        put(address, {{0xE1000000, value}, {0xDF000000, 0}});
    };
    half1List(0x600, 0x11);
    half1List(0x8600, 0x22);
    run({ext(44, 1), {0xDE000000, 0x80000600}});
    EXPECT_EQ(state.rdpHalf1, 0x11u);
    run({ext(44, 0), {0xDE000000, 0x80000600}});
    EXPECT_EQ(state.rdpHalf1, 0x22u);
}

} // namespace

namespace {

// The 2D microcodes' object loads and copied backgrounds, as their display lists give them.
class ObjectCommandTest : public CommandTest {
protected:
    static constexpr uint32_t RecordAddress = 0x5000, ImageAddress = 0x8000;

    ObjectCommandTest() {
        state.rdp->setColorImage(0, 2, 320, 0xA000);
        state.rdp->setOtherMode(0, 0);
    }

    void putByte(uint32_t address, uint8_t value) { ram[address ^ 3] = value; }
    void putWord(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }
    // A background record: srcWidth and srcHeight in whole lines, the lines per load in quarter lines.
    void putBackground(uint32_t width, uint32_t height, uint32_t lines, uint8_t format, uint8_t texelSize) {
        const uint16_t halves[16] = {0,   uint16_t(width * 4), 8,   uint16_t(width * 4), 0, uint16_t(height * 4), 12,
                                     uint16_t(height * 4), 0, 0, 0, 0, 0, 0, 0, uint16_t(lines)};
        for (uint32_t i = 0; i < 16; i++) putHalf(RecordAddress + 2 * i, halves[i]);
        putWord(RecordAddress + 16, ImageAddress);
        putByte(RecordAddress + 22, format);
        putByte(RecordAddress + 23, texelSize);
    }
    void putObject(uint32_t kind, uint16_t loadSize, uint16_t lineWidth, uint16_t statusId, uint32_t flag,
                   uint32_t mask) {
        putWord(RecordAddress, kind);
        putWord(RecordAddress + 4, ImageAddress);
        const uint16_t halves[4] = {0x10, loadSize, lineWidth, statusId};
        for (uint32_t i = 0; i < 4; i++) putHalf(RecordAddress + 8 + 2 * i, halves[i]);
        putWord(RecordAddress + 16, flag);
        putWord(RecordAddress + 20, mask);
    }
    const std::vector<LoadOperation>& loads() { return workload.drawData.loadOperations; }
    size_t rectangles() { return workload.drawData.triTexcoords.size() / 12; }
};

TEST_F(ObjectCommandTest, CopyBackgroundsDrawWholeStripsOnly) {
    struct Case {
        const char* name;
        uint32_t height, lines;  // lines per load in quarter lines
        uint8_t format;
        std::vector<uint16_t> loadTops;  // ult of each strip's load, quarter lines
    };
    const Case cases[] = {
        {"three strips and two lines left over", 3 * 20 + 2, 80, 0, {0, 80, 160}},
        {"an image shorter than a strip draws nothing", 19, 80, 0, {}},
        {"colour-indexed images halve the lines", 20, 80, 2, {0, 40}},
        // Without lines per load the strip count would divide by zero.
        {"no lines per load", 20, 0, 0, {}},
        {"one colour-indexed line per load", 20, 1, 2, {}},
    };
    for (GBIUcode family : {GBIUcode::S2DEX, GBIUcode::S2DEX2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            workload.reset();
            use(family);
            putBackground(64, c.height, c.lines, c.format, 2);
            const uint32_t opcode = family == GBIUcode::S2DEX ? 0x02 : 0x0A;
            run({{opcode << 24, RecordAddress}});
            std::vector<uint16_t> tops;
            for (const LoadOperation& load : loads()) {
                EXPECT_EQ(load.tileIndex, 7);
                EXPECT_EQ(load.lrs, 64 * 4 - 4);
                tops.push_back(load.ult);
            }
            EXPECT_EQ(tops, c.loadTops);
            EXPECT_EQ(rectangles(), c.loadTops.size());
            EXPECT_EQ(state.rdp->tiles[0].line, 64 * 2 / 8);  // 16-bit texels
        }
    }
}

TEST_F(ObjectCommandTest, DamagedCopyBackgroundsStayInsideTheRdpFields) {
    struct Case {
        const char* name;
        uint32_t width, height, lines;
        uint8_t format, texelSize;
        uint8_t tileFormat, tileSize;
        uint16_t lrs, lrt;  // of the one strip's load
    };
    const Case cases[] = {
        // Bytes past the 3-bit format and 2-bit size would shift by more than 64 bits.
        {"format and size above their fields", 64, 20, 80, 0xF8, 0xFE, 0, 2, 64 * 4 - 4, 76},
        // 16-bit sizes where the load command has 12 bits: 13,000 rows of 16,000 texels.
        {"sizes beyond the load fields", 16383, 16383, 52000, 0, 0, 0, 0, 0xFFF, 0xFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.reset();
        use(GBIUcode::S2DEX2);
        putBackground(c.width, c.height, c.lines, c.format, c.texelSize);
        run({{0x0A000000, RecordAddress}});
        EXPECT_EQ(state.rdp->tiles[0].fmt, c.tileFormat);
        EXPECT_EQ(state.rdp->tiles[0].siz, c.tileSize);
        EXPECT_EQ(state.rdp->tiles[7].siz, c.tileSize);
        ASSERT_EQ(loads().size(), 1u);
        EXPECT_EQ(loads()[0].lrs, c.lrs);
        EXPECT_EQ(loads()[0].lrt, c.lrt);
    }
}

TEST_F(ObjectCommandTest, ObjectLoadsKeepTheirStatusWords) {
    use(GBIUcode::S2DEX2);
    auto load = [&] { run({{0x05000017, RecordAddress}}); };
    // A tile load of 16-bit texels, 32 wide, into TMEM word 0x10; status slot 1 owns bits 0xF0.
    putObject(0x00FF1034, 31, 0x1008, 4, 0x30, 0xF0);
    load();
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].type, LoadOperation::Type::Tile);
    EXPECT_EQ(loads()[0].lrs, (31 * 4) | 1);
    EXPECT_EQ(loads()[0].lrt, 8);
    EXPECT_EQ(state.rdp->tiles[7].tmem, 0x10);
    EXPECT_EQ(state.rsp->objectStatus[1], 0x30u);
    // The same status, or one that differs only outside the mask, is already loaded.
    load();
    putObject(0x00FF1034, 31, 0x1008, 4, 0x30, 0xF0);
    putWord(RecordAddress + 16, 0x30);
    load();
    EXPECT_EQ(loads().size(), 1u);
    state.rsp->objectStatus[1] |= 0x0F;
    load();
    EXPECT_EQ(loads().size(), 1u);

    // Kind 0x31 sets the image and tile 7 but loads nothing.
    putObject(0x00FF1031, 15, 0, 8, 1, 1);
    load();
    EXPECT_EQ(loads().size(), 1u);
    EXPECT_EQ(state.rdp->texture.width, 16);
    EXPECT_EQ(state.rsp->objectStatus[2], 1u);

    // A status slot past the four there are has no status to test: every such load runs.
    putObject(0x00FF1033, 31, 0x800, 16, 1, 1);
    load();
    load();
    ASSERT_EQ(loads().size(), 3u);
    EXPECT_EQ(loads()[2].type, LoadOperation::Type::Block);
    EXPECT_EQ(loads()[2].lrt, 0x800);
    EXPECT_EQ(state.rsp->objectStatus, (std::array<uint32_t, 4>{0, 0x3F, 1, 0}));

    // The second family's reset clears the statuses; a repeated load then runs again.
    interpreter.currentGBI->resetFromTask(&state);
    putObject(0x00FF1034, 31, 0x1008, 4, 0x30, 0xF0);
    load();
    EXPECT_EQ(loads().size(), 4u);
}

TEST_F(ObjectCommandTest, TextureRectanglesNeedTheirHalfWordAfterThem) {
    struct Case {
        GBIUcode family;
        uint32_t half1, other;
    };
    for (const Case& c : {Case{GBIUcode::S2DEX, 0xB4, 0xB3}, Case{GBIUcode::S2DEX2, 0xE1, 0xF1}}) {
        SCOPED_TRACE(int(c.family));
        workload.reset();
        use(c.family);
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
        const GBIInstruction rect{0xE4000000 | 40 << 12 | 40, 0 << 24 | 8 << 12 | 8};
        // Followed by the other half-word command the rectangle is skipped and that command runs.
        state.rdpHalf2 = 0;
        run({rect, {c.other << 24, 0x55}});
        EXPECT_EQ(rectangles(), 0u);
        EXPECT_EQ(state.rdpHalf2, 0x55u);
        run({rect, {c.half1 << 24, 0}, {c.other << 24, 0x04000400}});
        EXPECT_EQ(rectangles(), 1u);
    }
}

// A scaled background record in the record's own units.
struct ScaledBackground {
    uint16_t srcX, srcWidth;
    int16_t dstX;
    uint16_t dstWidth, srcY, srcHeight;
    int16_t dstY;
    uint16_t dstHeight;
    uint8_t format, texelSize;
    uint16_t flip, scaleX, scaleY;
    int32_t srcYOrigin = 0;
};

class ScaledBackgroundTest : public ObjectCommandTest {
protected:
    // The images stay below the colour image, so no load reads what the rectangles drew.
    ScaledBackgroundTest() { state.rdp->setColorImage(0, 2, 320, 0xC000); }

    void put(const ScaledBackground& b) {
        const uint16_t halves[8] = {b.srcX, b.srcWidth, uint16_t(b.dstX), b.dstWidth,
                                    b.srcY, b.srcHeight, uint16_t(b.dstY), b.dstHeight};
        for (uint32_t i = 0; i < 8; i++) putHalf(RecordAddress + 2 * i, halves[i]);
        putWord(RecordAddress + 16, ImageAddress);
        putByte(RecordAddress + 22, b.format);
        putByte(RecordAddress + 23, b.texelSize);
        putHalf(RecordAddress + 26, b.flip);
        putHalf(RecordAddress + 28, b.scaleX);
        putHalf(RecordAddress + 30, b.scaleY);
        putWord(RecordAddress + 32, uint32_t(b.srcYOrigin));
    }
    // The drawn rectangles in drawing order; each carries the loads made since the one before.
    std::vector<const DrawCall*> drawnCalls() {
        state.flush();
        std::vector<const DrawCall*> calls;
        for (uint32_t p = 0; p < workload.fbPairCount; p++)
            for (uint32_t j = 0; j < workload.fbPairs[p].projectionCount; j++) {
                const Projection& projection = workload.fbPairs[p].projections[j];
                for (uint32_t d = 0; d < projection.drawCallCount; d++)
                    calls.push_back(&projection.drawCalls[d]);
            }
        return calls;
    }
    std::vector<std::array<int32_t, 4>> drawnRectangles() {
        std::vector<std::array<int32_t, 4>> rects;
        for (const DrawCall* call : drawnCalls())
            rects.push_back({call->rect.ulx, call->rect.uly, call->rect.lrx, call->rect.lry});
        return rects;
    }
    // Bit 3 of the object render mode asks for the extra line bilinear filtering reads.
    void draw(GBIUcode family, uint32_t renderMode = 0) {
        const uint32_t opcode = family == GBIUcode::S2DEX ? 0x01 : 0x09;
        const uint32_t renderModeOpcode = family == GBIUcode::S2DEX ? 0xB1 : 0x0B;
        run({{renderModeOpcode << 24, renderMode}, {opcode << 24, RecordAddress}});
    }
};

int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
int64_t wrapInto(int64_t value, int64_t count) { return ((value % count) + count) % count; }

// The image line a scaled background shows on each screen row, as the microcode steps through the
// image: whole screen rows are counted from the image's Y origin at the vertical scale, and each
// band of `lines` image lines (what TMEM holds) begins at the first whole row at or after the
// position its first line falls on, sampled from that line again.
struct ScaledLineModel {
    int64_t firstRow;    // rows from the origin to the top visible row
    int64_t topRow;      // that row on screen
    int64_t scaleY;      // 5.10
    int64_t lines;       // per band
    int64_t rowsPerBand; // 1/1024 rows
    int64_t originLine;  // the origin's image line, one further down for each right-edge wrap of the start
    int64_t imageLines;

    int64_t line(int64_t screenRow) const {
        const int64_t r = firstRow + screenRow - topRow;
        const int64_t band = floorDivide((r + 1) * 1024 - 1, rowsPerBand);
        const int64_t intoBand = r - floorDivide(band * rowsPerBand, 1024);
        return wrapInto(originLine + band * lines + floorDivide(intoBand * scaleY, 1024), imageLines);
    }
};

TEST_F(ScaledBackgroundTest, BandsCoverEveryVisibleRowOnce) {
    std::mt19937 random(68);
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    state.fixRectLR = false;
    for (int trial = 0; trial < 200; trial++) {
        const GBIUcode family = trial % 2 ? GBIUcode::S2DEX : GBIUcode::S2DEX2;
        workload.reset();
        use(family);
        const bool indexed = pick(0, 3) == 0;
        const uint8_t texelSize = indexed ? 1 : uint8_t(pick(2, 3));
        ScaledBackground b{uint16_t(pick(0, 40) * 16), uint16_t(pick(16, 64) * 4),
                           int16_t(pick(-20, 40) * 4), uint16_t(pick(20, 320) * 4),
                           uint16_t(pick(0, 30) * 4),  uint16_t(pick(8, 48) * 4),
                           int16_t(pick(-20, 40) * 4), uint16_t(pick(8, 240) * 4),
                           uint8_t(indexed ? 2 : 0),   texelSize,
                           uint16_t(pick(0, 1)),       uint16_t(pick(300, 3000)),
                           uint16_t(pick(300, 3000))};
        b.srcYOrigin = pick(-100, 100) * 13;
        const bool bilinear = pick(0, 2) == 0;
        state.rdp->setOtherMode(bilinear ? 0x2000 : 0, 0);
        const int32_t scissorTop = pick(0, 60) * 4, scissorBottom = scissorTop + pick(1, 180) * 4;
        const int32_t scissorLeft = pick(0, 60) * 4, scissorRight = scissorLeft + pick(1, 260) * 4;
        state.rdp->setScissor(0, scissorLeft, scissorTop, scissorRight, scissorBottom);
        put(b);
        draw(family, bilinear ? 8 : 0);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);

        // The visible part: the screen area the scaled image fills, inside the scissor.
        const int32_t scaledW = ((b.srcWidth * 1024 / b.scaleX) - 1) & ~3;
        const int32_t scaledH = ((b.srcHeight * 1024 / b.scaleY) - 1) & ~3;
        const int32_t excessW = std::max(b.dstWidth - scaledW, 0), excessH = std::max(b.dstHeight - scaledH, 0);
        const int32_t left = b.dstX + (b.flip ? excessW : 0);
        const int32_t right = std::min(left + b.dstWidth - excessW, scissorRight);
        const int32_t top = std::max<int32_t>(b.dstY, scissorTop);
        const int32_t bottom = std::min(b.dstY + b.dstHeight - excessH, scissorBottom);
        const int32_t visibleLeft = std::max(left, scissorLeft);
        const auto rects = drawnRectangles();
        if (right <= visibleLeft || bottom - top < 4) {
            EXPECT_TRUE(rects.empty());
            continue;
        }
        std::vector<int> covered(size_t(bottom / 4 + 1), 0);
        for (const auto& r : rects) {
            EXPECT_EQ(r[0], visibleLeft);
            EXPECT_EQ(r[2], right);
            for (int32_t row = r[1] / 4; row < r[3] / 4; row++)
                if (row >= 0 && size_t(row) < covered.size())
                    covered[size_t(row)]++;
        }
        const int32_t rows = (bottom - top) >> 2;
        for (int32_t row = top >> 2; row < (top >> 2) + rows; row++)
            EXPECT_EQ(covered[size_t(row)], 1) << row;
        // Every band loads its lines before it is drawn.
        EXPECT_GE(loads().size(), rects.size());

        // Where the image lines come from: 16-bit loads per line for images up to 16-bit, one run
        // of 32-bit texels a load for 32-bit images; lines start at the clipped start column.
        const int64_t adj = bilinear ? 1 : 0;
        const int64_t texelsPerWord = 512 >> texelSize, srcW8 = b.srcWidth * 8, imageLines = b.srcHeight / 4;
        const int64_t lineBytes = srcW8 / texelsPerWord * 8;
        const int64_t clipTop = std::max<int32_t>(scissorTop - b.dstY, 0);
        const int64_t clipX =
            b.flip ? std::max(left + b.dstWidth - excessW - scissorRight, 0) : std::max(scissorLeft - left, 0);
        int64_t sx = uint16_t(b.srcX + (clipX * b.scaleX >> 7));
        int64_t sy = uint16_t(b.srcY + (clipTop * b.scaleY >> 7));
        int64_t wraps = 0;
        while (sx >= srcW8)
            sx -= srcW8, wraps++;
        const int64_t sxBytes = sx / texelsPerWord * 8;
        const auto calls = drawnCalls();
        ASSERT_GT(calls[0]->loadOpCount, 0u);
        const LoadOperation& firstLoad = loads()[calls[0]->loadOpStart];
        const int64_t tmemLine = firstLoad.tile.line; // 64-bit words
        const int64_t lines = (texelSize == 3 ? 480 : indexed ? 256 : 512) / tmemLine - adj;
        const ScaledLineModel model{floorDivide((sy - b.srcYOrigin) * 32, b.scaleY),
                                    top / 4,
                                    b.scaleY,
                                    lines,
                                    (lines << 20) / b.scaleY,
                                    (b.srcYOrigin >> 5) + wraps,
                                    imageLines};
        // The image line whose shown part starts at `address`, or -1 for any other address.
        auto lineAt = [&](int64_t address) -> int64_t {
            const int64_t offset = address - ImageAddress - sxBytes;
            return offset >= 0 && offset % lineBytes == 0 && offset / lineBytes < imageLines ? offset / lineBytes : -1;
        };
        auto lineAtColumn0 = [&](int64_t address) -> int64_t {
            const int64_t offset = address - ImageAddress;
            return offset >= 0 && offset % lineBytes == 0 && offset / lineBytes < imageLines ? offset / lineBytes : -1;
        };
        // Rows reading at least one texel past the right edge.
        const int64_t shownWidth = (right - visibleLeft) * b.scaleX >> 7;
        const bool pastRightEdge = shownWidth + adj * 32 + sx > srcW8 + 32;
        for (const DrawCall* call : calls) {
            const int64_t firstRow = call->rect.uly / 4, endRow = call->rect.lry / 4;
            std::map<int64_t, int64_t> continuation; // by TMEM line
            const int64_t first = model.line(firstRow);
            SCOPED_TRACE(::testing::Message() << "rows " << firstRow << "-" << endRow << ", first line " << first);
            std::set<int64_t> loaded;
            int64_t mainStart = -2;
            for (uint32_t i = call->loadOpStart; i < call->loadOpStart + call->loadOpCount; i++) {
                const LoadOperation& load = loads()[i];
                const int64_t stride = (int64_t(load.texture.width) << load.texture.siz) >> 1;
                const int64_t rowBytes = ((int64_t(load.lrs >> 2) + 1) << load.texture.siz) >> 1;
                if (load.tile.tmem == 0)
                    mainStart = lineAt(load.texture.address);
                if (texelSize == 3) {
                    // One run of texels: every line whose shown part starts inside it.
                    for (int64_t line = 0; line < imageLines; line++) {
                        const int64_t start = ImageAddress + sxBytes + line * lineBytes;
                        if (start >= load.texture.address && start < load.texture.address + rowBytes)
                            loaded.insert(line);
                    }
                    continue;
                }
                // A row reaching past the image's right edge goes on with the next line from its
                // first column; a load of that part alone lands mid-line in TMEM.
                const int64_t edge = lineBytes - sxBytes;
                if (load.tile.tmem % tmemLine != 0) {
                    for (int64_t row = 0; row <= load.lrt >> 2; row++)
                        continuation[load.tile.tmem / tmemLine + row] =
                            lineAtColumn0(load.texture.address + row * stride);
                    continue;
                }
                for (int64_t row = 0; row <= load.lrt >> 2; row++) {
                    if (rowBytes > edge)
                        continuation[load.tile.tmem / tmemLine + row] =
                            lineAtColumn0(load.texture.address + row * stride + edge);
                    const int64_t line = lineAt(load.texture.address + row * stride);
                    if (line < 0)
                        continue; // a line before the image that a later load replaces
                    loaded.insert(line);
                    // TMEM line k holds the k-th line after the band's first.
                    EXPECT_EQ(line, wrapInto(first + load.tile.tmem / tmemLine + row, imageLines)) << "load " << i;
                }
            }
            EXPECT_EQ(mainStart, first);
            std::set<int64_t> needed;
            for (int64_t row = firstRow; row < endRow; row++) {
                needed.insert(model.line(row));
                if (adj)
                    needed.insert(wrapInto(model.line(row) + 1, imageLines));
            }
            for (int64_t line : needed) {
                EXPECT_TRUE(loaded.count(line)) << "line " << line << " not loaded";
                if (pastRightEdge && texelSize != 3) {
                    EXPECT_EQ(continuation[wrapInto(line - first, imageLines)], wrapInto(line + 1, imageLines))
                        << "line " << line << " goes on with another line";
                }
            }
            if (texelSize != 3) {
                EXPECT_LE(loaded.size(), size_t(lines + adj + 1));
            }
        }
    }
}

TEST_F(ScaledBackgroundTest, RecordsThatCannotBeDrawnDrawNothing) {
    struct Case {
        const char* name;
        ScaledBackground record;
    };
    const Case cases[] = {
        {"entirely outside the scissor", {0, 64 * 4, 400 * 4, 64 * 4, 0, 64 * 4, 0, 64 * 4, 0, 2, 0, 1024, 1024}},
        // The source wrap loops would subtract zero forever.
        {"no image width", {0, 0, 0, 64 * 4, 0, 64 * 4, 0, 64 * 4, 0, 2, 0, 1024, 1024}},
        {"no image height", {0, 64 * 4, 0, 64 * 4, 0, 0, 0, 64 * 4, 0, 2, 0, 1024, 1024}},
        // A line wider than TMEM leaves no line per load, and the band loop would never advance.
        {"lines wider than TMEM", {0, 4000 * 4, 0, 4000 * 4, 0, 64 * 4, 0, 64 * 4, 0, 2, 0, 1024, 1024}},
    };
    state.developerMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.reset();
        use(GBIUcode::S2DEX2);
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
        put(c.record);
        draw(GBIUcode::S2DEX2);
        EXPECT_TRUE(drawnRectangles().empty());
        EXPECT_TRUE(loads().empty());
    }
    // Records the renderer refuses say so on the workload in developer mode.
    EXPECT_FALSE(workload.messages.empty());
}

} // namespace
