#include "support/call_log.hpp"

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

SoundRequestLog::SoundRequestLog(recomp::fn_addr request_routine) : stub_(request_routine) {}

std::vector<uint32_t> SoundRequestLog::ids() const {
    std::vector<uint32_t> out;
    for (const RecordedCall& call : stub_.calls()) {
        out.push_back(std::get<0>(call.args<uint32_t>()));
    }
    return out;
}

} // namespace support
