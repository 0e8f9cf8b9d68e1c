#pragma once
// A match in emulated memory for the match areas' tests: two teams with their squads, the 28
// figures with model instances and position records, the ball, the control records and the
// play-phase bytes, set up as at kick-off. Tests move figures, hand out the ball, choose the
// phase and human control, script the random draws and check the state's invariants after a
// scenario. No ROM is needed: the ROM tables a routine reads are written with write_words.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/routine_stub.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace support {

// The game's arc-tangent table at 0x802DA6E0 (atan(i / 512), i = 0..512) and the quadrant
// constants it is used with (pi/2, pi, pi, 2 pi).
void write_game_angle_data(uint8_t* rdram);

class MatchState {
public:
    static constexpr uint32_t goal_line = 509;
    // The test arena: model instances, then position records, clear of every section.
    static constexpr uint32_t arena = 0x80700000;
    static constexpr uint32_t model_stride = 0xC0;
    static constexpr uint32_t position_stride = 8;
    static constexpr uint32_t positions = arena + us::match_figure_count * model_stride;
    static constexpr uint8_t default_rating = 60;
    static constexpr uint8_t default_level_byte = 0x40; // level 2 in bits 5-7
    static constexpr uint8_t default_team_level = 2;
    static constexpr uint8_t default_formation = 1;
    static constexpr uint16_t standing = 3; // the action id of a standing figure
    static constexpr uint8_t kick_off_phase = 1;

    static constexpr uint32_t team(uint32_t side) { return us::ram::team_records.address_of(side); }
    static constexpr uint32_t figure(uint32_t side, uint32_t slot) {
        return us::ram::match_figures.address_of(side * us::figures_per_side + slot);
    }
    static constexpr uint32_t member(uint32_t side, uint32_t i) {
        return team(side) + us::team_record::members_offset + us::team_player::size * i;
    }
    static constexpr uint32_t model(uint32_t side, uint32_t slot) {
        return arena + (side * us::figures_per_side + slot) * model_stride;
    }
    static constexpr uint32_t position(uint32_t side, uint32_t slot) {
        return positions + (side * us::figures_per_side + slot) * position_stride;
    }
    static constexpr uint32_t control(uint32_t i) { return us::ram::control_records.address_of(i); }
    static constexpr uint32_t ball = us::ram::ball_addr;
    static_assert(model_stride >= us::match_model::size && position_stride >= us::position_record::size);

    // The kick-off state: side 0 attacks +z, slots 0-10 of each side active in their formation
    // places, the ball at rest on the centre spot, phase 1, mode 0, period 0, frame counter 1.
    explicit MatchState(uint8_t* rdram);
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    us::match_figure fig(uint32_t side, uint32_t slot) const { return {rdram_, figure(side, slot), "test"}; }
    us::team_record side(uint32_t s) const { return {rdram_, team(s), "test"}; }
    us::match_ball the_ball() const { return {rdram_, ball, "test"}; }

    // Puts the figure (and its model's root) at (x, z).
    MatchState& place(uint32_t side, uint32_t slot, float x, float z);
    // The figure holds the ball at its feet; its team is in possession.
    MatchState& give_ball(uint32_t side, uint32_t slot);
    // The play phase; a stoppage phase is also the restart phase, open play clears it.
    MatchState& phase(uint8_t p);
    // The match mode (kernel byte) and the period (0 and 1 the halves of normal time).
    MatchState& mode(uint8_t m);
    MatchState& period(uint8_t p);
    // Control record `record` drives the figure.
    MatchState& human(uint32_t side, uint32_t slot, uint32_t record);
    // Every rating byte (+0x20..+0x3B) of a squad member.
    MatchState& ratings(uint32_t side, uint32_t member_index, uint8_t value);
    MatchState& active(uint32_t side, uint32_t slot, bool on);
    MatchState& write_words(uint32_t address, std::initializer_list<uint32_t> words);
    MatchState& write_floats(uint32_t address, std::initializer_list<float> values);

    // The values get_random and get_random_below return, in order; a draw past the script
    // fails the test. get_random_below's bound is checked against each value.
    void script_draws(std::initializer_list<uint32_t> values);
    void script_draws(const std::vector<uint32_t>& values);
    size_t draws_left() const { return draws_.size(); }

    // Advances the frame counter as the frame loop does.
    void next_frame();
    // 22 active figures whose team and slot words agree with their place in the array, the
    // ball on the pitch or a stoppage flagged, the frame counter rising since the last check.
    ::testing::AssertionResult check_invariants();

private:
    void set_up_team(uint32_t s);
    void set_up_figure(uint32_t s, uint32_t slot);
    uint32_t draw(uint32_t bound, bool bounded);

    uint8_t* rdram_;
    std::deque<uint32_t> draws_;
    std::unique_ptr<RoutineStub> random_;
    std::unique_ptr<RoutineStub> random_below_;
    uint16_t last_frame_ = 0;
};

} // namespace support
