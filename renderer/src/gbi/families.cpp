/*
 * Fills the opcode tables that turn each microcode family's commands into handlers. A family's
 * setup runs after the shared RDP setup and writes over it, so the order decides which handler an
 * opcode ends up with. Derived families first run their base family's setup and then replace the
 * few opcodes that differ. Each display-list family also gets a map of constants and the resets to
 * run when a task starts or a list loads the microcode. GBIManager takes the setups as an array
 * indexed by family and runs them when a record is first needed.
 */
#include "gbi/commands.hpp"
#include "tessera/gbi/gbi_manager.hpp"

#include "tessera/state/state.hpp"

namespace Tessera {

namespace {

using namespace Commands;

// Maps family-neutral names to the bits this generation uses. A zero means the choice is expressed
// by leaving a bit clear, as modelview is by the absence of projection. CullBoth is the two cull
// bits together, 0x1000 | 0x2000.
const std::unordered_map<uint32_t, uint32_t>& firstGenerationConstants() {
    static const std::unordered_map<uint32_t, uint32_t> constants = {
        {uint32_t(GBIConstant::MatrixModelview), 0x0}, {uint32_t(GBIConstant::MatrixProjection), 0x1},
        {uint32_t(GBIConstant::MatrixMultiply), 0x0},  {uint32_t(GBIConstant::MatrixLoad), 0x2},
        {uint32_t(GBIConstant::MatrixNoPush), 0x0},    {uint32_t(GBIConstant::MatrixPush), 0x4},
        {uint32_t(GBIConstant::TextureEnable), 0x2},   {uint32_t(GBIConstant::ShadingSmooth), 0x200},
        {uint32_t(GBIConstant::CullFront), 0x1000},    {uint32_t(GBIConstant::CullBack), 0x2000},
        {uint32_t(GBIConstant::CullBoth), 0x3000}};
    return constants;
}

// Push and projection trade places against the first generation: projection is 0x4 and push 0x1
// here, where they were 0x1 and 0x4. Code that builds matrix flags must therefore look them up.
const std::unordered_map<uint32_t, uint32_t>& secondGenerationConstants() {
    static const std::unordered_map<uint32_t, uint32_t> constants = {
        {uint32_t(GBIConstant::MatrixModelview), 0x0}, {uint32_t(GBIConstant::MatrixProjection), 0x4},
        {uint32_t(GBIConstant::MatrixMultiply), 0x0},  {uint32_t(GBIConstant::MatrixLoad), 0x2},
        {uint32_t(GBIConstant::MatrixNoPush), 0x0},    {uint32_t(GBIConstant::MatrixPush), 0x1},
        {uint32_t(GBIConstant::TextureEnable), 0x0},   {uint32_t(GBIConstant::ShadingSmooth), 0x200000},
        {uint32_t(GBIConstant::CullFront), 0x200},     {uint32_t(GBIConstant::CullBack), 0x400},
        {uint32_t(GBIConstant::CullBoth), 0x600}};
    return constants;
}

// It serves F3D and the families built on it at the start of a task, and F3DEX also when a list
// loads the microcode.
void resetF3D(State* state) {
    state->rsp->setLookAtVectors({0, 1, 0}, {1, 0, 0});
    state->rsp->setFog(256, 0);
}

// Only the clip ratio is restored; look-at vectors and fog keep whatever was set before.
void resetF3DEX2(State* state) { state->rsp->setClipRatio(2); }

struct TableEntry {
    uint8_t opcode;
    GBIFunction handler;
};

// An entry overwrites what the opcode held, and a null handler removes it. Opcodes not listed keep
// their handlers, which is how the RDP's commands and a base family's commands survive.
void install(GBI& gbi, std::initializer_list<TableEntry> entries) {
    for (const TableEntry& entry : entries) gbi.handlers[entry.opcode] = entry.handler;
}

// The image commands of display lists name segmented addresses.
void segmentedImages(GBI& gbi) {
    // These replace handlers that setupRDP placed at the same opcodes, since 0xC0 + 0x3D is 0xFD,
    // so this must run after it.
    gbi.handlers[0xFD] = segmentedTextureImage;
    gbi.handlers[0xFE] = segmentedDepthImage;
    gbi.handlers[0xFF] = segmentedColorImage;
}

} // namespace

// Command lists use the RDP's own command numbers, while display lists have them moved up by 0xC0:
// the fill rectangle is 0x36 in one and 0xF6 in the other.
void GBI::setupRDP(GBI& gbi, bool displayList) {
    const uint32_t base = displayList ? 0xC0 : 0x00;
    auto& h = gbi.handlers;
    // The two texture rectangles are the drawing commands whose handler depends on the kind of
    // list; the table below is shared by both.
    h[base + 0x24] = displayList ? texRectDisplayList : texRectCommandList;
    h[base + 0x25] = displayList ? texRectFlipDisplayList : texRectFlipCommandList;
    for (uint32_t opcode : {0x26u, 0x27u, 0x28u}) h[base + opcode] = ignored;
    const TableEntry entries[] = {
        {0x29, fullSync}, {0x2A, keyGB}, {0x2B, keyR}, {0x2C, convert}, {0x2D, scissor}, {0x2E, primDepth},
        {0x2F, otherMode}, {0x30, loadTLUT}, {0x32, setTileSize}, {0x33, loadBlock}, {0x34, loadTile},
        {0x35, setTile}, {0x36, fillRect}, {0x37, fillColor}, {0x38, fogColor}, {0x39, blendColor},
        {0x3A, primColor}, {0x3B, envColor}, {0x3C, combine}, {0x3D, textureImage}, {0x3E, depthImage},
        {0x3F, colorImage}
    };
    for (const TableEntry& entry : entries) h[base + entry.opcode] = entry.handler;
    // Opcode 0 gets no offset in either kind of list. Most display-list families replace this
    // entry later, F3D for example with noOp, which carries the extension commands.
    h[0x00] = ignored;
    // Triangles are installed for command lists only, because display-list families give low
    // opcodes such as 0x09 their own meaning.
    if (!displayList)
        for (uint32_t opcode = 0x08; opcode <= 0x0F; opcode++) h[opcode] = rdpTriangle;
}

// This is the base of four other families, so a change here reaches all of them unless they
// replace the opcode. No opcode here loads a microcode; setupF3DEX adds that command and its reset
// together.
void GBI::setupF3D(GBI& gbi) {
    install(gbi, {
        {0x00, noOp}, {0x01, loadMatrixF3D}, {0x03, moveMemoryF3D}, {0x04, loadVerticesF3D},
        {0x06, callDisplayList}, {0x09, ignored}, {0xB3, rdpHalf2}, {0xB4, rdpHalf1}, {0xB5, quadByTen},
        {0xB6, clearGeometryMode}, {0xB7, setGeometryMode}, {0xB8, endDisplayList}, {0xB9, otherModeLF3D},
        {0xBA, otherModeHF3D}, {0xBB, textureF3D}, {0xBC, moveWordF3D}, {0xBD, popMatrixF3D},
        {0xBE, ignored}, {0xBF, triangleByTen}
    });
    segmentedImages(gbi);
    gbi.constants = firstGenerationConstants();
    gbi.resetFromTask = resetF3D;
    gbi.resetFromLoad = nullptr;
}

// 0xBD moves words here instead of popping a matrix, so this family has no pop command. 0xBC still
// moves words as in F3D.
void GBI::setupF3DGE007(GBI& gbi) {
    setupF3D(gbi);
    gbi.handlers[0xB1] = upToFourTriangles;
    gbi.handlers[0xBD] = moveWordF3D;
}

// Vertices here take their colors through an index, so 0x07 must set the color table before 0x04
// loads vertices that use it.
void GBI::setupF3DPD(GBI& gbi) {
    setupF3D(gbi);
    install(gbi, {{0x04, loadVerticesF3DPD}, {0x07, colorBaseF3DPD}, {0xB1, upToFourTriangles}});
}

// The base setup leaves rdpHalf1 at 0xB4, so the null entry is needed to remove it once that
// command has moved to 0xB3.
void GBI::setupF3DWaveRace(GBI& gbi) {
    setupF3D(gbi);
    // Vertex indices are scaled by 5, and the half-word commands sit one opcode lower.
    install(gbi, {{0x04, loadVerticesByFive}, {0xB1, twoTrianglesByFive}, {0xB2, rdpHalf2}, {0xB3, rdpHalf1},
                  {0xB4, nullptr}, {0xB5, quadByFive}, {0xBF, triangleByFive}});
}

void GBI::setupF3DEX(GBI& gbi) {
    setupF3D(gbi);
    install(gbi, {{0x04, loadVerticesF3DEX}, {0xAF, loadMicrocode}, {0xB0, branchZ}, {0xB1, twoTriangles},
                  {0xB2, modifyVertex}, {0xB5, quadF3DEX}, {0xBF, triangleF3DEX}});
    // setupF3D has just set this to null, so the assignment has to follow that call.
    gbi.resetFromLoad = resetF3D;
}

// It starts from nothing rather than from setupF3D because the numbering differs: 0x01 loads a
// matrix there and vertices here. 0xEF takes over the slot where setupRDP put otherMode.
void GBI::setupF3DEX2(GBI& gbi) {
    // 0x07, the quad, is encoded as two triangles.
    install(gbi, {
        {0x00, ignored}, {0x01, loadVerticesF3DEX2}, {0x02, modifyVertex}, {0x03, ignored},
        {0x04, branchZ}, {0x05, triangleF3DEX2}, {0x06, twoTriangles}, {0x07, twoTriangles},
        {0x08, ignored}, {0xD5, special1}, {0xD6, ignored}, {0xD7, textureF3DEX2},
        {0xD8, popMatricesF3DEX2}, {0xD9, modifyGeometryMode}, {0xDA, loadMatrixF3DEX2},
        {0xDB, moveWordF3DEX2}, {0xDC, moveMemoryF3DEX2}, {0xDD, loadMicrocode}, {0xDE, callDisplayList},
        {0xDF, endDisplayList}, {0xE0, noOp}, {0xE1, rdpHalf1}, {0xE2, otherModeLF3DEX2},
        {0xE3, otherModeHF3DEX2}, {0xEF, wholeOtherMode}, {0xF1, rdpHalf2}
    });
    segmentedImages(gbi);
    gbi.constants = secondGenerationConstants();
    gbi.resetFromTask = resetF3DEX2;
    gbi.resetFromLoad = resetF3DEX2;
}

// Only the conditional branch differs, testing through branchW, which reads a narrower vertex
// field than branchZ.
void GBI::setupF3DZEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    gbi.handlers[0x04] = branchW;
}

// The handlers are those of F3DEX2; the separate setup exists so that the family has its own slot
// in the setup array.
void GBI::setupL3DEX2(GBI& gbi) { setupF3DEX2(gbi); }

namespace {

void resetS2DEX(State* state) { state->rsp->extendedDrawWord = 0; }

// The object buffer and status survive an S2DEX reset but not this one, which also runs when a
// list loads the microcode.
void resetS2DEX2(State* state) {
    resetS2DEX(state);
    state->rsp->objectBuffer.fill(0);
    state->rsp->objectStatus.fill(0);
}

} // namespace

// 0xE4 replaces the ordinary texture rectangle from setupRDP, so object lists reach their own
// version. The four object loads share one handler.
void GBI::setupS2DEX(GBI& gbi) {
    install(gbi, {
        {0x00, noOp}, {0x01, backgroundScaled}, {0x02, backgroundCopy}, {0x06, callDisplayList}, {0xAF, loadMicrocode},
        {0xB1, objectRenderMode}, {0xB3, rdpHalf2}, {0xB4, rdpHalf1}, {0xB8, endDisplayList},
        {0xB9, otherModeLF3D}, {0xBA, otherModeHF3D}, {0xBC, moveWordS2DEX}, {0xC1, objectLoad},
        {0xC2, objectLoad}, {0xC3, objectLoad}, {0xC4, objectLoad}, {0xE4, texRectS2DEX}
    });
    segmentedImages(gbi);
    gbi.constants = firstGenerationConstants();
    gbi.resetFromTask = resetS2DEX;
    gbi.resetFromLoad = nullptr;
}

// The same jobs as in S2DEX sit at other numbers: 0x06 calls a display list there and loads an
// object here, so the two tables cannot be layered.
void GBI::setupS2DEX2(GBI& gbi) {
    install(gbi, {
        {0x00, ignored}, {0x05, objectLoad}, {0x06, objectLoad}, {0x07, objectLoad}, {0x08, objectLoad},
        {0x09, backgroundScaled}, {0x0A, backgroundCopy}, {0x0B, objectRenderMode}, {0xDB, moveWordS2DEX2},
        {0xDD, loadMicrocode}, {0xDE, callDisplayList}, {0xDF, endDisplayList}, {0xE0, noOp}, {0xE1, rdpHalf1},
        {0xE2, otherModeLF3DEX2}, {0xE3, otherModeHF3DEX2}, {0xE4, texRectS2DEX2}, {0xEF, wholeOtherMode},
        {0xF1, rdpHalf2}
    });
    segmentedImages(gbi);
    gbi.constants = secondGenerationConstants();
    gbi.resetFromTask = resetS2DEX2;
    gbi.resetFromLoad = resetS2DEX2;
}

namespace {

// Taking the setup as a template argument makes each family a plain function without stored state.
// With nullptr the record gets the RDP commands alone.
template <void (*familySetup)(GBI&)>
void displayListFamily(GBI& gbi) {
    // The RDP table goes in first; run the other way round, it would undo family entries such as
    // 0xFD to 0xFF and 0xE4.
    GBI::setupRDP(gbi, true);
    if constexpr (familySetup != nullptr) familySetup(gbi);
}

void commandListRecord(GBI& gbi) { GBI::setupRDP(gbi, false); }

} // namespace

// identifyGBI and getRDPGBI index this array by the value of GBIUcode, so the order here must
// follow that enumeration.
std::array<GBIManager::FamilySetup, GBIUcodeCount> GBIManager::defaultFamilySetups() {
    return {displayListFamily<nullptr>,        commandListRecord,
            displayListFamily<GBI::setupF3D>,  displayListFamily<GBI::setupF3DGE007>,
            displayListFamily<GBI::setupF3DPD>, displayListFamily<GBI::setupF3DWaveRace>,
            displayListFamily<GBI::setupF3DEX>, displayListFamily<GBI::setupF3DEX2>,
            displayListFamily<GBI::setupF3DZEX2>,
            displayListFamily<GBI::setupS2DEX>, displayListFamily<GBI::setupS2DEX2>,
            displayListFamily<GBI::setupL3DEX2>};
}

} // namespace Tessera
