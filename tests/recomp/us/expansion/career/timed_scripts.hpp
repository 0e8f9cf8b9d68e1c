#pragma once
// The script runner replaced for the tests of the career screen's steps: starting a script logs
// "script(0x........)" and the script then runs for `frames` calls of `script_running` (1 while
// it runs, then 0). `install` comes after the career sections are loaded, since loading puts
// their routines back over earlier stand-ins.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "call_events.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {

inline std::string script(uint32_t at) {
    char b[32];
    std::snprintf(b, sizeof b, "script(0x%08X)", at);
    return b;
}

struct TimedScripts {
    void install(Events& events) {
        start_ = std::make_unique<support::RoutineStub>(
            us::expansion::fn::start_script, [this, &events](uint8_t*, recomp_context* ctx) {
                events.log.push_back(script(static_cast<uint32_t>(ctx->r4)));
                left = frames;
            });
        running_ = std::make_unique<support::RoutineStub>(
            us::expansion::fn::script_running, [this](uint8_t*, recomp_context* ctx) {
                ctx->r2 = left > 0 ? 1 : 0;
                if (left > 0) {
                    left--;
                }
            });
    }
    int frames = 1, left = 0;

private:
    std::unique_ptr<support::RoutineStub> start_, running_;
};

} // namespace us_test
