// The ball sprite objects: creation after a skip request, the view bands and the mirror, the
// picture copied once per change, and the landing marker's parking.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "props_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/scene_object.hpp"

namespace {

using namespace props_test;

// These words hold the addresses of the objects, not the objects themselves: root() reads
// root_word first, and a 0 there means that no object exists.
constexpr uint32_t root_word = ram::ball_object.addr;
constexpr uint32_t child_word = ram::ball_sprite_child.addr;
constexpr uint32_t marker_word = ram::ball_marker.addr;
constexpr uint32_t shadow_word = ram::ball_sprite_shadow.addr;
constexpr uint32_t shown_picture = ram::ball_sprite_shown_picture.addr;
constexpr uint32_t ball = us::ram::ball_addr;

class BallSprite : public PropsTest {
protected:
    BallSprite() {
        put_u32(ram::ball_pointer.addr, ball);
        // One angle unit per radian: the table angles below come out as they are given.
        put_f64(ram::ball_sprite_angle_scale.addr, 1.0);
        put_f32(ram::rotation_degrees_to_radians.addr, 0.017453292f);
        // Picture offsets are multiples of 512, so this value equals none of them and the first
        // frame counts as a change of picture.
        put_u32(shown_picture, 0xFFFFFFFF);
        run(fn::create_deferred_scene_objects);
        // The four table angles of a frame: azimuth, elevation, roll, view angle.
        angles.does([this](uint8_t*, recomp_context* c) {
            // Float results return in f0. An empty queue gives 0, since front() on an empty deque
            // would be undefined.
            c->f0.fl = queued.empty() ? 0.0f : queued.front();
            if (!queued.empty()) {
                queued.pop_front();
            }
        });
        // The busy byte has to be sampled inside the stub: it is 0 again once the routine returns,
        // so the test body could not see it set.
        rom_reads.does([this](uint8_t*, recomp_context*) {
            busy_during_reads.push_back(u8(us::kernel::ram::overlay_dma_busy.addr));
        });
    }
    uint32_t root() const { return u32(root_word); }
    // A frame seen at view angle v, spin angles p and q.
    void frame_at(float v, float p = 0.0f, float q = 1.5707964f) {
        put_f32(ball + 0x54, p);
        put_f32(ball + 0x58, q);
        // Assigning drops angles left over from an earlier frame, so the four calls stay in step:
        // roll 0.25 comes third and v last.
        queued = {0.0f, 0.0f, 0.25f, v};
        run(fn::update_ball_sprite, root());
    }

    support::RoutineStub angles{fn::atan2_by_table};
    support::RoutineStub rom_reads{fn::dma_rom_to_ram};
    std::deque<float> queued;
    std::vector<uint8_t> busy_during_reads;
};

TEST_F(BallSprite, ASkipRequestMakesTheNextCreationANoOp) {
    run(fn::free_ball_sprite_objects);
    for (uint32_t w : {root_word, child_word, marker_word, shadow_word}) {
        EXPECT_EQ(u32(w), 0u);
    }
    // One creation uses the request up: the next call leaves the root word 0, while the first call
    // in the loop below creates objects again without any further step.
    run(fn::request_deferred_scene_objects);
    run(fn::create_deferred_scene_objects);
    EXPECT_EQ(root(), 0u);
    struct list_case {
        uint8_t condition, mode;
        uint32_t list;
    };
    // Condition 3 gives the pale list here, and the practice list comes from mode 9 or from
    // condition 1. The last two pairs fall through to the plain list.
    for (const list_case& c :
         {list_case{3, 4, ram::ball_sprite_root_list_pale}, list_case{0, 9, ram::ball_sprite_root_list_practice},
          list_case{1, 5, ram::ball_sprite_root_list_practice}, list_case{0, 0, ram::ball_sprite_root_list},
          list_case{2, 7, ram::ball_sprite_root_list}}) {
        SCOPED_TRACE(testing::Message() << int(c.condition) << " " << int(c.mode));
        put_u8(ram::match_condition.addr, c.condition);
        match.mode(c.mode);
        run(fn::create_deferred_scene_objects);
        const us::scene_object r(rdram, root(), "test");
        EXPECT_EQ(r.display_list(), c.list);
        EXPECT_EQ(r.flags() & 0x04088033u, 0x04088033u);
        EXPECT_EQ(r.hook(), fn::update_ball_sprite.addr.vram);
        EXPECT_FLOAT_EQ(r.y(), 1.4f);
        // Word 0x44 of a child holds its parent's address. The null check comes first so that a
        // missing child is not read through.
        EXPECT_EQ(u32(child_word + 0) != 0 && u32(u32(child_word) + 0x44) == root(), true);
        EXPECT_EQ(u32(u32(shadow_word) + 0x44), root());
        const us::scene_object m(rdram, u32(marker_word), "test");
        EXPECT_EQ(m.hook(), fn::update_landing_marker.addr.vram);
        EXPECT_EQ(m.x(), 1000.0f);
        EXPECT_FLOAT_EQ(m.scale_z(), 0.5f);
        // Each case frees its objects, so the next creation starts from empty words and picks its
        // list anew.
        run(fn::free_ball_sprite_objects);
    }
}

TEST_F(BallSprite, ViewBandsAndSpinFramesPickThePictureAndEachChangeReadsTheRomOnce) {
    struct band_case {
        float view;
        uint32_t band;
        bool read;
    };
    // The phase is 16.16 fixed point: the whole part 3 picks the spin frame, and the step of 0 at
    // 0x10C holds it there.
    put_u32(ball + 0x108, 3u << 16);
    put_u32(ball + 0x10C, 0);
    // 89, 90 and 91 degrees share band 4: only the first of them reads its picture.
    for (const band_case& c : {band_case{89, 4, true}, band_case{90, 4, false}, band_case{91, 4, false},
                               band_case{180, 0, true}, band_case{30, 1, true}}) {
        SCOPED_TRACE(c.view);
        const size_t reads = rom_reads.call_count();
        frame_at(c.view);
        EXPECT_EQ(static_cast<int32_t>(u32(ball + 0x5C)), static_cast<int32_t>(c.view));
        // A band spans 5120 bytes, ten pictures of 512. At 89 degrees the offset is 4 * 5120 + 3 *
        // 512 = 22016; at 180 it is 1536.
        const uint32_t offset = c.band * 5120 + 3 * 512;
        EXPECT_EQ(u32(shown_picture), offset);
        // The count is asserted, not just expected, because calls().back() below needs a recorded
        // call.
        ASSERT_EQ(rom_reads.call_count(), reads + (c.read ? 1 : 0));
        if (c.read) {
            const support::RecordedCall& read = rom_reads.calls().back();
            EXPECT_EQ(read.arg(0), 0x5048E0u + offset);
            EXPECT_EQ(read.arg(1), ram::ball_picture_buffer);
            EXPECT_EQ(read.arg(2), 512u);
        }
    }
    // The transfer's busy byte is set while each copy runs.
    EXPECT_EQ(busy_during_reads, std::vector<uint8_t>(3, 1));
    EXPECT_EQ(u8(us::kernel::ram::overlay_dma_busy.addr), 0);
    // The texture load the sprite's list calls is rewritten each frame.
    expect_list(ram::ball_sprite_texture_load,
                {{0xFD500000, ram::ball_picture_buffer}, {0xF5500000, 0x07094250}, {0xE6000000, 0},
                 {0xF3000000, 0x070FF400}, {0xE7000000, 0}, {0xF5400400, 0x00094250}, {0xF2000000, 0x0007C07C}});
}

TEST_F(BallSprite, ANegativeOxMirrorsTurnsAndMakesTheSpinPhaseGrow) {
    // Phase 5.0 with a step of half a frame, so one update moves it to 5.5 or back by the same
    // amount.
    put_u32(ball + 0x108, 5u << 16);
    put_u32(ball + 0x10C, 0x8000);
    // q = pi/2, p = 0: ox = -1, mirrored.
    frame_at(45.0f, 0.0f);
    EXPECT_EQ(u16(ball + 0x104), 1);
    // The roll of 0.25 from the queue is turned by half a circle to go with the mirrored picture:
    // -179.75.
    EXPECT_FLOAT_EQ(f32(root() + 0x68), 0.25f - 180.0f);
    EXPECT_EQ(u32(ball + 0x108), (5u << 16) + 0x8000);
    // p = pi: ox = 1, the phase shrinks.
    frame_at(45.0f, 3.1415927f);
    EXPECT_EQ(u16(ball + 0x104), 0);
    EXPECT_FLOAT_EQ(f32(root() + 0x68), 0.25f);
    EXPECT_EQ(u32(ball + 0x108), 5u << 16);
    // Halted: the phase holds and the sprite keeps its place.
    put_u8(ram::pause_flag.addr, 1);
    put_f32(ball, 77.0f);
    frame_at(45.0f, 3.1415927f);
    EXPECT_EQ(u32(ball + 0x108), 5u << 16);
    EXPECT_NE(f32(root()), 77.0f);
    // The two heights add up to 0.1, so the shadow, a child of the sprite, stays at one level
    // whatever the ball's height.
    EXPECT_FLOAT_EQ(f32(u32(shadow_word) + 4), 0.1f - f32(root() + 4));
}

TEST_F(BallSprite, UpdateRateTwoReadsPicturesOnEvenFramesOnly) {
    put_u8(us::ram::camera_distance_setting.addr, 2);
    put_u32(ball + 0x10C, 0);
    const uint32_t counter = us::game_state_addr + 0x2A;
    // On the odd count the offset of picture 1 is recorded although nothing is read. The even
    // frame therefore asks for picture 2, a new change, to make a read due.
    put_u16(counter, 7);
    put_u32(ball + 0x108, 1u << 16);
    frame_at(10.0f);
    EXPECT_EQ(rom_reads.call_count(), 0u);
    EXPECT_EQ(u32(shown_picture), 512u);
    put_u16(counter, 8);
    put_u32(ball + 0x108, 2u << 16);
    frame_at(10.0f);
    EXPECT_EQ(rom_reads.call_count(), 1u);
    EXPECT_EQ(u32(shown_picture), 1024u);
}

TEST_F(BallSprite, TheDrillParksTheBallAndTheMarkerParksOffThePitch) {
    match.mode(9);
    put_u8(ram::practice_drill.addr, 1);
    match.place(0, 1, 20.0f, 40.0f);
    // With this word at 0 the ball is put 5 further along z than the figure: 40 + 5 = 45.
    put_f32(support::MatchState::figure(0, 1) + 0x70, 0.0f);
    frame_at(10.0f);
    EXPECT_EQ(f32(ball + 4), -1000.0f);
    EXPECT_FLOAT_EQ(f32(ball + 8), 45.0f);
    EXPECT_EQ(u16(ball + 0xB6), 10);
    EXPECT_EQ(f32(u32(shadow_word) + 4), 4000.0f);

    const uint32_t marker = u32(marker_word);
    put_f32(marker, 12.0f);
    put_u32(ball + 0x60, 1);
    put_u8(ram::scene_number.addr, 4);
    run(fn::update_landing_marker, marker);
    // This first call is the control: x stays at 12 until the screen mode and camera view are set,
    // so those two cause the parking below.
    EXPECT_EQ(f32(marker), 12.0f);
    put_u8(ram::hud_mode.addr, 3);
    put_u8(us::ram::camera_view_setting.addr, 1);
    run(fn::update_landing_marker, marker);
    EXPECT_EQ(f32(marker), 1000.0f);
    EXPECT_EQ(f32(marker + 0x64), 270.0f);
}

} // namespace
