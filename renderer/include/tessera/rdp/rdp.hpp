// The console's rasteriser as the display lists set it: TMEM, the texture image, the eight tile
// descriptors, the colour and depth images, other modes, combiner, constant colours, scissor,
// conversion and keying. It draws nothing; every setter tells the renderer state which draw
// attribute changed, and the state copies the current values into the draw call it builds.
#pragma once

#include "tessera/base/fixed_rect.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/state/gbi.hpp"
#include "tessera/workload/draw_records.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Tessera {

class State;
struct FramebufferPair;

// Where fill rectangles and scissors are placed: offsets in quarter pixels, an origin along the
// colour image's width in 1/1024 of it (0x800 or more: none), and bounds every edge is kept in.
struct RectAlignment {
    uint16_t originLeft = 0x800;
    uint16_t originRight = 0x800;
    int32_t offsetLeft = 0, offsetTop = 0, offsetRight = 0, offsetBottom = 0;
    int32_t boundLeft = INT32_MIN, boundTop = INT32_MIN, boundRight = INT32_MAX, boundBottom = INT32_MAX;
    friend bool operator==(const RectAlignment&, const RectAlignment&) = default;
};

// A current-value register with room for 15 pushed levels.
template <typename T>
struct RegisterStack {
    static constexpr int32_t Capacity = 16;
    std::array<T, Capacity> entries{};
    int32_t depth = 1;

    T& current() { return entries[size_t(depth - 1)]; }
    const T& current() const { return entries[size_t(depth - 1)]; }
    void push() {
        if (depth >= Capacity) return;
        entries[size_t(depth)] = entries[size_t(depth - 1)];
        depth++;
    }
    // False at the bottom level, where nothing changes.
    bool pop() {
        if (depth <= 1) return false;
        depth--;
        return true;
    }
};

struct ColorImage {
    uint32_t address = 0;
    uint8_t fmt = 0;
    uint8_t siz = 0;
    uint16_t width = 0;
};

struct ScissorLevel {
    FixedRect rect;
    uint8_t mode = 0;
    uint16_t originLeft = 0x800;
    uint16_t originRight = 0x800;
};

struct PrimitiveColor {
    float4 color;
    float4 lod;  // x = LOD fraction / 256, y = minimum level / 32
};

// What the caller adds to a tile image's bytes when hashing it: the image's pixel size and format,
// then two values of its own.
struct TileImageKey {
    uint8_t siz = 0;
    uint8_t fmt = 0;
    uint16_t value0 = 0;
    uint16_t value1 = 0;
};

class RDP {
public:
    explicit RDP(State* state);

    void reset();
    void resetExtended();
    // A game address as RDRAM offset: without the extended switch (or bit 31), the low 24 bits.
    uint32_t convertAddress(uint32_t address) const;

    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setCombine(uint32_t w0, uint32_t w1);
    void pushCombine() { combineStack.push(); }
    void popCombine();
    void setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem, uint8_t palette, uint8_t cmt,
                 uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts);
    void setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void setEnvColor(uint32_t rgba);
    void setPrimColor(uint8_t lodFraction, uint8_t minLevel, uint32_t rgba);
    void setBlendColor(uint32_t rgba);
    void setFogColor(uint32_t rgba);
    void setFillColor(uint32_t color);
    void pushEnvColor() { envColorStack.push(); }
    void popEnvColor();
    void pushPrimColor() { primColorStack.push(); }
    void popPrimColor();
    void pushBlendColor() { blendColorStack.push(); }
    void popBlendColor();
    void pushFogColor() { fogColorStack.push(); }
    void popFogColor();
    void pushFillColor() { fillColorStack.push(); }
    void popFillColor();
    void setOtherMode(uint32_t h, uint32_t l);
    void setPrimDepth(uint16_t z, uint16_t dz);
    void setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void setScissorAligned(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                           const RectAlignment& alignment);
    void pushScissor() { scissorStack.push(); }
    void popScissor();
    void setRectAlign(const RectAlignment& alignment) { rectAlign = alignment; }
    void setScissorAlign(const RectAlignment& alignment) { scissorAlign = alignment; }
    void setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5);
    void setKeyR(uint32_t center, uint32_t scale, uint32_t width);
    void setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t widthG, uint32_t centerB, uint32_t scaleB);
    void setEnhancementFlag0(uint8_t value);
    void setEnhancementValue(uint8_t value);
    void setEnhancementFlag3(uint8_t value);
    void setExtendedByte1(uint8_t value) { extendedBytes[0] = value & 3; }
    void setExtendedByte2(uint8_t value) { extendedBytes[1] = value & 3; }
    void setTileTextureHash(uint8_t tile, uint64_t hash);

    // TMEM loads: the commands store their coordinates, track the load and record it; the state
    // replays the recorded loads through the copy passes (tracking false) when it resolves textures.
    void loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt);
    void loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void executeLoadTile(const TileDescriptor& tile, const TextureImage& image, bool tracking);
    void executeLoadBlock(const TileDescriptor& tile, const TextureImage& image, bool tracking);
    void executeLoadTLUT(const TileDescriptor& tile, const TextureImage& image, bool tracking);
    // Hashes the image bytes a tile load of this rectangle would read, then the key; true when the
    // texture service holds a texture of that hash.
    bool hashTileImage(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt, const TileImageKey& key,
                       uint64_t& hash);
    // Whether a tile load of this rectangle would read a framebuffer region a tile copy can stand for.
    bool checkFramebufferTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);

    // Framebuffer pairs: a new one starts when the images changed, and the current one ends
    // before a load reads what it drew.
    void checkFramebufferPair();
    void checkFramebufferPairSampling(uint64_t start, uint64_t end);

    // Drawing without the RSP. Coordinates in quarter pixels, s and t in 10.5, steps in 5.10.
    void fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void fillRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const RectAlignment& alignment);
    void texRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t, int16_t dsdx,
                 int16_t dtdy, bool flip);
    void texRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                        int16_t dsdx, int16_t dtdy, bool flip, const RectAlignment& alignment);
    void drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                  bool flip, const RectAlignment& alignment);
    // `count` triangles of three vertices each; `levelsField` is the command's level count less one.
    void drawRawTriangles(uint32_t count, const float4* positions, const float2* texcoords, const float4* colors,
                          uint8_t tile, uint8_t levelsField);
    // Widens the sampled bounds of the draw call's tiles by texture coordinates (texels).
    void extendTileBounds(std::span<const float2> coordinates);
    int32_t applyOrigin(int32_t coordinate, uint16_t origin) const;
    void clearTileTextureHash(uint8_t tile) { setTileTextureHash(tile, 0); }

    std::array<uint8_t, 4096> tmem{};
    TextureImage texture;
    std::array<TileDescriptor, 8> tiles{};
    std::array<uint64_t, 8> tileTextureHash{};
    ColorImage colorImage;
    bool colorImageChanged = false;
    uint32_t depthImageAddress = 0;
    bool depthImageChanged = false;
    RectAlignment rectAlign;
    RectAlignment scissorAlign;
    std::array<uint8_t, 2> extendedBytes{};
    uint8_t enhancementFlags = 0;
    std::array<LoadOperation, 512> tmemLoadOperations{};
    GBI* commandListHandlers = nullptr;
    std::array<uint8_t, 256> commandWordCounts{};
    State* state;
    WordPair otherMode;  // L: the command's second word, H: the low 24 bits of its first
    RegisterStack<WordPair> combineStack;  // L: the set-combine command's first word, H: its second
    RegisterStack<float4> envColorStack;
    RegisterStack<PrimitiveColor> primColorStack;
    RegisterStack<float4> primDepthStack;  // x = z / 32767, y = dz / 65535
    RegisterStack<float4> blendColorStack;
    RegisterStack<float4> fogColorStack;
    RegisterStack<uint32_t> fillColorStack;
    RegisterStack<ScissorLevel> scissorStack;
    std::array<int32_t, 6> convertK{};
    float4 keyCenter;
    float4 keyScale;
    // A command split across two command-list submissions: the part seen so far.
    uint32_t partialHeldBytes = 0;
    uint32_t partialMissingBytes = 0;
    alignas(8) std::array<uint8_t, 176> partialCommand{};
    std::vector<size_t> newTmemRegions;  // indices into the state's framebuffer manager's regions

private:
    void markChanged(uint32_t attribute);
    uint32_t loadOperationNumber() const;
    void runLoad(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void recordLoad(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void trackLoad(const TileDescriptor& tile, int64_t start, int64_t end, int64_t words, uint32_t lineWidth,
                   uint32_t rows, bool palette);
    void setRectTexture(uint8_t tile, uint8_t levels);
    // The pair the drawing goes into, with its last projection of `kind` (appended when needed).
    FramebufferPair* beginDrawing(uint32_t kind);
    void widenDrawAreas(FramebufferPair& pair, const FixedRect& drawn);
};

} // namespace Tessera
