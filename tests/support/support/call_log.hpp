#pragma once
// Neighbours replaced for one test, each call written into one shared log in the order the
// routine under test made them; a test asserts the order as a list of names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"

namespace support {

class CallLog {
public:
    // Stubs the routine at `routine`; each call logs `name` and leaves v0 = `v0`.
    RoutineStub& add(recomp::fn_addr routine, std::string name, uint32_t v0 = 0);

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
