// The round scores screen: the set-up by view and played pairings, the page of the user's
// pairing, paging with its clamp and sounds, either controller, the shoot-out marks and the
// tally refresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;
namespace sh = us::frontend::shared;

// Records are 434 bytes apart. These tests use byte 0 as the team id, byte 1 as a mark that is
// zero for a user's team, and from 0xE0 three bytes per round.
constexpr uint32_t entries = ram::competition_team_records.addr;
// The tests fill three places in this block: byte 1 is the round, byte 0x0A the number of teams,
// and the bytes from 0x1E are one played flag per pairing.
constexpr uint32_t header = ram::competition_block;
// One byte per slot holds an entry index, and two neighbouring slots form a pairing, so slots 10
// and 11 are pairing 5.
constexpr uint32_t pairs = ram::screen_round_pairs;
constexpr uint32_t sprites = 0x80320000;
// Images of a group are 12 bytes apart, so an expected pointer is written as group51 + 12 * image
// index. Only the address is compared; no image data is put there.
constexpr uint32_t group51 = 0x80338000;
// A recorder in the debug hook the set-up calls.
constexpr recomp::fn_addr debug_hook{0x80370900};

// Holds the competition data and the stubs that the round scores tests share. googletest builds a
// new fixture object for each test, so recorded calls and return values do not carry over.
class RoundScores : public us_test::ScreensTest {
protected:
    // Entry e gets team id 60 + e, and slot e points at entry e. With this identity mapping an
    // expected value can be worked out from the slot alone: slot 5 is entry 5 with id 65.
    RoundScores() {
        for (uint32_t e = 0; e < 32; e++) {
            put_u8(entries + 434 * e, static_cast<uint8_t>(60 + e));
            put_u8(entries + 434 * e + 1, 1);
            put_u8(pairs + e, static_cast<uint8_t>(e));
        }
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
        // The set-up reaches the debug routine through this pointer in RAM, so it has to hold the
        // recorder's address before set_up runs.
        put_u32(us::kernel::ram::debug_message_routine.addr, debug_hook.vram);
    }
    // The mode, team count and round must be in RAM before the step runs, because the step takes
    // no useful arguments and reads them from there.
    void set_up(uint8_t mode, int8_t teams, int8_t round) {
        put_u8(ram::match_mode.addr, mode);
        put_u8(header + 0x0A, static_cast<uint8_t>(teams));
        put_u8(header + 1, static_cast<uint8_t>(round));
        run(s40::fn::scores_setup_step, 0u, 0u);
    }
    // The halfword named as a pak test cursor serves this screen as the index of the first pairing
    // on the page.
    int16_t first() const { return static_cast<int16_t>(u16(ram::pak_test_cursor.addr)); }

    support::RoutineStub hook_{debug_hook};
    support::RoutineStub played_{fn::count_set_bytes_8017bebe};
    support::RoutineStub user_{fn::get_1240_record_434_byte};
    support::RoutineStub side0_{fn::reset_side0_setup};
    support::RoutineStub screen_{fn::reset_front_end_screen};
    support::RoutineStub fill_{fn::call_func_801F551C_on_130a6e};
    support::RoutineStub build_{fn::build_round_pairings};
    support::RoutineStub count_{fn::get_round_match_count};
    support::RoutineStub class_{fn::get_mode_category_class};
    support::RoutineStub next_{fn::set_next_step};
};

// Checks which round is shown, how many matches count as played and which layout is chosen, for
// the full view (mode 6) and the paged views (modes 7 and 13).
TEST_F(RoundScores, SetUpByViewAndPlayedPairings) {
    struct Case {
        uint8_t mode;
        int8_t teams, round;
        uint32_t played;
        int16_t shown, matches;
        int8_t layout;
    };
    // In mode 6 the matches are round * teams / 2 + played: round 3 with 8 teams and 2 played
    // gives 3 * 4 + 2 = 14. The round shown is the current one once a pairing is played, otherwise
    // the one before. The paged modes show the round before even with 2 played, and leave the
    // match count alone.
    const Case cases[] = {
        {6, 8, 3, 0, 2, 12, 2}, {6, 8, 3, 2, 3, 14, 2}, {6, 6, 1, 0, 0, 3, 1}, {6, 4, 5, 1, 5, 11, 0},
        {7, 8, 3, 2, 2, -1, 0}, {13, 16, 1, 0, 0, -1, 0},
    };
    user_.returns(71);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " teams " + std::to_string(c.teams) + " played " + std::to_string(c.played));
        played_.returns(c.played);
        // 0xFFFF reads back as -1, which is how the paged cases prove that the step did not write
        // the count.
        put_u16(s40::ram::scores_matches_played.addr, 0xFFFF);
        set_up(c.mode, c.teams, c.round);
        EXPECT_EQ(static_cast<int16_t>(u16(us::screens::ram::latest_round_index.addr)), c.shown);
        EXPECT_EQ(static_cast<int16_t>(u16(s40::ram::scores_matches_played.addr)), c.matches);
        EXPECT_EQ(static_cast<int8_t>(u8(s40::ram::scores_layout.addr)), c.layout);
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 71);
        EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u32(s40::ram::scores_pairings_address.addr), pairs);
        EXPECT_EQ(hook_.calls().back().arg(0), ::us::screens::s40::ram::scores_debug_text);
        // The paged views get their pairings from a different routine than the full view, but both
        // routines are handed the index of the round shown.
        const bool paged = c.mode == 7 || c.mode == 13;
        EXPECT_EQ((paged ? fill_ : build_).calls().back().arg(0), static_cast<uint32_t>(c.shown));
    }
}

// Checks that a paged view opens on the page holding the user's pairing, and that the old position
// stays when the user has none.
TEST_F(RoundScores, OpensAtTheUserPairingsPage) {
    uint32_t user_byte = 10;
    // Answers 0 for the one byte chosen as the user's and 255 for the rest. In the MIPS calling
    // convention r4 carries the first argument and r2 the result.
    support::RoutineStub lookup(fn::lookup_1240_record_by_id, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint8_t>(c->r4) == user_byte ? 0 : 255;
    });
    count_.returns(16);
    struct Case {
        uint32_t user_byte, step;
        int16_t first, slot;
    };
    // Byte 10 or 11 leads to slot 10, the even slot of pairing 5. With a step of 2 the page starts
    // at 4, the multiple of 2 below 5; with a step of 1 it starts at 5. Byte 0xFF matches no slot,
    // so the seeded 9 and 3 must survive.
    for (const Case& c : {Case{10, 2, 4, 10}, Case{11, 1, 5, 10}, Case{0xFF, 1, 9, 3}}) {
        user_byte = c.user_byte;
        class_.returns(c.step);
        put_u16(ram::pak_test_cursor.addr, 9);
        put_u16(us::screens::ram::user_pairing_slot.addr, 3);
        set_up(7, 8, 2);
        EXPECT_EQ(first(), c.first) << c.user_byte << "/" << c.step;
        EXPECT_EQ(u16(us::screens::ram::user_pairing_slot.addr), c.slot);
    }
}

// Drives the frame step with button presses and follows the first pairing, the arrows, the sounds
// and the exit. The handlers are the real routines, while the drawing and exit calls are stubbed.
TEST_F(RoundScores, PagesWithinTheRoundWithEitherController) {
    const us::routine_id handlers[] = {s40::fn::scores_leave,        s40::fn::scores_no_action_1, s40::fn::scores_page_back,
                                       s40::fn::scores_page_forward, s40::fn::scores_no_action_2, s40::fn::scores_no_action_3,
                                       s40::fn::scores_no_action_4};
    // The frame step calls its handlers through this table in RAM, so the order of the array
    // matters: each position answers a particular menu action.
    for (uint32_t i = 0; i < 7; i++) {
        put_u32(s40::ram::scores_handlers.addr + 4 * i, handlers[i].addr.vram);
    }
    const uint32_t up = sprites, down = sprites + 0x40;
    put_u32(s40::ram::scores_up_arrow.addr, up);
    put_u32(s40::ram::scores_down_arrow.addr, down);
    support::RoutineStub category(fn::get_mode_category);
    support::RoutineStub scroll(sh::fn::scroll_screen_layers_3_4);
    support::RoutineStub layers(sh::fn::update_screen_layers_1_2);
    support::RoutineStub exit(fn::begin_screen_exit);
    // One call is one frame: both controllers' pressed buttons are written anew, so a press does
    // not linger into the next frame unless it is passed again.
    const auto frame = [&](uint16_t pad0, uint16_t pad1) {
        put_u16(ram::pressed_buttons, pad0);
        put_u16(0x801480B0, pad1);
        run(s40::fn::scores_frame_step, 0u, 0u);
    };
    struct Case {
        uint8_t mode;
        int16_t category;
        uint32_t step;
        int16_t last;
    };
    // The last page start depends on both mode and category: category 3 ends at 14 in mode 7 but
    // at 6 in mode 13, while category 2 ends at 22 in both. The step only decides how many moves
    // it takes to get there.
    for (const Case& c : {Case{7, 2, 2, 22}, Case{7, 3, 1, 14}, Case{13, 3, 1, 6}, Case{13, 2, 1, 22}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " category " + std::to_string(c.category));
        put_u8(ram::match_mode.addr, c.mode);
        category.returns(static_cast<uint32_t>(c.category));
        class_.returns(c.step);
        put_u16(ram::pak_test_cursor.addr, 0);
        // Created inside the loop so that each case counts its own sounds from zero.
        support::SoundRequestLog sounds(fn::request_sound);
        frame(0, 0);
        EXPECT_EQ(u8(s40::ram::scores_last_first_pairing.addr), c.last);
        frame(us_test::pad_up, 0);
        EXPECT_EQ(first(), 0) << "paging back from the first page moves nothing";
        EXPECT_TRUE(sounds.ids().empty());
        EXPECT_EQ(u8(up + 4), 0);
        EXPECT_EQ(u8(down + 4), 1);
        // Thirty presses exceed the longest way down, 22 moves, so every case reaches the clamp
        // and keeps pressing against it.
        for (int i = 0; i < 30; i++) {
            // Controller 1 pages while controller 0 presses no menu button.
            frame(i % 2 == 0 ? uint16_t{0x0010} : uint16_t{0}, us_test::pad_down);
        }
        EXPECT_EQ(first(), c.last);
        EXPECT_EQ(u8(down + 4), 0);
        EXPECT_EQ(u8(up + 4), 1);
        // From 0 to 22 in steps of 2 is 11 moves, so 11 requests of sound 257 are expected; the
        // other 19 presses must be silent.
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>(static_cast<size_t>(c.last / static_cast<int16_t>(c.step)), 257u))
            << "a sound per move, none at the end";
        // A press of controller 0 keeps controller 1 out.
        frame(us_test::pad_b, us_test::pad_up);
        EXPECT_EQ(first(), c.last);
    }
    // The full view does not page.
    put_u8(ram::match_mode.addr, 6);
    // A start of 3 lies away from 0, so both a move and a reset to the first page would be
    // noticed.
    put_u16(ram::pak_test_cursor.addr, 3);
    frame(us_test::pad_down, 0);
    EXPECT_EQ(first(), 3);
    // Controller 1 can leave the screen too. The exit stub has lived since the start of the test,
    // so a count of 1 also proves that the B presses in the loop above did not leave.
    frame(0, us_test::pad_a);
    ASSERT_EQ(exit.call_count(), 1u);
    EXPECT_EQ(exit.calls()[0].arg(0), 1u);
}

// Runs the display step for the shoot-out marks, then the tally refresh on a hand-made grid of
// digit sprites for the full and the paged views.
TEST_F(RoundScores, ShootoutMarksAndTallies) {
    support::RoutineStub sprites_task(fn::create_sprite_task);
    support::RoutineStub draw_states(sh::fn::reset_draw_states_0_4);
    support::RoutineStub layer0(sh::fn::setup_screen_layer_0);
    support::RoutineStub layers34(sh::fn::setup_screen_layers_3_4);
    support::RoutineStub layers12(sh::fn::setup_screen_layers_1_2);
    support::RoutineStub finish(fn::finish_screen_entry_effect);
    support::RoutineStub entry(fn::begin_screen_entry);
    // The set-up step is not run here, so the address of the pairings that it would store is
    // written by hand.
    put_u32(s40::ram::scores_pairings_address.addr, pairs);
    put_u16(us::screens::ram::latest_round_index.addr, 2);
    put_u8(header + 0x0A, 12);
    // Shoot-out goals in round 2 for entries 1 (pairing 0), 6 (pairing 3) and 9 (pairing 4).
    for (uint32_t e : {1u, 6u, 9u}) {
        // Each round takes three bytes from 0xE0, with the shoot-out goals in the third: round 2
        // is at 0xE0 + 6 + 2. A mark is expected when either side of a pairing has them, so entry
        // 1, the second side, is enough for pairing 0.
        put_u8(entries + 434 * e + 0xE0 + 3 * 2 + 2, 3);
    }
    put_u8(ram::match_mode.addr, 6);
    run(s40::fn::scores_display_step, 0u, 0u);
    for (uint32_t p = 0; p < 4; p++) {
        EXPECT_EQ(u32(s40::ram::scores_shootout_marks.addr + 4 * p), p == 0 || p == 3 ? 1u : 0u) << p;
    }
    EXPECT_EQ(sprites_task.calls().back().arg(0), ::us::screens::s40::ram::scores_script_full);
    // Tallies: wins 7 and 12, losses e, one-point results 5 shown only with the rule at 2.
    for (uint32_t column = 0; column < 6; column++) {
        for (uint32_t k = 0; k < 8; k++) {
            put_u32(s40::ram::scores_tally_sprites.addr + 4 * (8 * column + k), sprites + 0x40 * (8 * column + k));
            put_u8(sprites + 0x40 * (8 * column + k) + 4, 1);
        }
    }
    // The values fall on both sides of 10, so the tens digit is tested both hidden and shown. The
    // second tally equals the entry index, which exposes a row that reads the wrong entry.
    for (uint32_t e = 0; e < 32; e++) {
        put_u8(entries + 434 * e + 0x19A, e % 2 == 0 ? 7 : 12);
        put_u8(entries + 434 * e + 0x19C, static_cast<uint8_t>(e));
        put_u8(entries + 434 * e + 0x19D, 15);
    }
    // Two different rules pick the highlighted row: the full view goes by a zero in byte 1, here
    // entry 3, and the paged views by the user's team id, here 69 for entry 9.
    put_u8(entries + 434 * 3 + 1, 0);
    put_u8(us::ram::team_records.address_of(0), 60 + 9);
    struct View {
        uint8_t mode, rule;
        int16_t first;
    };
    for (const View& v : {View{6, 1, 0}, View{6, 2, 0}, View{7, 2, 2}, View{13, 0, 4}}) {
        SCOPED_TRACE("mode " + std::to_string(v.mode) + " rule " + std::to_string(v.rule));
        const bool paged = v.mode != 6;
        put_u8(ram::match_mode.addr, v.mode);
        // The rule sits in a different setting for the paged views than for the full view, so it
        // has to be written where the current view reads it.
        put_u8(paged ? ram::match_options_byte16.addr : ram::points_rule_setting.addr, v.rule);
        put_u16(ram::pak_test_cursor.addr, static_cast<uint16_t>(v.first));
        run(s40::fn::refresh_scores_tallies);
        const uint32_t rows = paged ? 4 : 8;
        for (uint32_t k = 0; k < rows; k++) {
            // A paged row counts from the first pairing shown: with first at 4, row 1 is 2 * (0 +
            // 4) + 1 = entry 9, the highlighted one. With first at 2 the rows are entries 4 to 7
            // and none is lit.
            const uint32_t e = paged ? 2 * (k / 2 + static_cast<uint32_t>(v.first)) + (k & 1) : k;
            const uint32_t tally[] = {e % 2 == 0 ? 7u : 12u, e, v.rule >= 2 ? 15u : 0u};
            const bool lit = paged ? e == 9 : e == 3;
            for (uint32_t t = 0; t < 3; t++) {
                const uint32_t tens = sprites + 0x40 * (8 * (2 * t) + k), ones = sprites + 0x40 * (8 * (2 * t + 1) + k);
                SCOPED_TRACE("row " + std::to_string(k) + " tally " + std::to_string(t));
                // The sprites are not reset between views, so the refresh must show a tens digit
                // again as well as hide it. Row 2 of the second tally is entry 2 in the first view
                // and entry 10 in the last.
                EXPECT_EQ(u8(tens + 4), tally[t] >= 10 ? 1 : 0);
                if (tally[t] >= 10) {
                    EXPECT_EQ(u32(tens + 0x14), group51 + 12 * (80 + tally[t] / 10));
                }
                // Digit images start at 80 in group 51, so a tally of 12 uses images 81 and 82.
                EXPECT_EQ(u32(ones + 0x14), group51 + 12 * (80 + tally[t] % 10));
                // The three colour bytes are red, green and blue; taking blue to 0 turns the white
                // digits of the highlighted row yellow.
                EXPECT_EQ(bytes(ones + 0x0E, 3), (std::vector<uint8_t>{255, 255, static_cast<uint8_t>(lit ? 0 : 255)}));
            }
        }
    }
}

// Checks the played flag that decides whether a pairing's score shows, and the way from a slot
// through its entry to a team id.
TEST_F(RoundScores, PairingsShownAndSlotTeams) {
    played_.returns(0);
    put_u8(header + 0x1E + 2, 0);
    EXPECT_EQ(run(s40::fn::scores_pairing_shown, 2u), 1u) << "before any pairing is played every one shows";
    played_.returns(1);
    EXPECT_EQ(run(s40::fn::scores_pairing_shown, 2u), 0u);
    put_u8(header + 0x1E + 2, 1);
    EXPECT_EQ(run(s40::fn::scores_pairing_shown, 2u), 1u);
    put_u32(s40::ram::scores_pairings_address.addr, pairs);
    EXPECT_EQ(run(s40::fn::scores_slot_team_id, 5u), 65u);
    EXPECT_EQ(run(s40::fn::scores_slot_team_id, 6u), 66u);
}

} // namespace

namespace {

// Adds the linked sprite, motion and task records that the per-sprite steps and scripts follow, so
// that each routine can be run on a single sprite.
class RoundScoresDisplay : public RoundScores {
protected:
    // The sprite points at its motion through 0x38, the motion holds index k at 0x20 and the task
    // at 4. The routines learn which row or slot they serve from k, not from the sprite's address.
    uint32_t sprite(uint32_t i, uint16_t k) {
        const uint32_t s = sprites + 0x40 * i, m = 0x80324000 + 0x48 * i, t = 0x80328000 + 0x80 * i;
        put_u32(s + 0x38, m);
        put_u16(m + 0x20, k);
        put_u32(m + 4, t);
        put_u32(t + 0x5C, 0x8032C000 + 0x40 * i);
        return s;
    }
    // Steps take the task and then the sprite, while scripts take the sprite and then its motion.
    void step(const us::routine_id& routine, uint32_t s) { run(routine, u32(u32(s + 0x38) + 4), s); }
    void script(const us::routine_id& routine, uint32_t s) { run(routine, s, u32(s + 0x38)); }
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub by_id_{fn::set_sprite_by_id};
    support::RoutineStub category_{fn::get_mode_category};
};

// Checks the position, image and colour of a score's two digits, and that a pairing without a
// result shows neither.
TEST_F(RoundScoresDisplay, ScoreDigitsOfBothViews) {
    put_u16(us::screens::ram::latest_round_index.addr, 1);
    put_u8(us::ram::team_records.address_of(0), 60 + 4);
    struct Case {
        uint8_t mode;
        int16_t first;
        uint16_t k;
        uint8_t goals;
        bool played;
        int tens_x; // -1: hidden
        int ones_x; // -1: hidden
        uint8_t blue;
    };
    // Two digits take two places, 141 and 148 on the left side, while a single digit sits between
    // them at 144. The user is entry 4, which is k 0 when the page starts at pairing 2; hence blue
    // is 0 there and 255 at k 1.
    const Case cases[] = {
        {7, 2, 0, 7, true, -1, 144, 0},    {7, 2, 0, 12, true, 141, 148, 0}, {7, 2, 1, 7, true, -1, 167, 255},
        {7, 2, 1, 12, true, 163, 173, 255}, {6, 0, 2, 12, true, 141, 148, 255}, {6, 0, 3, 7, false, -1, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " k " + std::to_string(c.k) + " goals " + std::to_string(c.goals));
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(ram::pak_test_cursor.addr, static_cast<uint16_t>(c.first));
        played_.returns(1);
        put_u8(header + 0x1E + (c.k >> 1), c.played ? 1 : 0);
        const uint32_t slot = c.mode == 7 ? 2 * static_cast<uint32_t>(c.first) + c.k : c.k;
        // Goals are the second of the round's three bytes, so round 1 reads 0xE0 + 3 + 1.
        put_u8(entries + 434 * slot + 0xE0 + 3 + 1, c.goals);
        const uint32_t tens = sprite(0, c.k), ones = sprite(1, c.k);
        script(s40::fn::place_score_tens, tens);
        script(s40::fn::place_score_ones, ones);
        // Both digits start shown, so a 0 afterwards proves that the step itself hid them.
        put_u8(tens + 4, 1);
        put_u8(ones + 4, 1);
        step(s40::fn::score_tens_step, tens);
        step(s40::fn::score_ones_step, ones);
        EXPECT_EQ(u8(tens + 4), c.tens_x < 0 ? 0 : 1);
        if (c.tens_x >= 0) {
            EXPECT_EQ(u16(tens + 0x20), c.tens_x);
            // Score digits use a separate set of images that starts at 32: 12 goals give images 33
            // and 34.
            EXPECT_EQ(u32(tens + 0x14), group51 + 12 * (32 + c.goals / 10));
        }
        EXPECT_EQ(u8(ones + 4), c.ones_x < 0 ? 0 : 1);
        if (c.ones_x >= 0) {
            EXPECT_EQ(u16(ones + 0x20), c.ones_x);
            EXPECT_EQ(u32(ones + 0x14), group51 + 12 * (32 + c.goals % 10));
            EXPECT_EQ(u8(ones + 0x10), c.blue);
        }
    }
}

// Checks the ordinal ending after the match count, then the page title and the one or two digits
// of its number.
TEST_F(RoundScoresDisplay, HeadingSuffixesAndPageNumbers) {
    put_u8(ram::match_mode.addr, 6);
    const uint32_t s = sprite(0, 0);
    for (uint32_t m : {1u, 2u, 3u, 4u, 11u, 12u, 13u, 21u, 22u, 23u}) {
        put_u16(s40::ram::scores_matches_played.addr, static_cast<uint16_t>(m));
        script(s40::fn::show_count_suffix, s);
        // 11, 12 and 13 take the same ending as 4, while 21, 22 and 23 follow 1, 2 and 3.
        const uint32_t want = m == 1 || m == 21 ? 88 : m == 2 || m == 22 ? 89 : m == 3 || m == 23 ? 90 : 91;
        EXPECT_EQ(by_id_.calls().back().arg(1), want) << m;
    }
    struct Page {
        uint8_t mode;
        int16_t category, f;
        uint32_t title; // 0: unchanged
        bool number_shown;
        int16_t x;
        uint32_t digit;
        bool tens;
    };
    // In category 3 the title stays at 93 and the number is first / 2 + 1: a first of 6 is page 4,
    // and 18 is page 10, drawn as digit 0 with the tens sprite on. Category 2 changes title with
    // the position, and at 14 it has no number.
    const Page pages[] = {
        {7, 2, 0, 96, true, 108, 1, false},   {7, 2, 10, 98, true, 104, 1, false}, {7, 2, 14, 100, false, 0, 0, false},
        {7, 2, 18, 101, true, 110, 2, false}, {7, 2, 22, 103, true, 114, 2, false}, {13, 3, 6, 93, true, 106, 4, false},
        {13, 3, 18, 93, true, 106, 0, true},  {7, 3, 4, 93, true, 106, 3, false},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE("mode " + std::to_string(p.mode) + " category " + std::to_string(p.category) + " f " + std::to_string(p.f));
        put_u8(ram::match_mode.addr, p.mode);
        category_.returns(static_cast<uint32_t>(p.category));
        put_u16(ram::pak_test_cursor.addr, static_cast<uint16_t>(p.f));
        step(s40::fn::func_802C4C1C_ovl_448DB0, s);
        EXPECT_EQ(by_id_.calls().back().arg(1), p.title);
        const uint32_t number = sprite(1, 0), tens = sprite(2, 0);
        // Hidden beforehand, so the step has to switch the number on itself.
        put_u8(number + 4, 0);
        step(s40::fn::func_802C4CDC_ovl_448DB0, number);
        EXPECT_EQ(u8(number + 4), p.number_shown ? 1 : 0);
        if (p.number_shown) {
            EXPECT_EQ(u16(number + 0x20), p.x);
            EXPECT_EQ(u16(number + 0x24), 73);
            EXPECT_EQ(u32(number + 0x14), group51 + 12 * (80 + p.digit));
        }
        step(s40::fn::page_number_tens_step, tens);
        EXPECT_EQ(u8(tens + 4), p.tens ? 1 : 0);
    }
}

// Checks that a computer team's half of a row takes the common image and a user team's half takes
// its image from a table.
TEST_F(RoundScoresDisplay, RowHalvesOfUserAndComputerTeams) {
    support::RoutineStub palette(fn::set_sprite_palette);
    support::RoutineStub find(fn::find_1240_record_by_id);
    find.returns(1);
    // A table entry is two halfwords, the image group and the first image; these fill entry 1 with
    // group 12 and image 30.
    put_u16(::us::screens::s40::ram::scores_user_row_halves + 4, 12);
    put_u16(::us::screens::s40::ram::scores_user_row_halves + 6, 30);
    const uint32_t group12 = 0x8033A000;
    put_u32(us::engine::ram::image_group_table + 4 * 12, group12);
    put_u8(ram::match_mode.addr, 8);
    put_u8(entries + 434 * 3 + 1, 0); // entry 3, the away team of pairing 1, is a user's
    // Here k is the pairing, unlike the score digits where it is the slot: k 1 covers entry 2 at
    // home and entry 3 away.
    const uint32_t home = sprite(0, 1), away = sprite(1, 1);
    script(s40::fn::show_home_row_half, home);
    EXPECT_EQ(u32(home + 0x14), group51 + 12 * 4);
    EXPECT_EQ(palette.calls().back().arg(2), 84u);
    step(s40::fn::away_row_half_step, away);
    // The away half is the image after the one in the table, 30 + 1 = 31.
    EXPECT_EQ(u32(away + 0x14), group12 + 12 * 31);
    EXPECT_EQ(palette.calls().back().arg(1), 9u);
    EXPECT_EQ(palette.calls().back().arg(2), 85u);
}

} // namespace
