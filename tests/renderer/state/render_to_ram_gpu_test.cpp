// Render to RAM on the software driver: a frame written in the game's encoding, walked through the
// interpreter into the state and drawn at the console's resolution, leaves in RDRAM exactly the
// 16-bit pixels the test computes: a depth clear, fill rectangles, a copy-mode rectangle of a texture
// loaded from RDRAM, and a second pair copying a region of the first pair's image, which it can only
// read once the first pair was written back.
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"

#include "../drawing/renderer_fixture.hpp"
#include "support/gbi_families.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tessera_test;
using namespace Tessera;
namespace g = recomp::gfx;
namespace f3dex2 = support::gbi::f3dex2;

constexpr uint32_t ColorA = 0x100000, Depth = 0x140000, ColorB = 0x180000, TextureAddress = 0x1C0000,
                   List = 0x200000, RamSize = 0x400000;
constexpr uint32_t Width = 320, Height = 240, TextureSize = 16;
constexpr uint32_t FillCycle = 0x300000, CopyCycle = 0x200000, DitherOff = 0xC0;

void noInterruptCheck() {}

struct Fill {
    uint32_t x0, y0, x1, y1;  // inclusive, as fill mode draws
    uint16_t colour;
};

// How a frame's pairs are batched.
struct Batching {
    const char* name = "EveryPairAlone";
    bool copyWithGPU = false;
    bool cutFirst = false;       // the first pair marked as reading framebuffers through RDRAM
    bool emptyPairCopy = false;  // a last pair that draws nothing but copies a region of the first image
};

class RenderToRamGpuTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The cache records on workers of its own, from its own thread.
        textureWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
        copyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(textureWorker.get(), copyWorker.get(), library.get(), 1);
        auto release = releaseObjects;
        releaseObjects = [this, release] {
            renderer.reset();
            state.reset();
            frame.reset();
            drawUploader.reset();
            transformUploader.reset();
            tileUploader.reset();
            shaders.reset();
            cache.reset();
            copyWorker.reset();
            textureWorker.reset();
            release();
        };
        shaders = ubershaderCache(device.get(), *library);
        drawUploader = std::make_unique<BufferUploader>(device.get());
        transformUploader = std::make_unique<BufferUploader>(device.get());
        tileUploader = std::make_unique<BufferUploader>(device.get());
        ram.assign(RamSize, 0);
        frame = std::make_unique<Workload>();
        frame->reset();
        frame->begin(1);
        state = std::make_unique<State>(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        state->setWorkload(frame.get());
        interpreter.setState(state.get());
        table.ucode = uint32_t(GBIUcode::F3DEX2);
        interpreter.manager.familySetups[size_t(GBIUcode::F3DEX2)](table);
        interpreter.currentGBI = &table;
        state->rsp->setGBI(table);
    }

    void setUpState(bool copyWithGPU) {
        emulator.copyWithGPU = copyWithGPU;
        emulator.postBlendNoise = false;
        StateSetup record;
        record.device = device.get();
        record.framebufferWorker = worker.get();
        record.shaderLibrary = library.get();
        record.drawDataUploader = drawUploader.get();
        record.transformUploader = transformUploader.get();
        record.tileUploader = tileUploader.get();
        record.rasterShaderCache = shaders.get();
        record.textureCache = cache.get();
        record.emulatorConfig = &emulator;
        state->setup(record);
    }

    void put16(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    uint16_t get16(uint32_t address) const {
        uint16_t value;
        std::memcpy(&value, &ram[address ^ 2], 2);
        return value;
    }
    void putWord(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }

    void add(const g::command& c) { commands.push_back(c); }
    void fill(const Fill& f) {
        add(g::set_fill_color(uint32_t(f.colour) << 16 | f.colour));
        add(g::fill_rectangle(f.x0, f.y0, f.x1, f.y1));
    }
    // A copy-mode rectangle of tile 0 at (x, y), one texel a pixel from texel (s, t).
    void copyRectangle(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t s, uint32_t t) {
        add(g::texture_rectangle(x * 4, y * 4, (x + w - 1) * 4, (y + h - 1) * 4, 0));
        add(f3dex2::rdp_half_1((s * 32) << 16 | (t * 32)));
        add(f3dex2::rdp_half_2((4096u << 16) | 1024u));
    }
    // Tile 0 of a 16-bit image `imageWidth` texels wide: texels [s, s + w) x [t, t + h) loaded.
    void loadTile(uint32_t address, uint32_t imageWidth, uint32_t s, uint32_t t, uint32_t w, uint32_t h) {
        const uint32_t line = w * 2 / 8;
        add(g::set_texture_image(0, 2, imageWidth, address));
        add(g::set_tile(0, 2, line, 0, 7, 0, 0));
        add(g::load_sync());
        add(g::raw(0xF4000000u | (s * 4) << 12 | (t * 4), 7u << 24 | ((s + w - 1) * 4) << 12 | ((t + h - 1) * 4)));
        add(g::pipe_sync());
        add(g::set_tile(0, 2, line, 0, 0, 0, 0));
        add(g::raw(0xF2000000u | (s * 4) << 12 | (t * 4), ((s + w - 1) * 4) << 12 | ((t + h - 1) * 4)));
    }

    void walk() {
        add(f3dex2::end_display_list());
        for (size_t i = 0; i < commands.size(); i++) {
            putWord(List + 8 * uint32_t(i), commands[i].w0);
            putWord(List + 8 * uint32_t(i) + 4, commands[i].w1);
        }
        interpreter.runDisplayList(List, reinterpret_cast<const GBIInstruction*>(&ram[List]));
    }

    // What full synchronisation does before it renders to RAM: close the frame, give every call its
    // vertex range and render flags, and upload the draw data.
    void closeFrame() {
        state->flush();
        state->endFramebufferPair(5);
        Workload& w = *frame;
        uint32_t vertexCounter = 0;
        for (uint32_t p = 0; p < w.fbPairCount; ++p) {
            FramebufferPair& pair = w.fbPairs[p];
            for (uint32_t j = 0; j < pair.projectionCount; ++j) {
                Projection& projection = pair.projections[j];
                for (uint32_t c = 0; c < projection.drawCallCount; ++c) {
                    DrawCall& call = projection.drawCalls[c];
                    call.vertexIndexStart = vertexCounter;
                    vertexCounter += 3 * call.triangleCount;
                    RenderParams& params = call.renderParams;
                    params = {call.combine.L, call.combine.H, call.otherMode.L, call.otherMode.H, 0};
                    params.flags = 1 | 2 | 8;
                    const bool oneCycle = ((call.otherMode.H >> 20) & 3) == 0;
                    params.flags |= uint32_t(combinerUsesTexture(call.combine, call.otherMode, 0, oneCycle)) << 17;
                    for (uint32_t k = call.tileStart; k < call.tileStart + call.tileCount; ++k) {
                        const TextureTile& tile = w.drawData.textureTiles[k];
                        if (tile.samplesFramebuffer && !tile.fromTileCopy) pair.readsFramebufferFromRAM = 1;
                    }
                    if (call.tileCount != 0) {
                        const RDPTile& tile = w.drawData.rdpTiles[call.tileStart];
                        params.flags |= uint32_t(tile.cms & 3) << 9 | uint32_t(tile.cmt & 3) << 11 |
                                        uint32_t(tile.cms & 3) << 13 | uint32_t(tile.cmt & 3) << 15 |
                                        (tile.nativeSampler & 15) << 19 | (tile.nativeSampler & 15) << 23;
                    }
                    w.drawData.rdpParams.push_back(call.rdpParams);
                    w.drawData.renderParams.push_back(params);
                }
            }
        }
        w.drawData.gpuTiles.resize(w.drawData.textureTiles.size());
        w.updateDrawRanges();
        w.uploadDrawData(worker.get(), *drawUploader);
        w.ensureOutputBuffers(worker.get());
        w.uploadTransforms(worker.get(), *transformUploader);
        w.markRangesUploaded();
    }

    // Draws the frame, with or without its textured rectangles, and compares RDRAM with the image
    // computed here.
    void drawAndCompare(bool textured, const Batching& batching = {}) {
        setUpState(batching.copyWithGPU);
        // Every texel its own colour, so that a texel copied from anywhere else shows.
        auto texel = [](uint32_t i) { return uint16_t(0x8001 + 0x42 * i); };
        for (uint32_t i = 0; i < TextureSize * TextureSize; ++i) put16(TextureAddress + 2 * i, texel(i));
        // The second image's rows hold a pattern the pair keeps where it draws nothing; past its end
        // nothing may change.
        for (uint32_t i = 0; i < Width * Height; ++i) put16(ColorB + 2 * i, uint16_t(i * 3 + 1));
        for (uint32_t i = 0; i < 64; ++i) put16(ColorB + Width * Height * 2 + 2 * i, 0xBEEF);

        add(g::set_color_image(Width, Depth));
        add(support::gbi::scissor(0, 0, Width * 4, Height * 4));
        add(g::set_other_mode_h(20, 2, FillCycle));
        add(g::set_other_mode_h(6, 2, DitherOff));
        fill({0, 0, Width - 1, Height - 1, 0xFFFC});  // the depth clear
        add(g::set_color_image(Width, ColorA));
        add(g::encode(0xFE, {{g::fields::address, Depth}}));
        const Fill fills[] = {{0, 0, Width - 1, Height - 1, 0x0843}, {10, 20, 109, 69, 0xF801},
                              {200, 100, 299, 199, 0x07C1}};
        for (const Fill& f : fills) fill(f);
        const Fill second{100, 50, 131, 65, 0xFFC1};
        if (textured) {
            loadTile(TextureAddress, TextureSize, 0, 0, TextureSize, TextureSize);
            add(g::set_other_mode_h(20, 2, CopyCycle));
            copyRectangle(220, 130, TextureSize, TextureSize, 0, 0);
            // The second pair copies a region of the first image across the green fill's corner,
            // which it can only read from RDRAM once the first pair was written back. The tile's
            // corner is the region's, so the rectangle's coordinates start there too.
            add(g::set_color_image(Width, ColorB));
            loadTile(ColorA, Width, 184, 92, 32, 16);
            copyRectangle(100, 50, 32, 16, 184, 92);
        } else {
            add(g::set_color_image(Width, ColorB));
            fill(second);
        }
        walk();
        uint64_t copyId = 0;
        if (batching.emptyPairCopy) {
            state->flush();
            state->endFramebufferPair(3);
            frame->addFramebufferPair(ColorA, 0, 2, Width, Depth);
            TileRegion region;
            region.address = ColorA;
            region.siz = 2;
            region.left = 10, region.top = 20, region.right = 42, region.bottom = 36;
            region.lineWidth = 32;
            copyId = state->framebufferManager.allocateTileCopy(32, 16);
            frame->fbPairs[3].operationsBefore.push_back(FramebufferOperation::makeCreateTileCopy(ColorA, copyId, region));
        }
        closeFrame();
        ASSERT_EQ(frame->fbPairCount, batching.emptyPairCopy ? 4u : 3u);
        if (batching.cutFirst) frame->fbPairs[0].readsFramebufferFromRAM = 1;
        state->renderToRAM(0, 0);

        if (batching.emptyPairCopy) {
            // Made after the first image was drawn: the red fill, read from its render target.
            const TileCopy& copy = state->framebufferManager.tileCopies.at(copyId);
            ASSERT_TRUE(copy.texture);
            EXPECT_FALSE(copy.skip);
            const std::vector<float> texels = readTexture(copy.texture.get(), copy.textureWidth, copy.textureHeight);
            for (uint32_t i : {0u, 31u, 15u * copy.textureWidth, 15u * copy.textureWidth + 31}) {
                EXPECT_EQ(texels[i * 4], 1.0f) << i;
                EXPECT_EQ(texels[i * 4 + 1], 0.0f) << i;
            }
        }

        std::vector<uint16_t> a(Width * Height);
        for (const Fill& f : fills)
            for (uint32_t y = f.y0; y <= f.y1; ++y)
                for (uint32_t x = f.x0; x <= f.x1; ++x) a[y * Width + x] = f.colour;
        std::vector<uint16_t> b(Width * Height);
        for (uint32_t i = 0; i < Width * Height; ++i) b[i] = uint16_t(i * 3 + 1);
        if (textured) {
            for (uint32_t t = 0; t < TextureSize; ++t)
                for (uint32_t s = 0; s < TextureSize; ++s) a[(130 + t) * Width + 220 + s] = texel(t * TextureSize + s);
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 32; ++x) b[(50 + y) * Width + 100 + x] = a[(92 + y) * Width + 184 + x];
        } else {
            for (uint32_t y = second.y0; y <= second.y1; ++y)
                for (uint32_t x = second.x0; x <= second.x1; ++x) b[y * Width + x] = second.colour;
        }

        size_t wrongA = 0, wrongB = 0, wrongDepth = 0;
        for (uint32_t i = 0; i < Width * Height; ++i) {
            wrongA += get16(ColorA + 2 * i) != a[i];
            wrongB += get16(ColorB + 2 * i) != b[i];
            wrongDepth += get16(Depth + 2 * i) != 0xFFFC;
        }
        EXPECT_EQ(wrongA, 0u);
        EXPECT_EQ(wrongB, 0u);
        EXPECT_EQ(wrongDepth, 0u);
        for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(get16(ColorB + Width * Height * 2 + 2 * i), 0xBEEF);
    }

    std::unique_ptr<RenderWorker> textureWorker, copyWorker;
    std::unique_ptr<TextureCache> cache;
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    std::unique_ptr<Workload> frame;
    std::unique_ptr<State> state;
    Interpreter interpreter;
    GBI table;
    EmulatorConfiguration emulator;
    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<BufferUploader> drawUploader, transformUploader, tileUploader;
    std::vector<g::command> commands;
};

class RenderToRamBatchingTest : public RenderToRamGpuTest,
                                public ::testing::WithParamInterface<Batching> {};

// However the pairs are batched, RDRAM ends the same; an empty pair draws and reads back nothing but
// still runs its operations.
TEST_P(RenderToRamBatchingTest, FillsAndTheDepthClearReachRdramExactly) { drawAndCompare(false, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Batches, RenderToRamBatchingTest,
                         ::testing::Values(Batching{"EveryPairAlone", false, false, false},
                                           Batching{"OneBatch", true, false, false},
                                           Batching{"CutAtTheFirstPair", true, true, false},
                                           Batching{"EmptyPairRunsItsCopy", true, false, true}),
                         [](const ::testing::TestParamInfo<Batching>& info) {
                             return std::string(info.param.name);
                         });

// Copy-mode rectangles move texels as they are: each pixel of the first pair is its own texel of
// the cache texture, and the second pair's tile, whose corner is not at 0, copies the region exactly.
TEST_F(RenderToRamGpuTest, CopiedTexelsReachRdramExactly) { drawAndCompare(true); }

} // namespace
