#pragma once
// Neighbours replaced for one test and written into one log in call order, with figures named by
// the letters the test gives them ("rumble F 10 1"), and answers the test sets by name per case.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"
#include "us_common/match.hpp"

namespace us_test {

class FigureLog {
public:
    // How a neighbour's call is written: its name, then its first `ints` integer arguments, and
    // with `sequence` the sequence value (+0xCC) the first argument's figure holds.
    struct Logged {
        recomp::fn_addr routine;
        const char* name;
        unsigned ints;
        bool sequence = false;
    };

    explicit FigureLog(uint8_t* rdram) : rdram_(rdram) {}

    void add(const Logged& l, support::RoutineStub::Behaviour effect = {}) {
        const Logged copy = l;
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            copy.routine, [this, copy, effect](uint8_t* rdram, recomp_context* ctx) {
                std::string line = copy.name;
                const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
                for (unsigned i = 0; i < copy.ints; i++) {
                    line += " " + label(static_cast<uint32_t>(regs[i]));
                }
                if (copy.sequence) {
                    line += " " + std::to_string(us::match_figure(rdram_, static_cast<uint32_t>(ctx->r4), "test").action_half(0));
                }
                lines.push_back(line);
                const auto answer = answers.find(copy.name);
                ctx->r2 = answer == answers.end() ? 0 : recomp::sext64(answer->second);
                if (effect) {
                    effect(rdram, ctx);
                }
            }));
    }
    void add_all(std::initializer_list<Logged> routines) {
        for (const Logged& l : routines) {
            add(l);
        }
    }
    // Gives the routine at `routine` back to the lookup (the stub made for it goes).
    void drop(recomp::fn_addr routine) {
        for (auto& s : stubs_) {
            if (s && s->routine().vram == routine.vram) {
                s.reset();
            }
        }
    }
    const support::RoutineStub* stub(recomp::fn_addr routine) const {
        for (const auto& s : stubs_) {
            if (s && s->routine().vram == routine.vram) {
                return s.get();
            }
        }
        return nullptr;
    }

    std::string label(uint32_t v) const {
        const auto name = names.find(v);
        return name != names.end() ? name->second : std::to_string(static_cast<int32_t>(v));
    }

    std::vector<std::string> lines;
    std::map<std::string, uint32_t> answers; // v0 by logged name; 0 when absent
    std::map<uint32_t, std::string> names;   // figure letters by address

private:
    uint8_t* rdram_;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

} // namespace us_test
