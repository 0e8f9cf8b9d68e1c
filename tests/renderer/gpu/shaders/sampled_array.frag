#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Reads one texture of an array, its slot read from a buffer as the raster programs read a tile's
// slot: through the sampler at level 0 (mode 0), or as a whole texel at the size the image reports
// (mode 1) or at the test texture's known size of 4 × 4 (mode 2).
layout(set = 0, binding = 0) uniform texture2D textures[4];
layout(set = 0, binding = 2) uniform sampler chosen;
layout(std430, set = 0, binding = 3) readonly buffer Slot { uint slot; uint mode; };
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;

void main() {
    uint s = min(slot, 3u);
    if (mode == 0u) {
        color = textureLod(sampler2D(textures[s], chosen), uv, 0.0);
    } else {
        vec2 size = mode == 1u ? vec2(textureSize(textures[s], 0)) : vec2(4.0);
        color = texelFetch(textures[s], ivec2(uv * size), 0);
    }
}
