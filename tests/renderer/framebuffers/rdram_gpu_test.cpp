// RDRAM images through the GPU: uploads into change entries with their changed-pixel counts,
// render targets converted back into RDRAM bytes with the console's dither, and the order in which
// copies and read-backs are consumed.
#include "rdram_fixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

// The 256 x 256 image holds each of the 65536 words once, pixel i holding word i, so the loop
// index serves as both position and input.
TEST_F(RdramGpuTest, DecodesEvery16BitWordAsColourAndAsDepth) {
    constexpr uint32_t S = 256, base = 0x1000;
    ConsoleRam ram(base + S * S * 2);
    for (uint32_t i = 0; i < S * S; ++i) ram.put16(base + 2 * i, uint16_t(i));
    for (const uint32_t fmt : {0u, 5u}) {
        // A new record for each format has no earlier upload to compare with, so the full pixel
        // count is expected although comparison is on.
        Framebuffer* fb = framebuffer(base, 2, S);
        begin();
        FramebufferChange* change = pool->acquire(worker.get(), fmt == 5, S, S, false);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(fb->uploadPixels(worker.get(), change, {ram.bytes.data(), uint32_t(ram.bytes.size())}, S, fmt,
                                   false, library.get()),
                  S * S);
        // The texture can be read back once the recorded upload has run, so this has to come
        // before readTexture.
        finish();
        const std::vector<float> texels = readTexture(change->pixels.get(), S, S);
        for (uint32_t i = 0; i < S * S; ++i) {
            if (fmt == 5) {
                // Depth sits in the first of the four floats and is compared exactly, without the
                // rounding to bytes that the colours get.
                ASSERT_EQ(texels[i * 4], depthOfWord(i)) << "depth word " << i;
                continue;
            }
            const std::array<uint8_t, 4> expected = colourOf5551(i);
            for (int c = 0; c < 4; ++c) ASSERT_EQ(toByte(texels[i * 4 + size_t(c)]), expected[size_t(c)]) << "word " << i;
        }
    }
}

// A 32-bit word has red in its top byte and alpha in its lowest; a 16-bit word is widened from
// 5551, so 0x0801 gives {8, 0, 0, 255}.
std::array<uint8_t, 4> colourOfWord(uint32_t siz, uint32_t v) {
    if (siz == 2) return colourOf5551(v);
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

TEST_F(RdramGpuTest, ChangedPixelCountsMatchACpuDiff) {
    // Sizes off the pool's 32-pixel grid; 16- and 32-bit images.
    constexpr uint32_t W = 93, H = 70, base = 0x2000;
    std::mt19937 rng(5);
    for (const uint32_t siz : {2u, 3u}) {
        const uint32_t bytesPerPixel = siz == 2 ? 2 : 4;
        ConsoleRam ram(base + W * H * bytesPerPixel);
        std::vector<uint32_t> words(W * H);
        const auto put = [&](uint32_t i, uint32_t v) {
            words[i] = v;
            if (siz == 2) ram.put16(base + 2 * i, uint16_t(v));
            else ram.put32(base + 4 * i, v);
        };
        // Never the target's clear colour, so that the draw below shows the mask.
        const auto random = [&] { return siz == 2 ? (uint32_t(rng()) & 0xFFFE) | 0x0800 : uint32_t(rng()) | 0x100; };
        // Bit 0x0800 forces red to at least 8 in a 16-bit word and 0x100 forces blue to at least 1
        // in a 32-bit one. The clear colour has zero in both channels, so a drawn pixel can never
        // look like an untouched one.
        for (uint32_t i = 0; i < W * H; ++i) put(i, random());
        // put() overwrites words, so the first image is copied to serve as the base of the diff.
        const std::vector<uint32_t> firstWords = words;
        Framebuffer* fb = framebuffer(base, siz, W);
        const RdramView view{ram.bytes.data(), uint32_t(ram.bytes.size())};
        begin();
        FramebufferChange* first = pool->acquire(worker.get(), false, W, H, false);
        EXPECT_EQ(fb->uploadPixels(worker.get(), first, view, H, 0, false, library.get()), W * H);
        finish();

        for (int k = 0; k < 900; ++k) {
            // The same pixel may be picked more than once, and a new random value may equal the
            // old one. The number of writes is therefore no use as the expected count.
            const uint32_t i = rng() % (W * H);
            // A third of the writes store the value already there.
            put(i, (k % 3 == 0) ? words[i] : random());
        }
        uint32_t expected = 0;
        // The final image is compared with the first, so a pixel written twice counts once and one
        // rewritten with its own value does not count.
        for (uint32_t i = 0; i < W * H; ++i) expected += words[i] != firstWords[i];
        // At most 600 of the 900 writes can change a pixel. This makes sure that enough of them
        // did for the comparison to mean something.
        ASSERT_GT(expected, 400u);

        begin();
        FramebufferChange* change = pool->acquire(worker.get(), false, W, H, false);
        // The first entry has not been released, so the pool has to hand out another one. This
        // entry then holds the second upload alone.
        ASSERT_NE(change, first);
        EXPECT_EQ(fb->uploadPixels(worker.get(), change, view, H, 0, false, library.get()), expected) << "siz " << siz;
        finish();
        // target() records and submits a command list of its own, so it must be called outside a
        // begin() and finish() pair.
        RenderTarget* t = target(1, W, H);
        begin();
        t->copyFromChanges(worker.get(), *change, W, H, 0, library.get());
        finish();
        const std::vector<float> texels = readTexture(t->texture.get(), W, H);
        // The draw writes the changed pixels and leaves the others at the clear colour, opaque
        // black. This checks which pixels were marked, where the count above checks how many.
        for (uint32_t i = 0; i < W * H; ++i) {
            const std::array<uint8_t, 4> want =
                words[i] != firstWords[i] ? colourOfWord(siz, words[i]) : std::array<uint8_t, 4>{0, 0, 0, 255};
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(toByte(texels[i * 4 + size_t(c)]), want[size_t(c)]) << "siz " << siz << " pixel " << i;
        }

        begin();
        // RDRAM has not been touched since the last upload, which is now the base, so nothing
        // differs.
        EXPECT_EQ(fb->uploadPixels(worker.get(), change, view, H, 0, false, library.get()), 0u);
        finish();
        pool->releaseAll();
    }
}

// The expected words come from the CPU model in ditheredWord, applied to the colours that were
// drawn into the target.
TEST_F(RdramGpuTest, ReadbackMatchesTheConsoleEncoder) {
    constexpr uint32_t W = 64, H = 48, base = 0x4000, firstRow = 8, endRow = 40, seed = 77;
    std::mt19937 rng(9);
    ConsoleRam ram(base + W * H * 2);
    const std::vector<uint32_t> words = randomImage(ram, base, 2, W * H, rng);
    Framebuffer* fb = framebuffer(base, 2, W);
    RenderTarget* t = target(1, W, H);
    drawImage(fb, t, ram, H, 0);

    const char* names[] = {"magic square", "Bayer", "noise", "none"};
    for (uint32_t pattern = 0; pattern < 4; ++pattern) {
        fb->ditherCounts = {};
        // With a single nonzero count, ditherMode() returns that index. The counts are zeroed
        // first, since a count left from an earlier round would tie and the lower mode would win.
        fb->ditherCounts[pattern] = 1;
        fb->storage.reset();
        begin();
        fb->copyTargetToStorage(worker.get(), t, firstRow, endRow, 0, seed, library.get());
        finish();
        // The fill value makes rows outside 8 to 39 recognisable: they must still read 0xEEEE
        // after the write-back.
        ConsoleRam out(ram.bytes.size(), 0xEE);
        ASSERT_TRUE(fb->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, W, firstRow, endRow));
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const uint32_t i = y * W + x;
                // Position and noise index count from the top of the image, not from firstRow. As
                // 8 is a multiple of 4, the two tables would look the same either way, but the
                // noise would not. At (3, 8) the magic square adds 7, so a five-bit 4 widens to
                // 33, becomes 40 and is stored as 5.
                const uint16_t want = (y >= firstRow && y < endRow)
                                          ? ditheredWord(colourOf5551(words[i]), x, y, pattern, seed, i)
                                          : uint16_t(0xEEEE);
                ASSERT_EQ(out.get16(base + 2 * i), want) << names[pattern] << " at " << x << "," << y;
            }
    }

    // 32-bit pixels come back as they went in, without dither.
    ConsoleRam ram32(base + W * H * 4);
    const std::vector<uint32_t> words32 = randomImage(ram32, base, 3, W * H, rng);
    Framebuffer* fb32 = framebuffer(base, 3, W);
    RenderTarget* t32 = target(1, W, H);
    drawImage(fb32, t32, ram32, H, 0);
    fb32->storage.reset();
    begin();
    fb32->copyTargetToStorage(worker.get(), t32, 0, H, 0, seed, library.get());
    finish();
    ConsoleRam out(ram32.bytes.size());
    ASSERT_TRUE(fb32->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, W, 0, H));
    for (uint32_t i = 0; i < W * H; ++i) ASSERT_EQ(out.get32(base + 4 * i), words32[i]) << i;
}

class RdramDepthTest : public RdramGpuTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RdramDepthTest, EveryDepthWordThroughUploadDrawAndReadback) {
    // This must come before any target is made, because target() passes the current multisampling
    // settings to the render target and the draw pipelines have to match them.
    useSamples(GetParam());
    constexpr uint32_t S = 256, base = 0x8000;
    ConsoleRam ram(base + S * S * 2);
    for (uint32_t i = 0; i < S * S; ++i) ram.put16(base + 2 * i, uint16_t(i));

    // A cleared depth buffer holds 1.0, which the console writes as 0xFFFC.
    Framebuffer* cleared = framebuffer(base, 2, S);
    // Nothing is drawn into this target, so the read-back sees the clear value alone.
    RenderTarget* empty = target(2, S, 4);
    begin();
    cleared->copyTargetToStorage(worker.get(), empty, 0, 4, 5, 0, library.get());
    finish();
    ConsoleRam out(ram.bytes.size());
    ASSERT_TRUE(cleared->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, S, 0, 4));
    // 1.0 scales to 262143, whose 18 bits are all set. The exponent stops at 7, giving 0xE000, and
    // the mantissa adds 0x1FFC.
    for (uint32_t i = 0; i < S * 4; ++i) ASSERT_EQ(out.get16(base + 2 * i), 0xFFFC) << i;

    Framebuffer* fb = framebuffer(base, 2, S);
    RenderTarget* t = target(2, S, S);
    drawImage(fb, t, ram, S, 5);
    // drawImage went through this record's storage too, so it is reset before the conversion is
    // recorded.
    fb->storage.reset();
    begin();
    fb->copyTargetToStorage(worker.get(), t, 0, S, 5, 0, library.get());
    finish();
    ASSERT_TRUE(fb->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, S, 0, S));
    for (uint32_t i = 0; i < S * S; ++i) {
        // The two low bits play no part in the depth, so they come back as zero. Word 0x2007 has
        // exponent 1 and mantissa 1, decodes to 0x20020 and is encoded as 0x2004.
        ASSERT_EQ(out.get16(base + 2 * i), wordOfDepth(depthOfWord(i))) << "word " << i;
        // Without the delta bits every word comes back as it was.
        if ((i & 3) == 0) {
            // The check above uses the CPU model in both directions, where two matching mistakes
            // could cancel out. This one compares with the input itself.
            ASSERT_EQ(out.get16(base + 2 * i), i);
        }
    }
}

// The same round trip runs with a single sample and with four samples per pixel.
INSTANTIATE_TEST_SUITE_P(Samples, RdramDepthTest, ::testing::Values(1u, 4u));

TEST_F(RdramGpuTest, VersionsAndReadbacksFollowRecordingOrder) {
    constexpr uint32_t W = 8, H = 8, base = 0x100;
    ConsoleRam a(base + W * H * 2), b = a, c = a;
    for (uint32_t i = 0; i < W * H; ++i) {
        a.put16(base + 2 * i, uint16_t(0x1000 + i));
        // b differs from a in the first 10 pixels. c differs from both a and b in the first 20,
        // since pixels 0 to 9 hold 0x3000 against 0x2000 and pixels 10 to 19 hold 0x3000 against
        // a's values.
        b.put16(base + 2 * i, uint16_t(i < 10 ? 0x2000 : 0x1000 + i));
        c.put16(base + 2 * i, uint16_t(i < 20 ? 0x3000 : 0x1000 + i));
    }
    const auto view = [](ConsoleRam& ram) { return RdramView{ram.bytes.data(), uint32_t(ram.bytes.size())}; };
    Framebuffer* fb = framebuffer(base, 2, W);
    begin();
    // One entry takes all the uploads, because this part checks the returned counts and not the
    // texels.
    FramebufferChange* change = pool->acquire(worker.get(), false, W, H, false);
    const auto upload = [&](ConsoleRam& ram, bool noCompare) {
        return fb->uploadPixels(worker.get(), change, view(ram), H, 0, noCompare, library.get());
    };
    EXPECT_EQ(upload(a, false), W * H) << "the first upload compares with nothing";
    EXPECT_EQ(upload(a, false), 0u);
    EXPECT_EQ(upload(a, true), W * H) << "an upload without comparison fills every pixel";
    // The four uploads share one command list, yet each compares with the one recorded just before
    // it. Here that is a, uploaded without comparison, which still became the base.
    EXPECT_EQ(upload(b, false), 10u);
    finish();

    fb->storage.reset();
    begin();
    EXPECT_EQ(upload(a, false), 10u) << "after a reset the last upload is the base";
    EXPECT_EQ(upload(b, false), 10u);
    EXPECT_EQ(upload(c, false), 20u);
    finish();
    fb->storage.reset();
    // The reset drops the older versions and keeps the latest as the single base.
    EXPECT_EQ(fb->storage.versionCount, 1u);
    begin();
    EXPECT_EQ(upload(c, false), 0u) << "three uploads and a reset: the third is the base";
    finish();

    // Conversions on a storage that never uploaded, read back in the order they were recorded.
    Framebuffer* converted = framebuffer(base, 2, W);
    RenderTarget* black = target(1, W, H);
    RenderTarget* drawn = target(1, W, H);
    drawImage(fb, drawn, b, H, 0);
    // Mode 3 adds no dither, so the words of b can be expected back unchanged.
    converted->ditherCounts = {0, 0, 0, 1};
    begin();
    // Two conversions go into one command list. The black one is recorded first, so the first
    // write-back must deliver it.
    converted->copyTargetToStorage(worker.get(), black, 0, H, 0, 0, library.get());
    EXPECT_EQ(converted->storage.versionCount, 1u);
    converted->copyTargetToStorage(worker.get(), drawn, 0, H, 0, 0, library.get());
    finish();
    ConsoleRam first(a.bytes.size()), second(a.bytes.size(), 0x55);
    ASSERT_TRUE(converted->writeBackToRdram(view(first), W, 0, H));
    ASSERT_TRUE(converted->writeBackToRdram(view(second), W, 0, H));
    for (uint32_t i = 0; i < W * H; ++i) {
        // The cleared target is opaque black: all colour bits are zero and the alpha bit is set,
        // which makes 0x0001.
        ASSERT_EQ(first.get16(base + 2 * i), 0x0001) << i;
        ASSERT_EQ(second.get16(base + 2 * i), b.get16(base + 2 * i)) << i;
    }
    ::testing::internal::CaptureStderr();
    ConsoleRam untouched(a.bytes.size(), 0x77);
    // Each write-back uses up one conversion and both are gone. The call then reports failure,
    // logs a message and leaves the memory as it was.
    EXPECT_FALSE(converted->writeBackToRdram(view(untouched), W, 0, H));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no conversion is left"), std::string::npos);
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(a.bytes.size(), 0x77));

    // A later upload compares with the converted image.
    begin();
    // second holds what the last conversion wrote, so a zero count shows that conversions become
    // the base of the diff just as uploads do.
    EXPECT_EQ(converted->uploadPixels(worker.get(), change, view(second), H, 0, false, library.get()), 0u);
    finish();

    // A conversion with nothing to convert still takes its place in the order.
    RenderTarget never(0, 1, multisampling, false);
    converted->storage.reset();
    begin();
    // This target was never resized and has no image. The first write-back below still succeeds
    // and writes nothing, and the second gets the drawn image. If the empty conversion were
    // skipped, write-backs would pair up with the wrong ones.
    converted->copyTargetToStorage(worker.get(), &never, 0, H, 0, 0, library.get());
    converted->copyTargetToStorage(worker.get(), drawn, 0, H, 0, 0, library.get());
    finish();
    ConsoleRam kept(a.bytes.size(), 0x66), third(a.bytes.size());
    EXPECT_TRUE(converted->writeBackToRdram(view(kept), W, 0, H));
    EXPECT_EQ(kept.bytes, std::vector<uint8_t>(a.bytes.size(), 0x66));
    ASSERT_TRUE(converted->writeBackToRdram(view(third), W, 0, H));
    for (uint32_t i = 0; i < W * H; ++i) ASSERT_EQ(third.get16(base + 2 * i), b.get16(base + 2 * i)) << i;
}

TEST_F(RdramGpuTest, WriteBackTouchesOnlyTheImageBytes) {
    // Two bytes: the other half of the word keeps its RDRAM contents.
    Framebuffer* fb = framebuffer(0x10, 2, 1);
    RenderTarget* t = target(1, 1, 1);
    begin();
    fb->copyTargetToStorage(worker.get(), t, 0, 1, 0, 0, library.get());
    finish();
    ConsoleRam ram(0x20);
    // These are host positions, not console addresses. The pixel at console bytes 0x10 and 0x11
    // lies at host bytes 0x13 and 0x12, so host bytes 0x10 and 0x11 belong to its neighbour and
    // must keep 0xA0 and 0xA1.
    for (uint32_t i = 0; i < 4; ++i) ram.bytes[0x10 + i] = uint8_t(0xA0 + i);
    ASSERT_TRUE(fb->writeBackToRdram({ram.bytes.data(), 0x20}, 1, 0, 1));
    EXPECT_EQ(ram.get16(0x10), 0x0001);
    EXPECT_EQ(ram.bytes[0x10], 0xA0);
    EXPECT_EQ(ram.bytes[0x11], 0xA1);

    // An image running past the end of RDRAM: reads and writes stop there, with one warning.
    constexpr uint32_t rdramSize = 0x40;
    std::vector<uint8_t> memory(0x80, 0x99);
    // The view covers half of the allocation. The 0x40 bytes behind it keep the value 0x99 unless
    // something writes past the stated size.
    const RdramView view{memory.data(), rdramSize};
    // A row is 16 * 2 = 32 bytes, so row 0 spans 0x30 to 0x50 and crosses the end at 0x40, while
    // row 1 starts beyond it. The upload counts the partly covered row in full, hence 16.
    Framebuffer* edge = framebuffer(0x30, 2, 16);
    RenderTarget* wide = target(1, 16, 2);
    ::testing::internal::CaptureStderr();
    begin();
    FramebufferChange* change = pool->acquire(worker.get(), false, 16, 2, false);
    // Only the first of the two rows lies inside RDRAM.
    EXPECT_EQ(edge->uploadPixels(worker.get(), change, view, 2, 0, true, library.get()), 16u);
    edge->storage.reset();
    edge->copyTargetToStorage(worker.get(), wide, 0, 2, 0, 0, library.get());
    finish();
    ASSERT_TRUE(edge->writeBackToRdram(view, 16, 0, 2));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("past the end of RDRAM"), std::string::npos);
    // Equal first and last positions mean the text occurs once, although both the upload and the
    // write-back run past the end.
    EXPECT_EQ(warnings.find("past the end of RDRAM"), warnings.rfind("past the end of RDRAM")) << warnings;
    // The 16 bytes up to the end hold the first eight pixels of the cleared target. The ^ 3 turns
    // console addresses into host positions.
    for (uint32_t i = 0x30; i < rdramSize; i += 2) EXPECT_EQ(uint16_t(memory[i ^ 3] << 8 | memory[(i + 1) ^ 3]), 0x0001) << i;
    for (uint32_t i = rdramSize; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0x99) << "byte past RDRAM " << i;
}

TEST_F(RdramGpuTest, SnapshotRowsComeFromTheSnapshotOfTheirPair) {
    constexpr uint32_t W = 16, base = 0x400, rb = W * 2, firstRow = 2, rows = 4;
    ConsoleRam early(rb * rows), late(rb * rows);
    for (uint32_t i = 0; i < W * rows; ++i) {
        // Odd words have the alpha bit set, so a pixel that was uploaded differs from the
        // transparent zero expected where the snapshot has run out.
        early.put16(2 * i, uint16_t(0x1001 + 2 * i));
        late.put16(2 * i, uint16_t(0x8001 + 2 * i));
    }
    RamSnapshotStore store;
    // The snapshots begin at row 2, address 0x440, so their own pixel 0 is the first pixel of that
    // row.
    store.append(1, base + firstRow * rb, early.bytes.data(), rb * rows);
    store.append(3, base + firstRow * rb, late.bytes.data(), rb * rows);
    // Taken at pair 4, and shorter than the rows asked for: a row and a half.
    store.append(4, base + firstRow * rb, late.bytes.data(), rb + 6);
    Framebuffer* fb = framebuffer(base, 2, W);
    const auto upload = [&](uint32_t pair) {
        return fb->uploadSnapshotRows(worker.get(), store, *pool, 1, 0, pair, firstRow, rows, false, library.get());
    };
    begin();
    EXPECT_EQ(upload(0), nullptr);
    // The pair is late enough, but no snapshot was filed under the address of row 0, so nothing is
    // uploaded.
    EXPECT_EQ(fb->uploadSnapshotRows(worker.get(), store, *pool, 1, 0, 9, 0, rows, false, library.get()), nullptr)
        << "no snapshot of row 0";
    // No snapshot was taken at pair 2, so the one from pair 1 applies. Pair 3 finds its own.
    FramebufferChange* second = upload(2);
    FramebufferChange* third = upload(3);
    ::testing::internal::CaptureStderr();
    // The snapshot has 32 + 6 = 38 bytes. Nine whole words, or 36 bytes, are usable, which is 18
    // pixels: one full row and two pixels of the next.
    FramebufferChange* clipped = upload(4);
    finish();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("past the end"), std::string::npos);
    ASSERT_TRUE(second && third && clipped);
    const auto expectRows = [&](FramebufferChange* change, ConsoleRam& ram, uint32_t pixels, uint32_t uploaded) {
        const std::vector<float> texels = readTexture(change->pixels.get(), change->width, change->height);
        for (uint32_t y = 0; y < uploaded; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const uint32_t i = y * W + x;
                const std::array<uint8_t, 4> want =
                    i < pixels ? colourOf5551(ram.get16(2 * i)) : std::array<uint8_t, 4>{0, 0, 0, 0};
                // The pool rounds the width of 16 up to 32, so texture rows are longer than image
                // rows. Pixel (1, 1) is word 17 of the snapshot but texel 33 of the texture.
                const float* texel = &texels[size_t(y * change->width + x) * 4];
                for (int c = 0; c < 4; ++c) ASSERT_EQ(toByte(texel[c]), want[size_t(c)]) << x << "," << y;
            }
    };
    expectRows(second, early, W * rows, rows);
    expectRows(third, late, W * rows, rows);
    // The snapshot's whole words reach the GPU; the two rows it touches are uploaded, no more.
    expectRows(clipped, late, W + 2, 2);
}

TEST_F(RdramGpuTest, EightBitImagesAndCoverageBits) {
    constexpr uint32_t W = 16, H = 4, base = 0x800;
    ConsoleRam ram(base + W * H);
    for (uint32_t i = 0; i < W * H; ++i) ram.at(base + i) = uint8_t(i * 17 + 3);
    Framebuffer* fb = framebuffer(base, 1, W);
    RenderTarget* t = target(1, W, H);
    drawImage(fb, t, ram, H, 0);
    const std::vector<float> texels = readTexture(t->texture.get(), W, H);
    // An 8-bit pixel fills all four channels with the same byte, alpha included.
    for (uint32_t i = 0; i < W * H; ++i)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(toByte(texels[i * 4 + size_t(c)]), ram.at(base + i)) << i;
    // Read back as intensity (red of even columns, green of odd ones), and as a format 8-bit
    // pixels do not have.
    for (const uint32_t fmt : {2u, 0u}) {
        fb->storage.reset();
        begin();
        fb->copyTargetToStorage(worker.get(), t, 0, H, fmt, 0, library.get());
        finish();
        // Format 0 must write zeros. The nonzero fill tells written zeros from bytes that were
        // left alone.
        ConsoleRam out(ram.bytes.size(), 0xEE);
        ASSERT_TRUE(fb->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, W, 0, H));
        for (uint32_t i = 0; i < W * H; ++i) ASSERT_EQ(out.at(base + i), fmt == 2 ? ram.at(base + i) : 0) << i;
    }

    // The 16-bit alpha bit is bit 2 of the coverage: alpha 7 sets it, alpha 3 does not.
    ConsoleRam ram32(base + W * 4);
    for (uint32_t i = 0; i < W; ++i) ram32.put32(base + 4 * i, (i & 1) ? 0xFFFFFF03u : 0xFFFFFF07u);
    Framebuffer* fb32 = framebuffer(base, 3, W);
    RenderTarget* white = target(1, W, 1);
    // The 32-bit record puts exact alpha bytes into the target, and a 16-bit record then reads the
    // same target, so the alpha bit comes from a full 8-bit value.
    drawImage(fb32, white, ram32, 1, 0);
    Framebuffer* fb16 = framebuffer(base, 2, W);
    fb16->ditherCounts = {0, 0, 0, 1};
    begin();
    fb16->copyTargetToStorage(worker.get(), white, 0, 1, 0, 0, library.get());
    finish();
    ConsoleRam out(base + W * 2);
    ASSERT_TRUE(fb16->writeBackToRdram({out.bytes.data(), uint32_t(out.bytes.size())}, W, 0, 1));
    for (uint32_t i = 0; i < W; ++i) EXPECT_EQ(out.get16(base + 2 * i), (i & 1) ? 0xFFFE : 0xFFFF) << i;
}

TEST_F(RdramGpuTest, ChangePoolReusesEntriesBySize) {
    const struct {
        bool depth;
        uint32_t width, height, poolWidth, poolHeight;
    } sizes[] = {{false, 1, 1, 32, 32}, {false, 32, 33, 32, 64}, {true, 100, 20, 128, 32}, {false, 320, 240, 320, 256}};
    // Both sides are rounded up to a multiple of 32: 33 becomes 64, 100 becomes 128 and 240
    // becomes 256.
    for (const auto& s : sizes) {
        FramebufferChange* entry = pool->acquire(worker.get(), s.depth, s.width, s.height, false);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->width, s.poolWidth);
        EXPECT_EQ(entry->height, s.poolHeight);
        EXPECT_EQ(entry->isDepth, uint32_t(s.depth));
        EXPECT_TRUE(entry->inUse);
    }
    pool->releaseAll();
    FramebufferChange* a = pool->acquire(worker.get(), false, 64, 64, false);
    // 50 x 40 also rounds to 64 x 64, so it would fit a's entry. That one is still in use, so a
    // new entry with a higher id is made.
    FramebufferChange* b = pool->acquire(worker.get(), false, 50, 40, false);
    ASSERT_NE(a, b);
    EXPECT_LT(a->id, b->id);
    EXPECT_NE(pool->acquire(worker.get(), true, 64, 64, false), a) << "depth and colour entries differ";
    pool->releaseAll();
    EXPECT_EQ(pool->acquire(worker.get(), false, 64, 64, false), a) << "the lower id first";
    // b is already free here and 9999 is no entry's id. Neither call disturbs the pool: a stays in
    // use and the next request gets b.
    pool->release(b->id);
    pool->release(9999);
    EXPECT_EQ(pool->acquire(worker.get(), false, 64, 64, false), b);
    EXPECT_EQ(pool->find(a->id), a);
    EXPECT_EQ(pool->find(9999), nullptr);

    // An empty size never reaches the device and files nothing.
    const size_t entries = pool->entries.size();
    // The id counter is compared along with the entry count, so a refused request must not use up
    // an id either.
    const uint64_t nextId = pool->nextId;
    EXPECT_EQ(pool->acquire(worker.get(), false, 0, 64, false), nullptr);
    EXPECT_EQ(pool->acquire(worker.get(), true, 64, 0, false), nullptr);
    EXPECT_EQ(pool->entries.size(), entries);
    EXPECT_EQ(pool->nextId, nextId);
}

} // namespace
