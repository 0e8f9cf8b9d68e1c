// The 2D microcodes' commands, translated into the RDP operations the microcode itself issues:
// texture image, tiles, tile loads and texture rectangles.
#include "gbi/commands.hpp"

#include "tessera/state/state.hpp"

#include <algorithm>
#include <cstring>

namespace Tessera::Commands {

namespace {

constexpr uint32_t BackgroundRecordBytes = 36;
constexpr uint32_t ObjectRecordBytes = 24;
constexpr uint8_t LoadTile = 7, DrawTile = 0;

// Records keep 32-bit words in host order: console byte n of a record sits at n XOR 3.
uint8_t byteAt(const uint8_t* record, uint32_t n) { return record[n ^ 3]; }
uint16_t halfAt(const uint8_t* record, uint32_t n) { return uint16_t(byteAt(record, n) << 8 | byteAt(record, n + 1)); }
uint32_t wordAt(const uint8_t* record, uint32_t n) { return uint32_t(halfAt(record, n)) << 16 | halfAt(record, n + 2); }

struct Background {
    uint16_t srcX, srcWidth;
    int16_t dstX;
    uint16_t dstWidth, srcY, srcHeight;
    int16_t dstY;
    uint16_t dstHeight;
    uint32_t imageAddress;
    uint16_t loadMethod;
    uint8_t format, texelSize;
    // The copy background reads the last two as its TMEM width and lines per load.
    uint16_t palette, flip, scaleX, scaleY;
    int32_t srcYOrigin;
};

bool readBackground(State* state, uint32_t segmented, Background& b) {
    const uint8_t* r = state->rdramPointer(state->rsp->fromSegmented(segmented), BackgroundRecordBytes);
    if (!r) return false;
    b = {halfAt(r, 0),  halfAt(r, 2),  int16_t(halfAt(r, 4)), halfAt(r, 6),  halfAt(r, 8),
         halfAt(r, 10), int16_t(halfAt(r, 12)), halfAt(r, 14), wordAt(r, 16), halfAt(r, 20),
         byteAt(r, 22), byteAt(r, 23), halfAt(r, 24), halfAt(r, 26), halfAt(r, 28),
         halfAt(r, 30), int32_t(wordAt(r, 32))};
    return true;
}

void backgroundTile(RDP& rdp, uint8_t tile, const Background& b, uint16_t line) {
    rdp.setTile(tile, b.format, b.texelSize, line, 0, uint8_t(b.palette), 0, 0, 0, 0, 0, 0);
}

// The fast path hands the whole image to the texture cache as one tile when the cache already
// holds it or a framebuffer stands for it. Either way the draw-call group is open afterwards;
// true when the image was drawn.
bool drawWholeImage(State* state, const Background& b, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt,
                    const std::array<int32_t, 4>& rect, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
    const EnhancementConfiguration* options = state->setupRecord.enhancementConfig;
    if (!options || !options->framebufferFastPath) return false;
    RDP& rdp = *state->rdp;
    uint64_t hash = 0;
    const TileImageKey key{b.texelSize, b.format, b.loadMethod, b.palette};
    const bool cached = rdp.hashTileImage(LoadTile, uls, ult, lrs, lrt, key, hash);
    const bool framebuffer = !cached && rdp.checkFramebufferTile(LoadTile, uls, ult, lrs, lrt);
    state->beginDrawCallGroup(reinterpret_cast<const void*>(uintptr_t(hash)));
    if (!cached && !framebuffer) return false;
    rdp.setTileTextureHash(DrawTile, hash);
    rdp.setTileSize(DrawTile, uls, ult, lrs, lrt);
    rdp.loadTile(LoadTile, uls, ult, lrs, lrt);
    rdp.texRect(rect[0], rect[1], rect[2], rect[3], DrawTile, s, t, dsdx, dtdy, false);
    rdp.clearTileTextureHash(DrawTile);
    state->endDrawCallGroup();
    return true;
}

void refuse(State* state, const char* text) { state->addWarning(text); }

} // namespace

void objectRenderMode(State* state, const GBIInstruction** command) {
    state->rsp->setExtendedDrawWord((*command)->w1);
}

void moveWordS2DEX(State* state, const GBIInstruction** command) {
    if (field((*command)->w0, 0, 8) != 8) moveWordF3D(state, command);
}

void moveWordS2DEX2(State* state, const GBIInstruction** command) {
    if (field((*command)->w0, 16, 8) != 8) moveWordF3DEX2(state, command);
}

namespace {

// The 2D texture rectangle runs only when the half-word command that carries its coordinates follows.
void texRectIfFollowedBy(State* state, const GBIInstruction** command, uint32_t opcode) {
    const GBIInstruction* next = *command + 1;
    const uint64_t end = uint64_t(reinterpret_cast<const uint8_t*>(next + 1) - state->rdram);
    if (end > state->rdramSize || next->w0 >> 24 != opcode) return;
    texRectDisplayList(state, command);
}

} // namespace

void texRectS2DEX(State* state, const GBIInstruction** command) { texRectIfFollowedBy(state, command, 0xB4); }
void texRectS2DEX2(State* state, const GBIInstruction** command) { texRectIfFollowedBy(state, command, 0xE1); }

void objectLoad(State* state, const GBIInstruction** command) {
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    const uint32_t bytes = ((field((*command)->w0, 0, 8) + 1) & 0xFF) & ~7u;
    if (bytes) {
        const uint8_t* source = state->rdramPointer(rsp.fromSegmented((*command)->w1), bytes);
        if (!source) return;
        std::memcpy(rsp.objectBuffer.data(), source, bytes);
    }
    const uint8_t* r = rsp.objectBuffer.data();
    const uint32_t kind = wordAt(r, 0), imageAddress = wordAt(r, 4);
    const uint16_t tmemAddress = halfAt(r, 8), loadSize = halfAt(r, 10), lineWidth = halfAt(r, 12),
                   statusId = halfAt(r, 14);
    const uint32_t statusFlag = wordAt(r, 16), statusMask = wordAt(r, 20);
    static_assert(ObjectRecordBytes == 24);
    // Only four status words exist; a slot past them has no status to test or keep.
    const uint32_t slot = statusId / 4u;
    if (slot < rsp.objectStatus.size()) {
        uint32_t& status = rsp.objectStatus[slot];
        if ((status & statusMask) == statusFlag) return;
        status = (statusFlag & statusMask) | (status & ~statusMask);
    }
    rdp.setTextureImage(0, 2, uint16_t(loadSize + 1), rsp.fromSegmented(imageAddress));
    const uint32_t keep = uint32_t(int32_t(int8_t(uint8_t(kind >> 16))));
    const uint32_t d = ((kind >> 8) & 0xFF) << 16 | (((loadSize + 1u) & keep) << 7) | tmemAddress;
    rdp.setTile(LoadTile, uint8_t(field(d, 21, 3)), uint8_t(field(d, 19, 2)), uint16_t(field(d, 9, 9)),
                uint16_t(field(d, 0, 9)), 0, 0, 0, 0, 0, 0, 0);
    const uint16_t last = uint16_t(((loadSize << 2) & 0xFFC) | (lineWidth >> 12));
    switch (kind & 0x3F) {
    case 0x30: rdp.loadTLUT(LoadTile, 0, 0, last, 0); break;
    case 0x33: rdp.loadBlock(LoadTile, 0, 0, last, lineWidth & 0xFFF); break;
    case 0x34: rdp.loadTile(LoadTile, 0, 0, last, lineWidth & 0xFFF); break;
    default: break;
    }
}

void backgroundCopy(State* state, const GBIInstruction** command) {
    Background b;
    if (!readBackground(state, (*command)->w1, b)) return;
    RDP& rdp = *state->rdp;
    state->rsp->setTextureImage(b.format, b.texelSize, uint16_t(b.srcWidth >> 2), b.imageAddress);
    const uint16_t line = uint16_t(b.texelSize == 3 ? b.srcWidth >> 4 : b.srcWidth >> (b.texelSize + 2));
    backgroundTile(rdp, LoadTile, b, line);
    backgroundTile(rdp, DrawTile, b, line);
    const uint16_t lrs = uint16_t(b.srcWidth - 4);
    const int32_t right = b.dstX + b.dstWidth - 4;
    if (drawWholeImage(state, b, 0, 0, lrs, uint16_t(b.srcHeight - 4),
                       {b.dstX, b.dstY, right, b.dstY + b.dstHeight - 4}, 0, 0, 4096, 1024))
        return;
    // Lines per load, halved for colour-indexed images whose palette takes TMEM's upper half.
    const int32_t lines = b.format == 2 ? b.scaleY >> 1 : b.scaleY;
    if (lines == 0) {
        refuse(state, "Copy background with no lines per load was not drawn.");
    } else {
        rdp.setTileSize(DrawTile, 0, 0, lrs, uint16_t(lines - 4));
        const int32_t strips = b.srcHeight >= lines ? std::max<int32_t>(b.srcHeight / lines, 1) : 0;
        for (int32_t i = 0; i < strips; i++) {
            const int32_t top = lines * i;
            rdp.loadTile(LoadTile, 0, uint16_t(top), lrs, uint16_t(top + lines - 4));
            rdp.texRect(b.dstX, b.dstY + top, right, b.dstY + top + lines - 4, DrawTile, 0, 0, 4096, 1024, false);
        }
    }
    state->endDrawCallGroup();
}

} // namespace Tessera::Commands
