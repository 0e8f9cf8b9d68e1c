/*
 * Runs the library's compute programs on the GPU and compares their output with the same result
 * worked out on the CPU. Each test fills its inputs, binds them through descriptor sets, passes
 * the parameters as push constants, dispatches, and reads the output back. The expected values are
 * computed in plain loops that repeat the program's arithmetic, including its clamping, weighting
 * and comparison rules. Inputs come from fixed seeds or small hand-made meshes, so a failure can
 * be repeated. Where a program writes only part of a buffer, the buffer is filled with a marker
 * first, so that writes outside the range show.
 */
#include "program_fixture.hpp"

#include "tessera/math/helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

TEST_F(ProgramTest, BoxFilterAveragesClampedBlocks) {
    constexpr uint32_t W = 16, H = 12;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> input(W * H * 4);
    for (float& v : input) v = value(rng);
    auto source = makeTexture(W, H, RenderFormat::R32G32B32A32_FLOAT, 0, input.data(), 16);
    struct Case { int32_t scaleX, scaleY, misX, misY; uint32_t outW, outH; };
    // Output sizes are the input divided by the scale and cut: 16 / 3 gives 5 columns and 12 / 3
    // gives 4 rows. The offsets push some blocks over an edge, such as the last column of the
    // final case, which reads 4 × 3 + 5 = 17 to 19 and clamps to 15 each time.
    const Case cases[] = {{1, 1, 0, 0, W, H}, {2, 2, 0, 0, 8, 6}, {2, 3, 1, -1, 8, 4}, {3, 2, 5, 0, 5, 6}};
    for (const Case& c : cases) {
        auto output = makeTexture(c.outW, c.outH, RenderFormat::R32G32B32A32_FLOAT, RenderTextureFlag::UNORDERED_ACCESS);
        DeviceSet set(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}, {RenderDescriptorRangeType::READ_WRITE_TEXTURE, 2}});
        set.descriptorSet->setTexture(0, source.get(), RenderTextureLayout::SHADER_READ);
        set.descriptorSet->setTexture(1, output.get(), RenderTextureLayout::GENERAL);
        const int32_t push[6] = {int32_t(W), int32_t(H), c.scaleX, c.scaleY, c.misX, c.misY};
        // Group counts round up in steps of 8 so that a partly filled group still runs: a height
        // of 12 takes 2 groups, a width of 5 takes 1.
        dispatch(library->boxFilter, {set.descriptorSet.get()}, push, sizeof(push), (c.outW + 7) / 8, (c.outH + 7) / 8,
                 {{source.get(), RenderTextureLayout::SHADER_READ}, {output.get(), RenderTextureLayout::GENERAL}});
        const std::vector<float> result = readTexture(output.get(), c.outW, c.outH);
        for (uint32_t y = 0; y < c.outH; ++y)
            for (uint32_t x = 0; x < c.outW; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    float sum = 0.0f;
                    for (int32_t j = 0; j < c.scaleY; ++j)
                        for (int32_t i = 0; i < c.scaleX; ++i) {
                            // Unsigned, as the program computes: a negative offset clamps high.
                            const uint32_t qx = std::min(x * c.scaleX + uint32_t(i + c.misX), W - 1);
                            // With misY = -1, row 0 and j = 0 give 0 + 0xFFFFFFFF, which clamps to
                            // 11, the last row. In row 1 the sum 3 + 0xFFFFFFFF wraps round to 2,
                            // the row meant. Signed arithmetic would clamp the first case to 0 and
                            // disagree with the program.
                            const uint32_t qy = std::min(y * c.scaleY + uint32_t(j + c.misY), H - 1);
                            sum += input[(qy * W + qx) * 4 + ch];
                        }
                    // The divisor is the full block size even where clamping makes several samples
                    // hit the same texel, so edge texels weigh more.
                    ASSERT_NEAR(result[(y * c.outW + x) * 4 + ch], sum / float(c.scaleX * c.scaleY), 1e-5)
                        << c.scaleX << "x" << c.scaleY << " at " << x << "," << y;
                }
    }
}

TEST_F(ProgramTest, WorldPassTransformsPositionsNormalsAndVelocities) {
    // Vertices 3 to 62 are processed, which leaves 3 in front and 7 behind to show that the range
    // is respected.
    constexpr uint32_t N = 70, start = 3, count = 60;
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> pos(N * 3), vel(N * 3);
    std::vector<int8_t> norm(N * 4);
    std::vector<uint16_t> indices(N);
    for (float& v : pos) v = unit(rng) * 50.0f;
    for (float& v : vel) v = unit(rng) * 2.0f;
    for (uint32_t i = 0; i < N; ++i) {
        // Gives -127 to 127, so -128 never occurs. The fourth component is filled too but takes no
        // part in the expected normal.
        for (int c = 0; c < 4; ++c) norm[i * 4 + c] = int8_t(rng() % 255 - 127);
        indices[i] = uint16_t(i % 3);
    }
    // Vertex 8 gets a zero normal, which cannot be normalized; the program has to return (0, 0, 0,
    // 1) for it instead of NaN.
    norm[(start + 5) * 4] = norm[(start + 5) * 4 + 1] = norm[(start + 5) * 4 + 2] = 0;
    std::vector<float4x4> world(3), prev(3), invT(3);
    for (int k = 0; k < 3; ++k) {
        // The scale differs per axis, so normals transformed by the world matrix itself would come
        // out tilted. That makes the inverse transpose below necessary and lets the test notice a
        // mix-up of the two.
        float4x4 m = scaleMatrix(float3{1.5f + k, 0.5f, 2.0f});
        const float3x3 r = rotationY(0.3f * float(k + 1));
        float4x4 rot = float4x4::identity();
        for (int i = 0; i < 3; ++i) rot[i] = {r[i].x, r[i].y, r[i].z, 0.0f};
        // Vectors are multiplied from the left, so the factors apply in the order written: scale,
        // rotation, then translation.
        world[size_t(k)] = mul(mul(m, rot), translationMatrix({float(k), 10.0f, -5.0f}));
        prev[size_t(k)] = mul(world[size_t(k)], translationMatrix({0.5f, 0.0f, 0.25f}));
        invT[size_t(k)] = transpose(inverse(world[size_t(k)]));
    }
    const uint32_t formatted = RenderBufferFlag::FORMATTED, structured = RenderBufferFlag::UNORDERED_ACCESS;
    auto posBuffer = makeBuffer(pos.size() * 4, RenderHeapType::UPLOAD, formatted, pos.data());
    auto velBuffer = makeBuffer(vel.size() * 4, RenderHeapType::UPLOAD, formatted, vel.data());
    auto normBuffer = makeBuffer(norm.size(), RenderHeapType::UPLOAD, formatted, norm.data());
    auto indexBuffer = makeBuffer(indices.size() * 2, RenderHeapType::UPLOAD, formatted, indices.data());
    auto worldBuffer = makeBuffer(3 * 64, RenderHeapType::UPLOAD, structured, world.data());
    auto prevBuffer = makeBuffer(3 * 64, RenderHeapType::UPLOAD, structured, prev.data());
    auto invTBuffer = makeBuffer(3 * 64, RenderHeapType::UPLOAD, structured, invT.data());
    // No vertex is expected to land on this value in all four components, since outputs have a w
    // of 1 or 0. It marks the entries the program left alone.
    std::vector<float> sentinel(N * 4, -7.0f);
    auto dstPos = makeBuffer(N * 16, RenderHeapType::READBACK, structured, sentinel.data());
    auto dstNorm = makeBuffer(N * 16, RenderHeapType::READBACK, structured, sentinel.data());
    auto dstVel = makeBuffer(N * 16, RenderHeapType::READBACK, structured, sentinel.data());
    auto posView = posBuffer->createBufferFormattedView(RenderFormat::R32_FLOAT);
    auto velView = velBuffer->createBufferFormattedView(RenderFormat::R32_FLOAT);
    auto normView = normBuffer->createBufferFormattedView(RenderFormat::R8_SINT);
    auto indexView = indexBuffer->createBufferFormattedView(RenderFormat::R16_UINT);

    RSPWorldDescriptorSet set(device.get());
    const RenderBufferStructuredView matrices{64, 0}, vectors{16, 0};
    set.descriptorSet->setBuffer(set.srcPos, posBuffer.get(), pos.size() * 4, nullptr, posView.get());
    set.descriptorSet->setBuffer(set.srcVel, velBuffer.get(), vel.size() * 4, nullptr, velView.get());
    set.descriptorSet->setBuffer(set.srcNorm, normBuffer.get(), norm.size(), nullptr, normView.get());
    set.descriptorSet->setBuffer(set.srcIndices, indexBuffer.get(), indices.size() * 2, nullptr, indexView.get());
    set.descriptorSet->setBuffer(set.worldMats, worldBuffer.get(), 192, &matrices);
    set.descriptorSet->setBuffer(set.invTWorldMats, invTBuffer.get(), 192, &matrices);
    set.descriptorSet->setBuffer(set.prevWorldMats, prevBuffer.get(), 192, &matrices);
    set.descriptorSet->setBuffer(set.dstPos, dstPos.get(), N * 16, &vectors);
    set.descriptorSet->setBuffer(set.dstNorm, dstNorm.get(), N * 16, &vectors);
    set.descriptorSet->setBuffer(set.dstVel, dstVel.get(), N * 16, &vectors);
    const float prevWeight = 0.25f, curWeight = 0.75f;
    // The program reads these as raw bytes, so the order and types of the fields have to match its
    // push constants.
    struct { uint32_t vertexStart, vertexCount; float prevFrameWeight, curFrameWeight; } push{start, count, prevWeight,
                                                                                              curWeight};
    dispatch(library->rspWorld, {set.descriptorSet.get()}, &push, sizeof(push), 2);

    const std::vector<float4> outPos = readBuffer<float4>(dstPos.get(), N), outNorm = readBuffer<float4>(dstNorm.get(), N),
                              outVel = readBuffer<float4>(dstVel.get(), N);
    // The tolerance is absolute for values up to 1 and relative above that. The comparison is
    // written as a negated "within", so a NaN on either side fails instead of slipping through.
    auto near = [](const float4& a, const float4& b, float tolerance) {
        for (int c = 0; c < 4; ++c)
            if (!(std::abs(a[c] - b[c]) <= tolerance * std::max(1.0f, std::abs(b[c])))) return false;
        return true;
    };
    for (uint32_t i = 0; i < N; ++i) {
        if (i < start || i >= start + count) {
            EXPECT_EQ(outPos[i], float4(-7.0f)) << i;  // outside the range: untouched
            continue;
        }
        const uint32_t k = indices[i];
        const float3 p{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}, dp{vel[i * 3], vel[i * 3 + 1], vel[i * 3 + 2]};
        // A weight of 1 keeps the position, and less moves it back along the vertex velocity: 0.75
        // takes off a quarter of dp here, and 0.25 takes off three quarters for the previous
        // position.
        const float4 current = mul(float4(p - dp * (1.0f - curWeight), 1.0f), world[k]);
        const float4 previous = mul(float4(p - dp * (1.0f - prevWeight), 1.0f), prev[k]);
        EXPECT_TRUE(near(outPos[i], current, 1e-5f)) << i;
        // The result holds both vertex and matrix motion. With dp = 0 it would be (-0.5, 0, -0.25,
        // 0), the shift between world and prev. Subtracting two close positions loses digits,
        // hence the wider tolerance.
        EXPECT_TRUE(near(outVel[i], current - previous, 1e-4f)) << i;
        const float3 n{float(norm[i * 4]), float(norm[i * 4 + 1]), float(norm[i * 4 + 2])};
        // With w = 0 and only xyz kept, the translation in the matrix has no influence. The zero
        // normal is singled out before normalize would divide by its length.
        const float4 expectedNormal = n == float3{} ? float4(0, 0, 0, 1)
                                                    : float4(normalize(mul(float4(n, 0.0f), invT[k]).xyz()), 1.0f);
        EXPECT_TRUE(near(outNorm[i], expectedNormal, 1e-5f)) << i;
    }
}

TEST_F(ProgramTest, SmoothNormalsSumFaceNormalsOfNearbySameColourCorners) {
    // A fan of four triangles around vertex 0 with one far, differently coloured triangle.
    const std::vector<float4> positions = {{0, 0, 0, 1},      {1, 0, 0, 1},  {0, 1, 0.3f, 1}, {-1, 0, 0.1f, 1},
                                           {0, -1, -0.2f, 1}, {0.5f, 0.5f, 0.9f, 1}, {9, 9, 9, 1}, {10, 9, 9, 1},
                                           {9, 10, 9.5f, 1}};
    // Vertex 5 is the only one of colour 2, so no other corner contributes to it and its normal is
    // that of its single triangle.
    const std::vector<uint32_t> colours = {1, 1, 1, 1, 1, 2, 1, 1, 1};
    const std::vector<uint32_t> faces = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 2, 6, 7, 8};
    const uint32_t n = uint32_t(positions.size());
    const uint32_t flags = RenderBufferFlag::UNORDERED_ACCESS;
    auto posBuffer = makeBuffer(n * 16, RenderHeapType::UPLOAD, flags, positions.data());
    auto colBuffer = makeBuffer(n * 4, RenderHeapType::UPLOAD, flags, colours.data());
    auto faceBuffer = makeBuffer(faces.size() * 4, RenderHeapType::UPLOAD, flags, faces.data());
    std::vector<float4> zero(n);
    auto out = makeBuffer(n * 16, RenderHeapType::READBACK, flags, zero.data());
    SmoothNormalDescriptorSet set(device.get());
    const RenderBufferStructuredView four{16, 0}, one{4, 0};
    set.descriptorSet->setBuffer(set.srcWorldPos, posBuffer.get(), n * 16, &four);
    set.descriptorSet->setBuffer(set.srcCol, colBuffer.get(), n * 4, &one);
    set.descriptorSet->setBuffer(set.srcFaceIndices, faceBuffer.get(), faces.size() * 4, &one);
    set.descriptorSet->setBuffer(set.dstWorldNorm, out.get(), n * 16, &four);
    const uint32_t push[2] = {0, uint32_t(faces.size())};
    dispatch(library->rspSmoothNormal, {set.descriptorSet.get()}, push, sizeof(push), 1);
    const std::vector<float4> result = readBuffer<float4>(out.get(), n);

    const size_t triangles = faces.size() / 3;
    for (size_t t = 0; t < triangles; ++t)
        for (int m = 0; m < 3; ++m) {
            const uint32_t u = faces[t * 3 + size_t(m)];
            float3 sum{};
            for (size_t j = 0; j < triangles; ++j) {
                const float3 A = positions[faces[j * 3]].xyz(), B = positions[faces[j * 3 + 1]].xyz(),
                             D = positions[faces[j * 3 + 2]].xyz();
                // Each face normal is brought to unit length before it is summed, so large
                // triangles count no more than small ones.
                const float3 face = normalize(cross(B - A, D - A));
                for (int c = 0; c < 3; ++c) {
                    const uint32_t w = faces[j * 3 + size_t(c)];
                    const float3 offset = positions[w].xyz() - positions[u].xyz();
                    // Counted per corner, so a face is added once for each of its corners that
                    // qualifies. For vertex 0, face 0, 1, 2 counts twice: vertex 0 is at distance
                    // 0 and vertex 1 at exactly 1, which the <= lets in, while vertex 2 has a
                    // squared distance of 1.09 and stays out.
                    if (dot(offset, offset) <= 1.0f && colours[w] == colours[u]) sum = sum + face;
                }
            }
            const float3 expected = normalize(sum);
            // Shared vertices come up once per triangle and are checked again with the same
            // result; each vertex is in some face, so none is missed.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(result[u][c], expected[c], 1e-5) << "vertex " << u;
            EXPECT_EQ(result[u].w, 1.0f);
        }
}

TEST_F(ProgramTest, VertexTestZCollapsesTrianglesBehindTheStoredDepth) {
    auto depth = makeTexture(8, 8, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET);
    {
        RenderFramebufferDesc fbDesc;
        fbDesc.depthAttachment = depth.get();
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        RenderTextureBarrier toWrite{depth.get(), RenderTextureLayout::DEPTH_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
        list->setFramebuffer(framebuffer.get());
        // Gives each texel the same depth of 0.5, so only the z of a vertex decides its outcome
        // below.
        list->clearDepth(true, false, 0.5f, 0);
        list->end();
        // The submission has to finish within this scope, because the framebuffer the list uses is
        // destroyed at its end.
        submitAndWait(list.get());
    }
    const float nan = std::nanf("");
    // The depths sit at, just before and just behind the stored 0.5. Equal depth counts as hidden,
    // and a NaN fails the comparison, so vertex 3 keeps its triangles.
    const std::vector<float4> screen = {{1, 1, 0.5f, 1}, {2, 3, 0.49f, 1}, {3, 2, 0.51f, 1}, {1, 2, nan, 1}};
    std::vector<uint32_t> source(12);
    // Values from 100 up cannot be confused with the vertex numbers 0 to 3 that a collapse writes.
    for (uint32_t i = 0; i < 12; ++i) source[i] = 100 + i;
    const uint32_t flags = RenderBufferFlag::UNORDERED_ACCESS;
    auto screenBuffer = makeBuffer(screen.size() * 16, RenderHeapType::UPLOAD, flags, screen.data());
    auto sourceBuffer = makeBuffer(source.size() * 4, RenderHeapType::UPLOAD, flags, source.data());
    VertexTestZDescriptorSet testZ(device.get());
    FramebufferDescriptorSet framebufferSet(device.get());
    const RenderBufferStructuredView four{16, 0}, one{4, 0};
    testZ.descriptorSet->setBuffer(testZ.screenPos, screenBuffer.get(), screen.size() * 16, &four);
    testZ.descriptorSet->setBuffer(testZ.srcFaceIndices, sourceBuffer.get(), source.size() * 4, &one);
    framebufferSet.descriptorSet->setTexture(framebufferSet.depthTexture, depth.get(), RenderTextureLayout::SHADER_READ);
    const bool collapses[] = {true, false, true, false};
    for (uint32_t v = 0; v < 4; ++v) {
        std::vector<uint32_t> initial(12, 0xFFFFFFFFu);
        // Each vertex gets a fresh destination filled with the marker, so results of the one
        // before cannot pass for its own.
        auto destination = makeBuffer(initial.size() * 4, RenderHeapType::READBACK, flags, initial.data());
        testZ.descriptorSet->setBuffer(testZ.dstFaceIndices, destination.get(), initial.size() * 4, &one);
        // Six indices, two triangles, go from source position 3 to destination position 2.
        struct { float scaleX, scaleY; uint32_t vertexIndex, srcIndexStart, dstIndexStart, indexCount; } push{
            2.0f, 2.0f, v, 3, 2, 6};
        dispatch(library->rspVertexTestZ, {testZ.descriptorSet.get(), framebufferSet.descriptorSet.get()}, &push,
                 sizeof(push), 1, 1, {{depth.get(), RenderTextureLayout::SHADER_READ}});
        const std::vector<uint32_t> result = readBuffer<uint32_t>(destination.get(), 12);
        for (uint32_t k = 0; k < 12; ++k) {
            // Entries 2 to 7 are written: 103 to 108 when the vertex is visible, for example k = 2
            // takes source[3]. Otherwise all six hold the vertex's own number, which leaves
            // triangles without area that draw nothing.
            const uint32_t expected = (k < 2 || k >= 8) ? 0xFFFFFFFFu : (collapses[v] ? v : source[3 + k - 2]);
            EXPECT_EQ(result[k], expected) << "vertex " << v << " index " << k;
        }
    }
}

} // namespace
