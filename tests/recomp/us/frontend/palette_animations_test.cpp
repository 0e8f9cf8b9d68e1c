/*
 * Drives the palette cycle and rotation routines on synthetic colours and compares the palette
 * cache with positions computed separately. A test writes descriptions into RAM, starts ten
 * records from them, then steps them all once per frame and reads the colours back. The source
 * colours are 0xC000 plus their index, so a palette value tells which source entry it came from.
 * Stubs take the place of the colour copy, the slot marking and the time scaling. A description
 * has to be in RAM before its start routine runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend_test.hpp"
#include "us_common/gfx2d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

constexpr uint32_t palette = ram::palette_cache_addr;
constexpr uint32_t descriptions = 0x80300000;
constexpr uint32_t strips = 0x80301000;

class PaletteAnimations : public FrontEndTest {
protected:
    PaletteAnimations() {
        // The 2D graphics' colour copy as it behaves: count colours, nothing above 256.
        copy_.does([this](uint8_t*, recomp_context* c) {
            const uint32_t from = static_cast<uint32_t>(c->r4), to = static_cast<uint32_t>(c->r5);
            const uint32_t count = static_cast<uint16_t>(c->r6);
            // The limit sits in the loop condition, so a count of 257 copies nothing at all
            // instead of the first 256 colours.
            for (uint32_t i = 0; count <= 256 && i < count; i++) {
                put_u16(to + 2 * i, u16(from + 2 * i));
            }
        });
        // Hands the time back unchanged, so expected positions follow directly from the time in
        // the description.
        scale_.does([](uint8_t*, recomp_context* c) { c->r2 = c->r4; });
        for (uint32_t i = 0; i < 256; i++) {
            put_u16(strips + 2 * i, static_cast<uint16_t>(0xC000 + i));
        }
    }
    // Cycle description: time, frame count, bank, first entry, colours, strip.
    uint32_t cycle(uint32_t n, int16_t time, uint16_t frames, uint16_t bank, uint16_t first, uint16_t colours, uint32_t strip) {
        // Descriptions are 16 bytes apart. Bytes 10 and 11 stay unwritten because the strip
        // address is a word at offset 12.
        const uint32_t d = descriptions + 16 * n;
        put_u16(d, static_cast<uint16_t>(time));
        put_u16(d + 2, frames);
        put_u16(d + 4, bank);
        put_u16(d + 6, first);
        put_u16(d + 8, colours);
        put_u32(d + 12, strip);
        return d;
    }
    // Rotation description: time, colour count, bank, first entry, source address. These start
    // 0x400 bytes in, which leaves room for 64 cycle descriptions before the two kinds overlap.
    uint32_t rotation(uint32_t n, int16_t time, uint16_t count, uint16_t bank, uint16_t first, uint32_t source) {
        const uint32_t d = descriptions + 0x400 + 12 * n;
        put_u16(d, static_cast<uint16_t>(time));
        put_u16(d + 2, count);
        put_u16(d + 4, bank);
        put_u16(d + 6, first);
        put_u32(d + 8, source);
        return d;
    }
    // A bank is 16 entries of two bytes, so bank 15, entry 12 is colour 252, at byte 504 of the
    // cache.
    uint16_t colour(uint32_t bank, uint32_t entry) { return u16(palette + 2 * (16 * bank + entry)); }

    support::RoutineStub copy_{fn::copy_colours};
    support::RoutineStub mark_{fn::mark_palette_slot_used};
    support::RoutineStub scale_{fn::scale_repeat_for_mode};
};

// Where a record's clock stands after `steps` frames: one move every (time + 1) frames.
int position_after(int steps, int time, int count) { return (steps / (time + 1)) % count; }

TEST_F(PaletteAnimations, CyclesSlideTheirWindowAlongTheStripEveryFrame) {
    struct Cycle {
        int16_t time;
        uint16_t frames, bank, first, colours;
    };
    // Record 0: 3 colours over a 6-colour strip for 4 frames; the others vary time and count.
    const Cycle cycles[10] = {{1, 4, 0, 0, 3}, {0, 3, 1, 2, 2}, {0, 1, 2, 0, 4}, {2, 5, 3, 1, 1}, {3, 2, 4, 0, 3},
                              {0, 6, 5, 5, 2}, {1, 1, 6, 0, 1}, {4, 3, 7, 3, 2}, {0, 2, 8, 8, 3}, {2, 4, 15, 12, 4}};
    for (int16_t i = 0; i < 10; i++) {
        const Cycle& c = cycles[i];
        // Strips start 16 bytes, or 8 colours, apart, so record i begins at colour 0xC000 + 8 * i.
        run(fn::start_palette_cycle, i, cycle(i, c.time, c.frames, c.bank, c.first, c.colours, strips + 16 * i));
    }
    ASSERT_EQ(mark_.call_count(), 10u);
    EXPECT_EQ(mark_.calls()[9].arg(0), 15u);
    for (int step = 1; step <= 24; step++) {
        // Wiping all 256 colours before the step proves that a record writes its window again even
        // on frames where its position does not move.
        fill_rdram(palette, 0, 512);
        run(fn::step_palette_cycles);
        for (uint32_t i = 0; i < 10; i++) {
            const Cycle& c = cycles[i];
            // With time 2 and 5 frames, step 2 gives 0, step 3 gives 1, and step 15 gives 5 % 5 =
            // 0 again.
            const int frame = position_after(step, c.time, c.frames);
            for (uint32_t k = 0; k < c.colours; k++) {
                ASSERT_EQ(colour(c.bank, c.first + k), 0xC000 + 8 * i + frame + k) << "record " << i << " step " << step;
            }
        }
    }
    // The first record's windows: colours 0-2, 1-3, 2-4, 3-5, then 0-2 again, two frames each.
    run(fn::clear_palette_cycles);
    // 200 bytes are ten records of 20 bytes.
    EXPECT_EQ(bytes(0x801E5A10, 200), std::vector<uint8_t>(200, 0));
    run(fn::start_palette_cycle, int16_t{0}, cycle(0, 1, 4, 0, 0, 3, strips));
    std::vector<uint16_t> firsts;
    for (int step = 0; step < 10; step++) {
        run(fn::step_palette_cycles);
        firsts.push_back(static_cast<uint16_t>(colour(0, 0) - 0xC000));
    }
    // The first 0 appears once, not twice, because the clock advances before the copy: step 1
    // gives 1 / 2 = 0 and step 2 already gives 1.
    EXPECT_EQ(firsts, (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
}

TEST_F(PaletteAnimations, RotationsTurnTheirBlockRound) {
    struct Rotation {
        int16_t time;
        uint16_t count, bank, first;
    };
    const Rotation rotations[10] = {{0, 4, 0, 0}, {1, 4, 1, 4}, {0, 1, 2, 0}, {2, 5, 3, 3}, {0, 0, 4, 0},
                                    {3, 16, 5, 0}, {0, 2, 6, 7}, {1, 3, 7, 1}, {0, 7, 8, 9}, {5, 6, 9, 2}};
    for (int16_t i = 0; i < 10; i++) {
        const Rotation& r = rotations[i];
        run(fn::start_palette_rotation, i, rotation(i, r.time, r.count, r.bank, r.first, strips + 32 * i));
    }
    for (int step = 1; step <= 40; step++) {
        fill_rdram(palette, 0, 512);
        run(fn::step_palette_rotations);
        for (uint32_t i = 0; i < 10; i++) {
            const Rotation& r = rotations[i];
            // A count of zero must leave the bank blank. Skipping it here also keeps
            // position_after from dividing by zero.
            if (r.count == 0) {
                EXPECT_EQ(bytes(palette + 32 * r.bank, 32), std::vector<uint8_t>(32, 0));
                continue;
            }
            const int offset = position_after(step, r.time, r.count);
            for (uint32_t k = 0; k < r.count; k++) {
                // Unlike a cycle, a rotation wraps inside its own block: record 1 at step 2 has
                // offset 1, so its last entry shows (3 + 1) % 4, source colour 0.
                ASSERT_EQ(colour(r.bank, r.first + k), 0xC000 + 16 * i + (k + offset) % r.count)
                    << "record " << i << " step " << step;
            }
        }
    }
    // Offset 1 of four colours shows source colours 1, 2, 3, 0.
    run(fn::clear_palette_rotations);
    // Record 3 reads description 0: the record index and the place of the description are
    // independent.
    run(fn::start_palette_rotation, int16_t{3}, rotation(0, 0, 4, 2, 0, strips));
    run(fn::step_palette_rotations);
    EXPECT_EQ(std::vector<uint16_t>({colour(2, 0), colour(2, 1), colour(2, 2), colour(2, 3)}),
              (std::vector<uint16_t>{0xC001, 0xC002, 0xC003, 0xC000}));
}

TEST_F(PaletteAnimations, StartsScaleTheTimeAndCheckTheirIndex) {
    // Tripling makes the scaling visible: time 5 has to be stored as 15.
    scale_.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(c->r4) * 3; });
    run(fn::start_palette_cycle, int16_t{9}, cycle(0, 5, 4, 0x0102, 3, 2, strips));
    const uint32_t rec = 0x801E5A10 + 20 * 9;
    EXPECT_EQ(u8(rec), 1);
    EXPECT_EQ(static_cast<int16_t>(u16(rec + 6)), 15);
    EXPECT_EQ(u16(rec + 8), 4);
    // The record keeps the whole bank value 0x0102, while the slot marking below receives just
    // 0x02.
    EXPECT_EQ(u16(rec + 0x0A), 0x0102);
    EXPECT_EQ(u16(rec + 0x0C), 3);
    EXPECT_EQ(u16(rec + 0x0E), 2);
    EXPECT_EQ(u32(rec + 0x10), strips);
    EXPECT_EQ(mark_.calls().back().arg(0), 0x02u) << "the bank's low byte";
    // Valid indices run from 0 to 9, so these two calls try the nearest value on either side.
    EXPECT_FATAL(run(fn::start_palette_cycle, int16_t{10}, descriptions), 1, "start_palette_cycle");
    EXPECT_FATAL(run(fn::start_palette_rotation, int16_t{-1}, descriptions), 1, "start_palette_rotation");
}

} // namespace
