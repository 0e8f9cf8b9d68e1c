/*
 * Checks the routines that manage the pool of 256-byte model instance records: initialising,
 * resetting, changing flags, giving roots a box, and pausing with a later refresh. The tests seed
 * records in emulated memory, run a routine or a sequence of them, and read words back at raw
 * offsets. The two level routines are stubs whose recorded calls show which level was applied.
 * Word 0x74 of a record holds its flags and word 0xBC its current level.
 */
#include <bit>
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t pool = ram::model_instances;

uint32_t record(uint32_t i) { return pool + 256 * i; }

// Kept apart from Instances because base constructors run before derived members are built:
// only_live has been given its list by the time the two stubs are constructed.
class OnlyInstances : public us_test::GameTest {
protected:
    OnlyInstances() {
        only_live({fn::init_model_instance, fn::reset_model_instances, fn::set_model_instance_flags,
                   fn::clear_model_instance_flags, fn::set_instance_root_extents, fn::pause_model_instances,
                   fn::refresh_instance_params});
    }
};

class Instances : public OnlyInstances {
protected:
    support::RoutineStub base_level{fn::set_base_lod_level};
    support::RoutineStub apply_level{fn::set_instance_detail_level};
};

TEST_F(Instances, InitialisationKeepsTheCompanionAndAnimationState) {
    // Each byte starts as 0x5A, so a word that still reads 0x5A5A5A5A was left alone. At 0xC4 only
    // the upper halfword is cleared. Offsets absent from the table, such as 0x54, are not checked.
    fill_rdram(record(3), 0x5A, 256);
    run(fn::init_model_instance, record(3));
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    struct Word {
        uint32_t offset, value;
    };
    const Word words[] = {
        {0x00, 0},      {0x48, 0},         {0x4C, 0x5A5A5A5A}, {0x50, 0},          {0x58, 0},          {0x5C, 0},
        {0x60, 0},      {0x64, one},       {0x68, 0},          {0x6C, one},        {0x70, 0},          {0x74, 0},
        {0x78, 0x5A5A5A5A}, {0x7C, 0},     {0x80, 0},          {0x84, 0},          {0x88, 0},          {0x90, one},
        {0x94, 0x5A5A5A5A}, {0xA0, 0x5A5A5A5A}, {0xB8, 0x5A5A5A5A}, {0xBC, 0xFFFFFFFF}, {0xC0, 0x00000096},
        {0xC4, 0x00005A5A}, {0xC8, 0x5A5A5A5A}, {0xCC, 0x5A5A5A5A}, {0xD0, 0},       {0xD4, 0},          {0xD8, 0},
        {0xDC, 0},      {0xE0, 0},         {0xE4, 0},          {0xF8, 0},          {0xFC, 0x5A5A5A5A},
    };
    for (const Word& w : words) {
        EXPECT_EQ(u32(record(3) + w.offset), w.value) << "offset 0x" << std::hex << w.offset;
    }
    EXPECT_EQ(u32(record(3) + 256), 0u) << "nothing past the record";
}

TEST_F(Instances, ResetEmptiesThePoolAndTheInstanceGlobals) {
    for (uint32_t i = 0; i < 35; i++) {
        put_u32(record(i) + 0x4C, 0x80300000);
        put_u32(record(i) + 0xC8, 0x80310000);
        put_u32(record(i) + 0x74, 0xFF);
    }
    for (uint32_t w : {ram::overlay_hook_object.addr, ram::instance_control.addr, ram::instance_control_copy.addr,
                       ram::stored_prop.addr, ram::shadow_prop.addr, ram::prop_20000.addr, ram::band_prop_0.addr}) {
        put_u32(w, 7);
    }
    struct Case {
        uint32_t block, kept;
    };
    // A pointer to the fixed block survives the reset, while the other address is replaced by 0.
    // The second pass runs on a pool that the first has already emptied.
    for (const Case& c : {Case{ram::fixed_body_block, ram::fixed_body_block}, Case{0x80360000, 0}}) {
        put_u32(ram::body_block.addr, c.block);
        run(fn::reset_model_instances);
        EXPECT_EQ(u32(ram::body_block.addr), c.kept);
    }
    ASSERT_EQ(base_level.call_count(), 2u);
    EXPECT_EQ(base_level.calls()[0].arg(0), 2u);
    for (uint32_t i = 0; i < 35; i++) {
        EXPECT_EQ(u32(record(i) + 0x4C), 0u);
        EXPECT_EQ(u32(record(i) + 0xC8), 0u);
        EXPECT_EQ(u32(record(i) + 0x74), 0u);
        EXPECT_EQ(u32(record(i) + 0xBC), 0xFFFFFFFFu);
    }
    for (uint32_t w : {ram::overlay_hook_object.addr, ram::instance_control.addr, ram::instance_control_copy.addr,
                       ram::stored_prop.addr, ram::shadow_prop.addr, ram::prop_20000.addr, ram::band_prop_0.addr}) {
        EXPECT_EQ(u32(w), 0u) << std::hex << w;
    }
}

TEST_F(Instances, FlagChangesReapplyTheCurrentLevel) {
    // Setting gives 0x11 | 0x4000 = 0x4011 and clearing gives 0x4011 & ~0x10 = 0x4001. Both calls
    // hand the level stored at 0xBC, here 4, to the stub.
    put_u32(record(0) + 0x74, 0x11);
    put_u32(record(0) + 0xBC, 4);
    run(fn::set_model_instance_flags, record(0), 0x4000);
    EXPECT_EQ(u32(record(0) + 0x74), 0x4011u);
    run(fn::clear_model_instance_flags, record(0), 0x10);
    EXPECT_EQ(u32(record(0) + 0x74), 0x4001u);
    ASSERT_EQ(apply_level.call_count(), 2u);
    for (const auto& call : apply_level.calls()) {
        EXPECT_EQ(call.arg(0), record(0));
        EXPECT_EQ(call.arg(1), 4u);
    }
}

TEST_F(Instances, BuiltRootsGetTheirBox) {
    constexpr uint32_t root = ram::object_pool;
    constexpr uint32_t unbuilt_root = root + 152;
    // Record 2 has both a root and flag 0x4, record 5 a root without the flag, and record 6 the
    // flag with a root word of 0. Only record 2's root may get the box.
    put_u32(record(2), root);
    put_u32(record(2) + 0x74, 0x4);
    put_u32(record(5), unbuilt_root);
    put_u32(record(6) + 0x74, 0x4); // built without a root
    run(fn::set_instance_root_extents);
    const int16_t box[6] = {-5, 5, 0, 12, -5, 5};
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(static_cast<int16_t>(u16(root + 0x6C + 2 * i)), box[i]);
        EXPECT_EQ(u16(unbuilt_root + 0x6C + 2 * i), 0u);
    }
}

TEST_F(Instances, PausingSavesOnceAndRefreshRestores) {
    put_f32(record(4) + 0xD4, 2.75f);
    put_f32(record(4) + 0xD8, 10.5f);
    put_u32(record(4) + 0x74, 0x25);
    put_u32(record(4) + 0x80, 0xFFFF8001);
    put_f32(record(4) + 0x84, 6.5f);
    run(fn::refresh_instance_params); // nothing was paused
    EXPECT_EQ(f32(record(4) + 0xD4), 2.75f);

    run(fn::pause_model_instances);
    EXPECT_EQ(u32(ram::instance_control.addr), 1u);
    EXPECT_EQ(u32(record(4) + 0x74), 0x24u) << "scripts stop";
    // These values differ from the ones saved by the first pause, so a second save would show up
    // after the refresh as flags 0x80 and 99.0.
    put_u32(record(4) + 0x74, 0x80);
    put_f32(record(4) + 0xD4, 99.0f);
    run(fn::pause_model_instances); // already paused: nothing saved again
    put_u32(record(4) + 0x80, 3);
    put_f32(record(4) + 0x84, 1.0f);
    run(fn::refresh_instance_params);
    EXPECT_EQ(u32(ram::instance_control.addr), 0u);
    // The two floats come back without their fractions, 2.75 as 2.0 and 10.5 as 10.0, whereas the
    // one at 0x84 returns exactly.
    EXPECT_EQ(f32(record(4) + 0xD4), 2.0f);
    EXPECT_EQ(f32(record(4) + 0xD8), 10.0f);
    EXPECT_EQ(u32(record(4) + 0x74), 0x25u) << "the saved flags win, run bit included";
    // All 32 bits must return: a halfword restored without its sign would read 0x00008001.
    EXPECT_EQ(u32(record(4) + 0x80), 0xFFFF8001u);
    EXPECT_EQ(f32(record(4) + 0x84), 6.5f);
}

} // namespace
