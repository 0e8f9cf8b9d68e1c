#include "us_common/pause.hpp"

#include <atomic>

#include "solstice/threads.hpp"

namespace us {
namespace {

std::atomic<pause_routine> g_stand_in{nullptr};

} // namespace

pause_routine set_pause_routine(pause_routine routine) { return g_stand_in.exchange(routine); }

void pause_self(uint8_t* rdram) {
    if (pause_routine stand_in = g_stand_in.load()) {
        stand_in(rdram);
    }
    solstice::pause_self(rdram);
}

} // namespace us
