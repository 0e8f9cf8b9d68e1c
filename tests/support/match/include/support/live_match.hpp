#pragma once
// A match with every built routine live, for runs of many frames: on top of the kick-off of
// `MatchState` the data the live match routines read (the synthetic image's data of the main
// segment and the match's sections, with the live match's named changes, as the boot and the
// match's loaders leave it; the action handler and behaviour tables naming the game's own
// routines, the random seed, the play phase and the view), the game's own
// random generator in place of the scripted draws, and a human player a side driven by scripted
// controllers. `frame()` runs the match world's frame routine as the kernel's scene runs it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "librecomp/context.hpp"
#include "support/match_state.hpp"
#include "support/routine_stub.hpp"

namespace support {

// The frame loop's handler table for the line officials' states, naming the game's own steps
// (standing, sidestep, stop, the two poses, the wait for an animation's end, turn, raise, the
// flag for two states, and the empty step of the last state).
void write_line_official_handlers(uint8_t* rdram);

// The figures' models: the 28 match figures and the three officials.
inline constexpr uint32_t figure_model_count = us::match_figure_count + 3;

// What the engine needs to play the match figures' animations and the kicks they make: its sine
// table (whose pointer marks the engine ready), one synthetic script of 24 frames for every
// animation of the animation table (marker events 2 and 3 after 8 and 16 frames, the end after
// 24), the first `figure_model_count` model instances of the engine's pool built, each with a
// root scene object and an animation state of its own, and the goalkeeping section's level
// divisors that a kick's release reads (8 for every player byte).
void write_figure_animation_data(uint8_t* rdram);

// The figures' script at a period's end, at `LiveMatch::period_break_record`: behaviour code 9
// (the formation zone) until they arrive (operation 1), then the end (operation 0).
void write_period_break_record(uint8_t* rdram);

class LiveMatch {
public:
    static constexpr uint32_t seed = 0x5EED1234;
    // The period length of the first length setting, in clock seconds of 31 frames: long enough
    // that a run of 10,000 frames stays in the first half.
    static constexpr uint16_t period_seconds = 400;
    // The players' figures: each side's centre forward, driven from the controller port of its
    // side; side 0 kicks off.
    static constexpr uint32_t human_slot = 9;
    static constexpr uint32_t kick_off_side = 0;
    // The action record the figures walk off with at a period's end (the set-piece section's
    // script data): to the formation zone, then the end of the record.
    static constexpr uint32_t period_break_record = 0x8070F100;

    // `match` is the kick-off the live state is built on; it must outlive this object. `period`
    // is the length of the first length setting's periods in clock seconds.
    LiveMatch(uint8_t* rdram, MatchState& match, uint16_t period = period_seconds);
    ~LiveMatch();
    LiveMatch(const LiveMatch&) = delete;
    LiveMatch& operator=(const LiveMatch&) = delete;

    // The controller input of the given frame: a fixed pattern of stick directions and button
    // presses, except that a player near a line turns back towards the centre spot; the same for
    // every run from the same state.
    static void write_controller(uint8_t* rdram, uint32_t frame);
    // One match-world frame with the controller input of `frame`.
    void frame(recomp_context* ctx, uint32_t frame);

    // The controller input of each frame in place of the fixed pattern.
    using controller_script = std::function<void(uint8_t* rdram, uint32_t frame)>;
    void set_controller(controller_script script) { controller_ = std::move(script); }

private:
    uint8_t* rdram_;
    controller_script controller_ = write_controller;
    std::vector<std::unique_ptr<RoutineStub>> stand_ins_;
};

} // namespace support
