/*
 * Draws and drags the rings that turn a rotation: one for each axis and an outer one facing the
 * camera. editRotation works out the ring axes, and for each visible ring calls drawRingHandle
 * and, if the pre-test passes, dragRingHandle. The grab direction, starting angle and starting
 * rotation live in the shared context between frames. Each new rotation is built from that
 * starting rotation and the turn since the grab.
 */
#include <gizmo/gizmos.hpp>

#include "handles.hpp"

#include <cmath>

namespace Gizmo {

using namespace detail;

namespace {

void drawRingHandle(HashId id, Vec3 o, Vec3 n, Rgba colour, float radius, float minimumAlpha) {
    const Context& ctx = context();
    // 1 when the ring is seen face-on, 0 when it is seen edge-on.
    const float c = std::abs(dot(sightLine(o), n));
    Rgba ring = colour;
    float floorAlpha;
    if (ctx.draggedHandle == id) {
        ring = gold;
        floorAlpha = 1;
        float t;
        Vec3 cursor;
        if (cursorMeetsPlane(Plane(n, dot(n, o)), t, cursor)) {
            // The axis line vanishes as it comes to point at the eye.
            alphaPush(std::max(minimumAlpha, std::clamp(c * -100.0001f + 100.0001f, 0.0f, 1.0f)));
            guideLine(o, n, colour);
            alphaPop();
            colorPush(gold);
            sizePush(ctx.handleThicknessPixels);
            arrow(o, o + normalize(cursor - o) * radius, -1, -1);
            sizePop();
            colorPop();
            openPrimitive(BeginMode::Points);
            addVertex(o, 2 * ctx.handleThicknessPixels, gold);
            closePrimitive();
        }
    } else {
        if (ctx.hoveredHandle == id) ring = gold;
        // Rises only close to face-on: c = 0.9 gives the minimum 0.1, 0.95 gives 0.5 and 1 gives
        // 1, so a ring facing the viewer shows all round.
        floorAlpha = std::max(0.1f, std::clamp(c * 9.999998f - 8.999998f, 0.0f, 1.0f));
    }

    colorPush(ring);
    sizePush(ctx.handleThicknessPixels);
    Mat4 frame = frameAlongZ(n, ctx.inputs.upVector);
    frame.setCol(3, {o.x, o.y, o.z, 1});
    matrixPush(matrixTop() * frame);
    // 32 segments far away up to 128 near or in an orthographic view.
    int segments = segmentCountFor(o, radius, 32, 128);
    openPrimitive(BeginMode::LineLoop);
    for (int i = 0; i < segments; ++i) {
        float a = float(i) / float(segments) * 6.28318531f;
        // addVertex stores the placed position, so the vertex read back below can be compared with
        // o. Its colour must be changed before the next call, which copies this vertex as the
        // start of the following segment.
        addVertex(Vec3{std::cos(a), std::sin(a), 0} * radius);
        // The half of the ring behind the centre fades to the floor.
        Vertex& added = openList().back();
        // Grows to 1 on the side nearer the camera: a dot product of 0.1 gives 0, 0.15 gives 0.5
        // and 0.2 or more gives 1.
        float behind = std::clamp(dot(normalize(o - Vec3{added.x, added.y, added.z}), ctx.inputs.cameraForward) * 10 - 1,
                                  0.0f, 1.0f);
        added.color = fadeAlpha(added.color, std::max({minimumAlpha, floorAlpha, behind}));
    }
    closePrimitive();
    matrixPop();
    sizePop();
    colorPop();
}

bool dragRingHandle(HashId id, Vec3 o, Vec3 n, float& angle, float snap, float radius, float thickness) {
    Context& ctx = context();
    const Vec3 view = sightLine(o);
    const float c = std::abs(dot(view, n));
    const Ray ray = cursorRay();
    // All rings of a gizmo claim with the depth of the plane through the centre facing the viewer.
    float depth;
    rayPlaneDistance(ray, Plane(view, dot(view, o)), depth);
    const Vec3 onViewPlane = ray.origin + ray.direction * depth;
    return runHandle(
        id, HandleKind::Surface, depth,
        [&] {
            if (c < 0.05f) {
                // Seen edge-on the ring is a line on screen.
                Vec3 g = cross(view, n);
                return rayHitsCapsule(ray, Capsule(o + g * radius, o - g * radius, 0.5f * thickness));
            }
            float t;
            if (!rayPlaneDistance(ray, Plane(n, dot(n, o)), t)) return false;
            Vec3 p = ray.origin + ray.direction * t;
            // The band widens as the ring tilts: thickness at c = 1, twice that at c = 0.5.
            return std::abs(length(p - o) - radius) < thickness * (1 + 2 * (1 - c));
        },
        [&] {
            // Directions are measured on the plane facing the viewer, even for a tilted ring, so
            // the drag also works when the ring is nearly edge-on.
            ctx.dragVector = normalize(onViewPlane - o);
            ctx.dragValue = snapDown(angle, ctx.inputs.rotationSnapStep);
        },
        [&] {
            Vec3 d = normalize(onViewPlane - o);
            // acos gives 0 to pi and the cross product below supplies the sign. The clamp matters
            // because rounding can push the dot product just past 1, where acos returns NaN.
            float turn = std::acos(std::clamp(dot(ctx.dragVector, d), -1.0f, 1.0f));
            if (dot(cross(ctx.dragVector, d), n) < 0) turn = -turn;
            angle = snapDown(ctx.dragValue + turn, snap);
            return true;
        });
}

}  // namespace

// m[2] is minus the sine of the y angle: a turn of 30 degrees about y has m[2] = -0.5 and gives y
// = 0.5236. At plus or minus 1 the x and z turns share one axis, so z is set to 0 and x takes the
// whole turn.
Vec3 eulerAnglesXYZ(const Mat3& r) {
    const float* m = r.m;
    constexpr float halfPi = 1.57079633f;
    if (m[2] >= 1) return {std::atan2(-m[3], -m[6]), -halfPi, 0};
    if (m[2] <= -1) return {std::atan2(m[3], m[6]), halfPi, 0};
    float k = 1.0f / std::cos(std::asin(m[2]));
    return {std::atan2(m[5] * k, m[8] * k), -std::asin(m[2]), std::atan2(m[1] * k, m[0] * k)};
}

bool editRotation(HashId id, Mat3& rotation, bool local) {
    Context& ctx = context();
    const Mat4 top = matrixTop();
    const Vec3 o = xyz(top.getCol(3));
    const float h = worldHeight(o), w = worldSize(o);
    const HashId draggedOnEntry = ctx.draggedHandle;
    idPush(id);
    ctx.currentGizmo = id;

    Vec3 e = eulerAnglesXYZ(rotation);
    float* angles[3] = {&e.x, &e.y, &e.z};
    const HashId ringIds[3] = {hashId("axisX"), hashId("axisY"), hashId("axisZ")};
    const HashId viewRingId = hashId("axisV");
    Vec3 ringAxes[3];
    for (int i = 0; i < 3; ++i) {
        ringAxes[i] = unitAxes[i];
        // A dragged ring keeps the axis it had when the drag began.
        if (local) ringAxes[i] = normalize(ctx.draggedHandle == ringIds[i] ? ctx.dragMatrix.getCol(i) : xyz(top.getCol(i)));
    }

    const bool interactive = passesPreTest(id, o, h);
    sortingPush(true);
    // o and the local axes already come from the current transform, which must not be applied to
    // them again.
    matrixPush(Mat4(1.0f));
    const float radius = 0.9f * h;
    const float snap = ctx.inputs.rotationSnapStep;
    bool changed = false;
    auto turnFromGrab = [&](Vec3 axis, float turned) {
        // Multiplying the rotation saved at the grab, not the current one, keeps frames from
        // adding up their turns.
        rotation = axisAngleMat3(axis, turned) * ctx.dragMatrix;
        changed = true;
    };
    for (int i = 0; i < 3; ++i) {
        // During a drag only the dragged ring shows.
        bool another = ctx.draggedHandle == viewRingId;
        for (int j = 0; j < 3; ++j) another |= j != i && ctx.draggedHandle == ringIds[j];
        if (another) continue;
        drawRingHandle(ringIds[i], o, ringAxes[i], axisColours[i], radius, 0);
        if (interactive && dragRingHandle(ringIds[i], o, ringAxes[i], *angles[i], snap, radius, w))
            turnFromGrab(ringAxes[i], *angles[i] - ctx.dragValue);
    }
    bool axisRingDragged = false;
    for (HashId ring : ringIds) axisRingDragged |= ctx.draggedHandle == ring;
    if (!axisRingDragged) {
        const Vec3 forward = ctx.inputs.cameraForward;
        // The view ring matches no Euler angle, so it counts from 0 and its result is the turn
        // itself.
        float a = 0;
        if (interactive && dragRingHandle(viewRingId, o, forward, a, snap, h, w)) turnFromGrab(forward, a);
        drawRingHandle(viewRingId, o, forward, ctx.draggedHandle == viewRingId ? gold : white, h, 1);
    }
    matrixPop();
    sortingPop();
    // A drag always turns the rotation of the frame in which it was claimed, so it cannot drift.
    if (ctx.draggedHandle != draggedOnEntry) ctx.dragMatrix = rotation;
    idPop();
    return changed;
}

}  // namespace Gizmo
