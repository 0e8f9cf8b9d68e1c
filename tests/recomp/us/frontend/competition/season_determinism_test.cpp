// A 48-team tournament season played twice from one state must give the same tables after every
// round: the groups drawn, every match the user does not play settled by the overlay's own round
// settle on the engine's random routine, the second stage and the knockout rounds to a champion.
// The console clock the game re-seeds from is a stand-in that starts at the test's seed and
// moves on by a fixed step per read, as a clock read at the same points of the same run would.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "tournament_season.hpp"

namespace {

using namespace us_test::season;

// The tables a round leaves: the competition block (header, participants, pairs, team records
// and their fixture rows), the group standings, the bracket with its scores, and the generator.
struct TableRange {
    const char* name;
    uint32_t first, bytes;
};
const TableRange table_ranges[] = {
    {"competition block", us::ram::competition_block, us::ram::competition_block_bytes},
    {"standings", us::engine::ram::standings_order.addr, us::engine::ram::standings_order.count + 4},
    {"bracket", us::frontend::ram::bracket_progress.addr, 0x801A6DB1 - us::frontend::ram::bracket_progress.addr},
    {"generator", us::engine::ram::random_state_word.addr, 4},
};

// The game's own memory the run reads and writes (sections, data, the test's task and team
// figures); the test's stack lies above it.
constexpr uint32_t memory_first = 0x80000000;
constexpr uint32_t memory_bytes = 0x00800000;

constexpr uint32_t last_stage = 20;

class SeasonDeterminism : public Tournament {
protected:
    SeasonDeterminism() {
        match_mode(7);
        put_u8(ram::neutral_ground.addr, 1);
        write_tournament_data();
        put_u8(us::ram::team_records.address_of(0), user_team_id);
        start_ = bytes(memory_first, memory_bytes);
        start_ctx_ = ctx;
    }

    struct Round {
        uint8_t entered; // the stage the call ran, after any move of the screens
        uint8_t stage;
        std::vector<uint8_t> tables;
    };

    // One season from the saved state: the stage after each call of the progress routine and
    // the tables it left.
    std::vector<Round> play(uint32_t seed) {
        put_bytes(memory_first, std::string_view(reinterpret_cast<const char*>(start_.data()), start_.size()));
        ctx = start_ctx_;
        clock_ = seed;
        us::engine::ram::random_state_word(rdram) = seed;
        std::vector<Round> rounds;
        for (uint32_t call = 0; call < 60 && stage() < last_stage; call++) {
            const uint8_t s = stage();
            // The screens move the stage on after the group phase and the second stage.
            if (s == 7 || s == 11) {
                put_u8(header(0x00), static_cast<uint8_t>(s + 1));
            } else if ((s >= 2 && s <= 6) || s == 9 || s == 10 || (s >= 13 && s <= 16)) {
                win_users_match();
            }
            const uint8_t entered = stage();
            run(fn::run_tournament_stage);
            rounds.push_back({entered, stage(), tables()});
        }
        return rounds;
    }

    std::vector<uint8_t> tables() const {
        std::vector<uint8_t> out;
        for (const TableRange& t : table_ranges) {
            const std::vector<uint8_t> b = bytes(t.first, t.bytes);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }

    // The first table range where two runs' tables differ, for the failure message.
    static std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        uint32_t base = 0;
        for (const TableRange& t : table_ranges) {
            for (uint32_t i = 0; i < t.bytes; i++) {
                if (a[base + i] != b[base + i]) {
                    return std::string(t.name) + " byte " + std::to_string(i);
                }
            }
            base += t.bytes;
        }
        return "none";
    }

private:
    std::vector<uint8_t> start_;
    recomp_context start_ctx_{};
    uint32_t clock_ = 0;
    support::RoutineStub console_clock_{fn::osGetCount, [this](uint8_t*, recomp_context* c) {
                                            recomp::write_result(c, clock_);
                                            clock_ += 0x0002C9A7u;
                                        }};
};

TEST_F(SeasonDeterminism, TwoRunsFromOneStateGiveIdenticalTablesAfterEveryRound) {
    const std::vector<Round> first = play(0x1F2E3D4Cu);
    const std::vector<Round> second = play(0x1F2E3D4Cu);

    // The season is played to its end: the groups, the second stage, the knockout rounds and
    // the champion's stages, with a champion in the final's winner slot.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back().stage, last_stage);
    const uint8_t champion = u8(us::engine::ram::bracket_slots.addr + 62);
    std::set<uint8_t> knockout_field;
    for (uint32_t s = 0; s < knockout_teams; s++) {
        knockout_field.insert(u8(us::engine::ram::bracket_slots.addr + s));
    }
    EXPECT_EQ(knockout_field.size(), knockout_teams);
    EXPECT_TRUE(knockout_field.count(champion)) << "the champion came through the knockout rounds";
    std::set<uint8_t> stages;
    for (const Round& r : first) {
        stages.insert(r.entered);
        stages.insert(r.stage);
    }
    for (uint8_t s = 0; s <= last_stage; s++) {
        EXPECT_TRUE(stages.count(s)) << "stage " << int{s} << " was reached";
    }

    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        SCOPED_TRACE("call " + std::to_string(i) + ", stage " + std::to_string(first[i].stage));
        EXPECT_EQ(second[i].stage, first[i].stage);
        ASSERT_TRUE(second[i].tables == first[i].tables) << "first difference: " << first_difference(first[i].tables, second[i].tables);
        // Every call of the season's progress changes the tables.
        if (i > 0) {
            EXPECT_FALSE(first[i].tables == first[i - 1].tables) << "the call left the tables as they were";
        }
    }
}

// The settled results come from the generator: another seed draws other groups and settles
// other scores, so identical runs above are not tables that ignore the draws.
TEST_F(SeasonDeterminism, AnotherSeedPlaysAnotherSeason) {
    const std::vector<Round> first = play(0x1F2E3D4Cu);
    const std::vector<Round> other = play(0x00C0FFEEu);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(other.back().stage, last_stage);
    EXPECT_FALSE(first.back().tables == other.back().tables);
}

} // namespace
