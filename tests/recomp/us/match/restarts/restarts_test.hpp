#pragma once
// What the tests of the goal-frame, stoppage, barrier, bounds and sound routines share: the
// match fixture, the stubs and logs, and the ball's address.
#include <gtest/gtest.h>

#include <cstdint>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"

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
constexpr uint32_t phase = 0x800A0860;
constexpr uint32_t phase_copy = 0x800A0614;
constexpr uint32_t match_a = 0x801A6D94;
constexpr uint32_t match_b = 0x801A6D98;
constexpr uint32_t taker = 0x801A6D74;
constexpr uint32_t counter = 0x801A6DB5;
} // namespace dead_ball

} // namespace restarts_test
