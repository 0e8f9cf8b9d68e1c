// The shoot-out's commentary: the cue before each kick over score states, the cues and crowd
// sounds after each outcome by variant, the first kicker's name, and the rumble of a human's pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/shootout.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using us::shootout_state;
using Log = std::vector<std::string>;

// Three consecutive halfwords, which the fixture fills with 501, 502 and 503, so the number in a
// logged miss cue tells which entry was read.
constexpr uint32_t miss_cues = ::us::match::ram::miss_cues_by_ball_side.addr;

// Prints argument register i (0 to 3, for r4 to r7) as a signed 32-bit number, so a negative
// halfword that was sign-extended before the call shows as -16 and not as 4294967280.
std::string arg(recomp_context* ctx, int i) {
    const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
    return std::to_string(static_cast<int32_t>(regs[i]));
}

// The cue, sound, rumble and random routines are replaced by stubs that append lines to one log,
// so a test checks both the calls and their order by comparing lists. The log is declared before
// the stubs and therefore outlives them, which matters because their lambdas write to it.
class ShootoutCues : public us_test::MatchTest {
protected:
    ShootoutCues() {
        const us::section_row& panel_slot = us::section(50);
        recomp::unload_overlays(static_cast<int32_t>(panel_slot.vram), panel_slot.rom_end - panel_slot.rom_start);
        const us::section_row& cues = us::section(52);
        recomp::load_overlays(cues.rom_start, static_cast<int32_t>(cues.vram), cues.rom_end - cues.rom_start);
        logged(fn::submit_cue_id_if_allowed, "cue", 1);
        logged(fn::queue_cue_pause, "direct", 1);
        logged(fn::queue_pause_then_cue, "pair", 2);
        // This argument is the address of a record, so it is logged as eight hex digits that can
        // be matched against the expected rows.
        stubs.emplace_back(fn::request_cue_if_allowed, [this](uint8_t*, recomp_context* ctx) {
            char line[32];
            std::snprintf(line, sizeof line, "record %08X", static_cast<uint32_t>(ctx->r4));
            log.note(line);
        });
        logged(fn::submit_team_cue_b, "table", 1);
        logged(fn::request_mode_dependent_sound, "sound", 2);
        logged(fn::set_rumble, "rumble", 3);
        // The stub recognises one figure: it logs 4 for figure 4 of side 0 and -1 for any other.
        // The cue number it returns comes from the name member, which a test can change between
        // calls.
        stubs.emplace_back(fn::get_player_name_cue, [this](uint8_t*, recomp_context* ctx) {
            log.note("name of " + std::to_string(static_cast<uint32_t>(ctx->r4) == MatchState::figure(0, 4) ? 4 : -1));
            ctx->r2 = name;
        });
        // An empty script yields 0 instead of failing, so an unexpected draw shows up through its
        // "random" line in the log.
        stubs.emplace_back(us::os::fn::sdk_random, [this](uint8_t*, recomp_context* ctx) {
            log.note("random");
            const uint32_t v = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) {
                draws.pop_front();
            }
            ctx->r2 = v;
        });
        // The default scene has side 0 kicking with figure 4, side 1 keeping, and side 1 as the
        // second side of a pair. The score tests depend on that second side.
        const shootout_state s = state();
        for (uint32_t side = 0; side < 2; side++) {
            s.side(side).team() = MatchState::team(side);
        }
        s.kicker().kicker_figure() = MatchState::figure(0, 4);
        s.kicking_side() = 0;
        s.keeping_side() = 1;
        s.second_side() = 1;
        put_u16(miss_cues, 501);
        put_u16(miss_cues + 2, 502);
        put_u16(miss_cues + 4, 503);
    }
    // The name is captured by value because the stub runs long after this call has returned. The
    // routine's result is set to 0.
    void logged(recomp::fn_addr routine, std::string name, int args) {
        stubs.emplace_back(routine, [this, name, args](uint8_t*, recomp_context* ctx) {
            std::string line = name;
            for (int i = 0; i < args; i++) {
                line += " " + arg(ctx, i);
            }
            log.note(line);
            ctx->r2 = 0;
        });
    }
    shootout_state state() const { return shootout_state::at(rdram, "test"); }
    // Arguments go by side number, not by role: kicks and goals of side 0, then kicks and goals of
    // side 1. A table written from the kicking side's view has to swap the pairs when side 1
    // kicks.
    void score(uint16_t k, uint16_t g, uint16_t m, uint16_t w) {
        state().side(0).kicks() = k;
        state().side(0).goals() = g;
        state().side(1).kicks() = m;
        state().side(1).goals() = w;
    }
    // Drops whatever was logged before, so the returned list holds the lines of this one run.
    Log call(recomp::fn_addr routine) {
        log.take();
        run(routine, state().addr());
        return log.take();
    }

    support::CallLog log;
    std::deque<support::RoutineStub> stubs;
    std::deque<uint32_t> draws;
    uint32_t name = 300;
};

// Rows give the kicking side's kicks and goals first, then the other side's, before the kick is
// taken. Example for 2, 2, 3, 0: a goal makes it three, while the other side has two kicks left
// and can reach two at most, so the goal decides and cue 1926 is due. For 2, 0, 2, 3 a miss leaves
// two kicks, at most two goals against three, hence 1924.
TEST_F(ShootoutCues, TheCueBeforeEachKickByScore) {
    // A draw of 2 lets the name through: the name cue comes first, then 1922.
    const Log named = {"name of 4", "random", "cue 300", "cue 1922"};
    struct Row {
        const char* name;
        uint16_t flags;
        uint16_t k, g, m, w;
        uint8_t kicking_side;
        Log cues;
    };
    const Row rows[] = {
        {"the tenth kick with level goals: a goal wins", 0, 4, 3, 5, 3, 0, {"cue 1926"}},
        {"the tenth kick one goal behind: it must score", 0, 4, 3, 5, 4, 0, {"cue 1924"}},
        {"the keeping side can no longer catch up", 0, 2, 2, 3, 0, 0, {"cue 1926"}},
        {"a miss leaves the kicking side behind for good", 0, 2, 0, 2, 3, 0, {"cue 1924"}},
        {"otherwise the kicker's name", 0, 2, 1, 2, 1, 0, named},
        {"the opening kick", 0, 0, 0, 0, 0, 0, named},
        {"past ten without sudden death nothing", 0, 6, 5, 5, 5, 0, {}},
        {"sudden death, the first of the pair: the name", 0x20, 6, 5, 6, 5, 0, named},
        {"sudden death, the reference side level: a goal wins", 0x20, 6, 5, 6, 5, 1, {"cue 1926"}},
        {"sudden death, the reference side behind: it must score", 0x20, 6, 5, 7, 6, 1, {"cue 1924"}},
    };
    // The two sudden-death rows with 6, 5, 6, 5 differ just in the kicking side, which shows that
    // the choice there depends on which side kicks and not on the counts alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state().flags() = row.flags;
        state().kicking_side() = row.kicking_side;
        state().keeping_side() = static_cast<uint8_t>(1 - row.kicking_side);
        if (row.kicking_side == 0) {
            score(row.k, row.g, row.m, row.w);
        } else {
            score(row.m, row.w, row.k, row.g);
        }
        draws = {2};
        EXPECT_EQ(call(fn::cue_before_kick), row.cues);
        // The first call may have used up the scripted draw, so it is set again for the second
        // routine, which must give the same cues.
        draws = {2};
        EXPECT_EQ(call(fn::cue_before_kick_b), row.cues);
    }
    // A single kick is not announced.
    state().kind() = 2;
    // The state of the last row, which gave cue 1924, is still in place, so the empty log is due
    // to the kind.
    EXPECT_EQ(call(fn::cue_before_kick), Log{});
}

// The value 4095 stands for no name: cue 1864 follows without a draw. With a real name a draw of 1
// leads to the same cue, this time after the "random" line.
TEST_F(ShootoutCues, AKickerWithoutANameCue) {
    state().flags() = 0;
    score(1, 1, 1, 1);
    name = 4095;
    EXPECT_EQ(call(fn::cue_before_kick), (Log{"name of 4", "cue 1864"}));
    name = 300;
    draws = {1};
    EXPECT_EQ(call(fn::cue_before_kick), (Log{"name of 4", "random", "cue 1864"}));
}

// The name is requested for a figure other than the fixture's kicker, hence -1 in the log. The
// bytes written further down stay set, so the later expectations build on match mode 3, where the
// name is not requested at all.
TEST_F(ShootoutCues, TheFirstKicker) {
    state().first_side() = 1;
    state().side(1).kicker() = 3;
    draws = {0};
    const Log log_of_name = call(fn::cue_first_kicker);
    EXPECT_EQ(log_of_name, (Log{"name of -1", "random", "cue 300", "cue 1922"}));
    name = 4095;
    EXPECT_EQ(call(fn::cue_first_kicker), (Log{"name of -1", "cue 1864"}));
    put_u8(us::kernel::ram::match_mode.addr, 3);
    EXPECT_EQ(call(fn::cue_first_kicker), (Log{"cue 1864"}));
    put_u8(us::ram::match_period.addr, 2);
    put_u8(us::frontend::ram::match_options_byte16.addr, 3);
    EXPECT_EQ(call(fn::cue_first_kicker), (Log{"cue 1926"}));
    put_u8(us::frontend::ram::match_options_byte16.addr, 1);
    EXPECT_EQ(call(fn::cue_first_kicker), (Log{"cue 1864"}));
}

// The counts include the kick just taken: the winning goal's 5, 4, 5, 3 is four to three with ten
// kicks taken. State flag 0x80 marks the decided rows and 0x20 the sudden-death one; ball flags
// 0x4, 0x10 and 0x40 are goal, save and post, and 0 is a miss.
TEST_F(ShootoutCues, OutcomeCuesAndSounds) {
    struct Row {
        const char* name;
        uint8_t variant;
        uint16_t state_flags;
        uint16_t ball_flags;
        uint16_t k, g, m, w;
        bool crowd_bit;
        Log log;
    };
    const Row rows[] = {
        {"a goal", 0, 0, 0x4, 2, 2, 1, 1, false, {"direct 12", "record 8026C060", "sound 340 332"}},
        {"a goal with the crowd's bit", 0, 0, 0x4, 2, 2, 1, 1, true, {"direct 12", "record 8026C060", "sound 341 332"}},
        {"the winning goal", 0, 0x80, 0x4, 5, 4, 5, 3, false, {"cue 770", "cue 842", "table 0", "sound 343 333"}},
        {"a save", 0, 0, 0x10, 2, 1, 2, 1, false, {"record 8026BFF4", "sound 342 332"}},
        {"the post", 0, 0, 0x40, 2, 1, 2, 1, false, {"pair 1914 12", "sound 272 0"}},
        {"wide to the left", 0, 0, 0x0, 2, 1, 2, 1, false, {"pair 502 12", "sound 272 0"}},
        {"wide with the crowd's bit", 0, 0, 0x0, 2, 1, 2, 1, true, {"pair 502 12", "sound 344 0"}},
        {"a decisive miss", 0, 0x80, 0x0, 5, 2, 4, 4, false, {"pair 502 1", "cue 874", "table 1", "sound 343 333"}},
        {"the last of a sudden-death pair scored", 0, 0x20, 0x4, 5, 4, 5, 4, false,
         {"direct 6", "record 8026C060", "sound 340 332", "record 8026BFEC"}},
        {"the reference side levels", 0, 0, 0x4, 1, 1, 2, 1, false,
         {"direct 12", "record 8026C060", "sound 340 332", "cue 1920"}},
        {"a returning shoot-out's decisive goal only skips the cues", 1, 0x80, 0x4, 5, 4, 5, 3, false, {}},
        {"a returning shoot-out's decisive miss", 1, 0x80, 0x0, 5, 3, 5, 4, false, {}},
        {"a single kick", 2, 0, 0x4, 0, 0, 0, 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const shootout_state s = state();
        s.kind() = row.variant;
        s.flags() = row.state_flags;
        s.ball().flags() = row.ball_flags;
        s.ball().position(0) = 10.0f; // to the kicker's left, the goal at -z
        s.ball().position(1) = 5.0f;
        // Side 1 is the reference side: the rows with it kicking put it first.
        const bool reference_kicks = std::string(row.name) == "the reference side levels";
        // The roles follow from the comparison with the row's name, so that text and this literal
        // have to stay identical.
        s.kicking_side() = reference_kicks ? 1 : 0;
        s.keeping_side() = reference_kicks ? 0 : 1;
        if (reference_kicks) {
            score(row.m, row.w, row.k, row.g);
        } else {
            score(row.k, row.g, row.m, row.w);
        }
        // Bit 0x8 of the kicking side's word is the crowd's bit; it turns sound 340 into 341 after
        // a goal and 272 into 344 after a miss.
        match.side(s.kicking_side()).match_word() = row.crowd_bit ? 0x9u : 0x1u;
        // Cleared for each row, because a value left by an earlier row would hide whether this run
        // wrote it. Both rows of variant 1 log nothing, but the goal alone sets the byte.
        put_u8(us::match::ram::outcome_cues_skipped.addr, 0);
        EXPECT_EQ(call(fn::cue_kick_outcome), row.log);
        EXPECT_EQ(u8(us::match::ram::outcome_cues_skipped.addr), row.variant == 1 && row.ball_flags == 0x4 ? 1 : 0);
        // Both words are put back, since the row may have written either side's.
        match.side(0).match_word() = 1;
        match.side(1).match_word() = 0;
    }
}

// Height is tested before direction: 26.5 takes entry 501 whatever the side, 26.0 does not. Below
// that, positive x gives 502 and negative x 503, and state flag 1 swaps the two because the kicker
// then faces the other way.
TEST_F(ShootoutCues, MissesByWhereTheBallWent) {
    const shootout_state s = state();
    s.kind() = 0;
    score(2, 1, 2, 1);
    const struct {
        float x, height;
        uint16_t flags;
        std::string pair;
    } rows[] = {
        {10.0f, 26.5f, 0, "pair 501 12"}, {10.0f, 26.0f, 0, "pair 502 12"}, {-10.0f, 26.0f, 0, "pair 503 12"},
        {-10.0f, 5.0f, 1, "pair 502 12"}, {10.0f, 5.0f, 1, "pair 503 12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pair);
        s.flags() = row.flags;
        s.ball().flags() = 0;
        s.ball().position(0) = row.x;
        s.ball().position(1) = row.height;
        EXPECT_EQ(call(fn::cue_kick_outcome).front(), row.pair);
    }
}

// The draw needs a sixth kick that brings the goals level: 6, 5, 5, 5 draws once. The fifth kick
// at 5, 4, 4, 4 does not draw, nor does the sixth at 6, 5, 5, 4, which puts the kicking side
// ahead.
TEST_F(ShootoutCues, AGoalFromTheSixthKickOnDrawsOnce) {
    const shootout_state s = state();
    s.kind() = 0;
    s.flags() = 0x20;
    s.ball().flags() = 0x4;
    const auto draws_made = [&] {
        const Log l = call(fn::cue_kick_outcome);
        return std::count(l.begin(), l.end(), "random");
    };
    score(6, 5, 5, 5);
    EXPECT_EQ(draws_made(), 1);
    score(5, 4, 4, 4);
    EXPECT_EQ(draws_made(), 0);
    score(6, 5, 5, 4);
    EXPECT_EQ(draws_made(), 0);
}

TEST_F(ShootoutCues, RumbleOnlyForHumanControllers) {
    log.take();
    // The second argument is taken as a signed halfword, so 0xFFF0 arrives as -16.
    run(fn::rumble_controller_if_human, 3, 0xFFF0, 2);
    EXPECT_EQ(log.take(), (Log{"rumble 3 -16 2"}));
    run(fn::rumble_controller_if_human, 4, 10, 2);
    EXPECT_EQ(log.take(), Log{});
    run(fn::rumble_controller_if_human, 0x103, 10, 2); // the controller is a byte
    EXPECT_EQ(log.take(), (Log{"rumble 3 10 2"}));
}

} // namespace
