/*
 * Checks how sprites are given palettes in a sixteen-slot cache that counts users, remembers each
 * slot's source palette and can pin slots. The fixture builds one bank of palettes with distinct
 * colours and three image entries of different depth, then the tests call the routines and read
 * the cache's tables directly. Hand-written sequences cover sharing, overflow into slot 15 and the
 * special codes 0xFE and 0xFF. A last test runs random operations on both the routines and a small
 * model, comparing the two after each step. Sprite state carries over between steps, so the order
 * within a test matters.
 */
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"
#include "support/fatal.hpp"
#include "us_common/gfx2d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The tables follow one another: 16 slots of 32 bytes fill 0x200, 16 halfword counts fill 0x20,
// and 16 word owners fill 0x40, which puts the pins at 0x260.
constexpr uint32_t cache = ram::palette_cache_addr;
constexpr uint32_t counts = cache + 0x200;
constexpr uint32_t owners = cache + 0x220;
constexpr uint32_t pins = cache + 0x260;
constexpr uint32_t sprites = 0x80300000;
constexpr uint32_t entry_4bit = 0x80301000;
constexpr uint32_t entry_8bit = 0x8030100C;
constexpr uint32_t entry_16bit = 0x80301018;
constexpr uint32_t bank_blocks = 0x80302000;
constexpr uint32_t palettes = 0x80310000; // block n at + 0x200 * n

class PaletteCache : public us_test::Gfx2dTest {
protected:
    // Bank 2 gets sixteen blocks of 256 colours. Colour i has the value i + 1, so no colour is 0
    // and a cleared colour can be told from a copied one.
    PaletteCache() {
        put_u32(ram::palette_bank_table + 4 * 2, bank_blocks);
        for (uint32_t n = 0; n < 16; n++) {
            put_u32(bank_blocks + 4 * n, palettes + 0x200 * n);
        }
        for (uint32_t i = 0; i < 16 * 256; i++) {
            put_u16(palettes + 2 * i, static_cast<uint16_t>(i + 1));
        }
        put_u8(entry_4bit + 4, 0x00);
        // Byte 5 is the image's default palette number, which the release routine also looks at. A
        // later test raises it past the slot range.
        put_u8(entry_4bit + 5, 3);
        put_u8(entry_8bit + 4, 0x08);
        put_u8(entry_16bit + 4, 0x10);
        for (uint32_t i = 0; i < 24; i++) {
            put_u32(sprite(i) + 0x14, entry_4bit);
        }
    }
    static uint32_t sprite(uint32_t i) { return sprites + 60 * i; }
    // The high digit of a code picks the block and the low digit a row of 16 colours. Code 0x13
    // gives 0x200 + 3 * 32 = 0x260 past the start of the palettes.
    static uint32_t palette(uint8_t code) { return palettes + 0x200 * (code >> 4) + 32 * (code & 0xF); }
    uint16_t count(uint32_t k) const { return u16(counts + 2 * k); }
    uint32_t owner(uint32_t k) const { return u32(owners + 4 * k); }
    uint16_t colour(uint32_t k, uint32_t i) const { return u16(cache + 32 * k + 2 * i); }
};

TEST_F(PaletteCache, SharingOverflowPinsAndFreeSlotsFirst) {
    // Two sprites, one palette: slot 0, count 2; releasing one leaves count 1 and the colours.
    EXPECT_EQ(run(fn::set_sprite_palette, sprite(0), 2, 0x13), 1u);
    EXPECT_EQ(run(fn::set_sprite_palette, sprite(1), 2, 0x13), 1u);
    EXPECT_EQ(u8(sprite(1) + 0x0C), 0);
    EXPECT_EQ(count(0), 2);
    EXPECT_EQ(run(fn::release_palette_slot, sprite(0)), 1u);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(u8(sprite(0) + 0x0C), 0xFF);
    EXPECT_EQ(colour(0, 5), u16(palette(0x13) + 10));
    // Slot 2 pinned and slot 1 busy: the next new palette goes to slot 3.
    run(fn::set_sprite_palette, sprite(2), 2, 0x20);
    // Pinning loads the slot but leaves its use count alone, so the pin is what keeps later
    // searches out of slot 2.
    run(fn::pin_sprite_palette, sprite(3), 2, 0x21, 2);
    run(fn::set_sprite_palette, sprite(4), 2, 0x22);
    EXPECT_EQ(u8(sprite(4) + 0x0C), 3);
    // A free slot with a lower number wins over the slot that holds the palette.
    run(fn::release_palette_slot, sprite(1));
    EXPECT_EQ(count(0), 0);
    // Palette 0x22 is already in slot 3, but the search takes the first unpinned slot that is free
    // or matches, and slot 0 is now free. The palette ends up in two slots.
    run(fn::set_sprite_palette, sprite(5), 2, 0x22);
    EXPECT_EQ(u8(sprite(5) + 0x0C), 0);
    EXPECT_EQ(colour(0, 0), u16(palette(0x22)));
    // Fill slots up to 14; the next sprite carries its own palette in slot 15, unflagged.
    for (uint32_t i = 6; i < 17; i++) {
        run(fn::set_sprite_palette, sprite(i), 2, static_cast<uint8_t>(0x40 + i));
    }
    EXPECT_EQ(u8(sprite(16) + 0x0C), 14);
    run(fn::set_sprite_palette, sprite(17), 2, 0x60);
    EXPECT_EQ(u8(sprite(17) + 0x0C), 15);
    EXPECT_EQ(count(15), 1);
    EXPECT_EQ(u16(sprite(17) + 0x1C) & 0x8000, 0);
    // An overflow sprite lacks the 0x8000 flag, so a release finds nothing held and the count of
    // slot 15 stays as it was.
    EXPECT_EQ(run(fn::release_palette_slot, sprite(17)), 0u);
    EXPECT_EQ(count(15), 1);
    // A 16-bit image: the old slot is released and nothing assigned.
    put_u32(sprite(16) + 0x14, entry_16bit);
    EXPECT_EQ(run(fn::set_sprite_palette, sprite(16), 2, 0x61), 0u);
    EXPECT_EQ(count(14), 1); // released through a 16-bit entry: no count change, result 0
    // An 8-bit image takes no slot.
    put_u32(sprite(18) + 0x14, entry_8bit);
    EXPECT_EQ(run(fn::set_sprite_palette, sprite(18), 2, 0x62), 1u);
    // The sprite points straight at the source palette instead of a cache slot, yet it still gets
    // the held flag.
    EXPECT_EQ(u32(sprite(18) + 0x34), palette(0x62));
    EXPECT_EQ(u16(sprite(18) + 0x1C) & 0x8000, 0x8000);
}

TEST_F(PaletteCache, ColourCopiesAndSpecialCodes) {
    // A request for more than 256 colours is refused as a whole: result 0 and nothing written.
    EXPECT_EQ(run(fn::copy_colours, palettes, 0x80320000, 257), 0u);
    EXPECT_EQ(u16(0x80320000), 0);
    EXPECT_EQ(run(fn::copy_colours, palettes, 0x80320000, 256), 1u);
    EXPECT_EQ(u16(0x80320000 + 510), 256);
    // The last argument packs the range with the first colour in the low digit and the last in the
    // high one, so 0x52 copies colours 2 to 5.
    run(fn::copy_palette_colour_range, 2, 0x01, 4, 0x52);
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(colour(4, i), i >= 2 && i <= 5 ? u16(palette(0x01) + 2 * i) : 0) << i;
    }
    // Range 0x25 runs from 5 down to 2 and copies nothing, so colour 2 keeps its value from the
    // palette copied before.
    run(fn::copy_palette_colour_range, 2, 0x02, 4, 0x25);
    EXPECT_EQ(colour(4, 2), u16(palette(0x01) + 4));
    run(fn::load_palette_slot_by_code, 2, 0x05, 6);
    EXPECT_EQ(owner(6), palette(0x05));
    // Code 0xFE clears the slot's colours and sets its owner to 0, so no palette matches the slot
    // afterwards.
    run(fn::load_palette_slot_by_code, 2, 0xFE, 6);
    EXPECT_EQ(owner(6), 0u);
    EXPECT_EQ(colour(6, 7), 0);
    // 0xFF changes nothing; 0xFE clears the sprite's own palette, or nothing without one.
    put_u32(sprite(0) + 0x34, 0x80320000);
    run(fn::set_sprite_palette, sprite(0), 2, 0xFF);
    EXPECT_EQ(u16(0x80320000), 1);
    run(fn::set_sprite_palette, sprite(0), 2, 0xFE);
    EXPECT_EQ(u16(0x80320000), 0);
    // Clearing covers 16 colours, or 32 bytes. The seventeenth keeps the value 17 from the earlier
    // copy.
    EXPECT_EQ(u16(0x80320000 + 32), 17);
    put_u32(sprite(1) + 0x34, 0);
    run(fn::set_sprite_palette, sprite(1), 2, 0xFE);
    // A default palette number of 16 or more changes no count but still releases.
    put_u8(entry_4bit + 5, 20);
    put_u8(sprite(2) + 0x0C, 0x30);
    put_u16(sprite(2) + 0x1C, 0x8000);
    // Taken modulo 16, the number 20 would be 4, so count 4 is preset to reveal a wrapped index.
    put_u16(counts + 2 * 4, 3);
    EXPECT_EQ(run(fn::release_palette_slot, sprite(2)), 1u);
    EXPECT_EQ(u16(sprite(2) + 0x1C), 0);
    EXPECT_EQ(count(4), 3);
    // Entry addresses the release does not look at.
    for (uint32_t entry : {0u, 0x80800000u}) {
        put_u16(sprite(3) + 0x1C, 0x8000);
        put_u32(sprite(3) + 0x14, entry);
        // With an entry address of 0 or past the end of memory, the release returns 0 and leaves
        // the held flag set.
        EXPECT_EQ(run(fn::release_palette_slot, sprite(3)), 0u);
        EXPECT_EQ(u16(sprite(3) + 0x1C), 0x8000);
    }
}

TEST_F(PaletteCache, BadArgumentsEndTheProgram) {
    // Slot 16 is one past the last slot. The routines stop the program instead of writing into the
    // table that follows.
    EXPECT_FATAL(run(fn::mark_palette_slot_used, 16), 1, "mark_palette_slot_used");
    EXPECT_FATAL(run(fn::load_palette_slot, palettes, 16), 1, "load_palette_slot");
    EXPECT_FATAL(run(fn::set_sprite_palette, 0x9FFFFFF0u, 2, 1), 1, "set_sprite_palette");
    EXPECT_FATAL(run(fn::assign_palette_slot, sprite(0), 0x9FFFFFF8u), 1, "assign_palette_slot");
}

// Random assign, release, share, pin and reset sequences against a model of the cache.
TEST_F(PaletteCache, MatchesAReferenceModel) {
    struct Model {
        std::array<int, 16> count{}, pin{};
        std::array<uint32_t, 16> owner{};
        struct Sprite { int slot = 0; uint32_t pal = 0; bool held = false; };
        std::array<Sprite, 24> s{};
        // A release counts down just for sprites that hold a slot. The count can already be 0
        // because a reset clears the counts while sprites keep their flags, and it must not go
        // below 0.
        void release(int i) {
            if (!s[i].held) return;
            if (s[i].slot < 16 && count[s[i].slot] > 0) count[s[i].slot]--;
            s[i].slot = 0xFF;
            s[i].held = false;
        }
        void assign(int i, uint32_t p) {
            release(i);
            // The search stops before slot 15, which is kept for overflow. The lowest suitable
            // slot wins, even when a later one already holds the palette.
            for (int k = 0; k < 15; k++) {
                if (pin[k] == 0 && (count[k] == 0 || owner[k] == p)) {
                    count[k]++;
                    owner[k] = p;
                    s[i] = {k, p, true};
                    return;
                }
            }
            // Overflow raises this count without marking the sprite as held, so it grows until the
            // next reset.
            count[15]++;
            owner[15] = p;
            s[i] = {15, p, false};
        }
    } m;
    // The fixed seed repeats the same sequence on each run with a given library, so a reported
    // step number can be reached again.
    std::mt19937 rng(113);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 3000; step++) {
        const int i = pick(24);
        const int op = pick(20);
        if (op < 9) {
            // With 24 possible palettes for 15 searchable slots, both sharing and overflow occur.
            const auto code = static_cast<uint8_t>(pick(24));
            run(fn::set_sprite_palette, sprite(i), 2, code);
            m.assign(i, palette(code));
        } else if (op < 14) {
            run(fn::release_palette_slot, sprite(i));
            m.release(i);
        } else if (op < 18) {
            const int j = pick(24);
            if (j == i) continue;
            run(fn::share_sprite_palette, sprite(i), sprite(j));
            if (m.s[i].held) {
                // The target gives up its old slot before it takes over the source's. If both used
                // the same slot, its count drops by one and returns to the same value.
                m.release(j);
                m.s[j] = m.s[i];
                m.count[m.s[i].slot]++;
                // The owner is written again because a reset or a pin may have changed it since
                // the source sprite got its palette.
                m.owner[m.s[i].slot] = m.s[i].pal;
            }
        } else if (op == 18) {
            const int k = pick(15);
            const auto code = static_cast<uint8_t>(pick(24));
            // A pin changes the sprite's slot number but neither its held flag nor any count, so a
            // later release can lower the count of the pinned slot. The model has to copy this.
            run(fn::pin_sprite_palette, sprite(i), 2, code, k);
            m.pin[k] = 1;
            m.owner[k] = palette(code);
            m.s[i].slot = k;
            m.s[i].pal = palette(code);
        } else {
            // Sprites keep their slot and flag through a reset, which is why the model clears its
            // slot tables alone.
            run(fn::reset_palette_slots);
            m.count.fill(0);
            m.pin.fill(0);
            m.owner.fill(0);
        }
        // Comparing the full state after each step makes a difference show at the step that caused
        // it.
        for (int k = 0; k < 16; k++) {
            ASSERT_EQ(count(k), m.count[k]) << "step " << step << " slot " << k;
            ASSERT_EQ(owner(k), m.owner[k]) << "step " << step << " slot " << k;
            ASSERT_EQ(u16(pins + 2 * k), m.pin[k]) << "step " << step << " slot " << k;
        }
        for (int j = 0; j < 24; j++) {
            ASSERT_EQ(u8(sprite(j) + 0x0C), m.s[j].slot & 0xFF) << "step " << step << " sprite " << j;
            ASSERT_EQ((u16(sprite(j) + 0x1C) & 0x8000) != 0, m.s[j].held) << "step " << step << " sprite " << j;
        }
    }
}

} // namespace
