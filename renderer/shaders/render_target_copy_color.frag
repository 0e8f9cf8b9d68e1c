#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
// Depth image to colour image: the console's depth word of each pixel, as a 5-5-5-1 colour.
#include "depth_encoding.glsl"
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
#ifdef SAMPLES
layout(set = 0, binding = 1) uniform texture2DMS gInput;
#else
layout(set = 0, binding = 1) uniform texture2D gInput;
#endif
layout(push_constant) uniform RenderTargetCopyCB { uint usesHDR; };

void main() {
    // The texture coordinate is never negative over the full-screen triangle: reading it adds
    // nothing, but keeps the input the vertex shader writes, so the stages' interfaces match.
    ivec2 p = ivec2(gl_FragCoord.xy) + ivec2(min(texcoord, vec2(0.0)));
#ifdef SAMPLES
    float d = 1.0;
    for (int s = 0; s < SAMPLES; ++s) {
        d = min(d, texelFetch(gInput, p, s).r);
    }
#else
    float d = texelFetch(gInput, p, 0).r;
#endif
    color = colorFromWord(depthWordFromDepth(d));
}
