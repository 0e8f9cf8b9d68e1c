// A device with the shader library built (one sample, then four), and the plumbing the program
// tests share: buffers with data, textures uploaded from arrays, compute dispatches, full-screen
// draws and reading any image back as four floats per texel.
#pragma once

#include "tessera/gpu/raster_sets.hpp"
#include "tessera/gpu/shader_library.hpp"

#include "gpu_fixture.hpp"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tessera_test {

using namespace strata;

// A set of one-descriptor ranges made on the device, for passes whose set has no class.
struct DeviceSet : Tessera::DescriptorSetBase {
    DeviceSet(RenderDevice* device, std::initializer_list<std::pair<RenderDescriptorRangeType, uint32_t>> ranges) {
        for (const auto& [type, binding] : ranges) Tessera::addDescriptor(*this, type, binding);
        create(device);
    }
};

class ProgramTest : public strata_test::GpuTest {
protected:
    void SetUp() override;

    std::unique_ptr<RenderBuffer> makeBuffer(uint64_t size, RenderHeapType heap, uint32_t flags,
                                             const void* data = nullptr);
    // A two-dimensional image of one mip level, filled from `texels` (rows packed) when given.
    std::unique_ptr<RenderTexture> makeTexture(uint32_t width, uint32_t height, RenderFormat format, uint32_t flags,
                                               const void* texels = nullptr, uint32_t bytesPerTexel = 4,
                                               uint32_t samples = 1,
                                               RenderTextureDimension dimension = RenderTextureDimension::TEXTURE_2D);
    // Every texel as four floats (depth images in the first).
    std::vector<float> readTexture(RenderTexture* texture, uint32_t width, uint32_t height);
    template <typename T>
    std::vector<T> readBuffer(RenderBuffer* buffer, size_t count);

    // Moves the textures to the given layouts first.
    void dispatch(const Tessera::ShaderRecord& record, std::initializer_list<RenderDescriptorSet*> sets,
                  const void* push, uint32_t pushSize, uint32_t groupsX, uint32_t groupsY = 1,
                  std::initializer_list<RenderTextureBarrier> textures = {});
    // One full-screen triangle into the given targets, which are moved to their writing layouts.
    void draw(const Tessera::ShaderRecord& record, RenderDescriptorSet* set, const void* push, uint32_t pushSize,
              RenderTexture* color, RenderTexture* depth, uint32_t width, uint32_t height);

    std::unique_ptr<Tessera::ShaderLibrary> library;
};

template <typename T>
std::vector<T> ProgramTest::readBuffer(RenderBuffer* buffer, size_t count) {
    std::vector<T> out(count);
    const void* mapped = buffer->map();
    std::memcpy(out.data(), mapped, count * sizeof(T));
    buffer->unmap();
    return out;
}

} // namespace tessera_test
