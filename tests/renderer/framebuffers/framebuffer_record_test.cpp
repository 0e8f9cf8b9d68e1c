// The framebuffer record's own arithmetic and bookkeeping, and the RDRAM snapshot store.
#include "tessera/framebuffers/framebuffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Tessera::Framebuffer;
using Tessera::RamSnapshotStore;

// The expected bytes equal width << siz >> 1, so a 4-bit row of odd width loses its half byte: 321
// pixels give 160, the same as 320.
TEST(FramebufferRecord, RowBytesAndRanges) {
    const struct {
        uint32_t siz, width, bytes;
    } rows[] = {{0, 321, 160}, {0, 320, 160}, {1, 321, 321}, {2, 320, 640}, {3, 320, 1280}};
    Framebuffer fb;
    for (const auto& r : rows) {
        fb.siz = uint8_t(r.siz);
        EXPECT_EQ(fb.rowBytes(r.width), r.bytes) << "siz " << r.siz << " width " << r.width;
    }
    fb.address = 0x1000;
    fb.addressEnd = 0x2000;
    // The end address is exclusive. A range may end at 0x2000 and still be contained, while one
    // that starts at 0x2000 or ends at 0x1000 merely touches the record and does not overlap it.
    EXPECT_TRUE(fb.containsRange(0x1000, 0x2000));
    EXPECT_FALSE(fb.containsRange(0x0FFF, 0x1800));
    EXPECT_TRUE(fb.overlapsRange(0x1FFF, 0x3000));
    EXPECT_FALSE(fb.overlapsRange(0x2000, 0x3000));
    EXPECT_FALSE(fb.overlapsRange(0x0000, 0x1000));
}

TEST(FramebufferRecord, DitherModeTiesGoToTheLowerMode) {
    const struct {
        std::array<uint32_t, 4> counts;
        uint32_t mode;
    } cases[] = {{{0, 0, 0, 0}, 0}, {{5, 5, 5, 5}, 0}, {{5, 5, 5, 6}, 3}, {{0, 2, 2, 0}, 1},
                 {{1, 0, 3, 3}, 2}, {{0, 0, 0, 1}, 3}, {{7, 1, 1, 1}, 0}};
    for (const auto& c : cases) {
        Framebuffer fb;
        // Counts add up across calls, as the sums 3 and 2 below show, so each case needs a fresh
        // record. In {0, 2, 2, 0} modes 1 and 2 tie and 1 wins.
        fb.addDitherCounts(c.counts);
        EXPECT_EQ(fb.ditherMode(), c.mode) << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3];
    }
    Framebuffer fb;
    fb.addDitherCounts({1, 2, 0, 0});
    fb.addDitherCounts({2, 0, 0, 0});
    EXPECT_EQ(fb.ditherCounts, (std::array<uint32_t, 4>{3, 2, 0, 0}));
}

TEST(FramebufferRecord, UsageAndChangeFlags) {
    Framebuffer fb;
    EXPECT_TRUE(fb.drawnRect.isEmpty());
    EXPECT_FALSE(fb.usedAsOther(1));
    fb.lastUsage = 1;
    fb.drawnRect = Tessera::FixedRect::fromCoordinates(0, 0, 40, 40);
    // Once something is drawn, a usage counts as other when it differs from the last one: 1
    // against 1 is false, 2 against 1 is true.
    EXPECT_FALSE(fb.usedAsOther(1));
    EXPECT_TRUE(fb.usedAsOther(2));
    fb.clearUsage();
    EXPECT_EQ(fb.lastUsage, 0u);
    EXPECT_TRUE(fb.drawnRect.isEmpty());
    fb.widthChanged = fb.sizChanged = fb.overlapped = true;
    fb.clearChangeFlags();
    EXPECT_FALSE(fb.widthChanged || fb.sizChanged || fb.overlapped);
}

TEST(FramebufferRecord, WordBytesAreReversed) {
    const uint8_t source[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes are one whole word and three left over. The word comes out reversed and the
    // remainder of the output keeps its 9s.
    uint8_t out[7] = {9, 9, 9, 9, 9, 9, 9};
    Tessera::reverseWordBytes(out, source, 7);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), (std::vector<uint8_t>{4, 3, 2, 1, 9, 9, 9}));
    // Long enough for the wide path, with a partial word at the end; also in place.
    std::vector<uint8_t> long_(203), converted(203, 0xEE);
    // Multiplying by an odd number keeps these 203 bytes distinct, so a byte taken from the wrong
    // place cannot match by chance.
    for (size_t i = 0; i < long_.size(); ++i) long_[i] = uint8_t(i * 7 + 1);
    Tessera::reverseWordBytes(converted.data(), long_.data(), long_.size());
    // Position 5, for example, expects source byte 4 + 3 - 1 = 6.
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(converted[i], long_[(i & ~size_t(3)) + 3 - (i & 3)]) << i;
    EXPECT_EQ(converted[200], 0xEE);
    std::vector<uint8_t> inPlace = long_;
    Tessera::reverseWordBytes(inPlace.data(), inPlace.data(), 200);
    EXPECT_TRUE(std::equal(inPlace.begin(), inPlace.begin() + 200, converted.begin()));
    uint8_t small[3] = {9, 9, 9};
    Tessera::reverseWordBytes(small, source, 3);
    EXPECT_EQ(small[0], 9);
}

TEST(RamSnapshotStore, LookupTakesTheLastSnapshotAtOrBeforeThePair) {
    RamSnapshotStore store;
    const uint8_t a[4] = {1, 1, 1, 1}, b[2] = {2, 2}, c[3] = {3, 3, 3};
    // Sizes that are not whole words are stored without padding, so the total is 4 + 2 + 3 = 9 and
    // the later snapshots start at unaligned offsets.
    store.append(0, 0x100, a, 4);
    store.append(2, 0x100, b, 2);
    store.append(1, 0x200, c, 3);
    EXPECT_EQ(store.usedBytes, 9u);
    EXPECT_EQ(store.lookup(0x100, 0)->size, 4u);
    EXPECT_EQ(store.lookup(0x100, 1)->size, 4u);
    const RamSnapshotStore::Entry* last = store.lookup(0x100, 5);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(store.bytesOf(*last)[0], 2);
    EXPECT_EQ(store.bytesOf(*store.lookup(0x200, 1))[2], 3);
    // The one snapshot at 0x200 was taken at pair 1, which is too late for pair 0.
    EXPECT_EQ(store.lookup(0x200, 0), nullptr);
    EXPECT_EQ(store.lookup(0x300, 9), nullptr);
    store.clear();
    EXPECT_EQ(store.usedBytes, 0u);
    EXPECT_EQ(store.lookup(0x100, 5), nullptr);
    store.append(0, 0x100, c, 3);
    EXPECT_EQ(store.bytesOf(*store.lookup(0x100, 0))[0], 3);
}

} // namespace
