#version 450
// Reads the texture through the sampler at level 0, as the raster programs read decoded textures.
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 2) uniform sampler chosen;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;

void main() {
    color = textureLod(sampler2D(source, chosen), uv, 0.0);
}
