#include "tessera/rsp/vertex_transform.hpp"

#include <immintrin.h>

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

} // namespace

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
