/*
 * Checks the geometric queries behind picking and culling, and the rules by which a handle becomes
 * hot or active. Fixed cases use simple rays and shapes whose answers can be worked out by hand,
 * while random cases are compared with a double-precision solution computed here. The ray and
 * shape queries need only their arguments. The visibility and claim tests work through the active
 * context, the first with the fixture's and the second with a local one that it swaps in and out.
 */
#include "gizmo_fixture.hpp"

#include <cmath>
#include <random>

namespace {

using namespace Gizmo;
using gizmo_test::GizmoTest;

TEST(GizmoQueries, RayMeetsCapsuleOnlyAhead) {
    Ray ray({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(rayHitsCapsule(ray, Capsule({5, -1, 0}, {5, 1, 0}, 0.5f)));
    // The whole line would meet this capsule, but the ray starts at the origin and runs away from
    // it.
    EXPECT_FALSE(rayHitsCapsule(ray, Capsule({-5, -1, 0}, {-5, 1, 0}, 0.5f)));
    // Exactly at the radius is not a hit.
    EXPECT_FALSE(rayHitsCapsule(ray, Capsule({5, 0.5f, -1}, {5, 0.5f, 1}, 0.5f)));
    // Starting both values at 7 shows that the call writes them: a hit gives 0 for each.
    float t0 = 7, t1 = 7;
    EXPECT_TRUE(rayCapsuleSpan(ray, Capsule({5, -1, 0}, {5, 1, 0}, 0.5f), t0, t1));
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 0.0f);
    // A plane counts as faced when the ray direction and the normal have a negative dot product,
    // as here, or a zero one, as in the next check. The last plane's normal points along with the
    // ray.
    EXPECT_TRUE(rayFacesPlane(ray, Plane({-1, 0, 0}, 3.0f)));
    EXPECT_TRUE(rayFacesPlane(ray, Plane({0, 1, 0}, Vec3{0, 9, 0})));
    EXPECT_FALSE(rayFacesPlane(ray, Plane({1, 0.1f, 0}, 0.0f)));
}

TEST(GizmoQueries, ClosestLineParamsMatchTheExactSolution) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        double o[2][3], d[2][3];
        Ray rays[2];
        for (int r = 0; r < 2; ++r) {
            double len = 0;
            for (int i = 0; i < 3; ++i) o[r][i] = unit(rng) * 10, d[r][i] = unit(rng), len += d[r][i] * d[r][i];
            for (double& x : d[r]) x /= std::sqrt(len);
            rays[r] = Ray({float(o[r][0]), float(o[r][1]), float(o[r][2])}, {float(d[r][0]), float(d[r][1]), float(d[r][2])});
        }
        // Solve the 2x2 normal equations in double.
        double dd = 0, e = 0, f = 0;
        for (int i = 0; i < 3; ++i) {
            double w = o[0][i] - o[1][i];
            dd += d[0][i] * d[1][i], e += d[1][i] * w, f += d[0][i] * w;
        }
        // With unit directions the determinant is one minus the squared cosine of the angle
        // between the lines. It nears zero for almost parallel lines, where float error would
        // swamp the comparison, so those trials are skipped.
        double den = 1 - dd * dd;
        if (den < 1e-3) continue;
        float ta, tb;
        closestLineParams(rays[0], rays[1], ta, tb);
        // The allowed error grows with the parameter, since points far along a line lose
        // precision.
        EXPECT_NEAR(ta, (dd * e - f) / den, 2e-3 + 1e-4 * std::abs(ta));
        EXPECT_NEAR(tb, (e - dd * f) / den, 2e-3 + 1e-4 * std::abs(tb));
        float clampedA, clampedB;
        closestLineParamsClamped(rays[0], rays[1], clampedA, clampedB);
        EXPECT_EQ(clampedA, std::max(ta, 0.0f));
    }
    float ta = 5, tb = 5;
    // Parallel lines have no single closest pair. The first parameter is then 0 and the second is
    // the projection of the first origin, (1, 2, 3), onto the z axis: 3.
    closestLineParams(Ray({1, 2, 3}, {0, 0, 1}), Ray({0, 0, 0}, {0, 0, 1}), ta, tb);
    EXPECT_EQ(ta, 0.0f);
    EXPECT_EQ(tb, 3.0f);
    // The second line passes at x = -4, so the unclamped answer would be -4, behind the first
    // ray's origin.
    closestLineParamsClamped(Ray({0, 0, 0}, {1, 0, 0}), Ray({-4, 1, -1}, {0, 0, 1}), ta, tb);
    EXPECT_EQ(ta, 0.0f);
}

// The nearest pair of a ray point (s >= 0) and a segment point, by dense sampling and refinement.
double bruteForceDistance(const double o[3], const double d[3], const double s0[3], const double s1[3]) {
    auto distance = [&](double s, double t) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            double diff = o[i] + d[i] * s - (s0[i] + (s1[i] - s0[i]) * t);
            sum += diff * diff;
        }
        return std::sqrt(sum);
    };
    double best = 1e30;
    // Only t has to be sampled, because the best s follows directly from it. The projection relies
    // on d having unit length.
    for (int k = 0; k <= 2000; ++k) {
        double t = k / 2000.0, s = 0;
        // For a fixed segment point the best ray point is its projection, clamped to s >= 0.
        for (int i = 0; i < 3; ++i) s += (s0[i] + (s1[i] - s0[i]) * t - o[i]) * d[i];
        double dist = distance(std::max(s, 0.0), t);
        best = std::min(best, dist);
    }
    return best;
}

TEST(GizmoQueries, ClosestPointsOfRayAndSegmentAgreeWithSampling) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 300; ++trial) {
        double o[3], d[3], a[3], b[3], len = 0;
        for (int i = 0; i < 3; ++i) {
            o[i] = unit(rng) * 5, d[i] = unit(rng), a[i] = unit(rng) * 5, b[i] = unit(rng) * 5;
            len += d[i] * d[i];
        }
        for (double& x : d) x /= std::sqrt(len);
        Ray ray({float(o[0]), float(o[1]), float(o[2])}, {float(d[0]), float(d[1]), float(d[2])});
        LineSegment segment({float(a[0]), float(a[1]), float(a[2])}, {float(b[0]), float(b[1]), float(b[2])});
        float t;
        Vec3 q = closestPointOnSegment(ray, segment, t);
        EXPECT_GE(t, 0.0f);
        double expected = bruteForceDistance(o, d, a, b);
        double got = std::sqrt(raySegmentDistance2(ray, segment));
        EXPECT_NEAR(got, expected, 2e-3) << "trial " << trial;
        // t and q must belong to the same closest pair, so the gap between them has to equal the
        // reported distance.
        EXPECT_NEAR(length(ray.origin + ray.direction * t - q), got, 1e-4);
        // A capsule is the segment thickened by its radius, so a radius just above the distance
        // must hit and one just below must miss.
        EXPECT_TRUE(rayHitsCapsule(ray, Capsule(segment.start, segment.end, float(expected) + 0.01f))) << trial;
        // Keeps the reduced radius above 0.01, so it cannot turn negative.
        if (expected > 0.02) {
            EXPECT_FALSE(rayHitsCapsule(ray, Capsule(segment.start, segment.end, float(expected) - 0.01f))) << trial;
        }
    }
}

TEST(GizmoQueries, SegmentParallelToTheRay) {
    struct Case {
        Vec3 start, end;
        float distance2;
    };
    const Ray ray({0, 0, 0}, {1, 0, 0});
    // The 13 is 3 * 3 + 2 * 2, measured from the ray's origin to the end at x = -3. The last row
    // swaps the ends, so the answer cannot depend on which one is the start.
    const Case cases[] = {
        {{2, 1, 0}, {5, 1, 0}, 1},      // beside the ray
        {{-2, 0, 2}, {3, 0, 2}, 4},     // reaching back past the origin
        {{-5, 0, 2}, {-3, 0, 2}, 13},   // wholly behind: its near end counts
        {{-3, 0, 2}, {-5, 0, 2}, 13},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(raySegmentDistance2(ray, LineSegment(c.start, c.end)), c.distance2) << c.start.x;
    }
}

TEST_F(GizmoTest, VisibilityTestsAgainstFramePlanes) {
    ctx.inputs.viewportPixels = {100, 100};
    // No clip plane has been set yet, so even very distant bounds pass.
    EXPECT_TRUE(insideClipPlanes({1e9f, 0, 0}, 0.0f));
    EXPECT_TRUE(insideClipPlanes(Vec3{1e9f, 0, 0}, Vec3{2e9f, 1, 1}));

    // One plane x >= 2, seen from the origin.
    ctx.inputs.frustumPlanes[FrameInputs::Left] = {1, 0, 0, 2};
    beginFrame();
    struct SphereCase {
        Vec3 origin;
        float radius;
        bool visible;
    };
    // A sphere passes if its origin's x plus its radius reaches 2: 1 + 1 just does, 0.9 + 1 does
    // not.
    for (const SphereCase& c : {SphereCase{{1, 0, 0}, 1, true}, SphereCase{{0.9f, 0, 0}, 1, false}, SphereCase{{3, 0, 0}, 0, true}})
        EXPECT_EQ(insideClipPlanes(c.origin, c.radius), c.visible) << c.origin.x;
    // The box corner farthest along the plane's normal decides, so a largest x of exactly 2 passes
    // and 1.99 fails.
    EXPECT_TRUE(insideClipPlanes(Vec3{0, 0, 0}, Vec3{2, 1, 1}));
    EXPECT_FALSE(insideClipPlanes(Vec3{0, 0, 0}, Vec3{1.99f, 1, 1}));
    EXPECT_FALSE(insideClipPlanes(Vec3{-5, 0, 0}, Vec3{-3, 1, 1}));

    // A 1-pixel line vertex at distance ~1.95 is worth 0.0195 units of margin.
    const Vertex line[2] = {{1.99f, 0, 0, 1, Rgba(0u)}, {1.99f, 0.1f, 0, 1, Rgba(0u)}};
    // 1.99 + 0.0195 gets past 2, whereas the line at 1.9 below stays short of it even with its
    // margin.
    EXPECT_TRUE(insideClipPlanes(line, ListKind::Lines));
    const Vertex farLine[2] = {{1.9f, 0, 0, 1, Rgba(0u)}, {1.9f, 0.1f, 0, 1, Rgba(0u)}};
    EXPECT_FALSE(insideClipPlanes(farLine, ListKind::Lines));
    const Vertex point[1] = {{1.99f, 0, 0, 1, Rgba(0u)}};
    EXPECT_TRUE(insideClipPlanes(point, ListKind::Points));
    const Vertex triangle[3] = {{1.99f, 0, 0, 1, Rgba(0u)}, {1.99f, 1, 0, 1, Rgba(0u)}, {1.99f, 0, 1, 1, Rgba(0u)}};
    // Triangles get no pixel margin, so the x that was enough for a line or a point fails here.
    EXPECT_FALSE(insideClipPlanes(triangle, ListKind::Triangles));
    const Vertex straddling[3] = {{1.99f, 0, 0, 1, Rgba(0u)}, {2.5f, 1, 0, 1, Rgba(0u)}, {1.99f, 0, 1, 1, Rgba(0u)}};
    // One vertex beyond the plane, at 2.5, is enough to keep the whole triangle.
    EXPECT_TRUE(insideClipPlanes(straddling, ListKind::Triangles));
}

}  // namespace

namespace {

using namespace Gizmo;

TEST(GizmoQueries, HandleRayTests) {
    const Ray ray({0, 0, 0}, {1, 0, 0});
    struct SphereCase {
        Sphere sphere;
        bool hits, spans;
        float t0, t1;
    };
    // Touching a sphere counts as a hit. From inside, the span starts at 0 and not at the negative
    // entry distance, and there is no span when the centre lies behind the origin, although the
    // ray still hits.
    const SphereCase cases[] = {
        {Sphere({5, 0, 0}, 1), true, true, 4, 6},
        {Sphere({5, 1, 0}, 1), true, true, 5, 5},  // grazing
        {Sphere({5, 2, 0}, 1), false, false, 0, 0},
        {Sphere({-5, 0, 0}, 1), false, false, 0, 0},
        {Sphere({0.5f, 0, 0}, 1), true, true, 0, 1.5f},     // inside, centre ahead
        {Sphere({-0.5f, 0, 0}, 1), true, false, 0, 0},      // inside, centre behind
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(rayHitsSphere(ray, c.sphere), c.hits) << c.sphere.origin.x << "," << c.sphere.origin.y;
        // The value -7 marks outputs that were not written: a failed span must leave both alone.
        float t0 = -7, t1 = -7;
        EXPECT_EQ(raySphereSpan(ray, c.sphere, t0, t1), c.spans) << c.sphere.origin.x;
        EXPECT_EQ(t0, c.spans ? c.t0 : -7.0f);
        EXPECT_EQ(t1, c.spans ? c.t1 : -7.0f);
    }
    float t = 0;
    EXPECT_TRUE(rayPlaneDistance(ray, Plane({1, 0, 0}, 3), t));
    EXPECT_EQ(t, 3.0f);
    EXPECT_FALSE(rayPlaneDistance(ray, Plane({1, 0, 0}, -2), t));
    // The signed distance is written even when the plane lies behind the ray and the result is
    // false.
    EXPECT_EQ(t, -2.0f);
    EXPECT_FALSE(rayPlaneDistance(ray, Plane({0, 1, 0}, 0), t));  // along the plane: undefined
}

TEST(GizmoQueries, ClaimsRecordTheCurrentGizmo) {
    Context local;
    // The local context must not stay active after the test. The checks are all EXPECT, which
    // never leave the function early, so the restore at the end is reached.
    Context* saved = activeContext;
    activeContext = &local;
    local.currentGizmo = 9;
    EXPECT_FALSE(claimHot(4, 2.0f, false));
    EXPECT_TRUE(claimHot(4, 2.0f, true));
    EXPECT_FALSE(claimHot(5, 2.0f, true)) << "only strictly nearer";
    // Handle 4 holds depth 2, so an equal depth was refused above and 0 now wins.
    EXPECT_TRUE(claimHot(5, 0.0f, true));
    EXPECT_EQ(local.hoveredGizmo, 9u);
    claimActive(5);
    EXPECT_EQ(local.draggedGizmo, 9u);
    // Handle 5 is active, so even the nearer depth of -1 is refused.
    EXPECT_FALSE(claimHot(6, -1.0f, true)) << "nothing becomes hot during a drag";
    claimActive(0);
    EXPECT_EQ(local.draggedGizmo, 0u);
    // The drag is over, so the held key is now the only reason for the refusal. It is set directly
    // because no frame is begun here.
    local.keysNow[std::size_t(InputKey::Grab)] = true;
    EXPECT_FALSE(claimHot(6, -1.0f, true)) << "nor while Grab is held";
    releaseHandles();
    EXPECT_EQ(local.hoveredHandle, 0u);
    // The depth goes back to the largest finite float, so that the next claim at an ordinary depth
    // counts as nearer.
    EXPECT_EQ(local.hoveredDepth, 3.4028235e38f);
    activeContext = saved;
}

}  // namespace
