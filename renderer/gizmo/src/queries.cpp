#include <gizmo/queries.hpp>

#include "internal.hpp"

#include <algorithm>

namespace Gizmo {

namespace {

constexpr float epsilon = 1.1920929e-7f;

struct RaySegmentParams {
    float s;  // along the ray
    float t;  // along the segment, 0 at start and 1 at end
};

RaySegmentParams closestRaySegment(const Ray& ray, const LineSegment& segment) {
    Vec3 u = segment.end - segment.start;
    Vec3 w = segment.start - ray.origin;
    float a = dot(u, u), b = dot(u, ray.direction), c = dot(u, w), e = dot(w, ray.direction);
    float den = a - b * b;
    float tN, tD, sN, sD;
    if (den < epsilon) {
        tN = 0;
        tD = 1;
        sN = e;
        sD = 1;
    } else {
        tN = b * e - c;
        tD = den;
        if (tN < 0) {
            tN = 0;
            sN = e;
            sD = 1;
        } else if (tN > den) {
            tN = den;
            sN = e + b;
            sD = 1;
        } else {
            sN = e * a - b * c;
            sD = den;
        }
    }
    if (sN >= 0) return {sN / sD, tN / tD};
    // The ray's origin is its nearest point: take the segment point nearest to it. (Choosing
    // the end by the sign of b alone, as a first draft did, picks the wrong end of a segment
    // that lies behind the origin and misses capsules the ray starts in.)
    float t = a > 0 ? std::clamp(-c / a, 0.0f, 1.0f) : 0.0f;
    return {0.0f, t};
}

}  // namespace

bool rayFacesPlane(const Ray& ray, const Plane& plane) { return dot(plane.normal, ray.direction) <= 0; }

bool rayHitsCapsule(const Ray& ray, const Capsule& capsule) {
    LineSegment axis(capsule.start, capsule.end);
    RaySegmentParams k = closestRaySegment(ray, axis);
    Vec3 p = ray.origin + ray.direction * k.s;
    Vec3 q = axis.start + (axis.end - axis.start) * k.t;
    return length2(p - q) < capsule.radius * capsule.radius;
}

bool rayCapsuleSpan(const Ray& ray, const Capsule& capsule, float& t0, float& t1) {
    t0 = 0;
    t1 = 0;
    return rayHitsCapsule(ray, capsule);
}

void closestLineParams(const Ray& a, const Ray& b, float& ta, float& tb) {
    float d = dot(a.direction, b.direction);
    Vec3 w = a.origin - b.origin;
    float e = dot(b.direction, w);
    float den = 1.0f - d * d;
    if (den < epsilon) {
        ta = 0;
        tb = e;
        return;
    }
    float f = dot(a.direction, w);
    ta = (d * e - f) / den;
    tb = (e - d * f) / den;
}

void closestLineParamsClamped(const Ray& a, const Ray& b, float& ta, float& tb) {
    closestLineParams(a, b, ta, tb);
    ta = std::max(ta, 0.0f);
}

Vec3 closestPointOnSegment(const Ray& ray, const LineSegment& segment, float& t) {
    RaySegmentParams k = closestRaySegment(ray, segment);
    t = k.s;
    return segment.start + (segment.end - segment.start) * k.t;
}

float raySegmentDistance2(const Ray& ray, const LineSegment& segment) {
    float t;
    Vec3 q = closestPointOnSegment(ray, segment, t);
    return length2(ray.origin + ray.direction * t - q);
}

namespace {

float signedDistance(Vec4 plane, Vec3 p) { return dot(Vec3{plane.x, plane.y, plane.z}, p) - plane.w; }

}  // namespace

bool insideClipPlanes(Vec3 origin, float radius) {
    const Context& ctx = context();
    for (std::uint32_t i = 0; i < ctx.clipPlaneCount; ++i)
        if (signedDistance(ctx.clipPlanes[i], origin) < -radius) return false;
    return true;
}

bool insideClipPlanes(Vec3 min, Vec3 max) {
    const Context& ctx = context();
    for (std::uint32_t i = 0; i < ctx.clipPlaneCount; ++i) {
        Vec4 n = ctx.clipPlanes[i];
        // The corner farthest along the normal decides.
        Vec3 far{std::max(n.x * min.x, n.x * max.x), std::max(n.y * min.y, n.y * max.y),
                 std::max(n.z * min.z, n.z * max.z)};
        if (far.x + far.y + far.z - n.w < 0) return false;
    }
    return true;
}

bool insideClipPlanes(const Vertex* first, ListKind kind) {
    const Context& ctx = context();
    std::uint32_t n = detail::verticesPerPrimitive[std::uint32_t(kind)];
    float margin[3] = {0, 0, 0};
    if (kind != ListKind::Triangles) {
        for (std::uint32_t v = 0; v < n; ++v) {
            Vec3 p{first[v].x, first[v].y, first[v].z};
            // Lines and points have a width on screen: a vertex that far outside still shows.
            margin[v] = first[v].size / ctx.inputs.viewportPixels.y * detail::viewDistance(ctx, p) *
                        ctx.inputs.heightAtUnitDistance;
        }
    }
    for (std::uint32_t i = 0; i < ctx.clipPlaneCount; ++i) {
        bool anyInside = false;
        for (std::uint32_t v = 0; v < n && !anyInside; ++v)
            anyInside = signedDistance(ctx.clipPlanes[i], {first[v].x, first[v].y, first[v].z}) > -margin[v];
        if (!anyInside) return false;
    }
    return true;
}

}  // namespace Gizmo
