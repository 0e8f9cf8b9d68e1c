#pragma once
// A synthetic frame in the second-generation encoding, written into a plain buffer that stands for
// emulated memory at physical addresses: the images, a scissor and render modes, a viewport, a
// perspective projection and a modelview, one light, vertex loads with triangles, texture loads
// and textured rectangles. The shape sets how many of each; the whole-frame tests read the
// records it leaves and the interpreter bench times it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/gbi_families.hpp"

namespace support::gbi {

struct FrameShape {
    uint32_t vertexLoads = 2;
    uint32_t twoTrianglesPerLoad = 2;  // each command draws two triangles
    uint32_t textureLoads = 2;         // one before each of the first vertex loads
    uint32_t rectangleEvery = 1;       // a textured rectangle after every n-th vertex load (0: none)
    uint32_t modelViewEvery = 0;       // the modelview loaded again before every n-th vertex load (0: once)
    // Objects of n sizes in turn: vertex load i draws 1 + i % n commands instead (0: all alike).
    uint32_t objectSizes = 0;
};

// Physical addresses. Segment 1 holds the frame's data.
struct FrameLayout {
    static constexpr uint32_t ColorImage = 0x100000, DepthImage = 0x140000, Data = 0x180000, List = 0x200000;
    static constexpr uint32_t Segment = 1;
    // Offsets inside segment 1.
    static constexpr uint32_t Projection = 0x0, ModelView = 0x40, Viewport = 0x80, Light = 0x90, Vertices = 0x100,
                              Texture = 0x400;
    static constexpr uint32_t Width = 320, Height = 240, VerticesPerLoad = 32, TextureSize = 32;
    static constexpr uint32_t segmented(uint32_t offset) { return (Segment << 24) | offset; }
};

// Other-mode and geometry-mode bits the frame sets.
struct FrameModes {
    static constexpr uint32_t DepthCompareAndUpdate = 0x30;  // other mode L bits 4 and 5
    static constexpr uint32_t ZBuffer = 0x1, Shade = 0x4, CullBack = 0x400, Lighting = 0x20000;
};

class FrameWriter {
public:
    explicit FrameWriter(std::vector<uint8_t>& memory) : ram(memory) {}

    // Writes the data and the list; returns the list's physical address.
    uint32_t write(const FrameShape& shape) {
        writeData();
        list.clear();
        using L = FrameLayout;
        namespace g = recomp::gfx;
        add(f3dex2::set_segment(L::Segment, L::Data));
        add(encode(0xFF, {{g::fields::image_format, 0}, {g::fields::image_texel_size, 2},
                          {g::fields::image_width, L::Width - 1}, {g::fields::address, L::ColorImage}}));
        add(encode(0xFE, {{g::fields::address, L::DepthImage}}));
        add(scissor(0, 0, L::Width * 4, L::Height * 4));
        add(g::set_other_mode_l(4, 2, FrameModes::DepthCompareAndUpdate));
        add(encode(g::opcodes::set_combine, {{g::fields::word, 0xFF5FFEF8}}));
        add(f3dex2::move_memory(f3dex2::viewport, L::segmented(L::Viewport)));
        add(f3dex2::load_matrix(f3dex2::matrix.projection | f3dex2::matrix.load, L::segmented(L::Projection)));
        add(f3dex2::load_matrix(f3dex2::matrix.load, L::segmented(L::ModelView)));
        add(f3dex2::geometry_mode(0, FrameModes::ZBuffer | FrameModes::Shade | FrameModes::CullBack |
                                         FrameModes::Lighting));
        add(f3dex2::light_count(1));
        add(f3dex2::light(0, L::segmented(L::Light)));
        add(f3dex2::texture(1, 0, true, 0xFFFF, 0xFFFF));
        for (uint32_t load = 0; load < shape.vertexLoads; load++) {
            if (load < shape.textureLoads) addTextureLoad(load);
            if (shape.modelViewEvery != 0 && load % shape.modelViewEvery == 0)
                add(f3dex2::load_matrix(f3dex2::matrix.load, L::segmented(L::ModelView)));
            add(f3dex2::vertex(L::VerticesPerLoad, 0, L::segmented(L::Vertices)));
            const uint32_t commands = shape.objectSizes != 0 ? 1 + load % shape.objectSizes : shape.twoTrianglesPerLoad;
            for (uint32_t t = 0; t < commands; t++) {
                const uint32_t a = (2 * t) % (L::VerticesPerLoad - 3);
                add(f3dex2::two_triangles(a, a + 1, a + 2, a + 2, a + 1, a + 3));
            }
            if (shape.rectangleEvery != 0 && (load + 1) % shape.rectangleEvery == 0) addRectangle(load);
        }
        add(f3dex2::end_display_list());
        for (size_t i = 0; i < list.size(); i++) {
            putWord(L::List + 8 * uint32_t(i), list[i].w0);
            putWord(L::List + 8 * uint32_t(i) + 4, list[i].w1);
        }
        return L::List;
    }

    std::vector<command> list;

private:
    void add(const command& c) { list.push_back(c); }

    void putWord(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }
    void putHalf(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    // The microcode's fixed-point matrix: sixteen integer halves, then sixteen fraction halves.
    void putMatrix(uint32_t address, const float (&m)[16]) {
        for (uint32_t i = 0; i < 16; i++) {
            const int32_t fixed = int32_t(m[i] * 65536.0f);
            putHalf(address + 2 * i, uint16_t(uint32_t(fixed) >> 16));
            putHalf(address + 32 + 2 * i, uint16_t(fixed));
        }
    }

    void writeData() {
        using L = FrameLayout;
        const uint32_t base = L::Data;
        const float projection[16] = {1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, -1.02f, -1, 0, 0, -20.2f, 0};
        const float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -400, 1};
        putMatrix(base + L::Projection, projection);
        putMatrix(base + L::ModelView, modelView);
        const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (uint32_t i = 0; i < 8; i++) putHalf(base + L::Viewport + 2 * i, uint16_t(viewport[i]));
        // A white light from the viewer.
        putWord(base + L::Light, 0xFFFFFF00);
        putWord(base + L::Light + 4, 0xFFFFFF00);
        putWord(base + L::Light + 8, 0x00007F00);
        // A strip of vertices on a 4-wide grid facing the viewer, counter-clockwise, normal +z.
        for (uint32_t i = 0; i < L::VerticesPerLoad; i++) {
            const uint32_t at = base + L::Vertices + 16 * i;
            const int16_t x = int16_t(int32_t(i / 2) * 20 - 160), y = int16_t((i % 2) * 40 - 20);
            putHalf(at, uint16_t(x));
            putHalf(at + 2, uint16_t(y));
            putHalf(at + 4, 0);
            putHalf(at + 8, uint16_t((i / 2) * 32 << 5));
            putHalf(at + 10, uint16_t((i % 2) * 32 << 5));
            putWord(at + 12, 0x00007FFF);
        }
        for (uint32_t i = 0; i < L::TextureSize * L::TextureSize; i++)
            putHalf(base + L::Texture + 2 * i, uint16_t(0x8001 + 0x42 * i));
    }

    // A 32x32 16-bit texture through the load tile into tile 0, each load from its own rows so the
    // loads differ.
    void addTextureLoad(uint32_t n) {
        using L = FrameLayout;
        namespace g = recomp::gfx;
        const uint32_t texels = L::TextureSize * L::TextureSize;
        add(g::set_texture_image(0, 2, L::TextureSize, L::segmented(L::Texture + 64 * (n % 8))));
        add(g::set_tile(0, 2, 0, 0, 7, 0, 0));
        add(g::load_sync());
        add(g::load_block(7, texels - 1, 2048 / (L::TextureSize * 2 / 8)));
        add(g::pipe_sync());
        add(g::set_tile(0, 2, L::TextureSize * 2 / 8, 0, 0, 0, 0));
        add(g::set_tile_size(0, (L::TextureSize - 1) * 4, (L::TextureSize - 1) * 4));
    }

    // A 32x16 textured rectangle on tile 0, one texel a pixel, moving right with n.
    void addRectangle(uint32_t n) {
        namespace g = recomp::gfx;
        const uint32_t x = 8 + 4 * (n % 64), y = 200;
        add(g::texture_rectangle(x * 4, y * 4, (x + 32) * 4, (y + 16) * 4, 0));
        add(f3dex2::rdp_half_1(0));
        add(f3dex2::rdp_half_2((1024u << 16) | 1024u));
    }

    std::vector<uint8_t>& ram;
};

} // namespace support::gbi
