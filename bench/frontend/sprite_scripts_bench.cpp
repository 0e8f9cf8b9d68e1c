// One frame of 200 front-end sprites, each updated with `update_sprite`: a motion step with a
// velocity, a command script of four commands (jump, alpha, colour, wait) and the placement.
// The frame's share of a 60 Hz frame is printed by the program's main.
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/sections.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace fn = us::frontend::fn;
namespace ram = us::frontend::ram;

constexpr uint32_t sprite_count = 200;
constexpr uint32_t script = 0x80340000;
constexpr uint32_t program = 0x80350000;
// The bench's own opcodes for the four commands.
constexpr uint8_t op_jump = 1, op_alpha = 2, op_rgb = 3, op_wait = 4;

// The engine's fast-mode test, not part of this build: normal speed.
void normal_speed(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

struct Screen {
    Screen() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        recomp::add_function(static_cast<int32_t>(us::engine::fn::test_flag80148100_bit08.addr.vram), normal_speed);
        recomp::store_u32(rdram, ram::fe_task_list_head.addr, us::ram::fe_task_pool.addr);
        recomp::call(rdram, &ctx, fn::init_fe_task_pool, fn::step_idle);
        recomp::call(rdram, &ctx, us::frontend::s17::fn::reset_block_pools);
        for (uint32_t i = 5; i < us::ram::sprite_pool.count; i++) {
            recomp::store_u32(rdram, us::ram::sprite_pool.address_of(i) + 8, 0x00026642);
            recomp::store_u32(rdram, us::ram::sprite_pool.address_of(i) + 0x38, us::no_record);
        }
        recomp::store_u32(rdram, ram::current_task.addr, us::ram::fe_task_pool.addr);
        const std::pair<uint8_t, uint32_t> table[] = {{op_jump, fn::cmd_jump.addr.vram},
                                                      {op_alpha, fn::cmd_set_alpha.addr.vram},
                                                      {op_rgb, fn::cmd_set_rgb.addr.vram},
                                                      {op_wait, fn::cmd_wait.addr.vram}};
        for (const auto& [op, handler] : table) {
            recomp::store_u32(rdram, ram::sprite_command_table + 4 * uint32_t{op}, handler);
        }
        // script: alpha 200; rgb 10 20 30; wait 0 (yields); jump script.
        const uint8_t bytes[] = {op_alpha, 200, 0, 0, op_rgb, 10, 20, 30, op_wait, 0, 0, 0, op_jump, 0, 0, 0,
                                 0x80, 0x34, 0x00, 0x00};
        for (uint32_t i = 0; i < sizeof bytes; i++) {
            recomp::store_u8(rdram, script + i, bytes[i]);
        }
        for (uint32_t i = 0; i < sprite_count; i++) {
            const uint32_t t = recomp::call(rdram, &ctx, fn::create_sprite_task, program);
            const uint32_t s = recomp::load_u32(rdram, t + 0x14);
            sprites.push_back(s);
            recomp::call(rdram, &ctx, fn::start_sprite_script, s, script);
            const uint32_t m = recomp::load_u32(rdram, s + 0x38);
            recomp::store_u16(rdram, m + 0x2C, 0x0100); // one pixel a frame to the right
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint32_t> sprites;
};

void BM_SpriteScriptFrame(benchmark::State& state) {
    static Screen screen;
    for (auto _ : state) {
        for (uint32_t s : screen.sprites) {
            recomp::call(screen.rdram, &screen.ctx, fn::update_sprite, s);
        }
    }
}
BENCHMARK(BM_SpriteScriptFrame);

} // namespace
