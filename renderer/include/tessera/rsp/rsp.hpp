// The geometry coprocessor as the display lists drive it: segment table, matrix and mode stacks,
// viewport, lights, look-at, fog and texture settings, and the table of loaded vertices. It runs
// no microcode; the command handlers call one operation per command, and vertices go to the
// workload's draw data in raw form for the GPU to transform.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/rdp/rdp.hpp"
#include "tessera/state/gbi.hpp"
#include "tessera/workload/draw_records.hpp"

#include <array>
#include <bitset>
#include <cstdint>

namespace Tessera {

class State;

class RSP {
public:
    // Geometry-mode bits whose place every supported microcode shares.
    static constexpr uint32_t FogBit = 0x00010000, LightingBit = 0x00020000, TextureGenBit = 0x00040000,
                              TextureGenLinearBit = 0x00080000, PointLightingBit = 0x00400000;

    explicit RSP(State* state);

    void reset();
    void resetExtended();
    void setGBI(GBI& gbi);
    void setSegment(uint32_t index, uint32_t address) { segments[index & 15] = address; }
    uint32_t fromSegmented(uint32_t address) const;
    uint32_t fromSegmentedMasked(uint32_t address) const;
    uint32_t fromSegmentedMaskedWord(uint32_t address) const;

    void setGeometryMode(uint32_t bits);
    void clearGeometryMode(uint32_t bits);
    void modifyGeometryMode(uint32_t keep, uint32_t set);
    void pushGeometryMode() { geometryModeStack.push(); }
    void popGeometryMode();
    void setOtherMode(uint32_t h, uint32_t l);
    void setOtherModeL(uint32_t length, uint32_t shift, uint32_t data);
    void setOtherModeH(uint32_t length, uint32_t shift, uint32_t data);
    void pushOtherMode() { otherModeStack.push(); }
    void popOtherMode();
    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT);
    void setExtendedDrawWord(uint32_t word);
    void setNearClipping(bool noNearClipping);
    void setPerspNorm(uint32_t) {}

    // Matrices, viewports and clip ratios. Matrices come as the console's fixed-point layout
    // unless named float; `flags` are the microcode's projection, load and push bits.
    void loadMatrix(uint32_t address, uint8_t flags);
    void loadFloatMatrix(uint32_t address, uint8_t flags);
    void applyMatrix(const float4x4& matrix, uint32_t address, uint8_t flags);
    void popModelView(uint32_t count);
    void pushProjection();
    void popProjection();
    void forceModelViewProj(uint32_t address);
    void setModelViewChanged(bool changed) { modelViewChanged = changed; }
    void computeModelViewProj();
    // Edits two adjacent elements: offsets 0..63 of the combined matrix, -64..-1 of the projection,
    // -128..-65 of the modelview; the first 32 bytes of each hold integer parts, the rest fractions.
    void insertMatrixElement(uint16_t offset, uint32_t value);
    // 1 perspective, 2 orthographic.
    uint32_t projectionType() const;
    void setViewport(uint32_t address);
    void setViewportAligned(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY);
    void setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY);
    void pushViewport();
    void popViewport();
    void setClipRatioComponent(uint32_t index, int16_t value);
    void setClipRatio(int16_t ratio);

    // Vertex loads into slots [first, first + count) of the vertex table, appended to the draw data
    // untransformed: 16-byte vertices, 12-byte vertices coloured from the colour table, and 24-byte
    // vertices carrying their previous position. A load past slot 255 is dropped whole. A load the
    // workload has no room for (`Workload::VertexLimit`) is dropped too and returns false: the list
    // that made it should end.
    bool loadVertices(uint32_t address, uint32_t count, uint32_t firstSlot);
    bool loadVerticesColorIndexed(uint32_t address, uint32_t count, uint32_t firstSlot);
    bool loadVerticesWithPrevious(uint32_t address, uint32_t count, uint32_t firstSlot);
    void setColorTable(uint32_t address);
    // Slot 0 replaces loaded positions, slot 1 velocities, from arrays of three words per vertex.
    void setVertexOverride(bool enabled, uint32_t slot, uint32_t dataAddress, uint32_t baseAddress);
    void setLight(uint8_t index, uint32_t address);
    void setLightColor(uint8_t index, uint32_t color);
    void setLightCount(int32_t count);
    void setLookAt(uint8_t which, uint32_t address);
    void setLookAtVectors(const float3& x, const float3& y);
    void setFog(int16_t multiplier, int16_t offset);
    void processVertices(uint32_t address, uint32_t first, uint32_t end, uint32_t layoutSize);
    void submitProjection(uint32_t type);

    // Triangles name vertex-table slots, or draw-data indices when `drawDataIndices` is set.
    void drawTriangle(uint32_t i0, uint32_t i1, uint32_t i2, bool drawDataIndices);
    void drawTriangleSlots(uint8_t i0, uint8_t i1, uint8_t i2);
    // `where`: 16 colour, 20 texture coordinate, 24 screen x and y, 28 screen z.
    void modifyVertex(uint16_t slot, uint16_t where, uint32_t value);
    void branchZ(uint32_t address, uint16_t slot, uint32_t z, const GBIInstruction** cursor);
    void branchW(uint32_t address, uint16_t slot, uint32_t w, const GBIInstruction** cursor);
    void testVertexZ(uint8_t slot);
    void endVertexTestZ();
    void setForceBranch(bool force) { extForceBranch = force; }

    // Transform groups tag the matrices that follow for frame interpolation. `settings` are the
    // group's twelve settings from `posMode` to `editable`, in the record's order. With both edit
    // flags set, `id` is the segmented address of a matrix and the editable groups recorded for it
    // this frame take the new settings; the stacks stay as they are.
    void pushTransformGroup(uint32_t id, bool push, bool projection, uint8_t decompose,
                            const std::array<uint8_t, 12>& settings, bool editA, bool editB);
    void popTransformGroups(uint8_t count, bool projection);
    // Matrices of 16 host-order floats mapping the game's view space to the renderer's world space.
    void setExtendedView(uint32_t address);
    void setExtendedProjection(uint32_t address);

    State* state;
    std::array<float4x4, 32> modelViewStack{};
    std::array<uint32_t, 32> modelViewSegmentedAddresses{};
    std::array<uint32_t, 32> modelViewPhysicalAddresses{};
    int32_t modelViewStackSize = 1;
    std::array<float4x4, 16> projectionViewStack{};
    std::array<float4x4, 16> projectionProjStack{};
    std::array<float4x4, 16> projectionStack{};
    std::array<float4x4, 16> invProjectionStack{};
    std::array<uint32_t, 16> projectionSegmentedAddresses{};
    std::array<uint32_t, 16> projectionPhysicalAddresses{};
    int32_t projectionStackSize = 1;
    uint16_t curViewProjIndex = 0;
    uint16_t curWorldIndex = 0;
    uint16_t curFogIndex = 0;
    uint16_t curLightIndex = 0;
    uint16_t curLookAtIndex = 0;
    uint8_t curLightCount = 0;
    uint8_t projectionChanged = 0;
    uint8_t invProjectionValid = 0;
    uint8_t viewportChanged = 0;
    float4x4 modelViewProj{};
    uint8_t modelViewChanged = 0;
    uint8_t modelViewProjForced = 0;
    int32_t curProjectionIndex = -1;
    std::array<RSPViewport, 16> viewportStack{};
    int32_t viewportStackSize = 1;
    std::array<int16_t, 4> clipRatios{1, 1, -1, -1};
    std::array<std::array<uint8_t, 16>, 256> vertices{};
    std::array<uint32_t, 256> vertexIndices{};
    std::bitset<256> usedVertices;
    // Light structures as loaded, in RDRAM word order.
    std::array<std::array<uint8_t, 16>, 8> lights{};
    int32_t lightCount = 0;
    uint32_t fogIndex = 0, lightsIndex = 0, lightsCount = 0, lookAtIndex = 0;
    uint32_t colorTableAddress = 0;
    uint8_t fogChanged = 1, lightsChanged = 0, lookAtChanged = 1;
    std::array<float3, 2> lookAt{};
    RegisterStack<WordPair> otherModeStack;
    RegisterStack<uint32_t> geometryModeStack;
    uint8_t textureTile = 0;
    uint8_t textureLevels = 0;
    uint8_t textureOn = 0;
    uint16_t textureScaleS = 0;
    uint16_t textureScaleT = 0;
    uint32_t extendedDrawWord = 0;  // the 2D microcodes' object render mode
    // The 2D microcodes' copy of the last object record and their four texture-load status words.
    std::array<uint8_t, 256> objectBuffer{};
    std::array<uint32_t, 4> objectStatus{};
    std::array<float, 2> fog{};
    uint8_t noNearClip = 0;
    uint32_t cullBothMask = 0, cullFrontMask = 0, projectionFlag = 0, loadFlag = 0, pushFlag = 0,
             shadingSmoothMask = 0;
    // Whether the current microcode turns lights with a constant attenuation into point lights.
    bool pointLighting = false;
    std::array<uint32_t, 16> segments{};
    uint16_t viewportOrigin = 0x800;
    int16_t viewportOffsetX = 0;
    int16_t viewportOffsetY = 0;
    std::array<uint16_t, 16> viewportOrigins{};
    uint8_t vertexTestZMode = 0;
    uint32_t vertexTestZIndex = 0;
    struct GroupStack {
        std::array<TransformGroup, 256> entries{};
        int32_t size = 1;
        uint8_t changed = 0;
        uint32_t current = 0;  // draw-data index of the last appended group
    };
    GroupStack modelViewGroups;
    GroupStack projectionGroups;
    float4x4 extViewMatrix = float4x4::identity();
    float4x4 extProjMatrix = float4x4::identity();
    float4x4 extViewProj = float4x4::identity();
    float3x3 extViewRotation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    float4x4 invExtViewMatrix = float4x4::identity();
    float4x4 invExtProjMatrix = float4x4::identity();
    float4x4 invExtViewProj = float4x4::identity();
    struct OverrideArray {
        uint32_t dataAddress = 0;
        uint32_t baseAddress = 0;
    };
    std::array<OverrideArray, 2> overrideArrays{};
    std::array<uint8_t, 2> overrideEnabled{};
    uint8_t extForceBranch = 0;

private:
    // The bytes of a load that fits the vertex table and mapped memory, or null.
    const uint8_t* vertexSource(uint32_t physical, uint32_t count, uint32_t firstSlot, uint32_t layoutSize) const;
    bool workloadHasRoomFor(uint32_t count) const;
    void appendGroupIfChanged(GroupStack& groups);
    void editTransformGroups(uint32_t address, bool projection, uint8_t decompose,
                             const std::array<uint8_t, 12>& settings);
    bool readFloatMatrix(uint32_t address, float4x4& matrix) const;
    void extendedMatricesChanged();
    RSPLight lightRecord(uint32_t index, uint32_t geometryMode) const;
    void applyOverride(uint32_t slot, uint32_t address, uint32_t firstVertex, uint32_t count, uint32_t layoutSize);
    bool drawDataIndexValid(uint32_t index) const;
    bool slotValid(uint32_t slot) const;
    void branchIf(bool condition, uint32_t address, const GBIInstruction** cursor);
    bool readFixedMatrix(uint32_t address, float4x4& matrix) const;
    uint32_t translate(uint32_t address) const;
    uint32_t translateMasked(uint32_t address, uint32_t mask) const;
    void otherModeChanged();
    // The screen area, in quarter pixels, that the viewport and clip ratios let triangles reach.
    const FixedRect& guardRect();

    // What the guard rectangle was last worked out from, compared bit for bit.
    struct GuardInputs {
        std::array<float, 2> translate;
        std::array<float, 2> scale;
        std::array<int16_t, 4> ratios;
    };
    GuardInputs guardInputs{};
    FixedRect guard{};
    bool guardValid = false;
};

} // namespace Tessera
