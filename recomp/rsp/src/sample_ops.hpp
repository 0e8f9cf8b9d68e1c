#pragma once
// Vector building blocks that several sample commands share.
#include "recomp_rsp/predictor.hpp"
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

// A weighted sum of an existing output sample and an input sample, rounded once and saturated:
// (2 o K + 0x8000 + 2 x g) >> 16.
inline Vec mix(VectorUnit& vu, const Vec& out, const Vec& weight, const Vec& in, const Vec& gain) {
    vu.vmulf(out, weight);
    return vu.vmacf(in, gain);
}

} // namespace recomp::rsp
