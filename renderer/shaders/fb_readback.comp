#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
// Converts rows of a render target into RDRAM pixels in the console's byte order: colour with the
// console's dither, or (DEPTH) the 16-bit depth word.
#include "depth_encoding.glsl"
#include "fb_common.glsl"
#include "tea_noise.glsl"
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform writeonly uimageBuffer gOutput;
#ifdef MULTISAMPLED
layout(set = 1, binding = 0) uniform texture2DMS gInput;
#else
layout(set = 1, binding = 0) uniform texture2D gInput;
#endif

const uint magicSquare[16] = uint[16](0u, 6u, 1u, 7u, 4u, 2u, 5u, 3u, 3u, 5u, 2u, 4u, 7u, 1u, 6u, 0u);
const uint bayer[16] = uint[16](0u, 4u, 1u, 5u, 4u, 0u, 5u, 1u, 3u, 7u, 2u, 6u, 7u, 3u, 6u, 2u);

uint channelByte(float c) {
    return uint(roundEven(clamp(c, 0.0, 1.0) * 255.0));
}

uint encodeColor(vec4 c, uvec2 q, uint index) {
    if (siz == 1u) {
        if (fmt != 2u && fmt != 4u) {
            return 0u;
        }
        return channelByte((q.x & 1u) == 0u ? c.r : c.g);
    }
    if (siz == 2u) {
        if (fmt != 0u) {
            return 0u;
        }
        uint k = (q.y & 3u) * 4u + (q.x & 3u);
        uint d = 0u;
        if (ditherPattern == 0u) {
            d = magicSquare[k];
        } else if (ditherPattern == 1u) {
            d = bayer[k];
        } else if (ditherPattern == 2u) {
            d = teaNoise(ditherRandomSeed, index) & 7u;
        }
        uvec3 rgb = uvec3(roundEven(clamp(c.rgb * 255.0, 0.0, 255.0)));
        rgb = min(rgb + uvec3(d), uvec3(255u)) >> 3;
        uint coverage = uint(roundEven(c.a * (usesHDR != 0u ? 65535.0 : 255.0))) % 8u;
        uint alphaBit = (coverage & 4u) != 0u ? 1u : 0u;
        return (rgb.r << 11) | (rgb.g << 6) | (rgb.b << 1) | alphaBit;
    }
    if (siz == 3u && fmt == 0u) {
        return (channelByte(c.r) << 24) | (channelByte(c.g) << 16) | (channelByte(c.b) << 8) | channelByte(c.a);
    }
    return 0u;
}

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= resolution.x || p.y >= resolution.y) {
        return;
    }
    uvec2 q = p + offset;
    uint index = q.y * resolution.x + q.x;
    // A 4-bit image has fewer bytes than pixels: elements past the buffer are not written.
    if (index >= uint(imageSize(gOutput))) {
        return;
    }
    vec4 c = texelFetch(gInput, ivec2(q), 0);
#ifdef DEPTH
    uint v = depthWordFromDepth(clamp(c.r, 0.0, 1.0));
#else
    uint v = encodeColor(c, q, index);
#endif
    imageStore(gOutput, int(index), uvec4(consoleOrder(v)));
}
