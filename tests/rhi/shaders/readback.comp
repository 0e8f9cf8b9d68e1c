#version 450
// Copies an RGBA8 image into a buffer of packed texels so the host can read it back.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 1) buffer Texels { uint texels[]; };
layout(push_constant) uniform Size { uint width; uint height; } size;

void main() {
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= size.width || p.y >= size.height) {
        return;
    }
    texels[p.y * size.width + p.x] = packUnorm4x8(imageLoad(source, ivec2(p)));
}
