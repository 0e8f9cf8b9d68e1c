// The title's decorative sprite on the synthetic image, played by the game itself on the way to a
// friendly: while its program waits its first ten frames with full updates, each update slides
// it (a move of 24 pixels over 4 frames, a hold of 2, the way back), grows it by its scale step
// and fades it in by its alpha step, and its trail follows it; its clones stand at their offsets
// from its start with the parameters their commands give; its followers stay on their perpetual
// steps; and the whole tree ends, as the title graphic always did.
#include <cstdint>
#include <iterator>
#include <string>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/memory.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

#include "synthetic_image/title_decoration.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace sss = synthetic_image::title_decoration;
namespace ffn = us::frontend::fn;

struct StarFrame {
    int updates; // full updates since the first wait began
    int16_t x, y;
    float scale_x, scale_y;
    uint8_t red, green, blue, alpha;
    bool trail_on_star; // the trail's last seen position is the star's
};
// The star's colour and draw word when its frame ended on a colour callback's result.
struct ColourSeen {
    bool seen = false;
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    uint32_t draw_mode = 0; // bits 25-31 of the draw word
};
struct CloneSeen {
    int16_t dx, dy; // from the star's start
    uint16_t parameter;
    uint32_t command_script;
    uint16_t command_wait;
    bool operator<(const CloneSeen& o) const {
        return std::tie(dx, dy, parameter, command_script, command_wait) <
               std::tie(o.dx, o.dy, o.parameter, o.command_script, o.command_wait);
    }
};
struct DecorSeen {
    std::vector<StarFrame> first_wait;
    ColourSeen after_green, after_blue;
    std::set<CloneSeen> clones;
    int follower_layer = -1;
    uint16_t follower_parameter = 0, runner_parameter = 0;
    bool follower_forever = false, runner_forever = false;
    bool star_seen = false, last_wait_over = false, tree_ended = false, ended_on_title = false;
    bool fast_mode = false;
};
DecorSeen g_seen;

bool within(uint32_t p, uint32_t start, uint32_t room) { return p >= start && p < start + room; }
bool is(const us::fe_task& t, const us::routine_id& step) { return t.step().get().vram == step.addr.vram; }

// The tasks whose object is a sprite with a motion record on one of the decoration's programs.
struct DecorTask {
    uint32_t task, sprite;
};
std::vector<DecorTask> decor_tasks(uint8_t* rdram) {
    std::vector<DecorTask> found;
    const uint32_t root = us::ram::fe_task_pool.addr;
    uint32_t at = recomp::load_u32(rdram, root);
    for (uint32_t n = 0; at != 0 && at != root && n < us::ram::fe_task_pool.count; n++) {
        const us::fe_task t(rdram, at, "test");
        const bool sprite_step =
            is(t, ffn::step_sprite_task) || is(t, ffn::step_update_forever) || is(t, ffn::step_run_scripts_forever);
        bool waiting = false;
        for (const us::routine_id* w : sss::wait_steps) {
            waiting = waiting || is(t, *w);
        }
        if (t.object() != 0 && (sprite_step || waiting)) {
            const uint32_t motion = us::sprite_record(rdram, t.object(), "test").motion_record();
            if (motion != 0 && motion != 0xFFFFFFFFu) {
                const uint32_t program = us::sprite_motion(rdram, motion, "test").program_script();
                if (within(program, sss::decor_base, sss::decor_tables - sss::decor_base)) {
                    found.push_back({at, t.object()});
                }
            }
        }
        at = t.next();
    }
    return found;
}

// Whether a program stands on the call of a callback.
bool stands_on_callback(uint8_t* rdram, uint32_t program, const us::routine_id& callback) {
    return recomp::load_u8(rdram, program) == sss::op(ffn::cmd_call_routine) &&
           recomp::load_u32(rdram, program + 4) == callback.addr.vram;
}

// The trail task under the star: its last seen position.
bool trail_on(uint8_t* rdram, uint32_t star_task, const us::sprite_record& star) {
    const uint32_t root = us::ram::fe_task_pool.addr;
    uint32_t at = recomp::load_u32(rdram, root);
    for (uint32_t n = 0; at != 0 && at != root && n < us::ram::fe_task_pool.count; n++) {
        const us::fe_task t(rdram, at, "test");
        if (t.parent() == star_task && is(t, ffn::step_sprite_trail)) {
            return recomp::load_s16(rdram, at + 0x28) == star.x() && recomp::load_s16(rdram, at + 0x2A) == star.y();
        }
        at = t.next();
    }
    return false;
}

// Before each frame on the way: what the decoration's sprites show; the run stops once the
// star's tree has ended.
bool watch_decoration(uint8_t* rdram) {
    const std::vector<DecorTask> tasks = decor_tasks(rdram);
    if (tasks.empty()) {
        g_seen.tree_ended = g_seen.star_seen;
        if (g_seen.tree_ended) {
            g_seen.ended_on_title =
                us::engine::ram::current_exit_table(rdram) == synthetic_image::title::title_screen_exits;
        }
        return g_seen.tree_ended;
    }
    for (const DecorTask& d : tasks) {
        const us::fe_task t(rdram, d.task, "test");
        const us::sprite_record s(rdram, d.sprite, "test");
        const us::sprite_motion m(rdram, s.motion_record(), "test");
        const uint32_t program = m.program_script();
        if (within(program, sss::decor_program, sss::decor_program_room)) {
            g_seen.star_seen = true;
            // Its last wait over, the program stands on its last commands, which end its tree.
            g_seen.last_wait_over =
                g_seen.last_wait_over || (recomp::load_u8(rdram, program) == sss::op(ffn::cmd_set_layer_sorting) &&
                                          recomp::load_u8(rdram, program + 1) == 0 && is(t, ffn::step_sprite_task));
            g_seen.fast_mode =
                g_seen.fast_mode || (us::kernel::ram::global_flags(rdram) & us::kernel::ram::flag_frame_pacing) != 0;
            // The first wait: the program stands on its first callback.
            const bool before_callbacks =
                stands_on_callback(rdram, program, us::frontend::shared::fn::set_side_colour_red_blue);
            const auto note_colour = [&](ColourSeen& c) {
                c = {true, s.red(), s.green(), s.blue(), s.alpha(), s.render_options() >> 25};
            };
            if (stands_on_callback(rdram, program, us::frontend::shared::fn::set_colour_blue)) {
                note_colour(g_seen.after_green);
            } else if (recomp::load_u8(rdram, program) == sss::op(ffn::cmd_jump_unless_routine)) {
                note_colour(g_seen.after_blue);
            }
            if (before_callbacks && is(t, ffn::step_wait_count_update)) {
                g_seen.first_wait.push_back({static_cast<int>(sss::grow_frames) - t.wait(), s.x(), s.y(), s.scale_x(),
                                             s.scale_y(), s.red(), s.green(), s.blue(), s.alpha(),
                                             trail_on(rdram, d.task, s)});
            }
        } else if (within(program, sss::clone_program, 0x20)) {
            g_seen.clones.insert({static_cast<int16_t>(m.x() - sss::home_x), static_cast<int16_t>(m.y() - sss::home_y),
                                  m.parameter(), m.command_script(), m.command_wait()});
        } else if (within(program, sss::follower_program, 0x80) && is(t, ffn::step_update_forever)) {
            g_seen.follower_forever = true;
            g_seen.follower_layer = s.layer();
            g_seen.follower_parameter = m.parameter();
        } else if (within(program, sss::runner_program, 0x20) && is(t, ffn::step_run_scripts_forever)) {
            g_seen.runner_forever = true;
            g_seen.runner_parameter = m.parameter();
        }
    }
    return false;
}

class TitleDecoration : public WholeGameRun {};

// Where the slide has the star after u full updates: 6 pixels a frame to the right for 4 frames,
// held for the 2 frames of its hold (the motion script goes on at the third), then 6 pixels a
// frame back.
int16_t slide_x(int u) {
    const int out = sss::slide_dx / sss::slide_frames;
    const int hold_ends = sss::slide_frames + 3;
    const int x = u <= sss::slide_frames ? sss::home_x + out * u
                  : u <= hold_ends       ? sss::home_x + sss::slide_dx
                                         : sss::home_x + sss::slide_dx - out * (u - hold_ends);
    return static_cast<int16_t>(x);
}

TEST_F(TitleDecoration, TheTitleGraphicsScriptsPlayThroughAndEndTheirTree) {
    GameRun run;
    g_seen = {};
    run.frame_limit = 3000;
    run.stop_when = watch_decoration;
    start(run, image().build());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_TRUE(g_seen.star_seen);
    ASSERT_FALSE(g_seen.fast_mode); // the fast mode halves durations and doubles steps; the run's is off

    // The first wait: its counter goes from 11 to 1 between frames, one full update each.
    ASSERT_EQ(g_seen.first_wait.size(), sss::grow_frames - 1);
    const float step = static_cast<float>(sss::grow_step) / 2048.0f;
    for (size_t i = 0; i < g_seen.first_wait.size(); i++) {
        const StarFrame& f = g_seen.first_wait[i];
        SCOPED_TRACE("after update " + std::to_string(f.updates));
        EXPECT_EQ(f.updates, static_cast<int>(i) + 1);
        EXPECT_EQ(f.x, slide_x(f.updates));
        EXPECT_EQ(f.y, sss::home_y);
        EXPECT_EQ(f.scale_x, 0.5f + step * static_cast<float>(f.updates));
        EXPECT_EQ(f.scale_y, f.scale_x);
        EXPECT_EQ(f.alpha, sss::fade_step * f.updates);
        EXPECT_EQ(std::make_tuple(f.red, f.green, f.blue),
                  std::make_tuple(sss::star_red, sss::star_green, sss::star_blue));
        if (f.updates > 1) { // the trail's first step may come a frame after its start
            EXPECT_TRUE(f.trail_on_star);
        }
    }

    // The colour callbacks end the frame with their result: the green one after the translucent
    // one (draw mode 2) and the opaque one, then the blue one.
    EXPECT_TRUE(g_seen.after_green.seen);
    EXPECT_EQ(std::make_tuple(g_seen.after_green.red, g_seen.after_green.green, g_seen.after_green.blue,
                              g_seen.after_green.alpha, g_seen.after_green.draw_mode),
              std::make_tuple(0, 120, 50, 255, 2u));
    EXPECT_TRUE(g_seen.after_blue.seen);
    EXPECT_EQ(std::make_tuple(g_seen.after_blue.red, g_seen.after_blue.green, g_seen.after_blue.blue),
              std::make_tuple(5, 0, 240));

    // The clones, made at the star's start (its home): the plain clone on it with its own
    // parameter 7, the offset clones with the star's parameter (a clone takes it) or 9; the plain
    // ones on the default command script, the ones given a script on it, started with no wait,
    // the last with its command wait of 3 (a plain clone takes the star's wait of the moment).
    struct ExpectedClone {
        int16_t dx, dy;
        uint16_t parameter;
        uint32_t command_script;
        int command_wait; // -1: the star's
    };
    const uint32_t end = sss::decor_command_end;
    const uint32_t plain = us::frontend::ram::default_command_script;
    const ExpectedClone clones[] = {{0, 0, 7, plain, -1},
                                    {8, 0, sss::decor_parameter, plain, -1},
                                    {-8, 0, sss::decor_parameter, end, 0},
                                    {0, 8, 9, plain, -1},
                                    {0, -8, sss::decor_parameter, end, 3}};
    EXPECT_EQ(g_seen.clones.size(), std::size(clones));
    for (const ExpectedClone& c : clones) {
        SCOPED_TRACE("clone at " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        int found = 0;
        for (const CloneSeen& seen : g_seen.clones) {
            if (seen.dx == c.dx && seen.dy == c.dy) {
                found++;
                EXPECT_EQ(seen.parameter, c.parameter);
                EXPECT_EQ(seen.command_script, c.command_script);
                if (c.command_wait >= 0) {
                    EXPECT_EQ(seen.command_wait, c.command_wait);
                }
            }
        }
        EXPECT_EQ(found, 1);
    }

    // The follower: one layer above the star and then one below it, on the full update for good;
    // the runner with the star's parameter (255 keeps it), running its scripts for good.
    EXPECT_TRUE(g_seen.follower_forever);
    EXPECT_EQ(g_seen.follower_layer, sss::star_layer - 1);
    EXPECT_EQ(g_seen.follower_parameter, 1u);
    EXPECT_TRUE(g_seen.runner_forever);
    EXPECT_EQ(g_seen.runner_parameter, sss::decor_parameter);

    // The star's own last commands ended the tree, while the title still ran.
    EXPECT_TRUE(g_seen.last_wait_over);
    EXPECT_TRUE(g_seen.tree_ended);
    EXPECT_TRUE(g_seen.ended_on_title);
}

} // namespace
