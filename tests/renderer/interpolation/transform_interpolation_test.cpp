/*
 * Exercises the record that decides how one matched transform moves between two frames. The update
 * calls choose which parts blend, decompositions of both ends are stored, and interpolateTransform
 * then blends those parts, or the raw elements when a decomposition is lacking. The first tests
 * check the decisions alone. The later ones build a whole record through matchedRecord and compare
 * the blended matrices at both ends and in between.
 */
#include "tessera/interpolation/transform_interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Tessera;

// Builds a matrix for row vectors: the basis sits in rows 0 to 2, each multiplied by its own
// scale, and the translation in row 3. The length of a basis row is thus the size of its scale.
float4x4 withRows(const float3x3& r, const float3& t, const float3& scale = {1, 1, 1}) {
    float4x4 m = float4x4::identity();
    for (int i = 0; i < 3; ++i) m[i] = float4(r[i].xyz() * scale[i], 0.0f);
    m[3] = float4(t, 1.0f);
    return m;
}

void expectNear(const float4x4& a, const float4x4& b, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], tolerance) << what << " element " << i;
}

// Mode 0 never blends, 1 always does, and 2 compares the new step with the last one. With a last
// step of 3, a step of 20 exceeds 5 units but stays under 10 * 3 = 30 and blends, while 40 is
// taken as a jump. A sideways step of the same length is cut as well.
TEST(TransformInterpolation, AutomaticTranslationBlendsSteadyMotionAndCutsJumps) {
    struct Case {
        const char* name;
        float3 oldDelta;
        float3 step;
        uint8_t mode;
        bool blended;
    };
    const Case cases[] = {
        {"first match without movement", {}, {}, 2, true},
        {"first match with movement", {}, {1e-3f, 0, 0}, 2, false},
        {"steady step under 5 units", {3, 0, 0}, {3, 0, 0}, 2, true},
        {"faster but under 10 times the last step", {3, 0, 0}, {20, 0, 0}, 2, true},
        {"over 5 units and 10 times the last step", {3, 0, 0}, {40, 0, 0}, 2, false},
        {"sideways to the last step", {3, 0, 0}, {0, 3, 0}, 2, false},
        {"always", {}, {500, 0, 0}, 1, true},
        {"never", {}, {}, 0, false},
        {"unknown mode", {}, {}, 7, false},
    };
    for (const Case& c : cases) {
        TransformInterpolation r;
        // Stands in for the step remembered from the previous match. Zero means that none is
        // known, and then even a move of 0.001 is not blended.
        r.translationDelta = float4(c.oldDelta, 0.0f);
        const float4x4 previous = translationMatrix({0, 0, 0});
        const float4x4 current = translationMatrix(c.step);
        const float4 d = r.updateTranslation(previous, current, c.mode);
        EXPECT_EQ(r.interpolateTranslation, c.blended) << c.name;
        // Mode 2 returns and stores the step even when it is cut, so the next frame has something
        // to compare with. The other modes leave zero.
        const float3 expected = c.mode == 2 ? c.step : float3{};
        EXPECT_EQ(d.xyz(), expected) << c.name;
        EXPECT_EQ(r.translationDelta.xyz(), expected) << c.name;
    }
}

TEST(TransformInterpolation, RotationScaleAndSkewModes) {
    struct Case {
        uint8_t rotation, scale, skew;
        bool blendRotation, blendScale, blendSkew;
    };
    // In mode 2, scale and skew follow the rotation: they blend in the first case, where rotation
    // is in mode 2 too, and not where it is in mode 1 or 0. Modes 0 and 1 decide for each part
    // alone, and the unknown mode 3 blends nothing.
    const Case cases[] = {
        {2, 2, 2, true, true, true}, {1, 2, 2, true, false, false}, {2, 0, 1, true, false, true},
        {0, 1, 2, false, true, false}, {2, 1, 0, true, true, false}, {3, 3, 3, false, false, false},
    };
    // The two orientations are 0.5 radians apart and their scales differ by axis, so an angle
    // taken from unnormalized rows would come out wrong.
    const float4x4 previous = withRows(rotationY(0.2f), {}, {2, 2, 2});
    const float4x4 current = withRows(rotationY(0.2f + 0.5f), {}, {3, 1, 2});
    for (const Case& c : cases) {
        TransformInterpolation r;
        r.updateRotation(previous, current, c.rotation, c.scale, c.skew);
        EXPECT_EQ(r.interpolateRotation, c.blendRotation) << int(c.rotation) << int(c.scale) << int(c.skew);
        EXPECT_EQ(r.interpolateScale, c.blendScale) << int(c.rotation) << int(c.scale) << int(c.skew);
        EXPECT_EQ(r.interpolateSkew, c.blendSkew) << int(c.rotation) << int(c.scale) << int(c.skew);
        // The angle between the orientations, scale left out.
        EXPECT_NEAR(r.rotationAngle, c.rotation == 2 ? 0.5f : 0.0f, 1e-3f);
    }
}

// The calling order of one matched pair, with the previous frame's record carried over.
TransformInterpolation matchedRecord(const float4x4& before, const float4x4& previous, const float4x4& current,
                                     uint8_t mode, bool decompose) {
    TransformInterpolation earlier;
    // Two stores give the earlier record both of its decompositions, as if it had already lived
    // through two frames.
    earlier.storeCurrentDecomposition(before, decompose);
    earlier.storeCurrentDecomposition(previous, decompose);
    TransformInterpolation r;
    // Carrying over comes first, because updateTranslation compares the new step with the one
    // remembered in the record. The current matrix is decomposed last, which completes the pair
    // that interpolateTransform blends.
    r.carryFrom(earlier);
    r.updateTranslation(previous, current, mode);
    r.updateRotation(previous, current, mode, mode, mode);
    r.updatePerspective(mode);
    r.storeCurrentDecomposition(current, decompose);
    return r;
}

TEST(TransformInterpolation, BlendsDecomposedPartsAndReproducesBothEnds) {
    const float4x4 previous = withRows(rotationZ(0.3f), {0, 0, 0}, {1, 1, 1});
    const float4x4 current = withRows(rotationZ(1.3f), {40, -8, 2}, {2, 2, 2});
    const TransformInterpolation r = matchedRecord(previous, previous, current, 1, true);
    // Splitting and recomposing must lose nothing at the ends; otherwise an object would shift
    // slightly whenever a displayed frame falls on a game frame.
    expectNear(interpolateTransform(r, previous, current, true, 0.0f), previous, 1e-5f, "weight 0");
    expectNear(interpolateTransform(r, previous, current, true, 1.0f), current, 1e-5f, "weight 1");
    const float4x4 half = interpolateTransform(r, previous, current, true, 0.5f);
    // The rotation blend is a corrected linear one: close to, not exactly, the halfway turn.
    expectNear(half, withRows(rotationZ(0.8f), {20, -4, 1}, {1.5f, 1.5f, 1.5f}), 0.03f, "weight 0.5");
}

TEST(TransformInterpolation, MirroredPreviousBlendsThroughTheNearestHalfTurn) {
    // An object flipped about each of its axes in the previous frame, against its unflipped
    // orientation, straight or slightly turned: each variant must recompose to the previous matrix,
    // and halfway only the flipped axis passes through zero instead of the whole basis.
    const float3 flips[] = {{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};
    for (const float3& flip : flips)
        for (float turn : {0.0f, 0.2f}) {
            const float4x4 previous = withRows(rotationY(0.4f), {5, 0, 0}, flip);
            const float4x4 current = withRows(rotationY(0.4f + turn), {5, 0, 0});
            const TransformInterpolation r = matchedRecord(previous, previous, current, 1, true);
            // Exactly one of the two bases is mirrored. No rotation leads from one to the other,
            // so the blend has to take a scale through zero.
            ASSERT_NE(r.decompositions[0].negative, r.decompositions[1].negative);
            expectNear(interpolateTransform(r, previous, current, true, 0.0f), previous, 1e-4f, "weight 0");
            expectNear(interpolateTransform(r, previous, current, true, 1.0f), current, 1e-4f, "weight 1");
            const float4x4 half = interpolateTransform(r, previous, current, true, 0.5f);
            // Sums the squared lengths of the basis rows. Halfway, the flipped axis has scale (-1
            // + 1) / 2 = 0 and the other two keep length 1, so the sum is 2. If the whole basis
            // collapsed it would be near 0.
            float rowLengths = 0.0f;
            for (int i = 0; i < 3; ++i) rowLengths += dot(half[i].xyz(), half[i].xyz());
            EXPECT_NEAR(rowLengths, 2.0f, 1e-3f) << flip.x << flip.y << flip.z << " turned " << turn;
        }
}

TEST(TransformInterpolation, FallsBackToElementBlendWithoutDecompositions) {
    float4x4 singular = translationMatrix({8, 0, 0});
    singular[3].w = 0.0f;  // no decomposition: the w-w element is zero
    const float4x4 previous = withRows(rotationZ(0.2f), {0, 4, 0});
    const float4x4 current = withRows(rotationZ(0.9f), {16, 4, 0});
    struct Case {
        const char* name;
        float4x4 previous;
        bool decompose;
    };
    // The fallback is reached in two ways: decomposition is switched off, or it was tried and the
    // previous matrix could not be split.
    const Case cases[] = {{"decompose off", previous, false}, {"failed decomposition", singular, true}};
    // A tolerance of 0 demands exactly what lerpTransform gives, so a decomposed blend that only
    // comes close would fail.
    for (const Case& c : cases) {
        const TransformInterpolation r = matchedRecord(c.previous, c.previous, current, 1, c.decompose);
        for (float w : {0.25f, 0.5f})
            expectNear(interpolateTransform(r, c.previous, current, true, w),
                       lerpTransform(c.previous, current, w, true, true, true), 0.0f, c.name);
    }
}

TEST(TransformInterpolation, ResetKeepsThePairing) {
    TransformInterpolation r = matchedRecord(float4x4::identity(), float4x4::identity(), translationMatrix({1, 0, 0}), 1, true);
    // Set by hand, since matchedRecord fills in neither the index nor the flag. Reset must drop
    // the decompositions and blend decisions but still leave the record pointing at its partner.
    r.previousIndex = 7;
    r.matched = true;
    r.reset();
    EXPECT_FALSE(r.decompositions[0].valid || r.decompositions[1].valid);
    EXPECT_FALSE(r.interpolateTranslation || r.interpolateRotation || r.interpolatePerspective);
    EXPECT_TRUE(r.decompose);
    EXPECT_EQ(r.previousIndex, 7u);
    EXPECT_TRUE(r.matched);
}

} // namespace
