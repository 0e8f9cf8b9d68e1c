// The restart set-up: the settling passes of the match logic, the gates of the substitutions, the
// three substitutions of a side at the touchline with their counters and tables, the captaincy
// exchange, the substitute who stays inactive, bad entries, and the entry zone kept clear.
#include <cmath>
#include <string>
#include <vector>

#include "init_test.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace init_test {
namespace {

// Checks substitutions in three layers. First the routines that read a side's out/in pairs run
// with their model and action callees stubbed; then the restart set-up runs with the substitution
// routine itself stubbed, to pin the order of calls; last comes the routine that pushes figures
// away from the entry point. The pairs in the team record are the shared input of the captaincy
// exchange, the bringing on and the marking, and the exchange has to run before the bringing on
// because it rewrites the out slots.
constexpr uint32_t leaving_table = us::scene3d::ram::kind_table_a;
constexpr uint32_t incoming_table = us::scene3d::ram::kind_table_b;
// Four bytes of line-up numbers: the first two are the remembered keepers by side, and the third
// is side 0's captain.
constexpr uint32_t remembered = 0x8007DBB4;
constexpr uint32_t side_counts = 0x802DBE06;
constexpr uint32_t all_count = 0x802DBDFD;
constexpr uint32_t model_counter = us::scene3d::ram::model_instance_counter.addr;
constexpr uint32_t model_pool = us::scene3d::ram::model_instances;

// Runs the substitution routines on a full squad. The stubs keep the arguments of their calls, and
// their lists grow through a whole test, so checks index from a saved count or from the end.
class MatchSubstitutions : public InitTest {
protected:
    RoutineStub instance{fn::setup_model_instance};
    RoutineStub pair{fn::add_side_list_pair};
    RoutineStub record{fn::set_player_action_record};
    RoutineStub action{fn::dispatch_action_setup};
    RoutineStub release{fn::release_model_instance};

    MatchSubstitutions() {
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t i = 0; i < us::squad_members; i++) {
                // With an identity line-up a bench slot and its line-up number are equal; tests
                // that need to tell them apart overwrite single entries.
                team(s).order(i) = static_cast<uint8_t>(i);
                player(s, i).name_cue() = static_cast<uint8_t>(0xC0 | i);
            }
            for (uint32_t k = 0; k < 3; k++) {
                // An out slot of -1 marks an entry as unused. Zero would not do, since 0 is a real
                // slot, the goalkeeper's.
                entry(s, k, -1, 0);
            }
            // The captain's slot. No entry in these tests takes slot 10 off, so the captaincy
            // stays out of play until a test chooses another slot.
            team(s).designated_slot_4() = 10;
        }
        put_u16(model_counter, 22);
        // 30 is above every line-up number set here, so no substitute is taken for a remembered
        // keeper or captain unless a test writes a matching number.
        put_u8(remembered, 30);
        put_u8(remembered + 1, 30);
        put_u8(remembered + 2, 30);
        put_u8(remembered + 3, 30);
    }
    // Writes pair k of a side: the out slot at byte 2k and the in slot at 2k + 1, so entry 1 uses
    // bytes 2 and 3. The out slot is signed, and -1 is stored as 0xFF.
    void entry(uint32_t side, uint32_t k, int8_t out, uint8_t in) {
        team(side).change_pair_byte(2 * k) = static_cast<uint8_t>(out);
        team(side).change_pair_byte(2 * k + 1) = in;
    }
    void bring_on(uint32_t side) { run(fn::bring_on_substitutes, team(side).addr()); }
};

TEST_F(MatchSubstitutions, ThreeOfASideWalkOffAtTheTouchline) {
    for (const bool minus_z : {false, true}) {
        SCOPED_TRACE(minus_z ? "bench at -z" : "bench at +z");
        const uint32_t s = minus_z ? 1 : 0;
        const us::team_record t = team(s);
        if (minus_z) {
            // Bit 0x8 of the match word puts the side's bench at -z, which mirrors the places at
            // the touchline.
            t.match_word() |= 0x8;
        }
        entry(s, 0, 0, 12);
        entry(s, 1, 4, 15);
        entry(s, 2, 9, 20);
        // The counters start at different values so that adding can be told from overwriting: 1
        // becomes 4 here, and the count for both sides goes from 2 to 5.
        t.byte(0x09) = 1;
        t.byte(0xE52) = 3;
        put_u8(all_count, 2);
        // Makes the incoming player of entry 0 the remembered keeper of this side, which the model
        // flag check at the end relies on.
        put_u8(remembered + s, 12);
        const uint8_t outs[] = {0, 4, 9};
        const uint8_t ins[] = {12, 15, 20};
        float out_z[3], out_x[3];
        uint32_t out_slot_records[3];
        for (uint32_t k = 0; k < 3; k++) {
            // Saved before the run, because the leaving figure is moved to the touchline while the
            // incoming one takes over its old position and position record.
            out_z[k] = fig(s, outs[k]).pos_z();
            out_x[k] = fig(s, outs[k]).pos_x();
            out_slot_records[k] = fig(s, outs[k]).position_record();
        }
        // Set again for the second pass, since the first one leaves 25 here and the models
        // expected below count from 22.
        put_u16(model_counter, 22);
        const size_t actions = action.call_count();
        bring_on(s);
        EXPECT_EQ(t.byte(0xE52), 0) << "the goalkeeper slot was replaced";
        EXPECT_EQ(t.byte(0x09), 4);
        EXPECT_EQ(u8(side_counts + s), 3);
        EXPECT_EQ(u8(all_count), 5);
        EXPECT_EQ(t.match_word() & 0x100, 0x100u);
        EXPECT_EQ(u32(match_flags_a) & 4, 4u);
        EXPECT_EQ(u16(model_counter), 25);
        for (uint32_t k = 0; k < 3; k++) {
            SCOPED_TRACE(testing::Message() << "entry " << k);
            const us::match_figure out = fig(s, outs[k]);
            // An incoming figure takes slot 11 plus the index of its entry, so the three land in
            // 11, 12 and 13, after the eleven pitch slots.
            const us::match_figure in = fig(s, 11 + k);
            // Leaving players line up 15 units apart: z 20, 35 and 50, negated when the bench is
            // at -z.
            const float touchline_z = float(20 + 15 * k) * (minus_z ? -1.0f : 1.0f);
            EXPECT_EQ(out.pos_z(), touchline_z);
            EXPECT_EQ(out.pos_x(), 356.0f);
            // Three quarters of a full turn, which is exactly opposite to the quarter turn the
            // incoming player gets as his direction.
            EXPECT_FLOAT_EQ(out.facing(), 4.712389f);
            // The leaving figure's action carries the address of his replacement, which ties the
            // two figures of a substitution together.
            EXPECT_EQ(out.action_params(0), in.addr());
            EXPECT_EQ(action.calls()[actions + k].arg(0), out.addr());
            EXPECT_EQ(action.calls()[actions + k].arg(1), 59u);
            EXPECT_EQ(in.position_record(), out_slot_records[k]);
            EXPECT_EQ(in.active(), 1);
            EXPECT_EQ(in.player(), MatchState::member(s, ins[k]));
            // Model records are 256 bytes long and are taken in order from the counter, so the
            // three substitutes use 22, 23 and 24 and the counter ends at 25.
            EXPECT_EQ(in.model(), model_pool + 256 * (22 + k));
            EXPECT_EQ(in.flags_c8() & 0x800000, 0x800000u);
            EXPECT_EQ(in.slot(), ins[k]);
            EXPECT_EQ(in.pos_z(), out_z[k]);
            EXPECT_EQ(in.pos_x(), out_x[k]);
            EXPECT_EQ(in.record_step(), outs[k]);
            EXPECT_FLOAT_EQ(in.direction(), 1.5707964f);
            // Both tables hold three words per side, 12 bytes in all. Entry 2 of side 1 is
            // therefore at offset 12 + 8 = 20.
            EXPECT_EQ(u32(leaving_table + 12 * s + 4 * k), out.addr());
            EXPECT_EQ(u32(incoming_table + 12 * s + 4 * k), in.addr());
            const auto& p = pair.calls()[pair.call_count() - 3 + k];
            EXPECT_EQ(p.arg(0), t.addr());
            EXPECT_EQ(p.arg(1), ins[k]);
            EXPECT_EQ(p.arg(2), outs[k]);
            EXPECT_EQ(record.calls()[record.call_count() - 3 + k].arg(1), 0x80276D7Cu);
        }
        // The remembered keeper comes on with the keeper's model flag.
        const auto& models = instance.calls();
        // Counting back from the end picks this pass's first model, that of the keeper. Bit 4 of
        // the fourth argument marks him, and the next substitute must not have it.
        EXPECT_EQ(models[models.size() - 3].arg(3) & 4, 4u);
        EXPECT_EQ(models[models.size() - 2].arg(3) & 4, 0u);
    }
}

TEST_F(MatchSubstitutions, AnUnfitSubstituteIsCreatedButStaysOff) {
    entry(0, 1, 6, 17);
    // At a level byte of 96 the substitute counts as unfit: his figure and model are still built,
    // then he is left inactive and the model is released.
    player(0, 17).level_byte() = 96;
    bring_on(0);
    const us::match_figure in = fig(0, 12);
    EXPECT_EQ(in.active(), 0);
    EXPECT_EQ(in.slot(), 17);
    EXPECT_EQ(in.model(), model_pool + 256 * 22);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.calls()[0].arg(0), in.model());
    // Two different indices are at work. The figure slot follows the entry, 11 + 1 = 12, while the
    // place at the touchline follows the number already handled in this call, so entry 1 gets the
    // first place, z 20.
    EXPECT_EQ(fig(0, 6).pos_z(), 20.0f) << "the first substitution of the call";
    EXPECT_EQ(u8(side_counts), 1);
}

TEST_F(MatchSubstitutions, TheReturningCaptainTakesTheArmbandsPlace) {
    const us::team_record t = team(0);
    t.designated_slot_4() = 5;
    put_u8(remembered + 2, 16);
    // Line-up number 16 sits in slot 14, and slot 16 holds 3. The captain can thus be found only
    // by searching the line-up, not by using his number as a slot.
    t.order(14) = 16;
    t.order(16) = 3;
    entry(0, 0, 5, 13);
    entry(0, 2, 7, 14);
    // Sets bits 0x1000 and 0x2000 along with an unrelated bit. The leaving captain must lose the
    // first two and keep the last, ending at 0x1.
    model_of(fig(0, 5)).flags() = 0x3001;
    run(fn::move_captaincy_on_substitution, t.addr());
    // The out slots of the two entries are exchanged and the in slots stay. 5 for 13 and 7 for 14
    // become 7 for 13 and 5 for 14, so the returning captain replaces the player with the armband.
    EXPECT_EQ(int8_t(t.change_pair_byte(0)), 7);
    EXPECT_EQ(int8_t(t.change_pair_byte(4)), 5);
    EXPECT_EQ(t.change_pair_byte(5), 14);

    bring_on(0);
    EXPECT_EQ(fig(0, 7).pos_z(), 20.0f);
    // Entry 1 is unused and takes no place at the touchline, so entry 2 gets the second one, z 35.
    EXPECT_EQ(fig(0, 5).pos_z(), 35.0f);
    const us::match_figure captain = fig(0, 13);
    EXPECT_EQ(captain.slot(), 14);
    EXPECT_EQ(record.calls().back().arg(0), captain.addr());
    // The captain is given a different action record from the one ordinary substitutes get,
    // 0x80276D70 instead of 0x80276D7C.
    EXPECT_EQ(record.calls().back().arg(1), 0x80276D70u);
    EXPECT_EQ(model_of(captain).flags() & 0x1000, 0x1000u);
    EXPECT_EQ(model_of(fig(0, 5)).flags(), 0x1u);
    EXPECT_EQ(u32(match_flags_a) & 0x40000000, 0x40000000u);

    // A captain already replacing the armband, or no entry for him: nothing moves.
    entry(0, 0, 5, 14);
    // In this first case slot 14 already comes on for slot 5, so an exchange would undo the right
    // pairing. In the second case slot 14 is in no entry at all.
    entry(0, 2, 2, 13);
    run(fn::move_captaincy_on_substitution, t.addr());
    EXPECT_EQ(int8_t(t.change_pair_byte(0)), 5);
    EXPECT_EQ(int8_t(t.change_pair_byte(4)), 2);
    entry(0, 0, 2, 15);
    entry(0, 2, 5, 13);
    run(fn::move_captaincy_on_substitution, t.addr());
    EXPECT_EQ(int8_t(t.change_pair_byte(0)), 2);
    EXPECT_EQ(int8_t(t.change_pair_byte(4)), 5);
}

// Bringing a player on reads the in-slot and the line-up byte there; marking the substitutes on
// the pitch reads the out-slot alone, so an in-slot off the bench is an entry it handles: the
// figure in the out-slot is marked as any other.
TEST_F(MatchSubstitutions, BadEntriesEndTheProgram) {
    struct bad {
        int8_t out;
        uint8_t in;
        uint8_t lineup;
        bool bad_out_slot;
    };
    // Together with period 1 below, this bit lets the out-slot figure be marked. Without both, the
    // successful marking runs in the loop would have nothing to show.
    player(1, 3).match_flags() = 0x10;
    match.period(1);
    // In turn: an out slot past the pitch slots 0 to 10, an in slot that is not on the bench, an
    // in slot past the squad, and a line-up byte past the squad.
    for (const bad b : {bad{11, 12, 12, true}, bad{3, 10, 10, false}, bad{3, 22, 12, false}, bad{3, 12, 22, false}}) {
        SCOPED_TRACE(std::to_string(b.out) + " for " + std::to_string(b.in));
        entry(1, 1, b.out, b.in);
        team(1).order(12) = b.lineup;
        // Slot 10 gets the same line-up byte, so in the case with in slot 10 the number read there
        // is valid and the slot itself is the sole fault.
        team(1).order(10) = b.lineup;
        EXPECT_FATAL(bring_on(1), 1, "bring_on_substitutes");
        if (b.bad_out_slot) {
            EXPECT_FATAL(run(fn::flag_substitutes_on_pitch, team(1).addr()), 1, "flag_substitutes_on_pitch");
        } else {
            // Cleared before each run, so that the mark found afterwards was made by this entry
            // and not by the one before.
            fig(1, 3).flags_c0() = 0;
            run(fn::flag_substitutes_on_pitch, team(1).addr());
            EXPECT_EQ(fig(1, 3).flags_c0(), 0x4000000u);
        }
    }
}

// After power-on nothing has marked the entries unused: the zeros name the goalkeeper's slot,
// which the kick-off's marking reads as replaced.
TEST_F(MatchSubstitutions, ZeroedEntriesMarkTheGoalkeeperSlotAtAKickOff) {
    for (uint32_t k = 0; k < 3; k++) {
        entry(0, k, 0, 0);
    }
    // Starts at 1 so that the 0 found afterwards must have been written by the routine, which
    // takes the zeroed entries as slot 0 being replaced.
    team(0).byte(0xE52) = 1;
    player(0, 0).match_flags() = 0x10;
    match.period(1);
    run(fn::flag_substitutes_on_pitch, team(0).addr());
    EXPECT_EQ(team(0).byte(0xE52), 0);
    EXPECT_EQ(fig(0, 0).flags_c0(), 0x4000000u);
}

TEST_F(MatchSubstitutions, SubstitutesAlreadyOnThePitchAreFlagged) {
    entry(0, 0, 0, 12);
    entry(0, 2, 8, 19);
    team(0).byte(0xE52) = 1;
    player(0, 8).match_flags() = 0x10;
    // Period 0 comes first on purpose: the keeper byte is set to 1 just once, so its clearing is
    // proved without the period's help, while the figure's mark appears in period 1 and not in
    // period 0.
    for (const uint8_t period : {0, 1}) {
        fig(0, 8).flags_c0() = 0;
        match.period(period);
        run(fn::flag_substitutes_on_pitch, team(0).addr());
        EXPECT_EQ(team(0).byte(0xE52), 0);
        EXPECT_EQ(fig(0, 8).flags_c0(), period == 0 ? 0u : 0x4000000u);
    }
}

// Replaces the callees of the restart set-up, bringing on substitutes included, with logging
// stubs, so that the tests can check the order of steps and the conditions under which they
// happen.
class RestartSetUp : public InitTest {
protected:
    CallLog log;
    RestartSetUp() {
        log.add(fn::clear_figure_control_bits, "clear_bits");
        log.add(fn::place_figures_at_targets, "place");
        log.add(fn::face_figure_to_spot, "face");
        log.add(fn::clear_side_lists, "clear_cues");
        log.add_with_args(fn::bring_on_substitutes, "bring_on", 1);
        log.add_with_args(fn::set_base_lod_level, "lod", 1);
        log.add(fn::clear_extra_figures, "clear_extra");
        log.add_with_args(fn::clear_substitution_entry_zone, "clear_zone", 1);
        log.add_with_args(fn::dispatch_action_setup, "action", 2);
        log.add(fn::update_team_ball_bearing, "bearing");
        // Notes bit 4 of both teams' flags at the moment the logic step runs. A check after the
        // set-up could not tell in which pass the bits had been set.
        log.add_with_args(fn::run_match_logic_step, "logic", 0, 0, [this](recomp_context*) {
            log.note("flags " + std::to_string(team(0).flags_ea4() & 4) + std::to_string(team(1).flags_ea4() & 4));
        });
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t i = 0; i < us::figures_per_side; i++) {
                fig(s, i).active() = 0;
            }
            team(s).flags_ea4() = 0;
        }
        // One active figure on each side keeps the expected log short and shows that inactive
        // figures get no settling action.
        fig(0, 3).active() = 1;
        fig(1, 8).active() = 1;
        run(fn::clear_substitution_slots);
    }
    RoutineStub gate{fn::check_match_mode_4_5_9};
};

TEST_F(RestartSetUp, SettlesTheFiguresThenBringsOnTheSubstitutes) {
    match.phase(5);
    ball().restart_z() = -300;
    ball().restart_x() = 120;
    run(fn::set_up_restart);
    const std::string f3 = std::to_string(static_cast<int32_t>(addr(0, 3)));
    const std::string f8 = std::to_string(static_cast<int32_t>(addr(1, 8)));
    const std::string t0 = std::to_string(static_cast<int32_t>(team(0).addr()));
    const std::string t1 = std::to_string(static_cast<int32_t>(team(1).addr()));
    // The logic runs three times, with figures placed at their targets between passes but not
    // after the last. The team flag bits are up in the third pass alone. Then each active figure
    // gets action 0 and is turned to the spot, and the side lists are cleared before any
    // substitute comes on.
    EXPECT_EQ(log.take(), (std::vector<std::string>{
                              "bearing", "clear_bits", "logic", "flags 00", "place", "clear_bits", "logic", "flags 00",
                              "place", "clear_bits", "logic", "flags 44", "action(" + f3 + ",0)", "face",
                              "action(" + f8 + ",0)", "face", "clear_cues", "bring_on(" + t0 + ")", "bring_on(" + t1 + ")"}));
    EXPECT_EQ(ball().pos_z(), -300.0f);
    EXPECT_EQ(ball().pos_x(), 120.0f);
    EXPECT_EQ(ball().state(), 0);
    EXPECT_EQ(team(0).ball_forward_z(), -300) << "side 0 plays towards +z";
    // The forward distance is measured along a side's own direction of play, so the spot at z -300
    // reads -300 for side 0 and 300 for side 1.
    EXPECT_EQ(team(1).ball_forward_z(), 300);
    EXPECT_EQ(team(0).last_line(), -509);
    EXPECT_EQ(team(1).last_line(), -509);

    // A substitution made: the extra figures go and the entry zones are cleared.
    put_u32(match_flags_a, 4);
    // Bringing on a substitute normally raises bit 4 of these flags. That routine is stubbed here,
    // so the test sets the bit itself to reach the clean-up steps.
    run(fn::set_up_restart);
    const std::vector<std::string> tail = {"bring_on(" + t0 + ")", "bring_on(" + t1 + ")", "lod(0)", "clear_extra",
                                           "clear_zone(" + t0 + ")", "clear_zone(" + t1 + ")"};
    const std::vector<std::string> calls = log.take();
    EXPECT_EQ(std::vector<std::string>(calls.end() - 6, calls.end()), tail);
}

TEST_F(RestartSetUp, NoSubstitutionsAtPenaltiesInPracticeOrWhereTheModeGateSaysSo) {
    struct gate_case {
        uint8_t phase;
        uint8_t mode;
        uint32_t gate;
        bool substitutes;
    };
    // Phase 9 stops substitutions with the gate at 0, and so does mode 4. Mode 5 is tried with the
    // gate at 1, and mode 3 with the gate at 0 shows that phase 3 does not stop them.
    for (const gate_case c : {gate_case{5, 0, 0, true}, {9, 0, 0, false}, {3, 4, 0, false}, {3, 5, 1, false}, {3, 3, 0, true}}) {
        match.phase(c.phase).mode(c.mode);
        gate.returns(c.gate);
        run(fn::set_up_restart);
        const std::vector<std::string> calls = log.take();
        bool brought = false;
        for (const std::string& line : calls) {
            brought = brought || line.rfind("bring_on", 0) == 0;
        }
        EXPECT_EQ(brought, c.substitutes) << int(c.phase) << " " << int(c.mode);
    }
}

class EntryZone : public InitTest {
protected:
    RoutineStub action{fn::dispatch_action_setup};
};

TEST_F(EntryZone, FiguresNearTheEntryPointArePushedToRadius120) {
    const us::match_figure near = fig(1, 4);
    const us::match_figure walking = fig(1, 5);
    const us::match_figure clear = fig(1, 6);
    const us::match_figure taker = fig(1, 7);
    // The entry point is x 380, z 0. The four figures start about 85, 50, 130 and 50 units from
    // it, so the third is already outside the radius of 120 and must stay where it is.
    match.place(1, 4, 300.0f, 30.0f).place(1, 5, 330.0f, 0.0f).place(1, 6, 250.0f, 0.0f).place(1, 7, 380.0f, -50.0f);
    // Action 59 is the one given to players leaving the pitch. Pushing such a figure away would
    // break off his walk, so he is skipped although he is 50 units from the point.
    walking.action_id() = 59;
    // The first word of the state block names the restart taker, who is moved like the others but
    // also has his action started again.
    put_u32(state_block, taker.addr());
    model_of(taker).flags() = 0x9;
    ball().restart_z() = 40;
    ball().restart_x() = 340;
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        // Seeded with values different from the expected results, so a changed look mode or
        // behaviour can only come from the routine.
        fig(1, i).look_mode() = 0;
        fig(1, i).behaviour() = 9;
    }
    run(fn::clear_substitution_entry_zone, team(1).addr());
    const auto radius = [](const us::match_figure& f) { return std::hypot(f.pos_z().get(), f.pos_x() - 380.0f); };
    EXPECT_NEAR(radius(near), 120.0f, 1e-3f);
    // On the bearing it had from the entry point: (30, -80) scaled to 120.
    EXPECT_NEAR(near.pos_z(), 30.0f * 120.0f / std::hypot(30.0f, 80.0f), 0.2f);
    // The distance is 85.44, so the offset grows by 1.4045: z becomes 42.1 and x becomes 380 -
    // 112.4 = 267.6. The integer targets then truncate to 42 and 267.
    EXPECT_NEAR(near.pos_x(), 380.0f - 80.0f * 120.0f / std::hypot(30.0f, 80.0f), 0.2f);
    EXPECT_EQ(near.target_z(), int16_t(near.pos_z()));
    EXPECT_EQ(near.target_x(), int16_t(near.pos_x()));
    EXPECT_EQ(near.flags_c4() & 0x400, 0x400u);
    EXPECT_EQ(near.behaviour(), 0);
    EXPECT_EQ(walking.pos_x(), 330.0f) << "already walking off";
    EXPECT_EQ(walking.behaviour(), 9);
    EXPECT_EQ(clear.pos_x(), 250.0f);
    // The look mode is set even for a figure that did not need moving.
    EXPECT_EQ(clear.look_mode(), 4);
    EXPECT_NEAR(radius(taker), 120.0f, 1e-3f);
    ASSERT_EQ(action.call_count(), 1u);
    EXPECT_EQ(action.calls()[0].arg(0), taker.addr());
    EXPECT_EQ(action.calls()[0].arg(1), 3u);
    // Bit 0x8 of the taker's model flags is cleared and bit 0x1 is kept.
    EXPECT_EQ(model_of(taker).flags(), 0x1u);
    // The ball goes to the restart spot even though that is within 120 units of the entry point;
    // the radius applies to figures, not to the ball.
    EXPECT_EQ(ball().pos_z(), 40.0f);
    EXPECT_EQ(ball().pos_x(), 340.0f);
    EXPECT_FLOAT_EQ(ball().pos_y(), 1.4f);
}

} // namespace
} // namespace init_test
