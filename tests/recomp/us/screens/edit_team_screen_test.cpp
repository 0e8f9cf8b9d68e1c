// The edit-team player screen of the player register: the focus each mode brings, the slot
// cursor, the team cycle (held while a question about one slot is open), the ability pages, and
// the screen as a boot reaches it: registering into an empty and an occupied slot, browsing and
// deleting, and the new player's leave question.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace s48 = us::screens::s48;
namespace fn = us_test::fn;
using support::RoutineStub;

// Checks the edit-team screen in two ways against the same bytes of game memory. The direct tests
// put mode, focus, panel and cursors in place, run one routine and read the bytes back, so the
// state has to be written before each run. The road tests load the screen's group, enter through
// one of its entry routines, press pad buttons and then read memory, the event list and the
// requested sounds. Mode decides what a button means, focus holds the yes/no choice, and panel and
// slide can block a handler.
constexpr uint32_t mode = ::us::screens::s29::ram::edit_player_mode.addr, focus = ::us::screens::s29::ram::edit_player_focus.addr, slot = ::us::screens::s29::ram::edit_slot_cursor.addr, team = ::us::screens::s29::ram::edit_team_cursor.addr;
constexpr uint32_t panel = ::us::screens::s29::ram::edit_panel.addr, slide = ::us::screens::s29::ram::edit_panel_slide.addr, page = ::us::screens::s29::ram::ability_page.addr, count = ::us::screens::s29::ram::ability_count.addr;
constexpr uint32_t variant = ::us::screens::s48::ram::group_r_path.addr;
// A register team takes 1300 bytes: 22 slot bytes where 255 means empty, 22 more slot bytes, then
// from offset 68 the 22 players of 56 bytes (68 + 22 * 56 = 1300). A squad takes 44 bytes, one
// pair of team and position for each of 22 places. Register team k is squad 109 + k.
constexpr uint32_t records = us::ram::edit_teams_image0.addr, squads = us::ram::squad_table.addr, work = 0x80130AE8;

// Runs single handlers without entering the screen: the constructor installs the two sections, and
// each test supplies the bytes its handler reads.
class EditTeamScreen : public us_test::GameTest {
protected:
    EditTeamScreen() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s29::section));
    }
    // Leaves the slot, team, page, slide and variant bytes as they were, so a test that depends on
    // one of them writes it itself. Panel 0, the default, is the card.
    void state(uint8_t m, uint8_t f, uint8_t p = 0) {
        put_u8(mode, m);
        put_u8(focus, f);
        put_u8(panel, p);
    }
    support::SoundRequestLog sounds{fn::request_sound};
};

TEST_F(EditTeamScreen, EachModeBringsItsFocus) {
    // yes for the shown player, the grid for choosing, no for the questions, a message otherwise.
    const uint8_t want[13] = {3, 0, 2, 2, 2, 1, 1, 0, 2, 1, 1, 1, 2};
    // Focus starts at 9, a value that no mode is expected to bring, so a mode that failed to write
    // its focus would show up even where 0 is wanted.
    for (uint8_t m = 0; m < 13; m++) {
        put_u8(focus, 9);
        run(s29::fn::func_802C1678_ovl_3D3800, m);
        EXPECT_EQ(u8(mode), m);
        EXPECT_EQ(u8(focus), want[m]) << int(m);
    }
    put_u8(focus, 9);
    run(s29::fn::func_802C1678_ovl_3D3800, 13u);
    EXPECT_EQ(u8(mode), 13);
    EXPECT_EQ(u8(focus), 9) << "modes above 12 leave the focus";
}

TEST_F(EditTeamScreen, SlotCursorMovesInTwoColumnsOfElevenOnlyOnTheGrid) {
    // Slots 0 to 10 form the left column and 11 to 21 the right. Up and down treat them as one
    // ring of 22, so down from 10 enters the other column at 11 and up from 0 lands on 21. Left
    // and right both switch column in the same row: 5 becomes 16 and 16 becomes 5, whichever way
    // is pressed.
    struct Case {
        const us::routine_id* handler;
        uint8_t from, to;
    } moves[] = {
        {&s29::fn::edit_slot_up, 0, 21},    {&s29::fn::edit_slot_up, 12, 11},  {&s29::fn::edit_slot_down, 21, 0},
        {&s29::fn::edit_slot_down, 10, 11}, {&s29::fn::edit_slot_left, 5, 16}, {&s29::fn::edit_slot_right, 5, 16},
        {&s29::fn::edit_slot_left, 16, 5},  {&s29::fn::edit_slot_right, 3, 14},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " from " << int(c.from));
        state(1, 0);
        put_u8(slot, c.from);
        // The log keeps the sounds of the earlier cases too, so only the growth is compared: one
        // sound for a move here, none in the refused cases below.
        const size_t before = sounds.ids().size();
        run(*c.handler);
        EXPECT_EQ(u8(slot), c.to);
        EXPECT_EQ(sounds.ids().size(), before + 1);
        EXPECT_EQ(u8(focus), 0) << "yes/no only acts on a question";
    }
    // Not on another panel, not off the grid, not once the player is stored.
    for (const auto& [m, f, p] : std::vector<std::tuple<uint8_t, uint8_t, uint8_t>>{{1, 0, 1}, {2, 2, 0}, {6, 0, 0}}) {
        // Mode 6 is tried with focus 0, the grid's own focus, so the refusal there has to come
        // from the mode. Likewise the first case differs from a working one only in its panel.
        state(m, f, p);
        put_u8(slot, 4);
        const size_t before = sounds.ids().size();
        run(s29::fn::edit_slot_down);
        EXPECT_EQ(u8(slot), 4);
        EXPECT_EQ(sounds.ids().size(), before);
    }
    // On a question left is yes, right no; a sound only when the choice changes.
    state(2, 2);
    // Focus goes from 2 to 3, stays 3 on the second left, and returns to 2 on right.
    run(s29::fn::edit_slot_left);
    EXPECT_EQ(u8(focus), 3);
    run(s29::fn::edit_slot_left);
    run(s29::fn::edit_slot_right);
    EXPECT_EQ(u8(focus), 2);
    // Copied to a local because both iterators below must come from the same vector. The log also
    // holds the cursor moves made above, hence the look at its tail alone.
    const std::vector<uint32_t> ids = sounds.ids();
    EXPECT_EQ(std::vector<uint32_t>(ids.end() - 2, ids.end()), (std::vector<uint32_t>{257, 257}));
}

TEST_F(EditTeamScreen, TeamCycleWrapsAndHoldsWhileAQuestionAboutASlotIsOpen) {
    for (uint8_t m = 0; m <= 12; m++) {
        SCOPED_TRACE(int(m));
        // These are the questions tied to the slot under the cursor: storing in an empty slot,
        // storing over an occupied one, and deleting. Modes 4 and 12 also bring focus 2 but still
        // let the team change. Focus is put to 0 for each mode, so the hold must follow from the
        // mode.
        const bool held = m == 2 || m == 3 || m == 8;
        state(m, 0);
        put_u8(team, 0);
        run(s29::fn::edit_prev);
        EXPECT_EQ(u8(team), held ? 0 : 4);
        put_u8(team, 4);
        run(s29::fn::edit_next);
        EXPECT_EQ(u8(team), held ? 4 : 0);
    }
    // Mode 7 cycles teams in the loop above, so panel 1 alone is what stops it here. On that panel
    // the same button turns ability pages instead.
    state(7, 0, 1);
    put_u8(team, 2);
    run(s29::fn::edit_next);
    EXPECT_EQ(u8(team), 2) << "only while the card panel is shown";
}

TEST_F(EditTeamScreen, AbilityPagesOfEightTurnOnlyOnTheAbilityPanel) {
    // The page count is the number of abilities divided by 8, rounded up, and at least one. Eight
    // abilities fit page 0, so next stays there; nine need pages 0 and 1, and both directions wrap
    // between them. With 17 the last page is 2, which is where prev from 0 lands; with 32 next
    // from page 3 returns to 0.
    struct Case {
        int8_t abilities, from;
        const us::routine_id* handler;
        int8_t to;
    } cases[] = {
        {0, 0, &s29::fn::edit_next, 0},  {1, 0, &s29::fn::edit_prev, 0},  {8, 0, &s29::fn::edit_next, 0},
        {9, 0, &s29::fn::edit_next, 1},  {9, 1, &s29::fn::edit_next, 0},  {9, 0, &s29::fn::edit_prev, 1},
        {17, 0, &s29::fn::edit_prev, 2}, {17, 2, &s29::fn::edit_prev, 1}, {32, 3, &s29::fn::edit_next, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.abilities) << " from " << int(c.from) << " " << c.handler->name);
        state(7, 0, 1);
        put_u8(count, static_cast<uint8_t>(c.abilities));
        put_u8(page, static_cast<uint8_t>(c.from));
        run(*c.handler);
        EXPECT_EQ(static_cast<int8_t>(u8(page)), c.to);
    }
    // A count of 17 would allow a turn to page 2, but with the card panel shown the page stays 1.
    state(7, 0, 0);
    put_u8(count, 17);
    put_u8(page, 1);
    run(s29::fn::edit_next);
    EXPECT_EQ(u8(page), 1);
}

TEST_F(EditTeamScreen, TheCardOfTheEditedPlayerStandsByModeAndHidesWhileThePanelsMove) {
    constexpr uint32_t card = 0x80380000, sprite = 0x80380200;
    RoutineStub figure{s29::fn::player_figure_update};
    // The top bit is set on purpose: 0xFE sign-extends to 0xFFFFFFFE, while a zero-extending load
    // would give 0xFE and fail the check below.
    put_u8(us::frontend::shared::ram::plate_display_mode.addr, 0xFE);
    // With no slide under way and panel 0 or 1, the mode picks the height: 96 for modes 0, 4 and
    // 12, 67 for modes 1 and 7. Panel 2 or a nonzero slide overrides this with 336, the hidden
    // position, as the last two cases show with modes that otherwise give 96 and 67.
    struct Case {
        uint8_t mode, panel;
        int8_t slide;
        uint32_t y;
    } cases[] = {{0, 0, 0, 96}, {4, 0, 0, 96}, {12, 1, 0, 96}, {1, 0, 0, 67}, {7, 1, 0, 67}, {0, 2, 0, 336}, {1, 0, 48, 336}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " panel " << int(c.panel) << " slide " << int(c.slide));
        state(c.mode, 0, c.panel);
        put_u8(slide, static_cast<uint8_t>(c.slide));
        run(s29::fn::setup_edit_panel_card, card, sprite);
        EXPECT_EQ(u32(card + 0x28), 31u);
        EXPECT_EQ(u32(card + 0x2C), c.y);
        EXPECT_EQ(u32(card + 0x24), 0xFFFFFFFEu) << "the view byte, sign-extended";
        EXPECT_EQ(u32(card + 0x50), us::ram::player23_data);
        EXPECT_EQ(figure.calls().back().arg(0), card);
        EXPECT_EQ(figure.calls().back().arg(1), sprite);
    }
    // Which card step a card sprite continues with: by its index and the variant.
    constexpr uint32_t motion = 0x80380300;
    // The routine finds the index through the sprite: the word at 0x38 points to a block whose
    // halfword at 0x20 is the index. The pointer must therefore be in place before the cases run.
    put_u32(sprite + 0x38, motion);
    RoutineStub next{fn::set_next_step};
    // Index 0 gives step a under variant 4 but step c under variant 0, so the index alone does not
    // decide. The stub records the address handed to it, which is what gets compared.
    for (const auto& [v, index, step] : std::vector<std::tuple<uint8_t, uint16_t, uint32_t>>{
             {4, 0, ::us::screens::s29::fn::player_figure_step_a.addr.vram}, {4, 1, ::us::screens::s29::fn::player_figure_step_b.addr.vram}, {0, 0, ::us::screens::s29::fn::player_figure_step_c.addr.vram}, {3, 2, ::us::screens::s29::fn::setup_edit_panel_card.addr.vram}}) {
        put_u8(variant, v);
        put_u16(motion + 0x20, index);
        run(s29::fn::choose_edit_card_step, 0u, sprite);
        EXPECT_EQ(next.calls().back().arg(0), step);
    }
}

// The screen as a boot reaches it: group R loaded, entered through its go-to targets.
class EditTeamScreenRoad : public us_test::ScreenHarness {
protected:
    EditTeamScreenRoad() {
        // The position in this list is the handler's index in the table, so the entries without
        // effect must stay to keep the later handlers in place.
        put_handlers(s29::section, s29::ram::edit_handlers.addr,
                     {s29::fn::func_802C0F08_ovl_3D3800, s29::fn::func_802C11B4_ovl_3D3800, s29::fn::edit_slot_up,
                      s29::fn::edit_slot_down, s29::fn::edit_slot_left, s29::fn::edit_slot_right, s29::fn::edit_prev,
                      s29::fn::edit_cycle_view, s29::fn::edit_next, s29::fn::edit_touch_slot, s29::fn::edit_no_effect,
                      s29::fn::edit_slide_left, s29::fn::edit_slide_right, s29::fn::edit_no_effect, s29::fn::edit_no_effect});
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Each of these stubs writes its name to the event list when called, which is what
        // happened() searches. The group after it is stubbed without leaving events.
        for (const auto& [id, name] : std::vector<std::pair<const us::routine_id*, const char*>>{
                 {&s48::fn::queue_file_lists_0_1_3_13, "register files"},
                 {&s48::fn::queue_file_list_18, "extra file"},
                 {&us::frontend::fn::load_overlay_20, "codec"},
                 {&fn::store_squads_to_save, "squads saved"},
                 {&fn::store_options_to_save, "options saved"},
                 {&s29::fn::build_player_text, "password text"},
             }) {
            stubs_.push_back(std::make_unique<RoutineStub>(id->addr));
            note_calls(*stubs_.back(), name);
        }
        for (const us::routine_id* id : {&us::frontend::shared::fn::load_decoder_and_init_arena, &fn::load_squads_from_save,
                                         &us::frontend::shared::fn::reset_squad_plates,
                                         &us::frontend::shared::fn::spawn_sprite_block_chain, &s29::fn::seat_carousel,
                                         &s29::fn::build_skill_list}) {
            stubs_.push_back(std::make_unique<RoutineStub>(id->addr));
        }
        // The first part's panel slide, stood in: a slide ends in the frame it starts, on the
        // password panel for the entry slide and back on the card for the slide that returns.
        stubs_.push_back(std::make_unique<RoutineStub>(s29::fn::step_carousel.addr, [this](uint8_t*, recomp_context* c) {
            // The first argument arrives in r4, and its low byte is read as signed. A negative
            // step ends on panel 2, a positive one on panel 0, and zero leaves panel and slide
            // alone.
            const auto step = static_cast<int8_t>(c->r4);
            if (step != 0) {
                put_u8(panel, step < 0 ? 2 : 0);
                put_u8(slide, 0);
            }
        }));
        // Every byte of the edited player gets a different value, so a stored copy reveals its
        // source offset: byte 0 is 0x30 and byte 0x20 is 0x50.
        for (uint32_t i = 0; i < 56; i++)
            put_u8(us::ram::player23_data + i, static_cast<uint8_t>(0x30 + i));
        put_u8(work + 1, 0x21); // the kind byte the slot's header takes
        put_u8(work + 3, 0x44);
        // Empties all 110 register slots; a test then fills just the one it needs.
        for (uint32_t k = 0; k < 5; k++)
            for (uint32_t s = 0; s < 22; s++)
                put_u8(records + 1300 * k + s, 255);
        // Each place first names itself, meaning nobody has moved. A changed pair therefore stands
        // out, and a restored one equals its own team and position.
        for (uint32_t t = 0; t < 114; t++)
            for (uint32_t p = 0; p < 22; p++) {
                put_u8(squads + 44 * t + 2 * p, static_cast<uint8_t>(t));
                put_u8(squads + 44 * t + 2 * p + 1, static_cast<uint8_t>(p));
            }
    }
    // Searches from the newest event and cuts the text from '@' on. The empty result means that no
    // exit has happened since the events were last cleared, which the tests use to assert that the
    // screen is still open.
    std::string last_exit() {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->rfind("exit ", 0) == 0)
                return it->substr(0, it->find('@'));
        return "";
    }
    bool happened(const std::string& name) {
        for (const std::string& e : events)
            if (e.substr(0, e.find('@')) == name)
                return true;
        return false;
    }
    // Takes k from 0 to 4 and s from 0 to 21, with no range check. For team 1, slot 11 the offset
    // is 1300 + 68 + 616 = 1984.
    uint32_t slot_player(uint32_t k, uint32_t s) { return records + 1300 * k + 68 + 56 * s; }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub variant_{us::frontend::fn::s60_init};
    // Held by pointer because note_calls is given a reference to the stub while the vector is
    // still growing: a reallocation moves the pointers and leaves the stubs where they are.
    std::vector<std::unique_ptr<RoutineStub>> stubs_;
};

TEST_F(EditTeamScreenRoad, RegisterIntoAnEmptyOrAnOccupiedSlotAndLeave) {
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied ? "occupied" : "empty");
        put_u8(variant, 0);
        // Both rounds share one fixture, so the slot, the pending flag and the events are reset
        // before entering. The cursors are not: the second round again reaches team 1 and slot 11
        // with one press each, so the entry itself must return them to 0.
        put_u8(records + 1300 * 1 + 11, occupied ? 7 : 255);
        put_u8(us::frontend::ram::pak_save_pending.addr, 0);
        events.clear();
        enter_until(s29::fn::enter_edit_player_store, s29::fn::edit_team_player_frame);
        EXPECT_TRUE(happened("codec")) << "the register entry loads the password codec";
        EXPECT_TRUE(happened("password text"));
        EXPECT_EQ(u8(mode), 0);
        EXPECT_EQ(u8(focus), 3);
        EXPECT_EQ(u8(0x80130B0C), 0) << "the traits are rolled afresh";
        EXPECT_NE(u8(0x80130B0D) & 3, 0) << "the class value is always set";
        frames(1);
        EXPECT_EQ(u8(panel), 2) << "the entry slide ends on the password";
        // Opened after the entry and anew in each round, so the list compared at the end covers
        // the presses alone.
        support::SoundRequestLog sounds(fn::request_sound);
        press(us_test::pad_a); // back to the card
        EXPECT_EQ(u8(mode), 0);
        EXPECT_EQ(u8(panel), 0);
        press(us_test::pad_a); // yes: choose a slot
        EXPECT_EQ(u8(mode), 1);
        press(us_test::pad_r); // team 110
        press(us_test::pad_right); // slot 11
        EXPECT_EQ(u8(slot), 11);
        press(us_test::pad_a);
        EXPECT_EQ(u8(mode), occupied ? 3 : 2);
        EXPECT_EQ(u8(focus), 2);
        press(us_test::pad_l); // held: the question is about team 110's slot
        EXPECT_EQ(u8(team), 1);
        press(us_test::pad_b); // no back out of a question
        EXPECT_EQ(u8(mode), occupied ? 3 : 2);
        press(us_test::pad_left); // yes
        press(us_test::pad_a);
        EXPECT_EQ(u8(mode), 6);
        // The slot's two header bytes come from work + 1 and work + 3. As 0x21 is not 255, the
        // slot now counts as occupied; in the second round it replaces the 7.
        EXPECT_EQ(u8(records + 1300 + 11), 0x21);
        EXPECT_EQ(u8(records + 1300 + 22 + 11), 0x44);
        EXPECT_EQ(u8(slot_player(1, 11)), 0x30);
        // A plain copy would leave 0x64 and 0x65, which is 100 and 101, in these two bytes.
        // Finding 110 and 11 shows that the store writes the new team and slot over them.
        EXPECT_EQ(u8(slot_player(1, 11) + 0x34), 110);
        EXPECT_EQ(u8(slot_player(1, 11) + 0x35), 11);
        EXPECT_EQ(u8(slot_player(1, 11) + 0x20), 0x50);
        EXPECT_EQ(u8(records + 11), 255) << "team 109 untouched";
        press(us_test::pad_a);
        frames(1);
        EXPECT_EQ(last_exit(), "exit 0");
        EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 1) << "the pak write follows";
        // Ten presses give seven ids. The team change is 258; the slot cursor and the yes/no
        // choice share 257.
        EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{256, 256, 258, 257, 256, 257, 256}));
    }
}

TEST_F(EditTeamScreenRoad, NoInModeZeroLeavesByTheVariant) {
    // Every press but the last must leave the screen open. The leave question starts on no, so an
    // immediate A answers no: variant 3 then returns to the player, while variant 1 leaves with
    // exit 1. Left first selects yes, giving exit 0 for variant 3 and exit 2 for variant 1.
    struct Case {
        uint8_t variant;
        std::vector<uint16_t> presses;
        std::string exit;
        uint8_t match_mode;
    } cases[] = {
        // Variant 3: the leave question; no returns to the player, yes leaves counting him.
        {3, {us_test::pad_right, us_test::pad_a, us_test::pad_a, us_test::pad_right, us_test::pad_a, us_test::pad_left, us_test::pad_a},
         "exit 0", 5},
        // Other variants: a yes/no that leaves on both answers.
        {1, {us_test::pad_right, us_test::pad_a, us_test::pad_a}, "exit 1", 1},
        {1, {us_test::pad_right, us_test::pad_a, us_test::pad_left, us_test::pad_a}, "exit 2", 1},
        // Back from the leave choice returns to the player.
        {1, {us_test::pad_right, us_test::pad_a, us_test::pad_b, us_test::pad_right, us_test::pad_a, us_test::pad_left, us_test::pad_a},
         "exit 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        put_u8(variant, c.variant);
        put_u16(us::frontend::ram::option_counter.addr, 4);
        events.clear();
        enter_until(s29::fn::enter_edit_player_store_db, s29::fn::edit_team_player_frame);
        // Written after the entry, so the 5 expected for variant 3 can only come from what
        // follows, and the 1 expected otherwise shows that leaving did not touch it.
        put_u8(us::kernel::ram::match_mode.addr, 1);
        frames(1);
        press(us_test::pad_a); // back to the card
        // Stops before the last press, which is made separately below; the list must therefore
        // hold at least one.
        for (size_t i = 0; i + 1 < c.presses.size(); i++) {
            press(c.presses[i]);
            EXPECT_EQ(last_exit(), "") << "press " << i;
        }
        press(c.presses.back());
        frames(1);
        EXPECT_EQ(last_exit(), c.exit);
        EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), c.match_mode);
        EXPECT_EQ(u16(us::frontend::ram::option_counter.addr), c.variant == 3 ? 5 : 4);
        EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 0) << "nothing stored";
    }
}

TEST_F(EditTeamScreenRoad, BrowseAndDeleteRejoinsTheSquadChain) {
    put_u8(variant, 0);
    // Team 109's slot 3 holds a player moved into team 5's position 2.
    put_u8(records + 3, 7);
    // The two places name each other: 109/3 points to 5/2, and 5/2 points back to 109/3. Offsets
    // are twice the position, so position 3 is at 6 and position 2 at 4.
    put_u8(squads + 44 * 109 + 6, 5);
    put_u8(squads + 44 * 109 + 7, 2);
    put_u8(squads + 44 * 5 + 4, 109);
    put_u8(squads + 44 * 5 + 5, 3);
    put_u8(us::frontend::ram::pak_save_pending.addr, 0);
    enter_until(s29::fn::enter_edit_player_browse, s29::fn::edit_team_player_frame);
    // The byte was put to 0 before entering, so the browse entry sets variant 4 itself.
    EXPECT_EQ(u8(variant), 4);
    EXPECT_EQ(u8(mode), 7);
    EXPECT_EQ(u8(focus), 0);
    EXPECT_FALSE(happened("password text")) << "browse builds the text when a slot is shown";
    support::SoundRequestLog sounds(fn::request_sound);
    press(us_test::pad_a); // slot 0 is empty
    EXPECT_EQ(u8(mode), 7);
    press(us_test::pad_down);
    press(us_test::pad_down);
    press(us_test::pad_down);
    press(us_test::pad_a);
    EXPECT_EQ(u8(mode), 8);
    EXPECT_EQ(u8(focus), 2);
    press(us_test::pad_r); // held: the question is about this team's slot
    EXPECT_EQ(u8(team), 0);
    press(us_test::pad_a); // no
    EXPECT_EQ(u8(mode), 7);
    EXPECT_EQ(u8(records + 3), 7);
    // The cursor is still on slot 3 after the refusal, so the same question opens again and needs
    // no new moves.
    press(us_test::pad_a);
    press(us_test::pad_left); // yes
    press(us_test::pad_a);
    EXPECT_EQ(u8(mode), 11);
    EXPECT_EQ(u8(records + 3), 255);
    // Deleting has to mend both ends of the link. Freeing the slot alone would leave team 5
    // pointing at a player who no longer exists.
    EXPECT_EQ(u8(squads + 44 * 109 + 6), 109);
    EXPECT_EQ(u8(squads + 44 * 109 + 7), 3);
    EXPECT_EQ(u8(squads + 44 * 5 + 4), 5);
    EXPECT_EQ(u8(squads + 44 * 5 + 5), 2);
    press(us_test::pad_a);
    EXPECT_EQ(u8(mode), 7);
    EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 1);
    press(us_test::pad_b);
    frames(1);
    EXPECT_EQ(last_exit(), "exit 1");
    EXPECT_TRUE(happened("squads saved"));
    // The first id, 337, answers the press on the empty slot; the three cursor moves follow with
    // 257.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{337, 257, 257, 257, 256, 256, 256, 257, 256}));
}

} // namespace
