// The contact handler: every contact kind's body against a log of what it asks of its neighbours
// (actions, sequences, sounds, rumble, launches, cues), the kick type it sets and whether the touch
// is stamped; the two entry exits; and its helpers: the repeated-challenge foul, the strike refused
// at the goal line, the trap and control tests, the rumble by ball speed, the ball nudged ahead and
// the shot and strike sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../figure_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Scratch addresses in emulated memory, 0x20 bytes apart. The entry holds the figure's address in
// its first word and the address of the parameters in its second; the parameters carry the contact
// kind in byte 5.
constexpr uint32_t entry = 0x80710000;
constexpr uint32_t params = 0x80710020;
// Table of 6-byte rows from which the requested kick reads its animation; action_7() fills in row
// 1.
constexpr uint32_t kick_rows = 0x80710040;
constexpr uint32_t play_state = us::match::ram::play_state.addr;
constexpr uint32_t shot_flags = us::match::ram::shot_flags.addr;
constexpr uint32_t step_random = us::match::ram::step_random.addr;
constexpr uint32_t challenge_successes = us::match::ram::challenge_successes.addr;
constexpr uint32_t foul_counts = ::us::match::ram::challenge_foul_counts.addr;
constexpr uint32_t strictness = us::frontend::ram::official_style.addr;
constexpr uint32_t fouls_off = us::match::ram::fouls_off.addr;
constexpr uint32_t frame_counter = us::ram::match_frame_counter.addr;
// Offset of a halfword counter inside the team record, read before and after each handled contact
// in run_cases.
constexpr uint32_t team_saves = 0xEE6;

// Fixture for the contact handler. The routines the handler calls are replaced by logging stubs,
// so one contact becomes a list of text lines that can be compared as a whole, order included. The
// stubs' return values come from log.answers and steer the handler into its branches.
class ContactHandler : public us_test::MatchTest {
protected:
    // The fields declared further down are already initialised when this body runs, so the three
    // figures and the log can be used here. H stands at z = 10, straight ahead of F at the origin;
    // opponent_holds relies on that line when it chooses H's facing.
    ContactHandler() {
        match.phase(0);
        match.place(0, 5, 0.0f, 0.0f);
        match.place(1, 3, 0.0f, 10.0f);
        match.place(0, 7, 5.0f, 5.0f);
        // This is the record handed to the handler: figure first, then the pointer to the
        // parameters that kind() writes into.
        put_u32(entry, f.addr());
        put_u32(entry + 4, params);
        // Ten steps lie beyond the early-touch limit, which refuses strikes at four. Cases that
        // want the refusal lower it with steps(4).
        match.the_ball().steps_since_kick() = 10;
        match.the_ball().last_touch() = 0;
        // Gives the three figure addresses the letters that appear in the expected lines, so that
        // "duel H F 0" shows who was passed first.
        log.names = {{f.addr(), "F"}, {h.addr(), "H"}, {m.addr(), "M"}};
        // Each entry gives the routine, the label its log line starts with and a count of
        // arguments to print. Two routines share the label "pan"; the number of ids after it tells
        // them apart. The labels are also the keys of log.answers, so renaming one affects both
        // the expected lines and the answers.
        log.add_all({
            {fn::set_camera_distance_override, "camera", 0},
            {fn::rumble_player_controller, "rumble", 3},
            {fn::request_mode_dependent_sound, "sound", 2},
            {fn::request_sound_with_pan, "pan", 1},
            {fn::request_mode_dependent_sound_with_pan, "pan", 2},
            {fn::request_sound_if_nonzero, "plain", 1},
            {fn::start_focus_speed_limit, "event", 0},
            {fn::start_ball_out_watch, "teammate_kick_cue", 0},
            {fn::get_random_scaled, "random_scaled", 1},
            {fn::get_random_signed_fraction, "random_signed", 1},
            {fn::call_offside, "offside", 1},
            {fn::reset_touch_bookkeeping, "bookkeeping", 2},
            {fn::ball_escapes_receiver, "escapes", 1},
            {fn::deflect_ball_off_player, "bounce", 1},
            {fn::deflect_ball_lifted, "bounce_low", 1},
            {fn::give_ball_to_player, "give", 1},
            {fn::measure_ball_offset_ahead_of_figure, "offset", 1},
            {fn::func_8024ED6C_ovl_4A9360, "plan", 1},
            {fn::switch_control_to_next_player, "switch", 2},
            {fn::resolve_ball_challenge, "duel", 3},
            {fn::turn_fallen_figure_aside, "turn_aside", 2},
            {fn::mirror_figure_towards, "mirror", 2},
            {fn::start_team_keeps_ball_watch, "tackle_cue", 1},
            {fn::launch_ball_random_elevation, "knock_on", 1},
            {fn::is_persistent_challenge_foul, "persistent", 1},
            {fn::decide_foul, "foul", 3},
            {fn::knock_down_and_loose_ball, "knock_down", 2},
            {fn::run_ball_holder_move_sequence, "sequence", 1, true},
            {fn::launch_ball_random_elevation_capped, "flick", 1},
            {fn::start_trailing_team_watch, "late_cue", 1},
            {fn::is_figure_guarding_level, "guarding", 2},
            {fn::trip_figure, "trip", 2},
            {fn::grade_challenge_from_behind, "grade", 3},
            {fn::knock_down_ball_holder, "knock_holder", 3},
            {fn::remark_ball_contact, "shot_cue", 2},
            {fn::check_heading_towards_attack, "heading", 1},
            {fn::launch_ball_charged_lob, "lob", 1},
            {fn::strike_ball_power, "strike_power", 1},
            {fn::strike_ball_placed, "strike_placed", 1},
            {fn::strike_ball_tuned, "strike_tuned", 1},
            {fn::submit_contact_cue_792, "cue_792", 1},
            {fn::request_contact_near_goal_cue, "near_goal_cue", 1},
            {fn::set_animation, "animation", 2},
            {fn::push_figure_over, "push", 2},
            {fn::tally_team_event_for_trait_holder, "keeper_event", 1},
            {fn::tally_team_event_without_trait, "keeper_event_b", 1},
            {fn::align_keeper_facing_for_animation, "face_side", 1},
            {fn::take_ball_possession, "take", 1},
            {fn::start_holder_watch, "keeper_cue", 1},
            {fn::raise_keeper_parry_cue, "parry_cue", 0},
            {fn::raise_keeper_catch_cue, "catch_cue", 0},
            {fn::raise_keeper_catch_cue_b, "catch_cue_b", 0},
            {fn::apply_pending_animation, "pending", 1},
            {fn::apply_pending_animation_b, "pending_b", 1},
            {fn::clear_ball_along_heading, "parry_wide", 1},
            {fn::punch_ball_clear, "punch", 2},
            {fn::deflect_ball_by_rebound, "parry_path", 1},
            {fn::clear_ball_forward_fixed, "tip_over", 1},
            {fn::submit_cue_id_if_allowed, "cue", 1},
            {fn::clear_ball_averaged_direction, "parry_travel", 1},
            {fn::keeper_wins_shot_contest, "catchable", 2},
            {fn::hand_over_from_possessor, "hand_over", 1},
            {fn::deflect_ball_towards_box_figure, "parry_side", 1},
            {fn::request_facing_ball_cue, "deflection_cue", 1},
            {fn::count_side_events, "save_cue", 1},
            {fn::empty_trigger_c, "empty_cue", 1},
            {fn::play_requested_kick, "requested_kick", 1},
            {fn::launch_ball_type_26, "type_26", 1},
            {fn::clear_ball_upfield, "punch_upfield", 1},
            {fn::request_goal_approach_cue, "chest_cue", 1},
            {fn::nudge_ball_ahead_of_figure, "nudge", 1},
            {fn::stop_horizontal_motion, "stop", 1},
            {fn::launch_ball_with_motion_impulse, "head", 1},
            {fn::launch_ball_flick_from_table, "table_kick", 2},
            {fn::release_request_role, "release_role", 1},
            {fn::clear_ball_with_speed_factor, "parry_scaled", 1},
            {fn::run_ball_pivot_turn, "evade", 1},
            {fn::request_support_cue, "dispossession_cue", 1},
            {fn::kick_ball_action_81, "kick_81", 1},
            {fn::kick_ball_action_121, "kick_121", 1},
            {fn::kick_ball_action_113, "kick_113", 1},
            {fn::kick_ball_action_122, "kick_122", 1},
            {fn::func_801C2378_ovl_25D3D0, "release", 1},
            {fn::rumble_by_ball_speed, "rumble_speed", 1},
            {fn::rumble_by_ball_speed_b, "rumble_speed_b", 1},
            {fn::is_fast_ball_miscontrolled, "miscontrolled", 1},
            {fn::is_ball_control_failed, "control_failed", 1},
            {fn::is_strike_refused_at_goal_line, "refused", 1},
            {fn::request_shot_sound, "shot_sound", 1},
            {fn::request_strike_sound, "strike_sound", 1},
            {fn::get_random, "get_random", 0},
            {fn::get_random_below, "random_below", 1},
        });
        // The action set-up gives the figure its new action.
        log.add({fn::dispatch_action_setup, "action", 2}, [this](uint8_t*, recomp_context* ctx) {
            // Since the real set-up does not run, the stub writes the new action id itself. The
            // figure comes in r4 and the action in r5, of which the low 16 bits are kept.
            us::match_figure(rdram, static_cast<uint32_t>(ctx->r4), "test").action_id() = static_cast<uint16_t>(ctx->r5);
        });
    }

    // Writes to the fixed parameter block, whatever address the entry currently holds;
    // ABadEntryEndsTheProgram depends on this difference.
    void kind(uint8_t k) { put_u8(params + 5, k); }
    // The opponent H holds the ball, facing F (from the front) or away from him.
    void opponent_holds(bool facing_f) {
        match.give_ball(1, 3);
        // Has to follow give_ball. With no last toucher the bookkeeping line ends in 0, which is
        // what the shared tail expects.
        match.the_ball().last_touch() = 0;
        // H stands on the +z side of F, so a facing of pi looks back at F and a facing of 0 looks
        // away from him.
        h.facing() = facing_f ? 3.1415927f : 0.0f;
    }
    void handle() { run(fn::handle_contact_entry, entry); }
    // Bit 0x20 of this flag word marks a touch that ran through to the end of the handler; refused
    // and early touches leave it clear.
    bool stamped() const { return (f.flags_c4() & 0x20) != 0; }

    // These are handles onto records in emulated memory, so a const handle can still be used to
    // write fields. F makes the contact, H is the opponent and M is a team-mate of F.
    const us::match_figure f = match.fig(0, 5);
    const us::match_figure h = match.fig(1, 3);
    const us::match_figure m = match.fig(0, 7);
    us_test::FigureLog log{rdram};
};

using Log = std::vector<std::string>;
// The common ending of a contact. The final 0 is the last toucher as it stood on entry, which the
// set-up helpers clear.
const Log tail = {"get_random", "bookkeeping F 0"};
// Lines for a ball brought under control. The poke case spells them out separately, because there
// the plan comes before the offset and a control switch falls between them.
const Log gain = {"give F", "offset F", "plan F"};
// The usual ending of a keeper's parry. Kinds 15 and 17 request the same two sounds in reverse
// order and therefore list them by hand.
const Log parry_end = {"sound 523 610", "sound 567 0", "keeper_cue F"};
// A touch that goes wrong: two random values are drawn for the flick before the ball is launched.
// The cases that end this way also expect kick type 31.
const Log miscue = {"random_scaled 11", "random_signed 1", "flick F", "late_cue F", "event"};

// Concatenates the fragments in the order given, so the position of a fragment in a case states
// when its calls must happen.
Log join(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Declared ahead because the set-up function in Case takes the fixture, while the fixture's
// run_cases takes a list of cases.
class ContactKinds;
// One contact and its expected outcome. An empty setup leaves the state that reset() made: no
// holder, no possessor, no buttons, no traits and random bits of 0.
struct Case {
    const char* what;
    uint8_t kind;
    std::function<void(ContactKinds&)> setup;
    // Return values by stub label, such as {"duel", 2}.
    std::map<std::string, uint32_t> answers;
    Log log;
    int kick_type; // -1: left as it was (0)
    // Whether the touch must be stamped. It is checked separately from the log lines, although the
    // two agree in the cases: those that end without the common tail expect false.
    bool tail;
};

// Only the test body may touch the fixture's protected members; the cases reach them through it.
class ContactKinds : public ContactHandler {
public:
    void holds(bool facing_f) { opponent_holds(facing_f); }
    void mate_holds() {
        match.give_ball(0, 7);
        match.the_ball().last_touch() = 0;
    }
    void possessor_only() {
        match.give_ball(1, 3);
        // Undoes half of give_ball: H stays the possessor but no longer holds the ball. The
        // handler treats this differently from a held ball, for example by running no duel in the
        // trap case.
        match.the_ball().holder() = 0;
        match.the_ball().last_touch() = 0;
    }
    void buttons(uint16_t b) { f.button_events() = b; }
    // Traits live in the first word of the player's record, not of the figure's, so reset() has to
    // clear them for both F and H.
    void traits(uint32_t t) { put_u32(f.player(), t); }
    void holder_traits(uint32_t t) { put_u32(h.player(), t); }
    void steps(uint16_t s) { match.the_ball().steps_since_kick() = s; }
    // Overwrites the step's random word, whose single bits choose among the challenge branches. It
    // is separate from the values returned by the random routines, which are stubs here.
    void random_bits(uint16_t v) { put_u16(step_random, v); }
    void ball_speed(float v) { match.the_ball().speed() = v; }
    // F is moved and not the ball, which puts 300 units between him and the place where the ball
    // was released. reset() brings him back to the origin.
    void far_from_release() { match.place(0, 5, 0.0f, 300.0f); }
    // Prepares the action record from which kind 6 reads its animation: a pointer to the row table
    // and the row number.
    void action_7() {
        f.action_id() = 7;
        f.action_params(2) = kick_rows;
        f.action_half(2) = 1;
        // Row 1 starts at 1 x 6 and the animation is the halfword 4 bytes into it, so 321 goes to
        // offset 10. The expected line "animation F 321" therefore proves both the row size and
        // the field offset.
        put_u16(kick_rows + 6 + 4, 321);
    }
    void ball_flags(uint32_t v) { match.the_ball().flags_a() = v; }
    void kick_flags(uint16_t v) { match.the_ball().kick_flags() = v; }
    void run_cases(const std::vector<Case>& cases);
    // Takes back what the set-up helpers change, so that cases can run in any order. A new helper
    // that writes another field needs a matching line here. The stub answers are not touched; the
    // caller replaces them.
    void reset() {
        log.lines.clear();
        const us::match_ball b = match.the_ball();
        b.holder() = 0;
        b.possessor() = 0;
        b.last_touch() = 0;
        b.kick_type() = 0;
        b.kick_flags() = 0;
        b.flags_a() = 0;
        b.speed() = 0.0f;
        b.steps_since_kick() = 10;
        // Needed after far_from_release(), which would otherwise leave F 300 units off for the
        // cases that follow.
        match.place(0, 5, 0.0f, 0.0f);
        // Clears the stamp bit as well; without this a stamp left by one case would hide its
        // absence in the next.
        f.flags_c4() = 0;
        f.control_flags() = 0;
        f.button_events() = 0;
        f.action_id() = 0;
        h.action_half(0) = 0;
        put_u32(f.player(), 0);
        put_u32(h.player(), 0);
        put_u16(step_random, 0);
    }
};

// The order inside the loop matters: the reset comes first, then the answers and the kind, and the
// case's own set-up last so that it can override the defaults.
void ContactKinds::run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        log.answers = c.answers;
        kind(c.kind);
        if (c.setup) {
            c.setup(*this);
        }
        // Read after the set-up and just before the contact, because the counter is not part of
        // reset() and keeps growing from case to case.
        const uint16_t saves = u16(f.team() + team_saves);
        handle();
        EXPECT_EQ(log.lines, c.log);
        // reset() put the kick type at 0, so -1 in a case means the handler must not have written
        // another value.
        EXPECT_EQ(match.the_ball().kick_type(), c.kick_type < 0 ? 0u : static_cast<uint32_t>(c.kick_type));
        EXPECT_EQ(stamped(), c.tail);
        // The keepers' saves count for the team.
        const std::set<uint8_t> saving = {12, 13, 14, 15, 16, 17, 18, 19, 20, 29, 35, 36};
        EXPECT_EQ(u16(f.team() + team_saves), saving.count(c.kind) != 0 ? saves + 1 : saves);
    }
}

// Contacts without a challenge for a held ball. Where one kind has several rows, they differ in a
// single input or answer, so comparing neighbouring rows shows which condition moves the handler
// to another branch.
TEST_F(ContactKinds, TheTailAloneAndTheBodiesWithoutOpponents) {
    // Kind 19 shows a speed limit: at 6.0 the ball is gathered, at 6.5 it is parried. Kind 18 at
    // speed 10 is parried although the catch contest answered 1, so speed overrides that answer.
    // Kind 34 is unusual in that a ball bouncing off ends without the tail, while in kinds 0 and 1
    // the same bounce keeps it.
    const std::vector<Case> cases = {
        {"kind 2", 2, {}, {}, tail, -1, true},
        {"kind 4", 4, {}, {}, tail, -1, true},
        {"kind 9", 9, {}, {}, tail, -1, true},
        {"kind 10", 10, {}, {}, tail, -1, true},
        {"kind 32", 32, {}, {}, tail, -1, true},
        {"kind 47", 47, {}, {}, tail, -1, true},
        {"kind 255", 255, {}, {}, tail, -1, true},
        {"trap: the ball bounces off", 0, {}, {{"escapes", 1}}, join({{"camera", "escapes F", "bounce F", "event"}, tail}), -1, true},
        {"trap: taken", 0, {}, {}, join({{"camera", "escapes F", "miscontrolled F"}, gain, {"event"}, tail}), -1, true},
        {"trap 7: miscontrolled", 7, {}, {{"miscontrolled", 1}},
         join({{"camera", "escapes F", "miscontrolled F"}, miscue, tail}), 31, true},
        {"trap: the possessor stops", 0, [](ContactKinds& t) { t.possessor_only(); }, {},
         join({{"camera", "rumble F 10 1", "action H 3"}, gain, {"event"}, tail}), -1, true},
        {"trap: from a team-mate", 0, [](ContactKinds& t) { t.mate_holds(); }, {},
         join({{"camera", "action M 3", "mirror F M"}, gain, {"switch F 0", "event"}, tail}), -1, true},
        {"poke: the possessor falls, the ball is taken", 1, [](ContactKinds& t) { t.possessor_only(); }, {},
         join({{"rumble F 10 1", "rumble H 10 2", "action H 26", "sequence H 5", "control_failed F", "give F", "plan F",
                "switch F 0", "offset F", "event"},
               tail}),
         -1, true},
        {"poke: loose, bounces off", 1, {}, {{"escapes", 1}},
         join({{"rumble F 10 1", "escapes F", "bounce F", "event"}, tail}), -1, true},
        {"shot: refused at the goal line", 3, {}, {{"refused", 1}}, {"shot_cue F 0", "refused F"}, -1, false},
        {"shot: power strike", 3, [](ContactKinds& t) { t.traits(0x100); }, {},
         join({{"shot_cue F 0", "refused F", "shot_sound F", "strike_power F"}, tail}), 5, true},
        {"shot 22: along the attack", 22, [](ContactKinds& t) { t.buttons(0x8); }, {{"heading", 1}},
         join({{"shot_cue F 1", "refused F", "heading F", "lob F", "shot_sound F"}, tail}), 6, true},
        {"volley 23: too early", 23, [](ContactKinds& t) { t.steps(4); }, {}, {"shot_cue F 1"}, -1, false},
        {"volley 23", 23, {}, {}, join({{"shot_cue F 1", "strike_power F", "shot_sound F"}, tail}), 7, true},
        {"first time 5: too early", 5, [](ContactKinds& t) { t.steps(4); }, {}, {}, -1, false},
        {"first time 5: placed trait", 5,
         [](ContactKinds& t) {
             // Button 0x8 makes the handler ask for the heading. The stub does not confirm it, so
             // the lob is passed over and trait 0x80 leads to the release.
             t.buttons(0x8);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "release F", "cue_792 F"}, tail}), 8, true},
        {"first time 43: placed trait", 43,
         [](ContactKinds& t) {
             // Same buttons and trait as for kind 5, but kind 43 ends in the placed strike.
             t.buttons(0x8);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "strike_placed F", "cue_792 F"}, tail}), 8, true},
        {"first time 42: placed trait", 42,
         [](ContactKinds& t) {
             // The third variant of the same input: kind 42 ends in the tuned strike, so the kind
             // alone separates these three rows.
             t.buttons(0x8);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "strike_tuned F", "cue_792 F"}, tail}), 8, true},
        {"first time 5: above 0x3FFF", 5,
         [](ContactKinds& t) {
             // 0x4008 keeps button 0x8 and adds a bit above 0x3FFF. For kind 5 this replaces the
             // release with the placed strike.
             t.buttons(0x4008);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "strike_placed F", "cue_792 F"}, tail}), 8, true},
        {"first time 42: plain", 42, {}, {}, join({{"strike_sound F", "strike_tuned F", "cue_792 F"}, tail}), 8, true},
        {"first time 5: along the attack", 5, [](ContactKinds& t) { t.buttons(0x8); }, {{"heading", 1}},
         join({{"strike_sound F", "heading F", "lob F", "cue_792 F"}, tail}), 8, true},
        {"requested kick at contact", 6, [](ContactKinds& t) { t.action_7(); }, {},
         join({{"animation F 321", "release F"}, tail}), -1, true},
        {"requested kick touched too early", 6,
         [](ContactKinds& t) {
             // The set-up must come first and the kick flag after it. With flag 0x2 and just 3
             // steps since the kick the animation is still started, but there is no release, no
             // tail and no stamp.
             t.action_7();
             t.kick_flags(0x2);
             t.steps(3);
         },
         {}, {"animation F 321"}, -1, false},
        {"push with no holder", 8, {}, {}, tail, -1, true},
        {"push", 8, [](ContactKinds& t) { t.holds(true); }, {}, join({{"push F H"}, {"get_random", "bookkeeping F 0"}}), -1,
         true},
        {"catch 11", 11, {}, {},
         join({{"keeper_event F", "rumble_speed_b F", "face_side F", "sound 522 609", "sound 567 0", "take F",
                "keeper_cue F"},
               tail}),
         -1, true},
        {"catch 28", 28, {}, {},
         join({{"keeper_event F", "rumble_speed_b F", "face_side F", "pan 521 608", "sound 567 0", "take F", "keeper_cue F"},
               tail}),
         -1, true},
        {"parry wide 12", 12, {}, {},
         join({{"keeper_event F", "rumble_speed F", "parry_cue", "pending F", "parry_wide F"}, parry_end, tail}), 16, true},
        {"punch 13", 13, {}, {},
         join({{"keeper_event F", "rumble_speed F", "pending F", "punch F 0"}, parry_end, tail}), 16, true},
        {"punch 14", 14, {}, {},
         join({{"keeper_event F", "rumble_speed F", "pending F", "punch F 1"}, parry_end, tail}), 16, true},
        {"parry 15", 15, {}, {},
         join({{"pending F", "keeper_event F", "rumble_speed F", "parry_path F", "sound 567 0", "sound 523 610",
                "keeper_cue F"},
               tail}),
         16, true},
        {"parry 17", 17, {}, {},
         join({{"keeper_event F", "rumble_speed F", "parry_path F", "sound 567 0", "sound 523 610", "keeper_cue F"}, tail}),
         16, true},
        {"tip over 16", 16, {}, {},
         join({{"keeper_event_b F", "rumble_speed F", "tip_over F", "sound 523 610", "keeper_cue F", "cue 1502"}, tail}), 16,
         true},
        {"18: a spinning ball", 18, [](ContactKinds& t) { t.ball_flags(0x20); }, {},
         join({{"keeper_event F", "sound 567 0", "parry_travel F"}, tail}), -1, true},
        {"18: caught near the release point", 18, [](ContactKinds& t) { t.ball_speed(1.0f); }, {{"catchable", 1}},
         join({{"keeper_event F", "sound 567 0", "catchable F 0", "rumble_speed_b F", "pan 521 608", "catch_cue",
                "catch_cue_b", "take F", "keeper_cue F"},
               tail}),
         -1, true},
        {"18: caught far from it", 18,
         [](ContactKinds& t) {
             // The same slow ball as in the row before, so distance is the one difference. Far
             // from the release point cue 936 takes the place of the two catch cues, and the ball
             // is still taken.
             t.ball_speed(1.0f);
             t.far_from_release();
         },
         {{"catchable", 1}},
         join({{"keeper_event F", "sound 567 0", "catchable F 0", "rumble_speed_b F", "pan 521 608", "cue 936", "take F",
                "keeper_cue F"},
               tail}),
         -1, true},
        {"18: too fast to hold", 18, [](ContactKinds& t) { t.ball_speed(10.0f); }, {{"catchable", 1}},
         join({{"keeper_event F", "sound 567 0", "catchable F 0", "sound 523 610", "rumble_speed F", "hand_over F",
                "pending_b F", "parry_side F", "keeper_cue F", "deflection_cue F"},
               tail}),
         16, true},
        {"19: loose and fast", 19, [](ContactKinds& t) { t.ball_speed(6.5f); }, {},
         join({{"keeper_event F", "sound 567 0", "parry_path F", "rumble F 10 0", "sound 523 610", "keeper_cue F"}, tail}),
         -1, true},
        {"19: gathered", 19, [](ContactKinds& t) { t.ball_speed(6.0f); }, {},
         join({{"keeper_event F", "sound 567 0", "rumble F 10 1", "save_cue F", "take F", "sound 522 609", "keeper_cue F"},
               tail}),
         -1, true},
        {"20", 20, {}, {},
         join({{"keeper_event F", "sound 522 609", "take F", "sound 567 0", "empty_cue F", "keeper_cue F"}, tail}), -1,
         true},
        {"21", 21, {}, {}, join({{"pan 551", "rumble F 10 1", "parry_path F", "keeper_cue F"}, tail}), 17, true},
        {"24: placed trait", 24,
         [](ContactKinds& t) {
             // Kind 24 follows the path of kind 5 with the same input and differs in the kick type
             // it sets, 9 in place of 8.
             t.buttons(0x8);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "release F", "cue_792 F"}, tail}), 9, true},
        {"24: a pass request", 24,
         [](ContactKinds& t) {
             // 0x8008 is above 0x3FFF as well, so here too the placed strike replaces the release.
             t.buttons(0x8008);
             t.traits(0x80);
         },
         {}, join({{"strike_sound F", "heading F", "strike_placed F", "cue_792 F"}, tail}), 9, true},
        {"24: too early", 24, [](ContactKinds& t) { t.steps(4); }, {}, {}, -1, false},
        {"25: lob request", 25, [](ContactKinds& t) { t.buttons(0x5); }, {},
         join({{"strike_sound F", "strike_power F", "near_goal_cue F"}, tail}), 10, true},
        {"25: plain request", 25, [](ContactKinds& t) { t.buttons(0x9); }, {},
         join({{"strike_sound F", "release F", "near_goal_cue F"}, tail}), 10, true},
        {"25: first-time trait", 25, [](ContactKinds& t) { t.traits(0x40); }, {},
         join({{"strike_sound F", "release F", "near_goal_cue F"}, tail}), 10, true},
        {"25: otherwise", 25, [](ContactKinds& t) { t.buttons(0x8); }, {},
         join({{"strike_sound F", "heading F", "strike_power F", "near_goal_cue F"}, tail}), 10, true},
        {"26", 26, {}, {}, join({{"requested_kick F"}, tail}), -1, true},
        {"27", 27, {}, {}, join({{"type_26 F", "switch F 0"}, tail}), -1, true},
        {"29", 29, {}, {},
         join({{"keeper_event F", "rumble_speed F", "pending F", "punch_upfield F"}, parry_end, tail}), 16, true},
        {"30", 30, {}, {}, join({{"strike_placed F"}, tail}), 3, true},
        {"31", 31, {}, {}, join({{"chest_cue F", "nudge F", "stop F", "head F"}, tail}), -1, true},
        {"33", 33, {}, {}, join({{"table_kick F 3"}, tail}), -1, true},
        {"34: bounces off low", 34, {}, {{"escapes", 1}}, {"escapes F", "bounce_low F", "event"}, -1, false},
        {"34: kept", 34, {}, {},
         join({{"escapes F", "get_random", "release_role F", "offset F", "plan F", "give F", "action F 78", "plain 552"},
               tail}),
         -1, true},
        {"35", 35, {}, {},
         join({{"keeper_event F", "rumble_speed_b F", "face_side F", "parry_cue", "pending F", "parry_scaled F",
                "keeper_cue F", "sound 523 610"},
               tail}),
         16, true},
        {"36", 36, {}, {},
         join({{"keeper_event F", "rumble_speed_b F", "parry_cue", "pending F", "parry_scaled F", "keeper_cue F",
                "sound 523 610"},
               tail}),
         16, true},
        {"38", 38, {}, {}, join({{"table_kick F 0"}, tail}), -1, true},
        {"39", 39, {}, {}, join({{"table_kick F 1"}, tail}), -1, true},
        {"40", 40, {}, {}, join({{"table_kick F 2"}, tail}), -1, true},
        {"41", 41, {}, {}, join({{"kick_81 F", "pan 535"}, tail}), -1, true},
        {"44", 44, {}, {}, join({{"kick_121 F", "pan 535", "event"}, tail}), -1, true},
        {"45", 45, {}, {}, join({{"kick_113 F", "plain 552", "event"}, tail}), -1, true},
        {"46", 46, {}, {}, join({{"kick_122 F", "plain 557"}, tail}), -1, true},
    };
    run_cases(cases);
}

// Here H or the possessor loses or keeps the ball in a challenge. Three inputs drive the branches:
// which way the holder faces, the bits of the step's random word and the answer of the duel stub.
// From the front no check for a persistent foul is logged; from behind it appears unless the
// random bits are 0 in a shoulder challenge.
TEST_F(ContactKinds, ChallengesOnTheHolder) {
    // The opening shared by the trap cases on a held ball. The duel names the holder first and the
    // challenger second.
    const Log tackle_start = {"camera", "rumble F 10 1", "rumble H 10 1", "duel H F 0", "action H 26"};
    const Log tackle_tail = {"get_random", "bookkeeping F 0"};
    const std::vector<Case> cases = {
        {"trap from the front: taken", 0, [](ContactKinds& t) { t.holds(true); }, {},
         join({tackle_start, {"turn_aside F H", "mirror F H"}, gain, {"switch F 0", "pan 558", "event"}, tackle_tail}), 4,
         true},
        {"trap from the front: the duel pushes the ball on", 0, [](ContactKinds& t) { t.holds(true); }, {{"duel", 2}},
         join({tackle_start, {"turn_aside F H", "mirror F H", "tackle_cue F", "knock_on F", "pan 558", "event"}, tackle_tail}),
         4, true},
        {"trap from behind: a persistent foul", 0, [](ContactKinds& t) { t.holds(false); }, {{"persistent", 1}},
         join({tackle_start,
               {"turn_aside F H", "mirror F H", "persistent F", "foul F H 1", "knock_down F H", "rumble F 20 1",
                "rumble H 20 1", "pan 558", "event"},
               tackle_tail}),
         -1, true},
        {"trap from behind: knocked on", 0,
         [](ContactKinds& t) {
             // With bit 0 set the line "turn_aside F H" disappears. The duel answers 0 here, so
             // the ball is knocked on with kick type 4 after sequence 33 is started.
             t.holds(false);
             t.random_bits(0x1);
         },
         {},
         join({tackle_start,
               {"mirror F H", "persistent F", "tackle_cue F", "sequence H 33", "random_scaled 11", "knock_on F", "pan 558",
                "event"},
               tackle_tail}),
         4, true},
        {"trap from behind: the duel keeps the holder, sequence 33", 0,
         [](ContactKinds& t) {
             // Bit 0x10 on top of bit 0 selects sequence 33, and a duel answer of 2 means no
             // knock-on follows, so the kick type stays as it was.
             t.holds(false);
             t.random_bits(0x11);
         },
         {{"duel", 2}},
         join({tackle_start, {"mirror F H", "persistent F", "tackle_cue F", "sequence H 33", "pan 558", "event"}, tackle_tail}),
         -1, true},
        {"trap from behind: sequence 29", 0,
         [](ContactKinds& t) {
             // The same duel answer without bit 0x10 gives sequence 29, which makes that bit the
             // one that separates this row from the one before.
             t.holds(false);
             t.random_bits(0x1);
         },
         {{"duel", 2}},
         join({tackle_start, {"mirror F H", "persistent F", "tackle_cue F", "sequence H 29", "pan 558", "event"}, tackle_tail}),
         -1, true},
        {"trap from behind: sequence 30", 0, [](ContactKinds& t) { t.holds(false); }, {},
         join({tackle_start, {"turn_aside F H", "mirror F H", "persistent F", "tackle_cue F", "sequence H 30", "pan 558",
                              "event"},
               tackle_tail}),
         -1, true},
        {"poke: tripped by a guarding figure", 1, [](ContactKinds& t) { t.holds(true); }, {{"guarding", 1}},
         join({{"rumble F 10 1", "guarding F 0", "trip F H", "rumble H 10 2", "event"}, tackle_tail}), -1, true},
        {"poke: a foul, the holder stays up, the touch fails", 1, [](ContactKinds& t) { t.holds(true); },
         {{"grade", 2}, {"control_failed", 1}},
         join({{"rumble F 10 1", "guarding F 0", "grade H F 0", "foul F H 2", "knock_holder F H 0", "rumble H 10 1",
                "control_failed F"},
               miscue, tackle_tail}),
         31, true},
        {"shoulder from the front", 37, [](ContactKinds& t) { t.holds(true); }, {{"duel", 2}},
         join({{"duel H F 0", "action H 128", "evade H", "rumble F 10 1", "rumble H 10 1"}, tackle_tail}), -1, true},
        {"shoulder from behind: neither condition", 37, [](ContactKinds& t) { t.holds(false); }, {{"duel", 2}},
         join({{"duel H F 0"}, tackle_tail}), -1, true},
        {"shoulder from behind: a persistent foul", 37,
         [](ContactKinds& t) {
             // Bit 0 together with a persistent challenge leads to the foul and the knock-down.
             // The stronger rumble of 20 replaces the usual 10.
             t.holds(false);
             t.random_bits(0x1);
         },
         {{"duel", 2}, {"persistent", 1}},
         join({{"duel H F 0", "persistent F", "foul F H 1", "knock_down F H", "rumble F 20 1", "rumble H 20 1", "pan 558"},
               tackle_tail}),
         -1, true},
        {"shoulder from behind: a strong holder falls, the tackle cue raised", 37,
         [](ContactKinds& t) {
             // Trait 0x800 of the holder brings in an extra draw below 20 ahead of the duel, whose
             // last argument is then 10 instead of 0. Because the tackle cue answers 1, no
             // dispossession cue follows.
             t.holds(false);
             t.holder_traits(0x800);
             t.random_bits(0x2);
         },
         {{"duel", 2}, {"tackle_cue", 1}},
         join({{"random_below 20", "duel H F 10", "persistent F", "action H 26", "sequence H 8", "tackle_cue F",
                "rumble F 10 1", "rumble H 10 1"},
               tackle_tail}),
         -1, true},
        {"shoulder from behind: the dispossession cue", 37,
         [](ContactKinds& t) {
             // Without the trait the duel gets 0 again and there is no extra draw. The tackle cue
             // is not confirmed this time, so the dispossession cue is requested for H.
             t.holds(false);
             t.random_bits(0x3);
         },
         {{"duel", 2}},
         join({{"duel H F 0", "persistent F", "action H 26", "sequence H 8", "tackle_cue F", "dispossession_cue H",
                "rumble F 10 1", "rumble H 10 1"},
               tackle_tail}),
         -1, true},
    };
    run_cases(cases);
    // The shoulder challenge clears the move bit unless it ended in the fall or the foul.
    reset();
    // Set after reset(), which leaves old answers in place; the last case of the table would
    // otherwise still supply them.
    log.answers = {{"duel", 2}};
    opponent_holds(false);
    random_bits(0);
    // A starting value of 5 makes the change visible: the challenge that comes to nothing takes
    // one success away and leaves 4.
    put_u16(challenge_successes, 5);
    f.control_flags() = 0;
    kind(37);
    handle();
    EXPECT_EQ(u16(challenge_successes), 4u);
    EXPECT_EQ(f.control_flags() & 0x8000, 0u);
    EXPECT_NE(f.flags_c4() & 0x4000, 0u);
    // Bits 0 and 1 lead to the fall, as in the last row above. The control flags are zeroed again
    // so that bit 0x8000 must come from this second contact.
    random_bits(0x3);
    f.control_flags() = 0;
    handle();
    EXPECT_NE(f.control_flags() & 0x8000, 0u);
}

// Walks one figure through the ways in: a touch already made, a touch refused, then two accepted
// ones. The steps share their state, so each sets or clears the flags that the step before it
// depended on.
TEST_F(ContactHandler, EntryExitsAndTheStamp) {
    // Kind 2 has no body of its own, so the lines in the log come from the entry and the tail.
    kind(2);
    // Already touched this frame: nothing changes.
    put_u16(play_state, 0x400);
    put_u16(shot_flags, 0x3);
    // Bit 0x200 marks the figure as having touched the ball in this frame. This exit comes before
    // the frame bits are cleared, which is why both words must keep their values.
    f.flags_c0() = 0x200;
    handle();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(u16(play_state), 0x400u);
    EXPECT_EQ(u16(shot_flags), 0x3u);
    // A challenge already made or a blocked ball: the frame bits go, the figure keeps its flags.
    f.flags_c0() = 0;
    for (int blocked = 0; blocked < 2; blocked++) {
        // The first pass refuses through the figure's flag 0x2000, the second through the ball's
        // flag 0x8. The other flag is cleared in both passes so that one cause acts alone.
        f.flags_e8() = blocked == 0 ? 0x2000 : 0;
        match.the_ball().flags_a() = blocked == 1 ? 0x8 : 0;
        // Extra bits are set to show that the clearing is selective: 0x401 loses 0x400 and keeps
        // 1, while 7 loses its two lowest bits and keeps 4.
        put_u16(play_state, 0x401);
        put_u16(shot_flags, 0x7);
        handle();
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(u16(play_state), 0x1u);
        EXPECT_EQ(u16(shot_flags), 0x4u);
        EXPECT_EQ(f.control_flags() & 0x8000, 0u);
        EXPECT_FALSE(stamped());
    }
    // A touch after a team-mate's pass of kick type 24 starts its cue; the offside check runs for
    // a flagged figure; the last toucher as it stood at entry goes to the bookkeeping.
    f.flags_e8() = 0x200;
    match.the_ball().flags_a() = 0;
    match.the_ball().kick_type() = 24;
    // M is passed on to the bookkeeping as "F M", which shows that the handler saved the last
    // toucher before overwriting it with its own.
    match.the_ball().last_touch() = m.addr();
    handle();
    EXPECT_EQ(log.lines, (Log{"teammate_kick_cue", "get_random", "offside F", "bookkeeping F M"}));
    EXPECT_NE(f.control_flags() & 0x8000, 0u);
    EXPECT_NE(f.flags_c8() & 0x400000, 0u);
    EXPECT_TRUE(stamped());
    // An opponent's pass of that type starts no cue.
    log.lines.clear();
    match.the_ball().last_touch() = h.addr();
    // Drops the offside flag, so its line disappears from the log. The kick type is still 24 from
    // the step before, which leaves the last toucher as the reason for the missing cue.
    f.flags_e8() = 0;
    handle();
    EXPECT_EQ(log.lines, (Log{"get_random", "bookkeeping F H"}));
}

// The log prints no direction or speed for the knock-on, so this test reads the recorded arguments
// of the stub.
TEST_F(ContactHandler, TheTrapFromTheFrontSendsTheBallOnAlongTheHoldersFacing) {
    kind(0);
    opponent_holds(true);
    // F lies in direction pi from H, and pi - 2.5 is about 0.64, well inside a quarter turn of
    // 1.57. The value differs from pi so that the expected direction can come from H's facing and
    // not from the line between the two.
    h.facing() = 2.5f; // still facing F within a quarter turn of the way back
    log.answers = {{"duel", 2}};
    handle();
    const RoutineStub* knock_on = log.stub(fn::launch_ball_random_elevation);
    ASSERT_EQ(knock_on->call_count(), 1u);
    const auto [who, direction, speed] = knock_on->calls()[0].args<uint32_t, float, float>();
    EXPECT_EQ(who, f.addr());
    // Compared exactly, since the facing is passed on without arithmetic.
    EXPECT_EQ(direction, 2.5f);
    EXPECT_EQ(speed, 1.5f);
}

// An address in front of the emulated memory must stop the program with an error that names the
// handler, not lead to a read of foreign memory.
TEST_F(ContactHandler, ABadEntryEndsTheProgram) {
    support::FatalThrowScope fatal;
    // Emulated addresses start at 0x80000000, so this one lies just below them. The kind() call
    // that follows still writes to the regular block and does not disturb the bad pointer.
    put_u32(entry + 4, 0x7FFFFFF0);
    kind(0);
    EXPECT_FATAL(handle(), 1, "handle_contact_entry");
}

// The helpers run live; the neighbours they ask are the stubs above.
class ContactHelpers : public ContactHandler {
protected:
    // Removes the stubs of the helpers under test so that the real routines run; everything else
    // they call stays logged.
    ContactHelpers() {
        for (recomp::fn_addr helper :
             {fn::rumble_by_ball_speed, fn::rumble_by_ball_speed_b, fn::is_fast_ball_miscontrolled,
              fn::is_ball_control_failed, fn::is_persistent_challenge_foul, fn::is_strike_refused_at_goal_line,
              fn::nudge_ball_ahead_of_figure, fn::request_shot_sound, fn::request_strike_sound, fn::get_random_below}) {
            log.drop(helper);
        }
        // Made after the resets above, which give the lookup back what stood before the stubs.
        random = std::make_unique<RoutineStub>(fn::get_random_below, [this](uint8_t*, recomp_context* ctx) {
            // Records the bound that was asked for, then hands out the next scripted value. With
            // an empty script the answer is 0, so the tests compare bounds to notice a draw that
            // was not planned.
            bounds.push_back(static_cast<uint32_t>(ctx->r4));
            uint32_t v = 0;
            if (!script.empty()) {
                v = script.front();
                script.erase(script.begin());
            }
            ctx->r2 = v;
        });
    }
    // For the helpers that take just the figure; the result is the raw 32-bit return value.
    uint32_t ask(recomp::fn_addr routine) { return run(routine, f.addr()); }
    // Held through a pointer because a plain member would be built before the constructor body,
    // and so before the old stub is dropped.
    std::unique_ptr<RoutineStub> random;
    // The value is read when the stub is called, so a test can change rating_value between calls.
    // Registers hold 32-bit values sign-extended to 64 bits, which matters for the negative rating
    // of -5.
    RoutineStub rating{fn::compute_player_rating, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(rating_value)); }};
    // Answers the rectangle question with a settable value; 0 means outside and selects the second
    // half of the foul limits.
    RoutineStub in_rect{fn::classify_point_against_other_side_rect, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = inside; }};
    std::vector<uint32_t> script, bounds;
    int32_t rating_value = 50;
    uint32_t inside = 1;
    uint32_t in_own_half = 0;
};

// The routine keeps its count in emulated memory between calls, so the calls form one sequence and
// cannot be reordered. With strictness 1 the limit is 3 inside the rectangle and 5 outside it. A
// new challenger, a new holder or a gap of more than 120 frames starts the count again at 1.
TEST_F(ContactHelpers, PersistentChallengesCountTowardsAFoul) {
    // Limits by strictness, then the same four outside the other side's rectangle.
    const uint8_t limits[] = {4, 3, 2, 2, 6, 5, 4, 4};
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(foul_counts + i, limits[i]);
    }
    put_u8(strictness, 1);
    match.give_ball(1, 3);
    // Moves the frame counter before the call, because the gap to the previous challenge is taken
    // from it.
    auto challenge = [&](const us::match_figure& who, uint16_t frame) {
        put_u16(frame_counter, frame);
        return run(fn::is_persistent_challenge_foul, who.addr());
    };
    EXPECT_EQ(challenge(f, 100), 0u); // the first: count 1
    EXPECT_EQ(challenge(f, 220), 0u); // 120 frames on still counts: 2
    EXPECT_EQ(challenge(f, 230), 1u); // 3 reaches the limit of strictness 1
    EXPECT_EQ(challenge(m, 240), 0u); // a third figure restarts
    EXPECT_EQ(challenge(m, 250), 0u);
    EXPECT_EQ(challenge(m, 371), 0u); // 121 frames later: restarted
    EXPECT_EQ(challenge(m, 380), 0u);
    // The challenge made while fouls are off still counts. That is why the next one, at frame 400,
    // is the fourth and the one at 410 reaches 5.
    put_u8(fouls_off, 1);
    EXPECT_EQ(challenge(m, 390), 0u); // 3 reached, but fouls are off
    put_u8(fouls_off, 0);
    // Outside the rectangle the limit is four entries on: 5 for strictness 1.
    inside = 0;
    EXPECT_EQ(challenge(m, 400), 0u); // 4
    EXPECT_EQ(challenge(m, 410), 1u); // 5
    // A new holder restarts the count.
    match.give_ball(0, 9);
    EXPECT_EQ(challenge(m, 420), 0u);
    // Checking the counter itself separates a restart from a count that merely stayed under the
    // limit.
    EXPECT_EQ(u16(us::match::ram::challenge_count.addr), 1u);
    // A strictness outside the table is bad data.
    support::FatalThrowScope fatal;
    // Index 4 would still hit a byte of the table, the first limit for outside the rectangle, so
    // the routine has to check the strictness itself before adding the offset.
    put_u8(strictness, 4);
    EXPECT_FATAL(challenge(m, 440), 1, "is_persistent_challenge_foul");
    put_u8(strictness, 0xFF);
    EXPECT_FATAL(challenge(m, 450), 1, "is_persistent_challenge_foul");
}

// The checks by steps and by the line apply to slot 0 as well, as the first three rows show. The
// height check applies from 507 but not at 506, and there slot 0 is exempt: at height 30 slot 5 is
// refused and slot 0 is not.
TEST_F(ContactHelpers, StrikeRefusedAtTheGoalLine) {
    struct Row {
        uint16_t steps;
        float z, y;
        uint16_t slot;
        uint32_t refused;
    } const rows[] = {
        {4, 0.0f, 0.0f, 0, 1},      // too early
        {5, 509.5f, 0.0f, 0, 1},    // beyond the line
        {5, -509.5f, 0.0f, 0, 1},
        {5, 509.0f, 26.0f, 5, 0},   // low enough
        {5, 506.0f, 30.0f, 5, 0},   // in front of the line
        {5, 507.0f, 30.0f, 5, 1},   // high on the line: refused for an outfield player
        {5, -507.0f, 30.0f, 0, 0},  // but not for the keeper
    };
    for (const Row& row : rows) {
        match.the_ball().steps_since_kick() = row.steps;
        match.the_ball().pos_z() = row.z;
        match.the_ball().pos_y() = row.y;
        // Overwrites the slot stored in F's record while the routine is still called with the same
        // figure address, so one figure can play both roles.
        f.slot() = row.slot;
        EXPECT_EQ(ask(fn::is_strike_refused_at_goal_line), row.refused) << row.steps << " " << row.z << " " << row.y;
    }
}

// Both routines turn a rating into the upper bound of a random draw and fail on a low result.
// Comparing the bounds checks the formula, and the draws on either side of a limit check the
// comparison.
TEST_F(ContactHelpers, TrapAndControlTests) {
    // The trap: n = (steps - 5) * 5 + rating - trunc(speed * 5); fails below 20 of n.
    match.the_ball().vel_y() = 0.0f;
    // For 7 steps, speed 2.5 and rating 30 the bound is 10 + 30 - 12 = 28, since 12.5 is cut to
    // 12. A draw of 19 fails and 20 holds. At n = 0 the trap fails without a draw, and at n = 2
    // the possible draws all lie below 20, so it fails as well.
    struct Trap {
        uint16_t steps;
        float speed;
        int32_t rating;
        std::vector<uint32_t> draws;
        uint32_t failed;
        std::vector<uint32_t> bounds;
    } const traps[] = {
        {1, 1.0f, 50, {}, 0, {}},            // at most one step: never
        {7, 2.5f, 30, {19}, 1, {28}},        // 10 + 30 - 12
        {7, 2.5f, 30, {20}, 0, {28}},
        {5, 10.0f, 50, {}, 1, {}},           // n = 0
        {5, 9.75f, 50, {1}, 1, {2}},         // n = 50 - 48
    };
    for (const Trap& t : traps) {
        match.the_ball().steps_since_kick() = t.steps;
        match.the_ball().speed() = t.speed;
        rating_value = t.rating;
        script = t.draws;
        bounds.clear();
        EXPECT_EQ(ask(fn::is_fast_ball_miscontrolled), t.failed) << t.steps << " " << t.speed;
        EXPECT_EQ(bounds, t.bounds);
    }
    // Control: v below the rating (plus up to 30 with the sure-touch trait, at least 1).
    struct Control {
        int who; // 0 loose, 1 held, 2 possessed
        uint32_t traits;
        int32_t rating;
        std::vector<uint32_t> draws;
        float distance, speed;
        uint32_t failed;
        std::vector<uint32_t> bounds;
    } const controls[] = {
        {1, 0, 50, {19}, 0.0f, 0.0f, 1, {50}},
        {1, 0, 50, {20}, 0.0f, 0.0f, 0, {50}},
        {2, 0, 50, {29}, 0.0f, 0.0f, 1, {50}},
        {2, 0x400, 50, {10, 30}, 0.0f, 0.0f, 0, {30, 60}},
        {0, 0, -5, {0}, 8.5f, 0.0f, 1, {1}},   // too far from the ball
        {0, 0, 50, {20}, 8.0f, 6.0f, 0, {50}}, // 6 is not above 20 x 0.1 + 4
        {0, 0, 50, {20}, 8.0f, 6.1f, 1, {50}},
    };
    for (const Control& c : controls) {
        // A held ball has H as both holder and possessor, a possessed one as possessor alone, and
        // a loose ball has neither.
        match.the_ball().holder() = c.who == 1 ? h.addr() : 0;
        match.the_ball().possessor() = c.who != 0 ? h.addr() : 0;
        put_u32(f.player(), c.traits);
        rating_value = c.rating;
        script = c.draws;
        bounds.clear();
        // Distance and speed decide the loose-ball rows: 8.0 is near enough and 8.5 is not, and
        // the draw also sets how fast a ball can still be controlled.
        f.ball_distance() = c.distance;
        match.the_ball().speed() = c.speed;
        EXPECT_EQ(ask(fn::is_ball_control_failed), c.failed) << c.who << " " << c.speed;
        EXPECT_EQ(bounds, c.bounds);
    }
}

// The rumble part runs two routines through the same table, so they must agree on the limits. The
// limits themselves belong to the weaker level: 8.0 still gives 1 and 5.0 still gives 2.
TEST_F(ContactHelpers, RumbleBySpeedAndTheNudge) {
    for (recomp::fn_addr routine : {fn::rumble_by_ball_speed, fn::rumble_by_ball_speed_b}) {
        const std::pair<float, const char*> rows[] = {
            {8.1f, "rumble F 10 0"}, {8.0f, "rumble F 10 1"}, {5.1f, "rumble F 10 1"}, {5.0f, "rumble F 10 2"}};
        for (const auto& [speed, line] : rows) {
            log.lines.clear();
            match.the_ball().speed() = speed;
            run(routine, f.addr());
            EXPECT_EQ(log.lines, Log{line}) << speed;
        }
    }
    // The ball comes to rest 3 ahead of the figure when it lies ahead or closer than 3.
    f.facing() = 1.5707964f; // along +x
    // A ball 6 ahead is pulled back to 3, and one 2 behind is moved round to the front because it
    // is closer than 3. At (-1, 5) the ball is behind and about 5.1 away, so it stays.
    struct Nudge {
        float x, z;
        bool moved;
    } const nudges[] = {{1.0f, 0.0f, true}, {6.0f, 0.0f, true}, {-6.0f, 0.0f, false}, {-2.0f, 0.0f, true}, {-1.0f, 5.0f, false}};
    for (const Nudge& n : nudges) {
        match.the_ball().pos_x() = n.x;
        match.the_ball().pos_z() = n.z;
        run(fn::nudge_ball_ahead_of_figure, f.addr());
        EXPECT_NEAR(match.the_ball().pos_x(), n.moved ? 3.0f : n.x, 1e-5f) << n.x << " " << n.z;
        // A ball that is not moved must keep its sideways position too, which the row with z = 5
        // checks.
        EXPECT_NEAR(match.the_ball().pos_z(), n.moved ? 0.0f : n.z, 1e-5f) << n.x << " " << n.z;
    }
}

// Calls the two sound routines on the same state. The attacking variant needs four things
// together: button 0x8, not being in the own half, a match mode other than 4 and a goal distance
// under 300. Rows two to four break one of them at a time.
TEST_F(ContactHelpers, ShotAndStrikeSounds) {
    // Local to this test, and like the other stubs it reads its answer when called, so the loop
    // can change it for each row.
    RoutineStub own_half{fn::is_in_own_half, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = in_own_half; }};
    struct Row {
        uint16_t buttons;
        uint32_t own;
        uint8_t mode;
        float goal_distance;
        uint16_t power;
        const char* shot;
        const char* strike;
    } const rows[] = {
        {0x8, 0, 0, 299.0f, 5, "pan 534 527", "pan 536"},   // attacking
        {0x8, 1, 0, 299.0f, 5, "pan 527", "pan 528"},       // from the own half
        {0x8, 0, 4, 299.0f, 5, "pan 527", "pan 528"},       // match mode 4
        {0x8, 0, 0, 300.0f, 5, "pan 527", "pan 528"},       // far from the goal
        {0x0, 0, 0, 100.0f, 5, "pan 527", "pan 528"},       // no shot request
        {0x4, 0, 0, 100.0f, 5, "pan 527", "pan 532"},       // a lob request
        {0x0, 0, 0, 100.0f, 1, "pan 527", "pan 532"},       // low power
    };
    for (const Row& row : rows) {
        f.button_events() = row.buttons;
        in_own_half = row.own;
        match.mode(row.mode);
        // F plays for side 0, so the distance that counts is the one stored with side 1. 299 is
        // close enough for the attacking sounds and 300 is not.
        match.side(1).reference_ball_distance() = row.goal_distance;
        // A power of 1 changes the strike sound to 532 just as the lob button does, while the shot
        // sound stays at 527.
        f.kick_power() = row.power;
        log.lines.clear();
        run(fn::request_shot_sound, f.addr());
        run(fn::request_strike_sound, f.addr());
        // One comparison covers both calls: the two lines must come in this order, with no further
        // request between or after them.
        EXPECT_EQ(log.lines, (Log{row.shot, row.strike})) << row.buttons << " " << row.own << " " << int{row.mode};
    }
}

} // namespace
