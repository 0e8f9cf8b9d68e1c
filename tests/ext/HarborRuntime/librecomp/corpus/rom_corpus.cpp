#include "rom_corpus.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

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
};

// nm's lines: an address (printed sign-extended), a type letter, a name.
std::map<std::string, uint32_t> read_symbols(const std::string& path) {
    std::map<std::string, uint32_t> symbols;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            symbols[name] = static_cast<uint32_t>(std::stoull(address, nullptr, 16));
        }
    }
    return symbols;
}

} // namespace

const std::vector<Level>& levels() {
    static const std::vector<Level> all = [] {
        std::vector<Level> out;
        uint32_t rom = 0x104000;
        for (const char* name : {"O0", "O2", "Os"}) {
            const std::string stem = std::string(ROM_CORPUS_DIR) + "/corpus_" + name;
            std::ifstream bin(stem + ".bin", std::ios::binary);
            Level level{name, rom, 0, 0, {std::istreambuf_iterator<char>(bin), {}}, read_symbols(stem + ".syms")};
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
