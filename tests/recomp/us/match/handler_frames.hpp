#pragma once
// Fixture for per-frame action handlers driven by their model's events: the action set-up,
// the animation start and the contact-list append are recorders that write one log in call
// order ("action 3", "anim 281", "list 0x802766D8"); a test scripts the event word frame by
// frame and compares the log.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/match.hpp"

namespace us_test {

using support::RoutineStub;

class HandlerFrames : public MatchTest {
protected:
    explicit HandlerFrames(uint32_t side = 0, uint32_t slot = 6) : f(match.fig(side, slot)) { match.phase(0); }

    us::match_model model() const { return {rdram, f.model(), "test"}; }
    // One frame of the handler with the model's event word set as the animation data would.
    void frame(recomp::fn_addr handler, uint32_t event = 0) {
        model().status() = event;
        run(handler, f.addr());
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    void note(const char* fmt, uint32_t v) {
        char line[48];
        std::snprintf(line, sizeof line, fmt, v);
        log.push_back(line);
    }
    // A recorder that logs "<name> <argument>" with the integer argument `arg` (0 for a0 ...).
    RoutineStub recorder(recomp::fn_addr routine, const char* fmt, int arg) {
        return RoutineStub(routine, [this, fmt, arg](uint8_t*, recomp_context* ctx) {
            const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
            note(fmt, static_cast<uint32_t>(regs[arg]));
        });
    }

    us::match_figure f;
    std::vector<std::string> log;
    RoutineStub action{fn::dispatch_action_setup,
                       [this](uint8_t*, recomp_context* ctx) { note("action %u", static_cast<uint32_t>(ctx->r5)); }};
    RoutineStub animation{fn::set_animation, [this](uint8_t* mem, recomp_context* ctx) {
                              const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                              g.animation() = static_cast<uint16_t>(ctx->r5);
                              note("anim %u", static_cast<uint32_t>(ctx->r5));
                          }};
    RoutineStub list{fn::append_player_list_record,
                     [this](uint8_t*, recomp_context* ctx) { note("list 0x%08X", static_cast<uint32_t>(ctx->r5)); }};
};

} // namespace us_test
