// GPU helpers of the texture-pack tests: reading a mip level back as the bytes the device holds,
// and checking that recorded copies stay inside their upload buffer and their texture.
#pragma once

#include "gpu_fixture.hpp"

#include "../gpu/recording_list.hpp"

#include <vector>

namespace tessera_test {

class PackGpuTest : public strata_test::GpuTest {
protected:
    // The level's blocks (or texels), rows packed: blocks wide × blocks high × bytes per block.
    std::vector<uint8_t> readLevel(strata::RenderTexture* texture, uint32_t level, uint32_t width, uint32_t height,
                                   uint32_t blockWidth, uint32_t blockBytes);
};

// Every footprint copy of `list` reads inside a buffer of `bufferSize` bytes and writes inside
// its level of the destination.
void expectCopiesInside(const RecordingCommandList& list, uint64_t bufferSize);

} // namespace tessera_test
