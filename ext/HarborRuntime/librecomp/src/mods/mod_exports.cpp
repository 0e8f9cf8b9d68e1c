// Functions exported to mod code. Mod code is outside input: every address it hands over is
// checked before the runtime reads or writes there, and a bad one ends the program naming the
// export, rather than touching host memory outside emulated memory.
#include "librecomp/mods/mod_exports.hpp"

#include <filesystem>
#include <variant>

#include "librecomp/error.hpp"
#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/save.hpp"
#include "librecomp/sections.hpp"

namespace recomp::mods {
namespace {

// Gives mods access to their settings, version, save file, paths and dependency state. Arguments
// come from the registers starting at r4, and results go back in r2, in f0, or through addresses
// the mod passed. Functions that need to know their caller take a mod_index and are registered as
// context exports; the rest are base exports. Strings enter through read_guest_string and leave
// through write_guest_string as new heap blocks.
uint32_t a_reg(const recomp_context* ctx, int n) { return static_cast<uint32_t>(ctx->r[4 + n]); }

// A heap block of (n rounded down to 16) + 16 bytes holding the string and a zero byte; 0 when
// the heap has no room.
uint32_t write_guest_string(uint8_t* rdram, const std::string& text) {
    // Always leaves room for the zero byte: 15 characters take 16 bytes, while 16 take 32. The sum
    // is done in 64 bits so that a size too large for the allocator is noticed instead of
    // wrapping.
    const uint64_t block = (uint64_t{text.size()} & ~uint64_t{15}) + 16;
    if (block > UINT32_MAX) {
        return 0;
    }
    void* host = recomp_alloc(static_cast<uint32_t>(block));
    if (host == nullptr) {
        return 0;
    }
    // The allocator returns a host pointer; its offset from rdram added to the base address is
    // what mod code can use.
    const uint32_t address = rdram_base_vaddr + static_cast<uint32_t>(static_cast<uint8_t*>(host) - rdram);
    for (size_t i = 0; i < text.size(); ++i) {
        store_u8(rdram, address + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
    }
    store_u8(rdram, address + static_cast<uint32_t>(text.size()), 0);
    return address;
}

void return_string(uint8_t* rdram, recomp_context* ctx, const std::string& text) {
    // Sign extension gives the register form of a 32-bit address, so 0x80001000 becomes
    // 0xFFFFFFFF80001000. A failed allocation reaches the mod as 0.
    ctx->r2 = sext64(write_guest_string(rdram, text));
}

// Uses the error code form so that a failure does not throw; the path is then returned as it was.
std::string absolute_text(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).string();
}

void get_config_u32(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const ModConfigValue value = mod_config_value(mod_index, read_guest_string(rdram, ctx, "recomp_get_config_u32"));
    // A value that is neither an integer nor a double, such as a string, yields 0.
    int32_t result = 0;
    if (const uint32_t* u = std::get_if<uint32_t>(&value)) {
        result = static_cast<int32_t>(*u);
    } else if (const double* d = std::get_if<double>(&value)) {
        // Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
        result = trunc_w(*d); // the console's conversion: defined for NaN and out-of-range values
    }
    ctx->r2 = sext64(static_cast<uint32_t>(result));
}

void get_config_double(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const ModConfigValue value =
        mod_config_value(mod_index, read_guest_string(rdram, ctx, "recomp_get_config_double"));
    double result = 0.0;
    if (const uint32_t* u = std::get_if<uint32_t>(&value)) {
        // Exact, since a double can hold every 32-bit integer.
        result = static_cast<double>(*u);
    } else if (const double* d = std::get_if<double>(&value)) {
        result = *d;
    }
    ctx->f0.d = result;
}

// The result is a heap block the mod hands back through recomp_free_config_string. A value that is
// not a string gives 0, whereas an empty string still gives a block holding just the zero byte.
void get_config_string(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const ModConfigValue value =
        mod_config_value(mod_index, read_guest_string(rdram, ctx, "recomp_get_config_string"));
    const std::string* text = std::get_if<std::string>(&value);
    ctx->r2 = text != nullptr ? sext64(write_guest_string(rdram, *text)) : 0;
}

// Passes the context straight on, as recomp_free takes the address from it.
void free_config_string(uint8_t* rdram, recomp_context* ctx) { recomp_free(rdram, ctx); }

void get_mod_version(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    // All three addresses are checked before the first store, so a bad third address cannot leave
    // a half-written version behind.
    const uint32_t addresses[3] = {a_reg(ctx, 0), a_reg(ctx, 1), a_reg(ctx, 2)};
    for (uint32_t address : addresses) {
        if ((address & 3) != 0 || !rdram_range_ok(address, 4)) {
            terminate_printf(1, FatalStream::standard_error,
                             "recomp_get_mod_version: 0x%08X is not a word address in emulated memory\n", address);
        }
    }
    const Version version = mod_version(mod_index);
    store_u32(rdram, addresses[0], static_cast<uint32_t>(version.major));
    store_u32(rdram, addresses[1], static_cast<uint32_t>(version.minor));
    store_u32(rdram, addresses[2], static_cast<uint32_t>(version.patch));
}

void change_save_file_export(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const std::string name = read_guest_string(rdram, ctx, "recomp_change_save_file");
    // The runtime refuses a name that is not a single plain name; the current file stays.
    if (const std::optional<std::string> id = mod_id(mod_index)) {
        change_save_file(*id, name);
    }
}

void get_save_file_path(uint8_t* rdram, recomp_context* ctx) {
    return_string(rdram, ctx, absolute_text(save_memory().file()));
}

void get_mod_folder_path(uint8_t* rdram, recomp_context* ctx) { return_string(rdram, ctx, absolute_text(mods_folder())); }

void get_mod_file_path(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const std::optional<std::filesystem::path> path = mod_file_path(mod_index);
    // With no known path the mod receives a valid, empty string, not a zero address.
    return_string(rdram, ctx, path ? absolute_text(*path) : std::string());
}

void is_dependency_met(uint8_t* rdram, recomp_context* ctx, size_t mod_index) {
    const std::string id = read_guest_string(rdram, ctx, "recomp_is_dependency_met");
    ctx->r2 = sext64(static_cast<uint32_t>(mod_dependency_check(mod_index, id)));
}

} // namespace

// Reads the string whose address is in the first argument register, without its zero byte. The
// range is checked for one byte at a time because the length is unknown until the zero is found; a
// string that starts inside memory but runs off its end is caught at the first byte outside.
std::string read_guest_string(const uint8_t* rdram, const recomp_context* ctx, const char* export_name) {
    const uint32_t start = a_reg(ctx, 0);
    std::string text;
    for (uint32_t address = start;; ++address) {
        if (!rdram_range_ok(address, 1)) {
            terminate_printf(1, FatalStream::standard_error,
                             "%s: the string at 0x%08X does not end inside emulated memory\n", export_name, start);
        }
        const uint8_t byte = load_u8(rdram, address);
        if (byte == 0) {
            return text;
        }
        text.push_back(static_cast<char>(byte));
    }
}

// The names are what a mod's imports from the runtime are matched against during linking. The
// choice of call must fit the signature, since a context export is bound through a stub that
// supplies the mod index.
void register_mod_api_exports() {
    add_context_export("recomp_get_config_u32", get_config_u32);
    add_context_export("recomp_get_config_double", get_config_double);
    add_context_export("recomp_get_config_string", get_config_string);
    add_base_export("recomp_free_config_string", free_config_string);
    add_context_export("recomp_get_mod_version", get_mod_version);
    add_context_export("recomp_change_save_file", change_save_file_export);
    add_base_export("recomp_get_save_file_path", get_save_file_path);
    add_base_export("recomp_get_mod_folder_path", get_mod_folder_path);
    add_context_export("recomp_get_mod_file_path", get_mod_file_path);
    add_context_export("recomp_is_dependency_met", is_dependency_met);
}

} // namespace recomp::mods
