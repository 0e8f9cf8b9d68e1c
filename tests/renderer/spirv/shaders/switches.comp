#version 450
// Switches on specialised modes, one of them with a fall-through default, beside a switch on data.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint mode = 0;
layout(constant_id = 1) const int shade = 2;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= 256u) {
        return;
    }
    uint v = i;
    switch (mode) {
    case 0u: v = i * 3u; break;
    case 1u: v = i ^ 0x55u; break;
    case 7u: v = i + 1000u; break;
    default: v = i >> 1; break;
    }
    switch (shade) {
    case -1: v += 1u; break;
    case 2: v *= 2u; break;
    case 5: v = ~v; break;
    }
    switch (i & 3u) {
    case 0u: v += 7u; break;
    case 2u: v -= 9u; break;
    default: break;
    }
    values[i] = v;
}
