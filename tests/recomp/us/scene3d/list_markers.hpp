#pragma once
// Stand-ins for the neighbours of display-list emitters: each appends one marker command
// {0xEEEE0000 | tag, a0} at the list head, so a test sees where in the list it was called.
#include <cstdint>

#include "librecomp/display_list.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us_test {

inline support::RoutineStub::Behaviour list_marker(uint32_t tag, bool with_argument = true) {
    return [tag, with_argument](uint8_t* mem, recomp_context* c) {
        const uint32_t argument = with_argument ? static_cast<uint32_t>(c->r4) : 0;
        recomp::gfx::append(mem, us::kernel::ram::dl_head.addr, {recomp::gfx::raw(0xEEEE0000 | tag, argument)}, "test");
    };
}

} // namespace us_test
