/*
 * Draws the translation gizmo and moves a position by dragging its plane squares, view-plane point
 * or axis arrows. editPosition prepares the axes and frame, draws the handles and, when the
 * pre-test passes, gives each one to runHandle through a drag function. The grab offset and the
 * view plane's normal stay in the shared context, because a drag spans many calls.
 */
#include <gizmo/gizmos.hpp>

#include "handles.hpp"

#include <cmath>

namespace Gizmo {

using namespace detail;

namespace {

void drawPlaneHandle(HashId id, Vec3 centre, Vec3 normal, Rgba colour, float half) {
    const Context& ctx = context();
    // The sight line is in world space, so centre and normal are converted first. The fade then
    // runs from nothing at a cosine of 0.1 to full at 0.2.
    Vec3 q = transformPoint(matrixTop(), centre);
    Vec3 worldNormal = Mat3(matrixTop()) * normal;
    // Seen nearly edge-on a square says nothing about its plane: fade it out.
    float a = std::clamp(std::abs(dot(sightLine(q), worldNormal)) * 10 - 1, 0.0f, 1.0f);
    colorPush(fadeAlpha(colour, a));
    alphaPush(ctx.hoveredHandle == id ? 0.7f : 0.1f * alphaTop());
    fillQuad(centre, normal, Vec2{half, half});
    alphaPop();
    outlineQuad(centre, normal, Vec2{half, half});
    colorPop();
}

// Truncates the magnitudes toward zero along the plane's own axes; the part along the normal
// stays, so the point remains on the drag plane.
Vec3 snapInPlane(Vec3 p, Vec3 n, float snap) {
    constexpr float epsilon = 1.1920929e-07f;
    // Y is tried first, and X takes over when n is parallel to Y. Then u is X and v is Z, so with
    // snap 0.5 the point (1.7, 3, -1.2) becomes (1.5, 3, -1).
    const Vec3 candidates[3] = {unitAxes[1], unitAxes[0], unitAxes[2]};
    Vec3 u;
    for (Vec3 axis : candidates) {
        u = axis - n * dot(axis, n);
        if (length(u) >= epsilon) break;
    }
    u = normalize(u);
    Vec3 v = cross(u, n);
    float a = dot(p, u), b = dot(p, v);
    if (std::abs(a) < 1e-7f || std::abs(b) < 1e-7f) return p;
    auto truncated = [&](float x) { return std::copysign(std::floor(std::abs(x) / snap) * snap, x); };
    return u * truncated(a) + v * truncated(b) + n * dot(p, n);
}

bool dragPlaneHandle(HashId id, Vec3 point, Vec3 n, Vec3& position, float snap, float half) {
    Context& ctx = context();
    float t;
    Vec3 hitPoint;
    if (!cursorMeetsPlane(Plane(n, dot(n, point)), t, hitPoint)) return false;
    return runHandle(
        id, HandleKind::Surface, t,
        [&] {
            Vec3 d = hitPoint - point;
            return std::abs(d.x) <= half && std::abs(d.y) <= half && std::abs(d.z) <= half;
        },
        [&] { ctx.dragVector = position - hitPoint; },
        [&] {
            // The stored offset keeps the object from jumping to the cursor. Grabbed at (1, 1, 0)
            // with the position at the origin it is (-1, -1, 0), so a hit at (3, 1, 0) moves the
            // position to (2, 0, 0).
            Vec3 moved = hitPoint + ctx.dragVector;
            position = snap > 0 ? snapInPlane(moved, n, snap) : moved;
            return true;
        });
}

void drawAxisArrow(HashId id, Vec3 start, Vec3 d, Rgba colour, float length) {
    colorPush(axisHandleColour(id, start, d, colour));
    sizePush(context().handleThicknessPixels);
    // Covers the same stretch as the capsule tested in dragAxisHandle, so change both together.
    // The -1 values let arrow derive the head from the pushed size.
    arrow(start + d * (0.2f * length), start + d * length, -1, -1);
    sizePop();
    colorPop();
}

bool dragAxisHandle(HashId id, Vec3 origin, Vec3 d, Vec3& position, float snap, float length, float radius) {
    Context& ctx = context();
    // Within about 8 degrees of the sight line a tiny cursor move means a huge step along the
    // axis, so the handle is skipped unless already hovered.
    if (ctx.hoveredHandle != id && 1 - std::abs(dot(sightLine(origin), d)) < 0.01f) return false;
    float k = axisParameterNearCursor(origin, d);
    return runHandle(
        id, HandleKind::Line, 0,
        [&] { return rayHitsCapsule(cursorRay(), Capsule(origin + d * (0.2f * length), origin + d * length, radius)); },
        [&] { ctx.dragVector = d * k; },
        [&] {
            // Without snapping, a grab at 0.5 with the cursor now at 0.8 moves the object by 0.3;
            // the next call measures from the moved origin and reads 0.5 again.
            Vec3 moved = position + d * k - ctx.dragVector;
            position = {snapDown(moved.x, snap), snapDown(moved.y, snap), snapDown(moved.z, snap)};
            return true;
        });
}

struct AxisRecord {
    HashId id;
    Vec3 direction;
    Rgba colour;
};

}  // namespace

bool editPosition(HashId id, Vec3& position, bool local) {
    Context& ctx = context();
    // Handles are placed from this copy while position takes the edits, so a change midway does
    // not shift the later handles.
    const Vec3 p = position;
    const float h = worldHeight(p);
    idPush(id);
    ctx.currentGizmo = id;

    Mat4 frame = matrixTop();
    if (local) {
        // The object's axes without their scale; the translation stays.
        for (int c = 0; c < 3; ++c) frame.setCol(c, frame.getCol(c) * (1.0f / length(frame.getCol(c))));
        matrixPush(frame);
    }

    AxisRecord axes[3] = {{hashId("axisX"), unitAxes[0], axisColours[0]},
                          {hashId("axisY"), unitAxes[1], axisColours[1]},
                          {hashId("axisZ"), unitAxes[2], axisColours[2]}};
    // Entry i of planeIds and offsets belongs to the plane whose normal is axis i, and the loops
    // below rely on that pairing.
    const HashId planeIds[3] = {hashId("planeYZ"), hashId("planeXZ"), hashId("planeXY")};
    Vec3 offsets[3] = {{0, h / 2, h / 2}, {h / 2, 0, h / 2}, {h / 2, h / 2, 0}};
    const HashId viewPlaneId = hashId("planeV");

    if (ctx.inputs.flipAxesToViewer) {
        Vec3 viewer = toViewer(p);
        for (int i = 0; i < 3; ++i) {
            Vec3 d = local ? xyz(frame.getCol(i)) : unitAxes[i];
            if (dot(d, viewer) >= 0) continue;
            axes[i].direction = -axes[i].direction;
            // The squares move with their axes: with h = 2 and X pointing away, the XY offset (1,
            // 1, 0) becomes (-1, 1, 0).
            for (Vec3& offset : offsets) {
                float* component[3] = {&offset.x, &offset.y, &offset.z};
                *component[i] = -*component[i];
            }
        }
    }

    const bool interactive = passesPreTest(id, p, 1.5f * h);
    sortingPush(true);
    const float half = 0.25f * h;
    bool changed = false;
    const float snap = ctx.inputs.translationSnapStep;
    if (!local) matrixPush(Mat4(1.0f));
    for (int i = 0; i < 3; ++i) {
        Vec3 normal = axes[i].direction;
        if (local) {
            drawPlaneHandle(planeIds[i], offsets[i], normal, gold, half);
            // This must follow the drawing, which applies the matrix to a local normal itself;
            // dragging and the arrows below need the world direction.
            axes[i].direction = Mat3(frame) * normal;
            if (interactive)
                changed |= dragPlaneHandle(planeIds[i], transformPoint(frame, offsets[i]), axes[i].direction, position,
                                           snap, half);
        } else {
            Vec3 centre = p + offsets[i];
            drawPlaneHandle(planeIds[i], centre, normal, gold, half);
            if (interactive) changed |= dragPlaneHandle(planeIds[i], centre, normal, position, snap, half);
        }
    }
    if (!local) matrixPop();

    matrixPush(Mat4(1.0f));
    const float w = worldSize(p);
    if (interactive) {
        // A view-plane drag keeps the plane that faced the viewer when it began.
        Vec3 normal = ctx.draggedHandle == viewPlaneId ? ctx.dragMatrix.getCol(0) : ctx.inputs.cameraForward;
        // A change of draggedHandle across the call marks a drag starting or ending, which is when
        // the normal is stored.
        HashId before = ctx.draggedHandle;
        changed |= dragPlaneHandle(viewPlaneId, p, normal, position, snap, w);
        if (ctx.draggedHandle != before) ctx.dragMatrix.setCol(0, normal);

        const HashId hovered = ctx.hoveredHandle;
        for (int i = 0; i < 3; ++i) {
            bool inHotSquare = false;
            // An axis lies in the two planes that do not carry its index: hovering planeXY, index
            // 2, turns X and Y gold.
            for (int plane = 0; plane < 3; ++plane) inHotSquare |= plane != i && hovered == planeIds[plane];
            if (inHotSquare || hovered == viewPlaneId) axes[i].colour = gold;
        }
    }

    openPrimitive(BeginMode::Points);
    addVertex(p, 2 * ctx.handleThicknessPixels, ctx.hoveredHandle == viewPlaneId ? gold : white);
    closePrimitive();

    for (const AxisRecord& axis : axes) {
        drawAxisArrow(axis.id, p, axis.direction, axis.colour, h);
        // The |= does not short-circuit, so every handle still runs after another has changed the
        // position.
        if (interactive) changed |= dragAxisHandle(axis.id, p, axis.direction, position, snap, h, w);
    }

    matrixPop();
    sortingPop();
    if (local) matrixPop();
    idPop();
    return changed;
}

}  // namespace Gizmo
