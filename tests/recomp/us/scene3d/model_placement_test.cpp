/*
 * Tests how models are placed and how listed objects are shown and drawn. In ModelPlacement the
 * instantiate stub returns root, whose word 0x80 leads to state, and the tests read the flags at
 * 0x10 and the frame step at 0x0C from there. ListedObjects moves the camera around one object and
 * runs its hook, then checks the routines that combine images cell by cell and nibble by nibble.
 */
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t root = 0x80340000;
constexpr uint32_t state = 0x80341000;
constexpr uint32_t object = 0x80350000;

class ModelPlacement : public us_test::GameTest {
protected:
    ModelPlacement() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(root + 0x80, state);
    }
    support::RoutineStub load{fn::load_model};
    // Return values go in r2, and the cast sign-extends the address, as MIPS registers hold 32-bit
    // pointers.
    support::RoutineStub instantiate{fn::instantiate_model, [](uint8_t*, recomp_context* c) {
                                         c->r2 = static_cast<int32_t>(root);
                                     }};
    support::RoutineStub ambient{fn::set_ambient_colour};
    support::RoutineStub operation{fn::apply_animation_command};
};

TEST_F(ModelPlacement, FlagsAndFrameStepFollowTheModelId) {
    struct Case {
        us::routine_id routine;
        uint32_t id;
        uint8_t high;
        uint16_t flags;
        // Steps are raw float bits: 0x3F000000 is 0.5, 0x3F800000 is 1, 0x3EAAAAAB is 1/3 and
        // 0x3E2AAAAB is 1/6.
        uint32_t step;
        bool ambient;
    };
    // Flags start as 0xFFFF: the placement clears 0x02, 0x04 and 0x08 (and keeps what it may).
    const Case cases[] = {
        {fn::place_model_with_resolution_step, 9, 0, 0xFFF1, 0x3F000000, true},
        {fn::place_model_with_resolution_step, 13, 1, 0xFFF1, 0x3F800000, false},
        {fn::place_model_with_resolution_step, 36, 0, 0xFFF1, 0x3F000000, true},
        {fn::place_model_step_by_id, 33, 0, 0xFFF1, 0x3EAAAAAB, false},
        {fn::place_model_step_by_id, 13, 0, 0xFFF1, 0x3EAAAAAB, true},
        {fn::place_model_step_by_id, 35, 0, 0xFFF1, 0x3E2AAAAB, true},
        {fn::place_model_step_by_id, 9, 0, 0xFFF1, 0x3E2AAAAB, false},
    };
    for (const Case& c : cases) {
        put_u16(state + 0x10, 0xFFFF);
        put_u8(us::game_state_addr + 0x12, c.high);
        // The stub keeps counting across cases, so only the difference belongs to this run.
        const size_t calls = ambient.call_count();
        run(c.routine, c.id);
        EXPECT_EQ(u16(state + 0x10), c.flags) << c.routine << " " << c.id;
        EXPECT_EQ(u32(state + 0x0C), c.step) << c.routine << " " << c.id;
        EXPECT_EQ(ambient.call_count() - calls, c.ambient ? 1u : 0u) << c.routine << " " << c.id;
        EXPECT_EQ(load.calls().back().arg(0), c.id);
        EXPECT_EQ(instantiate.calls().back().arg(0), c.id);
        // Starting from 0xFFFF shows only which bits are cleared; starting from 0 shows which are
        // set: 0x110 for place_model_step_by_id, 0x30 for the other routine.
        put_u16(state + 0x10, 0);
        run(c.routine, c.id);
        EXPECT_EQ(u16(state + 0x10), c.routine.addr.vram == fn::place_model_step_by_id.addr.vram ? 0x110 : 0x30);
    }
    EXPECT_EQ(ambient.calls().back().arg(0), 200u);
    EXPECT_EQ(run(fn::place_model_third_step, 5), root);
    // A total of two also proves that no placement in the loop above issued an animation command.
    // The first call is command 12, the second command 4 with 1/3 as its sixth argument.
    ASSERT_EQ(operation.call_count(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{operation.calls()[0].arg(0), operation.calls()[0].arg(1), operation.calls()[0].arg(5)}),
              (std::vector<uint32_t>{root, 12, 0}));
    EXPECT_EQ((std::vector<uint32_t>{operation.calls()[1].arg(1), operation.calls()[1].arg(4), operation.calls()[1].arg(5)}),
              (std::vector<uint32_t>{4, 0, 0x3EAAAAAB}));
}

class ListedObjects : public us_test::GameTest {
protected:
    void camera(const float eye[3], const float back[3]) {
        for (uint32_t i = 0; i < 3; i++) {
            put_f32(ram::cameras.eye[i], eye[i]);
            put_f32(ram::cameras.back[i], back[i]);
        }
    }
};

TEST_F(ListedObjects, AlphaAndVisibilityFollowDistanceAndViewingAngle) {
    struct Case {
        float eye[3], back[3];
        // The expected values fit a straight rise from 0 at distance 400 to 255 at 700, cut to a
        // whole number: 550 gives 255 * 150 / 300 = 127.5, hence 127, and 500 gives 85. A flat
        // viewing angle takes more off, as in 255 - 212.5 = 42.5, hence 42.
        uint16_t alpha;
        bool visible;
    };
    // The object at (0, 0, -1000) looks along -z.
    const Case cases[] = {
        {{0, 0, -450}, {0, 0, 0.7f}, 127, true},      // c = -0.7, d = 550
        {{0, 0, -200}, {0, 0, 0.7f}, 255, true},      // c = -0.7, d = 800
        {{0, 0, -650}, {0, 0, 0.7f}, 0, false},       // d = 350: below 400
        {{0, 0, 0}, {1, 0, 0}, 0, false},             // c = 0, d = 1000
        {{0, 0, -500}, {0, 0, 1.0f}, 85, true},       // c = -1, d = 500
        {{0, 0, -500}, {0, 0, -0.5f}, 0, false},      // c = 0.5: past the threshold
        {{0, 0, -1700}, {0, 0, 0.1f}, 42, true},      // c = -0.1: 255 - 212.5, at d = 700
    };
    // With the threshold at 0, c must be negative for the object to show; the case with c = 0 is
    // already hidden.
    put_f32(ram::listed_object_threshold.addr, 0.0f);
    support::RoutineStub image(fn::get_image, [](uint8_t*, recomp_context* c) { c->r2 = 0x80500000; });
    support::RoutineStub create(fn::create_scene_object, [](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(object);
    });
    // The first two arguments are passed as floats and the rest as raw float words, because the
    // MIPS calling convention puts only the first two in float registers: 0xC47A0000 is -1000.
    run(fn::spawn_listed_object_at, 0.0f, 0.0f, 0xC47A0000u, 0x3F800000u, 0x40000000u, 0x40400000u);
    EXPECT_EQ(u32(object + 0x7C), fn::listed_object_hook.addr.vram);
    EXPECT_EQ(u32(object + 0x5C), 0x80500000u);
    EXPECT_EQ(image.calls().back().arg(0), 1162u);
    EXPECT_EQ((std::vector<uint32_t>{u32(object + 8), u32(object + 0xC), u32(object + 0x10), u32(object + 0x14)}),
              (std::vector<uint32_t>{0xC47A0000, 0x3F800000, 0x40000000, 0x40400000}));
    for (const Case& c : cases) {
        camera(c.eye, c.back);
        run(fn::listed_object_hook, object);
        EXPECT_EQ(u16(object + 0x94), c.alpha) << c.eye[2] << " " << c.back[2];
        EXPECT_EQ((u32(object + 0x28) & 0x4000) != 0, c.visible) << c.eye[2] << " " << c.back[2];
    }
    put_u32(ram::scene_change_flags.addr, 0x2);
    // 77 is a marker: the hook must show the object without working out a new alpha.
    put_u16(object + 0x94, 77);
    run(fn::listed_object_hook, object);
    EXPECT_NE(u32(object + 0x28) & 0x4000, 0u) << "two cameras: shown";
    EXPECT_EQ(u16(object + 0x94), 77);
}

TEST_F(ListedObjects, FigureImagesClampTheirChoicesAndBlitTransparentCells) {
    const uint32_t block = 0x80360000;
    const uint32_t buffer = 0x80361000;
    put_u32(object + 0x80, block);
    put_u32(block, buffer);
    for (uint32_t v = 0; v < 10; v++) {
        put_u32(ram::figure_display_list_files + 4 * v, 100 + v);
    }
    // Gives each image id its own 0x400 bytes, more than the 16 cells of 32 bytes written below,
    // so the images cannot overlap.
    const auto image_at = [](uint32_t id) { return 0x80400000 + 0x400 * (id - 1000); };
    support::RoutineStub lists(fn::load_display_list_file, [](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(0x80600000 + c->r4);
    });
    support::RoutineStub image(fn::get_image, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(image_at(static_cast<uint32_t>(c->r4)));
    });
    // Fills cells 0 and 1 of the destination, so a cell that nothing is drawn over afterwards
    // reads 0x1111.
    support::RoutineStub load(fn::load_image, [this](uint8_t*, recomp_context* c) {
        fill_rdram(static_cast<uint32_t>(c->r5), 0x11, 64);
    });
    // Cells of A: every other halfword is 0 (transparent); B's cell 15 is solid.
    for (uint32_t cell = 0; cell < 16; cell++) {
        for (uint32_t i = 0; i < 16; i++) {
            put_u16(image_at(1264) + 32 * cell + 2 * i, static_cast<uint16_t>(i % 2 == 0 ? 0 : 0xA000 + cell));
            put_u16(image_at(1265) + 32 * cell + 2 * i, static_cast<uint16_t>(0xB000 + cell));
        }
    }
    // Choices out of range are pulled to the nearest end: 12 becomes list 9, 60 becomes image 49
    // and -1 becomes 0. The second call below tries opposite ends, with -4 held to 0 and 9 to 4.
    run(fn::setup_figure_object_images, object, 12, 60, -1, -3, 0);
    EXPECT_EQ(u32(object + 0x24), 0x80600000u + 109);
    EXPECT_EQ(u32(object + 0x5C), image_at(1268 + 49));
    EXPECT_EQ(u32(object + 0x8C), image_at(1119));
    EXPECT_EQ(u32(object + 0x88), buffer);
    EXPECT_EQ(load.calls().back().arg(0), 658u);
    // Cell 1 of the buffer: B's cell 0 over A's cell 0, then bit 0 of its first halfword cleared.
    EXPECT_EQ(u16(buffer + 0x20), 0xB000u);
    EXPECT_EQ(u16(buffer + 0x22), 0xB000u);
    EXPECT_EQ(u16(buffer), 0x1111u) << "cell 0 untouched";

    fill_rdram(buffer, 0x22, 64);
    // Source cell 5 goes to destination cell 1, 32 bytes in. The even halfwords of the source are
    // 0 and leave 0x2222 showing.
    run(fn::blit_cell_transparent, image_at(1264), 5, buffer, 1);
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(u16(buffer + 32 + 2 * i), i % 2 == 0 ? 0x2222u : 0xA005u) << i;
    }
    run(fn::setup_figure_object_images, object, -4, 3, 9, 20, 7);
    EXPECT_EQ(u32(object + 0x24), 0x80600000u + 100);
    EXPECT_EQ(u32(object + 0x8C), image_at(1119 + 4));
    EXPECT_EQ(u16(buffer + 0x22), 0xB007u);
}

TEST_F(ListedObjects, NibbleOverlayReplacesOnlyNonZeroNibbles) {
    const uint32_t dest = 0x80370000, base = 0x80371000, overlay = 0x80372000;
    for (uint32_t i = 0; i < 768; i++) {
        put_u8(base + i, static_cast<uint8_t>(i * 7));
        // The four patterns replace no nibble, the low one, the high one and both. For i = 5 the
        // base byte 0x23 under 0x0C gives 0x2C; for i = 6, 0x2A under 0xD0 gives 0xDA.
        put_u8(overlay + i, static_cast<uint8_t>(i % 4 == 0 ? 0 : i % 4 == 1 ? 0x0C : i % 4 == 2 ? 0xD0 : 0xEF));
    }
    run(fn::overlay_nibble_image, dest, base, overlay);
    for (uint32_t i = 0; i < 768; i++) {
        const uint8_t b = static_cast<uint8_t>(i * 7);
        const uint8_t expected = i % 4 == 0   ? b
                                 : i % 4 == 1 ? static_cast<uint8_t>((b & 0xF0) | 0x0C)
                                 : i % 4 == 2 ? static_cast<uint8_t>((b & 0x0F) | 0xD0)
                                              : 0xEF;
        ASSERT_EQ(u8(dest + i), expected) << i;
    }
}

} // namespace
