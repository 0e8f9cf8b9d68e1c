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
// Every pseudo form but nop depends on rs and rt alone, so it is folded into the rows too: one
// row map per setting of the process-wide option, sharing the rows. An entry carries the
// instruction's properties beside its identifier, so nothing more is read to answer what kind of
// instruction it is. No step branches: instruction kinds mix unpredictably in compiled code, and a
// mispredicted branch costs more than the whole decode.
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
static_assert(kRows <= 256, "a row index must fit the row map's bytes");

constexpr uint8_t row_naming(InstrId id) { return static_cast<uint8_t>(kFunctionRows + static_cast<size_t>(id)); }

struct DecodeRows {
    DecodeEntry entry[kRows][64];
};

struct RowMap {
    uint8_t row[1 << 16];
};

// Built once, at compile time, in the decoder's own source.
extern const DecodeRows kDecodeRows;
extern const RowMap kRowMaps[2]; // indexed by whether pseudo forms are on

inline std::atomic<const RowMap*> g_row_map{&kRowMaps[1]};

constexpr uint32_t all_if(bool b) { return 0u - static_cast<uint32_t>(b); }

constexpr uint32_t kEntryBranch = uint32_t{kBranch} << 8, kEntryJump = uint32_t{kJump} << 8;
constexpr uint32_t kEntryWritesRd = uint32_t{kWritesRd} << 8, kEntryWritesRt = uint32_t{kWritesRt} << 8;
constexpr uint32_t kEntryKindShift = 14;

// Indexed by an entry's target kind (none, branch, jump): which of the two candidate targets holds.
struct TargetMasks {
    uint32_t branch, jump;
};
inline constexpr TargetMasks kTargetMasks[4] = {{0, 0}, {~0u, 0}, {0, ~0u}, {0, 0}};
static_assert(kEntryBranch >> kEntryKindShift == 1 && kEntryJump >> kEntryKindShift == 2);

// Widened to 32 bits on return, which spares the callers' shifts a mask.
inline uint32_t decode_entry(uint32_t word, const RowMap& map) {
    const uint32_t entry = kDecodeRows.entry[map.row[word >> 16]][word & 63];
    // nop is the all-zero word, which the tables decode as sll: flipping the bits where the two
    // entries differ turns one into the other.
    constexpr uint32_t sll_to_nop = make_entry(InstrId::Sll) ^ make_entry(InstrId::Nop);
    return entry ^ (sll_to_nop & all_if(word == 0));
}

inline uint32_t decode_entry(uint32_t word) { return decode_entry(word, *g_row_map.load(std::memory_order_relaxed)); }

} // namespace detail
} // namespace Transmute
