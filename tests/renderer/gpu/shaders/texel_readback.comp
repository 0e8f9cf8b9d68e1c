#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Copies any sampled image, colour or depth, into a buffer of four floats per texel.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0) uniform texture2D source;
layout(std430, set = 0, binding = 1) writeonly buffer Texels { vec4 texels[]; };
layout(push_constant) uniform Size { uvec2 size; };

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, size))) {
        return;
    }
    texels[p.y * size.x + p.x] = texelFetch(source, ivec2(p), 0);
}
