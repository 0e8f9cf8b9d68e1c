#pragma once
// The differential corpus: C routines built by the console's cross compiler at three optimisation
// levels, each as one section (code, then its data) placed in the synthetic ROM, and the same C
// built for the host.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace rom_corpus {

struct Level {
    std::string name; // the optimisation flag, "O2"
    uint32_t rom;     // where the synthetic ROM holds the section
    uint32_t ram;     // the game address it was linked at
    uint32_t code_size;
    std::vector<uint8_t> bytes; // code and data, as the ROM holds them
    std::map<std::string, uint32_t> symbols;
};

// Read once from the build's output; empty when it is missing (the test then fails on it).
const std::vector<Level>& levels();
// Past the last level's bytes in the ROM.
constexpr uint32_t rom_end = 0x110000;

// A routine of the corpus: its arguments are four words (a0..a3); its result a word in v0 or,
// where wide, a doubleword in v0 (high) and v1 (low).
struct Routine {
    const char* name;
    bool wide_result;
    uint64_t (*host)(const uint32_t* args);
};
std::span<const Routine> routines();

// The corpus's variables back at their first values on the host, as a freshly loaded section has them.
void reset_host_state();

} // namespace rom_corpus
