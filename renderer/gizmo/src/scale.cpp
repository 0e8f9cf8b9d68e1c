/*
 * Draws and drags the handles that scale along one axis or along all three together. editScale
 * derives the directions from the current transform, runs the uniform handle first, then draws and
 * drags each axis. Values stored in the context at the grab are multiplied by a factor from
 * dragFactor, so a drag does not compound from frame to frame.
 */
#include <gizmo/gizmos.hpp>

#include "handles.hpp"

#include <cmath>

namespace Gizmo {

using namespace detail;

namespace {

void drawScaleAxis(HashId id, Vec3 o, Vec3 d, Rgba colour, float length) {
    const Context& ctx = context();
    Rgba faded = axisHandleColour(id, o, d, colour);
    // A two-vertex loop: closing it repeats the segment.
    openPrimitive(BeginMode::LineLoop);
    addVertex(o + d * (0.2f * length), ctx.handleThicknessPixels, faded);
    addVertex(o + d * length, ctx.handleThicknessPixels, faded);
    closePrimitive();
    openPrimitive(BeginMode::Points);
    addVertex(o + d * length, 2 * ctx.handleThicknessPixels, faded);
    closePrimitive();
}

// Outward drags grow the factor by the dragged length over the gizmo's, inward ones shrink it.
float dragFactor(float magnitude, bool outward, float minimum) {
    magnitude = snapDown(magnitude, context().inputs.scaleSnapStep);
    // An inward drag of 0.4 gives 0.6. One of 2 would give -1 and is held at minimum, so the scale
    // cannot reach zero or change sign through the factor.
    return std::max(outward ? magnitude + 1 : 1 - magnitude, minimum);
}

bool dragScaleAxis(HashId id, Vec3 o, Vec3 d, float& component, float length, float radius) {
    Context& ctx = context();
    float k = axisParameterNearCursor(o, d);
    return runHandle(
        id, HandleKind::Line, 0,
        [&] { return rayHitsCapsule(cursorRay(), Capsule(o + d * (0.2f * length), o + d * length, radius)); },
        [&] {
            ctx.dragVector = d * k;
            ctx.dragValue = component;
        },
        [&] {
            // Movement along the axis since the grab. With length 2 and no snapping, going from
            // 1.5 to 2.5 gives 1 / 2, a factor of 1.5, and a component grabbed at 4 becomes 6.
            Vec3 v = d * k - ctx.dragVector;
            component = dragFactor(Gizmo::length(v) / length, dot(d, v) >= 0, 0.001f) * ctx.dragValue;
            return true;
        });
}

bool dragUniform(HashId id, Vec3 o, Vec3& scale, float h, float w) {
    Context& ctx = context();
    const Vec3 camera = ctx.inputs.cameraPosition;
    // The hit test fills t0 and the grab step reads it, so the grab relies on the test having run
    // in the same call.
    float t0 = 0, t1;
    return runHandle(
        id, HandleKind::Surface, length2(o - camera),
        [&] { return raySphereSpan(cursorRay(), Sphere(o, 4 * w), t0, t1); },
        [&] {
            ctx.dragVector = scale;
            ctx.dragMatrix.setCol(0, ctx.inputs.pickRayOrigin + ctx.inputs.pickRayDirection * t0);
        },
        [&] {
            Vec3 n = normalize(o - camera);
            float t;
            Vec3 cursor;
            // A ray parallel to the plane (an orthographic view) gives no factor: keep the scale.
            if (!cursorMeetsPlane(Plane(n, dot(n, o)), t, cursor)) return false;
            // Measured from the centre, not from the grab point. With h = 2 and no snapping, a
            // cursor 1 away gives 1.5 on the side that was grabbed and 0.5 on the opposite side.
            Vec3 v = cursor - o;
            bool outward = dot(ctx.dragMatrix.getCol(0) - o, v) >= 0;
            scale = ctx.dragVector * dragFactor(length(v) / h, outward, 0.0001f);
            return true;
        });
}

}  // namespace

bool editScale(HashId id, Vec3& scale) {
    Context& ctx = context();
    const Mat4 top = matrixTop();
    const Vec3 o = xyz(top.getCol(3));
    const float h = worldHeight(o), w = worldSize(o);
    idPush(id);
    ctx.currentGizmo = id;

    const HashId axisIds[3] = {hashId("axisX"), hashId("axisY"), hashId("axisZ")};
    const HashId uniformId = hashId("uniform");
    Vec3 directions[3];
    Rgba colours[3];
    for (int i = 0; i < 3; ++i) {
        Vec4 column = top.getCol(i);
        directions[i] = xyz(column) * (1.0f / length(column));
        colours[i] = axisColours[i];
        // Turns an axis that points away from the viewer around; drawing and dragging both use the
        // flipped direction.
        if (ctx.inputs.flipAxesToViewer && dot(directions[i], toViewer(o)) < 0) directions[i] = -directions[i];
    }

    const bool interactive = passesPreTest(id, o, h);
    sortingPush(true);
    matrixPush(Mat4(1.0f));
    bool changed = false;
    if (interactive) changed |= dragUniform(uniformId, o, scale, h, w);

    // Read after dragUniform, so a change it makes to the hovered or dragged handle shows in this
    // frame's colours.
    const bool uniformHot = ctx.hoveredHandle == uniformId || ctx.draggedHandle == uniformId;
    if (uniformHot) {
        for (Rgba& c : colours) c = gold;
        colorPush(gold);
        alphaPush(1.0f);
        sizePush(2.0f);
        outlineCircle(o, normalize(o - ctx.inputs.cameraPosition), 2 * w, -1);
        sizePop();
        alphaPop();
        colorPop();
    }
    alphaPush(ctx.hoveredHandle == uniformId ? 1.0f : alphaTop());
    openPrimitive(BeginMode::Points);
    addVertex(o, 2 * ctx.handleThicknessPixels, uniformHot ? gold : white);
    closePrimitive();
    alphaPop();

    float* components[3] = {&scale.x, &scale.y, &scale.z};
    for (int i = 0; i < 3; ++i) {
        drawScaleAxis(axisIds[i], o, directions[i], colours[i], h);
        // The |= form calls the drag for each axis even when changed is already true, which ||
        // would skip.
        if (interactive) changed |= dragScaleAxis(axisIds[i], o, directions[i], *components[i], h, w);
    }

    matrixPop();
    sortingPop();
    idPop();
    return changed;
}

}  // namespace Gizmo
