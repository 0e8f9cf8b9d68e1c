// The career player's 56-byte match record against a model of its layout written here, its
// copy into the first team, the line-up slot search, the listed-level sums and the grades.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t buffer = 0x80300000;
// Eleven bytes, one for each line-up slot; a nonzero byte marks the slot as taken. The formation
// test rewrites them for each row before it runs the slot search.
constexpr uint32_t taken_at = 0x80300100;
constexpr uint32_t team0 = us::ram::team_records.addr;

// The percentage the test's stand-in for the percent mapping gives: not a whole number, and
// above 255 for large arguments, so truncation and the low byte show.
float percent_of(float b, float v) { return b * 1.5f + v * 0.25f + 0.75f; }

// The real builder and the model of its output share their inputs here. The stub answers the
// builder with percent_of and model_record calls the same function, so byte 0x2E can be compared
// exactly; both also read the tables the constructor fills.
class CareerPlayerData : public CareerTest {
protected:
    CareerPlayerData()
        : percent_(us::scene3d::fn::map_value_to_percent_b, [](uint8_t*, recomp_context* ctx) {
              // Floating-point arguments arrive in f12 and f14 and the result goes back in f0, as
              // the MIPS calling convention has it.
              ctx->f0.fl = percent_of(ctx->f12.fl, ctx->f14.fl);
          }) {
        load_career();
        for (uint32_t p = 0; p < 11; p++) {
            // The shift binds tighter than the OR, so position 4 gives 0x0010 | 0x0002 = 0x0012.
            // Position 10 gives 0x0402, which shares bit 0x0400 with group 1, so the group bits
            // have to be combined by OR and not by addition.
            put_u16(xram::position_words.addr + 2 * p, static_cast<uint16_t>(0x0001 << p | 0x0002));
        }
        for (uint32_t b = 0; b < 10; b++) {
            // The entries run 0x1103, 0x1113 and so on to 0x1193. The record keeps the low byte,
            // so a builder taking the high half would store 0x11 and show.
            put_u16(xram::badge_words + 2 * b, static_cast<uint16_t>(0x1100 + 0x10 * b + 3));
        }
        for (uint32_t i = 0; i < 12; i++) {
            // Twelve bytes make three entries of four, entry 1 being 0xA4 to 0xA7. The index at
            // record offset 0x34 therefore has to stay within 0 to 2.
            put_u8(xram::look_entries + i, static_cast<uint8_t>(0xA0 + i));
        }
    }
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    int16_t g(uint32_t off) const { return s16(base + off); }

    // The record by the layout's rules, read from the career record's bytes.
    std::array<uint8_t, 52> model_record(const std::vector<uint8_t>& rec, bool vary, int draw) const;

    us_test::ScriptedDraws draws;
    support::RoutineStub percent_;
};

// rec is a copy of the career record taken before the builder ran, while the position, look and
// badge tables are read from live memory. The result covers the 52 bytes the builder writes.
std::array<uint8_t, 52> CareerPlayerData::model_record(const std::vector<uint8_t>& rec, bool vary, int draw) const {
    const CareerPlayerData& t = *this;
    // Fields are big-endian signed halfwords. This local h hides the fixture's h, which writes a
    // field, so inside the model h(off) reads.
    const auto h = [&rec](uint32_t off) { return static_cast<int16_t>(rec[off] << 8 | rec[off + 1]); };
    const auto level = [&h](int a) { return h(0x4AE + 2 * a); };
    // The conversion to unsigned 16 bits turns negative values into large ones, so they give 1. At
    // the threshold, 16 gives 0 and 17 gives 1.
    const auto nib = [](int v) { return static_cast<uint16_t>(v) < 17 ? 0 : 1; };
    // Bytes 0x0A to 0x0D and 0x10 get no value below and stay zero. The random test fills the
    // buffer with 0xEE beforehand, so the builder has to write those zeros itself.
    std::array<uint8_t, 52> m{};
    uint32_t skills = 0, flags = 0;
    for (int i = 0; i < 23; i++) {
        skills |= h(0x202 + 2 * i) == 1 ? 1u << i : 0u;
    }
    for (int i = 0; i < 32; i++) {
        flags |= h(0x250 + 2 * i) == 1 ? 1u << i : 0u;
    }
    for (int b = 0; b < 4; b++) {
        // Both words are stored high byte first: skill 0 ends up in the lowest bit of byte 3 and
        // flag 31 in the top bit of byte 4.
        m[b] = static_cast<uint8_t>(skills >> (24 - 8 * b));
        m[4 + b] = static_cast<uint8_t>(flags >> (24 - 8 * b));
    }
    uint16_t word = t.u16(xram::position_words.addr + 2 * h(0x36));
    const int group = h(0x1C4);
    const int side = level(17);
    if (group >= 1 && group <= 3) {
        // A group owns two neighbouring bits, starting at 0x0400, 0x1000 or 0x4000. A side level
        // below 33 sets the lower bit, 33 to 65 sets both and 66 or more the upper: group 3 at
        // level 50 gives 3 * 0x4000 = 0xC000.
        const uint16_t low = static_cast<uint16_t>(0x0400 << (2 * (group - 1)));
        word |= side < 33 ? low : side < 66 ? static_cast<uint16_t>(3 * low) : static_cast<uint16_t>(2 * low);
    }
    m[8] = static_cast<uint8_t>(word >> 8);
    m[9] = static_cast<uint8_t>(word);
    m[0x0E] = static_cast<uint8_t>(nib(h(0x1D0 + 12)) * 0x11);
    // Bits 2 and 3 of level 19 move up to bits 4 and 5, and level 20 fills bits 0 and 1. Levels 13
    // and 6 give 0x0C << 2 | 2 = 0x32.
    m[0x0F] = static_cast<uint8_t>((level(19) & 0x0C) << 2 | (level(20) & 3));
    for (int i = 0; i < 4; i++) {
        m[0x11 + i] = t.u8(xram::look_entries + 4 * h(0x34) + i);
    }
    m[0x15] = static_cast<uint8_t>(nib(h(0x338 + 14)) << 4 | nib(h(0x1D0 + 4)));
    m[0x16] = static_cast<uint8_t>(level(21) << 4 | (level(22) & 0xF));
    m[0x17] = static_cast<uint8_t>(level(23) << 4 | (level(24) & 0xF));
    for (int i = 0; i < 8; i++) {
        m[0x18 + i] = rec[2 * i + 1];
    }
    for (int a = 1; a <= 14; a++) {
        m[0x20 + a - 1] = static_cast<uint8_t>(level(a));
    }
    // With level 14 at 250 and no variation the arguments are 350 and 240, giving 525 + 60 + 0.75
    // = 585.75. That truncates to 585, whose low byte is 73. The draw moves the second argument
    // alone.
    const float p = percent_of(static_cast<float>(level(14) + 100), static_cast<float>(level(14) - 10 + (vary ? draw : 0)));
    // The value goes through a 32-bit integer first because converting a float above 255 straight
    // to a byte is undefined in C++.
    m[0x2E] = static_cast<uint8_t>(static_cast<uint32_t>(p));
    for (int a = 15; a <= 18; a++) {
        m[0x2F + a - 15] = static_cast<uint8_t>(level(a));
    }
    m[0x33] = static_cast<uint8_t>(t.u16(xram::badge_words + 2 * h(0x1C6)));
    return m;
}

TEST_F(CareerPlayerData, RecordMatchesTheLayoutOverRandomCareers) {
    std::mt19937 rng(196);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The whole record is filled first and the special fields are narrowed afterwards; in the
        // opposite order this loop would overwrite them. Values up to 300 put something in the
        // high bytes too.
        for (uint32_t off = 0; off < us::created_player_record::size - 1; off += 2) {
            h(off, pick(0, 300));
        }
        for (int i = 0; i < 23 + 32; i++) {
            h(0x202 + 2 * i, pick(0, 2)); // a flag of 2 is not a set flag
        }
        // These fields index tables of three, eleven and ten entries, so random values up to 300
        // would read past what the constructor filled. The group runs from 0 to 4 to include both
        // neighbours of the valid range 1 to 3.
        h(0x34, pick(0, 2));
        h(0x36, pick(0, 10));
        h(0x1C4, pick(0, 4));
        h(0x1C6, pick(0, 9));
        h(0x4AE + 2 * 17, std::vector<int>{0, 32, 33, 65, 66, 200}[pick(0, 5)]);
        h(0x1D0 + 12, std::vector<int>{16, 17, 240}[pick(0, 2)]);
        h(0x4AE + 2 * 14, round == 0 ? 250 : pick(10, 120)); // round 0: a percentage above 255
        std::vector<uint8_t> rec(us::created_player_record::size);
        for (uint32_t i = 0; i < rec.size(); i++) {
            rec[i] = u8(base + i);
        }
        const bool vary = round % 2 == 1;
        const int draw = pick(0, 9);
        draws.script({static_cast<uint16_t>(draw)});
        for (uint32_t i = 0; i < 56; i++) {
            put_u8(buffer + i, 0xEE);
        }
        // Bit 16 is set in both arguments, so the calls differ in the low bit alone. A builder
        // testing the full word would vary the record in the even rounds as well.
        run(xfn::build_career_player_data, buffer, vary ? 0x10001u : 0x10000u);
        const std::array<uint8_t, 52> m = model_record(rec, vary, draw);
        for (uint32_t i = 0; i < 52; i++) {
            ASSERT_EQ(u8(buffer + i), m[i]) << "byte 0x" << std::hex << i;
        }
        for (uint32_t i = 52; i < 56; i++) {
            EXPECT_EQ(u8(buffer + i), 0xEE) << "the builder leaves byte " << i;
        }
        EXPECT_EQ(draws.ranges, vary ? std::vector<uint16_t>{10} : std::vector<uint16_t>{});
    }
}

TEST_F(CareerPlayerData, PositionBitsByGroupAndSideLevel) {
    struct row {
        int group, side;
        uint16_t bits;
    };
    const std::vector<row> rows{
        {0, 50, 0},       {4, 50, 0},       {1, 32, 0x0400}, {1, 33, 0x0C00}, {1, 66, 0x0800}, {2, 0, 0x1000},
        {2, 65, 0x3000},  {2, 99, 0x2000},  {3, 32, 0x4000}, {3, 33, 0xC000}, {3, 66, 0x8000},
    };
    // Position 4 contributes 0x0012, which lies clear of the group bits from 0x0400 up, so the
    // expected word is a plain OR of the two.
    h(0x36, 4);
    for (const row& c : rows) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " level " + std::to_string(c.side));
        h(0x1C4, c.group);
        h(0x4AE + 2 * 17, c.side);
        run(xfn::build_career_player_data, buffer, 0u);
        EXPECT_EQ(u16(buffer + 8), static_cast<uint16_t>(0x0012 | c.bits));
    }
}

TEST_F(CareerPlayerData, StoredIntoTheFirstTeamByPositionClassWithZeroTail) {
    h(0x4AE + 2 * 14, 40);
    for (const uint16_t klass : {uint16_t{2}, uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE("class " + std::to_string(klass));
        for (uint32_t i = 0; i < 2 * 76; i++) {
            // Both 76-byte player entries are marked, so the checks below can tell which one
            // received the record and where the copy stopped.
            put_u8(team0 + 0x28 + i, 0x5A);
        }
        put_u16(xram::week_position_class.addr, klass);
        draws.script({});
        run(xfn::store_career_player);
        // The same build without variation goes into the buffer and serves as the expected content
        // of the stored copy.
        run(xfn::build_career_player_data, buffer, 0u);
        const uint32_t into = team0 + 0x28 + (klass == 2 ? 0 : 76);
        const uint32_t other = team0 + 0x28 + (klass == 2 ? 76 : 0);
        for (uint32_t i = 0; i < 52; i++) {
            ASSERT_EQ(u8(into + i), u8(buffer + i)) << i;
        }
        for (uint32_t i = 52; i < 56; i++) {
            EXPECT_EQ(u8(into + i), 0) << i;
        }
        EXPECT_EQ(u8(other), 0x5A);
        EXPECT_EQ(u8(into + 56), 0x5A) << "only 56 bytes are copied";
        EXPECT_TRUE(draws.ranges.empty()) << "stored without variation";
    }
}

TEST_F(CareerPlayerData, FormationSlotByRoleThenGroupElseZero) {
    constexpr uint32_t formation = 3;
    put_u8(team0 + 1, formation);
    // Slot s plays role (s + 2) % 11; the slot group is the role's.
    constexpr uint8_t groups[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (uint32_t s = 0; s < 11; s++) {
        const uint8_t role = static_cast<uint8_t>((s + 2) % 11);
        // A formation takes 66 bytes, eleven slots of 6. The upper six bits are set to show that
        // the group is read from the low two: slot 3 plays role 5 of group 2 and holds 0xFE.
        put_u8(0x801E2E94 + 66 * formation + 6 * s, static_cast<uint8_t>(0xFC | groups[role]));
        put_u8(0x801E2E95 + 66 * formation + 6 * s, role);
    }
    struct row {
        int role;
        std::vector<uint32_t> taken;
        uint32_t slot;
    };
    const std::vector<row> rows{
        {5, {}, 3},              // role 5 sits in slot 3
        {5, {3}, 4},             // taken: the first free slot of group 2 (roles 6 at slot 4)
        {5, {3, 4, 5}, 0},       // group 2 is full: slot 0
        {0, {}, 9},              // the goalkeeper's slot
        {8, {6, 7, 8}, 0},       // every group-3 slot taken
        {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
    };
    for (const row& c : rows) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        for (uint32_t s = 0; s < 11; s++) {
            put_u8(taken_at + s, 0);
        }
        for (const uint32_t s : c.taken) {
            put_u8(taken_at + s, 1);
        }
        EXPECT_EQ(run<uint32_t>(xfn::find_formation_slot, 0u, c.role, taken_at), c.slot);
    }
    EXPECT_EQ(run<uint32_t>(xfn::formation_slot_role, formation, 4u), 6u);
    EXPECT_EQ(run<uint32_t>(xfn::formation_slot_group, formation, 4u), 2u);
}

TEST_F(CareerPlayerData, ListedLevelsSkipOneOrTwelveByMode) {
    // The -1 ends the list, so the 5 after it must not count. Mode 0 leaves out entry 1 and the
    // nonzero modes leave out entry 12, which keeps four levels either way.
    const std::vector<int16_t> list{3, 1, 12, 7, 24, -1, 5};
    for (uint32_t i = 0; i < list.size(); i++) {
        put_u16(0x801E5370 + 2 * i, static_cast<uint16_t>(list[i]));
    }
    for (int a = 0; a < 25; a++) {
        // Level a is 100 + a, so a sum tells which entries went into it: 446 with 12 and without
        // 1, 435 the other way round.
        h(0x4AE + 2 * a, 100 + a);
    }
    EXPECT_EQ(run<int16_t>(xfn::sum_record_list, 0), 103 + 112 + 107 + 124);
    EXPECT_EQ(run<int8_t>(xfn::count_listed_levels, 0), 4);
    EXPECT_EQ(run<int16_t>(xfn::sum_record_list, 2), 103 + 101 + 107 + 124);
    EXPECT_EQ(run<int8_t>(xfn::count_listed_levels, 1), 4);
    put_u16(0x801E5370, 0xFFFF);
    EXPECT_EQ(run<int16_t>(xfn::sum_record_list, 0), 0);
    EXPECT_EQ(run<int8_t>(xfn::count_listed_levels, 0), 0);
}

TEST_F(CareerPlayerData, GradesAtTheirBounds) {
    struct row {
        int v, grade;
    };
    for (const row& c : std::vector<row>{{-5, 0}, {39, 0}, {40, 1}, {79, 1}, {80, 2}, {99, 2}, {100, 3}, {149, 3},
                                         {150, 4}, {199, 4}, {200, 5}, {229, 5}, {230, 6}, {999, 6}}) {
        h(0x338 + 2 * 5, c.v);
        EXPECT_EQ(run<int32_t>(xfn::grade_statistic, 5), c.grade) << c.v;
    }
    // The same bounds are checked by two routes, the value passed as an argument and the value
    // read from record offset 0x1CE.
    for (const row& c : std::vector<row>{{-3, 0}, {45, 0}, {46, 1}, {90, 1}, {91, 2}, {160, 2}, {161, 3}, {210, 3},
                                         {211, 4}}) {
        EXPECT_EQ(run<int32_t>(xfn::fatigue_grade_of, c.v), c.grade) << c.v;
        h(0x1CE, c.v);
        EXPECT_EQ(run<int32_t>(xfn::grade_fatigue), c.grade) << c.v;
    }
    // 0x10005 gives 0 because the low sixteen bits, 5, are what is compared.
    for (const row& c : std::vector<row>{{0, 0}, {16, 0}, {17, 1}, {240, 1}, {0x10005, 0}}) {
        EXPECT_EQ(run<int32_t>(xfn::rating_nibble, c.v), c.grade) << c.v;
    }
}

} // namespace
