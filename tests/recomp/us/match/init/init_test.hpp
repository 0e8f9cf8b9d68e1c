/*
 * Building the fixture looks up the section's row, copies its ROM range to its address and then
 * zeroes its bss, so each test starts with the routines in place and their variables cleared. The
 * accessors give views of figures, teams, players, the ball and models over the memory that the
 * match state behind them has set up.
 */
#pragma once
// Fixture for the match initialisation's routines: the match state of MatchTest with section 55
// loaded through its row as the match's loaders load it, and a throwing fatal handler.
#include <cstdint>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace init_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::CallLog;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t scene_byte = ram::scene_number.addr;
constexpr uint32_t match_flags_a = ram::match_state_flags.addr;
constexpr uint32_t match_flags_b = ram::match_state_flags_b.addr;
constexpr uint32_t state_block = ram::restart_state_addr;

// The using lines make the inherited memory and run helpers public, so code outside the test
// classes can call them on a fixture it is given.
class InitTest : public us_test::MatchTest {
public:
    using support::EmulatedMemoryTest::rdram;
    using us_test::GameTest::f32;
    using us_test::GameTest::put_f32;
    using us_test::GameTest::put_u16;
    using us_test::GameTest::put_u32;
    using us_test::GameTest::put_u8;
    using us_test::GameTest::run;
    using us_test::GameTest::u16;
    using us_test::GameTest::u32;
    using us_test::GameTest::u8;

    InitTest() {
        const us::section_row& row = us::section(us::match_initialisation_section);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        // The bss is not part of the ROM range, so loading leaves it as it was and it has to be
        // cleared separately.
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
    }

    us::match_figure fig(uint32_t side, uint32_t slot) const { return match.fig(side, slot); }
    us::team_record team(uint32_t side) const { return match.side(side); }
    us::match_ball ball() const { return match.the_ball(); }
    static uint32_t addr(uint32_t side, uint32_t slot) { return MatchState::figure(side, slot); }
    // Follows the model address stored in the figure at the time of the call.
    us::match_model model_of(const us::match_figure& f) const { return {rdram, f.model(), "test"}; }
    us::team_player player(uint32_t side, uint32_t i) const { return team(side).member(i); }

    // A member, so fatal errors throw for as long as the fixture lives.
    support::FatalThrowScope fatal_throws;
};

} // namespace init_test
