// The match clock: both countdowns over a whole period against a model of 31-frame seconds,
// the time marks, the expired clock's blink with the owed time, and the panel's transition
// between its layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us::match::ram;
using support::MatchState;

constexpr uint32_t period_lengths = us::frontend::ram::period_lengths;
// Above the first mark of 95, so a period starts with no mark reached and passes each of them on
// its way to zero.
constexpr uint16_t period_length = 100;
// Row 0 of the time marks and the first entry of row 1, which index 15 meets.
constexpr uint16_t marks[16] = {95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 36, 34, 32, 31};

class MatchClock : public us_test::HudTest {
protected:
    MatchClock() {
        put_u16(period_lengths, period_length);
        for (uint32_t k = 0; k < 16; k++) {
            put_u16(ram::time_mark_rows + 2 * k, marks[k]);
        }
        match.phase(0);
        // Has to come after the table is written, since it copies the length into both countdowns.
        run(fn::init_period_clock);
    }
    uint16_t clock() const { return u16(ram::clock_seconds_left.addr); }
    uint16_t play() const { return u16(ram::play_seconds_left.addr); }
    uint8_t mark() const { return u8(ram::clock_mark_index.addr); }
    // Overwrites the whole word, so the ball's other flags there are cleared too.
    void set_ball_out(bool out) { put_u32(MatchState::ball + 0x64, out ? 0x40 : 0); }
};

TEST_F(MatchClock, PeriodStartsFromTheLengthTableByPeriod) {
    put_u8(ram::match_length_setting.addr, 2);
    // Entries are two bytes wide: length setting 2 reads offset 4. Period 2 reads offset 12, four
    // entries further on for the same setting.
    put_u16(period_lengths + 4, 300);
    put_u16(period_lengths + 12, 120);
    put_u16(ram::play_frames.addr + 2, 7);
    run(fn::init_period_clock);
    EXPECT_EQ(clock(), 300);
    EXPECT_EQ(play(), 300);
    // The tick counter starts at 30 and a second is taken off in the 31st frame.
    EXPECT_EQ(u16(ram::clock_tick_frames.addr), 30);
    EXPECT_EQ(u16(ram::play_tick_frames.addr), 30);
    // The second halfword of play_frames is not reset when a period starts.
    EXPECT_EQ(u16(ram::play_frames.addr + 2), 7);
    match.period(2);
    run(fn::init_period_clock);
    EXPECT_EQ(clock(), 120);
}

// The period clock counts every frame; the playing time only in open play (phases 0 and 1)
// with ball flag 0x40 clear. Both lose a second every 31 frames they run.
TEST_F(MatchClock, BothCountdownsOverAWholePeriod) {
    uint32_t frames = 0, played = 0;
    // The clock reaches zero at frame 3100; the 200 frames after that check that it stays there
    // and does not wrap.
    for (; frames < period_length * 31u + 200; frames++) {
        const uint32_t second = frames / 31;
        const bool stopped = second >= 20 && second < 30;
        // The ball is out for 10 of every 97 frames. As 97 and 31 share no factor, these spells
        // fall at shifting points within the second.
        const bool ball_out = frames % 97 < 10;
        match.phase(stopped ? 2 : (second % 2 == 0 ? 0 : 1));
        set_ball_out(ball_out);
        run(fn::tick_match_clock);
        if (!stopped && !ball_out) {
            played++;
        }
        // Counts the frames already run, this one included: after 30 frames the clock still shows
        // 100, after 31 it shows 99.
        const uint32_t f = frames + 1;
        // Computed as signed so that it can go below zero before the clamp: at frame 3300 it is
        // 100 - 106, which becomes 0.
        const uint16_t want_clock = static_cast<uint16_t>(std::max<int32_t>(0, period_length - static_cast<int32_t>(f / 31)));
        const uint16_t want_play = static_cast<uint16_t>(std::max<int32_t>(0, period_length - static_cast<int32_t>(played / 31)));
        ASSERT_EQ(clock(), want_clock) << "frame " << f;
        ASSERT_EQ(u16(ram::clock_seconds_elapsed.addr), period_length - want_clock) << "frame " << f;
        ASSERT_EQ(play(), want_play) << "frame " << f;
        ASSERT_EQ(u16(ram::play_seconds_elapsed.addr), period_length - want_play) << "frame " << f;
        ASSERT_EQ(u16(ram::play_frames.addr), static_cast<uint16_t>(played)) << "frame " << f;
        ASSERT_EQ(u16(ram::play_frames.addr + 2), static_cast<uint16_t>(played)) << "frame " << f;
        // The mark is updated in the frames that do not take a second off; while more than 30
        // seconds remain it counts the thresholds already reached.
        if (f % 31 != 0 && want_clock > 30) {
            // A mark counts once the clock is equal to it: with 85 seconds left the marks 95, 90
            // and 85 have passed, which gives 3.
            const auto passed = std::count_if(std::begin(marks), std::end(marks), [&](uint16_t m) { return m >= want_clock; });
            ASSERT_EQ(mark(), passed) << "frame " << f;
        }
    }
    EXPECT_EQ(mark(), 16);
    EXPECT_EQ(clock(), 0);
    EXPECT_EQ(u16(ram::clock_tick_frames.addr), 0);
}

TEST_F(MatchClock, AClockSetBackLowersTheMarkOneAFrame) {
    put_u8(ram::clock_mark_index.addr, 5);
    put_u16(ram::clock_seconds_left.addr, 92);
    // Ten frames remain in the current second, so none of the five calls takes a second off and
    // each can update the mark.
    put_u16(ram::clock_tick_frames.addr, 10);
    std::vector<int> seen;
    for (int i = 0; i < 5; i++) {
        run(fn::tick_match_clock);
        seen.push_back(mark());
    }
    // Only the mark 95 is reached at 92 seconds, so the index falls by one a frame from 5 and then
    // rests at 1.
    EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1, 1}));
}

TEST_F(MatchClock, ExpiredClockBlinksTheOwedTimeThenShowsCyanZero) {
    put_u16(ram::clock_seconds_left.addr, 0);
    put_u16(ram::play_seconds_left.addr, 67);
    for (uint32_t b = 0; b < 130; b++) {
        SCOPED_TRACE(b);
        run(fn::draw_clock_face);
        // The blink repeats every 60 frames: blank for 4, image 163 for 26, blank for 4, then the
        // owed time for 26. The owed 67 seconds round down to 65, shown as 1:05 by images 508, 507
        // and 512.
        const uint32_t p = b % 60;
        // After two full cycles and four blank frames the counter stops at 124. Without that stop,
        // frame 124 would show image 163 again.
        if (b >= 124) {
            EXPECT_EQ(u16(ram::clock_blink_frames.addr), 124);
            EXPECT_EQ(image(42), 507);
            EXPECT_TRUE(visible(40) && visible(41) && visible(42));
            EXPECT_EQ(tint(40), std::make_tuple(0, 255, 255));
        } else if (p >= 34) {
            EXPECT_EQ(std::make_tuple(image(40), image(41), image(42)), std::make_tuple(508, 507, 512));
            EXPECT_EQ(tint(42), std::make_tuple(255, 160, 0));
            EXPECT_EQ(at(41), std::make_pair(278, 17));
        } else if (p >= 4 && p < 30) {
            EXPECT_TRUE(visible(40));
            EXPECT_EQ(image(40), 163);
            EXPECT_EQ(at(40), std::make_pair(3, 0));
            EXPECT_FALSE(visible(39) || visible(41) || visible(42));
        } else {
            EXPECT_FALSE(visible(39) || visible(40) || visible(41) || visible(42));
        }
    }
}

TEST_F(MatchClock, OwedTimeIsRoundedDownToFiveAndShownAsAtLeastFive) {
    struct Case {
        uint16_t owed;
        int minutes, tens, ones;
    };
    // Digit images start at 507 for zero. An owed 3 rounds down to 0 and is raised to 5, 14
    // becomes 10, and 659 becomes 655, which is 10:55.
    const Case cases[] = {{0, 0, 0, 5},  {3, 0, 0, 5},  {5, 0, 0, 5},  {9, 0, 0, 5},   {10, 0, 1, 0},
                          {14, 0, 1, 0}, {15, 0, 1, 5}, {67, 1, 0, 5}, {125, 2, 0, 5}, {659, 10, 5, 5}};
    put_u16(ram::clock_seconds_left.addr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owed);
        put_u16(ram::play_seconds_left.addr, c.owed);
        // Any count from 34 to 59 falls in the part of the blink that shows the time. It is set
        // for each case because drawing advances it.
        put_u16(ram::clock_blink_frames.addr, 40);
        run(fn::draw_clock_face);
        // Minutes of 10 or more show their last digit.
        EXPECT_EQ(std::make_tuple(image(40), image(41), image(42)),
                  std::make_tuple(507 + c.minutes % 10, 507 + c.tens, 507 + c.ones));
    }
}

TEST_F(MatchClock, CountdownAndPlayLayouts) {
    match.period(1);
    // With 75 seconds left the panel shows a single cyan image on sprite 39 and no digits, so
    // sprite 40 stays hidden.
    put_u16(ram::clock_seconds_left.addr, 75);
    put_u8(ram::clock_mark_index.addr, 3);
    run(fn::draw_clock_face);
    EXPECT_EQ(image(36), 165);
    EXPECT_EQ(sprite(36).alpha(), 178);
    EXPECT_EQ(image(43), 170);
    EXPECT_EQ(palette(43), std::make_pair(0, 6));
    EXPECT_EQ(image(39), 183);
    EXPECT_EQ(tint(39), std::make_tuple(0, 255, 255));
    EXPECT_FALSE(visible(40));
    // At 30 seconds the digits appear in white: 507, 510 and 507 read as 0:30.
    put_u16(ram::clock_seconds_left.addr, 30);
    run(fn::draw_clock_face);
    EXPECT_EQ(image(36), 164);
    EXPECT_EQ(image(43), 190);
    EXPECT_EQ(std::make_tuple(image(39), image(40), image(41), image(42)), std::make_tuple(188, 507, 510, 507));
    EXPECT_EQ(tint(40), std::make_tuple(255, 255, 255));
    EXPECT_EQ(at(40), std::make_pair(265, 17));
    EXPECT_EQ(at(42), std::make_pair(285, 17));
}

TEST_F(MatchClock, PanelAnimatesIntoTheStoppageLayoutAndBack) {
    put_u16(ram::clock_seconds_left.addr, 75);
    // The first draw after the phase change only starts the transition and hides the resting
    // panel. The draws after it are recorded one image each, up to and including the one that
    // clears the running flag.
    const auto transition = [&](uint8_t phase) {
        match.phase(phase);
        run(fn::draw_clock_panel, 0);
        EXPECT_EQ(u8(ram::clock_transition_running.addr), 1);
        EXPECT_FALSE(visible(36));
        std::vector<int> shown;
        // The limit of 20 frames makes a transition that does not end fail the comparison instead
        // of looping forever.
        while (u8(ram::clock_transition_running.addr) == 1 && shown.size() < 20) {
            run(fn::draw_clock_panel, 0);
            shown.push_back(image(37));
        }
        return shown;
    };
    EXPECT_EQ(transition(2), (std::vector<int>{158, 158, 158, 158, 159, 159, 160, 160, 161}));
    EXPECT_EQ(u8(ram::clock_panel_layout.addr), 1);
    // The resting panel returns in the draw after the transition has ended, so one more call is
    // needed before sprite 36 can be checked.
    run(fn::draw_clock_panel, 0);
    EXPECT_EQ(image(36), 164);
    // The way back is not a mirror image: it takes seven frames instead of nine and does not show
    // image 161.
    EXPECT_EQ(transition(0), (std::vector<int>{160, 160, 160, 160, 159, 159, 158}));
    EXPECT_EQ(u8(ram::clock_panel_layout.addr), 0);
    // Phase 8 uses the same layout as phase 0, so no transition starts.
    match.phase(8);
    run(fn::draw_clock_panel, 0);
    EXPECT_EQ(u8(ram::clock_transition_running.addr), 0);
}

} // namespace
