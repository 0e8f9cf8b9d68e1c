#version 450
layout(location = 0) out vec4 color;
layout(push_constant) uniform Fill { vec4 color; } fill;

void main() {
    color = fill.color;
}
