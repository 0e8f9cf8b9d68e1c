/*
 * Runs the vertex processing passes on a GPU device and compares their output with a CPU model of
 * the same arithmetic. makeWorkload builds the inputs, staged copies them into buffers, and bind
 * and record carry two consecutive runs over one set of outputs, whose byte cursors tell the
 * second run where to start. The remaining tests look at smaller parts: the dispatches and
 * barriers recorded for given counts, the range arithmetic of bind, and the attenuation formula.
 */
#include "tessera/rsp/rsp_processor.hpp"

#include "tessera/math/helpers.hpp"

#include "../gpu/program_fixture.hpp"
#include "../gpu/recording_list.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

struct Viewport { float scale[3], translate[3]; };
struct Fog { float mul, offset; };
// A kc of zero marks a directional light, with posDir as its direction. Otherwise posDir is a
// position and kc, kl and kq are the constant, linear and quadratic terms of the falloff.
struct Light { float posDir[3], col[3], colc[3]; uint32_t kc, kl, kq; };
struct LookAt { float3 x, y; };
// The arrays are copied byte for byte into GPU buffers, so padding inside an entry would shift the
// ones after it.
static_assert(sizeof(Light) == 48 && sizeof(LookAt) == 24 && sizeof(Viewport) == 24);

// One workload's vertex inputs on the CPU, and the model of what the process pass makes of them.
struct Workload {
    // Flat arrays: three floats a vertex in pos and vel, two in tc and tcVel, and four bytes in
    // col.
    std::vector<float> pos, vel, tc, tcVel;
    std::vector<uint8_t> col;
    // One entry a vertex, except for edits, which holds pairs. viewProj also picks the viewport.
    // fog is an index plus one, with 0 for none. In lookAt, bit 0 turns on coordinate generation,
    // bit 1 selects the arc cosine form and the index starts at bit 2, so 7 means entry 1 with arc
    // cosine.
    std::vector<uint32_t> viewProj, world, fog, lightStart, lightCount, lookAt, edits;
    std::vector<Viewport> viewports;
    std::vector<Fog> fogs;
    std::vector<Light> lights;
    std::vector<LookAt> lookAts;
    std::vector<float4x4> viewProjs, worlds;

    struct Out { float4 pos; float2 tc; float4 col; };

    // A zero vector comes back unchanged, since dividing by its length would give NaN.
    static float3 normaliseIfLong(float3 v) {
        const float l = length(v);
        return l > 0.0f ? v / l : v;
    }
    // M · a with a column vector.
    static float3 times(const float4x4& m, float3 a) {
        // This is the transpose of the row-vector mul used for positions. For a rotation that
        // equals the inverse, so a world direction is taken into model space, where the
        // untransformed normal can be dotted with it.
        return {dot(m[0], float4(a, 0.0f)), dot(m[1], float4(a, 0.0f)), dot(m[2], float4(a, 0.0f))};
    }

    // cur is the weight of the current frame: at 1 the vertex stands at its given position, at 0
    // one full velocity step back.
    Out model(uint32_t i, float cur) const {
        const float4x4& VP = viewProjs[viewProj[i]];
        const float4x4& W = worlds[world[i]];
        // The colour bytes double as a signed normal. The factor is 1/127, so 127 gives 1 and -128
        // falls slightly below -1.
        const float3 n = float3{float(int8_t(col[4 * i])), float(int8_t(col[4 * i + 1])), float(int8_t(col[4 * i + 2]))} *
                         0.007874015718698502f;
        const float3 p{pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]};
        const float3 moved = p - float3{vel[3 * i], vel[3 * i + 1], vel[3 * i + 2]} * (1.0f - cur);
        const float4 clip = mul(mul(float4(moved, 1.0f), W), VP);
        Out out;
        // With fog, a depth ratio of 0.3 and the pair 1000, -200 give 100 / 255, about 0.39. The
        // division takes clip.w as it is, before zero is replaced further down.
        out.col.w = fog[i] == 0 ? col[4 * i + 3] / 255.0f
                                : std::clamp((std::max(clip.z, 0.0f) / clip.w * fogs[fog[i] - 1].mul + fogs[fog[i] - 1].offset) / 255.0f,
                                             0.0f, 1.0f);
        float2 t{tc[2 * i], tc[2 * i + 1]};
        if ((lookAt[i] & 1) == 0) {
            t = {t.x - tcVel[2 * i] * (1.0f - cur), t.y - tcVel[2 * i + 1] * (1.0f - cur)};
        } else {
            const LookAt& A = lookAts[lookAt[i] >> 2];
            const float3 ax = normaliseIfLong(times(W, A.x)), ay = normaliseIfLong(times(W, A.y));
            // The clamp keeps the arc cosine inside its domain, as a normal made from bytes can be
            // longer than 1.
            const float d[2] = {std::clamp(dot(n, ax), -1.0f, 1.0f), std::clamp(dot(n, ay), -1.0f, 1.0f)};
            for (int c = 0; c < 2; ++c) {
                // Both forms map -1 to 1 onto 0 to 1024 and meet at 512 for d = 0. The input
                // coordinate then acts as a scale in 65536ths, and its velocity is not applied.
                const float G = (lookAt[i] & 2) == 0 ? (d[c] + 1.0f) * 512.0f : std::acos(-d[c]) * 325.9493103027344f;
                t[c] = t[c] * (1.0f / 65536.0f) * G;
            }
        }
        out.tc = t;
        float3 rgb;
        if (lightCount[i] == 0) {
            rgb = float3{float(col[4 * i]), float(col[4 * i + 1]), float(col[4 * i + 2])} / 255.0f;
        } else {
            const uint32_t s = lightStart[i], c = lightCount[i];
            // The last light of a range is its ambient term, so a count of 3 means two lights plus
            // ambient, and the loop stops one entry short.
            const Light& ambient = lights[s + c - 1];
            float3 acc{ambient.col[0], ambient.col[1], ambient.col[2]};
            for (uint32_t k = s; k + 1 < s + c; ++k) {
                const Light& E = lights[k];
                const float3 posDir{E.posDir[0], E.posDir[1], E.posDir[2]}, lc{E.col[0], E.col[1], E.col[2]};
                if (E.kc == 0) {
                    acc = acc + lc * std::max(dot(n, normaliseIfLong(times(W, posDir))), 0.0f);
                } else {
                    // Uses p instead of moved, so the lighting does not depend on the frame
                    // weight.
                    const float3 q = mul(float4(p, 1.0f), W).xyz(), delta = posDir - q;
                    // z counts twice in the squared length: an offset of (0, 0, 1) gives r = 1.414
                    // and a direction shorter than 1. The direction is not normalised after the
                    // matrix either, so the world scale affects the brightness.
                    const float r = std::sqrt(delta.x * delta.x + delta.y * delta.y + 2.0f * delta.z * delta.z);
                    const float3 dir = times(W, r > 0.0f ? delta / r : delta);
                    // Full strength is reached from a dot product of 0.25 upward.
                    const float k1 = std::clamp(4.0f * dot(n, dir), 0.0f, 1.0f);
                    const float den = E.kc * 0.0625f + 0.5f + E.kl * (1.0f / 32768.0f) * r + E.kq * (1.0f / 524288.0f) * r * r;
                    const float x = 1.0f / den, y = 1.0000009536743164f;
                    // The remainder of dividing by a number just above one: an attenuation of
                    // exactly 1 is kept, while larger values wrap.
                    acc = acc + lc * k1 * (x - y * std::trunc(x / y));
                }
            }
            rgb = {std::min(acc.x, 1.0f), std::min(acc.y, 1.0f), std::min(acc.z, 1.0f)};
        }
        out.col = float4(rgb, out.col.w);
        // The replacement keeps the divisions finite and is also the w that is written out.
        const float w = clip.w == 0.0f ? 9.999999974752427e-07f : clip.w;
        const Viewport& V = viewports[viewProj[i]];
        // Dividing y by -w flips it: a ratio of 0.5 with scale 120 and translation 120 gives 60.
        out.pos = {clip.x / w * V.scale[0] + V.translate[0], clip.y / -w * V.scale[1] + V.translate[1],
                   clip.z / w * V.scale[2] + V.translate[2], w};
        return out;
    }
};

// n must be at least 8, because vertices 0 and 7 are overwritten after the loop. The fixed seed
// repeats the same random sequence on each run.
Workload makeWorkload(uint32_t n) {
    Workload wl;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    float4x4 projection{};
    projection[0] = {1.2f, 0, 0, 0};
    projection[1] = {0, 1.6f, 0, 0};
    // This row copies z into w. Positions stay within about 100 units, so the view offsets of 300
    // and 500 keep w above zero for the first two matrices.
    projection[2] = {0, 0, 1.01f, 1.0f};
    projection[3] = {0, 0, -2.0f, 0};
    float4x4 noW = projection;  // a w column of zeros: clip w is exactly 0
    for (int r = 0; r < 4; ++r) noW[r].w = 0.0f;
    wl.viewProjs = {mul(translationMatrix({0, 0, 300.0f}), projection), mul(translationMatrix({5.0f, -3.0f, 500.0f}), projection),
                    noW};
    // Parallel to viewProjs: a matrix added there needs a viewport at the same index.
    wl.viewports = {{{160, 120, 511}, {160, 120, 512}}, {{320, 240, 1023}, {320, 240, 0}}, {{160, 120, 1}, {0, 0, 0}}};
    float4x4 rot = float4x4::identity();
    const float3x3 r = rotationY(0.7f);
    for (int i = 0; i < 3; ++i) rot[i] = {r[i].x, r[i].y, r[i].z, 0.0f};
    wl.worlds = {float4x4::identity(), mul(mul(scaleMatrix(float3{2.0f, 1.5f, 0.5f}), rot), translationMatrix({10, -20, 30}))};
    wl.fogs = {{1000.0f, -200.0f}, {-50.0f, 600.0f}};
    wl.lights = {
        {{0.0f, 0.0f, 1.0f}, {0.5f, 0.25f, 0.125f}, {}, 0, 0, 0},   // directional
        {{0.0f, -1.0f, 0.0f}, {0.75f, 0.75f, 0.75f}, {}, 0, 0, 0},  // directional, often facing away
        {{0.1f, 0.1f, 0.1f}, {}, {}, 0, 0, 0},                      // ambient
        {{30.0f, 10.0f, 40.0f}, {0.4f, 0.3f, 0.2f}, {}, 8, 0, 0},   // point: denominator 1, attenuation 1
        {{0.05f, 0.05f, 0.05f}, {}, {}, 0, 0, 0},
        {{-20.0f, 5.0f, 60.0f}, {0.9f, 0.8f, 0.7f}, {}, 4, 0, 0},   // point: 1 / 0.75 wraps
        {{0.0f, 0.0f, 0.0f}, {}, {}, 0, 0, 0},
        {{15.0f, -8.0f, 25.0f}, {1.0f, 1.0f, 1.0f}, {}, 2, 300, 90},  // point with distance terms
        {{0.2f, 0.0f, 0.0f}, {}, {}, 0, 0, 0},
    };
    wl.lookAts = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0.6f, 0.8f}, {1, 0, 0}}};
    struct LightRange { uint32_t start, count; };
    // The counts include the ambient light: {5, 2} is point light 5 with ambient 6, and {0, 0}
    // leaves the vertex unlit.
    const LightRange ranges[] = {{0, 0}, {0, 3}, {3, 2}, {5, 2}, {7, 2}};
    const uint32_t lookAtModes[] = {0, 0, 1, 3 | (1u << 2), 1 | (1u << 2), 3};
    for (uint32_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            wl.pos.push_back(unit(rng) * 100.0f);
            wl.vel.push_back(unit(rng) * 4.0f);
        }
        wl.tc.push_back(unit(rng) * 2048.0f + 4096.0f);
        wl.tc.push_back(unit(rng) * 2048.0f + 4096.0f);
        wl.tcVel.push_back(unit(rng) * 16.0f);
        wl.tcVel.push_back(unit(rng) * 16.0f);
        for (int c = 0; c < 4; ++c) wl.col.push_back(uint8_t(rng()));
        // The periods 2, 4, 3, 5 and 6 line up again after 60 vertices, so a count of 65 runs
        // through the full pattern.
        wl.viewProj.push_back(i % 2);
        wl.world.push_back((i / 2) % 2);
        wl.fog.push_back(i % 3);
        wl.lightStart.push_back(ranges[i % 5].start);
        wl.lightCount.push_back(ranges[i % 5].count);
        wl.lookAt.push_back(lookAtModes[i % 6]);
    }
    // A normal along the look-at x axis: linear generation gives 1024 × scale ÷ 65536 in s.
    wl.col[0] = 127;
    wl.col[1] = wl.col[2] = 0;
    wl.lookAt[0] = 1;
    wl.world[0] = 0;
    // Clip w exactly 0, without fog (whose division by w has no meaning there).
    wl.viewProj[7] = 2;
    wl.fog[7] = 0;
    return wl;
}

class RSPProcessorTest : public ProgramTest {
protected:
    template <typename T>
    StagedBuffer staged(const std::vector<T>& data, std::initializer_list<RenderFormat> views = {}) {
        StagedBuffer b;
        const uint32_t usage = views.size() ? RenderBufferFlag::FORMATTED : RenderBufferFlag::UNORDERED_ACCESS;
        // The minimum of 16 bytes keeps an empty array from asking for a buffer of size zero.
        b.deviceBuffer = makeBuffer(std::max<size_t>(data.size() * sizeof(T), 16), RenderHeapType::UPLOAD, usage);
        if (!data.empty()) {
            std::memcpy(b.deviceBuffer->map(), data.data(), data.size() * sizeof(T));
            b.deviceBuffer->unmap();
        }
        for (RenderFormat f : views) b.formattedViews.push_back(b.deviceBuffer->createBufferFormattedView(f));
        return b;
    }
};

TEST_F(RSPProcessorTest, ProcessAndModifyMatchTheModel) {
    // The split at 40 makes the second run start away from a multiple of the 64-vertex group size.
    constexpr uint32_t N = 65, firstRun = 40;
    Workload wl = makeWorkload(N);
    // The first word of a pair is the vertex index shifted left by one, with bit 0 set for a depth
    // edit. Depth is unsigned 16.16, so 0x8000 / 65536 = 0.5. A position edit packs two signed
    // halves: 0xFFFC is -4 quarter pixels, or -1, and 0x0010 is 16, or 4.
    wl.edits = {(3u << 1) | 1u, 0x8000u,            // depth of vertex 3: one half
                4u << 1, 0xFFFC0010u,               // vertex 4: x −1, y 4 (quarter pixels)
                (64u << 1) | 1u, 0xFFFFFFFFu,       // the last vertex's depth
                (1000u << 1), 0x00100010u};         // past the buffer: dropped
    const RenderFormat F = RenderFormat::R32_FLOAT, U = RenderFormat::R32_UINT;
    // The two views of col read the same bytes, unsigned for the colour and signed for the normal.
    StagedBuffer pos = staged(wl.pos, {F}), vel = staged(wl.vel, {F}), tc = staged(wl.tc, {F}),
                 tcVel = staged(wl.tcVel, {F}), col = staged(wl.col, {RenderFormat::R8_UINT, RenderFormat::R8_SINT}),
                 viewProj = staged(wl.viewProj, {U}), world = staged(wl.world, {U}), fog = staged(wl.fog, {U}),
                 lightStart = staged(wl.lightStart, {U}), lightCount = staged(wl.lightCount, {U}),
                 lookAt = staged(wl.lookAt, {U}), viewports = staged(wl.viewports), fogs = staged(wl.fogs),
                 lights = staged(wl.lights), lookAts = staged(wl.lookAts), viewProjs = staged(wl.viewProjs),
                 worlds = staged(wl.worlds), edits = staged(wl.edits, {U});
    // The entries are matched by position, so two swapped pointers would still compile and feed
    // the wrong data.
    const RSPInputBuffers inputs{&pos, &vel, &tc, &tcVel, &col, &viewProj, &world, &fog, &lightStart,
                                 &lightCount, &lookAt, &viewports, &fogs, &lights, &lookAts, &viewProjs,
                                 &worlds, &edits};
    // A colour the passes fail to write keeps -7 and can't match the model. Four floats a vertex
    // are enough to fill the largest of the three buffers.
    std::vector<float> sentinel(N * 4, -7.0f);
    auto dstPos = makeBuffer(N * 16, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS, sentinel.data());
    auto dstTc = makeBuffer(N * 8, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS, sentinel.data());
    auto dstCol = makeBuffer(N * 16, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS, sentinel.data());
    RSPOutputBuffers outputs{{dstPos.get(), 0}, {dstTc.get(), 0}, {dstCol.get(), 0}};

    RenderWorker worker(device.get(), "RSP Test", RenderCommandListType::DIRECT);
    RSPProcessor processor;
    processor.setup(device.get());
    // First a run over the first 40 vertices with the previous frame's weight, then the rest at
    // the current one: the second run starts where the first one's outputs end.
    const float weights[2] = {0.0f, 1.0f};
    const uint32_t counts[2] = {firstRun, N};
    for (int run = 0; run < 2; ++run) {
        RSPBindParams params;
        params.vertexCount = counts[run];
        // The edits wait for the second run, since vertex 64 is not written before it. Their
        // indices count from the start of the buffer, so vertices 3 and 4 of the first run can
        // still be changed.
        params.editCount = run == 1 ? uint32_t(wl.edits.size() / 2) : 0;
        params.inputs = &inputs;
        params.outputs = &outputs;
        params.prevFrameWeight = 0.5f;
        params.curFrameWeight = weights[run];
        // bind takes the start from the cursors and then advances them, so it must be called once
        // a run, before record.
        processor.bind(params);
        EXPECT_EQ(processor.vertexStart, run == 0 ? 0u : firstRun);
        EXPECT_EQ(processor.vertexCount, run == 0 ? firstRun : N - firstRun);
        RenderWorkerExecution execution(&worker);
        processor.record(&worker, *library, outputs);
    }
    EXPECT_EQ(outputs.positions.cursor, N * 16u);
    EXPECT_EQ(outputs.texcoords.cursor, N * 8u);
    EXPECT_EQ(outputs.colors.cursor, N * 16u);

    const std::vector<float4> outPos = readBuffer<float4>(dstPos.get(), N), outCol = readBuffer<float4>(dstCol.get(), N);
    const std::vector<float2> outTc = readBuffer<float2>(dstTc.get(), N);
    // The tolerance is relative above 1 and absolute below, since screen positions reach into the
    // hundreds.
    auto near = [](float a, float b, float tolerance) { return std::abs(a - b) <= tolerance * std::max(1.0f, std::abs(b)); };
    for (uint32_t i = 0; i < N; ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        Workload::Out expected = wl.model(i, i < firstRun ? 0.0f : 1.0f);
        if (i == 3) expected.pos.z = 0.5f;
        if (i == 4) expected.pos.x = -1.0f, expected.pos.y = 4.0f;
        // The conversion to float rounds up to 2^32, so the expected depth is 65536; a signed
        // reading would give a value just below zero.
        if (i == 64) expected.pos.z = float(0xFFFFFFFFu) / 65536.0f;
        for (int c = 0; c < 4; ++c) {
            EXPECT_TRUE(near(outPos[i][c], expected.pos[c], 2e-4f)) << c << ": " << outPos[i][c] << " vs " << expected.pos[c];
            EXPECT_NEAR(outCol[i][c], expected.col[c], 2e-5f) << c;
        }
        // The driver's arc cosine is good to a few parts in ten thousand.
        for (int c = 0; c < 2; ++c) EXPECT_TRUE(near(outTc[i][c], expected.tc[c], 5e-4f)) << c << ": " << outTc[i][c] << " vs " << expected.tc[c];
    }
    EXPECT_EQ(outPos[7].w, 9.999999974752427e-07f);
    EXPECT_NEAR(outTc[0].x, wl.tc[0] * 1024.0f / 65536.0f, 1e-3f);
    processor.destroy();
}

// The model's attenuation for the two numbers a point light is documented by.
TEST(RSPAttenuation, WrapsJustAboveOne) {
    auto att = [](uint32_t kc) {
        const float x = 1.0f / (kc * 0.0625f + 0.5f), y = 1.0000009536743164f;
        return x - y * std::trunc(x / y);
    };
    EXPECT_EQ(att(8), 1.0f);
    // The denominator is 4 * 0.0625 + 0.5 = 0.75, and 1.3333333 - 1.0000010 leaves 0.3333324.
    EXPECT_NEAR(att(4), 0.3333324f, 1e-7f);
}

TEST_F(RSPProcessorTest, RecordsOnlyThePassesWithWork) {
    RenderWorker worker(device.get(), "RSP Record", RenderCommandListType::DIRECT);
    RecorderScope scope(worker);
    DispatchRecorder* rec = scope.recorder;
    RSPProcessor processor;
    processor.setup(device.get());
    RSPOutputBuffers outputs;
    struct Case { uint32_t vertices, edits; std::vector<uint32_t> groups; size_t barrierCalls; };
    // A group covers 64 items, so 65 vertices take 2 groups and 129 edits take 3. A pass with work
    // adds two barrier calls, and one with a zero count adds neither a dispatch nor a barrier.
    const Case cases[] = {{0, 0, {}, 0}, {0, 3, {1}, 2}, {64, 0, {1}, 2}, {65, 0, {2}, 2}, {65, 129, {2, 3}, 4}};
    for (const Case& c : cases) {
        rec->groups.clear();
        rec->barrierCalls.clear();
        // The counts are set directly, without bind, so they alone decide what is recorded.
        processor.vertexCount = c.vertices;
        processor.modifyCount = c.edits;
        processor.record(&worker, *library, outputs);
        EXPECT_EQ(rec->groups, c.groups) << c.vertices << " " << c.edits;
        ASSERT_EQ(rec->barrierCalls.size(), c.barrierCalls);
        if (c.barrierCalls) {
            EXPECT_EQ(rec->barrierCalls[0].stages, RenderBarrierStage::COMPUTE);
            EXPECT_EQ(rec->barrierCalls[1].stages, RenderBarrierStage::GRAPHICS);
            // Vertex processing writes positions, texture coordinates and colours; a run with
            // edits alone touches one buffer.
            EXPECT_EQ(rec->barrierCalls[0].buffers.size(), c.vertices ? 3u : 1u);
        }
    }
}

TEST(RSPProcessorBind, RangeAndCursorsWithoutSets) {
    RSPProcessor processor;
    RSPOutputBuffers outputs;
    // Cursors are in bytes and a position takes 16, so the run starts at vertex 10. The other two
    // cursors start at 0 and still advance by the 15 new vertices, since the positions cursor
    // alone sets the start.
    outputs.positions.cursor = 10 * 16;
    RSPBindParams params;
    params.vertexCount = 25;
    params.editCount = 4;
    params.outputs = &outputs;
    params.prevFrameWeight = 0.25f;
    params.curFrameWeight = 0.75f;
    processor.bind(params);
    EXPECT_EQ(processor.vertexStart, 10u);
    EXPECT_EQ(processor.vertexCount, 15u);
    EXPECT_EQ(processor.modifyCount, 4u);
    EXPECT_EQ(outputs.positions.cursor, 25u * 16);
    EXPECT_EQ(outputs.texcoords.cursor, 15u * 8);
    EXPECT_EQ(outputs.colors.cursor, 15u * 16);
    // Outputs already past the workload's vertices: nothing new, never a wrapped count.
    params.vertexCount = 20;
    // The positions cursor now stands at vertex 25, and 20 - 25 in unsigned arithmetic would give
    // 4294967291.
    processor.bind(params);
    EXPECT_EQ(processor.vertexStart, 25u);
    EXPECT_EQ(processor.vertexCount, 0u);
}

} // namespace
