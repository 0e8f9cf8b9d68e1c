/*
 * Recovers the jump tables behind computed jumps in MIPS code and finds where a routine of unknown
 * size ends. Both jobs step through code with analyze_instruction, which carries a RegState per
 * register and stack word forward, so a table's address survives from the lui or GOT load that
 * begins it to the jr that uses it. find_jump_tables runs that step over a function, resolves
 * GOT-based addresses, sorts the tables and then reads their entries; each stage needs the
 * addresses settled by the one before. The cheap word test analysis_needed spares code without
 * table jumps the state tracking.
 */
#include <algorithm>
#include <cstdio>

#include <emmintrin.h>

#include <fmt/format.h>

#include "Transmute/recompiler.hpp"

namespace Transmute {
namespace {

constexpr uint32_t kGp = 28, kSp = 29, kRa = 31;

// The state a register gets when `base` has its address-forming part and `addend` is added.
RegState with_addend(const RegState& base, uint32_t addu_vram, uint32_t addend) {
    // The base is copied whole, so its lui, addiu or GOT part is still there for the lw that
    // follows; only the addu's address and the index register are new.
    RegState s = base;
    s.prev_addu_vram = addu_vram;
    s.prev_addend_reg = static_cast<uint8_t>(addend);
    s.valid_addend = true;
    return s;
}

// or/daddu/addu with register 0 on one side move the other register's state.
void move_or_clear(std::span<RegState, 32> regs, uint32_t rd, uint32_t rs, uint32_t rt) {
    // Built in a local before rd is written, since rd may be the same register as rs or rt. With
    // two nonzero operands the result is no plain move, and rd falls back to unknown.
    RegState value{};
    if (rs == 0)
        value = regs[rt];
    else if (rt == 0)
        value = regs[rs];
    regs[rd] = value;
}

// The stack word at `imm`(sp), growing the list as needed; null after printing why the access
// cannot be followed.
RegState* stack_word(std::vector<RegState>& stack, int16_t imm, const char* what) {
    // A negative unaligned offset such as -2 is reported here as misaligned, because its remainder
    // is -2 and not 0.
    if (imm % 4 != 0) {
        fmt::print(stderr, "Invalid alignment on offset for {}: {}\n", what, imm);
        return nullptr;
    }
    if (imm < 0) {
        fmt::print(stderr, "Negative offset for {}: {}\n", what, imm);
        return nullptr;
    }
    // One entry per word: 0x18(sp) is index 6. A 16-bit offset reaches 32764 at most, so the list
    // never exceeds 8192 entries. The returned pointer lasts only until the next growth, so
    // callers use it at once.
    size_t index = static_cast<size_t>(imm) / 4;
    if (stack.size() <= index)
        stack.resize(index + 1);
    return &stack[index];
}

// A big-endian word of the code binary at a signed offset; nothing when it does not lie wholly
// inside the binary (table and GOT offsets come from mod files).
std::optional<uint32_t> binary_word(const Context& context, int64_t offset) {
    // The sign is tested first, so the cast keeps the value and adding 4 cannot wrap.
    if (offset < 0 || static_cast<uint64_t>(offset) + 4 > context.binary.size())
        return std::nullopt;
    const uint8_t* p = context.binary.data() + offset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

// The absolute form followed here is lui, an optional addiu, addu with the index, lw, jr. The GOT
// form is lw from gp, addu with the index, lw of the entry, addu with gp, jr. A register that
// leaves these paths drops back to the unknown state, so a jr through it yields no table.
bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables,
                         std::span<RegState, 32> regs, std::vector<RegState>& stack, bool has_got) {
    uint32_t rd = instruction.rd(), rs = instruction.rs(), rt = instruction.rt();
    int16_t imm = instruction.imm16();
    uint32_t simm = static_cast<uint32_t>(static_cast<int32_t>(imm));
    uint32_t uimm = static_cast<uint16_t>(imm);
    switch (instruction.id()) {
    case InstrId::Addiu: {
        // Taken by value because rs and rt are often the same register. One low half is all a
        // state can hold, so a second addiu on the same chain clears it.
        RegState s = regs[rs];
        if (s.valid_addiu) {
            s = {};
        } else {
            s.prev_addiu = simm;
            s.valid_addiu = true;
        }
        regs[rt] = s;
        break;
    }
    case InstrId::Lui:
        regs[rt] = {};
        regs[rt].prev_lui = uimm << 16;
        regs[rt].valid_lui = true;
        break;
    case InstrId::Or:
    case InstrId::Daddu:
        move_or_clear(regs, rd, rs, rt);
        break;
    case InstrId::Addu: {
        const RegState &a = regs[rs], &b = regs[rt];
        // Each test asks that exactly one operand has the property, which tells the base from the
        // index. If both or neither have it, the next test decides, and the last resort is a plain
        // move or a clear.
        if (a.valid_got != b.valid_got) {
            bool base_is_rs = a.valid_got;
            regs[rd] = with_addend(base_is_rs ? a : b, instruction.vram(), base_is_rs ? rt : rs);
        } else if ((rs == kGp || rt == kGp) && a.valid_got_loaded != b.valid_got_loaded) {
            // Adding gp to an entry loaded through the GOT gives the final jump target. The load's
            // details, index register included, are kept for the jr.
            RegState s = a.valid_got_loaded ? a : b;
            s.valid_addend = true;
            regs[rd] = s;
        } else if (a.valid_lui != b.valid_lui) {
            bool base_is_rs = a.valid_lui;
            regs[rd] = with_addend(base_is_rs ? a : b, instruction.vram(), base_is_rs ? rt : rs);
        } else {
            move_or_clear(regs, rd, rs, rt);
        }
        break;
    }
    case InstrId::Lw: {
        if (rs == kSp) {
            RegState* word = stack_word(stack, imm, "lw from stack");
            if (!word)
                return false;
            regs[rt] = *word;
            break;
        }
        // A copy, because lw often loads over its own base register and clearing the output would
        // otherwise wipe the state being read.
        const RegState base = regs[rs];
        RegState& out = regs[rt];
        if (base.valid_lui && base.valid_addend) {
            out = {};
            // The low half of the table address may come from the addiu or from the lw offset, but
            // not from both; such a load leaves the register unknown.
            if (imm != 0 && base.valid_addiu)
                break;
            out.loaded_lw_vram = instruction.vram();
            out.loaded_addu_vram = base.prev_addu_vram;
            // Unsigned wrapping does the signed addition: lui 0x8004 with a low half of -0x1230
            // gives 0x80040000 + 0xFFFFEDD0 = 0x8003EDD0.
            out.loaded_address = base.prev_lui + (imm == 0 ? base.prev_addiu : simm);
            out.loaded_addend_reg = base.prev_addend_reg;
            out.valid_loaded = true;
        } else if (base.valid_got && base.valid_addend) {
            out = {};
            out.got_offset = base.got_offset;
            out.loaded_lw_vram = instruction.vram();
            out.loaded_addu_vram = base.prev_addu_vram;
            // Only a partial address at this point: find_jump_tables later adds the GOT word and
            // the section's address.
            out.loaded_address = uimm;
            out.loaded_addend_reg = base.prev_addend_reg;
            out.valid_got_loaded = true;
        } else if (rs == kGp && has_got) {
            out = {};
            out.got_offset = uimm;
            out.valid_got = true;
        } else {
            out = {};
        }
        break;
    }
    case InstrId::Sw:
        // A state spilled to the stack comes back with the matching lw, so a table address held
        // across a spill is still followed.
        if (rs == kSp) {
            RegState* word = stack_word(stack, imm, "sw to stack");
            if (!word)
                return false;
            *word = regs[rt];
        }
        break;
    case InstrId::Jr: {
        // A jr through ra is a return, and one through a register without a loaded entry is left
        // alone without an error.
        if (rs == kRa)
            break;
        const RegState& s = regs[rs];
        if (!s.valid_loaded && !s.valid_got_loaded)
            break;
        JumpTable table{};
        table.vram = s.loaded_address;
        table.addend_reg = s.loaded_addend_reg;
        table.lw_vram = s.loaded_lw_vram;
        table.addu_vram = s.loaded_addu_vram;
        table.jr_vram = instruction.vram();
        // The presence of got_offset is what marks a table as GOT-based in the later steps.
        if (!s.valid_loaded)
            table.got_offset = s.got_offset;
        jump_tables.push_back(std::move(table));
        break;
    }
    default:
        // Any other instruction that writes a register makes its old state stale, so it is
        // cleared.
        if (instruction.writes_rd())
            regs[rd] = {};
        if (instruction.writes_rt())
            regs[rt] = {};
        break;
    }
    return true;
}

namespace {

// A word as the code binary stores it, read on this little-endian host, holds the word's bytes
// swapped: each test on the word is the same test with its constants swapped.
constexpr uint32_t stored(uint32_t word) { return __builtin_bswap32(word); }

} // namespace

// Each comparison fills a 32-bit lane with ones or zeros, and andnot keeps the lanes where its
// first argument is false: a jr whose register is not ra, or a stack access whose offset bits are
// not all zero. Hits are gathered without an early exit. Ten words take two vector rounds and two
// scalar steps.
bool analysis_needed_in(std::span<const uint32_t> big_endian_words) {
    const uint32_t* p = big_endian_words.data();
    const size_t n = big_endian_words.size();
    const __m128i jump_mask = _mm_set1_epi32(int32_t(stored(0xFC00003Fu)));
    const __m128i jump = _mm_set1_epi32(int32_t(stored(0x00000008u)));
    const __m128i rs_mask = _mm_set1_epi32(int32_t(stored(0x03E00000u)));
    // The mask leaves out the one opcode bit in which lw and sw differ, so a single comparison
    // catches both with sp as base.
    const __m128i word_mask = _mm_set1_epi32(int32_t(stored(0xDFE00000u)));
    const __m128i stack_word = _mm_set1_epi32(int32_t(stored(0x8FA00000u)));
    const __m128i offset_mask = _mm_set1_epi32(int32_t(stored(0x8003u)));
    const __m128i zero = _mm_setzero_si128();
    __m128i any = zero;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i table_jump = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(w, rs_mask), rs_mask),
                                                    _mm_cmpeq_epi32(_mm_and_si128(w, jump_mask), jump));
        const __m128i odd_stack_word = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(w, offset_mask), zero),
                                                        _mm_cmpeq_epi32(_mm_and_si128(w, word_mask), stack_word));
        any = _mm_or_si128(any, _mm_or_si128(table_jump, odd_stack_word));
    }
    bool needed = _mm_movemask_epi8(any) != 0;
    for (; i < n; ++i)
        needed |= analysis_needed(stored(p[i]));
    return needed;
}

bool analyze_function(const Context& context, const Function& function, const std::vector<Instruction>& instructions,
                      std::vector<JumpTable>& jump_tables) {
    // The shortcut holds only while the list is empty: tables passed in by the caller must still
    // be sorted and read.
    if (jump_tables.empty() && std::none_of(instructions.begin(), instructions.end(),
                                                 [](const Instruction& in) { return analysis_needed(in); }))
        return true;
    return find_jump_tables(context, function, instructions, jump_tables);
}

bool find_jump_tables(const Context& context, const Function& function, const std::vector<Instruction>& instructions,
                      std::vector<JumpTable>& jump_tables) {
    // An index beyond the section list means no section and thus no GOT, so section is non-null
    // wherever has_got is true.
    const Section* section =
        function.section_index < context.sections.size() ? &context.sections[function.section_index] : nullptr;
    std::optional<uint32_t> got_ram_addr = section ? section->got_ram_addr : std::nullopt;
    bool has_got = got_ram_addr.has_value();

    RegState regs[32] = {};
    std::vector<RegState> stack;
    for (const Instruction& instruction : instructions) {
        if (!analyze_instruction(instruction, jump_tables, regs, stack, has_got))
            return false;
    }

    // Binary offsets are computed in 64 bits: addresses and offsets come from the mod file.
    auto offset_of = [&](uint64_t vram) { return int64_t(function.rom) + int64_t(vram) - int64_t(function.vram); };

    if (has_got) {
        for (JumpTable& table : jump_tables) {
            if (!table.got_offset)
                continue;
            std::optional<uint32_t> got_word =
                binary_word(context, offset_of(uint64_t(*got_ram_addr) + *table.got_offset));
            if (!got_word) {
                fmt::print(stderr,
                           "GOT entry 0x{:X} of the jump table for instruction at 0x{:08X} lies outside the "
                           "code binary\n",
                           *table.got_offset, table.jr_vram);
                return false;
            }
            // Must come before the sort, which relies on final addresses.
            table.vram += *got_word + section->ram_addr;
        }
    }

    std::stable_sort(jump_tables.begin(), jump_tables.end(),
                     [](const JumpTable& a, const JumpTable& b) { return a.vram < b.vram; });

    uint64_t function_end = uint64_t(function.vram) + 4 * uint64_t(instructions.size());
    for (size_t t = 0; t < jump_tables.size(); ++t) {
        JumpTable& table = jump_tables[t];
        // The start of the next table bounds this one, which is why the tables are sorted; the
        // last one is ended by its contents or by the binary.
        uint64_t end = t + 1 < jump_tables.size() ? jump_tables[t + 1].vram : 0xFFFFFFFFu;
        table.rom = function.rom + table.vram - function.vram;
        table.section_index = function.section_index;
        // A table also ends where the code binary does.
        for (uint64_t a = table.vram; a < end; a += 4) {
            std::optional<uint32_t> word = binary_word(context, offset_of(a));
            if (!word)
                break;
            // Entries of GOT-based tables are relative to the GOT address. The first target
            // outside the function ends the table: for a function at 0x80001000 with 0x40
            // instructions, the words 0x80001020, 0x80001048, 0 give two entries.
            uint32_t target = *word;
            if (has_got && table.got_offset)
                target += *got_ram_addr;
            if (target < function.vram || target >= function_end)
                break;
            table.entries.push_back(target);
        }
        if (table.entries.empty()) {
            fmt::print(context.notes(), "Failed to determine size of jump table at 0x{:08X} for instruction at 0x{:08X}\n",
                       table.vram, table.jr_vram);
            std::fflush(context.notes());
            return false;
        }
    }
    return true;
}

namespace {

// The end search over [vram, limit), following jump tables when asked. Without them it gives up
// (none) at the first word the table pass would need, setting `needs_tables`: up to there the
// two searches see the same.
std::optional<uint32_t> search_routine_end(std::span<const uint8_t> code, uint32_t code_vram, uint32_t vram,
                                           uint32_t limit, bool follow_tables, bool& needs_tables) {
    auto word_at = [&](uint32_t at) -> std::optional<uint32_t> {
        // The subtraction wraps when the address lies below code_vram, so that case is tested
        // before the offset is used.
        const uint64_t offset = uint64_t(at) - code_vram;
        if (at < code_vram || offset + 4 > code.size())
            return std::nullopt;
        const uint8_t* p = code.data() + offset;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    auto inside = [&](uint32_t target) { return target >= vram && target < limit; };
    RegState regs[32] = {};
    std::vector<RegState> stack;
    std::vector<JumpTable> tables;
    bool tables_followed = follow_tables;
    uint32_t furthest = vram; // the furthest target inside the range seen so far
    // Leaves room for the delay slot within the limit; the 64-bit sum cannot wrap at the top of
    // the address space.
    for (uint32_t pc = vram; uint64_t(pc) + 8 <= limit; pc += 4) {
        const std::optional<uint32_t> word = word_at(pc);
        if (!word)
            break;
        if (!follow_tables && analysis_needed(*word)) {
            needs_tables = true;
            return std::nullopt;
        }
        const Instruction in(*word, pc);
        const bool jump = in.id() == InstrId::J || in.id() == InstrId::B;
        if ((in.is_branch() || jump) && inside(in.target()))
            furthest = std::max(furthest, in.target());
        if (tables_followed) {
            const size_t known = tables.size();
            // After a stack access that cannot be followed, the search goes on with branches and
            // jumps alone.
            tables_followed = analyze_instruction(in, tables, regs, stack, false);
            // A table's cases, read as the translation reads them: while they lie in the range.
            for (size_t t = known; t < tables.size(); ++t) {
                for (uint32_t at = tables[t].vram;; at += 4) {
                    const std::optional<uint32_t> target = word_at(at);
                    if (!target || !inside(*target))
                        break;
                    furthest = std::max(furthest, *target);
                }
            }
        }
        const bool no_fall_through = jump || in.id() == InstrId::Jr;
        // A jr always qualifies here. If it goes through a table, the cases read above have
        // already raised furthest and keep the routine open.
        const bool backward_or_out = !jump || !inside(in.target()) || in.target() <= pc;
        // With a branch to 0x430, a jr ra at 0x420 does not end the routine, since 0x430 is past
        // 0x428; one at 0x434 does, and the end is 0x43C.
        if (no_fall_through && backward_or_out && furthest < pc + 8)
            return pc + 8;
    }
    return std::nullopt;
}

} // namespace

std::optional<uint32_t> find_routine_end(std::span<const uint8_t> code, uint32_t code_vram, uint32_t vram,
                                         uint32_t limit) {
    // Most routines hold no table jump: their search need not follow register states.
    bool needs_tables = false;
    const std::optional<uint32_t> end = search_routine_end(code, code_vram, vram, limit, false, needs_tables);
    if (!needs_tables)
        return end;
    // Starts again from vram, because the first search kept no register states.
    return search_routine_end(code, code_vram, vram, limit, true, needs_tables);
}

} // namespace Transmute
