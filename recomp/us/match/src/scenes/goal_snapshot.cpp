// The goal scene's snapshot of the pitch at a goal (section 9): the camera and the ball in the
// header, then the pose of every official and figure, in the scene snapshot layout that the
// match-world loaders apply.
#include "../officials/officials_access.hpp"
#include "match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"
#include "us_common/scene_snapshot.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Freezes the pitch into one fixed-point snapshot record when goal_scene_bonus_event runs. That
// routine works out a camera view from the ball's half, stores it with the ball's position, then
// calls write_goal_scene_pose once per official and figure. One running index places the poses,
// officials first, so a reader must keep that order. The written flag is raised last.
constexpr uint32_t goal_scene_section = 9;
// These are already in the header's 32 steps per unit: height 20, eye 800 out and target 450 out
// from the centre.
constexpr int16_t eye_height = 640;
constexpr int16_t eye_distance = 25600;
constexpr int16_t target_distance = 14400;

// The result must fit 16 bits, so scale 32 holds values just under 1024 and scale 1024 only those
// just under 32; 450.5 at 32 gives 14416.
int16_t fixed(float v, float scale) { return static_cast<int16_t>(trunc_w(v * scale)); }

void write_goal_scene_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s9::fn::write_goal_scene_pose);
    const auto [pose, f] = r.args<snapshot_pose, match_figure>();
    if (f.active() == 0) {
        // The rest of the slot keeps its old contents, so readers must test this flag first.
        pose.in_use() = 0;
        return;
    }
    const match_model m = r.view<match_model>(f.model());
    pose.model_flags() = m.flags().get();
    pose.frame() = fixed(m.current_frame(), 64.0f);
    pose.animation() = static_cast<uint16_t>(m.base_animation());
    pose.x() = fixed(m.position(0), 32.0f);
    pose.y() = fixed(m.position(1), 1024.0f);
    pose.z() = fixed(m.position(2), 32.0f);
    pose.heading() = fixed(f.facing(), 4096.0f);
    for (uint32_t i = 0; i < 3; i++) {
        pose.model_value(i) = fixed(m.look(i), 64.0f);
    }
    pose.in_use() = 1;
}

void goal_scene_bonus_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_scene_bonus_event);
    const scene_snapshot s = r.view<scene_snapshot>(ram::goal_snapshot);
    const match_ball ball = r.view<match_ball>(::us::ram::ball_addr);
    // The eye stands beyond the target on the ball's side, looking back towards the centre; a ball
    // at exactly 0 takes the negative side.
    const bool far_half = ball.pos_z() > 0.0f;
    const int16_t camera[6] = {0,
                               eye_height,
                               static_cast<int16_t>(far_half ? eye_distance : -eye_distance),
                               0,
                               fixed(match_camera::at(rdram, r.who()).view_target_y(), 32.0f),
                               static_cast<int16_t>(far_half ? target_distance : -target_distance)};
    for (uint32_t i = 0; i < 6; i++) {
        s.camera(i) = camera[i];
    }
    s.ball(0) = fixed(ball.pos_x(), 32.0f);
    s.ball(1) = fixed(ball.pos_y(), 32.0f);
    s.ball(2) = fixed(ball.pos_z(), 32.0f);
    uint32_t p = 0;
    for (uint32_t i = 0; i < scene_snapshot::official_poses; i++) {
        r.call(s9::fn::write_goal_scene_pose, s.pose(p++).addr(), r.at(officials::extra_figures, i).addr());
    }
    for (uint32_t i = 0; i < match_figure_count; i++) {
        r.call(s9::fn::write_goal_scene_pose, s.pose(p++).addr(), r.at(::us::ram::match_figures, i).addr());
    }
    // Slots left over are marked empty, or poses from an earlier snapshot could still count as in
    // use.
    while (p < scene_snapshot::official_poses + scene_snapshot::figure_poses) {
        s.pose(p++).in_use() = 0;
    }
    ram::goal_snapshot_written(rdram) = 1;
}

} // namespace

routine_table goal_snapshot_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s9, write_goal_scene_pose),
        US_ROUTINE(goal_scene_bonus_event),
    };
    return {goal_scene_section, table};
}

} // namespace us::match
