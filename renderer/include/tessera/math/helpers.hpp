// Single-precision helpers for the console's transforms: building and testing matrices, splitting
// a projection that carries a view, camera parameters, blends and decomposition between frames,
// a seeded random generator for debug colours and barycentric picking. Pure and allocation-free.
#pragma once

#include "tessera/math/vector.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Tessera {

// Single-precision machine epsilon (bits 0x34000000).
inline constexpr float mathEpsilon = 1.1920929e-7f;

struct DecomposedTransform {
    quaternion rotation;
    float4 scale;
    float4 skew;
    float4 translation;
    float4 perspective;
    bool negative = false;
    bool valid = false;

    DecomposedTransform() = default;
    explicit DecomposedTransform(const float4x4& m);
};

constexpr float squared(float x) { return x * x; }

constexpr float4x4 scaleMatrix(float s) {
    return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}};
}

constexpr float4x4 scaleMatrix(const float3& v) {
    return {{{v.x, 0, 0, 0}, {0, v.y, 0, 0}, {0, 0, v.z, 0}, {0, 0, 0, 1}}};
}

constexpr float4x4 translationMatrix(const float3& t) {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t.x, t.y, t.z, 1}}};
}

float3x3 rotationX(float a);
float3x3 rotationY(float a);
float3x3 rotationZ(float a);

constexpr float3x3 upperLeft3x3(const float4x4& m) {
    return {{{m[0].x, m[0].y, m[0].z, 0}, {m[1].x, m[1].y, m[1].z, 0}, {m[2].x, m[2].y, m[2].z, 0}}};
}

float3x3 normalizeRows(const float3x3& m);

constexpr float trace(const float3x3& m) { return m[0].x + m[1].y + m[2].z; }

bool hasNaN(const float4x4& m);

constexpr bool isAffine(const float4x4& m) {
    return m[0].w == 0.0f && m[1].w == 0.0f && m[2].w == 0.0f && m[3].w == 1.0f;
}

constexpr bool isIdentity(const float4x4& m) { return m == float4x4::identity(); }

inline bool needsViewSplit(const float4x4& m) {
    return std::abs(m[3].w) >= 1e-6f && std::abs(1.0f - m[3].w) >= 1e-6f;
}

float matrixDistance(const float4x4& a, const float4x4& b);

inline bool nearlyEqual(float a, float b) { return std::abs(a - b) < mathEpsilon; }

constexpr float4 weightedSum(const float4& u, float a, const float4& v, float b) {
    return {a * u.x + b * v.x, a * u.y + b * v.y, a * u.z + b * v.z, 0.0f};
}

inline float4 withLength(const float4& v, float len) { return v * (len / length(v.xyz())); }

// (β, γ, 0, 0) of p in the triangle a, b, c, from x and y; a's weight is 1 − β − γ.
float4 barycentric(const float4& p, const float4& a, const float4& b, const float4& c);

// Linear congruential step; the result is the low 24 bits scaled into [0, 1).
constexpr float nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state & 0xFFFFFFu) * 0x1p-24f;
}

float projectionNear(const float4x4& m);
float projectionFar(const float4x4& m);
float projectionFieldOfView(const float4x4& m);

float4x4 lerpMatrix(const float4x4& from, const float4x4& to, float t);
float4x4 lerpLinearPart(const float4x4& from, const float4x4& to, float t);
float4x4 lerpTransform(const float4x4& from, const float4x4& to, float t, bool translation, bool linear,
                       bool wColumn);

bool decomposeMatrix(const float4x4& m, quaternion& rotation, float4& scale, float4& skew, float4& translation,
                     float4& perspective, bool& negative);
// What DecomposedTransform(*matrices[i]) makes, into *out[i], for `count` matrices: four at a
// time, one a SIMD lane, each lane through the same operations in the same order, so the results
// are the same to the bit.
void decomposeTransforms(const float4x4* const* matrices, DecomposedTransform* const* out, size_t count);
float4x4 recomposeMatrix(const quaternion& rotation, const float4& scale, const float4& skew,
                         const float4& translation, const float4& perspective);
DecomposedTransform interpolateDecomposed(const DecomposedTransform& from, const DecomposedTransform& to, float t,
                                          bool translation, bool rotation, bool scale, bool skew, bool perspective,
                                          bool spherical);

float fastAcos(float x);
float fastSin(float x);
float4 fastSin(const float4& x);

// Factors m into view × symmetric perspective projection; falls back to (identity, m) when the
// factors are not numbers.
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection);

} // namespace Tessera
