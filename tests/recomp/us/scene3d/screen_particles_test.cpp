/*
 * Checks how the on-screen particles start, move and draw, by running the game's routines on
 * emulated memory and comparing records and display lists with values worked out here. The random
 * stub queues the numbers it hands to the game and the reference model takes them out in the same
 * order, so a game routine has to run before its reference step. An empty queue afterwards shows
 * that both sides used equally many numbers. The drawing tests set the pause word, which keeps
 * positions still while the low and high resolution lists are built from the same records.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80200000;
constexpr int32_t width = 320;
constexpr int32_t height = 240;

using particle = std::array<int16_t, 6>; // x, y, x velocity, y velocity, sway, sway step
using commands = std::vector<std::pair<uint32_t, uint32_t>>;

// The console random routine hands out a recorded sequence; the reference model below draws
// from the same sequence in the order the effect's rules give.
class ScreenParticles : public us_test::GameTest {
protected:
    // Sets a 320 by 240 screen and an empty list. A test that draws more than once has to put the
    // head back itself.
    ScreenParticles() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u16(us::game_state_addr + 0x14, width);
        put_u16(us::game_state_addr + 0x16, height);
        put_u32(ram::dl_head.addr, list_at);
    }
    // The mask leaves 30 bits, so the value stays non-negative when the stub casts it to a signed
    // register.
    uint32_t next_random() {
        const uint32_t v = static_cast<uint32_t>(engine()) & 0x3FFFFFFF;
        drawn.push_back(v);
        return v;
    }
    // Takes the oldest recorded number, so the calls must follow the order of the game's own
    // draws. The queue must not be empty, since front() on an empty deque is undefined. A recorded
    // 1000 with n = 320 gives 40.
    int32_t reference_random(int32_t n) {
        const uint32_t v = drawn.front();
        drawn.pop_front();
        return static_cast<int32_t>(v % static_cast<uint32_t>(n));
    }
    // A record is six halfwords, 12 bytes. The cast restores the sign, so a stored 0xFFFF reads as
    // -1.
    particle read(uint32_t i) const {
        particle p{};
        for (uint32_t f = 0; f < 6; f++) {
            p[f] = static_cast<int16_t>(u16(ram::particle_table + 12 * i + 2 * f));
        }
        return p;
    }
    void write(uint32_t i, const particle& p) {
        for (uint32_t f = 0; f < 6; f++) {
            put_u16(ram::particle_table + 12 * i + 2 * f, static_cast<uint16_t>(p[f]));
        }
    }
    // Reads from list_at up to the current head, so without a head reset before a draw the result
    // would also hold the commands of earlier draws.
    commands listing() const {
        commands out;
        for (const auto& c : support::read_display_list(rdram, list_at, u32(ram::dl_head.addr))) {
            out.emplace_back(c.w0, c.w1);
        }
        return out;
    }

    // Cuts to 16 bits first, then shifts by one screen size at most. The far edge itself counts as
    // inside: with size 10240, 10240 stays, 10241 becomes 1 and -1 becomes 10239.
    static int32_t wrap(int32_t v, int32_t size) {
        const auto s = static_cast<int16_t>(v);
        return s < 0 ? s + size : s > size ? s - size : s;
    }
    void reference_step(std::vector<particle>& ps, int32_t kind, int32_t count) {
        for (int32_t i = 0; i < count; i++) {
            particle& p = ps[static_cast<size_t>(i)];
            // The far layer is the first half of the live records, rounded down: 0 to 23 of 49, 0
            // to 14 of 30.
            const bool far = i < count / 2;
            if (kind == 1) {
                // The shift rounds towards minus infinity: -31 becomes -16, where a division by 2
                // would give -15.
                const int32_t vx = far ? p[2] >> 1 : p[2];
                const int32_t vy = far ? p[3] >> 1 : p[3];
                const int32_t s = p[4] + p[5];
                // At the limit the step turns round and the sway keeps its value for that frame:
                // sway 17 with step 1 would reach 18, so it stays 17 and the step becomes -1.
                if (s < -17 || s > 17) {
                    p[5] = static_cast<int16_t>(-p[5]);
                } else {
                    p[4] = static_cast<int16_t>(s);
                }
                // A square that keeps its sign, divided by 8 with the same downward rounding: sway
                // 17 gives 289 >> 3 = 36, but -17 gives -289 >> 3 = -37.
                const int32_t d = static_cast<int16_t>(p[4] < 0 ? -p[4] * p[4] : p[4] * p[4]) >> 3;
                // The sway offset is added after the wrap, so a stored position may lie a little
                // outside the screen until the next step wraps it. Adding it before the wrap would
                // give other records at the edges.
                p[0] = static_cast<int16_t>(wrap(p[0] + vx, width * 32) + d);
                p[1] = static_cast<int16_t>(wrap(p[1] + vy, height * 32) + d);
            } else {
                // The far layer loses 255 on both axes, so with a zero x velocity its streaks also
                // drift left while the near ones fall straight.
                const int32_t slow = far ? 255 : 0;
                const int32_t x = wrap(p[0] - slow + p[2], width * 32);
                const auto y = static_cast<int16_t>(p[1] - slow + p[3]);
                // A streak past the bottom takes one new random x and starts above the top,
                // keeping its overshoot: y = 7700 becomes 7700 - 7680 - 1024 = -1004. The x worked
                // out above is dropped in that case.
                if (y > height * 32) {
                    p[0] = static_cast<int16_t>(reference_random(320) * 32);
                    p[1] = static_cast<int16_t>(y - height * 32 - 1024);
                } else {
                    p[0] = static_cast<int16_t>(x);
                    p[1] = y;
                }
            }
        }
    }

    std::mt19937 engine{162};
    std::deque<uint32_t> drawn;
    // The stub's callback uses engine and drawn through this, so it is declared after them: they
    // are then built before it and destroyed after it.
    support::RoutineStub random{fn::sdk_random, [this](uint8_t*, recomp_context* c) {
                                    c->r2 = static_cast<int32_t>(next_random());
                                }};
};

TEST_F(ScreenParticles, BothKindsMoveLikeTheReferenceForTwoHundredFrames) {
    for (const int32_t kind : {1, 2}) {
        drawn.clear();
        run(fn::set_particle_density, 1.0f);
        // Full density makes 49 records live, yet the start routine fills 50, which is why the
        // loop below checks 50.
        ASSERT_EQ(static_cast<int32_t>(u32(ram::particle_count.addr)), 49);
        run(fn::init_screen_particles, kind);
        EXPECT_EQ(static_cast<int32_t>(u32(ram::particle_kind.addr)), kind);
        std::vector<particle> ps(50);
        for (uint32_t i = 0; i < 50; i++) {
            particle& p = ps[i];
            p = read(i);
            if (kind == 1) {
                // A braced list is evaluated from left to right, so the queue is read as x, y, x
                // velocity, y velocity, sway. The ranges are -32 to 31 for the x velocity, 96 to
                // 159 for the y velocity and 0 to 16 for the sway.
                p = {static_cast<int16_t>(reference_random(320) * 32), static_cast<int16_t>(reference_random(240) * 32),
                     static_cast<int16_t>(reference_random(64) - 32), static_cast<int16_t>(reference_random(64) + 96),
                     static_cast<int16_t>(reference_random(17)), static_cast<int16_t>(i % 2 != 0 ? -1 : 1)};
            } else {
                // The assignments stand in draw order: x, y, then the y velocity. Sway and its
                // step keep the values just read, so the comparison says nothing about them for
                // this kind.
                p[0] = static_cast<int16_t>(reference_random(320) * 32);
                p[2] = 0;
                p[1] = static_cast<int16_t>(reference_random(240) * 32);
                p[3] = static_cast<int16_t>(reference_random(32) + 1024);
            }
            EXPECT_EQ(read(i), p) << "start of " << i;
        }
        ASSERT_TRUE(drawn.empty());
        for (int frame = 0; frame < 200; frame++) {
            // The density changes the live count and so the far layer over the run.
            const int32_t count = frame < 100 ? 49 : 30;
            // When the count falls to 30, records from 30 up must stand still, and records 15 to
            // 23 change from the far to the near layer.
            put_u32(ram::particle_count.addr, static_cast<uint32_t>(count));
            put_u32(ram::dl_head.addr, list_at);
            run(fn::draw_screen_particles);
            reference_step(ps, kind, count);
            for (uint32_t i = 0; i < 50; i++) {
                ASSERT_EQ(read(i), ps[i]) << "kind " << kind << " frame " << frame << " particle " << i;
            }
            // A leftover number would mean the game drew more often than the model, and would
            // shift the draws of later frames.
            ASSERT_TRUE(drawn.empty());
        }
    }
}

TEST_F(ScreenParticles, SquaresAreClippedToTheScreenInBothResolutions) {
    put_u32(ram::particle_kind.addr, 1);
    put_u32(ram::particle_pause_word.addr, 1);
    // x, y in 1/32 pixel: inside, partly off each edge, just outside each edge.
    const std::vector<std::pair<int16_t, int16_t>> places = {
        {3200, 1600}, {-32, 100}, {100, -64}, {10208, 7648}, {-96, 0}, {0, -160}, {10272, 0}, {0, 7712}, {-33, -33}};
    put_u32(ram::particle_count.addr, static_cast<uint32_t>(places.size()));
    for (uint32_t i = 0; i < places.size(); i++) {
        // The velocities are non-zero so that a missed pause would show: far record 0 would move
        // from 3200 to 3203.
        write(i, {places[i].first, places[i].second, 7, 7, 0, 1});
    }
    for (const bool high : {false, true}) {
        put_u8(us::game_state_addr + 0x12, high ? 1 : 0);
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_screen_particles);
        commands expected = {{0xDE000000, ram::drift_particle_setup}};
        const int32_t scale = high ? 8 : 4;
        const uint32_t mask = high ? 0xFF8 : 0xFFC;
        for (uint32_t i = 0; i < places.size(); i++) {
            const bool far = i < places.size() / 2;
            const int32_t size = far ? 2 : 4;
            // Squares are placed in whole pixels, rounded down before the size is added: -33 >> 5
            // is -2, so the near square there covers -2 to 2.
            int32_t x0 = places[i].first >> 5;
            int32_t y0 = places[i].second >> 5;
            int32_t x1 = x0 + size;
            int32_t y1 = y0 + size;
            // Tested before the clamping, and touching an edge still counts as inside. The far
            // square at y = -64 spans -2 to 0 and is drawn with no height, while the near one at y
            // = -160 ends at -1 and is left out.
            if (x0 > width || y0 > height || x1 < 0 || y1 < 0) {
                continue;
            }
            // Pixels cut off at the left or top move the texture start by as many texels, so the
            // visible part keeps its image. One pixel off the left gives s = 1, written as 32.
            const int32_t s = std::max(-x0, 0);
            const int32_t t = std::max(-y0, 0);
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, width);
            y1 = std::min(y1, height);
            const auto c = [&](int32_t v) { return static_cast<uint32_t>(v * scale) & mask; };
            // The first word holds the lower right corner and the second the upper left, with bit
            // 24 set for the near layer.
            expected.push_back({0xE4000000 | c(x1) << 12 | c(y1), (far ? 0u : 1u) << 24 | c(x0) << 12 | c(y0)});
            expected.push_back({0xE1000000, static_cast<uint32_t>(s * 32) << 16 | static_cast<uint32_t>(t * 32)});
            // High resolution doubles the rectangle, so the texture step is halved to cover the
            // same texels.
            expected.push_back({0xF1000000, high ? 0x02000200u : 0x04000400u});
        }
        EXPECT_EQ(listing(), expected) << "high " << high;
        EXPECT_EQ(expected.size(), 1 + 3 * 6u) << "three particles lie outside";
    }
    EXPECT_EQ(read(0)[0], 3200) << "paused: drawn, not moved";
}

TEST_F(ScreenParticles, StreaksAreClippedInSubPixelsInBothResolutions) {
    put_u32(ram::particle_kind.addr, 2);
    put_u32(ram::particle_pause_word.addr, 1);
    const std::vector<std::pair<int16_t, int16_t>> places = {
        {3200, 1600}, {-10, 100}, {100, -1000}, {10240, 7680}, {-16, 0}, {0, -1264}, {10241, 0}, {0, 7681}, {10230, 7000}};
    put_u32(ram::particle_count.addr, static_cast<uint32_t>(places.size()));
    for (uint32_t i = 0; i < places.size(); i++) {
        write(i, {places[i].first, places[i].second, 0, 1024, 0, 0});
    }
    for (const bool high : {false, true}) {
        put_u8(us::game_state_addr + 0x12, high ? 1 : 0);
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_screen_particles);
        commands expected = {{0xDE000000, ram::fall_particle_setup}};
        // Streaks stay in 1/32 pixel until this shift, so they move in finer steps than the
        // squares. At high resolution the open streak at (3200, 1600) runs from 800 to 804 and
        // from 400 to 716 in quarter pixels.
        const int32_t shift = high ? 2 : 3;
        const auto c = [&](int32_t v) { return static_cast<uint32_t>(v >> shift) & 0xFFF; };
        for (const auto& [x, y] : places) {
            int32_t x0 = x, y0 = y, x1 = x + 16, y1 = y + 1264;
            if (x0 > width * 32 || y0 > height * 32 || x1 < 0 || y1 < 0) {
                continue;
            }
            // The cut-off part is already in 1/32 units, so it needs no factor: x = -10 gives s =
            // 10.
            const uint32_t s = x0 < 0 ? static_cast<uint32_t>(-x0) : 0;
            const uint32_t t = y0 < 0 ? static_cast<uint32_t>(-y0) : 0;
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, width * 32);
            y1 = std::min(y1, height * 32);
            expected.push_back({0xE4000000 | c(x1) << 12 | c(y1), c(x0) << 12 | c(y0)});
            expected.push_back({0xE1000000, s << 16 | t});
            expected.push_back({0xF1000000, high ? 0x02000199u : 0x04000333u});
        }
        EXPECT_EQ(listing(), expected) << "high " << high;
        // Two of the nine places are left out, 10241 and 7681, one unit past an edge. Those
        // exactly on an edge still give a rectangle with no width or height.
        EXPECT_EQ(expected.size(), 1 + 3 * 7u);
    }
    // A streak in the open is half a game pixel wide and 39.5 tall.
    EXPECT_EQ(listing()[1], (std::pair<uint32_t, uint32_t>{0xE4000000 | (804 << 12) | 716, (800 << 12) | 400}));
}

TEST_F(ScreenParticles, DensityCountAndSwitches) {
    struct Case {
        float density, written_back;
        int32_t count;
    };
    // The density is clamped to 0 to 1, then multiplied by 49 and cut down: 0.5 gives 24.5 and so
    // 24, 0.9999 gives 48.995 and so 48.
    for (const Case c : {Case{1.5f, 1.0f, 49}, Case{-0.2f, 0.0f, 0}, Case{0.5f, 0.5f, 24}, Case{0.9999f, 0.9999f, 48}}) {
        run(fn::set_particle_density, c.density);
        EXPECT_EQ(static_cast<int32_t>(u32(ram::particle_count.addr)), c.count) << c.density;
        // The clamped density is also left in the argument register, so it is compared there.
        EXPECT_EQ(ctx.f12.fl, c.written_back);
    }
    // No particles: the set-up list alone.
    put_u32(ram::particle_count.addr, 0);
    for (const int32_t kind : {1, 2}) {
        put_u32(ram::particle_kind.addr, static_cast<uint32_t>(kind));
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_screen_particles);
        EXPECT_EQ(listing(),
                  (commands{{0xDE000000, kind == 1 ? ram::drift_particle_setup : ram::fall_particle_setup}}));
    }
    for (const uint32_t kind : {0u, 3u}) {
        put_u32(ram::particle_kind.addr, kind);
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_screen_particles);
        EXPECT_EQ(listing(), commands{});
        run(fn::init_screen_particles, kind);
        EXPECT_EQ(u32(ram::particle_kind.addr), kind) << "other kinds set nothing up";
    }
    // Setting the density, drawing with no particles and the unknown kinds must not use up random
    // numbers.
    EXPECT_EQ(random.call_count(), 0u);
    EXPECT_EQ(run(fn::pause_screen_particles), 1u);
    EXPECT_EQ(u32(ram::particle_pause_word.addr), 1u);
    // The extra bits show that resuming clears bit 0 and leaves the others: 7 becomes 6.
    put_u32(ram::particle_pause_word.addr, 0x7);
    run(fn::resume_screen_particles);
    EXPECT_EQ(u32(ram::particle_pause_word.addr), 0x6u);
    run(fn::clear_effect_enable_words);
    EXPECT_EQ(u32(ram::particle_pause_word.addr), 0u);
    EXPECT_EQ(u32(ram::particle_kind.addr), 0u);
    // A count past the 50 records is broken game state.
    put_u32(ram::particle_kind.addr, 1);
    // The clear above zeroed the kind and pause words, so a kind is set again and the step is not
    // paused. The count has to be refused before a 51st record is touched.
    put_u32(ram::particle_count.addr, 51);
    EXPECT_FATAL(run(fn::draw_screen_particles), 1, "step_drift_particles (0x80037330): particle count 51 passes the 50 records");
}

} // namespace
