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
gpr do_lwl(uint8_t*, gpr rt, gpr, int32_t) { return rt; }
gpr do_lwr(uint8_t*, gpr rt, gpr, int32_t) { return rt; }
gpr do_ldl(uint8_t*, gpr rt, gpr, int32_t) { return rt; }
gpr do_ldr(uint8_t*, gpr rt, gpr, int32_t) { return rt; }
void do_swl(uint8_t*, int32_t, gpr, gpr) {}
void do_swr(uint8_t*, int32_t, gpr, gpr) {}
void do_sdl(uint8_t*, int32_t, gpr, gpr) {}
void do_sdr(uint8_t*, int32_t, gpr, gpr) {}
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
