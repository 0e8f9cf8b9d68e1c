// Textured rectangles and triangles drawn through the framebuffer renderer, pixel for pixel: every
// target pixel is computed here from the texture's texels, the draw's combiner and blender words and
// the renderer's placement rules (rectangles at their scaled viewport, anchored and squeezed on a wide
// target; triangles in console pixels over the whole target; both half a target pixel right and down,
// so a pixel takes the texel under its upper-left corner), never from an image the renderer drew.
// A quad is always two triangles here, so a fault along their shared edge shows as wrong pixels.
#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessera_test;

// The quad: console pixels (40, 30) to (72, 62), over a texture of 16 × 16 texels: two console
// pixels a texel.
constexpr int32_t QuadLeft = 40, QuadTop = 30, QuadRight = 72, QuadBottom = 62;
constexpr uint32_t Texels = 16;
constexpr uint32_t ClearWord = (4 << 11) | (6 << 6) | (12 << 1) | 1;
constexpr uint32_t PaletteNumber = 2;

using Rgb = std::array<uint8_t, 3>;

uint8_t widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
Rgb rgbOf5551(uint32_t v) { return {widen5((v >> 11) & 31), widen5((v >> 6) & 31), widen5((v >> 1) & 31)}; }
uint16_t word5551(uint32_t r, uint32_t g, uint32_t b) { return uint16_t((r << 11) | (g << 6) | (b << 1) | 1); }

// Neighbouring texels differ strongly in every case, so a texel taken from the wrong side of an edge
// shows.
uint16_t texelWord16(uint32_t x, uint32_t y) { return word5551(x * 2, 31 - y * 2, ((x + y) & 1) ? 31 : 3); }
uint16_t paletteEntry(uint32_t i) { return word5551((i * 7) & 31, (i * 13 + 5) & 31, (i & 1) ? 30 : 2); }
uint32_t index8(uint32_t x, uint32_t y) { return (y * Texels + x) * 37 & 255; }
uint32_t index4(uint32_t x, uint32_t y) { return (x + 3 * y) & 15; }
Rgb texel32(uint32_t x, uint32_t y) {
    return {uint8_t(x * 16 + 4), uint8_t(255 - y * 16), uint8_t(((x ^ y) & 1) ? 220 : 20)};
}

enum class Kind { Rgba32, Rgba16, Palette8, Palette4 };
struct TextureCase {
    const char* name;
    Kind kind;
    uint64_t hash;
};
constexpr TextureCase textureCases[] = {{"32-bit texels", Kind::Rgba32, 0x320},
                                        {"16-bit texels from texture memory", Kind::Rgba16, 0x160},
                                        {"8-bit palette", Kind::Palette8, 0x80},
                                        {"4-bit palette", Kind::Palette4, 0x40}};

// The colour the console reads for texel (x, y) of the case's texture.
Rgb expectedTexel(Kind kind, uint32_t x, uint32_t y) {
    switch (kind) {
    case Kind::Rgba32: return texel32(x, y);
    case Kind::Rgba16: return rgbOf5551(texelWord16(x, y));
    case Kind::Palette8: return rgbOf5551(paletteEntry(index8(x, y)));
    case Kind::Palette4: return rgbOf5551(paletteEntry(PaletteNumber * 16 + index4(x, y)));
    }
    return {};
}

// Texture memory as the console lays a tile out: rows `stride` bytes apart from byte 0, the 32-bit
// halves of every 64-bit word swapped on odd rows, 4-bit texels high nibble first, palettes in the
// upper half with one entry every 8 bytes.
struct TextureMemory {
    std::array<uint8_t, 4096> bytes{};
    void put(uint32_t row, uint32_t offset, uint8_t value) { bytes[(offset ^ ((row & 1) * 4)) & 2047] = value; }
    void putEntry(uint32_t entry, uint16_t value) {
        bytes[2048 + entry * 8] = uint8_t(value >> 8);
        bytes[2048 + entry * 8 + 1] = uint8_t(value);
    }
};

TextureMemory textureMemory(Kind kind, uint32_t& siz, uint32_t& fmt, uint32_t& stride) {
    TextureMemory m;
    siz = kind == Kind::Rgba16 ? 2 : kind == Kind::Palette8 ? 1 : 0;
    fmt = kind == Kind::Rgba16 ? 0 : 2;
    stride = (Texels << siz) >> 1;
    for (uint32_t y = 0; y < Texels; ++y)
        for (uint32_t x = 0; x < Texels; ++x) {
            const uint32_t at = y * stride + ((x << siz) >> 1);
            if (kind == Kind::Rgba16) {
                m.put(y, at, uint8_t(texelWord16(x, y) >> 8));
                m.put(y, at + 1, uint8_t(texelWord16(x, y)));
            } else if (kind == Kind::Palette8) {
                m.put(y, at, uint8_t(index8(x, y)));
            } else {
                const uint8_t old = m.bytes[(at ^ ((y & 1) * 4)) & 2047];
                m.put(y, at, uint8_t((x & 1) ? (old | index4(x, y)) : (index4(x, y) << 4)));
            }
        }
    for (uint32_t i = 0; i < 256; ++i) m.putEntry(i, paletteEntry(i));
    return m;
}

enum class Shape { Rectangle, Triangles, Perspective };
struct ShapeCase {
    const char* name;
    Shape shape;
};
constexpr ShapeCase shapeCases[] = {{"rectangle", Shape::Rectangle},
                                    {"triangles in console pixels", Shape::Triangles},
                                    {"perspective triangles", Shape::Perspective}};

// Copy mode takes the texel as it is; one cycle multiplies it by the shade colour.
struct ModeCase {
    const char* name;
    uint32_t omH;
    Cycle cycle;
};
const ModeCase modeCases[] = {{"copy", CopyMode, Texel0}, {"one cycle, texel times shade", OneCycleMode, {1, 8, 4, 7, 1, 7, 4, 7}}};
// Quarters, so that texel × shade is exact in bytes for texels that are multiples of 4 and off by at
// most one unit otherwise.
constexpr std::array<float, 4> ShadeColor{0.75f, 0.5f, 1.0f, 1.0f};

class TexturedPixelsTest : public WorkloadDrawTest {
protected:
    void SetUp() override {
        WorkloadDrawTest::SetUp();
        for (const TextureCase& c : textureCases) fileTexture(c);
    }

    void fileTexture(const TextureCase& c) {
        auto texture = std::make_unique<Texture>();
        texture->width = texture->height = Texels;
        if (c.kind == Kind::Rgba32) {
            std::vector<uint8_t> rgba;
            for (uint32_t y = 0; y < Texels; ++y)
                for (uint32_t x = 0; x < Texels; ++x) {
                    const Rgb t = texel32(x, y);
                    rgba.insert(rgba.end(), {t[0], t[1], t[2], 255});
                }
            texture->texture = makeTexture(Texels, Texels, RenderFormat::R8G8B8A8_UNORM, 0, rgba.data());
            texture->mipmaps = 1;
        } else {
            uint32_t siz = 0, fmt = 0, stride = 0;
            const TextureMemory memory = textureMemory(c.kind, siz, fmt, stride);
            texture->tmem = makeTexture(4096, 1, RenderFormat::R8_UINT, 0, memory.bytes.data(), 1, 1,
                                        RenderTextureDimension::TEXTURE_1D);
        }
        cache->withTextureMap([&](TextureMap& map) { map.add(c.hash, 0, std::move(texture)); });
    }

    // A fresh workload of one pair: a fill over the whole frame, then the textured quad.
    void buildWorkload(const TextureCase& t, const ShapeCase& s, const ModeCase& m) {
        startWorkload();
        positions.clear();
        texcoords.clear();
        colors.clear();

        const FixedRect whole = pixels(0, 0, NativeWidth, NativeHeight);
        pair().appendProjection(0, Projection::Rectangle);
        DrawCall clear = drawCall(0, FillMode, whole, whole);
        clear.fillColor = ClearWord;
        addCall(clear, Shade, 0);

        RDPTile tile;
        if (t.kind != Kind::Rgba32) {
            uint32_t siz = 0, fmt = 0, stride = 0;
            textureMemory(t.kind, siz, fmt, stride);
            tile.fmt = int32_t(fmt);
            tile.siz = int32_t(siz);
            tile.stride = int32_t(stride);
            tile.palette = int32_t(PaletteNumber);
        }
        const uint32_t tlut = t.kind == Kind::Palette8 || t.kind == Kind::Palette4 ? 0x8000 : 0;
        DrawCall quad = drawCall(0, m.omH | tlut, pixels(QuadLeft, QuadTop, QuadRight, QuadBottom), whole);
        quad.tileStart = addTile(t.hash, false, float(Texels), tile);
        quad.tileCount = 1;
        workload->drawData.textureTiles.back().noFastPath = t.kind != Kind::Rgba32;
        const float l = QuadLeft, tp = QuadTop, r = QuadRight, b = QuadBottom, n = float(Texels);
        const float corners[6][4] = {{l, tp, 0, 0}, {r, tp, n, 0}, {l, b, 0, n}, {r, tp, n, 0}, {r, b, n, n}, {l, b, 0, n}};
        switch (s.shape) {
        case Shape::Rectangle:
            quad.vertexIndexStart = addRectVertices(n);
            shadeRectVertices(quad.vertexIndexStart);
            addCall(quad, m.cycle, ClipSpacePositions | NoFlatColor);
            break;
        case Shape::Triangles: {
            pair().appendProjection(0, Projection::Triangle);
            DrawData& data = workload->drawData;
            quad.vertexIndexStart = uint32_t(data.triPositions.size() / 4);
            for (const auto& c : corners) {
                data.triPositions.insert(data.triPositions.end(), {c[0], c[1], 0.0f, 1.0f});
                data.triTexcoords.insert(data.triTexcoords.end(), {c[2], c[3]});
                data.triColors.insert(data.triColors.end(), ShadeColor.begin(), ShadeColor.end());
            }
            addCall(quad, m.cycle, NoFlatColor);
            break;
        }
        case Shape::Perspective: {
            pair().appendProjection(1, Projection::Perspective);
            quad.faceIndexStart = uint32_t(workload->drawData.faceIndices.size());
            for (const auto& c : corners)
                workload->drawData.faceIndices.push_back(addVertex(c[0], c[1], 0.5f, ShadeColor, {c[2], c[3]}));
            addCall(quad, m.cycle, NoFlatColor);
            break;
        }
        }
    }

    void shadeRectVertices(uint32_t first) {
        std::vector<float>& c = workload->drawData.triColors;
        for (uint32_t v = first; v < first + 6; ++v) std::copy(ShadeColor.begin(), ShadeColor.end(), c.begin() + v * 4);
    }

    // The quad's left and right edge in target pixels: a rectangle at its scaled viewport (centred
    // anchor, squeezed by the pair's aspect factor on a wide target), triangles where their console
    // pixels fall when the console's width spans the whole target.
    static std::pair<int32_t, int32_t> quadColumns(Shape shape, bool wide) {
        if (!wide) return {3 * QuadLeft, 3 * QuadRight};
        if (shape != Shape::Rectangle) return {4 * QuadLeft, 4 * QuadRight};
        const auto edge = [](int32_t x) { return int32_t(std::lround(((x - 80) * 0.75f + 80) * 4)); };
        return {edge(QuadLeft), edge(QuadRight)};
    }

    void expectPixels(const std::vector<uint8_t>& image, uint32_t width, const TextureCase& t, const ShapeCase& s,
                      const ModeCase& m, bool wide) {
        const auto [x0, x1] = quadColumns(s.shape, wide);
        const int32_t y0 = 3 * QuadTop, y1 = 3 * QuadBottom;
        const Rgb clear = rgbOf5551(ClearWord);
        const bool shaded = m.omH != CopyMode;
        size_t wrong = 0;
        for (int32_t y = 0; y < int32_t(3 * NativeHeight); ++y)
            for (int32_t x = 0; x < int32_t(width); ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                Rgb want = clear;
                if (inside) {
                    // The texel under the pixel's upper-left corner, in exact arithmetic.
                    const uint32_t s = uint32_t((x - x0) * int32_t(Texels) / (x1 - x0));
                    const uint32_t tt = uint32_t((y - y0) * int32_t(Texels) / (y1 - y0));
                    want = expectedTexel(t.kind, s, tt);
                }
                const uint8_t* got = &image[(size_t(y) * width + size_t(x)) * 4];
                bool same = true;
                for (int c = 0; c < 3; ++c) {
                    const float expected = inside && shaded ? want[c] * ShadeColor[c] : float(want[c]);
                    same = same && std::abs(float(got[c]) - expected) <= (inside && shaded ? 1.0f : 0.0f);
                }
                if (!same && wrong++ < 6)
                    ADD_FAILURE() << t.name << ", " << s.name << ", " << m.name << (wide ? ", 16:9" : ", 4:3")
                                  << ": pixel " << x << "," << y << " is " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << ", expected " << int(want[0]) << " " << int(want[1])
                                  << " " << int(want[2]) << (inside ? "" : " (outside the quad)");
            }
        EXPECT_EQ(wrong, 0u) << t.name << ", " << s.name << ", " << m.name << (wide ? ", 16:9" : ", 4:3");
    }
};

TEST_F(TexturedPixelsTest, EveryPixelTakesTheTexelTheRulesGiveIt) {
    for (const bool wide : {false, true})
        for (const TextureCase& t : textureCases)
            for (const ShapeCase& s : shapeCases)
                for (const ModeCase& m : modeCases) {
                    buildWorkload(t, s, m);
                    const uint32_t width = (wide ? 4 : 3) * NativeWidth;
                    const std::vector<uint8_t> image = draw(wide ? widenedParams(nullptr) : addParams(nullptr), width);
                    expectPixels(image, width, t, s, m, wide);
                }
}

} // namespace
