/*
 * Turns a texture pack's JSON database into C++ records and back, and matches those records to
 * image files. Reading fills the texture list, the filters and the defaults, then builds an index
 * from a hash's numeric value to a position in the texture list. That index must be rebuilt
 * whenever textures are removed or moved. resolvePaths then combines the database with a file
 * system into a lookup that keeps an entry's own operation and shift beside the resolved ones, so
 * a change of defaults can be applied later without touching files. Saving goes through a
 * temporary file and a rename.
 */
#include "tessera/packs/replacement_database.hpp"

#include "tessera/packs/file_system.hpp"

#include "atomic_files/atomic_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tessera {

using nlohmann::json;

namespace {

// Spellings in value order; a value that equals none of them (case differs, a number, null)
// reads as value 0, and a value outside the table writes as value 0's spelling.
constexpr const char* operationSpellings[] = {"preload", "stream", "stall", "auto"};
constexpr const char* shiftSpellings[] = {"none", "half", "auto"};
constexpr const char* autoPathSpellings[] = {"tessera", "rice"};

template <typename E, size_t N>
E readEnumeration(const json& value, const char* const (&spellings)[N]) {
    for (size_t i = 0; i < N; ++i) {
        // The is_string test has to come first, because get_ref throws on a value that holds no
        // string.
        if (value.is_string() && value.get_ref<const std::string&>() == spellings[i]) return E(i);
    }
    return E(0);
}

template <typename E, size_t N>
const char* spelling(E value, const char* const (&spellings)[N]) {
    const auto index = size_t(value);
    return index < N ? spellings[index] : spellings[0];
}

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Throws the same exception type and id that the JSON library uses for a wrong type, so callers
// handle both alike.
[[noreturn]] void typeError(const json& value, const std::string& expected) {
    throw json::type_error::create(302, "type must be " + expected + ", but is " + value.type_name(), &value);
}

// The library's find returns end() on anything but an object, so without this check a number or an
// array would pass for an object with no keys.
const json& requireObject(const json& value) {
    if (!value.is_object()) typeError(value, "object");
    return value;
}

// Iterating a scalar in this library visits the scalar itself, and iterating an object visits its
// values, so a list of the wrong kind has to be stopped here.
const json& requireArray(const json& value) {
    if (!value.is_array()) typeError(value, "array");
    return value;
}

// A missing key gives an empty string, while a key that is present but holds null or a number
// throws.
std::string readString(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? found->get<std::string>() : std::string();
}

// A floating value outside the type's range has no defined conversion: it is a type error like
// any other value of the wrong kind.
uint32_t readU32(const json& object, const char* key, uint32_t fallback) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // The negated form also catches NaN, which fails both comparisons. A fraction is cut off:
        // 2.9 reads as 2.
        if (!(value >= 0.0 && value < 4294967296.0)) typeError(*found, "a number from 0 to 4294967295");
    }
    return found->get<uint32_t>();
}

// The fallback is for a missing key only. A key with an unknown spelling reads as value 0 instead,
// so an operation of "Stream" with a capital gives preload, not the fallback.
template <typename E, size_t N>
E readEnumerationKey(const json& object, const char* key, const char* const (&spellings)[N], E fallback) {
    const auto found = object.find(key);
    return found != object.end() ? readEnumeration<E>(*found, spellings) : fallback;
}

ReplacementConfiguration readConfiguration(const json& object) {
    requireObject(object);
    ReplacementConfiguration config;
    // The shift's default depends on the version, so the version is read first.
    config.configurationVersion = readU32(object, "configurationVersion", 1);
    config.autoPath = readEnumerationKey(object, "autoPath", autoPathSpellings, ReplacementAutoPath::Tessera);
    config.defaultOperation =
        readEnumerationKey(object, "defaultOperation", operationSpellings, ReplacementOperation::Stream);
    // A file without a version counts as version 1, so its missing shift means none; from version
    // 3 on a missing shift means half.
    config.defaultShift = readEnumerationKey(object, "defaultShift", shiftSpellings,
                                             config.configurationVersion >= 3 ? ReplacementShift::Half
                                                                              : ReplacementShift::None);
    config.hashVersion = readU32(object, "hashVersion", 1);
    return config;
}

ReplacementTexture readTexture(const json& object) {
    requireObject(object);
    ReplacementTexture texture;
    texture.path = readString(object, "path");
    // An entry without hashes stays in the list, but buildHashMap leaves it out of the index. A
    // "tessera" key that is present wins over "tesserav1" even when its text is empty.
    if (const auto hashes = object.find("hashes"); hashes != object.end()) {
        requireObject(*hashes);
        // Older files name the current hash "tesserav1".
        texture.hashes.tessera = hashes->contains("tessera") ? readString(*hashes, "tessera")
                                                               : readString(*hashes, "tesserav1");
        texture.hashes.rice = readString(*hashes, "rice");
    }
    // Auto means the entry has no choice of its own, so the filters and the default decide.
    // to_json leaves such values out, and they come back as Auto here.
    texture.operation = readEnumerationKey(object, "operation", operationSpellings, ReplacementOperation::Auto);
    texture.shift = readEnumerationKey(object, "shift", shiftSpellings, ReplacementShift::Auto);
    return texture;
}

// Paths are matched with forward slashes, so a pattern written with backslashes would otherwise
// match nothing inside a folder.
std::string readWildcard(const json& object) {
    return forwardSlashes(readString(object, "wildcard"));
}

// A missing key gives an empty list. The order in the file is kept, which matters for filters,
// where a later match overrides an earlier one.
template <typename T, typename Read>
std::vector<T> readList(const json& object, const char* key, Read read) {
    std::vector<T> list;
    const auto found = object.find(key);
    if (found == object.end()) return list;
    for (const json& element : requireArray(*found)) list.push_back(read(element));
    return list;
}

} // namespace

void from_json(const json& j, ReplacementDatabase& database) {
    requireObject(j);
    // Starts from defaults, so keys missing from this JSON do not keep values from an earlier
    // load.
    database = ReplacementDatabase();
    if (const auto config = j.find("configuration"); config != j.end()) database.config = readConfiguration(*config);
    database.textures = readList<ReplacementTexture>(j, "textures", readTexture);
    database.operationFilters = readList<ReplacementOperationFilter>(j, "operationFilters", [](const json& f) {
        requireObject(f);
        return ReplacementOperationFilter{readWildcard(f), readEnumerationKey(f, "operation", operationSpellings,
                                                                              ReplacementOperation::Stream)};
    });
    database.shiftFilters = readList<ReplacementShiftFilter>(j, "shiftFilters", [](const json& f) {
        requireObject(f);
        return ReplacementShiftFilter{readWildcard(f),
                                      readEnumerationKey(f, "shift", shiftSpellings, ReplacementShift::Half)};
    });
    database.extraFiles = readList<std::string>(j, "extraFiles", [](const json& f) { return f.get<std::string>(); });
    database.buildHashMap();
    // The version-dependent default has been applied by now, so the database can be raised to
    // version 3 without changing its meaning. A version 1 file with no shift holds none here and
    // is saved as version 3 with "none" spelled out.
    database.config.configurationVersion = 3;
}

void to_json(json& j, const ReplacementDatabase& database) {
    const ReplacementConfiguration& config = database.config;
    j = json::object();
    j["configuration"] = {{"autoPath", spelling(config.autoPath, autoPathSpellings)},
                          {"configurationVersion", 3u},
                          {"defaultOperation", spelling(config.defaultOperation, operationSpellings)},
                          {"defaultShift", spelling(config.defaultShift, shiftSpellings)},
                          {"hashVersion", config.hashVersion}};
    // Setting the array before the loop makes an empty list appear as [] instead of leaving the
    // key out.
    j["extraFiles"] = json::array();
    for (const std::string& file : database.extraFiles) j["extraFiles"].push_back(file);
    j["operationFilters"] = json::array();
    for (const ReplacementOperationFilter& filter : database.operationFilters) {
        j["operationFilters"].push_back(
            {{"operation", spelling(filter.operation, operationSpellings)}, {"wildcard", filter.wildcard}});
    }
    j["shiftFilters"] = json::array();
    for (const ReplacementShiftFilter& filter : database.shiftFilters) {
        j["shiftFilters"].push_back({{"shift", spelling(filter.shift, shiftSpellings)}, {"wildcard", filter.wildcard}});
    }
    j["textures"] = json::array();
    for (const ReplacementTexture& texture : database.textures) {
        json entry = {{"path", texture.path},
                      {"hashes", {{"rice", texture.hashes.rice}, {"tessera", texture.hashes.tessera}}}};
        // Auto is written as a missing key, which readTexture turns back into Auto.
        if (texture.operation != ReplacementOperation::Auto)
            entry["operation"] = spelling(texture.operation, operationSpellings);
        if (texture.shift != ReplacementShift::Auto) entry["shift"] = spelling(texture.shift, shiftSpellings);
        j["textures"].push_back(std::move(entry));
    }
}

// Throws a json::exception for text the library refuses; saveReplacementDatabase turns that into a
// false result.
std::string writeReplacementDatabase(const ReplacementDatabase& database) {
    // The library's own writer, because it refuses text that is not UTF-8.
    return json(database).dump(4) + "\n";
}

bool saveReplacementDatabase(const ReplacementDatabase& database, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::string text;
    // The text is built completely before a file is touched, so a database that cannot be written
    // leaves the folder as it was.
    try {
        text = writeReplacementDatabase(database);
    } catch (const json::exception& error) {
        std::fprintf(stderr, "JSON writing error: %s\n", error.what());
        return false;
    }
    const fs::path file = folder / "tessera.json", newFile = folder / "tessera.json.new",
                   oldFile = folder / "tessera.json.old";
    // The new content goes to its own file first. A failure here, or while the old file is being
    // kept, leaves tessera.json unchanged.
    if (vlm::FileWriteResult written = vlm::write_file_synced(newFile, text); !written.ok) {
        std::fprintf(stderr, "%s\n", written.error.c_str());
        return false;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // The old file is kept beside the current one (a hard link, or a copy where links are not
        // had), so the database exists at every moment and the rename below replaces it whole.
        fs::remove(oldFile, ec);
        // link fails when its target exists, which is why the previous .old file is removed first.
        // Removing a file that is not there sets no error, so ec reports real failures only.
        if (ec || (::link(file.c_str(), oldFile.c_str()) != 0 &&
                   !fs::copy_file(file, oldFile, fs::copy_options::overwrite_existing, ec))) {
            std::fprintf(stderr, "%s\n", ec ? ec.message().c_str() : std::strerror(errno));
            return false;
        }
    }
    if (vlm::FileWriteResult moved = vlm::move_file_into_place(newFile, file); !moved.ok) {
        std::fprintf(stderr, "%s\n", moved.error.c_str());
        return false;
    }
    return true;
}

// Entries are identified by the numeric value of the hash, so "00AB" and "ab" name the same one. A
// known hash is overwritten in place, which keeps the positions stored in the index valid; a new
// one is appended.
uint32_t ReplacementDatabase::addReplacement(const ReplacementTexture& texture) {
    const uint64_t key = hashFromString(texture.hashes.tessera);
    if (const auto found = hashIndex.find(key); found != hashIndex.end()) {
        textures[found->second] = texture;
        return found->second;
    }
    const auto index = uint32_t(textures.size());
    textures.push_back(texture);
    hashIndex[key] = index;
    return index;
}

// Gives an entry a new hash while keeping its position in the list. An unknown old hash changes
// nothing.
void ReplacementDatabase::replaceHash(const std::string& oldHash, const ReplacementTexture& texture) {
    const auto found = hashIndex.find(hashFromString(oldHash));
    if (found == hashIndex.end()) return;
    // The position is copied out because the erase below invalidates the iterator.
    const uint32_t index = found->second;
    textures[index] = texture;
    // Erasing before inserting matters when both hashes are equal: the other order would remove
    // the key just written.
    hashIndex.erase(found);
    hashIndex[hashFromString(texture.hashes.tessera)] = index;
}

// An unknown hash gives a default entry. Callers recognise it by its empty tessera hash, as
// setReplacementShift does.
ReplacementTexture ReplacementDatabase::getReplacement(uint64_t hash) const {
    const auto found = hashIndex.find(hash);
    return found != hashIndex.end() ? textures[found->second] : ReplacementTexture();
}

ReplacementTexture ReplacementDatabase::getReplacement(const std::string& hash) const {
    return getReplacement(hashFromString(hash));
}

// Call this after removing or reordering textures, since the index stores positions. When two
// entries share a hash, the later one is found and the earlier one stays in the list unindexed.
void ReplacementDatabase::buildHashMap() {
    hashIndex.clear();
    for (size_t i = 0; i < textures.size(); ++i) {
        // An empty string would parse as 0 and claim that hash, so entries without one are
        // skipped.
        if (!textures[i].hashes.tessera.empty()) hashIndex[hashFromString(textures[i].hashes.tessera)] = uint32_t(i);
    }
}

ReplacementOperation ReplacementDatabase::resolveOperation(const std::string& path,
                                                           ReplacementOperation operation) const {
    if (operation != ReplacementOperation::Auto) return operation;
    ReplacementOperation result = config.defaultOperation;
    for (const ReplacementOperationFilter& filter : operationFilters) {
        if (matchWildcard(path, filter.wildcard)) result = filter.operation;
    }
    return result;
}

// Follows the same precedence as resolveOperation: own value, last matching filter, default.
ReplacementShift ReplacementDatabase::resolveShift(const std::string& path, ReplacementShift shift) const {
    if (shift != ReplacementShift::Auto) return shift;
    ReplacementShift result = config.defaultShift;
    for (const ReplacementShiftFilter& filter : shiftFilters) {
        if (matchWildcard(path, filter.wildcard)) result = filter.shift;
    }
    return result;
}

namespace {

// The key under which an image without a database path is found, from its file name; empty when
// the name gives none.
std::string automaticKey(const std::string& fileName, ReplacementAutoPath autoPath) {
    switch (autoPath) {
    // The name is cut at its first dot, so "0A1B.mip.PNG" gives "0a1b". Without a dot, substr
    // receives npos and the whole name is kept.
    case ReplacementAutoPath::Tessera: return toLower(fileName.substr(0, fileName.find('.')));
    case ReplacementAutoPath::Rice: {
        // The key lies between the first "#" and the last "_": "GAME#1234ABCD#0#2_all.png" gives
        // "1234abcd#0#2". A name such as "MY_GAME#12.png", whose last underscore comes before the
        // "#", gives no key.
        const size_t first = fileName.find('#'), last = fileName.rfind('_');
        if (first == std::string::npos || last == std::string::npos || last <= first) return {};
        return toLower(fileName.substr(first + 1, last - first - 1));
    }
    }
    return {};
}

} // namespace

// Adds the images found in one file system to the lookup. A hash already there is overwritten, so
// a file system resolved later wins, and an entry whose image is not found adds nothing.
void ReplacementDatabase::resolvePaths(const ReplacementDatabase& database, FileSystem& fileSystem, uint32_t fsIndex,
                                       ReplacementLookup& lookup, std::unordered_set<std::string>& streamedPaths) {
    // The automatic index needs a walk of the whole pack; only entries without a path use it.
    std::unordered_map<std::string, std::string> automaticIndex;
    FileSystem::CanonicalFolders folders;
    const bool automatic = std::any_of(database.textures.begin(), database.textures.end(),
                                       [](const ReplacementTexture& texture) { return texture.path.empty(); });
    const auto end = fileSystem.end();
    // When no entry needs the automatic index, the walk starts at the end and the loop never runs.
    for (auto it = automatic ? fileSystem.begin() : end; !it->equals(*end); it->advance()) {
        const std::string name = forwardSlashes(it->current());
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || !isKnownExtension(toLower(name.substr(dot)))) continue;
        const size_t slash = name.rfind('/');
        const std::string key =
            automaticKey(slash == std::string::npos ? name : name.substr(slash + 1), database.config.autoPath);
        // If two files give the same key, the one visited later is kept.
        if (!key.empty()) automaticIndex[key] = name;
    }

    const auto store = [&](uint64_t hash, const std::string& imagePath, const ReplacementTexture& texture) {
        ResolvedReplacement& entry = lookup[hash];
        entry.fsIndex = fsIndex;
        entry.hash = hash;
        entry.path = forwardSlashes(imagePath);
        entry.operation = texture.operation;
        entry.shift = texture.shift;
        // Resolved from entry.path, so the slashes must have been converted above. The filters see
        // the path with its extension here.
        entry.resolvedOperation = database.resolveOperation(entry.path, texture.operation);
        entry.resolvedShift = database.resolveShift(entry.path, texture.shift);
        if (entry.resolvedOperation == ReplacementOperation::Preload) streamedPaths.insert(entry.path);
    };

    for (const ReplacementTexture& texture : database.textures) {
        const uint64_t hash = hashFromString(texture.hashes.tessera);
        if (!texture.path.empty()) {
            const std::string base = removeKnownExtension(forwardSlashes(texture.path));
            // The order gives .dds preference. A path of "a/b.png" loses its extension first, so
            // it finds "a/b.dds" when both files exist.
            for (const char* extension : {".dds", ".png"}) {
                const std::string canonical = fileSystem.findCanonical(base + extension, folders);
                if (!canonical.empty()) {
                    store(hash, canonical, texture);
                    break;
                }
            }
            // An entry that names a path never falls back to the automatic index, even when its
            // file is missing.
            continue;
        }
        std::string key;
        if (database.config.autoPath == ReplacementAutoPath::Tessera) key = texture.hashes.tessera;
        else if (database.config.autoPath == ReplacementAutoPath::Rice) key = texture.hashes.rice;
        // Empty keys are never put into the index, so an entry without the needed hash finds
        // nothing.
        if (const auto found = automaticIndex.find(key); found != automaticIndex.end()) {
            store(hash, found->second, texture);
        }
    }
}

// Recomputes from the entry's own operation, which stays as it is, so this can be repeated after
// each change to the default or the filters.
void ReplacementDatabase::resolveOperations(ReplacementLookup& lookup) const {
    for (auto& [hash, entry] : lookup) entry.resolvedOperation = resolveOperation(entry.path, entry.operation);
}

void ReplacementDatabase::resolveShifts(ReplacementLookup& lookup) const {
    for (auto& [hash, entry] : lookup) entry.resolvedShift = resolveShift(entry.path, entry.shift);
}

// Reads hexadecimal in either case, with or without "0x", and stops at the first other character.
// Text with no leading digits gives 0, and a value too large for 64 bits gives the largest one.
uint64_t hashFromString(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

std::string hashToString(uint64_t hash) {
    // Sixteen digits and the terminator. Leading zeros are kept, so 255 becomes
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string hashToString32(uint32_t hash) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, hash);
    return text;
}

std::string toLower(std::string text) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test protects the subtraction, which would wrap for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Expects the dot and lower case; callers lower the text first.
bool isKnownExtension(const std::string& extension) { return extension == ".dds" || extension == ".png"; }

std::string removeKnownExtension(const std::string& path) {
    // The lowered copy serves the test only, so the result keeps its case: "UI/Logo.PNG" gives
    // "UI/Logo".
    const std::string lower = toLower(path);
    if (endsWith(lower, ".dds") || endsWith(lower, ".png")) return path.substr(0, path.size() - 4);
    return path;
}

// Matches the whole text, with case. "?" takes one character and "*" takes any run, slashes
// included. After a mismatch only the latest star is widened: for "ab/cb" against "*b", the first
// "b" matches too early, so the star grows until it covers "ab/c".
bool matchWildcard(const std::string& text, const std::string& wildcard) {
    if (text.empty()) return wildcard.find_first_not_of('*') == std::string::npos;
    size_t w = 0, t = 0;
    size_t starW = std::string::npos, starT = 0;
    while (t < text.size()) {
        // A literal or "?" comes before the star test, so a star faces a star in the text literally.
        if (w < wildcard.size() && (wildcard[w] == '?' || wildcard[w] == text[t])) {
            ++w;
            ++t;
        } else if (w < wildcard.size() && wildcard[w] == '*') {
            // The star starts out covering nothing; its place and the text position are kept for a
            // retry.
            starW = w;
            starT = t;
            ++w;
        } else if (starW != std::string::npos) {
            // The star takes one more character, and matching resumes just after it in the
            // pattern.
            t = ++starT;
            w = starW + 1;
        } else {
            return false;
        }
    }
    while (w < wildcard.size() && wildcard[w] == '*') ++w;
    // Trailing stars may match nothing, but any other pattern left over means the text was too
    // short.
    return w == wildcard.size();
}

} // namespace Tessera
