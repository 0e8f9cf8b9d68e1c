#pragma once
// Neighbours replaced with recorders, shared by the tests that assert a routine's calls in order.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/routine_stub.hpp"

namespace us_test {

// Neighbours replaced with recorders: each call logs "name" or "name(a0,a1,...)" with the
// given number of integer arguments (signed), in call order.
class Events {
public:
    support::RoutineStub& add(recomp::fn_addr routine, std::string name, unsigned args = 0, uint32_t v0 = 0) {
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            routine, [this, name, args, v0](uint8_t* rdram, recomp_context* ctx) {
                std::string line = name;
                if (args > 0) {
                    const uint64_t regs[4] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
                    line += "(";
                    for (unsigned i = 0; i < args; i++) {
                        const int32_t v = i < 4 ? static_cast<int32_t>(regs[i])
                                                : static_cast<int32_t>(recomp::load_u32(
                                                      rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (i - 4)));
                        line += (i ? "," : "") + (v >= 0x10000 || v < -0x10000 ? hex(v) : std::to_string(v));
                    }
                    line += ")";
                }
                log.push_back(line);
                ctx->r2 = static_cast<int32_t>(v0);
            }));
        return *stubs_.back();
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The calls since the last take, without the "child ..." spawns: the first `keep` spawns seen
    // go to `children`, in order.
    std::vector<std::string> take_without_children(std::vector<std::string>& children, size_t keep) {
        std::vector<std::string> rest;
        for (std::string& e : take()) {
            if (e.rfind("child", 0) != 0) {
                rest.push_back(std::move(e));
            } else if (children.size() < keep) {
                children.push_back(std::move(e));
            }
        }
        return rest;
    }
    std::vector<std::string> log;

private:
    static std::string hex(int32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%08X", static_cast<uint32_t>(v));
        return b;
    }
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

} // namespace us_test
