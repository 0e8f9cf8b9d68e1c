// The decoder's tables, evaluated once here rather than in every file that decodes.
#include "Transmute/detail/decode.hpp"

namespace Transmute::detail {
namespace {

constexpr uint8_t code_of(InstrId id) { return kDecodeInfo[static_cast<size_t>(id)].code; }

template <class Place>
constexpr void for_each_coded(Encoding e, Place place) {
    for (size_t i = 0; i < std::size(kDecodeInfo); ++i)
        if (kDecodeInfo[i].encoding == e)
            place(kDecodeInfo[i].code, static_cast<InstrId>(i));
}

constexpr DecodeRows build_rows() {
    DecodeRows r{};
    for (size_t row = 0; row < kRows; ++row)
        for (auto& e : r.entry[row])
            e = make_entry(row < kFunctionRows ? InstrId::Invalid : static_cast<InstrId>(row - kFunctionRows));
    auto fill = [&](FunctionRow row, Encoding e) {
        for_each_coded(e, [&](uint8_t code, InstrId id) { r.entry[row][code] = make_entry(id); });
    };
    for (FunctionRow row : {kSpecial, kSpecialRsZero, kSpecialRtZero, kSpecialRsRtZero})
        fill(row, Encoding::Special);
    fill(kCop0Function, Encoding::Cop0Function);
    fill(kCop1Single, Encoding::Cop1Single);
    fill(kCop1Double, Encoding::Cop1Double);
    fill(kCop1Word, Encoding::Cop1Word);
    fill(kCop1Long, Encoding::Cop1Long);
    // negu is subu from zero whatever the option; move and not only while it is on, so the map
    // for "off" never picks the rows that hold them.
    for (FunctionRow row : {kSpecialRsZero, kSpecialRsRtZero})
        r.entry[row][code_of(InstrId::Subu)] = make_entry(InstrId::Negu);
    for (FunctionRow row : {kSpecialRtZero, kSpecialRsRtZero}) {
        r.entry[row][code_of(InstrId::Or)] = make_entry(InstrId::Move);
        r.entry[row][code_of(InstrId::Nor)] = make_entry(InstrId::Not);
    }
    return r;
}

// The instruction each encoding class's code selects, for building the tables below.
struct ClassRows {
    InstrId id[static_cast<size_t>(Encoding::Pseudo)][64];
};

constexpr ClassRows build_class_rows() {
    ClassRows r{};
    for (auto& row : r.id)
        for (auto& id : row)
            id = InstrId::Invalid;
    for (size_t i = 0; i < std::size(kDecodeInfo); ++i) {
        const DecodeInfo& d = kDecodeInfo[i];
        if (d.encoding != Encoding::None && d.encoding != Encoding::Pseudo)
            r.id[static_cast<size_t>(d.encoding)][d.code] = static_cast<InstrId>(i);
    }
    return r;
}

constexpr ClassRows kClassRows = build_class_rows();

constexpr uint8_t upper_half_row(uint32_t upper, bool pseudo_forms) {
    const uint32_t opcode = upper >> 10, rs = (upper >> 5) & 31, rt = upper & 31;
    auto by = [](Encoding e, uint32_t code) { return row_naming(kClassRows.id[static_cast<size_t>(e)][code]); };
    auto row = [](FunctionRow r) { return static_cast<uint8_t>(r); };
    switch (opcode) {
    case 0x00:
        if (rs == 0 && rt == 0)
            return row(pseudo_forms ? kSpecialRsRtZero : kSpecialRsZero);
        if (rs == 0)
            return row(kSpecialRsZero);
        if (rt == 0)
            return row(pseudo_forms ? kSpecialRtZero : kSpecial);
        return row(kSpecial);
    case 0x01:
        if (pseudo_forms && rs == 0 && rt == code_of(InstrId::Bgezal))
            return row_naming(InstrId::Bal);
        return by(Encoding::Regimm, rt);
    case 0x04:
        if (rs == 0 && rt == 0)
            return row_naming(InstrId::B);
        if (pseudo_forms && rt == 0)
            return row_naming(InstrId::Beqz);
        return row_naming(InstrId::Beq);
    case 0x05:
        return row_naming(pseudo_forms && rt == 0 ? InstrId::Bnez : InstrId::Bne);
    case 0x10:
    case 0x11:
    case 0x12: {
        const uint32_t n = opcode - 0x10;
        constexpr Encoding moves[3] = {Encoding::Cop0, Encoding::Cop1, Encoding::Cop2};
        constexpr Encoding branches[3] = {Encoding::Cop0Branch, Encoding::Cop1Branch, Encoding::Cop2Branch};
        if (rs == 0x08)
            return by(branches[n], rt);
        if (rs < 0x10)
            return by(moves[n], rs);
        if (n == 0)
            return row(kCop0Function);
        if (n == 2)
            return row_naming(InstrId::C2);
        switch (rs) {
        case 0x10:
            return row(kCop1Single);
        case 0x11:
            return row(kCop1Double);
        case 0x14:
            return row(kCop1Word);
        case 0x15:
            return row(kCop1Long);
        default:
            return row_naming(InstrId::Invalid);
        }
    }
    default:
        return by(Encoding::Main, opcode);
    }
}

constexpr RowMap build_row_map(bool pseudo_forms) {
    RowMap m{};
    for (uint32_t upper = 0; upper < (1u << 16); ++upper)
        m.row[upper] = upper_half_row(upper, pseudo_forms);
    return m;
}

} // namespace

constexpr DecodeRows kDecodeRows = build_rows();
constexpr RowMap kRowMaps[2] = {build_row_map(false), build_row_map(true)};

// decode_entry turns the all-zero word into nop by flipping an sll entry.
static_assert(kDecodeRows.entry[kRowMaps[0].row[0]][0] == make_entry(InstrId::Sll) &&
              kDecodeRows.entry[kRowMaps[1].row[0]][0] == make_entry(InstrId::Sll));

} // namespace Transmute::detail
