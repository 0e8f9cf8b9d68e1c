// "tessera-low-mip-cache.bin": small chains of low mip levels of a pack's images, already in the
// GPU's layout, shown while the full images stream in.
#pragma once

#include "tessera/textures/texture.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace Tessera {

struct LowMipTexture {
    std::unique_ptr<Texture> texture;
    bool barrierDone = false;  // set once the upload thread has made it readable by shaders
};

// Keyed by the image's path in its pack, with forward slashes.
using LowMipTextureMap = std::unordered_map<std::string, LowMipTexture>;

} // namespace Tessera
