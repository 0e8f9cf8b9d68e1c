#pragma once
// Rectangles of the console's display processor in its own quarter-pixel units (10.2 fixed
// point): scissors, fill and texture rectangles, the regions a framebuffer was drawn to.
#include <cstdint>

namespace Tessera {

struct FixedRect {
    // The empty sentinel: merging any real rectangle into it yields that rectangle.
    int32_t ulx = INT32_MAX;
    int32_t uly = INT32_MAX;
    int32_t lrx = INT32_MIN;
    int32_t lry = INT32_MIN;

    static FixedRect makeEmpty() { return {}; }
    static FixedRect fromCoordinates(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
        return {ulx, uly, lrx, lry};
    }
    static FixedRect intersection(const FixedRect& a, const FixedRect& b);

    void reset() { *this = FixedRect{}; }
    // Zero width or height is empty, but only a reversed rectangle is null.
    bool isEmpty() const { return !(ulx < lrx && uly < lry); }
    bool isNull() const { return lrx < ulx || lry < uly; }
    void merge(const FixedRect& other);
    bool contains(const FixedRect& other) const;
    // Inclusive on every side.
    bool containsPoint(int32_t x, int32_t y) const;

    // Pixel edges: round 1 takes a partial pixel as a whole one, round 0 drops it.
    int32_t left(int32_t round) const { return edge(ulx, round); }
    int32_t top(int32_t round) const { return edge(uly, round); }
    int32_t right(int32_t round) const { return edge(lrx, round); }
    int32_t bottom(int32_t round) const { return edge(lry, round); }
    int32_t width(int32_t roundLeft, int32_t roundRight) const { return right(roundRight) - left(roundLeft); }
    int32_t height(int32_t roundTop, int32_t roundBottom) const { return bottom(roundBottom) - top(roundTop); }

    // The pixel rectangle scaled and widened outwards to whole pixels, back in quarter pixels.
    FixedRect scaled(float sx, float sy) const;

    friend bool operator==(const FixedRect&, const FixedRect&) = default;

private:
    // Widened so the sentinel's edges cannot overflow; the shift is arithmetic.
    static int32_t edge(int32_t coordinate, int32_t round) {
        return static_cast<int32_t>((int64_t{coordinate} + 3 * int64_t{round}) >> 2);
    }
};

} // namespace Tessera
