#include "tessera/gbi/interpreter.hpp"

#include "tessera/state/state.hpp"

#include "support/gbi_families.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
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
                                      family == uint32_t(GBIUcode::L3DEX2);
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

} // namespace
