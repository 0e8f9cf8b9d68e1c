// Push constants of the passes between RDRAM images and render targets, and the byte order of
// their elements: uploads hold the console's bytes, so a 16- or 32-bit element read as a host
// word has its bytes the other way round.
layout(push_constant) uniform FbCommonCB {
    uvec2 offset;
    uvec2 resolution;
    uint fmt;
    uint siz;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint usesHDR;
};

uint consoleOrder(uint v) {
    if (siz == 2u) {
        return ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu);
    }
    if (siz == 3u) {
        return (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
    }
    return v;
}
