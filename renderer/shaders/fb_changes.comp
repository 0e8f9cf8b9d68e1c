#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
// Decodes an upload of RDRAM pixels into a framebuffer change: every element (FILL) or only those
// that differ from the copy uploaded before, which are also counted.
#include "depth_encoding.glsl"
#include "fb_common.glsl"
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform utextureBuffer gNewInput;
layout(set = 0, binding = 2) uniform utextureBuffer gCurInput;
layout(set = 0, binding = 3) buffer OutputCount { uint gOutputCount; };
layout(set = 1, binding = 0) uniform writeonly image2D gOutputChangeColor;
layout(set = 1, binding = 1) uniform writeonly image2D gOutputChangeDepth;
layout(set = 1, binding = 2) uniform writeonly uimage2D gOutputChangeBoolean;

// A 4-bit image has fewer bytes than pixels: elements past the buffer read as zero.
uint newElement(uint e) {
    return e < uint(textureSize(gNewInput)) ? texelFetch(gNewInput, int(e)).r : 0u;
}

uint currentElement(uint e) {
    return e < uint(textureSize(gCurInput)) ? texelFetch(gCurInput, int(e)).r : 0u;
}

vec4 decodeColor(uint v) {
    if (siz == 1u) {
        return vec4(float(v) / 255.0);
    }
    if (siz == 2u && fmt == 0u) {
        return colorFromWord(v);
    }
    if (siz == 3u && fmt == 0u) {
        return vec4(uvec4(v >> 24, (v >> 16) & 0xFFu, (v >> 8) & 0xFFu, v & 0xFFu)) / 255.0;
    }
    return vec4(0.0);
}

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= resolution.x || p.y >= resolution.y) {
        return;
    }
    uint e = p.y * resolution.x + p.x;
    uint newValue = newElement(e);
    ivec2 q = ivec2(p + offset);
#ifndef FILL
    if (newValue == currentElement(e)) {
        imageStore(gOutputChangeBoolean, q, uvec4(0u));
        return;
    }
#endif
    uint v = consoleOrder(newValue);
    if (fmt == 5u) {
        imageStore(gOutputChangeDepth, q, vec4(depthFromDepthWord(v)));
    } else {
        imageStore(gOutputChangeColor, q, decodeColor(v));
    }
    imageStore(gOutputChangeBoolean, q, uvec4(1u));
#ifndef FILL
    atomicAdd(gOutputCount, 1u);
#endif
}
