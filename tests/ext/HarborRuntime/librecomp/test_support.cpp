/*
 * Makes repeatable test data, with seeded bytes forming the body of a synthetic ROM, and runs
 * shell commands for their output.
 */
#include "test_support.hpp"

#include <cstdio>

#include "support/rom_builder.hpp"

namespace rt {

std::vector<uint8_t> seeded_bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    // Seed 0 gives 1 here; a zero state would stay zero through the shifts.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return out;
}

std::vector<uint8_t> synthetic_rom(const std::string& name, uint32_t seed, uint32_t size) {
    // `size` must be at least the header size.
    return support::RomBuilder()
        .name(name)
        .put(support::rom_header_size, seeded_bytes(size - support::rom_header_size, seed))
        .size(size)
        .build();
}

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
        out += buf;
    }
    // A nonzero exit status discards whatever was read.
    return ::pclose(p) == 0 ? out : std::string();
}

} // namespace rt
