/*
 * Draws points, lines, quads, round shapes, boxes, arrows and cones by feeding vertices to one
 * open primitive at a time. Most round shapes first settle a segment count, then enter a local
 * frame whose Z axis is the shape's axis and lay ring points around it; spheres and boxes skip the
 * frame and follow the axes of the current matrix. The context supplies the camera, the up vector
 * and the matrix, size and sorting stacks, so every push or open here needs its pop or close.
 */
#include <gizmo/shapes.hpp>

#include <gizmo/primitives.hpp>

#include "internal.hpp"

#include <algorithm>
#include <cmath>

namespace Gizmo {

namespace {

constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;

// Segment counts from the angular size of a shape: the fixed count for orthographic views, else
// minimum + range x the clamped angle.
struct DetailRule {
    int orthographic;
    int minimum;
    int range;
};

// The third number is the span above the minimum, so this rule runs from 8 to 48 segments in
// perspective.
constexpr DetailRule circleRule{48, 8, 40};
constexpr DetailRule filledCircleRule{64, 8, 56};
constexpr DetailRule filledSphereRule{32, 12, 20};
constexpr DetailRule cylinderRule{24, 16, 8};
constexpr DetailRule capsuleRule{24, 6, 18};

// Size 1 at distance 1 spans 2 atan(0.5) = 0.927 radians, so circleRule yields int(8 + 40 x 0.927)
// = 45. At distance zero a positive size divides to infinity, the angle becomes pi and the clamp
// to one radian gives the largest count.
int automaticCount(DetailRule rule, float size, Vec3 centre) {
    const Context& ctx = context();
    if (ctx.inputs.orthographic) return rule.orthographic;
    float angle = 2.0f * std::atan(size / (2.0f * length(centre - ctx.inputs.cameraPosition)));
    // 0/0 (a zero size at the camera) has no angle: take the fewest segments.
    if (!std::isfinite(angle)) return rule.minimum;
    float factor = std::clamp(angle, 0.0f, 1.0f);
    return int(float(rule.minimum) + float(rule.range) * factor);
}

// A negative detail asks for the automatic count. Other values are taken as given but raised to
// least, so detail 0 still draws a triangle.
int segmentCount(int detail, DetailRule rule, float size, Vec3 centre, int least = 3) {
    int k = detail < 0 ? automaticCount(rule, size, centre) : detail;
    return std::max(k, least);
}

// Point k falls back on point 0, up to rounding. With k = 4, radius 1 and startAngle 0, point 1 is
// (0, 1, z).
Vec3 ringPoint(int i, int k, float radius, float z, float startAngle) {
    float theta = float(i) / float(k) * twoPi + startAngle;
    return {radius * std::cos(theta), radius * std::sin(theta), z};
}

// Runs the drawing in the frame at origin whose Z axis points at target.
template <typename Draw>
void inFrame(Vec3 origin, Vec3 target, Draw draw) {
    matrixPush();
    matrixMultiply(frameLookingAt(origin, target, context().inputs.upVector));
    draw();
    matrixPop();
}

// last is inclusive: k - 1 visits each point once and leaves the closing edge to the line loop,
// while k repeats the first point.
void ringLoop(int k, float radius, float z, float startAngle, int last) {
    openPrimitive(BeginMode::LineLoop);
    for (int i = 0; i <= last; ++i) addVertex(ringPoint(i, k, radius, z, startAngle));
    closePrimitive();
}

// The fan of a filled circle or the mantle of a cone: (apex, P(i - 1), P(i)) for i = 1 .. k.
void fanAround(Vec3 apex, int k, float radius, BeginMode mode) {
    // Triangles reads each triple as one face. As a LineLoop the same vertices form one path that
    // returns to the apex between rim edges, so the spokes are drawn too.
    openPrimitive(mode);
    for (int i = 1; i <= k; ++i) {
        addVertex(apex);
        addVertex(ringPoint(i - 1, k, radius, 0, 0));
        addVertex(ringPoint(i, k, radius, 0, 0));
    }
    closePrimitive();
}

// Two rings of k sides around a segment from -h to +h, joined by k + 1 lines.
void prismRings(int k, float radius, float h, int joins) {
    // joins spaces the side lines independently of k, and the last one, at i = joins, falls on the
    // first.
    ringLoop(k, radius, -h, -pi / 2, k);
    ringLoop(k, radius, +h, -pi / 2, k);
    openPrimitive(BeginMode::Lines);
    for (int i = 0; i <= joins; ++i) {
        addVertex(ringPoint(i, joins, radius, -h, -pi / 2));
        addVertex(ringPoint(i, joins, radius, +h, -pi / 2));
    }
    closePrimitive();
}

template <typename Draw>
void alongSegment(Vec3 start, Vec3 end, Draw draw) {
    // Z points from the middle toward end, so start lies at -h and end at +h; a segment of length
    // 6 gives h = 3.
    Vec3 middle = (start + end) * 0.5f;
    float h = length(end - start) * 0.5f;
    inFrame(middle, end, [&] { draw(h); });
}

}  // namespace

// The maximum doubles as the orthographic count. Unlike segmentCount, this applies no floor of
// three.
int segmentCountFor(Vec3 position, float radius, int minimum, int maximum) {
    return automaticCount(DetailRule{maximum, minimum, maximum - minimum}, radius, position);
}

void axesTriad() {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Rgba colours[3] = {Rgba(0xff0000ffu), Rgba(0x00ff00ffu), Rgba(0x0000ffffu)};
    float size = sizeTop();
    openPrimitive(BeginMode::Lines);
    for (int i = 0; i < 3; ++i) {
        addVertex(Vec3{}, size, colours[i]);
        addVertex(axes[i], size, colours[i]);
    }
    closePrimitive();
}

void putPoint(Vec3 position, float size, Rgba colour) {
    openPrimitive(BeginMode::Points);
    addVertex(position, size, colour);
    closePrimitive();
}

void putSegment(Vec3 start, Vec3 end, float size, Rgba colour) {
    openPrimitive(BeginMode::Lines);
    addVertex(start, size, colour);
    addVertex(end, size, colour);
    closePrimitive();
}

void outlineQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    openPrimitive(BeginMode::LineLoop);
    for (Vec3 p : {a, b, c, d}) addVertex(p);
    closePrimitive();
}

// s holds half extents: {2, 1} outlines a 4 by 2 rectangle centred on origin.
void outlineQuad(Vec3 origin, Vec3 normal, Vec2 s) {
    inFrame(origin, origin + normal, [&] { outlineQuad({-s.x, s.y, 0}, {s.x, s.y, 0}, {s.x, -s.y, 0}, {-s.x, -s.y, 0}); });
}

void fillQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    openPrimitive(BeginMode::Triangles);
    for (Vec3 p : {a, b, c, a, c, d}) addVertex(p);
    closePrimitive();
}

void fillQuad(Vec3 origin, Vec3 normal, Vec2 s) {
    inFrame(origin, origin + normal, [&] { fillQuad({-s.x, -s.y, 0}, {s.x, -s.y, 0}, {s.x, s.y, 0}, {-s.x, s.y, 0}); });
}

void outlineCircle(Vec3 origin, Vec3 normal, float radius, int detail) {
    int k = segmentCount(detail, circleRule, radius, origin);
    inFrame(origin, origin + normal, [&] { ringLoop(k, radius, 0, 0, k - 1); });
}

void fillCircle(Vec3 origin, Vec3 normal, float radius, int detail) {
    int k = segmentCount(detail, filledCircleRule, radius, origin);
    inFrame(origin, origin + normal, [&] { fanAround(Vec3{}, k, radius, BeginMode::Triangles); });
}

void outlineSphere(Vec3 o, float r, int detail) {
    int k = segmentCount(detail, circleRule, r, o);
    // The three great circles lie in the planes of the world axes, not facing the viewer.
    for (int plane = 0; plane < 3; ++plane) {
        openPrimitive(BeginMode::LineLoop);
        for (int i = 0; i < k; ++i) {
            Vec3 p = ringPoint(i, k, r, 0, 0);
            const Vec3 offsets[3] = {{p.x, p.y, 0}, {p.x, 0, p.y}, {0, p.x, p.y}};
            addVertex(o + offsets[plane]);
        }
        closePrimitive();
    }
}

void fillSphere(Vec3 o, float r, int detail) {
    // The floor of 6 guarantees three bands, since k / 2 rounds down. Each cell takes six
    // vertices, so k = 6 emits 6 x 6 x 3 = 108.
    int k = segmentCount(detail, filledSphereRule, r, o, 6);
    int bands = k / 2;
    auto boundary = [&](int i, float& rho, float& y) {
        if (i == 0) {
            rho = 0;
            y = -r;
            return;
        }
        // Latitude runs from -90 to 90 degrees. With four bands, i = 1 gives -45 degrees, so rho
        // is 0.707 r and y is -0.707 r.
        float phi = (2.0f * float(i) / float(bands) - 1.0f) * (pi / 2);
        rho = r * std::cos(phi);
        y = r * std::sin(phi);
    };
    auto longitude = [&](int j, float& c, float& s) {
        if (j == 0) {
            c = 1;
            s = 0;
            return;
        }
        float theta = float(j) / float(k) * twoPi;
        c = std::cos(theta);
        s = std::sin(theta);
    };
    openPrimitive(BeginMode::Triangles);
    for (int i = 1; i <= bands; ++i) {
        float rhoLow, yLow, rhoHigh, yHigh;
        boundary(i - 1, rhoLow, yLow);
        boundary(i, rhoHigh, yHigh);
        for (int j = 1; j <= k; ++j) {
            float c0, s0, c1, s1;
            longitude(j - 1, c0, s0);
            longitude(j, c1, s1);
            // a and b share one meridian, d and c the next, an order that turns both triangles
            // outward. In the lowest band a and d are the same pole point, so the second triangle
            // has no area.
            Vec3 a = o + Vec3{rhoLow * c0, yLow, rhoLow * s0};
            Vec3 b = o + Vec3{rhoHigh * c0, yHigh, rhoHigh * s0};
            Vec3 c = o + Vec3{rhoHigh * c1, yHigh, rhoHigh * s1};
            Vec3 d = o + Vec3{rhoLow * c1, yLow, rhoLow * s1};
            for (Vec3 p : {a, b, c, a, c, d}) addVertex(p);
        }
    }
    closePrimitive();
}

void outlineBox(Vec3 m, Vec3 M) {
    for (float y : {m.y, M.y}) outlineQuad({m.x, y, m.z}, {M.x, y, m.z}, {M.x, y, M.z}, {m.x, y, M.z});
    openPrimitive(BeginMode::Lines);
    // corner.y carries a Z coordinate: each pair is a point in the XZ plane, joined from bottom to
    // top.
    for (Vec2 corner : {Vec2{m.x, m.z}, Vec2{M.x, m.z}, Vec2{m.x, M.z}, Vec2{M.x, M.z}}) {
        addVertex({corner.x, m.y, corner.y});
        addVertex({corner.x, M.y, corner.y});
    }
    closePrimitive();
}

void fillBox(Vec3 m, Vec3 M) {
    sortingPush(true);
    // The corners of each face run counter-clockwise seen from outside in right-handed axes,
    // provided m is the smaller corner and M the larger. Keep that order when changing a face.
    fillQuad({M.x, M.y, m.z}, {M.x, M.y, M.z}, {M.x, m.y, M.z}, {M.x, m.y, m.z});
    fillQuad({m.x, m.y, m.z}, {m.x, m.y, M.z}, {m.x, M.y, M.z}, {m.x, M.y, m.z});
    fillQuad({m.x, M.y, m.z}, {m.x, M.y, M.z}, {M.x, M.y, M.z}, {M.x, M.y, m.z});
    fillQuad({M.x, m.y, m.z}, {M.x, m.y, M.z}, {m.x, m.y, M.z}, {m.x, m.y, m.z});
    fillQuad({M.x, m.y, M.z}, {M.x, M.y, M.z}, {m.x, M.y, M.z}, {m.x, m.y, M.z});
    fillQuad({m.x, m.y, m.z}, {m.x, M.y, m.z}, {M.x, M.y, m.z}, {M.x, m.y, m.z});
    sortingPop();
}

void outlineCylinder(Vec3 start, Vec3 end, float radius, int detail) {
    int k = segmentCount(detail, cylinderRule, radius, (start + end) * 0.5f);
    alongSegment(start, end, [&](float h) { prismRings(k, radius, h, 6); });
}

void outlinePrism(Vec3 start, Vec3 end, float radius, int sides) {
    // With two sides the ring points sit at opposite ends of one diameter, so the prism becomes a
    // flat rectangle. A negative count ends here too; nothing is chosen automatically.
    int k = sides >= 3 ? sides : 2;
    alongSegment(start, end, [&](float h) { prismRings(k, radius, h, k); });
}

void outlineCapsule(Vec3 start, Vec3 end, float r, int detail) {
    int k = segmentCount(detail, capsuleRule, r, (start + end) * 0.5f);
    // Half circles at both ends: the far one from pi to 2 pi below -h, the near one above +h.
    auto halfCircles = [&](bool inYz, float h) {
        for (int side = 0; side < 2; ++side) {
            for (int j = 0; j < k; ++j) {
                float theta = float(j) / float(k) * pi + (side == 0 ? pi : 0.0f);
                float along = r * std::sin(theta) + (side == 0 ? -h : h);
                float across = r * std::cos(theta);
                addVertex(inYz ? Vec3{0, across, along} : Vec3{across, 0, along});
            }
        }
    };
    alongSegment(start, end, [&](float h) {
        // This is one unbroken path. The ring at -h ends at (0, -r, -h), where the lower half
        // circle begins, and the upper half circle runs into (0, -r, +h), where the second ring
        // starts; the loop then closes along the side. The rings start at -pi / 2 for this reason.
        openPrimitive(BeginMode::LineLoop);
        for (int i = 0; i <= 2 * k; ++i) addVertex(ringPoint(i, 2 * k, r, -h, -pi / 2));
        halfCircles(true, h);
        for (int i = 0; i <= 2 * k; ++i) addVertex(ringPoint(i, 2 * k, r, +h, -pi / 2));
        closePrimitive();
        openPrimitive(BeginMode::LineLoop);
        halfCircles(false, h);
        closePrimitive();
    });
}

void arrow(Vec3 start, Vec3 end, float headLength, float headThickness) {
    float size = sizeTop();
    // Thickness is settled first because the automatic length derives from it: with size 4 the
    // head is 8 pixels thick and 16 long, capped at half the arrow. A length given by the caller
    // is not capped.
    if (headThickness < 0) headThickness = 2.0f * size;
    if (headLength < 0) headLength = std::min(length(end - start) * 0.5f, worldSizeForPixels(end, 2.0f * headThickness));
    Vec3 base = end - normalize(end - start) * headLength;
    openPrimitive(BeginMode::Lines);
    addVertex(start, size);
    addVertex(base, size);
    // The head is one line narrowing from its base to a 2-pixel tip.
    addVertex(base, headThickness);
    addVertex(end, 2.0f);
    closePrimitive();
}

namespace {

void cone(Vec3 origin, Vec3 normal, float height, float radius, int detail, bool filled) {
    // The count is settled once, from the middle of the height, and handed to the base as its
    // detail. Being at least 3 it passes through unchanged, so the rims of base and mantle
    // coincide.
    int k = segmentCount(detail, circleRule, height * 0.5f, origin + normal * (height * 0.5f));
    if (filled)
        fillCircle(origin, normal, radius, k);
    else
        outlineCircle(origin, normal, radius, k);
    inFrame(origin, origin + normal,
            [&] { fanAround(Vec3{0, 0, height}, k, radius, filled ? BeginMode::Triangles : BeginMode::LineLoop); });
}

}  // namespace

void outlineCone(Vec3 origin, Vec3 normal, float height, float radius, int detail) {
    cone(origin, normal, height, radius, detail, false);
}

void fillCone(Vec3 origin, Vec3 normal, float height, float radius, int detail) {
    cone(origin, normal, height, radius, detail, true);
}

}  // namespace Gizmo
