// How one matrix of the current game frame blends with the matrix it was paired with in the
// previous game frame: which parts may move (translation, rotation, scale, skew, perspective) and
// the decompositions of both matrices, the previous one carried over from the previous frame's
// record rather than recomputed.
#pragma once

#include "tessera/math/helpers.hpp"

#include <array>
#include <cstdint>

namespace Tessera {

struct TransformInterpolation {
    // The slot `currentSlot` names holds the current matrix, the other one the previous matrix.
    std::array<DecomposedTransform, 2> decompositions{};
    float4 translationDelta;
    // Only for inspection: no decision reads it.
    float rotationAngle = 0.0f;
    uint8_t currentSlot = 0;
    bool interpolateTranslation = false;
    bool interpolateRotation = false;
    bool interpolateScale = false;
    bool interpolateSkew = false;
    bool interpolatePerspective = false;
    bool decompose = true;
    uint32_t previousIndex = 0;
    bool matched = false;

    // The default state; `previousIndex` and `matched` are left alone.
    void reset();
    // Everything the previous frame's record learned, without its pairing.
    void carryFrom(const TransformInterpolation& previous);
    // Mode bytes: 0 never blend, 1 always, 2 decide from the movement; other values never blend.
    float4 updateTranslation(const float4x4& previous, const float4x4& current, uint8_t positionMode);
    void updateRotation(const float4x4& previous, const float4x4& current, uint8_t rotationMode, uint8_t scaleMode,
                        uint8_t skewMode);
    void updatePerspective(uint8_t perspectiveMode);
    void storeCurrentDecomposition(const float4x4& current, bool decomposeFlag);
    // storeCurrentDecomposition without the decomposing: the slot the current matrix's
    // decomposition belongs in, left for the caller to fill, or null when none is kept.
    DecomposedTransform* takeCurrentSlot(bool decomposeFlag);
};

// The blended matrix at `weight` (0 the previous frame, 1 the current one).
float4x4 interpolateTransform(const TransformInterpolation& record, const float4x4& previous,
                              const float4x4& current, bool spherical, float weight);

} // namespace Tessera
