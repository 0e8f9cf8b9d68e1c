#pragma once
// Small fixtures for the runtime's ROM, cartridge and save tests: a synthetic ROM image, a
// scratch data folder, emulated memory and fatal ends as exceptions.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/error.hpp"

namespace rt {

// A big-endian image of `size` bytes with the console's first word, `name` at 0x20 and
// bytes derived from `seed` elsewhere.
std::vector<uint8_t> build_rom(size_t size, const std::string& name, uint32_t seed);
std::vector<uint8_t> to_byteswapped(std::vector<uint8_t> image);
std::vector<uint8_t> to_little_endian(std::vector<uint8_t> image);

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::filesystem::path& path);

// Output of a shell command, or "" when it failed.
std::string run_command(const std::string& command);

// A fresh folder under the temporary directory, named for the test, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Emulated memory for the process, zeroed again for each use.
uint8_t* rdram();
void clear_rdram();

struct Fatal : std::runtime_error {
    Fatal(int status, std::string message) : std::runtime_error(message), status(status) {}
    int status;
};

// Fatal ends throw Fatal while the scope lives.
class ThrowOnFatal {
public:
    ThrowOnFatal();
    ~ThrowOnFatal();

private:
    recomp::FatalHandler previous_;
};

} // namespace rt
