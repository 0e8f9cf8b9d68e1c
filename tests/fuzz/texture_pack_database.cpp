// "tessera.json" of a texture pack: parsed and read as the pack loader reads it, then written back
// and read again, which must give the same lists.
#include "tessera/packs/replacement_database.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tessera::ReplacementDatabase database;
    try {
        database = nlohmann::json::parse(data, data + size).get<Tessera::ReplacementDatabase>();
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    for (const auto& [hash, index] : database.hashIndex) {
        if (index >= database.textures.size()) std::abort();
    }
    std::string written;
    try {
        written = Tessera::writeReplacementDatabase(database);
    } catch (const nlohmann::json::exception&) {
        return 0;  // text that is not UTF-8 is refused by the writer
    }
    const auto again = nlohmann::json::parse(written).get<Tessera::ReplacementDatabase>();
    if (Tessera::writeReplacementDatabase(again) != written) std::abort();
    return 0;
}
