#version 450
// A stand-in of raster-program size for the specializer's benchmark: hundreds of switches and
// branches on specialised words, as a combiner description produces.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint combinerConstant = 0x12345678u;
layout(constant_id = 1) const uint otherModeConstant = 0x0F0F1234u;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

#define STEP(n)                                                              \
    switch ((combiner >> ((n) % 29u)) & 7u) {                                \
    case 0u: v = v * 3u + (n); break;                                        \
    case 1u: v ^= (v >> 3) + (n); break;                                     \
    case 2u:                                                                 \
        if (((otherMode >> ((n) % 31u)) & 1u) != 0u) { v += i; }             \
        else { v -= (n); }                                                   \
        break;                                                               \
    case 3u: v = (v << 1) | ((n) & 1u); break;                               \
    default: v += (n) * 7u; break;                                           \
    }
#define STEP4(n) STEP(n) STEP((n) + 1u) STEP((n) + 2u) STEP((n) + 3u)
#define STEP16(n) STEP4(n) STEP4((n) + 4u) STEP4((n) + 8u) STEP4((n) + 12u)
#define STEP64(n) STEP16(n) STEP16((n) + 16u) STEP16((n) + 32u) STEP16((n) + 48u)

void main() {
    uint i = gl_GlobalInvocationID.x;
    uint combiner = combinerConstant;
    uint otherMode = otherModeConstant;
    uint v = i;
    STEP64(0u) STEP64(64u) STEP64(128u) STEP64(192u) STEP64(256u) STEP64(320u) STEP64(384u)
    values[i] = v;
}
