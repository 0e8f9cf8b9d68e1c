/*
 * Drags the axis and uniform scale handles and checks the scale vector, its lower limits and the
 * highlight drawing. frame() runs editScale for one cursor aim, and grab() uses it twice, to hover
 * a handle and then to press it. Held frames after that derive the scale from its value at the
 * press, so the expected numbers are factors of the starting {2, 3, 4}.
 */
#include "pointer.hpp"

namespace {

using namespace Gizmo;
using gizmo_test::PointerTest;

class ScaleGizmo : public PointerTest {
protected:
    static constexpr HashId gizmo = 0x5ca1e;
    Vec3 scale{2, 3, 4};

    bool frame(Vec3 aim, bool grab) {
        return frameAt(aim, grab, [&] { return editScale(gizmo, scale); });
    }
    HashId id(const char* name) const { return handleId(gizmo, name); }
    void grab(Vec3 at, const char* handle) {
        frame(at, false);
        ASSERT_EQ(ctx.hoveredHandle, id(handle));
        frame(at, true);
        ASSERT_EQ(ctx.draggedHandle, id(handle));
    }
};

TEST_F(ScaleGizmo, AxisDragScalesOneComponentWithSnapAndFloor) {
    camera.position = {3, 4, 10};
    ctx.inputs.scaleSnapStep = 0.25f;
    const float h = gizmoHeight({0, 0, 0});
    struct Case {
        float to;  // in gizmo lengths along x
        float x;
    };
    // From the grab at 0.6, moving 0.3 of a length outwards gives 2 * 1.25 = 2.5, and 0.3 inwards
    // gives 2 * 0.75 = 1.5; flooring -0.3 to a step would have given -0.5 and x = 1. The far
    // negative drag stops at 0.001 of the start: 0.002.
    for (Case c : {Case{0.9f, 2.5f}, Case{0.3f, 1.5f}, Case{-100.0f, 0.002f}}) {
        releaseHandles();
        scale = {2, 3, 4};
        grab({0.6f * h, 0, 0}, "axisX");
        EXPECT_TRUE(frame({c.to * h, 0, 0}, true));
        EXPECT_NEAR(scale.x, c.x, 1e-5f) << c.to;
        EXPECT_EQ(scale.y, 3.0f);
        EXPECT_EQ(scale.z, 4.0f);
    }
}

TEST_F(ScaleGizmo, UniformDragScalesAllAndNeverBelowItsFloor) {
    // Seen along an axis that axis' handle would cover the dot: look from aside.
    camera.position = {3, 4, 10};
    const float h = gizmoHeight({0, 0, 0}), w = h * 5 / 64;
    // Up and left on screen, clear of the axis handles.
    const Vec3 side = normalize(camera.trueUp() - camera.right());
    grab(side * (2 * w), "uniform");
    // The press was 10/64 of a gizmo length from the centre, yet ending one full length out gives
    // the factor 2, so x goes from 2 to 4.
    EXPECT_TRUE(frame(side * h, true));
    EXPECT_NEAR(scale.x, 4.0f, 1e-4f);
    EXPECT_NEAR(scale.z / scale.x, 2.0f, 1e-5f);
    EXPECT_TRUE(frame(side * (-100 * h), true));
    // The factor stops at 0.0001, which keeps the scale positive and its proportions intact: 2
    // becomes 2e-4 and 3 becomes 3e-4.
    EXPECT_FLOAT_EQ(scale.x, 2e-4f);
    EXPECT_FLOAT_EQ(scale.y, 3e-4f);
}

TEST_F(ScaleGizmo, UniformDragWithARayAlongItsPlaneKeepsTheScale) {
    camera.orthographic = true;
    camera.position = {3, 4, 10};
    grab({0, 0, 0}, "uniform");
    // An orthographic camera whose position lies beside the gizmo: the plane through the centre
    // facing that position contains the view direction, so no cursor ray meets it.
    bool changed = frameAt({0.5f, 0, 0}, true, [&] {
        // (4, -3, 0) is perpendicular to (3, 4, 10), as 12 - 12 + 0 = 0. It is set inside the
        // callback, so the cursor ray still comes from the real camera.
        ctx.inputs.cameraPosition = {4, -3, 0};
        return editScale(gizmo, scale);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(scale, (Vec3{2, 3, 4}));
    EXPECT_EQ(ctx.draggedHandle, id("uniform"));
}

TEST_F(ScaleGizmo, HotUniformDotIsRingedInGold) {
    camera.position = {3, 4, 10};
    frame({5, 5, 0}, false);
    EXPECT_EQ(countPrimitives(ListKind::Lines), 6u);
    EXPECT_EQ(countPrimitives(ListKind::Points), 4u);
    frame({0, 0, 0}, false);
    ASSERT_EQ(ctx.hoveredHandle, id("uniform"));
    const float w = gizmoHeight({0, 0, 0}) * 5 / 64;
    int ring = 0, goldAxes = 0;
    for (const Vertex& v : listed(1, ListKind::Lines)) {
        bool gold = (v.color.value >> 8) == 0xffd700u;
        if (std::abs(length(gizmo_test::positionOf(v)) - 2 * w) < 1e-4f && gold && v.size == 2.0f) ++ring;
        // One width-5 vertex that is not gold subtracts 100, so the sum cannot reach 12 by a mix
        // of colours.
        if (v.size == 5.0f) goldAxes += gold ? 1 : -100;
    }
    EXPECT_GE(ring, 2 * 8);
    // Three axes with two lines each and two vertices per line, every one of them gold while the
    // centre dot is hot.
    EXPECT_EQ(goldAxes, 3 * 4);
}

}  // namespace
