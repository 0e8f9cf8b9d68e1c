#pragma once
// Value types of the gizmo library: packed colours, small float vectors and column-major 3x3 and
// 4x4 matrices acting on column vectors. They are kept apart from the renderer's row-vector
// float4x4 on purpose: the two conventions must never mix implicitly.

#include <cstdint>

namespace Gizmo {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

float dot(Vec3 a, Vec3 b);
float dot(Vec4 a, Vec4 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 v);
float length(Vec4 v);
float length2(Vec3 v);
// A zero-length vector stays zero instead of becoming NaN.
Vec3 normalize(Vec3 v);

// Red in the top byte, alpha in the low byte.
struct Rgba {
    std::uint32_t value = 0;

    constexpr Rgba() = default;
    constexpr explicit Rgba(std::uint32_t packed) : value(packed) {}
    // Each channel is truncated toward zero from value x 255; values outside [0, 1] saturate.
    Rgba(float r, float g, float b, float a);
    explicit Rgba(Vec4 rgba);
    Rgba(Vec3 rgb, float a);

    Vec4 toVec4() const;
    std::uint32_t alpha() const { return value & 0xffu; }
    bool operator==(const Rgba&) const = default;
};

// The colour with its alpha byte multiplied by the factor, truncated toward zero.
Rgba fadeAlpha(Rgba colour, float factor);

struct Mat4;

// Element (row r, column c) is m[3c + r].
struct Mat3 {
    float m[9] = {};

    constexpr Mat3() = default;
    explicit Mat3(float diagonal);
    // Row by row, as read on paper.
    Mat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    Mat3(Vec3 col0, Vec3 col1, Vec3 col2);
    explicit Mat3(const Mat4& upperLeft);

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    Vec3 getRow(int r) const;
    void setRow(int r, Vec3 v);
    Vec3 getCol(int c) const;
    void setCol(int c, Vec3 v);
    Vec3 getScale() const;
    void setScale(Vec3 s);
};

// Element (row r, column c) is m[4c + r]; a point p maps to M x (p, 1).
struct Mat4 {
    float m[16] = {};

    constexpr Mat4() = default;
    explicit Mat4(float diagonal);
    // Row by row, as read on paper.
    Mat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    explicit Mat4(const Mat3& rotation);
    // Columns: rotation column i scaled by s_i, then (translation, 1).
    Mat4(Vec3 translation, const Mat3& rotation, Vec3 scale);

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    Vec4 getRow(int r) const;
    void setRow(int r, Vec4 v);
    Vec4 getCol(int c) const;
    void setCol(int c, Vec4 v);
};

Mat3 operator*(const Mat3& a, const Mat3& b);
Vec3 operator*(const Mat3& a, Vec3 v);
Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);
// M x (p, 1), without the division by w.
Vec3 transformPoint(const Mat4& m, Vec3 p);

Mat3 transpose(const Mat3& m);
Mat4 transpose(const Mat4& m);
// Adjugate over determinant; a singular matrix gives non-finite elements.
Mat4 inverse(const Mat4& m);

Mat3 diagonalMat3(Vec3 s);
Mat3 axisAngleMat3(Vec3 unitAxis, float angle);
// Rz(z) x Ry(y) x Rx(x).
Mat3 eulerMat3(Vec3 angles);
Mat4 offsetMat4(Vec3 translation);
// A rotation whose Z axis is the direction and whose Y axis leans towards up.
Mat4 frameAlongZ(Vec3 unitDirection, Vec3 up);
Mat4 frameLookingAt(Vec3 position, Vec3 target, Vec3 up);

// Each replaces the top T of the context's matrix stack by T x M.
void matrixMultiply(const Mat4& m);
void matrixTranslate(float x, float y, float z);
void matrixTranslate(Vec3 t);
void matrixRotate(Vec3 unitAxis, float angle);
void matrixRotate(const Mat3& rotation);
void matrixScale(float x, float y, float z);

}  // namespace Gizmo
