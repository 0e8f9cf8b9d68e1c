/*
 * Runs the routines for held animated models on hand-built memory: instantiation, holding and
 * releasing, the per-frame update, the fading of single parts, and the animation commands.
 * HeldModels writes the descriptor, part records and object links, and stubs allocation and
 * animation evaluation so that results land at fixed addresses. An update evaluates the animation
 * at the current frame, advances the frame, and passes each child its part record and its slice of
 * the pose. Tests therefore either stub the part routine and check its arguments, or call it
 * directly and check the object.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t file_base = 0x80400000;
constexpr uint32_t part_table = file_base + 0x100;
constexpr uint32_t objects = 0x80340000; // object i at + 0x100 i
constexpr uint32_t blocks = 0x80360000;
constexpr uint32_t anim_state = 0x80370000;
constexpr uint32_t pose = 0x80380000;
constexpr uint32_t anim = 5;

uint32_t object(uint32_t i) { return objects + 0x100 * i; }

// One record of the part table, 40 bytes in memory as laid out by write_part. Parts that pulse
// read three of the grey window entries as low value, high value and half period instead.
struct Part {
    uint32_t list;
    std::array<int16_t, 6> box;
    uint32_t flags;
    std::array<int16_t, 8> windows; // fade in, fade out, grey rise, grey fall
    // Indexes of other parts in the same table, -1 for none.
    int16_t link0, link1;
};

class HeldModels : public us_test::GameTest {
protected:
    HeldModels() {
        // Descriptors are 44 bytes apart. These lines fill the word at +8 of models 0 and 1, and
        // model 1 is the one the refusal test expects to be fatal.
        put_u32(ram::model_table + 8, 3);
        put_u32(ram::model_table + 44 + 8, 0xFFFFFFFF);
        // Every limit in the update test depends on this last frame of 10.
        put_u16(ram::anim_last_frames + 2 * anim, 10);
    }

    void write_parts(const std::vector<Part>& parts) {
        for (uint32_t i = 0; i < parts.size(); i++) {
            write_part(part_table + 40 * i, parts[i]);
        }
        // A zero list word ends the table, so the number of parts is stored nowhere else.
        put_u32(part_table + 40 * parts.size(), 0);
    }
    void write_part(uint32_t at, const Part& p) {
        put_u32(at, p.list);
        for (uint32_t k = 0; k < 6; k++) {
            put_u16(at + 4 + 2 * k, static_cast<uint16_t>(p.box[k]));
        }
        put_u32(at + 0x10, p.flags);
        for (uint32_t k = 0; k < 8; k++) {
            put_u16(at + 0x14 + 2 * k, static_cast<uint16_t>(p.windows[k]));
        }
        put_u16(at + 0x24, static_cast<uint16_t>(p.link0));
        put_u16(at + 0x26, static_cast<uint16_t>(p.link1));
    }
    // Until this has run, instantiate_model returns 0 for model 0. The part table is given as an
    // offset: 0x100 from the file base at +0x24 is part_table.
    void loaded_descriptor() {
        const uint32_t d = ram::model_table;
        put_u32(d + 0x0C, anim);
        put_u32(d + 0x10, 0x100);
        put_f32(d + 0x14, 45.0f);
        put_f32(d + 0x18, 2.5f);
        // The explicit length keeps the string at exactly three bytes, without a terminator.
        put_bytes(d + 0x1C, std::string("\x10\xF0\x20", 3));
        put_u32(d + 0x20, 1);
        put_u32(d + 0x24, file_base);
        put_bytes(d + 0x28, std::string("\x40\x50\x60", 3));
    }
    // A held model whose root is object 0 with `children` parts, its state in block 0.
    void held_model(uint32_t children, uint16_t flags, float frame, float step) {
        put_u32(object(0) + 0x80, blocks);
        put_u32(ram::held_object_table, object(0));
        put_u32(blocks + 0x00, part_table);
        put_u32(blocks + 0x04, anim_state);
        put_f32(blocks + 0x08, frame);
        put_f32(blocks + 0x0C, step);
        put_u16(blocks + 0x10, flags);
        put_u16(blocks + 0x12, anim);
        put_f32(blocks + 0x14, 30.0f);
        // Children form a singly linked list: the root has the first at +0x48, each child the next
        // at +0x4C, and 0 ends it.
        put_u32(object(0) + 0x48, children ? object(1) : 0);
        for (uint32_t i = 1; i <= children; i++) {
            put_u32(object(i) + 0x4C, i < children ? object(i + 1) : 0);
        }
    }

    // Pool objects handed out in order; `room` of them before the pool is empty.
    uint32_t created = 0;
    // Lowering this makes the pool run out partway, for example after the root but before its
    // first part.
    uint32_t room = 100;
    RoutineStub create{fn::create_scene_object, [this](uint8_t*, recomp_context* c) {
                           c->r2 = created < room ? static_cast<int32_t>(object(created++)) : 0;
                       }};
    // Every object given a block gets the same one, which is enough because only the root's block
    // is examined.
    RoutineStub block{fn::attach_object_block, [this](uint8_t*, recomp_context* c) {
                          put_u32(static_cast<uint32_t>(c->r4) + 0x80, blocks);
                      }};
    RoutineStub alloc{fn::alloc_anim_state, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(anim_state); }};
    RoutineStub select{fn::select_animation};
    RoutineStub evaluate{fn::evaluate_animation};
    RoutineStub get_pose{fn::get_anim_pose, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(pose); }};
};

TEST_F(HeldModels, InstantiationMakesAHeldRootWithOnePartPerRecord) {
    loaded_descriptor();
    write_parts({
        {0x80401000, {-1, 2, -3, 4, -5, 6}, 0, {}, -1, -1},
        {0x80401100, {}, 0, {}, 0, -1},
        {0x80401200, {}, 0, {}, 0, 1},
    });
    // Object 1 will become the first part. Its visible bit is set beforehand to show that
    // instantiation clears it.
    put_u32(object(1) + 0x28, 0x4000);
    const uint32_t root = run(fn::instantiate_model, 0);
    ASSERT_EQ(root, object(0));
    EXPECT_EQ(u32(ram::held_object_table), root);
    EXPECT_NE(u32(root + 0x28) & 0x80000, 0u);
    // The floats are compared as bit patterns, to fit in one vector: frame 0.01, step 1.0, field
    // of view 45.0 from the descriptor, and 10.0, the same value as the last frame.
    EXPECT_EQ((std::vector<uint32_t>{u32(blocks), u32(blocks + 4), u32(blocks + 8), u32(blocks + 0xC), u16(blocks + 0x10),
                                     u16(blocks + 0x12), u32(blocks + 0x14), u32(blocks + 0x18)}),
              (std::vector<uint32_t>{part_table, anim_state, 0x3C23D70A, 0x3F800000, 7, anim, 0x42340000, 0x41200000}));
    EXPECT_EQ(select.calls().at(0).arg(1), anim);
    // The first evaluation is at frame 0, although the frame stored in the block is 0.01.
    EXPECT_EQ(evaluate.calls().at(0).arg(1), 0u);
    EXPECT_EQ(bytes(ram::light_direction, 3), (std::vector<uint8_t>{0x10, 0xF0, 0x20}));
    EXPECT_EQ(bytes(ram::light_record, 3), (std::vector<uint8_t>{0x40, 0x50, 0x60}));
    // The parts are the root's children in table order.
    EXPECT_EQ(u32(root + 0x48), object(1));
    EXPECT_EQ(u32(object(1) + 0x4C), object(2));
    EXPECT_EQ(u32(object(2) + 0x4C), object(3));
    // The box is copied as big-endian halfwords in record order, so -1 appears as FF FF.
    EXPECT_EQ(bytes(object(1) + 0x6C, 12),
              (std::vector<uint8_t>{0xFF, 0xFF, 0, 2, 0xFF, 0xFD, 0, 4, 0xFF, 0xFB, 0, 6}));
    // Link indexes count parts, and part k is object k + 1, because object 0 is the root. Link 0
    // alone gives object 1 and flag 0x01000000; links 0 and 1 together give both pointers and flag
    // 0x00800000 instead.
    const uint32_t links[][3] = {
        // +0x54, +0x58, skin link flags
        {0, 0, 0},
        {object(1), 0, 0x01000000},
        {object(1), object(2), 0x00800000},
    };
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t n = object(i + 1);
        EXPECT_EQ(u32(n + 0x24), 0x80401000 + 0x100 * i);
        EXPECT_EQ(u32(n + 0x28) & 0x40004109, 0x40000109u) << i << ": hidden until the first update";
        EXPECT_EQ(f32(n + 0x0C), 2.5f);
        EXPECT_EQ(f32(n + 0x14), 2.5f);
        EXPECT_EQ((std::vector<uint32_t>{u32(n + 0x54), u32(n + 0x58), u32(n + 0x28) & 0x01800000}),
                  (std::vector<uint32_t>(links[i], links[i] + 3)))
            << i;
    }
}

TEST_F(HeldModels, InstantiationRefusesWhatItCannotBuild) {
    write_parts({{0x80401000, {}, 0, {}, -1, -1}});
    EXPECT_EQ(run(fn::instantiate_model, 0), 0u) << "not loaded";
    // The check for a loaded model comes before any allocation, so a refusal takes nothing from
    // the pool.
    EXPECT_EQ(create.call_count(), 0u);
    loaded_descriptor();
    // One object is enough for the root but not for the single part, so the call fails halfway
    // through building.
    room = 1;
    EXPECT_FATAL(run(fn::instantiate_model, 0), 1, "instantiate_model (0x8003E2E4): the object pool has no room for model 0");
    EXPECT_FATAL(run(fn::instantiate_model, 1), 1, "instantiate_model");
}

TEST_F(HeldModels, HoldingFillsTenSlotsAndReleasingFreesOnlyHeldRoots) {
    RoutineStub free_object(fn::free_scene_object);
    // One more object than there are slots. The extra call must neither stop the game nor write
    // past the table, which the check at +40 covers.
    for (uint32_t i = 0; i < 11; i++) {
        run(fn::hold_scene_object, object(i));
    }
    for (uint32_t i = 0; i < 10; i++) {
        EXPECT_EQ(u32(ram::held_object_table + 4 * i), object(i));
    }
    EXPECT_EQ(u32(ram::held_object_table + 40), 0u) << "the eleventh is not held";
    run(fn::release_held_model, object(10));
    // Tried with a full table here and again once slot 3 is empty. In the second call a plain
    // search for 0 would find that empty slot and free object 0.
    run(fn::release_held_model, 0);
    EXPECT_EQ(free_object.call_count(), 0u);
    run(fn::release_held_model, object(3));
    EXPECT_EQ(u32(ram::held_object_table + 12), 0u);
    ASSERT_EQ(free_object.call_count(), 1u);
    EXPECT_EQ(free_object.calls()[0].arg(0), object(3));
    run(fn::release_held_model, 0);
    EXPECT_EQ(free_object.call_count(), 1u) << "an empty slot is not a model";
    run(fn::hold_scene_object, object(10));
    // The freed slot in the middle is used again, so slot order says nothing about the order of
    // holding.
    EXPECT_EQ(u32(ram::held_object_table + 12), object(10));
}

struct FrameCase {
    float frame;
    uint32_t part_flags;
    uint16_t alpha, grey;
    uint32_t flags; // under 0x0800404F, from 0x0C004007
};

TEST_F(HeldModels, PartFrameFollowsItsWindows) {
    // Fade in 0..30, fade out 90..120, grey rise 10..20, grey fall 60..80.
    const std::array<int16_t, 8> windows = {0, 30, 90, 120, 10, 20, 60, 80};
    // Alpha runs to 255: frame 15 is half of the fade-in, 127.5 cut to 127, and frame 100 is a
    // third of the fade-out, leaving 170. Grey tops out at 254, so half of it is 127. Part flag
    // 0x01 forces the translucent form, 0x04 keeps object bit 0x04, and 0x08 keeps 0x08000000.
    const FrameCase cases[] = {
        {-1.0f, 0x0C, 0, 0, 0x08000046},     // before the fade-in: hidden
        {0.0f, 0x00, 0, 0, 0x4042},          // fade-in start
        {15.0f, 0x00, 127, 127, 0x4042},     // half in, half risen
        {30.0f, 0x04, 255, 254, 0x4046},     // fade-in end: still translucent
        {45.0f, 0x00, 255, 254, 0x4003},     // shown plain
        {45.0f, 0x01, 255, 254, 0x4042},     // shown, translucent part
        {70.0f, 0x08, 255, 127, 0x08004003}, // half fallen
        {85.0f, 0x00, 255, 0, 0x4003},       // past the grey fall
        {100.0f, 0x00, 170, 0, 0x4042},      // a third out
        {120.5f, 0x00, 0, 0, 0x42},          // past the fade-out: hidden
    };
    const uint32_t part = 0x80390000;
    for (const FrameCase& c : cases) {
        write_part(part, {0, {}, c.part_flags, windows, -1, -1});
        for (uint32_t k = 0; k < 9; k++) {
            // Adding the frame makes all nine values differ between cases, so a value left from
            // the last case cannot pass.
            put_f32(pose + 4 * k, static_cast<float>(k) + c.frame);
        }
        // The bits start set, so the cases show which ones the routine clears. Plain parts end
        // with 0x01 and without 0x40, translucent parts the other way round.
        put_u32(object(1) + 0x28, 0x0C004007);
        run(fn::apply_model_part_frame, object(1), c.frame, part, pose);
        EXPECT_EQ(u16(object(1) + 0x94), c.alpha) << c.frame;
        EXPECT_EQ(u16(object(1) + 0x96), c.grey) << c.frame;
        EXPECT_EQ(u32(object(1) + 0x28) & 0x0800404F, c.flags) << c.frame;
        // The first three pose values go to +0x00 and the other six to +0x2C. They are copied for
        // hidden parts as well.
        const uint32_t fields[] = {0x00, 0x04, 0x08, 0x2C, 0x30, 0x34, 0x38, 0x3C, 0x40};
        for (uint32_t k = 0; k < 9; k++) {
            EXPECT_EQ(f32(object(1) + fields[k]), static_cast<float>(k) + c.frame);
        }
    }
}

TEST_F(HeldModels, PulsingPartsScaleTheirAlphaByTheFrameCounter) {
    struct Case {
        uint32_t counter;
        float frame;
        int16_t low, high;
        uint16_t alpha;
    };
    // Half period 10: period 20; t = |c - 10| / 10 (high - low) + low, clamped to 0..255.
    const Case cases[] = {
        {25, 45.0f, 50, 250, 150},  // c = 5: t = 150 at full alpha
        {25, 15.0f, 50, 250, 74},   // alpha 127: 127 / 256 x 150
        {10, 45.0f, 50, 250, 50},   // c = 10: the low value
        {40, 45.0f, 100, 400, 255}, // c = 0: 400 clamped
        {30, 45.0f, -300, 0, 0},    // c = 10: -300 clamped
    };
    const uint32_t part = 0x80390000;
    for (const Case& c : cases) {
        // Flag 0x10 makes the part pulse. The last four window entries then hold low, high and
        // half period, followed by an unused 0.
        write_part(part, {0, {}, 0x10, {0, 30, 90, 120, c.low, c.high, 10, 0}, -1, -1});
        put_u32(ram::model_frame_counter.addr, c.counter);
        // A pulsing part has no grey windows, so its grey must be written as 0 over this 99.
        put_u16(object(1) + 0x96, 99);
        run(fn::apply_model_part_frame, object(1), c.frame, part, pose);
        EXPECT_EQ(u16(object(1) + 0x94), c.alpha) << c.counter << " " << c.frame;
        EXPECT_EQ(u16(object(1) + 0x96), 0u);
    }
}

TEST_F(HeldModels, UpdatesAdvanceLoopOrReleaseAtTheLastFrame) {
    struct Case {
        uint16_t flags;
        float frame, step;
        float next;     // frame afterwards
        bool released;
        float reflection;
    };
    // The animation's last frame is 10.
    const Case cases[] = {
        {0x01, 2.0f, 1.5f, 3.5f, false, 0.0f},
        {0x01, 9.5f, 1.0f, 10.0f, false, 0.0f},  // held at the last frame
        {0x00, 9.5f, 1.0f, 9.5f, false, 0.0f},   // not playing
        {0x01, 1.0f, -2.0f, 0.0f, false, 0.0f},  // not below 0
        {0x41, 9.5f, 1.0f, 0.0f, false, 0.0f},   // loops
        {0xC1, 9.5f, 1.0f, 0.0f, false, -0.9f},  // loops and sets the reflection angle
        {0x21, 9.5f, 1.0f, 9.5f, true, 0.0f},    // released
        {0x21, 9.0f, 1.0f, 10.0f, false, 0.0f},  // exactly the last frame: kept
    };
    RoutineStub apply(fn::apply_model_part_frame);
    RoutineStub free_object(fn::free_scene_object);
    for (const Case& c : cases) {
        held_model(1, c.flags, c.frame, c.step);
        put_f32(ram::reflection_angle.addr, 0.0f);
        const uint32_t counter = u32(ram::model_frame_counter.addr);
        const size_t frees = free_object.call_count();
        run(fn::update_held_models);
        // The counter that drives pulsing goes up once per update, whether or not the model is
        // playing.
        EXPECT_EQ(u32(ram::model_frame_counter.addr), counter + 1);
        EXPECT_EQ(f32(blocks + 8), c.next) << c.flags << " " << c.frame;
        // Evaluation uses the frame from before the advance, so it has to come first.
        EXPECT_EQ((evaluate.calls().back().args<uint32_t, float>()), (std::tuple<uint32_t, float>{anim_state, c.frame}));
        EXPECT_EQ(u32(ram::held_object_table) == 0, c.released) << c.flags;
        EXPECT_EQ(free_object.call_count() - frees, c.released ? 1u : 0u) << c.flags;
        EXPECT_EQ(f32(ram::reflection_angle.addr), c.reflection) << c.flags;
    }
}

TEST_F(HeldModels, UpdatesPoseEveryPartAndDriveTheCamera) {
    struct Lookat {
        uint32_t camera;
        float eye[3], back[3], up[3];
    };
    std::vector<Lookat> lookats;
    // The ten arguments are decoded while the call is running, and the vector is declared before
    // the stub so that it outlives it.
    RoutineStub lookat(fn::set_camera_lookat, [&](uint8_t* rd, recomp_context* c) {
        const auto a = recomp::read_args<uint32_t, float, float, float, float, float, float, float, float, float>(rd, c);
        lookats.push_back({std::get<0>(a),
                           {std::get<1>(a), std::get<2>(a), std::get<3>(a)},
                           {std::get<4>(a), std::get<5>(a), std::get<6>(a)},
                           {std::get<7>(a), std::get<8>(a), std::get<9>(a)}});
    });
    RoutineStub fovy(fn::set_camera_fovy);
    RoutineStub apply(fn::apply_model_part_frame);
    // The pose opens with six camera floats, the eye and then the target. The direction handed on
    // is eye minus target: (10 - 13, 20 - 18, 30 - 40) = (-3, 2, -10).
    const float camera[6] = {10, 20, 30, 13, 18, 40};
    for (uint32_t k = 0; k < 6; k++) {
        put_f32(pose + 4 * k, camera[k]);
    }
    // Turns on playing, both camera settings, and the three flags that change how parts are drawn.
    held_model(3, 0x011F, 2.0f, 1.0f);
    put_u32(object(2) + 0x28, 0x20000042);
    put_u32(object(3) + 0x28, 0x00000002);
    run(fn::update_held_models);
    ASSERT_EQ(lookats.size(), 1u);
    EXPECT_EQ(lookats[0].camera, 0u);
    EXPECT_EQ((std::vector<float>(lookats[0].eye, lookats[0].eye + 3)), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ((std::vector<float>(lookats[0].back, lookats[0].back + 3)), (std::vector<float>{-3, 2, -10}));
    EXPECT_EQ((std::vector<float>(lookats[0].up, lookats[0].up + 3)), (std::vector<float>{0, 1, 0}));
    ASSERT_EQ(fovy.call_count(), 1u);
    EXPECT_EQ(fovy.calls()[0].arg_f12(), 30.0f);
    ASSERT_EQ(apply.call_count(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        // Parts get the advanced frame, 3.0, not the 2.0 used for evaluation. Records step by 40
        // bytes, pose slices by 36 (nine floats), starting after the 24 camera bytes.
        EXPECT_EQ((apply.calls()[i].args<uint32_t, float, uint32_t, uint32_t>()),
                  (std::tuple<uint32_t, float, uint32_t, uint32_t>{object(i + 1), 3.0f, part_table + 40 * i,
                                                                   pose + 24 + 36 * i}));
    }
    // 0x10: second pass; 0x100: translucent parts lose anti-aliasing; 0x08: culling.
    EXPECT_EQ(u32(object(1) + 0x28), 0x20000080u);
    // Only this part was translucent (0x40), so only it loses bit 0x02; object 3 keeps it.
    EXPECT_EQ(u32(object(2) + 0x28), 0x200000C0u);
    EXPECT_EQ(u32(object(3) + 0x28), 0x20000082u);
    // With all flags off, the bits added to the parts in the first pass must be taken away again,
    // and the frame stays at 3.0.
    put_u16(blocks + 0x10, 0x0000);
    run(fn::update_held_models);
    EXPECT_EQ(lookats.size(), 1u);
    EXPECT_EQ(fovy.call_count(), 1u);
    EXPECT_EQ((apply.calls().back().args<uint32_t, float, uint32_t, uint32_t>()),
              (std::tuple<uint32_t, float, uint32_t, uint32_t>{object(3), 3.0f, part_table + 80, pose + 24 + 72}))
        << "the camera values are skipped either way";
    EXPECT_EQ(u32(object(3) + 0x28), 0x00000002u);
}

TEST_F(HeldModels, OperationsSetFlagsStepAndFrame) {
    struct Case {
        uint32_t op;
        uint16_t from_zero, from_all;
    };
    // Each command is run once with no flags and once with all nine: the first start exposes a
    // flag being set, the second one being cleared. Command 3, for example, leaves 0 alone but
    // turns 0x01FF into 0x01FE. Commands 4, 7 and 17 change no flag.
    const Case cases[] = {
        {0, 0x0002, 0x01FF},  {1, 0x0000, 0x01FD},  {2, 0x0001, 0x01FF},  {3, 0x0000, 0x01FE},
        {4, 0x0000, 0x01FF},  {5, 0x0004, 0x01FF},  {6, 0x0000, 0x01FB},  {7, 0x0000, 0x01FF},
        {8, 0x0008, 0x01FF},  {9, 0x0000, 0x01F7},  {10, 0x0010, 0x01FF}, {11, 0x0000, 0x01EF},
        {12, 0x0020, 0x01FF}, {13, 0x0000, 0x01DF}, {14, 0x0040, 0x01FF}, {15, 0x0080, 0x01FF},
        {16, 0x0100, 0x01FF}, {17, 0x0000, 0x01FF},
    };
    put_u32(object(0) + 0x80, blocks);
    for (const Case& c : cases) {
        for (const auto& [start, expected] : {std::pair{uint16_t{0}, c.from_zero}, std::pair{uint16_t{0x01FF}, c.from_all}}) {
            put_u16(blocks + 0x10, start);
            put_f32(blocks + 0x08, 1.0f);
            put_f32(blocks + 0x0C, 2.0f);
            put_f32(ram::reflection_angle.addr, 0.5f);
            // A leftover value in the result register, so the 0 checked below must come from the
            // routine.
            ctx.r2 = 77;
            run(fn::apply_animation_command, object(0), c.op, 0u, 0u, 0u, 6.5f);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r2), 0u);
            EXPECT_EQ(u16(blocks + 0x10), expected) << c.op << " from " << start;
            // The float argument is used by command 4 as the step and by command 7 as the frame;
            // every other command must ignore it.
            EXPECT_EQ(f32(blocks + 0x0C), c.op == 4 ? 6.5f : 2.0f) << c.op;
            EXPECT_EQ(f32(blocks + 0x08), c.op == 7 ? 6.5f : 1.0f) << c.op;
            EXPECT_EQ(f32(ram::reflection_angle.addr), c.op == 15 ? -0.9f : 0.5f) << c.op;
        }
    }
}

TEST_F(HeldModels, ChildAndFrameQueries) {
    held_model(3, 0, 4.25f, 1.0f);
    for (uint32_t n = 0; n < 3; n++) {
        EXPECT_EQ(run(fn::get_nth_child_object, object(0), n), object(n + 1));
    }
    // The walk may end on the null after the last child and return it. Index 5 would have to step
    // on from that null, and that is fatal.
    EXPECT_EQ(run(fn::get_nth_child_object, object(0), 3), 0u) << "one past the last";
    EXPECT_FATAL(run(fn::get_nth_child_object, object(0), 5), 1, "get_nth_child_object (0x8003E2C4): 0x80340000 has no child 5");
    // Two results come back at once: the block address in the integer register and the frame in
    // f0.
    EXPECT_EQ(run(fn::get_model_frame, object(0)), blocks);
    EXPECT_EQ(ctx.f0.fl, 4.25f);
}

} // namespace
