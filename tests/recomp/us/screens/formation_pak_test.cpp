// The formation editor's save and load items: the record list, the save's confirmation and the
// own pak's status check (statuses 0-8), the pak messages and the dialog as tables of (state,
// choice, answer, button) -> next state, the retry that runs the save again on the next frame,
// the hand-over to the pak service that writes nothing back, the load's confirmation, saving
// and loading through the real save routines (the block's check word its CRC), the failed-check load
// that keeps the work copy and the chosen formation, and one save to the own pak whose note
// holds the record afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "engine/save_test.hpp"
#include "formation_test.hpp"
#include "game_test.hpp"
#include "librecomp/translated.hpp"
#include "pak_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s32 = us::screens::s32;
namespace fe = us::frontend::fn;

// The 1122 bytes are 17 formations of 66 bytes, so a formation id of 17 is free to mean an empty
// record.
constexpr uint32_t work_copy = 0x80720000, work_bytes = 1122;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr,
                   list_open = us::screens::prematch::ram::small_page_open.addr;
constexpr uint32_t shown = ::us::screens::s32::ram::shown_formation.addr, chosen = ::us::screens::s32::ram::chosen_formation.addr, ids = ::us::screens::s32::ram::pak_formation_ids.addr;
constexpr uint32_t record_scroll = ::us::screens::s32::ram::record_scroll.addr, record_row = ::us::screens::s32::ram::record_row.addr, confirm = ::us::screens::s32::ram::pak_confirm_cursor.addr, in_use = ::us::screens::s32::ram::record_in_use.addr;
constexpr uint32_t force_first = ::us::screens::s32::ram::force_first_handler.addr;
// Side 1's entry. Zero makes the save and load items use block 0; a nonzero value makes them use
// block 1, the side's own pak.
constexpr uint32_t own_pak = us::engine::ram::special_team_selectors.addr + 1;
constexpr uint32_t message_code = us::frontend::shared::ram::option_image_value.addr,
                   dialog_choice = us::frontend::shared::ram::option_value_46.addr,
                   dialog_answer = us::frontend::shared::ram::option_value_47.addr;
constexpr uint32_t side_buttons = us::frontend::ram::pressed_buttons + 28;
constexpr uint32_t slot_x = ::us::screens::s32::ram::slot_x.addr;
// Save block b (save image b): its 16 records of 68 bytes and its check word.
constexpr uint32_t image(uint32_t b) { return us::ram::save_images.addr + 0x7900 * b; }
// Record k starts 68 * k bytes further on: 66 bytes of formation, then the formation's id at +66.
// Sixteen of them make the 1088 bytes that the check word covers.
constexpr uint32_t records(uint32_t b) { return 0x8016BA30 + 0x7900 * b; }
constexpr uint32_t check_word(uint32_t b) { return image(b) + 0x0C + 4 * 3; }

using us_test::hex;
// Builds the line that the wait stub logs, such as "wait pak_done_reload_step 16", so the tables
// name a step instead of giving its address.
std::string step(const us::routine_id& id, int frames) { return "wait " + std::string(id.name) + " " + std::to_string(frames); }

// The editor on side 1 with its neighbours logged: sounds, flag words, waits and next steps by
// the step's name, sprites, the exit, and the pak status answering `status`.
template <typename Base>
class FormationPakBase : public Base {
protected:
    using Base::put_u8;
    using Base::put_u16;
    using Base::put_u32;
    using Base::u8;

    // The wait and next-step stubs log the step they are given and do not run it. A test therefore
    // ends after one step and calls the following one itself, which lets it look at the state
    // between the two.
    FormationPakBase() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s32::section));
        // The real routine has to be looked up before the stub below takes its place; afterwards
        // the lookup would no longer lead to it. The own pak test puts it back behind the stub.
        real_status_ = recomp::find_function(static_cast<int32_t>(us::frontend::shared::fn::get_pak_status_for_menu.addr.vram));
        put_u32(::us::screens::s32::ram::formation_work_copy.addr, work_copy);
        put_u8(us::frontend::ram::current_side.addr, 1);
        put_u32(us::ram::setup_repeat_record.addr, side_buttons);
        us_test::log_editor_sounds(log_);
        log_.add_with_args(us::sound::fn::request_sound, "sound", 1);
        us_test::log_flag_words(log_);
        // The step's address arrives in r4 and the number of frames in r5. The address is turned
        // into a name so that a failed comparison can be read.
        log_.add_with_args(fe::wait_frames_then, "", 0, 0, [this](recomp_context* c) {
            log_.note(step(step_named(uint32_t(c->r4)), int32_t(c->r5)));
        });
        log_.add_with_args(fe::set_next_step, "", 0, 0, [this](recomp_context* c) {
            log_.note("next " + std::string(step_named(uint32_t(c->r4)).name));
        });
        log_.add_with_args(fe::create_sprite_task, "", 0, 0, [this](recomp_context* c) { log_.note(hex("sprite", uint32_t(c->r4))); });
        log_.add_with_args(us::engine::fn::begin_screen_exit, "exit", 1);
        // The stub is kept so that a test can change what it does later on, while its call is
        // still logged.
        status_stub_ = &log_.add_with_args(us::frontend::shared::fn::get_pak_status_for_menu, "status", 1, 0,
                                           [this](recomp_context* c) { c->r2 = static_cast<uint64_t>(status); });
        log_.add_with_args(fe::load_menu_grid, "", 0, 0, [this](recomp_context*) { log_.note("grid"); });
    }
    // Turns a step's address into its routine by searching the steps these tests expect. An
    // address outside the list gives a named placeholder instead of a null, so an unexpected step
    // shows up as a log mismatch. A new step that a table names has to be added here first.
    static const us::routine_id& step_named(uint32_t vram) {
        static const us::routine_id* steps[] = {
            &s32::fn::write_formation_pak_step, &s32::fn::pak_done_reload_step,  &s32::fn::pak_fail_return_step,
            &s32::fn::pak_message_step,         &s32::fn::pak_message_wait_step, &s32::fn::pak_dialog_start_step,
            &s32::fn::pak_dialog_step,          &s32::fn::pak_service_exit_step, &s32::fn::pak_load_empty_return_step,
            &s32::fn::pak_load_done_step,       &s32::fn::pak_load_fail_return_step, &s32::fn::formation_editor_frame_step};
        for (const us::routine_id* s : steps) {
            if (s->addr.vram == vram) {
                return *s;
            }
        }
        static const us::routine_id unknown{recomp::fn_addr{0}, "unknown step", "unknown step (0x00000000)"};
        return unknown;
    }
    std::vector<std::string> taken() { return us_test::take_lines(log_); }
    // Unlike the slot items, save and load run with the page open, so the flag starts at 1 and a
    // handler that closes the page can be seen doing so.
    void open(uint8_t item, uint8_t state) {
        put_u8(item_byte, item);
        put_u8(state_byte, state);
        put_u8(menu_active, 0);
        put_u8(list_open, 1);
    }
    // The record under the cursor is scroll plus row: 11 and 4 give record 15.
    void cursor(uint8_t scroll, uint8_t row) {
        put_u8(record_scroll, scroll);
        put_u8(record_row, row);
    }
    // Writes as many ids as it is given, starting at record 0; ids past the end of the list keep
    // what they held.
    void set_ids(std::initializer_list<uint8_t> list) {
        uint32_t k = 0;
        for (uint8_t id : list) {
            put_u8(ids + k++, id);
        }
    }
    uint32_t formation(uint32_t f) const { return work_copy + 66 * f; }

    // Stays null if the lookup found nothing, which the own pak test asserts against before using
    // it.
    recomp_func_t* real_status_ = nullptr;
    support::CallLog log_;
    support::RoutineStub* status_stub_ = nullptr;
    int32_t status = 0;
    support::FatalThrowScope fatal_throws;
};

using FormationPak = FormationPakBase<us_test::GameTest>;

// Five rows are visible and the scroll ends at 11. A press first moves the row, and the scroll
// changes when the row is already at the edge.
TEST_F(FormationPak, TheRecordListReachesRecordsZeroToFifteen) {
    log_.add(s32::fn::show_pak_record_formation, "show");
    log_.add(s32::fn::load_pak_record_slots, "slots");
    struct walk_case {
        bool down;
        uint8_t scroll, row, new_scroll, new_row;
        std::vector<std::string> log;
    };
    using V = std::vector<std::string>;
    // Up from scroll 3, row 0 gives scroll 2 and keeps the row; down from scroll 10, row 4 gives
    // scroll 11. At 0 and 0 going up, and at 11 and 4 going down, nothing is logged, so the
    // preview is not loaded again. The flag word tells the three kinds of step apart: 0x204 for
    // the row, 0x84 for scrolling up and 0x104 for scrolling down.
    const std::vector<walk_case> cases = {
        {false, 3, 2, 3, 1, V{"sound 257", "A 0x204", "show", "slots"}}, {false, 3, 0, 2, 0, V{"sound 257", "A 0x84", "show", "slots"}},
        {false, 0, 0, 0, 0, V{}},                                        {true, 5, 3, 5, 4, V{"sound 257", "A 0x204", "show", "slots"}},
        {true, 10, 4, 11, 4, V{"sound 257", "A 0x104", "show", "slots"}}, {true, 11, 4, 11, 4, V{}},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down << " " << int(c.scroll) << "+" << int(c.row));
        open(7, 1);
        cursor(c.scroll, c.row);
        log_.take();
        run(c.down ? s32::fn::pak_list_down_handler : s32::fn::pak_list_up_handler);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(record_scroll), c.new_scroll);
        EXPECT_EQ(u8(record_row), c.new_row);
    }
    // Record 15 is the last; its formation id is what the list shows.
    set_ids({17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 6});
    cursor(11, 4);
    // The ids above are 17, for empty, except for the last one, which is 6. Record 15 is therefore
    // in use, while record 14, one row higher, is not.
    EXPECT_EQ(run<int32_t>(s32::fn::pak_list_index), 15);
    EXPECT_EQ(run<int32_t>(s32::fn::pak_record_in_use), 1);
    cursor(11, 3);
    EXPECT_EQ(run<int32_t>(s32::fn::pak_record_in_use), 0);
}

// The list previews records, so the shown formation may be 17 while the chosen one is still 4.
// Leaving has to load formation 4 into the slots again, or the pitch would keep showing the
// record.
TEST_F(FormationPak, BOnTheListShowsTheChosenFormationAgain) {
    log_.add_with_args(s32::fn::load_formation_slots, "load", 1);
    open(8, 1);
    put_u8(shown, 17);
    put_u8(chosen, 4);
    run(s32::fn::pak_list_b_handler);
    EXPECT_EQ(taken(), (std::vector<std::string>{"grid", "load(4)", "A 0x4", "B 0x1"}));
    EXPECT_EQ(u8(shown), 4u);
    EXPECT_EQ(u8(state_byte), 0u);
    EXPECT_EQ(u8(list_open), 0u);
    EXPECT_EQ(u8(menu_active), 1u);
    // From the confirmations, the result and the pak error, B goes back one level to the list. It
    // reloads nothing and makes no logged call.
    for (const uint8_t state : {3, 4, 6, 9}) {
        open(7, state);
        run(s32::fn::pak_list_b_handler);
        EXPECT_EQ(u8(state_byte), 1u) << int(state);
        EXPECT_TRUE(taken().empty());
    }
}

TEST_F(FormationPak, TheConfirmationsMoveTheirYesNoCursor) {
    // The stub answers 0, which is yes. The cursor starts on 1, so a handler that ignores the
    // button leaves a different value from one that moves.
    log_.add_with_args(fe::move_menu_cursor, "", 0, 0, [this](recomp_context* c) {
        log_.note("move " + std::to_string(int32_t(c->r4)) + hex(" grid", uint32_t(c->r5)) + " " + std::to_string(int32_t(c->r6)));
        c->r2 = 0;
    });
    struct side_case {
        us::routine_id handler;
        uint8_t state;
        bool moves;
        int direction;
    };
    // Saving asks in two states, 3 for an empty record and 4 for one in use, and left and right
    // work in both. Loading asks in state 4 alone; its state 3 is the refusal of an empty record,
    // so the cursor must not move there. Directions 2 and 3 are left and right.
    const side_case cases[] = {
        {s32::fn::pak_save_confirm_side_handler, 3, true, 2},   {s32::fn::pak_save_confirm_side_handler_1, 4, true, 3},
        {s32::fn::pak_save_confirm_side_handler, 1, false, 2},  {s32::fn::pak_load_confirm_side_handler, 4, true, 2},
        {s32::fn::pak_load_confirm_side_handler_1, 3, false, 3}, {s32::fn::pak_load_confirm_side_handler_1, 4, true, 3},
    };
    for (const side_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler.name << " in state " << int(c.state));
        open(7, c.state);
        put_u8(confirm, 1);
        log_.take();
        run(c.handler);
        const std::vector<std::string> moved = {"move 1" + hex(" grid", ::us::frontend::shared::ram::menu_grid_851) + " " + std::to_string(c.direction)};
        EXPECT_EQ(taken(), c.moves ? moved : std::vector<std::string>{});
        EXPECT_EQ(u8(confirm), c.moves ? 0u : 1u);
    }
}

// The save's A in every state, and on the own pak for each status the check can give.
TEST_F(FormationPak, SavingAsksThenChecksTheOwnPaksStatus) {
    // The save routines are logged instead of run, so the table checks the order of asking,
    // checking the pak and saving without needing any record contents.
    log_.add(s32::fn::save_to_main_record, "save main");
    log_.add(s32::fn::save_to_own_pak_record, "save own");
    log_.add(s32::fn::load_pak_record_slots, "slots");
    // `own` picks the block, `record_id` is the id of the record under the cursor, and `code` is
    // the message number the handler leaves for the pak message.
    struct save_case {
        const char* what;
        uint8_t own, state, cursor, record_id;
        int32_t status;
        uint8_t new_state, new_cursor, new_in_use, code;
        std::vector<std::string> log;
    };
    using V = std::vector<std::string>;
    // From the list, id 5 leads to state 4 and marks the record as in use, while id 17 leads to
    // state 3. Either way the confirmation starts on 1, which is no, so a second A on its own does
    // not save. Yes on block 0 saves at once and goes to state 8 without asking for a status, even
    // though the row sets one of 3.
    std::vector<save_case> cases = {
        {"list, used record", 0, 1, 0, 5, 0, 4, 1, 1, 0, V{"sound 256"}},
        {"list, empty record", 0, 1, 0, 17, 0, 3, 1, 0, 0, V{"sound 256"}},
        {"pak error shown", 1, 9, 0, 5, 0, 1, 0, 0, 0, V{"sound 256"}},
        {"confirm, no", 1, 3, 1, 5, 0, 1, 1, 0, 0, V{"sound 256"}},
        {"confirm, block 0", 0, 4, 0, 5, 3, 8, 0, 0, 0,
         V{"sound 256", "save main", "slots", "A 0x404", step(s32::fn::pak_done_reload_step, 16)}},
        {"first level", 1, 2, 0, 5, 0, 2, 0, 0, 0, V{"sound 256"}},
    };
    // On the own pak, statuses 0 and 5 let the save go on: the record goes into the block and the
    // file write is set for 32 frames later, in state 5. Status 6 opens the dialog and the others
    // show a message, both in state 7 with the status kept as the message code. Nothing is saved
    // in those cases.
    for (int32_t s = 0; s <= 8; s++) {
        const bool writes = s == 0 || s == 5;
        const us::routine_id& next = writes ? s32::fn::write_formation_pak_step : s == 6 ? s32::fn::pak_dialog_start_step : s32::fn::pak_message_step;
        V log = {"sound 256", "status(1)"};
        if (writes) {
            log.push_back("save own");
        }
        log.push_back(step(next, 32));
        cases.push_back({"own pak", 1, 3, 0, 17, s, static_cast<uint8_t>(writes ? 5 : 7), 0, 0, static_cast<uint8_t>(writes ? 0 : s), log});
    }
    for (const save_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " status " << c.status);
        open(7, c.state);
        put_u8(own_pak, c.own);
        put_u8(confirm, c.cursor);
        put_u8(in_use, 0);
        put_u8(message_code, 0);
        // Starts at 1 for the state that shows a pak error, so that the check for 0 below proves
        // the handler clears it.
        put_u8(us::frontend::ram::pak_status_shown.addr, c.state == 9 ? 1 : 0);
        put_u8(shown, 17);
        put_u8(chosen, 2);
        // Scroll 1 and row 1 give record 2, the one whose id the next line writes.
        cursor(1, 1);
        put_u8(ids + 2, c.record_id);
        status = c.status;
        log_.take();
        run(s32::fn::func_802A7E24_ovl_3EB550);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(state_byte), c.new_state);
        EXPECT_EQ(u8(confirm), c.new_cursor);
        EXPECT_EQ(u8(in_use), c.new_in_use);
        EXPECT_EQ(u8(message_code), c.code);
        EXPECT_EQ(u8(us::frontend::ram::pak_status_shown.addr), 0u);
        // Shown starts at 17 and chosen at 2. Just the finished save to block 0 goes back to the
        // chosen formation; on the own pak that waits until the file has been written.
        EXPECT_EQ(u8(shown), c.new_state == 8 ? 2u : 17u);
    }
}

// The dialog keeps its place in the item's state byte: 50 is the choice, 51 its yes or no
// question, 54 a second question and 52 carries the choice out. An answer of 0 is yes and 1 is no.
TEST_F(FormationPak, TheDialogWalksItsChoicesAndConfirmations) {
    struct dialog_case {
        uint8_t state, choice, answer;
        uint16_t pad;
        uint8_t used;
        uint8_t new_state, new_choice, new_answer;
        std::vector<std::string> log;
    };
    using V = std::vector<std::string>;
    constexpr uint16_t a = 0x8000, b = 0x4000, left = 0x0200, right = 0x0100;
    // The three choices wrap, so left from 0 gives 2, while the answers stop at their ends. Choice
    // 0 needs two yeses: 51 goes on to 54 with the answer set back to no, and then to 52. Choice 1
    // goes straight from 51 to 52 and then to the confirmation, state 4 for a used record and 3
    // for an empty one. Choice 2 returns to the list. B in either question goes back to 50, with
    // the answer on no.
    const std::vector<dialog_case> cases = {
        {50, 0, 1, left, 0, 50, 2, 1, V{"sound(257)"}},
        {50, 2, 1, right, 0, 50, 0, 1, V{"sound(257)"}},
        {50, 1, 1, a, 0, 51, 1, 1, V{"sound 256"}},
        {50, 1, 1, b, 0, 50, 1, 1, V{}},
        {50, 1, 1, 0, 0, 50, 1, 1, V{}},
        {51, 1, 1, left, 0, 51, 1, 0, V{"sound(257)"}},
        {51, 1, 0, left, 0, 51, 1, 0, V{}},
        {51, 1, 0, right, 0, 51, 1, 1, V{"sound(257)"}},
        {51, 1, 1, a, 0, 50, 1, 1, V{"sound 256"}},
        {51, 1, 0, a, 0, 52, 1, 0, V{"sound 256"}},
        {51, 0, 0, a, 0, 54, 0, 1, V{"sound 256"}},
        {51, 2, 0, b, 0, 50, 2, 1, V{}},
        {54, 0, 1, left, 0, 54, 0, 0, V{"sound(257)"}},
        {54, 0, 1, a, 0, 50, 0, 1, V{"sound 256"}},
        {54, 0, 0, a, 0, 52, 0, 0, V{"sound 256"}},
        {54, 0, 0, b, 0, 50, 0, 1, V{}},
        {52, 1, 0, 0, 1, 4, 1, 0, V{"A 0x20000", step(s32::fn::formation_editor_frame_step, 16)}},
        {52, 1, 0, a, 0, 3, 1, 0, V{"A 0x20000", step(s32::fn::formation_editor_frame_step, 16)}},
        {52, 2, 0, 0, 0, 1, 2, 0, V{"A 0x20000", step(s32::fn::formation_editor_frame_step, 16)}},
        {52, 0, 0, 0, 0, 52, 0, 0, V{step(s32::fn::pak_service_exit_step, 16)}},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " choice " << int(c.choice) << " answer " << int(c.answer) << " pad 0x"
                                        << std::hex << c.pad);
        open(7, c.state);
        put_u8(dialog_choice, c.choice);
        put_u8(dialog_answer, c.answer);
        put_u8(in_use, c.used);
        // Set to no beforehand, because trying again has to put it on yes for the repeated save to
        // go through.
        put_u8(confirm, 1);
        put_u8(force_first, 0);
        put_u16(side_buttons, c.pad);
        log_.take();
        run(s32::fn::pak_dialog_step);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(state_byte), c.new_state);
        EXPECT_EQ(u8(dialog_choice), c.new_choice);
        EXPECT_EQ(u8(dialog_answer), c.new_answer);
        // State 52 with choice 1 is the one case that asks for the first handler to be run on the
        // next frame.
        const bool retry = c.state == 52 && c.choice == 1;
        EXPECT_EQ(u8(force_first), retry ? 1u : 0u);
        EXPECT_EQ(u8(confirm), retry ? 0u : 1u);
    }
}

// Try again: the next frame step runs the A handler at once, on yes, so the save is tried again.
TEST_F(FormationPak, TryAgainRunsTheSaveOnTheNextFrame) {
    // The frame step also works on the screen layers and reads the pad. These stubs keep that out
    // of the test, and the last one counts its calls as well.
    support::RoutineStub scroll{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub update{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub reader{fe::read_menu_input15};
    log_.add(s32::fn::save_to_own_pak_record, "save own");
    // The real routines go into the two tables so that the whole path runs: the frame step takes
    // the first handler, which is the A dispatcher, and that one finds item 7 at entry 6.
    put_u32(::us::screens::s32::ram::formation_handler_table.addr, s32::fn::func_802A78C8_ovl_3EB550.addr.vram);
    put_u32(::us::screens::s32::ram::item_a_handlers.addr + 4 * 6, s32::fn::func_802A7E24_ovl_3EB550.addr.vram);
    put_u8(own_pak, 1);
    open(7, 52);
    put_u8(dialog_choice, 1);
    put_u8(in_use, 0);
    // No button is held, so a save on the next frame can come from the forced handler alone.
    put_u16(side_buttons, 0);
    run(s32::fn::pak_dialog_step);
    ASSERT_EQ(u8(state_byte), 3u);
    status = 0;
    log_.take();
    run(s32::fn::formation_editor_frame_step, 0x80390000u, 0u);
    // One frame goes from the forced handler through the status check to the save. The dialog step
    // left the confirmation on yes, which is why no second question appears.
    EXPECT_EQ(taken(), (std::vector<std::string>{"sound 256", "status(1)", "save own", step(s32::fn::write_formation_pak_step, 32)}));
    EXPECT_EQ(u8(state_byte), 5u);
    // The request is used up by that frame, so the following frame does not save again.
    EXPECT_EQ(u8(force_first), 0u);
    // On the forced frame the handler takes the place of the pad reading.
    EXPECT_EQ(reader.call_count(), 0u);
}

TEST_F(FormationPak, TheMessageAndTheDialogOpenAndClose) {
    open(7, 7);
    // The message opens its window and waits 80 frames before buttons are looked at.
    run(s32::fn::pak_message_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{hex("sprite", us::frontend::shared::ram::pak_message_window),
                                                 step(s32::fn::pak_message_wait_step, 80)}));
    EXPECT_EQ(u8(state_byte), 53u);
    EXPECT_EQ(u8(us::frontend::shared::ram::option_two_way.addr), 1u);
    // Both A and B close the message, while no button and the D-pad leave it waiting in state 53
    // with nothing logged.
    for (const uint16_t pad : {0x0000, 0x0800, 0x8000, 0x4000}) {
        open(7, 53);
        put_u16(side_buttons, pad);
        run(s32::fn::pak_message_wait_step);
        const bool closes = pad == 0x8000 || pad == 0x4000;
        EXPECT_EQ(taken(), closes ? (std::vector<std::string>{"A 0x40000", step(s32::fn::formation_editor_frame_step, 16)})
                                  : std::vector<std::string>{});
        EXPECT_EQ(u8(state_byte), closes ? 1u : 53u);
    }
    // These values differ from what the dialog has to start with, so the checks below show that
    // the start step resets them: choice 0, and the answer on no.
    put_u8(us::frontend::shared::ram::option_value_45.addr, 9);
    put_u8(dialog_choice, 2);
    put_u8(dialog_answer, 0);
    run(s32::fn::pak_dialog_start_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{hex("sprite", us::frontend::shared::ram::pak_fix_window),
                                                 "next pak_dialog_step"}));
    EXPECT_EQ(u8(state_byte), 50u);
    EXPECT_EQ(u8(us::frontend::shared::ram::option_value_45.addr), 0u);
    EXPECT_EQ(u8(dialog_choice), 0u);
    EXPECT_EQ(u8(dialog_answer), 1u);
}

TEST_F(FormationPak, TheFileWriteEndsTheSaveAndThePakServiceWritesNothingBack) {
    log_.add(s32::fn::load_pak_record_slots, "slots");
    log_.add_with_args(s32::fn::load_formation_slots, "load", 1);
    // The write's result is a signed halfword, and 0 means success. The stub widens it with its
    // sign into the 64-bit register and reads it by reference, so the test can switch from failure
    // to success.
    int16_t written = 1;
    log_.add_with_args(us::engine::fn::write_save_file_to_pak, "write", 1, 0,
                       [&written](recomp_context* c) { c->r2 = static_cast<uint64_t>(int64_t{written}); });
    open(7, 5);
    put_u8(chosen, 3);
    put_u8(shown, 17);
    // A failed write goes to state 7 and leaves the previewed 17 on show. The return step then
    // goes back to the list, from which saving can be started again.
    run(s32::fn::write_formation_pak_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{"write(1)", step(s32::fn::pak_fail_return_step, 32)}));
    EXPECT_EQ(u8(state_byte), 7u);
    EXPECT_EQ(u8(shown), 17u);
    run(s32::fn::pak_fail_return_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{"next formation_editor_frame_step"}));
    EXPECT_EQ(u8(state_byte), 1u);
    written = 0;
    // A successful write goes to state 6 and switches from the preview to chosen formation 3. The
    // reload step then loads that formation's slots before the editor's frame step takes over.
    run(s32::fn::write_formation_pak_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{"write(1)", "slots", "A 0x404", step(s32::fn::pak_done_reload_step, 32)}));
    EXPECT_EQ(u8(state_byte), 6u);
    EXPECT_EQ(u8(shown), 3u);
    run(s32::fn::pak_done_reload_step);
    EXPECT_EQ(taken(), (std::vector<std::string>{"A 0x4", "load(3)", "next formation_editor_frame_step"}));
    EXPECT_EQ(u8(state_byte), 1u);

    // The hand-over to the pak service: its result in the byte the caller reads, exit code 2,
    // and neither the team's formations nor its chosen formation written.
    const uint32_t team = us::ram::team_records.address_of(1);
    // The work copy is filled with a value of its own, so that writing it back to the team would
    // change the bytes compared at the end.
    for (uint32_t i = 0; i < work_bytes; i++) {
        put_u8(work_copy + i, 0x77);
    }
    // The span starts at the team's record and runs to the end of its formations, which begin at
    // +0x7F4. It therefore also covers the chosen formation's byte at +1.
    const std::vector<uint8_t> before = bytes(team, 0x7F4 + work_bytes);
    int32_t service = 0;
    log_.add_with_args(us::kernel::fn::pak_recheck_id, "service", 1, 0,
                       [&service](recomp_context* c) { c->r2 = static_cast<uint64_t>(int64_t{service}); });
    // A service result of 0 leaves 1 in the notice byte and the nonzero 5 leaves 2. Both answers
    // end in the same exit.
    for (const int32_t answer : {0, 5}) {
        service = answer;
        run(s32::fn::pak_service_exit_step);
        EXPECT_EQ(taken(), (std::vector<std::string>{"service(1)", "exit(2)"}));
        EXPECT_EQ(u8(us::frontend::shared::ram::notice_byte.addr), service == 0 ? 1u : 2u);
    }
    EXPECT_TRUE(bytes(team, 0x7F4 + work_bytes) == before);
}

TEST_F(FormationPak, LoadingAsksAndRefusesAnEmptyRecord) {
    log_.add(s32::fn::load_from_main_record, "load main");
    log_.add(s32::fn::load_from_own_pak_record, "load own");
    struct load_case {
        const char* what;
        uint8_t own, state, cursor, record_id;
        uint8_t new_state, new_chosen;
        std::vector<std::string> log;
    };
    using V = std::vector<std::string>;
    // A used record leads to the confirmation and an empty one to a refusal with its own sound,
    // which goes away after 32 frames. Yes takes the formation from the record's id, so 9 becomes
    // 5; the states before that keep 9. Unlike saving, loading from the own pak asks for no
    // status. While the refusal is shown, A does nothing.
    const std::vector<load_case> cases = {
        {"list, used record", 0, 1, 0, 5, 4, 9, V{"sound 256"}},
        {"list, empty record", 0, 1, 0, 17, 3, 9, V{"sound 337", step(s32::fn::pak_load_empty_return_step, 32)}},
        {"confirm, no", 0, 4, 1, 5, 1, 9, V{"sound 256"}},
        {"confirm, block 0", 0, 4, 0, 5, 7, 5, V{"sound 256", "load main", step(s32::fn::pak_load_done_step, 32)}},
        {"confirm, own block", 1, 4, 0, 5, 5, 5, V{"sound 256", "load own", step(s32::fn::pak_load_done_step, 32)}},
        {"refusal shown", 0, 3, 0, 5, 3, 9, V{}},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.what);
        open(8, c.state);
        put_u8(own_pak, c.own);
        put_u8(confirm, c.cursor);
        put_u8(chosen, 9);
        put_u8(shown, 9);
        // Row 3 without scrolling is record 3, whose id is written on the next line.
        cursor(0, 3);
        put_u8(ids + 3, c.record_id);
        log_.take();
        run(s32::fn::pak_load_a_handler);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(state_byte), c.new_state);
        EXPECT_EQ(u8(chosen), c.new_chosen);
        EXPECT_EQ(u8(shown), c.new_chosen);
        // A press on the list puts the confirmation on no, even when the record is refused; in the
        // other states the cursor keeps its value.
        EXPECT_EQ(u8(confirm), c.state == 1 ? 1u : c.cursor);
    }
    run(s32::fn::pak_load_empty_return_step);
    EXPECT_EQ(u8(state_byte), 1u);
}

// The save routines' own records: saving writes the chosen formation (edits included), not the
// previewed one, with the block's check word its CRC over the 1088 record bytes; loading
// record k puts it back into the work copy and chooses its formation.
class FormationRecords : public FormationPak {
protected:
    // The pattern repeats after 256 bytes, and formations start 66 bytes apart, so no two of the
    // 17 have the same contents. A record taken from the wrong formation would be noticed.
    void fill_work_copy() {
        for (uint32_t i = 0; i < work_bytes; i++) {
            put_u8(work_copy + i, static_cast<uint8_t>(i * 11 + 5));
        }
    }
    // The expected check word is worked out by the test's own CRC routine from the bytes in the
    // block, so it does not depend on the code being tested.
    uint32_t block_crc(uint32_t b) const { return support::crc32_msb_first(bytes(records(b), 1088)); }
    // A confirmed A of the item: the cursor on yes, the state of the confirmation.
    void confirm_with_a(const us::routine_id& handler, uint8_t item) {
        // Saving to an empty record is confirmed in state 3, loading in state 4.
        open(item, item == 7 ? 3 : 4);
        put_u8(confirm, 0);
        run(handler);
    }
};

TEST_F(FormationRecords, SavingAndLoadingGoThroughTheSaveBlock) {
    for (const uint32_t block : {0u, 1u}) {
        SCOPED_TRACE(block);
        // The side's pak flag and the block number agree here: 0 works on block 0, and 1 on block
        // 1.
        put_u8(own_pak, static_cast<uint8_t>(block));
        fill_work_copy();
        put_u8(chosen, 12);
        put_u8(shown, 17);
        // Scroll 2 and row 3 give record 5, which is where the factor 5 in the record's address
        // comes from.
        cursor(2, 3);
        // The handlers decide from the list of ids whether a record is in use, so the list has to
        // be read from the current block before A is pressed.
        run(s32::fn::read_pak_formation_ids);
        status = 0;
        confirm_with_a(s32::fn::func_802A7E24_ovl_3EB550, 7);
        const uint32_t record = records(block) + 68 * 5;
        // Shown is 17 and chosen is 12, so these bytes match only if the save took the chosen
        // formation.
        EXPECT_TRUE(bytes(record, 66) == bytes(formation(12), 66));
        EXPECT_EQ(u8(record + 66), 12u);
        EXPECT_EQ(u32(check_word(block)), block_crc(block));
        // Saving also has to bring the list up to date, because the load below decides by this id.
        EXPECT_EQ(u8(ids + 5), 12u);
        // The work copy changes; loading the record brings formation 12 back and chooses it.
        const std::vector<uint8_t> saved = bytes(formation(12), 66);
        // Both the formation's bytes and the choice are wiped, so that what is compared after the
        // load can have come only from the record.
        fill_rdram(formation(12), 0, 66);
        put_u8(chosen, 0);
        confirm_with_a(s32::fn::pak_load_a_handler, 8);
        EXPECT_TRUE(bytes(formation(12), 66) == saved);
        EXPECT_EQ(u8(chosen), 12u);
        EXPECT_EQ(u8(shown), 12u);
    }
}

// A block whose check word fails: the load keeps the work copy and the chosen formation, the
// list shows the emptied records, A on the row is refused, and leaving writes the formation as
// it was before.
TEST_F(FormationRecords, AFailedCheckKeepsTheWorkCopyAndTheChosenFormation) {
    for (const uint32_t block : {0u, 1u}) {
        SCOPED_TRACE(block);
        put_u8(own_pak, static_cast<uint8_t>(block));
        fill_work_copy();
        put_u8(chosen, 8);
        cursor(0, 0);
        // Record 0 holds formation 8 with other entries; then the check word is damaged.
        fill_rdram(formation(8), 0x3C, 66);
        run(s32::fn::save_to_main_record);
        if (block == 1) {
            run(s32::fn::save_to_own_pak_record);
        }
        fill_work_copy();
        // Adding one makes the stored word disagree with the CRC of the records, which are
        // themselves left alone.
        put_u32(check_word(block), u32(check_word(block)) + 1);
        put_u8(chosen, 2);
        put_u8(shown, 8);
        const std::vector<uint8_t> copy_before = bytes(work_copy, work_bytes);
        run(s32::fn::read_pak_formation_ids);
        // Reading the ids does not look at the check word, so the list still offers the record.
        // The failure comes out when it is loaded.
        ASSERT_EQ(u8(ids), 8u);
        confirm_with_a(s32::fn::pak_load_a_handler, 8);
        // State 6 is the failed load; success would have given 7 for block 0 or 5 for the own pak.
        EXPECT_EQ(u8(state_byte), 6u);
        EXPECT_TRUE(bytes(work_copy, work_bytes) == copy_before);
        EXPECT_EQ(u8(chosen), 2u);
        // A failed check empties the whole block and not just the record that was asked for.
        for (uint32_t k = 0; k < 16; k++) {
            EXPECT_EQ(u8(ids + k), 17u) << k;
        }
        EXPECT_EQ(u8(shown), 17u) << "the emptied record is shown";
        run(s32::fn::pak_load_fail_return_step);
        EXPECT_EQ(u8(state_byte), 1u);
        log_.take();
        // The row is still the same, but its id is now 17, so A takes the path of an empty record.
        run(s32::fn::pak_load_a_handler);
        EXPECT_EQ(taken(), (std::vector<std::string>{"sound 337", step(s32::fn::pak_load_empty_return_step, 32)}));
        // This is the store that leaving the editor performs. It puts the work copy at +0x7F4 of
        // the team's record and the chosen formation at +1, so a failed load must have changed
        // neither.
        run(s32::fn::store_formations_to_team);
        const uint32_t team = us::ram::team_records.address_of(1);
        EXPECT_TRUE(bytes(team + 0x7F4, work_bytes) == copy_before);
        EXPECT_EQ(u8(team + 1), 2u);
    }
}

// A damaged record id past 17 reads as an empty record and is never loaded.
TEST_F(FormationRecords, ADamagedRecordIdIsAnEmptyRecord) {
    put_u8(own_pak, 0);
    fill_work_copy();
    put_u8(chosen, 1);
    cursor(0, 0);
    run(s32::fn::save_to_main_record);
    put_u8(records(0) + 66, 40);
    // The check word is made to match again after the id is changed. Otherwise the block would
    // fail its check, and the id itself would not be what is tested.
    put_u32(check_word(0), block_crc(0));
    run(s32::fn::read_pak_formation_ids);
    // The id 40 is outside 0 to 16, so the list shows 17 for it.
    EXPECT_EQ(u8(ids), 17u);
    open(8, 1);
    log_.take();
    run(s32::fn::pak_load_a_handler);
    EXPECT_EQ(taken(), (std::vector<std::string>{"sound 337", step(s32::fn::pak_load_empty_return_step, 32)}));
    const std::vector<uint8_t> before = bytes(work_copy, work_bytes);
    // Calling the load directly goes round the list's refusal. The routine has to turn the id down
    // itself: formation 40 would start 2640 bytes in, well past the 1122 bytes of the work copy.
    EXPECT_EQ(run<int32_t>(s32::fn::load_from_main_record), 1);
    EXPECT_TRUE(bytes(work_copy, work_bytes) == before);
}

// One save to the side's own pak from A to the written note: the pak's status is checked, the
// record goes into block 1, and the note on controller pak 2 holds it afterwards.
class FormationOwnPak : public FormationPakBase<us_test::PakTest> {
protected:
    FormationOwnPak() {
        reopen(2);
        // A fixed stamp takes the place of the clock's value.
        stamp_.returns(0x5EED0001);
    }
    // The note's stamp comes from the console's clock, which the test does not run.
    support::RoutineStub stamp_{us::engine::fn::new_save_stamp};
};

TEST_F(FormationOwnPak, ASaveToTheOwnPakWritesTheRecordIntoTheNote) {
    // A note of the game on pak 2, made as the game makes it.
    ASSERT_EQ(run<int32_t>(us::engine::fn::check_save_pak, 1), 1) << "no note yet";
    run(us_test::fn::reset_save_slot_defaults, 1);
    ASSERT_EQ(run<int16_t>(us::engine::fn::create_save_file_on_pak, 1), 0);
    ASSERT_NE(real_status_, nullptr);
    // The stub still logs the call but now runs the real routine, so the save goes on only if the
    // pak made above really is ready.
    status_stub_->does(real_status_); // the status comes from the pak itself
    put_u8(own_pak, 1);
    for (uint32_t i = 0; i < work_bytes; i++) {
        put_u8(work_copy + i, static_cast<uint8_t>(i * 3 + 1));
    }
    put_u8(chosen, 15);
    // Scroll 1 and row 2 give record 3.
    cursor(1, 2);
    run(s32::fn::read_pak_formation_ids);
    open(7, 1);
    // The first A finds an empty record and asks. The second, with the cursor moved to yes, checks
    // the pak and puts the record into block 1.
    run(s32::fn::func_802A7E24_ovl_3EB550);
    ASSERT_EQ(u8(state_byte), 3u) << "an empty record";
    put_u8(confirm, 0);
    log_.take();
    run(s32::fn::func_802A7E24_ovl_3EB550);
    ASSERT_EQ(u8(state_byte), 5u) << "the pak is ready";
    // The wait was only logged, so the step it names is run by hand here. Until then the record is
    // in the block in memory and not yet in the note.
    run(s32::fn::write_formation_pak_step);
    EXPECT_EQ(u8(state_byte), 6u) << "the note was written";
    // The 67 bytes are the formation's 66 and its id. They are kept from before the block is
    // cleared, to compare with what the pak gives back.
    const std::vector<uint8_t> record = bytes(records(1) + 68 * 3, 67);
    const uint32_t check = u32(check_word(1));
    // The note read back from the pak into a cleared image holds the record and its check word.
    fill_rdram(image(1), 0, 0x7900);
    // The image was cleared just before, so what the checks below find has to come from the note
    // and not from memory left over from the save.
    ASSERT_EQ(run<int16_t>(us::engine::fn::load_save_file_from_pak, 1), 0);
    EXPECT_TRUE(bytes(records(1) + 68 * 3, 66) == bytes(work_copy + 66 * 15, 66));
    EXPECT_EQ(u8(records(1) + 68 * 3 + 66), 15u);
    EXPECT_TRUE(bytes(records(1) + 68 * 3, 67) == record);
    EXPECT_EQ(u32(check_word(1)), support::crc32_msb_first(bytes(records(1), 1088)));
    // The word read back equals the one from before the write, so the note holds the same check
    // word that the save put into the block.
    EXPECT_EQ(check, u32(check_word(1)));
}

} // namespace
