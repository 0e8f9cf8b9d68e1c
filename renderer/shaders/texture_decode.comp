#version 450
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_GOOGLE_include_directive : require
// Decodes a TMEM image into RGBA texels, the way the raster programs read a tile straight from
// texture memory.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 1) uniform utexture1D gTMEM;
layout(set = 0, binding = 2) uniform writeonly image2D gOutput;
layout(push_constant) uniform TextureDecodeCB {
    uint width;
    uint height;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
};

// An upload without bytes has a one-texel TMEM image; reads stay inside it.
uint tmemByte(uint image, uint position) {
    int last = textureSize(gTMEM, 0) - 1;
    return texelFetch(gTMEM, min(int(position & 4095u), last), 0).r;
}

#include "tmem_texel.glsl"

void main() {
    uvec2 xy = gl_GlobalInvocationID.xy;
    if (xy.x >= width || xy.y >= height) {
        return;
    }
    imageStore(gOutput, ivec2(xy), tmemTexel(0u, xy.x, xy.y, fmt, siz, address, stride, tlut, palette));
}
