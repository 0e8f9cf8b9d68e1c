#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "Transmute/context.hpp"

namespace Transmute {

enum class SymbolFileResult : uint32_t {
    Ok,
    NotSymbolFile,
    UnknownVersion,
    Corrupt,
    FunctionOutsideBinary,
};

// Host code sections by ROM address -> their index in the runtime's section list.
using SectionVromMap = std::unordered_map<uint32_t, uint16_t>;

// Fills `out` from a mod's symbol file and code binary; every failure leaves `out` empty. The
// faults found in the file are printed on standard output.
SymbolFileResult read_mod_symbol_file(const uint8_t* symbols, size_t symbols_size, const uint8_t* binary,
                                      size_t binary_size, const SectionVromMap& section_vrom_map, Context& out);

// The body parser behind read_mod_symbol_file (header already checked for magic and version).
// Functions get zero words of their declared size, once every function lies within a code binary
// of binary_size bytes and all together cover it at most a few times over.
bool parse_symbol_file_body(const uint8_t* symbols, size_t symbols_size, size_t binary_size,
                            const SectionVromMap& section_vrom_map, Context& context);

// Serialises a context shaped like the reader's output; functions are taken from
// section_functions. Empty after an internal error.
std::vector<uint8_t> write_mod_symbol_file(const Context& context);

void append_bytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes);

} // namespace Transmute
