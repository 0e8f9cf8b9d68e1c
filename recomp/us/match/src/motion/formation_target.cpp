// A player's target point at his formation place, the player who is at the ball in the widest
// sense, and a word copier chosen by flags.
#include "us_match/routines.hpp"

#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace motion;

constexpr int32_t goal_line = 509;
// The target stays at least this far inside the team's own half.
constexpr int32_t halfway_margin = 10;

void set_player_formation_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_formation_target);
    const auto [f, side] = r.args<match_figure, uint32_t>();
    const position_record p = r.view<position_record>(f.position_record());
    const uint8_t position_class = position_bits::position_class::get(p.flags());
    const int32_t depth = static_cast<uint16_t>(p.depth().get()) + r.at(ram::formation_depth_offsets, position_class);
    if (attacks_plus_z(r.at(ram::team_records, side))) {
        int32_t z = depth - goal_line;
        if (z >= -(halfway_margin - 1)) {
            z = -halfway_margin;
        }
        f.target_z() = static_cast<int16_t>(z);
        f.target_x() = p.formation_x().get();
        r.ret(0.0f);
        return;
    }
    int32_t z = goal_line - depth;
    if (z < halfway_margin) {
        z = halfway_margin;
    }
    f.target_z() = static_cast<int16_t>(z);
    f.target_x() = static_cast<int16_t>(-p.formation_x());
    r.ret(pi_f);
}

void get_current_ball_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_current_ball_player);
    const match_ball b = ball(r);
    for (const uint32_t player :
         {b.possessor().get(), b.kicker().get(), ram::recorded_kicker(rdram).get(), ram::power_shooter(rdram).get()}) {
        if (player != 0) {
            r.ret(player);
            return;
        }
    }
    r.ret(0);
}

void select_words_by_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_words_by_flags);
    const auto [a, b, source, flags] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<uint32_t> src = r.span<uint32_t>(source, 4);
    // Later bits override earlier ones: 0x2 over 0x1 for A, 0x4 over 0x8 for B.
    struct choice {
        uint32_t bit;
        uint32_t destination;
        uint32_t word;
    };
    for (const choice& c : {choice{0x1, a, 0}, choice{0x2, a, 1}, choice{0x8, b, 2}, choice{0x4, b, 3}}) {
        if ((flags & c.bit) != 0) {
            r.span<uint32_t>(c.destination, 1)[0] = src[c.word].get();
        }
    }
}

} // namespace

routine_table formation_target_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_player_formation_target),
        US_ROUTINE(get_current_ball_player),
        US_ROUTINE(select_words_by_flags),
    };
    return {match_motion_section, table};
}

} // namespace us::match
