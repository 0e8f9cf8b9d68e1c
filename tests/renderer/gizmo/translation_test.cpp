/*
 * Exercises the translation gizmo's arrows, plane squares and centre dot, from hovering through
 * dragging to release. Each frame aims the cursor at a world point or a pixel and runs
 * editPosition, which updates the position and the hot and dragged handles kept in ctx. That state
 * carries over between frames, so the order of calls matters: hover with the button up, press,
 * move while held, release. The tests cover snapping, competing handles, a turning camera, rays
 * that miss the drag plane, drawing and local axes.
 */
#include "pointer.hpp"

namespace {

using namespace Gizmo;
using gizmo_test::PointerTest;

class TranslationGizmo : public PointerTest {
protected:
    static constexpr HashId gizmo = 0x5eed;
    Vec3 position{0, 0, 0};
    bool local = false;

    // pickRotation is handed on to frameAt; the off-screen drag test uses it to end a drag while
    // the button is still down.
    bool frame(Vec3 aim, bool grab, bool pickRotation = false) {
        return frameAt(aim, grab, [&] { return editPosition(gizmo, position, local); }, pickRotation);
    }
    HashId id(const char* name) const { return handleId(gizmo, name); }
};

TEST_F(TranslationGizmo, HandleProtocolFromHoverToRelease) {
    camera.position = {3, 4, 10};
    const float h = gizmoHeight({0, 0, 0});
    const Vec3 onX{0.6f * h, 0, 0}, away{3 * h, 3 * h, 0};
    // One frame's input and the state expected after it. The handles are ids, with 0 meaning none.
    struct Step {
        Vec3 aim;
        bool grab;
        HashId hot, dragged;
        bool changed;
    };
    const HashId x = id("axisX");
    // The steps form one sequence, and each relies on the state left by the one before.
    const Step steps[] = {
        {away, true, 0, 0, false},
        {onX, true, 0, 0, false},  // arriving with Grab held never makes a handle hot
        {onX, false, x, 0, false},
        {onX, true, x, x, false},  // the press claims the drag
        {onX + Vec3{0.5f * h, 0, 0}, true, x, x, true},
        {away, true, x, x, true},  // the drag follows the cursor off the gizmo
        {away, false, x, 0, false},  // released away: still hot for this frame
        {away, false, 0, 0, false},
    };
    int index = 0;
    for (const Step& s : steps) {
        bool changed = frame(s.aim, s.grab);
        EXPECT_EQ(changed, s.changed) << "step " << index;
        EXPECT_EQ(ctx.hoveredHandle, s.hot) << "step " << index;
        EXPECT_EQ(ctx.draggedHandle, s.dragged) << "step " << index;
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_EQ(position.z, 0.0f);
        // At this step the cursor is half a gizmo length from the point it grabbed, so the
        // position must have moved by the same amount.
        if (index == 4) {
            EXPECT_NEAR(position.x, 0.5f * h, 1e-3f * h);
        }
        ++index;
    }
    // The next step dragged further along x, and the release must not undo that.
    EXPECT_GT(position.x, 0.5f * h);
}

TEST_F(TranslationGizmo, DragFollowsTheCursorOffScreenUntilAPickKeyReleasesIt) {
    camera.position = {3, 4, 10};
    const float h = gizmoHeight({0, 0, 0});
    const Vec3 onX{0.6f * h, 0, 0};
    frame(onX, false);
    frame(onX, true);
    ASSERT_EQ(ctx.draggedHandle, id("axisX"));
    // The pixel lies 500 beyond the right edge of the viewport: once a drag has begun, the cursor
    // need not stay inside.
    EXPECT_TRUE(frameAtPixel({camera.viewport.x + 500, 20}, true, [&] { return editPosition(gizmo, position, false); }));
    EXPECT_GT(position.x, 2 * h);
    EXPECT_EQ(position.y, 0.0f);
    Vec3 before = position;
    // The button is still held and the aim is back on the arrow, yet the pick key drops both
    // handles, and the position is left alone.
    EXPECT_FALSE(frame(onX, true, true));
    EXPECT_EQ(ctx.draggedHandle, 0u);
    EXPECT_EQ(ctx.hoveredHandle, 0u);
    EXPECT_EQ(position, before);
}

// Marker values that belong to no handle of this gizmo are placed in the shared state. An aim far
// outside the gizmo must leave them in place, or one gizmo could cancel the hover or drag of
// another.
TEST_F(TranslationGizmo, PreTestMissTouchesNothing) {
    camera.position = {3, 4, 10};
    const float h = gizmoHeight({0, 0, 0});
    for (bool grab : {false, true}) {
        ctx.hoveredHandle = 999;
        ctx.hoveredGizmo = 5;
        ctx.hoveredDepth = 1;
        ctx.draggedHandle = grab ? 777 : 0;
        EXPECT_FALSE(frame({4 * h, -3 * h, 0}, grab));
        EXPECT_EQ(ctx.hoveredHandle, 999u);
        EXPECT_EQ(ctx.draggedHandle, grab ? 777u : 0u);
        EXPECT_EQ(position, (Vec3{0, 0, 0}));
    }
}

TEST_F(TranslationGizmo, ArrowWinsOverSquareAndTheNearerDotWins) {
    camera.position = {3, 4, 10};
    ctx.handleThicknessPixels = 20;  // capsules wide enough to reach into the squares
    const float h = gizmoHeight({0, 0, 0});
    // The point lies inside the XY square and also within reach of the widened X arrow, so both
    // could claim it. The same aim runs twice, so the choice must hold once a handle is already
    // hot.
    for (int i = 0; i < 2; ++i) frame({0.5f * h, 0.3f * h, 0}, false);
    EXPECT_EQ(ctx.hoveredHandle, id("axisX"));

    ctx.handleThicknessPixels = 5;
    releaseHandles();
    // The far point is 6 units further along the view direction, so both centre dots lie under the
    // same cursor ray and only depth separates them.
    const Vec3 nearPoint{0, 0, 0}, farPoint = nearPoint + camera.forward() * 6.0f;
    for (bool nearFirst : {true, false}) {
        releaseHandles();
        Vec3 a = nearPoint, b = farPoint;
        frameAt(nearPoint, false, [&] {
            // The nearer gizmo has id 1 in both passes, and only the order of the calls changes.
            // The later call must replace a farther hit but not a nearer one.
            editPosition(nearFirst ? 1 : 2, nearFirst ? a : b, false);
            editPosition(nearFirst ? 2 : 1, nearFirst ? b : a, false);
            return 0;
        });
        EXPECT_EQ(ctx.hoveredHandle, handleId(1, "planeV")) << nearFirst;
    }
}

TEST_F(TranslationGizmo, AxisDragSnapsEveryComponentDown) {
    camera.position = {3, 4, 10};
    ctx.inputs.translationSnapStep = 0.5f;
    struct Case {
        Vec3 start;
        float dragX;
        Vec3 expected;
    };
    // The step is 0.5 and rounds down, also for components that the drag does not move: y goes
    // from 1.26 to 1.0 and z from -0.1 to -0.5. In the second case x lands on -0.5, not 0.
    const Case cases[] = {
        {{0, 1.26f, -0.1f}, 1.26f, {1.0f, 1.0f, -0.5f}},
        {{0, 0, 0}, -0.1f, {-0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        releaseHandles();
        position = c.start;
        // The gizmo's world size depends on where it stands, so the grab point is worked out anew
        // from each start.
        const float h = gizmoHeight(c.start);
        const Vec3 grabAt = c.start + Vec3{0.6f * h, 0, 0};
        frame(grabAt, false);
        frame(grabAt, true);
        ASSERT_EQ(ctx.draggedHandle, id("axisX"));
        EXPECT_TRUE(frame(grabAt + Vec3{c.dragX, 0, 0}, true));
        EXPECT_NEAR(position.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(position.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(position.z, c.expected.z, 1e-5f);
    }
}

TEST_F(TranslationGizmo, SquareDragSnapsWithinItsPlane) {
    ctx.inputs.translationSnapStep = 1;
    struct Case {
        Vec3 target;
        Vec3 expected;
    };
    // The step is 1, and a square rounds towards zero where an arrow rounds down: -0.5 gives 0 and
    // -2.2 gives -2. In the second case x does not move, and 2.7 is expected to stay unsnapped.
    const Case cases[] = {{{-0.5f, 2.7f, 0}, {0, 2, 0}}, {{0, 2.7f, 0}, {0, 2.7f, 0}}, {{1.5f, -2.2f, 0}, {1, -2, 0}}};
    for (const Case& c : cases) {
        releaseHandles();
        position = {0, 0, 0};
        const float h = gizmoHeight(position);
        const Vec3 centre{h / 2, h / 2, 0};
        frame(centre, false);
        ASSERT_EQ(ctx.hoveredHandle, id("planeXY"));
        frame(centre, true);
        // The cursor goes to the target plus the point it grabbed, because a drag keeps the offset
        // between the two.
        EXPECT_TRUE(frame(c.target + centre, true));
        EXPECT_NEAR(position.x, c.expected.x, 1e-4f) << c.target.x;
        EXPECT_NEAR(position.y, c.expected.y, 1e-4f) << c.target.y;
        EXPECT_EQ(position.z, 0.0f);
    }
}

TEST_F(TranslationGizmo, ViewPlaneDragKeepsItsPlaneWhenTheCameraTurns) {
    frame({0, 0, 0}, false);
    ASSERT_EQ(ctx.hoveredHandle, id("planeV"));
    frame({0, 0, 0}, true);
    // The press fixed the drag plane as z = 0, facing the first camera. A plane that turned with
    // the camera would be met elsewhere by this ray, and z would leave 0.
    camera.position = {10, 0, 10};
    EXPECT_TRUE(frame({1, 1, 0}, true));
    EXPECT_NEAR(position.x, 1, 1e-4f);
    EXPECT_NEAR(position.y, 1, 1e-4f);
    EXPECT_NEAR(position.z, 0, 1e-4f);
}

TEST_F(TranslationGizmo, HandlesTurnTowardsAViewerOnTheNegativeSide) {
    camera.position = {-10, 3, 4};
    const float h = gizmoHeight({0, 0, 0});
    struct Case {
        Vec3 aim;
        const char* handle;
    };
    // The viewer is at negative x but positive y and z. Handles with an x part are therefore
    // expected on the negative side, while the Y arrow and the YZ square stay on the positive one.
    const Case cases[] = {
        {{-0.6f * h, 0, 0}, "axisX"},
        {{-h / 2, h / 2, 0}, "planeXY"},
        {{-h / 2, 0, h / 2}, "planeXZ"},
        {{0, h / 2, h / 2}, "planeYZ"},
        {{0, 0.6f * h, 0}, "axisY"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) frame(c.aim, false);
        EXPECT_EQ(ctx.hoveredHandle, id(c.handle)) << c.handle;
    }
    ctx.inputs.flipAxesToViewer = false;
    camera.apply(ctx.inputs, {0, 0});
    for (int i = 0; i < 3; ++i) frameAt({-0.6f * h, 0, 0}, false, [&] {
        // Cleared again inside the callback, as frameAt sets up the inputs for its frame before
        // running it.
        ctx.inputs.flipAxesToViewer = false;
        return editPosition(gizmo, position, false);
    });
    // Without the flip, the X arrow lies on the positive side, so the point that hit it before now
    // misses.
    EXPECT_NE(ctx.hoveredHandle, id("axisX"));
}

TEST_F(TranslationGizmo, MissedPlaneFrameLeavesPositionAndDragResumes) {
    const float h = gizmoHeight({0, 0, 0});
    const Vec3 centre{h / 2, h / 2, 0};
    frame(centre, false);
    frame(centre, true);
    ASSERT_EQ(ctx.draggedHandle, id("planeXY"));
    // Kept so that the drag can resume from the view in which it started.
    const gizmo_test::Camera towardsPlane = camera;
    camera.target = {0, 0, 20};  // looking away: every ray misses the plane z = 0
    EXPECT_FALSE(frame({1, 1, 30}, true));
    EXPECT_EQ(position, (Vec3{0, 0, 0}));
    EXPECT_EQ(ctx.draggedHandle, id("planeXY"));
    // The release is not noticed either: while the ray misses the plane, the handle stays dragged,
    // and the button state takes effect in a later frame.
    EXPECT_FALSE(frame({1, 1, 30}, false));
    EXPECT_EQ(ctx.draggedHandle, id("planeXY")) << "the release waits for a frame that meets the plane";
    camera = towardsPlane;
    EXPECT_TRUE(frame(centre + Vec3{1, 0, 0}, true));
    // The move is measured from the original grab point, so the missed frames leave no jump
    // behind.
    EXPECT_NEAR(position.x, 1, 1e-4f);
    EXPECT_FALSE(frame(centre, false));
    EXPECT_EQ(ctx.draggedHandle, 0u);
}

TEST_F(TranslationGizmo, DrawsSquaresDotAndArrowsWithHighlights) {
    camera.position = {3, 4, 10};
    const float h = gizmoHeight({0, 0, 0});
    frame({5 * h, 5 * h, 0}, false);
    EXPECT_EQ(countPrimitives(ListKind::Triangles), 6u);
    // Three square outlines of four lines each, and three arrows of two lines each, shaft and
    // head. The filled squares above are two triangles each.
    EXPECT_EQ(countPrimitives(ListKind::Lines), 3u * 4 + 3u * 2);
    EXPECT_EQ(countPrimitives(ListKind::Points), 1u);
    for (int i = 0; i < 2; ++i) frame({h / 2, h / 2, 0}, false);
    ASSERT_EQ(ctx.hoveredHandle, id("planeXY"));
    // The arrows of a hot square's two axes turn gold, the third keeps its colour.
    int goldOnAxis[3] = {0, 0, 0}, onAxis[3] = {0, 0, 0};
    for (const Vertex& v : listed(1, ListKind::Lines)) {
        const float c[3] = {v.x, v.y, v.z};
        for (int axis = 0; axis < 3; ++axis) {
            // Keeps vertices on the positive half of exactly one axis, which drops the centre and
            // the square corners that lie off the axes.
            if (c[axis] <= 0 || c[(axis + 1) % 3] != 0 || c[(axis + 2) % 3] != 0) continue;
            ++onAxis[axis];
            goldOnAxis[axis] += (v.color.value >> 8) == 0xffd700u;
        }
    }
    // Two lines of two vertices each make up one arrow.
    EXPECT_EQ(onAxis[0], 4);
    EXPECT_EQ(goldOnAxis[0], 4);
    EXPECT_EQ(goldOnAxis[1], 4);
    EXPECT_EQ(goldOnAxis[2], 0);

    // Seen from the Z axis, the Z arrow points at the eye: it fades out completely.
    camera.position = {0, 0, 10};
    frame({5 * h, 5 * h, 0}, false);
    int hiddenZ = 0;
    for (const Vertex& v : listed(1, ListKind::Lines))
        if (v.x == 0 && v.y == 0 && v.z > 0) hiddenZ += v.color.alpha() == 0 ? 1 : -100;
    // A vertex that is not fully transparent subtracts 100, so 4 means that the whole Z arrow is
    // invisible though still listed.
    EXPECT_EQ(hiddenZ, 4);
}

TEST_F(TranslationGizmo, LocalModeUsesTheObjectsUnscaledAxes) {
    local = true;
    camera.position = {3, 4, 10};
    // A quarter turn about y takes x to -z. The scale of 3 must change neither the size of the
    // handles nor the distance dragged.
    Mat4 object(Vec3{}, axisAngleMat3({0, 1, 0}, 3.14159265f / 2), Vec3{3, 3, 3});
    const float h = gizmoHeight({0, 0, 0});
    // The object's X axis points along world -z.
    const Vec3 onLocalX{0, 0, -0.6f * h};
    auto run = [&] {
        matrixPush(object);
        bool changed = editPosition(gizmo, position, true);
        matrixPop();
        return changed;
    };
    // Now the viewer is on the side that the object's X axis points to, so its arrow is not
    // flipped. The mirrored position is equally far from the origin, so h still fits.
    camera.position = {3, 4, -10};
    frameAt(onLocalX, false, run);
    EXPECT_EQ(ctx.hoveredHandle, id("axisX"));
    frameAt(onLocalX, true, run);
    EXPECT_TRUE(frameAt(onLocalX + Vec3{0, 0, -1}, true, run));
    // One world unit of cursor travel moves the position by one unit, neither multiplied nor
    // divided by the object's scale.
    EXPECT_NEAR(position.z, -1, 1e-4f);
    EXPECT_NEAR(position.x, 0, 1e-4f);
    // One entry is left on each stack, so what the gizmo and the callback pushed has been popped
    // again.
    EXPECT_EQ(ctx.transforms.size(), 1u);
    EXPECT_EQ(ctx.idSeeds.size(), 1u);
    EXPECT_EQ(ctx.sortFlags.size(), 1u);
}

}  // namespace
