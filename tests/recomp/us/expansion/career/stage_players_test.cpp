// The generated players of a stage match: names copied into the 8-byte field (padded with
// zeros, without the end code) from the tables of the stage kind and the kind's team choice, by
// choice for code 99, the fixed names for indexes from 16 and for copied players; looks by code
// with 255 the default; and the attribute bonuses of both sides with their clamps and the cap 99.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t stage = base + 0x448, choices = base + 0xE4, rule = base + 0x416, position = base + 0x36;
constexpr uint32_t level_base = base + 0x410, statistic0 = base + 0x338, season = base + 0x1BC, month = base + 0x1BE;
constexpr uint32_t side_players[2] = {0x801A80F4, 0x801A92DC};
constexpr uint32_t player = 0x80340000, name = player + 0x18;

// An 8-byte name text: the letters, then the end code when shorter.
std::string text(const std::string& letters) { return letters.size() < 8 ? letters + "\xFF\x11" : letters; }
std::vector<uint8_t> field(const std::string& letters) {
    std::vector<uint8_t> out(letters.begin(), letters.end());
    out.resize(8, 0);
    return out;
}

class StagePlayers : public CareerTest {
protected:
    StagePlayers() {
        load_career();
        for (uint32_t i = 0; i < 4; i++) {
            put_bytes(xram::fixed_names + 12 * i, text(std::string("FIX") + char('A' + i)));
        }
    }
    void choice(uint32_t k, uint16_t v) { put_u16(choices + 2 * k, v); }
    us_test::Events events;
};

TEST_F(StagePlayers, NamesArePaddedWithZerosAndStopAtTheEndCode) {
    struct row {
        std::string source;
        std::vector<uint8_t> expected;
    };
    const row rows[] = {
        {"ABC\xFF\x11XYZ", field("ABC")},
        {"ABCDEFGH\xFF\x11", field("ABCDEFGH")},
        {"ABCDEFGHIJ", field("ABCDEFGH")},
        {"\xFF\x11QRSTUVW", field("")},
        // A line break is no end: it is copied as it stands.
        {std::string("AB\xFF\x10" "CDEF", 8), {'A', 'B', 0xFF, 0x10, 'C', 'D', 'E', 'F'}},
    };
    const uint32_t source = 0x80310000;
    for (const row& c : rows) {
        SCOPED_TRACE(c.source);
        fill_rdram(name, 0x55, 10);
        put_bytes(source, c.source);
        run(xfn::copy_player_name, name, source);
        EXPECT_EQ(bytes(name, 8), c.expected);
        EXPECT_EQ(u8(name + 8), 0x55);
    }
}

TEST_F(StagePlayers, NamesComeFromTheKindsTablesByCodeOrByChoice) {
    // Team choices: kind 0 row 2, kind 10 row 1 (high byte ignored), kind 9 row 3, kind 1 row 0.
    choice(0, 0x0102);
    choice(10, 0x0201);
    choice(9, 3);
    choice(1, 0);
    // Name codes: kinds 10/16 table, index 5 -> 7, index 6 -> 99; kinds 9/14 table, index 0 -> 4;
    // the table of the other kinds, index 2 -> 29.
    put_u8(xram::name_code_tables + 16 + 5, 7);
    put_u8(xram::name_code_tables + 16 + 6, 99);
    put_u8(xram::name_code_tables + 0, 4);
    put_u8(xram::name_code_tables + 64 + 2, 29);
    put_bytes(xram::kind0_names + 8 * (20 * 2 + 3), text("KEEPER"));
    put_bytes(xram::kind_names + 8 * (30 * 1 + 7), text("SEVENTH"));
    put_bytes(xram::kind_names + 8 * (30 * 3 + 4), text("NINE"));
    put_bytes(xram::kind_names + 8 * (30 * 0 + 29), text("LASTONE"));
    // By choice for kind 10: list word 10, entry by the choice's low byte 1.
    const uint32_t list = 0x80320000, chosen = 0x80320100;
    put_u32(xram::name_lists + 4 * 10, list);
    put_u32(list + 4 + 4 * 1, chosen);
    put_bytes(chosen, text("CHOSEN"));

    struct row {
        int32_t kind, index;
        std::vector<uint8_t> expected;
    };
    const row rows[] = {
        {0, 3, field("KEEPER")},   {10, 5, field("SEVENTH")}, {10, 6, field("CHOSEN")}, {9, 0, field("NINE")},
        {1, 2, field("LASTONE")},  {0, 16, field("FIXA")},    {10, 99, field("FIXA")},  {0, 21, field("FIXA")},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.index));
        fill_rdram(name, 0x55, 8);
        run(xfn::set_player_name, name, c.kind, c.index);
        EXPECT_EQ(bytes(name, 8), c.expected);
    }
    // The user's player (k = 0) keeps the name it has.
    fill_rdram(name, 0x55, 8);
    run(xfn::set_player_name_by_choice, name, 0);
    EXPECT_EQ(bytes(name, 8), std::vector<uint8_t>(8, 0x55));
}

TEST_F(StagePlayers, CopiedPlayersTakeTheFixedNameOfTheStage) {
    struct row {
        int16_t stage;
        int32_t index;
        std::string expected;
    };
    for (const row& c : {row{0, 0, "FIXB"}, row{1, 15, "FIXC"}, row{2, 3, "FIXD"}, row{7, 0, "FIXB"},
                         row{1, 16, "FIXA"}}) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.index));
        put_u16(stage, static_cast<uint16_t>(c.stage));
        run(xfn::rename_copied_player, name, c.index);
        EXPECT_EQ(bytes(name, 8), field(c.expected));
    }
}

TEST_F(StagePlayers, LooksComeFromTheCodeTablesWith255TheDefault) {
    put_bytes(xram::default_look, "\x0D\x0E\x0F\x10");
    for (uint32_t c = 0; c < 8; c++) {
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(xram::looks + 4 * c + i, static_cast<uint8_t>(0x10 * c + i + 1));
        }
    }
    // Kind 0 takes the whole choice 3 (rows of 20); kind 15 the 11/15 table, choice 2, rows of 16.
    choice(0, 3);
    choice(15, 2);
    choice(4, 1);
    put_u8(xram::kind0_look_codes + 20 * 3 + 2, 5);
    put_u8(xram::kind0_look_codes + 20 * 3 + 4, 255);
    put_u8(xram::look_code_tables + 0x180 * 2 + 16 * 2 + 7, 6);
    put_u8(xram::look_code_tables + 0x180 * 4 + 16 * 1 + 0, 3);
    // A kind past 16 takes the table of the other kinds.
    choice(20, 1);
    put_u8(xram::look_code_tables + 0x180 * 4 + 16 * 1 + 1, 7);
    struct row {
        int32_t kind, index;
        std::vector<uint8_t> expected;
    };
    const row rows[] = {
        {0, 2, {0x51, 0x52, 0x53, 0x54}}, {0, 4, {0x0D, 0x0E, 0x0F, 0x10}}, {15, 7, {0x61, 0x62, 0x63, 0x64}},
        {4, 0, {0x31, 0x32, 0x33, 0x34}}, {20, 1, {0x71, 0x72, 0x73, 0x74}}, {0, 16, {0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.index));
        fill_rdram(player, 0xAA, 0x38);
        run(xfn::set_player_appearance, player, c.kind, c.index);
        EXPECT_EQ(bytes(player + 0x11, 4), c.expected);
        EXPECT_EQ(u8(player + 0x10), 0xAA);
        EXPECT_EQ(u8(player + 0x15), 0xAA);
    }
}

TEST_F(StagePlayers, Side1BonusCountsMonthsFromMonth3OfTheFirstSeason) {
    struct row {
        int16_t season, month, expected;
    };
    // trunc (0.8 x months): 0, 18 (23 months), 7 (9), 6 (8), 25 (32).
    for (const row& c : {row{0, 3, 0}, row{1, 2, 18}, row{0, 0, 7}, row{0, 11, 6}, row{2, 11, 25}}) {
        SCOPED_TRACE(std::to_string(c.season) + "/" + std::to_string(c.month));
        put_u16(season, static_cast<uint16_t>(c.season));
        put_u16(month, static_cast<uint16_t>(c.month));
        EXPECT_EQ(run<int16_t>(xfn::compute_side1_bonus), c.expected);
    }
}

TEST_F(StagePlayers, Side0BonusPartsAndTheirClamp) {
    // Rating part: trunc (trunc ((statistic 0 - 55) / 10) x 0.8), never below 0.
    for (const auto& [statistic, expected] :
         std::vector<std::pair<int16_t, int16_t>>{{60, 0}, {75, 1}, {54, 0}, {0, 0}, {105, 4}, {255, 16}}) {
        put_u16(statistic0, static_cast<uint16_t>(statistic));
        EXPECT_EQ(run<int16_t>(xfn::attribute_bonus_from_rating), expected) << statistic;
    }
    for (const auto& [r, expected] : std::vector<std::pair<uint16_t, int16_t>>{{1, 5}, {0, 0}, {2, 0}, {3, 0}}) {
        put_u16(rule, r);
        EXPECT_EQ(run<int16_t>(xfn::attribute_bonus_from_option), expected) << r;
    }

    // Progress part: (sum - base) / count x 0.34, with the position as the list mode.
    int32_t count = 0, sum = 0;
    std::vector<uint32_t> modes;
    support::RoutineStub counter(xfn::count_listed_levels, [&](uint8_t*, recomp_context* ctx) {
        modes.push_back(static_cast<uint32_t>(ctx->r4));
        ctx->r2 = count;
    });
    support::RoutineStub summer(xfn::sum_record_list, [&](uint8_t*, recomp_context* ctx) {
        modes.push_back(static_cast<uint32_t>(ctx->r4));
        ctx->r2 = sum;
    });
    put_u16(position, 7);
    struct row {
        int32_t count, sum;
        uint16_t base;
        int16_t expected;
    };
    // 80 / 4 = 20 -> 6; -40 / 4 = -10 -> -3; 99 / 10 = 9 -> 3; no listed level -> 0.
    for (const row& c : {row{4, 100, 20, 6}, row{4, 10, 50, -3}, row{10, 99, 0, 3}, row{0, 500, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.sum));
        count = c.count;
        sum = c.sum;
        modes.clear();
        put_u16(level_base, c.base);
        EXPECT_EQ(run<int16_t>(xfn::attribute_bonus_from_progress), c.expected);
        EXPECT_EQ(modes, std::vector<uint32_t>({7, 7}));
    }

    // The sum of the three parts is held to 0..25.
    int16_t parts[3] = {};
    support::RoutineStub a(xfn::attribute_bonus_from_progress, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = parts[0]; });
    support::RoutineStub b(xfn::attribute_bonus_from_option, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = parts[1]; });
    support::RoutineStub c(xfn::attribute_bonus_from_rating, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = parts[2]; });
    struct sum_row {
        int16_t a, b, c, expected;
    };
    for (const sum_row& s : {sum_row{3, 0, 1, 4}, sum_row{10, 5, 20, 25}, sum_row{-30, 5, 0, 0}, sum_row{20, 5, 0, 25}}) {
        parts[0] = s.a;
        parts[1] = s.b;
        parts[2] = s.c;
        EXPECT_EQ(run<int16_t>(xfn::compute_attribute_bonus), s.expected) << s.a << " " << s.b << " " << s.c;
    }
}

TEST_F(StagePlayers, AttributesGrowByTheBonusUpTo99) {
    const uint8_t before[12] = {90, 10, 74, 0, 98, 99, 50, 1, 73, 60, 33, 12};
    for (uint32_t i = 0; i < 12; i++) {
        put_u8(player + 0x20 + i, before[i]);
    }
    put_u8(player + 0x1F, 7);
    put_u8(player + 0x2C, 7);
    run(xfn::add_to_player_attributes, player, 25);
    EXPECT_EQ(bytes(player + 0x20, 12), std::vector<uint8_t>({99, 35, 99, 25, 99, 99, 75, 26, 98, 85, 58, 37}));
    EXPECT_EQ(u8(player + 0x1F), 7);
    EXPECT_EQ(u8(player + 0x2C), 7);
}

TEST_F(StagePlayers, SidesAreBoostedWholeButTheUsersPlayer) {
    events.add(xfn::compute_attribute_bonus, "bonus", 0, 7);
    auto attribute0 = [this](uint32_t side, uint32_t n) { return u8(side_players[side] + 76 * n + 0x20); };
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t n = 0; n < 22; n++) {
            fill_rdram(side_players[side] + 76 * n + 0x20, 50, 12);
        }
    }
    run(xfn::boost_side0_attributes, 4);
    EXPECT_EQ(events.take(), std::vector<std::string>({"bonus"}));
    for (uint32_t n = 0; n < 22; n++) {
        EXPECT_EQ(attribute0(0, n), n == 4 || n >= 16 ? 50 : 57) << n;
        EXPECT_EQ(u8(side_players[0] + 76 * n + 0x2B), n == 4 || n >= 16 ? 50 : 57) << n;
    }
    put_u16(season, 1);
    put_u16(month, 2);
    run(xfn::boost_side1_attributes);
    for (uint32_t n = 0; n < 22; n++) {
        EXPECT_EQ(attribute0(1, n), n >= 16 ? 50 : 68) << n;
    }
}

} // namespace
