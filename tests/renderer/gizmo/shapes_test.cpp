/*
 * Draws each shape into fresh lists and checks what was listed: how many primitives, where their
 * vertices lie, and their sizes and colours. Tests start with beginFrame(), call the drawing
 * functions, then read the vertices back with listed(), where set 0 holds unsorted and set 1
 * sorted primitives. Detail is either passed in or derived from the size the shape has for the
 * camera, which the fixture puts at the origin so that a coordinate along -z is also the distance.
 */
#include "gizmo_fixture.hpp"

#include <cmath>
#include <functional>
#include <random>

namespace {

using namespace Gizmo;
using gizmo_test::GizmoTest;
using gizmo_test::positionOf;

constexpr float pi = 3.14159265f;

class GizmoShapes : public GizmoTest {
protected:
    GizmoShapes() {
        ctx.inputs.viewportPixels = {1280, 720};
        ctx.inputs.cameraPosition = {0, 0, 0};
    }

    std::vector<Vertex> all(ListKind kind) const {
        std::vector<Vertex> out = listed(0, kind);
        std::vector<Vertex> sorted = listed(1, kind);
        out.insert(out.end(), sorted.begin(), sorted.end());
        return out;
    }
};

TEST_F(GizmoShapes, PrimitiveCountsPerShapeAndDetail) {
    struct Case {
        const char* name;
        bool orthographic;
        std::function<void()> draw;
        std::uint32_t lines, triangles;
    };
    const Vec3 far{0, 0, -1000}, near{0, 0, -0.5f}, up{0, 1, 0};
    // The totals spell out the parts. A cylinder of detail d has two rings of d + 1 lines and
    // seven joins: 5 gives 2 * 6 + 7 = 19. A prism of n sides has three groups of n + 1 lines, and
    // n is at least 2. A filled sphere of detail d has d / 2 rows of d quads: 6 gives 3 * 6 * 2 =
    // 36 triangles. Where no detail is passed, a circle gets between 8 and 48 segments, the
    // maximum in an orthographic view.
    const Case cases[] = {
        {"circle detail 2 is a triangle", false, [] { outlineCircle({0, 0, -5}, {0, 0, 1}, 1, 2); }, 3, 0},
        {"circle orthographic", true, [] { outlineCircle({0, 0, -5}, {0, 0, 1}, 1); }, 48, 0},
        {"circle radius 1 at 1000", false, [&] { outlineCircle(far, up, 1); }, 8, 0},
        {"circle radius 1 at 0.5", false, [&] { outlineCircle(near, up, 1); }, 48, 0},
        {"zero circle at the camera", false, [] { outlineCircle({0, 0, 0}, {0, 1, 0}, 0); }, 8, 0},
        {"NaN radius", false, [] { outlineSphere({0, 0, -5}, NAN); }, 3 * 8, 0},
        {"filled circle near", false, [&] { fillCircle(near, up, 1); }, 0, 64},
        {"filled circle orthographic", true, [] { fillCircle({0, 0, 0}, {0, 1, 0}, 1); }, 0, 64},
        {"sphere detail 5", false, [] { outlineSphere({0, 0, -5}, 1, 5); }, 15, 0},
        {"filled sphere detail 6", false, [] { fillSphere({0, 0, -5}, 1, 6); }, 0, 36},
        {"filled sphere detail 2 is raised to 6", false, [] { fillSphere({0, 0, -5}, 1, 2); }, 0, 36},
        {"filled sphere orthographic", true, [] { fillSphere({0, 0, -5}, 1); }, 0, 16 * 32 * 2},
        {"filled sphere far", false, [&] { fillSphere(far, 1); }, 0, 6 * 12 * 2},
        {"cylinder detail 5", false, [] { outlineCylinder({0, 0, -5}, {0, 2, -5}, 1, 5); }, 2 * 6 + 7, 0},
        {"cylinder orthographic", true, [] { outlineCylinder({0, 0, -5}, {0, 2, -5}, 1); }, 2 * 25 + 7, 0},
        {"capsule detail 4", false, [] { outlineCapsule({0, 0, -5}, {0, 2, -5}, 1, 4); }, (6 * 4 + 2) + 2 * 4, 0},
        {"capsule far", false, [&] { outlineCapsule(far, far + Vec3{0, 1, 0}, 1); }, 6 * 6 + 2 + 2 * 6, 0},
        {"prism of 1 side has 2", false, [] { outlinePrism({0, 0, -5}, {0, 2, -5}, 1, 1); }, 3 + 3 + 3, 0},
        {"prism of 5 sides", false, [] { outlinePrism({0, 0, -5}, {0, 2, -5}, 1, 5); }, 6 + 6 + 6, 0},
        {"cone detail 7", false, [] { outlineCone({0, 0, -5}, {0, 1, 0}, 2, 1, 7); }, 7 + 3 * 7, 0},
        {"filled cone orthographic", true, [] { fillCone({0, 0, -5}, {0, 1, 0}, 2, 1); }, 0, 48 * 2},
        {"box", false, [] { outlineBox({0, 0, 0}, {1, 2, 3}); }, 12, 0},
        {"filled box", false, [] { fillBox({0, 0, 0}, {1, 2, 3}); }, 0, 12},
        {"quads", false, [] { outlineQuad({0, 0, -5}, {0, 0, 1}, {1, 2}), fillQuad({0, 0, -5}, {0, 0, 1}, {1, 2}); }, 4, 2},
        {"axes, arrow, segment", false, [] { axesTriad(), arrow({0, 0, 0}, {0, 0, -3}), putSegment({}, {1, 1, 1}, 1, Rgba(0u)); }, 6, 0},
    };
    for (const Case& c : cases) {
        ctx.inputs.orthographic = c.orthographic;
        // Starts from empty lists, so that each count belongs to one case.
        beginFrame();
        c.draw();
        EXPECT_EQ(countPrimitives(ListKind::Lines), c.lines) << c.name;
        EXPECT_EQ(countPrimitives(ListKind::Triangles), c.triangles) << c.name;
    }
}

// Radius 1 at distance 1000 spans about 0.002 radians and gets the minimum; at 0.1 the camera is
// inside the radius and gets the maximum. A zero radius at the camera and a NaN radius give no
// usable angle and must end at the minimum, since a NaN has no valid conversion to an integer.
// Distance plays no part in an orthographic view.
TEST_F(GizmoShapes, SegmentCountForClampsItsAngle) {
    EXPECT_EQ(segmentCountFor({0, 0, -1000}, 1, 32, 128), 32);
    EXPECT_EQ(segmentCountFor({0, 0, -0.1f}, 1, 32, 128), 128);
    EXPECT_EQ(segmentCountFor({0, 0, 0}, 0, 32, 128), 32);
    EXPECT_EQ(segmentCountFor({0, 0, -1}, NAN, 32, 128), 32);
    ctx.inputs.orthographic = true;
    EXPECT_EQ(segmentCountFor({0, 0, -1000}, 1, 32, 128), 128);
}

TEST_F(GizmoShapes, CirclesLieInThePlaneOfTheirNormal) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> unit(-1, 1);
    // A circle's plane needs two directions perpendicular to the normal, and a helper axis
    // parallel to the normal cannot supply them. Both directions of Y and the X axis are therefore
    // tried before the random normals.
    std::vector<Vec3> normals = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 20; ++i) normals.push_back(normalize({unit(rng), unit(rng), unit(rng)}));
    for (Vec3 n : normals) {
        Vec3 o{unit(rng) * 10, unit(rng) * 10, unit(rng) * 10};
        float r = 0.5f + std::abs(unit(rng)) * 3;
        beginFrame();
        outlineCircle(o, n, r, 16);
        fillCircle(o, n, r, 16);
        std::vector<Vertex> vertices = listed(0, ListKind::Lines);
        // 16 segments with two vertices each.
        ASSERT_EQ(vertices.size(), 32u);
        for (const Vertex& v : vertices) {
            EXPECT_NEAR(dot(positionOf(v) - o, n), 0, 1e-4f);
            EXPECT_NEAR(length(positionOf(v) - o), r, 1e-4f);
        }
        // Only the plane is checked here, because a fan of triangles has corners at the centre as
        // well as on the rim.
        for (const Vertex& v : listed(0, ListKind::Triangles)) EXPECT_NEAR(dot(positionOf(v) - o, n), 0, 1e-4f);
    }
}

TEST_F(GizmoShapes, SpheresSitAtTheirRadiusInWorldAxisPlanes) {
    const Vec3 o{1, -2, 3};
    beginFrame();
    // The offset covers the outline alone: it is popped before fillSphere, so lines are measured
    // from the shifted centre and triangles from o itself.
    matrixPush(offsetMat4({0, 0, 10}));
    outlineSphere(o, 2, 12);
    matrixPop();
    fillSphere(o, 2, 10);
    std::vector<Vertex> lines = listed(0, ListKind::Lines);
    ASSERT_EQ(lines.size(), 3u * 12 * 2);
    const Vec3 shifted = o + Vec3{0, 0, 10};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Vec3 d = positionOf(lines[i]) - shifted;
        EXPECT_NEAR(length(d), 2, 1e-5f);
        const float offPlane[3] = {d.z, d.y, d.x};  // xy, xz, then yz circles
        // One circle is 12 * 2 = 24 vertices, so i / 24 picks the coordinate that must be zero:
        // vertices 0 to 23 have no z offset, 24 to 47 no y offset, 48 to 71 no x offset.
        EXPECT_NEAR(offPlane[i / 24], 0, 1e-6f) << i;
    }
    std::vector<Vertex> triangles = listed(0, ListKind::Triangles);
    // Five rows of ten quads, each quad two triangles of three vertices: 300 in total.
    ASSERT_EQ(triangles.size(), 5u * 10 * 2 * 3);
    float lowest = 0, highest = 0;
    for (const Vertex& v : triangles) {
        Vec3 d = positionOf(v) - o;
        EXPECT_NEAR(length(d), 2, 1e-5f);
        lowest = std::min(lowest, d.y), highest = std::max(highest, d.y);
    }
    // The bottom pole must be exact, while the top one may differ by rounding.
    EXPECT_EQ(lowest, -2.0f);
    EXPECT_NEAR(highest, 2.0f, 1e-6f);
}

TEST_F(GizmoShapes, CylinderRingsCircleTheAxisAndJoinsRunAlongIt) {
    // The difference is (3, 4, 0), of length 5, which is why the far ring is expected at 5 along
    // the axis.
    const Vec3 start{1, 1, 1}, end{4, 5, 1};
    const Vec3 axis = normalize(end - start);
    beginFrame();
    outlineCylinder(start, end, 0.5f, 9);
    std::vector<Vertex> lines = listed(0, ListKind::Lines);
    ASSERT_EQ(lines.size(), (2u * 10 + 7) * 2);
    for (const Vertex& v : lines) {
        Vec3 d = positionOf(v) - start;
        // Taking away the part along the axis leaves the distance from it, which must equal the
        // radius for ring and join vertices alike.
        Vec3 radial = d - axis * dot(d, axis);
        EXPECT_NEAR(length(radial), 0.5f, 1e-5f);
        float along = dot(d, axis);
        EXPECT_TRUE(std::abs(along) < 1e-5f || std::abs(along - 5) < 1e-5f) << along;
    }
    // The seventh join lies where the first does.
    const Vertex* joins = &lines[2 * 10 * 2];
    // The joins follow two rings of 10 lines, so they begin at vertex 40. Each has two vertices,
    // which makes joins[12] the first vertex of the seventh.
    EXPECT_NEAR(length(positionOf(joins[0]) - positionOf(joins[12])), 0, 1e-5f);
}

TEST_F(GizmoShapes, FillBoxIsSortedAndRestoresTheFlag) {
    // fillBox has to sort its triangles whatever flag the caller has set, and then put that flag
    // and the matching list set back. Both starting values are tried, since a box that forced one
    // fixed value on exit would pass with the other.
    for (bool before : {false, true}) {
        beginFrame();
        sortingPush(before);
        fillBox({-1, -2, -3}, {1, 2, 3});
        EXPECT_EQ(sortingTop(), before);
        EXPECT_EQ(ctx.activeListSet, before ? 1u : 0u);
        sortingPop();
        EXPECT_TRUE(listed(0, ListKind::Triangles).empty());
        std::vector<Vertex> triangles = listed(1, ListKind::Triangles);
        ASSERT_EQ(triangles.size(), 36u);
        // The half sizes 1, 2 and 3 differ, so a corner with swapped axes would fail.
        for (const Vertex& v : triangles) {
            EXPECT_EQ(std::abs(v.x), 1.0f);
            EXPECT_EQ(std::abs(v.y), 2.0f);
            EXPECT_EQ(std::abs(v.z), 3.0f);
        }
        // Each face's two triangles cover opposite corners of its quad: the face has one fixed axis.
        for (std::size_t face = 0; face < 6; ++face) {
            const Vertex* f = &triangles[face * 6];
            int fixed = 0;
            for (float Vertex::*axis : {&Vertex::x, &Vertex::y, &Vertex::z}) {
                bool same = true;
                // Exact comparison works because the vertices of a face carry the same corner
                // value on its fixed axis.
                for (int i = 1; i < 6; ++i) same = same && f[i].*axis == f[0].*axis;
                fixed += same;
            }
            // None fixed would mean that the six vertices do not share a face; two fixed would
            // mean that they collapse to a line.
            EXPECT_EQ(fixed, 1) << "face " << face;
        }
    }
}

TEST_F(GizmoShapes, ArrowHeadTakesHalfItsLengthWhenThatIsShorter) {
    beginFrame();
    sizeSet(3.0f);
    ctx.inputs.viewportPixels = {100, 100};
    arrow({0, 0, -10}, {0, 0, -12});
    std::vector<Vertex> lines = listed(0, ListKind::Lines);
    ASSERT_EQ(lines.size(), 4u);
    // 2 x T = 12 pixels at 12 units over a 100-pixel viewport is 1.44 units: more than half of 2.
    EXPECT_FLOAT_EQ(lines[1].z, -11.0f);
    // The shaft keeps the current size of 3, while the head starts at twice that, 6, and narrows
    // to 2.
    EXPECT_EQ(lines[1].size, 3.0f);
    EXPECT_EQ(lines[2].size, 6.0f);
    EXPECT_EQ(lines[3].size, 2.0f);
    beginFrame();
    ctx.inputs.viewportPixels = {1000, 1000};
    arrow({0, 0, -10}, {0, 0, -12}, -1, 5);
    // With 5 passed in, the head is 2 * 5 = 10 pixels: at 12 units over 1000 pixels that is 0.12
    // units. This is less than half the length, so the head starts at -11.88.
    EXPECT_FLOAT_EQ(listed(0, ListKind::Lines)[1].z, -12.0f + 10 / 1000.0f * 12);
}

TEST_F(GizmoShapes, AxesTriadColoursItsAxes) {
    beginFrame();
    sizeSet(4);
    axesTriad();
    std::vector<Vertex> lines = listed(0, ListKind::Lines);
    ASSERT_EQ(lines.size(), 6u);
    // Red, green and blue take the high bytes and alpha the lowest, so these are opaque red, green
    // and blue for x, y and z. Each axis is one line, hence i / 2 below.
    const std::uint32_t colours[3] = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[std::size_t(i)].color.value, colours[i / 2]);
        EXPECT_EQ(lines[std::size_t(i)].size, 4.0f);
    }
}

}  // namespace
