// The requested kick: the family chosen by the requested ball action, the rows of the three
// families at the edges of their angle limits, the receiver search with no team-mate, the meeting
// distance that makes a kick "far", the frames from run-up to contact with one release, the
// timeout, the contact-list entries of a kick at a ball the player does not have, and the power
// check that abandons a kick.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;
using support::RoutineStub;

// Addresses of the three kick tables in emulated memory. The chooser leaves the one it used in
// action_params(2), so a test can tell the family from that address.
constexpr uint32_t table_a = ::us::match::ram::kick_table_a, table_b = ::us::match::ram::kick_table_b, table_c = ::us::match::ram::kick_table_c;
constexpr float pi_4 = 0.7853982f, seven_pi_8 = 2.7488935f;

// Row i, column c of a test kick table holds base + 10 i + c.
uint16_t cell(uint16_t base, uint32_t row, uint32_t column) { return static_cast<uint16_t>(base + 10 * row + column); }

// Runs the real choosers and the per-frame action against stubbed helpers. The stubs answer from
// the fields below, so a test steers the code by changing receiver, meeting or own_half before a
// call, and afterwards reads what the stubs logged in animations, actions, lists and releases.
class Requested : public KickTest {
protected:
    Requested() {
        // A row is three 16-bit cells, hence 6 bytes per row and 2 per column. The bases keep the
        // tables apart: a ends at 1000 + 420 + 2 = 1422, b at 2112, and c starts at 3000, so one
        // animation number identifies table, row and column.
        for (uint32_t i = 0; i < 43; i++) {
            for (uint32_t c = 0; c < 3; c++) {
                if (i < 12) {
                    put_u16(table_b + 6 * i + 2 * c, cell(2000, i, c));
                }
                put_u16(table_c + 6 * i + 2 * c, cell(3000, i, c));
            }
        }
        for (uint32_t i = 0; i < 43; i++) {
            for (uint32_t c = 0; c < 3; c++) {
                put_u16(table_a + 6 * i + 2 * c, cell(1000, i, c));
            }
        }
        // Angle constants are stored as doubles. The wide limits differ on purpose: 1.1 in the
        // family a cases exceeds 1.0 but not 1.2, and 1.3 in the family b case exceeds both.
        put_f64(::us::match::ram::kick_angle_side_0.addr, 0.3);
        put_f64(::us::match::ram::kick_angle_side_1.addr, -0.3);
        put_f64(::us::match::ram::kick_angle_by_side_0.addr, -0.5);
        put_f64(::us::match::ram::kick_angle_by_side_1.addr, 0.5);
        put_f64(::us::match::ram::kick_angle_wide_a.addr, 1.0);
        put_f64(::us::match::ram::kick_angle_wide_b.addr, 1.2);
        put_f64(::us::match::ram::kick_angle_straight.addr, 0.4);
        put_u16(us::match::ram::step_random.addr, 0);
        // Every test starts from a figure with no request, no flags and action step 0, so the
        // first frame() performs the set-up and chooses a family.
        f.button_events() = 0;
        f.flags_c4() = 0;
        f.flags_c0() = 0;
        f.flags_e8() = 0;
        f.control_flags() = 0;
        f.action_step() = 0;
        f.action_half(1) = 0;
        f.hold_counter() = 0;
        f.speed() = 0.0f;
        f.direction() = 0.6f;
        model().status() = 0;
        // Figure 7 is the default receiver and stands 50 from the ball unless a test says
        // otherwise.
        match.fig(side, 7).ball_distance() = 50.0f;
    }

    us::match_model model() const { return {rdram, MatchState::model(side, slot), "test"}; }
    uint32_t mate() const { return MatchState::figure(side, 7); }
    // Read as unsigned so that the flag word compares directly with hex constants, whatever the
    // sign of the stored half.
    uint16_t kick_flags() const { return static_cast<uint16_t>(f.action_half(1).get()); }
    int16_t row() const { return f.action_half(2); }
    // The choosers take the signed angle difference and its magnitude as separate arguments.
    // Deriving both from d keeps them consistent.
    void choose(recomp::fn_addr family, float d) { run(family, kicker_addr(), d, std::fabs(d)); }
    void frame() { run(fn::run_requested_kick_action, kicker_addr()); }

    const us::match_figure f = kicker();
    // The answer of both team-mate searches. Zero means that nobody was found.
    uint32_t receiver = MatchState::figure(side, 7);
    float aim_difference = 0.2f;
    // The distance the meeting-step stub reports. The default 3 is well below the 8 above which a
    // loose-ball kick counts as far.
    float meeting = 3.0f;
    uint32_t one_sided = 0, trait_side = 0, own_half = 0;
    // The logs and answers are declared before the stubs that capture them. Members are destroyed
    // in reverse order, so the stubs go first and never outlive what they write to.
    std::vector<uint32_t> animations, actions, lists;
    std::vector<float> releases;

    // Besides logging the number, the stub stores it in the figure, so code that later reads the
    // current animation sees the one just chosen.
    RoutineStub animation{fn::set_animation, [this](uint8_t*, recomp_context* ctx) {
                              animations.push_back(static_cast<uint32_t>(ctx->r5));
                              f.animation() = static_cast<uint16_t>(ctx->r5);
                          }};
    RoutineStub mirror{fn::set_model_flag_0x10};
    RoutineStub unmirror{fn::clear_model_flag_0x10};
    RoutineStub one_sided_stub{fn::is_player_trait_one_sided, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = one_sided; }};
    RoutineStub side_stub{fn::pick_side_from_player_trait, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = trait_side; }};
    RoutineStub broad_side{fn::pick_side_from_player_trait_broad,
                           [this](uint8_t*, recomp_context* ctx) { ctx->r2 = trait_side; }};
    RoutineStub heading_stub{fn::check_heading_towards_attack};
    RoutineStub half_stub{fn::is_in_own_half, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = own_half; }};
    RoutineStub aim{fn::compute_kick_aim_point, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1.0f); }};
    RoutineStub wrapped{fn::get_wrapped_angle_difference,
                        [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, aim_difference); }};
    RoutineStub abs_difference{fn::get_abs_angle_difference,
                               [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.1f); }};
    // This search and the one towards a direction give the same answer, so a test need not know
    // which of them a request uses.
    RoutineStub target{fn::choose_pass_target_figure, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = receiver; }};
    RoutineStub towards{fn::find_teammate_towards_direction, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = receiver; }};
    RoutineStub zone{fn::choose_by_zone_pair_table};
    // The result goes back through memory: the fourth argument is the address where the distance
    // is stored.
    RoutineStub meeting_step{fn::find_ball_meeting_step, [this](uint8_t* mem, recomp_context* ctx) {
                                 const auto [who, reach, steps, out] =
                                     recomp::read_args<uint32_t, float, uint32_t, uint32_t>(mem, ctx);
                                 recomp::store_f32(mem, out, meeting);
                             }};
    RoutineStub place_ahead{fn::place_ball_ahead_of_holder};
    RoutineStub place_at{fn::place_ball_at_distance_from_holder};
    RoutineStub focus{fn::start_focus_speed_limit};
    RoutineStub velocity{fn::set_velocity_from_heading};
    RoutineStub stop{fn::stop_horizontal_motion};
    RoutineStub move{fn::apply_horizontal_velocity};
    RoutineStub turn{fn::turn_angle_towards};
    RoutineStub byte_21{fn::check_player_byte_21_in_state_6};
    RoutineStub hold{fn::advance_player_hold_counter};
    // Logs the second argument, the number of the action the figure is sent into. An empty log
    // therefore means that the kick is still running.
    RoutineStub dispatch{fn::dispatch_action_setup,
                         [this](uint8_t*, recomp_context* ctx) { actions.push_back(static_cast<uint32_t>(ctx->r5)); }};
    RoutineStub list{fn::append_player_list_record,
                     [this](uint8_t*, recomp_context* ctx) { lists.push_back(static_cast<uint32_t>(ctx->r5)); }};
    // The release marks the kick as the real one does.
    RoutineStub release_stub{fn::func_801C2378_ovl_25D3D0, [this](uint8_t*, recomp_context* ctx) {
                                 releases.push_back(std::get<1>(recomp::read_args<uint32_t, float>(rdram, ctx)));
                                 // Later frames recognise a finished release by this bit.
                                 // FramesFromRunUpToOneRelease needs it to see a single release
                                 // while the contact status stays set.
                                 f.control_flags() |= 0x8000;
                             }};
};

// The choosers are replaced by stubs that only log a letter, so the test covers the dispatch
// alone. Request 0x5 carries both 0x4 and 0x1 and goes to a, which shows that 0x4 takes precedence
// over 0x1.
TEST_F(Requested, FamilyByTheRequestedAction) {
    std::vector<std::string> chosen;
    RoutineStub a{fn::choose_kick_animation_a, [&](uint8_t*, recomp_context*) { chosen.push_back("a"); }};
    RoutineStub b{fn::choose_kick_animation_b, [&](uint8_t*, recomp_context*) { chosen.push_back("b"); }};
    RoutineStub c{fn::choose_kick_animation_c, [&](uint8_t*, recomp_context*) { chosen.push_back("c"); }};
    // Only control record 0 gets this bit. The lofted case points the figure at record 0 and the
    // others at record 1, which is what sends the same 0x4000 request to b or to a.
    put_u16(MatchState::control(0) + 0x62, 0x20);
    struct Case {
        uint16_t request;
        uint32_t c0;
        bool lofted;
        const char* family;
    } const cases[] = {{0x4, 0, false, "a"},          {0x5, 0, false, "a"},     {0x1, 0, false, "b"},
                       {0x8000, 0, false, "a"},       {0x8000, 0x2000000, false, "b"}, {0x4000, 0, false, "a"},
                       {0x4000, 0, true, "b"},        {0x8, 0, false, "c"},     {0x0, 0, false, "c"}};
    for (const Case& k : cases) {
        chosen.clear();
        f.button_events() = k.request;
        f.flags_c0() = k.c0;
        f.control() = k.lofted ? MatchState::control(0) : MatchState::control(1);
        // The family is chosen in step 0 only, so the step has to be wound back for each case. The
        // frame then leaves it at 1.
        f.action_step() = 0;
        frame();
        EXPECT_EQ(chosen, std::vector<std::string>{k.family}) << k.request << " c0 " << k.c0;
        EXPECT_EQ(f.action_step(), 1) << k.request;
    }
}

TEST_F(Requested, ReceiverMeetingDistanceAndFlagsOfTheFirstFrame) {
    // Stubbing the chooser keeps the flag word as the first frame wrote it, with no bits added by
    // the choice of a row.
    RoutineStub c{fn::choose_kick_animation_c};
    // Not the holder: the meeting distance decides "far"; 8 exactly is not.
    match.the_ball().holder() = 0;
    // No holder but the kicker as possessor is the loose-ball situation that sets flag 0x4.
    match.the_ball().possessor() = kicker_addr();
    for (const auto& [distance, far] : {std::pair{8.5f, true}, std::pair{8.0f, false}}) {
        meeting = distance;
        // The flag word is cleared before each pass, or the far bit from the 8.5 case would still
        // be there when 8.0 is checked.
        f.action_half(1) = 0;
        f.action_step() = 0;
        frame();
        EXPECT_EQ((kick_flags() & 0x1) != 0, far) << distance;
        EXPECT_EQ(kick_flags() & 0x4, 0x4) << "a loose ball taken by the possessor";
        EXPECT_EQ(f.action_params(3), receiver);
    }
    // No team-mate towards the direction: no receiver and the flag for it.
    match.give_ball(side, slot);
    receiver = 0;
    f.action_step() = 0;
    f.action_half(1) = 0;
    f.speed() = 3.0f;
    frame();
    EXPECT_EQ(f.action_params(3), 0u);
    EXPECT_EQ(f.flags_c4() & 0x8, 0x8u);
    // The mask covers far (0x1), fast (0x2) and loose ball (0x4). Speed 3 sets the fast bit, and
    // giving the ball back to the kicker removes the loose one.
    EXPECT_EQ(kick_flags() & 0x7, 0x2) << "fast, held, not far";
    EXPECT_EQ(f.action_float(2), 5.0f);
    // A 0x4000 kick goes to the team-side record's named player.
    put_u32(play_record_0 + 0x44, mate());
    // The receiver field is still 0 here, so the searches would find nobody. The mate in
    // action_params(3) can only come from the word at +0x44 of the record.
    f.button_events() = 0x4000;
    f.action_step() = 0;
    RoutineStub a{fn::choose_kick_animation_a};
    frame();
    EXPECT_EQ(f.action_params(3), mate());
    // The stub counts calls over the whole test, so this asserts one zone lookup across all four
    // frames.
    EXPECT_EQ(zone.calls().size(), 1u);
}

// Each case scripts the random draws it expects and checks row, flags, mirroring and animation
// together. The limits are strict: at 7pi/8 the row is still 10 after one draw, and at 2.76 it
// becomes 11 with no draw. The 1.1 case is past pi/4 as well, but with a draw of 1 it expects the
// wide row 4 and no flags.
TEST_F(Requested, FamilyARowsAtTheAngleEdges) {
    f.action_params(3) = mate();
    struct Case {
        const char* name;
        float d;
        std::vector<uint32_t> draws;
        int16_t row;
        uint16_t flags;
        size_t mirrors;
    } const cases[] = {
        {"pi/4 exactly is not beyond", -pi_4, {0}, 0, 0, 1},
        {"past pi/4, second draw 0", -0.8f, {0, 0}, 9, 0x8, 1},
        {"past pi/4, second draw 1", 0.8f, {0, 1}, 8, 0x8, 1},
        {"past 5pi/8", 2.0f, {0}, 10, 0x58, 0},
        {"7pi/8 exactly, close receiver", seven_pi_8, {0}, 10, 0x58, 0},
        {"beyond 7pi/8, close receiver", 2.76f, {}, 11, 0x48, 0},
        {"wide straight kick", 1.1f, {1}, 4, 0, 0},
    };
    for (const Case& c : cases) {
        // The expected flags are the whole word and not a mask, so bits of the previous case must
        // not survive.
        f.action_half(1) = 0;
        f.button_events() = 0x4;
        own_half = 0;
        draws(c.draws);
        // Stub calls accumulate over the loop, so each case compares the growth and not the total.
        const size_t before = mirror.calls().size();
        choose(fn::choose_kick_animation_a, c.d);
        EXPECT_EQ(row(), c.row) << c.name;
        EXPECT_EQ(kick_flags(), c.flags) << c.name;
        EXPECT_EQ(mirror.calls().size() - before, c.mirrors) << c.name;
        EXPECT_EQ(f.action_params(2), table_a) << c.name;
        // These kicks play column 0 of their row. Row 9, for example, holds 1000 + 90 + 0 = 1090.
        EXPECT_EQ(animations.back(), cell(1000, static_cast<uint32_t>(c.row), 0)) << c.name;
        // An empty script shows that the chooser took every draw the case provided, not just that
        // it reached the right row.
        EXPECT_TRUE(script.empty()) << c.name;
    }
}

TEST_F(Requested, FamilyAWithoutAReceiverCountsItFar) {
    // A 0x4000 kick whose team-side record names nobody: the receiver tests read no figure.
    f.action_params(3) = 0;
    f.button_events() = 0x4000;
    kicker_player().byte(0x29) = 50;
    draws({0});
    choose(fn::choose_kick_animation_a, 1.1f);
    // The wide base 4 plus 3 for a far receiver gives row 7. A missing receiver must count as far
    // without its distance being read through a null address.
    EXPECT_EQ(row(), 4 + 3) << "wide, and the receiver far";
    EXPECT_EQ(kick_flags(), 0x400) << "a 0x4000 kick starts at the kick itself";
    // This time column 1 is played: 1000 + 70 + 1 = 1071.
    EXPECT_EQ(animations.back(), cell(1000, 7, 1));
    // The same through the one-sided path and its angle offset.
    one_sided = 1;
    f.action_half(1) = 0;
    draws({1});
    // On its own 0.35 is below the wide limit of 1.0, yet the expected row is again the wide and
    // far one.
    choose(fn::choose_kick_animation_a, 0.35f);
    EXPECT_EQ(row(), 4 + 3);
}

TEST_F(Requested, FamiliesBAndCBases) {
    f.action_params(3) = mate();
    // b: the loose-ball base 8, wide: +2, far: +1.
    f.action_half(1) = 0x4 | 0x1;
    // The magnitude 1.3 is over the wide limit of 1.2. All three parts add up to row 11, the last
    // of the 12 rows of table b, so the largest sum still stays inside the table.
    choose(fn::choose_kick_animation_b, -1.3f);
    EXPECT_EQ(row(), 8 + 2 + 1);
    EXPECT_EQ(mirror.calls().size(), 1u);
    EXPECT_EQ(f.action_params(2), table_b);
    // c: fast base 14, straight, far: no random row.
    f.action_half(1) = 0x2 | 0x1;
    choose(fn::choose_kick_animation_c, 0.1f);
    EXPECT_EQ(row(), 14);
    EXPECT_EQ(animations.back(), cell(3000, 14, 0));
    // c, not far, power 3: 1 + a draw below 4.
    f.action_half(1) = 0;
    f.kick_power() = 3;
    f.random_bits() = 0;
    // The scripted draw of 2 gives row 1 + 2 = 3, and the bound recorded last shows that the
    // chooser asked for a number below 4.
    draws({2});
    choose(fn::choose_kick_animation_c, 0.1f);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(bounds.back(), 4u);
}

// Walks one kick through its whole life, driven by the model status: 0 during the run-up, 2 at
// contact, 1 when the animation has ended.
TEST_F(Requested, FramesFromRunUpToOneRelease) {
    f.button_events() = 0x1;
    f.ball_distance() = 2.0f;
    frame();
    ASSERT_EQ(f.action_params(2), table_b);
    EXPECT_EQ(animations, std::vector<uint32_t>{cell(2000, 0, 0)});
    // Run-up: moving, no release.
    frame();
    frame();
    EXPECT_TRUE(releases.empty());
    // Two moves for three frames: the set-up frame does not move the figure. The contact frame
    // adds a third move, and after it the count stands still.
    EXPECT_EQ(move.calls().size(), 2u);
    // The contact frame: released once along the direction.
    model().status() = 2;
    frame();
    // The released angle is the direction 0.6 that the fixture gave the figure.
    EXPECT_EQ(releases, std::vector<float>{0.6f});
    EXPECT_EQ(f.action_half(0), 1);
    EXPECT_EQ(f.action_half(3), 1);
    frame();
    EXPECT_EQ(releases.size(), 1u) << "the release happens once";
    EXPECT_EQ(move.calls().size(), 3u) << "no moving after contact";
    // The animation ends: action 5.
    match.the_ball().named_figure(0) = kicker_addr();
    model().status() = 1;
    frame();
    EXPECT_EQ(actions, std::vector<uint32_t>{5});
    EXPECT_EQ(match.the_ball().named_figure(0), 0u);
}

// With the animation never reporting its end, the kick must still finish by itself. The limit
// depends on the request: 11 frames for 0x1, but 3 when 0x8000 is set as well.
TEST_F(Requested, TimeoutAfterContact) {
    for (const auto& [request, frames] : {std::pair<uint16_t, int>{0x1, 11}, std::pair<uint16_t, int>{0x8001, 3}}) {
        actions.clear();
        f.button_events() = request;
        f.action_step() = 0;
        f.action_half(0) = 0;
        f.action_half(3) = 0;
        f.control_flags() = 0x8002; // released already
        model().status() = 0;
        frame();
        // Contact is reported for the first counted frame only, and the loop then switches to
        // status 3. So 11 means the contact frame and ten more.
        model().status() = 2;
        int n = 0;
        // The bound of 20 turns a timeout that never comes into a failed comparison instead of an
        // endless loop.
        while (actions.empty() && n < 20) {
            frame();
            model().status() = 3;
            n++;
        }
        EXPECT_EQ(n, frames) << request;
        EXPECT_EQ(f.control_flags() & 0x2, 0) << request;
    }
}

TEST_F(Requested, ContactListEntriesOfAKickWithoutTheBall) {
    match.the_ball().holder() = 0;
    // The ball belongs to a figure of side 1, so the kicker neither holds nor possesses it and the
    // swing meets nothing.
    match.the_ball().possessor() = MatchState::figure(1, 3);
    match.the_ball().kicker() = 0;
    f.button_events() = 0x1;
    frame();
    // Bit 0x100 asks for an entry, and 0x40 on top of it switches to the second record.
    for (const auto& [flags, record] : {std::pair<int16_t, uint32_t>{0x100, ::us::match::ram::missed_kick_record}, {0x140, ::us::match::ram::missed_kick_record_b}}) {
        lists.clear();
        f.hold_counter() = 0;
        f.action_half(1) = flags;
        for (int i = 0; i < 8; i++) {
            frame();
        }
        // Counts 1..5 (bit 0 cleared below 6) append, 6 and beyond do not.
        EXPECT_EQ(lists, std::vector<uint32_t>(5, record)) << flags;
        // The counter runs on after the entries stop: all eight frames are counted although only
        // five appended.
        EXPECT_EQ(f.hold_counter(), 8);
    }
    lists.clear();
    // The counter is left at 8 from the loop, past the range in which the other flags append. The
    // entry for 0x80 is made all the same.
    f.action_half(1) = 0x80;
    frame();
    EXPECT_EQ(lists, std::vector<uint32_t>{::us::match::ram::missed_kick_record_c});
    EXPECT_TRUE(releases.empty());
}

TEST_F(Requested, PowerCheckAbandonsTheKick) {
    RoutineStub check{fn::update_kick_power_and_check};
    // Starting at step 1 skips the set-up, so the first frame goes straight to the power check.
    f.action_step() = 1;
    frame();
    EXPECT_EQ(actions, std::vector<uint32_t>{5});
    actions.clear();
    f.flags_e8() = 0x10;
    frame();
    EXPECT_TRUE(actions.empty()) << "a dead-ball kick is not abandoned into action 5";
}

// Runs the real check that the previous test stubs. The answer is 0, abandon, only with request
// flag 0x80 set, the release bit 0x8000 clear and a held word of 0x1 or 0x4. Changing any one of
// these in the table gives 1.
TEST_F(Requested, PowerCheckAnswer) {
    RoutineStub camera{fn::set_restart_camera_variant};
    put_u32(us::match::ram::aim_elevation_object.addr, 0);
    match.the_ball().request_figure() = kicker_addr();
    // The kicker is the requesting figure and control 0 the active one, so the held word written
    // at +0x70 of that record is the one the check reads.
    match.the_ball().active_control() = MatchState::control(0);
    struct Case {
        uint16_t ea, e6, held;
        uint32_t answer;
    } const cases[] = {{0x80, 0, 0x1, 0}, {0x80, 0, 0x4, 0}, {0x80, 0, 0x2, 1}, {0x80, 0x8000, 0x1, 1}, {0, 0, 0x1, 1}};
    for (const Case& c : cases) {
        f.request_flags() = c.ea;
        f.control_flags() = c.e6;
        put_u16(MatchState::control(0) + 0x70, c.held);
        EXPECT_EQ(run<uint32_t>(fn::update_kick_power_and_check, kicker_addr()), c.answer) << c.held;
    }
    EXPECT_EQ(hold.calls().back().arg(3), 6u);
    // A dead-ball kick: the restart mask, and the camera once the charge bit stands alone.
    f.flags_e8() = 0x10;
    match.the_ball().flags_b() = 0;
    // The charge bit has to appear during the call, as the hold counter would set it. The check
    // must therefore look at the ball's flags again after the counter has run.
    hold.does([this](uint8_t*, recomp_context*) { match.the_ball().flags_b() |= 0x200000u; });
    run<uint32_t>(fn::update_kick_power_and_check, kicker_addr());
    EXPECT_EQ(hold.calls().back().arg(3), 0x13u);
    EXPECT_EQ(match.the_ball().flags_b() & 0x400000u, 0x400000u);
    EXPECT_EQ(camera.calls().size(), 1u);
}

} // namespace
