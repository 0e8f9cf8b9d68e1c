// The pooled pitch effects and the trail images: the pool's limits, lifetimes, halted frames, the
// recording of the kept slots, and the display lists against the words the game writes.
#include <gtest/gtest.h>

#include "props_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/scene_object.hpp"

namespace {

using namespace props_test;

constexpr uint32_t pool = ram::pooled_effect_pool;
// A record is a 32-byte head followed by two lists of 152 bytes, one for each frame half: 32 + 2 *
// 152 = 336.
constexpr uint32_t record_bytes = 336;
constexpr uint32_t root_word = ram::effect_root.addr;
constexpr uint32_t trail_slots = ram::trail_slot_records;
// The lists stand 152 bytes apart, and the index is the image's remaining count.
constexpr uint32_t trail_lists = 0x8026F9C0;
constexpr uint32_t setup_list = ram::effect_setup_list;

uint32_t record(uint32_t i) { return pool + record_bytes * i; }

// Sixteen records share the pool, and the first five keep their scene nodes between effects. A
// spawn fills a free record, the root's hook then ages it and builds its list each frame, and the
// tests compare record, node and list. Positions are in the record from 0x0C on and are copied to
// the node when it is drawn.
class PitchEffects : public PropsTest {
protected:
    // The four palette addresses differ, so the list test can tell which entry was read.
    // Initialisation also makes the root that frame() passes to the hook, so it has to run before
    // any test body.
    PitchEffects() {
        for (uint32_t c = 0; c < 4; c++) {
            put_u32(us::match::ram::pooled_effect_palettes.addr + 4 * c, 0x80600000 + 0x20 * c);
        }
        run(fn::init_pooled_effects);
    }
    // 0 marks a free slot, 1 a ground effect and 2 a rising one.
    uint8_t kind(uint32_t i) const { return u8(record(i) + 0x1E); }
    uint16_t age(uint32_t i) const { return u16(record(i) + 0x1C); }
    uint32_t node(uint32_t i) const { return u32(record(i)); }
    uint32_t live_count() const {
        uint32_t n = 0;
        for (uint32_t i = 0; i < 16; i++) {
            n += kind(i) != 0 ? 1 : 0;
        }
        return n;
    }
    // The last argument is the direction; 0 moves the effect along +z.
    void spawn_ground(float z = 100.0f, float x = -40.0f) { run(fn::spawn_pooled_effect, z, x, 2.0f, 5.0f, 0.0f); }
    // One frame of the root's hook.
    void frame() { run(fn::update_pooled_effects, u32(root_word)); }
    void big_effects(bool on) { put_u8(us::kernel::ram::match_option_flag.addr, on ? 1 : 0); }
};

TEST_F(PitchEffects, InitialisationNumbersTheSlotsHangsFiveNodesAndBuildsTheTrailLists) {
    const us::scene_object root(rdram, u32(root_word), "test");
    EXPECT_EQ(root.display_list(), setup_list);
    EXPECT_EQ(root.hook(), fn::update_pooled_effects.addr.vram);
    EXPECT_NE(root.flags() & 0x20000u, 0u);
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(u8(record(i) + 0x1F), i);
        // The remaining eleven slots have no node yet and must obtain one when an effect is
        // spawned in them.
        EXPECT_EQ(node(i) != 0, i < 5) << i;
    }
    // Trail list i has alpha 3 i.
    for (uint32_t i : {0u, 7u, 19u}) {
        SCOPED_TRACE(i);
        expect_list(trail_lists + 152 * i,
                    {{0xDE000000, setup_list}, {0xFA000000, 0xFFFFFF00 | (3 * i)}, {0xFCFF97FF, 0xFF2DFEFF},
                     {0xFD500000, ram::ball_picture_buffer}, {0xF5500000, 0x07094250}, {0xE6000000, 0},
                     {0xF3000000, 0x070FF400}, {0xE7000000, 0}, {0xF5400400, 0x00094250}, {0xF2000000, 0x0007C07C},
                     {0x01004008, 0x802B6D88},
                     {0x06000204, 0x00000406}, {0xDF000000, 0}});
    }
}

TEST_F(PitchEffects, ASeventeenthEffectAndASpawnWithoutANodeAreDropped) {
    for (uint32_t i = 0; i < 16; i++) {
        spawn_ground();
    }
    EXPECT_EQ(live_count(), 16u);
    // The extra spawn uses z 300 where the others used 100, so an overwritten last slot would show
    // in this value.
    const uint32_t before = u32(record(15) + 0x0C);
    spawn_ground(300.0f);
    EXPECT_EQ(live_count(), 16u);
    EXPECT_EQ(u32(record(15) + 0x0C), before);
    // Slot 5 given back, then no node to be had: the spawn leaves it free.
    put_u8(record(5) + 0x1E, 0);
    {
        // The stub replaces the node maker until the block ends. Slot 5 is the first without a
        // kept node, so the spawn has to ask for one, and the node word must end as 0 and not keep
        // the pointer from its earlier use.
        support::RoutineStub no_nodes(fn::create_scene_object_b);
        run(fn::spawn_rising_effect, 1.0f, 2.0f, 3.0f, 0.5f);
        EXPECT_EQ(kind(5), 0);
        EXPECT_EQ(node(5), 0u);
    }
}

TEST_F(PitchEffects, AKeptSlotWithoutANodeIsPassedOver) {
    // Slot 0's node could not be made at match start: the spawn takes slot 1.
    put_u32(record(0), 0);
    spawn_ground();
    EXPECT_EQ(kind(0), 0);
    EXPECT_EQ(kind(1), 1);
    // Slot 0 lacks its node and slot 1 is busy, so 2 is the next. A missing node rules out one of
    // the first five slots, while a later slot would have one made.
    EXPECT_EQ(run(fn::take_free_pooled_effect), record(2));
    // Freeing has to cope with the empty node word in slot 0.
    run(fn::free_pooled_effects);
    EXPECT_EQ(u32(root_word), 0u);
}

TEST_F(PitchEffects, GroundEffectsLiveFifteenOrEightFramesAndRisingEffectsSixteen) {
    struct lifetime_case {
        uint8_t condition;
        bool big;
        uint32_t drawn_frames;
    };
    // Condition 2 shortens the life to 8 frames. The third case has the big variant under
    // condition 1 and still gets 15, so the variant is not what shortens it.
    for (const lifetime_case& c : {lifetime_case{0, false, 15}, lifetime_case{2, true, 8}, lifetime_case{1, true, 15}}) {
        SCOPED_TRACE(testing::Message() << "condition " << int(c.condition) << " big " << c.big);
        put_u8(ram::match_condition.addr, c.condition);
        big_effects(c.big);
        spawn_ground(100.0f, 0.0f);
        EXPECT_FLOAT_EQ(f32(record(0) + 0x18), c.big ? 3.0f : 2.0f);
        EXPECT_FLOAT_EQ(f32(record(0) + 0x10), 1.0f);
        for (uint32_t f = 0; f < c.drawn_frames; f++) {
            frame();
            ASSERT_EQ(kind(0), 1) << f;
            // Age rises once per frame and the effect is still live at its full age. For a life of
            // 8 it reads 8 after the eighth frame, and the ninth frees the slot.
            EXPECT_EQ(age(0), f + 1);
        }
        // Moved along its direction (0: +z) by its speed each frame.
        EXPECT_NEAR(f32(record(0) + 0x0C), 100.0f + c.drawn_frames, 1e-3);
        frame();
        EXPECT_EQ(kind(0), 0);
        // The node loses its display list but stays attached, as slot 0 is one of the five that
        // keep theirs. The next case can therefore use it again.
        EXPECT_EQ(u32(node(0) + 0x24), 0u);
        EXPECT_NE(node(0), 0u);
    }
    big_effects(false);
    run(fn::spawn_rising_effect, 1.0f, 8.0f, 3.0f, 0.0f);
    // Slots 0-4 are free again; the rising effect took slot 0.
    for (uint32_t f = 0; f < 16; f++) {
        frame();
        ASSERT_EQ(kind(0), 2) << f;
    }
    EXPECT_GT(f32(record(0) + 0x18), 0.1f);
    // The seventeenth frame draws nothing more and gives the slot back.
    frame();
    EXPECT_EQ(kind(0), 0);
}

TEST_F(PitchEffects, HaltedFramesKeepTheAgeAndHideGroundEffects) {
    spawn_ground(100.0f, 0.0f);
    run(fn::spawn_rising_effect, 1.0f, 8.0f, 3.0f, 0.0f);
    frame();
    put_u8(ram::pause_flag.addr, 1);
    // The ground effect sits in slot 0 and the rising one in slot 1.
    const float rising_z = f32(record(1) + 0x0C);
    frame();
    EXPECT_EQ(age(0), 1);
    EXPECT_EQ(age(1), 1);
    // Hiding moves the node 10000 along z and leaves the record's own place alone, so the effect
    // can come back where it was. The rising effect goes on moving although its age stands still.
    EXPECT_FLOAT_EQ(f32(node(0) + 0x08), f32(record(0) + 0x0C) + 10000.0f);
    EXPECT_GT(f32(record(1) + 0x0C), rising_z);
    // Halted while the recording plays: nothing moves.
    put_u8(ram::hud_mode.addr, 3);
    const float z = f32(record(1) + 0x0C);
    frame();
    EXPECT_EQ(f32(record(1) + 0x0C), z);
}

TEST_F(PitchEffects, EffectListsFollowTheVariantAndTheMatchCondition) {
    struct list_case {
        uint8_t condition;
        bool big;
        uint32_t alpha;
    };
    for (const list_case& c : {list_case{0, false, 0x40}, list_case{2, false, 0x20}, list_case{3, true, 0x40}}) {
        SCOPED_TRACE(testing::Message() << "condition " << int(c.condition) << " big " << c.big);
        put_u8(ram::match_condition.addr, c.condition);
        big_effects(c.big);
        put_u16(us::game_state_addr, 1);
        spawn_ground();
        frame();
        // The game state halfword is 1, so the list is the second one, behind the 32-byte head and
        // the first 152 bytes.
        const uint32_t list = record(0) + 0x20 + 152;
        EXPECT_EQ(u32(node(0) + 0x24), list);
        // Age 0's picture.
        expect_list(list, {{0xDE000000, setup_list},
                           {0xFA000000, 0xFFFFFF00 | c.alpha},
                           {0xFCFF97FF, 0xFF2CFE7F},
                           {0xFD100000, 0x80600000 + 0x20u * c.condition},
                           {0xE8000000, 0},
                           {0xF5000100, 0x07000000},
                           {0xE6000000, 0},
                           {0xF0000000, 0x0703C000},
                           {0xE7000000, 0},
                           {0xFD500000, 0x80222640},
                           {0xF5500000, 0x07094250},
                           {0xE6000000, 0},
                           {0xF3000000, c.big ? 0x070FF400u : 0x0703F800u},
                           {0xE7000000, 0},
                           {c.big ? 0xF5400400u : 0xF5400200u, 0x00094250},
                           {0xF2000000, c.big ? 0x0007C07Cu : 0x0003C03Cu},
                           {0x01004008, c.big ? us::match::ram::large_quad : us::match::ram::small_quad},
                           {0x06000204, 0x00000406},
                           {0xDF000000, 0}});
        // Clearing the kind by hand frees slot 0, so the next case spawns into the same record.
        put_u8(record(0) + 0x1E, 0);
    }
    // A rising effect at age 3 in the list of half 0.
    put_u16(us::game_state_addr, 0);
    // The first frame draws the picture for age 0, so four frames are needed to reach picture 3.
    // Pictures are 32 by 32 at 4 bits, hence 512 bytes each.
    run(fn::spawn_rising_effect, 1.0f, 8.0f, 3.0f, 0.0f);
    frame();
    frame();
    frame();
    frame();
    expect_list(record(0) + 0x20,
                {{0xDE000000, setup_list}, {0xFA000000, 0xFFFFFF00}, {0xFCFFFFFF, 0xFFFDF2F9}, {0xE3001001, 0},
                 {0xFD900000, 0x8021FE40 + 3 * 512}, {0xF5900000, 0x07094250}, {0xE6000000, 0}, {0xF3000000, 0x070FF400},
                 {0xE7000000, 0}, {0xF5800400, 0x00094250}, {0xF2000000, 0x0007C07C}, {0x01004008, us::match::ram::large_quad},
                 {0x06000204, 0x00000406}, {0xDF000000, 0}});
}

TEST_F(PitchEffects, TheKeptSlotsGoThroughTheRecordingInSixteenths) {
    // The coordinates are mostly not multiples of 1/16, so the loss in recording is visible: -40.7
    // * 16 is -651.2, stored as -651 and read back as -40.6875.
    spawn_ground(100.3f, -40.7f);
    spawn_ground(-12.06f, 7.5f);
    frame();
    frame();
    const uint32_t f = scratch;
    fill_rdram(f, 0, 688);
    run(fn::record_pooled_effects, f);
    // One byte per kept slot holds the picture last drawn. After two frames that is 1 although the
    // age is already 2, and 255 marks a free slot.
    EXPECT_EQ(u8(f + 681), 1);
    EXPECT_EQ(u8(f + 682), 1);
    EXPECT_EQ(u8(f + 683), 255);
    const float z0 = f32(record(0) + 0x0C);
    // Five signed halfwords of z start at 626 and five of x at 636. In sixteenths they reach a
    // little under 2048 either way.
    EXPECT_EQ(s16(f + 626), static_cast<int16_t>(16.0f * z0));
    EXPECT_EQ(s16(f + 636), static_cast<int16_t>(16.0f * -40.7f));
    // Played back: the recorded place to 1/16, the playback scale, age 1's picture; free slots hidden.
    put_u32(node(2) + 0x24, 0x12345678);
    run(fn::replay_pooled_effects, f);
    EXPECT_NEAR(f32(node(0) + 0x08), z0, 1.0 / 16);
    EXPECT_NEAR(f32(node(1) + 0x00), 7.5f, 1.0 / 16);
    EXPECT_EQ(f32(node(1) + 0x00), static_cast<float>(s16(f + 638)) / 16.0f);
    EXPECT_FLOAT_EQ(f32(node(0) + 0x04), -3.2f);
    EXPECT_FLOAT_EQ(f32(node(0) + 0x0C), 0.2f);
    EXPECT_EQ(u32(node(2) + 0x24), 0u);
    // Command 9 sets the picture address in its second word. The small pictures are 16 by 16 at 4
    // bits, so picture 1 lies 128 bytes on.
    EXPECT_EQ(u32(u32(node(0) + 0x24) + 9 * 8 + 4), 0x80222640u + 128);
    // Playback takes its picture from the recording and leaves the live age untouched.
    EXPECT_EQ(age(0), 2);
}

// Trail images use their own table of 8-byte slots, each starting with its node. An image's count
// picks one of the lists built at initialisation, so fading swaps list pointers and rewrites no
// commands.
class TrailImages : public PitchEffects {
protected:
    uint32_t slot_node(uint32_t i) const { return u32(trail_slots + 8 * i); }
    void spawn(int32_t count) { run(fn::spawn_trail_image, 1.0f, 2.0f, 3.0f, count); }
};

TEST_F(TrailImages, CountFifteenFadesThroughAlphas45_30_15AndIsFreedOnTheFourthUpdate) {
    spawn(15);
    const uint32_t n = slot_node(0);
    ASSERT_NE(n, 0u);
    EXPECT_FLOAT_EQ(f32(n + 0x0C), 0.1f);
    EXPECT_EQ(f32(n + 0x08), 3.0f);
    // An update shows the current count and then lowers it by 5: 15, 10 and 5 give alphas of three
    // times that, and the fourth update finds 0 and frees the slot.
    for (uint32_t alpha : {45u, 30u, 15u}) {
        run(fn::update_trail_images);
        // Offset 12 is the second word of the list's second command, whose low byte is the alpha.
        EXPECT_EQ(u32(u32(n + 0x24) + 12), 0xFFFFFF00 | alpha);
    }
    EXPECT_EQ(slot_node(0), n);
    run(fn::update_trail_images);
    EXPECT_EQ(slot_node(0), 0u);
    // One image per frame at style 11: 19 lists from alpha 57, freed on the twentieth update.
    put_u8(0x802DBE03, 11);
    spawn(19);
    // The count now drops by 1, so each update must point at the next lower list.
    for (uint32_t c = 19; c >= 1; c--) {
        run(fn::update_trail_images);
        ASSERT_EQ(u32(slot_node(0) + 0x24), trail_lists + 152 * c);
    }
    run(fn::update_trail_images);
    EXPECT_EQ(slot_node(0), 0u);
}

TEST_F(TrailImages, ATwentySixthImageIsDropped) {
    for (uint32_t i = 0; i < 25; i++) {
        spawn(10);
    }
    for (uint32_t i = 0; i < 25; i++) {
        ASSERT_NE(slot_node(i), 0u) << i;
    }
    // The stub is installed once all 25 slots are filled. No call may reach it, because a node
    // made for a dropped image would have no slot to hold it.
    support::RoutineStub node_maker(fn::create_scene_object_b);
    spawn(10);
    EXPECT_EQ(node_maker.call_count(), 0u);
}

TEST_F(TrailImages, LineMarkerIsMadeOnceAndFollowsTheRecordedLine) {
    const uint32_t ball = us::ram::ball_addr;
    // The line is a signed halfword, so -300 is stored in two's complement and has to be widened
    // with its sign to become -300.0.
    put_u16(ball + 0xD6, static_cast<uint16_t>(-300));
    run(fn::create_line_marker);
    const uint32_t marker = u32(0x802705A0);
    ASSERT_NE(marker, 0u);
    EXPECT_EQ(f32(marker + 0x08), -300.0f);
    EXPECT_EQ(u32(marker + 0x24), us::match::ram::line_list);
    run(fn::create_line_marker);
    EXPECT_EQ(u32(0x802705A0), marker);
    // run() hands back the raw register value, so the cast is needed to see the negative number.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_line_marker_z)), -300);
    // Side 0 conceded: the line of side 1, whose side flag turns it to -z.
    put_u32(ball + 0xA8, support::MatchState::team(0));
    put_u32(support::MatchState::team(1) + 0xEA8, 1);
    const uint32_t f = scratch;
    put_u16(f + 656, 7);
    // The top bit is not part of the distance: the marker ends at 250, negated by the flag of side
    // 1.
    put_u16(f + 660, 0x8000 | 250);
    put_u16(us::match::ram::mark_time.addr, 9);
    run(fn::replay_line_marker, f);
    EXPECT_EQ(f32(marker + 0x08), -250.0f);
    // 7 equals the halfword stored at 656. The marker then switches to its off list but keeps its
    // place.
    put_u16(us::match::ram::mark_time.addr, 7);
    run(fn::replay_line_marker, f);
    EXPECT_EQ(u32(marker + 0x24), us::match::ram::line_off_list);
    EXPECT_EQ(f32(marker + 0x08), -250.0f);
    run(fn::free_line_marker);
    EXPECT_EQ(u32(0x802705A0), 0u);
    // With no marker the getter returns 0 and does not read through the empty word.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_line_marker_z)), 0);
}

TEST_F(TrailImages, SpinningMarkerFollowsTheFeaturedPlayerOnlyInRunningPlay) {
    const uint32_t player = support::MatchState::figure(0, 9);
    // The step routine finds the featured player through this pointer, so it is set before the
    // marker is made.
    put_u32(us::ram::event_tallies_addr, player);
    match.place(0, 9, 12.0f, -30.0f);
    put_f32(player + 0x50, 2.0f);
    run(fn::create_spinning_marker);
    const uint32_t o = u32(0x802705A4);
    EXPECT_EQ(f32(o + 0x04), 7.0f);
    EXPECT_EQ(u32(o + 0x7C), fn::step_spinning_marker.addr.vram);
    put_u8(ram::scene_number.addr, 4);
    run(fn::step_spinning_marker, o);
    EXPECT_EQ(f32(o + 0x00), 12.0f);
    EXPECT_EQ(f32(o + 0x08), -30.0f);
    EXPECT_EQ(f32(o + 0x64), 8.0f);
    struct parked_case {
        uint8_t scene, halted;
        uint32_t flags;
    };
    // Running play here is scene 4, not halted, with no flags. Each case departs from that in one
    // value, and any one of them must park the marker.
    for (const parked_case& c : {parked_case{5, 0, 0}, parked_case{4, 1, 0}, parked_case{4, 0, 0x8}}) {
        put_u8(ram::scene_number.addr, c.scene);
        put_u8(ram::pause_flag.addr, c.halted);
        put_u32(ram::match_state_flags.addr, c.flags);
        run(fn::step_spinning_marker, o);
        // Parking moves the marker far out along z; the object itself stays until it is freed.
        EXPECT_EQ(f32(o + 0x08), 10000.0f);
    }
    run(fn::free_overlay49_scene_object);
    EXPECT_EQ(u32(0x802705A4), 0u);
}

} // namespace
