// A device with the shader library, a render worker and a change pool, and the steps the RDRAM
// and render-target tests share: cleared targets, and RDRAM images drawn into them.
#pragma once

#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/targets/render_target.hpp"

#include "../gpu/program_fixture.hpp"
#include "console_pixels.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tessera_test {

using namespace Tessera;

inline uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

class RdramGpuTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        pool = std::make_unique<FramebufferChangePool>();
        releaseObjects = [this] {
            framebuffers.clear();
            targets.clear();
            pool.reset();
            worker.reset();
            library.reset();
        };
    }

    // Builds the pipelines that draw into targets for this sample count.
    void useSamples(uint32_t samples) {
        multisampling.sampleCount = samples;
        library->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
    }

    void begin() { worker->commandList->begin(); }
    void finish() {
        worker->commandList->end();
        worker->execute();
        worker->wait();
    }

    Framebuffer* framebuffer(uint32_t address, uint32_t siz, uint32_t width) {
        framebuffers.push_back(std::make_unique<Framebuffer>());
        Framebuffer* fb = framebuffers.back().get();
        fb->address = address;
        fb->siz = uint8_t(siz);
        fb->width = width;
        return fb;
    }

    // A cleared target of the given usage (1 colour, 2 depth).
    RenderTarget* target(uint32_t usage, uint32_t width, uint32_t height) {
        targets.push_back(std::make_unique<RenderTarget>(0, usage, multisampling, false));
        RenderTarget* t = targets.back().get();
        t->resize(worker.get(), width, height);
        begin();
        if (usage == 2) t->clearDepthTarget(worker.get());
        else t->clearColorTarget(worker.get());
        finish();
        return t;
    }

    // Uploads `rows` rows of the image at fb's address without comparison and draws them into the target.
    void drawImage(Framebuffer* fb, RenderTarget* t, ConsoleRam& ram, uint32_t rows, uint32_t fmt) {
        begin();
        FramebufferChange* change = pool->acquire(worker.get(), fmt == 5, fb->width, rows, false);
        ASSERT_NE(change, nullptr);
        fb->uploadPixels(worker.get(), change, {ram.bytes.data(), uint32_t(ram.bytes.size())}, rows, fmt, true,
                         library.get());
        t->copyFromChanges(worker.get(), *change, fb->width, rows, 0, library.get());
        finish();
        pool->releaseAll();
    }

    // Fills `count` pixels of pixel size `siz` (2 or 3) at `base` with random words and returns them.
    static std::vector<uint32_t> randomImage(ConsoleRam& ram, uint32_t base, uint32_t siz, uint32_t count,
                                             std::mt19937& rng) {
        std::vector<uint32_t> words(count);
        for (uint32_t i = 0; i < count; ++i) {
            words[i] = siz == 2 ? uint32_t(uint16_t(rng())) : uint32_t(rng());
            if (siz == 2) ram.put16(base + 2 * i, uint16_t(words[i]));
            else ram.put32(base + 4 * i, words[i]);
        }
        return words;
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<FramebufferChangePool> pool;
    std::vector<std::unique_ptr<Framebuffer>> framebuffers;
    std::vector<std::unique_ptr<RenderTarget>> targets;
    RenderMultisampling multisampling;
};

} // namespace tessera_test
