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
// Texels are loaded through tile 7 and rectangles sample through tile 0.
constexpr uint8_t LoadTile = 7, DrawTile = 0;

// Records keep 32-bit words in host order: console byte n of a record sits at n XOR 3.
uint8_t byteAt(const uint8_t* record, uint32_t n) { return record[n ^ 3]; }
// The XOR works on the offset, so a record must start on a word boundary. For a first word of
// 0x11223344, halfAt(r, 2) reads host bytes 1 and 0 and gives 0x3344.
uint16_t halfAt(const uint8_t* record, uint32_t n) { return uint16_t(byteAt(record, n) << 8 | byteAt(record, n + 1)); }
uint32_t wordAt(const uint8_t* record, uint32_t n) { return uint32_t(halfAt(record, n)) << 16 | halfAt(record, n + 2); }

// Members follow the record's order because readBackground fills them by position. Widths, heights
// and dst positions count quarter units, so a srcWidth of 1280 is 320 texels. The scaled path
// takes srcX, srcY and srcYOrigin in 1/32 texel, and a scale of 1024 as one texel per pixel.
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

// On false, b is left unset and the caller must not read it.
bool readBackground(State* state, uint32_t segmented, Background& b) {
    const uint8_t* r = state->rdramPointer(state->rsp->fromSegmented(segmented), BackgroundRecordBytes);
    if (!r) return false;
    b = {halfAt(r, 0),  halfAt(r, 2),  int16_t(halfAt(r, 4)), halfAt(r, 6),  halfAt(r, 8),
         halfAt(r, 10), int16_t(halfAt(r, 12)), halfAt(r, 14), wordAt(r, 16), halfAt(r, 20),
         // The microcode puts these bytes into the RDP's 3-bit format and 2-bit size fields;
         // anything above those widths never reaches the hardware.
         uint8_t(byteAt(r, 22) & 7), uint8_t(byteAt(r, 23) & 3), halfAt(r, 24), halfAt(r, 26), halfAt(r, 28),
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
    // The hash, the framebuffer check and the load below all go through tile 7, so callers set
    // that tile and the texture image first.
    const bool cached = rdp.hashTileImage(LoadTile, uls, ult, lrs, lrt, key, hash);
    const bool framebuffer = !cached && rdp.checkFramebufferTile(LoadTile, uls, ult, lrs, lrt);
    state->beginDrawCallGroup(reinterpret_cast<const void*>(uintptr_t(hash)));
    if (!cached && !framebuffer) return false;
    // The hash stays bound to tile 0 for this one rectangle; clearing it afterwards keeps later
    // draws from picking up this image.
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

// Selector 8 is ignored here and all others go to the F3D handler. The selector is the low byte of
// w0; in the S2DEX2 form below it is bits 16 to 23.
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
    // The bounds test has to come first, since next may lie past the end of emulated memory.
    if (end > state->rdramSize || next->w0 >> 24 != opcode) return;
    texRectDisplayList(state, command);
}

} // namespace

void texRectS2DEX(State* state, const GBIInstruction** command) { texRectIfFollowedBy(state, command, 0xB4); }
void texRectS2DEX2(State* state, const GBIInstruction** command) { texRectIfFollowedBy(state, command, 0xE1); }

void objectLoad(State* state, const GBIInstruction** command) {
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    // The count is rounded down to 8 bytes: a low byte of 23 gives 24, while 255 wraps to 0 and
    // reuses the record already in objectBuffer. The largest result is 248, which the buffer must
    // be able to hold.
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
        // The load is skipped when the masked status already equals the flag. With a full mask and
        // flag 5, the first load stores 5 and a repeat returns here. A flag with bits outside the
        // mask can never match, so such a record loads each time.
        if ((status & statusMask) == statusFlag) return;
        status = (statusFlag & statusMask) | (status & ~statusMask);
    }
    rdp.setTextureImage(0, 2, uint16_t(loadSize + 1), rsp.fromSegmented(imageAddress));
    // Sign extension turns the byte into a 32-bit mask: 0xFC becomes 0xFFFFFFFC, and 0 clears the
    // line length below.
    const uint32_t keep = uint32_t(int32_t(int8_t(uint8_t(kind >> 16))));
    // Packs a tile descriptor: format at bit 21, size at 19, line at 9 and TMEM address at 0. A
    // loadSize of 15 under mask 0xFFFFFFFC gives 16 << 7 = 2048, which is a line of 4 words, the
    // length of 16 texels of 16 bits.
    const uint32_t d = ((kind >> 8) & 0xFF) << 16 | (((loadSize + 1u) & keep) << 7) | tmemAddress;
    rdp.setTile(LoadTile, uint8_t(field(d, 21, 3)), uint8_t(field(d, 19, 2)), uint16_t(field(d, 9, 9)),
                uint16_t(field(d, 0, 9)), 0, 0, 0, 0, 0, 0, 0);
    // lineWidth is split: its top four bits join the last S coordinate and its low twelve go to
    // the load as they are. A loadSize of 15 with lineWidth 0x107C gives 60 | 1 = 61 and 0x07C.
    const uint16_t last = uint16_t(((loadSize << 2) & 0xFFC) | (lineWidth >> 12));
    // The low six bits name the RDP load to issue. With any other value the tile and texture image
    // are set but nothing is loaded.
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
    // The edge is inclusive and in quarter texels: 1280 gives 1276, which is texel 319.
    const uint16_t lrs = uint16_t(b.srcWidth - 4);
    const int32_t right = b.dstX + b.dstWidth - 4;
    // The S step of 4096 is four texels, as the RDP's copy mode handles four pixels at a time;
    // this mode also includes the right and bottom edges, hence the 4 taken off each.
    if (drawWholeImage(state, b, 0, 0, lrs, uint16_t(b.srcHeight - 4),
                       {b.dstX, b.dstY, right, b.dstY + b.dstHeight - 4}, 0, 0, 4096, 1024))
        return;
    // Lines per load, halved for colour-indexed images whose palette takes TMEM's upper half.
    const int32_t lines = b.format == 2 ? b.scaleY >> 1 : b.scaleY;
    // Zero lines would divide by zero in the strip count.
    if (lines == 0) {
        refuse(state, "Copy background with no lines per load was not drawn.");
    } else {
        rdp.setTileSize(DrawTile, 0, 0, lrs, uint16_t(lines - 4));
        const int32_t strips = b.srcHeight >= lines ? std::max<int32_t>(b.srcHeight / lines, 1) : 0;
        // Each strip replaces the last one in TMEM, so every rectangle samples from 0, 0. With 24
        // quarter lines per load, strip 1 loads 24 to 44 and draws 24 quarter pixels below dstY.
        for (int32_t i = 0; i < strips; i++) {
            const int32_t top = lines * i;
            rdp.loadTile(LoadTile, 0, uint16_t(top), lrs, uint16_t(top + lines - 4));
            rdp.texRect(b.dstX, b.dstY + top, right, b.dstY + top + lines - 4, DrawTile, 0, 0, 4096, 1024, false);
        }
    }
    state->endDrawCallGroup();
}

namespace {

// C++ division rounds toward zero, but positions above the image's origin are negative and must
// round down: -7 / 2 gives -4 here, not -3.
int64_t floorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Loads of the scaled background's bands: image lines from `address`, with `linesLeft` lines
// before the image's bottom wraps to its top.
struct BandLoader {
    RDP& rdp;
    // base is the image's first byte; start is the word of the top line where the visible columns
    // begin, and address is that same column on the current line.
    uint32_t base, start, lineBytes;
    int64_t imageLines;  // srcHeight / 4
    uint16_t line;       // TMEM line of tile 7, 64-bit words
    uint8_t size;        // tile 7's texel size
    // Extra lines loaded for filtering, 0 or 1. They are loaded with a band but not counted as
    // consumed, so the next band loads them again.
    int64_t adj;
    bool crossesRight;
    uint32_t sxBytes;
    uint32_t address;
    int64_t linesLeft;

    // For 6 lines this is 23, a quarter line short of the seventh.
    uint16_t lowerT(int64_t lines) const { return size == 3 ? 0 : uint16_t(lines * 4 - 1); }
    uint32_t lineBefore(uint32_t a) const { return ((a - lineBytes) & 0xFFFFFF) | (base & 0xFF000000); }
    // The image pointer already names the first texel wanted, so each load starts at 0, 0. The
    // tile and image must be set before loadTile uses them.
    void load(uint32_t tmem, uint32_t image, uint16_t lrs, uint16_t lrt) {
        rdp.setTile(LoadTile, 0, size, line, uint16_t(tmem), 0, 0, 0, 0, 0, 0, 0);
        rdp.setTextureImage(0, size, uint16_t(lineBytes / 2), image);
        rdp.loadTile(LoadTile, 0, 0, lrs, lrt);
    }
    // Passes m lines without loading them. With 3 lines left and m = 5, address becomes two lines
    // below start, and linesLeft becomes imageLines - 2.
    void skip(int64_t m) {
        linesLeft -= m;
        if (linesLeft <= 0) {
            address = uint32_t(start - int64_t(lineBytes) * linesLeft);
            linesLeft += imageLines;
        } else {
            address += uint32_t(int64_t(lineBytes) * m);
        }
    }
    void band(int64_t m) {
        // Reading past the right edge runs on into the next line in memory. The image's last line
        // has no such successor, so when the band crosses that edge one line is held back and
        // pieced together separately.
        const int64_t e = crossesRight ? 1 : 0, need = m + adj;
        // The final word of the line starts here: a 16-bit load has four texels per word, or 16
        // quarter texels.
        const uint16_t rightS = uint16_t((int64_t(line) - 1) * 16);
        if (linesLeft - e >= need) {
            load(0, address, rightS, lowerT(need));
            address += uint32_t(int64_t(lineBytes) * m);
            linesLeft -= m;
            return;
        }
        // The band wraps at the image's bottom; an odd count of lines left starts a line early.
        const int64_t odd = linesLeft & 1;
        const uint32_t wrapStart = odd ? lineBefore(start) : start;
        if (need > linesLeft) load(uint32_t(line * (linesLeft - odd)), wrapStart, rightS, lowerT(need + odd - linesLeft));
        if (e) {
            // b is the number of words from the first visible column to the right edge. With
            // lineBytes 640 and sxBytes 560 it is 10: the last line's 10 words go to c and the
            // rest, from the image's top left, follow at b + c. f adds a filler line in front when
            // the last line would otherwise start on an odd TMEM line.
            const int64_t b = (int64_t(lineBytes) - sxBytes) >> 3, f = odd ^ 1, c = line * (linesLeft - 1 - f);
            const uint16_t t = lowerT(f ? 2 : 1);
            load(uint32_t(b + c), f ? lineBefore(base) : base, uint16_t((line - b) * 16 - 16), t);
            load(uint32_t(c), uint32_t(address + int64_t(lineBytes) * (linesLeft - 1) - (f ? lineBytes : 0)),
                 uint16_t(b * 16 - 16), t);
        }
        rdp.setTile(LoadTile, 0, size, line, 0, 0, 0, 0, 0, 0, 0, 0);
        // This load must come last, because it overwrites the filler lines left by the ones above.
        if (linesLeft - e > 0) load(0, address, rightS, lowerT(linesLeft - e));
        const int64_t old = linesLeft;
        // Only the filter line or the right edge may have caused the wrap, in which case the band
        // itself still ends before the image's bottom.
        if (old - m > 0) {
            linesLeft = old - m;
            address += uint32_t(int64_t(lineBytes) * m);
        } else {
            linesLeft = imageLines + old - m;
            address = uint32_t(start + int64_t(lineBytes) * (m - old));
        }
    }
};

} // namespace

void backgroundScaled(State* state, const GBIInstruction** command) {
    Background b;
    if (!readBackground(state, (*command)->w1, b)) return;
    // An empty image would never leave the wrap loops below.
    if (b.srcWidth == 0 || b.srcHeight == 0) {
        refuse(state, "Scaled background with an empty image was not drawn.");
        return;
    }
    RDP& rdp = *state->rdp;
    RSP& rsp = *state->rsp;
    // A scale of zero is taken as 1, since both are divisors below.
    const int64_t sX = b.scaleX ? b.scaleX : 1, sY = b.scaleY ? b.scaleY : 1;
    const int64_t srcW8 = int64_t(b.srcWidth) * 8, srcH8 = int64_t(b.srcHeight) * 8;
    // The image's size on screen in whole pixels, always below the exact value: 1280 at scale 1024
    // gives 1279, rounded down to 1276. Any destination beyond this is left undrawn.
    const int64_t scaledW = ((int64_t(b.srcWidth) * 1024 / sX) - 1) & ~3ll;
    const int64_t scaledH = ((int64_t(b.srcHeight) * 1024 / sY) - 1) & ~3ll;
    const int64_t excessW = std::max<int64_t>(b.dstWidth - scaledW, 0);
    const int64_t excessH = std::max<int64_t>(b.dstHeight - scaledH, 0);
    const int64_t visibleW = b.dstWidth - excessW, visibleH = b.dstHeight - excessH;
    const bool flip = b.flip & 1;
    // A flipped image keeps to the right side of its destination, so the unused width moves to the
    // left.
    const int64_t x0 = b.dstX + (flip ? excessW : 0);

    const FixedRect& scissor = rdp.scissorStack.current().rect;
    const int64_t clipL = std::max<int64_t>(scissor.ulx - x0, 0), clipT = std::max<int64_t>(scissor.uly - b.dstY, 0);
    const int64_t clipR = std::max<int64_t>(x0 + visibleW - scissor.lrx, 0);
    const int64_t clipB = std::max<int64_t>(b.dstY + visibleH - scissor.lry, 0);
    const int64_t drawW = visibleW - clipL - clipR, drawH = visibleH - clipT - clipB;
    if (drawW <= 0 || drawH <= 0) return;

    const EnhancementConfiguration* options = state->setupRecord.enhancementConfig;
    const bool fixBilerp = !options || options->fixBilerpMismatch;
    const int64_t adj =
        (rsp.extendedDrawWord & 8) && ((rdp.otherMode.H & 0x3000) == 0x2000 || !fixBilerp) ? 1 : 0;

    // Quarter pixels times scale, in 1/32 texel: 1280 at scale 512 gives 5120, or 160 texels.
    const int64_t imageW = drawW * sX >> 7;
    // A flipped image has its first source column at the right, so clipping there is what moves
    // the source start.
    const int64_t clipX = flip ? clipR : clipL;
    int64_t sx = uint16_t(b.srcX + (clipX * sX >> 7)), sy = uint16_t(b.srcY + (clipT * sY >> 7));
    // Both wrap loops below move sy and yOrigin by the same amount, so their difference, which
    // fixes the band borders, is kept. Passing the right edge continues one line lower.
    int64_t yOrigin = b.srcYOrigin;
    while (sx >= srcW8) sx -= srcW8, sy += 32, yOrigin += 32;
    while (sy >= srcH8) sy -= srcH8, yOrigin -= srcH8;

    const int64_t leftX = x0 + clipL, rightX = leftX + drawW, topY = b.dstY + clipT;
    const bool crossesRight = imageW + adj * 32 + sx >= srcW8;

    const uint8_t texelSize = b.texelSize & 3;
    // Holds 1/32 texels per 64-bit word: 128 for 16-bit texels, which is four of them.
    const int64_t texelsPerWord = 512 >> texelSize;
    const int64_t bandBytes = texelSize == 3 ? 10240 : std::min<int64_t>(adj * 32 + (b.dstWidth * sX >> 7), srcW8);
    // Rounds up to whole words and adds one, because the first visible texel may lie inside a
    // word: 10240 at 128 per word gives 80 + 1 = 81.
    const int64_t line = (bandBytes + texelsPerWord - 1) / texelsPerWord + 1;
    const int64_t tmemLines = texelSize == 3 ? 480 : b.format == 2 ? 256 : 512;
    // With 512 words of TMEM and a line of 81, six lines fit, or five once the filter line is
    // taken off.
    const int64_t linesPerLoad = tmemLines / line - adj;
    // A band's height on screen in 1/1024 pixel: five lines at scale 1024 give 5120, which is five
    // pixels.
    const int64_t stepH = linesPerLoad > 0 ? (linesPerLoad << 20) / sY : 0;
    // A line wider than TMEM leaves no whole line per load, and the band loop would never advance.
    if (stepH <= 0) {
        refuse(state, "Scaled background with image lines wider than TMEM was not drawn.");
        return;
    }

    // Bands are counted from the image's origin, not from the first visible row. At scale 1024
    // with five lines per load, a start 12 lines down gives position 12288, band q = 2 and rem
    // 2048, so lineOffset is 2 and drawing begins inside that band.
    const int64_t position = floorDivide((sy - yOrigin) * 32, sY) * 1024;
    const int64_t q = floorDivide(position, stepH);
    const int64_t rem = position - ((q * stepH) & ~0x3FFll);
    const int64_t k = (rem >> 10) * sY;
    const int16_t tFrac = int16_t((k >> 5) & 0x1F);
    const int64_t lineOffset = k >> 10;
    const int64_t imageLines = b.srcHeight / 4;
    int64_t first = int16_t(uint16_t(uint32_t(yOrigin >> 5) + q * linesPerLoad + lineOffset));
    if (first < 0) first += imageLines;
    else if (first >= imageLines) first -= imageLines;

    const uint32_t lineBytes = uint32_t(srcW8 / texelsPerWord * 8);
    // Loads start on a whole word and s0 keeps the remainder: for 16-bit texels an sx of 400 gives
    // byte 24 and an s0 of 16, half a texel.
    const uint32_t sxBytes = uint32_t(sx / texelsPerWord * 8);
    const uint32_t base = rsp.fromSegmented(b.imageAddress);
    const uint32_t address = uint32_t(base + sxBytes + first * lineBytes);
    int64_t s0 = sx & (texelsPerWord - 1);
    if (flip) s0 = -(imageW + s0);

    const uint8_t loadSize = texelSize == 3 ? 3 : 2;
    rdp.setTile(LoadTile, 0, loadSize, uint16_t(line), 0, 0, 0, 0, 0, 0, 0, 0);
    // Tile 0 mirrors in both directions, so the negative s0 of a flipped image is reflected and
    // the texels are read from right to left.
    rdp.setTile(DrawTile, b.format, texelSize, uint16_t(line), 0, uint8_t(b.palette), 1, 1, 15, 15, 0, 0);

    const int16_t dsdx = int16_t(sX), dtdy = int16_t(sY);
    if (options && options->framebufferFastPath) {
        // drawWholeImage loads through this image and the tile 7 set above, so both must be in
        // place before the call.
        rdp.setTextureImage(0, loadSize, uint16_t(lineBytes / 2), address);
        const int64_t top = topY & ~3ll;
        if (drawWholeImage(state, b, uint16_t(s0), uint16_t(tFrac), uint16_t(b.srcWidth + s0),
                           uint16_t(b.srcHeight + tFrac),
                           {int32_t(leftX), int32_t(top), int32_t(rightX), int32_t(top + drawH)}, int16_t(s0), tFrac,
                           dsdx, dtdy))
            return;
    }

    rdp.setTileSize(DrawTile, 0, 0, 0, 0);
    BandLoader loader{rdp, base, base + sxBytes, lineBytes, imageLines, uint16_t(line), loadSize, adj, crossesRight,
                      sxBytes, address, imageLines - first};
    int64_t rows = drawH >> 2, row = topY >> 2;
    auto draw = [&](int64_t n, int16_t t) {
        rdp.texRect(int32_t(leftX), int32_t(row * 4), int32_t(rightX), int32_t((row + n) * 4), DrawTile, int16_t(s0),
                    t, dsdx, dtdy, false);
        row += n;
        rows -= n;
    };
    if (drawH >= 4) {
        // What is left of the first band. In the example above, 5120 - 2048 leaves 3072: three
        // rows from three lines.
        int64_t acc = ((q * stepH) & 0x3FF) + stepH - rem;
        int64_t n = acc >> 10, m = linesPerLoad - lineOffset;
        if (n > 0) {
            if (rows - n < 0) {
                // When fewer rows remain than the band covers, only the lines they need are
                // loaded, plus one for a partly covered line.
                m = std::min(linesPerLoad, m + (rows - n) * sY / 1024 + 1);
                n = rows;
            }
            acc &= 0x3FF;
            loader.band(m);
            draw(n, tFrac);
        } else {
            // Less than one row of this band is left, so its lines are passed over and the
            // fraction goes on to the next band.
            loader.skip(m);
        }
        while (rows > 0) {
            // The fraction carried over keeps rounding from adding up. With a stepH of 5461 and no
            // fraction at the start, bands are 5, 5, 5 and then 6 rows high.
            acc += stepH;
            n = acc >> 10;
            if (n > 0) {
                m = linesPerLoad;
                if (rows - n < 0) {
                    m = std::min(linesPerLoad, (rows - n) * sY / 1024 + linesPerLoad + 1);
                    n = rows;
                }
                loader.band(m);
                // Later bands start at the top of their load, so only the first one needs tFrac.
                draw(n, 0);
                acc &= 0x3FF;
            } else {
                // Strong shrinking can make a band shorter than a row: a stepH of 640 gives no row
                // at first, then one when acc reaches 1280.
                loader.skip(linesPerLoad);
            }
        }
    }
    state->endDrawCallGroup();
}

} // namespace Tessera::Commands
