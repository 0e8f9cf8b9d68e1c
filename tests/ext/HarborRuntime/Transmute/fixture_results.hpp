#pragma once

// What fixture functions compute from a0 and a1, for every way they are run (C text, live code).

#include <cstdint>

namespace Transmute::testing_support {

struct FixtureResult {
    const char* function;
    uint64_t a0, a1;
    uint64_t v0, a0_after;
};

// Branches, likely branches, jumps, a jump table, a loop, calls and a tail call.
inline constexpr FixtureResult kControlFlowResults[] = {
    {"shape_beq", 1, 1, 1, 1},
    {"shape_beq", 1, 2, 2, 1},
    {"shape_beql", 3, 3, 1, 3},
    {"shape_beql", 3, 4, 2, 3},
    {"shape_j_inside", 0, 0, 1, 0},
    {"shape_jump_table", 0, 0, 10, 0},
    {"shape_jump_table", 1, 0, 11, 1},
    {"shape_jump_table", 2, 0, 12, 2},
    {"shape_jump_table", 3, 0, 0, 3},
    {"shape_jump_table", 9, 0, 0, 9},
    {"branch_to_first", 5, 0, 0, 0},
    {"two_calls", 0, 0, 0, 2},
    {"tail_j", 0, 0, 0, 3},
};

} // namespace Transmute::testing_support
