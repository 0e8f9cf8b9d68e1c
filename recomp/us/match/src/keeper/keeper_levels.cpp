// The goalkeeper's levels and contests: the two level bytes of each team redrawn at every
// release of the ball, the opposing figure that reaches its target in time, whether the keeper
// beats a shot, and whether he can take a ball that fast at all.
#include "us_match/routines.hpp"

#include "keeper_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint32_t top_level = ram::keeper_level_count - 1;
// The remainder of the toucher's bits adds at most this much, so before a flagged keeper's extra,
// level A lies between twice the base level and 4 above that.
constexpr uint32_t level_bonus_cap = 4;
constexpr int32_t level_b_step = 25;
constexpr uint16_t shot_kick_flag = 0x4;
constexpr uint32_t shooter_variation_flag = 0x20000000;
constexpr float near_target = 40.0f;
constexpr float attack_speed_weight = 12.0f;
constexpr float attack_distance_base = 250.0f;
constexpr float speed_to_rating = 0.3046154f;
// The data bytes of the player records the levels and contests rate.
constexpr uint32_t level_divisor_byte = 0x38;
constexpr uint32_t level_b_byte = 0x24;
constexpr uint32_t shooting_byte = 0x20;
constexpr uint32_t saving_byte = 0x2B;
constexpr uint32_t catching_byte = 0x2C;
constexpr uint32_t level_b_situation = 16;
constexpr uint32_t shot_situation = 1;
constexpr uint32_t save_situation = 0x400;

int32_t rating(const routine& r, const match_figure& f, uint32_t data_byte, uint32_t situation) {
    return static_cast<int32_t>(
        r.call(fn::compute_player_rating, f.addr(), uint32_t{player_of(r, f).byte(data_byte)}, situation));
}
int32_t random_below(const routine& r, uint32_t n) {
    return static_cast<int32_t>(r.call(scene3d::fn::get_random_below, n));
}
// The planner requires these levels to stay below keeper_level_count, so a level past the last
// index is cut to it. Only the upper end is limited.
uint8_t capped(int32_t level) {
    return static_cast<uint8_t>(level > static_cast<int32_t>(top_level) ? top_level : level);
}

// Returns the opposing designated figure's address, or 0 if there is none or he is too late. With
// n above 0 his running time must be strictly below n: 60 units at speed 5 take 12 steps, so n =
// 13 passes and n = 12 fails. With n = 0 he must already be within 40 units of his target, and a
// negative n gives 0.
void opponent_reaches_target_within(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opponent_reaches_target_within);
    const auto [f, n] = r.args<match_figure, int32_t>();
    const uint32_t o = r.view<team_record>(team_of(r, f).opponent_team()).designated_figure();
    if (o == 0) {
        r.ret(0u);
        return;
    }
    const match_figure g = r.view<match_figure>(o);
    const bool reaches = n > 0 ? g.target_distance() / g.full_speed() < static_cast<float>(n)
                               : n == 0 && g.target_distance() < near_target;
    r.ret(reaches ? o : 0u);
}

void update_keeper_levels_on_release(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_keeper_levels_on_release);
    const team_record t = r.arg<team_record>();
    const match_figure keeper = team_figure(r, t, 0);
    const team_player tp = player_of(r, keeper);
    const uint16_t variation = r.view<match_figure>(ball(r).last_touch()).random_bits();
    // The divisor is game data; a zero there breaks as the console's division does.
    const int32_t divisor = r.at(ram::keeper_level_divisors, tp.byte(level_divisor_byte));
    // The low four bits are dropped before the remainder is taken: bits 0x123 give 18, and a
    // divisor of 5 leaves 3.
    auto h = static_cast<uint32_t>(static_cast<int16_t>(r.rem(int32_t{variation >> 4}, divisor)));
    if (h >= level_bonus_cap) {
        h = level_bonus_cap;
    }
    int32_t level_a = 2 * int32_t{t.keeper_base_level()} + static_cast<int32_t>(h);
    if ((tp.skill_flags() & flagged_keeper) != 0) {
        level_a += 1 + random_below(r, 2);
    }
    // Level B continues from the uncapped level A, so the cut made for the stored byte does not
    // lower its starting value.
    int32_t level_b = level_a;
    t.keeper_level_a() = capped(level_a);
    // The rating less a random number gives one extra level for each full 25 points, but only
    // above 25: an edge of 25 adds nothing, 26 adds 1 and 80 adds 3.
    const int32_t edge = rating(r, keeper, level_b_byte, level_b_situation) - random_below(r, 100);
    if (edge > level_b_step) {
        level_b += edge / level_b_step;
    }
    t.keeper_level_b() = capped(level_b);
}

void keeper_wins_shot_contest(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keeper_wins_shot_contest);
    const auto [keeper, bonus] = r.args<match_figure, int16_t>();
    const match_ball b = ball(r);
    // The keeper does not contest a pass from his own team. The ball that is no shot, tested next,
    // counts as won without any rating.
    if (team_word_of(r, b.last_touch()) == keeper.team() && kick_is_team_pass(r, b.kick_type())) {
        r.ret(0);
        return;
    }
    if ((b.kick_flags() & shot_kick_flag) == 0) {
        r.ret(1);
        return;
    }
    const match_figure shooter = r.view<match_figure>(b.last_touch());
    const auto modified = static_cast<int32_t>(
        r.call(fn::apply_rating_modifiers, shooter.addr(), rating(r, shooter, shooting_byte, shot_situation)));
    int32_t attack = trunc_w(static_cast<float>(modified) + r.call<float>(fn::get_ball_speed) * attack_speed_weight);
    // A shot gains more the smaller the reference value is: 100 adds 150, while 250 or more adds
    // nothing instead of weakening the attack.
    const int32_t distance_part = trunc_w(attack_distance_base - ram::releaser_reference_value(rdram));
    attack += distance_part > 0 ? distance_part : 0;
    // The shooter's variation of 0 to 9 is part of the defence below in either case. With the flag
    // set it is added to the attack too and cancels out; without it, it helps the keeper alone.
    const int32_t variation = shooter.random_bits() % 10;
    if ((b.flags_b() & shooter_variation_flag) != 0) {
        attack += variation;
    }
    const team_record t = team_of(r, keeper);
    const int32_t level_a = t.keeper_level_a();
    const int16_t table_value = (player_of(r, keeper).skill_flags() & flagged_keeper) != 0
                                    ? r.at(ram::keeper_defence_table_flagged, level_a)
                                    : r.at(ram::keeper_defence_table, level_a);
    const int32_t defence = rating(r, keeper, saving_byte, save_situation) + bonus + table_value + variation;
    // The comparison is strict, so equal totals go to the shooter.
    r.ret(attack < defence ? 1 : 0);
}

void keeper_handles_ball_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keeper_handles_ball_speed);
    const auto [keeper, factor] = r.args<match_figure, float>();
    if ((ball(r).kick_flags() & shot_kick_flag) == 0 || keeper.action_half(2) != 0) {
        r.ret(1);
        return;
    }
    // The product is truncated before it is compared: factor 10 at speed 20 gives 60.9, hence 60,
    // which a catching byte of 61 handles and one of 60 does not.
    const auto needed = static_cast<uint32_t>(trunc_w(factor * r.call<float>(fn::get_ball_speed) * speed_to_rating));
    r.ret(needed < player_of(r, keeper).byte(catching_byte) ? 1 : 0);
}

} // namespace

routine_table keeper_level_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(opponent_reaches_target_within),
        US_ROUTINE(update_keeper_levels_on_release),
        US_ROUTINE(keeper_wins_shot_contest),
        US_ROUTINE(keeper_handles_ball_speed),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
