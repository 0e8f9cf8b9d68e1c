// The league of match mode 8: fixtures from synthetic circle-method tables, the round's decided
// and status bytes, and the records' identity reset with the slot map.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t header = us::ram::competition_block;

class Mode8League : public us_test::GameTest {
protected:
    Mode8League() { us::install_routines(us::section_routines(22)); }
    void teams(uint8_t n) { put_u8(header + 0x0A, n); }
    support::FatalThrowScope fatal_;
};

// Circle method: slot n - 1 stays, the others turn one place per round.
std::vector<std::vector<uint8_t>> circle_rows(uint32_t n) {
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t h = 0; h + 1 < n; h++) {
        std::vector<uint8_t> row;
        for (uint32_t k = 0; k < n / 2; k++) {
            const uint32_t a = k == 0 ? n - 1 : (h + k) % (n - 1);
            const uint32_t b = (h + n - 1 - k) % (n - 1);
            row.push_back(static_cast<uint8_t>(h % 2 == 0 ? a : b));
            row.push_back(static_cast<uint8_t>(h % 2 == 0 ? b : a));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Mode8League, FixturesMeetEachPairOncePerHalfWithTheSecondHalfSwapped) {
    const std::pair<uint32_t, uint32_t> tables[] = {{4, ram::fixtures_4}, {6, ram::fixtures_6}, {8, ram::fixtures_8}};
    for (const auto& [n, table] : tables) {
        SCOPED_TRACE(n);
        const auto rows = circle_rows(n);
        for (uint32_t h = 0; h < rows.size(); h++) {
            put_bytes(table + h * n, std::string(rows[h].begin(), rows[h].end()));
        }
        teams(static_cast<uint8_t>(n));
        std::set<std::pair<uint8_t, uint8_t>> met;
        for (uint32_t round = 0; round < 2 * n - 2; round++) {
            const uint32_t dest = round % 2 == 0 ? us::ram::round_pairs : ram::screen_round_pairs;
            if (dest == us::ram::round_pairs) {
                run(fn::build_round_fixtures, dest, static_cast<int8_t>(round));
            } else {
                run(fn::make_round_fixtures_130a6e, static_cast<int8_t>(round));
            }
            const std::vector<uint8_t> got = bytes(dest, n);
            const std::vector<uint8_t>& row = rows[round % (n - 1)];
            std::set<uint8_t> playing(got.begin(), got.end());
            EXPECT_EQ(playing.size(), n) << "round " << round;
            for (uint32_t w = 0; w < n; w += 2) {
                const bool second = round >= n - 1;
                EXPECT_EQ(got[w], second ? row[w + 1] : row[w]);
                EXPECT_EQ(got[w + 1], second ? row[w] : row[w + 1]);
                EXPECT_TRUE(met.insert({got[w], got[w + 1]}).second) << "pair met twice at home";
            }
        }
        EXPECT_EQ(met.size(), n * (n - 1)) << "every team meets every other once at home and once away";
    }
    for (uint8_t bad : {0, 1, 9, 0xFC}) {
        teams(bad);
        EXPECT_FATAL(run(fn::build_round_fixtures, us::ram::round_pairs, int8_t{0}), 1, "build_round_fixtures");
    }
}

TEST_F(Mode8League, RoundBookkeepingOverTheRoundsMatches) {
    struct Case {
        uint8_t n;
        int8_t round;
        std::vector<uint8_t> decided; // all four flags
        uint32_t count;
        int32_t played;
    };
    const Case cases[] = {
        {4, 0, {1, 0, 1, 1}, 1, 1},  // flags past m = 2 are not the round's
        {4, 2, {1, 1, 0, 0}, 2, 6},
        {8, 3, {1, 0, 2, 1}, 3, 15},
        {6, 5, {0, 0, 0, 9}, 0, 15},
    };
    for (const Case& c : cases) {
        teams(c.n);
        put_u8(header + 0x01, static_cast<uint8_t>(c.round));
        put_bytes(ram::mode8_decided.addr, std::string(c.decided.begin(), c.decided.end()));
        fill_rdram(ram::mode8_match_status.addr, 0, 4);
        EXPECT_EQ(run(fn::count_set_bytes_8017bebe), c.count);
        EXPECT_EQ(run<int32_t>(fn::count_played_matches), c.played);
        run(fn::clear_decided_flags);
        run(fn::set_match_status_flags);
        const uint32_t m = c.n / 2;
        for (uint32_t j = 0; j < 4; j++) {
            EXPECT_EQ(u8(ram::mode8_decided.addr + j), j < m ? 0 : c.decided[j]) << j;
            EXPECT_EQ(u8(ram::mode8_match_status.addr + j), j < m ? 1 : 0) << j;
        }
    }
    teams(10);
    EXPECT_FATAL(run(fn::set_match_status_flags), 1, "set_match_status_flags");
}

TEST_F(Mode8League, CurrentMatchStatusOnlyInModeEight) {
    put_bytes(ram::mode8_match_status.addr, std::string("\x00\x01\x00\x01", 4));
    const struct {
        uint8_t mode;
        int8_t match;
        uint32_t status;
    } cases[] = {{8, 1, 1}, {8, 2, 0}, {8, 3, 1}, {6, 1, 0}};
    for (const auto& c : cases) {
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        put_u8(ram::mode8_user_match.addr, static_cast<uint8_t>(c.match));
        EXPECT_EQ(run(fn::get_current_match_status), c.status);
    }
    put_u8(us::kernel::ram::match_mode.addr, 8);
    put_u8(ram::mode8_user_match.addr, 4);
    EXPECT_FATAL(run(fn::get_current_match_status), 1, "get_current_match_status");
}

TEST_F(Mode8League, IdentityResetThenTeamsNamedThroughTheSlotMap) {
    const auto team = [](uint32_t t) { return us::ram::competition_team_records.address_of(t); };
    for (uint32_t t = 0; t < 100; t++) {
        put_u8(team(t), 50);
        put_u8(team(t) + 1, 7);
    }
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(us::ram::participant_records.address_of(i), 3);
        put_u16(ram::mode8_slot_map.addr + 2 * i, 9);
    }
    teams(6);
    put_u8(header + 0x0B, 2);
    run(fn::reset_records_identity);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(u8(us::ram::participant_records.address_of(i)), i < 6 ? i : 0xFF) << i;
        EXPECT_EQ(u8(team(i) + 1), i == 0 ? 0 : 1) << i;
        EXPECT_EQ(u16(ram::mode8_slot_map.addr + 2 * i), i);
    }
    for (uint32_t t = 0; t < 100; t++) {
        EXPECT_EQ(u8(team(t)), 0xFF) << t;
    }
    EXPECT_EQ(u8(team(8) + 1), 7);
    put_u16(ram::mode8_slot_map.addr + 2 * 3, 5);
    run(fn::set_mapped_team_id, uint16_t{3}, uint32_t{42});
    EXPECT_EQ(u8(team(5)), 42);
    EXPECT_EQ(u8(team(3)), 0xFF);
    teams(0);
    EXPECT_FATAL(run(fn::reset_records_identity), 1, "reset_records_identity");
}

} // namespace

namespace {

TEST_F(Mode8League, LevelBytesAndSideBytes) {
    const uint32_t level0 = us::ram::team_records.address_of(0) + 0xE40;
    const uint32_t level1 = us::ram::team_records.address_of(1) + 0xE40;
    put_u8(0x80136145, 5);
    const struct {
        uint8_t setting, side0, side1;
    } cases[] = {{8, 5, 5}, {0, 2, 5}, {3, 2, 5}, {4, 2, 2}, {7, 2, 2}, {0xFF, 2, 5}};
    for (const auto& c : cases) {
        put_u8(0x80136140, c.setting);
        run(fn::set_team_byte_e40_from_settings);
        EXPECT_EQ(u8(level0), c.side0) << int{c.setting};
        EXPECT_EQ(u8(level1), c.side1) << int{c.setting};
    }
    const struct {
        uint8_t mode;
        std::string before, after;
    } sides[] = {
        {8, std::string("\x01\x01\x00\x00", 4), std::string("\x00\x01\x01\x00", 4)},
        {8, std::string("\x01\x01\x01\x00", 4), std::string("\x01\x00\x01\x01", 4)},
        {6, std::string("\x01\x01\x01\x00", 4), std::string("\x01\x01\x01\x00", 4)},
    };
    for (const auto& c : sides) {
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        put_bytes(ram::mode8_side_bytes.addr, c.before);
        const uint32_t v0 = run(fn::update_mode8_side_bytes);
        EXPECT_EQ(bytes(ram::mode8_side_bytes.addr, 4), std::vector<uint8_t>(c.after.begin(), c.after.end()));
        if (c.mode != 8) {
            EXPECT_EQ(v0, c.mode);
        }
    }
    run(fn::clear_side_byte_pairs);
    EXPECT_EQ(bytes(ram::mode8_side_bytes.addr, 4), std::vector<uint8_t>(4, 0));
}

} // namespace
