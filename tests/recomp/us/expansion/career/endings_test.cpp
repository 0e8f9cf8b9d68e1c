// The four career endings as frame tables: the screen task runs one step a frame, the test plays
// the scene's sprite script by setting the cue halfword (and the A button) before a frame, and
// the texts are scripts that run for one frame. Each step must act only at its cue.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "timed_scripts.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/game_state.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// The cue is shared in both directions: the test writes it as the scene would, and some steps
// write it themselves.
constexpr uint32_t cue = us::frontend::ram::fe_stage.addr, outcome = xram::review_outcome.addr;
constexpr uint32_t pad_pressed = us::game_state_addr + 0xA19C;
constexpr uint16_t button_a = 0x8000;
// No cue used here is negative, so -1 cannot be mistaken for one.
constexpr int keep = -1;

using us_test::script;

// Everything a step calls outward is replaced by a recorded event, so a frame is judged by its
// list of calls, the step the task holds afterwards, and the cue. The hub's display fields are
// real memory and are checked separately through display().
class Endings : public CareerTest {
protected:
    Endings() {
        load_career();
        // The pointer is aimed at the same block that pad_pressed is an offset into, so a button
        // written there is also found through the pointer.
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        run(xfn::init_hub_record);
        // Script starts go into the same event list as the other calls, so their order relative to
        // those calls is checked too.
        scripts.install(events);
        events.add(fn::create_sprite_task, "scene", 1);
        events.add(xfn::set_script_window_style, "style", 1);
        events.add(xfn::reset_script_runner, "reset");
        events.add(xfn::set_backdrop, "backdrop", 1);
        events.add(xfn::set_backdrop_shown, "shown", 1);
        events.add(xfn::load_backdrop_picture, "load", 1);
        events.add(xfn::set_option_byte_bf72, "flag 72", 1);
        events.add(xfn::set_speaker, "speaker", 1);
        events.add(xfn::store_ending_values, "store values");
        events.add(fn::leave_career_mode, "leave");
        events.add(xfn::set_exit_transition, "transition");
        events.add(fn::begin_screen_exit, "exit", 1);
        events.add(fn::begin_screen_exit_u16, "exit u16", 2);
        // One idle task serves the whole test. Each play() only swaps its routine, so the cue, the
        // hub record and a running script carry over from one play() to the next.
        screen_task = spawn(fn::step_idle);
    }

    struct row {
        int cue_before; // `keep` leaves the cue as the steps left it
        bool a_button;
        calls called;
        const us::routine_id* step_after;
        int16_t cue_after;
    };
    // Runs the screen task from `first`, one row a frame.
    void play(const us::routine_id& first, const std::vector<row>& rows) {
        // The task's routine pointer is at +0x0C. Writing it chooses the step for the next frame,
        // and reading it back after the frame shows whether the step moved on.
        put_u32(screen_task + 0x0C, first.addr.vram);
        for (size_t i = 0; i < rows.size(); i++) {
            const row& c = rows[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            if (c.cue_before != keep) {
                put_u16(cue, static_cast<uint16_t>(c.cue_before));
            }
            // The pad is rewritten for each row, so a press lasts exactly one frame and cannot
            // leak into the next row.
            put_u16(pad_pressed, c.a_button ? button_a : 0);
            frames(1);
            EXPECT_EQ(events.take(), c.called);
            EXPECT_EQ(u32(screen_task + 0x0C), c.step_after->addr.vram) << c.step_after->name;
            EXPECT_EQ(s16(cue), c.cue_after);
        }
    }
    // The hub's display bytes +0x46, +0x48, +0x4A, +0x4C, +0x50, +0x58 and the halfword +0x5C.
    std::vector<int> display() {
        us::expansion::hub_record h = hub();
        return {h.raised_layout(),        h.backdrop_hidden(),     h.speaker_hidden(), h.name_plate_transparent(),
                h.text_window_hidden(), h.byte_58(), h.half_5c()};
    }
    // Filling all the fields with one value makes a step's writes stand out: whatever still holds
    // that value was left alone.
    void set_display(uint8_t v) {
        us::expansion::hub_record h = hub();
        for (const uint32_t o : {0x46u, 0x48u, 0x4Au, 0x4Cu, 0x50u, 0x58u}) {
            put_u8(h.addr() + o, v);
        }
        h.half_5c() = v;
    }

    us_test::Events events;
    uint32_t screen_task = 0;
    us_test::TimedScripts scripts;
};

TEST_F(Endings, EndingAShowsItsPictureThenHandsThePlayerOver) {
    // 7 is none of the values the steps write (0, 1 and 99), so an untouched field shows up in the
    // comparison.
    set_display(7);
    // No step waits for 0x0777, and the first row expects 0, so the start routine has to clear the
    // cue itself.
    put_u16(cue, 0x0777);
    // 0x500 is the cue of the following step. Offering it early shows that step 1 reacts to 0x100
    // alone and not to just any nonzero cue.
    play(xfn::start_ending_a, {
                                  {keep, false, {"scene(0x8042A5D8)"}, &xfn::ending_a_step_1, 0},
                                  {keep, false, {}, &xfn::ending_a_step_1, 0},
                                  {0x500, false, {}, &xfn::ending_a_step_1, 0x500},
                                  {0x100,
                                   false,
                                   {"style(4)", "reset", "backdrop(29)", "shown(29)", "load(0)", "flag 72(1)"},
                                   &xfn::ending_a_step_2,
                                   0x100},
                              });
    // The one 0 is the name plate's transparency. Endings C and D set that field to 1, and ending
    // B leaves it as it was.
    EXPECT_EQ(display(), std::vector<int>({1, 1, 1, 0, 1, 1, 99}));
    // The A button has no effect here; only cue 0x500 starts the text, and that same frame unhides
    // the text window.
    play(xfn::ending_a_step_2, {
                                   {0x100, true, {}, &xfn::ending_a_step_2, 0x100},
                                   {0x500, false, {script(0x8042E1AC)}, &xfn::ending_a_step_3, 0x500},
                               });
    EXPECT_EQ(hub().text_window_hidden(), 0);
    // The first frame passes while the text is still running, and the closing calls come on the
    // next one. The values are stored before career mode is left. The step does not replace
    // itself, so the task still holds step 3 afterwards.
    play(xfn::ending_a_step_3, {
                                   {0x500, false, {}, &xfn::ending_a_step_3, 0x500},
                                   {keep,
                                    false,
                                    {"store values", "leave", "transition", "exit u16(3,3)"},
                                    &xfn::ending_a_step_3,
                                    0x500},
                               });
}

TEST_F(Endings, EndingBWaitsForItsScriptAndPicksTheClosingTextByOutcome) {
    struct outcome_row {
        int16_t outcome;
        uint32_t closing;
    };
    // Outcomes 5 and 2 take different closing texts. The whole scene is replayed for each, so the
    // display and the cue are reset at the top of the loop.
    for (const outcome_row o : {outcome_row{5, 0x8042E1B4}, outcome_row{2, 0x8042E1B8}}) {
        SCOPED_TRACE(o.outcome);
        put_u16(outcome, static_cast<uint16_t>(o.outcome));
        set_display(7);
        put_u16(cue, 0x0777);
        // Cue 0x200 belongs to step 2, so step 1 must let it pass and act only on 0x100.
        play(xfn::start_ending_b,
             {
                 {keep, false, {"scene(0x8042A418)"}, &xfn::ending_b_step_1, 0},
                 {0x200, false, {}, &xfn::ending_b_step_1, 0x200},
                 {0x100,
                  false,
                  {"style(0)", "reset", "flag 72(1)", "speaker(0)", "backdrop(30)", "shown(30)", "load(0)"},
                  &xfn::ending_b_step_2,
                  0x100},
             });
        // Only the layout, backdrop, byte +0x58 and the halfword: the window, icon and plate stay.
        EXPECT_EQ(display(), std::vector<int>({1, 1, 7, 7, 7, 1, 99}));
        // The coming steps write 1 to two of the fields, so the baseline is now 0; the 1s left
        // over from the first part would hide those writes.
        set_display(0);
        // Step 2 starts the text at 0x200 and step 3 waits for it to end. Step 3 then writes cue
        // 0x500, which is visible only because that row keeps the cue. Step 4 ignores both 0x500
        // and 0x900 and moves on at 0x700.
        play(xfn::ending_b_step_2,
             {
                 {keep, false, {}, &xfn::ending_b_step_2, 0x100},
                 {0x200, false, {script(0x8042E1B0)}, &xfn::ending_b_step_3, 0x200},
                 {keep, false, {}, &xfn::ending_b_step_3, 0x200},
                 // The text over: the step itself moves the cue on for the script.
                 {keep, false, {}, &xfn::ending_b_step_4, 0x500},
                 {keep, false, {}, &xfn::ending_b_step_4, 0x500},
                 {0x900, false, {}, &xfn::ending_b_step_4, 0x900},
                 {0x700, false, {"speaker(99)"}, &xfn::ending_b_step_5, 0x700},
             });
        // Only the backdrop and the text window have been hidden; the layout, the speaker, the
        // plate, byte +0x58 and the halfword are back at or still on 0.
        EXPECT_EQ(display(), std::vector<int>({0, 1, 0, 0, 1, 0, 0}));
        // Step 5 ignores the 0x700 that ended step 4 and starts the closing text at 0x900. Step 6
        // waits out that text and then leaves. Unlike ending A, no values are stored and the exit
        // takes a single argument.
        play(xfn::ending_b_step_5,
             {
                 {0x700, false, {}, &xfn::ending_b_step_5, 0x700},
                 {0x900, false, {script(o.closing)}, &xfn::ending_b_step_6, 0x900},
                 {keep, false, {}, &xfn::ending_b_step_6, 0x900},
                 {keep, false, {"leave", "transition", "exit(0)"}, &xfn::ending_b_step_6, 0x900},
             });
        // The window was hidden a moment ago, so starting the closing text must have shown it
        // again.
        EXPECT_EQ(hub().text_window_hidden(), 0);
    }
}

TEST_F(Endings, EndingsCAndDCloseOnlyWithTheCueAndTheAButton) {
    // Endings C and D have the same three steps and differ in the scene and in the cue left by
    // step 1: C writes 0x300, while D leaves the 0x100 it was given.
    struct ending {
        const us::routine_id *start, *step_1, *step_2, *step_3;
        uint32_t scene;
        int16_t cue_after_step_1;
    };
    for (const ending& e : {ending{&xfn::start_ending_c, &xfn::ending_c_step_1, &xfn::ending_c_step_2,
                                   &xfn::ending_c_step_3, 0x8042A338, 0x300},
                            ending{&xfn::start_ending_d, &xfn::ending_d_step_1, &xfn::ending_d_step_2,
                                   &xfn::ending_d_step_3, 0x8042A2A8, 0x100}}) {
        SCOPED_TRACE(e.start->name);
        set_display(7);
        put_u16(cue, 0x0777);
        char scene[32];
        // The text has to match the event recorder's own format, eight uppercase hex digits after
        // 0x. That makes 17 characters, well inside the buffer.
        std::snprintf(scene, sizeof scene, "scene(0x%08X)", e.scene);
        // A is held in the first two rows, once with the later cue 0x900, to show that neither
        // moves these steps along.
        play(*e.start, {
                           {keep, true, {scene}, e.step_1, 0},
                           {0x900, true, {}, e.step_1, 0x900},
                           {0x100, false, {"style(0)", "reset", "flag 72(1)"}, e.step_2, e.cue_after_step_1},
                       });
        EXPECT_EQ(display(), std::vector<int>({1, 1, 1, 1, 1, 1, 99}));
        // Each condition is tried without the other: A with a wrong cue, then the right cue
        // without A. Only 0x900 and A in the same frame start the text.
        play(*e.step_2, {
                            {0x300, true, {}, e.step_2, 0x300},
                            {0x900, false, {}, e.step_2, 0x900},
                            {0x800, true, {}, e.step_2, 0x800},
                            {0x900, true, {script(0x8042E1B4)}, e.step_3, 0x900},
                        });
        EXPECT_EQ(hub().text_window_hidden(), 0);
        // Pressing A again does not cut the text short; the exit waits until the script has ended.
        play(*e.step_3, {
                            {0x900, true, {}, e.step_3, 0x900},
                            {keep, false, {"leave", "transition", "exit(0)"}, e.step_3, 0x900},
                        });
    }
}

// The plain routines of the endings, with their real neighbours.
class EndingRoutines : public CareerTest {
protected:
    EndingRoutines() { load_career(); }
};

TEST_F(EndingRoutines, StoredValuesAndExitTransition) {
    // The builder fills its record with variation; the 56 bytes and the name's low bytes go over.
    std::vector<uint32_t> vary;
    // The stub stands in for the builder: r4 is the buffer to fill and r5 the variation, which is
    // noted so that one call with 1 can be checked. The bytes run from 0xA0 to 0xD7, all
    // different, so a shifted copy would show.
    support::RoutineStub builder(xfn::build_career_player_data, [this, &vary](uint8_t*, recomp_context* c) {
        vary.push_back(static_cast<uint32_t>(c->r5));
        for (uint32_t i = 0; i < 56; i++) {
            put_u8(static_cast<uint32_t>(c->r4) + i, static_cast<uint8_t>(0xA0 + i));
        }
    });
    // Each halfword has its index in the high byte and a letter code in the low byte, for example
    // 0x0142 for index 1. Ten are written though eight are copied, so 0x49 and 0x4A must not reach
    // the target.
    for (uint32_t i = 0; i < 10; i++) {
        put_u16(us::created_player_record_addr + 2 * i, static_cast<uint16_t>(0x0100 * i + 0x41 + i));
    }
    // Marker bytes directly after the two targets reveal a copy that runs one byte too long.
    put_u8(us::ram::player23_data + 56, 0x5A);
    put_u8(0x80130AF8, 0x5B);
    run(xfn::store_ending_values);
    EXPECT_EQ(vary, std::vector<uint32_t>({1}));
    std::vector<uint8_t> expected(56);
    for (uint32_t i = 0; i < 56; i++) {
        expected[i] = static_cast<uint8_t>(0xA0 + i);
    }
    EXPECT_EQ(bytes(us::ram::player23_data, 56), expected);
    EXPECT_EQ(bytes(0x80130AF0, 8), std::vector<uint8_t>({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}));
    EXPECT_EQ(u8(us::ram::player23_data + 56), 0x5A) << "nothing past the record";
    EXPECT_EQ(u8(0x80130AF8), 0x5B) << "nothing past the name";

    // The exit's sounds 2 after 96 frames, and the byte 0x80130838 cleared.
    put_u8(us::frontend::ram::sound_2306_playing.addr, 1);
    run(xfn::set_exit_transition);
    EXPECT_EQ(u16(us::engine::ram::exit_sound_selector.addr), 2);
    EXPECT_EQ(u8(us::engine::ram::exit_delay_frames.addr), 96);
    EXPECT_EQ(u8(us::frontend::ram::sound_2306_playing.addr), 0);
}

} // namespace
