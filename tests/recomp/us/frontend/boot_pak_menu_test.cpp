// The boot controller-pak menu: its build, every state transition as a table, whole button
// sequences through the task runner, and what its sprite steps show.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "section_boot.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Address where the fixture keeps a fake pad halfword. The menu doesn't hold the pad value itself:
// it follows the pointer stored in setup_repeat_record, so both words have to be set before a step
// runs.
constexpr uint32_t pad_halfword = 0x80320000;
// The controller value when no pak answers 6. It goes into a byte as 0xFF, so it has to be read
// back through int8_t to compare equal to -1.
constexpr int8_t none = -1;

// The synthetic handler table: menu code -> handler.
enum Code : uint8_t { ignore = 0, prev = 1, next = 2, confirm = 3, ignore_b = 4, ignore_c = 5 };
// Indexed by Code, so the order must follow the enum. The constructor writes each handler's
// address into the table in RDRAM, where the menu step looks it up.
const us::routine_id handlers[6] = {
    fn::pak_menu_ignore,          fn::pak_menu_prev,           fn::pak_menu_next, fn::pak_menu_confirm,
    fn::pak_menu_ignore_b, fn::pak_menu_ignore_d};

class PakMenu : public us_test::SpriteTest {
protected:
    PakMenu() {
        us::install_routines(us::section_routines(21));
        for (uint32_t code = 0; code < 6; code++) {
            put_u32(ram::pak_menu_handlers.addr + 4 * code, handlers[code].addr.vram);
        }
        // The record holds a pointer and not the buttons. 0xBEEF is a recognisable value: if the
        // step passed on the pointer or some other halfword, the check in the stub below would
        // fail.
        put_u32(ram::setup_repeat_record.addr, pad_halfword);
        put_u16(pad_halfword, 0xBEEF);
        // The lambda captures this and reads the member at call time, so a test picks the next
        // button just by assigning code before it runs a frame.
        code_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(c->r4 & 0xFFFF, 0xBEEFu) << "the pad halfword the word 0x80130864 names";
            c->r2 = code;
        });
        // Returns the whole word, upper bits included, so that the build has to cut it down to a
        // byte itself. The mask keeps the index inside the four entries whatever the argument is.
        statuses_.does([this](uint8_t*, recomp_context* c) { c->r2 = status[c->r4 & 3]; });
    }

    // State and option are compared as one pair, so a transition that gets the state right but
    // leaves the wrong option still fails.
    struct Menu {
        int8_t state, option;
        bool operator==(const Menu&) const = default;
    };
    Menu menu() { return {int8_t(u8(ram::pak_menu_state.addr)), int8_t(u8(ram::pak_menu_option.addr))}; }
    // Writes only these three bytes. The confirmed, option 1 and result bytes keep their old
    // values, so tests that depend on them reset them separately.
    void set(Menu m, int8_t controller) {
        put_u8(ram::pak_menu_state.addr, uint8_t(m.state));
        put_u8(ram::pak_menu_option.addr, uint8_t(m.option));
        put_u8(ram::pak_menu_controller.addr, uint8_t(controller));
    }

    // Starts as ignore, so a frame leaves the menu alone until a test chooses a code.
    uint8_t code = ignore;
    // What the pak check answers per controller (16 bits; the menu keeps the low byte).
    std::array<uint32_t, 4> status{};
    support::RoutineStub input_update_{fn::update_menu_input};
    support::RoutineStub code_{fn::read_menu_input6};
    support::RoutineStub statuses_{fn::check_save_pak};
    // This stub and close_ only record. Their counts grow over the whole test, so the table test
    // compares them before and after each frame, while the sequence test checks the totals at its
    // end.
    support::RoutineStub pak_service_{fn::pak_recheck_id};
    support::RoutineStub close_{fn::close_pak_manager};
};

TEST_F(PakMenu, BuildReadsEveryPakAndServesTheFirstOfStatusSix) {
    struct Case {
        std::array<uint32_t, 4> status;
        int8_t controller;
    };
    // The controller expected is the first whose low byte is 6. In the fourth case the low bytes
    // are 05, 07, 06 and 02, giving 2; in the last they are 00, 08, 60 and 06, giving 3. When two
    // paks answer 6, as in the second case, the lower index wins.
    const Case cases[] = {
        {{0, 0, 0, 0}, none},      {{1, 6, 6, 0}, 1},
        {{6, 0, 0, 6}, 0},         {{0x0105, 0xFF07, 0x0206, 2}, 2}, // the low byte counts
        {{0x0106, 5, 0x16, 6}, 0}, {{0x0600, 8, 0x60, 0xFF06}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.controller));
        // Created inside the loop so that the list compared below holds the calls of one build
        // only.
        support::CallLog log;
        log.add(fn::reset_side0_setup, "side 0");
        support::RoutineStub& repeat = log.add(fn::set_input_repeat, "repeat");
        log.add(fn::reset_block_pools, "pools");
        support::RoutineStub& screen = log.add(fn::reset_screen_state, "screen");
        log.add(fn::set_front_end_flag_08, "fast flag");
        support::RoutineStub& sprites = log.add(fn::create_sprite_task, "sprites");
        status = c.status;
        // Every byte seeded from here to the set call differs from what the build should leave, so
        // a write that didn't happen shows up as the old value.
        put_u8(ram::input_repeat_records.address_of(0) + 0x1A, 0xFF);
        put_u8(ram::controller_use_bytes, 0);
        for (uint32_t a : {ram::pak_operation_confirmed.addr, ram::pak_option_1_taken.addr,
                           ram::pak_result_a_shown.addr, ram::pak_result_b_shown.addr}) {
            put_u8(a, 0x5A);
        }
        set({3, 1}, 0x33);
        // The build changes the step of the current task, so the root task must be current for the
        // step check at the end of the case to see it.
        put_u32(ram::current_task.addr, root_task);

        run(fn::build_pak_menu, root_task, 0u);
        // Compares the exact order and number of calls. The two sprite entries are told apart only
        // by their arguments, checked below by call index.
        EXPECT_EQ(log.log(),
                  (std::vector<std::string>{"side 0", "repeat", "pools", "screen", "fast flag", "sprites", "sprites"}));
        EXPECT_EQ(repeat.calls()[0].arg(0), 0x0F00u);
        EXPECT_EQ(repeat.calls()[0].arg(1), 18u);
        EXPECT_EQ(repeat.calls()[0].arg(2), 4u);
        EXPECT_EQ(screen.calls()[0].arg(0), 0x801F61A4u);
        EXPECT_EQ(sprites.calls()[0].arg(0), 0x801F62B8u);
        EXPECT_EQ(sprites.calls()[1].arg(0), 0x801F6314u);
        EXPECT_EQ(u8(ram::input_repeat_records.address_of(0) + 0x1A), 0);
        EXPECT_EQ(u8(ram::controller_use_bytes), 1);
        EXPECT_EQ(u16(us::game_state_addr + 0x1C), 1);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(u8(ram::pak_status_table.addr + i), c.status[i] & 0xFF);
        }
        EXPECT_EQ(int8_t(u8(ram::pak_menu_controller.addr)), c.controller);
        EXPECT_EQ(menu(), (Menu{0, 0}));
        for (uint32_t a : {ram::pak_operation_confirmed.addr, ram::pak_option_1_taken.addr,
                           ram::pak_result_a_shown.addr, ram::pak_result_b_shown.addr}) {
            EXPECT_EQ(u8(a), 0);
        }
        // The build hands over by replacing the task's step: from the next frame on, the same task
        // runs the menu.
        EXPECT_EQ(task(root_task).step().get().vram, fn::pak_menu_step.addr.vram);
    }
    // Six builds with four reads each make 24. The build doesn't stop at the first 6, because the
    // status table needs an entry for each controller.
    EXPECT_EQ(statuses_.call_count(), 4 * std::size(cases));
}

// One frame of the menu step for every state, option and code that matters: the handler acts,
// then the option is clamped to the state's range in the same frame.
TEST_F(PakMenu, EveryTransitionOfOneFrame) {
    struct Case {
        Menu before;
        uint8_t code;
        Menu after;
        uint8_t confirmed, option_1_taken; // the bytes 0x801F6A16 and 0x801F6A17
        bool pak_operation, closed;
        // Rows that leave this out run with a controller present. It is also the 2 expected as
        // first argument of the pak service call, so a new row with pak_operation and another
        // controller would need that check changed.
        int8_t controller = 2;
    };
    // The highest option is 2 in state 0 and 1 in states 1, 2 and 4, and the cursor stops at the
    // ends instead of wrapping. Confirm on {0, 2} enters state 4 with option 2, which the clamp
    // lowers to 1. The row {4, 2} with ignore_c shows the clamp working when the handler moves
    // nothing.
    const Case cases[] = {
        // main choice
        {{0, 0}, confirm, {1, 1}, 0, 0, false, false},
        {{0, 1}, confirm, {3, 1}, 0, 1, false, false},
        {{0, 2}, confirm, {4, 1}, 0, 0, false, false}, // the clamp of state 4 in the same frame
        {{0, 1}, prev, {0, 0}, 0, 0, false, false},
        {{0, 0}, prev, {0, 0}, 0, 0, false, false},
        {{0, 1}, next, {0, 2}, 0, 0, false, false},
        {{0, 2}, next, {0, 2}, 0, 0, false, false},
        {{0, 1}, ignore, {0, 1}, 0, 0, false, false},
        {{0, 0}, ignore_b, {0, 0}, 0, 0, false, false},
        // first confirmation
        {{1, 0}, confirm, {2, 1}, 0, 0, false, false},
        {{1, 1}, confirm, {0, 0}, 0, 0, false, false},
        {{1, 0}, next, {1, 1}, 0, 0, false, false},
        {{1, 1}, next, {1, 1}, 0, 0, false, false},
        // second confirmation: the pak operation
        {{2, 0}, confirm, {2, 0}, 1, 0, true, false},
        {{2, 1}, confirm, {0, 0}, 0, 0, false, false},
        {{2, 1}, prev, {2, 0}, 0, 0, false, false},
        // the finals move nothing
        {{3, 1}, confirm, {3, 1}, 0, 0, false, false},
        {{3, 1}, prev, {3, 1}, 0, 0, false, false},
        {{5, 0}, next, {5, 0}, 0, 0, false, false},
        {{5, 0}, confirm, {5, 0}, 0, 0, false, false},
        // confirmation of option 2
        {{4, 0}, confirm, {5, 0}, 0, 0, false, true},
        {{4, 1}, confirm, {0, 0}, 0, 0, false, false},
        {{4, 0}, next, {4, 1}, 0, 0, false, false},
        {{4, 2}, ignore_c, {4, 1}, 0, 0, false, false},
        // no controller of status 6: confirm does nothing, the cursor still moves
        {{0, 0}, confirm, {0, 0}, 0, 0, false, false, none},
        {{2, 0}, confirm, {2, 0}, 0, 0, false, false, none},
        {{0, 0}, next, {0, 1}, 0, 0, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.before.state) << " option " << int(c.before.option)
                                        << " code " << int(c.code) << " controller " << int(c.controller));
        set(c.before, c.controller);
        // Cleared for each row because the expected values describe one frame; a 1 left by an
        // earlier confirm would otherwise carry over.
        put_u8(ram::pak_operation_confirmed.addr, 0);
        put_u8(ram::pak_option_1_taken.addr, 0);
        const size_t pak_calls = pak_service_.call_count();
        const size_t close_calls = close_.call_count();
        code = c.code;
        run(fn::pak_menu_step, root_task, 0u);
        EXPECT_EQ(menu(), c.after);
        EXPECT_EQ(u8(ram::pak_operation_confirmed.addr), c.confirmed);
        EXPECT_EQ(u8(ram::pak_option_1_taken.addr), c.option_1_taken);
        // An ASSERT, because the lines below take the last recorded call, which must exist.
        ASSERT_EQ(pak_service_.call_count() - pak_calls, c.pak_operation ? 1u : 0u);
        if (c.pak_operation) {
            EXPECT_EQ(pak_service_.calls().back().arg(0), 2u);
            EXPECT_EQ(pak_service_.calls().back().arg(1), 1u);
        }
        EXPECT_EQ(close_.call_count() - close_calls, c.closed ? 1u : 0u);
    }
    // One input update per frame, also in the final states and with no controller.
    EXPECT_EQ(input_update_.call_count(), std::size(cases));

    // A code past the handler table is bad input, not a call into the blue.
    code = 6;
    // The table has entries 0 to 5, so 6 is the first code outside it and checks the bound
    // exactly.
    EXPECT_FATAL(run(fn::pak_menu_step, root_task, 0u), 1, "pak_menu_step");
}

TEST_F(PakMenu, CursorHandlersAnswerOneOnlyForANegativeState) {
    // The handlers are called directly, without the step and its clamp. State -1 is stored as
    // 0xFF, so it counts as negative only if the handler reads the byte as signed.
    for (int8_t state : {int8_t{-1}, int8_t{0}, int8_t{3}}) {
        set({state, 0}, 0);
        EXPECT_EQ(run(fn::pak_menu_prev, 0u, 0u), state < 0 ? 1u : 0u);
        EXPECT_EQ(run(fn::pak_menu_next, 0u, 0u), state < 0 ? 1u : 0u);
    }
}

// Whole sequences through the task runner from the world's first step.
TEST_F(PakMenu, ButtonSequencesFromTheStartOfTheWorld) {
    support::RoutineStub side0(fn::reset_side0_setup);
    support::RoutineStub repeat(fn::set_input_repeat);
    support::RoutineStub screen(fn::reset_screen_state);
    support::RoutineStub fast(fn::set_front_end_flag_08);
    support::RoutineStub sprites(fn::create_sprite_task);
    struct Step {
        uint8_t code;
        Menu after;
    };
    struct Sequence {
        const char* what;
        std::vector<Step> steps;
    };
    // Entering state 1, 2 or 4 puts the cursor on option 1, which leads back to {0, 0}. That is
    // why repeated confirms return to the main choice, and why going ahead takes a prev before
    // each further confirm.
    const Sequence sequences[] = {
        {"two confirms on option 0 return to the main choice", {{confirm, {1, 1}}, {confirm, {0, 0}}}},
        {"option 0 confirmed twice asks for the pak operation",
         {{confirm, {1, 1}}, {prev, {1, 0}}, {confirm, {2, 1}}, {prev, {2, 0}}, {confirm, {2, 0}}}},
        {"two confirms on option 2 return to the main choice",
         {{next, {0, 1}}, {next, {0, 2}}, {next, {0, 2}}, {confirm, {4, 1}}, {confirm, {0, 0}}}},
        {"option 2 confirmed closes",
         {{next, {0, 1}}, {next, {0, 2}}, {confirm, {4, 1}}, {prev, {4, 0}}, {confirm, {5, 0}}}},
    };
    // Controllers 2 and 3 both answer 6, so the build should choose 2.
    status = {0, 0, 6, 6};
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        // Resets the code left by the previous sequence, so no button is held while the new world
        // starts.
        code = ignore;
        run(fn::init_fe_task_pool, fn::start_pak_menu);
        const size_t updates = input_update_.call_count();
        for (int frame = 0; frame < 3; frame++) {
            run(fn::run_fe_tasks);
        }
        ASSERT_EQ(task(root_task).step().get().vram, fn::pak_menu_step.addr.vram) << "built on the third frame";
        // No input was read while the menu was being built, so the first step of the sequence is
        // also the menu's first frame.
        EXPECT_EQ(input_update_.call_count(), updates);
        EXPECT_EQ(int8_t(u8(ram::pak_menu_controller.addr)), 2);
        for (const Step& step : s.steps) {
            code = step.code;
            run(fn::run_fe_tasks);
            EXPECT_EQ(menu(), step.after);
        }
    }
    // Over all the sequences, only the second confirms {2, 0} and only the last confirms {4, 0},
    // hence one call each.
    EXPECT_EQ(pak_service_.call_count(), 1u);
    EXPECT_EQ(close_.call_count(), 1u);
}

// What each sprite step shows. The element routine is a recorder that marks the element shown
// with colour 0, as the 2D library's does.
TEST_F(PakMenu, SpriteStepsShowWhatTheMenuStateAsks) {
    constexpr uint32_t element = us::ram::element_pool.address_of(3);
    struct Shown {
        int16_t x, y;
        uint32_t image;
    };
    // An element_state of 0x44 and a colour of 0x55 are the seeds and mean the step left them
    // alone. State 0 with colour 0x55 means the element was hidden, and state 2 that it was shown
    // through the recorder.
    struct Case {
        us::routine_id step;
        Menu menu;
        int8_t controller;
        bool some_status_6;
        uint8_t result_a, result_b;
        uint8_t sprite_before;
        // expected
        uint8_t sprite_after;
        std::optional<Shown> shown;
        uint8_t element_state;
        uint8_t colour;
    };
    // Option labels get colour 7 under the cursor and 9 otherwise: at {0, 1} option 0 expects 9
    // and option 1 expects 7. Rows without a controller also have no status 6 in the table, the
    // pair a build leaves behind.
    const Case cases[] = {
        {fn::show_pak_menu_frame, {0, 0}, 1, true, 0, 0, 0, 1, {}, 0x44, 0x55},
        {fn::show_pak_menu_frame, {4, 0}, 1, true, 0, 0, 0, 1, {}, 0x44, 0x55},
        {fn::show_pak_menu_frame, {5, 0}, 1, true, 0, 0, 1, 0, {}, 0x44, 0x55},
        {fn::show_pak_menu_frame, {0, 0}, none, false, 0, 0, 1, 0, {}, 0x44, 0x55},
        {fn::show_pak_caption, {0, 0}, 2, true, 0, 0, 1, 1, Shown{48, 60, 0xCA000002}, 2, 2},
        {fn::show_pak_caption, {0, 0}, none, false, 0, 0, 1, 1, {}, 0, 0x55},
        {fn::show_pak_message, {4, 0}, 0, true, 0, 0, 1, 1, Shown{48, 80, 0x3E000004}, 2, 0},
        {fn::show_pak_option_0, {0, 1}, 0, true, 0, 0, 1, 1, Shown{56, 128, 0x801F5FD0}, 2, 9},
        {fn::show_pak_option_1, {0, 1}, 0, true, 0, 0, 1, 1, Shown{120, 128, 0x801F5FDC}, 2, 7},
        {fn::show_pak_option_2, {0, 2}, 0, true, 0, 0, 1, 1, Shown{208, 128, 0x801F5FEC}, 2, 7},
        {fn::show_pak_option_0, {1, 0}, 0, true, 0, 0, 1, 1, Shown{56, 128, 0x801F5FF8}, 2, 7},
        {fn::show_pak_option_1, {2, 0}, 0, true, 0, 0, 1, 1, Shown{120, 128, 0x801F6004}, 2, 9},
        {fn::show_pak_option_2, {4, 1}, 0, true, 0, 0, 1, 1, Shown{208, 128, 0x801F619C}, 2, 9},
        {fn::show_pak_option_1, {0, 1}, 0, true, 0, 0, 0, 0, {}, 0, 0x55}, // a hidden sprite hides its label
        {fn::show_pak_option_1, {3, 1}, 0, true, 0, 0, 1, 0, {}, 0, 0x55}, // the final state hides both
        {fn::show_pak_option_help, {0, 0}, 0, true, 0, 0, 1, 1, Shown{48, 160, 0x801F609C}, 2, 0},
        {fn::show_pak_option_help, {0, 1}, 0, true, 0, 0, 1, 1, Shown{48, 160, 0x801F6100}, 2, 0},
        {fn::show_pak_option_help, {0, 2}, 0, true, 0, 0, 1, 1, Shown{48, 160, 0x801F6144}, 2, 0},
        {fn::show_pak_option_help, {1, 0}, 0, true, 0, 0, 1, 1, {}, 0, 0x55},
        {fn::show_while_pak_controller_set, {0, 0}, 3, true, 0, 0, 0, 1, {}, 0x44, 0x55},
        {fn::show_while_pak_controller_set, {0, 0}, none, false, 0, 0, 1, 0, {}, 0x44, 0x55},
        {fn::show_pak_result_a, {2, 0}, 0, true, 1, 0, 1, 1, Shown{56, 112, 0x801F6010}, 2, 0},
        {fn::show_pak_result_a, {2, 0}, 0, true, 0, 1, 1, 1, {}, 0, 0x55},
        {fn::show_pak_result_a, {2, 0}, none, false, 1, 0, 1, 1, {}, 0, 0x55},
        {fn::show_pak_result_b, {2, 0}, 0, true, 0, 1, 1, 1, Shown{56, 112, 0x801F6060}, 2, 0},
        {fn::show_pak_result_b, {2, 0}, 0, true, 1, 0, 1, 1, {}, 0, 0x55},
    };
    // Each image value carries its own index, so the expected image shows which entry was picked:
    // 0xCA000002 is the caption of controller 2, and 0x3E000004 the message of state 4.
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(ram::pak_caption_images.addr + 4 * i, 0xCA000000 | i);
    }
    for (uint32_t i = 0; i < 6; i++) {
        put_u32(ram::pak_message_images.addr + 4 * i, 0x3E000000 | i);
    }
    support::RoutineStub init(fn::init_element_with_image);
    // Writing colour 0 here fixes an order: a step that wants 2, 7 or 9 has to set it after this
    // call, or it would be lost.
    init.does([this](uint8_t*, recomp_context* c) {
        put_u8(c->r4 + 4, 2);
        put_u8(c->r4 + 0x12, 0);
    });
    support::RoutineStub update(fn::update_sprite);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " state " << int(c.menu.state) << " option "
                                        << int(c.menu.option) << " controller " << int(c.controller));
        const uint32_t t = run(fn::create_sprite_task, 0x80310000u);
        const uint32_t s = task(t).object();
        // Local 14 of the sprite's task is where the steps find the element they show or hide.
        task(t).local(14) = element;
        set(c.menu, c.controller);
        for (uint32_t i = 0; i < 4; i++) {
            // The 6 sits at index 1 whichever controller the row sets, so the caption for
            // controller 2 can only come from the controller byte.
            put_u8(ram::pak_status_table.addr + i, c.some_status_6 && i == 1 ? 6 : 2);
        }
        put_u8(ram::pak_result_a_shown.addr, c.result_a);
        put_u8(ram::pak_result_b_shown.addr, c.result_b);
        sprite(s).draw_state() = c.sprite_before;
        put_u8(element + 4, 0x44);
        put_u8(element + 0x12, 0x55);
        const size_t inits = init.call_count();
        const size_t updates = update.call_count();

        run(c.step, t, s);
        EXPECT_EQ(sprite(s).draw_state().get(), c.sprite_after);
        ASSERT_EQ(init.call_count() - inits, c.shown ? 1u : 0u);
        if (c.shown) {
            const auto [e, x, y, layer, image] =
                init.calls().back().args<uint32_t, int16_t, int16_t, uint8_t, uint32_t>();
            EXPECT_EQ(e, element);
            EXPECT_EQ(x, c.shown->x);
            EXPECT_EQ(y, c.shown->y);
            EXPECT_EQ(layer, 11);
            EXPECT_EQ(image, c.shown->image);
        }
        EXPECT_EQ(u8(element + 4), c.element_state);
        EXPECT_EQ(u8(element + 0x12), c.colour);
        // The sprite is updated exactly once whether or not it is shown, so its motion goes on
        // while it is hidden.
        ASSERT_EQ(update.call_count() - updates, 1u);
        EXPECT_EQ(update.calls().back().arg(0), s);
        EXPECT_EQ(update.calls().back().arg(1), sprite(s).motion_record().get());
    }
}

TEST_F(PakMenu, ElementScriptRoutinePassesTheOwnersElement) {
    support::RoutineStub stub(fn::return_first_argument);
    const uint32_t t = run(fn::create_sprite_task, 0x80310000u);
    // The routine under test gets the sprite object, not the task, so it has to find the owning
    // task to reach local 14.
    const uint32_t s = task(t).object();
    task(t).local(14) = 0x80167C00;
    EXPECT_EQ(run(fn::set_pak_element_image, s, sprite(s).motion_record().get()), 0u);
    ASSERT_EQ(stub.call_count(), 1u);
    EXPECT_EQ(stub.calls()[0].arg(0), 0x80167C00u);
    EXPECT_EQ(stub.calls()[0].arg(1), 0x801F632Cu);
    EXPECT_EQ(stub.calls()[0].arg(2), 1u);
}

} // namespace

namespace {

// The overlay as a boot reaches it: loaded from the ROM by the kernel's loader into the slot it
// shares with section 19, its handler table read from the loaded data.
class PakMenuSection : public us_test::SectionBootTest {
protected:
    // The image's targets of the variant patches that the front-end kernel's loader runs.
    PakMenuSection() { synthetic_image::put_variant_patch_targets_18_59(rom); }
};

TEST_F(PakMenuSection, LoadedFromTheRomItsHandlerTableDrivesTheMenuUntilTheSlotIsReused) {
    // Written to the section's data in the ROM image instead of RDRAM, so the menu can react to
    // confirm only if the loader brought the table in.
    for (uint32_t code = 0; code < 6; code++) {
        put_section_u32(21, ram::pak_menu_handlers.addr + 4 * code,
                        (code == confirm ? fn::pak_menu_confirm : fn::pak_menu_ignore).addr.vram);
    }
    install_rom();
    // The game's start clears the game state: the first data variant, as the front end loads.
    run(fn::init_game_state);
    run(fn::load_overlay_17);
    // Filled with a nonzero pattern so that the zeros checked after the load must come from
    // loading the overlay.
    fill_rdram(ram::intro_screen_byte.addr, 0xAA, 0x30);
    run(fn::load_overlay_21);
    EXPECT_EQ(bytes(ram::intro_screen_byte.addr, 0x30), std::vector<uint8_t>(0x30, 0));
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);

    support::RoutineStub input(fn::update_menu_input);
    support::RoutineStub code(fn::read_menu_input6);
    code.returns(confirm);
    put_u32(ram::setup_repeat_record.addr, pad_halfword);
    // Confirm does nothing while the controller is negative, so one is set by hand because the
    // build doesn't run here. State and option aren't set: reaching {1, 1} relies on the load
    // leaving them at {0, 0}.
    put_u8(ram::pak_menu_controller.addr, 0);
    run(fn::pak_menu_step, 0u, 0u);
    EXPECT_EQ(u8(ram::pak_menu_state.addr), 1);
    EXPECT_EQ(u8(ram::pak_menu_option.addr), 1);

    const us::section_row& competition = us::section(19);
    // Copying just the first 0x100 bytes of section 19 over the slot is enough: the menu step can
    // no longer be found at its address, even though the rest of the overlay wasn't overwritten.
    run(fn::dma_rom_to_ram, competition.rom_start, competition.vram, 0x100);
    EXPECT_FATAL(run(fn::pak_menu_step, 0u, 0u), 1, "Failed to find function at 0x801F3990");
}

} // namespace
