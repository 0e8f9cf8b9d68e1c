#include "tessera/rsp/vertex_transform.hpp"

#include <immintrin.h>

#include <cstring>

namespace Tessera {

namespace {

// One vertex, in the order every form keeps: ((m0 x + m1 y) + m2 z) + m3 w, then the viewport.
inline void transformOne(const VertexTransformJob& job, uint32_t i) {
    const float4 c = mul(float4{job.x[i], job.y[i], job.z[i], 1.0f}, job.transform);
    const RSPViewport& v = job.viewport;
    job.clip[i] = c;
    job.screen[i] = {v.translate.x + v.scale.x * c.x / c.w, v.translate.y - v.scale.y * c.y / c.w,
                     v.translate.z + v.scale.z * c.z / c.w, 0.0f};
}

// Lanes (a, b, c, d) of eight vertices to one float4 per vertex: pairs, then quads, then the
// 128-bit halves.
__attribute__((target("avx"))) inline void storeVertices(float4* out, __m256 a, __m256 b, __m256 c, __m256 d) {
    const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
    const __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
    const __m256 v0 = _mm256_shuffle_ps(ab0, cd0, 0x44), v1 = _mm256_shuffle_ps(ab0, cd0, 0xEE);
    const __m256 v2 = _mm256_shuffle_ps(ab1, cd1, 0x44), v3 = _mm256_shuffle_ps(ab1, cd1, 0xEE);
    float* f = reinterpret_cast<float*>(out);
    _mm256_storeu_ps(f, _mm256_permute2f128_ps(v0, v1, 0x20));
    _mm256_storeu_ps(f + 8, _mm256_permute2f128_ps(v2, v3, 0x20));
    _mm256_storeu_ps(f + 16, _mm256_permute2f128_ps(v0, v1, 0x31));
    _mm256_storeu_ps(f + 24, _mm256_permute2f128_ps(v2, v3, 0x31));
}

// One entry: its position, colour and texture coordinates.
inline void unpackOne(const VertexUnpackJob& job, uint32_t i) {
    uint32_t words[4];
    std::memcpy(words, job.entries + 16 * size_t(i), sizeof(words));
    const float x = int16_t(words[0] >> 16), y = int16_t(words[0]), z = int16_t(words[1] >> 16);
    job.positions[3 * i] = job.x[i] = x;
    job.positions[3 * i + 1] = job.y[i] = y;
    job.positions[3 * i + 2] = job.z[i] = z;
    // Red first, as the console's bytes come.
    const uint32_t rgba = __builtin_bswap32(words[3]);
    std::memcpy(job.colors + 4 * i, &rgba, 4);
    if (job.generated) {
        job.texcoords[2 * i] = float(job.scaleS);
        job.texcoords[2 * i + 1] = float(job.scaleT);
    } else {
        // Rounding the product to float and then scaling by a power of two gives the same value as
        // scaling it exactly and rounding once.
        job.texcoords[2 * i] = float(int32_t(int16_t(words[2] >> 16)) * int32_t(job.scaleS)) * 0x1p-21f;
        job.texcoords[2 * i + 1] = float(int32_t(int16_t(words[2])) * int32_t(job.scaleT)) * 0x1p-21f;
    }
}

// Four vertices' coordinates (x, y, z) to four x, y, z triples.
inline void storeTriples(float* out, __m128 x, __m128 y, __m128 z) {
    const __m128 xyLow = _mm_unpacklo_ps(x, y), xyHigh = _mm_unpackhi_ps(x, y);
    const __m128 z0x1 = _mm_shuffle_ps(z, xyLow, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 y1z1 = _mm_shuffle_ps(xyLow, z, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 z2x3 = _mm_shuffle_ps(z, xyHigh, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 y3z3 = _mm_shuffle_ps(xyHigh, z, _MM_SHUFFLE(3, 3, 3, 3));
    _mm_storeu_ps(out, _mm_shuffle_ps(xyLow, z0x1, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(y1z1, xyHigh, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(z2x3, y3z3, _MM_SHUFFLE(2, 0, 2, 0)));
}

// Two entries' 16 bytes, one per 128-bit half.
__attribute__((target("avx2"))) inline __m256i loadPair(const uint8_t* low, const uint8_t* high) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

} // namespace

void unpackVerticesScalar(const VertexUnpackJob& job) {
    for (uint32_t i = 0; i < job.count; ++i) unpackOne(job, i);
}

// Entries i and i + 4 share a register, one per 128-bit half; a 4 x 4 transpose of words within
// each half gives one register per entry word, lanes in entry order.
__attribute__((target("avx2"))) void unpackVerticesEightLanes(const VertexUnpackJob& job) {
    const __m256i byteSwap =
        _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8,
                         15, 14, 13, 12);
    const __m256i scaleS = _mm256_set1_epi32(job.scaleS), scaleT = _mm256_set1_epi32(job.scaleT);
    const __m256 textureUnit = _mm256_set1_ps(0x1p-21f);
    const __m256 generatedPair = _mm256_setr_ps(float(job.scaleS), float(job.scaleT), float(job.scaleS),
                                                float(job.scaleT), float(job.scaleS), float(job.scaleT),
                                                float(job.scaleS), float(job.scaleT));
    // Locals, so the stores below cannot be taken to change them.
    const uint8_t* const entries = job.entries;
    float *const positions = job.positions, *const xs = job.x, *const ys = job.y, *const zs = job.z;
    float* const texcoordsOut = job.texcoords;
    uint8_t* const colors = job.colors;
    const bool generated = job.generated;
    const uint32_t count = job.count;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint8_t* in = entries + 16 * size_t(i);
        const __m256i r0 = loadPair(in, in + 64), r1 = loadPair(in + 16, in + 80), r2 = loadPair(in + 32, in + 96),
                      r3 = loadPair(in + 48, in + 112);
        const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
        const __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
        const __m256i xy = _mm256_unpacklo_epi64(t0, t2), zFlag = _mm256_unpackhi_epi64(t0, t2);
        const __m256i st = _mm256_unpacklo_epi64(t1, t3), rgba = _mm256_unpackhi_epi64(t1, t3);

        const __m256 x = _mm256_cvtepi32_ps(_mm256_srai_epi32(xy, 16));
        const __m256 y = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(xy, 16), 16));
        const __m256 z = _mm256_cvtepi32_ps(_mm256_srai_epi32(zFlag, 16));
        _mm256_storeu_ps(xs + i, x);
        _mm256_storeu_ps(ys + i, y);
        _mm256_storeu_ps(zs + i, z);
        storeTriples(positions + 3 * size_t(i), _mm256_castps256_ps128(x), _mm256_castps256_ps128(y),
                     _mm256_castps256_ps128(z));
        storeTriples(positions + 3 * size_t(i) + 12, _mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1),
                     _mm256_extractf128_ps(z, 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(colors + 4 * size_t(i)), _mm256_shuffle_epi8(rgba, byteSwap));

        float* texcoords = texcoordsOut + 2 * size_t(i);
        if (generated) {
            _mm256_storeu_ps(texcoords, generatedPair);
            _mm256_storeu_ps(texcoords + 8, generatedPair);
        } else {
            const __m256i s = _mm256_srai_epi32(st, 16), t = _mm256_srai_epi32(_mm256_slli_epi32(st, 16), 16);
            const __m256 sf = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(s, scaleS)), textureUnit);
            const __m256 tf = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(t, scaleT)), textureUnit);
            // Pairs of entries 0, 1, 4, 5 and 2, 3, 6, 7; the halves put them in order.
            const __m256 low = _mm256_unpacklo_ps(sf, tf), high = _mm256_unpackhi_ps(sf, tf);
            _mm256_storeu_ps(texcoords, _mm256_permute2f128_ps(low, high, 0x20));
            _mm256_storeu_ps(texcoords + 8, _mm256_permute2f128_ps(low, high, 0x31));
        }
    }
    for (; i < job.count; ++i) unpackOne(job, i);
}

bool hasEightIntegerLanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const VertexUnpackFunction unpackVertices =
    hasEightIntegerLanes() ? unpackVerticesEightLanes : unpackVerticesScalar;

void transformVerticesScalar(const VertexTransformJob& job) {
    for (uint32_t i = 0; i < job.count; ++i) transformOne(job, i);
}

// Lanes hold eight vertices' coordinates; four element broadcasts of each matrix row multiply them,
// with separate multiplies and adds (the build never fuses them) in the scalar form's order. The
// results are transposed back to one float4 per vertex.
__attribute__((target("avx"))) void transformVerticesEightLanes(const VertexTransformJob& job) {
    const float4x4& m = job.transform;
    const RSPViewport& v = job.viewport;
    __m256 row[4][4];
    for (int r = 0; r < 4; ++r)
        for (int e = 0; e < 4; ++e) row[r][e] = _mm256_set1_ps(m[r][e]);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 sx = _mm256_set1_ps(v.scale.x), sy = _mm256_set1_ps(v.scale.y), sz = _mm256_set1_ps(v.scale.z);
    const __m256 tx = _mm256_set1_ps(v.translate.x), ty = _mm256_set1_ps(v.translate.y),
                 tz = _mm256_set1_ps(v.translate.z);
    const __m256 zero = _mm256_setzero_ps();
    uint32_t i = 0;
    for (; i + 8 <= job.count; i += 8) {
        const __m256 x = _mm256_loadu_ps(job.x + i), y = _mm256_loadu_ps(job.y + i), z = _mm256_loadu_ps(job.z + i);
        __m256 c[4];
        for (int e = 0; e < 4; ++e) {
            __m256 sum = _mm256_add_ps(_mm256_mul_ps(row[0][e], x), _mm256_mul_ps(row[1][e], y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(row[2][e], z));
            c[e] = _mm256_add_ps(sum, _mm256_mul_ps(row[3][e], one));
        }
        const __m256 px = _mm256_add_ps(tx, _mm256_div_ps(_mm256_mul_ps(sx, c[0]), c[3]));
        const __m256 py = _mm256_sub_ps(ty, _mm256_div_ps(_mm256_mul_ps(sy, c[1]), c[3]));
        const __m256 pz = _mm256_add_ps(tz, _mm256_div_ps(_mm256_mul_ps(sz, c[2]), c[3]));
        storeVertices(job.clip + i, c[0], c[1], c[2], c[3]);
        storeVertices(job.screen + i, px, py, pz, zero);
    }
    for (; i < job.count; ++i) transformOne(job, i);
}

bool hasEightLanes() {
    // Also true only where the OS saves the 256-bit registers. Asked while the program is loaded,
    // perhaps before the runtime's own look at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

const VertexTransformFunction transformVertices =
    hasEightLanes() ? transformVerticesEightLanes : transformVerticesScalar;

} // namespace Tessera
