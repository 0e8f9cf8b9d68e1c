// The round fixtures screen: the pairing order against a stable sort on its key over random
// lists, and the screen as a boot reaches it (group Q loaded from the ROM): its road to the frame
// step, the round pages within 0..last, the scroll clamp, and the match it sets up on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s38 = us_test::s38;

constexpr uint32_t entries = ram::competition_team_records.addr;
// Bytes from one team record to the next; the team id is the first byte of each.
constexpr uint32_t entry_size = 434;
constexpr uint32_t header = ram::competition_block;

class PairingOrder : public us_test::ScreensTest {
protected:
    // The category decides how many pairings are sorted after the first: 0 gives 7 and 3 gives 15.
    support::RoutineStub category_{fn::get_mode_category};
};

// Every pairing keeps its own two bytes, an empty away byte's home byte included.
TEST_F(PairingOrder, PairingsAfterTheFirstFollowAStableSortOnTheirKey) {
    // The fixed seed gives the same lists on each run, so the list number in a failure message is
    // enough to find the case again.
    std::mt19937 gen(109);
    const auto byte = [&]() { return static_cast<uint8_t>(gen()); };
    constexpr uint32_t list = 0x80330000;
    for (int round = 0; round < 200; round++) {
        const uint32_t n = round % 2 == 0 ? 7 : 15;
        category_.returns(n == 7 ? 0 : 3);
        // Team ids of entries -1 (the byte before the array, as the game reads it) to 99, few
        // enough that equal keys turn up.
        for (int e = -1; e < 100; e++) {
            // The offset is worked out signed, because e = -1 lands 434 bytes before the array.
            // About one id in six is 0xF0 or more, which would sort to the front if the id were
            // read as a signed byte.
            put_u8(static_cast<uint32_t>(static_cast<int32_t>(entries) + e * static_cast<int32_t>(entry_size)),
                   static_cast<uint8_t>(gen() % 6 == 0 ? 0xF0 + gen() % 16 : gen() % 8));
        }
        // 36 bytes: the first pairing, then room for more than the 15 pairings sorted at most.
        // With n = 15 the sort may touch bytes 2 to 31, and bytes 32 to 35 show a write past the
        // end.
        std::vector<uint8_t> before(2 + 2 * 16 + 2);
        for (uint8_t& b : before) {
            // Empty bytes and small values are made frequent so that equal keys occur; the free
            // bytes bring in values of 0x80 and above, which are negative when read signed.
            b = gen() % 5 == 0 ? 0xFF : gen() % 3 == 0 ? byte() : static_cast<uint8_t>(gen() % 12);
        }
        for (uint32_t i = 0; i < before.size(); i++) {
            // Home bytes name an entry or are empty.
            if (i % 2 == 0 && before[i] != 0xFF) {
                // Keeps home entries within 0 to 99, for which ids were written above. Away bytes
                // need no such limit, since they never index a record here.
                before[i] %= 100;
            }
            put_u8(list + i, before[i]);
        }
        put_u32(s38::ram::fixtures_list_address.addr, list);
        run(s38::fn::sort_round_pairings);

        struct Pair {
            int32_t key;
            uint8_t h, a;
        };
        std::vector<Pair> pairs;
        for (uint32_t i = 0; i < n; i++) {
            // Both bytes are sign-extended, so 0xFF becomes -1 and an empty home byte looks up the
            // id at entry -1.
            const int32_t h = static_cast<int8_t>(before[2 + 2 * i]);
            const int32_t a = static_cast<int8_t>(before[3 + 2 * i]);
            const uint32_t t = u8(static_cast<uint32_t>(static_cast<int32_t>(entries) + h * static_cast<int32_t>(entry_size)));
            // Team 5, home 3, away 4 gives 0x050304. A negative byte fills the bits above it when
            // it is or-ed in: away 0xFF makes the whole key -1 whatever the team and home are, so
            // such pairings sort ahead of the non-negative keys.
            const int32_t key = static_cast<int32_t>((t << 16) | (static_cast<uint32_t>(h) << 8) | static_cast<uint32_t>(a));
            // The two bytes travel beside the key because they can't be recovered from it:
            // pairings with an empty away byte share the key -1 but may differ in their home byte.
            pairs.push_back({key, before[2 + 2 * i], before[3 + 2 * i]});
        }
        // Compares the key alone, so pairings with equal keys have to keep their order in the
        // list.
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        // Starting from a copy leaves the first pairing and the bytes past the last one as they
        // were, which makes the comparison below cover them too.
        std::vector<uint8_t> want = before;
        for (uint32_t i = 0; i < n; i++) {
            want[2 + 2 * i] = pairs[i].h;
            want[3 + 2 * i] = pairs[i].a;
        }
        ASSERT_EQ(bytes(list, static_cast<uint32_t>(want.size())), want) << "list " << round << ", " << n << " pairings";
    }
}

// Gives both lists the same content, so a sort of the wrong list shows up twice: the results would
// stay unsorted and the fixtures would change.
TEST_F(PairingOrder, TheResultsTwinSortsTheListItsOwnWordNames) {
    category_.returns(0);
    constexpr uint32_t fixtures = 0x80330000, results = 0x80330100;
    for (uint32_t i = 0; i < 16; i++) {
        // Counting down from 15 makes the pairings (15, 14), (13, 12) and so on to (1, 0). With
        // each id equal to its index, the seven after the first must come out reversed.
        put_u8(fixtures + i, static_cast<uint8_t>(15 - i));
        put_u8(results + i, static_cast<uint8_t>(15 - i));
        put_u8(entries + entry_size * i, static_cast<uint8_t>(i));
    }
    put_u32(s38::ram::fixtures_list_address.addr, fixtures);
    put_u32(s38::ram::results_list_address.addr, results);
    run(s38::fn::sort_round_pairings_b);
    EXPECT_EQ(bytes(results, 16),
              (std::vector<uint8_t>{15, 14, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12}));
    EXPECT_EQ(u8(fixtures + 2), 13) << "the fixtures list stays as it was";
}

// The screen as a boot reaches it. Entry e has team id 40 + e; the pairings of round r are
// (r + 2p, r + 2p + 1) for p = 0..15, modulo 32.
class FixturesScreen : public us_test::ScreenHarness {
protected:
    FixturesScreen() {
        put_handlers(s38::section, s38::ram::fixtures_handlers.addr,
                     {s38::fn::fixtures_go_forward, s38::fn::fixtures_go_back, s38::fn::fixtures_scroll_up,
                      s38::fn::fixtures_scroll_down, s38::fn::fixtures_previous_round, s38::fn::fixtures_next_round,
                      s38::fn::fixtures_previous_round_b, s38::fn::fixtures_no_action_1, s38::fn::fixtures_no_action_2,
                      s38::fn::fixtures_no_action_3});
        load_group(fn::load_scene_group_q, {38, 39, 40});
        note_calls(road_.sprites, "sprites");
        note_calls(lineups_, "lineups");
        for (uint32_t e = 0; e < 32; e++) {
            put_u8(entries + entry_size * e, static_cast<uint8_t>(40 + e));
        }
        // Fills the list from the round asked for and notes that round, so a test can tell from
        // the list which round was loaded and from filled how often. Round 3 gives (3, 4), (5, 6)
        // and so on.
        fill_.does([this](uint8_t*, recomp_context* c) {
            const int16_t round = static_cast<int16_t>(c->r4);
            filled.push_back(round);
            for (uint32_t p = 0; p < 16; p++) {
                put_u8(ram::screen_round_pairs + 2 * p, static_cast<uint8_t>((round + 2 * p) % 32));
                put_u8(ram::screen_round_pairs + 2 * p + 1, static_cast<uint8_t>((round + 2 * p + 1) % 32));
            }
        });
        category_.returns(2);
        // Class 1 moves one row per press; the end of the scrolling test switches to 2.
        class_.returns(1);
        pairings_.returns(16);
        rounds_.returns(30);
        // 32 teams agree with the 16 matches above. The arrows go by this byte and the clamp by
        // the match count, so a test that changes one has to change the other.
        put_u8(header + 0x0A, 32);
    }
    // Enters at round `round` with the first user team on entry `user`, and runs to the frame
    // step; the arrows the display would register are two sprites of the test.
    void enter_round(int8_t round, uint8_t user, uint8_t legs = 0) {
        put_u8(header + 1, static_cast<uint8_t>(round));
        put_u8(header + 0x18, legs);
        put_u8(us::ram::participant_records.addr, user);
        enter_until(s38::fn::fixtures_screen_entry, s38::fn::fixtures_frame_step);
        put_u32(s38::ram::fixtures_more_above_arrow.addr, above);
        put_u32(s38::ram::fixtures_more_below_arrow.addr, below);
        put_u8(above + 4, 0);
        put_u8(below + 4, 1);
        // Drops what set-up itself recorded, so a test sees only the events and fills its own
        // presses cause.
        events.clear();
        filled.clear();
    }
    int16_t shown() { return static_cast<int16_t>(u16(us::screens::ram::latest_round_index.addr)); }
    int16_t first_row() { return static_cast<int16_t>(u16(ram::pak_test_cursor.addr)); }

    // The frame in which set-up builds the sprites and moves on to the entry step, counted from an
    // entry at frame 0.
    static constexpr int setup_frame = 12;
    static constexpr uint32_t above = 0x80340000, below = 0x80340040;
    std::vector<int16_t> filled;

    us_test::ScreenRoadStubs road_;
    support::RoutineStub files_{us::frontend::shared::fn::queue_common_file_list};
    support::RoutineStub textures_{us::frontend::shared::fn::build_special_team_name_textures};
    support::RoutineStub preload_{fn::preload_next_team_images};
    support::RoutineStub clear_words_{fn::clear_words_800c0294};
    support::RoutineStub meshes_{fn::setup_grid_meshes};
    support::RoutineStub palettes_{fn::reset_palette_slots};
    support::RoutineStub fill_{fn::call_func_801F551C_on_130a6e};
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub class_{fn::get_mode_category_class};
    support::RoutineStub pairings_{fn::get_round_match_count};
    support::RoutineStub rounds_{fn::get_mode_table_byte};
    support::RoutineStub bytes_b51_{us::frontend::shared::fn::set_team_bytes_b51};
    support::RoutineStub bytes_b5b_{us::frontend::shared::fn::set_team_bytes_b5b};
    support::RoutineStub lineups_{fn::prepare_team_lineups};
};

// Enters without the helper, so that the events of set-up itself can be checked, including that
// the sprites are built before the entry step in the same frame.
TEST_F(FixturesScreen, SetUpShowsTheCurrentRoundSortedAfterItsFirstPairing) {
    put_u8(header + 1, 5);
    enter(s38::fn::fixtures_screen_entry, 0, 0);
    frames(setup_frame);
    EXPECT_EQ(events, (std::vector<std::string>{"sprites@" + std::to_string(setup_frame), "entry@" + std::to_string(setup_frame)}));
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s38::ram::fixtures_script);
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(u32(s38::ram::fixtures_list_address.addr), ram::screen_round_pairs);
    EXPECT_EQ(u16(s38::ram::fixtures_visible_rows.addr), 7);
    EXPECT_EQ(u8(ram::match_mode.addr), 6);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    // Round 5 begins with entries 5 and 6, whose team ids are 40 + 5 and 40 + 6.
    EXPECT_EQ(u8(s38::ram::user_match_home_team.addr), 45);
    EXPECT_EQ(u8(s38::ram::user_match_away_team.addr), 46);
    // Pairing 0 stays; the other fifteen by home team: (1, 2), (3, 4), ... wrapped past 31.
    EXPECT_EQ(bytes(ram::screen_round_pairs, 6), (std::vector<uint8_t>{5, 6, 1, 2, 3, 4}));
    // Two legs take the other script.
    put_u8(header + 0x18, 1);
    // The second entry starts from the frame the first one reached, and only the script handed to
    // the sprite builder is compared.
    enter(s38::fn::fixtures_screen_entry, setup_frame, 0);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s38::ram::fixtures_script_two_legs);
}

TEST_F(FixturesScreen, RoundsPageWithinZeroToTheLastRound) {
    support::SoundRequestLog sounds(fn::request_sound);
    support::RoutineStub stub(s38::fn::round_change_stub);
    struct Case {
        uint8_t legs;
        int8_t start;
        uint16_t pad;
        std::vector<int16_t> shown; // after each press
    };
    // The last round is 14 for one leg and 29 for two. Pressing twice next to an end shows the
    // clamp, while the third case runs on from 14 to 15, across the start of the second leg.
    const Case cases[] = {
        {0, 13, us_test::pad_right, {14, 14}},
        {1, 28, us_test::pad_right, {29, 29}},
        {1, 13, us_test::pad_right, {14, 15}},
        {0, 1, us_test::pad_left, {0, 0}},
        {0, 1, us_test::pad_l, {0, 0}},
    };
    for (const Case& c : cases) {
        enter_round(c.start, 0, c.legs);
        // Entering may call the stub as well, so the presses are counted from here.
        const size_t stubs = stub.call_count();
        std::vector<int16_t> seen;
        std::vector<int16_t> want_filled;
        int16_t prev = c.start;
        for (size_t i = 0; i < c.shown.size(); i++) {
            press(c.pad);
            seen.push_back(shown());
            // Only a press that changes the round should load pairings again, so for {14, 14} from
            // 13 one fill is expected. The round change stub is still called for both presses.
            if (c.shown[i] != prev) {
                want_filled.push_back(c.shown[i]);
            }
            prev = c.shown[i];
            EXPECT_EQ(stub.calls().back().arg(0) & 0xFF, static_cast<uint32_t>(c.shown[i]));
        }
        EXPECT_EQ(seen, c.shown) << int(c.legs) << " legs from " << int(c.start);
        EXPECT_EQ(filled, want_filled) << int(c.legs) << " legs from " << int(c.start);
        EXPECT_EQ(stub.call_count() - stubs, c.shown.size());
    }
    // One sound per round change, none at the ends.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{257, 257, 257, 257, 257, 257}));
    // A page is sorted as set-up sorts it.
    enter_round(3, 0);
    press(us_test::pad_right);
    // Round 4 loads (4, 5), (6, 7) and so on, wrapping to (0, 1) and (2, 3) at the end. The first
    // pairing stays and the wrapped ones move up behind it.
    EXPECT_EQ(bytes(ram::screen_round_pairs, 6), (std::vector<uint8_t>{4, 5, 0, 1, 2, 3}));
}

TEST_F(FixturesScreen, ScrollingClampsToThePairingsBelowTheSevenRows) {
    for (uint32_t pairings : {8u, 16u}) {
        SCOPED_TRACE(std::to_string(pairings) + " pairings");
        pairings_.returns(pairings);
        // Keeps two teams per pairing, so that the lower arrow's limit and the scroll clamp fall
        // on the same row.
        put_u8(header + 0x0A, static_cast<uint8_t>(2 * pairings));
        enter_round(0, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        std::vector<int16_t> rows;
        std::vector<uint8_t> below_arrow;
        // Eleven presses pass both limits, 1 and 9, so the last ones must leave the row alone and
        // make no sound.
        for (int i = 0; i < 11; i++) {
            press(us_test::pad_down);
            rows.push_back(first_row());
            below_arrow.push_back(u8(below + 4));
        }
        // Seven rows are visible, so 8 pairings allow a first row of 1 and 16 allow 9.
        const int16_t top = static_cast<int16_t>(pairings - 7);
        EXPECT_EQ(rows.back(), top);
        EXPECT_EQ(static_cast<int16_t>(*std::max_element(rows.begin(), rows.end())), top);
        // The parentheses matter: they build top copies of 257, where braces would make a list of
        // two values.
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>(static_cast<size_t>(top), 257)) << "a sound per row moved";
        EXPECT_EQ(u8(above + 4), 1);
        // The lower arrow goes at the row limit: 1 for 16 teams, else 9.
        EXPECT_EQ(below_arrow[0], pairings == 8 ? 0 : 1);
        EXPECT_EQ(below_arrow[8], 0);
        for (int i = 0; i < 12; i++) {
            press(us_test::pad_up);
        }
        EXPECT_EQ(first_row(), 0);
        EXPECT_EQ(u8(above + 4), 0);
        EXPECT_EQ(u8(below + 4), 1);
    }
    // Mode classes of two rows per step.
    class_.returns(2);
    pairings_.returns(16);
    enter_round(0, 0);
    press(us_test::pad_down);
    EXPECT_EQ(first_row(), 2);
}

// Checks the teams written and the order of the calls, first for leaving forward and then for
// going back, with the user away and then at home.
TEST_F(FixturesScreen, LeavingSetsUpTheSetUpRoundsFirstPairingWithTheUserOnSideZero) {
    support::CallLog order;
    std::vector<uint8_t> order_exit;
    order.add(fn::prepare_team_lineups, "lineups");
    order.add_with_args(us::frontend::shared::fn::set_team_bytes_b51, "b51", 2);
    order.add_with_args(us::frontend::shared::fn::set_team_bytes_b5b, "b5b", 2);
    order.add(fn::reset_bytes_8013087a, "reset");
    // Notes which successor was chosen, then starts it and idles this screen's step, so the
    // harness can record the change of screen.
    exit_.does([&](uint8_t* rdram, recomp_context* c) {
        order_exit.push_back(static_cast<uint8_t>(c->r4));
        recomp::call<void>(rdram, c, fn::call_task_table_entry, static_cast<uint32_t>(static_cast<uint8_t>(c->r4)));
        recomp::call<void>(rdram, c, fn::set_next_step, fn::step_idle);
    });
    // The user plays away in pairing 0 of round 3 (entries 3 and 4); the screen pages on first.
    enter_round(3, 4);
    // Round 5 would give teams 45 and 46. The match must still come from round 3, the one shown at
    // set-up, whatever page or row the user leaves from.
    press(us_test::pad_right);
    press(us_test::pad_right);
    press(us_test::pad_down);
    press(us_test::pad_a);
    // The user's entry 4 is the away side of (3, 4), so the two change places: 44 goes to side 0
    // and the home team 43 to side 1.
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 44);
    EXPECT_EQ(u8(us::ram::team_records.address_of(1)), 43);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    // Both byte setters get the teams after the swap, and the line-ups come last, twice on the way
    // forward. Taking the log empties it for the second half.
    EXPECT_EQ(order.take(), (std::vector<std::string>{"b51(44,43)", "b5b(44,43)", "reset", "lineups", "lineups"}));
    EXPECT_EQ(order_exit, (std::vector<uint8_t>{1}));
    EXPECT_EQ(events, (std::vector<std::string>{"successor 1@" + std::to_string(frame)}));

    // Back: no sound, the line-ups once; a user at home keeps home on side 0.
    enter_round(7, 7);
    support::SoundRequestLog sounds(fn::request_sound);
    press(us_test::pad_b);
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 47);
    EXPECT_EQ(u8(us::ram::team_records.address_of(1)), 48);
    EXPECT_EQ(order.take(), (std::vector<std::string>{"b51(47,48)", "b5b(47,48)", "reset", "lineups"}));
    // The list was not cleared, so it holds both exits: 1 for forward, then 0 for back.
    EXPECT_EQ(order_exit, (std::vector<uint8_t>{1, 0}));
    EXPECT_TRUE(sounds.ids().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(ram::match_mode.addr), 6);
}

}  // namespace
