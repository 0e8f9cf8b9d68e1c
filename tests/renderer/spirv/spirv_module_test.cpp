/*
 * Checks what loading a SPIR-V module accepts, what it refuses and with which exact message, and
 * the tables it leaves behind. Inputs are either the compiled fixtures or small assembly texts
 * joined from a shared header and body, sometimes damaged word by word. They go through a quiet
 * load that collects the messages for comparison. The tests on accepted modules then read the
 * instruction order, edges, counts and specialization tables directly, and the mutation test also
 * runs the specializer on whatever still loads.
 */
#include "spirv_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using namespace tessera_spirv_test;
using Tessera::SpirvModule;

// Tests append their decorations directly after this text, because SPIR-V wants annotations after
// the execution modes and before the types. It names %1 before the function is defined, which the
// format allows.
const char* const minimalHeader = R"(
OpCapability Shader
OpMemoryModel Logical GLSL450
OpEntryPoint GLCompute %1 "main"
OpExecutionMode %1 LocalSize 1 1 1
)";

// Uses ids up to %5, so declarations a test inserts between header and body start at %6.
const char* const minimalBody = R"(
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%1 = OpFunction %2 None %3
%5 = OpLabel
OpReturn
OpFunctionEnd
)";

// Takes the byte size apart from the words, so a test can present a module cut short, even inside
// a word. The load's outcome is checked here too: by default the load must fail.
std::string loadMessages(const std::vector<uint32_t>& words, size_t byteSize, bool expectLoaded = false) {
    SpirvModule module;
    std::string messages;
    EXPECT_EQ(loadQuietly(module, words.data(), byteSize, &messages), expectLoaded);
    return messages;
}

std::string loadMessages(const std::vector<uint32_t>& words) { return loadMessages(words, words.size() * 4); }

TEST(SpirvModuleLoad, FixturesLoadOrFailAsTheirContentsSay) {
    for (const char* name : {"switches", "branches", "phis"}) {
        SpirvModule module;
        std::string messages;
        EXPECT_TRUE(loadQuietly(module, fixture(name).bytes, fixture(name).size, &messages)) << name << messages;
        EXPECT_NE(module.switchConstant, Tessera::spirvNone);
        EXPECT_FALSE(module.specIds.empty());
    }
    // These two are well-formed modules that the loader refuses for what they contain.
    EXPECT_EQ(loadMessages(fixtureWords("constant_expression")), "OpSpecConstantOp is not supported yet.\n");
    EXPECT_EQ(loadMessages(fixtureWords("loop")),
              "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from loop "
              "operations).\n");
}

TEST(SpirvModuleLoad, HeaderChecks) {
    std::vector<uint32_t> words = fixtureWords("branches");
    // 16 bytes are four words, one short of the five-word SPIR-V header.
    EXPECT_EQ(loadMessages(words, 16), "Not enough words in SPIR-V.\n");
    std::vector<uint32_t> bad = words;
    // The magic number 0x07230203 with its bytes reversed: a module in the other byte order is
    // refused, not swapped.
    bad[0] = 0x03022307;
    EXPECT_EQ(loadMessages(bad), "Invalid SPIR-V Magic Number on header.\n");
    bad = words;
    // The version word holds the major number in bits 16 to 23 and the minor in bits 8 to 15, so
    // 0x10600 is 1.6, the newest accepted, and 0x10700 is the first refused.
    bad[1] = 0x10600;
    loadMessages(bad, bad.size() * 4, true);
    bad[1] = 0x10700;
    EXPECT_EQ(loadMessages(bad),
              "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n");
}

TEST(SpirvModuleLoad, ResultIdsMustLieBelowTheBound) {
    std::vector<uint32_t> words = assemble(std::string(minimalHeader) + minimalBody);
    // Word 3 of the header is the id bound, which must be strictly greater than every id: with 5
    // the highest, 6 is the smallest valid bound.
    words[3] -= 1;  // the highest id (5, the label) now equals the bound
    EXPECT_EQ(loadMessages(words), "SPIR-V Parsing error. Invalid Result ID: 5.\n");
}

TEST(SpirvModuleLoad, UnsupportedOpcodesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"%6 = OpTypeBool\n%7 = OpSpecConstantTrue %6\n", "OpSpecConstantTrue is not supported yet.\n"},
        {"%6 = OpTypeInt 32 0\n%7 = OpSpecConstant %6 1\n%8 = OpSpecConstantOp %6 IAdd %7 %7\n",
         "OpSpecConstantOp is not supported yet.\n"},
    };
    for (const auto& [types, message] : cases) {
        std::string text = std::string(minimalHeader) + types + minimalBody;
        EXPECT_EQ(loadMessages(assemble(text)), message);
    }
    // The conversion is an instruction inside a function, so this case needs a body of its own.
    const std::string convert = std::string(minimalHeader) + R"(
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%6 = OpTypeInt 32 1
%7 = OpTypeInt 16 1
%8 = OpConstant %6 1
%1 = OpFunction %2 None %3
%5 = OpLabel
%9 = OpSConvert %7 %8
OpReturn
OpFunctionEnd
)";
    EXPECT_EQ(loadMessages(assemble(convert)), "OpSConvert is not supported yet.\n");
}

TEST(SpirvModuleLoad, SwitchNeedsAnIntegerConstant) {
    // The switch selects on %7, a specialization constant, and the only plain constant is the
    // float %9. Neither will do as the replacement, so the load fails.
    const std::string text = std::string(minimalHeader) + R"(
OpDecorate %7 SpecId 0
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%6 = OpTypeInt 32 0
%7 = OpSpecConstant %6 1
%8 = OpTypeFloat 32
%9 = OpConstant %8 1.5
%1 = OpFunction %2 None %3
%5 = OpLabel
OpSelectionMerge %11 None
OpSwitch %7 %11 1 %10
%10 = OpLabel
OpBranch %11
%11 = OpLabel
OpReturn
OpFunctionEnd
)";
    EXPECT_EQ(loadMessages(assemble(text)),
              "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
              "automatically is not supported yet.\n");
}

TEST(SpirvModuleLoad, LaterSpecIdWinsAndForwardReferencesAreAccepted) {
    // The decorations name constants defined further down, as the entry point names its function.
    const std::string text = std::string(minimalHeader) + R"(
OpDecorate %7 SpecId 3
OpDecorate %8 SpecId 3
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%6 = OpTypeInt 32 0
%7 = OpSpecConstant %6 1
%8 = OpSpecConstant %6 2
%1 = OpFunction %2 None %3
%5 = OpLabel
OpReturn
OpFunctionEnd
)";
    const std::vector<uint32_t> words = assemble(text);
    SpirvModule module;
    ASSERT_TRUE(loadQuietly(module, words.data(), words.size() * 4));
    // The table is indexed by SpecId, so a highest id of 3 gives four entries; ids that no
    // decoration uses hold spirvNone.
    ASSERT_EQ(module.specIds.size(), 4u);
    EXPECT_EQ(module.specIds[3].constantInstruction, module.results[8]);
    EXPECT_EQ(module.specIds[3].decorationInstruction, module.decorations[1]);
    EXPECT_EQ(module.specIds[0].constantInstruction, Tessera::spirvNone);
    EXPECT_EQ(module.specIds[0].decorationInstruction, Tessera::spirvNone);
}

TEST(SpirvModuleLoad, OrderIsByDepthThenPositionAndRespectsEveryEdge) {
    for (const char* name : {"switches", "branches", "phis"}) {
        SpirvModule module;
        ASSERT_TRUE(loadQuietly(module, fixture(name).bytes, fixture(name).size));
        const size_t n = module.instructions.size();
        ASSERT_EQ(module.order.size(), n);
        std::vector<uint32_t> position(n), depth(n, 0);
        // The inverse of the order: position[i] tells where instruction i comes in it.
        for (size_t p = 0; p < n; ++p) position[module.order[p]] = uint32_t(p);
        std::vector<uint32_t> sorted = module.order;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the order must read 0, 1, 2 and so on: each instruction appears exactly once.
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i);
        size_t edgeCount = 0;
        // Depths follow the order, since every edge points forward in it.
        for (uint32_t i : module.order)
            for (uint32_t e = module.instructions[i].dependents; e != Tessera::spirvNone; e = module.edges[e].next) {
                const uint32_t t = module.edges[e].target;
                ASSERT_LT(position[i], position[t]) << name;
                // The depth is the longest path leading to an instruction. Visiting in order means
                // depth[i] is final before it is passed on, as the assertion above guarantees for
                // each edge.
                depth[t] = std::max(depth[t], depth[i] + 1);
                ++edgeCount;
            }
        for (size_t p = 1; p < n; ++p) {
            const uint32_t a = module.order[p - 1], b = module.order[p];
            // Equal depths fall back to the instruction's place in the module, which leaves
            // exactly one valid order.
            ASSERT_TRUE(depth[a] < depth[b] || (depth[a] == depth[b] && a < b)) << name << " at " << p;
        }
        size_t predecessors = 0, users = 0;
        for (size_t i = 0; i < n; ++i) {
            predecessors += module.predecessorCounts[i];
            users += module.userCounts[i];
        }
        // Each edge adds one to the count at either end, so both totals must equal the number of
        // edges walked.
        EXPECT_EQ(predecessors, edgeCount);
        EXPECT_EQ(users, edgeCount);
    }
}

TEST(SpirvModuleLoad, StructuralFaultsFailWithAParsingError) {
    const std::vector<uint32_t> words = fixtureWords("branches");
    // The last instruction, and the last one of several words.
    size_t last = 5, lastLong = 5;
    // The high half of an instruction's first word is its length in words, and the first
    // instruction follows the five header words.
    for (size_t w = 5; w < words.size(); w += words[w] >> 16) {
        last = w;
        if ((words[w] >> 16) > 1) lastLong = w;
    }
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        size_t bytes;
    };
    std::vector<Case> cases;
    std::vector<uint32_t> zero = words;
    // Clears the length and keeps the opcode; a parser stepping by that length would never
    // advance.
    zero[5] &= 0xFFFF;
    cases.push_back({"word count 0", zero, zero.size() * 4});
    std::vector<uint32_t> past = words;
    // One word longer than it is, the last instruction ends one word beyond the module.
    past[last] += 1u << 16;
    cases.push_back({"past the end", past, past.size() * 4});
    // Keeps only the first word of an instruction that claims more. The very last instruction
    // would not do if it were a single word, since the cut would then fall on its end.
    cases.push_back({"cut inside an instruction", words, (lastLong + 1) * 4});
    cases.push_back({"cut inside a word", words, words.size() * 4 - 2});
    std::vector<uint32_t> bound = words;
    bound[3] = 0x7FFFFFFF;
    cases.push_back({"id bound beyond the module", bound, bound.size() * 4});
    for (Case& c : cases) {
        const std::string messages = loadMessages(c.words, c.bytes);
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix.
        EXPECT_EQ(messages.rfind("SPIR-V Parsing error.", 0), 0u) << c.what << ": " << messages;
    }

    // A SpecId no table of this module's size could need.
    const std::string text = std::string(minimalHeader) + "OpDecorate %7 SpecId 4000000000\n" + R"(
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%6 = OpTypeInt 32 0
%7 = OpSpecConstant %6 1
%1 = OpFunction %2 None %3
%5 = OpLabel
OpReturn
OpFunctionEnd
)";
    EXPECT_EQ(loadMessages(assemble(text)), "SPIR-V Parsing error. SpecId 4000000000 is larger than the module can hold.\n");
}

// Passing means that each load and run returns; whether a mutated module is accepted is not
// checked. The fixed seed makes a failing mutation come up again.
TEST(SpirvModuleLoad, MutatedModulesNeverHangOrOverread) {
    std::mt19937 rng(112);
    const std::vector<Tessera::SpirvSpecConstant> values = {{0, {1}}, {1, {3}}, {2, {0}}};
    for (const Fixture& f : fixtures()) {
        const std::vector<uint32_t> original = fixtureWords(f.name);
        for (int n = 0; n < 400; ++n) {
            std::vector<uint32_t> words = original;
            size_t bytes = words.size() * 4;
            std::uniform_int_distribution<size_t> anyWord(0, words.size() - 1);
            // Four kinds of damage in turn, 100 of each per fixture: a cut at any byte, a random
            // word, one flipped bit, and a word given a length of 0 to 7 with the low half of
            // another randomly picked word.
            switch (n % 4) {
            case 0: bytes = std::uniform_int_distribution<size_t>(0, bytes)(rng); break;
            case 1: words[anyWord(rng)] = uint32_t(rng()); break;
            case 2: words[anyWord(rng)] ^= 1u << (rng() % 32); break;
            case 3: words[anyWord(rng)] = (uint32_t(rng() % 8) << 16) | (words[anyWord(rng)] & 0xFFFF); break;
            }
            // An exact-size copy, so a read past the end leaves the allocation.
            std::vector<uint8_t> exact(bytes);
            std::memcpy(exact.data(), words.data(), bytes);
            SpirvModule module;
            if (!loadQuietly(module, exact.data(), exact.size())) continue;
            std::vector<uint32_t> output;
            // The result is ignored: a mutated module may load and still be refused here.
            specializeQuietly(module, values, output, true);
        }
    }
}

TEST(SpirvOpcodeFacts, NamesAndResultsComeFromTheGrammar) {
    EXPECT_STREQ(Tessera::spirvOpName(245), "OpPhi");
    EXPECT_STREQ(Tessera::spirvOpName(52), "OpSpecConstantOp");
    EXPECT_STREQ(Tessera::spirvOpName(0xFFFF), "Unknown");
    bool result = false, type = false;
    Tessera::spirvHasResultAndType(248, result, type);  // OpLabel
    EXPECT_TRUE(result);
    EXPECT_FALSE(type);
    Tessera::spirvHasResultAndType(128, result, type);  // OpIAdd
    EXPECT_TRUE(result && type);
    int supported = 0;
    // Covers every value a 16-bit opcode field can hold, so supporting or dropping an opcode
    // changes the total below.
    for (uint32_t op = 0; op < 0x10000; ++op) supported += Tessera::spirvOpSupported(op);
    EXPECT_EQ(supported, 153);
}

} // namespace
