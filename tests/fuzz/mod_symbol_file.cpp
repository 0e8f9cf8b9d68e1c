// A mod's symbol file read over its code binary.
#include <cstring>

#include "Transmute/symbol_file.hpp"
#include "fuzz_support.hpp"

// Takes a binary size from the first four bytes and parses the rest as symbols over a zeroed
// buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> binary(fuzz::max_symbol_binary, 0);
    if (size < 4) {
        return 0;
    }
    uint32_t binary_size = 0;
    std::memcpy(&binary_size, data, 4);
    // The + 1 lets the size reach the whole buffer but not pass it.
    binary_size %= fuzz::max_symbol_binary + 1;
    const Transmute::SectionVromMap sections{{0x1000, 0}, {0x2000, 1}};
    Transmute::Context context;
    Transmute::read_mod_symbol_file(data + 4, size - 4, binary.data(), binary_size, sections, context);
    return 0;
}
