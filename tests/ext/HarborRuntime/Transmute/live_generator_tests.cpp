/*
 * Translates MIPS operations into host code with LiveGenerator, runs the result on a register
 * context and a block of emulated memory, and checks registers, memory and the calls made to the
 * runtime. Stub services write a line each into one global list, which the fixtures clear before
 * every test and tests clear again between runs. LiveCode drives the generator call by call, while
 * LiveFixture and OperationRows translate assembled functions through recompile_function_live.
 * Results are held against tables of expected values, against the same functions as compiled C,
 * and in PeerCheck against the Unicorn emulator. Code must be finished, and its call slots filled,
 * before it is run.
 */
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <sstream>

#include <unicorn/unicorn.h>

#include "Transmute/live_generator.hpp"
#include "fixture_results.hpp"
#include "live_test_context.hpp"
#include "operation_rows.h"
#include "recording_generator.hpp"

// The fixture's function in the compiled C text (translate_c.c), taking that runtime's context.
extern "C" void all_operations(uint8_t* rdram, void* ctx);

namespace Transmute {
namespace {

const auto all_operations_c_text = &::all_operations;

using testing_support::TranslationFixture;

using testing_support::TestContext;

// What the runtime services saw.
std::vector<std::string> calls;
// Each stub service reports through here, so the list gives both which services were reached and
// in what order. It is a global because the services are plain function pointers with no place for
// a test object.
void note(std::string s) { calls.push_back(std::move(s)); }

// The generated code passes the context on as an opaque pointer. The tests always start it with a
// TestContext, so casting back to that type gives access to the registers; element 4 is a0.
void looked_up(uint8_t*, recomp_context* ctx) {
    note("called with a0=" + std::to_string(reinterpret_cast<TestContext*>(ctx)->r[4]));
}
// Any address resolves to looked_up, so each indirect call in the translated code leaves two
// entries: the lookup with its call site, then the call with the a0 it was given.
TranslatedFunction* get_function(uint32_t vram, const CallerSite* from) {
    note("lookup " + std::to_string(vram) + " from " + from->name + " " + std::to_string(from->vram));
    return looked_up;
}
void switch_error(const char* function, uint32_t vram, uint32_t table) {
    note(std::string("switch_error ") + function + " " + std::to_string(vram) + " " + std::to_string(table));
}
void do_break(uint32_t vram) { note("break " + std::to_string(vram)); }
void syscall_handler(uint8_t*, recomp_context*, uint32_t vram) { note("syscall " + std::to_string(vram)); }
void pause_self(uint8_t*) { note("pause"); }
void trigger_event(uint8_t*, recomp_context*, uint32_t index) { note("event " + std::to_string(index)); }
// A fixed, recognizable value. Tests find it again in the register that received it, and as 4660
// in the note when it is written back.
uint32_t cop0_status_read(recomp_context*) { return 0x1234; }
void cop0_status_write(recomp_context*, uint32_t value) { note("status " + std::to_string(value)); }
void run_hook(uint8_t*, recomp_context*, uint64_t slot) { note("hook " + std::to_string(slot)); }
void import_target(uint8_t*, recomp_context* ctx) {
    note("import with a0=" + std::to_string(reinterpret_cast<TestContext*>(ctx)->r[4]));
}
void host_target(uint8_t*, recomp_context*) { note("host"); }

// The generated code reads these addresses when it runs, not when it is translated. One test
// changes an entry between two runs, so whoever modifies them has to put the old value back for
// the tests that follow.
uint32_t local_sections[2] = {0x80000000, 0x80010000};
uint32_t reference_sections[1] = {0x80400000};

// Supplies a stub for each service and leaves the hook tables empty. The base event index of 40 is
// deliberately not zero: a module's event 2 has to arrive at the runtime as 42. The two section
// arrays are passed by address, so later changes to them are seen by the generated code.
LiveInputs test_inputs() {
    LiveInputs in;
    in.base_event_index = 40;
    in.cop0_status_write = cop0_status_write;
    in.cop0_status_read = cop0_status_read;
    in.switch_error = switch_error;
    in.do_break = do_break;
    in.get_function = get_function;
    in.syscall_handler = syscall_handler;
    in.pause_self = pause_self;
    in.trigger_event = trigger_event;
    in.reference_section_addresses = reference_sections;
    in.local_section_addresses = local_sections;
    in.run_hook = run_hook;
    return in;
}

// The float names are filled along with the integer ones because they share bits in a MIPS
// instruction: ft lies where rt does and fs where rd does. Thus one helper serves lw and lwc1
// alike.
InstructionFields fields(uint32_t rd, uint32_t rs, uint32_t rt, int16_t imm = 0) {
    InstructionFields f{};
    f.rd = rd;
    f.rs = rs;
    f.rt = f.ft = rt;
    f.fs = rd;
    f.imm16 = imm;
    return f;
}

// The same sharing seen from the float side: fd occupies the bits of sa, fs those of rd and ft
// those of rt.
InstructionFields float_fields(uint32_t fd, uint32_t fs, uint32_t ft = 0) {
    InstructionFields f{};
    f.fd = f.sa = fd;
    f.fs = f.rd = fs;
    f.ft = f.rt = ft;
    return f;
}

// Emulated memory from 0x80000000, words in host order; a context for one thread.
class LiveCode : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        std::memset(&ctx, 0, sizeof ctx);
        // Points at the upper half of f0 on a little-endian host. Odd single registers are reached
        // through this pointer, so this start value selects the mode in which f1 is the high half
        // of f0.
        ctx.f_odd = reinterpret_cast<uint32_t*>(&ctx.f[0]) + 1;
        memory.assign(0x20000, 0);
    }

    // Wraps the body in one complete function at index 0, with the return and end calls the
    // generator needs, and finishes it. The generator itself is local, so everything needed for
    // running must be in the GeneratedCode that comes back.
    GeneratedCode build(const std::function<void(LiveGenerator&)>& body, LiveInputs inputs = test_inputs()) {
        LiveGenerator g(1, inputs);
        g.gen_function_start("f", 0);
        body(g);
        g.gen_return(empty, 0);
        g.gen_function_end();
        return g.finish();
    }

    // Stops before the call if generation failed. The assertion leaves only this helper, not the
    // test, so the expectations after a failed run still execute and fail too.
    void run(const GeneratedCode& code, size_t index = 0) {
        ASSERT_TRUE(code.good);
        code.functions.at(index)(memory.data(), reinterpret_cast<recomp_context*>(&ctx));
    }

    // Gives access to one emulated word as a host integer. The address must be word-aligned and
    // lie within the 0x20000 bytes from 0x80000000, since nothing here checks it.
    uint32_t& word(uint32_t vram) { return *reinterpret_cast<uint32_t*>(memory.data() + (vram - 0x80000000u)); }

    // Some generator calls want the translation context as an argument; with no sections or
    // functions in it, whatever these tests emit must come from the call arguments alone.
    Context empty;
    TestContext ctx;
    std::vector<uint8_t> memory;
};

// Covers the inputs where the host's divide instruction would fault: a zero divisor, and the most
// negative doubleword divided by -1. The console's results are expected instead, so the generated
// code has to handle those inputs apart.
TEST_F(LiveCode, MultiplyAndDivideGiveTheConsolesHiAndLo) {
    // For a zero divisor hi keeps the dividend and lo becomes -1 when the dividend is not negative
    // and 1 when it is. Word results are sign-extended: 0x7FFFFFFF times 2 is 0xFFFFFFFE, which
    // appears in lo as -2 with hi zero.
    const struct {
        InstrId id;
        uint64_t a, b, hi, lo;
    } cases[] = {
        {InstrId::Div, 7, 0, 7, ~0ull},
        {InstrId::Div, uint64_t(-7), 0, uint64_t(-7), 1},
        {InstrId::Divu, 7, 0, 7, ~0ull},
        {InstrId::Div, uint64_t(-7), 2, uint64_t(-1), uint64_t(-3)},
        {InstrId::Divu, 0xFFFFFFFF, 2, 1, 0x7FFFFFFF},
        {InstrId::Ddiv, 0x8000000000000000ull, ~0ull, 0, 0x8000000000000000ull},
        {InstrId::Ddiv, uint64_t(-7), 0, uint64_t(-7), 1},
        {InstrId::Ddivu, 100, 7, 2, 14},
        {InstrId::Ddivu, 5, 0, 5, ~0ull},
        {InstrId::Mult, 0x7FFFFFFF, 2, 0, uint64_t(-2)},
        {InstrId::Multu, 0xFFFFFFFF, 0xFFFFFFFF, uint64_t(-2), 1},
        {InstrId::Dmult, uint64_t(-2), 3, ~0ull, uint64_t(-6)},
        {InstrId::Dmultu, 1ull << 63, 4, 2, 0},
    };
    // All the functions are generated before any of them runs, so they are alive together and each
    // has to keep working after later ones were built.
    GeneratedCode code[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        InstrId id = cases[i].id;
        code[i] = build([&](LiveGenerator& g) {
            g.gen_muldiv(id, 4, 5);
            // hi and lo belong to the translated function and are not read from the context here,
            // so they are moved into r2 and r3 to make them visible.
            g.gen_unary_op(unary_operations.at(InstrId::Mfhi), fields(2, 0, 0));
            g.gen_unary_op(unary_operations.at(InstrId::Mflo), fields(3, 0, 0));
        });
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << mnemonic(cases[i].id) << " " << cases[i].a << ", " << cases[i].b);
        ctx.r[4] = cases[i].a;
        ctx.r[5] = cases[i].b;
        run(code[i]);
        EXPECT_EQ(ctx.r[2], cases[i].hi);
        EXPECT_EQ(ctx.r[3], cases[i].lo);
    }
}

// Loads at every alignment from 0x80000100: 11 22 33 44 88 99 AA BB.
TEST_F(LiveCode, LoadsReadTheWordSwappedMemory) {
    // Starting value of the target register. Its bytes differ from those in memory, so each byte
    // of a merged result shows whether it was loaded or kept.
    const uint64_t rt = 0xAAAAAAAABBCCDDEEull;
    // Words are stored in host order, so smaller accesses have to adjust the address: byte 0x101
    // of the console lies at host offset 0x102, where 0x11223344 has its 0x22. For a merge, lwl at
    // 0x101 loads 22 33 44 into the top of the word and keeps the register's lowest byte EE,
    // giving 0x223344EE.
    const struct {
        InstrId id;
        uint64_t address;
        uint64_t result;
    } cases[] = {
        {InstrId::Lw, 0x80000100, 0x11223344},
        {InstrId::Lw, 0x80000104, 0xFFFFFFFF8899AABBull},
        {InstrId::Lwu, 0x80000104, 0x8899AABB},
        {InstrId::Lb, 0x80000104, 0xFFFFFFFFFFFFFF88ull},
        {InstrId::Lb, 0x80000101, 0x22},
        {InstrId::Lbu, 0x80000107, 0xBB},
        {InstrId::Lh, 0x80000106, 0xFFFFFFFFFFFFAABBull},
        {InstrId::Lhu, 0x80000104, 0x8899},
        {InstrId::Ld, 0x80000100, 0x112233448899AABBull},
        // A register beyond the 32-bit range addresses as the console does: its low 32 bits.
        {InstrId::Lw, 0x180000100ull, 0x11223344},
        // The partial-word forms at every alignment (a byte-level model of the console's rules).
        {InstrId::Lwl, 0x80000100, 0x0000000011223344ull},
        {InstrId::Lwl, 0x80000101, 0x00000000223344EEull},
        {InstrId::Lwl, 0x80000102, 0x000000003344DDEEull},
        {InstrId::Lwl, 0x80000103, 0x0000000044CCDDEEull},
        {InstrId::Lwr, 0x80000100, 0xAAAAAAAABBCCDD11ull},
        {InstrId::Lwr, 0x80000101, 0xAAAAAAAABBCC1122ull},
        {InstrId::Lwr, 0x80000102, 0xAAAAAAAABB112233ull},
        {InstrId::Lwr, 0x80000103, 0x0000000011223344ull},
        {InstrId::Lwl, 0x80000104, 0xFFFFFFFF8899AABBull},
        {InstrId::Lwl, 0x80000105, 0xFFFFFFFF99AABBEEull},
        {InstrId::Lwl, 0x80000106, 0xFFFFFFFFAABBDDEEull},
        {InstrId::Lwl, 0x80000107, 0xFFFFFFFFBBCCDDEEull},
        {InstrId::Lwr, 0x80000104, 0xAAAAAAAABBCCDD88ull},
        {InstrId::Lwr, 0x80000105, 0xAAAAAAAABBCC8899ull},
        {InstrId::Lwr, 0x80000106, 0xAAAAAAAABB8899AAull},
        {InstrId::Lwr, 0x80000107, 0xFFFFFFFF8899AABBull},
        {InstrId::Ldl, 0x80000100, 0x112233448899AABBull},
        {InstrId::Ldl, 0x80000101, 0x2233448899AABBEEull},
        {InstrId::Ldl, 0x80000102, 0x33448899AABBDDEEull},
        {InstrId::Ldl, 0x80000103, 0x448899AABBCCDDEEull},
        {InstrId::Ldl, 0x80000104, 0x8899AABBBBCCDDEEull},
        {InstrId::Ldl, 0x80000105, 0x99AABBAABBCCDDEEull},
        {InstrId::Ldl, 0x80000106, 0xAABBAAAABBCCDDEEull},
        {InstrId::Ldl, 0x80000107, 0xBBAAAAAABBCCDDEEull},
        {InstrId::Ldr, 0x80000100, 0xAAAAAAAABBCCDD11ull},
        {InstrId::Ldr, 0x80000101, 0xAAAAAAAABBCC1122ull},
        {InstrId::Ldr, 0x80000102, 0xAAAAAAAABB112233ull},
        {InstrId::Ldr, 0x80000103, 0xAAAAAAAA11223344ull},
        {InstrId::Ldr, 0x80000104, 0xAAAAAA1122334488ull},
        {InstrId::Ldr, 0x80000105, 0xAAAA112233448899ull},
        {InstrId::Ldr, 0x80000106, 0xAA112233448899AAull},
        {InstrId::Ldr, 0x80000107, 0x112233448899AABBull},
    };
    word(0x80000100) = 0x11223344;
    word(0x80000104) = 0x8899AABB;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << mnemonic(c.id) << " " << std::hex << c.address);
        InstrId id = c.id;
        GeneratedCode code =
            build([&](LiveGenerator& g) { g.gen_binary_op(binary_operations.at(id), fields(0, 4, 2)); });
        // Ordinary addresses are sign-extended from 32 bits, as a console register holds them:
        // 0x80000100 becomes 0xFFFFFFFF80000100. The single case above 32 bits is passed
        // unchanged, because its upper bits are what it tests.
        ctx.r[4] = c.address >= 0x100000000ull ? c.address : uint64_t(int64_t(int32_t(uint32_t(c.address))));
        // Set again before each run, since the previous load has overwritten it and the partial
        // forms merge into whatever the register holds.
        ctx.r[2] = rt;
        run(code);
        EXPECT_EQ(ctx.r[2], c.result);
    }
}

TEST_F(LiveCode, StoresWriteTheWordSwappedMemory) {
    // w0 and w1 are the two words after the store. The left forms write the register's top bytes
    // from the address to the end of the word: swl at 0x101 puts 0A 0B 0C behind the untouched 11.
    // The right forms write the low bytes up to the address: sdr at 0x104 stores 04 to 08 and
    // leaves 99 AA BB.
    const struct {
        InstrId id;
        uint32_t address;
        uint64_t value;
        uint32_t w0, w1;
    } cases[] = {
        {InstrId::Sw, 0x80000100, 0x0A0B0C0D, 0x0A0B0C0D, 0x8899AABB},
        {InstrId::Sh, 0x80000102, 0xBEEF, 0x1122BEEF, 0x8899AABB},
        {InstrId::Sb, 0x80000101, 0xEF, 0x11EF3344, 0x8899AABB},
        {InstrId::Sd, 0x80000100, 0x0102030405060708ull, 0x01020304, 0x05060708},
        {InstrId::Swl, 0x80000100, 0x0A0B0C0D, 0x0A0B0C0D, 0x8899AABB},
        {InstrId::Swl, 0x80000101, 0x0A0B0C0D, 0x110A0B0C, 0x8899AABB},
        {InstrId::Swl, 0x80000102, 0x0A0B0C0D, 0x11220A0B, 0x8899AABB},
        {InstrId::Swl, 0x80000103, 0x0A0B0C0D, 0x1122330A, 0x8899AABB},
        {InstrId::Swr, 0x80000100, 0x0A0B0C0D, 0x0D223344, 0x8899AABB},
        {InstrId::Swr, 0x80000101, 0x0A0B0C0D, 0x0C0D3344, 0x8899AABB},
        {InstrId::Swr, 0x80000102, 0x0A0B0C0D, 0x0B0C0D44, 0x8899AABB},
        {InstrId::Swr, 0x80000103, 0x0A0B0C0D, 0x0A0B0C0D, 0x8899AABB},
        {InstrId::Sdl, 0x80000100, 0x0102030405060708ull, 0x01020304, 0x05060708},
        {InstrId::Sdl, 0x80000101, 0x0102030405060708ull, 0x11010203, 0x04050607},
        {InstrId::Sdl, 0x80000102, 0x0102030405060708ull, 0x11220102, 0x03040506},
        {InstrId::Sdl, 0x80000103, 0x0102030405060708ull, 0x11223301, 0x02030405},
        {InstrId::Sdl, 0x80000104, 0x0102030405060708ull, 0x11223344, 0x01020304},
        {InstrId::Sdl, 0x80000105, 0x0102030405060708ull, 0x11223344, 0x88010203},
        {InstrId::Sdl, 0x80000106, 0x0102030405060708ull, 0x11223344, 0x88990102},
        {InstrId::Sdl, 0x80000107, 0x0102030405060708ull, 0x11223344, 0x8899AA01},
        {InstrId::Sdr, 0x80000100, 0x0102030405060708ull, 0x08223344, 0x8899AABB},
        {InstrId::Sdr, 0x80000101, 0x0102030405060708ull, 0x07083344, 0x8899AABB},
        {InstrId::Sdr, 0x80000102, 0x0102030405060708ull, 0x06070844, 0x8899AABB},
        {InstrId::Sdr, 0x80000103, 0x0102030405060708ull, 0x05060708, 0x8899AABB},
        {InstrId::Sdr, 0x80000104, 0x0102030405060708ull, 0x04050607, 0x0899AABB},
        {InstrId::Sdr, 0x80000105, 0x0102030405060708ull, 0x03040506, 0x0708AABB},
        {InstrId::Sdr, 0x80000106, 0x0102030405060708ull, 0x02030405, 0x060708BB},
        {InstrId::Sdr, 0x80000107, 0x0102030405060708ull, 0x01020304, 0x05060708},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << mnemonic(c.id) << " " << std::hex << c.address);
        // Both words are restored for every case, because the store of the case before has changed
        // them.
        word(0x80000100) = 0x11223344;
        word(0x80000104) = 0x8899AABB;
        InstrId id = c.id;
        GeneratedCode code = build([&](LiveGenerator& g) { g.gen_store_op(store_operations.at(id), fields(0, 4, 2)); });
        ctx.r[4] = uint64_t(int64_t(int32_t(c.address)));
        ctx.r[2] = c.value;
        run(code);
        EXPECT_EQ(word(0x80000100), c.w0);
        // The second word is checked even for word-sized stores, where it must keep its old value;
        // a store that ran over the word's end would show here.
        EXPECT_EQ(word(0x80000104), c.w1);
    }
}

TEST_F(LiveCode, FloatRegistersInBothModes) {
    word(0x80000100) = 0x3F800000; // 1.0f
    // Two functions that differ only in the target register, f0 and f1, with the same address in
    // r4.
    GeneratedCode even =
        build([](LiveGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Lwc1), fields(0, 4, 0)); });
    GeneratedCode odd =
        build([](LiveGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Lwc1), fields(0, 4, 1)); });
    ctx.r[4] = 0xFFFFFFFF80000100ull;
    ctx.f[0] = 0x5555555566666666ull;
    ctx.f[1] = 0x7777777788888888ull;
    run(even);
    // A single load replaces the low half only; the 0x55555555 above it has to survive, as it is
    // the value of f1 in this mode.
    EXPECT_EQ(ctx.f[0], 0x555555553F800000ull);
    // Odd registers: the even one's high half, or their own slot with the mode bit set.
    run(odd);
    EXPECT_EQ(ctx.f[0], 0x3F8000003F800000ull);
    // Moving the pointer to the low half of f1 imitates a change of the mode bit. The same
    // compiled function then writes to f1, so the mode must be looked up at run time and not fixed
    // during translation.
    ctx.f_odd = reinterpret_cast<uint32_t*>(&ctx.f[1]);
    run(odd);
    EXPECT_EQ(ctx.f[1], 0x777777773F800000ull);
    // f0 still holds the value from the earlier run, so the second load did not reach its upper
    // half any more.
    EXPECT_EQ(ctx.f[0], 0x3F8000003F800000ull);

    // mov.s moves the single only: the odd register in the even one's high half keeps its value.
    GeneratedCode mov =
        build([](LiveGenerator& g) { g.gen_unary_op(unary_operations.at(InstrId::MovS), float_fields(0, 2)); });
    ctx.f[2] = 0x1111111122222222ull;
    run(mov);
    EXPECT_EQ(ctx.f[0], 0x3F80000022222222ull);
}

// Float to integer conversions give the machine's value for NaN and out-of-range input.
TEST_F(LiveCode, FloatToIntegerConversions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The input 2.5 separates two roundings: round.w.s is expected to go to 3, while cvt.w.s
    // follows the current mode, nearest with ties to even, and gives 2. NaN and values too large
    // for a word in either direction give 0x80000000, as the x86 conversion does.
    const struct {
        InstrId id;
        float in;
        uint32_t out;
    } cases[] = {
        {InstrId::CeilWS, 1.25f, 2},
        {InstrId::CeilWS, nan, 0x80000000},
        {InstrId::CeilWS, 1e30f, 0x80000000},
        {InstrId::FloorWS, -1.5f, uint32_t(-2)},
        {InstrId::FloorWS, nan, 0x80000000},
        {InstrId::FloorWS, -1e30f, 0x80000000},
        {InstrId::TruncWS, -2.75f, uint32_t(-2)},
        {InstrId::TruncWS, 1e30f, 0x80000000},
        {InstrId::RoundWS, 2.5f, 3},
        {InstrId::CvtWS, 2.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << mnemonic(c.id) << " " << c.in);
        InstrId id = c.id;
        GeneratedCode code =
            build([&](LiveGenerator& g) { g.gen_unary_op(unary_operations.at(id), float_fields(0, 2)); });
        std::memcpy(&ctx.f[2], &c.in, 4);
        run(code);
        // Only the low 32 bits are compared, since a word result fills just that half of the
        // register.
        EXPECT_EQ(uint32_t(ctx.f[0]), c.out);
    }
    // ceil.w.d and floor.w.d take the double view.
    GeneratedCode ceil_d =
        build([](LiveGenerator& g) { g.gen_unary_op(unary_operations.at(InstrId::CeilWD), float_fields(0, 2)); });
    // Rounding -0.5 up gives negative zero, which converts to integer 0; the other two inputs
    // cannot be represented and must give 0x80000000.
    for (double in : {std::nan(""), 1e30, -0.5}) {
        std::memcpy(&ctx.f[2], &in, 8);
        run(ceil_d);
        EXPECT_EQ(uint32_t(ctx.f[0]), std::isnan(in) || in > 1e10 ? 0x80000000u : 0u) << in;
    }
}

// Writes mode 1 from r8, reads it back into r9, then writes from register 0. That last write puts
// mode 0 back, so that rounding in whatever runs afterwards is not affected by this test.
TEST_F(LiveCode, RoundingModeRoundTripsThroughTheControlWord) {
    GeneratedCode code = build([](LiveGenerator& g) {
        g.gen_cop1_cs_write(8);
        g.gen_cop1_cs_read(9);
        g.gen_cop1_cs_write(0);
    });
    ctx.r[8] = 1;
    run(code);
    EXPECT_EQ(ctx.r[9], 1u);
}

TEST_F(LiveCode, ServicesAndHooksAreCalled) {
    LiveInputs inputs = test_inputs();
    // The maps are keyed by function index, and build always uses index 0. The values are hook
    // slots, which run_hook receives.
    inputs.entry_hooks[0] = 5;
    inputs.return_hooks[0] = 6;
    GeneratedCode code = build(
        [](LiveGenerator& g) {
            g.gen_trigger_event(2);
            g.gen_do_break(0x80000010);
            g.gen_pause_self();
            g.gen_syscall(0x80000020);
            g.gen_cop0_status_read(8);
            g.gen_cop0_status_write(8);
        },
        inputs);
    run(code);
    // The entry hook comes before anything in the body and the return hook after it. Event 2
    // appears as 40 + 2, and the status value read into r8 is passed on by the write: 0x1234 is
    // 4660.
    EXPECT_EQ(calls, (std::vector<std::string>{"hook 5", "event 42", "break 2147483664", "pause", "syscall 2147483680",
                                               "status 4660", "hook 6"}));
    EXPECT_EQ(ctx.r[8], 0x1234u);
}

// Calls to imports and reference symbols go through slots that are filled in after generation, so
// targets can be set without writing to executable memory.
TEST_F(LiveCode, CallSlotsArePatchedAsData) {
    LiveGenerator g(3, test_inputs());
    // Both functions call import 3, and each call site gets its own slot, which is why the count
    // below is 2 and why setting the target once has to reach both.
    for (uint64_t i = 0; i < 2; ++i) {
        g.gen_function_start(fmt::format("f{}", i), i);
        g.gen_call_reference_symbol(empty, section_index_import, 3, 0);
        g.gen_return(empty, i);
        g.gen_function_end();
    }
    g.gen_function_start("f2", 2);
    g.gen_call_reference_symbol(empty, 7, 0, 0x40);
    // A direct call to function 0 of the same module. That function calls import 3 in turn, which
    // accounts for the second import entry in the expected list.
    g.gen_call_context_function(empty, 0);
    g.gen_return(empty, 2);
    g.gen_function_end();
    GeneratedCode code = g.finish();
    ASSERT_TRUE(code.good);
    EXPECT_EQ(code.import_slots.count(3), 2u);
    ASSERT_EQ(code.num_reference_symbols(), 1u);
    // A reference symbol is packed into one doubleword: section index in the low 32 bits, offset
    // within the section in the high 32.
    EXPECT_EQ(code.reference_symbol(0), 7u | (0x40ull << 32));
    // Targets have to be set before the functions run. This covers every site that calls import 3,
    // in f0 as well as in f1.
    code.set_import_target(3, reinterpret_cast<void*>(import_target));
    code.set_import_target(9, reinterpret_cast<void*>(host_target)); // no call site: ignored
    code.set_reference_symbol_target(0, reinterpret_cast<void*>(host_target));
    ctx.r[4] = 11;
    // Function 1 yields the first import entry. Function 2 then yields the host entry from its
    // reference call and the last import entry through function 0.
    run(code, 1);
    run(code, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"import with a0=11", "host", "import with a0=11"}));

    // No mapping of the process is writable and executable at once.
    std::ifstream maps("/proc/self/maps");
    // Each line of this Linux listing begins with the address range and then permissions such as
    // r-xp. The generated code is still alive at this point, so its own mappings are among those
    // examined.
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        EXPECT_FALSE(perms.find('w') != std::string::npos && perms.find('x') != std::string::npos) << line;
    }
}

// Records all three arguments as text, so that a swapped or damaged pointer is seen as well as a
// wrong third argument.
void host_with_mod(uint8_t* rdram, recomp_context* ctx, uint64_t mod) {
    note(fmt::format("{} {} {}", static_cast<void*>(rdram), static_cast<void*>(ctx), mod));
}

// A shim is entered with the usual two arguments and calls a function that takes three, supplying
// the last one from a value fixed when the shim was made. The value used needs more than 32 bits,
// so truncation would be noticed.
TEST_F(LiveCode, AShimAddsItsArgument) {
    ShimFunction shim;
    ASSERT_TRUE(create_shim_function(shim, host_with_mod, 0x1234567890ull));
    shim.entry(memory.data(), reinterpret_cast<recomp_context*>(&ctx));
    EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("{} {} {}", static_cast<void*>(memory.data()),
                                                           static_cast<void*>(&ctx), 0x1234567890ull)}));
    // Freeing also clears both pointers of the structure, so a stale entry cannot be taken for a
    // usable one.
    free_shim_function(shim);
    EXPECT_EQ(shim.code, nullptr);
    EXPECT_EQ(shim.entry, nullptr);
}

// An unsupported request is not reported where it is made. The generator remembers it, accepts the
// remaining calls, and finish returns a result with no code and no functions, so callers need to
// look only at the good flag.
TEST_F(LiveCode, UnsupportedRequestsEmptyTheResult) {
    InstructionFields reloc = fields(0, 4, 0);
    reloc.reloc_type = 6;
    InstructionFields reserved = float_fields(0, 2);
    const std::pair<const char*, std::function<void(LiveGenerator&)>> cases[] = {
        {"named call", [](LiveGenerator& g) { g.gen_call_named_function("static_0_80000000"); }},
        {"missing label", [](LiveGenerator& g) { g.gen_goto("L_80000010"); }},
        {"second branch",
         [](LiveGenerator& g) {
             // The first branch is still open when the second one starts; branches have to be
             // closed before another is opened.
             g.gen_branch_open(branch_operations.at(InstrId::Beq), fields(0, 4, 5));
             g.gen_branch_open(branch_operations.at(InstrId::Beq), fields(0, 4, 5));
         }},
        {"relocated branch", [=](LiveGenerator& g) { g.gen_branch_open(branch_operations.at(InstrId::Beq), reloc); }},
        {"close without open", [](LiveGenerator& g) { g.gen_branch_close(); }},
        {"reserved operand",
         [=](LiveGenerator& g) {
             g.gen_unary_op({UnaryKind::None, OperandKind::FdReserved, OperandKind::FsSingle, false, false}, reserved);
         }},
        {"true",
         [](LiveGenerator& g) {
             g.gen_binary_op({BinaryKind::True, OperandKind::Rd, {}, false, false}, fields(2, 0, 0));
         }},
        {"never started", [this](LiveGenerator& g) { g.gen_call_context_function(empty, 0); }},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        // Room is declared for two functions, but only index 1 is started, so the last case's call
        // to function 0 has no code to lead to.
        LiveGenerator g(2, test_inputs());
        g.gen_function_start("f", 1);
        body(g);
        g.gen_return(empty, 1);
        g.gen_function_end();
        GeneratedCode code = g.finish();
        EXPECT_FALSE(code.good);
        EXPECT_EQ(code.code, nullptr);
        EXPECT_TRUE(code.functions.empty());
    }
    LiveInputs no_syscall = test_inputs();
    // A missing handler fails the generation as soon as the code needs it, instead of leaving a
    // null call to be met at run time.
    no_syscall.syscall_handler = nullptr;
    EXPECT_FALSE(build([](LiveGenerator& g) { g.gen_syscall(0x80000000); }, no_syscall).good);
}

// With no functions to generate, the result is empty but must still count as good; callers
// therefore cannot use an empty function list as the sign of failure. Even the inputs may be left
// at their defaults.
TEST(LiveGenerator, AModWithoutFunctionsFinishesEmptyButGood) {
    LiveGenerator g(0, LiveInputs{});
    GeneratedCode code = g.finish();
    EXPECT_TRUE(code.good);
    EXPECT_TRUE(code.functions.empty());
    EXPECT_EQ(code.num_reference_symbols(), 0u);
}

// The assembled fixture, translated live: the same results the compiled C text gives.
class LiveFixture : public TranslationFixture {
protected:
    void SetUp() override {
        // The base class has to go first: it fills ctx, which index_of and the translation below
        // read. Here ctx is the translation context, and the machine registers are in tctx.
        TranslationFixture::SetUp();
        std::memset(&tctx, 0, sizeof tctx);
        tctx.f_odd = reinterpret_cast<uint32_t*>(&tctx.f[0]) + 1;
        calls.clear();
        LiveInputs inputs = test_inputs();
        inputs.reference_section_addresses = reference_sections;
        // Sized for every function of the fixture although only the listed ones are translated, so
        // indices in the result stay the same as indices in ctx and index_of works for both.
        LiveGenerator g(ctx.functions.size(), inputs);
        ::testing::internal::CaptureStdout(); // the tail-call notes
        for (const char* name :
             {"callee",       "tail_target",    "shape_beq",        "shape_beql",      "shape_jal",
              "shape_bgezal", "shape_j_inside", "shape_jump_table", "branch_to_first", "two_targets",
              "two_calls",    "tail_beq",       "tail_j",           "registers",       "call_relocated_slot",
              "hand_written", "jt_lui_addiu",   "all_operations",   "symbol_calls",    "jump_to_self",
              "peer_data",    "traps"}) {
            // The textual output that translation also writes is of no interest here and is thrown
            // away for each function.
            std::ostringstream discard;
            EXPECT_TRUE(recompile_function_live(g, ctx, index_of(name), discard, {}, true)) << name;
        }
        ::testing::internal::GetCapturedStdout();
        code = g.finish();
        ASSERT_TRUE(code.good);
    }
    // Sets only a0 and a1. Other registers and the memory keep what earlier runs in the same test
    // left, so a test that depends on them has to set them itself.
    void run(const char* name, uint64_t a0, uint64_t a1 = 0) {
        tctx.r[4] = a0;
        tctx.r[5] = a1;
        code.functions.at(index_of(name))(memory.data(), reinterpret_cast<recomp_context*>(&tctx));
    }
    GeneratedCode code;
    TestContext tctx;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x20000);
};

// The same results the compiled C text gives.
TEST_F(LiveFixture, ControlFlowComputesWhatTheMipsCodeDoes) {
    for (const auto& c : testing_support::kControlFlowResults) {
        SCOPED_TRACE(::testing::Message() << c.function << " " << c.a0 << " " << c.a1);
        // Cleared so that a function which fails to set its result cannot pass with the value of
        // the case before.
        tctx.r[2] = 0;
        run(c.function, c.a0, c.a1);
        EXPECT_EQ(tctx.r[2], c.v0);
        // a0 is compared as well, because it shows what the code did to its argument on the way,
        // not only which value it returned.
        EXPECT_EQ(tctx.r[4], c.a0_after);
    }
}

TEST_F(LiveFixture, RelocatedImmediatesFollowTheSectionsRunTimeAddress) {
    run("call_relocated_slot", 0);
    // The translated immediate pair gives the run-time address of section 1, sign-extended to 64
    // bits.
    EXPECT_EQ(tctx.r[4], 0xFFFFFFFF80010000ull);
    // Only the table entry changes; the code is not generated again. The second run must follow
    // the new address, including the part of it that does not fit the upper immediate's round
    // value.
    local_sections[1] = 0x80128000;
    run("call_relocated_slot", 0);
    EXPECT_EQ(tctx.r[4], 0xFFFFFFFF80128000ull);
    // The array is shared by all tests in the file, so the original address is put back. The
    // checks above are non-fatal, which means this line is reached even if one of them fails.
    local_sections[1] = 0x80010000;
}

// A trap raises its exception where its comparison of the full registers holds (signed, or
// unsigned for the u forms): here a break naming the trap's address.
TEST_F(LiveFixture, TrapsBreakWhereTheirConditionHolds) {
    // The six traps are the first instructions of the function, one word each, so trap number t
    // lies at its start plus 4 * t.
    const uint32_t at = ctx.functions[index_of("traps")].vram;
    const auto breaks = [&](std::initializer_list<uint32_t> traps) {
        std::vector<std::string> out;
        for (uint32_t t : traps)
            out.push_back("break " + std::to_string(at + 4 * t)); // teq tne tge tgeu tlt tltu
        return out;
    };
    // The last row has equal low words but different upper halves. Compared in full, a0 is
    // positive and a1 negative, so tge holds; unsigned, a0 is the smaller, so tltu holds; and they
    // are not equal. A comparison of the low words alone would raise teq instead.
    const struct {
        uint64_t a0, a1;
        std::vector<std::string> expected;
    } cases[] = {
        {5, 5, breaks({0, 2, 3})},
        {~uint64_t{0}, 1, breaks({1, 3, 4})},
        {1, 2, breaks({1, 4, 5})},
        {0x80000000ull, 0xFFFFFFFF80000000ull, breaks({1, 2, 5})},
    };
    for (const auto& c : cases) {
        calls.clear();
        run("traps", c.a0, c.a1);
        EXPECT_EQ(calls, c.expected) << c.a0 << " " << c.a1;
    }
}

TEST_F(LiveFixture, CallsAndServicesReachTheRuntime) {
    // r25 holds the address the function calls through; being the stubs' business to resolve, it
    // need not belong to a real function.
    tctx.r[25] = 0x80000000;
    run("registers", 7);
    // A miss there names the routine making the call, at its own address.
    const std::string lookup =
        "lookup 2147483648 from registers " + std::to_string(ctx.functions[index_of("registers")].vram);
    // The routine makes two indirect calls, and each one performs its own lookup before the call.
    EXPECT_EQ(calls, (std::vector<std::string>{lookup, "called with a0=7", lookup, "called with a0=7"}));
    calls.clear();
    run("hand_written", 6, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"break 2147484160", "status 4660", "syscall 2147484184"}));
    EXPECT_EQ(tctx.r[8], 0x1234u);

    calls.clear();
    // Offset 4 selects an entry inside the table, so the dispatch jumps to its target and no
    // service is called. Offset 8 lies just past the end and takes the error exit.
    run("jt_lui_addiu", 4);
    EXPECT_TRUE(calls.empty());
    // The dispatch's exit names the function holding it, though functions were generated after it.
    run("jt_lui_addiu", 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"switch_error jt_lui_addiu " + std::to_string(0x80000268u) + " " +
                                               std::to_string(0x80000280u)}));

    calls.clear();
    ASSERT_EQ(code.num_reference_symbols(), 1u);
    // Both slots have to be filled before symbol_calls runs, since its calls go straight through
    // them.
    code.set_reference_symbol_target(0, reinterpret_cast<void*>(host_target));
    code.set_import_target(0, reinterpret_cast<void*>(import_target));
    run("symbol_calls", 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"import with a0=5", "host", "event 40"}));

    calls.clear();
    run("jump_to_self", 0);
    // A jump to itself would never end. It is expected to turn into a single pause, after which
    // the function returns, so the run finishes with exactly one entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause"}));
}

// The whole function against its compiled C text from the same registers and memory; each of its
// rows is also checked alone against the C text in OperationRows.EachRowGivesWhatTheCTextGives, and
// the rows a 32-bit processor runs against the emulator in
// PeerCheck.TableOperationsAgreeWithTheEmulatorOneByOne.
TEST_F(LiveFixture, EveryTableOperationGivesWhatTheCTextGives) {
    // all_operations reads and writes around a0 + 8 and ends with jr ra; after its memory rows it
    // leaves at beq when a0 equals a1, otherwise at bne. a0 addresses by its low 32 bits, whether
    // it holds them sign-extended or not.
    struct Start {
        const char* name;
        uint64_t a0, a1, t1, t2, f4;
    };
    // The same 32-bit address in two forms, zero-extended and sign-extended. Both must reach the
    // same memory.
    constexpr uint64_t positive = 0x80000100ull, negative = 0xFFFFFFFF80000100ull;
    const Start starts[] = {
        {"to bne", positive, 0, 0x12345678, 0xB, 0x3FF80000C0100000ull},
        {"to beq", positive, positive, 0xFFFFFFFFFDB97532ull, 0xFFFFFFFFFDB97532ull, 0x40091EB83FC00000ull},
        {"full doublewords", positive, 0, 0x123456789ABCDEF0ull, 0xFEDCBA9876543210ull, 0xC0091EB8BFC00000ull},
        {"sign-extended a0", negative, 0, 0x12345678, 0xB, 0x3FF80000C0100000ull},
    };
    for (const Start& start_state : starts) {
        SCOPED_TRACE(start_state.name);
        TestContext start{};
        start.r[4] = start_state.a0;
        start.r[5] = start_state.a1;
        start.r[9] = start_state.t1;
        start.r[10] = start_state.t2;
        start.r[29] = 0xFFFFFFFF80010000ull;
        start.f[4] = start_state.f4;
        std::vector<uint8_t> start_memory(memory.size());
        // The factor is odd, so the pattern runs through all 256 byte values before repeating: 5,
        // 18, 31 and so on. A load from a wrong nearby address therefore gives a different value.
        for (size_t b = 0; b < start_memory.size(); ++b)
            start_memory[b] = static_cast<uint8_t>(b * 13 + 5);

        TestContext expected = start;
        // Set after the copy, because the pointer must aim into the float registers of this very
        // context and not into those of another one.
        expected.f_odd = reinterpret_cast<uint32_t*>(&expected.f[0]) + 1;
        std::vector<uint8_t> expected_memory = start_memory;
        all_operations_c_text(expected_memory.data(), &expected);
        tctx = start;
        tctx.f_odd = reinterpret_cast<uint32_t*>(&tctx.f[0]) + 1;
        memory = start_memory;
        code.functions.at(index_of("all_operations"))(memory.data(), reinterpret_cast<recomp_context*>(&tctx));

        // Register 0 is left out, as it is constant zero on the processor and its slot carries no
        // result.
        for (int r = 1; r < 32; ++r)
            EXPECT_EQ(tctx.r[r], expected.r[r]) << "register " << r;
        for (int f = 0; f < 32; ++f)
            EXPECT_EQ(tctx.f[f], expected.f[f]) << "float register " << f;
        EXPECT_EQ(tctx.hi, expected.hi);
        EXPECT_EQ(tctx.lo, expected.lo);
        // Compared as one condition, so that a mismatch prints a single line instead of the
        // contents of two large vectors.
        EXPECT_TRUE(memory == expected_memory) << "memory";
        // The run reached the memory rows: ldc1 left f2 the doubleword at a0 + 8 (the last stores
        // write back what the loads read).
        uint32_t high = 0, low = 0;
        // Offset 0x108 is a0 + 8 less the start of memory. A doubleword keeps its high word at the
        // lower address, while each word itself is in host order, so the two halves are read
        // separately and joined.
        std::memcpy(&high, start_memory.data() + 0x108, 4);
        std::memcpy(&low, start_memory.data() + 0x10C, 4);
        EXPECT_EQ(tctx.f[2], uint64_t{high} << 32 | low);
    }
}

// Every row of the operation tables alone in a function (fixtures/operation_rows.s), translated
// live and run beside the compiled C text from the same registers, float registers and memory.
class OperationRows : public TranslationFixture {
protected:
    // Makes the base class load the rows fixture in place of its default one.
    std::string fixture_name() const override { return "rows"; }
    void SetUp() override {
        TranslationFixture::SetUp();
        LiveGenerator g(ctx.functions.size(), test_inputs());
        // Every function in this fixture is one row, so all of them are translated and none is
        // selected by name.
        for (size_t i = 0; i < ctx.functions.size(); ++i) {
            std::ostringstream discard;
            EXPECT_TRUE(recompile_function_live(g, ctx, i, discard, {}, true)) << ctx.functions[i].name;
        }
        code = g.finish();
        ASSERT_TRUE(code.good);
    }
    GeneratedCode code;
};

TEST_F(OperationRows, EachRowGivesWhatTheCTextGives) {
    // The integer operands t1 and t2 (the branch rows compare them), and f2 and f4: doubles whose
    // low halves are singles, so the .s and .d rows both see ordinary numbers.
    // t0 is what the stores write and what the unaligned loads merge into.
    struct Operands {
        const char* name;
        uint64_t t0, t1, t2, f2, f4;
    };
    // Read as doubles these are about 3.14 and 1.5. Their low halves, 0x3FC00000 and 0xC0100000,
    // are the singles 1.5 and -2.25.
    constexpr uint64_t pi_like = 0x40091EB83FC00000ull, one_and_a_half = 0x3FF80000C0100000ull;
    // A properly sign-extended negative word, which is what the word merges require of the
    // register they merge into.
    constexpr uint64_t word = 0xFFFFFFFF85060708ull;
    const Operands states[] = {
        {"ordinary", word, 0x12345678, 0xB, pi_like, one_and_a_half},
        {"negative and equal", word, 0xFFFFFFFFFDB97532ull, 0xFFFFFFFFFDB97532ull, one_and_a_half, pi_like},
        {"zero and the largest word", word, 0, 0x7FFFFFFF, pi_like, pi_like},
        {"full doublewords", 0x0102030405060708ull, 0x123456789ABCDEF0ull, 0xFEDCBA9876543210ull, pi_like,
         0xC0091EB8BFC00000ull},
    };
    // A word load merging into a register that holds no sign-extended word: the processor leaves
    // the upper half of a partial merge unpredictable, so only well-formed words are merged into.
    const std::set<std::string_view> word_merges = {"row_lwl", "row_lwr"};
    constexpr size_t kMemory = 0x20000;
    const std::set<std::string_view> unaligned_rows = {"row_lwl", "row_lwr", "row_swl", "row_swr",
                                                       "row_ldl", "row_ldr", "row_sdl", "row_sdr"};
    // The C table and the assembled fixture must have the same number of rows; otherwise some row
    // would go unchecked without notice.
    ASSERT_EQ(operation_row_count, ctx.functions.size());
    for (size_t row = 0; row < operation_row_count; ++row) {
        const std::string_view name = operation_rows[row].name;
        SCOPED_TRACE(name);
        // The function is found by the row's name, so the two lists need not be in the same order.
        TranslatedFunction* const live = code.functions.at(index_of(std::string(name)));
        // The unaligned forms also from every place in a doubleword.
        std::vector<uint32_t> offsets = {0};
        if (unaligned_rows.count(name) != 0)
            offsets = {0, 1, 2, 3, 4, 5, 6, 7};
        for (const Operands& state : states) {
            if (word_merges.count(name) != 0 && state.t0 != word)
                continue;
            for (const uint32_t offset : offsets) {
                SCOPED_TRACE(::testing::Message() << state.name << ", a0 + " << offset);
                TestContext start{};
                // Only a0 moves with the offset. a1 stays at a separate address 0x100 above, and
                // the stack pointer lies inside the memory block as well.
                start.r[4] = 0xFFFFFFFF80000100ull + offset;
                start.r[5] = 0xFFFFFFFF80000200ull;
                start.r[8] = state.t0;
                start.r[9] = state.t1;
                start.r[10] = state.t2;
                start.r[29] = 0xFFFFFFFF80010000ull;
                start.f[2] = state.f2;
                start.f[4] = state.f4;
                std::vector<uint8_t> start_memory(kMemory);
                for (size_t b = 0; b < kMemory; ++b)
                    start_memory[b] = static_cast<uint8_t>(b * 7 + 3);

                // Both sides start from identical copies of registers and memory, and neither sees
                // what the other writes.
                TestContext expected = start, got = start;
                expected.f_odd = reinterpret_cast<uint32_t*>(&expected.f[0]) + 1;
                got.f_odd = reinterpret_cast<uint32_t*>(&got.f[0]) + 1;
                std::vector<uint8_t> expected_memory = start_memory, got_memory = start_memory;
                operation_rows[row].c_text(expected_memory.data(), &expected);
                live(got_memory.data(), reinterpret_cast<recomp_context*>(&got));

                for (int r = 1; r < 32; ++r)
                    EXPECT_EQ(got.r[r], expected.r[r]) << "register " << r;
                for (int f = 0; f < 32; ++f)
                    EXPECT_EQ(got.f[f], expected.f[f]) << "float register " << f;
                EXPECT_TRUE(got_memory == expected_memory) << "memory";
            }
        }
    }
}

// The same words run by a MIPS32 big-endian emulator, from the same registers and memory.
class PeerCheck : public LiveFixture {
protected:
    // The return address and the stack both lie inside the mapped memory, at offsets 0x30000 and
    // 0x38000 of 0x40000, above where the tests place code and data.
    static constexpr uint32_t kMemory = 0x40000, kReturn = 0x80030000, kStack = 0x80038000;

    // The code binary's sections at their addresses, as bytes in the console's order.
    std::vector<uint8_t> image() const {
        std::vector<uint8_t> bytes(kMemory);
        // Sections are copied as they are, without swapping, since the emulator runs big-endian
        // and reads the console's byte order directly.
        for (const Section& section : ctx.sections)
            std::memcpy(bytes.data() + (section.ram_addr - 0x80000000u), ctx.binary.data() + section.rom_addr,
                        section.size);
        return bytes;
    }

    // `table_register` holds a jump table's entry: ours keeps the entry's address there (the
    // translation turns the table's lw into an address computation), the peer the loaded target.
    void compare(const char* name, std::vector<uint32_t> args, int table_register = 0) {
        SCOPED_TRACE(::testing::Message() << name << " " << ::testing::PrintToString(args));
        // Pads missing arguments with zero, so the loop can always fill a0 to a3, registers 4 to
        // 7.
        args.resize(4);
        uint32_t regs[32] = {};
        for (int r = 0; r < 4; ++r)
            regs[4 + r] = args[r];
        run_both(image(), regs, function(name).vram, code.functions.at(index_of(name)), table_register);
    }

    static uint32_t be_word(const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    }

    // The peer from `start` and `ours` from the same registers (sp and ra set here) and memory;
    // every register but ra (and `skip_register`) and every word of memory must agree.
    void run_both(const std::vector<uint8_t>& bytes, uint32_t (&regs)[32], uint32_t start, TranslatedFunction* ours,
                  int skip_register = 0) {
        // The caller's array is changed here, so that the emulator and the translated code both
        // start with this stack pointer. Reaching the return address is what ends the emulator's
        // run.
        regs[29] = kStack;
        regs[31] = kReturn;
        uc_engine* uc = nullptr;
        ASSERT_EQ(uc_open(UC_ARCH_MIPS, uc_mode(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &uc), UC_ERR_OK);
        // Memory is mapped from 0, although the code uses addresses from 0x80000000: MIPS maps
        // that segment directly to physical memory by dropping the top bits, so 0x80001000 is
        // found at 0x1000.
        ASSERT_EQ(uc_mem_map(uc, 0, kMemory, UC_PROT_ALL), UC_ERR_OK);
        ASSERT_EQ(uc_mem_write(uc, 0, bytes.data(), bytes.size()), UC_ERR_OK);
        for (int r = 1; r < 32; ++r)
            uc_reg_write(uc, UC_MIPS_REG_0 + r, &regs[r]);
        // Emulation stops when the function returns to kReturn. There is no time limit, but the
        // count of 100000 instructions keeps a runaway loop from hanging the test.
        ASSERT_EQ(uc_emu_start(uc, start, kReturn, 0, 100000), UC_ERR_OK);
        uint32_t peer_regs[32];
        for (int r = 0; r < 32; ++r)
            uc_reg_read(uc, UC_MIPS_REG_0 + r, &peer_regs[r]);
        std::vector<uint8_t> peer_bytes(kMemory);
        uc_mem_read(uc, 0, peer_bytes.data(), kMemory);
        uc_close(uc);

        // Ours: each word in host order at its address.
        memory.assign(kMemory, 0);
        // The emulator's bytes are big-endian and ours are host words, so each word is converted
        // on the way in. At the end the comparison reads the emulator's memory with the same
        // conversion.
        for (size_t at = 0; at < kMemory; at += 4) {
            uint32_t w = be_word(bytes, at);
            std::memcpy(memory.data() + at, &w, 4);
        }
        // Only the integer registers are reset; clearing the whole context would also wipe the
        // f_odd pointer that SetUp has set.
        std::memset(&tctx.r, 0, sizeof tctx.r);
        for (int r = 1; r < 32; ++r)
            tctx.r[r] = uint64_t(int64_t(int32_t(regs[r])));
        ours(memory.data(), reinterpret_cast<recomp_context*>(&tctx));

        // ra is written by the peer's jal and bgezal; the translation makes those native calls.
        for (int r = 1; r < 31; ++r) {
            // The default of 0 skips nothing, as the loop starts at register 1.
            if (r != skip_register) {
                EXPECT_EQ(tctx.r[r], uint64_t(int64_t(int32_t(peer_regs[r])))) << "register " << r;
            }
        }
        for (size_t at = 0; at < kMemory; at += 4) {
            uint32_t w;
            std::memcpy(&w, memory.data() + at, 4);
            // Ends at the first differing word; otherwise one wrong store pattern could report up
            // to 65,536 of them.
            ASSERT_EQ(w, be_word(peer_bytes, at)) << "word at 0x" << std::hex << (0x80000000u + at);
        }
    }
};

// Each row of all_operations that a 32-bit processor runs, alone in a function of its own (the
// operation, then mfhi v0, mflo v1, jr ra, nop), from the same registers and memory as the peer;
// every register and every word of memory must come out the same. hi and lo are a translated
// function's own and start at zero, as the C text's locals do; v0 and v1 show them.
TEST_F(PeerCheck, TableOperationsAgreeWithTheEmulatorOneByOne) {
    static const std::set<std::string_view> peer_runs = {
        "add",  "addi", "addiu", "addu", "and",  "andi", "lb",   "lbu",  "lh",  "lhu",  "lui",  "lw",
        "lwl",  "lwr",  "mfhi",  "mflo", "mthi", "mtlo", "nor",  "or",   "ori", "sb",   "sh",   "sll",
        "sllv", "slt",  "slti",  "sltiu", "sltu", "sra", "srav", "srl",  "srlv", "sub", "subu", "sw",
        "swl",  "swr",  "xor",   "xori"};
    constexpr uint32_t kAt = 0x80001000;
    // The words are swapped into the code binary's byte order, to match those taken from the
    // fixture. The final zero is the nop in the return's delay slot and reads the same either way.
    const uint32_t tail[] = {__builtin_bswap32(0x00001010u), __builtin_bswap32(0x00001812u),
                             __builtin_bswap32(0x03E00008u), 0};
    // Five instructions of four bytes: the row itself and the four words of the tail.
    constexpr uint32_t kBytes = 20;
    const Function& all = function("all_operations");
    std::set<std::string_view> checked;
    for (size_t i = 0; i < all.words.size(); ++i) {
        // Decoding needs the word in host order, so it is swapped back here, while the copy that
        // goes into the new function below stays in the binary's order.
        const Instruction ins(__builtin_bswap32(all.words[i]), all.vram + 4 * static_cast<uint32_t>(i));
        if (peer_runs.count(ins.mnemonic()) == 0)
            continue;
        SCOPED_TRACE(ins.disassemble());
        // Rows may use the same mnemonic more than once, and each is run; the set records only
        // which mnemonics were met, for the check at the end.
        checked.insert(ins.mnemonic());

        // Words keep the code binary's byte order, as the symbol-file reader leaves them.
        Context one;
        Section section;
        section.rom_addr = 0;
        section.ram_addr = kAt;
        section.size = kBytes;
        one.sections.push_back(section);
        Function alone;
        alone.vram = kAt;
        alone.rom = 0;
        alone.name = "alone";
        alone.words = {all.words[i], tail[0], tail[1], tail[2], tail[3]};
        // The function is entered consistently in the list of functions, in its section's list and
        // in the map by address, each time as index 0, just as a context read from a file would
        // refer to it.
        one.functions.push_back(alone);
        one.section_functions.push_back({0});
        one.functions_by_vram[kAt].push_back(0);
        one.binary.resize(kBytes);
        std::memcpy(one.binary.data(), alone.words.data(), kBytes);
        LiveGenerator g(1, test_inputs());
        std::ostringstream discard;
        ASSERT_TRUE(recompile_function_live(g, one, 0, discard, {}, true));
        const GeneratedCode alone_code = g.finish();
        ASSERT_TRUE(alone_code.good);

        // Registers that give every row distinct, non-overflowing operands; memory a pattern.
        uint32_t regs[32] = {};
        // The two pointers lie 0x100 apart within the pattern, and the operands 0x12345678 and 0xB
        // are small enough that the trapping forms add, addi and sub do not overflow.
        regs[4] = 0x80000100;
        regs[5] = 0x80000200;
        regs[8] = 0x0BADF00D;
        regs[9] = 0x12345678;
        regs[10] = 0x0000000B;
        std::vector<uint8_t> bytes(kMemory);
        for (size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<uint8_t>(b * 7 + 3);
        // The code is written over the pattern after it has been filled in, because the emulator
        // fetches its instructions from this same memory.
        std::memcpy(bytes.data() + (kAt - 0x80000000u), one.binary.data(), kBytes);
        run_both(bytes, regs, kAt, alone_code.functions.at(0));
    }
    // Every row of the set appears in the fixture.
    EXPECT_EQ(checked.size(), peer_runs.size());
}

TEST_F(PeerCheck, FixtureFunctionsAgreeWithTheEmulator) {
    // The data that peer_data works on begins 16 bytes into the second section, so its address
    // follows the section's placement.
    const uint32_t data = ctx.sections[1].ram_addr + 16;
    // The argument pairs include a negative value, both ends of the signed word range, an all-ones
    // word and the largest shift count, 31.
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {
        {"peer_data", {data, 5, 3}},
        {"peer_data", {data, uint32_t(-7), 100}},
        {"peer_data", {data, 0x7FFFFFFF, 2}},
        {"peer_data", {data, 123456, 0xFFFFFFFF}},
        {"peer_data", {data, 0x80000000, 0x1F}},
        {"shape_beq", {1, 1}},
        {"shape_beq", {1, 2}},
        {"shape_beql", {3, 3}},
        {"shape_beql", {3, 4}},
        {"shape_bgezal", {1}},
        {"shape_bgezal", {uint32_t(-1)}},
        {"shape_jal", {0}},
        {"shape_j_inside", {0}},
        {"shape_jump_table", {3}},
        {"branch_to_first", {5}},
        {"two_calls", {0}},
        {"tail_beq", {0}},
        {"tail_beq", {1}},
        {"tail_j", {0}},
        {"call_relocated_slot", {0}},
    };
    // These run with every register but ra compared, which includes index 3 of the jump table
    // function.
    for (const auto& [name, args] : cases)
        compare(name, args);
    // For indices 0 to 2 an entry is fetched from the table, and register 9 then differs by design
    // between the two sides, so it is left out of the comparison.
    for (uint32_t index : {0, 1, 2})
        compare("shape_jump_table", {index}, 9);
    // This function takes a byte offset into its table instead of an index, so its two entries are
    // at 0 and 4.
    for (uint32_t offset : {0, 4})
        compare("jt_lui_addiu", {offset}, 9);
}

} // namespace
} // namespace Transmute
