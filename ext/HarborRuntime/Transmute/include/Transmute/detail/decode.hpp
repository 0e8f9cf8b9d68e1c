#pragma once
// The decoder's tables, built at compile time from the instruction list, and the few lookups
// that turn a word into its identifier. They live in a header so that decoding inlines into the
// loops that walk a function: mods are recompiled while the game starts, and users wait for it.
#include <array>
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

// Branch and jump are the top two bits so that, in a decoded entry, the target's kind is the entry
// shifted down with nothing to mask.
constexpr uint8_t kWritesRd = 1, kWritesRt = 2, kBranch = 0x40, kJump = 0x80;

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

// Decoding is two table steps. The upper half of a word (opcode, rs, rt) picks a row of 64
// entries, and the function field picks the entry: a row either names one instruction in all 64
// places or follows the function field (SPECIAL, and coprocessor operations from rs 16 on).
// Every pseudo form but nop depends on rs and rt alone, so it is folded into the rows too: the row
// map is the same whatever the process-wide option, and each setting has its own rows (in a row
// that names beqz, bnez or bal, the rows for "off" name beq, bne or bgezal). An entry carries the
// instruction's properties beside its identifier, so nothing more is read to answer what kind of
// instruction it is. No step branches, and every table value is a 32-bit lane: instruction kinds
// mix unpredictably in compiled code, a mispredicted branch costs more than the whole decode, and
// a loop over words then compiles to vector code.
using DecodeEntry = uint16_t; // identifier in the low byte, properties in the high one
static_assert(static_cast<size_t>(InstrId::Count) <= 256, "an identifier must fit an entry's low byte");

constexpr DecodeEntry make_entry(InstrId id) {
    return static_cast<DecodeEntry>(static_cast<uint32_t>(id) | uint32_t{properties(id)} << 8);
}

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

// The function-field rows, then one row per identifier that names it in all 64 places.
constexpr size_t kRows = kFunctionRows + static_cast<size_t>(InstrId::Count);

constexpr uint32_t row_naming(InstrId id) { return static_cast<uint32_t>(kFunctionRows + static_cast<size_t>(id)); }

struct DecodeRows {
    uint32_t entry[kRows * 64];
};

// For each upper half-word, where its row starts in the rows.
struct RowMap {
    uint32_t row_start[1 << 16];
};

// Built once, at compile time, in the decoder's own source.
extern const RowMap kRowMap;
extern const DecodeRows kDecodeRows[2]; // indexed by whether pseudo forms are on

// Not atomic on purpose: an atomic load is reread for every word and keeps the compiler from
// vectorising a decoding loop. The option is set at start-up, before any code is decoded, and
// setting it to the value it has writes nothing, so repeated start-up calls race with no reader.
inline const DecodeRows* g_decode_rows = &kDecodeRows[1];

constexpr uint32_t all_if(bool b) { return 0u - static_cast<uint32_t>(b); }

constexpr uint32_t kEntryBranch = uint32_t{kBranch} << 8, kEntryJump = uint32_t{kJump} << 8;
constexpr uint32_t kEntryWritesRd = uint32_t{kWritesRd} << 8, kEntryWritesRt = uint32_t{kWritesRt} << 8;
// A table entry repeats its properties byte in its top byte, which puts the branch and jump bits
// in the top two bits, where an arithmetic shift turns each into the mask target() needs.
constexpr uint32_t kEntryKindCopyShift = 16;
static_assert(kEntryBranch << kEntryKindCopyShift == 1u << 30 && kEntryJump << kEntryKindCopyShift == 1u << 31);

constexpr uint32_t table_entry(InstrId id) {
    const uint32_t e = make_entry(id);
    return e | (e & 0xFF00u) << kEntryKindCopyShift;
}

inline uint32_t decode_entry(uint32_t word, const DecodeRows& rows) {
    const uint32_t entry = rows.entry[kRowMap.row_start[word >> 16] + (word & 63)];
    // nop is the all-zero word, which the tables decode as sll: flipping the bits where the two
    // entries differ turns one into the other.
    constexpr uint32_t sll_to_nop = table_entry(InstrId::Sll) ^ table_entry(InstrId::Nop);
    return entry ^ (sll_to_nop & all_if(word == 0));
}

inline uint32_t decode_entry(uint32_t word) { return decode_entry(word, *g_decode_rows); }

} // namespace detail
} // namespace Transmute
