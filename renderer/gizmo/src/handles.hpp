#pragma once
// What every gizmo handle shares: sizes from pixels, view directions, the pre-test, snapping and
// the hot/active protocol.

#include <gizmo/gizmos.hpp>
#include <gizmo/primitives.hpp>
#include <gizmo/shapes.hpp>

#include "internal.hpp"

#include <algorithm>

namespace Gizmo::detail {

inline constexpr Rgba gold{0xffd700ffu};
inline constexpr Rgba white{0xffffffffu};
inline constexpr Rgba axisColours[3] = {Rgba(0xff0000ffu), Rgba(0x00ff00ffu), Rgba(0x0000ffffu)};
inline constexpr Vec3 unitAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

float worldHeight(Vec3 p);
float worldSize(Vec3 p);
// Towards the viewer; for an orthographic view the reverse of the camera's forward direction.
Vec3 toViewer(Vec3 p);
// The line of sight used by the fades; only the absolute value of its products matters.
Vec3 sightLine(Vec3 p);
Ray cursorRay();
bool grabHeld();
// Whether the gizmo may interact this frame: it owns the hot handle, or the cursor ray passes
// within radius of its origin.
bool passesPreTest(HashId gizmo, Vec3 origin, float radius);
// Where the cursor ray meets the plane, when it does so ahead of its origin at a finite distance.
bool cursorMeetsPlane(const Plane& plane, float& t, Vec3& point);
float snapDown(float value, float step);
// Parameter along the line (origin, direction) of the point nearest the cursor ray.
float axisParameterNearCursor(Vec3 origin, Vec3 direction);
Vec3 xyz(Vec4 v);
// A line through the handle's origin along its direction, drawn while it drags, unsorted.
void guideLine(Vec3 origin, Vec3 direction, Rgba colour);
// The colour of an axis handle (arrow or scale axis), faded out as it comes to point at the eye
// and gold while hot or dragged; draws the guide line of a dragged one.
Rgba axisHandleColour(HashId id, Vec3 origin, Vec3 direction, Rgba colour);

enum class HandleKind { Surface, Line };

// The protocol of one handle for one frame. hitTest() -> bool and may fill what the drag needs;
// activate() saves the drag state; drag() writes the new value and returns whether it did.
// Surface handles claim with their depth, line handles with 0, so that a line handle takes the
// hot state from any surface and keeps it until released.
template <typename HitTest, typename Activate, typename Drag>
bool runHandle(HashId id, HandleKind kind, float depth, HitTest&& hitTest, Activate&& activate, Drag&& drag) {
    Context& ctx = context();
    if (ctx.draggedHandle == id) {
        if (grabHeld()) return drag();
        ctx.draggedHandle = 0;
        ctx.draggedGizmo = 0;
        return false;
    }
    bool hit = hitTest();
    if (ctx.hoveredHandle == id) {
        if (!hit) {
            releaseHandles();
        } else if (grabHeld()) {
            claimActive(id);
            activate();
        }
        return false;
    }
    claimHot(id, kind == HandleKind::Line ? 0.0f : depth, hit);
    return false;
}

}  // namespace Gizmo::detail
