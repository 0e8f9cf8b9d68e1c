// A texture cache on the software device, with the shader library and the two render workers the
// application gives it, and a TMEM image of random bytes.
#pragma once

#include "tessera/textures/texture_cache.hpp"

#include "../gpu/program_fixture.hpp"

#include <array>
#include <random>

namespace tessera_test {

class TextureCacheTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        directWorker = std::make_unique<Tessera::RenderWorker>(device.get(), "Texture Direct",
                                                               RenderCommandListType::DIRECT);
        copyWorker = std::make_unique<Tessera::RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
        std::mt19937 random(12);
        for (uint8_t& b : tmem) b = uint8_t(random());
        releaseObjects = [this] {
            cache.reset();
            copyWorker.reset();
            directWorker.reset();
            library.reset();
        };
    }

    void makeCache() { cache = std::make_unique<Tessera::TextureCache>(directWorker.get(), copyWorker.get(), library.get()); }

    std::unique_ptr<Tessera::RenderWorker> directWorker, copyWorker;
    std::unique_ptr<Tessera::TextureCache> cache;
    std::array<uint8_t, 4096> tmem{};
};

} // namespace tessera_test
