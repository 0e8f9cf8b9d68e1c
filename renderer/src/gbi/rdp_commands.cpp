/*
 * The handlers here cut the two 32-bit words of a graphics command, w0 and w1, into bit fields and
 * pass them to state->rdp, mostly as raw fixed-point numbers. Texture rectangles come in two forms
 * that differ in where their texture steps are stored, and both end in texRect. Only the
 * display-list form moves the command pointer, because its data spans three commands. Raw
 * triangles are turned back into three vertices before drawing, and primitive depth and full sync
 * also use state outside the RDP.
 */
#include "gbi/commands.hpp"

#include "tessera/state/state.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tessera::Commands {

namespace {

// The first cast drops the upper half, so a whole word can be passed in: 0x0001FFFF gives -1.
int16_t signed16(uint32_t value) { return int16_t(uint16_t(value)); }

// Both step arguments are read through w1 alone, so callers must arrange them that way: the first
// holds the S and T start, the second the S and T change per pixel, each as a signed 16-bit half.
void texRect(State* state, const GBIInstruction* rect, const GBIInstruction& steps1, const GBIInstruction& steps2,
             bool flip) {
    state->rdp->texRect(int32_t(field(rect->w1, 12, 12)), int32_t(field(rect->w1, 0, 12)),
                        int32_t(field(rect->w0, 12, 12)), int32_t(field(rect->w0, 0, 12)),
                        uint8_t(field(rect->w1, 24, 3)), signed16(steps1.w1 >> 16), signed16(steps1.w1),
                        signed16(steps2.w1 >> 16), signed16(steps2.w1), flip);
}

// The display-list form reads the two commands after it, whatever they are, and steps over them.
void texRectInList(State* state, const GBIInstruction** command, bool flip) {
    const GBIInstruction* rect = *command;
    const GBIInstruction* first = rect + 1;
    const GBIInstruction* second = rect + 2;
    // The two words may lie past the end of emulated memory; then the rectangle is dropped.
    const uint8_t* base = state->rdram;
    // The command pointer moves on even when the rectangle is dropped, so its two data words are
    // not left to be taken for commands.
    const uint64_t offset = uint64_t(reinterpret_cast<const uint8_t*>(second) - base);
    *command = second;
    // Testing the end of the second command also covers the first, which lies right before it.
    if (offset + sizeof(GBIInstruction) > state->rdramSize) return;
    texRect(state, rect, *first, *second, flip);
}

// The command-list form carries them as its own second 64-bit word.
void texRectInCommand(State* state, const GBIInstruction** command, bool flip) {
    const GBIInstruction* rect = *command;
    // The first half of the second 64-bit word holds the texture start, so it is moved into the w1
    // that texRect reads; the other half is already in w1 of rect[1].
    const GBIInstruction words{0, rect[1].w0};
    texRect(state, rect, words, rect[1], flip);
}

} // namespace

// The width is stored less one: 319 means 320 pixels, and the largest 12-bit value gives 4096.
void colorImage(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setColorImage(uint8_t(field(c.w0, 21, 3)), uint8_t(field(c.w0, 19, 2)),
                              uint16_t(field(c.w0, 0, 12) + 1), c.w1);
}

void depthImage(State* state, const GBIInstruction** command) { state->rdp->setDepthImage((*command)->w1); }

void textureImage(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setTextureImage(uint8_t(field(c.w0, 21, 3)), uint8_t(field(c.w0, 19, 2)),
                                uint16_t(field(c.w0, 0, 12) + 1), c.w1);
}

void combine(State* state, const GBIInstruction** command) { state->rdp->setCombine((*command)->w0, (*command)->w1); }
void envColor(State* state, const GBIInstruction** command) { state->rdp->setEnvColor((*command)->w1); }
void blendColor(State* state, const GBIInstruction** command) { state->rdp->setBlendColor((*command)->w1); }
void fogColor(State* state, const GBIInstruction** command) { state->rdp->setFogColor((*command)->w1); }
void fillColor(State* state, const GBIInstruction** command) { state->rdp->setFillColor((*command)->w1); }

void primColor(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setPrimColor(uint8_t(field(c.w0, 0, 8)), uint8_t(field(c.w0, 8, 5)), c.w1);
}

// The lower right corner sits in w0 and the upper left in w1, the reverse of the scissor command,
// so w1 is read first.
void fillRect(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->fillRect(int32_t(field(c.w1, 12, 12)), int32_t(field(c.w1, 0, 12)), int32_t(field(c.w0, 12, 12)),
                         int32_t(field(c.w0, 0, 12)));
}

// The last six arguments go in pairs, T before S, for address mode, mask and shift. In w1 all of T
// lies in bits 10 to 19 and all of S in bits 0 to 9, so the offsets jump back and forth.
void setTile(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setTile(uint8_t(field(c.w1, 24, 3)), uint8_t(field(c.w0, 21, 3)), uint8_t(field(c.w0, 19, 2)),
                        uint16_t(field(c.w0, 9, 9)), uint16_t(field(c.w0, 0, 9)), uint8_t(field(c.w1, 20, 4)),
                        uint8_t(field(c.w1, 18, 2)), uint8_t(field(c.w1, 8, 2)), uint8_t(field(c.w1, 14, 4)),
                        uint8_t(field(c.w1, 4, 4)), uint8_t(field(c.w1, 10, 4)), uint8_t(field(c.w1, 0, 4)));
}

// The load and tile-size commands share one layout: tile, upper left in w0, lower right in w1.
using TileRectOperation = void (RDP::*)(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t);
template <TileRectOperation operation>
void tileRect(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    (state->rdp.get()->*operation)(uint8_t(field(c.w1, 24, 3)), uint16_t(field(c.w0, 12, 12)),
                                   uint16_t(field(c.w0, 0, 12)), uint16_t(field(c.w1, 12, 12)),
                                   uint16_t(field(c.w1, 0, 12)));
}

void loadTile(State* state, const GBIInstruction** command) { tileRect<&RDP::loadTile>(state, command); }
void loadBlock(State* state, const GBIInstruction** command) { tileRect<&RDP::loadBlock>(state, command); }
void setTileSize(State* state, const GBIInstruction** command) { tileRect<&RDP::setTileSize>(state, command); }
void loadTLUT(State* state, const GBIInstruction** command) { tileRect<&RDP::loadTLUT>(state, command); }

void otherMode(State* state, const GBIInstruction** command) {
    state->rdp->setOtherMode(field((*command)->w0, 0, 24), (*command)->w1);
}

// The switch is on unless the text is exactly 0: an unset variable turns it on, and so does 00 or
// false.
bool playerShadowsFromSetting(const char* value) { return value == nullptr || std::strcmp(value, "0") != 0; }

void primDepth(State* state, const GBIInstruction** command) {
    uint16_t z = uint16_t(field((*command)->w1, 16, 16));
    const uint16_t dz = uint16_t(field((*command)->w1, 0, 16));
    // The shell sets the switch before each run of the runtime, so it is read once per state.
    if (!state->playerShadows) state->playerShadows = playerShadowsFromSetting(std::getenv("VLM_PLAYER_SHADOWS"));
    constexpr uint32_t ShadowMask = 0xC14, ShadowMode = 0x814, DepthUpdate = 0x20;
    // The mode comes from the RSP's stack, and every condition must hold. A low word of 0x834
    // masked with 0xC14 gives 0x814 and has 0x20 set, so it matches; 0xC34 gives 0xC14 and keeps
    // the command's depth.
    const uint32_t low = state->rsp->otherModeStack.current().L;
    // The game draws its player shadows at the far plane in translucent primitive-depth mode; at
    // depth 0 they stay visible above the pitch.
    if (*state->playerShadows && z == 0x7FFF && dz == 0x7FFF && (low & ShadowMask) == ShadowMode && (low & DepthUpdate))
        z = 0;
    state->rdp->setPrimDepth(z, dz);
}

void scissor(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setScissor(uint8_t(field(c.w1, 24, 2)), int32_t(field(c.w0, 12, 12)), int32_t(field(c.w0, 0, 12)),
                           int32_t(field(c.w1, 12, 12)), int32_t(field(c.w1, 0, 12)));
}

// The third coefficient straddles both words, with its upper four bits at the end of w0 and its
// lower five at the top of w1: 10 and 3 make 10 * 32 + 3 = 323.
void convert(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setConvert(int32_t(field(c.w0, 13, 9)), int32_t(field(c.w0, 4, 9)),
                           int32_t(field(c.w0, 0, 4) << 5 | field(c.w1, 27, 5)), int32_t(field(c.w1, 18, 9)),
                           int32_t(field(c.w1, 9, 9)), int32_t(field(c.w1, 0, 9)));
}

void keyR(State* state, const GBIInstruction** command) {
    const uint32_t w1 = (*command)->w1;
    state->rdp->setKeyR(field(w1, 8, 8), field(w1, 0, 8), field(w1, 16, 12));
}

void keyGB(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    state->rdp->setKeyGB(field(c.w1, 24, 8), field(c.w1, 16, 8), field(c.w0, 12, 12), field(c.w1, 8, 8),
                         field(c.w1, 0, 8));
}

void ignored(State*, const GBIInstruction**) {}

// The interrupt tells the game that the RDP is done, so it must follow the sync.
void fullSync(State* state, const GBIInstruction**) {
    state->fullSync();
    state->signalDPInterrupt();
}

void texRectDisplayList(State* state, const GBIInstruction** command) { texRectInList(state, command, false); }
void texRectFlipDisplayList(State* state, const GBIInstruction** command) { texRectInList(state, command, true); }
void texRectCommandList(State* state, const GBIInstruction** command) { texRectInCommand(state, command, false); }
void texRectFlipCommandList(State* state, const GBIInstruction** command) { texRectInCommand(state, command, true); }

// Rebuilds three vertices from edge and gradient coefficients. The major edge runs from the top
// vertex at yh to the bottom one at yl; the middle vertex, at ym, is where the lower minor edge
// starts, at xl. Attributes are then evaluated at these points from a start value and its steps.
void rdpTriangle(State* state, const GBIInstruction** command) {
    const GBIInstruction* words = *command;
    // The command's 32-bit halves, high half of each 64-bit word first.
    auto half = [&](uint32_t i) { return i & 1 ? words[i / 2].w1 : words[i / 2].w0; };
    const uint32_t w0 = half(0);
    const bool shade = w0 & (1u << 26), texture = w0 & (1u << 25), depth = w0 & (1u << 24);
    const float yl = float(signed16(w0)) / 4.0f;
    const float ym = float(signed16(half(1) >> 16)) / 4.0f;
    const float yh = float(signed16(half(1))) / 4.0f;
    const float xl = float(int32_t(half(2))) / 65536.0f;
    const float xh = float(int32_t(half(4))) / 65536.0f;
    const float dxhdy = float(int32_t(half(5))) / 65536.0f;
    // The major edge and the attributes start on the whole scanline at or above yh. A raw yh of 41
    // is 10.25, so y0 is 10 and the top vertex lies a quarter scanline along the edge.
    const float y0 = std::floor(yh);
    auto majorX = [&](float y) { return xh + dxhdy * (y - y0); };
    const float xs[3] = {majorX(yh), majorX(yl), xl};
    const float ys[3] = {yh, yl, ym};
    const float dys[3] = {yh - y0, yl - y0, ym - y0};
    // The first two vertices lie on the major edge, so only the middle one needs a step in x.
    const float dxs[3] = {0.0f, 0.0f, xl - majorX(ym)};

    // One block of eight words holding four 16.16 attributes: start, x step and scanline step.
    struct Attribute {
        float start, dx, de;
    };
    // The integer and fraction of a value lie two words apart. For attribute 2 of the block at
    // word 4, the start takes its integer from the upper 16 bits of half 9 and its fraction from
    // those of half 13.
    auto block = [&](uint32_t firstWord, uint32_t index) {
        auto value = [&](uint32_t integerWord, uint32_t fractionWord) {
            const uint32_t halfIndex = 2 * (firstWord + integerWord) + index / 2;
            const uint32_t shift = (index & 1) ? 0 : 16;
            const uint32_t integer = (half(halfIndex) >> shift) & 0xFFFF;
            const uint32_t fraction = (half(2 * (firstWord + fractionWord) + index / 2) >> shift) & 0xFFFF;
            return float(int32_t(integer << 16 | fraction)) / 65536.0f;
        };
        return Attribute{value(0, 2), value(1, 3), value(4, 6)};
    };
    auto at = [&](const Attribute& a, int v) { return a.start + a.de * dys[v] + a.dx * dxs[v]; };

    float4 positions[3];
    float2 texcoords[3] = {};
    float4 colors[3] = {};
    for (int v = 0; v < 3; v++) positions[v] = {xs[v], ys[v], 0.0f, 1.0f};
    // Counts 64-bit words and moves only past blocks that are present, so depth starts at word 4,
    // 12 or 20.
    uint32_t word = 4;
    if (shade) {
        const Attribute rgba[4] = {block(word, 0), block(word, 1), block(word, 2), block(word, 3)};
        for (int v = 0; v < 3; v++)
            colors[v] = {at(rgba[0], v) / 255.0f, at(rgba[1], v) / 255.0f, at(rgba[2], v) / 255.0f,
                         at(rgba[3], v) / 255.0f};
        word += 8;
    }
    if (texture) {
        const Attribute s = block(word, 0), t = block(word, 1), w = block(word, 2);
        const bool perspective = state->rdp->otherMode.H & 0x80000;
        for (int v = 0; v < 3; v++) {
            const float sv = at(s, v), tv = at(t, v), wv = at(w, v);
            // With perspective, S and T are divided by the interpolated w; without it, a fixed
            // 16384 takes the place of w and the position keeps w at 1.
            if (perspective) {
                positions[v].w = 65536000.0f / wv;
                texcoords[v] = {sv / wv * 1024.0f, tv / wv * 1024.0f};
            } else {
                texcoords[v] = {sv * 1024.0f / 16384.0f, tv * 1024.0f / 16384.0f};
            }
        }
        word += 8;
    }
    if (depth) {
        // Maps the signed 32-bit depth to a fraction: 0x40000000 becomes 0.5.
        const float scale = 0x1p-31f;
        const float z = float(int32_t(half(2 * word))) * scale, dzdx = float(int32_t(half(2 * word + 1))) * scale;
        const float dzde = float(int32_t(half(2 * word + 2))) * scale;
        for (int v = 0; v < 3; v++) positions[v].z = z + dzde * dys[v] + dzdx * dxs[v];
    }
    state->rdp->drawRawTriangles(1, positions, texcoords, colors, uint8_t(field(w0, 16, 3)), uint8_t(field(w0, 19, 3)));
}

} // namespace Tessera::Commands
