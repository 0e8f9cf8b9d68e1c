/*
 * Makes temporary folders, runs the Python fixture script once per process, and builds zip
 * archives and damaged inputs in memory. Entries are prepared by the stored, deflate or zstd
 * builder, or filled in by hand, and then laid out by the zip writer, which copies their sizes,
 * CRC and method without checking them against the data. That is how an archive can contradict
 * itself on purpose. The mutation helper works on finished bytes of whatever format and repeats
 * the same variants for the same seed.
 */
#include "pack_fixtures.hpp"

#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tessera_test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "tessera-packs-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

ScratchFolder::~ScratchFolder() {
    // The error-code overloads keep the destructor from throwing. Owner rights are added back
    // first, because a folder whose rights a test took away could not be emptied.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

const fs::path& packFixtures() {
    // Function-local statics are set up once even when threads race. The folder comes first since
    // the script writes into it, and it is removed when the process ends.
    static ScratchFolder folder;
    static const bool made = [] {
        const std::string command = "python3 '" VELMORA_TEST_DATA_DIR "/packs/make_pack_fixtures.py' '" +
                                    folder.path().string() + "'";
        return std::system(command.c_str()) == 0;
    }();
    // Outside the static initialiser, so a failed script is reported in every test that asks for
    // the fixtures, not just in the first.
    EXPECT_TRUE(made) << "the fixture script failed";
    return folder.path();
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Two digits make a byte and an odd last digit is dropped: "abc" gives the single byte 0xAB.
// std::stoul throws when a pair does not start with a hex digit.
std::vector<uint8_t> hexBytes(const std::string& hex) {
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

std::vector<uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

uint32_t crcOf(const std::vector<uint8_t>& data) { return uint32_t(crc32(0, data.data(), uInt(data.size()))); }

// The fields the local header and the central directory share, version needed to extra length.
void putShared(std::vector<uint8_t>& out, const RawZipEntry& entry) {
    put16(out, 20);
    put16(out, 0);
    put16(out, entry.method);
    put16(out, 0);
    // The DOS date with day 1 and month 1: 1 << 5 | 1 = 0x21. A zero here would name no valid day.
    put16(out, 0x21);
    put32(out, entry.crc);
    put32(out, uint32_t(entry.data.size()));
    put32(out, uint32_t(entry.uncompressedSize));
    put16(out, uint32_t(entry.name.size()));
    put16(out, 0);
}

} // namespace

// Local headers and data grow in `out` while the central directory grows beside it, so one pass
// over the entries is enough. The directory is appended last, when its offset and size are known.
// Sizes and offsets are cut to 32 bits; there are no zip64 records.
std::vector<uint8_t> writeZip(const std::vector<RawZipEntry>& entries) {
    std::vector<uint8_t> out, directory;
    for (const RawZipEntry& entry : entries) {
        // Taken before the local header is written, since the directory must point at the header
        // and not at the data.
        const auto offset = uint32_t(out.size());
        put32(out, 0x04034B50);
        putShared(out, entry);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.data.begin(), entry.data.end());

        put32(directory, 0x02014B50);
        put16(directory, 20);
        putShared(directory, entry);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, entry.externalAttributes);
        put32(directory, entry.localHeaderOffset >= 0 ? uint32_t(entry.localHeaderOffset) : offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    const auto directoryOffset = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    // The format counts entries twice, for this disk and in total; a single-disk archive has the
    // same number in both.
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

RawZipEntry storedEntry(const std::string& name, const std::vector<uint8_t>& data) {
    return {name, 0, data, data.size(), crcOf(data)};
}

RawZipEntry deflatedEntry(const std::string& name, const std::vector<uint8_t>& data) {
    z_stream stream{};
    // The negative window size asks for a raw deflate stream, as zip entries hold no zlib header
    // or checksum.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the init so that it fits these settings. With that much room a
    // single Z_FINISH call completes the stream.
    std::vector<uint8_t> packed(deflateBound(&stream, uLong(data.size())));
    stream.next_in = const_cast<uint8_t*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return {name, 8, packed, data.size(), crcOf(data)};
}

RawZipEntry zstdEntry(const std::string& name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed(ZSTD_compressBound(data.size()));
    packed.resize(ZSTD_compress(packed.data(), packed.size(), data.data(), data.size(), 3));
    return {name, 93, packed, data.size(), crcOf(data)};
}

// Variants go round in threes: cut short, bytes changed, a 32-bit value written over. Each starts
// from a fresh copy of `valid`, so damage does not add up; an empty input yields no calls.
void forEachMutation(const std::vector<uint8_t>& valid, uint32_t seed, int count,
                     const std::function<void(const std::vector<uint8_t>&)>& check) {
    std::mt19937 random(seed);
    // Half the changes land in the last 256 bytes, where archives keep their directory.
    const auto position = [&random](size_t size) {
        // For 1,000 bytes the first branch gives 0 to 999 and the second 744 to 999. Smaller
        // inputs use their whole length in both. `size` must not be 0.
        return (random() & 1) != 0 ? random() % size : size - 1 - random() % std::min<size_t>(size, 256);
    };
    static constexpr uint32_t hugeValues[] = {0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x40000001, 0x10000, 0};
    for (int i = 0; i < count && !valid.empty(); ++i) {
        std::vector<uint8_t> bytes = valid;
        switch (i % 3) {
        // The new size is below the old one, so the input really gets shorter, down to nothing at
        // all.
        case 0: bytes.resize(random() % bytes.size()); break;
        case 1:
            // The XOR value is 1 to 255 and never 0, so a flip changes its byte; two flips of the
            // same byte may still cancel out.
            for (int flips = 1 + int(random() % 4); flips > 0; --flips) bytes[position(bytes.size())] ^= uint8_t(1 + random() % 255);
            break;
        default: {
            const size_t at = position(bytes.size());
            const uint32_t value = hugeValues[random() % std::size(hugeValues)];
            // Stored low byte first, and stopped at the end of the input when fewer than four
            // bytes are left.
            for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b) bytes[at + b] = uint8_t(value >> (8 * b));
        }
        }
        check(bytes);
    }
}

} // namespace tessera_test
