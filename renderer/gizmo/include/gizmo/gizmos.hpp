#pragma once
// Interactive gizmos: handles that become hot under the cursor ray and active while the Grab key
// is held, editing a position, rotation, scale or whole transform in place. Call them between
// beginFrame and finishFrame; each returns true in every frame in which one of its handles drags.

#include <gizmo/context.hpp>
#include <gizmo/queries.hpp>

namespace Gizmo {

// Handle state changes, for widgets beyond the library's own.
void claimActive(HashId id);
bool claimHot(HashId id, float depth, bool hit);
void releaseHandles();

// A ray starting inside the sphere always hits.
bool rayHitsSphere(const Ray& ray, const Sphere& sphere);
// t0 and t1 are written only on success; false when the centre lies behind the ray's origin.
bool raySphereSpan(const Ray& ray, const Sphere& sphere, float& t0, float& t1);
// t is always written; true when it is 0 or more.
bool rayPlaneDistance(const Ray& ray, const Plane& plane, float& t);

bool editPosition(HashId id, Vec3& position, bool local);
bool editRotation(HashId id, Mat3& rotation, bool local);
bool editScale(HashId id, Vec3& scale);
// Runs the gizmo chosen by the gizmo keys on the object's transform.
bool editTransform(HashId id, Mat4& transform);
// As editTransform on separate parts; a part the current gizmo needs but that is missing draws
// nothing.
bool editTransformParts(HashId id, Vec3* translation, Mat3* rotation, Vec3* scale);

// Angles (x, y, z) whose eulerMat3 is the rotation.
Vec3 eulerAnglesXYZ(const Mat3& rotation);

Vec3 translationOf(const Mat4& m);
void setTranslationOf(Mat4& m, Vec3 translation);
Mat3 rotationOf(const Mat4& m);
void setRotationOf(Mat4& m, const Mat3& rotation);
Vec3 scaleOf(const Mat4& m);
void setScaleOf(Mat4& m, Vec3 scale);

}  // namespace Gizmo
