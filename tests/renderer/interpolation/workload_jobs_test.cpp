/*
 * Runs the CPU jobs that blend world matrices, tiles, cameras and look-at vectors between two
 * matched frames, and checks the upload requests that follow. Each test fills two ring slots
 * through twoFrames, runs a job on the second with chosen weights and reads the resulting lists
 * from that slot's draw data. The upload calls only describe ranges of those lists, so a job has
 * to run before its upload. A context without a previous frame map stands for interpolation being
 * off.
 */
#include "tessera/interpolation/workload_jobs.hpp"

#include "workload_ring.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tessera_test;

constexpr uint32_t Automatic = 0xFFFFFFFFu;

// With a tolerance of 0 this demands equal elements, which the product check of the camera test
// uses.
void expectNear(const float4x4& a, const float4x4& b, float tolerance, const std::string& what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], tolerance) << what << " element " << i;
}

// The x and y scales are in the ratio 3 to 4, as for a 4:3 picture. The -1 at the end of row 2
// makes w the negated depth, and x depends on row 0 alone, so widening shows up there.
float4x4 perspective() {
    float4x4 p{};
    p[0] = {1.2f, 0, 0, 0};
    p[1] = {0, 1.6f, 0, 0};
    p[2] = {0, 0, -1.01f, -1.0f};
    p[3] = {0, 0, -2.0f, 0};
    return p;
}

// The two maps take turns: one receives the match being made while the other holds the previous
// frame's. A single job slot serves every job, and each upload call replaces the requests of the
// one before.
class WorkloadJobTest : public ::testing::Test {
protected:
    // Two game frames in slots 0 and 1, matched; `fill` adds the frame's contents.
    template <typename Fill>
    void twoFrames(Fill fill) {
        for (uint32_t slot : {0u, 1u}) {
            Workload& w = ring.begin(slot);
            fill(w, slot);
            // Flipped before matching, so maps[current] is the map being written and the other one
            // its predecessor. Two frames flip it twice: the call ends on the index it began with,
            // and maps[current] describes slot 1. Tests may therefore call this repeatedly.
            current ^= 1;
            ring.match(maps[current], maps[current ^ 1], slot);
        }
    }

    WorkloadJobContext context(float cur, float prev = 0.0f, bool interpolate = true) {
        WorkloadJobContext c;
        c.workloads = ring.span();
        c.frameMap = &maps[current];
        // Only the previous map is withheld when interpolation is off; the current frame's map
        // stays in place.
        c.previousFrameMap = interpolate ? &maps[current ^ 1] : nullptr;
        c.curFrameWeight = cur;
        c.prevFrameWeight = prev;
        return c;
    }

    WorkloadRing ring;
    std::array<FrameMap, 2> maps;
    uint32_t current = 0;
    WorkloadJobSlot slot;
};

TEST_F(WorkloadJobTest, WorldJobBlendsMatchedTransformsAndUploadsThem) {
    // Points are row vectors, so the scale applies first and the translation keeps its full
    // length. The x offset runs from 0 to 30: 15 at weight 0.5 and 7.5 at the previous weight of
    // 0.25.
    const float4x4 before = mul(scaleMatrix(2.0f), translated(0, 4, 0));
    const float4x4 after = mul(scaleMatrix(2.0f), translated(30, 4, 0));
    twoFrames([&](Workload& w, uint32_t s) {
        WorkloadRing::addProjection(w, 0);
        TransformGroup moving = group(3);
        moving.posMode = 1;
        WorkloadRing::addWorld(w, s == 0 ? before : after, WorkloadRing::addGroup(w, moving));
        // Moves from 1 to 9 under identifier 0, so a blend made by mistake would show up as a
        // value in between.
        WorkloadRing::addWorld(w, translated(s == 0 ? 1.0f : 9.0f), WorkloadRing::addGroup(w, group(0)));
        buildTransformIdMap(w);
    });
    const DrawData& d = ring[1].drawData;
    for (float cur : {1.0f, 0.5f}) {
        runWorldJob(slot, context(cur, 0.25f));
        // The two transforms added above follow one that is already in the list, which is why they
        // are at indices 1 and 2.
        ASSERT_EQ(d.worldMats.size(), 3u);
        expectNear(d.worldMats[1], lerpMatrix(before, after, cur), 1e-4f, "blended at " + std::to_string(cur));
        expectNear(d.prevWorldMats[1], lerpMatrix(before, after, 0.25f), 1e-4f, "blended at 0.25");
        // Identifier 0 never blends: both ends are the current matrix.
        EXPECT_EQ(d.worldMats[2], d.worldTransforms[2]);
        EXPECT_EQ(d.prevWorldMats[2], d.worldTransforms[2]);
        // The transpose of the inverse transpose is the inverse, so the product has to be the
        // identity. This checks the normal matrices against the blended matrices, not the game's.
        for (size_t i = 0; i < 3; ++i)
            expectNear(mul(d.worldMats[i], transpose(d.invTWorldMats[i])), float4x4::identity(), 1e-5f, "inverse transpose");
    }
    uploadWorldMatrices(slot, context(1.0f));
    ASSERT_EQ(slot.requests.size(), 3u);
    const StagedBuffer* targets[] = {&ring[1].drawBuffers[InterpolationSlots::WorldMats],
                                     &ring[1].drawBuffers[InterpolationSlots::PrevWorldMats],
                                     &ring[1].drawBuffers[InterpolationSlots::InvTWorldMats]};
    const void* data[] = {d.worldMats.data(), d.prevWorldMats.data(), d.invTWorldMats.data()};
    // The requests come in a fixed order: current, previous, inverse transpose. Each points
    // straight at its list, so the lists must stay unchanged until the upload is done. The stride
    // of 64 is sixteen floats.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slot.requests[i].target, targets[i]);
        EXPECT_EQ(slot.requests[i].data, data[i]);
        EXPECT_EQ(slot.requests[i].end, 3u);
        EXPECT_EQ(slot.requests[i].stride, 64u);
        EXPECT_EQ(slot.requests[i].usageFlags, uint32_t(strata::RenderBufferFlag::UNORDERED_ACCESS));
    }

    // Without interpolation the GPU gets the game's own matrices for both ends.
    runWorldJob(slot, context(1.0f, 0.0f, false));
    // The blended lists are emptied, but normals still need their inverse transposes, so that list
    // is built all the same.
    EXPECT_TRUE(d.worldMats.empty() && d.prevWorldMats.empty());
    EXPECT_EQ(d.invTWorldMats.size(), 3u);
    uploadWorldMatrices(slot, context(1.0f, 0.0f, false));
    EXPECT_EQ(slot.requests[0].data, d.worldTransforms.data());
    EXPECT_EQ(slot.requests[1].data, d.worldTransforms.data());
}

TEST_F(WorkloadJobTest, TileJobBlendsValidTilesAndCopiesTheRest) {
    twoFrames([&](Workload& w, uint32_t s) {
        WorkloadRing::addProjection(w, 0);
        RDPTile scrolled;
        scrolled.masks = 32;
        scrolled.uls = s == 0 ? 8 : 12;
        scrolled.palette = 3;
        // Differs in format from the drawn tile and is named by no draw, so it has no partner and
        // must come out byte for byte.
        RDPTile other = scrolled;
        other.fmt = 2;
        WorkloadRing::addDraw(w, 0, 0, WorkloadRing::addTile(w, scrolled), 1);
        // Unpaired: no draw call names it.
        WorkloadRing::addTile(w, other);
    });
    const DrawData& d = ring[1].drawData;
    runTileJob(slot, context(0.5f));
    ASSERT_EQ(d.interpolatedRdpTiles.size(), 2u);
    // First match: the scroll step is learned, the coordinates stay at the current frame's.
    EXPECT_EQ(d.interpolatedRdpTiles[0].uls, 12.0f);
    EXPECT_EQ(d.interpolatedRdpTiles[0].palette, 3);
    EXPECT_EQ(std::memcmp(&d.interpolatedRdpTiles[1], &d.rdpTiles[1], sizeof(RDPTile)), 0);
    // Invalidate the pairing: an exact copy.
    maps[current].workloadInterpolations[1].tileInterpolations[0].valid = false;
    // The previous coordinates are filled in while the pairing is still invalid. The copy that
    // follows thus shows that the flag alone decides, even with usable coordinates there.
    maps[current].workloadInterpolations[1].tileInterpolations[0].previousCoordinates = {8, 0, 0, 0};
    runTileJob(slot, context(0.5f));
    EXPECT_EQ(std::memcmp(d.interpolatedRdpTiles.data(), d.rdpTiles.data(), 2 * sizeof(RDPTile)), 0);
    maps[current].workloadInterpolations[1].tileInterpolations[0].valid = true;
    runTileJob(slot, context(0.25f));
    // From 8 towards 12 at weight 0.25 gives 8 + 4 * 0.25 = 9.
    EXPECT_EQ(d.interpolatedRdpTiles[0].uls, 9.0f);
    uploadTiles(slot, context(0.25f));
    ASSERT_EQ(slot.requests.size(), 1u);
    EXPECT_EQ(slot.requests[0].target, &ring[1].drawBuffers[InterpolationSlots::RDPTiles]);
    EXPECT_EQ(slot.requests[0].end, 2u);
    // With interpolation off there are no blended tiles to send, and the request of the call
    // before must not linger.
    uploadTiles(slot, context(0.25f, 0.0f, false));
    EXPECT_TRUE(slot.requests.empty());
}

TEST_F(WorkloadJobTest, ProjectionWidensByAspectMode) {
    struct Case {
        const char* name;
        uint8_t aspectMode;
        FixedRect scissor;
        int16_t origin;
        bool widened;
    };
    // Written as pixels times 4, the fixed-point form that scissor rectangles use.
    const FixedRect whole = FixedRect::fromCoordinates(0, 0, 4 * 320, 4 * 240);
    const FixedRect narrow = FixedRect::fromCoordinates(0, 0, 4 * 200, 4 * 100);
    // Automatic mode widens only when the scissor spans the full width and the origin is 0x800;
    // the second and third cases break one condition each. Modes 1 and 2 decide without regard to
    // either.
    const Case cases[] = {
        {"automatic, full width", 0, whole, 0x800, true},
        {"automatic, with an origin", 0, whole, 0x200, false},
        {"automatic, narrower than the drawn area", 0, narrow, 0x800, false},
        {"never", 1, whole, 0x800, false},
        {"always, even narrow", 2, narrow, 0x200, true},
    };
    for (const Case& c : cases) {
        twoFrames([&](Workload& w, uint32_t) {
            TransformGroup g = group(Automatic);
            g.aspect = c.aspectMode;
            const uint32_t view = WorkloadRing::addView(w, float4x4::identity(), perspective(), WorkloadRing::addGroup(w, g));
            w.drawData.viewportOrigins[view] = c.origin;
            WorkloadRing::addProjection(w, view);
            WorkloadRing::addDraw(w, 0, 0).scissor = c.scissor;
            // The draw's scissor is changed after it was added, so the union kept by its
            // projection has to be set to match.
            w.fbPairs[0].projections[0].scissorUnion = c.scissor;
        });
        // Without a previous map nothing is blended, so any difference from the game's projection
        // comes from widening. Both weights then give the same matrix.
        WorkloadJobContext ctx = context(1.0f, 0.5f, false);
        ctx.aspectRatioScale = 4.0f / 3.0f;
        ASSERT_TRUE(needsViewProjectionJob(ctx));
        runViewProjectionJob(slot, ctx);
        const DrawData& d = ring[1].drawData;
        float4x4 expected = perspective();
        // A target 4/3 as wide needs x shrunk by 3/4 to keep shapes. With row vectors that scales
        // the x element of every row; here 1.2 becomes 0.9.
        if (c.widened)
            for (int r = 0; r < 4; ++r) expected[r].x *= 0.75f;
        EXPECT_EQ(d.interpolatedProjTransforms[1], expected) << c.name;
        EXPECT_EQ(d.prevProjTransforms[1], expected) << c.name;
        EXPECT_EQ(d.interpolatedViewProjTransforms[1], mul(float4x4::identity(), expected)) << c.name;
        // The default camera, which no projection reaches, keeps its copy.
        EXPECT_EQ(d.interpolatedProjTransforms[0], d.projTransforms[0]) << c.name;
    }
}

TEST_F(WorkloadJobTest, MatchedCameraBlendsAndFreeCameraReplacesItsGroup) {
    const float4x4 viewBefore = translated(0, 0, -100), viewAfter = translated(20, 0, -100);
    float4x4 projectionBefore = perspective();
    // Only the x scale changes between the frames, from 1.0 to 1.2, so at weight 0.5 it is 1.1.
    projectionBefore[0].x = 1.0f;
    twoFrames([&](Workload& w, uint32_t s) {
        const uint32_t view = WorkloadRing::addView(w, s == 0 ? viewBefore : viewAfter, s == 0 ? projectionBefore : perspective());
        WorkloadRing::addProjection(w, view);
        WorkloadRing::addDraw(w, 0, 0);
    });
    const DrawData& d = ring[1].drawData;
    for (float cur : {0.5f, 1.0f}) {
        runViewProjectionJob(slot, context(cur, 0.25f));
        expectNear(d.interpolatedViewTransforms[1], lerpMatrix(viewBefore, viewAfter, cur), 1e-5f, "view");
        expectNear(d.prevViewTransforms[1], lerpMatrix(viewBefore, viewAfter, 0.25f), 1e-5f, "previous view");
        expectNear(d.interpolatedProjTransforms[1], lerpMatrix(projectionBefore, perspective(), cur), 1e-6f, "projection");
        // The product is formed from the blended view and projection. Blending the two frames'
        // products instead would give another matrix whenever both factors change.
        expectNear(d.interpolatedViewProjTransforms[1], mul(d.interpolatedViewTransforms[1], d.interpolatedProjTransforms[1]),
                   0.0f, "product");
    }
    Workload& w = ring[1];
    w.cameraOverride.enabled = 1;
    // The override replaces the cameras of one group, and the view added above belongs to group 0.
    // Once the index is set to 1 below, the game's own view comes back.
    w.cameraOverride.groupIndex = 0;
    w.cameraOverride.view = translated(0, 50, 0);
    w.cameraOverride.projection = scaleMatrix(3.0f);
    // The free camera alone is reason enough to run the job, even with no previous map.
    EXPECT_TRUE(needsViewProjectionJob(context(1.0f, 0.0f, false)));
    runViewProjectionJob(slot, context(0.5f, 0.25f));
    // The free camera is never blended.
    EXPECT_EQ(d.interpolatedViewTransforms[1], w.cameraOverride.view);
    EXPECT_EQ(d.prevViewTransforms[1], w.cameraOverride.view);
    EXPECT_EQ(d.interpolatedProjTransforms[1], w.cameraOverride.projection);
    w.cameraOverride.groupIndex = 1;
    runViewProjectionJob(slot, context(1.0f, 0.25f, false));
    EXPECT_EQ(d.interpolatedViewTransforms[1], viewAfter);
    uploadViewProjections(slot, context(1.0f));
    ASSERT_EQ(slot.requests.size(), 1u);
    EXPECT_EQ(slot.requests[0].target, &w.drawBuffers[InterpolationSlots::ViewProjTransforms]);
    EXPECT_EQ(slot.requests[0].data, d.interpolatedViewProjTransforms.data());
    // The whole list is sent, including the default camera at index 0.
    EXPECT_EQ(slot.requests[0].end, d.viewProjTransforms.size());
}

// The job is needed for a widened target, for a matched previous frame, or for a free camera at
// weight 1. With the free camera at weight 0.5 and an unmatched previous frame it is skipped.
TEST_F(WorkloadJobTest, ViewProjectionJobRunsOnlyWhenSomethingNeedsIt) {
    twoFrames([&](Workload& w, uint32_t) { WorkloadRing::addProjection(w, 0); });
    struct Case {
        const char* name;
        float aspect;
        bool previousMatched;
        float cur;
        bool freeCamera;
        bool needed;
    };
    const Case cases[] = {
        {"nothing", 1.0f, false, 1.0f, false, false},   {"widened target", 4.0f / 3.0f, false, 1.0f, false, true},
        {"matched previous", 1.0f, true, 0.5f, false, true}, {"free camera", 1.0f, false, 1.0f, true, true},
        {"free camera between frames", 1.0f, false, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        WorkloadJobContext ctx = context(c.cur, 0.0f, true);
        // twoFrames leaves its own result in this flag, so each case sets it by hand. The map is
        // passed in every case, which shows that its presence is not enough.
        maps[current ^ 1].matched = c.previousMatched;
        ctx.aspectRatioScale = c.aspect;
        ring[1].cameraOverride.enabled = c.freeCamera;
        EXPECT_EQ(needsViewProjectionJob(ctx), c.needed) << c.name;
    }
}

TEST_F(WorkloadJobTest, LookAtsBlendBackFromTheCurrentFrame) {
    twoFrames([&](Workload& w, uint32_t s) {
        WorkloadRing::addProjection(w, 0);
        WorkloadRing::addWorld(w, translated(0), 0, {{0, 0, 0}});
        // The x axis is 1 in the first frame and 0 in the second, so the blended value is 1 - cur
        // and a blend in the wrong direction is easy to tell. The y axis stays the same.
        w.drawData.rspLookAts.push_back({{s == 0 ? 1.0f : 0.0f, 0, 0}, {0, 1, 0}});
        w.drawData.lookAtIndices[0] = 1;
        w.drawData.faceIndices = {0, 0, 0};
        WorkloadRing::addDraw(w, 1, 1).geometryMode = 0x00060000;
    });
    const DrawData& d = ring[1].drawData;
    for (float cur : {0.0f, 1.0f}) {
        runLookAtJob(slot, context(cur));
        ASSERT_EQ(d.interpolatedLookAts.size(), 1u);
        EXPECT_EQ(d.interpolatedLookAts[0].x, (float3{1.0f - cur, 0, 0})) << cur;
        EXPECT_EQ(d.interpolatedLookAts[0].y, (float3{0, 1, 0})) << cur;
    }
    uploadLookAts(slot, context(1.0f));
    ASSERT_EQ(slot.requests.size(), 1u);
    EXPECT_EQ(slot.requests[0].target, &ring[1].drawBuffers[InterpolationSlots::LookAts]);
    // One look-at is two float3 vectors, 24 bytes with no padding between them.
    EXPECT_EQ(slot.requests[0].stride, 24u);
    // Without a previous map the job leaves the list alone and uploads nothing.
    runLookAtJob(slot, context(0.0f, 0.0f, false));
    // The last blend ran at weight 1 and left x at 0. Had this run at weight 0 still blended, x
    // would now be 1.
    EXPECT_EQ(d.interpolatedLookAts[0].x, (float3{0, 0, 0}));
    uploadLookAts(slot, context(0.0f, 0.0f, false));
    EXPECT_TRUE(slot.requests.empty());
}

} // namespace
