// A tile's texel read from a TMEM image as the RDP reads it: 64-bit words, odd rows with the 32-bit
// halves of every word swapped, 32-bit RGBA split between the two halves of TMEM and palettes in
// the upper half, one entry per 8 bytes. The includer defines uint tmemByte(uint image, uint
// position), the TMEM byte at a position below 4096 of the image it names. The renderer tools'
// decoder follows the same rules on the CPU.

// Odd rows read (address + p) XOR 4: the swapped word of the same 64-bit pair, for any stride.
uint tmemTexelByte(uint image, uint address, uint p, uint swizzle, uint mask, uint upperHalf) {
    return tmemByte(image, ((((address + p) ^ swizzle) & mask) | upperHalf) & 4095u);
}

float tmemUnorm(uint v) {
    return float(v) / 255.0;
}

vec4 tmemGrey(uint i, uint a) {
    return clamp(vec4(tmemUnorm(i), tmemUnorm(i), tmemUnorm(i), tmemUnorm(a)), 0.0, 1.0);
}

uint tmemWiden5(uint c) {
    return (c << 3) | (c >> 2);
}

vec4 tmemRGBA16(uint v) {
    return vec4(tmemUnorm(tmemWiden5((v >> 11) & 31u)), tmemUnorm(tmemWiden5((v >> 6) & 31u)),
                tmemUnorm(tmemWiden5((v >> 1) & 31u)), float(v & 1u));
}

// Texel (x, y) of a tile of format fmt and texel size siz whose rows start at byte `address` and
// lie `stride` bytes apart; tlut is the other modes' look-up-table field (0, 0x8000 or 0xC000).
vec4 tmemTexel(uint image, uint x, uint y, uint fmt, uint siz, uint address, uint stride, uint tlut, uint palette) {
    const vec4 opaqueBlack = vec4(0.0, 0.0, 0.0, 1.0);
    bool rgba32 = fmt == 0u && siz == 3u;
    bool hasTLUT = tlut > 0u;
    uint size = (rgba32 ? 2u : siz) & 31u;
    uint mask = (rgba32 || hasTLUT) ? 2047u : 4095u;
    uint swizzle = (y & 1u) * 4u;
    uint b = y * stride + ((x << size) >> 1);
    uint t0 = tmemTexelByte(image, address, b, swizzle, mask, 0u);
    uint t1 = tmemTexelByte(image, address, b + 1u, swizzle, mask, 0u);
    uint n = ((x & 1u) != 0u) ? (t0 & 15u) : (t0 >> 4);
    if (hasTLUT) {
        // Palette numbers above 15 wrap inside TMEM.
        uint entry = ((siz == 0u) ? (2048u + palette * 128u + n * 8u) : (2048u + t0 * 8u)) & 0xFF8u;
        uint v = (tmemByte(image, entry) << 8) | tmemByte(image, entry + 1u);
        if (tlut == 0x8000u) {
            return tmemRGBA16(v);
        } else if (tlut == 0xC000u) {
            return tmemGrey(v >> 8, v & 255u);
        }
        return opaqueBlack;
    }
    uint b2 = rgba32 ? b : b + 2u;
    uint h2 = rgba32 ? 2048u : 0u;
    uint t2 = tmemTexelByte(image, address, b2, swizzle, mask, h2);
    uint t3 = tmemTexelByte(image, address, b2 + 1u, swizzle, mask, h2);
    if (siz == 0u) {
        if (fmt == 2u) {
            uint c = (palette << 4) | n;
            return tmemGrey(c, c);
        } else if (fmt == 3u) {
            uint i = n & 14u;
            return tmemGrey((i << 4) | (i << 1) | (i >> 2), (n & 1u) * 255u);
        } else if (fmt == 0u || fmt == 4u) {
            return tmemGrey((n << 4) | n, (n << 4) | n);
        }
    } else if (siz == 1u) {
        if (fmt == 3u) {
            uint i = t0 >> 4, a = t0 & 15u;
            return tmemGrey((i << 4) | i, (a << 4) | a);
        } else if (fmt == 0u || fmt == 2u || fmt == 4u) {
            return tmemGrey(t0, t0);
        }
    } else if (siz == 2u) {
        if (fmt == 0u) {
            return tmemRGBA16((t0 << 8) | t1);
        } else if (fmt == 3u) {
            return tmemGrey(t0, t1);
        } else if (fmt == 2u || fmt == 4u) {
            return vec4(tmemUnorm(t0), tmemUnorm(t1), tmemUnorm(t0), tmemUnorm(t1));
        }
    } else if (siz == 3u) {
        if (fmt == 0u) {
            return vec4(tmemUnorm(t0), tmemUnorm(t1), tmemUnorm(t2), tmemUnorm(t3));
        } else if (fmt == 2u || fmt == 3u || fmt == 4u) {
            return ((x & 1u) != 0u) ? vec4(tmemUnorm(t0), tmemUnorm(t1), tmemUnorm(t0), tmemUnorm(t1))
                                    : vec4(tmemUnorm(t2), tmemUnorm(t3), tmemUnorm(t2), tmemUnorm(t3));
        }
    }
    return opaqueBlack;
}
