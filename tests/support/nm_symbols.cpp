/*
 * Reads a symbol listing of address, type and name per line into a map; a file that cannot be
 * opened gives an empty one.
 */
#include "support/nm_symbols.hpp"

#include <fstream>
#include <sstream>

namespace support {

std::map<std::string, uint32_t> read_nm_symbols(const std::string& path) {
    std::map<std::string, uint32_t> symbols;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Undefined symbols have no address, so their two fields fail here and are skipped.
        if (fields >> address >> type >> name) {
            symbols[name] = static_cast<uint32_t>(std::stoull(address, nullptr, 16));
        }
    }
    return symbols;
}

} // namespace support
