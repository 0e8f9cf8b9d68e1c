#pragma once
// Three-float vectors of the engine's single-precision vector math, with the cross and dot
// products in the order the console computes them.
namespace us::scene3d {

struct vec3 {
    float x, y, z;
};

inline vec3 cross(const vec3& a, const vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace us::scene3d
