#pragma once
// Geometric records, closest-point queries for picking, and visibility against the frame's planes.

#include <gizmo/context.hpp>

namespace Gizmo {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length expected
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {}
};

struct LineSegment {
    Vec3 start, end;
    LineSegment() = default;
    LineSegment(Vec3 s, Vec3 e) : start(s), end(e) {}
};

struct Sphere {
    Vec3 origin;
    float radius = 0;
    Sphere() = default;
    Sphere(Vec3 o, float r) : origin(o), radius(r) {}
};

// Signed distance of p: dot(normal, p) - offset.
struct Plane {
    Vec3 normal;
    float offset = 0;
    Plane() = default;
    Plane(Vec3 n, float k) : normal(n), offset(k) {}
    Plane(Vec3 n, Vec3 point) : normal(n), offset(dot(n, point)) {}
};

struct Capsule {
    Vec3 start, end;
    float radius = 0;
    Capsule() = default;
    Capsule(Vec3 s, Vec3 e, float r) : start(s), end(e), radius(r) {}
};

bool rayFacesPlane(const Ray& ray, const Plane& plane);
bool rayHitsCapsule(const Ray& ray, const Capsule& capsule);
// Reports no span: both parameters are 0.
bool rayCapsuleSpan(const Ray& ray, const Capsule& capsule, float& t0, float& t1);
void closestLineParams(const Ray& a, const Ray& b, float& ta, float& tb);
// As closestLineParams, with ta kept at 0 or beyond.
void closestLineParamsClamped(const Ray& a, const Ray& b, float& ta, float& tb);
Vec3 closestPointOnSegment(const Ray& ray, const LineSegment& segment, float& t);
float raySegmentDistance2(const Ray& ray, const LineSegment& segment);

bool insideClipPlanes(Vec3 origin, float radius);
bool insideClipPlanes(Vec3 min, Vec3 max);
bool insideClipPlanes(const Vertex* first, ListKind kind);

}  // namespace Gizmo
