// A compressed ROM file unpacked by the decompressor overlay, from the ROM through the
// cartridge adapters and the staging buffer into emulated memory, against zlib inflating the
// same stream from one host buffer into another, and against zlib fed the same 6144-byte chunks.
// Prints the ratios after the runs.
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/os_adapters.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "solstice/messages.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"

namespace {

// The constructor puts this many zero bytes in front of the file, so the two must stay in step for
// the routine to find its header here.
constexpr uint32_t file_rom = 0x10000;
constexpr uint32_t destination = 0x80400000;
constexpr uint32_t arena_header = us::game_state_addr + us::game_state::decoder_arena_header_offset;

// Text-like data with near and far repeats: about 3:1 at level 9, as game data tends to be.
std::vector<uint8_t> plaintext(size_t n) {
    // A fixed seed, and plain remainders instead of library distributions, give the same text and
    // so the same stream on every run.
    std::mt19937 rng(1234);
    std::vector<std::string> words;
    for (int i = 0; i < 2000; i++) {
        std::string w;
        // Two to nine letters, since the remainder runs from 0 to 7.
        for (int k = 2 + rng() % 8; k > 0; k--) {
            w += static_cast<char>('a' + rng() % 26);
        }
        words.push_back(w);
    }
    std::vector<uint8_t> out;
    while (out.size() < n) {
        const std::string& w = words[rng() % words.size()];
        out.insert(out.end(), w.begin(), w.end());
        out.push_back(rng() % 9 == 0 ? '\n' : ' ');
        // About one word in twenty is followed by up to 15 random bytes, which break up the
        // matches and keep the text from compressing too well.
        if (rng() % 20 == 0) {
            for (int k = rng() % 16; k > 0; k--) {
                out.push_back(static_cast<uint8_t>(rng()));
            }
        }
    }
    // The last word or random run can overshoot, so the text is cut to exactly n. The end address
    // checked after each unpacking relies on that length.
    out.resize(n);
    return out;
}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()), plain(plaintext(1 << 20)) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80FFFF00);
        solstice::set_game_thread_flag(true);
        us::install_main_segment();
        us::install_routines(us::section_routines(us::decompressor_section));
        // These registrations come after the section installs, so that the host adapters are what
        // the dispatcher finds at these addresses.
        auto install = [](recomp::fn_addr routine, recomp_func_t* func) {
            recomp::add_function(static_cast<int32_t>(routine.vram), func);
        };
        install(us::os::fn::osCartRomInit, osCartRomInit_recomp);
        install(us::os::fn::osEPiStartDma, osEPiStartDma_recomp);
        install(us::os::fn::osRecvMesg, osRecvMesg_recomp);
        for (recomp::fn_addr cache : {us::os::fn::data_cache_write_back, us::os::fn::cache_invalidate_first,
                                      us::os::fn::cache_invalidate_second}) {
            install(cache, noop_80059D90_recomp);
        }
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        // The reply queue has to exist before the first cartridge read, because the end of a DMA
        // is reported as a message on a queue. It has room for 10 messages.
        solstice::osCreateMesgQueue(rdram, us::kernel::ram::dma_reply_queue, 0x800A7210, 10);
        recomp::call(rdram, &ctx, us::kernel::fn::init_cart_rom_handle);

        // zlib reads size as the room available and writes back the length used. The buffer
        // therefore starts at the worst case and is trimmed afterwards, or the ROM file would
        // carry unused bytes at its end.
        uLongf size = compressBound(plain.size());
        stream.resize(size);
        compress2(stream.data(), &size, plain.data(), plain.size(), 9);
        stream.resize(size);
        std::vector<uint8_t> rom(file_rom, 0);
        // Four header bytes stand before the zlib stream in the ROM file, and file_length counts
        // them. The zlib peers read from stream, which has no header.
        rom.insert(rom.end(), {0x80, 0, 0, 0});
        rom.insert(rom.end(), stream.begin(), stream.end());
        file_length = static_cast<uint32_t>(stream.size() + 4);
        recomp::set_rom(std::move(rom));
        // Sized once here, so the host benchmark does not time an allocation.
        host_out.resize(plain.size());
    }
    uint8_t* rdram;
    recomp_context ctx;
    solstice::Session session;
    std::vector<uint8_t> plain;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> host_out;
    uint32_t file_length = 0;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_InflateRomFile(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        namespace engine = us::engine;
        // The arena is set up again before each file, so every run starts from the same decoder
        // memory. Its cost is part of the measured time.
        recomp::call(s.rdram, &s.ctx, engine::fn::init_zeroed_arena, arena_header, engine::ram::decoder_arena_base,
                     engine::ram::decoder_arena_bytes);
        const uint32_t end =
            recomp::call(s.rdram, &s.ctx, engine::s25::fn::inflate_rom_file, file_rom, destination, s.file_length);
        // The routine returns the address just past the last byte it wrote. For 1 MiB of text that
        // is 0x80400000 + 0x100000 = 0x80500000, and any other value stops the benchmark.
        if (end != destination + s.plain.size()) {
            state.SkipWithError("inflate_rom_file failed");
            break;
        }
    }
    // All three benchmarks count unpacked bytes, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

void BM_ZlibHostToHost(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // uncompress takes the room from size and overwrites it with the length produced, so it is
        // set afresh for each call.
        uLongf size = s.host_out.size();
        if (uncompress(s.host_out.data(), &size, s.stream.data(), s.stream.size()) != Z_OK) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(s.host_out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

// zlib alone fed the way the overlay feeds it: 6144-byte chunks, a 32 KiB output buffer.
void BM_ZlibChunked(benchmark::State& state) {
    Setup& s = setup();
    // Each fill overwrites the last and the output is dropped. That does not disturb later
    // matches, because inflate keeps its own history window.
    std::vector<uint8_t> out(32768);
    for (auto _ : state) {
        // Zeroed fields make zlib use its default allocator and tell inflateInit that there is no
        // input yet.
        z_stream zs{};
        inflateInit(&zs);
        size_t at = 0;
        int r = Z_OK;
        while (r != Z_STREAM_END && at < s.stream.size()) {
            const size_t c = std::min<size_t>(6144, s.stream.size() - at);
            zs.next_in = s.stream.data() + at;
            zs.avail_in = static_cast<uInt>(c);
            at += c;
            // A full output buffer can mean that more output is waiting even when the chunk is
            // used up, so inflate is called again. If nothing was waiting it returns Z_BUF_ERROR,
            // which is not fatal: the inner loop ends and the outer one supplies the next chunk.
            // At about 3:1 a chunk yields some 18 KB, so one fill is usually enough.
            do {
                zs.next_out = out.data();
                zs.avail_out = static_cast<uInt>(out.size());
                r = inflate(&zs, Z_NO_FLUSH);
                benchmark::DoNotOptimize(out.data());
            } while (r == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
        }
        // Setting up and freeing the zlib state stay inside the timing, as they do within
        // uncompress.
        inflateEnd(&zs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

BENCHMARK(BM_ZlibChunked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateRomFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibHostToHost)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Time of ours over time of the peer: 1.25 or below is 0.8x of zlib's speed or better. The
    // second line shows what the 6144-byte chunks themselves cost zlib, apart from our path.
    reporter.print_ratio("inflate_rom_file / zlib host-to-host (time)", "BM_InflateRomFile", "BM_ZlibHostToHost", 1.25);
    // No limit is passed here, so this ratio is for information, unlike the one above.
    reporter.print_ratio("inflate_rom_file / zlib in the same chunks (time)", "BM_InflateRomFile", "BM_ZlibChunked");
    benchmark::Shutdown();
    return 0;
}
