/*
 * Builds synthetic ROM images in memory and provides the temporary folders and file helpers tests
 * use with them. RomBuilder keeps its image big-endian throughout; build() converts a copy to the
 * requested byte order, so a builder can be changed and built again. Its setters chain, and those
 * that write bytes go through put(), which grows the image as needed.
 */
#include "support/rom_builder.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace support {

const char* rom_extension(RomOrder order) {
    switch (order) {
    case RomOrder::big_endian:
        return ".z64";
    case RomOrder::byte_swapped:
        return ".v64";
    case RomOrder::little_endian:
        return ".n64";
    }
    return "";
}

std::vector<uint8_t> to_rom_order(std::vector<uint8_t> image, RomOrder order) {
    if (order == RomOrder::big_endian) {
        return image;
    }
    // Swapping works on whole words, so the image is padded with zeros: 5 bytes become 8. A
    // big-endian image keeps its exact size.
    image.resize((image.size() + 3) & ~size_t{3}, 0);
    for (size_t i = 0; i < image.size(); i += 4) {
        // The bytes 80 37 12 40 become 37 80 40 12 when byte-swapped and 40 12 37 80 in
        // little-endian order.
        if (order == RomOrder::byte_swapped) {
            std::swap(image[i], image[i + 1]);
            std::swap(image[i + 2], image[i + 3]);
        } else {
            std::reverse(image.begin() + static_cast<std::ptrdiff_t>(i), image.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
    }
    return image;
}

RomBuilder::RomBuilder() : image_(rom_payload_offset, 0) {
    put_u32(0x00, 0x80371240); // bus timing word that also marks the byte order
    put_u32(0x04, 0x0000000F); // clock rate
    put_u32(0x08, 0x80000400); // boot address
    put_u32(0x0C, 0x00001444); // library release
    image_[0x3B] = 'N';
    image_[0x3C] = 'V';
    image_[0x3D] = 'M';
    image_[0x3E] = 'E';
    image_[0x3F] = 1;
    name("VELMORA.00");
}

RomBuilder& RomBuilder::name(std::string_view internal_name) {
    // The field is always 20 bytes: a shorter name is padded with spaces and a longer one is cut.
    std::vector<uint8_t> field(20, ' ');
    std::copy_n(internal_name.begin(), std::min<size_t>(internal_name.size(), field.size()), field.begin());
    return put(rom_name_offset, field);
}

RomBuilder& RomBuilder::payload(const std::vector<uint8_t>& bytes) { return put(rom_payload_offset, bytes); }

RomBuilder& RomBuilder::put(uint32_t offset, const std::vector<uint8_t>& bytes) {
    // The watch runs before the image grows or changes, so it still sees the old bytes.
    if (watch_) {
        watch_(*this, offset, bytes);
    }
    // Widening to size_t first keeps an offset near the top of 32 bits from wrapping in the sum.
    if (image_.size() < size_t{offset} + bytes.size()) {
        image_.resize(size_t{offset} + bytes.size(), 0);
    }
    std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
    return *this;
}

RomBuilder& RomBuilder::put_u32(uint32_t offset, uint32_t value) {
    return put(offset, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

RomBuilder& RomBuilder::size(uint32_t total) {
    // Cuts the image as well as extending it, without telling the watch; a later put() past the
    // end grows it again.
    image_.resize(total, 0);
    return *this;
}

RomBuilder& RomBuilder::watch(write_watch w) {
    watch_ = std::move(w);
    return *this;
}

std::vector<uint8_t> RomBuilder::build(RomOrder order) const { return to_rom_order(image_, order); }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failed deletion without throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check makes errors in the buffered writes count too.
    return static_cast<bool>(out.flush());
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace support
