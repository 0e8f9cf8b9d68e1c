#pragma once
// Mods as a user's data folder holds them, made at test time: MIPS code assembled by the cross
// assembler, a code mod's symbol file and binary written by the fixture tool, and the mod's files
// packed into an archive by the zip tool.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace support {

// The bytes of the .text section of `source` (big-endian MIPS III), as the cartridge holds code.
std::vector<uint8_t> assemble_mips(const std::string& source);
// The same, linked to run at `vram`: calls and %hi/%lo pairs name absolute addresses.
std::vector<uint8_t> assemble_mips_at(const std::string& source, uint32_t vram);

// A code mod's "mod_syms.bin" and "mod_binary.bin" in `folder`, from assembly and the fixture
// tool's description (tools/transmute/mod_symbol_fixture.py names its keys).
void write_code_mod(const std::filesystem::path& folder, const std::string& source, const std::string& description);

// Every file of `folder` (names without folders) packed into `archive` by the zip tool.
void zip_folder(const std::filesystem::path& folder, const std::filesystem::path& archive);

// A mod's files, name to contents, packed into `archive`; `work` holds the unpacked copy.
void zip_files(const std::filesystem::path& work, const std::filesystem::path& archive,
               const std::map<std::string, std::string>& files);

} // namespace support
