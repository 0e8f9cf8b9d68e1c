#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Softens a texture: three filtered samples around each texel and the texel itself, weighted by
// where the texel lies (inside, on an edge or in a corner, where fewer neighbours exist).
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform writeonly image2D gOutput;
layout(set = 0, binding = 3) uniform sampler gSampler;
layout(push_constant) uniform TextureCB {
    uvec2 TextureSize;
    vec2 TexelSize;
};

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, TextureSize))) {
        return;
    }
    vec2 center = vec2(p);
    vec4 a = textureLod(sampler2D(gInput, gSampler), (center + vec2(1.0, 0.5)) * TexelSize, 0.0);
    vec4 b = textureLod(sampler2D(gInput, gSampler), (center + vec2(0.5, 1.0)) * TexelSize, 0.0);
    vec4 c = textureLod(sampler2D(gInput, gSampler), (center + vec2(0.0, 0.5)) * TexelSize, 0.0);
    vec4 d = texelFetch(gInput, ivec2(p), 0);
    bool left = p.x == 0u, right = p.x + 1u == TextureSize.x, top = p.y == 0u, bottom = p.y + 1u == TextureSize.y;
    vec4 w;
    if ((left || right) && (top || bottom)) {
        w = vec4(0.125, 0.125, 0.125, 0.625);  // corner
    } else if (left || right) {
        w = vec4(0.125, 0.25, 0.125, 0.5);
    } else if (top || bottom) {
        w = vec4(0.25, 0.125, 0.25, 0.375);
    } else {
        w = vec4(0.25, 0.25, 0.25, 0.25);
    }
    imageStore(gOutput, ivec2(p), a * w.x + b * w.y + c * w.z + d * w.w);
}
