#pragma once
// Shared by the fuzz targets and the seed maker: a scratch folder for parsers that read files,
// and the fixed inputs a target pairs with the fuzzed one (so its seeds can be made against them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/rom_builder.hpp"

namespace fuzz {

// A folder of this process's own, removed when the run ends normally (a finding leaves it, with
// whatever the input made, beside the reproducer).
inline const std::filesystem::path& scratch_folder() {
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("velmora_fuzz_" + std::to_string(::getpid()))) {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

inline void write_bytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The source image every BPS input is applied to.
inline std::vector<uint8_t> bps_source() {
    std::vector<uint8_t> source(4096);
    uint32_t x = 0x12345678;
    for (uint8_t& b : source) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return source;
}

// The manifest whose configuration the mod configuration-file target reads stored values into:
// one option of each type and a rule of each kind.
inline std::string config_file_manifest() {
    return R"({"game_id": "velmora", "id": "fuzz_mod", "display_name": "Fuzz", "version": "1.0.0",
        "authors": ["Tester"], "minimum_recomp_version": "0.0.0",
        "config_schema": {"options": [
            {"id": "mode", "name": "Mode", "type": "Enum", "options": ["Low", "Mid", "High"], "default": "Mid"},
            {"id": "speed", "name": "Speed", "type": "Number", "min": 0, "max": 10, "step": 1, "default": 3,
             "disabled_from": {"id": "mode", "matches": ["High"]}},
            {"id": "scale", "name": "Scale", "type": "Number", "precision": 2, "default": 1.5},
            {"id": "name", "name": "Name", "type": "String", "default": "keeper"},
            {"id": "on", "name": "On", "type": "Bool", "default": true,
             "hidden_from": {"id": "mode", "matches": ["Low"]}}]}})";
}

// The image the ROM identification target registers as its game (its seeds are this image in
// each byte order); anything else is another game, another revision or no ROM at all.
inline std::vector<uint8_t> identified_rom() {
    std::vector<uint8_t> payload(0x1000);
    for (size_t i = 0; i < payload.size(); i++) {
        payload[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    return support::RomBuilder().name("VELMORA FUZZ").payload(payload).build();
}

// Mod symbol-file inputs: a little-endian word giving the size of the mod's code binary (zero
// bytes, at most max_symbol_binary), then the symbol file.
constexpr size_t max_symbol_binary = size_t{16} << 20;

// Display-list inputs: a microcode family number, the renderer's extended opcode, then the first
// bytes of an emulated memory of this size, whose list starts at address 0.
constexpr size_t display_list_ram_size = 0x10000;
constexpr uint64_t display_list_command_budget = 4096;

// Session inputs: a scenario byte, then datagrams, each a length byte and its bytes.
enum class SessionScenario : uint8_t { HostDirect, JoinDirect, HostTraversal, JoinTraversal, Count };

} // namespace fuzz
