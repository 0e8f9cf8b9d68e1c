/*
 * Checks the routines that build flat vertex grids and their display lists, wave them each frame
 * from a sine table, and reset their state. WavingGrids prepares the bump heap and the table in
 * emulated memory, and the tests recompute each vertex or command with plain formulas. Set-up must
 * run before animation, because it allocates the vertices and stores the pointers that the
 * per-frame routine and the tests read.
 */
#include <gtest/gtest.h>

#include <cmath>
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

constexpr uint32_t sine_at = 0x80300000;
constexpr uint32_t heap_top = 0x80380000;

class OnlyGrids : public us_test::GameTest {
protected:
    OnlyGrids() {
        // The allocator runs for real here, so the heap words must be set before a grid is built.
        only_live({fn::build_vertex_grid, fn::build_grid_display_list, fn::set_vertex_wave, fn::animate_vertex_grid,
                   fn::animate_grid_meshes, fn::setup_grid_meshes, fn::setup_large_grid_mesh, fn::reset_grid_state,
                   fn::clear_words_800c0294, fn::alloc_bump_memory, fn::advance_bump_top});
    }
};

class WavingGrids : public OnlyGrids {
protected:
    WavingGrids() {
        put_u32(ram::engine_heap_base.addr, ram::bump_heap_base);
        put_u32(ram::engine_heap_size.addr, ram::bump_heap_bytes);
        put_u32(ram::engine_heap_top.addr, heap_top);
        // Leftovers in the heap show which vertex bytes the builder leaves alone.
        fill_rdram(heap_top, 0xAB, 0x4000);
        put_u32(ram::sine_table_pointer.addr, sine_at);
        // 2048 entries make one full turn, so a phase is an index into the table modulo 2048.
        for (uint32_t n = 0; n < 2048; n++) {
            put_f32(sine_at + 4 * n, sine(n));
        }
    }
    static float sine(uint32_t n) { return static_cast<float>(std::sin(2.0 * M_PI * n / 2048.0)); }

    // Mirrors the 16-byte vertex in memory; read_vertex uses the same offsets.
    struct vertex {
        int16_t x, y, z;
        uint16_t flag;
        int16_t s, t;
        uint8_t rgba[4];
    };
    vertex read_vertex(uint32_t a) const {
        return {static_cast<int16_t>(u16(a)),     static_cast<int16_t>(u16(a + 2)), static_cast<int16_t>(u16(a + 4)),
                u16(a + 6),                       static_cast<int16_t>(u16(a + 8)), static_cast<int16_t>(u16(a + 10)),
                {u8(a + 12), u8(a + 13), u8(a + 14), u8(a + 15)}};
    }
    // The wave a phase gives: z and the shade of the three colour bytes.
    static std::pair<int16_t, uint8_t> wave(uint32_t phase, int32_t amplitude) {
        // Both casts cut towards zero. Phase 512 has a sine of 1, so amplitude 80 gives z = 80 and
        // shade 250; phase 0 gives z = 0 and shade 195. Shades stay within 140 to 250.
        const float v = sine(phase % 2048);
        return {static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(amplitude) * v)),
                static_cast<uint8_t>(static_cast<int32_t>((v + 1.0f) * 55.0f + 140.0f))};
    }

    // With the loader stubbed, the table written by the constructor is the one in use, and the
    // stub counts how often a set-up asks for it.
    support::RoutineStub sine_load{fn::load_sine_table};
};

TEST_F(WavingGrids, GridVerticesFollowTheGridFormulas) {
    struct Case {
        int32_t columns, rows, width, depth;
    };
    // The third case has sizes that do not divide evenly: width 101 over 3 columns gives x = -50,
    // 0, 51, and depth 7 over 2 rows gives y = -3 and 4.
    for (const Case c : {Case{6, 5, 600, 400}, Case{12, 10, 1800, 1200}, Case{3, 2, 101, 7}}) {
        const uint32_t grid = run(fn::build_vertex_grid, c.columns, c.rows, c.width, c.depth);
        for (int32_t j = 0; j < c.rows; j++) {
            for (int32_t i = 0; i < c.columns; i++) {
                const vertex v = read_vertex(grid + 16 * static_cast<uint32_t>(j * c.columns + i));
                EXPECT_EQ(v.x, i * c.width / (c.columns - 1) - c.width / 2) << i << "," << j;
                EXPECT_EQ(v.y, j * c.depth / (c.rows - 1) - c.depth / 2) << i << "," << j;
                EXPECT_EQ(v.z, 0);
                EXPECT_EQ(v.flag, 0xABAB) << "the flag keeps what the memory held";
                // The division comes before the factor 64, so the step is rounded in whole units:
                // with 6 columns, column 1 gets 48 / 5 = 9, then 576. Multiplying first would give
                // 614.
                EXPECT_EQ(v.s, 48 * i / (c.columns - 1) * 64);
                EXPECT_EQ(v.t, 32 * j / (c.rows - 1) * 64 - 63);
                EXPECT_EQ(std::vector<uint8_t>(v.rgba, v.rgba + 4), std::vector<uint8_t>(4, 255));
            }
        }
    }
    run(fn::setup_grid_meshes);
    const uint32_t a = u32(ram::grid_a_vertices.addr);
    const vertex first = read_vertex(a);
    // Grid A has 6 columns and 5 rows, so its last vertex is number 29.
    const vertex last = read_vertex(a + 16 * 29);
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.s, first.t}), (std::vector<int>{-300, -200, 0, -63}));
    EXPECT_EQ((std::vector<int>{last.x, last.y, last.s, last.t}), (std::vector<int>{300, 200, 3072, 1985}));
}

TEST_F(WavingGrids, GridListsCallTheirSetUpAndDrawEveryQuadAsTwoTriangles) {
    run(fn::setup_grid_meshes);
    const uint32_t vertices = u32(ram::grid_a_vertices.addr);
    for (const auto& [word, setup] : {std::pair{ram::grid_a_list.addr, ram::grid_setup_list},
                                      std::pair{ram::grid_a_second_list.addr, ram::grid_second_setup_list}}) {
        // 27 commands: the set-up call, four bands of one vertex load and five triangle pairs,
        // then two closing commands. Both lists draw the same vertices and differ only in the
        // set-up they call.
        const uint32_t list = u32(word);
        const auto commands = support::read_display_list(rdram, list, list + 27 * 8);
        std::vector<std::pair<uint32_t, uint32_t>> expected{{0xDE000000, setup}};
        for (uint32_t band = 0; band < 4; band++) {
            // Loads 12 vertices, two rows of six. The address moves on by one row, 6 * 16 = 96
            // bytes, so neighbouring bands share a row.
            expected.emplace_back(0x0100C018, vertices + 96 * band);
            // Quad (k, k+1, k+7, k+6) of a band, indices doubled.
            const uint32_t tris[5][2] = {{0x0600020C, 0x00020E0C},
                                         {0x0602040E, 0x0004100E},
                                         {0x06040610, 0x00061210},
                                         {0x06060812, 0x00081412},
                                         {0x06080A14, 0x000A1614}};
            for (const auto& t : tris) {
                expected.emplace_back(t[0], t[1]);
            }
        }
        expected.emplace_back(0xE3001801, 0xC0);
        expected.emplace_back(0xDF000000, 0);
        ASSERT_EQ(commands.size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(commands[i].w0, expected[i].first) << "command " << i;
            EXPECT_EQ(commands[i].w1, expected[i].second) << "command " << i;
        }
    }
    // One row: the call, the dither command and the end only.
    const uint32_t single = run(fn::build_grid_display_list, 6, 1, vertices, ram::grid_setup_list);
    const auto commands = support::read_display_list(rdram, single, single + 24);
    EXPECT_EQ(commands[1].w0, 0xE3001801u);
    EXPECT_EQ(commands[2].w0, 0xDF000000u);
}

TEST_F(WavingGrids, EachFrameWavesGridAAndGridBOnlyWhileAnEndShowsIt) {
    run(fn::setup_grid_meshes);
    run(fn::setup_large_grid_mesh);
    EXPECT_EQ(sine_load.call_count(), 2u);
    const uint32_t b = u32(ram::grid_b_vertices.addr);
    EXPECT_NE(u32(ram::grid_b_list.addr), 0u);
    const auto check = [&](uint32_t grid, int32_t columns, int32_t rows, uint32_t phase, int32_t amplitude) {
        for (int32_t j = 0; j < rows; j++) {
            for (int32_t i = 0; i < columns; i++) {
                // The wave makes about one turn across the columns and half a turn down the rows.
                // In frame 1 vertex (1, 1) of grid A has phase 80 + 409 + 256 = 745.
                const uint32_t p = phase + static_cast<uint32_t>(2047 * i / (columns - 1) + 1024 * j / (rows - 1));
                const vertex v = read_vertex(grid + 16 * static_cast<uint32_t>(j * columns + i));
                const auto [z, shade] = wave(p, amplitude);
                EXPECT_EQ(v.z, z) << i << "," << j;
                EXPECT_EQ(std::vector<uint8_t>(v.rgba, v.rgba + 4), (std::vector<uint8_t>{shade, shade, shade, 255}));
            }
        }
    };
    // The phase moves on by 80 before it is used, so the first frame already shows 80 and not 0.
    for (uint32_t frame = 1; frame <= 3; frame++) {
        run(fn::animate_grid_meshes);
        check(u32(ram::grid_a_vertices.addr), 6, 5, 80 * frame, 80);
    }
    EXPECT_EQ(read_vertex(b + 16 * 7).z, 0) << "grid B waits for its flag bits";
    EXPECT_EQ(u32(ram::grid_b_phase.addr), 0u);
    // Bits 0 and 1 are tried one at a time, since either is enough to wave grid B; the bits of
    // 0xFC are set in both runs.
    for (const uint32_t bits : {0x1u, 0x2u}) {
        put_u32(ram::end_display_flags.addr, bits | 0xFC);
        run(fn::animate_grid_meshes);
        check(b, 12, 10, u32(ram::grid_b_phase.addr), 30);
    }
    // Two waved frames at 30 each; the three earlier frames added nothing.
    EXPECT_EQ(u32(ram::grid_b_phase.addr), 60u);
}

TEST_F(WavingGrids, APhaseCountsOnlyModuloTheTableEvenPastTwoToThe31) {
    const uint32_t v = 0x80310000;
    const auto z_and_shade = [&](uint32_t phase) {
        run(fn::set_vertex_wave, phase, 100, v);
        return std::pair{static_cast<int16_t>(u16(v + 4)), u8(v + 12)};
    };
    EXPECT_EQ(z_and_shade(2048), z_and_shade(0));
    EXPECT_EQ(z_and_shade(2048 + 300), wave(300, 100));
    // The routine also returns the shade in f0, as a float not yet cut to a byte.
    EXPECT_EQ(ctx.f0.fl, (sine(300) + 1.0f) * 55.0f + 140.0f);
    // Phases past 2^31 go on around the table rather than reading before it.
    for (const uint32_t phase : {0x80000000u, 0x80000010u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        EXPECT_EQ(z_and_shade(phase), wave(phase % 2048, 100)) << std::hex << phase;
    }
    run(fn::setup_grid_meshes);
    // Adding 80 gives 0x80000040, which carries the stored phase past 2^31. The first vertex adds
    // no offset of its own and so uses entry 64.
    put_u32(ram::grid_a_phase.addr, 0x7FFFFFF0);
    run(fn::animate_grid_meshes);
    EXPECT_EQ(u32(ram::grid_a_phase.addr), 0x80000040u);
    EXPECT_EQ(static_cast<int16_t>(u16(u32(ram::grid_a_vertices.addr) + 4)), wave(0x80000040u % 2048, 80).first);
}

TEST_F(WavingGrids, GridsOfOneColumnOrRowBreak) {
    // One column or row makes the divisor columns - 1 or rows - 1 zero, and the console's break on
    // a zero divisor ends the run.
    EXPECT_FATAL(run(fn::build_vertex_grid, 1, 5, 600, 400), 1, "Encountered break at original vram 0x80038A04");
    EXPECT_FATAL(run(fn::build_vertex_grid, 6, 1, 600, 400), 1, "Encountered break at original vram 0x80038A04");
    EXPECT_FATAL(run(fn::animate_vertex_grid, 1, 5, 0, 80, heap_top), 1, "Encountered break at original vram 0x80038DEC");
    EXPECT_FATAL(run(fn::animate_vertex_grid, 6, 1, 0, 80, heap_top), 1, "Encountered break at original vram 0x80038DEC");
    put_u32(ram::engine_heap_top.addr, heap_top);
    // With no columns the inner loop never reaches the division, so the call returns its block,
    // which starts at the heap top just set.
    EXPECT_EQ(run(fn::build_vertex_grid, 0, 5, 600, 400), heap_top);
    EXPECT_EQ(u8(heap_top), 0xAB) << "no columns: nothing written";
}

TEST_F(WavingGrids, TheResetClearsTheGridWordsButGridAsSecondList) {
    for (uint32_t a = ram::grid_word_groups; a < 0x800C02CC; a += 4) {
        // A non-zero fill tells a cleared word from one that was zero all along, and shows which
        // word the reset keeps.
        put_u32(a, 0x11111111);
    }
    put_u32(ram::grid_b_list.addr, 0x22222222);
    run(fn::reset_grid_state);
    for (uint32_t a = ram::grid_word_groups; a < 0x800C02CC; a += 4) {
        EXPECT_EQ(u32(a), a == ram::grid_a_second_list.addr ? 0x11111111u : 0u) << std::hex << a;
    }
    EXPECT_EQ(u32(ram::grid_b_list.addr), 0u);
    // The reset has just cleared this word, so it needs a new value before the smaller clear can
    // be seen to work.
    put_u32(0x800C02A8, 5);
    run(fn::clear_words_800c0294);
    EXPECT_EQ(u32(0x800C02A8), 0u);
}

} // namespace
