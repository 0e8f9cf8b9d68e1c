// What the texture-pack tests share: a scratch folder, the fixtures the Python script writes into
// it, a small zip writer for entries the usual tools do not make, and seeded mutations of valid
// inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tessera_test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder the fixture script filled once for this process.
const std::filesystem::path& packFixtures();

std::vector<uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> hexBytes(const std::string& hex);
std::vector<uint8_t> textBytes(const std::string& text);

// Entries go in as given: data already compressed, sizes and CRC as the test wants them.
struct RawZipEntry {
    std::string name;
    uint16_t method = 0;
    std::vector<uint8_t> data;
    uint64_t uncompressedSize = 0;
    uint32_t crc = 0;
    uint32_t externalAttributes = 0;
    int64_t localHeaderOffset = -1;  // where the central directory says the entry is; -1 for the truth
};
std::vector<uint8_t> writeZip(const std::vector<RawZipEntry>& entries);
RawZipEntry storedEntry(const std::string& name, const std::vector<uint8_t>& data);
RawZipEntry deflatedEntry(const std::string& name, const std::vector<uint8_t>& data);
RawZipEntry zstdEntry(const std::string& name, const std::vector<uint8_t>& data);

// Seeded variants of a valid input: cut short, bytes flipped, and 32-bit fields set to huge
// values, each handed to `check`.
void forEachMutation(const std::vector<uint8_t>& valid, uint32_t seed, int count,
                     const std::function<void(const std::vector<uint8_t>&)>& check);

} // namespace tessera_test
