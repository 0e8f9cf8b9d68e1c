// The match's foundation: the resident sections as the real loaders leave them against the
// fixture's loading, the shared record views against the game's absolute addresses, and the
// synthetic kick-off state.
#include <gtest/gtest.h>

#include <set>

#include "../cart_test.hpp"
#include "../match_test.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/releases.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// Every translated routine of the release that the lookup now finds as itself.
std::set<uint32_t> callable_routines() {
    // Sections that share an address range can list different routines at the same address, so an
    // entry counts only when the lookup returns that entry's own function. The result is therefore
    // a snapshot of which sections are resident, and two snapshots can be compared as sets.
    std::set<uint32_t> found;
    for (const us::routine_table& t : us::routine_tables()) {
        for (const us::routine_entry& e : t.routines) {
            if (recomp::find_function(static_cast<int32_t>(e.vram)) == e.func) {
                found.insert(e.vram);
            }
        }
    }
    return found;
}

// The real loaders on a synthetic ROM, with the shell's overlay tracker at the cartridge DMA.
class MatchLoading : public us_test::CartTest {
protected:
    // No boot code runs here, so the constructor registers the release's sections, resets the
    // overlay state and loads the main segment by hand. The later loads come from the game's own
    // loaders, which find their code through the tracking hook.
    MatchLoading() {
        us::attach_release_a();
        previous_release_ = vlm::current_version();
        vlm::set_current_version(&vlm::releases[0]);
        vlm::releases[0].section_registration();
        recomp::init_overlays();
        const us::section_row& main = us::section(us::main_segment);
        recomp::load_overlays(main.rom_start, static_cast<int32_t>(main.vram), main.rom_end - main.rom_start);
        // The old hook has to be read before the new one is set, or the destructor would have
        // nothing to put back.
        previous_hook_ = recomp::game_hook(recomp::GameHook::track_overlay_load);
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, vlm::track_overlay_load);
        rom.size(0x520000);
        install_rom();
    }
    // The hook, the current version and the overlay registrations outlive a single test.
    // Registering an empty list and initialising again keeps this test's sections from being found
    // by the next one.
    ~MatchLoading() override {
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, previous_hook_);
        vlm::set_current_version(previous_release_);
        recomp::register_overlays({});
        recomp::init_overlays();
    }

private:
    recomp_func_t* previous_hook_;
    const vlm::VersionRecord* previous_release_ = nullptr;
};

// Three loaders fill the slots, a snapshot is taken, the front end displaces part of it, and the
// fixture's own loading must then bring back exactly that snapshot.
TEST_F(MatchLoading, LoadersLeaveWhatTheFixtureLoadsAndTheFrontEndSlotRemovesSectionsOneAndTwo) {
    EXPECT_FALSE(us_test::callable(fn::get_angle_to_point)) << "the boot loads only the main segment";
    EXPECT_FALSE(us_test::callable(fn::run_match_figure_handlers));
    run(fn::load_match_overlays_1_2);
    run(fn::load_overlays_23_24);
    run(fn::load_overlays_49_50_51);
    const std::set<uint32_t> by_loaders = callable_routines();
    EXPECT_TRUE(us_test::callable(fn::run_match_figure_handlers));
    EXPECT_TRUE(us_test::callable(fn::sort_float_keyed_pairs));
    // Both sides are masked to the group bits, so all of them must be set while other bits of the
    // word are free.
    EXPECT_EQ(u32(us::game_state_addr + 0x24) & us_test::match_group_bits, us_test::match_group_bits);

    // The front end's overlay copied over the shared slot: the frame loop goes, the motion
    // library stays.
    const us::section_row& front_end = us::section(17);
    run(fn::dma_rom_to_ram, front_end.rom_start, front_end.vram, front_end.rom_end - front_end.rom_start);
    EXPECT_FALSE(us_test::callable(fn::run_match_figure_handlers));
    EXPECT_FALSE(us_test::callable(fn::reset_figure_frame_flags));
    EXPECT_TRUE(us_test::callable(fn::get_angle_to_point));
    EXPECT_FATAL(run(fn::run_match_figure_handlers), 1, "801E84BC");

    // This loads over the front end left in the shared slot, so set equality catches both a
    // routine that did not come back and a front-end routine still resident.
    us_test::load_match_sections(rdram);
    EXPECT_EQ(callable_routines(), by_loaders);
}

class MatchRecords : public us_test::MatchTest {};

// Offsets are spelled out as numbers so that a shifted field or a wrong record stride in a view
// fails here.
TEST_F(MatchRecords, ViewsReachTheGamesAbsoluteAddresses) {
    const us::match_ball b = match.the_ball();
    EXPECT_EQ(b.state().addr(), 0x800C4340u);
    EXPECT_EQ(b.possessor().addr(), 0x800C4310u);
    EXPECT_EQ(b.flags_a().addr(), 0x800C42ECu);
    EXPECT_EQ(b.stoppage_flags().addr(), 0x800C434Eu);
    EXPECT_EQ(b.restart_z().addr(), 0x800C4362u);
    EXPECT_EQ(b.steps_since_kick().addr(), 0x800C436Au);
    EXPECT_EQ(b.run_on_speed().addr(), 0x800C4384u);
    EXPECT_EQ(b.reference_z().addr(), 0x800C42D8u);
    EXPECT_EQ(MatchState::team(1), 0x801A92B4u);
    EXPECT_EQ(match.side(0).ball_forward_z().addr(), ram::team_records.addr + 0xE8A);
    EXPECT_EQ(match.side(1).designated_figure().addr(), 0x801A92B4u + 0xEC0);
    EXPECT_EQ(match.side(0).member(21).stamina().addr(), ram::team_records.addr + 0x28 + 21 * 76 + 0x40);
    // A side has 14 figures of 312 bytes, so side 1 begins at 14 * 312 = 4368. Figure 13 of side 1
    // is then index 27, and 0x137 (311) is the last byte of its record.
    EXPECT_EQ(MatchState::figure(1, 0), ram::match_figures.addr + 4368);
    EXPECT_EQ(match.fig(1, 13).watched_slot().addr(), ram::match_figures.addr + 27 * 312 + 0x137);
    EXPECT_EQ(match.fig(0, 0).action_id().addr(), ram::match_figures.addr + 0xE2);
    EXPECT_EQ(us::control_record(rdram, MatchState::control(15), "test").byte_a7().addr(),
              ram::control_records.addr + 15 * 168 + 0xA7);
    EXPECT_EQ(us::ram::ball_path_table.address_of(59), ram::ball_path_table.addr + 59 * 12);
    // The restart view and the separately named globals reach the same memory, so a write through
    // one is seen through the other.
    EXPECT_EQ(us::restart_state(rdram, us::ram::restart_state_addr, "test").match_flags_a().addr(),
              ram::match_state_flags.addr);
    EXPECT_EQ(us::restart_state(rdram, us::ram::restart_state_addr, "test").state_bits().addr(),
              ram::remark_flags.addr);
    // The simulation's copy of the ball lies before the ball path.
    EXPECT_LE(us::ram::simulated_ball_addr + us::match_ball::size, us::ram::ball_path_table.addr);
}

TEST_F(MatchRecords, KickOffStateHoldsItsInvariantsUntilAScenarioBreaksThem) {
    EXPECT_TRUE(match.check_invariants());
    const us::match_ball b = match.the_ball();
    EXPECT_FLOAT_EQ(b.pos_y(), 1.4f);
    EXPECT_EQ(b.state(), 1u);
    // Compared as raw bits, because EXPECT_FLOAT_EQ would also accept neighbouring values up to
    // four steps away.
    EXPECT_EQ(u32(b.deceleration().addr()), 0x3C888885u);
    EXPECT_EQ(u32(ram::ball_pointer.addr), MatchState::ball);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 1u);
    match.mode(5).period(1).phase(0);
    EXPECT_EQ(u8(ram::match_mode.addr), 5u);
    EXPECT_EQ(u8(ram::match_period.addr), 1u);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 0u);
    EXPECT_EQ(u8(ram::restart_phase.addr), 0u) << "open play has no restart phase";
    // Side 0 attacks +z from its own goal line at -509; the other team mirrors it.
    EXPECT_EQ(match.side(0).reference_z(), -509);
    EXPECT_EQ(match.side(1).reference_z(), 509);
    EXPECT_LT(match.fig(0, 0).pos_z(), -400.0f);
    EXPECT_GT(match.fig(1, 0).pos_z(), 400.0f);
    // Together with the z checks above, this shows the sides mirrored in both axes, as by a half
    // turn about the centre spot.
    EXPECT_EQ(match.fig(1, 3).pos_x(), -match.fig(0, 3).pos_x());

    match.give_ball(1, 9).human(1, 9, 0).ratings(1, 9, 99);
    EXPECT_EQ(b.possessor(), MatchState::figure(1, 9));
    EXPECT_EQ(match.side(1).possession(), 1);
    EXPECT_EQ(match.fig(1, 9).control(), MatchState::control(0));
    EXPECT_EQ(match.side(1).member(9).rating(0x0A), 99u);
    // The check remembers the frame counter of an earlier passing check, so next_frame() must come
    // between two checks that are both meant to pass.
    EXPECT_FALSE(match.check_invariants()) << "the frame counter did not move";
    match.next_frame();
    EXPECT_TRUE(match.check_invariants());

    // z 600 lies beyond the goal line at 509, and giving the ball to this figure takes it there
    // too.
    match.place(0, 4, 0.0f, 600.0f);
    match.give_ball(0, 4);
    match.next_frame();
    EXPECT_FALSE(match.check_invariants()) << "the ball behind the goal line with no stoppage";
    put_u16(b.stoppage_flags().addr(), 0x20);
    // No next_frame() is needed here: the check that just failed did not use up the frame, and the
    // stoppage flag alone makes the state valid.
    EXPECT_TRUE(match.check_invariants());
    // The frame advances and the stoppage flag stays set, so the failure can only come from the
    // extra active figure.
    match.active(0, 12, true);
    match.next_frame();
    EXPECT_FALSE(match.check_invariants());
}

// Both routines take from one script in order. The bounded draw of 3 is already below 5, so it
// comes back unchanged, and the empty script at the end shows that each call used one draw.
TEST_F(MatchRecords, ScriptedDrawsAnswerTheRandomRoutines) {
    match.script_draws({7, 3});
    EXPECT_EQ(run(fn::get_random), 7u);
    EXPECT_EQ(run(fn::get_random_below, 5), 3u);
    EXPECT_EQ(match.draws_left(), 0u);
}

} // namespace
