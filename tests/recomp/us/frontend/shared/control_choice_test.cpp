// The control choice screen: its availability rules against a model over random tables, the
// live screen with controllers plugged and unplugged between frames, the initial choice, the
// handlers, applying the result in every case and both entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "control_choice_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::ControlChoiceTest;
using us_test::ControlModel;

// Button masks as the tests write them into the pressed-buttons halfwords; they can be combined by
// or, though the tests press one at a time.
constexpr uint16_t A = 0x8000, B = 0x4000, UP = 0x0800, DOWN = 0x0400;
constexpr uint32_t pad1 = ram::pressed_buttons, pad2 = 0x801480B0;
constexpr uint32_t flag_byte = ram::single_side_control.addr, settings_byte = ram::settings_block;

// Each round writes a random model into memory and compares the game routines with the model's own
// answers. The fixed seed gives the same sequence of models on every run of a build, and the trace
// message prints the state that decides the rules.
TEST_F(ControlChoiceTest, AvailabilityGridsLockAndSkipFollowTheRulesOverRandomTables) {
    std::mt19937 g(101);
    // With the cursor move stubbed, a skip can be counted and its direction read, while the cursor
    // bytes keep the values the model wrote.
    support::RoutineStub move(sh::fn::move_control_choice_cursor);
    for (int n = 0; n < 600; n++) {
        const ControlModel m = random_model(g);
        write(m);
        SCOPED_TRACE(testing::Message() << "mode " << int(m.mode) << " flag " << int(m.flag) << " settings "
                                        << int(m.settings) << " level " << int(m.level) << " choice " << int(m.choice)
                                        << " option " << int(m.option) << " count " << int(m.count));
        // A row holds 3 entries at level 3 and 8 at level 4. Asking for an item beyond that is a
        // fatal error, which the next test covers, so the loop stops at the row's width.
        const uint8_t width = m.level == 3 ? 3 : 8;
        for (int8_t i = 0; i < width; i++) {
            ASSERT_EQ(run<int32_t>(sh::fn::choice_item_available, i), m.available(i)) << int(i);
        }
        // The model draws choice items from 0 to 2 and option items from 0 to 7, so the item found
        // here stays inside the row of its level and can be passed to available() further down.
        const int8_t item = m.item(m.choice, m.option);
        ASSERT_EQ(run<int32_t>(sh::fn::current_choice_item, m.choice, m.option), item);
        ASSERT_EQ(run(sh::fn::control_choice_locked), m.locked() ? 1u : 0u);

        // Grids: only the entries 0 and 1 of the row (and the half the choice takes) are written.
        for (uint32_t i = 0; i < 3; i++) {
            // 0x5A is a marker that the random tables never hold, since their entries run from 0
            // to 2. A grid byte still at 0x5A was therefore not written. The state byte of each
            // grid entry lies 5 bytes after the previous one.
            put_u8(sh::ram::control_first_grid + 5 * i, 0x5A);
        }
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(sh::ram::control_second_grid + 5 * i, 0x5A);
        }
        run(sh::fn::update_control_choice_grids);
        const int c = m.category() - 1;
        // The row follows the controller count: with 2 controllers the first table is read at 6, 7
        // and 8.
        for (uint32_t i = 0; i < 3; i++) {
            const int8_t e = m.first[c][3 * m.count + i];
            // The first grid changes at level 3 and the second at level 4. An entry of 2 leaves
            // the byte alone even at the right level, so the marker is expected there.
            const uint8_t want = m.level == 3 && (e == 0 || e == 1) ? static_cast<uint8_t>(e) : 0x5A;
            ASSERT_EQ(u8(sh::ram::control_first_grid + 5 * i), want) << i;
        }
        for (uint32_t i = 0; i < 4; i++) {
            const int half = m.grid_half();
            // Without a half the entry counts as 2, which stands for "not written" in the next
            // line. In category 1 with 2 controllers and choice 1 the half starts at 4, so entries
            // 20 to 23 are expected.
            const int8_t e = half < 0 ? 2 : m.second[c][8 * m.count + half + i];
            const uint8_t want = m.level == 4 && (e == 0 || e == 1) ? static_cast<uint8_t>(e) : 0x5A;
            ASSERT_EQ(u8(sh::ram::control_second_grid + 5 * i), want) << i;
        }

        // The skip moves once in the last direction, unless the item is available or nothing
        // can be chosen.
        const uint8_t direction = static_cast<uint8_t>(n & 1);
        put_u8(sh::ram::control_last_direction.addr, direction);
        // The stub keeps counting over all rounds, so the count before the call is the base for
        // this one.
        const size_t moves = move.call_count();
        run(sh::fn::skip_unavailable_choice);
        // Only an entry of 0 is unavailable here; 2 counts as available although the grids ignore
        // it. The test uses locked_display() and not locked(), because with no controller at all
        // nothing may move either, and locked() does not cover every such state.
        const bool skips = m.available(item) == 0 && !m.locked_display();
        ASSERT_EQ(move.call_count(), moves + (skips ? 1 : 0));
        if (skips) {
            EXPECT_EQ(move.calls().back().arg(0), direction);
        }
    }
}

// Indexes that would leave their row or table have to stop in the routine that received them,
// before anything is read from a neighbouring row or table.
TEST_F(ControlChoiceTest, ItemNumbersPastTheirRowEndHere) {
    ControlModel m;
    // Count 4 selects the last row, where the item just past the row is also the first byte past
    // the table: 3 * 4 + 3 = 15 at level 3 and 8 * 4 + 8 = 40 at level 4. Item -1 at level 3 would
    // give 11, which is inside the table but belongs to the row before, so a check of the table's
    // size alone would miss it.
    m.count = 4;
    struct Case {
        uint8_t level;
        int8_t item;
        const char* who;
    };
    const Case cases[] = {{3, 3, "choice_item_available"}, {3, -1, "choice_item_available"},
                          {4, 8, "choice_item_available"}, {4, -128, "choice_item_available"}};
    for (const Case& c : cases) {
        m.level = c.level;
        write(m);
        EXPECT_FATAL(run(sh::fn::choice_item_available, c.item), 1, c.who);
    }
    // A controller count past the tables' five rows.
    m.level = 3;
    write(m);
    // Written after write(), which would put the model's count of 4 back. Row 5 would start at
    // index 15, past the first table.
    put_u8(sh::ram::control_count.addr, 5);
    EXPECT_FATAL(run(sh::fn::update_control_choice_grids), 1, "update_control_choice_grids");
    // Sprite indexes past a level's four items.
    put_u8(sh::ram::control_count.addr, 1);
    EXPECT_FATAL(run(sh::fn::current_choice_item, 4u, 0u), 1, "current_choice_item");
    // At level 4 the second argument is the index that counts. The stored choice is still 0, so
    // the option list of choice 0 is the one addressed.
    put_u8(sh::ram::control_level.addr, 4);
    EXPECT_FATAL(run(sh::fn::current_choice_item, 0u, 4u), 1, "current_choice_item");
}

// Runs the initialisation for every mix of mode, flag, settings and controller count listed here,
// and checks both the starting choice and the state that has to be cleared.
TEST_F(ControlChoiceTest, InitialChoiceByModeFlagSettingsAndControllers) {
    for (uint32_t mode = 0; mode < 16; mode++) {
        // Modes 0 to 14 are used as they are, and the last round takes 255 as a mode far outside
        // the usual range.
        const uint8_t md = mode == 15 ? 255 : static_cast<uint8_t>(mode);
        for (uint8_t flag : {0, 1}) {
            for (uint8_t settings : {3, 8}) {
                for (uint32_t count : {1u, 2u}) {
                    put_u8(ram::match_mode.addr, md);
                    put_u8(flag_byte, flag);
                    put_u8(settings_byte, settings);
                    plug(count);
                    // The state is filled with 0xEE first, so a field the routine fails to set
                    // does not pass by happening to hold the expected value. The two bytes below
                    // are set after the fill and start at nonzero values for the same reason.
                    fill_rdram(sh::ram::control_level.addr, 0xEE, 16);
                    put_u8(sh::ram::control_move_request.addr, 2);
                    put_u8(sh::ram::control_last_direction.addr, 1);
                    run(sh::fn::init_control_choice_state);
                    uint8_t want = 0;
                    // These modes start on choice 0 whatever the flag, the settings and the
                    // controllers say.
                    const bool fixed = md == 3 || md == 6 || md == 7 || md == 10 || md == 11 || md == 13;
                    if (!fixed) {
                        // The order of the conditions matters. A set flag decides first, so mode 0
                        // with the flag, settings 3 and two controllers gives 0, not 1. Without
                        // the flag, mode 8 gives 1 even with one controller; the controller count
                        // decides only for the remaining modes.
                        want = flag != 0 ? (settings == 8 ? 2 : 0) : md == 8 ? 1 : count >= 2 ? 1 : 0;
                    }
                    SCOPED_TRACE(testing::Message() << int(md) << " " << int(flag) << " " << int(settings) << " " << count);
                    EXPECT_EQ(u8(sh::ram::control_cursors + 3), want);
                    EXPECT_EQ(u8(sh::ram::control_initial_choice.addr), want);
                    EXPECT_EQ(u8(sh::ram::control_cursors + 4), 0);
                    EXPECT_EQ(u8(sh::ram::control_level.addr), 3);
                    // The stored count stays 0 although controllers are plugged in and have
                    // already influenced the starting choice. It gets its real value later, as the
                    // entry test further down shows.
                    EXPECT_EQ(u8(sh::ram::control_count.addr), 0);
                    EXPECT_EQ(u8(sh::ram::control_previous_count.addr), 0);
                    EXPECT_EQ(u8(sh::ram::control_count_changed.addr), 0);
                    EXPECT_EQ(u8(sh::ram::control_moved.addr), 0);
                    EXPECT_EQ(u8(sh::ram::control_entry_settings.addr), settings);
                    EXPECT_EQ(u8(sh::ram::control_move_request.addr), 0);
                    EXPECT_EQ(u8(sh::ram::control_last_direction.addr), 0);
                    EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0x03);
                    EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 1);
                }
            }
        }
    }
}

// Goes through every level, choice, option, entry setting and entry variant, with the expected
// results worked out next to the call.
TEST_F(ControlChoiceTest, ApplyStoresTheChoiceAndResetsTheSideChoicesOnAChangeOfKind) {
    support::RoutineStub side_bytes(fn::set_side1_control_byte);
    support::RoutineStub clash(fn::colour_codes_clash);
    // A reported clash gives the two second-colour bytes different results, 0 and 1, so the test
    // can tell which side is changed.
    clash.returns(1);
    // Two different team numbers make the argument order of the comparison visible at the end of
    // the test.
    put_u8(us::ram::team_records.address_of(0), 17);
    put_u8(us::ram::team_records.address_of(1), 23);
    for (uint8_t level : {3, 4}) {
        for (uint8_t choice = 0; choice < 3; choice++) {
            for (uint8_t option = 0; option < 4; option++) {
                for (uint8_t entry = 0; entry <= 8; entry++) {
                    for (uint8_t variant : {0, 1}) {
                        SCOPED_TRACE(testing::Message() << int(level) << " " << int(choice) << " " << int(option) << " "
                                                        << int(entry) << " " << int(variant));
                        put_u8(sh::ram::control_level.addr, level);
                        put_u8(sh::ram::control_cursors + 3, choice);
                        put_u8(sh::ram::control_cursors + 4, option);
                        put_u8(sh::ram::control_entry_settings.addr, entry);
                        put_u8(sh::ram::control_entry_variant.addr, variant);
                        put_u8(settings_byte, entry);
                        // 7 is neither of the values a choice stores, so a flag that still reads 7
                        // was left alone.
                        put_u8(flag_byte, 7);
                        fill_rdram(0x8013087B, 0x33, 5);
                        fill_rdram(ram::second_colour_bytes, 0x44, 2);
                        put_u8(sh::ram::screen_layer_flags.addr, 3);
                        const size_t sides = side_bytes.call_count(), clashes = clash.call_count();
                        run(sh::fn::apply_control_choice);
                        // Starts from "nothing stored"; the branches below replace both values for
                        // the choices that store something. Level 3 with choice 0 or 1 and level 4
                        // with choice 2 match no branch and keep flag and settings.
                        int flag = 7, settings = entry;
                        if (level == 4 && choice == 1) {
                            flag = 0;
                            // The options of choice 1 take the settings 4 to 7, so option 2 stores
                            // 6. Those of choice 0 store 0 to 3 unchanged.
                            settings = option + 4;
                        } else if (level == 4 && choice == 0) {
                            flag = 1;
                            settings = option;
                        } else if (level == 3 && choice == 2) {
                            flag = 1;
                            settings = 8;
                        }
                        EXPECT_EQ(u8(flag_byte), flag);
                        EXPECT_EQ(u8(settings_byte), settings);
                        EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0);
                        // Settings 4 to 7 form one kind, and 0 to 3 together with 8 form the
                        // other. Going from 1 to 6 changes the kind and resets the side choices;
                        // going from 8 to 2 does not.
                        const auto kind = [](int v) { return v > 3 && v != 8; };
                        const bool reset = kind(entry) != kind(settings);
                        // A reset touches three of the five filled bytes. The other two must keep
                        // 0x33, which guards against a reset that clears the whole block.
                        EXPECT_EQ(u8(ram::side_choice_b.addr), reset ? 255 : 0x33);
                        EXPECT_EQ(u8(0x8013087D), reset ? 0 : 0x33);
                        EXPECT_EQ(u8(0x8013087B), reset ? 0 : 0x33);
                        EXPECT_EQ(u8(0x8013087C), 0x33);
                        EXPECT_EQ(u8(ram::side_choice_a.addr), 0x33);
                        // Only the entry with variant 0 sets the side's control byte and compares
                        // the teams, once per call. With variant 1 the colour bytes keep their
                        // filler.
                        EXPECT_EQ(side_bytes.call_count(), sides + (variant == 0 ? 1 : 0));
                        EXPECT_EQ(clash.call_count(), clashes + (variant == 0 ? 1 : 0));
                        EXPECT_EQ(u8(ram::second_colour_bytes), variant == 0 ? 0 : 0x44);
                        EXPECT_EQ(u8(0x8013086C), variant == 0 ? 1 : 0x44);
                    }
                }
            }
        }
    }
    // The teams are compared side 1 first.
    EXPECT_EQ(clash.calls().back().arg(0), 23u);
    EXPECT_EQ(clash.calls().back().arg(1), 17u);
    EXPECT_EQ(clash.calls().back().arg(2), 0u);
}

// Drives the screen routine for one frame per row with one button held in the first pad's
// halfword, then compares the state, the order of calls and the sounds.
TEST_F(ControlChoiceTest, HandlersByLevelChoiceAndLock) {
    ControlModel m;
    for (auto& t : m.first) {
        // Every table entry is 1, so no choice is skipped or refused for being unavailable. What
        // differs between the rows comes from level, choice, lock and entry variant.
        t.fill(1);
    }
    for (auto& t : m.second) {
        t.fill(1);
    }
    struct Case {
        uint16_t button;
        uint8_t mode, flag, level, choice, count, variant;
        // after
        uint8_t level_after, fade, locks, request;
        std::vector<std::string> events;
        bool sound;
    };
    // The first seven values of a row are the button and the state before the frame; the rest is
    // what must hold afterwards. The count 1 rows with mode 8 without the flag at level 3, or with
    // choice 1 at level 4, are the locked states, where A, up and down do nothing.
    const Case cases[] = {
        // A: opens the options of choice 0 or 1, or fades out.
        {A, 0, 0, 3, 0, 2, 0, 4, 0, 1, 0, {"flag b 2"}, true},
        {A, 0, 0, 3, 1, 2, 0, 4, 0, 1, 0, {"flag b 2"}, true},
        {A, 0, 0, 3, 2, 1, 0, 3, 2, 1, 0, {}, true},
        {A, 0, 0, 4, 0, 1, 0, 4, 2, 1, 0, {}, true},
        {A, 0, 0, 4, 1, 1, 0, 4, 0, 0, 0, {}, false},
        {A, 8, 0, 3, 1, 1, 0, 3, 0, 0, 0, {}, false},
        {A, 8, 1, 3, 1, 1, 0, 4, 0, 1, 0, {"flag b 2"}, true},
        // Up and down only request the move the scripts carry out.
        {UP, 0, 0, 3, 1, 2, 0, 3, 0, 0, 1, {}, false},
        {DOWN, 0, 0, 4, 0, 1, 0, 4, 0, 0, 2, {}, false},
        {DOWN, 0, 0, 4, 1, 1, 0, 4, 0, 0, 0, {}, false},
        {UP, 8, 0, 3, 0, 1, 0, 3, 0, 0, 0, {}, false},
        // B: leaves at once in mode 8 without the flag and with one controller; nothing while
        // the options of choice 1 lack a controller; at level 3 applies (first entry) and leaves;
        // at level 4 goes back.
        {B, 8, 0, 3, 2, 1, 0, 3, 0, 0, 0, {"exit 0"}, false},
        {B, 0, 0, 4, 1, 1, 0, 4, 0, 0, 0, {}, false},
        {B, 0, 0, 3, 2, 2, 0, 3, 0, 0, 0, {"apply", "exit 0"}, false},
        {B, 0, 0, 3, 2, 2, 1, 3, 0, 0, 0, {"exit 0"}, false},
        {B, 0, 0, 4, 1, 2, 0, 3, 0, 1, 0, {"flag b 2"}, false},
        {B, 8, 0, 4, 0, 1, 1, 3, 0, 1, 0, {"flag b 2"}, false},
    };
    // The three stubs write into one list, so the order between them is checked too: the choice
    // has to be applied before the exit begins.
    std::vector<std::string> events;
    // The first argument of the routine arrives in register r4, and it becomes part of the event
    // text.
    support::RoutineStub flag_b(fn::set_fe_flag_b, [&](uint8_t*, recomp_context* c) {
        events.push_back("flag b " + std::to_string(c->r4));
    });
    support::RoutineStub exit(fn::begin_screen_exit, [&](uint8_t*, recomp_context* c) {
        events.push_back("exit " + std::to_string(c->r4));
    });
    support::RoutineStub apply(sh::fn::apply_control_choice, [&](uint8_t*, recomp_context*) { events.push_back("apply"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.button << std::dec << " mode " << int(c.mode) << " level "
                                        << int(c.level) << " choice " << int(c.choice) << " count " << int(c.count));
        m.mode = c.mode;
        m.flag = c.flag;
        m.level = c.level;
        m.choice = c.choice;
        m.count = c.count;
        write(m);
        // The pads must agree with the count written by the model, because the screen counts the
        // controllers itself on each frame.
        plug(c.count);
        put_u8(sh::ram::control_entry_variant.addr, c.variant);
        // write() has just set the option to 0. Starting at 3 shows whether going back resets it,
        // and also that down at the last option is still requested: the end of the list is checked
        // when the move is carried out, not here.
        put_u8(sh::ram::control_cursors + 4, 3);
        put_u8(sh::ram::sprite_fade_state.addr, 0);
        put_u8(sh::ram::control_move_request.addr, 0);
        // 5 is not a direction, so the check after the frame proves that the handler stored one.
        put_u8(sh::ram::control_last_direction.addr, 5);
        // An accepted press leaves both lock bytes at 1, so they are cleared before each row.
        put_u8(ram::input_lock_bytes, 0);
        put_u8(ram::input_lock_bytes + 1, 0);
        put_u16(pad1, c.button);
        events.clear();
        // A new log for each row keeps the sounds of earlier rows out of the comparison.
        support::SoundRequestLog sounds(fn::request_sound);
        run(sh::fn::run_control_choice_screen, root_task, 0u);
        EXPECT_EQ(u8(sh::ram::control_level.addr), c.level_after);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), c.fade);
        EXPECT_EQ(u8(ram::input_lock_bytes), c.locks);
        EXPECT_EQ(u8(ram::input_lock_bytes + 1), c.locks);
        EXPECT_EQ(u8(sh::ram::control_move_request.addr), c.request);
        if (c.request != 0) {
            // Requests are one higher than directions: up is request 1 and direction 0, down is
            // request 2 and direction 1.
            EXPECT_EQ(u8(sh::ram::control_last_direction.addr), c.request - 1);
        }
        // Only B taking the screen from level 4 to level 3 clears the option. In every other row
        // it must still be 3, even where a move was requested.
        EXPECT_EQ(u8(sh::ram::control_cursors + 4), c.button == B && c.level_after == 3 && c.level == 4 ? 0 : 3);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(sounds.ids(), c.sound ? std::vector<uint32_t>{256} : std::vector<uint32_t>{});
    }
}

// Carries out requests directly, without the screen, and then checks how each fade state reacts to
// a restart.
TEST_F(ControlChoiceTest, PendingMovesAndTheFadeRestart) {
    ControlModel m;
    write(m);
    struct Case {
        uint8_t level, request, from, to, moved;
    };
    // The cursor stops at the ends of its list, 0 to 2 at level 3 and 0 to 3 at level 4, without
    // wrapping. At an end, with an unknown request such as 3, or with none, the cursor stays, no
    // sound is played and the moved byte remains 0.
    const Case cases[] = {{3, 1, 1, 0, 1}, {3, 2, 1, 2, 1}, {3, 2, 2, 2, 0}, {4, 2, 2, 3, 1},
                          {4, 1, 0, 0, 0}, {3, 3, 1, 1, 0}, {3, 0, 1, 1, 0}};
    for (const Case& c : cases) {
        support::SoundRequestLog sounds(fn::request_sound);
        put_u8(sh::ram::control_level.addr, c.level);
        // The cursor bytes are indexed by level, so offset 3 holds the choice and offset 4 the
        // option.
        put_u8(sh::ram::control_cursors + c.level, c.from);
        put_u8(sh::ram::control_move_request.addr, c.request);
        put_u8(sh::ram::control_moved.addr, 0);
        EXPECT_EQ(run(sh::fn::run_pending_choice_move, 0u, 0u), 0u);
        EXPECT_EQ(u8(sh::ram::control_cursors + c.level), c.to) << int(c.level) << " " << int(c.request);
        EXPECT_EQ(u8(sh::ram::control_moved.addr), c.moved);
        // The request is used up even when it moved nothing; otherwise it would be tried again on
        // the next frame.
        EXPECT_EQ(u8(sh::ram::control_move_request.addr), 0);
        EXPECT_EQ(sounds.ids(), c.moved ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
    }
    for (uint8_t state : {0, 1, 2, 3}) {
        put_u8(sh::ram::sprite_fade_state.addr, state);
        EXPECT_EQ(run(sh::fn::restart_choice_fade_in, 0u, 0u), 0u);
        // A fade-out in progress, state 2, must not be turned back into a fade-in. The other
        // states all become 1.
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), state == 2 ? 2 : 1);
    }
}

// Runs the live screen through the task system. Stubs stand in for the routines around it and log
// their calls with the frame number, while the screen's own logic runs for real.
class ControlChoiceScreen : public ControlChoiceTest {
protected:
    ControlChoiceScreen() {
        // The last argument decides whether the call's argument goes into the event text, as in
        // "screen 803D6870@8" against "side 0@8".
        ev_.note(list_, "list 1be488", false);
        ev_.note(side0_, "side 0", false);
        ev_.note(side_, "current side", false);
        ev_.note(screen_, "screen", true);
        ev_.note(sprites_, "sprites", true);
        ev_.note(finish_, "finish entry", false);
        ev_.note(exit_, "exit", true);
        ev_.note(side_bytes_, "side bytes", false);
        ev_.note(teams_, "teams", false);
        ev_.entry_effect(entry_);
    }
    // Enters as a go-to step does, from a task of its own, and runs up to the screen's first frame.
    void enter(bool direct) {
        // Clearing the list and the frame number lets the expected events count from the start of
        // this entry.
        ev_.list.clear();
        ev_.frame = 0;
        // The entry gets a child task of its own, made current before the call, so its waiting
        // steps do not run on the root task.
        const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, t);
        run(direct ? sh::fn::enter_control_choice_screen_direct : sh::fn::enter_control_choice_screen, t, 0u);
        // The direct entry reaches its last step in 1 frame and the other one in 8. The next two
        // checks fail if the entry effect does not begin in exactly that frame. A failed ASSERT
        // here leaves only this helper, not the calling test.
        frames(direct ? 1 : 8);
        ASSERT_FALSE(ev_.list.empty());
        ASSERT_EQ(ev_.list.back(), "entry@" + std::to_string(ev_.frame));
        // These frames have no buttons pressed and must log nothing, as the exact lists in the
        // entry test end with the entry event.
        frames(40);
    }
    // A frame with these buttons; the cursor's script then carries out a requested move.
    void frames(int n, uint16_t first = 0, uint16_t second = 0) {
        for (int i = 0; i < n; i++) {
            ev_.frame++;
            // The buttons are down only in the last of the n frames; the frames before it run with
            // none.
            put_u16(pad1, i == n - 1 ? first : 0);
            put_u16(pad2, i == n - 1 ? second : 0);
            // The tasks run first, so a move requested by a press is carried out within the same
            // frame and the tests can read the cursor straight away.
            run(fn::run_fe_tasks);
            run(sh::fn::run_pending_choice_move, 0u, 0u);
        }
    }
    uint8_t choice() { return u8(sh::ram::control_cursors + 3); }
    uint8_t option() { return u8(sh::ram::control_cursors + 4); }

    // Declared before the stubs, so it is constructed before them and destroyed after them.
    us_test::ScreenEvents ev_;
    support::RoutineStub list_{fn::queue_frame_entry_1be488};
    support::RoutineStub side0_{fn::reset_side0_setup};
    support::RoutineStub side_{fn::reset_current_side_setup};
    support::RoutineStub screen_{fn::reset_front_end_screen};
    // Sprite tasks are not created, so no sprite script advances the fade state or carries out
    // moves. The tests set the fade by hand, and frames() performs the moves.
    support::RoutineStub sprites_{fn::create_sprite_task};
    support::RoutineStub finish_{fn::finish_screen_entry_effect};
    support::RoutineStub entry_{fn::begin_screen_entry};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub side_bytes_{fn::set_side1_control_byte};
    support::RoutineStub teams_{sh::fn::check_control_choice_teams};
    support::RoutineStub images_{fn::set_sprite_by_group_entry};
    support::RoutineStub palettes_{fn::set_sprite_palette};
    support::RoutineStub background_palette_{fn::point_sprite_palette_unflagged};
    // The scrolling layers seed the random generator from the console's count register.
    support::RoutineStub count_{fn::osGetCount};
};

TEST_F(ControlChoiceScreen, EntriesChainTheirSetUp) {
    ControlModel m;
    write(m);
    plug(1);
    enter(false);
    // The number after @ is the frame of the call: the list is queued at once, and the whole
    // set-up follows together in frame 8.
    EXPECT_EQ(ev_.list, (std::vector<std::string>{"list 1be488@0", "side 0@8", "screen 803D6870@8", "sprites 803D6984@8",
                                                 "finish entry@8", "entry@8"}));
    EXPECT_EQ(u8(sh::ram::control_entry_variant.addr), 0);
    EXPECT_EQ(u8(sh::ram::control_count.addr), 1);
    // The second entry needs fresh task and block pools and the root task as current, since the
    // first entry left its screen running.
    run(fn::init_fe_task_pool, fn::step_idle);
    run(fn::reset_block_pools);
    put_u32(ram::current_task.addr, root_task);
    plug(3);
    enter(true);
    // The direct entry resets the current side instead of side 0, queues no list and creates its
    // sprites from another address.
    EXPECT_EQ(ev_.list, (std::vector<std::string>{"current side@1", "screen 803D6870@1", "sprites 803D69F0@1",
                                                 "finish entry@1", "entry@1"}));
    EXPECT_EQ(u8(sh::ram::control_entry_variant.addr), 1);
    EXPECT_EQ(u8(sh::ram::control_count.addr), 3);
    EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0x03);
}

// Category 1 (match mode 0): choice 1 needs two controllers; its options need two too.
ControlModel two_controller_choice() {
    // The tables of the other categories stay 0, so this model fits only modes of category 1
    // unless a test fills more.
    ControlModel m;
    for (uint32_t count = 0; count < 5; count++) {
        for (uint32_t i = 0; i < 3; i++) {
            // With one controller the row reads 1, 0, 1; with two or more it reads 1, 1, 1.
            m.first[0][3 * count + i] = static_cast<int8_t>(i != 1 || count >= 2 ? 1 : 0);
        }
        for (uint32_t i = 0; i < 8; i++) {
            // Items 0 to 3 are the options of choice 0 and need no second controller; items 4 to 7
            // belong to choice 1. One controller gives four ones followed by four zeros.
            m.second[0][8 * count + i] = static_cast<int8_t>(i < 4 || count >= 2 ? 1 : 0);
        }
    }
    return m;
}

// Follows one session while controllers come and go, so each step depends on the cursor and level
// that the steps before it left behind.
TEST_F(ControlChoiceScreen, UnpluggedControllersDisableAndSkipChoicesPluggedOnesEnableThem) {
    write(two_controller_choice());
    plug(2);
    enter(false);
    ASSERT_EQ(choice(), 1);
    // The entry leaves the fade state at 1, and no sprite task is there to finish it. State 0 is
    // the one the handler test also starts from.
    put_u8(sh::ram::sprite_fade_state.addr, 0);
    // One controller left: choice 1 is disabled and the cursor leaves it upwards, the last
    // requested direction (none yet: up).
    plug(1);
    frames(1);
    EXPECT_EQ(u8(sh::ram::control_count_changed.addr), 1);
    // Offset 5 is the state byte of the second grid entry, that is choice 1.
    EXPECT_EQ(u8(sh::ram::control_first_grid + 5), 0);
    EXPECT_EQ(choice(), 0);
    frames(1);
    EXPECT_EQ(u8(sh::ram::control_count_changed.addr), 0);
    // Down passes over it.
    frames(1, DOWN);
    // Choice 1 has the entry 0 with one controller, so a single press moves the cursor from 0 past
    // it to 2.
    EXPECT_EQ(choice(), 2);
    // A second controller: choice 1 can be chosen from the next frame.
    plug(2);
    frames(1);
    EXPECT_EQ(u8(sh::ram::control_first_grid + 5), 1);
    frames(1, UP);
    EXPECT_EQ(choice(), 1);
    // Its options, then the second controller goes: the screen is locked.
    frames(1, A);
    ASSERT_EQ(u8(sh::ram::control_level.addr), 4);
    // Opening the options set both lock bytes to 1. They are cleared by hand so that the next
    // press is accepted.
    put_u8(ram::input_lock_bytes, 0);
    put_u8(ram::input_lock_bytes + 1, 0);
    frames(1, DOWN);
    EXPECT_EQ(option(), 1);
    // Option 1 is item 5, which is now unavailable. A skip would move the cursor, but in this
    // locked display none may happen.
    plug(1);
    frames(1);
    EXPECT_EQ(option(), 1) << "no skip in a locked display";
    EXPECT_EQ(run(sh::fn::control_choice_locked), 1u);
    support::SoundRequestLog sounds(fn::request_sound);
    // B is refused as well, so the locked screen waits for the second controller and offers no way
    // back. The level, option, fade state, events and sounds must all stay as they were.
    for (uint16_t button : {A, UP, DOWN, B}) {
        ev_.list.clear();
        frames(1, button);
        EXPECT_EQ(option(), 1) << button;
        EXPECT_EQ(u8(sh::ram::control_level.addr), 4) << button;
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 0) << button;
        EXPECT_TRUE(ev_.list.empty()) << button;
    }
    EXPECT_TRUE(sounds.ids().empty());
    // The second controller's buttons count only while any controller is present.
    plug(2);
    // 0x1000 is none of the four buttons used elsewhere in these tests. Having it pressed on the
    // first pad must not keep the second pad's down from moving option 1 to 2.
    frames(1, 0x1000, DOWN);
    EXPECT_EQ(option(), 2);
}

TEST_F(ControlChoiceScreen, AcceptedChoiceFadesOutAppliesAndLeavesWithOne) {
    // Mode 8 with the flag set and the settings byte 8 starts on choice 2 and keeps it.
    ControlModel m = two_controller_choice();
    m.mode = 8;
    m.flag = 1;
    m.settings = 8;
    // Mode 8 with the flag set and settings 8 belongs to category 4, whose tables are still all 0
    // in the shared model. Without this fill choice 2 would be unavailable and skipped.
    m.first[3].fill(1);
    write(m);
    plug(1);
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        // Flag and settings decide the starting choice, so both are set again before each entry;
        // the lock bytes are cleared because the accepted press of the first pass set them.
        put_u8(flag_byte, 1);
        put_u8(settings_byte, 8);
        put_u8(ram::input_lock_bytes, 0);
        put_u8(ram::input_lock_bytes + 1, 0);
        enter(direct);
        ASSERT_EQ(choice(), 2);
        ev_.list.clear();
        frames(1, A);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 2);
        // State 3 marks the fade-out as finished, which the screen waits for before it applies the
        // choice and leaves.
        put_u8(sh::ram::sprite_fade_state.addr, 3);
        // Both bytes are cleared after the choice was accepted, so the 1 and 8 found later can
        // only come from applying it.
        put_u8(flag_byte, 0);
        put_u8(settings_byte, 0);
        frames(1);
        const std::string at = "@" + std::to_string(ev_.frame);
        // The direct entry has variant 1 and so leaves out the side's control byte and the team
        // check, but it stores the choice all the same.
        const std::vector<std::string> want =
            direct ? std::vector<std::string>{"exit 1" + at} : std::vector<std::string>{"side bytes" + at, "teams" + at, "exit 1" + at};
        EXPECT_EQ(ev_.list, want);
        EXPECT_EQ(u8(flag_byte), 1);
        EXPECT_EQ(u8(settings_byte), 8);
        EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 0);
    }
}

TEST_F(ControlChoiceScreen, OptionTwoOfChoiceOneStoresSixAndResetsTheSideChoices) {
    write(two_controller_choice());
    // Written after write(), which sets the settings to 0, and before entering, which remembers
    // them as the entry settings. From 1 to the stored 6 the kind changes, and that is what
    // triggers the reset.
    put_u8(settings_byte, 1);
    put_u8(flag_byte, 0);
    plug(2);
    enter(true);
    ASSERT_EQ(choice(), 1);
    frames(1, A);
    // The press that opened the options locked the input, so the locks are released before moving
    // down twice.
    put_u8(ram::input_lock_bytes, 0);
    put_u8(ram::input_lock_bytes + 1, 0);
    frames(1, DOWN);
    frames(1, DOWN);
    ASSERT_EQ(option(), 2);
    // Filled just before accepting, so the changed bytes must come from applying the choice.
    fill_rdram(0x8013087B, 0x33, 5);
    frames(1, A);
    put_u8(sh::ram::sprite_fade_state.addr, 3);
    ev_.list.clear();
    frames(1);
    EXPECT_EQ(ev_.list, std::vector<std::string>{"exit 1@" + std::to_string(ev_.frame)});
    EXPECT_EQ(u8(settings_byte), 6);
    EXPECT_EQ(u8(flag_byte), 0);
    EXPECT_EQ(u8(ram::side_choice_b.addr), 255);
    EXPECT_EQ(u8(0x8013087D), 0);
    EXPECT_EQ(u8(0x8013087B), 0);
}

} // namespace
