// Waving grids: two flat meshes built once per scene as regular vertex grids with display lists
// over them, whose heights and shades follow a travelling sine wave every frame. Team images
// are bound to the objects that draw them (team_images.cpp).
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

// Builds two vertex grids in bump memory with display lists that refer to them, and rewrites the
// vertices' heights and shades to make a wave travel over them. The set-up routines load the sine
// table, build a mesh unless its vertex pointer is already set, and store the pointers.
// animate_grid_meshes then advances each mesh's phase and passes it through animate_vertex_grid to
// set_vertex_wave, one vertex at a time. The lists hold vertex addresses, so they need no
// rebuilding when the vertices change. A zero vertex pointer means that the mesh is not built, and
// reset_grid_state restores that state.
constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t wave_period = 2048;

// Columns and rows count vertices, not cells: 6 by 5 gives 20 cells, or 40 triangles. Both must be
// at least 2, because the spacing divides by the count less one.
struct grid_shape {
    int32_t columns, rows, width, depth;
};
constexpr grid_shape grid_a{6, 5, 600, 400};
constexpr grid_shape grid_b{12, 10, 1800, 1200};
// Serves both as the height of the wave and as the phase step per call, so changing it alters the
// speed too. At 80 a period of 2048 passes in about 26 calls, at grid B's 30 in about 68.
constexpr int32_t grid_a_amplitude = 80;
constexpr int32_t grid_b_amplitude = 30;
constexpr uint32_t end_display_bits = 0x3;

void build_vertex_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_vertex_grid);
    const auto [columns, rows, width, depth] = r.args<int32_t, int32_t, int32_t, int32_t>();
    const uint32_t vertices = r.call(fn::alloc_bump_memory, static_cast<uint32_t>(columns * rows) * vertex_bytes);
    uint32_t at = vertices;
    // A grid of one column or one row divides by zero: the console's break, as in the game.
    for (int32_t j = 0; j < rows; j++) {
        for (int32_t i = 0; i < columns; i++) {
            const mem_span<uint8_t> v = r.span<uint8_t>(at, vertex_bytes);
            // Multiplying before dividing spreads the rounding and puts the edges exactly on plus
            // and minus half the width. In grid A, column 1 gives 600 / 5 - 300 = -180 and column
            // 5 gives 300.
            const auto x = r.div(static_cast<int32_t>(static_cast<uint32_t>(i) * static_cast<uint32_t>(width)),
                                 columns - 1) - width / 2;
            const auto y = r.div(static_cast<int32_t>(static_cast<uint32_t>(j) * static_cast<uint32_t>(depth)),
                                 rows - 1) - depth / 2;
            // Here the division truncates before the scaling by 64, so the steps are uneven
            // multiples of 64: column 1 of 6 gives 48 / 5 = 9, hence 576, and the last column
            // 3072.
            const int32_t s = r.div(48 * i, columns - 1) * 64;
            const int32_t t = r.div(32 * j, rows - 1) * 64 - 63;
            store<int16_t>(rdram, at + 0, static_cast<int16_t>(x));
            store<int16_t>(rdram, at + 2, static_cast<int16_t>(y));
            store<int16_t>(rdram, at + 4, 0);
            store<int16_t>(rdram, at + 8, static_cast<int16_t>(s));
            store<int16_t>(rdram, at + 10, static_cast<int16_t>(t));
            // Byte 15 keeps this 255 for good, since the wave rewrites only bytes 12 to 14.
            for (uint32_t c = 12; c < 16; c++) {
                v[c] = 255;
            }
            at += vertex_bytes;
        }
    }
    r.ret(vertices);
}

void build_grid_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_grid_display_list);
    const auto [columns, rows, vertices, setup] = r.args<int32_t, int32_t, uint32_t, uint32_t>();
    // The list needs (rows - 1) * columns + 3 commands of 8 bytes. Grid A uses 216 of its 992
    // bytes and grid B 888 of 2432; new commands per cell must still fit.
    const uint32_t list = r.call(fn::alloc_bump_memory, static_cast<uint32_t>(columns * rows) * vertex_bytes + 512);
    uint32_t at = list;
    const auto put = [&](uint32_t w0, uint32_t w1) {
        const mem_span<uint32_t> c = r.span<uint32_t>(at, 2);
        c[0] = w0;
        c[1] = w1;
        at += 8;
    };
    put(0xDE000000, setup);
    const auto c = static_cast<uint32_t>(columns);
    for (int32_t band = 0; band + 1 < rows; band++) {
        // Each band loads its two vertex rows together, so indices 0 to c - 1 are the upper row
        // and c to 2c - 1 the lower. The lower row is loaded again as the upper row of the next
        // band.
        put(0x01000000 | (2 * c << 12) | (2 * c << 1), vertices + static_cast<uint32_t>(band) * c * vertex_bytes);
        for (uint32_t k = 0; k + 1 < c; k++) {
            // Two triangles per cell share the diagonal from k + 1 to k + c and wind the same way.
            // Indices are stored doubled, one per byte: the first cell of grid A uses 0, 1, 6 and
            // 1, 7, 6, written as 0, 2, 12 and 2, 14, 12.
            put(0x06000000 | (2 * k << 16) | (2 * (k + 1) << 8) | (2 * (k + c) & 0xFF),
                (2 * (k + 1) << 16) | (2 * (k + c + 1) << 8) | (2 * (k + c) & 0xFF));
        }
    }
    put(0xE3001801, 0x000000C0);
    put(0xDF000000, 0);
    r.ret(list);
}

void set_vertex_wave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_vertex_wave);
    const auto [phase, amplitude, vertex] = r.args<int32_t, int32_t, uint32_t>();
    // The phases keep growing; past 2^31 the signed remainder turns negative and would index
    // before the table, so it is brought back into one period.
    int32_t n = phase % static_cast<int32_t>(wave_period);
    if (n < 0) {
        n += wave_period;
    }
    const float v = r.span<float>(ram::sine_table_pointer(rdram), wave_period)[static_cast<uint32_t>(n)];
    const mem_span<uint8_t> bytes = r.span<uint8_t>(vertex, vertex_bytes);
    store<int16_t>(rdram, vertex + 4, static_cast<int16_t>(trunc_w(static_cast<float>(amplitude) * v)));
    // Sine values from -1 to 1 map to 140 to 250, which fits a byte. A value of 0.5 gives 222.5:
    // the vertex stores 222 and the caller gets the untruncated 222.5.
    const float shade = (v + 1.0f) * 55.0f + 140.0f;
    const auto level = static_cast<uint8_t>(trunc_w(shade));
    bytes[12] = level;
    bytes[13] = level;
    bytes[14] = level;
    r.ret(shade);
}

void animate_vertex_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::animate_vertex_grid);
    const auto [columns, rows, phase, amplitude, vertices] = r.args<int32_t, int32_t, uint32_t, int32_t, uint32_t>();
    uint32_t at = vertices;
    for (int32_t j = 0; j < rows; j++) {
        for (int32_t i = 0; i < columns; i++) {
            // The columns span almost one whole period and the rows half of one, so the wave runs
            // diagonally. Vertex 1,1 of grid A is 409 + 256 = 665 ahead of the phase. The unsigned
            // sum may wrap without a jump in the wave, as 2048 divides 2^32.
            const uint32_t p = phase + static_cast<uint32_t>(r.div(2047 * i, columns - 1)) +
                               static_cast<uint32_t>(r.div(1024 * j, rows - 1));
            r.call(fn::set_vertex_wave, p, amplitude, at);
            at += vertex_bytes;
        }
    }
}

void animate_grid_meshes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::animate_grid_meshes);
    if (ram::grid_a_vertices(rdram) != 0) {
        ram::grid_a_phase(rdram) += grid_a_amplitude;
        r.call(fn::animate_vertex_grid, grid_a.columns, grid_a.rows, ram::grid_a_phase(rdram).get(), grid_a_amplitude,
               ram::grid_a_vertices(rdram).get());
    }
    // Either of the two flag bits is enough. With both clear, grid B's phase stands still and its
    // wave later resumes from there.
    if (ram::grid_b_vertices(rdram) != 0 && (ram::end_display_flags(rdram) & end_display_bits) != 0) {
        ram::grid_b_phase(rdram) += grid_b_amplitude;
        r.call(fn::animate_vertex_grid, grid_b.columns, grid_b.rows, ram::grid_b_phase(rdram).get(), grid_b_amplitude,
               ram::grid_b_vertices(rdram).get());
    }
}

uint32_t build_grid(const routine& r, const grid_shape& g) {
    return r.call(fn::build_vertex_grid, g.columns, g.rows, g.width, g.depth);
}

void setup_grid_meshes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_grid_meshes);
    r.call(fn::load_sine_table);
    // The sine table is loaded before this test, so it is loaded on every call, even when the mesh
    // already exists.
    if (ram::grid_a_vertices(rdram) != 0) {
        return;
    }
    const uint32_t vertices = build_grid(r, grid_a);
    ram::grid_a_vertices(rdram) = vertices;
    ram::grid_a_list(rdram) =
        r.call(fn::build_grid_display_list, grid_a.columns, grid_a.rows, vertices, ram::grid_setup_list);
    // Both lists draw the same vertices and differ only in the set-up list they call first, so one
    // animation pass moves both.
    ram::grid_a_second_list(rdram) =
        r.call(fn::build_grid_display_list, grid_a.columns, grid_a.rows, vertices, ram::grid_second_setup_list);
}

void setup_large_grid_mesh(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_large_grid_mesh);
    r.call(fn::load_sine_table);
    if (ram::grid_b_vertices(rdram) != 0) {
        return;
    }
    const uint32_t vertices = build_grid(r, grid_b);
    ram::grid_b_vertices(rdram) = vertices;
    ram::grid_b_list(rdram) = r.call(fn::build_grid_display_list, grid_b.columns, grid_b.rows, vertices, ram::grid_setup_list);
}

void clear_word_groups(const routine& r) {
    const mem_span<uint32_t> words = r.span<uint32_t>(ram::grid_word_groups, 9);
    for (uint32_t i = 0; i < 3; i++) {
        for (uint32_t group = 0; group < 3; group++) {
            words[3 * group + i] = 0;
        }
    }
}

void clear_words_800c0294(uint8_t* rdram, recomp_context* ctx) {
    clear_word_groups(routine(rdram, ctx, fn::clear_words_800c0294));
}

// The second list of grid A is left: it is rewritten whenever grid A is built again.
void reset_grid_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_grid_state);
    // Clearing the vertex pointers stops the animation and lets the set-up routines build again.
    // Nothing is freed here, and the phases keep their values.
    ram::grid_a_vertices(rdram) = 0;
    ram::grid_a_list(rdram) = 0;
    ram::grid_b_vertices(rdram) = 0;
    ram::cloth_file_block(rdram) = 0;
    ram::grid_b_list(rdram) = 0;
    clear_word_groups(r);
}

} // namespace

routine_table waving_grid_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_vertex_grid),    US_ROUTINE(build_grid_display_list), US_ROUTINE(set_vertex_wave),
        US_ROUTINE(animate_vertex_grid),  US_ROUTINE(animate_grid_meshes),     US_ROUTINE(setup_grid_meshes),
        US_ROUTINE(setup_large_grid_mesh), US_ROUTINE(clear_words_800c0294),   US_ROUTINE(reset_grid_state),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
