/*
 * Drives the RSP's matrix, viewport and transform group state through direct calls and reads the
 * results back from its public fields. The fixtures build a State over 64 KiB of plain memory,
 * write matrices and viewports into it and hand their addresses to the RSP, so the memory must be
 * filled before the call that reads it. The transform group tests attach a workload as well,
 * because part of their outcome lies in the draw data, which is read after a vertex load.
 */
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// The fixture enters these bits in the GBI constants, so loadMatrix decodes the same values the
// tests pass. A projection call without Load multiplies, and a load without Push replaces the top.
constexpr uint8_t Projection = 1, Load = 2, Push = 4;

// Vectors are rows here, so the offset sits in the last row and mul(a, b) applies a first.
float4x4 translation(float x, float y, float z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }
float4x4 perspective() { return {{{1.5f, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1.01f, -1}, {0, 0, -20.2f, 0}}}; }

class RspMatrixTest : public ::testing::Test {
protected:
    RspMatrixTest() : ram(0x10000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        gbi.constants = {{uint32_t(GBIConstant::MatrixProjection), Projection},
                         {uint32_t(GBIConstant::MatrixLoad), Load},
                         {uint32_t(GBIConstant::MatrixPush), Push}};
        rsp().setGBI(gbi);
    }

    RSP& rsp() { return *state.rsp; }
    // The halves of a 32-bit word trade places: the half for 0x100 is stored at 0x102 and the one
    // for 0x102 at 0x100. Read as a little-endian word, the half with the lower address then lands
    // in the upper 16 bits.
    void putHalf(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    // The console's fixed-point layout: sixteen integer halves, then sixteen fractions.
    void putFixedMatrix(uint32_t address, const float4x4& m) {
        for (uint32_t i = 0; i < 16; i++) {
            // Rounded to the nearest 1/65536: 1.5 becomes 0x00018000, stored as 1 and 0x8000, and
            // -0.5 becomes 0xFFFF8000, stored as 0xFFFF and 0x8000. Elements must lie between
            // -32768 and just under 32768 to fit.
            const int32_t fixed = int32_t(std::lround(double(m[int(i / 4)][int(i % 4)]) * 65536.0));
            putHalf(address + 2 * i, uint16_t(uint32_t(fixed) >> 16));
            putHalf(address + 32 + 2 * i, uint16_t(fixed));
        }
    }

    // Members are built in declaration order, so the memory and the interrupt word must stand
    // before the state that receives pointers to them.
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    State state;
    GBI gbi;
};

TEST_F(RspMatrixTest, ProjectionsSplitIntoViewAndProjection) {
    struct Case {
        const char* name;
        float4x4 first;
        // Zero means there is no second matrix; Projection alone multiplies it onto the first.
        uint8_t secondFlags;
        float4x4 second;
        bool viewChanged, projChanged;
    };
    // A camera turned 30 degrees and moved back, times the projection.
    const float4x4 view{{{0.866f, 0, -0.5f, 0}, {0, 1, 0, 0}, {0.5f, 0, 0.866f, 0}, {0, 0, -5, 1}}};
    const float4x4 combined = mul(view, perspective());
    const Case cases[] = {
        {"orthographic load keeps the view", translation(2, 0, 0), 0, {}, false, true},
        {"perspective load keeps the view", perspective(), 0, {}, false, true},
        {"a combined load is split", combined, 0, {}, true, true},
        {"an affine multiply goes to the view", perspective(), Projection, translation(0, 3, 0), true, true},
        {"a perspective multiply goes to the projection", translation(0, 3, 0), Projection, perspective(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rsp().reset();
        rsp().setGBI(gbi);
        putFixedMatrix(0x100, c.first);
        rsp().loadMatrix(0x100, Projection | Load);
        // These are copies, so the second loadMatrix can't alter what the comparison starts from.
        const float4x4 viewAfterLoad = rsp().projectionViewStack[0];
        const float4x4 projAfterLoad = rsp().projectionProjStack[0];
        if (c.secondFlags) {
            putFixedMatrix(0x200, c.second);
            rsp().loadMatrix(0x200, c.secondFlags);
            // A multiply must land in one factor and leave the other exactly as it was, hence the
            // comparison without a tolerance.
            EXPECT_EQ(rsp().projectionViewStack[0] != viewAfterLoad, c.viewChanged);
            EXPECT_EQ(rsp().projectionProjStack[0] != projAfterLoad, !c.viewChanged);
        } else {
            EXPECT_EQ(viewAfterLoad != float4x4::identity(), c.viewChanged);
        }
        // The projection stack always holds the whole product.
        const float4x4 whole = c.secondFlags ? mul(c.second, c.first) : c.first;
        // The newer matrix stands on the left of the product. Rounding to 1/65536 is carried
        // through the multiplication, so the elements match only approximately.
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(rsp().projectionStack[0][i / 4][i % 4], whole[i / 4][i % 4], 1e-3) << i;
        EXPECT_EQ(rsp().projectionPhysicalAddresses[0], c.secondFlags ? 0x200u : 0x100u);
        EXPECT_TRUE(rsp().projectionChanged);
        EXPECT_TRUE(rsp().modelViewChanged);
    }
    rsp().reset();
    // Both matrices are read from the same address, so the type has to follow the contents: 2 for
    // the affine one, 1 for the perspective one.
    putFixedMatrix(0x100, translation(1, 0, 0));
    rsp().loadMatrix(0x100, Projection | Load);
    EXPECT_EQ(rsp().projectionType(), 2u);
    putFixedMatrix(0x100, perspective());
    rsp().loadMatrix(0x100, Projection | Load);
    EXPECT_EQ(rsp().projectionType(), 1u);
}

TEST_F(RspMatrixTest, StacksStopAtTheirLimits) {
    putFixedMatrix(0x100, translation(1, 2, 3));
    // Setting the size to the limit leaves the next push no room: the size stays 32 and the load
    // overwrites entry 31, the top.
    rsp().modelViewStackSize = 32;
    rsp().loadMatrix(0x100, Load | Push);
    EXPECT_EQ(rsp().modelViewStackSize, 32);
    EXPECT_EQ(rsp().modelViewStack[31], translation(1, 2, 3));
    rsp().popModelView(40);
    EXPECT_EQ(rsp().modelViewStackSize, 1);
    rsp().loadMatrix(0x100, Load | Push);
    EXPECT_EQ(rsp().modelViewStackSize, 2);
    // The load after a push writes the new top alone, so entry 0 keeps its initial value.
    EXPECT_EQ(rsp().modelViewStack[0], float4x4{});

    for (int i = 0; i < 20; i++) rsp().pushProjection();
    EXPECT_EQ(rsp().projectionStackSize, 16);
    for (int i = 0; i < 20; i++) rsp().popProjection();
    EXPECT_EQ(rsp().projectionStackSize, 1);
    for (int i = 0; i < 20; i++) rsp().pushViewport();
    EXPECT_EQ(rsp().viewportStackSize, 16);
    for (int i = 0; i < 20; i++) rsp().popViewport();
    EXPECT_EQ(rsp().viewportStackSize, 1);

    // Out of mapped memory: the command is ignored.
    rsp().loadMatrix(0xFFFFF8, Load);
    // That load had no Push, so carrying it out would have replaced entry 1, the current top.
    EXPECT_EQ(rsp().modelViewStack[1], translation(1, 2, 3));
}

TEST_F(RspMatrixTest, ElementInsertsAndClipRatios) {
    rsp().modelViewProj = translation(0, 0, 0);
    rsp().modelViewProj[0].x = 2.25f;
    // Offsets from 0x20 address the fractions, two elements to a word. The upper half, 0x8000,
    // turns the fraction .25 of element (0,0) into .5 and keeps its integer 2; the lower half
    // gives (0,1) a zero fraction.
    rsp().insertMatrixElement(0x20, 0x80000000);
    EXPECT_EQ(rsp().modelViewProj[0].x, 2.5f);
    EXPECT_EQ(rsp().modelViewProj[0].y, 0.0f);
    EXPECT_TRUE(rsp().modelViewProjForced);
    // Offsets count from the combined matrix, and the projection is reached 64 bytes before it.
    // Byte 8 is the fifth half, which is row 1, column 0.
    rsp().insertMatrixElement(uint16_t(-64 + 0x08), 0x00030004);  // integers of projection (1,0) and (1,1)
    EXPECT_EQ(rsp().projectionStack[0][1].x, 3.0f);
    EXPECT_EQ(rsp().projectionStack[0][1].y, 4.0f);
    EXPECT_TRUE(rsp().projectionChanged);
    const float4x4 before = rsp().modelViewStack[0];
    rsp().insertMatrixElement(0x40, 0x00010001);  // past the combined matrix
    EXPECT_EQ(rsp().modelViewStack[0], before);

    rsp().viewportChanged = 0;
    rsp().setClipRatio(2);
    EXPECT_EQ(rsp().clipRatios, (std::array<int16_t, 4>{2, 2, -2, -2}));
    // Cleared so that the flag check covers just the out-of-range calls; 4 is the first index past
    // the four ratios.
    rsp().viewportChanged = 0;
    for (uint32_t index : {4u, 31u, 255u}) rsp().setClipRatioComponent(index, 9);
    EXPECT_EQ(rsp().clipRatios, (std::array<int16_t, 4>{2, 2, -2, -2}));
    EXPECT_FALSE(rsp().viewportChanged);
    rsp().setClipRatioComponent(3, -7);
    EXPECT_EQ(rsp().clipRatios[3], -7);
}

TEST_F(RspMatrixTest, ViewportsScaleAndAlign) {
    const int16_t fields[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (uint32_t i = 0; i < 8; i++) putHalf(0x300 + 2 * i, uint16_t(fields[i]));
    rsp().setViewport(0x300);
    // x and y are stored in quarter pixels, 640 / 4 = 160 and 480 / 4 = 120, and depth is 511 /
    // 1024.
    EXPECT_EQ(rsp().viewportStack[0], (RSPViewport{{160, 120, 0.4990234375f}, {160, 120, 0.4990234375f}}));
    EXPECT_EQ(rsp().viewportOrigins[0], 0x800);
    state.rdp->setColorImage(0, 2, 320, 0x100000);
    rsp().setViewportAlign(0x400, 8, -4);
    rsp().setViewport(0x300);
    // Origin 0x400 adds the colour image width in quarter pixels, 320 * 4 = 1280, and the offsets
    // 8 and -4 use the same unit: x is 1928 / 4 = 482 and y is 476 / 4 = 119.
    EXPECT_EQ(rsp().viewportStack[0].translate, (float3{(640 + 1280 + 8) / 4.0f, (480 - 4) / 4.0f, 0.4990234375f}));
    EXPECT_EQ(rsp().viewportOrigins[0], 0x400);
    EXPECT_TRUE(rsp().viewportChanged);
}

// Transform groups and the extended matrices need a workload for the records they append.
class RspTransformGroupTest : public RspMatrixTest {
protected:
    static constexpr uint32_t ModelViewAddress = 0x3040, ProjectionAddress = 0x3000, FloatAddress = 0x3800,
                              VertexAddress = 0x1000;
    using Settings = std::array<uint8_t, 12>;
    static constexpr Settings Locked{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    // The last of the twelve bytes is the editable flag.
    static constexpr Settings Editable{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1};
    static constexpr Settings Replacement{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0};

    RspTransformGroupTest() {
        workload.reset();
        state.setWorkload(&workload);
        state.rdp->setColorImage(0, 2, 320, 0x8000);
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
    }

    DrawData& data() { return workload.drawData; }
    void putFloatMatrix(uint32_t address, const float4x4& m) { std::memcpy(&ram[address], m.data(), sizeof(m)); }
    void loadModelView(const float4x4& m) {
        putFixedMatrix(ModelViewAddress, m);
        rsp().loadMatrix(ModelViewAddress, Load);
    }
    // The vertex bytes are still zero; the load is needed to make the RSP append the current
    // transform and group to the workload.
    void loadVertices() { rsp().loadVertices(VertexAddress, 3, 0); }
    void push(uint32_t id, bool projection, const Settings& settings) {
        rsp().pushTransformGroup(id, true, projection, 1, settings, false, false);
    }

    Workload workload;
};

TEST_F(RspTransformGroupTest, StacksHoldAtMost256AndPopsStopAtOne) {
    for (bool projection : {false, true}) {
        SCOPED_TRACE(projection ? "projection" : "modelview");
        RSP::GroupStack& stack = projection ? rsp().projectionGroups : rsp().modelViewGroups;
        // The default group occupies entry 0, so id 255 fills entry 255 and ids 256 to 300
        // overwrite it in turn.
        for (uint32_t id = 1; id <= 300; id++) push(id, projection, Locked);
        EXPECT_EQ(stack.size, 256);
        EXPECT_EQ(stack.entries[255].id, 300u);  // pushes past the limit replace the top
        EXPECT_EQ(stack.entries[254].id, 254u);
        // Without the push bit the top is replaced in place.
        rsp().pushTransformGroup(7, false, projection, 0, Replacement, false, false);
        EXPECT_EQ(stack.size, 256);
        EXPECT_EQ(stack.entries[255], (TransformGroup{7, 0, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0}));

        rsp().resetExtended();
        push(1, projection, Locked);
        push(2, projection, Locked);
        stack.changed = 0;
        rsp().popTransformGroups(10, projection);
        EXPECT_EQ(stack.size, 1);
        EXPECT_EQ(stack.changed, 1);
        EXPECT_EQ(stack.entries[0], TransformGroup{});
    }
}

TEST_F(RspTransformGroupTest, GroupsReachTheDrawDataAndEditsNeedTheEditableFlag) {
    struct Case {
        const char* name;
        Settings settings;
        bool edited;
    };
    const Case cases[] = {{"locked", Locked, false}, {"editable", Editable, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh workload the second case would find its group and transform past index
        // 1.
        workload.reset();
        rsp().reset();
        rsp().setGBI(gbi);
        push(0x1234, false, c.settings);
        loadModelView(translation(1, 2, 3));
        loadVertices();
        // A workload starts with the default group and an identity world transform at index 0.
        ASSERT_EQ(data().transformGroups.size(), 2u);
        ASSERT_EQ(data().worldGroups.size(), 2u);
        EXPECT_EQ(data().worldGroups[1], 1);
        const TransformGroup before = data().transformGroups[1];
        EXPECT_EQ(before.id, 0x1234u);

        // An edit names the matrix by its address, and leaves the stacks alone.
        rsp().pushTransformGroup(ModelViewAddress, true, false, 0, Replacement, true, true);
        EXPECT_EQ(rsp().modelViewGroups.size, 2);
        // An accepted edit replaces the settings but keeps the id 0x1234, which does not turn into
        // the address.
        const TransformGroup expected =
            c.edited ? TransformGroup{0x1234, 0, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0} : before;
        EXPECT_EQ(data().transformGroups[1], expected);
        // An edit of an address without a recorded transform does nothing.
        rsp().pushTransformGroup(0x5000, true, false, 1, Editable, true, true);
        EXPECT_EQ(data().transformGroups[1], expected);
    }
}

TEST_F(RspTransformGroupTest, ExtendedViewMapsModelViewIntoWorldSpace) {
    const float4x4 modelView = translation(2, 0, 0);
    const float4x4 view = translation(0, 0, -10);
    putFloatMatrix(FloatAddress, view);
    putFloatMatrix(FloatAddress + 64, float4x4::identity());
    rsp().setExtendedView(FloatAddress);
    rsp().setExtendedProjection(FloatAddress + 64);
    EXPECT_EQ(rsp().extViewProj, view);
    EXPECT_EQ(rsp().invExtViewMatrix, translation(0, 0, 10));
    EXPECT_EQ(rsp().invExtViewProj, translation(0, 0, 10));
    // The rotation rows of a translation leave directions as they are.
    EXPECT_EQ(rsp().extViewRotation, (float3x3{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}));
    EXPECT_TRUE(rsp().lightsChanged && rsp().lookAtChanged && rsp().projectionChanged);

    putFixedMatrix(ProjectionAddress, float4x4::identity());
    rsp().loadMatrix(ProjectionAddress, Projection | Load);
    loadModelView(modelView);
    loadVertices();
    ASSERT_EQ(data().worldTransforms.size(), 2u);
    // The world transform is a translation by (2, 0, -10). The inverse in the view transform takes
    // the -10 back out, so the product of both is the original model-view matrix.
    EXPECT_EQ(data().worldTransforms[1], mul(modelView, view));
    ASSERT_FALSE(data().viewTransforms.empty());
    EXPECT_EQ(data().viewTransforms.back(), translation(0, 0, 10));

    // A reset brings the identity back.
    rsp().resetExtended();
    EXPECT_EQ(rsp().extViewProj, float4x4::identity());
}

} // namespace
