// The league of match mode 8 before its first round: a new league's block and defaults, the
// team set-up with and without the skip flag, the participants' control bytes, and the order of
// a round's pairs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mode8_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace us_test::mode8;

using Mode8Setup = us_test::Mode8Test;

// The category the stubbed get_mode_category returns decides just one checked option, byte 16:
// categories 0 and 3 give 2, while 4, 5 and 9 give 1, so the table has a case on both sides of the
// step between 3 and 4.
TEST_F(Mode8Setup, ANewLeagueClearsTheBlockAndTakesItsDefaults) {
    const struct {
        int32_t category;
        uint8_t option16;
    } cases[] = {{0, 2}, {3, 2}, {4, 1}, {5, 1}, {9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        support::CallLog log;
        log.add(fn::set_five_bytes_80130873_by_config, "config");
        log.add(fn::get_mode_category, "category", static_cast<uint32_t>(c.category));
        log.add(fn::reset_participant_record_blocks, "participant_blocks");
        log.add(fn::reset_player_entry_history, "entry_history");
        log.add(fn::copy_64_bytes_8017bf1c_to_801309c8, "copy_statistics");
        // Filled with 0x5A rather than zero, so a byte the routine fails to clear stands out. The
        // squad flags start at 0 instead, because their expected value is 1.
        fill_rdram(header, 0x5A, us::ram::competition_block_bytes);
        fill_rdram(ram::standings_order.addr, 0x5A, 108);
        fill_rdram(ram::match_setup_copy_addr, 0x5A, 17);
        fill_rdram(ram::saved_squad_flags.addr, 0, 8);
        put_u8(ram::settings_block, 7);
        // This 3 has to turn up in the header's difficulty byte, while the 7 in the settings block
        // has to become 0.
        put_u8(ram::difficulty_setting.addr, 3);

        run(fn::init_mode8_league);

        EXPECT_EQ(log.take(), (std::vector<std::string>{"config", "category", "participant_blocks", "entry_history", "copy_statistics"}));
        std::vector<uint8_t> want(us::ram::competition_block_bytes, 0);
        // Turns a RAM address into its place in the expected block, so the header's named
        // addresses serve for both. The index isn't checked: an address must lie within the block.
        const auto at = [&want](uint32_t a) -> uint8_t& { return want[a - header]; };
        at(difficulty_byte) = 3;
        at(teams_byte) = 4;
        at(participants_byte) = 8;
        // Starts at 1 because match 0 keeps the 0 of the cleared block, which leaves the four
        // status bytes as 0, 1, 1, 1.
        for (uint32_t j = 1; j < 4; j++) {
            at(ram::league_match_status.addr + j) = 1;
        }
        // All eight participant records begin untied, although the league has only four teams.
        for (uint32_t i = 0; i < 8; i++) {
            at(participant_at(i)) = 0xFF;
        }
        for (uint32_t w = 0; w < 16; w++) {
            at(us::ram::round_pairs + w) = 0xFF;
        }
        // Each of the 100 team records is marked empty with 0xFF, but only the first eight get
        // byte +1 and the 30 three-byte entries from +0xE0. In those entries the first byte stays
        // 0 and the other two are 0xFF, so the last pair lies at +0x138 and +0x139.
        for (uint32_t t = 0; t < 100; t++) {
            at(team_at(t)) = 0xFF;
            if (t < 8) {
                at(team_at(t) + 1) = 1;
                for (uint32_t j = 0; j < 30; j++) {
                    at(team_at(t) + 0xE1 + 3 * j) = 0xFF;
                    at(team_at(t) + 0xE2 + 3 * j) = 0xFF;
                }
            }
        }
        // Comparing the whole block also catches a write to a byte that should have stayed 0.
        EXPECT_EQ(bytes(header, us::ram::competition_block_bytes), want);
        EXPECT_EQ(bytes(ram::standings_order.addr, 108), std::vector<uint8_t>(108, 0));
        const std::vector<uint8_t> options = bytes(ram::match_setup_copy_addr, 17);
        EXPECT_EQ(options[0], 0);
        EXPECT_EQ(options[6], 1);
        EXPECT_EQ(std::vector<uint8_t>(options.begin() + 11, options.begin() + 14), std::vector<uint8_t>(3, 0));
        EXPECT_EQ(options[16], c.option16);
        // Byte 1 keeps its fill, which shows that the options are set one by one and not cleared
        // as a block.
        EXPECT_EQ(options[1], 0x5A);
        EXPECT_EQ(u8(ram::settings_block), 0);
        EXPECT_EQ(bytes(ram::saved_squad_flags.addr, 8), std::vector<uint8_t>(8, 1));
    }
}

// The skip flag matters at two points. Set from the start, it leaves out the team and squad set-up
// as well as the copies; set during the squads' set-up, it leaves out only the copies. The
// randomising and the squad orders run in each case, as does the reset of the round, the user
// match and the match status.
TEST_F(Mode8Setup, TeamSetUpLoadsAndCopiesOnlyWithoutTheSkipFlag) {
    const struct {
        const char* what;
        uint8_t skip;
        bool skip_after_squads;
        std::vector<std::string> calls;
    } cases[] = {
        {"squads and copies", 0, false,
         {"team_setup", "per_team", "randomise", "squad_orders", "formations", "slot_bytes", "controls", "condition"}},
        {"skip flag", 1, false, {"randomise", "squad_orders"}},
        {"skip flag set by the squads' set-up", 0, true, {"team_setup", "per_team", "randomise", "squad_orders"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::CallLog log;
        log.add(fn::run_team_setup_steps, "team_setup");
        // Raising the flag from inside this call shows that the routine reads it again afterwards:
        // a value kept from the start would still let the four copies run.
        log.add_with_args(fn::build_squad_byte_table_0_105, "per_team", 0, 0, [&](recomp_context*) {
            if (c.skip_after_squads) {
                put_u8(skip_flag, 1);
            }
        });
        log.add(fn::init_record_curves, "randomise");
        log.add(fn::reset_participant_squad_orders, "squad_orders");
        log.add(fn::copy_formations_to_participants, "formations");
        log.add(fn::copy_slot_bytes_to_participants, "slot_bytes");
        log.add(fn::copy_teams_to_participants, "controls");
        log.add(fn::reset_player_entry_condition, "condition");
        put_u8(skip_flag, c.skip);
        put_u8(round_byte, 5);
        put_u8(user_match_byte, 2);
        // The length is given because the text begins with a zero byte, at which a plain C string
        // would end. The mixed values 0, 2, 0, 0 must all become 1, match 0 included.
        put_bytes(ram::league_match_status.addr, std::string("\x00\x02\x00\x00", 4));

        run(fn::setup_mode8_league_teams);

        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(u8(round_byte), 0);
        EXPECT_EQ(u8(user_match_byte), 0);
        EXPECT_EQ(flags(ram::league_match_status.addr), std::vector<uint8_t>(4, 1));
    }
}

// Side 0's team record is the work area: for each participant its team's first byte goes there,
// the notify routine runs, and the control bytes are then copied out into the participant's
// record.
TEST_F(Mode8Setup, ParticipantsTakeTheirTeamsControlBytesThroughSideZero) {
    const uint8_t records[] = {5, 2, 7};
    for (uint32_t i = 0; i < 3; i++) {
        fill_rdram(participant_at(i), 0x77, 0x1B);
        // A participant's first byte is the number of its team record. The numbers are out of
        // order, so using the loop index in place of this byte would find the wrong team:
        // participant 0 must reach record 5 and so team 40.
        put_u8(participant_at(i), records[i]);
        put_u8(team_at(records[i]), static_cast<uint8_t>(40 + i));
    }
    // A fourth record, tied to a number of its own fill, lies past the count of 3 and must keep
    // all its bytes.
    fill_rdram(participant_at(3), 0x77, 0x1B);
    put_u8(participants_byte, 3);
    put_u8(ram::side_control_bytes, 0x33);
    put_u8(ram::five_config_bytes, 0x44);
    // Starts at 3 so that the notes below, which read period 0, prove it is cleared before the
    // first notify.
    put_u8(ram::match_period.addr, 3);
    put_u8(side0 + 0xE00, 9);
    for (uint32_t k = 0; k < 12; k++) {
        put_u8(side0 + 0xE03 + k, static_cast<uint8_t>(0xA0 + k));
    }
    support::CallLog log;
    log.add(fn::set_five_bytes_80130873_to_1, "config_to_1");
    log.add(fn::set_five_bytes_80130873_by_config, "config");
    log.add(fn::clear_bytes_8013086d_and_reset_controls, "clear_controls");
    log.add(fn::reset_team_match_fields, "match_fields");
    uint8_t call = 0;
    log.add_with_args(fn::reset_team_pair_bytes_and_notify, "notify", 2, 0, [&](recomp_context*) {
        // Reads RAM at the moment of the call, so the log shows what side 0 holds when the notify
        // routine is entered, not what is left at the end.
        log.note("team " + std::to_string(u8(side0)) + " period " + std::to_string(u8(ram::match_period.addr)));
        // The values change with each call: participant 1 must end with 0x11 and 0x21, which it
        // can only get if the copy follows its own notify.
        put_u8(side0 + 0xE01, static_cast<uint8_t>(0x10 + call));
        put_u8(side0 + 0xE02, static_cast<uint8_t>(0x20 + call));
        call++;
    });

    run(fn::copy_teams_to_participants);

    EXPECT_EQ(log.take(), (std::vector<std::string>{"config_to_1", "config", "clear_controls", "match_fields", "notify(0,2)",
                                                    "team 40 period 0", "notify(0,2)", "team 41 period 0", "notify(0,2)",
                                                    "team 42 period 0"}));
    for (uint32_t i = 0; i < 3; i++) {
        // Bytes the copy must leave alone, 1 to 5 and 0x0B to 0x0E, keep the 0x77 fill in the
        // expected record.
        std::vector<uint8_t> want(0x1B, 0x77);
        want[0] = records[i];
        want[6] = 0x33;
        want[7] = 0;
        want[8] = 0x44;
        want[9] = static_cast<uint8_t>(0x10 + i);
        want[0x0A] = static_cast<uint8_t>(0x20 + i);
        // The twelve bytes from +0xE03 land in two runs of six: 0xA0 to 0xA5 at 0x0F, and 0xA6 to
        // 0xAB at 0x15, the last one filling the record's final byte, 0x1A.
        for (uint32_t k = 0; k < 6; k++) {
            want[0x0F + k] = static_cast<uint8_t>(0xA0 + k);
            want[0x15 + k] = static_cast<uint8_t>(0xA6 + k);
        }
        EXPECT_EQ(bytes(participant_at(i), 0x1B), want) << i;
    }
    EXPECT_EQ(bytes(participant_at(3), 0x1B), std::vector<uint8_t>(0x1B, 0x77));
    EXPECT_EQ(u8(side0 + 0xE00), 0);
}

// A league of four teams keeps eight participant records, those past its teams tied to none
// (0xFF). Before, the copy looked up the team of record -1 and the program ended as the league's
// teams were set up; such a record now takes nothing and the others are copied.
TEST_F(Mode8Setup, AParticipantTiedToNoTeamTakesNoControlBytes) {
    // The untied record stands in the middle, so the loop has to pass over it and go on, not stop
    // there.
    const uint8_t records[] = {5, 0xFF, 7};
    for (uint32_t i = 0; i < 3; i++) {
        fill_rdram(participant_at(i), 0x77, 0x1B);
        put_u8(participant_at(i), records[i]);
    }
    put_u8(team_at(5), 40);
    put_u8(team_at(7), 42);
    put_u8(participants_byte, 3);
    put_u8(ram::side_control_bytes, 0x33);
    support::CallLog log;
    log.add(fn::set_five_bytes_80130873_to_1, "config_to_1");
    log.add(fn::set_five_bytes_80130873_by_config, "config");
    log.add(fn::clear_bytes_8013086d_and_reset_controls, "clear_controls");
    log.add(fn::reset_team_match_fields, "match_fields");
    log.add_with_args(fn::reset_team_pair_bytes_and_notify, "notify", 2, 0, [&](recomp_context*) {
        log.note("team " + std::to_string(u8(side0)));
    });

    run(fn::copy_teams_to_participants);

    // Two notifies for three participants: the untied one doesn't even reach the notify routine.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"config_to_1", "config", "clear_controls", "match_fields", "notify(0,2)",
                                                    "team 40", "notify(0,2)", "team 42"}));
    std::vector<uint8_t> untouched(0x1B, 0x77);
    untouched[0] = 0xFF;
    EXPECT_EQ(bytes(participant_at(1), 0x1B), untouched);
    EXPECT_EQ(u8(participant_at(2) + 6), 0x33) << "the record after it is still copied";
}

// Pairs with a user team (competition team byte +1 other than 1) go first in their order;
// each is exchanged with the pair standing where it goes.
std::vector<uint8_t> exchange_walk(std::vector<uint8_t> pairs, const std::vector<bool>& user_team) {
    // Counts the user pairs placed so far and is also the next place to fill. It never passes j,
    // so an exchange reaches back only to pairs already looked at.
    uint32_t c = 0;
    for (uint32_t j = 0; 2 * j < pairs.size(); j++) {
        if (user_team[pairs[2 * j]] || user_team[pairs[2 * j + 1]]) {
            // Both halves move together, which keeps home and away as they were. When c equals j
            // the pair is exchanged with itself and nothing changes.
            std::swap(pairs[2 * j], pairs[2 * c]);
            std::swap(pairs[2 * j + 1], pairs[2 * c + 1]);
            c++;
        }
    }
    return pairs;
}

TEST_F(Mode8Setup, PairsWithAParticipantsTeamMoveFirstByExchange) {
    // Writes byte +1 for every team in the list, so marks from an earlier set can't linger on
    // those teams.
    const auto mark_users = [this](const std::vector<bool>& user) {
        for (uint32_t t = 0; t < user.size(); t++) {
            put_u8(team_at(t) + 1, user[t] ? 0 : 1);
        }
    };
    // Not a stable partition: the pairs left behind change their order.
    put_u8(teams_byte, 6);
    // With only team 5 a user, pair (4, 5) changes places with (0, 1), giving 4, 5, 2, 3, 0, 1; a
    // stable partition would give 4, 5, 0, 1, 2, 3. The result is written out here, independent of
    // exchange_walk.
    mark_users({false, false, false, false, false, true});
    put_bytes(us::ram::round_pairs, std::string("\x00\x01\x02\x03\x04\x05", 6));
    run(fn::move_participant_pairs_first, us::ram::round_pairs);
    EXPECT_EQ(bytes(us::ram::round_pairs, 6), (std::vector<uint8_t>{4, 5, 2, 3, 0, 1}));

    for (uint32_t n = 2; n <= 8; n++) {
        const uint32_t m = n / 2;
        put_u8(teams_byte, static_cast<uint8_t>(n));
        // Each bit of set gives one pair a user team, so all combinations are tried, up to 16 for
        // eight teams. Odd counts round down: three teams make one pair.
        for (uint32_t set = 0; set < (1u << m); set++) {
            SCOPED_TRACE(std::to_string(n) + " teams, pairs " + std::to_string(set));
            // Pair j is (2j + 1, 2j) for even j, so the user team stands home in some pairs and
            // away in others; a pair outside the round keeps a user team.
            std::vector<uint8_t> pairs;
            std::vector<bool> user(10, false);
            for (uint32_t j = 0; j < m; j++) {
                pairs.push_back(static_cast<uint8_t>(j % 2 == 0 ? 2 * j + 1 : 2 * j));
                pairs.push_back(static_cast<uint8_t>(j % 2 == 0 ? 2 * j : 2 * j + 1));
                // With four teams and set 2, the pairs are (1, 0) and (2, 3) and team 2 is the
                // user, so the result must be 2, 3, 1, 0.
                user[2 * j] = (set >> j & 1) != 0;
            }
            user[9] = true;
            mark_users(user);
            // The filler names team 9, marked as a user above, so a walk that runs beyond the
            // round's pairs would exchange them and fail the check of the tail.
            fill_rdram(us::ram::round_pairs, 0x09, us::ram::round_pair_bytes);
            put_bytes(us::ram::round_pairs, std::string(pairs.begin(), pairs.end()));

            run(fn::move_participant_pairs_first, us::ram::round_pairs);

            EXPECT_EQ(bytes(us::ram::round_pairs, 2 * m), exchange_walk(pairs, user));
            EXPECT_EQ(bytes(us::ram::round_pairs + 2 * m, us::ram::round_pair_bytes - 2 * m),
                      std::vector<uint8_t>(us::ram::round_pair_bytes - 2 * m, 0x09));
        }
    }
}

} // namespace
