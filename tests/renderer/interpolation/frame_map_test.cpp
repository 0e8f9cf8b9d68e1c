/*
 * Builds small workloads in the slots of a ring, matches one frame against another and checks the
 * pairings, deltas, change flags and uploads that come out. With the fixture, a test fills a slot
 * through begin and the WorkloadRing helpers, calls match for it and reads the result through
 * state; the frame matched last serves as the previous one for the next match. The FrameMaps tests
 * leave the choice of the two maps to FrameMaps::begin, which has to run before matchPrevious.
 */
#include "workload_ring.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tessera_test;

constexpr uint32_t Automatic = 0xFFFFFFFFu;

// current is the index of the map written by the last match. match flips it first, so from the
// starting 0 the first match writes maps[1] and reads the empty maps[0], and the second writes
// maps[0] and reads maps[1].
class FrameMapTest : public ::testing::Test {
protected:
    // Slot with one perspective projection over the default camera.
    Workload& begin(uint32_t slot) {
        Workload& w = ring.begin(slot);
        WorkloadRing::addProjection(w, 0);
        return w;
    }

    const WorkloadInterpolation& state(uint32_t slot) const { return maps[current].workloadInterpolations[slot]; }

    // Matches `slot` against the frame matched last.
    void match(uint32_t slot) {
        current ^= 1;
        ring.match(maps[current], maps[current ^ 1], slot);
    }

    WorkloadRing ring;
    std::array<FrameMap, 2> maps;
    uint32_t current = 0;
};

// Sorted by identifier with ties in insertion order, the current transforms run 5, 5, 7, 9 at
// indices 1, 3, 2, 4 and the previous ones 5, 5, 7, 8 at 1, 2, 3, 4. Joining them gives 1 to 1, 3
// to 2 and 2 to 3, and 9 finds no partner.
TEST_F(FrameMapTest, IdentifiersPairByMergeJoinInInsertionOrder) {
    // Previous identifiers 5, 5, 7, 8 against current 5, 7, 5, 9: repeated identifiers pair in order.
    const uint32_t previousIds[] = {5, 5, 7, 8}, currentIds[] = {5, 7, 5, 9};
    for (auto [slot, ids] : {std::pair{0u, previousIds}, std::pair{1u, currentIds}}) {
        Workload& w = begin(slot);
        for (int i = 0; i < 4; ++i) WorkloadRing::addWorld(w, translated(float(i)), WorkloadRing::addGroup(w, group(ids[i])));
    }
    const uint32_t slot0[1] = {0};
    // The previous map is prepared by hand and not matched: match(1) flips current to 1 and so
    // reads maps[0].
    maps[0].prepare(ring.span(), slot0);
    match(1);
    const WorkloadInterpolation& s = state(1);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.previousWorkloadIndex, 0u);
    struct Expect {
        uint32_t current;
        bool matched;
        uint32_t previous;
    };
    // World transform 0 of every workload is the default one; ours start at 1.
    for (const Expect& e : {Expect{1, true, 1}, Expect{2, true, 3}, Expect{3, true, 2}, Expect{4, false, 0}}) {
        EXPECT_EQ(s.worldInterpolations[e.current].matched, e.matched) << e.current;
        EXPECT_EQ(s.worldInterpolations[e.current].previousIndex, e.previous) << e.current;
    }
    // Previous transform 4 has identifier 8, which the current frame lacks, so nothing has used
    // it.
    EXPECT_FALSE(s.previousWorldUsed[4]);
}

// One call covers transforms 1 to 3 in both frames and pairs them by place. Identifier 0 keeps
// transform 3 out, although its counterpart stands at the same place and moved by the same 2 units
// as the others.
TEST_F(FrameMapTest, DrawCallsPairOrderedTransformsAndNeverIdentifierStaysUnmatched) {
    for (uint32_t slot : {0u, 1u}) {
        Workload& w = begin(slot);
        const uint32_t automatic = WorkloadRing::addGroup(w, group(Automatic));
        const uint32_t ordered = WorkloadRing::addGroup(w, group(40, 1));
        const uint32_t never = WorkloadRing::addGroup(w, group(0));
        // The previous frame's objects sit a little further left.
        const float shift = slot == 0 ? -2.0f : 0.0f;
        WorkloadRing::addWorld(w, translated(10 + shift), automatic);
        WorkloadRing::addWorld(w, translated(50 + shift), ordered);
        WorkloadRing::addWorld(w, translated(90 + shift), never);
        WorkloadRing::addDraw(w, 1, 3);
    }
    match(0);
    match(1);
    const WorkloadInterpolation& s = state(1);
    EXPECT_TRUE(s.worldInterpolations[1].matched);
    EXPECT_EQ(s.worldInterpolations[1].previousIndex, 1u);
    EXPECT_TRUE(s.worldInterpolations[2].matched);
    EXPECT_EQ(s.worldInterpolations[2].previousIndex, 2u);
    EXPECT_FALSE(s.worldInterpolations[3].matched);
    // The camera pairs automatically, element by element.
    EXPECT_TRUE(s.viewInterpolations[0].matched);
    EXPECT_FALSE(s.viewInterpolations[0].decompose);
}

TEST_F(FrameMapTest, SameCamerasOnDifferentImagesFormTwoGroupsAndTiesPairInOrder) {
    // Two pairs with the same matrices but different colour images; in the previous frame the
    // second pair's projection uses view 1 and the first view 2, all with equal matrices.
    for (uint32_t slot : {0u, 1u}) {
        Workload& w = ring.begin(slot);
        const uint32_t a = WorkloadRing::addView(w, float4x4::identity(), float4x4::identity());
        const uint32_t b = WorkloadRing::addView(w, float4x4::identity(), float4x4::identity());
        // The added views are 1 and 2 in both slots. Slot 0 uses 2 in the first pair and 1 in the
        // second, slot 1 the other way round, so pairing by view index would give a different
        // answer from pairing by group order.
        WorkloadRing::addProjection(w, slot == 0 ? b : a);
        WorkloadRing::addDraw(w, 0, 0);
        w.addFramebufferPair(0x300000, 0, 2, WorkloadRing::NativeWidth, 0);
        w.fbPairs[1].appendProjection(slot == 0 ? a : b, Projection::Perspective);
    }
    match(0);
    EXPECT_EQ(maps[current].perspectiveGroups.size(), 2u);
    match(1);
    const WorkloadInterpolation& s = state(1);
    // Every candidate scores 0: current group 0 takes previous group 0 (view 2), group 1 group 1.
    EXPECT_TRUE(s.viewInterpolations[1].matched);
    EXPECT_EQ(s.viewInterpolations[1].previousIndex, 2u);
    EXPECT_TRUE(s.viewInterpolations[2].matched);
    EXPECT_EQ(s.viewInterpolations[2].previousIndex, 1u);
}

// Three cameras, each drawing its own objects, listed in a different order every frame; calls of
// one shape recur in every camera. The previous frame's draw-call keys, kept from when it was
// matched, must pair every object with itself exactly as keys made again from that frame do.
TEST_F(FrameMapTest, KeptDrawCallKeysPairLikeKeysMadeAgain) {
    constexpr uint32_t Cameras = 3;
    // role[frame][world transform] = camera * 16 + object
    std::array<std::vector<uint32_t>, 3> role;
    for (uint32_t frame = 0; frame < 3; ++frame) {
        Workload& w = ring.begin(frame);
        const uint32_t ordered = WorkloadRing::addGroup(w, group(40, 1));
        role[frame].assign(w.drawData.worldTransforms.size(), UINT32_MAX);
        for (uint32_t k = 0; k < Cameras; ++k) {
            // The cameras come in the order 0, 1, 2, then 1, 2, 0, then 2, 0, 1, so no object
            // keeps its index from one frame to the next. Object 1 of camera 2 is transform 5 in
            // frame 1 and transform 2 in frame 2; its role is 33 in both.
            const uint32_t camera = (k + frame) % Cameras;
            WorkloadRing::addProjection(
                w, WorkloadRing::addView(w, translated(0, 1000.0f * float(camera + 1)), float4x4::identity()));
            for (uint32_t object = 0; object < camera + 2; ++object) {
                // Objects of a camera stand 10 apart and move 0.5 a frame. Their triangle counts
                // alternate between 1 and 2, so calls of equal shape within a camera are 20 apart
                // and position has to decide between them.
                const float x = 100.0f * float(camera) + 10.0f * float(object) + 0.5f * float(frame);
                const uint16_t t = uint16_t(WorkloadRing::addWorld(w, translated(x), ordered));
                role[frame].push_back(camera * 16 + object);
                WorkloadRing::addDraw(w, t, t).triangleCount = 1 + object % 2;
            }
        }
    }
    match(0);
    match(1);
    ASSERT_EQ(maps[current].perspectiveGroups.size(), Cameras);
    match(2);
    // The same frames, the previous one prepared but never matched, so its keys are made again.
    std::array<FrameMap, 2> fresh;
    const uint32_t slot1[1] = {1};
    fresh[0].prepare(ring.span(), slot1);
    ring.match(fresh[1], fresh[0], 2);
    const std::array<const WorkloadInterpolation*, 2> results = {&state(2), &fresh[1].workloadInterpolations[2]};
    for (const WorkloadInterpolation* s : results) {
        ASSERT_TRUE(s->valid);
        for (uint32_t t = 0; t < role[2].size(); ++t) {
            if (role[2][t] == UINT32_MAX) continue;
            const TransformInterpolation& r = s->worldInterpolations[t];
            ASSERT_TRUE(r.matched) << t;
            EXPECT_EQ(role[1][r.previousIndex], role[2][t]) << t;
        }
    }
}

TEST_F(FrameMapTest, ScrollingTileKeepsItsStepAcrossTheMaskWrap) {
    // uls advances by 4 each frame with masks 32: it wraps at 128.
    struct Frame {
        float uls;
        float delta;
        float previous;
    };
    // In frame 3 the previous 124 counts as 124 - 128 = -4, which keeps the step at 0 - (-4) = 4
    // instead of -124. In frame 1, the first with a delta, the expected previous coordinate is the
    // tile's own 120 and not 116.
    const Frame frames[] = {{116, 0, 0}, {120, 4, 120}, {124, 4, 120}, {0, 4, -4}, {4, 4, 0}};
    for (uint32_t f = 0; f < std::size(frames); ++f) {
        const uint32_t slot = f % 4;
        Workload& w = begin(slot);
        RDPTile tile;
        tile.masks = 32;
        tile.uls = frames[f].uls;
        tile.lrs = frames[f].uls + 31;
        const uint32_t t = WorkloadRing::addTile(w, tile);
        WorkloadRing::addDraw(w, 0, 0, t, 1);
        match(slot);
        if (f == 0) continue;
        const TileInterpolation& ti = state(slot).tileInterpolations[0];
        ASSERT_TRUE(ti.valid) << f;
        EXPECT_EQ(ti.delta.x, frames[f].delta) << f;
        EXPECT_EQ(ti.previousCoordinates.x, frames[f].previous) << f;
        EXPECT_TRUE(ring.tilesChanged) << f;
    }
}

TEST_F(FrameMapTest, TileWithoutMaskOrOtherTextureIsNotBlended) {
    struct Case {
        int32_t masks;
        uint64_t previousHash;
        bool valid;
        float delta;
    };
    // Without a mask the tile still pairs, but its delta stays 0 although uls goes from 10 to 16.
    // A previous hash of 2 against 1 makes the pair invalid. With mask 32 and equal hashes the
    // delta is 16 - 10 = 6.
    for (const Case& c : {Case{0, 1, true, 0}, Case{32, 2, false, 0}, Case{32, 1, true, 6}}) {
        // The cases run on one fixture, so slot 0 of a later case is matched against slot 1 of the
        // case before. That result is not looked at; the checks read slot 1, whose previous frame
        // is this case's slot 0.
        for (uint32_t slot : {0u, 1u}) {
            Workload& w = begin(slot);
            RDPTile tile;
            tile.masks = c.masks;
            tile.uls = slot == 0 ? 10 : 16;
            const uint32_t t = WorkloadRing::addTile(w, tile, slot == 0 ? c.previousHash : 1);
            WorkloadRing::addDraw(w, 0, 0, t, 1);
            match(slot);
        }
        const TileInterpolation& ti = state(1).tileInterpolations[0];
        EXPECT_EQ(ti.valid, c.valid) << c.masks << " " << c.previousHash;
        EXPECT_EQ(ti.delta.x, c.delta) << c.masks << " " << c.previousHash;
    }
}

// Each moved vertex's delta is its position now less its position then, for meshes of any size
// (counts that fill whole groups of four coordinates and ones that leave some over).
TEST_F(FrameMapTest, EveryMovedVertexGetsItsOwnDelta) {
    std::mt19937 random(41);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    // At three floats a vertex these counts give 3, 12, 21 and 99 coordinates: 12 is three whole
    // groups of four, the others leave 3, 1 and 3 over.
    for (const uint32_t count : {1u, 4u, 7u, 33u}) {
        std::vector<float3> before(count), after(count);
        for (uint32_t i = 0; i < count; ++i) {
            before[i] = {coordinate(random), coordinate(random), coordinate(random)};
            after[i] = {coordinate(random), coordinate(random), coordinate(random)};
        }
        for (uint32_t slot : {0u, 1u}) {
            Workload& w = begin(slot);
            TransformGroup g = group(9);
            g.vertMode = 1;
            WorkloadRing::addWorld(w, translated(1), WorkloadRing::addGroup(w, g), slot == 0 ? before : after);
            buildTransformIdMap(w);
        }
        match(0);
        match(1);
        const DrawData& d = ring[1].drawData;
        ASSERT_EQ(d.velocities.size(), 3 * size_t(count));
        for (uint32_t i = 0; i < count; ++i) {
            // The expected value is one float subtraction of the same inputs, so the comparison
            // can be exact. It is computed from the arrays because uniform_real_distribution may
            // give other numbers with another standard library.
            const float3 expected{after[i].x - before[i].x, after[i].y - before[i].y, after[i].z - before[i].z};
            EXPECT_EQ((float3{d.velocities[3 * i], d.velocities[3 * i + 1], d.velocities[3 * i + 2]}), expected)
                << count << " vertices, vertex " << i;
        }
    }
}

TEST_F(FrameMapTest, VertexDeltasOnlyWhenTheRangesDiffer) {
    struct Case {
        const char* name;
        uint8_t vertexMode, texcoordMode;
        float3 move;
        float2 scroll;
        float3 positionDelta;
        float2 texcoordDelta;
        int uploads;  // 0 none, 1 positions, 2 texture coordinates, 3 both
    };
    // In the wrapped scroll, 8000 counts as 8000 - 8092 = -92, the short way round, while 3 stays
    // 3. In the last case, with texcoordMode 2, the coordinates differ by 5 and the delta stays
    // zero, yet both buffers are uploaded.
    const Case cases[] = {
        {"still", 1, 0, {}, {}, {}, {}, 0},
        {"moved", 1, 0, {2, -1, 0}, {}, {2, -1, 0}, {}, 1},
        {"wrapped scroll", 0, 1, {}, {8000, 3}, {}, {-92, 3}, 2},
        {"animated, not scrolled", 1, 2, {1, 0, 0}, {5, 5}, {1, 0, 0}, {}, 3},
    };
    for (const Case& c : cases) {
        for (uint32_t slot : {0u, 1u}) {
            Workload& w = begin(slot);
            TransformGroup g = group(9);
            g.vertMode = c.vertexMode;
            g.tcMode = c.texcoordMode;
            const float3 p = slot == 1 ? c.move : float3{};
            const float2 t = slot == 1 ? c.scroll : float2{};
            // The mesh has two vertices: the first stands still and the second carries the change,
            // which is why the checks start at float 3 of the velocities and float 2 of the
            // texture ones.
            WorkloadRing::addWorld(w, translated(1), WorkloadRing::addGroup(w, g), {{1, 2, 3}, p}, {{0, 0}, t});
            buildTransformIdMap(w);
        }
        match(0);
        // Requests recorded by earlier matches are dropped here, so a case that queues nothing
        // compares an empty list and not leftovers.
        ring.sink = {};
        match(1);
        const DrawData& d = ring[1].drawData;
        EXPECT_EQ((float3{d.velocities[3], d.velocities[4], d.velocities[5]}), c.positionDelta) << c.name;
        EXPECT_EQ((float2{d.texcoordVelocities[2], d.texcoordVelocities[3]}), c.texcoordDelta) << c.name;
        EXPECT_EQ(ring.uploadsQueued, c.uploads != 0) << c.name;
        std::vector<StagedBuffer*> targets;
        for (const BufferUploadRequest& r : ring.sink.last) {
            targets.push_back(r.target);
            EXPECT_EQ(r.stride, 4u);
            EXPECT_EQ(r.usageFlags, uint32_t(strata::RenderBufferFlag::FORMATTED));
            EXPECT_EQ(r.viewFormats, std::vector<uint32_t>{uint32_t(strata::RenderFormat::R32_FLOAT)});
        }
        std::vector<StagedBuffer*> expected;
        // uploads is read as bits. The two lists are compared whole, so positions must be
        // requested before texture coordinates when both are due.
        if (c.uploads & 1) expected.push_back(&ring[1].drawBuffers[InterpolationSlots::PositionDeltas]);
        if (c.uploads & 2) expected.push_back(&ring[1].drawBuffers[InterpolationSlots::TexcoordDeltas]);
        EXPECT_EQ(targets, expected) << c.name;
    }
}

TEST_F(FrameMapTest, LookAtsOfLitTexgenDrawsPairThroughTheirFirstCorner) {
    for (uint32_t slot : {0u, 1u}) {
        Workload& w = begin(slot);
        WorkloadRing::addWorld(w, translated(0), 0, {{0, 0, 0}});
        w.drawData.rspLookAts.push_back({{1, 0, 0}, {0, 1, 0}});
        w.drawData.rspLookAts.push_back({{0, 0, slot == 0 ? 1.0f : 0.5f}, {0, 1, 0}});
        // Names look-at 1 in the bits above the lowest two, so the stored value is 5. The way here
        // runs from the call's first face index, 0, to vertex 0 and on to this entry.
        w.drawData.lookAtIndices[0] = (1 << 2) | 1;
        w.drawData.faceIndices = {0, 0, 0};
        WorkloadRing::addDraw(w, 1, 1).geometryMode = 0x00060000;
        match(slot);
    }
    const LookAtInterpolation& l = state(1).lookAtInterpolations[1];
    EXPECT_TRUE(l.valid);
    EXPECT_TRUE(ring.lookAtsChanged);
    EXPECT_EQ(l.deltaX, float4(0, 0, -0.5f, 0));
    // Look-at 0 is the same in both frames, but no draw leads to it, so it gets no pairing.
    EXPECT_FALSE(state(1).lookAtInterpolations[0].valid);
}

TEST_F(FrameMapTest, WorkloadWithoutPreviousFrameStaysInvalid) {
    begin(0);
    match(0);
    // The map counts as matched even with nothing to match against, and its records cover the
    // whole ring, so any slot is a valid index.
    EXPECT_TRUE(maps[current].matched);
    EXPECT_FALSE(state(0).valid);
    EXPECT_FALSE(ring.uploadsQueued);
    EXPECT_EQ(maps[current].workloadInterpolations.size(), WorkloadRingSize);
}

TEST(FrameMaps, PausedWorkloadKeepsMatchingAgainstTheSameFrame) {
    WorkloadRing ring;
    for (uint32_t slot = 0; slot < 3; ++slot) ring.begin(slot);
    FrameMaps maps;
    struct Step {
        uint32_t slot;
        bool paused;
        uint32_t currentIndex;
        uint32_t previousFirst;
    };
    // Slot 1 is held by the inspector after its first showing, then slot 2 arrives still paused.
    const Step steps[] = {{0, false, 1, UINT32_MAX}, {1, false, 0, 0}, {1, true, 0, 0}, {1, true, 0, 0}, {2, true, 1, 1}};
    // UINT32_MAX stands for an empty previous map. The first two steps swap the maps; showing slot
    // 1 again leaves them, so it goes on facing slot 0. Slot 2 swaps them although paused and then
    // faces slot 1.
    for (const Step& s : steps) {
        maps.begin(ring.span(), s.slot, s.paused);
        EXPECT_EQ(maps.currentIndex, s.currentIndex) << s.slot << s.paused;
        EXPECT_EQ(maps.current().workloadIndices, std::vector<uint32_t>{s.slot});
        const std::vector<uint32_t>& previous = maps.previous().workloadIndices;
        EXPECT_EQ(previous.empty() ? UINT32_MAX : previous[0], s.previousFirst);
    }
}

// The first three frames after a start, through the workload queue's pair of maps: the first has
// nothing to match, the second and the third pair their identified transforms with the frame before.
TEST(FrameMaps, IdentifiersPairFromTheSecondFrameAfterAStart) {
    WorkloadRing ring;
    FrameMaps maps;
    for (uint32_t frame = 0; frame < 3; ++frame) {
        Workload& w = ring.begin(frame);
        WorkloadRing::addProjection(w, 0);
        const uint32_t identified = WorkloadRing::addGroup(w, group(5));
        WorkloadRing::addWorld(w, translated(float(frame)), identified);
        // begin settles which map is current and which previous, so it must come before both are
        // asked for below.
        maps.begin(ring.span(), frame, false);
        maps.current().matchPrevious(nullptr, ring.span(), maps.previous(), ring.sink, ring.uploadsQueued,
                                     ring.tilesChanged, ring.lookAtsChanged);
        const WorkloadInterpolation& s = maps.current().workloadInterpolations[frame];
        ASSERT_EQ(s.valid, frame > 0) << frame;
        if (frame == 0) continue;
        EXPECT_EQ(s.previousWorkloadIndex, frame - 1);
        // World transform 0 is the workload's default one.
        ASSERT_EQ(s.worldInterpolations.size(), 2u);
        EXPECT_TRUE(s.worldInterpolations[1].matched) << frame;
        EXPECT_EQ(s.worldInterpolations[1].previousIndex, 1u) << frame;
    }
}

// The inspector holds a workload: every showing prepares it again, and it keeps one copy of the
// workload's lights and its pairing with the frame before.
TEST(FrameMaps, PausedWorkloadPreparedAgainKeepsItsLightsOnce) {
    WorkloadRing ring;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        Workload& w = ring.begin(slot);
        WorkloadRing::addProjection(w, 0);
        WorkloadRing::addWorld(w, translated(float(slot)), WorkloadRing::addGroup(w, group(5)));
        LightRecord light;
        light.attenuationRadius = 3.0f;
        w.presetLights.push_back(light);
    }
    FrameMaps maps;
    for (bool paused : {false, false, true, true}) {
        // The showings take slots 0, 1, 1, 1: the first finds an empty current map and picks 0,
        // the second finds it filled and picks 1, and the paused ones stay on 1.
        const uint32_t slot = paused ? 1 : (maps.current().workloadIndices.empty() ? 0 : 1);
        maps.begin(ring.span(), slot, paused);
        maps.current().matchPrevious(nullptr, ring.span(), maps.previous(), ring.sink, ring.uploadsQueued,
                                     ring.tilesChanged, ring.lookAtsChanged);
        const Projection& projection = ring[slot].fbPairs[0].projections[0];
        // Slot 1 is prepared three times; if each showing added its light again, the count would
        // reach 3.
        ASSERT_EQ(projection.lightRecordCount, 1u) << slot << paused;
        EXPECT_EQ(projection.lightRecords[0].attenuationRadius, 3.0f);
        if (slot == 0) continue;
        const WorkloadInterpolation& s = maps.current().workloadInterpolations[1];
        EXPECT_TRUE(s.valid) << paused;
        // This stays 0 on the paused showings too: the held workload must not become its own
        // previous frame.
        EXPECT_EQ(s.previousWorkloadIndex, 0u) << paused;
        EXPECT_TRUE(s.worldInterpolations[1].matched) << paused;
    }
}

// The fixture's begin adds the perspective projection at index 0, and the orthographic one follows
// at index 1. The light has to be in presetLights before prepare runs, which gives it to
// projection 0 and leaves projection 1 without; an orthographic group is formed all the same.
TEST_F(FrameMapTest, PrepareGivesEveryPerspectiveProjectionTheWorkloadLights) {
    Workload& w = begin(0);
    WorkloadRing::addProjection(w, 0, Projection::Orthographic);
    LightRecord light;
    light.attenuationRadius = 7.0f;
    w.presetLights.push_back(light);
    const uint32_t slot[1] = {0};
    maps[0].prepare(ring.span(), slot);
    EXPECT_EQ(w.fbPairs[0].projections[0].lightRecordCount, 1u);
    EXPECT_EQ(w.fbPairs[0].projections[0].lightRecords[0].attenuationRadius, 7.0f);
    EXPECT_EQ(w.fbPairs[0].projections[1].lightRecordCount, 0u);
    EXPECT_EQ(maps[0].orthographicGroups.size(), 1u);
}

} // namespace
