#pragma once
// The instruction each encoding class's code selects, read from the instruction list at compile
// time. Both the row tables and the block decoder's in-register tables are built from it.
#include "Transmute/detail/decode.hpp"

namespace Transmute::detail {

constexpr uint8_t code_of(InstrId id) { return kDecodeInfo[static_cast<size_t>(id)].code; }

struct ClassRows {
    InstrId id[static_cast<size_t>(Encoding::Pseudo)][64];

    constexpr InstrId at(Encoding e, uint32_t code) const { return id[static_cast<size_t>(e)][code & 63]; }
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

inline constexpr ClassRows kClassRows = build_class_rows();

// The pseudo forms the process-wide option switches, each with the instruction it stands for
// while the option is off.
struct Switched {
    InstrId pseudo, base;
};
inline constexpr Switched kSwitched[] = {
    {InstrId::Beqz, InstrId::Beq}, {InstrId::Bnez, InstrId::Bne},   {InstrId::Bal, InstrId::Bgezal},
    {InstrId::Move, InstrId::Or},  {InstrId::Not, InstrId::Nor},
};

constexpr InstrId as_configured(InstrId id, bool pseudo_forms) {
    if (!pseudo_forms)
        for (const Switched& s : kSwitched)
            if (id == s.pseudo)
                return s.base;
    return id;
}

} // namespace Transmute::detail
