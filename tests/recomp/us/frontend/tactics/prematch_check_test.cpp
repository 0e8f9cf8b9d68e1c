// The pre-match tactics check: off-default kinds of computer sides are recorded, a pending
// marking takes effect, and every decision is cleared.
#include <gtest/gtest.h>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Each test seeds a team record and the tables behind it, runs the check routines and reads back
// the decision byte at +0x11D6. The fixture leaves side 0 equal to its defaults, so a bit appears
// just where a case then changes something. The formation check reports as 0x02, strategy as 0x04
// and marking as 0x08, and the pending byte at +0x11D4 uses the same bits. The last test swaps the
// checks for stubs, to pin their order and the clearing that follows them.
constexpr uint8_t team_id = 12;

class PrematchCheck : public TacticsTest {
protected:
    PrematchCheck() {
        put_u8(team(0), team_id);
        // The default layout of kind 2, formation 4, applied to side 0.
        put_u8(ram::team_setup_entries + 6 * team_id + 5, 4);
        // A layout is 11 positions of 6 bytes, hence the stride of 66 per team. The values differ
        // from slot to slot, so a check that read the wrong slot would find a difference.
        for (uint32_t slot = 0; slot < 11; slot++) {
            put_position(entry(ram::team_formations + 66 * team_id, slot),
                         {int16_t(slot), int16_t(-3), uint8_t(slot % 4), uint8_t(slot)});
        }
        support::RoutineStub clock(fn::sum_setting_halfwords);
        run(fn::apply_formation_kind, int8_t{0}, uint8_t{2});
        // Strategy set 1 of the team.
        put_u32(ram::strategy_set_table + 20 * team_id + 4, 0x80300000);
        put_bytes(0x80300000, "\x01\x02\x43\x04\x05\x86");
        // The selected index must be 1 to match the pointer stored at +4 in the team's row. The
        // record holds a set split in two: 0x43 becomes value 3 at +0xE05 and flag 0x40 at +0xE0B.
        put_u8(team(0) + 0x11E2, 1);
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(team(0) + 0xE03 + i, static_cast<uint8_t>(u8(0x80300000 + i) & 0x3F));
            put_u8(team(0) + 0xE09 + i, static_cast<uint8_t>(u8(0x80300000 + i) & 0xC0));
        }
    }
    uint8_t off_default() { return u8(team(0) + 0x11D6); }
};

TEST_F(PrematchCheck, ComputerSidesRecordFormationAndStrategyOffTheirDefaults) {
    struct Case {
        const char* what;
        uint8_t manual, changed;
        // The change runs after the snapshot and the seeding of the decision bytes, so it works on
        // the fixture's state and is undone with the rest of the record.
        std::function<void()> change;
        uint8_t off;
    };
    const Case cases[] = {
        {"as the defaults", 0, 0, [] {}, 0x00},
        {"a moved position", 0, 0, [&] { put_u8(entry(layout_of(0, 4), 7) + 5, 9); }, 0x02},
        {"another formation index", 0, 0, [&] { put_u8(team(0) + 0x01, 3); }, 0x02},
        {"a kind outside 0-4", 0, 0, [&] { put_u8(team(0) + 0x11DC, 7); }, 0x02},
        {"only the goalkeeper moved", 0, 0, [&] { put_u8(entry(layout_of(0, 4), 0), 0x55); }, 0x00},
        {"a strategy entry", 0, 0, [&] { put_u8(team(0) + 0xE05, 0x07); }, 0x04},
        {"a strategy flag", 0, 0, [&] { put_u8(team(0) + 0xE0E, 0x40); }, 0x04},
        {"both, for a manual side", 1, 0, [&] { put_u8(team(0) + 0x01, 3); put_u8(team(0) + 0xE05, 7); }, 0x80},
        {"both, with the computer's changes pending", 0, 0x06, [&] { put_u8(team(0) + 0x01, 3); put_u8(team(0) + 0xE05, 7); }, 0x80},
    };
    for (const Case& c : cases) {
        // Restoring the whole record after each case keeps the changes from adding up. Without it
        // the moved position of slot 7 would still raise 0x02 in the goalkeeper case.
        const auto record = bytes(team(0), us::team_record::size);
        set_manual(0, c.manual);
        put_u8(team(0) + 0x11D4, c.changed);
        // Cases that expect the check to keep out start from the marker 0x80. Finding exactly 0x80
        // afterwards shows that the byte was neither added to nor cleared, which a start of 0
        // could not show.
        put_u8(team(0) + 0x11D6, c.off == 0x80 ? 0x80 : 0x00);
        c.change();
        run(fn::check_formation_default, int8_t{0});
        run(fn::check_strategy_default, int8_t{0});
        EXPECT_EQ(off_default(), c.off) << c.what;
        put_bytes(team(0), std::string(record.begin(), record.end()));
    }
    // A set of 23s never differs.
    put_bytes(0x80300000, std::string(6, '\x17'));
    // The value 0x3F differs from 0x17, so a plain comparison would raise 0x04 here.
    put_u8(team(0) + 0xE05, 0x3F);
    run(fn::check_strategy_default, int8_t{0});
    EXPECT_EQ(off_default(), 0x00);
}

TEST_F(PrematchCheck, MarkingComparesTheSlotBitsOrTakesThePendingDecision) {
    const uint32_t bytes_of_side0 = ram::lineup_marking_bytes;
    for (uint32_t i = 0; i < 11; i++) {
        // The record holds bare slot numbers, while the compared bytes also carry two top bits
        // that vary with the index. For i = 2 that is 9 against 0x89, which must count as equal.
        put_u8(team(0) + 0xE13 + i, static_cast<uint8_t>(i % 3 == 0 ? 0 : 11 - i));
        put_u8(bytes_of_side0 + i, static_cast<uint8_t>((i % 3 == 0 ? 0 : 11 - i) | (i * 0x40 & 0xC0)));
    }
    run(fn::check_marking_default, int8_t{0});
    EXPECT_EQ(off_default(), 0x00) << "the top bits come from the layout";
    // Index 10 held slot 1 with top bits 0x80. Now its slot bits say 2, a real difference.
    put_u8(bytes_of_side0 + 10, 0x02);
    run(fn::check_marking_default, int8_t{0});
    EXPECT_EQ(off_default(), 0x08);

    support::CallLog log;
    const support::RoutineStub& attackers = log.add(fn::rate_marking_attackers, "rate attackers");
    log.add(fn::propose_man_markers, "assign");
    const support::RoutineStub& apply = log.add(fn::apply_man_marking, "apply");
    // The difference at index 10 stays in place. The byte ending at 0 therefore shows that a
    // pending 0x08 replaces the comparison instead of running before it.
    put_u8(team(0) + 0x11D6, 0);
    put_u8(team(0) + 0x11D4, 0x08);
    run(fn::check_marking_default, int8_t{0});
    EXPECT_EQ(log.log(), (std::vector<std::string>{"rate attackers", "assign", "apply"}));
    EXPECT_EQ(attackers.calls()[0].arg(0), 1u) << "the opponent's attackers";
    EXPECT_EQ(apply.calls()[0].arg(0), 0u);
    EXPECT_EQ(off_default(), 0x00);
    set_manual(0, 1);
    run(fn::check_marking_default, int8_t{0});
    EXPECT_EQ(log.log().size(), 3u) << "a manual side keeps its marking";
}

TEST_F(PrematchCheck, EveryDecisionIsClearedAfterTheChecks) {
    support::CallLog log;
    log.add(fn::rate_both_lineups, "rate");
    const support::RoutineStub& formation = log.add(fn::check_formation_default, "formation");
    log.add(fn::check_strategy_default, "strategy");
    const support::RoutineStub& marking = log.add(fn::check_marking_default, "marking");
    // Side 1 is manual, yet it goes through the same three checks and is cleared like side 0.
    // Telling manual sides apart is left to the checks, which are stubs here.
    set_manual(1, 1);
    for (uint32_t side = 0; side < 2; side++) {
        put_u8(team(side) + 0x11D4, 0x0F);
        put_u8(team(side) + 0x11D6, 0x0A);
        // These seeds all differ from the cleared values, so an entry that was skipped shows up.
        // Zero is a real direction, which is why cleared entries read 0xFF and not 0.
        put_u8(ram::decided_formation_steps.addr + side, 2);
        put_u8(ram::decided_formation_directions.addr + side, 1);
        put_u16(ram::decided_formation_scores.addr + 2 * side, 600);
        put_u8(ram::decided_strategy_directions.addr + side, 0);
        put_u16(ram::decided_strategy_scores.addr + 2 * side, 50);
    }
    run(fn::prepare_tactics_for_match);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"rate", "formation", "strategy", "marking", "formation", "strategy", "marking"}));
    EXPECT_EQ(formation.calls()[1].arg(0), 1u);
    EXPECT_EQ(marking.calls()[0].arg(0), 0u);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(u8(team(side) + 0x11D4), 0);
        EXPECT_EQ(u8(team(side) + 0x11D6), 0x0A) << "nothing here clears the off-default bits";
        EXPECT_EQ(u8(ram::decided_formation_steps.addr + side), 0xFF);
        EXPECT_EQ(u8(ram::decided_formation_directions.addr + side), 0xFF);
        EXPECT_EQ(u16(ram::decided_formation_scores.addr + 2 * side), 0xFFFF);
        EXPECT_EQ(u8(ram::decided_strategy_directions.addr + side), 0xFF);
        EXPECT_EQ(u16(ram::decided_strategy_scores.addr + 2 * side), 0xFFFF);
    }
}

} // namespace
