// Preset matches: the record chosen by index, the end state of a set-up (team ids, squad slots,
// state bytes, the random seed) and the order of the neighbours' calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/plates.hpp"

namespace {

namespace fn = us_test::fn;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Records are 434 bytes apart, so record 3 starts 1302 bytes in.
constexpr uint32_t record(uint32_t n) { return ::us::ram::preset_matches + 434 * n; }

class PresetMatch : public SharedTest {
protected:
    PresetMatch() {
        // Preset 3: teams 21 and 40; squad slot i of side s plays player number 100 + (i * 5 + s) % 22,
        // except slot 7 of side 1, whose number is not in the list.
        const uint32_t p = record(3);
        put_u8(p + 0x14, 21);
        put_u8(p + 0x15, 40);
        // 5 and 22 share no factor, so i * 5 + s visits each of the 22 players once per side: slot
        // 1 of side 0 plays number 105. On side 1, slot 7 would have played 114, and the absent
        // 200 takes its place.
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t i = 0; i < 22; i++) {
                put_u8(p + 0x24 + 22 * s + i, static_cast<uint8_t>(s == 1 && i == 7 ? 200 : 100 + (i * 5 + s) % 22));
                for (uint32_t k = 0; k < 6; k++) {
                    // Each side has 22 * 6 = 132 state bytes. Values differ within a side; on side
                    // 1 they wrap past 255, so slot 21's last byte is 259 - 256 = 3. The check
                    // below casts the same way.
                    put_u8(p + 0x50 + 132 * s + 6 * i + k, static_cast<uint8_t>(s * 128 + i * 6 + k));
                }
            }
        }
        // The order of the rows matters: log.stub(n) picks a stub by its place here, as with
        // stub(2) for copy_default_formation. New rows belong at the end.
        const std::pair<us::routine_id, std::string> logged[] = {
            {fn::restore_match_state, "match state"},       {fn::store_match_resume_record, "options"},
            {fn::copy_default_formation, "formation"},       {fn::apply_team_formation, "apply formation"},
            {fn::apply_formation_kind_from_table, "style"},  {fn::reset_team_pair_bytes_and_notify, "pair bytes"},
            {fn::load_team_player_data, "players"},          {fn::build_team_summary, "summaries"},
            {fn::copy_team_orders_to_lineups, "line-ups"},   {fn::clear_slot_bytes_both_sides, "slot bytes"},
            {fn::reset_bytes_8013087a, "87a"},               {fn::init_side_control_bytes, "control"},
            {fn::prepare_team_lineups, "prepare"},           {fn::clear_member_byte_3e_both, "3e"},
            {fn::clear_member_byte_3f_both, "3f"},
        };
        for (const auto& [routine, name] : logged) {
            log.add(routine, name);
        }
        // Fills 22 byte pairs, each the second argument and the slot number. This lets the test
        // see that the pairs land at offset 0x6B0 of the team record with the right team id.
        pairs_.does([this](uint8_t* rdram, recomp_context* c) {
            log_seen("pairs");
            for (uint32_t i = 0; i < 22; i++) {
                recomp::store_u8(rdram, static_cast<uint32_t>(c->r4) + 2 * i, static_cast<uint8_t>(c->r5));
                recomp::store_u8(rdram, static_cast<uint32_t>(c->r4) + 2 * i + 1, static_cast<uint8_t>(i));
            }
        });
        // Numbers 100 to 121 map to positions 0 to 21 and others give 0. An absent player
        // therefore looks the same as the player at position 0.
        find_.does([](uint8_t*, recomp_context* c) {
            const uint32_t m = c->r5 & 0xFF;
            c->r2 = m >= 100 && m < 122 ? m - 100 : 0;
        });
        // Seeds go to `seen` together with the pairs, not to the call log, so the tests check the
        // order within each list but not between the two.
        seed_.does([this](uint8_t*, recomp_context* c) {
            log_seen("seed " + std::to_string(c->r4));
        });
    }
    void log_seen(const std::string& name) { seen.push_back(name); }
    // The neighbours' calls in order; the squad pairs and the seeds are in `seen`, in their order.
    std::vector<std::string> calls() { return log.log(); }

    support::CallLog log;
    std::vector<std::string> seen;
    support::RoutineStub pairs_{fn::build_squad_byte_pairs};
    support::RoutineStub find_{fn::find_in_lineup_list};
    support::RoutineStub seed_{fn::seed_random};
};

TEST_F(PresetMatch, RecordByIndex) {
    // Indexes 0 to 15 select their own record, while 16 to 127 fall back to record 0. Index 200 is
    // fatal instead of falling back.
    for (uint32_t n = 0; n < 128; n++) {
        EXPECT_EQ(run(sh::fn::get_preset_match_record, n), record(n < 16 ? n : 0)) << n;
    }
    EXPECT_FATAL(run(sh::fn::get_preset_match_record, 200u), 1, "get_preset_match_record");
}

TEST_F(PresetMatch, SetUpWritesTeamsSlotsAndStates) {
    for (uint32_t s = 0; s < 2; s++) {
        // Clears both team records first, so the values checked below must come from the set-up.
        fill_rdram(us::ram::team_records.address_of(s), 0, 4584);
    }
    run(sh::fn::setup_preset_match, 3u);
    // The formation steps run once for each side before the match state is restored. Player data
    // and summaries then follow side by side, and the shared steps come last.
    EXPECT_EQ(calls(), (std::vector<std::string>{"formation", "apply formation", "style", "pair bytes", "formation",
                                                 "apply formation", "style", "pair bytes", "match state", "options",
                                                 "players", "summaries", "players", "summaries", "line-ups",
                                                 "slot bytes", "87a"}));
    // The seed is the preset index plus 16 times the team id: 3 + 16 * 21 = 339 for side 0 and 3 +
    // 16 * 40 = 643 for side 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"pairs", "seed " + std::to_string(3 + 16 * 21), "pairs",
                                              "seed " + std::to_string(3 + 16 * 40)}));
    for (uint32_t s = 0; s < 2; s++) {
        const uint32_t team = us::ram::team_records.address_of(s);
        EXPECT_EQ(u8(team), s == 0 ? 21 : 40);
        for (uint32_t i = 0; i < 22; i++) {
            EXPECT_EQ(u8(team + 0x6B0 + 2 * i), s == 0 ? 21 : 40);
            EXPECT_EQ(u8(team + 0x6B1 + 2 * i), i);
            const uint32_t position = s == 1 && i == 7 ? 0 : (i * 5 + s) % 22;
            EXPECT_EQ(u8(team + 0x6DC + i), position) << s << " " << i;
        }
        // Every slot's six state bytes went to its player record; on side 1 player record 0 takes
        // slot 7's (the absent player) after the slot that really plays it.
        for (uint32_t i = 0; i < 22; i++) {
            const uint32_t position = u8(team + 0x6DC + i);
            // Finds the last slot that has this position, since later slots overwrite earlier
            // ones. On side 1 slots 7 and 13 both have position 0, because 13 * 5 + 1 = 66 is a
            // multiple of 22, and the bytes expected there are slot 13's. For other positions the
            // result is i itself.
            const uint32_t last_slot = [&] {
                uint32_t last = i;
                for (uint32_t j = 0; j < 22; j++) {
                    if (u8(team + 0x6DC + j) == position) {
                        last = j;
                    }
                }
                return last;
            }();
            for (uint32_t k = 0; k < 6; k++) {
                // Player records start at 0x28 in the team record, are 76 bytes apart and keep the
                // state bytes at 0x38.
                EXPECT_EQ(u8(team + 0x28 + 76 * position + 0x38 + k), static_cast<uint8_t>(s * 128 + last_slot * 6 + k))
                    << s << " " << i;
            }
        }
    }
    // The second call of each stub belongs to side 1, so this checks that the side is passed on.
    EXPECT_EQ(log.stub(2).calls()[1].arg(0) & 0xFF, 1u);
    EXPECT_EQ(log.stub(4).calls()[1].arg(1), record(3));
    EXPECT_EQ(log.stub(5).calls()[0].arg(1) & 0xFF, 2u);
}

TEST_F(PresetMatch, StartStoresTheChoiceAndFinishesTheLineUps) {
    run(sh::fn::start_preset_match, 3u);
    EXPECT_EQ(u8(us::frontend::ram::grid_choice.addr), 3);
    EXPECT_EQ(u8(us::frontend::ram::grid_round_void.addr), 1);
    // Unlike the set-up alone, the start makes no formation, style or pair byte calls, and it adds
    // the control, prepare, 3e and 3f steps after the shared ones.
    EXPECT_EQ(calls(), (std::vector<std::string>{"match state", "options", "players", "summaries", "players",
                                                 "summaries", "line-ups", "slot bytes", "87a", "control", "prepare",
                                                 "3e", "3f"}));
    // Starting the same preset again seeds the generator the same way.
    const std::vector<std::string> first = seen;
    // Only `seen` is cleared, as the call log is not compared again. Equal lists mean that the
    // same pairs and seeds came in the same order.
    seen.clear();
    run(sh::fn::start_preset_match, 3u);
    EXPECT_EQ(seen, first);
}

} // namespace
