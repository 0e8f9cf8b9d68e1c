#pragma once
// Fixture for the competition overlay (section 19): its routines installed as when the section
// is loaded, the mode category answered by a stub, and addresses of the block's records.
#include <cstdint>
#include <functional>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "librecomp/functions.hpp"
#include "support/routine_stub.hpp"
#include "us_common/competition.hpp"

namespace us_test {

class CompetitionTest : public GameTest {
protected:
    static constexpr uint32_t competition_section = 19;
    static constexpr uint32_t block = us::ram::competition_block;
    static constexpr uint32_t block_bytes = us::ram::competition_block_bytes;

    CompetitionTest() {
        us::install_routines(us::section_routines(competition_section));
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(category); });
    }

    static constexpr uint32_t header(uint32_t offset) { return block + offset; }
    static constexpr uint32_t team(uint32_t t) { return us::ram::competition_team_records.address_of(t); }
    static constexpr uint32_t participant(uint32_t i) { return us::ram::participant_records.address_of(i); }
    static constexpr uint32_t side0 = us::ram::team_records.addr;

    void match_mode(uint8_t m) { put_u8(us::kernel::ram::match_mode.addr, m); }
    uint8_t team_id(uint32_t t) const { return u8(team(t)); }
    void put_team_ids(const std::vector<uint8_t>& ids) {
        for (uint32_t t = 0; t < ids.size(); t++) {
            put_u8(team(t), ids[t]);
        }
    }

    // What get_mode_category answers.
    int32_t category = 0;

private:
    support::FatalThrowScope fatal_;
    support::RoutineStub category_{fn::get_mode_category};
};

// The front end's kernel and library sections, live before the spies and stubs take their places.
class FrontEndSections : public CompetitionTest {
protected:
    FrontEndSections() {
        us::install_routines(us::section_routines(17));
        us::install_routines(us::section_routines(22));
    }
};

// A stub that logs a call and then runs the routine it replaces.
class Spy {
public:
    using Log = std::function<void(uint8_t*, recomp_context*)>;
    Spy(recomp::fn_addr routine, Log log)
        : real_(recomp::get_function(static_cast<int32_t>(routine.vram))),
          stub_(routine, [this, log](uint8_t* rdram, recomp_context* ctx) {
              log(rdram, ctx);
              real_(rdram, ctx);
          }) {}

private:
    recomp_func_t* real_;
    support::RoutineStub stub_;
};

// The engine's main generator as the draws use it: a linear congruential state word, a
// fraction in [0, 1) per draw, and shuffles from the top.
class GeneratorModel {
public:
    explicit GeneratorModel(uint32_t state) : state_(state) {}
    double fraction() {
        state_ = state_ * 0x5D588B65u + 1u;
        return static_cast<double>(state_) / 4294967296.0;
    }
    template <typename T>
    void shuffle(std::vector<T>& v) {
        for (int32_t i = static_cast<int32_t>(v.size()) - 1; i >= 1; i--) {
            const auto j = static_cast<int32_t>(static_cast<double>(i + 1) * fraction());
            std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
        }
    }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

// The engine's shared state word 0x800A7878: the linear generator behind the bounded draws
// (a fraction of 2^32 times the bound, truncated) and the 16-bit shift register behind the
// small ones (seven steps, XOR 0x8812).
struct RandomModel {
    uint32_t state;
    uint32_t below(uint32_t n) {
        state = state * 0x5D588B65u + 1u;
        return static_cast<uint32_t>(static_cast<double>(n) * (static_cast<double>(state) / 4294967296.0)) & 0xFFFF;
    }
    uint32_t lfsr() {
        for (int i = 0; i < 7; i++) {
            state = (state & 1) ? (state >> 1) ^ 0x8812u : state >> 1;
        }
        return state & 0xFFFF;
    }
};

} // namespace us_test
