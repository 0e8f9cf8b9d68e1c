// The team statistics screen: the build of every page value against a model of the screen's
// tables over random records, mode categories and rounds played; the value forms of the rows
// (integers, averages, minutes and seconds); the row, header and squad line cells; and the
// screen through the harness: paging, the sides of match mode 8 and the turn bytes on leaving.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s38 = us_test::s38;

// Record layout shared by these tests: user u starts at users + 1240 * u, with its competition
// entry index k in byte 0 and its 64-byte statistics block at +0x34. Entry k starts at entries +
// 434 * k, with eight result bytes at +0x19A and two halfword figures per squad member at +4 and
// +10, ten bytes apart.
constexpr uint32_t users = ram::participant_records.addr, user_size = 1240;
constexpr uint32_t entries = ram::competition_team_records.addr, entry_size = 434;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t squad_table = ram::squad_table.addr;
constexpr uint32_t member_table = ram::squad_byte_table;
constexpr uint32_t lineup = ram::lineups.addr;
constexpr uint32_t slots = 0x80331000; // the test's squad slots, 2 bytes per (entry, member)

// One random set of what the build reads, kept outside emulated memory so that model() works from
// the inputs and not from anything the routine wrote. Both a and b hold eight result bytes: b
// comes from the entry eleven places after a's and counts only in the second half.
struct Inputs {
    std::array<uint8_t, 64> block{};
    std::array<uint8_t, 8> a{}, b{};
    uint32_t category = 0;
    int8_t rounds = 0;
    // These matter to the result only in categories that set no flags of their own (2, 3 and 8
    // here); elsewhere they check that stale flags are overwritten.
    std::array<uint8_t, 4> old_flags{};
    uint8_t team = 0;
};

// Emulated memory is big-endian, so the first byte is the high one: {0x01, 0x2C} gives 300,
// whatever the host's byte order.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The screen's values as its tables give them.
struct Expected {
    // Item numbers are the index into this array and are used by the flags, the labels and the
    // summary order, so its order must not change on its own.
    std::array<int16_t, 13> items{};
    // 43 slots = 13 items + 9 rows of page 1 + 10 of page 2 + 11 of page 3.
    std::array<int16_t, 43> summary{};
    std::array<int16_t, 9> page1{};
    std::array<int16_t, 10> page2{};
    std::array<int16_t, 11> page3{};
    // Page 0 varies in length because flagged items are left out: six items are always listed,
    // category 0 gives 9 rows, categories 4, 6 and 7 give 10. page0_items keeps the item number
    // behind each row.
    std::vector<int16_t> page0, page0_items;
    std::array<uint8_t, 4> flags{};
    int16_t matches = 0;
};

// Computes the expected tables from the inputs alone. Casts to int16_t and uint8_t stand where the
// screen's values have those widths, and they matter because random bytes easily go past what a
// real season could give.
Expected model(const Inputs& in) {
    Expected e;
    // The second block joins in from round 15 in category 0 and from round 31 in category 1.
    // Otherwise r stays zero, so the sums below need no separate path.
    const bool second_half = (in.category == 0 && in.rounds >= 15) || (in.category == 1 && in.rounds >= 31);
    std::array<uint8_t, 8> r{};
    if (second_half) {
        r = in.b;
    }
    const uint8_t* B = in.block.data();
    const auto h = [&](uint32_t n) { return static_cast<int16_t>(be16(B + n)); };
    // Rebuilds a big-endian float from four bytes and gives hundredths cut toward zero: 0.559
    // becomes 55 and -0.559 becomes -55.
    const auto pct = [&](uint32_t n) {
        float f;
        const uint32_t bits = static_cast<uint32_t>(B[n]) << 24 | static_cast<uint32_t>(B[n + 1]) << 16 |
                              static_cast<uint32_t>(B[n + 2]) << 8 | B[n + 3];
        std::memcpy(&f, &bits, 4);
        return static_cast<int16_t>(static_cast<int32_t>(f * 100.0f));
    };
    const int16_t wins = static_cast<int16_t>(in.a[0] + r[0]);
    const int16_t losses = static_cast<int16_t>(in.a[2] + r[2]);
    const int16_t one = static_cast<int16_t>(in.a[3] + r[3]);
    const int16_t gf = static_cast<int16_t>(be16(&in.a[4]) + be16(&r[4]));
    const int16_t ga = static_cast<int16_t>(be16(&in.a[6]) + be16(&r[6]));
    // The subtraction wraps to a byte. With 4 wins and B[0] = 5 the result is 255, not -1, and
    // points then count 3 * 255 for it. Random blocks reach this case often, so the cast has to
    // stay.
    const uint8_t plain = static_cast<uint8_t>(wins - B[0] - B[4] - B[2]);
    // The third result count is also cut to a byte here, although the item itself keeps the full
    // sum: 200 + 100 shows as 300 in item 2 but adds 44 points.
    const int16_t points = static_cast<int16_t>(3 * plain + 2 * B[2] + 2 * B[4] + static_cast<uint8_t>(one) + B[0]);
    e.items = {wins, losses, one, points, gf, ga, static_cast<int16_t>(gf - ga), B[2], B[3], B[4], B[5], B[0], B[1]};
    e.matches = static_cast<int16_t>(wins + losses + one);
    // From round 30 in category 0 the match count is fixed at 30, whatever the three result counts
    // add up to.
    if (in.category == 0 && in.rounds >= 30) {
        e.matches = 30;
    }
    switch (in.category) {
    case 0:
    case 1:
    case 5: e.flags = {1, 0, 0, 1}; break;
    case 7: e.flags = {1, 0, 1, 0}; break;
    case 4:
    case 6: e.flags = {0, 1, 1, 0}; break;
    // The remaining categories leave the flags as they were before the build, so the expected page
    // 0 depends on the earlier state.
    default: e.flags = in.old_flags;
    }
    e.page1 = {B[6], B[7], h(0x0C), h(0x0E), B[0x0A], B[0x16], h(0x1C), h(0x18), h(0x1A)};
    // The first two rows repeat the goals summed over both blocks, while the other rows come
    // straight from the statistics block. The last two are the float fields in hundredths.
    e.page2 = {gf, ga, h(0x14), B[6], B[7], h(0x0C), h(0x0E), B[0x0A], pct(0x38), pct(0x3C)};
    e.page3 = {h(0x20), h(0x26), B[0x29], B[0x2B], B[0x2F], B[0x30], B[0x31], B[0x34], B[8], B[9], B[0x37]};
    // Summary slots 0-12 hold items 0-6, 11, 12, 9, 10, 7, 8; then pages 1, 2 and 3.
    const int order[13] = {0, 1, 2, 3, 4, 5, 6, 11, 12, 9, 10, 7, 8};
    for (int s = 0; s < 13; s++) {
        // The order differs from the item order only after slot 6: slot 7 takes item 11, which is
        // B[0], and slot 11 takes item 7, which is B[2].
        e.summary[s] = e.items[order[s]];
    }
    // Pages are laid end to end, so a page row has a fixed slot: page 1 row r is 13 + r, page 2
    // row r is 22 + r, page 3 row r is 32 + r. Page 3 row 4 is therefore slot 36.
    std::copy(e.page1.begin(), e.page1.end(), e.summary.begin() + 13);
    std::copy(e.page2.begin(), e.page2.end(), e.summary.begin() + 22);
    std::copy(e.page3.begin(), e.page3.end(), e.summary.begin() + 32);
    for (int i = 0; i < 13; i++) {
        // Flag 3 governs item 2, flag 0 items 7 and 8, flag 1 items 9 and 10, flag 2 items 11 and
        // 12; the rest are always listed. Skipped items leave no gap, so with flag 3 clear item 3
        // moves up to row 2.
        const bool listed = i == 2 ? e.flags[3] : i == 7 || i == 8 ? e.flags[0] : i == 9 || i == 10 ? e.flags[1]
                                                : i == 11 || i == 12 ? e.flags[2] : true;
        if (listed) {
            e.page0.push_back(e.items[i]);
            e.page0_items.push_back(static_cast<int16_t>(i));
        }
    }
    return e;
}

// Base fixture that replaces three lookups with stubs. The lambdas read the members when called,
// so a test may change category or team between runs without setting the stubs again.
class TeamStats : public us_test::ScreensTest {
protected:
    TeamStats() {
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(category); });
        team_.does([this](uint8_t*, recomp_context* c) { c->r2 = team; });
        // Arguments arrive in r4 (entry) and r5 (member) and the address goes back in r2. Entry 2,
        // member 3 gives slots + 2 * 47. Tests that fill the slots have to use the same formula.
        squad_.does([](uint8_t*, recomp_context* c) {
            c->r2 = static_cast<int32_t>(slots + 2 * (22 * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5)));
        });
    }
    // Sign-extends the halfword, so a stored 0xFFFF compares equal to -1.
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

    uint32_t category = 0;
    int32_t team = 0;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub team_{fn::get_434_record_byte0};
    support::RoutineStub squad_{fn::get_comp_team_squad_entry};
};

// Runs 9 categories x 7 round counts x 6 trials. Both the routine and model() start from the same
// inputs, and every output table is compared after each run. Memory is not reset between trials,
// so leftovers of one build also test the next.
TEST_F(TeamStats, BuildGivesEveryPageValueTheTablesName) {
    // A fixed seed makes the sequence repeat on each run, so a failing trial named by the trace
    // can be reached again.
    std::mt19937 rng(1234);
    const auto byte = [&] { return static_cast<uint8_t>(rng() % 256); };
    constexpr uint32_t labels = ::us::screens::s38::ram::team_stats_item_labels.addr;
    for (uint32_t i = 0; i < 13; i++) {
        // Each item gets its own label pointer, so a page-0 label shows which item it belongs to:
        // item 9 must give 0x80400090.
        put_u32(labels + 4 * i, 0x80400000 + 0x10 * i);
    }
    // The values sit on both sides of the limits: 14 and 15 for category 0's second block, 29 and
    // 30 for its fixed match count, 30 and 31 for category 1.
    const int8_t rounds_cases[] = {0, 14, 15, 29, 30, 31, 45};
    for (uint32_t cat = 0; cat <= 8; cat++) {
        for (const int8_t rounds : rounds_cases) {
            for (int trial = 0; trial < 6; trial++) {
                SCOPED_TRACE("category " + std::to_string(cat) + " rounds " + std::to_string(rounds) + " trial " + std::to_string(trial));
                Inputs in;
                // Sets the model's input and the value the stub returns together; if they
                // differed, the two sides would follow different rules.
                in.category = category = cat;
                in.rounds = rounds;
                for (uint8_t& b : in.block) {
                    b = byte();
                }
                // Two percentages as floats, some negative.
                for (const uint32_t at : {0x38u, 0x3Cu}) {
                    // Overwrites the random bytes at both float fields with values between about
                    // -1.29 and 1.29. Arbitrary bits could form a NaN or a huge number, whose
                    // conversion to an integer is undefined in C++; here the result stays within
                    // -128 to 128.
                    const float f = static_cast<float>(static_cast<int>(rng() % 20001) - 10000) / 7777.0f;
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    for (int k = 0; k < 4; k++) {
                        // Stores the most significant byte first, the order pct in the model reads
                        // back.
                        in.block[at + k] = static_cast<uint8_t>(bits >> (24 - 8 * k));
                    }
                }
                for (uint8_t& b : in.a) {
                    b = byte();
                }
                for (uint8_t& b : in.b) {
                    b = byte();
                }
                // Flags an earlier build left (or the overlay's cleared ones): the page-0 arrays
                // hold at most 11 items before the next array begins.
                const std::array<uint8_t, 4> earlier[4] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 0}};
                in.old_flags = earlier[rng() % 4];
                in.team = static_cast<uint8_t>(rng() % 114);
                team = in.team;

                // k stops at 88 so that the second block's entry, k + 11, is at most 99.
                const uint32_t user = rng() % 8, k = rng() % 89;
                put_u8(s38::ram::team_stats_user.addr, static_cast<uint8_t>(user));
                // Byte 0 of the user record links user to entry: the build goes from the user
                // index to this byte and then to the entry's results.
                put_u8(users + user_size * user, static_cast<uint8_t>(k));
                for (uint32_t i = 0; i < 64; i++) {
                    put_u8(users + user_size * user + 0x34 + i, in.block[i]);
                }
                for (uint32_t i = 0; i < 8; i++) {
                    put_u8(entries + entry_size * k + 0x19A + i, in.a[i]);
                    // The second block is written in every trial, even when the rounds say it must
                    // be ignored, so using it too early changes the totals.
                    put_u8(entries + entry_size * (k + 11) + 0x19A + i, in.b[i]);
                }
                put_u8(header + 1, static_cast<uint8_t>(rounds));
                for (uint32_t i = 0; i < 4; i++) {
                    put_u8(s38::ram::team_stats_item_flags.addr + i, in.old_flags[i]);
                }
                // Squad: line-up member indices, slots (some from the special teams 106-108),
                // member bytes and the entry's two member figures.
                std::array<uint8_t, 22> n{};
                for (uint32_t m = 0; m < 22; m++) {
                    // Members are drawn with repeats, so two lines can name the same member and
                    // the line-up is not a permutation. The checks below go through n[m] for this
                    // reason.
                    n[m] = static_cast<uint8_t>(rng() % 22);
                    put_u8(lineup + m, n[m]);
                }
                for (uint32_t j = 0; j < 22; j++) {
                    // About a quarter of the slots get a source of 106 to 108. The modulo keeps
                    // the others at 105 or less, so no ordinary slot is special by chance.
                    const uint8_t source = rng() % 4 == 0 ? static_cast<uint8_t>(106 + rng() % 3) : byte() % 106;
                    put_u8(slots + 2 * (22 * k + j), source);
                    put_u8(slots + 2 * (22 * k + j) + 1, byte());
                    put_u8(member_table + 22 * in.team + j, byte());
                    // The figures end at offset 221 of the entry, before the results at 0x19A
                    // (410), so this loop does not disturb the result bytes written above.
                    put_u16(entries + entry_size * k + 4 + 10 * j, static_cast<uint16_t>(rng()));
                    put_u16(entries + entry_size * k + 10 + 10 * j, static_cast<uint16_t>(rng()));
                }
                for (uint32_t j = 0; j < 44; j++) {
                    // Each team has 44 bytes here, 22 slots of two bytes. This table is indexed by
                    // team, unlike the test's own slots, which are indexed by entry.
                    put_u8(squad_table + 44 * in.team + j, byte());
                }

                run(s38::fn::func_802AD9D4_ovl_42AAE0);

                const Expected e = model(in);
                for (uint32_t i = 0; i < 13; i++) {
                    EXPECT_EQ(s16(s38::ram::team_stats_items.addr + 2 * i), e.items[i]) << "item " << i;
                }
                for (uint32_t s = 0; s < 43; s++) {
                    // Stops at the first wrong slot, because one shifted slot would make most of
                    // the later ones fail too.
                    ASSERT_EQ(s16(s38::ram::team_stats_summary.addr + 2 * s), e.summary[s]) << "summary slot " << s;
                }
                for (uint32_t row = 0; row < 9; row++) {
                    EXPECT_EQ(s16(s38::ram::team_stats_page1.addr + 2 * row), e.page1[row]);
                }
                for (uint32_t row = 0; row < 10; row++) {
                    EXPECT_EQ(s16(s38::ram::team_stats_page2.addr + 2 * row), e.page2[row]) << "page 2 row " << row;
                }
                for (uint32_t row = 0; row < 11; row++) {
                    EXPECT_EQ(s16(s38::ram::team_stats_page3.addr + 2 * row), e.page3[row]);
                }
                EXPECT_EQ(s16(s38::ram::team_stats_matches.addr), e.matches);
                for (uint32_t i = 0; i < 4; i++) {
                    EXPECT_EQ(u8(s38::ram::team_stats_item_flags.addr + i), e.flags[i]);
                }
                // The count must match before the rows are read; otherwise the loop would compare
                // rows that the build did not fill.
                ASSERT_EQ(u8(s38::ram::team_stats_page0_count.addr), e.page0.size());
                for (uint32_t row = 0; row < e.page0.size(); row++) {
                    EXPECT_EQ(s16(s38::ram::team_stats_page0.addr + 2 * row), e.page0[row]);
                    EXPECT_EQ(s16(s38::ram::team_stats_page0_items.addr + 2 * row), e.page0_items[row]);
                    EXPECT_EQ(u32(s38::ram::team_stats_page0_labels.addr + 4 * row),
                              0x80400000u + 0x10u * static_cast<uint32_t>(e.page0_items[row]));
                }
                // Page 0's count follows the listed items and the next three are fixed. The two
                // after them must be zero, as those pages show squad lines instead of value rows.
                const uint8_t counts[6] = {static_cast<uint8_t>(e.page0.size()), 9, 10, 11, 0, 0};
                for (uint32_t p = 0; p < 6; p++) {
                    EXPECT_EQ(u8(s38::ram::team_stats_row_counts.addr + p), counts[p]);
                }
                // Notable players from the shown team's squad slots, the two emblems.
                const uint32_t members[5] = {0x2E, 0x33, 0x36, 0x1F, 0x24};
                for (uint32_t j = 0; j < 5; j++) {
                    // The block byte is a member index that can be anything from 0 to 255 here, so
                    // the slot may lie beyond the team's 44 bytes. The expected pair is read from
                    // the same address rather than remembered from the setup.
                    const uint32_t slot = squad_table + 44 * in.team + 2 * in.block[members[j]];
                    EXPECT_EQ(u8(s38::ram::team_stats_players.addr + 2 * j), u8(slot));
                    EXPECT_EQ(u8(s38::ram::team_stats_players.addr + 2 * j + 1), u8(slot + 1));
                }
                EXPECT_EQ(u8(s38::ram::team_stats_emblems.addr), in.block[0x22]);
                EXPECT_EQ(u8(s38::ram::team_stats_emblems.addr + 1), in.block[0x28]);
                for (uint32_t m = 0; m < 22; m++) {
                    // Line m shows member n[m], so the slot is found through the line-up and not
                    // by the line number.
                    const uint32_t slot = slots + 2 * (22 * k + n[m]);
                    EXPECT_EQ(u8(s38::ram::team_stats_squad.addr + 2 * m), u8(slot));
                    EXPECT_EQ(u8(s38::ram::team_stats_squad.addr + 2 * m + 1), u8(slot + 1));
                    // For a special source all three values become -1, the mark that the squad
                    // line cells treat as nothing to show.
                    const bool special = u8(slot) >= 106 && u8(slot) <= 108;
                    EXPECT_EQ(static_cast<int8_t>(u8(s38::ram::team_stats_member_byte.addr + m)),
                              special ? -1 : static_cast<int8_t>(u8(member_table + 22 * in.team + n[m])));
                    EXPECT_EQ(s16(s38::ram::team_stats_member_a.addr + 2 * m),
                              special ? -1 : s16(entries + entry_size * k + 4 + 10 * n[m]));
                    EXPECT_EQ(s16(s38::ram::team_stats_member_b.addr + 2 * m),
                              special ? -1 : s16(entries + entry_size * k + 10 + 10 * n[m]));
                }
            }
        }
    }
}

// A worked example with plain numbers beside the random test, at the last round before the second
// block counts.
TEST_F(TeamStats, BeforeTheSecondHalfEveryTotalIsTheFirstBlocks) {
    category = 0;
    put_u8(users, 5);
    // Round 14 is one below category 0's limit of 15.
    put_u8(header + 1, 14);
    // Bytes 0, 2 and 3 are the result counts 4, 2 and 3; the last two pairs are halfwords, 9 and
    // 7. Byte 1 enters no total.
    const uint8_t a[8] = {4, 1, 2, 3, 0, 9, 0, 7};
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(entries + entry_size * 5 + 0x19A + i, a[i]);
        // Entry 16 is 5 + 11, the second block's place. If it were counted, wins would be 54
        // instead of 4.
        put_u8(entries + entry_size * 16 + 0x19A + i, 50);
        // Nonzero filler, so that the zeros checked after the run must have been written by the
        // build.
        put_u8(s38::ram::team_stats_results_b.addr + i, 0xEE);
    }
    run(s38::fn::func_802AD9D4_ovl_42AAE0);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(u8(s38::ram::team_stats_results_b.addr + i), 0) << "the second block is cleared";
    }
    // Wins, losses, one-point results, points (12 for the four plain wins, 3 for the rest),
    // goals for and against, the difference.
    const int16_t want[7] = {4, 2, 3, 15, 9, 7, 2};
    for (uint32_t i = 0; i < 7; i++) {
        EXPECT_EQ(s16(s38::ram::team_stats_items.addr + 2 * i), want[i]) << "item " << i;
    }
    EXPECT_EQ(s16(s38::ram::team_stats_matches.addr), 9);
}

// Both bad indices must end in a fatal error that names the build routine.
TEST_F(TeamStats, BadRecordsEndNamingTheBuild) {
    support::FatalThrowScope fatal;
    put_u8(users, 0xFF); // a user entry naming no competition entry
    EXPECT_FATAL(run(s38::fn::func_802AD9D4_ovl_42AAE0), 1, "func_802AD9D4_ovl_42AAE0");
    // Makes the user entry valid again, so that the line-up byte is the sole cause of the second
    // error.
    put_u8(users, 3);
    // Members run from 0 to 21, so 22 is the first value out of range.
    put_u8(lineup + 7, 22); // a line-up member past the squad
    EXPECT_FATAL(run(s38::fn::func_802AD9D4_ovl_42AAE0), 1, "func_802AD9D4_ovl_42AAE0");
}

TEST_F(TeamStats, PointsCountEachKindOfResult) {
    // The weights are 3, 2, 2, 1 and 1, giving 15 + 4 + 2 + 3 + 4 = 28 here.
    EXPECT_EQ(run(s38::fn::team_stats_points, 5u, 2u, 1u, 3u, 4u), 3u * 5 + 2 * 2 + 2 * 1 + 3 + 4);
    // All arguments at the byte maximum give 2295, which shows that the total itself is not cut to
    // a byte.
    EXPECT_EQ(run(s38::fn::team_stats_points, 255u, 255u, 255u, 255u, 255u), 9u * 255);
}

// Value rows: the number element and the fraction element of a row for its page and row.
class TeamStatsValues : public TeamStats {
protected:
    static constexpr uint32_t value = 0x80340000, fraction = 0x80340100;
    TeamStatsValues() {
        put_u32(value, fraction);
        for (uint32_t p = 0; p < 4; p++) {
            for (uint32_t row = 0; row < 12; row++) {
                // The x table has 0x30 bytes per page: twelve halfwords for the integer parts,
                // then twelve for the fractions from +0x18. Page 2 row 3 has its integer x at
                // +0x66 and its fraction x at +0x7E.
                put_u16(::us::screens::s38::ram::team_stats_value_x + 0x30 * p + 2 * row, static_cast<uint16_t>(100 + 10 * p + row));
                // Page 0 has no fraction parts; on the others every row has one but row 11.
                put_u16(::us::screens::s38::ram::team_stats_value_x + 0x30 * p + 0x18 + 2 * row, p == 0 || row == 11 ? 0 : static_cast<uint16_t>(200 + row));
            }
        }
    }
    void row_value(uint32_t p, uint32_t row, int16_t v) {
        const uint32_t pages[4] = {s38::ram::team_stats_page0.addr, s38::ram::team_stats_page1.addr, s38::ram::team_stats_page2.addr,
                                   s38::ram::team_stats_page3.addr};
        put_u16(pages[p] + 2 * row, static_cast<uint16_t>(v));
    }
    // The fraction fields mean something only when fraction_set_up is true; otherwise they stay
    // zero.
    struct drawn {
        int32_t integer, fraction;
        uint32_t integer_digits, fraction_digits;
        bool fraction_set_up;
    };
    drawn draw(uint32_t p, uint32_t row) {
        // The stub keeps its calls for the whole test, so this draw's calls begin at the count
        // taken beforehand.
        const size_t before = style14_.call_count();
        run(s38::fn::draw_team_stats_value, value, p, row);
        drawn d{};
        // Returns before the call list is indexed past its end. ADD_FAILURE is used because
        // gtest's ASSERT macros need a function that returns void.
        if (style14_.call_count() < before + 1) {
            ADD_FAILURE() << "no number element set up";
            return d;
        }
        const auto [el, x, y, layer, digits, v] = style14_.calls()[before].args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, int32_t>();
        EXPECT_EQ(el, value);
        EXPECT_EQ(x, static_cast<int32_t>(100 + 10 * p + row));
        EXPECT_EQ(y, 1);
        EXPECT_EQ(layer, 10u);
        d.integer = v;
        d.integer_digits = digits;
        // The integer part is set up first and the fraction second, so exactly two new calls mean
        // that a fraction was drawn.
        d.fraction_set_up = style14_.call_count() == before + 2;
        if (d.fraction_set_up) {
            const auto [fel, fx, fy, flayer, fdigits, fv] =
                style14_.calls()[before + 1].args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, int32_t>();
            EXPECT_EQ(fel, fraction);
            EXPECT_EQ(fx, static_cast<int32_t>(200 + row));
            EXPECT_EQ(fy, 1);
            d.fraction = fv;
            d.fraction_digits = fdigits;
        }
        return d;
    }
    support::RoutineStub style14_{fn::init_element_style14};
};

// One hand-worked case for each form of value, including the zero divisors. Each case here must
// set up its fraction element, if only with 0 digits.
TEST_F(TeamStatsValues, EachPageAndRowHasItsForm) {
    struct Case {
        const char* what;
        uint32_t page, row;
        // The divisors: matches for the per-match averages, goals_for for page 1 row 7 and as the
        // zero test on page 3 rows 0 and 1.
        int16_t v, matches, goals_for;
        uint8_t b17;
        int32_t integer, fraction;
        uint32_t integer_digits, fraction_digits;
    };
    // Page 1 row 7 with 123, 12 goals and b17 = 2 divides by 10: 123 / 10 / 10 = 1, and 1230 / 10
    // = 123 leaves the fraction 2. Page 2 with -7 over 2 matches gives -3, and -700 / 2 = -350
    // leaves -50, so both parts keep the sign.
    const Case cases[] = {
        {"page 3 row 0: minutes and seconds", 3, 0, 125, 4, 3, 0, 2, 5, 2, 2},
        {"page 3 row 1: tenths", 3, 1, 47, 4, 3, 0, 4, 7, 2, 1},
        {"page 3 rows 0 and 1 show 0 without goals", 3, 0, 125, 4, 0, 0, 0, 0, 2, 2},
        {"page 3 row 1 without goals", 3, 1, 47, 4, 0, 0, 0, 0, 2, 1},
        {"page 1 row 7: a tenth of the quotient", 1, 7, 123, 4, 12, 2, 1, 2, 3, 1},
        {"page 1 row 7 with goals equal to B+0x17", 1, 7, 123, 4, 6, 6, 0, 0, 3, 1},
        {"page 1 row 8: the value per match", 1, 8, 17, 4, 3, 0, 4, 2, 3, 1},
        {"page 1 row 8 without matches", 1, 8, 17, 0, 3, 0, 0, 0, 3, 1},
        {"page 1 plain row", 1, 2, 321, 4, 3, 0, 321, 0, 3, 0},
        {"page 2 average with two decimals", 2, 0, 7, 3, 3, 0, 2, 33, 3, 2},
        {"page 2 negative value divides toward zero", 2, 0, -7, 2, 3, 0, -3, -50, 3, 2},
        {"page 2 rows 8 and 9: one decimal", 2, 9, 250, 3, 3, 0, 83, 3, 3, 1},
        {"page 2 without matches", 2, 4, 99, 0, 3, 0, 0, 0, 3, 2},
        {"page 2 row 8 without matches", 2, 8, 99, 0, 3, 0, 0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row_value(c.page, c.row, c.v);
        put_u16(s38::ram::team_stats_matches.addr, static_cast<uint16_t>(c.matches));
        // Offset 8 is summary slot 4, the goals for.
        put_u16(s38::ram::team_stats_summary.addr + 8, static_cast<uint16_t>(c.goals_for));
        put_u8(s38::ram::team_stats_block.addr + 0x17, c.b17);
        // Starts with all bits set, so that the check for 0xFFFE shows exactly which bit was
        // cleared.
        put_u16(fraction + 0x26, 0xFFFF);
        const drawn d = draw(c.page, c.row);
        EXPECT_EQ(d.integer, c.integer);
        EXPECT_EQ(d.integer_digits, c.integer_digits);
        ASSERT_TRUE(d.fraction_set_up);
        EXPECT_EQ(d.fraction, c.fraction);
        EXPECT_EQ(d.fraction_digits, c.fraction_digits);
        EXPECT_EQ(u8(fraction + 4), 2);
        EXPECT_EQ(u16(fraction + 0x26), 0xFFFE) << "the plain element clears bit 0 only";
    }
}

// Repeats the formulas over 2000 random rows, mainly for the signs and divisors that the fixed
// cases don't cover.
TEST_F(TeamStatsValues, RandomRowsMatchTheFormulas) {
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; i++) {
        const uint32_t p = 1 + rng() % 3;
        // The row limits are the pages' row counts, so no row outside its page is drawn.
        const uint32_t row = rng() % (p == 1 ? 9 : p == 2 ? 10 : 11);
        const auto v = static_cast<int16_t>(static_cast<int>(rng() % 2001) - 1000);
        // Runs from -5 to 35, so matches can be zero or negative; both must give 0 and not a
        // division.
        const auto n = static_cast<int16_t>(static_cast<int>(rng() % 41) - 5);
        // Zero goals are made frequent because page 3 rows 0 and 1 depend on that case.
        const auto gf = static_cast<int16_t>(rng() % 3 == 0 ? 0 : rng() % 60);
        const auto b17 = static_cast<uint8_t>(rng() % 40);
        row_value(p, row, v);
        put_u16(s38::ram::team_stats_matches.addr, static_cast<uint16_t>(n));
        put_u16(s38::ram::team_stats_summary.addr + 8, static_cast<uint16_t>(gf));
        put_u8(s38::ram::team_stats_block.addr + 0x17, b17);
        int32_t want_i = v, want_f = 0;
        if (p == 1 && row == 7) {
            // Goals can be fewer than b17, and a difference below 1 counts as no divisor. The
            // order of the divisions matters, as each one cuts toward zero.
            const int32_t d = static_cast<int16_t>(gf - b17);
            want_i = d < 1 ? 0 : v / d / 10;
            want_f = d < 1 ? 0 : (10 * v / d) % 100 / 10;
        } else if (p == 1 && row == 8) {
            want_i = n <= 0 ? 0 : v / n;
            want_f = n <= 0 ? 0 : (10 * v / n) % 10;
        } else if (p == 2) {
            want_i = n <= 0 ? 0 : v / n;
            // Rows 8 and 9 keep the tens digit of the two decimals: 250 over 3 matches is 8333
            // hundredths, so 33 and then 3.
            want_f = n <= 0 ? 0 : row >= 8 ? (100 * v / n) % 100 / 10 : (100 * v / n) % 100;
        } else if (p == 3 && row <= 1) {
            const int32_t w = gf != 0 ? v : 0;
            want_i = row == 0 ? w / 60 : w / 10;
            // C++ remainders take the sign of the dividend, so -125 seconds gives -2 and -5.
            want_f = row == 0 ? w % 60 : w % 10;
        }
        const drawn d = draw(p, row);
        ASSERT_EQ(d.integer, want_i) << "page " << p << " row " << row << " v " << v << " n " << n;
        // Checks the fraction when there is one, and otherwise that the row is one allowed to have
        // none. Plain rows of page 1 do set one up, with the value 0.
        if (d.fraction_set_up) {
            ASSERT_EQ(d.fraction, want_f) << "page " << p << " row " << row << " v " << v << " n " << n;
        } else {
            ASSERT_TRUE(p == 3 && row >= 2) << "only page 3's plain rows leave the fraction unset";
        }
    }
}

// The special element depends on the item behind the row, not on the row number, since page 0's
// items move up when others are left out.
TEST_F(TeamStatsValues, PageZeroHasNoFractionAndTheGoalDifferenceItsOwnElement) {
    support::RoutineStub flags26(fn::or_element_flags_26);
    row_value(0, 2, -4);
    // Row 2 holds item 6, the goal difference, the one item here that can be negative by its
    // meaning.
    put_u16(s38::ram::team_stats_page0_items.addr + 4, 6);
    // Set to visible first, so that the 0 checked below comes from the draw.
    put_u8(fraction + 4, 1);
    const drawn d = draw(0, 2);
    EXPECT_EQ(d.integer, -4);
    EXPECT_EQ(d.integer_digits, 3u);
    EXPECT_FALSE(d.fraction_set_up);
    EXPECT_EQ(u8(fraction + 4), 0) << "a fraction x of 0 hides the fraction element";
    ASSERT_EQ(flags26.call_count(), 1u);
    EXPECT_EQ(flags26.calls()[0].arg(1), 2u);
    // The same row with item 5 must add no call, so the count stays at 1.
    put_u16(s38::ram::team_stats_page0_items.addr + 4, 5);
    draw(0, 2);
    EXPECT_EQ(flags26.call_count(), 1u) << "other items use the plain number element";
    // Page 3's plain rows show their fraction element without setting it up.
    row_value(3, 5, 9);
    const drawn plain = draw(3, 5);
    EXPECT_EQ(plain.integer, 9);
    EXPECT_FALSE(plain.fraction_set_up);
    EXPECT_EQ(u8(fraction + 4), 2);
}

// One sprite with its motion record and task, for the cells.
class TeamStatsCells : public TeamStats {
protected:
    static constexpr uint32_t sprite = 0x80350000, motion = 0x80350100, task = 0x80350200;
    static constexpr uint32_t first = 0x80351000, second = 0x80351100, third = 0x80351200;
    TeamStatsCells() {
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x5C, first);
        put_u32(first, second);
        put_u32(second, third);
    }
    void page(int8_t p) { put_u8(s38::ram::team_stats_page.addr, static_cast<uint8_t>(p)); }
    void line(uint16_t r) { put_u16(motion + 0x20, r); }
    uint8_t visible() const { return u8(sprite + 4); }
    void visible(uint8_t v) { put_u8(sprite + 4, v); }
    support::RoutineStub update_{fn::update_sprite};
    // Show and hide write the sprite's byte +4 as a visible effect, so tests can check the final
    // state and need not count which call came last.
    support::RoutineStub show_{fn::show_sprite, [](uint8_t* rdram, recomp_context* c) {
                                   recomp::store_u8(rdram, static_cast<uint32_t>(c->r4) + 4, 1);
                               }};
    support::RoutineStub hide_{fn::hide_sprite, [](uint8_t* rdram, recomp_context* c) {
                                   recomp::store_u8(rdram, static_cast<uint32_t>(c->r4) + 4, 0);
                               }};
    support::RoutineStub position_{fn::set_fe_sprite_position};
    support::RoutineStub badge_{us::frontend::shared::fn::show_player_position_badge};
    support::RoutineStub name_{us::frontend::shared::fn::show_player_name_text};
    support::RoutineStub style14_{fn::init_element_style14};
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub end_{fn::end_current_task};
};

// Checks the visibility step and the full row step against the same rule, so the two cannot
// disagree about which rows are shown.
TEST_F(TeamStatsCells, RowsAndRowCellsShowOnlyTheRowsOfPagesZeroToThree) {
    const uint8_t counts[4] = {9, 9, 10, 11};
    for (uint32_t p = 0; p < 4; p++) {
        put_u8(s38::ram::team_stats_row_counts.addr + p, counts[p]);
        // Page p's label list: entry r names a record whose first word is the label image.
        put_u32(::us::screens::s38::ram::team_stats_row_labels.addr + 4 * p, 0x80352000 + 0x100 * p);
        for (uint32_t r = 0; r < 12; r++) {
            // Two pointers lead to an image: the page's list gives a record, and the record's
            // first word gives the label image. The image values differ per page and row, so a
            // wrong index shows up.
            put_u32(0x80352000 + 0x100 * p + 4 * r, 0x80353000 + 0x100 * p + 0x10 * r);
            put_u32(0x80353000 + 0x100 * p + 0x10 * r, 0x80400000 + 0x100 * p + r);
        }
    }
    for (int8_t p = 0; p < 8; p++) {
        // Row 8 is the last on pages 0 and 1, whose count is 9, and row 9 exists only on pages 2
        // and 3.
        for (uint16_t row : {0, 8, 9}) {
            SCOPED_TRACE("page " + std::to_string(p) + " row " + std::to_string(row));
            page(p);
            line(row);
            // The page test comes first and keeps counts[p] from being read for pages 4 to 7.
            const bool shown = p < 4 && row < counts[p];
            // Visible beforehand, so that a hidden result must come from the step.
            visible(1);
            EXPECT_EQ(run(s38::fn::team_stats_row_visibility_step, task, sprite), shown ? 1u : 0u);
            EXPECT_EQ(visible(), shown ? 1 : 0);
            visible(1);
            // Declared inside the loop so that the call counts start from zero for each page and
            // row.
            support::RoutineStub draw(s38::fn::draw_team_stats_value);
            support::RoutineStub label(fn::init_element_with_image);
            run(s38::fn::team_stats_row_step, task, sprite);
            EXPECT_EQ(visible(), shown ? 1 : 0);
            EXPECT_EQ(draw.call_count(), shown ? 1u : 0u);
            if (shown) {
                EXPECT_EQ(draw.calls()[0].arg(0), second) << "the value element follows the label";
                EXPECT_EQ(draw.calls()[0].arg(1), static_cast<uint32_t>(p));
                EXPECT_EQ(draw.calls()[0].arg(2), row);
                EXPECT_EQ(label.calls()[0].arg(0), first);
                EXPECT_EQ(label.calls()[0].arg(4), 0x80400000u + 0x100u * static_cast<uint32_t>(p) + row);
            }
        }
    }
}

// A header can be positioned and still hidden: on page 1 slot 6 gets its x but does not show.
// Pages without headers are hidden with no positioning at all.
TEST_F(TeamStatsCells, ColumnHeadersByPageAndSlot) {
    // The header x tables of pages 1, 2 and 3 follow each other: x = 10 + halfword index.
    for (uint32_t i = 0; i < 28; i++) {
        // Pages start at halfwords 0, 12 and 24 of this run, so page 2 slot 9 reads index 21 and
        // gets x = 31.
        put_u16(0x802B1BC0 + 2 * i, static_cast<uint16_t>(10 + i));
    }
    struct Case {
        int8_t page;
        uint16_t slot;
        bool positioned;
        int32_t x, y;
        uint8_t visible;
    };
    const Case cases[] = {
        {0, 7, false, 0, 0, 0},  {1, 7, true, 17, 2, 1},  {1, 6, true, 16, 2, 0},  {1, 8, true, 18, 2, 1},
        {2, 9, true, 31, 2, 1},  {2, 10, true, 32, 2, 0}, {3, 0, true, 34, 0, 1},  {3, 1, true, 35, 2, 1},
        {3, 2, true, 36, 2, 0},  {4, 0, false, 0, 0, 0},  {7, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " slot " + std::to_string(c.slot));
        page(c.page);
        line(c.slot);
        visible(1);
        const size_t before = position_.call_count();
        run(s38::fn::team_stats_column_header_step, task, sprite);
        // Must hold before the last call is read, as back() on an empty list is undefined.
        ASSERT_EQ(position_.call_count(), before + (c.positioned ? 1 : 0));
        if (c.positioned) {
            EXPECT_EQ(static_cast<int32_t>(position_.calls().back().arg(1)), c.x);
            EXPECT_EQ(static_cast<int32_t>(position_.calls().back().arg(2)), c.y);
        }
        EXPECT_EQ(visible(), c.visible);
    }
}

TEST_F(TeamStatsCells, SquadLinesShowTheirHalfOfTheSquad) {
    for (uint32_t m = 0; m < 22; m++) {
        put_u8(s38::ram::team_stats_squad.addr + 2 * m, static_cast<uint8_t>(m));
        put_u8(s38::ram::team_stats_squad.addr + 2 * m + 1, static_cast<uint8_t>(100 + m));
        // Member 13 lacks only the first figure: page 4 hides its number while page 6 shows 613.
        put_u16(s38::ram::team_stats_member_a.addr + 2 * m, static_cast<uint16_t>(m == 13 ? -1 : 500 + m));
        put_u16(s38::ram::team_stats_member_b.addr + 2 * m, static_cast<uint16_t>(600 + m));
        // Member 14 lacks only the byte, so its image is hidden while its name and figure stay.
        put_u8(s38::ram::team_stats_member_byte.addr + m, static_cast<uint8_t>(m == 14 ? -1 : 40 + m));
    }
    struct Case {
        int8_t page;
        uint16_t line;
        int member;     // shown member, -1 none
        int32_t figure; // -1 hidden
        int image;      // member byte shown, -1 hidden
    };
    const Case cases[] = {
        {4, 0, 0, 500, 40},   {4, 13, 13, -1, 53}, {6, 13, 13, 613, 53}, {4, 14, 14, 514, -1},
        {5, 2, 13, -1, 53},   {5, 3, 14, 514, -1}, {7, 2, 13, 613, 53},  {5, 11, -1, -1, -1},
        {7, 21, -1, -1, -1},  {6, 21, 21, 621, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " line " + std::to_string(c.line));
        page(c.page);
        line(c.line);
        visible(1);
        // The number element starts visible, so that its hiding for a missing figure can be seen.
        put_u8(second + 4, 1);
        const size_t names = name_.call_count(), figures = style14_.call_count();
        run(s38::fn::squad_member_line_cell, task, sprite);
        EXPECT_EQ(visible(), c.member >= 0 ? 1 : 0);
        ASSERT_EQ(name_.call_count(), names + (c.member >= 0 ? 1 : 0));
        if (c.member >= 0) {
            const auto [holder, x, y, team, index, style] = name_.calls().back().args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t>();
            EXPECT_EQ(holder, sprite);
            EXPECT_EQ(team, static_cast<uint32_t>(c.member));
            EXPECT_EQ(index, static_cast<uint32_t>(100 + c.member));
            EXPECT_EQ(x, 32);
            EXPECT_EQ(style, 10u);
            EXPECT_EQ(badge_.calls().back().arg(1), static_cast<uint32_t>(c.member));
        }
        ASSERT_EQ(style14_.call_count(), figures + (c.figure >= 0 ? 1 : 0));
        if (c.figure >= 0) {
            const auto [el, x, y, layer, digits, v] = style14_.calls().back().args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, int32_t>();
            EXPECT_EQ(el, second);
            EXPECT_EQ(x, 84);
            EXPECT_EQ(y, 2);
            EXPECT_EQ(digits, 3u);
            EXPECT_EQ(v, c.figure);
        } else {
            EXPECT_EQ(u8(second + 4), 0) << "no figure: the number element is hidden";
        }
        // The member image of the same line.
        visible(1);
        const size_t images = image_.call_count();
        run(s38::fn::squad_member_image_cell, task, sprite);
        EXPECT_EQ(visible(), c.image >= 0 ? 1 : 0);
        if (c.image >= 0) {
            ASSERT_EQ(image_.call_count(), images + 1);
            EXPECT_EQ(image_.calls().back().arg(1), 24u);
            EXPECT_EQ(image_.calls().back().arg(2), static_cast<uint32_t>(c.image));
        }
    }
    // Pages 0-3 hide both.
    page(2);
    line(0);
    visible(1);
    run(s38::fn::squad_member_line_cell, task, sprite);
    EXPECT_EQ(visible(), 0);
    visible(1);
    run(s38::fn::squad_member_image_cell, task, sprite);
    EXPECT_EQ(visible(), 0);
}

TEST_F(TeamStatsCells, BadSquadLineEndsNamingTheCell) {
    support::FatalThrowScope fatal;
    page(4);
    line(22);
    EXPECT_FATAL(run(s38::fn::squad_member_line_cell, task, sprite), 1, "squad_member_line_cell");
    EXPECT_FATAL(run(s38::fn::squad_member_image_cell, task, sprite), 1, "squad_member_image_cell");
}

TEST_F(TeamStatsCells, NotablePlayersWithoutAFigureEndTheirCell) {
    // Each player depends on one summary slot: 36, 39 and 42 are page 3 rows 4, 7 and 10, and the
    // last two players share slot 4, the goals for.
    const uint32_t slots_tested[5] = {36, 39, 42, 4, 4};
    const us::routine_id* cells[5] = {&s38::fn::team_stats_player_cell_0, &s38::fn::team_stats_player_cell_1,
                                      &s38::fn::team_stats_player_cell_2, &s38::fn::team_stats_player_cell_3,
                                      &s38::fn::team_stats_player_cell_4};
    for (uint32_t j = 0; j < 5; j++) {
        SCOPED_TRACE("player " + std::to_string(j));
        put_u8(s38::ram::team_stats_players.addr + 2 * j, static_cast<uint8_t>(10 + j));
        put_u8(s38::ram::team_stats_players.addr + 2 * j + 1, static_cast<uint8_t>(j));
        // With a figure of 0 the cell returns 1 and ends its task. With 3 it returns 0, draws the
        // badge and name, and the count of ended tasks must stay as it was.
        put_u16(s38::ram::team_stats_summary.addr + 2 * slots_tested[j], 0);
        const size_t ends = end_.call_count();
        EXPECT_EQ(run(*cells[j], sprite, motion), 1u);
        EXPECT_EQ(end_.call_count(), ends + 1);
        put_u16(s38::ram::team_stats_summary.addr + 2 * slots_tested[j], 3);
        EXPECT_EQ(run(*cells[j], sprite, motion), 0u);
        EXPECT_EQ(end_.call_count(), ends + 1);
        EXPECT_EQ(badge_.calls().back().arg(1), 10 + j);
        EXPECT_EQ(name_.calls().back().arg(4), j);
        put_u16(s38::ram::team_stats_summary.addr + 2 * slots_tested[j], 0);
    }
}

TEST_F(TeamStatsCells, SquadLinesAlternateBlackAndGrey) {
    support::RoutineStub rgb(fn::set_sprite_rgb);
    for (uint16_t p = 0; p < 4; p++) {
        put_u16(::us::screens::s38::ram::squad_line_x.addr + 2 * p, static_cast<uint16_t>(7 + p));
        put_u16(::us::screens::s38::ram::squad_line_y.addr + 2 * p, static_cast<uint16_t>(30 + 12 * p));
        line(p);
        EXPECT_EQ(run(s38::fn::place_squad_line, sprite, motion), 0u);
        EXPECT_EQ(position_.calls().back().arg(1), 7u + p);
        EXPECT_EQ(position_.calls().back().arg(2), 30u + 12 * p);
        // Even lines are black (0, 0, 0) and odd lines grey (90, 90, 90).
        const uint32_t c = p % 2 == 0 ? 0 : 90;
        EXPECT_EQ(rgb.calls().back().arg(1), c);
        EXPECT_EQ(rgb.calls().back().arg(2), c);
        EXPECT_EQ(rgb.calls().back().arg(3), c);
    }
}

// The screen as the front end reaches it.
class TeamStatsScreen : public us_test::ScreenHarness {
protected:
    TeamStatsScreen() {
        // The handlers' order in this list is their order in the table, so an entry moved here
        // would answer a different input.
        put_handlers(s38::section, s38::ram::team_stats_handlers.addr,
                     {s38::fn::team_stats_input_confirm, s38::fn::team_stats_input_back, s38::fn::team_stats_input_up,
                      s38::fn::team_stats_input_down, s38::fn::team_stats_input_left, s38::fn::team_stats_input_right,
                      s38::fn::team_stats_page_back, s38::fn::team_stats_page_forward, s38::fn::team_stats_page_back_b,
                      s38::fn::team_stats_input_none});
        load_group(fn::load_scene_group_q, {38, 39, 40});
        note_calls(sound256_, "sound 256");
        note_calls(sound258_, "sound 258");
        put_u8(users, 2);
        put_u8(ram::side_ports, 0); // side 0 on controller 0
        put_u8(0x80130860, 1); // side 1 on controller 1
    }
    int8_t page() const { return static_cast<int8_t>(u8(s38::ram::team_stats_page.addr)); }
    // Presses a button on the second controller, whose pad halfword lies 28 bytes after the start
    // of menu_pad. It is cleared after one frame, so the next frame sees it released.
    void side1_press(uint16_t pad) {
        put_u16(menu_pad + 28, pad);
        frames(1);
        put_u16(menu_pad + 28, 0);
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub lists_{us::frontend::shared::fn::queue_option_menu_files};
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488};
    support::RoutineStub lists_b_{fn::queue_frame_entry_1be490};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub doubled_{fn::set_front_end_flag_08};
    // Returns the same slot for every member; the contents of the squad are not what these tests
    // check.
    support::RoutineStub squad_{fn::get_comp_team_squad_entry, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(slots); }};
    support::RoutineStub sound256_{fn::request_sound_256};
    support::RoutineStub sound258_{fn::request_sound_258};
};

// Follows the page number round both ends of 0 to 7, then leaves with A.
TEST_F(TeamStatsScreen, PagesWrapAndALeavesForward) {
    enter(s38::fn::team_stats_entry);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s38::ram::team_stats_graphic);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    EXPECT_EQ(page(), 0);
    // Drops what entering the screen noted, so the comparison at the end covers the button presses
    // alone.
    events.clear();
    press(us_test::pad_l);
    EXPECT_EQ(page(), 7) << "L on page 0 shows page 7";
    press(us_test::pad_z);
    EXPECT_EQ(page(), 0) << "Z on page 7 shows page 0";
    press(us_test::pad_r);
    EXPECT_EQ(page(), 7) << "R on page 0 shows page 7";
    press(us_test::pad_up);
    press(us_test::pad_down);
    EXPECT_EQ(page(), 7);
    press(us_test::pad_a);
    // Three page turns give three sounds, at 47 to 49. Up and down add nothing before A at 52,
    // which gives the other sound, exit 1 and the successor.
    EXPECT_EQ(events, (std::vector<std::string>{"sound 258@47", "sound 258@48", "sound 258@49", "sound 256@52", "exit 1@52",
                                                "successor 1@52"}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

// Turn byte 2 picks the side: 0 gives side 0, 1 gives side 1. On leaving, side 0 clears byte 0 and
// sets byte 2 to 1, while side 1 clears byte 1 and sets byte 3 to 1.
TEST_F(TeamStatsScreen, MatchModeEightServesTheSideWhoseTurnItIs) {
    put_u8(ram::match_mode.addr, 8);
    struct Case {
        uint8_t choice0, choice1, turn2;
        bool side0, side1;
        uint8_t turn_after[4];
    };
    // The last two cases set the other side's choice to 0 and expect the same result as the first
    // two.
    const Case cases[] = {
        {5, 5, 0, true, false, {0, 9, 1, 9}},
        {5, 5, 1, false, true, {9, 0, 1, 1}},
        {5, 0, 0, true, false, {0, 9, 1, 9}},
        {0, 5, 1, false, true, {9, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("choices " + std::to_string(c.choice0) + "," + std::to_string(c.choice1) + " turn " + std::to_string(c.turn2));
        // Cleared because the previous case leaves one side active.
        put_u8(s38::ram::team_stats_side_active.addr, 0);
        put_u8(s38::ram::team_stats_side_active.addr + 1, 0);
        put_u8(ram::mode8_last_choice.addr, c.choice0);
        put_u8(ram::mode8_last_choice.addr + 1, c.choice1);
        for (uint32_t i = 0; i < 4; i++) {
            // The filler 9 marks bytes that must not change: a 9 in turn_after means the screen
            // left that byte alone.
            put_u8(ram::mode8_stats_turn.addr + i, i == 2 ? c.turn2 : 9);
        }
        enter_until(s38::fn::team_stats_entry, s38::fn::team_stats_frame_step);
        EXPECT_EQ(u8(s38::ram::team_stats_side_active.addr), c.side0 ? 1 : 0);
        EXPECT_EQ(u8(s38::ram::team_stats_side_active.addr + 1), c.side1 ? 1 : 0);
        // Only the active side's controller turns the page.
        press(us_test::pad_z);
        // The page goes from 0 to 1 only if side 0 is active; after both presses it must be 1 in
        // each case, as exactly one side is served.
        EXPECT_EQ(page(), c.side0 ? 1 : 0);
        side1_press(us_test::pad_z);
        EXPECT_EQ(page(), (c.side0 ? 1 : 0) + (c.side1 ? 1 : 0));
        events.clear();
        if (c.side0) {
            press(us_test::pad_b);
        } else {
            side1_press(us_test::pad_b);
        }
        ASSERT_FALSE(events.empty());
        // Compares only the first six characters because a number follows the event's name. B
        // leaves with exit 0, where A leaves with exit 1.
        EXPECT_EQ(events[0].substr(0, 6), "exit 0");
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(u8(ram::mode8_stats_turn.addr + i), c.turn_after[i]) << "turn byte " << i;
        }
    }
}

} // namespace
