// Writing the game's whole note (0x7900 bytes, 968 blocks) through the kernel's pak wrapper, the
// pak file system and the shell's pak hooks onto an image file, against one atomic write of the
// 32 KiB image in the same run: the file system's own work on top of putting the image on disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "atomic_files/atomic_file.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "shell/pak_images.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

namespace kfn = us::kernel::fn;

// Guest addresses used by the bench. The note runs from 0x80310000 up to 0x80317900, clear of the
// descriptor and of the word at number.
constexpr uint32_t desc = 0x80300000;
constexpr uint32_t number = 0x80300040;
constexpr uint32_t note = 0x80310000;
constexpr uint32_t note_bytes = 0x7900;

struct Setup {
    // ctx is not in the initialiser list, so reset_context has to run before r29 is set. The
    // process id in the folder name keeps two runs at once apart.
    Setup()
        : rdram(recomp::reserve_rdram()),
          folder(std::filesystem::temp_directory_path() / ("velmora_pak_bench_" + std::to_string(getpid()))),
          store(1, [] { return std::string(); }) {
        std::filesystem::create_directories(folder);
        store.set_folder(folder);
        vlm::serve_pak_hooks_from(&store);
        vlm::install_pak_hooks();
        recomp::reset_context(ctx);
        // r29 is the MIPS stack pointer. The stack grows down from 0x80200000, away from the
        // descriptor and the note above it.
        ctx.r29 = recomp::sext64(0x80200000);
        us::install_main_segment();
        recomp::store_u32(rdram, desc + 4, 0x4E534F45);
        recomp::store_u16(rdram, desc + 8, 0x3441);
        // The pattern wraps at 256: byte 8 is 255 and byte 9 is 286 - 256 = 30.
        for (uint32_t i = 0; i < note_bytes; i++) {
            recomp::store_u8(rdram, note + i, static_cast<uint8_t>(i * 31 + 7));
        }
        recomp::call<int32_t>(rdram, &ctx, kfn::init_pak, 0);
        // The file must be created before write_note runs, because write_note loads the file
        // number from the address passed here.
        recomp::call<int32_t>(rdram, &ctx, kfn::pak_create_file, 0, desc, note_bytes, number);
        image.assign(vlm::pak_image_size, '\x5A');
    }
    ~Setup() {
        // With an error_code a failed removal does not throw, and an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    int32_t write_note() {
        return recomp::call<int32_t>(rdram, &ctx, kfn::pak_write_file, 0, recomp::load_u32(rdram, number), 0,
                                     note_bytes, note);
    }

    uint8_t* rdram;
    recomp_context ctx;
    std::filesystem::path folder;
    vlm::PakImages store;
    std::string image;
};

Setup& setup() {
    // Built on the first call and shared by both benchmarks, which call it ahead of their timed
    // loops, so creating the pak and the file is not measured.
    static Setup s;
    return s;
}

void BM_WriteNoteThroughPakFileSystem(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        if (s.write_note() != 0) {
            state.SkipWithError("the note write failed");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
}
BENCHMARK(BM_WriteNoteThroughPakFileSystem)->Unit(benchmark::kMicrosecond);

void BM_AtomicImageWrite(benchmark::State& state) {
    Setup& s = setup();
    // The path is joined once, outside the timed loop.
    const std::filesystem::path path = s.folder / "plain_image.mpk";
    for (auto _ : state) {
        if (!vlm::write_file_atomic(path, std::string_view(s.image)).ok) {
            state.SkipWithError("the image write failed");
            break;
        }
    }
}
BENCHMARK(BM_AtomicImageWrite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names must match the registered benchmark functions, and the ratio can be printed
    // only after both have run.
    reporter.print_ratio("one note written through the pak file system / one atomic image write",
                         "BM_WriteNoteThroughPakFileSystem", "BM_AtomicImageWrite", 2.0);
    benchmark::Shutdown();
    return 0;
}
