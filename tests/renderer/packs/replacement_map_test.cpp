// Resident replacement images: counted references, the memory figures and eviction, least
// recently released first, once the images take more than the limit.
#include "tessera/packs/replacement_map.hpp"

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// Only the memory size is set, because the figures and the eviction order in these tests depend on
// nothing else. The map takes ownership, so the tests keep the raw pointer that addResident
// returns.
std::unique_ptr<Texture> image(uint64_t memory) {
    auto texture = std::make_unique<Texture>();
    texture->memorySize = memory;
    return texture;
}

struct Figures {
    uint64_t used, cached;
};

// The cached figure includes images in use: acquiring one raises the used figure and leaves the
// cached one as it was.
void expectFigures(const ReplacementMap& map, Figures figures) {
    EXPECT_EQ(map.usedMemory, figures.used);
    EXPECT_EQ(map.cachedMemory, figures.cached);
}

} // namespace

TEST(ReplacementMap, ReferencesMoveImagesInAndOutOfUse) {
    ReplacementMap map;
    // The number and the path form the key together, so "a.png" under 0 and under 1 are two
    // images.
    Texture* a = map.addResident(image(100), 0, "a.png", true);
    Texture* b = map.addResident(image(10), 1, "a.png", true);
    Texture* permanent = map.addResident(image(1000), 0, "p.png", false);
    EXPECT_EQ(map.findResident(0, "a.png"), a);
    EXPECT_EQ(map.findResident(1, "a.png"), b);
    EXPECT_EQ(map.findResident(2, "a.png"), nullptr);
    expectFigures(map, {0, 110});  // a permanent image counts when its loader says so
    // The front holds the newest idle image and eviction takes from the back. Permanent images
    // never enter the list.
    EXPECT_EQ(map.evictionList, (std::list<Texture*>{b, a}));

    map.acquire(a);
    // A second reference adds no memory: used stays at 100, not 200.
    map.acquire(a);
    expectFigures(map, {100, 110});
    EXPECT_EQ(map.evictionList, std::list<Texture*>{b});
    map.release(a);
    EXPECT_EQ(map.references(a), 1u);
    // Only the last reference going puts the image back, at the front, so a now stands before b.
    map.release(a);
    map.release(a);  // one too many changes nothing
    expectFigures(map, {0, 110});
    EXPECT_EQ(map.evictionList, (std::list<Texture*>{a, b}));

    // Permanent images and placeholders are never counted.
    Texture placeholder;
    map.acquire(permanent);
    map.acquire(&placeholder);
    map.release(permanent);
    expectFigures(map, {0, 110});
    EXPECT_EQ(map.references(permanent), 0u);

    // A key already resident keeps its image.
    EXPECT_EQ(map.addResident(image(5), 0, "a.png", true), a);
    expectFigures(map, {0, 110});
}

TEST(ReplacementMap, EvictionTakesIdleImagesReleasedLongestAgo) {
    ReplacementMap map;
    // The sets are indexed by the key's number, and this test adds images under 0 and 1.
    map.streamedPaths.resize(2);
    map.streamedPaths[0] = {"old.png", "new.png", "busy.png"};
    Texture* old = map.addResident(image(40), 0, "old.png", true);
    Texture* busy = map.addResident(image(40), 0, "busy.png", true);
    Texture* recent = map.addResident(image(40), 0, "new.png", true);
    map.addResident(image(500), 1, "permanent.png", false);
    map.acquire(busy);
    map.acquire(old);
    // From front to back the list is now old, recent. The image added last is therefore the first
    // to go.
    map.release(old);  // now the most recently released
    std::vector<std::unique_ptr<Texture>> evicted;

    // The three counted images take 3 × 40 = 120, which equals the limit without exceeding it. The
    // permanent 500 is left out.
    map.memoryLimit = 120;
    map.evictResidents(evicted);
    EXPECT_TRUE(evicted.empty()) << "nothing goes while the limit holds";

    // One eviction brings 120 down to 80 and the loop stops there. The evicted image's path leaves
    // streamedPaths too.
    map.memoryLimit = 80;
    map.evictResidents(evicted);
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0].get(), recent);
    EXPECT_EQ(map.findResident(0, "new.png"), nullptr);
    EXPECT_EQ(map.streamedPaths[0], (std::unordered_set<std::string>{"old.png", "busy.png"}));
    expectFigures(map, {40, 80});

    // The limit cannot be met while busy is referenced, so 40 stays cached. The vector is appended
    // to, which puts old at index 1.
    map.memoryLimit = 0;
    map.evictResidents(evicted);
    ASSERT_EQ(evicted.size(), 2u);
    EXPECT_EQ(evicted[1].get(), old);
    EXPECT_EQ(map.findResident(0, "busy.png"), busy) << "an image in use stays";
    expectFigures(map, {40, 40});
}

TEST(ReplacementMap, ClearingHandsOverEveryImage) {
    ReplacementMap map;
    map.addResident(image(1), 0, "a.png", true);
    map.addResident(image(2), 0, "b.png", false);
    // Low mip textures are kept apart from the residents but handed over with them, which makes
    // three images with the counted and the permanent one.
    map.lowMipTextures["c.png"] = LowMipTexture{image(3), true};
    map.directories.push_back({"pack", ""});
    map.hashVersionsInUse = {5};
    map.waitingMatches.resize(1);
    map.databaseLoaded = true;
    // No reference backs this figure, so the clearing has to reset it itself.
    map.usedMemory = 2;
    std::vector<std::unique_ptr<Texture>> evicted;
    map.clearResidents(evicted);
    EXPECT_EQ(evicted.size(), 3u);
    EXPECT_TRUE(map.residentTextures.empty());
    EXPECT_TRUE(map.residentByTexture.empty());
    EXPECT_TRUE(map.evictionList.empty());
    EXPECT_TRUE(map.lowMipTextures.empty());
    EXPECT_TRUE(map.directories.empty());
    EXPECT_TRUE(map.hashVersionsInUse.empty());
    EXPECT_TRUE(map.waitingMatches.empty());
    EXPECT_FALSE(map.databaseLoaded);
    expectFigures(map, {0, 0});
    // A fresh image under a cleared key is resident again.
    map.addResident(image(7), 0, "a.png", true);
    expectFigures(map, {0, 7});
}
