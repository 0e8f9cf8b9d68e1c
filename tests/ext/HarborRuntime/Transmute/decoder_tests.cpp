/*
 * Checks single-word decoding from several sides: the printed text against a file of disassembler
 * output, and fields, targets, register writes and override text against tables written by hand.
 * The file's text is first rewritten where the decoder differs on purpose, with separate rules for
 * the option on and off. That option is shared by the whole process and read on each decode, so a
 * test that depends on it sets it before building an Instruction. One test also repeats start-up
 * while other threads are decoding.
 */
#include <atomic>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Transmute/instruction.hpp"
#include "pseudo_forms_scope.hpp"

namespace Transmute {
namespace {

// One line of the case file: four fields separated by tabs, in this order, the first two in
// hexadecimal.
struct ObjdumpCase {
    uint32_t address;
    uint32_t word;
    std::string plain;   // -M no-aliases
    std::string aliased; // default output
};

std::vector<ObjdumpCase> load_cases() {
    // A file that cannot be opened gives an empty list rather than an error; the size check in the
    // test that uses it turns that into a failure.
    std::ifstream in(TRANSMUTE_FIXTURE_DIR "/decoder_cases.txt");
    std::vector<ObjdumpCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, word;
        ObjdumpCase c;
        std::getline(fields, address, '\t');
        std::getline(fields, word, '\t');
        std::getline(fields, c.plain, '\t');
        std::getline(fields, c.aliased, '\t');
        // std::stoul throws if the field has no digits, so a blank line in the file ends the test
        // with an exception.
        c.address = std::stoul(address, nullptr, 16);
        c.word = std::stoul(word, nullptr, 16);
        cases.push_back(c);
    }
    return cases;
}

// Without a space, find returns npos and substr keeps the whole text, so "nop" gives "nop".
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

// Where our text deliberately differs from the disassembler's -M no-aliases text.
struct Divergence {
    // Has to match the whole line; its groups supply $1 and $2 in the replacement text.
    std::regex objdump;
    const char* ours;
    const char* why;
};

// The first match wins, but the patterns begin with different mnemonics, so their order has no
// effect. For example, "beq zero,zero,0x80001078" becomes "b 0x80001078".
const Divergence kPlainDivergences[] = {
    {std::regex("^sll zero,zero,0x0$"), "nop", "the all-zero word is nop in every mode; the translation keys on it"},
    {std::regex("^beq zero,zero,(.*)$"), "b $1",
     "b (beq with both registers zero) is produced in every mode; the translation handles it as a jump"},
    {std::regex("^dli (\\w+),(.*)$"), "ori $1,zero,$2",
     "the disassembler prints ori from zero as dli even under no-aliases"},
    {std::regex("^dnegu (\\w+),(\\w+)$"), "dsubu $1,zero,$2",
     "only negu is kept; dsubu from zero must reach the tables as dsubu"},
};

std::string expected_plain(const ObjdumpCase& c) {
    for (const Divergence& d : kPlainDivergences)
        if (std::regex_match(c.plain, d.objdump))
            return std::regex_replace(c.plain, d.objdump, d.ours);
    return c.plain;
}

// With pseudo forms on, the disassembler's alias is expected only for the forms we keep
// (beqz, bnez, move from or, bal); its other aliases (li, move from addu/daddu, b from bgez,
// beqzl) are not ours. It never prints not, which we produce for nor with rt zero.
std::string expected_with_pseudo_forms(const ObjdumpCase& c) {
    // Both first words must match. A beq that the disassembler shortens to b is not taken here and
    // gets its b from expected_plain, while a move made from addu stays addu.
    static const std::pair<const char*, const char*> kKept[] = {
        {"beq", "beqz"}, {"bne", "bnez"}, {"or", "move"}, {"bgezal", "bal"}};
    for (auto [base, alias] : kKept)
        if (first_word(c.plain) == base && first_word(c.aliased) == alias)
            return c.aliased;
    static const std::regex kNor("^nor (\\w+),(\\w+),zero$");
    if (std::regex_match(c.plain, kNor))
        return std::regex_replace(c.plain, kNor, "not $1,$2");
    // The differences that hold in every mode, such as nop and b, still apply with the option on.
    return expected_plain(c);
}

TEST(MipsDecoder, AgreesWithObjdumpOnEveryEncodingClass) {
    std::vector<ObjdumpCase> cases = load_cases();
    ASSERT_GT(cases.size(), 1000u);
    // Gathered over both passes, because some identifiers, such as Beqz, appear only with the
    // option on.
    std::set<InstrId> seen;
    for (bool pseudo : {false, true}) {
        PseudoFormsScope scope(pseudo);
        for (const ObjdumpCase& c : cases) {
            Instruction ins(c.word, c.address);
            std::string expected = pseudo ? expected_with_pseudo_forms(c) : expected_plain(c);
            EXPECT_EQ(ins.disassemble(), expected)
                << std::hex << c.word << " at " << c.address << (pseudo ? " (pseudo forms on)" : "");
            // The mnemonic is compared on its own as well, since callers can ask for it without
            // the full text.
            EXPECT_EQ(ins.mnemonic(), first_word(expected));
            seen.insert(ins.id());
        }
    }
    // Every identifier of the decoder but the invalid one comes out of the assembled cases.
    for (uint16_t i = 0; i < static_cast<uint16_t>(InstrId::Count); ++i) {
        InstrId id = static_cast<InstrId>(i);
        if (id != InstrId::Invalid) {
            EXPECT_TRUE(seen.count(id)) << mnemonic(id);
        }
    }
}

TEST(MipsDecoder, EveryIdentifierHasItsOwnMnemonic) {
    std::set<std::string_view> names;
    // insert reports false in second when the name is already there, so two identifiers sharing a
    // mnemonic fail at the later one.
    for (uint16_t i = 0; i < static_cast<uint16_t>(InstrId::Count); ++i)
        EXPECT_TRUE(names.insert(mnemonic(static_cast<InstrId>(i))).second) << mnemonic(static_cast<InstrId>(i));
}

TEST(MipsDecoder, InitSwitchesOffOnlyTheFivePseudoForms) {
    PseudoFormsScope scope(true);
    struct Case {
        uint32_t word;
        // The last four cases have the same identifier in both columns: b, negu and nop do not
        // depend on the option, and addu with rt zero never becomes a move.
        InstrId on, off;
    } cases[] = {
        {0x1080001c, InstrId::Beqz, InstrId::Beq},   {0x1480001b, InstrId::Bnez, InstrId::Bne},
        {0x00a02025, InstrId::Move, InstrId::Or},    {0x00a02027, InstrId::Not, InstrId::Nor},
        {0x04110018, InstrId::Bal, InstrId::Bgezal}, {0x1000001d, InstrId::B, InstrId::B},
        {0x00052023, InstrId::Negu, InstrId::Negu},  {0x00000000, InstrId::Nop, InstrId::Nop},
        {0x00a02021, InstrId::Addu, InstrId::Addu},
    };
    // Must run before start-up is repeated below, which switches the option off.
    for (const Case& c : cases)
        EXPECT_EQ(Instruction(c.word, 0).id(), c.on) << std::hex << c.word;
    init_instruction_decoder();
    EXPECT_FALSE(pseudo_forms_enabled());
    for (const Case& c : cases)
        EXPECT_EQ(Instruction(c.word, 0).id(), c.off) << std::hex << c.word;
}

// The option is read without synchronisation by every decode; start-up may run again while mods
// are being recompiled on other threads, so asking for the value it has must not write it. Run
// under ThreadSanitizer (scripts/test --tsan), an unconditional store is reported here.
TEST(MipsDecoder, RepeatedStartUpWhileOtherThreadsDecode) {
    // Puts the option at off before any thread starts, so the later calls ask for the value it
    // already has.
    init_instruction_decoder();
    // The first three words decode differently with the option on, so even a brief change of it
    // could show up as a mismatch.
    const uint32_t words[] = {0x1080001c, 0x00a02025, 0x04110018, 0x46241033, 0x8fa4fffc, 0x00000000};
    std::vector<InstrId> expected;
    for (uint32_t w : words)
        expected.push_back(Instruction(w, 0).id());
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0}, rounds{0};
    std::vector<std::thread> decoders;
    for (int t = 0; t < 3; ++t)
        decoders.emplace_back([&] {
            while (!stop.load()) {
                for (size_t i = 0; i < std::size(words); ++i)
                    if (Instruction(words[i], 0).id() != expected[i])
                        ++mismatches;
                ++rounds;
            }
        });
    // Goes on until both 2000 repeats and 3000 decoding rounds are done. Counting repeats alone
    // could finish before the threads had begun to decode.
    for (int i = 0; i < 2000 || rounds.load() < 3000; ++i) {
        init_instruction_decoder();
        set_pseudo_forms(false);
    }
    // Must be set before joining, as the threads loop until they see it; the mismatch count is
    // final only after the joins.
    stop = true;
    for (std::thread& t : decoders)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(MipsDecoder, FieldsTargetsAndRegisterWrites) {
    struct Case {
        uint32_t word, vram;
        InstrId id;
        bool branch;
        uint32_t target;
        // These say whether the general register named by the field is written. sc counts for rt
        // because it stores its success flag there; lwc1 does not, as its rt field names a
        // floating-point register, and mtc1 only reads rt.
        bool writes_rd, writes_rt;
    } cases[] = {
        // beq a0,a1,-4 words: the offset counts from the delay slot.
        {0x1085fffc, 0x80001000, InstrId::Beq, true, 0x80000ff4, false, false},
        {0x0411fffe, 0x80001000, InstrId::Bgezal, true, 0x80000ffc, false, false},
        {0x45010003, 0x80001000, InstrId::Bc1t, true, 0x80001010, false, false},
        // j from the last word of a 256 MiB region lands in the delay slot's region.
        {0x08000010, 0x8ffffffc, InstrId::J, false, 0x90000040, false, false},
        {0x0c000100, 0x80001000, InstrId::Jal, false, 0x80000400, false, false},
        {0x0080f809, 0x80001000, InstrId::Jalr, false, 0, true, false},
        {0x03e00008, 0x80001000, InstrId::Jr, false, 0, false, false},
        {0x00a42021, 0, InstrId::Addu, false, 0, true, false},
        {0x8fa4fffc, 0, InstrId::Lw, false, 0, false, true},
        {0xafa4fffc, 0, InstrId::Sw, false, 0, false, false},
        {0xe0a40000, 0, InstrId::Sc, false, 0, false, true},
        {0xc4a20008, 0, InstrId::Lwc1, false, 0, false, false},
        {0x44041800, 0, InstrId::Mfc1, false, 0, false, true},
        {0x44841800, 0, InstrId::Mtc1, false, 0, false, false},
        {0x46241033, 0, InstrId::CUeqD, false, 0, false, false},
        {0xfc000000, 0, InstrId::Sd, false, 0, false, false},
    };
    // With pseudo forms on, 0x0411fffe, a bgezal with rs zero, would decode as Bal instead.
    set_pseudo_forms(false);
    for (const Case& c : cases) {
        Instruction ins(c.word, c.vram);
        EXPECT_EQ(ins.id(), c.id) << std::hex << c.word;
        EXPECT_EQ(ins.is_branch(), c.branch) << std::hex << c.word;
        EXPECT_EQ(ins.target(), c.target) << std::hex << c.word;
        EXPECT_EQ(ins.writes_rd(), c.writes_rd) << std::hex << c.word;
        EXPECT_EQ(ins.writes_rt(), c.writes_rt) << std::hex << c.word;
    }
    // add.d $f6,$f2,$f4: fd/fs/ft share bits with sa/rd/rt.
    Instruction fp(0x46241180, 0);
    EXPECT_EQ(fp.id(), InstrId::AddD);
    EXPECT_EQ(fp.fd(), 6u);
    EXPECT_EQ(fp.fs(), 2u);
    EXPECT_EQ(fp.ft(), 4u);
    // The register numbers are cut from bits 11 to 15: 0x6000 >> 11 is 12 and 0xf800 >> 11 is 31.
    // The load's low half 0xfffc must come back sign-extended, as -4.
    Instruction cop0(0x40046000, 0), cfc1(0x4444f800, 0), load(0x8fa4fffc, 0x80000000);
    EXPECT_EQ(cop0.cop0_register(), 12u);
    EXPECT_EQ(cfc1.fpu_control_register(), 31u);
    EXPECT_EQ(load.imm16(), -4);
    EXPECT_EQ(load.rs(), 29u);
    EXPECT_EQ(load.rt(), 4u);
    EXPECT_EQ(load.vram(), 0x80000000u);
}

TEST(MipsDecoder, OverrideTextReplacesTheImmediateOrTarget) {
    // With the option on, the first word would print as beqz and lose its zero operand.
    set_pseudo_forms(false);
    struct Case {
        uint32_t word;
        // Printed as given, with no comparison to the encoded value. It takes the place of the
        // immediate alone, so lw keeps its (sp), and an instruction with neither immediate nor
        // target, like addu, ignores it.
        const char* text;
        const char* expected;
    } cases[] = {
        {0x1080001c, "L_80001078", "beq a0,zero,L_80001078"},
        {0x0c000100, "0x80000400", "jal 0x80000400"},
        {0x3c048000, "%hi(counter)", "lui a0,%hi(counter)"},
        {0x24840010, "%lo(counter)", "addiu a0,a0,%lo(counter)"},
        {0x8fa4fffc, "%lo(x)", "lw a0,%lo(x)(sp)"},
        {0x45000013, "L_0", "bc1f L_0"},
        {0x00a42021, "ignored", "addu a0,a1,a0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Instruction(c.word, 0x80001000).disassemble(c.text), c.expected);
}

TEST(MipsDecoder, UnknownWordsAreInvalid) {
    // COP3 space, an unused SPECIAL function, an unused COP1 format, an unused REGIMM rt.
    for (uint32_t word : {0x4c000000u, 0x0000003du, 0x46400000u, 0x04040000u, 0x46000020u}) {
        // The last word has a known format, rs 0x10, but its function 0x20 would convert single to
        // single, which does not exist.
        Instruction ins(word, 0);
        EXPECT_EQ(ins.id(), InstrId::Invalid) << std::hex << word;
        // An invalid word still has a printable name and claims no branch or register write, so
        // code that asks about those needs no separate check first.
        EXPECT_EQ(ins.mnemonic(), "invalid");
        EXPECT_FALSE(ins.is_branch());
        EXPECT_FALSE(ins.writes_rd() || ins.writes_rt());
    }
}

} // namespace
} // namespace Transmute
