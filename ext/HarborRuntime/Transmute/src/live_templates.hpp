#pragma once

// Host code for the common integer instructions straight from their words: each class has fixed
// bytes with holes for the register slots' offsets and the immediate, patched in place. The
// translation's operations build the same results for every other instruction.

#include "Transmute/instruction.hpp"
#include "jit/jit.hpp"

namespace Transmute::live_templates {

// Writes the instruction's code into `c` and returns true when its class has a template; false
// leaves nothing written. The code reads the memory base from S0 and the context from S1 and
// uses R0 and R1 as scratch, as the operations do.
bool emit(jit::Compiler& c, const Instruction& instruction);

} // namespace Transmute::live_templates
