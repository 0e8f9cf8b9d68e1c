// The flat-out mode of the test runs (each retrace as soon as the game idles) against retraces
// paced by the clock: the game must see the same thing in both, so a match played from the same
// controller script holds the same state frame by frame whichever way its retraces came.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "librecomp/memory.hpp"
#include "shell/pak_images.hpp"
#include "solstice/video.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using synthetic_friendly_run::a_button;
using synthetic_friendly_run::scene_match_frame;

constexpr int match_frames = 600;
constexpr uint16_t b_button = 0x4000, z_button = 0x2000;

std::vector<uint64_t>* g_states = nullptr;

// Controller 0 in the match: the stick sweeps round at varying push, A, B and Z pressed in
// spans of their own; nothing else (no START, so the match never pauses).
void scripted_player(int controller, uint16_t& buttons, float& x, float& y) {
    if (controller != 0 || g_run == nullptr || g_run->match_world_scene != scene_match_frame) {
        return;
    }
    const int f = g_run->frame.load();
    buttons = static_cast<uint16_t>(((f / 9) % 4 == 0 ? a_button : 0) | ((f / 13) % 5 == 0 ? b_button : 0) |
                                    ((f / 31) % 7 == 0 ? z_button : 0));
    const double angle = 0.037 * f, push = 0.5 + 0.5 * std::fabs(std::sin(0.011 * f));
    x = static_cast<float>(push * std::cos(angle));
    y = static_cast<float>(push * std::sin(angle));
}

// The bytes of a record range of emulated memory (whole words).
std::string_view bytes(uint8_t* rdram, uint32_t address, uint32_t size) {
    return {reinterpret_cast<const char*>(rdram + recomp::host_offset(address)), size};
}

// What the match holds before a frame, as one word: the frame sequence, the play phase, period
// and clock, the ball's and every figure's whole record, both teams' records, the game's three
// random words and the controllers' input records.
uint64_t match_state(uint8_t* rdram) {
    std::vector<uint32_t> words = {static_cast<uint32_t>(g_run->frame.load()),
                                   us::kernel::ram::match_scene_mode(rdram),
                                   recomp::load_u8(rdram, us::ram::match_period.addr),
                                   us::match::ram::clock_seconds_elapsed(rdram),
                                   us::scene3d::ram::random_state(rdram),
                                   us::engine::ram::random_state_word(rdram),
                                   us::engine::ram::shift_random_word(rdram)};
    const std::string_view regions[] = {
        bytes(rdram, us::ram::ball_addr, us::match_ball::size),
        bytes(rdram, us::ram::match_figures.addr, us::ram::match_figures.bytes),
        bytes(rdram, us::ram::team_records.addr, us::ram::team_records.bytes),
        bytes(rdram, us::ram::controller_inputs.addr, us::ram::controller_inputs.bytes),
    };
    uint64_t h = std::hash<std::string_view>{}({reinterpret_cast<const char*>(words.data()), words.size() * 4});
    for (const std::string_view r : regions) {
        h = h * 0x100000001B3ull ^ std::hash<std::string_view>{}(r);
    }
    return h;
}

// Before each frame sequence in the match world: each match frame's state, up to the run's count.
bool gather_match_frames(uint8_t* rdram) {
    if (us::game_state(rdram, us::game_state_addr, "test").scene_index(3) != scene_match_frame) {
        return false;
    }
    if (g_states->size() >= static_cast<size_t>(match_frames)) {
        return true;
    }
    g_states->push_back(match_state(rdram));
    return false;
}

class FlatOutRetraces : public WholeGameRun {
protected:
    // Plays the friendly from the boot with or without the flat-out mode, from a data folder as
    // empty as the first run found it, and gathers its match frames' states.
    void play(bool flat_out, std::vector<uint64_t>& states) {
        vlm::set_pak_folder({});
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(data_.path())) {
            std::filesystem::remove_all(e.path());
        }
        vlm::set_pak_folder(data_.path());
        solstice::set_flat_out(flat_out);
        GameRun run;
        g_states = &states;
        run.extra_input = scripted_player;
        run.stop_when = gather_match_frames;
        run.walk_front_end = true;
        run.frame_limit = 2 * match_frames + 6000;
        start(run, image().build());
        g_states = nullptr;
        ASSERT_TRUE(run.fatal.empty()) << run.fatal;
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(states.size(), static_cast<size_t>(match_frames))
            << (flat_out ? "flat out" : "paced") << ": the run did not play its match frames;" << scenes_text(run);
    }
};

TEST_F(FlatOutRetraces, AScriptedMatchHoldsTheSameStateFrameByFrameAsWithPacedRetraces) {
    std::vector<uint64_t> paced, flat_out;
    ASSERT_NO_FATAL_FAILURE(play(false, paced));
    ASSERT_NO_FATAL_FAILURE(play(true, flat_out));
    for (size_t i = 0; i < paced.size(); i++) {
        ASSERT_EQ(paced[i], flat_out[i]) << "the runs part at match frame " << i;
    }
}

} // namespace
