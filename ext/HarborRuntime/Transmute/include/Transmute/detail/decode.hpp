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

// Decoding is two table steps, both small enough to stay in the first-level cache. The opcode and
// rs fields (the top eleven bits) pick a step; the step says where the instruction's entries start
// in one shared entry table and which field, function or rt, picks among them. Every pseudo form
// but nop depends on rs and rt being zero: rs is part of the step's index, and a step also carries
// how far the entries for rt zero lie from the others. One step table per setting of the
// process-wide option, sharing the entries. An entry carries the instruction's properties beside
// its identifier, so nothing more is read to answer what kind of instruction it is. No step
// branches and every value is a 32-bit lane, so a loop over words compiles to vector code:
// instruction kinds mix unpredictably in compiled code, and a mispredicted branch costs more than
// the whole decode.
using DecodeEntry = uint16_t; // identifier in the low byte, properties in the high one
static_assert(static_cast<size_t>(InstrId::Count) <= 256, "an identifier must fit an entry's low byte");

constexpr DecodeEntry make_entry(InstrId id) {
    return static_cast<DecodeEntry>(static_cast<uint32_t>(id) | uint32_t{properties(id)} << 8);
}

// A step: the first entry's index, then the masks applied to the function and rt fields (all ones
// for the field that selects, zero for the other), then the distance to the entries for rt zero.
constexpr uint32_t kStepBaseBits = 12, kStepFunctionShift = 12, kStepRtShift = 18, kStepRtZeroShift = 23;
constexpr uint32_t kStepFunction = 63u << kStepFunctionShift, kStepRt = 31u << kStepRtShift;

// The entry table: one entry per identifier (the steps whose instruction does not depend on a
// field point there), then the blocks a field selects in.
constexpr size_t kIdentifierEntries = static_cast<size_t>(InstrId::Count);
constexpr size_t kSpecialEntries = kIdentifierEntries; // SPECIAL by function: plain, rt zero, rs zero, both
constexpr size_t kRegimmEntries = kSpecialEntries + 4 * 64; // REGIMM by rt: plain, rs zero
constexpr size_t kCopBranchEntries = kRegimmEntries + 2 * 32; // coprocessor 0..2 branches by rt
constexpr size_t kCopFunctionEntries = kCopBranchEntries + 3 * 32; // COP0 function, COP1 S, D, W, L formats
constexpr size_t kEntries = kCopFunctionEntries + 5 * 64;
static_assert(kEntries <= (1u << kStepBaseBits), "an entry index must fit a step's base");

struct StepTable {
    uint32_t step[1 << 11];
};

struct EntryTable {
    uint32_t entry[kEntries];
};

// Built once, at compile time, in the decoder's own source.
extern const EntryTable kEntryTable;
extern const StepTable kStepTables[2]; // indexed by whether pseudo forms are on

// Not atomic on purpose: an atomic load is reread for every word and keeps the compiler from
// vectorising a decoding loop. The option is set at start-up, before any code is decoded, and
// setting it to the value it has writes nothing, so repeated start-up calls race with no reader.
inline const StepTable* g_step_table = &kStepTables[1];

constexpr uint32_t all_if(bool b) { return 0u - static_cast<uint32_t>(b); }

constexpr uint32_t kEntryBranch = uint32_t{kBranch} << 8, kEntryJump = uint32_t{kJump} << 8;
constexpr uint32_t kEntryWritesRd = uint32_t{kWritesRd} << 8, kEntryWritesRt = uint32_t{kWritesRt} << 8;
constexpr uint32_t kEntryKindShift = 14;
static_assert(kEntryBranch >> kEntryKindShift == 1 && kEntryJump >> kEntryKindShift == 2);

inline uint32_t decode_entry(uint32_t word, const StepTable& steps) {
    const uint32_t step = steps.step[word >> 21];
    const uint32_t rt = (word >> 16) & 31;
    const uint32_t index = (step & ((1u << kStepBaseBits) - 1)) + (word & (step >> kStepFunctionShift) & 63) +
                           (rt & (step >> kStepRtShift) & 31) + ((step >> kStepRtZeroShift) & all_if(rt == 0));
    const uint32_t entry = kEntryTable.entry[index];
    // nop is the all-zero word, which the tables decode as sll: flipping the bits where the two
    // entries differ turns one into the other.
    constexpr uint32_t sll_to_nop = make_entry(InstrId::Sll) ^ make_entry(InstrId::Nop);
    return entry ^ (sll_to_nop & all_if(word == 0));
}

inline uint32_t decode_entry(uint32_t word) { return decode_entry(word, *g_step_table); }

} // namespace detail
} // namespace Transmute
