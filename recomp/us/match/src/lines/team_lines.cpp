// The team lines of each match step (section 50): which team counts as attacking, the line update
// that suits the last restart, the tactics of both teams with their formations, the compactness,
// the block fronts, the team decisions and the zone values that the positioning code reads.
#include <algorithm>
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "lines_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::lines {
namespace {

constexpr uint32_t release_distance = 100;
constexpr uint32_t ball_gathered = 0x40;
constexpr uint32_t tactics_in_force = 0x40;
constexpr uint32_t possession_side_bit = 0x20;
constexpr uint16_t figure_marks = 0x300;
// Under this tactic, update_team_in_possession uses the fixed base of 60 in place of the team's
// own base_setting.
constexpr uint8_t holding_line_tactic = 7;
constexpr int16_t holding_line_base = 60;
// This is 1/360: line depths that sum to 180 or -180 give a factor of 0.5, and from 360 on the
// caller caps it at 1.
constexpr float compactness_scale = 0.0027777778f;
constexpr uint32_t possession_bytes[] = {0xE4A, 0xE4B, 0xE4C, 0xE80, 0xE81, 0xE82, 0xE83};
// Tactics 17 to 20 double as indices of formation rows, so apply_tactic_formation passes the
// tactic straight to formation_row. With 21 rows, 20 is also the last valid index.
constexpr uint8_t first_formation_tactic = 17;
constexpr uint8_t last_formation_tactic = 20;
constexpr uint32_t formation_rows = 21;
constexpr uint32_t formation_row_bytes = 66;
constexpr uint32_t zones = 3;
constexpr uint32_t zone_row_bytes = 44;
constexpr uint32_t tactic_columns = 22;
using ram::zone_value_table_a;
using ram::zone_value_table_b;

team_lines side_lines(const routine& r, uint32_t s) { return team_lines(r.at(::us::ram::team_records, s)); }
team_lines opponent_of(const routine& r, const team_lines& t) { return lines_of(r, t.team().opponent_team(), "opposing"); }

// Stores both words as given, with no check for null. A later update_team_in_possession may keep
// this attacking team, but it always derives the defending one again from that team's opponent.
void set_line_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_teams);
    const auto [attacking, defending] = r.args<uint32_t, uint32_t>();
    line_attacking_team(rdram) = attacking;
    line_defending_team(rdram) = defending;
}

// Runs for both teams when the attacking side changes, not just for the one that gained the ball.
// The possession_reset flag set here lasts until the next update_team_in_possession clears it on
// entry.
void reset_team_possession_state(const routine& r) {
    for (uint32_t s = 0; s < sides; s++) {
        const team_lines t = side_lines(r, s);
        for (const uint32_t o : possession_bytes) {
            t.team().byte(o) = 0;
        }
        t.line_flags() |= possession_reset;
        t.side_word() &= ~possession_side_bit;
        r.call(kernel::fn::reset_team_block_ec8, t.addr());
        t.team().timing_bits() = static_cast<uint16_t>(r.call<uint32_t>(scene3d::fn::get_random));
        for (uint32_t i = 0; i < pitch_slots; i++) {
            // The complement is computed as an int, so it is cut back to 16 bits before it is
            // applied to the halfword.
            team_figure(r, t.team(), i).control_flags() &= static_cast<uint16_t>(~figure_marks);
        }
    }
}

void update_lines_in_play(const routine& r, const team_lines& a, const team_lines& d) {
    // The defending team's offset goes in with its sign turned, just as set_team_block_fronts
    // turns the sign when it carries a depth from one team to the other.
    r.call(fn::update_team_lines, a.addr(), d.addr(), a.own_offset().get(), static_cast<int16_t>(-d.own_offset()));
}

void reset_and_store_team_lines(const routine& r, const team_lines& a, const team_lines& d) {
    // The callee gets the addresses of two halfwords in this frame, which must stay open until the
    // call returns. Nothing here reads them back: the offsets stored next are the fixed -150 and
    // 210.
    const recomp::StackFrame slots(r.ctx(), 4);
    r.call(fn::reset_team_lines, a.addr(), d.addr(), slots.addr(0), slots.addr(2));
    r.call(fn::store_team_line_offsets, a.addr(), d.addr(), reset_own_offset, reset_other_offset);
}

void set_team_lines_for_box_restart(const routine& r, const team_lines& a, const team_lines& d) {
    a.state() = attacking_shape;
    d.state() = defending_shape;
    // Depths are set directly, without update_team_lines. With both bases at 60, the attacking
    // line lands at 80 and the defending line at -389.
    a.line_depth() = static_cast<int16_t>(a.base() + 20);
    d.line_depth() = static_cast<int16_t>(d.base() - 449);
    r.call(fn::store_team_line_offsets, a.addr(), d.addr(), int16_t{20}, int16_t{449});
}

// The lines from a point ahead of the restart spot: `ahead` beyond it, limited to 0..350 when
// `limited`.
void update_lines_from_spot(const routine& r, const team_lines& a, const team_lines& d, int32_t ahead, bool limited) {
    // With the ball deeper than -150 for the attacking team, the restart is handled like open play
    // with neutral lines. A depth of exactly -150 still takes the shaped path below.
    if (a.ball_depth() < -150) {
        a.deep_ball_count() = 0;
        d.deep_ball_count() = 0;
        a.state() = neutral;
        d.state() = neutral;
        update_lines_in_play(r, a, d);
        return;
    }
    a.state() = attacking_shape;
    d.state() = defending_shape;
    // update_lines_in_play takes the depth from the team record, so the restart depth is lent to
    // ball_depth for that call. The real value must be put back afterwards, because the tactic
    // step reads ball_depth later in the same match step.
    const int16_t own_depth = a.ball_depth();
    int32_t depth = r.call<int32_t>(fn::get_team_forward_z, a.addr(), int32_t{ball(r).restart_z()} + ahead);
    if (limited) {
        // A converted depth of 420 becomes 350, and -40 becomes 0.
        depth = std::clamp(depth, 0, 350);
    }
    a.ball_depth() = static_cast<int16_t>(depth);
    a.line_flags() |= from_restart_spot;
    update_lines_in_play(r, a, d);
    a.ball_depth() = own_depth;
}

// Phase 0 is open play. Phases 5 to 8 use the restart spot only while match_scene_mode is nonzero
// and then fall back to the open-play update. A phase above 10 leaves the lines as the previous
// step left them.
void apply_line_update(const routine& r, const team_lines& a, const team_lines& d) {
    const uint8_t restart = ::us::ram::restart_phase(r.rdram());
    const bool stopped = kernel::ram::match_scene_mode(r.rdram()) != 0;
    switch (restart) {
    case 0:
        if ((ball(r).flags_b() & ball_gathered) != 0) {
            reset_and_store_team_lines(r, a, d);
        } else {
            update_lines_in_play(r, a, d);
        }
        break;
    case 1:
    case 3:
    case 10:
        reset_and_store_team_lines(r, a, d);
        break;
    case 2:
        update_lines_from_spot(r, a, d, 150, false);
        break;
    case 4:
    case 9:
        set_team_lines_for_box_restart(r, a, d);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        if (stopped) {
            update_lines_from_spot(r, a, d, 100, true);
        } else {
            update_lines_in_play(r, a, d);
        }
        break;
    default:
        break;
    }
}

// Compares the low two bits of the flags slot by slot, so a single differing slot rejects the
// whole formation.
bool formation_roles_match(const routine& r, uint32_t a, uint32_t b) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const position_record pa = r.view<position_record>(a + position_record::size * i);
        const position_record pb = r.view<position_record>(b + position_record::size * i);
        if ((pa.flags() & 3) != (pb.flags() & 3)) {
            return false;
        }
    }
    return true;
}

// Each figure receives the address of its record, not a copy, so later changes to that formation
// row show through the figure.
void assign_formation_records(const routine& r, const team_record& t, uint32_t first) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        team_figure(r, t, i).position_record() = first + position_record::size * i;
    }
}

// The index must be below 21. Rows lie end to end inside the team record, so row 17 starts 1122
// bytes after formations_offset.
uint32_t formation_row(const routine& r, const team_record& t, uint32_t index) {
    r.require_index(index, formation_rows, "formation row");
    return t.addr() + team_record::formations_offset + formation_row_bytes * index;
}

bool formation_tactic(uint8_t tactic) { return tactic >= first_formation_tactic && tactic <= last_formation_tactic; }

// A formation tactic uses its own row only if its roles match those of the base formation,
// otherwise the base row. Going from a formation tactic to an ordinary one restores the base row,
// and a change between two ordinary tactics leaves the figures alone. previous_tactic must keep
// the old value until the last line, since the second branch tests it.
void apply_tactic_formation(const routine& r, const team_lines& t) {
    const uint32_t base = formation_row(r, t.team(), t.team().formation_index());
    const uint8_t tactic = t.active_tactic();
    if (formation_tactic(tactic)) {
        const uint32_t own = formation_row(r, t.team(), tactic);
        assign_formation_records(r, t.team(), formation_roles_match(r, own, base) ? own : base);
    } else if (formation_tactic(t.previous_tactic())) {
        assign_formation_records(r, t.team(), base);
    }
    t.previous_tactic() = tactic;
}

// Tactics 1 and 16 push the line up towards the other team's line while attacking in shape.
void push_line_up(const team_lines& t, int32_t m, int32_t base, int32_t limit) {
    if (t.attacking() != 0 && t.state() == attacking_shape) {
        // The limit applies before the base is added. With m 20, other_offset 380 and base 60,
        // tactic 1 gives min(max(20, 80), 100) + 60 = 140, while the limit of 50 for tactic 16
        // gives 110.
        t.line_depth() = static_cast<int16_t>(std::min(std::max<int32_t>(m, t.other_offset() - 300), limit) + base);
    }
}

// Runs after apply_line_update, so its cases override the line_depth set there. Tactics without a
// case, 0 among them, keep that depth.
void func_80275ED0_ovl_4E23D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s50::fn::func_80275ED0_ovl_4E23D0);
    const team_lines t(r.arg<team_record>());
    // The selected tactic counts only while its bit in side_word is set; otherwise the team plays
    // tactic 0.
    t.active_tactic() = (t.side_word() & tactics_in_force) != 0 ? t.selected_tactic().get() : uint8_t{0};
    if (t.active_tactic() != t.previous_tactic()) {
        apply_tactic_formation(r, t);
    }
    const int32_t m = t.own_offset();
    const int32_t base = t.base();
    switch (t.active_tactic()) {
    case 1:
        push_line_up(t, m, base, 100);
        break;
    case 16:
        push_line_up(t, m, base, 50);
        break;
    case 4:
        // Tactics 4, 5 and 15 can only hold the line back. Here, with base 60, an offset of 20 is
        // cut to -150 and gives -90, while -200 is kept and gives -140.
        t.line_depth() = static_cast<int16_t>(std::min(m, -150) + base);
        break;
    case 5:
        t.line_depth() = static_cast<int16_t>(std::min(m, -250) + base);
        break;
    case 15:
        t.line_depth() = static_cast<int16_t>(std::min(m, -100) + base);
        break;
    case 6:
        // Only a line deeper than -350 that is also behind the ball moves: -400 with the ball at
        // -370 becomes -370. The limiting call comes second because it has to work on the new
        // depth.
        if (kernel::ram::match_scene_mode(rdram) == 0 && t.line_depth() < -350 && t.line_depth() < t.ball_depth()) {
            t.line_depth() = t.ball_depth().get();
            r.call(fn::limit_line_behind_ball, t.addr());
        }
        break;
    default:
        break;
    }
}

void set_team_block_fronts(const team_lines& d, const team_lines& a, float c) {
    const int32_t b = d.ball_depth();
    float reach = 150.0f;
    if (b < -350) {
        reach = 90.0f;
    } else if (b <= 0) {
        // The reach shrinks evenly from 150 at depth 0 to 90 at -350, where it meets the fixed
        // value without a jump; -175 gives about 120.
        reach = 150.0f + float(b) * 0.17142858f;
    }
    // With line_depth -200, reach 150 and factor 0.5 the defending front is -125 and the attacking
    // one 125. The limits differ, so a defending front of -310 gives 290, not 310.
    d.block_front() = static_cast<int16_t>(std::max(trunc_w(float(d.line_depth().get()) + reach * c), -310));
    a.block_front() = static_cast<int16_t>(std::min(-int32_t{d.block_front()}, 290));
}

// Needs both fronts already set, and changes one team without mirroring the result to the other.
// Under tactic 5 a team without possession gets a shorter reach of 120: line_depth -300 with
// factor 0.5 gives -240. In either case the front ends no higher than -100.
void limit_block_front_by_tactic(const team_lines& t, float c) {
    switch (t.active_tactic()) {
    case 5:
        if (t.attacking() == 0) {
            t.block_front() = static_cast<int16_t>(std::max(trunc_w(float(t.line_depth().get()) + 120.0f * c), -350));
        }
        if (t.block_front() >= -99) {
            t.block_front() = -100;
        }
        break;
    case 4:
        if (t.block_front() > 60) {
            t.block_front() = 60;
        }
        break;
    default:
        break;
    }
}

void set_team_zone_values(const routine& r, const team_lines& t) {
    const uint8_t tactic = t.active_tactic();
    r.require_index(tactic, tactic_columns, "tactic of the zone tables");
    const uint32_t figure = t.team().first_figure();
    for (uint32_t i = 0; i < zones; i++) {
        const int32_t h = r.call<int32_t>(fn::get_team_byte_threshold, figure);
        const int32_t a = r.span<int8_t>(zone_value_table_a + zone_row_bytes * i + tactic, 1)[0];
        // Thresholds below 48 add nothing here, because the inner clamp stops at 0. For example, h
        // 100 and a table value of 5 give 5 + 26 + 12 = 43.
        t.team().run_threshold_out(i) = static_cast<uint16_t>(std::clamp(a + std::clamp((h >> 1) - 24, 0, 127) + 12, 0, 127));
        const int32_t h2 = r.call<int32_t>(fn::get_team_byte_threshold, figure);
        const int32_t b = r.span<int8_t>(zone_value_table_b + zone_row_bytes * i + tactic, 1)[0];
        t.team().run_threshold_in(i) = static_cast<uint16_t>(std::clamp(b + (h2 >> 1) + 20, 0, 127));
    }
}

// Any one of these conditions is enough. If none holds, the attacking team of the previous step
// stays. The ball's z distance from the release point is truncated first, so it must reach 101
// whole units to count.
bool attacking_team_may_change(const routine& r, const match_ball& b) {
    const int32_t moved = r.call<int32_t>(fn::get_int_abs, trunc_w(float(ram::release_point_z(r.rdram()).get()) - b.pos_z()));
    return b.possessor() != 0 || b.named_figure(0) != 0 || side_lines(r, 0).team().designated_receiver() != 0 ||
           side_lines(r, 1).team().designated_receiver() != 0 || b.kicker() != 0 || ram::recorded_kicker(r.rdram()) != 0 ||
           kernel::ram::match_scene_mode(r.rdram()) != 0 || moved > int32_t{release_distance};
}

void update_team_in_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_in_possession);
    for (uint32_t s = 0; s < sides; s++) {
        // Clearing comes first because reset_team_possession_state may set this flag again further
        // down, and that mark has to survive this step.
        side_lines(r, s).line_flags() &= ~possession_reset;
    }
    const match_ball b = ball(r);
    if (attacking_team_may_change(r, b)) {
        if (::us::ram::restart_phase(rdram) != 0) {
            // In a stoppage, the opponent of the conceding team attacks; in open play it is the
            // team of the last figure to touch the ball.
            line_attacking_team(rdram) = lines_of(r, b.conceding_team(), "stoppage").team().opponent_team().get();
        } else {
            if (b.last_touch() == 0) {
                r.fatal("open play with no last-touch figure\n");
            }
            line_attacking_team(rdram) = r.view<match_figure>(b.last_touch()).team().get();
        }
    }
    const team_lines a = lines_of(r, line_attacking_team(rdram), "attacking");
    const team_lines d = opponent_of(r, a);
    line_defending_team(rdram) = d.addr();
    const mem_ref<uint16_t> countdown = line_settle_countdown(rdram);
    // Counts 2, 1, 0, and any other value drops to 0. A change of attacking team restarts it at 2,
    // which has to be detected before the possession fields are rewritten below.
    countdown = static_cast<uint16_t>(countdown == 1 || countdown == 2 ? countdown - 1 : 0);
    if (a.attacking() == 0) {
        countdown = 2;
        reset_team_possession_state(r);
    }
    a.attacking() = 1;
    d.attacking() = 0;
    for (const team_lines* t : {&a, &d}) {
        // active_tactic is still the one left by the previous step, since the tactic routine
        // refreshes it only further down. A switch to or from tactic 7 therefore reaches the base
        // one step later.
        t->base() = t->active_tactic() == holding_line_tactic ? holding_line_base : t->base_setting().get();
    }
    const mem_ref<uint16_t> steps = ram::tracking_counter(rdram);
    steps = static_cast<uint16_t>(kernel::ram::match_scene_mode(rdram) != 0 ? 0 : steps + 1);
    apply_line_update(r, a, d);
    r.call(s50::fn::func_80275ED0_ovl_4E23D0, a.addr());
    r.call(s50::fn::func_80275ED0_ovl_4E23D0, d.addr());
    // Taken after both tactic calls, so the factor reflects their line changes. Depths of -200 and
    // 20 sum to -180 and give 0.5 for both teams.
    const float sum = float(side_lines(r, 0).line_depth().get()) + float(side_lines(r, 1).line_depth().get());
    const float c = std::min(std::fabs(sum) * compactness_scale, 1.0f);
    side_lines(r, 0).team().depth_factor() = c;
    side_lines(r, 1).team().depth_factor() = c;
    set_team_block_fronts(d, a, c);
    limit_block_front_by_tactic(a, c);
    limit_block_front_by_tactic(d, c);
    r.call(fn::update_team_tactic, a.addr(), uint32_t{countdown});
    r.call(fn::update_team_tactic, d.addr(), uint32_t{countdown});
    set_team_zone_values(r, a);
    set_team_zone_values(r, d);
    r.ret(uint32_t{countdown});
}

} // namespace

routine_table team_line_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_line_teams),
        US_SECTION_ROUTINE(s50, func_80275ED0_ovl_4E23D0),
        US_ROUTINE(update_team_in_possession),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::lines
