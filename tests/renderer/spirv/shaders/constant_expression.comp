#version 450
// A global expression of specialisation constants becomes a constant operation in the module.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint base = 3;
const uint scaled = base * 4u + 1u;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i < 256u) {
        values[i] = i * scaled;
    }
}
