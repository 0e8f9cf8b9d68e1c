#include "tessera/interpolation/transform_interpolation.hpp"

#include <xmmintrin.h>

#include <cmath>

namespace Tessera {

namespace {

constexpr uint8_t Always = 1, Automatic = 2;
constexpr float halfPi = 1.5707964f;

// Trace of B × A⁻¹ with the inverse by cofactors: column i of A⁻¹ is the cross product of the
// other two rows of A over the determinant.
float traceOfRelativeRotation(const float3x3& a, const float3x3& b) {
    const float3 r[3] = {a[0].xyz(), a[1].xyz(), a[2].xyz()};
    const float det = dot(r[0], cross(r[1], r[2]));
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += dot(b[i].xyz(), cross(r[(i + 1) % 3], r[(i + 2) % 3]) / det);
    return sum;
}

// q followed by the turn h about q's own axes: the rotation rows become h's rows times q's.
quaternion turnedAbout(const quaternion& q, const quaternion& h) {
    return {q.w * h.x + q.x * h.w + q.y * h.z - q.z * h.y, q.w * h.y - q.x * h.z + q.y * h.w + q.z * h.x,
            q.w * h.z + q.x * h.y - q.y * h.x + q.z * h.w, q.w * h.w - q.x * h.x - q.y * h.y - q.z * h.z};
}

// A mirrored basis decomposes with all three scales negated. Blending that against an unmirrored
// one would pass through a flat matrix halfway; the same matrix written as a half-turn about one
// local axis with the other two scales negated instead blends as a turn.
DecomposedTransform nearestHalfTurnVariant(const DecomposedTransform& p, const DecomposedTransform& q) {
    const float s = fastSin(halfPi), c = fastSin(halfPi + halfPi);
    DecomposedTransform best = p;
    float bestDot = std::abs(dot(p.rotation, q.rotation));
    for (int axis = 0; axis < 3; ++axis) {
        quaternion turn{0.0f, 0.0f, 0.0f, c};
        turn[axis] = s;
        DecomposedTransform variant = p;
        variant.rotation = turnedAbout(p.rotation, turn);
        for (int other = 0; other < 3; ++other)
            if (other != axis) variant.scale[other] = -variant.scale[other];
        const float d = std::abs(dot(variant.rotation, q.rotation));
        if (d > bestDot) {
            bestDot = d;
            best = variant;
        }
    }
    return best;
}

} // namespace

void TransformInterpolation::reset() {
    decompositions = {};
    translationDelta = {};
    rotationAngle = 0.0f;
    currentSlot = 0;
    interpolateTranslation = interpolateRotation = interpolateScale = interpolateSkew = interpolatePerspective = false;
    decompose = true;
}

void TransformInterpolation::carryFrom(const TransformInterpolation& previous) {
    const uint32_t index = previousIndex;
    const bool wasMatched = matched;
    *this = previous;
    previousIndex = index;
    matched = wasMatched;
}

float4 TransformInterpolation::updateTranslation(const float4x4& previous, const float4x4& current,
                                                 uint8_t positionMode) {
    if (positionMode != Automatic) {
        interpolateTranslation = positionMode == Always;
        translationDelta = {};
        return {};
    }
    const float4 d = current[3] - previous[3];
    const float3 old = translationDelta.xyz();
    const float len = length(d.xyz());
    const float oldLen = std::max(length(old), 1e-6f);
    // dot(d / len, old / oldLen): the divisions and products four lanes at a time (the fourth
    // unused), the sum in the scalar order.
    alignas(16) float products[4];
    _mm_store_ps(products, _mm_mul_ps(_mm_div_ps(_mm_load_ps(&d.x), _mm_set1_ps(std::max(len, 1e-6f))),
                                      _mm_div_ps(_mm_load_ps(&translationDelta.x), _mm_set1_ps(oldLen))));
    const float cosine = products[0] + products[1] + products[2];
    // The step measured along the previous direction: a sudden jump or turn is a cut, not motion.
    const float projected = len / std::max(cosine, 1e-6f);
    interpolateTranslation = projected < 5.0f || projected / oldLen < 10.0f;
    translationDelta = d;
    return d;
}

void TransformInterpolation::updateRotation(const float4x4& previous, const float4x4& current, uint8_t rotationMode,
                                            uint8_t scaleMode, uint8_t skewMode) {
    interpolateScale = scaleMode == Always;
    interpolateSkew = skewMode == Always;
    if (rotationMode == Automatic) {
        const float3x3 a = normalizeRows(upperLeft3x3(previous));
        const float3x3 b = normalizeRows(upperLeft3x3(current));
        rotationAngle = std::acos((traceOfRelativeRotation(a, b) - 1.0f) * 0.5f);
        interpolateRotation = true;
        if (scaleMode == Automatic) interpolateScale = true;
        if (skewMode == Automatic) interpolateSkew = true;
    } else {
        interpolateRotation = rotationMode == Always;
        rotationAngle = 0.0f;
    }
}

void TransformInterpolation::updatePerspective(uint8_t perspectiveMode) {
    interpolatePerspective = perspectiveMode == Always;
}

void TransformInterpolation::storeCurrentDecomposition(const float4x4& current, bool decomposeFlag) {
    if (DecomposedTransform* slot = takeCurrentSlot(decomposeFlag)) *slot = DecomposedTransform(current);
}

DecomposedTransform* TransformInterpolation::takeCurrentSlot(bool decomposeFlag) {
    currentSlot ^= 1;
    decompose = decomposeFlag;
    decompositions[currentSlot] = DecomposedTransform();
    return decomposeFlag ? &decompositions[currentSlot] : nullptr;
}

float4x4 interpolateTransform(const TransformInterpolation& r, const float4x4& previous, const float4x4& current,
                              bool spherical, float weight) {
    const DecomposedTransform& q = r.decompositions[r.currentSlot];
    const DecomposedTransform& p = r.decompositions[r.currentSlot ^ 1];
    if (!r.decompose || !p.valid || !q.valid)
        return lerpTransform(previous, current, weight, r.interpolateTranslation, r.interpolateRotation,
                             r.interpolatePerspective);
    const DecomposedTransform from = p.negative != q.negative ? nearestHalfTurnVariant(p, q) : p;
    const DecomposedTransform d =
        interpolateDecomposed(from, q, weight, r.interpolateTranslation, r.interpolateRotation, r.interpolateScale,
                              r.interpolateSkew, r.interpolatePerspective, spherical);
    return recomposeMatrix(d.rotation, d.scale, d.skew, d.translation, d.perspective);
}

} // namespace Tessera
