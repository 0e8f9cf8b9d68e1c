// The C text of fixture functions, compiled by the C compiler, run on a small C runtime.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_results.hpp"
#include "transmute_c_runtime.h"

extern "C" {
RECOMP_FUNC void shape_beq(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void shape_beql(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void shape_j_inside(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void shape_jump_table(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void branch_to_first(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void two_calls(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void tail_j(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void call_relocated_slot(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void registers(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void hand_written(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void jt_lui_addiu(uint8_t* rdram, recomp_context* ctx);
}

namespace {

// What the services saw.
struct Services {
    std::vector<std::string> calls;
    uint32_t status = 0x1234;
} services;

void record(std::string call) { services.calls.push_back(std::move(call)); }

void looked_up(uint8_t*, recomp_context* ctx) { record("called with a0=" + std::to_string(ctx->r4)); }

} // namespace

extern "C" {
uint32_t local_section_addresses[2] = {0x80000000, 0x80010000};
uint32_t reference_section_addresses[1] = {0x80400000};
uint32_t base_event_index = 0;
recomp_func_t lookup_function(uint32_t vram) {
    record("lookup " + std::to_string(vram));
    return looked_up;
}
void do_break(uint32_t vram) { record("break " + std::to_string(vram)); }
void recomp_syscall_handler(uint8_t*, recomp_context*, uint32_t vram) { record("syscall " + std::to_string(vram)); }
void switch_error(const char* function, uint32_t vram, uint32_t table) {
    record(std::string("switch_error ") + function + " " + std::to_string(vram) + " " + std::to_string(table));
}
uint32_t cop0_status_read(recomp_context*) { return services.status; }
void cop0_status_write(recomp_context*, uint32_t value) { record("status " + std::to_string(value)); }
int get_cop1_cs(void) { return 1; }
void set_cop1_cs(uint32_t value) { record("cop1_cs " + std::to_string(value)); }
void recomp_trigger_event(uint8_t*, recomp_context*, uint32_t) {}
void pause_self(uint8_t*) {}
void DDIV(int64_t, int64_t, uint64_t*, uint64_t*) {}
void DDIVU(uint64_t, uint64_t, uint64_t*, uint64_t*) {}
void DMULT(int64_t, int64_t, uint64_t*, uint64_t*) {}
void DMULTU(uint64_t, uint64_t, uint64_t*, uint64_t*) {}
}

namespace {

// The unaligned loads and stores as the processor defines them, on memory that keeps each word
// in host order: the byte at address a is at (a - 0x80000000) ^ 3. "Left" forms move the bytes
// from the address to the end of its word (or doubleword) into the register's high end, "right"
// forms those from the start of the word up to the address into its low end.
uint8_t& byte_at(uint8_t* rdram, uint32_t address) { return rdram[(address - 0x80000000u) ^ 3]; }

// Calls `move(memory byte, register byte number)` for each byte a left or right form moves: byte i
// of the aligned unit meets register byte size - 1 - (i - k) for "left" (k: the address's place in
// the unit), k - i for "right".
template <typename Move>
void each_part(uint8_t* rdram, gpr base, int32_t offset, unsigned size, bool left, Move move) {
    const uint32_t address = static_cast<uint32_t>(base) + static_cast<uint32_t>(offset);
    const unsigned k = address & (size - 1);
    const uint32_t aligned = address & ~(size - 1);
    for (unsigned i = left ? k : 0; i <= (left ? size - 1 : k); ++i)
        move(byte_at(rdram, aligned + i), left ? size - 1 - (i - k) : k - i);
}

uint64_t load_part(uint8_t* rdram, uint64_t rt, gpr base, int32_t offset, unsigned size, bool left) {
    each_part(rdram, base, offset, size, left, [&](uint8_t byte, unsigned to) {
        rt = (rt & ~(uint64_t{0xFF} << (8 * to))) | uint64_t{byte} << (8 * to);
    });
    return rt;
}

void store_part(uint8_t* rdram, int32_t offset, gpr base, uint64_t value, unsigned size, bool left) {
    each_part(rdram, base, offset, size, left,
              [&](uint8_t& byte, unsigned from) { byte = static_cast<uint8_t>(value >> (8 * from)); });
}

} // namespace

extern "C" {
// The word forms give the 32-bit result sign-extended, as the word loads do.
gpr do_lwl(uint8_t* rdram, gpr rt, gpr base, int32_t offset) {
    return static_cast<gpr>(static_cast<int32_t>(load_part(rdram, static_cast<uint32_t>(rt), base, offset, 4, true)));
}
gpr do_lwr(uint8_t* rdram, gpr rt, gpr base, int32_t offset) {
    return static_cast<gpr>(static_cast<int32_t>(load_part(rdram, static_cast<uint32_t>(rt), base, offset, 4, false)));
}
gpr do_ldl(uint8_t* rdram, gpr rt, gpr base, int32_t offset) { return load_part(rdram, rt, base, offset, 8, true); }
gpr do_ldr(uint8_t* rdram, gpr rt, gpr base, int32_t offset) { return load_part(rdram, rt, base, offset, 8, false); }
void do_swl(uint8_t* rdram, int32_t offset, gpr base, gpr value) { store_part(rdram, offset, base, value, 4, true); }
void do_swr(uint8_t* rdram, int32_t offset, gpr base, gpr value) { store_part(rdram, offset, base, value, 4, false); }
void do_sdl(uint8_t* rdram, int32_t offset, gpr base, gpr value) { store_part(rdram, offset, base, value, 8, true); }
void do_sdr(uint8_t* rdram, int32_t offset, gpr base, gpr value) { store_part(rdram, offset, base, value, 8, false); }
}

namespace {

class CText : public ::testing::Test {
protected:
    void SetUp() override {
        services = {};
        std::memset(&ctx, 0, sizeof ctx);
        ctx.f_odd = &ctx.f0.u32h;
    }
    void run(recomp_func_t f, uint64_t a0, uint64_t a1 = 0) {
        ctx.r4 = a0;
        ctx.r5 = a1;
        f(memory.data(), &ctx);
    }
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x20000);
    recomp_context ctx;
};

TEST_F(CText, ControlFlowComputesWhatTheMipsCodeDoes) {
    const std::pair<std::string_view, recomp_func_t> functions[] = {
        {"shape_beq", shape_beq},
        {"shape_beql", shape_beql},
        {"shape_j_inside", shape_j_inside},
        {"shape_jump_table", shape_jump_table},
        {"branch_to_first", branch_to_first},
        {"two_calls", two_calls},
        {"tail_j", tail_j},
    };
    for (const auto& c : Transmute::testing_support::kControlFlowResults) {
        SCOPED_TRACE(::testing::Message() << c.function << " " << c.a0 << " " << c.a1);
        auto it =
            std::find_if(std::begin(functions), std::end(functions), [&](auto& f) { return f.first == c.function; });
        ASSERT_NE(it, std::end(functions));
        ctx.r2 = 0;
        run(it->second, c.a0, c.a1);
        EXPECT_EQ(ctx.r2, c.v0);
        EXPECT_EQ(ctx.r4, c.a0_after);
    }
}

TEST_F(CText, RelocatedImmediatesFollowTheSectionsRunTimeAddress) {
    run(call_relocated_slot, 0);
    EXPECT_EQ(ctx.r4, 0xFFFFFFFF80010000ull);
    local_section_addresses[1] = 0x80128000;
    run(call_relocated_slot, 0);
    EXPECT_EQ(ctx.r4, 0xFFFFFFFF80128000ull);
    local_section_addresses[1] = 0x80010000;
}

TEST_F(CText, CallsAndServicesReachTheRuntime) {
    ctx.r25 = 0x80000000;
    run(registers, 7);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"lookup 2147483648", "called with a0=7", "lookup 2147483648",
                                                        "called with a0=7"}));
    services.calls.clear();
    run(hand_written, 6, 3);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"break 2147484160", "status 4660", "cop1_cs 1", "syscall 2147484184"}));
    EXPECT_EQ(ctx.r8, 0x1234u);

    // An index past the table reaches the switch error with the owning function's name.
    services.calls.clear();
    run(jt_lui_addiu, 4);
    EXPECT_TRUE(services.calls.empty());
    run(jt_lui_addiu, 8);
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls[0],
              "switch_error jt_lui_addiu " + std::to_string(0x80000268u) + " " + std::to_string(0x80000280u));
}

} // namespace
