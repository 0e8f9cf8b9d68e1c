// The texture slots the renderer mirrors from the texture cache's map: which descriptors a workload
// writes again, how the set grows, and how tiles find their slots and scales.
#include "renderer_fixture.hpp"

#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace tessera_test;

// Writes down the textures given to each slot.
class SlotLog : public strata::RenderDescriptorSet {
public:
    // Buffer writes are dropped here, as are sampler and acceleration structure writes below, so a
    // log that stays empty means no texture descriptor was written.
    void setBuffer(uint32_t, const RenderBuffer*, uint64_t, const RenderBufferStructuredView*,
                   const RenderBufferFormattedView*) override {}
    void setTexture(uint32_t index, const RenderTexture* texture, RenderTextureLayout,
                    const RenderTextureView*) override {
        // Keyed by descriptor index: a second write to the same index replaces the first, so the
        // size of the map counts distinct slots and not calls.
        writes[index] = texture;
    }
    void setSampler(uint32_t, const RenderSampler*) override {}
    void setAccelerationStructure(uint32_t, const RenderAccelerationStructure*) override {}
    std::map<uint32_t, const RenderTexture*> writes;
};

// Drives the renderer's texture cache update without drawing anything. Slots follow the order of
// filing, so the first hash filed gets slot 0, the next slot 1, and the tests rely on those
// numbers.
class TextureSetTest : public CachedRendererTest {
protected:
    // Files a texture under `hash` whose sampled image is a new 4 × 4 texture; returns that image.
    RenderTexture* file(uint64_t hash) {
        auto texture = std::make_unique<Texture>();
        texture->width = texture->height = 4;
        texture->texture = makeTexture(4, 4, RenderFormat::R8G8B8A8_UNORM, 0);
        RenderTexture* image = texture->texture.get();
        // The map takes over the texture, so the image pointer taken above stays good while the
        // map, or its list of evicted textures, still holds it.
        cache->withTextureMap([&](TextureMap& map) { map.add(hash, 0, std::move(texture)); });
        return image;
    }

    Texture* replace(uint64_t hash) {
        // The fixture's list owns the replacement, and the map is handed a plain pointer to it.
        // The 8 × 8 size against the 4 × 4 original is what gives a scale of 2 in the tile test.
        auto& replacement = replacements.emplace_back(std::make_unique<Texture>());
        replacement->width = replacement->height = 8;
        replacement->mipmaps = 3;
        replacement->texture = makeTexture(8, 8, RenderFormat::R8G8B8A8_UNORM, 0);
        cache->withTextureMap([&](TextureMap& map) { map.replace(hash, replacement.get(), true, false); });
        return replacement.get();
    }

    void endWorkload() {
        // The cache is mirrored between the reset and the end of the framebuffers. No tiles are
        // resolved on this path, so a workload ended here uses no tile copies.
        renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
        renderer->updateTextureCache(cache.get());
        renderer->endFramebuffers(worker.get(), *workload);
        renderer->waitForUploaders();
    }

    // From now on the sets' writes go to logs; the real sets come back before the renderer goes.
    std::pair<SlotLog*, SlotLog*> logWrites() {
        // Called after a first workload has ended, so the writes that fill a new set are not in
        // the logs. The renderer's sets own the logs; the returned pointers dangle once
        // restoreSets() has run.
        auto images = std::make_unique<SlotLog>();
        auto tmem = std::make_unique<SlotLog>();
        std::pair<SlotLog*, SlotLog*> logs{images.get(), tmem.get()};
        realImages = std::exchange(renderer->textureSet->descriptorSet, std::move(images));
        realTMEM = std::exchange(renderer->tmemSet->descriptorSet, std::move(tmem));
        return logs;
    }
    void restoreSets() {
        // Moving the real set back destroys the log that stood in its place, so a test reads its
        // logs before this call.
        renderer->textureSet->descriptorSet = std::move(realImages);
        renderer->tmemSet->descriptorSet = std::move(realTMEM);
    }

    std::unique_ptr<RenderDescriptorSet> realImages, realTMEM;
};

TEST(TextureSetCapacity, GrowsByHalfAgain) {
    // The expected values are three halves of slots + 1, rounded down: 10 gives 11 * 3 / 2 = 16,
    // and 0 still gives 1, so the capacity is larger than the slot count in each case.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 3}, {10, 16}, {31, 48}, {8191, 12288}};
    for (auto [slots, capacity] : cases) EXPECT_EQ(FramebufferRenderer::textureSetCapacity(slots), capacity) << slots;
}

TEST_F(TextureSetTest, OnlyChangedSlotsAreWrittenAgain) {
    RenderTexture* first = file(0x11);
    RenderTexture* second = file(0x22);
    endWorkload();
    ASSERT_FALSE(renderer->textureSet->boundless) << "the software driver has no descriptor indexing";
    const TextureDescriptorSet* set = renderer->textureSet.get();
    auto [images, tmem] = logWrites();

    // A second workload over an unchanged map must find every slot's descriptor still current.
    endWorkload();
    EXPECT_TRUE(images->writes.empty()) << "nothing changed";

    // Filing 0x33 adds slot 2 and replacing 0x11 changes slot 0. Slot 1 is untouched and must be
    // missing from the log.
    RenderTexture* third = file(0x33);
    const Texture* replacement = replace(0x11);
    endWorkload();
    // Descriptor indices start at set->textures, so slot n is logged under set->textures + n. The
    // replaced slot must name the replacement's image, not the original's.
    EXPECT_EQ(images->writes, (std::map<uint32_t, const RenderTexture*>{
                                  {set->textures + 0, replacement->texture.get()}, {set->textures + 2, third}}));
    EXPECT_EQ(tmem->writes.size(), 2u) << "both views of a changed slot";

    images->writes.clear();
    // No texture is added or removed here, so the rewrite has to come from the switch itself; slot
    // 0 goes back to the image that was first filed under 0x11.
    cache->withTextureMap([](TextureMap& map) { map.replacementsEnabled = false; });
    endWorkload();
    EXPECT_EQ(images->writes, (std::map<uint32_t, const RenderTexture*>{
                                  {set->textures + 0, first}, {set->textures + 1, second}, {set->textures + 2, third}}))
        << "the switch writes every slot, now without the replacement";
    EXPECT_EQ(renderer->textureSet.get(), set) << "the bounded set is never made again";
    restoreSets();
}

TEST_F(TextureSetTest, BoundedSetKeepsItsSlotsAsTheMapGrows) {
    // Forty textures followed by one more would outgrow a set sized to its contents; the bounded
    // set has a fixed capacity and must stay the same object.
    for (uint64_t hash = 1; hash <= 40; hash++) file(hash);
    endWorkload();
    EXPECT_EQ(renderer->textureCount, 40u);
    EXPECT_EQ(renderer->textureSet->capacity, TextureDescriptorSet::boundedSlots);
    const TextureDescriptorSet* set = renderer->textureSet.get();
    file(41);
    endWorkload();
    EXPECT_EQ(renderer->textureSet.get(), set);
}

// A slot keeps naming only what the map or this workload's tile copies hold: the texture an
// eviction let go and a tile copy of an earlier workload are destroyed while the set stays bound.
TEST_F(TextureSetTest, SlotsLetGoReturnToThePlaceholder) {
    file(0x11);
    file(0x22);
    endWorkload();
    const TextureDescriptorSet* set = renderer->textureSet.get();
    const RenderTexture* placeholder = renderer->placeholderImage.get();
    auto [images, tmem] = logWrites();

    std::vector<uint64_t> evicted;
    cache->withTextureMap([&](TextureMap& map) {
        uint32_t slot;
        float2 scale;
        float3 dimensions;
        bool replaced, mipmaps, shift;
        // Using 0x22 at 15 keeps it through the eviction at 20, while 0x11, added with 0 and not
        // used since, is let go. The output arguments are required by the call and not read.
        map.use(0x22, 15, slot, scale, dimensions, replaced, mipmaps, shift);
        map.evict(20, evicted);
    });
    ASSERT_EQ(evicted, std::vector<uint64_t>{0x11});
    endWorkload();
    EXPECT_EQ(images->writes, (std::map<uint32_t, const RenderTexture*>{{set->textures + 0, placeholder}}))
        << "the evicted texture's slot, and only it";

    FramebufferManager framebuffers;
    // The copy is entered by hand, without processing any framebuffer operation; resolving a tile
    // needs just the record and its texture.
    TileCopy& copy = framebuffers.tileCopies[7];
    copy.id = 7;
    copy.texture = makeTexture(16, 16, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    copy.textureWidth = copy.textureHeight = copy.width = copy.height = 16;
    std::vector<TextureTile> tiles(1);
    tiles[0].used = 1;
    tiles[0].fromTileCopy = 1;
    // For a tile taken from a copy, the hash field carries the id of the copy and not a texture
    // hash.
    tiles[0].hash = 7;
    tiles[0].tileCopyWidth = tiles[0].tileCopyHeight = 16;
    std::vector<GPUTile> gpuTiles(1);
    // The steps of endWorkload() written out, because the tiles have to be resolved after the
    // cache update, which settles the free slots, and before the end, which writes the
    // descriptors.
    renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
    renderer->updateTextureCache(cache.get());
    renderer->resolveTiles(tiles.data(), 1, gpuTiles.data(), framebuffers, cache.get(), 21);
    renderer->endFramebuffers(worker.get(), *workload);
    renderer->waitForUploaders();
    ASSERT_EQ(gpuTiles[0].textureIndex, 0u) << "the copy takes the free slot";
    // Indexing the log inserts a null entry when the slot was not written, so a missing write
    // fails this comparison too.
    EXPECT_EQ(images->writes[set->textures + 0], copy.texture.get());

    images->writes.clear();
    // The map has not changed since the last workload, so comparing the map alone would miss this
    // slot; the renderer also has to remember which slots its copies took.
    endWorkload();
    EXPECT_EQ(images->writes, (std::map<uint32_t, const RenderTexture*>{{set->textures + 0, placeholder}}))
        << "the next workload, with no change to the map, gives the copy's slot back";
    restoreSets();
}

TEST_F(TextureSetTest, TilesFindTheirSlotsScalesAndCopies) {
    file(0x11);
    file(0x22);
    file(0x33);
    file(0x44);
    replace(0x22);
    cache->withTextureMap([](TextureMap& map) {
        // Slot 3's texture ages out: its number waits on the free list.
        map.evictedTextures.push_back(std::move(map.slotTextures[3]));
        // The hash has to be forgotten along with the slot, or 0x44 would still lead to a number
        // that a tile copy may take.
        map.hashMap.erase(0x44);
        map.freeSlots.push_back(3);
        map.versions[3]++;
    });
    FramebufferManager framebuffers;
    auto addCopy = [&](uint64_t id) {
        TileCopy& copy = framebuffers.tileCopies[id];
        copy.id = id;
        copy.texture = makeTexture(64, 32, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
        copy.textureWidth = 64;
        copy.textureHeight = 32;
        // The copy fills 48 × 24 of its 64 × 32 texture. A 16 × 8 tile therefore scales by 48 / 16
        // = 3 and 24 / 8 = 3, while the reported dimensions stay those of the whole texture.
        copy.width = 48;
        copy.height = 24;
        // The two axes differ on purpose: S has its upper-left scale follow the factor of 3, T
        // keeps 1, which gives the expected {3, 1}.
        copy.ulScaleS = 1;
        copy.ulScaleT = 0;
        copy.texelShift = {1, 2};
        copy.texelMask = {~3u, ~0u};
    };
    addCopy(5);
    addCopy(6);

    std::vector<TextureTile> tiles(6);
    for (TextureTile& tile : tiles) tile.used = 1;
    tiles[0].hash = 0x11;
    tiles[0].noFastPath = 1;
    tiles[1].hash = 0x22;
    tiles[2].hash = 0x99;  // unknown
    tiles[3].fromTileCopy = 1;
    tiles[3].hash = 5;
    tiles[3].tileCopyWidth = 16;
    tiles[3].tileCopyHeight = 8;
    tiles[4].fromTileCopy = 1;
    tiles[4].hash = 6;
    tiles[4].tileCopyWidth = 16;
    tiles[4].tileCopyHeight = 8;
    tiles[4].reinterpret = 1;
    tiles[5].fromTileCopy = 1;
    tiles[5].hash = 77;  // no such copy
    std::vector<GPUTile> gpuTiles(6);
    // The six low bits start clear and the rest set, so the checks below show both which flags are
    // raised and whether higher bits are disturbed.
    for (GPUTile& tile : gpuTiles) tile.flags = 0xFFFFFFC0u;
    // A marker value: it survives only if resolving the tile with the unknown copy leaves its
    // index alone.
    gpuTiles[5].textureIndex = 123;

    renderer->updateTextureCache(cache.get());
    renderer->resolveTiles(tiles.data(), uint32_t(tiles.size()), gpuTiles.data(), framebuffers, cache.get(), 1);

    EXPECT_EQ(gpuTiles[0].textureIndex, 0u);
    EXPECT_EQ(gpuTiles[0].flags, 0xFFFFFF00u | 0xC0u | 0x8u) << "reads TMEM, keeps bits 6, 7 and 8 up";
    EXPECT_EQ(gpuTiles[1].textureIndex, 1u);
    EXPECT_EQ(gpuTiles[1].tcScale, (float2{2.0f, 2.0f}));
    EXPECT_EQ(gpuTiles[1].ulScale, (float2{2.0f, 2.0f}));
    EXPECT_EQ(gpuTiles[1].textureDimensions, (float3{8.0f, 8.0f, 3.0f}));
    EXPECT_EQ(gpuTiles[1].flags, 0xFFFFFFC0u | 0x2u | 0x10u | 0x20u) << "replacement, mipmaps, shift";
    // An unknown hash falls back to slot 0 at scale 1 instead of keeping an old index.
    EXPECT_EQ(gpuTiles[2].textureIndex, 0u);
    EXPECT_EQ(gpuTiles[2].tcScale, (float2{1.0f, 1.0f}));

    // The first copy takes the free slot, the second one past the map.
    EXPECT_EQ(gpuTiles[3].textureIndex, 3u);
    // The map has four slots, 0 to 3. With 3 taken by the first copy, the second goes to 4 and the
    // count becomes 5.
    EXPECT_EQ(gpuTiles[4].textureIndex, 4u);
    EXPECT_EQ(renderer->textureCount, 5u);
    EXPECT_EQ(gpuTiles[3].tcScale, (float2{3.0f, 3.0f}));
    EXPECT_EQ(gpuTiles[3].ulScale, (float2{3.0f, 1.0f}));
    EXPECT_EQ(gpuTiles[3].texelShift, (std::array<uint32_t, 2>{1, 2}));
    EXPECT_EQ(gpuTiles[3].texelMask, (std::array<uint32_t, 2>{~3u, ~0u}));
    EXPECT_EQ(gpuTiles[3].textureDimensions, (float3{64.0f, 32.0f, 1.0f}));
    EXPECT_EQ(gpuTiles[3].flags, 0xFFFFFF00u | 0xC7u);
    // Differs from the tile above in the lowest bit alone, which is clear for the reinterpreted
    // copy.
    EXPECT_EQ(gpuTiles[4].flags, 0xFFFFFF00u | 0xC6u);
    EXPECT_EQ(gpuTiles[5].textureIndex, 123u) << "a missing copy leaves the tile as it was";
    // Two bindings for three copy tiles: the one whose copy does not exist adds none. The
    // assertion also guards the index used below.
    ASSERT_EQ(renderer->tileCopyBindings.size(), 2u);
    EXPECT_EQ(renderer->tileCopyBarriers.size(), 2u);
    EXPECT_EQ(renderer->tileCopyBindings[1].texture, framebuffers.tileCopies[6].texture.get());
}

} // namespace
