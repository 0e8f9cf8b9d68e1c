#pragma once
// Fixture for the penalty scene's routines: the match sections loaded over the kick-off state,
// the shoot-out state record in the match logic's zero-filled area, kicking orders and controller
// rotas of the test, and the shoot-out set's entries (sections 52-54, not loaded here) and the
// services the scene reaches replaced by recorders that log every call in order.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/shootout.hpp"

namespace shootout_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using us::shootout_state;
using strings = std::vector<std::string>;

constexpr uint32_t state_addr = shootout_state::addr_in_ram;
constexpr uint32_t kicking_orders = ram::side_slot_lists;
// Past the match state's arena. Rotas of the test: side 0 plays with controllers 0 and 2, side 1 with the computer.
constexpr uint32_t rota_0 = 0x80710000;
constexpr uint32_t rota_1 = 0x80710010;
constexpr uint32_t kicker_marker = 0x80710100;
constexpr uint32_t keeper_marker = 0x80710200;

class ShootoutTest : public us_test::MatchTest {
protected:
    ShootoutTest() {
        // Every rota table row names the test's two rotas.
        for (uint32_t table : {ram::controller_rotas_none, ram::controller_rotas_second, ram::controller_rotas_first,
                               ram::controller_rotas_both}) {
            for (uint32_t row = 0; row < 9; row++) {
                put_u32(table + 8 * row, rota_0);
                put_u32(table + 8 * row + 4, rota_1);
            }
        }
        put_bytes(rota_0, std::string("\x00\x02\xFF", 3));
        put_bytes(rota_1, std::string("\x04\xFF", 2));
        // The kicking orders: side 0 figures 10 down to 0, side 1 figures 0 up to 10.
        for (uint32_t k = 0; k < 11; k++) {
            put_u8(kicking_orders + k, static_cast<uint8_t>(10 - k));
            put_u8(kicking_orders + 11 + k, static_cast<uint8_t>(k));
        }
        for (uint32_t i = 0; i < 13; i++) {
            put_u32(ram::deciding_kick_defaults.addr + 4 * i, 0xD0000000u + i);
        }
        state().kicker().marker_object() = kicker_marker;
        state().keeper().marker_object() = keeper_marker;
        state().kicker().kicker_figure() = MatchState::figure(0, 10);
        state().keeper().keeper_figure() = MatchState::figure(1, 0);
        // The controller a side plays with: its rota entry at its rota position.
        log.add_with_args(fn::get_side_controller, "get_side_controller", 2, 0, [this](recomp_context* c) {
            const us::shootout_side e = state().side(static_cast<uint32_t>(c->r5));
            c->r2 = static_cast<int8_t>(u8(e.rota() + e.rota_position()));
        });
    }

    shootout_state state() const { return shootout_state::at(rdram, "test"); }
    us::match_camera camera() const { return us::match_camera::at(rdram, "test"); }

    // Replaces the routines with loggers, each logged with its first `args` arguments.
    void stub(std::initializer_list<support::CallLog::Logged> routines) { log.add_all(routines); }

    // The set's entries and the services of the scene's state steps.
    void stub_scene_services() {
        stub({{fn::cue_first_kicker, "cue_first_kicker", 0},
              {fn::cue_kick_outcome, "cue_kick_outcome", 0},
              {fn::cue_before_kick_b, "cue_before_kick_b", 0},
              {fn::call_shootout_result_view, "call_shootout_result_view", 0},
              {fn::show_kick_mark, "show_kick_mark", 0},
              {fn::show_panel_slot_56, "show_panel_slot_56", 0},
              {fn::layout_kicking_side_banner, "layout_kicking_side_banner", 0},
              {fn::layout_keeping_side_banner, "layout_keeping_side_banner", 0},
              {fn::show_left_player_card, "show_left_player_card", 0},
              {fn::show_right_player_card, "show_right_player_card", 0},
              {fn::prepare_penalty_kick, "prepare_penalty_kick", 0},
              {fn::setup_shootout_keeper, "setup_shootout_keeper", 0},
              {fn::place_ball_on_penalty_spot, "place_ball_on_penalty_spot", 0},
              {fn::reset_replay_control, "start_recording", 0},
              {fn::start_fade_level_up, "fade_up", 2},
              {fn::start_fade_level_down, "fade_down", 2},
              {fn::request_sound_if_nonzero, "sound", 1},
              {fn::free_scene_object, "free", 1},
              {fn::reset_element_pool, "reset_element_pool", 0},
              {fn::reset_all_sprites, "reset_all_sprites", 0},
              {fn::reset_palette_slots, "reset_palette_slots", 0},
              {fn::load_match_team_files, "load_match_team_files", 0},
              {fn::clear_flag_byte_80087ac1, "clear_flag_byte_80087ac1", 0},
              {fn::reset_record_80271c38, "reset_record_80271c38", 0},
              {fn::set_frame_effect_mode, "set_frame_effect_mode", 3},
              {fn::place_model_with_resolution_step, "place_model", 1},
              {fn::set_side_event, "set_side_event", 2},
              {fn::set_scene_state_byte, "set_scene_state_byte", 1}});
        log.add_with_args(fn::get_queued_cue_total, "get_queued_cue_total", 0, queued_cues);
    }

    // A logger that writes "name(a1)": routines that take the state and one value.
    void stub_second_arg(recomp::fn_addr routine, const std::string& name) {
        extra.push_back(std::make_unique<support::RoutineStub>(routine, [this, name](uint8_t*, recomp_context* c) {
            log.note(name + "(" + std::to_string(static_cast<int32_t>(c->r5)) + ")");
        }));
    }
    // The lines logged since the last take, without the controller look-ups.
    strings take() {
        strings out;
        for (std::string& line : log.take()) {
            if (line.rfind("get_side_controller", 0) != 0) {
                out.push_back(std::move(line));
            }
        }
        return out;
    }

    support::CallLog log;
    std::vector<std::unique_ptr<support::RoutineStub>> extra;
    support::FatalThrowScope fatal;
    uint32_t queued_cues = 21;
};

} // namespace shootout_test
