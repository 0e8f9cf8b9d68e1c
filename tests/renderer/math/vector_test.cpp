/*
 * Pins down the row-vector convention, in which a point stands left of the matrix and products
 * apply from left to right, and checks inverse and determinant on random matrices.
 */
#include "tessera/math/vector.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using Tessera::float4;
using Tessera::float4x4;

TEST(RowVectorMath, TranslationLivesInRowThreeAndAppliesToPoints) {
    float4x4 m = float4x4::identity();
    m[3] = {5, 6, 7, 1};
    EXPECT_EQ(Tessera::mul(float4(1, 2, 3, 1), m), float4(6, 8, 10, 1));
    // With w = 0 the vector is a direction, so row 3 contributes nothing.
    EXPECT_EQ(Tessera::mul(float4(1, 2, 3, 0), m), float4(1, 2, 3, 0));
}

TEST(RowVectorMath, ProductAppliesLeftMatrixFirst) {
    float4x4 scale = float4x4::identity();
    scale[0].x = 2;
    float4x4 move = float4x4::identity();
    move[3] = {1, 0, 0, 1};
    const float4 p(1, 0, 0, 1);
    // Scaling first gives 1 * 2 + 1 = 3; moving first gives (1 + 1) * 2 = 4.
    EXPECT_EQ(Tessera::mul(p, Tessera::mul(scale, move)), float4(3, 0, 0, 1));
    EXPECT_EQ(Tessera::mul(p, Tessera::mul(move, scale)), float4(4, 0, 0, 1));
}

TEST(RowVectorMath, InverseAndDeterminantOfRandomMatrices) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    for (int n = 0; n < 200; ++n) {
        float4x4 m;
        for (int i = 0; i < 16; ++i) m.data()[i] = d(rng);
        // The inverse divides by the determinant, so close to zero rounding errors would outgrow
        // the tolerance.
        if (std::abs(Tessera::determinant(m)) < 0.05f) continue;
        const float4x4 p = Tessera::mul(m, Tessera::inverse(m));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(p[i][j], i == j ? 1.0f : 0.0f, 2e-3f);
        EXPECT_NEAR(Tessera::determinant(Tessera::transpose(m)), Tessera::determinant(m),
                    1e-4f * std::max(1.0f, std::abs(Tessera::determinant(m))));
    }
    float4x4 diag = float4x4::identity();
    diag[0].x = 2; diag[1].y = 3; diag[2].z = 4; diag[3].w = 0.5f;
    // 2 * 3 * 4 * 0.5 = 12, so the corner counts as well.
    EXPECT_FLOAT_EQ(Tessera::determinant(diag), 12.0f);
}

} // namespace
