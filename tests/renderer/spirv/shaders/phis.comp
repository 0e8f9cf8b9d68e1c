#version 450
// Values chosen per branch meet in phis, some constant per specialisation and some not.
layout(local_size_x = 64) in;
layout(constant_id = 0) const uint selectConstant = 1;
layout(constant_id = 1) const uint amountConstant = 9;
layout(set = 0, binding = 0) buffer Values { uint values[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= 256u) {
        return;
    }
    uint select = selectConstant;
    uint amount = amountConstant;
    uint k;
    if (select == 0u) {
        k = amount;
    } else if (select == 1u) {
        k = amount * 2u;
    } else {
        k = i;
    }
    uint m = (select > 1u) ? amount + 1u : i + 2u;
    uint n = 0u;
    if (k > 10u) {
        n = k - 10u;
    }
    values[i] = k * 1000u + m * 10u + n;
}
