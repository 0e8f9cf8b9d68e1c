/*
 * Builds the shader library for each test and carries out its uploads, passes and readbacks. All
 * of these record into the one shared command list and wait for the device before returning, so a
 * call's results are complete when the next begins and its local objects can be freed. The calls
 * must therefore not be nested inside a caller's own begin and end. Image layouts are the state
 * that passes from call to call: uploads and readTexture leave an image in SHADER_READ, draw
 * leaves its targets in their writing layouts.
 */
#include "program_fixture.hpp"

#include "tessera_test_shaders.hpp"

#include <cstring>

namespace tessera_test {

void ProgramTest::SetUp() {
    // The base goes first because the library is built from the device and interface used below.
    GpuTest::SetUp();
    library = std::make_unique<Tessera::ShaderLibrary>(false, true);
    library->setupCommonShaders(renderInterface.get(), device.get());
    // The setup runs once per sample count, so the tests can use both the four-sample and the
    // one-sample programs.
    RenderMultisampling four;
    four.sampleCount = 4;
    library->setupMultisamplingShaders(renderInterface.get(), device.get(), four);
    RenderMultisampling one;
    library->setupMultisamplingShaders(renderInterface.get(), device.get(), one);
    // Lets the library be destroyed on request, ahead of the fixture's own members. The lambda
    // captures this and must not outlive the fixture.
    releaseObjects = [this] { library.reset(); };
}

// With data, the heap has to be one the CPU can map, such as UPLOAD, and data must hold size
// bytes. Without it the contents are undefined.
std::unique_ptr<RenderBuffer> ProgramTest::makeBuffer(uint64_t size, RenderHeapType heap, uint32_t flags,
                                                      const void* data) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    auto buffer = device->createBuffer(desc);
    if (data) {
        std::memcpy(buffer->map(), data, size);
        buffer->unmap();
    }
    return buffer;
}

// Without texels the image is returned as created, with no layout change, so its first use must
// include a barrier; draw does this for its targets.
std::unique_ptr<RenderTexture> ProgramTest::makeTexture(uint32_t width, uint32_t height, RenderFormat format,
                                                        uint32_t flags, const void* texels, uint32_t bytesPerTexel,
                                                        uint32_t samples, RenderTextureDimension dimension) {
    RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    desc.multisampling.sampleCount = samples;
    auto texture = device->createTexture(desc);
    if (texels) {
        // bytesPerTexel has to match the format, as it sizes the copy out of texels: 16 by 16
        // texels of 16 bytes make 4096. The first factor is widened so that the product cannot
        // overflow 32 bits.
        auto staging = makeBuffer(uint64_t(width) * height * bytesPerTexel, RenderHeapType::UPLOAD, 0, texels);
        list->begin();
        RenderTextureBarrier toCopy{texture.get(), RenderTextureLayout::COPY_DEST};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        list->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture.get()),
                                RenderTextureCopyLocation::PlacedFootprint(staging.get(), format, width, height, 1,
                                                                            width));
        RenderTextureBarrier toRead{texture.get(), RenderTextureLayout::SHADER_READ};
        // Both stages are named because either a draw or a dispatch may be the first to read the
        // image.
        list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
        list->end();
        // The staging buffer dies at the end of this block, so the copy has to be finished by
        // then.
        submitAndWait(list.get());
    }
    return texture;
}

// Reads through a compute shader instead of a plain copy, so images of different formats all
// arrive as floats, row by row, with texel (x, y) at (y * width + x) * 4. Shader and pipeline are
// rebuilt on each call.
std::vector<float> ProgramTest::readTexture(RenderTexture* texture, uint32_t width, uint32_t height) {
    auto shader = device->createShader(tessera_test_shader::texel_readback_comp,
                                       tessera_test_shader::texel_readback_compSize, "main", RenderShaderFormat::SPIRV);
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr},
                                            {RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 1, 1, nullptr}};
    const RenderDescriptorSetDesc setDesc{ranges, 2, false, 0};
    const RenderPushConstantRange push{0, 0, 0, 8, RenderShaderStageFlag::COMPUTE};
    auto layout = device->createPipelineLayout({&push, 1, &setDesc, 1});
    auto pipeline = device->createComputePipeline({layout.get(), shader.get()});
    auto set = device->createDescriptorSet(setDesc);
    // Four floats of 4 bytes per texel; a 512 by 512 image takes 4 MiB.
    const uint64_t bytes = uint64_t(width) * height * 16;
    auto texels = makeBuffer(bytes, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS);
    set->setTexture(0, texture, RenderTextureLayout::SHADER_READ);
    const RenderBufferStructuredView view{16, 0};
    set->setBuffer(1, texels.get(), bytes, &view);
    list->begin();
    RenderTextureBarrier toRead{texture, RenderTextureLayout::SHADER_READ};
    RenderBufferBarrier toWrite{texels.get()};
    list->barriers(RenderBarrierStage::COMPUTE, &toWrite, 1, &toRead, 1);
    list->setPipeline(pipeline.get());
    list->setComputePipelineLayout(layout.get());
    list->setComputeDescriptorSet(set.get(), 0);
    const uint32_t size[2] = {width, height};
    list->setComputePushConstants(0, size);
    // Rounds up to whole groups of 8, so a 1 by 1 image still gets one group and a width of 12
    // gets two.
    list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
    // Orders the shader's writes before what follows; the CPU maps the buffer only after the wait.
    list->barriers(RenderBarrierStage::COPY, &toWrite, 1, nullptr, 0);
    list->end();
    submitAndWait(list.get());
    return readBuffer<float>(texels.get(), size_t(width) * height * 4);
}

void ProgramTest::dispatch(const Tessera::ShaderRecord& record, std::initializer_list<RenderDescriptorSet*> sets,
                           const void* push, uint32_t pushSize, uint32_t groupsX, uint32_t groupsY,
                           std::initializer_list<RenderTextureBarrier> textures) {
    list->begin();
    if (textures.size())
        list->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, textures.begin(), uint32_t(textures.size()));
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
    uint32_t index = 0;
    // The sets take the indices 0, 1, ... in list order, so that order must match the program's
    // pipeline layout.
    for (RenderDescriptorSet* set : sets) list->setComputeDescriptorSet(set, index++);
    if (pushSize) list->setComputePushConstants(0, push, 0, pushSize);
    list->dispatch(groupsX, groupsY, 1);
    list->end();
    // Passes that share a buffer rely on this wait, as only texture barriers can be given to
    // dispatch.
    submitAndWait(list.get());
}

// color must not be null, since it is always bound and cleared; depth may be. Images sampled
// through the set must already be in SHADER_READ.
void ProgramTest::draw(const Tessera::ShaderRecord& record, RenderDescriptorSet* set, const void* push,
                       uint32_t pushSize, RenderTexture* color, RenderTexture* depth, uint32_t width,
                       uint32_t height) {
    const RenderTexture* colors[] = {color};
    RenderFramebufferDesc fbDesc;
    fbDesc.colorAttachments = colors;
    fbDesc.colorAttachmentsCount = 1;
    fbDesc.depthAttachment = depth;
    auto framebuffer = device->createFramebuffer(fbDesc);
    list->begin();
    std::vector<RenderTextureBarrier> barriers = {{color, RenderTextureLayout::COLOR_WRITE}};
    if (depth) barriers.push_back({depth, RenderTextureLayout::DEPTH_WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    list->setFramebuffer(framebuffer.get());
    // Pixels the program discards read back as 0, and as 1 in the depth image.
    list->clearColor(0, {0.0f, 0.0f, 0.0f, 0.0f});
    if (depth) list->clearDepth(true, false, 1.0f, 0);
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
    if (set) list->setGraphicsDescriptorSet(set, 0);
    if (pushSize) list->setGraphicsPushConstants(0, push, 0, pushSize);
    const RenderViewport viewport{0, 0, float(width), float(height), 0, 1};
    const RenderRect scissor{0, 0, int32_t(width), int32_t(height)};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    // No vertex buffer is bound, so the vertex shader has to derive the three corners from the
    // vertex index.
    list->drawInstanced(3, 1, 0, 0);
    list->end();
    submitAndWait(list.get());
}

} // namespace tessera_test
