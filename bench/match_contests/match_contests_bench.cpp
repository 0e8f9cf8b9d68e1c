// The frame's ball contest: find_ball_contact_entry over a full contact list (24 entries, most
// of them inside their window) and find_loose_ball_receiver over the 22 enlisted figures, all
// near the ball, through the function lookup with the match sections loaded from the release's
// table. The ball's step changes every frame. Reported as the share of the 16.7 ms frame.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

// As a fraction of the frame: 0.002 of 16.7 ms is about 33 microseconds.
constexpr double share_aim = 0.002;
constexpr uint32_t models = 0x80700000;
// Lies 64 KiB above models, so the figure models placed from there must end before it.
constexpr uint32_t contact_record = 0x80710000;
constexpr uint32_t contact_entries = 24;

// Builds both lists once, so the timed frame has only the ball to rewrite. The sections are loaded
// first because the calls further down find their functions through the lookup.
struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section, us::match_frame_loop_section,
                                                us::match_motion_section, uint32_t{49}});
        bench_support::place_two_teams(rdram, models, 1.5f, 1.0f, 0.5f);
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            t.opponent_team() = us::ram::team_records.address_of(1 - side);
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f = figure(side, i);
                // Squad members lie back to back inside the team record, so figure i gets the
                // address of member i.
                f.player() = t.addr() + us::team_record::members_offset + us::team_player::size * i;
                f.body_size() = 17.5f;
                f.ball_distance() = 10.0f;
            }
        }
        // Reach 10 ahead, radius 8, height 0 +- 20, touch only.
        const uint8_t record[] = {10, 0, 8, 0, 20, 1, 0x80};
        // The record is written byte by byte through store_u8, so host byte order plays no part.
        // sizeof equals the element count only because the elements are bytes.
        for (uint32_t i = 0; i < sizeof record; i++) {
            recomp::store_u8(rdram, contact_record + i, record[i]);
        }
        // An end equal to the start means an empty list, so this has to precede the appends.
        us::match::ram::contact_list_end(rdram) = us::match::ram::contact_list;
        for (uint32_t k = 0; k < contact_entries; k++) {
            // Sides alternate and the figure advances every second entry. With 24 entries for 22
            // figures, the last two (k = 22 and 23) come back to figure 0 of each side.
            recomp::call(rdram, &ctx, us::match::fn::append_player_list_record,
                         figure(k % 2, k / 2 % us::pitch_slots).addr(), contact_record, 0.0f);
        }
        us::match::ram::meeting_list_end(rdram) = us::match::ram::meeting_list;
        recomp::store_u32(rdram, us::match::ram::meeting_list, 0);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                recomp::call(rdram, &ctx, us::match::fn::enlist_figure_for_ball_meeting, figure(side, i).addr());
            }
        }
        us::kernel::ram::match_scene_mode(rdram) = 0;
    }
    // Sides are figures_per_side records apart, not pitch_slots, so the records after the pitch
    // players are skipped.
    us::match_figure figure(uint32_t side, uint32_t i) const {
        return {rdram, us::ram::match_figures.address_of(side * us::figures_per_side + i), "bench"};
    }
};

void BM_MatchContestFrame(benchmark::State& state) {
    // Static, so the five repetitions reuse one setup while frame and met start again at 0.
    static Setup s;
    const us::match_ball b(s.rdram, us::ram::ball_addr, "bench");
    uint32_t frame = 0;
    uint32_t met = 0;
    bench_support::timed_frames(state, [&] {
        ++frame;
        // Runs from 0 to 6.3, just over a full turn, so the ball's path hardly jumps when the
        // count wraps.
        const float t = static_cast<float>(frame % 64) * 0.1f;
        // Cleared every frame so that a ball won in the previous frame is loose again.
        b.holder() = b.possessor() = b.last_touch() = 0;
        b.flags_a() = b.flags_b() = 0;
        // From reference to position, x differs by a constant 6 and z by 1 + sin(t), so only the z
        // part of the step varies, between 0 and 2. At t = 0 the ball goes from (-2, 1) to (4, 2).
        b.reference_x() = -3.0f + std::cos(t);
        b.reference_z() = 1.0f;
        b.pos_x() = 3.0f + std::cos(t);
        b.pos_z() = 2.0f + std::sin(t);
        b.pos_y() = 2.0f;
        // The ball is not reset between the two calls, so the second sees whatever the first one
        // left in it.
        met += recomp::call(s.rdram, &s.ctx, us::match::fn::find_ball_contact_entry) != 0 ? 1 : 0;
        met += recomp::call(s.rdram, &s.ctx, us::match::fn::find_loose_ball_receiver) != 0 ? 1 : 0;
    });
    // One hit by either routine in the whole run is enough to pass; none at all means the timing
    // covered no contest.
    if (met == 0) {
        state.SkipWithError("nobody met the ball");
    }
}
BENCHMARK(BM_MatchContestFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_MatchContestFrame", "match contest frame", share_aim);
}
