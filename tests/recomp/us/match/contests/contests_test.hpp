#pragma once
// What the ball contest tests share: the action set-up dispatcher as far as the contest routines
// rely on it (the new action id, its phase and action words cleared).
#include "librecomp/context.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace contests_test {

inline void set_up_action(uint8_t* rdram, recomp_context* ctx) {
    const us::match_figure g(rdram, static_cast<uint32_t>(ctx->r4), "test");
    g.action_id() = static_cast<uint16_t>(ctx->r5);
    g.action_step() = 0;
    for (uint32_t i = 0; i < 5; i++) {
        g.action_params(i) = 0;
    }
}

// Replaces the dispatcher for the scope of a test.
struct ActionSetup : support::RoutineStub {
    ActionSetup() : support::RoutineStub(us::match::fn::dispatch_action_setup, set_up_action) {}
};

} // namespace contests_test
