#include "tessera/vi/vi.hpp"

#include <cmath>

namespace Tessera {

namespace {

constexpr uint32_t statusSerrate = 1u << 6;

uint32_t low10(uint32_t reg) { return reg & 0x3FF; }
uint32_t high10(uint32_t reg) { return (reg >> 16) & 0x3FF; }
uint32_t scale12(uint32_t reg) { return reg & 0xFFF; }
uint32_t offset12(uint32_t reg) { return (reg >> 16) & 0xFFF; }

// Start and end of a region register: end in bits 0-9, start in bits 16-25.
int32_t span(uint32_t reg) { return static_cast<int32_t>(low10(reg)) - static_cast<int32_t>(high10(reg)); }

} // namespace

uint32_t VI::pixelType() const {
    uint32_t type = status & 3;
    return type >= 2 ? type : 0;
}

bool VI::visible() const { return (status & 3) != 0 && high10(hStart) != 0; }

float VI::gamma() const { return (status & (1u << 3)) ? 0.45454544f : 1.0f; }

uint32_t VI::framebufferAddress() const {
    if (!(status & 2)) {
        return origin;
    }
    uint32_t line = (status & 3) == 2 ? width << 1 : width << 2;
    // An interlaced odd field starts one line further down, so its previous line is two back.
    uint32_t step = (status & statusSerrate) && (vCurrentLine & 1) ? line * 2 : line;
    return origin >= step ? origin - step : origin;
}

VI::Size VI::screenSize() const {
    uint32_t w = width;
    if (status & statusSerrate) {
        float shown = static_cast<float>(span(hStart)) / (1024.0f / static_cast<float>(scale12(xScale)));
        // A framebuffer this much wider than what is shown holds two interleaved half-width fields.
        if (static_cast<float>(w) / 1.875f > shown) {
            w >>= 1;
        }
    }
    if (w == 0) {
        return {};
    }
    float lineScale = (2048.0f / static_cast<float>(scale12(yScale))) *
                      (static_cast<float>(w) / static_cast<float>(width));
    long h = lroundf(static_cast<float>(span(vStart)) / lineScale);
    // A region that ends before it starts shows nothing; its negative height would otherwise
    // wrap to a huge picture.
    if (h <= 0) {
        return {};
    }
    long height = 4 * lroundf(static_cast<float>(h + 2) * 0.25f);
    return {w, static_cast<uint32_t>(height)};
}

float VI::horizontalScale() const { return 1024.0f / static_cast<float>(scale12(xScale)); }
float VI::verticalScale() const { return 1024.0f / static_cast<float>(scale12(yScale)); }
float VI::horizontalOffset() const { return static_cast<float>(offset12(xScale)) / 1024.0f; }
float VI::verticalOffset() const { return static_cast<float>(offset12(yScale)) / 1024.0f; }

bool VI::sameGeometry(const VI& other) const {
    return width == other.width && low10(hStart) == low10(other.hStart) && high10(hStart) == high10(other.hStart) &&
           low10(vStart) == low10(other.vStart) && high10(vStart) == high10(other.vStart) &&
           scale12(xScale) == scale12(other.xScale) && offset12(xScale) == offset12(other.xScale) &&
           scale12(yScale) == scale12(other.yScale) && offset12(yScale) == offset12(other.yScale);
}

void VIHistory::pushVI(const VI& vi, uint32_t screenWidth) {
    entryIndex = (entryIndex + 1) % 3;
    entries[entryIndex] = {vi, screenWidth};
}

void VIHistory::pushUpdateCount(uint32_t count) {
    countIndex = (countIndex + 1) % 3;
    updateCounts[countIndex] = count;
}

uint32_t VIHistory::estimatedFramerate() const {
    // Every video standard counts against 60 here.
    if (updateCounts[0] == 0 || updateCounts[0] != updateCounts[1] || updateCounts[1] != updateCounts[2]) {
        return 0;
    }
    return 60 / updateCounts[0];
}

} // namespace Tessera
