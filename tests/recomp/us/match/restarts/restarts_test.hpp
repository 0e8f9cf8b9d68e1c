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

} // namespace restarts_test
