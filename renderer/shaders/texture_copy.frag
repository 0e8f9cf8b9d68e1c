#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Copies the source texel at the destination pixel's position plus the scroll; the multisampled
// build averages the texel's samples (a shader resolve).
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
#ifdef SAMPLES
layout(set = 0, binding = 1) uniform texture2DMS gInput;
#else
layout(set = 0, binding = 1) uniform texture2D gInput;
#endif
layout(push_constant) uniform TextureCopyCB {
    vec2 uvScroll;
    vec2 uvScale;
};

void main() {
    ivec2 p = ivec2(texcoord * uvScale + uvScroll);
#ifdef SAMPLES
    vec4 sum = vec4(0.0);
    for (int s = 0; s < SAMPLES; ++s) {
        sum += texelFetch(gInput, p, s);
    }
    color = sum * (1.0 / float(SAMPLES));
#else
    color = texelFetch(gInput, p, 0);
#endif
}
