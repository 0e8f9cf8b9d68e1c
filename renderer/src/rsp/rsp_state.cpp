/*
 * Sets the RSP's starting state, translates segmented addresses and handles the mode and image
 * commands. Mode setters edit the top of a stack and then pass the result on: geometry mode by
 * marking a draw attribute as changed, other mode by sending both words to the RDP. Image commands
 * translate their address before the RDP sees it. setGBI supplies the flag bits that matrix loads
 * test, so it has to run before the first of them.
 */
#include "tessera/rsp/rsp.hpp"

#include "tessera/state/state.hpp"

namespace Tessera {

namespace {

constexpr uint32_t ResetOtherModeH = 0x00080CFF;
// A bit the RSP never tests; the microcode sets it after a reset.
constexpr uint32_t ResetGeometryMode = 0x00800000;

// The field keeps the data unmasked: bits of data outside it land in the word as they are.
uint32_t replaceField(uint32_t word, uint32_t length, uint32_t shift, uint32_t data) {
    // A 32-bit shift by 32 or more is undefined, so a full-length field and an out-of-range shift
    // are handled apart. data must already sit at its final position: word 0xFF, length 2, shift 4
    // and data 0x10 clear 0x30 and give 0xDF.
    const uint32_t ones = length >= 32 ? 0xFFFFFFFFu : (1u << length) - 1;
    const uint32_t field = shift >= 32 ? 0 : ones << shift;
    return (word & ~field) | data;
}

} // namespace

// reset touches only this object's own members, so owner need not be fully built yet.
RSP::RSP(State* owner) : state(owner) { reset(); }

// The depths are set first, because current() used further down picks its entry by depth. For the
// projection and viewport stacks only the bottom entry is reset, as a push overwrites the higher
// ones before they are used. The values from setGBI survive a reset.
void RSP::reset() {
    modelViewStackSize = 1;
    projectionStackSize = 1;
    viewportStackSize = 1;
    geometryModeStack.depth = 1;
    otherModeStack.depth = 1;
    usedVertices.reset();

    modelViewStack = {};
    modelViewSegmentedAddresses = {};
    modelViewPhysicalAddresses = {};
    projectionViewStack[0] = {};
    projectionProjStack[0] = {};
    projectionStack[0] = {};
    invProjectionStack[0] = {};
    vertices = {};
    vertexIndices = {};
    lights = {};
    segments = {};

    modelViewProj = {};
    modelViewChanged = 0;
    modelViewProjForced = 0;
    clipRatios = {1, 1, -1, -1};
    projectionChanged = 0;
    invProjectionValid = 0;
    viewportChanged = 0;
    curViewProjIndex = curWorldIndex = curFogIndex = curLightIndex = curLookAtIndex = 0;
    curLightCount = 0;
    curProjectionIndex = -1;

    textureTile = textureLevels = textureOn = 0;
    textureScaleS = textureScaleT = 0;
    fog = {};
    lightsChanged = 0;
    // Fog and look-at start as changed, unlike the lights, so their reset values count as new
    // data.
    fogChanged = 1;
    lookAtChanged = 1;
    lookAt = {};
    lightCount = 0;
    fogIndex = lightsIndex = lightsCount = lookAtIndex = 0;
    colorTableAddress = 0;

    // Written straight to the stack, without the call to the RDP that the setters make.
    otherModeStack.current() = {0, ResetOtherModeH};
    geometryModeStack.current() = ResetGeometryMode;
    viewportStack[0] = {{0, 0, 0}, {0, 0, 0}};
    resetExtended();
}

// Also usable apart from reset: it puts back the extended state and leaves the ordinary matrix
// stacks and modes alone.
void RSP::resetExtended() {
    vertexTestZMode = 0;
    vertexTestZIndex = 0;
    // 0x800 is the lowest origin for which setViewportAligned adds no shift, so viewports start
    // out unaligned.
    viewportOrigin = 0x800;
    viewportOffsetX = viewportOffsetY = 0;
    viewportOrigins[0] = 0x800;
    for (GroupStack* groups : {&modelViewGroups, &projectionGroups}) {
        groups->size = 1;
        groups->entries[0] = TransformGroup{};
        groups->changed = 0;
        groups->current = 0;
    }
    extViewMatrix = extProjMatrix = extViewProj = float4x4::identity();
    invExtViewMatrix = invExtProjMatrix = invExtViewProj = float4x4::identity();
    extViewRotation = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    overrideArrays = {};
    overrideEnabled = {};
    extForceBranch = 0;
}

// The bit values differ between microcodes, so they are copied here once and applyMatrix can test
// plain members.
void RSP::setGBI(GBI& gbi) {
    noNearClip = gbi.noN;
    pointLighting = gbi.pointLighting;
    cullBothMask = gbi.constant(GBIConstant::CullBoth);
    cullFrontMask = gbi.constant(GBIConstant::CullFront);
    projectionFlag = gbi.constant(GBIConstant::MatrixProjection);
    loadFlag = gbi.constant(GBIConstant::MatrixLoad);
    pushFlag = gbi.constant(GBIConstant::MatrixPush);
    shadingSmoothMask = gbi.constant(GBIConstant::ShadingSmooth);
}

// Bits 24 to 27 choose one of 16 segment bases and the low 24 bits are the offset: with segment 6
// at 0x200000, 0x06001000 becomes 0x201000. With extended memory on, an address with the top bit
// set is already direct and passes through.
uint32_t RSP::translate(uint32_t address) const {
    if ((address & 0x80000000u) && state->extendedRDRAM) return address;
    return (address & 0x00FFFFFFu) + segments[(address >> 24) & 0xF];
}

// An extended address loses its 0x80000000 base but is not masked, so it keeps its low bits and
// may exceed 24 bits. Other addresses are cut to the mask, which also trims a sum that ran past
// the 24-bit range.
uint32_t RSP::translateMasked(uint32_t address, uint32_t mask) const {
    const uint32_t translated = translate(address);
    if (state->extendedRDRAM && (translated & 0x80000000u)) return translated - 0x80000000u;
    return translated & mask;
}

uint32_t RSP::fromSegmented(uint32_t address) const { return translate(address); }
// Rounds down to 8 bytes, where the word variant below rounds to 4: 0x20100C becomes 0x201008 here
// and stays 0x20100C there.
uint32_t RSP::fromSegmentedMasked(uint32_t address) const { return translateMasked(address, 0x00FFFFF8u); }
uint32_t RSP::fromSegmentedMaskedWord(uint32_t address) const { return translateMasked(address, 0x00FFFFFCu); }

void RSP::setGeometryMode(uint32_t bits) {
    geometryModeStack.current() |= bits;
    state->markAttributeChanged(DrawAttribute::GeometryMode);
}

void RSP::clearGeometryMode(uint32_t bits) {
    geometryModeStack.current() &= ~bits;
    state->markAttributeChanged(DrawAttribute::GeometryMode);
}

// Clearing comes before setting, so a bit in set ends up on even if keep leaves it out.
void RSP::modifyGeometryMode(uint32_t keep, uint32_t set) {
    uint32_t& mode = geometryModeStack.current();
    mode = (mode & keep) | set;
    state->markAttributeChanged(DrawAttribute::GeometryMode);
}

// A pop that fails changes nothing, so no attribute is marked.
void RSP::popGeometryMode() {
    if (geometryModeStack.pop()) state->markAttributeChanged(DrawAttribute::GeometryMode);
}

// Both words are sent even if only one was edited, since the RDP takes them as a pair.
void RSP::otherModeChanged() {
    const WordPair& mode = otherModeStack.current();
    state->rdp->setOtherMode(mode.H, mode.L);
}

void RSP::setOtherMode(uint32_t h, uint32_t l) {
    // The pair stores the low word first, the reverse of the parameter order.
    otherModeStack.current() = {l, h};
    otherModeChanged();
}

void RSP::setOtherModeL(uint32_t length, uint32_t shift, uint32_t data) {
    WordPair& mode = otherModeStack.current();
    mode.L = replaceField(mode.L, length, shift, data);
    otherModeChanged();
}

void RSP::setOtherModeH(uint32_t length, uint32_t shift, uint32_t data) {
    WordPair& mode = otherModeStack.current();
    mode.H = replaceField(mode.H, length, shift, data);
    otherModeChanged();
}

void RSP::popOtherMode() {
    if (otherModeStack.pop()) otherModeChanged();
}

void RSP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    state->rdp->setColorImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setDepthImage(uint32_t address) { state->rdp->setDepthImage(fromSegmented(address)); }

void RSP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    state->rdp->setTextureImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT) {
    textureTile = tile;
    // The command carries the highest level's index, so a level of 0 means one level.
    textureLevels = uint8_t(level + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

void RSP::setExtendedDrawWord(uint32_t word) {
    extendedDrawWord = word;
    state->markAttributeChanged(DrawAttribute::ExtendedDrawWord);
}

// An unchanged setting returns early, which avoids ending the current batch for nothing.
void RSP::setNearClipping(bool noNearClipping) {
    if (uint8_t(noNearClipping) == noNearClip) return;
    // The pending triangles were clipped the old way.
    state->flush();
    noNearClip = noNearClipping;
}

} // namespace Tessera
