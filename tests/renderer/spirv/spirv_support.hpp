// Shared by the SPIR-V tests: the compiled fixtures, the command-line tools as peers, and a
// quiet loader that returns what the module printed.
#pragma once

#include "tessera/spirv/spirv_module.hpp"
#include "tessera/spirv/spirv_specializer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tessera_spirv_test {

struct Fixture {
    const char* name;
    const unsigned char* bytes;
    unsigned long size;
};

// switches, branches, phis, constant_expression, loop.
const std::vector<Fixture>& fixtures();
const Fixture& fixture(const std::string& name);
std::vector<uint32_t> fixtureWords(const std::string& name);

// Loads with standard error captured; `messages` receives what the loader printed.
bool loadQuietly(Tessera::SpirvModule& module, const void* data, size_t size, std::string* messages = nullptr);
bool specializeQuietly(const Tessera::SpirvModule& module, const std::vector<Tessera::SpirvSpecConstant>& constants,
                       std::vector<uint32_t>& output, bool optimize, std::string* messages = nullptr);

// Assembles SPIR-V text with spirv-as, keeping numeric ids as written.
std::vector<uint32_t> assemble(const std::string& text);
// spirv-val's verdict on a module; `report` receives its output.
bool validates(const std::vector<uint32_t>& words, std::string* report = nullptr);

// Instructions with the given opcode (and, when not 0, the given word count).
size_t countInstructions(const std::vector<uint32_t>& words, uint32_t opcode, uint32_t wordCount = 0);
// Whether an instruction with the given opcode defines the result id.
bool defines(const std::vector<uint32_t>& words, uint32_t opcode, uint32_t resultId);

} // namespace tessera_spirv_test
