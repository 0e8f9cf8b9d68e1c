#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Shows the ray-tracing debug image kept in the common set's last reserved binding.
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 67) uniform texture2D gVisualization;

void main() {
    ivec2 size = textureSize(gVisualization, 0);
    color = texelFetch(gVisualization, ivec2(texcoord * vec2(size)), 0);
}
