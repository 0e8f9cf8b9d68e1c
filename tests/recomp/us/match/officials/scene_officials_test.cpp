// The officials outside play: parked for the pre-match scene, the coin toss with its coin and
// its flight, the centre placement of the goal and period-end scenes and the scene-file entries.
#include <vector>

#include <gtest/gtest.h>

#include "officials_test.hpp"
#include "us_common/scene_object.hpp"

namespace officials_test {
namespace {

// Runs the officials' routines for scenes outside play on a memory image and checks the figures,
// models and coin they leave behind. The fixture stubs object creation, release and sound, so a
// created coin has a known address and calls can be counted. The word at coin_object links the
// coin routines: creation stores the coin's address there and freeing goes by it. The toss test
// places the officials first and then steps the toss with model statuses it writes itself, while
// the flight test calls the coin's hook once per frame.
constexpr uint32_t coin_object = 0x8026E06C;
constexpr uint32_t coin_record = 0x80730000;
constexpr uint32_t skip_placement = us::match::ram::skip_official_placement.addr;

class SceneOfficials : public OfficialsTest {
protected:
    SceneOfficials() {
        // The stubbed creation seeds the flags with 0xC0004012, so a test can see what the coin
        // code adds: 0xC4004012 afterwards means bit 0x04000000 was set and the rest kept.
        create_object.does([this](uint8_t*, recomp_context* c) {
            put_u32(coin_record + 0x28, 0xC0004012);
            // The cast to a signed 32-bit value sign-extends the address, the form in which a
            // 64-bit MIPS register holds it.
            c->r2 = static_cast<int32_t>(coin_record);
        });
    }
    us::match_figure toss_figure(uint32_t side, uint32_t i) const {
        return {rdram, MatchState::figure(side, i), "test"};
    }

    RoutineStub create_object{fn::create_scene_object};
    RoutineStub free_object{fn::free_scene_object};
    RoutineStub sound{fn::request_sound_if_nonzero};
};

TEST_F(SceneOfficials, ParkedOutOfViewForThePrematchScene) {
    uint32_t next = 0;
    // Models are handed out in order of allocation, so official 0 gets model 0 and the later
    // checks can pair them by index.
    RoutineStub alloc{fn::alloc_model_instance, [&](uint8_t*, recomp_context* c) { c->r2 = official_model(next++); }};
    RoutineStub setup{fn::setup_model_instance};
    bool skipped_during_create = false;
    // The skip flag is set for the creation and cleared again before the routine returns, so it
    // has to be sampled from inside a call; a read at the end would show 0 either way.
    RoutineStub line{fn::place_line_official,
                     [&](uint8_t*, recomp_context*) { skipped_during_create = u8(skip_placement) != 0; }};
    run(fn::set_up_prematch_officials);
    EXPECT_TRUE(skipped_during_create);
    EXPECT_EQ(u8(skip_placement), 0);
    // The play placement was skipped: the referee was never made an official in play.
    EXPECT_EQ(off(0).active(), 0);
    const struct {
        float z;
        uint16_t animation;
    } expected[] = {{0.0f, 551}, {11.0f, 544}, {-11.0f, 545}};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(off(i).pos_x(), 250.0f);
        EXPECT_EQ(off(i).pos_y(), 2000.0f);
        EXPECT_EQ(off(i).pos_z(), expected[i].z);
        EXPECT_FLOAT_EQ(off(i).facing(), 1.5707964f);
        EXPECT_EQ(u16(official(i) + 0x118), expected[i].animation);
        EXPECT_EQ(off(i).action_id(), 132);
    }
    EXPECT_EQ(u16(official(0) + 0xCE), 1);
    // Parked officials 1 and 2 carry neither of these bits, whereas the coin toss gives 0x20000 to
    // one and 0x40000 to the other.
    EXPECT_EQ(model(1).flags() & 0x60000u, 0u);
    EXPECT_EQ(model(2).flags() & 0x60000u, 0u);
    // In the scene all three take their step from the action table.
    RoutineStub referee{fn::update_referee};
    run(fn::update_officials_in_prematch);
    ASSERT_EQ(referee.call_count(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(us_test::a0(referee.calls()[i]), official(i));
    }
}

TEST_F(SceneOfficials, CoinTossThrowsOneCoinWithOneSound) {
    // This team byte picks the figure that gets the toss animation. 10 is the last valid index of
    // a team of eleven; 11 is tried at the end.
    put_u8(MatchState::team(0) + 0xE48, 3);
    put_u8(MatchState::team(1) + 0xE48, 10);
    // A leftover value shows that the placement clears the coin word; with 0 here the check would
    // prove nothing.
    put_u32(coin_object, 0x12345678);
    run(fn::place_officials_for_coin_toss);
    EXPECT_EQ(u32(coin_object), 0u);
    EXPECT_EQ(off(0).pos_x(), -20.0f);
    EXPECT_EQ(off(0).action_id(), 0);
    EXPECT_EQ(u16(official(0) + 0x118), 551);
    EXPECT_EQ(off(1).pos_z(), 15.0f);
    EXPECT_EQ(off(2).pos_z(), -15.0f);
    EXPECT_EQ(model(1).flags() & 0x60000u, 0x20000u);
    EXPECT_EQ(model(2).flags() & 0x60000u, 0x40000u);
    EXPECT_EQ(ball().pos_x(), -10.0f);
    // 0x3FB33333 is the bit pattern of 1.4f.
    EXPECT_EQ(u32(MatchState::ball + 4), 0x3FB33333u);
    run(fn::step_coin_toss);
    EXPECT_EQ(u16(official(0) + 0x118), 552);
    EXPECT_EQ(off(0).action_id(), 1);
    // With the official waiting in state 1, none of these model statuses releases the coin.
    for (const uint32_t m : {0u, 1u, 3u, 26u}) {
        model(0).status() = m;
        run(fn::step_coin_toss);
    }
    EXPECT_EQ(create_object.call_count(), 0u);
    // Status 2 is given three times. The first throws and moves the official to state 2; the other
    // two must add no coin and no sound.
    for (int i = 0; i < 3; i++) {
        model(0).status() = 2;
        run(fn::step_coin_toss);
    }
    EXPECT_EQ(create_object.call_count(), 1u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(us_test::a0(sound.calls()[0]), 261u);
    EXPECT_EQ(toss_figure(0, 3).animation(), 553);
    EXPECT_EQ(toss_figure(1, 10).animation(), 554);
    EXPECT_EQ(off(0).action_id(), 2);
    EXPECT_EQ(u32(coin_object), coin_record);
    // A figure index past the team's eleven is bad data.
    put_u8(MatchState::team(1) + 0xE48, 11);
    // Going back to state 1 with status 2 makes the step reach the figure lookup again, now with
    // the bad index.
    off(0).action_id() = 1;
    model(0).status() = 2;
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::step_coin_toss), 1, "step_coin_toss");
}

TEST_F(SceneOfficials, CoinRisesTenFramesThenFallsAndLiesFlat) {
    run(fn::create_coin_object);
    const us::scene_object coin{rdram, coin_record, "test"};
    EXPECT_EQ(coin.flags(), 0xC4004012u);
    EXPECT_EQ(coin.display_list(), us::match::ram::coin_display_list);
    EXPECT_EQ(coin.hook(), fn::coin_object_hook.addr.vram);
    EXPECT_EQ(coin.x(), -15.0f);
    EXPECT_EQ(coin.y(), 15.0f);
    EXPECT_EQ(coin.z(), -1.0f);
    EXPECT_EQ(coin.scale_y(), 0.001f);
    EXPECT_EQ(coin.word_64_float(), 90.0f);
    float y = coin.y();
    // The climb loses 0.3 a frame: 3.0 + 2.7 + ... + 0.3 = 16.5, which takes the coin from 15 to
    // 31.5.
    float expected_rise = 3.0f;
    for (int f = 1; f <= 10; f++) {
        run(fn::coin_object_hook, coin_record);
        EXPECT_NEAR(coin.y() - y, expected_rise, 1e-4f) << f;
        EXPECT_NEAR(coin.word_68_float(), 11.0f * f, 1e-3f);
        y = coin.y();
        expected_rise -= 0.3f;
    }
    EXPECT_NEAR(y, 31.5f, 1e-3f);
    // The rise has run down to about 0 by this call, so the strict fall is checked from the next
    // one on.
    run(fn::coin_object_hook, coin_record);
    y = coin.y();
    int frames = 0;
    // On the way up the value goes 88, 99, 110 and misses 90, so exactly 90 marks the coin lying
    // flat. The limit of 100 frames ends the loop if it never lands, and the height check below
    // then fails.
    while (coin.word_68_float() != 90.0f && frames++ < 100) {
        run(fn::coin_object_hook, coin_record);
        if (coin.word_68_float() != 90.0f) {
            ASSERT_LT(coin.y(), y);
        }
        y = coin.y();
    }
    EXPECT_EQ(coin.y(), 0.1f);
    run(fn::coin_object_hook, coin_record);
    EXPECT_EQ(coin.y(), 0.1f);
    EXPECT_EQ(coin.word_68_float(), 90.0f);
}

TEST_F(SceneOfficials, CoinIsFreedOnce) {
    run(fn::free_coin_object);
    EXPECT_EQ(free_object.call_count(), 0u);
    run(fn::create_coin_object);
    run(fn::free_coin_object);
    ASSERT_EQ(free_object.call_count(), 1u);
    EXPECT_EQ(us_test::a0(free_object.calls()[0]), coin_record);
    // A later end of the scene finds no coin to free.
    run(fn::free_coin_object);
    EXPECT_EQ(free_object.call_count(), 1u);
}

TEST_F(SceneOfficials, CentrePlacementAndModelFlag) {
    for (uint32_t i = 0; i < 3; i++) {
        // Bit 0x2 is set as well, to show that clearing bit 0x1 leaves its neighbour alone.
        model(i).flags() = 0x3;
    }
    run(fn::clear_official_model_flag_1);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(model(i).flags(), 0x2u);
    }
    run(fn::place_officials_at_centre);
    const struct {
        float z;
        uint16_t animation, state;
    } expected[] = {{0.0f, 143, 130}, {10.0f, 544, 10}, {-10.0f, 545, 10}};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(off(i).pos_z(), expected[i].z);
        EXPECT_EQ(off(i).pos_x(), 0.0f);
        EXPECT_FLOAT_EQ(off(i).facing(), 1.5707964f);
        EXPECT_EQ(u16(official(i) + 0x118), expected[i].animation);
        EXPECT_EQ(off(i).action_id(), expected[i].state);
    }
    // The models held 0x2 before the placement, so bit 0x8 on model 0 comes from it.
    EXPECT_EQ(model(0).flags() & 0x8u, 0x8u);
    EXPECT_EQ(model(1).flags() & 0x8u, 0u);
}

TEST_F(SceneOfficials, ScenePlacementSkipsEmptyEntries) {
    RoutineStub place{fn::place_figure_from_entry};
    constexpr uint32_t record = 0x80731000;
    // Entries start 20 bytes into the record and are 24 bytes long; a halfword of 0 at offset 22
    // marks an empty one. Entry 1 stays empty, and entry 2, at 20 + 48 = 68, still goes to
    // official 2, so a gap doesn't shift the officials.
    put_u16(record + 20 + 22, 1);
    put_u16(record + 20 + 24 * 2 + 22, 9);
    run(fn::place_officials_from_entries, record);
    ASSERT_EQ(place.call_count(), 2u);
    EXPECT_EQ(us_test::a0(place.calls()[0]), official(0));
    EXPECT_EQ(us_test::a1(place.calls()[0]), record + 20);
    EXPECT_EQ(us_test::a0(place.calls()[1]), official(2));
    EXPECT_EQ(us_test::a1(place.calls()[1]), record + 68);
}

} // namespace
} // namespace officials_test
