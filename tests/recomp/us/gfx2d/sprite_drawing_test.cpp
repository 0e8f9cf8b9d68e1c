/*
 * Builds sprite records, image entries and piece lists in emulated memory, runs draw_sprite or
 * draw_layer on them and checks the display list commands that come out. A layer is a table of
 * record pointers, and a sprite record points in turn to its image entry and its pieces. Drawing
 * state lives in memory between calls: the current mode index and a mark that the shared palette
 * table is stale. Both decide which commands a sprite needs, so begin_2d_drawing has to run before
 * a drawing whose exact commands matter. Some tests fix the commands by hand, others predict them
 * with a small model over random input.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/fatal.hpp"
#include "us_common/gfx2d.hpp"

namespace {

using us_test::commands;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Records are spaced so that none overlaps the next: a sprite uses bytes up to 0x37 of its 0x40,
// while image entries and pieces take 12 bytes each. A field added past 0x3F would run into the
// neighbouring record, here and in sprites_area, which also steps by 0x40.
constexpr uint32_t sprite = 0x80300000;
constexpr uint32_t sprite_b = 0x80300040;
constexpr uint32_t element = 0x80300080;
constexpr uint32_t entries = 0x80300100;
constexpr uint32_t rects = 0x80300200;
constexpr uint32_t texels = 0x80310000;
constexpr uint32_t layer = 0x80320000;
// The shared palette table. A palette load from this address is how the tests recognise a reload
// of the shared table, as opposed to a load of a sprite's own palette.
constexpr uint32_t cache = ram::palette_cache_addr;
constexpr uint32_t sprites_area = 0x80330000;

// Fixture with one ready sprite at (100, 50) that has a 16 x 16 image and mode index 5 (0x0A000000
// >> 25). It gets no pieces here, so a test calls piece() before it expects a rectangle.
class SpriteDrawing : public us_test::Gfx2dTest {
protected:
    SpriteDrawing() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        // All five rows get the same value, so the expected commands do not depend on which row is
        // looked up: 0x8000 comes back as the operand of 0xE3001001, and 2 as the format of the
        // image loads, even for the 16-bit image.
        for (uint32_t c = 0; c < 5; c++) {
            put_u32(ram::tlut_mode_table.addr + 4 * c, 0x8000);
            put_u32(ram::image_format_table.addr + 4 * c, 2);
        }
        run(fn::set_default_clip_window, 0, 0, 320, 240);
        // A 16 x 16 4-bit image.
        put_u16(entries, 16);
        put_u16(entries + 2, 16);
        put_u8(entries + 4, 0x00);
        put_u32(entries + 8, texels);
        make_sprite(sprite, 100, 50, 0x0A000000);
    }
    // Writes a kind 1 record at unit scale. The second image (+0x18), the flags (+0x1C) and the
    // palette address (+0x34) are not touched, so they keep what an earlier round or case left
    // there, and a test that depends on them must write them itself.
    void make_sprite(uint32_t at, int16_t x, int16_t y, uint32_t mode_word) {
        // Drawing can set this byte to 0 to hide the sprite, so a record that is used again must
        // have its kind written again.
        put_u8(at + 4, 1);
        put_u32(at + 8, mode_word);
        // Byte by byte: palette slot 0, LOD fraction 0, red 0xFF, green 0xFF. Blue and alpha
        // follow in the halfword at +0x10, which makes the default colour opaque white.
        put_u32(at + 0x0C, 0x0000FFFF);
        put_u16(at + 0x10, 0xFFFF);
        put_u32(at + 0x14, entries);
        put_u16(at + 0x20, static_cast<uint16_t>(x));
        put_u16(at + 0x24, static_cast<uint16_t>(y));
        put_f32(at + 0x28, 1.0f);
        put_f32(at + 0x2C, 1.0f);
        put_u32(at + 0x30, rects);
    }
    // Writes piece i of the one list that make_sprite links to, so sprites in the same test share
    // their pieces. Bit 0x80 of the code marks the last piece: a list of 0x10 then 0x90 has two. s
    // and t are in 1/32 texel. Pieces of a longer, earlier list stay in memory behind a shorter
    // one.
    void piece(uint32_t i, uint8_t code, uint8_t w, uint8_t h, int16_t xoff, int16_t yoff, uint16_t s = 0,
               uint16_t t = 0) {
        const uint32_t e = rects + 12 * i;
        put_u8(e, code);
        put_u8(e + 1, w);
        put_u8(e + 2, h);
        put_u16(e + 4, static_cast<uint16_t>(xoff));
        put_u16(e + 6, static_cast<uint16_t>(yoff));
        put_u16(e + 8, s);
        put_u16(e + 10, t);
    }
    // The rectangles drawn: ULX, ULY, LRX, LRY, s, t, dsdx, dtdy.
    std::vector<std::vector<int32_t>> rectangles() const {
        std::vector<std::vector<int32_t>> out;
        const commands list = emitted();
        // A texture rectangle takes three commands: 0xE4 holds the corners, and the two after it
        // hold s/t and the steps. The bound keeps both followers inside the list.
        for (size_t i = 0; i + 2 < list.size(); i++) {
            if ((list[i].w0 >> 24) == 0xE4) {
                // Corners are 12-bit fields in quarter pixels, lower right in the first word and
                // upper left in the second. 0xE41D0108, 0x001900C8 reads as 400, 200 to 464, 264,
                // which is (100, 50) to (116, 66) in pixels. The texture fields are signed, hence
                // the int16_t casts.
                out.push_back({static_cast<int32_t>((list[i].w1 >> 12) & 0xFFF), static_cast<int32_t>(list[i].w1 & 0xFFF),
                               static_cast<int32_t>((list[i].w0 >> 12) & 0xFFF), static_cast<int32_t>(list[i].w0 & 0xFFF),
                               static_cast<int16_t>(list[i + 1].w1 >> 16), static_cast<int16_t>(list[i + 1].w1),
                               static_cast<int16_t>(list[i + 2].w1 >> 16), static_cast<int16_t>(list[i + 2].w1)});
            }
        }
        return out;
    }
    // Drops the commands of begin_2d_drawing itself but keeps its effect on the state: the global
    // mode is current and the palette table is stale, so the first 4-bit sprite afterwards reloads
    // the table.
    void begin() {
        run(fn::begin_2d_drawing);
        restart_list();
    }
};

TEST_F(SpriteDrawing, WorkedExampleOneFourBitPiece) {
    piece(0, 0x90, 16, 16, 0, 0);
    begin();
    run(fn::draw_sprite, sprite);
    // The sizes follow from the image: 16 x 16 texels at 4 bits are 128 bytes, loaded as 64 16-bit
    // texels, so the last index is 0x3F in 0x0703F800. The tile size holds (16 - 1) * 4 = 0x3C on
    // both axes, and the palette load ends at 255 * 4 = 0x3FC for 256 colours. Steps of 0x400 are
    // one texel per pixel.
    EXPECT_EQ(emitted(), (commands{{0xDE000000, mode_list(5)},
                                   {0xFA000000, 0xFFFFFFFF},
                                   {0xE2001E01, 0x00000001},
                                   {0xE3001001, 0x8000},
                                   {0xFD100000, cache},
                                   {0xE8000000, 0},
                                   {0xF5000100, 0x07000000},
                                   {0xE6000000, 0},
                                   {0xF0000000, 0x073FC000},
                                   {0xE7000000, 0},
                                   {0xFD500000, texels},
                                   {0xF5500000, 0x07000000},
                                   {0xE6000000, 0},
                                   {0xF3000000, 0x0703F800},
                                   {0xE7000000, 0},
                                   {0xF5400200, 0x00000000},
                                   {0xF2000000, 0x0003C03C},
                                   {0xE41D0108, 0x001900C8},
                                   {0xE1000000, 0x00000000},
                                   {0xF1000000, 0x04000400},
                                   {0xE7000000, 0}}));
}

struct PieceCase {
    const char* name;
    uint32_t mode_word;
    // Written to the sprite at +0x1C. In these cases 0x2000 hides the sprite for a piece off the
    // right side, 0x4000 for one off the bottom, and 0x0800 scales about the centre.
    uint16_t flags;
    float scale;
    std::vector<std::vector<int32_t>> pieces; // code, w, h, xoff, yoff
    std::vector<std::vector<int32_t>> drawn;  // ULX, ULY, LRX, LRY, s, t, dsdx, dtdy
    // The sprite's kind byte after the draw: 1 while it stays visible, 0 once a flag has hidden
    // it.
    uint8_t kind_after;
};

TEST_F(SpriteDrawing, PiecesPlacedClippedAndHidden) {
    // The sprite stands at (100, 50). In copy mode the lower right corner is inclusive: x = 100 -
    // 90 = 10 gives 40 to (10 + 15) * 4 = 100, while other modes end at 104. Cutting 3 pixels
    // moves s by 3 * 32 = 96. Scale 2 also scales the offset, 100 + 4 * 2 = 108 giving 432, and
    // halves the step to 0x200. About the centre, the piece lies 8 and 4 pixels further back, half
    // of the 16 and 8 that scaling adds.
    const PieceCase cases[] = {
        {"copy mode 16x8 at (10, 20)", 0x00000000, 0, 1.0f, {{0x90, 16, 8, -90, -30}},
         {{40, 80, 100, 108, 0, 0, 0x1000, 0x400}}, 1},
        {"other mode 16x8 at (10, 20)", 0x0A000000, 0, 1.0f, {{0x90, 16, 8, -90, -30}},
         {{40, 80, 104, 112, 0, 0, 0x400, 0x400}}, 1},
        {"cut 3 pixels by the left edge", 0x0A000000, 0, 1.0f, {{0x90, 16, 8, -103, 0}},
         {{0, 200, 52, 232, 96, 0, 0x400, 0x400}}, 1},
        {"less than a pixel inside counts as outside", 0x0A000000, 0, 1.0f, {{0x90, 4, 4, -104, 0}}, {}, 1},
        {"wholly right with 0x2000: hidden, later pieces still drawn", 0x0A000000, 0x2000, 1.0f,
         {{0x10, 8, 8, 300, 0}, {0x90, 8, 8, 0, 0}}, {{400, 200, 432, 232, 0, 0, 0x400, 0x400}}, 0},
        {"wholly right without the flag", 0x0A000000, 0x4000, 1.0f, {{0x10, 8, 8, 300, 0}, {0x80, 8, 8, 0, 0}},
         {{400, 200, 432, 232, 0, 0, 0x400, 0x400}}, 1},
        {"wholly below with 0x4000", 0x0A000000, 0x4000, 1.0f, {{0x90, 8, 8, 0, 200}}, {}, 0},
        {"scale 2", 0x0A400000, 0, 2.0f, {{0x90, 16, 8, 4, 2}}, {{432, 216, 560, 280, 0, 0, 0x200, 0x200}}, 1},
        {"scale 2 about the centre", 0x0A400000, 0x0800, 2.0f, {{0x90, 16, 8, 4, 2}},
         {{400, 200, 528, 264, 0, 0, 0x200, 0x200}}, 1},
        {"scale 0: mode commands only", 0x0A400000, 0, 0.0f, {{0x90, 16, 8, 0, 0}}, {}, 1},
        {"scale above 1024: nothing", 0x0A400000, 0, 2000.0f, {{0x90, 16, 8, 0, 0}}, {}, 1},
        {"code 0x20 first: no rectangle", 0x0A000000, 0, 1.0f, {{0x20, 16, 8, 0, 0}}, {}, 1},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case's pieces are written. In the last case the second piece of an earlier
        // case is still in memory and could be drawn, so its empty result also shows that code
        // 0x20 stops the list.
        for (uint32_t i = 0; i < c.pieces.size(); i++) {
            const auto& p = c.pieces[i];
            piece(i, static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2]),
                  static_cast<int16_t>(p[3]), static_cast<int16_t>(p[4]));
        }
        // Has to come before the scale writes, because it sets both scales back to 1.0. It also
        // makes a sprite visible again that the previous case hid.
        make_sprite(sprite, 100, 50, c.mode_word);
        put_u16(sprite + 0x1C, c.flags);
        put_f32(sprite + 0x28, c.scale);
        put_f32(sprite + 0x2C, c.scale);
        begin();
        run(fn::draw_sprite, sprite);
        EXPECT_EQ(rectangles(), c.drawn);
        EXPECT_EQ(u8(sprite + 4), c.kind_after);
    }
}

TEST_F(SpriteDrawing, ModeListOnlyOnIndexChangesAcrossALayer) {
    // With texture loading stubbed, the call count shows how many sprites got as far as loading.
    // With draw_element stubbed, a mode list that is sent again after the element must come from
    // the layer walk forgetting the index.
    support::RoutineStub draw_element(fn::draw_element);
    support::RoutineStub load(fn::load_sprite_texture);
    piece(0, 0x90, 8, 8, 0, 0);
    make_sprite(sprite_b, 10, 10, 0x0A000000);
    put_u8(element + 4, 2);
    put_u8(element + 0x10, 3); // passed over
    const uint32_t hidden = element + 0x20;
    put_u8(hidden + 4, 0);
    // Traced: the first sprite sends list 5, sprite_b has the same index and sends none, the
    // element makes the index unknown, and the sprite drawn again sends list 5 once more. The kind
    // 0 and kind 3 records do nothing. That gives two mode lists, three texture loads and one
    // element call.
    const uint32_t order[] = {sprite, sprite_b, element, sprite, hidden, element + 0x0C};
    put_u8(element + 0x0C + 4, 3);
    for (uint32_t i = 0; i < 6; i++) {
        put_u32(layer + 4 * i, order[i]);
    }
    put_u8(layer + 0x484, 6);
    begin();
    run(fn::draw_layer, layer);
    uint32_t mode_lists = 0;
    for (const auto& c : emitted()) {
        mode_lists += (c.w0 >> 24) == 0xDE ? 1 : 0;
    }
    EXPECT_EQ(mode_lists, 2u);
    EXPECT_EQ(draw_element.call_count(), 1u);
    EXPECT_EQ(load.call_count(), 3u);
    EXPECT_EQ(mode_index(), 5);
    // Layers off: nothing at all.
    restart_list();
    // A nonzero first byte of the global block turns layers off. The element's call count is
    // cumulative, so it must still be 1 after the second walk.
    put_u8(ram::gfx2d_global_addr, 1);
    run(fn::draw_layer, layer);
    EXPECT_TRUE(emitted().empty());
    EXPECT_EQ(draw_element.call_count(), 1u);
}

TEST_F(SpriteDrawing, SharedModeScalesTheSpritesColour) {
    // begin() already applies index 5, which is the shared mode here, so the sprite sends no mode
    // list and its colour is the very first command.
    set_global(0x0AA00000, 0x80808080); // index 5, shared, scaled colour
    put_u16(ram::gfx2d_global_addr + 2, 0x80);
    put_u16(ram::gfx2d_global_addr + 8, 0x200);
    put_u32(sprite + 0x0C, 0x00077F10);
    // Alpha's scale is above 256, so 0xFF * 0x200 >> 8 is 0x1FE and only the low byte 0xFE is
    // kept: the product wraps and is not clamped. The LOD fraction 7 goes unscaled into the first
    // word.
    put_u16(sprite + 0x10, 0x20FF);
    piece(0, 0x80, 8, 8, 0, 0);
    begin();
    run(fn::draw_sprite, sprite);
    const commands list = emitted();
    ASSERT_GE(list.size(), 1u);
    // red 0x7F * 0x80 >> 8, green 0x10 * 0x80 >> 8, blue 0x20 * 0x80 >> 8, alpha 0xFF * 0x200 >> 8.
    EXPECT_EQ(list[0], (recomp::gfx::command{0xFA000007, 0x3F0810FE}));
}

TEST_F(SpriteDrawing, LogHookRunsEvenForListsNotDrawn) {
    // Static because the hook is a lambda without captures and can reach no local variable of the
    // test.
    static uint32_t logged;
    logged = 0;
    recomp::set_game_hook(recomp::GameHook::sprite_log, [](uint8_t*, recomp_context* c) {
        logged = static_cast<uint32_t>(c->r4);
    });
    // A null list, and an address just past the 8 MB that start at 0x80000000. Both must draw
    // nothing, yet still reach the hook with the sprite in r4.
    for (uint32_t list : {0u, 0x80800004u}) {
        put_u32(sprite + 0x30, list);
        logged = 0;
        restart_list();
        run(fn::draw_sprite, sprite);
        EXPECT_EQ(logged, sprite);
        EXPECT_TRUE(emitted().empty());
    }
    // The hook is set outside the fixture, so it would stay active for later tests if it were not
    // cleared here.
    recomp::set_game_hook(recomp::GameHook::sprite_log, nullptr);
}

TEST_F(SpriteDrawing, BadAddressesEndTheProgram) {
    EXPECT_FATAL(run(fn::draw_sprite, 0x9FFFFFF0u), 1, "draw_sprite");
    // Here the bad address is a slot of the layer, so the failure has to name draw_layer, although
    // the same kind of address given directly is reported by draw_sprite.
    put_u32(layer, 0x9FFFFFFCu);
    put_u8(layer + 0x484, 1);
    EXPECT_FATAL(run(fn::draw_layer, layer), 1, "draw_layer");
}

// Random sprites against random windows: every drawn rectangle lies in its clip frame, and the
// texel its top-left pixel samples is the one the unclipped rectangle samples there.
TEST_F(SpriteDrawing, ClippingKeepsRectanglesInsideAndTexelsInPlace) {
    support::RoutineStub load(fn::load_sprite_texture);
    // The fixed seed repeats the same rounds in the same build. Another compiler or standard
    // library may produce other rounds, since the distribution's mapping and the order in which
    // arguments are evaluated are not fixed by the language.
    std::mt19937 rng(44);
    int compared = 0;
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 400; round++) {
        const bool copy = pick(0, 3) == 0;
        const bool scaled = !copy && pick(0, 1) == 1;
        // Quarter steps from 0.25 to 4.0. Copy mode stays at 1.0, and a scaled sprite uses a mode
        // word with bit 0x00400000 set.
        const float scale = scaled ? static_cast<float>(pick(1, 16)) * 0.25f : 1.0f;
        const int left = pick(0, 150), top = pick(0, 110);
        const int right = left + pick(8, 160), bottom = top + pick(8, 120);
        put_u16(ram::clip_windows.address_of(2) + 8, static_cast<uint16_t>(left));
        put_u16(ram::clip_windows.address_of(2) + 10, static_cast<uint16_t>(top));
        put_u16(ram::clip_windows.address_of(2) + 12, static_cast<uint16_t>(right));
        put_u16(ram::clip_windows.address_of(2) + 14, static_cast<uint16_t>(bottom));
        const int w = pick(1, 64), h = pick(1, 64), xoff = pick(0, 20), yoff = pick(0, 20);
        const int s0 = pick(0, 200), t0 = pick(0, 200);
        piece(0, 0x90, static_cast<uint8_t>(w), static_cast<uint8_t>(h), static_cast<int16_t>(xoff),
              static_cast<int16_t>(yoff), static_cast<uint16_t>(s0 * 32), static_cast<uint16_t>(t0 * 32));
        // Around the window, so that most pieces are cut on some side.
        make_sprite(sprite, static_cast<int16_t>(pick(std::max(1, left - 60), right)),
                    static_cast<int16_t>(pick(std::max(1, top - 60), bottom)),
                    copy ? 0 : (scaled ? 0x0A400000 : 0x0A000000));
        put_f32(sprite + 0x28, scale);
        put_f32(sprite + 0x2C, scale);
        put_u16(sprite + 0x1C, 0x0420);
        // The unclipped rectangle, from a frame far larger than the screen.
        put_u16(sprite + 0x1C, 0x0430);
        // 1000 pixels is 4000 quarter pixels, which still fits the 12-bit corner fields (at most
        // 4095). The furthest right a piece can reach is 310 + 20 * 4 + 64 * 4 = 646, so this
        // window never cuts on the right or at the bottom.
        put_u16(ram::clip_windows.address_of(3) + 12, 4000 / 4);
        put_u16(ram::clip_windows.address_of(3) + 14, 4000 / 4);
        fill_rdram(ram::clip_windows.address_of(3) + 8, 0, 4);
        begin();
        run(fn::draw_sprite, sprite);
        const auto whole = rectangles();
        // Only the window changes between the two draws: 0x0430 goes with window 3 and 0x0420 with
        // window 2. Everything else about the sprite must stay the same, or the first rectangle is
        // no reference for the second.
        put_u16(sprite + 0x1C, 0x0420);
        begin();
        run(fn::draw_sprite, sprite);
        const auto cut = rectangles();
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_LE(cut.size(), 1u);
        if (whole.empty() || cut.empty()) {
            continue;
        }
        const auto& c = cut[0];
        const auto& u = whole[0];
        // A piece at a negative place is cut by the big frame too; it is no reference there.
        if (u[0] == 0 || u[1] == 0) {
            continue;
        }
        compared++;
        EXPECT_GE(c[0], left * 4);
        EXPECT_GE(c[1], top * 4);
        EXPECT_LE(c[2], right * 4);
        EXPECT_LE(c[3], bottom * 4);
        // The texel (in 1/32 texels) under the clipped top-left corner: one texel per pixel
        // unscaled (copy mode included), the step per pixel when scaled; the cut truncates.
        const double per_quarter_s = scaled ? u[6] / 128.0 : 8.0;
        // The step is in 1/1024 texel per pixel and t in 1/32 texel, so a quarter pixel moves t by
        // step / 32 / 4. At scale 2 the step 0x200 gives 4, so a cut of 8 quarter pixels moves t
        // by 32, one texel. Copy mode's s step of 0x1000 would give 32 instead of 8, which is why
        // unscaled sprites use the constant.
        const double per_quarter_t = scaled ? u[7] / 128.0 : 8.0;
        EXPECT_NEAR(c[4], u[4] + (c[0] - u[0]) * per_quarter_s, 1.0);
        EXPECT_NEAR(c[5], u[5] + (c[1] - u[1]) * per_quarter_t, 1.0);
        EXPECT_EQ(c[6], u[6]);
        EXPECT_EQ(c[7], u[7]);
    }
    // Enough of the random pieces were cut and drawn for the property to say something.
    EXPECT_GT(compared, 100);
}

// Random runs of sprites (4-bit and 8-bit, several modes, some owning their mode while the shared
// mode is on) and elements: a mode list exactly when the mode index changes, and the shared
// palette table reloaded exactly on the first 4-bit load after a staleness mark.
TEST_F(SpriteDrawing, StateEconomyOverRandomRuns) {
    support::RoutineStub draw_element(fn::draw_element);
    std::mt19937 rng(110);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    put_u16(entries + 12, 8);
    put_u16(entries + 14, 8);
    put_u8(entries + 16, 0x08);
    put_u32(entries + 20, texels);
    piece(0, 0x90, 8, 8, 0, 0);
    for (int round = 0; round < 50; round++) {
        const bool shared = pick(2) == 1;
        set_global(shared ? 0x06200000u : 0x06000000u, 0xFFFFFFFF); // index 3
        // Two lists before any sprite: the start list of begin_2d_drawing and the mode list of
        // index 3. They count because restart_list runs before begin_2d_drawing here, not after it
        // as in begin().
        uint32_t expected_lists = 2, expected_tables = 0;
        int current = 3;
        bool stale = true;
        const int n = 1 + pick(30);
        for (int i = 0; i < n; i++) {
            const uint32_t record = sprites_area + 0x40 * static_cast<uint32_t>(i);
            if (pick(5) == 0) {
                put_u8(record + 4, 2);
                // -1 matches no index, so the next sprite always needs a mode list, whatever was
                // current before the element.
                current = -1;
                stale = true;
                put_u32(layer + 4 * static_cast<uint32_t>(i), record);
                continue;
            }
            const int index = 1 + pick(3);
            const bool own = pick(2) == 1;
            const bool eight_bit = pick(4) == 0;
            make_sprite(record, 10, 10, static_cast<uint32_t>(index) << 25 | (own ? 0x00100000u : 0));
            put_u32(record + 0x14, eight_bit ? entries + 12 : entries);
            put_u32(record + 0x34, texels);
            put_u32(layer + 4 * static_cast<uint32_t>(i), record);
            // A sprite follows the shared mode unless bit 0x00100000 says it has its own. For
            // example, with sharing on: own index 2, shared, own index 3, element, shared gives 2
            // + 1 + 1 + 0 + 1 = 5 lists. If all of them are 4-bit, the palette table loads twice,
            // at the start and after the element.
            const int wanted = shared && !own ? 3 : index;
            if (wanted != current) {
                expected_lists++;
                current = wanted;
            }
            // An 8-bit sprite loads its own 256 colours over the shared table, so the next 4-bit
            // sprite has to reload it.
            if (eight_bit) {
                stale = true;
            } else if (stale) {
                expected_tables++;
                stale = false;
            }
        }
        put_u8(layer + 0x484, static_cast<uint8_t>(n));
        restart_list();
        run(fn::begin_2d_drawing);
        run(fn::draw_layer, layer);
        uint32_t lists = 0, tables = 0;
        for (const auto& c : emitted()) {
            lists += (c.w0 >> 24) == 0xDE ? 1 : 0;
            // Compares the whole command, address included, so the 8-bit sprites' own palettes,
            // which lie at texels, are not counted.
            tables += c == recomp::gfx::command{0xFD100000, cache} ? 1 : 0;
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        EXPECT_EQ(lists, expected_lists);
        EXPECT_EQ(tables, expected_tables);
    }
}

// One layer of what a frame mixes, under the shared mode: two shared-mode sprites with an element
// between them, an 8-bit sprite with its own mode and palette, a 4-bit sprite with palette slot
// 15, and a two-texture sprite.
TEST_F(SpriteDrawing, MixedLayerListing) {
    support::RoutineStub draw_element(fn::draw_element);
    // Unlike 0x06200000 in the random runs, this word also has bit 0x00800000, which scales the
    // sprite's colour: white becomes 0xFF * 0x80 >> 8 = 0x7F, then 0x3F, 0x3F and 0x1F. Sprites
    // with their own mode keep 0xFFFFFFFF.
    set_global(0x06A00000, 0x80404020); // index 3, shared, prim colour scaled
    // Entries: 16 x 16 4-bit, 8 x 8 8-bit, 8 x 4 16-bit.
    put_u16(entries + 12, 8);
    put_u16(entries + 14, 8);
    put_u8(entries + 16, 0x09);
    put_u32(entries + 20, texels + 0x100);
    put_u16(entries + 24, 8);
    put_u16(entries + 26, 4);
    put_u8(entries + 28, 0x12);
    put_u32(entries + 32, texels + 0x200);
    piece(0, 0x90, 16, 16, 0, 0);
    const uint32_t a = sprites_area, b = a + 0x40, ci8 = a + 0x80, slot15 = a + 0xC0, two = a + 0x100;
    make_sprite(a, 10, 20, 0x0A000000);
    // Same as the first sprite except for x, so whatever it sends again in the listing is due to
    // the element between them.
    make_sprite(b, 40, 20, 0x0A000000);
    make_sprite(ci8, 70, 20, 0x08100000); // own mode, index 4
    put_u32(ci8 + 0x14, entries + 12);
    put_u32(ci8 + 0x34, 0x80360000);
    make_sprite(slot15, 100, 20, 0x0A000000);
    // Slot 15 adds a second palette load of 16 colours at 0x100 + 15 * 16 = 0x1F0, after the
    // shared table, and puts 15 in the palette field of the drawing tile (0x00F00000).
    put_u8(slot15 + 0x0C, 15);
    put_u32(slot15 + 0x34, 0x80360200);
    make_sprite(two, 130, 20, 0x42100000); // own mode, index 33: second texture
    // The second image is 8 x 4 at 16 bits: 32 texels, so its load ends at index 0x1F, and its
    // tile size is 7 * 4 = 0x1C by 3 * 4 = 0x0C.
    put_u32(two + 0x18, entries + 24);
    put_u8(element + 4, 2);
    const uint32_t order[] = {a, element, b, ci8, slot15, two};
    for (uint32_t i = 0; i < 6; i++) {
        put_u32(layer + 4 * i, order[i]);
    }
    put_u8(layer + 0x484, 6);
    restart_list();
    run(fn::begin_2d_drawing);
    run(fn::draw_layer, layer);
    // The order is part of the expectation: mode, colour, palette, image, tile, then rectangle.
    // The two-texture sprite loads no palette, since the table that the slot 15 sprite reloaded is
    // still fresh.
    const std::vector<std::string> expected = {
        // begin_2d_drawing: its start list, then the shared mode (index 3).
        "call 0x800889D0",
        "call 0x80500300",
        "set_prim_color 0x80404020",
        "set_other_mode_l 0x001E01 0x00000001",
        // sprite A: the shared mode already applied; scaled colour; stale palette table reloaded.
        "set_prim_color 0x7F3F3F1F",
        "set_other_mode_h 0x001001 0x00008000",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x801465C8",
        "tile_sync",
        "set_tile 0x000100 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x073FC000",
        "pipe_sync",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310000",
        "set_tile 0x500000 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0703F800",
        "pipe_sync",
        "set_tile 0x400200 0x00000000",
        "set_tile_size 0x000000 0x0003C03C",
        "texture_rectangle 0x068090 0x00028050",
        "rdp_half_1",
        "rdp_half_2 0x000000 0x04000400",
        "pipe_sync",
        // after the element, sprite B applies the shared mode again and reloads the table.
        "call 0x80500300",
        "set_prim_color 0x80404020",
        "set_other_mode_l 0x001E01 0x00000001",
        "set_prim_color 0x7F3F3F1F",
        "set_other_mode_h 0x001001 0x00008000",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x801465C8",
        "tile_sync",
        "set_tile 0x000100 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x073FC000",
        "pipe_sync",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310000",
        "set_tile 0x500000 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0703F800",
        "pipe_sync",
        "set_tile 0x400200 0x00000000",
        "set_tile_size 0x000000 0x0003C03C",
        "texture_rectangle 0x0E0090 0x000A0050",
        "rdp_half_1",
        "rdp_half_2 0x000000 0x04000400",
        "pipe_sync",
        // 8-bit sprite with its own mode (index 4) and its own 256-colour palette.
        "call 0x80500400",
        "set_prim_color 0xFFFFFFFF",
        "set_other_mode_l 0x001E01 0x00000001",
        "set_other_mode_h 0x001001 0x00008000",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x80360000",
        "tile_sync",
        "set_tile 0x000100 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x073FC000",
        "pipe_sync",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310100",
        "set_tile 0x500000 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0701F800",
        "pipe_sync",
        "set_tile 0x480200 0x00000000",
        "set_tile_size 0x000000 0x0001C01C",
        "texture_rectangle 0x158090 0x00118050",
        "rdp_half_1",
        "rdp_half_2 0x000000 0x04000400",
        "pipe_sync",
        // slot-15 sprite: shared mode again; table stale after the 8-bit load; slot 15 loaded too.
        "call 0x80500300",
        "set_prim_color 0x80404020",
        "set_other_mode_l 0x001E01 0x00000001",
        "set_prim_color 0x7F3F3F1F",
        "set_other_mode_h 0x001001 0x00008000",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x801465C8",
        "tile_sync",
        "set_tile 0x000100 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x073FC000",
        "pipe_sync",
        "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x80360200",
        "tile_sync",
        "set_tile 0x0001F0 0x07000000",
        "load_sync",
        "load_tlut 0x000000 0x0703C000",
        "pipe_sync",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310000",
        "set_tile 0x500000 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0703F800",
        "pipe_sync",
        "set_tile 0x400200 0x00F00000",
        "set_tile_size 0x000000 0x0003C03C",
        "texture_rectangle 0x1D0090 0x00190050",
        "rdp_half_1",
        "rdp_half_2 0x000000 0x04000400",
        "pipe_sync",
        // two-texture sprite (index 33, list entry 1): fresh table, second texture 16-bit into tile 1.
        "call 0x80500100",
        "set_prim_color 0xFFFFFFFF",
        "set_other_mode_l 0x001E01 0x00000001",
        "set_other_mode_h 0x001001 0x00008000",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310000",
        "set_tile 0x500000 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0703F800",
        "pipe_sync",
        "set_tile 0x400200 0x00000000",
        "set_tile_size 0x000000 0x0003C03C",
        "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80310200",
        "set_tile 0x500100 0x07000000",
        "load_sync",
        "load_block 0x000000 0x0701F400",
        "pipe_sync",
        "set_tile 0x500500 0x01000000",
        "set_tile_size 0x000000 0x0101C00C",
        "texture_rectangle 0x248090 0x00208050",
        "rdp_half_1",
        "rdp_half_2 0x000000 0x04000400",
        "pipe_sync",
    };
    EXPECT_EQ(support::describe_display_list(rdram, list_at, u32(ram::dl_head.addr), 0, 0), expected);
}

} // namespace
