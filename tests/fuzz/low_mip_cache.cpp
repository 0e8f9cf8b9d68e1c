// "tessera-low-mip-cache.bin" of a texture pack: records of small mip chains, each level copied
// from the file's bytes into its texture. The copies must stay inside the file.
#include "host_device.hpp"
#include "tessera/textures/texture_cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::HostDevice device;
    tessera_test::RecordingCommandList list;
    std::unique_ptr<strata::RenderBuffer> upload;
    Tessera::LowMipTextureMap textures;
    uint64_t bytes = 0;
    (void)Tessera::TextureCache::loadLowMipCache(&device, &list, data, size, upload, textures, bytes);
    fuzz::check_texture_copies(list);
    return 0;
}
