#version 450
// A loop whose counter is a phi fed back from its own body.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint count = 4;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= 256u) {
        return;
    }
    uint sum = 0u;
    for (uint k = 0u; k < count; ++k) {
        sum += i + k;
    }
    values[i] = sum;
}
