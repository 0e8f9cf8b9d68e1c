/*
 * Turns vertex slots into triangles of the current draw call, edits loaded vertices, and takes
 * display-list branches that depend on a vertex's z or w. vertexIndices maps each of 256 slots to
 * a vertex in the workload's draw data, and usedVertices tells which slots a triangle has named
 * since they were filled. drawTriangle first brings the projection and draw attributes up to date,
 * then appends the indices, then widens the framebuffer pair's rectangles by the visible area.
 * testVertexZ and endVertexTestZ take the same path with one vertex repeated three times.
 */
#include "tessera/rsp/rsp.hpp"

#include "tessera/state/state.hpp"

#include "base/saturate.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessera {

namespace {

constexpr uint32_t DepthUpdateBit = 0x20;

// Appends a copy of the values of vertex `v` to a per-vertex array of `n` values each.
template <typename T>
void appendCopy(std::vector<T>& array, size_t v, size_t n) {
    // The source iterator is formed only after the resize, which may move the storage.
    const size_t start = array.size();
    array.resize(start + n);
    std::copy_n(array.begin() + ptrdiff_t(v * n), n, array.begin() + ptrdiff_t(start));
}

} // namespace

// screenPositions is the last array processVertices grows, so an index within it is within the
// other per-vertex arrays too.
bool RSP::drawDataIndexValid(uint32_t index) const {
    return state->workload && index < state->workload->drawData.screenPositions.size();
}

// The range test must come first, because vertexIndices has only 256 entries to read.
bool RSP::slotValid(uint32_t slot) const { return slot <= 255 && drawDataIndexValid(vertexIndices[slot]); }

void RSP::drawTriangleSlots(uint8_t i0, uint8_t i1, uint8_t i2) { drawTriangle(i0, i1, i2, false); }

void RSP::drawTriangle(uint32_t i0, uint32_t i1, uint32_t i2, bool drawDataIndices) {
    const uint32_t mode = geometryModeStack.current();
    // With a mask of 0 the comparison would hold for every mode and drop every triangle, hence the
    // separate test.
    if (!state->workload || (cullBothMask != 0 && (mode & cullBothMask) == cullBothMask)) return;
    state->rdp->checkFramebufferPair();
    const uint32_t type = projectionType();
    if (!state->currentFramebufferPair().lastProjectionIs(curViewProjIndex, type)) {
        state->flush();
        submitProjection(type);
    }
    FramebufferPair& pair = state->currentFramebufferPair();
    DrawCall& call = state->drawCall;
    if (call.textureOn != textureOn || call.textureTile != textureTile || call.textureLevels != textureLevels) {
        call.textureOn = textureOn;
        call.textureTile = textureTile;
        call.textureLevels = textureLevels;
        state->markAttributeChanged(DrawAttribute::Texture);
    }
    if (state->flushIfAttributesChanged()) state->updateDrawCall();

    // Front culling is drawn with the winding reversed, so front faces fail the back-face test.
    if ((mode & cullBothMask) == cullFrontMask) std::swap(i0, i2);
    std::array<uint32_t, 3> indices{i0, i1, i2};
    if (!drawDataIndices) {
        for (uint32_t& index : indices) {
            if (index > 255) return;
            index = vertexIndices[index];
        }
    }
    // An index from before the RSP's reset or from an earlier workload names no vertex of this one.
    if (!state->workload) return;
    DrawData& data = state->workload->drawData;
    const size_t vertices = data.screenPositions.size();
    if (indices[0] >= vertices || indices[1] >= vertices || indices[2] >= vertices) return;
    // The slots were checked against the table above.
    if (!drawDataIndices) {
        // The mark makes a later modifyVertex copy the vertex instead of changing it under this
        // triangle. Draw data indices are not slots, so they must not reach this table.
        usedVertices[i0] = true;
        usedVertices[i1] = true;
        usedVertices[i2] = true;
    }

    std::array<float2, 3> texcoords;
    for (size_t k = 0; k < 3; ++k)
        texcoords[k] = {data.texcoords[2 * size_t(indices[k])], data.texcoords[2 * size_t(indices[k]) + 1]};
    state->rdp->extendTileBounds(texcoords);
    data.faceIndices.insert(data.faceIndices.end(), indices.begin(), indices.end());
    const uint16_t w0 = data.worldIndices[indices[0]], w1 = data.worldIndices[indices[1]],
                   w2 = data.worldIndices[indices[2]];
    call.minModelMatrix = std::min({call.minModelMatrix, w0, w1, w2});
    call.maxModelMatrix = std::max({call.maxModelMatrix, w0, w1, w2});
    call.triangleCount++;

    if (mode & cullBothMask) {
        const float4& s0 = data.screenPositions[indices[0]];
        const float4& s1 = data.screenPositions[indices[1]];
        const float4& s2 = data.screenPositions[indices[2]];
        const float lx = s1.x - s0.x, ly = s1.y - s0.y, kx = s2.x - s0.x, ky = s2.y - s0.y;
        // The triangle is already recorded and counted; failing here only keeps it from widening
        // the rectangles. For (0,0), (1,0), (0,1) this is 0 * 0 - 1 * 1 = -1, so it is left out. A
        // winding of 0 passes, as it does for the repeated vertex of testVertexZ.
        const float winding = ly * kx - ky * lx;
        if (winding < 0.0f || std::isnan(winding)) return;
    }
    const FixedRect& scissor = state->rdp->scissorStack.current().rect;
    if (scissor.isNull()) return;
    pair.scissorRect.merge(scissor);

    // Screen positions of vertices at w = 0 are infinite or NaN: saturate, and let NaN widen nothing.
    FixedRect drawn = FixedRect::makeEmpty();
    for (uint32_t index : indices) {
        const float4& p = data.screenPositions[index];
        // Edges are in quarter pixels. At x = 10.3 the left edge comes from 41.2 and the right
        // edge from 4 * 11 = 44, so the right side reaches the end of the pixel.
        drawn.ulx = std::min(drawn.ulx, saturatingCastOr<int32_t>(4.0 * p.x, INT32_MAX));
        drawn.uly = std::min(drawn.uly, saturatingCastOr<int32_t>(4.0 * p.y, INT32_MAX));
        drawn.lrx = std::max(drawn.lrx, saturatingCastOr<int32_t>(4.0 * std::ceil(p.x), INT32_MIN));
        drawn.lry = std::max(drawn.lry, saturatingCastOr<int32_t>(4.0 * std::ceil(p.y), INT32_MIN));
    }
    const FixedRect visible = FixedRect::intersection(FixedRect::intersection(drawn, scissor), guardRect());
    if (visible.isNull()) return;
    pair.drawRect.merge(visible);
    if (otherModeStack.current().L & DepthUpdateBit) pair.depthRect.merge(visible);
}

const FixedRect& RSP::guardRect() {
    // Worked out again only when the viewport or the clip ratios it comes from differ in any bit.
    const RSPViewport& viewport = viewportStack[size_t(viewportStackSize - 1)];
    GuardInputs inputs{};
    inputs.translate = {viewport.translate.x, viewport.translate.y};
    inputs.scale = {viewport.scale.x, viewport.scale.y};
    inputs.ratios = clipRatios;
    // Comparing bytes also lets a NaN match itself, so such a viewport does not force the work on
    // each call.
    if (guardValid && std::memcmp(&inputs, &guardInputs, sizeof(inputs)) == 0) return guard;
    auto edge = [](float translate, int16_t ratio, float scale) {
        return saturatingCast<int32_t>(std::round(double((translate - float(ratio) * scale) * 4.0f)));
    };
    // With translate 160, scale 160 and ratios 2 and -2, the edges are (160 - 320) * 4 = -640 and
    // (160 + 320) * 4 = 1920. The signs of ratio and scale decide which edge is the smaller, hence
    // the min and max below.
    const int32_t x0 = edge(viewport.translate.x, clipRatios[0], viewport.scale.x);
    const int32_t y0 = edge(viewport.translate.y, clipRatios[1], viewport.scale.y);
    const int32_t x1 = edge(viewport.translate.x, clipRatios[2], viewport.scale.x);
    const int32_t y1 = edge(viewport.translate.y, clipRatios[3], viewport.scale.y);
    guard = FixedRect::fromCoordinates(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    guardInputs = inputs;
    guardValid = true;
    return guard;
}

void RSP::modifyVertex(uint16_t slot, uint16_t where, uint32_t value) {
    if (!slotValid(slot)) return;
    DrawData& data = state->workload->drawData;
    uint32_t v = vertexIndices[slot];
    if (usedVertices.test(slot)) {
        // Triangles already emitted keep the vertex they named.
        const auto copy = [v](size_t width, auto&... arrays) { (appendCopy(arrays, v, width), ...); };
        copy(3, data.positions, data.velocities);
        copy(2, data.texcoords, data.texcoordVelocities);
        copy(4, data.colorsNormals);
        copy(1, data.viewProjIndices, data.worldIndices, data.fogIndices, data.lightIndices, data.lightCounts,
             data.lookAtIndices, data.clipPositions, data.screenPositions);
        v = uint32_t(data.worldIndices.size() - 1);
        vertexIndices[slot] = v;
        // The slot now names a copy no triangle uses, so further edits write in place until one
        // does.
        usedVertices.reset(slot);
    }
    switch (where) {
    case 16:
        for (uint32_t n = 0; n < 4; n++) data.colorsNormals[4 * size_t(v) + n] = uint8_t(value >> (24 - 8 * n));
        // The colour is used as given: no fog or lighting recomputes it.
        data.fogIndices[v] = 0;
        data.lightIndices[v] = 0;
        data.lightCounts[v] = 0;
        break;
    case 20:
        // Each half is signed with 5 fraction bits: 0x0040 gives 64 / 32 = 2.0. A look-at index of
        // 0 means no texture generation, so these coordinates stand.
        data.texcoords[2 * size_t(v)] = float(int16_t(value >> 16)) / 32.0f;
        data.texcoords[2 * size_t(v) + 1] = float(int16_t(value)) / 32.0f;
        data.lookAtIndices[v] = 0;
        break;
    case 24:
        // Entries are pairs of key and raw value. Vertex 5 uses key 10 for x and y together, and
        // key 11 for z.
        data.modifyPositions.insert(data.modifyPositions.end(), {v * 2, value});
        data.screenPositions[v].x = float(int16_t(value >> 16)) / 4.0f;
        data.screenPositions[v].y = float(int16_t(value)) / 4.0f;
        break;
    case 28:
        data.modifyPositions.insert(data.modifyPositions.end(), {v * 2 + 1, value});
        data.screenPositions[v].z = float(value) / 65536.0f;
        break;
    default:
        break;
    }
}

void RSP::branchIf(bool condition, uint32_t address, const GBIInstruction** cursor) {
    if (!(condition || state->forceBranch || extForceBranch)) return;
    uint8_t* target = state->rdramPointer(fromSegmentedMasked(address), sizeof(GBIInstruction));
    if (!target) return;
    // The interpreter steps past the command it ran, so the cursor lands one command early.
    *cursor = reinterpret_cast<const GBIInstruction*>(target) - 1;
}

// An invalid slot leaves the cursor alone even when a force flag is set, since branchIf is never
// reached.
void RSP::branchZ(uint32_t address, uint16_t slot, uint32_t z, const GBIInstruction** cursor) {
    // Slots come from an 11-bit field; the table has 256.
    if (!slotValid(slot)) return;
    const float4& screen = state->workload->drawData.screenPositions[vertexIndices[slot]];
    // z has 16 fraction bits: 0x02000000 is 512, so the branch is taken when screen.z is below
    // 0.5.
    branchIf(float(z) / 65536.0f > 1024.0f * screen.z, address, cursor);
}

void RSP::branchW(uint32_t address, uint16_t slot, uint32_t w, const GBIInstruction** cursor) {
    if (!slotValid(slot)) return;
    const float4& clip = state->workload->drawData.clipPositions[vertexIndices[slot]];
    branchIf(float(w) > clip.w, address, cursor);
}

void RSP::testVertexZ(uint8_t slot) {
    if (!slotValid(slot)) return;
    vertexTestZMode = 1;
    // The draw data index is kept rather than the slot, because the slot may be reloaded before
    // endVertexTestZ runs.
    vertexTestZIndex = vertexIndices[slot];
    // Marked before and again after the triangle, so that flushIfAttributesChanged is told of the
    // change both on entering and on leaving the test.
    state->markAttributeChanged(DrawAttribute::VertexTestZ);
    drawTriangle(slot, slot, slot, false);
    vertexTestZMode = 0;
    state->markAttributeChanged(DrawAttribute::VertexTestZ);
}

void RSP::endVertexTestZ() {
    vertexTestZMode = 2;
    state->markAttributeChanged(DrawAttribute::VertexTestZ);
    // The number is already a draw data index, which drawTriangle checks against the current
    // workload's vertices.
    drawTriangle(vertexTestZIndex, vertexTestZIndex, vertexTestZIndex, true);
    vertexTestZMode = 0;
    state->markAttributeChanged(DrawAttribute::VertexTestZ);
}

} // namespace Tessera
