#include "rom_corpus.hpp"

#include <array>
#include <fstream>
#include <iterator>

#include "support/nm_symbols.hpp"

extern "C" {
// The native routine the console build links to the boot section's `clobber` (three times its
// argument); the host build calls this.
uint32_t corpus_native_triple(uint32_t a) { return a * 3; }

extern uint32_t corpus_running_total;
uint32_t corpus_switch_dense(uint32_t, uint32_t, uint32_t);
uint32_t corpus_switch_sparse(uint32_t, uint32_t, uint32_t);
uint32_t corpus_shared_tails(uint32_t, uint32_t, uint32_t);
uint32_t corpus_loops(uint32_t, uint32_t, uint32_t);
uint32_t corpus_recursion(uint32_t, uint32_t, uint32_t);
uint64_t corpus_int64(uint64_t, uint64_t);
uint64_t corpus_int64_shifts(uint32_t, uint32_t, uint32_t);
uint32_t corpus_single(uint32_t, uint32_t, uint32_t);
uint64_t corpus_double(uint32_t, uint32_t, uint32_t);
uint32_t corpus_loads(uint32_t, uint32_t, uint32_t);
uint32_t corpus_calls(uint32_t, uint32_t, uint32_t);
uint32_t corpus_pointers(uint32_t, uint32_t, uint32_t);
uint32_t corpus_checked(uint32_t, uint32_t, uint32_t);
uint32_t corpus_after_halt(uint32_t, uint32_t, uint32_t);
uint32_t corpus_folded(uint32_t, uint32_t, uint32_t);
uint32_t corpus_folded_twin(uint32_t, uint32_t, uint32_t);
}

namespace rom_corpus {
namespace {

template <auto F>
uint64_t three_words(const uint32_t* a) {
    return F(a[0], a[1], a[2]);
}
// Two doublewords in a0:a1 and a2:a3, the high word first, as the console's calling convention
// passes them.
uint64_t two_doublewords(const uint32_t* a) {
    return corpus_int64(uint64_t{a[0]} << 32 | a[1], uint64_t{a[2]} << 32 | a[3]);
}

constexpr Routine kRoutines[] = {
    {"corpus_switch_dense", false, three_words<corpus_switch_dense>},
    {"corpus_switch_sparse", false, three_words<corpus_switch_sparse>},
    {"corpus_shared_tails", false, three_words<corpus_shared_tails>},
    {"corpus_loops", false, three_words<corpus_loops>},
    {"corpus_recursion", false, three_words<corpus_recursion>},
    {"corpus_int64", true, two_doublewords},
    {"corpus_int64_shifts", true, three_words<corpus_int64_shifts>},
    {"corpus_single", false, three_words<corpus_single>},
    {"corpus_double", true, three_words<corpus_double>},
    {"corpus_loads", false, three_words<corpus_loads>},
    {"corpus_calls", false, three_words<corpus_calls>},
    {"corpus_pointers", false, three_words<corpus_pointers>},
    // Reached in this order, the routine after a call that does not return is translated first:
    // the caller's code then ends where that routine begins, and runs on into it.
    {"corpus_after_halt", false, three_words<corpus_after_halt>},
    {"corpus_checked", false, three_words<corpus_checked>},
    // The folded twin first: its thunk's jump misses the body, which translated code then asks for.
    {"corpus_folded_twin", false, three_words<corpus_folded_twin>},
    {"corpus_folded", false, three_words<corpus_folded>},
};

} // namespace

const std::vector<Level>& levels() {
    static const std::vector<Level> all = [] {
        std::vector<Level> out;
        uint32_t rom = 0x104000;
        for (const char* name : {"O0", "O2", "Os"}) {
            const std::string stem = std::string(ROM_CORPUS_DIR) + "/corpus_" + name;
            std::ifstream bin(stem + ".bin", std::ios::binary);
            Level level{name, rom, 0, 0, {std::istreambuf_iterator<char>(bin), {}}, support::read_nm_symbols(stem + ".syms")};
            if (level.bytes.empty() || level.bytes.size() > 0x4000 || !level.symbols.count("corpus_base") ||
                !level.symbols.count("corpus_code_end")) {
                return std::vector<Level>{};
            }
            level.ram = level.symbols["corpus_base"];
            level.code_size = level.symbols["corpus_code_end"] - level.ram;
            out.push_back(std::move(level));
            rom += 0x4000;
        }
        return out;
    }();
    return all;
}

std::span<const Routine> routines() { return kRoutines; }

void reset_host_state() { corpus_running_total = 0; }

} // namespace rom_corpus
