/*
 * Feeds projections, draw calls and lights into a framebuffer pair and checks the summaries it
 * keeps on the way. After a reset a projection is appended, and the draw calls that follow go to
 * the one appended last, updating counts, flags and scissor unions as they arrive. Lights gather
 * per projection in an accumulator that merges equal directions, and estimateDominantLight turns
 * those into one light record. A reset keeps the vectors and their storage, so readers must go by
 * the counts and not by the vector sizes, and a repeated scene must not allocate.
 */
#include "tessera/workload/framebuffer_pair.hpp"

#include "support_allocation/allocation_count.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace Tessera;

// Bits 20 and 21 of the high other-mode word select the cycle type.
constexpr uint32_t FillCycle = 0x300000, OneCycle = 0, TwoCycle = 0x100000, CopyCycle = 0x200000;
constexpr uint32_t ForceBlend = 0x4000;
// The second value is the first shifted right by two: the same blender setting, placed in the
// fields of the second cycle.
constexpr uint32_t ConstantOverMemory0 = 0x0C840000, ConstantOverMemory1 = 0x03210000;

DrawCall drawCall(uint32_t otherModeL, uint32_t otherModeH, FixedRect scissor = FixedRect::fromCoordinates(0, 0, 4, 4)) {
    DrawCall call;
    call.otherMode = {otherModeL, otherModeH};
    call.scissor = scissor;
    return call;
}

// The mark starts out true and is lost with the first draw call that is not a rectangle in fill
// cycle. A later fill rectangle does not bring it back.
TEST(FramebufferPair, OnlyFillRectanglesKeepTheFillOnlyMark) {
    struct Step {
        uint32_t kind;
        uint32_t otherModeH;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool fillOnly;
    };
    const Case cases[] = {
        {"fresh", {}, true},
        {"one fill rectangle", {{Projection::Rectangle, FillCycle}}, true},
        {"fill rectangles", {{Projection::Rectangle, FillCycle}, {Projection::Rectangle, FillCycle | 0xC0}}, true},
        {"copy rectangle", {{Projection::Rectangle, CopyCycle}}, false},
        {"fill triangle", {{Projection::Triangle, FillCycle}}, false},
        {"cleared for good", {{Projection::Perspective, OneCycle}, {Projection::Rectangle, FillCycle}}, false},
    };
    for (const Case& c : cases) {
        FramebufferPair pair;
        pair.reset();
        for (const Step& step : c.steps) {
            // A draw call needs a projection to go into; consecutive steps of the same kind share
            // one.
            if (!pair.lastProjectionIs(0, step.kind)) pair.appendProjection(0, step.kind);
            pair.addDrawCall(drawCall(0, step.otherModeH));
        }
        EXPECT_EQ(pair.onlyFillRectangles, c.fillOnly) << c.name;
        EXPECT_EQ(pair.isEmpty(), c.steps.empty()) << c.name;
        EXPECT_EQ(pair.drawCallCount, c.steps.size()) << c.name;
    }
}

// The depth flags add up over the draw calls, so the last one, with neither bit set, does not
// clear them. Bits 6 and 7 of the high word index ditherCounts: 0x40 hits slot 1 once and 0xC0
// hits slot 3 twice.
TEST(FramebufferPair, SummariesFollowTheOtherModes) {
    FramebufferPair pair;
    pair.reset();
    pair.appendProjection(2, Projection::Perspective);
    pair.addDrawCall(drawCall(0x10, 0x40));
    pair.addDrawCall(drawCall(0x20, 0xC0));
    pair.addDrawCall(drawCall(0x00, 0xC0));
    EXPECT_TRUE(pair.depthCompare);
    EXPECT_TRUE(pair.depthUpdate);
    EXPECT_EQ(pair.ditherCounts, (std::array<uint32_t, 4>{0, 1, 0, 2}));
    EXPECT_TRUE(pair.lastProjectionIs(2, Projection::Perspective));
    EXPECT_FALSE(pair.lastProjectionIs(2, Projection::Orthographic));
}

// A pair is ruled out when its single draw call is a rectangle with the constant-over-memory
// blender in a cycle that counts. The last cycle counts only with force blend, and in one-cycle
// mode that is the first one; the first of two cycles counts without it. A second draw call, fill
// cycle or another blender keeps the pair a candidate.
TEST(FramebufferPair, DisplayCandidates) {
    struct Case {
        const char* name;
        uint32_t calls;
        uint32_t kind;
        uint32_t otherModeL;
        uint32_t otherModeH;
        bool candidate;
    };
    const Case cases[] = {
        {"constant over memory, force blend, one cycle", 1, Projection::Rectangle, ForceBlend | ConstantOverMemory0,
         OneCycle, false},
        {"two such draw calls", 2, Projection::Rectangle, ForceBlend | ConstantOverMemory0, OneCycle, true},
        {"without force blend in one cycle", 1, Projection::Rectangle, ConstantOverMemory0, OneCycle, true},
        {"without force blend in two cycles, first cycle", 1, Projection::Rectangle, ConstantOverMemory0, TwoCycle,
         false},
        {"second cycle only, two cycles with force blend", 1, Projection::Rectangle,
         ForceBlend | ConstantOverMemory1, TwoCycle, false},
        {"second cycle only, without force blend", 1, Projection::Rectangle, ConstantOverMemory1, TwoCycle, true},
        {"fill cycle", 1, Projection::Rectangle, ForceBlend | ConstantOverMemory0, FillCycle, true},
        {"not a rectangle", 1, Projection::Perspective, ForceBlend | ConstantOverMemory0, OneCycle, true},
        {"other blender", 1, Projection::Rectangle, ForceBlend | 0x0C800000, OneCycle, true},
        {"no draw calls", 0, Projection::Rectangle, 0, OneCycle, true},
    };
    for (const Case& c : cases) {
        FramebufferPair pair;
        pair.reset();
        pair.appendProjection(0, c.kind);
        for (uint32_t i = 0; i < c.calls; i++) pair.addDrawCall(drawCall(c.otherModeL, c.otherModeH));
        EXPECT_EQ(pair.isDisplayCandidate(), c.candidate) << c.name;
    }
}

TEST(Projection, ScissorUnionSkipsNullScissors) {
    Projection projection;
    projection.reset();
    projection.addDrawCall(drawCall(0, 0, FixedRect::fromCoordinates(8, 8, 40, 40)));
    projection.addDrawCall(drawCall(0, 0, FixedRect::fromCoordinates(50, 50, 10, 10)));  // null: reversed
    projection.addDrawCall(drawCall(0, 0, FixedRect::fromCoordinates(4, 12, 20, 60)));
    // The reversed rectangle adds nothing to the union, though its draw call is counted. Left and
    // top are the minima of the other two, 4 and 8, right and bottom their maxima, 40 and 60.
    EXPECT_EQ(projection.scissorUnion, FixedRect::fromCoordinates(4, 8, 40, 60));
    EXPECT_EQ(projection.drawCallCount, 3u);
}

TEST(FramebufferPair, ResetKeepsStorageAndHidesEarlierDrawCalls) {
    FramebufferPair pair;
    pair.reset();
    for (uint32_t p = 0; p < 3; p++) {
        pair.appendProjection(p, Projection::Perspective);
        for (int i = 0; i < 5; i++) pair.addDrawCall(drawCall(0, 0));
    }
    const DrawCall* firstCalls = pair.projections[0].drawCalls.data();
    const size_t projectionCapacity = pair.projections.capacity();

    pair.reset();
    EXPECT_EQ(pair.appendProjection(7, Projection::Rectangle), 0u);
    EXPECT_EQ(pair.projectionCount, 1u);
    EXPECT_EQ(pair.projections[0].drawCallCount, 0u);
    EXPECT_EQ(pair.projections[0].transformsIndex, 7u);
    // The two older projections stay in the vector as spare storage; projectionCount says how many
    // are in use.
    EXPECT_EQ(pair.projections.size(), 3u);
    EXPECT_EQ(pair.projections.capacity(), projectionCapacity);
    EXPECT_EQ(pair.projections[0].drawCalls.data(), firstCalls) << "draw-call storage is kept";
    pair.addDrawCall(drawCall(0, FillCycle));
    EXPECT_EQ(pair.projections[0].drawCalls[0].otherMode.H, FillCycle);
}

// One scene's worth of projections, draw calls and lights, in a pair that was reset first.
void fillScene(FramebufferPair& pair, const uint8_t* lightTable, uint32_t projections) {
    pair.reset();
    for (uint32_t p = 0; p < projections; p++) {
        pair.appendProjection(p, p % 2 ? Projection::Rectangle : Projection::Perspective);
        // Taken after the append, because growing the vector would leave an earlier reference
        // dangling.
        Projection& projection = pair.projections[pair.projectionCount - 1];
        for (uint32_t d = 0; d < 6; d++) {
            pair.addDrawCall(drawCall(0x30, OneCycle));
            projection.lights.addDirectionalLight(lightTable, d % 3, false);
            projection.lights.addAmbientLight(lightTable, 3);
        }
        projection.addLightRecord(estimateDominantLight(projection.lights.directions, 1.5f, 25000.0f));
    }
}

TEST(FramebufferPair, SteadyStateReusesItsStorage) {
    std::array<uint8_t, 16 * 4> lights{};
    for (uint32_t i = 0; i < 3; i++) {
        lights[i * 16 + (0 ^ 3)] = 200;
        // Light i points along axis i, so the three directions do not merge. The xor with 3
        // reverses the bytes within each 32-bit word: offset 8 lands at 11.
        lights[i * 16 + ((8 + i) ^ 3)] = 100;
    }
    FramebufferPair pair;
    // The first scene may allocate; it grows the storage that the counted rounds rely on.
    fillScene(pair, lights.data(), 4);
    // Going down to two projections and back to four shows that the idle ones keep their draw-call
    // and light storage too.
    for (uint32_t projections : {4u, 2u, 4u}) {
        velmora_test::AllocationCount allocations;
        fillScene(pair, lights.data(), projections);
        EXPECT_EQ(allocations.count(), 0u) << projections << " projections";
        EXPECT_EQ(pair.drawCallCount, 6 * projections);
    }
}

// Console lights in RDRAM word order: colour r, g, b, padding, then direction bytes at 8-10.
struct LightTable {
    std::array<uint8_t, 16 * 8> bytes{};
    // The index must be below 8. The xor puts offset 0 at byte 3 of its word, and a negative
    // direction such as -127 is stored as 0x81. A nonzero pad marks the light.
    void set(uint32_t index, std::array<uint8_t, 3> color, std::array<int8_t, 3> direction, uint8_t pad = 0) {
        auto put = [&](uint32_t offset, uint8_t value) { bytes[index * 16 + (offset ^ 3)] = value; };
        for (uint32_t i = 0; i < 3; i++) put(i, color[i]);
        put(3, pad);
        for (uint32_t i = 0; i < 3; i++) put(8 + i, uint8_t(direction[i]));
    }
};

void expectNear(const float3& actual, const float3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(DominantLight, DefaultLightWithoutWeightedDirections) {
    LightTable table;
    table.set(0, {0, 0, 0}, {0, 127, 0});  // black: weight 0
    for (bool withBlackLight : {false, true}) {
        LightAccumulator lights;
        if (withBlackLight) lights.addDirectionalLight(table.bytes.data(), 0, false);
        EXPECT_EQ(lights.directions.size(), withBlackLight ? 1u : 0u);
        // Without a direction of positive weight a default light is returned. Its direction (0.5,
        // 1, 0) is not normalised, but its position is: 0.5 / sqrt(1.25) = 0.4472, times the
        // distance. The colour (0.8, 0.7, 0.6) is scaled by 1.5, and specular is half of the
        // result.
        const LightRecord light = estimateDominantLight(lights.directions, 1.5f, 25000.0f);
        expectNear(light.position, {25000 * 0.4472136f, 25000 * 0.8944272f, 0}, 0.01f, "position");
        expectNear(light.direction, {0.5f, 1.0f, 0.0f}, 0, "direction");
        expectNear(light.diffuseColor, {1.2f, 1.05f, 0.9f}, 1e-6f, "colour");
        expectNear(light.specularColor, {0.6f, 0.525f, 0.45f}, 1e-6f, "specular");
        EXPECT_EQ(light.attenuationRadius, 99999997952.0f);
        EXPECT_EQ(light.pointRadius, 250.0f);
        EXPECT_EQ(light.groupBits, 1u);
    }
}

// A light weighs the sum of its colour channels on a 0 to 1 scale. Red weighs 1 and is added
// twice, cyan weighs 2, so both entries reach 2.0.
TEST(DominantLight, HeaviestDirectionWins) {
    LightTable table;
    table.set(0, {255, 0, 0}, {127, 0, 0});
    table.set(1, {0, 255, 255}, {0, 0, 127});
    table.set(2, {0, 255, 255}, {0, 0, -127});  // differs from light 1 in z only
    table.set(3, {255, 255, 255}, {0, 127, 0}, 1);  // marked
    table.set(4, {51, 102, 153}, {0, 0, 0});

    LightAccumulator lights;
    lights.addDirectionalLight(table.bytes.data(), 0, true);
    lights.addDirectionalLight(table.bytes.data(), 0, true);
    lights.addDirectionalLight(table.bytes.data(), 1, true);
    lights.addDirectionalLight(table.bytes.data(), 2, true);
    // With true as the last argument a marked light is skipped; with false, further down, it
    // counts.
    lights.addDirectionalLight(table.bytes.data(), 3, true);
    ASSERT_EQ(lights.directions.size(), 3u) << "same direction piles up, a marked light is skipped";
    EXPECT_FLOAT_EQ(lights.directions[0].weightSum, 2.0f);
    EXPECT_FLOAT_EQ(lights.directions[1].weightSum, 2.0f);

    // Equal weights: the earlier entry.
    LightRecord light = estimateDominantLight(lights.directions, 1.0f, 100.0f);
    expectNear(light.direction, {1, 0, 0}, 0, "direction");
    expectNear(light.position, {100, 0, 0}, 1e-4f, "position");
    // Two additions of red still give 1, so the colour is not a plain sum.
    expectNear(light.diffuseColor, {1, 0, 0}, 1e-6f, "colour");

    lights.addDirectionalLight(table.bytes.data(), 3, false);
    light = estimateDominantLight(lights.directions, 2.0f, 100.0f);
    expectNear(light.direction, {0, 1, 0}, 0, "unmarked counting");
    expectNear(light.diffuseColor, {2, 2, 2}, 1e-6f, "unmarked counting");

    // A bright light without a direction cannot be the dominant one.
    table.set(5, {255, 255, 255}, {0, 0, 0});
    // Three white lights would weigh 9 against the 3 of light 3, but normalising a zero direction
    // would give NaN.
    for (int i = 0; i < 3; i++) lights.addDirectionalLight(table.bytes.data(), 5, false);
    light = estimateDominantLight(lights.directions, 2.0f, 100.0f);
    expectNear(light.direction, {0, 1, 0}, 0, "a light without direction");
    EXPECT_FALSE(std::isnan(light.position.x));

    lights.addAmbientLight(table.bytes.data(), 4);
    lights.addAmbientLight(table.bytes.data(), 0);
    // The average times the factor: red is (0.2 + 1.0) / 2 * 2.0 = 1.2.
    expectNear(lights.averageAmbient(2.0f), {(0.2f + 1.0f), 0.4f, 0.6f}, 1e-6f, "ambient");
    lights.clear();
    EXPECT_TRUE(lights.directions.empty());
    EXPECT_EQ(lights.ambientCount, 0u);
}

} // namespace
