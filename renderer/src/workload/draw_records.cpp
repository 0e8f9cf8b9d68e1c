/*
 * Applies the shared unit-step test to a draw call's 16-bit steps.
 */
#include "tessera/workload/draw_records.hpp"

#include "tessera/util/draw_attributes.hpp"

namespace Tessera {

bool DrawCall::hasUnitTexelSteps() const { return Tessera::hasUnitTexelSteps(uint16_t(dsdx), uint16_t(dtdy)); }

} // namespace Tessera
