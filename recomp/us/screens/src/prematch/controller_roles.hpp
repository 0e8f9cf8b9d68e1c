#pragma once
// The side each controller plays in the controller configuration, as the controller set-up
// screen and its sprites read it.
#include <cstdint>

#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {

constexpr uint32_t controller_configurations = 9;
// The side controller c plays in the configuration, or 2 when it takes no part.
constexpr uint8_t no_part = 2;
inline uint8_t controller_role(const routine& r, uint8_t c) {
    const int8_t configuration = ::us::ram::match_control_mode(r.rdram());
    return r.at(ram::controller_roles, controller_configurations * c + static_cast<uint32_t>(configuration));
}

} // namespace us::screens::s36
