#pragma once
// Fixture for the officials and the scene figures: the match sections loaded over the kick-off
// state, the three officials and the two scene figures given model instances in a free arena,
// the handler tables of the game data written with the overlay's own routines, and the
// neighbours no area builds yet (or whose data the test does not hold) replaced by recorders: the
// animation start stores the id and clears the mark, the model transform does nothing, the
// standing and running helpers of the player overlay do what their callers rely on.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace officials_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t extra_figures = 0x802706F0;
constexpr uint32_t scene_figures = 0x8026E0E0;
constexpr uint32_t figure_size = 312;
// Model instances of the five figures, clear of the match state's arena.
constexpr uint32_t model_arena = 0x80720000;
constexpr uint32_t model_stride = 0x100;
constexpr uint32_t scene_figure_handler_table = us::match::s49::ram::scene_figure_handler_table.addr;
constexpr uint32_t match_state_flags = ram::match_state_flags.addr;
constexpr uint32_t match_state_flags_b = ram::match_state_flags_b.addr;
constexpr uint32_t concerned_figure = ram::concerned_figure.addr;
constexpr uint32_t second_figure = ram::scene_partner_figure.addr;
constexpr uint32_t step_random = ram::step_random.addr;
constexpr uint32_t official_style = ram::official_style.addr;
constexpr uint32_t foul_variation = ram::foul_variation.addr;
constexpr uint32_t match_scene_mode = ram::match_scene_mode.addr;
constexpr uint32_t latched_phase = ram::restart_phase.addr;
constexpr uint32_t match_mode = ram::match_mode.addr;
constexpr uint32_t scene_number = ram::scene_number.addr;
constexpr float pi = 3.1415927f;

inline uint32_t official(uint32_t i) { return extra_figures + figure_size * i; }
inline uint32_t scene_figure(uint32_t i) { return scene_figures + figure_size * i; }
inline uint32_t official_model(uint32_t i) { return model_arena + model_stride * i; }
inline uint32_t scene_model(uint32_t i) { return model_arena + model_stride * (3 + i); }

class OfficialsTest : public us_test::MatchTest {
protected:
    OfficialsTest() {
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(official(i) + 0x9C, official_model(i));
        }
        put_u8(scene_number, 4);
        // The officials' and the scene figures' per-frame routines where the ROM's tables would
        // name them.
        const struct {
            uint32_t code;
            recomp::fn_addr handler;
        } actions[] = {{90, fn::referee_standing_step},
                       {91, fn::referee_running_step},
                       {92, fn::referee_gesture_step},
                       {93, fn::referee_running_signal_step},
                       {97, fn::referee_decision_step},
                       {130, fn::empty_step_8023cbd8},
                       {132, fn::empty_step_8023d450}};
        for (const auto& a : actions) {
            put_u32(ram::action_handler_table.addr + 4 * a.code, a.handler.vram);
        }
        support::write_line_official_handlers(rdram);
        animation.does([this](uint8_t*, recomp_context* c) {
            const uint32_t f = static_cast<uint32_t>(c->r4);
            put_u16(f + 0x118, static_cast<uint16_t>(c->r5));
            put_u32(u32(f + 0x9C) + 0x7C, 0);
        });
        counter.does([this](uint8_t*, recomp_context* c) {
            const uint32_t f = static_cast<uint32_t>(c->r4);
            put_u16(f + 0xCC, static_cast<uint16_t>(u16(f + 0xCC) + 1));
        });
        run_start.does([this](uint8_t*, recomp_context* c) {
            const uint32_t f = static_cast<uint32_t>(c->r4);
            put_f32(f + 0x38, f32(f + 0x70));
            c->r2 = 80;
        });
        // Faces the ball: the direction out is the bearing from the figure to the ball.
        standing_turn.does([this](uint8_t*, recomp_context* c) {
            const uint32_t f = static_cast<uint32_t>(c->r4);
            put_f32(static_cast<uint32_t>(c->r5), f32(f + 0x44) + pi);
            c->r2 = static_cast<int32_t>(0xFFFFFFFF);
        });
    }

    us::match_figure off(uint32_t i) const { return {rdram, official(i), "test"}; }
    us::match_model model(uint32_t i) const { return {rdram, official_model(i), "test"}; }
    us::match_ball ball() const { return match.the_ball(); }

    void phase(uint8_t p) { put_u8(match_scene_mode, p); }
    void place(uint32_t i, float x, float z) {
        off(i).pos_x() = x;
        off(i).pos_z() = z;
    }
    void ball_at(float x, float z) {
        ball().pos_x() = x;
        ball().pos_z() = z;
    }
    void spot(int16_t z, int16_t x) {
        ball().restart_z() = z;
        ball().restart_x() = x;
    }
    uint16_t hold_counter(uint32_t i) const { return u16(official(i) + 0xCC); }
    float move_speed(uint32_t i) const { return f32(official(i) + 0x78); }

    RoutineStub animation{fn::set_animation};
    RoutineStub transform{fn::update_object_model_transform};
    RoutineStub counter{fn::tick_look_at_ball_timer};
    RoutineStub run_start{fn::choose_turn_start_animation};
    RoutineStub running_animation{fn::select_locomotion_animation};
    RoutineStub standing_turn{fn::choose_standing_turn_animation};
};

} // namespace officials_test
