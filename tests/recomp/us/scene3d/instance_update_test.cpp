/*
 * Steps instance animation, interprets instance scripts and writes poses into skeletons, one
 * emulated frame at a time. The fixture wires 35 records to roots, nodes, animation states and one
 * shared companion, so no build is needed. A script sets up a frame window in the record, the
 * window is stepped each frame, and the next command is taken when it has played out. The update
 * pass then carries positions, detail levels and priority places to the roots, and the pose
 * routine copies animation data into the nodes of drawn ones. Records, roots and the control word
 * are the state that these stages share.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t pool = ram::model_instances;
constexpr uint32_t state = ram::anim_states;
constexpr uint32_t script = 0x80320000;
// Object 40 lies above the roots, which take objects 0 to 34.
constexpr uint32_t companion = ram::object_pool + 152 * 40;
constexpr uint32_t companion_block = ram::object_blocks;
constexpr uint32_t pose = 0x80330000;

uint32_t record(uint32_t i) { return pool + 256 * i; }
uint32_t root(uint32_t i) { return ram::object_pool + 152 * i; }
// Instances are 19 slots apart although j runs from 1 to 18, since the root is an object and not a
// node. Instance 0 uses slots 0 to 17 and instance 1 starts at slot 19.
uint32_t node(uint32_t i, uint32_t j) { return ram::node_pool + 96 * (19 * i + j - 1); }

class OnlyUpdate : public us_test::GameTest {
protected:
    OnlyUpdate() {
        only_live({fn::step_instance_animation, fn::apply_instance_pose, fn::start_instance_script,
                   fn::run_model_instance_frame, fn::clear_prop_frame_flags, fn::refresh_model_instance,
                   fn::update_model_instances});
    }
};

class InstanceUpdate : public OnlyUpdate {
protected:
    InstanceUpdate() {
        put_u32(ram::sine_table_pointer.addr, ram::sine_table);
        for (uint32_t i = 0; i < 35; i++) {
            put_u32(record(i), root(i));
            put_u32(record(i) + 0xC8, state + 56 * i);
            put_u32(record(i) + 0x4C, companion);
            for (uint32_t j = 1; j < 19; j++) {
                put_u32(record(i) + 4 * j, node(i, j));
            }
        }
        put_u32(companion + 0x80, companion_block);
    }
    // A command is 8 bytes: opcode and 16-bit argument share the first word and the value fills
    // the second. Opcode 1 with argument 12 and value 0x58000 is stored as 0x0001000C, 0x00058000.
    void put_command(uint32_t at, uint32_t op, uint16_t argument, int32_t value) {
        put_u32(at, (op << 16) | argument);
        put_u32(at + 4, static_cast<uint32_t>(value));
    }
    // Runs the interpreter from `script` on instance 0 the way a fresh script starts.
    void run_script(uint32_t flags = 0) {
        // The flags go in first because starting a script changes this word too: it sets 0x41 and
        // leaves 0x2 clear.
        put_u32(record(0) + 0x74, flags);
        run(fn::start_instance_script, record(0), script);
        run(fn::run_model_instance_frame, record(0));
    }
    support::RoutineStub level{fn::choose_detail_level};
    support::RoutineStub apply_level{fn::set_instance_detail_level};
};

TEST_F(InstanceUpdate, WindowsAdvanceForwardAndBackward) {
    struct Case {
        float start, end, step, cur;
        uint32_t result;
        float after;
    };
    // The result is 0 when the window has no length or the frame is at its end or outside it, and
    // the frame then stays put. It is 1 when the step lands inside and 2 when it reaches or passes
    // the end, where the frame is held: 0.4 - 1 stops at 0. A blend runs in a window just below
    // zero, so -1 + 0.25 gives -0.75.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},          {0, 10, 1, 9, 2, 10},      {0, 10, 1, 8.4f, 1, 9.4f},  {0, 10, 1, 10, 0, 10},
        {0, 10, 1, -1, 0, -1},       {10, 0, -1, 5, 1, 4},      {10, 0, -1, 0.4f, 2, 0},    {10, 0, -1, 11, 0, 11},
        {10, 0, -1, 0, 0, 0},        {-1, -0.00001f, 0.25f, -1, 1, -0.75f},
    };
    for (const Case& c : cases) {
        put_f32(record(0) + 0xD4, c.start);
        put_f32(record(0) + 0xD8, c.end);
        put_f32(record(0) + 0xDC, c.step);
        put_f32(record(0) + 0x84, c.cur);
        EXPECT_EQ(run(fn::step_instance_animation, record(0)), c.result) << c.start << ".." << c.end << " @" << c.cur;
        EXPECT_EQ(f32(record(0) + 0x84), c.after) << c.start << ".." << c.end << " @" << c.cur;
    }
}

TEST_F(InstanceUpdate, EveryOpcodeDoesItsWorkAndLeavesThePointer) {
    struct Row {
        std::string name;
        uint32_t op;
        uint16_t argument;
        int32_t value;
        uint32_t rest; // where the pointer rests, as an offset from the script
        std::vector<std::pair<uint32_t, uint32_t>> words; // instance offset, expected word
    };
    const uint32_t halt_at = 8; // every row is followed by a halt
    // Frames and steps are 16.16 fixed point: 0x28000 is 2.5 and 0x8000 is 0.5. A blend keeps only
    // whole frames, so 0x58000 (5.5) gives 5, and a timed blend of 0x40000 (4.0) steps by 1 / 4 =
    // 0.25. Jump by counts commands of 8 bytes, so 3 leads to offset 24, where a second halt
    // waits.
    const Row rows[] = {
        {"play from", 0, 40, 0x28000, 8, {{0x80, 40}, {0x84, std::bit_cast<uint32_t>(2.5f)}, {0xD4, std::bit_cast<uint32_t>(2.5f)}, {0xD8, std::bit_cast<uint32_t>(2.5f)}}},
        {"blend to", 1, 12, 0x58000, halt_at, {{0x80, 12}, {0x84, std::bit_cast<uint32_t>(-1.0f)}, {0xD4, std::bit_cast<uint32_t>(-1.0f)}, {0xD8, std::bit_cast<uint32_t>(-0.00001f)}, {0xE0, 5}, {0x74, 0x20}}},
        {"play to", 2, 9, 0x8000, 8, {{0xD8, std::bit_cast<uint32_t>(9.0f)}, {0xDC, std::bit_cast<uint32_t>(0.5f)}}},
        {"jump by", 3, 0, 3, 24, {}},
        {"jump to", 4, 0, static_cast<int32_t>(script + 24), 24, {{0xCC, script + 24}}},
        {"event", 5, 0, -77, halt_at, {{0x7C, static_cast<uint32_t>(-77)}}},
        {"halt", 6, 0, 0, 0, {{0x74, 0}}},
        {"set flags", 7, 0, 0x100, halt_at, {{0x74, 0x100}}},
        {"timed blend", 8, 0, 0x40000, 8, {{0xD8, std::bit_cast<uint32_t>(-0.0001f)}, {0xDC, std::bit_cast<uint32_t>(0.25f)}}},
        {"loop", 9, 0, 0, 0, {}}, // back to the start, which now halts
        {"clear flags", 10, 0, 0x1, halt_at, {{0x74, 0}}},
        {"unknown", 11, 0, 0, halt_at, {}},
    };
    for (const Row& row : rows) {
        // Clears the fields from +0x7C up to +0xE4 so that no row passes on what an earlier one
        // left. The range includes the state pointer at +0xC8, which must be put back.
        fill_rdram(record(0) + 0x7C, 0, 0xE4 - 0x7C);
        put_u32(record(0) + 0xC8, state);
        put_f32(record(0) + 0x84, 0.0f);
        put_command(script, row.op, row.argument, row.value);
        put_command(script + 8, 6, 0, 0);
        put_command(script + 24, 6, 0, 0);
        // A loop onto itself would never end, so the script is started first and its opening
        // command then turned into a halt. The pointer is set by hand to a loop at offset 8, which
        // goes back to offset 0 and stops there.
        if (row.op == 9) {
            put_command(script, 9, 0, 0);
            run(fn::start_instance_script, record(0), script);
            put_command(script, 6, 0, 0); // the loop target halts
            put_command(script + 8, 9, 0, 0);
            put_u32(record(0) + 0xD0, script + 8);
            put_u32(record(0) + 0x74, 0x41);
            run(fn::run_model_instance_frame, record(0));
        } else {
            run_script(0);
        }
        EXPECT_EQ(u32(record(0) + 0xD0), script + row.rest) << row.name;
        for (const auto& [offset, value] : row.words) {
            // The two low bits tell whether the script runs and are checked separately below.
            const uint32_t got = offset == 0x74 ? u32(record(0) + 0x74) & ~0x3u : u32(record(0) + offset);
            EXPECT_EQ(got, value) << row.name << " +0x" << std::hex << offset;
        }
        // The two play commands and the timed blend end the frame with the pointer already on the
        // halt, which has not run yet. The other rows reach their halt within the same frame.
        if (row.op != 0 && row.op != 2 && row.op != 8) {
            EXPECT_EQ(u32(record(0) + 0x74) & 0x3, 0u) << row.name << ": halted";
        }
    }
}

TEST_F(InstanceUpdate, BlendsRememberTheOldAnimationUnlessAlreadyBlending) {
    put_u16(ram::anim_last_frames + 2 * 30, 8);
    put_command(script, 1, 12, 0x30000);
    put_command(script + 8, 6, 0, 0);
    // Animation 30 ends at frame 8, so frame 5 is remembered as 5 and frame 9 as 8. At -0.5 a
    // blend is already under way: the remembered animation stays as it was and only the target
    // becomes 12.
    for (float frame : {5.0f, 9.0f, -0.5f}) {
        put_u32(state + 0x2C, 0);
        put_u32(state + 0x30, 0);
        put_u32(record(0) + 0x80, 30);
        put_f32(record(0) + 0x84, frame);
        run_script(0x10);
        if (frame >= 0.0f) {
            EXPECT_EQ(u16(state + 0x2C), 30u);
            EXPECT_EQ(f32(state + 0x30), std::min(frame, 8.0f));
            EXPECT_EQ(u32(record(0) + 0xFC), 1u);
        } else {
            EXPECT_EQ(u32(state + 0x2C), 0u) << "only retargets";
        }
        EXPECT_EQ(u32(record(0) + 0x80), 12u);
    }
}

TEST_F(InstanceUpdate, JumpsOutsideMemoryRunTheDefaultScript) {
    put_command(ram::default_instance_script, 5, 0, 99);
    put_command(ram::default_instance_script + 8, 6, 0, 0);
    // The relative jump moves by -0x10000000 * 8 = -0x80000000, from 0x80320000 to 0x00320000; the
    // absolute one names 0x00001000. Both lie below the 0x80000000 range, and the default script
    // runs in the same frame, up to its halt.
    for (const auto& [op, value] : {std::pair{3u, -0x10000000}, std::pair{4u, 0x00001000}}) {
        put_command(script, op, 0, value);
        run_script(0);
        EXPECT_EQ(u32(record(0) + 0x7C), 99u) << op;
        EXPECT_EQ(u32(record(0) + 0xCC), ram::default_instance_script) << op;
        EXPECT_EQ(u32(record(0) + 0xD0), ram::default_instance_script + 8) << op;
    }
    // Starting a script applies the same address check, but runs no command, so the pointer is
    // still on the first one.
    run(fn::start_instance_script, record(0), 0x00400000);
    EXPECT_EQ(u32(record(0) + 0xD0), ram::default_instance_script);
    EXPECT_EQ(u32(record(0) + 0x74) & 0x43, 0x41u);
}

TEST_F(InstanceUpdate, ScriptsWaitForTheirWindowAndThePause) {
    // Play animation 7 from frame 0, play to frame 3 in steps of 1, raise event 42, halt. The
    // first command gives a window without length, so the second is taken one frame later and
    // steps at once.
    put_command(script, 0, 7, 0);
    put_command(script + 8, 2, 3, 0x10000);
    put_command(script + 16, 5, 0, 42);
    put_command(script + 24, 6, 0, 0);
    run_script(0);
    EXPECT_EQ(u32(record(0) + 0xD0), script + 8);
    run(fn::run_model_instance_frame, record(0)); // window 0..0 played out: play to 3
    EXPECT_EQ(f32(record(0) + 0x84), 1.0f);
    run(fn::run_model_instance_frame, record(0));
    EXPECT_EQ(f32(record(0) + 0x84), 2.0f);
    put_u32(ram::instance_control.addr, 1);
    run(fn::run_model_instance_frame, record(0));
    EXPECT_EQ(f32(record(0) + 0x84), 2.0f) << "paused";
    put_u32(ram::instance_control.addr, 0);
    run(fn::run_model_instance_frame, record(0)); // reaches 3: the event after it is taken at once
    EXPECT_EQ(f32(record(0) + 0x84), 3.0f);
    EXPECT_EQ(u32(record(0) + 0x7C), 42u);
    EXPECT_EQ(u32(record(0) + 0xD0), script + 24);

    put_command(script, 9, 0, 0); // a loop onto itself never stops
    run(fn::start_instance_script, record(0), script);
    // The message names record 0 by its address, so this text has to follow the pool if that ever
    // moves.
    EXPECT_FATAL(run(fn::run_model_instance_frame, record(0)), 1,
                 "run_model_instance_frame (0x8002FA70): the script of instance 0x801A305C runs 4096 commands without stopping");
}

TEST_F(InstanceUpdate, OffScreenInstancesFollowTheirFigureAndKeepTheirLevel) {
    // The root lacks the drawn bit 0x400000. Its position must still follow the record, while the
    // level routine is not asked and the 3 at +0xBC stays.
    put_u32(record(0) + 0x74, 0x4 | 0x8);
    put_u32(record(0) + 0xBC, 3);
    put_f32(record(0) + 0x50, 1.0f);
    put_f32(record(0) + 0x54, 2.0f);
    put_f32(record(0) + 0x58, 3.0f);
    put_f32(record(0) + 0x6C, 1.0f);
    constexpr uint32_t ball = ram::object_pool + 152 * 50;
    put_u32(ram::ball_object.addr, ball);
    // Replaces the real pose routine, so the pass can be counted without any animation data.
    support::RoutineStub apply(fn::apply_instance_pose);
    run(fn::update_model_instances);
    EXPECT_EQ(f32(root(0) + 4), 2.0f);
    EXPECT_EQ(f32(root(0) + 0x3C), 1.0f);
    EXPECT_EQ(f32(ball + 8), 3.0f);
    EXPECT_EQ(f32(ram::ball_addr + 4), 2.0f);
    EXPECT_EQ(level.call_count(), 0u);
    EXPECT_EQ(u32(record(0) + 0xBC), 3u);
    EXPECT_EQ(apply.call_count(), 1u) << "a ball holder is posed in the pass";
    EXPECT_EQ(u32(ram::instance_frame_counter.addr), 1u);
}

TEST_F(InstanceUpdate, DrawnInstancesTakeLevelsAndSevenPriorityPlaces) {
    level.returns(4);
    // All eight ask for priority, but only the first seven receive bit 0x80000 on their root.
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(record(i) + 0x74, 0x4 | 0x1000000);
        put_u32(record(i) + 0x78, 0x4 | 0x1000000);
        put_u32(root(i) + 0x28, 0x400000);
    }
    put_u16(record(8) + 0xB8, 3); // variants 2 and up: two levels finer, never counted
    put_u32(record(8) + 0x74, 0x4);
    put_u32(record(8) + 0x78, 0x4);
    put_u32(root(8) + 0x28, 0x400000);
    put_u32(ram::base_lod_level.addr, 3);
    // Nine drawn records get a level for the first time, hence nine applications. An unchanged
    // second pass adds none, and the new control word makes it 9 + 9 = 18.
    run(fn::update_model_instances);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ((u32(root(i) + 0x28) & 0x80000) != 0, i < 7) << i;
        EXPECT_EQ(u32(record(i) + 0xBC), 4u);
    }
    EXPECT_NE(u32(root(8) + 0x28) & 0x80000, 0u);
    EXPECT_EQ(u32(record(8) + 0xBC), 3u) << "max(4 - 2, base 3)";
    EXPECT_EQ(apply_level.call_count(), 9u);
    run(fn::update_model_instances);
    EXPECT_EQ(apply_level.call_count(), 9u) << "nothing changed: nothing re-applied";
    put_u32(ram::instance_control.addr, 4);
    run(fn::update_model_instances);
    EXPECT_EQ(apply_level.call_count(), 18u) << "a changed control word re-applies every level";
}

TEST_F(InstanceUpdate, PosesAreWrittenIntoTheSkeletonOnlyForDrawnRoots) {
    // Declared ahead of the stubs that append to it, so it outlives them. One shared list shows
    // the order across the three routines.
    std::vector<std::string> calls;
    support::RoutineStub blend(fn::blend_to_animation, [&](uint8_t*, recomp_context* c) {
        calls.push_back("blend " + std::to_string(c->r5) + " " + std::to_string(std::bit_cast<float>(static_cast<uint32_t>(c->r6))));
    });
    support::RoutineStub select(fn::select_animation, [&](uint8_t*, recomp_context* c) { calls.push_back("select " + std::to_string(c->r5)); });
    support::RoutineStub evaluate(fn::evaluate_animation, [&](uint8_t*, recomp_context*) { calls.push_back("evaluate"); });
    support::RoutineStub get_pose(fn::get_anim_pose);
    get_pose.returns(pose);
    support::RoutineStub props(fn::update_instance_props);
    // Each float holds its index plus 0.5, so a node value tells where it was read. Nodes 1 and 2
    // take nine floats each, from 9 and 18: a position and six rotation values. Nodes 3 to 18 take
    // only the six, so node 18 starts at 27 + 15 * 6 = 117.
    for (uint32_t i = 0; i < 41 * 3; i++) {
        put_f32(pose + 4 * i, static_cast<float>(i) + 0.5f);
    }
    put_u32(record(0) + 0x74, 0x4 | 0x20 | 0x80000 | 0x4000000 | 0x100);
    put_u32(record(0) + 0x80, 600);
    put_u32(record(0) + 0xE0, 6);
    put_f32(record(0) + 0x88, 0.25f);
    put_f32(record(0) + 0x90, 0.75f);
    put_f32(root(0) + 0x10, 0.5f);
    put_u32(companion_block + 8, 11);
    run(fn::apply_instance_pose, record(0));
    EXPECT_TRUE(calls.empty()) << "not drawn: no pose";

    put_u32(root(0) + 0x28, 0x400000);
    run(fn::apply_instance_pose, record(0));
    // The record asks for animation 600, yet blend and select both receive 492. The pending blend
    // bit 0x20 outlived the undrawn call above and is cleared by this one.
    EXPECT_EQ(calls, (std::vector<std::string>{"blend 492 6.000000", "select 492", "evaluate"}));
    EXPECT_EQ(u32(record(0) + 0x74) & 0x20, 0u);
    EXPECT_EQ(props.call_count(), 1u);
    EXPECT_EQ(u32(record(0) + 0xA0), 11u);
    EXPECT_NE(u32(ram::prop_frame_flags.addr) & 0x100, 0u);
    EXPECT_EQ(f32(node(0, 1) + 0), 9.5f * 10.0f);
    // With 0.5 at the root's +0x10 this is 105 / 50 = 2.1.
    EXPECT_EQ(f32(node(0, 1) + 4), (10.5f * 10.0f) / (0.5f * 100.0f)) << "pelvis height scaled";
    EXPECT_EQ(f32(node(0, 1) + 0x2C), 12.5f);
    EXPECT_EQ(f32(node(0, 1) + 0x40), 17.5f);
    EXPECT_EQ(f32(node(0, 2) + 0), 18.5f * 10.0f);
    // Straight from the pose these would be 21.5 and 23.5; the record's values at +0x90 and +0x88
    // replace them.
    EXPECT_EQ(f32(node(0, 2) + 0x2C), 0.75f) << "the head follows the look vector";
    EXPECT_EQ(f32(node(0, 2) + 0x34), 0.25f);
    EXPECT_EQ(f32(node(0, 2) + 0x3C), -1.0f);
    EXPECT_NE(u32(node(0, 2) + 0x28) & 0x200, 0u);
    EXPECT_EQ(f32(node(0, 18) + 0x2C), 117.5f);
    EXPECT_EQ(f32(node(0, 18) + 0x40), 122.5f);
    EXPECT_EQ(f32(node(0, 3) + 0), 0.0f) << "body node positions stay";
}

} // namespace
