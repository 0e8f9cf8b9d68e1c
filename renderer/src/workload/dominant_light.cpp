/*
 * Reduces a table of console lights to one estimated dominant light and an average ambient color.
 * LightAccumulator merges directional lights that share a direction, summing their
 * brightness-weighted colors and weights, and sums ambient lights separately.
 * estimateDominantLight then takes the direction with the greatest weight and builds a distant
 * light record from it. clear() starts a new accumulation.
 */
#include "tessera/workload/framebuffer_pair.hpp"

#include <cmath>

namespace Tessera {

namespace {

// Console lights are 16 bytes held in RDRAM word order.
uint8_t lightByte(const uint8_t* lightTable, uint32_t index, uint32_t offset) {
    // XOR with 3 reverses the bytes within each 32-bit word, so offset 0 reads byte 3 and offset 8
    // reads byte 11.
    return lightTable[size_t(index) * 16 + (offset ^ 3)];
}

float3 lightColor(const uint8_t* lightTable, uint32_t index) {
    return {lightByte(lightTable, index, 0) / 255.0f, lightByte(lightTable, index, 1) / 255.0f,
            lightByte(lightTable, index, 2) / 255.0f};
}

float4 lightDirection(const uint8_t* lightTable, uint32_t index) {
    // The bytes are signed: 127 gives 1.0 and 0x81 gives -1.0.
    auto axis = [&](uint32_t offset) { return float(int8_t(lightByte(lightTable, index, offset))) / 127.0f; };
    return {axis(8), axis(9), axis(10), 0.0f};
}

} // namespace

void LightAccumulator::clear() {
    directions.clear();
    secondEntries.clear();
    ambientSum = {};
    ambientCount = 0;
}

LightAccumulator::DirectionEntry& LightAccumulator::addDirectionalLightEntry(const uint8_t* lightTable,
                                                                             uint32_t index) {
    const float3 c = lightColor(lightTable, index);
    // Brighter lights count quadratically more.
    const float w = c.x * c.x + c.y * c.y + c.z * c.z;
    const float4 weighted{c.x * w, c.y * w, c.z * w, 0.0f};
    const float4 d = lightDirection(lightTable, index);
    for (DirectionEntry& entry : directions) {
        // Exact comparison works because equal direction bytes always convert to equal floats.
        if (entry.direction.x == d.x && entry.direction.y == d.y && entry.direction.z == d.z) {
            entry.colorSum = {entry.colorSum.x + weighted.x, entry.colorSum.y + weighted.y,
                              entry.colorSum.z + weighted.z, entry.colorSum.w};
            entry.weightSum += w;
            return entry;
        }
    }
    directions.push_back({d, weighted, w});
    // The reference points into the vector, so adding another direction can invalidate it.
    return directions.back();
}

void LightAccumulator::addDirectionalLight(const uint8_t* lightTable, uint32_t index, bool skipMarked) {
    // A nonzero byte after the color marks the light; such lights count only when skipMarked is
    // false.
    if (skipMarked && lightByte(lightTable, index, 3) != 0) return;
    addDirectionalLightEntry(lightTable, index);
}

void LightAccumulator::addAmbientLight(const uint8_t* lightTable, uint32_t index) {
    const float3 c = lightColor(lightTable, index);
    ambientSum = {ambientSum.x + c.x, ambientSum.y + c.y, ambientSum.z + c.z, ambientSum.w};
    ambientCount++;
}

float3 LightAccumulator::averageAmbient(float scale) const {
    const float n = float(ambientCount);
    return {ambientSum.x / n * scale, ambientSum.y / n * scale, ambientSum.z / n * scale};
}

LightRecord estimateDominantLight(const std::vector<LightAccumulator::DirectionEntry>& directions, float intensity,
                                  float distance) {
    const LightAccumulator::DirectionEntry* best = nullptr;
    for (const auto& entry : directions) {
        // A light whose direction bytes are all zero points nowhere: normalising it would give the
        // record a position of NaN.
        const bool pointsSomewhere = entry.direction.x != 0.0f || entry.direction.y != 0.0f || entry.direction.z != 0.0f;
        if (entry.weightSum > 0.0f && pointsSomewhere && (!best || entry.weightSum > best->weightSum)) best = &entry;
    }
    // Used when no light qualifies, for instance when all of them are black.
    float3 c{0.8f, 0.7f, 0.6f};
    float3 v{0.5f, 1.0f, 0.0f};
    if (best) {
        // Undoes the weighting. White (weight 3) and half grey (weight 0.75) in one direction give
        // 3.375 / 3.75 = 0.9 per channel.
        c = {best->colorSum.x / best->weightSum, best->colorSum.y / best->weightSum,
             best->colorSum.z / best->weightSum};
        v = best->direction.xyz();
    }
    // Never zero: the default has length and directions of all zeros were passed over above.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    LightRecord light;
    light.position = {distance * (v.x / length), distance * (v.y / length), distance * (v.z / length)};
    // Left at its original length; only the position is normalized.
    light.direction = v;
    light.diffuseColor = {intensity * c.x, intensity * c.y, intensity * c.z};
    light.attenuationRadius = 1e11f;
    light.pointRadius = 0.01f * distance;
    light.spotFalloffCosine = 1.0f;
    light.spotMaxCosine = 1.0f;
    light.specularColor = {0.5f * light.diffuseColor.x, 0.5f * light.diffuseColor.y, 0.5f * light.diffuseColor.z};
    light.shadowOffset = 0.0f;
    light.attenuationExponent = 1.0f;
    light.flickerIntensity = 0.0f;
    light.groupBits = 1;
    return light;
}

} // namespace Tessera
