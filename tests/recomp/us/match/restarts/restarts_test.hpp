#pragma once
// What the tests of the goal-frame, stoppage, barrier, bounds and sound routines share: the
// match fixture, the stubs and logs, and the ball's address.
#include <gtest/gtest.h>

#include <cstdint>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace restarts_test {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t ball = MatchState::ball;

// The ball's and the match state's dead-ball fields.
namespace dead_ball {
constexpr uint32_t flags_a = ball + 0x60;
constexpr uint32_t flags_b = ball + 0x64;
constexpr uint32_t at_fault = ball + 0xA8;
constexpr uint32_t countdown = ball + 0xBE;
constexpr uint32_t pending = ball + 0xC0;
constexpr uint32_t stoppage = ball + 0xC2;
constexpr uint32_t stoppage_copy = ball + 0xC4;
constexpr uint32_t out_z = ball + 0xCA;
constexpr uint32_t out_x = ball + 0xCC;
constexpr uint32_t foul = ball + 0xCE;
constexpr uint32_t spot_z = ball + 0xD6;
constexpr uint32_t spot_x = ball + 0xD8;
constexpr uint32_t phase = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t phase_copy = us::ram::restart_phase.addr;
constexpr uint32_t match_a = us::match::ram::match_state_flags.addr;
constexpr uint32_t match_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t taker = us::ram::restart_state_addr;
constexpr uint32_t counter = us::match::ram::stoppage_counter.addr;
} // namespace dead_ball

} // namespace restarts_test
