// Row-vector maths for the renderer: the console transforms points as v × M, so a matrix is four
// row vectors and m[3] holds the translation. Every float4 is one 16-byte aligned register-sized
// value so the compiler can keep a matrix row in one SIMD register.
#pragma once

#include <cmath>
#include <cstdint>

namespace Tessera {

// The members' declaration order sets the index: 0 is x and 1 is y. A default-constructed value is
// zero.
struct float2 {
    float x = 0.0f, y = 0.0f;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    friend bool operator==(const float2&, const float2&) = default;
};

struct float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    friend bool operator==(const float3&, const float3&) = default;
};

struct alignas(16) float4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Fills all four components, so float4(2) is (2, 2, 2, 2), w included. Being explicit, it
    // keeps a bare float from turning into a vector where a float4 is expected.
    constexpr explicit float4(float s) : x(s), y(s), z(s), w(s) {}
    // With w_ = 1 the result is a point, which `mul` moves by the translation row; with w_ = 0 it
    // is a direction, which that row leaves alone.
    constexpr float4(const float3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    constexpr float3 xyz() const { return {x, y, z}; }
    // Exact comparison by component: 0.0 equals -0.0, and a vector holding a NaN is unequal even
    // to itself.
    friend bool operator==(const float4&, const float4&) = default;
};
// Four floats fill the value with no padding, which lets float4x4::data() present its rows as one
// run of 16 floats.
static_assert(sizeof(float4) == 16);

using quaternion = float4;

// Each use defines five operators, all working component by component, so * is neither a dot
// product nor a matrix product. The scalar-first form keeps its operand order: 1 / v gives the
// reciprocals, not v itself.
#define TESSERA_FLOAT4_OP(op)                                                                      \
    constexpr float4 operator op(const float4& a, const float4& b) {                              \
        return {a.x op b.x, a.y op b.y, a.z op b.z, a.w op b.w};                                   \
    }                                                                                              \
    constexpr float4 operator op(const float4& a, float s) { return {a.x op s, a.y op s, a.z op s, a.w op s}; } \
    constexpr float4 operator op(float s, const float4& a) { return {s op a.x, s op a.y, s op a.z, s op a.w}; } \
    constexpr float4& operator op##=(float4& a, const float4& b) { return a = a op b; }           \
    constexpr float4& operator op##=(float4& a, float s) { return a = a op s; }
TESSERA_FLOAT4_OP(+)
TESSERA_FLOAT4_OP(-)
TESSERA_FLOAT4_OP(*)
TESSERA_FLOAT4_OP(/)
#undef TESSERA_FLOAT4_OP

constexpr float4 operator-(const float4& a) { return {-a.x, -a.y, -a.z, -a.w}; }

// Unlike the float4 set, this one defines no compound assignments.
#define TESSERA_FLOAT3_OP(op)                                                                      \
    constexpr float3 operator op(const float3& a, const float3& b) { return {a.x op b.x, a.y op b.y, a.z op b.z}; } \
    constexpr float3 operator op(const float3& a, float s) { return {a.x op s, a.y op s, a.z op s}; } \
    constexpr float3 operator op(float s, const float3& a) { return {s op a.x, s op a.y, s op a.z}; }
TESSERA_FLOAT3_OP(+)
TESSERA_FLOAT3_OP(-)
TESSERA_FLOAT3_OP(*)
TESSERA_FLOAT3_OP(/)
#undef TESSERA_FLOAT3_OP

constexpr float3 operator-(const float3& a) { return {-a.x, -a.y, -a.z}; }

constexpr float dot(const float3& a, const float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float dot(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The order of the operands matters: x × y gives (0, 0, 1), y × x gives (0, 0, -1).
constexpr float3 cross(const float3& a, const float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const float3& v) { return std::sqrt(dot(v, v)); }
// Counts w as well, as a quaternion needs; for a point with w = 1 take the length of xyz()
// instead.
inline float length(const float4& v) { return std::sqrt(dot(v, v)); }
// The vector must not have length zero: 0 / 0 makes every component a NaN.
inline float3 normalize(const float3& v) { return v / length(v); }
inline float4 normalize(const float4& v) { return v / length(v); }

// Three rows; component 3 of each row is carried along.
struct float3x3 {
    float4 m[3];
    constexpr float4& operator[](int i) { return m[i]; }
    constexpr const float4& operator[](int i) const { return m[i]; }
    friend bool operator==(const float3x3&, const float3x3&) = default;
};

// Default construction gives all zeros, not the identity.
struct float4x4 {
    float4 m[4];
    constexpr float4& operator[](int i) { return m[i]; }
    constexpr const float4& operator[](int i) const { return m[i]; }
    // Row by row: component c of row r is at 4 * r + c, so the translation starts at index 12.
    const float* data() const { return &m[0].x; }
    float* data() { return &m[0].x; }
    friend bool operator==(const float4x4&, const float4x4&) = default;

    static constexpr float4x4 identity() {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
};
static_assert(sizeof(float4x4) == 64);

// Row vector times matrix.
constexpr float4 mul(const float4& v, const float4x4& m) {
    // The rows weighted by v's components and summed. With identity rows but m[3] = (10, 0, 0, 1),
    // the point (1, 2, 3, 1) becomes (11, 2, 3, 1).
    return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
}

// a applied first, then b.
constexpr float4x4 mul(const float4x4& a, const float4x4& b) {
    // Each row of a is itself a row vector sent through b, so mul(v, mul(a, b)) matches mul(mul(v,
    // a), b) up to rounding.
    return {{mul(a[0], b), mul(a[1], b), mul(a[2], b), mul(a[3], b)}};
}

constexpr float4x4 transpose(const float4x4& m) {
    return {{{m[0].x, m[1].x, m[2].x, m[3].x},
             {m[0].y, m[1].y, m[2].y, m[3].y},
             {m[0].z, m[1].z, m[2].z, m[3].z},
             {m[0].w, m[1].w, m[2].w, m[3].w}}};
}

float determinant(const float4x4& m);
// Inverse through the adjugate; a singular matrix gives infinities or not-a-numbers.
float4x4 inverse(const float4x4& m);

} // namespace Tessera
