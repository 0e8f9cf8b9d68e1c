/*
 * Runs matrix and vector routines of the recompiled program on inputs placed in emulated memory
 * and compares what they write there with values worked out natively. Most tests take the same
 * path: list the live routines, store inputs at A and B or pass floats directly, call through run,
 * then read the result back from OUT, FIXED or VEC. Random cases use fixed seeds and are mostly
 * compared bit for bit, so the expected formulas must keep the same order of float operations as
 * the routines. Separate geometric checks, such as perpendicular rows or an eye that lands on the
 * origin, guard against a mistake shared by routine and reference. Constants and tables the
 * routines read from memory have to be set before the call that uses them.
 */
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "matrix_reference.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace matrix_ref;

// The slots are 64 bytes apart, exactly one 4x4 float matrix, so A, B and OUT touch without
// overlapping. FIXED needs the same 64 bytes: 32 for the integer halves and 32 for the fraction
// halves. VEC starts right after it.
constexpr uint32_t A = 0x80400000;
constexpr uint32_t B = 0x80400040;
constexpr uint32_t OUT = 0x80400080;
constexpr uint32_t FIXED = 0x804000C0;
constexpr uint32_t VEC = 0x80400100; // result floats

// Adds one helper to the shared fixture; the addresses above are reused by each test, so a result
// has to be read before the next call overwrites it.
class SceneMatrices : public Fixture {
protected:
    // make_basis_vectors with its nine result addresses at VEC.
    Basis run_basis(V f, V u) {
        run(fn::make_basis_vectors, f.x, f.y, f.z, u.x, u.y, u.z, VEC, VEC + 4, VEC + 8, VEC + 12, VEC + 16, VEC + 20,
            VEC + 24, VEC + 28, VEC + 32);
        return {{f32(VEC), f32(VEC + 4), f32(VEC + 8)}, {f32(VEC + 12), f32(VEC + 16), f32(VEC + 20)},
                {f32(VEC + 24), f32(VEC + 28), f32(VEC + 32)}};
    }
};

// Each value becomes a 32-bit word, value times 65536, whose high and low halves go to two
// separate blocks. The word is cut toward zero first and split afterwards, which matters for
// negative input.
TEST_F(SceneMatrices, FloatToFixedTruncatesBeforeTheSplit) {
    only_live({fn::float_matrix_to_fixed});
    struct Case {
        float v;
        uint16_t integer, fraction;
    };
    // -0.5 gives -32768, or 0xFFFF8000, hence 0xFFFF and 0x8000. -1.00001 gives about -65536.66,
    // which truncates to -65536, or 0xFFFF0000; rounding down would give 0xFFFEFFFF and change
    // both halves.
    const Case cases[] = {
        {1.0f, 1, 0},          {0.0f, 0, 0},           {0.5f, 0, 0x8000},      {-0.5f, 0xFFFF, 0x8000},
        {-1.00001f, 0xFFFF, 0}, {-1.0f, 0xFFFF, 0},    {1.0f / 65536, 0, 1},   {-1.0f / 65536, 0xFFFF, 0xFFFF},
        {32767.990234375f, 0x7FFF, 0xFD80}, {1e6f, 0x7FFF, 0xFFFF}, // out of range: the largest word
    };
    for (const Case& c : cases) {
        // Just element 7 is set. Its halves are two bytes each, so they sit at byte 14 of the
        // integer block and byte 14 of the fraction block, which begins at 32.
        M m{};
        m[7] = c.v;
        put_matrix(A, m);
        run(fn::float_matrix_to_fixed, A, FIXED);
        EXPECT_EQ(u16(FIXED + 14), c.integer) << c.v;
        EXPECT_EQ(u16(FIXED + 32 + 14), c.fraction) << c.v;
        // The routine leaves its cursor one past the last source element, 16 floats of 4 bytes
        // after A.
        EXPECT_EQ(u32(ram::matrix_cursor.addr), A + 64);
    }
    put_matrix(A, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    run(fn::float_matrix_to_fixed, A, FIXED);
    for (int i = 0; i < 16; i++) {
        // In a row-major 4x4 the diagonal is at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(u16(FIXED + 2 * i), i % 5 == 0 ? 1 : 0) << i;
        EXPECT_EQ(u16(FIXED + 32 + 2 * i), 0) << i;
    }
}

// Compares bits rather than values, so a changed order of additions fails even where the results
// differ by a single rounding step.
TEST_F(SceneMatrices, ProductsMatchTheReferenceBitForBit) {
    only_live({fn::mul_affine_matrices, fn::mul_affine_by_full, fn::mul_scale_translate_matrix,
               fn::transform_translation_row, fn::mul_by_perspective});
    std::mt19937 rng(37);
    for (int n = 0; n < 200; n++) {
        const M a = random_matrix(rng);
        const M b = random_matrix(rng);
        put_matrix(A, a);
        put_matrix(B, b);

        run(fn::mul_affine_matrices, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), affine(a, b))) << n;
        // Column 3 of the inputs is never read.
        M a3 = a, b3 = b;
        for (int r = 0; r < 4; r++) {
            // A NaN spreads through any sum it enters and 1e30 would swamp the other terms, so an
            // unchanged result shows that these elements take no part.
            el(a3, r, 3) = NAN;
            el(b3, r, 3) = 1e30f;
        }
        put_matrix(A, a3);
        put_matrix(B, b3);
        run(fn::mul_affine_matrices, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), affine(a, b))) << n;
        // The untouched inputs go back in because the next routines do use parts of column 3, such
        // as B's whole column in the full product and A's shift in the scale and translate
        // product.
        put_matrix(A, a);
        put_matrix(B, b);

        M full{};
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                // For rows 0 to 2, A's column 3 counts as zero and is left out of the sum.
                float s = el(a, r, 0) * el(b, 0, c) + el(a, r, 1) * el(b, 1, c) + el(a, r, 2) * el(b, 2, c);
                if (r == 3) {
                    // Row 3 takes B's row 3 as it stands for columns 0 to 2, as if A's corner were
                    // 1; the real corner is multiplied in for column 3 alone. The term is added
                    // last to keep the rounding the same.
                    s = s + (c < 3 ? el(b, 3, c) : el(a, 3, 3) * el(b, 3, 3));
                }
                el(full, r, c) = s;
            }
        }
        run(fn::mul_affine_by_full, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), full)) << n;

        M st{};
        // Here A is a packed form, not an ordinary matrix: its diagonal holds three scales and
        // rows 0 to 2 of column 3 hold a shift. Each scale multiplies one whole row of B, so
        // scaling applies before B does.
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                el(st, r, c) = el(a, r, r) * el(b, r, c);
            }
        }
        for (int c = 0; c < 3; c++) {
            // The packed shift is carried through B's upper 3x3, then B's own shift is added.
            el(st, 3, c) = el(a, 0, 3) * el(b, 0, c) + el(a, 1, 3) * el(b, 1, c) + el(a, 2, 3) * el(b, 2, c) + el(b, 3, c);
        }
        // The last column is written as 0, 0, 0, 1 and not computed; the zeros come from the
        // initialiser.
        el(st, 3, 3) = 1;
        run(fn::mul_scale_translate_matrix, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), st)) << n;

        run(fn::transform_translation_row, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), translation_row(a, b))) << n;

        // Five elements of B enter this product: 0, 5, 10, 11 and 14. The other eleven are random
        // here, so reading one of them would show up in the result.
        M p{};
        for (int r = 0; r < 4; r++) {
            el(p, r, 0) = el(a, r, 0) * b[0];
            el(p, r, 1) = el(a, r, 1) * b[5];
            el(p, r, 2) = el(a, r, 2) * b[10];
            el(p, r, 3) = el(a, r, 2) * b[11];
        }
        // Element 14 is added unmultiplied, which takes A's corner to be 1, and only after the
        // scaling by element 10.
        el(p, 3, 2) = el(p, 3, 2) + b[14];
        run(fn::mul_by_perspective, A, B, OUT);
        ASSERT_TRUE(same_bits(matrix(OUT), p)) << n;
        // This routine stops with the cursor on the last element, byte 60, not one past it as the
        // fixed-point conversion does.
        ASSERT_EQ(u32(ram::matrix_cursor.addr), OUT + 60);
    }
    // The geometry itself, in double: a rotation about z by 90 degrees then a shift by (5, 0, 0)
    // takes the point (1, 0, 0) to (5, 1, 0).
    put_matrix(A, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
    put_matrix(B, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
    run(fn::mul_affine_matrices, A, B, OUT);
    // A is applied first and B second. A already carries a shift of 1 in x, B adds 5, and row 3
    // ends with 6; the rotation rows are unchanged because B has no rotation.
    EXPECT_EQ(matrix(OUT), (M{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 6, 0, 0, 1}));
}

// The two routines work in place and along different directions: one scales rows, the other
// divides columns.
TEST_F(SceneMatrices, RowScalingAndParentScaleDivision) {
    only_live({fn::scale_matrix_rows, fn::divide_by_parent_scale});
    std::mt19937 rng(5);
    const M m = random_matrix(rng);
    put_matrix(A, m);
    run(fn::scale_matrix_rows, 2.0f, 3.0f, 0.5f, A);
    M want = m;
    const float s[3] = {2, 3, 0.5f};
    // Row 3, the translation, must stay as it was, so the loop stops at row 2.
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            el(want, r, c) = el(m, r, c) * s[r];
        }
    }
    EXPECT_EQ(matrix(A), want);

    // Two objects 152 bytes apart in the pool. The child's word at 0x44 points to the parent,
    // whose scale is three floats from 0x0C and whose flags are at 0x28.
    const uint32_t obj = ram::object_pool, parent = ram::object_pool + 152;
    put_u32(obj + 0x44, parent);
    put_f32(parent + 0x0C, 2.0f);
    put_f32(parent + 0x10, 4.0f);
    put_f32(parent + 0x14, 0.25f);
    put_matrix(A, m);
    run(fn::divide_by_parent_scale, obj, A);
    EXPECT_EQ(matrix(A), m) << "a parent without 0x20000 passes its scale on";
    // With the bit set the division takes place. The matrix at A needs no reload, since the call
    // before left it equal to m.
    put_u32(parent + 0x28, 0x20000);
    run(fn::divide_by_parent_scale, obj, A);
    const float ps[3] = {2, 4, 0.25f};
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            // The divisor goes by column and covers row 3 too, so the translation is divided as
            // well: column 1 is divided by 4 in all four rows. Column 3 is left alone.
            EXPECT_EQ(el(matrix(A), r, c), c < 3 ? el(m, r, c) / ps[c] : el(m, r, c)) << r << c;
        }
    }
    // A zero parent pointer must return early with the matrix unchanged, even though the flag is
    // still set in the old parent's memory.
    put_u32(obj + 0x44, 0);
    put_matrix(A, m);
    run(fn::divide_by_parent_scale, obj, A);
    EXPECT_EQ(matrix(A), m);
}

// Compares bit patterns, so 0 and -0 differ, and two NaNs match if their bits do; a plain float
// comparison would do the opposite on both counts.
bool same(V a, V b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

TEST_F(SceneMatrices, BasisVectorsAndTheirDegenerateCases) {
    only_live({fn::make_basis_vectors});
    struct Case {
        V f, u, r, u_out, f_out;
    };
    const float third = 1.0f / std::sqrt(3.0f);
    const float half = std::sqrt(0.5f);
    // Columns are the forward and up inputs, then the expected R, up and forward. A zero forward
    // becomes (0, 0, 1) and a zero up becomes (0, 1, 0). When the two are parallel their cross
    // product vanishes and R falls back to (1, 0, 0). For 1e-16 the squared length is 1e-32, under
    // the limit, so it counts as zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 2}, {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}},                // up along forward
        {{0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1e-16f, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},          // |F|^2 below 1e-30
        {{0, 0, 1}, {1, 1, 1}, {half, -half, 0}, {third, third, third}, {0, 0, 1}}, // up kept, not squared
    };
    for (const Case& c : cases) {
        const Basis b = run_basis(c.f, c.u);
        // R comes out of a cross product and a division, so it gets a tolerance; the other two are
        // expected exactly.
        EXPECT_NEAR(b.r.x, c.r.x, 1e-6);
        EXPECT_NEAR(b.r.y, c.r.y, 1e-6);
        EXPECT_NEAR(b.r.z, c.r.z, 1e-6);
        EXPECT_TRUE(same(b.u, c.u_out));
        EXPECT_TRUE(same(b.f, c.f_out));
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-10, 10);
    for (int n = 0; n < 300; n++) {
        const V f{d(rng), d(rng), d(rng)}, u{d(rng), d(rng), d(rng)};
        const Basis b = run_basis(f, u);
        const Basis want = basis(f, u);
        ASSERT_TRUE(same(b.r, want.r) && same(b.u, want.u) && same(b.f, want.f)) << n;
        // R is perpendicular to both and of unit length, in double.
        const double rf = double(b.r.x) * b.f.x + double(b.r.y) * b.f.y + double(b.r.z) * b.f.z;
        const double ru = double(b.r.x) * b.u.x + double(b.r.y) * b.u.y + double(b.r.z) * b.u.z;
        const double rr = double(b.r.x) * b.r.x + double(b.r.y) * b.r.y + double(b.r.z) * b.r.z;
        ASSERT_NEAR(rf, 0, 1e-6);
        ASSERT_NEAR(ru, 0, 1e-6);
        ASSERT_NEAR(rr, 1, 1e-6);
    }
}

// Builds the same basis four ways: plain, scaled, scaled with a parent scale, and with the
// inherited scale from memory on top.
TEST_F(SceneMatrices, BasisMatricesByVariant) {
    only_live({fn::make_basis_vectors, fn::basis_matrix, fn::basis_matrix_scaled, fn::basis_matrix_scaled_div_parent,
               fn::basis_matrix_scaled_inherit});
    const M identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The inherited scale lives in memory, not in the arguments, so it has to be 1 here for the
    // last variant to give the identity.
    put_f32(ram::inherited_scale_x.addr, 1);
    put_f32(ram::inherited_scale_y.addr, 1);
    put_f32(ram::inherited_scale_z.addr, 1);
    run(fn::basis_matrix, OUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(matrix(OUT), identity);
    run(fn::basis_matrix_scaled, OUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(matrix(OUT), identity);
    // These two take the same arguments: position, forward, up, own scale, parent scale.
    for (recomp::fn_addr f : {fn::basis_matrix_scaled_div_parent, fn::basis_matrix_scaled_inherit}) {
        run(f, OUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(matrix(OUT), identity);
    }

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-10, 10), sc(0.25f, 4.0f);
    for (int n = 0; n < 200; n++) {
        const V p{d(rng), d(rng), d(rng)}, f{d(rng), d(rng), d(rng)}, u{d(rng), d(rng), d(rng)};
        const float s[3] = {sc(rng), sc(rng), sc(rng)};
        const float ps[3] = {sc(rng), sc(rng), sc(rng)};
        const float k[3] = {sc(rng), sc(rng), sc(rng)};
        put_f32(ram::inherited_scale_x.addr, k[0]);
        put_f32(ram::inherited_scale_y.addr, k[1]);
        put_f32(ram::inherited_scale_z.addr, k[2]);
        run(fn::basis_matrix, OUT, p.x, p.y, p.z, f.x, f.y, f.z, u.x, u.y, u.z);
        const M plain = matrix(OUT);
        ASSERT_TRUE(same_bits(plain, basis_matrix(p, f, u))) << n;
        const float ones[3] = {1, 1, 1};
        // The rows must be square to each other for random input, although make_basis_vectors
        // alone returns an up that is not.
        ASSERT_TRUE(rows_orthonormal(plain, ones)) << n;
        run(fn::basis_matrix_scaled, OUT, p.x, p.y, p.z, f.x, f.y, f.z, u.x, u.y, u.z, s[0], s[1], s[2]);
        ASSERT_TRUE(same_bits(matrix(OUT), basis_matrix(p, f, u, s))) << n;
        ASSERT_TRUE(rows_orthonormal(matrix(OUT), s)) << n;
        run(fn::basis_matrix_scaled_div_parent, OUT, p.x, p.y, p.z, f.x, f.y, f.z, u.x, u.y, u.z, s[0], s[1], s[2], ps[0],
            ps[1], ps[2]);
        ASSERT_TRUE(same_bits(matrix(OUT), basis_matrix(p, f, u, s, ps))) << n;
        run(fn::basis_matrix_scaled_inherit, OUT, p.x, p.y, p.z, f.x, f.y, f.z, u.x, u.y, u.z, s[0], s[1], s[2], ps[0],
            ps[1], ps[2]);
        ASSERT_TRUE(same_bits(matrix(OUT), basis_matrix(p, f, u, s, ps, k))) << n;
        // Row lengths are own scale times inherited scale. The parent scale is passed to this
        // variant too but must not show in the row lengths; the reference comparison above covers
        // its effect.
        const float sk[3] = {s[0] * k[0], s[1] * k[1], s[2] * k[2]};
        ASSERT_TRUE(rows_orthonormal(matrix(OUT), sk, 2e-6)) << n;
    }
}

TEST_F(SceneMatrices, EulerBuildersReadTheTableByWrappedIndex) {
    only_live({fn::euler_matrix_scaled, fn::euler_matrix_scaled_div_parent});
    load_sine_table();
    // The two builders read separate factors. Giving them different values makes a mix-up visible.
    put_f32(ram::euler_index_factor.addr, 1.0f);
    put_f32(ram::euler_index_factor_div_parent.addr, 2.0f);
    const float ones[3] = {1, 1, 1};
    const float zero[3] = {0, 0, 0};
    // Products -1 and 2047 pick one entry; so do -2049 and 2047 in the remainder form.
    run(fn::euler_matrix_scaled, OUT, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    const M minus_one = matrix(OUT);
    run(fn::euler_matrix_scaled, OUT, 2047.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(matrix(OUT), minus_one);
    EXPECT_TRUE(same_bits(minus_one, euler(table(2047), table(0), table(0), ones, zero)));
    // Factor 2 turns -0.5 into -1. The remainder of -1 by 2048 is -1, and adding 2048 gives entry
    // 2047, the same as masking.
    run(fn::euler_matrix_scaled_div_parent, OUT, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(matrix(OUT), minus_one);

    std::mt19937 rng(8);
    std::uniform_real_distribution<float> ang(-5000, 5000), d(-10, 10), sc(0.25f, 4.0f);
    for (int n = 0; n < 200; n++) {
        const float a[3] = {ang(rng), ang(rng), ang(rng)};
        const float t[3] = {d(rng), d(rng), d(rng)};
        const float s[3] = {sc(rng), sc(rng), sc(rng)};
        const float ps[3] = {sc(rng), sc(rng), sc(rng)};
        // The float goes through a signed integer first, because converting a negative float
        // straight to unsigned is undefined. It truncates toward zero: -1.7 becomes -1, and its
        // low 11 bits are 2047.
        auto low11 = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v)) & 2047u; };
        run(fn::euler_matrix_scaled, OUT, a[0], a[1], a[2], t[0], t[1], t[2], s[0], s[1], s[2]);
        const M m = matrix(OUT);
        ASSERT_TRUE(same_bits(m, euler(table(low11(a[0])), table(low11(a[1])), table(low11(a[2])), s, t))) << n;
        ASSERT_TRUE(rows_orthonormal(m, s)) << n;
        // C++ remainders keep the sign of the dividend, so negative ones are moved up by 2048. For
        // -3000 the product is -6000, the remainder -1904 and the index 144.
        auto wrapped = [](float v) {
            const int32_t q = static_cast<int32_t>(v * 2.0f) % 2048;
            return static_cast<uint32_t>(q < 0 ? q + 2048 : q);
        };
        run(fn::euler_matrix_scaled_div_parent, OUT, a[0], a[1], a[2], t[0], t[1], t[2], s[0], s[1], s[2], ps[0], ps[1],
            ps[2]);
        M want = euler(table(wrapped(a[0])), table(wrapped(a[1])), table(wrapped(a[2])), s, t);
        // The parent scale divides by column after the matrix is complete, translation row
        // included.
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 3; c++) {
                el(want, r, c) = el(want, r, c) / ps[c];
            }
        }
        ASSERT_TRUE(same_bits(matrix(OUT), want)) << n;
    }
    // Rotation about z by a quarter turn (index 512) takes x to y, for row vectors.
    run(fn::euler_matrix_scaled, OUT, 0.0f, 0.0f, 512.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(el(matrix(OUT), 0, 0), 0, 1e-7);
    EXPECT_NEAR(el(matrix(OUT), 0, 1), 1, 1e-7);
}

// load_sine_table is not called here, so both builders must stop with a message that carries their
// own name and address.
TEST_F(SceneMatrices, EulerBuildersWithoutTheTableEndNamingTheRoutine) {
    only_live({fn::euler_matrix_scaled, fn::euler_matrix_scaled_div_parent});
    EXPECT_FATAL(run(fn::euler_matrix_scaled, OUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f), 1,
                 "euler_matrix_scaled (0x8001FF54): the sine table is not loaded");
    EXPECT_FATAL(run(fn::euler_matrix_scaled_div_parent, OUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                     1.0f, 1.0f),
                 1, "euler_matrix_scaled_div_parent (0x80020234): the sine table is not loaded");
}

TEST_F(SceneMatrices, EulerFromTheSixteenBitSineAndCosine) {
    only_live({fn::euler_matrix_sdk, fn::coss});
    // At 16 units per input step, 1024 gives 0x4000, a quarter turn.
    put_f32(ram::euler_sdk_angle_factor.addr, 16.0f);
    // The 16-bit sine as the callers rely on it: 65536 units to a turn, results times 32767.
    support::RoutineStub sins(fn::sins, [](uint8_t*, recomp_context* c) {
        // The argument arrives in r4 and the result leaves in r2. The mask to 16 bits wraps angles
        // outside one turn.
        const uint32_t a = static_cast<uint32_t>(c->r4) & 0xFFFF;
        c->r2 = static_cast<int16_t>(std::lround(std::sin(a * (2 * M_PI / 65536)) * 32767));
    });
    // Mirrors the stub, with the cosine taken as the sine a quarter turn further on, 0x4000 units.
    // Results peak at 32767 but are multiplied by 1/32768, so a full 1 comes out as about 0.99997.
    auto sc = [](uint32_t a) {
        const auto s = static_cast<int16_t>(std::lround(std::sin((a & 0xFFFF) * (2 * M_PI / 65536)) * 32767));
        const auto c = static_cast<int16_t>(std::lround(std::sin(((a + 0x4000) & 0xFFFF) * (2 * M_PI / 65536)) * 32767));
        return SC{s * (1.0f / 32768), c * (1.0f / 32768)};
    };
    const float ones[3] = {1, 1, 1};
    // The sets cover both ends of the wrap: -1 becomes -16, or 0xFFF0 after the mask, and 4097
    // becomes 65552, which wraps to 16.
    const float angles[][3] = {{0, 0, 0}, {1024, 0, 0}, {-1, 300.5f, 4097}, {-3000, 2000, 10000}};
    for (const auto& a : angles) {
        run(fn::euler_matrix_sdk, OUT, a[0], a[1], a[2], 7.0f, 8.0f, 9.0f);
        const float t[3] = {7, 8, 9};
        auto angle = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 16.0f)); };
        EXPECT_TRUE(same_bits(matrix(OUT), euler(sc(angle(a[0])), sc(angle(a[1])), sc(angle(a[2])), ones, t)));
        EXPECT_TRUE(rows_orthonormal(matrix(OUT), ones, 2e-4)); // 15-bit table steps
    }
    // Four angle sets, three angles each, and two calls per angle make 24. The count holds only
    // while coss calls sins once.
    EXPECT_EQ(sins.call_count(), 4u * 6u) << "each angle's sine, and its cosine through coss";
}

TEST_F(SceneMatrices, RotationAxesInDegrees) {
    only_live({fn::make_rotation_axes_degrees});
    const uint32_t z = VEC, y = VEC + 12;
    auto axes = [&](float dx, float dy, float dz) {
        run(fn::make_rotation_axes_degrees, dx, dy, dz, z, z + 4, z + 8, y, y + 4, y + 8);
        return std::pair<V, V>{{f32(z), f32(z + 4), f32(z + 8)}, {f32(y), f32(y + 4), f32(y + 8)}};
    };
    // No table: the unturned axes.
    put_f32(z, 9);
    // The 9 stored beforehand must be gone afterwards, which shows that the default axes are
    // written out and not merely skipped.
    auto [z0, y0] = axes(45, 45, 45);
    EXPECT_TRUE(same(z0, {0, 0, 1}) && same(y0, {0, 1, 0}));
    load_sine_table();
    auto [z1, y1] = axes(0, 0, 0);
    EXPECT_TRUE(same(z1, {0, 0, 1}) && same(y1, {0, 1, 0}));
    const float ones[3] = {1, 1, 1}, zero[3] = {0, 0, 0};
    // Truncates twice, once after multiplying by 2047 and again in the integer division by 360.
    // For -90 that is -184230, then -511, then 1537 after the wrap.
    auto index = [](float d) {
        const int32_t q = static_cast<int32_t>(d * 2047.0f) / 360 % 2048;
        return static_cast<uint32_t>(q < 0 ? q + 2048 : q);
    };
    EXPECT_EQ(index(360), 2047u);
    const float cases[][3] = {{360, 0, 0}, {-90, 30, 720.5f}, {12.25f, -400, 89}};
    for (const auto& c : cases) {
        auto [zz, yy] = axes(c[0], c[1], c[2]);
        const M m = euler(table(index(c[0])), table(index(c[1])), table(index(c[2])), ones, zero);
        // The z axis is row 2 of the Euler matrix and the y axis is row 1, both without scale or
        // translation.
        EXPECT_TRUE(same(zz, {m[8], m[9], m[10]}));
        EXPECT_TRUE(same(yy, {m[4], m[5], m[6]}));
    }
    auto [z2, y2] = axes(360, 0, 0);
    // Because a full turn falls one entry short of the wrap, the y axis keeps a slight tilt, seen
    // in its z part.
    EXPECT_EQ(y2.z, table_sin(2047)) << "360 degrees is index 2047, not 0";
}

// The routine writes the view matrix twice, as floats at view_matrix_float and as split fixed
// point at the address passed in.
TEST_F(SceneMatrices, ViewMatrix) {
    only_live({fn::make_view_matrix});
    // The shortest axis length allowed is read from memory as a double and must be set before the
    // first call.
    put_f64(ram::min_axis_length.addr, 1e-4);
    // The arguments are the output address, eye, look direction and up. The second vector is a
    // direction, not a target point: it becomes the third axis without the eye being subtracted.
    run(fn::make_view_matrix, FIXED, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const M identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(matrix(ram::view_matrix_float), identity);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(fixed_word(FIXED, i), i % 5 == 0 ? 65536 : 0) << i;
    }
    EXPECT_EQ(u32(ram::matrix_cursor.addr), ram::view_matrix_float + 64);

    // An axis that is too short gets x set to 1 and its length taken again, so a zero vector turns
    // into (1, 0, 0) instead of NaNs. The comparison is made in double.
    auto view_axis = [](V v) {
        float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (1e-4 > double(l)) {
            v.x = 1;
            l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        }
        return V{v.x / l, v.y / l, v.z / l};
    };
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> d(-100, 100);
    for (int n = 0; n < 200; n++) {
        const V e{d(rng), d(rng), d(rng)}, a{d(rng), d(rng), d(rng)};
        // Each tenth case uses twice the look vector as up. Its cross product with the look is
        // exactly zero, so both the right and the recomputed up axis go through the repair.
        const V b = n % 10 == 0 ? V{a.x * 2, a.y * 2, a.z * 2} : V{d(rng), d(rng), d(rng)}; // up along the look
        run(fn::make_view_matrix, FIXED, e.x, e.y, e.z, a.x, a.y, a.z, b.x, b.y, b.z);
        // The cross products use the raw vectors; normalising comes last. Doing it earlier would
        // change the rounding and break the bit comparison.
        const V rr = cross(b, a);
        const V uu = cross(a, rr);
        const V A1 = view_axis(a), U1 = view_axis(uu), R1 = view_axis(rr);
        auto dot = [](V p, V q) { return p.x * q.x + p.y * q.y + p.z * q.z; };
        // The axes stand in columns, since points are row vectors, and row 3 holds minus the eye's
        // distance along each axis.
        const M want{R1.x, U1.x, A1.x, 0, R1.y, U1.y, A1.y, 0, R1.z, U1.z, A1.z, 0, -dot(e, R1), -dot(e, U1), -dot(e, A1), 1};
        const M got = matrix(ram::view_matrix_float);
        ASSERT_TRUE(same_bits(got, want)) << n;
        for (int i = 0; i < 16; i++) {
            // The fixed-point copy is cut toward zero, not rounded, as in the conversion test.
            ASSERT_EQ(fixed_word(FIXED, i), static_cast<int32_t>(want[i] * 65536.0f)) << n << " " << i;
        }
        if (n % 10 != 0) {
            // Columns 0-2 orthonormal, and the eye goes to the origin.
            M t{};
            // The axes are columns, while the check looks at rows, so the 3x3 part is transposed
            // first.
            for (int r = 0; r < 3; r++) {
                for (int c = 0; c < 3; c++) {
                    el(t, r, c) = el(got, c, r);
                }
            }
            const float ones[3] = {1, 1, 1};
            ASSERT_TRUE(rows_orthonormal(t, ones)) << n;
            for (int c = 0; c < 3; c++) {
                // Puts the eye through the matrix as a row vector with 1 as its fourth part; each
                // coordinate has to cancel against row 3.
                const double v = double(e.x) * el(got, 0, c) + double(e.y) * el(got, 1, c) + double(e.z) * el(got, 2, c) +
                                 el(got, 3, c);
                ASSERT_NEAR(v, 0, 1e-4) << n;
            }
        } else {
            EXPECT_TRUE(std::isfinite(got[0]) && std::isfinite(got[1])) << "a degenerate right axis is repaired";
        }
    }
}

TEST_F(SceneMatrices, PointAndVectorRoutines) {
    only_live({fn::rotate_point_3x3, fn::project_point_xyw, fn::cross_product, fn::dot_product, fn::normalise_vector,
               fn::tangent, fn::sinf, fn::cosf, fn::bounds_of_9_points, fn::bounds_of_5_points});
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> d(-10, 10);
    const M m = random_matrix(rng);
    put_matrix(A, m);
    for (int n = 0; n < 50; n++) {
        const float x = d(rng), y = d(rng), z = d(rng);
        // The 3x3 part is passed as nine separate floats, so the indices skip 3 and 7, the fourth
        // column.
        run(fn::rotate_point_3x3, x, y, z, m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], VEC, VEC + 4, VEC + 8);
        for (int c = 0; c < 3; c++) {
            ASSERT_EQ(f32(VEC + 4 * c), x * m[c] + y * m[4 + c] + z * m[8 + c]);
        }
        run(fn::project_point_xyw, x, y, z, A, VEC, VEC + 4, VEC + 8);
        ASSERT_EQ(f32(VEC), x * m[0] + y * m[4] + z * m[8] + m[12]);
        ASSERT_EQ(f32(VEC + 4), x * m[1] + y * m[5] + z * m[9] + m[13]);
        // The third output comes from column 3, not column 2: the routine returns w and leaves z
        // out.
        ASSERT_EQ(f32(VEC + 8), x * m[3] + y * m[7] + z * m[11] + m[15]);
        // Here the cursor is left at the start of the matrix, unlike in the routines above that
        // move it along.
        ASSERT_EQ(u32(ram::matrix_cursor.addr), A);
        const V b{d(rng), d(rng), d(rng)};
        run(fn::cross_product, x, y, z, b.x, b.y, b.z, VEC, VEC + 4, VEC + 8);
        const V c = cross({x, y, z}, b);
        ASSERT_TRUE(same({f32(VEC), f32(VEC + 4), f32(VEC + 8)}, c));
        ASSERT_EQ(run<float>(fn::dot_product, x, y, z, b.x, b.y, b.z), x * b.x + y * b.y + z * b.z);
        run(fn::normalise_vector, x, y, z, VEC, VEC + 4, VEC + 8);
        const float l = std::sqrt(x * x + y * y + z * z);
        ASSERT_TRUE(same({f32(VEC), f32(VEC + 4), f32(VEC + 8)}, {x / l, y / l, z / l}));
    }
    // A zero vector: the unguarded division gives NaNs, without a trap.
    run(fn::normalise_vector, 0.0f, 0.0f, 0.0f, VEC, VEC + 4, VEC + 8);
    EXPECT_TRUE(std::isnan(f32(VEC)));
    for (float a : {0.0f, 0.3f, -1.2f, 0.7853982f}) {
        // The tolerance grows with the size of the tangent: at -1.2 it is about 2.57, which allows
        // an error of roughly 3.6e-6.
        EXPECT_NEAR(run<float>(fn::tangent, a), std::tan(double(a)), 1e-6 * (1 + std::fabs(std::tan(double(a)))));
    }

    const float xs[9] = {3, -1, 7, 2, 9, -4, 0, 5, 1}, ys[9] = {0, 2, -8, 6, 1, 3, 12, -2, 4};
    for (int i = 0; i < 9; i++) {
        put_f32(A + 4 * i, xs[i]);
        put_f32(B + 4 * i, ys[i]);
    }
    // Results are written as smallest x, largest x, smallest y, largest y.
    run(fn::bounds_of_9_points, A, B, VEC, VEC + 4, VEC + 8, VEC + 12);
    EXPECT_EQ((std::array<float, 4>{f32(VEC), f32(VEC + 4), f32(VEC + 8), f32(VEC + 12)}),
              (std::array<float, 4>{-4, 9, -8, 12}));
    // The same arrays are used, but the extremes -4 and 12 sit at indices 5 and 6. Reading past
    // the fifth point would therefore change the smallest x and the largest y.
    run(fn::bounds_of_5_points, A, B, VEC, VEC + 4, VEC + 8, VEC + 12);
    EXPECT_EQ((std::array<float, 4>{f32(VEC), f32(VEC + 4), f32(VEC + 8), f32(VEC + 12)}),
              (std::array<float, 4>{-1, 9, -8, 6}));
}

} // namespace
