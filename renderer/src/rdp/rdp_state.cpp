/*
 * Holds the setters for RDP state: images, tiles, colours, modes, scissor and enhancement flags. A
 * setter converts the command's integer fields to the form drawing uses, stores them and marks the
 * matching attribute, which the draw code checks before it appends vertices. The colour and depth
 * images work differently: they only raise a flag, and the framebuffer pair is switched at the
 * next draw. Stacked values are written to the current level, and a pop marks its attribute only
 * if it reports success.
 */
#include "tessera/rdp/rdp.hpp"

#include "tessera/state/state.hpp"

#include <algorithm>

namespace Tessera {

namespace {

float4 unpackColor(uint32_t rgba) {
    return {float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f, float((rgba >> 8) & 0xFF) / 255.0f,
            float(rgba & 0xFF) / 255.0f};
}

// The value comes in as 64 bits so that offsets and origin shifts are added without overflow
// before clamping. If low exceeds high, high wins.
int32_t clampEdge(int64_t value, int32_t low, int32_t high) {
    return int32_t(std::min<int64_t>(std::max<int64_t>(value, low), high));
}

// A coordinate moved by an origin along the colour image's width (in 1/1024 of it; quarter
// pixels, so 0x400 is the right edge) and an offset.
int64_t alignedEdge(int32_t coordinate, int32_t offset, uint16_t origin, uint32_t width) {
    // At width 320 an origin of 0x400 gives (320 * 1024) >> 8 = 1280 quarter pixels, the right
    // edge at pixel 320. From 0x800 up there is no shift.
    const int64_t originShift = origin < 0x800 ? (int64_t(width) * origin) >> 8 : 0;
    return int64_t(coordinate) + offset + originShift;
}

} // namespace

RDP::RDP(State* owner) : state(owner) {
    // One word is the default, and the longer commands are set after it. Opcode 0x0F, with depth,
    // texture and shade, comes to 4 + 2 + 8 + 8 = 22.
    commandWordCounts.fill(1);
    // Triangles: four edge words, two more with depth, eight more each with texture and shade.
    for (uint32_t opcode = 0x08; opcode <= 0x0F; opcode++)
        commandWordCounts[opcode] = uint8_t(4 + ((opcode & 1) ? 2 : 0) + ((opcode & 2) ? 8 : 0) + ((opcode & 4) ? 8 : 0));
    commandWordCounts[0x24] = commandWordCounts[0x25] = 2;
    for (ScissorLevel& level : scissorStack.entries) level.rect = FixedRect::makeEmpty();
}

void RDP::reset() {
    // The depths go back to 1 first, so that the current() writes below reach the bottom level of
    // each stack. The image and tile settings are not touched.
    for (int32_t* depth : {&combineStack.depth, &envColorStack.depth, &primColorStack.depth, &primDepthStack.depth,
                           &blendColorStack.depth, &fogColorStack.depth, &fillColorStack.depth, &scissorStack.depth})
        *depth = 1;
    otherMode = {};
    combineStack.current() = {};
    envColorStack.current() = {};
    primColorStack.current() = {};
    primDepthStack.current() = {};
    blendColorStack.current() = {};
    fogColorStack.current() = {};
    fillColorStack.current() = 0;
    // In quarter pixels, so the default scissor spans 2048 by 2048 pixels.
    scissorStack.current().rect = FixedRect::fromCoordinates(0, 0, 8192, 8192);
    scissorStack.current().mode = 0;
    convertK = {};
    keyCenter = {};
    keyScale = {};
    partialHeldBytes = 0;
    partialMissingBytes = 0;
    resetExtended();
}

void RDP::resetExtended() {
    rectAlign = {};
    scissorAlign = {};
    // 0x800 stands for no origin, as alignedEdge and applyOrigin test it; zero would instead mean
    // the left edge.
    scissorStack.entries[0].originLeft = 0x800;
    scissorStack.entries[0].originRight = 0x800;
    extendedBytes = {};
    enhancementFlags = 0;
}

uint32_t RDP::convertAddress(uint32_t address) const {
    // With extended RDRAM the top bit selects the full range: 0x81000000 becomes 0x01000000.
    // Otherwise only 24 bits are kept, and the same address becomes 0.
    if ((address & 0x80000000u) && state->extendedRDRAM) return address - 0x80000000u;
    return address & 0x00FFFFFFu;
}

void RDP::markChanged(uint32_t attribute) { state->markAttributeChanged(attribute); }

void RDP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    address = convertAddress(address);
    // Compared after conversion, so two spellings of one address count as equal. A repeated
    // command must not raise the flag, since that would end the framebuffer pair for nothing.
    if (colorImage.fmt == fmt && colorImage.siz == siz && colorImage.width == width && colorImage.address == address)
        return;
    colorImage = {address, fmt, siz, width};
    // Only noted here. Several image commands in a row cost a single pair switch, made by
    // checkFramebufferPair at the next draw.
    colorImageChanged = true;
}

void RDP::setDepthImage(uint32_t address) {
    address = convertAddress(address);
    if (depthImageAddress == address) return;
    depthImageAddress = address;
    depthImageChanged = true;
}

void RDP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    texture = {convertAddress(address), fmt, siz, width};
    markChanged(DrawAttribute::Texture);
}

void RDP::setCombine(uint32_t w0, uint32_t w1) {
    const WordPair words{w0, w1};
    if (combineStack.current() == words) return;
    combineStack.current() = words;
    markChanged(DrawAttribute::Combine);
}

void RDP::popCombine() {
    if (combineStack.pop()) markChanged(DrawAttribute::Combine);
}

void RDP::setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmemAddress, uint8_t palette,
                  uint8_t cmt, uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts) {
    // The index is masked to the eight descriptors. The sampled rectangle is left alone, as
    // setTileSize and the loads write it.
    TileDescriptor& t = tiles[tile & 7];
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    t.tmem = tmemAddress;
    t.palette = palette;
    t.cmt = cmt;
    t.cms = cms;
    t.maskt = maskt;
    t.masks = masks;
    t.shiftt = shiftt;
    t.shifts = shifts;
    markChanged(DrawAttribute::Texture);
}

void RDP::setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    TileDescriptor& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    markChanged(DrawAttribute::Texture);
}

void RDP::setEnvColor(uint32_t rgba) {
    envColorStack.current() = unpackColor(rgba);
    markChanged(DrawAttribute::EnvColor);
}

void RDP::setPrimColor(uint8_t lodFraction, uint8_t minLevel, uint32_t rgba) {
    PrimitiveColor& prim = primColorStack.current();
    prim.color = unpackColor(rgba);
    // Divided by 256, not 255, so the fraction stays below one: 255 gives about 0.996. The level
    // keeps five bits and is scaled by 32 in the same way.
    prim.lod.x = float(lodFraction) / 256.0f;
    prim.lod.y = float(minLevel & 0x1F) / 32.0f;
    markChanged(DrawAttribute::PrimColor);
}

void RDP::setBlendColor(uint32_t rgba) {
    blendColorStack.current() = unpackColor(rgba);
    markChanged(DrawAttribute::BlendColor);
}

void RDP::setFogColor(uint32_t rgba) {
    fogColorStack.current() = unpackColor(rgba);
    markChanged(DrawAttribute::FogColor);
}

void RDP::setFillColor(uint32_t color) {
    fillColorStack.current() = color;
    markChanged(DrawAttribute::FillColor);
}

void RDP::popEnvColor() {
    if (envColorStack.pop()) markChanged(DrawAttribute::EnvColor);
}

void RDP::popPrimColor() {
    if (primColorStack.pop()) markChanged(DrawAttribute::PrimColor);
}

void RDP::popBlendColor() {
    if (blendColorStack.pop()) markChanged(DrawAttribute::BlendColor);
}

void RDP::popFogColor() {
    if (fogColorStack.pop()) markChanged(DrawAttribute::FogColor);
}

void RDP::popFillColor() {
    if (fillColorStack.pop()) markChanged(DrawAttribute::FillColor);
}

void RDP::setOtherMode(uint32_t h, uint32_t l) {
    if (otherMode.H == h && otherMode.L == l) return;
    // The pair takes the low word first, the reverse of the parameter order.
    otherMode = {l, h};
    markChanged(DrawAttribute::OtherMode);
}

void RDP::setPrimDepth(uint16_t z, uint16_t dz) {
    float4& depth = primDepthStack.current();
    // The top bit of z is dropped, so 0x7FFF maps to 1.0 and 0x8000 to 0. dz uses all 16 bits.
    depth.x = float(z & 0x7FFF) / 32767.0f;
    depth.y = float(dz) / 65535.0f;
    markChanged(DrawAttribute::PrimDepth);
}

void RDP::setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    setScissorAligned(mode, ulx, uly, lrx, lry, scissorAlign);
}

void RDP::setScissorAligned(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                            const RectAlignment& a) {
    // The width is read when the command runs, so a colour image set later does not move a scissor
    // already placed by an origin.
    const uint32_t width = colorImage.width;
    ScissorLevel& level = scissorStack.current();
    // Each edge is shifted by its offset, the horizontal ones by their origin as well, and only
    // then clamped to the bounds.
    level.rect = FixedRect::fromCoordinates(
        clampEdge(alignedEdge(ulx, a.offsetLeft, a.originLeft, width), a.boundLeft, a.boundRight),
        clampEdge(int64_t(uly) + a.offsetTop, a.boundTop, a.boundBottom),
        clampEdge(alignedEdge(lrx, a.offsetRight, a.originRight, width), a.boundLeft, a.boundRight),
        clampEdge(int64_t(lry) + a.offsetBottom, a.boundTop, a.boundBottom));
    level.mode = mode;
    // The origins are stored with the level, so a pop brings back those that belong to the
    // restored rectangle.
    level.originLeft = a.originLeft;
    level.originRight = a.originRight;
    markChanged(DrawAttribute::Scissor);
}

void RDP::popScissor() {
    if (scissorStack.pop()) markChanged(DrawAttribute::Scissor);
}

void RDP::setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5) {
    convertK = {k0, k1, k2, k3, k4, k5};
    markChanged(DrawAttribute::Convert);
}

// The unnamed last argument is accepted but has no effect; red fills x, while setKeyGB fills y and
// z.
void RDP::setKeyR(uint32_t center, uint32_t scale, uint32_t) {
    keyCenter.x = float(center & 0xFF) / 255.0f;
    keyScale.x = float(scale & 0xFF) / 255.0f;
    markChanged(DrawAttribute::Key);
}

void RDP::setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t, uint32_t centerB, uint32_t scaleB) {
    keyCenter.y = float(centerG & 0xFF) / 255.0f;
    keyScale.y = float(scaleG & 0xFF) / 255.0f;
    keyCenter.z = float(centerB & 0xFF) / 255.0f;
    keyScale.z = float(scaleB & 0xFF) / 255.0f;
    markChanged(DrawAttribute::Key);
}

void RDP::setEnhancementFlag0(uint8_t value) {
    // The three enhancement setters share one byte: bit 0 here, bits 1 and 2 for the value, bit 3
    // for the last flag. Each clears only its own bits.
    enhancementFlags = uint8_t((enhancementFlags & ~1u) | (value & 1u));
    markChanged(DrawAttribute::EnhancementFlags);
}

void RDP::setEnhancementValue(uint8_t value) {
    // With flags 9 and value 2: 9 & ~6 = 9, 2 << 1 = 4, and the result is 13, both outer flags
    // kept.
    enhancementFlags = uint8_t((enhancementFlags & ~6u) | ((value & 3u) << 1));
    markChanged(DrawAttribute::EnhancementFlags);
}

void RDP::setEnhancementFlag3(uint8_t value) {
    enhancementFlags = uint8_t((enhancementFlags & ~8u) | ((value & 1u) << 3));
    markChanged(DrawAttribute::EnhancementFlags);
}

void RDP::setTileTextureHash(uint8_t tile, uint64_t hash) {
    tileTextureHash[tile & 7] = hash;
    markChanged(DrawAttribute::Texture);
}

} // namespace Tessera
