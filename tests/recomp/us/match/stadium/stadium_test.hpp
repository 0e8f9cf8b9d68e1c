#pragma once
// Fixture for the stadium set-up (section 16): the match state of MatchTest with the section
// loaded into its slot, an empty model heap and a throwing fatal handler.
#include <cstdint>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace stadium_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t heap_base = ram::bump_heap_base, heap_bytes = 0xAA000;

class StadiumTest : public us_test::MatchTest {
protected:
    StadiumTest() {
        us_test::load_section_over(rdram, 16);
        put_u32(ram::engine_heap_base.addr, heap_base);
        put_u32(ram::engine_heap_size.addr, heap_bytes);
        put_u32(ram::engine_heap_top.addr, heap_base);
    }
    support::FatalThrowScope fatal_throws;
};

} // namespace stadium_test
