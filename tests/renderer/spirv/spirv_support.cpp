/*
 * Backs the SPIR-V tests with compiled fixtures, captured loader and specializer messages, and
 * word-level scans of a module. Assembling and validating run spirv-as and spirv-val through a
 * shell on temporary files, so both tools must be on the path. Words from fixtureWords or assemble
 * can be loaded, and specialized words can then go to validates, countInstructions or defines. An
 * unknown fixture name or a failed assembly throws, while a failed load, specialization or
 * validation comes back as false.
 */
#include "spirv_support.hpp"

#include "tessera_spirv_fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace tessera_spirv_test {

namespace {

// The process id keeps test processes that run side by side from sharing a file name.
std::string temporaryPath(const std::string& stem) {
    return testing::TempDir() + stem + "-" + std::to_string(getpid()) + "-" +
           std::to_string(reinterpret_cast<uintptr_t>(&stem));
}

// Returns the wait status from pclose, not a plain exit code, so callers compare it with 0 only;
// -1 also stands for a pipe that did not open. Text is appended to `output`, which is not cleared
// first.
int runCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
    return pclose(pipe);
}

} // namespace

const std::vector<Fixture>& fixtures() {
    using namespace tessera_fixture;
    static const std::vector<Fixture> all = {
        {"switches", switches_comp, switches_compSize},
        {"branches", branches_comp, branches_compSize},
        {"phis", phis_comp, phis_compSize},
        {"constant_expression", constant_expression_comp, constant_expression_compSize},
        {"loop", loop_comp, loop_compSize},
    };
    return all;
}

const Fixture& fixture(const std::string& name) {
    for (const Fixture& f : fixtures())
        if (name == f.name) return f;
    throw std::invalid_argument(name);
}

std::vector<uint32_t> fixtureWords(const std::string& name) {
    const Fixture& f = fixture(name);
    // The fixture size is in bytes; a tail shorter than one word is dropped.
    std::vector<uint32_t> words(f.size / 4);
    std::memcpy(words.data(), f.bytes, words.size() * 4);
    return words;
}

bool loadQuietly(Tessera::SpirvModule& module, const void* data, size_t size, std::string* messages) {
    testing::internal::CaptureStderr();
    const bool loaded = module.load(data, size);
    const std::string text = testing::internal::GetCapturedStderr();
    if (messages) *messages = text;
    return loaded;
}

bool specializeQuietly(const Tessera::SpirvModule& module, const std::vector<Tessera::SpirvSpecConstant>& constants,
                       std::vector<uint32_t>& output, bool optimize, std::string* messages) {
    testing::internal::CaptureStderr();
    const bool done =
        Tessera::SpirvSpecializer::run(module, constants.data(), uint32_t(constants.size()), output, optimize);
    const std::string text = testing::internal::GetCapturedStderr();
    if (messages) *messages = text;
    return done;
}

std::vector<uint32_t> assemble(const std::string& text) {
    const std::string source = temporaryPath("module") + ".spvasm";
    const std::string binary = source + ".spv";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before spirv-as opens it.
    std::ofstream(source) << text;
    std::string output;
    const int status = runCommand("spirv-as --preserve-numeric-ids --target-env vulkan1.2 -o " + binary + " " + source,
                                  output);
    std::ifstream in(binary, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both files go before the status check, so a throw does not leave them behind.
    std::remove(source.c_str());
    std::remove(binary.c_str());
    if (status != 0) throw std::runtime_error("spirv-as: " + output);
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

bool validates(const std::vector<uint32_t>& words, std::string* report) {
    const std::string binary = temporaryPath("specialized") + ".spv";
    std::ofstream(binary, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    std::string output;
    const int status = runCommand("spirv-val --target-env vulkan1.2 " + binary, output);
    std::remove(binary.c_str());
    if (report) *report = output;
    return status == 0;
}

size_t countInstructions(const std::vector<uint32_t>& words, uint32_t opcode, uint32_t wordCount) {
    size_t count = 0;
    // Skips the five header words, then steps by the word count in the upper half of each
    // instruction's first word: 0x00040015 is opcode 21 and four words long. A word count of 0
    // would never advance, so it ends the scan.
    for (size_t w = 5; w < words.size() && (words[w] >> 16) != 0; w += words[w] >> 16)
        if ((words[w] & 0xFFFF) == opcode && (wordCount == 0 || (words[w] >> 16) == wordCount)) ++count;
    return count;
}

bool defines(const std::vector<uint32_t>& words, uint32_t opcode, uint32_t resultId) {
    bool hasResult = false, hasType = false;
    Tessera::spirvHasResultAndType(opcode, hasResult, hasType);
    for (size_t w = 5; w < words.size() && (words[w] >> 16) != 0; w += words[w] >> 16)
        if ((words[w] & 0xFFFF) == opcode && words[w + (hasType ? 2 : 1)] == resultId) return true;
    return false;
}

} // namespace tessera_spirv_test
