/*
 * Detects framebuffers whose RAM the CPU has changed by comparing a hash of their bytes with the
 * stored one. Those found are uploaded as changes, and each is then either patched through a write
 * operation or listed for discarding. The stored hashes must be renewed after RAM is legitimately
 * updated, or the next search reports it as changed. Snapshots keep the bytes for each pair, so
 * that render targets made later can be filled from them.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <xxhash.h>

#include <algorithm>

namespace Tessera {

namespace {

// The framebuffer's known bytes, or null when they reach past the end of RDRAM.
const uint8_t* knownBytes(const Framebuffer& framebuffer, const RdramView& rdram) {
    // Added in 64 bits, so that a high address plus the size cannot wrap around and pass the test.
    if (!rdram.bytes || uint64_t(framebuffer.address) + framebuffer.ramSize > rdram.size) return nullptr;
    return rdram.bytes + framebuffer.address;
}

} // namespace

void FramebufferManager::snapshotRam(RamSnapshotStore& store, const RdramView& rdram, uint32_t pairIndex) const {
    for (const auto& [address, framebuffer] : framebuffers) {
        if (const uint8_t* bytes = knownBytes(framebuffer, rdram))
            store.append(pairIndex, address, bytes, framebuffer.ramSize);
    }
}

// Appends pointers to the stored framebuffers without emptying the list first. With update off the
// old hash stays, so the same change is found again next time.
void FramebufferManager::findChangedFramebuffers(const RdramView& rdram, std::vector<Framebuffer*>& changed,
                                                 bool update) {
    for (auto& [address, framebuffer] : framebuffers) {
        // Nothing drawn here yet: no bytes are known that the CPU could have changed.
        if (framebuffer.ramSize == 0) continue;
        const uint8_t* bytes = knownBytes(framebuffer, rdram);
        if (!bytes) continue;
        const uint64_t hash = XXH3_64bits(bytes, framebuffer.ramSize);
        if (hash == framebuffer.ramHash) continue;
        changed.push_back(&framebuffer);
        if (update) framebuffer.ramHash = hash;
    }
}

void FramebufferManager::recordChangedPixels(Framebuffer& framebuffer, uint32_t changedPixels, uint64_t changeId,
                                             bool allowDiscard, std::vector<FramebufferOperation>& operations,
                                             std::vector<uint32_t>& discards) {
    // Pixels to bytes: siz 0 is half a byte, 1 is one, 2 is two. 100 pixels make 50 bytes at siz 0
    // and 200 at siz 2.
    const uint64_t bytes = (uint64_t(changedPixels) << framebuffer.siz) >> 1;
    // Adds up over calls, so many small writes can reach the limit together; the sum stops at the
    // maximum instead of wrapping.
    framebuffer.changedBytes = uint32_t(std::min<uint64_t>(uint64_t(framebuffer.changedBytes) + bytes, UINT32_MAX));
    // A quarter rewritten: the CPU drew a new image, so the GPU's copy is dropped, not patched.
    if (allowDiscard && framebuffer.changedBytes >= framebuffer.ramSize / 4) {
        // For 320 by 240 pixels of two bytes, ramSize is 153600 and the limit 38400 bytes, or
        // 19200 pixels.
        discards.push_back(framebuffer.address);
    } else {
        operations.push_back(FramebufferOperation::makeWriteChanges(framebuffer.address, changeId));
    }
}

void FramebufferManager::uploadChangedFramebuffers(RenderWorker* worker, const std::vector<Framebuffer*>& changed,
                                                   FramebufferChangePool& pool, const RdramView& rdram,
                                                   bool allowDiscard, std::vector<FramebufferOperation>& operations,
                                                   std::vector<uint32_t>& discards,
                                                   const ShaderLibrary* shaderLibrary) {
    // Only the operations start empty; discards are added to what the caller already holds.
    operations.clear();
    for (Framebuffer* framebuffer : changed) {
        const size_t available =
            rdram.bytes && framebuffer->address < rdram.size ? rdram.size - framebuffer->address : 0;
        // Format 5 marks depth, which matches the format used when a depth target is filled.
        const uint32_t usage = framebuffer->format == 5 ? 2 : 1;
        uint32_t changedPixels = 0;
        FramebufferChange* change = framebuffer->uploadToChange(
            worker, pool, usage, framebuffer->format, available ? rdram.bytes + framebuffer->address : nullptr,
            available, framebuffer->height, shaderLibrary->usesHDR, false, shaderLibrary, &changedPixels);
        // Without a change, the framebuffer enters neither list.
        if (!change) continue;
        recordChangedPixels(*framebuffer, changedPixels, change->id, allowDiscard, operations, discards);
    }
}

// Accepts the present RAM contents as known, so that only later writes count as changes.
void FramebufferManager::updateRamHashes(const RdramView& rdram) {
    for (auto& [address, framebuffer] : framebuffers) {
        if (framebuffer.maxHeight == 0 || framebuffer.ramSize == 0) continue;
        if (const uint8_t* bytes = knownBytes(framebuffer, rdram))
            framebuffer.ramHash = XXH3_64bits(bytes, framebuffer.ramSize);
    }
}

} // namespace Tessera
