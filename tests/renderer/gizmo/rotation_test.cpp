/*
 * Drives the rotation rings with simulated cursor aims and checks the edited matrix, the hot and
 * dragged handles and the primitives listed. A test aims at a world point through frame(), which
 * pushes the object matrix, runs editRotation and pops the matrix again. A drag takes one frame
 * with the button up, to make a ring hot, then one with it down, to claim it; held frames after
 * that turn the matrix. Expected matrices are the rotation at the press, premultiplied by one turn
 * about the ring's axis. The Euler test needs no gizmo and checks the angle conversion alone.
 */
#include "pointer.hpp"

#include <random>

namespace {

using namespace Gizmo;
using gizmo_test::PointerTest;

constexpr float degree = 3.14159265f / 180;

void expectMat3Near(const Mat3& got, const Mat3& expected, float tolerance) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], expected.m[i], tolerance) << "element " << i;
}

class RotationGizmo : public PointerTest {
protected:
    static constexpr HashId gizmo = 0x707a;
    // Tilted about three axes, so that a turn multiplied on the wrong side gives a different
    // matrix and fails the comparison.
    Mat3 rotation = eulerMat3({0.3f, -0.2f, 0.5f});
    Mat4 object = Mat4(1.0f);
    bool local = false;

    bool frame(Vec3 aim, bool grab) {
        return frameAt(aim, grab, [&] {
            matrixPush(object);
            bool changed = editRotation(gizmo, rotation, local);
            matrixPop();
            return changed;
        });
    }
    HashId id(const char* name) const { return handleId(gizmo, name); }

    // A point of the ring facing the camera on +z, at the given angle from +x.
    Vec3 onRing(float angle) {
        // Axis rings have 0.9 of the gizmo height as radius; the ring facing the viewer uses the
        // full height.
        float r = 0.9f * gizmoHeight({0, 0, 0});
        return {r * std::cos(angle), r * std::sin(angle), 0};
    }

    // The button must be up in the first frame, since a ring has to be hot before a press can
    // claim it. A failed ASSERT leaves this helper but not the test that called it.
    void grabRingAt(float angle, const char* ring) {
        frame(onRing(angle), false);
        ASSERT_EQ(ctx.hoveredHandle, id(ring));
        frame(onRing(angle), true);
        ASSERT_EQ(ctx.draggedHandle, id(ring));
    }
};

TEST_F(RotationGizmo, SnappedDragTurnsInWholeStepsRoundingDown) {
    ctx.inputs.rotationSnapStep = 3.14159265f / 12;
    struct Case {
        float turn;
        float expected;
    };
    // The step is 15 degrees and the turn is floored, not cut towards zero: 20 gives one step, -5
    // gives minus one and so -15, 10 gives none. The last case must still report a change,
    // although the matrix equals its start.
    for (Case c : {Case{20 * degree, 15 * degree}, Case{-5 * degree, -15 * degree}, Case{10 * degree, 0}}) {
        releaseHandles();
        const Mat3 start = eulerMat3({0.3f, -0.2f, 0.5f});
        rotation = start;
        // 45 degrees keeps clear of the x and y axes, where the other two axis rings cross this
        // one.
        grabRingAt(45 * degree, "axisZ");
        EXPECT_TRUE(frame(onRing(45 * degree + c.turn), true));
        expectMat3Near(rotation, axisAngleMat3({0, 0, 1}, c.expected) * start, 2e-6f);
    }
}

TEST_F(RotationGizmo, LongDragDoesNotDrift) {
    const Mat3 start = rotation;
    grabRingAt(45 * degree, "axisZ");
    const float total = 170 * degree;
    // Each frame adds 0.17 degrees. The result matches a single turn of 170 degrees only if
    // rounding errors do not pile up over the 1000 frames.
    for (int i = 1; i <= 1000; ++i) ASSERT_TRUE(frame(onRing(45 * degree + total * float(i) / 1000), true));
    expectMat3Near(rotation, axisAngleMat3({0, 0, 1}, total) * start, 2e-5f);
    // The product is the identity only while the columns stay unit length and perpendicular, so
    // this catches scale or shear creeping in.
    expectMat3Near(transpose(rotation) * rotation, Mat3(1.0f), 2e-6f);
}

TEST_F(RotationGizmo, LocalModeTurnsAboutTheObjectsAxis) {
    local = true;
    object = Mat4(axisAngleMat3({0, 1, 0}, 90 * degree));
    rotation = Mat3(object);
    const Mat3 start = rotation;
    // The object's X axis points along world -z, so its ring faces the camera.
    grabRingAt(45 * degree, "axisX");
    // From 45 to 65 degrees is +20 seen from +z. The object's X axis points the other way, so the
    // same turn is -20 about (0, 0, -1).
    EXPECT_TRUE(frame(onRing(65 * degree), true));
    expectMat3Near(rotation, axisAngleMat3({0, 0, -1}, -20 * degree) * start, 2e-6f);
}

TEST_F(RotationGizmo, OnlyTheDraggedRingIsDrawn) {
    const float h = gizmoHeight({0, 0, 0});
    // Aiming well off the gizmo leaves no ring active, so the three axis rings and the view ring
    // are counted together.
    frame({5 * h, 5 * h, 0}, false);
    const auto n = std::uint32_t(segmentCountFor({0, 0, 0}, 0.9f * h, 32, 128));
    const auto nView = std::uint32_t(segmentCountFor({0, 0, 0}, h, 32, 128));
    EXPECT_EQ(countPrimitives(ListKind::Lines), 3 * n + nView);
    grabRingAt(45 * degree, "axisZ");
    frame(onRing(60 * degree), true);
    // The dragged ring, its axis guide line and the arrow to the cursor; a dot at the centre.
    EXPECT_EQ(countPrimitives(ListKind::Lines), n + 1 + 2);
    EXPECT_EQ(countPrimitives(ListKind::Points), 1u);
    // Two vertices are one line: a single line of the drag display goes to the unsorted set, the
    // rest to the sorted one.
    EXPECT_EQ(listed(0, ListKind::Lines).size(), 2u);
}

TEST_F(RotationGizmo, RingSegmentsFollowAngularSize) {
    struct Case {
        const char* name;
        Vec2 viewport;
        bool orthographic;
        bool cameraAtCentre;
        std::uint32_t segments;
    };
    // The viewport height changes the angle a ring spans: 100000 pixels brings the minimum of 32
    // segments, 40 the maximum of 128. An orthographic view takes the maximum, and a camera at the
    // centre falls back to the minimum.
    const Case cases[] = {
        {"far", {800, 100000}, false, false, 32},
        {"near", {800, 40}, false, false, 128},
        {"orthographic", {800, 600}, true, false, 128},
        {"no viewport, camera at the centre", {0, 0}, false, true, 32},
    };
    for (const Case& c : cases) {
        camera.viewport = c.viewport;
        camera.orthographic = c.orthographic;
        frameAtPixel({0, 0}, false, [&] {
            if (c.cameraAtCentre) ctx.inputs.cameraPosition = {0, 0, 0};
            return editRotation(gizmo, rotation, false);
        });
        EXPECT_EQ(countPrimitives(ListKind::Lines), 4 * c.segments) << c.name;
    }
}

TEST_F(RotationGizmo, EulerAnglesInvertEulerMatrices) {
    std::mt19937 rng(13);
    // Pitch stays short of a quarter turn (about 1.571), where the angles stop being unique. The
    // other two stay short of pi, so an angle cannot come back a full turn away.
    std::uniform_real_distribution<float> any(-3.1f, 3.1f), pitch(-1.45f, 1.45f);
    for (int trial = 0; trial < 200; ++trial) {
        Vec3 angles{any(rng), pitch(rng), any(rng)};
        Vec3 back = eulerAnglesXYZ(eulerMat3(angles));
        EXPECT_NEAR(back.x, angles.x, 5e-4f);
        EXPECT_NEAR(back.y, angles.y, 5e-4f);
        EXPECT_NEAR(back.z, angles.z, 5e-4f);
    }
    for (float sign : {1.0f, -1.0f}) {
        Mat3 m = eulerMat3({0.4f, -sign * 90 * degree, 0});
        // At a pitch of 90 degrees the first and last turns share an axis and cannot be told
        // apart; the whole turn is expected in x, with z zero. Writing the element as exactly 1 or
        // -1 removes the rounding of the sine.
        m.m[2] = sign;
        Vec3 e = eulerAnglesXYZ(m);
        EXPECT_FLOAT_EQ(e.y, -sign * 90 * degree);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_NEAR(e.x, 0.4f, 1e-5f);
    }
}

}  // namespace
