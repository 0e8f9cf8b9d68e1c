// Deterministic per-pixel noise: the first word of a 16-round TEA encryption of (seed, pixel index)
// under one fixed key, shared by every pass that dithers with noise.
const uvec4 teaNoiseKey = uvec4(0x56E3D1A7u, 0x1B9F4C62u, 0xC07A2E95u, 0x8D3146FBu);

uint teaNoise(uint seed, uint index) {
    uint v0 = seed;
    uint v1 = index;
    uint sum = 0u;
    for (int i = 0; i < 16; ++i) {
        sum += 0x9E3779B9u;
        v0 += ((v1 << 4) + teaNoiseKey.x) ^ (v1 + sum) ^ ((v1 >> 5) + teaNoiseKey.y);
        v1 += ((v0 << 4) + teaNoiseKey.z) ^ (v0 + sum) ^ ((v0 >> 5) + teaNoiseKey.w);
    }
    return v0;
}
