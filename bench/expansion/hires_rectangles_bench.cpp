// 1000 sprite pieces drawn at double size through the dispatcher, in the single-rectangle form
// (24 bytes a piece) and the three-rectangle form (72 bytes), against storing the same command
// words with plain accessor stores, the peer of the other display-list benchmarks. The
// runtime's block copy of the same bytes is timed too, for reference only: it moves the whole
// list as one byte-swapping vector copy, which no emitter of commands can do. The same calls to
// the section's empty routine show what the call alone costs against the single form's copy.
// Every call of a translated routine pays the dispatcher and the context's fixed shape before it
// stores a word, so the floor a form is held to is the empty routine's calls followed by plain
// stores of the form's commands.
// The ratios come from benchmarks that time each form and its peer in alternate batches.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/interleaved.hpp"
#include "bench_support/pin.hpp"
#include "bench_support/plain_stores.hpp"
#include "bench_support/ratio_reporter.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

constexpr uint32_t pieces = 1000;
constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t piece_at = 0x80300000;
constexpr uint32_t single_sprite = 0x80300100;
constexpr uint32_t triple_sprite = 0x80300200;
constexpr uint32_t head = us::kernel::ram::dl_head.addr;

struct Pieces {
    Pieces() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80380000);
        us::install_routines(us::section_routines(61));
        recomp::store_u8(rdram, piece_at + 1, 32);
        recomp::store_u8(rdram, piece_at + 2, 16);
        recomp::store_u32(rdram, single_sprite + 8, 19u << 25);
        recomp::store_u32(rdram, triple_sprite + 8, 0);
        for (const bool single : {true, false}) {
            draw(single ? single_sprite : triple_sprite);
            const uint32_t end = recomp::load_u32(rdram, head);
            std::vector<uint8_t>& out = single ? single_bytes : triple_bytes;
            out.resize(end - list_at);
            recomp::copy_from_rdram(rdram, out.data(), list_at, out.size(), "bench");
            std::vector<uint32_t>& words = single ? single_words : triple_words;
            for (uint32_t a = list_at; a < end; a += 4) {
                words.push_back(recomp::load_u32(rdram, a));
            }
        }
    }
    void draw(uint32_t sprite) { draw_with(us::expansion::fn::emit_hires_texture_rectangle, sprite); }
    // The same calls to the section's empty routine: what the call path alone costs.
    void call_empty() { draw_with(us::expansion::fn::empty_hires_routine, single_sprite); }
    void draw_with(recomp::fn_addr routine, uint32_t sprite) {
        recomp::store_u32(rdram, head, list_at);
        for (uint32_t i = 0; i < pieces; i++) {
            const int32_t x = static_cast<int32_t>(4 * (i % 300));
            const int32_t y = static_cast<int32_t>(4 * (i % 220));
            recomp::call(rdram, &ctx, routine, head, x, x + 128, y, y + 64, 0, 0, 1024, 1024, piece_at, sprite);
        }
    }
    void copy(const std::vector<uint8_t>& bytes) {
        recomp::copy_to_rdram(rdram, list_at, bytes.data(), bytes.size(), "bench");
        recomp::store_u32(rdram, head, list_at + static_cast<uint32_t>(bytes.size()));
        benchmark::ClobberMemory();
    }

    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint8_t> single_bytes, triple_bytes;
    std::vector<uint32_t> single_words, triple_words;
};

Pieces& scene() {
    static Pieces p;
    return p;
}

void BM_HiresSingle(benchmark::State& state) {
    for (auto _ : state) {
        scene().draw(single_sprite);
    }
}
BENCHMARK(BM_HiresSingle)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BlockCopySingle(benchmark::State& state) {
    for (auto _ : state) {
        scene().copy(scene().single_bytes);
    }
}
BENCHMARK(BM_BlockCopySingle)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainStoresSingle(benchmark::State& state) {
    Pieces& p = scene();
    bench_support::store_words_each_iteration(state, p.rdram, list_at, p.single_words, head);
}
BENCHMARK(BM_PlainStoresSingle)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresTriple(benchmark::State& state) {
    for (auto _ : state) {
        scene().draw(triple_sprite);
    }
}
BENCHMARK(BM_HiresTriple)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BlockCopyTriple(benchmark::State& state) {
    for (auto _ : state) {
        scene().copy(scene().triple_bytes);
    }
}
BENCHMARK(BM_BlockCopyTriple)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainStoresTriple(benchmark::State& state) {
    Pieces& p = scene();
    bench_support::store_words_each_iteration(state, p.rdram, list_at, p.triple_words, head);
}
BENCHMARK(BM_PlainStoresTriple)->Repetitions(5)->ReportAggregatesOnly(true);

void interleave_with_plain_stores(benchmark::State& state, uint32_t sprite, const std::vector<uint32_t>& words) {
    Pieces& p = scene();
    bench_support::interleaved(
        state, [&] { p.draw(sprite); }, [&] { bench_support::store_words(p.rdram, list_at, words, head); });
}
void interleave_with_block_copy(benchmark::State& state, uint32_t sprite, const std::vector<uint8_t>& bytes) {
    Pieces& p = scene();
    bench_support::interleaved(state, [&] { p.draw(sprite); }, [&] { p.copy(bytes); });
}

void interleave_with_call_and_stores(benchmark::State& state, uint32_t sprite, const std::vector<uint32_t>& words) {
    Pieces& p = scene();
    bench_support::interleaved(
        state, [&] { p.draw(sprite); },
        [&] {
            p.call_empty();
            bench_support::store_words(p.rdram, list_at, words, head);
        });
}

void BM_HiresSingleAgainstCallAndStores(benchmark::State& state) {
    interleave_with_call_and_stores(state, single_sprite, scene().single_words);
}
BENCHMARK(BM_HiresSingleAgainstCallAndStores)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresTripleAgainstCallAndStores(benchmark::State& state) {
    interleave_with_call_and_stores(state, triple_sprite, scene().triple_words);
}
BENCHMARK(BM_HiresTripleAgainstCallAndStores)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresSingleAgainstPlainStores(benchmark::State& state) {
    interleave_with_plain_stores(state, single_sprite, scene().single_words);
}
BENCHMARK(BM_HiresSingleAgainstPlainStores)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresTripleAgainstPlainStores(benchmark::State& state) {
    interleave_with_plain_stores(state, triple_sprite, scene().triple_words);
}
BENCHMARK(BM_HiresTripleAgainstPlainStores)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresSingleAgainstBlockCopy(benchmark::State& state) {
    interleave_with_block_copy(state, single_sprite, scene().single_bytes);
}
BENCHMARK(BM_HiresSingleAgainstBlockCopy)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HiresTripleAgainstBlockCopy(benchmark::State& state) {
    interleave_with_block_copy(state, triple_sprite, scene().triple_bytes);
}
BENCHMARK(BM_HiresTripleAgainstBlockCopy)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EmptyRoutineAgainstBlockCopy(benchmark::State& state) {
    Pieces& p = scene();
    bench_support::interleaved(state, [&] { p.call_empty(); }, [&] { p.copy(p.single_bytes); });
}
BENCHMARK(BM_EmptyRoutineAgainstBlockCopy)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    // Medians of CPU time: the machine these run on is shared, and a run that waits for a core
    // is not slower code.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_interleaved_ratio("1000 pieces, single form / empty call + plain stores",
                                     "BM_HiresSingleAgainstCallAndStores", 2.0);
    reporter.print_interleaved_ratio("1000 pieces, three-rectangle form / empty call + stores",
                                     "BM_HiresTripleAgainstCallAndStores", 2.0);
    reporter.print_interleaved_ratio("1000 pieces, single form / plain stores", "BM_HiresSingleAgainstPlainStores", 4.0);
    reporter.print_interleaved_ratio("1000 pieces, three-rectangle form / plain stores",
                                     "BM_HiresTripleAgainstPlainStores", 4.0);
    reporter.print_interleaved_ratio("1000 pieces, single form / block copy", "BM_HiresSingleAgainstBlockCopy");
    reporter.print_interleaved_ratio("1000 pieces, three-rectangle form / block copy", "BM_HiresTripleAgainstBlockCopy");
    reporter.print_interleaved_ratio("1000 calls of the empty routine / single form's block copy",
                                     "BM_EmptyRoutineAgainstBlockCopy");
    benchmark::Shutdown();
    return 0;
}
