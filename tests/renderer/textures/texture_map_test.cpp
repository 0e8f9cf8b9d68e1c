#include "tessera/textures/texture_map.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tessera::float2;
using Tessera::float3;
using Tessera::Texture;
using Tessera::TextureMap;

std::unique_ptr<Texture> texture(uint32_t width, uint32_t height, uint32_t mipmaps = 0) {
    auto t = std::make_unique<Texture>();
    t->width = width;
    t->height = height;
    t->mipmaps = mipmaps;
    return t;
}

struct Use {
    bool found;
    uint32_t slot = 99;
    float2 scale{9.0f, 9.0f};
    float3 dimensions{-1.0f, -1.0f, -1.0f};
    bool hasReplacement = true, hasMipmaps = true, shiftHalf = true;
};

Use use(TextureMap& map, uint64_t hash, uint64_t frame) {
    Use u;
    u.found = map.use(hash, frame, u.slot, u.scale, u.dimensions, u.hasReplacement, u.hasMipmaps, u.shiftHalf);
    return u;
}

// The first frame at which evicting frees the slot of a texture created at `created` and last
// used at `lastUse`.
uint64_t evictionFrame(uint64_t created, uint64_t lastUse) {
    TextureMap map;
    map.add(1, created, texture(4, 4));
    if (lastUse != created) use(map, 1, lastUse);
    std::vector<uint64_t> evicted;
    for (uint64_t frame = lastUse;; ++frame)
        if (map.evict(frame, evicted)) return frame;
}

TEST(TextureMap, IdleTimeGrowsWithTheTexturesLifetime) {
    EXPECT_EQ(evictionFrame(10, 12), 20u);    // lifetime 2: 8 idle frames
    EXPECT_EQ(evictionFrame(10, 300), 428u);  // lifetime 290: capped at 128
    EXPECT_EQ(evictionFrame(10, 110), 210u);  // lifetime 100: 100 idle frames
    EXPECT_EQ(evictionFrame(5, 5), 13u);
}

TEST(TextureMap, EvictionWalkStopsAtThisFramesNodeButLooksPastYoungOnes) {
    TextureMap map;
    map.add(1, 0, texture(1, 1));   // old, idle since 0
    map.add(2, 0, texture(1, 1));
    use(map, 2, 15);                // in use for 15 frames: may idle for 15
    map.add(3, 0, texture(1, 1));   // idle since 0, nearer the front than the young node
    std::vector<uint64_t> evicted;
    EXPECT_TRUE(map.evict(20, evicted));
    EXPECT_EQ(evicted, (std::vector<uint64_t>{1, 3}));

    // A node used in this frame ends the walk even with old nodes nearer the front.
    TextureMap current;
    current.add(1, 50, texture(1, 1));
    current.add(2, 0, texture(1, 1));          // filed with an old frame, in front of node 1
    EXPECT_FALSE(current.evict(50, evicted));  // the back node is this frame's
    EXPECT_TRUE(evicted.empty());
    EXPECT_TRUE(current.evict(51, evicted));
    EXPECT_EQ(evicted, std::vector<uint64_t>{2});
}

TEST(TextureMap, EvictedSlotsAreReusedWithTheirVersionsKept) {
    TextureMap map;
    map.add(10, 0, texture(8, 4));
    map.add(11, 0, texture(2, 2));
    EXPECT_EQ(map.globalVersion, 2u);
    use(map, 11, 15);
    std::vector<uint64_t> evicted;
    ASSERT_TRUE(map.evict(20, evicted));
    EXPECT_EQ(evicted, std::vector<uint64_t>{10});
    EXPECT_EQ(map.getTexture(0), nullptr);
    EXPECT_EQ(map.evictedTextures.size(), 1u);
    EXPECT_EQ(map.slotHashes[0], 0u);
    EXPECT_FALSE(use(map, 10, 21).found);
    // The emptied slot is a change the renderer must see, or its descriptor would keep naming the
    // texture once that is destroyed; the kept slot is not.
    EXPECT_EQ(map.versions[0], 2u);
    EXPECT_EQ(map.versions[1], 1u);
    EXPECT_EQ(map.globalVersion, 3u);
    EXPECT_FALSE(map.evict(21, evicted));
    EXPECT_EQ(map.globalVersion, 3u) << "nothing evicted, nothing changed";

    map.add(12, 30, texture(16, 16));
    EXPECT_EQ(map.getSlotCount(), 2u);
    const Use u = use(map, 12, 31);
    EXPECT_TRUE(u.found);
    EXPECT_EQ(u.slot, 0u);
    EXPECT_EQ(u.dimensions, (float3{16.0f, 16.0f, 1.0f}));
    EXPECT_EQ(map.versions[0], 3u);
    EXPECT_EQ(map.globalVersion, 4u);
    EXPECT_EQ(map.creationFrames[0], 30u);
}

TEST(TextureMap, UnknownHashReportsSlotZeroAndLeavesTheRestAlone) {
    TextureMap map;
    map.add(1, 0, texture(4, 4));
    const auto before = map.accessList;
    const Use u = use(map, 2, 5);
    EXPECT_FALSE(u.found);
    EXPECT_EQ(u.slot, 0u);
    EXPECT_EQ(u.scale, (float2{1.0f, 1.0f}));
    EXPECT_FALSE(u.hasMipmaps);
    EXPECT_FALSE(u.shiftHalf);
    EXPECT_TRUE(u.hasReplacement);                             // untouched
    EXPECT_EQ(u.dimensions, (float3{-1.0f, -1.0f, -1.0f}));    // untouched
    EXPECT_EQ(map.accessList, before);
}

TEST(TextureMap, ReplacementsScaleTheirSlotAndCountReferences) {
    TextureMap map;
    map.add(7, 0, texture(32, 16));
    auto image = texture(128, 32, 3);
    map.replace(7, image.get(), false, true);
    EXPECT_EQ(map.versions[0], 2u);
    EXPECT_EQ(map.replacementReferences(image.get()), 1u);
    Use u = use(map, 7, 1);
    EXPECT_TRUE(u.hasReplacement);
    EXPECT_EQ(u.scale, (float2{4.0f, 2.0f}));
    EXPECT_EQ(u.dimensions, (float3{128.0f, 32.0f, 3.0f}));
    EXPECT_TRUE(u.hasMipmaps);

    // The same image again changes the shift only.
    const uint32_t global = map.globalVersion;
    map.replace(7, image.get(), true, true);
    EXPECT_EQ(map.versions[0], 2u);
    EXPECT_EQ(map.globalVersion, global);
    EXPECT_EQ(map.replacementReferences(image.get()), 1u);
    EXPECT_TRUE(use(map, 7, 2).shiftHalf);

    map.replacementsEnabled = false;
    u = use(map, 7, 3);
    EXPECT_FALSE(u.hasReplacement);
    EXPECT_EQ(u.scale, (float2{1.0f, 1.0f}));
    EXPECT_EQ(u.dimensions, (float3{32.0f, 16.0f, 1.0f}));
    map.replacementsEnabled = true;

    // Another image gives the first one's reference back; eviction gives the second's.
    auto other = texture(64, 16, 1);
    map.replace(7, other.get(), false, true);
    EXPECT_EQ(map.replacementReferences(image.get()), 0u);
    EXPECT_EQ(map.replacementReferences(other.get()), 1u);
    map.replace(99, image.get(), false, true);  // no slot: nothing
    EXPECT_EQ(map.replacementReferences(image.get()), 0u);
    std::vector<uint64_t> evicted;
    ASSERT_TRUE(map.evict(100, evicted));
    EXPECT_EQ(map.replacementReferences(other.get()), 0u);
    EXPECT_EQ(map.replacements[0], nullptr);

    map.add(8, 100, texture(4, 4));
    map.replace(8, image.get(), false, false);
    const uint32_t version = map.versions[0];
    map.clearReplacements();
    EXPECT_EQ(map.replacements[0], nullptr);
    EXPECT_EQ(map.versions[0], version + 1);
}

TEST(TextureMap, AHashFiledAgainMovesToItsNewSlot) {
    TextureMap map;
    map.add(5, 0, texture(4, 4));
    map.add(5, 1, texture(8, 8));
    EXPECT_EQ(map.getSlotCount(), 2u);
    EXPECT_EQ(use(map, 5, 2).slot, 1u);
    // The old slot ages out and takes the hash with it.
    std::vector<uint64_t> evicted;
    ASSERT_TRUE(map.evict(9, evicted));
    EXPECT_EQ(evicted, std::vector<uint64_t>{5});
    EXPECT_FALSE(use(map, 5, 10).found);
}

} // namespace
