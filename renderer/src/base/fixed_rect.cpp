#include "tessera/base/fixed_rect.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"

namespace Tessera {

namespace {

// A scaled edge in whole pixels back to quarter pixels; the sentinel and absurd scales saturate
// instead of overflowing, which keeps a null rectangle null.
int32_t toQuarterPixels(float pixels) {
    return saturatingCast<int32_t>(static_cast<double>(pixels) * 4.0);
}

} // namespace

FixedRect FixedRect::intersection(const FixedRect& a, const FixedRect& b) {
    if (a.isNull() || b.isNull()) {
        return {};
    }
    return {std::max(a.ulx, b.ulx), std::max(a.uly, b.uly), std::min(a.lrx, b.lrx), std::min(a.lry, b.lry)};
}

void FixedRect::merge(const FixedRect& other) {
    ulx = std::min(ulx, other.ulx);
    uly = std::min(uly, other.uly);
    lrx = std::max(lrx, other.lrx);
    lry = std::max(lry, other.lry);
}

bool FixedRect::contains(const FixedRect& other) const {
    return other.ulx >= ulx && other.uly >= uly && other.lrx <= lrx && other.lry <= lry;
}

bool FixedRect::containsPoint(int32_t x, int32_t y) const {
    if (lrx < ulx) {
        return false;
    }
    return ulx <= x && x <= lrx && uly <= y && y <= lry;
}

FixedRect FixedRect::scaled(float sx, float sy) const {
    return {toQuarterPixels(std::floor(static_cast<float>(left(0)) * sx)),
            toQuarterPixels(std::floor(static_cast<float>(top(0)) * sy)),
            toQuarterPixels(std::ceil(static_cast<float>(right(1)) * sx)),
            toQuarterPixels(std::ceil(static_cast<float>(bottom(1)) * sy))};
}

} // namespace Tessera
