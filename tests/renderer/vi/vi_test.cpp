// Picture size, framebuffer address and frame-rate estimate from video-interface registers.
#include "tessera/vi/vi.hpp"

#include <gtest/gtest.h>

namespace {

using Tessera::VI;
using Tessera::VIHistory;

constexpr uint32_t type16 = 2;
constexpr uint32_t type32 = 3;
// Interlacing bit of the status register; the pixel type sits in the two lowest bits.
constexpr uint32_t serrate = 1u << 6;

// Packs a start and an end into the halves of one register. Nothing is masked, so an end above
// 0xFFFF would spill into the start.
uint32_t region(uint32_t start, uint32_t end) { return (start << 16) | end; }

VI picture(uint32_t status, uint32_t width, uint32_t hStart, uint32_t vStart, uint32_t xScale, uint32_t yScale) {
    VI vi;
    vi.status = status;
    vi.origin = 0x100000;
    vi.width = width;
    vi.hStart = hStart;
    vi.vStart = vStart;
    vi.xScale = xScale;
    vi.yScale = yScale;
    return vi;
}

// Vertical positions count half lines: region(37, 511) spans 474, which is 237 lines at scale
// 0x400. The height then goes up to the next multiple of four, even when it already is one, so 237
// and 239 give 240 while 240 gives 244. The width is not rounded that way: 640 * 0x200 / 0x400 =
// 320.
TEST(VI, ScreenSize) {
    const uint32_t hFull = region(108, 748); // 640 screen pixels
    const struct {
        const char* what;
        VI vi;
        VI::Size want;
    } cases[] = {
        {"240 lines: h 237 rounds to 240", picture(type16, 320, hFull, region(37, 511), 0x200, 0x400), {320, 240}},
        {"h 240 gives 244", picture(type16, 320, hFull, region(35, 515), 0x200, 0x400), {320, 244}},
        {"h 239 gives 240", picture(type16, 320, hFull, region(35, 513), 0x200, 0x400), {320, 240}},
        {"interlaced, full-width scale keeps the width",
         picture(type16 | serrate, 640, hFull, region(37, 511), 0x400, 0x400), {640, 240}},
        {"interlaced, half scale halves the width and doubles the height",
         picture(type16 | serrate, 640, hFull, region(37, 511), 0x200, 0x400), {320, 476}},
        {"vertical scale 0", picture(type16, 320, hFull, region(37, 511), 0x200, 0), {0, 0}},
        {"width 0", picture(type16, 0, hFull, region(37, 511), 0x200, 0x400), {0, 0}},
        {"empty vertical region", picture(type16, 320, hFull, region(37, 37), 0x200, 0x400), {0, 0}},
        // A region ending before it starts would give a negative height.
        {"reversed vertical region", picture(type16, 320, hFull, region(511, 37), 0x200, 0x400), {0, 0}},
        {"bits above the halves are ignored", picture(type32, 320, hFull | 0xFC00FC00u, region(37, 511) | 0xFC00FC00u,
                                                      0xF0000200u, 0xF0000400u),
         {320, 240}},
    };
    for (const auto& c : cases) {
        VI::Size got = c.vi.screenSize();
        EXPECT_EQ(got, c.want) << c.what << ": got " << got.width << " x " << got.height;
    }
}

// The expected address lies one line before the origin: 320 * 2 = 640 bytes, or 320 * 4 = 1280. An
// interlaced picture on an odd current line goes back two lines. An origin smaller than one line
// stays as it is, since the unsigned subtraction would wrap, and types other than 2 and 3 leave it
// alone too.
TEST(VI, FramebufferAddress) {
    const struct {
        const char* what;
        uint32_t status, width, origin, vCurrentLine, want;
    } cases[] = {
        {"16-bit, progressive", type16, 320, 0x100000, 1, 0x100000 - 640},
        {"16-bit, interlaced odd field", type16 | serrate, 320, 0x100000, 1, 0x100000 - 1280},
        {"16-bit, interlaced even field", type16 | serrate, 320, 0x100000, 2, 0x100000 - 640},
        {"32-bit, progressive", type32, 320, 0x100000, 0, 0x100000 - 1280},
        {"origin below one line", type16, 320, 600, 0, 600},
        {"origin exactly one line", type16, 320, 640, 0, 0},
        {"blank", 0, 320, 0x100000, 0, 0x100000},
        {"reserved type", 1, 320, 0x100000, 0, 0x100000},
    };
    for (const auto& c : cases) {
        VI vi;
        vi.status = c.status;
        vi.width = c.width;
        vi.origin = c.origin;
        vi.vCurrentLine = c.vCurrentLine;
        EXPECT_EQ(vi.framebufferAddress(), c.want) << c.what;
    }
}

TEST(VI, TypeVisibilityGammaScalesAndOffsets) {
    // Each scale register holds an offset in its upper half and a scale in its lower one, both in
    // units of 1/1024. The scale comes back inverted, 1024 / 0x200 = 2.0 and 1024 / 0x800 = 0.5,
    // while the offset 0x100 becomes 0.25.
    VI vi = picture(type16, 320, region(108, 748), region(37, 511), (0x100u << 16) | 0x200, (0x200u << 16) | 0x800);
    EXPECT_TRUE(vi.visible());
    EXPECT_EQ(vi.pixelType(), 2u);
    EXPECT_EQ(vi.gamma(), 1.0f);
    EXPECT_EQ(vi.horizontalScale(), 2.0f);
    EXPECT_EQ(vi.verticalScale(), 0.5f);
    EXPECT_EQ(vi.horizontalOffset(), 0.25f);
    EXPECT_EQ(vi.verticalOffset(), 0.5f);
    vi.status = type32 | (1u << 3);
    EXPECT_EQ(vi.pixelType(), 3u);
    EXPECT_EQ(vi.gamma(), 0.45454544f);
    // Type 1 reads back as 0, yet the picture still counts as visible; a status of 0 does not.
    vi.status = 1;
    EXPECT_EQ(vi.pixelType(), 0u);
    EXPECT_TRUE(vi.visible());
    vi.status = 0;
    EXPECT_FALSE(vi.visible());
    vi.status = type16;
    vi.hStart = region(0, 748);
    EXPECT_FALSE(vi.visible());
    EXPECT_EQ(vi.cropRectLeft().right, 1.0f);
    EXPECT_EQ(vi.cropRectRight().left, 0.0f);
}

// sameGeometry compares the decoded fields and != the raw registers, so a stray bit such as 0x4000
// in hStart makes two values differ while their geometry stays equal.
TEST(VI, GeometryIgnoresOriginStatusAndTiming) {
    const VI base = picture(type16, 320, region(108, 748), region(37, 511), 0x200, 0x400);
    auto changed = [&](auto change) {
        VI vi = base;
        change(vi);
        return vi;
    };
    const struct {
        const char* what;
        VI vi;
        bool sameGeometry;
        bool differs;
    } cases[] = {
        {"identical", base, true, false},
        {"origin", changed([](VI& v) { v.origin += 0x1000; }), true, true},
        {"status", changed([](VI& v) { v.status = type32; }), true, true},
        {"timing", changed([](VI& v) { v.burst = 1, v.hSync = 2, v.vSync = 3, v.leap = 4, v.vBurst = 5; }), true, true},
        {"bits beside the halves", changed([](VI& v) { v.hStart |= 0x4000; }), true, true},
        {"width", changed([](VI& v) { v.width = 640; }), false, true},
        {"horizontal start", changed([](VI& v) { v.hStart = region(109, 748); }), false, true},
        {"vertical end", changed([](VI& v) { v.vStart = region(37, 510); }), false, true},
        {"horizontal offset", changed([](VI& v) { v.xScale |= 1u << 16; }), false, true},
        {"vertical scale", changed([](VI& v) { v.yScale = 0x800; }), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base.sameGeometry(c.vi), c.sameGeometry) << c.what;
        EXPECT_EQ(base != c.vi, c.differs) << c.what;
    }
}

// The estimate is 60 divided by the update count, given only while the last three counts agree.
// One differing count turns it into 0 until three equal ones are in again.
TEST(VIHistory, EstimatesTheRateFromThreeEqualCounts) {
    VIHistory history;
    EXPECT_EQ(history.estimatedFramerate(), 0u);
    for (int i = 0; i < 3; i++) {
        history.pushUpdateCount(2);
    }
    EXPECT_EQ(history.estimatedFramerate(), 30u);
    history.pushUpdateCount(3);
    EXPECT_EQ(history.estimatedFramerate(), 0u);
    history.pushUpdateCount(3);
    history.pushUpdateCount(3);
    EXPECT_EQ(history.estimatedFramerate(), 20u);
    // Counts of 1 (a new picture at every update) are the full 60.
    for (int i = 0; i < 3; i++) {
        history.pushUpdateCount(1);
    }
    EXPECT_EQ(history.estimatedFramerate(), 60u);
}

// The index moves on before the entry is written, so the first push lands in slot 1. With three
// slots, the fourth push overwrites the first, leaving origins 3, 4 and 2 in slots 0, 1 and 2.
TEST(VIHistory, PushesFillTheRingFromSlotOne) {
    VIHistory history;
    VI vi;
    for (uint32_t i = 1; i <= 4; i++) {
        vi.origin = i;
        history.pushVI(vi, 100 + i);
        EXPECT_EQ(history.current().vi.origin, i);
        EXPECT_EQ(history.current().screenWidth, 100 + i);
    }
    EXPECT_EQ(history.entryIndex, 1);
    EXPECT_EQ(history.entries[2].vi.origin, 2u);
    EXPECT_EQ(history.entries[0].vi.origin, 3u);
}

} // namespace
