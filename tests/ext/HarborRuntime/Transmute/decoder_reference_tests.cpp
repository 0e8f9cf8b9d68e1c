// The table decoder against a plain reading of the instruction list: the field that selects an
// instruction looked up in its class, then the pseudo-form rules written out one by one. The
// decoded identifier depends only on the upper half-word, the function field and whether the word
// is zero, so walking every upper half with every function field covers every word the decoder can
// tell apart; the bits between them are drawn at random, and every other word's middle is zero.
#include <array>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "Transmute/instruction.hpp"
#include "pseudo_forms_scope.hpp"

namespace Transmute {
namespace {

using Class = detail::Encoding;
// Sizes the table that is indexed by class, so Pseudo has to stay the highest-numbered class that
// is used as an index.
constexpr size_t kClasses = static_cast<size_t>(Class::Pseudo) + 1;

// Separate bits, so that one instruction can carry several; they are the reference's own values
// and need not equal the decoder's.
constexpr uint8_t kRefBranch = 1, kRefJump = 2, kRefWritesRd = 4, kRefWritesRt = 8;

struct ListEntry {
    InstrId id;
    Class cls;
    uint8_t code;
    uint8_t props;
};

// The property expressions in the instruction list use the names kBranch, kJump, kWritesRd and
// kWritesRt. The lambda declares locals with those names, so the same expression yields the
// reference's bits here: kBranch | kWritesRd would give 1 | 4 = 5.
constexpr ListEntry kList[] = {
#define REFERENCE_ENTRY(id, mn, enc, code, syntax, props)                                                     \
    {InstrId::id, Class::enc, code, [] {                                                                      \
         [[maybe_unused]] constexpr uint8_t kBranch = kRefBranch, kJump = kRefJump, kWritesRd = kRefWritesRd, \
                                            kWritesRt = kRefWritesRt;                                         \
         return static_cast<uint8_t>(props);                                                                  \
     }()},
    TRANSMUTE_INSTRUCTIONS(REFERENCE_ENTRY)
#undef REFERENCE_ENTRY
};

// Decodes in two steps: a lookup by class and selecting field, then the pseudo-form rules. Both
// tables are filled in the constructor and only read afterwards, so one object serves both
// settings of the option.
class Reference {
public:
    Reference() {
        // The array has no initialiser of its own, and codes the list does not mention must read
        // as Invalid.
        for (auto& row : by_class_)
            row.fill(InstrId::Invalid);
        for (const ListEntry& e : kList) {
            props_[static_cast<size_t>(e.id)] = e.props;
            // Identifiers of class None or Pseudo have no selecting field to look up, but their
            // properties are still recorded above, since decode can return such an identifier by
            // name.
            if (e.cls != Class::None && e.cls != Class::Pseudo)
                by_class_[static_cast<size_t>(e.cls)][e.code] = e.id;
        }
    }

    InstrId decode(uint32_t w, bool pseudo) const {
        // Has to come first: the zero word would otherwise be looked up as function 0 of the
        // Special class.
        if (w == 0)
            return InstrId::Nop;
        const uint32_t op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, func = w & 63;
        InstrId id = InstrId::Invalid;
        switch (op) {
        case 0x00:
            id = find(Class::Special, func);
            break;
        case 0x01:
            id = find(Class::Regimm, rt);
            break;
        case 0x10:
        case 0x11:
        case 0x12: {
            // Indexed by op - 0x10, so opcode 0x11 picks entry 1. The word 0x45010003 has op 0x11,
            // rs 8 and rt 1, and is therefore looked up as code 1 of Cop1Branch.
            const Class moves[] = {Class::Cop0, Class::Cop1, Class::Cop2};
            const Class branches[] = {Class::Cop0Branch, Class::Cop1Branch, Class::Cop2Branch};
            if (rs == 8)
                id = find(branches[op - 0x10], rt);
            else if (rs < 16)
                id = find(moves[op - 0x10], rs);
            else if (op == 0x10)
                id = find(Class::Cop0Function, func);
            else if (op == 0x12)
                id = InstrId::C2;
            else if (rs == 0x10)
                id = find(Class::Cop1Single, func);
            else if (rs == 0x11)
                id = find(Class::Cop1Double, func);
            else if (rs == 0x14)
                id = find(Class::Cop1Word, func);
            else if (rs == 0x15)
                id = find(Class::Cop1Long, func);
            break;
        }
        default:
            id = find(Class::Main, op);
        }
        // Applies in both modes and must precede the beqz rule, which a beq with both registers
        // zero would also satisfy.
        if (id == InstrId::Beq && rs == 0 && rt == 0)
            return InstrId::B;
        if (id == InstrId::Subu && rs == 0)
            return InstrId::Negu;
        // These five forms exist only with the option on. 0x1080001c has op 4, rs 4 and rt 0, so
        // it is Beqz here and Beq otherwise.
        if (pseudo) {
            if (id == InstrId::Beq && rt == 0)
                return InstrId::Beqz;
            if (id == InstrId::Bne && rt == 0)
                return InstrId::Bnez;
            if (id == InstrId::Or && rt == 0)
                return InstrId::Move;
            if (id == InstrId::Nor && rt == 0)
                return InstrId::Not;
            if (id == InstrId::Bgezal && rs == 0)
                return InstrId::Bal;
        }
        return id;
    }

    uint8_t props(InstrId id) const { return props_[static_cast<size_t>(id)]; }

    // Offsets and regions count from the delay slot, the word after the instruction. For
    // 0x1085fffc at 0x80001000 the offset is -4 words: 0x80001004 - 16 = 0x80000ff4. The sum is
    // unsigned, so it wraps at either end of memory. An instruction with neither flag gets 0.
    uint32_t target(InstrId id, uint32_t w, uint32_t vram) const {
        const uint32_t delay_slot = vram + 4;
        if (props(id) & kRefBranch)
            return delay_slot + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(w & 0xFFFF)) * 4);
        if (props(id) & kRefJump)
            return (delay_slot & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2);
        return 0;
    }

private:
    // There is no bounds check; callers pass fields of five or six bits, which stay below the row
    // length of 64.
    InstrId find(Class c, uint32_t code) const { return by_class_[static_cast<size_t>(c)][code]; }

    std::array<std::array<InstrId, 64>, kClasses> by_class_;
    std::array<uint8_t, static_cast<size_t>(InstrId::Count)> props_{};
};

TEST(MipsDecoderReference, EveryUpperHalfAndFunctionFieldDecodesAsTheListSays) {
    const Reference ref;
    std::mt19937 rng(0x5eed);
    for (bool pseudo : {false, true}) {
        PseudoFormsScope scope(pseudo);
        uint32_t mismatches = 0;
        for (uint32_t upper = 0; upper < (1u << 16); ++upper) {
            for (uint32_t func = 0; func < 64; ++func) {
                const uint32_t middle = rng() & 0xFFC0u;
                const uint32_t vram = rng() & ~3u;
                // The bits between rt and the function field must not change the identifier, but
                // they do enter branch and jump targets, so both variants are compared in full.
                for (uint32_t w : {upper << 16 | func, upper << 16 | middle | func}) {
                    const Instruction ins(w, vram);
                    const InstrId want = ref.decode(w, pseudo);
                    const uint8_t p = ref.props(want);
                    const bool ok = ins.id() == want && ins.is_branch() == bool(p & kRefBranch) &&
                                    ins.writes_rd() == bool(p & kRefWritesRd) &&
                                    ins.writes_rt() == bool(p & kRefWritesRt) &&
                                    ins.target() == ref.target(want, w, vram) && ins.mnemonic() == mnemonic(want);
                    // Failures past the tenth are still counted but not printed, which keeps the
                    // output readable over more than eight million words per mode.
                    if (!ok && ++mismatches <= 10)
                        ADD_FAILURE() << std::hex << "word " << w << " at " << vram
                                      << (pseudo ? " (pseudo forms on)" : "") << ": decoded " << ins.mnemonic()
                                      << " target " << ins.target() << ", expected " << mnemonic(want) << " target "
                                      << ref.target(want, w, vram);
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << (pseudo ? "pseudo forms on" : "pseudo forms off");
    }
}

} // namespace
} // namespace Transmute
