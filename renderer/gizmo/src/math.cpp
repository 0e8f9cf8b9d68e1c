/*
 * Implements the vector, colour and matrix arithmetic, and the calls that transform the top of the
 * context's matrix stack. Matrices are stored by column and act on column vectors, so in a product
 * the right factor is applied first. The matrix builders feed the matrix calls at the end, which
 * all go through matrixMultiply and so need an active context; the rest depends on its arguments
 * alone.
 */
#include <gizmo/math.hpp>

#include <gizmo/context.hpp>

#include <cmath>

namespace Gizmo {

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length2(Vec3 v) { return dot(v, v); }
float length(Vec3 v) { return std::sqrt(dot(v, v)); }
float length(Vec4 v) { return std::sqrt(dot(v, v)); }

Vec3 normalize(Vec3 v) {
    float len = length(v);
    return len > 0 ? v / len : Vec3{};
}

namespace {

std::uint32_t byteOf(float unit) {
    float scaled = unit * 255.0f;
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(scaled > 0.0f)) return 0;
    // Saturating before the cast matters, since converting a float too large for the integer type
    // is undefined. In between, 0.5 gives 127.5 and so 127.
    if (scaled >= 255.0f) return 255;
    return std::uint32_t(scaled);
}

}  // namespace

Rgba::Rgba(float r, float g, float b, float a)
    : value(byteOf(r) << 24 | byteOf(g) << 16 | byteOf(b) << 8 | byteOf(a)) {}
Rgba::Rgba(Vec4 c) : Rgba(c.x, c.y, c.z, c.w) {}
Rgba::Rgba(Vec3 c, float a) : Rgba(c.x, c.y, c.z, a) {}

Vec4 Rgba::toVec4() const {
    return {float(value >> 24) / 255.0f, float(value >> 16 & 0xff) / 255.0f, float(value >> 8 & 0xff) / 255.0f,
            float(value & 0xff) / 255.0f};
}

// The mask leaves the colour bytes untouched. Alpha 255 with factor 0.5 becomes 127, and a product
// above 1 saturates at 255.
Rgba fadeAlpha(Rgba colour, float factor) {
    return Rgba((colour.value & 0xffffff00u) | byteOf(float(colour.alpha()) / 255.0f * factor));
}

Mat3::Mat3(float s) { m[0] = m[4] = m[8] = s; }

// The arguments come by row but are stored by column, so m10 lands in m[1] and m01 in m[3].
Mat3::Mat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : m{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}

Mat3::Mat3(Vec3 c0, Vec3 c1, Vec3 c2) : m{c0.x, c0.y, c0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z} {}

Mat3::Mat3(const Mat4& a) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[3 * c + r] = a.m[4 * c + r];
}

Vec3 Mat3::getRow(int r) const { return {m[r], m[3 + r], m[6 + r]}; }
void Mat3::setRow(int r, Vec3 v) {
    m[r] = v.x;
    m[3 + r] = v.y;
    m[6 + r] = v.z;
}
Vec3 Mat3::getCol(int c) const { return {m[3 * c], m[3 * c + 1], m[3 * c + 2]}; }
void Mat3::setCol(int c, Vec3 v) {
    m[3 * c] = v.x;
    m[3 * c + 1] = v.y;
    m[3 * c + 2] = v.z;
}
// Lengths are never negative, so a mirrored axis reports a positive scale.
Vec3 Mat3::getScale() const { return {length(getCol(0)), length(getCol(1)), length(getCol(2))}; }
void Mat3::setScale(Vec3 s) {
    const float target[3] = {s.x, s.y, s.z};
    // Only the length changes, so a column keeps its direction. Each column must have a non-zero
    // length, as it is divided by it.
    for (int c = 0; c < 3; ++c) setCol(c, getCol(c) * (target[c] / length(getCol(c))));
}

Mat4::Mat4(float s) { m[0] = m[5] = m[10] = m[15] = s; }

Mat4::Mat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
           float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}

// The elements not written here stay 0 through the member's initialiser, which leaves the
// translation empty.
Mat4::Mat4(const Mat3& r) {
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) m[4 * c + i] = r.m[3 * c + i];
    m[15] = 1.0f;
}

// Equals translation x rotation x scale: a point is scaled, then turned, then moved. With scale 2,
// no rotation and translation (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Mat4::Mat4(Vec3 t, const Mat3& r, Vec3 s) {
    const float scale[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c) {
        Vec3 col = r.getCol(c) * scale[c];
        setCol(c, {col.x, col.y, col.z, 0.0f});
    }
    setCol(3, {t.x, t.y, t.z, 1.0f});
}

Vec4 Mat4::getRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
void Mat4::setRow(int r, Vec4 v) {
    m[r] = v.x;
    m[4 + r] = v.y;
    m[8 + r] = v.z;
    m[12 + r] = v.w;
}
Vec4 Mat4::getCol(int c) const { return {m[4 * c], m[4 * c + 1], m[4 * c + 2], m[4 * c + 3]}; }
void Mat4::setCol(int c, Vec4 v) {
    m[4 * c] = v.x;
    m[4 * c + 1] = v.y;
    m[4 * c + 2] = v.z;
    m[4 * c + 3] = v.w;
}

Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.m[3 * c + r] = a.m[r] * b.m[3 * c] + a.m[3 + r] * b.m[3 * c + 1] + a.m[6 + r] * b.m[3 * c + 2];
    return out;
}

Vec3 operator*(const Mat3& a, Vec3 v) { return a.getCol(0) * v.x + a.getCol(1) * v.y + a.getCol(2) * v.z; }

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    // Column c of the product is a applied to column c of b. Building it in a separate matrix
    // allows a caller to assign the result over an operand.
    for (int c = 0; c < 4; ++c) out.setCol(c, a * b.getCol(c));
    return out;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
    return a.getCol(0) * v.x + a.getCol(1) * v.y + a.getCol(2) * v.z + a.getCol(3) * v.w;
}

// The w of 1 is what lets the translation column take part; a direction would need 0.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    Vec4 r = m * Vec4{p.x, p.y, p.z, 1.0f};
    return {r.x, r.y, r.z};
}

Mat3 transpose(const Mat3& a) {
    Mat3 out;
    for (int r = 0; r < 3; ++r) out.setCol(r, a.getRow(r));
    return out;
}

Mat4 transpose(const Mat4& a) {
    Mat4 out;
    for (int r = 0; r < 4; ++r) out.setCol(r, a.getRow(r));
    return out;
}

Mat4 inverse(const Mat4& a) {
    const float* m = a.m;
    // Cofactors of the 2x2 minors of the two left and the two right columns.
    float s0 = m[0] * m[5] - m[4] * m[1];
    float s1 = m[0] * m[6] - m[4] * m[2];
    float s2 = m[0] * m[7] - m[4] * m[3];
    float s3 = m[1] * m[6] - m[5] * m[2];
    float s4 = m[1] * m[7] - m[5] * m[3];
    float s5 = m[2] * m[7] - m[6] * m[3];
    float c5 = m[10] * m[15] - m[14] * m[11];
    float c4 = m[9] * m[15] - m[13] * m[11];
    float c3 = m[9] * m[14] - m[13] * m[10];
    float c2 = m[8] * m[15] - m[12] * m[11];
    float c1 = m[8] * m[14] - m[12] * m[10];
    float c0 = m[8] * m[13] - m[12] * m[9];
    // Each s term of two rows is multiplied by the c term of the other two rows, s0 of rows 0 and
    // 1 by c5 of rows 2 and 3. For a scale of 2 on x, y and z, s0 = 4 and c5 = 2 give 8, and o[0]
    // becomes 2 * 2 / 8 = 0.5.
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    float k = 1.0f / det;
    Mat4 out;
    float* o = out.m;
    o[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * k;
    o[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k;
    o[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * k;
    o[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k;
    o[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k;
    o[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * k;
    o[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k;
    o[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * k;
    o[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * k;
    o[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k;
    o[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * k;
    o[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k;
    o[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k;
    o[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * k;
    o[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k;
    o[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * k;
    return out;
}

Mat3 diagonalMat3(Vec3 s) {
    Mat3 out;
    out.m[0] = s.x;
    out.m[4] = s.y;
    out.m[8] = s.z;
    return out;
}

// A positive angle turns counterclockwise when the axis points at the viewer: 90 degrees about z
// takes x to y. The axis is not normalised here, so any other length distorts the result.
Mat3 axisAngleMat3(Vec3 a, float angle) {
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    float x = a.x, y = a.y, z = a.z;
    // The diagonal as (1 - x^2) c + x^2 keeps it exact for a unit axis along x, y or z.
    return Mat3(Vec3{(1 - x * x) * c + x * x, x * y * t + z * s, x * z * t - y * s},
                Vec3{x * y * t - z * s, (1 - y * y) * c + y * y, y * z * t + x * s},
                Vec3{x * z * t + y * s, y * z * t - x * s, (1 - z * z) * c + z * z});
}

// The x rotation acts first and the z rotation last. With x and z both at 90 degrees, the y axis
// is turned to z and then stays there.
Mat3 eulerMat3(Vec3 e) {
    float cx = std::cos(e.x), sx = std::sin(e.x);
    float cy = std::cos(e.y), sy = std::sin(e.y);
    float cz = std::cos(e.z), sz = std::sin(e.z);
    return Mat3(Vec3{cy * cz, cy * sz, -sy}, Vec3{sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                Vec3{cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy});
}

Mat4 offsetMat4(Vec3 t) {
    Mat4 out(1.0f);
    out.setCol(3, {t.x, t.y, t.z, 1.0f});
    return out;
}

// Subtracting the part along d leaves the part of up at right angles to it, which becomes the Y
// axis. The direction must have unit length for that to hold.
Mat4 frameAlongZ(Vec3 d, Vec3 up) {
    constexpr float epsilon = 1.1920929e-7f;
    const Vec3 candidates[3] = {up, {1, 0, 0}, {0, 0, 1}};
    Vec3 v;
    // An up parallel to d leaves nothing, so the fixed axes are tried next; d cannot be parallel
    // to both. For d and up both (0, 1, 0), the x axis is taken as Y.
    for (Vec3 u : candidates) {
        v = u - d * dot(u, d);
        if (length(v) >= epsilon) break;
    }
    Vec3 y = v / length(v);
    // Y x Z gives X, which keeps the frame right-handed.
    Vec3 x = cross(y, d);
    Mat4 out;
    out.setCol(0, {x.x, x.y, x.z, 0});
    out.setCol(1, {y.x, y.y, y.z, 0});
    out.setCol(2, {d.x, d.y, d.z, 0});
    out.setCol(3, {0, 0, 0, 1});
    return out;
}

// The result carries local points into the world with the origin at p, so it is not a view matrix.
// p and q must differ, because a zero direction would leave the X and Z columns zero.
Mat4 frameLookingAt(Vec3 p, Vec3 q, Vec3 up) {
    Mat4 out = frameAlongZ(normalize(q - p), up);
    out.setCol(3, {p.x, p.y, p.z, 1.0f});
    return out;
}

// Multiplying on the right makes the latest call act first on a point. Translating by (5, 0, 0)
// and then scaling by 2 takes (1, 0, 0) to (7, 0, 0); the opposite order gives (12, 0, 0). The top
// is changed in place, so call matrixPush first to be able to restore it.
void matrixMultiply(const Mat4& m) {
    Mat4& top = context().transforms.back();
    top = top * m;
}
void matrixTranslate(float x, float y, float z) { matrixMultiply(offsetMat4({x, y, z})); }
void matrixTranslate(Vec3 t) { matrixMultiply(offsetMat4(t)); }
void matrixRotate(Vec3 axis, float angle) { matrixMultiply(Mat4(axisAngleMat3(axis, angle))); }
void matrixRotate(const Mat3& rotation) { matrixMultiply(Mat4(rotation)); }
void matrixScale(float x, float y, float z) { matrixMultiply(Mat4(Vec3{}, Mat3(1.0f), Vec3{x, y, z})); }

}  // namespace Gizmo
