// One rebuild of the player panel, as a screen does every frame while the panel's sprite moves:
// the status flags, the element chain (name, ten ratings, average, two values) and the 17 sprite
// steps over a chain of 30 sprites. The 2D graphics' services that fill a record from image and
// palette data the bench does not have are replaced by a store each; everything the panel itself
// does runs as translated. The frame's share of a 60 Hz frame is printed by the program's main.
#include <benchmark/benchmark.h>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/sections.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace sh = us::frontend::shared;

constexpr uint32_t sprites = 30;
constexpr uint32_t elements = 20;
constexpr uint32_t player = 0x80350000;
constexpr uint32_t attributes = 0x80350100;

// Stand-ins: the image entry goes to +0x14, a palette code to +0x0C, a number's value to +0x18.
void store_entry(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r6));
}
void store_palette(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u8(rdram, static_cast<uint32_t>(ctx->r4) + 0x0C, static_cast<uint8_t>(ctx->r6));
}
void store_number(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u8(rdram, static_cast<uint32_t>(ctx->r4) + 4, 2);
}
void no_effect(uint8_t*, recomp_context*) {}

struct Panel {
    Panel() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        const std::pair<us::routine_id, recomp_func_t*> stand_ins[] = {
            {us::engine::fn::set_sprite_by_group_entry, store_entry},
            {us::engine::fn::set_sprite_image, store_entry},
            {us::engine::fn::set_sprite_word30_from_list, no_effect},
            {us::gfx2d::fn::set_sprite_palette, store_palette},
            {us::gfx2d::fn::point_sprite_palette, store_palette},
            {us::gfx2d::fn::set_element_byte12, no_effect},
            {us::scene3d::fn::init_element_style4, store_number},
            {us::scene3d::fn::init_element_style5, store_number},
            {us::scene3d::fn::init_element_from_entry, store_number},
        };
        for (const auto& [routine, f] : stand_ins) {
            recomp::add_function(static_cast<int32_t>(routine.addr.vram), f);
        }
        for (uint32_t i = 0; i < sprites; i++) {
            const uint32_t s = us::ram::sprite_pool.address_of(100 + i);
            recomp::store_u32(rdram, s, i + 1 < sprites ? us::ram::sprite_pool.address_of(101 + i) : us::no_block);
        }
        for (uint32_t i = 0; i < elements; i++) {
            const uint32_t e = us::ram::element_pool.address_of(i);
            recomp::store_u32(rdram, e, i + 1 < elements ? us::ram::element_pool.address_of(i + 1) : us::no_block);
        }
        record = recomp::call(rdram, &ctx, sh::fn::create_player_panel, int8_t{0}, int16_t{40}, int16_t{50});
        recomp::store_u32(rdram, record + 8, player);
        recomp::store_u32(rdram, record + 0x0C, attributes);
        recomp::store_u8(rdram, player + 0x33, 0x06);
        // Rating weights (ROM data): every term counts once for every position.
        for (uint32_t i = 0; i < 11 * us::engine::ram::rating_terms; i++) {
            recomp::store_u8(rdram, us::engine::ram::rating_weights + i, 1);
        }
        // A list with both values, rebuilt at every update.
        recomp::store_u16(rdram, record + 2, 0x86);
        recomp::store_u8(rdram, record + 0x14, 2);
        recomp::store_u8(rdram, record + 0x15, 3);
    }
    uint8_t* rdram;
    recomp_context ctx;
    uint32_t record = 0;
};

void BM_PlayerPanelRebuild(benchmark::State& state) {
    static Panel panel;
    for (auto _ : state) {
        recomp::call(panel.rdram, &panel.ctx, sh::fn::update_player_panel, us::ram::sprite_pool.address_of(100),
                     us::ram::element_pool.address_of(0), 0u, panel.record);
    }
}
BENCHMARK(BM_PlayerPanelRebuild);

} // namespace
