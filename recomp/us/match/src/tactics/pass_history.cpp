// The pass history: the last four planned passes of each side, which keep a computer team from
// passing straight back to the player who has just passed and let the match logic notice a
// ball going back and forth between two players. It lies in the motion library's memory, so it
// outlives reloads of this module.
#include <cstdlib>

#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

constexpr uint32_t stamp_mask = 0x7FFF;
// A pass target this near the ball, a distance this close to the recorded one, or a pass this
// recent counts as the same pass.
constexpr int32_t near_ball = 40;
constexpr int32_t same_length = 20;
constexpr int32_t recent_frames = 90;

uint32_t ring_index(const routine& r) { return ram::pass_ring_index(r.rdram()); }
uint16_t frame_stamp(const routine& r) { return ::us::ram::match_frame_counter(r.rdram()) & stamp_mask; }

void record_pass_sample(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_pass_sample);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t target_word = t.plan().plan_partner();
    // The pass execution calls this only for a planned pass.
    if (target_word == 0) {
        r.fatal("team 0x%08X has no pass target\n", t.addr());
    }
    const match_figure target = named_figure(r, target_word);
    const uint32_t index = (ring_index(r) + 1) & 3;
    ram::pass_ring_index(rdram) = static_cast<uint8_t>(index);
    const pass_sample s = sample(r, t, index);
    s.passer() = static_cast<uint8_t>(f.slot());
    s.target() = static_cast<uint8_t>(target.slot());
    s.stamp() = frame_stamp(r);
    s.distance() = static_cast<int16_t>(trunc_w(target.ball_distance().get()));
    s.bearing() = target.ball_bearing().get();
}

void is_pass_history_repeating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_pass_history_repeating);
    const team_record t = team_of(r, r.arg<match_figure>());
    const uint32_t index = ring_index(r);
    const pass_sample latest = sample(r, t, index), back2 = sample(r, t, index + 2);
    if (back2.target() != latest.target()) {
        r.ret(0);
        return;
    }
    if (latest.distance() < near_ball || std::abs(back2.distance() - latest.distance()) < same_length ||
        std::abs(back2.stamp() - latest.stamp()) < recent_frames) {
        r.ret(1);
        return;
    }
    r.ret(sample(r, t, index + 1).target() == sample(r, t, index - 1).target() ? 1 : 0);
}

void is_recent_passer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_recent_passer);
    const auto [f, candidate] = r.args<match_figure, match_figure>();
    const pass_sample latest = sample(r, team_of(r, f), ring_index(r));
    if (candidate.slot() != latest.passer() || !open_play(r)) {
        r.ret(0);
        return;
    }
    const float d = candidate.ball_distance();
    // The stamp keeps 15 bits of the frame counter, and so does the counter it is compared with:
    // against the full counter no pass would count as recent from frame 32768 on.
    const bool recent = d < static_cast<float>(near_ball) ||
                        std::abs(static_cast<int64_t>(trunc_w(static_cast<float>(latest.distance()) - d))) < same_length ||
                        std::abs(latest.stamp() - frame_stamp(r)) < recent_frames;
    r.ret(recent ? 1 : 0);
}

} // namespace

routine_table pass_history_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(record_pass_sample),
        US_ROUTINE(is_pass_history_repeating),
        US_ROUTINE(is_recent_passer),
    };
    return {tactics_section, table};
}

} // namespace us::match
