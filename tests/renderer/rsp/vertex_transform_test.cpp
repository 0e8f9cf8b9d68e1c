// The eight-lane vertex transform and entry unpacking against the scalar forms over random
// vertices, matrices, viewports and texture scales: every bit of every output must agree, for
// counts that fill whole groups of eight and counts that leave a remainder.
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

struct Unpacked {
    std::vector<float> positions, x, y, z, texcoords;
    std::vector<uint8_t> colors;
    bool operator==(const Unpacked&) const = default;
};

Unpacked unpack(VertexUnpackFunction f, const std::vector<uint8_t>& entries, uint16_t scaleS, uint16_t scaleT,
                bool generated) {
    const uint32_t n = uint32_t(entries.size() / 16);
    // Filled with a pattern no unpacking writes, so a value left unwritten shows.
    Unpacked out{std::vector<float>(3 * n, -0.5f), std::vector<float>(n, -0.5f), std::vector<float>(n, -0.5f),
                 std::vector<float>(n, -0.5f),     std::vector<float>(2 * n, -0.5f), std::vector<uint8_t>(4 * n, 0xA5)};
    f({entries.data(), n, scaleS, scaleT, generated, out.positions.data(), out.x.data(), out.y.data(), out.z.data(),
       out.colors.data(), out.texcoords.data()});
    return out;
}

TEST(VertexTransform, EightLaneUnpackingMatchesTheScalarFormToTheBit) {
    if (!hasEightIntegerLanes()) GTEST_SKIP() << "this host has no 256-bit integer registers; the scalar form runs";
    EXPECT_EQ(unpackVertices, &unpackVerticesEightLanes);
    std::mt19937 random(2021);
    std::uniform_int_distribution<uint32_t> byte(0, 255), count(0, 256), scale(0, 0xFFFF);
    for (int trial = 0; trial < 300; ++trial) {
        const uint32_t n = trial < 40 ? uint32_t(trial) : count(random);
        std::vector<uint8_t> entries(16 * size_t(n));
        for (uint8_t& b : entries) b = uint8_t(byte(random));
        // The extremes of the scale, where the product of a coordinate and the scale needs 32 bits.
        const uint16_t s = trial % 5 == 0 ? 0xFFFF : uint16_t(scale(random));
        const uint16_t t = trial % 5 == 1 ? 0x8000 : uint16_t(scale(random));
        for (const bool generated : {false, true}) {
            const Unpacked scalar = unpack(unpackVerticesScalar, entries, s, t, generated);
            ASSERT_TRUE(scalar == unpack(unpackVerticesEightLanes, entries, s, t, generated))
                << "trial " << trial << (generated ? ", generated" : "");
        }
    }
}

TEST(VertexTransform, UnpackingReadsTheEntryWordsAsTheConsoleLaysThemOut) {
    // One entry, words as emulated memory holds them: x = -2, y = 300, z = 7 (flag 0x1234),
    // s = -64, t = 32, colour 0x11223344 (red 0x11).
    const uint32_t words[4] = {0xFFFE012Cu, 0x00071234u, 0xFFC00020u, 0x11223344u};
    std::vector<uint8_t> entries(16 * 9);
    for (uint32_t e = 0; e < 9; ++e) std::memcpy(entries.data() + 16 * e, words, 16);
    for (const VertexUnpackFunction f : {unpackVerticesScalar, unpackVertices}) {
        const Unpacked out = unpack(f, entries, 0x8000, 0x4000, false);
        for (uint32_t e = 0; e < 9; ++e) {
            EXPECT_EQ(out.positions[3 * e], -2.0f);
            EXPECT_EQ(out.positions[3 * e + 1], 300.0f);
            EXPECT_EQ(out.positions[3 * e + 2], 7.0f);
            EXPECT_EQ(out.x[e], -2.0f);
            EXPECT_EQ(out.y[e], 300.0f);
            EXPECT_EQ(out.z[e], 7.0f);
            // (s, t) times the scale over 2^21: -64 x 0x8000 / 2^21 = -1, 32 x 0x4000 / 2^21 = 0.25.
            EXPECT_EQ(out.texcoords[2 * e], -1.0f);
            EXPECT_EQ(out.texcoords[2 * e + 1], 0.25f);
            EXPECT_EQ(std::vector<uint8_t>(out.colors.begin() + 4 * e, out.colors.begin() + 4 * e + 4),
                      (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
        }
        const Unpacked generated = unpack(f, entries, 0x8000, 0x4000, true);
        EXPECT_EQ(generated.texcoords[0], 32768.0f);
        EXPECT_EQ(generated.texcoords[17], 16384.0f);
    }
}

} // namespace
