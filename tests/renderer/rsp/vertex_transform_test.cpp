// The eight-lane vertex transform against the scalar one over random vertices, matrices and
// viewports: every bit of every clip and screen position must agree, for counts that fill whole
// groups of eight and counts that leave a remainder.
#include "tessera/rsp/vertex_transform.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Tessera;

struct Outputs {
    std::vector<float4> clip, screen;
};

Outputs run(VertexTransformFunction f, VertexTransformJob job) {
    Outputs out{std::vector<float4>(job.count), std::vector<float4>(job.count)};
    job.clip = out.clip.data();
    job.screen = out.screen.data();
    f(job);
    return out;
}

TEST(VertexTransform, EightLanesMatchTheScalarFormToTheBit) {
    if (!hasEightLanes()) GTEST_SKIP() << "this host has no 256-bit registers; the scalar form runs";
    EXPECT_EQ(transformVertices, &transformVerticesEightLanes);
    std::mt19937 random(202);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    std::uniform_int_distribution<int32_t> fixed(-0x7FFFFFFF, 0x7FFFFFFF);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    std::uniform_int_distribution<uint32_t> count(0, 256);
    for (int trial = 0; trial < 400; ++trial) {
        // Matrices as display lists give them (16.16 fixed point), or any float for computed ones.
        float4x4 m;
        for (int r = 0; r < 4; ++r)
            for (int e = 0; e < 4; ++e) m[r][e] = trial % 2 ? float(fixed(random)) / 65536.0f : wide(random);
        // Some vertices land on w = 0 and on tiny w: infinities and NaNs must agree too.
        if (trial % 7 == 0) m[0][3] = m[1][3] = m[2][3] = m[3][3] = 0.0f;
        const RSPViewport viewport{{wide(random), wide(random), wide(random)}, {wide(random), wide(random), wide(random)}};
        const uint32_t n = trial < 40 ? uint32_t(trial) : count(random);
        std::vector<float> x(n), y(n), z(n);
        for (uint32_t i = 0; i < n; ++i) {
            x[i] = float(coordinate(random));
            y[i] = float(coordinate(random));
            z[i] = trial % 3 ? float(coordinate(random)) : wide(random);
        }
        const VertexTransformJob job{x.data(), y.data(), z.data(), n, m, viewport, nullptr, nullptr};
        const Outputs scalar = run(transformVerticesScalar, job);
        const Outputs lanes = run(transformVerticesEightLanes, job);
        if (n == 0) continue; // nothing written, nothing to compare (and no storage to point at)
        ASSERT_EQ(std::memcmp(scalar.clip.data(), lanes.clip.data(), n * sizeof(float4)), 0) << "trial " << trial;
        ASSERT_EQ(std::memcmp(scalar.screen.data(), lanes.screen.data(), n * sizeof(float4)), 0) << "trial " << trial;
    }
}

} // namespace
