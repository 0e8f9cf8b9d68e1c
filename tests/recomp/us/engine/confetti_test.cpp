/*
 * Checks the confetti effect from start to stop by running its routines and reading the piece
 * records in emulated memory. The start routine fills 529 records, each draw advances them one
 * frame and emits display list words, and the effect ends itself once no piece is left to show.
 * Both matrix routines are stubbed, so the tests see the arguments handed to them and no matrices
 * are computed.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/os.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t random_state = ram::sdk_random_state;

class Confetti : public GameTest {
protected:
    Confetti() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        // The spins come from this generator, so a known state lets a test work out the same
        // values.
        put_u32(random_state, 7);
    }

    // Records are 36 bytes in a grid of 23 by 23, row after row: piece (11, 11) is number 264, at
    // offset 9504.
    uint32_t piece(uint32_t row, uint32_t column) const { return ram::confetti_pieces + 36 * (23 * row + column); }
    float f32(uint32_t a) const { return recomp::load_f32(rdram, a); }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

    // One frame; the list words emitted.
    std::vector<uint32_t> draw() {
        // Resetting the head each frame keeps only that frame's words. If the routine emits
        // nothing, the head stays put and the result is empty.
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_confetti);
        std::vector<uint32_t> words;
        for (uint32_t a = list_at; a < u32(ram::dl_head.addr); a += 4) {
            words.push_back(u32(a));
        }
        return words;
    }

    support::RoutineStub build{fn::euler_matrix_sdk};
    support::RoutineStub fixed{fn::float_matrix_to_fixed};
};

TEST_F(Confetti, CentreAndCornerPiecesAreSetUpFromTheirDistance) {
    run(fn::start_confetti);
    struct Case {
        uint32_t row, column;
        float x, y;
        int16_t clock, depth_speed;
    };
    // The clock is minus twice the distance from the origin, cut to a whole number: (-160, -120)
    // lies 200 away and gives -400, (-7, -6) lies 9.2 away and gives -18. Places are whole-number
    // steps of 320 / 23 and 240 / 23: index 11 gives 153 - 160 = -7 and 114 - 120 = -6.
    const Case cases[] = {{11, 11, -7.0f, -6.0f, -18, 273}, {0, 0, -160.0f, -120.0f, -400, 0},
                          {22, 22, 146.0f, 109.0f, -364, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        const uint32_t p = piece(c.row, c.column);
        EXPECT_EQ(f32(p), c.x);
        EXPECT_EQ(f32(p + 4), c.y);
        EXPECT_EQ(f32(p + 8), -900.0f);
        EXPECT_EQ(s16(p + 0x18), 255);
        EXPECT_EQ(s16(p + 0x1A), c.clock);
        EXPECT_EQ(s16(p + 0x1C), c.depth_speed);
    }
    // Three draws per piece: spin x, spin y, spin z.
    uint32_t x = 7;
    int16_t spins[3];
    for (int16_t& s : spins) {
        // The product wraps at 32 bits. From 7 the first step is 30 * 31 >> 2 = 232, and 232 % 30
        // - 15 gives a spin of 7; the range is -15 to 14.
        x = ((4 * x + 2) * (4 * x + 3)) >> 2;
        s = static_cast<int16_t>(static_cast<int32_t>(x % 30) - 15);
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        EXPECT_EQ(s16(piece(0, 0) + 0x1E + 2 * axis), spins[axis]);
    }
    EXPECT_EQ(u32(ram::confetti_active.addr), 1u);
    EXPECT_EQ(u32(ram::confetti_buffer.addr), 0u);
}

TEST_F(Confetti, PiecesBurstMoveAndFade) {
    run(fn::start_confetti);
    const uint32_t centre = piece(11, 11);
    const uint32_t corner = piece(0, 0);
    const int16_t spin_x = s16(centre + 0x1E);
    // Frame 1: the centre piece's burst step is its clock's remainder, 2.
    draw();
    // The clock gains 20 a frame: -18 + 20 = 2. That remainder scales the first step, taking 2 off
    // both depth and fade and setting the angles to 21, 30 and 15 times 2.
    EXPECT_EQ(s16(centre + 0x1A), 2);
    EXPECT_EQ(f32(centre + 8), -902.0f);
    EXPECT_EQ(s16(centre + 0x18), 253);
    EXPECT_EQ(f32(centre + 0x0C), 42.0f);
    EXPECT_EQ(f32(centre + 0x10), 60.0f);
    EXPECT_EQ(f32(centre + 0x14), 30.0f);
    draw();
    EXPECT_EQ(f32(centre + 8), -902.0f - 273.0f);
    // From the second frame on, a piece loses 10 of its fade each frame and moves by its own depth
    // speed and spins.
    EXPECT_EQ(s16(centre + 0x18), 243);
    EXPECT_EQ(f32(centre + 0x0C), 42.0f + spin_x);
    // The corner waits 20 frames, moves by 0 and then only spins and fades.
    for (int i = 2; i < 20; i++) {
        // Two frames have been drawn already, so i counts the frames so far; the twentieth brings
        // the clock to exactly 0.
        EXPECT_EQ(s16(corner + 0x1A), -400 + 20 * i);
        draw();
    }
    EXPECT_EQ(s16(corner + 0x1A), 0);
    EXPECT_EQ(s16(corner + 0x18), 255);
    draw();
    EXPECT_EQ(f32(corner + 8), -900.0f);
    EXPECT_EQ(s16(corner + 0x18), 245);
}

TEST_F(Confetti, DrawsEachLivePieceIntoAlternatingBuffers) {
    run(fn::start_confetti);
    for (uint32_t i = 1; i < 529; i++) {
        // A fade of 0 takes a piece out of the drawing, which leaves piece 0 alone. Its clock is
        // still far below zero, so its angle and place hold over both frames.
        put_u16(ram::confetti_pieces + 36 * i + 0x18, 0);
    }
    put_u16(ram::confetti_pieces + 0x18, 0x1FF);
    put_f32(ram::confetti_pieces + 0x0C, 1.5f);
    // The first frame fills buffer 0 at low resolution, the second buffer 1 at high resolution.
    for (const uint8_t high : {0, 1}) {
        put_u8(us::game_state_addr + 0x12, high);
        // The buffers lie 0x8440 bytes apart, which is 64 bytes for each of the 529 pieces.
        const uint32_t buffer = high ? 0x80244080 : 0x8023BC40;
        const std::vector<uint32_t> words = draw();
        const uint32_t setup = high ? ram::confetti_setup_list_high : ram::confetti_setup_list;
        EXPECT_EQ(words, (std::vector<uint32_t>{0xDE000000, setup, 0xFB000000, 0xFFFFFFFF, 0xDA380003, buffer,
                                                0xDE000000, ram::confetti_piece_list}));
        const auto [to, rx, ry, rz, tx, ty, tz] =
            build.calls().back().args<uint32_t, float, float, float, float, float, float>();
        EXPECT_EQ(to, ram::confetti_scratch_matrix);
        EXPECT_EQ(rx, 1.5f);
        EXPECT_EQ(ry, 0.0f);
        EXPECT_EQ(rz, 0.0f);
        EXPECT_EQ(tx, -160.0f);
        EXPECT_EQ(ty, -120.0f);
        EXPECT_EQ(tz, -900.0f);
        EXPECT_EQ((fixed.calls().back().args<uint32_t, uint32_t>()),
                  std::make_tuple(ram::confetti_scratch_matrix, buffer));
    }
    // The last fade ends the effect on the next frame, which draws only the set-up call.
    put_u16(ram::confetti_pieces + 0x18, 0);
    EXPECT_EQ(draw().size(), 2u);
    EXPECT_EQ(u32(ram::confetti_active.addr), 0u);
    EXPECT_TRUE(draw().empty());
    run(fn::start_confetti);
    run(fn::stop_confetti);
    EXPECT_TRUE(draw().empty());
}

} // namespace
