#pragma once
// The decoder's tables, built at compile time from the instruction list, and the few lookups
// that turn a word into its identifier. They live in a header so that decoding inlines into the
// loops that walk a function: mods are recompiled while the game starts, and users wait for it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Transmute/instruction_list.hpp"

namespace Transmute {

enum class InstrId : uint16_t {
#define TRANSMUTE_ID(id, ...) id,
    TRANSMUTE_INSTRUCTIONS(TRANSMUTE_ID)
#undef TRANSMUTE_ID
        Count
};

namespace detail {

enum class Encoding : uint8_t {
    None,
    Main,
    Special,
    Regimm,
    Cop0,
    Cop0Branch,
    Cop0Function,
    Cop1,
    Cop1Branch,
    Cop1Single,
    Cop1Double,
    Cop1Word,
    Cop1Long,
    Cop2,
    Cop2Branch,
    Cop2Function,
    Pseudo,
};

constexpr uint8_t kBranch = 1, kJump = 2, kWritesRd = 4, kWritesRt = 8;

struct DecodeInfo {
    Encoding encoding;
    uint8_t code;
    uint8_t properties;
};

inline constexpr DecodeInfo kDecodeInfo[] = {
#define TRANSMUTE_DECODE_INFO(id, mn, enc, code, syntax, props) {Encoding::enc, code, props},
    TRANSMUTE_INSTRUCTIONS(TRANSMUTE_DECODE_INFO)
#undef TRANSMUTE_DECODE_INFO
};
static_assert(std::size(kDecodeInfo) == static_cast<size_t>(InstrId::Count));

constexpr uint8_t properties(InstrId id) { return kDecodeInfo[static_cast<size_t>(id)].properties; }

// Decoding is two table steps. The upper half of a word (opcode, rs, rt) names the instruction
// outright, or, where the function field selects it (SPECIAL, and coprocessor operations from rs
// 16 on), one of a few 64-entry rows indexed by that field. Every pseudo form but nop depends on
// rs and rt alone, so it is folded into the tables too: one pair of tables per setting of the
// process-wide option. Selection is by masks, not by branches: instruction kinds mix
// unpredictably in compiled code, and a mispredicted branch costs more than the whole decode.
constexpr uint16_t kByFunction = 0x8000;

enum FunctionRow : uint8_t {
    kSpecial,
    kSpecialRsZero,
    kSpecialRtZero,
    kSpecialRsRtZero,
    kCop0Function,
    kCop1Single,
    kCop1Double,
    kCop1Word,
    kCop1Long,
    kFunctionRows
};

// The row is read before the entry says whether it applies, with the entry's low four bits as
// its index whatever they hold: sixteen rows, the unused ones Invalid, keep that read in bounds.
struct FunctionRows {
    InstrId id[16][64];
};
static_assert(kFunctionRows <= 16);

struct UpperHalfTable {
    uint16_t entry[1 << 16];
};

// Built once, at compile time, in the decoder's own source.
extern const FunctionRows kFunctionRowTable;
extern const UpperHalfTable kUpperHalfTables[2]; // indexed by whether pseudo forms are on

inline std::atomic<bool> g_pseudo_forms{true};

constexpr uint32_t all_if(bool b) { return 0u - static_cast<uint32_t>(b); }
// b ? x : y without a branch: compilers turn the conditional form into jumps here.
constexpr uint32_t pick(bool b, uint32_t x, uint32_t y) { return y ^ ((x ^ y) & all_if(b)); }

inline InstrId decode(uint32_t word, bool pseudo_forms) {
    const uint32_t upper = kUpperHalfTables[pseudo_forms].entry[word >> 16];
    const uint32_t by_function = static_cast<uint32_t>(kFunctionRowTable.id[upper & 15][word & 63]);
    const uint32_t id = pick(upper & kByFunction, by_function, upper);
    // nop is the all-zero sll.
    return static_cast<InstrId>(pick(word == 0, static_cast<uint32_t>(InstrId::Nop), id));
}

inline InstrId decode(uint32_t word) { return decode(word, g_pseudo_forms.load(std::memory_order_relaxed)); }

} // namespace detail
} // namespace Transmute
