// Enter steps that decide: the screen, table or styles they pick from the route words, the mode
// bytes and the competition header, and the exit words they write into shared tables first.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "navigation_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// One byte in emulated memory, used both to set the state a step reads and to state what it must
// hold afterwards.
struct Byte {
    uint32_t address;
    uint8_t value;
};
using words = std::vector<std::pair<uint32_t, uint32_t>>; // address, value

// Runs a step through the emulated memory with its neighbours in place and replaces just the
// routines a test names, so the results are read from memory instead of from a log of calls.
class ConditionalSteps : public us_test::NavigationTest {
protected:
    // Writes straight to memory instead of going through the route word setters, so these cases
    // don't depend on code that RouteWordAccessors checks. Both words are set on every call, which
    // keeps a value from an earlier row from leaking in.
    void set_route_words(uint32_t a, uint32_t b) {
        put_u32(ram::route_word_a.addr, a);
        put_u32(ram::route_word_b.addr, b);
    }
};

// Each row sets up state, runs one step and checks three results: the screen routine reached, the
// exit table made current, and any exit words the step had to write before the screen started.
// Rows with the same step differ in the state that should decide, so a step that ignored that
// state would fail one of them.
TEST_F(ConditionalSteps, ScreenTableAndExitWordsFollowTheState) {
    struct Case {
        uint32_t step;
        uint32_t route_a, route_b;
        std::vector<Byte> bytes;
        // The routine that must be called exactly once, and the address expected in the current
        // exit table word.
        uint32_t entry, table;
        // Exit words that must be in memory after the run. An empty list checks nothing about such
        // words; it doesn't assert that none were written.
        words written;
        // True when the step sets both transition styles to 0, false when it must leave both
        // alone.
        bool styles = true;
    };
    constexpr uint32_t mode = ram::match_mode.addr, kind = ram::competition_block,
                       b0837 = us::ram::competition_skip_flag.addr;
    // Some pairs fix the width or sign of a test. For 0x803ACB14, route word a of 1 and 0x101 have
    // the same low byte but give different exit words, so more than the low byte counts. For
    // 0x803AF908, kind 8 takes table 0x803F0F8C while 0xF8, which is -8 as a signed byte, takes
    // 0x803F0F84. For 0x803AFB64, a set 0837 flag wins over the kind: kind 9 gives 0x803F0FC0 with
    // the flag and 0x803F0FB8 without it.
    const Case cases[] = {
        {0x803AC798, 1, 7, {}, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 0x803D34A8, {}},
        {0x803AC798, 2, 7, {}, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 0x803D34A0, {}},
        {0x803ACB14, 1, 0, {{kind, 5}}, 0x802A4BE0, 0x803D34C0, {{0x803D34C0, 0x803B2914}}},
        {0x803ACB14, 0x101, 0, {{kind, 5}}, 0x802A4BE0, 0x803D34C0, {{0x803D34C0, 0x803AD194}}},
        {0x803AD458, 0, 1, {}, 0x802A4BE0, 0x803D3550, {}},
        {0x803AD458, 0, 0, {}, 0x802A4BE0, 0x803D3548, {}},
        {0x803ADBF8, 0, 1, {}, 0x802A4BE0, 0x803D3560, {{0x803D3560, 0x803AC6CC}}},
        {0x803ADBF8, 0, 3, {}, 0x802A4BE0, 0x803D3560, {{0x803D3560, 0x803AD370}}},
        {0x803AE350, 0, 1, {}, 0x802A6860, 0x803D3580, {{0x803D3580, 0x803AC6CC}}},
        {0x803AE350, 0, 0, {}, 0x802A6860, 0x803D3580, {{0x803D3580, 0x803AE554}}},
        {0x803AF908, 0, 0, {{kind, 8}}, 0x802B4780, 0x803F0F8C, {}},
        {0x803AF908, 0, 0, {{kind, 0xF8}}, 0x802B4780, 0x803F0F84, {}},
        {0x803AFB64, 0, 0, {{b0837, 1}, {kind, 9}}, 0x802A673C, 0x803F0FC0, {}},
        {0x803AFB64, 0, 0, {{b0837, 0}, {kind, 9}}, 0x802A673C, 0x803F0FB8, {}},
        {0x803AFB64, 0, 0, {{b0837, 0}, {kind, 7}}, 0x802A673C, 0x803F0FB0, {}},
        {0x803B0374, 0, 0, {{b0837, 2}}, 0x802A673C, 0x803F1024, {}},
        {0x803B0374, 0, 0, {{b0837, 0}}, 0x802A673C, 0x803F101C, {}},
        {0x803AFE84, 0, 0, {{mode, 7}}, 0x802BAD24, 0x803F0FE8, {}},
        {0x803AFE84, 0, 0, {{mode, 6}}, 0x802BABD8, 0x803F0FE8, {}},
        {0x803B1724, 0, 0, {{mode, 7}}, 0x802BAD88, 0x803F10FC, {}},
        {0x803B17C8, 0, 0, {{mode, 3}}, 0x802BAC80, 0x803F1104, {}},
        {0x803B0A5C, 0, 0, {{mode, 7}}, 0x802BAD24, 0x803F107C, {}, false},
        {0x803B0A5C, 0, 0, {{mode, 0}}, 0x802BABD8, 0x803F107C, {}, false},
        {0x803AD50C, 0, 0, {}, 0x802A6860, 0x803D3558, {{0x803D351C, 0x803AD4BC}}},
        {0x803ADCB0, 0, 0, {}, 0x802A6860, 0x803D3568, {{0x803D351C, 0x803AD4BC}}},
        {0x803AD900,
         0,
         0,
         {},
         0x802ABD14,
         0x803D34C8,
         {{0x803D34C8, fn::set_up_recorded_match_then_wait.addr.vram},
          {0x803D34E0, 0x803AD8B0},
          {0x803D34DC, 0x803AD8B0}}},
        {0x803B2184,
         0,
         0,
         {},
         0x802ABD14,
         0x803D361C,
         {{0x803D3634, 0x803B2134},
          {0x803D3630, 0x803B2134},
          {0x803D361C, fn::confirm_then_leave_for_kind16.addr.vram}}},
        {0x803B2438, 0, 0, {{b0837, 1}}, 0x802A6860, 0x803D3668, {{0x803D3668, 0x803AF45C}}},
        {0x803B2438, 0, 0, {{b0837, 2}}, 0x802A6860, 0x803D3668, {{0x803D3668, 0x803B22A8}}},
        {0x803ACCB8,
         0,
         0,
         {},
         0x802B980C,
         0x803D34E4,
         {{0x803D34E4, 0x803ACAC4}, {0x803D3510, 0x803ACD24}, {0x803D350C, 0x803ACD24}}},
        {0x803B24EC,
         0,
         0,
         {},
         0x802B980C,
         0x803D35B8,
         {{0x803D35B8, 0x803B23E8}, {0x803D3610, 0x803B2550}, {0x803D360C, 0x803B2550}}},
    };
    // Stays in place for the whole loop and its calls aren't counted here. The strict tests
    // further down check where in the order the reset comes.
    support::RoutineStub reset_pairs(fn::reset_bytes_8013087a_and_80130881);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " a " << c.route_a << " b " << c.route_b);
        // Clears 0x803D34A0 up to 0x803D3690, which takes in every exit word the rows expect.
        // Without this, a word left by an earlier row could satisfy a later one, since several
        // rows expect writes to the same address.
        fill_rdram(0x803D34A0, 0, 0x1F0);
        set_route_words(c.route_a, c.route_b);
        // Bytes that a row doesn't list keep whatever earlier rows left in them, so a row has to
        // name every byte its step's choice depends on.
        for (const Byte& b : c.bytes) {
            put_u8(b.address, b.value);
        }
        // No row expects 9 as a written style, so 0 afterwards proves that the step wrote the byte
        // and 9 proves that it didn't.
        put_u8(style_in, 9);
        put_u8(style_out, 9);
        // Built anew for each row, so the count below covers this run alone. A step that picks
        // another screen leaves it at 0.
        support::RoutineStub screen(recomp::fn_addr{c.entry});
        run(recomp::fn_addr{c.step}, root_task, 0u);
        EXPECT_EQ(screen.call_count(), 1u);
        // The screen routine is replaced, so this word was set on the way to the screen and not by
        // the screen itself.
        EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        for (const auto& [address, value] : c.written) {
            EXPECT_EQ(u32(address), value) << std::hex << address;
        }
        EXPECT_EQ(u8(style_in), c.styles ? 0 : 9);
        EXPECT_EQ(u8(style_out), c.styles ? 0 : 9);
    }
}

// The runs share one memory image and build on each other: route word a of 1, set for the first
// step, is still there when the second one tests it.
TEST_F(ConditionalSteps, SideEffectsOfTheDecisions) {
    support::RoutineStub screen_38(recomp::fn_addr{0x802A4BE0});
    support::RoutineStub screen_22(recomp::fn_addr{us::frontend::shared::fn::enter_control_choice_screen.addr.vram});
    support::RoutineStub screen_43(recomp::fn_addr{0x802BABD8});
    set_route_words(1, 5);
    run(recomp::fn_addr{0x803AC798}, root_task, 0u);
    EXPECT_EQ(u32(ram::route_word_b.addr), 0u) << "0x803AC798 clears route word b";
    // Starts at 5 so that both outcomes show: 2 when route word a is set, and an untouched 5 in
    // the run with route word a at 0.
    put_u8(ram::mode_header_byte.addr, 5);
    run(recomp::fn_addr{0x803ACB14}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 2) << "route word a set: competition kind 2";
    put_u8(ram::mode_header_byte.addr, 5);
    set_route_words(0, 0);
    run(recomp::fn_addr{0x803ACB14}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 5);
    // This step picks its screen by match mode, and 0x802BABD8, replaced above, is the one for
    // mode 0. The test leaves match mode as it finds it and checks just the header byte, which
    // goes from 5 to 12.
    run(recomp::fn_addr{0x803B0A5C}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 12);
}

// Checks each setter against memory and then each getter against the same value. Reading memory in
// between matters: a setter and getter that agreed on a wrong address would otherwise pass
// together.
TEST_F(ConditionalSteps, RouteWordAccessors) {
    const std::pair<us::routine_id, us::routine_id> accessors[] = {{fn::set_route_word_a, fn::get_route_word_a},
                                                                  {fn::set_route_word_b, fn::get_route_word_b},
                                                                  {fn::set_route_word_c, fn::get_route_word_c},
                                                                  {fn::set_route_word_d, fn::get_route_word_d}};
    // In the same order as the accessor pairs, since the loop matches the two arrays by index.
    const uint32_t addresses[] = {ram::route_word_a.addr, ram::route_word_b.addr, ram::route_word_c.addr,
                                  ram::route_word_d.addr};
    for (size_t i = 0; i < 4; i++) {
        // The top bit and the low bits are both set, so a store or load of a byte or halfword
        // would lose part of the value. The values run from 0x80000001 to 0x80000004, so no two
        // words can be confused.
        run(accessors[i].first, 0x80000001u + static_cast<uint32_t>(i));
        EXPECT_EQ(u32(addresses[i]), 0x80000001u + i) << "the whole word";
        EXPECT_EQ(run(accessors[i].second), 0x80000001u + i);
    }
}

} // namespace

namespace {

// Strict mode: the step alone is live; every neighbour logs, answers as the case says, and the
// screen start logs its entry and table.
class DecidingSteps : public us_test::NavigationTest {
protected:
    // What the replaced neighbours return during one run. A row names just the answers its
    // decision depends on; the rest keep these defaults.
    struct Answers {
        uint32_t saved_data = 0, category = 9, test = 0, record_team = 0;
    };
    // Runs one step and returns the neighbours' names in the order they were called. The arguments
    // of interest are copied into the members below, because the log is local and ends with this
    // call; each run overwrites the last one's results. The order of the add calls matters too, as
    // the loops further down pick the stubs by position: 0 and 1 are the style setters, 2 to 17
    // the neighbours between them and the two kept by reference. A new stub in that middle group
    // means moving the upper bound of 18.
    std::vector<std::string> run_strict(uint32_t step, const Answers& a) {
        only_live({recomp::fn_addr{step}});
        support::CallLog log;
        log.add(fn::set_transition_in_style, "in");
        log.add(fn::set_transition_out_style, "out");
        log.add(fn::get_saved_things_mask, "saved data", a.saved_data);
        log.add(fn::get_mode_category, "category", a.category);
        log.add(fn::count_participants_in_round, "test", a.test);
        log.add(fn::get_434_record_byte0, "record team", a.record_team);
        log.add(fn::prepare_team_lineups, "line-ups");
        log.add(fn::store_settings_to_save, "save settings");
        log.add(fn::reset_bytes_8013087a_and_80130881, "reset pairs");
        log.add(fn::reset_bytes_8013087a, "reset byte");
        log.add(us::frontend::shared::fn::set_team_bytes_b51, "b51");
        log.add(us::frontend::shared::fn::set_team_bytes_b5b, "b58");
        log.add(fn::reset_squad_order_identity, "orders");
        log.add(fn::copy_team_orders_to_lineups, "copy orders");
        log.add(us::frontend::shared::fn::mark_special_squad_members, "line-up");
        log.add(fn::store_lineups_to_teams, "store line-ups");
        log.add(fn::get_route_word_d, "route d");
        log.add(fn::call_task_table_entry, "exit");
        const support::RoutineStub& go = log.add(fn::goto_step_now, "go");
        const support::RoutineStub& enter = log.add(fn::call_with_task_object, "enter");
        run(recomp::fn_addr{step}, root_task, 0u);
        // Zero means that no go-to happened. If there were several, the first one's target is
        // kept.
        go_target = go.call_count() == 0 ? 0 : go.calls()[0].arg(0);
        // The first argument is the screen routine and the second its exit table. A pair of zeros
        // means no screen was started, which is what rows with an empty pair expect.
        entered = enter.call_count() == 0 ? std::pair<uint32_t, uint32_t>{0, 0}
                                          : std::pair{enter.calls()[0].arg(0), enter.calls()[0].arg(1)};
        styles.clear();
        // Goes by stub and not by time, so the in style comes before the out style whichever was
        // set first: {0, 2} means in 0, out 2.
        for (size_t i = 0; i < 2; i++) {
            for (const auto& call : log.stub(i).calls()) {
                styles.push_back(call.arg(0));
            }
        }
        args.clear();
        // Each call adds one entry, grouped by stub position. When the saved data check ran, its
        // argument is therefore entry 0, because that stub comes first in this range.
        for (size_t i = 2; i < 18; i++) {
            for (const auto& call : log.stub(i).calls()) {
                args.push_back(call.arg(0));
            }
        }
        return log.log();
    }
    uint32_t go_target = 0;
    std::pair<uint32_t, uint32_t> entered;
    std::vector<uint32_t> styles;
    std::vector<uint32_t> args; // first arguments of the logged neighbours, in stub order
};

using names = std::vector<std::string>;
// Addresses shared by the strict tests below. The kind is the first byte of the competition block.
constexpr uint32_t mode = us::kernel::ram::match_mode.addr, kind = us::ram::competition_block,
                   round_byte = us::engine::ram::competition_stage.addr, b0837 = us::ram::competition_skip_flag.addr;

// Most of these steps enter their screen when the saved data answer is nonzero and go to the front
// end restart when it is zero; 0x803AC52C enters with an answer of zero. The restart path must not
// ask for the category or change the match mode, which the expected call order and the mode of 2
// both show.
TEST_F(DecidingSteps, SavedDataChecksEnterOrRestart) {
    struct Case {
        uint32_t step, saved, category;
        names order;
        std::pair<uint32_t, uint32_t> entered;
        // Expected after the run, from starting values of 7, 5 and 2. A row repeating one of those
        // says that the step left it alone.
        uint32_t route_a, route_b, match_mode;
        bool restarts;
        std::vector<uint32_t> styles;
    };
    // For 0x803AF348 the category sets the match mode: 6 gives mode 13 and 9 gives mode 7. The
    // 0x803AF4AC row answers 0x100, whose low byte is zero, and still expects the screen, so the
    // step has to test more than that byte.
    const Case cases[] = {
        {0x803AC52C,
         0,
         9,
         {"in", "out", "saved data", "enter"},
         {us::gfx2d::fn::choice_screen_enter.addr.vram, 0x803F0CE0},
         0,
         5,
         2,
         false,
         {0, 2}},
        {0x803AC574,
         1,
         9,
         {"in", "out", "saved data", "enter"},
         {us::gfx2d::fn::choice_screen_enter.addr.vram, 0x803F0CEC},
         0,
         5,
         2,
         false,
         {0, 2}},
        {0x803AC574, 0, 9, {"in", "out", "saved data", "go"}, {}, 1, 0, 2, true, {0, 2}},
        {0x803AC71C, 1, 9, {"in", "out", "saved data", "enter"}, {0x802C77C8, 0x803F0D14}, 0, 5, 6, false, {0, 2}},
        {0x803AC71C, 0, 9, {"in", "out", "saved data", "go"}, {}, 1, 5, 2, true, {0, 2}},
        {0x803AF348,
         1,
         6,
         {"in", "out", "saved data", "category", "enter"},
         {us::gfx2d::fn::choice_screen_enter.addr.vram, 0x803F0F28},
         7,
         5,
         13,
         false,
         {0, 0}},
        {0x803AF348,
         1,
         9,
         {"in", "out", "saved data", "category", "enter"},
         {us::gfx2d::fn::choice_screen_enter.addr.vram, 0x803F0F28},
         7,
         5,
         7,
         false,
         {0, 0}},
        {0x803AF348, 0, 6, {"in", "out", "saved data", "go"}, {}, 7, 5, 2, true, {0, 0}},
        {0x803AF4AC,
         0x100,
         6,
         {"in", "out", "saved data", "category", "enter"},
         {0x802C77C8, 0x803F0F48},
         7,
         5,
         13,
         false,
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.saved);
        put_u32(ram::route_word_a.addr, 7);
        put_u32(ram::route_word_b.addr, 5);
        put_u8(mode, 2);
        EXPECT_EQ(run_strict(c.step, {.saved_data = c.saved, .category = c.category}), c.order);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(u32(ram::route_word_a.addr), c.route_a);
        EXPECT_EQ(u32(ram::route_word_b.addr), c.route_b);
        EXPECT_EQ(u8(mode), c.match_mode);
        EXPECT_EQ(styles, c.styles);
        // The check is asked with 0 by the steps below 0x803AF348 and with 1 from that address on.
        EXPECT_EQ(args.at(0), c.step >= 0x803AF348 ? 1u : 0u) << "the check's selector";
        EXPECT_EQ(go_target, c.restarts ? fn::restart_front_end.addr.vram : 0u);
    }
}

// The memory checks in the test above see just the final state, so the moment of the write is
// caught here from inside the replaced go-to.
TEST_F(DecidingSteps, RouteWordsAroundTheRestart) {
    // 0x803AC574 sets the route words before it restarts; 0x803AC71C sets a only once the
    // restart has returned.
    for (const auto& [step, seen_a, seen_b] : {std::tuple{0x803AC574u, 1u, 0u}, std::tuple{0x803AC71Cu, 7u, 5u}}) {
        support::RoutineStub check(fn::get_saved_things_mask);
        std::vector<uint32_t> seen;
        // Reads both route words at the time of the call. If the restart were never reached, the
        // vector would stay empty and the comparison below would fail.
        support::RoutineStub go(fn::goto_step_now, [&seen](uint8_t* r, recomp_context*) {
            seen = {recomp::load_u32(r, ram::route_word_a.addr), recomp::load_u32(r, ram::route_word_b.addr)};
        });
        put_u32(ram::route_word_a.addr, 7);
        put_u32(ram::route_word_b.addr, 5);
        run(recomp::fn_addr{step}, root_task, 0u);
        EXPECT_EQ(seen, (std::vector<uint32_t>{seen_a, seen_b})) << std::hex << step;
        // Both steps end with 1 here; the difference is whether the restart could already see it.
        EXPECT_EQ(u32(ram::route_word_a.addr), 1u);
    }
}

// Covers steps that choose between their own screen and a go-to, or that change a header byte on
// the way. The call order also proves what was skipped: a row that lists just "go" means that no
// style was set and no screen started.
TEST_F(DecidingSteps, OtherStateChoosesScreenTableOrAnotherGoTo) {
    struct Case {
        const char* what;
        uint32_t step;
        std::vector<Byte> bytes;
        Answers answers;
        names order;
        std::pair<uint32_t, uint32_t> entered; // or where it went
        uint32_t go_to;
        std::vector<Byte> after;
    };
    // For 0x803AD1E4, round 61 raises kind 3 to 4 and round 60 doesn't; 0x90 doesn't either, as it
    // is -112 when read as signed. For 0x803AD9B8 without a double round, the kind rises when the
    // record team equals the first team byte, 0x33 against 0x33, and stays at 3 against 0x34. In
    // the line-ups row the line-ups come after the go-to has returned. A test answer of 0x100
    // counts as failed and 1 as passed, so the low byte decides.
    const Case cases[] = {
        {"team list", 0x803AD1E4, {{b0837, 0}}, {}, {"in", "out", "enter"}, {0x802A6E04, 0x803F0D60}, 0, {}},
        {"late round", 0x803AD1E4, {{b0837, 1}, {round_byte, 61}, {kind, 3}}, {}, {"go"}, {}, 0x803AD408, {{kind, 4}}},
        {"early round", 0x803AD1E4, {{b0837, 1}, {round_byte, 60}, {kind, 3}}, {}, {"go"}, {}, 0x803AD408, {{kind, 3}}},
        {"negative round",
         0x803AD1E4,
         {{b0837, 1}, {round_byte, 0x90}, {kind, 3}},
         {},
         {"go"},
         {},
         0x803AD408,
         {{kind, 3}}},
        {"team list b", 0x803ADD48, {{b0837, 0}}, {}, {"in", "out", "enter"}, {0x802A6E04, 0x803F0DE8}, 0, {}},
        {"round b", 0x803ADD48, {{b0837, 4}, {kind, 3}}, {}, {"go"}, {}, 0x803AD408, {{kind, 3}}},
        {"next kind",
         0x803ADB50,
         {{b0837, 1}, {kind, 3}},
         {},
         {"in", "out", "enter"},
         {0x802BA9D0, 0x803F0DE0},
         0,
         {{kind, 4}}},
        {"same kind",
         0x803ADB50,
         {{b0837, 0}, {kind, 3}},
         {},
         {"in", "out", "enter"},
         {0x802BA9D0, 0x803F0DE0},
         0,
         {{kind, 3}}},
        {"team screen",
         0x803AD844,
         {{ram::double_round.addr, 0}},
         {},
         {"in", "out", "enter"},
         {0x802BC668, 0x803F0DB4},
         0,
         {{us::frontend::ram::team_screen_entered.addr, 1}}},
        {"team list instead",
         0x803AD844,
         {{ram::double_round.addr, 2}},
         {},
         {"go"},
         {},
         0x803AD8B0,
         {{us::frontend::ram::team_screen_entered.addr, 1}}},
        {"leader, header set",
         0x803AD9B8,
         {{ram::double_round.addr, 1}, {us::engine::ram::standings_order.addr, 0xFE}},
         {.record_team = 0x33},
         {"record team", "in", "out", "enter"},
         {0x802BA960, 0x803F0DCC},
         0,
         {{us::frontend::ram::leading_team_id.addr, 0x33}}},
        {"leader is another team",
         0x803AD9B8,
         {{ram::double_round.addr, 0}, {us::ram::team_records.addr, 0x34}, {kind, 3}},
         {.record_team = 0x33},
         {"record team", "in", "out", "enter"},
         {0x802BA960, 0x803F0DC4},
         0,
         {{kind, 3}}},
        {"leader is side 0",
         0x803AD9B8,
         {{ram::double_round.addr, 0}, {us::ram::team_records.addr, 0x33}, {kind, 3}},
         {.record_team = 0x33},
         {"record team", "in", "out", "enter"},
         {0x802BA960, 0x803F0DC4},
         0,
         {{kind, 4}}},
        {"strategy", 0x803AF790, {{b0837, 0}}, {}, {"in", "out", "enter"}, {0x802C51D4, 0x803F0F74}, 0, {}},
        {"competition, line-ups", 0x803AF790, {{b0837, 1}, {kind, 2}}, {}, {"go", "line-ups"}, {}, 0x803AF830, {}},
        {"competition kind 12", 0x803AF790, {{b0837, 1}, {kind, 12}}, {}, {"go"}, {}, 0x803AF830, {}},
        {"round table, first",
         0x803B0BB4,
         {{b0837, 0}, {round_byte, 0}},
         {},
         {"in", "out", "enter"},
         {0x802CB2C8, 0x803F1090},
         0,
         {}},
        {"round table, later",
         0x803B0BB4,
         {{b0837, 1}, {round_byte, 2}},
         {},
         {"in", "out", "enter"},
         {0x802CB2C8, 0x803F10A8},
         0,
         {}},
        {"test, then table",
         0x803B1508,
         {{b0837, 1}},
         {},
         {"in", "out", "test", "enter"},
         {0x802CB364, 0x803F10E0},
         0,
         {}},
        {"mode menu", 0x803B0B08, {{b0837, 0}}, {}, {"in", "out", "enter"}, {0x802C7778, 0x803F1084}, 0, {}},
        {"mode menu, round", 0x803B0B08, {{b0837, 3}}, {}, {"go"}, {}, 0x803B0B64, {}},
        {"after test, 0837", 0x803B15DC, {{b0837, 1}}, {.test = 1}, {"go"}, {}, 0x803B1A74, {}},
        {"after test, failed", 0x803B15DC, {{b0837, 0}}, {.test = 0x100}, {"test", "go"}, {}, 0x803B2688, {}},
        {"after test, passed",
         0x803B15DC,
         {{b0837, 0}},
         {.test = 1},
         {"test", "in", "out", "enter"},
         {0x802C7778, 0x803F10E8},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nonzero on purpose, so that the zeros checked at the end of the loop show a real clear.
        put_u32(ram::route_word_a.addr, 7);
        put_u32(ram::route_word_b.addr, 5);
        for (const Byte& b : c.bytes) {
            put_u8(b.address, b.value);
        }
        EXPECT_EQ(run_strict(c.step, c.answers), c.order);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(go_target, c.go_to);
        for (const Byte& b : c.after) {
            EXPECT_EQ(u8(b.address), b.value) << std::hex << b.address;
        }
        // These two steps clear both route words whether they show the team list or go elsewhere.
        // For the other steps nothing is claimed about the route words.
        if (c.step == 0x803AD1E4 || c.step == 0x803ADD48) {
            EXPECT_EQ(u32(ram::route_word_a.addr), 0u);
            EXPECT_EQ(u32(ram::route_word_b.addr), 0u);
        }
    }
    // The "leader is another team" case points both exits at the round step.
    EXPECT_EQ(u32(0x803F0DC4), us::frontend::fn::find_first_team_then_load.addr.vram);
    // Read after the whole loop, so these words also have to outlast the later rows, including the
    // "leader is side 0" row, which enters the same table.
    EXPECT_EQ(u32(0x803F0DC8), us::frontend::fn::find_first_team_then_load.addr.vram);
}

// Three table choices in turn: by category and kind, by match mode, and by the answer of one test.
TEST_F(DecidingSteps, TablesByCategoryAndCompetition) {
    struct Case {
        uint8_t b0837;
        uint32_t category;
        int8_t kind;
        uint32_t back, table;
    };
    // The flag and category decide the back step: without the flag it is 0x803B157C whatever the
    // category, with it category 7 gives 0x803AC71C and categories 4 and 9 give 0x803AF45C. The
    // table follows category and kind: for category 4, kinds 14, 15 and 16 give 0x803D3640,
    // 0x803D3648 and 0x803D3650, while category 9 is already at 0x803D3648 for kind 14.
    const Case cases[] = {
        {0, 7, 15, 0x803B157C, 0x803D3640}, {1, 7, 15, 0x803AC71C, 0x803D3640}, {1, 4, 15, 0x803AF45C, 0x803D3648},
        {1, 9, 15, 0x803AF45C, 0x803D3650}, {0, 4, 14, 0x803B157C, 0x803D3640}, {0, 9, 14, 0x803B157C, 0x803D3648},
        {0, 4, 16, 0x803B157C, 0x803D3650}, {0, 4, 3, 0x803B157C, 0x803D3640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.b0837} << " " << c.category << " " << int{c.kind});
        put_u8(b0837, c.b0837);
        put_u8(kind, static_cast<uint8_t>(c.kind));
        run_strict(0x803B186C, {.category = c.category});
        // The back step goes into the first word of all three tables, not just the one that is
        // entered.
        for (uint32_t word : {0x803D3650u, 0x803D3648u, 0x803D3640u}) {
            EXPECT_EQ(u32(word), c.back);
        }
        EXPECT_EQ(entered, std::pair(0x802CB2C8u, c.table));
    }
    // The register's table per match mode; mode 6 after the route through 0x803AEF04 takes mode 5's.
    for (uint32_t m = 0; m < 8; m++) {
        // Gives every mode's slot its own marker, so the table passed on tells which slot was
        // read. Mode 3 reads the word at 0x803D367C and must pass on 0x803F1003.
        put_u32(0x803D3670 + 4 * m, 0x803F1000 + m);
    }
    const std::tuple<uint8_t, uint32_t, uint32_t> modes[] = {{3, 0, 0x803F1003}, {6, 0, 0x803F1006}, {6, 1, 0x803F1005},
                                                             {5, 1, 0x803F1005}};
    for (const auto& [m, route_c, table] : modes) {
        put_u8(mode, m);
        put_u32(ram::route_word_c.addr, route_c);
        EXPECT_EQ(run_strict(0x803B2938, {}), (names{"in", "out", "enter"}));
        EXPECT_EQ(entered, std::pair(0x802A6860u, table)) << int{m} << " " << route_c;
    }
    // 0x803B1D10 points exit 1 of its table by section 19's test.
    for (const auto& [test, step] : {std::pair{0x100u, 0x803B2688u}, std::pair{1u, 0x803B2134u}}) {
        // Again the low byte of the answer decides: 0x100 leads to 0x803B2688 and 1 to 0x803B2134.
        // Exit 1 is the second word of the table, 0x803D3660 + 4.
        EXPECT_EQ(run_strict(0x803B1D10, {.test = test}), (names{"test", "in", "out", "enter"}));
        EXPECT_EQ(u32(0x803D3664), step);
        EXPECT_EQ(entered, std::pair(0x802A92ECu, 0x803D3660u));
    }
}

// These steps write exits for tables beyond the one they enter, so later screens depend on which
// step ran last. The runs share memory, and some words are rewritten from one run to the next.
TEST_F(DecidingSteps, ExitWritersAndTeamSetUp) {
    put_u8(us::ram::team_records.addr, 0x21);
    put_u8(0x801A92B4, 0x42);
    EXPECT_EQ(run_strict(0x803AE408, {}),
              (names{"reset pairs", "b51", "b58", "reset byte", "line-ups", "in", "out", "enter"}));
    EXPECT_EQ(styles, (std::vector<uint32_t>{5, 0}));
    EXPECT_EQ(entered, std::pair(0x802B980Cu, 0x803D351Cu));
    // Just the first of these belongs to the table entered here, 0x803D351C; the others lie below
    // it, in tables that other steps enter.
    const words register_words{{0x803D351C, 0x803AE300}, {0x803D3510, 0x803AE4CC}, {0x803D350C, 0x803AE4CC},
                               {0x803D34C8, 0x803AE4CC}, {0x803D34E0, 0x803AD044}, {0x803D34DC, 0x803AD044}};
    for (const auto& [address, value] : register_words) {
        EXPECT_EQ(u32(address), value) << std::hex << address;
    }

    EXPECT_EQ(run_strict(0x803AD5A4, {}), (names{"reset pairs", "in", "out", "enter"}));
    EXPECT_EQ(styles, (std::vector<uint32_t>{5, 0}));
    EXPECT_EQ(u32(0x803D34E4), 0x803AD4BCu);
    // The run before left 0x803AE4CC in this word, so the new value shows that this step replaced
    // it.
    EXPECT_EQ(u32(0x803D34C8), 0x803AD62Cu);

    // The byte that records how the team screen was entered picks exit 0: 1 leads to the kind 6
    // confirmation and 2 to the one that waits. Both runs must first reset the orders twice and
    // copy them before the line-ups are stored.
    for (const auto& [entered_before, first] :
         {std::pair{uint8_t{1}, us::frontend::fn::confirm_then_leave_for_kind6.addr.vram},
          std::pair{uint8_t{2}, us::frontend::fn::confirm_then_wait_72_frames.addr.vram}}) {
        put_u8(ram::team_screen_entered.addr, entered_before);
        EXPECT_EQ(run_strict(0x803AECC8, {}),
                  (names{"orders", "orders", "copy orders", "line-up", "store line-ups", "in", "out", "enter"}));
        EXPECT_EQ(u32(0x803D34C8), first);
        EXPECT_EQ(u32(0x803D34E0), 0x803AEC78u);
        EXPECT_EQ(entered, std::pair(0x802ABD14u, 0x803D34C8u));
    }

    // The word is both the exit the step may write and the start of the table it enters, so one
    // address serves for both checks.
    struct Category {
        uint32_t step, category;
        uint8_t round;
        uint32_t word, value;
    };
    // Category 2 also looks at the round in 0x803B0E1C: round 0 leads to 0x803AF6B8 and round 1 to
    // 0x803AFB14. Category 9 matches no choice there and must leave the word as it was.
    const Category categories[] = {
        {0x803B0E1C, 3, 0, 0x803D35B8, 0x803B0324}, {0x803B0E1C, 6, 0, 0x803D35B8, 0x803B0B64},
        {0x803B0E1C, 2, 0, 0x803D35B8, 0x803AF6B8}, {0x803B0E1C, 2, 1, 0x803D35B8, 0x803AFB14},
        {0x803B0E1C, 9, 0, 0x803D35B8, 0x12345678}, {0x803B1AC4, 2, 0, 0x803D35E0, 0x803AFB14},
        {0x803B1AC4, 4, 0, 0x803D35E0, 0x803B0B64},
    };
    for (const Category& c : categories) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.category);
        // A value that no step writes, so a row expecting it proves that the exit was left alone.
        put_u32(c.word, 0x12345678);
        put_u8(round_byte, c.round);
        EXPECT_EQ(run_strict(c.step, {.category = c.category}), (names{"reset pairs", "category", "in", "out", "enter"}));
        EXPECT_EQ(u32(c.word), c.value);
        EXPECT_EQ(entered, std::pair(0x802B980Cu, c.word));
    }
    // Checked once after all the rows, so these hold the last values written and not a result of
    // each row.
    EXPECT_EQ(u32(0x803D361C), 0x803B1BB4u);
    EXPECT_EQ(u32(0x803D3630), 0x803B1228u);
}

TEST_F(DecidingSteps, ModesAndOptions) {
    // Bit 0x40 is set beforehand to show that the steps add their own bits and keep the others:
    // 0x40 becomes 0x41 here and 0x43 after the second step, which relies on the first run's
    // result.
    put_u8(ram::option_unlock_bits.addr, 0x40);
    put_u8(round_byte, 5);
    EXPECT_EQ(run_strict(0x803AE0A0, {}), (names{"save settings", "in", "out", "enter"}));
    EXPECT_EQ(u8(mode), 10);
    EXPECT_EQ(u8(ram::option_unlock_bits.addr), 0x41);
    EXPECT_EQ(u8(round_byte), 0);
    EXPECT_EQ(entered, std::pair(0x802C7778u, 0x803F0E18u));

    // Here the settings are saved after the styles are set, whereas the step above saves them
    // first.
    EXPECT_EQ(run_strict(0x803B2308, {}), (names{"in", "out", "save settings", "enter"}));
    EXPECT_EQ(u8(ram::option_unlock_bits.addr), 0x43);

    struct Case {
        int8_t kind, level;
        uint32_t category;
        uint8_t mode_after, options_after;
        names order;
    };
    const names with_save{"in", "out", "category", "save settings", "enter"};
    const names without_save{"in", "out", "category", "enter"};
    // Two separate decisions: kind 16 changes the match mode from 2 to 13 whatever the level or
    // category, while bit 0x08 and the save need level 3 together with category 7. Lowering the
    // level to 2 or using category 4 drops both the bit and the save.
    const Case cases[] = {
        {16, 3, 7, 13, 0x08, with_save}, {16, 2, 7, 13, 0x00, without_save},
        {15, 3, 7, 2, 0x08, with_save},  {16, 3, 4, 13, 0x00, without_save},
    };
    for (const Case& c : cases) {
        put_u8(kind, static_cast<uint8_t>(c.kind));
        put_u8(us::engine::ram::competition_level_byte.addr, static_cast<uint8_t>(c.level));
        put_u8(mode, 2);
        // Cleared for each row, or a bit set by the first row would still be there in the rows
        // that expect none.
        put_u8(ram::option_unlock_bits.addr, 0);
        EXPECT_EQ(run_strict(0x803B1E48, {.category = c.category}), c.order);
        EXPECT_EQ(styles, (std::vector<uint32_t>{6, 1}));
        EXPECT_EQ(u8(mode), c.mode_after);
        EXPECT_EQ(u8(ram::option_unlock_bits.addr), c.options_after);
        EXPECT_EQ(entered, std::pair(0x802BC668u, 0x803F111Cu));
    }

    // A halfword, set to 4 so that the zero below shows that the step resets it.
    put_u16(ram::screen_entry_index.addr, 4);
    EXPECT_EQ(run_strict(0x803AF538, {}), (names{"in", "out", "route d", "enter"}));
    EXPECT_EQ(u16(ram::screen_entry_index.addr), 0);
    EXPECT_EQ(u8(ram::neutral_ground.addr), 1);
    EXPECT_EQ(entered, std::pair(us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 0x803D3598u));

    EXPECT_EQ(run_strict(us::frontend::fn::leave_by_exit_1.addr.vram, {}), (names{"exit"}));
    // The one logged argument is the exit number handed to the task's table.
    EXPECT_EQ(args, (std::vector<uint32_t>{1}));
}

} // namespace
