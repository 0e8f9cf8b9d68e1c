#pragma once

#include <cstddef>
#include <cstdint>

#include "Transmute/live_generator.hpp"

namespace Transmute::testing_support {

// The runtime's register context as generated code sees it.
struct TestContext {
    uint64_t r[32];
    uint64_t f[32];
    uint64_t hi, lo;
    uint32_t* f_odd;
    uint32_t status_reg;
    uint8_t mips3_float_mode;
};
static_assert(offsetof(TestContext, r) + 8 * 5 == context_gpr_offset(5));
static_assert(offsetof(TestContext, f) + 8 * 3 == context_fpr_offset(3));
static_assert(offsetof(TestContext, f_odd) == context_f_odd_offset);

} // namespace Transmute::testing_support
