// A user's code mod of 64 KiB loaded from its archive through the mod context: opened and its
// manifest read, its symbol file parsed, its sections placed and relocated, its functions
// recompiled and linked. A player meets the load as a pause between two frames, so its cost is
// printed as a share of one 16.7 ms frame. Decoding the same words is timed beside it for
// reference: it is what the translator's first pass alone costs, which no whole load can approach.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Transmute/instruction.hpp"
#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mods/mod_context.hpp"

namespace {

constexpr int function_count = 256; // 64 words each: 64 KiB of code
constexpr uint32_t mod_vram = 0x81000000;

// Each function: a frame, ten load-compute-store groups over its first argument, a call to the
// next function (the last calls the first) and the return.
std::string mod_source() {
    std::string s = "        .set noreorder\n        .text\n";
    for (int f = 0; f < function_count; f++) {
        const std::string name = "f" + std::to_string(f);
        const std::string next = "f" + std::to_string((f + 1) % function_count);
        s += "        .globl " + name + "\n        .type " + name + ", @function\n" + name + ":\n";
        s += "        addiu $sp, $sp, -32\n        sw $ra, 28($sp)\n        sw $s0, 24($sp)\n        move $s0, $a0\n";
        for (int k = 0; k < 10; k++) {
            const std::string at = std::to_string(4 * k) + "($s0)";
            s += "        lw $t0, " + at + "\n        addu $t1, $t0, $a1\n        sll $t2, $t1, 3\n";
            s += "        xor $t3, $t2, $t0\n        sw $t3, " + at + "\n";
        }
        s += "        addiu $v0, $t3, 1\n        slt $v1, $t0, $t1\n        beq $t3, $zero, 1f\n        nop\n";
        s += "        jal " + next + "\n        move $a0, $s0\n";
        s += "1:      lw $s0, 24($sp)\n        lw $ra, 28($sp)\n        jr $ra\n        addiu $sp, $sp, 32\n";
        s += "        .size " + name + ", .-" + name + "\n";
    }
    return s;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The data folder with the archive, and the mod's code words for the decoder.
struct Fixture {
    std::filesystem::path root;
    std::vector<uint32_t> words; // host order
    bool good = false;

    Fixture() {
        char pattern[] = "/tmp/velmora-mod-load-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        root = pattern;
        const std::filesystem::path src = root / "src";
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(root / "mods");
        std::filesystem::create_directories(root / "mod_config");
        write_text(root / "mod.s", mod_source());
        write_text(root / "mod.json", R"({"ram": {".text": 2164260864}, "link": true})");
        write_text(src / "mod.json", R"({"game_id": "bench", "id": "big", "display_name": "Big", "version": "1.0.0",
                                         "authors": ["B"], "minimum_recomp_version": "0.0.0"})");
        const std::string q = "'";
        const std::string tool = q + VELMORA_PYTHON + q + " " + q + VELMORA_MOD_SYMBOL_TOOL + q + " " + q +
                                 (root / "mod.s").string() + q + " " + q + (root / "mod.json").string() + q + " " + q +
                                 (src / "mod_syms.bin").string() + q + " " + q + (src / "mod_binary.bin").string() + q;
        const std::string zip = "cd " + q + src.string() + q + " && zip -q -X " + q + (root / "mods" / "big.nrm").string() +
                                q + " mod.json mod_syms.bin mod_binary.bin";
        if (std::system(tool.c_str()) != 0 || std::system(zip.c_str()) != 0) {
            return;
        }
        const std::vector<uint8_t> code = read_bytes(src / "mod_binary.bin");
        words.resize(code.size() / 4);
        for (size_t i = 0; i < words.size(); i++) {
            words[i] = uint32_t(code[4 * i]) << 24 | uint32_t(code[4 * i + 1]) << 16 | uint32_t(code[4 * i + 2]) << 8 |
                       code[4 * i + 3];
        }
        good = words.size() == function_count * 64;
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

// The writable part of emulated memory, as the runtime reserves it; only the mod's pages are
// touched.
uint8_t* emulated_memory() {
    static uint8_t* const base = static_cast<uint8_t*>(mmap(nullptr, recomp::rdram_rw_size, PROT_READ | PROT_WRITE,
                                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    return base;
}

// The loader reports each mod it opens and loads on standard output.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void BM_LoadCodeModFromArchive(benchmark::State& state) {
    const Fixture& f = fixture();
    recomp::GameEntry game;
    game.mod_game_id = "bench";
    uint8_t* rdram = emulated_memory();
    QuietStdout quiet;
    for (auto _ : state) {
        // A context is made once per session, and with it its thread that writes configuration;
        // making one and tearing it down is no part of loading a mod, so neither is measured.
        state.PauseTiming();
        std::optional<recomp::mods::ModContext> made;
        made.emplace(std::chrono::hours(1));
        state.ResumeTiming();
        recomp::mods::ModContext& context = *made;
        context.register_mod_game("bench");
        context.set_mods_json_path(f.root / "mods.json");
        context.set_mod_config_folder(f.root / "mod_config");
        context.scan_mod_folder(f.root / "mods");
        context.load_mod_list();
        uint32_t used = 0;
        const bool loaded = context.load_mods(game, "", rdram, mod_vram, used).empty() && used != 0;
        if (!loaded) {
            state.SkipWithError("the mod did not load");
            break;
        }
        context.unload_mods();
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.words.size()));
}
BENCHMARK(BM_LoadCodeModFromArchive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeTheSameWords(benchmark::State& state) {
    const std::vector<uint32_t>& words = fixture().words;
    std::vector<Transmute::Instruction> out(words.size(), Transmute::Instruction(0, 0));
    for (auto _ : state) {
        Transmute::decode_block(words, mod_vram, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
}
BENCHMARK(BM_DecodeTheSameWords)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Transmute::init_instruction_decoder();
    if (!fixture().good || emulated_memory() == MAP_FAILED) {
        std::fprintf(stderr, "the mod archive could not be made (needs mips-linux-gnu-as and zip)\n");
        return 1;
    }
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("64 KiB code mod load / decoding its words", "BM_LoadCodeModFromArchive",
                         "BM_DecodeTheSameWords");
    if (auto load = reporter.seconds("BM_LoadCodeModFromArchive")) {
        constexpr double aim = 0.05;
        const double share = *load * 1e6 / bench_support::frame_budget_us;
        std::printf("ratio %-44s %6.3fx (%.0f us; aim %g or less: %s)\n", "64 KiB code mod cold load / 16.7 ms frame",
                    share, *load * 1e6, aim, share <= aim ? "met" : "missed");
    } else {
        reporter.print_not_run("64 KiB code mod cold load / 16.7 ms frame");
    }
    benchmark::Shutdown();
    return 0;
}
