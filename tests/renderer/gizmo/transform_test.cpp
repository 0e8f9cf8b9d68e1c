/*
 * Checks the functions that take a transform apart and the combined gizmo that edits one in the
 * mode held in ctx.gizmoKind. The accessor test works on plain matrices. The fixture's tests pass
 * a whole matrix to editTransform or separate parts to editTransformParts, run it through frameAt
 * for a given aim, and check the edited values, the primitives drawn and the context stacks.
 */
#include "pointer.hpp"

namespace {

using namespace Gizmo;
using gizmo_test::PointerTest;

constexpr float degree = 3.14159265f / 180;

TEST(GizmoTransformParts, AccessorsTakeTransformsApart) {
    Mat4 m(Vec3{1, 2, 3}, axisAngleMat3({0, 0, 1}, 30 * degree), Vec3{2, 3, 4});
    EXPECT_EQ(translationOf(m), (Vec3{1, 2, 3}));
    Vec3 s = scaleOf(m);
    EXPECT_NEAR(s.x, 2, 1e-6f);
    EXPECT_NEAR(s.z, 4, 1e-6f);
    // The columns carry the scales 2, 3 and 4, so they must be divided out before they compare
    // equal to a pure rotation.
    Mat3 r = rotationOf(m);
    Mat3 expected = axisAngleMat3({0, 0, 1}, 30 * degree);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.m[i], expected.m[i], 1e-6f);

    setTranslationOf(m, {7, 8, 9});
    EXPECT_EQ(m.getCol(3), (Vec4{7, 8, 9, 1}));
    setRotationOf(m, Mat3(1.0f));
    // A new rotation keeps the old column lengths: with no turn left, column 0 is (2, 0, 0).
    EXPECT_EQ(m.getCol(0), (Vec4{2, 0, 0, 0}));
    EXPECT_NEAR(m.getCol(1).y, 3, 1e-6f);
    setScaleOf(m, {1, 1, 0.5f});
    EXPECT_NEAR(m.getCol(2).z, 0.5f, 1e-6f);
    EXPECT_EQ(m.getCol(2).w, 0.0f);

    // Lengths are taken over all four components of a column.
    Mat4 withW(1.0f);
    withW.setCol(0, {3, 0, 0, 4});
    // The length is sqrt(3 * 3 + 4 * 4) = 5, where the first three components alone would give 3.
    EXPECT_EQ(scaleOf(withW).x, 5.0f);
    EXPECT_EQ(Mat3(Vec3{1, 2, 3}, Vec3{4, 5, 6}, Vec3{7, 8, 9}).getCol(1), (Vec3{4, 5, 6}));
}

class CombinedGizmo : public PointerTest {
protected:
    static constexpr HashId gizmo = 0xc0b;

    // Everything the entry points must leave as they found it.
    std::vector<std::uint32_t> stackSizes() const {
        // activeListSet is not a stack but follows the sorting flag, so an unbalanced push or pop
        // can show up there too.
        return {ctx.transforms.size(), ctx.idSeeds.size(), ctx.sortFlags.size(), ctx.alphaFactors.size(),
                ctx.vertexColors.size(), ctx.vertexSizes.size(), ctx.activeListSet};
    }
};

TEST_F(CombinedGizmo, RotationModeKeepsColumnLengths) {
    ctx.gizmoKind = GizmoKind::Rotation;
    // Unequal scales reveal a rotation applied to the scaled columns without restoring their
    // lengths.
    Mat4 m(Vec3{}, Mat3(1.0f), Vec3{2, 3, 4});
    const float r = 0.9f * gizmoHeight({0, 0, 0});
    auto at = [&](float angle) { return Vec3{r * std::cos(angle), r * std::sin(angle), 0}; };
    auto run = [&] { return editTransform(gizmo, m); };
    frameAt(at(45 * degree), false, run);
    frameAt(at(45 * degree), true, run);
    ASSERT_EQ(ctx.draggedHandle, handleId(gizmo, "axisZ"));
    EXPECT_TRUE(frameAt(at(75 * degree), true, run));
    const float lengths[3] = {2, 3, 4};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(length(m.getCol(c)), lengths[c], 1e-5f);
        EXPECT_EQ(m.getCol(c).w, 0.0f);
    }
    // The cursor went from 45 to 75 degrees, a turn of 30. Column 0 keeps its length of 2 and
    // becomes about (1.73, 1, 0).
    EXPECT_NEAR(m.getCol(0).x, 2 * std::cos(30 * degree), 1e-5f);
    EXPECT_NEAR(m.getCol(0).y, 2 * std::sin(30 * degree), 1e-5f);
}

TEST_F(CombinedGizmo, EveryModeLeavesTheStacksAndMissingPartsDrawNothing) {
    struct Case {
        GizmoKind kind;
        bool withTranslation, withRotation, withScale;
        bool draws;
    };
    // The mode selects the one part that matters: if its pointer is null nothing is drawn, even
    // when both other parts are given. GizmoKind(7) matches none of the three modes and must draw
    // nothing, while leaving the stacks balanced.
    const Case cases[] = {
        {GizmoKind::Translation, true, false, false, true},
        {GizmoKind::Translation, false, true, true, false},
        {GizmoKind::Rotation, false, true, false, true},
        {GizmoKind::Rotation, true, false, true, false},
        {GizmoKind::Scale, false, false, true, true},
        {GizmoKind::Scale, true, true, false, false},
        {GizmoKind(7), true, true, true, false},
    };
    for (const Case& c : cases) {
        ctx.gizmoKind = c.kind;
        Vec3 t{1, 0, 0}, s{1, 2, 3};
        Mat3 r(1.0f);
        std::vector<std::uint32_t> before = stackSizes();
        bool changed = frameAt({0, 0, 0}, false, [&] {
            return editTransformParts(gizmo, c.withTranslation ? &t : nullptr, c.withRotation ? &r : nullptr,
                                      c.withScale ? &s : nullptr);
        });
        EXPECT_FALSE(changed);
        EXPECT_EQ(stackSizes(), before);
        std::uint32_t drawn = countPrimitives(ListKind::Lines) + countPrimitives(ListKind::Points);
        EXPECT_EQ(drawn > 0, c.draws) << int(c.kind);
        Mat4 m(1.0f);
        frameAt({0, 0, 0}, false, [&] { return editTransform(gizmo, m); });
        EXPECT_EQ(stackSizes(), before);
        // A matrix holds all three parts, so here only the unknown mode leaves the lists without
        // lines.
        EXPECT_EQ(countPrimitives(ListKind::Lines) > 0, c.kind != GizmoKind(7));
    }
}

TEST_F(CombinedGizmo, TranslationPartPlacesTheGizmoWithWorldAxes) {
    ctx.gizmoKind = GizmoKind::Translation;
    camera.position = {3, 4, 10};
    camera.target = {2, 1, 0};
    Vec3 t{2, 1, 0};
    const float h = gizmoHeight(t);
    // t is captured by reference, so each frame places the gizmo where the previous one moved it.
    // With no rotation part, the handles follow the world axes.
    auto run = [&] { return editTransformParts(gizmo, &t, nullptr, nullptr); };
    frameAt(t + Vec3{0.6f * h, 0, 0}, false, run);
    EXPECT_EQ(ctx.hoveredHandle, handleId(gizmo, "axisX"));
    frameAt(t + Vec3{0.6f * h, 0, 0}, true, run);
    EXPECT_TRUE(frameAt(t + Vec3{0.6f * h + 0.5f, 0, 0}, true, run));
    // The cursor moved 0.5 units along x from the point it grabbed, so t.x goes from 2 to 2.5
    // however large the gizmo is on screen.
    EXPECT_NEAR(t.x, 2.5f, 1e-4f);
    EXPECT_EQ(t.y, 1.0f);
}

}  // namespace
