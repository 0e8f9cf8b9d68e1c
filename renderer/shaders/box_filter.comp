#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Averages each output pixel's ResolutionScale block of the input (render-target downsampling).
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform writeonly image2D gOutput;
layout(push_constant) uniform BoxFilterCB {
    ivec2 Resolution;
    ivec2 ResolutionScale;
    ivec2 Misalignment;
};

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, uvec2(imageSize(gOutput))))) {
        return;
    }
    // The clamp works on unsigned coordinates, as the console-side sizes are.
    uvec2 limit = uvec2(Resolution) - uvec2(1u);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < ResolutionScale.y; ++j) {
        for (int i = 0; i < ResolutionScale.x; ++i) {
            uvec2 q = p * uvec2(ResolutionScale) + uvec2(ivec2(i, j) + Misalignment);
            sum += texelFetch(gInput, ivec2(clamp(q, uvec2(0u), limit)), 0);
        }
    }
    imageStore(gOutput, ivec2(p), sum / float(ResolutionScale.x * ResolutionScale.y));
}
