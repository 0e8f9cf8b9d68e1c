// The decoder's tables, evaluated once here rather than in every file that decodes.
#include "decode_classes.hpp"

namespace Transmute::detail {
namespace {

// Fills one set of rows, 64 entries each. The rows below kFunctionRows vary with the code; each
// later row belongs to one identifier and repeats its entry 64 times, so the code added to that
// row's start changes nothing.
constexpr DecodeRows build_rows(bool pseudo_forms) {
    DecodeRows r{};
    auto put = [&](size_t row, uint32_t code, InstrId id) {
        // Every write goes through as_configured, so with the option off a pseudo form's own row
        // holds its base instruction's entry: the Beqz row then yields beq.
        r.entry[row * 64 + code] = table_entry(as_configured(id, pseudo_forms));
    };
    // Seeding comes first because the fills and the pseudo forms below overwrite parts of it.
    for (size_t row = 0; row < kRows; ++row)
        for (uint32_t code = 0; code < 64; ++code)
            put(row, code, row < kFunctionRows ? InstrId::Invalid : static_cast<InstrId>(row - kFunctionRows));
    auto fill = [&](FunctionRow row, Encoding e) {
        for (uint32_t code = 0; code < 64; ++code)
            put(row, code, kClassRows.at(e, code));
    };
    for (FunctionRow row : {kSpecial, kSpecialRsZero, kSpecialRtZero, kSpecialRsRtZero})
        fill(row, Encoding::Special);
    fill(kCop0Function, Encoding::Cop0Function);
    fill(kCop1Single, Encoding::Cop1Single);
    fill(kCop1Double, Encoding::Cop1Double);
    fill(kCop1Word, Encoding::Cop1Word);
    fill(kCop1Long, Encoding::Cop1Long);
    // negu is subu from zero whatever the option; move and not only while it is on.
    for (FunctionRow row : {kSpecialRsZero, kSpecialRsRtZero})
        put(row, code_of(InstrId::Subu), InstrId::Negu);
    // With the option off these writes put back the or and nor entries that the fill left.
    for (FunctionRow row : {kSpecialRtZero, kSpecialRsRtZero}) {
        put(row, code_of(InstrId::Or), InstrId::Move);
        put(row, code_of(InstrId::Nor), InstrId::Not);
    }
    return r;
}

// Picks a row from a word's upper 16 bits, without regard to the option: 0x0411 gives opcode 1, rs
// 0, rt 17, the Bal row, whose entry is bgezal's while the option is off.
constexpr uint32_t upper_half_row(uint32_t upper) {
    const uint32_t opcode = upper >> 10, rs = (upper >> 5) & 31, rt = upper & 31;
    auto by = [](Encoding e, uint32_t code) { return row_naming(kClassRows.at(e, code)); };
    switch (opcode) {
    case 0x00:
        // Tested first, since such a word would also pass either of the next two tests.
        if (rs == 0 && rt == 0)
            return kSpecialRsRtZero;
        if (rs == 0)
            return kSpecialRsZero;
        if (rt == 0)
            return kSpecialRtZero;
        return kSpecial;
    case 0x01:
        if (rs == 0 && rt == code_of(InstrId::Bgezal))
            return row_naming(InstrId::Bal);
        return by(Encoding::Regimm, rt);
    case 0x04:
        if (rs == 0 && rt == 0)
            return row_naming(InstrId::B);
        return row_naming(rt == 0 ? InstrId::Beqz : InstrId::Beq);
    case 0x05:
        return row_naming(rt == 0 ? InstrId::Bnez : InstrId::Bne);
    case 0x10:
    case 0x11:
    case 0x12: {
        const uint32_t n = opcode - 0x10;
        constexpr Encoding moves[3] = {Encoding::Cop0, Encoding::Cop1, Encoding::Cop2};
        constexpr Encoding branches[3] = {Encoding::Cop0Branch, Encoding::Cop1Branch, Encoding::Cop2Branch};
        // Must precede the range test below, which 0x08 would pass too; here rt, not rs, selects
        // the instruction.
        if (rs == 0x08)
            return by(branches[n], rt);
        if (rs < 0x10)
            return by(moves[n], rs);
        if (n == 0)
            return kCop0Function;
        if (n == 2)
            return row_naming(InstrId::C2);
        // Only opcode 0x11 gets here, with rs from 0x10 up naming the operand format.
        switch (rs) {
        case 0x10:
            return kCop1Single;
        case 0x11:
            return kCop1Double;
        case 0x14:
            return kCop1Word;
        case 0x15:
            return kCop1Long;
        default:
            return row_naming(InstrId::Invalid);
        }
    }
    default:
        return by(Encoding::Main, opcode);
    }
}

constexpr RowMap build_row_map() {
    RowMap m{};
    // Storing row * 64 lets a code from 0 to 63 be added directly to reach its entry.
    for (uint32_t upper = 0; upper < (1u << 16); ++upper)
        m.row_start[upper] = upper_half_row(upper) * 64;
    return m;
}

} // namespace

constexpr RowMap kRowMap = build_row_map();
// Indexed by the option, off then on; both sets share kRowMap.
constexpr DecodeRows kDecodeRows[2] = {build_rows(false), build_rows(true)};

// decode_entry turns the all-zero word into nop by flipping an sll entry.
static_assert(kDecodeRows[0].entry[kRowMap.row_start[0]] == table_entry(InstrId::Sll) &&
              kDecodeRows[1].entry[kRowMap.row_start[0]] == table_entry(InstrId::Sll));

} // namespace Transmute::detail
