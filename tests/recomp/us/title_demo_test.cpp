// The title's demo on the synthetic image of release A, started the way the program starts it and
// left alone: no controller input. The front end's intro waits on its title until its own
// countdown hands over to kernel scene 4, the title sequence, whose attract phases set up a demo
// match between two of the sixteen fixed pairs and play it in the match world. Each stage is read
// from the game's own state: the kernel scene, the attract phase, the match-world scene number
// and the demo-match flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/runtime.hpp"
#include "release_a_start.hpp"
#include "support/fatal.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "boot_run.hpp"
#include "console_count.hpp"
#include "reach_census.hpp"
#include "synthetic_boot.hpp"
#include "synthetic_image/release_a.hpp"

namespace {

using namespace synthetic_boot;

constexpr uint8_t scene_fe_tasks = 3, scene_title_sequence = 4;
constexpr uint8_t phase_reset = 0, phase_start_demo = 1, phase_demo_intro = 2, phase_demo_play = 3;
constexpr uint8_t match_world_match_start = 3;
constexpr uint32_t demo_match_flag = us::kernel::ram::demo_match_flag.addr;
constexpr int frame_limit = 4000; // frame sequences before the run gives up
constexpr uint64_t demo_count_start = 0x5EED0C0Cu; // where the console's count register starts

// The game's state as one frame sequence left it, before the next ran.
struct Seen {
    int frame;
    uint8_t kernel_scene, phase, scene_number, demo_flag;
    uint8_t team_ids[2];
    uint32_t demo_index;
    int32_t attract_counter;
    uint8_t play_phase;    // the match's play phase
    uint16_t clock;        // the period clock's seconds
    float ball_x, ball_z;  // the ball on the pitch
    uint16_t clock_left;   // the period clock's seconds left
    uint8_t period;
    uint8_t idle_held;     // the idle-timer hold, which stops the demo's frame counter
};

struct DemoRun : boot_run::Run {
    std::vector<Seen> seen; // one entry each time one of the watched values changed
    std::vector<Seen> play; // every frame of the demo's play phase
    Seen last{};            // the state when the run stopped
    std::vector<std::string> errors;
    bool (*stop_when)(const std::vector<Seen>& seen, const Seen& now) = nullptr;
};
DemoRun* g_run = nullptr;
using boot_run::end_run;

Seen read_state(uint8_t* rdram, int frame) {
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    Seen s{frame,
           gs.scene_index(0),
           gs.scene_index(1),
           gs.scene_index(3),
           recomp::load_u8(rdram, demo_match_flag),
           {},
           us::engine::ram::demo_index(rdram),
           us::engine::ram::attract_counter(rdram),
           us::kernel::ram::match_scene_mode(rdram),
           us::match::ram::clock_seconds_elapsed(rdram),
           ball.pos_x(),
           ball.pos_z(),
           us::match::ram::clock_seconds_left(rdram),
           us::ram::match_period(rdram),
           static_cast<uint8_t>(us::kernel::ram::idle_timer_disabled(rdram) != 0 ? 1 : 0)};
    for (uint32_t side = 0; side < 2; side++) {
        s.team_ids[side] = us::team_record(rdram, us::ram::team_records.address_of(side), "test").team_id();
    }
    return s;
}

void watching_scene(uint8_t* rdram, recomp_context* ctx) {
    DemoRun& run = *g_run;
    const int frame = run.frame++;
    const Seen now = read_state(rdram, frame);
    bool stop = frame >= frame_limit;
    {
        std::lock_guard lock(run.mutex);
        if (run.seen.empty() || run.seen.back().kernel_scene != now.kernel_scene || run.seen.back().phase != now.phase ||
            run.seen.back().scene_number != now.scene_number || run.seen.back().demo_flag != now.demo_flag) {
            run.seen.push_back(now);
        }
        if (now.kernel_scene == scene_title_sequence && now.phase == phase_demo_play) {
            run.play.push_back(now);
        }
        stop = stop || (run.stop_when != nullptr && run.stop_when(run.seen, now));
        if (stop) {
            run.last = now;
        }
    }
    if (stop) {
        end_run(run);
        return;
    }
    run.real_scene_handler(rdram, ctx);
}
constexpr recomp_func_t* boot_entry = boot_run::boot_entry<&g_run, watching_scene>;

// Nobody touches the controller.
bool no_input(int, uint16_t* buttons, float* x, float* y) {
    *buttons = 0;
    *x = 0;
    *y = 0;
    return true;
}
void poll_nothing() {}
void no_rumble(int, bool) {}
solstice::ConnectedDeviceInfo one_controller(int controller) { return {controller == 0 ? 1u : 0u, 0}; }
void remember_error(const std::string& text) {
    std::lock_guard lock(g_run->mutex);
    g_run->errors.push_back(text);
    recomp::request_exit();
}
void update_gfx(void*) {}
void hear_nothing(int16_t*, std::size_t) {}
uint32_t nothing_queued() { return 0; }
void host_frequency(uint32_t) {}

class TitleDemo : public synthetic_boot::FastStart {
protected:
    TitleDemo() { reach_census::count_this_test(); }

    void start(DemoRun& run, const std::vector<uint8_t>& rom, uint64_t count_start = demo_count_start) {
        g_run = &run;
        // The console's count register follows the run's frame sequences, so the random words
        // the game seeds from it are the same in every run, whatever the host's speed.
        console_count::start_run(count_start, &run.frame);
        recomp::Configuration c = recording_configuration(update_gfx, remember_error);
        c.audio = {hear_nothing, nothing_queued, host_frequency};
        c.input = {poll_nothing, no_input, no_rumble, one_controller};
        {
            const support::FatalThrowScope fatal_throws;
            us_test::start_release_a(data_, rom, boot_entry, c);
        }
        run.scene.reset();
        run.frame_stub.reset();
        console_count::end_run();
        g_run = nullptr;
    }
};

std::string seen_text(const DemoRun& run) {
    std::string text;
    for (const Seen& s : run.seen) {
        text += " [" + std::to_string(s.frame) + ": k" + std::to_string(s.kernel_scene) + " p" + std::to_string(s.phase) +
                " s" + std::to_string(s.scene_number) + " d" + std::to_string(s.demo_flag) + "]";
    }
    return text;
}

// Left alone, the front end's intro hands over to the title sequence, whose attract phases reset
// (one frame), set the demo up on the fifth frame of the next phase (the teams of demo 0's pair,
// the demo-match flag, the match world's match start requested) and go on to the demo's intro,
// which plays the match world.
TEST_F(TitleDemo, LeftAloneTheTitleSequenceSetsUpTheFirstDemoMatch) {
    DemoRun run;
    run.stop_when = [](const std::vector<Seen>&, const Seen& s) {
        return s.kernel_scene == scene_title_sequence && s.phase == phase_demo_intro;
    };
    start(run, synthetic_image::release_a().build());
    SCOPED_TRACE("states:" + seen_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_GE(run.seen.size(), 4u);
    const Seen& intro = run.seen[run.seen.size() - 4];
    const Seen& reset = run.seen[run.seen.size() - 3];
    const Seen& set_up = run.seen[run.seen.size() - 2];
    const Seen& demo = run.seen.back();
    // The intro's title, then the title sequence entered with its phase reset.
    EXPECT_EQ(intro.kernel_scene, scene_fe_tasks);
    EXPECT_EQ(reset.kernel_scene, scene_title_sequence);
    EXPECT_EQ(reset.phase, phase_reset);
    EXPECT_EQ(reset.demo_flag, 0);
    EXPECT_EQ(set_up.kernel_scene, scene_title_sequence);
    EXPECT_EQ(set_up.phase, phase_start_demo);
    EXPECT_EQ(set_up.frame, reset.frame + 1) << "the reset takes one frame";
    EXPECT_EQ(demo.frame, set_up.frame + 5) << "the demo is set up on the fifth frame of its phase";
    // The demo: the first pair's teams, the demo-match flag, the match start requested, the
    // phase's counter back at 0.
    EXPECT_EQ(run.last.kernel_scene, scene_title_sequence);
    EXPECT_EQ(run.last.phase, phase_demo_intro);
    EXPECT_EQ(run.last.scene_number, match_world_match_start);
    EXPECT_EQ(run.last.demo_flag, 1);
    EXPECT_EQ(run.last.attract_counter, 0);
    EXPECT_EQ(run.last.demo_index, 0u);
    EXPECT_EQ(run.last.team_ids[0], synthetic_image::demo::demo_teams[0][0]);
    EXPECT_EQ(run.last.team_ids[1], synthetic_image::demo::demo_teams[0][1]);
}

// The text of the play phase's changes, with the clock and the ball at each.
std::string play_text(const DemoRun& run) {
    std::string text;
    for (size_t i = 0; i < run.play.size(); i++) {
        const Seen& p = run.play[i];
        if (i == 0 || p.play_phase != run.play[i - 1].play_phase || i + 1 == run.play.size()) {
            text += " [" + std::to_string(p.frame) + ": phase " + std::to_string(p.play_phase) + " clock " +
                    std::to_string(p.clock) + " ball " + std::to_string(p.ball_x) + "," + std::to_string(p.ball_z) + "]";
        }
    }
    return text;
}

// The demo match itself: the match world's start (scene 3) hands over to the match frame (scene
// 4), which the demo's intro plays for 48 frames before its play phase; the teams are demo 0's
// and the demo-match flag stays set. The match kicks off: the play phase goes from the kick-off
// to open play and the ball leaves the centre spot. The period clock runs from the period length
// of the demo's length setting and the demo plays until its frame counter exceeds 900, in the
// first half; then it fades out, the demo is cleared, the demo index moves on, and the title
// sequence's last phase ends the kernel scene, which hands over to scene 2 (the boot overlay).
constexpr uint8_t match_world_match_frame = 4, kick_off_phase = 1, open_play_phase = 0, goal_phase = 10;
constexpr uint8_t phase_demo_fade_out = 4, phase_finish = 5, scene_boot_overlay = 2;
constexpr int intro_frames = 48, play_frames = 901, finish_frames = 4;
TEST_F(TitleDemo, LeftAloneTheFirstDemoMatchKicksOffPlaysItsFullLengthAndEnds) {
    DemoRun run;
    run.stop_when = [](const std::vector<Seen>& seen, const Seen& s) {
        return s.kernel_scene != scene_title_sequence &&
               std::any_of(seen.begin(), seen.end(), [](const Seen& e) { return e.demo_flag == 1; });
    };
    start(run, synthetic_image::release_a().build());
    SCOPED_TRACE("states:" + seen_text(run) + "\nplay:" + play_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const auto at = [&](uint8_t phase, uint8_t scene_number) {
        return std::find_if(run.seen.begin(), run.seen.end(), [&](const Seen& e) {
            return e.kernel_scene == scene_title_sequence && e.phase == phase && e.scene_number == scene_number;
        });
    };
    const auto match_start = at(phase_demo_intro, match_world_match_start);
    const auto match_frame = at(phase_demo_intro, match_world_match_frame);
    const auto play = at(phase_demo_play, match_world_match_frame);
    const auto fade = at(phase_demo_fade_out, match_world_match_frame);
    const auto finish = std::find_if(run.seen.begin(), run.seen.end(), [](const Seen& e) {
        return e.kernel_scene == scene_title_sequence && e.phase == phase_finish;
    });
    ASSERT_NE(match_start, run.seen.end());
    ASSERT_NE(match_frame, run.seen.end());
    ASSERT_NE(play, run.seen.end());
    ASSERT_NE(fade, run.seen.end());
    ASSERT_NE(finish, run.seen.end());
    EXPECT_LT(match_start->frame, match_frame->frame);
    EXPECT_EQ(play->frame, match_start->frame + intro_frames);
    EXPECT_EQ(fade->frame, play->frame + play_frames) << "the demo ends when its counter exceeds 900";
    EXPECT_EQ(run.play.size(), size_t{play_frames});

    // The play: demo 0's teams in the first half, the kick-off, the ball away from the centre
    // spot and always at a point that is a number, the period clock counting down from the
    // setting's period length.
    ASSERT_FALSE(run.play.empty());
    EXPECT_EQ(run.play.front().play_phase, kick_off_phase);
    bool kicked_off = false;
    float farthest = 0;
    for (const Seen& p : run.play) {
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        ASSERT_EQ(p.scene_number, match_world_match_frame);
        ASSERT_EQ(p.demo_flag, 1);
        ASSERT_EQ(p.team_ids[0], synthetic_image::demo::demo_teams[0][0]);
        ASSERT_EQ(p.team_ids[1], synthetic_image::demo::demo_teams[0][1]);
        ASSERT_EQ(p.period, 0);
        ASSERT_TRUE(std::isfinite(p.ball_x) && std::isfinite(p.ball_z));
        ASSERT_EQ(p.clock_left + p.clock, synthetic_image::demo::half_lengths[1]);
        kicked_off = kicked_off || p.play_phase == open_play_phase;
        farthest = std::max(farthest, std::hypot(p.ball_x, p.ball_z));
    }
    EXPECT_TRUE(kicked_off);
    EXPECT_GT(farthest, 10.0f) << "the ball leaves the centre spot";
    // A clock second lasts 31 frames: the clock only ever moves on by one, and from the kick-off
    // until play first stops (both sides play, so the demo may see a goal, or the ball go out)
    // between two changes of the clock lie 31 frames, the first within the first 31 frames: that
    // stretch holds as many changes as its frames from the first change give whole seconds.
    const size_t running = static_cast<size_t>(
        std::find_if(run.play.begin(), run.play.end(),
                     [](const Seen& p) { return p.play_phase != kick_off_phase && p.play_phase != open_play_phase; }) -
        run.play.begin());
    ASSERT_GE(running, size_t{31}) << "play stopped within the first second";
    std::vector<int> ticks;
    for (size_t i = 1; i < run.play.size(); i++) {
        if (run.play[i].clock != run.play[i - 1].clock) {
            EXPECT_EQ(run.play[i].clock, run.play[i - 1].clock + 1);
            if (i < running) {
                ticks.push_back(run.play[i].frame);
            }
        }
    }
    ASSERT_FALSE(ticks.empty());
    const int first_tick = ticks.front() - run.play.front().frame;
    EXPECT_LE(first_tick, 31);
    for (size_t i = 1; i < ticks.size(); i++) {
        EXPECT_EQ(ticks[i] - ticks[i - 1], 31) << "the clock's tick at frame " << ticks[i];
    }
    EXPECT_EQ(ticks.size(), static_cast<size_t>((static_cast<int>(running) - 1 - first_tick) / 31 + 1));

    // The end: the fade, the finish's four frames with the demo cleared and the next demo's index,
    // then the kernel's next scene.
    EXPECT_EQ(finish->demo_flag, 0);
    EXPECT_EQ(finish->demo_index, 1u);
    EXPECT_EQ(run.last.frame, finish->frame + finish_frames);
    EXPECT_EQ(run.last.kernel_scene, scene_boot_overlay);
}

// The demo's settings and its play follow the random words the console's count seeds: from any
// count the demo plays until its frame counter exceeds 900 and ends. The counter moves on in each
// frame of the play but while the idle-timer hold is set (a goal's replay sets it, the kick-off
// after it clears it), so a demo that sees a goal plays as many frames longer as the hold lasted.
TEST_F(TitleDemo, FromAnyConsoleCountTheDemoPlaysUntilItsCounterPassesNineHundredAndEnds) {
    for (const uint64_t count_start :
         {uint64_t{0}, uint64_t{0x1234567}, uint64_t{0x0BADF00D}, uint64_t{0x7FFFFFFF}, uint64_t{0xC0FFEE11},
          uint64_t{0xDEADBEEF}, uint64_t{0x00050000}, uint64_t{0xFEDCBA98}}) {
        SCOPED_TRACE("count from " + std::to_string(count_start));
        DemoRun run;
        run.stop_when = [](const std::vector<Seen>& seen, const Seen& s) {
            return s.kernel_scene != scene_title_sequence &&
                   std::any_of(seen.begin(), seen.end(), [](const Seen& e) { return e.demo_flag == 1; });
        };
        start(run, synthetic_image::release_a().build(), count_start);
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(run.fatal, "");
        ASSERT_FALSE(run.play.empty());
        // Each entry is read before its frame runs: entry i shows what frame i - 1 left.
        EXPECT_EQ(run.play.front().attract_counter, 0);
        size_t held = 0;
        for (size_t i = 1; i < run.play.size(); i++) {
            const bool hold = run.play[i].idle_held != 0;
            held += hold ? 1 : 0;
            ASSERT_EQ(run.play[i].attract_counter, run.play[i - 1].attract_counter + (hold ? 0 : 1))
                << "frame " << run.play[i].frame;
        }
        EXPECT_EQ(run.play.back().attract_counter, play_frames - 1) << "the last frame's count passes 900";
        EXPECT_EQ(run.play.size(), size_t{play_frames} + held);
        EXPECT_NE(run.last.kernel_scene, scene_title_sequence);
    }
}

// The match's start copies the players' faces from their group files: an image without them ends
// the demo's match start there with the game's own message, and the host goes on.
TEST_F(TitleDemo, AnImageWithoutTheFaceFilesEndsTheDemosMatchStartInTheGamesFatalMessage) {
    DemoRun run;
    std::vector<uint8_t> rom = synthetic_image::release_a().build();
    const uint32_t names = synthetic_image::in_section(us::match_initialisation_section, us::match::ram::face_group_files.addr);
    std::fill_n(rom.begin() + names, 2 * us::match::ram::face_group_files.count, uint8_t{0});
    start(run, rom);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "load_figure_textures_once (0x8022B8AC): face entry 0 lies past the 0 bytes of ROM file 0\n");
    ASSERT_FALSE(run.seen.empty());
    EXPECT_EQ(run.seen.back().kernel_scene, scene_title_sequence);
    EXPECT_EQ(run.seen.back().scene_number, match_world_match_start);
}

// The demo's play reads the commentary's cue sets whenever a trigger asks for a line: an image
// whose cue sets are zeros hands the commentary phrase 0, whose length is the halfword below the
// phrase table (phrase n's at 0x80089FC0 + 2n), and the demo plays on to its end.
TEST_F(TitleDemo, AnImageWithoutTheCueSetsHandsOutPhraseZeroAndTheDemoPlaysToItsEnd) {
    DemoRun run;
    run.stop_when = [](const std::vector<Seen>& seen, const Seen& s) {
        return s.kernel_scene != scene_title_sequence &&
               std::any_of(seen.begin(), seen.end(), [](const Seen& e) { return e.demo_flag == 1; });
    };
    std::vector<uint8_t> rom = synthetic_image::release_a().build();
    namespace demo = synthetic_image::demo;
    std::fill(rom.begin() + synthetic_image::data_rom(demo::cue_sets), rom.begin() + synthetic_image::data_rom(demo::cue_sets_end),
              uint8_t{0});
    start(run, rom);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.fatal, "");
    EXPECT_EQ(run.play.size(), size_t{play_frames});
    EXPECT_NE(run.last.kernel_scene, scene_title_sequence);
}

} // namespace
