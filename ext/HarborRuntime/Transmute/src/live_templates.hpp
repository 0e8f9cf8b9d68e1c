#pragma once

// Host code for the common integer instructions straight from their words: each class has fixed
// bytes with holes for the register slots' offsets and the immediate, patched in place. The
// translation's operations build the same results for every other instruction.

#include <span>

#include "Transmute/instruction.hpp"
#include "jit/jit.hpp"

namespace Transmute::live_templates {

// Writes the code of the run's leading instructions whose classes have a template into `c` and
// returns how many. The code reads the memory base from S0 and the context from S1 and uses R0
// and R1 as scratch, as the operations do.
size_t emit(jit::Compiler& c, std::span<const Instruction> run);

// What a jump or branch with a template leaves the caller to add after its code.
enum class Transfer : uint8_t {
    None,   // no template: nothing written
    Branch, // a jump to the target (5 bytes): the branch's test skips it and the delay slot
    Jump,   // a jump to the target
    Return, // the function's return
};
// For beq, bne, blez, bgtz, bltz, bgez, j, b and jr ra: the branch's test and the copy of the
// delay slot that runs before the transfer, when the delay slot has a template.
Transfer emit_transfer(jit::Compiler& c, const Instruction& transfer, const Instruction& delay_slot);

// The start of every translated function after its entry: the memory base moved up by
// 0x80000000, so a sign-extended address adds to it, and hi, lo and the float condition at zero.
void emit_function_start(jit::Compiler& c);

// For a call to a function of the same code: the copy of the delay slot that runs before it, then
// the memory base and the context as the callee's arguments; the caller adds the call itself.
// False, with nothing written, when the delay slot has no template.
bool emit_call_setup(jit::Compiler& c, const Instruction& delay_slot);

} // namespace Transmute::live_templates
