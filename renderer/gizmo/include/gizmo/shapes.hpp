#pragma once
// Outlined and filled shapes built from primitives. A negative detail picks the segment count
// from the shape's size on screen.

#include <gizmo/context.hpp>

namespace Gizmo {

void axesTriad();
void putPoint(Vec3 position, float size, Rgba colour);
void putSegment(Vec3 start, Vec3 end, float size, Rgba colour);
void outlineQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
void outlineQuad(Vec3 origin, Vec3 normal, Vec2 halfSize);
void fillQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
void fillQuad(Vec3 origin, Vec3 normal, Vec2 halfSize);
void outlineCircle(Vec3 origin, Vec3 normal, float radius, int detail = -1);
void fillCircle(Vec3 origin, Vec3 normal, float radius, int detail = -1);
void outlineSphere(Vec3 origin, float radius, int detail = -1);
void fillSphere(Vec3 origin, float radius, int detail = -1);
void outlineBox(Vec3 min, Vec3 max);
// Always sorted, whatever the sorting flag says; the flag is left as it was.
void fillBox(Vec3 min, Vec3 max);
void outlineCylinder(Vec3 start, Vec3 end, float radius, int detail = -1);
void outlineCapsule(Vec3 start, Vec3 end, float radius, int detail = -1);
void outlinePrism(Vec3 start, Vec3 end, float radius, int sides);
// Negative head sizes are chosen from the arrow's length and the top size.
void arrow(Vec3 start, Vec3 end, float headLength = -1.0f, float headThickness = -1.0f);
void outlineCone(Vec3 origin, Vec3 normal, float height, float radius, int detail = -1);
void fillCone(Vec3 origin, Vec3 normal, float height, float radius, int detail = -1);

// The automatic segment count between minimum and maximum for a circle of that radius there.
int segmentCountFor(Vec3 position, float radius, int minimum, int maximum);

}  // namespace Gizmo
