// The display-list and RDP command handlers, installed into the families' tables.
#pragma once

#include "tessera/state/gbi.hpp"

#include <cstdint>

namespace Tessera::Commands {

// Bits [shift, shift + width) of a command word.
constexpr uint32_t field(uint32_t word, uint32_t shift, uint32_t width) {
    return (word >> shift) & (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1);
}

// RDP commands, shared by display lists and command lists.
void colorImage(State* state, const GBIInstruction** command);
void depthImage(State* state, const GBIInstruction** command);
void textureImage(State* state, const GBIInstruction** command);
void combine(State* state, const GBIInstruction** command);
void envColor(State* state, const GBIInstruction** command);
void primColor(State* state, const GBIInstruction** command);
void blendColor(State* state, const GBIInstruction** command);
void fogColor(State* state, const GBIInstruction** command);
void fillColor(State* state, const GBIInstruction** command);
void fillRect(State* state, const GBIInstruction** command);
void setTile(State* state, const GBIInstruction** command);
void loadTile(State* state, const GBIInstruction** command);
void loadBlock(State* state, const GBIInstruction** command);
void setTileSize(State* state, const GBIInstruction** command);
void loadTLUT(State* state, const GBIInstruction** command);
void otherMode(State* state, const GBIInstruction** command);
void primDepth(State* state, const GBIInstruction** command);
void scissor(State* state, const GBIInstruction** command);
void convert(State* state, const GBIInstruction** command);
void keyR(State* state, const GBIInstruction** command);
void keyGB(State* state, const GBIInstruction** command);
void ignored(State* state, const GBIInstruction** command);
// Closes the frame into a workload and hands it over, then raises the DP interrupt.
void fullSync(State* state, const GBIInstruction** command);
// Texture rectangles take S, T and the steps from the two following commands in display lists and
// from their own second word pair in command lists.
void texRectDisplayList(State* state, const GBIInstruction** command);
void texRectFlipDisplayList(State* state, const GBIInstruction** command);
void texRectCommandList(State* state, const GBIInstruction** command);
void texRectFlipCommandList(State* state, const GBIInstruction** command);
void rdpTriangle(State* state, const GBIInstruction** command);

// Ends the list after a vertex load the workload had no room for (`loaded` false), with a message.
void endListUnlessLoaded(State* state, const GBIInstruction** command, bool loaded);

// Whether the primitive-depth command pulls the player shadows to the front, for a value of the
// setting (null: unset).
bool playerShadowsFromSetting(const char* value);

} // namespace Tessera::Commands

namespace Tessera::Commands {

// Geometry and display-list control, by encoding.
void noOp(State* state, const GBIInstruction** command);
void loadMatrixF3D(State* state, const GBIInstruction** command);
void loadMatrixF3DEX2(State* state, const GBIInstruction** command);
void popMatrixF3D(State* state, const GBIInstruction** command);
void popMatricesF3DEX2(State* state, const GBIInstruction** command);
void special1(State* state, const GBIInstruction** command);
void loadVerticesF3D(State* state, const GBIInstruction** command);
void loadVerticesF3DPD(State* state, const GBIInstruction** command);
void colorBaseF3DPD(State* state, const GBIInstruction** command);
void loadVerticesByFive(State* state, const GBIInstruction** command);
void loadVerticesF3DEX(State* state, const GBIInstruction** command);
void loadVerticesF3DEX2(State* state, const GBIInstruction** command);
void modifyVertex(State* state, const GBIInstruction** command);
void triangleByTen(State* state, const GBIInstruction** command);
void quadByTen(State* state, const GBIInstruction** command);
void triangleByFive(State* state, const GBIInstruction** command);
void twoTrianglesByFive(State* state, const GBIInstruction** command);
void quadByFive(State* state, const GBIInstruction** command);
void triangleF3DEX(State* state, const GBIInstruction** command);
void twoTriangles(State* state, const GBIInstruction** command);
void quadF3DEX(State* state, const GBIInstruction** command);
void triangleF3DEX2(State* state, const GBIInstruction** command);
void upToFourTriangles(State* state, const GBIInstruction** command);
void callDisplayList(State* state, const GBIInstruction** command);
void endDisplayList(State* state, const GBIInstruction** command);
void branchZ(State* state, const GBIInstruction** command);
void branchW(State* state, const GBIInstruction** command);
void loadMicrocode(State* state, const GBIInstruction** command);
void rdpHalf1(State* state, const GBIInstruction** command);
void rdpHalf2(State* state, const GBIInstruction** command);
void setGeometryMode(State* state, const GBIInstruction** command);
void clearGeometryMode(State* state, const GBIInstruction** command);
void modifyGeometryMode(State* state, const GBIInstruction** command);
void otherModeHF3D(State* state, const GBIInstruction** command);
void otherModeLF3D(State* state, const GBIInstruction** command);
void otherModeHF3DEX2(State* state, const GBIInstruction** command);
void otherModeLF3DEX2(State* state, const GBIInstruction** command);
void wholeOtherMode(State* state, const GBIInstruction** command);
void textureF3D(State* state, const GBIInstruction** command);
void textureF3DEX2(State* state, const GBIInstruction** command);
void segmentedColorImage(State* state, const GBIInstruction** command);
void segmentedDepthImage(State* state, const GBIInstruction** command);
void segmentedTextureImage(State* state, const GBIInstruction** command);
void moveWordF3D(State* state, const GBIInstruction** command);
void moveWordF3DEX2(State* state, const GBIInstruction** command);
void moveMemoryF3D(State* state, const GBIInstruction** command);
void moveMemoryF3DEX2(State* state, const GBIInstruction** command);
// The 2D microcodes' own commands.
void objectRenderMode(State* state, const GBIInstruction** command);
void moveWordS2DEX(State* state, const GBIInstruction** command);
void moveWordS2DEX2(State* state, const GBIInstruction** command);
void texRectS2DEX(State* state, const GBIInstruction** command);
void texRectS2DEX2(State* state, const GBIInstruction** command);
void objectLoad(State* state, const GBIInstruction** command);
void backgroundCopy(State* state, const GBIInstruction** command);
void backgroundScaled(State* state, const GBIInstruction** command);
// The renderer's own command set: the process-wide handler table and its dispatcher.
void fillExtendedTable();
void runExtendedCommand(State* state, const GBIInstruction** command);

} // namespace Tessera::Commands
