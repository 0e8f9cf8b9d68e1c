#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Transmute/context.hpp"
#include "Transmute/instruction.hpp"
#include "Transmute/operations.hpp"

namespace Transmute {

// The operations in slot order, for `Generator` and the classes that implement it.
#define TRANSMUTE_GENERATOR_OPERATIONS(PREFIX, SUFFIX)                                                           \
    PREFIX void gen_binary_op(const BinaryOperation& op, const InstructionFields& fields) SUFFIX;                \
    PREFIX void gen_unary_op(const UnaryOperation& op, const InstructionFields& fields) SUFFIX;                  \
    PREFIX void gen_store_op(const StoreOperation& op, const InstructionFields& fields) SUFFIX;                  \
    PREFIX void gen_function_start(const std::string& function_name, uint64_t function_index) SUFFIX;            \
    PREFIX void gen_function_end() SUFFIX;                                                                       \
    PREFIX void gen_call_by_address(uint32_t target_vram) SUFFIX;                                                \
    PREFIX void gen_call_by_register(int reg) SUFFIX;                                                            \
    PREFIX void gen_call_reference_symbol(const Context& context, uint16_t section_index, uint64_t symbol_index, \
                                          uint32_t target_section_offset) SUFFIX;                                \
    PREFIX void gen_call_context_function(const Context& context, uint64_t function_index) SUFFIX;               \
    PREFIX void gen_call_named_function(const std::string& name) SUFFIX;                                         \
    PREFIX void gen_goto(const std::string& label_name) SUFFIX;                                                  \
    PREFIX void gen_label(const std::string& label_name) SUFFIX;                                                 \
    PREFIX void gen_jump_table_addend(const JumpTable& jump_table, int reg) SUFFIX;                              \
    PREFIX void gen_branch_open(const BranchOperation& op, const InstructionFields& fields) SUFFIX;              \
    PREFIX void gen_branch_close() SUFFIX;                                                                       \
    PREFIX void gen_switch_open(const Context& context, const JumpTable& jump_table, int reg) SUFFIX;            \
    PREFIX void gen_case(int case_index, const std::string& label_name) SUFFIX;                                  \
    PREFIX void gen_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) SUFFIX;                                \
    PREFIX void gen_switch_close() SUFFIX;                                                                       \
    PREFIX void gen_return(const Context& context, uint64_t function_index) SUFFIX;                              \
    PREFIX void gen_check_fr(int fpr) SUFFIX;                                                                    \
    PREFIX void gen_check_nan(int fpr, bool is_double) SUFFIX;                                                   \
    PREFIX void gen_cop0_status_read(int reg) SUFFIX;                                                            \
    PREFIX void gen_cop0_status_write(int reg) SUFFIX;                                                           \
    PREFIX void gen_cop1_cs_read(int reg) SUFFIX;                                                                \
    PREFIX void gen_cop1_cs_write(int reg) SUFFIX;                                                               \
    PREFIX void gen_muldiv(InstrId instruction_id, int reg1, int reg2) SUFFIX;                                   \
    PREFIX void gen_syscall(uint32_t instr_vram) SUFFIX;                                                         \
    PREFIX void gen_do_break(uint32_t instr_vram) SUFFIX;                                                        \
    PREFIX void gen_pause_self() SUFFIX;                                                                         \
    PREFIX void gen_trigger_event(uint64_t event_index) SUFFIX;                                                  \
    PREFIX void gen_comment(const std::string& comment) SUFFIX;

// A switch the compiler made into a table of code addresses, found by the function analysis.
struct JumpTable {
    uint32_t vram;       // first word of the table
    uint32_t addend_reg; // register holding index * 4 at the addu
    uint32_t rom;        // offset of the table in the code binary
    uint32_t lw_vram;    // the lw that reads an entry
    uint32_t addu_vram;  // the add/addu that adds the scaled index to the table address
    uint32_t jr_vram;    // the jr that jumps to the entry
    uint16_t section_index;
    std::optional<uint32_t> got_offset; // tables reached through the global offset table
    std::vector<uint32_t> entries;      // case targets, in case order
};

// A function's label by what it marks: the instruction at an address, the end of a call's delay
// slot (numbered by call within the function), the skip past a likely branch's delay slot.
struct LabelId {
    enum class Kind : uint8_t { Address, AfterCall, SkipLikely };
    Kind kind = Kind::Address;
    uint32_t value = 0;
};
// The label's name in a text: L_ and eight upper-case hex digits, after_N, skip_N.
std::string label_text(LabelId id);

// Everything the translation produces goes through these operations, so one translation serves
// native code and C text alike. Callers keep this order: one function_start ... function_end per
// function; labels are function-local and may be used before they are defined; branch_open and
// branch_close pair up and never nest; a jump table is jump_table_addend at its addu, then at the
// jr switch_open, one case per entry, switch_error, switch_close; float-mode and NaN checks come
// before the operation that asked for them.
class Generator {
public:
    TRANSMUTE_GENERATOR_OPERATIONS(virtual, = 0)

    // Translates the leading instructions of the run [first, end) of a function's instructions
    // (none relocated, none after the first at a label, none a delay slot that needs a label of
    // its own) in one step each, as far as the generator has a form of its own for their
    // classes; returns how many. A jump or branch is taken with the copy of its delay slot that
    // runs before it takes effect, and only with its delay slot inside the run; the delay slot
    // itself then comes next. The rest are left to the operations above.
    virtual size_t gen_instructions(std::span<const Instruction> /*function*/, size_t /*first*/, size_t /*end*/) {
        return 0;
    }

    // The jal at `index` calling the context's function `callee`, in one step: the copy of its
    // delay slot that runs before the call, then the call; execution goes on after the delay
    // slot. The caller sees to it that the delay slot is neither relocated nor a branch target,
    // so that this copy is the only one that can run. False leaves both to the operations above.
    virtual bool gen_local_call(std::span<const Instruction> /*function*/, size_t /*index*/, uint64_t /*callee*/) {
        return false;
    }

    // gen_goto and gen_label of the label's name; a generator that keeps labels by what they mark
    // takes them without the text.
    virtual void gen_goto_id(LabelId id) { gen_goto(label_text(id)); }
    virtual void gen_label_id(LabelId id) { gen_label(label_text(id)); }

    // False for a generator of native code: the translation then writes none of the text that
    // only a text needs (each instruction's disassembly as a comment, indentation, blank lines).
    bool writes_text = true;

    // The sections an earlier function found with their relocations in ascending address order.
    // A generator translates the functions of one context, so each section is checked once.
    std::vector<bool> ordered_reloc_sections;

protected:
    // Generators are owned by their concrete type; nothing deletes one through this interface.
    ~Generator() = default;
};

} // namespace Transmute
