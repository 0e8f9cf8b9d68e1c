// The competition overlay's go-to steps, each run alone against recorders: a load step asks
// for its group and names its own enter step, at once when the group is resident and after the
// group's wait otherwise; an enter step does its extra work, sets its styles and hands its
// screen the exit table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/navigation/navigation_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/sections.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;

using names = std::vector<std::string>;

// Which of the three recorded group loaders a load step must call; none marks a row without a load
// step.
enum Group { none, S, P, P2 };
// The work an enter step does before it sets its transition styles.
enum Extra { plain, reset_pairs, side_setup };

// One expected step. The test runs the routines at load and enter and compares their calls with
// the other fields.
struct Step {
    uint32_t load; // 0: no load step
    Group group;
    // The style goes to the transition in, while the transition out is 0 in every row. The screen
    // routine and its exit table are passed on together in the last call.
    uint32_t enter, style, screen, table;
    Extra extra;
};

// The steps as the overlay lays them out, written out here rather than taken from the rows.
const Step steps[] = {
    {0, none, ::us::frontend::fn::goto_803bf984.addr.vram, 0, us::frontend::shared::fn::enter_mode_choice_screen.addr.vram, 0x801FFA40, plain},
    {0, none, 0x801F6628, 0, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 0x801FFA4C, plain},
    {0x801F6660, S, 0x801F66B0, 0, 0x802A53B4, 0x801FFA54, plain},
    {0x801F66E8, S, 0x801F6738, 0, 0x802A53E8, 0x801FFA60, plain},
    {0, none, 0x801F6770, 0, 0x802ABAA4, 0x801FFA6C, plain},
    {0x801F67A8, S, 0x801F67F8, 0, 0x802B9AB4, 0x801FFA74, plain},
    {0x801F6830, P, 0x801F6880, 0, 0x802B980C, 0x801FFA7C, reset_pairs},
    {0x801F68C0, P, 0x801F6910, 0, 0x802B9848, 0x801FFA7C, plain},
    {0, none, 0x801F6948, 0, 0x802CEBF0, 0x801FFAA4, plain},
    {0, none, 0x801F6980, 0, 0x802A754C, 0x801FFAA4, plain},
    {0x801F69B8, P2, 0x801F6A08, 0, 0x802C0720, 0x801FFAA4, plain},
    {0, none, 0x801F6A40, 0, 0x802B1BE0, 0x801FFAA4, plain},
    {0, none, 0x801F6A78, 0, 0x802C8E6C, 0x801FFAA4, plain},
    {0, none, 0x801F6AB0, 0, 0x802BB18C, 0x801FFAA4, plain},
    {0, none, 0x801F6AE8, 0, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 0x801FFAA4, plain},
    {0, none, 0x801F6B20, 0, 0x802C05B4, 0x801FFAA4, plain},
    {0, none, 0x801F6B58, 0, 0x802BECE8, 0x801FFAB4, plain},
    {0x801F6B90, P, 0x801F6BE0, 1, 0x80283774, 0x801FFABC, plain},
    {0x801F6C18, P, 0x801F6C68, 0, 0x802B980C, 0x801FFAC4, plain},
    {0x801F6CA0, P, 0x801F6CF0, 0, 0x802B9848, 0x801FFAC4, plain},
    {0, none, 0x801F6D28, 0, 0x802CEBF0, 0x801FFAEC, plain},
    {0, none, 0x801F6D60, 0, 0x802A754C, 0x801FFAEC, plain},
    {0x801F6D98, P2, 0x801F6DE8, 0, 0x802C0720, 0x801FFAEC, plain},
    {0, none, 0x801F6E20, 0, 0x802B1BE0, 0x801FFAEC, plain},
    {0, none, 0x801F6E58, 0, 0x802C8E6C, 0x801FFAEC, plain},
    {0, none, 0x801F6E90, 0, 0x802BB18C, 0x801FFAEC, plain},
    {0, none, 0x801F6EC8, 0, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 0x801FFAEC, plain},
    {0, none, 0x801F6F00, 0, 0x802C05B4, 0x801FFAEC, plain},
    {0, none, 0x801F6F38, 1, 0x80283774, 0x801FFAF4, plain},
    {0x801F6F70, S, 0x801F6FC0, 5, 0x802ACAD8, 0x801FFAFC, plain},
    {0x801F6FF8, S, 0x801F7048, 5, 0x802ACB04, 0x801FFAFC, plain},
    {0x801F709C, P, 0x801F70EC, 1, 0x80283774, 0x801FFB0C, side_setup},
    {0, none, 0x801F712C, 0, 0x802CAFE0, 0x801FFB14, plain},
    {0, none, 0x801F7164, 0, 0x802CB020, 0x801FFB1C, plain},
};
// Kept out of the table because it has no enter step of its own: it reaches one through the load
// step at 0x801F6FF8.
constexpr uint32_t second_load_s_step = ::us::frontend::fn::load_s_goto_802acb04_b.addr.vram;

// Upper-case digits without a prefix, as the routine names contain them. Eight digits and the
// terminator fit the buffer.
std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%X", v);
    return s;
}

class CompetitionGoTos : public us_test::NavigationTest {
protected:
    CompetitionGoTos() { us::install_routines(us::section_routines(19)); }

    // Runs the step alone; the group loaders answer `resident` in their low byte.
    names run_alone(std::initializer_list<uint32_t> live, uint32_t resident) {
        only_live({});
        for (uint32_t a : live) {
            // Puts back the section's own function for each listed address. An address the section
            // does not have adds nothing, so a wrong one in the table would not run its step.
            for (const us::routine_entry& e : us::section_routines(19)) {
                if (e.vram == a) {
                    recomp::add_function(static_cast<int32_t>(a), e.func);
                }
            }
        }
        // The recorders go in after the live routines and last until this method returns, so the
        // log holds the calls of this one run, in order.
        support::CallLog log;
        log.add(fn::load_scene_group_s, "S", resident);
        log.add(fn::load_scene_group_p, "P", resident);
        log.add(fn::load_scene_group_p2, "P2", resident);
        // The last number is how many arguments are logged: one gives an entry such as next(a) and
        // two give wait(a,b).
        log.add_with_args(fn::set_next_step, "next", 1);
        log.add_with_args(fn::wait_frames_then, "wait", 2);
        log.add_with_args(fn::set_transition_in_style, "in", 1);
        log.add_with_args(fn::set_transition_out_style, "out", 1);
        log.add_with_args(fn::call_with_task_object, "enter", 2);
        log.add(fn::reset_bytes_8013087a_and_80130881, "reset pairs");
        log.add(fn::run_side_setup_both, "side set-up");
        // The first address listed is the one that runs; the others are only there for it to call.
        // The order of the list therefore matters.
        run(recomp::fn_addr{*live.begin()}, root_task, 0u);
        return log.log();
    }
};

// Asked only for rows with a load step, so none never gets here.
const char* group_name(Group g) { return g == S ? "S" : g == P ? "P" : "P2"; }

TEST_F(CompetitionGoTos, EveryRowLoadsItsGroupAndEntersItsScreen) {
    for (const Step& s : steps) {
        SCOPED_TRACE(hex(s.enter));
        if (s.load != 0) {
            // The log prints arguments as signed decimals, so an address in the upper half of the
            // range comes out negative: 0x801F66B0 is logged as -2145425744.
            const std::string next = std::to_string(static_cast<int32_t>(s.enter));
            // The wait goes with the group, not with the screen: 3 for P2 and 9 for S and P.
            const std::string wait = s.group == P2 ? "3" : "9";
            // Both answers are non-zero as whole words and differ only in the low byte. A step
            // that tested the full register would take 0x100 for resident and skip the wait.
            EXPECT_EQ(run_alone({s.load}, 0x101), (names{group_name(s.group), "next(" + next + ")"}));
            EXPECT_EQ(run_alone({s.load}, 0x100), (names{group_name(s.group), "wait(" + next + "," + wait + ")"}));
        }
        // The expected log is built in call order, so extra work done after the styles are set
        // would fail the comparison.
        names expected;
        if (s.extra == reset_pairs) {
            expected.push_back("reset pairs");
        }
        if (s.extra == side_setup) {
            expected.push_back("side set-up");
        }
        const names rest = {"in(" + std::to_string(s.style) + ")", "out(0)",
                            "enter(" + std::to_string(static_cast<int32_t>(s.screen)) + "," +
                                std::to_string(static_cast<int32_t>(s.table)) + ")"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        // Enter steps call no group loader, so the resident answer plays no part here, and a load
        // call by mistake would appear in the log.
        EXPECT_EQ(run_alone({s.enter}, 0), expected);
    }
}

// The second group-S step runs the first one, which names its own enter step.
TEST_F(CompetitionGoTos, SecondLoadStepRunsTheFirstOfItsScreen) {
    const std::string next = std::to_string(static_cast<int32_t>(0x801F7048));
    // Both steps are live and the second one starts. A single S in the log shows that the group is
    // asked for once, and the step named next is the first one's enter step.
    EXPECT_EQ(run_alone({second_load_s_step, 0x801F6FF8}, 0), (names{"S", "wait(" + next + ",9)"}));
    EXPECT_EQ(run_alone({second_load_s_step, 0x801F6FF8}, 1), (names{"S", "next(" + next + ")"}));
}

TEST_F(CompetitionGoTos, EveryStepIsARoutineOfTheOverlayUnderItsAddressAndName) {
    std::vector<uint32_t> addresses{second_load_s_step};
    for (const Step& s : steps) {
        for (uint32_t a : {s.load, s.enter}) {
            if (a != 0) {
                addresses.push_back(a);
            }
        }
    }
    // The 34 enter steps, the 13 load steps and the second load step make 48, so a row dropped
    // from the table is noticed.
    EXPECT_EQ(addresses.size(), 48u);
    const std::vector<us::routine_entry> routines = us::section_routines(19);
    for (uint32_t a : addresses) {
        // The second load step has a name of its own; the others go by their addresses.
        const std::string name = a == second_load_s_step ? "load_s_goto_802acb04_b" : "func_" + hex(a) + "_ovl_31B780";
        // Address and name must match in the same entry; finding each in a different routine is
        // not enough.
        EXPECT_TRUE(std::any_of(routines.begin(), routines.end(),
                                [&](const us::routine_entry& e) { return e.vram == a && e.name == name; }))
            << name;
    }
}

} // namespace
