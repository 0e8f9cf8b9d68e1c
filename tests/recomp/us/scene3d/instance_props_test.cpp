/*
 * Checks the props that animated figures carry: ball, shadow, wristbands, number boards and the
 * rest. In Props a test sets flags and a frame on one instance, runs update_instance_props with a
 * fixed pose and looks at where the chosen object ended up and how it is linked and drawn. Other
 * tests cover showing and hiding, the board digits and the rotation into a frame. PropCreation
 * stubs object creation and loading instead and checks the initial state of new props.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t instance = ram::model_instances;
constexpr uint32_t pose = 0x80300000;
constexpr uint32_t body = ram::fixed_body_block;

// Scene objects are 152 bytes apart. Index 0 is the figure's root, so the props use the indexes
// from 1 on.
uint32_t object(uint32_t k) { return ram::object_pool + 152 * k; }
uint32_t node(uint32_t j) { return ram::node_pool + 96 * j; }

constexpr uint32_t root = ram::object_pool; // object 0
// Index into anim_attributes, where a word holds the first frame of the prop window in its high
// half and the last in its low half.
constexpr uint32_t anim = 5;

struct v3 {
    float x, y, z;
};

class OnlyProps : public us_test::GameTest {
protected:
    // Attaching and detaching run for real because the band tests read the parent and child links.
    // Loading and object creation are not live, so tests that reach them bring stubs.
    OnlyProps() {
        only_live({fn::update_instance_props, fn::update_prop_visibility, fn::place_point_in_object_frame,
                   fn::place_prop_in_object_frame, fn::copy_pose_position, fn::copy_pose_frame, fn::copy_pose_entry,
                   fn::set_number_board_digits, fn::set_prop_number_a, fn::set_prop_number_b,
                   fn::place_ground_shadow_prop, fn::detach_scene_object, fn::attach_child_object,
                   fn::append_sibling_object, fn::create_instance_props, fn::create_band_props,
                   fn::create_file_prop_a, fn::create_file_prop_b});
    }
};

class Props : public OnlyProps {
protected:
    Props() {
        // Display lists of the props are expected at offsets from this block.
        put_u32(ram::body_block.addr, body);
        put_u32(instance, root);
        put_u32(instance + 4 * 4, node(4));
        put_u32(instance + 4 * 6, node(6));
        // This word and those at instance + 0xF8 and root + 0x88 are recognisable values, so a
        // test can tell from which source a band's words were copied.
        put_u32(node(4) + 0x5C, 0x44440000);
        put_u32(instance + 0xF8, 0xF8F80000);
        put_u32(instance + 0x80, anim);
        put_u32(ram::anim_attributes + 4 * anim, (10u << 16) | 20u);
        // The root stands at (100, 0, 50) facing +z. The pose's (1, 2, 3) counts ten units to the
        // metre, so a placed prop lands at (110, 20, 80).
        set_frame(root, {100.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
        put_u32(root + 0x88, 0x88880000);
        // The pose's prop channel: a position (metres) and a frame.
        const float entry[9] = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
        for (uint32_t i = 0; i < 9; i++) {
            put_f32(pose + 4 * i, entry[i]);
        }
        // Every prop word names an object of its own.
        uint32_t k = 1;
        // Separate objects let a test notice when the wrong prop was moved. The ball takes the
        // index after the last prop.
        for (uint32_t word : ram::prop_words) {
            put_u32(word, object(k++));
        }
        put_u32(ram::ball_object.addr, object(k));
    }
    // Writes the parts of an object that placement uses: position at +0x00, scale at +0x0C,
    // forward vector at +0x2C and up vector at +0x38.
    void set_frame(uint32_t o, v3 p, v3 f, v3 u, float scale) {
        const float words[] = {p.x, p.y, p.z, scale, scale, scale};
        for (uint32_t i = 0; i < 6; i++) {
            put_f32(o + 4 * i, words[i]);
        }
        const float axes[] = {f.x, f.y, f.z, u.x, u.y, u.z};
        for (uint32_t i = 0; i < 6; i++) {
            put_f32(o + 0x2C + 4 * i, axes[i]);
        }
    }
    v3 position(uint32_t o) const { return {f32(o), f32(o + 4), f32(o + 8)}; }
    // The flags choose the prop, and the frame decides whether the window is open; both must be in
    // the instance before the update runs.
    void pose_with(uint32_t flags, float frame) {
        put_u32(instance + 0x74, flags);
        put_f32(instance + 0x84, frame);
        run(fn::update_instance_props, instance, root, pose);
    }
};

// Exact comparison works because the coordinates used are small whole numbers, which floats
// represent exactly.
void expect_at(const v3& got, float x, float y, float z, const std::string& what) {
    EXPECT_EQ(got.x, x) << what;
    EXPECT_EQ(got.y, y) << what;
    EXPECT_EQ(got.z, z) << what;
}

TEST_F(Props, TheBallFollowsThePoseOnlyWhileTheWindowIsOpen) {
    struct Case {
        uint32_t attribute;
        float frame;
        bool open;
    };
    // Both ends belong to the window. The negative frames fit a shift by 1000: -0.5 counts as
    // 999.5, which is inside 999..2000 but still before 1000. A frame of 0.0 is not shifted and
    // stays outside.
    const Case cases[] = {
        {(10u << 16) | 20u, 15.0f, true},   {(10u << 16) | 20u, 10.0f, true}, {(10u << 16) | 20u, 20.0f, true},
        {(10u << 16) | 20u, 25.0f, false},  {(10u << 16) | 20u, 9.5f, false}, {(999u << 16) | 2000u, -0.5f, true},
        {(1000u << 16) | 2000u, -0.5f, false}, {(1000u << 16) | 2000u, 0.0f, false},
    };
    const uint32_t ball = u32(ram::ball_object.addr);
    for (const Case& c : cases) {
        put_u32(ram::anim_attributes + 4 * anim, c.attribute);
        // Moves the ball away before each case, so a position left over from an open window cannot
        // pass for a new one.
        set_frame(ball, {-7.0f, -7.0f, -7.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
        pose_with(0x8, c.frame);
        const std::string what = std::to_string(c.attribute) + " at " + std::to_string(c.frame);
        if (c.open) {
            // (10, 20, 30) from the pose in the root's frame, then copied to the match ball.
            expect_at(position(ball), 110.0f, 20.0f, 80.0f, what);
            expect_at(position(ram::ball_addr), 110.0f, 20.0f, 80.0f, what);
        } else {
            expect_at(position(ball), -7.0f, -7.0f, -7.0f, what);
        }
    }
    // Without a ball object the figure places nothing else either.
    put_u32(ram::ball_object.addr, 0);
    const uint32_t prop = u32(ram::shadow_prop.addr);
    set_frame(prop, {-7.0f, -7.0f, -7.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    // Flag 0x80 would place the shadow prop at this frame, but the missing ball ends the update
    // first.
    pose_with(0x8 | 0x80, 15.0f);
    expect_at(position(prop), -7.0f, -7.0f, -7.0f, "no ball");
}

TEST_F(Props, OnlyTheFirstMatchingPropIsPlaced) {
    const uint32_t first = u32(ram::shadow_prop.addr);
    const uint32_t ground = u32(ram::shadow_prop_ground.addr);
    const uint32_t other = u32(ram::prop_20000.addr);
    set_frame(other, {-7.0f, -7.0f, -7.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    put_f32(first + 0x34, 0.0f); // the pose gives the forward vector
    // Both flags are set and the window is open, yet 0x80 comes first and the prop of 0x20000 must
    // stay where it was put.
    pose_with(0x80 | 0x20000, 15.0f);
    expect_at(position(first), 110.0f, 20.0f, 80.0f, "first");
    expect_at(position(ground), 110.0f, -1.0f, 80.0f, "its ground prop");
    EXPECT_EQ(f32(ground + 0x34), 1.0f);
    expect_at(position(other), -7.0f, -7.0f, -7.0f, "second match");
    // The later props are each reached when no earlier one matches.
    struct Later {
        uint32_t flag, word;
    };
    for (const Later& l : {Later{0x20000, ram::prop_20000.addr}, Later{0x40000, ram::prop_40000.addr},
                           Later{0x400, ram::prop_0400.addr}, Later{0x800, ram::number_board_a.addr},
                           Later{0x100000, ram::number_board_b.addr}, Later{0x200000, ram::file_prop_a.addr},
                           Later{0x400000, ram::file_prop_b.addr}, Later{0x800000, ram::stored_prop.addr}}) {
        // With one flag set at a time, the search has to pass the earlier props before it reaches
        // this one.
        const uint32_t prop = u32(l.word);
        set_frame(prop, {-7.0f, -7.0f, -7.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
        pose_with(l.flag, 15.0f);
        expect_at(position(prop), 110.0f, 20.0f, 80.0f, std::to_string(l.flag));
    }
}

TEST_F(Props, AHeldBandLeavesTheArmAndTakesTheHeldList) {
    const uint32_t band = u32(ram::band_prop_0.addr);
    // The band starts out on the arm node, so the zero links below prove that it was detached from
    // both ends: parent at +0x44, child at +0x48.
    run(fn::attach_child_object, node(6), band);
    put_u32(band + 0x28, 0x2000 | 0x1);
    pose_with(0x100, 15.0f);
    EXPECT_EQ(u32(band + 0x44), 0u) << "detached";
    EXPECT_EQ(u32(node(6) + 0x48), 0u);
    EXPECT_EQ(f32(band + 0x0C), 0.01f);
    expect_at(position(band), 110.0f, 20.0f, 80.0f, "held band");
    EXPECT_EQ(u32(band + 0x24), body + 0x16F70);
    // The held band takes one word from node 4 and one from the instance.
    EXPECT_EQ(u32(band + 0x90), 0x44440000u);
    EXPECT_EQ(u32(band + 0x8C), 0xF8F80000u);
    // Flag 0x2000 is dropped and 0x28000000 added, while bit 0x1 survives.
    EXPECT_EQ(u32(band + 0x28), 0x28000001u);
}

TEST_F(Props, AWornBandIsAttachedAtScaleZeroThenShown) {
    const uint32_t band = u32(ram::band_prop_1.addr);
    // The flags of a held band, so the test also covers the way back: 0x28000000 goes and 0x2000
    // returns.
    put_u32(band + 0x28, 0x28000001);
    // A position, axes and scale that all differ from the worn state, so that the reset to the
    // arm's origin can be seen.
    set_frame(band, {5.0f, 5.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.01f);
    // The window does not matter for a worn band.
    pose_with(0x2000, 99.0f);
    EXPECT_EQ(u32(band + 0x44), node(6));
    // The first update attaches the band with scale 0, which keeps it invisible; the next one
    // finds it attached and sets the scale to 1.
    EXPECT_EQ(f32(band + 0x0C), 0.0f);
    expect_at(position(band), 0.0f, 0.0f, 0.0f, "worn");
    EXPECT_EQ(f32(band + 0x34), 1.0f);
    EXPECT_EQ(f32(band + 0x3C), 1.0f);
    EXPECT_EQ(u32(band + 0x24), body + 0x16D10);
    EXPECT_EQ(u32(band + 0x88), 0x88880000u);
    EXPECT_EQ(u32(band + 0x8C), 0xF8F80000u);
    EXPECT_EQ(u32(band + 0x90), 0x44440000u);
    EXPECT_EQ(u32(band + 0x28), 0x2001u);
    pose_with(0x2000, 99.0f);
    EXPECT_EQ(f32(band + 0x0C), 1.0f);
    EXPECT_EQ(f32(band + 0x14), 1.0f);
    // Side 0's band wins when both are worn.
    pose_with(0x1000 | 0x2000, 99.0f);
    EXPECT_EQ(u32(u32(ram::band_prop_0.addr) + 0x44), node(6));
}

TEST_F(Props, NumberBoardsShowTwoDigits) {
    // Returns the image id plus 0x10000, so the words on the board reveal which digit images were
    // asked for.
    support::RoutineStub image(fn::get_image, [](uint8_t*, recomp_context* c) { c->r2 = 0x10000 + c->r4; });
    const uint32_t board = u32(ram::number_board_b.addr);
    // The board's number is stored in the block to which +0x80 points.
    put_u32(board + 0x80, 0x80330000);
    struct Case {
        int32_t number;
        uint32_t tens, units;
    };
    // Digit d is image 1125 + d, and 1135 fills a place without a digit. 123 shows its last two
    // digits, 1127 and 1128; 7 has no tens, and -4 shows 1135 in both places.
    for (const Case& c : {Case{7, 1135, 1132}, Case{123, 1127, 1128}, Case{-4, 1135, 1135}, Case{40, 1129, 1125},
                          Case{99, 1134, 1134}, Case{0, 1135, 1125}}) {
        run(fn::set_prop_number_b, c.number);
        // The number is stored whole; it is reduced to two digits when the board is drawn up.
        EXPECT_EQ(static_cast<int32_t>(u32(0x80330000)), c.number);
        run(fn::set_number_board_digits, board);
        EXPECT_EQ(u32(board + 0x5C), 0x10000 + c.units) << c.number;
        EXPECT_EQ(u32(board + 0x8C), 0x10000 + c.tens) << c.number;
    }
}

TEST_F(Props, VisibilityFollowsTheFlagsOfThePosedFigures) {
    put_u32(ram::instance_control.addr, 0x77);
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> shown;
    };
    // Several flags can show several props at once, unlike placement, where one match ends the
    // search. Flag 0x80 shows the shadow prop together with its ground prop.
    const Case cases[] = {
        {0, {}},
        {0x20000 | 0x80, {ram::prop_20000.addr, ram::shadow_prop.addr, ram::shadow_prop_ground.addr}},
        {0x40000 | 0x400 | 0x800 | 0x100000,
         {ram::prop_40000.addr, ram::prop_0400.addr, ram::number_board_a.addr, ram::number_board_b.addr}},
        {0x100, {ram::band_prop_0.addr}},
        {0x1000 | 0x2000, {ram::band_prop_0.addr, ram::band_prop_1.addr}},
        {0x200, {ram::band_prop_1.addr}},
    };
    const uint32_t words[] = {ram::prop_20000.addr, ram::prop_40000.addr, ram::prop_0400.addr, ram::shadow_prop.addr,
                              ram::shadow_prop_ground.addr, ram::number_board_a.addr, ram::number_board_b.addr,
                              ram::band_prop_0.addr, ram::band_prop_1.addr};
    for (const Case& c : cases) {
        for (uint32_t w : words) {
            // Bit 0x4000 makes an object visible. It starts set everywhere, so a hidden prop must
            // have been cleared; the top bit checks that the other flags survive.
            put_u32(u32(w) + 0x28, 0x80000000 | 0x4000);
        }
        put_u32(ram::prop_frame_flags.addr, c.flags);
        run(fn::update_prop_visibility);
        for (uint32_t w : words) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), w) != c.shown.end();
            EXPECT_EQ(u32(u32(w) + 0x28), 0x80000000u | (shown ? 0x4000u : 0u)) << std::hex << c.flags << " " << w;
        }
    }
    EXPECT_EQ(u32(ram::instance_control_copy.addr), 0x77u);
    // Without the props nothing is touched.
    put_u32(ram::prop_20000.addr, 0);
    put_u32(ram::band_prop_0.addr, 0);
    run(fn::update_prop_visibility);
}

TEST_F(Props, FramesRotateAndScaleWhatIsPlacedInThem) {
    // Facing +x (given unnormalised), scaled by 2: the frame's right axis is -z.
    const uint32_t frame = object(20);
    const uint32_t thing = object(21);
    // The point (1, 1, 1) becomes 2 * (right + up + forward) = 2 * (1, 1, -1), and adding the
    // origin (1, 2, 3) gives (3, 4, 1).
    set_frame(frame, {1.0f, 2.0f, 3.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, 2.0f);
    set_frame(thing, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 1.0f);
    run(fn::place_point_in_object_frame, frame, thing);
    expect_at(position(thing), 3.0f, 4.0f, 1.0f, "point");
    // The first call overwrote the position, so the thing is set up again for the second.
    set_frame(thing, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 1.0f);
    run(fn::place_prop_in_object_frame, frame, thing);
    expect_at(position(thing), 3.0f, 4.0f, 1.0f, "prop");
    // Directions are turned but not scaled: the prop's +z becomes the frame's forward axis +x, and
    // its up vector +x becomes the right axis -z, both still of length 1.
    expect_at({f32(thing + 0x2C), f32(thing + 0x30), f32(thing + 0x34)}, 1.0f, 0.0f, 0.0f, "its forward");
    expect_at({f32(thing + 0x38), f32(thing + 0x3C), f32(thing + 0x40)}, 0.0f, 0.0f, -1.0f, "its up");
    run(fn::place_ground_shadow_prop, thing);
    // The ground prop takes x and z from the thing but not its height of 4.
    expect_at(position(u32(ram::shadow_prop_ground.addr)), 3.0f, 0.0f, 1.0f, "ground prop");
}

class PropCreation : public OnlyProps {
protected:
    PropCreation() { put_u32(ram::body_block.addr, body); }
    // Number of the object created last. The block stub uses it too, which gives a block that
    // belongs to the object just created.
    uint32_t next = 0;
    support::RoutineStub create{fn::create_scene_object, [this](uint8_t* mem, recomp_context* c) {
                                    const uint32_t o = object(++next);
                                    recomp::store_f32(mem, o + 0x0C, 1.0f);
                                    // Starting flags that the creation routines must keep, since
                                    // they add theirs to them: the shadow prop ends up with
                                    // 0xC0004012 | 0x28000001 = 0xE8004013.
                                    recomp::store_u32(mem, o + 0x28, 0xC0004012);
                                    c->r2 = static_cast<int32_t>(o);
                                }};
    support::RoutineStub block{fn::attach_object_block, [this](uint8_t* mem, recomp_context* c) {
                                   const uint32_t b = ram::object_blocks + 64 * next;
                                   // Both words start non-zero, so the zeros expected for number
                                   // boards prove that creation cleared them.
                                   recomp::store_u32(mem, b, 0xFFFFFFFF);
                                   recomp::store_u32(mem, b + 4, 0xFFFFFFFF);
                                   recomp::store_u32(mem, static_cast<uint32_t>(c->r4) + 0x80, b);
                                   c->r2 = static_cast<int32_t>(b);
                               }};
    // Images and display-list files return different bases, so a word shows which of the two
    // loaders supplied it.
    support::RoutineStub image{fn::get_image, [](uint8_t*, recomp_context* c) { c->r2 = 0x20000 + c->r4; }};
    support::RoutineStub file{fn::load_display_list_file, [](uint8_t*, recomp_context* c) { c->r2 = 0x30000 + c->r4; }};
    support::RoutineStub light{fn::set_light_direction};
    support::RoutineStub ambient{fn::set_ambient_colour};
};

TEST_F(PropCreation, PropsStartParkedWithTheirListsFlagsAndHooks) {
    run(fn::create_instance_props);
    run(fn::create_band_props, 3, 4);
    struct Expected {
        uint32_t word, list, flags, hook;
        bool board;
    };
    const Expected props[] = {
        {ram::shadow_prop.addr, body + 0x178D8, 0x28000001, fn::place_ground_shadow_prop.addr.vram, false},
        {ram::shadow_prop_ground.addr, body + 0x17B30, 0x20000040, 0, false},
        {ram::prop_0400.addr, body + 0x17360, 0x28000001, 0, false},
        {ram::number_board_a.addr, body + 0x180B0, 0x28000021, fn::set_number_board_digits.addr.vram, true},
        {ram::number_board_b.addr, body + 0x180B0, 0x28000021, fn::set_number_board_digits.addr.vram, true},
        {ram::prop_20000.addr, body + 0x182C0, 0x28000001, 0, false},
        {ram::prop_40000.addr, body + 0x182C0, 0x28000001, 0, false},
        {ram::band_prop_0.addr, body + 0x16D10, 0x280A0001, 0, false},
        {ram::band_prop_1.addr, body + 0x16D10, 0x280A0001, 0, false},
    };
    // Objects are numbered from 1 in the order of creation, so the rows above must follow that
    // order, with the two bands last.
    uint32_t k = 1;
    for (const Expected& e : props) {
        const uint32_t o = u32(e.word);
        ASSERT_EQ(o, object(k++)) << "created in table order";
        EXPECT_EQ(u32(o + 0x24), e.list) << std::hex << e.word;
        EXPECT_EQ(u32(o + 0x28), 0xC0004012u | e.flags) << std::hex << e.word;
        EXPECT_EQ(u32(o + 0x7C), e.hook) << std::hex << e.word;
        EXPECT_EQ(f32(o + 0x0C), 0.01f);
        // New props wait far above the scene at a hundredth of their size until a figure places
        // them.
        EXPECT_EQ(f32(o + 0x04), 5000.0f);
        EXPECT_EQ(f32(o), e.word == ram::shadow_prop.addr ? 5000.0f : 0.0f);
        const int16_t box[6] = {-2, 2, -1, 1, -10, 10};
        for (uint32_t i = 0; i < 6; i++) {
            EXPECT_EQ(static_cast<int16_t>(u16(o + 0x6C + 2 * i)), box[i]);
        }
        if (e.board) {
            // The first word of a board's block is the number it shows, so a new board starts at
            // 0.
            EXPECT_EQ(u32(u32(o + 0x80)), 0u);
            EXPECT_EQ(u32(u32(o + 0x80) + 4), 0u);
        }
    }
    // The arguments 3 and 4 given to create_band_props select the images 1116 and 1117.
    EXPECT_EQ(u32(u32(ram::band_prop_0.addr) + 0x5C), 0x20000u + 1116);
    EXPECT_EQ(u32(u32(ram::band_prop_1.addr) + 0x5C), 0x20000u + 1117);
    // The nine props above used objects 1 to 9, so the file prop is object 10.
    EXPECT_EQ(run(fn::create_file_prop_b), object(10));
    EXPECT_EQ(u32(ram::file_prop_b.addr), object(10));
    EXPECT_EQ(u32(object(10) + 0x24), 0x30000u + 24);
    EXPECT_EQ(u32(object(10) + 0x28), 0xC0004012u | 0x200D);
    ASSERT_EQ(light.call_count(), 1u);
    EXPECT_EQ(light.calls()[0].arg(2), 120u);
    EXPECT_EQ(ambient.calls()[0].arg(0), 70u);
}

} // namespace
