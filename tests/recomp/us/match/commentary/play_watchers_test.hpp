#pragma once
// Fixture for the commentary's play watchers: the real task list and queue of CommentaryTest,
// with the cue requests, the submissions and the pause replaced by one log that names each cue
// set in hex, so a scenario reads what was asked for in order, frame after frame.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commentary_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace commentary_test {

using Lines = std::vector<std::string>;
using support::MatchState;

// Slots of the watchers (words of the triggers' state block).
constexpr uint32_t long_possession_slot = 0x8026E384, beat_marker_slot = 0x8026E388, corner_memory = 0x8026E38C;
constexpr uint32_t close_marking_slot = 0x8026E390, wide_run_slot = 0x8026E394, idle_slot = 0x8026E398;
constexpr uint32_t flight_slot = 0x8026E3A4, counter_slot = 0x8026E3A8, chance_slot = 0x8026E3AC;
constexpr uint32_t loose_ball_slot = 0x8026E3B0, deep_attack_slot = 0x8026E3B4, key_pause_slot = 0x8026E3B8;
constexpr uint32_t regain_slot = 0x8026E3BC;
constexpr uint32_t state_block = 0x8026E37C, state_bytes = 96;
constexpr uint32_t cue_flags = 0x8026E3D2, stored_team = 0x8026E3DC, stored_name = 0x8026E3E0;
constexpr uint32_t remark_flags = us::match::ram::remark_flags.addr, remark_pause = 0x801DD194,
                   step_random = us::match::ram::step_random.addr;
constexpr uint32_t play_frames = us::match::ram::play_frames.addr,
                   seconds_left = us::match::ram::play_seconds_left.addr, layout = us::match::ram::control_layout.addr;
constexpr uint32_t restart_taker = us::ram::restart_state_addr, concerned = us::match::ram::concerned_figure.addr,
                   fouled = us::match::ram::scene_partner_figure.addr;
constexpr uint32_t state_flags = us::match::ram::match_state_flags.addr,
                   state_flags_b = us::match::ram::match_state_flags_b.addr,
                   scene_number = us::scene3d::ram::scene_number.addr;

// Team record fields.
constexpr uint32_t forward_z = 0xE8A, last_line = 0xE8C, second_rear = 0xE9E, ref_ball_distance = 0xEAC;
constexpr uint32_t ball_order = 0x6F4, window_order = 0x74C, runner = 0xEC0, receiver = 0xED8;
// Ball fields.
constexpr uint32_t ball_flags = MatchState::ball + 0x64, kick_type = MatchState::ball + 0xB0;
constexpr uint32_t restart_team_word = MatchState::ball + 0xA8, decision_flags = MatchState::ball + 0xCE;
// Figure fields.
constexpr uint32_t ball_distance = 0x40, action_id = 0xE2;

inline std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

class PlayWatchers : public CommentaryTest {
protected:
    PlayWatchers() {
        logged(fn::request_cue_checked, "set", true, 1);
        logged(fn::request_cue_if_allowed, "allowed", true, 1);
        logged(fn::queue_cue_pause, "pause", false, 1);
        logged(fn::submit_cue_id_if_allowed, "cue", false, 1);
        logged(fn::submit_team_cue_b, "team", false, 1);
        logged(fn::submit_player_name_cue, "name", true, 0);
        run(fn::clear_block_8026e37c);
        put_u16(step_random, 0);
        put_u8(layout, 0);
    }

    // Stubs the routine; each call logs "name(a0)" (a0 in hex for a cue set) and returns `v0`,
    // which `answer` changes.
    void logged(recomp::fn_addr f, const std::string& name, bool set, uint32_t v0) {
        answers_[name] = v0;
        stubs_.push_back(std::make_unique<support::RoutineStub>(f, [this, name, set](uint8_t*, recomp_context* c) {
            const uint32_t a = static_cast<uint32_t>(c->r4);
            log.note(name + "(" + (set ? hex(a) : std::to_string(static_cast<uint16_t>(a))) + ")");
            c->r2 = answers_[name];
        }));
    }
    void answer(const std::string& name, uint32_t v0) { answers_[name] = v0; }
    // Neighbours the watchers call: stubbed, each call logged by name alone.
    support::RoutineStub& neighbour(recomp::fn_addr f, const std::string& name, uint32_t v0 = 0) {
        return log.add_with_args(f, name, 0, v0);
    }

    Lines take() { return log.take(); }
    Lines frames_log(uint32_t n) {
        frames(n);
        return log.take();
    }
    static uint32_t node(uint32_t i) { return task_pool + 32 * i; }
    uint32_t routine_of(uint32_t slot) { return u32(u32(slot)); }

    void forward(uint32_t side, int16_t z) { put_u16(MatchState::team(side) + forward_z, static_cast<uint16_t>(z)); }
    // Entry k of a team's ordered list names the figure in slot `fig`, at `distance`.
    void list_entry(uint32_t side, uint32_t list, uint32_t k, uint16_t fig, float distance) {
        put_u16(MatchState::team(side) + list + 8 * k, fig);
        put_f32(MatchState::team(side) + list + 8 * k + 4, distance);
    }
    void distance_of(uint32_t side, uint32_t slot, float d) { put_f32(MatchState::figure(side, slot) + ball_distance, d); }
    void action_of(uint32_t side, uint32_t slot, uint16_t a) { put_u16(MatchState::figure(side, slot) + action_id, a); }
    void clear_all() {
        run(fn::clear_cue_tasks);
        run(fn::clear_block_8026e37c);
        log.take();
    }

    support::CallLog log;

private:
    std::map<std::string, uint32_t> answers_;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

} // namespace commentary_test
