// Items 4 and 5 of the tactics screen and its toggles as tables: the topic cursor and the pages
// wrapping both ways, the resets behind their confirmation (reset 2 with the team's formation
// equal to and different from the reference one, slot 0 untouched), the back rows' input locks,
// and the toggles' one-frame triggers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace s33 = us::screens::s33;

// The fixture stores team1 in own_team_word, so code that looks up the team through that word
// reads the record the tests fill in: byte 0 is the team id and byte 1 its formation.
constexpr uint32_t side_byte = us::frontend::ram::current_side.addr, own_team_word = us::ram::setup_team_record.addr,
                   team1 = 0x801A92B4;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr,
                   list_open = us::screens::prematch::ram::small_page_open.addr;
constexpr uint32_t lock_bytes = us::frontend::ram::input_lock_bytes,
                   choice_byte = us::screens::s32::ram::defaults_choice.addr,
                   confirm_byte = us::frontend::shared::ram::menu_cursor.addr;
// page_counts is a spot in RAM the fixture fills itself. Both tables hold 11 slots of 6 bytes, so
// a team or a formation takes 66 bytes.
constexpr uint32_t page_counts = 0x80340000, team_table = 0x801E32F8, formation_table = 0x801E2E94;

class Section33Topics : public us_test::GameTest {
protected:
    // Sections are installed in the base constructor, before the derived fixture's stubs are built
    // and its RAM is written.
    Section33Topics() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s33::section));
    }
};

class TacticsTopics : public Section33Topics {
protected:
    TacticsTopics() {
        // With side 1 current, per-side bytes are expected at offset 1, which lets the toggle test
        // tell the own side's byte from the other's.
        put_u8(side_byte, 1);
        put_u32(own_team_word, team1);
        // The page counts are reached through a pointer, so the test supplies its own. Uneven
        // counts, one of them 1, show that the wrap follows the selected topic.
        put_u32(s33::ram::topic_page_counts.addr, page_counts);
        const uint8_t counts[4] = {3, 1, 5, 2};
        for (uint32_t t = 0; t < 4; t++) {
            put_u8(page_counts + t, counts[t]);
        }
    }
    support::RoutineStub grid_{fn::load_menu_grid};
    // Reset 2 chooses its table by comparing the team's formation with the value this stub
    // returns, so each reset case sets it.
    support::RoutineStub reference_{us::frontend::shared::fn::get_current_team_formation};
};

TEST_F(TacticsTopics, TopicsAndPagesWrapBothWays) {
    put_u8(item_byte, 4);
    put_u8(state_byte, 1);
    // Four topics, so up from 0 lands on 3 and down from 3 lands on 0.
    const uint8_t up_from[4] = {0, 1, 2, 3}, up_to[4] = {3, 0, 1, 2}, down_to[4] = {1, 2, 3, 0};
    for (uint32_t k = 0; k < 4; k++) {
        put_u8(s33::ram::topic_cursor.addr, up_from[k]);
        run(s33::fn::topics_up_handler, 0u, 0u);
        EXPECT_EQ(u8(s33::ram::topic_cursor.addr), up_to[k]);
        // The up handler has just moved the cursor, so the start value is written again before
        // going down.
        put_u8(s33::ram::topic_cursor.addr, up_from[k]);
        run(s33::fn::topics_down_handler, 0u, 0u);
        EXPECT_EQ(u8(s33::ram::topic_cursor.addr), down_to[k]);
    }
    // The page expected after one press is in to: topic 2 has five pages, so next from page 4
    // gives 0 and previous from page 0 gives 4.
    struct Case {
        uint8_t topic, page;
        bool next;
        uint8_t to;
    };
    // topic 0 has 3 pages, topic 1 one, topic 2 five.
    const Case cases[] = {{0, 0, false, 2}, {0, 2, true, 0}, {0, 1, true, 2}, {0, 1, false, 0},
                          {1, 0, true, 0},  {1, 0, false, 0}, {2, 4, true, 0}, {2, 0, false, 4}};
    put_u8(state_byte, 1);
    put_u8(s33::ram::topic_cursor.addr, 0);
    // A takes the topic list from state 1 to state 3, and the page presses below run in that
    // state.
    run(s33::fn::topics_a_handler, 0u, 0u);
    EXPECT_EQ(u8(state_byte), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "topic " << int(c.topic) << " page " << int(c.page));
        put_u8(s33::ram::topic_cursor.addr, c.topic);
        put_u8(s33::ram::topic_page.addr, c.page);
        run(c.next ? s33::fn::tactics_next_handler : s33::fn::tactics_prev_handler, 0u, 0u);
        EXPECT_EQ(u8(s33::ram::topic_page.addr), c.to);
    }
    // The cursor still stands on topic 2 with five pages, so without the block page 1 would become
    // 2.
    put_u8(s33::ram::marking_busy.addr, 1);
    put_u8(s33::ram::topic_page.addr, 1);
    run(s33::fn::tactics_next_handler, 0u, 0u);
    EXPECT_EQ(u8(s33::ram::topic_page.addr), 1) << "item 1's busy bit blocks the pages too";
}

// Item 4's and item 5's back rows: both return to the main menu; only item 5's locks the input
// of both sides.
TEST_F(TacticsTopics, BackRowsReturnToTheMenuAndOnlyItemFiveLocksInput) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "item 5" : "item 4");
        put_u8(lock_bytes, 0);
        put_u8(lock_bytes + 1, 0);
        // The open list and the inactive menu are the reverse of what is expected afterwards, so
        // the handler has to write both bytes itself.
        put_u8(state_byte, 1);
        put_u8(list_open, 1);
        put_u8(menu_active, 0);
        // Choice 0 is item 5's back row; choices 1 to 3 would open the confirmation instead.
        put_u8(choice_byte, 0);
        run(reset ? s33::fn::reset_a_handler : s33::fn::topics_b_handler, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 0);
        EXPECT_EQ(u8(list_open), 0);
        EXPECT_EQ(u8(menu_active), 1);
        EXPECT_EQ(u8(lock_bytes), reset ? 1 : 0);
        EXPECT_EQ(u8(lock_bytes + 1), reset ? 1 : 0);
    }
}

// The resets, confirmed and declined: reset 1 clears the marking, reset 2 the flags of slots
// 1-10 from the team's table (reference formation) or the formation's, reset 3 both.
TEST_F(TacticsTopics, ResetsBehindTheConfirmation) {
    constexpr uint8_t team_id = 7, formation = 5;
    put_u8(team1, team_id);
    put_u8(team1 + 1, formation);
    // Only bit 0x40 is the flag. The other bits in 0x3F and 0xC0 catch code that tests for nonzero
    // or copies the whole byte. The team's table sets it on even slots, the formation's on every
    // third: formation 5, slot 3 lies at offset 6 * 58 = 348 and holds 0xC0.
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(team_table + 66 * team_id + 6 * i, static_cast<uint8_t>(i % 2 == 0 ? 0x40 : 0x3F));
        put_u8(formation_table + 6 * (11 * formation + i), static_cast<uint8_t>(i % 3 == 0 ? 0xC0 : 0x00));
    }
    // A confirm of 0 means yes and 1 means no. With the team's formation at 5, reference 5 selects
    // the team's table and 4 the formation's.
    struct Case {
        uint8_t choice, confirm, reference;
        bool marking_cleared;
        int flags; // 0 unchanged, 1 from the team's table, 2 from the formation's
    };
    const Case cases[] = {{1, 0, 5, true, 0}, {2, 0, 5, false, 1}, {2, 0, 4, false, 2},
                          {3, 0, 5, true, 1}, {3, 1, 5, false, 0}, {2, 1, 4, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << int(c.choice) << " confirm " << int(c.confirm));
        reference_.returns(c.reference);
        std::vector<uint8_t> roles(11), targets(11), inverse(11);
        for (uint32_t i = 0; i < 11; i++) {
            // Bit 0x40 starts clear on even slots and set on odd ones, the opposite of the team's
            // table, so reset 2 from that table must change every slot from 1 to 10: slot 1 goes
            // from 0xD6 to 0x96, slot 2 from 0x97 to 0xD7.
            roles[i] = static_cast<uint8_t>(0x95 + (i % 2 == 0 ? 0 : 0x40) + i);
            // Pairing i with 11 - i is its own inverse (3 marks 8, 8 marks 3), so both arrays hold
            // the same values and agree with each other.
            targets[i] = static_cast<uint8_t>(i == 0 ? 0 : 11 - i);
            inverse[i] = static_cast<uint8_t>(i == 0 ? 0 : 11 - i);
            put_u8(s33::ram::own_position_bytes.addr + i, roles[i]);
            put_u8(s33::ram::marking_target.addr + i, targets[i]);
            put_u8(s33::ram::marking_inverse.addr + i, inverse[i]);
        }
        std::vector<uint8_t> want = roles;
        // Starting at 1 keeps slot 0 as it was. Both tables set the flag for slot 0 while its role
        // byte has it clear, so a reset that touched it would show.
        for (uint32_t i = 1; i < 11 && c.flags != 0; i++) {
            const bool flag = c.flags == 1 ? i % 2 == 0 : i % 3 == 0;
            want[i] = static_cast<uint8_t>((roles[i] & ~0x40) | (flag ? 0x40 : 0));
        }
        put_u8(state_byte, 1);
        put_u8(choice_byte, c.choice);
        // The first press only opens the confirmation; the second acts on confirm_byte, which has
        // to be written in between because opening sets it to 1.
        run(s33::fn::reset_a_handler, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 3);
        EXPECT_EQ(u8(confirm_byte), 1) << "the confirmation opens on no";
        put_u8(confirm_byte, c.confirm);
        run(s33::fn::reset_a_handler, 0u, 0u);
        EXPECT_EQ(u8(state_byte), 1);
        EXPECT_EQ(bytes(s33::ram::own_position_bytes.addr, 11), want);
        EXPECT_EQ(bytes(s33::ram::marking_target.addr, 11), c.marking_cleared ? std::vector<uint8_t>(11, 0) : targets);
        EXPECT_EQ(bytes(s33::ram::marking_inverse.addr, 11), c.marking_cleared ? std::vector<uint8_t>(11, 0) : inverse);
    }
    // B backs out one level at a time: from the confirmation to the list, then from the list to
    // choice 0, the back row.
    put_u8(state_byte, 3);
    run(s33::fn::reset_b_handler, 0u, 0u);
    EXPECT_EQ(u8(state_byte), 1);
    run(s33::fn::reset_b_handler, 0u, 0u);
    EXPECT_EQ(u8(choice_byte), 0);
}

// The toggles flip the side's byte in any item and state and raise their trigger, which the
// frame step clears one frame later.
TEST_F(TacticsTopics, TogglesFlipAtAnyTimeWithAOneFrameTrigger) {
    struct Case {
        const us::routine_id& handler;
        uint32_t byte, trigger;
    };
    const Case cases[] = {
        {s33::fn::tactics_toggle_a_handler, us::frontend::shared::ram::badge_pair_choices, 0x802B7EE6},
        {s33::fn::tactics_toggle_b_handler, us::frontend::shared::ram::state_script_choices, ::us::screens::s33::ram::toggle_triggers.addr}};
    for (const Case& c : cases) {
        // The handler runs in the main menu's state 0 as well as in deeper ones, and must flip the
        // byte in each.
        for (const uint8_t state : {uint8_t{0}, uint8_t{3}, uint8_t{4}}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.byte << " state " << int(state));
            put_u8(state_byte, state);
            put_u8(c.byte, 0);
            put_u8(c.byte + 1, 0);
            run(c.handler, 0u, 0u);
            EXPECT_EQ(u8(c.byte + 1), 1);
            EXPECT_EQ(u8(c.byte), 0) << "the other side's byte";
            EXPECT_EQ(u8(c.trigger), 1);
            // A second press before any frame step turns the byte back to 0. The single step after
            // it must still clear the trigger.
            run(c.handler, 0u, 0u);
            EXPECT_EQ(u8(c.byte + 1), 0);
            run(s33::fn::tactics_track_changes);
            EXPECT_EQ(u8(c.trigger), 0);
        }
    }
}

} // namespace
