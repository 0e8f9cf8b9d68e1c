#version 450
#extension GL_EXT_samplerless_texture_functions : require
// One texel of each of TEXTURES sampled images, so that all of them are bound to the pixel stage.
layout(set = 0, binding = 0) uniform texture2D gTextures[TEXTURES];
layout(location = 0) out vec4 color;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < TEXTURES; ++i) sum += texelFetch(gTextures[i], ivec2(0), 0);
    color = sum;
}
