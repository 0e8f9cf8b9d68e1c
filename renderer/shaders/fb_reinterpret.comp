#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
// Reads a colour image as if its RDRAM pixels had been read in another pixel format.
#include "tea_noise.glsl"
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform texture2D gInputColor;
layout(set = 0, binding = 2) uniform utexture1D gInputTLUT;
layout(set = 0, binding = 3) uniform writeonly image2D gOutput;
layout(push_constant) uniform FbReinterpretCB {
    uvec2 resolution;
    float sampleScale;
    uint srcSiz;
    uint srcFmt;
    uint dstSiz;
    uint dstFmt;
    uint tlutFormat;
    uint ditherPattern;
    uint ditherRandomSeed;
    uvec2 ditherOffset;
    uint usesHDR;
};

const uint magicSquare[16] = uint[16](0u, 6u, 1u, 7u, 4u, 2u, 5u, 3u, 3u, 5u, 2u, 4u, 7u, 1u, 6u, 0u);
const uint bayer[16] = uint[16](0u, 4u, 1u, 5u, 4u, 0u, 5u, 1u, 3u, 7u, 2u, 6u, 7u, 3u, 6u, 2u);

uint tlutByte(uint index) {
    return texelFetch(gInputTLUT, int(index & 4095u), 0).r;
}

float widen5(uint f) {
    return float((f << 3) | (f >> 2)) / 255.0;
}

void main() {
    uvec2 xy = gl_GlobalInvocationID.xy;
    if (xy.x >= resolution.x || xy.y >= resolution.y) {
        return;
    }
    ivec2 s = ivec2(int(floor(float(xy.x) * sampleScale)), int(xy.y));
    vec4 c = texelFetch(gInputColor, s, 0);
    vec4 result = c;
    if (srcFmt == 0u && srcSiz == 2u && dstSiz == 1u && tlutFormat > 0u) {
        uvec2 p = uvec2(s) + ditherOffset;
        uint cell = (p.y & 3u) * 4u + (p.x & 3u);
        uint dv = 0u;
        if (ditherPattern == 0u) {
            dv = magicSquare[cell];
        } else if (ditherPattern == 1u) {
            dv = bayer[cell];
        } else if (ditherPattern == 2u) {
            dv = teaNoise(ditherRandomSeed, p.y * resolution.x + p.x) & 7u;
        }
        uvec3 rgb = uvec3(roundEven(clamp(c.rgb * 255.0, 0.0, 255.0)));
        uint a = uint(roundEven(c.a * (usesHDR != 0u ? 65535.0 : 255.0)));
        uint a1 = ((a % 8u) & 4u) != 0u ? 1u : 0u;
        uvec3 dithered = min(rgb + uvec3(dv), uvec3(255u)) >> 3;
        uint v = (dithered.r << 11) | (dithered.g << 6) | (dithered.b << 1) | a1;
        uint i = ((xy.x & 1u) == 0u) ? ((v >> 8) & 255u) : (v & 255u);
        uint t = (tlutByte(2048u + 8u * i) << 8) | tlutByte(2049u + 8u * i);
        uint format = tlutFormat - 1u;
        if (format == 0x8000u) {
            result = vec4(widen5((t >> 11) & 31u), widen5((t >> 6) & 31u), widen5((t >> 1) & 31u), float(t & 1u));
        } else if (format == 0xC000u) {
            result = vec4(float(t >> 8), float(t >> 8), float(t >> 8), float(t & 255u)) / 255.0;
        } else {
            result = vec4(0.0, 0.0, 0.0, 1.0);
        }
    } else if (srcSiz == 1u && (dstFmt == 2u || dstFmt == 4u) && dstSiz == 1u) {
        float w = ((s.x & 1) != 0) ? c.g : c.r;
        float q = roundEven(clamp(w, 0.0, 1.0) * 255.0);
        result = vec4(q) / 255.0;
    } else if (srcSiz == 1u && dstFmt == 3u && dstSiz == 1u) {
        float w = ((s.x & 1) != 0) ? c.g : c.r;
        uint q = uint(roundEven(clamp(w, 0.0, 1.0) * 255.0));
        uint intensity = q >> 4, alpha = q & 15u;
        float i8 = float((intensity << 4) | intensity);
        result = vec4(i8, i8, i8, float((alpha << 4) | alpha)) / 255.0;
    } else if (srcFmt == 0u && srcSiz == 2u && dstFmt == 3u && dstSiz == 2u) {
        uvec4 q = uvec4(roundEven(clamp(c * 1023.0, 0.0, 1023.0)));
        uint v = (q.r << 22) | (q.g << 12) | (q.b << 2) | (q.a > 0u ? 3u : 0u);
        float I = float((v >> 16) & 0xFFFFu) / 65535.0;
        float A = float(v & 0xFFFFu) / 65535.0;
        result = vec4(I, I, I, A);
    }
    imageStore(gOutput, ivec2(xy), result);
}
