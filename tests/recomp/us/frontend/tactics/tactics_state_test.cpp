// Team tactics state: the team screens' notes for manual sides, the screen markers and the
// substitution times.
#include <gtest/gtest.h>

#include "support/routine_stub.hpp"
#include "tactics_test.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Both notes are kept per side: the pending changes as bits of one byte inside the team record,
// the markers as one byte per side in a shared table.
class TacticsState : public TacticsTest {
protected:
    uint8_t changed(uint32_t side) { return u8(team(side) + 0x11D4); }
    uint8_t markers(uint32_t side) { return u8(ram::tactics_screen_markers.addr + side); }
};

TEST_F(TacticsState, ScreensNoteTheirPassOnlyForManualSides) {
    struct Case {
        us::routine_id screen;
        uint8_t marker;
        uint8_t cleared_change; // the computer's pending change the screen drops
    };
    const Case cases[] = {
        {fn::note_formation_screen, 0x02, 0x02},
        {fn::note_strategy_screen, 0x04, 0x04},
        {fn::note_marking_screen, 0x08, 0x08},
        {fn::note_substitution_screen, 0x01, 0x00},
    };
    for (const Case& c : cases) {
        // Made anew for each screen, so the call count below starts from zero in every case.
        support::RoutineStub lineup_bytes(fn::build_lineup_bytes);
        set_manual(0, 0);
        set_manual(1, 3);
        for (uint32_t side = 0; side < 2; side++) {
            // Starting values that show what kind of write was made. All four change bits are set,
            // so a dropped one stands out, and the marker byte holds an unrelated 0x10 that must
            // survive. The marking screen on side 1 gives 0x0F & ~0x08 = 0x07 and 0x10 | 0x08 =
            // 0x18; a plain store would lose the 0x10.
            put_u8(team(side) + 0x11D4, 0x0F);
            put_u8(ram::tactics_screen_markers.addr + side, 0x10);
            put_u8(ram::substitution_screen_bytes.addr + side, 0);
            run(c.screen, side);
        }
        EXPECT_EQ(changed(0), 0x0F) << c.screen;
        EXPECT_EQ(markers(0), 0x10) << c.screen;
        EXPECT_EQ(changed(1), 0x0F & ~c.cleared_change) << c.screen;
        EXPECT_EQ(markers(1), 0x10 | c.marker) << c.screen;
        EXPECT_EQ(u8(ram::substitution_screen_bytes.addr), 0) << c.screen;
        // Only the substitution screen sets this byte, and only for the manual side; it is also
        // the one screen that leaves all the pending changes in place.
        EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), c.marker == 0x01 ? 1 : 0) << c.screen;
        // The marking screen rebuilds the line-up bytes whoever manages the side.
        const bool marking = c.marker == 0x08;
        ASSERT_EQ(lineup_bytes.call_count(), marking ? 2u : 0u) << c.screen;
        if (marking) {
            EXPECT_EQ(lineup_bytes.calls()[0].arg(0), 0u);
            EXPECT_EQ(lineup_bytes.calls()[1].arg(0), 1u);
        }
    }

    EXPECT_EQ(run(fn::is_cpu_side, 0), 1u);
    EXPECT_EQ(run(fn::is_cpu_side, 1), 0u);
    // Both sides start with the same markers, so clearing side 1 must be seen to leave side 0
    // alone.
    put_u8(ram::tactics_screen_markers.addr, 0x0F);
    put_u8(ram::tactics_screen_markers.addr + 1, 0x0F);
    run(fn::clear_byte_80130b3c_plus, 1);
    EXPECT_EQ(markers(0), 0x0F);
    EXPECT_EQ(markers(1), 0x00);
}

TEST_F(TacticsState, SubstitutionTimeGoesToTheEntryOfTheSubstitutionsLeft) {
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    support::RoutineStub clock(fn::sum_setting_halfwords);
    clock.returns(0x1234);
    // 3 left: the first substitution, +0x11C6; none left: +0x11CC.
    const std::pair<int8_t, uint32_t> cases[] = {{3, 0x11C6}, {2, 0x11C8}, {1, 0x11CA}, {0, 0x11CC}};
    // The entries are halfwords in order of use, at 0x11C6 + 2 x (3 - left): with 2 left, 0x11C6 +
    // 2 = 0x11C8.
    for (const auto& [left, offset] : cases) {
        fill_rdram(team(1) + 0x11C6, 0, 8);
        put_u8(0x80130882, static_cast<uint8_t>(left));
        in_match.returns(0);
        run(fn::record_substitution_time, 1);
        EXPECT_EQ(bytes(team(1) + 0x11C6, 8), std::vector<uint8_t>(8, 0)) << "outside a match";
        in_match.returns(1);
        run(fn::record_substitution_time, 1);
        // The other three entries must still be zero, so a write that is too wide or one entry off
        // is caught.
        for (uint32_t o = 0x11C6; o < 0x11CE; o += 2) {
            EXPECT_EQ(u16(team(1) + o), o == offset ? 0x1234 : 0) << int(left) << " " << o;
        }
    }
    // The nearest counts outside 0-3. By the same sum they would land on +0x11C4 and +0x11CE, just
    // before and just after the four entries, so the routine has to stop instead of writing. The
    // match stub still answers 1 from the last case, which lets the call get as far as the count.
    for (const int8_t bad : {int8_t{4}, int8_t{-1}}) {
        put_u8(0x80130882, static_cast<uint8_t>(bad));
        EXPECT_FATAL(run(fn::record_substitution_time, 1), 1, "record_substitution_time");
    }
}

} // namespace
