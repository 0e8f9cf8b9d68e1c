/*
 * Checks the routines that pick a side's colours, map screen points to a plane, and choose and set
 * up team and player models. A test writes game state straight into emulated memory, runs a
 * routine, then reads back its result, the memory it changed or the arguments it gave to a stubbed
 * callee. The fixture stubs setup_model_instance throughout, so the model tests look at the latest
 * recorded call instead of a built model. State set early in a test carries on into its later
 * steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend_test.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

constexpr uint32_t team0 = ram::team_records.addr, team1 = 0x801A92B4;
// Bit 0x200 of this word in a team record goes with the side's use of its second colours; the
// other bits must survive a change of colours.
constexpr uint32_t flags0 = team0 + 0xEA8, flags1 = team1 + 0xEA8;
constexpr uint32_t instance = ram::model_instances;

class TeamModels : public FrontEndTest {
protected:
    // A team owns two adjacent bytes, its first and second code: team 3 writes offsets 6 and 7.
    void codes(uint8_t team, uint8_t first, uint8_t second) {
        put_u8(ram::team_colour_codes + 2 * team, first);
        put_u8(ram::team_colour_codes + 2 * team + 1, second);
    }
    support::RoutineStub setup_instance_{fn::setup_model_instance};
};

// The clash rule restated independently of the game's code: equal codes clash, and so do the
// listed pairs in either order. 9 clashes with 0 and 3, for example, but not with 4.
bool reference_clash(int a, int b) {
    const auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    return a == b || pair(9, 0) || pair(9, 3) || pair(5, 6) || pair(0, 7) || pair(0, 8);
}

TEST_F(TeamModels, ColourCodesClashAgainstAReference) {
    // The reference counts 0 with 7 as a clash, yet this helper gives 0 for it, while the other
    // gives 1 for 5 with itself. Their results can't be read as a plain clash flag.
    EXPECT_EQ(run(fn::colour_pair_test_0, int8_t{0}, int8_t{7}), 0u);
    EXPECT_EQ(run(fn::colour_pair_test_0, int8_t{7}, int8_t{0}), 0u);
    EXPECT_EQ(run(fn::colour_pair_test_5, int8_t{5}, int8_t{5}), 1u);
    for (int b = 0; b < 16; b++) {
        // Team 2's second code differs from its first, so that reading the wrong one of the two
        // changes the answer for many of the pairs tried.
        codes(2, static_cast<uint8_t>(b), static_cast<uint8_t>((b + 1) % 16));
        for (int p = 0; p < 16; p++) {
            for (int q = 0; q < 16; q++) {
                codes(1, static_cast<uint8_t>(p), static_cast<uint8_t>(q));
                // The answer is 1 when team 1's first code clashes and its second would cure that.
                // With b = 9, p = 0 and q = 4 give 1, but q = 3 gives 0, because changing would
                // still clash.
                const bool expected = reference_clash(b, p) && !reference_clash(b, q);
                ASSERT_EQ(run(fn::colour_codes_clash, uint8_t{1}, uint8_t{2}, uint8_t{0}), expected ? 1u : 0u)
                    << b << " " << p << " " << q;
            }
        }
    }
    // B's second set is read with set 1; 9 against 0 with a second code of 4 switches, of 3 not.
    codes(3, 5, 9);
    codes(4, 0, 4);
    EXPECT_EQ(run(fn::colour_codes_clash, uint8_t{4}, uint8_t{3}, uint8_t{1}), 1u);
    codes(4, 0, 3);
    EXPECT_EQ(run(fn::colour_codes_clash, uint8_t{4}, uint8_t{3}, uint8_t{1}), 0u);
    // A team has sets 0 and 1, so set 2 must end in a fatal error and not read the next team's
    // bytes.
    EXPECT_FATAL(run(fn::colour_codes_clash, uint8_t{4}, uint8_t{3}, uint8_t{2}), 1, "colour_codes_clash");
}

// First codes 9 and 0 clash, so the side that does not keep its colours moves to its second code:
// side 1 to 7 when side 0 keeps, side 0 to 4 when side 1 keeps.
TEST_F(TeamModels, TheKeepingSideShowsItsFirstColours) {
    put_u8(team0, 1);
    put_u8(team1, 2);
    codes(1, 9, 4);
    codes(2, 0, 7);
    struct Case {
        int8_t keeper;
        uint8_t second0, second1;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 0}}) {
        // Both bytes start at 1, so the keeper's byte has to be cleared by the routine and can't
        // pass by being left alone.
        put_u8(ram::second_colour_bytes, 1);
        put_u8(ram::second_colour_bytes + 1, 1);
        // Opposite fillings show that bit 0x200 alone changes: it is cleared out of all ones or
        // set in all zeros.
        put_u32(flags0, 0xFFFFFFFF);
        put_u32(flags1, 0x00000000);
        run(fn::choose_side_colour_sets, c.keeper);
        EXPECT_EQ(u8(ram::second_colour_bytes), c.second0) << int(c.keeper);
        EXPECT_EQ(u8(ram::second_colour_bytes + 1), c.second1) << int(c.keeper);
        EXPECT_EQ(u32(flags0), c.second0 ? 0xFFFFFFFFu : 0xFFFFFDFFu);
        EXPECT_EQ(u32(flags1), c.second1 ? 0x200u : 0u);
    }
}

TEST_F(TeamModels, ScreenPointsOnThePlane) {
    put_f64(ram::plane_scale.addr, 0.0123456789);
    put_f64(ram::plane_scale_offset.addr, 0.5);
    put_f64(ram::plane_offset_x.addr, 10.0);
    put_f64(ram::plane_offset_y.addr, 20.0);
    constexpr uint32_t out = 0x80300000;
    // The centre (160, 120) maps to (3, -2). In general x gives (x - 160) * scale + 3 and y gives
    // (120 - y) * scale - 2, as screen y grows downwards.
    run(fn::screen_to_plane_xy, out, int16_t{160}, int16_t{120});
    EXPECT_EQ(f32(out), 3.0f);
    EXPECT_EQ(f32(out + 4), -2.0f);
    run(fn::screen_to_plane_xy, out, int16_t{-40}, int16_t{300});
    // The expected value is worked out in double and rounded to float once; rounding earlier could
    // miss the exact comparison.
    EXPECT_EQ(f32(out), static_cast<float>(-200 * 0.0123456789 + 3.0));
    EXPECT_EQ(f32(out + 4), static_cast<float>(-180 * 0.0123456789 - 2.0));
    // This variant uses the other scale and the offsets from memory: (170 - 160) * 0.5 + 10 = 15
    // and (120 - 100) * 0.5 - 20 = -10.
    run(fn::screen_to_plane_xy_offset, out, int16_t{170}, int16_t{100});
    EXPECT_EQ(f32(out), 15.0f);
    EXPECT_EQ(f32(out + 4), -10.0f);
}

TEST_F(TeamModels, TeamObjectsTakeTheSidesSpecialTeam) {
    support::RoutineStub create(fn::create_screen_object);
    create.returns(0x80301000);
    struct Case {
        recomp::fn_addr routine;
        uint8_t mode;
        int8_t side;
        uint8_t team0, team1;
        uint32_t created;
    };
    // The side that the routine should look at holds a team from 106 to 108 and the other side
    // holds 3, so a mix-up of sides shows. The object need not equal the team: 108 gives 108 for
    // the other side in mode 5, but 106 in mode 0 or for the current side.
    const Case cases[] = {
        {fn::create_team_object_other_side, 2, 0, 3, 107, 107},
        {fn::create_team_object_other_side, 0, 1, 108, 3, 106},
        {fn::create_team_object_other_side, 5, 0, 3, 108, 108},
        {fn::create_team_object_current_side, 5, 0, 108, 3, 106},
        {fn::create_team_object_current_side, 5, 1, 3, 106, 107},
        {fn::create_team_object_current_side, 2, 0, 107, 3, 107},
    };
    for (const Case& c : cases) {
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(ram::current_side.addr, static_cast<uint8_t>(c.side));
        put_u8(team0, c.team0);
        put_u8(team1, c.team1);
        EXPECT_EQ(run(c.routine, int16_t{-5}, int16_t{7}), 0x80301000u);
        EXPECT_EQ(create.calls().back().arg(0), c.created) << int(c.mode) << " " << int(c.side);
        EXPECT_EQ(static_cast<int16_t>(create.calls().back().arg(1)), -5);
    }
    put_u8(ram::current_side.addr, 2);
    EXPECT_FATAL(run(fn::create_team_object_current_side, int16_t{0}, int16_t{0}), 1, "create_team_object_current_side");
}

TEST_F(TeamModels, TeamModelsAreSetUpForTheirSide) {
    support::RoutineStub proportions(fn::set_instance_body_proportions_default);
    support::RoutineStub height(fn::check_setting_below_170);
    // Stands in for the height check, answering 2 when setting_value is below 170 at the moment of
    // the call.
    height.does([this](uint8_t*, recomp_context*) {
        put_u32(ram::short_model_word.addr, static_cast<int16_t>(u16(ram::setting_value.addr)) < 170 ? 2 : 0);
    });
    put_u8(team1, 107);
    put_u32(flags1, 0x200);
    put_u16(ram::settings_half_02.addr, 150);
    struct Case {
        uint8_t mode;
        uint32_t team, value, flags;
    };
    // setting_value starts at 200, so the 2 within mode 0's flags of 3 shows that the routine put
    // a lower height there before the check; settings_half_02 holds 150 for this. Mode 1 leaves
    // the flag out.
    for (const Case& c : {Case{0, 107, 0, 3}, Case{1, 107, 10, 1}}) {
        put_u8(ram::match_mode.addr, c.mode);
        put_u16(ram::setting_value.addr, 200);
        run(fn::setup_team_model, int8_t{1}, int8_t{3});
        const support::RecordedCall& call = setup_instance_.calls().back();
        // Instances are 256 bytes apart, so slot 3 starts 768 bytes in.
        EXPECT_EQ(call.arg(0), instance + 3 * 256);
        EXPECT_EQ(call.arg(1), c.team) << int(c.mode);
        EXPECT_EQ(call.arg(2), c.value) << int(c.mode);
        EXPECT_EQ(call.arg(3), c.flags) << int(c.mode);
        EXPECT_EQ(proportions.calls().back().arg(1), 2u);
        EXPECT_EQ(f32(instance + 3 * 256 + 0x50), -1.0f);
        EXPECT_EQ(f32(instance + 3 * 256 + 0x54), -1.0f);
        EXPECT_EQ(f32(instance + 3 * 256 + 0x58), -183.0f);
    }
    put_u8(team0, 106);
    put_u8(ram::match_mode.addr, 0);
    run(fn::setup_team_model, int8_t{0}, int8_t{0});
    EXPECT_EQ(setup_instance_.calls().back().arg(1), 106u);

    support::RoutineStub appearance(fn::apply_instance_appearance);
    // Mode 0 and team 107 on side 1 still stand from above. The update passes the value 10, where
    // the set-up in the same mode passed 0.
    run(fn::update_side_model, instance, int8_t{1});
    EXPECT_EQ(appearance.calls().back().arg(1), 107u);
    EXPECT_EQ(appearance.calls().back().arg(2), 10u);
    EXPECT_EQ(appearance.calls().back().arg(3), 0xC0000001u);
    run(fn::update_screen_model, instance, int8_t{-1}, 0xFFu);
    EXPECT_EQ(appearance.calls().back().arg(1), 0xFFFFFFFFu);
    EXPECT_EQ(appearance.calls().back().arg(3), 0xC0000003u);

    run(fn::set_z_58_to_2000, instance);
    EXPECT_EQ(f32(instance + 0x58), 2000.0f);
    put_u8(team1, 44);
    // The last argument is a byte offset, not a slot number as in setup_team_model: 512 is slot 2.
    run(fn::setup_side_team_model, int8_t{1}, instance, 512u);
    EXPECT_EQ(setup_instance_.calls().back().arg(0), instance + 512);
    EXPECT_EQ(setup_instance_.calls().back().arg(1), 44u);
    EXPECT_EQ(setup_instance_.calls().back().arg(2), 9u);
    // Both tables hold words, so offset 8 is entry 2; slot 3 is refused below.
    put_u32(ram::model_slot_ids + 8, 55);
    put_u32(ram::model_slot_values + 8, 66);
    run(fn::setup_model_slot_from_table, int8_t{2});
    EXPECT_EQ(setup_instance_.calls().back().arg(1), 55u);
    EXPECT_EQ(setup_instance_.calls().back().arg(2), 66u);
    EXPECT_FATAL(run(fn::setup_model_slot_from_table, int8_t{3}), 1, "setup_model_slot_from_table");
}

TEST_F(TeamModels, ScreenModelsAndPlayerFigures) {
    support::RoutineStub reg(fn::get_script_register);
    reg.returns(2);
    constexpr uint32_t record = 0x80300000, object = 0x80300100;
    put_u32(record + 4, object);
    EXPECT_EQ(run(fn::setup_screen_model_from_register, 0x1234u, record), 0u);
    EXPECT_EQ(setup_instance_.calls().back().arg(0), instance + 512);
    EXPECT_EQ(setup_instance_.calls().back().arg(1), 2u);
    EXPECT_EQ(setup_instance_.calls().back().arg(2), 9u);
    EXPECT_EQ(setup_instance_.calls().back().arg(3), 1u);
    EXPECT_EQ(f32(instance + 512 + 0x58), -183.0f);
    EXPECT_EQ(u32(object + 0x60), 0x1234u);

    support::RoutineStub item(fn::get_database_player_attribute);
    // r6 carries the third argument, the attribute asked for. Answering it plus one makes the five
    // results distinct, 1 to 41, so a swapped order would show.
    item.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(c->r6) + 1; });
    support::RoutineStub figure(fn::setup_figure_object_images);
    support::RoutineStub scale(fn::set_object_scale_by_index);
    for (uint32_t i = 0; i < 5; i++) {
        put_u32(ram::appearance_items + 4 * i, 10 * i);
    }
    // A squad row is 44 bytes, 22 players of two bytes, so row 3, player 4 is at 132 + 8 = 140.
    // Player 22 would fall into the next row and must be fatal.
    put_u8(ram::squad_table.addr + 44 * 3 + 2 * 4, 77);
    put_u8(ram::squad_table.addr + 44 * 3 + 2 * 4 + 1, 12);
    run(fn::setup_player_model_from_squad, object, int8_t{3}, int8_t{4});
    ASSERT_EQ(item.call_count(), 5u);
    EXPECT_EQ(item.calls()[0].arg(0), 77u);
    EXPECT_EQ(item.calls()[0].arg(1), 12u);
    EXPECT_EQ(item.calls()[4].arg(2), 40u);
    const auto [o, b0, b1, b2, b3, b4] = figure.calls()[0].args<uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    EXPECT_EQ(o, object);
    EXPECT_EQ((std::vector<int>{b0, b1, b2, b3, b4}), (std::vector<int>{1, 11, 21, 31, 41}));
    EXPECT_EQ(scale.calls()[0].arg(1), 1u);
    EXPECT_FATAL(run(fn::setup_player_model_from_squad, object, int8_t{3}, int8_t{22}), 1, "setup_player_model_from_squad");
}

} // namespace
