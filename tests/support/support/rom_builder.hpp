#pragma once
// Synthetic cartridge images: a header that names the game, any payload, in each of the three
// byte orders that dumps come in.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

enum class RomOrder {
    big_endian,    // .z64: 80 37 12 40
    byte_swapped,  // .v64: 37 80 40 12
    little_endian, // .n64: 40 12 37 80
};

const char* rom_extension(RomOrder order);

// Converts a big-endian image to the given order; a length that is not a multiple of 4 is
// padded with zero bytes first, as a dumper would.
std::vector<uint8_t> to_rom_order(std::vector<uint8_t> big_endian, RomOrder order);

constexpr uint32_t rom_header_size = 0x40;
constexpr uint32_t rom_name_offset = 0x20;
constexpr uint32_t rom_payload_offset = 0x1000; // the boot segment starts here

class RomBuilder {
public:
    RomBuilder();

    // Internal name at 0x20 (20 bytes, padded with spaces); "VELMORA.00" by default.
    RomBuilder& name(std::string_view internal_name);
    // Bytes at 0x1000 onwards.
    RomBuilder& payload(const std::vector<uint8_t>& bytes);
    // Bytes or a big-endian word at any offset; the image grows as needed.
    RomBuilder& put(uint32_t offset, const std::vector<uint8_t>& bytes);
    RomBuilder& put_u32(uint32_t offset, uint32_t value);
    // Pads (or cuts) the image to exactly this many bytes.
    RomBuilder& size(uint32_t total);

    std::vector<uint8_t> build(RomOrder order = RomOrder::big_endian) const;
    // The image as it stands, big-endian.
    const std::vector<uint8_t>& bytes() const { return image_; }

    // Calls `watch` with each later write's offset and bytes before the write is made, so the bytes
    // it replaces can still be read (a map of which builder writes what); an empty one stops.
    using write_watch = std::function<void(const RomBuilder&, uint32_t offset, const std::vector<uint8_t>& bytes)>;
    RomBuilder& watch(write_watch w);

private:
    std::vector<uint8_t> image_;
    write_watch watch_;
};

// A directory under the system's temporary folder, removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file (replacing it); false when it cannot be written.
bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::filesystem::path& path);

} // namespace support
