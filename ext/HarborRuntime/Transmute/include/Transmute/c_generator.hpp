#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "Transmute/generator.hpp"
#include "Transmute/recompiler.hpp"

namespace Transmute {

// Per BinaryKind: the function or macro that computes it and the infix operator; either may be
// empty.
extern const std::array<std::pair<std::string_view, std::string_view>, 47> binary_op_text;

// The text of one operand after its transform.
std::string operand_text(OperandKind kind, UnaryKind transform, const InstructionFields& fields);
// A relocated immediate; throws std::runtime_error for a type other than HI16 and LO16.
std::string relocation_text(const InstructionFields& fields);
// The value of a binary operation (or a branch's condition) whose result goes to output_text.
std::string binary_expression_text(BinaryKind kind, const OperandPair& operands, const InstructionFields& fields,
                                   std::string_view output_text);

// Prints each operation as C text on the runtime's C macros, to one output stream.
class CGenerator final : public Generator {
public:
    explicit CGenerator(std::ostream& output) : output_(output) {}

    TRANSMUTE_GENERATOR_OPERATIONS(, override)

private:
    std::ostream& output_;
};

// One function of the context as C source text, written to `output`.
bool recompile_function(const Context& context, uint64_t function_index, std::ostream& output,
                        StaticFunctions static_functions, bool tag_reference_relocations);

} // namespace Transmute
