// The penalty scene's sprites: the blink of counted-down sprites, the slide after the
// introduction, the per-frame switching by state and the pause menu driven by input.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "shootout_test.hpp"

namespace shootout_test {
namespace {

using us::shootout_actor;
using us::shootout_ball;

constexpr uint32_t counters = 0x80710400;

class ShootoutSprites : public ShootoutTest {
protected:
    ShootoutSprites() {
        for (uint32_t n = 0; n < 84; n++) {
            // The blink and slide routines go by this word to find their sprites. Setting
            // no_record on all 84 leaves a test with just the sprites it points at a counter
            // itself.
            sprite(n).motion_record() = us::no_record;
        }
    }
    us::sprite_record sprite(uint32_t n) const { return us::ram::sprite_pool(rdram, n, "test"); }
    bool visible(uint32_t n) const { return sprite(n).draw_state() != 0; }
    // Lists the whole pool, so comparing with it also catches a sprite that shows when it should
    // not.
    std::set<uint32_t> visible_sprites() const {
        std::set<uint32_t> out;
        for (uint32_t n = 0; n < 84; n++) {
            if (visible(n)) {
                out.insert(n);
            }
        }
        return out;
    }
};

TEST_F(ShootoutSprites, ACountedSpriteBlinksThenStaysVisible) {
    sprite(30).motion_record() = counters;
    put_f32(counters, 10.0f);
    std::string seen;
    // Ten frames for counts 10 to 1 and three after them. In the expected string the sprite shows
    // where the count divided by 7 leaves 3 to 6 (10, then 6 to 3) and hides where it leaves 0 to
    // 2 (9 to 7, then 2 and 1).
    for (int frame = 0; frame < 13; frame++) {
        run(fn::blink_shootout_sprites);
        seen += visible(30) ? 'o' : '.';
    }
    // Counts 10, 9, ..., 1, then 0 and after.
    EXPECT_EQ(seen, "o...oooo..ooo");
    EXPECT_EQ(sprite(30).motion_record(), us::no_record);
    EXPECT_EQ(f32(counters), 0.0f);
}

TEST_F(ShootoutSprites, TheSlideSlowsIntoPlaceThenCallsTheWhistle) {
    stub({{fn::store_halfword_pair_by_index, "place", 3}, {fn::cue_before_kick, "cue_before_kick", 0}});
    put_u16(ram::panel_slot_rest_y.addr + 2 * 7, 100);
    sprite(7).y() = 20;
    sprite(7).motion_record() = counters;
    put_f32(counters, 6.0f);
    // At the end goal_at_plus_z is still set while sprite_slide has given way to whistle, so the
    // routine must change single bits and not overwrite the word.
    state().flags() = shootout_state::sprite_slide | shootout_state::goal_at_plus_z;
    float speed = 6.0f;
    int16_t y = 20;
    // The limit of 200 frames ends the loop even if the sprite does not arrive.
    for (int frame = 0; frame < 200 && sprite(7).motion_record() != us::no_record; frame++) {
        run(fn::slide_shootout_sprites, state_addr);
        if (sprite(7).motion_record() == us::no_record) {
            // It snaps once within one step; placed, it no longer counts as moving.
            EXPECT_LE(float(100 - y) * float(100 - y), speed * speed);
            break;
        }
        // Follows the routine's order: move by the old speed, cut to a whole pixel, then slow
        // down. The first frame gives 20 + 6.0 = 26 and speed 5.85, the second 26 + 5.85 = 31.85,
        // cut to 31. The comparisons are exact, so the arithmetic has to stay in float.
        y = static_cast<int16_t>(std::trunc(float(y) + speed));
        speed *= 0.975f;
        ASSERT_EQ(sprite(7).y(), y);
        ASSERT_EQ(f32(counters), speed);
        // Uses the speed already slowed, so badges and names run one step ahead of the sprite: 210
        // + 26 + 5.85 gives 241 after the first frame.
        const int h = static_cast<int>(std::trunc(210.0f + (float(y) + speed)));
        ASSERT_EQ(take(), (strings{"place(0,120," + std::to_string(h) + ")", "place(1,178," + std::to_string(h) + ")"}));
        ASSERT_EQ(u16(us::ram::element_pool.address_of(1) + 0x18), h);
    }
    EXPECT_EQ(sprite(7).y(), 100);
    // The loop breaks before take() on the frame of the snap, so its calls are still in the log.
    // The cue comes in that same frame. The badges end at 209 and the name's element at 210.
    EXPECT_EQ(take(), (strings{"place(0,120,209)", "place(1,178,209)", "cue_before_kick"}));
    EXPECT_EQ(state().flags(), shootout_state::whistle | shootout_state::goal_at_plus_z);
    EXPECT_EQ(state().timer(), 30);
    EXPECT_EQ(u16(us::ram::element_pool.address_of(0) + 0x18), 210);
}

TEST_F(ShootoutSprites, RangesOfSpritesAndTheirBounds) {
    // The arguments are field, value, first and last sprite. Field 0 is visibility and 1 is alpha.
    // Both ends are included, and the reversed range 9 to 8 writes nothing. The pool ends at 83,
    // so 84 is out of range, as is -1.
    run(fn::set_sprite_range_byte, 0u, 1u, int16_t{5}, int16_t{7});
    run(fn::set_sprite_range_byte, 1u, 0xFFu, int16_t{7}, int16_t{8});
    run(fn::set_sprite_range_byte, 0u, 1u, int16_t{9}, int16_t{8});
    EXPECT_EQ(visible_sprites(), (std::set<uint32_t>{5, 6, 7}));
    EXPECT_EQ(sprite(8).alpha(), 0xFF);
    EXPECT_EQ(sprite(6).alpha(), 0);
    EXPECT_FATAL(run(fn::set_sprite_range_byte, 0u, 1u, int16_t{80}, int16_t{84}), 1, "set_sprite_range_byte");
    EXPECT_FATAL(run(fn::set_sprite_range_byte, 0u, 1u, int16_t{-1}, int16_t{3}), 1, "set_sprite_range_byte");
}

TEST_F(ShootoutSprites, TheSceneSwitchesItsSpritesByState) {
    stub({{fn::pulse_aim_marker, "pulse", 0}, {fn::record_replay_frame_now, "record_replay_frame_now", 0}});
    us::scene3d::ram::ball_object(rdram) = 0x80710300u;
    us::ram::ball_pointer(rdram) = MatchState::ball;
    state().kicker().flags() = shootout_actor::sprites_shown;
    run(fn::place_shootout_figures, state_addr, 0u);
    // 0 to 10 are the kicking side's banner and 19 to 21 the title strip. The keeping side's
    // banner, 11 to 18, stays hidden, as sprites_shown was set for the kicker and not the
    // goalkeeper.
    std::set<uint32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20, 21};
    EXPECT_EQ(visible_sprites(), expected);
    EXPECT_EQ(sprite(23).alpha(), 0);
    EXPECT_EQ(take(), (strings{"pulse", "pulse"}));
    // A kick under way hides the cards; with neither shown the marks show at full alpha.
    state().flags() = shootout_state::kick_running;
    state().kind() = 1;
    run(fn::place_shootout_figures, state_addr, 0u);
    // 22 and 39 are the backgrounds of the marks and 56 the middle piece. The same call clears the
    // kicker's sprites_shown and counts one deciding frame along with its replay record.
    EXPECT_EQ(visible_sprites(), (std::set<uint32_t>{22, 39, 56, 57}));
    EXPECT_EQ(sprite(44).alpha(), 0xFF);
    EXPECT_EQ(state().kicker().flags(), 0);
    EXPECT_EQ(state().deciding_frames(), 1);
    EXPECT_EQ(take(), (strings{"pulse", "pulse", "record_replay_frame_now"}));
    // The stored deciding kick records one more frame, then none; the kicked ball stops the count.
    state().deciding_flags() = shootout_state::deciding_stored | shootout_state::deciding_one_more_frame;
    state().ball().flags() = shootout_ball::kicked | shootout_ball::moving;
    // The first call uses up deciding_one_more_frame, so the second records nothing. With the ball
    // kicked, a call pulses once instead of twice.
    run(fn::place_shootout_figures, state_addr, 0u);
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_EQ(take(), (strings{"pulse", "record_replay_frame_now", "pulse"}));
    EXPECT_EQ(state().deciding_frames(), 1);
    // The last frame before marks are cleared hides them.
    for (uint32_t n = 23; n <= 27; n++) {
        sprite(n).draw_state() = 1;
    }
    state().flags() = shootout_state::clear_marks;
    state().timer() = 1;
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_FALSE(visible(25));
    // Paused: left alone; mode 2 hides all.
    state().flags() = shootout_state::paused;
    sprite(50).draw_state() = 1;
    run(fn::place_shootout_figures, state_addr, 0u);
    EXPECT_TRUE(visible(50));
    // The state is still paused here, so mode 2 takes precedence over the pause.
    run(fn::place_shootout_figures, state_addr, 2u);
    EXPECT_EQ(visible_sprites(), std::set<uint32_t>{});
}

class PauseMenu : public ShootoutSprites {
protected:
    PauseMenu() {
        stub({{fn::store_byte_in_index_table, "enable", 2}, {fn::start_fade_level_up, "fade_up", 2}});
        // The stub applies the visibility in r4 to the sprite numbered in r5. Without that,
        // sprites the menu shows through this routine would stay hidden to visible().
        log.add_with_args(fn::show_panel_sprite, "show_panel_sprite", 4, 0, [this](recomp_context* c) {
            sprite(static_cast<uint32_t>(c->r5)).draw_state() = static_cast<uint8_t>(c->r4);
        });
        sounds = std::make_unique<support::SoundRequestLog>(fn::request_sound);
        // Shown beforehand, so that a test can see them hidden by the menu and brought back on
        // resuming.
        for (uint32_t n : {0u, 5u, 20u, 33u}) {
            sprite(n).draw_state() = 1;
        }
        state().kicking_side() = 1;
        state().keeping_side() = 0;
        // Kind 0 offers the bottom item (leave).
        state().kind() = 0;
        match.mode(1);
    }
    void frame() { run(fn::run_shootout_pause_menu, state_addr); }
    // One frame with the input words of the actor that paused (the kicker).
    void press(uint16_t pressed, uint16_t toggles, int16_t sx = 0, int16_t sy = 0) {
        // The input is cleared after the frame so that the next one does not act on it again.
        // Start and the directions go in toggles, A in pressed. A stick value of 30 means up or
        // right, -30 down or left.
        const shootout_actor a = state().kicker();
        a.pressed() = pressed;
        a.toggles() = toggles;
        a.stick_x() = sx;
        a.stick_y() = sy;
        frame();
        a.pressed() = 0;
        a.toggles() = 0;
        a.stick_x() = 0;
        a.stick_y() = 0;
    }
    std::vector<uint32_t> sounds_since() {
        std::vector<uint32_t> ids = sounds->ids();
        // ids() holds the whole history, and seen marks how much of it earlier checks have read.
        std::vector<uint32_t> out(ids.begin() + static_cast<long>(seen), ids.end());
        seen = ids.size();
        return out;
    }
    std::unique_ptr<support::SoundRequestLog> sounds;
    size_t seen = 0;
};

TEST_F(PauseMenu, OpensOnStartAndResumesFromTheTopItem) {
    frame();
    EXPECT_EQ(state().flags(), 0) << "no start press, no menu";
    press(0, shootout_actor::button_start);
    EXPECT_EQ(state().flags(), shootout_state::paused | shootout_state::kicker_paused);
    // The four sprites shown before are gone from the set, their state kept in saved_visibility.
    // 67 is the highlight of the top item and 68 that of the bottom one.
    EXPECT_EQ(visible_sprites(), (std::set<uint32_t>{61, 62, 63, 65, 66, 67, 70, 71}));
    EXPECT_EQ(sprite(61).y(), 38);
    EXPECT_EQ(state().saved_visibility(20), 1);
    EXPECT_EQ(u32(MatchState::model(0, 10) + 0x74) & 1, 0u);
    EXPECT_EQ(sounds_since(), (std::vector<uint32_t>{3, 346}));
    const strings opened = take();
    EXPECT_EQ(opened.back(), "show_panel_sprite(1,62," + std::to_string(int32_t(ram::pause_side_descriptor)) + ",1)");
    // Down, then up again (the stick, then the B button).
    press(0, shootout_actor::button_down);
    EXPECT_FALSE(visible(67));
    EXPECT_TRUE(visible(68));
    EXPECT_TRUE(visible(64));
    press(0, 0, 0, 30);
    EXPECT_TRUE(visible(67));
    EXPECT_FALSE(visible(68));
    EXPECT_EQ(sounds_since(), (std::vector<uint32_t>{257, 257}));
    press(0, shootout_actor::button_up);
    EXPECT_EQ(sounds_since(), std::vector<uint32_t>{}) << "already at the top";
    // A on the top item resumes: the sprites come back as they were.
    press(shootout_actor::button_a, 0);
    EXPECT_EQ(visible_sprites(), (std::set<uint32_t>{0, 5, 20, 33}));
    EXPECT_EQ(state().saved_visibility(20), 0);
    EXPECT_EQ(state().flags(), 0);
    EXPECT_EQ(u32(MatchState::model(0, 10) + 0x74) & 1, 1u);
    EXPECT_EQ(us::ram::element_pool(rdram, 0, "test").draw_state(), 2);
    EXPECT_EQ(sounds_since(), (std::vector<uint32_t>{256, 4}));
}

TEST_F(PauseMenu, TheBottomItemAsksBeforeLeaving) {
    press(0, shootout_actor::button_start);
    press(0, 0, 0, -30);
    press(shootout_actor::button_a, 0);
    EXPECT_TRUE(visible(78));
    EXPECT_TRUE(visible(75)) << "the confirmation opens on its right item: stay";
    // Right item: stay, back to the bottom item.
    press(shootout_actor::button_a, 0);
    EXPECT_FALSE(visible(78));
    EXPECT_TRUE(visible(68));
    // Open again, move left onto leave and choose it.
    press(shootout_actor::button_a, 0);
    press(0, shootout_actor::button_left);
    EXPECT_TRUE(visible(74));
    EXPECT_FALSE(visible(75));
    // 74 and 75 highlight leave and stay, whose labels are 80 and 81. The label not chosen is
    // dimmed to 0x80.
    EXPECT_EQ(sprite(81).red(), 0x80);
    EXPECT_EQ(sprite(80).blue(), 0xFF);
    press(0, 0, 30, 0);
    EXPECT_TRUE(visible(75));
    EXPECT_EQ(sprite(80).green(), 0x80);
    press(0, 0, -30, 0);
    // Empties the log, so that the fade is the one call found after leave is chosen.
    take();
    press(shootout_actor::button_a, 0);
    EXPECT_EQ(state().flags() & shootout_state::leaving, shootout_state::leaving);
    EXPECT_EQ(state().timer(), 24);
    EXPECT_EQ(take(), strings{"fade_up(1,13)"});
    // 3 and 346 come from opening, 257 from each of the four moves and 256 from each of the four
    // presses of A.
    EXPECT_EQ(sounds_since(), (std::vector<uint32_t>{3, 346, 257, 256, 256, 256, 257, 257, 257, 256}));
    // Start resumes from any item.
    press(0, shootout_actor::button_start);
    EXPECT_EQ(state().flags() & shootout_state::paused, 0);
    EXPECT_EQ(sounds_since(), std::vector<uint32_t>{4}) << "no select sound for start";
}

TEST_F(PauseMenu, TheGoalkeepersControllerPausesForItsSide) {
    // Set directly, because press() feeds the kicker. kicker_paused stays clear in this case. Side
    // 0 is keeping here, so 69 shows where the opening test, paused by side 1, has 70.
    state().keeper().toggles() = shootout_actor::button_start;
    state().kind() = 1;
    frame();
    EXPECT_EQ(state().flags(), shootout_state::paused);
    EXPECT_TRUE(visible(69)) << "side 0 paused";
    EXPECT_FALSE(visible(65)) << "kind 1 in match mode 1 offers no leave item";
}

} // namespace
} // namespace shootout_test
