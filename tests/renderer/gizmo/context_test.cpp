/*
 * Drives the gizmo context through its public functions and reads the resulting fields of `ctx`.
 * The tests cover the state of a fresh context, identifier hashing, what beginFrame() derives from
 * the frame's inputs, frustum planes taken from a matrix, layers, the push and pop stacks, and
 * size conversions. Input fields have to be set before beginFrame(), which copies the usable
 * planes, normalises the camera direction and turns held keys into presses by comparing them with
 * the frame before. The death tests at the end cover popping a stack's bottom entry.
 */
#include "gizmo_fixture.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace Gizmo;
using gizmo_test::GizmoTest;

// An infinite offset marks a plane that does not clip; beginFrame() leaves such planes out.
constexpr float inf = std::numeric_limits<float>::infinity();

// FNV-1a over bytes taken as signed chars, as the library hashes them.
std::uint32_t referenceFnv(std::uint32_t seed, const void* data, std::size_t n) {
    auto bytes = static_cast<const signed char*>(data);
    std::uint32_t h = seed;
    for (std::size_t i = 0; i < n; ++i) {
        // Going through a signed type extends the sign: byte 0xe9 becomes 0xffffffe9 and so flips
        // the upper 24 bits of the hash as well. Bytes below 0x80 give the usual FNV-1a result.
        h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(bytes[i]));
        h *= 16777619u;
    }
    return h;
}

TEST_F(GizmoTest, FreshContextHoldsOneOfEverything) {
    EXPECT_EQ(ctx.knownLayers.size(), 1u);
    EXPECT_EQ(ctx.knownLayers[0], 0u);
    EXPECT_EQ(ctx.currentLayer, 0);
    // Each layer owns three primitive lists in each of the two list sets, one set for unsorted and
    // one for sorted drawing.
    EXPECT_EQ(ctx.primitiveLists[0].size(), 3u);
    EXPECT_EQ(ctx.primitiveLists[1].size(), 3u);
    EXPECT_EQ(ctx.layerLabels.size(), 1u);
    EXPECT_EQ(colorTop(), Rgba(0xffffffffu));
    EXPECT_EQ(alphaTop(), 1.0f);
    EXPECT_EQ(sizeTop(), 1.0f);
    EXPECT_FALSE(sortingTop());
    EXPECT_EQ(ctx.activeListSet, 0u);
    EXPECT_EQ(std::memcmp(matrixTop().m, Mat4(1.0f).m, sizeof(Mat4)), 0);
    // The bottom of the id stack is the FNV-1a offset basis, so a hash taken outside any pushed id
    // is a plain FNV-1a hash.
    EXPECT_EQ(idTop(), 0x811c9dc5u);
    // The largest finite float, so that any real depth compares as nearer.
    EXPECT_EQ(ctx.hoveredDepth, 3.4028235e38f);
    EXPECT_EQ(ctx.inputs.frustumPlanes[FrameInputs::Left].w, inf);
}

TEST_F(GizmoTest, HashIdIsSignedByteFnv1aSeededByIdStack) {
    // Published FNV-1a vectors for plain ASCII under the offset basis.
    EXPECT_EQ(hashId("a"), 0xe40c292cu);
    EXPECT_EQ(hashId("foobar"), 0xbf9cf968u);
    EXPECT_EQ(hashId(""), idTop());

    const char accented[] = "caf\xe9";
    // The length of 4 leaves out the terminating zero, which is not part of the hash.
    EXPECT_EQ(hashId(accented), referenceFnv(0x811c9dc5u, accented, 4));
    // The same loop with the byte widened as unsigned, 0x000000e9 in place of 0xffffffe9. The
    // results must differ, or the check above would prove nothing about the sign.
    std::uint32_t unsignedWidening = 0x811c9dc5u;
    for (unsigned char b : std::string(accented)) unsignedWidening = (unsignedWidening ^ b) * 16777619u;
    EXPECT_NE(hashId(accented), unsignedWidening);

    int object = 0;
    const void* pointer = &object;
    auto bits = reinterpret_cast<std::uintptr_t>(pointer);
    unsigned char little[8];
    // Takes the pointer's bytes lowest first by shifting, so the expected value does not depend on
    // how the host stores it.
    for (int i = 0; i < 8; ++i) little[i] = static_cast<unsigned char>(bits >> (8 * i));
    EXPECT_EQ(hashId(pointer), referenceFnv(0x811c9dc5u, little, 8));

    // -2 as a 32-bit integer is 0xfffffffe, written here with its lowest byte first.
    const unsigned char minusTwo[4] = {0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(hashId(std::int32_t(-2)), referenceFnv(0x811c9dc5u, minusTwo, 4));

    HashId outer = hashId("axisX");
    // The hash of the gizmo's name becomes the new top and seeds what follows, so the label
    // "axisX" gives different ids under A and B, and the first id again once both are popped.
    idPush(hashId("gizmo A"));
    HashId underA = hashId("axisX");
    EXPECT_EQ(underA, referenceFnv(idTop(), "axisX", 5));
    idPop();
    idPush(hashId("gizmo B"));
    EXPECT_NE(hashId("axisX"), underA);
    idPop();
    EXPECT_EQ(hashId("axisX"), outer);
}

// The position of each bit is the index of the key in `keysHeld`, which the loop in the test below
// relies on.
enum KeyBits : unsigned {
    Grab = 1u << 0,
    ToggleLocal = 1u << 1,
    PickRotation = 1u << 2,
    PickScale = 1u << 3,
    PickTranslation = 1u << 4,
};

TEST_F(GizmoTest, KeyPressesSwitchKindAndSpaceOnlyOnTheirFirstFrame) {
    struct Frame {
        unsigned held;
        GizmoKind kind;
        bool local;
        bool reset;
    };
    // The rows are consecutive frames, and each depends on the keys held in the one before. When
    // translation and rotation are pressed together, translation wins. Local space flips only on a
    // new press: on with the first, kept while held, off with the press after the release. In the
    // last row the toggle is still held, so only the kind changes.
    const Frame frames[] = {
        {PickRotation, GizmoKind::Rotation, false, true},
        {PickRotation, GizmoKind::Rotation, false, false},
        {PickRotation | Grab, GizmoKind::Rotation, false, false},
        {0, GizmoKind::Rotation, false, false},
        {PickTranslation | PickRotation, GizmoKind::Translation, false, true},
        {PickScale | ToggleLocal, GizmoKind::Scale, true, true},
        {PickScale | ToggleLocal, GizmoKind::Scale, true, false},
        {0, GizmoKind::Scale, true, false},
        {ToggleLocal, GizmoKind::Scale, false, true},
        {ToggleLocal | PickTranslation, GizmoKind::Translation, false, true},
    };
    int index = 0;
    for (const Frame& f : frames) {
        for (int k = 0; k < inputKeyCount; ++k) ctx.inputs.keysHeld[k] = (f.held >> k) & 1u;
        // Any non-zero id would do: it shows whether beginFrame() cleared the fields or left them,
        // and it is set again for each frame.
        ctx.draggedHandle = ctx.hoveredHandle = ctx.draggedGizmo = ctx.hoveredGizmo = 7;
        ctx.hoveredDepth = 2.0f;
        beginFrame();
        EXPECT_EQ(ctx.gizmoKind, f.kind) << "frame " << index;
        EXPECT_EQ(ctx.localSpace, f.local) << "frame " << index;
        HashId expectedId = f.reset ? 0 : 7;
        EXPECT_EQ(ctx.draggedHandle, expectedId) << "frame " << index;
        EXPECT_EQ(ctx.hoveredHandle, expectedId) << "frame " << index;
        EXPECT_EQ(ctx.draggedGizmo, expectedId) << "frame " << index;
        EXPECT_EQ(ctx.hoveredGizmo, expectedId) << "frame " << index;
        EXPECT_EQ(ctx.hoveredDepth, f.reset ? 3.4028235e38f : 2.0f) << "frame " << index;
        ++index;
    }
}

TEST_F(GizmoTest, BeginFrameCopiesOnlyFinitePlanes) {
    struct Case {
        bool orthographic;
        float offsets[6];  // near, far, top, right, bottom, left
        std::vector<float> kept;
    };
    // Kept planes are packed from the front in their original order: {1, -inf, 3, inf, 5, 6}
    // becomes 1, 3, 5, 6. An orthographic view also drops the near plane, even when it is finite.
    const Case cases[] = {
        {false, {inf, inf, inf, inf, inf, inf}, {}},
        {false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {true, {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6}},
        {false, {1, -inf, 3, inf, 5, 6}, {1, 3, 5, 6}},
        {true, {inf, 2, inf, inf, inf, -inf}, {2}},
    };
    for (const Case& c : cases) {
        ctx.inputs.orthographic = c.orthographic;
        for (int i = 0; i < 6; ++i) ctx.inputs.frustumPlanes[i] = {0, 1, 0, c.offsets[i]};
        beginFrame();
        ASSERT_EQ(ctx.clipPlaneCount, c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(ctx.clipPlanes[i].w, c.kept[i]);
    }
}

TEST_F(GizmoTest, BeginFrameNormalisesCameraForwardButLeavesZeroAlone) {
    beginFrame();
    // A zero vector has no direction, and dividing by its length would give NaN.
    EXPECT_EQ(ctx.inputs.cameraForward, (Vec3{0, 0, 0}));
    // The length is 5, so the result is 0.6 and -0.8.
    ctx.inputs.cameraForward = {0, 3, -4};
    beginFrame();
    EXPECT_FLOAT_EQ(ctx.inputs.cameraForward.y, 0.6f);
    EXPECT_FLOAT_EQ(ctx.inputs.cameraForward.z, -0.8f);
}

// Right-handed perspective looking down -z from the camera, then moved to the camera position.
Mat4 viewProjection(bool minusOneToOne, Vec3 camera, float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY / 2);
    // The arguments are given row by row. The last row makes w equal to -z, the distance in front
    // of the camera. At z = -n the first form gives a depth of -1 after the division and the
    // second gives 0; both give 1 at z = -f.
    Mat4 projection = minusOneToOne
                          ? Mat4(t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (n - f), 2 * f * n / (n - f), 0, 0, -1, 0)
                          : Mat4(t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, f / (n - f), f * n / (n - f), 0, 0, -1, 0);
    // Moving the world by -camera comes first, so the projection sees positions relative to the
    // camera.
    return projection * offsetMat4(-camera);
}

// Positive on the inner side of a plane; w is the plane's offset along its normal. This is a true
// distance only for a unit normal, which the test below checks first.
float planeDistance(Vec4 plane, Vec3 p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z - plane.w; }

TEST_F(GizmoTest, FrustumFromMatrixBoundsThePerspectiveVolume) {
    const Vec3 camera{3, -2, 5};
    const float fovY = 1.0f, aspect = 16.0f / 9.0f, n = 0.5f, f = 40.0f;
    for (bool minusOneToOne : {true, false}) {
        ctx.inputs.setFrustumFromMatrix(viewProjection(minusOneToOne, camera, fovY, aspect, n, f), minusOneToOne);
        for (const Vec4& plane : ctx.inputs.frustumPlanes)
            EXPECT_NEAR(length(Vec3{plane.x, plane.y, plane.z}), 1.0f, 1e-5f);
        // Half the height of the view at distance 1; multiplied by the depth, and by the aspect
        // for the width, it gives the edge of the volume.
        double half = std::tan(fovY / 2.0);
        // Points well inside pass every plane.
        for (float depth : {0.6f, 5.0f, 39.0f})
            for (float sx : {-0.9f, 0.0f, 0.9f})
                for (float sy : {-0.9f, 0.0f, 0.9f}) {
                    Vec3 p = camera + Vec3{float(sx * depth * half * aspect), float(sy * depth * half), -depth};
                    for (const Vec4& plane : ctx.inputs.frustumPlanes) EXPECT_GT(planeDistance(plane, p), 0.0f);
                }
        // Every corner of the volume lies on its near or far plane and two side planes.
        for (float depth : {n, f})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    // With sx and sy at -1 or 1 the point is a corner, so its distance to the
                    // three planes that meet there must be zero. The tolerance grows with the
                    // depth because the coordinates do.
                    Vec3 p = camera + Vec3{float(sx * depth * half * aspect), float(sy * depth * half), -depth};
                    const int planes[3] = {depth == n ? FrameInputs::Near : FrameInputs::Far,
                                           sx > 0 ? FrameInputs::Right : FrameInputs::Left,
                                           sy > 0 ? FrameInputs::Top : FrameInputs::Bottom};
                    for (int i : planes)
                        EXPECT_NEAR(planeDistance(ctx.inputs.frustumPlanes[i], p), 0.0f, 1e-4f * depth)
                            << "plane " << i << " depth " << depth << (minusOneToOne ? " -1..1" : " 0..1");
                }
    }
}

TEST_F(GizmoTest, LayersAreCreatedOnceAndPopReturnsToThePrevious) {
    // 42 becomes index 1 and 7 index 2. The second push of 42 finds index 1 again, so there are
    // three layers and 3 * 3 = 9 lists in each set.
    layerPush(42);
    layerPush(7);
    layerPush(42);
    EXPECT_EQ(ctx.knownLayers.size(), 3u);
    EXPECT_EQ(ctx.primitiveLists[0].size(), 9u);
    EXPECT_EQ(ctx.primitiveLists[1].size(), 9u);
    EXPECT_EQ(ctx.layerLabels.size(), 3u);
    EXPECT_EQ(ctx.currentLayer, 1);
    EXPECT_EQ(layerFind(7), 2);
    EXPECT_EQ(layerFind(99), -1);
    layerPop();
    // `currentLayer` is an index while layerTop() returns the id, so popping back to layer 7 gives
    // 2 here and 7 below.
    EXPECT_EQ(ctx.currentLayer, 2);
    EXPECT_EQ(layerTop(), 7u);
    layerPop();
    layerPop();
    EXPECT_EQ(ctx.currentLayer, 0);
}

TEST_F(GizmoTest, StacksPushCopiesAndSortingFollowsItsFlag) {
    colorPush(Rgba(0x11223344u));
    // A push without an argument duplicates the top, so the set that follows changes the copy and
    // the pop brings the first colour back.
    colorPush();
    colorSet(Rgba(0x55667788u));
    colorPop();
    EXPECT_EQ(colorTop(), Rgba(0x11223344u));
    sortingPush(true);
    // The active list set has to follow the sorting flag after a push, a set and a pop alike; a
    // missed update would send primitives to the wrong set.
    EXPECT_EQ(ctx.activeListSet, 1u);
    sortingPush();
    sortingSet(false);
    EXPECT_EQ(ctx.activeListSet, 0u);
    sortingPop();
    EXPECT_EQ(ctx.activeListSet, 1u);
    sortingPop();
    EXPECT_EQ(ctx.activeListSet, 0u);
    matrixPush(offsetMat4({1, 2, 3}));
    matrixPush();
    matrixSetIdentity();
    matrixPop();
    // The matrix is stored by columns, so element 13 is the y part of the translation.
    EXPECT_EQ(matrixTop().m[13], 2.0f);
}

TEST_F(GizmoTest, SizeConversionsUseDistanceOrOrthographicHeight) {
    ctx.inputs.viewportPixels = {1280, 720};
    ctx.inputs.cameraPosition = {1, 1, 1};
    Vec3 tenAway{1, 1, -9};
    // The point is 10 units from the camera, and 72 of 720 pixels is a tenth of the view: 10 * 72
    // / 720 = 1.
    EXPECT_FLOAT_EQ(worldSizeForPixels(tenAway, 72), 1.0f);
    EXPECT_FLOAT_EQ(pixelsForWorldSize(tenAway, 1.0f), 72.0f);
    ctx.inputs.orthographic = true;
    ctx.inputs.heightAtUnitDistance = 20;
    // In an orthographic view the distance plays no part: 20 * 72 / 720 = 2, and the next line
    // gets 72 pixels back at a different point.
    EXPECT_FLOAT_EQ(worldSizeForPixels(tenAway, 72), 2.0f);
    EXPECT_FLOAT_EQ(pixelsForWorldSize({100, 0, 0}, 2.0f), 72.0f);
}

}  // namespace

namespace {

using GizmoDeathTest = gizmo_test::GizmoTest;

// Each statement runs in a child process, so the abort leaves this context as it was for the next
// check. With NDEBUG defined, googletest just runs the statement and expects no death.
TEST_F(GizmoDeathTest, PoppingABottomEntryAssertsInDebugBuilds) {
    EXPECT_DEBUG_DEATH(Gizmo::colorPop(), "bottom entry");
    EXPECT_DEBUG_DEATH(Gizmo::matrixPop(), "bottom entry");
    EXPECT_DEBUG_DEATH(Gizmo::idPop(), "bottom entry");
}

}  // namespace
