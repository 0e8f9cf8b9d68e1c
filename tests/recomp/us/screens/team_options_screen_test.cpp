// The team options screen of scene group S as a boot reaches it: frame tables of both pads'
// buttons (with the held fine bits) by shared pad flag, giving each side's row, choices and
// slider, the side the single pad edits, the flag words A and the sounds of the frame; then the
// confirm with scripted draws (level calls per side, team bytes, kept row-0 choices, exit 1)
// and the cancel that leaves every team byte and kept choice as it was (exit 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;

constexpr uint32_t shared_pad = us::ram::single_side_control.addr, side_pads = us::ram::side_ports,
                   row0_settings = us::ram::level_settings;
constexpr uint32_t state = ::us::screens::s41::ram::options_one_pad.addr;
constexpr uint32_t teams[2] = {us::ram::team_records.addr, 0x801A92B4};
constexpr uint32_t flags_a = ::us::frontend::ram::fe_flags_a.addr, held_records = us::ram::input_repeat_records.addr;
constexpr uint32_t object0 = 0x80350000, object1 = 0x80350100;

// A grid of n items in a row: left and right move by one and stop at the ends.
std::vector<uint8_t> row_grid(int n) {
    std::vector<uint8_t> g;
    for (int j = 0; j < n; j++) {
        g.insert(g.end(), {1, uint8_t(j), uint8_t(j), uint8_t(j == 0 ? 0 : j - 1), uint8_t(j == n - 1 ? j : j + 1)});
    }
    return g;
}

class TeamOptionsLoaded : public us_test::ScreenHarness {
protected:
    TeamOptionsLoaded() {
        // Handlers by menu code: A, B, up, down, left, right, L, Z, R, none.
        put_handlers(s41::section, ::us::screens::s41::ram::team_options_handlers.addr,
                     {s41::fn::team_options_confirm, s41::fn::team_options_cancel, s41::fn::team_options_row_prev,
                      s41::fn::team_options_row_next, s41::fn::team_options_step_dir2, s41::fn::team_options_step_dir3,
                      s41::fn::team_options_pick_side0, s41::fn::do_nothing_802ac094, s41::fn::team_options_pick_side1,
                      s41::fn::do_nothing_802ac094});
        for (uint32_t s = 0; s < 2; s++) {
            put_section_bytes(s41::section, ::us::screens::s41::ram::options_row0_grids + 30 * s, row_grid(6));
            put_section_bytes(s41::section, ::us::screens::s41::ram::options_choice_grids + 25 * s, row_grid(5));
        }
        load_group_s();
    }
};

class TeamOptionsScreen : public TeamOptionsLoaded {
protected:
    TeamOptionsScreen() {
        current_.returns(object0);
        other_.returns(object1);
        release_.does([this](uint8_t*, recomp_context* c) { note("release " + std::to_string(static_cast<uint32_t>(c->r4))); });
        levels_.does([this](uint8_t*, recomp_context* c) {
            note("levels " + std::to_string(int8_t(c->r4)) + "," + std::to_string(uint8_t(c->r5)) + "," + std::to_string(int16_t(c->r6)));
        });
        draw_.does([this](uint8_t*, recomp_context* c) {
            note("draw " + std::to_string(uint16_t(c->r4)));
            c->r2 = draws_.empty() ? 0 : draws_.front();
            if (!draws_.empty()) {
                draws_.erase(draws_.begin());
            }
        });
        put_u8(side_pads, 0);
        put_u8(side_pads + 1, 1);
        // Side 0: row-1 choice 2, row-2 choice 1, slider 250, kept row-0 choice 0; side 1:
        // choices 0 and 4, slider 10, kept row-0 choice 3.
        const uint8_t e3f[2] = {9, 7}, e40[2] = {1, 4}, stored[2] = {250, 10};
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(teams[s] + 0xE3F, e3f[s]);
            put_u8(teams[s] + 0xE40, e40[s]);
            put_u8(teams[s] + 0x0A, 99);
            put_u8(teams[s] + 0x0B, stored[s]);
        }
        put_u8(row0_settings, 0);
        put_u8(row0_settings + 1, 3);
    }
    void enter_screen(uint8_t shared) {
        put_u8(shared_pad, shared);
        enter_until(s41::fn::enter_team_options_screen, s41::fn::team_options_frame);
        events.clear();
    }
    // "rows a/b r0 a/b r1 a/b r2 a/b slider a/b side s flags x/y"
    std::string screen_state() {
        std::string out = "rows " + pair(state + 2, 1) + " r0 " + pair(state + 4, 1) + " r1 " + pair(state + 6, 1) + " r2 " +
                          pair(state + 8, 1) + " slider " + pair(state + 10, 2) + " side " + std::to_string(int(u8(state + 1)));
        return out + " flags " + std::to_string(u32(flags_a)) + "/" + std::to_string(u32(flags_a + 4));
    }
    std::string pair(uint32_t at, uint32_t width) {
        const auto v = [&](uint32_t i) { return width == 1 ? int(int8_t(u8(at + i))) : int(int16_t(u16(at + 2 * i))); };
        return std::to_string(v(0)) + "/" + std::to_string(v(1));
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be4c0}, lists_b_{fn::queue_frame_entry_1be490};
    support::RoutineStub current_{fn::create_team_object_current_side}, other_{fn::create_team_object_other_side};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub release_{fn::add_to_slot_table};
    support::RoutineStub levels_{fn::set_player_levels};
    support::RoutineStub apply_{fn::reset_side_flag61_bit2};
    support::RoutineStub draw_{fn::get_random_below_u16};
    std::vector<uint32_t> draws_;
};

struct Frame {
    uint16_t pad0, pad1, held0, held1;
    std::string state;
    std::vector<uint32_t> sounds;
};

struct FlowCase {
    const char* what;
    uint8_t shared;
    std::vector<Frame> frames;
};

TEST_F(TeamOptionsScreen, FramesByPadsAndSharedPadFlag) {
    const uint16_t A = us_test::pad_a, U = us_test::pad_up, D = us_test::pad_down, Lt = us_test::pad_left,
                   Rt = us_test::pad_right, L = us_test::pad_l, R = us_test::pad_r, Z = us_test::pad_z;
    static_cast<void>(A);
    const FlowCase cases[] = {
        {"two pads, each side its own column",
         0,
         {{0, 0, 0, 0, "rows 0/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 0 flags 0/0", {}},
          {Rt, Lt, 0, 0, "rows 0/0 r0 1/2 r1 2/0 r2 1/4 slider 250/10 side 0 flags 0/0", {257, 257}},
          {D, U, 0, 0, "rows 1/3 r0 1/2 r1 2/0 r2 1/4 slider 250/10 side 0 flags 1/2", {258, 258}},
          {Rt, 0, 0, 0, "rows 1/3 r0 1/2 r1 3/0 r2 1/4 slider 250/10 side 0 flags 0/0", {257}},
          // Side 1's slider at 10: direction 2 (left) lowers it to 0 without a sound.
          {0, Lt, 0, 0, "rows 1/3 r0 1/2 r1 3/0 r2 1/4 slider 250/0 side 0 flags 0/0", {}},
          {0, Rt, 0, 0x0001, "rows 1/3 r0 1/2 r1 3/0 r2 1/4 slider 250/3 side 0 flags 0/0", {727}},
          // The side switches do nothing with two pads.
          {L, R, 0, 0, "rows 1/3 r0 1/2 r1 3/0 r2 1/4 slider 250/3 side 0 flags 0/0", {}},
          {U, D, 0, 0, "rows 0/0 r0 1/2 r1 3/0 r2 1/4 slider 250/3 side 0 flags 1/2", {258, 258}},
          {U, Z, 0, 0, "rows 3/0 r0 1/2 r1 3/0 r2 1/4 slider 250/3 side 0 flags 1/0", {258}},
          // Side 0's slider at 250: direction 2 (left) raises by 15 and stops at 255 silently.
          {Lt, 0, 0, 0, "rows 3/0 r0 1/2 r1 3/0 r2 1/4 slider 255/3 side 0 flags 0/0", {}},
          {Rt, 0, 0x0001, 0, "rows 3/0 r0 1/2 r1 3/0 r2 1/4 slider 252/3 side 0 flags 0/0", {727}},
          {Lt, 0, 0x0002, 0, "rows 3/0 r0 1/2 r1 3/0 r2 1/4 slider 255/3 side 0 flags 0/0", {727}}}},
        {"one pad edits the side it switched to",
         1,
         {{D, 0, 0, 0, "rows 1/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 0 flags 1/0", {258}},
          // The second pad is not read.
          {0, D, 0, 0, "rows 1/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 0 flags 0/0", {}},
          {L, 0, 0, 0, "rows 1/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 0 flags 0/0", {}},
          {R, 0, 0, 0, "rows 1/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 1 flags 3/0", {256}},
          {R, 0, 0, 0, "rows 1/0 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 1 flags 0/0", {}},
          {U, 0, 0, 0, "rows 1/3 r0 0/3 r1 2/0 r2 1/4 slider 250/10 side 1 flags 2/0", {258}},
          {Lt, 0, 0, 0, "rows 1/3 r0 0/3 r1 2/0 r2 1/4 slider 250/0 side 1 flags 0/0", {}},
          // The held bits come from the first controller's record only.
          {Rt, 0, 0, 0x0001, "rows 1/3 r0 0/3 r1 2/0 r2 1/4 slider 250/15 side 1 flags 0/0", {727}},
          {Rt, 0, 0x0001, 0, "rows 1/3 r0 0/3 r1 2/0 r2 1/4 slider 250/18 side 1 flags 0/0", {727}},
          {L, 0, 0, 0, "rows 1/3 r0 0/3 r1 2/0 r2 1/4 slider 250/18 side 0 flags 3/0", {256}},
          {Rt, 0, 0, 0, "rows 1/3 r0 0/3 r1 3/0 r2 1/4 slider 250/18 side 0 flags 0/0", {257}}}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        enter_screen(c.shared);
        for (size_t i = 0; i < c.frames.size(); i++) {
            const Frame& f = c.frames[i];
            SCOPED_TRACE(testing::Message() << "frame " << i);
            put_u16(held_records, f.held0);
            put_u16(held_records + 28, f.held1);
            EXPECT_EQ(press_both(f.pad0, f.pad1), f.sounds);
            EXPECT_EQ(screen_state(), f.state);
            EXPECT_EQ(int(int8_t(u8(us::frontend::ram::current_side.addr))), 0) << "the selected side is back at 0";
        }
        EXPECT_EQ(events, std::vector<std::string>{});
    }
}

TEST_F(TeamOptionsScreen, ConfirmWritesBothSidesAndLeavesWithCodeOne) {
    struct Case {
        uint8_t shared, competition;
        std::vector<uint16_t> moves; // pad 0's buttons before the confirm
        uint8_t row0[2], e3f[2], e40[2], slider[2];
        std::string levels0, levels1, range;
    };
    const uint16_t D = us_test::pad_down, Lt = us_test::pad_left, Rt = us_test::pad_right, R = us_test::pad_r;
    const Case cases[] = {
        // Untouched: side 0's row-0 choice 0 is committed as setting 5, side 1's 3 as 2.
        {0, 0, {}, {0, 3}, {9, 7}, {1, 4}, {250, 10}, "levels 0,5,11", "levels 1,2,-10", "draw 29"},
        // One pad on side 1: row-0 choice 3 → 4, slider row 3 lowered.
        {1, 1, {R, Rt, D, D, D, Lt}, {0, 4}, {9, 7}, {1, 4}, {250, 0}, "levels 0,5,11", "levels 1,3,-10", "draw 61"},
        // Side 0 alone: row 1 to 4, row 2 to 0, row-0 to 2.
        {0, 1, {Rt, Rt, D, Rt, Rt, D, Lt}, {2, 3}, {11, 7}, {0, 4}, {250, 10}, "levels 0,1,11", "levels 1,2,-10", "draw 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shared " << int(c.shared) << " competition " << int(c.competition) << " moves "
                                        << c.moves.size());
        put_u8(us::engine::ram::mode6_sub_kind.addr, c.competition);
        enter_screen(c.shared);
        for (uint16_t m : c.moves) {
            press(m);
        }
        events.clear();
        draws_ = {11, 0xFFF6};
        press(us_test::pad_a);
        const std::string f = "@" + std::to_string(frame);
        EXPECT_EQ(events, (std::vector<std::string>{c.range + f, c.levels0 + f, c.range + f, c.levels1 + f,
                                                    "release " + std::to_string(object0) + f,
                                                    "release " + std::to_string(object1) + f, "exit 1" + f, "successor 1" + f}))
            << "levels of side 1 take the draw as a signed halfword";
        for (uint32_t s = 0; s < 2; s++) {
            SCOPED_TRACE(testing::Message() << "side " << s);
            EXPECT_EQ(u8(row0_settings + s), c.row0[s]);
            EXPECT_EQ(u8(teams[s] + 0xE3F), c.e3f[s]);
            EXPECT_EQ(u8(teams[s] + 0xE40), c.e40[s]);
            EXPECT_EQ(u8(teams[s] + 0x0A), c.slider[s]);
            EXPECT_EQ(u8(teams[s] + 0x0B), c.slider[s]);
        }
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
        // Back to the set-up values for the next case.
        const uint8_t e3f[2] = {9, 7}, e40[2] = {1, 4}, stored[2] = {250, 10};
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(teams[s] + 0xE3F, e3f[s]);
            put_u8(teams[s] + 0xE40, e40[s]);
            put_u8(teams[s] + 0x0B, stored[s]);
        }
        put_u8(row0_settings, 0);
        put_u8(row0_settings + 1, 3);
    }
}

// A on both pads in one frame confirms once: the second pad is not read once the first pad's A
// has begun the exit. A and B together confirm as well (pad 0 first).
TEST_F(TeamOptionsScreen, APressedOnBothPadsInOneFrameLeavesOnce) {
    for (const uint16_t second : {us_test::pad_a, us_test::pad_b}) {
        SCOPED_TRACE(second == us_test::pad_a ? "A and A" : "A and B");
        enter_screen(0);
        draws_ = {11, 0xFFF6};
        const std::vector<uint32_t> sounds = press_both(us_test::pad_a, second);
        const std::string f = "@" + std::to_string(frame);
        EXPECT_EQ(events, (std::vector<std::string>{"draw 29" + f, "levels 0,5,11" + f, "draw 29" + f,
                                                    "levels 1,2,-10" + f, "release " + std::to_string(object0) + f,
                                                    "release " + std::to_string(object1) + f, "exit 1" + f,
                                                    "successor 1" + f}));
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 256u), 1) << "one confirm sound";
        EXPECT_EQ(int(int8_t(u8(us::frontend::ram::current_side.addr))), 0) << "the selected side is back at 0";
    }
}

// B on the first pad cancels and begins the exit as the confirm does: the second pad's A or B in
// the same frame is not read (no confirm, no second exit).
TEST_F(TeamOptionsScreen, ACancelOnTheFirstPadLeavesTheSecondPadUnread) {
    for (const uint16_t second : {us_test::pad_b, us_test::pad_a}) {
        SCOPED_TRACE(second == us_test::pad_a ? "B and A" : "B and B");
        enter_screen(0);
        const std::vector<uint32_t> sounds = press_both(us_test::pad_b, second);
        const std::string f = "@" + std::to_string(frame);
        EXPECT_EQ(events, (std::vector<std::string>{"release " + std::to_string(object0) + f,
                                                    "release " + std::to_string(object1) + f, "exit 0" + f,
                                                    "successor 0" + f}));
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 256u), 0) << "no confirm sound";
    }
}

TEST_F(TeamOptionsScreen, CancelLeavesTheTeamBytesAndKeptChoicesAsTheyWere) {
    const uint16_t D = us_test::pad_down, Lt = us_test::pad_left, Rt = us_test::pad_right;
    enter_screen(0);
    EXPECT_EQ(u8(teams[0] + 0x0A), 250) << "the set-up copies +0x0B into +0x0A";
    EXPECT_EQ(u8(teams[1] + 0x0A), 10);
    for (uint16_t m : {Rt, D, Rt, D, Rt, D, Lt}) {
        press_both(m, m);
    }
    events.clear();
    press(us_test::pad_b);
    const std::string f = "@" + std::to_string(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"release " + std::to_string(object0) + f, "release " + std::to_string(object1) + f,
                                                "exit 0" + f, "successor 0" + f}));
    const uint8_t e3f[2] = {9, 7}, e40[2] = {1, 4}, stored[2] = {250, 10}, kept[2] = {0, 3};
    for (uint32_t s = 0; s < 2; s++) {
        SCOPED_TRACE(testing::Message() << "side " << s);
        EXPECT_EQ(u8(teams[s] + 0xE3F), e3f[s]);
        EXPECT_EQ(u8(teams[s] + 0xE40), e40[s]);
        EXPECT_EQ(u8(teams[s] + 0x0B), stored[s]);
        EXPECT_EQ(u8(row0_settings + s), kept[s]);
    }
}

} // namespace
