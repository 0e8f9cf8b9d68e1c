// Decoding a block of words must give, word for word and bit for bit, what decoding each word on
// its own gives: the same identifier, properties, word and address. Both kernels are checked over
// every upper half-word with every function field (everything the decoder can tell apart), in
// both settings of the pseudo-form option and both word orders, and over the lengths and mixes that
// exercise the vector kernel's edges: tails shorter than a step, blocks longer than one kernel call,
// and blocks made only of the words it hands back to the one-word decoder.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Transmute/instruction.hpp"
#include "pseudo_forms_scope.hpp"

namespace Transmute {
namespace {

using detail::BlockKernel;

std::vector<BlockKernel> kernels() {
    std::vector<BlockKernel> k{BlockKernel::Scalar};
    if (detail::vector_block_kernel_available())
        k.push_back(BlockKernel::Vector);
    return k;
}

const char* name(BlockKernel k) { return k == BlockKernel::Vector ? "vector" : "scalar"; }

uint32_t stored(uint32_t w, WordOrder order) { return order == WordOrder::BigEndian ? __builtin_bswap32(w) : w; }

// Decodes `words` (host order) as a block with `kernel` and compares each instruction with the
// one-word decoder's; returns the number of differences, reporting the first few.
size_t compare_block(const std::vector<uint32_t>& words, uint32_t vram, BlockKernel kernel, WordOrder order,
                     size_t offset_in_buffer = 0) {
    std::vector<uint32_t> input(offset_in_buffer);
    for (uint32_t w : words)
        input.push_back(stored(w, order));
    std::vector<Instruction> out(words.size() + 1, Instruction(0xFFFFFFFFu, 0xFFFFFFFFu));
    const Instruction sentinel = out.back();
    detail::decode_block_with(kernel, std::span(input).subspan(offset_in_buffer), vram, out.data(), order);
    size_t differences = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const Instruction want(words[i], vram + 4 * static_cast<uint32_t>(i));
        if (std::memcmp(&want, &out[i], sizeof(Instruction)) != 0 && ++differences <= 5)
            ADD_FAILURE() << name(kernel) << (pseudo_forms_enabled() ? ", pseudo forms on" : "") << ": word "
                          << std::hex << words[i] << " at " << want.vram() << " decoded as " << out[i].mnemonic()
                          << " (word " << out[i].word() << " at " << out[i].vram() << "), expected "
                          << want.mnemonic();
    }
    EXPECT_EQ(std::memcmp(&sentinel, &out.back(), sizeof(Instruction)), 0)
        << name(kernel) << " wrote past the block's " << words.size() << " instructions";
    return differences;
}

TEST(MipsBlockDecoder, EveryUpperHalfAndFunctionFieldDecodesAsOneWordAtATime) {
    std::mt19937 rng(0xB10C);
    for (bool pseudo : {false, true}) {
        PseudoFormsScope scope(pseudo);
        for (BlockKernel kernel : kernels()) {
            for (WordOrder order : {WordOrder::Host, WordOrder::BigEndian}) {
                size_t differences = 0;
                // 64 upper halves per block: 8192 words, more than one kernel call takes.
                for (uint32_t upper = 0; upper < (1u << 16); upper += 64) {
                    std::vector<uint32_t> words;
                    for (uint32_t u = upper; u < upper + 64; ++u)
                        for (uint32_t function = 0; function < 64; ++function) {
                            words.push_back(u << 16 | function);
                            words.push_back(u << 16 | (rng() & 0xFFC0u) | function);
                        }
                    differences += compare_block(words, rng() & ~3u, kernel, order);
                }
                EXPECT_EQ(differences, 0u) << name(kernel) << (pseudo ? ", pseudo forms on" : "")
                                           << (order == WordOrder::BigEndian ? ", big-endian words" : "");
            }
        }
    }
}

TEST(MipsBlockDecoder, LengthsMixesAndPlacesInMemory) {
    std::mt19937 rng(7);
    // Words the vector kernel decodes itself, words it hands back (REGIMM, every coprocessor), and
    // the forms picked from operands, in several mixes.
    auto any = [&] { return static_cast<uint32_t>(rng()); };
    auto handed_back = [&] {
        static const uint32_t opcodes[] = {0x01, 0x10, 0x11, 0x12, 0x13};
        return opcodes[rng() % 5] << 26 | (any() & 0x03FFFFFFu);
    };
    auto picked = [&] {
        static const uint32_t words[] = {0x00000000u, 0x10000004u, 0x1080FFFFu, 0x14A00001u,
                                         0x00052023u, 0x00A02025u, 0x00A02027u, 0x04110010u};
        return words[rng() % 8];
    };
    struct Mix {
        const char* what;
        int any, handed_back, picked; // weights
    };
    const Mix mixes[] = {{"random words", 1, 0, 0},
                         {"only handed-back words", 0, 1, 0},
                         {"only picked forms", 0, 0, 1},
                         {"all three", 2, 1, 1}};
    const size_t lengths[] = {0, 1, 15, 16, 17, 33, 63, 64, 65, 4095, 4096, 4097, 4111, 8192 + 5};
    for (bool pseudo : {false, true}) {
        PseudoFormsScope scope(pseudo);
        for (BlockKernel kernel : kernels())
            for (const Mix& mix : mixes)
                for (size_t length : lengths) {
                    std::vector<uint32_t> words(length);
                    for (uint32_t& w : words) {
                        const int pick = static_cast<int>(rng() % (mix.any + mix.handed_back + mix.picked));
                        w = pick < mix.any ? any() : pick < mix.any + mix.handed_back ? handed_back() : picked();
                    }
                    // Addresses near the top of memory wrap as the one-word decoder's do.
                    for (uint32_t vram : {0x80000000u, 0xFFFFFFF0u}) {
                        SCOPED_TRACE(std::string(mix.what) + ", " + std::to_string(length) + " words");
                        EXPECT_EQ(compare_block(words, vram, kernel, WordOrder::BigEndian, length % 3), 0u);
                    }
                }
    }
}

TEST(MipsBlockDecoder, TheDefaultChoiceMatchesTheProcessor) {
    // decode_block takes the vector kernel where the processor has it; either way the result is
    // the one-word decoder's.
    PseudoFormsScope scope(true);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 1000; ++i)
        words.push_back(i * 0x9E3779B9u);
    std::vector<Instruction> out(words.size(), Instruction(0, 0));
    decode_block(words, 0x80001000u, out.data());
    for (size_t i = 0; i < words.size(); ++i) {
        const Instruction want(words[i], 0x80001000u + 4 * static_cast<uint32_t>(i));
        ASSERT_EQ(std::memcmp(&want, &out[i], sizeof(Instruction)), 0) << i;
    }
}

} // namespace
} // namespace Transmute
