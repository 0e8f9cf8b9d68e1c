/*
 * Checks how the manager tracks which parts of TMEM were filled by which load, as a list of word
 * ranges that discards cut and loads add to. A simple model keeps the same facts for each of the
 * 512 words. Random discards and loads go to both, and wordsOf flattens the manager's list so the
 * two can be compared word by word. Two smaller tests pin down the exact ranges left after a cut
 * in the middle and after one that wraps.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Tessera;

// What one TMEM word holds: which load filled it, from which framebuffer, and whether the region
// describing it is still whole.
struct Word {
    // Words filled as one range share a number, which is how a discard finds the words that
    // survive from a range it cut.
    uint32_t piece = 0;  // 0: no region
    uint32_t address = 0;
    uint64_t tileCopyId = 0;
    bool fromFramebuffer = false;
    bool described = false;
    friend bool operator==(const Word&, const Word&) = default;
};

// TMEM as the manager should see it, kept word by word. An rgba32 load fills both halves, so its
// words and their upper copies are replaced together.
class TmemModel {
public:
    // Works in two steps: the words in range are emptied while their piece numbers are noted, then
    // the words left over from those pieces lose their description. Load content must be discarded
    // this way before load overwrites it, because load does not look for pieces it cuts.
    void discard(uint32_t tmem, uint32_t words, uint32_t mask) {
        std::set<uint32_t> cut;
        auto discardRange = [&](uint32_t start, uint32_t end) {
            for (uint32_t w = start; w < end; w++) {
                if (words_[w].piece) cut.insert(words_[w].piece);
                words_[w] = Word{};
            }
        };
        forEachRange(tmem, words, mask, false, discardRange);
        // A mask of 255 means an rgba32 load, whose words exist a second time 256 higher; both
        // halves have to go.
        if (mask == 255) forEachRange(tmem, words, mask, false, [&](uint32_t s, uint32_t e) { discardRange(s + 256, e + 256); });
        // A region that lost a part no longer describes a rectangle.
        for (Word& word : words_)
            if (cut.count(word.piece)) word.described = false;
    }

    void load(uint32_t tmem, uint32_t words, uint32_t mask, bool rgba32, const Word& content) {
        auto fill = [&](uint32_t start, uint32_t end) {
            // Taken once per range, so the two ends of a wrapping load, or the two halves of an
            // rgba32 load, are separate pieces. Cutting one leaves the other described.
            const uint32_t piece = nextPiece_++;
            for (uint32_t w = start; w < end; w++) {
                words_[w] = content;
                words_[w].piece = piece;
            }
        };
        forEachRange(tmem, words, mask, true, fill);
        if (rgba32) forEachRange(tmem, words, mask, true, [&](uint32_t s, uint32_t e) { fill(s + 256, e + 256); });
    }

    const std::array<Word, 512>& words() const { return words_; }

private:
    // The word ranges of `words` words at `tmem` in a half of mask + 1 words, wrapping at its end.
    template <typename F>
    static void forEachRange(uint32_t tmem, uint32_t words, uint32_t mask, bool adding, F&& f) {
        // With mask 511, 50 words at 505 end at 555, which gives [505, 512) and [0, 43).
        const uint32_t limit = mask + 1, start = tmem & mask;
        if (adding) words = std::min(words, limit);
        const uint64_t end = uint64_t(start) + words;
        if (end > limit) {
            f(start, limit);
            // Capped at start so that the wrapped part does not run into words already covered:
            // 700 words from 100 give [100, 512) and [0, 100), not [0, 288).
            f(0, uint32_t(std::min<uint64_t>(end - limit, start)));
        } else {
            f(start, uint32_t(end));
        }
    }

    std::array<Word, 512> words_{};
    // Starts at 1 because 0 marks an empty word.
    uint32_t nextPiece_ = 1;
};

// The manager's regions seen word by word; every word may belong to one region only.
std::array<Word, 512> wordsOf(const FramebufferManager& manager) {
    std::array<Word, 512> words{};
    for (const TmemRegion& region : manager.tmemRegions) {
        EXPECT_LT(region.start, region.end);
        EXPECT_LE(region.end, 512u);
        // The bound keeps a region with a wrong end from writing outside the array; the check
        // above reports it.
        for (uint32_t w = region.start; w < std::min(region.end, 512u); w++) {
            EXPECT_EQ(words[w].piece, 0u) << "word " << w << " lies in two regions";
            // The manager has no piece numbers, so every covered word gets 1. A second region on
            // the same word then fails the check above.
            words[w] = {1, region.region.address, region.tileCopyId, region.fromFramebuffer, region.region.valid()};
        }
    }
    return words;
}

TEST(TmemRegions, RandomLoadsAndDiscardsMatchAWordModel) {
    // A fixed seed repeats the same sequence on every run, so a failing step can be reached again.
    std::mt19937 random(55);
    FramebufferManager manager;
    TmemModel model;
    uint64_t loadNumber = 0;
    for (int step = 0; step < 4000; step++) {
        const bool rgba32 = random() % 3 == 0;
        const uint32_t mask = rgba32 ? 255 : 511;
        const uint32_t tmem = random() % 1024;  // higher bits are masked away
        // One step in eight may ask for up to 699 words, more than TMEM holds, to exercise
        // wrapping and full coverage; the rest stay below 80.
        const uint32_t words = random() % 8 == 0 ? random() % 700 : random() % 80;
        // Discard comes before the load, the order both sides need; in about a quarter of the
        // steps it stands alone.
        manager.discardTmemRegions(tmem, words, mask);
        model.discard(tmem, words, mask);
        if (random() % 4 != 0) {
            // A load: what the tile detection does with its new regions.
            Word content;
            content.address = 0x1000 * uint32_t(1 + random() % 7);
            content.fromFramebuffer = random() % 2;
            content.tileCopyId = ++loadNumber;
            content.described = true;
            std::vector<size_t> created;
            // Adds bare ranges and returns their indexes. The rectangle and copy id are filled in
            // below, before another call can move the regions.
            manager.addTmemRegions(content.address, tmem, words, mask, rgba32, content.fromFramebuffer, &created);
            TileRegion region;
            region.address = content.address;
            // A rectangle of one pixel is enough for valid() to hold, which is what marks a region
            // as described.
            region.right = region.bottom = 1;
            for (size_t index : created) {
                manager.tmemRegions[index].region = region;
                manager.tmemRegions[index].tileCopyId = content.tileCopyId;
            }
            model.load(tmem, words, mask, rgba32, content);
        }
        const std::array<Word, 512> actual = wordsOf(manager);
        for (uint32_t w = 0; w < 512; w++) {
            Word expected = model.words()[w];
            // Reduces the model to what wordsOf can report: covered or not, and address 0 once a
            // cut has reset the rectangle.
            if (expected.piece) expected.piece = 1;
            if (!expected.described) expected.address = 0;
            ASSERT_EQ(actual[w], expected) << "step " << step << ", word " << w;
        }
        // Both sides are emptied together every 500 steps, after checking that clearRegionFlags
        // reaches every region.
        if (step % 500 == 499) {
            manager.clearRegionFlags();
            for (const TmemRegion& region : manager.tmemRegions) ASSERT_FALSE(region.fromFramebuffer);
            manager.tmemRegions.clear();
            model = TmemModel();
        }
    }
}

TEST(TmemRegions, CuttingTheMiddleLeavesTwoUndescribedHalvesOfOneCopy) {
    FramebufferManager manager;
    std::vector<size_t> created;
    manager.addTmemRegions(0x1000, 100, 64, 511, false, true, &created);
    ASSERT_EQ(created.size(), 1u);
    manager.tmemRegions[created[0]].tileCopyId = 9;
    // Makes the region valid before the cut, so the checks below show that the cut itself took the
    // description away.
    manager.tmemRegions[created[0]].region.right = manager.tmemRegions[created[0]].region.bottom = 4;
    manager.discardTmemRegions(120, 8, 511);
    ASSERT_EQ(manager.tmemRegions.size(), 2u);
    // A set, because the order of regions in the list is not part of what is tested.
    std::set<std::pair<uint32_t, uint32_t>> ranges;
    for (const TmemRegion& region : manager.tmemRegions) {
        ranges.insert({region.start, region.end});
        EXPECT_EQ(region.tileCopyId, 9u);
        EXPECT_TRUE(region.fromFramebuffer);
        EXPECT_FALSE(region.region.valid());
    }
    // The load covers [100, 164), and removing [120, 128) leaves both sides with the copy id and
    // flag.
    EXPECT_EQ(ranges, (std::set<std::pair<uint32_t, uint32_t>>{{100, 120}, {128, 164}}));
}

TEST(TmemRegions, AWrappingLoadDiscardsBothEnds) {
    FramebufferManager manager;
    manager.addTmemRegions(0, 500, 16, 511, false, true, nullptr);  // [500, 512) and [0, 4)
    manager.addTmemRegions(0, 40, 8, 511, false, true, nullptr);
    manager.addTmemRegions(0, 200, 8, 511, false, true, nullptr);
    // Three loads but four regions, since the first wraps and is stored as two.
    ASSERT_EQ(manager.tmemRegions.size(), 4u);
    manager.discardTmemRegions(505, 50, 511);  // [505, 512) and [0, 43)
    std::set<std::pair<uint32_t, uint32_t>> ranges;
    for (const TmemRegion& region : manager.tmemRegions) ranges.insert({region.start, region.end});
    // [500, 512) keeps its first five words, [0, 4) disappears, [40, 48) loses three words, and
    // [200, 208) is not touched.
    EXPECT_EQ(ranges, (std::set<std::pair<uint32_t, uint32_t>>{{500, 505}, {43, 48}, {200, 208}}));
}

} // namespace
