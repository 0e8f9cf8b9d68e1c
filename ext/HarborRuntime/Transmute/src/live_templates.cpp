#include "live_templates.hpp"

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Transmute/live_generator.hpp"

namespace Transmute::live_templates {
namespace {

// An instruction's operands go through two scratch registers: its first source in rax, its
// second in rcx; the result comes back in rax. Register slots are addressed from rbp (the
// context) with the shortest displacement; emulated memory is at rbx plus the sign-extended
// address.
enum class Source : uint8_t {
    None,
    Rs,
    Rt,
    RsSlot, // the slot even for register zero, as the store operation reads its base
};
enum class Dest : uint8_t { None, Rd, Rt };
// What fills the core's 32-bit or 8-bit hole.
enum class Hole : uint8_t { None, ImmSigned, ImmUnsigned, Upper, Shift, ShiftPlus32 };

struct alignas(32) Template {
    Source first = Source::None, second = Source::None;
    Dest dest = Dest::None;
    Hole hole = Hole::None;
    uint8_t hole_at = 0;
    uint8_t size = 0;
    bool known = false; // the class has a template (nop's is empty)
    uint8_t core[24] = {}; // the longest is 22 bytes; the rest pads a whole-word copy
};

// An operand's read or a result's write: at most 7 bytes, copied as one word.
constexpr size_t kPieceBytes = 8;
constexpr size_t kLongest = 2 * kPieceBytes + sizeof(Template::core) + kPieceBytes;

// movsxd rax, eax: a 32-bit result as the console keeps it in a 64-bit register.
#define SEXT 0x48, 0x63, 0xC0
// add eax, imm32; movsxd rax, eax: the address an access forms from its base and offset.
#define ADDRESS 0x05, 0, 0, 0, 0, SEXT
// setcc al; movzx eax, al
#define FLAG(cc) 0x0F, cc, 0xC0, 0x0F, 0xB6, 0xC0

constexpr Template make(Source first, Source second, Dest dest, Hole hole, uint8_t hole_at,
                        std::initializer_list<uint8_t> core) {
    Template t{first, second, dest, hole, hole_at, static_cast<uint8_t>(core.size()), true, {}};
    size_t i = 0;
    for (uint8_t b : core)
        t.core[i++] = b;
    return t;
}

constexpr Template rrr(std::initializer_list<uint8_t> core) {
    return make(Source::Rs, Source::Rt, Dest::Rd, Hole::None, 0, core);
}
constexpr Template rri(Hole hole, uint8_t at, std::initializer_list<uint8_t> core) {
    return make(Source::Rs, Source::None, Dest::Rt, hole, at, core);
}
constexpr Template shift_sa(Hole hole, uint8_t at, std::initializer_list<uint8_t> core) {
    return make(Source::Rt, Source::None, Dest::Rd, hole, at, core);
}
// The value in rax, the count in rcx.
constexpr Template shift_v(std::initializer_list<uint8_t> core) {
    return make(Source::Rt, Source::Rs, Dest::Rd, Hole::None, 0, core);
}
constexpr Template load(std::initializer_list<uint8_t> core) {
    return make(Source::Rs, Source::None, Dest::Rt, Hole::ImmSigned, 1, core);
}
// The base in rax, the value in rcx; add rax, imm32; movsxd rax, eax first.
constexpr Template store(std::initializer_list<uint8_t> core) {
    return make(Source::RsSlot, Source::Rt, Dest::None, Hole::ImmSigned, 2, core);
}

// Each class computes what the translation's operation for its table row computes: the 32-bit
// forms sign-extend their result, shifts by register use the count's low five (six) bits, sra
// shifts the whole register, halfwords and bytes sit at the big-endian position in their word.
constexpr std::array<Template, 256> make_templates() {
    using I = InstrId;
    std::array<Template, 256> t{};
    auto at = [&](I id) -> Template& { return t[static_cast<size_t>(id)]; };
    const Template add32 = rrr({0x01, 0xC8, SEXT});                       // add eax, ecx
    const Template sub32 = rrr({0x29, 0xC8, SEXT});                       // sub eax, ecx
    const Template add64 = rrr({0x48, 0x01, 0xC8});                       // add rax, rcx
    const Template sub64 = rrr({0x48, 0x29, 0xC8});                       // sub rax, rcx
    const Template addi32 = rri(Hole::ImmSigned, 1, {0x05, 0, 0, 0, 0, SEXT}); // add eax, imm32
    const Template addi64 = rri(Hole::ImmSigned, 2, {0x48, 0x05, 0, 0, 0, 0}); // add rax, imm32
    at(I::Addu) = at(I::Add) = add32;
    at(I::Subu) = at(I::Sub) = at(I::Negu) = sub32;
    at(I::Daddu) = at(I::Dadd) = add64;
    at(I::Dsubu) = at(I::Dsub) = sub64;
    at(I::Addiu) = at(I::Addi) = addi32;
    at(I::Daddiu) = at(I::Daddi) = addi64;
    at(I::And) = rrr({0x48, 0x21, 0xC8});
    at(I::Or) = rrr({0x48, 0x09, 0xC8});
    at(I::Xor) = rrr({0x48, 0x31, 0xC8});
    at(I::Nor) = rrr({0x48, 0x09, 0xC8, 0x48, 0xF7, 0xD0}); // or rax, rcx; not rax
    at(I::Andi) = rri(Hole::ImmUnsigned, 2, {0x48, 0x25, 0, 0, 0, 0});
    at(I::Ori) = rri(Hole::ImmUnsigned, 2, {0x48, 0x0D, 0, 0, 0, 0});
    at(I::Xori) = rri(Hole::ImmUnsigned, 2, {0x48, 0x35, 0, 0, 0, 0});
    at(I::Slt) = rrr({0x48, 0x39, 0xC8, FLAG(0x9C)});  // cmp rax, rcx; setl
    at(I::Sltu) = rrr({0x48, 0x39, 0xC8, FLAG(0x92)}); // setb
    at(I::Slti) = rri(Hole::ImmSigned, 2, {0x48, 0x3D, 0, 0, 0, 0, FLAG(0x9C)});
    at(I::Sltiu) = rri(Hole::ImmSigned, 2, {0x48, 0x3D, 0, 0, 0, 0, FLAG(0x92)});
    at(I::Nop) = make(Source::None, Source::None, Dest::None, Hole::None, 0, {});
    at(I::Lui) = make(Source::None, Source::None, Dest::Rt, Hole::Upper, 3, {0x48, 0xC7, 0xC0, 0, 0, 0, 0});

    at(I::Sll) = shift_sa(Hole::Shift, 2, {0xC1, 0xE0, 0, SEXT});            // shl eax, sa
    at(I::Srl) = shift_sa(Hole::Shift, 2, {0xC1, 0xE8, 0, SEXT});            // shr eax, sa
    at(I::Sra) = shift_sa(Hole::Shift, 3, {0x48, 0xC1, 0xF8, 0, SEXT});      // sar rax, sa
    at(I::Dsll) = shift_sa(Hole::Shift, 3, {0x48, 0xC1, 0xE0, 0});
    at(I::Dsrl) = shift_sa(Hole::Shift, 3, {0x48, 0xC1, 0xE8, 0});
    at(I::Dsra) = shift_sa(Hole::Shift, 3, {0x48, 0xC1, 0xF8, 0});
    at(I::Dsll32) = shift_sa(Hole::ShiftPlus32, 3, {0x48, 0xC1, 0xE0, 0});
    at(I::Dsrl32) = shift_sa(Hole::ShiftPlus32, 3, {0x48, 0xC1, 0xE8, 0});
    at(I::Dsra32) = shift_sa(Hole::ShiftPlus32, 3, {0x48, 0xC1, 0xF8, 0});
    at(I::Sllv) = shift_v({0xD3, 0xE0, SEXT});                               // shl eax, cl
    at(I::Srlv) = shift_v({0xD3, 0xE8, SEXT});                               // shr eax, cl
    at(I::Srav) = shift_v({0x83, 0xE1, 0x1F, 0x48, 0xD3, 0xF8, SEXT});       // and ecx, 31; sar rax, cl
    at(I::Dsllv) = shift_v({0x48, 0xD3, 0xE0});
    at(I::Dsrlv) = shift_v({0x48, 0xD3, 0xE8});
    at(I::Dsrav) = shift_v({0x48, 0xD3, 0xF8});

    at(I::Lw) = load({ADDRESS, 0x48, 0x63, 0x04, 0x03});                     // movsxd rax, [rbx+rax]
    at(I::Lwu) = load({ADDRESS, 0x8B, 0x04, 0x03});                          // mov eax, [rbx+rax]
    at(I::Lh) = load({ADDRESS, 0x48, 0x83, 0xF0, 0x02, 0x48, 0x0F, 0xBF, 0x04, 0x03}); // xor rax, 2; movsx
    at(I::Lhu) = load({ADDRESS, 0x48, 0x83, 0xF0, 0x02, 0x0F, 0xB7, 0x04, 0x03});
    at(I::Lb) = load({ADDRESS, 0x48, 0x83, 0xF0, 0x03, 0x48, 0x0F, 0xBE, 0x04, 0x03});
    at(I::Lbu) = load({ADDRESS, 0x48, 0x83, 0xF0, 0x03, 0x0F, 0xB6, 0x04, 0x03});
    at(I::Ld) = load({ADDRESS, 0x48, 0x8B, 0x04, 0x03, 0x48, 0xC1, 0xC0, 0x20}); // the halves swapped

    at(I::Sw) = store({0x48, 0x05, 0, 0, 0, 0, SEXT, 0x89, 0x0C, 0x03});    // mov [rbx+rax], ecx
    at(I::Sh) = store({0x48, 0x05, 0, 0, 0, 0, SEXT, 0x48, 0x83, 0xF0, 0x02, 0x66, 0x89, 0x0C, 0x03});
    at(I::Sb) = store({0x48, 0x05, 0, 0, 0, 0, SEXT, 0x48, 0x83, 0xF0, 0x03, 0x88, 0x0C, 0x03});
    at(I::Sd) = store({0x48, 0x05, 0, 0, 0, 0, SEXT, 0x48, 0xC1, 0xC1, 0x20, 0x48, 0x89, 0x0C, 0x03});
    return t;
}

#undef SEXT
#undef ADDRESS
#undef FLAG

constexpr std::array<Template, 256> kTemplates = make_templates();

void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The ModRM byte and displacement of [rbp + slot] after `p`, with `reg` in ModRM.reg: the
// slots of registers 0 to 15 lie within a signed byte of the context, the rest need 32 bits.
constexpr uint8_t* slot_operand(uint8_t* p, uint8_t reg, uint32_t n) {
    const uint32_t offset = uint32_t(context_gpr_offset(n));
    if (offset < 128) {
        p[0] = uint8_t(0x45 | reg << 3);
        p[1] = uint8_t(offset);
        return p + 2;
    }
    p[0] = uint8_t(0x85 | reg << 3);
    for (int i = 0; i < 4; i++)
        p[1 + i] = uint8_t(offset >> (8 * i));
    return p + 5;
}

// mov r64, [rbp + slot] (r is 0 for rax, 1 for rcx), or xor r32, r32 for register zero.
constexpr uint8_t* read_register(uint8_t* p, uint8_t r, uint32_t n, bool slot) {
    if (n == 0 && !slot) {
        p[0] = 0x31;
        p[1] = uint8_t(0xC0 | r << 3 | r);
        return p + 2;
    }
    p[0] = 0x48;
    p[1] = 0x8B;
    return slot_operand(p + 2, r, n);
}

// The bytes of one register's read or write, for every register, encoded once.
struct alignas(16) Piece {
    uint8_t bytes[kPieceBytes] = {};
    uint8_t size = 0;
};
using Pieces = std::array<Piece, 32>;

constexpr Pieces make_reads(uint8_t r, bool slot) {
    Pieces pieces{};
    for (uint32_t n = 0; n < 32; n++)
        pieces[n].size = uint8_t(read_register(pieces[n].bytes, r, n, slot) - pieces[n].bytes);
    return pieces;
}
// mov [rbp + slot], rax
constexpr Pieces make_writes() {
    Pieces pieces{};
    for (uint32_t n = 0; n < 32; n++) {
        pieces[n].bytes[0] = 0x48;
        pieces[n].bytes[1] = 0x89;
        pieces[n].size = uint8_t(slot_operand(pieces[n].bytes + 2, 0, n) - pieces[n].bytes);
    }
    return pieces;
}
constexpr Pieces kReadRax = make_reads(0, false), kReadRcx = make_reads(1, false),
                 kReadRaxSlot = make_reads(0, true), kWriteRax = make_writes();

[[gnu::always_inline]] inline uint8_t* put_piece(uint8_t* p, const Piece& piece) {
    std::memcpy(p, piece.bytes, kPieceBytes);
    return p + piece.size;
}

// A template as emission uses it: each part of the code is found by table, so an instruction's
// code is the same few copies whatever its class.
enum PieceTable : uint8_t { kNoPiece, kRax, kRcx, kRaxSlot, kStoreRax, kPieceTables };
constexpr std::array<Pieces, kPieceTables> kPieceTable = {Pieces{}, kReadRax, kReadRcx, kReadRaxSlot, kWriteRax};

struct alignas(64) Plan {
    bool known = false;
    bool has_dest = false;
    uint8_t first = kNoPiece, first_shift = 0;
    uint8_t second = kNoPiece, second_shift = 0;
    uint8_t dest = kNoPiece, dest_shift = 0;
    uint8_t size = 0;
    // The hole's four bytes at hole_at: the word shifted left then right (arithmetically when
    // signed), plus `add`, kept where `mask` has bits; the rest of the four are the core's.
    uint8_t hole_at = 0, left = 0, right = 0, add = 0;
    bool sign = false;
    uint32_t mask = 0, fill = 0;
    uint8_t core[sizeof(Template::core)] = {};
};

constexpr uint8_t field_shift(Source s) { return s == Source::Rt ? 16 : 21; }
constexpr uint8_t piece_table(Source s, uint8_t reg) {
    switch (s) {
    case Source::Rs:
    case Source::Rt:
        return reg == 0 ? kRax : kRcx;
    case Source::RsSlot:
        return kRaxSlot;
    default:
        return kNoPiece;
    }
}

constexpr Plan make_plan(const Template& t) {
    Plan p{};
    p.known = t.known;
    p.has_dest = t.dest != Dest::None;
    p.first = piece_table(t.first, 0);
    p.first_shift = field_shift(t.first);
    p.second = piece_table(t.second, 1);
    p.second_shift = field_shift(t.second);
    p.dest = p.has_dest ? kStoreRax : kNoPiece;
    p.dest_shift = t.dest == Dest::Rd ? 11 : 16;
    p.size = t.size;
    for (size_t i = 0; i < sizeof t.core; i++)
        p.core[i] = t.core[i];
    p.hole_at = t.hole == Hole::None ? 0 : t.hole_at;
    switch (t.hole) {
    case Hole::ImmSigned:
        p.left = 16, p.right = 16, p.sign = true, p.mask = 0xFFFFFFFF;
        break;
    case Hole::ImmUnsigned:
        p.left = 16, p.right = 16, p.mask = 0xFFFFFFFF;
        break;
    case Hole::Upper:
        p.left = 16, p.right = 0, p.mask = 0xFFFFFFFF;
        break;
    case Hole::Shift:
    case Hole::ShiftPlus32:
        p.left = 21, p.right = 27, p.mask = 0xFF;
        p.add = t.hole == Hole::ShiftPlus32 ? 32 : 0;
        break;
    case Hole::None:
        break;
    }
    for (int i = 0; i < 4; i++)
        if (!(p.mask >> (8 * i) & 0xFF))
            p.fill |= uint32_t(p.core[p.hole_at + i]) << (8 * i);
    return p;
}

constexpr std::array<Plan, 256> make_plans() {
    std::array<Plan, 256> plans{};
    for (size_t i = 0; i < plans.size(); i++)
        plans[i] = make_plan(kTemplates[i]);
    return plans;
}
constexpr std::array<Plan, 256> kPlans = make_plans();

// One instruction's code at `p`, writing at most kLongest bytes from it; the end of the code, or
// null when its class has no template. The fields are read straight from the word: rs at bit
// 21, rt at 16, rd at 11, sa at 6. Each class has its own copy, with its plan folded in.
template <size_t Class>
uint8_t* emit_class(uint8_t* p, uint32_t w) {
    constexpr Plan t = kPlans[Class];
    if constexpr (!t.known) {
        return nullptr;
    } else {
        const uint32_t dest = (w >> t.dest_shift) & 31;
        // A result for register zero is dropped, and with it the whole operation, loads included.
        if constexpr (t.has_dest)
            if (dest == 0)
                return p;
        // Only the parts the class has are copied.
        if constexpr (t.first != kNoPiece)
            p = put_piece(p, kPieceTable[t.first][(w >> t.first_shift) & 31]);
        if constexpr (t.second != kNoPiece)
            p = put_piece(p, kPieceTable[t.second][(w >> t.second_shift) & 31]);
        if constexpr (t.size != 0) {
            std::memcpy(p, t.core, sizeof t.core);
            if constexpr (t.mask != 0) {
                const uint32_t shifted = w << t.left;
                const uint32_t value = (t.sign ? uint32_t(int32_t(shifted) >> t.right) : shifted >> t.right) + t.add;
                put32(p + t.hole_at, (value & t.mask) | t.fill);
            }
            p += t.size;
        }
        if constexpr (t.has_dest)
            p = put_piece(p, kPieceTable[t.dest][dest]);
        return p;
    }
}

using Emitter = uint8_t* (*)(uint8_t*, uint32_t);
template <size_t... Classes>
constexpr std::array<Emitter, sizeof...(Classes)> make_emitters(std::index_sequence<Classes...>) {
    return {&emit_class<Classes>...};
}
constexpr std::array<Emitter, 256> kEmitters = make_emitters(std::make_index_sequence<256>{});

inline uint8_t* emit_one(uint8_t* p, const Instruction& in) {
    return kEmitters[static_cast<uint8_t>(in.id())](p, in.word());
}

} // namespace

size_t emit(jit::Compiler& c, std::span<const Instruction> run) {
    if (run.empty())
        return 0;
    uint8_t* p = c.room(run.size() * kLongest);
    size_t done = 0;
    for (const Instruction& in : run) {
        uint8_t* end = emit_one(p, in);
        if (!end)
            break;
        p = end;
        ++done;
    }
    c.commit(p);
    return done;
}

namespace {

// The transfers with a template; a branch's condition is the one that skips its taken side after
// cmp rax, rcx (its jcc's second opcode byte).
struct TransferRow {
    InstrId id;
    Transfer kind;
    uint8_t skip;
};
constexpr TransferRow kTransfers[] = {
    {InstrId::Beq, Transfer::Branch, 0x85},  // jne
    {InstrId::Bne, Transfer::Branch, 0x84},  // je
    {InstrId::Blez, Transfer::Branch, 0x8F}, // jg
    {InstrId::Bgtz, Transfer::Branch, 0x8E}, // jle
    {InstrId::Bltz, Transfer::Branch, 0x8D}, // jge
    {InstrId::Bgez, Transfer::Branch, 0x8C}, // jl
    {InstrId::J, Transfer::Jump, 0},
    {InstrId::B, Transfer::Jump, 0},
    {InstrId::Jr, Transfer::Return, 0}, // jr ra only
};

} // namespace

Transfer emit_transfer(jit::Compiler& c, const Instruction& in, const Instruction& slot) {
    const TransferRow* row = nullptr;
    for (const TransferRow& r : kTransfers)
        if (r.id == in.id())
            row = &r;
    if (!row || (row->kind == Transfer::Return && in.rs() != 31))
        return Transfer::None;
    const Transfer kind = row->kind;
    const uint8_t skip = row->skip;
    uint8_t* start = c.room(2 * kLongest);
    uint8_t* p = start;
    uint8_t* displacement = nullptr;
    if (kind == Transfer::Branch) {
        const uint32_t w = in.word();
        p = put_piece(p, kReadRax[(w >> 21) & 31]);
        // The single-register branches compare with zero; their rt field selects the branch.
        const bool two = in.id() == InstrId::Beq || in.id() == InstrId::Bne;
        p = put_piece(p, kReadRcx[two ? (w >> 16) & 31 : 0]);
        const uint8_t test[] = {0x48, 0x39, 0xC8, 0x0F, skip}; // cmp rax, rcx; jcc rel32
        std::memcpy(p, test, sizeof test);
        displacement = p + sizeof test;
        p = displacement + 4;
    }
    uint8_t* end = emit_one(p, slot);
    if (!end)
        return Transfer::None; // nothing committed
    if (displacement)
        put32(displacement, uint32_t(end - (displacement + 4)) + 5);
    c.commit(end);
    return kind;
}

namespace {

// mov eax, 0x80000000; add rbx, rax; xor r13d, r13d; xor r14d, r14d; xor r12d, r12d. The flags
// and rax are free at a function's start.
constexpr uint8_t kFunctionStart[] = {0xB8, 0, 0, 0, 0x80, 0x48, 0x01, 0xC3, 0x45, 0x31,
                                      0xED, 0x45, 0x31, 0xF6, 0x45, 0x31, 0xE4};
// lea rdi, [rbx - 0x80000000]; mov rsi, rbp
constexpr uint8_t kCallArguments[] = {0x48, 0x8D, 0xBB, 0, 0, 0, 0x80, 0x48, 0x89, 0xEE};

} // namespace

void emit_function_start(jit::Compiler& c) {
    uint8_t* p = c.room(sizeof kFunctionStart);
    std::memcpy(p, kFunctionStart, sizeof kFunctionStart);
    c.commit(p + sizeof kFunctionStart);
}

bool emit_call_setup(jit::Compiler& c, const Instruction& delay_slot) {
    uint8_t* p = emit_one(c.room(kLongest + sizeof kCallArguments), delay_slot);
    if (!p)
        return false;
    std::memcpy(p, kCallArguments, sizeof kCallArguments);
    c.commit(p + sizeof kCallArguments);
    return true;
}

} // namespace Transmute::live_templates
