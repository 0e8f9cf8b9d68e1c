#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <asmjit/x86.h>

#include "Transmute/live_generator.hpp"
#include "host_code.hpp"
#include "jit/jit.hpp"
#include "live_templates.hpp"
#include "live_test_context.hpp"
#include "pseudo_forms_scope.hpp"

namespace Transmute {
namespace {

using testing_support::TestContext;

constexpr uint32_t kAt = 0x80001000;
constexpr size_t kMemory = 0x20000; // emulated memory from 0x80000000

uint32_t r_type(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa) {
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
uint32_t i_type(uint32_t op, uint32_t rs, uint32_t rt, uint16_t imm) { return op << 26 | rs << 21 | rt << 16 | imm; }

// One templated class: how its words are laid out, and whether it reaches memory through rs.
struct Class {
    const char* name;
    bool r_form;
    uint32_t code; // funct of a register form, opcode of an immediate form
    bool memory;
};
constexpr Class kClasses[] = {
    {"sll", true, 0x00, false},    {"srl", true, 0x02, false},    {"sra", true, 0x03, false},
    {"sllv", true, 0x04, false},   {"srlv", true, 0x06, false},   {"srav", true, 0x07, false},
    {"dsllv", true, 0x14, false},  {"dsrlv", true, 0x16, false},  {"dsrav", true, 0x17, false},
    {"add", true, 0x20, false},    {"addu", true, 0x21, false},   {"sub", true, 0x22, false},
    {"subu", true, 0x23, false},   {"and", true, 0x24, false},    {"or", true, 0x25, false},
    {"xor", true, 0x26, false},    {"nor", true, 0x27, false},    {"slt", true, 0x2A, false},
    {"sltu", true, 0x2B, false},   {"dadd", true, 0x2C, false},   {"daddu", true, 0x2D, false},
    {"dsub", true, 0x2E, false},   {"dsubu", true, 0x2F, false},  {"dsll", true, 0x38, false},
    {"dsrl", true, 0x3A, false},   {"dsra", true, 0x3B, false},   {"dsll32", true, 0x3C, false},
    {"dsrl32", true, 0x3E, false}, {"dsra32", true, 0x3F, false}, {"addi", false, 0x08, false},
    {"addiu", false, 0x09, false}, {"slti", false, 0x0A, false},  {"sltiu", false, 0x0B, false},
    {"andi", false, 0x0C, false},  {"ori", false, 0x0D, false},   {"xori", false, 0x0E, false},
    {"lui", false, 0x0F, false},   {"daddi", false, 0x18, false}, {"daddiu", false, 0x19, false},
    {"lb", false, 0x20, true},     {"lh", false, 0x21, true},     {"lw", false, 0x23, true},
    {"lbu", false, 0x24, true},    {"lhu", false, 0x25, true},    {"lwu", false, 0x27, true},
    {"sb", false, 0x28, true},     {"sh", false, 0x29, true},     {"sw", false, 0x2B, true},
    {"ld", false, 0x37, true},     {"sd", false, 0x3F, true},
};

// The functions, one after another from kAt in one section, translated with or without the
// templates; the first is the one run. A relocated section has each jal relocated to the
// section's function it names.
GeneratedCode translate(const std::vector<std::vector<uint32_t>>& functions, bool templates, bool relocated = false) {
    Context one;
    Section section;
    section.ram_addr = kAt;
    section.relocatable = relocated;
    std::vector<uint32_t> words;
    for (size_t i = 0; i < functions.size(); ++i) {
        Function f;
        f.vram = kAt + 4 * uint32_t(words.size());
        f.name = "f" + std::to_string(i);
        for (uint32_t w : functions[i]) {
            if (relocated && w >> 26 == 3) {
                const uint32_t target = (kAt & 0xF0000000u) | (w & 0x03FFFFFFu) << 2;
                section.relocs.push_back(Reloc{f.vram + 4 * uint32_t(f.words.size()), target - kAt, 0, 0, 4, false});
            }
            f.words.push_back(__builtin_bswap32(w));
        }
        one.functions_by_vram[f.vram].push_back(i);
        one.section_functions.push_back({});
        words.insert(words.end(), f.words.begin(), f.words.end());
        one.functions.push_back(std::move(f));
    }
    section.size = 4 * uint32_t(words.size());
    one.sections.push_back(section);
    one.section_functions.assign(1, {});
    for (size_t i = 0; i < functions.size(); ++i)
        one.section_functions[0].push_back(i);
    one.binary.resize(section.size);
    std::memcpy(one.binary.data(), words.data(), section.size);
    LiveGenerator g(functions.size(), LiveInputs{});
    g.use_templates = templates;
    std::ostringstream discard;
    for (size_t i = 0; i < functions.size(); ++i)
        if (!recompile_function_live(g, one, i, discard, {}, true))
            return {};
    return g.finish();
}

constexpr uint32_t kReturn = 0x03E00008u; // jr ra

// Registers, their sign-extension broken as often as kept; memory a random pattern.
struct Machine {
    TestContext ctx{};
    std::vector<uint8_t> memory = std::vector<uint8_t>(kMemory);

    void run(const GeneratedCode& code) {
        ctx.f_odd = reinterpret_cast<uint32_t*>(&ctx.f[0]) + 1;
        code.functions.at(0)(memory.data(), reinterpret_cast<recomp_context*>(&ctx));
    }
};

// The functions run from `start` with and without the templates end in the same registers and
// memory.
void expect_the_same_run(const std::vector<std::vector<uint32_t>>& functions, const Machine& start,
                         bool relocated = false) {
    const GeneratedCode templated = translate(functions, true, relocated);
    const GeneratedCode operations = translate(functions, false, relocated);
    ASSERT_TRUE(templated.good);
    ASSERT_TRUE(operations.good);
    Machine ours = start, theirs = start;
    ours.run(templated);
    theirs.run(operations);
    for (int r = 0; r < 32; ++r)
        EXPECT_EQ(ours.ctx.r[r], theirs.ctx.r[r]) << "register " << r;
    EXPECT_TRUE(ours.memory == theirs.memory) << "memory";
}

// Every templated class, alone in a function (then jr ra, nop), from random words (register zero among the registers, immediates and
// shift amounts at their edges) and random registers and memory, computes bit for bit what the
// table operations compute.
TEST(LiveTemplates, EachClassComputesWhatTheOperationsCompute) {
    PseudoFormsScope base_forms(false); // as the runtime decodes for the translation
    std::mt19937_64 rng(20261220);
    const uint16_t edges[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x0080, 0xFF7F};
    const uint32_t amounts[] = {0, 1, 31};
    auto pick_register = [&] { return rng() % 4 == 0 ? 0u : uint32_t(rng() % 32); };
    for (const Class& k : kClasses) {
        SCOPED_TRACE(k.name);
        for (int round = 0; round < 48; ++round) {
            uint32_t rs = pick_register(), rt = pick_register(), rd = pick_register();
            uint32_t sa = round < 3 ? amounts[round] : uint32_t(rng() % 32);
            uint16_t imm = round < 7 ? edges[round] : uint16_t(rng());
            if (k.memory && rs == 0)
                rs = 1 + uint32_t(rng() % 31); // the base must point into emulated memory
            if (k.memory && rs == 29)
                rs = 28; // the analysis refuses stack words at odd offsets
            // Only the shifts by an amount have one, and no rs; lui has no rs either.
            bool by_amount = k.r_form && (k.code <= 0x03 || k.code >= 0x38);
            if (k.r_form && !by_amount)
                sa = 0;
            if (by_amount || (!k.r_form && k.code == 0x0F))
                rs = 0;
            if (k.r_form && k.code == 0 && rd == 0 && rt == 0 && sa == 0)
                rd = 1; // the word of nop
            uint32_t word = k.r_form ? r_type(k.code, rs, rt, rd, sa) : i_type(k.code, rs, rt, imm);
            SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word);
            const Instruction in[] = {Instruction(word, kAt)};
            ASSERT_EQ(LiveGenerator(1, LiveInputs{}).gen_instructions(in, 0, 1), 1u);

            Machine start;
            for (uint64_t& r : start.ctx.r) {
                r = rng();
                if (rng() % 2)
                    r = uint64_t(int64_t(int32_t(r)));
            }
            for (uint8_t& b : start.memory)
                b = uint8_t(rng());
            if (k.memory) {
                // The low word of the base lands inside memory with any offset; its high word
                // stays random, as the address is formed from the low word alone.
                uint32_t base = 0x80008000u + uint32_t(rng() % 0x10000);
                start.ctx.r[rs] = (rng() % 2 ? start.ctx.r[rs] & ~0xFFFFFFFFull : 0) | base;
            }
            expect_the_same_run({{word, kReturn, 0}}, start);
        }
    }
}

// Each jump and branch with a template, in a function that marks which way it went: random
// registers (some pairs equal, some zero, some negative), a random templated delay slot, and the
// code after the branch and at its target each writing a register of their own.
TEST(LiveTemplates, JumpsAndBranchesGoWhereTheOperationsGo) {
    PseudoFormsScope base_forms(false);
    std::mt19937_64 rng(7);
    const struct {
        const char* name;
        uint32_t op, rt_field; // rt_field: fixed for the regimm branches (bltz 0, bgez 1)
        bool two;              // compares rs with rt
    } branches[] = {{"beq", 0x04, 0, true},  {"bne", 0x05, 0, true},  {"blez", 0x06, 0, false},
                    {"bgtz", 0x07, 0, false}, {"bltz", 0x01, 0, false}, {"bgez", 0x01, 1, false},
                    {"j", 0x02, 0, false},    {"b", 0x04, 0, false}};
    const uint32_t delay_slots[] = {r_type(0x26, 8, 9, 10, 0), i_type(0x09, 8, 8, 0x7FFF), r_type(0x02, 0, 9, 9, 3),
                                    i_type(0x2B, 29, 8, 0), 0};
    for (const auto& b : branches) {
        SCOPED_TRACE(b.name);
        for (int round = 0; round < 40; ++round) {
            uint32_t rs = rng() % 3 == 0 ? 0 : 8 + uint32_t(rng() % 4), rt = rng() % 3 == 0 ? 0 : 8 + uint32_t(rng() % 4);
            // Forward to index 4, or back to index 0 (where the code first counts a pass in t7).
            const bool back = round % 2 == 1;
            uint32_t word;
            if (b.op == 0x02)
                word = b.op << 26 | ((back ? kAt : kAt + 16) & 0x0FFFFFFF) >> 2;
            else
                word = i_type(b.op, b.op == 0x04 && !b.two ? 0 : rs, b.two ? rt : b.rt_field,
                              uint16_t(back ? -5 : 2));
            const uint32_t slot = delay_slots[rng() % std::size(delay_slots)];
            // 0: t7 += 1; 1: the branch; 2: its delay slot; 3: v1 := 1 (not taken); 4: v0 := 1; jr ra; nop.
            // Going back, the branch runs again until t7 reaches 2 (then it falls through).
            std::vector<uint32_t> words = {i_type(0x09, 15, 15, 1), word, slot, i_type(0x09, 0, 3, 1),
                                           i_type(0x09, 0, 2, 1), kReturn, 0};
            if (back)
                words = {i_type(0x09, 15, 15, 1), i_type(0x0A, 15, 14, 2), i_type(0x04, 14, 0, 3), 0, word, slot,
                         i_type(0x09, 0, 3, 1), kReturn, 0};
            SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word << " slot 0x" << slot);
            Machine start;
            for (uint64_t& r : start.ctx.r) {
                const uint64_t kinds[] = {0, uint64_t(-1), uint64_t(int64_t(int32_t(rng()))), rng()};
                r = kinds[rng() % 4];
            }
            if (rng() % 3 == 0)
                start.ctx.r[rt] = start.ctx.r[rs];
            start.ctx.r[15] = 0;
            start.ctx.r[29] = 0x80010000u; // the store in a delay slot writes to memory
            expect_the_same_run({words}, start);
        }
    }
}

// A call to another function of the code, with a random templated delay slot (some writing the
// registers the callee reads, some into memory), plain and relocated, and with the delay slot a
// branch target (then it also runs after the call when the branch is taken): the callee's result
// and the code after the call see what the operations' translation gives them.
TEST(LiveTemplates, CallsWithinTheCodeComputeWhatTheOperationsCompute) {
    PseudoFormsScope base_forms(false);
    std::mt19937_64 rng(20261221);
    const uint32_t callee_at = kAt + 4 * 8;
    const uint32_t jal = 3u << 26 | (callee_at & 0x0FFFFFFF) >> 2;
    const uint32_t delay_slots[] = {r_type(0x26, 8, 9, 4, 0),    i_type(0x09, 4, 4, 0x7FFF), r_type(0x00, 0, 5, 5, 3),
                                    i_type(0x2B, 29, 4, 8),      i_type(0x23, 29, 5, 16),    r_type(0x21, 0, 0, 0, 0),
                                    r_type(0x2A, 4, 5, 6, 0)};
    // Callee: v0 := a0 ^ a1; a1 := a1 - a0; sw v0, 0(sp); jr ra; nop.
    const std::vector<uint32_t> callee = {r_type(0x26, 4, 5, 2, 0), r_type(0x23, 5, 4, 5, 0), i_type(0x2B, 29, 2, 0),
                                          kReturn, 0};
    for (const bool relocated : {false, true}) {
        for (const bool labelled : {false, true}) {
            for (int round = 0; round < 24; ++round) {
                const uint32_t slot = delay_slots[rng() % std::size(delay_slots)];
                SCOPED_TRACE(::testing::Message() << "slot 0x" << std::hex << slot << (relocated ? " relocated" : "")
                                                  << (labelled ? " labelled" : ""));
                // 0: beq t0, t1 to the delay slot (or to the jal); 1: nop; 2: jal; 3: the delay slot;
                // 4: v1 := v0 + 1; 5: jr ra; 6: nop; 7: nop; then the callee.
                std::vector<uint32_t> caller = {i_type(0x04, 8, 9, uint16_t(labelled ? 2 : 1)), 0, jal, slot,
                                                i_type(0x09, 2, 3, 1), kReturn, 0, 0};
                Machine start;
                for (uint64_t& r : start.ctx.r)
                    r = uint64_t(int64_t(int32_t(rng())));
                if (rng() % 2)
                    start.ctx.r[9] = start.ctx.r[8];
                start.ctx.r[29] = 0x80010000u;
                for (uint8_t& b : start.memory)
                    b = uint8_t(rng());
                expect_the_same_run({caller, callee}, start, relocated);
            }
        }
    }
}

// Classes without a template, and results for register zero, are left to the operations or
// dropped: the first writes nothing, the second an empty instruction.
TEST(LiveTemplates, OtherInstructionsAreLeftToTheOperations) {
    PseudoFormsScope base_forms(false);
    const uint32_t others[] = {
        0x0085001A,                   // div a0, a1
        0x88850004,                   // lwl a1, 4(a0)
        0xC4840008,                   // lwc1 f4, 8(a0)
        0x10850003,                   // beq a0, a1
        0x03E00008,                   // jr ra
        0x0C000400,                   // jal
        0x00001010,                   // mfhi v0
    };
    for (uint32_t word : others) {
        jit::Compiler c;
        const Instruction in(word, kAt);
        EXPECT_EQ(live_templates::emit(c, std::span(&in, 1)), 0u) << std::hex << word;
        std::unique_ptr<jit::Code> code = c.generate();
        ASSERT_TRUE(code);
        EXPECT_EQ(code->code_size(), 0u);
    }
    // A run stops at its first instruction without a template.
    const Instruction run[] = {Instruction(i_type(0x23, 4, 0, 8), kAt),        // lw zero, 8(a0)
                               Instruction(r_type(0x21, 4, 5, 0, 0), kAt + 4), // addu zero, a0, a1
                               Instruction(others[0], kAt + 8),
                               Instruction(r_type(0x21, 4, 5, 6, 0), kAt + 12)};
    jit::Compiler c;
    EXPECT_EQ(live_templates::emit(c, run), 2u);
    std::unique_ptr<jit::Code> code = c.generate();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->code_size(), 0u);
}

// The template bytes are the bytes the assembler writes for the same host instructions. The
// immediates need 32 bits, so the assembler's shortest forms are the templates' fixed ones; the
// registers have slots both within a byte of the context and past it.
namespace x = asmjit::x86;

std::vector<uint8_t> template_bytes(uint32_t word) {
    return testing_support::layer_bytes(
        [&](jit::Compiler& c) {
            const Instruction in(word, kAt);
            EXPECT_EQ(live_templates::emit(c, std::span(&in, 1)), 1u);
        });
}
using testing_support::assembler_bytes;

x::Mem slot(uint32_t n) { return x::qword_ptr(x::rbp, context_gpr_offset(n)); }
x::Mem at_address(uint32_t size) { return x::ptr(x::rbx, x::rax, 0, 0, size); }

TEST(LiveTemplates, TemplateBytesAreTheAssemblersBytes) {
    PseudoFormsScope base_forms(false);
    constexpr uint32_t s = 17, t = 18, d = 19;
    const struct {
        uint32_t word;
        std::function<void(x::Assembler&)> expected;
    } cases[] = {
        {r_type(0x21, s, t, d, 0), // addu
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.mov(x::rcx, slot(t));
             a.add(x::eax, x::ecx);
             a.movsxd(x::rax, x::eax);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x23, 0, t, d, 0), // negu: register zero as a source
         [](x::Assembler& a) {
             a.xor_(x::eax, x::eax);
             a.mov(x::rcx, slot(t));
             a.sub(x::eax, x::ecx);
             a.movsxd(x::rax, x::eax);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x27, s, 0, d, 0), // nor
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.xor_(x::ecx, x::ecx);
             a.or_(x::rax, x::rcx);
             a.not_(x::rax);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x2B, s, t, d, 0), // sltu
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.mov(x::rcx, slot(t));
             a.cmp(x::rax, x::rcx);
             a.setb(x::al);
             a.movzx(x::eax, x::al);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x03, 0, t, d, 7), // sra shifts the whole register
         [](x::Assembler& a) {
             a.mov(x::rax, slot(t));
             a.sar(x::rax, 7);
             a.movsxd(x::rax, x::eax);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x3E, 0, t, d, 5), // dsrl32
         [](x::Assembler& a) {
             a.mov(x::rax, slot(t));
             a.shr(x::rax, 37);
             a.mov(slot(d), x::rax);
         }},
        {r_type(0x07, s, t, d, 0), // srav
         [](x::Assembler& a) {
             a.mov(x::rax, slot(t));
             a.mov(x::rcx, slot(s));
             a.and_(x::ecx, 31);
             a.sar(x::rax, x::cl);
             a.movsxd(x::rax, x::eax);
             a.mov(slot(d), x::rax);
         }},
        {i_type(0x09, s, t, 0x8123), // addiu
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.add(x::eax, int32_t(int16_t(0x8123)));
             a.movsxd(x::rax, x::eax);
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x0D, s, t, 0xF00D), // ori: the immediate zero-extended
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.or_(x::rax, 0xF00D);
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x0A, s, t, 0x1234), // slti
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.cmp(x::rax, 0x1234);
             a.setl(x::al);
             a.movzx(x::eax, x::al);
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x0F, 0, t, 0x8001), // lui
         [](x::Assembler& a) {
             a.mov(x::rax, int64_t(int32_t(0x80010000u)));
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x21, s, t, 0x0400), // lh: the halfword's big-endian position
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.add(x::eax, 0x400);
             a.movsxd(x::rax, x::eax);
             a.xor_(x::rax, 2);
             a.movsx(x::rax, at_address(2));
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x37, s, t, 0xFF00), // ld: the halves swapped
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.add(x::eax, int32_t(int16_t(0xFF00)));
             a.movsxd(x::rax, x::eax);
             a.mov(x::rax, at_address(8));
             a.rol(x::rax, 32);
             a.mov(slot(t), x::rax);
         }},
        {i_type(0x28, s, t, 0x7FFF), // sb
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.mov(x::rcx, slot(t));
             a.add(x::rax, 0x7FFF);
             a.movsxd(x::rax, x::eax);
             a.xor_(x::rax, 3);
             a.mov(at_address(1), x::cl);
         }},
        {i_type(0x3F, s, 0, 0x1000), // sd of register zero
         [](x::Assembler& a) {
             a.mov(x::rax, slot(s));
             a.xor_(x::ecx, x::ecx);
             a.add(x::rax, 0x1000);
             a.movsxd(x::rax, x::eax);
             a.rol(x::rcx, 32);
             a.mov(at_address(8), x::rcx);
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(template_bytes(c.word), assembler_bytes(c.expected)) << "word 0x" << std::hex << c.word;
    // A branch: its test, the jump over the taken side, the delay slot's copy; then the jump to
    // the target that the generator adds (bound here to the code's end).
    const uint32_t beq = i_type(0x04, s, t, 5), delay = r_type(0x21, s, t, d, 0);
    std::vector<uint8_t> ours = testing_support::layer_bytes([&](jit::Compiler& c) {
        EXPECT_EQ(live_templates::emit_transfer(c, Instruction(beq, kAt), Instruction(delay, kAt + 4)),
                  live_templates::Transfer::Branch);
        const jit::Jump to_target = c.jump();
        c.set_label(to_target, c.label());
    });
    EXPECT_EQ(ours, assembler_bytes([](x::Assembler& a) {
                  asmjit::Label skip = a.newLabel(), target = a.newLabel();
                  a.mov(x::rax, slot(s));
                  a.mov(x::rcx, slot(t));
                  a.cmp(x::rax, x::rcx);
                  a.long_().jne(skip);
                  a.mov(x::rax, slot(s));
                  a.mov(x::rcx, slot(t));
                  a.add(x::eax, x::ecx);
                  a.movsxd(x::rax, x::eax);
                  a.mov(slot(d), x::rax);
                  a.long_().jmp(target);
                  a.bind(skip);
                  a.bind(target);
              }))
        << "beq";
    // A function's start after its entry, and a call's delay slot and arguments.
    EXPECT_EQ(testing_support::layer_bytes([](jit::Compiler& c) { live_templates::emit_function_start(c); }),
              assembler_bytes([](x::Assembler& a) {
                  a.mov(x::eax, 0x80000000u);
                  a.add(x::rbx, x::rax);
                  a.xor_(x::r13d, x::r13d);
                  a.xor_(x::r14d, x::r14d);
                  a.xor_(x::r12d, x::r12d);
              }));
    EXPECT_EQ(testing_support::layer_bytes([&](jit::Compiler& c) {
                  EXPECT_TRUE(live_templates::emit_call_setup(c, Instruction(delay, kAt + 4)));
              }),
              assembler_bytes([](x::Assembler& a) {
                  a.mov(x::rax, slot(s));
                  a.mov(x::rcx, slot(t));
                  a.add(x::eax, x::ecx);
                  a.movsxd(x::rax, x::eax);
                  a.mov(slot(d), x::rax);
                  a.lea(x::rdi, x::ptr(x::rbx, INT32_MIN));
                  a.mov(x::rsi, x::rbp);
              }));
    EXPECT_FALSE(live_templates::emit_call_setup(*std::make_unique<jit::Compiler>(), Instruction(0x0085001A, kAt)));
    // Slots of registers 15 and 16 meet at the edge of a byte's reach.
    for (uint32_t low : {1u, 15u}) {
        EXPECT_EQ(template_bytes(r_type(0x25, low, 16, low, 0)), assembler_bytes([&](x::Assembler& a) {
                      a.mov(x::rax, slot(low));
                      a.mov(x::rcx, slot(16));
                      a.or_(x::rax, x::rcx);
                      a.mov(slot(low), x::rax);
                  }))
            << "or with register " << low;
    }
}

} // namespace
} // namespace Transmute
