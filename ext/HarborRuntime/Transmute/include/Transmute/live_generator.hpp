#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Transmute/generator.hpp"
#include "Transmute/recompiler.hpp"

// The runtime's per-thread register context; generated code reaches it through a pointer.
struct recomp_context;

namespace Transmute {

using TranslatedFunction = void(uint8_t* rdram, recomp_context* ctx);

// Byte offsets in recomp_context that generated code reads and writes.
constexpr int32_t context_gpr_offset(uint32_t n) { return static_cast<int32_t>(8 * n); }
constexpr int32_t context_fpr_offset(uint32_t n) { return static_cast<int32_t>(256 + 8 * n); }
constexpr int32_t context_f_odd_offset = 528;

// The translated routine that makes a call through the lookup, named in the message of a miss.
struct CallerSite {
    std::string name;
    uint32_t vram = 0;
};

// The runtime services and tables that generated code calls and reads. They must stay valid
// for as long as the generated code may run.
struct LiveInputs {
    uint32_t base_event_index = 0;
    void (*cop0_status_write)(recomp_context* ctx, uint32_t value) = nullptr;
    uint32_t (*cop0_status_read)(recomp_context* ctx) = nullptr;
    void (*switch_error)(const char* function, uint32_t vram, uint32_t jtbl) = nullptr;
    void (*do_break)(uint32_t vram) = nullptr;
    TranslatedFunction* (*get_function)(uint32_t vram, const CallerSite* from) = nullptr;
    void (*syscall_handler)(uint8_t* rdram, recomp_context* ctx, uint32_t vram) = nullptr;
    void (*pause_self)(uint8_t* rdram) = nullptr;
    void (*trigger_event)(uint8_t* rdram, recomp_context* ctx, uint32_t event_index) = nullptr;
    const uint32_t* reference_section_addresses = nullptr;
    const uint32_t* local_section_addresses = nullptr;
    void (*run_hook)(uint8_t* rdram, recomp_context* ctx, uint64_t hook_slot) = nullptr;
    std::unordered_map<uint64_t, uint64_t> entry_hooks;
    std::unordered_map<uint64_t, uint64_t> return_hooks;
    std::vector<uint64_t> section_slot_indices;
};

namespace jit {
class Code;
} // namespace jit

// The native code of one mod. Calls out of the mod (host functions, imports) go through data
// words kept apart from the code, so linking writes data and no page is ever writable and
// executable at once.
struct GeneratedCode {
    bool good = false;
    std::vector<std::unique_ptr<char[]>> owned_strings;
    std::vector<std::unique_ptr<uint64_t[]>> jump_table_arrays;
    std::vector<std::unique_ptr<CallerSite>> callers;
    void* code = nullptr;
    uint64_t code_size = 0;
    std::vector<TranslatedFunction*> functions;
    std::vector<std::pair<uint64_t, uint64_t*>> reference_slots;
    std::unordered_multimap<uint64_t, uint64_t*> import_slots;
    int64_t executable_offset = 0;

    GeneratedCode();
    GeneratedCode(GeneratedCode&&) noexcept;
    GeneratedCode& operator=(GeneratedCode&&) noexcept;
    ~GeneratedCode();

    size_t num_reference_symbols() const { return reference_slots.size(); }
    // Section index in the low 16 bits, offset in the section in the high 32.
    uint64_t reference_symbol(size_t i) const { return reference_slots.at(i).first; }
    void set_reference_symbol_target(size_t i, void* address);
    void set_import_target(uint64_t import_index, void* address);

    std::unique_ptr<jit::Code> block;
};

// Native x86-64 code for the functions of one mod, driven by the translation.
class LiveGenerator final : public Generator {
public:
    LiveGenerator(size_t num_functions, const LiveInputs& inputs);
    ~LiveGenerator();
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;

    // The game address of the function that gen_function_start opens next, for its callers' record.
    void set_function_vram(uint32_t vram);

    // Assembles every generated function; an empty result when anything was refused.
    GeneratedCode finish();

    TRANSMUTE_GENERATOR_OPERATIONS(, override)
    size_t gen_instructions(std::span<const Instruction> function, size_t first, size_t end) override;
    bool gen_local_call(std::span<const Instruction> function, size_t index, uint64_t callee) override;
    void gen_goto_id(LabelId id) override;
    void gen_label_id(LabelId id) override;

    // The common integer instructions come from byte templates; off, every instruction goes
    // through the operations (the two must compute the same).
    bool use_templates = true;

    struct State;

private:
    std::unique_ptr<State> state_;
};

bool recompile_function_live(LiveGenerator& generator, const Context& context, uint64_t function_index,
                             std::ostream& output, StaticFunctions static_functions, bool tag_reference_relocations);

// A host function that takes the calling mod as a third argument, callable as a translated
// function: the shim adds `extra_argument` and jumps to `target`.
struct ShimFunction {
    void* code = nullptr;
    TranslatedFunction* entry = nullptr;
};
bool create_shim_function(ShimFunction& shim, void (*target)(uint8_t*, recomp_context*, uint64_t),
                          uint64_t extra_argument);
void free_shim_function(ShimFunction& shim);

} // namespace Transmute
