/*
 * Loads vertices into the 256-slot table and expands them into the draw data, along with the
 * transforms, lights, fog and look-at vectors they refer to. Each loader checks room and source,
 * brings its layout into 16-byte entries and calls processVertices. That appends the state that
 * has changed, then one vertex's worth of values per slot to each parallel array, and last
 * transforms the positions. The light, fog and look-at setters store values and raise a flag, so
 * such state enters the draw data only when a load needs it. The per-vertex arrays must grow in
 * step, since one index addresses them all.
 */
#include "tessera/rsp/rsp.hpp"

#include "tessera/rsp/vertex_transform.hpp"
#include "tessera/state/state.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Tessera {

namespace {

constexpr uint32_t LightingAndTextureGen = RSP::LightingBit | RSP::TextureGenBit;
constexpr uint32_t LightTableSize = 8;

// Console byte n of a block kept in emulated memory's word order (a vertex or light as loaded).
uint8_t byteAt(const uint8_t* block, uint32_t n) { return block[n ^ 3]; }
// The high byte comes first in console order: for n = 2 it is at host offset 2 ^ 3 = 1 and the low
// byte at 3 ^ 3 = 0. The block must start on a word boundary for this to hold.
int16_t halfAt(const uint8_t* block, uint32_t n) { return int16_t(uint16_t(byteAt(block, n) << 8 | byteAt(block, n + 1))); }
void putHalf(uint8_t* block, uint32_t n, uint16_t value) {
    block[n ^ 3] = uint8_t(value >> 8);
    block[(n + 1) ^ 3] = uint8_t(value);
}

// A row vector times the matrix. No translation row takes part, so directions are not shifted.
float3 rowTimes(const float3& v, const float3x3& m) {
    const float4 r = m[0] * v.x + m[1] * v.y + m[2] * v.z;
    return {r.x, r.y, r.z};
}

// Room for `count` elements at the end, zero until the caller sets them (the growth value-initialises
// them, in one pass over memory the caller's stores then find in the cache).
template <typename T>
T* appendRoom(std::vector<T>& array, size_t count) {
    // The pointer returned holds only until the same array grows again.
    const size_t start = array.size();
    array.resize(start + count);
    return array.data() + start;
}

// `count` copies of `value` at the end, stored 16 bytes at a time (the library's filling insert
// stores one element at a time).
template <typename T>
void appendCopies(std::vector<T>& array, size_t count, T value) {
    // A block must hold a whole number of elements. With 2-byte elements and a count of 11, one
    // block stores 8 and the last loop stores 3.
    static_assert(std::is_trivially_copyable_v<T> && 16 % sizeof(T) == 0);
    constexpr size_t perBlock = 16 / sizeof(T);
    T run[perBlock];
    for (T& element : run) element = value;
    T* const out = appendRoom(array, count);
    size_t i = 0;
    for (; i + perBlock <= count; i += perBlock) std::memcpy(out + i, run, sizeof(run));
    for (; i < count; i++) out[i] = value;
}

} // namespace

// Groups are appended lazily: after several pushes between two loads, only the last top entry is
// recorded. Transforms recorded afterwards refer to it through current.
void RSP::appendGroupIfChanged(GroupStack& groups) {
    if (!groups.changed) return;
    std::vector<TransformGroup>& list = state->workload->drawData.transformGroups;
    groups.current = uint32_t(list.size());
    list.push_back(groups.entries[size_t(groups.size - 1)]);
    groups.changed = 0;
}

const uint8_t* RSP::vertexSource(uint32_t physical, uint32_t count, uint32_t firstSlot, uint32_t layoutSize) const {
    // The sum is taken in 64 bits so that a huge count cannot wrap past the test. From slot 250, a
    // count of 6 passes and 7 does not. The limit also bounds the 256-element arrays in
    // processVertices.
    if (!state->workload || firstSlot > 255 || uint64_t(firstSlot) + count > 256) return nullptr;
    return state->rdramPointer(physical, uint64_t(count) * layoutSize);
}

bool RSP::workloadHasRoomFor(uint32_t count) const {
    return !state->workload || state->workload->drawData.worldIndices.size() + count <= Workload::VertexLimit;
}

bool RSP::loadVertices(uint32_t address, uint32_t count, uint32_t firstSlot) {
    // False means that the workload is full, and nothing has been changed yet. A load that cannot
    // be read or does not fit the slot table is dropped and still returns true.
    if (!workloadHasRoomFor(count)) return false;
    const uint32_t physical = fromSegmentedMasked(address);
    const uint8_t* source = vertexSource(physical, count, firstSlot, 16);
    if (!source) return true;
    std::memcpy(vertices[firstSlot].data(), source, size_t(count) * 16);
    processVertices(physical, firstSlot, firstSlot + count, 16);
    return true;
}

bool RSP::loadVerticesColorIndexed(uint32_t address, uint32_t count, uint32_t firstSlot) {
    if (!workloadHasRoomFor(count)) return false;
    const uint32_t physical = fromSegmentedMaskedWord(address);
    const uint8_t* source = vertexSource(physical, count, firstSlot, 12);
    if (!source) return true;
    // Spreads 12-byte vertices to the 16-byte layout: the halves at 0, 2, 4, 8 and 10 keep their
    // offsets, and the colour fills bytes 12 to 15. Bytes 6 and 7 of the entry keep what they
    // held.
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* in = source + 12 * i;
        uint8_t* entry = vertices[firstSlot + i].data();
        // The source lies on a word boundary, so its console bytes follow the same rule.
        for (uint32_t n : {0u, 2u, 4u}) putHalf(entry, n, uint16_t(halfAt(in, n)));
        putHalf(entry, 8, uint16_t(halfAt(in, 8)));
        putHalf(entry, 10, uint16_t(halfAt(in, 10)));
        // Byte 7 is added as a byte offset, not an index: a value of 8 reaches the third 4-byte
        // colour. An unreadable colour becomes zero.
        const uint8_t* color = state->rdramPointer(uint64_t(colorTableAddress) + byteAt(in, 7), 4);
        for (uint32_t n = 0; n < 4; n++) entry[(12 + n) ^ 3] = color ? byteAt(color, n) : 0;
    }
    processVertices(physical, firstSlot, firstSlot + count, 12);
    return true;
}

bool RSP::loadVerticesWithPrevious(uint32_t address, uint32_t count, uint32_t firstSlot) {
    if (!workloadHasRoomFor(count)) return false;
    const uint32_t physical = fromSegmentedMasked(address);
    const uint8_t* source = vertexSource(physical, count, firstSlot, 24);
    if (!source) return true;
    DrawData& data = state->workload->drawData;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* in = source + 24 * i;
        std::memcpy(vertices[firstSlot + i].data(), in, 16);
        // Bytes 16 to 21 hold the previous position: an x of 100 that was 96 gives 4. These values
        // go in before processVertices, which adds no zero velocities for a 24-byte layout.
        for (uint32_t axis = 0; axis < 3; axis++)
            data.velocities.push_back(float(halfAt(in, 2 * axis)) - float(halfAt(in, 16 + 2 * axis)));
        data.texcoordVelocities.insert(data.texcoordVelocities.end(), {0.0f, 0.0f});
    }
    processVertices(physical, firstSlot, firstSlot + count, 24);
    return true;
}

// Resolved here, unlike the override addresses, which applyOverride resolves at each load.
void RSP::setColorTable(uint32_t address) { colorTableAddress = fromSegmentedMasked(address); }

void RSP::setVertexOverride(bool enabled, uint32_t slot, uint32_t dataAddress, uint32_t baseAddress) {
    if (slot > 1) return;
    overrideEnabled[slot] = enabled;
    overrideArrays[slot] = {dataAddress, baseAddress};
}

void RSP::setLight(uint8_t index, uint32_t address) {
    if (index >= LightTableSize) return;
    const uint8_t* source = state->rdramPointer(fromSegmentedMasked(address), 16);
    if (!source) return;
    std::memcpy(lights[index].data(), source, 16);
    lightsChanged = 1;
}

void RSP::setLightColor(uint8_t index, uint32_t color) {
    if (index >= LightTableSize) return;
    // Both colour words take the same value, so lightRecord reads equal col and colc.
    std::memcpy(lights[index].data(), &color, 4);
    std::memcpy(lights[index].data() + 4, &color, 4);
    lightsChanged = 1;
}

void RSP::setLightCount(int32_t count) {
    // Stored as given; processVertices clamps it when it builds the light records.
    lightCount = count;
    lightsChanged = 1;
}

void RSP::setLookAt(uint8_t which, uint32_t address) {
    const uint8_t* source = state->rdramPointer(fromSegmentedMasked(address), 16);
    if (!source) return;
    float3 direction{float(int8_t(byteAt(source, 8))), float(int8_t(byteAt(source, 9))),
                     float(int8_t(byteAt(source, 10)))};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero vector is kept as it is, which avoids dividing by zero.
    if (length > 0.0f) direction = {direction.x / length, direction.y / length, direction.z / length};
    lookAt[which == 1 ? 1 : 0] = direction;
    lookAtChanged = 1;
}

void RSP::setLookAtVectors(const float3& x, const float3& y) {
    lookAt = {x, y};
    lookAtChanged = 1;
}

void RSP::setFog(int16_t multiplier, int16_t offset) {
    fog = {float(multiplier), float(offset)};
    fogChanged = 1;
}

RSPLight RSP::lightRecord(uint32_t index, uint32_t geometryMode) const {
    const uint8_t* light = lights[index].data();
    RSPLight record;
    record.col = {byteAt(light, 0) / 255.0f, byteAt(light, 1) / 255.0f, byteAt(light, 2) / 255.0f};
    record.colc = {byteAt(light, 4) / 255.0f, byteAt(light, 5) / 255.0f, byteAt(light, 6) / 255.0f};
    // A nonzero byte 3 makes a point light only if the mode bit and pointLighting are both set.
    // Bytes 8 to 13 are then three 16-bit coordinates instead of three signed direction bytes.
    if (byteAt(light, 3) != 0 && (geometryMode & PointLightingBit) && pointLighting) {
        record.posDir = {float(halfAt(light, 8)), float(halfAt(light, 10)), float(halfAt(light, 12))};
        record.kc = byteAt(light, 3);
        record.kl = byteAt(light, 7);
        record.kq = byteAt(light, 14);
    } else {
        const float3 direction{float(int8_t(byteAt(light, 8))), float(int8_t(byteAt(light, 9))),
                               float(int8_t(byteAt(light, 10)))};
        // Directions are turned by the extended matrix because the world transforms are multiplied
        // by it too.
        record.posDir = rowTimes(direction, extViewRotation);
    }
    return record;
}

void RSP::processVertices(uint32_t address, uint32_t first, uint32_t end, uint32_t layoutSize) {
    Workload& workload = *state->workload;
    DrawData& data = workload.drawData;
    const uint32_t mode = geometryModeStack.current();
    const size_t modelView = size_t(modelViewStackSize - 1);
    const size_t projection = size_t(projectionStackSize - 1);

    // Must come before the transform is recorded, since worldGroups takes modelViewGroups.current.
    appendGroupIfChanged(modelViewGroups);
    if (modelViewChanged || modelViewProjForced) {
        if (modelViewChanged) {
            modelViewProj = mul(modelViewStack[modelView], projectionStack[projection]);
            modelViewChanged = 0;
            modelViewProjForced = 0;
            curWorldIndex = uint16_t(data.worldTransforms.size());
            // submitProjection multiplies the view-projection by the inverse of extViewProj, so
            // the two recorded matrices together still give model-view times projection.
            data.worldTransforms.push_back(mul(modelViewStack[modelView], extViewProj));
        } else {
            modelViewProjForced = 0;
            // A forced modelViewProj comes without a model-view matrix of its own, so the
            // projection is taken back out through its inverse. The inverse is worked out once and
            // reused while invProjectionValid stays set.
            if (!invProjectionValid) {
                invProjectionStack[projection] = inverse(projectionStack[projection]);
                invProjectionValid = 1;
            }
            curWorldIndex = uint16_t(data.worldTransforms.size());
            data.worldTransforms.push_back(mul(mul(modelViewProj, invProjectionStack[projection]), extViewProj));
        }
        // The index stored is the one the next push_back fills; editTransformGroups finds it again
        // by the matrix address.
        workload.transformMap.emplace(modelViewPhysicalAddresses[modelView], uint32_t(data.worldGroups.size()));
        data.worldGroups.push_back(int32_t(modelViewGroups.current));
        data.worldSegmentedAddresses.push_back(modelViewSegmentedAddresses[modelView]);
        data.worldPhysicalAddresses.push_back(modelViewPhysicalAddresses[modelView]);
        data.worldVertexStarts.push_back(uint32_t(data.worldIndices.size()));
    }

    if (curProjectionIndex < 0 || projectionChanged || viewportChanged) {
        // Triangles gathered so far belong to the old projection and must go out first.
        // curViewProjIndex has to be up to date before it is copied to the vertices below.
        state->flush();
        submitProjection(projectionType());
    }

    if (mode & LightingBit) {
        if (lightsChanged) {
            // Display lists may name any count; the table has eight lights, the last the ambient.
            const uint32_t count = uint32_t(std::clamp<int32_t>(lightCount, 0, LightTableSize - 1));
            // A light count of 12 is clamped to 7 and gives records 0 to 7; a count of 0 still
            // gives one record, the ambient.
            lightsIndex = uint32_t(data.rspLights.size());
            lightsCount = count + 1;
            for (uint32_t i = 0; i <= count; i++) data.rspLights.push_back(lightRecord(i, mode));
            state->markAttributeChanged(DrawAttribute::Lights);
            lightsChanged = 0;
        }
        curLightIndex = uint16_t(lightsIndex);
        curLightCount = uint8_t(lightsCount);
    } else {
        curLightIndex = 0;
        curLightCount = 0;
    }

    if (mode & FogBit) {
        if (fogChanged) {
            fogIndex = uint32_t(data.rspFogs.size());
            data.rspFogs.push_back({fog[0], fog[1]});
            fogChanged = 0;
        }
        // Stored one higher, so that 0 can mean no fog.
        curFogIndex = uint16_t(fogIndex + 1);
    } else {
        curFogIndex = 0;
    }

    if ((mode & LightingAndTextureGen) == LightingAndTextureGen) {
        if (lookAtChanged) {
            lookAtIndex = uint32_t(data.rspLookAts.size());
            data.rspLookAts.push_back({rowTimes(lookAt[0], extViewRotation), rowTimes(lookAt[1], extViewRotation)});
            lookAtChanged = 0;
        }
        // Bit 0 says generation is on, bit 1 that it is linear, and the rest is the index: index 3
        // with linear gives 3 * 4 + 1 + 2 = 15.
        curLookAtIndex = uint16_t(lookAtIndex * 4 + 1 + ((mode & TextureGenLinearBit) ? 2 : 0));
    } else {
        curLookAtIndex = 0;
    }

    const uint32_t count = end - first;
    // Read before worldIndices grows, so this is the index of the first new vertex.
    const uint32_t v = uint32_t(data.worldIndices.size());
    if (layoutSize != 24) {
        // Zero deltas: the growth is the content.
        appendRoom(data.velocities, 3 * size_t(count));
        appendRoom(data.texcoordVelocities, 2 * size_t(count));
    }
    appendCopies(data.viewProjIndices, count, curViewProjIndex);
    appendCopies(data.worldIndices, count, curWorldIndex);
    appendCopies(data.fogIndices, count, curFogIndex);
    appendCopies(data.lightIndices, count, curLightIndex);
    appendCopies(data.lightCounts, count, curLightCount);
    appendCopies(data.lookAtIndices, count, curLookAtIndex);
    // The unpacking writes straight into the draw data; the positions also go to the transform as
    // three arrays, which it may take eight at a time.
    float xs[256], ys[256], zs[256];
    const bool generated = (mode & LightingAndTextureGen) == LightingAndTextureGen;
    // Each appendRoom call here grows a different array, so all the pointers stay valid together.
    unpackVertices({reinterpret_cast<const uint8_t*>(vertices.data() + first), count, textureScaleS, textureScaleT,
                    generated, appendRoom(data.positions, 3 * size_t(count)), xs, ys, zs,
                    appendRoom(data.colorsNormals, 4 * size_t(count)), appendRoom(data.texcoords, 2 * size_t(count))});
    uint32_t* const indices = vertexIndices.data() + first;
    for (uint32_t i = 0; i < count; i++) indices[i] = v + i;
    // No triangle has named the new vertices yet, so the flags of the loaded slots are cleared:
    // bits 10 to 12 for first 10 and count 3. A count of 0 shifts every bit out and clears
    // nothing.
    usedVertices &= ~((std::bitset<256>().set() >> (256 - count)) << first);

    // Slot 0 replaces positions and slot 1 velocities, so both arrays must already have room for
    // these vertices.
    for (uint32_t k = 0; k < 2; k++) {
        if (overrideEnabled[k]) applyOverride(k, address, v, count, layoutSize);
    }
    // Overridden positions are projected once they are in place.
    if (overrideEnabled[0]) {
        const float* final = data.positions.data() + 3 * size_t(v);
        for (uint32_t i = 0; i < count; i++) {
            xs[i] = final[3 * i];
            ys[i] = final[3 * i + 1];
            zs[i] = final[3 * i + 2];
        }
    }
    // The transform writes its products in place.
    float4* clip = appendRoom(data.clipPositions, count);
    float4* screen = appendRoom(data.screenPositions, count);
    transformVertices({xs, ys, zs, count, modelViewProj, viewportStack[size_t(viewportStackSize - 1)], clip, screen});
}

void RSP::applyOverride(uint32_t slot, uint32_t address, uint32_t firstVertex, uint32_t count, uint32_t layoutSize) {
    const uint32_t array = fromSegmentedMasked(overrideArrays[slot].dataAddress);
    const uint32_t base = fromSegmentedMasked(overrideArrays[slot].baseAddress);
    // A load below the array's base would index before it; such a load keeps its vertices.
    if (address < base) return;
    // The load's place in the vertex array picks the place in the override array: with 16-byte
    // vertices, a load 64 bytes past the base is element 4, at byte 48 of the override data.
    const uint64_t element = (address - base) / layoutSize;
    const uint8_t* words = state->rdramPointer(array + element * 12, uint64_t(count) * 12);
    if (!words) return;
    std::vector<float>& target = slot == 0 ? state->workload->drawData.positions : state->workload->drawData.velocities;
    // Bit for bit: the words are floats in the host's order.
    std::memcpy(target.data() + 3 * size_t(firstVertex), words, size_t(count) * 12);
}

void RSP::submitProjection(uint32_t type) {
    Workload& workload = *state->workload;
    DrawData& data = workload.drawData;
    appendGroupIfChanged(projectionGroups);
    // A changed viewport needs a new entry as well, because viewports, origins and clip ratios are
    // stored under the same index as the view-projection.
    if (projectionChanged || viewportChanged) {
        const size_t p = size_t(projectionStackSize - 1);
        curViewProjIndex = uint16_t(data.viewTransforms.size());
        workload.transformMap.emplace(projectionPhysicalAddresses[p], uint32_t(data.viewProjGroups.size()));
        data.viewTransforms.push_back(mul(invExtViewMatrix, projectionViewStack[p]));
        data.projTransforms.push_back(mul(invExtProjMatrix, projectionProjStack[p]));
        data.viewProjTransforms.push_back(mul(invExtViewProj, projectionStack[p]));
        data.viewProjGroups.push_back(int32_t(projectionGroups.current));
        const size_t viewport = size_t(viewportStackSize - 1);
        data.rspViewports.push_back(viewportStack[viewport]);
        data.viewportOrigins.push_back(int16_t(viewportOrigins[viewport]));
        data.viewportClipRatios.insert(data.viewportClipRatios.end(), clipRatios.begin(), clipRatios.end());
        projectionChanged = 0;
        viewportChanged = 0;
    }
    // Runs even when nothing changed: drawTriangle also comes here when the current framebuffer
    // pair's last projection does not match, and then the existing view-projection index is
    // reused.
    curProjectionIndex = int32_t(state->currentFramebufferPair().appendProjection(curViewProjIndex, type));
}

} // namespace Tessera
