// The console's 16-bit depth word: a 3-bit exponent, an 11-bit mantissa and two delta bits; read
// as a 5-5-5-1 colour pixel it is red 15-11, green 10-6, blue 5-1 and alpha bit 0.

uint depthWordFromDepth(float depth) {
    uint z = uint(roundEven(depth * 262143.0));
    uint e = 0u;
    while (e < 7u && ((z >> (17u - e)) & 1u) != 0u) {
        ++e;
    }
    uint m = (z >> (6u - min(e, 6u))) & 0x7FFu;
    return (e << 13) | (m << 2);
}

float depthFromDepthWord(uint v) {
    uint e = (v & 0xE000u) >> 13;
    uint m = (v & 0x1FFCu) >> 2;
    uint z = (m << (6u - min(6u, e))) + (262144u - (262144u >> e));
    return float(z) * 3.814711817540228e-06;
}

float widen5(uint f) {
    return float((f << 3) | (f >> 2)) / 255.0;
}

vec4 colorFromWord(uint v) {
    return vec4(widen5((v >> 11) & 31u), widen5((v >> 6) & 31u), widen5((v >> 1) & 31u), float(v & 1u));
}

// The 5-5-5-1 word of a colour; the coverage bit comes from the alpha as the target stores it.
uint wordFromColor(vec4 c, bool wideAlpha) {
    uvec3 rgb = uvec3(roundEven(clamp(c.rgb * 255.0, 0.0, 255.0)));
    uint a = uint(roundEven(c.a * (wideAlpha ? 65535.0 : 255.0)));
    uint a1 = ((a % 8u) & 4u) != 0u ? 1u : 0u;
    return ((rgb.r >> 3) << 11) | ((rgb.g >> 3) << 6) | ((rgb.b >> 3) << 1) | a1;
}
