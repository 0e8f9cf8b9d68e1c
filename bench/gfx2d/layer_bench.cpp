// One full 2D layer: 250 sprites of one to three pieces, with 4-bit, 8-bit and 16-bit images
// and two modes of their own, drawn with `draw_layer`, against storing the very same command
// words into the list with plain accessor stores. Prints the ratio and the layer's time beside
// a 60 Hz frame.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/plain_stores.hpp"
#include "bench_support/ratio_reporter.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us::gfx2d::fn;
namespace ram = us::gfx2d::ram;

// Stored below as one byte at layer + 0x484, so it can't pass 255. The sprite pointers start at
// the layer's base and take 4 * 250 = 0x3E8 bytes, which stays short of that count byte.
constexpr uint32_t sprite_count = 250;
constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t layer = 0x80320000;
constexpr uint32_t sprites = 0x80330000;
// The blocks sit close together: nine entries of 12 bytes end at 0x8030016C, before the piece
// lists at 0x80300200, and the stack pointer starts at 0x80300000 and grows down, away from both.
constexpr uint32_t entries = 0x80300100; // three groups of three entries: 4-bit, 8-bit, 16-bit
constexpr uint32_t rect_lists = 0x80300200; // lists of one, two and three pieces
constexpr uint32_t texels = 0x80310000;
constexpr uint32_t palette = 0x80318000;
constexpr uint32_t mode_lists = 0x80500000;

// Builds the layer's records in emulated memory once, then draws it once to capture the command
// words that the plain-store benchmark replays. Both benchmarks share this one object.
struct Layer {
    Layer() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        // Register 29 is the MIPS stack pointer. It is set after the context reset, and
        // sign-extended because the 64-bit registers hold 32-bit addresses in that form.
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        for (uint32_t i = 0; i < ram::render_mode_lists.count; i++) {
            recomp::store_u32(rdram, ram::render_mode_lists.addr + 4 * i, mode_lists + 0x100 * i);
        }
        for (uint32_t c = 0; c < 5; c++) {
            recomp::store_u32(rdram, ram::tlut_mode_table.addr + 4 * c, 0x8000);
            recomp::store_u32(rdram, ram::image_format_table.addr + 4 * c, 2);
        }
        recomp::call(rdram, &ctx, fn::set_default_clip_window, 0, 0, 320, 240);

        const uint8_t formats[3] = {0x00, 0x08, 0x10};
        for (uint32_t g = 0; g < 3; g++) {
            for (uint32_t k = 0; k < 3; k++) {
                // Group g picks the format and k the entry within it: g = 2, k = 1 lands at
                // entries + 84, with its image at texels + 0x200 * 7. A 16 by 16 image at 16 bits
                // takes 512 bytes, so the 0x200 spacing keeps even the largest images apart.
                const uint32_t e = entries + 36 * g + 12 * k;
                recomp::store_u16(rdram, e, 16);
                recomp::store_u16(rdram, e + 2, 16);
                recomp::store_u8(rdram, e + 4, formats[g]);
                recomp::store_u32(rdram, e + 8, texels + 0x200 * (3 * g + k));
            }
        }
        for (uint32_t n = 1; n <= 3; n++) {
            for (uint32_t i = 0; i < n; i++) {
                const uint32_t e = rect_lists + 0x40 * (n - 1) + 12 * i;
                // The top bit is set on the last piece of a list and clear on those before it: a
                // list of three holds 0x10, 0x10, 0x90.
                recomp::store_u8(rdram, e, i + 1 == n ? 0x90 : 0x10);
                recomp::store_u8(rdram, e + 1, 16);
                recomp::store_u8(rdram, e + 2, 16);
                recomp::store_u16(rdram, e + 4, static_cast<uint16_t>(16 * i));
            }
        }
        // s % 3 picks both the image group and the piece list, so 4-bit sprites have one piece,
        // 8-bit two and 16-bit three. Over 250 sprites that makes 84 + 2 * 83 + 3 * 83 = 499
        // pieces.
        for (uint32_t s = 0; s < sprite_count; s++) {
            const uint32_t at = sprites + 0x40 * s;
            recomp::store_u8(rdram, at + 4, 1);
            // Two modes of their own (indices 5 and 6), in runs of five sprites.
            recomp::store_u32(rdram, at + 8, ((s / 5) % 2 == 0 ? 0x0A000000u : 0x0C000000u) | 0x00100000u);
            recomp::store_u32(rdram, at + 0x0C, 0x0000FFFF);
            recomp::store_u16(rdram, at + 0x10, 0xFFFF);
            recomp::store_u32(rdram, at + 0x14, entries + 36 * (s % 3));
            // 37 and 260 share no factor, so the 250 values here are all different. Sprite 8 gets
            // 296 % 260 = 36 here and 184 below.
            recomp::store_u16(rdram, at + 0x20, static_cast<uint16_t>((s * 37) % 260));
            recomp::store_u16(rdram, at + 0x24, static_cast<uint16_t>((s * 23) % 200));
            recomp::store_f32(rdram, at + 0x28, 1.0f);
            recomp::store_f32(rdram, at + 0x2C, 1.0f);
            recomp::store_u32(rdram, at + 0x30, rect_lists + 0x40 * (s % 3));
            recomp::store_u32(rdram, at + 0x34, palette);
            recomp::store_u32(rdram, layer + 4 * s, at);
        }
        recomp::store_u8(rdram, layer + 0x484, sprite_count);

        // Needs every record above in place. The draw leaves the list head just past the last
        // command, which bounds the words copied out.
        draw();
        const uint32_t end = recomp::load_u32(rdram, us::kernel::ram::dl_head.addr);
        for (uint32_t a = list_at; a < end; a += 4) {
            words.push_back(recomp::load_u32(rdram, a));
        }
    }
    // Rewinds the list head first, so each draw overwrites the same list instead of growing it.
    // The words of begin_2d_drawing are part of the timed draw and of the captured copy alike.
    void draw() {
        recomp::store_u32(rdram, us::kernel::ram::dl_head.addr, list_at);
        recomp::call(rdram, &ctx, fn::begin_2d_drawing);
        recomp::call(rdram, &ctx, fn::draw_layer, layer);
    }

    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint32_t> words; // what one layer emits
};

// Built on the first call, which both benchmarks make before their timed loop, so the set-up is
// not measured.
Layer& scene() {
    static Layer l;
    return l;
}

void BM_DrawLayer(benchmark::State& state) {
    Layer& l = scene();
    for (auto _ : state) {
        l.draw();
    }
    // A display list command is two 32-bit words, hence the halving.
    state.counters["commands"] = static_cast<double>(l.words.size() / 2);
}
BENCHMARK(BM_DrawLayer);

void BM_PlainStoresSameWords(benchmark::State& state) {
    Layer& l = scene();
    bench_support::store_words_each_iteration(state, l.rdram, list_at, l.words, us::kernel::ram::dl_head.addr);
}
BENCHMARK(BM_PlainStoresSameWords);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("draw_layer (250 sprites) / plain stores", "BM_DrawLayer", "BM_PlainStoresSameWords", 4.0);
    // Skipped when the reporter has no time for this benchmark. The time is in seconds: 0.0005
    // prints as 500.0 us and 3.00% of a frame.
    if (auto layer_time = reporter.seconds("BM_DrawLayer")) {
        std::printf("time   draw_layer, 250 sprites: %.1f us of a 16.7 ms frame (%.2f%%)\n", *layer_time * 1e6,
                    *layer_time / (1.0 / 60.0) * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
