// The engine's own matrix and vector routines: single-precision geometry with every sum formed
// left to right, handed to the display list as fixed-point matrices. Online peers compute the
// same bits, so the operation order here is the game's.
#include <cmath>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/matrix.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_scene3d/routines.hpp"
#include "vec3.hpp"

namespace us::scene3d {
namespace {

// |v|^2 below this counts as no direction at all.
constexpr float basis_threshold = 1e-30f;

// The squared length is tested before the root is taken, so a zero vector never reaches the
// division. A vector of length 1e-16 has sq = 1e-32, below 1e-30, and yields the fallback exactly
// as the caller passed it, without normalising it.
vec3 unit_or(const vec3& v, const vec3& fallback) {
    const float sq = dot(v, v);
    if (sq < basis_threshold) {
        return fallback;
    }
    const float len = std::sqrt(sq);
    return {v.x / len, v.y / len, v.z / len};
}

// The three components go to three unrelated addresses, in x, y, z order; if two addresses
// coincide, the later component stays.
void write_vec(const routine& r, uint32_t ax, uint32_t ay, uint32_t az, const vec3& v) {
    r.span<float>(ax, 1)[0] = v.x;
    r.span<float>(ay, 1)[0] = v.y;
    r.span<float>(az, 1)[0] = v.z;
}

// Unlike write_vec, this needs the components in three consecutive floats.
vec3 read_vec(const routine& r, uint32_t a) {
    const mem_span<float> s = r.span<float>(a, 3);
    return {s[0], s[1], s[2]};
}

// 16.16 words of a float matrix, each element times 65536 in single precision and truncated.
void store_fixed(const routine& r, const mat4& m, uint32_t dst) {
    const auto out = r.view<fixed_matrix>(dst);
    for (uint32_t i = 0; i < 16; i++) {
        // 1.5 becomes 98304 (0x00018000) and -0.25 becomes -16384. What is finer than 1/65536 is
        // lost: 0.00001 gives 0.65536, stored as 0.
        out.set_word(i, recomp::trunc_w(m[i] * 65536.0f));
    }
}

// Elements lie row by row and points are row vectors multiplied from the left, so the translation
// is row 3, elements 12 to 14.
float& at(mat4& m, uint32_t row, uint32_t col) { return m[4 * row + col]; }
float at(const mat4& m, uint32_t row, uint32_t col) { return m[4 * row + col]; }

void float_matrix_to_fixed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::float_matrix_to_fixed);
    const auto [src, dst] = r.args<float_matrix, uint32_t>();
    // The cursor is a word in game memory that this routine leaves changed: it holds the source
    // address first and, after the 16 floats of 4 bytes, the address just past them.
    ram::matrix_cursor(rdram) = src.addr();
    store_fixed(r, src.get(), dst);
    ram::matrix_cursor(rdram) = src.addr() + 64;
}

// Computes A times B with column 3 of both taken as (0, 0, 0, 1) and never read. A and B are
// copied before out is written, so out may be the address of either input.
void mul_affine_matrices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mul_affine_matrices);
    const auto [pa, pb, out] = r.args<float_matrix, float_matrix, float_matrix>();
    const mat4 a = pa.get();
    const mat4 b = pb.get();
    mat4 o{};
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t c = 0; c < 3; c++) {
            float v = at(a, row, 0) * at(b, 0, c) + at(a, row, 1) * at(b, 1, c) + at(a, row, 2) * at(b, 2, c);
            if (row == 3) {
                // Only the translation row picks up B's translation, as the fourth term after the
                // three products. With A's translation (1, 2, 3) and B a pure move by (10, 0, 0),
                // row 3 becomes (11, 2, 3).
                v = v + at(b, 3, c);
            }
            at(o, row, c) = v;
        }
    }
    at(o, 3, 3) = 1.0f;
    out.set(o);
}

// As mul_affine_matrices, but B's fourth column takes part, so B may be a projection. Column 3 of
// A's rows 0 to 2 is taken as zero and not read.
void mul_affine_by_full(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mul_affine_by_full);
    const auto [pa, pb, out] = r.args<float_matrix, float_matrix, float_matrix>();
    const mat4 a = pa.get();
    const mat4 b = pb.get();
    mat4 o{};
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t c = 0; c < 4; c++) {
            float v = at(a, row, 0) * at(b, 0, c) + at(a, row, 1) * at(b, 1, c) + at(a, row, 2) * at(b, 2, c);
            if (row == 3 && c < 3) {
                // In columns 0 to 2 A's corner element counts as 1 and is not multiplied in; only
                // column 3, in the branch below, uses the stored value.
                v = v + at(b, 3, c);
            } else if (row == 3) {
                v = v + at(a, 3, 3) * at(b, 3, 3);
            }
            at(o, row, c) = v;
        }
    }
    out.set(o);
}

// Only the diagonal and column 3 of S are read, which reduces each of the first three rows to one
// product per element. S's other elements have no effect, even if they are not zero.
void mul_scale_translate_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mul_scale_translate_matrix);
    const auto [ps, pb, out] = r.args<float_matrix, float_matrix, float_matrix>();
    const mat4 s = ps.get();
    const mat4 b = pb.get();
    mat4 o{};
    for (uint32_t row = 0; row < 3; row++) {
        for (uint32_t c = 0; c < 3; c++) {
            at(o, row, c) = at(s, row, row) * at(b, row, c);
        }
    }
    // The translation comes from S's column 3.
    for (uint32_t c = 0; c < 3; c++) {
        // The offset passes through B's rotation but not through S's scale. With S scaling x by 2
        // and offset (5, 0, 0), and B a pure move by (1, 0, 0), x comes out as 5 + 1 = 6.
        at(o, 3, c) = at(s, 0, 3) * at(b, 0, c) + at(s, 1, 3) * at(b, 1, c) + at(s, 2, 3) * at(b, 2, c) + at(b, 3, c);
    }
    at(o, 3, 3) = 1.0f;
    out.set(o);
}

// Carries A's translation through B as if it were a point, while rows 0 to 2 stay A's own. The
// result sits where B puts it but keeps A's orientation and scale.
void transform_translation_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::transform_translation_row);
    const auto [pa, pb, out] = r.args<float_matrix, float_matrix, float_matrix>();
    const mat4 a = pa.get();
    const mat4 b = pb.get();
    mat4 o = a;
    for (uint32_t c = 0; c < 3; c++) {
        at(o, 3, c) = at(a, 3, 0) * at(b, 0, c) + at(a, 3, 1) * at(b, 1, c) + at(a, 3, 2) * at(b, 2, c) + at(b, 3, c);
    }
    at(o, 3, 3) = 1.0f;
    out.set(o);
}

// Only the five elements of P read here enter the product; the rest count as zero. M is taken as
// affine, so its column 3 is not read.
void mul_by_perspective(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mul_by_perspective);
    const auto [pm, pp, out] = r.args<float_matrix, float_matrix, float_matrix>();
    const mat4 m = pm.get();
    const mat4 p = pp.get();
    const float p0 = p[0];
    const float p5 = p[5];
    const float p10 = p[10];
    const float p11 = p[11];
    const float p14 = p[14];
    mat4 o;
    for (uint32_t row = 0; row < 4; row++) {
        at(o, row, 0) = at(m, row, 0) * p0;
        at(o, row, 1) = at(m, row, 1) * p5;
        at(o, row, 2) = at(m, row, 2) * p10;
        // The fourth column is built from M's column 2, so w follows depth and not M's own w.
        at(o, row, 3) = at(m, row, 2) * p11;
    }
    // P's depth offset would be multiplied by M's column 3, which is 1 only in row 3, so it is
    // added once, after the loop. With m[3][2] = -10, p10 = p11 = -1 and p14 = -2, row 3 ends in z
    // = 10 - 2 = 8 and w = 10.
    at(o, 3, 2) = at(o, 3, 2) + p14;
    out.set(o);
    // The cursor is left on the last element of the result, 15 floats in, and not past the end as
    // in float_matrix_to_fixed.
    ram::matrix_cursor(rdram) = out.addr() + 60;
}

// Works in place. Scaling rows applies the scale before the matrix's own rotation; the translation
// row and column 3 stay as they are.
void scale_matrix_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_matrix_rows);
    const auto [sx, sy, sz, m] = r.args<float, float, float, float_matrix>();
    const float scale[3] = {sx, sy, sz};
    for (uint32_t row = 0; row < 3; row++) {
        for (uint32_t c = 0; c < 3; c++) {
            m.at(row, c) = m.at(row, c) * scale[row];
        }
    }
}

// Changes the matrix in place, and only when the object has a parent whose flags ask for it;
// otherwise the matrix is left untouched.
void divide_by_parent_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::divide_by_parent_scale);
    const auto [o, m] = r.args<scene_object, float_matrix>();
    const uint32_t parent = o.parent();
    if (parent == 0) {
        return;
    }
    const auto p = r.view<scene_object>(parent);
    if ((p.flags() & scene_flags::cancels_child_scale) == 0) {
        return;
    }
    const float ps[3] = {p.scale_x(), p.scale_y(), p.scale_z()};
    // Columns are divided, not rows, because the parent's scale acts on what this matrix puts out.
    // Row 3 is included so that the offset cancels too: with a parent scale of 2 an x offset of 10
    // becomes 5, which the parent's scale brings back to 10.
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t c = 0; c < 3; c++) {
            m.at(row, c) = m.at(row, c) / ps[c];
        }
    }
}

// Forward and up are each normalised on their own, and up is written without being made
// perpendicular to forward. Callers that need a square basis must rebuild it, as basis_of does.
void make_basis_vectors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_basis_vectors);
    const auto [fx, fy, fz, ux, uy, uz, rx_at, ry_at, rz_at, ux_at, uy_at, uz_at, fx_at, fy_at, fz_at] =
        r.args<float, float, float, float, float, float, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
               uint32_t, uint32_t, uint32_t>();
    const vec3 f = unit_or({fx, fy, fz}, {0.0f, 0.0f, 1.0f});
    const vec3 u = unit_or({ux, uy, uz}, {0.0f, 1.0f, 0.0f});
    // Forward (0, 0, 1) and up (0, 1, 0) give right (1, 0, 0). When the two are parallel the cross
    // product vanishes and the x axis stands in.
    const vec3 right = unit_or(cross(u, f), {1.0f, 0.0f, 0.0f});
    write_vec(r, rx_at, ry_at, rz_at, right);
    write_vec(r, ux_at, uy_at, uz_at, u);
    write_vec(r, fx_at, fy_at, fz_at, f);
}

// The three basis rows of an object matrix: R', F' x R', F'.
struct basis_rows {
    // Row i is the image of the object's own axis i, in the order x, y, z.
    vec3 row[3];
};

basis_rows basis_of(const routine& r, const vec3& f, const vec3& u) {
    // The basis routine returns its results through addresses, so it needs room in game memory:
    // nine floats take 36 of the 40 bytes. Both vectors are copied out while the frame object
    // still exists.
    const recomp::StackFrame frame(r.ctx(), 40);
    const uint32_t a = frame.addr(0);
    r.call(fn::make_basis_vectors, f.x, f.y, f.z, u.x, u.y, u.z, a, a + 4, a + 8, a + 12, a + 16, a + 20, a + 24, a + 28,
           a + 32);
    const vec3 right = read_vec(r, a);
    const vec3 fwd = read_vec(r, a + 24);
    // The up vector written at a + 12 is ignored. Crossing forward with right gives a middle row
    // perpendicular to both, even if the caller's up leans towards forward.
    return {{right, cross(fwd, right), fwd}};
}

// The kinds add factors step by step: scaled multiplies each row by the object's scale, div_parent
// also divides each column by the parent's scale, and inherit multiplies each row by a global
// scale instead, yet still divides the translation by the parent's.
enum class basis_kind { plain, scaled, div_parent, inherit };

// The four basis builders share their arguments' head (out, position, F, U) and differ in the
// factors of each element.
template <basis_kind Kind>
void build_basis_matrix(const routine& r) {
    // The argument list is that of the longest kinds. Plain and scaled read the trailing values as
    // well but do not let them into the matrix.
    const auto [out, px, py, pz, fx, fy, fz, ux, uy, uz, sx, sy, sz, qx, qy, qz] =
        r.args<float_matrix, float, float, float, float, float, float, float, float, float, float, float, float, float,
               float, float>();
    const basis_rows b = basis_of(r, {fx, fy, fz}, {ux, uy, uz});
    const float pos[3] = {px, py, pz};
    const float s[3] = {sx, sy, sz};
    const float ps[3] = {qx, qy, qz};
    // Read for every kind, though only inherit uses it. These factors come from globals and not
    // from arguments, so they must be set before the routine is called.
    const float k[3] = {ram::inherited_scale_x(r.rdram()), ram::inherited_scale_y(r.rdram()),
                        ram::inherited_scale_z(r.rdram())};
    mat4 m{};
    for (uint32_t row = 0; row < 3; row++) {
        const float e[3] = {b.row[row].x, b.row[row].y, b.row[row].z};
        for (uint32_t c = 0; c < 3; c++) {
            float v = e[c];
            if constexpr (Kind == basis_kind::scaled) {
                v = v * s[row];
            } else if constexpr (Kind == basis_kind::div_parent) {
                // Evaluated as (v * s) / ps. Forming s / ps first would round differently and
                // change the low bits.
                v = v * s[row] / ps[c];
            } else if constexpr (Kind == basis_kind::inherit) {
                v = v * s[row] * k[row];
            }
            at(m, row, c) = v;
        }
    }
    for (uint32_t c = 0; c < 3; c++) {
        // Scale never multiplies the position. A position of 10 under a parent scale of 2 is
        // stored as 5 for the last two kinds and as 10 for the others.
        at(m, 3, c) = (Kind == basis_kind::div_parent || Kind == basis_kind::inherit) ? pos[c] / ps[c] : pos[c];
    }
    at(m, 3, 3) = 1.0f;
    out.set(m);
}

void basis_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::basis_matrix);
    build_basis_matrix<basis_kind::plain>(r);
}
void basis_matrix_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::basis_matrix_scaled);
    build_basis_matrix<basis_kind::scaled>(r);
}
void basis_matrix_scaled_div_parent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::basis_matrix_scaled_div_parent);
    build_basis_matrix<basis_kind::div_parent>(r);
}
void basis_matrix_scaled_inherit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::basis_matrix_scaled_inherit);
    build_basis_matrix<basis_kind::inherit>(r);
}

// A common form for both sources of angles, the sine table and the system's integer routines, so
// that euler_rows serves all three builders.
struct sin_cos {
    float s, c;
};

// The rotation rows of the three-angle builders, times the per-row scale, with row 3 the
// translation.
mat4 euler_rows(const sin_cos& x, const sin_cos& y, const sin_cos& z, const float s[3], const float t[3]) {
    // For row vectors this is scale, then rotation about x, then y, then z, then translation. A
    // quarter turn about z alone gives rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
    mat4 m{};
    // Each bracketed sum is finished before the scale multiplies it. Distributing the scale over
    // the terms would change the rounding.
    at(m, 0, 0) = s[0] * (y.c * z.c);
    at(m, 0, 1) = s[0] * (y.c * z.s);
    at(m, 0, 2) = s[0] * -y.s;
    at(m, 1, 0) = s[1] * (x.s * y.s * z.c - x.c * z.s);
    at(m, 1, 1) = s[1] * (x.s * y.s * z.s + x.c * z.c);
    at(m, 1, 2) = s[1] * (x.s * y.c);
    at(m, 2, 0) = s[2] * (x.c * y.s * z.c + x.s * z.s);
    at(m, 2, 1) = s[2] * (x.c * y.s * z.s - x.s * z.c);
    at(m, 2, 2) = s[2] * (x.c * y.c);
    at(m, 3, 0) = t[0];
    at(m, 3, 1) = t[1];
    at(m, 3, 2) = t[2];
    at(m, 3, 3) = 1.0f;
    return m;
}

// Sine and cosine of table index i (0-2047); the cosines stand 2048 entries after the sines.
sin_cos table_entry(const routine& r, uint32_t index) {
    // The table is reached through a pointer in game memory, which is zero until the table is
    // loaded; this is checked on each lookup. The index must already be below 2048, since a larger
    // one would read cosines as sines, and every caller wraps it first.
    const uint32_t table = ram::sine_table_pointer(r.rdram());
    if (table == 0) {
        r.fatal("the sine table is not loaded\n");
    }
    const mem_span<float> t = r.span<float>(table, 4096);
    return {t[index], t[2048 + index]};
}

void euler_matrix_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::euler_matrix_scaled);
    const auto [out, ax, ay, az, tx, ty, tz, sx, sy, sz] =
        r.args<float_matrix, float, float, float, float, float, float, float, float, float>();
    const float factor = ram::euler_index_factor(rdram);
    // The mask wraps whole turns: index 2050 becomes 2. The fraction is cut off, with no
    // interpolation between entries.
    auto index = [&](float a) { return recomp::trunc_u32(a * factor) & 2047u; };
    const float s[3] = {sx, sy, sz};
    const float t[3] = {tx, ty, tz};
    out.set(euler_rows(table_entry(r, index(ax)), table_entry(r, index(ay)), table_entry(r, index(az)), s, t));
}

void euler_matrix_scaled_div_parent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::euler_matrix_scaled_div_parent);
    const auto [out, ax, ay, az, tx, ty, tz, sx, sy, sz, qx, qy, qz] =
        r.args<float_matrix, float, float, float, float, float, float, float, float, float, float, float, float>();
    const float factor = ram::euler_index_factor_div_parent(rdram);
    auto index = [&](float a) {
        // The remainder takes the sign of the value, so a negative one is lifted into range: -5
        // becomes 2043, while -2048 gives 0 and stays there.
        const int32_t v = recomp::trunc_w(a * factor) % 2048;
        return static_cast<uint32_t>(v < 0 ? v + 2048 : v);
    };
    const float s[3] = {sx, sy, sz};
    const float t[3] = {tx, ty, tz};
    const float ps[3] = {qx, qy, qz};
    mat4 m = euler_rows(table_entry(r, index(ax)), table_entry(r, index(ay)), table_entry(r, index(az)), s, t);
    // The division comes after the complete scaled matrix is built, and column by column. Row 3 is
    // included, so the translation is put in the parent's units as well.
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t c = 0; c < 3; c++) {
            at(m, row, c) = at(m, row, c) / ps[c];
        }
    }
    out.set(m);
}

void euler_matrix_sdk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::euler_matrix_sdk);
    const auto [out, ax, ay, az, tx, ty, tz] = r.args<float_matrix, float, float, float, float, float, float>();
    const float factor = ram::euler_sdk_angle_factor(rdram);
    constexpr float unit = 1.0f / 32768.0f;
    auto turn = [&](float a) {
        // Here a turn has 65536 steps. Masking the unsigned value wraps in both directions: 65537
        // becomes 1 and -1 becomes 0xFFFF.
        const uint32_t angle = static_cast<uint32_t>(recomp::trunc_w(a * factor)) & 0xFFFFu;
        // Only the low 16 bits of the returned register are kept and read as signed. The unit then
        // maps 16384 to 0.5 and -32768 to -1; the largest value, 32767, stays just under 1.
        const auto sine = static_cast<int16_t>(r.call(os::fn::sins, angle));
        const auto cosine = static_cast<int16_t>(r.call(os::fn::coss, angle));
        return sin_cos{static_cast<float>(sine) * unit, static_cast<float>(cosine) * unit};
    };
    // Three separate statements fix the order of the calls as x, y, z; as arguments of one call
    // their order would be left open.
    const sin_cos x = turn(ax);
    const sin_cos y = turn(ay);
    const sin_cos z = turn(az);
    // A scale of one leaves the shared formula's rotation unchanged.
    const float s[3] = {1.0f, 1.0f, 1.0f};
    const float t[3] = {tx, ty, tz};
    out.set(euler_rows(x, y, z, s, t));
}

void make_rotation_axes_degrees(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_rotation_axes_degrees);
    const auto [dx, dy, dz, zx_at, zy_at, zz_at, yx_at, yy_at, yz_at] =
        r.args<float, float, float, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    // This check must come before table_entry, which treats a missing table as fatal. The axes
    // written here are those of three zero angles, so a caller still gets a usable basis.
    if (ram::sine_table_pointer(rdram) == 0) {
        write_vec(r, zx_at, zy_at, zz_at, {0.0f, 0.0f, 1.0f});
        write_vec(r, yx_at, yy_at, yz_at, {0.0f, 1.0f, 0.0f});
        return;
    }
    // 2047 per turn: a full turn lands on the last entry, not back on 0.
    auto index = [&](float d) {
        // Multiplied first and divided as integers: 90 degrees gives 184230 / 360 = 511. As a turn
        // has 2047 steps but the wrap is at 2048, 450 degrees gives 2558 and then 510, not 511.
        const int32_t v = r.div(recomp::trunc_w(d * 2047.0f), 360) % 2048;
        return static_cast<uint32_t>(v < 0 ? v + 2048 : v);
    };
    const sin_cos x = table_entry(r, index(dx));
    const sin_cos y = table_entry(r, index(dy));
    const sin_cos z = table_entry(r, index(dz));
    // These are rows 2 and 1 of euler_rows without scale, the rotated z and y axes. Row 0 is not
    // produced; a caller can get it from the cross product of the two.
    write_vec(r, zx_at, zy_at, zz_at,
              {x.c * y.s * z.c + x.s * z.s, x.c * y.s * z.s - x.s * z.c, x.c * y.c});
    write_vec(r, yx_at, yy_at, yz_at,
              {x.s * y.s * z.c - x.c * z.s, x.s * y.s * z.s + x.c * z.c, x.s * y.c});
}

// Normalised, with an axis shorter than the game's minimum repaired by x = 1 first.
vec3 view_axis(uint8_t* rdram, vec3 v) {
    float len = std::sqrt(dot(v, v));
    // The limit is a double in game memory, so the float length is widened for the comparison.
    // After the repair the length is at least 1, and a zero vector comes out as (1, 0, 0).
    if (ram::min_axis_length(rdram) > static_cast<double>(len)) {
        v.x = 1.0f;
        len = std::sqrt(dot(v, v));
    }
    return {v.x / len, v.y / len, v.z / len};
}

void make_view_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_view_matrix);
    const auto [out, ex, ey, ez, ax, ay, az, bx, by, bz] =
        r.args<uint32_t, float, float, float, float, float, float, float, float, float>();
    const vec3 a_raw{ax, ay, az};
    // Both cross products use the raw vectors, and each axis is normalised only afterwards. A
    // repair made to one axis therefore does not spread to the others. With a = (0, 0, 1) and b =
    // (0, 1, 0), right is (1, 0, 0) and up is (0, 1, 0).
    const vec3 r_raw = cross({bx, by, bz}, a_raw);
    const vec3 u_raw = cross(a_raw, r_raw);
    const vec3 a = view_axis(rdram, a_raw);
    const vec3 u = view_axis(rdram, u_raw);
    const vec3 right = view_axis(rdram, r_raw);
    const vec3 eye{ex, ey, ez};
    // The axes stand in the columns, which inverts the camera's rotation, and the last row moves
    // the eye to the origin. With the eye at (0, 0, 10) and a = (0, 0, 1), element 14 is -10, so a
    // point at z = 10 lands on 0.
    const mat4 m = {right.x, u.x, a.x, 0.0f, right.y, u.y, a.y, 0.0f, right.z, u.z, a.z, 0.0f,
                    -dot(eye, right), -dot(eye, u), -dot(eye, a), 1.0f};
    // The view is kept twice: as floats at a fixed address for later use and as fixed point at the
    // caller's address. The cursor moves over the float copy just as in float_matrix_to_fixed.
    r.view<float_matrix>(ram::view_matrix_float).set(m);
    ram::matrix_cursor(rdram) = ram::view_matrix_float;
    store_fixed(r, m, out);
    ram::matrix_cursor(rdram) = ram::view_matrix_float + 64;
}

void rotate_point_3x3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rotate_point_3x3);
    const auto [x, y, z, m0, m1, m2, m3, m4, m5, m6, m7, m8, ox, oy, oz] =
        r.args<float, float, float, float, float, float, float, float, float, float, float, float, uint32_t, uint32_t,
               uint32_t>();
    // The nine matrix values arrive row by row, m0 to m2 being row 0, and the point is a row
    // vector: (1, 0, 0) comes out as (m0, m1, m2). There is no translation.
    write_vec(r, ox, oy, oz, {x * m0 + y * m3 + z * m6, x * m1 + y * m4 + z * m7, x * m2 + y * m5 + z * m8});
}

void project_point_xyw(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_point_xyw);
    const auto [x, y, z, pm, ox, oy, ow] = r.args<float, float, float, float_matrix, uint32_t, uint32_t, uint32_t>();
    const mat4 m = pm.get();
    ram::matrix_cursor(rdram) = pm.addr();
    // The point counts as having w = 1, so row 3 is added unmultiplied. Column 2 is skipped and w
    // goes out in third place; x and y are not yet divided by w.
    write_vec(r, ox, oy, ow,
              {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
               x * m[3] + y * m[7] + z * m[11] + m[15]});
}

void cross_product(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cross_product);
    const auto [ax, ay, az, bx, by, bz, ox, oy, oz] =
        r.args<float, float, float, float, float, float, uint32_t, uint32_t, uint32_t>();
    write_vec(r, ox, oy, oz, cross({ax, ay, az}, {bx, by, bz}));
}

void dot_product(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dot_product);
    const auto [ax, ay, az, bx, by, bz] = r.args<float, float, float, float, float, float>();
    r.ret(dot({ax, ay, az}, {bx, by, bz}));
}

void normalise_vector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::normalise_vector);
    // No minimum length and no fallback here, unlike unit_or and view_axis, so a caller has to
    // deal with a vector that has no direction.
    const auto [x, y, z, ox, oy, oz] = r.args<float, float, float, uint32_t, uint32_t, uint32_t>();
    // A zero vector divides by zero and gives NaNs, as the float unit does without a trap.
    const float len = std::sqrt(dot({x, y, z}, {x, y, z}));
    write_vec(r, ox, oy, oz, {x / len, y / len, z / len});
}

void tangent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tangent);
    const float angle = r.arg<float>();
    // Sine and cosine come from the game's own routines, sine first, and the quotient is formed in
    // single precision. A host tangent function could differ in the last bits.
    const float s = r.call<float>(os::fn::sinf, angle);
    const float c = r.call<float>(os::fn::cosf, angle);
    r.ret(s / c);
}

// The x and y values come from two separate arrays of Count floats. Count must be at least 1,
// because the first point seeds all four bounds.
template <uint32_t Count>
void point_bounds(const routine& r) {
    const auto [xs_at, ys_at, min_x, max_x, min_y, max_y] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<float> xs = r.span<float>(xs_at, Count);
    const mem_span<float> ys = r.span<float>(ys_at, Count);
    float lo_x = xs[0];
    float hi_x = lo_x;
    float lo_y = ys[0];
    float hi_y = lo_y;
    for (uint32_t i = 1; i < Count; i++) {
        const float x = xs[i];
        const float y = ys[i];
        // Strict comparisons keep the present bound on a tie, and also when the new value is NaN.
        // For x values 3, -1, 7 the bounds go from 3..3 to -1..3 to -1..7.
        lo_x = x < lo_x ? x : lo_x;
        hi_x = x > hi_x ? x : hi_x;
        lo_y = y < lo_y ? y : lo_y;
        hi_y = y > hi_y ? y : hi_y;
    }
    // Nothing is written until the scan is over, so an output that overlaps the point arrays
    // cannot disturb the result.
    r.span<float>(min_x, 1)[0] = lo_x;
    r.span<float>(max_x, 1)[0] = hi_x;
    r.span<float>(min_y, 1)[0] = lo_y;
    r.span<float>(max_y, 1)[0] = hi_y;
}

void bounds_of_9_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bounds_of_9_points);
    point_bounds<9>(r);
}
void bounds_of_5_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bounds_of_5_points);
    point_bounds<5>(r);
}

} // namespace

// The routines have internal linkage, so this table is what hands them to the rest of the program;
// a new routine has to be entered here too.
routine_table matrix_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(make_basis_vectors),
        US_ROUTINE(basis_matrix_scaled_inherit),
        US_ROUTINE(basis_matrix_scaled),
        US_ROUTINE(basis_matrix_scaled_div_parent),
        US_ROUTINE(mul_affine_matrices),
        US_ROUTINE(euler_matrix_scaled),
        US_ROUTINE(float_matrix_to_fixed),
        US_ROUTINE(euler_matrix_scaled_div_parent),
        US_ROUTINE(divide_by_parent_scale),
        US_ROUTINE(euler_matrix_sdk),
        US_ROUTINE(mul_by_perspective),
        US_ROUTINE(project_point_xyw),
        US_ROUTINE(basis_matrix),
        US_ROUTINE(make_view_matrix),
        US_ROUTINE(mul_scale_translate_matrix),
        US_ROUTINE(mul_affine_by_full),
        US_ROUTINE(scale_matrix_rows),
        US_ROUTINE(transform_translation_row),
        US_ROUTINE(bounds_of_9_points),
        US_ROUTINE(bounds_of_5_points),
        US_ROUTINE(tangent),
        US_ROUTINE(make_rotation_axes_degrees),
        US_ROUTINE(cross_product),
        US_ROUTINE(dot_product),
        US_ROUTINE(normalise_vector),
        US_ROUTINE(rotate_point_3x3),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
