// Quarter-pixel rectangles: the sentinel, merging, intersection, pixel edges, scaling, points.
#include "tessera/base/fixed_rect.hpp"

#include <gtest/gtest.h>

namespace {

using Tessera::FixedRect;

// Checks rectangles whose coordinates count quarter pixels, so 4 is one whole pixel. Two small
// helpers build and merge rectangles, and two tables then compare whole rectangles and single
// numbers or predicates. The empty sentinel runs through both tables: it is the start value for
// merging, the answer for an intersection with a null rectangle, and the extreme case for scaling
// and pixel edges.
FixedRect rect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) { return FixedRect::fromCoordinates(ulx, uly, lrx, lry); }

// The first rectangle is taken by value because merge changes its object, so the caller's copy
// stays as it was.
FixedRect merged(FixedRect a, const FixedRect& b) {
    a.merge(b);
    return a;
}

TEST(FixedRect, RectangleResults) {
    // Its upper-left is the largest integer and its lower-right the smallest, so taking minima and
    // maxima in a merge yields the other rectangle without a special case.
    const FixedRect sentinel = FixedRect::makeEmpty();
    const struct {
        const char* what;
        FixedRect got;
        // Scaling widens to whole pixels both before and after multiplying. An upper edge of 6
        // lies in pixel 1, which doubled is pixel 2, or 8 and not 12. With 1.5, a right edge at
        // pixel 3 reaches 4.5, rounds up to 5 and gives 20. Disjoint inputs keep their reversed
        // edges (8, 8, 4, 4) instead of becoming the sentinel.
        FixedRect want;
    } cases[] = {
        {"sentinel", sentinel, rect(0x7FFFFFFF, 0x7FFFFFFF, INT32_MIN, INT32_MIN)},
        {"merge into sentinel", merged(sentinel, rect(4, 4, 8, 8)), rect(4, 4, 8, 8)},
        {"merge two", merged(rect(4, 10, 8, 12), rect(0, 11, 6, 20)), rect(0, 10, 8, 20)},
        {"intersection", FixedRect::intersection(rect(0, 0, 40, 40), rect(20, 20, 80, 80)), rect(20, 20, 40, 40)},
        {"intersection with null", FixedRect::intersection(rect(0, 0, 40, 40), rect(8, 8, 4, 4)), sentinel},
        {"null with anything", FixedRect::intersection(sentinel, rect(0, 0, 40, 40)), sentinel},
        {"disjoint gives a null rectangle", FixedRect::intersection(rect(0, 0, 4, 4), rect(8, 8, 12, 12)),
         rect(8, 8, 4, 4)},
        {"scaled by 2", rect(4, 4, 12, 12).scaled(2.0f, 2.0f), rect(8, 8, 24, 24)},
        {"scaled by 1.5", rect(4, 4, 12, 12).scaled(1.5f, 1.5f), rect(4, 4, 20, 20)},
        {"partial pixels widen outwards", rect(5, 6, 9, 10).scaled(1.0f, 2.0f), rect(4, 8, 12, 24)},
        // The sentinel's edges saturate rather than overflow, so it stays null.
        {"sentinel scaled", sentinel.scaled(2.0f, 2.0f), sentinel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what << ": got (" << c.got.ulx << ", " << c.got.uly << ", " << c.got.lrx
                                 << ", " << c.got.lry << ")";
    }
}

TEST(FixedRect, PredicatesAndEdges) {
    // The edges lie at half a pixel and at 3.25 pixels, so rounding down and rounding up give
    // different answers on both sides.
    const FixedRect r = rect(2, 2, 13, 13);
    const FixedRect negative = rect(-5, -5, -1, -1);
    const struct {
        const char* what;
        // A 64-bit integer holds predicates and pixel edges alike, so one table serves both. The
        // edge argument 1 adds 3 before the shift by 2: 13 gives 16 >> 2 = 4, and -5 gives -2 >> 2
        // = -1. For the sentinel that sum exceeds 32 bits, hence the expected 0x20000000.
        int64_t got;
        int64_t want;
    } cases[] = {
        {"sentinel empty", FixedRect().isEmpty(), true},
        {"sentinel null", FixedRect().isNull(), true},
        {"zero width empty", rect(4, 4, 4, 8).isEmpty(), true},
        {"zero width not null", rect(4, 4, 4, 8).isNull(), false},
        {"real not empty", r.isEmpty(), false},
        {"left(0)", r.left(0), 0},
        {"left(1)", r.left(1), 1},
        {"right(0)", r.right(0), 3},
        {"right(1)", r.right(1), 4},
        {"top(1)", r.top(1), 1},
        {"bottom(0)", r.bottom(0), 3},
        {"width(0, 1)", r.width(0, 1), 4},
        {"height(1, 0)", r.height(1, 0), 2},
        // Arithmetic shifts: a negative partial pixel rounds down with 0 and up with 1.
        {"negative left(0)", negative.left(0), -2},
        {"negative left(1)", negative.left(1), -1},
        {"sentinel left(1)", FixedRect().left(1), 0x20000000},
        {"contains inner", rect(0, 0, 40, 40).contains(rect(4, 4, 40, 40)), true},
        {"contains overhanging", rect(0, 0, 40, 40).contains(rect(4, 4, 41, 40)), false},
        {"point on upper-left", r.containsPoint(2, 2), true},
        {"point on lower-right", r.containsPoint(13, 13), true},
        {"point a quarter pixel right", r.containsPoint(14, 13), false},
        {"point a quarter pixel below", r.containsPoint(13, 14), false},
        {"point a quarter pixel left", r.containsPoint(1, 5), false},
        {"point in a reversed rectangle", rect(8, 0, 0, 8).containsPoint(4, 4), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

} // namespace
