// The ball-holder decision of the computer: stage by stage it tries to make a pass plan (the
// area pass, through balls, long passes, the passes of the holder's role, the fallback tables)
// and answers 1 once a plan is made, 0 when the holder should keep the ball. The stages run in
// a fixed order and each draws only when it is reached, so the order is part of the behaviour.
#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

constexpr float decision_arrival_radius = 10.0f;
constexpr uint32_t first_flag = 0x1;
constexpr uint32_t second_flag = 0x2;
constexpr uint16_t forward_roles = 0x700;
constexpr uint16_t through_roles = 0x7F0;
constexpr uint32_t near_target_options = 0x8001;
constexpr uint32_t through_options = 0x9003;
constexpr uint32_t long_pass_options = 0x8004;
constexpr uint32_t direct_extra = 0x20000;
constexpr uint32_t wide_direct_extra = 0x30000;

// These strategies open a second way into the through ball and add option 0x2000 for the centre
// forward and the fallback.
bool wide_strategy(uint8_t s) { return s == 9 || s == 10 || s == 11; }

// State of one decision, built on the stack for a single call; it holds the routine by reference
// and must not outlive it. The stages share opts and write their result into the plan p, so a
// stage that succeeds must end the search before a later one overwrites that plan.
struct decision {
    const routine& r;
    match_figure f;
    uint32_t flags;
    team_record t;
    team_record o;
    ball_holder_plan p;
    match_ball b;
    // Drawn once and read by several stages, so their chances are not independent. Bit 0 gates the
    // long ball, bit 1 both direct passes, bits 3 and 4 the wide player pass, bits 7 and 8 the
    // through ball, and bits 5 to 15 the forward pass.
    uint16_t bits;   // the decision's random halfword
    uint32_t opts;   // the option word of the table passes
    // The fallback starts again from this copy, which drops whatever the role stage added to opts.
    uint32_t base;   // opts after the first rolls
    int32_t line;    // the team's ball line
    // Filled in by decide only after the area pass has failed, so area_pass must not read it.
    int32_t ball_x;  // |integer ball x|

    // Reads opts at the moment of the call, so any option bit has to be set before the tables it
    // should affect.
    bool pass(const option_table& table, uint16_t code) const { return pass_from(r, f, table, code, opts) != 0; }
    uint8_t strategy_byte() const { return strategy(t); }
    int32_t play_count() const { return ram::play_counter(r.rdram()); }
    bool forward_role() const { return position_bits::forward::get(r.view<position_record>(f.position_record()).flags()); }

    // The plan code becomes a long pass when the receiver stands near the ball.
    void near_target_rule() const {
        // Relies on the plan's partner, so it is called only after pass_from has returned a
        // teammate.
        if (named_figure(r, p.plan_partner()).ball_distance() < plan_point_distance) {
            p.current().code() = plan_code::long_pass;
            p.current().flags() = 0u;
        }
    }
    // The pass into the space ahead when the point 40 up the pitch lies outside the area and the
    // holder is marked.
    bool pressed_forward_pass() const {
        const float z = b.pos_z() + orient(r, f, 40.0f);
        // The table pass stands last because it makes the plan; the two position tests must hold
        // first.
        return r.call(fn::classify_point_against_side_rect, f.addr(), z, b.pos_x().get()) != 0 && !clear_within(r, f, 40) &&
               pass(tables::forward_pressed, plan_code::long_pass);
    }

    // Applies only while the holder himself is inside the area. Once a teammate is found the stage
    // answers true, whatever plan_pass_or_hold returns.
    bool area_pass() const {
        if (r.call(fn::classify_point_against_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) != 0) {
            return false;
        }
        const uint32_t mate = r.call(fn::pick_teammate_aiming_into_rect, f.addr(), first_flag);
        if (mate == 0) {
            return false;
        }
        r.call(fn::plan_pass_or_hold, f.addr(), mate);
        return true;
    }

    bool through_ball() const {
        const uint8_t s = strategy_byte();
        // The strategy route needs bits 7 and 8 both clear, one of their four combinations, and
        // counts only when the setting roll has failed.
        const bool enter = setting_rolls(r, f, through_field) ||
                           ((s == 2 || wide_strategy(s)) && (bits & 0x180) == 0);
        if (!enter) {
            return false;
        }
        const float room = -r.view<keyed_pair>(o.position_list() + 2 * keyed_pair::size).key() - static_cast<float>(line);
        // The last part refuses a deep ball close to the team's own last defender: line -200 with
        // the defender at -280 is only 80 apart and fails, while line -149 is no longer deep
        // enough to be refused.
        if (!(room < 280.0f && line <= 303 && !(line - t.last_defender_z() <= 100 && line < -149))) {
            return false;
        }
        if (!(forward_position(r, f) < static_cast<float>(opponents_line(r, t)))) {
            return false;
        }
        const uint32_t near = r.call(fn::find_near_pass_target, f.addr(), near_target_options);
        // The role-based selection runs only when no through pass could be planned to the near
        // target.
        if (r.call(fn::plan_through_pass, f.addr(), near) != 0) {
            return true;
        }
        const uint32_t mate = r.call(fn::select_teammate_by_options, f.addr(), uint32_t{through_roles}, through_options);
        return r.call(fn::plan_through_pass, f.addr(), mate) != 0;
    }

    // The plan is written only after a teammate has been found, so a failed try leaves it as it
    // was for the next stage.
    bool skilled_long_pass() const {
        if (!data_mask(r, f, 4, 1) || !(o.last_line() + line > -300)) {
            return false;
        }
        const uint32_t mate = r.call(fn::select_teammate_by_options, f.addr(), uint32_t{forward_roles}, long_pass_options);
        if (mate == 0) {
            return false;
        }
        const plan_record plan = p.current();
        p.plan_partner() = mate;
        plan.code() = plan_code::long_pass;
        plan.flags() = 0u;
        if (line < 251) {
            point_along(r, f, plan, named_figure(r, mate));
            plan.count() = 5;
        } else {
            r.call(fn::place_record_point_ahead_of_figure, f.addr(), plan.addr(), f.target_angle().get(), plan_point_distance);
            plan.count() = 1;
        }
        return true;
    }

    bool long_ball() const {
        if ((bits & 1) == 0 || !setting_rolls(r, f, long_ball_field)) {
            return false;
        }
        const int32_t limit = setting_rolls(r, f, option_field) ? 200 : 264;
        if (line < 344 && line > limit && ball_x > 251) {
            r.call(fn::plan_look_for_pass, f.addr());
            return true;
        }
        return false;
    }

    // Without the first flag this needs a play count of at least 121 and a negative ball line. The
    // ball must then lie within 263 of the middle lengthwise and 199 sideways.
    bool direct_pass() const {
        if ((bits & 2) == 0 || !setting_rolls(r, f, direct_pass_field) ||
            !((flags & first_flag) != 0 || (play_count() >= 121 && line < 0))) {
            return false;
        }
        if (line < -263 || line > 263 || ball_x > 199) {
            return false;
        }
        const uint32_t mate = r.call(fn::pick_from_option_table, f.addr(), tables::direct.addr, tables::direct.entries, direct_extra);
        if (mate == 0) {
            return false;
        }
        r.call(fn::plan_direct_pass, f.addr(), mate);
        return true;
    }

    // Only strategy 12 with a wide player named gets here, and both bits of 0x18 must be clear.
    // The wide player must stand more than 170 up the pitch in the holder's direction of play.
    bool wide_player_pass() const {
        const uint32_t wide = t.wide_player();
        if (strategy_byte() != 12 || wide == 0 || (bits & 0x18) != 0) {
            return false;
        }
        if (!(orient(r, f, named_figure(r, wide).pos_z()) > 170.0f && line > -264 && line < 264 && ball_x < 270)) {
            return false;
        }
        r.call(fn::plan_direct_pass, f.addr(), wide);
        return true;
    }

    bool forward_pass() const {
        // The top eleven bits give 0 to 2047, reduced to a remainder that must be below 36. A
        // halfword of 4660 gives 145, remainder 45, and fails. Since 2048 is not a multiple of
        // 100, 756 of the values pass, about 37 in 100.
        return setting_rolls(r, f, option_field) && ((bits >> 5) & 0x7FF) % 100 < 36 && o.last_defender_z() + line < -280 &&
               r.call(fn::plan_forward_pass, f.addr()) != 0;
    }

    // The role stage: 1 or 0 to answer, or -1 to go on to the fallback.
    int keeper_and_backs() {
        opts |= 0x1000;
        uint32_t mate = pass_from(r, f, tables::keeper_first, plan_code::pass, opts);
        if (mate == 0) {
            mate = pass_from(r, f, tables::keeper_first, plan_code::pass, opts);
        }
        if (mate == 0) {
            return -1;
        }
        // The table pass has already produced a teammate here. Only when he is a recent passer is
        // the choice reopened, and from then on the answer is 1 or a final 0, so the fallback is
        // not reached.
        if (!recent_passer(r, f, mate)) {
            return 1;
        }
        if (r.call(fn::roll_strategy_option, f.addr(), flags) != 0) {
            return r.call(fn::plan_forward_pass, f.addr()) != 0 ? 1 : 0;
        }
        const int32_t n = play_count();
        // Up to 30 the holder keeps the ball; from 31 to 75 only strategy 6 goes on; from 76 every
        // strategy does. A count of 50 therefore answers 0 under strategy 3 and tries the repeat
        // table under strategy 6.
        if (n < 31 || (n <= 75 && strategy_byte() != 6)) {
            return 0;
        }
        opts |= 0x20000;
        return pass(tables::keeper_repeat, plan_code::forward_pass) ? 1 : 0;
    }

    // The ball line splits the tries: up to 0 the short and wide tables, from 1 the table ahead
    // and then the pass by ball line. Answers 1 for a plan and -1 to go on to the fallback.
    int full_backs() {
        opts |= r.call(fn::get_strategy_pass_options, f.addr());
        if (line < 1) {
            if (pass(tables::back_short, plan_code::pass) || pass(tables::back_wide, plan_code::pass)) {
                return 1;
            }
        } else {
            if (pass(tables::back_ahead, plan_code::pass)) {
                return 1;
            }
            // Added after the table ahead has been tried, so of the tries here this bit affects
            // only the pass by ball line.
            if ((flags & first_flag) == 0) {
                opts |= 0x8;
            }
            if (r.call(fn::try_pass_by_ball_line, f.addr(), opts) != 0) {
                r.call(fn::maybe_plan_through_run, f.addr(), flags);
                return 1;
            }
        }
        // The window lies wholly at negative lines, so only the short and wide branch can lead
        // into it. It tests the same bit as direct_pass, with a table and options of its own.
        if ((bits & 2) != 0 && (flags & first_flag) != 0 && line >= -343 && line <= -151) {
            const uint32_t mate =
                r.call(fn::pick_from_option_table, f.addr(), tables::wide_direct.addr, tables::wide_direct.entries, wide_direct_extra);
            if (mate != 0) {
                r.call(fn::plan_direct_pass, f.addr(), mate);
                return 1;
            }
        }
        return -1;
    }

    // The forward tries of roles 6, 7, 9 and 10 after the attack chance rolls.
    bool attack_tries(uint8_t role) const {
        if (role == 9 || role == 10) {
            return pass(tables::forward_ahead, plan_code::long_pass) || pass(tables::forward_long, plan_code::long_pass);
        }
        const int32_t low = role == 6 ? -50 : 1, high = role == 6 ? 51 : 101;
        const bool band = role == 6 ? (line > low && line < high) : (line >= low && line < high);
        if (band) {
            return pass(tables::midfield_centre, plan_code::pass) || pass(tables::midfield_long, plan_code::long_pass) ||
                   pass(tables::midfield_across, plan_code::long_pass);
        }
        if (line < high) {
            return pass(tables::midfield_back, plan_code::pass);
        }
        return pass(tables::midfield_ahead, plan_code::long_pass) || pass(tables::midfield_far, plan_code::long_pass);
    }

    // All option bits are gathered before the attack tries, because those read opts too. A
    // successful attack roll whose tables find nobody falls through to the role's own tables.
    int midfield_and_forwards(uint8_t role) {
        if (strategy_byte() == 1) {
            opts |= 0x900;
        }
        opts |= r.call(fn::get_strategy_pass_options, f.addr());
        if ((flags & second_flag) != 0) {
            opts |= 0x10100;
        }
        if (r.call(fn::roll_team_attack_chance, f.addr()) != 0 && attack_tries(role)) {
            return 1;
        }
        if (role == 6) {
            if (pass(tables::midfield_first, plan_code::pass) || pass(tables::midfield_second, plan_code::pass)) {
                return 1;
            }
            // The count is tested first, so below 91 the strategy roll is not drawn.
            if (play_count() < 91 || r.call(fn::roll_strategy_option, f.addr(), flags) == 0) {
                return -1;
            }
            if ((b.steps_since_kick() & 1) != 0 && r.call(fn::plan_forward_pass, f.addr()) != 0) {
                return 1;
            }
            return pass(tables::deep_first, plan_code::last_try) ? 1 : -1;
        }
        if (role == 7) {
            const uint32_t mate = pass_from(r, f, tables::wide_first, plan_code::pass, opts);
            if (mate != 0) {
                // A teammate is already chosen here, so the answer is 1 whether or not the through
                // pass can be planned. The near target rule applies only when the through pass is
                // not tried.
                if (setting_rolls(r, f, through_field) && forward_role() && t.set_piece_side() != 2) {
                    r.call(fn::plan_through_pass, f.addr(), mate);
                    return 1;
                }
                near_target_rule();
                return 1;
            }
            return pass(tables::midfield_second, plan_code::pass) || pressed_forward_pass() ? 1 : -1;
        }
        // Roles 9 and 10 end up here. Their through pass needs the second flag clear and a ball
        // line of at most 303, where role 7 asks for a forward position and a set piece side other
        // than 2.
        const uint32_t mate = pass_from(r, f, tables::forward_first, plan_code::pass, opts);
        if (mate != 0) {
            if ((flags & second_flag) == 0 && setting_rolls(r, f, through_field) && line < 304) {
                r.call(fn::plan_through_pass, f.addr(), mate);
                return 1;
            }
            near_target_rule();
            return 1;
        }
        return pass(tables::forward_second, plan_code::long_pass) || pressed_forward_pass() ||
                       pass(tables::forward_last, plan_code::pass)
                   ? 1
                   : -1;
    }

    // The through run is offered only after the first table has made a pass, and the answer stays
    // 1 whatever comes of it.
    int centre_forward() {
        if ((flags & second_flag) != 0) {
            opts |= 0x10100;
        }
        if (wide_strategy(strategy_byte())) {
            opts |= 0x2000;
        }
        if (pass(tables::centre_forward, plan_code::pass)) {
            r.call(fn::maybe_plan_through_run, f.addr(), flags);
            return 1;
        }
        return pass(tables::forward_last, plan_code::pass) ? 1 : -1;
    }

    // Answers 1 for a plan, 0 to keep the ball and -1 for no answer. An index above 10 gives -1
    // and so goes straight to the fallback.
    int role_stage() {
        const uint8_t role = r.view<position_record>(f.position_record()).position_index();
        switch (role) {
        case 0:
        case 1:
        case 2:
        case 3:
            return keeper_and_backs();
        case 4:
        case 5:
            return full_backs();
        case 6:
        case 7:
        case 9:
        case 10:
            return midfield_and_forwards(role);
        case 8:
            return centre_forward();
        default:
            return -1;
        }
    }

    bool fallback() {
        // With no flag in the low half, a successful skill roll and a kicker distance under 240
        // keep the ball before any table is tried.
        if ((flags & 0xFFFF) == 0 && pass_skill_rolls(r, f) && static_cast<uint32_t>(ram::kicker_distance(r.rdram())) < 240) {
            return false;
        }
        const uint8_t s = strategy_byte();
        opts = base;
        if (s == 5) {
            opts |= 0x1001;
        }
        // The chance is rolled only when both flags are set and the strategy is not 1. The first
        // flag alone, under another strategy, leaves these bits out.
        if (s == 1 || (flags & first_flag) == 0 ||
            ((flags & 3) == 3 && r.call(fn::roll_strategy_chance_b, f.addr()) != 0)) {
            opts |= 0x900;
        }
        if (wide_strategy(s)) {
            opts |= 0x2000;
        }
        if (line >= 201) {
            if (r.call(fn::try_pass_deep_tables, f.addr(), opts) != 0) {
                const uint8_t role = r.view<position_record>(f.position_record()).position_index();
                // The run is an extra on top of a pass already made, so the stage answers true
                // even if these tests fail. When the deep tables find nobody, control goes on to
                // the common tables below.
                if (line <= 303 && ((r.at(ram::position_flags_by_index, role) & forward_roles) != 0 || forward_role()) &&
                    setting_rolls(r, f, through_field)) {
                    r.call(fn::maybe_plan_through_run, f.addr(), flags);
                }
                return true;
            }
        } else if (line < -100 && ::us::ram::restart_phase(r.rdram()) == 0 && ram::kicker_distance(r.rdram()) >= 181) {
            // Clears every option, including the base ones and those added just above, for all
            // three table tries that follow.
            opts = 0;
        }
        if (pass(tables::fallback_first, plan_code::pass)) {
            return true;
        }
        if (r.call(fn::roll_strategy_table_chance, f.addr()) != 0 && pass(tables::fallback_long, plan_code::long_pass)) {
            return true;
        }
        return pass(tables::fallback_last, plan_code::pass);
    }

    // The plan's speed and count are reset and the saved plan is cancelled before any stage runs,
    // so this happens even when the answer is to keep the ball.
    bool decide() {
        f.arrival_radius() = decision_arrival_radius;
        p.current().speed_factor() = default_plan_speed;
        p.current().count() = 0;
        r.call(fn::cancel_saved_plan, f.addr());
        opts = r.call(fn::get_onside_option, f.addr());
        // The second roll is drawn only if the first succeeds. If each passed half the time and
        // the coin were even, 0x4000 would come up one time in eight, 0x8 three in eight, and
        // neither in half of the cases.
        if (setting_rolls(r, f, option_field)) {
            if (setting_rolls(r, f, option_field)) {
                opts |= (lcg(r) & 1) != 0 ? 0x4000 : 0x8;
            } else {
                opts |= 0x8;
            }
        }
        // Must come after the rolls and before the first stage, since the role stage adds bits to
        // opts.
        base = opts;
        if (area_pass()) {
            return true;
        }
        ball_x = int_abs(b.pos_x());
        // The chain stops at the first stage that makes a plan, so later stages neither draw
        // random numbers nor touch the plan.
        if (through_ball() || skilled_long_pass() || long_ball() || direct_pass() || wide_player_pass() || forward_pass()) {
            return true;
        }
        const int role = role_stage();
        // Only -1 leads on to the fallback; 0 is a real answer and ends the decision.
        if (role >= 0) {
            return role != 0;
        }
        return fallback();
    }
};

void func_801EF3D8_ovl_29F940(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801EF3D8_ovl_29F940);
    const auto [f, flags] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    // The random halfword comes first, before anything else is drawn.
    const uint16_t bits = static_cast<uint16_t>(r.call(engine::fn::next_lfsr16));
    // The values follow the member order of the struct. The zeros stand for opts, base and ball_x,
    // which decide fills in before a stage reads them.
    decision d{r, f, flags, t, opponents_of(r, t), t.plan(), named_ball(r), bits, 0, 0, t.ball_forward_z(), 0};
    r.ret(d.decide() ? 1 : 0);
}

} // namespace

routine_table holder_decision_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801EF3D8_ovl_29F940),
    };
    return {tactics_section, table};
}

} // namespace us::match
