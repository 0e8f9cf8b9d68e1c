#pragma once
// A mod's code as the mod system drives it: a native library translated ahead of time, or the
// mod's MIPS code translated at load time. Both answer the same operations for the linker.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "librecomp/context.hpp"
#include "librecomp/mods/load_failures.hpp"

namespace Transmute {
struct CallerSite;
struct Context;
struct GeneratedCode;
} // namespace Transmute

namespace recomp::mods {

struct ModEntry;
struct NativeLibraryManifest;

// The runtime entries that mod code calls, as every code handle receives them.
struct RuntimeServices {
    uint32_t base_event_index = 0;
    void (*recomp_trigger_event)(uint8_t* rdram, recomp_context* ctx, uint32_t event_index) = nullptr;
    recomp_func_t* (*get_function)(uint32_t vram) = nullptr;
    // The same lookup for code translated at run time, which names its routine on a miss.
    recomp_func_t* (*get_function_from)(uint32_t vram, const Transmute::CallerSite* from) = nullptr;
    void (*cop0_status_write)(recomp_context* ctx, uint32_t value) = nullptr;
    uint32_t (*cop0_status_read)(recomp_context* ctx) = nullptr;
    void (*switch_error)(const char* function, uint32_t vram, uint32_t jtbl) = nullptr;
    void (*do_break)(uint32_t vram) = nullptr;
    const uint32_t* reference_section_addresses = nullptr;
};

// The runtime's own entries and its loaded-section table, with the given base event index.
RuntimeServices runtime_services(uint32_t base_event_index);

// One opened shared library; closed when destroyed.
class NativeLibrary {
public:
    // Opens the library at an absolute path, binding every symbol at once.
    explicit NativeLibrary(const std::filesystem::path& path);
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    bool is_open() const { return handle_ != nullptr; }
    // "recomp_api_version", read when opened; -1 without one.
    int32_t api_version() const { return api_version_; }
    void* symbol(const std::string& name) const;
    // The size the library declares for a data symbol; 0 when it declares none.
    size_t symbol_size(const void* address) const;

private:
    void* handle_ = nullptr;
    int32_t api_version_ = -1;
};

class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool good() = 0;
    virtual int32_t get_api_version() = 0;
    virtual void set_imported_function(size_t import_index, recomp_func_t* function) = 0;
    virtual CodeLoadFailure populate_reference_symbols(const Transmute::Context& context, std::string& detail) = 0;
    virtual uint32_t get_base_event_index() = 0;
    virtual void set_local_section_address(size_t section_index, uint32_t address) = 0;
    virtual recomp_func_t* get_function_handle(size_t function_index) = 0;
};

// A library built for the mod's symbol file. Its arrays must be at least as large as the
// context needs; a library built for another symbol file is refused (good() false, the short
// symbol in bad_symbol()) instead of having its data overwritten.
class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& library_path, const Transmute::Context& context,
                             const RuntimeServices& services);
    bool good() override;
    int32_t get_api_version() override;
    void set_imported_function(size_t import_index, recomp_func_t* function) override;
    CodeLoadFailure populate_reference_symbols(const Transmute::Context& context, std::string& detail) override;
    uint32_t get_base_event_index() override;
    void set_local_section_address(size_t section_index, uint32_t address) override;
    recomp_func_t* get_function_handle(size_t function_index) override;
    const std::string& bad_symbol() const { return bad_symbol_; }

private:
    bool is_good_ = false;
    std::unique_ptr<NativeLibrary> library_;
    std::vector<recomp_func_t*> functions_;
    recomp_func_t** imported_funcs_ = nullptr;
    recomp_func_t** reference_symbol_funcs_ = nullptr;
    uint32_t* base_event_index_ = nullptr;
    uint32_t* section_addresses_ = nullptr;
    size_t imported_count_ = 0;
    size_t reference_count_ = 0;
    size_t section_count_ = 0;
    std::string bad_symbol_;
};

// The mod's MIPS code translated into native code when the handle is made.
class LiveRecompilerCodeHandle final : public ModCodeHandle {
public:
    LiveRecompilerCodeHandle(const Transmute::Context& context, const RuntimeServices& services,
                             std::unordered_map<size_t, size_t> entry_hooks,
                             std::unordered_map<size_t, size_t> return_hooks,
                             std::vector<size_t> game_section_indices, bool regenerated);
    ~LiveRecompilerCodeHandle() override;
    bool good() override { return is_good_; }
    int32_t get_api_version() override { return 1; }
    void set_imported_function(size_t import_index, recomp_func_t* function) override;
    CodeLoadFailure populate_reference_symbols(const Transmute::Context& context, std::string& detail) override;
    uint32_t get_base_event_index() override { return base_event_index_; }
    void set_local_section_address(size_t section_index, uint32_t address) override;
    recomp_func_t* get_function_handle(size_t function_index) override;

private:
    uint32_t base_event_index_;
    std::unique_ptr<Transmute::GeneratedCode> code_;
    bool is_good_ = false;
    std::vector<uint32_t> local_section_addresses_;
};

// Ok (Good), ApiVersionMissing for -1, else ApiVersionUnsupported with the version as an
// unsigned decimal in `detail`.
CodeLoadFailure check_mod_api_version(int32_t version, std::string& detail);

// Opens "<name>.so" beside the mod's file or folder and gathers the functions it exports into
// the mod's native exports.
CodeLoadFailure open_native_library(ModEntry& mod, const NativeLibraryManifest& library, std::string& detail);

// The game function jump a replacement or regenerated function takes over with.
constexpr size_t patch_size = 12;
constexpr size_t saved_code_size = 16;
// Writes the jump over the function's start; every page the write touches is made writable
// for it and executable again after.
void patch_native_function(recomp_func_t* function, recomp_func_t* destination);
void restore_native_code(recomp_func_t* function, const std::array<uint8_t, saved_code_size>& saved);

} // namespace recomp::mods
