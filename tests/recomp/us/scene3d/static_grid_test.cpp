/*
 * Tests a grid of 5 columns by 8 rows that files display lists by their boxes and later hands the
 * cells of a queried box to the draw queue. prepare_model_display_lists adjusts a table built in
 * RAM and inserts its lists; an insertion makes one draw record and chains a node for it into the
 * cells its box covers. A query starts with begin_grid_query and then visits cells through
 * draw_grid_cells_in_box. The fixtures build on each other: Grid resets the pools and sets the
 * scale, and Queries fills the cells and stubs the queue.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t table = 0x80300000; // dl_entry i at + 20 i
constexpr uint32_t base = 0x80400000;

// A cell takes 8 bytes and a row has 5 of them, hence 40 bytes from one z to the next: cell (2, 3)
// lies at 120 + 16 = 136.
uint32_t cell(uint32_t x, uint32_t z) { return ram::grid_cells + 40 * z + 8 * x; }

class OnlyGrid : public us_test::GameTest {
protected:
    OnlyGrid() {
        only_live({fn::clear_grid_node, fn::append_node_to_list, fn::reset_grid_nodes, fn::clear_grid_nodes,
                   fn::new_grid_node, fn::walk_grid_nodes, fn::append_to_cell, fn::world_to_cell,
                   fn::box_to_cell_range, fn::clip_box_to_cell_range, fn::draw_cell_list, fn::clear_grid_cells,
                   fn::insert_display_list_into_grid, fn::begin_grid_query, fn::draw_grid_cells_in_box,
                   fn::walk_grid_lists, fn::set_entry_centre_and_radius, fn::prepare_model_display_lists,
                   fn::enable_grid_bounds_recording, fn::disable_grid_bounds_recording, fn::set_prepare_mode_bits,
                   fn::clear_prepare_mode_bits, fn::register_draw_record, fn::find_draw_record,
                   fn::reset_draw_record_pool});
    }
};

class Grid : public OnlyGrid {
protected:
    Grid() {
        // Nodes, cells and draw records are emptied together, since cells lead to nodes and nodes
        // to records; a chain left over would point into a pool that starts again.
        run(fn::reset_grid_nodes);
        run(fn::clear_grid_cells);
        run(fn::reset_draw_record_pool);
        // Cells of 100 world units from the origin: cell x = x / 100, cell z = z / 100.
        const double factors[5] = {0.0, 0.002, 1.0, 0.0, 0.00125};
        for (uint32_t i = 0; i < 5; i++) {
            // 0.002 times 5 columns and 0.00125 times 8 rows both come to 0.01 cells per unit, so
            // x 250 falls in column 2 and z 799 in row 7.
            put_f64(ram::cell_factors + 8 * i, factors[i]);
        }
        put_f64(ram::box_enlargement.addr, 1.5);
        put_f64(ram::radius_factor.addr, 1.5);
        for (uint32_t a = 0; a < 3; a++) {
            put_u32(ram::grid_min[a], static_cast<uint32_t>(-100000));
            put_u32(ram::grid_max[a], 100000);
        }
    }
    // Entry i: list offset, mode and box.
    void entry(uint32_t i, uint32_t offset, uint32_t mode, std::array<int16_t, 6> box) {
        const uint32_t e = table + 20 * i;
        put_u32(e, offset);
        put_u32(e + 4, mode);
        for (uint32_t k = 0; k < 6; k++) {
            put_u16(e + 8 + 2 * k, static_cast<uint16_t>(box[k]));
        }
    }
    // A first word of all ones ends the table; the rest of that entry is left as it was.
    void end_table(uint32_t i) { put_u32(table + 20 * i, 0xFFFFFFFF); }
    // Gives a cell's records in chain order. The cell has its first node at +4, the same place
    // where a node has its successor, so one step serves both; 0 ends the chain.
    std::vector<uint32_t> records_in(uint32_t c) const {
        std::vector<uint32_t> out;
        for (uint32_t n = u32(c + 4); n != 0; n = u32(n + 4)) {
            out.push_back(u32(n));
        }
        return out;
    }
    support::RoutineStub relocate{fn::relocate_display_list};
};

TEST_F(Grid, ModeWordsAreAdjustedByThePreparationBits) {
    support::RoutineStub insert(fn::insert_display_list_into_grid);
    struct Case {
        uint32_t bits, mode, adjusted;
    };
    // Bit 0x1 turns the low byte into 0x02 and wins over 0x4, which alone or with 0x2 gives plain
    // 3; 0x2 alone leaves the word as it is.
    for (const Case& c : {Case{0, 5, 9}, Case{0x1, 0x1234, 0x1202}, Case{0x5, 0x1234, 0x1202}, Case{0x4, 0x1234, 3},
                          Case{0x6, 0x77, 3}, Case{0x2, 0x1234, 0x1234}}) {
        // Starting from all ones makes the clear matter: a bit it left behind could select another
        // adjustment.
        put_u32(ram::prepare_mode_bits.addr, 0xFFFFFFFF);
        run(fn::clear_prepare_mode_bits, 0xFFFFFFFFu);
        run(fn::set_prepare_mode_bits, c.bits);
        // Bits 23 to 31 of the offset are all set, so a mask of 23 bits must bring it down to
        // 0x012340.
        entry(0, 0xFF812340, c.mode, {10, 20, 0, 0, 0, 0});
        end_table(1);
        run(fn::prepare_model_display_lists, table, base);
        EXPECT_EQ(u32(table + 4), c.adjusted) << c.bits << " " << c.mode;
        EXPECT_EQ(insert.calls().back().arg(2), c.adjusted);
    }
    // The list offset keeps 23 bits; the relocation resolves segment 5 against the file.
    const support::RecordedCall& moved = relocate.calls().back();
    EXPECT_EQ(moved.arg(0), base + 0x012340);
    EXPECT_EQ(moved.arg(1), base);
    EXPECT_EQ(moved.arg(2), 5u);
    EXPECT_EQ(moved.arg(3), 0u);
    EXPECT_EQ(insert.calls().back().arg(0), base + 0x012340);
}

TEST_F(Grid, BoxesAreEnlargedAndBecomeSpheres) {
    // The high z comes at sp+32, past what a stub records.
    std::vector<int32_t> high_z;
    support::RoutineStub insert(fn::insert_display_list_into_grid, [&](uint8_t* mem, recomp_context* c) {
        // Four arguments travel in registers and the fifth starts at sp+16, so the ninth is at
        // sp+32. It has to be read during the call, while the caller's frame still holds it.
        high_z.push_back(static_cast<int32_t>(recomp::load_u32(mem, static_cast<uint32_t>(c->r29) + 32)));
    });
    run(fn::enable_grid_bounds_recording);
    entry(0, 0x100, 0, {10, 20, 0, 0, 0, 0});
    entry(1, 0x200, 0, {-41, -21, 100, 140, -7, 9});
    end_table(2);
    run(fn::prepare_model_display_lists, table, base);
    // Centre 15, half width 5 x 1.5: 7.5 and 22.5 truncated.
    const uint32_t first[5] = {7, 22, 0, 0, 0};
    // Centres -31 (toward zero), 120, 1.
    const int32_t second[5] = {-46, -16, 90, 150, -11};
    for (uint32_t k = 0; k < 5; k++) {
        EXPECT_EQ(insert.calls()[0].arg(3 + k), first[k]) << k;
        EXPECT_EQ(static_cast<int32_t>(insert.calls()[1].arg(3 + k)), second[k]) << k;
    }
    EXPECT_EQ(high_z, (std::vector<int32_t>{0, 13}));
    // Sphere: centre 15, radius (int)(5 x 1.5); the high y and z stay.
    EXPECT_EQ(static_cast<int16_t>(u16(table + 0x08)), 15);
    EXPECT_EQ(static_cast<int16_t>(u16(table + 0x0A)), 7);
    // Second: centres -31, 120, 1; half sizes 10, 20, 8: sqrt(564) x 1.5 = 35.6.
    const int16_t sphere[6] = {-31, 35, 120, 140, 1, 9};
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(static_cast<int16_t>(u16(table + 20 + 8 + 2 * k)), sphere[k]) << k;
    }
    // The extent of the enlarged boxes times 1.2.
    const int32_t minimum[3] = {-55, 0, -13};
    const int32_t maximum[3] = {26, 180, 15};
    for (uint32_t a = 0; a < 3; a++) {
        EXPECT_EQ(static_cast<int32_t>(u32(ram::grid_min[a])), minimum[a]) << a;
        EXPECT_EQ(static_cast<int32_t>(u32(ram::grid_max[a])), maximum[a]) << a;
    }
    // An empty table leaves an empty grid that every query misses.
    end_table(0);
    run(fn::prepare_model_display_lists, table, base);
    for (uint32_t a = 0; a < 3; a++) {
        EXPECT_EQ(static_cast<int32_t>(u32(ram::grid_min[a])), 12000);
        EXPECT_EQ(static_cast<int32_t>(u32(ram::grid_max[a])), -12000);
    }
    EXPECT_EQ(run(fn::clip_box_to_cell_range, 0, 10, 0, 10, 0, 10, 0x80320000), 1u);
    // Without recording the extent is left alone.
    run(fn::disable_grid_bounds_recording);
    put_u32(ram::grid_min[0], 5);
    // The table is still empty, so a recording run would have put 12000 over the 5.
    run(fn::prepare_model_display_lists, table, base);
    EXPECT_EQ(u32(ram::grid_min[0]), 5u);
}

TEST_F(Grid, ListsAreFiledInEveryClampedCellOfTheirBox) {
    put_u32(ram::current_prepare_entry.addr, table);
    run(fn::insert_display_list_into_grid, 0x80401000, base, 4, -50, 1000, -3000, 3000, 250, 9999);
    run(fn::insert_display_list_into_grid, 0x80402000, base, 4, 110, 250, 0, 0, 250, 340);
    const uint32_t first = ram::draw_records;
    const uint32_t second = first + 28;
    for (uint32_t z = 0; z < 8; z++) {
        for (uint32_t x = 0; x < 5; x++) {
            // The first box clamps to columns 0 to 4 and rows 2 to 7, the second takes columns 1
            // and 2 of rows 2 and 3. Where they meet, the chain keeps the order of insertion.
            std::vector<uint32_t> expected;
            if (z >= 2) {
                expected.push_back(first);
            }
            if (z >= 2 && z <= 3 && x >= 1 && x <= 2) {
                expected.push_back(second);
            }
            EXPECT_EQ(records_in(cell(x, z)), expected) << "cell " << x << ", " << z;
        }
    }
    // 5 columns by 6 rows take 30 nodes and 2 by 2 take 4, at 8 bytes each; the cells themselves
    // take none from the pool.
    EXPECT_EQ(u32(ram::grid_node_cursor.addr), ram::grid_nodes + 8 * (30 + 4));
    // The box's corners convert by the factors; y always lands in row 0.
    run(fn::box_to_cell_range, -50, 1000, -3000, 3000, 250, 9999, 0x80320000);
    // A pair holds the low cell and the distance to the high one: z 250 to 9999 clamps to rows 2
    // to 7, which gives 2 and 5.
    const int32_t range[6] = {0, 4, 0, 0, 2, 5};
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(static_cast<int32_t>(u32(0x80320000 + 4 * k)), range[k]) << k;
    }
    run(fn::world_to_cell, 250, -7, 799, 0x80320000, 0x80320004, 0x80320008);
    EXPECT_EQ(u32(0x80320000), 2u);
    EXPECT_EQ(static_cast<int32_t>(u32(0x80320004)), -7);
    EXPECT_EQ(u32(0x80320008), 7u);
}

TEST_F(Grid, NodesRunOutWithAMessage) {
    support::RoutineStub record(fn::register_draw_record);
    // The cursor stands at the last of 1500 nodes, so the first call still succeeds and the second
    // finds none.
    put_u32(ram::grid_node_cursor.addr, ram::grid_nodes + 8 * 1499);
    EXPECT_EQ(run(fn::new_grid_node, 0x80401000, base, 4), ram::grid_nodes + 8 * 1499);
    EXPECT_FATAL(run(fn::new_grid_node, 0x80401000, base, 4), 1, "new_grid_node (0x80026B58): no grid node is left for list 0x80401000");
    EXPECT_EQ(u32(ram::sort_work_table), 0u) << "nothing past the nodes";
}

class Queries : public Grid {
protected:
    Queries() {
        put_u32(ram::current_prepare_entry.addr, table);
        // One list in every cell; cell (x, z)'s record is the 5z + x-th. Records of odd cells
        // are always drawn.
        for (uint32_t z = 0; z < 8; z++) {
            for (uint32_t x = 0; x < 5; x++) {
                const uint32_t k = 5 * z + x;
                // With one append per cell the k-th call takes the k-th record, which record_of
                // counts on.
                run(fn::append_to_cell, cell(x, z), 0x80401000 + 8 * k, base, (k % 2) ? 0x40000004u : 4u);
                // Cells face +x when x > 2, -x otherwise.
                put_f32(ram::cell_facing_x + 4 * k, x > 2 ? 1.0f : -1.0f);
                put_f32(ram::cell_facing_z + 4 * k, 0.0f);
            }
        }
        put_f64(ram::facing_threshold.addr, 0.5);
        put_u32(ram::grid_query_camera.addr, 1);
        // Cells facing +x score 1.0 x 0.8 = 0.8 against the threshold 0.5, the others -0.8; the z
        // part drops out because the cells' facing z is 0.
        put_f32(ram::cameras.back[0] + 4, 0.8f);
        put_f32(ram::cameras.back[2] + 4, 0.6f);
    }
    static uint32_t record_of(uint32_t x, uint32_t z) { return ram::draw_records + 28 * (5 * z + x); }
    support::RoutineStub pass{fn::begin_draw_record_pass};
    support::RoutineStub queue{fn::queue_draw_record};
    // A multiset ignores the order of the calls but still shows a record that was queued twice.
    std::multiset<uint32_t> queued() const {
        std::multiset<uint32_t> out;
        for (const support::RecordedCall& c : queue.calls()) {
            out.insert(c.arg(0));
        }
        return out;
    }
};

TEST_F(Queries, EachCellIsHandedOverOncePerPass) {
    run(fn::begin_grid_query);
    EXPECT_EQ(pass.call_count(), 1u);
    run(fn::draw_grid_cells_in_box, 0, 499, 0, 0, 0, 299);
    run(fn::draw_grid_cells_in_box, 150, 499, -10, 10, 150, 399);
    std::multiset<uint32_t> expected;
    // The first box covers rows 0-2, the second columns 1-4 of rows 1-3.
    for (uint32_t z = 0; z <= 3; z++) {
        for (uint32_t x = (z == 3 ? 1 : 0); x <= 4; x++) {
            const bool facing = x > 2;
            // These cells are drawn although they face away. Cell (2, 2) has the even record 12,
            // so no other rule would bring it in.
            const bool middle = x == 2 && z >= 2 && z <= 5;
            const bool always = (5 * z + x) % 2 == 1;
            if (facing || middle || always) {
                expected.insert(record_of(x, z));
            }
        }
    }
    EXPECT_EQ(queued(), expected);
    // A new pass visits the cells again.
    run(fn::begin_grid_query);
    run(fn::draw_grid_cells_in_box, 300, 350, 0, 0, 0, 0);
    EXPECT_EQ(queue.calls().back().arg(0), record_of(3, 0));
    // A box outside the grid's extent draws nothing.
    const size_t before = queue.call_count();
    // The query's z starts at 101, one past this new maximum.
    put_u32(ram::grid_max[2], 100);
    run(fn::begin_grid_query);
    run(fn::draw_grid_cells_in_box, 0, 499, 0, 0, 101, 799);
    EXPECT_EQ(queue.call_count(), before);
}

TEST_F(Queries, TheFacingTestUsesTheQueryCamerasBackVector) {
    struct Case {
        uint32_t camera;
        float back_x;
        bool forced;
    };
    // The score must exceed the threshold: exactly 0.5 draws nothing, 0.50001 does. Camera 0 has
    // its own back vector, so reading camera 1 for it would fail the last case.
    for (const Case& c : {Case{1, 0.8f, true}, Case{1, 0.5f, false}, Case{1, 0.50001f, true}, Case{0, 0.9f, true},
                          Case{0, -0.9f, false}}) {
        put_u32(ram::grid_query_camera.addr, c.camera);
        put_f32(ram::cameras.back[0] + 4 * c.camera, c.back_x);
        const size_t before = queue.call_count();
        // Without a new pass the cell would count as visited once a case had reached it, and later
        // cases would queue nothing.
        run(fn::begin_grid_query);
        run(fn::draw_grid_cells_in_box, 400, 499, 0, 0, 0, 99); // cell (4, 0), record not always drawn
        EXPECT_EQ(queue.call_count() - before, c.forced ? 1u : 0u) << c.camera << " " << c.back_x;
    }
    run(fn::walk_grid_lists);
    run(fn::walk_grid_nodes);
}

} // namespace
