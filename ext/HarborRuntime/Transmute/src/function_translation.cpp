#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/format.h>

#include "Transmute/recompiler.hpp"
#include "translation.hpp"

namespace Transmute {
namespace {

bool fail(std::ostream& output, const char* format, const std::string& name) {
    fmt::print(stderr, fmt::runtime(format), name);
    output.clear();
    return false;
}

bool relocs_in_order(Generator& generator, const std::vector<Reloc>& relocs, uint16_t section) {
    std::vector<bool>& known = generator.ordered_reloc_sections;
    if (section < known.size() && known[section])
        return true;
    if (!std::is_sorted(relocs.begin(), relocs.end(),
                        [](const Reloc& a, const Reloc& b) { return a.address < b.address; }))
        return false;
    if (section >= known.size())
        known.resize(size_t(section) + 1);
    known[section] = true;
    return true;
}

// The function of the context that the jal at `vram` calls, found as the call's translation
// finds it (through the section its relocation names, when it has one); none when that
// translation would take another way (a reference, an event, a reserved section, a static or
// ambiguous target), or when the delay slot is relocated or a branch target. `reloc_index` is
// the first relocation at or after `vram`, or the last one.
std::optional<uint64_t> local_callee(const Context& context, const Function& function,
                                     const std::vector<Reloc>& relocs, uint64_t reloc_index, uint32_t vram,
                                     uint32_t target, bool delay_slot_labelled) {
    if (delay_slot_labelled)
        return std::nullopt;
    uint16_t section = function.section_index;
    uint64_t next = reloc_index;
    if (!relocs.empty() && relocs[reloc_index].address == vram) {
        const Reloc& r = relocs[reloc_index];
        if (r.is_reference)
            return std::nullopt;
        section = detail::reloc_honoured(context, r) ? detail::remapped_section(context, r.target_section)
                                                     : r.target_section;
        if (section >= section_index_first_reserved)
            return std::nullopt;
        ++next;
    }
    if (next < relocs.size() && relocs[next].address <= vram + 4 && relocs[next].address >= vram)
        return std::nullopt;
    uint64_t index = 0;
    if (context.find_function_by_vram_section(section, target, index) != FunctionSearchResult::Found)
        return std::nullopt;
    return index;
}

} // namespace

bool recompile_function_impl(Generator& generator, const Context& context, uint64_t function_index,
                             std::ostream& output, StaticFunctions static_functions, bool tag_reference_relocations) {
    const Function& function = context.functions.at(function_index);
    generator.gen_function_start(function.name, function_index);
    if (context.emit_trace)
        output << "    TRACE_ENTRY()\n";
    if (function.body_omitted) {
        generator.gen_function_end();
        return true;
    }
    if (auto it = function.text_insertions.find(-1); it != function.text_insertions.end())
        output << fmt::format("    {}\n", it->second);

    if (function.section_index >= context.sections.size()) {
        fmt::print(stderr, "Function {} names section {}, which does not exist\n", function.name,
                   function.section_index);
        output.clear();
        return false;
    }
    const std::vector<Reloc>& relocs = context.sections[function.section_index].relocs;
    // The relocation scan below only moves forward; out of order it would pass relocations by.
    if (!relocs_in_order(generator, relocs, function.section_index)) {
        return fail(output, "Relocations of the section of function {} are not in ascending address order\n",
                    function.name);
    }

    // A thread translates one function at a time; its lists keep their room for the next.
    thread_local std::vector<Instruction> instructions;
    thread_local std::vector<uint32_t> branch_labels;
    // Every entry is decoded over, so only entries the list lacks are made.
    instructions.resize(function.words.size(), Instruction(0, 0));
    decode_block(function.words, function.vram, instructions.data(), WordOrder::BigEndian);
    uint64_t function_end = uint64_t(function.vram) + 4 * uint64_t(function.words.size());
    // One walk over the decoded words: every branch or j target inside the function becomes a
    // label (a branch leaving it is handled where it is made). The list has room for a label per
    // word, so the walk calls nothing.
    branch_labels.resize(instructions.size());
    uint32_t* const labels = branch_labels.data();
    size_t label_count = 0;
    for (const Instruction& in : instructions) {
        if (__builtin_expect(in.is_branch() | (in.id() == InstrId::J), 0)) {
            const uint32_t target = in.target();
            if (target >= function.vram && target < function_end)
                labels[label_count++] = target;
        }
    }
    branch_labels.resize(label_count);
    // Whether the analysis has anything to find, from the stored words a few at a time.
    const bool analysis = analysis_needed_in(function.words);

    std::vector<JumpTable> jump_tables;
    if (analysis && !find_jump_tables(context, function, instructions, jump_tables))
        return fail(output, "Failed to analyze {}\n", function.name);

    std::unordered_set<uint32_t> jump_table_loads;
    for (const JumpTable& table : jump_tables) {
        jump_table_loads.insert(table.lw_vram);
        for (uint32_t entry : table.entries)
            if (entry >= function.vram && entry < function_end)
                branch_labels.push_back(entry);
    }

    // In address order, each once.
    std::sort(branch_labels.begin(), branch_labels.end());
    branch_labels.erase(std::unique(branch_labels.begin(), branch_labels.end()), branch_labels.end());

    uint32_t current = function.vram;
    int link_branch_index = 0, likely_branch_index = 0;
    // The scan starts at the function's first relocation (the last one when none is as far on),
    // where a scan from the section's first would stop; starting there keeps a section of many
    // functions from being walked once for each.
    uint64_t reloc_index = 0;
    if (!relocs.empty()) {
        auto first = std::lower_bound(relocs.begin(), relocs.end(), function.vram,
                                      [](const Reloc& r, uint32_t vram) { return r.address < vram; });
        reloc_index = std::min<uint64_t>(uint64_t(first - relocs.begin()), relocs.size() - 1);
    }
    bool needs_link_branch = false, is_branch_likely = false;
    // Runs of instructions go to the generator's one-step forms where nothing in the function
    // asks for the operations' translation of each.
    const bool batches = function.text_insertions.empty() && jump_table_loads.empty();
    auto next_label = branch_labels.begin();
    for (uint64_t i = 0; i < instructions.size(); ++i) {
        bool in_link_delay_slot = needs_link_branch;
        bool had_likely = is_branch_likely;
        is_branch_likely = false;
        if (had_likely)
            generator.gen_goto_id(LabelId{LabelId::Kind::SkipLikely, uint32_t(likely_branch_index)});
        if (next_label != branch_labels.end() && *next_label <= current) {
            generator.gen_label_id(LabelId{LabelId::Kind::Address, *next_label});
            ++next_label;
        }
        if (!relocs.empty()) {
            while (reloc_index + 1 < relocs.size() && relocs[reloc_index].address < current)
                ++reloc_index;
        }
        if (!in_link_delay_slot && !had_likely && batches) {
            // The run ends before the next label and the next relocation.
            uint64_t end = instructions.size();
            if (next_label != branch_labels.end())
                end = std::min<uint64_t>(end, (uint64_t(*next_label) - function.vram) / 4);
            if (!relocs.empty() && relocs[reloc_index].address >= current)
                end = std::min<uint64_t>(end, (uint64_t(relocs[reloc_index].address) - function.vram) / 4);
            size_t done = end > i ? generator.gen_instructions(instructions, i, end) : 0;
            if (done != 0) {
                i += done - 1;
                current += 4 * static_cast<uint32_t>(done);
                continue;
            }
            // A call within the code, with its delay slot, in one step; the delay slot is then done.
            if (instructions[i].id() == InstrId::Jal && i + 1 < instructions.size()) {
                const bool labelled = next_label != branch_labels.end() && *next_label == current + 4;
                const std::optional<uint64_t> callee = local_callee(context, function, relocs, reloc_index, current,
                                                                    instructions[i].target(), labelled);
                if (callee && generator.gen_local_call(instructions, i, *callee)) {
                    ++i;
                    current += 8;
                    ++link_branch_index;
                    continue;
                }
            }
        }
        if (!process_instruction(generator, context, function, function_index, jump_tables, jump_table_loads, i,
                                 instructions, output, false, in_link_delay_slot, link_branch_index, reloc_index,
                                 needs_link_branch, is_branch_likely, tag_reference_relocations, static_functions)) {
            return fail(output, "Error in recompiling {}, clearing output file\n", function.name);
        }
        if (had_likely) {
            output << "    ";
            generator.gen_label_id(LabelId{LabelId::Kind::SkipLikely, uint32_t(likely_branch_index)});
            ++likely_branch_index;
        }
        if (in_link_delay_slot)
            ++link_branch_index;
        current += 4;
    }
    if (function.falls_into) {
        generator.gen_call_by_address(*function.falls_into);
        generator.gen_return(context, function_index);
    }

    generator.gen_function_end();
    return true;
}

} // namespace Transmute
