// One stream thread of the texture cache: it takes the newest request, reads the image from its
// pack, uploads it on its own copy worker and hands the finished texture to the upload thread.
#pragma once

#include "tessera/textures/texture_cache.hpp"

#include <atomic>
#include <thread>

namespace Tessera {

class TextureCache::StreamThread {
public:
    explicit StreamThread(TextureCache* cache);
    ~StreamThread();

private:
    void loop();
    void serve(const StreamRequest& request, std::vector<uint8_t>& bytes);

    RenderWorker worker;
    TextureCache* cache;
    std::thread thread;
    std::atomic<bool> running{false};
    std::unique_ptr<strata::RenderBuffer> uploadBuffer;
};

} // namespace Tessera
