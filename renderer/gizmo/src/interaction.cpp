/*
 * Tracks which handle is hot or dragged and supplies the ray tests, snapping and colours that
 * handles share. runHandle drives the state: a hit claims the hot state through claimHot, a Grab
 * press on the hot handle makes it active through claimActive, and a miss frees it through
 * releaseHandles. Handle and gizmo ids change together, and the state lasts across frames.
 */
#include <gizmo/gizmos.hpp>

#include "handles.hpp"

#include <cmath>

namespace Gizmo {

void claimActive(HashId id) {
    Context& ctx = context();
    ctx.draggedHandle = id;
    ctx.draggedGizmo = id != 0 ? ctx.currentGizmo : 0;
}

bool claimHot(HashId id, float depth, bool hit) {
    Context& ctx = context();
    if (ctx.draggedHandle != 0) return false;
    // The test is strict, so on equal depths the first claimant stays: against a hot depth of 4, 6
    // loses and 2 wins. Refusing claims while Grab is held stops a press begun elsewhere from
    // picking up a handle the cursor then crosses.
    if (depth < ctx.hoveredDepth && hit && !detail::grabHeld()) {
        ctx.hoveredHandle = id;
        ctx.hoveredGizmo = ctx.currentGizmo;
        ctx.hoveredDepth = depth;
        return true;
    }
    return false;
}

void releaseHandles() {
    Context& ctx = context();
    ctx.draggedHandle = 0;
    ctx.hoveredHandle = 0;
    ctx.draggedGizmo = 0;
    ctx.hoveredGizmo = 0;
    // Without this the old depth would keep turning away handles that lie farther off.
    ctx.hoveredDepth = largestFloat;
}

// The direction must have unit length, as w2 - d * d is then the squared distance from the centre
// to the ray's line.
bool rayHitsSphere(const Ray& ray, const Sphere& sphere) {
    Vec3 w = sphere.origin - ray.origin;
    float d = dot(w, ray.direction);
    float w2 = dot(w, w), r2 = sphere.radius * sphere.radius;
    if (d < 0 && w2 > r2) return false;
    return w2 - d * d <= r2;
}

bool raySphereSpan(const Ray& ray, const Sphere& sphere, float& t0, float& t1) {
    Vec3 w = sphere.origin - ray.origin;
    float d = dot(w, ray.direction);
    float m2 = dot(w, w) - d * d, r2 = sphere.radius * sphere.radius;
    if (d < 0 || m2 > r2) return false;
    // Half the chord, real because m2 > r2 was ruled out. From the origin along z, a sphere at (3,
    // 0, 5) of radius 5 has m2 = 9 and h = 4, so the span is 1 to 9.
    float h = std::sqrt(r2 - m2);
    t0 = std::max(d - h, 0.0f);
    t1 = d + h;
    return true;
}

bool rayPlaneDistance(const Ray& ray, const Plane& plane, float& t) {
    // For a unit normal this solves dot(normal, origin + t * direction) = offset. With normal z,
    // offset 2 and a ray going down from z = 5, t = (2 - 5) / -1 = 3.
    t = (plane.offset * dot(plane.normal, plane.normal) - dot(plane.normal, ray.origin)) /
        dot(plane.normal, ray.direction);
    return t >= 0;
}

namespace detail {

float worldHeight(Vec3 p) { return worldSizeForPixels(p, context().handleLengthPixels); }
float worldSize(Vec3 p) { return worldSizeForPixels(p, context().handleThicknessPixels); }

Vec3 toViewer(Vec3 p) {
    const FrameInputs& in = context().inputs;
    return in.orthographic ? -in.cameraForward : normalize(in.cameraPosition - p);
}

Vec3 sightLine(Vec3 p) {
    const FrameInputs& in = context().inputs;
    return in.orthographic ? in.cameraForward : normalize(in.cameraPosition - p);
}

Ray cursorRay() {
    const FrameInputs& in = context().inputs;
    return Ray(in.pickRayOrigin, in.pickRayDirection);
}

bool grabHeld() { return context().keysNow[std::size_t(InputKey::Grab)]; }

// The owner of the hot handle must run even with the cursor outside the sphere, or its handle
// could neither see the miss that releases it nor go on dragging.
bool passesPreTest(HashId gizmo, Vec3 origin, float radius) {
    return context().hoveredGizmo == gizmo || rayHitsSphere(cursorRay(), Sphere(origin, radius));
}

bool cursorMeetsPlane(const Plane& plane, float& t, Vec3& point) {
    Ray ray = cursorRay();
    // A ray parallel to the plane gives an infinite or undefined distance: no point to use.
    if (!rayPlaneDistance(ray, plane, t) || !std::isfinite(t)) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

// Rounds towards minus infinity: with step 0.5, 1.7 becomes 1.5 and -0.2 becomes -0.5. A step of 0
// or less turns snapping off.
float snapDown(float value, float step) { return step > 0 ? std::floor(value / step) * step : value; }

float axisParameterNearCursor(Vec3 origin, Vec3 d) {
    const FrameInputs& in = context().inputs;
    Vec3 w = in.pickRayOrigin - origin;
    Vec3 D = in.pickRayDirection;
    float c = dot(D, d);
    float den = 1 - c * c;
    // For nearly parallel lines no point is nearest, so the ray's origin is projected onto the
    // axis instead of dividing by almost zero.
    if (den < 1.1920929e-07f) return dot(d, w);
    return (dot(d, w) - c * dot(D, w)) / den;
}

Vec3 xyz(Vec4 v) { return {v.x, v.y, v.z}; }

void guideLine(Vec3 origin, Vec3 direction, Rgba colour) {
    sortingPush(false);
    openPrimitive(BeginMode::Lines);
    float size = 0.5f * context().handleThicknessPixels;
    addVertex(origin - direction * 999.0f, size, colour);
    addVertex(origin + direction * 999.0f, size, colour);
    closePrimitive();
    sortingPop();
}

Rgba axisHandleColour(HashId id, Vec3 origin, Vec3 d, Rgba colour) {
    const Context& ctx = context();
    // An axis along the line of sight is a dot on screen.
    float a = std::clamp((1 - std::abs(dot(sightLine(origin), d))) * 20 - 1, 0.0f, 1.0f);
    if (ctx.draggedHandle == id) {
        // Drawn before the colour turns gold, so the guide keeps the axis's own colour.
        guideLine(origin, d, colour);
        colour = gold;
    } else if (ctx.hoveredHandle == id) {
        colour = gold;
        a = 1;
    }
    return fadeAlpha(colour, a);
}

}  // namespace detail

}  // namespace Gizmo
