#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Scales the input to the output size with Catmull-Rom bicubic weights over 4 × 4 texels.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform writeonly image2D gOutput;
layout(set = 0, binding = 3) uniform sampler gSampler;
layout(push_constant) uniform BicubicCB {
    uvec2 InputResolution;
    uvec2 OutputResolution;
};

vec4 weights(float t) {
    float t2 = t * t, t3 = t2 * t;
    return vec4(-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t, 0.5 * t3 - 0.5 * t2);
}

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, OutputResolution))) {
        return;
    }
    vec2 source = (vec2(p) + 0.5) * vec2(InputResolution) / vec2(OutputResolution) - 0.5;
    vec2 base = floor(source);
    vec4 wx = weights(source.x - base.x), wy = weights(source.y - base.y);
    ivec2 limit = ivec2(InputResolution) - 1;
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            ivec2 q = clamp(ivec2(base) + ivec2(i - 1, j - 1), ivec2(0), limit);
            sum += texelFetch(gInput, q, 0) * wx[i] * wy[j];
        }
    }
    imageStore(gOutput, ivec2(p), sum);
}
