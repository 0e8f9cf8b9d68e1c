// The decoder's tables, evaluated once here rather than in every file that decodes.
#include "Transmute/detail/decode.hpp"

namespace Transmute::detail {
namespace {

constexpr uint8_t code_of(InstrId id) { return kDecodeInfo[static_cast<size_t>(id)].code; }
constexpr uint32_t index_of(InstrId id) { return static_cast<uint32_t>(id); }

// The instruction each encoding class's code selects.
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

constexpr InstrId by_class(Encoding e, uint32_t code) { return kClassRows.id[static_cast<size_t>(e)][code]; }

constexpr EntryTable build_entries() {
    EntryTable t{};
    for (size_t i = 0; i < kIdentifierEntries; ++i)
        t.entry[i] = make_entry(static_cast<InstrId>(i));
    // SPECIAL: plain, rt zero, rs zero, both zero. negu is subu from zero whatever the option; move
    // and not only while it is on, so the steps for "off" never reach the rt-zero blocks.
    for (uint32_t block = 0; block < 4; ++block) {
        const bool rt_zero = block & 1, rs_zero = block & 2;
        for (uint32_t f = 0; f < 64; ++f) {
            InstrId id = by_class(Encoding::Special, f);
            if (rs_zero && id == InstrId::Subu)
                id = InstrId::Negu;
            if (rt_zero && id == InstrId::Or)
                id = InstrId::Move;
            if (rt_zero && id == InstrId::Nor)
                id = InstrId::Not;
            t.entry[kSpecialEntries + 64 * block + f] = make_entry(id);
        }
    }
    for (uint32_t rt = 0; rt < 32; ++rt) {
        const InstrId id = by_class(Encoding::Regimm, rt);
        t.entry[kRegimmEntries + rt] = make_entry(id);
        t.entry[kRegimmEntries + 32 + rt] = make_entry(id == InstrId::Bgezal ? InstrId::Bal : id);
    }
    constexpr Encoding branches[3] = {Encoding::Cop0Branch, Encoding::Cop1Branch, Encoding::Cop2Branch};
    for (uint32_t z = 0; z < 3; ++z)
        for (uint32_t rt = 0; rt < 32; ++rt)
            t.entry[kCopBranchEntries + 32 * z + rt] = make_entry(by_class(branches[z], rt));
    constexpr Encoding functions[5] = {Encoding::Cop0Function, Encoding::Cop1Single, Encoding::Cop1Double,
                                       Encoding::Cop1Word, Encoding::Cop1Long};
    for (uint32_t b = 0; b < 5; ++b)
        for (uint32_t f = 0; f < 64; ++f)
            t.entry[kCopFunctionEntries + 64 * b + f] = make_entry(by_class(functions[b], f));
    return t;
}

constexpr uint32_t step(uint32_t base, uint32_t field_masks = 0, uint32_t rt_zero_offset = 0) {
    return base | field_masks | rt_zero_offset << kStepRtZeroShift;
}
constexpr uint32_t naming(InstrId id) { return step(index_of(id)); }

constexpr uint32_t step_for(uint32_t opcode, uint32_t rs, bool pseudo_forms) {
    switch (opcode) {
    case 0x00: {
        const uint32_t base = kSpecialEntries + (rs == 0 ? 128 : 0);
        return step(base, kStepFunction, pseudo_forms ? 64 : 0);
    }
    case 0x01:
        return step(kRegimmEntries + (pseudo_forms && rs == 0 ? 32 : 0), kStepRt);
    case 0x04: {
        // b (beq zero,zero) whatever the option; beqz only while it is on.
        uint32_t to = index_of(InstrId::Beq);
        if (rs == 0)
            to = index_of(InstrId::B);
        else if (pseudo_forms)
            to = index_of(InstrId::Beqz);
        return step(index_of(InstrId::Beq), 0, to - index_of(InstrId::Beq));
    }
    case 0x05:
        return step(index_of(InstrId::Bne), 0, pseudo_forms ? index_of(InstrId::Bnez) - index_of(InstrId::Bne) : 0);
    case 0x10:
    case 0x11:
    case 0x12: {
        const uint32_t z = opcode - 0x10;
        constexpr Encoding moves[3] = {Encoding::Cop0, Encoding::Cop1, Encoding::Cop2};
        if (rs == 0x08)
            return step(kCopBranchEntries + 32 * z, kStepRt);
        if (rs < 0x10)
            return naming(by_class(moves[z], rs));
        if (z == 0)
            return step(kCopFunctionEntries, kStepFunction);
        if (z == 2)
            return naming(InstrId::C2);
        switch (rs) {
        case 0x10:
            return step(kCopFunctionEntries + 64 * 1, kStepFunction);
        case 0x11:
            return step(kCopFunctionEntries + 64 * 2, kStepFunction);
        case 0x14:
            return step(kCopFunctionEntries + 64 * 3, kStepFunction);
        case 0x15:
            return step(kCopFunctionEntries + 64 * 4, kStepFunction);
        default:
            return naming(InstrId::Invalid);
        }
    }
    default:
        return naming(by_class(Encoding::Main, opcode));
    }
}

constexpr StepTable build_steps(bool pseudo_forms) {
    StepTable t{};
    for (uint32_t top = 0; top < (1u << 11); ++top)
        t.step[top] = step_for(top >> 5, top & 31, pseudo_forms);
    return t;
}

// The furthest entry any step can reach stays inside the entry table.
constexpr bool steps_stay_inside(const StepTable& t) {
    for (uint32_t s : t.step) {
        const uint32_t last = (s & ((1u << kStepBaseBits) - 1)) + ((s >> kStepFunctionShift) & 63) +
                              ((s >> kStepRtShift) & 31) + (s >> kStepRtZeroShift);
        if (last >= kEntries)
            return false;
    }
    return true;
}

} // namespace

constexpr EntryTable kEntryTable = build_entries();
constexpr StepTable kStepTables[2] = {build_steps(false), build_steps(true)};

static_assert(steps_stay_inside(kStepTables[0]) && steps_stay_inside(kStepTables[1]));
// decode_entry turns the all-zero word into nop by flipping an sll entry.
static_assert(kEntryTable.entry[kSpecialEntries + 128] == make_entry(InstrId::Sll) &&
              kEntryTable.entry[kSpecialEntries + 192] == make_entry(InstrId::Sll));

} // namespace Transmute::detail
