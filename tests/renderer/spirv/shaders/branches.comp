#version 450
// Nested conditions on specialised values, folded arithmetic and a division in the condition.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint flagsConstant = 5;
layout(constant_id = 1) const int biasConstant = -3;
layout(constant_id = 2) const uint divisorConstant = 4;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= 256u) {
        return;
    }
    // Copies keep the expressions in the function body rather than in constant operations.
    uint flags = flagsConstant;
    int bias = biasConstant;
    uint divisor = divisorConstant;
    uint v = i;
    if ((flags & 1u) != 0u) {
        if ((flags >> 2) == 1u) {
            v = v * 5u + uint(bias);
        } else if (bias < 0) {
            v = v + 11u;
        } else {
            v = v - 1u;
        }
    } else {
        if ((flags / divisor) > 2u && (i & 1u) == 0u) {
            v = v << 3;
        }
        if (bias * 2 >= 6 || (i % 3u) == 1u) {
            v = v ^ 0xF0u;
        }
    }
    if (int(flags) + bias != 0 && (flags ^ 6u) <= 3u) {
        v += 100u;
    }
    values[i] = v;
}
