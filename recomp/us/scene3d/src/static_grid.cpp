// Static geometry: a stadium file's display lists are relocated, their boxes enlarged and filed
// in a coarse 5 x 8 grid of ground cells, and turned into spheres for the draw records. Each
// frame the camera's view boxes pick cells, and each cell hands its lists over once per pass,
// forced in the middle of the pitch or when it faces the camera.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/draw_record.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "cameras.hpp"
#include "node_chain.hpp"

namespace us::scene3d {
namespace {

// A cell is a flags halfword at offset 0 and the address of its first node at offset 4. A node is
// a draw record address followed by the address of the next node, 0 at the end of the chain.
constexpr uint32_t cell_bytes = 8;
constexpr uint32_t node_bytes = 8;
constexpr uint32_t nodes_end = ram::grid_nodes + node_bytes * ram::grid_node_count;
constexpr uint32_t visited = 0x1;
// Stands in the list offset of the entry that closes a file's table.
constexpr uint32_t end_marker = 0xFFFFFFFF;
// A file's table of lists cannot hold more entries than the node pool can file.
constexpr uint32_t max_entries = ram::grid_node_count;

// Rows are 40 bytes apart, five cells of 8 bytes: column 2 of row 3 lies at 120 + 16 = 136.
// Nothing is checked here; the callers take x and z from ranges clamped to the grid.
uint32_t cell_at(uint32_t x, uint32_t z) { return ram::grid_cells + 40 * z + cell_bytes * x; }

mem_ref<uint16_t> cell_flags(const routine& r, uint32_t cell) { return r.span<uint16_t>(cell, 1)[0]; }
mem_ref<uint32_t> cell_first(const routine& r, uint32_t cell) { return r.span<uint32_t>(cell + 4, 1)[0]; }
mem_ref<uint32_t> node_record(const routine& r, uint32_t node) { return r.span<uint32_t>(node, 2)[0]; }
mem_ref<uint32_t> node_next(const routine& r, uint32_t node) { return r.span<uint32_t>(node, 2)[1]; }

void clear_grid_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_grid_node);
    const uint32_t node = r.arg<uint32_t>();
    node_record(r, node) = 0;
    node_next(r, node) = 0;
}

// `first` must be a real node, so append_to_cell handles the empty cell itself. The added node
// always becomes the end of the chain, and whatever it linked to before is dropped.
void append_node_to_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_node_to_list);
    const auto [first, added] = r.args<uint32_t, uint32_t>();
    uint32_t last = first;
    // A chain cannot be longer than the pool, so the pool's size serves as the limit of the walk.
    walk_node_chain(r, first, ram::grid_node_count, "node list", [&](uint32_t node) { last = node; });
    node_next(r, last) = added;
    node_next(r, added) = 0;
}

void reset_grid_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_grid_nodes);
    r.call(fn::clear_grid_nodes);
}

// Frees all nodes at once by putting the cursor back to the start. The cells are not touched and
// keep pointing into the pool until clear_grid_cells empties them, so the two belong together.
void clear_grid_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_grid_nodes);
    for (uint32_t i = 0; i < ram::grid_node_count; i++) {
        r.call(fn::clear_grid_node, ram::grid_nodes + node_bytes * i);
    }
    ram::grid_node_cursor(rdram) = ram::grid_nodes;
}

// Nodes are handed out in order by moving a cursor, and no single node is ever given back. The
// returned node ends its own chain and is not yet in a cell.
void new_grid_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::new_grid_node);
    const auto [list, base, mode] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t node = ram::grid_node_cursor(rdram);
    // A cursor equal to nodes_end means that the pool is used up. One outside the pool or between
    // two nodes is refused as well, since the writes below would land on other data.
    if (node < ram::grid_nodes || node >= nodes_end || (node - ram::grid_nodes) % node_bytes != 0) {
        r.fatal("no grid node is left for list 0x%08X (the cursor is 0x%08X; the %u nodes end at 0x%08X)\n", list, node,
                ram::grid_node_count, nodes_end);
    }
    ram::grid_node_cursor(rdram) = node + node_bytes;
    node_record(r, node) = r.call(fn::register_draw_record, list, base, mode);
    node_next(r, node) = 0;
    r.ret(node);
}

void walk_grid_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_grid_nodes);
    const uint32_t cursor = ram::grid_node_cursor(rdram);
    // The end is cut to the pool, so a cursor beyond it cannot lead the walk outside. The walk
    // reads the record words and changes nothing.
    const uint32_t end = cursor < nodes_end ? cursor : nodes_end;
    for (uint32_t node = ram::grid_nodes; node < end; node += node_bytes) {
        node_record(r, node);
    }
}

// A node has a single link and can be in one chain only, so a list filed in several cells needs a
// node for each of them.
void append_to_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_to_cell);
    const auto [cell, list, base, mode] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const uint32_t node = r.call(fn::new_grid_node, list, base, mode);
    if (cell_first(r, cell) == 0) {
        cell_first(r, cell) = node;
    } else {
        r.call(fn::append_node_to_list, cell_first(r, cell).get(), node);
    }
}

// Works out cell numbers from world coordinates: x and z are shifted, cut to integers, multiplied
// by the number of columns (5) or rows (8) and scaled, while y is only scaled. The results may lie
// outside the grid; cell_range clamps them.
void world_to_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::world_to_cell);
    const auto [x, y, z, out_x, out_y, out_z] = r.args<int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<double> k = r.span<double>(ram::cell_factors, 5);
    // The multiplications wrap as the console's do.
    const auto times = [](uint32_t n, int32_t v) { return static_cast<double>(static_cast<int32_t>(n * static_cast<uint32_t>(v))); };
    r.span<int32_t>(out_x, 1)[0] = trunc_w(k[1] * times(5, trunc_w(k[0] + static_cast<double>(x))));
    r.span<int32_t>(out_y, 1)[0] = trunc_w(k[2] * static_cast<double>(y));
    r.span<int32_t>(out_z, 1)[0] = trunc_w(k[4] * times(8, trunc_w(k[3] + static_cast<double>(z))));
}

// The cell range of a box: start and count per axis (x, y, z), as six words at `out`.
void cell_range(const routine& r, const int32_t (&box)[6], uint32_t out) {
    // The corners go through game memory because world_to_cell writes its results to addresses:
    // three words for the low corner, then three for the high one.
    const recomp::StackFrame frame(r.ctx(), 24);
    const uint32_t low = frame.addr();
    const uint32_t high = frame.addr(12);
    r.call(fn::world_to_cell, box[0], box[2], box[4], low, low + 4, low + 8);
    r.call(fn::world_to_cell, box[1], box[3], box[5], high, high + 4, high + 8);
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    const mem_span<int32_t> lo_cells = r.span<int32_t>(low, 3);
    const mem_span<int32_t> hi_cells = r.span<int32_t>(high, 3);
    // The grid has a single layer, so y always ends up as start 0 and count 0.
    const int32_t limits[3] = {static_cast<int32_t>(ram::grid_columns) - 1, 0, static_cast<int32_t>(ram::grid_rows) - 1};
    const mem_span<int32_t> range = r.span<int32_t>(out, 6);
    for (uint32_t axis = 0; axis < 3; axis++) {
        // Clamping both ends files a box beyond the grid in the nearest edge cells instead of
        // losing it: cells -2 to -1 become start 0, count 0.
        const int32_t start = clamp(lo_cells[axis], limits[axis]);
        range[2 * axis] = start;
        // The count is the distance to the last cell, not the number of cells: cells 1 to 3 give
        // start 1 and count 2.
        range[2 * axis + 1] = clamp(hi_cells[axis], limits[axis]) - start;
    }
}

void box_to_cell_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::box_to_cell_range);
    const auto [lx, hx, ly, hy, lz, hz, out] = r.args<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>();
    cell_range(r, {lx, hx, ly, hy, lz, hz}, out);
}

// The query side's version of box_to_cell_range. It returns 1 and leaves `out` unwritten when the
// box misses the recorded grid bounds on one axis, so callers must test the result before they
// read the range. A box that just touches a bound counts as inside.
void clip_box_to_cell_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clip_box_to_cell_range);
    const auto [lx, hx, ly, hy, lz, hz, out] = r.args<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>();
    const int32_t box[6] = {lx, hx, ly, hy, lz, hz};
    for (uint32_t axis = 0; axis < 3; axis++) {
        const auto min = load<int32_t>(rdram, ram::grid_min[axis]);
        const auto max = load<int32_t>(rdram, ram::grid_max[axis]);
        if (box[2 * axis + 1] < min || box[2 * axis] > max) {
            r.ret(1);
            return;
        }
    }
    cell_range(r, box, out);
    r.ret(0);
}

void draw_cell_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_cell_list);
    const auto [cell, force] = r.args<uint32_t, uint32_t>();
    // Without force the cell is still walked, because records marked always drawn are queued even
    // from a cell that faces away.
    walk_node_chain(r, cell_first(r, cell), ram::grid_node_count, "node list", [&, force = force](uint32_t node) {
        const uint32_t record = node_record(r, node);
        if (force != 0 || (r.view<draw_record>(record).mode() & draw_record::always_drawn) != 0) {
            r.call(fn::queue_draw_record, record);
        }
    });
}

void clear_grid_cells(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_grid_cells);
    for (uint32_t i = 0; i < ram::grid_columns * ram::grid_rows; i++) {
        const uint32_t cell = ram::grid_cells + cell_bytes * i;
        cell_flags(r, cell) = 0;
        // Dropping the head loses the whole chain, but its nodes are not returned to the pool;
        // clear_grid_nodes does that.
        cell_first(r, cell) = 0;
    }
    ram::current_prepare_entry(rdram) = 0;
}

// The cells of a range: x, z from their starts through start + count.
template <typename Each>
void each_cell(const routine& r, uint32_t range, Each each) {
    const mem_span<int32_t> c = r.span<int32_t>(range, 6);
    // Both loops include their end, so a count of 0 still visits one cell, and start 1 with count
    // 2 visits 1, 2 and 3. A negative count visits none.
    for (int32_t z = c[4]; z <= c[4] + c[5]; z++) {
        for (int32_t x = c[0]; x <= c[0] + c[1]; x++) {
            each(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
        }
    }
}

void insert_display_list_into_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::insert_display_list_into_grid);
    const auto [list, base, mode, lx, hx, ly, hy, lz, hz] =
        r.args<uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
    const recomp::StackFrame frame(ctx, 24);
    r.call(fn::box_to_cell_range, lx, hx, ly, hy, lz, hz, frame.addr());
    // The list is filed in every cell its box covers, so a box over 2 x 3 cells uses up six nodes
    // of the pool.
    each_cell(r, frame.addr(), [&, base = base, list = list, mode = mode](uint32_t x, uint32_t z) { r.call(fn::append_to_cell, cell_at(x, z), list, base, mode); });
}

// Has to run before the boxes of a new pass. Cells still marked from the previous pass would be
// skipped by draw_grid_cells_in_box.
void begin_grid_query(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_grid_query);
    for (uint32_t i = 0; i < ram::grid_columns * ram::grid_rows; i++) {
        cell_flags(r, ram::grid_cells + cell_bytes * i) = 0;
    }
    r.call(fn::begin_draw_record_pass);
}

// The middle column of the four middle rows is always drawn; other cells when they face the
// camera.
bool cell_forced(const routine& r, uint32_t x, uint32_t z) {
    if (z >= 2 && z <= 5 && x == 2) {
        return true;
    }
    // The facing tables are stored row by row like the cells: column 1 of row 3 is entry 16.
    const uint32_t k = ram::grid_columns * z + x;
    const camera_view cam = camera_of(r, camera_index(r, ram::grid_query_camera(r.rdram())));
    // The dot product of the cell's facing direction and the camera's back vector on the ground
    // plane; height plays no part. A larger value means that the two point more nearly the same
    // way, and it must exceed the threshold, not just equal it.
    const float d = r.span<float>(ram::cell_facing_x, 40)[k] * cam.back[0] + r.span<float>(ram::cell_facing_z, 40)[k] * cam.back[2];
    return ram::facing_threshold(r.rdram()) < static_cast<double>(d);
}

void draw_grid_cells_in_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_grid_cells_in_box);
    const auto [lx, hx, ly, hy, lz, hz] = r.args<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
    const recomp::StackFrame frame(ctx, 24);
    if (r.call(fn::clip_box_to_cell_range, lx, hx, ly, hy, lz, hz, frame.addr()) != 0) {
        return;
    }
    each_cell(r, frame.addr(), [&](uint32_t x, uint32_t z) {
        const uint32_t cell = cell_at(x, z);
        // The boxes of one pass may overlap. The mark makes the first box to reach a cell hand
        // over its lists, and later ones pass it by, even if the cell was not forced.
        if (cell_flags(r, cell) & visited) {
            return;
        }
        cell_flags(r, cell) |= visited;
        r.call(fn::draw_cell_list, cell, cell_forced(r, x, z) ? 1u : 0u);
    });
}

void walk_grid_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_grid_lists);
    for (uint32_t i = 0; i < ram::grid_columns * ram::grid_rows; i++) {
        walk_node_chain(r, cell_first(r, ram::grid_cells + cell_bytes * i), ram::grid_node_count, "node list",
                        [](uint32_t) {});
    }
}

// Makes a sphere from the entry's box: the middle of each axis and half the diagonal times a
// factor. A box from 0 to 6, 8 and 24 has its centre at 3, 4, 12 and a half diagonal of sqrt(9 +
// 16 + 144) = 13 before the factor. Odd sums round toward zero.
void set_entry_centre_and_radius(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_entry_centre_and_radius);
    const auto e = r.arg<dl_entry>();
    int32_t centre[3];
    int32_t squares = 0;
    for (uint32_t axis = 0; axis < 3; axis++) {
        const int32_t high = e.high(axis);
        centre[axis] = (e.low(axis) + high) / 2;
        const int32_t d = high - centre[axis];
        squares += d * d;
    }
    const double root = std::sqrt(static_cast<float>(squares));
    e.centre(0) = static_cast<int16_t>(centre[0]);
    e.radius() = static_cast<int16_t>(trunc_w(root * ram::radius_factor(rdram)));
    e.centre(1) = static_cast<int16_t>(centre[1]);
    e.centre(2) = static_cast<int16_t>(centre[2]);
}

// The bits are tested in the order 1, 4, 2, and the first one set decides. Mode 0x105 becomes
// 0x102 with bit 1, 3 with bit 4, stays 0x105 with bit 2 and becomes 0x109 with none of them.
uint32_t adjusted_mode(uint32_t mode, uint32_t bits) {
    if (bits & 0x1) {
        return (mode & ~0xFFu) | 2;
    }
    if (bits & 0x4) {
        return 3;
    }
    return (bits & 0x2) ? mode : mode + 4;
}

// Works through a file's table up to its end marker and changes the entries in place. It should
// run once per loaded table: with no mode bits set, a second run would add 4 to each mode again.
// The node pool and the cells must be reset beforehand, since every entry is added to them.
void prepare_model_display_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_model_display_lists);
    const auto [entries, base] = r.args<uint32_t, uint32_t>();
    // The bounds start inverted, with min above max, which stands for empty.
    int32_t min[3] = {10000, 10000, 10000};
    int32_t max[3] = {-10000, -10000, -10000};
    const double enlargement = ram::box_enlargement(rdram);
    for (uint32_t i = 0;; i++) {
        // A table without an end marker would otherwise be read on into unrelated memory.
        if (i == max_entries) {
            r.fatal("the table at 0x%08X has no end entry in %u entries\n", entries, max_entries);
        }
        const auto e = r.view<dl_entry>(entries + dl_entry::size * i);
        if (e.list_offset() == end_marker) {
            break;
        }
        const uint32_t mode = adjusted_mode(e.mode(), ram::prepare_mode_bits(rdram));
        e.mode() = mode;
        ram::current_prepare_entry(rdram) = e.addr();
        // The low 23 bits of the word are the offset from the file's base; an offset word of
        // 0x06001200 leads to base + 0x1200. The end marker is compared above with the whole word,
        // before this mask.
        const uint32_t list = base + (e.list_offset() & 0x7FFFFF);
        r.call(fn::relocate_display_list, list, base, 5u, 0u);
        int32_t box[6];
        for (uint32_t axis = 0; axis < 3; axis++) {
            const double lo = e.low(axis);
            const double hi = e.high(axis);
            const double c = trunc_w((lo + hi) * 0.5);
            // The box grows around its centre: 100 to 200 with a factor of 1.5 would become 75 to
            // 225. The larger box is used for the grid and its bounds, while the entry keeps its
            // own.
            box[2 * axis] = trunc_w((lo - c) * enlargement + c);
            box[2 * axis + 1] = trunc_w((hi - c) * enlargement + c);
            if (ram::record_grid_bounds(rdram) != 0) {
                // The first low value sets both ends, so the range is no longer empty, and the
                // high value then widens it: 75 to 225 gives min 75, max 75, then max 225.
                if (box[2 * axis] < min[axis]) {
                    min[axis] = box[2 * axis];
                    if (max[axis] < min[axis]) {
                        max[axis] = box[2 * axis];
                    }
                }
                const bool was_empty = max[axis] < min[axis];
                if (box[2 * axis + 1] > max[axis]) {
                    max[axis] = box[2 * axis + 1];
                    if (was_empty) {
                        min[axis] = box[2 * axis + 1];
                    }
                }
            }
        }
        r.call(fn::insert_display_list_into_grid, list, base, mode, box[0], box[1], box[2], box[3], box[4], box[5]);
        // Reads the entry's own low and high values, so the sphere does not include the
        // enlargement above.
        r.call(fn::set_entry_centre_and_radius, e.addr());
    }
    if (ram::record_grid_bounds(rdram) != 0) {
        for (uint32_t axis = 0; axis < 3; axis++) {
            // The bounds are scaled from the world origin: -1000 and 1500 become -1200 and 1800.
            // They replace those of an earlier table, and clip_box_to_cell_range tests view boxes
            // against them.
            store<int32_t>(rdram, ram::grid_min[axis], trunc_w(static_cast<float>(min[axis]) * 1.2f));
            store<int32_t>(rdram, ram::grid_max[axis], trunc_w(static_cast<float>(max[axis]) * 1.2f));
        }
    }
}

// Must be on before prepare_model_display_lists runs for the table that is to set the bounds.
// While it is off, the bounds stored earlier stay in force.
void enable_grid_bounds_recording(uint8_t* rdram, recomp_context*) { ram::record_grid_bounds(rdram) = 1; }
void disable_grid_bounds_recording(uint8_t* rdram, recomp_context*) { ram::record_grid_bounds(rdram) = 0; }

void set_prepare_mode_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_prepare_mode_bits);
    // Bits add up over several calls and affect tables prepared afterwards; entries already
    // prepared keep the mode written into them.
    ram::prepare_mode_bits(rdram) |= r.arg<uint32_t>();
}

void clear_prepare_mode_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_prepare_mode_bits);
    ram::prepare_mode_bits(rdram) &= ~r.arg<uint32_t>();
}

} // namespace

routine_table static_grid_routines() {
    // The array is static, so it outlives the call that returns it.
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_grid_node),
        US_ROUTINE(append_node_to_list),
        US_ROUTINE(reset_grid_nodes),
        US_ROUTINE(clear_grid_nodes),
        US_ROUTINE(new_grid_node),
        US_ROUTINE(walk_grid_nodes),
        US_ROUTINE(append_to_cell),
        US_ROUTINE(world_to_cell),
        US_ROUTINE(box_to_cell_range),
        US_ROUTINE(clip_box_to_cell_range),
        US_ROUTINE(draw_cell_list),
        US_ROUTINE(clear_grid_cells),
        US_ROUTINE(insert_display_list_into_grid),
        US_ROUTINE(begin_grid_query),
        US_ROUTINE(draw_grid_cells_in_box),
        US_ROUTINE(walk_grid_lists),
        US_ROUTINE(set_entry_centre_and_radius),
        US_ROUTINE(prepare_model_display_lists),
        US_ROUTINE(enable_grid_bounds_recording),
        US_ROUTINE(disable_grid_bounds_recording),
        US_ROUTINE(set_prepare_mode_bits),
        US_ROUTINE(clear_prepare_mode_bits),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
