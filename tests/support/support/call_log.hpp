#pragma once
// Neighbours replaced for one test, each call written into one shared log in the order the
// routine under test made them; a test asserts the order as a list of names.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"

namespace support {

class CallLog {
public:
    // Stubs the routine at `routine`; each call logs `name` and leaves v0 = `v0`.
    RoutineStub& add(recomp::fn_addr routine, std::string name, uint32_t v0 = 0);

    // Stubs the routine at `routine`; each call logs "name(a0,a1,...)" with its first `args`
    // integer arguments as signed numbers (the name alone for none), runs `effect` (when given)
    // and leaves v0 = `v0`.
    RoutineStub& add_with_args(recomp::fn_addr routine, std::string name, int args, uint32_t v0 = 0,
                               std::function<void(recomp_context*)> effect = {});
    // add_with_args for each routine of a table.
    struct Logged {
        recomp::fn_addr routine;
        const char* name;
        int args;
    };
    void add_all(std::initializer_list<Logged> routines) {
        for (const Logged& r : routines) {
            add_with_args(r.routine, r.name, r.args);
        }
    }
    // A line of the test's own, in call order with the stubs' lines.
    void note(std::string line) { log_.push_back(std::move(line)); }
    // The lines logged since the last take.
    std::vector<std::string> take() { return std::exchange(log_, {}); }

    const std::vector<std::string>& log() const { return log_; }
    const RoutineStub& stub(size_t i) const { return *stubs_[i]; }

private:
    std::vector<std::unique_ptr<RoutineStub>> stubs_;
    std::vector<std::string> log_;
};

// The sound requests a routine makes, in order: the ids handed to the game's request routine.
class SoundRequestLog {
public:
    explicit SoundRequestLog(recomp::fn_addr request_routine);
    std::vector<uint32_t> ids() const;

private:
    RoutineStub stub_;
};

} // namespace support
