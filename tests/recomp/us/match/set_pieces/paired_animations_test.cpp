// The paired and scripted animation handlers frame by frame: the pair's mirroring and the second
// figure taking the first's place, the ends at frames 30 and 160 by the partner's action, the
// partner's wait, the call of a team-mate at its key frame, the cycled animation's table entry
// and its cue, the cue helpers (1678 once, the kind lists closed by cue 3), and the binding of
// action 126 to the ROM's table word.
#include <gtest/gtest.h>

#include <string>

#include "../../table_binding_check.hpp"
#include "../figure_log.hpp"
#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

// The handlers find the pair through two words in memory: first_word holds the address of the
// pair's first figure and second_word that of his partner. A test gives f one part or the other by
// choosing which word gets his address.
constexpr uint32_t first_word = us::match::ram::concerned_figure.addr;
constexpr uint32_t second_word = us::match::ram::scene_partner_figure.addr;
constexpr uint32_t instance_word = us::scene3d::ram::instance_control.addr;
constexpr uint32_t flags_b = us::match::ram::match_state_flags_b.addr;

// Runs a handler on the figure f, side 0's slot 6, while the routines it calls are replaced by
// logging stubs. Two logs come out of a frame: take() returns and empties the animations and
// actions started, and calls.lines holds the stubbed calls until a test clears it.
class PairedAnimations : public us_test::HandlerFrames {
protected:
    // The last number of each entry is how many arguments go into the logged line, so two
    // arguments give "record G wait_record" and one gives "cue 1678". Addresses entered in
    // calls.names are logged by their name.
    PairedAnimations() {
        calls.names[f.addr()] = "F";
        calls.names[other.addr()] = "G";
        calls.add_all({
            {fn::clear_model_flag_0x10, "unmirror", 1},
            {fn::set_model_flag_0x10, "mirror", 1},
            {fn::update_object_model_transform, "model", 1},
            {fn::submit_cue_id_if_allowed, "cue", 1},
            {fn::queue_cue_pause, "closing", 1},
            {fn::set_player_action_record, "record", 2},
            {fn::pick_cycled_id_by_distance, "pick", 1},
        });
    }
    // Puts the figure at the start of an action by hand, so that the next frame runs the handler's
    // set-up step. The 20 bytes from +0xCC are working fields that an earlier round may have left
    // filled.
    void start(const us::match_figure& g, uint16_t action) {
        g.action_id() = action;
        g.action_step() = 0;
        fill_rdram(g.addr() + 0xCC, 0, 20);
    }
    // The model's frame is written before the handler runs, because the handler compares it with
    // its end frames during that same call.
    void frame_at(recomp::fn_addr handler, float model_frame, uint32_t event = 0) {
        model().current_frame() = model_frame;
        frame(handler, event);
    }

    // The partner is on the other side from f, so the pair is made of two opponents.
    us::match_figure other = match.fig(1, 7);
    us_test::FigureLog calls{rdram};
    support::FatalThrowScope fatal_throws;
};

// The partner lies at pi/2, about 1.57, from f. A facing of 0 leaves him 1.57 to one side and a
// facing of 3.0 leaves him about 1.43 to the other, which is why the expected mirroring flips
// between the two. It flips once more when f is the second figure, who also plays animation 663
// instead of 662.
TEST_F(PairedAnimations, ThePairFacesEachOtherAndTheSecondTakesTheFirstsPlace) {
    match.place(0, 6, 0.0f, 0.0f);
    match.place(1, 7, 10.0f, 0.0f); // along +x from F: the angle pi/2
    struct pair_case {
        bool f_first;
        float facing;
        const char* mirror_call;
        const char* animation;
    };
    for (const pair_case& c : {pair_case{true, 0.0f, "unmirror F", "anim 662"}, {true, 3.0f, "mirror F", "anim 662"},
                               {false, 0.0f, "mirror F", "anim 663"}, {false, 3.0f, "unmirror F", "anim 663"}}) {
        SCOPED_TRACE(testing::Message() << c.f_first << " " << c.facing);
        put_u32(first_word, c.f_first ? f.addr() : other.addr());
        put_u32(second_word, c.f_first ? other.addr() : f.addr());
        // Each round puts f back at the origin, since a round in which he is the second figure
        // ends with him on the partner's place at x = 10.
        f.pos_z() = 0.0f;
        f.pos_x() = 0.0f;
        f.facing() = c.facing;
        // 2.25 is neither of the facings f starts with, so finding it on him afterwards shows that
        // it was taken from the partner.
        other.facing() = 2.25f;
        start(f, 126);
        calls.lines.clear();
        frame(fn::step_paired_animation_action);
        EXPECT_EQ(calls.lines, (std::vector<std::string>{c.mirror_call, "model F"}));
        EXPECT_EQ(take(), (std::vector<std::string>{c.animation}));
        EXPECT_NE(u32(instance_word) & 0x2, 0u);
        EXPECT_NE(f.flags_c0() & 0x40, 0u);
        EXPECT_EQ(f.action_step(), 1u);
        if (!c.f_first) {
            EXPECT_FLOAT_EQ(f.pos_x(), 10.0f);
            EXPECT_FLOAT_EQ(f.facing(), 2.25f);
        }
    }
}

// There are two ends. With the partner in another action, here 3, the pair ends past frame 30:
// 30.0 still plays on and 30.5 ends. With the partner in action 126 too, 30.5 and 159 play on and
// 160.0 itself ends.
TEST_F(PairedAnimations, ThePairEndsAtFrameThirtyWithoutThePartnerOrAtOneHundredSixty) {
    put_u32(first_word, f.addr());
    put_u32(second_word, other.addr());
    struct end_case {
        uint16_t partner_action;
        float frame;
        bool ends;
        // Bit 0x2 of the instance word, which the set-up sets, is cleared by the early end alone;
        // the end at frame 160 leaves it set.
        bool bit_cleared;
    };
    for (const end_case& c : {end_case{3, 30.0f, false, false}, {3, 30.5f, true, true}, {126, 30.5f, false, false},
                              {126, 159.0f, false, false}, {126, 160.0f, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.partner_action << " at " << c.frame);
        other.action_id() = c.partner_action;
        start(f, 126);
        // The first frame is the set-up, whose animation is taken out of the log so that the check
        // below sees just what the end starts.
        frame(fn::step_paired_animation_action);
        take();
        frame_at(fn::step_paired_animation_action, c.frame);
        EXPECT_EQ(take(), c.ends ? std::vector<std::string>{"action 3"} : std::vector<std::string>{});
        EXPECT_EQ(u32(instance_word) & 0x2, c.bit_cleared ? 0u : 0x2u);
    }
}

// Here f is the waiting partner and the other figure is the first of the pair. The partner poses
// with 526, hands the first figure his record, and holds until that figure's model status reads
// 27, which starts 528; event 1 then ends the action.
TEST_F(PairedAnimations, ThePartnerWaitsForTheFirstFiguresKeyFrame) {
    put_u32(first_word, other.addr());
    calls.names[::us::match::ram::partner_wait_record] = "wait_record";
    start(f, 127);
    frame(fn::step_partner_wait_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 526"}));
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"record G wait_record"}));
    // The routine that sets a record is a logging stub and changes nothing, so the test writes the
    // record itself. Without it the next frame would take the first figure for one who has dropped
    // out.
    other.action_record() = ::us::match::ram::partner_wait_record;
    frame(fn::step_partner_wait_action);
    EXPECT_TRUE(take().empty());
    us::match_model(rdram, other.model(), "test").status() = 27;
    frame(fn::step_partner_wait_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 528"}));
    frame(fn::step_partner_wait_action, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
    // Without a record or action 60 on the first figure the partner goes on alone.
    start(f, 127);
    frame(fn::step_partner_wait_action);
    other.action_record() = 0;
    other.action_id() = 3;
    take();
    frame(fn::step_partner_wait_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 121"}));
    // The first figure itself poses and ends.
    start(other, 127);
    // frame() drives f, so the handler is run directly on the other figure here. As the pair's
    // first figure he plays 527 and goes straight to sub-state 2, with no wait.
    run(fn::step_partner_wait_action, other.addr());
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 527"}));
    EXPECT_EQ(other.action_step(), 2u);
}

// record_step() carries the slot of the team-mate to call: with 9 in it, event 42 gives side 0's
// slot 9 action 99 and leaves the caller's address in his first action parameter. The set-up also
// trades the model bits 0x3000 for 0x100.
TEST_F(PairedAnimations, TheCallerSendsTheTeamMateInHisSlotAtTheKeyFrame) {
    const us::match_figure mate = match.fig(0, 9);
    start(f, 128);
    model().flags() = 0x3000;
    frame(fn::step_partner_call_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 603"}));
    EXPECT_EQ(model().flags() & 0x3300, 0x100u);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"cue 1678", "unmirror F"}));
    f.record_step() = 9;
    frame(fn::step_partner_call_action, 42);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 99"}));
    EXPECT_EQ(mate.action_params(0), f.addr());
    EXPECT_EQ(model().status(), 0u);
    frame(fn::step_partner_call_action, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
    f.record_step() = 11;
    // Slots run from 0 to 10, so 11 names no team-mate and must stop with a fatal error, which the
    // fixture's scope turns into an exception.
    EXPECT_THROW(frame(fn::step_partner_call_action, 42), support::FatalError);
}

// Event 43 clears the partner's 0x300 bits and leaves 0x100 on f's model. Event 1 then replaces
// that 0x100 by 0x1000 as the action ends.
TEST_F(PairedAnimations, ThePoseMovesTheSideBitsToThePoseBits) {
    const us::match_figure partner = match.fig(0, 9);
    const us::match_model partner_model(rdram, partner.model(), "test");
    start(f, 129);
    frame(fn::step_partner_pose_action);
    f.action_params(0) = partner.addr();
    partner_model.flags() = 0x300;
    frame(fn::step_partner_pose_action, 43);
    EXPECT_EQ(partner_model.flags() & 0x300, 0u);
    EXPECT_EQ(model().flags() & 0x300, 0x100u);
    frame(fn::step_partner_pose_action, 1);
    EXPECT_EQ(model().flags() & 0x3300, 0x1000u);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 604", "action 3"}));
}

TEST_F(PairedAnimations, TheCycledAnimationTakesItsEntryAndCuesOnTheFortyFirstFrame) {
    for (uint16_t i = 0; i < 13; i++) {
        // Each of the 13 entries holds 600 plus its index, so the animation number tells which
        // entry was chosen.
        put_u16(::us::match::ram::cycled_animations.addr + 2 * i, static_cast<uint16_t>(600 + i));
    }
    match.side(0).timing_bits() = 12;
    calls.answers["pick"] = 77;
    start(f, 130);
    frame(fn::step_cycled_animation_action);
    // (12 + slot 6 + 3 for side 0) mod 13 = 8
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 608"}));
    // The set-up frame is not counted: the cue falls on the 41st frame after it, and the 40 before
    // it must log nothing.
    for (int i = 1; i <= 41; i++) {
        calls.lines.clear();
        frame(fn::step_cycled_animation_action);
        EXPECT_EQ(calls.lines, i == 41 ? std::vector<std::string>{"cue 1678"} : std::vector<std::string>{});
    }
    frame(fn::step_cycled_animation_action, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"anim 77"}));
    EXPECT_EQ(f.action_step(), 2u);
    // The flagged partner lowers the count and ends the animation at once in sub-state 2.
    f.action_params(0) = other.addr();
    other.flags_126() = 0x20;
    put_u8(us::match::ram::cycled_partner_count.addr, 4);
    frame(fn::step_cycled_animation_action);
    EXPECT_EQ(take(), (std::vector<std::string>{"action 3"}));
    EXPECT_EQ(u8(us::match::ram::cycled_partner_count.addr), 3);
}

// The set-up submits the cue when its bit in the second flags word is clear, and leaves the bit
// set. Three starts therefore give one cue but three unmirror calls, and clearing the word lets
// the next start cue again.
TEST_F(PairedAnimations, ThePairCueIsSubmittedOnceUntilItsBitIsCleared) {
    for (int i = 0; i < 3; i++) {
        start(f, 128);
        frame(fn::step_partner_call_action);
    }
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"cue 1678", "unmirror F", "unmirror F", "unmirror F"}));
    put_u32(flags_b, 0);
    calls.lines.clear();
    start(f, 128);
    frame(fn::step_partner_call_action);
    EXPECT_EQ(calls.lines.front(), "cue 1678");
}

// List b is read before list a, up to three words each. A zero word ends its list: {21, 0, 23}
// cues 121 and never reaches 23, and {0, 12, 13} cues no name at all. Cue 3 closes each list, even
// an empty one.
TEST_F(PairedAnimations, TheKindCueListsNameTheirFiguresAndCloseWithCueThree) {
    const uint32_t record = 0x80720000;
    put_u32(0x802775C0, record);
    struct list_case {
        std::vector<uint32_t> words_b;
        std::vector<uint32_t> words_a;
        std::vector<std::string> cues;
    };
    const std::vector<list_case> cases = {
        {{11, 12, 13}, {21, 0, 23}, {"cue 111", "cue 112", "cue 113", "closing 3", "cue 121", "closing 3"}},
        {{0, 12, 13}, {21, 22, 0}, {"closing 3", "cue 121", "cue 122", "closing 3"}},
    };
    for (const list_case& c : cases) {
        calls.lines.clear();
        RoutineStub word_a{us::scene3d::fn::get_kind_table_word_a, [&](uint8_t*, recomp_context* ctx) {
                               // Reading the pointer's target as the first argument shows that the
                               // record is fetched from memory; at() throws if an index beyond the
                               // third word is asked for.
                               EXPECT_EQ(static_cast<uint32_t>(ctx->r4), record);
                               recomp::write_result(ctx, c.words_a.at(ctx->r5));
                           }};
        RoutineStub word_b{us::scene3d::fn::get_kind_table_word_b, [&](uint8_t*, recomp_context* ctx) {
                               recomp::write_result(ctx, c.words_b.at(ctx->r5));
                           }};
        // The name cue of figure "w" is 100 + w.
        RoutineStub name{fn::get_player_name_cue, [](uint8_t*, recomp_context* ctx) {
                             recomp::write_result(ctx, static_cast<uint32_t>(100 + ctx->r4));
                         }};
        run(fn::submit_kind_cue_lists);
        EXPECT_EQ(calls.lines, c.cues);
    }
}

// The tests above call the handler directly and would pass even if the table led action 126
// elsewhere, so the table entry is checked on its own.
TEST(PairedAnimationTable, ThePairedAnimationIsBoundToTheRomsWordForAction126) {
    us_test::expect_bound_to_rom_tables({{us::match_frame_loop_section, us::match::ram::action_handler_table.addr, 126,
                                          0x80273A10, us::match::fn::step_paired_animation_action}},
                                        {us::match_set_piece_section});
}

} // namespace
