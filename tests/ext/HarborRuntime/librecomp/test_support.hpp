#pragma once
// Helpers the runtime's ROM and save tests share beyond tests/support.
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Deterministic bytes that differ with the seed.
std::vector<uint8_t> seeded_bytes(size_t n, uint32_t seed);

// A big-endian image of `size` bytes naming `name`, its body derived from `seed`.
std::vector<uint8_t> synthetic_rom(const std::string& name, uint32_t seed, uint32_t size = 0x4000);

// Output of a shell command, or "" when it failed.
std::string run_command(const std::string& command);

} // namespace rt
