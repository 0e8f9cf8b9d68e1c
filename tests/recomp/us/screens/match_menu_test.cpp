// The match menu screen as a boot reaches it (group P loaded from the ROM): the cursor's wrap, B
// back to item 0 and then out, an item's exit and the cursor kept for the next visit, the match
// start through the pak check, and the badge index.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us_test::s35;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_up;

// Drives the match menu with pad presses and reads back the cursor, the sounds and the logged
// events, which carry their frame number after an @. A test calls open() first, which enters the
// screen and drops the events of the entry, and calls close() before opening it again. The badge
// and model object tests skip the screen and run single routines over a sprite laid out in memory.
class MatchMenu : public us_test::PrematchHarness {
protected:
    MatchMenu() {
        const us::routine_id none = s35::fn::match_menu_no_input_1;
        put_handlers(s35::section, s35::ram::match_menu_input_handlers.addr,
                     {s35::fn::match_menu_on_a, s35::fn::match_menu_on_b, s35::fn::match_menu_cursor_prev,
                      s35::fn::match_menu_cursor_next, s35::fn::match_menu_no_input_2, s35::fn::match_menu_no_input_3,
                      none, none, none, none, none, none, s35::fn::match_menu_no_input_4,
                      s35::fn::match_menu_no_input_5, s35::fn::match_menu_no_input_6});
        // The model object's factor: 1/80 as the overlay's double.
        const uint64_t factor = std::bit_cast<uint64_t>(0.0125);
        std::vector<uint8_t> factor_bytes;
        // High byte first, the order in which the console's memory holds a double.
        for (int b = 7; b >= 0; b--) {
            factor_bytes.push_back(static_cast<uint8_t>(factor >> (8 * b)));
        }
        put_section_bytes(s35::section, s35::ram::menu_object_scale, factor_bytes);
        load_p();
        // Logs the sound selector, the delay and the style as the exit finds them, then sets the
        // idle step as the next one, so the test ends at the hand-over.
        front_end_exit_.does([this](uint8_t* rdram, recomp_context* c) {
            note("front-end exit " + std::to_string(u16(us::engine::ram::exit_sound_selector.addr)) + "/" +
                 std::to_string(u8(us::engine::ram::exit_delay_frames.addr)) + "/" + std::to_string(u8(exit_style)));
            recomp::call<void>(rdram, c, fn::set_next_step, fn::step_idle);
        });
    }
    void open() {
        enter(s35::fn::enter_match_menu, 0, 0);
        run_until(s35::fn::match_menu_frame);
        events.clear();
    }
    int8_t choice() { return static_cast<int8_t>(u8(s35::ram::mm_choice.addr)); }

    support::RoutineStub front_end_exit_{fn::begin_front_end_exit_kind_0};
    support::RoutineStub files_d8_{fn::queue_frame_entry_1be4d8};
    support::RoutineStub files_488_{fn::queue_frame_entry_1be488};
    support::RoutineStub files_490_{fn::queue_frame_entry_1be490};
};

// Six items, 0 to 5: up from 0 wraps to 5, the first down wraps back to 0, five more reach 5, and
// the last one wraps again. That is eight presses, and so eight sounds.
TEST_F(MatchMenu, TheCursorWrapsBothWaysWithTheMoveSound) {
    open();
    const std::vector<uint32_t> before = sounds.ids();
    std::vector<int8_t> seen;
    for (const uint16_t pad : {pad_up, pad_down, pad_down, pad_down, pad_down, pad_down, pad_down}) {
        pads(pad);
        seen.push_back(choice());
    }
    EXPECT_EQ(seen, (std::vector<int8_t>{5, 0, 1, 2, 3, 4, 5}));
    pads(pad_down);
    EXPECT_EQ(choice(), 0);
    EXPECT_EQ(sounds.ids().size() - before.size(), 8u);
    EXPECT_EQ(sounds.ids().back(), 257u);
}

// From item 3 the first B moves the cursor and logs no event. The second, now on item 0, leaves
// with code 6, a number past the items 0 to 5.
TEST_F(MatchMenu, BGoesBackToItemZeroThenLeavesWithCodeSix) {
    open();
    put_u8(s35::ram::mm_choice.addr, 3);
    pads(pad_b);
    EXPECT_EQ(choice(), 0);
    EXPECT_TRUE(events.empty());
    pads(pad_b);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 6@" + std::to_string(frame), "successor 6@" + std::to_string(frame)}));
}

TEST_F(MatchMenu, AnItemLeavesWithItsNumberAndTheNextVisitStartsOnIt) {
    put_u32(successor_table + 4 * 6, successor_base);
    open();
    // Set beforehand so that the 0 read after the exit shows that it was cleared.
    put_u8(us::screens::prematch::ram::prematch_entered.addr, 1);
    put_u8(s35::ram::mm_choice.addr, 4);
    pads(pad_a);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 4@" + std::to_string(frame), "successor 4@" + std::to_string(frame)}));
    EXPECT_EQ(u8(us::screens::prematch::ram::prematch_entered.addr), 0);
    EXPECT_EQ(sounds.ids().back(), 256u);
    close();
    // open() does not write the cursor, so the 4 read below was kept from the last visit.
    open();
    EXPECT_EQ(choice(), 4);
}

TEST_F(MatchMenu, ItemZeroStartsTheMatchAfter32FramesOfShutDownOrAfterThePakNotice) {
    for (const uint32_t missing : {0u, 1u}) {
        SCOPED_TRACE(missing);
        notice_check_.returns(missing);
        open();
        put_u8(s35::ram::mm_choice.addr, 0);
        pads(pad_a);
        // Kept because frame moves on with the presses that follow, while the notice's event
        // carries the frame of this one.
        const int pressed = frame;
        if (missing != 0) {
            pads(0, pad_a);
            EXPECT_EQ(events, (std::vector<std::string>{"sprites 801E5904@" + std::to_string(pressed)}))
                << "only controller 0 answers";
            pads(pad_a);
        }
        // The exit is logged one frame after the press that lets the match start: the first A
        // without a notice, or controller 0's second A with one.
        idle(1);
        EXPECT_EQ(events.back(), "front-end exit 1/32/1@" + std::to_string(frame));
        close();
    }
}

// Ids up to 101 are their own index and the later ones tried are one less, so 101 and 102 share
// index 101 and 113 gives 112.
TEST_F(MatchMenu, TheBadgeIndexSkipsOneEntryFrom102On) {
    for (const auto& [team, index] : {std::pair{0, 0}, std::pair{101, 101}, std::pair{102, 101}, std::pair{113, 112}}) {
        run(s35::fn::set_badge_team_index, team);
        EXPECT_EQ(u16(s35::ram::badge_team_index.addr), index) << team;
    }
}

// The database teams are the ids whose pair (id & 0xFE) lies below 106: 0-105.
TEST_F(MatchMenu, OnlyCustomTeamsShowTheCustomBadge) {
    constexpr uint32_t sprite = 0x80330000;
    support::RoutineStub image(fn::set_sprite_image);
    support::RoutineStub by_id(fn::set_sprite_by_id);
    support::RoutineStub place(fn::set_fe_sprite_position);
    // The edge lies between pairs: 105 & 0xFE is 104, below 106, while 106 and 107 both give 106.
    for (const auto& [team, database] : {std::pair{0, true}, std::pair{104, true}, std::pair{105, true},
                                         std::pair{106, false}, std::pair{107, false}, std::pair{113, false}}) {
        SCOPED_TRACE(team);
        put_u8(us::ram::team_records.addr, static_cast<uint8_t>(team));
        // Starts at 1 so that a 0 shows the byte being cleared for a database team, and a 1 shows
        // it left alone for a custom team.
        put_u8(sprite + 4, 1);
        EXPECT_EQ(run(s35::fn::place_custom_badge, sprite, 0), database ? 1u : 0u);
        EXPECT_EQ(u8(sprite + 4), database ? 0 : 1);
        const size_t by_id_before = by_id.call_count();
        run(s35::fn::place_team_badge, sprite, 0);
        EXPECT_EQ(by_id.call_count() - by_id_before, database ? 1u : 0u);
        if (!database) {
            EXPECT_EQ(u32(sprite + 0x30), 0x801C14F4u) << "the team badge's word";
        }
    }
}

TEST_F(MatchMenu, TheModelObjectIsPlacedByTheOverlaysFactor) {
    constexpr uint32_t sprite = 0x80330000, motion = 0x80330100, object = 0x80330200;
    put_u32(sprite + 0x38, motion);
    put_u16(motion + 0x20, 0);
    put_u16(sprite + 0x20, 200);
    put_u16(sprite + 0x24, 40);
    support::RoutineStub create(fn::create_screen_object);
    create.returns(object);
    support::RoutineStub scale(fn::set_object_scale);
    support::RoutineStub entry(fn::add_object_entry_800a789c);
    // The routine gets 0 as its first argument and sets the step of the task named here.
    put_u32(us_test::ram::current_task.addr, root_task);
    run(s35::fn::create_match_menu_object, 0, sprite);
    EXPECT_EQ(u32(root_task + 0x0C), s35::fn::match_menu_object_step.addr.vram);
    // 40 * 0.0125 + 3.0 is 3.5, and 80 * 0.0125 - 2.0 on the next line is -1.0.
    EXPECT_EQ(f32(object), static_cast<float>(40 * 0.0125 + 3.0));
    EXPECT_EQ(f32(object + 4), static_cast<float>(80 * 0.0125 - 2.0));
    // Floats reach the stub as raw bits, so they are compared as words.
    EXPECT_EQ(scale.calls()[0].arg(1), std::bit_cast<uint32_t>(0.009f));
    EXPECT_EQ(u32(s35::ram::mm_model_object.addr), object);
    EXPECT_EQ(entry.calls()[0].arg(2), std::bit_cast<uint32_t>(60.0f));
}

} // namespace
