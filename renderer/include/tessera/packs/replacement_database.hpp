// "tessera.json", the database at the root of a texture pack: which image replaces which texture,
// how and when it is loaded and sampled, and the wildcard rules that settle what an entry leaves
// open. Reading throws the JSON library's exceptions; the loader prints and drops the database.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessera {

enum class ReplacementOperation : int32_t { Preload = 0, Stream = 1, Stall = 2, Auto = 3 };
enum class ReplacementShift : int32_t { None = 0, Half = 1, Auto = 2 };
enum class ReplacementAutoPath : int32_t { Tessera = 0, Rice = 1 };

struct ReplacementConfiguration {
    ReplacementAutoPath autoPath = ReplacementAutoPath::Tessera;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
    ReplacementShift defaultShift = ReplacementShift::Half;
    uint32_t configurationVersion = 3;
    uint32_t hashVersion = 5;
};

struct ReplacementHashes {
    std::string tessera;
    std::string rice;
};

struct ReplacementTexture {
    std::string path;
    ReplacementHashes hashes;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

struct ReplacementOperationFilter {
    std::string wildcard;
    ReplacementOperation operation = ReplacementOperation::Stream;
};

struct ReplacementShiftFilter {
    std::string wildcard;
    ReplacementShift shift = ReplacementShift::Half;
};

class FileSystem;

// One pack's image for a texture hash. In a pack's lookup `hash` is the database entry's own;
// in a match it is the hash of the texture that was matched.
struct ResolvedReplacement {
    uint32_t fsIndex = 0;
    uint64_t hash = 0;
    std::string path;  // inside the pack, forward slashes, with its extension
    ReplacementOperation resolvedOperation = ReplacementOperation::Auto;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift resolvedShift = ReplacementShift::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

using ReplacementLookup = std::unordered_map<uint64_t, ResolvedReplacement>;

struct ReplacementDatabase {
    ReplacementConfiguration config;
    std::vector<ReplacementTexture> textures;
    std::vector<ReplacementOperationFilter> operationFilters;
    std::vector<ReplacementShiftFilter> shiftFilters;
    std::vector<std::string> extraFiles;
    std::unordered_map<uint64_t, uint32_t> hashIndex;  // not stored in the file

    uint32_t addReplacement(const ReplacementTexture& texture);
    void replaceHash(const std::string& oldHash, const ReplacementTexture& texture);
    // A default entry (empty hash text) when the hash is not indexed.
    ReplacementTexture getReplacement(uint64_t hash) const;
    ReplacementTexture getReplacement(const std::string& hash) const;
    void buildHashMap();
    ReplacementOperation resolveOperation(const std::string& path, ReplacementOperation operation) const;
    ReplacementShift resolveShift(const std::string& path, ReplacementShift shift) const;

    // Re-resolves every entry of a pack's lookup against this database's defaults and filters.
    void resolveOperations(ReplacementLookup& lookup) const;
    void resolveShifts(ReplacementLookup& lookup) const;

    // Builds the lookup of pack `fsIndex` from its database and files: entries with a path find
    // their image as a DDS before a PNG, entries without one by the database's automatic naming.
    // Paths that resolve to Preload join `streamedPaths`.
    static void resolvePaths(const ReplacementDatabase& database, FileSystem& fileSystem, uint32_t fsIndex,
                             ReplacementLookup& lookup, std::unordered_set<std::string>& streamedPaths);
};

void to_json(nlohmann::json& j, const ReplacementDatabase& database);
void from_json(const nlohmann::json& j, ReplacementDatabase& database);

// The file's text: sorted keys, four-space indentation, UTF-8 as is, one closing line feed.
// Throws the JSON library's exception for text that is not UTF-8.
std::string writeReplacementDatabase(const ReplacementDatabase& database);

// Saves the database of a pack that is a folder as its "tessera.json". The new text is written
// and flushed as "tessera.json.new" first; the file it replaces is kept as "tessera.json.old"
// before one rename puts the new one in its place, so "tessera.json" exists throughout. Prints the
// reason and returns false on any failure.
bool saveReplacementDatabase(const ReplacementDatabase& database, const std::filesystem::path& folder);

uint64_t hashFromString(const std::string& text);
std::string hashToString(uint64_t hash);
std::string hashToString32(uint32_t hash);
std::string toLower(std::string text);
bool endsWith(const std::string& text, const std::string& suffix);
bool isKnownExtension(const std::string& extension);
std::string removeKnownExtension(const std::string& path);
bool matchWildcard(const std::string& text, const std::string& wildcard);

} // namespace Tessera
