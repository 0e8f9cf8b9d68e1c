// The team event tally the player action handler feeds: one byte per team for the match, and
// from the third counted event on the player who made it carries a flag in his squad record.
// Players with the conditional trait count only while the ball was just played near them.
#include <cmath>

#include "match_access.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t tally_offset = 0xE52;
constexpr int8_t flag_from = 3;
// The byte is compared as signed; it is held at its largest value so a long match keeps
// flagging instead of wrapping negative.
constexpr int8_t tally_cap = 127;
constexpr uint32_t tallied_flag = 0x40000000;
constexpr uint32_t conditional_trait = 0x4000;
constexpr uint32_t ball_counts_at_once = 0x8000000;
constexpr uint16_t late_run_action = 38;
constexpr float release_radius = 60.0f;
constexpr float reference_speed = 7.0f;
constexpr float speed_weight = 10.0f;
constexpr float low_threshold = 30.0f;
constexpr float high_threshold = 40.0f;
constexpr uint16_t low_threshold_flag = 0x2;

team_player player_of(const routine& r, const match_figure& f) {
    if (f.player() == 0) {
        r.fatal("figure 0x%08X has no player record", f.addr());
    }
    return r.view<team_player>(f.player());
}

void count_event(const routine& r, const match_figure& f) {
    if (f.team() == 0) {
        r.fatal("figure 0x%08X has no team record", f.addr());
    }
    mem_ref<int8_t> tally = r.span<int8_t>(f.team() + tally_offset, 1)[0];
    if (tally < tally_cap) {
        tally = static_cast<int8_t>(tally + 1);
    }
    if (tally >= flag_from) {
        player_of(r, f).skill_flags() |= tallied_flag;
    }
}

bool has_trait(const routine& r, const match_figure& f) {
    return (player_of(r, f).match_flags() & conditional_trait) != 0;
}

bool trait_holder_counts(const routine& r, const match_figure& f) {
    uint8_t* rdram = r.rdram();
    if ((ball(r).flags_a() & ball_counts_at_once) != 0) {
        return true;
    }
    const float rx = f.pos_x() - static_cast<float>(ram::release_point_x(rdram).get());
    const float rz = f.pos_z() - static_cast<float>(ram::release_point_z(rdram).get());
    if (std::sqrt(rx * rx + rz * rz) < release_radius) {
        return true;
    }
    if (f.action_id() != late_run_action) {
        return false;
    }
    const uint32_t k = team_of(r, f).side_index();
    const int32_t dz = r.at(ram::keeper_guard_start_z, k) - static_cast<int16_t>(trunc_w(f.pos_z().get()));
    const int32_t dx = r.at(ram::keeper_guard_start_x, k) - static_cast<int16_t>(trunc_w(f.pos_x().get()));
    const float d = std::sqrt(static_cast<float>(dz * dz + dx * dx));
    const float e = (r.call<float>(fn::get_ball_speed) - reference_speed) * speed_weight + d;
    const float threshold = (ram::shot_flags(rdram) & low_threshold_flag) != 0 ? low_threshold : high_threshold;
    return e > threshold;
}

void tally_team_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_team_event);
    auto [f] = r.args<match_figure>();
    count_event(r, f);
}

void tally_team_event_without_trait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_team_event_without_trait);
    auto [f] = r.args<match_figure>();
    if (!has_trait(r, f)) {
        count_event(r, f);
    }
}

void tally_team_event_for_trait_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_team_event_for_trait_holder);
    auto [f] = r.args<match_figure>();
    if (has_trait(r, f) && trait_holder_counts(r, f)) {
        count_event(r, f);
    }
}

} // namespace

routine_table event_tally_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(tally_team_event),
        US_ROUTINE(tally_team_event_without_trait),
        US_ROUTINE(tally_team_event_for_trait_holder),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
