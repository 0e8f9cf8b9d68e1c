#version 450
// One triangle over the whole viewport: texture coordinate (0, 0) at the top-left corner and
// (1, 1) at the bottom-right one.
layout(location = 0) out vec2 texcoord;

void main() {
    uint i = uint(gl_VertexIndex);
    float u = (i == 2u) ? 2.0 : 0.0;
    float v = (i == 1u) ? 2.0 : 0.0;
    texcoord = vec2(u, v);
    gl_Position = vec4(2.0 * u - 1.0, 2.0 * v - 1.0, 1.0, 1.0);
}
