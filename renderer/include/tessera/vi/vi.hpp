#pragma once
// A snapshot of the console's fourteen video-interface registers, taken at each screen update,
// and the history of the pictures it showed, from which the game's frame rate is estimated.
#include <cstdint>

namespace Tessera {

struct VI {
    uint32_t status = 0;
    uint32_t origin = 0;
    uint32_t width = 0;
    uint32_t intr = 0;
    uint32_t vCurrentLine = 0;
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;
    uint32_t vStart = 0;
    uint32_t vBurst = 0;
    uint32_t xScale = 0;
    uint32_t yScale = 0;

    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // Normalised {left, top, right, bottom}.
    struct Rect {
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
    };

    // 2 (16-bit) or 3 (32-bit); 0 for blank and the reserved type.
    uint32_t pixelType() const;
    bool visible() const;
    float gamma() const;
    uint32_t framebufferAddress() const;
    Size screenSize() const;
    float horizontalScale() const;
    float verticalScale() const;
    float horizontalOffset() const;
    float verticalOffset() const;
    // The picture is never cropped.
    Rect cropRectLeft() const { return {}; }
    Rect cropRectRight() const { return {}; }
    // Same picture size and placement; the origin, status and timing registers may differ.
    bool sameGeometry(const VI& other) const;

    friend bool operator==(const VI&, const VI&) = default;
};
static_assert(sizeof(VI) == 56);

class VIHistory {
public:
    struct Entry {
        VI vi;
        uint32_t screenWidth = 0;
    };

    void pushVI(const VI& vi, uint32_t screenWidth);
    // How many screen updates the picture that just ended stayed on screen.
    void pushUpdateCount(uint32_t count);
    const Entry& current() const { return entries[entryIndex]; }
    // 0 unless the last three pictures each stayed for the same number of updates.
    uint32_t estimatedFramerate() const;

    Entry entries[3] = {};
    uint32_t updateCounts[3] = {};
    int32_t entryIndex = 0;
    int32_t countIndex = 0;
};

} // namespace Tessera
