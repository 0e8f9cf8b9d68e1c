#version 450
#extension GL_EXT_samplerless_texture_functions : require
// The game's later edits of single vertices: screen x and y in quarter pixels, or depth.
layout(local_size_x = 64) in;
layout(set = 0, binding = 1) uniform utextureBuffer srcModifyPos;
layout(std430, set = 0, binding = 2) buffer ScreenPos { vec4 screenPos[]; };
layout(push_constant) uniform RSPModifyCB { uint modifyCount; };

void main() {
    uint k = gl_GlobalInvocationID.x;
    if (k >= modifyCount) {
        return;
    }
    uint w0 = texelFetch(srcModifyPos, int(2u * k)).r;
    uint w1 = texelFetch(srcModifyPos, int(2u * k + 1u)).r;
    uint v = w0 >> 1;
    // The vertex number comes from the display list: an edit naming a vertex past the buffer is dropped.
    if (v >= uint(screenPos.length())) {
        return;
    }
    if ((w0 & 1u) != 0u) {
        screenPos[v].z = float(w1) * (1.0 / 65536.0);
    } else {
        screenPos[v].x = float(int(w1) >> 16) * 0.25;
        screenPos[v].y = float(int(w1 << 16) >> 16) * 0.25;
    }
}
