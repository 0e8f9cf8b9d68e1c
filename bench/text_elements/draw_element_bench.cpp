// A screenful of text and numbers: 80 elements, half 24-character texts and half 6-digit
// numbers, drawn with `draw_element`, against storing the very same command words into the
// list with plain accessor stores; the ratio comes from a benchmark timing the two in alternate
// batches.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/interleaved.hpp"
#include "bench_support/plain_stores.hpp"
#include "bench_support/pin.hpp"
#include "bench_support/ratio_reporter.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace fn = us::gfx2d::fn;
namespace ram = us::gfx2d::ram;

constexpr uint32_t element_count = 80;
// The address ranges used here must stay apart: the stack starts at 0x802F0000 and grows down, the
// 80 texts take 0x40 bytes each and end at 0x80301400, and the list is written from 0x80400000.
constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t texts = 0x80300000;
constexpr uint32_t mode_lists = 0x80500000;

// The constructor prepares memory, fills the element pool and draws once to record the emitted
// words, so that all three benchmarks work from the same finished list.
struct Screen {
    Screen() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x802F0000);
        us::install_main_segment();
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        for (uint32_t i = 0; i < ram::render_mode_lists.count; i++) {
            // Each render mode gets its own address, 0x100 bytes apart; this loop stores pointers
            // only, no list contents.
            recomp::store_u32(rdram, ram::render_mode_lists.addr + 4 * i, mode_lists + 0x100 * i);
        }
        // Both resets come before the loop that sets up the elements, so they cannot undo its
        // settings.
        recomp::call(rdram, &ctx, fn::reset_element_colour);
        recomp::call(rdram, &ctx, fn::reset_element_pool);
        // An identity map: character code c selects entry c.
        for (uint32_t c = 0; c < 256; c++) {
            recomp::store_u8(rdram, ram::half_width_map.addr + c, static_cast<uint8_t>(c));
        }
        for (uint32_t i = 0; i < element_count; i++) {
            const us::gfx2d_element e(rdram, us::ram::element_pool.address_of(i), "bench");
            const bool is_text = i % 2 == 0;
            e.draw_state() = 2;
            e.style() = is_text ? 0 : 2; // numbers on the tinted half-width sheet
            e.colour() = static_cast<uint8_t>(i % 8);
            // Four columns by twenty rows: element 79 lands at x = 8 + 3 * 76 = 236 and y = 8 + 19
            // * 11 = 217. Since parity picks the kind, columns 0 and 2 hold texts and columns 1
            // and 3 hold numbers.
            e.x() = static_cast<int16_t>(8 + (i % 4) * 76);
            e.y() = static_cast<int16_t>(8 + (i / 4) * 11);
            e.digits() = 6;
            // The largest value, 79 * 7919 = 625601, still fits the six digits.
            e.value() = static_cast<int32_t>(i * 7919);
            const uint32_t text = texts + 0x40 * i;
            for (uint32_t k = 0; k < 24; k++) {
                // The alphabet is rotated by the element's index: element 4 starts at E and wraps
                // round to end on B.
                recomp::store_u8(rdram, text + k, static_cast<uint8_t>('A' + (i + k) % 26));
            }
            recomp::store_u8(rdram, text + 24, 0xFF);
            recomp::store_u8(rdram, text + 25, 0x11);
            e.text() = text;
        }

        // The list runs from list_at up to, but not including, the head left by this draw. A
        // change to any element after this point would make the recorded words differ from what
        // draw emits.
        draw();
        const uint32_t end = recomp::load_u32(rdram, us::kernel::ram::dl_head.addr);
        for (uint32_t a = list_at; a < end; a += 4) {
            words.push_back(recomp::load_u32(rdram, a));
        }
    }
    void draw() {
        // Rewinding the head makes each call overwrite the same list, so it does not grow from one
        // iteration to the next.
        recomp::store_u32(rdram, us::kernel::ram::dl_head.addr, list_at);
        for (uint32_t i = 0; i < element_count; i++) {
            recomp::call(rdram, &ctx, fn::draw_element, us::ram::element_pool.address_of(i));
        }
    }

    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint32_t> words; // what the 80 elements emit
};

Screen& screen() {
    // Built on first use, which is before the caller's timing loop, so the set-up is not measured.
    static Screen s;
    return s;
}

void BM_DrawElements(benchmark::State& state) {
    Screen& s = screen();
    for (auto _ : state) {
        s.draw();
    }
    // A display list command is two 32-bit words, hence the division.
    state.counters["commands"] = static_cast<double>(s.words.size() / 2);
}
BENCHMARK(BM_DrawElements)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainStoresSameWords(benchmark::State& state) {
    Screen& s = screen();
    bench_support::store_words_each_iteration(state, s.rdram, list_at, s.words, us::kernel::ram::dl_head.addr);
}
BENCHMARK(BM_PlainStoresSameWords)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DrawElementsAgainstPlainStores(benchmark::State& state) {
    Screen& s = screen();
    // Both sides write to list_at, so they touch the same memory and differ only in how the words
    // are produced.
    bench_support::interleaved(
        state, [&] { s.draw(); },
        [&] { bench_support::store_words(s.rdram, list_at, s.words, us::kernel::ram::dl_head.addr); });
}
BENCHMARK(BM_DrawElementsAgainstPlainStores)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    // Medians of CPU time: the machine these run on is shared, and a run that waits for a core
    // is not slower code.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The string must match the name of the registered function, so the two have to be renamed
    // together.
    reporter.print_interleaved_ratio("draw_element (80 texts and numbers) / plain stores",
                                     "BM_DrawElementsAgainstPlainStores", 4.0);
    benchmark::Shutdown();
    return 0;
}
