#pragma once
// A run of the whole game on the synthetic image of release A, started the way the program starts
// it, watched around the kernel's scene handler: the kernel scenes it went through, the match
// world's scene, the controllers' script (the friendly's, with a hook a test adds its own presses
// through), the program's error messages, and the match as seen frame by frame once the front end
// has left for it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "librecomp/game_hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/runtime.hpp"
#include "support/box_mesh.hpp"
#include "support/fatal.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/save_image.hpp"
#include "us_common/seq_channel.hpp"
#include "us_common/teams.hpp"

#include "boot_run.hpp"
#include "console_count.hpp"
#include "front_end_walk.hpp"
#include "reach_census.hpp"
#include "release_a_start.hpp"
#include "restart_taker.hpp"
#include "synthetic_boot.hpp"
#include "synthetic_friendly_run.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/plan_tactics_and_set_piece_constants.hpp"

namespace whole_game_run {

using synthetic_friendly_run::scene_match_world;
inline constexpr int default_frame_limit = 6000; // frame sequences before a run gives up

// One entry per kernel scene the run went through, with the frame sequence that first ran it.
struct Entered {
    uint8_t scene;
    int frame;
};

struct GameRun : boot_run::Run {
    std::vector<Entered> entered;
    std::vector<std::string> errors; // the program's error messages
    std::atomic<int> current_scene{-1};
    std::atomic<int> match_world_scene{-1}; // the match world's scene number (level 3)
    uint8_t stop_scene = scene_match_world;
    int frame_limit = default_frame_limit;
    // When set, what the test's own controller script adds to the friendly's script in a frame
    // sequence (it sees the scripted buttons and may change them and the stick).
    void (*extra_input)(int controller, uint16_t& buttons, float& x, float& y) = nullptr;
    // When set, the run goes on in the stop scene until this holds before a frame.
    bool (*stop_when)(uint8_t* rdram) = nullptr;
    // When set, called before every frame with the game's state (a test's controller script reads
    // the screen it steers there).
    void (*before_frame)(uint8_t* rdram, int frame) = nullptr;
    // When set, the controllers and paks the console reports by port (else two controllers, no
    // pak reported).
    solstice::ConnectedDeviceInfo (*devices)(int controller) = nullptr;
    // When set, run in the game's thread once the run stops, before it ends (a test may call the
    // game's routines there).
    void (*at_stop)(uint8_t* rdram, recomp_context* ctx) = nullptr;
    // When set, the player walks the friendly's way (front_end_walk): the level-score rule set on
    // the settings screen, side 0's plate settings cycled on the pre-match menu; else the script
    // confirms those screens as they stand.
    bool walk_front_end = false;
    // When set, the walk leaves the level-score rule at its default on the settings screen: a
    // level score at full time goes on to extra time.
    bool keeps_extra_time = false;
    // The choice and option the walk takes on the control choice screen (the friendly's, one
    // player against the computer on the first controller, by default); when `control_draw` is
    // set, the walk first looks about the screen at random by its draws (front_end_walk).
    uint8_t control_choice = 0, control_option = 0;
    uint32_t (*control_draw)(uint32_t window) = nullptr;
    // When set, the team categories each side steps to on the team selection before it confirms
    // (front_end_walk); else both sides confirm the team they start on.
    std::optional<std::array<uint8_t, 2>> team_categories;
    // When set, each side's pick on the formation set-up, which the walk visits from the
    // pre-match menu after the match options (front_end_walk); else the screen is not visited.
    std::optional<std::array<front_end_walk::TacticPick, 2>> tactic_picks;
    // The game's state when the run stopped: the opening scene's step and the five scene levels.
    int32_t opening_step = -1;
    int32_t intro_next_phase = -1; // the kernel scene the front end's intro hands over to
    std::array<uint8_t, 5> levels{};
    // Where the console's count register starts (see `console_count::run_count`).
    uint64_t count_start = 0x5EED0C0Cu;
    // Set before a frame while side 0's restart taker stands ready for his side's press.
    std::atomic<bool> side_0_taker_ready{false};
    // And the pad buttons side 0's player presses to take it (A unless a settings screen bound another).
    std::atomic<uint16_t> side_0_kick_buttons{synthetic_friendly_run::a_button};
    // Match frames the current goal phase has lasted (0 outside it).
    std::atomic<int> goal_phase_frames{0};
};
inline GameRun* g_run = nullptr;

using boot_run::end_run;

// Around the game's own scene handler: notes each kernel scene as it is entered, and ends the run
// when the kernel has entered the scene it is to stop at, before that scene's first frame.
inline void watching_scene(uint8_t* rdram, recomp_context* ctx) {
    GameRun& run = *g_run;
    const uint8_t scene = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
    const int frame = run.frame++;
    if (run.walk_front_end) {
        front_end_walk::before_frame(rdram, run.frame);
    }
    if (run.before_frame != nullptr) {
        run.before_frame(rdram, frame);
    }
    run.match_world_scene = us::game_state(rdram, us::game_state_addr, "test").scene_index(3);
    run.side_0_taker_ready = restart_taker::stands_ready(rdram, 0);
    run.side_0_kick_buttons = restart_taker::kick_buttons(rdram, 0);
    const bool goal_phase = run.match_world_scene == synthetic_friendly_run::scene_match_frame &&
                            us::kernel::ram::match_scene_mode(rdram) == synthetic_friendly_run::play_phase_goal;
    run.goal_phase_frames = goal_phase ? run.goal_phase_frames + 1 : 0;
    if (run.current_scene != scene) {
        std::lock_guard lock(run.mutex);
        run.entered.push_back({scene, frame});
        run.current_scene = scene;
    }
    const bool stop = scene == run.stop_scene && (run.stop_when == nullptr || run.stop_when(rdram));
    if (stop || frame >= run.frame_limit) {
        {
            std::lock_guard lock(run.mutex);
            run.opening_step = us::kernel::ram::intro_step(rdram);
            run.intro_next_phase = us::gfx2d::ram::intro_next_boot_phase(rdram);
            for (uint32_t level = 0; level < 5; level++) {
                run.levels[level] = us::game_state(rdram, us::game_state_addr, "test").scene_index(level);
            }
        }
        if (run.at_stop != nullptr) {
            run.at_stop(rdram, ctx);
        }
        end_run(run);
        return;
    }
    run.real_scene_handler(rdram, ctx);
}

inline constexpr recomp_func_t* boot_entry = boot_run::boot_entry<&g_run, watching_scene>;

// The scripted controllers of the friendly's run, by the scene the run is in.
inline bool script_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller > 1 || g_run == nullptr) {
        return false;
    }
    const int frame = g_run->frame;
    *buttons = synthetic_friendly_run::scripted_buttons(controller, g_run->current_scene, g_run->match_world_scene, frame);
    if (g_run->walk_front_end) {
        *buttons = front_end_walk::buttons(controller, frame, *buttons);
    }
    // The player of side 0 takes his side's restarts: while its taker stands ready he presses his
    // kick (A in the boot's binding), three frame sequences out of every 40, as he would once he
    // sees the taker ready.
    if (controller == 0 && g_run->side_0_taker_ready && frame % 40 < 3) {
        *buttons |= g_run->side_0_kick_buttons;
    }
    // And he ends a goal's wait with START once the game's own count has let it run on.
    *buttons |= synthetic_friendly_run::goal_confirm_buttons(controller, g_run->goal_phase_frames, frame);
    *x = 0;
    *y = 0;
    if (g_run->extra_input != nullptr) {
        g_run->extra_input(controller, *buttons, *x, *y);
    }
    return true;
}

inline void remember_error(const std::string& text) {
    std::lock_guard lock(g_run->mutex);
    g_run->errors.push_back(text);
    recomp::request_exit();
}

class WholeGameRun : public synthetic_boot::FastStart {
protected:
    WholeGameRun() { reach_census::count_this_test(); }

    static support::RomBuilder image() { return synthetic_image::release_a(); }

    void start(GameRun& run, const std::vector<uint8_t>& rom) {
        g_run = &run;
        console_count::start_run(run.count_start, &run.frame);
        front_end_walk::end_of_run();
        front_end_walk::g_settings.keeps_extra_time = run.keeps_extra_time;
        front_end_walk::g_control.choice = run.control_choice;
        front_end_walk::g_control.option = run.control_option;
        front_end_walk::g_control.control_draw = run.control_draw;
        front_end_walk::g_team.categories = run.team_categories;
        front_end_walk::g_tactic.picks = run.tactic_picks;
        recomp::Configuration c = synthetic_friendly_run::quiet_configuration(script_input, remember_error);
        if (run.devices != nullptr) {
            c.input.get_connected_device_info = run.devices;
        }
        {
            const support::FatalThrowScope fatal_throws;
            us_test::start_release_a(data_, rom, boot_entry, c);
        }
        run.scene.reset();
        run.frame_stub.reset();
        front_end_walk::end_of_run();
        console_count::end_run();
        g_run = nullptr;
    }

};

inline std::vector<uint8_t> scene_order(const GameRun& run) {
    std::vector<uint8_t> scenes;
    for (const Entered& e : run.entered) {
        scenes.push_back(e.scene);
    }
    return scenes;
}

inline std::string scenes_text(const GameRun& run) {
    std::string text;
    for (const Entered& e : run.entered) {
        text += " " + std::to_string(e.scene) + "@" + std::to_string(e.frame);
    }
    return text;
}

// The match as a run sees it before a frame: the match world's scene, the play phase, the period,
// the clock, the ball, both sides' team ids, the figures on the pitch, the sound on the crowd's
// channel (1) with whether its voice sounds, the players' body block with the vertex address its
// list loads from, head 0's first list and the cloth objects' block with the vertex addresses
// their lists load from, and the static geometry's draw records whose list is the box mesh of a
// stadium piece's file loading its vertices where the file lies.
struct MatchSeen {
    int frame;
    uint8_t scene, play_phase, period;
    uint16_t clock;
    float ball_x, ball_z;
    uint8_t team_ids[2];
    uint8_t active_figures;
    uint16_t crowd_sound = 0;
    bool crowd_voice = false;
    uint32_t body_block = 0, body_vertices = 0;
    uint32_t head_list = 0, head_vertices = 0;
    uint32_t cloth_block = 0, cloth_vertices = 0;
    uint32_t stadium_boxes = 0;
};
inline constexpr uint32_t crowd_channel = 1;
inline std::vector<MatchSeen> g_match;
inline constexpr uint8_t kick_off_phase = 1, open_play_phase = 0;
inline constexpr uint8_t half_time_phase = 11;
inline MatchSeen read_match(uint8_t* rdram, int frame) {
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    MatchSeen m{frame,
                gs.scene_index(3),
                us::kernel::ram::match_scene_mode(rdram),
                recomp::load_u8(rdram, us::ram::match_period.addr),
                us::match::ram::clock_seconds_elapsed(rdram),
                ball.pos_x(),
                ball.pos_z(),
                {},
                0};
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
        m.team_ids[side] = t.team_id();
    }
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "test");
        m.active_figures = static_cast<uint8_t>(m.active_figures + (f.active() != 0 ? 1 : 0));
    }
    const us::seq_channel crowd(rdram, us::ram::seq_channels.address_of(crowd_channel), "test");
    m.crowd_sound = static_cast<uint16_t>(crowd.sound_id() & 0x7FFF);
    m.crowd_voice = crowd.voice_on() != 0;
    m.body_block = us::scene3d::ram::body_block(rdram);
    if (m.body_block != 0) {
        m.body_vertices = recomp::load_u32(rdram, m.body_block + synthetic_image::demo::body_list + 4);
    }
    namespace s3 = us::scene3d::ram;
    m.head_list = recomp::load_u32(rdram, s3::head_display_lists);
    if (m.head_list != 0) {
        m.head_vertices = recomp::load_u32(rdram, m.head_list + 4);
    }
    m.cloth_block = s3::cloth_file_block(rdram);
    if (m.cloth_block != 0) {
        m.cloth_vertices = recomp::load_u32(rdram, m.cloth_block + synthetic_image::cloth_rest_list + 4);
    }
    constexpr uint32_t draw_record_bytes = 28, record_list = 4, record_base = 8;
    const uint32_t vertex_load = support::box_mesh(0).list[0];
    for (uint32_t r = s3::draw_records; r < s3::draw_record_end(rdram); r += draw_record_bytes) {
        const uint32_t list = recomp::load_u32(rdram, r + record_list), base = recomp::load_u32(rdram, r + record_base);
        m.stadium_boxes += list == base + synthetic_image::demo::piece_list && recomp::load_u32(rdram, list) == vertex_load &&
                                   recomp::load_u32(rdram, list + 4) == list + synthetic_image::demo::mesh_vertices_after
                               ? 1
                               : 0;
    }
    return m;
}
inline std::string match_text() {
    std::string text;
    for (size_t i = 0; i < g_match.size(); i++) {
        const MatchSeen& m = g_match[i];
        if (i == 0 || m.scene != g_match[i - 1].scene || m.play_phase != g_match[i - 1].play_phase ||
            m.period != g_match[i - 1].period || i + 1 == g_match.size()) {
            text += " [" + std::to_string(m.frame) + ": s" + std::to_string(m.scene) + " phase " + std::to_string(m.play_phase) +
                    " period " + std::to_string(m.period) + " clock " + std::to_string(m.clock) + " ball " +
                    std::to_string(m.ball_x) + "," + std::to_string(m.ball_z) + "]";
        }
    }
    return text;
}

// The level-score rule of the settings block (byte +0x10) the player's walk through the settings
// screen leaves: 2, a level score at full time ends the match (the settings' default 0 goes on to
// extra time).
inline constexpr uint8_t level_ends_the_match = 2;

} // namespace whole_game_run
