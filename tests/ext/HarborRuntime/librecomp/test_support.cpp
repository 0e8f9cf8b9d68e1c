#include "test_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"

namespace rt {

std::vector<uint8_t> build_rom(size_t size, const std::string& name, uint32_t seed) {
    std::vector<uint8_t> rom(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : rom) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(rom.data(), magic, std::min<size_t>(4, size));
    if (size >= 0x20 + name.size()) {
        std::memcpy(rom.data() + 0x20, name.data(), name.size());
    }
    return rom;
}

static std::vector<uint8_t> permute(std::vector<uint8_t> image, const int (&order)[4]) {
    image.resize((image.size() + 3) & ~size_t{3}, 0);
    for (size_t i = 0; i < image.size(); i += 4) {
        const uint8_t w[4] = {image[i], image[i + 1], image[i + 2], image[i + 3]};
        for (int k = 0; k < 4; k++) {
            image[i + k] = w[order[k]];
        }
    }
    return image;
}

std::vector<uint8_t> to_byteswapped(std::vector<uint8_t> image) { return permute(std::move(image), {1, 0, 3, 2}); }
std::vector<uint8_t> to_little_endian(std::vector<uint8_t> image) { return permute(std::move(image), {3, 2, 1, 0}); }

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
        out += buf;
    }
    return ::pclose(p) == 0 ? out : std::string();
}

ScratchDir::ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    path_ = std::filesystem::temp_directory_path() / ("velmora_rt_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

uint8_t* rdram() {
    static uint8_t* base = recomp::reserve_rdram();
    if (base == nullptr) {
        throw std::runtime_error("cannot reserve emulated memory");
    }
    return base;
}

void clear_rdram() { std::memset(rdram(), 0, 16u << 20); }

static void throw_fatal(int status, recomp::FatalStream, const std::string& message) { throw Fatal(status, message); }

ThrowOnFatal::ThrowOnFatal() : previous_(recomp::set_fatal_handler(throw_fatal)) {}
ThrowOnFatal::~ThrowOnFatal() { recomp::set_fatal_handler(previous_); }

} // namespace rt
