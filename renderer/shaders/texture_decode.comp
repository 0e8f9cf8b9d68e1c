#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Decodes a TMEM image into RGBA texels as the RDP reads a tile: 64-bit words, odd rows with the
// 32-bit halves of every word swapped, 32-bit RGBA split between the two halves of TMEM and
// palettes in the upper half, one entry per 8 bytes. The renderer tools' decoder follows the
// same rules on the CPU.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform utexture1D gTMEM;
layout(set = 0, binding = 2) uniform writeonly image2D gOutput;
layout(push_constant) uniform TextureDecodeCB {
    uint width;
    uint height;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
};

const vec4 opaqueBlack = vec4(0.0, 0.0, 0.0, 1.0);

uint tmemByte(uint position) {
    // An upload without bytes has a one-texel TMEM image; reads stay inside it.
    int last = textureSize(gTMEM, 0) - 1;
    return texelFetch(gTMEM, min(int(position & 4095u), last), 0).r;
}

// Odd rows read (address + p) XOR 4: the swapped word of the same 64-bit pair, for any stride.
uint texelByte(uint p, uint swizzle, uint mask, uint upperHalf) {
    return tmemByte((((address + p) ^ swizzle) & mask) | upperHalf);
}

float unorm(uint v) {
    return float(v) / 255.0;
}

vec4 grey(uint i, uint a) {
    return clamp(vec4(unorm(i), unorm(i), unorm(i), unorm(a)), 0.0, 1.0);
}

uint widen5(uint c) {
    return (c << 3) | (c >> 2);
}

vec4 rgba16(uint v) {
    return vec4(unorm(widen5((v >> 11) & 31u)), unorm(widen5((v >> 6) & 31u)), unorm(widen5((v >> 1) & 31u)),
                float(v & 1u));
}

vec4 decode(uint x, uint y) {
    bool rgba32 = fmt == 0u && siz == 3u;
    bool hasTLUT = tlut > 0u;
    uint size = (rgba32 ? 2u : siz) & 31u;
    uint mask = (rgba32 || hasTLUT) ? 2047u : 4095u;
    uint swizzle = (y & 1u) * 4u;
    uint b = y * stride + ((x << size) >> 1);
    uint t0 = texelByte(b, swizzle, mask, 0u);
    uint t1 = texelByte(b + 1u, swizzle, mask, 0u);
    uint n = ((x & 1u) != 0u) ? (t0 & 15u) : (t0 >> 4);
    if (hasTLUT) {
        // Palette numbers above 15 wrap inside TMEM.
        uint entry = ((siz == 0u) ? (2048u + palette * 128u + n * 8u) : (2048u + t0 * 8u)) & 0xFF8u;
        uint v = (tmemByte(entry) << 8) | tmemByte(entry + 1u);
        if (tlut == 0x8000u) {
            return rgba16(v);
        } else if (tlut == 0xC000u) {
            return grey(v >> 8, v & 255u);
        }
        return opaqueBlack;
    }
    uint b2 = rgba32 ? b : b + 2u;
    uint h2 = rgba32 ? 2048u : 0u;
    uint t2 = texelByte(b2, swizzle, mask, h2);
    uint t3 = texelByte(b2 + 1u, swizzle, mask, h2);
    if (siz == 0u) {
        if (fmt == 2u) {
            uint c = (palette << 4) | n;
            return grey(c, c);
        } else if (fmt == 3u) {
            uint i = n & 14u;
            return grey((i << 4) | (i << 1) | (i >> 2), (n & 1u) * 255u);
        } else if (fmt == 0u || fmt == 4u) {
            return grey((n << 4) | n, (n << 4) | n);
        }
    } else if (siz == 1u) {
        if (fmt == 3u) {
            uint i = t0 >> 4, a = t0 & 15u;
            return grey((i << 4) | i, (a << 4) | a);
        } else if (fmt == 0u || fmt == 2u || fmt == 4u) {
            return grey(t0, t0);
        }
    } else if (siz == 2u) {
        if (fmt == 0u) {
            return rgba16((t0 << 8) | t1);
        } else if (fmt == 3u) {
            return grey(t0, t1);
        } else if (fmt == 2u || fmt == 4u) {
            return vec4(unorm(t0), unorm(t1), unorm(t0), unorm(t1));
        }
    } else if (siz == 3u) {
        if (fmt == 0u) {
            return vec4(unorm(t0), unorm(t1), unorm(t2), unorm(t3));
        } else if (fmt == 2u || fmt == 3u || fmt == 4u) {
            return ((x & 1u) != 0u) ? vec4(unorm(t0), unorm(t1), unorm(t0), unorm(t1))
                                    : vec4(unorm(t2), unorm(t3), unorm(t2), unorm(t3));
        }
    }
    return opaqueBlack;
}

void main() {
    uvec2 xy = gl_GlobalInvocationID.xy;
    if (xy.x >= width || xy.y >= height) {
        return;
    }
    imageStore(gOutput, ivec2(xy), decode(xy.x, xy.y));
}
