/*
 * Plants values in game memory, runs one match setup routine at a time and checks the bytes it
 * leaves and the calls it makes. Memory is often filled with 0xFF or another marker first, so a
 * field that was set to zero differs from one left alone. Neighbouring routines are replaced by
 * stubs, which keep their effects out of the result and record their arguments. The tests share a
 * layout of two team records and two arrays of figures that point at each other, and a test that
 * skips the routine linking them has to plant those pointers itself.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/shootout.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t team[2] = {ram::team_records.addr, 0x801A92B4};
// The 4368 bytes between the two arrays are 14 figures of 312 bytes, so side 1's figures start
// right where side 0's end.
constexpr uint32_t figures[2] = {ram::match_figures.addr, ram::match_figures.addr + 4368};
// Offset of a word of flags in the team record. The tests below check single bits of it, and
// routines that change one bit must leave the others as they were.
constexpr uint32_t match_word = 0xEA8;

// There is no range check: k = 14 on side 0 gives the address of side 1's first figure.
uint32_t figure(uint32_t side, uint32_t k) { return figures[side] + 312 * k; }

// Fixes both random sources so that fields filled from them have exact expected values. A stub
// reads its first argument from r4 and returns its result in r2, as the MIPS calling convention
// has it.
class MatchSetup : public us_test::GameTest {
protected:
    // A halfword stored from this result reads back as 0x5678, which is how the tests recognise a
    // field taken from the random routine.
    RoutineStub random{fn::get_random, [](uint8_t*, recomp_context* c) { c->r2 = 0x12345678; }};
    // Returns the highest value allowed for the limit it is given, for example 899 for a limit of
    // 900.
    RoutineStub random_below{fn::get_random_below, [](uint8_t*, recomp_context* c) { c->r2 = c->r4 - 1; }};
};

// Runs the routine once for each side over a record full of 0xFF, so that the table shows both the
// fields it writes and the bits it clears.
TEST_F(MatchSetup, TeamFieldsForTheMatch) {
    RoutineStub block(fn::reset_team_block_ec8);
    // The layout picks the place in the side's control list: with 2 here, the pointer expected at
    // +0x20 lies 20 bytes into the list.
    put_u8(ram::control_layout.addr, 2);
    for (uint32_t side = 0; side < 2; side++) {
        fill_rdram(team[side], 0xFF, 4584);
        run(fn::init_team_for_match, team[side], side);
        const uint32_t t = team[side];
        struct Field {
            uint32_t offset, width, value;
        };
        // Fields at +0x18 and +0x24 are the side's own figures and the opposing team record; +0x1C
        // is the opponent's figures. The flag word starts as all ones, and 0xFFFFA7FF means that
        // exactly the bits 0x5800 were cleared. The 1799 at +0xF6C is the stub's 899 plus 900.
        const Field fields[] = {
            {0x03, 1, 0},
            {0x06, 1, 255},
            {0x08, 1, side},
            {0x18, 4, figures[side]},
            {0x1C, 4, figures[1 - side]},
            {0x20, 4, (side ? us::match::ram::control_lists_side1 : us::match::ram::control_lists_side0) + 20},
            {0x24, 4, team[1 - side]},
            {0xE52, 1, 0},
            {0xE88, 2, 0},
            {0xEA4, 4, 0x08000000},
            {0xEA8, 4, 0xFFFFA7FF},
            {0xEE4, 2, 0x5678},
            {0xEE6, 2, 0},
            {0xF28, 4, 0},
            {0xF2C, 4, 0},
            {0xF6C, 2, 1799},
            {0x0C, 2, 0xFFFF}, // not this routine's
        };
        for (const Field& f : fields) {
            // Reads with the field's own width, because a wider read would take in neighbouring
            // bytes that still hold 0xFF.
            const uint32_t v = f.width == 1 ? u8(t + f.offset) : f.width == 2 ? u16(t + f.offset) : u32(t + f.offset);
            EXPECT_EQ(v, f.value) << "side " << side << " +0x" << std::hex << f.offset;
        }
        EXPECT_EQ(block.calls().back().arg(0), t);
        EXPECT_EQ(random_below.calls().back().arg(0), 900u);
    }
}

// The side whose number equals the planted byte gets bit 0 cleared and the other gets it set. A
// byte that names neither side, such as 7, leaves the bit set on both.
TEST_F(MatchSetup, FlagWordsGiveTheTeamsOppositeDirections) {
    // With the real routine in place more bits of the same word would be cleared, 0x4000 among
    // them, and the expected masks below would not hold.
    RoutineStub init(fn::init_team_for_match);
    for (const auto& [byte, bits] : {std::pair{0, std::pair{0u, 1u}}, std::pair{1, std::pair{1u, 0u}},
                                     std::pair{7, std::pair{1u, 1u}}}) {
        put_u8(ram::clear_direction_side.addr, static_cast<uint8_t>(byte));
        for (uint32_t side = 0; side < 2; side++) {
            put_u32(team[side] + match_word, 0xFFFFFFFF);
            put_u32(team[side] + 0x0C, 0xFFFFFFFF);
            put_u8(team[side] + 0x09, 0xFF);
        }
        // The stub's record grows over the three cases, so this case's two calls are found by
        // their offset from the count before the run.
        const size_t calls = init.call_count();
        run(fn::reset_team_flag_words);
        // From all ones the routine drops 0x1000, 0x0800 and bit 0, giving 0xFFFFE7FE; the
        // direction bit is then added back for the side that has it.
        EXPECT_EQ(u32(team[0] + match_word), 0xFFFFE7FE | bits.first) << byte;
        EXPECT_EQ(u32(team[1] + match_word), 0xFFFFE7FE | bits.second) << byte;
        for (uint32_t side = 0; side < 2; side++) {
            EXPECT_EQ(u32(team[side] + 0x0C), 0u);
            EXPECT_EQ(u8(team[side] + 0x09), 0u);
            EXPECT_EQ(init.calls()[calls + side].arg(0), team[side]);
            EXPECT_EQ(init.calls()[calls + side].arg(1), side);
        }
    }
}

TEST_F(MatchSetup, FiguresTakeIdsMarkingAndDefaults) {
    // Each entry encodes its own id, so the word copied into a figure shows which id was looked
    // up. The ids used run from 666 to 687, well inside this range.
    for (uint32_t id = 600; id < 700; id++) {
        put_u32(ram::animation_table.addr + 4 * id, 0xA0000000 + id);
    }
    for (uint32_t side = 0; side < 2; side++) {
        // The routine finds the figures through the team record, so this pointer has to be in
        // place before it runs.
        put_u32(team[side] + 0x18, figures[side]);
        fill_rdram(figures[side], 0xFF, 14 * 312);
    }
    // Side 0's player 2 marks side 1's figure 5; side 1's player 0 marks side 0's figure 13;
    // a marking byte of 0 marks nobody.
    put_u8(team[0] + 0xE13 + 2, 5);
    put_u8(team[1] + 0xE13 + 0, 13);
    run(fn::reset_team_figures);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t k = 0; k < 14; k++) {
            const uint32_t f = figure(side, k);
            // Figures 0 to 10 take an id of 666 + 11 * side + k, so side 1's figure 3 gets 680.
            // Figures 11 to 13 keep the 0xFF filling in their id and animation word, though the
            // other defaults reach them too.
            const bool player = k <= 10;
            EXPECT_EQ(u16(f + 0x116), player ? 666 + 11 * side + k : 0xFFFFu) << side << " " << k;
            EXPECT_EQ(u32(f + 0xB8), player ? 0xA0000000 + 666 + 11 * side + k : 0xFFFFFFFFu);
            EXPECT_EQ(u16(f + 0xEC), k);
            // Gathered into one comparison so that a failure prints all these defaults together.
            // The fields include the link back to the team record and a halfword from the fixed
            // random value.
            EXPECT_EQ(
                (std::vector<uint32_t>{u32(f + 0xA0), u32(f + 0xA4), u32(f + 0xA8), u32(f + 0xC0), u16(f + 0xFC),
                                       u32(f + 0x9C), u32(f + 0x04), u16(f + 0xE2), u8(f + 0x135), u8(f + 0x127)}),
                (std::vector<uint32_t>{ram::no_control_record, ram::no_control_record, team[side], 0xBAFDF43F, 0x5678,
                                       0, 0, 0, 0, 0xFF}));
            // The flag lands on the marked figure and not on the one that marks: side 0's byte 5
            // shows up on side 1's figure 5. A target may lie beyond the eleven players, as 13
            // does.
            const bool is_marked = (side == 1 && k == 5) || (side == 0 && k == 13);
            EXPECT_EQ(u16(f + 0xE6), is_marked ? 0x400u : 0u) << side << " " << k;
        }
    }
    // Figure numbers end at 13, so 14 is the first marking value that must stop the run as a fatal
    // error instead of writing past the array.
    put_u8(team[0] + 0xE13 + 4, 14);
    EXPECT_FATAL(run(fn::reset_team_figures), 1, "reset_team_figures");
}

// Covers two steps that share the 76-byte player record: loading fills its first 56 bytes, and the
// match reset writes into the 20 bytes after them.
TEST_F(MatchSetup, PlayersTakeTheirDataAndMatchAttributes) {
    std::vector<uint8_t> record(56);
    // The planted record holds 1 to 56 and the default 0x80 to 0xB7, so no byte of one can be
    // mistaken for the other.
    for (uint32_t i = 0; i < 56; i++) {
        record[i] = static_cast<uint8_t>(i + 1);
        put_u8(0x80500000 + i, record[i]);
        put_u8(us::ram::default_player_data + i, static_cast<uint8_t>(0x80 + i));
    }
    // Squad pair 3 cannot be resolved.
    RoutineStub data(fn::get_player_data, [](uint8_t*, recomp_context* c) {
        // A zero result means no data was found and makes the loader fall back to the default
        // record. The cast gives the address the sign extension that 32-bit values have in MIPS
        // registers.
        c->r2 = c->r5 == 3 ? 0 : static_cast<int32_t>(0x80500000);
    });
    // Each squad pair is two bytes, passed on as the two arguments of the data lookup. The pairs
    // begin at 0x6B0, exactly where the 22 player records of 76 bytes from 0x28 end.
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(team[1] + 0x6B0 + 2 * i, 40);
        put_u8(team[1] + 0x6B1 + 2 * i, static_cast<uint8_t>(i));
    }
    // Marks every player record, so the bytes behind the copied 56 show whether the loader wrote
    // too far.
    fill_rdram(team[1] + 0x28, 0xEE, 22 * 76);
    run(fn::load_team_player_data, team[1]);
    EXPECT_EQ(bytes(team[1] + 0x28 + 76 * 2, 56), record);
    std::vector<uint8_t> fallback(56);
    for (uint32_t i = 0; i < 56; i++) {
        fallback[i] = static_cast<uint8_t>(0x80 + i);
    }
    EXPECT_EQ(bytes(team[1] + 0x28 + 76 * 3, 56), fallback);
    EXPECT_EQ(bytes(team[1] + 0x28 + 76 * 3 + 56, 20), std::vector<uint8_t>(20, 0xEE)) << "match state kept";
    EXPECT_EQ((std::vector<uint32_t>{data.calls()[5].arg(0), data.calls()[5].arg(1)}), (std::vector<uint32_t>{40, 5}));
    run(fn::reset_player_match_attributes);
    for (uint32_t side = 0; side < 2; side++) {
        // Steps of 7 sample players 0, 7, 14 and 21, which takes in both the first and the last
        // record of each team.
        for (uint32_t i = 0; i < 22; i += 7) {
            const uint32_t p = team[side] + 0x28 + 76 * i;
            // Offset 0x38 is byte 56, the first one that loading leaves alone, so these values
            // survive only if the reset comes after anything else that writes there.
            EXPECT_EQ(bytes(p + 0x38, 6), (std::vector<uint8_t>{4, 12, 0, 0, 0, 0}));
            EXPECT_EQ(u32(p + 0x40), 64000000u);
        }
    }
}

// Tries every value the byte can hold, since 0 and 3 share one mode, 1 has its own, and 2 shares
// its mode with everything above 3.
TEST_F(MatchSetup, ModeByteFollowsTheDrillByte) {
    RoutineStub clear(fn::clear_byte_800c1380);
    for (uint32_t drill = 0; drill < 256; drill++) {
        put_u8(ram::practice_drill.addr, static_cast<uint8_t>(drill));
        put_u16(ram::engine_flag_half.addr, 0xFFFF);
        run(fn::set_mode_byte_from_setting);
        const uint8_t expected = drill == 0 ? 1 : drill == 1 ? 6 : drill == 2 ? 4 : drill == 3 ? 1 : 4;
        EXPECT_EQ(u8(ram::match_scene_mode.addr), expected) << drill;
        // Just bit 0x4 is cleared, whatever the drill is; the other flags stay set.
        EXPECT_EQ(u16(ram::engine_flag_half.addr), 0xFFFBu);
    }
    EXPECT_EQ(clear.call_count(), 256u);
}

// The first controls as the game builds them, with its walks stopped at the list's end.
std::vector<uint32_t> reference_controls(uint32_t t, uint32_t o, const std::vector<uint32_t>& t_order,
                                         const std::vector<uint32_t>& o_order, const std::vector<bool>& t_tagged,
                                         int32_t t_count, int32_t o_count, bool first_figure, uint32_t o_keeper) {
    // Team t's figures come first, then team o's. Figures are listed in the order control is
    // handed out, so the order of the result matters as much as its contents.
    std::vector<uint32_t> out;
    const uint32_t t_side = t == team[0] ? 0 : 1;
    const uint32_t o_side = 1 - t_side;
    int32_t n = t_count;
    // Figure 0 takes one of the places, but is given even when the count is 0; n is then -1 and
    // the walk below does not start.
    if (first_figure) {
        out.push_back(figure(t_side, 0));
        n--;
    }
    // An untagged player is passed over without using up a place. With a count of 2, an order of
    // 4, 7, 1 and 7 untagged, figures 4 and 1 are given.
    for (uint32_t e = 0; n > 0 && e < 11; e++) {
        if (t_tagged[t_order[e]]) {
            out.push_back(figure(t_side, t_order[e]));
            n--;
        }
    }
    (void)o;
    // The keeper is handed out whatever the count is, and counts as one of o_count. The walk after
    // it does not leave him out, so he can appear a second time when his number comes up in the
    // order.
    out.push_back(figure(o_side, o_keeper));
    for (int32_t e = 0; e < o_count - 1 && e < 11; e++) {
        out.push_back(figure(o_side, o_order[static_cast<uint32_t>(e)]));
    }
    return out;
}

// Compares the routine with the reference above over many random situations, covering both ways of
// finding the team that gets control first.
TEST_F(MatchSetup, FirstControlsGoToThePlayersNearestTheBall) {
    RoutineStub measure(fn::measure_team_players_to_ball);
    // Measuring and sorting do nothing here, so the player order planted below stands as the
    // finished result of the sort.
    RoutineStub sort(fn::sort_float_keyed_pairs);
    std::vector<uint32_t> given;
    RoutineStub give(fn::switch_control_to_next_player, [&](uint8_t*, recomp_context* c) {
        given.push_back(static_cast<uint32_t>(c->r4));
        EXPECT_EQ(static_cast<uint32_t>(c->r5), 2u);
    });
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 rng(49);
    for (uint32_t side = 0; side < 2; side++) {
        put_u32(team[side] + 0x18, figures[side]);
        put_u32(team[side] + 0x24, team[1 - side]);
        put_u8(team[side] + 0x08, static_cast<uint8_t>(side));
    }
    for (int round = 0; round < 300; round++) {
        const uint32_t config = rng() % 3;
        put_u8(ram::control_layout.addr, static_cast<uint8_t>(config));
        // Counts go up to 13, past the eleven players in an order, so the walks are also tested
        // where the list runs out first.
        const int32_t counts[2] = {static_cast<int32_t>(rng() % 14), static_cast<int32_t>(rng() % 14)};
        put_u8(ram::control_count_table + 2 * config, static_cast<uint8_t>(counts[0]));
        put_u8(ram::control_count_table + 2 * config + 1, static_cast<uint8_t>(counts[1]));
        const bool restart = rng() % 2 == 0;
        const uint32_t t_side = rng() % 2;
        // With flag 0x20 set, no ball team is planted and the routine must take the side opposite
        // the deciding one. Otherwise the ball team names the first team directly. Either way it
        // must end up stored as the ball team.
        put_u32(ram::match_state_flags_b.addr, restart ? 0x20 : 0);
        us::shootout_state::at(rdram, "test").deciding_side() = static_cast<uint8_t>(1 - t_side);
        put_u32(ram::ball_team.addr, restart ? 0 : team[t_side]);
        std::vector<uint32_t> orders[2];
        std::vector<bool> tagged(14);
        for (uint32_t side = 0; side < 2; side++) {
            std::vector<uint32_t> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
            std::shuffle(order.begin(), order.end(), rng);
            for (uint32_t e = 0; e < 11; e++) {
                // An order entry takes 8 bytes, and the player number is the halfword at 0x6F4 in
                // the first of them.
                put_u16(team[side] + 0x6F4 + 8 * e, static_cast<uint16_t>(order[e]));
            }
            orders[side] = order;
            put_u16(team[side] + 0x12, 0xFFFF);
        }
        for (uint32_t k = 0; k < 14; k++) {
            tagged[k] = rng() % 3 != 0;
            // Any nonzero halfword counts as tagged; k + 1 is used so that figure 0 can be tagged
            // as well.
            put_u16(figure(t_side, k) + 0xEC, tagged[k] ? static_cast<uint16_t>(k + 1) : 0);
        }
        const bool first_figure = rng() % 4 == 0;
        // A value of 2 here makes figure 0 the first to receive control, whether or not he is
        // tagged or near the ball.
        put_u8(team[t_side] + 0xE00, first_figure ? 2 : 1);
        const uint32_t keeper = rng() % 11;
        put_u8(team[1 - t_side] + 0xE46, static_cast<uint8_t>(keeper));
        given.clear();
        run(fn::assign_initial_controls);
        EXPECT_EQ(given, reference_controls(team[t_side], team[1 - t_side], orders[t_side], orders[1 - t_side], tagged,
                                            counts[t_side], counts[1 - t_side], first_figure, keeper))
            << "round " << round;
        EXPECT_EQ(u32(ram::ball_team.addr), team[t_side]);
        EXPECT_EQ(u16(team[0] + 0x12), 0u);
        EXPECT_EQ(u16(team[1] + 0x12), 0u);
        // The opposing team is sorted last, matching the order in which control is given.
        EXPECT_EQ(sort.calls().back().arg(2), team[1 - t_side] + 0x6F4);
    }
    // Each of the first five control records, 168 bytes apart, must have this bit set after the
    // rounds.
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_NE(u32(ram::control_records.addr + 168 * i) & 0x01000000, 0u);
    }
}

// Of the flag word only bit 0x200 is saved. Restoring has to work both ways, clearing the bit
// where it was saved clear and setting it where it was saved set.
TEST_F(MatchSetup, SaveAndRestoreKeepTheOtherBits) {
    for (uint32_t side = 0; side < 2; side++) {
        put_u32(team[side] + match_word, side ? 0x0000020F : 0x000000F0);
        put_u8(team[side] + 0xE48, static_cast<uint8_t>(3 + side));
        put_u8(team[side], static_cast<uint8_t>(40 + side));
        for (uint32_t i = 0; i < 44; i++) {
            put_u8(team[side] + 0x6B0 + i, static_cast<uint8_t>(i + 100 * side));
        }
    }
    run(fn::save_team_table_entries);
    // The backup holds both sides' flag words, then both 0xE48 bytes, then both first bytes, then
    // 44 squad bytes for each side. The last address is byte 5 of side 1, planted as 105.
    EXPECT_EQ((std::vector<uint32_t>{u32(ram::team_backup), u32(0x800B94D4), u8(0x800B94D8), u8(0x800B94D9),
                                     u8(0x800B94DA), u8(0x800B94DB), u8(0x800B94DC + 44 + 5)}),
              (std::vector<uint32_t>{0, 0x200, 3, 4, 40, 41, 105}));
    for (uint32_t side = 0; side < 2; side++) {
        // The words now hold the opposite of what was saved: side 0 must lose 0x200 from all ones,
        // and side 1 must gain it beside 0x1000.
        put_u32(team[side] + match_word, side ? 0x00001000 : 0xFFFFFFFF);
        put_u8(team[side] + 0xE48, 0);
        put_u8(team[side], 0);
        fill_rdram(team[side] + 0x6B0, 0, 44);
    }
    run(fn::copy_team_table_entries);
    EXPECT_EQ(u32(team[0] + match_word), 0xFFFFFDFFu);
    EXPECT_EQ(u32(team[1] + match_word), 0x00001200u);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(u8(team[side] + 0xE48), 3 + side);
        EXPECT_EQ(u8(team[side]), 40 + side);
        EXPECT_EQ(u8(team[side] + 0x6B0 + 43), 43 + 100 * side);
    }
}

// Builds 22 models for one team and checks how the place in the list, the player data and the kit
// choose the flags of each.
TEST_F(MatchSetup, SquadFigureModelsTakeFlagsByPlace) {
    RoutineStub setup(fn::setup_model_instance);
    put_u32(team[0] + 0x18, figures[0]);
    put_u32(ram::short_model_word.addr, 2);
    for (uint32_t i = 0; i < 22; i++) {
        // The list is reversed, place 0 holding member 21, so using the place where the squad
        // number is needed would show up at once.
        put_u8(team[0] + 0x6DC + i, static_cast<uint8_t>(21 - i));
        // Squad members 21-i for i >= 11 are keepers when i is even.
        put_u8(team[0] + 0x28 + 76 * (21 - i) + 0x33, i % 2 == 0 ? 1 : 0);
    }
    put_u8(team[0] + 0xE48, 7);
    for (const bool second_kit : {false, true}) {
        put_u32(team[0] + match_word, second_kit ? 0x200 : 0);
        // The routine has to start counting from 0 again: going on from 30, the 22 models would
        // pass the 35 records there are.
        put_u16(ram::model_instance_counter.addr, 30);
        fill_rdram(us::scene3d::ram::model_instances, 0, 22 * 256);
        const size_t before = setup.call_count();
        run(fn::build_squad_figure_models);
        EXPECT_EQ(u16(ram::model_instance_counter.addr), 22u);
        for (uint32_t i = 0; i < 22; i++) {
            // From place 14 on this runs into side 1's figure array, so all 22 places are treated
            // as one row of figures.
            const uint32_t f = figure(0, 0) + 312 * i;
            const uint32_t instance = us::scene3d::ram::model_instances + 256 * i;
            // Below place 11 the keeper byte is ignored and place 0 alone is the keeper. Place 2
            // has the byte set and still gets the outfield flag, while place 12 gets the keeper's.
            const bool keeper = i == 0 || (i >= 11 && i % 2 == 0);
            const uint32_t flags = (keeper ? 0x20000004u : 0x20000002u) | (second_kit ? 1u : 0u);
            const auto& call = setup.calls()[before + i];
            EXPECT_EQ((std::vector<uint32_t>{call.arg(0), call.arg(1), call.arg(2), call.arg(3)}),
                      (std::vector<uint32_t>{instance, 0, 21 - i, flags}))
                << i;
            // Place 7 matches the byte planted at 0xE48, and its instance alone carries bit
            // 0x1000.
            EXPECT_EQ((std::vector<uint32_t>{u16(f + 0xE0), u32(f + 0xB0), u32(f + 0x9C), u32(instance + 0x80),
                                             u32(instance + 0x74) & 0x1000}),
                      (std::vector<uint32_t>{1, team[0] + 0x28 + 76 * (21 - i), instance, 167, i == 7 ? 0x1000u : 0u}))
                << i;
        }
    }
    // Record 34 is the last of the 35. It can still be taken, and the next request must then stop
    // the run.
    put_u16(ram::model_instance_counter.addr, 34);
    EXPECT_EQ(run(fn::alloc_model_instance), us::scene3d::ram::model_instances + 256 * 34);
    EXPECT_FATAL(run(fn::alloc_model_instance), 1, "alloc_model_instance (0x8002D234): all 35 model instance records are taken");
}

// Checks small routines mainly at the values where their result changes.
TEST_F(MatchSetup, SmallSteps) {
    fill_rdram(0x80500000, 0xAA, 8);
    run(fn::zero_fill_bytes, 0x80500000, 0);
    // The count is signed: a negative one must write nothing instead of being taken as a huge
    // length.
    run(fn::zero_fill_bytes, 0x80500000, -4);
    EXPECT_EQ(bytes(0x80500000, 8), std::vector<uint8_t>(8, 0xAA));
    run(fn::zero_fill_bytes, 0x80500000, 3);
    EXPECT_EQ(bytes(0x80500000, 4), (std::vector<uint8_t>{0, 0, 0, 0xAA}));
    // A positive z gives 8 and any other 4; a positive x gives 1 and any other 2. Zero therefore
    // counts as negative, which makes (0, 0) 4 + 2 = 6. The same value goes to three places.
    for (const auto& [x, z, value] : {std::tuple{0, 0, 6}, std::tuple{5, 5, 9}, std::tuple{-5, 1, 10}, std::tuple{1, -1, 5}}) {
        run(fn::set_ball_out_quadrant_flags, x, z);
        EXPECT_EQ((std::vector<uint32_t>{u16(ram::ball_out_quadrant), u16(0x800C434E), u16(ram::spot_side_flags.addr)}),
                  (std::vector<uint32_t>(3, static_cast<uint32_t>(value))));
    }
    // The halfword is compared as signed, so -5, stored as 0xFFFB, is still below 170.
    for (const auto& [half, word] : {std::pair{169, 2u}, std::pair{170, 0u}, std::pair{-5, 2u}}) {
        put_u16(ram::setting_value.addr, static_cast<uint16_t>(half));
        run(fn::check_setting_below_170);
        EXPECT_EQ(u32(ram::short_model_word.addr), word) << half;
    }
    put_u8(team[1] + 0x08, 1);
    // Both planted slots fit three times the side plus the argument: 3 + 2 = 5 in the first table
    // and 3 + 1 = 4 in the second.
    put_u32(ram::kind_table_a + 4 * 5, 0x55);
    put_u32(ram::kind_table_b + 4 * 4, 0x44);
    EXPECT_EQ(run(fn::get_kind_table_word_a, team[1], 2), 0x55u);
    EXPECT_EQ(run(fn::get_kind_table_word_b, team[1], 1), 0x44u);
    put_u32(team[0] + match_word, 0xFFFF);
    put_u32(team[1] + match_word, 0x0410);
    run(fn::clear_team_flag_400);
    EXPECT_EQ((std::vector<uint32_t>{u32(team[0] + match_word), u32(team[1] + match_word)}),
              (std::vector<uint32_t>{0xFBFF, 0x0010}));
}

// Follows routines that run before, during and after a match, in one shared memory. Later parts
// rely on values left by earlier ones, so their order matters.
TEST_F(MatchSetup, StepsAroundTheMatch) {
    support::CallLog log;
    log.add(fn::dma_rom_to_ram, "dma");
    log.add(fn::bzero, "bss");
    // Clears the word whose bit 0x4000 records that the overlay is in memory; the second call sees
    // the bit and copies nothing.
    put_u32(us::game_state_addr + 0x24, 0);
    run(fn::load_overlay_55);
    run(fn::load_overlay_55);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"dma", "bss"})) << "loaded once";
    EXPECT_EQ(u32(us::game_state_addr + 0x24), 0x4000u);
    EXPECT_EQ((std::vector<uint32_t>{log.stub(0).calls()[0].arg(0), log.stub(0).calls()[0].arg(1),
                                     log.stub(0).calls()[0].arg(2), log.stub(1).calls()[0].arg(0),
                                     log.stub(1).calls()[0].arg(1)}),
              (std::vector<uint32_t>{0x4FEC70, ram::overlay_55, 0x4FC0, ram::overlay_55_bss, 816}));

    // The tear-down releases the figures with models, then every overlay's objects in order.
    support::CallLog teardown;
    teardown.add(fn::release_model_instance, "instance");
    const std::pair<us::routine_id, const char*> releases[] = {
        {fn::free_ball_sprite_objects, "control"}, {fn::free_pending_scene_object, "pending"},
        {fn::free_pooled_effects, "held_49"},       {fn::free_three_held_scene_objects, "three"},
        {fn::free_player_markers, "control_records"}, {fn::release_official_models, "officials"},
        {fn::release_extra_figure_models, "extras"},        {fn::free_overlay49_scene_object, "object_49"},
    };
    for (const auto& [f, name] : releases) {
        teardown.add(f, name);
    }
    // Two figures get a model and two releases are expected, so figures without one are passed
    // over. Choosing one near the start and the very last shows that the walk covers both sides.
    put_u32(figure(0, 3) + 0x9C, ram::model_instances);
    put_u32(figure(1, 13) + 0x9C, 0x801A315C);
    run(fn::release_match_figure_models);
    EXPECT_EQ(teardown.log(), (std::vector<std::string>{"instance", "instance", "control", "pending", "held_49", "three",
                                                        "control_records", "officials", "extras", "object_49"}));
    EXPECT_EQ(teardown.stub(0).calls()[0].arg(0), ram::model_instances) << "each figure's model instance is released";
    EXPECT_EQ(teardown.stub(0).calls()[1].arg(0), 0x801A315Cu);

    // The kick-off state.
    support::CallLog kick_off;
    kick_off.add(fn::check_setting_below_170, "short");
    kick_off.add(fn::resolve_random_team_choices, "choices");
    kick_off.add(fn::clear_byte_800c1380, "clear");
    fill_rdram(ram::ball_addr, 0xFF, 272);
    put_u16(ram::engine_flag_half.addr, 0xFFFF);
    put_u32(ram::instance_control.addr, 0xFF);
    // The sides start with opposite values, so the result shows bit 0x10 being set on side 0 and
    // cleared on side 1 without touching the rest.
    put_u32(team[0] + match_word, 0);
    put_u32(team[1] + match_word, 0xFF);
    run(fn::prepare_match_kick_off_state);
    EXPECT_EQ(kick_off.log(), (std::vector<std::string>{"short", "choices", "clear"}));
    EXPECT_EQ(bytes(ram::ball_addr, 272), std::vector<uint8_t>(272, 0));
    EXPECT_EQ((std::vector<uint32_t>{u16(ram::engine_flag_half.addr), u32(ram::instance_control.addr),
                                     u32(team[0] + match_word), u32(team[1] + match_word), u8(ram::match_scene_mode.addr)}),
              (std::vector<uint32_t>{0xFFFE, 0xFD, 0x10, 0xEF, 1}));

    // The drill record, in a drill of kind 2.
    support::RoutineStub clear(fn::clear_byte_800c1380);
    fill_rdram(ram::drill_block, 0xFF, 40);
    put_u8(ram::camera_view_setting.addr, 9);
    put_u8(ram::practice_drill.addr, 2);
    run(fn::init_drill_record);
    // The old camera view 9 is kept aside before the setting becomes 1. Byte 36 of the drill block
    // still holds the filling, so the clearing stops before it. The flags were left at 0xFFFE by
    // the kick-off step, and losing 0x8 gives 0xFFF6.
    EXPECT_EQ(
        (std::vector<uint32_t>{u16(0x801A6CC2), u8(ram::practice_camera_view.addr), u8(ram::camera_view_setting.addr),
                               u8(ram::drill_block), u8(ram::drill_block + 36), u16(ram::engine_flag_half.addr)}),
        (std::vector<uint32_t>{10, 9, 1, 0, 0xFF, 0xFFF6}));

    // Default buttons of the first four control records.
    run(fn::init_control_button_defaults);
    // Each of these four records points at its own 10-byte pad record and gets six different
    // button bits. The fifth keeps a zero pad pointer, which shows where the loop ends.
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t c = ram::control_records.addr + 168 * i;
        EXPECT_EQ(u32(c + 0x24), ram::pad_records + 10 * i);
        EXPECT_EQ((std::vector<uint32_t>{u16(c + 0x72), u16(c + 0x74), u16(c + 0x76), u16(c + 0x78), u16(c + 0x7A),
                                         u16(c + 0x7C)}),
                  (std::vector<uint32_t>{0x0001, 0x0008, 0x0004, 0x8000, 0x4000, 0x0002}));
    }
    EXPECT_EQ(u32(ram::control_records.addr + 168 * 4 + 0x24), 0u);
}

} // namespace
