#include "support/mod_archive.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/rom_builder.hpp"

namespace support {
namespace {

// Paths here are the test's own temporary folders; quoting keeps spaces harmless.
std::string quoted(const std::filesystem::path& p) {
    std::string text = "'";
    text += p.string();
    text += '\'';
    return text;
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::vector<uint8_t> assemble_mips(const std::string& source) {
    const TempDir work;
    write_text(work / "code.s", source);
    run("mips-linux-gnu-as -mips3 -EB -mno-pdr " + quoted(work / "code.s") + " -o " + quoted(work / "code.o"));
    run("mips-linux-gnu-objcopy -O binary -j .text " + quoted(work / "code.o") + " " + quoted(work / "code.bin"));
    return read_file(work / "code.bin");
}

void write_code_mod(const std::filesystem::path& folder, const std::string& source, const std::string& description) {
    const TempDir work;
    write_text(work / "mod.s", source);
    write_text(work / "mod.json", description);
    std::filesystem::create_directories(folder);
    run(quoted(VELMORA_PYTHON) + " " + quoted(VELMORA_MOD_SYMBOL_TOOL) + " " + quoted(work / "mod.s") + " " +
        quoted(work / "mod.json") + " " + quoted(folder / "mod_syms.bin") + " " + quoted(folder / "mod_binary.bin"));
}

void zip_folder(const std::filesystem::path& folder, const std::filesystem::path& archive) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names += ' ';
        names += quoted(entry.path().filename());
    }
    std::filesystem::remove(archive);
    run("cd " + quoted(folder) + " && zip -q -X " + quoted(archive) + names);
}

void zip_files(const std::filesystem::path& work, const std::filesystem::path& archive,
               const std::map<std::string, std::string>& files) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    for (const auto& [name, data] : files) {
        write_text(work / name, data);
    }
    zip_folder(work, archive);
}

} // namespace support
