// The knockout round screen: the bracket tables against a model over synthetic entrants and
// results, the heading numbers of every shown and current round, the view keys of the last
// round, and the screen as a boot reaches it (group Q loaded from the ROM): the half it starts
// at, the half and view switches with their sounds, and the match it sets up on leaving.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;

// Layouts the tests write by hand: team records lie 434 bytes apart with the team id in byte 0, a
// bracket slot is one byte with an entrant's index, and the slot scores hold two bytes per slot.
// 0xFF fills an id, a slot or a score that is empty.
constexpr uint32_t entries = ram::competition_team_records.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t entrants = ram::bracket_slots.addr;
constexpr uint32_t slot_results = ram::slot_scores.addr;

// Two game routines are replaced here: the one that tells the mode category, and the question
// whether a team is out of a round, which is answered from next_round. The questions are also kept
// in order, so a test can check whom the bracket builder asked about as well as the tables it
// wrote.
class KnockoutBracket : public us_test::ScreensTest {
protected:
    KnockoutBracket() {
        // Entrant e goes through to round r when it is in next_round[r].
        out_.does([this](uint8_t*, recomp_context* c) {
            // The arguments are cut to 16 bits, so an empty slot's 0xFF arrives as entrant 255 and
            // can be compared with the model's list.
            const uint32_t e = static_cast<uint16_t>(c->r4), round = static_cast<uint16_t>(c->r5);
            asked.push_back({e, round});
            // The answer is inverted: 0 means the entrant is still in, 1 that it is out. The test
            // on round comes first and keeps the index inside the five sets.
            c->r2 = round < 5 && next_round[round].count(e) != 0 ? 0 : 1;
        });
    }
    std::array<std::set<uint32_t>, 5> next_round;
    std::vector<std::array<uint32_t, 2>> asked;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub out_{fn::is_team_out_of_round};
};

// Each pass fills the RAM with a random bracket, runs the builder once and compares its four
// tables with a model worked out from the same bytes. The seed is fixed and mt19937 gives the same
// sequence everywhere, so a failing bracket number can be reproduced.
TEST_F(KnockoutBracket, TablesFollowTheRulesOverRandomBrackets) {
    std::mt19937 gen(103);
    for (int bracket = 0; bracket < 120; bracket++) {
        // Categories 4, 6 and 7 take turns. They differ in how many slots are copied and where the
        // rounds begin, which the model works out below.
        const int16_t category = bracket % 3 == 0 ? 4 : bracket % 3 == 1 ? 6 : 7;
        category_.returns(static_cast<uint32_t>(category));
        std::array<uint8_t, 100> team{};
        for (uint32_t e = 0; e < 100; e++) {
            // One entrant in twenty or so has no team. Its slot is filled but its id is 0xFF, and
            // the pairing must then count as empty just like one with an empty slot.
            team[e] = gen() % 20 == 0 ? 0xFF : static_cast<uint8_t>(gen() % 106);
            put_u8(entries + 434 * e, team[e]);
        }
        std::array<uint8_t, 64> slot{};
        std::array<uint8_t, 128> result{};
        for (uint32_t s = 0; s < 64; s++) {
            slot[s] = gen() % 6 == 0 ? 0xFF : static_cast<uint8_t>(gen() % 100);
            put_u8(entrants + s, slot[s]);
        }
        for (uint32_t i = 0; i < 64; i++) {
            // Scores stay within 0 to 3 so that level pairings, the ones that need the second
            // score, come up often: about one in five.
            result[i] = gen() % 8 == 0 ? 0xFF : static_cast<uint8_t>(gen() % 4);
            put_u8(slot_results + i, result[i]);
        }
        // Eight draws per round from the slots. Duplicates make a set smaller, and 0xFF may be
        // drawn, so an empty slot can be answered as going through too.
        for (auto& r : next_round) {
            r.clear();
            for (int k = 0; k < 8; k++) {
                r.insert(slot[gen() % 64]);
            }
        }
        // Spans four tables of 62 bytes. Positions past the copied slots must keep 0xEE, the value
        // the model's vectors start with, so a builder that writes too far is caught.
        fill_rdram(s40::ram::knockout_team_ids.addr, 0xEE, 4 * 62);
        const bool mode13 = bracket % 7 == 0;
        put_u8(ram::match_mode.addr, mode13 ? 13 : 7);
        // Odd brackets use team 200, which no entrant has because ids end at 105 or are 0xFF.
        // Outside mode 13 they must therefore start at the second half.
        const uint8_t side0 = bracket % 2 == 0 ? team[gen() % 100] : static_cast<uint8_t>(200);
        put_u8(us::ram::team_records.address_of(0), side0);
        put_u8(us::ram::participant_records.addr, static_cast<uint8_t>(bracket));
        asked.clear();
        run(s40::fn::build_knockout_bracket);

        // 30 slots are rounds of 16, 8, 4 and 2 slots; 14 are rounds of 8, 4 and 2.
        const uint32_t n = category == 6 ? 14 : 30;
        std::vector<uint8_t> ids(62, 0xEE), firsts(62, 0xEE), seconds(62, 0xEE), through(62, 0xEE);
        std::vector<std::array<uint32_t, 2>> want_asked;
        for (uint32_t e = 0; e < n; e += 2) {
            const uint8_t a = slot[e], b = slot[e + 1];
            ids[e] = a == 0xFF ? 0xFF : team[a];
            ids[e + 1] = b == 0xFF ? 0xFF : team[b];
            const bool empty = ids[e] == 0xFF || ids[e + 1] == 0xFF;
            // Slot e has its first score at byte 2e and its second at 2e + 1, so slot 5 uses bytes
            // 10 and 11. An empty pairing gets 0xFF and 0xFE: being unequal, they keep it from
            // passing as level and drawing a second score.
            firsts[e] = empty ? 0xFF : result[2 * e];
            firsts[e + 1] = empty ? 0xFE : result[2 * (e + 1)];
            // Compares the raw bytes, so two scores of 0xFF in a filled pairing are level as well
            // and the second scores are copied.
            const bool level = firsts[e] == firsts[e + 1];
            seconds[e] = level ? result[2 * e + 1] : 0xFF;
            seconds[e + 1] = level ? result[2 * (e + 1) + 1] : 0xFF;
            // The round a slot belongs to, from where it stands. In category 4 slot 20 is in round
            // 1, in category 6 slot 10 is. Category 7 copies 30 slots but uses the shorter limits,
            // so its slots from 14 on count as round 3.
            const uint32_t round = category == 4 ? (e < 16 ? 0 : e < 24 ? 1 : e < 28 ? 2 : 3)
                                                 : (e < 8 ? 0 : e < 12 ? 1 : e < 14 ? 2 : 3);
            // The question is put for the first of the two alone, about the round after this one,
            // and the second gets the opposite mark. One of a pairing is thus marked as through
            // even when both slots are empty.
            const bool a_through = next_round[round + 1].count(a) != 0;
            through[e] = a_through ? 1 : 0;
            through[e + 1] = a_through ? 0 : 1;
            want_asked.push_back({a, round + 1});
        }
        SCOPED_TRACE("bracket " + std::to_string(bracket) + ", category " + std::to_string(category));
        // The tables are asserted, so the first wrong bracket ends the test instead of filling the
        // log with the ones after it.
        ASSERT_EQ(bytes(s40::ram::knockout_team_ids.addr, 62), ids);
        ASSERT_EQ(bytes(s40::ram::knockout_results.addr, 62), firsts);
        ASSERT_EQ(bytes(s40::ram::knockout_results_tiebreak.addr, 62), seconds);
        ASSERT_EQ(bytes(s40::ram::knockout_advanced.addr, 62), through);
        EXPECT_EQ(asked, want_asked);
        EXPECT_EQ(u8(s40::ram::knockout_player_entrant.addr), static_cast<uint8_t>(bracket));
        bool in_first_half = false;
        // The first eight slots make up the first half whatever the category. The comparison is by
        // team id, not by entrant.
        for (uint32_t s = 0; s < 8; s++) {
            in_first_half = in_first_half || ids[s] == side0;
        }
        EXPECT_EQ(u16(s40::ram::knockout_half.addr), mode13 || in_first_half ? 0 : 1);
    }
}

// The current round is read from RAM while the shown one is the argument, so both vary freely,
// including current rounds before the shown one.
TEST_F(KnockoutBracket, HeadingsNameTheShownRoundAndWhetherItIsPast) {
    // {shown, current} -> heading, four rounds and three rounds.
    for (uint8_t shown = 0; shown <= 4; shown++) {
        for (uint8_t current = 0; current <= 4; current++) {
            put_u8(s40::ram::knockout_round_current.addr, current);
            const bool now = shown == current;
            // The even number is for the current round and the next odd one for a round that isn't
            // current. Shown 2 with current 3 gives 7 with four rounds but 9 with three, since 8
            // and 9 belong to the last round in both. A round past the last gives 0.
            const uint32_t four[] = {now ? 0u : 1u, now ? 2u : 3u, now ? 6u : 7u, now ? 8u : 9u, 0u};
            const uint32_t three[] = {now ? 0u : 1u, now ? 2u : 3u, now ? 8u : 9u, 0u, 0u};
            EXPECT_EQ(run(s40::fn::round_heading_four_rounds, shown), four[shown]) << int(shown) << "/" << int(current);
            EXPECT_EQ(run(s40::fn::round_heading_three_rounds, shown), three[shown]) << int(shown) << "/" << int(current);
        }
    }
}

TEST_F(KnockoutBracket, ViewKeysServeOnlyTheLastRoundsHeadings) {
    for (int16_t category : {4, 6, 7}) {
        category_.returns(static_cast<uint32_t>(category));
        for (uint8_t heading = 0; heading <= 9; heading++) {
            // Category 7 has no second view, even under headings 8 and 9.
            const bool last = heading >= 8 && category != 7;
            for (uint8_t view : {1, 2}) {
                // A key works from one view only: L and R lead from 2 to 1, Z from 1 to 2. Pressed
                // in the other view it must leave the view alone.
                struct Key {
                    us::routine_id handler;
                    uint8_t from, to;
                };
                for (const Key& k : {Key{s40::fn::knockout_press_l, 2, 1}, Key{s40::fn::knockout_press_r, 2, 1},
                                     Key{s40::fn::knockout_press_z, 1, 2}}) {
                    put_u8(s40::ram::knockout_heading.addr, heading);
                    put_u8(s40::ram::knockout_view.addr, view);
                    // Starts at 7, a value no handler may leave: a switch stores the view it goes
                    // to, and a press without effect must write 0.
                    put_u16(s40::ram::knockout_view_switch.addr, 7);
                    run(k.handler, 0u, 0u);
                    const bool switched = last && view == k.from;
                    EXPECT_EQ(u8(s40::ram::knockout_view.addr), switched ? k.to : view)
                        << k.handler << " category " << category << " heading " << int(heading) << " view " << int(view);
                    EXPECT_EQ(u16(s40::ram::knockout_view_switch.addr), switched ? k.to : 0)
                        << k.handler << " category " << category << " heading " << int(heading) << " view " << int(view);
                }
            }
        }
    }
}

// The screen as a boot reaches it: entrant e has team id 30 + e, the user's team is entrant 5's
// and its pairing the third of the round (entrants 4 and 5).
class KnockoutScreen : public us_test::ScreenHarness {
protected:
    // Sets up a first round of 16 entrants in category 4 with nothing played. The changes a test
    // needs, such as the current round in header + 1, are made before it enters the screen,
    // because the entry works out the round, heading and half from them.
    KnockoutScreen() {
        put_handlers(s40::section, s40::ram::knockout_handlers.addr,
                     {s40::fn::knockout_press_a, s40::fn::knockout_press_b, s40::fn::knockout_press_up,
                      s40::fn::knockout_press_down, s40::fn::knockout_press_left, s40::fn::knockout_press_right,
                      s40::fn::knockout_press_l, s40::fn::knockout_press_z, s40::fn::knockout_press_r,
                      s40::fn::knockout_no_press});
        load_group(fn::load_scene_group_q, {38, 39, 40});
        // Noted calls land in events together with their frame, which lets a test check that they
        // come in the same frame as the exit and in which order.
        note_calls(road_.sprites, "sprites");
        note_calls(slots_, "request slots");
        for (uint32_t e = 0; e < 32; e++) {
            put_u8(entries + 434 * e, static_cast<uint8_t>(30 + e));
        }
        // Slots from 16 on belong to later rounds and stay empty.
        for (uint32_t s = 0; s < 64; s++) {
            put_u8(entrants + s, static_cast<uint8_t>(s < 16 ? s : 0xFF));
            put_u8(slot_results + s, 0xFF);
        }
        for (uint32_t p = 0; p < 8; p++) {
            put_u8(ram::screen_round_pairs + 2 * p, static_cast<uint8_t>(2 * p));
            put_u8(ram::screen_round_pairs + 2 * p + 1, static_cast<uint8_t>(2 * p + 1));
        }
        put_u8(header + 9, 2);
        put_u8(us::ram::participant_records.addr, 5);
        category_.returns(4);
        // Answers that whoever is asked about is out.
        out_.returns(1);
    }
    uint8_t half() { return static_cast<uint8_t>(u16(s40::ram::knockout_half.addr)); }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub files_{us::frontend::shared::fn::queue_file_list_3d6458_with_common};
    support::RoutineStub objects_{fn::reset_scene_objects};
    support::RoutineStub preload_{fn::preload_next_team_images};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub palette_cycle_{us::frontend::shared::fn::start_palette_cycle_by_side};
    support::RoutineStub fill_{fn::call_func_801F551C_on_130a6e};
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub out_{fn::is_team_out_of_round};
    support::RoutineStub bytes_b51_{us::frontend::shared::fn::set_team_bytes_b51};
    support::RoutineStub bytes_b5b_{us::frontend::shared::fn::set_team_bytes_b5b};
    support::RoutineStub lineups_{fn::prepare_team_lineups};
    support::RoutineStub slots_{fn::clear_text_slots};
};

TEST_F(KnockoutScreen, TheNextMatchEntryShowsTheCurrentRoundAndLeavesWithTheUsersPairing) {
    put_u8(header + 1, 1);
    // The side-0 team (entrant 10's) stands in the second half.
    put_u8(us::ram::team_records.address_of(0), 40);
    enter_until(s40::fn::enter_knockout_round_next_match, s40::fn::knockout_frame_step);
    // The shown round equals the current one, so the heading is the even 2 and not 3.
    EXPECT_EQ(u8(s40::ram::knockout_round_shown.addr), 1);
    EXPECT_EQ(u8(s40::ram::knockout_heading.addr), 2);
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 1);
    EXPECT_EQ(u8(s40::ram::knockout_first_round_slots.addr), 16);
    // The first slots of rounds 3, 2 and 1 in the table of 30, the same limits the bracket model
    // uses for category 4.
    EXPECT_EQ(bytes(s40::ram::knockout_round_mark_3.addr, 3), (std::vector<uint8_t>{28, 24, 16}));
    EXPECT_EQ(u32(s40::ram::knockout_fixture_table_ptr.addr), ram::screen_round_pairs);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s40::ram::knockout_scripts);
    EXPECT_EQ(fill_.calls().back().arg(0) & 0xFFFF, 1u);
    EXPECT_EQ(blocks_.calls().back().arg(0) & 0xFF, 16u);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    EXPECT_EQ(half(), 1);

    // Made after the entry, so the list starts with the key presses.
    support::SoundRequestLog sounds(fn::request_sound);
    // The screen is already at the second half, so down does nothing. The first up moves to half 0
    // and the second finds it there. Of these four presses one makes a sound.
    press(us_test::pad_down);
    press(us_test::pad_up);
    press(us_test::pad_up);
    press(us_test::pad_z); // heading 2: no second view
    EXPECT_EQ(half(), 0);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{257}));

    support::CallLog order;
    order.add_with_args(us::frontend::shared::fn::set_team_bytes_b51, "b51", 2);
    order.add(fn::prepare_team_lineups, "lineups");
    events.clear();
    press(us_test::pad_a);
    // Entrant 5 has team 35 and is second in the pairing (4, 5), yet it goes to side 0, and the
    // opponent, 34, to side 1.
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 35) << "the user's team, away in its pairing";
    EXPECT_EQ(u8(us::ram::team_records.address_of(1)), 34);
    // The team bytes must be set from the new teams before the two lineups are prepared.
    EXPECT_EQ(order.take(), (std::vector<std::string>{"b51(35,34)", "lineups", "lineups"}));
    EXPECT_EQ(events, (std::vector<std::string>{"request slots@" + std::to_string(frame), "exit 1@" + std::to_string(frame),
                                                "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{257, 256}));
}

TEST_F(KnockoutScreen, ResultsEntriesKeepTheTeamsAndOnlyTheBackEntryLeavesOnB) {
    put_u8(header + 1, 3);
    // Teams 77 and 78 belong to no entrant, whose ids run from 30 to 61, so a pairing written over
    // them would show.
    put_u8(us::ram::team_records.address_of(0), 77);
    put_u8(us::ram::team_records.address_of(1), 78);
    enter_until(s40::fn::enter_knockout_round_results, s40::fn::knockout_frame_step);
    // The results entry shows the round before the current one: 3 gives 2, under the odd heading
    // 7.
    EXPECT_EQ(u8(s40::ram::knockout_round_shown.addr), 2);
    EXPECT_EQ(u8(s40::ram::knockout_heading.addr), 7);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s40::ram::knockout_scripts + 64);
    events.clear();
    // B still requests the slots and clears the layer flags here, but no exit or successor may
    // follow.
    press(us_test::pad_b);
    EXPECT_EQ(events, (std::vector<std::string>{"request slots@" + std::to_string(frame)})) << "the screen stays";
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 77);
    EXPECT_EQ(u8(us::ram::team_records.address_of(1)), 78);

    // In category 6 the previous round of round 3 is the last one: Z and L switch the views.
    category_.returns(6);
    enter_until(s40::fn::enter_knockout_round_results_back, s40::fn::knockout_frame_step);
    EXPECT_EQ(u8(s40::ram::knockout_heading.addr), 9);
    // The last round opens in view 2, so L has to come before Z for both to switch.
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 2);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s40::ram::knockout_scripts + 96);
    support::SoundRequestLog sounds(fn::request_sound);
    press(us_test::pad_down);
    press(us_test::pad_l);
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 1);
    press(us_test::pad_z);
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 2);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{258, 258})) << "category 6 keeps its half";
    events.clear();
    press(us_test::pad_b);
    // Leaving backwards passes 0 to the exit and the successor, where leaving with A passes 1.
    EXPECT_EQ(events, (std::vector<std::string>{"request slots@" + std::to_string(frame), "exit 0@" + std::to_string(frame),
                                                "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 77);
}

}  // namespace
