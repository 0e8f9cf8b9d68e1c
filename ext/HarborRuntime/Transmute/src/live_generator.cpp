/*
 * Turns a stream of translated MIPS operations into host machine code in memory, using a single
 * jit::Compiler for a whole batch of functions. Each generator method emits code at once, and
 * whatever cannot be resolved yet (gotos, local calls, jump tables, out-of-range switch exits) is
 * queued in State. gen_function_end binds what belongs to one function; finish binds the calls
 * between functions, seals the code and fills the address tables. An operation that cannot be
 * encoded sets a sticky flag instead of throwing, and finish then hands back a result not marked
 * good. Small shims that add a third argument to a call are assembled separately at the end.
 */
#include "Transmute/live_generator.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>


#include "jit/jit.hpp"
#include "live_templates.hpp"

namespace Transmute {
namespace {

namespace j = jit;
using j::Cond;
using j::FWidth;
using j::Mov;
using j::Op2;
using j::Reg;

// Saved registers of every generated function.
constexpr Reg kBase = Reg::S0; // memory base + 0x80000000: add a sign-extended virtual address
// The two function arguments arrive in S0 and S1, so the memory base and the context are already
// in the right registers after enter; only the base needs adjusting.
constexpr Reg kCtx = Reg::S1;
// The float condition, hi and lo live in saved registers for the length of a function, so they
// survive host calls without being written to the context.
constexpr Reg kCond = Reg::S2;
constexpr Reg kHi = Reg::S3;
constexpr Reg kLo = Reg::S4;
// Must cover the roles above, S0 to S4: enter saves just this many registers, so giving S5 a role
// without raising the count would corrupt the caller's value.
constexpr int kSaveds = 5;
// Temporaries within one operation (T1 doubles as the shift count).
constexpr Reg T0 = Reg::R0, T1 = Reg::R1, T2 = Reg::R2, T3 = Reg::R3, kMask = Reg::R4, kOddBase = Reg::R5;

j::Operand R(Reg r) { return j::reg(r); }

// These tests and the range tests below rely on the declaration order of OperandKind, so inserting
// or moving an enumerator can change their answers.
bool is_int_reg(OperandKind k) { return k == OperandKind::Rd || k == OperandKind::Rs || k == OperandKind::Rt; }
bool is_low32(OperandKind k) { return k >= OperandKind::FdLow32 && k <= OperandKind::FtLow32; }
bool is_single(OperandKind k) { return k >= OperandKind::FdSingle && k <= OperandKind::FtSingle; }
bool is_reserved(OperandKind k) { return k >= OperandKind::FdReserved && k <= OperandKind::FtReserved; }
bool is_imm(OperandKind k) { return k == OperandKind::ImmUnsigned16 || k == OperandKind::ImmSigned16; }

// Expects a kind that passes is_int_reg; whatever is neither Rd nor Rs falls through to rt.
uint32_t int_reg(OperandKind k, const InstructionFields& f) {
    return k == OperandKind::Rd ? f.rd : k == OperandKind::Rs ? f.rs : f.rt;
}

// The float register a float kind names: Fd kinds sit at offsets 0, 3, 6, 9, 12, 15 of their group.
uint32_t float_reg(OperandKind k, const InstructionFields& f) {
    // The offset from FdSingle modulo 3 picks the field: offset 4, for example, gives 1 and so fs,
    // whichever group the kind is in.
    switch ((static_cast<uint32_t>(k) - static_cast<uint32_t>(OperandKind::FdSingle)) % 3) {
    case 0:
        return f.fd;
    case 1:
        return f.fs;
    default:
        return f.ft;
    }
}

// The slot address is fixed at generation time; the mask keeps the register number within 0..31.
j::Operand gpr_mem(uint32_t n) { return j::mem(kCtx, context_gpr_offset(n & 31)); }
j::Operand fpr_mem(uint32_t n) { return j::mem(kCtx, context_fpr_offset(n & 31)); }

// Runtime helpers that generated code calls for the conversions the machine has no single
// instruction for. The integer results follow the machine's truncating conversion for NaN and
// out-of-range values, never a plain C++ cast.
template <typename Int, typename F>
Int machine_convert(F value) {
    // Adding one to the maximum gives exactly 2^31 or 2^63 in both float types: where the maximum
    // itself is not representable it has already rounded up to that power, and adding one leaves
    // it there. The upper bound is therefore exclusive and the lower one inclusive.
    constexpr F limit = F(std::numeric_limits<Int>::max()) + F(1);
    // Written as a negated range test so that NaN, for which both comparisons are false, takes
    // this path too. For a 32-bit result, 3e9 gives -2147483648.
    if (!(value >= -limit && value < limit))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}
// The ceil and floor helpers round first and convert after. They return 64 bits even for a word
// result, so the value comes back sign-extended and can be stored as a full register.
int64_t ceil_w_s(float v) { return machine_convert<int32_t>(std::ceil(v)); }
int64_t ceil_w_d(double v) { return machine_convert<int32_t>(std::ceil(v)); }
int64_t ceil_l_s(float v) { return machine_convert<int64_t>(std::ceil(v)); }
int64_t ceil_l_d(double v) { return machine_convert<int64_t>(std::ceil(v)); }
int64_t floor_w_s(float v) { return machine_convert<int32_t>(std::floor(v)); }
int64_t floor_w_d(double v) { return machine_convert<int32_t>(std::floor(v)); }
int64_t floor_l_s(float v) { return machine_convert<int64_t>(std::floor(v)); }
int64_t floor_l_d(double v) { return machine_convert<int64_t>(std::floor(v)); }
// lrint and its relatives round by the host thread's current rounding mode, which is the one
// cop1_cs_write sets.
int64_t cvt_w_s(float v) { return lrintf(v); }
int64_t cvt_w_d(double v) { return lrint(v); }
int64_t cvt_l_s(float v) { return llrintf(v); }
int64_t cvt_l_d(double v) { return llrint(v); }
int64_t round_w_s(float v) { return lroundf(v); }
int64_t round_w_d(double v) { return lround(v); }
int64_t round_l_s(float v) { return llroundf(v); }
int64_t round_l_d(double v) { return llround(v); }

// Maps the host's rounding mode back to the two-bit number that indexes kModes in cop1_cs_write;
// the two tables have to stay inverse to each other. An unlisted mode reads as 0, like
// round-to-nearest.
uint32_t cop1_cs_read() {
    switch (fegetround()) {
    case FE_TOWARDZERO:
        return 1;
    case FE_UPWARD:
        return 2;
    case FE_DOWNWARD:
        return 3;
    default:
        return 0;
    }
}
// Changes the rounding mode of the host thread that runs the generated code. Just the low two bits
// count: a value of 6 selects entry 2, FE_UPWARD.
void cop1_cs_write(uint32_t value) {
    static constexpr int kModes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    fesetround(kModes[value & 3]);
}

// Where an unlinked import or host call lands.
void unlinked_call(uint8_t*, recomp_context*) {
    // Rewritable calls start out aimed here, so calling one before it has been given a target
    // stops the process with a message instead of jumping to an arbitrary address.
    std::fputs("Call of a mod import or host function that was never linked\n", stderr);
    std::abort();
}

} // namespace

// Everything that outlives a single generator call. Labels, gotos, named keys, pending tables and
// the open branch belong to the current function and are cleared at its end; the rest accumulates
// until finish.
struct LiveGenerator::State {
    explicit State(size_t num_functions, const LiveInputs& in) : inputs(in), entries(num_functions) {}

    j::Compiler c;
    // The host addresses found in here are written into the code as constants, so the functions
    // and section tables they point to must stay in place as long as the code can run.
    LiveInputs inputs;
    // Never goes back to false. Code emission may carry on after it is set, but finish refuses the
    // whole batch.
    bool failed = false;

    std::string function_name;
    // Set through set_function_vram ahead of the function's code; it is used to describe the
    // caller when an address lookup misses.
    uint32_t function_vram = 0;
    // Made on the function's first call through the lookup; handed to the code's owner.
    CallerSite* caller = nullptr;
    // Each site is allocated separately because its address is embedded in the code: growing the
    // vector must not move it.
    std::vector<std::unique_ptr<CallerSite>> callers;
    // Labels by key: a code address for the translation's L_XXXXXXXX names (the branch targets),
    // a number above the 32-bit range for any other name.
    // The function's labels and its jumps to them, matched up at its end; both keep their room
    // from one function to the next.
    std::vector<std::pair<uint64_t, j::Label>> labels;
    // A jump may come before its label, so each is kept with the key it wants until bind_gotos.
    std::vector<std::pair<uint64_t, j::Jump>> gotos;
    // Numbers for label names that are not addresses, valid within one function.
    std::unordered_map<std::string, uint64_t> named_keys;
    // Entry label by function index, empty until gen_function_start reaches that function. It also
    // serves to reject a second translation of the same index.
    std::vector<std::optional<j::Label>> entries;
    // Callee index and unbound call. The callee may be generated later than its caller, so these
    // wait for finish.
    std::vector<std::pair<uint64_t, j::Jump>> local_calls;
    // A jump table whose targets are still keys. The array is already allocated, since the code
    // that indexes it needs its address, but it has no contents yet.
    struct PendingTable {
        std::vector<uint64_t> keys;
        uint64_t* array;
    };
    std::vector<PendingTable> tables;
    // The same table once its keys are resolved to labels. Labels become host addresses only when
    // the code has its final mapping.
    struct FinishedTable {
        std::vector<j::Label> labels;
        uint64_t* array;
    };
    std::vector<FinishedTable> finished_tables;
    // Owns the arrays the generated indirect jumps read. They must live as long as the code, so
    // finish passes them on with it; moving the owners leaves the array addresses unchanged.
    std::vector<std::unique_ptr<uint64_t[]>> arrays;
    // The key packs the section index in the low half and the offset within the section in the
    // high half: section 3, offset 0x40 becomes 0x4000000003.
    std::vector<std::pair<uint64_t, j::RewritableCall>> reference_slots;
    std::vector<std::pair<uint64_t, j::RewritableCall>> import_slots;
    // The out-of-range jump of one switch, with what the error stub built in finish has to report.
    // The function name is copied because State's own is overwritten by the next function.
    struct Exit {
        uint32_t vram, table;
        j::Jump jump;
        std::string function;
    };
    std::vector<Exit> exits;
    // The forward jump of the branch between gen_branch_open and gen_branch_close. There is one
    // slot, so branches cannot nest.
    std::optional<j::Jump> open_branch;
    bool in_function = false;

    // Returns nothing, which lets a generator method write `return s.fail();` to record the
    // failure and stop.
    void fail() { failed = true; }

    // A call through the lookup of the address in A0, naming this function should it miss.
    void call_lookup() {
        // The caller record is made at most once per function and shared by its lookups;
        // gen_function_start resets the pointer.
        if (!caller) {
            callers.push_back(std::make_unique<CallerSite>(CallerSite{function_name, function_vram}));
            caller = callers.back().get();
        }
        // The lookup takes the console address in A0 and the caller record in A1, and returns the
        // host function in R0, which is T0. Passing the base and context afterwards overwrites A0
        // and A1 but leaves T0 alone, so the order of these steps matters.
        c.mov(Mov::Word, R(Reg::A1), j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(caller))));
        call_host(inputs.get_function);
        pass_base_and_context();
        c.call_indirect(R(T0));
    }

    // An address is its own key; the other kinds sit above the names' keys.
    static uint64_t label_key(LabelId id) {
        // Puts each kind in its own range of 2^32 keys, so one console address can carry a plain
        // label, an after-call label and a skip label without clashing.
        switch (id.kind) {
        case LabelId::Kind::AfterCall:
            return (uint64_t{2} << 32) | id.value;
        case LabelId::Kind::SkipLikely:
            return (uint64_t{3} << 32) | id.value;
        default:
            return id.value;
        }
    }

    // Makes a name and an address reach the same label: "L_80001000" becomes the key 0x80001000,
    // the same as a plain LabelId or a jump-table entry with that value. A name with lower-case
    // digits or another length gets a number instead.
    uint64_t label_key(const std::string& name) {
        // Exactly the form the translation prints an address in: upper-case digits, eight of them.
        if (name.size() == 10 && name[0] == 'L' && name[1] == '_') {
            uint32_t vram = 0;
            bool address = true;
            for (size_t i = 2; i < 10 && address; ++i) {
                char d = name[i];
                address = (d >= '0' && d <= '9') || (d >= 'A' && d <= 'F');
                vram = vram << 4 | uint32_t(d <= '9' ? d - '0' : d - 'A' + 10);
            }
            if (address)
                return vram;
        }
        // The size is taken before the insertion, so the first name gets 0x100000000 and the next
        // 0x100000001. A name seen before keeps its number, because try_emplace leaves an existing
        // entry as it is.
        return named_keys.try_emplace(name, (uint64_t{1} << 32) + named_keys.size()).first->second;
    }

    // Emits an unconditional jump with its target open; nothing checks here that the label will
    // ever be placed.
    void go_to(uint64_t key) {
        gotos.emplace_back(key, c.jump());
    }

    void place_label(uint64_t key) { labels.emplace_back(key, c.label()); }

    // The label of `key` once the function's labels are sorted; null when it has none.
    const j::Label* find_label(uint64_t key) const {
        // Binary search, so it is valid only after bind_gotos has sorted the labels and before
        // more are placed.
        auto it = std::lower_bound(labels.begin(), labels.end(), key,
                                   [](const std::pair<uint64_t, j::Label>& l, uint64_t k) { return l.first < k; });
        return it != labels.end() && it->first == key ? &it->second : nullptr;
    }

    // Binds every jump of the function to its label; false when one has none or a label was
    // placed twice.
    bool bind_gotos() {
        // Sorting serves three things: duplicates end up side by side, the search for each goto
        // becomes a binary search, and gen_function_end can look up jump-table targets afterwards.
        std::sort(labels.begin(), labels.end(),
                  [](const std::pair<uint64_t, j::Label>& a, const std::pair<uint64_t, j::Label>& b) {
                      return a.first < b.first;
                  });
        for (size_t i = 1; i < labels.size(); ++i)
            if (labels[i].first == labels[i - 1].first)
                return false;
        for (const std::pair<uint64_t, j::Jump>& go : gotos) {
            const j::Label* label = find_label(go.first);
            if (!label)
                return false;
            c.set_label(go.second, *label);
        }
        return true;
    }

    // The memory base the translated functions take.
    void pass_base_and_context() {
        // kBase is the real base plus 0x80000000, and adding INT32_MIN takes that bias off again.
        // Callees expect the unbiased base in A0 and the context in A1.
        c.op2(Op2::Add, R(Reg::A0), R(kBase), j::imm(INT32_MIN));
        c.mov(Mov::Word, R(Reg::A1), R(kCtx));
    }

    template <typename F>
    void call_host(F* function) {
        // The function's address becomes a constant in the code, so the code is valid only in the
        // process that generated it.
        c.call_indirect(j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(function))));
    }

    // An integer register or an immediate as an operation can read it where it is: the
    // register's slot (register zero and the immediates as constants). Empty for other kinds.
    static std::optional<j::Operand> direct_int(OperandKind k, const InstructionFields& f) {
        using K = OperandKind;
        // Register zero is folded to the constant 0, so its context slot is not read here. A
        // stored immediate of -1 reads as 65535 under ImmUnsigned16 and as -1 under ImmSigned16; a
        // shift amount of 5 under ShiftAmountPlus32 reads as 37.
        switch (k) {
        case K::Rd:
        case K::Rs:
        case K::Rt: {
            uint32_t n = int_reg(k, f);
            return n == 0 ? j::imm(0) : gpr_mem(n);
        }
        case K::ImmUnsigned16:
            return j::imm(uint16_t(f.imm16));
        case K::ImmSigned16:
            return j::imm(int64_t(f.imm16));
        case K::ShiftAmount:
            return j::imm(f.sa);
        case K::ShiftAmountPlus32:
            return j::imm(f.sa + 32);
        case K::Zero:
            return j::imm(0);
        default:
            return std::nullopt;
        }
    }

    // The operand of kind `k`: read in place when it can be, else loaded into `reg`.
    j::Operand int_operand(Reg reg, OperandKind k, const InstructionFields& f) {
        // The caller has to use the returned operand, not `reg`: when the value can be read in
        // place, nothing is loaded and `reg` keeps its old contents.
        if (std::optional<j::Operand> direct = direct_int(k, f))
            return *direct;
        load_int(reg, k, f);
        return R(reg);
    }

    void load_int(Reg reg, OperandKind k, const InstructionFields& f) {
        using K = OperandKind;
        // direct_int yields either a context slot or a constant, so these two loads cover whatever
        // it returns.
        if (std::optional<j::Operand> direct = direct_int(k, f)) {
            if (direct->kind == j::Operand::Kind::Mem)
                c.load_word(reg, kCtx, direct->disp);
            else
                c.load_constant(reg, direct->imm);
            return;
        }
        switch (k) {
        case K::Cop1Condition:
            c.mov(Mov::Word, R(reg), R(kCond));
            return;
        case K::Hi:
            c.mov(Mov::Word, R(reg), R(kHi));
            return;
        case K::Lo:
            c.mov(Mov::Word, R(reg), R(kLo));
            return;
        default:
            break;
        }
        // What remains is taken for a float register kind. Callers turn reserved kinds away before
        // coming here.
        uint32_t n = float_reg(k, f);
        if (is_low32(k) && (n & 1)) {
            // The low word of an odd register is reached through a pointer kept in the context,
            // read anew whenever the code runs: register 5 is at byte offset 32 from it. This
            // overwrites kOddBase, so no value may be kept there across load_int or store_int.
            c.mov(Mov::Word, R(kOddBase), j::mem(kCtx, context_f_odd_offset));
            c.mov(Mov::U32, R(reg), j::mem(kOddBase, 8 * int32_t(n - 1)));
        } else {
            // Low-word and single kinds are read as 32 bits with zeros above; other float kinds
            // take the whole 64-bit slot.
            c.mov(is_low32(k) || is_single(k) ? Mov::U32 : Mov::Word, R(reg), fpr_mem(n));
        }
    }

    void store_int(Reg reg, OperandKind k, const InstructionFields& f) {
        using K = OperandKind;
        switch (k) {
        case K::Rd:
        case K::Rs:
        case K::Rt: {
            uint32_t n = int_reg(k, f);
            // A write to register zero emits nothing, which keeps the constant 0 used for its
            // reads true.
            if (n != 0)
                c.store_word(kCtx, context_gpr_offset(n & 31), reg);
            return;
        }
        case K::Cop1Condition:
            c.mov(Mov::Word, R(kCond), R(reg));
            return;
        case K::Hi:
            c.mov(Mov::Word, R(kHi), R(reg));
            return;
        case K::Lo:
            c.mov(Mov::Word, R(kLo), R(reg));
            return;
        default:
            break;
        }
        uint32_t n = float_reg(k, f);
        if (is_low32(k) && (n & 1)) {
            c.mov(Mov::Word, R(kOddBase), j::mem(kCtx, context_f_odd_offset));
            // Stores four bytes, so the other half of the 64-bit slot keeps its value.
            c.mov(Mov::U32, j::mem(kOddBase, 8 * int32_t(n - 1)), R(reg));
        } else {
            c.mov(is_low32(k) || is_single(k) ? Mov::U32 : Mov::Word, fpr_mem(n), R(reg));
        }
    }

    // reg := the run-time address of the relocation's target: the section's current load address
    // (read each time the code runs) plus the offset. False when there is no table to read.
    bool load_relocation_target(Reg reg, const InstructionFields& f) {
        // Only the address of the table entry is fixed in the code. The entry itself is read at
        // run time, so a section whose load address changes after generation is still found.
        const uint32_t* table =
            f.reloc_is_reference ? inputs.reference_section_addresses : inputs.local_section_addresses;
        if (!table)
            return false;
        c.mov(Mov::Word, R(reg),
              j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(table + f.reloc_section_index))));
        c.mov(Mov::S32, R(reg), j::mem(reg));
        if (f.reloc_target_offset)
            c.op2(Op2::Add, R(reg), R(reg), j::imm(uint32_t(f.reloc_target_offset)));
        return true;
    }

    // The low half is a signed 16-bit number. For a target of 0x80129000 it is -0x7000, and the
    // matching upper half in gen_unary_op is 0x80130000, so that the two add up to the target.
    bool load_relocation_low(Reg reg, const InstructionFields& f) {
        if (!load_relocation_target(reg, f))
            return false;
        c.mov(Mov::S16, R(reg), R(reg));
        return true;
    }

    // T0 := the host offset of a + b as the console forms it: the low 32 bits of the sum,
    // sign-extended, so a register outside the 32-bit range still stays within emulated memory.
    void address_in_t0() { c.mov(Mov::S32, R(T0), R(T0)); }

    // For the address in T0: T0 := the aligned unit's address, `unit` := its value (a 64-bit
    // unit rotated into register order, a 32-bit one sign-extended), T1 := the bit count the
    // unaligned access shifts by.
    void aligned_unit(bool wide, bool left, Reg unit) {
        // For a doubleword at an address ending in 5, T0 is rounded down to the multiple of 8; a
        // left access then shifts by 5 * 8 = 40 bits and a right one by (7 - 5) * 8 = 16.
        int64_t m = wide ? 7 : 3;
        c.mov(Mov::Word, R(T1), R(T0));
        c.op2(Op2::And, R(T1), R(T1), j::imm(m));
        // The address must be rounded after its low bits are copied to T1 and before the unit is
        // read. `unit` may be T0 itself, in which case the read replaces the address.
        c.op2(Op2::And, R(T0), R(T0), j::imm(~m));
        if (wide) {
            c.mov(Mov::Word, R(unit), j::mem(kBase, T0));
            // Memory holds the doubleword as two host-order words with the high word first, so a
            // little-endian 64-bit read gets the halves swapped; rotating by 32 puts them right.
            c.op2(Op2::Rotl, R(unit), R(unit), j::imm(32));
        } else {
            c.mov(Mov::S32, R(unit), j::mem(kBase, T0));
        }
        if (!left)
            c.op2(Op2::Xor, R(T1), R(T1), j::imm(m)); // m - T1, as T1 is within 0..m
        c.op2(Op2::Shl, R(T1), R(T1), j::imm(3));
    }

    // Merges part of an aligned unit into the old value of the output register. A left word load
    // at offset 1 shifts the unit left by 8 under the mask 0xFFFFFF00, so the register's lowest
    // byte stays; a right one at offset 1 shifts right by 16 under 0xFFFF, so the upper bits stay.
    // T0 must hold the raw address sum on entry.
    void unaligned_load(BinaryKind kind, OperandKind out, const InstructionFields& f) {
        bool wide = kind == BinaryKind::Load64Left || kind == BinaryKind::Load64Right;
        bool left = kind == BinaryKind::Load64Left || kind == BinaryKind::Load32Left;
        address_in_t0();
        // The unit replaces the address in T0, which a load does not need again.
        aligned_unit(wide, left, T0);
        if (wide) {
            c.mov(Mov::Word, R(T2), j::imm(-1));
            c.op2(left ? Op2::Shl : Op2::Lshr, R(T2), R(T2), R(T1));
        } else {
            c.mov(Mov::U32, R(T2), j::imm(0xFFFFFFFF));
            c.op2(left ? Op2::Shl32 : Op2::Lshr32, R(T2), R(T2), R(T1));
            // Sign-extending the word mask makes a left load replace the upper 32 bits as well, so
            // the result is a sign-extended word. A right load does the same only when it covers
            // the full word, where the mask becomes -1.
            c.mov(Mov::S32, R(T2), R(T2));
        }
        c.op2(left ? Op2::Shl : Op2::Lshr, R(T0), R(T0), R(T1));
        // The 64-bit shift leaves bits of the unit above bit 31; the upper half has to be rebuilt
        // as copies of the new bit 31.
        if (!wide && left)
            c.mov(Mov::S32, R(T0), R(T0));
        c.op2(Op2::And, R(T0), R(T0), R(T2));
        c.op2(Op2::Xor, R(T2), R(T2), j::imm(-1));
        // The old value is fetched for the bits the mask excludes, so the output register is an
        // input here too.
        load_int(T3, out, f);
        c.op2(Op2::And, R(T2), R(T2), R(T3));
        c.op2(Op2::Or, R(T2), R(T2), R(T0));
        store_int(T2, out, f);
    }

    // Reads the aligned unit, replaces the bytes being stored and writes the unit back. A left
    // word store at offset 1 shifts the value right by 8 and keeps the unit's top byte under the
    // mask 0x00FFFFFF. T0 must already hold the sign-extended address, and `value` is destroyed.
    void unaligned_store(StoreKind kind, Reg value) {
        bool wide = kind == StoreKind::Store64Left || kind == StoreKind::Store64Right;
        bool left = kind == StoreKind::Store64Left || kind == StoreKind::Store32Left;
        // The unit goes to T2 this time because T0 is still needed as the address for writing
        // back.
        aligned_unit(wide, left, T2);
        c.op2(left ? Op2::Lshr : Op2::Shl, R(value), R(value), R(T1));
        if (wide) {
            c.mov(Mov::Word, R(kMask), j::imm(-1));
            c.op2(left ? Op2::Lshr : Op2::Shl, R(kMask), R(kMask), R(T1));
        } else {
            c.mov(Mov::U32, R(kMask), j::imm(0xFFFFFFFF));
            c.op2(left ? Op2::Lshr32 : Op2::Shl32, R(kMask), R(kMask), R(T1));
        }
        // Also clears bits that a 64-bit shift brought in from the upper half of the register, so
        // a word store sees only the word's own bits.
        c.op2(Op2::And, R(value), R(value), R(kMask));
        c.op2(Op2::Xor, R(kMask), R(kMask), j::imm(-1));
        c.op2(Op2::And, R(T2), R(T2), R(kMask));
        c.op2(Op2::Or, R(T2), R(T2), R(value));
        if (wide) {
            // Undoes the half swap aligned_unit made, so the doubleword returns to memory in its
            // stored order.
            c.op2(Op2::Rotl, R(T2), R(T2), j::imm(32));
            c.mov(Mov::Word, j::mem(kBase, T0), R(T2));
        } else {
            c.mov(Mov::U32, j::mem(kBase, T0), R(T2));
        }
    }

    // Emits a call of the host's hook runner with base, context and slot number. It reads kBase
    // and kCtx, so it has to come after the function's setup and before its ret.
    void run_hook(uint64_t slot) {
        if (!inputs.run_hook)
            return fail();
        pass_base_and_context();
        c.mov(Mov::Word, R(Reg::R2), j::imm(static_cast<int64_t>(slot)));
        call_host(inputs.run_hook);
    }
};

LiveGenerator::LiveGenerator(size_t num_functions, const LiveInputs& inputs)
    : state_(std::make_unique<State>(num_functions, inputs)) {
    writes_text = false;
}

// Defined here because destroying the unique_ptr needs the complete State type.
LiveGenerator::~LiveGenerator() = default;

// Rejects what it cannot encode, handles float operations directly on the context slots, and
// computes other results in T0 before a shared store at the end. The unaligned loads store their
// own result and return early.
void LiveGenerator::gen_binary_op(const BinaryOperation& op, const InstructionFields& f) {
    State& s = *state_;
    auto& c = s.c;
    OperandKind k1 = op.operands.operands[0], k2 = op.operands.operands[1];
    UnaryKind t1 = op.operands.transforms[0], t2 = op.operands.transforms[1];
    // An operation whose result would go to register zero is dropped entirely, so a load into it
    // does not touch memory either.
    if (is_int_reg(op.output) && int_reg(op.output, f) == 0)
        return;
    if (is_low32(k1) || is_low32(k2) || (is_low32(op.output) && op.kind != BinaryKind::Load32))
        return s.fail();
    if (is_reserved(k1) || is_reserved(k2) || is_reserved(op.output))
        return s.fail();
    bool is_load = op.kind >= BinaryKind::Load64 && op.kind <= BinaryKind::Load32Right;
    // A relocation is accepted just as the low half (type 6) in place of the immediate of an add
    // or a load; any other combination fails the batch, since the unrelocated immediate would give
    // a wrong address.
    if (f.reloc_type != 0 && !(f.reloc_type == 6 && is_imm(k2) &&
                               (op.kind == BinaryKind::Add32 || op.kind == BinaryKind::Add64 || is_load))) {
        return s.fail();
    }
    if (t1 != UnaryKind::None && t1 != UnaryKind::ToU32 && t1 != UnaryKind::ToS64 && t1 != UnaryKind::ToU64)
        return s.fail();
    if (t2 != UnaryKind::None && t2 != UnaryKind::ToS64 && t2 != UnaryKind::ToU64 && t2 != UnaryKind::Mask5 &&
        t2 != UnaryKind::Mask6) {
        return s.fail();
    }

    using B = BinaryKind;
    // Float arithmetic and compares work on the register slots.
    if (op.kind >= B::AddFloat && op.kind <= B::DivDouble) {
        // Depends on the float and double forms alternating in the enumeration: n = 5 gives
        // kOps[2], a multiply, at double width.
        uint32_t n = static_cast<uint32_t>(op.kind) - static_cast<uint32_t>(B::AddFloat);
        static constexpr j::FOp2 kOps[] = {j::FOp2::Add, j::FOp2::Sub, j::FOp2::Mul, j::FOp2::Div};
        FWidth w = n % 2 == 1 ? FWidth::F64 : FWidth::F32;
        c.fop2(kOps[n / 2], w, fpr_mem(float_reg(op.output, f)), fpr_mem(float_reg(k1, f)), fpr_mem(float_reg(k2, f)));
        return;
    }
    if (op.kind >= B::EqualFloat && op.kind <= B::LessEqualDouble) {
        bool dbl = op.kind >= B::EqualDouble;
        c.fcmp(dbl ? FWidth::F64 : FWidth::F32, fpr_mem(float_reg(k1, f)), fpr_mem(float_reg(k2, f)));
        Cond cond = op.kind == B::EqualFloat || op.kind == B::EqualDouble ? Cond::FEqual
                    : op.kind == B::LessFloat || op.kind == B::LessDouble ? Cond::FLess
                                                                          : Cond::FLessEqual;
        // The flag is 0 when an operand is NaN, because the float conditions are false for
        // unordered values.
        c.set_flag(cond, T0);
        s.store_int(T0, op.output, f);
        return;
    }
    if (op.kind == B::True)
        return s.fail();
    if (op.kind == B::False) {
        c.mov(Mov::Word, R(T0), j::imm(0));
        s.store_int(T0, op.output, f);
        return;
    }

    // The operands are read where they are; a shift count from a register is masked in T1 first.
    const j::Operand a = s.int_operand(T0, k1, f);
    // T1 is the operand when a relocation or a shift count has to be computed there; otherwise
    // this is replaced by a constant or a context slot read in place.
    j::Operand b = R(T1);
    if (f.reloc_type != 0) {
        if (!s.load_relocation_low(T1, f))
            return s.fail();
    } else if (t2 == UnaryKind::Mask5 || t2 == UnaryKind::Mask6 || op.kind == B::ShiftRightArith32) {
        // The count goes into a register because the masking below changes it, which must not
        // happen to the register's slot in the context.
        s.load_int(T1, k2, f);
    } else {
        b = s.int_operand(T1, k2, f);
    }
    if (t2 == UnaryKind::Mask5)
        c.op2(Op2::And32, R(T1), R(T1), j::imm(31));
    if (t2 == UnaryKind::Mask6)
        c.op2(Op2::And32, R(T1), R(T1), j::imm(63));
    // Signedness comes from the first operand's transform alone and decides which condition the
    // ordered comparisons use.
    bool is_signed = t1 == UnaryKind::ToS64;
    auto op2 = [&](Op2 o) { c.op2(o, R(T0), a, b); };
    auto sign_extend = [&] { c.mov(Mov::S32, R(T0), R(T0)); };
    // The 32-bit add drops any carry and clears the upper half, and the sign extension then gives
    // the offset that kBase expects.
    auto load_address = [&] {
        op2(Op2::Add32);
        s.address_in_t0();
    };

    switch (op.kind) {
    case B::Add32:
        op2(Op2::Add32);
        sign_extend();
        break;
    case B::Sub32:
        op2(Op2::Sub32);
        sign_extend();
        break;
    case B::Add64:
        op2(Op2::Add);
        break;
    case B::Sub64:
        op2(Op2::Sub);
        break;
    case B::And:
        op2(Op2::And);
        break;
    case B::Or:
        op2(Op2::Or);
        break;
    case B::Xor:
        op2(Op2::Xor);
        break;
    case B::Nor:
        op2(Op2::Or);
        c.op2(Op2::Xor, R(T0), R(T0), j::imm(-1));
        break;
    case B::ShiftLeft32:
        op2(Op2::MShl32);
        sign_extend();
        break;
    case B::ShiftRightLogical32:
        op2(Op2::MLshr32);
        // Word results are kept sign-extended even after a logical shift: 0x80000000 shifted by 0
        // must give 0xFFFFFFFF80000000.
        sign_extend();
        break;
    case B::ShiftRightArith32:
        // The sign-extended word shifted as a whole, so the bits shifted in are its sign.
        c.op2(Op2::And32, R(T1), R(T1), j::imm(31));
        op2(Op2::Ashr);
        sign_extend();
        break;
    case B::ShiftLeft64:
        op2(Op2::MShl);
        break;
    case B::ShiftRightLogical64:
        op2(Op2::MLshr);
        break;
    case B::ShiftRightArith64:
        op2(Op2::MAshr);
        break;
    case B::Equal:
    case B::NotEqual:
    case B::Less:
    case B::LessEqual:
    case B::Greater:
    case B::GreaterEqual: {
        // The condition below is read from the flags this leaves, so nothing that changes flags
        // may be emitted before set_flag.
        c.flag_sub(true, a, b);
        Cond cond;
        switch (op.kind) {
        case B::Equal:
            cond = Cond::Equal;
            break;
        case B::NotEqual:
            cond = Cond::NotEqual;
            break;
        case B::Less:
            cond = is_signed ? Cond::SigLess : Cond::Less;
            break;
        case B::LessEqual:
            cond = is_signed ? Cond::SigLessEqual : Cond::LessEqual;
            break;
        case B::Greater:
            cond = is_signed ? Cond::SigGreater : Cond::Greater;
            break;
        default:
            cond = is_signed ? Cond::SigGreaterEqual : Cond::GreaterEqual;
            break;
        }
        c.set_flag(cond, T0);
        break;
    }
    case B::Load64:
        load_address();
        c.mov(Mov::Word, R(T0), j::mem(kBase, T0));
        c.op2(Op2::Rotl, R(T0), R(T0), j::imm(32));
        break;
    case B::Load32:
    case B::Load32Unsigned:
    case B::Load16:
    case B::Load16Unsigned:
    case B::Load8:
    case B::Load8Unsigned: {
        load_address();
        // Halfwords and bytes sit at the big-endian position within their little-endian word.
        Mov kind = op.kind == B::Load32           ? Mov::S32
                   : op.kind == B::Load32Unsigned ? Mov::U32
                   : op.kind == B::Load16         ? Mov::S16
                   : op.kind == B::Load16Unsigned ? Mov::U16
                   : op.kind == B::Load8          ? Mov::S8
                                                  : Mov::U8;
        // With bytes reversed inside each 4-byte word, a halfword at offset 2 is found at 2 ^ 2 =
        // 0 and a byte at offset 1 at 1 ^ 3 = 2. Whole words need no change.
        if (kind == Mov::S16 || kind == Mov::U16)
            c.op2(Op2::Xor, R(T0), R(T0), j::imm(2));
        if (kind == Mov::S8 || kind == Mov::U8)
            c.op2(Op2::Xor, R(T0), R(T0), j::imm(3));
        c.mov(kind, R(T0), j::mem(kBase, T0));
        break;
    }
    case B::Load64Left:
    case B::Load64Right:
    case B::Load32Left:
    case B::Load32Right:
        // The sum is left zero-extended here; unaligned_load sign-extends it itself.
        op2(Op2::Add32);
        s.unaligned_load(op.kind, op.output, f);
        return;
    default:
        return s.fail();
    }
    s.store_int(T0, op.output, f);
}

// Chooses between three routes: integer moves through T0, conversions and sign changes directly
// between context slots, and host calls for rounding and square roots.
void LiveGenerator::gen_unary_op(const UnaryOperation& op, const InstructionFields& f) {
    State& s = *state_;
    auto& c = s.c;
    if (is_int_reg(op.output) && int_reg(op.output, f) == 0)
        return;
    if (is_low32(op.output) && is_low32(op.input))
        return s.fail();
    if (is_reserved(op.output) || is_reserved(op.input))
        return s.fail();
    using U = UnaryKind;
    // The one relocation accepted is the upper half (type 5) on a load-upper.
    if (f.reloc_type != 0) {
        if (op.kind != U::LoadUpper || op.input != OperandKind::ImmUnsigned16 || f.reloc_type != 5)
            return s.fail();
        if (!s.load_relocation_target(T0, f))
            return s.fail();
        // Subtracting the signed low half compensates for the later signed addition: for
        // 0x80129000 it takes away -0x7000 and leaves 0x80130000, where plain truncation would
        // leave 0x80120000.
        c.mov(Mov::S16, R(T1), R(T0));
        c.op2(Op2::Sub, R(T0), R(T0), R(T1));
        s.store_int(T0, op.output, f);
        return;
    }
    // An integer input has no float register, so slot 0 stands in; the cases with such inputs go
    // through load_int and do not use `in`. Likewise `out` means something only for float outputs.
    uint32_t in_reg = is_int_reg(op.input) || is_imm(op.input) ? 0 : float_reg(op.input, f);
    j::Operand in = fpr_mem(in_reg);
    j::Operand out = fpr_mem(float_reg(op.output, f));
    auto convert = [&](j::Conv conv) { c.fconv(conv, out, in); };
    auto to_int = [&](j::Conv conv) { c.fconv(conv, R(T0), in); };
    // Calls a host function with the input in FR0 and stores its integer result from R0. The
    // unused one of the two pointers is null, and `dbl` must agree with the one given. Scratch
    // registers are lost in the call, so nothing may be held in them.
    auto helper = [&](bool dbl, int64_t (*fn_s)(float), int64_t (*fn_d)(double)) {
        c.fmov(dbl ? FWidth::F64 : FWidth::F32, j::freg(j::FReg::FR0), in);
        dbl ? s.call_host(fn_d) : s.call_host(fn_s);
        s.store_int(T0, op.output, f);
    };
    switch (op.kind) {
    case U::None:
        s.load_int(T0, op.input, f);
        s.store_int(T0, op.output, f);
        return;
    case U::ToS32:
    case U::ToInt32:
        s.load_int(T0, op.input, f);
        c.mov(Mov::S32, R(T0), R(T0));
        s.store_int(T0, op.output, f);
        return;
    case U::LoadUpper:
        if (!is_imm(op.input))
            return s.fail();
        // The shifted value is sign-extended from 32 bits: 0x8013 becomes 0xFFFFFFFF80130000.
        c.mov(Mov::Word, R(T0), j::imm(int32_t(uint32_t(uint16_t(f.imm16)) << 16)));
        s.store_int(T0, op.output, f);
        return;
    case U::NegFloat:
        c.fop1(j::FOp1::Neg, FWidth::F32, out, in);
        return;
    case U::AbsFloat:
        c.fop1(j::FOp1::Abs, FWidth::F32, out, in);
        return;
    case U::NegDouble:
        c.fop1(j::FOp1::Neg, FWidth::F64, out, in);
        return;
    case U::AbsDouble:
        c.fop1(j::FOp1::Abs, FWidth::F64, out, in);
        return;
    case U::SqrtFloat:
    case U::SqrtDouble: {
        FWidth w = op.kind == U::SqrtDouble ? FWidth::F64 : FWidth::F32;
        c.fmov(w, j::freg(j::FReg::FR0), in);
        w == FWidth::F64 ? s.call_host(static_cast<double (*)(double)>(::sqrt))
                         : s.call_host(static_cast<float (*)(float)>(::sqrtf));
        // A float result comes back in FR0, so it is written from there and not through store_int.
        c.fmov(w, out, j::freg(j::FReg::FR0));
        return;
    }
    case U::CvtSW:
    case U::CvtDW:
        // Goes through load_int instead of `in`, because the low word of an odd register may lie
        // behind the context's odd-register pointer.
        s.load_int(T0, op.input, f);
        c.fconv(op.kind == U::CvtSW ? j::Conv::F32FromI32 : j::Conv::F64FromI32, out, R(T0));
        return;
    case U::CvtSL:
        convert(j::Conv::F32FromIW);
        return;
    case U::CvtDL:
        convert(j::Conv::F64FromIW);
        return;
    case U::CvtDS:
        convert(j::Conv::F64FromF32);
        return;
    case U::CvtSD:
        convert(j::Conv::F32FromF64);
        return;
    case U::TruncWS:
        to_int(j::Conv::I32FromF32);
        // Extends the 32-bit result to a full register, in case the output is an integer register.
        c.mov(Mov::S32, R(T0), R(T0));
        break;
    case U::TruncWD:
        to_int(j::Conv::I32FromF64);
        c.mov(Mov::S32, R(T0), R(T0));
        break;
    case U::TruncLS:
        to_int(j::Conv::IWFromF32);
        break;
    case U::TruncLD:
        to_int(j::Conv::IWFromF64);
        break;
    case U::CvtWS:
        helper(false, cvt_w_s, nullptr);
        return;
    case U::CvtWD:
        helper(true, nullptr, cvt_w_d);
        return;
    case U::CvtLS:
        helper(false, cvt_l_s, nullptr);
        return;
    case U::CvtLD:
        helper(true, nullptr, cvt_l_d);
        return;
    case U::RoundWS:
        helper(false, round_w_s, nullptr);
        return;
    case U::RoundWD:
        helper(true, nullptr, round_w_d);
        return;
    case U::RoundLS:
        helper(false, round_l_s, nullptr);
        return;
    case U::RoundLD:
        helper(true, nullptr, round_l_d);
        return;
    case U::CeilWS:
        helper(false, ceil_w_s, nullptr);
        return;
    case U::CeilWD:
        helper(true, nullptr, ceil_w_d);
        return;
    case U::CeilLS:
        helper(false, ceil_l_s, nullptr);
        return;
    case U::CeilLD:
        helper(true, nullptr, ceil_l_d);
        return;
    case U::FloorWS:
        helper(false, floor_w_s, nullptr);
        return;
    case U::FloorWD:
        helper(true, nullptr, floor_w_d);
        return;
    case U::FloorLS:
        helper(false, floor_l_s, nullptr);
        return;
    case U::FloorLD:
        helper(true, nullptr, floor_l_d);
        return;
    default:
        return s.fail();
    }
    s.store_int(T0, op.output, f);
}

// Builds the address in T0 and the value in T3, then swaps or adjusts for the memory's byte order
// as the loads do.
void LiveGenerator::gen_store_op(const StoreOperation& op, const InstructionFields& f) {
    State& s = *state_;
    auto& c = s.c;
    if (is_reserved(op.value))
        return s.fail();
    if (static_cast<uint32_t>(op.kind) > static_cast<uint32_t>(StoreKind::StoreFloat32))
        return;
    // T3, because the address work uses T0 and T1 and the unaligned stores need T2 and kMask as
    // well.
    const Reg value = T3;
    s.load_int(value, op.value, f);
    c.mov(Mov::Word, R(T0), gpr_mem(f.rs));
    if (f.reloc_type == 6) {
        if (!s.load_relocation_low(T1, f))
            return s.fail();
        // The sum may run past 32 bits at this point; address_in_t0 reduces it.
        c.op2(Op2::Add, R(T0), R(T0), R(T1));
    } else if (f.reloc_type != 0) {
        return s.fail();
    } else {
        c.op2(Op2::Add, R(T0), R(T0), j::imm(f.imm16));
    }
    s.address_in_t0();
    using S = StoreKind;
    switch (op.kind) {
    case S::Store64:
    case S::StoreFloat64:
        // Swaps the halves so the high word ends up at the lower address, the mirror of Load64.
        c.op2(Op2::Rotl, R(value), R(value), j::imm(32));
        c.mov(Mov::Word, j::mem(kBase, T0), R(value));
        return;
    case S::Store32:
    case S::StoreFloat32:
        c.mov(Mov::U32, j::mem(kBase, T0), R(value));
        return;
    case S::Store16:
        // The same position change as for loads; the XOR and the store width have to match the
        // load side or values would be read back from other bytes.
        c.op2(Op2::Xor, R(T0), R(T0), j::imm(2));
        c.mov(Mov::U16, j::mem(kBase, T0), R(value));
        return;
    case S::Store8:
        c.op2(Op2::Xor, R(T0), R(T0), j::imm(3));
        c.mov(Mov::U8, j::mem(kBase, T0), R(value));
        return;
    default:
        s.unaligned_store(op.kind, value);
        return;
    }
}

void LiveGenerator::gen_function_start(const std::string& function_name, uint64_t function_index) {
    State& s = *state_;
    auto& c = s.c;
    // Each index must be in range and translated once, and the previous function must have been
    // ended.
    if (function_index >= s.entries.size() || s.entries[function_index] || s.in_function)
        return s.fail();
    s.function_name = function_name;
    s.caller = nullptr;
    s.in_function = true;
    // Taken before enter, so calls to this label run the prologue.
    s.entries[function_index] = c.label();
    // The counts are the same for every generated function, which is why the switch error stubs in
    // finish can use ret although they are emitted after the last one.
    c.enter({j::ArgType::Word, j::ArgType::Word}, 6, kSaveds);
    // The memory base moves up by 0x80000000; hi, lo and the float condition start at zero in
    // every function, as the C text's locals do: left as the caller had them, a read before the
    // first write would see the host's registers.
    live_templates::emit_function_start(c);
    if (auto it = s.inputs.entry_hooks.find(function_index); it != s.inputs.entry_hooks.end())
        s.run_hook(it->second);
}

// Closes the function's code, resolves its gotos and table targets, and clears the per-function
// state. Labels are not visible beyond this point.
void LiveGenerator::gen_function_end() {
    State& s = *state_;
    // A body that runs off its end (its last instruction jumps to itself, say) returns, as the C
    // text's closing brace does, instead of running into the next function's code.
    if (s.in_function)
        s.c.ret();
    // bind_gotos must run before the tables are resolved, as find_label needs its sorting. A
    // branch opened and not closed fails the batch, because its jump would have no target.
    if (!s.bind_gotos() || s.open_branch)
        s.fail();
    for (State::PendingTable& table : s.tables) {
        State::FinishedTable done{{}, table.array};
        for (uint64_t key : table.keys) {
            // A table entry that names no label of this function cannot be reached by a jump
            // within it, so the batch fails.
            const j::Label* label = s.find_label(key);
            if (!label) {
                s.fail();
                break;
            }
            done.labels.push_back(*label);
        }
        s.finished_tables.push_back(std::move(done));
    }
    s.tables.clear();
    s.labels.clear();
    s.gotos.clear();
    s.named_keys.clear();
    s.open_branch.reset();
    s.in_function = false;
}

void LiveGenerator::gen_call_by_address(uint32_t target_vram) {
    State& s = *state_;
    if (!s.inputs.get_function)
        return s.fail();
    // The lookup receives the console address zero-extended to 64 bits.
    s.c.mov(Mov::U32, R(Reg::A0), j::imm(target_vram));
    s.call_lookup();
}

void LiveGenerator::gen_call_by_register(int reg) {
    State& s = *state_;
    if (!s.inputs.get_function)
        return s.fail();
    if (reg == 0)
        s.c.mov(Mov::U32, R(Reg::A0), j::imm(0));
    else
        s.c.mov(Mov::U32, R(Reg::A0), gpr_mem(uint32_t(reg)));
    s.call_lookup();
}

// Emits a call whose target is filled in after generation through the GeneratedCode setters.
// Imports are filed by symbol index, other symbols by section and offset.
void LiveGenerator::gen_call_reference_symbol(const Context&, uint16_t section_index, uint64_t symbol_index,
                                              uint32_t target_section_offset) {
    State& s = *state_;
    s.pass_base_and_context();
    j::RewritableCall call = s.c.call_rewritable(reinterpret_cast<void*>(unlinked_call));
    if (section_index == section_index_import)
        s.import_slots.emplace_back(symbol_index, call);
    else
        s.reference_slots.emplace_back(uint64_t(section_index) | (uint64_t(target_section_offset) << 32), call);
}

// A direct call between functions of the same batch. Checking the index here lets finish use it on
// the entries without a range test.
void LiveGenerator::gen_call_context_function(const Context&, uint64_t function_index) {
    State& s = *state_;
    if (function_index >= s.entries.size())
        return s.fail();
    s.pass_base_and_context();
    s.local_calls.emplace_back(function_index, s.c.call());
}

// Shorter form of a local call that takes in the instruction after it, the delay slot. False means
// the caller must translate the call the ordinary way; index + 1 has to exist because that
// instruction is handed to the template.
bool LiveGenerator::gen_local_call(std::span<const Instruction> function, size_t index, uint64_t callee) {
    State& s = *state_;
    if (!use_templates || index + 1 >= function.size() || callee >= s.entries.size())
        return false;
    if (!live_templates::emit_call_setup(s.c, function[index + 1]))
        return false;
    s.local_calls.emplace_back(callee, s.c.call());
    return true;
}

// There is no table from names to host addresses here, so a call by name fails the batch.
void LiveGenerator::gen_call_named_function(const std::string&) { state_->fail(); }

void LiveGenerator::gen_goto(const std::string& label_name) {
    State& s = *state_;
    s.go_to(s.label_key(label_name));
}

void LiveGenerator::gen_label(const std::string& label_name) {
    State& s = *state_;
    s.place_label(s.label_key(label_name));
}

void LiveGenerator::gen_goto_id(LabelId id) {
    State& s = *state_;
    s.go_to(State::label_key(id));
}

void LiveGenerator::gen_label_id(LabelId id) {
    State& s = *state_;
    s.place_label(State::label_key(id));
}

// Nothing to emit: gen_switch_open works from the full entry address in the register and subtracts
// the table's address itself.
void LiveGenerator::gen_jump_table_addend(const JumpTable&, int) {}

// Emits the comparison with its condition reversed, so the code that follows, up to
// gen_branch_close, runs only when the branch is taken. Signedness again follows the first
// operand's transform.
void LiveGenerator::gen_branch_open(const BranchOperation& op, const InstructionFields& f) {
    State& s = *state_;
    OperandKind k1 = op.operands.operands[0], k2 = op.operands.operands[1];
    UnaryKind t1 = op.operands.transforms[0], t2 = op.operands.transforms[1];
    if (s.open_branch)
        return s.fail();
    if ((t1 != UnaryKind::None && t1 != UnaryKind::ToS64) || t2 != UnaryKind::None || is_low32(k1) || is_low32(k2) ||
        is_reserved(k1) || is_reserved(k2) || f.reloc_type != 0 || op.comparison < BinaryKind::Equal ||
        op.comparison > BinaryKind::GreaterEqual) {
        return s.fail();
    }
    bool is_signed = t1 == UnaryKind::ToS64;
    s.load_int(T0, k1, f);
    s.load_int(T1, k2, f);
    // The jump skips the branch body: it is taken when the comparison fails.
    Cond skip;
    switch (op.comparison) {
    case BinaryKind::Equal:
        skip = Cond::NotEqual;
        break;
    case BinaryKind::NotEqual:
        skip = Cond::Equal;
        break;
    case BinaryKind::Less:
        skip = is_signed ? Cond::SigGreaterEqual : Cond::GreaterEqual;
        break;
    case BinaryKind::LessEqual:
        skip = is_signed ? Cond::SigGreater : Cond::Greater;
        break;
    case BinaryKind::Greater:
        skip = is_signed ? Cond::SigLessEqual : Cond::LessEqual;
        break;
    default:
        skip = is_signed ? Cond::SigLess : Cond::Less;
        break;
    }
    s.open_branch = s.c.cmp_jump(skip, R(T0), R(T1));
}

void LiveGenerator::gen_branch_close() {
    State& s = *state_;
    if (!s.open_branch)
        return s.fail();
    // Binds the skip to the current position, just past the branch body.
    s.c.set_label(*s.open_branch, s.c.label());
    s.open_branch.reset();
}

// Turns the address of a table entry into a jump. With a table at 0x80100000 and a register
// holding 0x80100008, the difference is 8, entry 2; doubled to 16 it is the byte offset of
// array[2], whose words are 8 bytes wide.
void LiveGenerator::gen_switch_open(const Context& context, const JumpTable& table, int reg) {
    State& s = *state_;
    auto& c = s.c;
    if (table.entries.empty() || table.section_index >= context.sections.size())
        return s.fail();
    State::PendingTable pending;
    // Entries are console addresses, which are also the keys of the function's plain labels.
    for (uint32_t entry : table.entries)
        pending.keys.push_back(entry);
    s.arrays.push_back(std::make_unique<uint64_t[]>(table.entries.size()));
    pending.array = s.arrays.back().get();
    s.tables.push_back(pending);

    if (reg == 0)
        c.mov(Mov::Word, R(T0), j::imm(0));
    else
        c.mov(Mov::Word, R(T0), gpr_mem(uint32_t(reg)));
    const Section& section = context.sections[table.section_index];
    if (section.relocatable) {
        if (!s.inputs.local_section_addresses)
            return s.fail();
        uint64_t i = table.section_index;
        // When the input gives a slot mapping, the section's load address is found under the
        // mapped number, of which the low 16 bits are used, and not under the section's own index.
        if (!s.inputs.section_slot_indices.empty()) {
            if (i >= s.inputs.section_slot_indices.size())
                return s.fail();
            i = s.inputs.section_slot_indices[i] & 0xFFFF;
        }
        // For a relocatable section the table's address is worked out at run time: the current
        // load address plus the table's distance from the section's original start.
        c.mov(Mov::Word, R(T1),
              j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(s.inputs.local_section_addresses + i))));
        c.mov(Mov::S32, R(T1), j::mem(T1));
        if (table.vram != section.ram_addr)
            c.op2(Op2::Add, R(T1), R(T1), j::imm(int64_t(table.vram) - int64_t(section.ram_addr)));
        c.op2(Op2::Sub, R(T0), R(T0), R(T1));
    } else {
        // The cast sign-extends the table address to match the sign-extended address in the
        // register.
        c.op2(Op2::Sub, R(T0), R(T0), j::imm(int32_t(table.vram)));
    }
    // One unsigned comparison covers both ends: an address below the table gives a negative
    // difference, which reads as a very large number and takes the exit.
    j::Jump exit = c.cmp_jump(Cond::GreaterEqual, R(T0), j::imm(int64_t(4 * table.entries.size())));
    s.exits.push_back({table.jr_vram, table.vram, exit, s.function_name});
    c.op2(Op2::Add, R(T0), R(T0), R(T0));
    c.mov(Mov::Word, R(T1), j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(pending.array))));
    c.jump_indirect(j::mem(T1, T0));
}

// Cases, the error path and the end of a switch need no code of their own: the address array
// replaces the cases, and finish emits the error stubs.
void LiveGenerator::gen_case(int, const std::string&) {}
void LiveGenerator::gen_switch_error(uint32_t, uint32_t) {}
void LiveGenerator::gen_switch_close() {}

void LiveGenerator::gen_return(const Context&, uint64_t function_index) {
    State& s = *state_;
    // The hook runs before ret, while the base and context registers still hold this function's
    // values.
    if (auto it = s.inputs.return_hooks.find(function_index); it != s.inputs.return_hooks.end())
        s.run_hook(it->second);
    s.c.ret();
}

void LiveGenerator::gen_check_fr(int) {}
void LiveGenerator::gen_check_nan(int, bool) {}

void LiveGenerator::gen_cop0_status_read(int reg) {
    State& s = *state_;
    // Reading into register zero has no effect, so the host call is left out as well.
    if (reg == 0)
        return;
    if (!s.inputs.cop0_status_read)
        return s.fail();
    s.c.mov(Mov::Word, R(Reg::A0), R(kCtx));
    s.call_host(s.inputs.cop0_status_read);
    s.c.mov(Mov::U32, R(T0), R(T0));
    s.c.mov(Mov::Word, gpr_mem(uint32_t(reg)), R(T0));
}

void LiveGenerator::gen_cop0_status_write(int reg) {
    State& s = *state_;
    if (!s.inputs.cop0_status_write)
        return s.fail();
    s.c.mov(Mov::Word, R(Reg::A0), R(kCtx));
    if (reg == 0)
        s.c.mov(Mov::U32, R(Reg::A1), j::imm(0));
    else
        s.c.mov(Mov::U32, R(Reg::A1), gpr_mem(uint32_t(reg)));
    s.call_host(s.inputs.cop0_status_write);
}

void LiveGenerator::gen_cop1_cs_read(int reg) {
    State& s = *state_;
    if (reg == 0)
        return;
    s.call_host(cop1_cs_read);
    s.c.mov(Mov::S32, R(T0), R(T0));
    s.c.mov(Mov::Word, gpr_mem(uint32_t(reg)), R(T0));
}

void LiveGenerator::gen_cop1_cs_write(int reg) {
    State& s = *state_;
    if (reg == 0)
        s.c.mov(Mov::U32, R(Reg::A0), j::imm(0));
    else
        s.c.mov(Mov::U32, R(Reg::A0), gpr_mem(uint32_t(reg)));
    s.call_host(cop1_cs_write);
}

// Leaves results in kHi and kLo. Multiplies map directly to one operation; divides first rule out
// the two cases in which op0 traps, a zero divisor and the most negative value divided by -1.
void LiveGenerator::gen_muldiv(InstrId id, int reg1, int reg2) {
    State& s = *state_;
    auto& c = s.c;
    InstructionFields f{};
    f.rs = uint32_t(reg1);
    f.rt = uint32_t(reg2);
    s.load_int(T0, OperandKind::Rs, f);
    s.load_int(T1, OperandKind::Rt, f);
    // Double-width results come back with the low half in R0 and the high half in R2.
    auto results = [&](Mov kind) {
        // For Mult, 0x10000 * 0x10000 = 0x100000000 puts 1 in hi and 0 in lo. Word results are
        // sign-extended, whichever signedness the multiply had.
        c.mov(kind, R(kHi), R(Reg::R2));
        c.mov(kind, R(kLo), R(Reg::R0));
    };
    switch (id) {
    case InstrId::Mult:
        c.op0(j::Op0::LMul32);
        results(Mov::S32);
        return;
    case InstrId::Multu:
        c.op0(j::Op0::LMulU32);
        results(Mov::S32);
        return;
    case InstrId::Dmult:
        c.op0(j::Op0::LMul);
        results(Mov::Word);
        return;
    case InstrId::Dmultu:
        c.op0(j::Op0::LMulU);
        results(Mov::Word);
        return;
    case InstrId::Div:
    case InstrId::Divu:
    case InstrId::Ddiv:
    case InstrId::Ddivu:
        break;
    default:
        return;
    }
    bool wide = id == InstrId::Ddiv || id == InstrId::Ddivu;
    bool is_signed = id == InstrId::Div || id == InstrId::Ddiv;
    if (!wide) {
        // A signed word divides as a sign-extended doubleword, where the most negative word
        // divided by -1 does not overflow.
        Mov kind = is_signed ? Mov::S32 : Mov::U32;
        c.mov(kind, R(T0), R(T0));
        c.mov(kind, R(T1), R(T1));
    }
    if (wide && is_signed) {
        // The most negative doubleword divided by -1 overflows the machine's divide: divide by 1.
        j::Jump not_minus_one = c.cmp_jump(Cond::NotEqual, R(T1), j::imm(-1));
        c.mov(Mov::Word, R(T2), j::imm(std::numeric_limits<int64_t>::min()));
        j::Jump not_min = c.cmp_jump(Cond::NotEqual, R(T0), R(T2));
        // Dividing by 1 gives the most negative value with remainder 0, which is the wrapped
        // result of the division by -1. Any other dividend jumps past this and divides by -1 as
        // usual.
        c.mov(Mov::Word, R(T1), j::imm(1));
        j::Label fine = c.label();
        c.set_label(not_minus_one, fine);
        c.set_label(not_min, fine);
    }
    // Must precede op0, which traps on a zero divisor.
    j::Jump by_zero = c.cmp_jump(Cond::Equal, R(T1), j::imm(0));
    // A signed word uses the 64-bit divide with its extended operands, so -7 / 2 gives lo = -3 and
    // hi = -1, and the most negative word divided by -1 gives 2^31, which wraps when results
    // sign-extends it.
    c.op0(is_signed ? j::Op0::DivMod : wide ? j::Op0::DivModU : j::Op0::DivModU32);
    results(wide ? Mov::Word : Mov::S32);
    j::Jump done = c.jump();
    // By zero, the machine leaves the dividend in hi and -1 (1 for a negative signed dividend) in lo.
    c.set_label(by_zero, c.label());
    c.mov(wide ? Mov::Word : Mov::S32, R(kHi), R(T0));
    c.mov(Mov::Word, R(kLo), j::imm(-1));
    if (is_signed) {
        // The constant is loaded before the comparison so that select directly follows the flags
        // it reads.
        c.mov(Mov::Word, R(T1), j::imm(1));
        c.flag_sub(true, R(T0), j::imm(0));
        c.select(Cond::SigLess, kLo, R(T1));
    }
    c.set_label(done, c.label());
}

void LiveGenerator::gen_syscall(uint32_t instr_vram) {
    State& s = *state_;
    // No handler: the mod fails to load rather than calling nothing.
    if (!s.inputs.syscall_handler)
        return s.fail();
    s.pass_base_and_context();
    s.c.mov(Mov::U32, R(Reg::R2), j::imm(instr_vram));
    s.call_host(s.inputs.syscall_handler);
}

void LiveGenerator::gen_do_break(uint32_t instr_vram) {
    State& s = *state_;
    if (!s.inputs.do_break)
        return s.fail();
    s.c.mov(Mov::U32, R(Reg::A0), j::imm(instr_vram));
    s.call_host(s.inputs.do_break);
}

void LiveGenerator::gen_pause_self() {
    State& s = *state_;
    if (!s.inputs.pause_self)
        return s.fail();
    s.c.op2(Op2::Add, R(Reg::A0), R(kBase), j::imm(INT32_MIN));
    s.call_host(s.inputs.pause_self);
}

void LiveGenerator::gen_trigger_event(uint64_t event_index) {
    State& s = *state_;
    if (!s.inputs.trigger_event)
        return s.fail();
    s.pass_base_and_context();
    // The event index is relative to this batch; the base moves it to the host's numbering.
    s.c.mov(Mov::U32, R(Reg::R2), j::imm(uint32_t(event_index + s.inputs.base_event_index)));
    s.call_host(s.inputs.trigger_event);
}

void LiveGenerator::gen_comment(const std::string&) {}

// Translates a run of instructions from `first` through templates and returns how many were
// handled. The caller continues at the first one left over; 0 means the run must go through the
// ordinary operations.
size_t LiveGenerator::gen_instructions(std::span<const Instruction> function, size_t first, size_t end) {
    State& s = *state_;
    if (!use_templates || function.empty())
        return 0;
    const uint32_t function_vram = function.front().vram();
    // Computed in 64 bits so that a function ending at the top of the address space does not wrap
    // to 0.
    const uint64_t function_end = uint64_t(function_vram) + 4 * uint64_t(function.size());
    size_t i = first;
    while (i < end) {
        // emit handles as many instructions as it can and returns their number, so `i` now stands
        // at the end of the range or at one it did not take.
        i += live_templates::emit(s.c, function.subspan(i, end - i));
        // A jump or branch, with its delay slot in the run; a target outside the function, a jump
        // to itself and a return with a hook take the operations' translation.
        if (i + 1 >= end)
            break;
        const Instruction& transfer = function[i];
        const uint32_t target = transfer.target();
        if (transfer.id() == InstrId::Jr ? !s.inputs.return_hooks.empty()
                                         : target < function_vram || target >= function_end || target == transfer.vram())
            break;
        const live_templates::Transfer kind = live_templates::emit_transfer(s.c, transfer, function[i + 1]);
        if (kind == live_templates::Transfer::None)
            break;
        if (kind == live_templates::Transfer::Return)
            s.c.ret();
        else
            s.go_to(target);
        // Moves past the transfer alone, so the instruction in its delay slot is the next one the
        // loop looks at.
        ++i;
    }
    return i - first;
}

// Binds what spans functions, emits the switch error stubs, seals the code, and only then converts
// labels to addresses. Early returns hand back a result without `good` set. Call it once: generate
// takes the compiler's code, and the tables are moved out.
GeneratedCode LiveGenerator::finish() {
    State& s = *state_;
    auto& c = s.c;
    GeneratedCode result;
    if (s.failed || s.in_function)
        return result;
    for (auto& [index, call] : s.local_calls) {
        // A call to a function that was never generated has no target, so the whole batch is given
        // up.
        if (!s.entries[index])
            return result;
        c.set_label(call, *s.entries[index]);
    }

    if (!s.exits.empty()) {
        if (!s.inputs.switch_error)
            return result;
        for (State::Exit& exit : s.exits) {
            // The stub holds the name's address as a constant, so the copy is passed to the result
            // and has to live as long as the code.
            auto name = std::make_unique<char[]>(exit.function.size() + 1);
            std::memcpy(name.get(), exit.function.c_str(), exit.function.size() + 1);
            // One stub per switch: it reports the function, the jump's address and the table's
            // address, and if the handler returns, it returns from the translated function.
            c.set_label(exit.jump, c.label());
            c.mov(Mov::Word, R(Reg::A0), j::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(name.get()))));
            c.mov(Mov::U32, R(Reg::A1), j::imm(exit.vram));
            c.mov(Mov::U32, R(Reg::R2), j::imm(exit.table));
            s.call_host(s.inputs.switch_error);
            c.ret();
            result.owned_strings.push_back(std::move(name));
        }
        s.exits.clear();
    }

    std::unique_ptr<j::Code> code = c.generate();
    if (!code)
        return GeneratedCode{};
    result.code = code->base();
    result.code_size = code->code_size();
    // An index that was not generated keeps a null entry.
    result.functions.resize(s.entries.size());
    for (size_t i = 0; i < s.entries.size(); ++i) {
        if (s.entries[i])
            result.functions[i] = reinterpret_cast<TranslatedFunction*>(code->label_address(*s.entries[i]));
    }
    for (auto& [key, call] : s.reference_slots)
        result.reference_slots.emplace_back(key, call.slot);
    result.import_slots.reserve(s.import_slots.size());
    for (auto& [index, call] : s.import_slots)
        result.import_slots.emplace(index, call.slot);
    // Fills the arrays whose addresses the switch code already contains. It cannot happen earlier,
    // since host addresses exist only after generate.
    for (State::FinishedTable& table : s.finished_tables) {
        for (size_t i = 0; i < table.labels.size(); ++i)
            table.array[i] = reinterpret_cast<uint64_t>(code->label_address(table.labels[i]));
    }
    result.jump_table_arrays = std::move(s.arrays);
    result.callers = std::move(s.callers);
    result.block = std::move(code);
    result.good = true;
    return result;
}

// Defaulted here, where jit::Code is a complete type.
GeneratedCode::GeneratedCode() = default;
GeneratedCode::GeneratedCode(GeneratedCode&&) noexcept = default;
GeneratedCode& GeneratedCode::operator=(GeneratedCode&&) noexcept = default;
GeneratedCode::~GeneratedCode() = default;

// `i` is the position in reference_slots, not the packed key; at() throws when it is out of range.
void GeneratedCode::set_reference_symbol_target(size_t i, void* address) {
    jit::set_call_target(jit::RewritableCall{reference_slots.at(i).second}, address);
}

void GeneratedCode::set_import_target(uint64_t import_index, void* address) {
    // The same import can be called from several places, each with its own slot, so all of them
    // are redirected. An index with no calls changes nothing.
    auto [begin, end] = import_slots.equal_range(import_index);
    for (auto it = begin; it != end; ++it)
        jit::set_call_target(jit::RewritableCall{it->second}, address);
}

void LiveGenerator::set_function_vram(uint32_t vram) { state_->function_vram = vram; }

// Records the function's address first, so a lookup that misses can name its caller, then leaves
// the translation to the shared implementation. An index out of range is passed on unchanged.
bool recompile_function_live(LiveGenerator& generator, const Context& context, uint64_t function_index,
                             std::ostream& output, StaticFunctions static_functions, bool tag_reference_relocations) {
    if (function_index < context.functions.size())
        generator.set_function_vram(context.functions[function_index].vram);
    return recompile_function_impl(generator, context, function_index, output, static_functions,
                                   tag_reference_relocations);
}

// Builds a function with the two-argument signature that calls `target` with `extra_argument` as
// its third. It returns false and leaves the shim untouched if generation fails.
bool create_shim_function(ShimFunction& shim, void (*target)(uint8_t*, recomp_context*, uint64_t),
                          uint64_t extra_argument) {
    jit::Compiler c;
    jit::Label entry = c.label();
    // The memory base and context pass through in the first two argument registers untouched.
    c.enter({}, 3, 0);
    c.mov(jit::Mov::Word, jit::reg(jit::Reg::R2), jit::imm(static_cast<int64_t>(extra_argument)));
    // A tail call, so `target` returns straight to the shim's caller and no frame is left behind.
    c.tail_call_indirect(jit::imm(static_cast<int64_t>(reinterpret_cast<uint64_t>(target))));
    std::unique_ptr<jit::Code> code = c.generate();
    if (!code)
        return false;
    shim.entry = reinterpret_cast<TranslatedFunction*>(code->label_address(entry));
    // Ownership passes to the shim as a plain pointer; the mapping stays until free_shim_function
    // is called.
    shim.code = code.release();
    return true;
}

// The cast restores the type so that the destructor runs and gives up the mapping; the entry must
// not be called afterwards. Clearing both fields makes a second call harmless, as deleting null
// does nothing.
void free_shim_function(ShimFunction& shim) {
    delete static_cast<jit::Code*>(shim.code);
    shim.code = nullptr;
    shim.entry = nullptr;
}

} // namespace Transmute
