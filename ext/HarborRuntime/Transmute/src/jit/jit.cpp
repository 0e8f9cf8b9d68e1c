#include "jit/jit.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include <asmjit/x86.h>

namespace Transmute::jit {
namespace {

namespace x = asmjit::x86;
using asmjit::Imm;

// The layer's own registers, never handed out.
const x::Gp kTmp = x::r11;
const x::Xmm kFTmp = x::xmm15;

// Hardware numbers of the layer's registers (rax 0, rcx 1, ..., r15 15).
constexpr uint8_t kRegNumbers[] = {0, 1, 2, 8, 9, 10, 7, 6, 3, 5, 12, 13, 14, 15};
constexpr uint8_t kTmpNumber = 11;
constexpr uint8_t kArgNumbers[] = {7, 6, 2, 1, 8, 9};
constexpr uint8_t kRaxNumber = 0, kRspNumber = 4;

uint8_t number(Reg r) { return kRegNumbers[static_cast<size_t>(r)]; }
x::Gp gp(Reg r) { return x::gpq(number(r)); }
constexpr int kMaxSaveds = 6;

x::Xmm xmm(FReg r) { return r == FReg::FR0 ? x::xmm0 : x::xmm1; }

x::Mem memory(const Operand& o, uint32_t size) {
    if (o.has_index)
        return x::ptr(gp(o.reg), gp(o.index), 0, o.disp, size);
    return x::ptr(gp(o.reg), o.disp, size);
}

x::Gp sized(const x::Gp& r, uint32_t size) {
    switch (size) {
    case 1:
        return r.r8();
    case 2:
        return r.r16();
    case 4:
        return r.r32();
    default:
        return r.r64();
    }
}

bool fits_i32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool is(const Operand& o, Operand::Kind k) { return o.kind == k; }
bool same_reg(const Operand& o, const x::Gp& r) { return is(o, Operand::Kind::Reg) && gp(o.reg).id() == r.id(); }

uint32_t mov_size(Mov kind) {
    switch (kind) {
    case Mov::Word:
        return 8;
    case Mov::U32:
    case Mov::S32:
        return 4;
    case Mov::U16:
    case Mov::S16:
        return 2;
    default:
        return 1;
    }
}

int64_t extend(Mov kind, int64_t v) {
    switch (kind) {
    case Mov::Word:
        return v;
    case Mov::U32:
        return uint32_t(v);
    case Mov::S32:
        return int32_t(v);
    case Mov::U16:
        return uint16_t(v);
    case Mov::S16:
        return int16_t(v);
    case Mov::U8:
        return uint8_t(v);
    default:
        return int8_t(v);
    }
}

x::CondCode int_cond(Cond c) {
    switch (c) {
    case Cond::Equal:
    case Cond::FEqual:
        return x::CondCode::kE;
    case Cond::NotEqual:
        return x::CondCode::kNE;
    case Cond::Less:
    case Cond::FLess:
        return x::CondCode::kB;
    case Cond::LessEqual:
    case Cond::FLessEqual:
        return x::CondCode::kBE;
    case Cond::Greater:
        return x::CondCode::kA;
    case Cond::GreaterEqual:
        return x::CondCode::kAE;
    case Cond::SigLess:
        return x::CondCode::kL;
    case Cond::SigLessEqual:
        return x::CondCode::kLE;
    case Cond::SigGreater:
        return x::CondCode::kG;
    default:
        return x::CondCode::kGE;
    }
}
bool is_float_cond(Cond c) { return c >= Cond::FEqual; }

class FailureHandler : public asmjit::ErrorHandler {
public:
    explicit FailureHandler(bool& failed) : failed_(failed) {}
    void handleError(asmjit::Error, const char*, asmjit::BaseEmitter*) override { failed_ = true; }

private:
    bool& failed_;
};

// The frequent integer forms are encoded here directly, since the assembler's general path costs
// more than the rest of a translation; floats, multiplies, divides and flag reads go through the
// assembler. Both write the same encodings.

// A memory operand by hardware register numbers.
struct Address {
    uint8_t base = 0;
    uint8_t index = 0;
    bool has_index = false;
    int32_t disp = 0;
};
Address address(const Operand& o) { return Address{number(o.reg), number(o.index), o.has_index, o.disp}; }

bool fits_i8(int64_t v) { return v >= INT8_MIN && v <= INT8_MAX; }

// A cursor writing one instruction into the code buffer, which has room for the longest.
struct Insn {
    uint8_t* p;

    void put(uint8_t b) { *p++ = b; }
    void put16(uint16_t v) {
        std::memcpy(p, &v, 2);
        p += 2;
    }
    void put32(uint32_t v) {
        std::memcpy(p, &v, 4);
        p += 4;
    }
    void put64(uint64_t v) {
        std::memcpy(p, &v, 8);
        p += 8;
    }
    // An immediate of the operand size, at most 32 bits.
    void put_imm(uint32_t operand_size, int64_t v) {
        if (operand_size == 1)
            put(uint8_t(v));
        else if (operand_size == 2)
            put16(uint16_t(v));
        else
            put32(uint32_t(v));
    }

    // The operand-size prefix and REX: `reg` in ModRM.reg, `index` in SIB.index, `rm` in
    // ModRM.rm (or SIB.base); `byte_reg` when a byte register among spl, bpl, sil and dil needs
    // a REX to be named at all.
    void prefixes(uint32_t operand_size, uint8_t reg, uint8_t index, uint8_t rm, bool byte_reg) {
        if (operand_size == 2)
            put(0x66);
        uint8_t rex = uint8_t((operand_size == 8 ? 8 : 0) | (reg >> 3) << 2 | (index >> 3) << 1 | (rm >> 3));
        if (rex != 0 || byte_reg)
            put(uint8_t(0x40 | rex));
    }
    // A one-byte opcode, or a two-byte one written 0x0Fxx.
    void opcode(uint16_t op) {
        if (op > 0xFF)
            put(uint8_t(op >> 8));
        put(uint8_t(op));
    }

    void reg_form(uint32_t operand_size, uint16_t op, uint8_t reg, uint8_t rm, bool byte_reg = false) {
        prefixes(operand_size, reg, 0, rm, byte_reg);
        opcode(op);
        put(uint8_t(0xC0 | (reg & 7) << 3 | (rm & 7)));
    }

    void mem_form(uint32_t operand_size, uint16_t op, uint8_t reg, Address m, bool byte_reg = false) {
        prefixes(operand_size, reg, m.has_index ? m.index : 0, m.base, byte_reg);
        opcode(op);
        uint8_t base = m.base & 7;
        uint8_t mod = m.disp == 0 && base != 5 ? 0 : fits_i8(m.disp) ? 1 : 2;
        if (m.has_index || base == 4) {
            put(uint8_t(mod << 6 | (reg & 7) << 3 | 4));
            put(uint8_t(((m.has_index ? m.index : 4) & 7) << 3 | base));
        } else {
            put(uint8_t(mod << 6 | (reg & 7) << 3 | base));
        }
        if (mod == 1)
            put(uint8_t(m.disp));
        else if (mod == 2)
            put32(uint32_t(m.disp));
    }
};

// A byte register that only exists with a REX prefix.
bool needs_rex_for_byte(uint8_t r) { return r >= 4 && r <= 7; }

// Group-1 arithmetic by its ModRM extension.
enum class Alu : uint8_t { Add = 0, Or = 1, And = 4, Sub = 5, Xor = 6, Cmp = 7 };
// Group-2 shifts by their ModRM extension.
enum class Shift : uint8_t { Rol = 0, Shl = 4, Shr = 5, Sar = 7 };

// A second source operand: a register, memory or an immediate.
struct Source {
    enum class Kind : uint8_t { Reg, Mem, Imm } kind = Kind::Reg;
    uint8_t reg = 0;
    Address mem;
    int64_t imm = 0;
};

} // namespace

struct Code::SlotArena {
    static constexpr size_t kChunk = 256;
    std::vector<std::unique_ptr<uint64_t[]>> chunks;
    size_t used = kChunk;

    uint64_t* allocate(uint64_t initial) {
        if (used == kChunk) {
            chunks.push_back(std::make_unique<uint64_t[]>(kChunk));
            used = 0;
        }
        uint64_t* slot = &chunks.back()[used++];
        *slot = initial;
        return slot;
    }
};

namespace {

// The mappings of code that is gone, for the next generation: a mod's load and unload would
// otherwise map, fault in and unmap its code each time. A region comes back with no access at
// all, so a call into code that is gone faults as it would after an unmap, and it is writable
// again only while it is filled, never while it is executable.
class RegionPool {
public:
    struct Region {
        void* base = nullptr;
        size_t size = 0;
        size_t written = 0; // bytes the last code left behind
    };

    // The smallest pooled region of at least `size` bytes that wastes at most as much again, the
    // last returned of those; none when there is no such region.
    Region take(size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t best = regions_.size();
        for (size_t i = 0; i < regions_.size(); ++i) {
            const size_t have = regions_[i].size;
            if (have >= size && have - size <= size && (best == regions_.size() || have <= regions_[best].size))
                best = i;
        }
        if (best == regions_.size())
            return Region{};
        return remove(best);
    }

    // The largest pooled region, the last returned of those, when it has more than `size`
    // bytes; none otherwise.
    Region take_larger(size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t best = regions_.size();
        for (size_t i = 0; i < regions_.size(); ++i)
            if (regions_[i].size > size && (best == regions_.size() || regions_[i].size >= regions_[best].size))
                best = i;
        if (best == regions_.size())
            return Region{};
        return remove(best);
    }

    void give(Region r) {
        if (mprotect(r.base, r.size, PROT_NONE) != 0) {
            munmap(r.base, r.size);
            return;
        }
        if (r.size > kMaxBytes) {
            munmap(r.base, r.size);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The longest pooled make room: the next load most likely wants what was just freed.
        while (regions_.size() >= kMaxRegions || pooled_bytes_ + r.size > kMaxBytes) {
            munmap(regions_.front().base, regions_.front().size);
            pooled_bytes_ -= regions_.front().size;
            regions_.erase(regions_.begin());
        }
        regions_.push_back(r);
        pooled_bytes_ += r.size;
    }

private:
    Region remove(size_t i) {
        Region r = regions_[i];
        regions_.erase(regions_.begin() + std::ptrdiff_t(i));
        pooled_bytes_ -= r.size;
        return r;
    }

    static constexpr size_t kMaxRegions = 8;
    static constexpr size_t kMaxBytes = size_t{64} << 20;
    std::mutex mutex_;
    std::vector<Region> regions_;
    size_t pooled_bytes_ = 0;
};

// Never destroyed: code may be freed by destructors that run after this file's.
RegionPool& region_pool() {
    static RegionPool* const pool = new RegionPool;
    return *pool;
}

} // namespace

Code::Code(void* base, size_t size, size_t code_size, std::unique_ptr<SlotArena> slots)
    : base_(base), size_(size), code_size_(code_size), slots_(std::move(slots)) {}

Code::~Code() { region_pool().give({base_, size_, code_size_}); }

void set_call_target(RewritableCall call, void* target) {
    __atomic_store_n(call.slot, reinterpret_cast<uint64_t>(target), __ATOMIC_RELEASE);
}

namespace {

// A compiler's code buffer: a mapping, readable and writable only, that a large generation
// seals as its code in place of a copy. `written` is how far code was ever written in it.
struct Buffer {
    uint8_t* base = nullptr;
    size_t capacity = 0;
    size_t written = 0;
};

// The largest buffer a compiler on this thread left behind, for the next one: a mod's load
// writes hundreds of kilobytes, and a fresh buffer grows and faults in every page anew.
struct SpareBuffer {
    Buffer buffer;
    ~SpareBuffer() {
        if (buffer.base != nullptr)
            munmap(buffer.base, buffer.capacity);
    }
};
thread_local SpareBuffer spare_buffer;

// The larger of the spare buffer and the mapping of code that is gone (a mod's next load
// writes about as much as its last), else a new mapping.
Buffer acquire_buffer(size_t initial) {
    RegionPool::Region r = region_pool().take_larger(spare_buffer.buffer.capacity);
    if (r.base != nullptr) {
        if (mprotect(r.base, r.size, PROT_READ | PROT_WRITE) == 0)
            return Buffer{static_cast<uint8_t*>(r.base), r.size, r.written};
        munmap(r.base, r.size);
    }
    if (spare_buffer.buffer.base != nullptr)
        return std::exchange(spare_buffer.buffer, Buffer{});
    // Mapped with its pages in one go: a mod's code fills all of them, a fault each otherwise.
    void* base = mmap(nullptr, initial, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    return Buffer{static_cast<uint8_t*>(base), initial, 0};
}

// A buffer no compiler uses any more: the thread's spare when it is the larger, else pooled.
void release_buffer(Buffer b) {
    if (b.base == nullptr)
        return;
    if (b.capacity > spare_buffer.buffer.capacity)
        std::swap(b, spare_buffer.buffer);
    if (b.base != nullptr)
        region_pool().give({b.base, b.capacity, b.written});
}

} // namespace

namespace {

// A function's entry or exit for one count of arguments and saved registers, encoded once: every
// function of a mod starts and ends with the same few pushes, pops and moves.
struct Block {
    uint8_t bytes[48] = {};
    uint8_t size = 0;
};

// The pushes of the saved registers, the padding that keeps the stack 16-byte aligned at every
// call (the return address and the pushes count), and the arguments' moves into S0, S1, ...
Block entry_block(size_t args, int saveds) {
    Block b;
    Insn i{b.bytes};
    for (int r = 0; r < saveds; ++r) {
        const uint8_t n = number(Reg(static_cast<uint8_t>(Reg::S0) + r));
        if (n >= 8)
            i.put(0x41);
        i.put(uint8_t(0x50 | (n & 7)));
    }
    if (saveds % 2 == 0) {
        i.reg_form(8, 0x83, static_cast<uint8_t>(Alu::Sub), kRspNumber);
        i.put(8);
    }
    for (size_t a = 0; a < args; ++a)
        i.reg_form(8, 0x89, kArgNumbers[a], number(Reg(static_cast<uint8_t>(Reg::S0) + a)));
    b.size = uint8_t(i.p - b.bytes);
    return b;
}

// The entry undone, then the return.
Block exit_block(int saveds) {
    Block b;
    Insn i{b.bytes};
    if (saveds % 2 == 0) {
        i.reg_form(8, 0x83, static_cast<uint8_t>(Alu::Add), kRspNumber);
        i.put(8);
    }
    for (int r = saveds - 1; r >= 0; --r) {
        const uint8_t n = number(Reg(static_cast<uint8_t>(Reg::S0) + r));
        if (n >= 8)
            i.put(0x41);
        i.put(uint8_t(0x58 | (n & 7)));
    }
    i.put(0xC3);
    b.size = uint8_t(i.p - b.bytes);
    return b;
}

struct Blocks {
    Block entries[kMaxSaveds + 1][kMaxSaveds + 1]; // by argument count, then saved registers
    Block exits[kMaxSaveds + 1];
    Blocks() {
        for (int saveds = 0; saveds <= kMaxSaveds; ++saveds) {
            for (int args = 0; args <= saveds; ++args)
                entries[args][saveds] = entry_block(size_t(args), saveds);
            exits[saveds] = exit_block(saveds);
        }
    }
};
const Blocks& blocks() {
    static const Blocks made;
    return made;
}

} // namespace

struct Compiler::Impl {
    Impl() : handler(failed) {
        code.init(asmjit::Environment::host());
        code.setErrorHandler(&handler);
        code.attach(&a);
        buffer = acquire_buffer(kInitialCapacity);
        bytes = buffer.base;
        capacity = buffer.capacity;
        cursor = bytes;
        limit = bytes + capacity - kLongestInstruction;
    }
    ~Impl() {
        if (bytes != nullptr) {
            buffer.written = std::max(buffer.written, used());
            release_buffer(buffer);
        }
    }

    bool failed = false;
    FailureHandler handler;
    asmjit::CodeHolder code;
    x::Assembler a;
    // The code so far. The assembler writes an instruction into its own buffer, and its bytes
    // move here before the next is encoded directly (none of them refers to a label or an address
    // of its own, so they stand anywhere unchanged).
    Buffer buffer;
    uint8_t* bytes = nullptr; // the buffer's base, null once generated into
    size_t capacity = 0;
    uint8_t* cursor = nullptr; // where the next byte goes
    uint8_t* limit = nullptr;  // the last room for an instruction
    bool assembled = false;                                       // the assembler holds bytes
    std::unique_ptr<Code::SlotArena> slots = std::make_unique<Code::SlotArena>();
    // Every emitted placeholder in code order, and the label offset each is bound to.
    static constexpr size_t kUnbound = SIZE_MAX;
    std::vector<size_t> patches;
    std::vector<size_t> patch_targets;
    int saveds = 0;
    bool padded = false;

    static constexpr size_t kInitialCapacity = 64 * 1024;
    static constexpr size_t kLongestInstruction = 16;

    size_t used() const { return size_t(cursor - bytes); }

    // Room for `more` bytes and then one more instruction.
    [[gnu::noinline]] void reserve(size_t more) {
        size_t n = used();
        if (capacity - n >= more + kLongestInstruction)
            return;
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_t grown = (std::max(capacity * 2, n + more + kLongestInstruction) + page - 1) / page * page;
        // The pages move to the larger mapping as they are, without a copy.
        void* larger = mremap(bytes, capacity, grown, MREMAP_MAYMOVE);
        if (larger == MAP_FAILED)
            throw std::bad_alloc();
        bytes = static_cast<uint8_t*>(larger);
        capacity = grown;
        buffer.base = bytes;
        buffer.capacity = capacity;
        cursor = bytes + n;
        limit = bytes + capacity - kLongestInstruction;
    }
    // Moves what the assembler wrote behind the code so far.
    [[gnu::noinline]] void drain() {
        size_t n = a.offset();
        reserve(n);
        std::memcpy(cursor, a.bufferData(), n);
        cursor += n;
        a.setOffset(0);
        assembled = false;
    }
    size_t offset() {
        if (assembled)
            drain();
        return used();
    }
    // The assembler, for the forms not encoded here.
    x::Assembler& as() {
        assembled = true;
        return a;
    }

    Insn begin() {
        if (assembled)
            drain();
        if (cursor > limit)
            reserve(0);
        return Insn{cursor};
    }
    void emit(const Insn& i) { cursor = i.p; }
    void emit_byte(uint8_t b) {
        Insn i = begin();
        i.put(b);
        emit(i);
    }

    void reg_form(uint32_t size, uint16_t op, uint8_t reg, uint8_t rm, bool byte_reg = false) {
        Insn i = begin();
        i.reg_form(size, op, reg, rm, byte_reg);
        emit(i);
    }
    void mem_form(uint32_t size, uint16_t op, uint8_t reg, Address m, bool byte_reg = false) {
        Insn i = begin();
        i.mem_form(size, op, reg, m, byte_reg);
        emit(i);
    }

    void mov_rr(uint32_t size, uint8_t dst, uint8_t src) { reg_form(size, 0x89, src, dst); }
    void mov_rm(uint32_t size, uint8_t dst, Address m) { mem_form(size, 0x8B, dst, m); }
    void mov_mr(uint32_t size, Address m, uint8_t src) {
        mem_form(size, size == 1 ? 0x88 : 0x89, src, m, size == 1 && needs_rex_for_byte(src));
    }
    // The shortest form: a sign-extended 32-bit immediate, else all 64 bits.
    void mov_ri(uint8_t dst, int64_t v) {
        Insn i = begin();
        if (fits_i32(v)) {
            i.reg_form(8, 0xC7, 0, dst);
            i.put32(uint32_t(v));
        } else {
            i.prefixes(8, 0, 0, dst, false);
            i.put(uint8_t(0xB8 | (dst & 7)));
            i.put64(uint64_t(v));
        }
        emit(i);
    }
    void mov_mi(uint32_t size, Address m, int64_t v) {
        Insn i = begin();
        i.mem_form(size, size == 1 ? 0xC6 : 0xC7, 0, m);
        i.put_imm(size, v);
        emit(i);
    }
    // Widening moves from a register (`from` bytes) into a 32-bit (zero) or 64-bit (sign) one.
    void movzx_rr(uint8_t dst, uint8_t src, uint32_t from) {
        reg_form(4, from == 1 ? 0x0FB6 : 0x0FB7, dst, src, from == 1 && needs_rex_for_byte(src));
    }
    void movsx_rr(uint8_t dst, uint8_t src, uint32_t from) {
        if (from == 4)
            reg_form(8, 0x63, dst, src);
        else
            reg_form(8, from == 1 ? 0x0FBE : 0x0FBF, dst, src, from == 1 && needs_rex_for_byte(src));
    }
    void movzx_rm(uint8_t dst, Address m, uint32_t from) { mem_form(4, from == 1 ? 0x0FB6 : 0x0FB7, dst, m); }
    void movsx_rm(uint8_t dst, Address m, uint32_t from) {
        mem_form(8, from == 4 ? 0x63 : from == 1 ? 0x0FBE : 0x0FBF, dst, m);
    }

    void alu_rr(uint32_t size, Alu op, uint8_t dst, uint8_t src) {
        reg_form(size, uint16_t(static_cast<uint8_t>(op) << 3 | 1), src, dst);
    }
    void alu_rm(uint32_t size, Alu op, uint8_t dst, Address m) {
        mem_form(size, uint16_t(static_cast<uint8_t>(op) << 3 | 3), dst, m);
    }
    void alu_mr(uint32_t size, Alu op, Address m, uint8_t src) {
        mem_form(size, uint16_t(static_cast<uint8_t>(op) << 3 | 1), src, m);
    }
    // An 8-bit immediate when it fits, the accumulator's short form, else a 32-bit one.
    void alu_ri(uint32_t size, Alu op, uint8_t dst, int64_t v) {
        Insn i = begin();
        uint8_t ext = static_cast<uint8_t>(op);
        if (fits_i8(v)) {
            i.reg_form(size, 0x83, ext, dst);
            i.put(uint8_t(v));
        } else if (dst == kRaxNumber) {
            i.prefixes(size, 0, 0, 0, false);
            i.put(uint8_t(ext << 3 | 5));
            i.put32(uint32_t(v));
        } else {
            i.reg_form(size, 0x81, ext, dst);
            i.put32(uint32_t(v));
        }
        emit(i);
    }
    void alu_mi(uint32_t size, Alu op, Address m, int64_t v) {
        Insn i = begin();
        bool short_imm = fits_i8(v);
        i.mem_form(size, short_imm ? 0x83 : 0x81, static_cast<uint8_t>(op), m);
        short_imm ? i.put(uint8_t(v)) : i.put32(uint32_t(v));
        emit(i);
    }
    void alu(uint32_t size, Alu op, uint8_t dst, const Source& src) {
        switch (src.kind) {
        case Source::Kind::Reg:
            return alu_rr(size, op, dst, src.reg);
        case Source::Kind::Mem:
            return alu_rm(size, op, dst, src.mem);
        default:
            return alu_ri(size, op, dst, src.imm);
        }
    }

    void shift_ri(uint32_t size, Shift op, uint8_t dst, int64_t count) {
        Insn i = begin();
        if (count == 1) {
            i.reg_form(size, 0xD1, static_cast<uint8_t>(op), dst);
        } else {
            i.reg_form(size, 0xC1, static_cast<uint8_t>(op), dst);
            i.put(uint8_t(count));
        }
        emit(i);
    }
    void shift_cl(uint32_t size, Shift op, uint8_t dst) { reg_form(size, 0xD3, static_cast<uint8_t>(op), dst); }

    // push (0x50) or pop (0x58) of a register.
    void stack_op(uint8_t op, uint8_t r) {
        Insn i = begin();
        if (r >= 8)
            i.put(0x41);
        i.put(uint8_t(op | (r & 7)));
        emit(i);
    }

    Jump placeholder(std::initializer_list<uint8_t> opcode) {
        Insn i = begin();
        for (uint8_t b : opcode)
            i.put(b);
        i.put32(0);
        emit(i);
        Jump jump{offset() - 4, patches.size()};
        patches.push_back(jump.patch);
        patch_targets.push_back(kUnbound);
        return jump;
    }

    // r := the value of `src` at `size` bytes, extended as `kind`.
    void load(uint8_t r, Mov kind, const Operand& src) {
        switch (src.kind) {
        case Operand::Kind::Imm:
            mov_ri(r, extend(kind, src.imm));
            return;
        case Operand::Kind::Reg: {
            uint8_t s = number(src.reg);
            switch (kind) {
            case Mov::Word:
                if (s != r)
                    mov_rr(8, r, s);
                return;
            case Mov::U32:
                mov_rr(4, r, s);
                return;
            case Mov::S32:
            case Mov::S16:
            case Mov::S8:
                movsx_rr(r, s, mov_size(kind));
                return;
            default:
                movzx_rr(r, s, mov_size(kind));
                return;
            }
        }
        case Operand::Kind::Mem: {
            Address m = address(src);
            switch (kind) {
            case Mov::Word:
                mov_rm(8, r, m);
                return;
            case Mov::U32:
                mov_rm(4, r, m);
                return;
            case Mov::S32:
            case Mov::S16:
            case Mov::S8:
                movsx_rm(r, m, mov_size(kind));
                return;
            default:
                movzx_rm(r, m, mov_size(kind));
                return;
            }
        }
        default:
            failed = true;
            return;
        }
    }

    // The low `size` bytes of r into `dst` (a register gets them zero-extended to the word).
    void store(const Operand& dst, uint8_t r, uint32_t size) {
        if (is(dst, Operand::Kind::Mem)) {
            mov_mr(size, address(dst), r);
        } else if (is(dst, Operand::Kind::Reg)) {
            uint8_t d = number(dst.reg);
            if (size >= 4)
                mov_rr(size, d, r);
            else
                movzx_rr(d, r, size);
        } else {
            failed = true;
        }
    }

    // An operand as a second source: a register, memory or an immediate that fits 32 bits; a
    // wider immediate goes through `spare` when there is one (it is negative when not).
    bool source(const Operand& o, uint32_t size, Source& out, int spare) {
        switch (o.kind) {
        case Operand::Kind::Reg:
            out.kind = Source::Kind::Reg;
            out.reg = number(o.reg);
            return true;
        case Operand::Kind::Mem:
            out.kind = Source::Kind::Mem;
            out.mem = address(o);
            return true;
        case Operand::Kind::Imm:
            if (size == 8 && !fits_i32(o.imm)) {
                if (spare < 0)
                    return false;
                mov_ri(uint8_t(spare), o.imm);
                out.kind = Source::Kind::Reg;
                out.reg = uint8_t(spare);
                return true;
            }
            out.kind = Source::Kind::Imm;
            out.imm = size == 8 ? o.imm : int64_t(int32_t(o.imm));
            return true;
        default:
            return false;
        }
    }

    void float_load(const x::Xmm& r, FWidth w, const Operand& src) {
        if (is(src, Operand::Kind::FReg)) {
            if (xmm(src.freg).id() != r.id())
                as().movaps(r, xmm(src.freg));
        } else if (is(src, Operand::Kind::Mem)) {
            w == FWidth::F64 ? as().movsd(r, memory(src, 8)) : as().movss(r, memory(src, 4));
        } else {
            failed = true;
        }
    }

    void float_store(const Operand& dst, FWidth w, const x::Xmm& r) {
        if (is(dst, Operand::Kind::FReg)) {
            if (xmm(dst.freg).id() != r.id())
                as().movaps(xmm(dst.freg), r);
        } else if (is(dst, Operand::Kind::Mem)) {
            w == FWidth::F64 ? as().movsd(memory(dst, 8), r) : as().movss(memory(dst, 4), r);
        } else {
            failed = true;
        }
    }

    // A jump (ModRM extension 4) or call (2) to a register, a memory word or a constant address.
    void transfer(uint8_t ext, const Operand& target) {
        switch (target.kind) {
        case Operand::Kind::Reg:
            reg_form(4, 0xFF, ext, number(target.reg));
            return;
        case Operand::Kind::Mem:
            mem_form(4, 0xFF, ext, address(target));
            return;
        case Operand::Kind::Imm:
            mov_ri(kTmpNumber, target.imm);
            reg_form(4, 0xFF, ext, kTmpNumber);
            return;
        default:
            failed = true;
            return;
        }
    }

    // The bytes of a block encoded once; the exit's without its return before a tail call.
    void put_block(const Block& block, size_t size) {
        if (assembled)
            drain();
        if (capacity - used() < sizeof block.bytes + kLongestInstruction)
            reserve(sizeof block.bytes);
        std::memcpy(cursor, block.bytes, sizeof block.bytes);
        cursor += size;
    }
    void put_block(const Block& block) { put_block(block, block.size); }
    void epilogue() { put_block(blocks().exits[saveds], blocks().exits[saveds].size - 1u); }
};

constexpr uint8_t kJmpExt = 4, kCallExt = 2;

Compiler::Compiler() : impl_(std::make_unique<Impl>()) {}
Compiler::~Compiler() = default;

bool Compiler::failed() const { return impl_->failed; }

void Compiler::enter(std::initializer_list<ArgType> args, int, int saveds) {
    Impl& s = *impl_;
    if (saveds < 0 || saveds > kMaxSaveds || args.size() > size_t(saveds)) {
        s.failed = true;
        return;
    }
    s.saveds = saveds;
    s.padded = saveds % 2 == 0;
    s.put_block(blocks().entries[args.size()][saveds]);
}

void Compiler::ret() { impl_->put_block(blocks().exits[impl_->saveds]); }

Label Compiler::label() { return Label{impl_->offset()}; }

Jump Compiler::jump() { return impl_->placeholder({0xE9}); }

void Compiler::jump_indirect(const Operand& target) { impl_->transfer(kJmpExt, target); }

Jump Compiler::cmp_jump(Cond cond, const Operand& a, const Operand& b) {
    if (is_float_cond(cond))
        impl_->failed = true;
    flag_sub(true, a, b);
    return impl_->placeholder({0x0F, uint8_t(0x80 | static_cast<uint8_t>(int_cond(cond)))});
}

void Compiler::set_label(Jump jump, Label target) {
    Impl& s = *impl_;
    if (jump.index >= s.patches.size() || s.patches[jump.index] != jump.patch) {
        s.failed = true; // not a jump of this compiler
        return;
    }
    s.patch_targets[jump.index] = target.offset;
}

Jump Compiler::call() { return impl_->placeholder({0xE8}); }

RewritableCall Compiler::call_rewritable(void* provisional) {
    Impl& s = *impl_;
    uint64_t* slot = s.slots->allocate(reinterpret_cast<uint64_t>(provisional));
    s.mov_ri(kTmpNumber, static_cast<int64_t>(reinterpret_cast<uint64_t>(slot)));
    s.mem_form(4, 0xFF, kCallExt, Address{kTmpNumber});
    return RewritableCall{slot};
}

void Compiler::call_indirect(const Operand& target) { impl_->transfer(kCallExt, target); }

void Compiler::tail_call_indirect(const Operand& target) {
    Impl& s = *impl_;
    if (is(target, Operand::Kind::Reg)) {
        s.mov_rr(8, kTmpNumber, number(target.reg));
    } else if (is(target, Operand::Kind::Imm)) {
        s.mov_ri(kTmpNumber, target.imm);
    } else if (is(target, Operand::Kind::Mem)) {
        s.mov_rm(8, kTmpNumber, address(target));
    } else {
        s.failed = true;
        return;
    }
    s.epilogue();
    s.reg_form(4, 0xFF, kJmpExt, kTmpNumber);
}

void Compiler::mov(Mov kind, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    if (is(dst, Operand::Kind::Reg))
        return s.load(number(dst.reg), kind, src);
    if (!is(dst, Operand::Kind::Mem)) {
        s.failed = true;
        return;
    }
    uint32_t size = mov_size(kind);
    if (is(src, Operand::Kind::Reg)) {
        s.mov_mr(size, address(dst), number(src.reg));
    } else if (is(src, Operand::Kind::Imm) && (size < 8 || fits_i32(src.imm))) {
        s.mov_mi(size, address(dst), size == 8 ? src.imm : int64_t(int32_t(extend(kind, src.imm))));
    } else {
        s.load(kTmpNumber, kind, src);
        s.mov_mr(size, address(dst), kTmpNumber);
    }
}

void Compiler::load_word(Reg dst, Reg base, int32_t disp) {
    impl_->mov_rm(8, number(dst), Address{number(base), 0, false, disp});
}

void Compiler::store_word(Reg base, int32_t disp, Reg src) {
    impl_->mov_mr(8, Address{number(base), 0, false, disp}, number(src));
}

void Compiler::load_constant(Reg dst, int64_t value) { impl_->mov_ri(number(dst), value); }

void Compiler::op2(Op2 op, const Operand& dst, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    bool wide = op < Op2::Add32;
    Op2 base = wide ? op : Op2(static_cast<uint8_t>(op) - static_cast<uint8_t>(Op2::Add32));
    uint32_t size = wide ? 8 : 4;
    bool shift = base >= Op2::Shl;
    bool commutative = base == Op2::Add || base == Op2::And || base == Op2::Or || base == Op2::Xor;
    Operand x_op = a_in, y_op = b_in;
    if (!is(dst, Operand::Kind::Reg) && !is(dst, Operand::Kind::Mem)) {
        s.failed = true;
        return;
    }
    if (shift && !(is(y_op, Operand::Kind::Imm) || (is(y_op, Operand::Kind::Reg) && y_op.reg == Reg::R1))) {
        s.failed = true; // a shift by register takes its count in R1
        return;
    }
    // Work in the destination register unless it is also the second source (or the shift count).
    uint8_t t = is(dst, Operand::Kind::Reg) ? number(dst.reg) : kTmpNumber;
    if (is(dst, Operand::Kind::Reg) && is(y_op, Operand::Kind::Reg) && y_op.reg == dst.reg &&
        !(is(x_op, Operand::Kind::Reg) && x_op.reg == dst.reg)) {
        if (commutative)
            std::swap(x_op, y_op);
        else
            t = kTmpNumber;
    }
    if (base == Op2::Add && is(dst, Operand::Kind::Reg) && is(x_op, Operand::Kind::Reg) && x_op.reg != dst.reg &&
        is(y_op, Operand::Kind::Imm) && fits_i32(y_op.imm)) {
        s.mem_form(size, 0x8D, t, Address{number(x_op.reg), 0, false, int32_t(y_op.imm)});
        return;
    }
    // A 32-bit arithmetic result clears the upper half by itself, so a first source already in
    // place needs no move; a shift keeps it, as a count of zero writes nothing.
    if (shift || !is(x_op, Operand::Kind::Reg) || number(x_op.reg) != t)
        s.load(t, wide ? Mov::Word : Mov::U32, x_op);
    Source src;
    if (!s.source(y_op, size, src, t == kTmpNumber ? -1 : kTmpNumber)) {
        s.failed = true;
        return;
    }
    switch (base) {
    case Op2::Add:
        s.alu(size, Alu::Add, t, src);
        break;
    case Op2::Sub:
        s.alu(size, Alu::Sub, t, src);
        break;
    case Op2::And:
        s.alu(size, Alu::And, t, src);
        break;
    case Op2::Or:
        s.alu(size, Alu::Or, t, src);
        break;
    case Op2::Xor:
        s.alu(size, Alu::Xor, t, src);
        break;
    default: {
        // x86 masks shift counts by the operand width, which serves the plain and masked forms.
        Shift kind = base == Op2::Shl || base == Op2::MShl     ? Shift::Shl
                     : base == Op2::Lshr || base == Op2::MLshr ? Shift::Shr
                     : base == Op2::Ashr || base == Op2::MAshr ? Shift::Sar
                                                               : Shift::Rol;
        if (src.kind == Source::Kind::Imm)
            s.shift_ri(size, kind, t, src.imm & (wide ? 63 : 31));
        else
            s.shift_cl(size, kind, t);
        break;
    }
    }
    if (!(is(dst, Operand::Kind::Reg) && number(dst.reg) == t))
        s.store(dst, t, size);
}

void Compiler::flag_sub(bool wide, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    uint32_t size = wide ? 8 : 4;
    uint8_t l = kTmpNumber;
    Address lm;
    bool left_mem = false;
    if (is(a_in, Operand::Kind::Reg)) {
        l = number(a_in.reg);
    } else if (is(a_in, Operand::Kind::Mem) && !is(b_in, Operand::Kind::Mem)) {
        lm = address(a_in);
        left_mem = true;
    } else {
        s.load(kTmpNumber, wide ? Mov::Word : Mov::U32, a_in);
    }
    Source src;
    bool spare = left_mem || l != kTmpNumber;
    if (!s.source(b_in, size, src, spare ? kTmpNumber : -1)) {
        s.failed = true;
        return;
    }
    if (left_mem) {
        src.kind == Source::Kind::Reg ? s.alu_mr(size, Alu::Cmp, lm, src.reg) : s.alu_mi(size, Alu::Cmp, lm, src.imm);
    } else {
        s.alu(size, Alu::Cmp, l, src);
    }
}

void Compiler::op0(Op0 op) {
    auto& a = impl_->as();
    switch (op) {
    case Op0::LMul:
        a.imul(x::rcx);
        return;
    case Op0::LMulU:
        a.mul(x::rcx);
        return;
    case Op0::LMul32:
        a.imul(x::ecx);
        return;
    case Op0::LMulU32:
        a.mul(x::ecx);
        return;
    case Op0::DivMod:
        a.cqo();
        a.idiv(x::rcx);
        return;
    case Op0::DivModU:
        a.xor_(x::edx, x::edx);
        a.div(x::rcx);
        return;
    case Op0::DivMod32:
        a.cdq();
        a.idiv(x::ecx);
        return;
    case Op0::DivModU32:
        a.xor_(x::edx, x::edx);
        a.div(x::ecx);
        return;
    }
}

void Compiler::fmov(FWidth w, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    if (is(dst, Operand::Kind::FReg))
        return s.float_load(xmm(dst.freg), w, src);
    if (is(src, Operand::Kind::FReg))
        return s.float_store(dst, w, xmm(src.freg));
    s.float_load(kFTmp, w, src);
    s.float_store(dst, w, kFTmp);
}

void Compiler::fop1(FOp1 op, FWidth w, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    bool dbl = w == FWidth::F64;
    // Sign-bit arithmetic on the bits, so NaN payloads pass through untouched.
    if (is(src, Operand::Kind::FReg))
        dbl ? s.as().movq(kTmp, xmm(src.freg)) : s.as().movd(kTmp.r32(), xmm(src.freg));
    else
        s.load(kTmpNumber, dbl ? Mov::Word : Mov::U32, src);
    auto& a = s.as();
    if (dbl)
        op == FOp1::Neg ? a.btc(kTmp, 63) : a.btr(kTmp, 63);
    else
        op == FOp1::Neg ? a.xor_(kTmp.r32(), 0x80000000u) : a.and_(kTmp.r32(), 0x7FFFFFFF);
    if (is(dst, Operand::Kind::FReg))
        dbl ? a.movq(xmm(dst.freg), kTmp) : a.movd(xmm(dst.freg), kTmp.r32());
    else if (is(dst, Operand::Kind::Mem))
        a.mov(memory(dst, dbl ? 8 : 4), dbl ? kTmp : kTmp.r32());
    else
        s.failed = true;
}

void Compiler::fop2(FOp2 op, FWidth w, const Operand& dst, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    bool dbl = w == FWidth::F64;
    x::Xmm t = kFTmp;
    if (is(dst, Operand::Kind::FReg) && !(is(b_in, Operand::Kind::FReg) && b_in.freg == dst.freg &&
                                          !(is(a_in, Operand::Kind::FReg) && a_in.freg == dst.freg)))
        t = xmm(dst.freg);
    s.float_load(t, w, a_in);
    auto& a = s.as();
    auto emit = [&](auto&& rhs) {
        switch (op) {
        case FOp2::Add:
            dbl ? a.addsd(t, rhs) : a.addss(t, rhs);
            break;
        case FOp2::Sub:
            dbl ? a.subsd(t, rhs) : a.subss(t, rhs);
            break;
        case FOp2::Mul:
            dbl ? a.mulsd(t, rhs) : a.mulss(t, rhs);
            break;
        default:
            dbl ? a.divsd(t, rhs) : a.divss(t, rhs);
            break;
        }
    };
    if (is(b_in, Operand::Kind::FReg))
        emit(xmm(b_in.freg));
    else if (is(b_in, Operand::Kind::Mem))
        emit(memory(b_in, dbl ? 8 : 4));
    else
        s.failed = true;
    s.float_store(dst, w, t);
}

void Compiler::fconv(Conv conv, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    bool to_int = conv >= Conv::I32FromF32;
    if (to_int) {
        bool from_dbl = conv == Conv::I32FromF64 || conv == Conv::IWFromF64;
        bool wide = conv == Conv::IWFromF32 || conv == Conv::IWFromF64;
        x::Gp t = is(dst, Operand::Kind::Reg) ? gp(dst.reg) : kTmp;
        x::Gp d = wide ? t : t.r32();
        if (is(src, Operand::Kind::FReg)) {
            from_dbl ? s.as().cvttsd2si(d, xmm(src.freg)) : s.as().cvttss2si(d, xmm(src.freg));
        } else if (is(src, Operand::Kind::Mem)) {
            from_dbl ? s.as().cvttsd2si(d, memory(src, 8)) : s.as().cvttss2si(d, memory(src, 4));
        } else {
            s.failed = true;
            return;
        }
        if (!same_reg(dst, t))
            s.store(dst, uint8_t(t.id()), wide ? 8 : 4);
        return;
    }
    bool to_dbl = conv == Conv::F64FromF32 || conv == Conv::F64FromI32 || conv == Conv::F64FromIW;
    x::Xmm t = is(dst, Operand::Kind::FReg) ? xmm(dst.freg) : kFTmp;
    if (conv == Conv::F64FromF32 || conv == Conv::F32FromF64) {
        bool from_dbl = conv == Conv::F32FromF64;
        if (is(src, Operand::Kind::FReg))
            from_dbl ? s.as().cvtsd2ss(t, xmm(src.freg)) : s.as().cvtss2sd(t, xmm(src.freg));
        else if (is(src, Operand::Kind::Mem))
            from_dbl ? s.as().cvtsd2ss(t, memory(src, 8)) : s.as().cvtss2sd(t, memory(src, 4));
        else
            return void(s.failed = true);
    } else {
        bool wide = conv == Conv::F32FromIW || conv == Conv::F64FromIW;
        uint32_t size = wide ? 8 : 4;
        if (is(src, Operand::Kind::Mem)) {
            to_dbl ? s.as().cvtsi2sd(t, memory(src, size)) : s.as().cvtsi2ss(t, memory(src, size));
        } else {
            x::Gp r = kTmp;
            if (is(src, Operand::Kind::Reg))
                r = gp(src.reg);
            else
                s.load(kTmpNumber, Mov::Word, src);
            to_dbl ? s.as().cvtsi2sd(t, sized(r, size)) : s.as().cvtsi2ss(t, sized(r, size));
        }
    }
    s.float_store(dst, to_dbl ? FWidth::F64 : FWidth::F32, t);
}

void Compiler::fcmp(FWidth w, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    bool dbl = w == FWidth::F64;
    x::Xmm l = kFTmp;
    if (is(a_in, Operand::Kind::FReg))
        l = xmm(a_in.freg);
    else
        s.float_load(l, w, a_in);
    if (is(b_in, Operand::Kind::FReg))
        dbl ? s.as().ucomisd(l, xmm(b_in.freg)) : s.as().ucomiss(l, xmm(b_in.freg));
    else if (is(b_in, Operand::Kind::Mem))
        dbl ? s.as().ucomisd(l, memory(b_in, 8)) : s.as().ucomiss(l, memory(b_in, 4));
    else
        s.failed = true;
}

uint8_t* Compiler::room(size_t size) {
    Impl& s = *impl_;
    if (s.assembled)
        s.drain();
    if (s.capacity - s.used() < size)
        s.reserve(size);
    return s.cursor;
}

void Compiler::commit(uint8_t* end) { impl_->cursor = end; }

void Compiler::select(Cond cond, Reg dst, const Operand& src) {
    Impl& s = *impl_;
    if (is_float_cond(cond)) {
        s.failed = true;
        return;
    }
    if (is(src, Operand::Kind::Reg)) {
        s.as().cmov(int_cond(cond), gp(dst), gp(src.reg));
    } else if (is(src, Operand::Kind::Mem)) {
        s.as().cmov(int_cond(cond), gp(dst), memory(src, 8));
    } else {
        s.mov_ri(kTmpNumber, src.imm); // mov leaves the flags alone
        s.as().cmov(int_cond(cond), gp(dst), kTmp);
    }
}

void Compiler::set_flag(Cond cond, Reg dst) {
    Impl& s = *impl_;
    x::Gp d = gp(dst);
    auto& a = s.as();
    a.set(int_cond(cond), d.r8());
    if (is_float_cond(cond)) {
        // An unordered compare sets the parity flag along with the others.
        a.setnp(kTmp.r8());
        a.and_(d.r8(), kTmp.r8());
    }
    a.movzx(d.r32(), d.r8());
}

std::unique_ptr<Code> Compiler::generate() {
    Impl& s = *impl_;
    if (s.failed)
        return nullptr;
    s.offset();
    if (std::find(s.patch_targets.begin(), s.patch_targets.end(), Impl::kUnbound) != s.patch_targets.end())
        return nullptr;
    size_t code_size = s.used();
    auto patch_at = [&](uint8_t* base) {
        for (size_t i = 0; i < s.patches.size(); ++i) {
            size_t patch = s.patches[i], target = s.patch_targets[i];
            int32_t disp = static_cast<int32_t>(int64_t(target) - int64_t(patch + 4));
            std::memcpy(base + patch, &disp, 4);
        }
    };
    // Large code is sealed where it was written; small code moves to a mapping of its size and
    // leaves the buffer to the next compiler.
    if (code_size >= Impl::kInitialCapacity) {
        uint8_t* base = s.bytes;
        patch_at(base);
        // Nothing of the buffer's earlier code outlives it.
        if (s.buffer.written > code_size)
            std::memset(base + code_size, 0, s.buffer.written - code_size);
        if (mprotect(base, s.capacity, PROT_READ | PROT_EXEC) != 0)
            return nullptr;
        __builtin___clear_cache(reinterpret_cast<char*>(base), reinterpret_cast<char*>(base) + code_size);
        const size_t size = s.capacity;
        s.buffer = Buffer{};
        s.bytes = s.cursor = s.limit = nullptr;
        s.capacity = 0;
        return std::unique_ptr<Code>(new Code(base, size, code_size, std::move(s.slots)));
    }
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = (code_size + page - 1) / page * page;
    if (size == 0)
        size = page;
    RegionPool::Region region = region_pool().take(size);
    void* base = region.base;
    if (base != nullptr) {
        if (mprotect(base, region.size, PROT_READ | PROT_WRITE) != 0) {
            munmap(base, region.size);
            return nullptr;
        }
        size = region.size;
    } else {
        // Every page is written at once: mapped in one go rather than a fault each.
        base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (base == MAP_FAILED)
            return nullptr;
    }
    std::memcpy(base, s.bytes, code_size);
    // Nothing of the region's earlier code outlives it.
    if (region.written > code_size)
        std::memset(static_cast<uint8_t*>(base) + code_size, 0, region.written - code_size);
    patch_at(static_cast<uint8_t*>(base));
    if (mprotect(base, size, PROT_READ | PROT_EXEC) != 0) {
        munmap(base, size);
        return nullptr;
    }
    __builtin___clear_cache(static_cast<char*>(base), static_cast<char*>(base) + code_size);
    return std::unique_ptr<Code>(new Code(base, size, code_size, std::move(s.slots)));
}

} // namespace Transmute::jit
