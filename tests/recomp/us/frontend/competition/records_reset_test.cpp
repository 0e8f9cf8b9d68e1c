// Starting a competition and the record resets, each run on a block pre-filled with a pattern
// and compared byte for byte with the image a small model predicts, so that one byte too many or
// too few fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;

using Image = std::vector<uint8_t>;

// These are offsets from the start of the block, for use on an image of it. Eight participant
// records of 1240 bytes end at 0x48 + 9920 = 0x2708, exactly where the pairs begin, and 48 bytes
// later the team records follow.
constexpr uint32_t header_at = 0;
constexpr uint32_t participant_at(uint32_t i) { return 0x48 + 1240 * i; }
constexpr uint32_t pairs_at = 0x2708;
constexpr uint32_t team_at(uint32_t t) { return 0x2738 + 434 * t; }
// Each team has 4 leading bytes and 22 entries of 10 bytes, which end at 4 + 220 = 0xE0.
constexpr uint32_t entry_at(uint32_t t, uint32_t k) { return team_at(t) + 4 + 10 * k; }
// The 62 round entries of the larger league run from 0xE0 up to 0x19A, where the eight result
// bytes start.
constexpr uint32_t round_at(uint32_t t, uint32_t j) { return team_at(t) + 0xE0 + 3 * j; }

class CompetitionReset : public CompetitionTest {
protected:
    // Every byte of the block (and a byte either side) a pattern of its address.
    void fill_pattern(uint32_t from, uint32_t n) {
        // The pattern depends on the address alone, so a guard byte can be checked later without
        // saving it. Since 37 is odd, any 256 consecutive addresses get 256 different values, and
        // a copy shifted by one byte shows up.
        for (uint32_t i = 0; i < n; i++) {
            put_u8(from + i, static_cast<uint8_t>((from + i) * 37u + 11u));
        }
    }
    Image block_image() const { return bytes(block, block_bytes); }
    static void fill(Image& m, uint32_t at, uint32_t n, uint8_t v) { std::fill_n(m.begin() + at, n, v); }

    // The first differing offset, so a failure names the field.
    static std::string difference(const Image& got, const Image& want) {
        // Walks the length of the expected image, so the other must be at least as long. An empty
        // result means the two are equal over that length.
        for (size_t i = 0; i < want.size(); i++) {
            if (got[i] != want[i]) {
                return "offset 0x" + std::to_string(i) + ": got " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
            }
        }
        return "";
    }
};

// reset_participant_record_blocks on the model.
void model_participant_blocks(Image& m, uint32_t count) {
    // The nine 0xFF bytes lie inside the cleared area 0x34 to 0x73, so the clearing has to come
    // first. The rest of each record keeps its contents.
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t p = participant_at(i);
        std::fill_n(m.begin() + p + 0x34, 64, 0);
        for (uint32_t o : {0x53u, 0x54u, 0x55u, 0x56u, 0x58u, 0x5Cu, 0x62u, 0x67u, 0x6Au}) {
            m[p + o] = 0xFF;
        }
    }
}

void model_pairs_and_rounds(Image& m) {
    // The size is read from the image itself, so header byte 0x16 must be in place before the
    // model runs. It selects 32 pair bytes and 62 rounds, or 16 and 30.
    const bool large = m[header_at + 0x16] != 0;
    std::fill_n(m.begin() + pairs_at, large ? 32 : 16, 0xFF);
    for (uint32_t t = 0; t < 100; t++) {
        // Only the second and third byte of a round entry are set. The first, the rank, keeps its
        // value.
        for (uint32_t j = 0; j < (large ? 62u : 30u); j++) {
            m[round_at(t, j) + 1] = 0xFF;
            m[round_at(t, j) + 2] = 0xFF;
        }
    }
}

// Passes f the image offset of each of the 22 entries of the first teams records. The callbacks
// change the image through their own reference.
void for_entries(Image& m, uint32_t teams, const std::function<void(uint32_t)>& f) {
    for (uint32_t t = 0; t < teams; t++) {
        for (uint32_t k = 0; k < 22; k++) {
            f(entry_at(t, k));
        }
    }
    (void)m;
}

// The model turns a copy of the block taken just before the routine runs into the expected result,
// so whatever it leaves alone must survive the routine unchanged.
struct ResetCase {
    const char* name;
    recomp::fn_addr routine;
    uint8_t league_size;
    std::function<void(Image&)> model;
};

TEST_F(CompetitionReset, EachResetClearsExactlyItsFields) {
    const auto halfwords = [](Image& m) {
        for_entries(m, 100, [&](uint32_t e) {
            for (uint32_t o : {0u, 1u, 6u, 7u}) {
                m[e + o] = 0;
            }
        });
    };
    // The eight bytes are four one-byte counts followed by two 16-bit goal totals.
    const auto results = [](uint32_t teams) {
        return [teams](Image& m) {
            for (uint32_t t = 0; t < teams; t++) {
                std::fill_n(m.begin() + team_at(t) + 0x19A, 8, 0);
            }
        };
    };
    // Byte 5 of an entry becomes 12 and bytes 2 to 4 become 0. Only the teams of the league in
    // play are touched, 16 or 32 of them, not all 100 records.
    const auto condition = [](uint32_t teams) {
        return [teams](Image& m) {
            for_entries(m, teams, [&](uint32_t e) {
                m[e + 5] = 12;
                m[e + 4] = m[e + 3] = m[e + 2] = 0;
            });
        };
    };
    const auto backup = [](bool keep) {
        return [keep](Image& m) {
            // Record j is copied to record j + 16, so in a league of 32 the copies overwrite the
            // records of teams 16 to 31.
            for (uint32_t j = 0; j < 16; j++) {
                // The target's own counters are saved before the copy overwrites them, because the
                // keeping variant puts them back afterwards.
                const Image counters(m.begin() + team_at(j + 16) + 0x19A, m.begin() + team_at(j + 16) + 0x1A2);
                std::copy_n(m.begin() + team_at(j), 434, m.begin() + team_at(j + 16));
                // The copy must not carry the team's id, or a search by id could find two records.
                m[team_at(j + 16)] = 0xFF;
                if (keep) {
                    std::copy(counters.begin(), counters.end(), m.begin() + team_at(j + 16) + 0x19A);
                }
            }
        };
    };
    const ResetCase cases[] = {
        {"participant blocks", fn::reset_participant_record_blocks, 0, [](Image& m) { model_participant_blocks(m, 3); }},
        {"pairs, 16 teams", fn::reset_pairings_and_round_entries, 0, model_pairs_and_rounds},
        {"pairs, 32 teams", fn::reset_pairings_and_round_entries, 1, model_pairs_and_rounds},
        {"entry halfwords", fn::clear_all_player_entry_halfwords, 0, halfwords},
        {"entry halfwords, second copy", fn::clear_all_player_entry_halfwords_b, 0, halfwords},
        {"entry bytes", fn::clear_all_player_entry_bytes, 0,
         [](Image& m) { for_entries(m, 100, [&](uint32_t e) { m[e + 2] = m[e + 3] = 0; }); }},
        {"all results", fn::clear_all_team_results, 0, results(100)},
        {"first 16 results", fn::clear_first16_team_results, 0, results(16)},
        {"results histories", fn::clear_all_results_histories, 0,
         [](Image& m) {
             for (uint32_t t = 0; t < 100; t++) {
                 m[team_at(t) + 2] = m[team_at(t) + 3] = 0;
             }
         }},
        {"entry history", fn::reset_player_entry_history, 0, [](Image& m) { for_entries(m, 100, [&](uint32_t e) { m[e + 8] = 0xFF; }); }},
        {"condition, 16 teams", fn::reset_player_entry_condition, 0, condition(16)},
        {"condition, 32 teams", fn::reset_player_entry_condition, 1, condition(32)},
        {"backup", fn::backup_first16_team_records, 0, backup(false)},
        {"backup keeping results", fn::backup_first16_team_records_keep_results, 0, backup(true)},
        {"restore statistics", fn::restore_first16_team_stats, 0,
         [](Image& m) {
             // The restore is partial: bytes 2 and 3 of the team and the two halfwords of each
             // entry come back from the copy. The id byte, the other entry bytes and the results
             // stay as they are in records 0 to 15.
             for (uint32_t j = 0; j < 16; j++) {
                 std::copy_n(m.begin() + team_at(j + 16) + 2, 2, m.begin() + team_at(j) + 2);
                 for (uint32_t k = 0; k < 22; k++) {
                     for (uint32_t o : {0u, 1u, 6u, 7u}) {
                         m[entry_at(j, k) + o] = m[entry_at(j + 16, k) + o];
                     }
                 }
             }
         }},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole block is refilled for each case, so the cases do not depend on their order.
        fill_pattern(block - 1, block_bytes + 2);
        put_u8(header(0x0B), 3);
        put_u8(header(0x16), c.league_size);
        // The image is taken after the two header bytes are written, since the models read the
        // league size from it and the bytes themselves must be expected unchanged.
        Image want = block_image();
        c.model(want);
        run(c.routine);
        EXPECT_EQ(difference(block_image(), want), "");
        // The guard bytes lie outside the compared image, so they are checked on their own against
        // the pattern of their address.
        EXPECT_EQ(u8(block - 1), static_cast<uint8_t>((block - 1) * 37u + 11u));
        EXPECT_EQ(u8(block + block_bytes), static_cast<uint8_t>((block + block_bytes) * 37u + 11u));
    }
}

TEST_F(CompetitionReset, StartingACompetitionClearsTheBlockAndSetsItsDefaults) {
    // Option byte 0x80131080 by category; -1 keeps it.
    const int16_t option_by_category[10] = {3, 3, 2, 2, 0, -1, 0, 0, 0, -1};
    for (category = 0; category < 10; category++) {
        SCOPED_TRACE("category " + std::to_string(category));
        fill_pattern(block - 1, block_bytes + 2);
        fill_pattern(ram::standings_order.addr - 1, ram::standings_order.count + 2);
        // 0x5A differs from each listed option, so in categories 5 and 9 its survival proves that
        // the byte was not written.
        put_u8(ram::match_options_byte16.addr, 0x5A);
        put_u8(us::ram::match_setup_copy_addr, 0x77);
        put_u8(ram::settings_block, 0x77);
        put_u8(ram::difficulty_setting.addr, 0x42);
        support::CallLog log;
        // The two neighbours are replaced by logging stubs, so only the routine's own writes
        // appear in the checks below.
        log.add(fn::set_five_bytes_80130873_by_config, "config");
        log.add(fn::copy_64_bytes_8017bf1c_to_801309c8, "copy statistics");
        run(fn::start_new_competition);

        // The expected block starts as all zeros, so any pattern byte that remains is reported.
        // Header byte 0x16 is thereby 0, and the pairs model takes the smaller size: 16 pair bytes
        // and 30 rounds.
        Image want(block_bytes, 0);
        want[header_at + 0x0B] = 1;
        want[header_at + 0x02] = 0x42;
        model_participant_blocks(want, 1);
        // Byte 0 of the participant lies outside the area the participant model covers, so it is
        // set separately.
        want[participant_at(0)] = 0xFF;
        model_pairs_and_rounds(want);
        EXPECT_EQ(difference(block_image(), want), "");
        EXPECT_EQ(bytes(ram::standings_order.addr, ram::standings_order.count), Image(ram::standings_order.count, 0));
        for (uint32_t guard : {block - 1, block + block_bytes, ram::standings_order.addr - 1,
                               ram::standings_order.addr + ram::standings_order.count}) {
            EXPECT_EQ(u8(guard), static_cast<uint8_t>(guard * 37u + 11u));
        }
        EXPECT_EQ(u8(ram::match_options_byte16.addr), option_by_category[category] < 0 ? 0x5A : option_by_category[category]);
        EXPECT_EQ(bytes(ram::match_setup_copy_addr, 14), Image({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(u8(ram::settings_block), 0);
        EXPECT_EQ(log.log(), (std::vector<std::string>{"config", "copy statistics"}));
    }
}

TEST_F(CompetitionReset, KnockoutBracketResetsFirstRoundSlotsScoresAndProgress) {
    constexpr uint32_t area = ram::bracket_progress.addr;
    // 0x801A6D71 is the first address past the area and serves as the guard byte checked at the
    // end.
    constexpr uint32_t area_bytes = 0x801A6D71 - area;
    for (const uint8_t mode : {7, 13}) {
        SCOPED_TRACE("match mode " + std::to_string(mode));
        match_mode(mode);
        fill_pattern(area - 1, area_bytes + 2);
        Image want = bytes(area, area_bytes);
        want[0] = 0;
        std::fill_n(want.begin() + 0x11, 32, 0xFF);
        // In mode 13 only 32 of these 64 bytes are reset. The other 32 must still hold the
        // pattern, as must the gaps between the three reset ranges.
        std::fill_n(want.begin() + 0x51, mode == 13 ? 32 : 64, 0xFF);
        run(fn::reset_knockout_bracket);
        EXPECT_EQ(bytes(area, area_bytes), want);
        EXPECT_EQ(u8(area + area_bytes), static_cast<uint8_t>((area + area_bytes) * 37u + 11u));
    }
}

TEST_F(CompetitionReset, BackupCopiesAreNeverFoundByTeamId) {
    for (uint32_t t = 0; t < 100; t++) {
        // Teams 0 to 31 get ids 1 to 32, and the records above them share 0x70, an id that is
        // never looked up.
        put_u8(team(t), static_cast<uint8_t>(t < 32 ? t + 1 : 0x70));
    }
    run(fn::backup_first16_team_records);
    // Team 3 loses its id 4 after the backup, so record 19, the copy of it, is the only place
    // where that id could still turn up. The search has to answer -1.
    put_u8(team(3), 0x7E);
    for (uint32_t t = 0; t < 16; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(run<int32_t>(fn::find_434_record_by_byte0, static_cast<int32_t>(t + 1)), t == 3 ? -1 : static_cast<int32_t>(t));
    }
}

TEST_F(CompetitionReset, KnockoutPhaseResetRunsItsClearsInOrder) {
    support::CallLog log;
    // The stub returns 0x2A as the team of participant 0, and the last check finds that value in
    // the first byte of side 0.
    log.add(fn::get_1240_record_434_byte, "team of participant 0", 0x2A);
    log.add(fn::reset_participant_record_blocks, "participant blocks");
    log.add(fn::reset_pairings_and_round_entries, "pairs");
    log.add(fn::clear_all_player_entry_halfwords, "entry halfwords");
    log.add(fn::clear_all_player_entry_bytes, "entry bytes");
    log.add(fn::clear_all_team_results, "results");
    log.add(fn::clear_all_results_histories, "histories");
    log.add(fn::copy_64_bytes_8017bf1c_to_801309c8, "copy statistics");
    run(fn::reset_competition_for_knockout);
    // The log pins the whole sequence: the team is read before any record is cleared, and the
    // statistics are copied last.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"team of participant 0", "participant blocks", "pairs", "entry halfwords",
                                                   "entry bytes", "results", "histories", "copy statistics"}));
    EXPECT_EQ(log.stub(0).calls()[0].arg(0), 0u);
    EXPECT_EQ(u8(side0), 0x2A);
}

TEST_F(CompetitionReset, MoreParticipantsThanTheBlockHoldsEndTheProgram) {
    // The block has room for eight participants. A ninth record would begin at 0x2708 and
    // overwrite the pairs and team records, so the routines must stop instead.
    put_u8(header(0x0B), 9);
    EXPECT_FATAL(run(fn::reset_participant_record_blocks), 1, "reset_participant_record_blocks");
    EXPECT_FATAL(run(fn::reset_participant_squad_orders), 1, "reset_participant_squad_orders");
    // The count is a signed byte, so 0x80 is -128, passes the upper limit and runs no iteration.
    // Had participant 0 been reset, its byte 0x53 would be 0xFF.
    put_u8(header(0x0B), 0x80);
    run(fn::reset_participant_record_blocks);
    EXPECT_EQ(u8(participant(0) + 0x53), 0) << "a negative count resets nothing";
}

} // namespace
