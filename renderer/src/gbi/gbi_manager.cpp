/*
 * Finds out which microcode a task uses by hashing its text and data segments in emulated memory
 * and comparing them with the known rows. Each distinct fingerprint has one entry in a text or
 * data table, listing the rows that share it, and a microcode is identified only when one row
 * appears on both sides. The answer is a record per family whose handler table is filled on first
 * use. When nothing fits, the caller gets null and a message goes to stderr.
 */
#include "tessera/gbi/gbi_manager.hpp"

#include "gbi/commands.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace Tessera {

namespace {

// Console byte n of an image that keeps 32-bit words in host order.
uint8_t consoleByte(const uint8_t* image, uint32_t n) { return image[n ^ 3]; }

// The bytes are already in console order, so the first is the most significant: 0x12, 0x34 gives
// 0x1234. The caller must keep offset + width within the 2048 bytes.
uint32_t bigEndian(const std::array<char, 2048>& bytes, uint32_t offset, uint32_t width) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; i++) value = value << 8 | uint8_t(bytes[offset + i]);
    return value;
}

} // namespace

GBIManager::GBIManager() : extendedHandler(Commands::runExtendedCommand), rows_(builtInMicrocodes()) {
    Commands::fillExtendedTable();
    rebuildTables();
}

// The tables hold row indices, not pointers, so they survive growth of the vector, but the new row
// stays unknown until they are rebuilt.
void GBIManager::addMicrocode(const KnownMicrocode& row) {
    rows_.push_back(row);
    rebuildTables();
}

void GBIManager::rebuildTables() {
    textTable_.clear();
    dataTable_.clear();
    // Rows that share a segment join one entry, so each distinct segment is compared only once.
    // Microcodes may have the same data and different text, or the reverse.
    auto enter = [](std::vector<Segment>& table, const Fingerprint& fingerprint, size_t row) {
        auto same = std::find_if(table.begin(), table.end(), [&](const Segment& segment) {
            return segment.fingerprint.size == fingerprint.size && segment.fingerprint.hash == fingerprint.hash;
        });
        if (same == table.end()) table.push_back({fingerprint, {row}});
        else same->rows.push_back(row);
    };
    for (size_t i = 0; i < rows_.size(); i++) {
        // A row without fingerprints enters neither table and so cannot be identified from memory.
        if (!rows_[i].fingerprinted) continue;
        enter(textTable_, rows_[i].text, i);
        enter(dataTable_, rows_[i].data, i);
    }
    // Ascending sizes let one streaming pass over a segment serve every entry.
    for (auto* table : {&textTable_, &dataTable_})
        std::stable_sort(table->begin(), table->end(), [](const Segment& a, const Segment& b) {
            return a.fingerprint.size < b.fingerprint.size;
        });
}

// Returns the index of the longest matching entry, or -1. The table must be sorted by size, both
// for the early exit and for the running hash.
int64_t GBIManager::matchSegment(const std::vector<Segment>& table, const uint8_t* rdram, uint64_t rdramSize,
                                 uint32_t address) const {
    // An address beyond memory gives 0 here instead of a wrapped difference.
    const uint64_t available = address < rdramSize ? rdramSize - address : 0;
    XXH3_state_t* hasher = XXH3_createState();
    XXH3_64bits_reset(hasher);
    uint64_t hashed = 0;
    uint64_t current = XXH3_64bits_digest(hasher);
    int64_t match = -1;
    for (size_t i = 0; i < table.size(); i++) {
        const Fingerprint& fingerprint = table[i].fingerprint;
        // A segment that would reach past emulated memory matches nothing longer than what is there.
        if (fingerprint.size > available) break;
        // Only the missing bytes are added: after an entry of 0x800, one of 0x1000 hashes another
        // 0x800. Entries of equal size reuse the digest. Taking a digest leaves the XXH3 state
        // open for more input.
        if (fingerprint.size > hashed) {
            XXH3_64bits_update(hasher, rdram + address + hashed, fingerprint.size - hashed);
            hashed = fingerprint.size;
            current = XXH3_64bits_digest(hasher);
        }
        // A placeholder never matches; it prints the hash and size found in memory so that the row
        // can be completed.
        if (fingerprint.hash == PlaceholderHash)
            std::printf("HASH: 0x%016" PRIX64 "ULL SIZE: 0x%X\n", current, uint32_t(hashed));
        else if (current == fingerprint.hash)
            match = int64_t(i);
    }
    XXH3_freeState(hasher);
    return match;
}

GBI* GBIManager::identifyGBI(const uint8_t* rdram, uint64_t rdramSize, uint32_t textAddress, uint32_t dataAddress) {
    const int64_t text = matchSegment(textTable_, rdram, rdramSize, textAddress);
    const int64_t data = matchSegment(dataTable_, rdram, rdramSize, dataAddress);
    if (text < 0 || data < 0) {
        std::fprintf(stderr, "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
        detectNameInData(rdram, rdramSize, dataAddress);
        return nullptr;
    }
    // One segment alone may belong to several rows, so both lists must agree: text rows 2 and 5
    // with data rows 5 and 7 give row 5. If several are shared, the last one wins.
    const std::vector<size_t>& dataRows = dataTable_[size_t(data)].rows;
    const KnownMicrocode* found = nullptr;
    for (size_t row : textTable_[size_t(text)].rows)
        if (std::find(dataRows.begin(), dataRows.end(), row) != dataRows.end()) found = &rows_[row];
    if (!found) {
        std::fprintf(stderr, "Unable to find a GBI that is shared between the text and data segment. Is the GBI "
                             "database configured incorrectly?\n");
        return nullptr;
    }
    const GBIUcode family = found->info.ucode;
    GBI& record = records_[size_t(family)];
    // The unsupported family's record keeps family 0, so it is filled again each time it is chosen.
    if (record.ucode == 0) {
        // A nonzero family marks the record as filled, so later calls skip the setup.
        record.ucode = uint32_t(family);
        if (FamilySetup setup = familySetups[size_t(family)]) setup(record);
    }
    // These flags belong to the microcode, not the family, and the record is shared, so they are
    // written on each identification and describe the latest one.
    record.noN = found->info.noN;
    record.special1Merge = found->info.special1Merge;
    record.pointLighting = found->info.pointLighting;
    return &record;
}

// Command lists have no microcode to fingerprint, so the record is taken directly and filled on
// first use.
GBI* GBIManager::getRDPGBI() {
    GBI& record = records_[size_t(GBIUcode::RDP)];
    if (record.ucode == 0) {
        record.ucode = uint32_t(GBIUcode::RDP);
        if (FamilySetup setup = familySetups[size_t(GBIUcode::RDP)]) setup(record);
    }
    return &record;
}

// This is purely diagnostic and changes no state; it helps to name a microcode that has no row.
void GBIManager::detectNameInData(const uint8_t* rdram, uint64_t rdramSize, uint32_t dataAddress) const {
    std::array<char, 2048> bytes{};
    // consoleByte reads index n ^ 3, so the whole word must be present: with 6 bytes available,
    // bytes 0 to 3 are copied and byte 4, which would read index 7, is not. The rest stays zero,
    // which also ends the name search.
    const uint64_t available = dataAddress < rdramSize ? std::min<uint64_t>(rdramSize - dataAddress, 2048) : 0;
    // The image's words are stored whole, so only bytes of words that lie in memory are read.
    for (uint32_t n = 0; (n | 3) < available; n++) bytes[n] = char(consoleByte(rdram + dataAddress, n));
    const std::string_view buffer(bytes.data(), bytes.size());
    const size_t start = buffer.find("RSP");
    if (start == std::string_view::npos) return;
    size_t end = start;
    while (end < buffer.size() && uint8_t(buffer[end]) > 10) end++;
    const std::string_view name = buffer.substr(start, end - start);
    // The view is not null-terminated, so its length is passed along.
    std::fprintf(stderr, "Detected name in data: %.*s\n", int(name.size()), name.data());
    const bool secondGeneration = name.find("2.") != std::string_view::npos;
    if (secondGeneration && name.find("F3DEX") != std::string_view::npos) {
        std::fprintf(stderr, "Detected text size is 0x%X\n", bigEndian(bytes, 0x410, 4) + bigEndian(bytes, 0x414, 2) + 1);
        std::fprintf(stderr, "Estimated data size is 0x%X\n", bigEndian(bytes, 0x380, 2));
    }
    if (secondGeneration && name.find("S2DEX") != std::string_view::npos)
        std::fprintf(stderr, "Detected text size is 0x%X\n", bigEndian(bytes, 0x31C, 4) + bigEndian(bytes, 0x320, 2) + 1);
}

} // namespace Tessera
