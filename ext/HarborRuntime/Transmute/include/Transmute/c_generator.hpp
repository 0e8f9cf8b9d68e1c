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
std::string binary_expression_text(BinaryKind kind, const OperandPair& operands,
                                   const InstructionFields& fields, std::string_view output_text);

// Prints each operation as C text on the runtime's C macros, to one output stream.
class CGenerator final : public Generator {
 public:
  explicit CGenerator(std::ostream& output) : output_(output) {}

  void gen_binary_op(const BinaryOperation& op, const InstructionFields& fields) override;
  void gen_unary_op(const UnaryOperation& op, const InstructionFields& fields) override;
  void gen_store_op(const StoreOperation& op, const InstructionFields& fields) override;
  void gen_function_start(const std::string& function_name, uint64_t function_index) override;
  void gen_function_end() override;
  void gen_call_by_address(uint32_t target_vram) override;
  void gen_call_by_register(int reg) override;
  void gen_call_reference_symbol(const Context& context, uint16_t section_index, uint64_t symbol_index,
                                 uint32_t target_section_offset) override;
  void gen_call_context_function(const Context& context, uint64_t function_index) override;
  void gen_call_named_function(const std::string& name) override;
  void gen_goto(const std::string& label_name) override;
  void gen_label(const std::string& label_name) override;
  void gen_jump_table_addend(const JumpTable& jump_table, int reg) override;
  void gen_branch_open(const BranchOperation& op, const InstructionFields& fields) override;
  void gen_branch_close() override;
  void gen_switch_open(const Context& context, const JumpTable& jump_table, int reg) override;
  void gen_case(int case_index, const std::string& label_name) override;
  void gen_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) override;
  void gen_switch_close() override;
  void gen_return(const Context& context, uint64_t function_index) override;
  void gen_check_fr(int fpr) override;
  void gen_check_nan(int fpr, bool is_double) override;
  void gen_cop0_status_read(int reg) override;
  void gen_cop0_status_write(int reg) override;
  void gen_cop1_cs_read(int reg) override;
  void gen_cop1_cs_write(int reg) override;
  void gen_muldiv(InstrId instruction_id, int reg1, int reg2) override;
  void gen_syscall(uint32_t instr_vram) override;
  void gen_do_break(uint32_t instr_vram) override;
  void gen_pause_self() override;
  void gen_trigger_event(uint64_t event_index) override;
  void gen_comment(const std::string& comment) override;

 private:
  std::ostream& output_;
};

// One function of the context as C source text, written to `output`.
bool recompile_function(const Context& context, uint64_t function_index, std::ostream& output,
                        StaticFunctions static_functions, bool tag_reference_relocations);

}  // namespace Transmute
