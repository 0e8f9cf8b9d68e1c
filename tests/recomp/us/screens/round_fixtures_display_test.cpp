// The round fixtures display: the rows as a frame table over the first row shown, the round
// heading over rounds of the four layouts, the ordinal suffix of every round of a leg, the flags,
// the row heights, and the zoom step that ends with the shared flags' eighth frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s38 = us_test::s38;
namespace sh = us::frontend::shared;

// Records lie 434 bytes apart and the first byte of each is the team id, so entry 5's id is read
// at entries + 2170.
constexpr uint32_t entries = ram::competition_team_records.addr;
// The tests set four bytes here: 1 is the current round, 0x0A the number of teams, 0x16 picks legs
// of 31 rounds over 15, and 0x18 adds the second leg.
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t sprites = 0x80320000;
constexpr uint32_t motions = 0x80322000;
// Written into slot 51 of the image group table, so an expected image address is group51 + 12 *
// entry, each image record taking 12 bytes.
constexpr uint32_t group51 = 0x80330000;

// Entry e has team id 60 + e; pairing p of the list is (2p, 2p + 1); the first user team is 65.
class FixturesDisplay : public us_test::ScreensTest {
protected:
    FixturesDisplay() {
        us::install_routines(us::section_routines(22));
        for (uint32_t e = 0; e < 32; e++) {
            put_u8(entries + 434 * e, static_cast<uint8_t>(60 + e));
            // The pair list holds entry indices, not team ids; filled with 0, 1, 2 and so on, it
            // makes pairing 2 entries 4 and 5, teams 64 and 65.
            put_u8(ram::screen_round_pairs + e, static_cast<uint8_t>(e));
        }
        put_u32(s38::ram::fixtures_list_address.addr, ram::screen_round_pairs);
        // This byte is an entry index as well: 5 makes team 65 the user's, the away side of
        // pairing 2, so only away sprites can light up in the cases below.
        put_u8(us::ram::participant_records.addr, 5);
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
    }
    // Sprite i with its motion record and parameter.
    uint32_t sprite(uint32_t i, uint16_t parameter) {
        // Sprites are 0x40 bytes apart and motion records 0x50. The steps find the parameter
        // through the sprite's pointer at 0x38, so both must be written before a step runs. Other
        // fields keep what an earlier use of the same index left there.
        const uint32_t s = sprites + 0x40 * i;
        put_u32(s + 0x38, motions + 0x50 * i);
        put_u16(motions + 0x50 * i + 0x20, parameter);
        return s;
    }
    // Step routines take the sprite as their second argument. The set-up routines take the sprite
    // first and its motion record second, so the tests call those through run directly.
    void step(const us::routine_id& routine, uint32_t s) { run(routine, 0x80310000u, s); }
    void set_round(int16_t round) { put_u16(us::screens::ram::latest_round_index.addr, static_cast<uint16_t>(round)); }
    void set_first_row(int16_t row) { put_u16(ram::pak_test_cursor.addr, static_cast<uint16_t>(row)); }

    // Replaces the sprite update for every test of the class, so a step's closing call is recorded
    // with its arguments and goes no further.
    support::RoutineStub update_{fn::update_sprite};
};

// Runs the home and away steps on two sprites with the same parameter and compares each with the
// pairing at first row + parameter. The stubs' last recorded call is read straight after each
// step, so the order of steps and checks matters.
TEST_F(FixturesDisplay, RowsShowThePairingsBelowTheFirstRowWithTheUserTeamLit) {
    support::RoutineStub palette(fn::set_sprite_palette);
    support::RoutineStub plate(sh::fn::set_sprite_image_group10);
    support::RoutineStub colours(sh::fn::set_user_team_colours);
    struct Row {
        int16_t first;
        uint16_t k;
        uint8_t marker_home, marker_away;
        uint32_t palette_home, palette_away; // 37 lit, 36 not
        uint32_t team_home, team_away;
    };
    // First row 0 with parameter 2 and first row 2 with parameter 0 both reach pairing 2, so both
    // light the away side. In 0x5A01 only the low byte counts: 1 + 1 is pairing 2 again.
    const Row rows[] = {
        {0, 0, 0, 0, 36, 36, 60, 61}, {0, 2, 0, 1, 36, 37, 64, 65}, {0, 6, 0, 0, 36, 36, 72, 73},
        {2, 0, 0, 1, 36, 37, 64, 65}, {2, 3, 0, 0, 36, 36, 70, 71}, {2, 6, 0, 0, 36, 36, 76, 77},
        {1, 0x5A01, 0, 1, 36, 37, 64, 65},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("first row " + std::to_string(row.first) + ", parameter " + std::to_string(row.k));
        set_first_row(row.first);
        const uint32_t home = sprite(0, row.k), away = sprite(1, row.k);
        step(s38::fn::fixtures_user_marker_home_step, home);
        step(s38::fn::fixtures_user_marker_away_step, away);
        EXPECT_EQ(u8(home + 4), row.marker_home);
        EXPECT_EQ(u8(away + 4), row.marker_away);
        step(s38::fn::fixtures_row_highlight_home_step, home);
        EXPECT_EQ(palette.calls().back().arg(1), 49u);
        EXPECT_EQ(palette.calls().back().arg(2), row.palette_home);
        // The lit image is entry 6 of the group (6 * 12 = 72) and the unlit one entry 4 (4 * 12 =
        // 48); image and palette have to change together.
        EXPECT_EQ(u32(home + 0x14), group51 + (row.palette_home == 37 ? 72u : 48u));
        step(s38::fn::fixtures_row_highlight_away_step, away);
        EXPECT_EQ(palette.calls().back().arg(2), row.palette_away);
        EXPECT_EQ(u32(away + 0x14), group51 + (row.palette_away == 37 ? 72u : 48u));
        step(s38::fn::fixtures_plate_home_step, home);
        EXPECT_EQ(plate.calls().back().arg(0), home);
        EXPECT_EQ(plate.calls().back().arg(1), row.team_home);
        EXPECT_EQ(colours.calls().back().arg(1), row.team_home);
        step(s38::fn::fixtures_plate_away_step, away);
        EXPECT_EQ(plate.calls().back().arg(1), row.team_away);
        EXPECT_EQ(colours.calls().back().arg(0), away);
        // The halfword at 0x06 falls by one per row: 11 for the top row, 5 for parameter 6, and 10
        // for 0x5A01, whose high byte is dropped.
        EXPECT_EQ(u16(away + 0x06), 11 - (row.k & 0xFF));
        EXPECT_EQ(update_.calls().back().arg(0), away);
        EXPECT_EQ(update_.calls().back().arg(1), motions + 0x50);
    }
    // The set-up plates stand at the row's height with pairing k's team, the scroll not counted.
    const uint32_t plates10 = 0x80334000;
    put_u32(us::engine::ram::image_group_table + 4 * 10, plates10);
    put_u16(s38::ram::fixtures_row_heights.addr + 2 * 3, 140);
    // A scroll of 2 would lead to pairing 5 and team 71 if it were counted. The expected 67 is 60
    // + 2 * 3 + 1, the away team of pairing 3.
    set_first_row(2);
    const uint32_t s = sprite(2, 3);
    run(s38::fn::place_fixtures_plate_away, s, motions + 0xA0);
    EXPECT_EQ(static_cast<int16_t>(u16(s + 0x20)), 204);
    EXPECT_EQ(static_cast<int16_t>(u16(s + 0x24)), 140);
    EXPECT_EQ(u32(s + 0x14), plates10 + 12 * 67);
}

// One sprite goes through all the heading steps for each round, so a step may find the visibility
// byte and image that the step before it left. Each check therefore directly follows its own step.
TEST_F(FixturesDisplay, TheHeadingFollowsTheRoundInItsLegAndTheLayout) {
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    const uint32_t calendar = 0x80336000;
    // Answers with the address of a two-byte entry made up from the round asked for, so a step
    // that passes a wrong round gets wrong digits. The cast to int32_t sign-extends the address,
    // as a MIPS register holds it.
    support::RoutineStub mode_entry(fn::get_mode_entry, [&](uint8_t*, recomp_context* c) {
        const uint32_t round = static_cast<uint16_t>(c->r4);
        put_u8(calendar + 2 * round, static_cast<uint8_t>(round % 40));
        put_u8(calendar + 2 * round + 1, static_cast<uint8_t>(round * 3 % 40));
        c->r2 = static_cast<int32_t>(calendar + 2 * round);
    });
    // Parameter 4 selects the fifth record of 12 bytes. Its three words serve round 0, the rounds
    // between, and the last round, in that order.
    put_u32(::us::screens::s38::ram::round_variant_records + 12 * 4, 0x100);
    put_u32(::us::screens::s38::ram::round_variant_records + 12 * 4 + 4, 0x200);
    put_u32(::us::screens::s38::ram::round_variant_records + 12 * 4 + 8, 0x300);
    // With the current round at 10, the played marker has to show for rounds 0 to 9 and be hidden
    // from 10 on.
    put_u8(header + 1, 10);
    // n is the round's number within its leg, counted from 1. Round 29 of the 15-round layout is
    // 29 - 15 + 1 = 15 in the second leg, while in a single leg of 31 it is number 30.
    struct Case {
        uint8_t large, legs;
        int16_t round;
        uint8_t previous, next;
        uint32_t variant;
        uint32_t leg_label, leg_label_b;
        uint32_t n;
    };
    // The cases stand at the edges of the legs: the last round is 14, 29, 30 or 61 by layout.
    // Rounds 15 and 31 open a second leg yet take the middle variant, as only round 0 takes the
    // first.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0x100, 54, 69, 1},    {0, 0, 7, 1, 1, 0x200, 54, 69, 8},   {0, 0, 14, 1, 0, 0x300, 54, 69, 15},
        {0, 1, 15, 1, 1, 0x200, 55, 70, 1},   {0, 1, 29, 1, 0, 0x300, 55, 70, 15}, {1, 0, 29, 1, 1, 0x200, 54, 69, 30},
        {1, 0, 30, 1, 0, 0x300, 54, 69, 31},  {1, 1, 31, 1, 1, 0x200, 55, 70, 1},  {1, 1, 61, 1, 0, 0x300, 55, 70, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("large " + std::to_string(c.large) + " legs " + std::to_string(c.legs) + " round " +
                     std::to_string(c.round));
        put_u8(header + 0x16, c.large);
        put_u8(header + 0x18, c.legs);
        set_round(c.round);
        const uint32_t s = sprite(0, 4);
        step(s38::fn::fixtures_previous_round_arrow_step, s);
        EXPECT_EQ(u8(s + 4), c.previous);
        step(s38::fn::fixtures_next_round_arrow_step, s);
        EXPECT_EQ(u8(s + 4), c.next);
        step(s38::fn::fixtures_round_variant_step, s);
        EXPECT_EQ(u32(s + 0x30), c.variant);
        step(s38::fn::played_round_marker_step, s);
        EXPECT_EQ(u8(s + 4), c.round < 10 ? 1 : 0);
        step(s38::fn::leg_label_step, s);
        EXPECT_EQ(entry.calls().back().arg(1), 48u);
        EXPECT_EQ(entry.calls().back().arg(2), c.leg_label);
        step(s38::fn::leg_label_b_step, s);
        EXPECT_EQ(entry.calls().back().arg(2), c.leg_label_b);
        step(s38::fn::leg_round_units_step, s);
        // The digit images start at entry 80, so n = 15 shows entry 85 for the units and 81 for
        // the tens.
        EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + c.n % 10));
        // Neither 0 nor 1, so the check below fails if the tens step leaves the byte alone.
        put_u8(s + 4, 7);
        step(s38::fn::leg_round_tens_step, s);
        EXPECT_EQ(u8(s + 4), c.n >= 10 ? 1 : 0);
        if (c.n >= 10) {
            EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + c.n / 10));
        }
        // The calendar entry's two bytes.
        const uint32_t e0 = static_cast<uint32_t>(c.round) % 40, e1 = static_cast<uint32_t>(c.round) * 3 % 40;
        step(s38::fn::round_entry_e0_label_step, s);
        EXPECT_EQ(entry.calls().back().arg(2), 56 + e0);
        step(s38::fn::round_entry_e0_tens_step, s);
        EXPECT_EQ(u8(s + 4), e0 >= 10 ? 1 : 0);
        if (e0 >= 10) {
            EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + e0 / 10));
            EXPECT_EQ(static_cast<int16_t>(u16(s + 0x20)), 182);
            EXPECT_EQ(static_cast<int16_t>(u16(s + 0x24)), 50);
        }
        step(s38::fn::round_entry_e1_units_step, s);
        EXPECT_EQ(u32(s + 0x14), group51 + 12 * (80 + e1 % 10));
        step(s38::fn::round_entry_e1_tens_step, s);
        EXPECT_EQ(u8(s + 4), e1 >= 10 ? 1 : 0);
        // The single-leg layout moves its sprites 24 pixels right.
        put_u16(s + 0x20, 100);
        run(s38::fn::shift_right_for_single_leg, s, motions);
        EXPECT_EQ(u16(s + 0x20), c.legs == 1 ? 100 : 124);
    }
}

TEST_F(FixturesDisplay, OrdinalSuffixesOfEveryRoundOfALeg) {
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    put_u8(header + 0x16, 1);
    for (uint32_t n = 1; n <= 31; n++) {
        set_round(static_cast<int16_t>(n - 1));
        step(s38::fn::leg_round_suffix_step, sprite(0, 0));
        // 1, 21 and 31 take entry 41, 2 and 22 take 42, 3 and 23 take 43. 11, 12 and 13 fall
        // through to 44 with the rest.
        const uint32_t want = n % 10 == 1 && n != 11 ? 41 : n % 10 == 2 && n != 12 ? 42 : n % 10 == 3 && n != 13 ? 43 : 44;
        EXPECT_EQ(entry.calls().back().arg(2), want) << "round " << n;
    }
    // The second leg counts again from 1.
    set_round(31 + 20);
    step(s38::fn::leg_round_suffix_step, sprite(0, 0));
    EXPECT_EQ(entry.calls().back().arg(2), 41u);
}

TEST_F(FixturesDisplay, ArrowsOfHiddenRowsRegisterAndFollowTheRowLimit) {
    struct Case {
        uint8_t teams;
        int16_t first;
        uint8_t above, below;
    };
    // The last first row is half the teams less the seven rows shown: 16 / 2 - 7 = 1 and 32 / 2 -
    // 7 = 9. Row 8 of 32 teams still has one row hidden below, so both arrows show.
    const Case cases[] = {{16, 0, 0, 1}, {16, 1, 1, 0}, {32, 0, 0, 1}, {32, 8, 1, 1}, {32, 9, 1, 0}};
    for (const Case& c : cases) {
        put_u8(header + 0x0A, c.teams);
        set_first_row(c.first);
        const uint32_t a = sprite(0, 0), b = sprite(1, 0);
        run(s38::fn::register_more_above_arrow, a, motions);
        run(s38::fn::register_more_below_arrow, b, motions + 0x50);
        EXPECT_EQ(u8(a + 4), c.above) << int(c.teams) << " teams, row " << c.first;
        EXPECT_EQ(u8(b + 4), c.below) << int(c.teams) << " teams, row " << c.first;
        EXPECT_EQ(u32(s38::ram::fixtures_more_above_arrow.addr), a);
        EXPECT_EQ(u32(s38::ram::fixtures_more_below_arrow.addr), b);
        // The sprites are swapped on purpose: b still holds the lower arrow's state, so where the
        // two states differ the step must write the byte itself to pass.
        step(s38::fn::fixtures_more_above_step, b);
        EXPECT_EQ(u8(b + 4), c.above);
        step(s38::fn::fixtures_more_below_step, a);
        EXPECT_EQ(u8(a + 4), c.below);
    }
}

TEST_F(FixturesDisplay, FlagsWaveWithTheirRowsTeams) {
    // The returned address depends on the flag number asked for, so the object checked below also
    // proves that number: row 3 away is 2 * 3 + 1 = 7.
    support::RoutineStub create(fn::create_grid_scene_object, [](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(0x80350000 + 0x100 * static_cast<uint32_t>(c->r4));
    });
    support::RoutineStub held(fn::add_object_entry_800a789c);
    support::RoutineStub bind(fn::bind_object_data54);
    support::RoutineStub place(fn::set_object_screen_position);
    // Runs the step at once on sprite 1, the one under test, so the position and team calls are
    // already recorded when the init step returns.
    support::RoutineStub go(fn::goto_step_now, [this](uint8_t*, recomp_context* c) {
        run(recomp::fn_addr{static_cast<uint32_t>(c->r4)}, 0x80310000u, sprites + 0x40);
    });
    set_first_row(1);
    const uint32_t s = sprite(1, 3);
    put_u16(s + 0x20, 150);
    put_u16(s + 0x24, 90);
    step(s38::fn::fixtures_flag_away_init, s);
    const uint32_t object = 0x80350000 + 0x100 * 7;
    EXPECT_EQ(u32(s38::ram::fixtures_flag_objects.addr + 4 * 7), object);
    EXPECT_EQ(held.calls().back().arg(0), object);
    EXPECT_EQ(u32(object + 0x0C), 0x3B89A027u);
    EXPECT_EQ(u32(object + 0x10), 0x3B89A027u);
    EXPECT_EQ(u32(object + 0x14), 0u);
    EXPECT_EQ(u16(object + 0x94), 255);
    EXPECT_EQ(go.calls().back().arg(0), s38::fn::fixtures_flag_away_step.addr.vram);
    // The step ran in the same frame: the flag stands at the sprite with row 1 + 3's away team.
    EXPECT_EQ(place.calls().back().arg(0), object);
    EXPECT_EQ(place.calls().back().arg(1), 150u);
    EXPECT_EQ(place.calls().back().arg(2), 90u);
    EXPECT_EQ(bind.calls().back().arg(1), 69u);
    // Rebinding all fourteen from the first row.
    for (uint32_t j = 0; j < 14; j++) {
        put_u32(s38::ram::fixtures_flag_objects.addr + 4 * j, 0x80360000 + 0x100 * j);
    }
    const size_t before = bind.call_count();
    run(s38::fn::rebind_fixtures_flags);
    // An assertion that stops the test, because the loop below indexes the calls from before to
    // before + 13.
    ASSERT_EQ(bind.call_count(), before + 14);
    for (uint32_t j = 0; j < 14; j++) {
        EXPECT_EQ(bind.calls()[before + j].arg(0), 0x80360000 + 0x100 * j);
        // First row 1 starts at entry 2, so the flags run from team 62 to 75, home and away in
        // turn.
        EXPECT_EQ(bind.calls()[before + j].arg(1), 62 + j);
    }
}

TEST_F(FixturesDisplay, TheZoomStepEndsItsTaskOnTheEighthCall) {
    support::RoutineStub end(fn::end_current_task);
    for (uint32_t i = 0; i < 14; i++) {
        put_u32(sh::ram::grid_objects.addr + 4 * i, 0x80360000 + 0x100 * i);
    }
    std::vector<size_t> ends;
    // The running total is noted after each call, so the list shows both that the task ends on
    // call 8 and that no earlier call ended it.
    for (int call = 1; call <= 8; call++) {
        run(s38::fn::zoom_shared_flags_step, 0x80310000u, sprites);
        ends.push_back(end.call_count());
    }
    EXPECT_EQ(ends, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(FixturesDisplay, RowHeightsServeParameters0To6And8To14Only) {
    support::FatalThrowScope fatal;
    // Different base values tell the two tables apart: parameter 6 must give 106 from the first,
    // and parameter 8 must give 200, the first height of the second.
    for (uint32_t k = 0; k < 7; k++) {
        put_u16(s38::ram::row_heights_a.addr + 2 * k, static_cast<uint16_t>(100 + k));
        put_u16(s38::ram::row_heights_b.addr + 2 * k, static_cast<uint16_t>(200 + k));
    }
    for (uint16_t k : {0, 6, 8, 14}) {
        const uint32_t s = sprite(0, k);
        run(s38::fn::place_at_row_height, s, motions);
        EXPECT_EQ(u16(motions + 0x24), k < 7 ? 100 + k : 200 + k - 8) << k;
        EXPECT_EQ(u16(motions + 0x22), 0) << k;
    }
    // 7 is the gap between the tables and 15 the first value past them. 300 has to appear whole in
    // the message, so the parameter is not cut to its low byte here.
    for (uint16_t k : {7, 15, 300}) {
        sprite(0, k);
        EXPECT_FATAL(run(s38::fn::place_at_row_height, sprites, motions), 1,
                     "place_at_row_height (0x802A4AF4): sprite parameter " + std::to_string(k) + " names no row height");
    }
}

}  // namespace
