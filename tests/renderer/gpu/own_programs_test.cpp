// Programs whose arithmetic is this renderer's own choice: checked for the properties that choice
// promises rather than against a description.
#include "program_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessera_test;
using namespace Tessera;

// Each channel tests one property: constants show that the filter weights sum to one, and the two
// ramps show where it samples, one axis at a time.
TEST_F(ProgramTest, BicubicScalingKeepsFlatImagesAndRamps) {
    constexpr uint32_t IW = 8, IH = 8, OW = 20, OH = 12;
    std::vector<float> input(IW * IH * 4);
    for (uint32_t y = 0; y < IH; ++y)
        for (uint32_t x = 0; x < IW; ++x) {
            float* t = &input[(y * IW + x) * 4];
            t[0] = 0.25f;                      // flat
            t[1] = float(x) / 8.0f;            // ramp across
            t[2] = float(y) / 8.0f;            // ramp down
            t[3] = 1.0f;
        }
    // Four floats per texel, so the default of 4 bytes has to be overridden with 16.
    auto source = makeTexture(IW, IH, RenderFormat::R32G32B32A32_FLOAT, 0, input.data(), 16);
    auto output = makeTexture(OW, OH, RenderFormat::R32G32B32A32_FLOAT, RenderTextureFlag::UNORDERED_ACCESS);
    BicubicScalingDescriptorSet set(device.get(), library->nearestSamplers.samplers[SamplerSet::clampClamp].get());
    set.descriptorSet->setTexture(set.input, source.get(), RenderTextureLayout::SHADER_READ);
    set.descriptorSet->setTexture(set.output, output.get(), RenderTextureLayout::GENERAL);
    const uint32_t push[4] = {IW, IH, OW, OH};
    // The groups must cover all 20 by 12 output pixels, since the loop below reads each one. The
    // output is in GENERAL for the shader's writes.
    dispatch(library->bicubicScaling, {set.descriptorSet.get()}, push, sizeof(push), 3, 2,
             {{source.get(), RenderTextureLayout::SHADER_READ}, {output.get(), RenderTextureLayout::GENERAL}});
    const std::vector<float> result = readTexture(output.get(), OW, OH);
    for (uint32_t y = 0; y < OH; ++y)
        for (uint32_t x = 0; x < OW; ++x) {
            const float* r = &result[(y * OW + x) * 4];
            EXPECT_NEAR(r[0], 0.25f, 1e-5);
            EXPECT_NEAR(r[3], 1.0f, 1e-5);
            // Away from the clamped borders a ramp stays a ramp.
            const float sx = (float(x) + 0.5f) * IW / OW - 0.5f, sy = (float(y) + 0.5f) * IH / OH - 0.5f;
            // A bicubic filter takes four texels per axis, from floor(sx) - 1 to floor(sx) + 2.
            // Between 1 and 6 these stay within 0..7, so no clamped texel bends the ramp.
            if (sx > 1.0f && sx < IW - 2.0f) {
                EXPECT_NEAR(r[1], sx / 8.0f, 1e-4) << x;
            }
            if (sy > 1.0f && sy < IH - 2.0f) {
                EXPECT_NEAR(r[2], sy / 8.0f, 1e-4) << y;
            }
        }
}

// Runs the passes in the order they depend on each other: clear the bins, preset the luminance,
// count the image, then average the bins into the luminance.
TEST_F(ProgramTest, LuminanceHistogramAndAverageFindAFlatImagesLuminance) {
    constexpr uint32_t S = 16;
    const float value = 0.5f;  // luminance 0.5 in every pixel
    std::vector<float> input(S * S * 4, value);
    auto hdr = makeTexture(S, S, RenderFormat::R32G32B32A32_FLOAT, 0, input.data(), 16);
    auto luminance = makeTexture(1, 1, RenderFormat::R32_FLOAT, RenderTextureFlag::UNORDERED_ACCESS);
    auto bins = makeBuffer(256 * 4, RenderHeapType::DEFAULT, RenderBufferFlag::UNORDERED_ACCESS);

    // A new DEFAULT heap buffer has no defined contents, so counting without this clear would add
    // to garbage.
    DeviceSet clearSet(device.get(), {{RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, 0}});
    clearSet.descriptorSet->setBuffer(0, bins.get());
    dispatch(library->histogramClear, {clearSet.descriptorSet.get()}, nullptr, 0, 4, 1);

    DeviceSet setSet(device.get(), {{RenderDescriptorRangeType::READ_WRITE_TEXTURE, 1}});
    setSet.descriptorSet->setTexture(0, luminance.get(), RenderTextureLayout::GENERAL);
    // Log2 of the start is -3 and that of the image is -1, so the average pass cannot succeed by
    // leaving the old value in place.
    const float start = 0.125f;
    dispatch(library->histogramSet, {setSet.descriptorSet.get()}, &start, 4, 1, 1,
             {{luminance.get(), RenderTextureLayout::GENERAL}});
    EXPECT_EQ(readTexture(luminance.get(), 1, 1)[0], start);

    DeviceSet countSet(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1},
                                      {RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, 2}});
    // The set functions take the position of the range in the list, not its binding: the buffer
    // has binding 2 but index 1.
    countSet.descriptorSet->setTexture(0, hdr.get(), RenderTextureLayout::SHADER_READ);
    countSet.descriptorSet->setBuffer(1, bins.get());
    const float minLog = -8.0f, range = 12.0f;
    // The counting pass takes the inverse of the range and the averaging pass the range itself.
    // Both must describe the same interval, -8 to 4 in log2, or bins would be read back as other
    // luminances.
    struct { uint32_t width, height; float minLuminance, oneOverRange; } count{S, S, minLog, 1.0f / range};
    dispatch(library->luminanceHistogram, {countSet.descriptorSet.get()}, &count, sizeof(count), 2, 2,
             {{hdr.get(), RenderTextureLayout::SHADER_READ}});

    DeviceSet averageSet(device.get(), {{RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, 1},
                                        {RenderDescriptorRangeType::READ_WRITE_TEXTURE, 2}});
    averageSet.descriptorSet->setBuffer(0, bins.get());
    averageSet.descriptorSet->setTexture(1, luminance.get(), RenderTextureLayout::GENERAL);
    // A long step with a short time constant: the output reaches the image's luminance.
    struct { uint32_t pixels; float minLuminance, luminanceRange, timeDelta, tau; } average{S * S, minLog, range,
                                                                                           10.0f, 10.0f};
    // The earlier readTexture left the luminance image in SHADER_READ, so it goes back to GENERAL
    // here.
    dispatch(library->histogramAverage, {averageSet.descriptorSet.get()}, &average, sizeof(average), 1, 1,
             {{luminance.get(), RenderTextureLayout::GENERAL}});
    // The histogram's bins are 12 / 254 stops wide: the mean lands within one bin of log2(0.5).
    EXPECT_NEAR(std::log2(readTexture(luminance.get(), 1, 1)[0]), -1.0, range / 254.0);
}

} // namespace
