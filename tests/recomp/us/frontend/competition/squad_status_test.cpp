// Squad status after a match: suspensions served and begun, injuries healed by the day gap,
// condition recovered against a model with synthetic factors and month table, and the stores
// into the participant and competition team records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;

constexpr uint32_t injury_thresholds = ram::injury_thresholds;
constexpr uint32_t class_table = ram::class_recovery;
constexpr uint32_t factors = ram::recovery_k1.addr;
constexpr uint32_t month_table = ram::month_recovery;
constexpr uint32_t conditions = ram::match_condition.addr;
constexpr uint32_t conditions_flag = ram::match_variant.addr;
constexpr uint32_t venue = ram::match_venue.addr;
// Scratch address that the stubbed entry lookup returns. The condition test writes the month into
// its first byte, so the routine under test reads its month from here.
constexpr uint32_t mode_entry = 0x80300000;
// In memory order: gain for trait bit 0x400000, loss for bit 0x800000, gain for those not playing,
// the factor used with the flag, and loss from condition zero. The values are exact in binary and
// all different, so a factor used in the wrong place can show in the result.
constexpr double k[5] = {0.75, 0.5, 0.25, 1.5, 2.0};

class SquadStatus : public CompetitionTest {
protected:
    SquadStatus() {
        // The explicit length of 6 is needed because the first byte is zero: built from the bare
        // literal, the string would end there and be empty. The bytes are 0, 3, 7, 12, 18 and 25,
        // the same steps the injury test lists in decimal.
        put_bytes(injury_thresholds, std::string("\x00\x03\x07\x0C\x12\x19", 6));
        for (uint32_t i = 0; i < 5; i++) {
            put_f64(factors + 8 * i, k[i]);
        }
        entry_.does([](uint8_t*, recomp_context* c) { c->r2 = mode_entry; });
        // Each side's order list maps a position to a member number. Side 0 gets the identity and
        // side 1 a rotation by five (position 0 holds member 5, position 20 holds member 3), so a
        // routine that mixes up positions and members can pass on side 0 but not on side 1.
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t j = 0; j < 22; j++) {
                put_u8(side(s) + 0x6DC + j, static_cast<uint8_t>((j + 5 * s) % 22));
            }
        }
    }
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // Takes a member number, not a position. Callers that start from a position must first read
    // the order list at 0x6DC.
    static constexpr uint32_t member(uint32_t s, uint32_t m) { return side(s) + 0x28 + 76 * m; }
    uint8_t attribute(uint32_t p, uint32_t n) { return static_cast<uint8_t>(run(fn::get_player_attribute, p, n)); }
    void set(uint32_t p, uint32_t n, uint32_t v) { run(fn::set_block_attribute, p, n, v); }
    support::RoutineStub entry_{fn::get_mode_entry};
};

// One call of the suspension update on one member: the state packed into bytes 0x3A and 0x3B
// before it, and the state expected after it. The mode, category and round decide the caution
// limit and whether cautions lapse.
struct SuspensionCase {
    const char* name;
    uint8_t mode;
    int32_t category;
    uint8_t round;
    // Before: cautioned now, carried, suspensions, matches to miss, flags.
    uint8_t c9, c10, s3, s4, f11;
    // After: carried, suspensions, matches to miss, flags.
    uint8_t a10, a3, a4, a11;
};

TEST_F(SquadStatus, SuspensionsBeginRunDownAndLapse) {
    // Current and carried cautions are added and compared with a limit of two, or three in mode 6.
    // In the first row 1 + 1 reaches two, so the carried count returns to 0, one suspension is
    // added and flag 0x80 is set. In the lapse rows the sum would also reach the limit, yet nobody
    // is suspended: the lapse comes first.
    const SuspensionCase cases[] = {
        {"a second caution suspends for the next match", 7, 1, 3, 1, 1, 0, 0, 0, 0, 1, 0, 0x80},
        {"the call after it clears the flags", 7, 1, 3, 0, 0, 1, 0, 0x80, 0, 1, 0, 0},
        {"a second suspension lasts two matches", 7, 1, 3, 1, 1, 1, 0, 0, 0, 2, 1, 0x80},
        {"mode 6 carries two cautions", 6, 1, 3, 1, 1, 0, 0, 0, 2, 0, 0, 0},
        {"mode 6 suspends at three", 6, 1, 3, 1, 2, 0, 0, 0, 0, 1, 0, 0x80},
        {"a sending-off runs down", 7, 1, 3, 0, 0, 1, 1, 0x08, 0, 1, 0, 0x08},
        {"cautions lapse after round 14 of the league", 7, 0, 14, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"and after round 29", 6, 0, 29, 1, 2, 0, 0, 0, 0, 0, 0, 0},
        {"but not in other categories", 7, 1, 14, 1, 1, 0, 0, 0, 0, 1, 0, 0x80},
        {"nor after other rounds", 7, 0, 13, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    };
    const uint32_t p = member(0, 4);
    for (const SuspensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        match_mode(c.mode);
        category = c.category;
        put_u8(header(0x01), c.round);
        // Byte 0x3A holds the current cautions in its low bits, the carried ones from bit 4, and
        // the two flags at 0x08 and 0x80. Both bytes are rewritten for each case, so nothing
        // carries over from the case before.
        put_u8(p + 0x3A, static_cast<uint8_t>(c.c9 | (c.c10 << 4) | c.f11));
        put_u8(p + 0x3B, static_cast<uint8_t>((c.s3 << 4) | c.s4));
        run(fn::update_suspension, p);
        // Whatever the outcome, the current cautions are used up by the call: they are carried on,
        // turned into a suspension or dropped.
        EXPECT_EQ(attribute(p, 9), 0);
        EXPECT_EQ(attribute(p, 10), c.a10);
        EXPECT_EQ(attribute(p, 3), c.a3);
        EXPECT_EQ(attribute(p, 4), c.a4);
        // The mask keeps just the two flag bits, since the caution counts share this byte and are
        // checked through the attributes above.
        EXPECT_EQ(u8(p + 0x3A) & 0x88, c.a11);
    }
}

struct InjuryCase {
    uint8_t days;
    int16_t gap;
    uint32_t traits;
    uint8_t want_days;
};

TEST_F(SquadStatus, InjuriesHealByTheGapAtTheTraitsRate) {
    // A gap of 4 heals 4 days, 6 with trait 0x20000 and 2 with 0x10000; with both bits 0x20000
    // wins. Fractions are cut from the days left: 10 days less 4.5 gives 5. The result stops at 0,
    // and 31 days come back as 30 even with no gap.
    const InjuryCase cases[] = {
        {10, 4, 0, 6},        {10, 4, 0x20000, 4},   {10, 4, 0x10000, 8},  {10, 3, 0x20000, 5},
        {10, 3, 0x10000, 8},  {10, 3, 0x30000, 5},   {2, 5, 0x20000, 0},   {2, 5, 0, 0},
        {9, 0, 0x20000, 9},   {31, 0, 0, 30},        {1, 1, 0x10000, 0},   {20, 7, 0x10000, 16},
    };
    const uint8_t thresholds[] = {0, 3, 7, 12, 18, 25};
    const uint32_t p = member(1, 7);
    for (const InjuryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, gap " + std::to_string(c.gap) + ", traits " + std::to_string(c.traits));
        put_u8(p + 0x3C, c.days);
        put_u32(p + 4, c.traits);
        run(fn::update_injury_recovery, p, 3u, c.gap);
        EXPECT_EQ(attribute(p, 6), c.want_days);
        // The injury level is the number of thresholds strictly below the days left, so 0 days
        // give level 0 and 6 days give level 2 (0 and 3 are below). At 30 days all six are below,
        // which is why the count is capped at 5.
        const auto level = static_cast<uint8_t>(std::min<long>(5, std::count_if(std::begin(thresholds), std::end(thresholds),
                                                                                 [&](uint8_t t) { return t < c.want_days; })));
        EXPECT_EQ(attribute(p, 5), level);
    }
}

TEST_F(SquadStatus, RecoveryAmountAndDesignatedMember) {
    // Gaps of zero or less recover nothing, one day gives 3, and from two days on the amount is
    // the gap plus 3. The model below repeats this rule.
    for (const auto& [gap, amount] : std::vector<std::pair<int16_t, int32_t>>{{-3, 0}, {0, 0}, {1, 3}, {2, 5}, {9, 12}}) {
        EXPECT_EQ(run<int32_t>(fn::get_recovery_amount, gap), amount) << gap;
    }
    // The byte at 0xE48 is a position, here 6, and the answer is the member the order list holds
    // there. Entries up to 21 are returned as they are; 22 and 0xFF name no member and give 10
    // instead.
    for (const auto& [order, want] : std::vector<std::pair<uint8_t, int32_t>>{{0, 0}, {21, 21}, {22, 10}, {0xFF, 10}}) {
        put_u8(side(1) + 0xE48, 6);
        put_u8(side(1) + 0x6DC + 6, order);
        EXPECT_EQ(run<int32_t>(fn::get_designated_member, 1u), want) << int{order};
    }
    // A position of 22 lies past the 22 entries of the order list, and that ends in a fatal error,
    // unlike a bad entry, which has a fallback.
    put_u8(side(0) + 0xE48, 22);
    EXPECT_FATAL(run(fn::get_designated_member, 0u), 1, "get_designated_member");
}

// The model's condition after the update, in the precision of each step.
int32_t model_condition(int32_t before, uint32_t traits, uint32_t j, bool counts_as_playing, int16_t gap, uint8_t cond, bool flag,
                        int8_t month_value, int8_t class_value) {
    const float a = static_cast<float>(gap <= 0 ? 0 : gap == 1 ? 3 : gap + 3);
    float x = static_cast<float>(before) + a;
    // The factors are doubles, so each of these steps is computed in double and then rounded to
    // float. With both trait bits set the gain is applied and the loss is not.
    if (traits & 0x400000) {
        x = static_cast<float>(x + k[0] * a);
    } else if (traits & 0x800000) {
        x = static_cast<float>(x - k[1] * a);
    }
    // The first eleven positions take the month's influence, as does a later one whose playing
    // flag is set; the others get the extra gain instead.
    if (j < 11 || counts_as_playing) {
        if (cond < 2) {
            float m = static_cast<float>(month_value) * 0.01f;
            if (flag) {
                // With a factor of 1.5 this makes 1.25 times the month's share: 1.5 * m/2 + m/2.
                m = static_cast<float>(k[3] * (m / 2) + m / 2);
            }
            x = x + m * a;
        }
        if (before == 0) {
            x = static_cast<float>(x - k[4] * a);
        }
    } else {
        x = static_cast<float>(x + k[2] * a);
    }
    x = x + static_cast<float>(class_value) * a * 0.01f;
    // Truncation goes toward zero and comes before the clamp, so -0.5 and 0.5 both end at 0, and
    // 12.9 ends at 12.
    return std::clamp(static_cast<int32_t>(std::trunc(x)), 0, 12);
}

TEST_F(SquadStatus, ConditionRecoversAsTheModelSays) {
    std::mt19937 rng(1116);
    // Eight player classes: the factors follow the class table.
    for (uint32_t i = 0; i < 8; i++) {
        // Signed percentages from -30 to 30, stored as bytes. The month table below holds -50 to
        // 50 in six rows of twelve, one row per venue value.
        put_u8(class_table + i, static_cast<uint8_t>(static_cast<int8_t>(rng() % 61) - 30));
    }
    for (uint32_t i = 0; i < 12 * 6; i++) {
        put_u8(month_table + i, static_cast<uint8_t>(static_cast<int8_t>(rng() % 101) - 50));
    }
    for (int trial = 0; trial < 400; trial++) {
        const uint32_t s = rng() % 2;
        const uint32_t j = rng() % 22;
        const int32_t before = static_cast<int32_t>(rng() % 13);
        // Draws none, one or both of the trait bits 0x400000 and 0x800000.
        const uint32_t traits = (rng() % 4) << 22;
        const bool playing_flag = rng() % 2;
        // Gaps run from -2 to 9, so the case without recovery is drawn too.
        const int16_t gap = static_cast<int16_t>(static_cast<int32_t>(rng() % 12) - 2);
        const uint8_t cond = static_cast<uint8_t>(rng() % 4);
        const bool flag = rng() % 2;
        const uint8_t v = static_cast<uint8_t>(rng() % 6);
        const uint8_t month = static_cast<uint8_t>(1 + rng() % 12);
        const uint8_t cls = static_cast<uint8_t>(rng() % 8);
        const uint8_t round = static_cast<uint8_t>(rng() % 40);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The routine is given the position j, so the test must look up the member there to
        // prepare and check the right record.
        const uint32_t p = member(s, u8(side(s) + 0x6DC + j));
        put_u8(p + 0x38, cls);
        put_u8(p + 0x39, static_cast<uint8_t>(before));
        put_u8(p + 0x3D, playing_flag ? 1 : 0);
        put_u32(p + 4, traits);
        put_u8(conditions, cond);
        put_u8(conditions_flag, flag);
        put_u8(venue, v);
        put_u8(mode_entry, month);
        const size_t entries = entry_.call_count();
        run(fn::update_condition_recovery, static_cast<uint8_t>(s), static_cast<uint8_t>(j), gap, round);
        const int32_t want = model_condition(before, traits, j, playing_flag, gap, cond, flag,
                                             static_cast<int8_t>(u8(month_table + 12 * v + month - 1)),
                                             static_cast<int8_t>(u8(class_table + cls)));
        ASSERT_EQ(attribute(p, 1), want);
        // The entry lookup need not happen in each trial. Comparing the call count first keeps the
        // check from reading a call left by an earlier trial.
        if (entry_.call_count() > entries) {
            EXPECT_EQ(entry_.calls().back().arg(0), round);
        }
    }
}

struct StoreCase {
    const char* name;
    uint8_t mode;
    // Participant record of each side, or -1.
    int32_t record0, record1;
};

TEST_F(SquadStatus, TheWholeUpdateStoresBothSquadsAndTheUsersSettings) {
    const StoreCase cases[] = {
        {"no participant", 7, -1, -1},
        {"side 0 a participant", 7, 0, -1},
        {"side 1 a participant", 6, -1, 0},
        {"both participants", 7, 1, 0},
        {"the league of mode 8", 8, 0, 1},
    };
    support::RoutineStub gap(fn::get_mode_entry_span);
    gap.returns(2);
    support::RoutineStub slot(fn::find_1240_record_for_slot);
    std::mt19937 rng(434);
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rdram(block, 0, block_bytes);
        match_mode(c.mode);
        category = 1;
        put_u8(header(0x14), 20);
        put_u8(header(0x15), 21);
        // The stub answers by its first argument: 0 asks for side 0's record, anything else for
        // side 1's. A -1 means the side has no participant.
        slot.does([&](uint8_t*, recomp_context* ctx) { ctx->r2 = static_cast<uint32_t>(ctx->r4 == 0 ? c.record0 : c.record1); });
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t b = 0; b < 1122; b += 2) {
                put_u8(side(s) + 0x7F4 + b, static_cast<uint8_t>(rng()));
            }
            for (uint32_t o = 0xE00; o <= 0xE48; o++) {
                // Values below 16 fit a nibble, which matters for 0xE44 and 0xE45: they are packed
                // into one byte of the participant record.
                put_u8(side(s) + o, static_cast<uint8_t>(rng() % 16));
            }
            put_u8(side(s) + 1, static_cast<uint8_t>(3 + s));
            // Overwrites the random byte with position 2, so the designated member is 2 on side 0
            // and 7 on side 1.
            put_u8(side(s) + 0xE48, 2);
            put_u8(ram::side_control_bytes + s, static_cast<uint8_t>(0x40 + s));
            put_u8(ram::five_config_bytes + s, static_cast<uint8_t>(0x50 + s));
            for (uint32_t m = 0; m < 22; m++) {
                put_u8(member(s, m) + 0x39, 12);
                put_u8(member(s, m) + 0x3C, static_cast<uint8_t>(m % 5));
            }
        }
        put_u8(header(0x01), 3);
        run(fn::update_squads_after_match, uint8_t{3});
        for (uint32_t s = 0; s < 2; s++) {
            const int32_t rec = s == 0 ? c.record0 : c.record1;
            // Every member's status lands in its entry of the side's competition team record.
            for (uint32_t j = 0; j < 22; j++) {
                const uint32_t m = u8(side(s) + 0x6DC + j);
                const uint32_t p = member(s, m);
                // The ten-byte entry is chosen by member number, not by position. Four status
                // bytes go to its offsets 2 to 5, with the condition at 0x39 moved behind the
                // other three.
                EXPECT_EQ(bytes(team(20 + s) + 4 + 10 * m + 2, 4),
                          (std::vector<uint8_t>{u8(p + 0x3A), u8(p + 0x3B), u8(p + 0x3C), u8(p + 0x39)}))
                    << "side " << s << " member " << m;
            }
            if (rec < 0) {
                continue;
            }
            const uint32_t q = participant(static_cast<uint32_t>(rec));
            EXPECT_EQ(bytes(q + 0x74, 1122), bytes(side(s) + 0x7F4, 1122));
            EXPECT_EQ(u8(q + 1), 3 + s);
            const uint8_t designated = u8(side(s) + 0x6DC + 2);
            EXPECT_EQ(bytes(q + 2, 4), (std::vector<uint8_t>{u8(side(s) + 0xE43),
                                                              static_cast<uint8_t>((u8(side(s) + 0xE45) << 4) | (u8(side(s) + 0xE44) & 15)),
                                                              u8(side(s) + 0xE46), designated}));
            // The update replaces the position in 0xE48 with the member number found there; on
            // side 1 the 2 becomes 7.
            EXPECT_EQ(u8(side(s) + 0xE48), designated);
            // Side 1's settings are stored in mode 8 but not in the other modes tried here, where
            // the bytes keep the zeros from the cleared block.
            const bool options = s == 0 || c.mode == 8;
            const std::vector<uint8_t> want_options = {static_cast<uint8_t>(0x40 + s), u8(side(s) + 0xE00), static_cast<uint8_t>(0x50 + s),
                                                       u8(side(s) + 0xE01), u8(side(s) + 0xE02)};
            EXPECT_EQ(bytes(q + 6, 5), options ? want_options : std::vector<uint8_t>(5, 0));
            EXPECT_EQ(bytes(q + 0x0F, 12), options ? bytes(side(s) + 0xE03, 12) : std::vector<uint8_t>(12, 0));
        }
        // With no participant nothing but the competition team records changes.
        if (c.record0 < 0 && c.record1 < 0) {
            EXPECT_EQ(bytes(participant(0), 2 * 1240), std::vector<uint8_t>(2 * 1240, 0));
        }
    }
    EXPECT_EQ(gap.calls().back().arg(1), 3u);
}

TEST_F(SquadStatus, AfterAByeTheStatusEntryIsNotWrittenBehindTheBlock) {
    put_u8(header(0x14), 0xFF);
    put_u8(header(0x15), 100);
    // Where the record of index 0xFF would lie, and the whole block.
    const uint32_t bye_record = us::ram::competition_team_records.addr + 434 * 0xFF;
    // The marker 0xAA differs from the 7s put into the member records, so a status entry written
    // there would show.
    fill_rdram(bye_record, 0xAA, 434);
    for (uint32_t s = 0; s < 2; s++) {
        fill_rdram(member(s, 0), 7, 22 * 76);
    }
    const std::vector<uint8_t> behind = bytes(bye_record, 434);
    const std::vector<uint8_t> records = bytes(block, block_bytes);
    run(fn::store_player_status_entry, uint8_t{0}, uint8_t{21});
    run(fn::store_player_status_entry, uint8_t{1}, uint8_t{0});
    EXPECT_EQ(bytes(bye_record, 434), behind);
    EXPECT_EQ(bytes(block, block_bytes), records);
    put_u8(side(0) + 0x6DC + 3, 22);
    // Side 0 needs a real team index again, or the call would count as a bye and not reach the bad
    // order entry 22.
    put_u8(header(0x14), 1);
    EXPECT_FATAL(run(fn::store_player_status_entry, uint8_t{0}, uint8_t{3}), 1, "store_player_status_entry");
}

} // namespace
