/*
 * Builds test inputs by running outside tools through the shell: MIPS source becomes raw machine
 * code, a mod's source and description become its two binary files, and folders become zip
 * archives. Intermediate files of the assembly steps live in a TempDir that goes when the function
 * returns. A tool that exits with an error surfaces as an exception.
 */
#include "support/mod_archive.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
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
    // A failed open also leaves the stream in a failed state, so this one check covers it.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The .text bytes of `source`, linked at `vram` when one is given.
std::vector<uint8_t> assemble(const std::string& source, std::optional<uint32_t> vram) {
    const TempDir work;
    write_text(work / "code.s", source);
    run("mips-linux-gnu-as -mips3 -EB -mno-pdr " + quoted(work / "code.s") + " -o " + quoted(work / "code.o"));
    std::filesystem::path object = work / "code.o";
    // Without an address the object file goes to objcopy unlinked, with its relocations not
    // applied.
    if (vram) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%08X", *vram);
        object = work / "code.elf";
        // Naming an entry point keeps ld from looking for a start symbol, which the source need
        // not define.
        run(std::string("mips-linux-gnu-ld -EB -Ttext=") + address + " -e " + address + " " + quoted(work / "code.o") +
            " -o " + quoted(object));
    }
    run("mips-linux-gnu-objcopy -O binary -j .text " + quoted(object) + " " + quoted(work / "code.bin"));
    return read_file(work / "code.bin");
}

} // namespace

std::vector<uint8_t> assemble_mips(const std::string& source) { return assemble(source, std::nullopt); }

std::vector<uint8_t> assemble_mips_at(const std::string& source, uint32_t vram) { return assemble(source, vram); }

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
    // zip runs inside the folder, so bare file names put the entries at the archive's root. A
    // relative `archive` would resolve against `folder` there, so pass an absolute one.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names += ' ';
        names += quoted(entry.path().filename());
    }
    // zip adds to an archive that already exists, so old entries would survive without this.
    std::filesystem::remove(archive);
    run("cd " + quoted(folder) + " && zip -q -X " + quoted(archive) + names);
}

void zip_files(const std::filesystem::path& work, const std::filesystem::path& archive,
               const std::map<std::string, std::string>& files) {
    // Whatever `work` held is deleted, or zip_folder would pack it too.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    for (const auto& [name, data] : files) {
        write_text(work / name, data);
    }
    zip_folder(work, archive);
}

} // namespace support
