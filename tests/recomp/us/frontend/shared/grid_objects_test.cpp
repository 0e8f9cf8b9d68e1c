// Grid objects zooming in, the special teams' name textures against a model of both layouts, the
// screen set-up by mode category and the screen objects placed from a record.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Base of the memory from which the fixture's stub hands out grid objects, 152 bytes each.
constexpr uint32_t objects = 0x80360000;
constexpr uint32_t object_bytes = 152;

// Fixture that replaces object creation with a bump allocator and silences the clearing and mesh
// set-up calls. Tests then read what the routines wrote into the objects.
class GridObjects : public SharedTest {
protected:
    GridObjects() {
        create_.does([this](uint8_t* rdram, recomp_context* c) {
            // Objects come out back to back in call order, so the object made by call i is at
            // objects + 152 * i.
            const uint32_t o = objects + object_bytes * created++;
            // All three scale words start at 0.01, a value the routines do not write, so a kept
            // scale can be told from a rewritten one.
            recomp::store_f32(rdram, o + 0x0C, 0.01f);
            recomp::store_f32(rdram, o + 0x10, 0.01f);
            recomp::store_f32(rdram, o + 0x14, 0.01f);
            // The first argument is kept at +0x54, where a test can check that the objects were
            // created with 0, 1, 2 and so on.
            recomp::store_u32(rdram, o + 0x54, static_cast<uint32_t>(c->r4));
            c->r2 = o;
        });
    }
    float f(uint32_t a) { return us::load<float>(rdram, a); }
    // Setting this back to 0 makes the next creation reuse the first object, whose address the
    // later checks expect.
    uint32_t created = 0;
    support::RoutineStub create_{fn::create_grid_scene_object};
    support::RoutineStub clear_{fn::clear_words_800c0294};
    support::RoutineStub meshes_{fn::setup_grid_meshes};
};

TEST_F(GridObjects, ObjectsGrowForSevenFramesThenTheZoomIsOver) {
    put_f64(sh::ram::grid_zoom_step.addr, 0.00061);
    // A stale count is left here on purpose; creation has to reset it to 0 or the zoom would end
    // early.
    put_u8(sh::ram::grid_zoom_counter.addr, 5);
    // A count of 0 creates no object but still resets the counter, clears, sets up the meshes and
    // returns the pointer array's address.
    EXPECT_EQ(run(sh::fn::create_team_grid_objects, 0u, 1u), sh::ram::grid_objects.addr);
    EXPECT_EQ(u8(sh::ram::grid_zoom_counter.addr), 0);
    EXPECT_EQ(meshes_.call_count(), 1u);
    EXPECT_EQ(clear_.call_count(), 1u);
    run(sh::fn::create_team_grid_objects, 14u, 1u);
    for (uint32_t i = 0; i < 14; i++) {
        EXPECT_EQ(u32(sh::ram::grid_objects.addr + 4 * i), objects + object_bytes * i);
        EXPECT_EQ(u32(objects + object_bytes * i + 0x54), i);
        EXPECT_EQ(f(objects + object_bytes * i + 0x14), 0.0f);
    }
    // The step is stored as a double and narrowed to float before the multiplication, so the
    // expected sizes must be built the same way.
    const float step = static_cast<float>(0.00061);
    for (int call = 1; call <= 8; call++) {
        const uint32_t done = run(sh::fn::grow_team_grid_objects, 14u);
        // Calls 1 to 7 set the size to call * step and return 0. Call 8 returns 1 and leaves it at
        // 7 * step, about 0.00427.
        const int shown = call < 8 ? call : 7;
        EXPECT_EQ(done, call == 8 ? 1u : 0u) << call;
        for (uint32_t i = 0; i < 14; i++) {
            EXPECT_EQ(f(objects + object_bytes * i + 0x0C), static_cast<float>(shown) * step) << call;
            EXPECT_EQ(f(objects + object_bytes * i + 0x10), static_cast<float>(shown) * step) << call;
        }
    }
    // Any other mode starts them at 0.0042 with z kept.
    created = 0;
    run(sh::fn::create_team_grid_objects, 2u, 0u);
    EXPECT_EQ(f(objects + 0x0C), 0.0042f);
    EXPECT_EQ(f(objects + 0x14), 0.01f);
}

TEST_F(GridObjects, NameTexturesFromTwoPatternsInEitherLayout) {
    support::RoutineStub load(fn::load_rom_file);
    // The load is expected to receive this word without its 0x40000000 bit, as 0x123.
    put_u32(0x801BE488, 0x40000123);
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t pattern = 0x80370000 + 0x400 * k;
        // Pattern table entries are 12 bytes apart and start with the pattern's address.
        put_u32(sh::ram::name_patterns + 12 * k, pattern);
        for (uint32_t i = 0; i < 0x400; i++) {
            // The k * 64 term makes the four patterns differ at every index, so taking the wrong
            // pattern cannot pass.
            put_u8(pattern + i, static_cast<uint8_t>(k * 64 + i * 7));
        }
    }
    // Byte 0 selects the layout, bytes 1 and 2 the two patterns, and byte 7 turns the texture on.
    // Any nonzero value does, as the 9 shows; the last record has 0, so its texture must stay
    // untouched.
    const uint8_t records[3][8] = {{1, 0, 1, 0, 0, 0, 0, 1}, {2, 2, 3, 0, 0, 0, 0, 9}, {1, 1, 2, 0, 0, 0, 0, 0}};
    for (uint32_t i = 0; i < 3; i++) {
        for (uint32_t b = 0; b < 8; b++) {
            put_u8(sh::ram::special_team_records + 26 * i + b, records[i][b]);
        }
        // The fill value is what the model expects for a texture that is not built.
        fill_rdram(sh::ram::special_name_textures + 512 * i, 0xEE, 512);
    }
    put_u8(ram::overlay_dma_busy.addr, 0);
    run(sh::fn::build_special_team_name_textures);
    ASSERT_EQ(load.call_count(), 1u);
    EXPECT_EQ(load.calls()[0].arg(0), 0x123u);
    EXPECT_EQ(load.calls()[0].arg(1), sh::ram::name_pattern_buffer);
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    for (uint32_t i = 0; i < 3; i++) {
        const uint8_t* rec = records[i];
        const uint32_t a = 0x80370000 + 0x400 * rec[1], b = 0x80370000 + 0x400 * rec[2];
        for (uint32_t row = 0; row < 16; row++) {
            for (uint32_t x = 0; x < 32; x++) {
                uint8_t want = 0xEE;
                if (rec[7] != 0 && rec[0] == 1) {
                    // Layout 1 puts the first 12 columns of the 16-wide pattern on the left and
                    // the 24-wide one from column 12 on, so x = 31 reads its column 19.
                    want = x >= 12 ? u8(b + 24 * row + (x - 12)) : u8(a + 16 * row + x);
                } else if (rec[7] != 0) {
                    // The other layout swaps them: 20 columns of the wide pattern, then the narrow
                    // one from x = 20, so x = 31 reads its column 11.
                    want = x >= 20 ? u8(a + 16 * row + (x - 20)) : u8(b + 24 * row + x);
                }
                ASSERT_EQ(u8(sh::ram::special_name_textures + 512 * i + 32 * row + x), want)
                    << i << " " << row << " " << x;
            }
        }
    }
}

TEST_F(GridObjects, ScreenLayersByModeCategory) {
    support::RoutineStub category(fn::get_mode_category);
    struct Case {
        uint32_t category;
        us::routine_id background, bands;
    };
    // Category 9 stands for any value other than 0 and 1 and takes the plain pair.
    const Case cases[] = {{1, sh::fn::setup_screen_layer_0_group5_b, sh::fn::setup_screen_layers_3_4_colour6},
                          {0, sh::fn::setup_screen_layer_0_group5, sh::fn::setup_screen_layers_3_4_colour7},
                          {9, sh::fn::setup_screen_layer_0, sh::fn::setup_screen_layers_3_4}};
    for (const Case& c : cases) {
        category.returns(c.category);
        support::CallLog log;
        // All six set-up routines are logged, not just the expected two, so an extra or wrong one
        // shows up; the background has to come before the bands.
        for (const us::routine_id& r : {sh::fn::setup_screen_layer_0_group5_b, sh::fn::setup_screen_layers_3_4_colour6,
                                        sh::fn::setup_screen_layer_0_group5, sh::fn::setup_screen_layers_3_4_colour7,
                                        sh::fn::setup_screen_layer_0, sh::fn::setup_screen_layers_3_4}) {
            log.add(r, r.name);
        }
        run(sh::fn::setup_screen_layers_by_category);
        EXPECT_EQ(log.log(), (std::vector<std::string>{c.background.name, c.bands.name}));
    }
}

TEST_F(GridObjects, ScreenObjectsFromARecordAndTheTasksGridObject) {
    support::RoutineStub screen(fn::create_screen_object);
    screen.returns(objects);
    support::RoutineStub model(fn::attach_object_model);
    support::RoutineStub plane(fn::screen_to_plane_xy);
    const uint32_t record = 0x80338000;
    // The record's position is in the halfwords at +0x20 and +0x24. The call adds its offsets to
    // it: 100 + 10 = 110 and 50 - 5 = 45.
    put_u16(record + 0x20, 100);
    put_u16(record + 0x24, 50);
    run(sh::fn::create_record_screen_object, record, 4u, static_cast<uint32_t>(-3), 10u, static_cast<uint32_t>(-5), 1u);
    const auto [m, x, y] = screen.calls()[0].args<int8_t, int16_t, int16_t>();
    EXPECT_EQ(m, -3);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 45);
    // Entries in this array are 8 bytes with the object pointer in the second word, so index 4 is
    // at +36.
    EXPECT_EQ(u32(sh::ram::screen_objects + 8 * 4 + 4), objects);
    EXPECT_EQ(f(objects + 0x0C), 0.008f);
    EXPECT_EQ(f(objects + 0x14), 0.008f);
    // Rebinding looks up the object that the creation above stored at index 4, so the two calls
    // must run in this order.
    run(sh::fn::rebind_record_screen_object, record, 4u, 7u, 1u, 2u, 1u);
    EXPECT_EQ(model.calls()[0].arg(0), objects);
    EXPECT_EQ(model.calls()[0].arg(1) & 0xFF, 7u);
    EXPECT_EQ(static_cast<int16_t>(plane.calls()[0].arg(1)), 101);
    EXPECT_EQ(static_cast<int16_t>(plane.calls()[0].arg(2)), 52);

    support::RoutineStub entry(fn::add_object_entry_800a789c);
    support::RoutineStub scale(fn::set_object_scale);
    const uint32_t holder = 0x80339000, screen_record = 0x8033A000;
    // The task routine reaches the screen record through the pointer at holder + 4 and stores the
    // new object at +0x60 of it.
    put_u32(holder + 4, screen_record);
    created = 0;
    EXPECT_EQ(run(sh::fn::setup_task_grid_object, 0u, holder), 0u);
    EXPECT_EQ(u32(screen_record + 0x60), objects);
    EXPECT_EQ(u16(objects + 0x94), 255);
    // The scale arrives in an integer register, so the float is compared by its bits.
    EXPECT_EQ(scale.calls()[0].arg(1), std::bit_cast<uint32_t>(0.0042f));
    EXPECT_EQ(scale.calls()[0].arg(3), 0u);
    support::RoutineStub bind(fn::bind_object_data54);
    run(sh::fn::bind_team_to_grid_object, objects, 102u);
    run(sh::fn::bind_team_to_grid_object, objects, 103u);
    // Team 102 is bound twice and team 103 once, which makes 3.
    EXPECT_EQ(bind.call_count(), 3u) << "teams below 103 are bound twice";
}

} // namespace
