/*
 * Records calls to stubbed routines so that a test can check their order and arguments. Stubs of
 * one CallLog append to a shared log, while SoundRequestLog reads back the calls its single stub
 * recorded. The callbacks hold a pointer to the CallLog, so it must stay in place while its stubs
 * can run.
 */
#include "support/call_log.hpp"

#include <string>

#include "librecomp/mips.hpp"

namespace support {

RoutineStub& CallLog::add(recomp::fn_addr routine, std::string name, uint32_t v0) {
    RoutineStub& stub = *stubs_.emplace_back(std::make_unique<RoutineStub>(routine));
    stub.does([this, name = std::move(name), v0](uint8_t*, recomp_context* ctx) {
        log_.push_back(name);
        ctx->r2 = recomp::sext64(v0);
    });
    return stub;
}

// Logs up to four argument registers as signed 32-bit numbers: "play" with two arguments, 5 and
// -1, becomes "play(5,-1)". With args at 0 the bare name is logged.
RoutineStub& CallLog::add_with_args(recomp::fn_addr routine, std::string name, int args, uint32_t v0,
                                    std::function<void(recomp_context*)> effect) {
    RoutineStub& stub = *stubs_.emplace_back(std::make_unique<RoutineStub>(routine));
    stub.does([this, name = std::move(name), args, v0, effect = std::move(effect)](uint8_t*, recomp_context* ctx) {
        std::string line = name;
        const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
        for (int i = 0; i < args && i < 4; i++) {
            line += i == 0 ? '(' : ',';
            line += std::to_string(static_cast<int32_t>(regs[i]));
        }
        log_.push_back(args > 0 ? line + ")" : line);
        ctx->r2 = recomp::sext64(v0);
        // Runs after the result is set, so the effect can replace it.
        if (effect) {
            effect(ctx);
        }
    });
    return stub;
}

SoundRequestLog::SoundRequestLog(recomp::fn_addr request_routine) : stub_(request_routine) {}

std::vector<uint32_t> SoundRequestLog::ids() const {
    std::vector<uint32_t> out;
    for (const RecordedCall& call : stub_.calls()) {
        out.push_back(std::get<0>(call.args<uint32_t>()));
    }
    return out;
}

} // namespace support
